// The PlayList's command entry with an undo history: one step per command, per drag and per region
// sheet, each undone and redone to the same list; failed commands leave none and tell no view; the
// messages of the regions' file players; clearing; the lock's pinning.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "PlayList/CBurnListStream.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayListTestSupport.h"
#include "Support/FakeEditOwner.h"

namespace tph::test {
namespace {

// What a region is to the undo: everything a step must bring back exactly.
struct RegionState {
  // The ID is compared too, so undoing a deletion has to bring the region back under its old ID,
  // not as a new region that merely looks the same.
  SInt32 id;
  UInt32 offset, start, length, fadeIn, fadeOut;
  float gain;
  UInt8 fadeInManual, fadeOutManual;
  std::string name;
  std::string comment;
  // Only the point with index 0 of each fade is recorded; a difference in a later control point
  // alone would not show in a comparison of states.
  double inX, inY, outX, outY;  // the curves' first control points
  // Compares member by member, floats and doubles included, with no tolerance: a value that comes
  // back from a step slightly rounded counts as a failure.
  bool operator==(const RegionState&) const = default;
};

// Googletest builds a new fixture object for each test, so the list, the history and mIDs never
// carry over from one test to the next.
class PlayListCommands : public PlayListWithHistory {
protected:
  // Reads the list in play order, which counts from 1, so region n is element n - 1 of the result.
  // Two lists with the same regions in another order therefore compare as different.
  std::vector<RegionState> State() {
    std::vector<RegionState> out;
    for (UInt32 i = 1; i <= mPlayList.GetTracksCount(); ++i) {
      CPlayListTrackPrms* entry = nullptr;
      mPlayList.GetTrackPrmsByPlayOrder(i, &entry);
      CPlayListTrack* t = entry->GetPlayListTrackRef();
      // The offset and the manual-fade flags belong to the list's entry, the rest to the track it
      // refers to. The four curve values go in as zeros and are filled in below through
      // out.back().
      out.push_back({t->GetAudioTrackItemID(), entry->GetTrackOffset(), t->GetAudioTrackItemStartFrame(),
                     t->GetAudioTrackItemLength(), t->GetItemFadeInLength(), t->GetItemFadeOutLength(),
                     t->GetPlayListItemGain(), entry->GetFadeInLengthManualModeOn(),
                     entry->GetFadeOutLengthManualModeOn(), NameAt(i), CommentAt(i), 0, 0, 0, 0});
      CEnvelopeStage::EnvFadeControlPoint point{0, 0.0, 0.0};
      t->GetItemFadeCntrlPoint(kRegionFadeIn, &point);
      out.back().inX = point.x;
      out.back().inY = point.y;
      // Set back to zero so that the fade-in's coordinates cannot pass for the fade-out's if the
      // next call leaves the point as it is.
      point = {0, 0.0, 0.0};
      t->GetItemFadeCntrlPoint(kRegionFadeOut, &point);
      out.back().outX = point.x;
      out.back().outY = point.y;
    }
    return out;
  }
  // A region with no comment string and one with an empty string both give an empty text, so the
  // states do not tell them apart.
  std::string CommentAt(UInt32 inPlayOrder) {
    CFStringRef comment = mPlayList.GetTrackByPlayOrder(inPlayOrder)->GetAudioTrackItemComment();
    std::string text = comment ? cftest::UTF8(comment) : std::string();
    // The string is released here as the caller's own reference, after its characters were copied
    // into text.
    if (comment) CFRelease(comment);
    return text;
  }
  // Three regions of 10000, 20000 and 5000 frames one after another.
  void ThreeRegions() {
    // ASSERT_EQ needs a function that returns void, so the IDs are left in mIDs instead of being
    // returned. Afterwards mIDs[0] lies at offset 0, mIDs[1] at 10000 and mIDs[2] at 30000, and
    // the list ends at 35000; the numbers in the tests below build on this.
    for (auto [name, frames] : {std::pair{"a", 10000u}, {"b", 20000u}, {"c", 5000u}}) {
      SInt32 id = 0;
      ASSERT_EQ(Add(Player(name, frames), kPLPositionAppend, 0, id), 0);
      mIDs.push_back(id);
    }
  }
  std::vector<SInt32> mIDs;
};

// A missing parameter is reported as success, with the regions untouched and no step recorded. The
// number printed with a failure tells which command broke the rule.
TEST_F(PlayListCommands, CommandsWithoutTheirParameterDoNothing) {
  ThreeRegions();
  const auto before = State();
  for (SInt32 command : {153, 154, 186, 187, 188, 189, 190, 191, 192, 193, 195, 197, 198, 200, 202, 205, 206, 213, 216,
                         228, 240, 242, 260}) {
    EXPECT_EQ(mPlayList.DoCommand(command, nullptr), 0) << command;
  }
  // The exception: setting the playback position without a value is an error, though it too leaves
  // the list and the history as they were.
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_SetPlaybackPosition, nullptr), kResultBadValue);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 0u);
}

