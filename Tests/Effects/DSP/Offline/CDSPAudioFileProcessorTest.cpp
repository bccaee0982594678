// The full offline engine: its installation, and the linear and band-limited resample of a selection into
// another file (exact lengths, the new rate, the channel taken, the converter's quality, the stop at a
// read error).
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <numbers>
#include <memory>

#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/ProcessorParts.h"
#include "AudioFiles/ProcessorTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Files/Testing/FilesTesting.h"
#include "Signal/SineFit.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

// Drives a CDSPAudioFileProcessor directly on files made in the sandbox and checks what it
// returns, how many frames it reports and what it leaves in the destination. A test makes a rated
// source and a destination, converts through Run or a direct call, and then, where the audio
// matters, passes the reported frame count to Written to read the result back. Run also keeps the
// record's position-scaling flag in mScale, so a test has to look at it before the next Run
// replaces it.
class FullEngineTest : public ProcessorSandbox {
protected:
  // The source's rate as the handle reports it.
  CAudioFile* RatedSource(const std::string& inName, const Channels& inChannels, float inRate) {
    CAudioFile* file = FloatSource(inName, inChannels);
    file->SetSamplingFreq(inRate);
    return file;
  }
  // Runs code 22 or 23 through the dispatch, into the destination straight.
  SInt16 Run(SInt32 inCode, CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection, float inRate,
             UInt32* outFrames, float inAttenuation = 60.0f, float inWidth = 1000.0f / 44100.0f) {
    auto* prms = new CEPrmsResample;
    prms->mAudioSelection = inSelection;
    prms->mWriteDirect = 1;
    prms->mNewRate = inRate;
    prms->mAttenuation = inAttenuation;
    prms->mTransitionWidth = inWidth;
    CAudioFile* sources[] = {inSource};
    CAudioFile* destinations[] = {inDestination};
    CAFProcessorOpPrms op;
    // A non-fatal expectation, because gtest's ASSERT macros return without a value and so can't
    // be used in a function that returns one.
    EXPECT_EQ(op.Initialize(prms, sources, 1, destinations, 1), noErr);
    const SInt16 err = mFull.DoProcess(inCode, &op, outFrames);
    // The flag has to be copied out here, since the record must not be touched once it is
    // released.
    mScale = prms->mScalePositions;
    // The selection belongs to the caller, usually as a local of the test, so it is detached
    // before the record is released.
    prms->mAudioSelection = nullptr;
    prms->Release(nullptr);
    return err;
  }
  // The frame count reported by the run is first set on the file, so that ReadAll sees exactly the
  // frames the engine says it wrote. Call it only after a run, with that run's count.
  Channels Written(CAudioFile* inDestination, UInt32 inFrames) {
    EXPECT_EQ(tph::audiofiles::SetFrameCount(inDestination, inFrames), noErr);
    return ReadAll(inDestination);
  }

  CDSPAudioFileProcessor mFull;
  // Starts at -1 so that a test reading it without a Run can't mistake it for a flag of 0 or 1.
  SInt32 mScale = -1;
};

TEST_F(FullEngineTest, InstalledItIsTheEngineOfEveryHandleMadeAfterwards) {
  // Install hands back the maker it replaces. A null answer means none was in place, so this test
  // relies on no earlier test leaving one behind.
  const AudioFileProcessorMaker previous = CDSPAudioFileProcessor::Install();
  EXPECT_EQ(previous, nullptr);
  std::unique_ptr<CAudioFileProcessor> made(MakeAudioFileProcessor());
  EXPECT_NE(dynamic_cast<CDSPAudioFileProcessor*>(made.get()), nullptr);
  // The file has to be made after Install, because a handle is expected to carry the engine of the
  // maker in force when it was made.
  CAudioFile* file = FloatSource("a.raw", {{0.5f}});
  EXPECT_NE(dynamic_cast<CDSPAudioFileProcessor*>(file->GetAudioFileProcessor()), nullptr);
}

TEST_F(FullEngineTest, TheConverterTakesItsFactorsFromTheGreatestCommonDivisor) {
  struct Row {
    SInt32 from, to;
    UInt32 up, down, inputBlock;
  };
  // From 44100 to 48000 the divisor is 300, giving 160 up and 147 down. The expected input blocks
  // all fit 4096 * down / up, rounded down, plus one: 4096 * 147 / 160 is 3763.2, hence 3764, and
  // equal rates give 4097.
  for (const Row& row : {Row{44100, 48000, 160, 147, 3764}, Row{48000, 44100, 147, 160, 4459},
                         Row{44100, 44100, 1, 1, 4097}}) {
    SCOPED_TRACE(row.from);
    const SInt32 g = CNumericalUtilities::GCD(row.from, row.to);
    EXPECT_EQ(UInt32(row.to / g), row.up);
    EXPECT_EQ(UInt32(row.from / g), row.down);
    EXPECT_EQ(CDSPAudioFileProcessor::ResampleInputFrames(row.up, row.down), row.inputBlock);
  }
}

