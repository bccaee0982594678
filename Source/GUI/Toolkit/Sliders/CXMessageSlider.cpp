/*
 * Turns a drag, a typed value or a modifier key into a request to the slider's receivers.
 * MoveSlider broadcasts the wanted value without storing it, and SetSliderNormValue, which
 * broadcasts nothing itself, is the way to store and show an accepted one. Values run from 0 to 1;
 * with a steps count they are grouped into steps numbered from 1, and a move inside a step is
 * stored silently. A drag runs StartMoving, moves, then StopMoving, which may spring an elastic
 * slider back to its default. Methods that broadcast hold the view, since a receiver may dispose
 * of the slider.
 */
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

// Reverses the Control key's meaning in StopMoving for all elastic sliders.
UInt8 gCXMessageSliderUseModKeyToFreeFlag = 0;

namespace {

// The view kept alive while a receiver answers, whatever it does to the slider.
class CXViewHold {
public:
  explicit CXViewHold(HIViewRef inView) : mView(inView) { CFRetain(mView); }
  ~CXViewHold() { CFRelease(mView); }
  // A copy would release the view a second time without having retained it.
  CXViewHold(const CXViewHold&) = delete;
  CXViewHold& operator=(const CXViewHold&) = delete;

private:
  HIViewRef mView;
};

}  // namespace

CXMessageSlider::CXMessageSlider(HIViewRef inView) : CXControl(inView) {}

CXMessageSlider::~CXMessageSlider() = default;

CFStringRef CXMessageSlider::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXMessageSlider");
  return sID;
}

OSStatus CXMessageSlider::RegisterClass() { return RegisterViewClass<CXMessageSlider>(GetClassID()); }

SInt32 CXMessageSlider::PrepareInitialize(TCarbonEvent& ioEvent, CXMessageSliderPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  // Initialize reads the value back under the same tag and type, so the two must change together.
  return ioEvent.SetParameter(kCXMessageSliderElasticTag, typeSInt32, inPrms.mElastic);
}

SInt32 CXMessageSlider::GetProperties(ControlRef inPlaceholder, CXMessageSliderPrms* ioPrms) {
  return CXReportFailures(" CXMessageSlider::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    // The property is read as a single byte, so a one-byte local stands between it and the
    // record's field.
    UInt8 elastic = static_cast<UInt8>(ioPrms->mElastic);
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXMessageSliderKind, kCXMessageSliderElasticTag, &elastic));
    ioPrms->mElastic = elastic;
    return 0;
  });
}

SInt32 CXMessageSlider::Create(HIViewRef* outView, CXMessageSliderPrms* inPrms, const HIRect& inFrame,
                               HIViewRef inParent, CXMessageSlider** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXMessageSlider, CXMessageSliderPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                     outObject, inPlaceholder);
}

OSStatus CXMessageSlider::Initialize(TCarbonEvent& inEvent) {
  return CXReportFailures("CXMessageSlider::Initialize FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXControl::Initialize(inEvent));
    SInt32 elastic = 0;
    ThrowIfOSStatus_(inEvent.GetParameter(kCXMessageSliderElasticTag, typeSInt32, &elastic));
    // Any value other than 0 counts as elastic and is stored as 1.
    SetElastic(elastic != 0 ? 1 : 0);
    return 0;
  });
}

SInt32 CXMessageSlider::SetValueDisplay(SInt32 inMode, SInt32 inControlID) {
  if (inControlID == 0) return 0;
  return MakeValueDisplay(
      inMode, [&](OSType inSignature) { return FindControlByID(inSignature, inControlID, 0); }, GetSuperview());
}

void CXMessageSlider::SetDefaultNormValue(double inValue) {
  // NaN is tested first because std::clamp would hand it back unchanged. Other values are cut to
  // the range, so 1.5 becomes 1.
  mDefaultNormValue = std::isnan(inValue) ? 0.0 : std::clamp(inValue, 0.0, 1.0);
}

void CXMessageSlider::SetDefaultTableValue(double inValue) { SetDefaultNormValue(TableValue2Norm(inValue)); }

SInt16 CXMessageSlider::ListenToMessageFromController(SInt32 inMessage, void*) {
  if (inMessage != kCXSliderFieldValueMessage) return 0;
  const CXViewHold hold(GetViewRef());
  const double typed = ReadFieldValue();
  // An unchanged result means no request went out, so no receiver will answer with a refresh. The
  // display is then refreshed here from the typed value.
  if (MoveSlider(TableValue2Norm(typed)) == kResultUnchanged) RefreshValueDisplay(nullptr, typed);
  return 0;
}

SInt32 CXMessageSlider::SetSliderNormValue(double inValue, const unsigned char* inText) {
  const double value =
      ClampNormValue(inValue, "WARNING: CXMessageSlider::SetSliderNormValue() parameter out of boundaries!");
  if (value == GetSliderNormValue()) return 0;
  // Taken before the store, because the step is derived from the stored value.
  const UInt32 step = GetSliderStepValue();
  StoreNormValue(value);
  // A stepped slider redraws only when its step changes. With 5 steps, going from 0.5 to 0.55
  // stays in step 3 and is just stored, while 0.7 is step 4 and redraws.
  if (mStepsCount == 0 || GetSliderStepValue() != step) {
    RefreshSlider();
    RefreshValueDisplay(inText, GetSliderTableValue());
  }
  return 0;
}

