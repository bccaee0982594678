/*
 * Connects one audio generator with the controls of its strip. Notifications enter through
 * ListenFromManager, which passes them to the Do... methods, and these update whichever controls
 * are present. Gains are linear in the generator and decibels on the sliders, so they are
 * converted on the way. The two static functions at the end hold the arithmetic and the key rule
 * for moving the left and right sliders together.
 */
#include "GUI/Toolkit/Meters/CAudioGeneratorGUI.h"

#include <cmath>

#include "AudioEngine/CAudioGenerator.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Meters/CXMainThread.h"
#include "GUI/Toolkit/Meters/CXVMeter.h"
#include "GUI/Toolkit/Meters/CXVMeterPeak.h"
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"
#include "GUI/Toolkit/Views/CXControl.h"
#include "Toolbox/Events.h"

UInt8 gLinkLRSlidersCntrlsFlag = 1;

namespace {

// The first float of a gain notification: a SetGainMsg of a command, or a plain float after a project load.
float GainOf(const void* inParam) { return *static_cast<const float*>(inParam); }

float GainIndB(float inGain) { return CNumericalUtilities::AmpTodB(inGain); }

}  // namespace

CAudioGeneratorGUI::CAudioGeneratorGUI() = default;

CAudioGeneratorGUI::~CAudioGeneratorGUI() = default;

// Cast afresh on each call, so a change of manager needs no update here. Callers need only the
// null test.
CAudioGenerator* CAudioGeneratorGUI::GetAudioGenerator() const { return dynamic_cast<CAudioGenerator*>(mManager); }

void CAudioGeneratorGUI::SetVMeterGUIs(CXVMeter* inLeft, CXVMeter* inRight) {
  mLeftVMeter = inLeft;
  mRightVMeter = inRight;
}

void CAudioGeneratorGUI::SetVMeterPeakGUIs(CXVMeterPeak* inLeft, CXVMeterPeak* inRight) {
  mLeftVMeterPeak = inLeft;
  mRightVMeterPeak = inRight;
}

void CAudioGeneratorGUI::SetVMeterPeakValueGUIs(CXVMeterPeakValue* inLeft, CXVMeterPeakValue* inRight) {
  mLeftVMeterPeakValue = inLeft;
  mRightVMeterPeakValue = inRight;
}

void CAudioGeneratorGUI::SetGainSliderGUIs(CXMessageSlider* inLeft, CXMessageSlider* inRight) {
  mLeftGainSlider = inLeft;
  mRightGainSlider = inRight;
  if (mLeftGainSlider != nullptr) {
    // The slider messages have the same codes as the generator's commands, so a listener can
    // switch on them and pass them on without translation.
    mLeftGainSlider->SetValueMessage(kAudioGenCmd_SetLeftGain);
    mLeftGainSlider->SetStartDragValueMessage(kAudioGenCmd_StartMoveLeftGain);
    mLeftGainSlider->SetEndDragValueMessage(kAudioGenCmd_EndMoveLeftGain);
  }
  if (mRightGainSlider != nullptr) {
    mRightGainSlider->SetValueMessage(kAudioGenCmd_SetRightGain);
    mRightGainSlider->SetStartDragValueMessage(kAudioGenCmd_StartMoveRightGain);
    mRightGainSlider->SetEndDragValueMessage(kAudioGenCmd_EndMoveRightGain);
  }
  // New sliders show the current gains at once instead of waiting for the next notification. With
  // no generator bound this does nothing, and the gains must be shown again after binding.
  ShowChannelGains();
}

void CAudioGeneratorGUI::SetOnOffBtnGUI(CXControl* inButton) {
  mOnOffButton = inButton;
  if (mOnOffButton != nullptr) mOnOffButton->SetValueMessage(kAudioGenCmd_TurnOn);
}

void CAudioGeneratorGUI::SetVMeterGUIsTable(const double* inTable, UInt32 inCount) {
  // Only meters already attached receive the table, so SetVMeterGUIs has to be called first.
  for (CXVMeter* meter : {mLeftVMeter, mRightVMeter}) {
    if (meter != nullptr) meter->SetTable(inTable, inCount);
  }
}

Boolean CAudioGeneratorGUI::IsTurnedON() { return mOnOffButton != nullptr && mOnOffButton->GetValue() > 0; }

SInt16 CAudioGeneratorGUI::DoSetVMeterValue(const VMeterMsg* inLevels) {
  CX_ASSERT_MAIN_THREAD();
  if (inLevels == nullptr) return 0;
  if (mLeftVMeter != nullptr) mLeftVMeter->SetVMeterValue(inLevels->leftLevel, inLevels->leftReset);
  if (mRightVMeter != nullptr) mRightVMeter->SetVMeterValue(inLevels->rightLevel, inLevels->rightReset);
  // A clip light latches: later records without a clip leave it lit until DoTurnOFFVMeterPeak.
  if (mLeftVMeterPeak != nullptr && inLevels->leftClipRun >= 1) mLeftVMeterPeak->SetVMeterPeakOnOff(1);
  if (mRightVMeterPeak != nullptr && inLevels->rightClipRun >= 1) mRightVMeterPeak->SetVMeterPeakOnOff(1);
  return 0;
}

