// The PlayList's region list over files of a sandbox: where an add places a region and what moves,
// the rate refusal, names, pauses, removals and the Red Book alignment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CXString.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayListTestSupport.h"
#include "Support/CFTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Checks that edits to a list of audio regions leave the right order, offsets, lengths and names
// behind. Each test gets a fresh fixture with an empty list and fills it through Add, which takes
// a file player, a position and a gap in frames, and hands back the new region's ID. Regions are
// then reached by that ID or by play order, which counts from 1 and shifts as neighbours come and
// go. The pause and dither settings are static, so a test that changes them puts them back. An
// alert's answer has to be set before the call that raises the alert.
constexpr SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);


TEST_F(PlayListModel, AppendsAfterTheLastRegion) {
  SInt32 id = 0;
  ASSERT_EQ(Add(Player("a", 441000), kPLPositionAppend, 0, id), 0);
  EXPECT_EQ(mPlayList.TrackIDToPlayOrder(id), 1u);
  EXPECT_EQ(mPlayList.GetTotalLength(), 441000u);
  ASSERT_EQ(Add(Player("b", 1000), kPLPositionAppend, 0, id), 0);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 441000}));
  EXPECT_EQ(mPlayList.GetTotalLength(), 442000u);
  EXPECT_TRUE(mPlayList.IsPlayListDirty());
}

TEST_F(PlayListModel, InsertingFirstShiftsTheOthersAndResetsTheFadeIn) {
  SInt32 first = 0;
  SInt32 id = 0;
  ASSERT_EQ(Add(Player("a", 5000), kPLPositionAppend, 0, first), 0);
  ASSERT_EQ(Add(Player("b", 3000), kPLPositionAppend, 0, id), 0);
  // The fade-in has to be non-zero before the insertion, or the later check for 0 would prove
  // nothing.
  ASSERT_EQ(mPlayList.GetTrackByID(first)->DoSetItemFadeLength(kRegionFadeIn, 500), 0);
  // Position 1 puts the 2000 frames of c in front, so a moves from 0 to 2000 and b from 5000 to
  // 7000. The total becomes 2000 + 5000 + 3000 = 10000.
  ASSERT_EQ(Add(Player("c", 2000), 1, 0, id), 0);
  EXPECT_EQ(mPlayList.TrackIDToPlayOrder(id), 1u);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 2000, 7000}));
  EXPECT_EQ(mPlayList.GetTrackByID(first)->GetItemFadeInLength(), 0u);
  EXPECT_EQ(mPlayList.GetTotalLength(), 10000u);
}

TEST_F(PlayListModel, InsertingBetweenOverlappingRegionsSeparatesThem) {
  SInt32 id = 0;
  SInt32 second = 0;
  ASSERT_EQ(Add(Player("a", 5000), kPLPositionAppend, 0, id), 0);
  ASSERT_EQ(Add(Player("b", 3000), kPLPositionAppend, 0, second), 0);
  ASSERT_EQ(Add(Player("c", 1000), kPLPositionAppend, 0, id), 0);
  // With 1 as the last argument the region after it moves too: b goes from 5000 to 4000 and c from
  // 8000 to 7000, so b and c still touch.
  ASSERT_EQ(mPlayList.DoMoveTrackBy(second, -1000, 1), 0);  // 1 and 2 overlap by 1000
  ASSERT_EQ(Offsets(), (std::vector<UInt32>{0, 4000, 7000}));
  ASSERT_EQ(Add(Player("d", 2000), 2, 0, id), 0);
  // The newcomer starts at the end of region 1; the old region 2 moves by 2000 + 1000.
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 5000, 7000, 10000}));
  // The new region covers 5000 to 7000, so it touches both neighbours without overlapping either.
  EXPECT_EQ(mPlayList.GetPrevTrackOverlap(2), 0);
  EXPECT_EQ(mPlayList.GetNextTrackOverlap(2), 0);
}

