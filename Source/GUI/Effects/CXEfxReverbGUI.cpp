/*
 * Links four knobs to the four parameters of a reverb effect, in both directions. Pre-delay and
 * balance travel as table values, the numbers the knob displays, while decay and damping travel as
 * the knob's normalised position. That split appears in SetManagerSelf and in both listeners and
 * has to agree in all three, or a knob would jump when its own command comes back. The knob base
 * supplies the frame, which is shown on attaching and let go with the effect.
 */
#include "GUI/Effects/CXEfxReverbGUI.h"

#include "ClassLib/LException.h"
#include "Effects/DSP/CEfxReverb.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"

namespace {

constexpr SInt32 kLastPanel = 2002;
constexpr UInt32 kDecimals = 2;

}  // namespace

CXEfxReverbGUI::CXEfxReverbGUI(HIViewRef inView) : CXKnobPaneGUI(inView) {}

CXEfxReverbGUI::~CXEfxReverbGUI() = default;

CFStringRef CXEfxReverbGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxReverbGUI");
  return sID;
}

OSStatus CXEfxReverbGUI::RegisterClass() { return RegisterViewClass<CXEfxReverbGUI>(GetClassID()); }

// Null without an effect or for an effect of another class.
CEfxReverb* CXEfxReverbGUI::GetReverb() const { return dynamic_cast<CEfxReverb*>(GetAudioEffect()); }

SInt32 CXEfxReverbGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxReverbGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXKnobPaneGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    HIViewRef pane = GetViewRef();
    MakeFrame(kLastPanel);
    mPreDelay = CXMakePaneKnob(pane, kCXEfxReverbPreDelayKnob, kCXSliderDisplayInteger, kCXEfxReverbPreDelayField, this);
    // A provisional top; the attached effect's own maximum replaces it in SetManagerSelf.
    if (mPreDelay != nullptr) mPreDelay->SetTableMaxValue(CEfxReverb::kMaxPreDelayMSec);
    mDecay = CXMakePaneKnob(pane, kCXEfxReverbDecayKnob, kCXSliderDisplayFloat, kCXEfxReverbDecayField, this);
    mDamping = CXMakePaneKnob(pane, kCXEfxReverbDampingKnob, kCXSliderDisplayFloat, kCXEfxReverbDampingField, this);
    mBalance = CXMakePaneKnob(pane, kCXEfxReverbBalanceKnob, kCXSliderDisplayFloat, kCXEfxReverbBalanceField, this);
    // The pre-delay knob is left out because it displays whole numbers.
    for (CXRotarySlider* knob : {mDecay, mDamping, mBalance})
      if (knob != nullptr) ThrowIfOSStatus_(knob->SetNumOfDecDigit(kDecimals));
    return 0;
  });
}

SInt16 CXEfxReverbGUI::SetManagerSelf() {
  if (GetManager() == nullptr) {  // let go of its effect
    LetGoOfFrame();
    return 0;
  }
  CEfxReverb* effect = GetReverb();
  // Returns before reception is stopped, so this path has nothing to restore.
  if (effect == nullptr) return SInt16(err_NilPointer);
  StopReceiving();
  // The loading runs inside CXReportFailures so that a failure becomes a result code and
  // StartReceiving below is still reached.
  const SInt32 result = CXReportFailures("CXEfxReverbGUI::SetManagerSelf failed", [&]() -> SInt32 {
    if (mPreDelay != nullptr) {
      // The range is set before the value, which is then placed on the effect's own scale.
      mPreDelay->SetTableMaxValue(double(effect->GetMaxPreDelayTime()));
      CXShowTableValue(mPreDelay, effect->GetParameterValue(0));
    }
    // Parameters 0 to 3 are pre-delay, decay, damping and balance; the numbers must match the
    // effect's order.
    CXShowNormValue(mDecay, effect->GetParameterValue(1));
    CXShowNormValue(mDamping, effect->GetParameterValue(2));
    CXShowTableValue(mBalance, effect->GetParameterValue(3));
    ShowFrame(*effect);
    return 0;
  });
  StartReceiving();
  return SInt16(result);
}

SInt16 CXEfxReverbGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  SInt32 command = 0;
  bool byPosition = false;
  // The switch only picks the command and the kind of value. The null tests come after it, so
  // messages for the base pass through untested.
  switch (inMessage) {
    case kCXEfxReverbPreDelayKnob: command = kEfxReverbCmd_SetPreDelay; break;
    case kCXEfxReverbDecayKnob: command = kEfxReverbCmd_SetDecay; byPosition = true; break;
    case kCXEfxReverbDampingKnob: command = kEfxReverbCmd_SetHFDump; byPosition = true; break;
    case kCXEfxReverbBalanceKnob: command = kEfxReverbCmd_SetBalance; break;
    default:
      return CXKnobPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  }
  if (GetReverb() == nullptr || ioParam == nullptr) return 0;
  const auto* moved = static_cast<const SliderValueMsg*>(ioParam);
  // Narrowed to float because ListenFromManager reads these commands' parameter as a float;
  // passing the slider's double would be misread. A pre-delay knob showing 40 sends 40, a decay
  // knob at half its travel sends 0.5.
  float value = float(byPosition ? moved->mNormValue : moved->mTableValue);
  SendToEffect(command, &value);
  return 0;
}

SInt16 CXEfxReverbGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  CXRotarySlider* knob = nullptr;
  bool byPosition = false;
  // The mirror of the switch above: a knob added there needs its command here with the same
  // byPosition choice.
  switch (inMessage) {
    case kEfxReverbCmd_SetPreDelay: knob = mPreDelay; break;
    case kEfxReverbCmd_SetDecay: knob = mDecay; byPosition = true; break;
    case kEfxReverbCmd_SetHFDump: knob = mDamping; byPosition = true; break;
    case kEfxReverbCmd_SetBalance: knob = mBalance; break;
    default:
      return CXKnobPaneGUI::ListenFromManager(inMessage, inParam);
  }
  if (inParam == nullptr || GetReverb() == nullptr) return 0;
  const float value = *static_cast<const float*>(inParam);
  if (byPosition) {
    CXShowNormValue(knob, value);
  } else {
    CXShowTableValue(knob, value);
  }
  return 0;
}
