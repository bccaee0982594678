// The peak and RMS statistics of a selection, through the handle's entry and the engine.
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "ProcessorTestSupport.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

// Measures the peak and RMS levels of chosen selections and compares them with values worked out
// by hand. A row gives the samples per channel, a channel code (0 left, 1 right, 2 both) and a
// range whose end frame is excluded; the parameterised test puts the samples in a file, measures
// through its handle and checks the signed peak, its frame, the RMS and the clipping. Two further
// tests cover the block division, the refusals, a short read and a cancel. The sandbox's progress
// recorder shows what was begun, updated and ended.
struct StatsCase {
  const char* name;
  Channels samples;
  UInt16 channelCode;
  UInt32 start, end;
  double peak;
  UInt32 peakAt;
  double rms;
  UInt32 clipped;
  double ratio;
};
void PrintTo(const StatsCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class PeakStatisticsTest : public ProcessorSandbox, public ::testing::WithParamInterface<StatsCase> {};

TEST_P(PeakStatisticsTest, ReportsThePeakItsFrameTheRMSAndTheClippedSamples) {
  const StatsCase& c = GetParam();
  CAudioFile* file = FloatSource("stats.raw", c.samples);
  CAudioSelection range(c.channelCode, c.start, c.end);
  CAudioFile::PeakStatistics out{};
  ASSERT_EQ(file->GetAudioFilePeakStatistic(&range, &out), noErr);
  EXPECT_FLOAT_EQ(float(out.mPeakValue), float(c.peak));
  // The position counts from the start of the file, not of the selection: the ramp's range starts
  // at frame 1 and its peak is expected at 4, not 3.
  EXPECT_EQ(out.mPeakPosition, c.peakAt);
  EXPECT_NEAR(out.mRMS, c.rms, 1e-6);
  EXPECT_EQ(out.mNumOfClippedSamples, c.clipped);
  // The ratio counts samples, not frames: the full-scale square has 4 frames in 2 channels, so 8
  // clipped of 8 gives 1.0.
  EXPECT_DOUBLE_EQ(out.mClippedRatio, c.ratio);
  EXPECT_EQ(mProgress->begun, std::vector<std::string>{"Measuring the peak and RMS levels / Processing the audio data... / 0 abortable"});
  EXPECT_EQ(mProgress->ended, 1);
}

// Frames 1 to 4 hold 0.1 to 0.4, so the mean square is 0.30 / 4 = 0.075 and the RMS about 0.274.
const double kRampRMS = std::sqrt((0.01 + 0.04 + 0.09 + 0.16) / 4);

INSTANTIATE_TEST_SUITE_P(
    Cases, PeakStatisticsTest,
    ::testing::Values(
        StatsCase{"RampPeaksAtItsLastSample", {{0.5f, 0.1f, 0.2f, 0.3f, 0.4f}}, 0, 1, 5, 0.4, 4, kRampRMS, 0, 0.0},
        StatsCase{"TheNegativePeakWins", {{-0.8f, 0.1f}}, 0, 0, 2, -0.8, 0, std::sqrt((0.64 + 0.01) / 2), 0, 0.0},
        StatsCase{"ATieGoesToThePositivePeakFirstSeen", {{0.5f, -0.5f, 0.5f}}, 2, 0, 3, 0.5, 0, 0.5, 0, 0.0},
        StatsCase{"FullScaleSquareInBothChannels",
                  {{1.0f, -1.0f, 1.0f, -1.0f}, {-1.0f, 1.0f, -1.0f, 1.0f}}, 2, 0, 4, 1.0, 0, 1.0, 8, 1.0},
        StatsCase{"SilenceHasItsPeakAtTheStart", {{0, 0, 0, 0}, {0, 0, 0, 0}}, 2, 1, 3, 0.0, 1, 0.0, 0, 0.0},
        StatsCase{"TheRightChannelAlone", {{0.9f, 0.9f}, {0.1f, -0.3f}}, 1, 0, 2, -0.3, 1, std::sqrt(0.05), 0, 0.0},
        StatsCase{"TheLaterChannelOfAFrameComesAfterTheEarlier", {{0.1f, 0.7f}, {0.7f, 0.1f}}, 2, 0, 2, 0.7, 0,
                  std::sqrt(0.25), 0, 0.0}),
    [](const ::testing::TestParamInfo<StatsCase>& inInfo) { return CaseName(inInfo.param.name); });

class PeakStatisticsBlocksTest : public ProcessorSandbox {};

// Long enough for full blocks: the peak in the last partial block, the progress after each full block.
TEST_F(PeakStatisticsBlocksTest, PeakStatisticsReadTheSelectionInBlocksOfTwelveThousandSamples) {
  Channels samples(2, std::vector<float>(20000, 0.25f));
  // Frame 14000 lies 13990 frames into the selection, beyond two blocks of 6144, so its position
  // is right only if the selection start and the earlier blocks are added.
  samples[1][14000] = -0.75f;
  CAudioFile* file = FloatSource("long.raw", samples);
  CAudioSelection range(2, 10, 20000);
  CAudioFile::PeakStatistics out{};
  ASSERT_EQ(mEngine.GetAudioFilePeakStatistic(file, &range, &out), noErr);
  EXPECT_EQ(out.mPeakValue, -0.75);
  EXPECT_EQ(out.mPeakPosition, 14000u);
  EXPECT_EQ(mProgress->updates, (std::vector<SInt32>{0, 1, 2}));  // 19990 frames: three blocks of 6144
}

TEST_F(PeakStatisticsBlocksTest, PeakStatisticsRefuseAnEmptyRangeAMissingChannelAndStopAtACancel) {
  CAudioFile* mono = FloatSource("mono.raw", {std::vector<float>(30000, 0.5f)});
  CAudioFile::PeakStatistics out{};
  // A marker value: if a refusal wrote to the result, the 7.0 would be gone.
  out.mPeakValue = 7.0;
  CAudioSelection empty(2, 5, 5);
  EXPECT_EQ(mono->GetAudioFilePeakStatistic(&empty, &out), kResultBadValue);
  EXPECT_EQ(out.mPeakValue, 7.0);
  CAudioSelection right(1, 0, 10);
  EXPECT_EQ(mono->GetAudioFilePeakStatistic(&right, &out), kResultBadValue);
  EXPECT_EQ(out.mPeakValue, 7.0);
  EXPECT_TRUE(mProgress->begun.empty());
  EXPECT_EQ(mono->GetAudioFilePeakStatistic(nullptr, &out), SInt16(err_NilPointer));
  CAudioSelection whole(0, 0, 30000);
  EXPECT_EQ(mEngine.GetAudioFilePeakStatistic(mono, &whole, nullptr), SInt16(err_NilPointer));
  // Past the end of the file: a short read.
  CAudioSelection beyond(0, 20000, 40000);
  EXPECT_EQ(mono->GetAudioFilePeakStatistic(&beyond, &out), CAudioFileProcessor::kShortReadErr);
  mProgress->cancelAt = 1;
  EXPECT_EQ(mono->GetAudioFilePeakStatistic(&whole, &out), userCanceledErr);
  // Holds after the short read and the cancel too: a progress that was begun must be ended on the
  // error paths.
  EXPECT_EQ(int(mProgress->begun.size()), mProgress->ended);
}

}  // namespace
}  // namespace tph::test
