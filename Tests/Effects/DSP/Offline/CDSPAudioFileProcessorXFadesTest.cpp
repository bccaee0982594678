// The loop repeated with cross-fades and the paste with cross-fades: the pieces read, paired and written
// as tables, the refusals before anything is read or written, a loop with nothing to repeat dropped by
// the editing frame, both operations committed in place, a sine loop cut away from a zero crossing
// repeated without a step at any joint, and the mix against sox's.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "AudioFiles/ProcessorParts.h"
#include "AudioFiles/ProcessorTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxMix.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Support/CaseName.h"
#include "Support/ToolRunner.h"

namespace tph::test {
namespace {

// The effect's block: each call's position and frames; the output group 0 + 2 x group 1 + 4 x group 2
// (the groups the call has), so that every pairing shows in the samples.
struct Noted {
  UInt32 position, frames;
  bool operator==(const Noted&) const = default;
};
void Combine(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inGroups) {
  for (UInt16 c = 0; c < inChannels; ++c)
    for (UInt32 i = 0; i < inFrames; ++i) {
      float sum = 0.0f;
      for (UInt32 k = 0; k < inGroups; ++k) sum += float(1u << k) * inBuffers[k * inChannels + c][i];
      outBuffers[c][i] = sum;
    }
}

// The effect with its block replaced by the noting one, over its groups.
template <class Effect, UInt32 Groups>
class Noting : public Effect {
public:
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8, float, UInt8) override {
    calls.push_back({inPosition, inFrames});
    Combine(inBuffers, outBuffers, inChannels, inFrames, Groups);
    *outFramesDelivered = inFrames;
    return 0;
  }
  std::vector<Noted> calls;
};
using NotingLoop = Noting<CEfxXFadeLoop, 2>;
using NotingPaste = Noting<CEfxXPaste, 3>;

template <class Record>
struct Held {
  Held() : prms(new Record) {}
  ~Held() {
    prms->mAudioSelection = nullptr;
    prms->mEffect = nullptr;
    prms->Release(nullptr);
  }
  Record* operator->() const { return prms; }
  Record* prms;
};

class XFadesTest : public ProcessorSandbox {
protected:
  // The loop record: the selection, the effect, the block, the fade and the cycles.
  void Loop(Held<CEPrmsFaderEffx>& ioRecord, CAudioSelection* inSelection, CAudioEffect* inEffect, UInt32 inBlock,
            UInt32 inFade, UInt32 inCycles) {
    ioRecord->mAudioSelection = inSelection;
    ioRecord->mEffect = inEffect;
    ioRecord->mBufferLength = inBlock;
    ioRecord->mXFadeLength = inFade;
    ioRecord->mNumOfCycles = inCycles;
    ioRecord->mProcessCode = CEPrmsProcessEffx::kProcessXFadeLoop;
  }
  // The paste record: the empty selection at the paste point, the effect, the block and the pasted file.
  void Paste(Held<CEPrmsMultiAudioFileEffx>& ioRecord, CAudioSelection* inAt, CAudioEffect* inEffect, UInt32 inBlock,
             CAudioFile* inPasted) {
    ioRecord->mAudioSelection = inAt;
    ioRecord->mEffect = inEffect;
    ioRecord->mBufferLength = inBlock;
    CAudioFile* files[] = {inPasted};
    EXPECT_EQ(ioRecord->InitializeAudioFileArray(files, 1), noErr);
  }
  // A paste effect over the region at S of the paste's length, with its fades.
  static void SetUpPaste(CEfxXPaste& ioEffect, UInt32 inAt, UInt32 inLength, UInt32 inFileFrames, UInt32 inFadeIn,
                         UInt32 inFadeOut) {
    CAudioSelection region(2, inAt, inAt + inLength);
    ASSERT_EQ(ioEffect.Initialize(44100, &region, inFileFrames - inAt, inAt), 0);
    CEfxInOutGain::SetEfxInOutFadeMsg in{2, 0, inFadeIn}, out{2, 0, inFadeOut};
    ASSERT_EQ(ioEffect.DoCommand(kXPasteCmd_SetFadeIn, &in), 0);
    ASSERT_EQ(ioEffect.DoCommand(kXPasteCmd_SetFadeOut, &out), 0);
    ASSERT_EQ(ioEffect.GetFadeInLength(), inFadeIn);
    ASSERT_EQ(ioEffect.GetFadeOutLength(), inFadeOut);
  }
  Channels Written(CAudioFile* inDestination, UInt32 inFrames) {
    EXPECT_EQ(tph::audiofiles::SetFrameCount(inDestination, inFrames), noErr);
    return ReadAll(inDestination);
  }

