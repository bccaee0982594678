// The waveform view base on a concrete view of the tests: the rounding of frames per pixel, the
// conversions, the horizontal zooms (around the visible centre, at a frame, out, to a range) and the
// vertical ones with their refusals, the colours copied from the class defaults and refreshed from them, and
// the drag hooks' answers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "GUI/Toolkit/Views/ToolkitTestViews.h"

namespace {

class CXTestWaveform : public CXWaveformGUI {
public:
  explicit CXTestWaveform(HIViewRef inView) : CXWaveformGUI(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXTestWaveform");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXTestWaveform>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tsWf', 'tsWf'}; }
};

// A view 100 wide in the test window's pane, its image 1000 wide.
class CXWaveformGUITest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mView = toolkit_test::MakeView<CXTestWaveform>(mWindow->FindControlByID('tPan', 1), CGRectMake(0, 0, 100, 50));
    ASSERT_NE(mView, nullptr);
    mView->ResizeImageTo(1000, 50, true);
  }
  CXTestWaveform* mView = nullptr;
};

TEST_F(CXWaveformGUITest, FramesPerPixelAreStoredRounded) {
  struct Case {
    const char* name;
    SInt32 value;
    SInt32 result;
    SInt32 stored;  // from 10
  };
  const Case cases[] = {
      {"ZeroRefused", 0, kResultBadValue, 10},      {"NegativeRefused", -1, kResultBadValue, 10},
      {"One", 1, 0, 1},                             {"OddRaised", 3, 0, 4},
      {"EvenKept", 64, 0, 64},                      {"OneHundredTwentySeven", 127, 0, 128},
      {"OneHundredTwentyEight", 128, 0, 128},       {"JustAbove", 129, 0, 256},
      {"AMultipleMovesOneStep", 256, 0, 384},       {"ThreeHundred", 300, 0, 384},
      {"ThreeHundredEightyFour", 384, 0, 512},      {"Huge", std::numeric_limits<SInt32>::max(), 0, 2147483520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(mView->SetAudioFramesPerPix(10, false), 0);
    EXPECT_EQ(mView->SetAudioFramesPerPix(c.value, true), c.result);
    EXPECT_EQ(mView->GetAudioFramesPerPix(), c.stored);
  }
  // The stored value compares with what was stored: 256 again on 384 stores 384 again.
  ASSERT_EQ(mView->SetAudioFramesPerPix(256, true), 0);
  EXPECT_EQ(mView->SetAudioFramesPerPix(384, true), 0);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 384);
  EXPECT_EQ(mView->SetAudioFramesPerPix(256, true), 0);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 384);
}

TEST_F(CXWaveformGUITest, ConversionsAreZeroUntilAZoomIsSet) {
  EXPECT_EQ(mView->SampleFrameToImage(5000), 0);
  EXPECT_EQ(mView->ImageToSampleFrame(12), 0);
  mView->SetAudioFramesPerPix(100, false);
  EXPECT_EQ(mView->SampleFrameToImage(5050), 50.5f);
  EXPECT_EQ(mView->ImageToSampleFrame(12), 1200);
  EXPECT_EQ(mView->ImageToMSec(12), 1200);  // frames in the base
}

TEST_F(CXWaveformGUITest, HorizontalZooms) {
  // In at a frame: the frame's image x at the left edge; a factor above the frames per pixel ends at 1.
  mView->SetAudioFramesPerPix(16, false);
  EXPECT_EQ(mView->DoHZoomIn(2, 3200), 0);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 8);
  EXPECT_EQ(mView->GetScrollingPosition().x, 400);
  EXPECT_EQ(mView->DoHZoomIn(100, 800), 0);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 1);
  EXPECT_EQ(mView->DoHZoomIn(0, 800), err_AssertFailed);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 1);

  // Around the centre of the visible area: scrolled to 400 in a view 100 wide, the frame of x 450.
  mView->SetAudioFramesPerPix(8, false);
  mView->ScrollTo(CGPoint{400, 0}, false);
  EXPECT_EQ(mView->DoHZoomIn(2), 0);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 4);
  EXPECT_EQ(mView->GetScrollingPosition().x, 900);  // 3600 frames at 4 per pixel, as far as the image goes

  // Out: keeps the frame at the left edge; an image that fits the view does not move.
  mView->SetAudioFramesPerPix(4, false);
  mView->ScrollTo(CGPoint{200, 0}, false);
  EXPECT_EQ(mView->DoHZoomOut(2), 0);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 8);
  EXPECT_EQ(mView->GetScrollingPosition().x, 100);
  EXPECT_EQ(mView->DoHZoomOut(0), err_AssertFailed);
  mView->ResizeImageTo(100, 50, false);
  EXPECT_EQ(mView->DoHZoomOut(2), 0);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 8);

  // To a range: 1000 frames in 100 pixels, 10 per pixel; an empty range "asrt".
  mView->ResizeImageTo(1000, 50, false);
  EXPECT_EQ(mView->DoZoomFromTo(2000, 3000), 0);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 10);
  EXPECT_EQ(mView->GetScrollingPosition().x, 200);
  EXPECT_EQ(mView->DoZoomFromTo(3000, 3000), err_AssertFailed);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 10);

  // Full zoom in at a frame: one frame per pixel there.
  EXPECT_EQ(mView->DoHFullZoomIn(500), 0);
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 1);
  EXPECT_EQ(mView->GetScrollingPosition().x, 500);
  EXPECT_TRUE(mView->ScrollToByAudioFrame(700, false));
  EXPECT_EQ(mView->GetScrollingPosition().x, 700);
}

