// The one-channel cut and replace, run into the file's pending edit and checked sample by sample once
// the edit is committed (from the selection's start to the end of the file, as the editing layer does).
#include <gtest/gtest.h>

#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CEditParameters.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "ProcessorTestSupport.h"

namespace tph::test {
namespace {

// Runs one operation per pending edit. Commit wraps begin, operation and commit or abort, so a
// test only supplies the call and compares the file afterwards. The tests that call the engine
// directly for its refusals, or go through DoProcess, handle the edit themselves where they need
// one.
class ChannelEditTest : public ProcessorSandbox {
protected:
  // Begins the pending edit, runs the operation, commits what it wrote from the selection's start to the
  // end of the file (an empty selection: in its place); the operation's result and the frames written.
  template <typename Operation>
  std::pair<SInt16, UInt32> Commit(Edited inFile, UInt32 inStart, Operation inOperation, bool inEmpty = false) {
    EXPECT_EQ(inFile.file->BeginEdit(16, 0), noErr);
    // Primed with a value that no row expects, so an operation that leaves the count untouched is
    // noticed: the cancelled cut below must bring it to 0.
    UInt32 frames = 99;
    const SInt16 err = inOperation(&frames);
    if (err != noErr) {
      EXPECT_EQ(inFile.file->AbortEdit(), noErr);
      return {err, frames};
    }
    // The written frames replace everything from the start to the old end. Cutting 200 to 300 from
    // one channel writes 800 frames over 800 and the length stays 1000; cutting whole frames
    // writes 700 over 800 and leaves 900. With an empty selection the range must be empty too, or
    // committing 0 frames would drop the rest of the file.
    EXPECT_EQ(inFile.file->EndEdit(frames, inStart, inEmpty ? inStart : inFile.handle->GetNumOfFrames(), 0), noErr);
    return {err, frames};
  }
};

TEST_F(ChannelEditTest, CutsMoveTheRestOfTheChannelUpOrCutWholeFrames) {
  struct Row {
    const char* name;
    UInt16 channels, code;
    UInt32 start, end;
    UInt32 written, total;
  };
  for (const Row& row : {Row{"left channel", 2, 0, 200, 300, 800, 1000}, Row{"right channel", 2, 1, 200, 300, 800, 1000},
                         Row{"whole frames", 2, 2, 200, 300, 700, 900}, Row{"mono", 1, 0, 200, 300, 700, 900},
                         Row{"at the end", 2, 0, 1000, 1000, 0, 1000}, Row{"empty", 2, 1, 500, 500, 0, 1000},
                         Row{"left over blocks", 2, 0, 100, 13100, 29900, 30000}}) {
    SCOPED_TRACE(row.name);
    // The total cannot serve as the source length, since whole-frame cuts end at 900. Only the row
    // that crosses blocks has a total of 30000, and it starts from a file that long.
    const UInt32 length = row.total == 30000 ? 30000 : 1000;
    const Channels in = MakeChannels(row.channels, length, Distinct);
    Edited edited = Editable(std::string(row.name) + ".wav", in);
    CAudioSelection selection(row.code, row.start, row.end);
    const auto [err, frames] = Commit(edited, row.start, [&](UInt32* outFrames) {
      return mEngine.DoCut(edited.handle, &selection, outFrames);
    }, row.start == row.end);
    ASSERT_EQ(err, noErr);
    EXPECT_EQ(frames, row.written);
    ASSERT_EQ(edited.handle->GetNumOfFrames(), row.total);
    const Channels out = ReadAll(edited.handle);
    const UInt32 cut = row.end - row.start;
    // A mono file or code 2 loses whole frames, so f + cut stays inside the source: the last
    // frame, 899, comes from 999. When one of two channels is cut, the other stays put and the cut
    // one is filled with silence from frame 900. The empty rows have a cut of 0 and expect the
    // input itself.
    for (UInt32 c = 0; c < row.channels; ++c)
      for (UInt32 f = 0; f < row.total; ++f) {
        float expected = in[c][f];
        if (row.channels == 1 || row.code == 2) {
          if (f >= row.start) expected = in[c][f + cut];
        } else if (c == row.code && f >= row.start) {
          expected = f + cut < length ? in[c][f + cut] : 0.0f;
        }
        ASSERT_EQ(out[c][f], expected) << c << " " << f;
      }
  }
}

TEST_F(ChannelEditTest, ReplacesOneChannelByTheClipAndTheRestFollows) {
  struct Row {
    const char* name;
    UInt16 code;
    UInt32 start, end, clipFrames;
    UInt16 clipChannels;
    UInt32 total;
  };
  // The total is the longer of the untouched channel and the edited one. With 150 frames in place
  // of 100 the edited channel has 1050. With 50 it has 950, but the other still has 1000, so the
  // file keeps 1000.
  for (const Row& row : {Row{"longer clip", 1, 100, 200, 150, 1, 1050}, Row{"shorter clip", 1, 100, 200, 50, 1, 1000},
                         Row{"insert of a stereo clip", 0, 100, 100, 10, 2, 1010},
                         Row{"long clip over blocks", 0, 10, 20, 30000, 1, 30990}}) {
    SCOPED_TRACE(row.name);
    const Channels in = MakeChannels(2, 1000, Distinct);
    const Channels clipIn = MakeChannels(row.clipChannels, row.clipFrames, [](UInt32 c, UInt32 f) {
      return Distinct(c + 2, f) / 2;
    });
    Edited edited = Editable(std::string(row.name) + ".wav", in);
    CAudioFile* clip = Source(std::string(row.name) + " clip.wav", clipIn);
    CAudioSelection selection(row.code, row.start, row.end);
    // The insert row has start equal to end but is not committed as empty: the operation writes
    // the clip and all that follows it, 910 frames over the old 900.
    const auto [err, frames] = Commit(edited, row.start, [&](UInt32* outFrames) {
      return mEngine.DoOneChannelReplace(edited.handle, &selection, clip, outFrames);
    });
    ASSERT_EQ(err, noErr);
    EXPECT_EQ(frames, row.total - row.start);
    ASSERT_EQ(edited.handle->GetNumOfFrames(), row.total);
    const Channels out = ReadAll(edited.handle);
    const UInt32 other = 1 - row.code;
    for (UInt32 f = 0; f < row.total; ++f) {
      // The other channel never moves; where the edited one has grown past frame 1000, it is
      // padded with silence.
      ASSERT_EQ(out[other][f], f < 1000 ? in[other][f] : 0.0f) << f;
      float target;
      if (f < row.start) {
        target = in[row.code][f];
      } else if (f < row.start + row.clipFrames) {
        const UInt32 i = f - row.start;
        // A stereo clip goes into the single channel as the mean of its two sides.
        target = row.clipChannels == 2 ? (clipIn[0][i] + clipIn[1][i]) * 0.5f : clipIn[0][i];
      } else {
        // Maps a frame after the clip back to the source. For the longer clip, frame 250 gives 250
        // - 150 + 100 = 200, the selection's old end. For the shorter one, frame 950 gives 1000,
        // past the source, hence silence. Subtracting first cannot wrap, because f is at least the
        // clip's length here.
        const UInt32 from = f - row.clipFrames + (row.end - row.start);
        target = from < 1000 ? in[row.code][from] : 0.0f;
      }
      ASSERT_EQ(out[row.code][f], target) << f;
    }
  }
}

TEST_F(ChannelEditTest, RefusesWhatItCannotDoAndLeavesTheFile) {
  const Channels in = MakeChannels(2, 1000, Distinct);
  Edited stereo = Editable("stereo.wav", in);
  Edited mono = Editable("mono.wav", MakeChannels(1, 1000, Distinct));
  CAudioFile* clip = Source("clip.wav", MakeChannels(1, 10, Distinct));
  UInt32 frames = 5;
  // One selection for each refusal: both channels at once, a start behind the last frame, and an
  // end behind it. A start of exactly 1000 is still accepted by the cut, as the row at the end of
  // the file shows.
  CAudioSelection both(2, 100, 200), left(0, 100, 200), beyond(0, 1001, 1002), pastEnd(1, 900, 1100);
  EXPECT_EQ(mEngine.DoOneChannelReplace(stereo.handle, &both, clip, &frames), kResultNotImplemented);
  EXPECT_EQ(mEngine.DoOneChannelReplace(mono.handle, &left, clip, &frames), kResultNotImplemented);
  EXPECT_EQ(mEngine.DoOneChannelReplace(stereo.handle, &beyond, clip, &frames), SInt16(err_AssertFailed));
  EXPECT_EQ(mEngine.DoCut(stereo.handle, &beyond, &frames), SInt16(err_AssertFailed));
  EXPECT_EQ(mEngine.DoCut(stereo.handle, &pastEnd, &frames), SInt16(err_AssertFailed));
  EXPECT_EQ(mEngine.DoOneChannelReplace(stereo.handle, &left, nullptr, &frames), SInt16(err_NilPointer));
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(mEngine.DoOneChannelInsert(stereo.handle, clip, 100, 0, &frames), noErr);
  // A cancel in the middle: the pending edit is aborted and the file is as it was.
  mProgress->cancelAt = 2;
  Edited longer = Editable("longer.wav", MakeChannels(2, 30000, Distinct));
  const Channels before = ReadAll(longer.handle);
  const auto [cancelled, none] = Commit(longer, 0, [&](UInt32* outFrames) {
    CAudioSelection cut(0, 0, 10);
    return mEngine.DoCut(longer.handle, &cut, outFrames);
  });
  EXPECT_EQ(cancelled, userCanceledErr);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(ReadAll(longer.handle), before);
}

// Through the dispatch: the cut commits up to the end of the file, the replace takes the second source.
TEST_F(ChannelEditTest, TheDispatchCutsAndReplacesOneChannel) {
  const Channels in = MakeChannels(2, 1000, Distinct);
  Edited edited = Editable("edited.wav", in);
  CAudioFile* clip = Source("clip.wav", MakeChannels(1, 150, Distinct));
  CAudioSelection selection(1, 100, 200);
  auto* prms = new CEditParameters;
  prms->mAudioSelection = &selection;
  // The order matters: the file being edited comes first, the clip second. No destinations are
  // given to Initialize, as the result goes into the first file's pending edit.
  CAudioFile* sources[] = {edited.handle, clip};
  CAFProcessorOpPrms op;
  ASSERT_EQ(op.Initialize(prms, sources, 2, nullptr, 0), noErr);
  ASSERT_EQ(edited.file->BeginEdit(16, 0), noErr);
  UInt32 frames = 0;
  ASSERT_EQ(mEngine.DoProcess(kOpCodeSingleChannelReplace, &op, &frames), noErr);
  ASSERT_EQ(edited.file->EndEdit(frames, 100, 1000, 0), noErr);
  EXPECT_EQ(edited.handle->GetNumOfFrames(), 1050u);
  // Start and end come first here, while the constructor takes the channel code first.
  selection.SetAudioSelection(300, 400, 0, 0);
  ASSERT_EQ(edited.file->BeginEdit(16, 0), noErr);
  ASSERT_EQ(mEngine.DoProcess(kOpCodeSingleChannelCut, &op, &frames), noErr);
  // The dispatch has moved the selection's end from 400 to the end of the file, so the caller can
  // commit from GetStart to GetEnd. The count matches: 1050 - 300 = 750 frames.
  EXPECT_EQ(selection.GetEnd(), 1050u);
  EXPECT_EQ(frames, 750u);
  ASSERT_EQ(edited.file->EndEdit(frames, selection.GetStart(), selection.GetEnd(), 0), noErr);
  EXPECT_EQ(edited.handle->GetNumOfFrames(), 1050u);
  // An empty selection is left where it is, so that committing nothing changes nothing.
  selection.SetAudioSelection(500, 500, 1, 0);
  ASSERT_EQ(edited.file->BeginEdit(16, 0), noErr);
  ASSERT_EQ(mEngine.DoProcess(kOpCodeSingleChannelClear, &op, &frames), noErr);
  // Had the end been moved to 1050 here as well, committing 0 frames over 500 to 1050 would remove
  // 550 frames.
  EXPECT_EQ(selection.GetEnd(), 500u);
  EXPECT_EQ(frames, 0u);
  ASSERT_EQ(edited.file->EndEdit(frames, selection.GetStart(), selection.GetEnd(), 0), noErr);
  EXPECT_EQ(edited.handle->GetNumOfFrames(), 1050u);
  prms->Release(nullptr);
}

}  // namespace
}  // namespace tph::test