  CDSPAudioFileProcessor mRun;
};

// ---------------------------------------------------------------------------------------------------
// The loop

struct LoopCase {
  const char* name;
  UInt32 block, fade, cycles;
  std::vector<Noted> calls;
};
void PrintTo(const LoopCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }
class LoopPieces : public XFadesTest, public ::testing::WithParamInterface<LoopCase> {};

// S = 1000, T = 5000: each cycle copies S to T - X and cross-fades T - X to T with the X frames before S,
// the last pass copies S to T: (N + 1) x 4000 frames.
TEST_P(LoopPieces, EachCycleCopiesTheBodyAndCrossFadesTheEndWithTheAudioBeforeTheStart) {
  const LoopCase& c = GetParam();
  const Channels in = MakeChannels(2, 8000, Distinct);
  CAudioFile* source = Source("loop.wav", in);
  CAudioFile* destination = Destination("out.wav", 2);
  CAudioSelection selection(2, 1000, 5000);
  NotingLoop effect;
  ASSERT_EQ(effect.Initialize(44100, 1000, 5000), 0);
  Held<CEPrmsFaderEffx> record;
  Loop(record, &selection, &effect, c.block, c.fade, c.cycles);
  UInt32 frames = 0;
  ASSERT_EQ(mRun.DoXFadeLoop(source, destination, record.prms, &frames, 0), noErr);
  EXPECT_EQ(frames, (c.cycles + 1) * 4000);
  EXPECT_EQ(effect.calls, c.calls);
  EXPECT_TRUE(effect.IsAudioGeneratorOn());
  EXPECT_EQ(mProgress->ended, 1);
  const Channels out = Written(destination, frames);
  for (UInt32 ch = 0; ch < 2; ++ch)
    for (UInt32 w = 0; w < frames; ++w) {
      const UInt32 cycle = w / 4000, at = w % 4000;
      const bool faded = cycle < c.cycles && at >= 4000 - c.fade;
      const float expected = faded ? in[ch][1000 + at] + 2.0f * in[ch][1000 + at - 4000] : in[ch][1000 + at];
      ASSERT_EQ(out[ch][w], expected) << ch << " " << w;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LoopPieces,
    ::testing::Values(LoopCase{"twoCyclesInBlocksOf2048", 2048, 500, 2, {{4500, 500}, {4500, 500}}},
                      LoopCase{"fadesInSeveralBlocks", 300, 500, 1, {{4500, 300}, {4800, 200}}},
                      LoopCase{"noFadeRunsNoEffect", 2048, 0, 2, {}},
                      LoopCase{"theWholeLoopFaded", 4096, 1000, 1, {{4000, 1000}}}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return CaseName(info.param.name); });

// Refused before anything is read or written: the codes, no frames, no effect call.
TEST_F(XFadesTest, LoopsThatCannotBeRepeatedAreRefused) {
  const Channels in = MakeChannels(2, 8000, Distinct);
  CAudioFile* source = Source("loop.wav", in);
  CAudioFile* destination = Destination("out.wav", 2);
  struct Row {
    const char* name;
    UInt32 start, end, fade, cycles;
    SInt16 result;
  };
  for (const Row& row : {Row{"fadeBeyondTheStart", 400, 5000, 500, 2, SInt16(err_AssertFailed)},
                         Row{"beyondTheFile", 1000, 9000, 0, 2, SInt16(err_AssertFailed)},
                         Row{"fadeLongerThanTheLoop", 3000, 4000, 2000, 1, SInt16(err_AssertFailed)},
                         Row{"noCycles", 1000, 5000, 500, 0, kResultUnchanged},
                         Row{"emptyLoop", 1000, 1000, 0, 3, kResultUnchanged}}) {
    SCOPED_TRACE(row.name);
    CAudioSelection selection(2, row.start, row.end);
    NotingLoop effect;
    Held<CEPrmsFaderEffx> record;
    Loop(record, &selection, &effect, 2048, row.fade, row.cycles);
    UInt32 frames = 7;
    EXPECT_EQ(mRun.DoXFadeLoop(source, destination, record.prms, &frames, 0), row.result);
    EXPECT_EQ(frames, 0u);
    EXPECT_TRUE(effect.calls.empty());
    EXPECT_EQ(destination->GetNumOfFrames(), 0u);
  }
  CAudioSelection selection(2, 1000, 5000);
  NotingLoop effect;
  Held<CEPrmsFaderEffx> record;
  Loop(record, &selection, &effect, 2048, 0, 1);
  UInt32 frames = 7;
  EXPECT_EQ(mRun.DoXFadeLoop(source, Destination("mono.wav", 1), record.prms, &frames, 0),
            CAudioFileProcessor::kChannelsMismatchErr);
  EXPECT_EQ(frames, 0u);
}

// A cancel at the progress ends the loop with its code and no frames.
TEST_F(XFadesTest, ACancelEndsTheLoopWithNoFrames) {
  CAudioFile* source = Source("loop.wav", MakeChannels(2, 8000, Distinct));
  CAudioFile* destination = Destination("out.wav", 2);
  CAudioSelection selection(2, 1000, 5000);
  NotingLoop effect;
  ASSERT_EQ(effect.Initialize(44100, 1000, 5000), 0);
  Held<CEPrmsFaderEffx> record;
  Loop(record, &selection, &effect, 1000, 500, 3);
  mProgress->cancelAt = 4;
  UInt32 frames = 7;
  EXPECT_EQ(mRun.DoXFadeLoop(source, destination, record.prms, &frames, 0), SInt16(userCanceledErr));
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(mProgress->updates, (std::vector<SInt32>{0, 1, 2, 3, 4}));
  EXPECT_EQ(mProgress->ended, 1);
}

// Through the editing frame (code 20, sub-code 35): the repetitions replace the loop; a loop with nothing
// to repeat leaves the file as it was.
TEST_F(XFadesTest, TheRepeatedLoopReplacesTheSelectionAndNothingToRepeatLeavesTheFile) {
  CDSPAudioFileProcessor::Install();
  const Channels in = MakeChannels(1, 9000, Distinct);
  Edited file = Editable("edit.wav", in);
  CAudioSelection selection(2, 2000, 6000);
  CEfxXFadeLoop effect;
  ASSERT_EQ(effect.Initialize(44100, 2000, 6000), 0);
  UInt32 length = 1000, cycles = 0;
  ASSERT_EQ(effect.DoCommand(kXFadeLoopCmd_SetXFadeLength, &length), 0);
  Held<CEPrmsFaderEffx> record;
  Loop(record, &selection, &effect, 2048, effect.GetXFadeLength(), cycles);
  EXPECT_EQ(file.handle->DoEdit(kOpCodeProcessEffxByMode, record.prms), kResultUnchanged);
  EXPECT_EQ(ReadAll(file.handle), in);
  record->mNumOfCycles = 2;
  ASSERT_EQ(file.handle->DoEdit(kOpCodeProcessEffxByMode, record.prms), noErr);
  const Channels out = ReadAll(file.handle);
  ASSERT_EQ(out[0].size(), 9000u + 2 * 4000u);
  for (UInt32 i = 0; i < 2000; ++i) ASSERT_EQ(out[0][i], in[0][i]) << i;
  for (UInt32 i = 0; i < 3000; ++i) ASSERT_EQ(out[0][2000 + i], in[0][2000 + i]) << i;
  EXPECT_EQ(out[0][2000 + 4000], in[0][2000]) << "the second repetition starts at the loop start";
  for (UInt32 i = 0; i < 3000; ++i) ASSERT_EQ(out[0][2000 + 12000 + i], in[0][6000 + i]) << i;
  EXPECT_EQ(selection.GetEnd(), 2000u + 12000u);
}

// A sine loop cut away from a zero crossing: repeated as it is, each joint steps; cross-faded, the
// repetitions continue it without a step (no frame moves more than a sine's largest step allows).
TEST_F(XFadesTest, ACrossFadedSineLoopHasNoStepAtAnyJoint) {
  const double period = 441.0, amplitude = 0.5;
  Channels sine(1, std::vector<float>(60000));
  for (UInt32 i = 0; i < 60000; ++i) sine[0][i] = float(amplitude * std::sin(2.0 * M_PI * i / period));
  CAudioFile* source = FloatSource("sine.raw", sine);
  const double largestStep = amplitude * 2.0 * M_PI / period;
  const auto largestJump = [&](UInt32 inFade) {
    CAudioFile* destination = Destination("sine-" + std::to_string(inFade) + ".wav", 1);
    CAudioSelection selection(2, 10000, 30123);
    CEfxXFadeLoop effect;
    EXPECT_EQ(effect.Initialize(44100, 10000, 30123), 0);
    UInt32 length = inFade;
    EXPECT_EQ(effect.DoCommand(kXFadeLoopCmd_SetXFadeLength, &length), 0);
    Held<CEPrmsFaderEffx> record;
    Loop(record, &selection, &effect, 4096, effect.GetXFadeLength(), 3);
    UInt32 frames = 0;
    EXPECT_EQ(mRun.DoXFadeLoop(source, destination, record.prms, &frames, 0), noErr);
    EXPECT_EQ(frames, 4u * 20123u);
    const Channels out = Written(destination, frames);
    double jump = 0.0;
    for (UInt32 i = 1; i < frames; ++i) jump = std::max(jump, std::fabs(double(out[0][i]) - out[0][i - 1]));
    return jump;
  };
  EXPECT_GT(largestJump(0), 10.0 * largestStep);
  EXPECT_LT(largestJump(2000), 1.5 * largestStep);
}

// ---------------------------------------------------------------------------------------------------
// The paste

// 10000 frames pasted at S = 5000 with fades of 1000 and 2000: the paste's first 1000 frames beside the
// file from S, the middle alone, its last 2000 beside the file from S - 2000; 10000 frames.
TEST_F(XFadesTest, ThePasteIsPairedWithTheFileAfterAndBeforeThePastePoint) {
  const Channels file = MakeChannels(2, 20000, Distinct);
  const Channels clip = MakeChannels(2, 10000, [](UInt32 c, UInt32 f) { return SInt32((f * 3 + c * 11) % 4000) - 2000; });
  CAudioFile* source = Source("file.wav", file);
  CAudioFile* pasted = Source("clip.wav", clip);
  CAudioFile* destination = Destination("out.wav", 2);
  NotingPaste effect;
  SetUpPaste(effect, 5000, 10000, 20000, 1000, 2000);
  CAudioSelection at(2, 5000, 5000);
  Held<CEPrmsMultiAudioFileEffx> record;
  Paste(record, &at, &effect, 4096, pasted);
  UInt32 frames = 0;
  ASSERT_EQ(mRun.DoXPaste(source, destination, record.prms, &frames, 0), noErr);
  ASSERT_EQ(frames, 10000u);
  EXPECT_EQ(effect.calls, (std::vector<Noted>{{5000, 1000},
                                              {6000, 4096},
                                              {10096, 2904},
                                              {13000, 2000}}));
  const Channels out = Written(destination, frames);
  for (UInt32 c = 0; c < 2; ++c)
    for (UInt32 i = 0; i < 10000; ++i) {
      float expected = 2.0f * clip[c][i];
      if (i < 1000) expected += file[c][5000 + i];
      if (i >= 8000) expected += 4.0f * file[c][3000 + (i - 8000)];
      ASSERT_EQ(out[c][i], expected) << c << " " << i;
    }
}

// Refused before anything is read: the paste point, the audio the fades need, the paste's length.
TEST_F(XFadesTest, PastesWhoseFadesDoNotFitAreRefused) {
  CAudioFile* source = Source("file.wav", MakeChannels(2, 20000, Distinct));
  CAudioFile* destination = Destination("out.wav", 2);
  struct Row {
    const char* name;
    UInt32 at, pasteFrames, fadeIn, fadeOut;
    SInt16 result;
  };
  for (const Row& row : {Row{"tooLittleBeforeThePoint", 100, 5000, 0, 200, kResultBadValue},
                         Row{"tooLittleAfterThePoint", 19500, 5000, 600, 0, kResultBadValue},
                         Row{"fadesLongerThanThePaste", 5000, 1000, 600, 500, kResultBadValue},
                         Row{"pointBeyondTheFile", 20001, 5000, 0, 0, kResultBadValue}}) {
    SCOPED_TRACE(row.name);
    CAudioFile* pasted = Source(std::string(row.name) + ".wav", MakeChannels(2, row.pasteFrames, Distinct));
    NotingPaste effect;
    // the fades set on a region long enough to hold them, as a pane could have left them
    SetUpPaste(effect, 10000, 5000, 20000, row.fadeIn, row.fadeOut);
    CAudioSelection at(2, row.at, row.at);
    Held<CEPrmsMultiAudioFileEffx> record;
    Paste(record, &at, &effect, 4096, pasted);
    UInt32 frames = 7;
    EXPECT_EQ(mRun.DoXPaste(source, destination, record.prms, &frames, 0), row.result);
    EXPECT_EQ(frames, 0u);
    EXPECT_TRUE(effect.calls.empty());
    EXPECT_EQ(destination->GetNumOfFrames(), 0u);
  }
  // Another effect, a paste of other channels.
  CAudioFile* mono = Source("mono.wav", MakeChannels(1, 3000, Distinct));
  CEfxMix mix;
  CAudioSelection at(2, 5000, 5000);
  Held<CEPrmsMultiAudioFileEffx> record;
  Paste(record, &at, &mix, 4096, Source("clip.wav", MakeChannels(2, 3000, Distinct)));
  UInt32 frames = 0;
  EXPECT_EQ(mRun.DoXPaste(source, destination, record.prms, &frames, 0), kResultBadValue);
  NotingPaste paste;
  SetUpPaste(paste, 5000, 3000, 20000, 0, 0);
  Held<CEPrmsMultiAudioFileEffx> monoRecord;
  Paste(monoRecord, &at, &paste, 4096, mono);
  EXPECT_EQ(mRun.DoXPaste(source, destination, monoRecord.prms, &frames, 0), CAudioFileProcessor::kChannelsMismatchErr);
}

// Through the editing frame (code 24): the file grows by the paste, the audio before the point and
// from the point on stays, and the region begins and ends on the file's own audio.
TEST_F(XFadesTest, TheCrossFadedPasteIsInsertedInPlace) {
  CDSPAudioFileProcessor::Install();
  const Channels in = MakeChannels(1, 12000, Distinct);
  const Channels clip = MakeChannels(1, 4000, [](UInt32, UInt32 f) { return SInt32(f % 1000) * 5; });
  Edited file = Editable("edit.wav", in);
  CAudioFile* pasted = Source("clip.wav", clip);
  CEfxXPaste effect;
  SetUpPaste(effect, 6000, 4000, 12000, 1000, 1000);
  CAudioSelection at(2, 6000, 6000);
  Held<CEPrmsMultiAudioFileEffx> record;
  Paste(record, &at, &effect, 2048, pasted);
  ASSERT_EQ(file.handle->DoEdit(kOpCodeXPaste, record.prms), noErr);
  const Channels out = ReadAll(file.handle);
  ASSERT_EQ(out[0].size(), 16000u);
  for (UInt32 i = 0; i < 6000; ++i) ASSERT_EQ(out[0][i], in[0][i]) << i;
  for (UInt32 i = 0; i < 6000; ++i) ASSERT_EQ(out[0][10000 + i], in[0][6000 + i]) << i;
  EXPECT_EQ(out[0][6000], in[0][6000]) << "the region starts on the audio after the point";
  EXPECT_NEAR(out[0][9999], in[0][5999], 0.003f) << "and ends on the audio before it";
  for (UInt32 i = 7000; i < 9000; ++i) ASSERT_EQ(out[0][i], clip[0][i - 6000]) << i;
  EXPECT_EQ(at.GetEnd(), 10000u);
}

// ---------------------------------------------------------------------------------------------------
// The mix against sox

// The mix with both gains at 1.0 run over the selection with the clipboard file (code 20, sub-code 36)
// is sox's mix of the two files at unit volumes, to one step of 16 bits.
TEST_F(XFadesTest, TheMixAtUnitGainsIsSoxsMix) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox, the reference, is not installed";
  const UInt32 n = 30000;
  const Channels a = MakeChannels(2, n, [](UInt32 c, UInt32 f) { return SInt32((f * (5 + c)) % 30000) - 15000; });
  const Channels b = MakeChannels(2, n, [](UInt32 c, UInt32 f) { return SInt32((f * (3 + 2 * c) + 777) % 28000) - 14000; });
  CAudioFile* first = Source("a.wav", a);
  CAudioFile* second = Source("b.wav", b);
  int status = -1;
  RunCommand("sox -D -m -v 1 '" + Path("a.wav") + "' -v 1 '" + Path("b.wav") + "' '" + Path("sox.wav") + "'", &status);
  ASSERT_EQ(status, 0);
  OpenAudioFile reference(Path("sox.wav"));
  ASSERT_TRUE(reference.Ready());
  const Channels expected = ReadAll(reference.handle);
  ASSERT_EQ(expected[0].size(), n);

  CAudioSelection all(2, 0, n);
  CEfxMix mix;
  ASSERT_EQ(mix.Initialize(44100, &all, nullptr), 0);
  CEfxInOutGain::SetEfxInOutGainMsg unit{2, 0, 1.0f};
  for (const SInt32 command : {kFadeCmd_SetHold1Gain, kFadeCmd_SetGain, kFadeCmd_SetHold3Gain})
    ASSERT_EQ(mix.GetEnvelope2()->DoCommand(command, &unit), 0);
  CAudioFile* destination = Destination("mix.wav", 2);
  Held<CEPrmsMultiAudioFileEffx> record;
  Paste(record, &all, &mix, 4096, second);
  record->mProcessCode = CEPrmsProcessEffx::kProcessMultiFileEffect;
  UInt32 frames = 0;
  ASSERT_EQ(mRun.DoMultiAudioFileEffx(first, destination, record.prms, &frames, 0), noErr);
  ASSERT_EQ(frames, n);
  const Channels out = Written(destination, frames);
  for (UInt32 c = 0; c < 2; ++c)
    for (UInt32 i = 0; i < n; ++i) ASSERT_NEAR(out[c][i], expected[c][i], 1.0f / 32768.0f) << c << " " << i;
}

}  // namespace
}  // namespace tph::test
