// The track view's painting by pixel probes of the timeline of the tests: the sample lines at one frame
// per pixel entering and leaving the rectangle (so adjoining redraws meet), min/max columns at 512, the
// channel divider, the selected region's colours, the envelope in both bands stopping at the region's end,
// a 6000-pixel timeline drawn in pieces that equal narrow redraws side by side, and regions that give no
// overview (locked, no file), six channels, no frames.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Buffers/COverviewBuffer.h"
#include "PlayList/GUI/TrackViewTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace playlist_gui_test {
namespace {

constexpr UInt32 kBack = 0x303C3C;
constexpr UInt32 kSelectedBack = 0x3C6464;
constexpr UInt32 kWave = 0x599A99;
constexpr UInt32 kSelectedWave = 0x6CBCBC;
constexpr UInt32 kAxis = 0x707070;

UInt32 At(const TBTest::Image& inImage, int inX, int inY) { return inImage.Pixel(inX, inY) & 0xFFFFFF; }

// Whether two images are the same pixels; the first column that differs otherwise.
::testing::AssertionResult SamePixels(const TBTest::Image& inA, const TBTest::Image& inB) {
  if (inA.width != inB.width || inA.height != inB.height) return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < inA.height; ++y)
    for (int x = 0; x < inA.width; ++x)
      if (inA.Pixel(x, y) != inB.Pixel(x, y))
        return ::testing::AssertionFailure() << "differ at " << x << ", " << y << std::hex << ": " << inA.Pixel(x, y)
                                             << " / " << inB.Pixel(x, y);
  return ::testing::AssertionSuccess();
}

class TrackViewDrawing : public TrackViewTest {
protected:
  // A view at (0, 10), 90 high, over a region of the file; the envelope hidden unless asked.
  CXPLTrackWaveformGUI* View(CPlayListTrack* inTrack, SInt32 inFramesPerPixel, float inWidth, bool inEnvelope = false) {
    return MakeTrackView(inTrack, CGRectMake(0, 10, inWidth, 90), inFramesPerPixel, inEnvelope);
  }
};

TEST_F(TrackViewDrawing, AdjoiningRedrawsAtOneFramePerPixelMeet) {
  CPlayListTrack* region = AddRegion("lines", 2000, 2, Sine(37, 20000));
  ASSERT_NE(View(region, 1, 360), nullptr);
  const TBTest::Image whole = RenderTimeline();
  EXPECT_EQ(lastDrawResult, 0);
  for (SInt16 cut : {SInt16(1), SInt16(100), SInt16(181), SInt16(359)}) {
    SCOPED_TRACE(cut);
    const TBTest::Image halves = RenderTimeline({Rect{0, 0, 120, cut}, Rect{0, cut, 120, 360}});
    EXPECT_TRUE(SamePixels(whole, halves));
  }
  // The line is drawn with the wave's colour across each band.
  int waved = 0;
  for (int y = 10; y < 100; ++y) waved += At(whole, 50, y) == kWave;
  EXPECT_GT(waved, 0);
}

TEST_F(TrackViewDrawing, MinMaxColumnsAtFiveHundredTwelve) {
  // A sine of period 100 and peak 16384: each column of 512 frames holds the whole swing.
  CPlayListTrack* region = AddRegion("columns", 512 * 300, 2, Sine(100, 16384));
  ASSERT_NE(View(region, 512, 300), nullptr);
  const TBTest::Image image = RenderTimeline();
  // The upper band 10 .. 54 (mid 32), a half-height of 22: the swing reaches 32 -+ 11.
  for (int x : {0, 17, 150, 298}) {
    SCOPED_TRACE(x);
    for (int y = 22; y <= 42; ++y) EXPECT_EQ(At(image, x, y), kWave) << y;
    EXPECT_EQ(At(image, x, 19), kBack);
    EXPECT_EQ(At(image, x, 45), kBack);
  }
}

TEST_F(TrackViewDrawing, TheChannelDividerLiesAtTopPlusHalfTheHeight) {
  CPlayListTrack* region = AddRegion("silence", 20000, 2, [](UInt32, UInt16) { return SInt16(0); });
  ASSERT_NE(View(region, 64, 300), nullptr);
  const TBTest::Image image = RenderTimeline();
  // Top 10, height 90: the divider at 55; the bands' zero lines at 32 (10 .. 54) and 77 (55 .. 100).
  for (int x : {0, 100, 299}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(At(image, x, 55), kAxis);
    EXPECT_EQ(At(image, x, 54), kBack);
    EXPECT_EQ(At(image, x, 56), kBack);
    EXPECT_EQ(At(image, x, 32), kWave);  // the silent wave over its zero line
    EXPECT_EQ(At(image, x, 77), kWave);
  }
  EXPECT_EQ(At(image, 310, 55), 0u);  // the timeline's own background beside the view
}

TEST_F(TrackViewDrawing, ASelectedRegionTakesTheSelectionColours) {
  CPlayListTrack* region = AddRegion("selected", 512 * 300, 1, Sine(100, 16384));
  ASSERT_NE(View(region, 512, 300), nullptr);
  // One channel: the whole height is its band (10 .. 100, mid 55, half-height 45).
  TBTest::Image image = RenderTimeline();
  EXPECT_EQ(At(image, 40, 55), kWave);
  EXPECT_EQ(At(image, 40, 15), kBack);
  region->SetItemSelected(1);
  image = RenderTimeline();
  EXPECT_EQ(At(image, 40, 55), kSelectedWave);
  EXPECT_EQ(At(image, 40, 75), kSelectedWave);  // a mono wave fills the height
  EXPECT_EQ(At(image, 40, 15), kSelectedBack);
}

