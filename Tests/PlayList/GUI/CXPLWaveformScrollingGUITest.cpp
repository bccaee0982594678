// The scrolling timeline and the overview: zoom requests through the PlayList, the zoom steps, following
// the playback position, the wheel, the frame window; the overview's fit.
#include "PlayList/GUI/TimelineTestSupport.h"

#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "GUI/Toolkit/Meters/CXFrameWindowView.h"
#include "PlayList/GUI/CXPLWaveformOverviewGUI.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"
#include "Toolbox/CarbonEvents.h"

#include <cmath>
#include <functional>

namespace playlist_gui_test {
namespace {

// Each test starts with a scrolling view 400 by 100 pixels, bound to a PlayList that is still
// empty. The width of 400 is the number behind most of the expected scales and scroll positions
// below.
class ScrollingViewTest : public TimelineTest {
protected:
  void SetUp() override {
    // The default marker mode is static and outlives a test, so it is saved before anything can
    // fail and put back in TearDown. Mode 0 is set before the view is created.
    mSavedMode = CXAudioSampleScrollingGUI::GetDefaultPlaybackMarkerMode();
    CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(0);
    TimelineTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the rest has to be
    // skipped here.
    if (HasFatalFailure()) return;
    ASSERT_EQ(CXPLWaveformScrollingGUI::Create(nullptr, nullptr, CGRectMake(0, 0, 400, 100), Pane(), &mScrolling, nullptr), 0);
    ASSERT_NE(mScrolling, nullptr);
    ASSERT_EQ(mScrolling->Initialize(&mList), 0);
  }
  void TearDown() override {
    CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(mSavedMode);
    TimelineTest::TearDown();
  }
  // Hands the event straight to the view's handler without dispatching it, so the result is the
  // handler's own. The tests expect eventNotHandledErr even where the wheel scrolled or zoomed.
  SInt32 Wheel(UInt16 inAxis, SInt32 inDelta, UInt32 inModifiers) {
    TCarbonEvent event(kEventClassMouse, kEventMouseWheelMoved);
    event.SetParameter(kEventParamMouseWheelAxis, typeMouseWheelAxis, inAxis);
    event.SetParameter(kEventParamMouseWheelDelta, typeSInt32, inDelta);
    event.SetParameter(kEventParamKeyModifiers, typeUInt32, inModifiers);
    return mScrolling->HandleMouseWheelMoved(nullptr, event);
  }
  // Keeps just the command numbers, in the order heard. Tests clear the recorder first, so that
  // only the action under test is in the list.
  std::vector<SInt32> Commands() const {
    std::vector<SInt32> out;
    for (const HeardCommand& h : mRecorder.heard_) out.push_back(h.command);
    return out;
  }
  // In pixels at the current scale: the frame at the left edge is this value times the frames per
  // pixel.
  double Left() { return mScrolling->GetScrollingPosition().x; }
  UInt16 mSavedMode = 0;
  CXPLWaveformScrollingGUI* mScrolling = nullptr;
};

TEST_F(ScrollingViewTest, AnEmptyPlayListHasNoZoomAndTheFirstRegionFitsTheView) {
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 0);
  EXPECT_EQ(mScrolling->ImageSize().width, 0);
  ASSERT_NE(AddTimelineRegion("a", 40000), nullptr);
  // 40000 frames over 400 pixels is exactly 100 frames per pixel, and the image is then just as
  // wide as the view.
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 100);
  EXPECT_EQ(mScrolling->ImageSize().width, 400);
  ASSERT_EQ(mScrolling->GetTrackViews().size(), 1u);
  HIRect frame{};
  HIViewGetFrame(mScrolling->GetTrackViews()[0]->GetViewRef(), &frame);
  EXPECT_EQ(frame.size.width, 400);
}

