// The timeline's markers over a real PlayList with CD tracks: the playback marker's pane and head, each
// CD track's start and pause panes and heads (the first CD track's hidden), the entries following the
// PlayList's notifications, their places, the refusals of a CD track split on a pause or a start, and the
// double click on a CD marker's head switching the automatic pause on.
#include "PlayList/GUI/TimelineTestSupport.h"

#include <algorithm>

#include "Editor/Views/CXMarkerPane.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/CXPlayListRefusals.h"
#include "Toolbox/HIView.h"

namespace playlist_gui_test {
namespace {

class TimelineMarkersTest : public TimelineTest {
protected:
  void SetUp() override {
    TimelineTest::SetUp();
    if (HasFatalFailure()) return;
    const CGRect frame = CGRectMake(0, 120, 400, 24);
    ASSERT_EQ(CXPLTimeRulerView::Create(nullptr, nullptr, &frame, Pane(), &mRuler, nullptr), 0);
    ASSERT_EQ(mTimeline->SetTimeRuler(mRuler), 0);  // after the binding: the heads are made now
    ASSERT_EQ(mTimeline->SetAudioFramesPerPix(10, true), 0);
    // Two regions of 10000 frames; CD tracks 0-2000, 2000-12000 (start 3000), 12000-20000 (start 15000).
    mA = AddTimelineRegion("a", 10000);
    mB = AddTimelineRegion("b", 10000);
    ASSERT_TRUE(mA && mB);
    mIDs = {AddCDTrack(0, 0, 2000), AddCDTrack(3000, 1000, 9000), AddCDTrack(15000, 3000, 5000)};
    ASSERT_EQ(mList.GetCDTracksCount(), 3u);
    mRecorder.heard_.clear();
  }
  std::vector<SInt32> EntryIDs(bool inSorted = false) const {
    std::vector<SInt32> ids;
    for (const auto& entry : mTimeline->GetCDTrackMarkers()) ids.push_back(entry.mID);
    if (inSorted) std::sort(ids.begin(), ids.end());
    return ids;
  }
  std::vector<SInt32> ModelIDs(bool inSorted = false) {
    std::vector<SInt32> ids;
    for (UInt32 i = 1; i <= mList.GetCDTracksCount(); ++i) ids.push_back(mList.CDIndexToCDTrackID(SInt32(i)));
    if (inSorted) std::sort(ids.begin(), ids.end());
    return ids;
  }
  const CXPlayListWaveformGUI::CXCDTrackMarkersStruct* EntryOf(SInt32 inID) const {
    for (const auto& entry : mTimeline->GetCDTrackMarkers())
      if (entry.mID == inID) return &entry;
    return nullptr;
  }
  static HIRect FrameOfPane(CXControl* inPane) {
    HIRect frame{};
    HIViewGetFrame(inPane->GetViewRef(), &frame);
    return frame;
  }
  static float XOf(CXControl* inPane) { return float(FrameOfPane(inPane).origin.x); }
  CXPLTimeRulerView* mRuler = nullptr;
  CPlayListTrack* mA = nullptr;
  CPlayListTrack* mB = nullptr;
  std::vector<SInt32> mIDs;
};

TEST_F(TimelineMarkersTest, ThePlaybackMarkerAndEveryCDTracksMarkersExistTheFirstHidden) {
  ASSERT_NE(mTimeline->GetPlaybackMarkerPane(), nullptr);
  ASSERT_NE(mTimeline->GetPlaybackMarkerHead(), nullptr);
  EXPECT_EQ(mTimeline->GetPlaybackMarker()->GetMarkerType(), UInt32(kMarkerPlayback));
  EXPECT_EQ(FrameOfPane(mTimeline->GetPlaybackMarkerHead()).size.width, 9.0);
  EXPECT_EQ(mTimeline->GetPlaybackMarkerHead()->GetRuler(), mRuler);
  EXPECT_EQ(EntryIDs(), mIDs);
  for (size_t i = 0; i < mIDs.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* entry = EntryOf(mIDs[i]);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->mStartPane && entry->mStartHead && entry->mPausePane && entry->mPauseHead);
    EXPECT_EQ(entry->mStartPane->GetAudioMarkerRef(), mList.GetCDTrackStartMarkerByTrackID(mIDs[i]));
    EXPECT_EQ(entry->mPauseHead->GetAudioMarkerRef(), mList.GetCDTrackPauseMarkerByTrackID(mIDs[i]));
    EXPECT_EQ(entry->mStartPane->GetAlignment(), 1);
    EXPECT_EQ(entry->mPausePane->GetAlignment(), 2);
    EXPECT_EQ(entry->mStartHead->GetAlignment(), 1);
    EXPECT_EQ(entry->mPauseHead->GetAlignment(), 2);
    EXPECT_EQ(FrameOfPane(entry->mStartHead).size.width, 5.0);
    EXPECT_EQ(entry->mStartHead->GetDoubleClickMessage(), 2041);
    EXPECT_EQ(entry->mPauseHead->GetDoubleClickMessage(), 2041);
    const bool shown = i > 0;
    for (CXControl* pane : {static_cast<CXControl*>(entry->mStartPane), static_cast<CXControl*>(entry->mStartHead),
                            static_cast<CXControl*>(entry->mPausePane), static_cast<CXControl*>(entry->mPauseHead)})
      EXPECT_EQ(HIViewIsVisible(pane->GetViewRef()), shown);
  }
}

TEST_F(TimelineMarkersTest, TheMarkersStandAtTheirFramesAndFollowThePlayList) {
  const auto* second = EntryOf(mIDs[1]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(XOf(second->mStartPane), 300.0f);
  EXPECT_EQ(XOf(second->mPausePane), 200.0f);
  // The playback position (144) moves the playback pane; a pause set through the PlayList (248) its pane.
  UInt32 frame = 1230;
  ASSERT_EQ(mList.DoCommand(kPlayListCmd_SetPlaybackPosition, &frame), 0);
  EXPECT_EQ(mTimeline->GetPlaybackMarker()->GetPosition(), 1230u);
  EXPECT_EQ(XOf(mTimeline->GetPlaybackMarkerPane()), 123.0f);
  CPlayList::TrackValueParams pause{mIDs[1], 500.0, 0.0};
  ASSERT_EQ(mList.DoCommand(kPlayListCmd_SetCDTrackPause, &pause), 0);
  ASSERT_EQ(mList.GetCDTrackPause(mIDs[1]), 500u);
  EXPECT_EQ(XOf(second->mPausePane), 250.0f);
  // A scroll moves them all.
  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{100, 0}, false));
  EXPECT_EQ(XOf(second->mStartPane), 200.0f);
  EXPECT_EQ(XOf(mTimeline->GetPlaybackMarkerPane()), 23.0f);
}

