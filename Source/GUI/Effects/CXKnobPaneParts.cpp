/*
 * Makes the knobs, faders, buttons and backdrops of effect panes from nib placeholders, shows
 * effect values in them, and handles the bypass toggle and gain strip those panes share. A derived
 * pane calls MakeFrame once its subviews are in place, ShowFrame when an effect is attached and
 * LetGoOfFrame when it goes. A click on the toggle leaves through SendBypassOf, and a bypass
 * change told by the effect returns through ListenFromManager. Slider and field are set
 * separately, since a position cannot always give back the exact value.
 */
#include "GUI/Effects/CXKnobPaneParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ClassLib/LException.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Toolkit/Decor/CXBackSquareView.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "GUI/Toolkit/Views/CXQuietReceiver.h"

namespace {

// The control's ID doubles as its value message, which lets a listening pane tell its sliders
// apart. Null means that no slider was made for the placeholder; a failure to attach the display
// field is thrown.
template <class TSlider, class TPrms>
TSlider* MakeSlider(HIViewRef inPane, OSType inKind, SInt32 inID, SInt32 inDisplayMode, SInt32 inFieldID,
                    CReceiver* inListener) {
  TSlider* slider = CXCreateInPlaceOf<TSlider, TPrms>(inPane, inKind, inID);
  if (slider == nullptr) return nullptr;
  slider->SetValueMessage(inID);
  slider->AddListener(inListener);
  ThrowIfOSStatus_(slider->SetValueDisplay(inDisplayMode, inFieldID));
  return slider;
}

template <class TButton, class TPrms>
TButton* MakeButton(HIViewRef inPane, OSType inKind, SInt32 inID, CReceiver* inListener) {
  TButton* button = CXCreateInPlaceOf<TButton, TPrms>(inPane, inKind, inID);
  if (button == nullptr) return nullptr;
  button->SetValueMessage(inID);
  button->AddReceiver(inListener);
  return button;
}

// The field shows the value at the precision the effects hold it (a float's seven digits), a whole field
// the nearest whole number: a fader at 0.65 reads 0.65 and a cut-off of 90 Hz reads 90, where the
// slider's own display would cut the value its position gives back (0.6499.., 89.99..) short.
void ShowInField(CXSlider& inSlider, double inValue) {
  CXEditNumCntrl* field = inSlider.GetValueField();
  if (field == nullptr) return;
  // The guard lasts until the function returns, so it covers the write to the field in either
  // branch.
  const CXQuietReceiver quiet(inSlider);
  if (dynamic_cast<CXFloatEditCntrl*>(field) != nullptr) {
    char text[32];
    // Writing seven digits and reading them back removes the error of a float widened to double:
    // 0.65f becomes about 0.64999998 as a double and returns as 0.65. The longest such text fits
    // the buffer easily.
    std::snprintf(text, sizeof text, "%.7g", inValue);
    field->SetValue(std::strtod(text, nullptr), 1);
  } else {
    field->SetValue(std::round(inValue), 1);
  }
  field->Invalidate();
}

template <class TView, class TPrms>
void PutBehind(HIViewRef inPane, OSType inKind, SInt32 inID) {
  TView* view = CXCreateInPlaceOf<TView, TPrms>(inPane, inKind, inID);
  // Without a reference view, the order "below" means behind all siblings, so a later call lands
  // behind the views of earlier ones.
  if (view != nullptr) ThrowIfOSStatus_(HIViewSetZOrder(view->GetViewRef(), kHIViewZOrderBelow, nullptr));
}

}  // namespace

CXRotarySlider* CXMakePaneKnob(HIViewRef inPane, SInt32 inID, SInt32 inDisplayMode, SInt32 inFieldID,
                               CReceiver* inListener) {
  return MakeSlider<CXRotarySlider, CXRotarySliderPrms>(inPane, kCXRotarySliderKind, inID, inDisplayMode, inFieldID,
                                                        inListener);
}

CXPictureSlider* CXMakePaneFader(HIViewRef inPane, SInt32 inID, SInt32 inDisplayMode, SInt32 inFieldID,
                                 CReceiver* inListener) {
  return MakeSlider<CXPictureSlider, CXPictureSliderPrms>(inPane, kCXPictureSliderKind, inID, inDisplayMode,
                                                          inFieldID, inListener);
}

CXToggleButton* CXMakePaneToggle(HIViewRef inPane, SInt32 inID, CReceiver* inListener) {
  return MakeButton<CXToggleButton, CXToggleButtonPrms>(inPane, kCXToggleButtonKind, inID, inListener);
}

CXButton* CXMakePaneButton(HIViewRef inPane, SInt32 inID, CReceiver* inListener) {
  return MakeButton<CXButton, CXButtonPrms>(inPane, kCXButtonKind, inID, inListener);
}

// Creation order is the order from front to back. With a last panel of 2002 it is 2002, 2001, 2000
// and then the image; a last panel below 2000 makes the image alone.
void CXPutBackdropsBehind(HIViewRef inPane, SInt32 inLastPanel) {
  // The panels first, then the image: the image ends up at the very back.
  for (SInt32 id = inLastPanel; id >= kCXKnobPaneFirstPanel; --id)
    PutBehind<CXBackSquareView, CXBackSquareViewPrms>(inPane, kCXBackSquareViewKind, id);
  PutBehind<CXImage, CXImagePrms>(inPane, kCXImageKind, kCXKnobPaneImage);
}

