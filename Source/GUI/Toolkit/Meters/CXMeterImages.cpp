/*
 * Loads a lit and an unlit image by name and keeps one reference to each until the next load or
 * Release. Names given as Pascal strings are turned into CFStrings first and then take the same
 * path.
 */
#include "GUI/Toolkit/Meters/CXMeterImages.h"

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "System/MacErrors.h"

namespace {

// Writes outImage only on success, so a failed load leaves the caller's empty reference alone.
SInt32 LoadOne(CFStringRef inName, SInt32 inKind, CGImageRef& outImage) {
  if (inName == nullptr || CFStringGetLength(inName) == 0) return paramErr;
  CGImageRef image = nullptr;
  const SInt32 result = CXView::LoadCGImageFromMainBundle(inName, &image, inKind);
  // Success without an image counts as a failure too and answers paramErr; an image that came with
  // an error is released.
  if (result != 0 || image == nullptr) {
    if (image != nullptr) CGImageRelease(image);
    return result != 0 ? result : paramErr;
  }
  outImage = image;
  return 0;
}

// A string made of a length-prefixed name, released at the end of the scope.
class CXNameString {
public:
  explicit CXNameString(ConstStr255Param inName) {
    // Stays null without throwing, so that LoadOne answers paramErr for this name alone.
    if (inName == nullptr || inName[0] == 0) return;
    mText = cx_text::CreateString(inName);
    ThrowIfNil_(mText);
  }
  ~CXNameString() {
    if (mText != nullptr) CFRelease(mText);
  }
  CXNameString(const CXNameString&) = delete;
  CXNameString& operator=(const CXNameString&) = delete;
  CFStringRef Get() const { return mText; }

private:
  CFStringRef mText = nullptr;
};

}  // namespace

void CXMeterImages::Release() {
  if (mLit != nullptr) CGImageRelease(mLit);
  if (mUnlit != nullptr) CGImageRelease(mUnlit);
  // Cleared so that a second Release, or the destructor after it, releases nothing twice.
  mLit = nullptr;
  mUnlit = nullptr;
}

SInt32 CXMeterImages::Load(CFStringRef inLitName, CFStringRef inUnlitName, SInt32 inKind) {
  Release();
  const SInt32 lit = LoadOne(inLitName, inKind, mLit);
  // Runs even if the lit image failed; when both fail, the lit code is returned.
  const SInt32 unlit = LoadOne(inUnlitName, inKind, mUnlit);
  return lit != 0 ? lit : unlit;
}

SInt32 CXMeterImages::Load(ConstStr255Param inLitName, ConstStr255Param inUnlitName, SInt32 inKind) {
  // The strings are made before the old images are released, so a throw here leaves the present
  // pair in place.
  try {
    const CXNameString lit(inLitName);
    const CXNameString unlit(inUnlitName);
    return Load(lit.Get(), unlit.Get(), inKind);
  } catch (const LException& e) {
    return static_cast<SInt32>(e.GetErrorCode());
  }
}
