// The time stretch of the full engine: the blocks the stretcher effect is driven with for its ratio and
// latency, the padded last block, the held frames collected after it, the refusals, the cross-fade's
// failure as the operation's, and a stretch of a sine in place that keeps its pitch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "AudioFiles/ProcessorParts.h"
#include "AudioFiles/ProcessorTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "Effects/DSP/DriverBlock.h"
#include "Effects/DSP/GrainStreams.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

// A time stretcher that notes how it is driven: each call's input and expected output (and whether the
// input's frames from `paddedFrom` on are silent), the held frames asked for; it gives the frames
// expected (the input's first channel scaled), and `held` frames after the input.
class NotingStretcher : public CEfxRTTimeStretcher {
public:
  // A pair of frame counts, input and output for a processing call. The same type serves
  // heldAsked, where the two fields mean frames and offset instead. The defaulted comparison lets
  // a test compare whole call lists at once.
  struct Call {
    UInt32 in, out;
    bool operator==(const Call&) const = default;
  };
  using CEfxRTTimeStretcher::ProcessAudioBuffers;
  // Output frames per input frame: at 0.5 the engine must feed 1024 frames to get a block of 512.
  double GetIORatio() override { return ioRatio; }
  UInt32 GetIOLatency() override { return latency; }
  double GetMaxTStretchingRatio() override { return 2.0; }
  UInt32 GetNumOfFramesOnBufferOut() override { return held; }
  SInt16 GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inOffset,
                           UInt32* outFrames) override {
    heldAsked.push_back({inFrames, inOffset});
    // The offset is compared first because the counts are unsigned: held - inOffset would wrap to
    // a huge number once the offset passed the end. With 1300 held, an offset of 1024 leaves 276.
    const UInt32 frames = inOffset < held ? std::min(inFrames, held - inOffset) : 0;
    for (UInt16 c = 0; c < inChannels; ++c) std::fill_n(outBuffers[c], frames, 0.5f);
    *outFrames = frames;
    return 0;
  }
  SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFramesIn,
                             UInt32 inFramesOut, UInt32* outDelivered, UInt8, float, UInt8) override {
    calls.push_back({inFramesIn, inFramesOut});
    // Looks at the first channel on every call, and one non-zero sample clears the flag for good.
    // A row that sets paddedFrom therefore needs a selection shorter than one input block, or the
    // audio of its full blocks would count as unsilent padding.
    for (UInt32 i = paddedFrom; i < inFramesIn; ++i) silentTail = silentTail && inBuffers[0][i] == 0.0f;
    // Each channel is scaled from its own input, and the index stops at the last input frame, so
    // an output longer than the input repeats that frame instead of reading past the buffer.
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 i = 0; i < inFramesOut; ++i) outBuffers[c][i] = 0.25f * inBuffers[c][std::min(i, inFramesIn - 1)];
    *outDelivered = inFramesOut;
    return 0;
  }

  double ioRatio = 0.5;
  UInt32 latency = 0, held = 0, paddedFrom = 1u << 30;
  std::vector<Call> calls;
  std::vector<Call> heldAsked;  // frames, offset
  bool silentTail = true;
};

// The full engine whose cross-fade fails when asked to.
class StretchEngine : public CDSPAudioFileProcessor {
public:
  SInt16 ApplyOutXFade(CAudioFile* inSource, CAudioFile* inDestination, UInt32 inWritten, UInt32 inSourceEnd,
                       UInt32 inXFade, UInt32 inExpected, UInt32* outFrames, UInt8 inWriteFlag) override {
    // Counted before the failure check, so a cross-fade that is made to fail still shows up as
    // attempted.
    ++xfades;
    if (sFailure != 0) return sFailure;
    return CDSPAudioFileProcessor::ApplyOutXFade(inSource, inDestination, inWritten, inSourceEnd, inXFade, inExpected,
                                                 outFrames, inWriteFlag);
  }
  int xfades = 0;
  // Static because engines are also created by the maker, which takes no arguments. One setting
  // reaches mRun and the engine of every handle, while xfades stays separate for each engine.
  static SInt16 sFailure;
};
SInt16 StretchEngine::sFailure = 0;

CAudioFileProcessor* MakeStretchEngine() { return new StretchEngine; }

