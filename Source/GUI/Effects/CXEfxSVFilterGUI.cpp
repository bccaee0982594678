/*
 * Carries values both ways between a resonant filter effect and the pane's two knobs and two stage
 * toggles. A moved control comes in through ListenToMessageFromController and goes to the effect
 * as a message. The effect's own messages come in through ListenFromManager, which sets the
 * controls while the pane is kept from receiving, so that showing a value does not send it again.
 * SetManagerSelf shows the whole state when an effect is attached. FinishCreate makes the
 * controls, so their pointers are null until it has run.
 */
#include "GUI/Effects/CXEfxSVFilterGUI.h"

#include <cmath>
#include <iterator>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXQuietReceiver.h"

namespace {

constexpr SInt32 kLastPanel = 2001;
// Seven values make six equal steps of the knob. Position 0.5 is the fourth value, 1250 Hz;
// position 0.25 is one and a half steps in, halfway between 300 and 750, so 525 Hz.
const double kCutOffTable[] = {20.0, 300.0, 750.0, 1250.0, 2250.0, 4000.0, 7500.0};
constexpr double kResonanceTop = 255.0;

}  // namespace

CXEfxSVFilterGUI::CXEfxSVFilterGUI(HIViewRef inView) : CXKnobPaneGUI(inView) {}

CXEfxSVFilterGUI::~CXEfxSVFilterGUI() = default;

CFStringRef CXEfxSVFilterGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxSVFilterGUI");
  return sID;
}

OSStatus CXEfxSVFilterGUI::RegisterClass() { return RegisterViewClass<CXEfxSVFilterGUI>(GetClassID()); }

// Asked for anew at each use, so no pointer to the effect can outlive a change of manager. The
// cast gives null both for no effect and for an effect of another class, and one null test covers
// the two.
CEfxSVFilter* CXEfxSVFilterGUI::GetFilter() const { return dynamic_cast<CEfxSVFilter*>(GetAudioEffect()); }

SInt32 CXEfxSVFilterGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxSVFilterGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXKnobPaneGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    // The knobs and toggles are made from ids within this pane's own view, so the nib's subviews
    // have to be moved in first.
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    HIViewRef pane = GetViewRef();
    MakeFrame(kLastPanel);
    mCutOff = CXMakePaneKnob(pane, kCXEfxSVFilterCutOffKnob, kCXSliderDisplayInteger, kCXEfxSVFilterCutOffField, this);
    if (mCutOff != nullptr) ThrowIfOSStatus_(mCutOff->SetTable(kCutOffTable, UInt32(std::size(kCutOffTable))));
    mResonance = CXMakePaneKnob(pane, kCXEfxSVFilterResonanceKnob, kCXSliderDisplayInteger,
                                kCXEfxSVFilterResonanceField, this);
    // Scales only what the field reads: position 0.2 shows 51, yet goes to the effect as 0.2.
    if (mResonance != nullptr) mResonance->SetTableMaxValue(kResonanceTop);
    mOneStage = CXMakePaneToggle(pane, kCXEfxSVFilterOneStage, this);
    mTwoStages = CXMakePaneToggle(pane, kCXEfxSVFilterTwoStages, this);
    return 0;
  });
}

void CXEfxSVFilterGUI::ShowSlope(double inSlope) {
  // Exact comparison works because both callers pass whole numbers, one truncated and one
  // converted from an integer.
  if (inSlope != 1.0 && inSlope != 2.0) {
    DoErrorDebug("CXEfxSVFilterGUI: a slope of neither one nor two stages is not shown", kResultBadValue);
    return;
  }
  CXShowToggle(mOneStage, inSlope == 1.0);
  CXShowToggle(mTwoStages, inSlope == 2.0);
}

SInt16 CXEfxSVFilterGUI::SetManagerSelf() {
  if (GetManager() == nullptr) {  // let go of its effect
    LetGoOfFrame();
    return 0;
  }
  CEfxSVFilter* effect = GetFilter();
  if (effect == nullptr) return SInt16(err_NilPointer);
  // Paired with StartReceiving below. A failure inside the lambda comes back as a result code, so
  // receiving is turned on again on that path too.
  StopReceiving();
  const SInt32 result = CXReportFailures("CXEfxSVFilterGUI::SetManagerSelf failed", [&]() -> SInt32 {
    CXShowTableValue(mCutOff, effect->GetParameterValue(0));
    // Truncation makes a parameter of 1.9 show as one stage; 0.5 becomes 0, which ShowSlope turns
    // down.
    if (mOneStage != nullptr && mTwoStages != nullptr) ShowSlope(std::trunc(effect->GetParameterValue(2)));
    CXShowNormValue(mResonance, effect->GetParameterValue(1));
    ShowFrame(*effect);
    return 0;
  });
  StartReceiving();
  return SInt16(result);
}

SInt16 CXEfxSVFilterGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kCXEfxSVFilterCutOffKnob:
    case kCXEfxSVFilterResonanceKnob:
      if (GetFilter() != nullptr && ioParam != nullptr) {
        const auto* moved = static_cast<const SliderValueMsg*>(ioParam);
        // The two knobs use different members of the message: cut-off travels in Hz, resonance as
        // a position. Both go as float, the type ListenFromManager reads back through its untyped
        // pointer.
        float value = float(inMessage == kCXEfxSVFilterCutOffKnob ? moved->mTableValue : moved->mNormValue);
        SendToEffect(inMessage == kCXEfxSVFilterCutOffKnob ? kEfxSVFilterCmd_SetCutOff : kEfxSVFilterCmd_SetResonance,
                     &value);
      }
      return 0;
    case kCXEfxSVFilterOneStage:
    case kCXEfxSVFilterTwoStages:
      if (GetFilter() != nullptr && ioParam != nullptr) {
        // Must stay UInt32, as ListenFromManager reads this message through a UInt32 pointer. The
        // toggle's own new state is not read; which of the pair is pressed is settled when the
        // effect's message reaches ShowSlope.
        UInt32 slope = inMessage == kCXEfxSVFilterOneStage ? 1 : 2;
        SendToEffect(kEfxSVFilterCmd_SetSlope, &slope);
      }
      return 0;
    default:
      return CXKnobPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXEfxSVFilterGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kEfxSVFilterCmd_SetCutOff:
    case kEfxSVFilterCmd_SetResonance:
    case kEfxSVFilterCmd_SetSlope:
    // Taken here without touching a control, so the base never sees a change of type.
    case kEfxSVFilterCmd_SetType:
      break;
    default:
      return CXKnobPaneGUI::ListenFromManager(inMessage, inParam);
  }
  if (inParam == nullptr || GetFilter() == nullptr) return 0;
  const CXQuietReceiver quiet(*this);
  if (inMessage == kEfxSVFilterCmd_SetCutOff) {
    CXShowTableValue(mCutOff, *static_cast<const float*>(inParam));
  } else if (inMessage == kEfxSVFilterCmd_SetResonance) {
    CXShowNormValue(mResonance, *static_cast<const float*>(inParam));
  } else if (inMessage == kEfxSVFilterCmd_SetSlope) {
    ShowSlope(double(*static_cast<const UInt32*>(inParam)));
  }
  return 0;
}
