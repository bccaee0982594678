/*
 * Scans plug-in folders for VST plug-ins, keeps name-sorted lists of effects and synths, and
 * builds folder trees and live instances from those lists. BuildPlugInList walks the folders,
 * AssignEntry takes a file from the walk and looks it up in the database or probes it, and
 * Classify puts valid descriptions into the lists. The database file also serves as a crash
 * record: a state is saved before plug-in code runs and replaced afterwards, so a state left over
 * at the next scan tells which plug-in did not come back. Folder choice, search flags and the
 * cancel request are file-wide and outlast the manager, while lists and database belong to the
 * instance. Lookups take one-based positions, with 0 standing for no plug-in.
 */
#include "Effects/Hosting/CVSTPlugInManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CFileUtilities.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Effects/Hosting/VSTPlugInDatabase.h"
#include "Files/Aliases.h"
#include "Files/Folders.h"
#include "Files/MoreFilesX.h"
#include "PlugIns/VST/VSTFolders.h"
#include "System/TextUtils.h"

namespace {

constexpr SInt32 kDialogsList = 1002;
constexpr SInt32 kOKItem = 1;
constexpr SInt32 kPlaceholderItem = 3;
constexpr SInt32 kSkipItem = 6;
constexpr SInt32 kStartUpList = 6002;
constexpr SInt32 kLookingAtItem = 2;
constexpr SInt32 kPlugInWarningsList = 12006;
constexpr SInt32 kNoVolumeItem = 1;
constexpr SInt32 kScanNewItem = 6;
constexpr SInt32 kEffectMessagesList = 12011;
constexpr SInt32 kNotOpenedItem = 6;
constexpr SInt32 kFailedToOpenItem = 6;  // of kVSTLoadAlertList
constexpr SInt32 kEditorFailedToOpenItem = 7;
// Serves both as mCancelCode after a cancel and as AssignEntry's result for a new plug-in that the
// user chose to skip.
constexpr SInt16 kCancelled = userCanceledErr;
// The largest database file read.
constexpr SInt64 kMaxDatabaseBytes = 64 * 1024 * 1024;

// Holds one reference of its own; null before creation, after disposal and after a failed
// creation.
CVSTPlugInManager* sManager = nullptr;
Boolean sSearchUser = true;
Boolean sSearchSystem = true;
Boolean sAskBeforeScan = true;
Boolean sUseDatabase = true;
// A name of length zero means that no folder has been set; the scan and PlugInFolderPaths test for
// that.
FSSpec sAppFolder{};
// A request, not a state: whoever acts on it clears it and records the cancel in mCancelCode. One
// raised before a scan starts cancels that scan.
bool sCancel = false;
std::function<void(ConstStr255Param)> sStatusReceiver;

// Needs room for 256 bytes at outText. The length byte can count no further than 255, so longer
// text is cut with that limit.
void SetPascal(StringPtr outText, const std::string& inText) {
  const UInt32 n = TextCutLength(reinterpret_cast<const UInt8*>(inText.data()), UInt32(inText.size()), 255);
  outText[0] = UInt8(n);
  std::memcpy(outText + 1, inText.data(), n);
}

// Copies the length byte and the text it counts, so a name of 6 bytes moves 7 bytes and the rest
// of the target stays as it was.
void CopyPascal(StringPtr outText, ConstStr255Param inText) { std::memcpy(outText, inText, size_t(inText[0]) + 1); }

// The literal goes in first, so the buffer holds a name even if the resource lookup leaves it
// unchanged.
void SetPlaceholder(StringPtr outName) {
  SetPascal(outName, "System Audio");
  CResourceUtilities::GetStringByID(kDialogsList, kPlaceholderItem, outName);
}

// An empty string stands for failure. PlugInFolderPaths and VST_DBSaveFile drop such results.
std::string PathOf(const FSRef& inRef) {
  UInt8 path[4096] = {};
  if (FSRefMakePath(&inRef, path, sizeof path) != noErr) return {};
  return reinterpret_cast<const char*>(path);
}

// An FSRef can only be made for something that exists, so a deleted file also gives the empty
// string.
std::string PathOf(const FSSpec& inSpec) {
  FSRef ref{};
  if (FSpMakeFSRef(&inSpec, &ref) != noErr) return {};
  return PathOf(ref);
}

bool MakeSpec(const std::string& inPath, FSSpec* outSpec) {
  FSRef ref{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) != noErr) return false;
  return FSRefMakeFSSpec(&ref, outSpec) == noErr;
}

// The file's creation and content modification dates.
bool DatesOf(const FSSpec& inFile, UTCDateTime* outCreated, UTCDateTime* outModified) {
  UInt64 created = 0, modified = 0;
  if (CFileUtilities::GetFileDatesAndSizes(&inFile, &created, &modified, nullptr, nullptr) != noErr) return false;
  // UTCDateTime is a struct of eight bytes and cannot be assigned from an integer, so the 64-bit
  // value is copied bit for bit.
  std::memcpy(outCreated, &created, sizeof *outCreated);
  std::memcpy(outModified, &modified, sizeof *outModified);
  return true;
}

// The length byte takes part in the comparison and the bytes after the name do not, since those
// may hold leftovers of an earlier name.
bool SameFile(const FSSpec& inA, const FSSpec& inB) {
  return inA.vRefNum == inB.vRefNum && inA.parID == inB.parID &&
         std::memcmp(inA.name, inB.name, size_t(inA.name[0]) + 1) == 0;
}

// Before the first entry whose name sorts after the description's (the list is in order: a binary search);
// the position.
size_t AddSorted(std::vector<VSTPlugInDescription>& ioList, const VSTPlugInDescription& inDescription) {
  // The search stops at the first entry that sorts after the new one, so equal names keep their
  // order of arrival. With Chorus and Reverb listed, Delay goes to position 1, and so does a
  // second Chorus.
  const auto after = std::upper_bound(ioList.begin(), ioList.end(), inDescription,
                                      [](const VSTPlugInDescription& inNew, const VSTPlugInDescription& inEntry) {
                                        return CompareText(inEntry.name + 1, inNew.name + 1, inEntry.name[0],
                                                           inNew.name[0], nullptr) > 0;
                                      });
  // Taken before the insertion, which may move the storage and make the iterator useless. The
  // callers need the position to keep their path list in step.
  const size_t at = size_t(after - ioList.begin());
  ioList.insert(after, inDescription);
  return at;
}

