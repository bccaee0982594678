/*
 * Adds a gain slider in decibels to the fade pane, while the effect itself holds a linear gain.
 * Each override deals with the gain message or control and leaves the rest to CXEfxFadeInOutGUI. A
 * slider move is turned into a linear gain and sent, and the effect's echo is turned back into
 * decibels to place the slider.
 */
#include "GUI/Effects/CXEfxInOutGainGUI.h"

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "GUI/Effects/CXPaneSliders.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

CXEfxInOutGainGUI::CXEfxInOutGainGUI(HIViewRef inView) : CXEfxFadeInOutGUI(inView) {}

CXEfxInOutGainGUI::~CXEfxInOutGainGUI() = default;

CFStringRef CXEfxInOutGainGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXEfxInOutGainGUI");
  return sID;
}

OSStatus CXEfxInOutGainGUI::RegisterClass() { return RegisterViewClass<CXEfxInOutGainGUI>(GetClassID()); }

SInt32 CXEfxInOutGainGUI::Create(HIViewRef* outView, const HIRect& inFrame, HIViewRef inParent,
                                 CXEfxInOutGainGUI** outPane, HIViewRef inPlaceholder) {
  return CXViewCreator<CXEfxInOutGainGUI>::Create(outView, GetClassID(), nullptr, inFrame, inParent, outPane,
                                                  inPlaceholder);
}

SInt32 CXEfxInOutGainGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures("CXEfxInOutGainGUI::FinishCreate failed", [&]() -> SInt32 {
    // The base step reports its failure as a code, which is thrown again here to stop the set-up.
    // It must run first because it moves the subviews into the pane, where the gain slider's
    // placeholder is then looked for.
    ThrowIfOSStatus_(CXEfxFadeInOutGUI::FinishCreate(inRoot));
    mGainSlider = CXMakeDecibelSlider(GetViewRef(), kCXFadeGainSlider, kCXFadeGainField, this);
    return 0;
  });
}

SInt16 CXEfxInOutGainGUI::SetManagerSelf() {
  if (const SInt16 result = CXEfxFadeInOutGUI::SetManagerSelf(); result != 0) return result;
  // The base also returns 0 when there is no manager, so its success alone does not mean that an
  // effect is present.
  if (GetManager() == nullptr) return 0;  // let go of its effect
  const CEfxInOutGain* effect = GetFadeEffect();
  if (effect == nullptr) return SInt16(kResultMissingObject);
  // Linear gain 1.0 stands at 0 dB and 0.5 at about -6 dB.
  if (mGainSlider != nullptr)
    mGainSlider->SetSliderTableValue(CNumericalUtilities::AmpTodB(effect->GetGain(0)), nullptr);
  return 0;
}

SInt16 CXEfxInOutGainGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  const CEfxInOutGain* effect = GetFadeEffect();
  // Without an effect even the gain slider's own message goes to the base class.
  if (inMessage != kCXFadeGainSlider || effect == nullptr)
    return CXEfxFadeInOutGUI::ListenToMessageFromController(inMessage, ioParam);
  if (mGainSlider != nullptr && ioParam != nullptr) {
    const auto* value = static_cast<const SliderValueMsg*>(ioParam);
    // The lowest position means silence, so it sends exactly 0.0; converting its -96 dB would
    // leave a gain of about 0.000016. A table value of -6 dB sends about 0.5.
    const float gain = value->mNormValue > 0.0 ? CNumericalUtilities::dBToAmp(float(value->mTableValue)) : 0.0f;
    CEfxInOutGain::SetEfxInOutGainMsg message{effect->GetInitChannelID(), 0, gain};
    SendToEffect(kFadeCmd_SetGain, &message);
  }
  return 0;
}

SInt16 CXEfxInOutGainGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  if (inMessage != kFadeCmd_SetGain || GetFadeEffect() == nullptr)
    return CXEfxFadeInOutGUI::ListenFromManager(inMessage, inParam);
  if (mGainSlider != nullptr && inParam != nullptr) {
    const float gain = static_cast<const CEfxInOutGain::SetEfxInOutGainMsg*>(inParam)->gain;
    // Placing the slider from the effect's value sends nothing back, so an echo does not start
    // another round.
    mGainSlider->SetSliderTableValue(CNumericalUtilities::AmpTodB(gain), nullptr);
  }
  return 0;
}
