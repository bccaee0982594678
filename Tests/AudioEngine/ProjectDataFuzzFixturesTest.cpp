// The fuzzer's seeds and every input that once broke a reader, replayed through the fuzzer's entry.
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

TEST(ProjectDataFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  const std::string root = SourceDir() + "/Tests/AudioEngine/Fixtures/Fuzz";
  size_t count = 0;
  for (const std::string& folder : {root + "/projectdata", root + "/crashes/projectdata"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      tph::fuzz::ReadEngineProjectData(bytes.data(), bytes.size(), std::string());
      ++count;
    }
  }
  EXPECT_GE(count, 4u);
}

}  // namespace
}  // namespace tph::test
