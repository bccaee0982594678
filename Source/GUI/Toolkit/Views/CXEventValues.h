// What the views' creation events and records carry, read the same way by every view class: whether an
// initialisation event holds a parameter, its long and its length-prefixed name, and a length-prefixed
// name as a string (Mac Roman) for the loaders.
#pragma once

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"
#include "Toolbox/HIFramework/TCarbonEvent.h"

inline bool CXHasParameter(const TCarbonEvent& inEvent, OSType inTag) { return inEvent.GetParameterSize(inTag) != 0; }

// The long of the tag; 0 when the event has none.
inline SInt32 CXGetLongParameter(const TCarbonEvent& inEvent, OSType inTag) {
  SInt32 value = 0;
  inEvent.GetParameter(inTag, typeSInt32, &value);
  return value;
}

// The name of the tag; empty when the event has none.
inline void CXGetNameParameter(const TCarbonEvent& inEvent, OSType inTag, Str255 outName) {
  outName[0] = 0;
  inEvent.GetParameter(inTag, typePascalString, sizeof(Str255), outName);
}

// A length-prefixed name as a string: none for a null or empty name; "nilP" when it cannot be made.
class CXName {
public:
  explicit CXName(ConstStr255Param inName) {
    if (inName == nullptr || inName[0] == 0) return;
    mText = CFStringCreateWithPascalString(kCFAllocatorDefault, inName, kCFStringEncodingMacRoman);
    ThrowIfNil_(mText);
  }
  ~CXName() {
    if (mText != nullptr) CFRelease(mText);
  }
  CXName(const CXName&) = delete;
  CXName& operator=(const CXName&) = delete;
  CFStringRef Get() const { return mText; }

private:
  CFStringRef mText = nullptr;
};