// A CD track's markers far from the visible columns (more than a head's width away) wait hidden; a scroll
// brings them back at their frames.
TEST_F(TimelineMarkersTest, MarkersFarOutOfSightWaitHiddenAndComeBackAtTheirFrames) {
  const auto* second = EntryOf(mIDs[1]);
  const auto* third = EntryOf(mIDs[2]);  // its pause at x 1200, its start at 1500
  ASSERT_TRUE(second && third);
  const auto shown = [](CXControl* inPane) { return bool(HIViewIsVisible(inPane->GetViewRef())); };
  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{1, 0}, false));
  EXPECT_TRUE(shown(second->mStartPane));
  EXPECT_FALSE(shown(third->mStartPane));
  EXPECT_FALSE(shown(third->mPauseHead));
  EXPECT_TRUE(third->mOutOfSight);

  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{1100, 0}, false));
  EXPECT_TRUE(shown(third->mStartPane));
  EXPECT_TRUE(shown(third->mPausePane));
  EXPECT_TRUE(shown(third->mStartHead));
  EXPECT_EQ(XOf(third->mPausePane), 100.0f);
  EXPECT_EQ(XOf(third->mStartPane), 400.0f);
  EXPECT_FALSE(shown(second->mStartPane));  // its start at -800, its pause at -900
  // The first CD track's stay hidden wherever they are.
  EXPECT_FALSE(shown(EntryOf(mIDs[0])->mStartPane));
  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{0, 0}, false));
  EXPECT_FALSE(shown(EntryOf(mIDs[0])->mStartPane));
  EXPECT_TRUE(shown(second->mStartPane));
  EXPECT_EQ(XOf(second->mStartPane), 300.0f);
}