class TimeStretchTest : public ProcessorSandbox {
protected:
  void SetUp() override {
    ProcessorSandbox::SetUp();
    StretchEngine::sFailure = 0;
    // Has to be in place before a test makes its files, so that their handles carry a
    // StretchEngine. The failing cross-fade test casts the handle's engine to that type.
    tph::SetAudioFileProcessorMaker(&MakeStretchEngine);
  }
  void TearDown() override {
    // The failure is static and would otherwise outlive the test that set it.
    StretchEngine::sFailure = 0;
    ProcessorSandbox::TearDown();
  }
  // Returns the record with a deleter that detaches the caller's selection and then calls Release,
  // in place of a plain delete. The record only points at the effect and the selection, so both
  // must stay alive while it is in use.
  static std::unique_ptr<CEPrmsProcessEffx, void (*)(CEPrmsProcessEffx*)> Record(CAudioEffect* inEffect,
                                                                                 CAudioSelection* inSelection,
                                                                                 UInt32 inBlock = 512) {
    auto* prms = new CEPrmsProcessEffx;
    prms->mEffect = inEffect;
    prms->mAudioSelection = inSelection;
    prms->mBufferLength = inBlock;
    // The tests that go through DoEdit pass only the general effect op code, so this field is what
    // asks for a stretch.
    prms->mProcessCode = CEPrmsProcessEffx::kProcessTimeStretch;
    return {prms, [](CEPrmsProcessEffx* inPrms) {
              inPrms->mAudioSelection = nullptr;
              inPrms->Release(nullptr);
            }};
  }
  SInt16 RunInto(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection, CAudioEffect* inEffect,
                 UInt32* outFrames) {
    auto prms = Record(inEffect, inSelection);
    return mRun.DoTimeStretching(inSource, inDestination, prms.get(), outFrames, 0);
  }

  StretchEngine mRun;
};

struct StretchCase {
  const char* name;
  UInt32 latency, length, held;
  std::vector<NotingStretcher::Call> calls, heldAsked;
  UInt32 written;
};
void PrintTo(const StretchCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class TimeStretchBlockTest : public TimeStretchTest, public ::testing::WithParamInterface<StretchCase> {};

}  // namespace

TEST_P(TimeStretchBlockTest, TheStretcherIsDrivenInBlocksOfItsRatioAndLatency) {
  const StretchCase& c = GetParam();
  // The source runs on well past the selection, so a padded last block can't be silent merely
  // because the file ended. The engine must not read on into the frames after the selection.
  CAudioFile* source = Source("in.wav", MakeChannels(2, c.length + 5000, Distinct));
  CAudioFile* destination = Destination("out.wav", 2);
  CAudioSelection selection(2, 1000, 1000 + c.length);
  NotingStretcher effect;
  effect.latency = c.latency;
  effect.held = c.held;
  // For 1000 frames, the block of 1024 must be silent from frame 1000 on. Lengths that are a
  // multiple of 1024 leave the check switched off.
  if (c.length % 1024 != 0) effect.paddedFrom = c.length % 1024;
  UInt32 frames = 0;
  ASSERT_EQ(RunInto(source, destination, &selection, &effect, &frames), noErr);
  EXPECT_EQ(effect.calls, c.calls);
  EXPECT_EQ(effect.heldAsked, c.heldAsked);
  EXPECT_TRUE(effect.silentTail);
  EXPECT_EQ(frames, c.written);
  EXPECT_EQ(mRun.xfades, 0);  // straight into another file: the length stands
  EXPECT_TRUE(effect.IsAudioGeneratorOn());
  EXPECT_EQ(mProgress->ended, 1);
}

