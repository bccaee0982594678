// The fuzzer's seeds and every input that once broke a conversion, replayed through the fuzzer's entry:
// each converts or fails with a code, and no written file breaks its header's sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Platform/Media/Fuzz/MediaFuzzEntry.h"
#include "Support/MovieTestSupport.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

class FuzzSeeds : public MediaSandbox {};

TEST_F(FuzzSeeds, EveryKeptInputConvertsOrFailsWithoutFault) {
  const std::string root = SourceDir() + "/Tests/Platform/Media/Fixtures/Fuzz";
  size_t count = 0;
  for (const std::string& folder : {root, root + "/crashes"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = SandboxHome::ReadFile(entry.path().string());
      tph::fuzz::ConvertInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), Path("tmp"));
      ++count;
    }
  }
  EXPECT_GE(count, 8u);
}

}  // namespace
}  // namespace tph::test
