// The PlayList's time ruler over a timeline of the tests at 10 frames per pixel (x 100 is frame 1000), its
// clicks scripted on the stepped clock and the transport commands it sends logged by the PlayList: the
// cycle range by click, drag and shift-click, where the playback position goes, the double click, the
// control key's editor ruler, the cursors, the cycle band as drawn and the refusals without a PlayList.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AudioEngine/CTransportUser.h"
#include "ClassLib/LException.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/PlayListGUITestSupport.h"
#include "Toolbox/Events.h"
#include "Toolbox/Testing/TBTest.h"

namespace playlist_gui_test {
namespace {

// The timeline the ruler measures: a waveform view of the tests at its zoom.
class CXRulerTimeline : public CXWaveformGUI {
public:
  explicit CXRulerTimeline(HIViewRef inView) : CXWaveformGUI(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXRulerTimeline");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXRulerTimeline>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tsTl', 'tsTl'}; }
};

// The PlayList, logging the transport commands it is sent.
class CLoggingPlayList : public CPlayList {
public:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    if (inCommand == kTransportCmd_GoTo || inCommand == kTransportCmd_StoreStartPosition)
      sent.emplace_back(inCommand, ioParam != nullptr ? *static_cast<UInt32*>(ioParam) : 0u);
    return CPlayList::DoCommandSelf(inCommand, ioParam);
  }
  std::vector<std::pair<SInt32, UInt32>> sent;
};

using Sent = std::vector<std::pair<SInt32, UInt32>>;

class TimeRuler : public PlayListViewTest {
protected:
  void SetUp() override {
    PlayListViewTest::SetUp();
    if (HasFatalFailure()) return;
    mTimeline = toolkit_test::MakeView<CXRulerTimeline>(Pane(), CGRectMake(0, 50, 360, 100));
    ASSERT_NE(mTimeline, nullptr);
    ASSERT_EQ(mTimeline->SetAudioFramesPerPix(10, false), 0);
    mTimeline->ResizeImageTo(3600, 100, false);
    const CGRect frame = CGRectMake(0, 0, 360, 40);
    ASSERT_EQ(CXPLTimeRulerView::Create(nullptr, nullptr, &frame, Pane(), &mRuler, nullptr), 0);
    ASSERT_EQ(mRuler->Initialize(mTimeline, &mList), 0);
    // A region longer than every range of the tests: the PlayList holds its cycle range within its length.
    ASSERT_NE(AddRegionTo(mList, "ruler", 100000, 2, Sine(100, 0.5), false), nullptr);
    // No range: an empty one (cycle mode 0 stands for the whole PlayList, a range).
    mList.SetCycleMode(3, 0, 0);
  }
  void TearDown() override {
    delete mWindow;  // the views before the PlayList
    mWindow = nullptr;
    PlayListViewTest::TearDown();
  }
  // A press at frame x * 10, moves to the frames given, a release.
  void Drag(UInt32 inFrom, std::vector<UInt32> inTo, UInt32 inKeys = 0) {
    TBTest::Press(mRuler->GetViewRef(), HIPoint{CGFloat(inFrom / 10), 20}, inKeys);
    for (UInt32 to : inTo) TBTest::MoveTo(HIPoint{CGFloat(to / 10), 20}, 0.05);
    TBTest::Release(0.05);
    TBTest::RunInput();
    TBTest::Advance(1.0);
  }
  // A CD track added through the PlayList's command (it takes the record).
  void AddCDTrack(UInt32 inStart, UInt32 inPause, UInt32 inLength) {
    ASSERT_EQ(mList.DoCommand(kPlayListCmd_AddCDTrack,
                              new CPlayListCDTrackPrms(inStart, inPause, inLength, nullptr, 0, nullptr, 1, 0, nullptr)),
              0);
  }
  std::pair<UInt32, UInt32> Cycle() {
    UInt32 s = 0, e = 0;
    mList.GetCycle(&s, &e);
    return {std::min(s, e), std::max(s, e)};
  }
  CLoggingPlayList mList;
  CXRulerTimeline* mTimeline = nullptr;
  CXPLTimeRulerView* mRuler = nullptr;
};

TEST_F(TimeRuler, ClicksAndDragsSetTheCycleAndMoveThePlaybackPosition) {
  struct Case {
    const char* name;
    std::pair<UInt32, UInt32> range;  // before
    UInt32 position;
    UInt32 from;
    std::vector<UInt32> to;
    UInt32 keys;
    std::pair<UInt32, UInt32> cycle;
    Sent sent;
  };
  const Case cases[] = {
      {"PlainClickWithoutARange", {0, 0}, 3000, 1000, {}, 0, {1000, 1000}, {{135, 1000}, {145, 0}}},
      {"DragLeftMovesToTheAnchor", {0, 0}, 700, 1000, {800, 500}, 0, {500, 1000}, {{135, 1000}}},
      {"DragRightFromInside", {0, 0}, 700, 500, {1000}, 0, {500, 1000}, {}},
      {"DragRightFromOutside", {0, 0}, 3000, 500, {1000}, 0, {500, 1000}, {{135, 500}}},
      {"ShiftNearTheEnd", {1000, 2000}, 1500, 1900, {}, shiftKey, {1000, 1900}, {}},
      {"ShiftNearTheStart", {1000, 2000}, 1500, 1100, {}, shiftKey, {1100, 2000}, {}},
      {"ShiftLeftOfIt", {1000, 2000}, 1500, 500, {}, shiftKey, {500, 2000}, {}},
      {"ShiftRightOfIt", {1000, 2000}, 1500, 3000, {}, shiftKey, {1000, 3000}, {}},
      {"ShiftWithoutARange", {0, 0}, 1500, 2500, {}, shiftKey, {1500, 2500}, {}},
      {"PlainClickInsideEmptiesIt", {1000, 2000}, 3000, 1500, {}, 0, {1500, 1500}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mList.SetCycleMode(3, c.range.first, c.range.second);
    mList.SetPlaybackPosition(c.position);
    mList.sent.clear();
    Drag(c.from, c.to, c.keys);
    EXPECT_EQ(Cycle(), c.cycle);
    EXPECT_EQ(mList.GetCycleMode(), 3);
    EXPECT_EQ(mList.sent, c.sent);
  }
}

TEST_F(TimeRuler, ADragLeftOfTheRulerStopsAtItsEdge) {
  TBTest::Press(mRuler->GetViewRef(), HIPoint{50, 20});
  TBTest::MoveTo(HIPoint{-30, 20}, 0.05);
  TBTest::Release(0.05);
  TBTest::RunInput();
  EXPECT_EQ(Cycle(), (std::pair<UInt32, UInt32>{0, 500}));
}

TEST_F(TimeRuler, ADoubleClickMovesThePlaybackPositionThere) {
  TBTest::DoubleClick(mRuler->GetViewRef(), HIPoint{120, 20});
  TBTest::RunInput();
  // The first click's own (no range: a move there), then the double click's.
  EXPECT_EQ(mList.sent, (Sent{{135, 1200}, {145, 0}, {135, 1200}, {145, 0}}));
  EXPECT_EQ(Cycle(), (std::pair<UInt32, UInt32>{1200, 1200})) << "outside every CD track the range stays empty";
}

TEST_F(TimeRuler, ADoubleClickCyclesTheCDTrackUnderIt) {
  // Two CD tracks: 0-2000, and 2000-100000 with its pause 2000-2500.
  AddCDTrack(0, 0, 2000);
  AddCDTrack(2500, 500, 97500);
  ASSERT_EQ(mList.GetCDTracksCount(), 2u);
  struct Case {
    const char* name;
    CGFloat x;
    std::pair<UInt32, UInt32> cycle;
  };
  for (const Case& c : {Case{"FirstTrack", 100, {0, 2000}}, Case{"OnTheSecondsPause", 210, {2000, 100000}},
                        Case{"SecondTrack", 300, {2000, 100000}}}) {
    SCOPED_TRACE(c.name);
    mList.SetCycleMode(3, 0, 0);
    mList.sent.clear();
    TBTest::DoubleClick(mRuler->GetViewRef(), HIPoint{c.x, 20});
    TBTest::RunInput();
    TBTest::Advance(1.0);
    EXPECT_EQ(Cycle(), c.cycle);
    const UInt32 frame = UInt32(c.x * 10);
    ASSERT_GE(mList.sent.size(), 2u);
    EXPECT_EQ(mList.sent[mList.sent.size() - 2], (std::pair<SInt32, UInt32>{135, frame}));
    EXPECT_EQ(mList.sent.back(), (std::pair<SInt32, UInt32>{145, 0u}));
    EXPECT_EQ(mList.GetPlaybackPosition(), frame);
  }
}

TEST_F(TimeRuler, ThePauseBandCoversTheTwoSecondsBeforeACDTracksStart) {
  // At 10 frames per pixel 2 s at 44100 Hz are 8820 px: the second CD track starts at 100000 (image x
  // 10000) after a pause of 88200 frames (from image x 1180). A second region makes the PlayList 200000
  // frames long.
  ASSERT_NE(AddRegionTo(mList, "ruler2", 100000, 2, Sine(100, 0.5), false), nullptr);
  mTimeline->ResizeImageTo(20000, 100, false);
  AddCDTrack(0, 0, 11800);
  AddCDTrack(100000, 88200, 100000);
  ASSERT_EQ(mList.GetCDTrackPause(mList.CDIndexToCDTrackID(2)), 88200u);
  const auto at = [&](int inX, int inY) { return TBTest::Pixel(mRuler->GetViewRef(), inX, inY) & 0xFFFFFF; };
  const UInt32 plain = at(20, 8);
  // The start of the pause: image 1000 at the left edge, the band from x 180.
  mTimeline->ScrollTo(CGPoint{1000, 0}, false);
  mRuler->Invalidate();
  const UInt32 band = at(300, 8);
  EXPECT_NE(band, plain);
  for (int x : {180, 181, 359}) EXPECT_EQ(at(x, 8), band) << x;
  for (int x : {0, 179}) EXPECT_EQ(at(x, 8), plain) << x;
  EXPECT_EQ(at(300, 2), band);
  EXPECT_EQ(at(300, 14), band);
  EXPECT_NE(at(300, 1), band);
  EXPECT_NE(at(300, 15), band);
  // Its end: image 9900 at the left edge, the band up to x 99, the CD track from x 100.
  mTimeline->ScrollTo(CGPoint{9900, 0}, false);
  mRuler->Invalidate();
  for (int x : {0, 50, 99}) EXPECT_EQ(at(x, 8), band) << x;
  for (int x : {100, 101, 359}) EXPECT_EQ(at(x, 8), plain) << x;
  // Inside it, the whole width.
  mTimeline->ScrollTo(CGPoint{5000, 0}, false);
  mRuler->Invalidate();
  for (int x : {0, 180, 359}) EXPECT_EQ(at(x, 8), band) << x;
}

TEST_F(TimeRuler, WithoutCDTracksOrWithAnEmptyPlayListNoPauseBandIsDrawn) {
  const auto at = [&](int inX, int inY) { return TBTest::Pixel(mRuler->GetViewRef(), inX, inY) & 0xFFFFFF; };
  const UInt32 plain = at(20, 8);
  for (int x : {0, 100, 359}) EXPECT_EQ(at(x, 8), plain) << x;
  CLoggingPlayList empty;
  ASSERT_EQ(mRuler->Initialize(mTimeline, &empty), 0);
  mRuler->Invalidate();
  for (int x : {0, 100, 359}) EXPECT_EQ(at(x, 8), plain) << x;
  ASSERT_EQ(mRuler->Initialize(mTimeline, &mList), 0);
}

// A PlayList whose sample rate reads 0 (a first region of no rate).
class CRatelessPlayList : public CLoggingPlayList {
public:
  float GetCurrentSampleRate() override { return 0; }
};

TEST_F(TimeRuler, APlayListOfRateZeroStillShowsItsPausesAndCyclesByCDTrack) {
  CRatelessPlayList list;
  ASSERT_NE(AddRegionTo(list, "rateless", 100000, 2, Sine(100, 0.5), false), nullptr);
  ASSERT_EQ(list.DoCommand(kPlayListCmd_AddCDTrack, new CPlayListCDTrackPrms(0, 0, 1000, nullptr, 0, nullptr, 1, 0, nullptr)), 0);
  ASSERT_EQ(list.DoCommand(kPlayListCmd_AddCDTrack,
                           new CPlayListCDTrackPrms(3000, 2000, 97000, nullptr, 0, nullptr, 1, 0, nullptr)),
            0);
  ASSERT_EQ(mRuler->Initialize(mTimeline, &list), 0);
  const auto at = [&](int inX, int inY) { return TBTest::Pixel(mRuler->GetViewRef(), inX, inY) & 0xFFFFFF; };
  EXPECT_NE(at(150, 8), at(50, 8)) << "the pause 1000-3000 is x 100-300";
  EXPECT_EQ(at(150, 8), at(299, 8));
  TBTest::DoubleClick(mRuler->GetViewRef(), HIPoint{320, 20});
  TBTest::RunInput();
  UInt32 s = 0, e = 0;
  list.GetCycle(&s, &e);
  EXPECT_EQ(std::pair(std::min(s, e), std::max(s, e)), (std::pair<UInt32, UInt32>{1000, 100000}));
  ASSERT_EQ(mRuler->Initialize(mTimeline, &mList), 0);
  list.Lock();
  while (list.GetTracksCount() > 0) list.DoRemovePlayListTrack(list.PlayOrderToTrackID(1), 1);
  list.Unlock();
}

TEST_F(TimeRuler, WithControlItIsTheEditorsRuler) {
  mList.SetCycleMode(3, 1000, 2000);
  Drag(1500, {1700}, controlKey);
  EXPECT_EQ(Cycle(), (std::pair<UInt32, UInt32>{1000, 2000}));
  EXPECT_TRUE(mList.sent.empty());
  TCarbonEvent moved(kEventClassMouse, kEventMouseMoved);
  CResourceUtilities::SetCursor(1000);
  moved.SetParameter(kEventParamKeyModifiers, UInt32(0));
  EXPECT_EQ(mRuler->AdjustMouse(moved), 0);
  EXPECT_EQ(TBTest::CursorID(), 1519);
  EXPECT_TRUE(TBTest::CursorIsColour());
  moved.SetParameter(kEventParamKeyModifiers, UInt32(controlKey));
  mRuler->AdjustMouse(moved);
  EXPECT_EQ(TBTest::CursorID(), kTimeRulerDragCursorID);  // the timeline is wider than shown
}

TEST_F(TimeRuler, TheCycleBandIsClippedToTheViewAndAbsentLeftOfIt) {
  constexpr UInt32 kBand = 0x636363;  // 25500 / 65535 of full scale
  const auto at = [&](int inX, int inY) { return TBTest::Pixel(mRuler->GetViewRef(), inX, inY) & 0xFFFFFF; };
  mList.SetCycleMode(3, 1000, 2000);
  EXPECT_EQ(at(150, 25), kBand);
  EXPECT_EQ(at(100, 18), kBand);
  EXPECT_EQ(at(199, 33), kBand);
  EXPECT_NE(at(99, 25), kBand);
  EXPECT_NE(at(200, 25), kBand);
  EXPECT_NE(at(150, 17), kBand);
  EXPECT_NE(at(150, 34), kBand);
  // Scrolled so that the range lies left of the view: no band.
  mTimeline->ScrollTo(CGPoint{250, 0}, false);
  mRuler->Invalidate();
  for (int x : {0, 100, 300}) EXPECT_NE(at(x, 25), kBand) << x;
  // A range reaching past both edges fills the whole width.
  mList.SetCycleMode(3, 1000, 90000);
  mRuler->Invalidate();  // as the timeline does when the PlayList's cycle changes
  EXPECT_EQ(at(0, 25), kBand);
  EXPECT_EQ(at(359, 25), kBand);
  // Cycle mode 0 shows none.
  mList.SetCycleMode(0, 1000, 90000);
  mRuler->Invalidate();
  EXPECT_NE(at(100, 25), kBand);
}

// The ruler painted straight through the layer, as its paint draws it, has the pixels of its render in
// the window: the ticks and labels, a pause band and the cycle band, each time it is drawn again.
TEST_F(TimeRuler, PaintedThroughTheLayerItHasThePixelsOfItsRender) {
  ASSERT_NE(AddRegionTo(mList, "ruler2", 100000, 2, Sine(100, 0.5), false), nullptr);
  mTimeline->ResizeImageTo(20000, 100, false);
  AddCDTrack(0, 0, 11800);
  AddCDTrack(100000, 88200, 100000);
  mList.SetCycleMode(3, 9000, 11000);
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);  // the labels' style
  for (const CGFloat image : {0.0f, 1000.0f, 950.5f}) {
    mTimeline->ScrollTo(CGPoint{image, 0}, false);
    mRuler->Invalidate();
    const TBTest::Image painted = TBTest::PaintAlone(mRuler->GetViewRef());
    mRuler->Invalidate();
    const TBTest::Image rendered = TBTest::Render(mRuler->GetViewRef());
    ASSERT_EQ(painted.pixels.size(), size_t(360 * 40)) << image;
    EXPECT_TRUE(painted.pixels == rendered.pixels) << image;
    // Not a blank: the labels' and the bands' colours are among the pixels.
    EXPECT_GT(std::set<UInt32>(painted.pixels.begin(), painted.pixels.end()).size(), 3u) << image;
  }
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
}

// A screenshot for a reviewer (<build>/Screenshots/PlayListTimeRuler-<scheme>.png): the ruler over the
// timeline with a cycle range, in both palettes.
TEST_F(TimeRuler, ScreenshotWithACycleRangeInBothSchemes) {
  mList.SetCycleMode(3, 800, 2300);
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);  // the labels' style
  for (const auto& scheme : {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme.first);
    mRuler->Invalidate();
    EXPECT_TRUE(TBTest::Render(mWindow->GetWindowRef())
                    .Save(std::string(TPH_BUNDLE_DIR) + "/../Screenshots/PlayListTimeRuler-" + scheme.second + ".png"));
  }
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
}

TEST_F(TimeRuler, WithoutAPlayListClicksAnswerNilP) {
  ASSERT_EQ(mRuler->Initialize(mTimeline, nullptr), 0);
  TCarbonEvent press(kEventClassMouse, kEventMouseDown);
  press.SetParameter(kEventParamMouseLocation, HIPoint{10, 10});
  EXPECT_EQ(mRuler->DoSingleClick(press, nullptr), SInt32(err_NilPointer));
  EXPECT_EQ(mRuler->DoDoubleClick(press, nullptr), SInt32(err_NilPointer));
  EXPECT_EQ(mRuler->DoTripleClick(press, nullptr), 0);
  EXPECT_EQ(mRuler->GetKind().signature, OSType('plTR'));
}

}  // namespace
}  // namespace playlist_gui_test
