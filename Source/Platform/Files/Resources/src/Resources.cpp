#include "Files/Resources/Resources.h"

#include <algorithm>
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
  return sCurrentFile;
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
}

}  // namespace ResourcesTesting
