/*
 * Keeps a level from 0 to 1 and draws it as the lit share of a two-image bar. SetVMeterValue turns
 * an amplitude into decibels and then into a position on the inherited table, and stores it in
 * mLevel only if it is a rise; the gradual fall is left to DoTimePoll. The two tick fields link
 * the attack with the decay steps that follow it. An attached readout gets mLevel after each
 * SetVMeterValue call and each decay step; it is held by a bare pointer, so it has to be detached
 * before it is destroyed.
 */
#include "GUI/Toolkit/Meters/CXVMeter.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Meters/CXMainThread.h"
#include "GUI/Toolkit/Meters/CXVMeterPeakValue.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/Ticks.h"
#include "Toolbox/HIView.h"

namespace {

constexpr UInt32 kDecayStepTicks = 4;
constexpr float kSilentLevel = 0.0001f;  // a decayed level below it is 0
constexpr double kDecayPerTick = 1.0 / 500.0;

// The length byte is cleared first and the read's result ignored, so an absent parameter leaves an
// empty Pascal string and not whatever the caller's buffer held.
void GetName(const TCarbonEvent& inEvent, OSType inTag, Str255 outName) {
  outName[0] = 0;
  inEvent.GetParameter(inTag, typePascalString, sizeof(Str255), outName);
}

// The bundle image over the bounds, clipped to the part given.
void DrawClipped(CGContextRef inContext, const CGRect& inBounds, const CGRect& inPart, CGImageRef inImage) {
  if (inImage == nullptr || inPart.size.width <= 0 || inPart.size.height <= 0) return;
  // A clip can only be narrowed within a graphics state, so without the save and restore this part
  // would also cut whatever is drawn next.
  CGContextSaveGState(inContext);
  CGContextClipToRect(inContext, inPart);
  // The image is scaled to the whole bounds, not to the part, so the lit and unlit images stay
  // aligned where they meet at the level.
  HIViewDrawCGImage(inContext, &inBounds, inImage);
  CGContextRestoreGState(inContext);
}

}  // namespace

CXVMeter::CXVMeter(HIViewRef inView) : CXControl(inView) {}

CXVMeter::~CXVMeter() = default;

CFStringRef CXVMeter::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXVMeter");
  return sID;
}

OSStatus CXVMeter::RegisterClass() { return RegisterViewClass<CXVMeter>(GetClassID()); }

SInt32 CXVMeter::PrepareInitialize(TCarbonEvent& ioEvent, CXVMeterPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  if (OSStatus err = ioEvent.SetParameter(kCXVMeterLitImageTag, typePascalString, sizeof(Str255), inPrms.mLitName);
      err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXVMeterUnlitImageTag, typePascalString, sizeof(Str255), inPrms.mUnlitName);
      err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXVMeterVerticalTag, typeBoolean, inPrms.mVertical); err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXVMeterImageKindTag, typeSInt32, inPrms.mImageKind);
}

// A step that fails throws, so the ones after it are skipped, while fields already read stay
// changed in the record.
SInt32 CXVMeter::GetProperties(ControlRef inPlaceholder, CXVMeterPrms* ioPrms) {
  return CXReportFailures(" CXVMeter::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXVMeterKind, kCXVMeterLitImageTag, ioPrms->mLitName));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXVMeterKind, kCXVMeterUnlitImageTag, ioPrms->mUnlitName));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXVMeterKind, kCXVMeterVerticalTag, &ioPrms->mVertical));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXVMeterKind, kCXVMeterImageKindTag, &ioPrms->mImageKind));
    return 0;
  });
}

SInt32 CXVMeter::Create(HIViewRef* outView, CXVMeterPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                        CXVMeter** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXVMeter, CXVMeterPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent, outObject,
                                                       inPlaceholder);
}

OSStatus CXVMeter::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXControl::Initialize(inEvent); err != noErr) return err;
  // Load takes both names and the kind together, so the images are loaded here only if all three
  // are present; SetGraphics can supply them later.
  if (cx_text::HasParameter(inEvent, kCXVMeterLitImageTag) && cx_text::HasParameter(inEvent, kCXVMeterUnlitImageTag) &&
      cx_text::HasParameter(inEvent, kCXVMeterImageKindTag)) {
    Str255 lit;
    Str255 unlit;
    GetName(inEvent, kCXVMeterLitImageTag, lit);
    GetName(inEvent, kCXVMeterUnlitImageTag, unlit);
    SInt32 kind = 0;
    cx_text::ReadLong(inEvent, kCXVMeterImageKindTag, kind);
    SetGraphics(lit, unlit, kind);  // a bar without its images still works
  }
  UInt8 vertical = 1;
  if (inEvent.GetParameter(kCXVMeterVerticalTag, typeBoolean, &vertical) == noErr) mVertical = vertical != 0 ? 1 : 0;
  CTimePoller::AddReceiverToTimePoller(this);  // without a poller the bar waits for one
  return noErr;
}