TEST_F(PlayListCommands, EachListCommandIsOneStepUndoneAndRedoneExactly) {
  ThreeRegions();
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[1], -2000, 0), 0);  // 1 and 2 cross-fade over 2000
  // The manual fade-in flag and the gain of 0.5 give the third region values other than the
  // defaults, so that a step which forgot to store them would be noticed.
  CPlayList::TrackValueParams manual{mIDs[2], 1.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionFadeInManual, &manual), 0);
  CPlayList::TrackValueParams half{mIDs[2], 0.5, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionGain, &half), 0);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 0u) << "none of these names a step";

  // The position is 2 where other additions pass kPLPositionAppend, so this region goes in among
  // the others, and undo has to restore the order as well as the count.
  CPLNewTrackPrms add(2, mPlayers[0], 1, 0, 0, 0, 0, 0);
  CPlayList::TrackValueParams duplicate{mIDs[0], 4.0, 0.0};
  CPlayList::TrackValueParams reorder{mIDs[2], 1.0, 0.0};
  SInt32 remove = mIDs[1];
  // The parameter is a void pointer because its type depends on the command: new-track parameters,
  // value parameters or a bare region ID. The table holds only addresses, so the variables above
  // must outlive the loop.
  struct Case {
    const char* name;
    SInt32 command;
    void* param;
  };
  // The cases build on one another: each ends with a redo, so the next one starts from the changed
  // list. That is why the expected step number is taken from the history each time and not fixed.
  for (const Case& c : {Case{"Add Region", kPlayListCmd_AddRegion, &add},
                        Case{"Duplicate Region", kPlayListCmd_DuplicateRegion, &duplicate},
                        Case{"Change Region Play Order", kPlayListCmd_SetRegionPlayOrder, &reorder},
                        Case{"Delete Region", kPlayListCmd_DeleteRegion, &remove}}) {
    const auto before = State();
    const UInt32 steps = mHistory.CountUndoRedoActions();
    ASSERT_EQ(mPlayList.DoCommand(c.command, c.param), 0) << c.name;
    const auto after = State();
    // Without a visible change, the comparison after the undo would pass even if the undo did
    // nothing.
    ASSERT_NE(after, before) << c.name;
    ASSERT_EQ(mHistory.CountUndoRedoActions(), steps + 1) << c.name;
    EXPECT_EQ(StepName(steps + 1), c.name);
    ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0) << c.name;
    EXPECT_EQ(State(), before) << c.name;
    // The total length is not part of RegionState, so it is checked separately against the end of
    // the last region in the restored list.
    EXPECT_EQ(mPlayList.GetTotalLength(), before.back().offset + before.back().length) << c.name;
    ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr), 0) << c.name;
    EXPECT_EQ(State(), after) << c.name;
  }
}