TEST_F(TrackViewDrawing, TheEnvelopeShowsTheFirstChannelInBothBandsAndStopsAtTheEnd) {
  CPlayListTrack* region = AddRegion("envelope", 40 * 250, 2, [](UInt32, UInt16) { return SInt16(0); });
  ASSERT_NE(View(region, 40, 300, true), nullptr);  // 50 columns past the region's end
  const TBTest::Image image = RenderTimeline();
  // Gain 1.0: three quarters of each band up from its bottom, 54 - 33 = 21 and 100 - 33.75 = 66.25.
  const auto brightest = [&](int inX, int inFrom, int inTo) {
    UInt32 most = 0;  // by the red component: the grey's 0xDD, the wave's 0x59, the background's 0x30
    for (int y = inFrom; y <= inTo; ++y) most = std::max(most, (At(image, inX, y) >> 16) & 0xFF);
    return most;
  };
  for (int x : {5, 120, 240}) {
    SCOPED_TRACE(x);
    EXPECT_GE(brightest(x, 20, 22), 0x80u);  // a line on a whole row: half on each of two
    EXPECT_GE(brightest(x, 65, 67), 0x80u);
    EXPECT_LT(brightest(x, 24, 30), 0x70u);
  }
  // Grey with antialiasing: a pixel the line half covers mixes grey and background.
  bool mixed = false;
  for (int y = 19; y <= 23; ++y) {
    const UInt32 red = (At(image, 120, y) >> 16) & 0xFF;
    mixed = mixed || (red > 0x40 && red < 0xD0);
  }
  EXPECT_TRUE(mixed);
  for (int x : {255, 280}) EXPECT_LT(brightest(x, 15, 70), 0x80u) << x;
}

TEST_F(TrackViewDrawing, AWideTimelineDrawsInPiecesEqualToNarrowRedraws) {
  // 6000 pixels at one frame per pixel: more than the overview buffer's 4096 columns in one redraw.
  mTimeline->ResizeFrameTo(6000, 120, 0);
  CPlayListTrack* region = AddRegion("long", 7000, 2, Sine(53, 24000));
  CXPLTrackWaveformGUI* view = View(region, 1, 6000, true);
  ASSERT_NE(view, nullptr);
  SInt16** const arrays = view->GetOverviewBuffer()->GetBufferArray();
  const TBTest::Image wide = RenderTimeline();
  EXPECT_EQ(lastDrawResult, 0);
  // The one buffer of 4096 pixels served every piece: neither replaced nor grown.
  EXPECT_EQ(view->GetOverviewBuffer()->GetBufferArray(), arrays);
  EXPECT_EQ(view->GetOverviewBuffer()->GetBufferLength(), 4096u);
  std::vector<Rect> narrow;
  for (SInt16 left = 0; left < 6000; left += 500) narrow.push_back(Rect{0, left, 120, SInt16(left + 500)});
  const TBTest::Image pieces = RenderTimeline(narrow);
  EXPECT_TRUE(SamePixels(wide, pieces));
  // The last columns have their wave too.
  int waved = 0;
  for (int y = 10; y < 100; ++y) waved += At(wide, 5990, y) == kWave;
  EXPECT_GT(waved, 0);
}

TEST_F(TrackViewDrawing, RegionsWithoutOverviewShowTheirBackgroundAlone) {
  CPlayListTrack* none = AddRegion("none", 512 * 300, 2, Sine(100, 16384), false);  // -10245
  ASSERT_NE(View(none, 512, 300), nullptr);
  const TBTest::Image missing = RenderTimeline();
  for (int y : {15, 32, 55, 77}) EXPECT_EQ(At(missing, 40, y), kBack) << y;
  mViews.clear();
  CPlayListTrack* region = AddRegion("locked", 512 * 300, 2, Sine(100, 16384));
  ASSERT_NE(View(region, 512, 300), nullptr);
  region->Lock();
  const TBTest::Image locked = RenderTimeline();
  region->Unlock();
  for (int y : {15, 32, 55, 77}) EXPECT_EQ(At(locked, 40, y), kBack) << y;
  EXPECT_TRUE(TBTest::AlertLog().empty());
  // A region whose file is gone: the background, the failure only traced.
  region->Dispose();
  const TBTest::Image gone = RenderTimeline();
  for (int y : {15, 32, 55, 77}) EXPECT_EQ(At(gone, 40, y), kBack) << y;
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(TrackViewDrawing, ASixChannelFileMakesNoRegion) {
  // The audio files refuse it (11561, with its alert) before a region or a view of it can exist.
  FSRef ref = MakeWaveOf("home/six.wav", 1000, 6, Sine(100, 16384));
  auto* player = new CAudioTrackItem();
  mPlayers.push_back(player);
  TBTest::Alert(1);
  EXPECT_EQ(player->Initialize(&ref, 0, 1024), 11561);
  EXPECT_EQ(TBTest::AlertLog().size(), 1u);
}

TEST_F(TrackViewDrawing, ARegionOfNoFramesDrawsNothingAndDoesNotFail) {
  FSRef file = MakeWaveOf("home/empty.wav", 1000, 2, Sine(100, 1000));
  CPlayListTrack region;
  ASSERT_EQ(region.Initialize(&file, 500, 500, nullptr, 0, nullptr, nullptr, kRegionBufferFrames), 0);
  CXPLTrackWaveformGUI* view = View(&region, 1, 0, true);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->PlaceStageCntrls(1), 0);
  RenderTimeline();
  EXPECT_EQ(lastDrawResult, 0);
  delete mWindow;  // the view before its region
  mWindow = nullptr;
  mViews.clear();
  region.Dispose();
}

}  // namespace
}  // namespace playlist_gui_test
