// The track view's suites: a region's view inside a timeline of the tests (a test view whose drawing
// paints the regions through DrawWaveform, as the PlayList's timeline does), with a recording receiver.
#pragma once

#include "PlayList/GUI/CXPLTrackWaveformGUI.h"
#include "PlayList/GUI/CX_XYController.h"
#include "PlayList/GUI/PlayListGUITestSupport.h"

namespace playlist_gui_test {

class TrackViewTest : public PlayListViewTest {
protected:
  void SetUp() override {
    PlayListViewTest::SetUp();
    if (HasFatalFailure()) return;
    MakeTimeline();
  }
  // A timeline 360 x 120 at the pane's corner.
  void MakeTimeline() {
    mTimeline = toolkit_test::MakeView<toolkit_test::CXTestView>(Pane(), CGRectMake(0, 0, 360, 120));
    ASSERT_NE(mTimeline, nullptr);
    ASSERT_EQ(HIViewChangeFeatures(mTimeline->GetViewRef(), kHIViewFeatureAllowsSubviews, 0), noErr);
    mTimeline->draw = [this](CGContextRef inContext) { PaintTimeline(inContext); };
  }
  // The timeline's paint: its background, then every view over the whole rectangle (or the one given).
  void PaintTimeline(CGContextRef inContext) {
    CGContextSetRGBFillColor(inContext, 0, 0, 0, 1);
    CGContextFillRect(inContext, mTimeline->Bounds());
    for (CXPLTrackWaveformGUI* view : mViews) {
      for (const Rect& r : mRedraws) {
        const SInt32 f = view->GetAudioFramesPerPix();
        lastDrawResult = view->DrawWaveform(inContext, &r, UInt32(std::max(0, r.left * f)), UInt32(std::max(0, r.right * f)));
      }
    }
  }
  // A view of the region at the frame (x, y, width, height) in the timeline, its envelope shown.
  CXPLTrackWaveformGUI* MakeTrackView(CPlayListTrack* inTrack, const HIRect& inFrame, SInt32 inFramesPerPixel,
                                      bool inEnvelope = true) {
    CXPLTrackWaveformGUI* view = nullptr;
    EXPECT_EQ(CXPLTrackWaveformGUI::Create(nullptr, inFrame, mTimeline->GetViewRef(), &view, nullptr), 0);
    if (view == nullptr) return nullptr;
    EXPECT_EQ(view->Initialize(inTrack), 0);
    view->AddReceiver(&mReceiver);
    EXPECT_EQ(view->SetAudioFramesPerPix(inFramesPerPixel, true), 0);
    view->ShowHideEnvCurve(inEnvelope ? 1 : 0);
    view->SetFrame(inFrame);
    mViews.push_back(view);
    return view;
  }
  // Redraw rectangles of the timeline (each painted in turn); the whole timeline when none is given.
  TBTest::Image RenderTimeline(std::vector<Rect> inRects = {}) {
    const TRect bounds = mTimeline->Bounds();
    mRedraws = inRects.empty() ? std::vector<Rect>{Rect{0, 0, SInt16(bounds.Height()), SInt16(bounds.Width())}} : inRects;
    return TBTest::Render(mTimeline->GetViewRef());
  }
  toolkit_test::CXTestView* mTimeline = nullptr;
  std::vector<CXPLTrackWaveformGUI*> mViews;
  std::vector<Rect> mRedraws;
  SInt32 lastDrawResult = 0;
  CRecordingReceiver mReceiver;
};

// The same with one stereo region of 10000 frames (a sine of period 400 and peak 8000).
class RegionViewTest : public TrackViewTest {
protected:
  static constexpr UInt32 kFrames = 10000;
  void SetUp() override {
    TrackViewTest::SetUp();
    if (HasFatalFailure()) return;
    mRegion = AddRegion("take", kFrames, 2, Sine(400, 8000));
    ASSERT_NE(mRegion, nullptr);
  }
  void SetFades(UInt32 inIn, UInt32 inOut) {
    ASSERT_EQ(mRegion->DoCommand(kRegionCmd_SetFadeInLength, &inIn), 0);
    ASSERT_EQ(mRegion->DoCommand(kRegionCmd_SetFadeOutLength, &inOut), 0);
  }
  CPlayListTrack* mRegion = nullptr;
  CXPLTrackWaveformGUI* mView = nullptr;
};

inline UInt32 RGB(const RGBColor& inColor) {
  return (UInt32(inColor.red >> 8) << 16) | (UInt32(inColor.green >> 8) << 8) | UInt32(inColor.blue >> 8);
}

}  // namespace playlist_gui_test
