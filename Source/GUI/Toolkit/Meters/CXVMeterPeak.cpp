/*
 * Shows a lit or an unlit image and lets the light go out by time or by click. SetVMeterPeakOnOff
 * is where mLit and mLitSince change. IsVMeterPeakStillOn is a question with an effect, since it
 * turns off a light whose time has run out; the time poll and Draw both ask it, so expiry is
 * decided in one place. On creation the image names and kind travel in the event from
 * PrepareInitialize to Initialize.
 */
#include "GUI/Toolkit/Meters/CXVMeterPeak.h"

#include "ClassLib/LException.h"
#include "Core/Objects/CManager.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Toolkit/Meters/CXMainThread.h"
#include "GUI/Toolkit/Meters/CXVMeterPeakValue.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/Ticks.h"
#include "Toolbox/HIView.h"

CXVMeterPeak::CXVMeterPeak(HIViewRef inView) : CXControl(inView) {}

CXVMeterPeak::~CXVMeterPeak() = default;

CFStringRef CXVMeterPeak::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXVMeterPeak");
  return sID;
}

OSStatus CXVMeterPeak::RegisterClass() { return RegisterViewClass<CXVMeterPeak>(GetClassID()); }

SInt32 CXVMeterPeak::PrepareInitialize(TCarbonEvent& ioEvent, CXVMeterPeakPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  if (OSStatus err = ioEvent.SetParameter(kCXVMeterPeakLitImageTag, typePascalString, sizeof(Str255), inPrms.mLitName);
      err != noErr) {
    return err;
  }
  if (OSStatus err =
          ioEvent.SetParameter(kCXVMeterPeakUnlitImageTag, typePascalString, sizeof(Str255), inPrms.mUnlitName);
      err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXVMeterPeakImageKindTag, typeSInt32, inPrms.mImageKind);
}

SInt32 CXVMeterPeak::GetProperties(ControlRef inPlaceholder, CXVMeterPeakPrms* ioPrms) {
  return CXReportFailures(" CXVMeterPeak::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXVMeterPeakKind, kCXVMeterPeakLitImageTag, ioPrms->mLitName));
    ThrowIfOSStatus_(
        CXReadNameProperty(inPlaceholder, kCXVMeterPeakKind, kCXVMeterPeakUnlitImageTag, ioPrms->mUnlitName));
    ThrowIfOSStatus_(
        CXReadFixedProperty(inPlaceholder, kCXVMeterPeakKind, kCXVMeterPeakImageKindTag, &ioPrms->mImageKind));
    return 0;
  });
}

SInt32 CXVMeterPeak::Create(HIViewRef* outView, CXVMeterPeakPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                            CXVMeterPeak** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXVMeterPeak, CXVMeterPeakPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                               outObject, inPlaceholder);
}

OSStatus CXVMeterPeak::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXControl::Initialize(inEvent); err != noErr) return err;
  // The images are loaded only when both names and the kind came with the event; otherwise the
  // light starts without images and draws nothing until SetGraphics supplies them.
  if (cx_text::HasParameter(inEvent, kCXVMeterPeakLitImageTag) &&
      cx_text::HasParameter(inEvent, kCXVMeterPeakUnlitImageTag) &&
      cx_text::HasParameter(inEvent, kCXVMeterPeakImageKindTag)) {
    Str255 lit = {0};
    Str255 unlit = {0};
    inEvent.GetParameter(kCXVMeterPeakLitImageTag, typePascalString, sizeof(Str255), lit);
    inEvent.GetParameter(kCXVMeterPeakUnlitImageTag, typePascalString, sizeof(Str255), unlit);
    SInt32 kind = 0;
    cx_text::ReadLong(inEvent, kCXVMeterPeakImageKindTag, kind);
    SetGraphics(lit, unlit, kind);
  }
  CTimePoller::AddReceiverToTimePoller(this);  // without a poller the light waits for one
  return noErr;
}

SInt32 CXVMeterPeak::SetGraphics(CFStringRef inLitName, CFStringRef inUnlitName, SInt32 inKind) {
  const SInt32 result = mImages.Load(inLitName, inUnlitName, inKind);
  Invalidate();
  return result;
}

SInt32 CXVMeterPeak::SetGraphics(ConstStr255Param inLitName, ConstStr255Param inUnlitName, SInt32 inKind) {
  const SInt32 result = mImages.Load(inLitName, inUnlitName, inKind);
  Invalidate();
  return result;
}

void CXVMeterPeak::SetVMeterPeakOnOff(UInt8 inOn) {
  CX_ASSERT_MAIN_THREAD();
  const UInt8 on = inOn != 0 ? 1 : 0;
  // The tick is taken even when the light is already on, so repeated clipping keeps extending the
  // time and the light goes out only after the last of it.
  if (on != 0) mLitSince = TickCount();
  if (on != mLit) Invalidate();
  mLit = on;
}

Boolean CXVMeterPeak::IsVMeterPeakStillOn() {
  if (mLit == 0) return false;
  // With the default of 60 ticks, a light turned on at tick 1000 is still lit at 1060 and goes off
  // at 1061. The test for a time above 0 has to come before the cast, which would turn a negative
  // time into a huge one. The keep flag does not stop the clock: once it is cleared, a light whose
  // time has passed goes out at the next poll.
  if (CXVMeterPeakValue::GetKeepValueOnPeak() == 0 && mReleaseTime > 0 &&
      TickCount() - mLitSince > static_cast<UInt32>(mReleaseTime)) {
    SetVMeterPeakOnOff(0);
    return false;
  }
  return true;
}

void CXVMeterPeak::DoTimePoll(EventRecord*) {
  CX_ASSERT_MAIN_THREAD();
  // Asking is what puts the light out, so this call must stay even though it looks like a mere
  // test.
  if (mLit != 0 && !IsVMeterPeakStillOn()) Invalidate();
}

SInt32 CXVMeterPeak::StartTracking(const HIPoint&, UInt32) {
  // The light's own state is cleared first, so a click works on it even without a manager to pass
  // the command on.
  SetVMeterPeakOnOff(0);
  if (mManager != nullptr) mManager->DoCommand(kAudioGenCmd_TurnOffVMeterPeaks, nullptr);
  return 0;
}

void CXVMeterPeak::Draw(RgnHandle, CGContextRef inContext) {
  // Asked afresh rather than read from mLit, so a light that expired since the last poll is drawn
  // unlit.
  CGImageRef image = IsVMeterPeakStillOn() ? mImages.Lit() : mImages.Unlit();
  if (image == nullptr) return;
  const CGRect bounds = Bounds();
  HIViewDrawCGImage(inContext, &bounds, image);
}
