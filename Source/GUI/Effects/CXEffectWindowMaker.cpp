/*
 * Chooses and makes the window for an effect, wrapped by MakeSlotWindow. Built-in effects get a
 * dialog initialized here around a pane from the nib; plug-ins get a dialog picked by effect type
 * and editor choice, handed over without an Initialize call here. InstallEffectWindows registers
 * this maker with the slot host.
 */
#include "GUI/Effects/CXEffectWindowMaker.h"

#include "Core/Errors/ResultCodes.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CVSTPlugIn.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXEffectPanes.h"
#include "GUI/Effects/CXVSTPlugInEditorDLG.h"

SInt16 CXEffectWindowMaker::NewIntEffectWindow(const CAudioEffectCreators::Pane& inPane, CAudioEffect* inEffect,
                                               std::unique_ptr<CAudioEffectWindow>* outWindow) {
  if (outWindow == nullptr) return SInt16(kResultMissingObject);
  // Emptied first, so every later failure leaves no window. A result of 0 can also come with an
  // empty pointer, so callers must check both.
  outWindow->reset();
  if (CXEffectPanes::Find(inPane.signature) == nullptr) return 0;  // a pane still to come: no window
  CFStringRef windowName = CFStringCreateWithCString(nullptr, inPane.windowName != nullptr ? inPane.windowName : "",
                                                     kCFStringEncodingUTF8);
  CFStringRef nibName = CFStringCreateWithCString(nullptr, kIntEffectPaneNibName, kCFStringEncodingUTF8);
  const CXViewNibInfoID location{inPane.signature, inPane.controlID, windowName, nibName};
  auto window = std::make_unique<CXTphEffectDLG>();
  const SInt32 result = window->Initialize(&location, inEffect);
  // Both names are released before the result is tested, so the failure path does not leak them;
  // the dialog is then destroyed by its unique_ptr.
  CFRelease(nibName);
  CFRelease(windowName);
  if (result != 0) return SInt16(result);
  *outWindow = CXAudioEffectDLG::MakeSlotWindow(std::move(window));
  return 0;
}

std::unique_ptr<CAudioEffectWindow> CXEffectWindowMaker::NewPlugInWindow(SInt16, CAudioEffect* inEffect,
                                                                         Boolean inCustomEditor) {
  if (inEffect == nullptr) return nullptr;
  // The type matters only when a custom editor is wanted; otherwise every effect gets the same
  // dialog.
  if (inCustomEditor && dynamic_cast<CVSTPlugIn*>(inEffect) != nullptr)
    return CXAudioEffectDLG::MakeSlotWindow(std::make_unique<CXVSTPlugInEditorDLG>());
  if (inCustomEditor) return CXAudioEffectDLG::MakeSlotWindow(std::make_unique<CXAUPlugInEditorDLG>());
  return CXAudioEffectDLG::MakeSlotWindow(std::make_unique<CXAUPlugInNoEditorDLG>());
}

void InstallEffectWindows() { CEffectSlotHost::SetWindowMaker(std::make_shared<CXEffectWindowMaker>()); }