TEST_F(ScrollingViewTest, ButtonsGoOutAsPlayListCommandsAndActWhenTheyComeBack) {
  ASSERT_NE(AddTimelineRegion("a", 40000), nullptr);
  // Pairs of the controller's message and the PlayList command it must cause. Each message must
  // give exactly one command, which is why the recorder is cleared on every turn.
  const std::pair<SInt32, SInt32> buttons[] = {{1103, 250}, {1104, 251}, {1110, 255}, {1111, 256},
                                                {1112, 252}, {1113, 253}, {1114, 257}, {1115, 258}};
  for (const auto& [message, command] : buttons) {
    mRecorder.heard_.clear();
    EXPECT_EQ(mScrolling->ListenToMessageFromController(message, nullptr), 0);
    EXPECT_EQ(Commands(), std::vector<SInt32>{command}) << message;
  }
  // 250 back from the PlayList: in by 2; the plain timeline beside it ignores it as well as the overview.
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(128, true), 0);
  // Both views get the same scale of 128, so that after command 250 a difference can only come
  // from how each one answers it.
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(128, true), 0);
  ASSERT_EQ(mList.DoCommand(250, nullptr), 0);
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 64);
  EXPECT_EQ(mTimeline->GetAudioFramesPerPix(), 128);
  ASSERT_EQ(mList.DoCommand(255, nullptr), 0);
  EXPECT_EQ(mScrolling->GetVZoomFactor(), 2.0f);
  EXPECT_EQ(mScrolling->GetTrackViews()[0]->GetVZoomFactor(), 2.0f);
  ASSERT_EQ(mList.DoCommand(257, nullptr), 0);
  EXPECT_EQ(mScrolling->GetVZoomFactor(), 1.0f);
  // 253 fits the whole PlayList again: 40000 / 400 = 100, down from 64 frames per pixel being too
  // close to show it all.
  ASSERT_EQ(mList.DoCommand(253, nullptr), 0);
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 100);
}

TEST_F(ScrollingViewTest, ZoomStepsFollowTheTimelineRule) {
  // The region is long enough that the zooms out are not stopped by the whole being in view: it
  // would fit at about 10000 frames per pixel.
  ASSERT_NE(AddTimelineRegion("a", 4000000), nullptr);
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(128, true), 0);
  ASSERT_EQ(mScrolling->DoHZoomOut(2), 0);
  // The expected values fit one rule: above 128 a scale goes to the next higher multiple of 128,
  // even if it is a multiple already. 128 * 2 = 256 becomes 384, then 384 * 2 = 768 becomes 896.
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 384);
  ASSERT_EQ(mScrolling->DoHZoomOut(2), 0);
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 896);
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(256, true), 0);
  ASSERT_EQ(mScrolling->GetAudioFramesPerPix(), 384);
  // Going in, 384 / 2 = 192 is raised to 256, and 256 / 2 = 128 stays as it is. From there each
  // step halves exactly until 1, where a further zoom changes nothing.
  const SInt32 steps[] = {256, 128, 64, 32, 16, 8, 4, 2, 1, 1};
  for (SInt32 expected : steps) {
    ASSERT_EQ(mScrolling->DoHZoomIn(2, 0), 0);
    EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), expected);
  }
  EXPECT_EQ(mScrolling->ImageSize().width, 4000000);
  // A factor or scale of zero is refused with an error, and the scale of 1 reached above must
  // survive all three calls.
  EXPECT_EQ(mScrolling->DoHZoomIn(0, 0), SInt32(err_AssertFailed));
  EXPECT_EQ(mScrolling->DoHZoomOut(0), SInt32(err_AssertFailed));
  EXPECT_EQ(mScrolling->SetAudioFramesPerPix(0, true), kResultBadValue);
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 1);
}

TEST_F(ScrollingViewTest, ZoomingOutWithTheWholePlayListInViewChangesNothing) {
  ASSERT_NE(AddTimelineRegion("a", 40000), nullptr);
  // At 200 frames per pixel the 40000 frames would fill only half of the view, so the call
  // succeeds but leaves the scale of the fit.
  ASSERT_EQ(mScrolling->DoHZoomOut(2), 0);
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 100);
}

