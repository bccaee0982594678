/*
 * Keeps five preference records, one file and the owners of the values in step, mostly by passes
 * over the records in one fixed order. Initialize makes the records and then takes one of two
 * ways: a file that was already there is loaded and pushed to the owners, while a new, unreadable
 * or missing one leads to collecting the values in force and trying to save them. ExecuteDialog
 * puts the same passes around the dialog. mPreferencesFile may be null, so loading and saving test
 * it first, and the passes skip a null record.
 */
#include "Application/Preferences/CTphPrefManager.h"

#include <new>

#include "Application/Preferences/CAppPreference.h"
#include "Application/Preferences/CGeneralTphPref.h"
#include "Application/Preferences/CTphAudioPref.h"
#include "Application/Preferences/CTphEditorPref.h"
#include "Application/Preferences/CTphNetworkPref.h"
#include "Application/Preferences/CTphPlugInsPref.h"
#include "Application/PrefsDialog/CXPreferencesDLG.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CPreferencesFile.h"
#include "System/MacErrors.h"

const NumVersion gTphPrefManagerVers{1, 0x00, 0x80, 0};

namespace {

constexpr UInt32 kApplicationSignature = 'Tph+';
constexpr SInt16 kPreferencesErrors = 12008;
constexpr SInt16 kSaveFailedItem = 1;
constexpr SInt16 kUnreadableItem = 3;

}  // namespace

CTphPrefManagerGUI::CTphPrefManagerGUI() = default;
CTphPrefManagerGUI::~CTphPrefManagerGUI() = default;

Boolean CTphPrefManagerGUI::ExecuteDialog(TphPrefManagerData* inData) {
  return CXTessaphonPrefDLG::ExecuteDialog(inData);
}

CTphPrefManager::CTphPrefManager() = default;

CTphPrefManager::~CTphPrefManager() { DeleteRecordsAndGUI(); }

// Resetting an empty pointer does nothing, so this also clears a half-made set, as when Initialize
// fails after the second record.
void CTphPrefManager::DeleteRecordsAndGUI() {
  mPrefManagerGUI.reset();
  mGeneralPref.reset();
  mNetworkPref.reset();
  mEditorPref.reset();
  mPlugInsPref.reset();
  mAudioPref.reset();
}

// The pointers are borrowed and gathered afresh on each call, null where no record was made. The
// editor stands before the network record here, though Initialize makes them the other way round;
// a change of this order changes both the chunks' order in the file and the order of the pushes.
std::array<CAppPreference*, 5> CTphPrefManager::FileOrder() const {
  return {mGeneralPref.get(), mEditorPref.get(), mNetworkPref.get(), mPlugInsPref.get(), mAudioPref.get()};
}

CAppPreference* CTphPrefManager::GetRecord(ERecord inRecord) const {
  switch (inRecord) {
    case ERecord::General: return mGeneralPref.get();
    case ERecord::Network: return mNetworkPref.get();
    case ERecord::Editor: return mEditorPref.get();
    case ERecord::PlugIns: return mPlugInsPref.get();
    case ERecord::Audio: return mAudioPref.get();
  }
  // Reached only with a value outside the enumeration, since each enumerator returns above.
  return nullptr;
}

std::unique_ptr<CAppPreference> CTphPrefManager::MakeRecord(ERecord inRecord) {
  switch (inRecord) {
    case ERecord::General: return std::make_unique<CGeneralTphPref>();
    case ERecord::Editor: return std::make_unique<CTphEditorPref>();
    case ERecord::Network: return std::make_unique<CTphNetworkPref>();
    case ERecord::PlugIns: return std::make_unique<CTphPlugInsPref>();
    case ERecord::Audio: return std::make_unique<CTphAudioPref>();
  }
  return nullptr;
}

std::unique_ptr<CTphPrefManagerGUI> CTphPrefManager::MakePrefManagerGUI() {
  return std::make_unique<CTphPrefManagerGUI>();
}

