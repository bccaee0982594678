// The two bundle images of a meter view, lit and unlit, owned by the view: loaded by name and image kind
// (0 JPEG, 1 PNG, other: a graphics importer), released when replaced and with the view. An image whose
// name is empty, missing from the bundle or not decodable stays empty, and the other one still loads.
#pragma once

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"
#include "Toolbox/CGImage.h"

class CXMeterImages {
public:
  CXMeterImages() = default;
  ~CXMeterImages() { Release(); }
  CXMeterImages(const CXMeterImages&) = delete;
  CXMeterImages& operator=(const CXMeterImages&) = delete;

  // Both present images released, then both loaded; the first failure's code (-50 for a null or empty
  // name), else 0.
  SInt32 Load(CFStringRef inLitName, CFStringRef inUnlitName, SInt32 inKind);
  // The Str255 names made strings first ("nilP" when one cannot be made).
  SInt32 Load(ConstStr255Param inLitName, ConstStr255Param inUnlitName, SInt32 inKind);
  void Release();

  CGImageRef Lit() const { return mLit; }
  CGImageRef Unlit() const { return mUnlit; }

private:
  CGImageRef mLit = nullptr;
  CGImageRef mUnlit = nullptr;
};
