// Screenshots of the meters (light and dark palette, into <build>/Screenshots): the bridge of four stereo
// strips and a horizontal bar of MeterGallery.h, checked for the sizes of bars, lights and readouts, the
// lit heights, the zone edges at the gain table's positions, the clip lights and the readouts' texts.
#include <string>

#include <gtest/gtest.h>

#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Views/PictureGallery.h"
#include "MeterGallery.h"

namespace {

using namespace meter_test;

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

constexpr UInt32 kSurface = 0xFF26262A;
constexpr UInt32 kGreen = 0xFF3CC85A;
constexpr UInt32 kYellow = 0xFFE8D23A;
constexpr UInt32 kOrange = 0xFFF29A2E;
constexpr UInt32 kRed = 0xFFE8412F;
constexpr UInt32 kGap = 0xFF1A1A1C;
constexpr UInt32 kClipLit = 0xFFFF3B30;
constexpr UInt32 kClipTop = 0xFFFF9A94;
constexpr UInt32 kClipUnlit = 0xFF4A2220;

class CXMetersScreenshots : public MeterWindowTest {};

TEST_F(CXMetersScreenshots, BridgeOfFourStripsInBothSchemes) {
  for (const auto& s : toolkit_test::kColorSchemes) {
    SCOPED_TRACE(s.name);
    TBTest::SetColorScheme(s.scheme);
    if (s.scheme != toolkit_test::kColorSchemes[0].scheme) {
      delete mWindow;
      SetUp();
    }
    MeterGallery gallery;
    MakeMeterGallery(gallery, mPane, [](HIViewRef inParent, const HIRect& inFrame, UInt32 inRGB) -> HIViewRef {
      toolkit_test::CXTestView* view = toolkit_test::MakeSurface(inParent, inFrame, inRGB, nullptr);
      return view != nullptr ? view->GetViewRef() : nullptr;
    });
    ASSERT_NE(gallery.surface, nullptr);
    ASSERT_NE(gallery.horizontal, nullptr);
    for (const Strip& strip : gallery.strips) {
      for (int c = 0; c < 2; ++c) {
        ASSERT_NE(strip.bar[c], nullptr);
        ASSERT_NE(strip.light[c], nullptr);
        ASSERT_NE(strip.readout[c], nullptr);
      }
    }
    TBTest::RunUntilIdle();
    EXPECT_TRUE(TBTest::Render(mWindow->GetWindowRef()).Save(ScreenshotFolder() + "/ToolkitMeters-" + s.name + ".png"));

    // The measures: bars 8 x 120, 2 px apart; lights 8 x 6; readouts 44 x 16.
    const Strip& first = gallery.strips[0];
    EXPECT_EQ(first.bar[0]->GetWidth(), 8.0f);
    EXPECT_GE(first.bar[0]->GetHeight(), 120.0f);
    EXPECT_EQ(first.bar[1]->Frame().origin.x - (first.bar[0]->Frame().origin.x + first.bar[0]->GetWidth()), 2.0);
    EXPECT_EQ(first.light[0]->GetWidth(), 8.0f);
    EXPECT_EQ(first.light[0]->GetHeight(), 6.0f);
    EXPECT_EQ(first.readout[0]->GetWidth(), 44.0f);
    EXPECT_EQ(first.readout[0]->GetHeight(), 16.0f);

    const TBTest::Image shot = TBTest::Render(gallery.surface);
    EXPECT_EQ(shot.Pixel(2, 2), kSurface);
    // The +2 dB strip's left bar, lit up to (6 + 2/6) / 7 of its height: every zone shows, its edges on the
    // rows of -18 dB (2.5/7), -6 dB (4/7) and -3 dB (5/7) from the bottom.
    const int x = static_cast<int>(kGalleryStripX + 3 * kGalleryPitch + 8 + 4);
    const int top = static_cast<int>(kGalleryBarTop);
    auto row = [&](int inFromBottom) { return shot.Pixel(x, top + 119 - inFromBottom); };
    EXPECT_EQ(row(0), kGreen);
    EXPECT_EQ(row(42), kGreen);
    EXPECT_EQ(row(43), kYellow);
    EXPECT_EQ(row(67), kYellow);
    EXPECT_EQ(row(69), kOrange);
    EXPECT_EQ(row(85), kOrange);
    EXPECT_EQ(row(87), kRed);
    EXPECT_EQ(row(2), kGap);
    EXPECT_EQ(row(105), kRed);
    EXPECT_NE(row(111), kRed) << "above +2 dB the bar is unlit";
    // The -40 dB strip: lit to (1 + 8/24) / 7 = 22.9 px.
    const int x0 = static_cast<int>(kGalleryStripX + 8 + 4);
    EXPECT_EQ(shot.Pixel(x0, top + 119 - 21), kGreen);
    EXPECT_NE(shot.Pixel(x0, top + 119 - 24), kGreen);
    // Lights: lit over the +2 dB strip with their light top row, unlit elsewhere.
    const int lightX = static_cast<int>(kGalleryStripX + 3 * kGalleryPitch + 8 + 4);
    EXPECT_EQ(shot.Pixel(lightX, 10), kClipTop);
    EXPECT_EQ(shot.Pixel(lightX, 13), kClipLit);
    EXPECT_EQ(shot.Pixel(x0, 13), kClipUnlit);
    // Readouts: "-INF" after a reset, the peaks elsewhere.
    EXPECT_EQ(FieldText(first.readout[0]), "-INF");
    EXPECT_NEAR(gallery.strips[1].readout[0]->GetShownValue(), -12.0, 1e-3);
    EXPECT_NEAR(gallery.strips[3].readout[0]->GetShownValue(), 2.0, 1e-3);
    // The horizontal bar at -12 dB (3/7 of 120 = 51.4 px) is lit from the left.
    EXPECT_EQ(shot.Pixel(static_cast<int>(kGalleryStripX) + 1, 216), kGreen);
    EXPECT_NE(shot.Pixel(static_cast<int>(kGalleryStripX) + 55, 216), kYellow);
  }
}

}  // namespace