void CXMessageSlider::SetStepsCount(UInt16 inCount) {
  if (inCount == mStepsCount) return;
  // The stored value is kept, and its step follows from the new count. A count of 0 makes the
  // slider continuous.
  mStepsCount = inCount;
  RefreshSlider();
}

UInt32 CXMessageSlider::NormToStepValue(double inValue) const {
  if (mStepsCount == 0) return 0;
  const double value = std::isnan(inValue) ? 0.0 : std::clamp(inValue, 0.0, 1.0);
  // Rounds to the nearest step. With 5 steps, 0.6 gives floor(4 x 0.6 + 0.5) = 2, and the 1 added
  // below makes it step 3. A result of 0 is kept for a slider without steps.
  const double step = std::floor((mStepsCount - 1) * value + 0.5);
  return static_cast<UInt32>(std::clamp(step, 0.0, static_cast<double>(mStepsCount - 1))) + 1;
}

UInt32 CXMessageSlider::GetSliderStepValue() { return NormToStepValue(GetSliderNormValue()); }

double CXMessageSlider::ConvertStepValue(UInt32 inStep) {
  // Keeps the division below from having a zero divisor and the unsigned subtraction from
  // wrapping. Step 0 gives the same value as step 1.
  if (mStepsCount <= 1 || inStep <= 1) return 0.0;
  // Step 3 of 5 gives 2 / 4 = 0.5, and a step past the last is held at 1.
  return std::min(1.0, static_cast<double>(inStep - 1) / (mStepsCount - 1));
}

SInt32 CXMessageSlider::SetSliderStepValue(UInt32 inStep, const unsigned char* inText) {
  if (mStepsCount == 0) {
    DoErrorDebug("WARNING: invalid steps count in CXMessageSlider::SetSliderStepValue()!", kCXSliderNoStepsErr);
    return kCXSliderNoStepsErr;
  }
  UInt32 step = inStep;
  if (step > mStepsCount) {
    DoErrorDebug("WARNING: parameter out of boundaries in CXMessageSlider::mStepsCount() !", kResultBadValue);
    // A step that is too high is traced but still applied as the last one, so the caller gets no
    // error for it.
    step = mStepsCount;
  }
  return SetSliderNormValue(ConvertStepValue(step), inText);
}

void CXMessageSlider::BroadcastAsked(double inNormValue, UInt32 inStep) {
  // The message lives on the stack, so a receiver may use the pointer during the call only and
  // must copy what it keeps.
  SliderValueMsg message{inNormValue, Norm2TableValue(inNormValue), inStep};
  BroadcastMessageToReceivers(GetValueMessage(), &message);
}

SInt32 CXMessageSlider::StartMoving(UInt32 inModifiers) {
  const CXViewHold hold(GetViewRef());
  if (mStartDragMessage != 0) BroadcastMessageToReceivers(mStartDragMessage, nullptr);
  // Broadcast directly and not through MoveSlider, so the default is requested even when the
  // slider already stands there.
  if ((inModifiers & kCXSliderCommandKey) != 0) BroadcastAsked(mDefaultNormValue, NormToStepValue(mDefaultNormValue));
  return 1;
}

SInt32 CXMessageSlider::MoveSlider(double inValue) {
  double value = inValue;
  if (std::isnan(value)) {
    DoErrorDebug("WARNING: CXMessageSlider::MoveSlider() parameter out of boundaries!", kResultBadValue);
    value = 0.0;
  }
  value = std::clamp(value, 0.0, 1.0);
  if (value == GetSliderNormValue()) return kResultUnchanged;
  const CXViewHold hold(GetViewRef());
  if (mStepsCount == 0) {
    // The value is not stored here: the slider moves when a receiver answers with
    // SetSliderNormValue. Step 0 marks a continuous slider.
    BroadcastAsked(value, 0);
    return 0;
  }
  const UInt32 step = NormToStepValue(value);
  if (step == GetSliderStepValue()) {
    // Keeps the exact position inside the step without a message or redraw. With 5 steps, a move
    // from 0.5 to 0.6 is stored and stays step 3; a move on to 0.65 reaches step 4 and asks for
    // 0.75.
    StoreNormValue(value);
    return kResultUnchanged;
  }
  BroadcastAsked(ConvertStepValue(step), step);
  return 0;
}

SInt32 CXMessageSlider::StopMoving(UInt32 inModifiers) {
  const CXViewHold hold(GetViewRef());
  // The end message goes out before any spring back, so receivers can get one more value message
  // after it.
  if (mEndDragMessage != 0) BroadcastMessageToReceivers(mEndDragMessage, nullptr);
  if (mElastic != 0) {
    const bool controlKey = (inModifiers & kCXSliderControlKey) != 0;
    // With the flag at 0 the slider springs back only if Control is held at release; with the flag
    // set it springs back unless Control is held.
    const bool springBack = gCXMessageSliderUseModKeyToFreeFlag != 0 ? !controlKey : controlKey;
    if (springBack) MoveSlider(mDefaultNormValue);
  }
  return 0;
}

void CXMessageSlider::RefreshSlider() { Invalidate(); }

SInt32 CXMessageSlider::StartTracking(const HIPoint& inPoint, UInt32 inModifiers) {
  // Comes first so that receivers hear of the start before the press itself is handled.
  StartMoving(inModifiers);
  return HotSpotAction(inPoint, inPoint, true, inModifiers);
}

SInt32 CXMessageSlider::EndTracking(ControlPartCode, ControlPartCode, UInt32 inModifiers) {
  // The modifiers at release decide about the spring back, and the part codes play no role.
  StopMoving(inModifiers);
  return 0;
}
