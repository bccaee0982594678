/*
 * Connects the audio pane's six controls with the audio record. BuildControls fills the pointers,
 * LoadControls copies the record's data into the controls, and HandleMessage turns a control's
 * message back into a command. A control missing from the nib leaves its pointer null, which the
 * loading and the message handling both test.
 */
#include "Application/PrefsDialog/CXTphAudioPrefGUI.h"

#include "Application/Preferences/CTphAudioPref.h"
#include "System/MacErrors.h"

namespace {

// The audio record's commands.
enum : SInt32 {
  kRunDeviceDialog = 4101,
  kSetUseDefaultIODevices = 4102,
  kSetUseDefaultAssignedInputs = 4103,
  kSetUseDefaultAssignedOutputs = 4104,
  kConfigAssignedInputs = 4105,
  kConfigAssignedOutputs = 4106,
};

// The values of choice 2200, used both to load it and to read it back.
constexpr SInt32 kUseDefaultDevicesItem = 1, kChosenDevicesItem = 2;

}  // namespace

CXTphAudioPrefGUI::CXTphAudioPrefGUI(HIViewRef inView) : CXPrefPane(inView, kCXTphAudioPrefSignature) {}

CXTphAudioPrefGUI::~CXTphAudioPrefGUI() = default;

OSStatus CXTphAudioPrefGUI::ProcessCommand(const HICommandExtended&) { return eventNotHandledErr; }

SInt32 CXTphAudioPrefGUI::BuildControls() {
  mDefaultDevicesChoice = Wrap(2200);
  mDeviceButton = Wrap(2100);
  mUseInputsBox = Wrap(3002);
  mUseOutputsBox = Wrap(3003);
  mInputsButton = Wrap(2101);
  mOutputsButton = Wrap(2102);
  return 0;
}

void CXTphAudioPrefGUI::LoadControls() {
  // Needs a record with data, the condition HasRecordData tests; neither pointer is tested again
  // here.
  const CTphAudioPref::Data& data = *Record()->GetData();
  if (mDefaultDevicesChoice != nullptr) {
    // The choice is numbered from 1 while the flag is zero or not: flag 0 selects item 2, any
    // other value item 1.
    mDefaultDevicesChoice->SetValue(data.mUseDefaultIODevices != 0 ? kUseDefaultDevicesItem : kChosenDevicesItem);
  }
  if (mUseInputsBox != nullptr) mUseInputsBox->SetValue(OnOff(data.mUseDefaultAssignedInputs));
  if (mUseOutputsBox != nullptr) mUseOutputsBox->SetValue(OnOff(data.mUseDefaultAssignedOutputs));
}

// A message of this table answers true even when its control is missing, so the base handler does
// not take it as unknown.
bool CXTphAudioPrefGUI::HandleMessage(SInt32 inMessage, void*) {
  switch (inMessage) {
    case 2200:
      if (mDefaultDevicesChoice != nullptr) {
        // The record hands the flag, one byte, to the driver.
        UInt8 flag = mDefaultDevicesChoice->GetValue() == kUseDefaultDevicesItem ? 1 : 0;
        SendToAllByID(kSetUseDefaultIODevices, &flag);
      }
      return true;
    case 2100:
      // The button has no value to pass, so the command goes out with a null parameter.
      if (mDeviceButton != nullptr) SendToAllByID(kRunDeviceDialog, nullptr);
      return true;
    case 3002: SendValue(mUseInputsBox, kSetUseDefaultAssignedInputs, ENotify::Others); return true;
    case 3003: SendValue(mUseOutputsBox, kSetUseDefaultAssignedOutputs, ENotify::Others); return true;
    case 2101:
      if (mInputsButton != nullptr) SendToOthers(kConfigAssignedInputs, nullptr);
      return true;
    case 2102:
      if (mOutputsButton != nullptr) SendToOthers(kConfigAssignedOutputs, nullptr);
      return true;
    default: return false;
  }
}
