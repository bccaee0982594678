/*
 * Builds the pieces that the mixer's windows share, each in the same order: make the object,
 * finish it over the window's root, then bind it to its model. Failures leave as exceptions, so a
 * caller needs a catching wrapper around the calls, as CXInstrumentWnd has with CXReportFailures.
 * A strip is put in the caller's holder before it is finished, so after a throw the holder still
 * owns it.
 */
#include "GUI/Mixer/CXDocWindowParts.h"

#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioInputManager.h"
#include "ClassLib/LException.h"
#include "GUI/Mixer/CXAudioGeneratorRecCtrlGUI.h"
#include "GUI/Mixer/CXAudioInputGUI.h"
#include "GUI/Mixer/CXAudioRecorderGUI.h"
#include "GUI/Mixer/CXAudioRoutingGUI.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "Toolbox/HIView.h"

void CXPutBackgroundImages(CXWindow& inWindow, SInt32 inFirstID, SInt32 inLastID) {
  for (SInt32 id = inFirstID; id <= inLastID; ++id) {
    ControlRef placeholder = inWindow.FindControlByID(kCXImageKind, id);
    // Gaps in the range are allowed: an ID without a placeholder is passed over, and a first ID
    // above the last does nothing.
    if (placeholder == nullptr) continue;
    SInt32 error = 0;
    CXImage* image = CXViewCreator<CXImage, CXImagePrms>::Create(placeholder, nullptr, 1, &error);
    if (image == nullptr) Throw_(error != 0 ? error : SInt32(err_NilPointer));
    // Each image goes to the very back in turn, so among siblings the highest ID ends up rearmost.
    ThrowIfOSStatus_(HIViewSetZOrder(image->GetViewRef(), kHIViewZOrderBelow, nullptr));
  }
}

template <class TStrip>
void CXMakeBoundStrip(std::unique_ptr<TStrip>& outStrip, ControlRef inRoot, CManager* inModel, ECXBinding inBinding) {
  outStrip = std::make_unique<TStrip>();
  ThrowIfOSStatus_(outStrip->FinishCreate(inRoot));
  const SInt32 bound = outStrip->SetManager(inModel);
  if (inBinding == ECXBinding::Thrown) ThrowIfOSStatus_(bound);
}

// The template's body is in this source file, so a strip of another type needs its own line here
// or its callers will not link.
template void CXMakeBoundStrip(std::unique_ptr<CXAudioGeneratorGainCtrlGUI>&, ControlRef, CManager*, ECXBinding);
template void CXMakeBoundStrip(std::unique_ptr<CXAudioGeneratorRecCtrlGUI>&, ControlRef, CManager*, ECXBinding);
template void CXMakeBoundStrip(std::unique_ptr<CXAudioRecorderGUI>&, ControlRef, CManager*, ECXBinding);

void CXMakeInputSwitch(std::unique_ptr<CXAudioInputGUI>& outSwitch, ControlRef inRoot, CAudioGenerator* inGenerator) {
  outSwitch = std::make_unique<CXAudioInputGUI>();
  ThrowIfOSStatus_(outSwitch->FinishCreate(inRoot));
  outSwitch->SetManager(inGenerator);  // a refusal leaves the switch unbound
}

void CXMakeInputChooser(std::unique_ptr<CXAudioInputManagerGUI>& outChooser, ControlRef inRoot, CAudioInput* inInput) {
  // Both checks come before the holder is touched, so a throw here leaves what it held.
  ThrowIfNil_(inInput);
  CAudioInputManager* manager = inInput->GetAudioInputManager();
  ThrowIfNil_(manager);
  outChooser = std::make_unique<CXAudioInputManagerGUI>();
  ThrowIfOSStatus_(outChooser->FinishCreate(inRoot));
  outChooser->SetManager(manager);
}
