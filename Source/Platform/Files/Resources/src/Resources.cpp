#include "Files/Resources/Resources.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "Files/ResourceFork.h"
#include "Files/Resources/StringListFile.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "System/MainBundle.h"

namespace fs = std::filesystem;
using platform::resources::StringList;

namespace {

struct ApplicationFile {
  bool loaded = false;
  std::map<SInt16, StringList> lists;
};

std::mutex sMutex;
ApplicationFile sApplication;
std::optional<std::string> sDirOverride;
OSErr sResError = noErr;
SInt16 sCurrentFile = kApplicationResFileRefNum;
// Document resource files in the order they joined the chain (the last one is the top).
std::vector<SInt16> sChain;
SInt16 Current();

fs::path ListFolder() {
  if (sDirOverride) return *sDirOverride;
  const std::string root = platform::system::MainBundleRoot();
  if (root.empty()) return {};
  return fs::path(root) / "Resources" / "Rsrc";
}

// Loads every *.txt of the folder in name order. Faults are reported once, here; a damaged list and a
// list whose ID an earlier file already holds are left out, the others load.
void Load(ApplicationFile& file) {
  file.loaded = true;
  file.lists.clear();
  const fs::path folder = ListFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "Resources: no application bundle, so no string lists\n");
    return;
  }
  std::error_code error;
  std::vector<fs::path> paths;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".txt") paths.push_back(it->path());
  }
  if (error) {
    std::fprintf(stderr, "Resources: cannot read the string lists in %s: %s\n", folder.c_str(),
                 error.message().c_str());
    return;
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
      std::fprintf(stderr, "Resources: cannot read %s\n", path.c_str());
      continue;
    }
    const std::string name = path.filename().string();
    platform::resources::StringListParse parsed = platform::resources::ParseStringLists(text.str(), name);
    for (const std::string& fault : parsed.errors)
      std::fprintf(stderr, "Resources: %s\n", fault.c_str());
    for (StringList& list : parsed.lists) {
      const SInt16 id = list.id;
      if (!file.lists.emplace(id, std::move(list)).second)
        std::fprintf(stderr, "Resources: %s: list %d is already defined by an earlier file (left out)\n", name.c_str(),
                     id);
    }
  }
}

ApplicationFile& Application() {
  if (!sApplication.loaded) Load(sApplication);
  return sApplication;
}

}  // namespace

void GetIndString(Str255 theString, SInt16 strListID, SInt16 index) {
  std::lock_guard<std::mutex> lock(sMutex);
  if (theString == nullptr) {
    sResError = paramErr;
    return;
  }
  theString[0] = 0;
  const ApplicationFile& file = Application();
  const auto list = file.lists.find(strListID);
  if (list == file.lists.end()) {
    sResError = resNotFound;
    return;
  }
  sResError = noErr;
  const auto item = list->second.items.find(index);
  if (item == list->second.items.end()) return;
  const std::string& text = item->second;  // at most 255 bytes, checked at load
  theString[0] = static_cast<UInt8>(text.size());
  std::memcpy(theString + 1, text.data(), text.size());
}

OSErr ResError() {
  std::lock_guard<std::mutex> lock(sMutex);
  return sResError;
}

SInt16 CurResFile() {
  std::lock_guard<std::mutex> lock(sMutex);
  Application();
  sResError = noErr;
  return Current();
}

namespace {

namespace rsrc = platform::files::rsrc;

bool InChain(SInt16 refNum) { return std::find(sChain.begin(), sChain.end(), refNum) != sChain.end(); }

// The open file below position `at` of the chain (the application's when there is none).
SInt16 OpenFileBelow(std::vector<SInt16>::const_iterator at) {
  while (at != sChain.begin()) {
    --at;
    if (rsrc::IsOpen(*at)) return *at;
  }
  return kApplicationResFileRefNum;
}

// Takes files closed behind the chain's back (by the Files layer itself) out of the chain; a current file
// among them gives its place to the next open file down the chain.
void DropClosedFiles() {
  if (sCurrentFile != kApplicationResFileRefNum && !rsrc::IsOpen(sCurrentFile)) {
    const auto at = std::find(sChain.begin(), sChain.end(), sCurrentFile);
    sCurrentFile = at == sChain.end() ? SInt16(kApplicationResFileRefNum) : OpenFileBelow(at);
  }
  sChain.erase(std::remove_if(sChain.begin(), sChain.end(), [](SInt16 r) { return !rsrc::IsOpen(r); }),
               sChain.end());
}

SInt16 Current() {
  DropClosedFiles();
  return sCurrentFile;
}

// Whether the file's resource fork may be rewritten: the file itself writable (not
// locked, not on a read-only volume) and its folder writable, since the sidecar is replaced by a rename
// in that folder. The File Manager's codes: fLckdErr, vLckdErr, permErr.
OSErr CheckWritable(const FSRef* ref) {
  OSErr err = FSCheckLock(ref);
  if (err != noErr) return err;
  UInt8 path[PATH_MAX];
  err = FSRefMakePath(ref, path, sizeof path);
  if (err != noErr) return err;
  const fs::path folder = fs::path(reinterpret_cast<const char*>(path)).parent_path();
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return errno == EROFS ? OSErr(vLckdErr) : OSErr(permErr);
  return noErr;
}

// Search from the current file down the chain (the application's file, at the bottom, holds no
// document resources).
Handle Search(ResType theType, ResID theID, bool currentOnly) {
  const SInt16 current = Current();
  OSErr firstError = resNotFound;
  auto at = std::find(sChain.begin(), sChain.end(), current);
  while (at != sChain.end()) {
    OSErr err = noErr;
    Handle h = rsrc::Get(*at, theType, theID, &err);
    if (h != nullptr) {
      sResError = noErr;
      return h;
    }
    if (firstError == resNotFound) firstError = err;
    if (currentOnly || at == sChain.begin()) break;
    --at;
  }
  sResError = firstError;
  return nullptr;
}

}  // namespace

