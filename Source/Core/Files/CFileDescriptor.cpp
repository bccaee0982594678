/*
 * Stores the parts of a dialog answer through setters that do not depend on each other. Storing
 * the reference or the spec also raises a flag, which tells a real value from the zeros written by
 * the constructor.
 */
#include "Core/Files/CFileDescriptor.h"

#include <cstring>

CFileDescriptor::CFileDescriptor() {
  std::memset(&mParent, 0, sizeof mParent);
  std::memset(&mRef, 0, sizeof mRef);
  std::memset(&mSpec, 0, sizeof mSpec);
}

CFileDescriptor::~CFileDescriptor() {
  if (mName != nullptr) CFRelease(mName);
}

void CFileDescriptor::SetFileName(CFStringRef inName) {
  // Retaining before releasing keeps the string alive when the same one is set again.
  if (inName != nullptr) CFRetain(inName);
  if (mName != nullptr) CFRelease(mName);
  mName = inName;
}

void CFileDescriptor::SetParentFolder(const FSRef& inFolder) { mParent = inFolder; }
void CFileDescriptor::SetFlag(Boolean inFlag) { mFlag = inFlag; }

void CFileDescriptor::SetFSRef(const FSRef& inRef) {
  mRef = inRef;
  mHasRef = true;
}

void CFileDescriptor::SetFSSpec(const FSSpec& inSpec) {
  mSpec = inSpec;
  mHasSpec = true;
}
