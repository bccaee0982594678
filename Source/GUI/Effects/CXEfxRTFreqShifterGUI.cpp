/*
 * Turns the moves of two sliders and a semitone field into commands for the attached effect, and
 * shows the commands that come back from it. A control's message is packed as a pitch record or a
 * block count and handed to SendToEffect; the slider and field are brought into line when the
 * manager's message arrives, so a ratio typed in semitones moves the ratio slider by that route.
 * Attaching an effect loads the sliders with reception stopped, which keeps that loading from
 * being taken for user input.
 */
#include "GUI/Effects/CXEfxRTFreqShifterGUI.h"

#include <iterator>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxRTFreqShifter.h"
#include "GUI/Effects/CXPaneSliders.h"
#include "GUI/Effects/CXPitchPaneParts.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"

namespace {

// The entries lie at equal steps of the travel with straight lines between them: a quarter of the
// way gives 0.75, three quarters gives 1.5. FinishCreate takes the slider's limits from the first
// and last entry, so the table must stay in rising order.
const double kRatios[] = {0.5, 1.0, 2.0};
constexpr UInt32 kRatioDecimals = 2;
// In semitones, and the same span as kRatios: 12 up doubles the frequency, 12 down halves it.
// Change the two together.
constexpr double kOctave = 12.0;
// The grain slider's range and value before an effect gives its own.
constexpr double kFewestBlocks = 1.0;
constexpr double kMostBlocks = 20.0;
constexpr double kStartBlocks = 10.0;

}  // namespace

CXEfxRTFreqShifterGUI::CXEfxRTFreqShifterGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}

CXEfxRTFreqShifterGUI::~CXEfxRTFreqShifterGUI() = default;

CFStringRef CXEfxRTFreqShifterGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxRTFreqShifterGUI");
  return sID;
}

OSStatus CXEfxRTFreqShifterGUI::RegisterClass() { return RegisterViewClass<CXEfxRTFreqShifterGUI>(GetClassID()); }

// Null both without an effect and for an effect of another class, so callers need a single test.
CEfxRTFreqShifter* CXEfxRTFreqShifterGUI::GetShifterEffect() const {
  return dynamic_cast<CEfxRTFreqShifter*>(GetAudioEffect());
}

SInt32 CXEfxRTFreqShifterGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxRTFreqShifterGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    mRatioSlider = CXMakePaneSlider(GetViewRef(), kCXEfxFreqShiftRatioSlider, kCXSliderDisplayFloat,
                                    kCXEfxFreqShiftRatioField, this);
    if (mRatioSlider != nullptr) {
      // The table goes in before the limits and the start value, which are given in its terms.
      ThrowIfOSStatus_(mRatioSlider->SetTable(kRatios, UInt32(std::size(kRatios))));
      mRatioSlider->SetTableMinValue(kRatios[0]);
      mRatioSlider->SetTableMaxValue(kRatios[std::size(kRatios) - 1]);
      ThrowIfOSStatus_(mRatioSlider->SetNumOfDecDigit(kRatioDecimals));
      mRatioSlider->SetSliderTableValue(1.0, nullptr);
    }
    mGrainSlider = CXMakePaneSlider(GetViewRef(), kCXEfxFreqShiftGrainSlider, kCXSliderDisplayInteger,
                                    kCXEfxFreqShiftGrainField, this);
    if (mGrainSlider != nullptr) {
      mGrainSlider->SetTableMinValue(kFewestBlocks);
      mGrainSlider->SetTableMaxValue(kMostBlocks);
      mGrainSlider->SetSliderTableValue(kStartBlocks, nullptr);
    }
    mSemitoneField = CXMakeSemitoneField(GetViewRef(), kCXEfxFreqShiftSemitoneField, -kOctave, kOctave, this);
    return 0;
  });
}

SInt16 CXEfxRTFreqShifterGUI::SetManagerSelf() {
  if (GetManager() == nullptr) return 0;  // let go of its effect: nothing to show
  CEfxRTFreqShifter* effect = GetShifterEffect();
  if (effect == nullptr) return SInt16(kResultMissingObject);
  // Setting the controls tells nothing to the effect; the field keeps its value until the first ratio
  // message. Without a driver's buffer size the effect answers a range of one block.
  StopReceiving();
  // Table values here are the ratio itself, not the slider's position, so the effect's number goes
  // in unconverted.
  if (mRatioSlider != nullptr) mRatioSlider->SetSliderTableValue(effect->GetPitchChangeRatio(), nullptr);
  if (mGrainSlider != nullptr) {
    // The range is replaced before the value, because the effect's grain may lie outside the 1 to
    // 20 set at creation.
    mGrainSlider->SetTableMinValue(effect->GetMinGrainSize());
    mGrainSlider->SetTableMaxValue(effect->GetMaxGrainSize());
    mGrainSlider->SetSliderTableValue(effect->GetGrainSize(), nullptr);
  }
  // Must be reached on each path that passed StopReceiving; a return added between them would
  // leave the pane deaf to its controls.
  StartReceiving();
  return 0;
}

SInt16 CXEfxRTFreqShifterGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kCXEfxFreqShiftRatioSlider:
      if (GetShifterEffect() != nullptr && ioParam != nullptr) {
        CXPitchChange change = CXPitchFromRatio(static_cast<const SliderValueMsg*>(ioParam)->mTableValue);
        // The record is a local, so its address holds only for the length of this call; the same
        // goes for the other sends here.
        SendToEffect(kPitchChangerCmd_SetRatio, &change);
      }
      return 0;
    case kCXEfxFreqShiftGrainSlider:
      if (GetShifterEffect() != nullptr && ioParam != nullptr) {
        double blocks = static_cast<const SliderValueMsg*>(ioParam)->mTableValue;
        SendToEffect(kFreqShifterCmd_SetGrainSize, &blocks);
      }
      return 0;
    case kCXEfxFreqShiftSemitoneField:
      // The parameter is only tested here; the number is read from the field itself.
      if (GetShifterEffect() != nullptr && mSemitoneField != nullptr && ioParam != nullptr) {
        // The field holds its value within its range: what it shows is what is sent.
        CXPitchChange change = CXPitchFromSemitones(mSemitoneField->GetDoubleValue());
        SendToEffect(kPitchChangerCmd_SetRatio, &change);
      }
      return 0;
    default:
      return CXDSPEffectGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXEfxRTFreqShifterGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // Sorted out before the null tests, so the base still gets its messages when there is no shifter
  // or no parameter.
  if (inMessage != kPitchChangerCmd_SetRatio && inMessage != kFreqShifterCmd_SetGrainSize)
    return CXDSPEffectGUI::ListenFromManager(inMessage, inParam);
  if (GetShifterEffect() == nullptr || inParam == nullptr) return 0;
  if (inMessage == kPitchChangerCmd_SetRatio) {
    // The cast relies on this command carrying a CXPitchChange, as both sends above do; the grain
    // command carries a double.
    CXShowPitchChange(mRatioSlider, mSemitoneField, *static_cast<const CXPitchChange*>(inParam));
  } else if (mGrainSlider != nullptr) {
    // The value sent, not the whole blocks the effect uses: the slider stays where the user left it.
    mGrainSlider->SetSliderTableValue(*static_cast<const double*>(inParam), nullptr);
  }
  return 0;
}
