// The recent documents: two lists of files, most recent first, the file "Tessaphon RecentFiles" that
// keeps them from one run to the next, and the submenu that shows them.
//
// The file, all numbers big-endian: "RfID", the version 2.0 (a float), the count of audio files and as
// many file records, the count of projects and as many records. A record is a 4-byte length and that
// many bytes of the file's path (UTF-8, no NUL), up to PATH_MAX. A count above the list's limit reads the
// surplus records and drops them; a record whose file is gone (or is no regular file) is skipped.
#include "Application/Manager/CAudioGeneratorManager.h"

#include <climits>
#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Streams/CXStream.h"
#include "CoreFoundation/CFString.h"
#include "Files/Aliases.h"
#include "Files/FSRefURL.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Menus/CXMenu.h"
#include "System/MacErrors.h"
#include "Toolbox/Menus.h"

namespace {

constexpr UInt32 kRecentTag = 'RfID';
constexpr float kRecentVersion = 2.0f;
constexpr UInt32 kRecentFileType = 'Tph+';
constexpr UInt32 kRecentFileCreator = 'BINA';
const CFStringRef kRecentFileName = CFSTR("Tessaphon RecentFiles");
constexpr SInt16 kPlaceholderList = 1002;
constexpr SInt16 kPlaceholderItem = 16;  // the empty list's own text (item 3 names the audio driver)

// One record: the file when it names an existing regular file, else nothing. A record cut short or
// longer than a path throws the read's code.
bool ReadRecord(CXStream& inStream, FSRef* outFile) {
  UInt32 length = 0;
  inStream >> length;
  if (length > PATH_MAX || static_cast<SInt64>(length) > inStream.GetLength() - inStream.GetMarker())
    Throw_(eofErr);
  std::string path(length, '\0');
  if (length > 0) inStream.ReadBlock(path.data(), static_cast<SInt32>(length));
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  FSRef file;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr) != noErr) return false;
  Boolean isFolder = false, wasAliased = false;
  if (FSResolveAliasFile(&file, true, &isFolder, &wasAliased) != noErr || isFolder) return false;
  *outFile = file;
  return true;
}

// Reads a count and its records into the list, up to the limit.
void ReadList(CXStream& inStream, std::vector<FSRef>& ioList, UInt32 inLimit) {
  UInt32 count = 0;
  inStream >> count;
  for (UInt32 i = 0; i < count; ++i) {
    FSRef file;
    if (ReadRecord(inStream, &file) && ioList.size() < inLimit) ioList.push_back(file);
  }
}

void WriteList(CXStream& inStream, std::vector<FSRef>& inList) {
  inStream << static_cast<UInt32>(inList.size());
  for (FSRef& file : inList) ThrowIfOSErr_(CFile::SaveFSRefToStream(&inStream, &file));
}

// Drops the entries whose files are gone.
void DropVanished(std::vector<FSRef>& ioList) {
  std::erase_if(ioList, [](const FSRef& inFile) { return !CXFileUtilities::ExistsOnDisk(&inFile); });
}

void AppendItems(CXMenu& ioMenu, const std::vector<FSRef>& inList, SInt32 inCommandBase) {
  for (size_t i = 0; i < inList.size(); ++i) {
    CFStringRef name = CXFileUtilities::FSRefGetName(&inList[i]);
    ioMenu.InsertMenuItem(name != nullptr ? name : CFSTR(""), ioMenu.CountMenuItems(),
                          static_cast<MenuCommand>(inCommandBase + static_cast<SInt32>(i) + 1), 0);
    if (name != nullptr) CFRelease(name);
  }
}

}  // namespace

std::vector<FSRef>* CAudioGeneratorManager::RecentList(SInt32 inKind) {
  if (inKind == kRecentAudioFiles) return &mRecentAudioFiles;
  if (inKind == kRecentProjects) return &mRecentProjects;
  return nullptr;
}

Boolean CAudioGeneratorManager::IsAlreadyInRecentDocList(const FSRef* inFile, SInt32 inKind, UInt32* outIndex) {
  if (outIndex != nullptr) *outIndex = 0;
  const std::vector<FSRef>* list = RecentList(inKind);
  if (list == nullptr || inFile == nullptr) return false;
  for (size_t i = 0; i < list->size(); ++i) {
    if (!CXFileUtilities::CompareFSRefs(&(*list)[i], inFile)) continue;
    if (outIndex != nullptr) *outIndex = static_cast<UInt32>(i + 1);
    return true;
  }
  return false;
}

SInt16 CAudioGeneratorManager::UpdateRecentDocList(FSRef* inFile, SInt32 inKind) {
  if (inFile == nullptr) return static_cast<SInt16>(err_NilPointer);
  std::vector<FSRef>* list = RecentList(inKind);
  if (list == nullptr || !CXFileUtilities::ExistsOnDisk(inFile)) return kResultBadValue;
  const UInt32 limit = inKind == kRecentAudioFiles ? mNumOfRecentAudioFiles : mNumOfRecentProjects;
  UInt32 index = 0;
  if (IsAlreadyInRecentDocList(inFile, inKind, &index))
    list->erase(list->begin() + (index - 1));
  else if (list->size() >= limit && !list->empty())
    list->pop_back();
  list->insert(list->begin(), *inFile);
  UpdateRecentDocListMenu();
  return 0;
}

