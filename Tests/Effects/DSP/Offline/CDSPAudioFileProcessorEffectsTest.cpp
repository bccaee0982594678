// The effect runs of the full engine: the blocks an effect is driven with for its ratio and latency,
// the latency compensated to the frame, one channel of a stereo file processed beside the other, the
// cross-fade that joins a changed length to the file, the effect over further files, the test signal,
// normalize-to end to end, the editor's fade-in against sox's, a built-in delay offline against the same
// delay block by block, an effect of whole blocks (the frequency shifter) over a selection of no count of
// blocks, and the failures that leave a file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "AudioFiles/ProcessorParts.h"
#include "AudioFiles/ProcessorTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEfxNormalizeTo.h"
#include "Effects/DSP/CEfxRTFreqShifter.h"
#include "Effects/DSP/DriverBlock.h"
#include "Effects/DSP/CTestGenerator.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/CaseName.h"
#include "Support/ToneFrequency.h"
#include "Support/ToolRunner.h"

namespace tph::test {
namespace {

// An effect for the runs. With a ratio of 1, output frame i of a channel is gain x the input frame i -
// latency of that channel across calls (silence before the first); with another ratio, gain x the
// call's input frame i / ratio. It delivers the frames expected less `fewer` (plus `more`), copies the
// input group `group` instead when it is set, answers `failure` at call `failAt` (and 2397 for a call of
// fewer input frames than `whole`), and notes each call.
class RunEffect : public CAudioEffect {
public:
  struct Call {
    UInt32 in, out;
    UInt16 channels;
    bool operator==(const Call&) const = default;
  };

  ~RunEffect() override { Lock(); }

  using CAudioEffect::ProcessAudioBuffers;
  double GetIORatio() override { return ratio; }
  UInt32 GetIOLatency() override { return latency; }
  SInt16 DoClearProcessorHistorySelf() override {
    for (auto& line : mLines) line.clear();
    ++resets;
    return 0;
  }
  SInt16 DoEffectIdle() override {
    ++idles;
    return 0;
  }
  SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFramesIn,
                             UInt32 inFramesOut, UInt32* outDelivered, UInt8, float, UInt8) override {
    *outDelivered = 0;
    calls.push_back({inFramesIn, inFramesOut, inChannels});
    if (SInt32(calls.size()) == failAt) return failure;
    if (inFramesIn < whole) return kResultBadValue;
    const UInt32 n = (inFramesOut > fewer ? inFramesOut - fewer : 0) + more;
    for (UInt16 c = 0; c < inChannels; ++c) {
      std::vector<float>& line = mLines[c];
      const size_t before = line.size();
      line.insert(line.end(), inBuffers[c], inBuffers[c] + inFramesIn);
      for (UInt32 i = 0; i < n; ++i) {
        float x = 0.0f;
        if (group >= 0) {
          x = i < inFramesIn ? inBuffers[UInt32(group) * inChannels + c][i] : 0.0f;
        } else if (ratio != 1.0) {
          x = inBuffers[c][std::min<UInt32>(UInt32(double(i) / ratio), inFramesIn - 1)];
        } else {
          const SInt64 at = SInt64(before) + SInt64(i) - SInt64(latency);
          x = at >= 0 && size_t(at) < line.size() ? line[size_t(at)] : 0.0f;
        }
        outBuffers[c][i] = gain * x;
      }
    }
    *outDelivered = n;
    return 0;
  }

  double ratio = 1.0;
  UInt32 latency = 0;
  float gain = -1.0f;
  UInt32 fewer = 0, more = 0;
  SInt32 group = -1;
  SInt32 failAt = -1;
  SInt16 failure = 0;
  UInt32 whole = 0;  // a call of fewer input frames answers 2397 (grains of whole blocks)
  std::vector<Call> calls;
  int idles = 0, resets = 0;

private:
  std::vector<float> mLines[2];
};

// The full engine noting its cross-fades (written, source end, length, expected, result); a write
// fault can be set to strike the cross-fade's first write.
class RunEngine : public CDSPAudioFileProcessor {
public:
  struct XFade {
    UInt32 written, end, length, expected;
    SInt16 result;
  };
  SInt16 ApplyOutXFade(CAudioFile* inSource, CAudioFile* inDestination, UInt32 inWritten, UInt32 inSourceEnd,
                       UInt32 inXFade, UInt32 inExpected, UInt32* outFrames, UInt8 inWriteFlag) override {
    if (sWriteFault != 0) FilesTesting::InjectFault({"", 0, FilesTesting::Op::Write, 1, sWriteFault});
    const SInt16 err = CDSPAudioFileProcessor::ApplyOutXFade(inSource, inDestination, inWritten, inSourceEnd, inXFade,
                                                             inExpected, outFrames, inWriteFlag);
    xfades.push_back({inWritten, inSourceEnd, inXFade, inExpected, err});
    return err;
  }
  std::vector<XFade> xfades;
  static int sWriteFault;
};
int RunEngine::sWriteFault = 0;

CAudioFileProcessor* MakeRunEngine() { return new RunEngine; }

class EffectRunTest : public ProcessorSandbox {
protected:
  void SetUp() override {
    ProcessorSandbox::SetUp();
    RunEngine::sWriteFault = 0;
    tph::SetAudioFileProcessorMaker(&MakeRunEngine);
  }
  void TearDown() override {
    RunEngine::sWriteFault = 0;
    FilesTesting::ClearFaults();
    ProcessorSandbox::TearDown();
  }

