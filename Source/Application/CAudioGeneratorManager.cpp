/*
 * Forwards auxiliary-list requests to the global master bus gAudioManager and keeps no state of
 * its own; each request tests the bus for null before using it.
 */
#include "Application/CAudioGeneratorManager.h"

#include "AudioEngine/CAudioManager.h"
#include "Core/Errors/ResultCodes.h"

SInt16 CAudioGeneratorManager::AttachAGToAuxChannel(CAudioGenerator* inGenerator) {
  if (gAudioManager == nullptr || inGenerator == nullptr) return kResultMissingObject;
  return inGenerator->SetAudioManager(gAudioManager, 1);
}

SInt16 CAudioGeneratorManager::DetachAGFromAuxChannel(CAudioGenerator* inGenerator) {
  if (gAudioManager == nullptr || inGenerator == nullptr) return kResultMissingObject;
  // Being on the bus is not enough: a generator on it but outside its auxiliary list is refused
  // too, so this call cannot take such a generator off the bus.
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