TEST_F(ScrollingViewTest, ZoomInPutsTheFrameLeftInFreeModeAndCentresThePositionOtherwise) {
  ASSERT_NE(AddTimelineRegion("a", 400000), nullptr);
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(100, true), 0);
  ASSERT_EQ(mScrolling->DoHZoomIn(2, 100000), 0);
  // The scale goes from 100 to 50, and the frame asked for lands on the left edge: 100000 / 50 =
  // 2000.
  EXPECT_EQ(Left(), 2000);
  UInt32 position = 200000;
  ASSERT_EQ(mList.DoCommand(144, &position), 0);
  // The view already exists, so this also shows that a change of the default reaches it.
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(1);
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(100, true), 0);
  // The frame passed is 0, yet the playback position decides in this mode: 200000 / 50 = 4000,
  // less half the width of 400 to centre it.
  ASSERT_EQ(mScrolling->DoHZoomIn(2, 0), 0);
  EXPECT_EQ(Left(), 4000 - 200);
}

// A zoom and the scroll to its target place a region in view once: its frame changes once, to where the
// new scale and the new scroll put it, whichever zoom it is.
TEST_F(ScrollingViewTest, AZoomPlacesEachRegionOnce) {
  ASSERT_NE(AddTimelineRegion("a", 400000), nullptr);
  ASSERT_EQ(mScrolling->GetTrackViews().size(), 1u);
  HIViewRef region = mScrolling->GetTrackViews()[0]->GetViewRef();
  const EventTypeSpec spec{kEventClassControl, kEventControlBoundsChanged};
  UInt32 moves = 0;
  // Without captures the lambda converts to the plain function pointer the handler needs, so the
  // counter comes through the user data. Returning eventNotHandledErr lets the region's other
  // handlers still see the event.
  const auto count = [](EventHandlerCallRef, EventRef, void* inMoves) -> OSStatus {
    ++*static_cast<UInt32*>(inMoves);
    return eventNotHandledErr;
  };
  EventHandlerRef handler = nullptr;
  ASSERT_EQ(InstallEventHandler(GetControlEventTarget(region), count, 1, &spec, &moves, &handler), noErr);
  struct Case {
    const char* what;
    double start;  // the scroll before it at 100 frames a pixel, px
    std::function<SInt32()> zoom;
    double leftFrame;  // the frame at the left edge after it; negative: wherever the zoom's fit puts it
  };
  const Case cases[] = {
      {"in by 2 at frame 100000", 0, [&] { return mScrolling->DoHZoomIn(2, 100000); }, 100000},
      {"out by 2 from 1000 px", 1000, [&] { return mScrolling->DoHZoomOut(2); }, 100000},
      {"from 200000 to 280000", 0, [&] { return mScrolling->DoZoomFromTo(200000, 280000); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the same scale and its own scroll. These two calls may move the
    // region themselves, so the counter is zeroed only after them.
    ASSERT_EQ(mScrolling->SetAudioFramesPerPix(100, true), 0);
    mScrolling->ScrollTo(CGPoint{float(c.start), 0}, true);
    ASSERT_EQ(Left(), c.start);
    moves = 0;
    ASSERT_EQ(c.zoom(), 0);
    // Makes sure a zoom really took place, as a scroll alone could also give the single move
    // counted below.
    ASSERT_NE(mScrolling->GetAudioFramesPerPix(), 100);
    if (c.leftFrame >= 0) {
      // Zooming in gives 100000 / 50 = 2000. Zooming out doubles 100 to 200, which is raised to
      // 256, so the left edge is at 100000 / 256 = 390.625 pixels.
      EXPECT_EQ(Left(), c.leftFrame / mScrolling->GetAudioFramesPerPix());
    }
    EXPECT_GT(Left(), 0);
    EXPECT_EQ(moves, 1u);
    HIRect frame{};
    HIViewGetFrame(region, &frame);
    // The scroll keeps its fraction but the frame is cut to whole pixels toward zero: -390.625
    // gives -390, and a width of 400000 / 256 = 1562.5 gives 1562.
    EXPECT_EQ(frame.origin.x, std::trunc(-Left()));
    EXPECT_EQ(frame.size.width, std::trunc(400000.0 / mScrolling->GetAudioFramesPerPix()));
  }
  // The handler writes to a local counter, so it must be gone before the function returns.
  RemoveEventHandler(handler);
}

TEST_F(ScrollingViewTest, FollowingThePlaybackPosition) {
  ASSERT_NE(AddTimelineRegion("a", 400000), nullptr);
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(10, true), 0);  // 40000 px
  // Command 144 takes a pointer to the position, so the frame is a parameter by value whose
  // address can be passed on.
  const auto locate = [&](UInt32 inFrame) { ASSERT_EQ(mList.DoCommand(144, &inFrame), 0); };
  // Free: nothing moves.
  locate(100000);
  EXPECT_EQ(Left(), 0);
  // Centred.
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(1);
  // Position 100000 is pixel 10000 at this scale, and half the width is taken off to centre it,
  // giving 9800.
  locate(100000);
  EXPECT_EQ(Left(), 10000 - 200);
  // Paged: the last 1% of the width moves the view so the position is 1% from the left edge.
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(2);
  locate(101000);  // x 10100, 300 in: stays
  EXPECT_EQ(Left(), 9800);
  // Pixel 10197 less the scroll of 9800 is 397, past 400 - 4 = 396, so the view turns the page.
  locate(101970);  // 397 in, inside the margin of 4
  EXPECT_EQ(Left(), 10197 - 4);
  // Held: by force-free (2 for one update), by a marker drag.
  ASSERT_EQ(mScrolling->SetForceFreeMarker(2), 0);
  // Pixel 30000 is far out of view and would turn the page. The hold keeps the scroll at 10193 and
  // is used up by this one update, so the value reads 0 afterwards.
  locate(300000);
  EXPECT_EQ(Left(), 10193);
  EXPECT_EQ(mScrolling->GetForceFreeMarker(), 0u);
  auto* marker = new CAudioMarker(1, 0, 1, 0, nullptr, 1, 0, 0);
  CGPoint p{10, 10};
  mScrolling->StartMarkerDrag(marker, 0, p);
  locate(350000);
  EXPECT_EQ(Left(), 10193);
  // The drag ends before the marker is released, since the view was handed the pointer when the
  // drag began.
  mScrolling->EndMarkerDrag(marker, p);
  marker->Release(nullptr);
  // With the drag over, paging works again: pixel 36000 is beyond the right edge and ends up 4
  // pixels from the left one.
  locate(360000);
  EXPECT_EQ(Left(), 36000 - 4);
}

TEST_F(ScrollingViewTest, TheWheel) {
  ASSERT_NE(AddTimelineRegion("a", 400000), nullptr);
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(10, true), 0);
  // Three steps to the negative side scroll right by 30, so one step is 10 pixels whatever the
  // scale.
  EXPECT_EQ(Wheel(kEventMouseWheelAxisX, -3, 0), eventNotHandledErr);
  EXPECT_EQ(Left(), 30);
  // On the vertical axis the sign picks the command: plain, +1 gives 250 and -1 gives 251. With
  // the 0x0100 key bit, -1 gives 255 and +1 gives 256. A delta of 0 sends nothing.
  const struct {
    SInt32 delta;
    UInt32 keys;
    std::vector<SInt32> commands;
  } cases[] = {{1, 0, {250}}, {-1, 0, {251}}, {-1, 0x0100, {255}}, {1, 0x0100, {256}}, {0, 0, {}}};
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(1);
  UInt32 position = 300000;
  // Set directly and not by command 144, which in this mode would centre the view on the position
  // before the wheel is tried.
  mList.SetPlaybackPosition(position);
  for (const auto& c : cases) {
    mRecorder.heard_.clear();
    EXPECT_EQ(Wheel(kEventMouseWheelAxisY, c.delta, c.keys), eventNotHandledErr);
    EXPECT_EQ(Commands(), c.commands) << c.delta << " " << c.keys;
    if (c.commands == std::vector<SInt32>{250}) {
      // Centring would go well beyond this limit: 10 / 2 = 5 is stored as 6, and 300000 / 6 - 200
      // = 49800.
      EXPECT_LT(Left(), 30000) << "no jump to the playback position";
    }
  }
  // A hold left over from a wheel zoom would wrongly suppress the next position update.
  EXPECT_EQ(mScrolling->GetForceFreeMarker(), 0u);
}