TEST_F(PlayListModel, PositionsLeftOpenAppendAfterTheLast) {
  SInt32 id = 0;
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, 0, id), 0);
  ASSERT_EQ(Add(Player("b", 1000), kPLPositionAppend, 0, id), 0);
  // With 0 set there is no insertion point to use, so the last position in the loop has to fall
  // back to appending like the others.
  mPlayList.SetInsertionID(0);
  UInt32 expectedEnd = 2000;
  // The values lie below the first play order or, like 9, beyond the end of the list. The regions
  // of 500 frames therefore start at 2000, 2500, 3000 and 3500.
  for (SInt32 position : {0, -7, 9, SInt32(kPLPositionInsertionPoint)}) {
    ASSERT_EQ(Add(Player("p", 500), position, 0, id), 0) << position;
    EXPECT_EQ(mPlayList.TrackIDToPlayOrder(id), mPlayList.GetTracksCount()) << position;
    EXPECT_EQ(mPlayList.GetTrackOffsetByID(id), expectedEnd) << position;
    expectedEnd += 500;
  }
  // Now the insertion point counts: q becomes the second region and starts at 1000, where a ends,
  // not at the end of the list.
  mPlayList.SetInsertionID(2);
  ASSERT_EQ(Add(Player("q", 100), kPLPositionInsertionPoint, 0, id), 0);
  EXPECT_EQ(mPlayList.TrackIDToPlayOrder(id), 2u);
  EXPECT_EQ(mPlayList.GetTrackOffsetByID(id), 1000u);
}

TEST_F(PlayListModel, AFileOfAnotherRateIsRefusedWithTheAlert) {
  SInt32 id = 0;
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, 0, id), 0);
  // The answer must be waiting before the Add, because the refusal raises its alert inside that
  // call.
  TBTest::Alert(1);
  EXPECT_EQ(Add(Player("b", 1000, 48000), kPLPositionAppend, 0, id), kAssert);
  EXPECT_EQ(mPlayList.GetTracksCount(), 1u);
  ASSERT_FALSE(TBTest::AlertLog().empty());
  // The result code is a general one, so the message text is what ties this failure to the sample
  // rate.
  EXPECT_NE(TBTest::AlertLog().back().message.find("different sample rates"), std::string::npos);
  EXPECT_EQ(mPlayList.GetTotalLength(), 1000u);
}

TEST_F(PlayListModel, NamesFollowTheFileAndAreReused) {
  CAudioFilePlayer* take = Player("take", 1000);
  SInt32 ids[3] = {};
  for (SInt32& id : ids) ASSERT_EQ(Add(take, kPLPositionAppend, 0, id), 0);
  EXPECT_EQ(NameAt(1), "take");
  EXPECT_EQ(NameAt(2), "take - 1");
  EXPECT_EQ(NameAt(3), "take - 2");
  // Removing the second region frees "take - 1" and moves "take - 2" up to play order 2. The next
  // add lands at play order 3 and takes the freed name, not "take - 3".
  ASSERT_EQ(mPlayList.DoRemovePlayListTrack(ids[1], 1), 0);
  SInt32 id = 0;
  ASSERT_EQ(Add(take, kPLPositionAppend, 0, id), 0);
  EXPECT_EQ(NameAt(3), "take - 1");
}