SInt16 FSOpenResFile(const FSRef* ref, SInt8 permission) {
  std::lock_guard<std::mutex> lock(sMutex);
  DropClosedFiles();
  // A file that cannot be rewritten opens read only; the changes made to it would otherwise be lost only
  // when it closes. An explicit write permission then fails with the File Manager's code.
  const OSErr locked = permission == fsRdPerm ? OSErr(noErr) : CheckWritable(ref);
  const UInt32 openBefore = rsrc::OpenCount();
  SInt16 refNum = -1;
  OSErr err = rsrc::Open(ref, locked == noErr ? permission : SInt8(fsRdPerm), &refNum);
  if (err == noErr && locked != noErr && permission != fsCurPerm && rsrc::OpenCount() != openBefore) {
    rsrc::Close(refNum);  // just opened, nothing changed
    err = locked;
  }
  sResError = err;
  if (err != noErr) return -1;
  if (!InChain(refNum)) sChain.push_back(refNum);  // opened again: it keeps its place
  sCurrentFile = refNum;
  return refNum;
}

void CloseResFile(SInt16 refNum) {
  std::lock_guard<std::mutex> lock(sMutex);
  DropClosedFiles();
  if (refNum == kApplicationResFileRefNum) {  // the application's file stays open
    sResError = noErr;
    return;
  }
  if (!rsrc::IsOpen(refNum)) {
    sResError = resFNotFound;
    return;
  }
  const auto at = std::find(sChain.begin(), sChain.end(), refNum);
  if (refNum == sCurrentFile) sCurrentFile = at == sChain.end() ? SInt16(kApplicationResFileRefNum) : OpenFileBelow(at);
  if (at != sChain.end()) sChain.erase(at);
  sResError = rsrc::Close(refNum);
}

void UpdateResFile(SInt16 refNum) {
  std::lock_guard<std::mutex> lock(sMutex);
  sResError = refNum == kApplicationResFileRefNum ? OSErr(noErr) : rsrc::Update(refNum);
}

void UseResFile(SInt16 refNum) {
  std::lock_guard<std::mutex> lock(sMutex);
  DropClosedFiles();
  if (refNum != kApplicationResFileRefNum && (refNum == -1 || !rsrc::IsOpen(refNum))) {
    sResError = resFNotFound;
    return;
  }
  if (refNum != kApplicationResFileRefNum && !InChain(refNum)) sChain.push_back(refNum);
  sCurrentFile = refNum;
  sResError = noErr;
}

Handle Get1Resource(ResType theType, ResID theID) {
  std::lock_guard<std::mutex> lock(sMutex);
  return Search(theType, theID, true);
}

Handle GetResource(ResType theType, ResID theID) {
  std::lock_guard<std::mutex> lock(sMutex);
  return Search(theType, theID, false);
}

StringHandle GetString(SInt16 stringID) {
  std::lock_guard<std::mutex> lock(sMutex);
  return reinterpret_cast<StringHandle>(Search('STR ', stringID, false));
}

SInt16 Count1Resources(ResType theType) {
  std::lock_guard<std::mutex> lock(sMutex);
  const SInt16 current = Current();
  sResError = noErr;
  return current == kApplicationResFileRefNum ? SInt16(0) : rsrc::Count(current, theType);
}

void AddResource(Handle theData, ResType theType, ResID theID, ConstStr255Param name) {
  std::lock_guard<std::mutex> lock(sMutex);
  const SInt16 current = Current();
  sResError = current == kApplicationResFileRefNum ? OSErr(addResFailed)
                                                   : rsrc::Add(current, theData, theType, theID, name);
}

void ChangedResource(Handle theResource) {
  std::lock_guard<std::mutex> lock(sMutex);
  sResError = rsrc::Changed(theResource);
}

void WriteResource(Handle theResource) {
  std::lock_guard<std::mutex> lock(sMutex);
  sResError = rsrc::Write(theResource);
}

void RemoveResource(Handle theResource) {
  std::lock_guard<std::mutex> lock(sMutex);
  sResError = rsrc::Remove(theResource);
}

void ReleaseResource(Handle theResource) {
  std::lock_guard<std::mutex> lock(sMutex);
  sResError = rsrc::Release(theResource);
}

namespace ResourcesTesting {

void SetAppResourceDir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(sMutex);
  sDirOverride = dir;
  sApplication = ApplicationFile{};
}

void Reset() {
  std::lock_guard<std::mutex> lock(sMutex);
  sDirOverride.reset();
  sApplication = ApplicationFile{};
  sResError = noErr;
  sCurrentFile = kApplicationResFileRefNum;
  sChain.clear();
}

}  // namespace ResourcesTesting
