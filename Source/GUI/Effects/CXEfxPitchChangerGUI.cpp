/*
 * Offers one pitch change through two controls, a ratio slider and a semitone field. Whichever is
 * moved, its value is made into a record holding both forms and sent as the same command. The
 * effect's answer passes through ListenFromManager, which sets both controls from one record and
 * so keeps them in step.
 */
#include "GUI/Effects/CXEfxPitchChangerGUI.h"

#include <iterator>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxPitchChanger.h"
#include "GUI/Effects/CXPaneSliders.h"
#include "GUI/Effects/CXPitchPaneParts.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"

namespace {

// 2^(s / 12) for -48, -24, -12, -4, 0, +5 and +12 semitones.
const double kRatios[] = {0.0625, 0.25, 0.5, 0.79370052598409979, 1.0, 1.3348398541700344, 2.0};
constexpr UInt32 kRatioDecimals = 3;
// These limits match the ends of the ratio table, 2^(-48/12) = 0.0625 and 2^(12/12) = 2, so slider
// and field cover the same range.
constexpr double kLowestSemitones = -48.0;
constexpr double kHighestSemitones = 12.0;

}  // namespace

CXEfxPitchChangerGUI::CXEfxPitchChangerGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}

CXEfxPitchChangerGUI::~CXEfxPitchChangerGUI() = default;

CFStringRef CXEfxPitchChangerGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxPitchChangerGUI");
  return sID;
}

OSStatus CXEfxPitchChangerGUI::RegisterClass() { return RegisterViewClass<CXEfxPitchChangerGUI>(GetClassID()); }

CEfxPitchChanger* CXEfxPitchChangerGUI::GetPitchEffect() const {
  return dynamic_cast<CEfxPitchChanger*>(GetAudioEffect());
}

SInt32 CXEfxPitchChangerGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxPitchChangerGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    mRatioSlider =
        CXMakePaneSlider(GetViewRef(), kCXEfxPitchRatioSlider, kCXSliderDisplayFloat, kCXEfxPitchRatioField, this);
    if (mRatioSlider != nullptr) {
      // Seven ratios make six equal steps, so 1.0 lies at position 4/6. Between points the ratio
      // is linear, not the semitones: position 0.75 gives about 1.167, some 2.7 semitones rather
      // than 2.5.
      ThrowIfOSStatus_(mRatioSlider->SetTable(kRatios, UInt32(std::size(kRatios))));
      ThrowIfOSStatus_(mRatioSlider->SetNumOfDecDigit(kRatioDecimals));
    }
    mSemitoneField =
        CXMakeSemitoneField(GetViewRef(), kCXEfxPitchSemitoneField, kLowestSemitones, kHighestSemitones, this);
    return 0;
  });
}

SInt16 CXEfxPitchChangerGUI::SetManagerSelf() {
  if (GetManager() == nullptr) return 0;  // let go of its effect: nothing to show
  // A manager whose effect is of another type is refused before any control is touched.
  if (GetPitchEffect() == nullptr) return SInt16(kResultMissingObject);
  // The field keeps what the nib gives it until the effect tells a change.
  if (mRatioSlider != nullptr) mRatioSlider->SetSliderTableValue(1.0, nullptr);
  return 0;
}

SInt16 CXEfxPitchChangerGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kCXEfxPitchSemitoneField:
      // The parameter is only tested; the value comes from the field itself.
      if (GetPitchEffect() != nullptr && mSemitoneField != nullptr && ioParam != nullptr) {
        // The field holds its value within its range: what it shows is what is sent.
        CXPitchChange change = CXPitchFromSemitones(mSemitoneField->GetDoubleValue());
        SendToEffect(kPitchChangerCmd_SetRatio, &change);
      }
      return 0;
    case kCXEfxPitchRatioSlider:
      if (GetPitchEffect() != nullptr && ioParam != nullptr) {
        // The slider's table value is already the ratio, so it needs no scaling: 0.5 goes out
        // together with -12 semitones.
        CXPitchChange change = CXPitchFromRatio(static_cast<const SliderValueMsg*>(ioParam)->mTableValue);
        SendToEffect(kPitchChangerCmd_SetRatio, &change);
      }
      return 0;
    default:
      return CXDSPEffectGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXEfxPitchChangerGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage != kPitchChangerCmd_SetRatio) return CXDSPEffectGUI::ListenFromManager(inMessage, inParam);
  // The command ends here even when there is nothing to show; it is not passed to the base.
  if (GetPitchEffect() != nullptr && inParam != nullptr)
    CXShowPitchChange(mRatioSlider, mSemitoneField, *static_cast<const CXPitchChange*>(inParam));
  return 0;
}
