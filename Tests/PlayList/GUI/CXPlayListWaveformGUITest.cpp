// The timeline: its lanes and layout, its opacity, the notifications it follows, the track views' gestures
// turned into PlayList commands, the marker drags.
#include "PlayList/GUI/TimelineTestSupport.h"

#include "Core/EditModel/CAudioMarker.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/CX_XYController.h"

namespace playlist_gui_test {
namespace {

// Each RGBColor component is 16 bits wide; the high byte of each is kept and packed as 0xRRGGBB,
// the layout left of an image pixel once its alpha byte is masked off. Red 0xFFFF, green 0x8000,
// blue 0 gives 0xFF8000.
UInt32 RGBOf(const RGBColor& inColor) {
  return (UInt32(inColor.red >> 8) << 16) | (UInt32(inColor.green >> 8) << 8) | UInt32(inColor.blue >> 8);
}

TEST_F(TimelineTest, LanesOfAHundredPixelViewWithoutSplitterImage) {
  // Bottoms are exclusive: of 100 rows the upper lane takes 0 to 47 and the lower 52 to 99, which
  // leaves four rows, 48 to 51, for the splitter.
  const auto lane0 = mTimeline->GetTrackViewHeight(0);
  const auto lane1 = mTimeline->GetTrackViewHeight(1);
  // There are two lanes, so index 2 answers an empty rectangle rather than an error.
  const auto other = mTimeline->GetTrackViewHeight(2);
  EXPECT_EQ(lane0.top, 0);
  EXPECT_EQ(lane0.bottom, 48);
  EXPECT_EQ(lane1.top, 52);
  EXPECT_EQ(lane1.bottom, 100);
  EXPECT_EQ(other.top, 0);
  EXPECT_EQ(other.bottom, 0);

  // An empty PlayList: the background, the two splitter lines and the two zero lines only.
  RGBColor back{}, axis{};
  mTimeline->GetBackPlaneColor(&back);
  mTimeline->GetXAxeColor(&axis);
  const TBTest::Image image = TBTest::Render(mTimeline->GetViewRef());
  for (int y = 0; y < 100; ++y) {
    // 49 and 51 are the splitter's lines. 24 and 76 are the lanes' middles, (0 + 48) / 2 and (52 +
    // 100) / 2, where the zero lines run.
    const bool line = y == 49 || y == 51 || y == 24 || y == 76;
    // Column 10 keeps clear of the playback marker at x 0, whose pixels would match neither
    // colour.
    EXPECT_EQ(image.Pixel(10, y) & 0xFFFFFF, line ? RGBOf(axis) : RGBOf(back)) << "y " << y;
  }
  EXPECT_EQ(mTimeline->ImageSize().width, 0);
}

TEST_F(TimelineTest, TheTimelineIsOpaqueAndPaintsEveryPixelOfItsBounds) {
  // Opaque, the window's pass paints nothing under it (a moving marker's columns included): so each of its
  // pixels must be its own, in every row and column.
  OptionBits features = 0;
  ASSERT_EQ(HIViewGetFeatures(mTimeline->GetViewRef(), &features), noErr);
  EXPECT_NE(features & kHIViewFeatureIsOpaque, 0u);
  const TBTest::Image image = TBTest::Render(mTimeline->GetViewRef());
  // The steps of 3 and 7 sample 34 rows and 15 columns of the view's left hundred pixels. The top
  // byte of a pixel is its alpha, and 0xFF there means that something opaque was painted.
  for (int y = 0; y < 100; y += 3) {
    for (int x = 0; x < 100; x += 7) EXPECT_EQ(image.Pixel(x, y) >> 24, 0xFFu) << x << ", " << y;
  }
}

// It keeps its drawing (a playback marker's old column is given back) and draws what shows through its
// regions' views again where they change: after each change a render (the kept drawing where nothing
// asked for more) equals the timeline drawn whole again.
TEST_F(TimelineTest, TheTimelineKeepsItsDrawingAndDrawsAgainWhereRegionsChange) {
  OptionBits features = 0;
  ASSERT_EQ(HIViewGetFeatures(mTimeline->GetViewRef(), &features), noErr);
  EXPECT_NE(features & kHIViewFeatureKeepsDrawing, 0u);
  EXPECT_NE(features & kHIViewFeatureDrawsUnderSubviews, 0u);
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
  CPlayListTrack* first = AddTimelineRegion("a", 10000);  // 100 px each
  CPlayListTrack* second = AddTimelineRegion("b", 10000);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // A first render gives the timeline a drawing to keep; without it the first step would have
  // nothing old to reuse.
  TBTest::Render(mTimeline->GetViewRef());
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  float gain = 0.5f;
  UInt32 fade = 4000;
  SInt32 id = first->GetAudioTrackItemID();
  // The steps build on each other, so their order matters: the removal comes last because it moves
  // the second region, by then with its new gain and fade, from the lower lane to the upper. The
  // fade of 4000 frames is 40 px at this zoom.
  const Step steps[] = {
      {"the region's gain (its view asks for its paint)", [&] { second->DoCommand(kRegionCmd_SetGain, &gain); }},
      {"its fade in", [&] { second->DoCommand(kRegionCmd_SetFadeInLength, &fade); }},
      {"the region before it removed (it moves into the other lane)", [&] { mList.DoCommand(154, &id); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const TBTest::Image before = TBTest::Render(mTimeline->GetViewRef());
    step.change();
    // Rendered before the whole view is invalidated below; the other way round both images would
    // be full redraws and a stale kept drawing would go unnoticed.
    const TBTest::Image kept = TBTest::Render(mTimeline->GetViewRef());
    ASSERT_EQ(HIViewSetNeedsDisplay(mTimeline->GetViewRef(), true), noErr);
    const TBTest::Image whole = TBTest::Render(mTimeline->GetViewRef());
    // Guards the comparison after it: a change that altered no pixel would make the kept and the
    // whole drawing equal without proving anything.
    EXPECT_TRUE(kept.pixels != before.pixels) << "the change shows";
    EXPECT_TRUE(kept.pixels == whole.pixels);
  }
}

TEST_F(TimelineTest, ABundleSplitterImageIsDrawnStretchedBetweenTheLanes) {
  // "HSplitter.png" is 16 x 7: the lanes leave 7 rows between them, the image fills them across the width.
  ASSERT_EQ(mTimeline->SetTrackSplitterGraphics(CFSTR("HSplitter.png"), 1), 0);
  // The gap widens from the four rows of the plain lines, 48 to 51, so both lanes give up two
  // rows: the upper ends at 46 instead of 48, the lower starts at 54 instead of 52.
  EXPECT_EQ(mTimeline->GetTrackViewHeight(0).bottom, 46);
  EXPECT_EQ(mTimeline->GetTrackViewHeight(1).top, 54);
  RGBColor back{};
  mTimeline->GetBackPlaneColor(&back);
  const TBTest::Image image = TBTest::Render(mTimeline->GetViewRef());
  for (int x : {20, 200, 399}) {  // x 0 holds the playback marker
    SCOPED_TRACE(x);
    // Rows 46 and 54 border the image's rows 47 to 53; the background there shows that the image
    // does not spill over.
    EXPECT_EQ(image.Pixel(x, 46) & 0xFFFFFF, RGBOf(back));
    EXPECT_EQ(image.Pixel(x, 54) & 0xFFFFFF, RGBOf(back));
    int drawn = 0;
    // One differing row is enough, so the test does not depend on the picture's own colours in
    // every row.
    for (int y = 47; y <= 53; ++y) drawn += (image.Pixel(x, y) & 0xFFFFFF) != RGBOf(back) ? 1 : 0;
    EXPECT_GT(drawn, 0) << "the image's rows";
  }
  // Stretched: a row reads the same across the middle of the width.
  for (int y = 47; y <= 53; ++y) EXPECT_EQ(image.Pixel(150, y), image.Pixel(250, y)) << y;
}

TEST_F(TimelineTest, MissingSplitterImageLeavesTheLines) {
  EXPECT_NE(mTimeline->SetTrackSplitterGraphics(CFSTR("no such splitter.png"), 1), 0);
  // The cast picks the Pascal string overload; a bare nullptr would fit the CFString one just as
  // well and not compile.
  EXPECT_NE(mTimeline->SetTrackSplitterGraphics(static_cast<ConstStr255Param>(nullptr), 1), 0);
  // Both failed calls leave the lanes as they were, 48 being the height that goes with the plain
  // lines.
  EXPECT_EQ(mTimeline->GetTrackViewHeight(0).bottom, 48);
}

TEST_F(TimelineTest, RegionPlacedByOffsetAndLengthAtTheZoom) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(384, true), 0);  // stored as 512
  ASSERT_EQ(mTimeline->GetAudioFramesPerPix(), 512);
  ASSERT_NE(AddTimelineRegion("first", 102400), nullptr);
  ASSERT_NE(AddTimelineRegion("second", 51200), nullptr);
  ASSERT_EQ(mTimeline->GetTrackViews().size(), 2u);
  // At 512 frames per pixel the regions are 102400 / 512 = 200 px and 51200 / 512 = 100 px wide.
  // The second starts where the first ends, so the image is 300 px wide.
  EXPECT_EQ(mTimeline->ImageSize().width, 300);
  HIRect frame = FrameOf(1);
  EXPECT_EQ(frame.origin.x, 200);
  EXPECT_EQ(frame.size.width, 100);
  EXPECT_EQ(frame.origin.y, 52);
  EXPECT_EQ(frame.size.height, 48);
  EXPECT_EQ(mTimeline->GetTrackViews()[1]->GetAudioFramesPerPix(), 512);

  // Scrolled: the origin is added.
  ASSERT_EQ(mTimeline->SetFrame(CGRectMake(0, 0, 150, 100)), noErr);
  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{50, 0}, true));
  frame = FrameOf(1);
  EXPECT_EQ(frame.origin.x, 150);
  EXPECT_EQ(FrameOf(0).origin.x, -50);
}