// A marker moved while it waits hidden is found at its new frame by the next scroll or zoom, and one moved
// away from the view goes into hiding: the timeline reads the markers again once any has moved.
TEST_F(TimelineMarkersTest, MarkersMovedOutOfSightAreFoundAtTheirNewFrames) {
  const auto* second = EntryOf(mIDs[1]);
  const auto* third = EntryOf(mIDs[2]);  // its pause at x 1200, its start at 1500
  ASSERT_TRUE(second && third);
  const auto shown = [](CXControl* inPane) { return bool(HIViewIsVisible(inPane->GetViewRef())); };
  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{1, 0}, false));
  ASSERT_TRUE(third->mOutOfSight);
  CPlayList::TrackValueParams longer{mIDs[2], 11000.0, 0.0};  // the pause marker to frame 4000, x 400
  ASSERT_EQ(mList.DoCommand(kPlayListCmd_SetCDTrackPause, &longer), 0);
  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{2, 0}, false));
  EXPECT_FALSE(third->mOutOfSight);
  EXPECT_TRUE(shown(third->mPausePane));
  EXPECT_EQ(XOf(third->mPausePane), 398.0f);
  // The second's pause moved onto its start, both then far left of the view after a scroll, and back in
  // sight after a zoom out.
  CPlayList::TrackValueParams none{mIDs[1], 0.0, 0.0};  // the pause marker on the start, x 300
  ASSERT_EQ(mList.DoCommand(kPlayListCmd_SetCDTrackPause, &none), 0);
  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{700, 0}, false));
  EXPECT_TRUE(second->mOutOfSight);
  EXPECT_FALSE(shown(second->mPausePane));
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(40, true), 0);
  mTimeline->ScrollTo(CGPoint{0, 0}, false);
  ASSERT_EQ(mTimeline->GetScrollingPosition().x, 0);
  EXPECT_FALSE(second->mOutOfSight);
  EXPECT_TRUE(shown(second->mPausePane));
  EXPECT_EQ(XOf(second->mPausePane), 75.0f);
  EXPECT_EQ(XOf(third->mPausePane), 100.0f);
}

// Near the edge a marker stays shown, its head peeking in or about to; further out it waits hidden. The view
// is 400 px wide at 10 frames a pixel: the third CD track's pause at image x 1200, the second's start at 300.
TEST_F(TimelineMarkersTest, MarkersJustOutsideTheEdgesStayShownAndFartherOnesWaitHidden) {
  const auto* second = EntryOf(mIDs[1]);
  const auto* third = EntryOf(mIDs[2]);
  ASSERT_TRUE(second && third);
  struct Case {
    const char* name;
    CGFloat scroll;
    bool rightEdge;  // the third's pause past the right edge, else the second's start past the left one
    bool shown;
  };
  const Case cases[] = {
      {"right, 5 px out", 795, true, true},  {"right, 12 px out", 788, true, true},
      {"right, 40 px out", 760, true, false}, {"left, 5 px out", 305, false, true},
      {"left, 12 px out", 312, false, true},  {"left, 40 px out", 340, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{c.scroll, 0}, false));
    const auto* entry = c.rightEdge ? third : second;
    CXControl* pane = c.rightEdge ? static_cast<CXControl*>(entry->mPausePane) : entry->mStartPane;
    CXControl* head = c.rightEdge ? static_cast<CXControl*>(entry->mPauseHead) : entry->mStartHead;
    EXPECT_EQ(!entry->mOutOfSight, c.shown);
    EXPECT_EQ(bool(HIViewIsVisible(pane->GetViewRef())), c.shown);
    EXPECT_EQ(bool(HIViewIsVisible(head->GetViewRef())), c.shown);
    // A shown marker stands at its frame.
    if (c.shown) {
      EXPECT_EQ(XOf(pane), c.rightEdge ? 1200 - float(c.scroll) : 300 - float(c.scroll));
    }
  }
}