TEST_F(PlayListCommands, EachEditingStepIsUndoneExactly) {
  ThreeRegions();
  // The second region moves from 10000 to 7000 while the first ends at 10000, so the edits start
  // from a list with a 3000-frame overlap.
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[1], -3000, 0), 0);
  CPlayList::TrackValueParams cut{mIDs[1], 9000.0, 0.0};
  CPlayList::TrackValueParams moveTo{mIDs[2], 40000.0, 1.0};
  CPlayList::TrackValueParams length{mIDs[0], 6000.0, 0.0};
  CPlayList::TrackValueParams point{mIDs[1], 0.2, 0.9};
  CPlayList::TrackFadeParams fade;
  fade.id = mIDs[2];
  fade.fade.SetFadeLength(1500);
  CPlayList::TrackNameParams comment{mIDs[0], CFSTR("first take")};
  SInt32 reset = mIDs[1];
  struct Case {
    const char* name;
    SInt32 command;
    void* param;
  };
  // A step is named after what it changes, not after its command: resetting the fade-out curve is
  // recorded as "Set Region FadeOut Curve". As above, each case works on the list left by the redo
  // before it.
  for (const Case& c : {Case{"Cut Region", kPlayListCmd_CutRegion, &cut},
                        Case{"Move Region", kPlayListCmd_MoveRegionTo, &moveTo},
                        Case{"Set Region Length", kPlayListCmd_SetRegionLength, &length},
                        Case{"Set Region FadeIn Curve", kPlayListCmd_SetRegionFadeInPoint, &point},
                        Case{"Set Region FadeOut", kPlayListCmd_SetRegionFadeOut, &fade},
                        Case{"Set Region Comment", kPlayListCmd_SetRegionComment, &comment},
                        Case{"Set Region FadeOut Curve", kPlayListCmd_ResetRegionFadeOutCurve, &reset}}) {
    const auto before = State();
    const UInt32 steps = mHistory.CountUndoRedoActions();
    ASSERT_EQ(mPlayList.DoCommand(c.command, c.param), 0) << c.name;
    ASSERT_EQ(mHistory.CountUndoRedoActions(), steps + 1) << c.name;
    EXPECT_EQ(StepName(steps + 1), c.name);
    const auto after = State();
    ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0) << c.name;
    EXPECT_EQ(State(), before) << c.name;
    ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr), 0) << c.name;
    EXPECT_EQ(State(), after) << c.name;
  }
}

// The method keeps a copy of the step's bytes, shortens the step's file at several places, tries
// the undo each time and then writes the copy back, so one step serves for all the cuts.
TEST_F(PlayListCommands, AStepCutShortIsRefusedAndChangesNothing) {
  ThreeRegions();
  SInt32 remove = mIDs[1];
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DeleteRegion, &remove), 0);
  CUndoRedoAction* step = mHistory.GetUndoRedoAction(1);
  ASSERT_NE(step, nullptr);
  ASSERT_EQ(step->OpenDataStream(), 0);
  // The same stream pointer is used again after each CloseDataStream and OpenDataStream below, so
  // the action has to keep its stream object while the stream is closed.
  auto* stream = dynamic_cast<CFile*>(step->GetDataStream());
  ASSERT_NE(stream, nullptr) << "a step's data is a temporary file";
  const SInt64 length = stream->GetLength();
  std::vector<UInt8> whole(static_cast<size_t>(length));
  stream->SetMarker(0, streamFrom_Start);
  stream->ReadBlock(whole.data(), SInt32(length));
  step->CloseDataStream();
  // The list with two regions, as the deletion left it. A refused undo must keep exactly this and
  // not a partly read older list.
  const auto after = State();
  // Cut in the list's header, in the first region's numbers, in its first fade record, in the last
  // region's fade records (a few bytes of other blocks follow the list): the undo fails, the list and
  // the history's place stay.
  for (SInt64 cut : {SInt64(14), SInt64(30), SInt64(500), length - 1560}) {
    ASSERT_EQ(step->OpenDataStream(), 0);
    // The first 20 bytes are five four-byte values: client ID, block length, ID code, version and
    // count. A cut at 14 therefore splits the version, which lies at 12 to 15. The first region
    // starts at 20 with its token and offset, so a cut at 30 splits its ID at 28 to 31.
    ASSERT_EQ(stream->SetLength(cut, streamFrom_Start), 0);
    step->CloseDataStream();
    EXPECT_NE(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0) << cut;
    EXPECT_EQ(State(), after) << cut;
    EXPECT_EQ(mHistory.GetCurrentActionIndex(), 1u) << cut;
    ASSERT_EQ(step->OpenDataStream(), 0);  // the whole step back, for the next cut and the history's end
    stream->SetMarker(0, streamFrom_Start);
    // Writing from the start past the cut makes the file grow to its full length again.
    stream->WriteBlock(whole.data(), SInt32(length));
    step->CloseDataStream();
  }
  // With its bytes restored the same step works, so the refused attempts left both the step and
  // the list usable.
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(mPlayList.GetTracksCount(), 3u);
}