// Regions away from the visible columns wait hidden; a scroll brings each back at its place, with the
// zoom it missed and its handles placed for it.
TEST_F(TimelineTest, RegionsOutOfSightWaitHiddenAndComeBackPlaced) {
  ASSERT_EQ(mTimeline->SetFrame(CGRectMake(0, 0, 100, 100)), noErr);
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
  for (const char* name : {"a", "b", "c", "d"}) ASSERT_NE(AddTimelineRegion(name, 10000), nullptr);  // 100 px each
  const auto& views = mTimeline->GetTrackViews();
  ASSERT_EQ(views.size(), 4u);
  // Asks the system's view for its visibility, so the test sees what is really shown and not just
  // the region view's own flag.
  const auto shown = [&](size_t inIndex) { return bool(HIViewIsVisible(views[inIndex]->GetViewRef())); };
  // The left edge at 100 still touches the view; 200 and 300 lie beyond it.
  EXPECT_TRUE(shown(0));
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(2));
  EXPECT_FALSE(shown(3));
  EXPECT_TRUE(views[3]->IsOutOfSight());

  // Zoomed while out of sight: every view has the zoom, the frame waits.
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(50, true), 0);
  ASSERT_EQ(mTimeline->RefreshWaveformLength(1), 0);  // the scrolling view's relayout after a zoom
  EXPECT_EQ(views[3]->GetAudioFramesPerPix(), 50);
  EXPECT_FALSE(shown(3));
  ASSERT_TRUE(mTimeline->ScrollTo(CGPoint{580, 0}, true));  // region d: 600 .. 800 in the image
  EXPECT_TRUE(shown(3));
  EXPECT_FALSE(shown(0));
  // Image x 600 less the scroll of 580.
  EXPECT_EQ(FrameOf(3).origin.x, 20);
  EXPECT_EQ(FrameOf(3).size.width, 200);
  // The gain handle at the middle of the 200-px region (its centre at 100).
  HIRect handle{};
  // The handle's frame is in the coordinates of its region view, so its centre is compared with
  // half the region's width, 200 / 2, and the scroll plays no part.
  HIViewGetFrame(views[3]->GetHandle(0, kTrackHandleGain)->GetViewRef(), &handle);
  EXPECT_EQ(handle.origin.x + handle.size.width / 2, 100);

  // What the timeline draws at the region's columns is the region's.
  RGBColor regionBack{};
  views[3]->GetBackPlaneColor(&regionBack);
  const TBTest::Image image = TBTest::Render(mTimeline->GetViewRef());
  // Region d starts at x 20, so x 30 is ten pixels into it; as the fourth region it lies in the
  // lower lane, whose first row is 52.
  EXPECT_EQ(image.Pixel(30, 53) & 0xFFFFFF, RGBOf(regionBack));  // the lower lane, above the wave
}

