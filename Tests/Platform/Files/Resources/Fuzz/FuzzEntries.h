// What the Resource Manager's fuzzers run on one input, shared with the test that replays the kept inputs
// (FuzzFixturesTest.cpp): the resource map of a document's fork as another system or a damaged disk may
// leave it, and the application's string lists. Nothing here may crash, read out of bounds, allocate from
// an unchecked size or lose a resource, whatever the bytes. Each entry takes the input and the folder
// the fuzzer runs in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Files/Resources/Resources.h"
#include "Files/Resources/StringListFile.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Files/src/AppleDouble.h"
#include "Files/src/ResourceMapInternal.h"
#include "Support/FuzzCheck.h"
#include "Support/FuzzFiles.h"
#include "System/MacMemory.h"
#include "System/TextFolding.h"

namespace tph::fuzz {

// ---------------------------------------------------------------------------------------------------
// The resource map

inline bool SameResources(const platform::files::ResourceMapData& inA, const platform::files::ResourceMapData& inB) {
  if (inA.attributes != inB.attributes || inA.resources.size() != inB.resources.size()) return false;
  for (size_t i = 0; i < inA.resources.size(); ++i) {
    const auto& a = inA.resources[i];
    const auto& b = inB.resources[i];
    if (a.type != b.type || a.id != b.id || a.attributes != b.attributes || a.hasName != b.hasName ||
        a.name != b.name || a.data != b.data)
      return false;
  }
  return true;
}

// The input is a resource fork. One that parses serialises to one that parses to the same resources (in
// the order of types as they first appear). Kept in a sidecar, the Resource Manager opens exactly the
// forks that parse and finds every resource with its data; a resource added and written reads back with
// every other resource unchanged.
inline void ReadResourceMap(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const FuzzFileScope scope;
  using namespace platform::files;
  const std::string fork(reinterpret_cast<const char*>(inData), inSize);
  ResourceMapData map;
  const bool parses = ParseResourceFork(fork, &map) == noErr;
  if (parses) {
    // Serialising groups the resources by type, in the order the types first appear.
    ResourceMapData grouped;
    grouped.attributes = map.attributes;
    std::vector<ResType> types;
    for (const auto& res : map.resources)
      if (std::find(types.begin(), types.end(), res.type) == types.end()) types.push_back(res.type);
    for (ResType type : types)
      for (const auto& res : map.resources)
        if (res.type == type) grouped.resources.push_back(res);
    std::string out;
    if (SerializeResourceFork(map, &out) == noErr) {
      ResourceMapData back;
      TPH_FUZZ_CHECK(ParseResourceFork(out, &back) == noErr && SameResources(grouped, back));
    }
  }

  std::string path;
  FSRef ref;
  if (!FreshFile(inFolder, "fork", "song.sd2", &path, &ref)) return;
  const std::string sidecar = NewAppleDouble(std::string(32, '\0'), fork).Serialize();
  WriteBytes(inFolder + "/fork/._song.sd2", sidecar.data(), sidecar.size());
  const SInt16 refNum = FSOpenResFile(&ref, fsRdWrPerm);
  TPH_FUZZ_CHECK((refNum != -1) == parses);
  if (refNum == -1) return;
  std::map<std::pair<ResType, ResID>, std::string> expected;
  for (const auto& res : map.resources) {
    expected[{res.type, res.id}] = res.data;
    if (expected.size() > 64) continue;
    Handle h = Get1Resource(res.type, res.id);
    TPH_FUZZ_CHECK(h != nullptr && static_cast<size_t>(GetHandleSize(h)) == res.data.size() &&
                   std::memcmp(*h, res.data.data(), res.data.size()) == 0);
    if (h != nullptr) ReleaseResource(h);
  }
  Handle added = nullptr;
  PtrToHand("fuzz", &added, 4);
  if (Get1Resource('fuzz', 128) == nullptr) {
    AddResource(added, 'fuzz', 128, nullptr);
    if (ResError() != noErr) {
      DisposeHandle(added);
      added = nullptr;
    }
  } else {
    DisposeHandle(added);
    added = nullptr;
  }
  CloseResFile(refNum);
  const bool written = ResError() == noErr;
  if (added == nullptr || !written) return;  // a map too large to write back stays as it was
  expected[{'fuzz', 128}] = "fuzz";
  const SInt16 again = FSOpenResFile(&ref, fsRdPerm);
  TPH_FUZZ_CHECK(again != -1);
  if (again == -1) return;
  size_t checked = 0;
  for (const auto& [key, data] : expected) {
    if (++checked > 64) break;
    Handle h = Get1Resource(key.first, key.second);
    TPH_FUZZ_CHECK(h != nullptr && static_cast<size_t>(GetHandleSize(h)) == data.size() &&
                   std::memcmp(*h, data.data(), data.size()) == 0);
  }
  CloseResFile(again);
}

// ---------------------------------------------------------------------------------------------------
// The application's string lists

// The input is a string-list file of the application's resources (Resources/Rsrc/*.txt). Every list the
// parse keeps has its items from 1 with texts of at most 255 bytes of UTF-8, and a kept list's ID is
// not kept twice; loaded as the application's lists, GetIndString gives each item's text, and an empty
// text for an index the list lacks.
inline void ReadStringLists(const uint8_t* inData, size_t inSize, const std::string& inFolder) {
  const std::string text(reinterpret_cast<const char*>(inData), inSize);
  const platform::resources::StringListParse parse = platform::resources::ParseStringLists(text, "Fuzz.txt");
  std::map<SInt16, int> ids;
  for (const auto& list : parse.lists) {
    TPH_FUZZ_CHECK(++ids[list.id] == 1);
    for (const auto& [index, item] : list.items) {
      TPH_FUZZ_CHECK(index >= 1 && item.size() <= 255 &&
                     platform::system::IsValidUTF8(reinterpret_cast<const UInt8*>(item.data()),
                                                   static_cast<UInt32>(item.size())));
    }
  }
  const std::string folder = inFolder + "/rsrc";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  WriteBytes(folder + "/Fuzz.txt", inData, inSize);
  ResourcesTesting::SetAppResourceDir(folder);
  size_t checked = 0;
  for (const auto& list : parse.lists) {
    for (const auto& [index, item] : list.items) {
      if (++checked > 64) break;
      Str255 got;
      GetIndString(got, list.id, index);
      TPH_FUZZ_CHECK(std::string(reinterpret_cast<const char*>(got + 1), got[0]) == item);
    }
    Str255 none;
    GetIndString(none, list.id, 0);
    TPH_FUZZ_CHECK(none[0] == 0);
  }
  ResourcesTesting::Reset();
}

}  // namespace tph::fuzz
