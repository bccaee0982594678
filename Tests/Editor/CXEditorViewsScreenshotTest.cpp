// Screenshots of the editor's views (light and dark palette, into <build>/Screenshots for a reviewer): a
// stereo file at 100 frames per pixel and at 1 frame per pixel (lines, then dots) with a selection of its
// second channel, markers of every type, a selected region, both rulers and their corner; checked for the
// sizes of the rulers and for rulers abutting the view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Editor/CXLevelRulerView.h"
#include "Editor/CXTimeRulerView.h"
#include "EditorTestSupport.h"
#include "GUI/Toolkit/Decor/CXRulerCornerView.h"

namespace {

using editor_test::CXTestSampleWaveform;

HIRect FrameOf(CXView* inView) {
  HIRect frame{};
  HIViewGetFrame(inView->GetViewRef(), &frame);
  return frame;
}

class CXEditorViewsScreenshotTest : public editor_test::SampleViewTest {
protected:
  // A stereo file of two sines and a decaying burst, 69200 frames (692 pixels at 100 frames per pixel).
  CAudioSample* Music() {
    std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(69200));
    for (size_t i = 0; i < channels[0].size(); ++i) {
      const double t = double(i) / 44100.0;
      const double envelope = std::exp(-3.0 * std::fmod(t, 0.4));
      channels[0][i] = SInt16(24000.0 * envelope * std::sin(2 * M_PI * 110.0 * t));
      channels[1][i] = SInt16(14000.0 * std::sin(2 * M_PI * 220.0 * t) + 6000.0 * std::sin(2 * M_PI * 3.0 * t));
    }
    return Sample("music.wav", channels);
  }
  void Dress(CAudioSample* inSample, CXTestSampleWaveform* inView) {
    CAudioSelection selection(1, 20000, 34000);
    PlayerSelectionParams params{&selection, 0};
    inSample->DoCommand(kPlayerCmd_SetSelection, &params);
    UInt32 frame = 8000;
    inSample->DoCommand(kCmdUpdatePlaybackPosition, &frame);
    frame = 12000;
    inSample->DoCommand(kCmdSetEditPosition, &frame);
    frame = 40000;
    inSample->DoCommand(kCmdSetLoopStartMarker, &frame);
    frame = 52000;
    inSample->DoCommand(kCmdSetLoopEndMarker, &frame);
    UInt32 on = 1;
    inSample->DoCommand(kCmdActivateLoopMarkers, &on);
    AudioRegionParams region{0, 56000, 64000, nullptr, nullptr};
    inSample->DoCommand(kCmdAddRegion, &region);
    const UInt32 types[] = {kMarkerGeneric, kMarkerCDIndex, kMarkerCDPause, kMarkerCDSubIndex};
    for (size_t i = 0; i < 4; ++i) inView->AddGenericMarkerPane(Marker(types[i], UInt32(2000 + 4500 * i), SInt32(900 + i)));
  }
};

TEST_F(CXEditorViewsScreenshotTest, TheViewsWithRulersMarkersAndSelectionInBothSchemes) {
  struct Zoom {
    const char* name;
    SInt32 fpp;
    UInt8 lines;
    double scroll;
  };
  const Zoom zooms[] = {{"100fpp", 100, 1, 0}, {"1fpp-lines", 1, 1, 19700}, {"1fpp-dots", 1, 0, 19700}};
  for (const auto& scheme : {std::pair{TBTest::ColorScheme::kLight, "light"}, std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme.first);
    for (const Zoom& z : zooms) {
      SCOPED_TRACE(std::string(scheme.second) + " " + z.name);
      delete mWindow;
      mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Editor Window"));
      CAudioSample* sample = Music();
      CXTestSampleWaveform* view = View(z.fpp == 1 ? 69200 : 0);
      ASSERT_NE(view, nullptr);
      ASSERT_EQ(view->Initialize(sample), 0);
      view->StoreFramesPerPixForTests(z.fpp);
      view->SetDrawSampleLines(z.lines);
      view->ScrollTo(CGPoint{CGFloat(z.scroll), 0}, false);
      Dress(sample, view);
      const TBTest::Image image = TBTest::Render(mWindow->GetWindowRef());
      EXPECT_TRUE(image.Save(editor_test::ScreenshotFolder() + "/EditorViews-" + z.name + "-" + scheme.second + ".png"));

      // The look's sizes: the time ruler 28 high, the level ruler 44 wide, both abutting the view.
      const HIRect wave = FrameOf(view), time = FrameOf(view->GetTimeRuler()), level = FrameOf(view->GetLevelRuler()),
                   corner = FrameOf(view->GetRulerCorner());
      EXPECT_EQ(time.size.height, 28);
      EXPECT_EQ(level.size.width, 44);
      EXPECT_EQ(time.origin.y + time.size.height, wave.origin.y);
      EXPECT_EQ(time.origin.x, wave.origin.x);
      EXPECT_EQ(level.origin.x, wave.origin.x + wave.size.width);
      EXPECT_EQ(level.origin.y, wave.origin.y);
      EXPECT_EQ(corner.origin.x, level.origin.x);
      EXPECT_EQ(corner.origin.y, time.origin.y);
    }
  }
}

}  // namespace