// A layout after a change reads every region; the zooms and scrolls until the next change place the regions
// near the view alone. After every step each view stands where the PlayList puts it at the zoom, shown only
// in sight, and answers the timeline's zoom; a hidden view given a zoom of its own keeps it until the
// timeline's next zoom, which reaches it too.
TEST_F(TimelineTest, AfterEachZoomScrollAndChangeEveryRegionStandsWhereThePlayListPutsIt) {
  ASSERT_EQ(mTimeline->SetFrame(CGRectMake(0, 0, 100, 100)), noErr);
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
  std::vector<CPlayListTrack*> regions;
  // Lengths of 5000, 6000 and 7000 frames repeat four times, 72000 frames in all. Uneven lengths
  // show a view placed by a neighbour's numbers, which equal ones could hide.
  for (int i = 0; i < 12; ++i) regions.push_back(AddTimelineRegion("r" + std::to_string(i), UInt32(5000 + 1000 * (i % 3))));
  const auto& views = mTimeline->GetTrackViews();
  // Works out each place from the PlayList and the zoom alone and compares the views with it. The
  // last two parameters name one view expected to have a zoom of its own; the default -1 matches
  // no index.
  const auto check = [&](const std::string& inStep, SInt32 inOwnZoomAt = -1, SInt32 inOwnZoom = 0) {
    SCOPED_TRACE(inStep);
    // A failing ASSERT inside this lambda leaves the lambda only, so the test goes on with its
    // next step.
    ASSERT_EQ(views.size(), mList.GetTracksCount());
    const SInt64 fpp = mTimeline->GetAudioFramesPerPix();
    const double origin = mTimeline->ImageOrigin().x;
    for (size_t i = 0; i < views.size(); ++i) {
      SCOPED_TRACE("region at " + std::to_string(i));
      const UInt32 order = UInt32(i + 1);
      ASSERT_EQ(views[i]->GetPlayListTrack(), mList.GetTrackByPlayOrder(order));
      // The offset is divided in whole numbers first and the origin added after. With 50 frames
      // per pixel, scrolled to 700, the seventh region at frame 36000 lies at 720 - 700 = 20.
      const double x = std::trunc(double(SInt64(mList.GetTrackOffsetByPlayOrder(order)) / fpp) + origin);
      const double width =
          double(std::max<SInt64>(1, SInt64(mList.GetTrackByPlayOrder(order)->GetAudioTrackItemLength()) / fpp));
      // Both edges are inclusive: a region that ends at 0 or starts at 100 merely touches the view
      // and still counts as in sight.
      const bool inSight = x + width >= 0 && x <= 100;
      EXPECT_EQ(bool(HIViewIsVisible(views[i]->GetViewRef())), inSight);
      // Checked before hidden views are skipped, because they too must answer the current zoom
      // even while their frames wait.
      EXPECT_EQ(views[i]->GetAudioFramesPerPix(),
                SInt32(i) == inOwnZoomAt ? inOwnZoom : CXPLTrackWaveformGUI::RoundTrackFramesPerPix(SInt32(fpp)));
      // The frame of a hidden view may be out of date, so nothing is asked of it.
      if (!inSight) continue;
      EXPECT_EQ(FrameOf(i).origin.x, x);
      EXPECT_EQ(FrameOf(i).size.width, width);
      EXPECT_EQ(FrameOf(i).origin.y, i % 2 == 0 ? 0 : 52);
    }
  };
  const auto zoom = [&](SInt32 inFramesPerPixel) {
    ASSERT_EQ(mTimeline->SetAudioFramesPerPix(inFramesPerPixel, true), 0);
    ASSERT_EQ(mTimeline->RefreshWaveformLength(1), 0);  // the scrolling view's relayout after a zoom
  };
  // The result of the scroll is not checked; the check that follows reads the origin actually
  // reached.
  const auto scroll = [&](CGFloat inX) { mTimeline->ScrollTo(CGPoint{inX, 0}, true); };
  check("laid out");
  zoom(50);
  check("zoomed in");
  scroll(700);
  check("scrolled into the middle");
  zoom(40);
  check("zoomed in again there");
  scroll(1300);
  check("scrolled on");
  zoom(256);
  check("zoomed out");
  scroll(0);
  zoom(50);
  scroll(650);
  check("back in the middle");

  // Before the removal this region covers frames 18000 to 23000, image x 360 to 460, left of the
  // visible 650 to 750. Taking it out pulls the later ones 100 px to the left, so views in sight
  // must move although the removed one was not.
  SInt32 id = regions[3]->GetAudioTrackItemID();
  ASSERT_EQ(mList.DoCommand(154, &id), 0);
  check("a region before the view removed");
  CPlayList::TrackValueParams move;
  // Its start goes from frame 36000 to 31000 with the removal above, which is image x 620 at this
  // zoom; with its 100 px it reaches to 720 and so into the view.
  move.id = regions[6]->GetAudioTrackItemID();  // in sight
  move.value = -3000;
  const UInt32 before = mList.GetTrackOffsetByID(move.id);
  ASSERT_EQ(mList.DoCommand(185, &move), 0);
  // Were the move refused, the offsets would stay as they were and the check below would pass
  // without testing anything.
  ASSERT_NE(mList.GetTrackOffsetByID(move.id), before);
  // Index 5 is the region made as number 6: one region before it has gone.
  ASSERT_TRUE(HIViewIsVisible(views[5]->GetViewRef()));
  check("a region moved");
  zoom(30);
  scroll(900);
  check("zoomed and scrolled after the changes");

  // A hidden view told a zoom of its own answers it; the timeline's next zoom reaches it as well.
  const size_t last = views.size() - 1;
  // The view has to be hidden here, since the case is about a zoom given to a view that no layout
  // is touching.
  ASSERT_FALSE(HIViewIsVisible(views[last]->GetViewRef()));
  // Set on the region's view itself, past the timeline, whose own zoom stays 30.
  ASSERT_EQ(views[last]->SetAudioFramesPerPix(1024, true), 0);
  scroll(600);
  check("its own zoom kept", SInt32(last), 1024);
  zoom(60);
  check("the next zoom reaches it");
  // Far beyond the end of the image; the check takes the origin from the timeline, so it holds
  // wherever the scroll stops.
  scroll(100000);
  check("scrolled to the end");
}