void ShowStatus(const FSSpec& inFile) {
  if (!sStatusReceiver) return;
  Str255 text = {};
  CResourceUtilities::GetStringByID(kStartUpList, kLookingAtItem, text);
  Str255 name = {};
  CFileUtilities::GetLongFileName(&inFile, name);
  // What the leading text leaves free in a Str255: a text of 11 bytes leaves 244 for the name, and
  // a longer name is cut.
  const UInt32 room = 255u - text[0];
  const UInt32 n = TextCutLength(name + 1, name[0], room);
  std::memcpy(text + 1 + text[0], name + 1, n);
  text[0] = UInt8(text[0] + n);
  sStatusReceiver(text);
}

// The file's new contents, in place only once complete.
SInt16 WriteDatabaseFile(const FSRef& inFile, const std::vector<UInt8>& inBytes) {
  CSaveFile file(&inFile);
  SInt16 result = file.BeginSave(0, nullptr, false);
  if (result != 0) return result;
  SInt32 count = SInt32(inBytes.size());
  result = file.PutBytes(inBytes.data(), count);
  if (result == 0) result = file.CommitSave();
  // Reached after a failed write or commit; the new contents are dropped. A failed BeginSave has
  // returned earlier.
  if (result != 0) file.AbandonSave();
  return result;
}