TEST_F(CXWaveformGUITest, VerticalZoomsMultiplyDivideAndRefuseWhatIsOutOfRange) {
  EXPECT_EQ(mView->DoVZoomIn(0), 0);
  EXPECT_EQ(mView->GetVZoomFactor(), 1.0f);
  EXPECT_EQ(mView->DoVZoomIn(2), 0);
  EXPECT_EQ(mView->DoVZoomIn(2), 0);
  EXPECT_EQ(mView->GetVZoomFactor(), 4.0f);
  EXPECT_EQ(mView->DoVZoomOut(0), 0);
  EXPECT_EQ(mView->DoVZoomOut(8), 0);
  EXPECT_EQ(mView->GetVZoomFactor(), 0.5f);
  struct Case {
    const char* name;
    float value;
  };
  for (const Case& c : {Case{"Zero", 0.0f}, Case{"Negative", -1.0f}, Case{"NotANumber", std::nanf("")},
                        Case{"Infinite", std::numeric_limits<float>::infinity()}, Case{"Huge", 1e9f}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mView->DoSetVZoomTo(c.value), kResultBadValue);
    EXPECT_EQ(mView->GetVZoomFactor(), 0.5f);
  }
  EXPECT_EQ(mView->DoVZoomIn(std::numeric_limits<UInt32>::max()), kResultBadValue);
  EXPECT_EQ(mView->GetVZoomFactor(), 0.5f);
  EXPECT_EQ(mView->DoHVFullZoomOut(), 0);
  EXPECT_EQ(mView->GetVZoomFactor(), 1.0f);
}

TEST_F(CXWaveformGUITest, ColoursComeFromTheDefaultsAndAChangedDefaultOnlyThroughARefresh) {
  RGBColor colour{};
  mView->GetWaveformColor(&colour);
  EXPECT_EQ(colour.green, CXWaveformGUI::kXDefaultWaveformColor.green);
  mView->GetXAxeColor(&colour);
  EXPECT_EQ(colour.red, 0x7070);
  CXWaveformGUI::SetDefaultBackPlaneColor(RGBColor{1, 2, 3});
  mView->GetBackPlaneColor(&colour);
  EXPECT_EQ(colour.red, 0x3131);
  EXPECT_EQ(mView->RefreshWaveformColors(), 0);
  mView->GetBackPlaneColor(&colour);
  EXPECT_EQ(colour.blue, 3);
  CXWaveformGUI::SetDefaultBackPlaneColor(CXWaveformGUI::kXDefaultBackPlaneColor);
  mView->SetSelectionColor(RGBColor{9, 9, 9}, true);
  mView->GetSelectionColor(&colour);
  EXPECT_EQ(colour.red, 9);
}

TEST_F(CXWaveformGUITest, TheDragHooksAllowAndDoNothing) {
  CGPoint point{1, 2};
  EXPECT_TRUE(mView->AllowMarkerDrag());
  EXPECT_EQ(mView->StartMarkerDrag(nullptr, 0x200, point), 0);
  EXPECT_EQ(mView->MoveMarkerToPortPoint(nullptr, point), 0);
  EXPECT_EQ(mView->EndMarkerDrag(nullptr, point), 0);
  EXPECT_FALSE(mView->StartTimeRulerDrag());
  EXPECT_FALSE(mView->DragTimeRulerBy(-5));
  EXPECT_EQ(mView->DoHFullZoomOut(), 0);
  EXPECT_EQ(mView->DoZoomToNearestMarkers(10), 0);
}

}  // namespace