TEST_F(TimelineTest, RegionsAlternateLanesAndARemovalMovesTheNextDown) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
  AddTimelineRegion("a", 1000);
  CPlayListTrack* second = AddTimelineRegion("b", 2000);
  AddTimelineRegion("c", 3000);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(mTimeline->GetTrackViews().size(), 3u);
  EXPECT_EQ(FrameOf(0).origin.y, 0);
  EXPECT_EQ(FrameOf(1).origin.y, 52);
  EXPECT_EQ(FrameOf(2).origin.y, 0);
  // 1000 + 2000 frames lie before it, 30 px at 100 frames per pixel.
  EXPECT_EQ(FrameOf(2).origin.x, 30);

  SInt32 id = second->GetAudioTrackItemID();
  ASSERT_EQ(mList.DoCommand(154, &id), 0);
  ASSERT_EQ(mTimeline->GetTrackViews().size(), 2u);
  // The lane follows from the place in the list, even indexes above and odd ones below, so the
  // third region changes lanes as it becomes the second.
  EXPECT_EQ(FrameOf(1).origin.y, 52);
  EXPECT_EQ(FrameOf(1).origin.x, 10);  // the gap closed
  EXPECT_EQ(FrameOf(1).size.width, 30);
}

TEST_F(TimelineTest, AnInsertionAtAPlayOrderTakesItsPlaceInTheList) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
  CPlayListTrack* a = AddTimelineRegion("a", 1000);
  CPlayListTrack* b = AddTimelineRegion("b", 1000);
  // The last argument is the play order to insert at, counted from 1: c goes between a and b.
  CPlayListTrack* c = AddTimelineRegion("c", 500, 2);
  ASSERT_TRUE(a && b && c);
  // A reference to the timeline's own list, so the checks after each command read its new
  // contents.
  const auto& views = mTimeline->GetTrackViews();
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0]->GetPlayListTrack(), a);
  EXPECT_EQ(views[1]->GetPlayListTrack(), c);
  EXPECT_EQ(views[2]->GetPlayListTrack(), b);
  // Behind a and c, (1000 + 500) / 100 = 15.
  EXPECT_EQ(FrameOf(2).origin.x, 15);

  // A new play order: the list follows the PlayList.
  CPlayList::TrackValueParams order;
  order.id = c->GetAudioTrackItemID();
  order.value = 3;
  // Command 189 gives c the play order 3, so the order becomes a, b, c, and c stands at (1000 +
  // 1000) / 100 = 20 in the upper lane.
  ASSERT_EQ(mList.DoCommand(189, &order), 0);
  ASSERT_EQ(views.size(), 3u);
  for (UInt32 p = 1; p <= 3; ++p) EXPECT_EQ(views[p - 1]->GetPlayListTrack(), mList.GetTrackByPlayOrder(p)) << p;
  EXPECT_EQ(views[1]->GetPlayListTrack(), b);
  EXPECT_EQ(FrameOf(2).origin.y, 0);
  EXPECT_EQ(FrameOf(2).origin.x, 20);

  // A duplicate is a region of its own.
  order.id = a->GetAudioTrackItemID();
  order.value = 2;
  // Command 188 puts a copy of a at play order 2. Comparing track pointers with the PlayList shows
  // that the new view belongs to the copy and the later ones have moved up by one.
  ASSERT_EQ(mList.DoCommand(188, &order), 0);
  ASSERT_EQ(views.size(), 4u);
  for (UInt32 p = 1; p <= 4; ++p) EXPECT_EQ(views[p - 1]->GetPlayListTrack(), mList.GetTrackByPlayOrder(p)) << p;
}

