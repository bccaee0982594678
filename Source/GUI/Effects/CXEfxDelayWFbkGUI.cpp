/*
 * Drives the panes of a single feedback delay and of a dual delay with separate left and right
 * lines. Each delay time has two controls, a knob in milliseconds and a tempo field; both send the
 * same delay command, and its echo updates both. The dual pane folds the right line's IDs and
 * commands onto the left's, so one set of cases serves both lines. Its link is state of the pane
 * alone: while it is on, a change to one line is sent as a second command for the other.
 */
#include "GUI/Effects/CXEfxDelayWFbkGUI.h"

#include "ClassLib/LException.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"

namespace {

// The parameters the controls show: the feedback delay's, then each line's of the dual delay.
enum : SInt32 { kDelayParameter = 0, kBalanceParameter = 1, kFeedbackParameter = 4, kCutOffParameter = 5 };
// The effect's parameter numbers for one line of the dual delay. The delay comes last here, unlike
// in the controls' order.
struct LineParameters {
  SInt32 feedback, cutOff, delay;
};
// Indexed by kLeft and kRight, so the entries must stay in that order: the right line's cut-off is
// parameter 10 and its delay 11.
constexpr LineParameters kLineParameters[2] = {{6, 7, 8}, {9, 10, 11}};

}  // namespace

// --- the feedback delay ---

CXEfxDelayWFbkGUI::CXEfxDelayWFbkGUI(HIViewRef inView) : CXDelayFamilyPaneGUI(inView) {}

CXEfxDelayWFbkGUI::~CXEfxDelayWFbkGUI() = default;

CFStringRef CXEfxDelayWFbkGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxDelayWFbkGUI");
  return sID;
}

OSStatus CXEfxDelayWFbkGUI::RegisterClass() { return RegisterViewClass<CXEfxDelayWFbkGUI>(GetClassID()); }

CEfxDelayWFbk* CXEfxDelayWFbkGUI::GetDelayEffect() const {
  // The multi-tap delay is a feedback delay without the lines these commands set.
  if (dynamic_cast<CEfxMultiTapDelayWFbk*>(GetAudioEffect()) != nullptr) return nullptr;
  // A multi-tap delay would pass this cast too, which is why it is turned away first.
  return dynamic_cast<CEfxDelayWFbk*>(GetAudioEffect());
}

SInt32 CXEfxDelayWFbkGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxDelayWFbkGUI::FinishCreate failed", [&]() -> SInt32 {
    MakeFrame(inRoot, 2);
    // A knob's number field has the ID after the knob's, 4001 for 4000; the tempo field has an ID
    // of its own, 4004.
    mDelay = MakeKnob(kCXEfxDelayKnob, kCXSliderDisplayInteger, kCXEfxDelayKnob + 1);
    mCutOff = MakeKnob(kCXEfxDelayCutOffKnob, kCXSliderDisplayInteger, kCXEfxDelayCutOffKnob + 1);
    mFeedback = MakeKnob(kCXEfxDelayFeedbackKnob, kCXSliderDisplayFloat, kCXEfxDelayFeedbackKnob + 1);
    mBalance = MakeKnob(kCXEfxDelayBalanceKnob, kCXSliderDisplayFloat, kCXEfxDelayBalanceKnob + 1);
    mTempo = MakeTempoField(kCXEfxDelayTempoField);
    MakeBypass();
    return 0;
  });
}

SInt16 CXEfxDelayWFbkGUI::SetManagerSelf() {
  if (LetGo()) return 0;
  CEfxDelayWFbk* effect = GetDelayEffect();
  if (effect == nullptr) return SInt16(err_NilPointer);
  return Attach(*effect, "CXEfxDelayWFbkGUI::SetManagerSelf failed", [&] {
    // Knob and tempo field are set up together from the effect's maximum delay; an effect that has
    // none makes the attach fail.
    SetUpDelay(mDelay, mTempo, effect->GetMaxDelayMSecTime(), effect->GetParameterValue(kDelayParameter));
    UseTwoDecimals(mFeedback);
    ShowNorm(mFeedback, effect->GetParameterValue(kFeedbackParameter));
    // The table goes in before the value, since it decides where a frequency lies on the knob.
    UseCutOffTable(mCutOff);
    ShowTable(mCutOff, effect->GetParameterValue(kCutOffParameter));
    UseTwoDecimals(mBalance);
    ShowNorm(mBalance, effect->GetParameterValue(kBalanceParameter));
  });
}

SInt16 CXEfxDelayWFbkGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (SendBypass(inMessage)) return 0;
  SInt32 command = 0;
  float value = 0.0f;
  switch (inMessage) {
    case kCXEfxDelayKnob: command = kEfxDelayCmd_SetDelayTime; break;
    case kCXEfxDelayTempoField: command = kEfxDelayCmd_SetDelayTime; break;
    case kCXEfxDelayFeedbackKnob: command = kEfxDelayWFbkCmd_SetFeedbackDepth; break;
    case kCXEfxDelayCutOffKnob: command = kEfxDelayWFbkCmd_SetFeedbackCutoff; break;
    case kCXEfxDelayBalanceKnob: command = kEfxDelayCmd_SetBalance; break;
    default: return CXDelayFamilyPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  }
  // Placed after the switch, so that IDs this pane does not know reach the base even without an
  // effect.
  if (GetDelayEffect() == nullptr || ioParam == nullptr) return 0;
  if (inMessage == kCXEfxDelayTempoField) {
    // The command takes milliseconds, so a tempo of 120 is sent as 60000 / 120 = 500.
    value = float(DelayOfTempo(TempoOf(ioParam)));
    // A tempo of 0 has no delay to match, so the effect keeps the one it has.
    if (value <= 0.0f) return 0;
  } else if (inMessage == kCXEfxDelayKnob || inMessage == kCXEfxDelayCutOffKnob) {
    value = TableValueOf(ioParam);
  } else {
    value = NormValueOf(ioParam);
  }
  SendToEffect(command, &value);
  return 0;
}

SInt16 CXEfxDelayWFbkGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kEfxDelayCmd_SetDelayTime:
    case kEfxDelayWFbkCmd_SetFeedbackDepth:
    case kEfxDelayWFbkCmd_SetFeedbackCutoff:
    case kEfxDelayCmd_SetBalance: break;
    default: return CXDelayFamilyPaneGUI::ListenFromManager(inMessage, inParam);
  }
  // The switch above has already passed foreign messages on, so just this pane's four commands are
  // dropped for want of a value.
  if (inParam == nullptr) return 0;
  const double value = *static_cast<const float*>(inParam);
  switch (inMessage) {
    // Moves both controls: 500 ms puts the knob at 500 and the field at 120, whichever of them the
    // user changed.
    case kEfxDelayCmd_SetDelayTime: ShowDelay(mDelay, mTempo, value); break;
    case kEfxDelayWFbkCmd_SetFeedbackDepth: ShowNorm(mFeedback, value); break;
    case kEfxDelayWFbkCmd_SetFeedbackCutoff: ShowTable(mCutOff, value); break;
    // Can only be the balance, as the first switch lets no other command through.
    default: ShowNorm(mBalance, value); break;
  }
  return 0;
}

// --- the dual delay ---

CXEfxDualDelayWFbkGUI::CXEfxDualDelayWFbkGUI(HIViewRef inView) : CXDelayFamilyPaneGUI(inView) {}

CXEfxDualDelayWFbkGUI::~CXEfxDualDelayWFbkGUI() = default;

CFStringRef CXEfxDualDelayWFbkGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxDualDelayWFbkGUI");
  return sID;
}

OSStatus CXEfxDualDelayWFbkGUI::RegisterClass() { return RegisterViewClass<CXEfxDualDelayWFbkGUI>(GetClassID()); }

