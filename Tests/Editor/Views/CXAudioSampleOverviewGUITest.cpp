// The overview and its frame window over the scrolling view, in the window of the test nib: the
// overview's scale by the file's length and the view's width (and again after a resize), its vertical scale
// kept and the time ruler refused; the bar over the overview pixels of the visible range in the scrolling
// view's colours; clicks, bands, shift and option drags, double and triple clicks; the cursors and the
// wheel; the frame window before it has a scale or an owner; screenshots of the three views.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Core/Errors/ResultCodes.h"
#include "Editor/ScrollingTestSupport.h"
#include "Editor/Views/CXLevelRulerView.h"
#include "Toolbox/CarbonEvents.h"

namespace {

using editor_test::PixelOf;

// The editor's frame window that notes its owner's force-free flag on every tracking pass.
class CXNotingFrameWindow : public CXAudioSampleFrameWindowView {
public:
  explicit CXNotingFrameWindow(HIViewRef inView) : CXAudioSampleFrameWindowView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXNotingFrameWindow");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXNotingFrameWindow>(GetClassID()); }
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override {
    if (auto* owner = dynamic_cast<CXAudioSampleScrollingGUI*>(GetScrollingGUI())) forceFree.push_back(owner->GetForceFreeMarker());
    return CXAudioSampleFrameWindowView::HotSpotAction(inPoint, inPrevious, inInside, inModifiers);
  }
  std::vector<UInt32> forceFree;
};

class CXAudioSampleOverviewGUITest : public editor_test::ScrollingViewTest {
protected:
  // The three views on a file of the frames; the scrolling view at 10 frames per pixel from the frame.
  void Show(UInt32 inFrames, UInt32 inLeftFrame = 0) {
    CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
    sample = Long(inFrames);
    Wire(sample);
    ASSERT_EQ(scrolling->SetAudioFramesPerPix(10, true), 0);
    scrolling->ScrollToByAudioFrame(float(inLeftFrame), true);
  }
  HIViewRef Bar() { return frameWindow->GetViewRef(); }
  static RGBColor Colour(void (CXWaveformGUI::*inGetter)(RGBColor*), CXWaveformGUI* inView) {
    RGBColor c{};
    (inView->*inGetter)(&c);
    return c;
  }
  static SInt32 Adjust(CXView* inView, UInt32 inModifiers) {
    TCarbonEvent event(kEventClassMouse, kEventMouseMoved);
    event.SetParameter(kEventParamKeyModifiers, inModifiers);
    return inView->AdjustMouse(event);
  }
  CAudioSample* sample = nullptr;
};

TEST_F(CXAudioSampleOverviewGUITest, TheScaleFollowsTheLengthAndTheWidth) {
  struct Case {
    const char* name;
    UInt32 frames;
    SInt32 fpp;
  };
  const Case cases[] = {
      {"HundredThousand", 100000, 100},
      {"AMultipleOf128", 128000, 128},
      {"OnePastAMultipleOf128", 128001, 129},  // the file across the width, not across half of it
      {"TwoHundredFiftySix", 256000, 256},
      {"ThreeSeconds", 132300, 133},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAudioSample* s = Long(c.frames, std::string(c.name) + ".wav");
    auto* view = Make<CXAudioSampleOverviewGUI>('asoG', 2);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Initialize(s), 0);
    EXPECT_EQ(view->GetAudioFramesPerPix(), c.fpp);
    EXPECT_EQ(view->ImageSizeD().width, 1000);
  }
  // A resize recomputes the scale and gives it to the frame window, which moves the bar with it.
  Show(100000, 20000);
  EXPECT_EQ(overview->GetLevelRuler()->GetBottomOffset(), 8);
  EXPECT_FLOAT_EQ(frameWindow->GetAudioFramesPerPix(), 100);
  HIRect frame = editor_test::FrameOf(overview);
  frame.size.width = 500;
  ASSERT_EQ(overview->SetFrame(frame), noErr);
  EXPECT_EQ(overview->GetAudioFramesPerPix(), 200);
  EXPECT_EQ(overview->ImageSizeD().width, 500);
  EXPECT_FLOAT_EQ(frameWindow->GetAudioFramesPerPix(), 200);
  // The vertical zooms of the editor and its time ruler leave the overview as it is.
  EXPECT_EQ(overview->ListenFromManager(183, nullptr), 0);
  EXPECT_FLOAT_EQ(overview->GetVZoomFactor(), 1.0f);
  EXPECT_FALSE(overview->StartTimeRulerDrag());
  EXPECT_EQ(overview->ListenFromManager(178, nullptr), 0);
  EXPECT_EQ(overview->GetAudioFramesPerPix(), 200);
}

