// Editing regions on the timeline: the automatic cross-fades, the move limits against the neighbours,
// ripple moves, the cycle range following a move, trims, cuts, fade curves and the PlayList's end.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayListTestSupport.h"

namespace tph::test {
namespace {

// Lays out regions of chosen lengths on a timeline, edits them through CPlayList's commands and
// checks the offsets, fades and lengths that result. Layout records the regions' IDs in mIDs, so
// tests name a region by an index from 0, while play orders count from 1. Edits answer 0 or an
// error code, and their effect is read back from the tracks. The steps of a test build on one
// another, so changing one number shifts the values expected after it.
class PlayListEditing : public PlayListModel {
protected:
  // Regions of these lengths appended one after another, then moved to these offsets (in play order).
  void Layout(const std::vector<UInt32>& inLengths, const std::vector<UInt32>& inOffsets) {
    for (size_t i = 0; i < inLengths.size(); ++i) {
      SInt32 id = 0;
      ASSERT_EQ(Add(Player(std::string(1, char('a' + i)), inLengths[i]), kPLPositionAppend, 0, id), 0);
      mIDs.push_back(id);
    }
    // Offsets go straight into the entries, past the move commands and their limits, so the
    // PlayList's end is worked out again after the loop. With no offsets given the regions stay
    // abutting: lengths 10000 and 5000 start at 0 and 10000.
    for (size_t i = 0; i < inOffsets.size(); ++i) {
      CPlayListTrackPrms* entry = nullptr;
      ASSERT_TRUE(mPlayList.GetTrackPrmsByPlayOrder(UInt32(i + 1), &entry));
      entry->SetTrackOffset(inOffsets[i]);
    }
    mPlayList.UpdatePlayListEnd();
  }
  UInt32 FadeIn(size_t inIndex) { return mPlayList.GetTrackByID(mIDs[inIndex])->GetItemFadeInLength(); }
  UInt32 FadeOut(size_t inIndex) { return mPlayList.GetTrackByID(mIDs[inIndex])->GetItemFadeOutLength(); }
  std::vector<SInt32> mIDs;
};

TEST_F(PlayListEditing, CrossFadesFollowTheOverlapUnlessManual) {
  Layout({20000, 20000}, {});
  struct Step {
    SInt64 delta;
    UInt32 fade;
  };
  // Region 2 starts at 20000, where region 1 ends. By -4410 it comes to 15590 and overlaps 4410
  // frames; 2205 later, at 17795, 2205 are left; 10000 more opens a gap, so both fades drop to 0.
  for (const Step& s : {Step{-4410, 4410}, Step{2205, 2205}, Step{10000, 0}}) {
    ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[1], s.delta, 0), 0) << s.delta;
    EXPECT_EQ(FadeOut(0), s.fade) << s.delta;
    EXPECT_EQ(FadeIn(1), s.fade) << s.delta;
  }
  ASSERT_EQ(mPlayList.DoMoveTrackTo(mIDs[1], 15590, 0), 0);
  ASSERT_EQ(FadeIn(1), 4410u);
  // Manual mode, 1.0 for on and 0.0 for off, holds for one fade of one region: region 1's fade-out
  // over the same overlap stays automatic.
  CPlayList::TrackValueParams manual{mIDs[1], 1.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionFadeInManual, &manual), 0);
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[1], 2205, 0), 0);
  EXPECT_EQ(FadeIn(1), 4410u) << "a manual fade keeps its length";
  EXPECT_EQ(FadeOut(0), 2205u) << "the automatic one follows";
  // No move follows the switch back, so the command itself has to take the fade from the present
  // overlap.
  manual.value = 0.0;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionFadeInManual, &manual), 0);
  EXPECT_EQ(FadeIn(1), 2205u) << "back to automatic, at once";
}

