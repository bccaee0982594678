// The file player on WAVE files in a sandbox: the answers without a file, the selection and its clipping,
// the fine tune, positioning, the cycle, the stops, the regions made from markers, the clip threshold,
// the reads of the renderers and of an offline reader, and a render thread reading while the main thread
// changes the player.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <ostream>
#include <thread>

#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Files/Testing/FilesTesting.h"
#include "PlayerTestSupport.h"
#include "Signal/CStateVariableFilter.h"
#include "Support/CaseName.h"
#include "Support/ThrownCode.h"

namespace tph::test {
namespace {

// Puts one player at a time through its queries and commands and checks three things: the code it
// answers, the state it holds afterwards and what its listeners mGUI and mReceiver hear. Most
// tests start with Open, which leaves an initialised player on a small WAVE file, and then act by
// direct calls or by DoCommand with a pointer to the parameter. That pointer is often in and out:
// the player writes a corrected value back and says so with kResultDoneNotifyGUIs. The tables hold
// the literal 100 as the end of the file, so they depend on kFrames being 100. Rows and steps
// within a test often build on the state left by the one before, so their order matters.
class AudioFilePlayer : public PlayerSandbox {};

TEST_F(AudioFilePlayer, WithoutAFileEveryQueryAnswersItsDefault) {
  TestPlayer* player = new TestPlayer;
  // Before Initialize: no selection objects either.
  EXPECT_EQ(player->GetAudioSelectionStart(), 0u);
  EXPECT_EQ(player->GetAudioSelectionChannel(), 0u);
  EXPECT_FALSE(player->IsThereAudioSelection());
  // The getter would have to hand out a copy of a selection that does not exist yet, so it throws.
  // The setter below reports the same condition as a returned code instead.
  EXPECT_EQ(ThrownCode([&] { player->GetAudioSelection(); }), err_NilPointer);
  CAudioSelection selection(kChannelBoth, 0, 10);
  EXPECT_EQ(player->DoSetSelection(&selection, 0), static_cast<SInt16>(err_NilPointer));

  // Initialize succeeds without a file. From here on the answers come from a player that is ready
  // but has nothing to play, a different state from the uninitialised one above.
  ASSERT_EQ(player->Initialize(0, 0, 0), 0);
  EXPECT_EQ(player->GetAudioFileType(), OSType('****'));
  EXPECT_EQ(player->GetAudioFilePrms(), nullptr);
  EXPECT_EQ(player->GetNumOfFrames(), 0u);
  EXPECT_EQ(player->GetNumOfChannels(), 0u);
  EXPECT_EQ(player->GetSamplingFreq(), 0.0f);
  EXPECT_EQ(player->GetNumOfBitsPerSample(), 0u);
  EXPECT_EQ(player->GetNumOfBytesPerSample(), 0u);
  EXPECT_FALSE(player->GetAre32BitsFloats());
  EXPECT_EQ(player->GetName(), nullptr);
  FSRef ref;
  EXPECT_EQ(player->GetSpecifier(&ref), kResultMissingObject);
  // The missing file is reported even when the caller's pointer is null, so the answer does not
  // depend on the argument.
  EXPECT_EQ(player->GetSpecifier(nullptr), kResultMissingObject);
  EXPECT_EQ(player->GetFullPathName(), nullptr);
  Str255 path;
  EXPECT_EQ(player->GetFullPathName(path), kResultMissingObject);
  EXPECT_EQ(player->GetBPMTempo(), 0.0f);
  EXPECT_FALSE(player->CanSave());
  EXPECT_FALSE(player->CanSaveIntoOriginal());
  EXPECT_FALSE(player->IsAudioFileDirty());
  EXPECT_FALSE(player->HasGraphicOverview());
  UInt32 found = 7;
  EXPECT_FALSE(player->GetNextZeroCrossing(0, &found, -1));
  EXPECT_FALSE(player->GetPrevZeroCrossing(0, &found, -1));
  EXPECT_EQ(player->LoadAdaptecCDInfo(nullptr), kResultMissingObject);
  EXPECT_EQ(player->DoSetBPMTempo(120.0f), kResultMissingObject);
  CAudioLoop loop;
  EXPECT_EQ(player->GetAudioLoop(&loop), kResultMissingObject);
  EXPECT_EQ(player->SetAudioLoop(&loop), kResultMissingObject);
  EXPECT_EQ(player->GetAudioLoopMode(), kLoopNone);
  EXPECT_FALSE(player->IsAudioLoopOn());
  EXPECT_EQ(player->GetAudioLoopStart(), 0u);
  EXPECT_EQ(player->GetAudioLoopEnd(), 0u);
  // Both start at 1 so that the zeros checked below can only come from the call, which clears its
  // outputs even when it fails.
  UInt64 free = 1, total = 1;
  EXPECT_EQ(player->GetCurrentHDFreeSpace(&free, &total), kResultMissingObject);
  EXPECT_EQ(free, 0u);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(player->GetFineTune(), 1.0f);
  EXPECT_EQ(player->GetClipMaxSignalLevel(), 1.0f) << "below 2 bits the threshold is 1.0";
  EXPECT_FALSE(player->IsMono());
  float left[4], right[4];
  float* buffers[] = {left, right};
  // The count starts at a value no read of 4 frames could give. A failing read has to set it to 0,
  // or a caller would take stale frames as delivered.
  UInt32 read = 9;
  EXPECT_EQ(player->ReadASync(buffers, 2, 4, &read, 0, 0, 1), kResultMissingObject);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(player->ReadSync(buffers, 2, 4, &read, 0, 0, 1), kResultMissingObject);
  EXPECT_EQ(player->GetOverviews(nullptr, 1), kResultMissingObject);
  EXPECT_EQ(player->RebuildGraphicOverview(), kResultMissingObject);
  // The parameter goes in as the caller's idea of the length and comes back as the player's. Here
  // 5 is replaced by 0, and the answer tells that the value was changed.
  UInt32 frames = 5;
  EXPECT_EQ(player->DoUpdateNumOfFrames(&frames), kResultDoneNotifyGUIs);
  EXPECT_EQ(frames, 0u);
  // A position past the end is no error: 50 is clamped to the length, which is 0 without a file.
  EXPECT_EQ(player->DoGoTo(50), 0);
  EXPECT_EQ(player->GetCurrentRelativePosition(), 0u);
  player->Release(nullptr);
}

TEST_F(AudioFilePlayer, TheFileQueriesForwardToTheFile) {
  Open("stereo.wav");
  EXPECT_EQ(Player().GetAudioFileType(), OSType('WAVE'));
  EXPECT_EQ(Player().GetNumOfFrames(), kFrames);
  EXPECT_EQ(Player().GetNumOfChannels(), 2u);
  EXPECT_EQ(Player().GetSamplingFreq(), 44100.0f);
  EXPECT_EQ(Player().GetNumOfBitsPerSample(), 16u);
  EXPECT_EQ(Player().GetNumOfBytesPerSample(), 2u);
  // For 16 bits the level is 1 - 1/32767, since 32767 is the largest positive sample.
  EXPECT_FLOAT_EQ(Player().GetClipMaxSignalLevel(), 0.99996948f);
  EXPECT_FALSE(Player().IsMono());
  EXPECT_TRUE(Player().IsInitialized());
  UInt64 free = 0, total = 0;
  EXPECT_EQ(Player().GetCurrentHDFreeSpace(&free, &total), 0);
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  EXPECT_NE(Player().GetAudioSendsManager(), nullptr);
  EXPECT_TRUE(Player().GetAudioSendsManager()->IsAudioGeneratorOn());
  EXPECT_NE(Player().GetResampler(), nullptr);
  ASSERT_NE(Player().GetLeftFilter(), nullptr);
  EXPECT_EQ(Player().GetLeftFilter()->GetFilterType(), 0);
  EXPECT_EQ(Player().GetTempBufferFrames(), 8192u);
  EXPECT_NE(Player().GetPlaybackMarker(), nullptr);
  // A count that already matches is answered with 0. The 3 that follows is wrong, so it is
  // overwritten with the real length and the answer asks for the GUIs to be told.
  UInt32 frames = kFrames;
  EXPECT_EQ(Player().DoCommand(kPlayerCmd_UpdateNumOfFrames, &frames), 0);
  frames = 3;
  EXPECT_EQ(Player().DoCommand(kPlayerCmd_UpdateNumOfFrames, &frames), kResultDoneNotifyGUIs);
  EXPECT_EQ(frames, kFrames);

  // Dispose returns it to the empty state; a new Initialize on a new file follows.
  ASSERT_EQ(Player().Dispose(), 0);
  EXPECT_FALSE(Player().IsInitialized());
  EXPECT_EQ(Player().GetAudioFile(), nullptr);
  EXPECT_EQ(Player().GetPlaybackMarker(), nullptr);
  EXPECT_EQ(Player().GetAudioSendsManager(), nullptr);
  // Dispose has dropped the player's pointer to the file, so the file must be set again before
  // Initialize. The handle itself outlives the Dispose and can be handed over a second time.
  Player().SetAudioFile(mFile->handle);
  EXPECT_EQ(Player().Initialize(0, 64, 1), 0);
  EXPECT_EQ(Player().GetNumOfFrames(), kFrames);
}

// The level is kept between meter passes: a file of another sample size on the same player has its own.
TEST_F(AudioFilePlayer, TheClipLevelFollowsTheFilesSampleSize) {
  Open("stereo.wav");
  EXPECT_FLOAT_EQ(Player().GetClipMaxSignalLevel(), 0.99996948f);
  struct Case {
    UInt16 bits;
    float level;
  };
  // The level is 1 - 1/(2^(bits-1) - 1): 2^23 - 1 is 8388607 for 24 bits and 2^7 - 1 is 127 for 8
  // bits. At 1 bit the divisor would be 0, a size for which the formula has no answer.
  for (const Case& c : {Case{24, float(1.0 - 1.0 / 8388607.0)}, Case{8, float(1.0 - 1.0 / 127.0)},
                        Case{16, 0.99996948f}}) {
    const std::string path = Path("bits" + std::to_string(c.bits) + ".wav");
    // A file without audio is enough, because the level depends on the sample size alone.
    WriteEmptyAudioFile(path, 'WAVE', SamplePrms(2, c.bits));
    OpenAudioFile other(path, kReadProperties);
    ASSERT_TRUE(other.Ready());
    Player().SetAudioFile(other.handle);
    EXPECT_EQ(Player().GetClipMaxSignalLevel(), c.level) << c.bits << " bits";
    // The second call has to give the same value whether it is computed again or taken from what
    // was kept.
    EXPECT_EQ(Player().GetClipMaxSignalLevel(), c.level) << c.bits << " bits, asked again";
    // The 16 bit file goes back before the other one leaves scope at the end of the round, so the
    // player is not left pointing at a closed file. It also makes each round begin with a change
    // of sample size, except for the last row, which has 16 bits itself.
    Player().SetAudioFile(mFile->handle);
  }
}

TEST_F(AudioFilePlayer, ASelectionPastTheEndIsClippedAndTheGUIsGetTheClippedValue) {
  Open("stereo.wav");
  struct Row {
    UInt32 start, end;
    SInt16 answer;
    UInt32 gotStart, gotEnd;
  };
  // A range that fits is answered with 0. In 50 to 500 only the end moves, to 100. With 200 to 300
  // both bounds become 100, which leaves an empty selection at the end of the file. An end of
  // exactly 100 needs no clipping, since a selection may reach the length itself.
  const Row rows[] = {{10, 20, 0, 10, 20},
                      {50, 500, kResultDoneNotifyGUIs, 50, 100},
                      {200, 300, kResultDoneNotifyGUIs, 100, 100},
                      {0, 100, 0, 0, 100}};
  for (const Row& row : rows) {
    // The clipped bounds are written into this object, so the caller's selection and the player's
    // must agree afterwards.
    CAudioSelection selection(kChannelBoth, row.start, row.end);
    PlayerSelectionParams params{&selection, 0};
    mGUI.heard.clear();
    EXPECT_EQ(Player().DoCommand(kPlayerCmd_SetSelection, &params), row.answer) << row.start;
    EXPECT_EQ(selection.GetStart(), row.gotStart);
    EXPECT_EQ(selection.GetEnd(), row.gotEnd);
    EXPECT_EQ(Player().GetAudioSelectionStart(), row.gotStart);
    EXPECT_EQ(Player().GetAudioSelectionEnd(), row.gotEnd);
    // One notification per accepted change, whether or not the range had to be clipped.
    EXPECT_EQ(mGUI.Count(kPlayerCmd_SetSelection), 1u);
  }
  // The same again: nothing changes and no GUI hears of it.
  mGUI.heard.clear();
  // This repeats the last row of the table, so it relies on 0 to 100 still being selected.
  EXPECT_EQ(Select(0, 100), kResultUnchanged);
  EXPECT_EQ(mGUI.Count(kPlayerCmd_SetSelection), 0u);
}

TEST_F(AudioFilePlayer, TheRightChannelOfAMonoFileIsRefused) {
  Open("mono.wav");
  // A valid selection comes first, so that the refusal below can be seen to leave both its range
  // and its channel alone.
  ASSERT_EQ(Select(10, 20, kChannelFirst), 0);
  EXPECT_EQ(Select(30, 40, kChannelSecond), kPlayerRightChannelOnMono);
  EXPECT_EQ(Player().GetAudioSelectionStart(), 10u);
  EXPECT_EQ(Player().GetAudioSelectionChannel(), kChannelFirst);
  EXPECT_TRUE(Player().IsMono());
}

TEST_F(AudioFilePlayer, ThePreviousSelectionIsKeptResetAndSwappedBack) {
  Open("stereo.wav");
  ASSERT_EQ(Select(10, 20), 0);
  // The last argument is the store flag: with 1 the selection being replaced, 10 to 20, becomes
  // the previous one.
  ASSERT_EQ(Select(30, 40, kChannelBoth, 1), 0);
  EXPECT_EQ(Player().GetPreviousSelection()->GetStart(), 10u);
  // A restore swaps the two, and a second one swaps back.
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_RestorePrevSelection, nullptr), 0);
  EXPECT_EQ(Player().GetAudioSelectionStart(), 10u);
  EXPECT_EQ(Player().GetPreviousSelection()->GetStart(), 30u);
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_RestorePrevSelection, nullptr), 0);
  EXPECT_EQ(Player().GetAudioSelectionStart(), 30u);
  // Without the store flag the previous one is reset.
  ASSERT_EQ(Select(50, 60), 0);
  EXPECT_TRUE(Player().GetPreviousSelection()->IsEmpty());
  EXPECT_EQ(Player().GetPreviousSelection()->GetChannel(), kChannelBoth);
  // The copy the caller gets is its own.
  CAudioSelection* copy = Player().GetAudioSelection();
  EXPECT_EQ(copy->GetStart(), 50u);
  // GetAudioSelection makes a new object on each call, and the caller has to release it.
  copy->Release(nullptr);
  // Select all, select the loop (off: -9373), loop the selection.
  EXPECT_EQ(Player().SelectAll(), 0);
  EXPECT_EQ(Player().GetAudioSelectionLength(), kFrames);
  EXPECT_EQ(Player().SelectLoop(), kPlayerLoopOff);
  // An empty selection takes the place of the whole file, so LoopSelection finds no range to work
  // on.
  ASSERT_EQ(Select(0, 0), 0);
  EXPECT_EQ(Player().LoopSelection(), kPlayerNoSelectionToLoop);
  ASSERT_EQ(Select(25, 75), 0);
  // The temporary UInt16 lives until the end of this full statement, so its address is valid for
  // as long as DoCommand runs. The value 1 locks the loop length.
  ASSERT_EQ(Player().DoCommand(kCmdLockLoopMarkers, std::make_unique<UInt16>(1).get()), 0);
  // The lock is on while the loop goes from none to 25 to 75. The command must get past it to set
  // both ends and still leave it on afterwards.
  EXPECT_EQ(Player().LoopSelection(), 0);
  EXPECT_EQ(Player().GetAudioLoopStart(), 25u);
  EXPECT_EQ(Player().GetAudioLoopEnd(), 75u);
  EXPECT_EQ(Player().GetLoopStartPosition(), 25u) << "the loop markers follow the file's loop";
  EXPECT_TRUE(Player().IsLoopLengthLocked()) << "locked again after";
}

