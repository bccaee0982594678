/*
 * Shows the highest recent level as a number in a field embedded in the view, and lets it drop
 * after a hold time. PrepareInitialize puts the record into the creation event, Initialize reads
 * it into mPrms and FinishCreate builds the field from that, so they have to run in this order.
 * The field itself holds the shown peak, mLastValue the newest level and mHeldSince the start of
 * the hold. SetVMeterValue replaces the peak as levels arrive, and DoTimePoll releases it when
 * none do.
 */
#include "GUI/Toolkit/Meters/CXVMeterPeakValue.h"

#include <cmath>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Objects/CManager.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Meters/CXMainThread.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/Ticks.h"
#include "Toolbox/HIView.h"

UInt8 gCXVMeterPeakKeepValueFlag = 0;

namespace {

// A Pascal string: the leading byte is the length, 4 for the four characters of -INF, and must
// change with the text.
constexpr unsigned char kMinimumText[] = "\x04-INF";

// The levels come as 32-bit floats, whose last bits would make -6 dB read -5.9999995 and show "-5.9" in a
// field that truncates its decimals: scale values are kept to a ten-thousandth.
double WithoutFloatNoise(double inValue) { return std::round(inValue * 10000.0) / 10000.0; }

// The record's longs after the image name, in tag order.
struct CXLongTag {
  OSType tag;
  SInt32 CXVMeterPeakValuePrms::*field;
};
// PrepareInitialize, GetProperties and Initialize all loop over this table, so one more row makes
// a further long travel through all three.
constexpr CXLongTag kLongTags[] = {
    {kCXVMeterPeakValueTextTraitsTag, &CXVMeterPeakValuePrms::mTextTraitsID},
    {kCXVMeterPeakValueTextOffsetTag, &CXVMeterPeakValuePrms::mTextOffset},
    {kCXVMeterPeakValueFourthTag, &CXVMeterPeakValuePrms::mFourth},
    {kCXVMeterPeakValueImageKindTag, &CXVMeterPeakValuePrms::mImageKind},
};

}  // namespace

CXVMeterPeakValuePrms::CXVMeterPeakValuePrms(ConstStr255Param inImageName, SInt32 inTextTraitsID, SInt32 inTextOffset,
                                             SInt32 inImageKind, SInt32 inFourth)
    : CXViewPrms(0, nullptr, 0, 1),
      mTextTraitsID(inTextTraitsID),
      mTextOffset(inTextOffset),
      mFourth(inFourth),
      mImageKind(inImageKind) {
  // Copies the length byte and the characters it counts, so a name of 4 characters takes 5 bytes;
  // the most is 256, which just fits a Str255. A null name leaves the record's default.
  if (inImageName != nullptr) std::memcpy(mImageName, inImageName, 1 + static_cast<size_t>(inImageName[0]));
}

CXVMeterPeakValue::CXVMeterPeakValue(HIViewRef inView) : CXControl(inView) {}

CXVMeterPeakValue::~CXVMeterPeakValue() = default;

CFStringRef CXVMeterPeakValue::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXVMeterPeakValue");
  return sID;
}

OSStatus CXVMeterPeakValue::RegisterClass() { return RegisterViewClass<CXVMeterPeakValue>(GetClassID()); }

SInt32 CXVMeterPeakValue::PrepareInitialize(TCarbonEvent& ioEvent, CXVMeterPeakValuePrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  // The name travels whole under the type 'long', as its reader takes it.
  if (OSStatus err = ioEvent.SetParameter(kCXVMeterPeakValueImageTag, typeSInt32, sizeof(Str255), inPrms.mImageName);
      err != noErr) {
    return err;
  }
  for (const CXLongTag& t : kLongTags) {
    if (OSStatus err = ioEvent.SetParameter(t.tag, typeSInt32, inPrms.*t.field); err != noErr) return err;
  }
  return 0;
}

SInt32 CXVMeterPeakValue::GetProperties(ControlRef inPlaceholder, CXVMeterPeakValuePrms* ioPrms) {
  return CXReportFailures(" CXVMeterPeakValue::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(
        CXReadNameProperty(inPlaceholder, kCXVMeterPeakValueKind, kCXVMeterPeakValueImageTag, ioPrms->mImageName));
    for (const CXLongTag& t : kLongTags) {
      ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXVMeterPeakValueKind, t.tag, &((*ioPrms).*t.field)));
    }
    return 0;
  });
}

SInt32 CXVMeterPeakValue::Create(HIViewRef* outView, CXVMeterPeakValuePrms* inPrms, const HIRect& inFrame,
                                 HIViewRef inParent, CXVMeterPeakValue** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXVMeterPeakValue, CXVMeterPeakValuePrms>::Create(outView, GetClassID(), inPrms, inFrame,
                                                                         inParent, outObject, inPlaceholder);
}

OSStatus CXVMeterPeakValue::Initialize(TCarbonEvent& inEvent) {
  return CXReportFailures("CXVMeterPeakValue::Initialize() FAILED.", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXControl::Initialize(inEvent));
    auto prms = std::make_unique<CXVMeterPeakValuePrms>();
    Str255 name = {0};
    // The type asked for has to match the one PrepareInitialize wrote the name under.
    if (inEvent.GetParameter(kCXVMeterPeakValueImageTag, typeSInt32, sizeof(name), name) == noErr) {
      std::memcpy(prms->mImageName, name, sizeof(name));
    }
    for (const CXLongTag& t : kLongTags) cx_text::ReadLong(inEvent, t.tag, (*prms).*t.field);
    // Stored only when everything before has succeeded, because FinishCreate takes a null mPrms as
    // a failure.
    mPrms = std::move(prms);
    return 0;
  });
}