// Travels through FSIterateContainer as its untyped data pointer, because the filter is a plain
// function and can capture nothing.
struct WalkState {
  CVSTPlugInManager* manager;
  bool cancelled;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The single instance and the settings

CVSTPlugInManager::CVSTPlugInManager() = default;
CVSTPlugInManager::~CVSTPlugInManager() = default;

SInt16 CVSTPlugInManager::CreateVSTPlugInManagerStaticInstance() {
  // Releases the previous instance's static reference first, so calling this twice does not leak
  // one.
  DisposeVSTPlugInManagerStaticInstance();
  SInt16 result = 0;
  try {
    sManager = new CVSTPlugInManager;
  } catch (const LException& error) {
    result = static_cast<SInt16>(error.GetErrorCode());
  } catch (...) {
    // Any exception other than LException is reported as lack of memory.
    result = memFullErr;
  }
  if (result != 0) {
    sManager = nullptr;
    Str255 message;
    SetPascal(message, "CVSTPlugInManager::CreateVSTPlugInManagerStaticInstance FAILED!!");
    DoError(message, result, false);
  }
  return result;
}

// Adds no reference for the caller. The result may be null, so callers test it.
CVSTPlugInManager* CVSTPlugInManager::GetVSTPlugInManager() { return sManager; }

void CVSTPlugInManager::DisposeVSTPlugInManagerStaticInstance() {
  // The static instance's reference: the manager goes with its last holder (the effect slots hold one).
  CVSTPlugInManager* manager = sManager;
  // Cleared before the release, so code that runs during the release and asks for the manager gets
  // null and not an object on its way out.
  sManager = nullptr;
  if (manager != nullptr) manager->Release(nullptr);
}

SInt16 CVSTPlugInManager::ResetPlugInDataBase() {
  return sManager == nullptr ? SInt16(kResultMissingObject) : sManager->VST_DBClearDBFile();
}

// A given folder is taken without a check. Null selects VstPlugIns in the user's Application
// Support folder, which is created if needed; on an error the earlier setting stays.
OSErr CVSTPlugInManager::InitVSTPlugInFolderFSSpec(const FSSpec* inFolder) {
  if (inFolder != nullptr) {
    sAppFolder = *inFolder;
    return noErr;
  }
  FSSpec support{};
  OSErr result = CFileUtilities::GetUserFolderFSSpecByID(support, kApplicationSupportFolderType);
  if (result != noErr) return result;
  const std::string folder = PathOf(support) + "/VstPlugIns";
  // PathOf gives an empty string on failure, leaving just the 11 characters of the suffix. Without
  // this test the folder would be created at the root of the disk.
  if (folder.size() == std::string("/VstPlugIns").size()) return fnfErr;
  // An existing item is no error, since the folder normally remains from an earlier run. That it
  // really is a folder is checked by IsVSTPlugInFolderInitialized.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return ioErr;
  FSSpec spec{};
  if (!MakeSpec(folder, &spec)) return fnfErr;
  sAppFolder = spec;
  return noErr;
}

void CVSTPlugInManager::SetVSTPlugInFolderFSSpec(const FSSpec& inFolder) { sAppFolder = inFolder; }
void CVSTPlugInManager::GetVSTPlugInFolderFSSpec(FSSpec* outFolder) {
  if (outFolder != nullptr) *outFolder = sAppFolder;
}
// Looks at the disk on each call, so the answer turns false when the folder is deleted or its
// volume goes away.
Boolean CVSTPlugInManager::IsVSTPlugInFolderInitialized() {
  if (sAppFolder.name[0] == 0) return false;
  FSRef ref{};
  FSCatalogInfo info{};
  if (FSpMakeFSRef(&sAppFolder, &ref) != noErr) return false;
  return FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) == noErr &&
         (info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
}

Boolean CVSTPlugInManager::GetMacOSXSearchUserFolderFlag() { return sSearchUser; }
void CVSTPlugInManager::SetMacOSXSearchUserFolderFlag(Boolean inOn) { sSearchUser = inOn; }
Boolean CVSTPlugInManager::GetMacOSXSearchSystemFolderFlag() { return sSearchSystem; }
void CVSTPlugInManager::SetMacOSXSearchSystemFolderFlag(Boolean inOn) { sSearchSystem = inOn; }
Boolean CVSTPlugInManager::GetAskBeforeToScanVSTFlag() { return sAskBeforeScan; }
void CVSTPlugInManager::SetAskBeforeToScanVSTFlag(Boolean inOn) { sAskBeforeScan = inOn; }
Boolean CVSTPlugInManager::GetUseVST_DBFlag() { return sUseDatabase; }
void CVSTPlugInManager::SetUseVST_DBFlag(Boolean inOn) { sUseDatabase = inOn; }

void CVSTPlugInManager::CancelScan() { sCancel = true; }
void CVSTPlugInManager::SetScanStatusReceiver(std::function<void(ConstStr255Param)> inReceiver) {
  sStatusReceiver = std::move(inReceiver);
}

// ---------------------------------------------------------------------------------------------------
// The scan

std::vector<std::string> CVSTPlugInManager::PlugInFolderPaths() {
  // Gathers the folders whatever the search flags say, because the result is used to shorten paths
  // and not to decide what is scanned.
  std::vector<std::string> paths;
  if (sAppFolder.name[0] != 0) paths.push_back(PathOf(sAppFolder));
  std::vector<FSRef> folders, local;
  GetVSTPlugInUserFolder(&folders);
  GetVSTPlugInSystemFolder(&local);
  folders.insert(folders.end(), local.begin(), local.end());
  for (const FSRef& folder : folders) paths.push_back(PathOf(folder));
  // A folder without a path gives an empty string. Left in, it would match any absolute path in
  // RemoveFolder and strip its leading slash.
  paths.erase(std::remove(paths.begin(), paths.end(), std::string()), paths.end());
  return paths;
}

// Starts from empty lists, so earlier positions become void. A cancel is not reported in the
// result; it shows in mCancelCode, and what was listed up to then is kept.
SInt16 CVSTPlugInManager::BuildPlugInList() {
  mCancelCode = 0;
  mAskFlag = 1;
  mScanNewFlag = 1;
  // Takes over a request made before the scan. It is applied only after the lists are emptied and
  // the roots made, so such a scan ends with empty lists and not with the old ones.
  const bool cancelled = sCancel;
  sCancel = false;
  mDisabled.clear();
  mEditorsDisabled.clear();
  mDatabase.clear();
  // The scan goes on if this fails. With an empty mDatabase, files count as new and are probed,
  // and the saves return an error that AssignEntry ignores.
  if (sUseDatabase && VST_DBInitializeFile() == 0) VST_DBLoadFile();
  mEffects.clear();
  mSynths.clear();
  mEffectPaths.clear();
  mSynthPaths.clear();
  MakeRoots();

  SInt16 result = 0;
  if (cancelled) mCancelCode = kCancelled;
  try {
    // The walks share mCancelCode, so a cancel in one keeps the later ones from starting.
    if (mCancelCode == 0 && sSearchUser) {
      std::vector<FSRef> folders;
      if (GetVSTPlugInUserFolder(&folders) == noErr)
        for (const FSRef& folder : folders)
          if (WalkFolder(folder) == Walk::Cancelled) break;
    }
    if (mCancelCode == 0 && sSearchSystem) {
      std::vector<FSRef> folders;
      if (GetVSTPlugInSystemFolder(&folders) == noErr)
        for (const FSRef& folder : folders)
          if (WalkFolder(folder) == Walk::Cancelled) break;
    }
    if (mCancelCode == 0 && sAppFolder.name[0] != 0) {
      // The alias is resolved in a copy, so sAppFolder keeps pointing at what the user chose.
      FSSpec folder = sAppFolder;
      CFileUtilities::ResolveFileAlias(&folder);
      FSRef ref{};
      const OSErr made = FSpMakeFSRef(&folder, &ref);
      // A missing volume is told to the user and returned as the result; other failures to reach
      // the folder just leave it out of the scan.
      if (made == nsvErr) {
        result = nsvErr;
        DoErrorByID(kPlugInWarningsList, kNoVolumeItem, nsvErr, false);
      } else if (made == noErr && IsVSTPlugInFolderInitialized()) {
        WalkFolder(ref);
      }
    }
    // A cancel that came after the walk's last item (during the last probe) is this scan's: it keeps
    // what was listed, and no later scan starts cancelled by it.
    if (sCancel) {
      sCancel = false;
      mCancelCode = kCancelled;
    }
    // Entries not met are removed only after a full scan that accepted new plug-ins. After a
    // cancel, files the walk had not reached would look missing and lose their entries.
    if (sUseDatabase && mScanNewFlag == 1 && mCancelCode == 0) {
      VST_DBRemoveNotFound();
      VST_DBSaveFile();
    }
  } catch (const LException& error) {
    result = static_cast<SInt16>(error.GetErrorCode());
  } catch (...) {
    result = memFullErr;
  }
  // Also drops a request left over when an exception ended the walk, so the next scan does not
  // start cancelled.
  sCancel = false;
  TellOfPlugInsThatFailedToOpen();
  // The trees are built after a cancel or an error as well, from whatever the lists hold. The
  // first error is the one returned.
  if (const SInt16 built = BuildEffxPlugInFolder(); built != 0 && result == 0) result = built;
  if (const SInt16 built = BuildInstPlugInFolder(); built != 0 && result == 0) result = built;
  return result;
}

// Goes through one folder and hands its candidates to AssignEntry. In the filter, returning true
// ends the whole iteration and false moves on to the next item.
CVSTPlugInManager::Walk CVSTPlugInManager::WalkFolder(const FSRef& inFolder) {
  WalkState state{this, false};
  auto filter = [](Boolean, ItemCount, const FSCatalogInfo* inInfo, const FSRef* inRef, const FSSpec*,
                   const HFSUniStr255*, void* inData) -> Boolean {
    auto* walk = static_cast<WalkState*>(inData);
    if (sCancel) {
      // Clearing the request here marks it as handled; mCancelCode carries it on to
      // BuildPlugInList.
      sCancel = false;
      walk->cancelled = true;
      walk->manager->mCancelCode = kCancelled;
      return true;
    }
    // A folder is no entry itself, but returning false still lets the iteration descend into it.
    if (inInfo != nullptr && (inInfo->nodeFlags & kFSNodeIsDirectoryMask) != 0) return false;
    if (!VSTIsPlugInCandidate(inRef)) return false;
    // An alias is followed to its target, so the entry, its path and its dates describe the real
    // file. Aliases to folders are passed over.
    FSRef resolved = *inRef;
    Boolean isFolder = false, wasAliased = false;
    if (FSResolveAliasFile(&resolved, true, &isFolder, &wasAliased) != noErr || isFolder) return false;
    FSSpec file{};
    if (FSRefMakeFSSpec(&resolved, &file) != noErr) return false;
    FSCatalogInfo info{};
    if (FSGetCatalogInfo(&resolved, kFSCatInfoCreateDate | kFSCatInfoContentMod, &info, nullptr, nullptr, nullptr) !=
        noErr)
      return false;
    // The result is ignored on purpose of the walk: one plug-in that fails or is skipped must not
    // stop the others from being listed.
    walk->manager->AssignEntry(file, info.createDate, info.contentModDate);
    return false;
  };
  // A depth of 0 means no limit on nesting. Only node flags are requested, since the dates are
  // read from the resolved file.
  FSIterateContainer(&inFolder, 0, kFSCatInfoNodeFlags, false, false, filter, &state);
  return state.cancelled ? Walk::Cancelled : Walk::Done;
}

// Adds a single file without a folder walk, reading the dates that the walk's filter would supply.
SInt16 CVSTPlugInManager::AssignIterateBundleEntry(const FSSpec* inFile) {
  if (inFile == nullptr) return static_cast<SInt16>(err_NilPointer);
  UTCDateTime created{}, modified{};
  if (!DatesOf(*inFile, &created, &modified)) return fnfErr;
  return AssignEntry(*inFile, created, modified);
}

SInt16 CVSTPlugInManager::AssignEntry(const FSSpec& inFile, const UTCDateTime& inCreated,
                                      const UTCDateTime& inModified) {
  // Without the database there is no question and no crash record: the file is probed on each
  // scan, and a failed probe just leaves it out.
  if (!sUseDatabase) {
    ShowStatus(inFile);
    CVSTMachOPlugIn probe;
    VSTPlugInDescription description{};
    if (probe.GetPlugInInfo(&inFile, &description) == 0) Classify(description, PathOf(inFile));
    return 0;
  }
  VSTPlugInDescription known{};
  SInt32 at = 0;
  if (SearchEntry(inFile, inCreated, inModified, &known, &at)) {
    // SearchEntry gives a one-based position, hence the subtraction. The mark keeps
    // VST_DBRemoveNotFound from deleting the entry.
    mDatabase[size_t(at - 1)].found = 1;
    // MarkOpening writes this state before a load and takes it back after, so finding it here
    // means that the program ended during the load.
    if (known.isValid == kVSTDescriptionOpening) {
      const std::string path = PathOf(inFile);
      if (std::find(mDisabled.begin(), mDisabled.end(), path) == mDisabled.end()) mDisabled.push_back(path);
      // Remembered as a plug-in that cannot be opened from now on.
      mDatabase[size_t(at - 1)].description.isValid = kVSTDescriptionInvalid;
      // Saved at once, so the verdict holds even if the scan does not reach its final save.
      if (mHasDatabaseFile) VST_DBSaveFile();
      return 0;
    }
    if (known.isValid == kVSTDescriptionEditorOpening) {
      // The plug-in opened; its editor did not: from now on its parameters show in the generic window.
      const std::string& path = mDatabase[size_t(at - 1)].path;
      if (std::find(mEditorsDisabled.begin(), mEditorsDisabled.end(), path) == mEditorsDisabled.end())
        mEditorsDisabled.push_back(path);
      // Valid again, so Classify lists the plug-in. The disabled mark in hasEditor is what
      // CreateVSTPlugInInstance later reads to switch the editor off.
      known.isValid = kVSTDescriptionValid;
      known.hasEditor = kVSTEditorDisabled;
      mDatabase[size_t(at - 1)].description = known;
      if (mHasDatabaseFile) VST_DBSaveFile();
    }
    // An entry recorded as failed also arrives here and is passed over by Classify, so it is not
    // probed again until the file's dates change.
    Classify(known, mDatabase[size_t(at - 1)].path);
    return 0;
  }
  if (mAskFlag == 1 && mScanNewFlag == 1) {
    // Cleared before the question is put, so one answer covers all new plug-ins of this scan.
    mAskFlag = 0;
    Str255 ok, skip;
    SetPascal(ok, "OK");
    SetPascal(skip, "Skip");
    CResourceUtilities::GetStringByID(kDialogsList, kOKItem, ok);
    CResourceUtilities::GetStringByID(kDialogsList, kSkipItem, skip);
    // A question, not a failure: no error number under its text.
    if (CAppError::DoWarningConfirmByID(kPlugInWarningsList, kScanNewItem, 0, ok, skip, nullptr) == 2)
      mScanNewFlag = 0;
  }
  // Nothing is recorded for a skipped file, so it counts as new again in the next scan. Known
  // plug-ins are not affected, as they returned earlier.
  if (mScanNewFlag == 0) return kCancelled;

  ShowStatus(inFile);
  VSTPlugInDescriptionExt entry;
  std::memset(&entry.description, 0, sizeof entry.description);
  entry.description.file = inFile;
  entry.description.creationDate = inCreated;
  entry.description.modificationDate = inModified;
  entry.found = 1;
  entry.path = PathOf(inFile);
  mDatabase.push_back(entry);
  // Must come before the probe, which runs plug-in code. If the program goes down there, the
  // zeroed description is already on disk and the next scan finds it by file and dates and does
  // not probe again.
  VST_DBSaveFile();
  CVSTMachOPlugIn probe;
  VSTPlugInDescription description{};
  const SInt16 result = probe.GetPlugInInfo(&inFile, &description);
  // The entry stays as written before the probe, which keeps a failing plug-in from being probed
  // in later scans.
  if (result != 0) return result;
  // The entry written before the probe (the last one) makes way for the description, saved at once: a scan
  // cancelled, or a program gone down, before the next save must not leave a good plug-in recorded as failed.
  entry.description = description;
  mDatabase.back() = entry;
  VST_DBSaveFile();
  Classify(description, entry.path);
  return 0;
}

void CVSTPlugInManager::Classify(const VSTPlugInDescription& inDescription, const std::string& inPath) {
  // Only valid descriptions are listed. A synth with 2 inputs goes into both lists, one with 0
  // inputs only into the synths, and a plug-in that is neither a synth nor has inputs into none.
  if (inDescription.isValid != kVSTDescriptionValid) return;
  // Lends the known path to the two methods below, sparing them a file system lookup. It points at
  // the caller's string, so it is reset before returning.
  mClassifiedPath = &inPath;
  if (inDescription.isSynth != 0) AddSynthSortingByName(inDescription);
  if (inDescription.numInputs > 0) AddEffectSortingByName(inDescription);
  mClassifiedPath = nullptr;
}

SInt16 CVSTPlugInManager::AddEffectSortingByName(const VSTPlugInDescription& inDescription) {
  // mEffects and mEffectPaths run in parallel: the same index must mean the same plug-in, so both
  // get their insertion at the same position.
  const size_t at = AddSorted(mEffects, inDescription);
  mEffectPaths.insert(mEffectPaths.begin() + long(at),
                      mClassifiedPath != nullptr ? *mClassifiedPath : PathOf(inDescription.file));
  return 0;
}

SInt16 CVSTPlugInManager::AddSynthSortingByName(const VSTPlugInDescription& inDescription) {
  // mSynths and mSynthPaths are kept in step in the same way.
  const size_t at = AddSorted(mSynths, inDescription);
  mSynthPaths.insert(mSynthPaths.begin() + long(at),
                     mClassifiedPath != nullptr ? *mClassifiedPath : PathOf(inDescription.file));
  return 0;
}

void CVSTPlugInManager::TellOfPlugInsThatFailedToOpen() {
  // Called after the walk, so the alerts do not interrupt it. There is one alert for each path,
  // with a fixed text that does not include the path.
  for (const std::string& path : mDisabled) {
    (void)path;
    DoErrorByID(kVSTLoadAlertList, kFailedToOpenItem, kVSTPlugInRefused, false);
  }
  for (const std::string& path : mEditorsDisabled) {
    (void)path;
    DoErrorByID(kVSTLoadAlertList, kEditorFailedToOpenItem, kVSTEditorRefused, false);
  }
}

// ---------------------------------------------------------------------------------------------------
// The folder trees

OSErr CVSTPlugInManager::GetVSTPlugInUserFolder(std::vector<FSRef>* outFolders) {
  if (outFolders == nullptr) return static_cast<OSErr>(err_NilPointer);
  return VSTGetPlugInFolders(VSTFolderDomain::User, outFolders);
}

OSErr CVSTPlugInManager::GetVSTPlugInSystemFolder(std::vector<FSRef>* outFolders) {
  if (outFolders == nullptr) return static_cast<OSErr>(err_NilPointer);
  return VSTGetPlugInFolders(VSTFolderDomain::Local, outFolders);
}

bool CVSTPlugInManager::GetFoldersAndPluginNames(const std::string& inPath, std::string* outFolders,
                                                 std::string* outName) {
  // For Reverbs/Big/Hall the folders are Reverbs/Big, the name is Hall and the result is true.
  // Hall alone and /Hall both give no folders and false.
  const size_t last = inPath.find_last_of('/');
  *outName = last == std::string::npos ? inPath : inPath.substr(last + 1);
  *outFolders = last == std::string::npos || last == 0 ? std::string() : inPath.substr(0, last);
  return last != std::string::npos && last > 0;
}

bool CVSTPlugInManager::GetNextFolderName(std::string* ioFolders, std::string* outName) {
  // Reverbs/Big gives Reverbs, leaves Big and returns true; the next call gives Big, leaves
  // nothing and returns false. The name that comes with false is still a valid one and must be
  // used.
  const size_t slash = ioFolders->find('/');
  *outName = ioFolders->substr(0, slash);
  if (slash == std::string::npos) {
    ioFolders->clear();
    return false;
  }
  *ioFolders = ioFolders->substr(slash + 1);
  return true;
}

std::string CVSTPlugInManager::RemoveVSTFolderFromFullNamePath(const std::string& inPath) {
  // Collects the folder paths anew on each call; BuildFolder collects them once and calls
  // RemoveFolder directly for its whole list.
  return RemoveFolder(inPath, PlugInFolderPaths());
}

std::string CVSTPlugInManager::RemoveFolder(const std::string& inPath, const std::vector<std::string>& inFolders) {
  // The length to cut off, slash included; the longest matching folder wins. With /P and /P/VST,
  // the path /P/VST/A/x goes from 3 to 7 and leaves A/x. A path outside the folders is returned
  // whole.
  size_t best = 0;
  for (const std::string& folder : inFolders) {
    // Skips folders that cannot beat the best match, and those that would leave nothing of the
    // path. The second test also keeps the index below within the path.
    if (folder.size() + 1 <= best || inPath.size() <= folder.size() + 1) continue;
    // The slash test makes sure that a whole folder name matched: /P/VST must not match /P/VST2/x.
    if (inPath.compare(0, folder.size(), folder) == 0 && inPath[folder.size()] == '/') best = folder.size() + 1;
  }
  return inPath.substr(best);
}

SInt16 CVSTPlugInManager::BuildFolder(const std::vector<VSTPlugInDescription>& inList,
                                      const std::vector<std::string>& inPaths, CPlugInFolder* inRoot) {
  // The roots come from MakeRoots, which BuildPlugInList calls before filling the lists.
  if (inRoot == nullptr) return static_cast<SInt16>(err_NilPointer);
  const std::vector<std::string> plugInFolders = PlugInFolderPaths();
  for (size_t i = 0; i < inList.size(); ++i) {
    std::string folders, file;
    CPlugInFolder* current = inRoot;
    // Uses the path noted during the scan and asks the file system only if the path list is
    // shorter.
    const std::string path = i < inPaths.size() ? inPaths[i] : PathOf(inList[i].file);
    if (GetFoldersAndPluginNames(RemoveFolder(path, plugInFolders), &folders, &file)) {
      bool more = true;
      // The flag turns false together with the last folder name, so that name still gets its
      // folder before the loop ends.
      while (more) {
        std::string component;
        more = GetNextFolderName(&folders, &component);
        Str255 name;
        SetPascal(name, component);
        // An existing folder is reused, so plug-ins from the same folder on disk end up under one
        // node.
        CPlugInFolder* next = current->FetchFolderByName(name);
        current = next != nullptr ? next : current->AddFolderItem(name);
      }
    }
    CPlugInFolder::PlugInFolderItem item;
    // Zero-based, unlike the positions the lookups take: the first plug-in is stored as 0 here and
    // asked for as 1 in GetEffectName.
    item.index = SInt32(i);
    CopyPascal(item.name, inList[i].name);
    current->AddPlugInItem(&item);
  }
  return 0;
}

SInt16 CVSTPlugInManager::BuildEffxPlugInFolder() { return BuildFolder(mEffects, mEffectPaths, mEffectRoot.get()); }
SInt16 CVSTPlugInManager::BuildInstPlugInFolder() { return BuildFolder(mSynths, mSynthPaths, mInstrumentRoot.get()); }

// ---------------------------------------------------------------------------------------------------
// Lookups and instances

UInt32 CVSTPlugInManager::GetNumOfSynths() { return UInt32(mSynths.size()); }
UInt32 CVSTPlugInManager::GetNumOfEffects() { return UInt32(mEffects.size()); }

SInt16 CVSTPlugInManager::GetEffectName(UInt32 inIndex, StringPtr outName) {
  if (outName == nullptr) return kResultBadValue;
  // Set before the range check, so an index out of range leaves the placeholder and not old text.
  // With 3 effects, 0 gives the placeholder, 1 to 3 give names and 4 is an error.
  SetPlaceholder(outName);
  if (inIndex > mEffects.size()) return kResultIndexOutOfRange;
  if (inIndex > 0) CopyPascal(outName, mEffects[inIndex - 1].name);
  return 0;
}

SInt16 CVSTPlugInManager::GetSynthName(UInt32 inIndex, StringPtr outName) {
  if (outName == nullptr) return kResultBadValue;
  // The same rules as in GetEffectName, applied to the synths.
  SetPlaceholder(outName);
  if (inIndex > mSynths.size()) return kResultIndexOutOfRange;
  if (inIndex > 0) CopyPascal(outName, mSynths[inIndex - 1].name);
  return 0;
}

SInt16 CVSTPlugInManager::GetVSTPlugInFSSpec(SInt16 inKind, UInt32 inIndex, FSSpec* outFile) {
  // Kind 0 selects the effects and any other value the synths.
  const auto& list = inKind == 0 ? mEffects : mSynths;
  if (inIndex > list.size()) return kResultIndexOutOfRange;
  // Position 0 counts as success but leaves outFile untouched, so the caller must have set it
  // beforehand.
  if (inIndex == 0 || outFile == nullptr) return 0;
  *outFile = list[inIndex - 1].file;
  return 0;
}

SInt16 CVSTPlugInManager::GetPlugInUniqueIDByIndex(SInt16 inKind, UInt32 inIndex, SInt32* outID) {
  const auto& list = inKind == 0 ? mEffects : mSynths;
  if (inIndex > list.size()) return kResultIndexOutOfRange;
  // As above, success here does not mean that outID was written.
  if (inIndex == 0 || outID == nullptr) return 0;
  *outID = list[inIndex - 1].uniqueID;
  return 0;
}

Boolean CVSTPlugInManager::GetPlugInIndexByUniqueID(SInt16 inKind, SInt32 inUniqueID, SInt32* outIndex) {
  // A missing outIndex throws, while an unknown ID returns false with the index at 0. If several
  // plug-ins share an ID, the first in name order is found.
  ThrowIfNil_(outIndex);
  *outIndex = 0;
  const auto& list = inKind == 0 ? mEffects : mSynths;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].uniqueID == inUniqueID) {
      *outIndex = SInt32(i + 1);
      return true;
    }
  return false;
}