struct LengthCase {
  const char* name;
  SInt32 code;
  UInt16 channels;
  float from, to;
  UInt32 frames;
  UInt32 expected;
};
void PrintTo(const LengthCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class ResampleLengthTest : public FullEngineTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ResampleLengthTest, WritesTheNewLengthAndSetsTheRate) {
  const LengthCase& c = GetParam();
  CAudioFile* source = RatedSource("in.raw", MakeChannels(c.channels, c.frames, Distinct), c.from);
  CAudioFile* destination = Destination("out.wav", c.channels);
  CAudioSelection all(2, 0, c.frames);
  UInt32 frames = 0;
  ASSERT_EQ(Run(c.code, source, destination, &all, c.to, &frames), noErr);
  EXPECT_EQ(frames, c.expected);
  EXPECT_EQ(destination->GetSamplingFreq(), c.to);
  // Expected for every row, including those whose two rates are equal and whose length doesn't
  // change.
  EXPECT_EQ(mScale, 1);
  EXPECT_EQ(mProgress->ended, 1);
}

// The expected length is frames * to / from with the fraction dropped: 20001 frames at half the
// rate would be 10000.5, and 10000 are expected. Both codes get an equal-rates row, where the
// length must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResampleLengthTest,
    ::testing::Values(LengthCase{"LinearTenSecondsUpTo48k", 22, 2, 44100, 48000, 441000, 480000},
                      LengthCase{"LinearHalfRateInStereo", 22, 2, 44100, 22050, 20001, 10000},
                      LengthCase{"LinearDownTo44k1Mono", 22, 1, 48000, 44100, 48000, 44100},
                      LengthCase{"LinearEqualRates", 22, 1, 44100, 44100, 5000, 5000},
                      LengthCase{"ConverterUpTo48k", 23, 2, 44100, 48000, 44100, 48000},
                      LengthCase{"ConverterDownTo44k1", 23, 1, 48000, 44100, 48000, 44100},
                      LengthCase{"ConverterEqualRates", 23, 1, 44100, 44100, 9000, 9000}),
    [](const ::testing::TestParamInfo<LengthCase>& inInfo) { return CaseName(inInfo.param.name); });

// The linear resample of a ramp lands on the ramp at the new rate, across the block seams too.
TEST_F(FullEngineTest, TheLinearResampleInterpolatesAcrossBlocks) {
  const UInt32 n = 30000;
  Channels ramp(2, std::vector<float>(n));
  for (UInt32 i = 0; i < n; ++i) ramp[0][i] = ramp[1][i] = float(i) / float(n);
  CAudioFile* source = RatedSource("ramp.raw", ramp, 44100);
  CAudioFile* destination = Destination("out.wav", 2);
  CAudioSelection all(2, 0, n);
  UInt32 frames = 0;
  ASSERT_EQ(Run(22, source, destination, &all, 22050, &frames), noErr);
  const Channels out = Written(destination, frames);
  // At half the rate, output frame i falls on source frame 2i, whose ramp value is 2i / n. The
  // tolerance of 2 / n is one output step, so a block seam that slipped by clearly more than one
  // output frame would fail. The last output frame is left out of the check.
  for (UInt32 i = 0; i + 1 < frames; ++i) ASSERT_NEAR(out[0][i], 2.0f * float(i) / float(n), 2.0f / float(n)) << i;
}

TEST_F(FullEngineTest, TheConverterKeepsASineClean) {
  const UInt32 n = 44100;
  Channels sine(1, std::vector<float>(n));
  for (UInt32 i = 0; i < n; ++i) sine[0][i] = 0.5f * float(std::sin(2.0 * std::numbers::pi * 1000.0 * i / 44100.0));
  CAudioFile* source = RatedSource("sine.raw", sine, 44100);
  CAudioFile* destination = Destination("out.wav", 1);
  CAudioSelection all(2, 0, n);
  UInt32 frames = 0;
  // Asks for 90 rather than Run's default 60 of attenuation, and for half its default transition
  // width (500 / 44100), because the signal-to-noise limit below is 85.
  ASSERT_EQ(Run(23, source, destination, &all, 48000, &frames, 90.0f, 0.011337869f), noErr);
  ASSERT_EQ(frames, 48000u);
  const Channels out = Written(destination, frames);
  // The tone is still 1000 Hz but is now sampled at 48000, so the fit uses the new rate. Frames
  // before 4000 and from 44000 on are left out, which keeps the converter's run-in and run-out
  // from counting as noise.
  const SineFit fit = FitSine(out[0].data(), 4000, 44000, 2.0 * std::numbers::pi * 1000.0 / 48000.0);
  EXPECT_GE(fit.SignalToNoise(), 85.0);
  EXPECT_NEAR(std::abs(fit.Gain()), 0.5, 0.001);
}

