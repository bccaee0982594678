/*
 * Runs a pane of identical delay taps plus one balance knob for a CEfxMultiTapDelayWFbk effect.
 * Control IDs are laid out in equal steps per tap: FinishCreate builds them by that rule and
 * ListenToMessageFromController takes them apart again to find the tap and the kind of control.
 * Values go out as a TapValueMsg and come back in the same form to ListenFromManager. Both
 * directions must agree on whether a value is a slider position or a table value.
 */
#include "GUI/Effects/CXEfxMultiTapDelayWFbkGUI.h"

#include "ClassLib/LException.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"

namespace {

using TapValueMsg = CEfxMultiTapDelayWFbk::TapValueMsg;

// The parameters of tap 0's values (tap k's: k above) and the balance.
enum : SInt32 {
  // Tap k's parameter is the number here plus k, so tap 2's delay is 14 + 2 = 16. The tap blocks
  // start four apart, so an index of 4 would run into the next block: 14 + 4 is the position of
  // tap 0.
  kBalanceParameter = 1,
  kFeedbackParameter = 6,
  kCutOffParameter = 10,
  kDelayParameter = 14,
  kPositionParameter = 18,
  kLevelParameter = 22,
};

constexpr SInt32 kAssertion = 'asrt';

}  // namespace

CXEfxMultiTapDelayWFbkGUI::CXEfxMultiTapDelayWFbkGUI(HIViewRef inView) : CXDelayFamilyPaneGUI(inView) {}

CXEfxMultiTapDelayWFbkGUI::~CXEfxMultiTapDelayWFbkGUI() = default;

CFStringRef CXEfxMultiTapDelayWFbkGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxMultiTapDelayWFbkGUI");
  return sID;
}

OSStatus CXEfxMultiTapDelayWFbkGUI::RegisterClass() {
  return RegisterViewClass<CXEfxMultiTapDelayWFbkGUI>(GetClassID());
}

CEfxMultiTapDelayWFbk* CXEfxMultiTapDelayWFbkGUI::GetMultiTap() const {
  return dynamic_cast<CEfxMultiTapDelayWFbk*>(GetAudioEffect());
}

SInt32 CXEfxMultiTapDelayWFbkGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxMultiTapDelayWFbkGUI::FinishCreate failed", [&]() -> SInt32 {
    MakeFrame(inRoot, 5);
    for (UInt32 k = 0; k < kTaps; ++k) {
      // b is the first ID of the tap's group. Each knob or fader has its number field at the next
      // ID, while the tempo field stands alone.
      const SInt32 b = kCXEfxMultiTapFirstTap + kCXEfxMultiTapTapStep * SInt32(k);
      Tap& tap = mTaps[k];
      tap.level = MakeKnob(b + kCXEfxMultiTapLevel, kCXSliderDisplayFloat, b + kCXEfxMultiTapLevel + 1);
      tap.delay = MakeFader(b + kCXEfxMultiTapFader, kCXSliderDisplayFloat, b + kCXEfxMultiTapFader + 1);
      tap.position = MakeKnob(b + kCXEfxMultiTapPosition, kCXSliderDisplayInteger, b + kCXEfxMultiTapPosition + 1);
      tap.feedback = MakeKnob(b + kCXEfxMultiTapFeedback, kCXSliderDisplayFloat, b + kCXEfxMultiTapFeedback + 1);
      tap.cutOff = MakeKnob(b + kCXEfxMultiTapCutOff, kCXSliderDisplayInteger, b + kCXEfxMultiTapCutOff + 1);
      tap.tempo = MakeTempoField(b + kCXEfxMultiTapTempo);
    }
    mBalance = MakeKnob(kCXEfxMultiTapBalanceKnob, kCXSliderDisplayFloat, kCXEfxMultiTapBalanceKnob + 1);
    MakeBypass();
    return 0;
  });
}

SInt16 CXEfxMultiTapDelayWFbkGUI::SetManagerSelf() {
  // Letting go of the effect is a normal end and returns 0; only a manager of another kind reaches
  // the nil pointer error below.
  if (LetGo()) return 0;
  CEfxMultiTapDelayWFbk* effect = GetMultiTap();
  if (effect == nullptr) return SInt16(err_NilPointer);
  return Attach(*effect, "CXEfxMultiTapDelayWFbkGUI::SetManagerSelf failed", [&] {
    const double maxDelay = effect->GetMaxDelayMSecTime();
    // The delay controls are ranged by this maximum, so zero, a negative or a not-a-number value
    // stops the set-up before a tap is touched.
    if (!(maxDelay > 0.0)) Throw_(kAssertion);
    for (UInt32 k = 0; k < kTaps; ++k) {
      const Tap& tap = mTaps[k];
      const SInt32 index = SInt32(k);
      SetUpDelay(tap.delay, tap.tempo, maxDelay, effect->GetParameterValue(kDelayParameter + index));
      UseTwoDecimals(tap.feedback);
      ShowNorm(tap.feedback, effect->GetParameterValue(kFeedbackParameter + index));
      UseCutOffTable(tap.cutOff);
      ShowTable(tap.cutOff, effect->GetParameterValue(kCutOffParameter + index));
      ShowNorm(tap.level, effect->GetParameterValue(kLevelParameter + index));
      // The knob is used directly here, and it may be null when the pane has no such control. Its
      // range is set before its value is shown.
      if (tap.position != nullptr) {
        tap.position->SetTableMinValue(-kPositionRange);
        tap.position->SetTableMaxValue(kPositionRange);
      }
      ShowNorm(tap.position, effect->GetParameterValue(kPositionParameter + index));
    }
    UseTwoDecimals(mBalance);
    ShowNorm(mBalance, effect->GetParameterValue(kBalanceParameter));
  });
}

