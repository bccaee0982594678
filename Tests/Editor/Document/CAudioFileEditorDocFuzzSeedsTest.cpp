// The seeds of the editor document's chunk fuzzer (chunks taken whole and after a saved project's head, cut
// short, with no window records, with windows at unusable places and with a count of slots too large) hold
// its invariants.
#include <gtest/gtest.h>
#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition)

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Editor/Fuzz/EditorDocFuzzEntries.h"
#include "Support/PlatformSandbox.h"

namespace {

class EditorDocFuzzSeedsTest : public tph::test::PlatformSandbox {};

TEST_F(EditorDocFuzzSeedsTest, TheSeedsKeepTheFuzzersInvariants) {
  TBTest::Reset();
  const std::filesystem::path folder = std::filesystem::path(TPH_SOURCE_DIR) / "Tests/Editor/Fixtures/Fuzz/editordoc";
  size_t seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    tph::fuzz::ReadEditorDocChunk(bytes.data(), bytes.size(), Sandbox().Root());
    ++seeds;
  }
  EXPECT_GT(seeds, 0u);
}

}  // namespace