TEST_F(AudioFilePlayer, TheFineTuneTakesZeroToTwo) {
  Open("stereo.wav");
  // The last field is the tune held after the row, so the rows share state: a refused value must
  // leave what the row before it set.
  struct Row {
    float tune;
    SInt16 answer;
    float after;
  };
  // Both limits are accepted, anything outside them is ignored. NaN needs its own row because it
  // compares false with both 0 and 2, so a test for "below 0 or above 2" would let it in. It must
  // leave the 2.0 of the row before.
  const Row rows[] = {{2.5f, kResultUnchanged, 1.0f},
                      {-0.1f, kResultUnchanged, 1.0f},
                      {0.0f, 0, 0.0f},
                      {2.0f, 0, 2.0f},
                      {std::numeric_limits<float>::quiet_NaN(), kResultUnchanged, 2.0f}};
  for (const Row& row : rows) {
    float tune = row.tune;
    EXPECT_EQ(Player().DoCommand(kPlayerCmd_SetTune, &tune), row.answer) << row.tune;
    EXPECT_EQ(Player().GetTune(), row.after) << row.tune;
  }
  // The tune is now 2.0, but the fine tune still reads 1.0: the command changes one value and not
  // the other.
  EXPECT_EQ(Player().GetFineTune(), 1.0f);
}