  // The record of an effect run.
  static std::unique_ptr<CEPrmsProcessEffx, void (*)(CEPrmsProcessEffx*)> Record(CAudioEffect* inEffect,
                                                                                 CAudioSelection* inSelection,
                                                                                 UInt32 inBlock = 2048) {
    auto* prms = new CEPrmsProcessEffx;
    prms->mEffect = inEffect;
    prms->mAudioSelection = inSelection;
    prms->mBufferLength = inBlock;
    return {prms, [](CEPrmsProcessEffx* inPrms) {
              inPrms->mAudioSelection = nullptr;
              inPrms->Release(nullptr);
            }};
  }
  // The run straight into another file (write flag 0); the result, the frames in outFrames.
  SInt16 RunInto(CAudioFile* inSource, CAudioFile* inDestination, CAudioSelection* inSelection, CAudioEffect* inEffect,
                 UInt8 inPreserve, UInt32* outFrames, UInt32 inBlock = 2048) {
    auto prms = Record(inEffect, inSelection, inBlock);
    return mRun.DoProcessEffx(inSource, inDestination, prms.get(), outFrames, 0, inPreserve);
  }
  // Code 20 (sub-code 34) through the file's edits, committed in place.
  SInt16 Apply(Edited inFile, CAudioSelection* inSelection, CAudioEffect* inEffect, UInt32 inBlock = 2048) {
    auto prms = Record(inEffect, inSelection, inBlock);
    return inFile.handle->DoEdit(kOpCodeProcessEffxByMode, prms.get());
  }
  static RunEngine& EngineOf(Edited inFile) { return dynamic_cast<RunEngine&>(*inFile.handle->GetAudioFileProcessor()); }
  Channels Written(CAudioFile* inDestination, UInt32 inFrames) {
    EXPECT_EQ(tph::audiofiles::SetFrameCount(inDestination, inFrames), noErr);
    return ReadAll(inDestination);
  }

