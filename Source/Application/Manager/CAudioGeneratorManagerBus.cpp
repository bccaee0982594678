// The document manager's process-wide settings and the master bus's auxiliary list as the previews reach
// it: apart from the manager's object, so that a library that only previews links none of the documents.
#include "Application/Manager/CAudioGeneratorManager.h"

#include <algorithm>

#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioExtSendsMgr.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Errors/ResultCodes.h"

SInt32 gCurrentPlugInMenuID = 21000;

SInt16 CAudioGeneratorManager::AttachAGToAuxChannel(CAudioGenerator* inGenerator) {
  if (gAudioManager == nullptr || inGenerator == nullptr) return kResultMissingObject;
  return inGenerator->SetAudioManager(gAudioManager, 1);
}

SInt16 CAudioGeneratorManager::DetachAGFromAuxChannel(CAudioGenerator* inGenerator) {
  if (gAudioManager == nullptr || inGenerator == nullptr) return kResultMissingObject;
  if (inGenerator->GetAudioManager() != gAudioManager || inGenerator->IsInAuxiliaryList() == 0)
    return kResultNotInList;
  return inGenerator->SetAudioManager(nullptr, 0);
}

SInt16 CAudioGeneratorManager::SetOnOffSoloAuxChannel(UInt8 inOn) {
  if (gAudioManager == nullptr) return kResultMissingObject;
  gAudioManager->DoCommand(kAudioManagerCmd_SoloAuxChannel, &inOn);
  return 0;
}

CAudioManager* CAudioGeneratorManager::GetAudioManager() { return gAudioManager; }
// A chain refuses more slots than it holds: a larger count would leave every new strip, the master bus's
// at start-up among them, without its chain.
UInt32 CAudioGeneratorManager::GetDefaultNumOfEffxSlots() {
  return UInt32(std::min<SInt64>(CAppSeams::GetSetting(EAppSetting::DocManagerDefaultNumOfEffxSlots),
                                 CAudioExtSendsMgr::kMaxNumOfAudioEffectControls));
}
void CAudioGeneratorManager::SetDefaultNumOfEffxSlots(UInt32 inSlots) {
  CAppSeams::SetSetting(EAppSetting::DocManagerDefaultNumOfEffxSlots, inSlots);
}
UInt8 CAudioGeneratorManager::GetOpenAudioFileAfterRx() {
  return UInt8(CAppSeams::GetSetting(EAppSetting::DocManagerOpenAudioFileAfterRx));
}
void CAudioGeneratorManager::SetOpenAudioFileAfterRx(UInt8 inFlag) {
  CAppSeams::SetSetting(EAppSetting::DocManagerOpenAudioFileAfterRx, inFlag);
}