SInt32 CXVMeterPeakValue::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures("CXVMeterPeakValue::FinishCreate() FAILED.", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXControl::FinishCreate(inPlaceholder));
    ThrowIfNil_(mPrms.get());
    // The view has to accept subviews before the field is created inside it.
    ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews, 0));
    HIRect frame = Frame();
    // The field fills this view, and a subview's frame is given in its parent's coordinates, so
    // the origin goes to 0, 0 while the size stays.
    frame.origin = CGPointMake(0, 0);
    CXFloatEditCntrlPrms prms(0, mPrms->mImageName, mPrms->mTextTraitsID, mPrms->mTextOffset, kCXTextNotEditable,
                              mPrms->mImageKind);
    CXFloatEditCntrl* field = nullptr;
    ThrowIfOSStatus_(CXFloatEditCntrl::Create(nullptr, &prms, frame, GetViewRef(), &field, nullptr));
    ThrowIfNil_(field);
    mField = field;
    mField->Initialize(1, 1, 0, 0, 200, 1, 0.02);
    // A provisional range that lasts until SetTableSelf brings the ends of the real scale.
    mField->SetMinMax(0.0, 1.0);
    mField->UseMinValueSpecialStr(1, kMinimumText);
    mField->SetValue(0.0, 1);
    // The field covers the view, so clicks on it come back as messages to
    // ListenToMessageFromController.
    mField->AddReceiver(this);
    mLastValue = 0.0;
    Invalidate();
    CTimePoller::AddReceiverToTimePoller(this);  // without a poller the readout waits for one
    return 0;
  });
}

double CXVMeterPeakValue::GetShownValue() const { return mField != nullptr ? mField->GetDoubleValue() : 0.0; }

void CXVMeterPeakValue::Show(double inValue) {
  if (mField == nullptr) return;
  // The field's value is compared before and after, not with inValue, so a call that leaves the
  // field as it was costs no redraw.
  const double before = mField->GetDoubleValue();
  mField->SetValue(inValue, 0);  // the field's value message is 0: it tells nobody
  if (mField->GetDoubleValue() != before) Invalidate();
}

SInt16 CXVMeterPeakValue::SetTableSelf() {
  const double bottom = Norm2TableValue(0.0);
  if (mField != nullptr) {
    // The new range goes in before the bottom is shown, so that the value is set against the scale
    // it belongs to. A peak held on the old scale is dropped.
    mField->SetMinMax(bottom, Norm2TableValue(1.0));
    Show(bottom);
  }
  // The scale's bottom, which the field shows: a later poll has nothing to bring back.
  mLastValue = bottom;
  return 0;
}

void CXVMeterPeakValue::SetVMeterValue(float inNormLevel) {
  CX_ASSERT_MAIN_THREAD();
  const double level = WithoutFloatNoise(Norm2TableValue(inNormLevel));
  const double shown = GetShownValue();
  // A negative release time or the keep flag lets the number only rise. Unlike the clip light, a
  // time of 0 does not hold: the peak may be replaced from the next tick on. The sign is tested
  // here because the casts below would make a negative time huge.
  if (mReleaseTime < 0 || GetKeepValueOnPeak() != 0) {
    if (level > shown) Show(level);
  } else {
    const UInt32 now = TickCount();
    // With a release time of 60 and -6 shown at tick 1000, a level of -20 at 1030 leaves -6
    // standing, but at 1061 it is shown and starts a hold of its own. A level equal to the shown
    // one does not extend the hold.
    if (level > shown || now - mHeldSince > static_cast<UInt32>(mReleaseTime)) {
      mHeldSince = now;
      Show(level);
    }
  }
  // Remembered even when a higher peak hides it, since this is the value the poll falls back to.
  mLastValue = level;
}

void CXVMeterPeakValue::DoTimePoll(EventRecord*) {
  CX_ASSERT_MAIN_THREAD();
  if (mReleaseTime < 0 || GetKeepValueOnPeak() != 0) return;
  // Needed when levels stop coming, as after the bar has reached 0 and sends nothing more. The
  // hold is not restarted here, so the next level to arrive is shown at once, even a lower one.
  if (mLastValue != GetShownValue() && TickCount() - mHeldSince > static_cast<UInt32>(mReleaseTime)) Show(mLastValue);
}

// Only the shown number is reset; mLastValue and the hold's start stay, so a level that is still
// present can appear again.
void CXVMeterPeakValue::TurnOFFVMeterPeak() { Show(Norm2TableValue(0.0)); }

void CXVMeterPeakValue::DoClickAction() {
  // Clears this readout directly, so the click has its effect even without a manager; the command
  // then reaches the source's other lights and readouts.
  TurnOFFVMeterPeak();
  if (mManager != nullptr) mManager->DoCommand(kAudioGenCmd_TurnOffVMeterPeaks, nullptr);
}

SInt16 CXVMeterPeakValue::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  // A click on the field ends here with the same action as one tracked by the view itself; other
  // messages go on to the base class.
  if (inMessage == kCXEditNumClickedMessage) {
    DoClickAction();
    return 0;
  }
  return CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
}

SInt32 CXVMeterPeakValue::StartTracking(const HIPoint&, UInt32) {
  DoClickAction();
  return 0;
}
