/*
 * Runs the audio device dialog in a modal loop over a driver and makes the device view inside it.
 * ExecuteDialog stops the driver's own polls, binds the view, registers it for time polls, and
 * undoes these steps in reverse once the loop ends.
 */
#include "GUI/Mixer/CXCoreAudioDriverDLG.h"

#include <memory>
#include <new>

#include "Audio/AudioLayer.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "ClassLib/LException.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Mixer/CXCoreAudioDriverGUI.h"
#include "GUI/Mixer/CXQuietModal.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/MacWindows.h"

CXCoreAudioDriverDLG::CXCoreAudioDriverDLG() : CXDialog(CFSTR("CXCoreAudioDriverDLG"), CFSTR("ApplicationDLGs")) {}

CXCoreAudioDriverDLG::~CXCoreAudioDriverDLG() {
  // ExecuteDialog has undone both by the time its loop is over; this covers a dialog deleted in
  // another way, so that the poller keeps no pointer to a dead view.
  if (mView != nullptr) {
    CTimePoller::RemoveReceiverToTimePoller(mView);
    mView->CManagerGUI::SetManager(nullptr);
  }
}

OSStatus CXCoreAudioDriverDLG::FinishCreate() {
  return CXReportFailures("CXCoreAudioDriverDLG::FinishCreate FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDialog::FinishCreate());
    // A second call keeps the view it has and loads the title again.
    if (mView == nullptr) {
      ControlRef placeholder = FindControlByID(kCXCoreAudioDriverKind, kCXDeviceViewPlaceholder);
      SInt32 err = 0;
      mView = CXViewCreator<CXCoreAudioDriverGUI>::Create(placeholder, nullptr, 1, &err);
      if (mView == nullptr) Throw_(err != 0 ? err : SInt32(err_NilPointer));
    }
    CResourceUtilities::LoadWindowTitle(this, kCXDeviceDialogTitleList, kCXDeviceDialogTitleItem);
    return 0;
  });
}

SInt16 CXCoreAudioDriverDLG::ExecuteDialog(CCoreAudioDriver* inDriver) {
  if (inDriver == nullptr) return 1;
  // A JACK server or a card that came since the last scan: listed once the rescan's notice arrives.
  AudioLayer::RequestRescan();
  // Remembered so that a driver that was not polling before is not started at the end.
  const bool polled = inDriver->IsReceiving();
  if (polled) inDriver->StopReceiving();
  CXQuietModal([&]() -> UInt8 {
    std::unique_ptr<CXCoreAudioDriverDLG> dialog(new (std::nothrow) CXCoreAudioDriverDLG);
    // These early returns leave the lambda alone, so the polls are still resumed below.
    if (dialog == nullptr || dialog->GetWindowRef() == nullptr) return 0;
    if (dialog->FinishCreate() != noErr) return 0;
    CXCoreAudioDriverGUI* view = dialog->mView;
    if (view != nullptr) {
      view->CManagerGUI::SetManager(inDriver);
      // The view acts on the driver's notices in its time poll, so without this the menus would
      // not follow them.
      CTimePoller::AddReceiverToTimePoller(view);
    }
    dialog->Show();
    RunAppModalLoopForWindow(dialog->GetWindowRef());
    dialog->Hide();
    if (view != nullptr) {
      CTimePoller::RemoveReceiverToTimePoller(view);
      view->CManagerGUI::SetManager(nullptr);
    }
    CTimePoller::DevoteTimeToTimePollers();
    return 1;
  });
  if (polled) inDriver->StartReceiving();
  return 1;
}