TEST_F(AudioFilePlayer, PositionsClampToTheFileTheSelectionOrTheRegion) {
  Open("stereo.wav");
  // Without a selection or region the file is the bound, and the position just behind the last
  // frame is a legal one.
  ASSERT_EQ(Player().DoGoTo(500), 0);
  EXPECT_EQ(Player().GetCurrentRelativePosition(), kFrames);
  EXPECT_EQ(Player().GetPlaybackPosition(), kFrames) << "the playback marker follows";
  ASSERT_EQ(Select(20, 60), 0);
  // With 20 to 60 selected, 5 is raised to 20, 90 is lowered to 60 and 33 stays. The end of the
  // selection itself can be reached.
  for (auto [to, at] : {std::pair<UInt32, UInt32>{5, 20}, {90, 60}, {33, 33}}) {
    UInt32 position = to;
    ASSERT_EQ(Player().DoCommand(kTransportCmd_GoTo, &position), 0);
    EXPECT_EQ(Player().GetCurrentRelativePosition(), at) << to;
  }
  // The selection is emptied first, so that the region alone limits the position. Adding the
  // region also selects it, which the check below confirms before the clamping is tried.
  ASSERT_EQ(Select(0, 0), 0);
  AddRegion(40, 70);
  ASSERT_NE(Player().GetSelectedAudioRegion(), nullptr);
  ASSERT_EQ(Player().DoGoTo(10), 0);
  EXPECT_EQ(Player().GetCurrentRelativePosition(), 40u);
  ASSERT_EQ(Player().DoGoTo(99), 0);
  EXPECT_EQ(Player().GetCurrentRelativePosition(), 70u);
}