// The step's block, written in one go, is laid out as steps always were: the header and its length,
// the list's ID code, version and count, each region's entry with its two fade records, the CD-track
// block and the generator's own fields, and nothing after.
TEST_F(PlayListCommands, AStepHoldsTheListInTheLayoutStepsHaveAlwaysHad) {
  ThreeRegions();
  CPlayList::TrackNameParams comment{mIDs[0], CFSTR("first take")};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionComment, &comment), 0);
  CPlayList::TrackValueParams half{mIDs[2], 0.5, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionGain, &half), 0);
  const auto before = State();
  // Each region adds its fade-in record and then its fade-out record, so region i, counted from 0,
  // owns records 2 * i and 2 * i + 1; the third region has 4 and 5. The bytes are copied now
  // because the step will hold the fades as they were before the move.
  std::vector<std::vector<UInt8>> records;
  std::vector<UInt8> selected;
  for (UInt32 order = 1; order <= 3; ++order) {
    selected.push_back(mPlayList.GetTrackByPlayOrder(order)->IsItemSelected() ? 1 : 0);
    for (UInt32 fade : {kRegionFadeIn, kRegionFadeOut}) {
      const UInt8* record = mPlayList.GetTrackByPlayOrder(order)->GetItemFadeRecord(fade);
      ASSERT_NE(record, nullptr);
      records.emplace_back(record, record + kFadeRecordLength);
    }
  }
  // The generator's fields are written to a stream of their own, so the end of the step can be
  // compared without this test knowing their layout. This has to happen before the move, since a
  // step stores the state before its command.
  CBurnListStream generator;
  ASSERT_EQ(mPlayList.WriteInternalDataToStream(&generator), 0);
  // The comment command above left a step; clearing the history makes the move step 1.
  mHistory.DoClearUndoRedoHistory();

  CPlayList::TrackValueParams moveTo{mIDs[2], 40000.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_MoveRegionTo, &moveTo), 0);
  CUndoRedoAction* step = mHistory.GetUndoRedoAction(1);
  ASSERT_NE(step, nullptr);
  ASSERT_EQ(step->OpenDataStream(), 0);
  CXStream* stream = step->GetDataStream();
  std::vector<UInt8> bytes(static_cast<size_t>(stream->GetLength()));
  stream->SetMarker(0, streamFrom_Start);
  stream->ReadBlock(bytes.data(), SInt32(bytes.size()));
  step->CloseDataStream();

  size_t at = 0;
  // Hands out the next bytes and moves the reading position on. It throws at a short step because
  // ASSERT macros cannot be used in a function that returns a value, and reading on would leave
  // the vector.
  auto take = [&](size_t inCount) {
    if (at + inCount > bytes.size()) throw std::out_of_range("the step ends early");
    std::vector<UInt8> piece(bytes.begin() + SInt64(at), bytes.begin() + SInt64(at + inCount));
    at += inCount;
    return piece;
  };
  // Numbers are stored with the high byte first: the bytes 61 47 65 6E give 0x6147656E, which is
  // 'aGen'.
  auto u32 = [&] {
    const auto b = take(4);
    return UInt32(b[0]) << 24 | UInt32(b[1]) << 16 | UInt32(b[2]) << 8 | b[3];
  };
  // A string is a count of two-byte characters followed by the characters. Only the low byte of
  // each is kept, which is enough for the ASCII texts used here. "first take" has 10 characters
  // and so takes 4 + 20 = 24 bytes.
  auto text = [&] {
    std::string out;
    for (UInt32 n = u32(); n > 0; --n) {
      const auto b = take(2);
      out += char(b[1]);
    }
    return out;
  };
  try {
    EXPECT_EQ(u32(), mPlayList.GetUndoRedoClientID());
    // The length counts what follows it, so the 8 bytes of the client ID and of the length itself
    // are left out.
    EXPECT_EQ(u32(), bytes.size() - 8) << "the PlayList is the step's one client";
    EXPECT_EQ(u32(), UInt32('aGen'));
    EXPECT_EQ(std::bit_cast<float>(u32()), 3.1f);
    // This must stop the test when it fails, because the loop below reads exactly three regions
    // and would otherwise take unrelated bytes for region data.
    ASSERT_EQ(u32(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const RegionState& r = before[i];
      EXPECT_EQ(u32(), i + 1) << "the token of the region's player";
      EXPECT_EQ(u32(), r.offset);
      EXPECT_EQ(SInt32(u32()), r.id);
      EXPECT_EQ(u32(), r.start);
      EXPECT_EQ(u32(), r.length);
      EXPECT_EQ(text(), r.name);
      EXPECT_EQ(text(), r.comment);
      EXPECT_EQ(std::bit_cast<float>(u32()), r.gain);
      EXPECT_EQ(take(kFadeRecordLength), records[2 * i]) << i;
      EXPECT_EQ(take(kFadeRecordLength), records[2 * i + 1]) << i;
      // The three flags take one byte each, unlike the four-byte numbers before them.
      EXPECT_EQ(take(3), (std::vector<UInt8>{r.fadeInManual, r.fadeOutManual, selected[i]}));
    }
    EXPECT_EQ(u32(), 0u) << "no CD tracks";
    EXPECT_EQ(take(generator.Bytes().size()), generator.Bytes());
  } catch (const std::out_of_range& e) {
    ADD_FAILURE() << e.what();
  }
  // Equality here proves that nothing follows the generator's fields. The two checks after it make
  // sure that the comment and the gain really had values of their own, so that the comparisons
  // above did not just match defaults.
  EXPECT_EQ(at, bytes.size());
  EXPECT_EQ(before[0].comment, "first take");
  EXPECT_EQ(before[2].gain, 0.5f);
}