TEST_F(FullEngineTest, ARightChannelSelectionIntoAMonoFileTakesTheRightChannel) {
  const UInt32 n = 9000;
  CAudioFile* source = RatedSource("in.raw", {std::vector<float>(n, 0.25f), std::vector<float>(n, -0.5f)}, 44100);
  CAudioFile* destination = Destination("out.wav", 1);
  // A first argument of 1 picks the right channel, where the other tests pass 2 for both. The
  // channels hold 0.25 and -0.5, so taking the left one, or an average of -0.125, would fail the
  // check.
  CAudioSelection right(1, 0, n);
  UInt32 frames = 0;
  ASSERT_EQ(mFull.DoResample(source, destination, &right, &frames, 48000, 60.0f, 1000.0f / 44100.0f, 0), noErr);
  const Channels out = Written(destination, frames);
  for (UInt32 i = 2000; i < 7000; ++i) ASSERT_NEAR(out[0][i], -0.5f, 0.001f) << i;
}

// An empty span writes nothing but gives the new rate; bad rates and files are refused before writing.
TEST_F(FullEngineTest, EmptySpansAndRefusals) {
  CAudioFile* stereo = RatedSource("in.raw", MakeChannels(2, 100, Distinct), 44100);
  CAudioFile* stereoOut = Destination("out.wav", 2);
  CAudioFile* monoOut = Destination("mono.wav", 1);
  // A non-zero start shows that the call itself clears the count. The rows below set it to 7 again
  // for the same reason.
  UInt32 frames = 7;
  CAudioSelection empty(2, 40, 40);
  EXPECT_EQ(mFull.DoResample(stereo, stereoOut, &empty, &frames, 48000, 60.0f, 0.02f, 0), noErr);
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(stereoOut->GetSamplingFreq(), 48000.0f);
  // The same empty span is an error for the linear resample, whereas the converter accepts it. A
  // caller can't treat the two alike.
  EXPECT_EQ(mFull.DoLinearResample(stereo, stereoOut, &empty, &frames, 32000, 0),
            CAudioFileProcessor::kEmptySelectionErr);
  CAudioSelection some(2, 0, 50);
  struct Row {
    const char* name;
    SInt32 code;
    CAudioFile* destination;
    float rate;
    SInt16 answer;
  };
  for (const Row& row : {Row{"linear to zero", 22, stereoOut, 0.0f, kResultBadValue},
                         Row{"linear to a negative rate", 22, stereoOut, -44100.0f, kResultBadValue},
                         Row{"converter to zero", 23, stereoOut, 0.0f, SInt16(err_AssertFailed)},
                         Row{"linear into a mono file", 22, monoOut, 22050.0f, CAudioFileProcessor::kChannelsMismatchErr}}) {
    SCOPED_TRACE(row.name);
    frames = 7;
    // The result code depends on the path: a bad rate is kResultBadValue from code 22 but
    // err_AssertFailed from code 23.
    EXPECT_EQ(Run(row.code, stereo, row.destination, &some, row.rate, &frames), row.answer);
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(row.destination->GetNumOfFrames(), 0u);
  }
  // A source rate of zero is refused as well, with the same split between the two codes as for a
  // bad new rate.
  CAudioFile* silentRate = RatedSource("zero.raw", MakeChannels(1, 100, Distinct), 0.0f);
  EXPECT_EQ(Run(23, silentRate, monoOut, nullptr, 48000, &frames), SInt16(err_AssertFailed));
  EXPECT_EQ(Run(22, silentRate, monoOut, &some, 48000, &frames), kResultBadValue);
}

// A read error stops the conversion: the frames written so far stay counted, the rate is set and the
// error is the result.
TEST_F(FullEngineTest, AReadErrorStopsTheConverterWithTheFramesWritten) {
  const UInt32 n = 400000;
  CAudioFile* source = RatedSource("long.raw", MakeChannels(1, n, Distinct), 44100);
  CAudioFile* destination = Destination("out.wav", 1);
  FilesTesting::InjectFault({"long.raw", 0, FilesTesting::Op::Read, 3, EIO});
  UInt32 frames = 0;
  // No selection is given, so the whole file is converted. Its full length would be 400000 * 48000
  // / 44100, or 435374 frames, and the count must stay below that while being above zero.
  const SInt16 err = Run(23, source, destination, nullptr, 48000, &frames);
  EXPECT_EQ(err, SInt16(ioErr));
  EXPECT_GT(frames, 0u);
  EXPECT_LT(frames, 435374u);
  EXPECT_EQ(destination->GetSamplingFreq(), 48000.0f);
}

TEST_F(FullEngineTest, ACancelStopsTheResample) {
  CAudioFile* source = RatedSource("long.raw", MakeChannels(1, 60000, Distinct), 44100);
  CAudioSelection all(2, 0, 60000);
  mProgress->cancelAt = 1;
  UInt32 frames = 0;
  // Unlike the read error above, a cancel at the first progress step leaves the reported count at
  // zero.
  EXPECT_EQ(Run(22, source, Destination("a.wav", 1), &all, 48000, &frames), SInt16(userCanceledErr));
  EXPECT_EQ(frames, 0u);
}

}  // namespace
}  // namespace tph::test