TEST_F(TimelineMarkersTest, EntriesFollowTheNotifications) {
  // 159: the entry goes; 156: a new one; a split (249): one more.
  SInt32 gone = mIDs[2];
  ASSERT_EQ(mList.DoCommand(kPlayListCmd_DeleteCDTrack, &gone), 0);
  EXPECT_EQ(EntryIDs(), ModelIDs());
  EXPECT_EQ(EntryOf(gone), nullptr);
  const SInt32 added = AddCDTrack(16000, 0, 4000);
  EXPECT_EQ(EntryIDs(), ModelIDs());
  ASSERT_NE(EntryOf(added), nullptr);
  UInt32 at = 8000;
  ASSERT_EQ(mList.DoCommand(kPlayListCmd_SplitCDTrack, &at), 0);
  ASSERT_EQ(mList.GetCDTracksCount(), 4u);
  EXPECT_EQ(EntryIDs(true), ModelIDs(true));
  // A CD track added in front of the first: the first's markers are those hidden now.
  const SInt32 front = AddCDTrack(0, 0, 0);
  ASSERT_EQ(mList.CDIndexToCDTrackID(1), front);
  ASSERT_NE(EntryOf(front), nullptr);
  EXPECT_FALSE(HIViewIsVisible(EntryOf(front)->mStartPane->GetViewRef()));
  EXPECT_TRUE(HIViewIsVisible(EntryOf(mIDs[0])->mStartPane->GetViewRef()));
  // The rebuilding notifications (the PlayList changed behind the timeline's back).
  for (SInt32 message : {113, 189, 227, 244, 249}) {
    SCOPED_TRACE(message);
    auto* record = new CPlayListCDTrackPrms(UInt32(17000 + message), 0, 0, nullptr, 0, nullptr, 1, 0, nullptr);
    ASSERT_EQ(mList.DoAddPlayListCDTrack(record), 0);  // not broadcast
    ASSERT_NE(EntryIDs(true), ModelIDs(true));
    mTimeline->ListenFromManager(message, nullptr);
    EXPECT_EQ(EntryIDs(true), ModelIDs(true));
  }
  // Removing a region drops its CD tracks (154).
  SInt32 region = mB->GetAudioTrackItemID();
  ASSERT_EQ(mList.DoCommand(kPlayListCmd_DeleteRegion, &region), 0);
  EXPECT_EQ(EntryIDs(true), ModelIDs(true));
}

TEST_F(TimelineMarkersTest, NullParametersAndUnknownIDsChangeNothing) {
  const std::vector<SInt32> before = EntryIDs();
  const SInt32 unknown = 987654;
  mTimeline->ListenFromManager(kPlayListCmd_AddCDTrack, nullptr);
  mTimeline->ListenFromManager(kPlayListCmd_DeleteCDTrack, nullptr);
  mTimeline->ListenFromManager(kPlayListCmd_DeleteCDTrack, &unknown);
  EXPECT_EQ(mTimeline->DoRemoveCDTrackMarkers(0), SInt32(err_AssertFailed));
  EXPECT_EQ(mTimeline->DoRemoveCDTrackMarkers(unknown), 0);
  EXPECT_EQ(mTimeline->DoAddCDTrackMarkers(99), SInt32(err_NilPointer));
  EXPECT_EQ(EntryIDs(), before);
  EXPECT_EQ(mList.GetCDTracksCount(), 3u);
}

