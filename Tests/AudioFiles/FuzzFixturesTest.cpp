// The fuzzers' seeds and every input that once crashed a reader, replayed through the same entries: each
// must load, fail with a code, or be refused, and never break an invariant (an overview file, whatever it
// holds, can be rebuilt).
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "AudioFileFactoryFixture.h"
#include "Fuzz/FuzzEntries.h"
#include "Fuzz/FuzzOverviewEntries.h"
#include "Fuzz/FuzzSectionListEntries.h"
#include "Support/FuzzFixtures.h"
#include "Support/PlatformSandbox.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

std::string Fixtures() { return SourceDir() + "/Tests/AudioFiles/Fixtures/Fuzz"; }

class FuzzFixtures : public PlatformSandbox {};

TEST_F(FuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  size_t count = ReplayKeptFuzzInputs(Fixtures(), "aiff", tph::fuzz::ReadAIFF);
  count += ReplayKeptFuzzInputs(Fixtures(), "wave", tph::fuzz::ReadWAVE);
  count += ReplayKeptFuzzInputs(Fixtures(), "wave", [this](const uint8_t* inData, size_t inSize) {
    tph::fuzz::StreamWAVE(inData, inSize, Path(""));
  });
  count += ReplayKeptFuzzInputs(Fixtures(), "sdii", [this](const uint8_t* inData, size_t inSize) {
    tph::fuzz::ReadSDII(inData, inSize, Path(""));
  });
  count += ReplayKeptFuzzInputs(Fixtures(), "section-list", [this](const uint8_t* inData, size_t inSize) {
    tph::fuzz::ReadSectionListUndo(inData, inSize, Path(""));
  });
  EXPECT_GT(count, 0u);
}

TEST_F(FuzzFixtures, TheSeedsAreFilesOfTheirFormat) {
  // The seeds reach the readers' deeper steps only when they load.
  for (const std::string& path : KeptFuzzInputs(Fixtures(), "aiff")) {
    if (path.find("/crashes/") != std::string::npos) continue;
    MemoryPhysicalFile file;
    const auto bytes = FileBytes(path);
    file.mData.assign(bytes.begin(), bytes.end());
    EXPECT_EQ(file.Attach('AIFF')->Load(), noErr) << path;
  }
  for (const std::string& path : KeptFuzzInputs(Fixtures(), "wave")) {
    if (path.find("/crashes/") != std::string::npos) continue;
    MemoryPhysicalFile file;
    const auto bytes = FileBytes(path);
    file.mData.assign(bytes.begin(), bytes.end());
    // A seed named "refused" is there for the refusal of its sub-format.
    const bool refused = path.find("refused") != std::string::npos;
    EXPECT_EQ(file.Attach('WAVE')->Load(), refused ? SInt16(kWAVEFormatTagErr) : SInt16(noErr)) << path;
  }
}

class OverviewFuzzFixtures : public AudioFileFactorySandbox {
protected:
  void SetUp() override {
    AudioFileFactorySandbox::SetUp();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
  }
};

TEST_F(OverviewFuzzFixtures, EveryKeptOverviewFileIsReadWithoutFaultAndRebuilt) {
  const size_t count = ReplayKeptFuzzInputs(Fixtures(), "overview", [this](const uint8_t* inData, size_t inSize) {
    tph::fuzz::ReadOverviewFile(inData, inSize, Path(""));
  });
  EXPECT_GT(count, 0u);
}

}  // namespace
}  // namespace tph::test
