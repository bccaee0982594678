// The files of the fuzz entries. FuzzFileScope holds the Files layer around one input: reset to its first
// state after the input is read, so that no input sees what an earlier one left (open forks, references,
// folder numbers) and nothing of one stays in memory (libFuzzer takes memory that grows from input to
// input for a leak); the first input finds the state the fuzzer or the replaying test starts with. The
// helpers write and read the files an entry works on.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Files/Files.h"
#include "Files/Testing/FilesTesting.h"

namespace tph::fuzz {

inline void WriteBytes(const std::string& inPath, const void* inData, size_t inSize) {
  std::ofstream out(inPath, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
}

// In one piece: a read byte by byte through the instrumented iterators took a seventh of a document fuzzer's time.
inline std::string ReadBytes(const std::string& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// A fresh empty file "name" in a fresh folder "<folder>/<sub>", and its reference.
inline bool FreshFile(const std::string& inFolder, const std::string& inSub, const std::string& inName,
                      std::string* outPath, FSRef* outRef) {
  const std::string dir = inFolder + "/" + inSub;
  std::error_code error;
  std::filesystem::remove_all(dir, error);
  std::filesystem::create_directories(dir, error);
  *outPath = dir + "/" + inName;
  WriteBytes(*outPath, "", 0);
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(outPath->c_str()), outRef, nullptr) == noErr;
}

class FuzzFileScope {
public:
  explicit FuzzFileScope(bool inMemoryRegistry = false) : mMemoryRegistry(inMemoryRegistry) {
    if (mMemoryRegistry) FilesTesting::UseMemoryIdRegistry(true);
  }
  ~FuzzFileScope() {
    FilesTesting::Reset();
    if (mMemoryRegistry) FilesTesting::UseMemoryIdRegistry(true);
  }
  FuzzFileScope(const FuzzFileScope&) = delete;
  FuzzFileScope& operator=(const FuzzFileScope&) = delete;

private:
  bool mMemoryRegistry;
};

}  // namespace tph::fuzz