SInt16 CAudioGeneratorGUI::DoTurnOFFVMeterPeak() {
  CX_ASSERT_MAIN_THREAD();
  for (CXVMeter* meter : {mLeftVMeter, mRightVMeter}) {
    if (meter != nullptr) meter->TurnOFFVMeterPeak();
  }
  for (CXVMeterPeak* light : {mLeftVMeterPeak, mRightVMeterPeak}) {
    if (light != nullptr) light->SetVMeterPeakOnOff(0);
  }
  return 0;
}

SInt16 CAudioGeneratorGUI::DoSetGainSliderNormValue(float inNormValue, UInt16 inChannel) {
  if (inChannel > 2) return 0;
  // Each test excludes the opposite channel, which lets code 2 through both: 0 moves the left
  // slider, 1 the right, 2 both. Without the guard above, a code of 3 would move both as well.
  if (inChannel != 1 && mLeftGainSlider != nullptr) mLeftGainSlider->SetSliderNormValue(inNormValue, nullptr);
  if (inChannel != 0 && mRightGainSlider != nullptr) mRightGainSlider->SetSliderNormValue(inNormValue, nullptr);
  return 0;
}

SInt16 CAudioGeneratorGUI::DoSetGainSliderdBValue(float indBValue, UInt16 inChannel) {
  if (inChannel > 2) return 0;
  if (inChannel != 1 && mLeftGainSlider != nullptr) mLeftGainSlider->SetSliderTableValue(indBValue, nullptr);
  if (inChannel != 0 && mRightGainSlider != nullptr) mRightGainSlider->SetSliderTableValue(indBValue, nullptr);
  return 0;
}

SInt16 CAudioGeneratorGUI::DoTurnOn(UInt8 inOn) {
  if (mOnOffButton == nullptr) return 0;
  // The button is only catching up with the generator. If it broadcast the change, its value
  // message would go out as a new turn-on command. Broadcasting resumes only if it was on before,
  // so a caller that had stopped it finds it still stopped.
  const Boolean wasBroadcasting = mOnOffButton->StopBroadcasting();
  mOnOffButton->SetValue(inOn, 0);
  if (wasBroadcasting) mOnOffButton->StartBroadcasting();
  return 0;
}

void CAudioGeneratorGUI::ShowChannelGains() {
  CAudioGenerator* generator = GetAudioGenerator();
  if (generator == nullptr) return;
  float left = 0.0f;
  float right = 0.0f;
  generator->GetChannelGain(&left, &right);
  if (mLeftGainSlider != nullptr) DoSetGainSliderdBValue(GainIndB(left), 0);
  if (mRightGainSlider != nullptr) DoSetGainSliderdBValue(GainIndB(right), 1);
}

SInt16 CAudioGeneratorGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  CX_ASSERT_MAIN_THREAD();
  switch (inMessage) {
    case kAudioGenMsg_VMeter:
      if (inParam != nullptr) {
        const VMeterMsg levels = *static_cast<const VMeterMsg*>(inParam);
        DoSetVMeterValue(&levels);
      }
      break;
    // The set-gain commands also arrive here as notifications, and this is where a slider takes
    // the gain the generator reports.
    case kAudioGenCmd_SetLeftGain:
      if (mLeftGainSlider != nullptr && inParam != nullptr) DoSetGainSliderdBValue(GainIndB(GainOf(inParam)), 0);
      break;
    case kAudioGenCmd_SetRightGain:
      if (mRightGainSlider != nullptr && inParam != nullptr) DoSetGainSliderdBValue(GainIndB(GainOf(inParam)), 1);
      break;
    case kAudioGenCmd_TurnOn:
      if (inParam != nullptr) DoTurnOn(*static_cast<const UInt8*>(inParam));
      break;
    // These messages may change both gains at once, so the parameter is ignored and the values are
    // read back from the generator.
    case kAudioGenMsg_UndoRestored:
    case kAudioGenMsg_ProjectDataRead:
    case kAudioGenCmd_ResetToDefaults:
      ShowChannelGains();
      break;
    case kAudioGenCmd_TurnOffVMeterPeaks:
      DoTurnOFFVMeterPeak();
      break;
    default:
      break;
  }
  return 0;
}

double CAudioGeneratorGUI::GetSlaveSliderValue(double inNew, double inOld, double inOther) {
  double result = 0.0;
  // Keeps the ratio between the sliders: a move from 0.5 to 0.25 takes the other from 0.8 to 0.4.
  // A move from 0.5 to 1.0 gives 1.6, which is held at 1.0. Another slider at 0 stays there.
  if (inOld != 0.0) {
    result = ((inNew - inOld) / inOld + 1.0) * inOther;
  } else if (inOther == 0.0) {
    result = inNew;
  } else {
    // There is no ratio from 0, so the other slider is scaled up by the new position: a move from
    // 0 to 0.5 takes 0.4 to 0.6.
    result = (inNew + 1.0) * inOther;
  }
  // Not-a-number is tested explicitly because its comparisons are false and it would slip past
  // both limits.
  if (std::isnan(result) || result < 0.0) return 0.0;
  return result > 1.0 ? 1.0 : result;
}

Boolean CAudioGeneratorGUI::MustSetAlsoOtherChannelGain() {
  const bool linked = gLinkLRSlidersCntrlsFlag != 0;
  const bool shift = (GetCurrentEventKeyModifiers() & kAudioGenGUIShiftKey) != 0;
  // Shift inverts the link setting: linked sliders move singly while it is held, unlinked ones
  // together. Both sides are reduced to bool first, since a flag of 1 and a mask of 0x0200 would
  // never compare equal.
  return linked != shift;
}
