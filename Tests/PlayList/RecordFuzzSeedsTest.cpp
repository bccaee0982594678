// The records fuzzer's seeds and every input that once broke a reader, replayed through its entry.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "PlayList/Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(PlayListRecordFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/PlayList/Fixtures/Fuzz", {{"records", tph::fuzz::ReadPlayListRecords}},
                   std::string());
}

}  // namespace
}  // namespace tph::test