SInt32 CXVMeter::SetGraphics(CFStringRef inLitName, CFStringRef inUnlitName, SInt32 inKind) {
  const SInt32 result = mImages.Load(inLitName, inUnlitName, inKind);
  // Redrawn whatever the result, because the former images are gone even when a new one fails to
  // load.
  Invalidate();
  return result;
}

SInt32 CXVMeter::SetGraphics(ConstStr255Param inLitName, ConstStr255Param inUnlitName, SInt32 inKind) {
  const SInt32 result = mImages.Load(inLitName, inUnlitName, inKind);
  Invalidate();
  return result;
}

void CXVMeter::SetVertical(bool inVertical) {
  mVertical = inVertical ? 1 : 0;
  Invalidate();
}

void CXVMeter::SetVMeterValue(float inAmplitude, UInt8 inDischarge) {
  CX_ASSERT_MAIN_THREAD();
  if (inDischarge != 0 && mLevel != 0.0f) {
    mLevel = 0.0f;
    Invalidate();
  } else {
    // Not above 0 (not a number included) is silence: -400 dB, the scale's bottom.
    const float amplitude = inAmplitude > 0.0f ? inAmplitude : 0.0f;
    const float level =
        static_cast<float>(std::clamp(TableValue2Norm(CNumericalUtilities::AmpTodB(amplitude)), 0.0, 1.0));
    if (level > mLevel) {
      mLevel = level;
      // Both clocks start together, so the bar stands at its peak for at least 4 ticks and the
      // first decay step counts 0 ticks since the attack.
      mAttackTick = TickCount();
      mLastDecayTick = mAttackTick;
      Invalidate();
    }
  }
  if (mReadout != nullptr) mReadout->SetVMeterValue(mLevel);
}

SInt32 CXVMeter::SetPeakTextCntrlRelTime(SInt32 inTicks) {
  if (mReadout == nullptr) return kResultMissingObject;
  mReadout->SetReleaseTime(inTicks);
  return 0;
}

void CXVMeter::TurnOFFVMeterPeak() {
  if (mReadout != nullptr) mReadout->TurnOFFVMeterPeak();
}

void CXVMeter::DoTimePoll(EventRecord*) {
  CX_ASSERT_MAIN_THREAD();
  // At 0 the readout has already been given the 0, and its own poll releases the number it still
  // holds.
  if (mLevel == 0.0f) return;
  const UInt32 now = TickCount();
  if (now - mLastDecayTick < kDecayStepTicks) return;  // unsigned: a clock that wrapped still counts on
  // The factor falls by 1/500 for every tick since the attack, so the bar falls ever faster.
  const SInt32 sinceAttack = static_cast<SInt32>(mLastDecayTick - mAttackTick);
  // With the default constant, an attack to 1.0 at tick 1000 gives 0.975 at a poll on 1004. At
  // 1008 the count is 4, the factor 0.975 - 0.008 = 0.967 and the level about 0.943. The count
  // runs to the previous step, so mLastDecayTick may move on only afterwards.
  mLevel = static_cast<float>(mLevel * (mTimeConstant - sinceAttack * kDecayPerTick));
  // The negated comparison also sends a not-a-number to 0, as well as the negative product that a
  // long gap between polls can bring once the factor has dropped below 0.
  if (!(mLevel >= kSilentLevel)) mLevel = 0.0f;
  mLastDecayTick = now;
  Invalidate();
  if (mReadout != nullptr) mReadout->SetVMeterValue(mLevel);
}

SInt16 CXVMeter::SetTableSelf() {
  if (mReadout == nullptr) return 0;
  const CTableValueUser& scale = *this;
  // The cast limits the assignment to the readout's table and leaves its field and hold state
  // alone. SetPeakTextCntrl only stores the pointer, so the scale gets across here, and it must do
  // so before the readout sets its field's range from it.
  static_cast<CTableValueUser&>(*mReadout) = scale;  // the readout's SetTableSelf follows
  return mReadout->SetTableSelf();
}

void CXVMeter::Draw(RgnHandle, CGContextRef inContext) {
  const CGRect bounds = Bounds();
  const double level = std::clamp(static_cast<double>(mLevel), 0.0, 1.0);
  if (mVertical != 0) {
    // Lit from the bottom: the unlit image covers the top part above the level.
    DrawClipped(inContext, bounds, bounds, mImages.Lit());
    CGRect top = bounds;
    // A level of 0.25 on a bar 100 high covers the top 75 with the unlit image and leaves the
    // bottom 25 lit; y grows downwards from the view's top.
    top.size.height = static_cast<CGFloat>((1.0 - level) * bounds.size.height);
    DrawClipped(inContext, bounds, top, mImages.Unlit());
  } else {
    DrawClipped(inContext, bounds, bounds, mImages.Unlit());
    CGRect left = bounds;
    left.size.width = static_cast<CGFloat>(level * bounds.size.width);
    DrawClipped(inContext, bounds, left, mImages.Lit());
  }
}