TEST_F(PlayListCommands, AFailedCommandLeavesNoStepAndTellsNoView) {
  ThreeRegions();
  mGUI.mHeard.clear();
  // The answer to an alert is set before the command that may raise it. The player added next
  // differs from those of ThreeRegions by its 48000, and the list refuses it.
  TBTest::Alert(1);
  CPLNewTrackPrms other(kPLPositionAppend, Player("x", 1000, 48000), 1, 0, 0, 0, 0, 0);
  EXPECT_NE(mPlayList.DoCommand(kPlayListCmd_AddRegion, &other), 0);
  SInt32 gone = mIDs[2] + 100;
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_DeleteRegion, &gone), kResultBadValue);
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 0u);
  EXPECT_TRUE(mGUI.mHeard.empty());
  EXPECT_EQ(mPlayList.GetTracksCount(), 3u);
}

TEST_F(PlayListCommands, AMoveDragIsOneStepAndAFailedEndLeavesNone) {
  ThreeRegions();
  const auto before = State();
  CPlayList::TrackValueParams grab{mIDs[2], 100.0, 0.0};
  // Each move adds 500 frames to where the region is by then, so three of them take it from 30000
  // to 31500. The moves themselves record nothing; the step opens with the start command and
  // enters the history with the end command.
  CPlayList::TrackValueParams step{mIDs[2], 500.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_StartMoveRegion, &grab), 0);
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 30100u) << "the transport at the grabbed frame";
  for (int i = 0; i < 3; ++i) ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_MoveRegionBy, &step), 0);
  EXPECT_TRUE(mPlayList.HasOpenDragStep());
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_EndMoveRegion, &grab), 0);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 1u);
  EXPECT_EQ(StepName(1), "Move Region");
  EXPECT_EQ(mPlayList.GetTrackOffsetByID(mIDs[2]), 31500u);
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(State(), before);

  // An end that fails drops its drag's step.
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_StartMoveRegion, &grab), 0);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_MoveRegionBy, &step), 0);
  // An ID that no region has makes the end command fail while the drag's step is still open.
  CPlayList::TrackValueParams gone{mIDs[2] + 100, 0.0, 0.0};
  EXPECT_NE(mPlayList.DoCommand(kPlayListCmd_EndMoveRegion, &gone), 0);
  EXPECT_FALSE(mPlayList.HasOpenDragStep());
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 1u) << "the undone step was replaced by none";
}

TEST_F(PlayListCommands, ADragLeftOpenIsCommittedByTheNextStart) {
  ThreeRegions();
  CPlayList::TrackValueParams grab{mIDs[1], 0.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_StartMoveRegion, &grab), 0);
  // No move took place and no end command came, yet the start of the trim closes the first drag
  // and records it. Otherwise two drags would share one step or the first would be lost.
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_StartTrimEnd, nullptr), 0);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 1u);
  EXPECT_EQ(StepName(1), "Move Region");
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_EndTrimEnd, nullptr), 0);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 2u);
  EXPECT_EQ(StepName(2), "Trim Region End");
}

