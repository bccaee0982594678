// The record into which a put-file dialog delivers the chosen file: its name, the folder it goes in,
// a flag, and, when a file of that name exists there, its FSRef and FSSpec.
#pragma once

#include "CoreFoundation/CFString.h"
#include "Files/Files.h"

class CFileDescriptor {
public:
  CFileDescriptor();
  virtual ~CFileDescriptor();
  CFileDescriptor(const CFileDescriptor&) = delete;
  CFileDescriptor& operator=(const CFileDescriptor&) = delete;

  virtual void SetFileName(CFStringRef inName);  // retained
  virtual void SetParentFolder(const FSRef& inFolder);
  virtual void SetFlag(Boolean inFlag);
  virtual void SetFSRef(const FSRef& inRef);
  virtual void SetFSSpec(const FSSpec& inSpec);

  CFStringRef GetFileName() const { return mName; }  // not retained for the caller
  const FSRef& GetParentFolder() const { return mParent; }
  Boolean GetFlag() const { return mFlag; }
  Boolean HasFSRef() const { return mHasRef; }
  const FSRef& GetFSRef() const { return mRef; }
  Boolean HasFSSpec() const { return mHasSpec; }
  const FSSpec& GetFSSpec() const { return mSpec; }

private:
  CFStringRef mName = nullptr;
  FSRef mParent;
  Boolean mFlag = false;
  Boolean mHasRef = false;
  FSRef mRef;
  Boolean mHasSpec = false;
  FSSpec mSpec;
};
