// Every test of the engine starts from the layers' defaults, the program-wide clip test, play-using-interrupt
// flag and assignment defaults at start, the transport's return flag and the players' snapping off, and no
// driver router (nor its factory and device dialog).
#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioIOManager.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  SystemTesting::Reset();
  CFTesting::Reset();
  FilesTesting::Reset();
  ResourcesTesting::Reset();
  CAudioGenerator::SetVMPeakDetectionCodeID(1);
  CTransportUser::SetReturnToStartPositionOnStopFlag(1);
  CAudioFilePlayer::SetAutoZeroPositionFlag(0);
  CAudioFilePlayer::SetAutoZeroLooksForward(0);
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  CAudioDriverRouter::SetCoreAudioDriverManagerFactory(nullptr);
  CAudioDriverRouter::SetAudioDeviceDialog(nullptr);
  CAudioDriverRouter::SetDefaultAudioDriverID(kCoreAudioDriverID);
  CAudioDriver::SetPlayUsingIRQFlag(1);
  CAudioIOManager::SetUseDefaultAssignedInputs(1);
  CAudioIOManager::SetDefaultAssignedInputL(0);
  CAudioIOManager::SetDefaultAssignedInputR(1);
  CAudioIOManager::SetUseDefaultAssignedOutputs(1);
  CAudioIOManager::SetDefaultAssignedOutputL(0);
  CAudioIOManager::SetDefaultAssignedOutputR(1);
});
}  // namespace
