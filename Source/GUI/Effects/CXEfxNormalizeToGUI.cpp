/*
 * Shows the figures measured on a selection and lets the user choose a target level and one
 * option. FinishCreate makes the check box and the slider, while the figure texts wait until
 * SetManagerSelf has an effect and hands its record to Initialize. After that the controls'
 * messages go to the effect through SendToEffect, and a target level told by the effect comes back
 * through ListenFromManager to the slider.
 */
#include "GUI/Effects/CXEfxNormalizeToGUI.h"

#include <cmath>
#include <iterator>
#include <string>

#include "ClassLib/LException.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Effects/DSP/CEfxNormalizeTo.h"
#include "GUI/Effects/CXPaneSliders.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

// The order is shared: entry i here, mFigures[i] and texts[i] in Initialize belong to the same
// figure. The index cannot be had by subtracting 2100, since 2105 is the check box: 2106 sits at
// index 5, not 6.
constexpr SInt32 kFigureIDs[] = {kCXEfxNormalizeToPeakFrame, kCXEfxNormalizeToPeakTime, kCXEfxNormalizeToPeak,
                                 kCXEfxNormalizeToPeakdB,    kCXEfxNormalizeToRMS,      kCXEfxNormalizeToRMSdB,
                                 kCXEfxNormalizeToClipped,   kCXEfxNormalizeToClippedRatio};

HIViewRef FindIn(HIViewRef inRoot, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  if (HIViewFindByID(inRoot, ControlID{inSignature, inID}, &found) != noErr) return nullptr;
  return found;
}

void SetFigureText(CXView& inView, const std::string& inText) {
  // Null comes back for bytes that are not valid UTF-8, hence the test. The string is owned here
  // by the Create rule and is released once the view has been given it.
  CFStringRef text = CFStringCreateWithCString(nullptr, inText.c_str(), kCFStringEncodingUTF8);
  ThrowIfNil_(text);
  inView.SetDescriptor(text);
  CFRelease(text);
}

}  // namespace

CXEfxNormalizeToGUI::CXEfxNormalizeToGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}

CXEfxNormalizeToGUI::~CXEfxNormalizeToGUI() = default;

CFStringRef CXEfxNormalizeToGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxNormalizeToGUI");
  return sID;
}

OSStatus CXEfxNormalizeToGUI::RegisterClass() { return RegisterViewClass<CXEfxNormalizeToGUI>(GetClassID()); }

// Null means either an ID that is not in the table or a figure Initialize has not made yet.
CXTextControl* CXEfxNormalizeToGUI::GetFigure(SInt32 inID) const {
  for (size_t i = 0; i < std::size(kFigureIDs); ++i)
    if (kFigureIDs[i] == inID) return mFigures[i];
  return nullptr;
}

SInt32 CXEfxNormalizeToGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxNormalizeToGUI::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDSPEffectGUI::FinishCreate(inRoot));
    ThrowIfNil_(inRoot);
    ThrowIfOSStatus_(AddAllSubviewsFromView(inRoot));
    mCheckBox = std::make_unique<CXControlWrapper>(FindIn(GetViewRef(), 'ctrW', kCXEfxNormalizeToCheckBox));
    ThrowIfNil_(mCheckBox->GetControlRef());
    // The value is set before this pane becomes a listener, so the starting 0 is not taken for a
    // click and sent on.
    mCheckBox->SetValue(0);
    mCheckBox->SetControlCommandID(kCXEfxNormalizeToCheckBox);
    mCheckBox->AddListener(this);
    mSlider = CXMakeDecibelSlider(GetViewRef(), kCXEfxNormalizeToSlider, kCXEfxNormalizeToField, this);
    return 0;
  });
}

