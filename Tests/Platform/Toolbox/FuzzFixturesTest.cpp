// The layer's fuzzers' seeds and every input that once broke a reader, replayed through the fuzzers'
// entries: the text-traits file's text, menu texts, menu nibs, the second launch's messages and the lists of
// files other programs' drops carry.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/PlatformSandbox.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(ToolboxFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  const SandboxHome home;
  ReplayFuzzInputs(SourceDir() + "/Tests/Platform/Toolbox/Fixtures/Fuzz",
                   {{"texttraits", tph::fuzz::ReadTextTraits},
                    {"menuitems", tph::fuzz::ReadMenuTexts},
                    {"menunib", tph::fuzz::ReadMenuNib},
                    {"launchmessage", tph::fuzz::ReadLaunchMessage},
                    {"urilist", tph::fuzz::ReadDroppedURIList}},
                   home.Root());
}

}  // namespace
}  // namespace tph::test
