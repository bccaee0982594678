/*
 * Connects the knobs of two related effects, a chorus and a stereoizer, to their parameters. Both
 * panes use the same delay knob ID, delay command and knob set-up; the chorus adds depth, rate and
 * balance. A knob's move leaves as a float command, and the command coming back through
 * ListenFromManager sets the knob. Delay and rate travel in their own units, depth and balance as
 * positions from 0 to 1, and sending, showing and attaching must agree on which is which.
 */
#include "GUI/Effects/CXEfxChorusGUI.h"

#include "ClassLib/LException.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"

namespace {

// The parameters the knobs show.
enum : SInt32 { kDelayParameter = 0, kBalanceParameter = 1, kDepthParameter = 4, kRateParameter = 5 };

// The delay knob over 0 to 30 ms at the effect's delay.
void ShowDelayKnob(CXRotarySlider* inKnob, CAudioEffect& inEffect) {
  // The knob is null when the nib has none, and the calls below go straight to it.
  if (inKnob == nullptr) return;
  // The ends are set before the value, so that the value is shown against the right range.
  inKnob->SetTableMinValue(0.0);
  inKnob->SetTableMaxValue(CXEfxChorusGUI::kMaxDelay);
  inKnob->SetSliderTableValue(inEffect.GetParameterValue(kDelayParameter), nullptr);
}

}  // namespace

// --- the chorus ---

CXEfxChorusGUI::CXEfxChorusGUI(HIViewRef inView) : CXDelayFamilyPaneGUI(inView) {}

CXEfxChorusGUI::~CXEfxChorusGUI() = default;

CFStringRef CXEfxChorusGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxChorusGUI");
  return sID;
}

OSStatus CXEfxChorusGUI::RegisterClass() { return RegisterViewClass<CXEfxChorusGUI>(GetClassID()); }

// Null for no effect as well as for an effect of another class.
CEfxChorus* CXEfxChorusGUI::GetChorus() const { return dynamic_cast<CEfxChorus*>(GetAudioEffect()); }

SInt32 CXEfxChorusGUI::FinishCreate(ControlRef inRoot) {
  // A failure thrown while the controls are made is traced and comes back as the result code.
  return CXReportFailures("CXEfxChorusGUI::FinishCreate failed", [&]() -> SInt32 {
    MakeFrame(inRoot, 2);
    mDelay = MakeKnob(kCXEfxChorusDelayKnob, kCXSliderDisplayFloat, kCXEfxChorusDelayField);
    mDepth = MakeKnob(kCXEfxChorusDepthKnob, kCXSliderDisplayFloat, kCXEfxChorusDepthField);
    mRate = MakeKnob(kCXEfxChorusRateKnob, kCXSliderDisplayFloat, kCXEfxChorusRateField);
    mBalance = MakeKnob(kCXEfxChorusBalanceKnob, kCXSliderDisplayFloat, kCXEfxChorusBalanceField);
    MakeBypass();
    return 0;
  });
}

SInt16 CXEfxChorusGUI::SetManagerSelf() {
  // Asked first: without a manager the cast below would find no chorus, and letting go would be
  // answered with an error instead of 0.
  if (LetGo()) return 0;
  CEfxChorus* effect = GetChorus();
  if (effect == nullptr) return SInt16(err_NilPointer);
  // Attach runs these steps while the pane hears nothing, so setting the knobs sends no commands
  // to the effect being shown.
  return Attach(*effect, "CXEfxChorusGUI::SetManagerSelf failed", [&] {
    ShowDelayKnob(mDelay, *effect);
    UseTwoDecimals(mDepth);
    ShowNorm(mDepth, effect->GetParameterValue(kDepthParameter));
    // Tested here because the range is set on the knob directly. Depth and balance need no range,
    // being shown as positions.
    if (mRate != nullptr) {
      mRate->SetTableMinValue(0.0);
      mRate->SetTableMaxValue(kMaxRate);
      UseTwoDecimals(mRate);
      ShowTable(mRate, effect->GetParameterValue(kRateParameter));
    }
    UseTwoDecimals(mBalance);
    ShowNorm(mBalance, effect->GetParameterValue(kBalanceParameter));
  });
}

