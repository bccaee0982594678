// The inputs a suite's fuzzers keep, for the test that replays them through the fuzz entries on every run:
// the seeds of a fuzzer (Fixtures/Fuzz/<name>/ of the suite, or a folder of the bundle) and the inputs that
// once broke it, kept once fixed (Fixtures/Fuzz/crashes/<name>/).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace tph::test {

// The regular files of the folders (a missing folder has none), in name order.
inline std::vector<std::string> FilesIn(const std::vector<std::string>& inFolders) {
  std::vector<std::string> paths;
  for (const std::string& folder : inFolders) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.is_regular_file()) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The seeds and the kept crashes of the fuzzer whose fixtures folder is <inFixtures>/<inName>.
inline std::vector<std::string> FuzzInputsOf(const std::string& inFixtures, const std::string& inName) {
  return FilesIn({inFixtures + "/" + inName, inFixtures + "/crashes/" + inName});
}

inline std::vector<uint8_t> BytesOf(const std::string& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fuzzer's entry, its name (the folder of its inputs) and, when its seeds lie elsewhere, their folder.
struct FuzzReader {
  const char* name;
  void (*entry)(const uint8_t*, size_t, const std::string&);
  std::string seeds = std::string();
};

// Every kept input of each reader through its entry, in the folder given: each reader has inputs, and
// what breaks an invariant is reported (the entries' TPH_FUZZ_CHECK) with the input's path.
inline void ReplayFuzzInputs(const std::string& inFixtures, std::initializer_list<FuzzReader> inReaders,
                             const std::string& inFolder) {
  for (const FuzzReader& reader : inReaders) {
    std::vector<std::string> inputs = FuzzInputsOf(inFixtures, reader.name);
    if (!reader.seeds.empty()) {
      const std::vector<std::string> seeds = FilesIn({reader.seeds});
      inputs.insert(inputs.end(), seeds.begin(), seeds.end());
    }
    EXPECT_FALSE(inputs.empty()) << reader.name;
    for (const std::string& path : inputs) {
      SCOPED_TRACE(path);
      const std::vector<uint8_t> bytes = BytesOf(path);
      reader.entry(bytes.data(), bytes.size(), inFolder);
    }
  }
}

}  // namespace tph::test