TEST_F(PlayListEditing, MovesKeepTheLayout) {
  // P and PP before region 3, N and NN after it.
  Layout({10000, 12000, 5000, 8000, 3000}, {0, 8000, 20000, 24000, 33000});
  struct Case {
    size_t region;
    SInt64 asked, moved;
    UInt8 ripple;
  };
  // The regions span 0-10000, 8000-20000, 20000-25000, 24000-32000 and 33000-36000. Region 3 may
  // go 24000 - 20000 = 4000 earlier, or 4000 later until its start meets region 4's.
  for (const Case& c : {Case{2, -100000, -4000, 0},  // no further than N's start less P's end
                        Case{2, -1000, -1000, 0},     // a smaller request as it is
                        Case{2, 100000, 4000, 0},     // not past N's start
                        Case{0, -500, 0, 0},          // the first region held at 0
                        Case{4, 1000000, 1000000, 0},  // the last unlimited later
                        Case{1, 100000, 100000, 1}}) {  // with ripple nothing limits a later move
    // The permitted delta comes back through the variable that carried the request, and nothing is
    // moved, so every row is tried on the same layout.
    SInt64 delta = c.asked;
    ASSERT_EQ(mPlayList.GetMaximunTrackDeltaX(mIDs[c.region], &delta, c.ripple), 0);
    EXPECT_EQ(delta, c.moved) << c.region << " by " << c.asked;
  }
  // An unknown ID also clears the delta: a caller that overlooks the error then moves by 0, not by
  // 5.
  SInt64 delta = 5;
  EXPECT_EQ(mPlayList.GetMaximunTrackDeltaX(mIDs[4] + 100, &delta, 0), static_cast<SInt16>(err_AssertFailed));
  EXPECT_EQ(delta, 0);

  // The move applies the limit itself: -100000 becomes -4000, and region 3 lands at 16000, 4000
  // frames before region 2's end.
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[2], -100000, 0), 0);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 8000, 16000, 24000, 33000}));
  EXPECT_EQ(FadeIn(2), 4000u) << "region 3 now overlaps region 2";
  // Ripple: every region after it moves as far, so none is overtaken and the cross-fades stay.
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[3], -500, 1), 0);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 8000, 16000, 23500, 32500}));
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[1], 1000, 1), 0);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 9000, 17000, 24500, 33500}));
  EXPECT_EQ(mPlayList.GetTotalLength(), 36500u);
  // Past the last frame: refused, nothing moved.
  EXPECT_EQ(mPlayList.DoMoveTrackBy(mIDs[4], 0xFFFFFFFFLL, 0), kResultBadValue);
  EXPECT_EQ(mPlayList.DoMoveTrackBy(mIDs[1], 0xFFFFFFF0LL, 1), kResultBadValue);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 9000, 17000, 24500, 33500}));
}

TEST_F(PlayListEditing, TheCycleRangeFollowsAMoveFromBeforeIt) {
  Layout({10000, 10000, 10000}, {});
  // The range begins exactly at region 3's start, which still counts as lying after it, so both
  // ends shift by the 500 of the move.
  ASSERT_EQ(mPlayList.SetCycleModeOn(20000, 25000), 0);
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[2], 500, 0), 0);
  UInt32 start = 0, end = 0;
  EXPECT_EQ(mPlayList.GetCycle(&start, &end), 3);
  EXPECT_EQ(start, 20500u);
  EXPECT_EQ(end, 25500u);
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[2], 200, 0), 0);  // from 20500: the range starts there
  ASSERT_EQ(mPlayList.SetCycleModeOn(1000, 5000), 0);
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[2], 100, 0), 0);
  mPlayList.GetCycle(&start, &end);
  EXPECT_EQ(start, 1000u) << "a range before the region stays";
  EXPECT_EQ(end, 5000u);
}

TEST_F(PlayListEditing, TrimsMoveTheLaterRegions) {
  Layout({10000, 10000, 10000}, {});
  // Taking 1000 frames off the front leaves region 2 at offset 10000 with 9000 frames, and region
  // 3 closes up from 20000 to 19000.
  CPlayList::TrackValueParams trim{mIDs[1], 1000.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_TrimStart, &trim), 0);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 10000, 19000}));
  EXPECT_EQ(mPlayList.GetTrackByID(mIDs[1])->GetAudioTrackItemStartFrame(), 1000u);
  // At the end a negative value shortens: region 2 goes from 9000 to 8600 frames, so region 3
  // starts at 18600 and the list ends at 28600.
  trim.value = -400.0;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_TrimEnd, &trim), 0);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 10000, 18600}));
  EXPECT_EQ(mPlayList.GetTotalLength(), 28600u);
  trim.value = 0.0;
  EXPECT_EQ(mPlayList.DoTrimTrack(0, &trim), 0);
  trim.value = 5.0;
  EXPECT_EQ(mPlayList.DoTrimTrack(2, &trim), kResultBadValue);
  trim.id = mIDs[2] + 100;
  EXPECT_EQ(mPlayList.DoTrimTrack(0, &trim), static_cast<SInt16>(err_NilPointer));
}

