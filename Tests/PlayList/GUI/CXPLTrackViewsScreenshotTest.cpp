// Screenshots of the track views (light and dark palette, into <build>/Screenshots for a reviewer): a stereo
// region not selected and selected, and a mono region, each with fades, a gain below unity and their handles,
// at 512 frames per pixel and at 1 frame per pixel, in the timeline of the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlayList/GUI/TrackViewTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace playlist_gui_test {
namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

class TrackViewsScreenshot : public TrackViewTest {
protected:
  // Three regions of the file's length at the zoom, one above the other, with their fades and gain.
  void ShowScene(SInt32 inFramesPerPixel, UInt32 inFrames, double inPeriod) {
    mTimeline->ResizeFrameTo(360, 186, 1);
    const std::vector<CPlayListTrack*> regions = AddSceneRegions(std::to_string(inFramesPerPixel), inFrames, inPeriod);
    ASSERT_EQ(regions.size(), 3u);
    for (size_t i = 0; i < regions.size(); ++i) {
      const HIRect frame = CGRectMake(4, 62 * float(i), float(inFrames / UInt32(inFramesPerPixel)), 60);
      ASSERT_NE(MakeTrackView(regions[i], frame, inFramesPerPixel), nullptr);
    }
  }

};

TEST_F(TrackViewsScreenshot, RegionsWithTheirEnvelopesInBothSchemes) {
  for (const SceneZoom& z : kSceneZooms) {
    ShowScene(z.fpp, z.frames, z.period);
    if (HasFatalFailure()) return;
    for (const auto& scheme : {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
      SCOPED_TRACE(std::string(z.name) + " " + scheme.second);
      TBTest::SetColorScheme(scheme.first);
      const TRect bounds = mTimeline->Bounds();
      mRedraws = {Rect{0, 0, SInt16(bounds.Height()), SInt16(bounds.Width())}};
      const TBTest::Image image = TBTest::Render(mWindow->GetWindowRef());
      EXPECT_EQ(lastDrawResult, 0);
      EXPECT_TRUE(image.Save(ScreenshotFolder() + "/PlayListTrackViews-" + z.name + "-" + scheme.second + ".png"));
    }
    // The next scene on a timeline of its own; this one stays, hidden, with the window.
    HIViewSetVisible(mTimeline->GetViewRef(), false);
    mViews.clear();
    TrackViewTest::MakeTimeline();
  }
}

}  // namespace
}  // namespace playlist_gui_test