// A latency of 700 output frames takes 512 + 188 of pre-roll, fed by 1024 + 376 input frames. The
// 648 input frames left go into one more block, and only its 512 output frames are counted. A
// padded block counts in full too: 1000 frames give 512, not 500. Held frames are added on top:
// 1024 + 1300 is 2324, asked for as 512, 512 and 276.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeStretchBlockTest,
    ::testing::Values(
        StretchCase{"TwiceAsFastReadsTwoBlocksForOne", 0, 4096, 0, {{1024, 512}, {1024, 512}, {1024, 512}, {1024, 512}},
                    {}, 2048},
        StretchCase{"TheLastBlockIsPadded", 0, 1000, 0, {{1024, 512}}, {}, 512},
        StretchCase{"LatencyPreRollsWholeBlocksThenTheRest", 700, 2048, 0, {{1024, 512}, {376, 188}, {1024, 512}}, {},
                    512},
        StretchCase{"HeldFramesAreCollectedInPiecesOfABlock", 0, 2048, 1300, {{1024, 512}, {1024, 512}},
                    {{512, 0}, {512, 512}, {276, 1024}}, 2324}),
    [](const ::testing::TestParamInfo<StretchCase>& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(TimeStretchTest, RefusalsComeBeforeAnythingIsRead) {
  CAudioFile* mono = Source("mono.wav", MakeChannels(1, 5000, Distinct));
  CAudioFile* stereo = Destination("out.wav", 2);
  CAudioSelection selection(2, 0, 4000);
  NotingStretcher effect;
  UInt32 frames = 7;
  EXPECT_EQ(RunInto(mono, stereo, &selection, &effect, &frames), CAudioFileProcessor::kChannelsMismatchErr);
  EXPECT_EQ(frames, 0u);
  EXPECT_TRUE(effect.calls.empty());

  CAudioFile* source = Source("in.wav", MakeChannels(2, 5000, Distinct));
  CEfxRTTimeStretcher* none = nullptr;
  EXPECT_EQ(RunInto(source, stereo, &selection, none, &frames), SInt16(err_NilPointer));
  // Every ordered comparison with NaN is false, so a plain check for a ratio of zero or less would
  // let it through. It has to be refused explicitly, before a block size is worked out from it.
  effect.ioRatio = std::nan("");
  EXPECT_EQ(RunInto(source, stereo, &selection, &effect, &frames), kResultBadValue);
  EXPECT_TRUE(effect.calls.empty());

  auto prms = Record(&effect, &selection);
  // Both WPSOLA entry points answer noErr and write nothing, so only the zero frame count tells a
  // caller that no stretch took place.
  EXPECT_EQ(mRun.DoTStretchWPSOLA(source, stereo, prms.get(), &frames, 1), noErr);
  EXPECT_EQ(frames, 0u);
  CAudioFile* files[] = {source};
  EXPECT_EQ(mRun.DoMultiTStretchWPSOLA(files, 1, prms.get(), &frames), noErr);
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(stereo->GetNumOfFrames(), 0u);
}

TEST_F(TimeStretchTest, AFailingCrossFadeFailsTheStretchAndLeavesTheFile) {
  const Channels in = MakeChannels(2, 9000, Distinct);
  Edited file = Editable("fail.wav", in);
  CAudioSelection selection(2, 1000, 3000);
  NotingStretcher effect;
  // The 2000 selected frames take two blocks, giving 1024 frames, and the 100 held make 1124. At a
  // ratio of 0.5 only 1000 are expected, and in an edit in place that difference brings in the
  // cross-fade.
  effect.held = 100;  // 1124 written where 1000 are expected
  StretchEngine::sFailure = -34;
  auto prms = Record(&effect, &selection);
  EXPECT_EQ(file.handle->DoEdit(kOpCodeProcessEffxByMode, prms.get()), -34);
  // DoEdit works through the engine of the file's own handle, so the count is read there and not
  // from mRun. Casting to a reference throws if the handle carries another type, which also fails
  // the test.
  EXPECT_EQ(dynamic_cast<StretchEngine&>(*file.handle->GetAudioFileProcessor()).xfades, 1);
  EXPECT_EQ(ReadAll(file.handle), in);
}

TEST_F(TimeStretchTest, ASineStretchedInPlaceTakesTheExpectedLengthAndKeepsItsPitch) {
  DriverBlock driver(512);
  const double rate = 44100.0;
  const auto sine = Sine(1000.0, rate, 0.5f);
  const Channels in = MakeChannels(2, 3 * 44100, [&](UInt32, UInt32 f) { return SInt32(sine(f) * 32767.0f); });
  Edited file = Editable("sine.wav", in);
  const UInt32 start = 22050, length = 88200;
  CAudioSelection selection(2, start, start + length);
  CEfxRTTimeStretcher effect;
  ASSERT_EQ(effect.Initialize(length, UInt32(rate), 0.0f), 0);
  // Here the ratio is a speed: 1.25 makes the selection shorter, from 88200 frames to 70560.
  ASSERT_EQ(effect.DoSetTimeStretchingRatio(1.25), 0);
  auto prms = Record(&effect, &selection);
  ASSERT_EQ(file.handle->DoEdit(kOpCodeProcessEffxByMode, prms.get()), noErr);
  const UInt32 expected = UInt32(length / 1.25);
  const Channels out = ReadAll(file.handle);
  // Only the selection changes length, so the file goes from 132300 frames to 114660, and the size
  // must match exactly.
  ASSERT_EQ(out[0].size(), in[0].size() - length + expected);
  // Plain resampling to the shorter length would raise the tone to 1250 Hz, far outside the 10 Hz
  // allowed. The measurement stays 2048 frames inside each end of the stretched part, away from
  // the joins with the untouched audio.
  for (UInt32 c = 0; c < 2; ++c)
    EXPECT_NEAR(ZeroCrossingFrequency(out[c], start + 2048, start + expected - 2048, rate), 1000.0, 10.0) << c;
}

}  // namespace tph::test