TEST_F(TimelineTest, ARegionNarrowerThanAPixelIsOnePixelWideAndTheLayoutGoesOn) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(384, true), 0);  // 512
  AddTimelineRegion("tiny", 100);
  AddTimelineRegion("long", 51200);
  ASSERT_EQ(mTimeline->GetTrackViews().size(), 2u);
  // 100 / 512 is 0 in whole numbers, and the width is raised to 1 so that the region can still be
  // seen.
  EXPECT_EQ(FrameOf(0).size.width, 1);
  EXPECT_EQ(FrameOf(1).origin.x, 0);  // offset 100 frames: pixel 0
  EXPECT_EQ(FrameOf(1).size.width, 100);
  EXPECT_EQ(FrameOf(1).origin.y, 52);
}

TEST_F(TimelineTest, WithoutFramesPerPixelNothingIsLaidOut) {
  AddTimelineRegion("a", 44100);
  // The region still gets its view; it is the placing that waits for a zoom.
  ASSERT_EQ(mTimeline->GetTrackViews().size(), 1u);
  EXPECT_EQ(mTimeline->GetAudioFramesPerPix(), 0);
  const HIRect frame = FrameOf(0);
  EXPECT_EQ(frame.origin.x, 0);
  // A division by the zoom of 0 is impossible here, so the frame keeps the width the view was
  // created with.
  EXPECT_EQ(frame.size.width, 200);  // as made: no frames taken as pixels
  EXPECT_EQ(mTimeline->ImageSize().width, 0);
}

TEST_F(TimelineTest, NotificationsWithoutTheirParameterOrForUnknownRegionsChangeNothing) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
  AddTimelineRegion("a", 1000);
  // These messages are sent without the parameter that would say what they are about, and the list
  // must stay untouched.
  for (SInt32 message : {144, 153, 154, 156, 159}) {
    mTimeline->ListenFromManager(message, nullptr);
    EXPECT_EQ(mTimeline->GetTrackViews().size(), 1u) << message;
  }
  // A valid pointer this time, to an id that no region has.
  SInt32 unknown = 987654;
  mTimeline->ListenFromManager(154, &unknown);
  EXPECT_EQ(mTimeline->GetTrackViews().size(), 1u);
  // The rebuilding and redrawing ones keep the list as the PlayList has it.
  for (SInt32 message : {113, 177, 178, 180, 185, 186, 187, 189, 213, 216, 227, 240, 241, 243, 244, 248, 249}) {
    mTimeline->ListenFromManager(message, nullptr);
    // ASSERT rather than EXPECT, because the next line reads the first view and needs it to exist.
    ASSERT_EQ(mTimeline->GetTrackViews().size(), 1u) << message;
    EXPECT_EQ(FrameOf(0).size.width, 10) << message;
  }
}

TEST_F(TimelineTest, ACountMismatchIsOnlyTraced) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
  ASSERT_NE(AddTimelineRegion("a", 1000), nullptr);
  // With the last argument true the region enters the PlayList without the timeline hearing of it,
  // which leaves two regions against one view.
  ASSERT_NE(AddTimelineRegion("unheard", 1000, kPLPositionAppend, true), nullptr);
  // Returned as an error and not thrown; the view the timeline already has stays, even when
  // message 113 asks for the update again.
  EXPECT_EQ(mTimeline->UpdateGUIListOrderByPlayListPlayOrder(), SInt32(err_AssertFailed));
  mTimeline->ListenFromManager(113, nullptr);
  EXPECT_EQ(mTimeline->GetTrackViews().size(), 1u);
}

TEST_F(TimelineTest, ASecondTimeRulerIsRefused) {
  CXPLTimeRulerView* first = nullptr;
  CXPLTimeRulerView* second = nullptr;
  const CGRect frame = CGRectMake(0, 120, 400, 24);
  ASSERT_EQ(CXPLTimeRulerView::Create(nullptr, nullptr, &frame, Pane(), &first, nullptr), 0);
  ASSERT_EQ(CXPLTimeRulerView::Create(nullptr, nullptr, &frame, Pane(), &second, nullptr), 0);
  EXPECT_EQ(mTimeline->SetTimeRuler(first), 0);
  // The first ruler stays in place; a timeline takes one and does not swap it.
  EXPECT_EQ(mTimeline->SetTimeRuler(second), kResultBadValue);
  EXPECT_EQ(mTimeline->GetTimeRuler(), first);
}

