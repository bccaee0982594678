// The editor's waveform view bound to samples of files the program's writers make: the zoom that fits the
// file, the refused bindings, the rulers and corner made from the nib's IDs, the drawing in pixels (the
// selection of one channel, a selection under a pixel, past the end, a locked player, partial redraws at
// one frame per pixel the same as a full one, an update wider than the overview buffer), and the player's
// messages reaching the panes (IDs compared in all 32 bits, null parameters ignored), a player that goes.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/EditorTestSupport.h"
#include "Editor/Views/CXLevelRulerView.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Editor/Views/CXTimeRulerView.h"
#include "GUI/Toolkit/Decor/CXRulerCornerView.h"

namespace {

using editor_test::CXTestSampleWaveform;
using editor_test::PixelOf;

std::vector<SInt16> Constant(size_t inFrames, SInt16 inValue) { return std::vector<SInt16>(inFrames, inValue); }

// Samples alternating a quarter of full scale above and below zero.
std::vector<SInt16> Alternating(size_t inFrames) {
  std::vector<SInt16> samples(inFrames);
  for (size_t i = 0; i < inFrames; ++i) samples[i] = SInt16((i % 7) * 3000 - 9000);
  return samples;
}

class CXAudioSampleWaveformGUITest : public editor_test::SampleViewTest {
protected:
  // The player's selection set through its command, as the views send it.
  void Select(CAudioSample* inSample, UInt32 inStart, UInt32 inEnd, UInt16 inChannel) {
    CAudioSelection selection(inChannel, inStart, inEnd);
    PlayerSelectionParams params{&selection, 0};
    inSample->DoCommand(kPlayerCmd_SetSelection, &params);
  }
  static RGBColor Colour(void (CXWaveformGUI::*inGetter)(RGBColor*), CXWaveformGUI* inView) {
    RGBColor c{};
    (inView->*inGetter)(&c);
    return c;
  }
};

TEST_F(CXAudioSampleWaveformGUITest, TheBindingFitsTheFileIntoTheImage) {
  struct Case {
    const char* name;
    size_t frames;
    SInt32 fpp;
  };
  const Case cases[] = {
      {"HundredThousand", 100000, 100},
      {"TwoHundredThousandAcrossTheWidth", 200000, 200},
      {"RoundedUpToFit", 200001, 201},
      {"Empty", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAudioSample* sample = Sample(std::string(c.name) + ".wav", {Constant(c.frames, 1000)});
    CXTestSampleWaveform* view = View(1000);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Initialize(sample), 0);
    EXPECT_EQ(view->GetAudioFramesPerPix(), c.fpp);
    if (c.frames == 0) {
      // Every area of an empty file is the back plane with the end line at its left edge.
      const TBTest::Image image = DrawInto(view, Rect{0, 100, 400, 300});
      EXPECT_EQ(image.Pixel(100, 50), PixelOf(Colour(&CXWaveformGUI::GetXAxeColor, view)));
      EXPECT_EQ(image.Pixel(150, 50), PixelOf(Colour(&CXWaveformGUI::GetBackPlaneColor, view)));
    }
    delete mWindow;  // the next case's placeholder
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Editor Window"));
  }
}

TEST_F(CXAudioSampleWaveformGUITest, BindingsAndRulersAreRefusedASecondTime) {
  CAudioSample* sample = Sample("a.wav", {Constant(1000, 0), Constant(1000, 0)});
  CXTestSampleWaveform* view = View();
  ASSERT_NE(view, nullptr);
  TBTest::Alert(1);  // the alert of a null manager
  EXPECT_EQ(view->Initialize(nullptr), 2400);
  ASSERT_EQ(view->Initialize(sample), 0);
  const size_t panes = view->GetGenericPanes().size();
  COverviewBuffer* buffer = view->GetOverviewBuffer();
  EXPECT_EQ(view->Initialize(sample), 2400);
  EXPECT_EQ(view->GetOverviewBuffer(), buffer);  // the refused binding changed nothing
  EXPECT_EQ(view->GetGenericPanes().size(), panes);
  EXPECT_EQ(view->SetTimeRuler(view->GetTimeRuler()), kResultBadValue);
  EXPECT_EQ(view->SetLevelRuler(view->GetLevelRuler()), kResultBadValue);
  // The nib's IDs made the rulers and the corner, each bound to the view; the level ruler has the channels.
  EXPECT_EQ(view->GetTimeRulerID(), 11);
  EXPECT_EQ(view->GetLevelRulerID(), 12);
  EXPECT_EQ(view->GetRulerCornerID(), 13);
  ASSERT_NE(view->GetTimeRuler(), nullptr);
  ASSERT_NE(view->GetLevelRuler(), nullptr);
  ASSERT_NE(view->GetRulerCorner(), nullptr);
  EXPECT_EQ(view->GetTimeRuler()->GetWaveformView(), view);
  EXPECT_EQ(view->GetRulerCorner()->GetWaveformView(), view);
  EXPECT_EQ(view->GetLevelRuler()->GetNumOfChannels(), 2u);
  RGBColor background{};
  view->GetTimeRuler()->GetBackgroundColor(&background);
  EXPECT_EQ(background.red, Colour(&CXWaveformGUI::GetBackPlaneColor, view).red);
  // The vertical zoom reaches the level ruler; a refused one leaves it.
  EXPECT_EQ(view->ListenFromManager(183, nullptr), 0);
  EXPECT_EQ(view->GetLevelRuler()->GetVZoomFactor(), 2.0f);
  EXPECT_EQ(view->DoSetVZoomTo(0), kResultBadValue);
  EXPECT_EQ(view->ListenFromManager(185, nullptr), 0);
  EXPECT_EQ(view->GetLevelRuler()->GetVZoomFactor(), 1.0f);
}

TEST_F(CXAudioSampleWaveformGUITest, AChannelOneSelectionIsDrawnOnlyInTheBottomBandAndASubPixelOneNotAtAll) {
  CAudioSample* sample = Sample("s.wav", {Constant(69200, 8000), Constant(69200, 8000)});
  CXTestSampleWaveform* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Initialize(sample), 0);
  ASSERT_EQ(view->GetAudioFramesPerPix(), 100);
  const UInt32 back = PixelOf(Colour(&CXWaveformGUI::GetBackPlaneColor, view));
  const UInt32 selectedBack = PixelOf(Colour(&CXWaveformGUI::GetSelectionBackColor, view));
  Select(sample, 10000, 30000, 1);
  TBTest::Image image = DrawInto(view, Rect{0, 0, 400, 692});
  EXPECT_EQ(image.Pixel(200, 20), back);           // channel 0's band
  EXPECT_EQ(image.Pixel(200, 220), selectedBack);  // channel 1's band
  EXPECT_EQ(image.Pixel(50, 220), back);           // left of the selection
  Select(sample, 10010, 10050, 2);                 // within one pixel
  image = DrawInto(view, Rect{0, 0, 400, 692});
  EXPECT_EQ(image.Pixel(100, 220), back);
  EXPECT_EQ(image.Pixel(100, 20), back);
}

