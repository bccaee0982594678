// The audio pane of the preferences dialog ("aupG" 6005), over the audio record: whether the system's
// default devices are used (choice 2200: 1 yes, 2 the devices chosen in the device dialog), the device
// dialog itself (2100), and the default input and output assignments (3002, 3003 use them; 2101, 2102
// run the assignment dialogs over the preferences dialog). The default-devices choice and the device
// dialog act on the audio driver at once (everyone told), so that a Cancel of the preferences undoes
// neither; the rest changes only the record (the others told). HI commands reaching the pane pass on.
#pragma once

#include "Application/Preferences/CTphAudioPref.h"
#include "Application/PrefsDialog/CXPrefPaneView.h"


enum : OSType { kCXTphAudioPrefSignature = 'aupG' };

class CXTphAudioPrefGUI : public CXPrefPane<CXTphAudioPrefGUI, CTphAudioPref> {
public:
  static constexpr const char* kClassName = "CXTphAudioPrefGUI";

  explicit CXTphAudioPrefGUI(HIViewRef inView);
  ~CXTphAudioPrefGUI() override;

  virtual void RefreshParameters() {}
  // Handles nothing: -9874.
  virtual OSStatus ProcessCommand(const HICommandExtended& inCommand);

protected:
  SInt32 BuildControls() override;
  void LoadControls() override;
  bool HandleMessage(SInt32 inMessage, void* ioParam) override;

private:

  CXControlWrapper* mDefaultDevicesChoice = nullptr;  // 2200
  CXControlWrapper* mDeviceButton = nullptr;          // 2100
  CXControlWrapper* mUseInputsBox = nullptr;          // 3002
  CXControlWrapper* mInputsButton = nullptr;          // 2101
  CXControlWrapper* mUseOutputsBox = nullptr;         // 3003
  CXControlWrapper* mOutputsButton = nullptr;         // 2102
};