TEST_F(TimelineTest, VerticalZoomReachesEveryTrackView) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
  AddTimelineRegion("a", 1000);
  AddTimelineRegion("b", 1000);
  // Zooming in multiplies and zooming out divides: 1 * 2 = 2, then 2 / 4 = 0.5. The last call sets
  // the factor outright, whatever it was before.
  ASSERT_EQ(mTimeline->DoVZoomIn(2), 0);
  EXPECT_EQ(mTimeline->GetVZoomFactor(), 2.0f);
  for (CXPLTrackWaveformGUI* view : mTimeline->GetTrackViews()) EXPECT_EQ(view->GetVZoomFactor(), 2.0f);
  ASSERT_EQ(mTimeline->DoVZoomOut(4), 0);
  for (CXPLTrackWaveformGUI* view : mTimeline->GetTrackViews()) EXPECT_EQ(view->GetVZoomFactor(), 0.5f);
  ASSERT_EQ(mTimeline->DoSetVZoomTo(3.0f), 0);
  for (CXPLTrackWaveformGUI* view : mTimeline->GetTrackViews()) EXPECT_EQ(view->GetVZoomFactor(), 3.0f);
}

// --- Gestures ---

class TimelineGestureTest : public TimelineTest {
protected:
  // Two regions of 10000 frames, with the second as the target: it has one before it and an offset
  // other than 0, which the position and overlap cases need.
  void SetUp() override {
    TimelineTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone; without this line the
    // set-up would go on with a timeline that may not exist.
    if (HasFatalFailure()) return;
    ASSERT_EQ(mTimeline->SetAudioFramesPerPix(100, true), 0);
    CPlayListTrack* a = AddTimelineRegion("a", 10000);
    CPlayListTrack* b = AddTimelineRegion("b", 10000);
    ASSERT_TRUE(a && b);
    mID = b->GetAudioTrackItemID();
    mOffset = mList.GetTrackOffsetByID(mID);
    // Drops what adding the regions has sent.
    mRecorder.heard_.clear();
  }
  // Clears the record first, so the result holds just the commands that this one message caused.
  std::vector<HeardCommand> Send(SInt32 inMessage, void* inParam) {
    mRecorder.heard_.clear();
    mTimeline->ListenToMessageFromController(inMessage, inParam);
    return Heard();
  }
  SInt32 mID = 0;
  UInt32 mOffset = 0;
};

TEST_F(TimelineGestureTest, MessagesBecomeTheirCommands) {
  const double id = mID;
  struct Case {
    SInt32 message;
    std::vector<HeardCommand> commands;
  };
  // The comparison covers order and number as well: 2018 has to send 203 before 217, and a surplus
  // command fails the case.
  const std::vector<Case> idCases = {
      // The fades' modes first, while both are automatic: each double click switches to manual.
      {2029, {{203, {id, 1.0, 0.0}}}},
      {2030, {{204, {id, 1.0, 0.0}}}},
      {2009, {{177, {id}}}},
      {2010, {{180, {id}}}},
      {2011, {{240, {id}}}},
      {2017, {{221, {id}}}},
      {2023, {{222, {id}}}},
      {2018, {{203, {id, 1.0, 0.0}}, {217, {id}}}},
      {2019, {{204, {id, 1.0, 0.0}}, {219, {id}}}},
      {2024, {{218, {id}}}},
      {2025, {{220, {id}}}},
      {2021, {{223, {id}}}},
      {2027, {{224, {id}}}},
      {2022, {{225, {id}}}},
      {2028, {{226, {id}}}},
      {2031, {{197, {id}}}},
      {2032, {{202, {id}}}},
      {2033, {{205, {id}}}},
  };
  for (const Case& c : idCases) {
    SInt32 param = mID;
    EXPECT_EQ(Send(c.message, &param), c.commands) << c.message;
  }
  // Frame 700 counts from the region's start and is passed on as it is by 2020, 2026 and 2006. For
  // 2007 the region's offset is added, 10000 + 700 = 10700, since 158 takes a position in the
  // PlayList. The other messages use the id alone.
  const std::vector<Case> frameCases = {
      {2008, {{179, {}}, {177, {id}}}},
      {2020, {{183, {id, 700.0, 0.0}}}},
      {2026, {{184, {id, 700.0, 0.0}}}},
      {2036, {{211, {id}}}},
      {2037, {{214, {id}}}},
      {2038, {{215, {id}}}},
      {2039, {{212, {id}}}},
      {2006, {{187, {id, 700.0, 0.0}}}},
      {2007, {{158, {double(mOffset + 700)}}}},
  };
  for (const Case& c : frameCases) {
    TrackFrameMsg param{mID, 700};
    EXPECT_EQ(Send(c.message, &param), c.commands) << c.message;
  }
  // 300 is the horizontal part of the drag and -4 the vertical. 2016 turns the sign of the 300
  // round, while 2005, 2034 and 2035 drop the vertical part.
  const std::vector<Case> moveCases = {
      {2005, {{185, {id, 300.0, 1.0}}}},
      {2015, {{196, {id, 300.0, -4.0}}}},
      {2016, {{201, {id, -300.0, -4.0}}}},
      {2034, {{213, {id, 300.0, 0.0}}}},
      {2035, {{216, {id, 300.0, 0.0}}}},
  };
  for (const Case& c : moveCases) {
    TrackMoveMsg param{300, -4, mID, 0};
    EXPECT_EQ(Send(c.message, &param), c.commands) << c.message;
  }
  // 0.5 is exact in float and double alike, so the recorded value can be compared for equality.
  TrackGainMsg gain{0.5f, mID};
  EXPECT_EQ(Send(2012, &gain), (std::vector<HeardCommand>{{191, {id, 0.5, 0.0}}}));
  TrackLengthMsg length{mID, 2500};
  EXPECT_EQ(Send(2013, &length), (std::vector<HeardCommand>{{194, {id, 2500.0, 0.0}}}));
  EXPECT_EQ(Send(2014, &length), (std::vector<HeardCommand>{{199, {id, 2500.0, 0.0}}}));
}