CEfxDualDelayWFbk* CXEfxDualDelayWFbkGUI::GetDualEffect() const {
  return dynamic_cast<CEfxDualDelayWFbk*>(GetAudioEffect());
}

SInt32 CXEfxDualDelayWFbkGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxDualDelayWFbkGUI::FinishCreate failed", [&]() -> SInt32 {
    MakeFrame(inRoot, 2);
    for (UInt32 k : {kLeft, kRight}) {
      // The right line's controls lie 10000 above the left's: feedback knob 14010 with field
      // 14011, tempo field 14004.
      const SInt32 offset = k == kLeft ? 0 : kCXEfxDelayRightLine;
      Line& line = mLines[k];
      line.delay = MakeKnob(kCXEfxDelayKnob + offset, kCXSliderDisplayInteger, kCXEfxDelayKnob + offset + 1);
      line.cutOff = MakeKnob(kCXEfxDelayCutOffKnob + offset, kCXSliderDisplayInteger, kCXEfxDelayCutOffKnob + offset + 1);
      line.feedback =
          MakeKnob(kCXEfxDelayFeedbackKnob + offset, kCXSliderDisplayFloat, kCXEfxDelayFeedbackKnob + offset + 1);
      line.tempo = MakeTempoField(kCXEfxDelayTempoField + offset);
    }
    // One balance serves both lines, so it stands outside the loop and takes no offset.
    mBalance = MakeKnob(kCXEfxDelayBalanceKnob, kCXSliderDisplayFloat, kCXEfxDelayBalanceKnob + 1);
    MakeBypass();
    // The toggle starts from mLinked, which is 1 in a new pane, so the display and the state agree
    // from the beginning.
    mLinkToggle = MakeToggle(kCXEfxDelayLinkToggle, mLinked);
    return 0;
  });
}

SInt16 CXEfxDualDelayWFbkGUI::SetManagerSelf() {
  if (LetGo()) return 0;
  CEfxDualDelayWFbk* effect = GetDualEffect();
  if (effect == nullptr) return SInt16(err_NilPointer);
  // Nothing in here touches mLinked: the link stays as the user left it when another effect is
  // attached, and lines with different values are shown as they are.
  return Attach(*effect, "CXEfxDualDelayWFbkGUI::SetManagerSelf failed", [&] {
    for (UInt32 k : {kLeft, kRight}) {
      const Line& line = mLines[k];
      const LineParameters& parameters = kLineParameters[k];
      // Both lines take their range from the same maximum, while each shows its own delay.
      SetUpDelay(line.delay, line.tempo, effect->GetMaxDelayMSecTime(), effect->GetParameterValue(parameters.delay));
      UseCutOffTable(line.cutOff);
      ShowTable(line.cutOff, effect->GetParameterValue(parameters.cutOff));
      UseTwoDecimals(line.feedback);
      ShowNorm(line.feedback, effect->GetParameterValue(parameters.feedback));
    }
    UseTwoDecimals(mBalance);
    ShowNorm(mBalance, effect->GetParameterValue(kBalanceParameter));
  });
}

// Callers always name the left line's command, whichever line moved. For the right line's feedback
// the left command 150 becomes 150 + 3 = 153; when linked, 150 follows with the same value.
void CXEfxDualDelayWFbkGUI::SendLines(UInt32 inLine, SInt32 inLeftCommand, float inValue) {
  // The right line's commands follow the left's by three.
  constexpr SInt32 kToRight = kEfxDualDelayCmd_SetRightDelayTime - kEfxDualDelayCmd_SetLeftDelayTime;
  float value = inValue;
  SendToEffect(inLeftCommand + (inLine == kRight ? kToRight : 0), &value);
  if (!IsLinked()) return;
  // Set afresh because the first send was given the variable's address; the other line thus gets
  // the value asked for, whatever happened to the variable.
  value = inValue;
  SendToEffect(inLeftCommand + (inLine == kRight ? 0 : kToRight), &value);
}

SInt16 CXEfxDualDelayWFbkGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (SendBypass(inMessage)) return 0;
  if (inMessage == kCXEfxDelayLinkToggle) {
    // Only the pane's flag changes and no command is sent. Turning the link on does not level the
    // two lines; they meet at the next change of a control, and for that control alone.
    if (mLinkToggle != nullptr) mLinked = mLinkToggle->GetValue() > 0 ? 1 : 0;
    return 0;
  }
  // Handled before the line is worked out, because the balance belongs to neither line.
  if (inMessage == kCXEfxDelayBalanceKnob) {
    if (GetDualEffect() != nullptr && ioParam != nullptr) {
      float balance = NormValueOf(ioParam);
      SendToEffect(kEfxDelayCmd_SetBalance, &balance);
    }
    return 0;
  }
  // ID 14004 becomes the right line's control 4004. Other IDs from 10000 up are reduced as well,
  // but match no case: 14030 becomes 4030 and goes to the base, which is given the untouched
  // inMessage.
  const UInt32 line = inMessage >= kCXEfxDelayRightLine ? kRight : kLeft;
  const SInt32 control = inMessage - (line == kRight ? kCXEfxDelayRightLine : 0);
  switch (control) {
    case kCXEfxDelayKnob:
    case kCXEfxDelayTempoField:
    case kCXEfxDelayFeedbackKnob:
    case kCXEfxDelayCutOffKnob: break;
    default: return CXDelayFamilyPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  }
  if (GetDualEffect() == nullptr || ioParam == nullptr) return 0;
  switch (control) {
    case kCXEfxDelayKnob: SendLines(line, kEfxDualDelayCmd_SetLeftDelayTime, TableValueOf(ioParam)); break;
    case kCXEfxDelayTempoField:
      // As in the single delay, a tempo that yields no positive delay sends nothing, to either
      // line.
      if (const float delay = float(DelayOfTempo(TempoOf(ioParam))); delay > 0.0f)
        SendLines(line, kEfxDualDelayCmd_SetLeftDelayTime, delay);
      break;
    case kCXEfxDelayFeedbackKnob:
      SendLines(line, kEfxDualDelayCmd_SetLeftFeedbackDepth, NormValueOf(ioParam));
      break;
    // The cut-off is what remains after the filter above; it is sent in Hz, the feedback as a
    // position.
    default: SendLines(line, kEfxDualDelayCmd_SetLeftFeedbackCutoff, TableValueOf(ioParam)); break;
  }
  return 0;
}

SInt16 CXEfxDualDelayWFbkGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage == kEfxDelayCmd_SetBalance) {
    if (inParam != nullptr) ShowNorm(mBalance, *static_cast<const float*>(inParam));
    return 0;
  }
  // Relies on the six line commands being consecutive, 149 to 154, with the left line's three
  // first.
  if (inMessage < kEfxDualDelayCmd_SetLeftDelayTime || inMessage > kEfxDualDelayCmd_SetRightFeedbackCutoff)
    return CXDelayFamilyPaneGUI::ListenFromManager(inMessage, inParam);
  if (inParam == nullptr) return 0;
  const double value = *static_cast<const float*>(inParam);
  // Command 153 becomes 150 and, no longer equal to inMessage, selects the right line; 150 stays
  // 150 and selects the left. A linked change comes back as two commands, each moving its own
  // line.
  const SInt32 left = inMessage <= kEfxDualDelayCmd_SetLeftFeedbackCutoff ? inMessage : inMessage - 3;
  const Line& line = mLines[inMessage == left ? kLeft : kRight];
  switch (left) {
    case kEfxDualDelayCmd_SetLeftDelayTime: ShowDelay(line.delay, line.tempo, value); break;
    case kEfxDualDelayCmd_SetLeftFeedbackDepth: ShowNorm(line.feedback, value); break;
    default: ShowTable(line.cutOff, value); break;
  }
  return 0;
}
