// The offline processor's dispatch over every code (the operation each reaches with its arguments, the
// scale flag it leaves, the answers without records), the shared block loop (its blocks, its refusals,
// a cancel), the out cross-fade and the seam that makes each handle's engine.
#include <gtest/gtest.h>

#include <sstream>

#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/ProcessorParts.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Errors/ResultCodes.h"
#include "ProcessorTestSupport.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

// An engine whose every operation notes its name and arguments and answers 0.
class RecordingEngine : public CAudioFileProcessor {
public:
  // Text of the latest operation, overwritten by the next one. It starts empty, so an empty string
  // means that no operation was reached.
  std::string call;

// Variadic so that commas in the streamed expression survive, and wrapped in do-while so that a
// use with its semicolon is one statement.
#define TPH_NOTE(...)              \
  do {                             \
    std::ostringstream note_;      \
    note_ << __VA_ARGS__;          \
    call = note_.str();            \
  } while (0)
  // The write flag w is a UInt8, which a stream would print as a character; the cast to int makes
  // it print as a number. The other byte arguments are cast for the same reason.
  SInt16 DoDevelopment(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8 w) override {
    TPH_NOTE("Development w" << int(w));
    return 0;
  }
  // One operation serves both directions: code 8 arrives with d 0 (fade in) and code 9 with d 1
  // (fade out).
  SInt16 DoFade(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, SInt16 d, UInt8 w) override {
    TPH_NOTE("Fade " << d << " w" << int(w));
    return 0;
  }
  // Reached by two codes: 14 passes the gain of its record, while 10 makes silence by passing a
  // gain of 0.
  SInt16 DoApplyGain(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, float g, UInt8 w) override {
    TPH_NOTE("Gain " << g << " w" << int(w));
    return 0;
  }
  SInt16 DoNormalize(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, UInt8 w, float t) override {
    TPH_NOTE("Normalize " << t << " w" << int(w));
    return 0;
  }
  SInt16 DoDCSuppression(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, UInt8 w) override {
    TPH_NOTE("DCSuppression w" << int(w));
    return 0;
  }
  SInt16 DoInvert(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, UInt8 w) override {
    TPH_NOTE("Invert w" << int(w));
    return 0;
  }
  SInt16 DoExport(CAudioFile*, CAudioSelection*, CAudioFile*, UInt32*, UInt8 w, UInt8 m, UInt8 d) override {
    TPH_NOTE("Export w" << int(w) << " m" << int(m) << " d" << int(d));
    return 0;
  }
  // The region manager is noted only as present (1) or absent (0), because a pointer value could
  // not be written into an expected string.
  SInt16 DoExportRegionList(CAudioFile*, CRegionManager* r, CAudioFile*, UInt32*, UInt8 w, UInt8 m, UInt8 d) override {
    TPH_NOTE("ExportRegionList " << (r != nullptr) << " w" << int(w) << " m" << int(m) << " d" << int(d));
    return 0;
  }
  SInt16 DoLRToStereo(CAudioFile** s, CAudioFile*, UInt32*, UInt8 w) override {
    TPH_NOTE("LRToStereo " << (s != nullptr) << " w" << int(w));
    return 0;
  }
  SInt16 DoSwapLRChannels(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, UInt8 w) override {
    TPH_NOTE("SwapLRChannels w" << int(w));
    return 0;
  }
  SInt16 DoCopyOnOtherChannel(CAudioFile*, CAudioFile*, CAudioSelection*, SInt32 d, UInt32*, UInt8 w) override {
    TPH_NOTE("CopyOnOtherChannel " << d << " w" << int(w));
    return 0;
  }
  // Codes 28 and 29 both end here. The operation has no write flag, so the note is the bare name.
  SInt16 DoCut(CAudioFile*, CAudioSelection*, UInt32*) override {
    TPH_NOTE("Cut");
    return 0;
  }
  SInt16 DoOneChannelReplace(CAudioFile*, CAudioSelection*, CAudioFile* c, UInt32*) override {
    TPH_NOTE("OneChannelReplace " << (c != nullptr));
    return 0;
  }
  // The p argument separates the effect codes: 18 and 20 pass 1, 19 passes 0. Code 18 is also the
  // one that arrives with w 1.
  SInt16 DoProcessEffx(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8 w, UInt8 p) override {
    TPH_NOTE("ProcessEffx w" << int(w) << " p" << int(p));
    return 0;
  }
  SInt16 DoTimeStretching(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8 w) override {
    TPH_NOTE("TimeStretching w" << int(w));
    return 0;
  }
  SInt16 DoReverse(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, UInt8 w) override {
    TPH_NOTE("Reverse w" << int(w));
    return 0;
  }
  SInt16 DoTStretchWPSOLA(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8 w) override {
    TPH_NOTE("TStretchWPSOLA w" << int(w));
    return 0;
  }
  // Takes the whole source array; n is the count given to the operation record, 2 in the dispatch
  // test.
  SInt16 DoMultiTStretchWPSOLA(CAudioFile**, UInt32 n, CEditParameters*, UInt32*) override {
    TPH_NOTE("MultiTStretchWPSOLA " << n);
    return 0;
  }
  SInt16 DoLinearResample(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, float r, UInt8 w) override {
    TPH_NOTE("LinearResample " << r << " w" << int(w));
    return 0;
  }
  SInt16 DoResample(CAudioFile*, CAudioFile*, CAudioSelection*, UInt32*, float r, float a, float t, UInt8 w) override {
    TPH_NOTE("Resample " << r << " " << a << " " << t << " w" << int(w));
    return 0;
  }
  SInt16 DoXFadeLoop(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8 w) override {
    TPH_NOTE("XFadeLoop w" << int(w));
    return 0;
  }
  SInt16 DoMultiAudioFileEffx(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8 w) override {
    TPH_NOTE("MultiAudioFileEffx w" << int(w));
    return 0;
  }
  SInt16 DoXPaste(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8 w) override {
    TPH_NOTE("XPaste w" << int(w));
    return 0;
  }
  SInt16 DoAlgorithmInPlace(CAudioFile*, CAudioFile*, CEditParameters*, UInt32*, UInt8 w) override {
    TPH_NOTE("AlgorithmInPlace w" << int(w));
    return 0;
  }
#undef TPH_NOTE
};

