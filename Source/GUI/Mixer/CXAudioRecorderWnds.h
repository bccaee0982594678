// The windows of the recorder documents, both of the nib "AudioInputOutput":
//
// CXAudioInputRecDocWnd (window "CAudioInputRecorderDoc"), over a CAudioInputRecorder: the background
// image ('cImg' 1000), the recorder's gain strip (its refusal ends Initialize), record transport
// (CXAudioGeneratorRecCtrlGUI, the same), recording status (CXAudioRecorderGUI, a refusal ignored), the
// switch of the recorder's live input (refusal ignored) and that input's chooser: "nilP" without an input
// or an input manager. Its commands are the input window's: "ok  " the document's 201, the chooser's menu.
//
// CXAudioMasterOutRecDocWnd (window "CAudioMasterOutRecDoc"), over the CAudioMasterOutRec: the record
// transport (refusal ends Initialize), the status and the recorder's own switch ('tBtn' 10301; refusals
// ignored). "ok  " and the close box have the document finish the current file (1241); "ok  " then has
// it hide the window (1240), the close box hides it at once: the window is never closed, its document
// lives as long as the program.
//
// Each window owns its strips and deletes them, in the order they are listed, before the base window goes.
// Main thread only.
#pragma once

#include <memory>

#include "Application/Documents/CXDocWindow.h"

class CAudioInputRecorder;
class CAudioMasterOutRec;
class CXAudioGeneratorGainCtrlGUI;
class CXAudioGeneratorRecCtrlGUI;
class CXAudioInputGUI;
class CXAudioInputManagerGUI;
class CXAudioRecorderGUI;

class CXAudioInputRecDocWnd : public CXDocWindow {
public:
  CXAudioInputRecDocWnd(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler);
  ~CXAudioInputRecDocWnd() override;

  virtual SInt32 Initialize(CAudioInputRecorder* inRecorder);
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

  CXAudioGeneratorRecCtrlGUI* GetRecordTransport() const { return mRecordTransport.get(); }
  CXAudioRecorderGUI* GetRecordingStatus() const { return mRecordingStatus.get(); }
  CXAudioInputGUI* GetInputSwitch() const { return mInputSwitch.get(); }
  CXAudioGeneratorGainCtrlGUI* GetGainStrip() const { return mGainStrip.get(); }
  CXAudioInputManagerGUI* GetInputChooser() const { return mInputChooser.get(); }

private:
  std::unique_ptr<CXAudioGeneratorRecCtrlGUI> mRecordTransport;
  std::unique_ptr<CXAudioRecorderGUI> mRecordingStatus;
  std::unique_ptr<CXAudioInputGUI> mInputSwitch;
  std::unique_ptr<CXAudioGeneratorGainCtrlGUI> mGainStrip;
  std::unique_ptr<CXAudioInputManagerGUI> mInputChooser;
};

enum : SInt32 { kMasterOutRecWndCmd_ShowHide = 1240, kMasterOutRecWndCmd_NextFile = 1241 };

class CXAudioMasterOutRecDocWnd : public CXDocWindow {
public:
  CXAudioMasterOutRecDocWnd(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler);
  ~CXAudioMasterOutRecDocWnd() override;

  virtual SInt32 Initialize(CAudioMasterOutRec* inRecorder);
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  // 1241 to the document (when there is one), then hidden.
  void Close() override;

  CXAudioInputGUI* GetRecorderSwitch() const { return mRecorderSwitch.get(); }
  CXAudioGeneratorRecCtrlGUI* GetRecordTransport() const { return mRecordTransport.get(); }
  CXAudioRecorderGUI* GetRecordingStatus() const { return mRecordingStatus.get(); }

private:
  std::unique_ptr<CXAudioInputGUI> mRecorderSwitch;
  std::unique_ptr<CXAudioGeneratorRecCtrlGUI> mRecordTransport;
  std::unique_ptr<CXAudioRecorderGUI> mRecordingStatus;
};