TEST_F(CXAudioSampleOverviewGUITest, TheBarLiesOverTheOverviewPixelsOfTheVisibleRangeInTheOwnersColours) {
  Show(100000, 30000);  // frames 30000 .. 40000: overview pixels 300 .. 400
  EXPECT_FLOAT_EQ(frameWindow->GetStartFrame(), 30000);
  EXPECT_FLOAT_EQ(frameWindow->GetEndFrame(), 40000);
  const TBTest::Image image = TBTest::Render(Bar());
  RGBColor bar{};
  frameWindow->GetForegroundColor(&bar);
  const UInt32 inside = PixelOf(Colour(&CXWaveformGUI::GetBackPlaneColor, scrolling));
  EXPECT_EQ(image.Pixel(0, 0), PixelOf(Colour(&CXWaveformGUI::GetXAxeColor, scrolling)));
  for (int x : {300, 350, 399}) EXPECT_EQ(image.Pixel(x, 8), PixelOf(bar)) << x;
  for (int x : {250, 450, 900}) EXPECT_EQ(image.Pixel(x, 8), inside) << x;
}

TEST_F(CXAudioSampleOverviewGUITest, AStillClickCentresTheRangeAndZoomsToTheSameRange) {
  Show(100000, 30000);
  TBTest::ClickAt(Bar(), HIPoint{500, 8});
  TBTest::RunInput();
  // The bar (300 .. 401 px) centred on the click: (500 - 50.5) x 100 frames at the left.
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 10);
  EXPECT_EQ(ScrollX(scrolling), 4495);
  EXPECT_EQ(scrolling->GetForceFreeMarker(), 0u);
}

TEST_F(CXAudioSampleOverviewGUITest, BandsShiftAndOptionDragsMoveAndZoomTheScrollingView) {
  struct Case {
    const char* name;
    UInt32 leftFrame;  // the scrolling view at 10 frames per pixel from there
    double press;
    UInt32 modifiers;
    std::vector<double> moves;
    SInt32 fpp;
    double scrollX;
  };
  const Case cases[] = {
      // Right to left: the band from the mouse to the click, 1000 .. 4000 at the release.
      {"BandRightToLeft", 0, 40, 0, {10}, 4, 125},
      // Back where it began: one overview pixel, 4000 .. 4100.
      {"BandOfNoLength", 0, 40, 0, {60, 40}, 1, 3550},
      // Shift right of the bar's middle: the end to the click, the start kept (0 .. 30000).
      {"ShiftMovesTheEnd", 0, 300, shiftKey, {}, 30, 0},
      // Shift left of it: the start to the click, the end kept (10000 .. 60000).
      {"ShiftMovesTheStart", 50000, 100, shiftKey, {}, 50, 200},
      // Option: centred on the click, then moved by 5 px of 100 frames without a zoom.
      {"OptionMovesBy5Pixels", 30000, 350, optionKey, {355}, 10, 3045},
      {"OptionStopsAtTheStart", 0, 40, optionKey, {20}, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
    Show(100000, c.leftFrame);
    TBTest::Press(Bar(), HIPoint{CGFloat(c.press), 8}, c.modifiers);
    for (double x : c.moves) TBTest::MoveTo(HIPoint{CGFloat(x), 8}, 0.05);
    TBTest::Release(0.05);
    TBTest::RunInput();
    EXPECT_EQ(scrolling->GetAudioFramesPerPix(), c.fpp);
    EXPECT_EQ(ScrollX(scrolling), c.scrollX);
    EXPECT_EQ(frameWindow->IsDrawingBand(), 0);
    EXPECT_EQ(frameWindow->IsMoving(), 0u);
  }
}

TEST_F(CXAudioSampleOverviewGUITest, TheOwnerFollowsNoPlaybackWhileTheMouseTracksTheFrame) {
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  sample = Long(100000);
  scrolling = Scrolling();
  overview = Make<CXAudioSampleOverviewGUI>('asoG', 2);
  SInt32 err = 0;
  auto* noting = CXViewCreator<CXNotingFrameWindow>::Create(mWindow->FindControlByID('asFW', 1440), nullptr, 1, &err);
  ASSERT_NE(noting, nullptr);
  ASSERT_EQ(scrolling->Initialize(sample), 0);
  ASSERT_EQ(overview->Initialize(sample), 0);
  scrolling->SetFrameWindowView(noting);
  overview->SetFrameWindowView(noting);
  TBTest::Press(noting->GetViewRef(), HIPoint{40, 8});
  TBTest::MoveTo(HIPoint{60, 8}, 0.05);
  TBTest::Release(0.05);
  TBTest::RunInput();
  ASSERT_FALSE(noting->forceFree.empty());
  for (UInt32 flag : noting->forceFree) EXPECT_EQ(flag, 1u);
  EXPECT_EQ(scrolling->GetForceFreeMarker(), 0u);
}

TEST_F(CXAudioSampleOverviewGUITest, DoubleAndTripleClicksZoomToTheMarkersAroundAndFullyOut) {
  Show(100000, 30000);
  TBTest::DoubleClick(Bar(), HIPoint{100, 8});  // no markers: the whole file
  TBTest::RunInput();
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 100);
  MarkerPositionParams add{0, 2, 5000, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &add), 0);
  add.position = 20000;
  ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &add), 0);
  TBTest::Advance(2);  // a new click, not the third of those
  TBTest::DoubleClick(Bar(), HIPoint{100, 8});  // frame 10000: 5000 .. 20000
  TBTest::RunInput();
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 16);
  EXPECT_EQ(ScrollX(scrolling), 312 - 31);
  TBTest::Advance(2);
  for (int i = 0; i < 3; ++i) TBTest::ClickAt(Bar(), HIPoint{700, 8});
  TBTest::RunInput();
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 100);
  EXPECT_EQ(ScrollX(scrolling), 0);
}

