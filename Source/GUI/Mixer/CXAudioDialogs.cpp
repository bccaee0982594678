/*
 * Connects the audio dialogs to the places that ask for them, through callbacks, so that those
 * callers need not know the dialog classes. InstallAudioDialogs sets four of these and
 * RemoveAudioDialogs clears the same four; one added to the first belongs in the second too.
 */
#include "GUI/Mixer/CXAudioDialogs.h"

#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioFiles/CAudioFileFactoryGUI.h"
#include "GUI/Mixer/CXAudioRoutingDLGs.h"
#include "GUI/Mixer/CXCoreAudioDriverDLG.h"
#include "GUI/Mixer/CXNewFileFormatDLG.h"

namespace {

bool AskNewFileFormat(CFStringRef inWindow, UInt32* ioType, UInt32* ioSampleRate, UInt32* ioBitDepthID,
                      UInt32* ioStereoMonoID) {
  return CXNewFileFormatDLG::GetNewFilePrms(ioType, ioSampleRate, ioBitDepthID, ioStereoMonoID, 1, inWindow);
}

}  // namespace

void InstallAudioDialogs() {
  CAudioDriverRouter::SetAudioDeviceDialog([](CAudioDriver* inDriver) -> SInt16 {
    // A driver that is not a CCoreAudioDriver arrives at the dialog as null.
    return CXCoreAudioDriverDLG::ExecuteDialog(dynamic_cast<CCoreAudioDriver*>(inDriver));
  });
  CAppSeams::SetOutputAssignmentDialog(
      [](CAudioOutputManager* inManager) -> Boolean { return CXAudioOutputMgrDLG::ExecuteDialog(inManager) == 1; });
  CAppSeams::SetInputAssignmentDialog(
      [](CAudioInputManager* inManager) -> Boolean { return CXAudioInputMgrDLG::ExecuteDialog(inManager) == 1; });
  // The hooks are read, changed in one field and written back, so the factory's other hooks
  // survive.
  CAudioFileFactoryGUI::Hooks hooks = CAudioFileFactoryGUI::GetHooks();
  hooks.getNewFilePrms = AskNewFileFormat;
  CAudioFileFactoryGUI::SetHooks(hooks);
}

void RemoveAudioDialogs() {
  CAudioDriverRouter::SetAudioDeviceDialog(nullptr);
  CAppSeams::SetOutputAssignmentDialog({});
  CAppSeams::SetInputAssignmentDialog({});
  CAudioFileFactoryGUI::Hooks hooks = CAudioFileFactoryGUI::GetHooks();
  hooks.getNewFilePrms = nullptr;
  CAudioFileFactoryGUI::SetHooks(hooks);
}
