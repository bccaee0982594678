/*
 * Builds a stereo gain strip from a window's views and turns fader moves into generator commands.
 * FinishCreate makes and connects the controls, and SetManagerSelf, which needs a bound generator,
 * binds the readouts and clip lights to it. A fader's message reaches MoveGain through
 * ListenToMessageFromController. The generator's notification then comes back through the base
 * class and positions the fader.
 */
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"

#include "AudioEngine/CAudioGenerator.h"
#include "ClassLib/LException.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Meters/CXMainThread.h"
#include "GUI/Toolkit/Meters/CXVMeter.h"
#include "GUI/Toolkit/Meters/CXVMeterPeak.h"
#include "GUI/Toolkit/Meters/CXVMeterPeakValue.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "Toolbox/Events.h"

namespace {

constexpr OSType kFaderSignature = 'PctS';
constexpr OSType kBarSignature = 'Vmtr';
constexpr OSType kReadoutSignature = 'VmpV';
constexpr OSType kLightSignature = 'VmtP';
// A Pascal string: the leading byte is the length and must match the four characters after it.
constexpr unsigned char kSilenceText[] = "\004-INF";

// A fader of the strip: its value field when the nib has one, the strip its listener, the gain table,
// 0 dB as its reset value and "-INF" at its bottom.
CXPictureSlider* MakeFader(HIViewRef inRoot, SInt32 inID, SInt32 inFieldID, CReceiver* inListener) {
  CXPictureSlider* fader = CXCreateInPlaceOf<CXPictureSlider, CXPictureSliderPrms>(inRoot, kFaderSignature, inID);
  if (fader == nullptr) return nullptr;
  HIViewRef field = nullptr;
  // The value field is optional. It is looked up first because SetValueDisplay failing on a field
  // that exists is treated as an error and throws.
  if (HIViewFindByID(inRoot, ControlID{kCXFloatEditCntrlKind, inFieldID}, &field) == noErr && field != nullptr) {
    ThrowIfOSStatus_(fader->SetValueDisplay(kCXSliderDisplayFloat, inFieldID));
  }
  // Without the listener, the fader's value and drag messages would not reach the strip.
  fader->AddListener(inListener);
  fader->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  // The value is in table units, here dB. The table's 8 entries lie 1/7 apart, so 0 dB, the
  // seventh, sits at 6/7 of the travel, about 0.86, with +6 dB at the top.
  fader->SetDefaultTableValue(0.0);
  fader->UseMinValueSpecialStr(1, kSilenceText);
  return fader;
}

}  // namespace

CXAudioGeneratorGainCtrlGUI::CXAudioGeneratorGainCtrlGUI() = default;

CXAudioGeneratorGainCtrlGUI::~CXAudioGeneratorGainCtrlGUI() = default;

SInt32 CXAudioGeneratorGainCtrlGUI::FinishCreate(HIViewRef inRoot) {
  return CXReportFailures(" CXAudioGeneratorGainCtrlGUI::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    CXPictureSlider* left = MakeFader(inRoot, kGainStripLeftFaderID, kGainStripLeftFieldID, this);
    CXPictureSlider* right = MakeFader(inRoot, kGainStripRightFaderID, kGainStripRightFieldID, this);
    // Assigns the message codes and, if a generator is already bound, shows its gains. The faders
    // have their dB table by now, which those values refer to.
    SetGainSliderGUIs(left, right);
    SetVMeterGUIs(CXCreateInPlaceOf<CXVMeter, CXVMeterPrms>(inRoot, kBarSignature, kGainStripLeftBarID),
                  CXCreateInPlaceOf<CXVMeter, CXVMeterPrms>(inRoot, kBarSignature, kGainStripRightBarID));
    CXVMeterPeakValue* leftReadout =
        CXCreateInPlaceOf<CXVMeterPeakValue, CXVMeterPeakValuePrms>(inRoot, kReadoutSignature, kGainStripLeftReadoutID);
    CXVMeterPeakValue* rightReadout = CXCreateInPlaceOf<CXVMeterPeakValue, CXVMeterPeakValuePrms>(
        inRoot, kReadoutSignature, kGainStripRightReadoutID);
    // Uses the meter members, so SetVMeterGUIs must have run. The meter is given its readout here;
    // SetVMeterPeakValueGUIs below only records the pointers for the strip.
    if (mLeftVMeter != nullptr && leftReadout != nullptr) mLeftVMeter->SetPeakTextCntrl(leftReadout);
    if (mRightVMeter != nullptr && rightReadout != nullptr) mRightVMeter->SetPeakTextCntrl(rightReadout);
    SetVMeterPeakValueGUIs(leftReadout, rightReadout);
    SetVMeterGUIsTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
    SetVMeterPeakGUIs(CXCreateInPlaceOf<CXVMeterPeak, CXVMeterPeakPrms>(inRoot, kLightSignature, kGainStripLeftLightID),
                      CXCreateInPlaceOf<CXVMeterPeak, CXVMeterPeakPrms>(inRoot, kLightSignature, kGainStripRightLightID));
    // Starts the bars at level 0 until the first level notification arrives.
    for (CXVMeter* bar : {mLeftVMeter, mRightVMeter}) {
      if (bar != nullptr) bar->SetVMeterValue(0.0f, 0);
    }
    return 0;
  });
}