// The pointer leads into mDatabase and is good only until entries are added or removed.
CVSTPlugInManager::VSTPlugInDescriptionExt* CVSTPlugInManager::EntryOf(const std::string& inPath) {
  for (VSTPlugInDescriptionExt& entry : mDatabase)
    if (entry.path == inPath) return &entry;
  return nullptr;
}

bool CVSTPlugInManager::MarkOpening(const std::string& inPath, bool inOpening) {
  // Without a database file there is nowhere to keep the mark. True means that the saved database
  // holds the new state, so the caller knows whether there is a mark to take back.
  if (!sUseDatabase || !mHasDatabaseFile) return false;
  VSTPlugInDescriptionExt* entry = EntryOf(inPath);
  // An entry recorded as invalid is left alone; clearing the mark would otherwise turn it into a
  // valid one.
  if (entry == nullptr || entry->description.isValid == kVSTDescriptionInvalid) return false;
  entry->description.isValid = inOpening ? kVSTDescriptionOpening : kVSTDescriptionValid;
  return VST_DBSaveFile() == 0;
}

bool CVSTPlugInManager::MarkEditorOpening(const std::string& inPath, bool inOpening) {
  if (!sUseDatabase || !mHasDatabaseFile) return false;
  VSTPlugInDescriptionExt* entry = EntryOf(inPath);
  if (entry == nullptr) return false;
  SInt32& state = entry->description.isValid;
  // Only a valid entry may start or end an editor opening, so a pending load mark or an invalid
  // state is not overwritten.
  if (state != kVSTDescriptionValid && state != kVSTDescriptionEditorOpening) return false;
  state = inOpening ? kVSTDescriptionEditorOpening : kVSTDescriptionValid;
  return VST_DBSaveFile() == 0;
}

