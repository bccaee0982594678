// The track view over regions of a real PlayList: its frames per pixel (its own rounding, the provisional
// value at binding), where its handles stand for the region's gain, length, fades and control points, what
// their drags ask for, and its bad input (no frames per pixel, a region of 0 frames).
#include <gtest/gtest.h>

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "PlayList/GUI/TrackViewTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace playlist_gui_test {
namespace {

// Changes a region through DoCommand, or the view's zoom through SetAudioFramesPerPix, and then
// reads the handles' frames and visibility back from the view. Centre and Visible go through
// mView, so a test assigns mView before it calls them. SetPoint speaks to mRegion alone, and the
// view learns of the change by the region's notification. The later tests leave out the region or
// force a zoom of 0, and look at the result codes instead of positions.
class TrackView : public RegionViewTest {
protected:
  void SetUp() override {
    RegionViewTest::SetUp();
    if (HasFatalFailure()) return;
  }
  // The centre of a handle in the view's coordinates.
  HIPoint Centre(UInt32 inChannel, UInt32 inIndex) {
    const TRect frame = mView->GetHandle(inChannel, inIndex)->Frame();
    // A handle's frame starts 3 before its centre on both axes, the same 3 that the expected rows
    // subtract and add again.
    return HIPoint{frame.MinX() + 3, frame.MinY() + 3};
  }
  bool Visible(UInt32 inChannel, UInt32 inIndex) {
    return HIViewIsVisible(mView->GetHandle(inChannel, inIndex)->GetViewRef());
  }
  // Replaces the fade's points by a single one; the braces zero the rest of the array. The ASSERT
  // returns from this helper only, so a refused point fails the test but does not stop its body.
  void SetPoint(SInt32 inCommand, double inX, double inY) {
    CEnvelopeStage::EnvFadeControlPointArray points{};
    points.count = 1;
    points.points[0] = {0, inX, inY};
    ASSERT_EQ(mRegion->DoCommand(inCommand, &points), 0);
  }
};

TEST_F(TrackView, KeepsAnExactMultipleOf128) {
  mView = MakeTrackView(mRegion, CGRectMake(0, 0, 100, 100), 100);
  ASSERT_NE(mView, nullptr);
  struct Case {
    SInt32 requested;
    SInt32 result;
    SInt32 stored;  // from 10
  };
  // Above 128 a request goes up to the next multiple of 128: 129 and 200 give 256, while 256 and
  // 384 stay. The largest SInt32 cannot go up, as the next multiple would be 2^31, so it ends at
  // 2147483520, the last multiple that fits. Zero and negative requests are refused.
  const Case cases[] = {{200, 0, 256}, {256, 0, 256}, {7, 0, 8}, {1, 0, 1},     {128, 0, 128}, {129, 0, 256},
                        {384, 0, 384}, {2, 0, 2},     {0, kResultBadValue, 10}, {-5, kResultBadValue, 10},
                        {2147483647, 0, 2147483520}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    // Starts each case from 10, so that a refused request can be seen to leave the stored value
    // alone.
    ASSERT_EQ(mView->SetAudioFramesPerPix(10, false), 0);
    EXPECT_EQ(mView->SetAudioFramesPerPix(c.requested, true), c.result);
    EXPECT_EQ(mView->GetAudioFramesPerPix(), c.stored);
  }
}

TEST_F(TrackView, BindingSetsAProvisionalZoomByTheTimelinesRule) {
  struct Case {
    UInt32 frames;
    float width;
    SInt32 expected;
  };
  // The frames per pixel that fit the region into the width, rounded up: 1001 / 100 gives 11, and
  // 50 / 100 gives 1. From 128 on, the result is the next multiple of 128 above: 129 gives 256,
  // and an exact 256 gives 384, where SetAudioFramesPerPix would keep 256.
  const Case cases[] = {{25600, 100, 384}, {1000, 100, 10}, {1001, 100, 11}, {12900, 100, 256}, {50, 100, 1}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    CPlayListTrack* region = AddRegion("fit" + std::to_string(n++), c.frames, 1, Sine(100, 1000));
    CXPLTrackWaveformGUI* view = nullptr;
    // Created and bound by hand with no zoom set in between, so the value read below is the one
    // Initialize chose.
    ASSERT_EQ(CXPLTrackWaveformGUI::Create(nullptr, CGRectMake(0, 0, c.width, 50), mTimeline->GetViewRef(), &view, nullptr),
              0);
    ASSERT_EQ(view->Initialize(region), 0);
    EXPECT_EQ(view->GetAudioFramesPerPix(), c.expected);
    EXPECT_EQ(view->GetPlayListTrackID(0), region->GetAudioTrackItemID());
  }
}

TEST_F(TrackView, HandlesStandWhereTheRegionsValuesPutThem) {
  // Height 90: the first channel's band 0 .. 44, the second's 45 .. 90.
  mView = MakeTrackView(mRegion, CGRectMake(0, 0, 1000, 90), 10);
  ASSERT_NE(mView, nullptr);
  SetFades(1000, 2000);
  SetPoint(kRegionCmd_SetFadeInPoints, 0.25, 0.4);
  SetPoint(kRegionCmd_SetFadeOutPoints, 0.5, 0.2);
  // The points are read back, so the expected positions follow what the region holds and not what
  // was asked of it.
  CEnvelopeStage::EnvFadeControlPoint in{0, 0, 0}, out{0, 0, 0};
  ASSERT_EQ(mRegion->GetItemFadeCntrlPoint(kRegionFadeIn, &in), 0);
  ASSERT_EQ(mRegion->GetItemFadeCntrlPoint(kRegionFadeOut, &out), 0);
  struct Case {
    const char* name;
    float gain;
    SInt32 fpp;
    // Centres per handle index for the first channel; the second channel's rows below.
    float x[5];
    float y0[5];
    float y1[5];
  };
  // Bottom and height of each band. The 90 pixels split into 44 and 45 because the divider's row
  // belongs to neither.
  const double b0 = 44, s0 = 44, b1 = 90, s1 = 45;
  // Unity gain stands at three quarters of the band: 44 - 0.75 * 44 = 11 for the first channel, 90
  // - 33.75 = 56.25 for the second. The clamp holds the handle's top edge, not its centre, within
  // the band, so a gain of 4 ends with its centre at 0 + 3 or 45 + 3.
  const auto row = [](double inBottom, double inShare, double inSpan, double inTop) {
    return float(std::clamp(inBottom - inShare * 0.75 * inSpan - 3, inTop, inBottom) + 3);
  };
  // The gain handle stands midway between the fades: at 10 frames a pixel the fade-in ends at 100
  // and the fade-out starts at 800, which gives 450. The fade-out's point counts back from the
  // region's end, and its height is the gain times 1 - y.
  const Case cases[] = {
      {"UnityAtTen", 1.0f, 10,
       {100, float(in.x * 100), 450, 800, float((10000 - (1 - out.x) * 2000) / 10)},
       {row(b0, 1, s0, 0), row(b0, in.y, s0, 0), row(b0, 1, s0, 0), row(b0, 1, s0, 0), row(b0, 1 - out.y, s0, 0)},
       {row(b1, 1, s1, 45), row(b1, in.y, s1, 45), row(b1, 1, s1, 45), row(b1, 1, s1, 45), row(b1, 1 - out.y, s1, 45)}},
      {"HalfGainAtTwenty", 0.5f, 20,
       {50, float(in.x * 50), 225, 400, float((10000 - (1 - out.x) * 2000) / 20)},
       {row(b0, 0.5, s0, 0), row(b0, 0.5 * in.y, s0, 0), row(b0, 0.5, s0, 0), row(b0, 0.5, s0, 0),
        row(b0, 0.5 * (1 - out.y), s0, 0)},
       {row(b1, 0.5, s1, 45), row(b1, 0.5 * in.y, s1, 45), row(b1, 0.5, s1, 45), row(b1, 0.5, s1, 45),
        row(b1, 0.5 * (1 - out.y), s1, 45)}},
      // A gain that would lift the line above the band: held at the band's top.
      {"LoudHeldInTheBand", 4.0f, 10,
       {100, float(in.x * 100), 450, 800, float((10000 - (1 - out.x) * 2000) / 10)},
       {3, row(b0, 4 * in.y, s0, 0), 3, 3, row(b0, 4 * (1 - out.y), s0, 0)},
       {48, row(b1, 4 * in.y, s1, 45), 48, 48, row(b1, 4 * (1 - out.y), s1, 45)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float gain = c.gain;
    ASSERT_EQ(mRegion->DoCommand(kRegionCmd_SetGain, &gain), 0);
    // PlaceStageCntrls is not called here: the gain's notification and the new zoom have to move
    // the handles by themselves.
    ASSERT_EQ(mView->SetAudioFramesPerPix(c.fpp, true), 0);
    for (UInt32 i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(float(Centre(0, i).x), c.x[i]);
      EXPECT_FLOAT_EQ(float(Centre(1, i).x), c.x[i]);
      EXPECT_NEAR(Centre(0, i).y, c.y0[i], 1e-4);
      EXPECT_NEAR(Centre(1, i).y, c.y1[i], 1e-4);
      EXPECT_TRUE(Visible(0, i));
      EXPECT_TRUE(Visible(1, i));
    }
  }
}

TEST_F(TrackView, AFadeOfZeroHidesItsCurvePoint) {
  mView = MakeTrackView(mRegion, CGRectMake(0, 0, 1000, 90), 10);
  ASSERT_NE(mView, nullptr);
  // Without a length there is no curve to bend, so only the curve points go; the length and gain
  // handles stay.
  SetFades(0, 0);
  for (UInt32 c = 0; c < 2; ++c) {
    EXPECT_FALSE(Visible(c, kTrackHandleFadeInCurve));
    EXPECT_FALSE(Visible(c, kTrackHandleFadeOutCurve));
    EXPECT_TRUE(Visible(c, kTrackHandleFadeInLength));
    EXPECT_TRUE(Visible(c, kTrackHandleGain));
  }
  SetFades(500, 0);  // the notification places them again
  EXPECT_TRUE(Visible(0, kTrackHandleFadeInCurve));
  EXPECT_FALSE(Visible(0, kTrackHandleFadeOutCurve));
  SetFades(500, 300);
  EXPECT_TRUE(Visible(1, kTrackHandleFadeOutCurve));
  // Hiding the envelope hides them all; showing it brings back what the fades allow.
  mView->ShowHideEnvCurve(0);
  EXPECT_FALSE(Visible(0, kTrackHandleGain));
  mView->ShowHideEnvCurve(1);
  EXPECT_TRUE(Visible(0, kTrackHandleGain));
}

TEST_F(TrackView, AMonoRegionShowsFiveHandlesInTheUpperBand) {
  CPlayListTrack* mono = AddRegion("mono", kFrames, 1, Sine(300, 9000));
  mView = MakeTrackView(mono, CGRectMake(0, 0, 1000, 90), 10);
  ASSERT_NE(mView, nullptr);
  // Both fades need a length here, since a fade of 0 would hide its curve point and fewer than
  // five handles would show.
  UInt32 in = 1000, out = 1000;
  mono->DoCommand(kRegionCmd_SetFadeInLength, &in);
  mono->DoCommand(kRegionCmd_SetFadeOutLength, &out);
  for (UInt32 i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Visible(0, i));
    EXPECT_FALSE(Visible(1, i));
    // The lowest a handle can go: its top edge at the band's bottom, 44, and its centre 3 below.
    EXPECT_LE(Centre(0, i).y, 44 + 3);
  }
}

// A track view whose zoom a test can set to 0, which the view itself never stores.
class CXZeroZoomTrackView : public CXPLTrackWaveformGUI {
public:
  explicit CXZeroZoomTrackView(HIViewRef inView) : CXPLTrackWaveformGUI(inView) {}
  static CFStringRef GetClassID() {
    // The subclass needs a class ID of its own, so that the toolkit builds this type and not its
    // base when a view is created by that ID.
    static const CFStringRef sID = MakeClassID("CXZeroZoomTrackView");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXZeroZoomTrackView>(GetClassID()); }
  // Stores the value directly, past the check in SetAudioFramesPerPix that refuses 0.
  void ZeroZoom() { StoreAudioFramesPerPix(0); }
};

TEST_F(TrackView, NoFramesPerPixelLeaveTheHandlesWhereTheyWere) {
  auto* view = toolkit_test::MakeView<CXZeroZoomTrackView>(mTimeline->GetViewRef(), CGRectMake(0, 0, 1000, 90));
  ASSERT_NE(view, nullptr);
  mView = view;
  ASSERT_EQ(view->Initialize(mRegion), 0);
  // The envelope has to be shown first, because with a hidden one PlaceStageCntrls answers 0
  // before it looks at the zoom.
  view->ShowHideEnvCurve(1);
  ASSERT_EQ(view->SetAudioFramesPerPix(10, true), 0);
  const HIPoint before = Centre(0, kTrackHandleGain);
  view->ZeroZoom();
  // A zoom of 0 is reported before any position is divided by it.
  EXPECT_EQ(view->PlaceStageCntrls(1), SInt32(err_AssertFailed));
  float gain = 0.5f;
  ASSERT_EQ(mRegion->DoCommand(kRegionCmd_SetGain, &gain), 0);  // its notification places nothing
  EXPECT_EQ(Centre(0, kTrackHandleGain).x, before.x);
  EXPECT_EQ(Centre(0, kTrackHandleGain).y, before.y);
  // A Rect is given as top, left, bottom, right: 90 high and 1000 wide.
  const Rect all{0, 0, 90, 1000};
  mViews.push_back(view);
  RenderTimeline({all});
  EXPECT_EQ(lastDrawResult, 0);  // a span of no frames: nothing to draw
  // The nil context is what gets reported, even though the span is empty too.
  EXPECT_EQ(view->DrawEnvelope(nullptr, all, 0, 0), SInt32(err_NilPointer));
}

TEST_F(TrackView, WithoutARegionTheViewAnswersNilP) {
  CXPLTrackWaveformGUI* view = nullptr;
  ASSERT_EQ(CXPLTrackWaveformGUI::Create(nullptr, CGRectMake(0, 0, 100, 50), mTimeline->GetViewRef(), &view, nullptr), 0);
  // The refused call leaves the view without a region, which the calls below rely on.
  EXPECT_EQ(view->Initialize(nullptr), SInt32(err_NilPointer));
  EXPECT_EQ(view->PlaceStageCntrls(1), 0);  // hidden envelope: nothing to place
  view->ShowHideEnvCurve(1);
  // The same call as two lines above, but with the envelope shown it needs the region and reports
  // that it is nil.
  EXPECT_EQ(view->PlaceStageCntrls(1), SInt32(err_NilPointer));
  float deltas[2] = {1, 1};
  // A handle's drag arriving at an unbound view must fail; any nonzero result will do.
  EXPECT_NE(view->ListenToMessageFromController(1502, deltas), 0);
  const Rect all{0, 0, 50, 100};
  EXPECT_EQ(view->DrawWaveform(nullptr, &all, 0, 100), SInt32(err_NilPointer));
}

}  // namespace
}  // namespace playlist_gui_test