// The first free name is the base, else the base with " - " and the smallest number no region's name takes;
// a name only resembling a candidate's (another base, a leading zero, more text, no separator) takes none.
TEST_F(PlayListModel, TheFreeNameIsTheFirstCandidateNoRegionTakes) {
  struct Case {
    std::vector<const char*> names;
    const char* free;
  };
  // Numbering starts at 1, so "x - 0" blocks nothing, and a gap is filled before the numbers go
  // on, as with "x" and "x - 2". In the last case 1 to 3 are taken in mixed order, and the number
  // too large for 32 bits must not disturb the answer 4.
  const Case cases[] = {
      {{}, "x"},
      {{"y", "xx", "x - 1"}, "x"},
      {{"x", "x - 1", "x - 2"}, "x - 3"},
      {{"x", "x - 2"}, "x - 1"},
      {{"x", "x - 01", "x -1", "x - 1a", "x - 1 ", "xx - 1", "x - 0"}, "x - 1"},
      {{"x", "x - 1", "x - 3", "x - 2", "x - 10000000000"}, "x - 4"},
  };
  for (const Case& c : cases) {
    // The list is emptied from the front: after each removal the next region becomes play order 1,
    // until the count reaches 0.
    mPlayList.Lock();
    while (mPlayList.GetTracksCount() > 0) mPlayList.DoRemovePlayListTrack(mPlayList.PlayOrderToTrackID(1), 1);
    mPlayList.Unlock();
    for (const char* name : c.names) {
      SInt32 id = 0;
      ASSERT_EQ(Add(Player("take", 1000), kPLPositionAppend, 0, id), 0);
      // The string comes from a Create function, so the test owns it and releases it after the
      // rename.
      CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
      const CPlayList::TrackNameParams rename{id, text};
      ASSERT_EQ(mPlayList.DoSetTrackName(&rename), 0) << name;
      CFRelease(text);
    }
    CXString base("x");
    // The string is both input and output: it goes in as the base and comes back as the free name.
    ASSERT_EQ(mPlayList.GetNotExistingTrackName(&base, 1000), 0) << c.free;
    EXPECT_EQ(cftest::UTF8(base.GetStringRef()), c.free);
  }
  // The regions of the last case are still in the list, so "x" itself is taken here.
  CXString full("x");
  EXPECT_EQ(mPlayList.GetNotExistingTrackName(&full, 1), kResultBadValue);  // no candidate at all
}

TEST_F(PlayListModel, TheDefaultPauseOpensAGapWhenAsked) {
  // A gap of -1 asks for the default pause, which applies only while this setting is on. Its 2000
  // milliseconds are 88200 frames at 44100 Hz, so b starts at 1000 + 88200 = 89200. The first
  // region still starts at 0. With the setting off, c starts right at the end of b, 90200.
  CPlayList::SetPLUseDefaultPauseValue(true);
  SInt32 id = 0;
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, -1, id), 0);
  ASSERT_EQ(Add(Player("b", 1000), kPLPositionAppend, -1, id), 0);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 1000 + 88200}));
  CPlayList::SetPLUseDefaultPauseValue(false);
  ASSERT_EQ(Add(Player("c", 1000), kPLPositionAppend, -1, id), 0);
  EXPECT_EQ(mPlayList.GetTrackOffsetByID(id), 90200u);
}

// The editor's preference record reaches the three values through the shell's settings; they are one store.
TEST_F(PlayListModel, ThePreferencesAreTheRecordsValuesWithTheirDefaults) {
  // Starting from a reset makes the first three checks see the defaults whatever ran before. The
  // reset at the end keeps the changed values from reaching later tests.
  CAppSeams::Reset();
  EXPECT_EQ(CPlayList::GetPLDefaultPauseValue(), 2000u);
  EXPECT_TRUE(CPlayList::GetPLDitherOnCDImage());
  EXPECT_FALSE(CPlayList::GetPLUseDefaultPauseValue());
  ASSERT_EQ(CAppSeams::SetSetting(EAppSetting::PlayListDefaultPause, 1000), 0);
  ASSERT_EQ(CAppSeams::SetSetting(EAppSetting::PlayListUseDefaultPause, 1), 0);
  ASSERT_EQ(CAppSeams::SetSetting(EAppSetting::PlayListDitherOnCDImage, 0), 0);
  EXPECT_EQ(CPlayList::GetPLDefaultPauseValue(), 1000u);
  EXPECT_FALSE(CPlayList::GetPLDitherOnCDImage());
  SInt32 id = 0;
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, -1, id), 0);
  ASSERT_EQ(Add(Player("b", 1000), kPLPositionAppend, -1, id), 0);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 1000 + 44100}));
  CPlayList::SetPLDitherOnCDImage(true);
  EXPECT_EQ(CAppSeams::GetSetting(EAppSetting::PlayListDitherOnCDImage), 1);
  CAppSeams::Reset();
}