SInt16 CXEfxChorusGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (SendBypass(inMessage)) return 0;
  SInt32 command = 0;
  float value = 0.0f;
  switch (inMessage) {
    case kCXEfxChorusDelayKnob:
    case kCXEfxChorusRateKnob:
      // These two knobs share a case because both are read in table units: a rate of 2.5 Hz is
      // sent as 2.5, not as the position 0.5.
      command = inMessage == kCXEfxChorusDelayKnob ? SInt32(kEfxDelayCmd_SetDelayTime) : SInt32(kEfxChorusCmd_SetLFORate);
      if (ioParam != nullptr) value = TableValueOf(ioParam);
      break;
    case kCXEfxChorusDepthKnob:
    case kCXEfxChorusBalanceKnob:
      command = inMessage == kCXEfxChorusDepthKnob ? SInt32(kEfxChorusCmd_SetLFODepth) : SInt32(kEfxDelayCmd_SetBalance);
      if (ioParam != nullptr) value = NormValueOf(ioParam);
      break;
    default:
      return CXDelayFamilyPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  }
  // Without a chorus or a parameter the message still counts as handled and does not reach the
  // base.
  if (GetChorus() != nullptr && ioParam != nullptr) SendToEffect(command, &value);
  return 0;
}

SInt16 CXEfxChorusGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  CXRotarySlider* knob = nullptr;
  // Has to match the way ListenToMessageFromController reads the same knob; a rate of 2.5 taken as
  // a position would lie outside 0 to 1.
  bool asTable = true;
  switch (inMessage) {
    case kEfxDelayCmd_SetDelayTime: knob = mDelay; break;
    case kEfxChorusCmd_SetLFORate: knob = mRate; break;
    case kEfxChorusCmd_SetLFODepth: knob = mDepth, asTable = false; break;
    case kEfxDelayCmd_SetBalance: knob = mBalance, asTable = false; break;
    // Leaves before the null test, so that messages without a parameter still reach the base.
    default: return CXDelayFamilyPaneGUI::ListenFromManager(inMessage, inParam);
  }
  if (inParam == nullptr) return 0;
  // The sender stores a 32-bit float, so it is read as one and only then widened; reading a double
  // here would run past it.
  const double value = *static_cast<const float*>(inParam);
  asTable ? ShowTable(knob, value) : ShowNorm(knob, value);
  return 0;
}

// --- the stereoizer ---

CXEfxStereoizerGUI::CXEfxStereoizerGUI(HIViewRef inView) : CXDelayFamilyPaneGUI(inView) {}

CXEfxStereoizerGUI::~CXEfxStereoizerGUI() = default;

CFStringRef CXEfxStereoizerGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxStereoizerGUI");
  return sID;
}

OSStatus CXEfxStereoizerGUI::RegisterClass() { return RegisterViewClass<CXEfxStereoizerGUI>(GetClassID()); }

CEfxStereoizer* CXEfxStereoizerGUI::GetStereoizer() const { return dynamic_cast<CEfxStereoizer*>(GetAudioEffect()); }

SInt32 CXEfxStereoizerGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxStereoizerGUI::FinishCreate failed", [&]() -> SInt32 {
    MakeFrame(inRoot, 2);
    mDelay = MakeKnob(kCXEfxChorusDelayKnob, kCXSliderDisplayFloat, kCXEfxChorusDelayField);
    MakeBypass();
    return 0;
  });
}

SInt16 CXEfxStereoizerGUI::SetManagerSelf() {
  // As in the chorus, letting go is settled before a missing effect counts as an error.
  if (LetGo()) return 0;
  CEfxStereoizer* effect = GetStereoizer();
  if (effect == nullptr) return SInt16(err_NilPointer);
  // The helper gives this knob the chorus's range too, 0 to CXEfxChorusGUI::kMaxDelay.
  return Attach(*effect, "CXEfxStereoizerGUI::SetManagerSelf failed", [&] { ShowDelayKnob(mDelay, *effect); });
}

SInt16 CXEfxStereoizerGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (SendBypass(inMessage)) return 0;
  // The delay knob is the one control handled here besides the bypass; other IDs go on to the
  // base.
  if (inMessage != kCXEfxChorusDelayKnob) return CXDelayFamilyPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  if (GetStereoizer() != nullptr && ioParam != nullptr) {
    float delay = TableValueOf(ioParam);
    SendToEffect(kEfxDelayCmd_SetDelayTime, &delay);
  }
  return 0;
}

SInt16 CXEfxStereoizerGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage != kEfxDelayCmd_SetDelayTime) return CXDelayFamilyPaneGUI::ListenFromManager(inMessage, inParam);
  // The delay comes back in milliseconds, the unit in which it was sent, so it is shown as a table
  // value.
  if (inParam != nullptr) ShowTable(mDelay, *static_cast<const float*>(inParam));
  return 0;
}