  RunEngine mRun;
};

// ---------------------------------------------------------------------------------------------------
// The blocks

struct BlockCase {
  const char* name;
  double ratio;
  UInt32 latency, length;
  std::vector<RunEffect::Call> calls;
  UInt32 written;
};
void PrintTo(const BlockCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class EffectBlockTest : public EffectRunTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(EffectBlockTest, TheEffectIsDrivenInBlocksOfItsRatioAndLatency) {
  const BlockCase& c = GetParam();
  CAudioFile* source = Source("in.wav", MakeChannels(1, c.length + 3000, Distinct));
  CAudioFile* destination = Destination("out.wav", 1);
  CAudioSelection selection(2, 1000, 1000 + c.length);
  RunEffect effect;
  effect.ratio = c.ratio;
  effect.latency = c.latency;
  UInt32 frames = 0;
  ASSERT_EQ(RunInto(source, destination, &selection, &effect, 1, &frames), noErr);
  EXPECT_EQ(effect.calls, c.calls);
  EXPECT_EQ(frames, c.written);
  EXPECT_TRUE(mRun.xfades.empty());
  EXPECT_TRUE(effect.IsAudioGeneratorOn());
  EXPECT_EQ(effect.resets, 1);
  EXPECT_EQ(effect.idles, int(c.calls.size()));
  EXPECT_EQ(mProgress->ended, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectBlockTest,
    ::testing::Values(
        BlockCase{"UnityWithoutLatency", 1.0, 0, 5000, {{2048, 2048, 1}, {2048, 2048, 1}, {904, 904, 1}}, 5000},
        BlockCase{"HalfRatio", 0.5, 0, 10000, {{4096, 2048, 1}, {4096, 2048, 1}, {1808, 904, 1}}, 5000},
        BlockCase{"HalfRatioDropsTheFraction", 0.5, 0, 5001, {{4096, 2048, 1}, {905, 452, 1}}, 2500},
        BlockCase{"LatencyPreRollsAndFlushes", 1.0, 300, 5000,
                  {{300, 300, 1}, {2048, 2048, 1}, {2048, 2048, 1}, {604, 604, 1}, {300, 300, 1}}, 5000},
        // the last main block goes in whole, silence after the selection; the tail gives that much less
        BlockCase{"LatencyOfMoreThanABlock", 1.0, 2500, 6000,
                  {{2048, 2048, 1}, {452, 452, 1}, {2048, 2048, 1}, {2048, 2048, 1}, {2048, 2048, 1}}, 6000}),
    [](const ::testing::TestParamInfo<BlockCase>& inInfo) { return CaseName(inInfo.param.name); });

// A pure delay of any latency, applied in place, gives the selection back frame for frame: the
// pre-roll drops the delay's first output, the tail flushes its last (a latency beyond the selection
// too, whose written length is then joined back by the cross-fade).
TEST_F(EffectRunTest, APureDelayGivesBackTheSelectionFrameForFrame) {
  for (const UInt32 latency : {0u, 300u, 2048u, 2500u, 5000u}) {
    SCOPED_TRACE(latency);
    const Channels in = MakeChannels(2, 9000, Distinct);
    Edited file = Editable("delay" + std::to_string(latency) + ".wav", in);
    CAudioSelection selection(2, 1000, 5000);
    RunEffect effect;
    effect.latency = latency;
    effect.gain = 1.0f;
    ASSERT_EQ(Apply(file, &selection, &effect), noErr);
    EXPECT_EQ(selection.GetEnd(), 5000u);
    EXPECT_EQ(ReadAll(file.handle), in);
  }
}

// An effect that takes only whole blocks, with a latency of grains of them (the grain effects), over a
// selection that is no count of blocks: every call is a whole block, and the selection comes back frame
// for frame at its length.
TEST_F(EffectRunTest, AnEffectOfWholeBlocksGetsOnlyWholeBlocks) {
  for (const UInt32 length : {10000u, 1600u, 2048u}) {
    SCOPED_TRACE(length);
    const Channels in = MakeChannels(2, length + 2000, Distinct);
    Edited file = Editable("whole" + std::to_string(length) + ".wav", in);
    CAudioSelection selection(2, 1000, 1000 + length);
    RunEffect effect;
    effect.latency = 3 * 512;
    effect.whole = 512;
    effect.gain = 1.0f;
    ASSERT_EQ(Apply(file, &selection, &effect, 512), noErr);
    for (const RunEffect::Call& call : effect.calls) EXPECT_EQ(call.in, 512u);
    EXPECT_TRUE(EngineOf(file).xfades.empty());
    EXPECT_EQ(ReadAll(file.handle), in);
  }
}

// The frequency shifter up an octave in place, in the driver's 512-frame blocks, over a tone of no count of
// blocks: the run succeeds, the length stays and the tone is an octave higher.
TEST_F(EffectRunTest, TheFrequencyShifterRunsOverASelectionOfNoCountOfBlocks) {
  const DriverBlock driver(512);
  constexpr UInt32 kFrames = 2 * 44100;
  Channels in(2, std::vector<float>(kFrames));
  for (UInt32 i = 0; i < kFrames; ++i) in[0][i] = in[1][i] = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
  Edited file = Editable("shift.wav", in);
  CAudioSelection selection(2, 0, kFrames);
  CEfxRTFreqShifter effect;
  ASSERT_EQ(effect.Initialize(44100.0f), 0);
  ASSERT_EQ(effect.DoSetPitchChangeRatio(2.0), 0);
  ASSERT_EQ(Apply(file, &selection, &effect, 512), noErr);
  const Channels out = ReadAll(file.handle);
  ASSERT_EQ(out[0].size(), size_t(kFrames));
  EXPECT_NEAR(ToneFrequency(out[0], 11025, kFrames - 11025, 44100.0), 880.0, 3.0);
}

// Without an effect the record's processor (an insert chain) is run over the selection, in place (code
// 18) or into another file (19, the selected channel into both), and left off when it was off; with
// both, the effect.
TEST_F(EffectRunTest, WithoutAnEffectTheRecordsProcessorRunsTheSelection) {
  // A processor that is no effect: it turns what it passes upside down and notes its calls.
  class Inverting : public CAudioIOProcessor {
  public:
    ~Inverting() override { Lock(); }
    using CAudioIOProcessor::ProcessAudioBuffers;
    SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                               UInt32* outDelivered, UInt8, float, UInt8) override {
      ++calls;
      for (UInt16 c = 0; c < inChannels; ++c)
        for (UInt32 i = 0; i < inFrames; ++i) outBuffers[c][i] = -inBuffers[c][i];
      *outDelivered = inFrames;
      return 0;
    }
    int calls = 0;
  };
  const Channels in = MakeChannels(2, 6000, Distinct);
  Edited file = Editable("processor.wav", in);
  CAudioSelection selection(1, 1000, 4000);
  Inverting inverting;
  UInt8 off = 0;
  inverting.DoCommand(kAudioGenCmd_TurnOn, &off);
  auto prms = Record(nullptr, &selection, 512);
  prms->mProcessor = &inverting;
  ASSERT_EQ(file.handle->DoEdit(kOpCodeProcessEffx, prms.get()), noErr);
  EXPECT_EQ(inverting.calls, 6);
  EXPECT_FALSE(inverting.IsAudioGeneratorOn()) << "on for the run only";
  Channels expected = in;
  for (UInt32 i = 1000; i < 4000; ++i) expected[1][i] = -expected[1][i];
  EXPECT_EQ(ReadAll(file.handle), expected);

  CAudioFile* destination = Destination("out.wav", 2);
  UInt32 frames = 0;
  ASSERT_EQ(mRun.DoProcessEffx(file.handle, destination, prms.get(), &frames, 0, 0), noErr);
  ASSERT_EQ(frames, 3000u);
  const Channels out = Written(destination, frames);
  for (UInt32 i = 0; i < 3000; ++i) {
    ASSERT_EQ(out[0][i], -expected[1][1000 + i]) << i;
    ASSERT_EQ(out[1][i], -expected[1][1000 + i]) << i;
  }

  RunEffect effect;
  prms->mEffect = &effect;
  const int before = inverting.calls;
  ASSERT_EQ(file.handle->DoEdit(kOpCodeProcessEffx, prms.get()), noErr);
  EXPECT_EQ(inverting.calls, before);
  EXPECT_FALSE(effect.calls.empty());
}

// ---------------------------------------------------------------------------------------------------
// Channels

struct ChannelCase {
  const char* name;
  UInt16 code;
  UInt8 preserve;
  UInt32 latency;
  UInt16 processed;              // the channels the effect is given
  bool leftNegated, rightNegated;  // processed (negated) or unchanged
  bool leftFromRight;             // the left written from the right input
};
void PrintTo(const ChannelCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class EffectChannelTest : public EffectRunTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(EffectChannelTest, OneChannelIsProcessedBesideTheOtherFrameAligned) {
  const ChannelCase& c = GetParam();
  const Channels in = MakeChannels(2, 8000, Distinct);
  CAudioFile* source = Source("in.wav", in);
  CAudioFile* destination = Destination("out.wav", 2);
  CAudioSelection selection(c.code, 500, 7500);
  RunEffect effect;
  effect.latency = c.latency;
  UInt32 frames = 0;
  ASSERT_EQ(RunInto(source, destination, &selection, &effect, c.preserve, &frames), noErr);
  ASSERT_EQ(frames, 7000u);
  for (const RunEffect::Call& call : effect.calls) ASSERT_EQ(call.channels, c.processed);
  const Channels out = Written(destination, frames);
  for (UInt32 i = 0; i < frames; ++i) {
    const float left = c.leftFromRight ? in[1][500 + i] : in[0][500 + i];
    ASSERT_EQ(out[0][i], c.leftNegated ? -left : left) << i;
    ASSERT_EQ(out[1][i], c.rightNegated ? -in[1][500 + i] : in[1][500 + i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectChannelTest,
    ::testing::Values(ChannelCase{"RightAloneWithLatency", 1, 1, 300, 1, false, true, false},
                      ChannelCase{"LeftAloneWithLatency", 0, 1, 300, 1, true, false, false},
                      ChannelCase{"RightAloneWithoutLatency", 1, 1, 0, 1, false, true, false},
                      ChannelCase{"RightIntoBothWithoutTheFlag", 1, 0, 300, 2, true, true, true},
                      ChannelCase{"BothWithTheFlag", 2, 1, 300, 2, true, true, false}),
    [](const ::testing::TestParamInfo<ChannelCase>& inInfo) { return CaseName(inInfo.param.name); });

// ---------------------------------------------------------------------------------------------------
// A changed length

struct ShortfallCase {
  const char* name;
  UInt32 length, fewer, more;
  UInt32 written, crossFade;  // what the effect wrote, the cross-fade asked (0: none)
};
void PrintTo(const ShortfallCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class EffectShortfallTest : public EffectRunTest, public ::testing::WithParamInterface<ShortfallCase> {};

// In place, the written length is joined back to the file: the commit keeps the file's length, the
// processed material at the start and the file's own frames at the end.
TEST_P(EffectShortfallTest, TheWrittenEndIsCrossFadedIntoTheFile) {
  const ShortfallCase& c = GetParam();
  const Channels in = MakeChannels(1, c.length + 2000, Distinct);
  Edited file = Editable("short.wav", in);
  CAudioSelection selection(2, 1000, 1000 + c.length);
  RunEffect effect;
  effect.fewer = c.fewer;
  effect.more = c.more;
  ASSERT_EQ(Apply(file, &selection, &effect), noErr);
  const RunEngine& engine = EngineOf(file);
  ASSERT_EQ(engine.xfades.size(), 1u);
  EXPECT_EQ(engine.xfades[0].written, c.written);
  EXPECT_EQ(engine.xfades[0].end, 1000 + c.length);
  EXPECT_EQ(engine.xfades[0].length, c.crossFade);
  EXPECT_EQ(engine.xfades[0].expected, c.length);
  const Channels out = ReadAll(file.handle);
  ASSERT_EQ(out[0].size(), in[0].size());
  EXPECT_EQ(out[0][1000], -in[0][1000]);
  if (c.written < c.length) {
    EXPECT_EQ(out[0][999 + c.length], in[0][999 + c.length]) << "the file's own last frame";
  }
  EXPECT_EQ(out[0][1000 + c.length], in[0][1000 + c.length]);
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectShortfallTest,
                         ::testing::Values(ShortfallCase{"TheBlockPlusTheShortfall", 5000, 100, 0, 4700, 2348},
                                           ShortfallCase{"NeverMoreThanWritten", 3000, 448, 0, 2104, 2104},
                                           ShortfallCase{"NeverMoreThanTheSelection", 1000, 0, 200, 1200, 1000}),
                         [](const ::testing::TestParamInfo<ShortfallCase>& inInfo) {
                           return CaseName(inInfo.param.name);
                         });

TEST_F(EffectRunTest, NothingWrittenRunsNoCrossFadeAndFailsTheRun) {
  const Channels in = MakeChannels(1, 6000, Distinct);
  Edited file = Editable("none.wav", in);
  CAudioSelection selection(2, 1000, 4000);
  RunEffect effect;
  effect.fewer = 5000;
  EXPECT_EQ(Apply(file, &selection, &effect), kResultFewerFrames);
  EXPECT_TRUE(EngineOf(file).xfades.empty());
  EXPECT_EQ(ReadAll(file.handle), in);
  EXPECT_EQ(selection.GetEnd(), 4000u);
}

// Into another file there is nothing to join a changed length to: the frames the effect gave stand.
TEST_F(EffectRunTest, StraightIntoAnotherFileTheWrittenLengthStands) {
  const Channels in = MakeChannels(1, 6000, Distinct);
  CAudioFile* source = Source("in.wav", in);
  CAudioFile* destination = Destination("out.wav", 1);
  CAudioSelection selection(2, 500, 5500);
  RunEffect effect;
  effect.fewer = 100;
  UInt32 frames = 0;
  ASSERT_EQ(RunInto(source, destination, &selection, &effect, 0, &frames), noErr);
  EXPECT_EQ(frames, 4700u);
  EXPECT_TRUE(mRun.xfades.empty());
  const Channels out = Written(destination, frames);
  for (UInt32 i = 0; i < 1948; ++i) ASSERT_EQ(out[0][i], -in[0][500 + i]) << i;
}

// A failed cross-fade is the run's failure, so the pending edit is dropped and the file stays as it was.
TEST_F(EffectRunTest, AWriteErrorInTheCrossFadeLeavesTheFileUnchanged) {
  const Channels in = MakeChannels(2, 8000, Distinct);
  Edited file = Editable("xfade.wav", in);
  CAudioSelection selection(2, 1000, 6000);
  RunEffect effect;
  effect.fewer = 100;
  RunEngine::sWriteFault = ENOSPC;
  const SInt16 err = Apply(file, &selection, &effect);
  ASSERT_EQ(EngineOf(file).xfades.size(), 1u);
  EXPECT_EQ(EngineOf(file).xfades[0].result, SInt16(dskFulErr));
  EXPECT_EQ(err, SInt16(dskFulErr));
  FilesTesting::ClearFaults();
  EXPECT_EQ(ReadAll(file.handle), in);
}

// ---------------------------------------------------------------------------------------------------
// Refusals and failures

TEST_F(EffectRunTest, RefusalsComeBeforeAnythingIsReadOrMade) {
  CAudioFile* stereo = Source("in.wav", MakeChannels(2, 4000, Distinct));
  CAudioFile* three = FloatSource("three.raw", MakeChannels(3, 4000, Distinct));
  CAudioFile* out = Destination("out.wav", 2);
  CAudioSelection some(2, 100, 3000);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    CAudioFile* source;
    CAudioSelection* selection;
    double ratio;
    UInt32 block;
    bool effect;
    SInt16 answer;
  };
  for (const Row& row : {Row{"three channels", three, &some, 1.0, 2048, true, kResultBadValue},
                         Row{"a ratio of 0", stereo, &some, 0.0, 2048, true, kResultBadValue},
                         Row{"a negative ratio", stereo, &some, -2.0, 2048, true, kResultBadValue},
                         Row{"a ratio that is no number", stereo, &some, nan, 2048, true, kResultBadValue},
                         Row{"an infinite ratio", stereo, &some, inf, 2048, true, kResultBadValue},
                         Row{"a ratio too small for a block", stereo, &some, 1e-9, 2048, true, kResultBadValue},
                         Row{"a block of no frames", stereo, &some, 1.0, 0, true, kResultBadValue},
                         Row{"no effect", stereo, &some, 1.0, 2048, false, SInt16(err_NilPointer)}}) {
    SCOPED_TRACE(row.name);
    RunEffect effect;
    effect.ratio = row.ratio;
    UInt32 frames = 7;
    EXPECT_EQ(RunInto(row.source, out, row.selection, row.effect ? &effect : nullptr, 1, &frames, row.block),
              row.answer);
    EXPECT_EQ(frames, 0u);
    EXPECT_TRUE(effect.calls.empty());
    EXPECT_EQ(out->GetNumOfFrames(), 0u);
  }
}

// A cancel, an effect's failure, a read failure, a short read and a full disk each end the run with
// their code; the pending edit is dropped and the file keeps every frame.
TEST_F(EffectRunTest, FailuresEndTheRunAndLeaveTheFileAsItWas) {
  struct Row {
    const char* name;
    UInt32 end;
    SInt32 cancelAt, failAt;
    FilesTesting::Op faultOn;
    int fault;
    SInt16 answer;
  };
  const UInt32 n = 60000;
  int index = 0;
  for (const Row& row :
       {Row{"a cancel", 50000, 2, -1, FilesTesting::Op::Open, 0, SInt16(userCanceledErr)},
        Row{"the effect's failure", 50000, -1, 3, FilesTesting::Op::Open, 0, SInt16(1234)},
        Row{"a read failure", 50000, -1, -1, FilesTesting::Op::Read, EIO, SInt16(ioErr)},
        Row{"a selection past the end", n + 5000, -1, -1, FilesTesting::Op::Open, 0, CAudioFileProcessor::kShortReadErr},
        Row{"a full disk", 50000, -1, -1, FilesTesting::Op::Write, ENOSPC, SInt16(dskFulErr)}}) {
    SCOPED_TRACE(row.name);
    const Channels in = MakeChannels(2, n, Distinct);
    const std::string name = "fail" + std::to_string(++index) + ".wav";
    Edited file = Editable(name, in);
    CAudioSelection selection(2, 100, row.end);
    RunEffect effect;
    effect.failAt = row.failAt;
    effect.failure = 1234;
    mProgress->cancelAt = row.cancelAt;
    if (row.fault != 0)
      FilesTesting::InjectFault({row.faultOn == FilesTesting::Op::Read ? name : "", 0, row.faultOn, 2, row.fault});
    EXPECT_EQ(Apply(file, &selection, &effect), row.answer);
    FilesTesting::ClearFaults();
    mProgress->cancelAt = -1;
    EXPECT_EQ(ReadAll(file.handle), in);
  }
}

// ---------------------------------------------------------------------------------------------------
// Further files, the plain run, the test signal

TEST_F(EffectRunTest, FurtherFilesLineUpWithTheSelectionStart) {
  const Channels in = MakeChannels(2, 9000, Distinct);
  const Channels other = MakeChannels(2, 5000, [](UInt32 c, UInt32 f) { return SInt32(f % 3000) - SInt32(c * 7); });
  CAudioFile* source = Source("in.wav", in);
  CAudioFile* further = Source("other.wav", other);
  CAudioFile* destination = Destination("out.wav", 2);
  CAudioSelection selection(2, 1000, 8000);
  auto* prms = new CEPrmsMultiAudioFileEffx;
  CAudioFile* files[] = {nullptr, further};
  ASSERT_EQ(prms->InitializeAudioFileArray(files, 2), noErr);
  RunEffect effect;
  prms->mEffect = &effect;
  prms->mAudioSelection = &selection;
  prms->mBufferLength = 2048;
  for (const SInt32 group : {1, 2}) {
    SCOPED_TRACE(group);
    effect.group = group;
    effect.gain = 1.0f;
    UInt32 frames = 0;
    ASSERT_EQ(mRun.DoMultiAudioFileEffx(source, destination, prms, &frames, 0), noErr);
    ASSERT_EQ(frames, 7000u);
    for (const RunEffect::Call& call : effect.calls) ASSERT_EQ(call.channels, 2);
    const Channels out = Written(destination, frames);
    for (UInt32 c = 0; c < 2; ++c)
      for (UInt32 i = 0; i < frames; ++i)
        ASSERT_EQ(out[c][i], group == 2 && i < 5000 ? other[c][i] : 0.0f) << c << " " << i;
  }
  UInt32 frames = 7;
  EXPECT_EQ(mRun.DoMultiAudioFileEffx(source, Destination("mono.wav", 1), prms, &frames, 0),
            CAudioFileProcessor::kChannelsMismatchErr);
  EXPECT_EQ(frames, 0u);
  prms->mAudioSelection = nullptr;
  prms->mEffect = nullptr;
  prms->Release(nullptr);
}

// The plain run fits a two-channel effect to the file by the mix modes.
TEST_F(EffectRunTest, ThePlainRunFitsTheEffectByTheMixModes) {
  struct Row {
    const char* name;
    UInt16 channels, code;
  };
  for (const Row& row : {Row{"mono", 1, 2}, Row{"stereo", 2, 2}}) {
    SCOPED_TRACE(row.name);
    const Channels in = MakeChannels(row.channels, 5000, Distinct);
    CAudioFile* source = Source(std::string(row.name) + ".wav", in);
    CAudioFile* destination = Destination(std::string(row.name) + "-out.wav", row.channels);
    CAudioSelection selection(row.code, 0, 5000);
    RunEffect effect;
    auto prms = Record(&effect, &selection);
    UInt32 frames = 0;
    ASSERT_EQ(mRun.DoProcessEffx2(source, destination, prms.get(), &frames, 0), noErr);
    EXPECT_EQ(frames, 5000u);
    EXPECT_EQ(effect.calls, (std::vector<RunEffect::Call>{{2048, 2048, 2}, {2048, 2048, 2}, {904, 904, 2}}));
    const Channels out = Written(destination, frames);
    for (UInt16 c = 0; c < row.channels; ++c)
      for (UInt32 i = 0; i < frames; ++i) ASSERT_EQ(out[c][i], -in[c][i]) << i;
  }
}

TEST_F(EffectRunTest, TheTestSignalFillsTheSelection) {
  for (const UInt16 channels : {UInt16(1), UInt16(2)}) {
    SCOPED_TRACE(channels);
    const Channels in = MakeChannels(channels, 20000, Distinct);
    Edited file = Editable("test" + std::to_string(channels) + ".wav", in);
    CAudioSelection selection(2, 100, 15100);
    auto* prms = new CEPrmsAlgorithmInPlace;
    CTestGenerator generator;
    SInt32 selector = 2;
    prms->mAlgorithm = &generator;
    prms->mAudioSelection = &selection;
    prms->mOperationData = &selector;
    ASSERT_EQ(file.handle->DoEdit(kOpCodeDevelopment, prms), noErr);
    EXPECT_EQ(prms->mScalePositions, 0);
    prms->mAudioSelection = nullptr;
    prms->Release(nullptr);
    const Channels out = ReadAll(file.handle);
    for (UInt16 c = 0; c < channels; ++c)
      for (UInt32 i = 0; i < 20000; ++i) {
        const float signal = channels == 1 || c == 1 ? -1.0f : 1.0f;
        // +1.0 is held to the 16-bit file's largest sample
        ASSERT_NEAR(out[c][i], i >= 100 && i < 15100 ? signal : in[c][i], 1.0f / 32768.0f) << c << " " << i;
      }
  }
}

// ---------------------------------------------------------------------------------------------------
// Built-in effects offline

// The editor's normalize-to: the peak measured, the effect made with it, a target of 0 dB, code 20.
TEST_F(EffectRunTest, NormalizeToZeroDecibelsDoublesASelectionPeakingAtMinusHalf) {
  Channels in = MakeChannels(1, 12000, [](UInt32, UInt32 f) { return SInt32(f % 4000) - 2000; });
  in[0][7000] = -0.5f;
  Edited file = Editable("normalize.wav", in);
  CAudioSelection selection(2, 1000, 11000);
  CAudioFile::PeakStatistics peak{};
  ASSERT_EQ(file.handle->GetAudioFilePeakStatistic(&selection, &peak), noErr);
  ASSERT_EQ(peak.mPeakValue, -0.5);
  CEfxNormalizeTo::NormalizeToPrms record;
  record.mPeakValue = peak.mPeakValue;
  record.mPeakPosition = peak.mPeakPosition;
  CEfxNormalizeTo effect;
  ASSERT_EQ(effect.Initialize(1, &record), 0);
  float target = 0.0f;
  ASSERT_EQ(effect.DoCommand(kEfxNormalizeToCmd_SetTargetLevel, &target), 0);
  ASSERT_EQ(Apply(file, &selection, &effect), noErr);
  const Channels out = ReadAll(file.handle);
  for (UInt32 i = 0; i < 12000; ++i) ASSERT_EQ(out[0][i], i >= 1000 && i < 11000 ? 2.0f * in[0][i] : in[0][i]) << i;
  EXPECT_EQ(out[0][7000], -1.0f);
}

// The editor's "Fade In" over the first second (levels 0, 1, 1, the fade the selection's length), run as
// code 20 in the engine's blocks, is sox's linear fade of the same length.
TEST_F(EffectRunTest, TheEditorsFadeInIsSoxsFade) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox, the reference, is not installed";
  const UInt32 n = 70000, second = 44100;
  const Channels in = MakeChannels(2, n, [](UInt32 c, UInt32 f) { return SInt32((f * (7 + c) + 1000) % 50000) - 25000; });
  Edited file = Editable("fade.wav", in);
  const std::string reference = RunCommand("sox '" + Path("fade.wav") + "' -t raw -e floating-point -b 32 -L - fade t 1");
  const Channels expected = Deinterleave(reference, 2);
  ASSERT_EQ(expected[0].size(), n);
  CAudioSelection selection(2, 0, second);
  CEfxInOutGain fade;
  ASSERT_EQ(fade.Initialize(second, &selection, 0.0f, 1.0f, 1.0f), 0);
  CEfxInOutGain::SetEfxInOutFadeMsg length{fade.GetInitChannelID(), 0, selection.GetSelectionLength()};
  ASSERT_EQ(fade.DoCommand(kFadeCmd_SetFadeIn, &length), 0);
  ASSERT_EQ(Apply(file, &selection, &fade), noErr);
  const Channels out = ReadAll(file.handle);
  for (UInt32 c = 0; c < 2; ++c)
    for (UInt32 i = 0; i < n; ++i) ASSERT_NEAR(out[c][i], expected[c][i], 1e-3) << c << " " << i;
  EXPECT_EQ(out[0][0], 0.0f);
  EXPECT_EQ(out[1][second + 5], in[1][second + 5]);
}

// The feedback delay run over a file gives what the same effect gives driven block by block.
TEST_F(EffectRunTest, TheFeedbackDelayOfflineEqualsTheSameEffectBlockByBlock) {
  const UInt32 n = 30000;
  const Channels in = MakeChannels(2, n, Distinct);
  const auto make = [] {
    auto effect = std::make_unique<CEfxDelayWFbk>();
    EXPECT_EQ(effect->Initialize(44100, -1), 0);
    float delay = 23.0f, feedback = 0.5f;
    EXPECT_EQ(effect->DoCommand(kEfxDelayCmd_SetDelayTime, &delay), 0);
    EXPECT_EQ(effect->DoCommand(kEfxDelayWFbkCmd_SetFeedbackDepth, &feedback), 0);
    return effect;
  };
  auto offline = make(), reference = make();
  UInt8 on = 1;
  reference->DoCommand(kAudioProcCmd_ResetBeforeOffLine, nullptr);
  reference->DoCommand(kAudioGenCmd_TurnOn, &on);
  Channels expected(2, std::vector<float>(n));
  for (UInt32 done = 0; done < n; done += 2048) {
    const UInt32 frames = std::min(2048u, n - done);
    float* input[] = {const_cast<float*>(in[0].data()) + done, const_cast<float*>(in[1].data()) + done};
    float* output[] = {expected[0].data() + done, expected[1].data() + done};
    UInt32 made = 0;
    ASSERT_EQ(reference->ProcessAudioBuffersSync(done, input, output, 2, frames, frames, &made, 0, 44100.0f), 0);
  }
  CAudioFile* source = FloatSource("in.raw", in);
  CAudioFile* destination = Destination("out.wav", 2);
  CAudioSelection all(2, 0, n);
  UInt32 frames = 0;
  ASSERT_EQ(RunInto(source, destination, &all, offline.get(), 1, &frames), noErr);
  ASSERT_EQ(frames, n);
  EXPECT_EQ(Written(destination, frames), expected);
}

}  // namespace
}  // namespace tph::test