TEST_F(CXAudioSampleOverviewGUITest, CursorsByTheOptionKeyAndTheWheelDriveTheOwnerDirectly) {
  Show(100000, 30000);
  EXPECT_EQ(Adjust(frameWindow, optionKey), 0);
  EXPECT_EQ(TBTest::CursorID(), 1000);
  EXPECT_EQ(Adjust(frameWindow, 0), 0);
  EXPECT_EQ(TBTest::CursorID(), 1001);
  TCarbonEvent bare(kEventClassMouse, kEventMouseMoved);
  EXPECT_NE(frameWindow->AdjustMouse(bare), 0);
  const auto wheel = [&](UInt16 inAxis, SInt32 inDelta) {
    TCarbonEvent event(kEventClassMouse, kEventMouseWheelMoved);
    event.SetParameter(kEventParamMouseWheelAxis, typeMouseWheelAxis, inAxis);
    event.SetParameter(kEventParamMouseWheelDelta, typeSInt32, inDelta);
    event.SetParameter(kEventParamKeyModifiers, UInt32(0));
    return frameWindow->HandleMouseWheelMoved(nullptr, event);
  };
  EXPECT_EQ(wheel(kEventMouseWheelAxisX, -2), eventNotHandledErr);
  EXPECT_EQ(ScrollX(scrolling), 3020);
  EXPECT_EQ(wheel(kEventMouseWheelAxisY, 1), eventNotHandledErr);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 6);  // 10 / 2, raised to the even 6
  // The extremes of a delta scroll to the ends.
  EXPECT_EQ(wheel(kEventMouseWheelAxisX, std::numeric_limits<SInt32>::min()), eventNotHandledErr);
  EXPECT_EQ(ScrollX(scrolling), std::ceil(100000.0 / 6) - 1000);
  EXPECT_EQ(wheel(kEventMouseWheelAxisX, std::numeric_limits<SInt32>::max()), eventNotHandledErr);
  EXPECT_EQ(ScrollX(scrolling), 0);
}