// A row: the code, the record the caller makes (with its write-directly flag 1, the scale flag 7), the
// operation reached and the scale flag left.
struct DispatchRow {
  const char* name;
  SInt32 code;
  // A factory and not a record, so that the rows can be listed without allocating and each test
  // works on a fresh record that it may change and release.
  std::function<CEditParameters*()> record;
  std::string call;
  SInt32 scale;
};
void PrintTo(const DispatchRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

// Builds a factory for one record type. The setter is optional and is captured by value, so it
// lives as long as the factory. Record has to be named at the call, since it can't be deduced from
// a lambda, and the generic setters get their parameter type from it.
template <typename Record>
std::function<CEditParameters*()> Make(std::function<void(Record&)> inSet = nullptr) {
  return [inSet]() -> CEditParameters* {
    auto* r = new Record;
    if (inSet) inSet(*r);
    return r;
  };
}
// For codes that need nothing beyond the base fields. It also stands for a record of the wrong
// type: code 20 with it still runs as an ordinary effect.
const auto kPlain = Make<CEditParameters>();
// The records keep a pointer to their operation data, so these values sit at namespace scope,
// where they outlive the factories and the tests. The target is read by code 7; the selectors
// choose between the two operations of code 33.
float gTarget = 0.5f;
SInt32 gSelectorTwo = 2;
SInt32 gSelectorOne = 1;

class DispatchTest : public ProcessorSandbox, public ::testing::WithParamInterface<DispatchRow> {};

TEST_P(DispatchTest, EachCodeRunsItsOperationAndLeavesItsScaleFlag) {
  const DispatchRow& row = GetParam();
  CAudioFile* source = Source("a.wav", MakeChannels(2, 100, Distinct));
  CAudioFile* clip = Source("b.wav", MakeChannels(2, 10, Distinct));
  CAudioSelection selection(0, 10, 20);
  CEditParameters* prms = row.record();
  prms->mAudioSelection = &selection;
  // Set to 1 so that a w0 in the expected call shows the dispatch choosing its own write flag
  // instead of passing on the caller's.
  prms->mWriteDirect = 1;
  // Neither 0 nor 1, the two values the rows expect, so a match proves that the dispatch wrote the
  // flag.
  prms->mScalePositions = 7;
  CAudioFile* sources[] = {source, clip};
  CAFProcessorOpPrms op;
  ASSERT_EQ(op.Initialize(prms, sources, 2, nullptr, 0), noErr);
  RecordingEngine engine;
  // The recording operations don't touch the frame count, so the 0 checked below must come from
  // the dispatch itself.
  UInt32 frames = 99;
  EXPECT_EQ(engine.DoProcess(row.code, &op, &frames), noErr);
  EXPECT_EQ(engine.call, row.call);
  EXPECT_EQ(prms->mScalePositions, row.scale);
  EXPECT_EQ(frames, 0u);
  // The one-channel cut commits up to the end of the file.
  EXPECT_EQ(selection.GetEnd(), row.code == 28 || row.code == 29 ? 100u : 20u);
  // The record was made with new in the row's factory and is given back through Release, not
  // delete. The checks that read it have to come first.
  prms->Release(nullptr);
}

// Some codes choose their operation from the record. Code 20 looks at mProcessCode: 35 is the loop
// cross-fade, 36 the effect over several files, 37 time stretching, and a record left at its
// default runs the plain effect. Code 17 exports regions when mExportKind is 2, and code 33
// follows the selector its data points to. Code 7 without data normalizes to 1. A new code or mode
// needs its row here, with the scale flag it leaves.
INSTANTIATE_TEST_SUITE_P(
    Codes, DispatchTest,
    ::testing::Values(
        DispatchRow{"normalize to one", 7, kPlain, "Normalize 1 w0", 0},
        DispatchRow{"normalize to the target", 7, Make<CEditParameters>([](auto& r) { r.mOperationData = &gTarget; }),
                    "Normalize 0.5 w0", 0},
        DispatchRow{"fade in", 8, kPlain, "Fade 0 w0", 0}, DispatchRow{"fade out", 9, kPlain, "Fade 1 w0", 0},
        DispatchRow{"silence", 10, kPlain, "Gain 0 w0", 0},
        DispatchRow{"DC suppression", 11, kPlain, "DCSuppression w0", 0},
        DispatchRow{"invert", 12, kPlain, "Invert w0", 0}, DispatchRow{"reverse", 13, kPlain, "Reverse w0", 0},
        DispatchRow{"gain", 14, Make<CEPrmsGain>([](auto& r) { r.mGain = 0.25; }), "Gain 0.25 w0", 0},
        DispatchRow{"stretch", 15, kPlain, "TStretchWPSOLA w0", 1},
        DispatchRow{"stretch of all sources", 16, kPlain, "MultiTStretchWPSOLA 2", 1},
        DispatchRow{"export of the selection", 17, Make<CEPrmsExport>([](auto& r) { r.mMixChannels = 1; r.mDither = 1; }),
                    "Export w0 m1 d1", 0},
        DispatchRow{"export of the regions", 17, Make<CEPrmsExport>([](auto& r) { r.mExportKind = 2; }),
                    "ExportRegionList 0 w0 m0 d0", 0},
        DispatchRow{"effect with tail", 18, Make<CEPrmsProcessEffx>(), "ProcessEffx w1 p1", 0},
        DispatchRow{"effect into a new file", 19, Make<CEPrmsProcessEffx>(), "ProcessEffx w0 p0", 0},
        DispatchRow{"effect by mode", 20, Make<CEPrmsProcessEffx>(), "ProcessEffx w0 p1", 1},
        DispatchRow{"effect without effect record", 20, kPlain, "ProcessEffx w0 p1", 1},
        DispatchRow{"loop cross-fade", 20, Make<CEPrmsFaderEffx>([](auto& r) { r.mProcessCode = 35; }), "XFadeLoop w0", 0},
        DispatchRow{"effect over several files", 20,
                    Make<CEPrmsMultiAudioFileEffx>([](auto& r) { r.mProcessCode = 36; }), "MultiAudioFileEffx w0", 0},
        DispatchRow{"time stretching", 20, Make<CEPrmsProcessEffx>([](auto& r) { r.mProcessCode = 37; }),
                    "TimeStretching w0", 1},
        DispatchRow{"stereo from its own flag", 21, Make<CEPrmsLRToStereo>(), "LRToStereo 1 w1", 0},
        DispatchRow{"linear resample", 22, Make<CEPrmsResample>([](auto& r) { r.mNewRate = 48000; }),
                    "LinearResample 48000 w0", 1},
        DispatchRow{"resample", 23, Make<CEPrmsResample>([](auto& r) { r.mAttenuation = 90; r.mTransitionWidth = 0.5f; }),
                    "Resample 44100 90 0.5 w0", 1},
        DispatchRow{"cross-fade paste", 24, kPlain, "XPaste w0", 1},
        DispatchRow{"swap", 25, kPlain, "SwapLRChannels w0", 0},
        DispatchRow{"algorithm", 27, Make<CEPrmsAlgorithmInPlace>(), "AlgorithmInPlace w0", 1},
        DispatchRow{"cut of one channel", 28, kPlain, "Cut", 0}, DispatchRow{"clear of one channel", 29, kPlain, "Cut", 0},
        DispatchRow{"replace of one channel", 30, kPlain, "OneChannelReplace 1", 0},
        DispatchRow{"copy onto the other channel", 32, Make<CEPrmsCopyOnOtherCh>([](auto& r) { r.mCopyDirection = 1; }),
                    "CopyOnOtherChannel 1 w0", 0},
        DispatchRow{"test signal", 33, Make<CEPrmsAlgorithmInPlace>([](auto& r) { r.mOperationData = &gSelectorTwo; }),
                    "AlgorithmInPlace w0", 0},
        DispatchRow{"development", 33, Make<CEPrmsForTesting>([](auto& r) { r.mOperationData = &gSelectorOne; }),
                    "Development w0", 0}),
    [](const ::testing::TestParamInfo<DispatchRow>& inInfo) { return CaseName(inInfo.param.name); });

class DispatchRefusalTest : public ProcessorSandbox {};

TEST_F(DispatchRefusalTest, CodesOutsideTheTableAndOperationsNotProvidedAnswerMinusOneAndLeaveTheRecord) {
  CAudioFile* source = Source("a.wav", MakeChannels(1, 100, Distinct));
  CAudioSelection selection(0, 10, 20);
  auto* prms = new CEPrmsProcessEffx;
  prms->mAudioSelection = &selection;
  prms->mScalePositions = 7;
  CAudioFile* sources[] = {source};
  CAFProcessorOpPrms op;
  ASSERT_EQ(op.Initialize(prms, sources, 1, nullptr, 0), noErr);
  UInt32 frames = 99;
  // Outside the table, no operations, and (in this engine) the operations of the DSP library and effects.
  for (SInt32 code : {-3, 0, 6, 34, 1000, 26, 31, 15, 16, 18, 19, 20, 24}) {
    // Names the code in a failure message, as the checks in the loop are the same for the whole
    // list.
    SCOPED_TRACE(code);
    EXPECT_EQ(mEngine.DoProcess(code, &op, &frames), -1);
    EXPECT_EQ(frames, 0u);
    // A failed dispatch must leave the caller's flag as it was; a 0 or 1 here would mean it was
    // set before the operation was known to exist.
    EXPECT_EQ(prms->mScalePositions, 7);
  }
  // A mode outside those that code 20 knows is a bad value, a different answer from the -1 for an
  // operation the engine does not provide.
  prms->mProcessCode = 38;
  EXPECT_EQ(mEngine.DoProcess(20, &op, &frames), kResultBadValue);
  EXPECT_EQ(mEngine.DoProcess(20, &op, nullptr), SInt16(err_NilPointer));
  prms->Release(nullptr);
}

// Without the operation record, or with one that has no edit parameters: 'nilP' where the record is read,
// 2397 where the table says so, -1 for the one-channel cut.
TEST_F(DispatchRefusalTest, MissingRecordsGiveEachCodesAnswer) {
  // Results are 16 bits wide, so the four-character code is narrowed before the comparison; the
  // full value would never match.
  const SInt16 nilP = SInt16(err_NilPointer);
  struct Row {
    SInt32 code;
    SInt16 answer;
  };
  // Codes 26 and 31 are left out because they reach no operation and answer -1 in the test above,
  // records or not.
  const std::vector<Row> rows = {{7, nilP},  {8, nilP},  {9, nilP},  {10, nilP}, {11, nilP}, {12, nilP}, {13, nilP},
                                 {14, nilP}, {15, nilP}, {16, nilP}, {17, nilP}, {18, nilP}, {19, nilP}, {20, nilP},
                                 {21, nilP}, {22, nilP}, {23, nilP}, {24, nilP}, {25, nilP}, {27, 2397}, {28, -1},
                                 {29, -1},   {30, 2397}, {32, 2397}, {33, 2397}};
  // Initialize accepts null edit parameters and no sources, so this record exists but has nothing
  // for a code to read.
  CAFProcessorOpPrms withoutParameters;
  ASSERT_EQ(withoutParameters.Initialize(nullptr, nullptr, 0, nullptr, 0), noErr);
  RecordingEngine engine;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // Set again for each code, so that the 0 below is proved row by row.
    UInt32 frames = 5;
    EXPECT_EQ(engine.DoProcess(row.code, nullptr, &frames), row.answer);
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(engine.DoProcess(row.code, &withoutParameters, &frames), row.answer);
    // The engine is shared by the rows and its note is not cleared, so a call made by an earlier
    // row would still show here.
    EXPECT_EQ(engine.call, "");
  }
  // Test operation without its selector.
  auto* prms = new CEPrmsForTesting;
  prms->mScalePositions = 7;
  CAFProcessorOpPrms op;
  ASSERT_EQ(op.Initialize(prms, nullptr, 0, nullptr, 0), noErr);
  UInt32 frames = 0;
  // Here the record exists but has no selector, which gives a bad value instead of the 2397 for a
  // missing record.
  EXPECT_EQ(engine.DoProcess(33, &op, &frames), kResultBadValue);
  EXPECT_EQ(prms->mScalePositions, 7);
  prms->Release(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// The shared block loop

struct BlockRow {
  const char* name;
  UInt16 channels;
  // 0 is left, 1 right and 2 both. A mono file takes 0 or 2; the refusal test shows 1 rejected.
  UInt16 code;
  UInt32 length;
  // Frames expected in each block, in order. A block holds 12288 samples over all channels, so
  // 6144 stereo or 12288 mono frames: 13000 stereo frames give 6144, 6144 and 712.
  std::vector<UInt32> blocks;
};
void PrintTo(const BlockRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class BlockLoopTest : public ProcessorSandbox, public ::testing::WithParamInterface<BlockRow> {};

TEST_P(BlockLoopTest, RunsFullBlocksOfTwelveThousandSamplesThenTheRest) {
  const BlockRow& row = GetParam();
  // Three frames more than the selection, which starts at frame 3. Source and destination
  // positions then differ, and a loop that mixed them up would be caught.
  const Channels in = MakeChannels(row.channels, row.length + 3, Distinct);
  CAudioFile* source = Source("in.wav", in);
  CAudioFile* destination = Destination("out.wav", row.channels);
  CAudioSelection selection(row.code, 3, 3 + row.length);
  BlockEngine engine;
  UInt32 frames = 0;
  ASSERT_EQ(engine.Run(source, destination, &selection, &frames), noErr);
  EXPECT_EQ(engine.blocks, row.blocks);
  EXPECT_EQ(frames, row.length);
  // One update per full block, from 0.
  EXPECT_EQ(mProgress->updates.size(), row.blocks.size() - (row.length % (12288 / row.channels) != 0));
  // The destination gets its length from the count the run reported, before it is read back.
  ASSERT_EQ(tph::audiofiles::SetFrameCount(destination, frames), noErr);
  const Channels out = ReadAll(destination);
  // Source frame i + 3 must land on frame i. Samples of the selected channels come out negated,
  // which is this engine's visible operation; a channel outside the selection must still be
  // copied, unchanged.
  for (UInt32 c = 0; c < row.channels; ++c)
    for (UInt32 i = 0; i < row.length; ++i)
      ASSERT_EQ(out[c][i], (row.code == 2 || row.code == c) ? -in[c][i + 3] : in[c][i + 3]) << c << " " << i;
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockLoopTest,
                         ::testing::Values(BlockRow{"stereo one block", 2, 2, 6144, {6144}},
                                           BlockRow{"stereo one frame more", 2, 1, 6145, {6144, 1}},
                                           BlockRow{"mono one block", 1, 0, 12288, {12288}},
                                           BlockRow{"mono short", 1, 2, 100, {100}},
                                           BlockRow{"stereo left channel over blocks", 2, 0, 13000, {6144, 6144, 712}}),
                         [](const ::testing::TestParamInfo<BlockRow>& inInfo) { return CaseName(inInfo.param.name); });

class BlockLoopRefusalTest : public ProcessorSandbox {};

TEST_F(BlockLoopRefusalTest, RefusesBeforeAllocatingAndStopsAtAShortRead) {
  CAudioFile* stereo = Source("stereo.wav", MakeChannels(2, 100, Distinct));
  CAudioFile* mono = Source("mono.wav", MakeChannels(1, 100, Distinct));
  CAudioFile* monoOut = Destination("mono-out.wav", 1);
  CAudioFile* stereoOut = Destination("stereo-out.wav", 2);
  BlockEngine engine;
  UInt32 frames = 5;
  CAudioSelection some(2, 0, 50);
  // The source and destination must have the same number of channels; this is refused even though
  // the selection itself is valid.
  EXPECT_EQ(engine.Run(stereo, monoOut, &some, &frames), CAudioFileProcessor::kChannelsMismatchErr);
  CAudioSelection right(1, 0, 50);
  EXPECT_EQ(engine.Run(mono, monoOut, &right, &frames), kResultBadValue);
  CAudioSelection empty(2, 40, 40);
  // The block loop has its own code for an empty selection, where the statistics answer
  // kResultBadValue.
  EXPECT_EQ(engine.Run(stereo, stereoOut, &empty, &frames), CAudioFileProcessor::kEmptySelectionErr);
  // The three refusals above come before the progress starts, so there is nothing to end.
  EXPECT_TRUE(mProgress->begun.empty());
  // Asks for 100 frames where the file has 50 left. That fits in one block, so the very first read
  // is short.
  CAudioSelection beyond(2, 50, 150);
  EXPECT_EQ(engine.Run(stereo, stereoOut, &beyond, &frames), CAudioFileProcessor::kShortReadErr);
  EXPECT_EQ(frames, 0u);
  // The operation must not see a block that was only partly read, and the count stays 0.
  EXPECT_TRUE(engine.blocks.empty());
  // The short read happens after the progress was begun, so it has to be ended on the way out.
  EXPECT_EQ(mProgress->ended, 1);
  EXPECT_EQ(engine.Run(stereo, nullptr, &some, &frames), SInt16(err_NilPointer));
}

// ---------------------------------------------------------------------------------------------------
// The out cross-fade and the seam

class OutXFadeTest : public ProcessorSandbox {};

TEST_F(OutXFadeTest, FadesTheProcessedEndIntoTheSourceAndCopiesTheRest) {
  const Channels in = MakeChannels(2, 1000, Distinct);
  CAudioFile* source = Source("in.wav", in);
  struct Row {
    // written is the number of processed frames already in the edit, end the source frame where
    // the selection stops, xfade the fade length and expected the length wanted in the end.
    // Missing frames are taken out of the fade: with 60 of 100 written and a fade of 50, 10 frames
    // fade and 40 are plain source. With 40 written, 60 are missing, more than the fade, hence
    // 2397. An end of 40 with a fade of 50 is refused too, as the source would be needed from
    // before frame 0.
    UInt32 written, end, xfade, expected;
    SInt16 result;
  };
  // The last row's edit runs past the file's own 1000 frames (an effect that lengthens the whole file).
  for (const Row& row : {Row{100, 600, 100, 100, noErr}, Row{60, 600, 50, 100, noErr}, Row{40, 600, 50, 100, 2397},
                         Row{100, 40, 50, 100, 2397}, Row{1900, 600, 150, 2000, noErr}}) {
    SCOPED_TRACE(row.written);
    // A new file for each row, so that no pending edit or changed length carries over.
    Edited edited = Editable("edited.wav", in);
    ASSERT_EQ(edited.file->BeginEdit(16, 0), noErr);
    // A constant level in both channels, so the faded value depends only on the source sample and
    // the weight.
    std::vector<float> level(row.written, 0.5f);
    float* processed[] = {level.data(), level.data()};
    UInt32 frames = 0;
    // The processed frames must be in the pending edit before the cross-fade, which reads them
    // back to mix them.
    ASSERT_EQ(edited.handle->SaveEditSync(processed, 2, row.written, &frames, 0, 0), noErr);
    ASSERT_EQ(mEngine.ApplyOutXFade(source, edited.handle, row.written, row.end, row.xfade, row.expected, &frames, 1),
              row.result);
    if (row.result != noErr) {
      EXPECT_EQ(frames, 0u);
      // The edit is still open after a refusal and has to be dropped before the next row.
      edited.file->AbortEdit();
      continue;
    }
    EXPECT_EQ(frames, row.expected);
    Channels out(2, std::vector<float>(row.expected));
    float* buffers[] = {out[0].data(), out[1].data()};
    ASSERT_EQ(edited.handle->ReadEditSync(buffers, 2, row.expected, &frames, 0, 0, 1), noErr);
    // Y frames fade from the processed level into the source ending at end; the rest is the source.
    const UInt32 y = row.written < row.expected ? row.xfade - (row.expected - row.written) : row.xfade;
    // Frame of the edit where the fade begins. For the last row y is 150 - 100 = 50 and d is 1850:
    // frames 1850 to 1899 fade against source frames 450 to 499, then 1900 to 1999 are source
    // frames 500 to 599.
    const UInt32 d = row.expected - row.xfade;
    for (UInt32 c = 0; c < 2; ++c) {
      for (UInt32 i = 0; i < y; ++i) {
        // Weight of the source, from 0 at the first faded frame to (y - 1) / y at the last; the
        // next frame is pure source, so the full weight falls just after the fade. The tolerance
        // is one step of a 16-bit sample.
        const double k = double(i) / y;
        EXPECT_NEAR(out[c][d + i], k * in[c][row.end - row.xfade + i] + (1 - k) * 0.5, 1.0 / 32768) << i;
      }
      for (UInt32 i = d + y; i < row.expected; ++i)
        EXPECT_NEAR(out[c][i], in[c][row.end - row.expected + i], 1.0 / 32768) << i;
    }
    edited.file->AbortEdit();
  }
}

// What the file's read left in the block cache is not the pending edit's, nor the other way round.
TEST_F(OutXFadeTest, TheFileAndItsPendingEditReadTheirOwnFrames) {
  const Channels in = MakeChannels(2, 1000, Distinct);
  Edited edited = Editable("edited.wav", in);
  ASSERT_EQ(edited.file->BeginEdit(16, 0), noErr);
  std::vector<float> level(300, 0.5f);
  float* processed[] = {level.data(), level.data()};
  UInt32 frames = 0;
  ASSERT_EQ(edited.handle->SaveEditSync(processed, 2, 300, &frames, 0, 0), noErr);
  Channels out(2, std::vector<float>(100));
  float* buffers[] = {out[0].data(), out[1].data()};
  // The second round reads the file straight after the edit, so both orders are covered; one round
  // would test only a file read followed by an edit read.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(edited.handle->ReadSync(buffers, 2, 100, &frames, 0, 0, 1), noErr);
    EXPECT_NEAR(out[0][50], in[0][50], 1.0 / 32768);
    ASSERT_EQ(edited.handle->ReadEditSync(buffers, 2, 100, &frames, 0, 0, 1), noErr);
    EXPECT_NEAR(out[0][50], 0.5f, 1.0 / 32768);
  }
  edited.file->AbortEdit();
}

CAudioFileProcessor* MakeRecordingEngine() { return new RecordingEngine; }

TEST_F(OutXFadeTest, HandlesTakeTheirEngineFromTheInstalledMaker) {
  // The maker is shared by the whole program. The previous one is kept and put back below, or
  // files opened by later tests would get the recording engine.
  tph::AudioFileProcessorMaker previous = tph::SetAudioFileProcessorMaker(MakeRecordingEngine);
  CAudioFile* file = Source("in.wav", MakeChannels(1, 10, Distinct));
  EXPECT_NE(dynamic_cast<RecordingEngine*>(file->GetAudioFileProcessor()), nullptr);
  tph::SetAudioFileProcessorMaker(previous);
  CAudioFile* other = Source("other.wav", MakeChannels(1, 10, Distinct));
  EXPECT_EQ(dynamic_cast<RecordingEngine*>(other->GetAudioFileProcessor()), nullptr);
  // Needed beside the check above, since dynamic_cast also gives null for a null engine.
  EXPECT_NE(other->GetAudioFileProcessor(), nullptr);
}

}  // namespace
}  // namespace tph::test