// One row: the type of a loop at 20 to 80 on the file, the mode and bounds asked for, the answer,
// and the cycle in force afterwards. A refused request is described by repeating the cycle that
// was set before it.
struct CycleCase {
  const char* name;
  SInt16 loopType;  // of the file; 3 no loop
  SInt16 mode;
  UInt32 start, end;
  SInt16 answer;
  SInt16 mode2;  // the mode and range after
  UInt32 start2, end2;
};
// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CycleCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const CycleCase& inRow, std::ostream* os) { *os << inRow.name; }

class PlayerCycle : public AudioFilePlayer, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(PlayerCycle, SetCycleModeTakesItsRange) {
  Open("stereo.wav");
  const CycleCase& row = GetParam();
  SetFileLoop(20, 80, row.loopType);
  // A known cycle of 3, 5, 6 is set first. No accepted row ends with these values, so a request
  // that was silently ignored cannot pass.
  ASSERT_EQ(Player().SetCycleMode(3, 5, 6), 0);
  EXPECT_EQ(Player().SetCycleMode(row.mode, row.start, row.end), row.answer);
  UInt32 start = 0, end = 0;
  EXPECT_EQ(Player().GetCycle(&start, &end), row.mode2);
  EXPECT_EQ(start, row.start2);
  EXPECT_EQ(end, row.end2);
  CAudioLoop loop;
  EXPECT_EQ(Player().GetCycle(&loop), row.mode2);
  // The loop form of the query knows no modes: 0 becomes no loop, and 1, 2 and 3 all come back as
  // a forward loop.
  EXPECT_EQ(loop.GetLoopType(), row.mode2 == 0 ? kLoopNone : kLoopForward);
  UInt32 fileStart = 0, fileEnd = 0;
  // The file handle is asked directly, past the player, because it holds a range of its own that
  // must not drift from the player's. For the refused mode it must still be 5 to 6.
  ASSERT_EQ(mFile->handle->GetCycle(&fileStart, &fileEnd), 0);
  EXPECT_EQ(fileStart, row.start2) << "the file is told the range";
  EXPECT_EQ(fileEnd, row.end2);
}

