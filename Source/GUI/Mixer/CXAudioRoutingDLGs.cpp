/*
 * Runs the output and input routing dialogs and returns their result byte. ExecuteDialog hands the
 * manager to a shared template, which makes the dialog, initialises it, shows it and waits in the
 * modal loop. Initialize first has FinishCreate make the routing part, then binds that part to the
 * manager. The output dialog keeps a plain pointer to a view of its window, whereas the input
 * dialog owns a controller that is no view.
 */
#include "GUI/Mixer/CXAudioRoutingDLGs.h"

#include <new>

#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "ClassLib/LException.h"
#include "GUI/Mixer/CXAudioRoutingGUI.h"
#include "GUI/Mixer/CXQuietModal.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

namespace {

// Made, initialised, shown and run; the result byte, 0 for any failure.
template <class TDialog, class TManager>
UInt8 RunRoutingDialog(TManager* inManager) {
  // The dialog lives inside this call, and its destructor unbinds it from the manager before the
  // result reaches the caller. Each early return gives 0, the same as Cancel.
  return CXQuietModal([&]() -> UInt8 {
    std::unique_ptr<TDialog> dialog(new (std::nothrow) TDialog);
    if (dialog == nullptr || dialog->GetWindowRef() == nullptr) return 0;
    if (dialog->Initialize(inManager) != 0) return 0;
    dialog->Show();
    // The result is read after the loop has ended and counts only if the loop itself reported no
    // error.
    const UInt8 result = RunAppModalLoopForWindow(dialog->GetWindowRef()) == noErr ? dialog->GetResult() : 0;
    dialog->Hide();
    return result;
  });
}

}  // namespace

// ---- Output ----

CXAudioOutputMgrDLG::CXAudioOutputMgrDLG() : CXDialog(CFSTR("CXAudioOutputMgrDLG"), CFSTR("Main DLGs")) {}

CXAudioOutputMgrDLG::~CXAudioOutputMgrDLG() {
  // Unbound before the window (and the view with it) goes.
  if (mView != nullptr) mView->CManagerGUI::SetManager(nullptr);
}

UInt8 CXAudioOutputMgrDLG::ExecuteDialog(CAudioOutputManager* inManager) {
  return RunRoutingDialog<CXAudioOutputMgrDLG>(inManager);
}

OSStatus CXAudioOutputMgrDLG::FinishCreate() {
  return CXReportFailures("CXAudioOutputMgrDLG::FinishCreate FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDialog::FinishCreate());
    // Each Initialize comes through here, so a second call keeps the existing view instead of
    // making another.
    if (mView != nullptr) return 0;
    ControlRef placeholder = FindControlByID(kCXAudioOutputManagerKind, kCXOutputRoutingPlaceholder);
    SInt32 err = 0;
    mView = CXViewCreator<CXAudioOutputManagerGUI>::Create(placeholder, nullptr, 1, &err);
    // A missing view without an error code still has to fail, hence the nil-pointer code in place
    // of 0.
    if (mView == nullptr) Throw_(err != 0 ? err : SInt32(err_NilPointer));
    return 0;
  });
}

SInt16 CXAudioOutputMgrDLG::Initialize(CAudioOutputManager* inManager) {
  return Code16(CXReportFailures("CXAudioOutputMgrDLG::Initialize FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(FinishCreate());
    if (mView != nullptr) mView->CManagerGUI::SetManager(inManager);
    return 0;
  }));
}

// ---- Input ----

CXAudioInputMgrDLG::CXAudioInputMgrDLG() : CXDialog(CFSTR("CXAudioInputMgrDLG"), CFSTR("Main DLGs")) {}

// The controller is dropped here, while the window and its buttons still exist; its own destructor
// unbinds it from the manager.
CXAudioInputMgrDLG::~CXAudioInputMgrDLG() { mController.reset(); }

UInt8 CXAudioInputMgrDLG::ExecuteDialog(CAudioInputManager* inManager) {
  return RunRoutingDialog<CXAudioInputMgrDLG>(inManager);
}

OSStatus CXAudioInputMgrDLG::FinishCreate() {
  return CXReportFailures("CXAudioInputMgrDLG::FinishCreate FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDialog::FinishCreate());
    if (mController != nullptr) return 0;
    // The input windows' controller, over this window's two buttons: the dialog changes the manager.
    mController = std::make_unique<CXAudioInputManagerGUI>();
    ThrowIfOSErr_(mController->FinishCreate(GetRootControl()));
    return 0;
  });
}

SInt16 CXAudioInputMgrDLG::Initialize(CAudioInputManager* inManager) {
  return Code16(CXReportFailures("CXAudioInputMgrDLG::Initialize FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(FinishCreate());
    // Bound last, when the controller has already looked up its buttons and there are menus to
    // fill.
    if (mController != nullptr) mController->SetManager(inManager);
    return 0;
  }));
}
