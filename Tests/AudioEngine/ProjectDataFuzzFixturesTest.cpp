// The fuzzers' seeds and every input that once broke a reader, replayed through the fuzzers' entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

// Every file of the fuzzer's seed folder and of its kept crashes, through the fuzzer's entry; the count.
template <class Entry>
size_t ReplayKeptInputs(const std::string& inFolder, Entry inEntry) {
  const std::string root = SourceDir() + "/Tests/AudioEngine/Fixtures/Fuzz";
  size_t count = 0;
  for (const std::string& folder : {root + "/" + inFolder, root + "/crashes/" + inFolder}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      inEntry(bytes.data(), bytes.size());
      ++count;
    }
  }
  return count;
}

TEST(ProjectDataFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  EXPECT_GE(ReplayKeptInputs("projectdata", tph::fuzz::ReadEngineProjectData), 4u);
}

TEST(ProjectDataFuzzFixtures, EveryKeptChainIsReadWithoutFault) {
  EXPECT_GE(ReplayKeptInputs("chaindata", tph::fuzz::ReadChainData), 5u);
}

}  // namespace
}  // namespace tph::test