// Modes 0 and 2 ignore the bounds given, here 7 and 9, and take 0 to 100. Mode 1 uses the loop
// only if it is a forward one. Mode 3 takes the bounds and swaps 60 and 10 into 10 to 60. The row
// names go through CaseName because googletest allows just letters, digits and underscores in a
// parameter's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCycle,
    ::testing::Values(CycleCase{"loop mode on a forward loop cycles the loop", 0, 1, 0, 0, 0, 1, 20, 80},
                      CycleCase{"loop mode on a forward backward loop cycles the file", 1, 1, 0, 0, 0, 1, 0, 100},
                      CycleCase{"loop mode without a loop cycles the file", 3, 1, 0, 0, 0, 1, 0, 100},
                      CycleCase{"mode 0 is the whole file", 0, 0, 7, 9, 0, 0, 0, 100},
                      CycleCase{"mode 2 is the whole file", 0, 2, 7, 9, 0, 2, 0, 100},
                      CycleCase{"mode 3 puts its bounds in order", 0, 3, 60, 10, 0, 3, 10, 60},
                      CycleCase{"mode 4 is refused and changes nothing", 0, 4, 0, 0, kPlayerBadCycleMode, 3, 5, 6}),
    [](const auto& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(AudioFilePlayer, UpdatingTheCycleFollowsSelectionRegionAndLoop) {
  Open("stereo.wav");
  UInt32 start = 0, end = 0;
  // No selection, no region, no loop: the whole file (2); with the loop on: the loop (1).
  ASSERT_EQ(Player().DoCommand(kTransportCmd_UpdateCycleMode, nullptr), 0);
  EXPECT_EQ(Player().GetCycle(&start, &end), 2);
  // No update command is sent after this, yet the cycle follows at once, so changing the loop is
  // itself enough to bring it up to date.
  SetFileLoop(50, 60, kLoopForward);
  EXPECT_EQ(Player().GetCycle(&start, &end), 1);
  EXPECT_EQ(start, 50u);
  // A region selected: the position goes to its start; the loop inside it is the range.
  ASSERT_EQ(Player().DoGoTo(10), 0);
  // The position was put at 10, outside the region, so that the jump to 40 can be seen. It goes to
  // the region's start and not to the loop's start at 50.
  AddRegion(40, 70);
  EXPECT_EQ(Player().GetCycle(&start, &end), 3);
  EXPECT_EQ(start, 50u);
  EXPECT_EQ(end, 60u);
  EXPECT_EQ(Player().GetCurrentRelativePosition(), 40u);
  // A loop reaching out of the region: the region.
  SetFileLoop(30, 60, kLoopForward);
  EXPECT_EQ(Player().GetCycle(&start, &end), 3);
  // The loop of 30 to 60 starts before the region, so it is dropped as a whole. The range is the
  // full 40 to 70, not the overlap of 40 to 60.
  EXPECT_EQ(start, 40u);
  EXPECT_EQ(end, 70u);
  // A selection wins over all.
  ASSERT_EQ(Select(5, 15), 0);
  EXPECT_EQ(Player().GetCycle(&start, &end), 3);
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 15u);
}