SInt16 CXAudioGeneratorGainCtrlGUI::SetManagerSelf() {
  CAudioGenerator* generator = GetAudioGenerator();
  if (generator == nullptr) return static_cast<SInt16>(err_NilPointer);
  // The readouts and clip lights are generator GUIs themselves, so each has to be bound
  // separately. The casts bring the two types to their common base; a null pointer stays null, so
  // the test for absent parts still works.
  for (CAudioGeneratorGUI* part : {static_cast<CAudioGeneratorGUI*>(mLeftVMeterPeakValue),
                                   static_cast<CAudioGeneratorGUI*>(mRightVMeterPeakValue),
                                   static_cast<CAudioGeneratorGUI*>(mLeftVMeterPeak),
                                   static_cast<CAudioGeneratorGUI*>(mRightVMeterPeak)}) {
    if (part == nullptr) continue;
    // Stops at the first failure: parts bound earlier stay bound, and the gains are not refreshed.
    if (const SInt16 err = part->SetManager(generator); err != 0) return err;
  }
  // Needed when the faders were created before a generator was bound, because SetGainSliderGUIs
  // had nothing to show then.
  ShowChannelGains();
  return 0;
}

SInt16 CXAudioGeneratorGainCtrlGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CX_ASSERT_MAIN_THREAD();
  CAudioGenerator* generator = GetAudioGenerator();
  switch (inMessage) {
    case kAudioGenCmd_StartMoveLeftGain:
    case kAudioGenCmd_StartMoveRightGain:
    case kAudioGenCmd_EndMoveLeftGain:
    case kAudioGenCmd_EndMoveRightGain:
      // The start and end of a drag go to the generator unchanged, without a parameter. With no
      // generator they are dropped and answered with 0.
      return generator != nullptr ? generator->DoCommand(inMessage, nullptr) : 0;
    case kAudioGenCmd_SetLeftGain: return MoveGain(0, ioParam);
    case kAudioGenCmd_SetRightGain: return MoveGain(1, ioParam);
    default: return CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXAudioGeneratorGainCtrlGUI::MoveGain(UInt16 inChannel, const void* inSliderMsg) {
  CAudioGenerator* generator = GetAudioGenerator();
  if (generator == nullptr || inSliderMsg == nullptr) return 0;
  // The message carries both the position from 0 to 1 and the matching dB value from the fader's
  // table.
  const SliderValueMsg& asked = *static_cast<const SliderValueMsg*>(inSliderMsg);
  CXMessageSlider* moved = inChannel == 0 ? mLeftGainSlider : mRightGainSlider;
  CXMessageSlider* other = inChannel == 0 ? mRightGainSlider : mLeftGainSlider;
  const SInt32 command = inChannel == 0 ? kAudioGenCmd_SetLeftGain : kAudioGenCmd_SetRightGain;
  const SInt32 otherCommand = inChannel == 0 ? kAudioGenCmd_SetRightGain : kAudioGenCmd_SetLeftGain;
  // The position before the move: the fader takes the new one from the generator's echo.
  const double before = moved != nullptr ? moved->GetSliderNormValue() : asked.mNormValue;
  // The bottom of the fader means silence, a gain of exactly 0. Converting its -96 dB would leave
  // a small remainder of about 0.000016.
  CAudioGenerator::SetGainMsg gain{
      asked.mNormValue > 0.0 ? CNumericalUtilities::dBToAmp(static_cast<float>(asked.mTableValue)) : 0.0f};
  // Must follow the reading of the old position: the notification from this command moves the
  // fader, after which the ratio could no longer be worked out.
  SInt16 result = generator->DoCommand(mGUIID, command, &gain, true, true);
  // Shift has already been taken into account here, so with the sliders linked, holding Shift ends
  // the move before Option is looked at.
  if (!MustSetAlsoOtherChannelGain() || other == nullptr) return result;
  CAudioGenerator::SetGainMsg otherGain = gain;
  // With Option held the other channel gets the same gain as the moved one. Otherwise it keeps its
  // proportion.
  if ((GetCurrentEventKeyModifiers() & kAudioGenGUIOptionKey) == 0) {
    // The ratio applies to fader positions, not to dB or linear gain: a move from 0.8 to 0.4 takes
    // the other fader from 0.6 to 0.3. Its own table then turns that position into dB.
    const double position = GetSlaveSliderValue(asked.mNormValue, before, other->GetSliderNormValue());
    otherGain.gain = CNumericalUtilities::dBToAmp(static_cast<float>(other->Norm2TableValue(position)));
  }
  result = generator->DoCommand(mGUIID, otherCommand, &otherGain, true, true);
  return result;
}
