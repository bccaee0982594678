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
    const struct {
      const char* name;
      UInt16 channels;
      bool selected;
    } regions[] = {{"stereo", 2, false}, {"chosen", 2, true}, {"mono", 1, false}};
    float y = 0;
    for (const auto& r : regions) {
      // A tone that swells and fades three times, so that the columns show a shape.
      const SampleFn tone = [=](UInt32 inFrame, UInt16 inChannel) {
        const double swell = 0.25 + 0.75 * std::fabs(std::sin(3.14159265358979 * 3 * inFrame / inFrames));
        return SInt16(swell * Sine(inPeriod, 20000)(inFrame, inChannel));
      };
      CPlayListTrack* region = AddRegion(std::string(r.name) + std::to_string(inFramesPerPixel), inFrames, r.channels, tone);
      ASSERT_NE(region, nullptr);
      UInt32 in = inFrames / 5, out = inFrames / 4;
      float gain = 0.8f;
      region->DoCommand(kRegionCmd_SetFadeInLength, &in);
      region->DoCommand(kRegionCmd_SetFadeOutLength, &out);
      region->DoCommand(kRegionCmd_SetGain, &gain);
      region->SetItemSelected(r.selected ? 1 : 0);
      ASSERT_NE(MakeTrackView(region, CGRectMake(4, y, float(inFrames / UInt32(inFramesPerPixel)), 60), inFramesPerPixel),
                nullptr);
      y += 62;
    }
  }
};

TEST_F(TrackViewsScreenshot, RegionsWithTheirEnvelopesInBothSchemes) {
  const struct {
    const char* name;
    SInt32 fpp;
    UInt32 frames;
    double period;
  } zooms[] = {{"512", 512, 512 * 340, 44100 / 220.0}, {"1", 1, 340, 61}};
  for (const auto& z : zooms) {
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