TEST_F(AudioFilePlayer, StopsAreFoundAmongSelectionRegionAndMarkers) {
  Open("stereo.wav");
  EXPECT_EQ(Player().FindNextStop(kFrames, true), kFrames) << "the end without markers";
  EXPECT_EQ(Player().FindPreviousStop(0, true), 0u);
  EXPECT_EQ(Player().FindNextStop(10, true), kFrames);
  AddMarker(30);
  AddMarker(80);
  EXPECT_EQ(Player().FindNextStop(10, true), 30u);
  // The search is strict: standing on the marker at 30 finds the one at 80, not 30 again.
  // Otherwise repeated jumps would not move.
  EXPECT_EQ(Player().FindNextStop(30, true), 80u);
  EXPECT_EQ(Player().FindPreviousStop(90, true), 80u);
  ASSERT_EQ(Select(40, 60), 0);
  // With markers at 30 and 80 and a selection of 40 to 60, the nearest stop in the direction of
  // travel wins. From 35 that is 40, from 45 it is 60, and going back from 50 it is 40 and not the
  // marker at 30.
  EXPECT_EQ(Player().FindNextStop(35, true), 40u);
  EXPECT_EQ(Player().FindNextStop(45, true), 60u);
  EXPECT_EQ(Player().FindNextStop(45, false), 80u) << "without the selection";
  EXPECT_EQ(Player().FindPreviousStop(70, true), 60u);
  EXPECT_EQ(Player().FindPreviousStop(50, true), 40u);
  ASSERT_EQ(Player().DoGoTo(45), 0);
  // The commands count the selection's ends as stops: from 45 the jump lands on 60 instead of the
  // marker at 80, and the way back goes to 40.
  ASSERT_EQ(Player().DoCommand(kTransportCmd_GoToNextMarker, nullptr), 0);
  EXPECT_EQ(Player().GetCurrentRelativePosition(), 60u);
  ASSERT_EQ(Player().DoCommand(kTransportCmd_GoToPrevMarker, nullptr), 0);
  EXPECT_EQ(Player().GetCurrentRelativePosition(), 40u);
}