SInt16 CXEfxMultiTapDelayWFbkGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (SendBypass(inMessage)) return 0;
  if (inMessage == kCXEfxMultiTapBalanceKnob) {
    if (GetMultiTap() != nullptr && ioParam != nullptr) {
      float balance = NormValueOf(ioParam);
      SendToEffect(kEfxDelayCmd_SetBalance, &balance);
    }
    return 0;
  }
  const SInt32 fromFirst = inMessage - kCXEfxMultiTapFirstTap;
  // Negative differences must be caught before the division, which rounds toward zero: an ID one
  // below the first tap would otherwise count as tap 0.
  if (fromFirst < 0 || fromFirst >= SInt32(kTaps) * kCXEfxMultiTapTapStep)
    return CXDelayFamilyPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  // Undoes the sum made in FinishCreate. An ID of first + 2 x step + kCXEfxMultiTapLevel gives tap
  // 2 here and the level offset as the remainder, which holds only while the offsets stay below
  // the step.
  const UInt32 tap = UInt32(fromFirst / kCXEfxMultiTapTapStep);
  SInt32 command = 0;
  switch (fromFirst % kCXEfxMultiTapTapStep) {
    case kCXEfxMultiTapFader:
    case kCXEfxMultiTapTempo: command = kEfxMultiTapCmd_SetTapDelayTime; break;
    case kCXEfxMultiTapFeedback: command = kEfxMultiTapCmd_SetTapFeedbackDepth; break;
    case kCXEfxMultiTapCutOff: command = kEfxMultiTapCmd_SetTapFeedbackCutoff; break;
    case kCXEfxMultiTapLevel: command = kEfxMultiTapCmd_SetTapLevel; break;
    case kCXEfxMultiTapPosition: command = kEfxMultiTapCmd_SetTapPanpot; break;
    // An offset without a command goes to the base class, whether or not an effect is attached.
    default: return CXDelayFamilyPaneGUI::ListenToMessageFromController(inMessage, ioParam);
  }
  if (GetMultiTap() == nullptr || ioParam == nullptr) return 0;
  TapValueMsg message{0.0f, tap};
  switch (fromFirst % kCXEfxMultiTapTapStep) {
    case kCXEfxMultiTapTempo:
      // The tempo field shares the fader's command, so its tempo is converted to a delay first. A
      // result of 0 or less is dropped and nothing is sent.
      message.value = float(DelayOfTempo(TempoOf(ioParam)));
      if (message.value <= 0.0f) return 0;
      break;
    case kCXEfxMultiTapFader:
    // Delay and cut-off travel as table values, the rest as positions. ListenFromManager shows the
    // cut-off with ShowTable and the level, feedback and position with ShowNorm to match.
    case kCXEfxMultiTapCutOff: message.value = TableValueOf(ioParam); break;
    default: message.value = NormValueOf(ioParam); break;
  }
  SendToEffect(command, &message);
  return 0;
}

SInt16 CXEfxMultiTapDelayWFbkGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // Balance comes as a bare float and the tap commands as a TapValueMsg, so the command must be
  // known before inParam is cast.
  if (inMessage == kEfxDelayCmd_SetBalance) {
    if (inParam != nullptr) ShowNorm(mBalance, *static_cast<const float*>(inParam));
    return 0;
  }
  // Relies on the tap commands being numbered in one run from delay time to panpot. A new command
  // inside that run would need its own case, as the default below shows its value on the position
  // knob.
  if (inMessage < kEfxMultiTapCmd_SetTapDelayTime || inMessage > kEfxMultiTapCmd_SetTapPanpot)
    return CXDelayFamilyPaneGUI::ListenFromManager(inMessage, inParam);
  if (inParam == nullptr) return 0;
  const TapValueMsg& message = *static_cast<const TapValueMsg*>(inParam);
  // The tap number comes from the message, so it is checked before it indexes mTaps.
  if (message.tap >= kTaps) return 0;
  const Tap& tap = mTaps[message.tap];
  switch (inMessage) {
    case kEfxMultiTapCmd_SetTapDelayTime: ShowDelay(tap.delay, tap.tempo, message.value); break;
    case kEfxMultiTapCmd_SetTapFeedbackDepth: ShowNorm(tap.feedback, message.value); break;
    case kEfxMultiTapCmd_SetTapFeedbackCutoff: ShowTable(tap.cutOff, message.value); break;
    case kEfxMultiTapCmd_SetTapLevel: ShowNorm(tap.level, message.value); break;
    default: ShowNorm(tap.position, message.value); break;
  }
  return 0;
}
