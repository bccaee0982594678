// The fuzzers' seeds and every input that once crashed a reader, replayed through the same entries: each
// must load, fail with a code, or be refused, and never break an invariant (an overview file, whatever it
// holds, can be rebuilt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "AudioFileFactoryFixture.h"
#include "Fuzz/FuzzEntries.h"
#include "Fuzz/FuzzOverviewEntries.h"
#include "Fuzz/FuzzSectionListEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/PlatformSandbox.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

std::string Fixtures() { return SourceDir() + "/Tests/AudioFiles/Fixtures/Fuzz"; }

class FuzzFixtures : public PlatformSandbox {};

TEST_F(FuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  ReplayFuzzInputs(Fixtures(),
                   {{"aiff", tph::fuzz::ReadAIFF},
                    {"wave", tph::fuzz::ReadWAVE},
                    {"wave", tph::fuzz::StreamWAVE},
                    {"aiff", tph::fuzz::StreamAIFF},
                    {"sdii", tph::fuzz::ReadSDII},
                    {"streamedsdii", tph::fuzz::StreamSDII},
                    {"raw", tph::fuzz::ReadRaw},
                    {"raw", tph::fuzz::StreamRaw},
                    {"section-list", tph::fuzz::ReadSectionListUndo}},
                   Path(""));
}

TEST_F(FuzzFixtures, TheSeedsAreFilesOfTheirFormat) {
  // The seeds reach the readers' deeper steps only when they load.
  for (const std::string& path : FilesIn({Fixtures() + "/aiff"})) {
    MemoryPhysicalFile file;
    const auto bytes = BytesOf(path);
    file.mData.assign(bytes.begin(), bytes.end());
    EXPECT_EQ(file.Attach('AIFF')->Load(), noErr) << path;
  }
  for (const std::string& path : FilesIn({Fixtures() + "/wave"})) {
    MemoryPhysicalFile file;
    const auto bytes = BytesOf(path);
    file.mData.assign(bytes.begin(), bytes.end());
    // A seed named "refused" is there for the refusal of its sub-format.
    const bool refused = path.find("refused") != std::string::npos;
    EXPECT_EQ(file.Attach('WAVE')->Load(), refused ? SInt16(kWAVEFormatTagErr) : SInt16(noErr)) << path;
  }
  // A raw seed announces frames that its data holds.
  for (const std::string& path : FilesIn({Fixtures() + "/raw"})) {
    const auto bytes = BytesOf(path);
    ASSERT_GE(bytes.size(), 12u) << path;
    CAudioFilePrms prms;
    prms.SetNumOfChannels(bytes[0]);
    prms.SetBitPerSample(bytes[1]);
    prms.SetSampleOffset(platform::byteorder::LoadBE32(bytes.data() + 4));
    MemoryPhysicalFile file;
    file.mData.assign(bytes.begin() + 12, bytes.end());
    CAudioFileHeader* header = file.Attach('RAW ', &prms);
    ASSERT_EQ(header->Load(), noErr) << path;
    EXPECT_GT(header->GetAudioFilePrms()->GetNumOfFrames(), 0u) << path;
  }
  // A streamed Sound Designer II seed is a file whose data fork holds frames.
  for (const std::string& path : FilesIn({Fixtures() + "/streamedsdii"})) {
    const auto bytes = BytesOf(path);
    ASSERT_GE(bytes.size(), 2u) << path;
    const size_t records = (size_t(bytes[0]) << 8) | bytes[1];
    ASSERT_LE(records + 2, bytes.size()) << path;
    FSRef ref;
    ASSERT_TRUE(tph::fuzz::MakeSDIIFile(Path(""), bytes.data() + 2, records, bytes.data() + 2 + records,
                                        bytes.size() - 2 - records, &ref))
        << path;
    DiskPhysicalFile file;
    ASSERT_EQ(file.Open(ref), noErr) << path;
    CAudioFileHeader* header = file.Attach('Sd2f');
    ASSERT_EQ(header->Load(), noErr) << path;
    EXPECT_GT(header->GetAudioFilePrms()->GetNumOfFrames(), 100u) << path;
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
  ReplayFuzzInputs(Fixtures(), {{"overview", tph::fuzz::ReadOverviewFile}}, Path(""));
}

}  // namespace
}  // namespace tph::test
