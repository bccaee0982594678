// The window of a live input document (window "CAudioInputDoc" of the nib "AudioInputOutput"): the
// background image ('cImg' 1000), the input's gain strip and its on/off switch (CXAudioInputGUI, 'tBtn'
// 10301). The input must have an input manager ("nilP" without one); its input chooser is the routing
// dialogs' view. "ok  " hands command 201 to the document and is handled. Its strips go with it. Main thread.
#pragma once

#include <memory>

#include "Application/Documents/CXDocWindow.h"

class CAudioInput;
class CXAudioGeneratorGainCtrlGUI;
class CXAudioInputGUI;

class CXAudioInputWnd : public CXDocWindow {
public:
  CXAudioInputWnd(CFStringRef inWindowName, CFStringRef inNibName, CCommandHandler* inHandler);
  ~CXAudioInputWnd() override;

  // The image, the gain strip bound to the input (its refusal is the result), the switch bound to the
  // input (a refusal ignored): "nilP" for a null input or one without an input manager.
  virtual SInt32 Initialize(CAudioInput* inInput);
  Boolean HandleCommand(const HICommandExtended& inCommand) override;

  CXAudioInputGUI* GetInputSwitch() const { return mInputSwitch.get(); }
  CXAudioGeneratorGainCtrlGUI* GetGainStrip() const { return mGainStrip.get(); }

private:
  std::unique_ptr<CXAudioInputGUI> mInputSwitch;
  std::unique_ptr<CXAudioGeneratorGainCtrlGUI> mGainStrip;
};