TEST_F(AudioFilePlayer, RegionsFromMarkersSkipTheStretchBeforeTheFirstAndEmptySpans) {
  Open("stereo.wav");
  struct Row {
    std::vector<UInt32> markers;
    std::vector<std::pair<UInt32, UInt32>> regions;
  };
  // A region runs from each marker to the next, and from the last one to the end of the file. With
  // 25 and 75 nothing covers 0 to 25. In the second row the doubled 30 and the marker at 100 would
  // give regions of no length, so five markers make three regions.
  const Row rows[] = {
      {{25, 75}, {{25, 75}, {75, 100}}},
      {{0, 30, 30, 60, 100}, {{0, 30}, {30, 60}, {60, 100}}},
      {{}, {}},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(Player().DoCommand(kCmdRemoveAllGenericMrks, nullptr), 0);
    for (UInt32 frame : row.markers) AddMarker(frame);
    // Only the markers were removed at the top of the round; this flag has the command clear the
    // regions of the row before. The row without markers relies on it to end with none.
    UInt8 removeOld = 1;
    EXPECT_EQ(Player().DoCommand(kPlayerCmd_CreateRegionsFromMarkers, &removeOld), 0);
    EXPECT_EQ(Regions(), row.regions);
  }
  // Each region takes its marker's name; without removing, the old regions stay.
  ASSERT_EQ(Player().DoCommand(kCmdRemoveAllGenericMrks, nullptr), 0);
  CAudioMarker* marker = AddMarker(50);
  UInt8 keep = 0;
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_CreateRegionsFromMarkers, &keep), 0);
  ASSERT_EQ(Player().GetNumOfRegions(), 1u);
  // Regions are counted from 1. Both names are Pascal strings, with the length in the first byte
  // and the characters after it.
  const unsigned char* name = Player().GetAudioRegionAtIndex(1)->GetRegionName();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]),
            std::string(reinterpret_cast<const char*>(marker->GetMarkerName() + 1), marker->GetMarkerName()[0]));
  // The same marker gives a second region of 50 to 100: equal regions are neither merged nor
  // refused.
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_CreateRegionsFromMarkers, &keep), 0);
  EXPECT_EQ(Player().GetNumOfRegions(), 2u);
  // The cycle was brought up to date once at the end: the last region is selected.
  UInt32 start = 0, end = 0;
  EXPECT_EQ(Player().GetCycle(&start, &end), 3);
  EXPECT_EQ(start, 50u);
  EXPECT_EQ(end, 100u);
}

TEST_F(AudioFilePlayer, PermissionToGoAndTheLastWord) {
  Open("stereo.wav");
  EXPECT_EQ(Player().AskPermissionToDispose(0), 0);
  // The receiver now answers 1, and the player passes that answer on as its own.
  mReceiver.refusal = 1;
  EXPECT_EQ(Player().AskPermissionToDispose(0), 1);
  EXPECT_EQ(Player().AskPermissionToDispose(1), 0) << "forced: nobody is asked";
  // The two unforced requests reached the receiver, and the forced one was not sent at all.
  EXPECT_EQ(mReceiver.Count(kPlayerMsg_AskPermissionToDispose), 2u);
  EXPECT_EQ(Player().BroadcastItWillDispose(), 0);
  EXPECT_EQ(mReceiver.Count(kPlayerMsg_WillDispose), 1u);
  mGUI.heard.clear();
  EXPECT_EQ(Player().BroadcastNumOfFrames(), 0);
  EXPECT_EQ(mGUI.heard, (std::vector<SInt32>{kPlayerMsg_NumOfFrames}));
}