TEST_F(ScrollingViewTest, ZoomToSelectedRegionsOrTheWhole) {
  AddTimelineRegion("a", 40000);
  CPlayListTrack* b = AddTimelineRegion("b", 40000);
  AddTimelineRegion("c", 40000);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(10, true), 0);
  mScrolling->ListenToMessageFromController(1116, nullptr);
  // With nothing selected the whole length counts: 120000 / 400 = 300, raised to the next multiple
  // of 128.
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 384);  // 120000 / 400 by the rule
  b->SetItemSelected(1);
  mScrolling->ListenToMessageFromController(1116, nullptr);
  // Only the selected region counts now: 40000 / 400 = 100, which is below 128 and stays as it is.
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 100);
  UInt32 position = 50000;
  ASSERT_EQ(mList.DoCommand(144, &position), 0);
  mScrolling->ListenToMessageFromController(1118, nullptr);
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 1);
  // At one frame per pixel the position's frame number is also its pixel, and in mode 0 it goes to
  // the left edge.
  EXPECT_EQ(Left(), 50000);
}

TEST_F(ScrollingViewTest, TheFrameWindowFollowsEveryScroll) {
  ASSERT_NE(AddTimelineRegion("a", 400000), nullptr);
  CXFrameWindowView* frameWindow = nullptr;
  const CGRect frame = CGRectMake(0, 150, 400, 40);
  ASSERT_EQ(CXFrameWindowView::Create(nullptr, &frame, Pane(), &frameWindow, nullptr), 0);
  ASSERT_EQ(mScrolling->SetFrameWindowView(frameWindow), 0);
  EXPECT_EQ(frameWindow->GetScrollingGUI(), mScrolling);
  // The whole PlayList is in view at first, so the window ends at its length.
  EXPECT_EQ(frameWindow->GetEndFrame(), 400000);
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(10, true), 0);
  ASSERT_TRUE(mScrolling->ScrollTo(CGPoint{1000, 0}, true));
  EXPECT_EQ(frameWindow->GetStartFrame(), 10000);
  // 1000 pixels at 10 frames each start at 10000, and the 400 visible pixels add 4000 frames.
  EXPECT_EQ(frameWindow->GetEndFrame(), 14000);
  EXPECT_EQ(Wheel(kEventMouseWheelAxisX, -10, 0), eventNotHandledErr);
  // Ten wheel steps are 100 pixels, or 1000 frames.
  EXPECT_EQ(frameWindow->GetStartFrame(), 11000);
  ASSERT_EQ(mScrolling->DoHZoomIn(2, 20000), 0);  // a zoom's scroll too
  EXPECT_EQ(frameWindow->GetStartFrame(), 20000);
  EXPECT_EQ(frameWindow->GetEndFrame(), 22400);  // 10 / 2 = 5, stored even: 6
}