SInt16 CXEfxNormalizeToGUI::SetManagerSelf() {
  if (GetManager() == nullptr) return 0;  // let go of its effect: nothing to show
  const SInt32 result = CXReportFailures("CXEfxNormalizeToGUI::SetManagerSelf failed", [&]() -> SInt32 {
    auto* effect = dynamic_cast<CEfxNormalizeTo*>(GetAudioEffect());
    ThrowIfNil_(effect);
    CEfxNormalizeTo::NormalizeToPrms prms;
    ThrowIfOSStatus_(effect->GetNormalizeToPrms(&prms));
    // Initialize catches its own failures and returns a code, so the code is thrown again here;
    // the slider is then left as it was. The peak may be a negative sample, and its magnitude is
    // what sets the slider: -0.5 and 0.5 both give about -6 dB.
    ThrowIfOSStatus_(Initialize(prms.mPeakPosition, prms.mPeakTimeMSec, float(prms.mPeakValue), float(prms.mRMS),
                                prms.mNumOfClippedSamples, float(prms.mClippedRatio)));
    // The starting gain is 1.0: the peak's own level (a silent peak puts the slider at its end, "-INF").
    if (mSlider != nullptr)
      mSlider->SetSliderTableValue(CNumericalUtilities::AmpTodB(float(std::fabs(prms.mPeakValue))), nullptr);
    return 0;
  });
  return CXFitCode16(result, SInt16(kResultMissingObject));
}

SInt32 CXEfxNormalizeToGUI::Initialize(UInt32 inPeakPosition, UInt32 inPeakTimeMSec, float inPeakValue, float inRMS,
                                       UInt32 inClippedSamples, float inClippedRatio) {
  return CXReportFailures("CXEfxNormalizeToGUI::Initialize failed", [&]() -> SInt32 {
    using V = CEditorSheetValues;
    // Peak value and RMS each appear twice, in two notations, so eight texts come from six
    // arguments. A new figure needs an entry at the same index here and in kFigureIDs, and a
    // larger mFigures.
    const std::string texts[] = {std::to_string(inPeakPosition), V::Clock(inPeakTimeMSec), V::Fixed(inPeakValue, 2),
                                 V::Decibels(inPeakValue),       V::Percent(inRMS),       V::Decibels(inRMS),
                                 std::to_string(inClippedSamples), V::Fixed(inClippedRatio, 6)};
    for (size_t i = 0; i < std::size(kFigureIDs); ++i) {
      // A text control is made once and kept; later calls only change its text. If making one
      // throws, those before it stay, and the next call goes on with the ones still null.
      if (mFigures[i] == nullptr) {
        SInt32 error = 0;
        HIViewRef placeholder = FindIn(GetViewRef(), kCXTextControlKind, kFigureIDs[i]);
        mFigures[i] = CXViewCreator<CXTextControl, CXTextControlPrms>::Create(placeholder, nullptr, 1, &error);
        ThrowIfNil_(mFigures[i]);
      }
      SetFigureText(*mFigures[i], texts[i]);
    }
    return 0;
  });
}

SInt16 CXEfxNormalizeToGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  // This test comes before the switch, so a null parameter also stops the check box message, which
  // does not read it, and messages meant for the base.
  if (ioParam == nullptr) return 0;
  switch (inMessage) {
    case kCXEfxNormalizeToSlider:
      if (mSlider != nullptr && GetAudioEffect() != nullptr) {
        // The level is narrowed to a float variable because the command carries a pointer to
        // float, the type ListenFromManager reads back for the same command.
        float level = float(static_cast<const SliderValueMsg*>(ioParam)->mTableValue);
        SendToEffect(kEfxNormalizeToCmd_SetTargetLevel, &level);
      }
      return 0;
    case kCXEfxNormalizeToCheckBox:
      if (mCheckBox != nullptr && GetAudioEffect() != nullptr) {
        SInt32 on = mCheckBox->GetValue();
        SendToEffect(kEfxNormalizeToCmd_SetOptionFlag, &on);
      }
      return 0;
    default:
      return CXDSPEffectGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXEfxNormalizeToGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // Without an effect nothing reaches the base either. The option flag has no case of its own here
  // and goes to the base.
  if (GetAudioEffect() == nullptr) return 0;
  if (inMessage == kEfxNormalizeToCmd_SetTargetLevel) {
    if (mSlider != nullptr && inParam != nullptr)
      mSlider->SetSliderTableValue(*static_cast<const float*>(inParam), nullptr);
    return 0;
  }
  return CXDSPEffectGUI::ListenFromManager(inMessage, inParam);
}
