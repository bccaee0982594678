// The resource fork as data: parsed from and written to the published layout.
#pragma once

#include <string>
#include <vector>

#include "System/MacTypes.h"

namespace platform::files {

struct ResourceEntry {
  ResType type = 0;
  ResID id = 0;
  UInt8 attributes = 0;
  bool hasName = false;
  std::string name;
  std::string data;
};

struct ResourceMapData {
  UInt16 attributes = 0;
  std::vector<ResourceEntry> resources;  // in map order
};

// mapReadErr when any count, offset or length lies outside the fork, or a type and ID repeat.
OSErr ParseResourceFork(const std::string& fork, ResourceMapData* out);
OSErr SerializeResourceFork(const ResourceMapData& map, std::string* out);

// Discards every open resource file (test reset): handles freed, nothing written.
void ResetResourceFiles();

}  // namespace platform::files
