// The kept inputs of a fuzzer, replayed by the ordinary suite: the files of <fixtures>/<name> (its seeds)
// and <fixtures>/crashes/<name> (every input that once broke a reader, kept once fixed).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tph::test {

inline std::vector<std::string> KeptFuzzInputs(const std::string& inFixtures, const std::string& inName) {
  std::vector<std::string> paths;
  for (const std::string& folder : {inFixtures + "/" + inName, inFixtures + "/crashes/" + inName}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.is_regular_file()) paths.push_back(entry.path().string());
  }
  return paths;
}

inline std::vector<uint8_t> FileBytes(const std::string& inPath) {
  std::ifstream in(inPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hands every kept input to the fuzzer's entry (data, size), its path in the test's trace; returns how
// many there were.
template <class Entry>
size_t ReplayKeptFuzzInputs(const std::string& inFixtures, const std::string& inName, Entry&& inEntry) {
  size_t count = 0;
  for (const std::string& path : KeptFuzzInputs(inFixtures, inName)) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> bytes = FileBytes(path);
    inEntry(bytes.data(), bytes.size());
    ++count;
  }
  return count;
}

}  // namespace tph::test