CVSTPlugIn* CVSTPlugInManager::CreateVSTPlugInInstance(SInt16 inKind, UInt32 inIndex, float inSampleRate) {
  const auto& list = inKind == 0 ? mEffects : mSynths;
  if (inIndex == 0 || inIndex > list.size()) return nullptr;
  // A copy, so the description stays good even if the lists change while the plug-in loads.
  const VSTPlugInDescription description = list[inIndex - 1];
  CVSTMachOPlugIn* instance = new (std::nothrow) CVSTMachOPlugIn;
  SInt16 result = instance != nullptr ? SInt16(0) : SInt16(memFullErr);
  if (result == 0) {
    const std::string path = PathOf(description.file);
    // Saved before Load runs plug-in code. If the program goes down in it, the mark remains and
    // the next scan disables the plug-in.
    const bool marked = MarkOpening(path, true);
    result = instance->Load(&description.file, inSampleRate);
    // Taken back even when Load returned an error: the plug-in came back, so it is not to be
    // treated as one that brought the program down.
    if (marked) MarkOpening(path, false);
  }
  if (result != 0) {
    if (instance != nullptr) instance->Release(this);
    // The load has shown its own alert for a refused plug-in; any other failure is shown here.
    if (result != kResultErrorShown && result != kVSTPlugInRefused && !DoErrorByCode(result, false))
      DoErrorByID(kEffectMessagesList, kNotOpenedItem, result, false);
    return nullptr;
  }
  // Set for plug-ins whose editor opening was found unfinished by a scan.
  if (description.hasEditor == kVSTEditorDisabled) instance->SetEditorDisabled(true);
  // The path is captured by value and the manager is looked up at each call, because the instance
  // may live longer than this manager.
  instance->SetEditorOpeningMark([path = PathOf(description.file)](bool inOpening) {
    if (CVSTPlugInManager* manager = GetVSTPlugInManager()) manager->MarkEditorOpening(path, inOpening);
  });
  // Registered only once the load has succeeded; DisposeVSTPlugInInstance takes it off again.
  CTimePoller::AddReceiverToTimePoller(instance);
  return instance;
}