TEST_F(CXAudioSampleOverviewGUITest, WithoutAScaleNoBarAndNoMouseWithoutAnOwnerNoTracking) {
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  sample = Long(100000);
  scrolling = Scrolling();
  frameWindow = Make<CXAudioSampleFrameWindowView>('asFW', 1440);
  ASSERT_EQ(scrolling->Initialize(sample), 0);
  ASSERT_EQ(frameWindow->StartTracking(HIPoint{10, 8}, 0), SInt32(err_NilPointer));
  RGBColor background{}, border{};
  frameWindow->GetBackgroundColor(&background);
  frameWindow->GetFrameColor(&border);
  TBTest::Image image = TBTest::Render(Bar());
  EXPECT_EQ(image.Pixel(0, 0), PixelOf(border));  // its own colours without an owner
  EXPECT_EQ(image.Pixel(500, 8), PixelOf(background));
  scrolling->SetFrameWindowView(frameWindow);
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(10, true), 0);
  scrolling->ScrollToByAudioFrame(30000, true);
  image = TBTest::Render(Bar());
  const UInt32 inside = PixelOf(Colour(&CXWaveformGUI::GetBackPlaneColor, scrolling));
  const UInt32 ownerBorder = PixelOf(Colour(&CXWaveformGUI::GetXAxeColor, scrolling));
  for (int x : {0, 300, 350, 998, 999}) EXPECT_EQ(image.Pixel(x, 8), x == 0 || x == 999 ? ownerBorder : inside) << x;
  TBTest::ClickAt(Bar(), HIPoint{700, 8});
  TBTest::RunInput();
  EXPECT_EQ(ScrollX(scrolling), 3000);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 10);
}

TEST_F(CXAudioSampleOverviewGUITest, ScreenshotsOfTheScrollingViewAboveItsOverviewAndBar) {
  for (const auto& scheme : editor_test::kSchemes) {
    SCOPED_TRACE(scheme.second);
    CAudioSample* music = ShowMusic(scheme.first);
    CAudioSelection selection(1, 20000, 34000);
    PlayerSelectionParams params{&selection, 0};
    music->DoCommand(kPlayerCmd_SetSelection, &params);
    for (UInt32 position : {8000u, 12000u}) {
      UInt32 frame = position;
      music->DoCommand(position == 8000 ? kCmdUpdatePlaybackPosition : kCmdSetEditPosition, &frame);
    }
    MarkerPositionParams add{0, 2, 26000, nullptr, nullptr};
    music->DoCommand(kCmdAddGenericMarker, &add);
    ASSERT_EQ(scrolling->DoZoomFromTo(14000, 40000), 0);
    const TBTest::Image image = TBTest::Render(mWindow->GetWindowRef());
    EXPECT_TRUE(image.Save(editor_test::ScreenshotFolder() + "/EditorScrollingOverview-" + scheme.second + ".png"));
  }
}

TEST_F(CXAudioSampleOverviewGUITest, ABandBeingDrawnIsTheBarFromTheAnchorToTheMouse) {
  for (const auto& scheme : editor_test::kSchemes) {
    SCOPED_TRACE(scheme.second);
    ShowMusic(scheme.first);
    ASSERT_EQ(scrolling->DoZoomFromTo(14000, 40000), 0);
    // The frame window's 1000 px over 69200 frames: 70 frames a pixel. A band from 600 back to 250.
    ASSERT_FLOAT_EQ(frameWindow->GetAudioFramesPerPix(), 70);
    ASSERT_EQ(frameWindow->StartTracking(HIPoint{600, 8}, 0), 0);
    ASSERT_EQ(frameWindow->HotSpotAction(HIPoint{250, 8}, HIPoint{600, 8}, true, 0), 0);
    EXPECT_EQ(frameWindow->IsDrawingBand(), 1);
    EXPECT_FLOAT_EQ(frameWindow->GetStartFrame(), 250 * 70);
    EXPECT_FLOAT_EQ(frameWindow->GetEndFrame(), 600 * 70);
    RGBColor bar{};
    frameWindow->GetForegroundColor(&bar);
    const TBTest::Image strip = TBTest::Render(Bar());
    for (int x : {260, 400, 590}) EXPECT_EQ(strip.Pixel(x, 8), PixelOf(bar)) << x;
    for (int x : {200, 650}) EXPECT_NE(strip.Pixel(x, 8), PixelOf(bar)) << x;
    const TBTest::Image image = TBTest::Render(mWindow->GetWindowRef());
    EXPECT_TRUE(image.Save(editor_test::ScreenshotFolder() + "/EditorFrameWindowBand-" + scheme.second + ".png"));
    ASSERT_EQ(frameWindow->EndTracking(1, 1, 0), 0);  // the band becomes the visible range
    EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 26);
  }
}

}  // namespace
