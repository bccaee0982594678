/*
 * Hands out names, file references and positions from a list of drivers, with indexes counted from
 * 1 so that 0 can stand for no entry. Opening and closing become commands to mAudioDriver, which
 * this base reads but does not create. The base lists nothing itself: Initialize calls the virtual
 * BuildDriversList, and a subclass fills mDriversList there.
 */
#include "AudioEngine/CAudioDriverManager.h"

#include "AudioEngine/CAudioDriver.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFileUtilities.h"
#include "Core/Text/CStrUtilities.h"
#include "Files/Resources/Resources.h"

CAudioDriverManager::CAudioDriverManager() = default;

CAudioDriverManager::~CAudioDriverManager() = default;

void CAudioDriverManager::Initialize() {
  // A code other than 0 is thrown before mSelectable is set, so a manager whose list failed stays
  // unselectable.
  ThrowIfOSErr_(BuildDriversList(nullptr));
  mSelectable = 1;
}

SInt16 CAudioDriverManager::BuildDriversList(const FSSpec*) { return 0; }

UInt32 CAudioDriverManager::GetNumOfDrivers() const { return static_cast<UInt32>(mDriversList.size()); }

SInt16 CAudioDriverManager::GetDriverName(UInt32 inIndex, Str255 outName) const {
  if (outName == nullptr) return kResultBadValue;
  // The default name goes in before the range check. With two entries, index 3 returns 2407 and
  // index 0 returns 0, and both leave the default name in outName.
  GetIndString(outName, kDialogStringList, kDefaultDriverNameItem);
  if (inIndex > GetNumOfDrivers()) return kResultIndexOutOfRange;
  if (inIndex >= 1) CStrUtilities::Pstrcpy(mDriversList[inIndex - 1].name, outName);
  return 0;
}

SInt16 CAudioDriverManager::GetDriverFSSpec(UInt32 inIndex, FSSpec* outSpec) const {
  if (inIndex > GetNumOfDrivers()) return kResultIndexOutOfRange;
  // Index 0 passes the range check above, so it must stop here; inIndex - 1 would otherwise wrap
  // to a huge position.
  if (inIndex < 1 || outSpec == nullptr) return kResultBadValue;
  *outSpec = mDriversList[inIndex - 1];
  return 0;
}

UInt32 CAudioDriverManager::GetDriverIndexByName(ConstStr255Param inName) const {
  if (inName == nullptr) return 0;
  for (size_t i = 0; i < mDriversList.size(); ++i) {
    if (CStrUtilities::Pstrcompare(mDriversList[i].name, inName)) return static_cast<UInt32>(i + 1);
  }
  return 0;
}

UInt32 CAudioDriverManager::GetDriverIndexByFSpec(const FSSpec* inSpec) const {
  if (inSpec == nullptr) return 0;
  for (size_t i = 0; i < mDriversList.size(); ++i) {
    if (CFileUtilities::CompareFSSpecs(&mDriversList[i], inSpec)) return static_cast<UInt32>(i + 1);
  }
  return 0;
}

SInt32 CAudioDriverManager::GetCurrentDriverIndex() const {
  return mAudioDriver != nullptr ? mAudioDriver->GetCurrentDriverIndex() : 1;
}

Boolean CAudioDriverManager::IsAudioDriverSelectable() const { return mSelectable != 0; }

SInt16 CAudioDriverManager::DoOpenDriver(FSSpec* inSpec) {
  if (mAudioDriver == nullptr) return kResultMissingObject;
  return mAudioDriver->DoCommand(kAudioDriverCmd_Open, inSpec);
}

SInt16 CAudioDriverManager::DoCloseDriver() {
  if (mAudioDriver == nullptr) return kResultMissingObject;
  return mAudioDriver->DoCommand(kAudioDriverCmd_Close, nullptr);
}

CAudioDriver* CAudioDriverManager::GetAudioDriver() const { return mAudioDriver; }

Boolean CAudioDriverManager::ValidateAddRefCaller(void* inCaller) {
  // Null is accepted explicitly, because with no driver set it would equal mAudioDriver and be
  // refused.
  return inCaller == nullptr || inCaller != static_cast<void*>(mAudioDriver);
}

Boolean CAudioDriverManager::ValidateReleaseCaller(void* inCaller) {
  return inCaller == nullptr || inCaller != static_cast<void*>(mAudioDriver);
}