TEST_F(CXAudioSampleWaveformGUITest, PastTheEndAndALockedPlayerShowTheBackPlane) {
  CAudioSample* sample = Sample("e.wav", {Constant(30000, 20000)});
  CXTestSampleWaveform* view = View(692);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Initialize(sample), 0);
  view->StoreFramesPerPixForTests(100);  // the wave ends at x 300
  const UInt32 back = PixelOf(Colour(&CXWaveformGUI::GetBackPlaneColor, view));
  const UInt32 wave = PixelOf(Colour(&CXWaveformGUI::GetWaveformColor, view));
  TBTest::Image image = DrawInto(view, Rect{0, 0, 400, 692});
  EXPECT_EQ(image.Pixel(150, 77), wave);  // 20000 of 32767 above the centre of 400 rows
  EXPECT_EQ(image.Pixel(300, 150), PixelOf(Colour(&CXWaveformGUI::GetXAxeColor, view)));  // the end line
  EXPECT_EQ(image.Pixel(400, 150), back);
  image = DrawInto(view, Rect{0, 350, 400, 692});  // wholly past the end
  EXPECT_EQ(image.Pixel(350, 10), PixelOf(Colour(&CXWaveformGUI::GetXAxeColor, view)));
  sample->Lock();  // the player answers 3290: no wave this pass
  image = DrawInto(view, Rect{0, 0, 400, 692});
  sample->Unlock();
  EXPECT_EQ(image.Pixel(150, 77), back);
}

TEST_F(CXAudioSampleWaveformGUITest, APlayerThatGoesLeavesNothingToDraw) {
  CAudioSample* sample = Sample("g.wav", {Constant(30000, 20000), Constant(30000, 20000)});
  CXTestSampleWaveform* view = View(692);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Initialize(sample), 0);
  // The player released while the view is bound: the view forgets it and draws nothing; its panes keep
  // their markers alive.
  mSamples.clear();
  EXPECT_EQ(view->GetAudioSample(), nullptr);
  EXPECT_EQ(DrawInto(view, Rect{0, 0, 400, 692}).Pixel(20, 20), 0u);
  EXPECT_EQ(view->ListenFromManager(113, nullptr), 0);
  EXPECT_EQ(view->UpdateAllMarkersPosition(1), 0);
}

