// The window of a live input document (window "CAudioInputDoc" of the nib "AudioInputOutput"): the
// background image ('cImg' 1000), the input's gain strip, its on/off switch (CXAudioInputGUI, 'tBtn' 10301)
// and its input chooser (CXAudioInputManagerGUI over 'aimG' 10201 and 10202, bound to the input's input
// manager: "nilP" without one). "ok  " hands command 201 to the document and is handled; other commands are
// offered to the chooser, then to the document window. Its strips go with it, in that order. Main thread.
#pragma once

#include <memory>

#include "Application/Documents/CXDocWindow.h"

class CAudioInput;
class CXAudioGeneratorGainCtrlGUI;
class CXAudioInputGUI;
class CXAudioInputManagerGUI;

class CXAudioInputWnd : public CXDocWindow {
public:
  CXAudioInputWnd(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler);
  ~CXAudioInputWnd() override;

  // The image, the gain strip bound to the input (its refusal is the result), the switch bound to the
  // input (a refusal ignored), the chooser bound to its input manager: "nilP" for a null input or one
  // without an input manager.
  virtual SInt32 Initialize(CAudioInput* inInput);
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

  CXAudioInputGUI* GetInputSwitch() const { return mInputSwitch.get(); }
  CXAudioGeneratorGainCtrlGUI* GetGainStrip() const { return mGainStrip.get(); }
  CXAudioInputManagerGUI* GetInputChooser() const { return mInputChooser.get(); }

private:
  std::unique_ptr<CXAudioInputGUI> mInputSwitch;
  std::unique_ptr<CXAudioGeneratorGainCtrlGUI> mGainStrip;
  std::unique_ptr<CXAudioInputManagerGUI> mInputChooser;
};

// The input windows' commands: "ok  " the document's 201 (handled), the chooser's menu commands, the rest
// the document window's.
Boolean CXHandleInputWindowCommand(CXDocWindow& inWindow, CXAudioInputManagerGUI* inChooser,
                                   const HICommandExtended& inCommand);