TEST_F(PlayListEditing, ACutMakesTwoAbuttingRegionsWithTheOuterFadesKept) {
  Layout({10000, 5000}, {});
  CPlayList::TrackValueParams fade{mIDs[0], 1000.0, 0.0};
  ASSERT_EQ(mPlayList.DoSetTrackFadeLength(kRegionFadeOut, &fade), 0);
  fade = {mIDs[1], 700.0, 0.0};
  ASSERT_EQ(mPlayList.DoSetTrackFadeLength(kRegionFadeIn, &fade), 0);
  // 0 and 10000 are the region's own edges and 20000 lies beyond it, so there is no second part to
  // make. Such a cut answers 0, not an error.
  for (double at : {0.0, 10000.0, 20000.0}) {
    CPlayList::TrackValueParams cut{mIDs[0], at, 0.0};
    ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_CutRegion, &cut), 0) << at;
    EXPECT_EQ(mPlayList.GetTracksCount(), 2u) << at << " cuts nothing";
  }
  // The first part keeps the old ID and 4000 frames; a new region takes the other 6000, from file
  // frame 4000 on. The old fade-out goes with the new region, because that one now holds the end
  // it belongs to.
  CPlayList::TrackValueParams cut{mIDs[0], 4000.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_CutRegion, &cut), 0);
  ASSERT_EQ(mPlayList.GetTracksCount(), 3u);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 4000, 10000}));
  EXPECT_EQ(mPlayList.GetTotalLength(), 15000u) << "the timeline as it was";
  CPlayListTrack* second = mPlayList.GetTrackByPlayOrder(2);
  EXPECT_EQ(second->GetAudioTrackItemStartFrame(), 4000u);
  EXPECT_EQ(second->GetAudioTrackItemLength(), 6000u);
  EXPECT_EQ(second->GetItemFadeOutLength(), 1000u) << "the old fade-out";
  EXPECT_EQ(FadeOut(0), 0u);
  EXPECT_EQ(mPlayList.GetTrackByID(mIDs[0])->GetAudioTrackItemLength(), 4000u);
  EXPECT_EQ(FadeIn(1), 700u) << "the next region's fade-in kept";
  EXPECT_EQ(NameAt(2), "a - 1");
  EXPECT_EQ(mPlayList.GetPlaybackPosition(), 4000u) << "the transport at the cut";

  // Where two regions sound together nothing is cut: the alert says so.
  ASSERT_EQ(mPlayList.DoMoveTrackBy(mIDs[1], -2000, 0), 0);
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  // The cut frame counts from the region's start, not the timeline's. The new region starts at
  // 4000, so 5000 means timeline frame 9000, inside the overlap of 8000 to 10000 that the move
  // made.
  CPlayList::TrackValueParams inOverlap{second->GetAudioTrackItemID(), 5000.0, 0.0};
  EXPECT_EQ(mPlayList.DoCommand(kPlayListCmd_CutRegion, &inOverlap), kResultErrorShown);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(mPlayList.GetTracksCount(), 3u);
}