SInt16 CTphPrefManager::Initialize(CFStringRef inFileName) {
  // Tested before anything is touched, so a null name leaves existing records and the file as they
  // are.
  if (inFileName == nullptr) return static_cast<SInt16>(err_NilPointer);
  // Without a file (a configuration folder that cannot be written) the program runs on the values in
  // force, which the records still hold for the dialog; the user is told they will not be kept.
  SInt16 fileErr = CPrefManager::Initialize(inFileName, kApplicationSignature, gTphPrefManagerVers);
  SInt16 err = noErr;
  try {
    DeleteRecordsAndGUI();  // a second call starts again
    mGeneralPref = MakeRecord(ERecord::General);
    mPrefManagerGUI = MakePrefManagerGUI();
    // A null record is merely skipped later, but a null GUI fails the whole start.
    ThrowIfNil_(mPrefManagerGUI);
    mNetworkPref = MakeRecord(ERecord::Network);
    mEditorPref = MakeRecord(ERecord::Editor);
    mPlugInsPref = MakeRecord(ERecord::PlugIns);
    mAudioPref = MakeRecord(ERecord::Audio);

    if (mPreferencesFile != nullptr && !mPreferencesFile->IsItNewFile()) {
      err = LoadDataFromFile();
      // The push waits until the whole load has succeeded. If the third of five records fails, the
      // first two already hold values from the file, yet no owner has seen them, and CollectData
      // below runs over the records again.
      if (err == noErr) {
        BroadcastData();
        return noErr;
      }
      // The values of a file that cannot be read go nowhere: the file is kept aside and a new one is
      // written from the values in force. A file that can be neither kept aside nor replaced stays.
      DoErrorByID(kPreferencesErrors, kUnreadableItem, err, false);
      fileErr = RebuildFile(inFileName);
    }
    CollectData();
    // Without a file the earlier failure is the code to report; ioErr stands in when no code is at
    // hand, so err cannot be 0 here and the user is told.
    err = mPreferencesFile != nullptr ? SaveDataToFile() : (fileErr != noErr ? fileErr : SInt16{ioErr});
    if (err != noErr) DoErrorByID(kPreferencesErrors, kSaveFailedItem, err, false);
    return noErr;
  } catch (const LException& error) {
    err = static_cast<SInt16>(error.GetErrorCode());
  } catch (const std::bad_alloc&) {
    err = static_cast<SInt16>(err_NilPointer);
  }
  // With the general record gone, a later ExecuteDialog returns at once.
  DeleteRecordsAndGUI();
  DoErrorDebug("CTphPrefManager::Initialize FAILED", err);
  return err;
}

SInt16 CTphPrefManager::RebuildFile(CFStringRef inFileName) {
  FSRef ref;
  // The file's reference must be taken before the release below; if it cannot be had, nothing is
  // moved or deleted.
  SInt16 err = mPreferencesFile->GetSpecifier(&ref);
  if (err == noErr && !CPreferencesFile::KeepAsBackup(&ref)) err = FSDeleteObject(&ref);
  // The pointer is cleared before the error test, so after a failure Initialize finds no file and
  // does not save over the unreadable one.
  mPreferencesFile->Release(this);
  mPreferencesFile = nullptr;
  if (err != noErr) return err;
  return CPrefManager::Initialize(inFileName, kApplicationSignature, gTphPrefManagerVers);
}

void CTphPrefManager::ExecuteDialog() {
  if (mGeneralPref == nullptr || mPrefManagerGUI == nullptr) return;
  try {
    CollectData();
    CTphPrefManagerGUI::TphPrefManagerData data{mGeneralPref.get(), mNetworkPref.get(), mEditorPref.get(),
                                                mPlugInsPref.get(), mAudioPref.get()};
    if (!mPrefManagerGUI->ExecuteDialog(&data)) return;
    // Must come before the push: the plug-ins record, for one, takes its input device from its
    // port here, and BroadcastData would otherwise send the device it held before.
    CollectDataToBroadcast();
    BroadcastData();
    if (mPreferencesFile == nullptr) return;
    const SInt16 err = SaveDataToFile();
    if (err != noErr) DoErrorByID(kPreferencesErrors, kSaveFailedItem, err, false);
  } catch (const LException& error) {
    DoErrorDebug("CTphPrefManager::ExecuteDialog FAILED", error.GetErrorCode());
  } catch (const std::bad_alloc&) {
    DoErrorDebug("CTphPrefManager::ExecuteDialog FAILED", memFullErr);
  }
}

void CTphPrefManager::BroadcastData() {
  for (CAppPreference* record : FileOrder())
    if (record != nullptr) record->BroadcastData();
}

void CTphPrefManager::CollectData() {
  for (CAppPreference* record : FileOrder())
    if (record != nullptr) record->CollectData();
}

void CTphPrefManager::CollectDataToBroadcast() {
  for (CAppPreference* record : FileOrder())
    if (record != nullptr) record->CollectDataToBroadcast();
}

SInt16 CTphPrefManager::SaveDataToFile() {
  if (mPreferencesFile == nullptr) return noErr;
  SInt16 err = mPreferencesFile->BeginSaveChunks();
  if (err == noErr) {
    for (CAppPreference* record : FileOrder()) {
      if (record == nullptr) continue;
      err = record->SaveDataToFile(mPreferencesFile);
      if (err != noErr) break;
    }
  }
  // One record's failure ends the loop and gives up the chunks already written by the others.
  if (err != noErr) {
    // nothing of a save that failed may take the old file's place
    mPreferencesFile->AbandonSave();
    return err;
  }
  return mPreferencesFile->EndSaveChunks();
}

SInt16 CTphPrefManager::LoadDataFromFile() {
  if (mPreferencesFile == nullptr) return noErr;
  SInt16 err = mPreferencesFile->OpenDataFork(fsRdPerm);
  if (err != noErr) return err;
  for (CAppPreference* record : FileOrder()) {
    if (record == nullptr) continue;
    err = record->LoadDataFromFile(mPreferencesFile);
    if (err != noErr) break;
  }
  // The loop breaks rather than returns, so the data fork is closed after a failed record too.
  mPreferencesFile->CloseDataFork();
  return err;
}
