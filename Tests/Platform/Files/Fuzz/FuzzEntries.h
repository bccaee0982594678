// What the Files layer's fuzzers run on one input, shared with the test that replays the kept inputs
// (FuzzFixturesTest.cpp): the AppleDouble sidecar as another system or a damaged disk may leave it, the
// Finder-information attribute, the registry of folder numbers a later run finds, and the user's
// user-dirs.dirs. Nothing here may crash, read out of bounds, allocate from an
// unchecked size or lose what the layer promises to keep, whatever the bytes. Each entry takes the input
// and the folder the fuzzer runs in (its home: HOME and the XDG folders point into it).
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Files/Files.h"
#include "Files/Folders.h"
#include "Files/Testing/FilesTesting.h"
#include "Files/src/AppleDouble.h"
#include "Support/FuzzCheck.h"
#include "Support/FuzzFiles.h"
#include "System/ByteOrder.h"

namespace tph::fuzz {

inline bool SameEntries(const platform::files::AppleDouble& inA, const platform::files::AppleDouble& inB) {
  if (inA.entries.size() != inB.entries.size() || std::memcmp(inA.filler, inB.filler, sizeof inA.filler) != 0)
    return false;
  for (size_t i = 0; i < inA.entries.size(); ++i)
    if (inA.entries[i].id != inB.entries[i].id || inA.entries[i].data != inB.entries[i].data) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The AppleDouble sidecar

// The input is the sidecar "._song.sd2" found beside a file. A sidecar that parses serialises to one that
// parses to the same entries; the layer's search of the entry table finds the resource fork where the
// parse does, and the fork opened as such holds those bytes; the Finder information is read from entry
// 9, and writing a new type into it keeps every other entry as it was.
inline void ReadAppleDouble(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const FuzzFileScope scope;
  using platform::files::AppleDouble;
  const std::string bytes(reinterpret_cast<const char*>(inData), inSize);
  AppleDouble parsed;
  const bool parses = AppleDouble::Parse(bytes, &parsed) == noErr;
  if (parses) {
    AppleDouble back;
    TPH_FUZZ_CHECK(AppleDouble::Parse(parsed.Serialize(), &back) == noErr && SameEntries(parsed, back));
  }

  std::string path;
  FSRef ref;
  if (!FreshFile(inFolder, "sidecar", "song.sd2", &path, &ref)) return;
  const std::string sidecar = inFolder + "/sidecar/._song.sd2";
  WriteBytes(sidecar, inData, inSize);

  bool found = false;
  SInt64 offset = 0, length = 0;
  const OSErr located =
      platform::files::LocateSidecarEntry(path, platform::files::kADEntryResourceFork, &found, &offset, &length);
  if (parses) {
    const AppleDouble::Entry* fork = parsed.Find(platform::files::kADEntryResourceFork);
    TPH_FUZZ_CHECK(located == noErr && found == (fork != nullptr));
    if (fork != nullptr && found) {
      TPH_FUZZ_CHECK(bytes.compare(static_cast<size_t>(offset), static_cast<size_t>(length), fork->data) == 0);
      HFSUniStr255 forkName;
      FSGetResourceForkName(&forkName);
      FSIORefNum refNum = -1;
      if (FSOpenFork(&ref, forkName.length, forkName.unicode, fsRdPerm, &refNum) == noErr) {
        SInt64 size = -1;
        TPH_FUZZ_CHECK(FSGetForkSize(refNum, &size) == noErr && size == length);
        std::string read(static_cast<size_t>(std::min<SInt64>(size, 4096)), '\0');
        ByteCount actual = 0;
        FSReadFork(refNum, fsFromStart, 0, read.size(), read.data(), &actual);
        TPH_FUZZ_CHECK(actual == read.size() && fork->data.compare(0, read.size(), read) == 0);
        FSCloseFork(refNum);
      }
    }
  }

  FSCatalogInfo info{};
  if (FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr) != noErr) return;
  if (!parses) return;
  FileInfo finder;
  std::memcpy(&finder, info.finderInfo, sizeof finder);
  finder.fileType = 'Sd2f';
  finder.fileCreator = 'Tph+';
  std::memcpy(info.finderInfo, &finder, sizeof finder);
  if (FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info) != noErr) return;
  AppleDouble rewritten;
  TPH_FUZZ_CHECK(AppleDouble::Parse(ReadBytes(sidecar), &rewritten) == noErr);
  for (const AppleDouble::Entry& entry : parsed.entries) {
    const AppleDouble::Entry* kept = rewritten.Find(entry.id);
    TPH_FUZZ_CHECK(kept != nullptr);
    if (kept == nullptr) continue;
    if (entry.id == platform::files::kADEntryFinderInfo) {
      // Only the type and the creator change; the rest of the 32 bytes and any bytes past them stay (an
      // entry shorter than 32 bytes reads as if zeros followed, and is left as it is when nothing changes).
      std::string expected = entry.data, found = kept->data;
      if (expected.size() < 32) expected.resize(32, '\0');
      if (found.size() < 32) found.resize(32, '\0');
      platform::byteorder::StoreBE32(expected.data(), 'Sd2f');
      platform::byteorder::StoreBE32(expected.data() + 4, 'Tph+');
      TPH_FUZZ_CHECK(found == expected);
    } else {
      TPH_FUZZ_CHECK(kept->data == entry.data);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// The Finder-information attribute

// The input is the extended attribute "user.com.apple.FinderInfo" of "song.aif" (any length). The type
// and creator read are its first 8 bytes (zero-filled past a short attribute), unless its first 32
// bytes are all zero, when the extension decides; writing back what was read keeps it.
inline void ReadFinderInfo(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const FuzzFileScope scope;
  std::string path;
  FSRef ref;
  if (!FreshFile(inFolder, "finder", "song.aif", &path, &ref)) return;
  if (::setxattr(path.c_str(), "user.com.apple.FinderInfo", inData, inSize, 0) != 0) return;
  FSCatalogInfo info{};
  if (FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr) != noErr) return;
  FileInfo finder;
  std::memcpy(&finder, info.finderInfo, sizeof finder);
  UInt8 first[32] = {};
  std::memcpy(first, inData, std::min<size_t>(inSize, 32));
  const bool allZero = std::all_of(first, first + 32, [](UInt8 b) { return b == 0; });
  if (allZero) {
    TPH_FUZZ_CHECK(finder.fileType == 'AIFF');
  } else {
    TPH_FUZZ_CHECK(finder.fileType == platform::byteorder::LoadBE32(first) &&
                   finder.fileCreator == platform::byteorder::LoadBE32(first + 4));
  }
  FInfo old{};
  FSSpec spec;
  if (FSRefMakeFSSpec(&ref, &spec) == noErr && FSpGetFInfo(&spec, &old) == noErr) {
    TPH_FUZZ_CHECK(old.fdType == finder.fileType && old.fdCreator == finder.fileCreator);
  }
  if (FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info) != noErr) return;
  FSCatalogInfo back{};
  TPH_FUZZ_CHECK(FSGetCatalogInfo(&ref, kFSCatInfoFinderInfo, &back, nullptr, nullptr, nullptr) == noErr &&
                 std::memcmp(back.finderInfo, info.finderInfo, sizeof info.finderInfo) == 0);
}

// ---------------------------------------------------------------------------------------------------
// The registry of folder numbers

// The input is the registry file ($XDG_STATE_HOME/Tessaphon/FileIDs) as a later run finds it. Loading it
// never fails; a folder of the home gets a number that leads back to it, the same when asked again, and
// a file whose name is too long for an FSSpec gets a short name that leads back to it. FSSpecs made of
// the numbers the file holds resolve or are refused with a code.
inline void ReadFileIDs(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const FuzzFileScope scope;
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string dir = std::string(state != nullptr ? state : (inFolder + "/home/.local/state")) + "/Tessaphon";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  WriteBytes(dir + "/FileIDs", inData, inSize);  // read at the first use after the scope's reset

  std::string path;
  FSRef ref;
  const std::string longName = std::string(90, 'n') + ".aif";
  if (!FreshFile(inFolder, "ids/inner", longName, &path, &ref)) return;
  FSSpec spec;
  if (FSRefMakeFSSpec(&ref, &spec) == noErr) {
    FSRef back;
    TPH_FUZZ_CHECK(FSpMakeFSRef(&spec, &back) == noErr && FSCompareFSRefs(&back, &ref) == noErr);
    FSSpec again;
    TPH_FUZZ_CHECK(FSRefMakeFSSpec(&ref, &again) == noErr && again.parID == spec.parID &&
                   again.vRefNum == spec.vRefNum && std::memcmp(again.name, spec.name, spec.name[0] + 1) == 0);
  }
  // Numbers as the file may hold them: the first digits of each line.
  std::string text(reinterpret_cast<const char*>(inData), std::min<size_t>(inSize, 4096));
  size_t at = 0;
  for (int line = 0; line < 8 && at < text.size(); ++line) {
    const size_t tab = text.find('\t', at);
    const size_t end = text.find('\n', at);
    if (tab != std::string::npos && (end == std::string::npos || tab < end)) {
      const SInt32 id = static_cast<SInt32>(std::strtol(text.c_str() + tab + 1, nullptr, 10));
      FSSpec made;
      const unsigned char name[] = "\x04name";
      if (FSMakeFSSpec(-1, id, name, &made) == noErr) {
        FSRef made_ref;
        FSpMakeFSRef(&made, &made_ref);
      }
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
}

// ---------------------------------------------------------------------------------------------------
// user-dirs.dirs

// The input is $XDG_CONFIG_HOME/user-dirs.dirs; with the music, documents and desktop variables unset the
// special folders come from it (or the home's defaults). A folder found is an absolute path without "."
// or ".." parts; nothing is made (the fuzzer never creates the folders a file names).
inline void ReadUserDirs(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const FuzzFileScope scope;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string dir = config != nullptr ? config : inFolder + "/home/.config";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  WriteBytes(dir + "/user-dirs.dirs", inData, inSize);
  const char* kVariables[] = {"XDG_MUSIC_DIR", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : kVariables) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    ::unsetenv(name);
  }
  for (OSType type : {kMusicDocumentsFolderType, kDocumentsFolderType, kDesktopFolderType}) {
    FSRef folder;
    if (FSFindFolder(kOnSystemDisk, type, kDontCreateFolder, &folder) != noErr) continue;
    UInt8 buffer[4096];
    TPH_FUZZ_CHECK(FSRefMakePath(&folder, buffer, sizeof buffer) == noErr);
    const std::string found = reinterpret_cast<const char*>(buffer);
    TPH_FUZZ_CHECK(!found.empty() && found[0] == '/' && found.find("/./") == std::string::npos &&
                   found.find("/../") == std::string::npos && found.find("//") == std::string::npos);
  }
  for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace tph::fuzz