TEST_F(TimelineGestureTest, TheCommandKeyMovesOnlyTheRegionAndADeltaOfZeroSendsNothing) {
  // 0x0100 is the Command key's modifier bit; it turns the last value of command 185 from 1 into
  // 0.
  TrackMoveMsg alone{300, 0, mID, 0x0100};
  EXPECT_EQ(Send(2005, &alone), (std::vector<HeardCommand>{{185, {double(mID), 300.0, 0.0}}}));
  for (SInt32 message : {2005, 2034, 2035}) {
    // The vertical 5 does not count: with a horizontal delta of 0 there is nothing to move.
    TrackMoveMsg still{0, 5, mID, 0};
    EXPECT_TRUE(Send(message, &still).empty()) << message;
  }
  // A third argument of 2 is refused with an error before any command goes out.
  EXPECT_EQ(mTimeline->DoTrimPlayListTrackBy(mID, 10, 2), kResultBadValue);
}

TEST_F(TimelineGestureTest, TheFadeModeMessagesToggleByTheCurrentMode) {
  CPlayListTrackPrms* entry = nullptr;
  ASSERT_TRUE(mList.GetTrackPrmsByID(mID, &entry));
  // Set on the entry directly, so both fades are manual when the messages arrive. The message
  // carries no mode; the timeline reads the current one and sends its opposite, here 0.
  ASSERT_EQ(entry->SetFadeInLengthManualModeOn(1), 0);
  ASSERT_EQ(entry->SetFadeOutLengthManualModeOn(1), 0);
  SInt32 id = mID;
  EXPECT_EQ(Send(2029, &id), (std::vector<HeardCommand>{{203, {double(mID), 0.0, 0.0}}}));
  EXPECT_EQ(Send(2030, &id), (std::vector<HeardCommand>{{204, {double(mID), 0.0, 0.0}}}));
}

TEST_F(TimelineGestureTest, ANullParameterIsIgnored) {
  // The range takes in all the messages of the cases above, 2005 to 2039, and the two numbers
  // after them.
  for (SInt32 message = 2005; message <= 2041; ++message) EXPECT_TRUE(Send(message, nullptr).empty()) << message;
}

TEST_F(TimelineGestureTest, ACutOnAnOverlapShowsTheSheetAndSendsNothing) {
  // The key 2 is the play order of the second region.
  mList.before[2] = 400;  // the first 400 frames lie under the first region
  mList.after[2] = 0;
  // Frame 399 is the last one of the overlap and 400, tried below, the first that may be cut.
  TrackFrameMsg inside{mID, 399};
  EXPECT_TRUE(Send(2006, &inside).empty());
  ASSERT_FALSE(TBTest::AlertLog().empty());
  EXPECT_EQ(TBTest::AlertLog().back().message, "Sorry, it is no possible to cut regions on overlapping area");
  ASSERT_EQ(TBTest::PendingSheets().size(), 1u);
  // The sheet has to go before the next refusal, or the later count of pending sheets would be 2.
  EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
  TrackFrameMsg past{mID, 400};
  EXPECT_EQ(Send(2006, &past), (std::vector<HeardCommand>{{187, {double(mID), 400.0, 0.0}}}));
  mList.after[2] = 1000;
  // With 1000 of the region's 10000 frames under the next one, the forbidden stretch starts at
  // exactly 9000.
  TrackFrameMsg end{mID, 9000};
  EXPECT_TRUE(Send(2006, &end).empty());
  ASSERT_EQ(TBTest::PendingSheets().size(), 1u);
  EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
}

// --- Marker drags ---

TEST_F(TimelineTest, ThePlaybackMarkerDragLocatesThroughTheSenderNamingEntry) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(10, true), 0);
  AddTimelineRegion("a", 10000);
  auto* marker = new CAudioMarker(1, 0, 1, 0, nullptr, 1, 0, 0);
  CGPoint start{0, 10};
  // The drag calls take points in window coordinates, so a point of the timeline is converted
  // first; the null target view stands for the window.
  HIViewConvertPoint(&start, mTimeline->GetViewRef(), nullptr);
  mRecorder.heard_.clear();
  EXPECT_EQ(mTimeline->StartMarkerDrag(marker, 0, start), 1);
  EXPECT_EQ(mTimeline->IsMarkerDragInProgress(), 1);
  CGPoint at{50, 10};
  HIViewConvertPoint(&at, mTimeline->GetViewRef(), nullptr);
  EXPECT_EQ(mTimeline->MoveMarkerToPortPoint(marker, at), 0);
  EXPECT_EQ(mTimeline->EndMarkerDrag(marker, at), 0);
  EXPECT_EQ(mTimeline->IsMarkerDragInProgress(), 0);
  // At 10 frames per pixel x 50 is frame 500. Starting the drag sends nothing, the move sends the
  // position with 135, and the end sends 163.
  EXPECT_EQ(Heard(), (std::vector<HeardCommand>{{135, {500}}, {163, {}}}));
  marker->Release(nullptr);
}

