/*
 * Ties the driver singleton's life to a manager object: the installed factory makes the manager,
 * Initialize creates and prepares the driver before the base's own setup, and the destructor
 * disposes of it.
 */
#include "AudioEngine/CCoreAudioDriverManager.h"

#include <cstring>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CMacOSUtilities.h"
#include "Files/Resources/Resources.h"

CCoreAudioDriverManager::~CCoreAudioDriverManager() {
  // The comparison leaves alone a pointer that is no longer the current singleton, so a driver
  // already disposed of elsewhere is not disposed of twice.
  if (mAudioDriver != nullptr && mAudioDriver == CCoreAudioDriver::GetCoreAudioDriver())
    CCoreAudioDriver::DisposeCoreAudioDriverStaticInstance();
  mAudioDriver = nullptr;
}

void CCoreAudioDriverManager::Initialize() {
  if (!CMacOSUtilities::RunningOnCarbonX()) Throw_(kResultSystemTooOld);
  ThrowIfOSErr_(CCoreAudioDriver::CreateCoreAudioDriverStaticInstance());
  CCoreAudioDriver* driver = CCoreAudioDriver::GetCoreAudioDriver();
  if (driver == nullptr) Throw_(err_NilPointer);
  // Stored before the driver's Initialize, so if that throws, this manager's destructor still
  // finds the singleton and disposes of it.
  mAudioDriver = driver;
  ThrowIfOSErr_(driver->Initialize());
  CAudioDriverManager::Initialize();
}

SInt16 CCoreAudioDriverManager::BuildDriversList(const FSSpec*) {
  mDriversList.clear();
  FSSpec spec = {};
  spec.vRefNum = 0;
  spec.parID = 0;
  GetIndString(spec.name, kDialogStringList, kDefaultDriverNameItem);
  if (spec.name[0] == 0) {
    static const char kName[] = "System Audio";
    // Pascal string: the length byte is 12, the text without its terminating zero.
    spec.name[0] = sizeof kName - 1;
    std::memcpy(spec.name + 1, kName, sizeof kName - 1);
  }
  mDriversList.push_back(spec);
  return 0;
}

void CCoreAudioDriverManager::InstallInRouter() {
  CAudioDriverRouter::SetCoreAudioDriverManagerFactory([] { return new CCoreAudioDriverManager; });
}