SInt16 CVSTPlugInManager::DisposeVSTPlugInInstance(CVSTPlugIn** ioInstance) {
  if (ioInstance == nullptr || *ioInstance == nullptr) return 0;
  CVSTPlugIn* instance = *ioInstance;
  *ioInstance = nullptr;
  // Must come before the release, so the poller does not call an instance that is gone. The
  // caller's pointer has been cleared by then, which makes a second call harmless.
  CTimePoller::RemoveReceiverToTimePoller(instance);
  return instance->Release(this) ? SInt16(0) : SInt16(kResultRefused);
}

// ---------------------------------------------------------------------------------------------------
// The database

SInt16 CVSTPlugInManager::VST_DBInitializeFile() {
  // Stays false until the file has been found or made; while it is false, loading, saving and
  // clearing return an error.
  mHasDatabaseFile = false;
  mDatabaseOnDisk.clear();
  try {
    FSSpec support{};
    // Failures are thrown, so they all end in the handler below, which logs them and returns their
    // code.
    if (CAudioFileFactory::GetSuppFolderFSSpec(&support) != noErr) Throw_(err_AssertFailed);
    const std::string folder = PathOf(support);
    if (folder.empty()) Throw_(err_AssertFailed);
    const std::string path = folder + "/VSTPlugInDBX";
    FSRef ref{};
    const OSErr found = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr);
    bool made = false;
    // Only a missing file is created. Any other error is thrown, and so is a folder that bears the
    // file's name.
    if (found == fnfErr) {
      FSSpec spec{};
      Str255 name;
      SetPascal(name, "VSTPlugInDBX");
      const SInt16 named = CFileUtilities::GetFSSpecByDirAndName(spec, name, &support);
      // A file-not-found result is expected here, since the spec is for a file yet to be made.
      if (named != noErr && named != fnfErr) Throw_(named);
      ThrowIfOSErr_(CFile::CreateNewDataFile(&spec, 'Tph+', 'BINA', 0));
      // An FSRef can refer only to an existing item, so it is made after the file has been
      // created.
      ThrowIfOSErr_(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr));
      made = true;
    } else {
      ThrowIfOSErr_(found);
      FSCatalogInfo info{};
      ThrowIfOSErr_(FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr));
      if ((info.nodeFlags & kFSNodeIsDirectoryMask) != 0) Throw_(notAFileErr);
    }
    mDatabaseFile = ref;
    // Must be set before the new file is cleared, because VST_DBClearDBFile refuses to work
    // without it.
    mHasDatabaseFile = true;
    if (made) ThrowIfOSErr_(VST_DBClearDBFile());
    return 0;
  } catch (const LException& error) {
    mHasDatabaseFile = false;
    DoErrorDebug("CVSTPlugInManager::VST_DBInitializeFile failed", SInt32(error.GetErrorCode()));
    return static_cast<SInt16>(error.GetErrorCode());
  }
}