TEST_F(CXAudioSampleWaveformGUITest, PartialRedrawsAtOneFramePerPixelJoinAsAFullRedraw) {
  for (UInt8 lines : {UInt8(1), UInt8(0)}) {
    SCOPED_TRACE(int(lines));
    CAudioSample* sample = Sample(lines ? "l.wav" : "d.wav", {Alternating(600), Alternating(600)});
    CXTestSampleWaveform* view = View(692);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Initialize(sample), 0);
    view->StoreFramesPerPixForTests(1);
    view->SetDrawSampleLines(lines);
    Select(sample, 250, 320, 0);
    const TBTest::Image full = DrawInto(view, Rect{0, 0, 400, 692});
    // Areas of a few columns, one of a single column, edges on the selection's and at the file's start
    // and end (600 frames).
    const SInt16 edges[] = {0, 137, 251, 252, 319, 379, 599, 692};
    TBTest::Image pieces = DrawInto(view, Rect{0, edges[0], 400, edges[1]});
    for (size_t i = 1; i + 1 < std::size(edges); ++i) pieces = DrawInto(view, Rect{0, edges[i], 400, edges[i + 1]}, &pieces);
    EXPECT_EQ(pieces.pixels, full.pixels);
    delete mWindow;
    mWindow = new CXWindow(CFSTR("EditorTests"), CFSTR("Editor Window"));
  }
}

TEST_F(CXAudioSampleWaveformGUITest, AnUpdateWiderThanTheOverviewIsDrawnInPasses) {
  CAudioSample* sample = Sample("w.wav", {Alternating(6000)});
  CXTestSampleWaveform* view = View();
  ASSERT_NE(view, nullptr);
  HIRect frame{};
  HIViewGetFrame(view->GetViewRef(), &frame);
  frame.size.width = 5000;
  HIViewSetFrame(view->GetViewRef(), &frame);
  view->ResizeImageTo(6000, frame.size.height, false);
  ASSERT_EQ(view->Initialize(sample), 0);
  ASSERT_EQ(view->GetAudioFramesPerPix(), 1);
  const TBTest::Image wide = DrawInto(view, Rect{0, 0, 400, 5000});
  TBTest::Image narrow = DrawInto(view, Rect{0, 0, 400, 1000});
  for (SInt16 left = 1000; left < 5000; left += 1000) narrow = DrawInto(view, Rect{0, left, 400, SInt16(left + 1000)}, &narrow);
  EXPECT_EQ(wide.pixels, narrow.pixels);
}

TEST_F(CXAudioSampleWaveformGUITest, ThePlayersMessagesReachThePanes) {
  CAudioSample* sample = Sample("m.wav", {Constant(100000, 0)});
  CXTestSampleWaveform* view = View(1000);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Initialize(sample), 0);
  // A generic marker added through the player gets a line and a head at its pixel.
  MarkerPositionParams add{0, 2, 50000, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &add), 0);
  ASSERT_EQ(view->GetGenericPanes().size(), 1u);
  EXPECT_EQ(view->GetGenericPanes()[0].first->GetXPosition(), 500);
  ASSERT_NE(view->GetGenericPanes()[0].second, nullptr);
  // Two markers whose IDs differ by 65536 are two markers: removing one leaves the other.
  view->AddGenericMarkerPane(Marker(kMarkerGeneric, 1000, 7));
  view->AddGenericMarkerPane(Marker(kMarkerGeneric, 2000, 7 + 65536));
  ASSERT_EQ(view->GetGenericPanes().size(), 3u);
  SInt32 id = 7 + 65536;
  EXPECT_EQ(view->ListenFromManager(kCmdRemoveGenericMarker, &id), 0);
  ASSERT_EQ(view->GetGenericPanes().size(), 2u);
  EXPECT_EQ(view->GetGenericPanes()[1].first->GetMarkerID(), 7);
  id = 424242;  // no such pane: nothing changes
  EXPECT_EQ(view->ListenFromManager(kCmdRemoveGenericMarker, &id), 0);
  EXPECT_EQ(view->GetGenericPanes().size(), 2u);
  view->RemoveGenericMarkerPane(7);
  // Null parameters are ignored.
  EXPECT_EQ(view->ListenFromManager(144, nullptr), 0);
  EXPECT_EQ(view->ListenFromManager(152, nullptr), 0);
  // The playback position moves its pane only.
  UInt32 position = 30000;
  ASSERT_EQ(sample->DoCommand(kCmdUpdatePlaybackPosition, &position), 0);
  EXPECT_EQ(view->GetPlaybackPane()->GetXPosition(), 300);
  EXPECT_EQ(view->GetPlaybackHead()->GetXPosition(), 296);
  // A scroll re-places the panes.
  EXPECT_TRUE(view->ScrollTo(CGPoint{0, 0}, false) == false);
}

}  // namespace
