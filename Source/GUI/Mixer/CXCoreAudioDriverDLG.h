// The audio device dialog (window "CXCoreAudioDriverDLG" of the nib "ApplicationDLGs", titled from string
// list 1004 item 19): the device view (CXCoreAudioDriverGUI) over the system audio driver, application-
// modal. The driver router runs it with the driver suspended (CAudioDriverRouter::SetAudioDevice); as it
// opens it marks a rescan of the hardware's devices, so that a JACK server or card that came since is
// listed (the driver's 2814 rebuilds the menus at the view's next poll). The driver's own time polls are
// held off while it is open and resumed after. OK and Cancel only close it: every choice has reached the
// driver. Main thread only.
#pragma once

#include "GUI/Toolkit/Dialogs/CXDialog.h"

class CCoreAudioDriver;
class CXCoreAudioDriverGUI;

enum : SInt16 { kCXDeviceDialogTitleList = 1004, kCXDeviceDialogTitleItem = 19 };

class CXCoreAudioDriverDLG : public CXDialog {
public:
  CXCoreAudioDriverDLG();
  ~CXCoreAudioDriverDLG() override;

  // Runs the dialog over the driver; 1 in every case (a failure ends it quietly, the driver's polls
  // restored).
  static SInt16 ExecuteDialog(CCoreAudioDriver* inDriver);
  // The device view made in place of 'acdG' 1000, the title set. 0 or the code.
  OSStatus FinishCreate() override;
  CXCoreAudioDriverGUI* GetDeviceView() const { return mView; }

private:
  CXCoreAudioDriverGUI* mView = nullptr;  // a view of the window
};