TEST_F(TimelineTest, ACDMarkerDragSelectsItsTrackAndSwitchesItsAutomaticPauseOff) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(10, true), 0);
  AddTimelineRegion("a", 10000);
  // Two CD tracks: 0-2500, and 2500-10000 starting at 3000 after its pause.
  AddCDTrack(0, 0, 2500);
  // Start 3000, pause 500, length 7000: the pause takes up frames 2500 to 3000 and the track ends
  // at 10000.
  const SInt32 id = AddCDTrack(3000, 500, 7000);
  ASSERT_EQ(mList.CDIndexToCDTrackID(2), id);
  CAudioMarker* start = mList.GetCDTrackStartMarkerByCDIndex(2);
  CAudioMarker* pause = mList.GetCDTrackPauseMarkerByCDIndex(2);
  ASSERT_TRUE(start && pause);
  const double d = id;
  // No key, then Shift (0x0200), then Command (0x0100). Without a key 175 goes out ahead of 173;
  // with either key it is left out.
  for (const SInt32 keys : {0, 0x0200, 0x0100}) {
    mRecorder.heard_.clear();
    CGPoint p{0, 10};
    HIViewConvertPoint(&p, mTimeline->GetViewRef(), nullptr);
    EXPECT_EQ(mTimeline->StartMarkerDrag(start, keys, p), 1);
    std::vector<HeardCommand> expected = {{173, {d}}, {171, {d, 0.0, 0.0}}, {162, {}}};
    if (keys == 0) expected.insert(expected.begin(), HeardCommand{175, {}});
    EXPECT_EQ(Heard(), expected) << keys;
    // Closes this drag before the next round starts another; what it sends is dropped by the clear
    // at the top of the loop.
    mTimeline->EndMarkerDrag(start, p);
  }
  // A pause of the CD track's start - the frame, 0 at or past the start; the start at the frame.
  mRecorder.heard_.clear();
  const auto at = [&](CGFloat inX) {
    CGPoint p{inX, 10};
    HIViewConvertPoint(&p, mTimeline->GetViewRef(), nullptr);
    return p;
  };
  // Frames 2500, 3500 and 3000 against the start at 3000: a pause of 3000 - 2500 = 500, then 0 for
  // the frame past the start, then 0 on it.
  CGPoint p = at(250), past = at(350), onStart = at(300);
  mTimeline->MoveMarkerToPortPoint(pause, p);
  mTimeline->MoveMarkerToPortPoint(pause, past);
  mTimeline->MoveMarkerToPortPoint(pause, onStart);
  // The start is moved last because the pauses above are measured from it.
  mTimeline->MoveMarkerToPortPoint(start, p);
  EXPECT_EQ(Heard(), (std::vector<HeardCommand>{
                         {164, {d, 500.0, 0.0}}, {164, {d, 0.0, 0.0}}, {164, {d, 0.0, 0.0}}, {165, {d, 2500.0, 0.0}}}));
}

TEST_F(TimelineTest, AMarkerDraggedPastTheRightEdgeScrollsAndStaysInside) {
  ASSERT_EQ(mTimeline->SetAudioFramesPerPix(10, true), 0);
  AddTimelineRegion("a", 10000);  // 1000 px in a 400-px view
  auto* marker = new CAudioMarker(1, 0, 1, 0, nullptr, 1, 0, 0);
  CGPoint p{405, 10};
  HIViewConvertPoint(&p, mTimeline->GetViewRef(), nullptr);
  mRecorder.heard_.clear();
  EXPECT_EQ(mTimeline->MoveMarkerToPortPoint(marker, p), 0);
  // x 405 is 5 px past the right edge of 400, and the view scrolls by those 5.
  EXPECT_EQ(mTimeline->GetScrollingPosition().x, 5);
  CGPoint local = p;
  HIViewConvertPoint(&local, nullptr, mTimeline->GetViewRef());
  // The move writes the corrected point back into p: 395 in the view plus the scroll of 5 is image
  // x 400, which is frame 4000.
  EXPECT_EQ(local.x, 395);
  EXPECT_EQ(Heard(), (std::vector<HeardCommand>{{135, {4000}}}));  // image x 400
  marker->Release(nullptr);
}

TEST_F(TimelineTest, AGenericMarkerLetGoOutsideTheWindowIsRemoved) {
  auto* marker = new CAudioMarker(5, 0, 12, 0, nullptr, 1, 0, 0);
  CGPoint inside{10, 10};
  // 30 px left of the window. These points are given in window coordinates as they stand, without
  // a conversion.
  CGPoint outside{-30, 10};
  mRecorder.heard_.clear();
  mTimeline->StartMarkerDrag(marker, 0, inside);
  mTimeline->EndMarkerDrag(marker, inside);
  mTimeline->EndMarkerDrag(marker, outside);
  // Both ends send 163; the one outside also sends 2007 with 12, the marker's id from its
  // constructor.
  EXPECT_EQ(Heard(), (std::vector<HeardCommand>{{163, {}}, {163, {}}, {2007, {12}}}));
  marker->Release(nullptr);
}

TEST_F(TimelineTest, WithoutAPlayListNothingIsSent) {
  // Created but never initialized with a PlayList, unlike the fixture's timeline.
  CXPlayListWaveformGUI* lone = nullptr;
  ASSERT_EQ(CXPlayListWaveformGUI::Create(nullptr, nullptr, CGRectMake(0, 0, 100, 100), Pane(), &lone, nullptr), 0);
  SInt32 id = 1;
  // A message from a controller is quietly dropped with 0, whereas the direct calls below report
  // the missing PlayList as an error.
  EXPECT_EQ(lone->ListenToMessageFromController(2009, &id), 0);
  EXPECT_EQ(lone->DoMovePlayListTrackBy(1, 10, 0, 0), SInt32(err_NilPointer));
  EXPECT_EQ(lone->UpdateTrackWaveformGUIList(), SInt32(err_NilPointer));
  EXPECT_EQ(lone->Initialize(nullptr), SInt32(err_NilPointer));
  EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace playlist_gui_test
