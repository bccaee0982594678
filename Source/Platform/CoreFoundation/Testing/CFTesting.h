// Test controls of the Core Foundation layer. Only tests include this header.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CoreFoundation/CFBase.h"

namespace CFTesting {

// Makes dir (the folder that holds Resources/) the main bundle's root; an empty dir stands for "no
// main bundle". Forwards to the System layer's override, then reloads the tables.
void SetMainBundleRoot(const std::string& dir);
// Back to the bundle found beside the executable (the repository's Resources/ copied into the build).
void ClearMainBundleRoot();
// Forgets every cached string table and info dictionary, so that the next lookup reads the files again.
void ReloadTables();
// The number of objects alive now (constant strings and booleans are not counted).
SInt32 LiveObjectCount();
// The number of failed debug assertions (CFRelease(NULL), an index out of range ...) since the last Reset.
UInt32 AssertionCount();
// Back to the default state: the bundle beside the executable, tables reloaded, assertion count 0.
void Reset();

// One parsed .strings file, for the checks of the repository's tables.
struct StringsFileCheck {
  bool ok = false;               // false: the file is missing or has a syntax error
  std::string error;             // what went wrong and where (line number)
  std::vector<std::pair<std::string, std::string>> entries;  // key and value in UTF-8, in file order
  std::vector<std::string> duplicateKeys;
};
StringsFileCheck CheckStringsFile(const std::string& path);

}  // namespace CFTesting