SInt16 CVSTPlugInManager::VST_DBLoadFile() {
  mDatabase.clear();
  if (!mHasDatabaseFile) return static_cast<SInt16>(err_NilPointer);
  CFile file(&mDatabaseFile);
  SInt16 result = file.OpenDataFork(fsRdPerm);
  std::vector<UInt8> bytes;
  if (result == 0) {
    const SInt64 length = file.GetLength();
    // The limit also ensures that the length fits the 32-bit count used for reading.
    if (length < 0 || length > kMaxDatabaseBytes) {
      result = static_cast<SInt16>(err_AssertFailed);
    } else {
      bytes.resize(size_t(length));
      SInt32 count = SInt32(length);
      // An empty file is not read at all, and a read that comes back short counts as an error.
      result = length > 0 ? file.GetBytesAt(0, bytes.data(), count) : SInt16(0);
      if (result == 0 && count != SInt32(length)) result = eofErr;
    }
    file.CloseDataFork();
  }
  if (result != 0) {
    DoErrorDebug("CVSTPlugInManager::VST_DBLoadFile failed", result);
    return result;
  }
  // Kept as read, so that VST_DBSaveFile can tell whether there is anything to write.
  mDatabaseOnDisk = bytes;
  std::vector<VSTDatabaseRecord> records;
  result = VSTReadDatabase(bytes.data(), bytes.size(), &records);
  // Runs even if reading reported damage: the records that were recovered are used, and the error
  // is returned at the end.
  for (VSTDatabaseRecord& record : records) {
    FSRef ref{};
    // A record whose file no longer exists is left out of memory, and so also out of the next
    // save.
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(record.path.c_str()), &ref, nullptr) != noErr) continue;
    Boolean isFolder = false, wasAliased = false;
    if (FSResolveAliasFile(&ref, true, &isFolder, &wasAliased) != noErr) continue;
    VSTPlugInDescriptionExt entry;
    entry.description = record.description;
    // Rebuilt from the path, since volume reference numbers are given out at mounting and a stored
    // one may mean another volume now.
    if (FSRefMakeFSSpec(&ref, &entry.description.file) != noErr) continue;
    entry.path = PathOf(ref);
    mDatabase.push_back(entry);
  }
  if (result != 0) DoErrorDebug("CVSTPlugInManager::VST_DBLoadFile: the database is damaged", result);
  return result;
}

