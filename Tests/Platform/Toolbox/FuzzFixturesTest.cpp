// The layer's fuzzers' seeds and every input that once broke a reader, replayed through the fuzzers'
// entries: the text-traits file's text, menu texts and menu nibs.
#include <gtest/gtest.h>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/FuzzFixtures.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(ToolboxFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  const std::string fixtures = SourceDir() + "/Tests/Platform/Toolbox/Fixtures/Fuzz";
  EXPECT_GE(ReplayKeptFuzzInputs(fixtures, "texttraits", tph::fuzz::ReadTextTraits), 2u);
  EXPECT_GE(ReplayKeptFuzzInputs(fixtures, "menuitems", tph::fuzz::ReadMenuTexts), 2u);
  EXPECT_GE(ReplayKeptFuzzInputs(fixtures, "menunib", tph::fuzz::ReadMenuNib), 1u);
}

}  // namespace
}  // namespace tph::test