TEST_F(AudioFilePlayer, TheTransportKeepsPlaybackMarkerAndStartPosition) {
  Open("stereo.wav");
  ASSERT_EQ(Player().DoGoTo(30), 0);
  ASSERT_EQ(Player().DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  EXPECT_EQ(Player().GetLastStartPlayPosition(), 30u);
  // Storing the position does not move the playback marker; that is left to the poll below, which
  // is called by hand here in place of a timer.
  Player().SetCurrentSamplePosition(64);  // as the renderer moves it
  Player().DoTimePoll(nullptr);
  EXPECT_EQ(Player().GetPlaybackPosition(), 64u) << "the playback marker follows on the poll";
  // This is a request and not yet a change of state. The next poll carries it out, tells the GUIs
  // once with the stop command and takes the position back to 30.
  Player().RequestPlayingState(kTransportStopped);  // the renderer reached the end
  mGUI.heard.clear();
  Player().DoTimePoll(nullptr);
  EXPECT_EQ(Player().GetPlayingState(), kTransportStopped);
  EXPECT_EQ(mGUI.Count(kTransportCmd_Stop), 1u);
  EXPECT_EQ(Player().GetCurrentRelativePosition(), 30u) << "back where play started";
  ASSERT_EQ(Player().DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  Player().SetCurrentSamplePosition(77);
  // No poll runs between the new position and the pause, so the pause has to move the marker to 77
  // itself.
  ASSERT_EQ(Player().DoCommand(kTransportCmd_Pause, nullptr), 0);
  EXPECT_EQ(Player().GetPlaybackPosition(), 77u) << "a pause puts the marker where playback stands";
}

TEST_F(AudioFilePlayer, AnOfflineReaderGetsAWholeBlockAtOnceWhereTheStreamedReadHasNothingYet) {
  // In manual mode an asynchronous read finishes only when told to. It is set before Open, so that
  // no read started for the file can complete on its own.
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  Open("stereo.wav");
  ASSERT_EQ(mFile->handle->ResetAudioBuffers(1), 0);
  std::vector<float> left(64, 0.0f), right(64, 0.0f);
  float* buffers[] = {left.data(), right.data()};
  UInt32 read = 0;
  EXPECT_EQ(Player().ReadASync(buffers, 2, 64, &read, 0, 0, 1), CAudioFileHD::kBufferNotLoadedErr);
  EXPECT_EQ(read, 0u);
  // The synchronous read does not depend on the reads still held back: all 64 frames from frame 10
  // arrive in one call.
  EXPECT_EQ(Player().ReadSync(buffers, 2, 64, &read, 10, 0, 1), 0);
  EXPECT_EQ(read, 64u);
  ExpectRampDelivered(left, right, read, 64, 10, false, 2, 0.0f, false);
  // The reads still waiting are finished before the mode changes. The mode is set by a static call
  // and outlives this test, so worker mode has to be given back for the tests that follow.
  FilesTesting::CompleteAll();
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
}

TEST_F(AudioFilePlayer, ALockedPlayerAnswers3290ToReadsAndOverviewRequests) {
  Open("stereo.wav");
  float left[8], right[8];
  float* buffers[] = {left, right};
  UInt32 read = 5;
  // The lock is held by the very thread that reads, and it is refused all the same. The reads
  // answer at once instead of waiting, and they set the count to 0.
  Player().Lock();
  EXPECT_EQ(Player().GetOverviews(nullptr, 1), kResultLockedSkipped);
  EXPECT_EQ(Player().ReadASync(buffers, 2, 8, &read, 0, 0, 1), kResultLockedSkipped);
  EXPECT_EQ(Player().ReadSync(buffers, 2, 8, &read, 0, 0, 1), kResultLockedSkipped);
  EXPECT_EQ(read, 0u);
  Player().Unlock();
  EXPECT_EQ(Player().ReadSync(buffers, 2, 8, &read, 0, 0, 1), 0);
  EXPECT_EQ(read, 8u);
}

// The render thread reads through the player while the main thread moves, selects, re-buffers and
// finally disposes and initialises it again: every read answers a code and nothing is torn.
TEST_F(AudioFilePlayer, ARenderThreadReadsWhileTheMainThreadChangesThePlayer) {
  Open("stereo.wav");
  std::atomic<bool> stop{false};
  std::atomic<UInt32> reads{0};
  std::thread render([&] {
    float left[32], right[32];
    float* buffers[] = {left, right};
    while (!stop.load()) {
      UInt32 got = 0;
      const UInt32 position = Player().GetCurrentRelativePosition();
      // The code may vary with what the main thread is doing, since the player can be without a
      // file at this moment. What must hold is that no more frames are reported than were asked
      // for.
      const SInt16 result = Player().ReadASync(buffers, 2, 32, &got, position, 0, 1);
      // The position moves on only after a read that may have delivered frames. The remainder
      // keeps it within 0 to 99, so reading wraps round instead of stopping at the end.
      if (result == 0 || result == kResultEndOfReading) Player().SetCurrentSamplePosition((position + got) % kFrames);
      EXPECT_LE(got, 32u);
      reads.fetch_add(1);
    }
  });
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(Player().DoGoTo(UInt32(i * 7) % kFrames), 0);
    // With i below 40 this selects i to 50 + i, a range that is valid and never empty.
    Select(UInt32(i) % 50, 50 + UInt32(i) % 50);
    // The temporary buffer switches between 256 and 8192 frames in every round, while the other
    // thread may be in the middle of a read.
    ASSERT_EQ(Player().InitializeTempAudioBuffer(i % 2 == 0 ? 256 : 8192), 0);
    // Rounds 9, 19, 29 and 39 tear the player down and set it up again. The file has to be set
    // between the two calls, because Dispose drops it.
    if (i % 10 == 9) {
      ASSERT_EQ(Player().Dispose(), 0);
      Player().SetAudioFile(mFile->handle);
      ASSERT_EQ(Player().Initialize(0, 512, 0), 0);
    }
  }
  while (reads.load() < 10) std::this_thread::yield();
  // The flag goes up only after ten reads have been counted, so the test cannot pass with a render
  // thread that did nothing.
  stop.store(true);
  render.join();
  EXPECT_EQ(Player().GetNumOfFrames(), kFrames);
}

}  // namespace
}  // namespace tph::test
