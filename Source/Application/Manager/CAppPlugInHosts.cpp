/*
 * Connects the VST and Audio Unit managers to the shell. InstallProgramHosts registers start and
 * end functions, catalogue finders and the scan's status receiver; nothing is scanned until the
 * shell runs a start function, which pushes the settings, creates the manager and initialises it.
 * The menus then read through two static catalogue objects, which look the manager up on each call
 * and so hold no pointer that its disposal could leave dangling. The VST folder lives in the seams
 * and is copied to the manager's static settings.
 */
#include "Application/Manager/CAppPlugInHosts.h"

#include <utility>

#include "Application/StartUp/CTessaphonApp.h"
#include "Application/StartUp/CXSplashDLG.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CStrUtilities.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CPlugInFolder.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "System/MacErrors.h"

namespace {

// These wrappers return the common base pointer that ManagerGetter requires; a function returning
// the derived pointer does not convert to that type.
CPlugInManager* VSTManager() { return CVSTPlugInManager::GetVSTPlugInManager(); }
CPlugInManager* AUManager() { return CAUPlugInManager::GetAUPlugInManager(); }

// The name is a Pascal string, so a length byte of 0 marks a folder not yet chosen.
bool IsSet(const FSSpec& inFolder) { return inFolder.name[0] != 0; }

Boolean Flag(EAppSetting inSetting) { return CAppSeams::GetSetting(inSetting) != 0; }

// A file the VST scan is about to probe, while the splash is up: its line and one bar unit there, the
// splash's Cancel button shown, and the user's cancel handed to the scan (seen before its next item).
void ShowScanStatus(ConstStr255Param inText) {
  // The scan can also run with no splash up; it then goes on unreported and cannot be cancelled
  // from here.
  CXSplashDLG* splash = CXSplashDLG::GetSplashDLG();
  if (splash == nullptr) return;
  splash->ShowScanCancel(true);
  splash->UpdateSplash(inText);
  if (splash->IsCancelRequested()) CVSTPlugInManager::CancelScan();
}

SInt32 StartVSTHost() {
  // Settings go in before the manager exists, which works because the setters are static, and they
  // must precede Initialize, which scans with them.
  CAppPlugInHosts::PushScanSettings();
  // The result is not examined: the manager is created and scanned even when no folder could be
  // located.
  if (!IsSet(CAppSeams::GetVSTPlugInFolder())) CAppPlugInHosts::LocateVSTPlugInFolder();
  const SInt16 made = CVSTPlugInManager::CreateVSTPlugInManagerStaticInstance();
  if (made != 0) return made;
  CVSTPlugInManager* manager = CVSTPlugInManager::GetVSTPlugInManager();
  if (manager == nullptr) return err_NilPointer;
  const SInt16 scanned = manager->Initialize();
  // Hidden before the scan's result is looked at, so the Cancel button goes after a failed scan
  // too. The splash is fetched again rather than kept across the scan.
  if (CXSplashDLG* splash = CXSplashDLG::GetSplashDLG()) splash->ShowScanCancel(false);
  // A folder on a volume that is not mounted has been told of by the scan; the plug-ins of the other
  // folders are listed all the same.
  return scanned == nsvErr ? 0 : scanned;
}

SInt32 StartAUHost() {
  CAppPlugInHosts::PushScanSettings();
  const SInt16 made = CAUPlugInManager::CreateAUPlugInManagerStaticInstance();
  if (made != 0) return made;
  CAUPlugInManager* manager = CAUPlugInManager::GetAUPlugInManager();
  if (manager == nullptr) return err_NilPointer;
  return manager->Initialize();
}

// One catalogue per host, answered only while its manager is there.
CPlugInManagerCatalogue sVSTCatalogue(&VSTManager);
// Static objects, so the pointers the finders hand out stay valid while managers come and go.
CPlugInManagerCatalogue sAUCatalogue(&AUManager);

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The catalogue

CPlugInFolder* CPlugInManagerCatalogue::Root(EAppPlugInKind inKind) const {
  // Asked afresh on each call; the root belongs to the manager's tree and should not be kept
  // beyond the call.
  CPlugInManager* manager = mManager();
  if (manager == nullptr) return nullptr;
  return inKind == EAppPlugInKind::Effects ? manager->GetEffxPluginFolder() : manager->GetInstPluginFolder();
}

UInt32 CPlugInManagerCatalogue::GetNumOfEffects() {
  CPlugInManager* manager = mManager();
  return manager == nullptr ? 0 : manager->GetNumOfEffects();
}

UInt32 CPlugInManagerCatalogue::GetNumOfSynths() {
  CPlugInManager* manager = mManager();
  return manager == nullptr ? 0 : manager->GetNumOfSynths();
}

SInt16 CPlugInManagerCatalogue::GetSynthName(UInt32 inPosition, StringPtr outName) {
  CPlugInManager* manager = mManager();
  if (manager == nullptr || outName == nullptr) return static_cast<SInt16>(err_NilPointer);
  return manager->GetSynthName(inPosition, outName);
}

UInt32 CPlugInManagerCatalogue::GetNumOfFolders(EAppPlugInKind inKind) {
  CPlugInFolder* root = Root(inKind);
  return root == nullptr ? 0 : root->GetNumOfFoldersInThisFolder();
}

// The name is fetched first, and the count, which a caller may decline with null, is written only
// if that succeeded.
SInt16 CPlugInManagerCatalogue::GetFolder(EAppPlugInKind inKind, UInt32 inFolder, StringPtr outName,
                                          UInt32* outNumOfPlugIns) {
  CPlugInFolder* root = Root(inKind);
  if (root == nullptr || outName == nullptr) return static_cast<SInt16>(err_NilPointer);
  CPlugInFolder* folder = nullptr;
  if (!root->GetFolderItemAt(inFolder, &folder) || folder == nullptr) return kResultIndexOutOfRange;
  if (const SInt16 named = folder->GetPlugInFolderName(outName); named != 0) return named;
  if (outNumOfPlugIns != nullptr) *outNumOfPlugIns = folder->GetNumOfPlugInsInThisFolder();
  return 0;
}

// Two numberings meet here: inPlugIn is the place within the folder, while outNumber receives the
// item's own index. If the entry at place 1 of folder 2 carries index 7, the caller gets 7.
SInt16 CPlugInManagerCatalogue::GetFolderPlugIn(EAppPlugInKind inKind, UInt32 inFolder, UInt32 inPlugIn,
                                                SInt32* outNumber, StringPtr outName) {
  CPlugInFolder* root = Root(inKind);
  if (root == nullptr || outNumber == nullptr || outName == nullptr) return static_cast<SInt16>(err_NilPointer);
  CPlugInFolder* folder = nullptr;
  CPlugInFolder::PlugInFolderItem item;
  // The order of the tests matters: the folder is used for the item lookup only after it is known
  // to be found and not null. Neither output is touched on failure.
  if (!root->GetFolderItemAt(inFolder, &folder) || folder == nullptr || !folder->GetPlugInItemAt(inPlugIn, &item))
    return kResultIndexOutOfRange;
  *outNumber = item.index;
  CStrUtilities::Pstrcpy(item.name, outName);
  return 0;
}

UInt32 CPlugInManagerCatalogue::GetNumOfRootPlugIns(EAppPlugInKind inKind) {
  CPlugInFolder* root = Root(inKind);
  return root == nullptr ? 0 : root->GetNumOfPlugInsInThisFolder();
}

SInt16 CPlugInManagerCatalogue::GetRootPlugIn(EAppPlugInKind inKind, UInt32 inPlugIn, SInt32* outNumber,
                                              StringPtr outName) {
  CPlugInFolder* root = Root(inKind);
  if (root == nullptr || outNumber == nullptr || outName == nullptr) return static_cast<SInt16>(err_NilPointer);
  CPlugInFolder::PlugInFolderItem item;
  // Same result as GetFolderPlugIn, but for plug-ins lying directly in the root, so no folder is
  // looked up.
  if (!root->GetPlugInItemAt(inPlugIn, &item)) return kResultIndexOutOfRange;
  *outNumber = item.index;
  CStrUtilities::Pstrcpy(item.name, outName);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The hosts

void CAppPlugInHosts::PushScanSettings() {
  // Both managers' settings are pushed whichever host is starting.
  CVSTPlugInManager::SetMacOSXSearchSystemFolderFlag(Flag(EAppSetting::VSTSearchSystemFolder));
  CVSTPlugInManager::SetMacOSXSearchUserFolderFlag(Flag(EAppSetting::VSTSearchUserFolder));
  CVSTPlugInManager::SetAskBeforeToScanVSTFlag(Flag(EAppSetting::VSTAskBeforeScan));
  CVSTPlugInManager::SetUseVST_DBFlag(Flag(EAppSetting::VSTUseDataBase));
  CAUPlugInManager::SetMacOSXSearchAUFlag(Flag(EAppSetting::AUSearch));
  const FSSpec folder = CAppSeams::GetVSTPlugInFolder();
  // An unset folder is not pushed, as it would replace the manager's own folder with an empty one.
  if (IsSet(folder)) CVSTPlugInManager::SetVSTPlugInFolderFSSpec(folder);
}

SInt16 CAppPlugInHosts::LocateVSTPlugInFolder() {
  // Makes repeated calls harmless: the start-up locator and StartVSTHost both call this, and a
  // folder already known is never replaced.
  if (IsSet(CAppSeams::GetVSTPlugInFolder())) return 0;
  const OSErr located = CVSTPlugInManager::InitVSTPlugInFolderFSSpec(nullptr);
  if (located != noErr) return located;
  FSSpec folder{};
  CVSTPlugInManager::GetVSTPlugInFolderFSSpec(&folder);
  // From here on IsSet holds for the seams' folder, provided the manager returned a named one, and
  // later pushes hand it back to the manager.
  CAppSeams::SetVSTPlugInFolder(folder);
  return 0;
}

void CAppPlugInHosts::InstallProgramHosts() {
  CAppSeams::SetPlugInHostHooks(EAppPlugInHost::VST,
                                {&StartVSTHost, &CVSTPlugInManager::DisposeVSTPlugInManagerStaticInstance});
  CAppSeams::SetPlugInHostHooks(EAppPlugInHost::AudioUnit,
                                {&StartAUHost, &CAUPlugInManager::DisposeAUPlugInManagerStaticInstance});
  CAppSeams::SetPlugInCatalogueFinder(EAppPlugInHost::VST, []() -> CAppPlugInCatalogue* {
    // Null while the manager is absent, so a caller can tell a host that is not running from one
    // with an empty list.
    return sVSTCatalogue.HasManager() ? &sVSTCatalogue : nullptr;
  });
  CAppSeams::SetPlugInCatalogueFinder(EAppPlugInHost::AudioUnit, []() -> CAppPlugInCatalogue* {
    return sAUCatalogue.HasManager() ? &sAUCatalogue : nullptr;
  });
  CAppSeams::SetPlugInDataBaseReset(&CVSTPlugInManager::ResetPlugInDataBase);
  CVSTPlugInManager::SetScanStatusReceiver(&ShowScanStatus);
  // Before the preferences are read, so that a new preferences file keeps the folder found.
  CTessaphonApp::FolderLocator others = CTessaphonApp::SetPlugInFolderLocator({});
  // The earlier locator was taken out by swapping in an empty one, and is now moved into the new
  // one, so it still runs, after the VST folder step. It may itself be empty, hence the test
  // before the call.
  CTessaphonApp::SetPlugInFolderLocator([others = std::move(others)] {
    LocateVSTPlugInFolder();
    if (others) others();
  });
}