TEST_F(ScrollingViewTest, TheModesKeepOnlyKnownValues) {
  EXPECT_EQ(mScrolling->SetPlaybackMarkerMode(2), 0);
  // A refused value leaves the mode set before it, here 2. The zoom position mode behaves the same
  // with 7 after 1.
  EXPECT_EQ(mScrolling->SetPlaybackMarkerMode(3), kResultBadValue);
  EXPECT_EQ(mScrolling->GetPlaybackMarkerMode(), 2u);
  EXPECT_EQ(mScrolling->SetZoomPosMode(1), 0);
  EXPECT_EQ(mScrolling->SetZoomPosMode(7), kResultBadValue);
  EXPECT_EQ(mScrolling->GetZoomPosMode(), 1u);
}

TEST_F(ScrollingViewTest, ALongPlayListAtOneFramePerPixelDoesNotWrap) {
  // Two regions of 2^31 - 1 frames would need 4 GB of file: the offsets are read from a region whose
  // place the test moves instead.
  ASSERT_NE(AddTimelineRegion("a", 4000), nullptr);
  ASSERT_EQ(mScrolling->SetAudioFramesPerPix(1, true), 0);
  ASSERT_TRUE(mScrolling->ScrollTo(CGPoint{3000, 0}, true));
  EXPECT_EQ(Left(), 3000);
  // The longest UInt32 length over one pixel does not fit an SInt32. The result stops at 2^31 -
  // 128, the largest multiple of 128 that does.
  EXPECT_EQ(CXPLWaveformOverviewGUI::FitFramesPerPix(4294967295u, 1), 2147483520);
}