SInt16 CAudioGeneratorManager::InitRecentDocList() {
  mRecentAudioFiles.clear();
  mRecentProjects.clear();
  if (mRecentDocFile != nullptr) mRecentDocFile->Release(this);
  mRecentDocFile = nullptr;
  FSRef folder;
  if (CAudioFileFactory::GetSuppFolderFSRef(&folder) != noErr || !CXFileUtilities::FSRefIsFolder(&folder)) {
    UpdateRecentDocListMenu();
    return 0;
  }
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    CFURLRef url = CXFileUtilities::GetFullURLFromDirFSRefAndFileName(&folder, kRecentFileName);
    ThrowIfNil_(url);
    FSRef file;
    const bool existed = CFURLGetFSRef(url, &file);
    const SInt16 created = existed ? SInt16{noErr} : CFile::CreateFileUsingCFURL(&file, url, kRecentFileType, kRecentFileCreator, false);
    CFRelease(url);
    ThrowIfOSErr_(created);
    mRecentDocFile = new CFile(&file);
    if (existed) LoadRecentDocList();
    return 0;
  });
  if (result != 0) {
    if (mRecentDocFile != nullptr) mRecentDocFile->Release(this);
    mRecentDocFile = nullptr;
    return result;
  }
  UpdateRecentDocListMenu();
  return 0;
}

SInt16 CAudioGeneratorManager::LoadRecentDocList() {
  if (mRecentDocFile == nullptr) return static_cast<SInt16>(err_NilPointer);
  // Read-only: reading never changes the file, whatever it holds.
  SInt16 result = mRecentDocFile->OpenDataFork(fsRdPerm);
  if (result != noErr) return result;
  result = CatchAsResult([&]() -> SInt16 {
    mRecentDocFile->SetMarker(0, streamFrom_Start);
    mRecentAudioFiles.clear();
    mRecentProjects.clear();
    UInt32 tag = 0;
    float version = 0;
    *mRecentDocFile >> tag;
    ThrowIfNot_(tag == kRecentTag, err_AssertFailed);
    *mRecentDocFile >> version;
    ThrowIfNot_(version == kRecentVersion, err_AssertFailed);
    ReadList(*mRecentDocFile, mRecentAudioFiles, mNumOfRecentAudioFiles);
    ReadList(*mRecentDocFile, mRecentProjects, mNumOfRecentProjects);
    return 0;
  });
  mRecentDocFile->CloseDataFork();
  if (result == 0) UpdateRecentDocListMenu();
  return result;
}

SInt16 CAudioGeneratorManager::SaveRecentDocList() {
  if (mRecentDocFile == nullptr) return static_cast<SInt16>(err_NilPointer);
  FSRef target;
  SInt16 result = mRecentDocFile->GetSpecifier(&target);
  if (result != noErr) return result;
  CSaveFile* file = nullptr;
  try {
    file = new CSaveFile(&target);
  } catch (const std::bad_alloc&) {
    return static_cast<SInt16>(err_NilPointer);
  }
  const FSCatalogInfo info = CFile::FinderCatalogInfo(kRecentFileType, kRecentFileCreator);
  result = file->BeginSave(kFSCatInfoFinderInfo, &info, false);
  if (result == noErr) {
    result = CatchAsResult([&]() -> SInt16 {
      *file << kRecentTag << kRecentVersion;
      WriteList(*file, mRecentAudioFiles);
      WriteList(*file, mRecentProjects);
      return 0;
    });
    if (result == noErr) result = file->CommitSave();
  }
  file->Release(this);  // a save that did not complete takes its new file with it
  return result;
}

SInt16 CAudioGeneratorManager::UpdateRecentDocListMenu() {
  Str255 placeholder;
  GetIndString(placeholder, kPlaceholderList, kPlaceholderItem);
  CFStringRef placeholderText =
      placeholder[0] != 0 ? CFStringCreateWithPascalString(kCFAllocatorDefault, placeholder, kCFStringEncodingUTF8)
                          : CFSTR("None");
  CXMenu menu(static_cast<MenuCommand>(kRecentDocMenuCmd), 1);
  SInt16 result = 0;
  if (menu.GetMacMenuH() == nullptr) {
    result = static_cast<SInt16>(err_NilPointer);
  } else {
    menu.DeleteAllMenuItems();
    DropVanished(mRecentAudioFiles);
    AppendItems(menu, mRecentAudioFiles, kRecentAudioFileCmdBase);
    DropVanished(mRecentProjects);
    if (!mRecentProjects.empty()) {
      menu.InsertMenuItem(CFSTR(""), menu.CountMenuItems(), 0, kMenuItemAttrSeparator);
      AppendItems(menu, mRecentProjects, kRecentProjectCmdBase);
    }
    if (menu.CountMenuItems() == 0)
      menu.InsertMenuItem(placeholderText != nullptr ? placeholderText : CFSTR("None"), 0, 0, kMenuItemAttrDisabled);
  }
  if (placeholder[0] != 0 && placeholderText != nullptr) CFRelease(placeholderText);
  return result;
}