TEST_F(PlayListCommands, TheRegionSheetIsOneStep) {
  ThreeRegions();
  const auto before = State();
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_OpenRegionSheet, nullptr), 0);
  CPlayList::TrackNameParams name{mIDs[0], CFSTR("Intro")};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionName, &name), 0);
  // On its own this command records "Set Region Length". Between opening and closing the sheet it
  // adds no step and becomes part of the sheet's single one.
  CPlayList::TrackValueParams length{mIDs[0], 8000.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionLength, &length), 0);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_CloseRegionSheet, nullptr), 0);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 1u);
  EXPECT_EQ(StepName(1), "Edit Region Prms");
  EXPECT_EQ(NameAt(1), "Intro");
  // Recording has to be on again once the sheet is closed, so that the commands after it get steps
  // of their own.
  EXPECT_TRUE(mPlayList.IsUndoRedoEnabled());
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(State(), before);
  // A close without an open changes nothing.
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_CloseRegionSheet, nullptr), 0);
  EXPECT_TRUE(mPlayList.IsUndoRedoEnabled());
}

TEST_F(PlayListCommands, GainBackToUnityIsOneStepAndTheViewsHearBoth) {
  ThreeRegions();
  CPlayList::TrackValueParams half{mIDs[1], 0.5, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionGain, &half), 0);
  // Drops the message of the gain command above, so that the list compared below holds only what
  // the reset sends.
  mGUI.mHeard.clear();
  SInt32 id = mIDs[1];
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_ResetRegionGain, &id), 0);
  EXPECT_EQ(mPlayList.GetTrackByID(id)->GetPlayListItemGain(), 1.0f);
  // The reset also sends the message of the plain gain command, and sends it first. Setting a gain
  // leaves no step, so the single step comes from the reset, although it is named after the gain.
  EXPECT_EQ(mGUI.mHeard, (std::vector<SInt32>{kPlayListCmd_SetRegionGain, kPlayListCmd_ResetRegionGain}));
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 1u);
  EXPECT_EQ(StepName(1), "Set Region Gain");
}

TEST_F(PlayListCommands, ClearingDeletesEachRegionAsItsOwnStep) {
  ThreeRegions();
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_Clear, nullptr), 0);
  EXPECT_EQ(mPlayList.GetTracksCount(), 0u);
  EXPECT_EQ(mPlayList.GetTotalLength(), 0u);
  // One undo therefore brings back one region, and it takes three to restore the whole list.
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 3u);
  for (UInt32 i = 1; i <= 3; ++i) EXPECT_EQ(StepName(i), "Delete Region");
  // A mode of 3 is refused and the mode stays 0. It is read through the class, not through this
  // list.
  SInt32 mode = 3;
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_SetMouseClickMode, &mode), kResultBadValue);
  EXPECT_EQ(CPlayList::GetMouseTrackClickMode(), 0);
}

TEST_F(PlayListCommands, TheFilePlayersAskAndTell) {
  ThreeRegions();
  SInt32 id = 0;
  // The list now plays a, b, c, b, which shows whether a message about a file is handled once per
  // file or once per region.
  ASSERT_EQ(Add(mPlayers[1], kPLPositionAppend, 0, id), 0);  // two regions of b
  CAudioFilePlayer* b = mPlayers[1];
  EXPECT_EQ(b->BroadcastMessageToReceiversWErr(kPlayerMsg_AskPermissionToDispose, b), kPlayListFileInUse);
  CAudioFilePlayer* unused = Player("u", 100);
  EXPECT_EQ(mPlayList.DoAskPermissionToDisposeFileOwner(unused), 0);
  EXPECT_EQ(mPlayList.DoAskPermissionToDisposeFileOwner(nullptr), static_cast<SInt16>(err_NilPointer));

  mGUI.mHeard.clear();
  b->BroadcastMessageToReceivers(kPlayerMsg_UndoRedoDone, b);
  // One message for the file, although two regions use it.
  EXPECT_EQ(mGUI.mHeard, (std::vector<SInt32>{kPlayListMsg_RegionFileChanged}));

  // A resampling asks once however many regions use the file: Cancel refuses, OK lets it run.
  CAudioSample::SampleEditMsg resample{23, nullptr};
  // The log keeps earlier alerts, so the test counts from here. Two questions, each with two
  // regions concerned, must add 2 and not 4.
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(2);
  EXPECT_EQ(mPlayList.DoAskPermissionToEdit(resample.command, b), userCanceledErr);
  TBTest::Alert(1);
  EXPECT_EQ(mPlayList.DoAskPermissionToEdit(resample.command, b), 0);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 2);
  EXPECT_EQ(mPlayList.DoAskPermissionToEdit(5, b), 0) << "other edits ask nothing";
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 2);
  EXPECT_EQ(mPlayList.GetTracksCount(), 4u);

  // The player goes: every region of its file is deleted through command 154.
  mGUI.mHeard.clear();
  b->BroadcastMessageToReceivers(kPlayerMsg_WillDispose, b);
  // Four regions less the two of b. Each deletion is a step of its own, and as adding regions here
  // recorded none, the history holds exactly 2.
  EXPECT_EQ(mPlayList.GetTracksCount(), 2u);
  EXPECT_EQ(std::count(mGUI.mHeard.begin(), mGUI.mHeard.end(), kPlayListCmd_DeleteRegion), 2);
  EXPECT_EQ(b->BroadcastMessageToReceiversWErr(kPlayerMsg_AskPermissionToDispose, b), 0);
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 2u);

  // Before a permitted resampling the file's regions go.
  EXPECT_EQ(mPlayList.DoItWillEdit(22, mPlayers[0]), 0);
  EXPECT_EQ(mPlayList.GetTracksCount(), 1u);
}

