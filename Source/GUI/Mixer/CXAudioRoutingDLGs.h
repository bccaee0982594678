// The application-modal routing dialogs of the nib "Main DLGs". Every choice takes effect at once in the
// manager; OK and Cancel only end the dialog, and the result tells the caller whether to keep the choices
// (the audio preferences keep channels 0 and 1 as their default assigned outputs or inputs after OK).
//
// CXAudioOutputMgrDLG (window "CXAudioOutputMgrDLG"): a CXAudioOutputManagerGUI in place of 'aomG' 2000.
// CXAudioInputMgrDLG (window "CXAudioInputMgrDLG"): a CXAudioInputManagerGUI over the window's root, its
// buttons 'aimG' 10201 and 10202, so that the dialog changes the input manager the preferences then read.
// Main thread only.
#pragma once

#include <memory>

#include "GUI/Toolkit/Dialogs/CXDialog.h"

class CAudioInputManager;
class CAudioOutputManager;
class CXAudioInputManagerGUI;
class CXAudioOutputManagerGUI;

class CXAudioOutputMgrDLG : public CXDialog {
public:
  CXAudioOutputMgrDLG();
  ~CXAudioOutputMgrDLG() override;

  // 1 after OK; 0 after Cancel or any failure (not reported).
  static UInt8 ExecuteDialog(CAudioOutputManager* inManager);
  OSStatus FinishCreate() override;
  // FinishCreate, then the view bound to the manager. 0 or the code (traced).
  virtual SInt16 Initialize(CAudioOutputManager* inManager);
  CXAudioOutputManagerGUI* GetRoutingView() const { return mView; }

private:
  CXAudioOutputManagerGUI* mView = nullptr;  // a view of the window
};

class CXAudioInputMgrDLG : public CXDialog {
public:
  CXAudioInputMgrDLG();
  ~CXAudioInputMgrDLG() override;

  static UInt8 ExecuteDialog(CAudioInputManager* inManager);
  OSStatus FinishCreate() override;
  virtual SInt16 Initialize(CAudioInputManager* inManager);
  CXAudioInputManagerGUI* GetRoutingController() const { return mController.get(); }

private:
  std::unique_ptr<CXAudioInputManagerGUI> mController;
};