TEST_F(ScrollingViewTest, AViewNoPixelWideLaysOutNothingAndSendsNothingItself) {
  // The width goes to 0 before the region is added, so the first layout already meets it and the
  // scale has to stay 0.
  ASSERT_EQ(mScrolling->SetFrame(CGRectMake(0, 0, 0, 100)), noErr);
  ASSERT_NE(AddTimelineRegion("a", 40000), nullptr);
  EXPECT_EQ(mScrolling->GetAudioFramesPerPix(), 0);
  EXPECT_EQ(mScrolling->DoZoomToSelectedRegions(), 0);
  mRecorder.heard_.clear();
  EXPECT_EQ(Wheel(kEventMouseWheelAxisX, -3, 0), eventNotHandledErr);
  UInt32 position = 20000;
  // Called directly, not through command 144, because that command would itself be recorded and
  // hide whether the view sent one.
  mScrolling->ListenFromManager(144, &position);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(mList.GetTracksCount(), 1u);
}

// --- Overview ---

TEST(PlayListOverviewFit, FramesPerPixelFitTheLengthIntoTheWidth) {
  // A length or width of 0 gives 0 without dividing. 1000 / 400 = 2.5 is rounded up to 3. 51200 /
  // 400 is exactly 128 and stays, while one frame more needs 129 and gets 256. 2646000 / 1000 =
  // 2646 becomes 21 * 128 = 2688.
  const struct {
    UInt32 length;
    double width;
    SInt32 fpp;
  } cases[] = {{0, 400, 0}, {1000, 0, 0}, {1000, 400, 3}, {51200, 400, 128}, {51201, 400, 256},
               {102400, 400, 384}, {44100 * 60, 1000, 2688}};
  for (const auto& c : cases) EXPECT_EQ(CXPLWaveformOverviewGUI::FitFramesPerPix(c.length, c.width), c.fpp) << c.length;
}

TEST_F(TimelineTest, TheOverviewFitsTheWholePlayListWithoutEnvelopesAndIgnoresZooms) {
  CXPLWaveformOverviewGUI* overview = nullptr;
  ASSERT_EQ(CXPLWaveformOverviewGUI::Create(nullptr, nullptr, CGRectMake(0, 0, 400, 60), Pane(), &overview, nullptr), 0);
  ASSERT_EQ(overview->Initialize(&mList), 0);
  CXFrameWindowView* frameWindow = nullptr;
  const CGRect frame = CGRectMake(0, 0, 400, 60);
  ASSERT_EQ(CXFrameWindowView::Create(nullptr, &frame, Pane(), &frameWindow, nullptr), 0);
  ASSERT_EQ(overview->SetFrameWindowView(frameWindow), 0);
  EXPECT_EQ(overview->GetAudioFramesPerPix(), 0);
  AddTimelineRegion("a", 60000);
  AddTimelineRegion("b", 42400);
  EXPECT_EQ(overview->GetAudioFramesPerPix(), 384);  // ceil(102400 / 400) = 256, by the rule 384
  // The frame window has to follow the overview's scale as regions are added, since it was
  // attached while the PlayList was still empty.
  EXPECT_EQ(frameWindow->GetAudioFramesPerPix(), 384);
  ASSERT_EQ(overview->GetTrackViews().size(), 2u);
  for (CXPLTrackWaveformGUI* view : overview->GetTrackViews()) EXPECT_EQ(view->IsEnvCurveVisible(), 0);
  RGBColor back{};
  overview->GetBackPlaneColor(&back);
  RGBColor frameBack{};
  frameWindow->GetBackgroundColor(&frameBack);
  EXPECT_EQ(frameBack.red, back.red);
  // These two commands change the scale of the scrolling view, so an unchanged 384 shows that the
  // overview leaves them alone.
  ASSERT_EQ(mList.DoCommand(250, nullptr), 0);
  ASSERT_EQ(mList.DoCommand(253, nullptr), 0);
  EXPECT_EQ(overview->GetAudioFramesPerPix(), 384);
  EXPECT_FALSE(overview->StartTimeRulerDrag());
  // A view 0 pixels wide: nothing laid out, no division.
  ASSERT_EQ(overview->SetFrame(CGRectMake(0, 0, 0, 60)), noErr);
  EXPECT_EQ(overview->GetAudioFramesPerPix(), 0);
}

}  // namespace
}  // namespace playlist_gui_test