TEST_F(TimelineMarkersTest, ACDTrackSplitOnAPauseOrAStartIsRefusedWithTheSheet) {
  const SInt32 a = mA->GetAudioTrackItemID();
  struct Case {
    const char* name;
    UInt32 frame;  // in region a, which starts at 0
    bool refused;
  };
  for (const Case& c : {Case{"OnAPause", 2500, true}, Case{"AtAStart", 3000, true}, Case{"ThePauseStart", 2000, true},
                        Case{"InsideATrack", 5000, false}}) {
    SCOPED_TRACE(c.name);
    mRecorder.heard_.clear();
    const size_t alerts = TBTest::AlertLog().size();
    TrackFrameMsg split{a, c.frame};
    mTimeline->ListenToMessageFromController(kTrackMsg_SplitCDTrack, &split);
    if (c.refused) {
      EXPECT_TRUE(Heard().empty());
      ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
      EXPECT_EQ(TBTest::AlertLog().back().message, kPLSplitOnPauseOrStartText);
      ASSERT_EQ(TBTest::PendingSheets().size(), 1u);
      EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
    } else {
      EXPECT_EQ(Heard(), (std::vector<HeardCommand>{{158, {double(c.frame)}}}));
      EXPECT_EQ(TBTest::AlertLog().size(), alerts);
    }
  }
}

TEST_F(TimelineMarkersTest, ADoubleClickOnACDMarkersHeadSwitchesItsAutomaticPauseOn) {
  // The third CD track lies on region b: its automatic pause is allowed.
  CPlayList::TrackValueParams off{mIDs[2], 0.0, 0.0};
  ASSERT_EQ(mList.DoCommand(kPlayListCmd_SetCDTrackPauseAutoMode, &off), 0);
  ASSERT_TRUE(mList.CDTrackPauseAutoModeAllowed(mIDs[2]));
  // A real double click on its start head (at frame 15000: scrolled into the ruler's 400 px).
  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{1300, 0}, false));
  CXMarkerHeadPane* head = EntryOf(mIDs[2])->mStartHead;
  ASSERT_EQ(XOf(head), 200.0f);
  mRecorder.heard_.clear();
  TBTest::DoubleClick(head->GetViewRef(), HIPoint{2, 10});
  TBTest::RunInput();
  // The first click's drag (which switches the automatic pause off), then the double click's.
  const double id = mIDs[2];
  EXPECT_EQ(Heard(), (std::vector<HeardCommand>{
                         {175, {}}, {173, {id}}, {171, {id, 0.0, 0.0}}, {162, {}}, {163, {}}, {171, {id, 1.0, 0.0}}}));
  EXPECT_TRUE(mList.GetCDTrackPauseAutoModeOn(mIDs[2]));
  // A fourth on region b too, after it: refused with the sheet, nothing sent.
  const SInt32 fourth = AddCDTrack(17000, 0, 3000);
  ASSERT_NE(EntryOf(fourth), nullptr);
  ASSERT_FALSE(mList.CDTrackPauseAutoModeAllowed(fourth));
  mRecorder.heard_.clear();
  const size_t alerts = TBTest::AlertLog().size();
  CXMarkerHeadClick click{EntryOf(fourth)->mPauseHead, nullptr};
  mTimeline->ListenToMessageFromController(2041, &click);
  EXPECT_TRUE(Heard().empty());
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, kPLPauseAutoConflictText);
  ASSERT_EQ(TBTest::PendingSheets().size(), 1u);
  EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
  CXMarkerHeadClick none{nullptr, nullptr};
  mTimeline->ListenToMessageFromController(2041, &none);
  EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace playlist_gui_test