TEST_F(PlayListModel, RemovalsCloseTheirSpan) {
  SInt32 ids[3] = {};
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, 0, ids[0]), 0);
  ASSERT_EQ(Add(Player("b", 2000), kPLPositionAppend, 500, ids[1]), 0);
  ASSERT_EQ(Add(Player("c", 3000), kPLPositionAppend, 0, ids[2]), 0);
  ASSERT_EQ(Offsets(), (std::vector<UInt32>{0, 1500, 3500}));
  // The position lies inside c, which covers 3500 to 6500, so removing c leaves it past the new
  // end unless the list pulls it back.
  mPlayList.SetPlaybackPosition(6000);
  const size_t alerts = TBTest::AlertLog().size();
  // An unknown ID is refused by its result code alone, without an alert.
  EXPECT_EQ(mPlayList.DoRemovePlayListTrack(12345678, 1), kResultBadValue);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts);

  ASSERT_EQ(mPlayList.DoRemovePlayListTrack(ids[2], 1), 0);
  EXPECT_EQ(mPlayList.GetTotalLength(), 3500u);
  EXPECT_LE(mPlayList.GetPlaybackPosition(), mPlayList.GetTotalLength());  // never beyond the new end
  // The 1000 frames of a are closed up, but the gap of 500 before b stays: b moves from 1500 to
  // 500 and ends at 2500.
  ASSERT_EQ(mPlayList.DoRemovePlayListTrack(ids[0], 1), 0);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{500}));
  EXPECT_EQ(mPlayList.GetTotalLength(), 2500u);
}

TEST_F(PlayListModel, LookupsOutsideTheListAnswerNeutrally) {
  SInt32 id = 0;
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, 0, id), 0);
  EXPECT_EQ(mPlayList.GetTrackEnd(0), 0u);
  EXPECT_EQ(mPlayList.GetTrackEnd(2), 0u);
  EXPECT_EQ(mPlayList.PlayOrderToTrackID(0), -1);
  EXPECT_EQ(mPlayList.TrackIDToPlayOrder(-1), 0u);
  EXPECT_EQ(mPlayList.GetTrackByID(id + 1000), nullptr);
  // The pointer starts as a non-null dummy that is not dereferenced, so the null check proves that
  // the failed lookup wrote to it.
  CPlayListTrackPrms* entry = reinterpret_cast<CPlayListTrackPrms*>(1);
  EXPECT_FALSE(mPlayList.GetTrackPrmsByPlayOrder(5, &entry));
  EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(mPlayList.DoAddPlayListTrack(nullptr), static_cast<SInt16>(err_NilPointer));
}

TEST_F(PlayListModel, RedBookAlignmentAsksAboutShortRanges) {
  struct Case {
    UInt32 start, end;
    DialogItemIndex answer;  // 0: no alert
    SInt16 result;
    UInt32 newStart, newEnd;
  };
  // Both ends are rounded down to multiples of 588 frames: 1000 gives 588, 200000 gives 340 * 588
  // = 199920 and 100000 gives 170 * 588 = 99960. A range of 100000 frames raises the alert first;
  // answer 1 goes on with the rounding, while answer 2 cancels and leaves both ends as they were.
  for (const Case& c : {Case{1000, 200000, 0, 0, 588, 199920}, Case{0, 100000, 2, userCanceledErr, 0, 100000},
                        Case{0, 100000, 1, 0, 0, 99960}}) {
    const size_t alerts = TBTest::AlertLog().size();
    if (c.answer) TBTest::Alert(c.answer);
    UInt32 start = c.start;
    UInt32 end = c.end;
    EXPECT_EQ(mPlayList.AdjustRegionForRedBook(&start, &end, 1), c.result) << c.end;
    EXPECT_EQ(start, c.newStart);
    EXPECT_EQ(end, c.newEnd);
    EXPECT_EQ(TBTest::AlertLog().size(), alerts + (c.answer ? 1 : 0)) << c.end;
  }
}