TEST_F(PlayListEditing, FadeCurvesAndLengths) {
  Layout({10000}, {});
  CPlayListTrack* track = mPlayList.GetTrackByID(mIDs[0]);
  CEnvelopeStage::EnvFadeControlPoint point{0, 0.0, 0.0};
  ASSERT_EQ(track->GetItemFadeCntrlPoint(kRegionFadeOut, &point), 0);
  EXPECT_DOUBLE_EQ(point.x, 0.5) << "a new region's curve";
  CPlayList::TrackValueParams at{mIDs[0], 0.25, 0.75};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionFadeOutPoint, &at), 0);
  ASSERT_EQ(track->GetItemFadeCntrlPoint(kRegionFadeOut, &point), 0);
  EXPECT_DOUBLE_EQ(point.x, 0.25);
  EXPECT_DOUBLE_EQ(point.y, 0.75);
  ASSERT_EQ(track->GetItemFadeCntrlPoint(kRegionFadeIn, &point), 0);
  EXPECT_DOUBLE_EQ(point.x, 0.5) << "the fade-in untouched";
  EXPECT_EQ(mPlayList.DoSetTrackFadeControlPoint(kRegionFadeOut, mIDs[0], 0.0f, 0.0f), 0);
  ASSERT_EQ(track->GetItemFadeCntrlPoint(kRegionFadeOut, &point), 0);
  EXPECT_DOUBLE_EQ(point.x, 0.25) << "(0, 0) changes nothing";
  // The move command takes percent where the set command takes fractions: 0.25 + 0.10 = 0.35 and
  // 0.75 - 0.20 = 0.55.
  CPlayList::TrackValueParams by{mIDs[0], 10.0, -20.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_MoveRegionFadeOutPoint, &by), 0);
  ASSERT_EQ(track->GetItemFadeCntrlPoint(kRegionFadeOut, &point), 0);
  EXPECT_NEAR(point.x, 0.35, 1e-6);
  EXPECT_NEAR(point.y, 0.55, 1e-6);
  SInt32 id = mIDs[0];
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_ResetRegionFadeOutCurve, &id), 0);
  ASSERT_EQ(track->GetItemFadeCntrlPoint(kRegionFadeOut, &point), 0);
  EXPECT_DOUBLE_EQ(point.x, 0.5);
  EXPECT_DOUBLE_EQ(point.y, 0.5);
  EXPECT_EQ(mPlayList.DoSetTrackFadeControlPoint(2, mIDs[0], 0.1f, 0.1f), kResultBadValue);
  CPlayList::TrackValueParams negative{mIDs[0], -1.0, 0.0};
  EXPECT_EQ(mPlayList.DoSetTrackFadeLength(kRegionFadeIn, &negative), static_cast<SInt16>(err_AssertFailed));
}

TEST_F(PlayListEditing, ALengthChangeMovesThePlayListEnd) {
  Layout({10000, 10000}, {});
  // The last region starts at 10000, so its new length of 4000 puts the end at 14000 without a
  // separate call to renew it.
  CPlayList::TrackValueParams length{mIDs[1], 4000.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionLength, &length), 0);
  EXPECT_EQ(mPlayList.GetTotalLength(), 14000u);
  CPlayList::TrackNameParams name{mIDs[1], CFSTR("Outro")};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionName, &name), 0);
  EXPECT_EQ(NameAt(2), "Outro");
  name.id = mIDs[1] + 100;
  EXPECT_EQ(mPlayList.DoSetTrackName(&name), static_cast<SInt16>(err_NilPointer));
}

TEST_F(PlayListEditing, SelectionCommands) {
  Layout({1000, 1000, 1000}, {});
  // Toggling an unselected region selects it, and the select after it adds region 3 rather than
  // replacing the selection. The counter runs from 1, so 2 is the last selected region and 3 gives
  // null.
  SInt32 id = mIDs[1];
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_ToggleRegionSelection, &id), 0);
  id = mIDs[2];
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SelectRegion, &id), 0);
  EXPECT_EQ(mPlayList.GetSelectedRegionCount(), 2u);
  EXPECT_EQ(mPlayList.GetSelectedRegionPrmsByCounter(2)->GetTrackID(), mIDs[2]);
  EXPECT_EQ(mPlayList.GetSelectedRegionPrmsByCounter(3), nullptr);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DeleteSelectedRegions, nullptr), 0);
  EXPECT_EQ(mPlayList.GetTracksCount(), 1u);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SelectPlayingRegion, nullptr), 0);
  EXPECT_TRUE(mPlayList.IsRegionSelected(mIDs[0]));
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_UnselectAllRegions, nullptr), 0);
  EXPECT_FALSE(mPlayList.IsRegionSelected(mIDs[0]));
}

}  // namespace
}  // namespace tph::test
