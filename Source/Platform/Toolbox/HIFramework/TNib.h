// A nib of the bundle, open while the object lives: its windows and menus made on request.
#pragma once

#include "CoreFoundation/CFString.h"
#include "Toolbox/IBCarbonRuntime.h"

class TNib {
public:
  explicit TNib(CFStringRef inNibName);
  ~TNib();
  TNib(const TNib&) = delete;
  TNib& operator=(const TNib&) = delete;

  OSStatus GetStatus() const { return mStatus; }  // CreateNibReference's answer
  IBNibRef GetNibRef() const { return mNib; }
  OSStatus CreateWindow(CFStringRef inName, WindowRef* outWindow) const;
  OSStatus CreateMenu(CFStringRef inName, MenuRef* outMenu) const;

private:
  IBNibRef mNib = nullptr;
  OSStatus mStatus = noErr;
};