TEST_F(PlayListModel, DuplicatesReproduceTheGapBeforeTheSource) {
  SInt32 ids[2] = {};
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, 0, ids[0]), 0);
  ASSERT_EQ(Add(Player("b", 3000), kPLPositionAppend, 88200, ids[1]), 0);  // two seconds before it
  // The second value is the play order for the copy, not a number of copies. The source ends at
  // 92200, so the copy starts 88200 frames later, at 180400.
  CPlayList::TrackValueParams duplicate{ids[1], 3.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DuplicateRegion, &duplicate), 0);
  ASSERT_EQ(mPlayList.GetTracksCount(), 3u);
  const SInt32 copy = mPlayList.PlayOrderToTrackID(3);
  EXPECT_NE(copy, ids[1]);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 89200, 92200 + 88200}));
  EXPECT_EQ(NameAt(3), "b - 1");
  CPlayList::TrackValueParams unknown{ids[1] + 1000, 1.0, 0.0};
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_DuplicateRegion, &unknown), kAssert);
  EXPECT_EQ(mPlayList.GetTracksCount(), 3u);
}

TEST_F(PlayListModel, ReorderingBringsTheRegionBackElsewhere) {
  SInt32 ids[3] = {};
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, 0, ids[0]), 0);
  ASSERT_EQ(Add(Player("b", 2000), kPLPositionAppend, 0, ids[1]), 0);
  ASSERT_EQ(Add(Player("c", 3000), kPLPositionAppend, 0, ids[2]), 0);
  // A play order of 0 moves nothing yet reports success. The lock count and the undo state are
  // checked because this path, too, must leave both as it found them.
  CPlayList::TrackValueParams none{ids[2], 0.0, 0.0};
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionPlayOrder, &none), 0);
  EXPECT_EQ(mPlayList.GetLocksCount(), 0);
  EXPECT_TRUE(mPlayList.IsUndoRedoEnabled());
  EXPECT_EQ(mPlayList.TrackIDToPlayOrder(ids[2]), 3u);

  CPlayList::TrackValueParams first{ids[2], 1.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionPlayOrder, &first), 0);
  EXPECT_EQ(mPlayList.TrackIDToPlayOrder(ids[2]), 0u);  // a new region stands in its place
  EXPECT_EQ(mPlayList.TrackIDToPlayOrder(ids[0]), 2u);
  // The old ID no longer finds the region, so its length of 3000 identifies it at the front.
  EXPECT_EQ(mPlayList.GetTrackByPlayOrder(1)->GetAudioTrackItemLength(), 3000u);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 3000, 4000}));
  EXPECT_EQ(mPlayList.GetLocksCount(), 0);
  EXPECT_TRUE(mPlayList.IsUndoRedoEnabled());
}

TEST_F(PlayListModel, CommandsWithoutTheirParameter) {
  struct Case {
    SInt32 command;
    SInt16 result;
  };
  // A missing parameter is an error just for the playback position; the other commands listed
  // accept it and do nothing, which the final count of 0 confirms for the add.
  for (const Case& c : {Case{kPlayListCmd_SetPlaybackPosition, kResultBadValue}, Case{kPlayListCmd_AddRegion, 0},
                        Case{kPlayListCmd_DeleteRegion, 0}, Case{kPlayListCmd_DuplicateRegion, 0},
                        Case{kPlayListCmd_SetRegionPlayOrder, 0}, Case{kPlayListCmd_SetMouseClickMode, 0}})
    EXPECT_EQ(mPlayList.DoCommand(c.command, nullptr), c.result) << c.command;
  // Mode 3 is out of range, and the refusal must leave the static click mode at 0.
  SInt32 mode = 3;
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_SetMouseClickMode, &mode), kResultBadValue);
  EXPECT_EQ(CPlayList::GetMouseTrackClickMode(), 0);
  EXPECT_EQ(mPlayList.GetTracksCount(), 0u);
}

}  // namespace
}  // namespace tph::test
