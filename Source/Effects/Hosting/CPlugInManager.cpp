/*
 * Supplies default answers for a plug-in catalogue and holds its two folder trees. Initialize
 * calls the virtual BuildPlugInList, so a subclass that overrides just the latter is still reached
 * through the former. The folder getters lend pointers and keep ownership here.
 */
#include "Effects/Hosting/CPlugInManager.h"

#include "Core/Errors/ResultCodes.h"

CPlugInManager::CPlugInManager() = default;
CPlugInManager::~CPlugInManager() = default;

SInt16 CPlugInManager::Initialize() { return BuildPlugInList(); }
SInt16 CPlugInManager::BuildPlugInList() { return kResultNotImplemented; }
UInt32 CPlugInManager::GetNumOfSynths() { return 0; }
UInt32 CPlugInManager::GetNumOfEffects() { return 0; }
SInt16 CPlugInManager::GetSynthName(UInt32, StringPtr) { return kResultNotImplemented; }
SInt16 CPlugInManager::GetEffectName(UInt32, StringPtr) { return kResultNotImplemented; }
CPlugInFolder* CPlugInManager::GetEffxPluginFolder() { return mEffectRoot.get(); }
CPlugInFolder* CPlugInManager::GetInstPluginFolder() { return mInstrumentRoot.get(); }
SInt16 CPlugInManager::BuildEffxPlugInFolder() { return kResultNotImplemented; }
SInt16 CPlugInManager::BuildInstPlugInFolder() { return kResultNotImplemented; }

void CPlugInManager::MakeRoots() {
  static const Str255 kRoot = {4, 'R', 'o', 'o', 't'};
  // Assigning a new root destroys the old tree, so folder pointers obtained earlier become
  // invalid.
  mEffectRoot = std::make_unique<CPlugInFolder>(kRoot);
  mInstrumentRoot = std::make_unique<CPlugInFolder>(kRoot);
}
