// The Batch Processor's records fuzzer's seeds and every input that once broke a reader, replayed through
// its entry.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "BatchProcessor/Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(BatchRecordFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/BatchProcessor/Fixtures/Fuzz", {{"presets", tph::fuzz::ReadBatchRecords}},
                   std::string());
}

// The seeds are the bytes the engine writes: each preset seed reads and writes back the same.
TEST(BatchRecordFuzzFixtures, ThePresetSeedsAreReadWhole) {
  for (const std::string& path : FilesIn({SourceDir() + "/Tests/BatchProcessor/Fixtures/Fuzz/presets"})) {
    if (path.find("preset-") == std::string::npos) continue;
    SCOPED_TRACE(path);
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TestMemoryStream stream(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    EXPECT_EQ(tph::fuzz::FuzzedBatchEngine().DoReadPresetData(&stream, nullptr), 0);
  }
}

}  // namespace
}  // namespace tph::test
