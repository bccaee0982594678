/*
 * Carries a ruler's settings from its placeholder to the live view and keeps them there.
 * GetProperties reads them into the record, PrepareInitialize copies the record into the creation
 * event, and Initialize takes them out of the event through the setters. The tags and value types
 * must therefore agree in all three. The view owns one reference to its background image, which
 * SetGraphics replaces and the destructor releases.
 */
#include "GUI/Toolkit/Views/CXRulerView.h"

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXEventValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"

namespace {

constexpr UInt16 kDarkTicksFrom = 0x7700;
constexpr UInt16 kDarkTick = 0x1000;
constexpr UInt16 kLightTick = 0xBB00;

}  // namespace

CXRulerView::CXRulerView(HIViewRef inView) : CXControl(inView) {}

CXRulerView::~CXRulerView() {
  if (mGraphics != nullptr) CGImageRelease(mGraphics);
}

SInt32 CXRulerView::PrepareInitialize(TCarbonEvent& ioEvent, CXRulerViewPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  // The whole 256-byte Str255 is sent, whatever the length of the name in it.
  if (OSStatus err = ioEvent.SetParameter(kCXRulerViewGraphicsNameTag, typePascalString, sizeof(Str255),
                                          inPrms.mGraphicsName);
      err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXRulerViewTextTraitsTag, typeSInt32, inPrms.mTextTraitsID); err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXRulerViewGraphicsKindTag, typeSInt32, inPrms.mGraphicsKind);
}

SInt32 CXRulerView::GetProperties(ControlRef inPlaceholder, CXRulerViewPrms* ioPrms) {
  // A throw from any step ends the reading and becomes the returned code. Fields read before it
  // keep their new values: if the text-traits property has the wrong size, the name is already
  // replaced while the kind still has its old value.
  return CXReportFailures(" CXRulerView::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXRulerViewPropertyCreator, kCXRulerViewGraphicsNameTag,
                                        ioPrms->mGraphicsName));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXRulerViewPropertyCreator, kCXRulerViewTextTraitsTag,
                                         &ioPrms->mTextTraitsID));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXRulerViewPropertyCreator, kCXRulerViewGraphicsKindTag,
                                         &ioPrms->mGraphicsKind));
    return 0;
  });
}

RGBColor CXRulerView::TickColor(const RGBColor& inBackground) {
  // The initial background (43095, 57630, 56610) is above 0x7700, or 30464, in each component and
  // gets dark ticks. One component below that is enough for light ones, even if the other two are
  // at full strength.
  const bool dark = inBackground.red >= kDarkTicksFrom && inBackground.green >= kDarkTicksFrom &&
                    inBackground.blue >= kDarkTicksFrom;
  const UInt16 grey = dark ? kDarkTick : kLightTick;
  return RGBColor{grey, grey, grey};
}

OSStatus CXRulerView::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXControl::Initialize(inEvent); err != noErr) return err;
  // A name without a kind, or a kind without a name, loads nothing.
  if (CXHasParameter(inEvent, kCXRulerViewGraphicsNameTag) && CXHasParameter(inEvent, kCXRulerViewGraphicsKindTag)) {
    Str255 name;
    CXGetNameParameter(inEvent, kCXRulerViewGraphicsNameTag, name);
    // The result is dropped, so a picture that cannot be loaded does not stop the view from being
    // made.
    SetGraphics(static_cast<ConstStr255Param>(name), CXGetLongParameter(inEvent, kCXRulerViewGraphicsKindTag));
  }
  if (CXHasParameter(inEvent, kCXRulerViewTextTraitsTag)) {
    SetTextTraitsID(CXGetLongParameter(inEvent, kCXRulerViewTextTraitsTag));
  }
  return noErr;
}

SInt32 CXRulerView::SetGraphics(CFStringRef inName, SInt32 inKind) {
  // Noted first, because CXReplaceBundleImage clears mGraphics before it loads.
  const bool had = mGraphics != nullptr;
  if (inName == nullptr) {
    CXReplaceBundleImage(nullptr, inKind, mGraphics);  // none, and no failure
    if (had) Invalidate();
    return 0;
  }
  const SInt32 err = CXReplaceBundleImage(inName, inKind, mGraphics);
  // A failed load also needs a redraw when an old image has just gone; with none before and none
  // after, nothing on screen changes.
  if (err == 0 || had) Invalidate();
  return err;
}

SInt32 CXRulerView::SetGraphics(ConstStr255Param inName, SInt32 inKind) {
  // Only a throw is traced here. A code returned by the other overload, such as -50 for a missing
  // resource, passes through without a trace.
  return CXReportFailures("CXRulerView::SetGraphics()", [&]() -> SInt32 {
    const CXName name(inName);
    return SetGraphics(name.Get(), inKind);
  });
}

SInt32 CXRulerView::Initialize(CXWaveformGUI* inWaveformView) {
  // Not owned: the destructor leaves the waveform view alone.
  mWaveformView = inWaveformView;
  return 0;
}

void CXRulerView::GetBackgroundColor(RGBColor* outColor) {
  if (outColor != nullptr) *outColor = mBackgroundColor;
}

void CXRulerView::GetForegroundColor(RGBColor* outColor) {
  if (outColor != nullptr) *outColor = mForegroundColor;
}

void CXRulerView::SetBackgroundColor(const RGBColor& inColor, UInt8 inRedraw) {
  mBackgroundColor = inColor;
  // With a flag of 0 a caller can set one colour quietly, then the other with the flag, and ask
  // for a single redraw.
  if (inRedraw != 0) Invalidate();
}

void CXRulerView::SetForegroundColor(const RGBColor& inColor, UInt8 inRedraw) {
  mForegroundColor = inColor;
  if (inRedraw != 0) Invalidate();
}

void CXRulerView::SetTextTraitsID(SInt32 inTextTraitsID) {
  if (inTextTraitsID == mTextTraitsID) return;
  mTextTraitsID = inTextTraitsID;
  Invalidate();
}

SInt32 CXRulerView::GetTextTraitsID() { return mTextTraitsID; }
