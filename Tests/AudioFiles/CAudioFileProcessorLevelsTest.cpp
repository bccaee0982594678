// The level, polarity and channel operations of the offline engine: each writes exactly the processed
// selection, over block seams too, and refuses what it cannot do before writing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>

#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/ProcessorParts.h"
#include "ClassLib/LException.h"
#include "Files/Testing/FilesTesting.h"
#include "Core/Errors/ResultCodes.h"
#include "ProcessorTestSupport.h"
#include "Support/CaseName.h"
#include "Support/ToolRunner.h"

namespace tph::test {
namespace {

using Operation = std::function<SInt16(CAudioFileProcessor&, CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*)>;

// One row of the table: the input samples by channel, the selection, the operation to run and the
// samples the destination must then hold. The operation is wrapped in a common signature by the
// small factories and constants below, so that a single test body can run every kind. The expected
// channels are as long as the selection, not as the input, because the result is written from the
// destination's frame 0.
struct LevelCase {
  const char* name;
  Channels in;
  // 0 selects the left channel, 1 the right and 2 both; mono rows use 2.
  UInt16 code;
  UInt32 start, end;
  Operation run;
  Channels out;
};
// Found by googletest through the argument's type, so a failing row is reported by its name and
// not as a dump of its bytes.
void PrintTo(const LevelCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// Direction 0 fades in, 1 fades out, and another value copies the selection unchanged. The capture
// has to be by value, here and in the factories below, because the returned function outlives the
// parameter.
Operation Fade(SInt16 inDirection) {
  return [=](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel, UInt32* n) {
    return e.DoFade(s, d, sel, n, inDirection, 0);
  };
}
// A gain of 0 is how the rows ask for silence.
Operation Gain(float inGain) {
  return [=](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel, UInt32* n) {
    return e.DoApplyGain(s, d, sel, n, inGain, 0);
  };
}
// The target is the level the selection's peak is brought to. It comes after the flag in
// DoNormalize, unlike the gain in DoApplyGain, which stands before it.
Operation Normalize(float inTarget) {
  return [=](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel, UInt32* n) {
    return e.DoNormalize(s, d, sel, n, 0, inTarget);
  };
}
// Direction 0 copies left onto right and 1 right onto left; with another value both channels pass
// through as they are.
Operation Copy(SInt32 inDirection) {
  return [=](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel, UInt32* n) {
    return e.DoCopyOnOtherChannel(s, d, sel, inDirection, n, 0);
  };
}
const Operation kDC = [](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel, UInt32* n) {
  return e.DoDCSuppression(s, d, sel, n, 0);
};
const Operation kInvert = [](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel, UInt32* n) {
  return e.DoInvert(s, d, sel, n, 0);
};
const Operation kReverse = [](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel, UInt32* n) {
  return e.DoReverse(s, d, sel, n, 0);
};
const Operation kSwap = [](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel, UInt32* n) {
  return e.DoSwapLRChannels(s, d, sel, n, 0);
};

class LevelOperationTest : public ProcessorSandbox, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelOperationTest, WritesTheProcessedSelectionFromTheStart) {
  const LevelCase& c = GetParam();
  CAudioFile* source = FloatSource("in.raw", c.in);
  // The destination has all of the source's channels even when one is selected, since the channel
  // that is not selected is carried over into the result.
  CAudioFile* destination = Destination("out.wav", UInt16(c.in.size()));
  CAudioSelection selection(c.code, c.start, c.end);
  UInt32 frames = 0;
  ASSERT_EQ(c.run(mEngine, source, destination, &selection, &frames), noErr);
  EXPECT_EQ(frames, c.end - c.start);
  // The operation only reports how many frames it wrote; the test puts that count on the
  // destination before reading it back.
  ASSERT_EQ(tph::audiofiles::SetFrameCount(destination, frames), noErr);
  EXPECT_EQ(ReadAll(destination), c.out);
  // The progress must be closed exactly once, also by an operation that has to measure the
  // selection before it can write.
  EXPECT_EQ(mProgress->ended, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelOperationTest,
    ::testing::Values(
        LevelCase{"FadeIn", {{1, 1, 1, 1}}, 2, 0, 4, Fade(0), {{0, 0.25f, 0.5f, 0.75f}}},
        LevelCase{"FadeOut", {{1, 1, 1, 1}}, 2, 0, 4, Fade(1), {{1, 0.75f, 0.5f, 0.25f}}},
        LevelCase{"FadeInOfTheRightChannelFromFrameOne",
                  {{1, 1, 1, 1, 1}, {9, 1, 1, 1, 1}}, 1, 1, 5, Fade(0), {{1, 1, 1, 1}, {0, 0.25f, 0.5f, 0.75f}}},
        LevelCase{"AnotherFadeDirectionKeepsTheSelection", {{1, 0.5f}}, 2, 0, 2, Fade(2), {{1, 0.5f}}},
        LevelCase{"SilenceOfBothChannels", {{1, 0.5f, 0.25f}, {-1, 0.5f, 2}}, 2, 0, 3, Gain(0), {{0, 0, 0}, {0, 0, 0}}},
        LevelCase{"SilenceOfTheRightChannelKeepsTheLeft",
                  {{1, 0.5f, 0.25f}, {-1, 0.5f, 2}}, 1, 0, 3, Gain(0), {{1, 0.5f, 0.25f}, {0, 0, 0}}},
        LevelCase{"GainOfTheLeftChannel", {{1, 0.5f}, {1, 0.5f}}, 0, 0, 2, Gain(0.5f), {{0.5f, 0.25f}, {1, 0.5f}}},
        LevelCase{"NormalizeDoublesAPeakOfAHalf", {{-0.5f, 0.25f, 0.1f}}, 2, 0, 3, Normalize(1), {{-1, 0.5f, 0.2f}}},
        LevelCase{"NormalizeMeasuresTheSelectedChannelOnly",
                  {{0.9f, 0.25f}, {0.125f, -0.25f}}, 1, 0, 2, Normalize(0.5f), {{0.9f, 0.25f}, {0.25f, -0.5f}}},
        LevelCase{"DCOffsetLeavesSilence", {{0.1f, 0.1f, 0.1f, 0.1f}, {0, 0, 0, 0}}, 2, 0, 4, kDC, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        LevelCase{"DCOffsetOfASquare", {{0.75f, 0.25f, 0.75f, 0.25f}}, 2, 0, 4, kDC, {{0.25f, -0.25f, 0.25f, -0.25f}}},
        LevelCase{"InvertTheLeftChannel", {{0.5f, -0.25f}, {0.5f, -0.25f}}, 0, 0, 2, kInvert, {{-0.5f, 0.25f}, {0.5f, -0.25f}}},
        LevelCase{"ReverseMono", {{1, 2, 3, 4, 5}}, 2, 1, 5, kReverse, {{5, 4, 3, 2}}},
        LevelCase{"ReverseBothChannels", {{1, 2, 3}, {4, 5, 6}}, 2, 0, 3, kReverse, {{3, 2, 1}, {6, 5, 4}}},
        LevelCase{"ReverseTheLeftChannelKeepsTheRightForward", {{1, 2, 3}, {4, 5, 6}}, 0, 0, 3, kReverse, {{3, 2, 1}, {4, 5, 6}}},
        LevelCase{"ReverseTheRightChannel", {{1, 2, 3, 7}, {4, 5, 6, 8}}, 1, 1, 4, kReverse, {{2, 3, 7}, {8, 6, 5}}},
        LevelCase{"SwapBothChannels", {{1, 2}, {3, 4}}, 2, 0, 2, kSwap, {{3, 4}, {1, 2}}},
        LevelCase{"SwapWithChannelCodeZeroChangesNothing", {{1, 2}, {3, 4}}, 0, 0, 2, kSwap, {{1, 2}, {3, 4}}},
        LevelCase{"CopyLeftOntoRight", {{1, 2}, {3, 4}}, 1, 0, 2, Copy(0), {{1, 2}, {1, 2}}},
        LevelCase{"CopyRightOntoLeft", {{1, 2}, {3, 4}}, 0, 0, 2, Copy(1), {{3, 4}, {3, 4}}},
        LevelCase{"CopyInAnotherDirectionChangesNothing", {{1, 2}, {3, 4}}, 2, 0, 2, Copy(5), {{1, 2}, {3, 4}}}),
    [](const ::testing::TestParamInfo<LevelCase>& inInfo) { return CaseName(inInfo.param.name); });

class LevelOperationBlocksTest : public ProcessorSandbox {};

// Over block seams the frame index, the read positions and the two passes carry on.
TEST_F(LevelOperationBlocksTest, LongSelectionsRunAcrossBlocks) {
  // The selection starts and ends inside the file, so mixing up a position in the file with an
  // index in the selection gives wrong samples. Reversed, index 0 must come from frame 14099 and
  // index 13999 from frame 100.
  const UInt32 total = 15000, start = 100, end = 14100, length = end - start;
  const Channels in = MakeChannels(2, total, Distinct);
  CAudioFile* source = Source("long.wav", in);
  struct Row {
    const char* name;
    UInt16 code;
    Operation run;
    std::function<float(UInt32 c, UInt32 i)> expected;
  };
  // The comparison below is exact, so the expected value has to be rounded in the same steps: the
  // reciprocal is taken in double, cut to float and multiplied by the index, then by the sample.
  // Dividing by the length instead could differ in the last bit.
  const float k = float(1.0 / double(length));
  const std::vector<Row> rows = {
      {"fade in", 2, Fade(0), [&](UInt32 c, UInt32 i) { return float(i) * k * in[c][start + i]; }},
      {"reverse", 2, kReverse, [&](UInt32 c, UInt32 i) { return in[c][end - 1 - i]; }},
      {"reverse left", 0, kReverse,
       [&](UInt32 c, UInt32 i) { return c == 0 ? in[c][end - 1 - i] : in[c][start + i]; }},
      {"swap", 2, kSwap, [&](UInt32 c, UInt32 i) { return in[1 - c][start + i]; }},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CAudioFile* destination = Destination("out" + std::to_string(n++) + ".wav", 2);
    CAudioSelection selection(row.code, start, end);
    UInt32 frames = 0;
    ASSERT_EQ(row.run(mEngine, source, destination, &selection, &frames), noErr);
    ASSERT_EQ(frames, length);
    ASSERT_EQ(tph::audiofiles::SetFrameCount(destination, frames), noErr);
    const Channels out = ReadAll(destination);
    for (UInt32 c = 0; c < 2; ++c)
      for (UInt32 i = 0; i < length; ++i) ASSERT_EQ(out[c][i], row.expected(c, i)) << c << " " << i;
  }
}

TEST_F(LevelOperationBlocksTest, InvertingTwiceGivesBackTheSamplesBitForBit) {
  // Both zeros and a very small value are included because they show what other samples hide: a
  // lost sign of zero, or a detour through a coarser sample format.
  const Channels in = {{0.0f, -0.0f, 1.0e-30f, -0.7f, 3.5f}};
  CAudioFile* source = FloatSource("in.raw", in);
  CAudioFile* once = Destination("once.wav", 1);
  CAudioSelection all(2, 0, 5);
  UInt32 frames = 0;
  ASSERT_EQ(mEngine.DoInvert(source, once, &all, &frames, 0), noErr);
  ASSERT_EQ(tph::audiofiles::SetFrameCount(once, frames), noErr);
  CAudioFile* twice = Destination("twice.wav", 1);
  ASSERT_EQ(mEngine.DoInvert(once, twice, &all, &frames, 0), noErr);
  ASSERT_EQ(tph::audiofiles::SetFrameCount(twice, frames), noErr);
  const Channels first = ReadAll(once), second = ReadAll(twice);
  // 0.0f and -0.0f compare equal, so the sign bit is looked at directly here, and the round trip
  // is compared as bytes.
  EXPECT_TRUE(std::signbit(first[0][0]));
  EXPECT_FALSE(std::signbit(first[0][1]));
  EXPECT_EQ(std::memcmp(second[0].data(), in[0].data(), 5 * sizeof(float)), 0);
}

// The normalize target and the gain come from the record; silence needs no record of its own.
TEST_F(LevelOperationBlocksTest, TheDispatchReadsTheTargetAndTheGainFromTheRecord) {
  CAudioFile* source = FloatSource("in.raw", {{0.25f, -0.125f}});
  struct Row {
    SInt32 code;
    CEditParameters* record;
    std::vector<float> out;
  };
  auto* gain = new CEPrmsGain;
  gain->mGain = -2.0;
  // Code 7 normalizes: the peak 0.25 is raised to 1, a factor of 4, so -0.125 becomes -0.5. Code
  // 10 silences with a plain record. Code 14 needs the gain record, and its factor of -2 also
  // turns the polarity: 0.25 becomes -0.5.
  const std::vector<Row> rows = {{7, new CEditParameters, {1.0f, -0.5f}}, {10, new CEditParameters, {0, 0}},
                                 {14, gain, {-0.5f, 0.25f}}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    CAudioFile* destination = Destination("out" + std::to_string(n++) + ".wav", 1);
    CAudioSelection selection(2, 0, 2);
    row.record->mAudioSelection = &selection;
    row.record->mWriteDirect = 1;
    // Set to something other than 0 so that the check after DoProcess proves the dispatch has
    // written the field.
    row.record->mScalePositions = 7;
    CAudioFile* sources[] = {source};
    CAudioFile* destinations[] = {destination};
    CAFProcessorOpPrms op;
    ASSERT_EQ(op.Initialize(row.record, sources, 1, destinations, 1), noErr);
    UInt32 frames = 0;
    ASSERT_EQ(mEngine.DoProcess(row.code, &op, &frames), noErr);
    EXPECT_EQ(frames, 2u);
    EXPECT_EQ(row.record->mScalePositions, 0);
    ASSERT_EQ(tph::audiofiles::SetFrameCount(destination, frames), noErr);
    EXPECT_EQ(ReadAll(destination)[0], row.out);
    // The selection lives in this pass of the loop, so the record must let go of it before it is
    // released.
    row.record->mAudioSelection = nullptr;
    row.record->Release(nullptr);
  }
}

// Refusals come before anything is written; a short read never shortens the result silently.
TEST_F(LevelOperationBlocksTest, RefusalsWriteNothing) {
  // The last two samples are 0 on purpose. The rows that select from frame 2 past the end find
  // only zeros there, and normalizing must still answer with the short read and not with the
  // silent selection.
  CAudioFile* mono = FloatSource("mono.raw", {{0.5f, 0.25f, 0.0f, 0.0f}});
  CAudioFile* silent = FloatSource("silent.raw", {{0.0f, 0.0f}, {0.0f, 0.0f}});
  CAudioFile* stereo = FloatSource("stereo.raw", {{0.5f, 0.25f}, {0.1f, 0.2f}});
  CAudioFile* monoOut = Destination("mono-out.wav", 1);
  CAudioFile* stereoOut = Destination("stereo-out.wav", 2);
  struct Row {
    const char* name;
    Operation run;
    CAudioFile* source;
    CAudioFile* destination;
    CAudioSelection selection;
    SInt16 answer;
  };
  const SInt16 asrt = SInt16(err_AssertFailed);
  // Every row has one reason to be refused. The swap and the copy need two channels, the swap and
  // the reverse need equal channel counts on both sides, and code 1 is a bad value for a mono
  // file. A selection may not be empty where a fade is asked for, nor reach past the source.
  const std::vector<Row> rows = {
      {"normalize silence", Normalize(1), silent, stereoOut, {2, 0, 2}, CAudioFileProcessor::kSilentSelectionErr},
      {"swap on mono", kSwap, mono, monoOut, {2, 0, 2}, asrt},
      {"copy on mono", Copy(0), mono, monoOut, {2, 0, 2}, asrt},
      {"swap of different files", kSwap, stereo, monoOut, {2, 0, 2}, CAudioFileProcessor::kChannelsMismatchErr},
      {"reverse into different files", kReverse, stereo, monoOut, {2, 0, 2}, CAudioFileProcessor::kChannelsMismatchErr},
      {"right channel of mono reversed", kReverse, mono, monoOut, {1, 0, 2}, kResultBadValue},
      {"right channel of mono faded", Fade(0), mono, monoOut, {1, 0, 2}, kResultBadValue},
      {"right channel of mono normalized", Normalize(1), mono, monoOut, {1, 0, 2}, kResultBadValue},
      {"empty fade", Fade(0), mono, monoOut, {2, 1, 1}, CAudioFileProcessor::kEmptySelectionErr},
      {"swap past the end", kSwap, stereo, stereoOut, {2, 0, 5}, CAudioFileProcessor::kShortReadErr},
      {"copy past the end", Copy(1), stereo, stereoOut, {2, 1, 3}, CAudioFileProcessor::kShortReadErr},
      {"reverse past the end", kReverse, stereo, stereoOut, {0, 0, 3}, CAudioFileProcessor::kShortReadErr},
      {"normalize past the end", Normalize(1), mono, monoOut, {2, 2, 9}, CAudioFileProcessor::kShortReadErr},
      {"silence past the end", Gain(0), mono, monoOut, {0, 2, 9}, CAudioFileProcessor::kShortReadErr},
      {"no selection", kInvert, mono, monoOut, {}, SInt16(err_NilPointer)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UInt32 frames = 7;
    // The row is constant while the operation takes a pointer to a selection it may change, so it
    // gets a copy.
    CAudioSelection selection = row.selection;
    // The table holds selections by value and cannot express a null one; this row is picked out by
    // its name.
    const bool none = std::string(row.name) == "no selection";
    EXPECT_EQ(row.run(mEngine, row.source, row.destination, none ? nullptr : &selection, &frames), row.answer);
    EXPECT_EQ(frames, 0u);
  }
  // The rows share these two destinations, so one check after the loop catches any row that left
  // frames counted.
  EXPECT_EQ(monoOut->GetNumOfFrames(), 0u);
  EXPECT_EQ(stereoOut->GetNumOfFrames(), 0u);
}

TEST_F(LevelOperationBlocksTest, DCRemovalWithoutASelectionTakesTheWholeFile) {
  CAudioFile* source = FloatSource("in.raw", {{0.5f, 0.0f, 0.5f, 0.0f}});
  CAudioFile* destination = Destination("out.wav", 1);
  UInt32 frames = 0;
  // A null selection means frames 0 to 4 here, whereas inverting answers it with err_NilPointer.
  // The mean of the four samples is 0.25.
  ASSERT_EQ(mEngine.DoDCSuppression(source, destination, nullptr, &frames, 0), noErr);
  EXPECT_EQ(frames, 4u);
  ASSERT_EQ(tph::audiofiles::SetFrameCount(destination, frames), noErr);
  EXPECT_EQ(ReadAll(destination)[0], (std::vector<float>{0.25f, -0.25f, 0.25f, -0.25f}));
}

// A cancel between blocks ends the operation with -128 and reports no frames; a reverse cannot be
// cancelled.
TEST_F(LevelOperationBlocksTest, ACancelStopsTheOperation) {
  CAudioFile* source = Source("long.wav", MakeChannels(1, 30000, Distinct));
  CAudioSelection all(2, 0, 30000);
  mProgress->cancelAt = 1;
  UInt32 frames = 0;
  EXPECT_EQ(mEngine.DoFade(source, Destination("fade.wav", 1), &all, &frames, 0, 0), SInt16(userCanceledErr));
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(mEngine.DoNormalize(source, Destination("norm.wav", 1), &all, &frames, 0, 1.0f), SInt16(userCanceledErr));
  // Both cancelled operations must still have closed their progress, one each.
  EXPECT_EQ(mProgress->ended, 2);
}

// In place, into the file's pending edit: a cancel or a failed read of the source ends the operation
// with its code, the edit is aborted and the file keeps every byte.
TEST_F(LevelOperationBlocksTest, InPlaceAFailureLeavesTheFileAsItWas) {
  struct Row {
    const char* name;
    Operation run;
    UInt16 code;
    SInt16 answer;
  };
  // In place means that source and destination are the same handle and that the flag, 0 in the
  // factories above, is 1.
  const Operation inPlaceNormalize = [](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel,
                                        UInt32* n) { return e.DoNormalize(s, d, sel, n, 1, 1.0f); };
  const Operation inPlaceReverse = [](CAudioFileProcessor& e, CAudioFile* s, CAudioFile* d, CAudioSelection* sel,
                                      UInt32* n) { return e.DoReverse(s, d, sel, n, 1); };
  int k = 0;
  for (const Row& row : {Row{"cancelled normalize", inPlaceNormalize, 2, SInt16(userCanceledErr)},
                         Row{"normalize whose read fails", inPlaceNormalize, 2, CAudioFileProcessor::kShortReadErr},
                         Row{"reverse of one channel whose read fails", inPlaceReverse, 0,
                             CAudioFileProcessor::kShortReadErr}}) {
    SCOPED_TRACE(row.name);
    const std::string name = "edited" + std::to_string(k++) + ".wav";
    // Each row gets a file of its own, so a fault tied to the name reaches only this row.
    Edited file = Editable(name, MakeChannels(2, 40000, Distinct));
    const std::string before = SandboxHome::ReadFile(Path(name));
    // The cancelling row runs first; the others must switch the cancel off again, or they would
    // end with its code before the failing read is met.
    mProgress->cancelAt = row.answer == userCanceledErr ? 1 : -1;
    // Injected after the file is made and its bytes are taken, so the fault is left for the
    // operation and is not used up by the preparation.
    if (row.answer != userCanceledErr) FilesTesting::InjectFault({name, 0, FilesTesting::Op::Read, 2, EIO});
    // The operation writes into this pending edit. Without it there would be nothing for AbortEdit
    // to drop, and the comparison of the bytes would prove nothing about a failure half way.
    ASSERT_EQ(file.file->BeginEdit(16, 0), noErr);
    CAudioSelection selection(row.code, 0, 40000);
    UInt32 frames = 7;
    EXPECT_EQ(row.run(mEngine, file.handle, file.handle, &selection, &frames), row.answer);
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(file.file->AbortEdit(), noErr);
    FilesTesting::ClearFaults();
    EXPECT_EQ(SandboxHome::ReadFile(Path(name)), before);
    EXPECT_EQ(file.handle->GetNumOfFrames(), 40000u);
  }
}

// The same 16-bit file normalized and reversed by sox, to 1 LSB.
TEST_F(LevelOperationBlocksTest, NormalizeAndReverseAgreeWithSox) {
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
  const UInt32 n = 20000;
  // The values run from -15000 to at most 8999, and the left channel starts with -15000. The peak
  // is therefore negative, and a normalize that looked only at the highest sample would scale by
  // too much.
  const Channels in = MakeChannels(2, n, [](UInt32 c, UInt32 f) { return SInt32((f * 131 + c * 977) % 24000) - 15000; });
  CAudioFile* source = Source("in.wav", in);
  CAudioSelection all(2, 0, n);
  struct Row {
    const char* name;
    Operation run;
    std::string effect;
  };
  for (const Row& row : {Row{"normalize", Normalize(1.0f), "gain -n"}, Row{"reverse", kReverse, "reverse"}}) {
    SCOPED_TRACE(row.name);
    CAudioFile* destination = Destination(std::string(row.name) + ".wav", 2);
    UInt32 frames = 0;
    ASSERT_EQ(row.run(mEngine, source, destination, &all, &frames), noErr);
    // Setting the count and reading happen in a function called on the spot, so the result can be
    // constant. EXPECT is used inside because ASSERT only works in functions that return nothing.
    const Channels ours = [&] {
      EXPECT_EQ(tph::audiofiles::SetFrameCount(destination, frames), noErr);
      return ReadAll(destination);
    }();
    int status = -1;
    // The -D switches off sox's dither, whose noise would spoil the comparison. The output is raw
    // 32-bit float, interleaved, and is split into two channels here.
    const Channels theirs = Deinterleave(
        RunCommand("sox -D " + Path("in.wav") + " -t raw -e floating-point -b 32 -L - " + row.effect + " 2>/dev/null",
                   &status),
        2);
    // The command's error output is thrown away, so the status is the only sign of a failed run.
    // The length is checked next because the loop indexes both results up to n.
    ASSERT_EQ(status, 0);
    ASSERT_EQ(theirs[0].size(), n);
    for (UInt32 c = 0; c < 2; ++c)
      for (UInt32 i = 0; i < n; ++i) ASSERT_NEAR(ours[c][i], theirs[c][i], 1.0f / 32768.0f) << c << " " << i;
  }
}

}  // namespace
}  // namespace tph::test