TEST_F(PlayListCommands, AnEditorsSampleAsksTheRegionsBeforeItGoesOrIsResampled) {
  FSRef ref = MakeWave("home/edited.wav", 20000);
  // The sample is created with new but is let go through Dispose and Release at the end, not with
  // delete.
  auto* sample = new CAudioSample();
  ASSERT_EQ(sample->Initialize(&ref, 0, 7, 0, 1024, 0, nullptr), 0);  // as the editor opens its file
  SInt32 ids[2] = {};
  ASSERT_EQ(Add(sample, kPLPositionAppend, 0, ids[0]), 0);
  ASSERT_EQ(Add(sample, kPLPositionAppend, 0, ids[1]), 0);

  EXPECT_EQ(sample->AskPermissionToDispose(0), kPlayListFileInUse) << "the editor hides its window instead";
  EXPECT_EQ(sample->AskPermissionToDispose(1), 0) << "a forced close does not ask";
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(2);
  EXPECT_EQ(sample->AskPermissionToEdit(23), userCanceledErr);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1) << "one question for both regions";
  EXPECT_EQ(sample->AskPermissionToEdit(4), 0);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(mPlayList.GetTracksCount(), 2u);
  TBTest::Alert(1);
  // Permission alone removes nothing; the regions go only with the broadcast that follows, so a
  // caller has to ask first and announce the edit after that.
  EXPECT_EQ(sample->AskPermissionToEdit(22), 0);
  EXPECT_EQ(sample->BroadcastItWillEdit(22), 0);
  EXPECT_EQ(mPlayList.GetTracksCount(), 0u) << "the resampling runs without the file's regions";

  ASSERT_EQ(Add(sample, kPLPositionAppend, 0, ids[0]), 0);
  // This announces the end and does not ask: the region is removed at once, and then a question
  // about disposing finds nothing in use.
  sample->BroadcastItWillDispose();
  EXPECT_EQ(mPlayList.GetTracksCount(), 0u);
  EXPECT_EQ(sample->AskPermissionToDispose(0), 0);
  mHistory.DoClearUndoRedoHistory();  // the steps let the sample go
  sample->Dispose();
  sample->Release(nullptr);
}

// The lock count runs 1, 2, 1, 0 and then stays 0, and the list is pinned exactly when it is 0.
TEST_F(PlayListCommands, TheListIsPinnedWheneverNoLockIsHeld) {
  EXPECT_TRUE(mPlayList.IsListPinned());
  mPlayList.Lock();
  EXPECT_FALSE(mPlayList.IsListPinned());
  mPlayList.Lock();
  mPlayList.Unlock();
  EXPECT_FALSE(mPlayList.IsListPinned()) << "only the outermost pair pins";
  mPlayList.Unlock();
  EXPECT_TRUE(mPlayList.IsListPinned());
  // If an unmatched unlock brought the count to -1, the next Lock would only raise it to 0 and the
  // list would still count as pinned while locked.
  mPlayList.Unlock();  // never below 0
  EXPECT_TRUE(mPlayList.IsListPinned());
  EXPECT_EQ(mPlayList.GetLocksCount(), 0);
}

}  // namespace
}  // namespace tph::test