void CXShowToggle(CXToggleButton* inToggle, bool inOn) {
  if (inToggle != nullptr) inToggle->SetValue(inOn ? 1 : 0, 0);
}

void CXShowTableValue(CXSlider* inSlider, double inValue) {
  if (inSlider == nullptr || !std::isfinite(inValue)) return;
  // The slider is moved before the range test, so it also takes a value past its table; only the
  // field needs the widened range below.
  inSlider->SetSliderTableValue(inValue, nullptr);
  const double lowest = inSlider->Norm2TableValue(0.0);
  const double highest = inSlider->Norm2TableValue(1.0);
  CXEditNumCntrl* field = inSlider->GetValueField();
  if (field == nullptr) return;
  if (inValue >= std::min(lowest, highest) && inValue <= std::max(lowest, highest)) {
    inSlider->UpdateValueDisplay();  // the field's range back at the table's ends
  } else {
    const CXQuietReceiver quiet(*inSlider);
    if (auto* floating = dynamic_cast<CXFloatEditCntrl*>(field)) {
      floating->SetMaximum(std::max(highest, inValue));
      floating->SetMinimum(std::min(lowest, inValue));
    } else {
      // Whole-number limits are rounded outwards so that the rounded value still fits. On a table
      // ending at 7500, a value of 8820.6 sets the maximum to 8821, which is also the number
      // ShowInField writes.
      field->SetMaximum(SInt32(std::ceil(std::max(highest, inValue))));
      field->SetMinimum(SInt32(std::floor(std::min(lowest, inValue))));
    }
  }
  // The exact value goes in last, once the field's range can hold it, and replaces whatever the
  // slider's own display wrote there.
  ShowInField(*inSlider, inValue);
}

void CXShowNormValue(CXSlider* inSlider, double inPosition) {
  if (inSlider == nullptr || !std::isfinite(inPosition)) return;
  inSlider->SetSliderNormValue(inPosition, nullptr);
  // The field's value is computed from the requested position, not read back from the slider.
  ShowInField(*inSlider, inSlider->Norm2TableValue(inPosition));
}

std::unique_ptr<CXAudioGeneratorGainCtrlGUI> CXMakeGainStrip(HIViewRef inPane, CAudioEffect* inEffect) {
  HIViewRef place = nullptr;
  if (inPane == nullptr ||
      HIViewFindByID(inPane, ControlID{kCXKnobPaneGainStripKind, kCXKnobPaneGainStrip}, &place) != noErr ||
      place == nullptr)
    return nullptr;
  auto strip = std::make_unique<CXAudioGeneratorGainCtrlGUI>();
  ThrowIfOSStatus_(strip->FinishCreate(place));
  // If binding fails, the exception destroys the new strip on its way out and the caller gets
  // nothing.
  ThrowIfOSStatus_(strip->SetManager(inEffect));
  return strip;
}

// --- CXKnobPaneGUI ---

CXKnobPaneGUI::CXKnobPaneGUI(HIViewRef inView) : CXDSPEffectGUI(inView) {}

CXKnobPaneGUI::~CXKnobPaneGUI() = default;

void CXKnobPaneGUI::MakeFrame(SInt32 inLastPanel) {
  CXPutBackdropsBehind(GetViewRef(), inLastPanel);
  MakeBypassToggle();
}

void CXKnobPaneGUI::MakeBypassToggle() { mBypass = CXMakePaneToggle(GetViewRef(), kCXKnobPaneBypass, this); }

void CXKnobPaneGUI::SendBypassOf(bool inOn) {
  UInt32 bypass = inOn ? 1 : 0;  // read by the effect as its first byte
  SendToEffect(kAudioProcCmd_SetBypass, &bypass, false);
}

void CXKnobPaneGUI::ShowFrame(CAudioEffect& inEffect) {
  CXShowToggle(mBypass, inEffect.IsEffectBypassON());
  // The new strip is made and bound before the assignment destroys the previous one. If making it
  // throws, the previous strip stays in place.
  mGainStrip = CXMakeGainStrip(GetViewRef(), &inEffect);
}

// The strip is destroyed, not just unbound, so the next ShowFrame makes a fresh one. The bypass
// toggle remains and keeps its last state.
void CXKnobPaneGUI::LetGoOfFrame() { mGainStrip.reset(); }

SInt16 CXKnobPaneGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kCXKnobPaneBypass) return CXDSPEffectGUI::ListenToMessageFromController(inMessage, ioParam);
  // The message counts as handled even if nothing is sent, so it does not go on to the base.
  if (HasItsEffect() && ioParam != nullptr) SendBypassOf(*static_cast<const SInt32*>(ioParam) != 0);
  return 0;
}

SInt16 CXKnobPaneGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // The bypass comes as one byte from a command, as a 32-bit value from project data: its first byte tells
  // both (the value is 0 or 1). Without a value the effect's flag shows.
  if (inMessage == kAudioProcCmd_SetBypass && HasItsEffect())
    CXShowToggle(mBypass, inParam != nullptr ? *static_cast<const UInt8*>(inParam) != 0 : GetAudioEffect()->IsEffectBypassON());
  return CXDSPEffectGUI::ListenFromManager(inMessage, inParam);
}