SInt16 CVSTPlugInManager::VST_DBSaveFile() {
  if (!mHasDatabaseFile) return static_cast<SInt16>(err_NilPointer);
  std::vector<VSTDatabaseRecord> records;
  for (const VSTPlugInDescriptionExt& entry : mDatabase) {
    // Taken from the file spec at the time of saving, so a plug-in deleted since the scan is
    // noticed and left out.
    const std::string path = PathOf(entry.description.file);
    if (path.empty()) continue;  // the file is gone
    records.push_back({path, entry.description});
  }
  std::vector<UInt8> bytes = VSTWriteDatabase(records);
  // The file holds these bytes already: nothing to write.
  if (bytes == mDatabaseOnDisk) return 0;
  const SInt16 result = WriteDatabaseFile(mDatabaseFile, bytes);
  if (result != 0) {
    // What the file holds is no longer certain, so the copy is emptied and the next save is not
    // skipped as unchanged.
    mDatabaseOnDisk.clear();
    DoErrorDebug("CVSTPlugInManager::VST_DBSaveFile failed", result);
    return result;
  }
  mDatabaseOnDisk = std::move(bytes);
  return 0;
}

SInt16 CVSTPlugInManager::VST_DBClearDBFile() {
  if (!mHasDatabaseFile) return static_cast<SInt16>(err_NilPointer);
  // Writes a database without records to the file; the entries in mDatabase are not touched.
  std::vector<UInt8> bytes = VSTWriteDatabase({});
  const SInt16 result = WriteDatabaseFile(mDatabaseFile, bytes);
  // As in a save, the copy matches the file after success and is emptied after a failure.
  mDatabaseOnDisk = result == 0 ? std::move(bytes) : std::vector<UInt8>();
  if (result != 0) DoErrorDebug("CVSTPlugInManager::VST_DBClearDBFile failed", result);
  return result;
}

Boolean CVSTPlugInManager::VST_DBSearchPlugInInfo(const FSSpec* inFile, VSTPlugInDescription* outDescription,
                                                  SInt32* outIndex) {
  // The position is optional and may be null; the file and the description are required. False can
  // also mean that the file's dates could not be read.
  if (inFile == nullptr || outDescription == nullptr) return false;
  UTCDateTime created{}, modified{};
  if (!DatesOf(*inFile, &created, &modified)) return false;
  return SearchEntry(*inFile, created, modified, outDescription, outIndex);
}

bool CVSTPlugInManager::SearchEntry(const FSSpec& inFile, const UTCDateTime& inCreated, const UTCDateTime& inModified,
                                    VSTPlugInDescription* outDescription, SInt32* outIndex) const {
  for (size_t i = 0; i < mDatabase.size(); ++i) {
    const VSTPlugInDescription& d = mDatabase[i].description;
    // File and both dates must agree. A plug-in replaced by a newer file therefore counts as new
    // and is probed again, while its old entry stays unfound and is removed after a full scan.
    if (!SameFile(d.file, inFile) || !VSTSameDate(d.creationDate, inCreated) ||
        !VSTSameDate(d.modificationDate, inModified))
      continue;
    *outDescription = d;
    if (outIndex != nullptr) *outIndex = SInt32(i + 1);
    return true;
  }
  return false;
}

SInt16 CVSTPlugInManager::VST_DBRemoveNotFound() {
  // Positions obtained from SearchEntry and pointers from EntryOf no longer hold after this.
  mDatabase.erase(std::remove_if(mDatabase.begin(), mDatabase.end(),
                                 [](const VSTPlugInDescriptionExt& e) { return e.found == 0; }),
                  mDatabase.end());
  return 0;
}

SInt16 CVSTPlugInManager::VST_DBResync() {
  // Rebuilds the entries from the two lists. Failed plug-ins are in neither list, so their entries
  // drop out. Only memory changes; the file follows with the next save.
  mDatabase.clear();
  for (const auto* list : {&mEffects, &mSynths})
    for (const VSTPlugInDescription& d : *list) {
      VSTPlugInDescriptionExt entry;
      entry.description = d;
      entry.found = 1;
      entry.path = PathOf(d.file);
      mDatabase.push_back(entry);
    }
  return 0;
}
