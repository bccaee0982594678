// Screenshots of the timeline (light and dark palette, into <build>/Screenshots for a reviewer): seven
// regions of a swelling tone in both lanes under the time ruler, the fourth selected, a CD track on each
// with its start and pause markers and heads, the playback marker and a cycle range, and the overview of
// the same PlayList with its frame window on the part the scrolling view shows.
#include <cmath>
#include <string>

#include "GUI/Toolkit/Meters/CXFrameWindowView.h"
#include "PlayList/GUI/CXPLTimeRulerView.h"
#include "PlayList/GUI/CXPLWaveformOverviewGUI.h"
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"
#include "PlayList/GUI/TimelineTestSupport.h"

namespace playlist_gui_test {
namespace {

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

TEST_F(TimelineTest, ScreenshotsOfTheTimelineAndTheOverview) {
  HIViewSetVisible(mTimeline->GetViewRef(), false);
  const TimelineScene scene = MakeTimelineScene(Pane(), mList, 600, 160, 60);
  ASSERT_NE(scene.scrolling, nullptr);
  CXPLWaveformScrollingGUI* scrolling = scene.scrolling;
  CXPLWaveformOverviewGUI* overview = scene.overview;
  CXFrameWindowView* frameWindow = scene.frameWindow;

  for (int i = 0; i < 7; ++i) {
    const UInt32 frames = 30000 + 9000 * UInt32(i % 3);
    CPlayListTrack* region = AddTimelineRegion("scene" + std::to_string(i), frames);
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->RebuildGraphicOverview(), 0);
    UInt32 in = frames / 6, out = frames / 5;
    region->DoCommand(kRegionCmd_SetFadeInLength, &in);
    region->DoCommand(kRegionCmd_SetFadeOutLength, &out);
    if (i == 3) region->SetItemSelected(1);
  }
  // One CD track per region, each after a pause of 6000 frames but the first; the playback position in
  // the fourth region and a cycle range over the third.
  for (UInt32 order = 1; order <= 7; ++order) {
    const UInt32 start = mList.GetTrackOffsetByPlayOrder(order);
    const UInt32 end = order < 7 ? mList.GetTrackOffsetByPlayOrder(order + 1) : mList.GetTotalLength();
    AddCDTrack(start, order > 1 ? 6000 : 0, end - start);
  }
  ASSERT_EQ(mList.GetCDTracksCount(), 7u);
  UInt32 position = mList.GetTrackOffsetByPlayOrder(4) + 9000;
  ASSERT_EQ(mList.DoCommand(kPlayListCmd_SetPlaybackPosition, &position), 0);
  mList.SetCycleMode(3, mList.GetTrackOffsetByPlayOrder(3), mList.GetTrackOffsetByPlayOrder(4));
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(256, true), 0);  // 384: about two thirds in view
  ASSERT_TRUE(scrolling->ScrollTo(CGPoint{120, 0}, true));
  EXPECT_GT(frameWindow->GetEndFrame(), frameWindow->GetStartFrame());
  for (const auto& scheme : {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(scheme.second);
    TBTest::SetColorScheme(scheme.first);
    const TBTest::Image timeline = TBTest::Render(scrolling->GetViewRef());
    EXPECT_TRUE(timeline.Save(ScreenshotFolder() + "/PlayListTimeline-" + scheme.second + ".png"));
    EXPECT_TRUE(TBTest::Render(mWindow->GetWindowRef())
                    .Save(ScreenshotFolder() + "/PlayListTimelineWithRuler-" + scheme.second + ".png"));
    const TBTest::Image over = TBTest::Render(overview->GetViewRef());
    EXPECT_TRUE(over.Save(ScreenshotFolder() + "/PlayListOverview-" + scheme.second + ".png"));
    // The regions' columns are drawn: the lower lane under the second region is not the back plane alone.
    RGBColor back{};
    scrolling->GetBackPlaneColor(&back);
    const UInt32 backRGB = (UInt32(back.red >> 8) << 16) | (UInt32(back.green >> 8) << 8) | UInt32(back.blue >> 8);
    bool drawn = false;
    for (int y = 82; y < 160 && !drawn; ++y) drawn = (timeline.Pixel(10, y) & 0xFFFFFF) != backRGB;
    EXPECT_TRUE(drawn);
  }
}

}  // namespace
}  // namespace playlist_gui_test
