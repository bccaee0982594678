// The private folder of a fuzzer's run: made under TMPDIR (or /tmp) when the run starts, with the Files
// layer's identifiers kept in memory (nothing of the run in the user's state folder), and removed with
// everything in it when the run ends.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Files/Testing/FilesTesting.h"

namespace tph::fuzz {

inline std::string& FuzzFolder() {
  static std::string folder;
  return folder;
}

// Aborts when the folder cannot be made. What the caller registers with atexit afterwards runs before
// the removal.
inline void MakeFuzzFolder(const std::string& inName) {
  FilesTesting::UseMemoryIdRegistry(true);
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/tph-fuzz-" + inName + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  FuzzFolder() = pattern;
  std::atexit([] {
    std::error_code error;
    std::filesystem::remove_all(FuzzFolder(), error);
  });
}

}  // namespace tph::fuzz
