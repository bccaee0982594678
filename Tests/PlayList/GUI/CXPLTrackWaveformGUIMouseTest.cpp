// The track view's mouse, scripted on the stepped clock, with a receiver that carries the view's requests
// out on the region as the timeline would: the handles' drags (the gain by 0.1 dB a pixel however the
// move is cut, fade lengths kept in their limits, the curve points' deltas), their begin, end and
// double-click messages; clicks by click mode, control key and zone (drag, cut, split, trims, selection
// keys, double clicks); the cursors.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Utilities/CResourceUtilities.h"
#include "PlayList/GUI/TrackViewTestSupport.h"
#include "Toolbox/Events.h"
#include "Toolbox/Testing/TBTest.h"

namespace playlist_gui_test {
namespace {

class TrackViewMouse : public RegionViewTest {
protected:
  void SetUp() override {
    RegionViewTest::SetUp();
    if (HasFatalFailure()) return;
    // The region's values follow the requests, and the view its notifications.
    mReceiver.react = [this](SInt32 inMessage, void* ioParam) {
      switch (inMessage) {
        case kTrackMsg_SetGain: {
          float gain = static_cast<TrackGainMsg*>(ioParam)->gain;
          mRegion->DoCommand(kRegionCmd_SetGain, &gain);
          break;
        }
        case kTrackMsg_SetFadeInLength:
        case kTrackMsg_SetFadeOutLength: {
          UInt32 length = UInt32(static_cast<TrackLengthMsg*>(ioParam)->length);
          refusals.push_back(mRegion->DoCommand(inMessage == kTrackMsg_SetFadeInLength ? kRegionCmd_SetFadeInLength
                                                                                        : kRegionCmd_SetFadeOutLength,
                                                &length));
          break;
        }
        default: break;
      }
    };
  }
  void MakeView(SInt32 inFramesPerPixel, float inWidth) {
    mView = MakeTrackView(mRegion, CGRectMake(20, 10, inWidth, 90), inFramesPerPixel);
    ASSERT_NE(mView, nullptr);
  }
  // A press at the handle's centre, the moves (each relative to the last point), a release.
  void DragHandle(UInt32 inIndex, const std::vector<HIPoint>& inSteps, UInt32 inChannel = 0) {
    ControlRef handle = mView->GetHandle(inChannel, inIndex)->GetViewRef();
    HIPoint at = WholePixelCentre(handle);
    HIPoint press = at;
    HIViewConvertPoint(&press, mView->GetViewRef(), handle);
    TBTest::Press(handle, press);
    for (const HIPoint& step : inSteps) {
      at = HIPoint{at.x + step.x, at.y + step.y};
      TBTest::MoveTo(mView->GetViewRef(), at, 0.02);
    }
    TBTest::Release(0.02);
    TBTest::RunInput();
    TBTest::Advance(1.0);
  }
  // The handle's centre moved to whole pixels (as a mouse gives them), in the track view's coordinates.
  HIPoint WholePixelCentre(ControlRef inHandle) {
    HIPoint at{3, 3};
    HIViewConvertPoint(&at, inHandle, mView->GetViewRef());
    return HIPoint{std::round(at.x), std::round(at.y)};
  }
  std::vector<SInt16> refusals;
};

TEST_F(TrackViewMouse, TenPixelsUpRaiseTheGainByOneDecibelHoweverTheMoveIsCut) {
  const double oneDecibel = std::pow(10.0, 1.0 / 20.0);
  MakeView(40, 250);
  DragHandle(kTrackHandleGain, {{0, -10}});
  EXPECT_NEAR(mRegion->GetPlayListItemGain(), oneDecibel, 1e-5);
  ASSERT_EQ(mReceiver.Of(kTrackMsg_SetGain).size(), 1u);
  EXPECT_EQ(mReceiver.Of(kTrackMsg_SetGain)[0].longs[0], mRegion->GetAudioTrackItemID());
  float unity = 1.0f;
  mRegion->DoCommand(kRegionCmd_SetGain, &unity);
  mReceiver.Clear();
  DragHandle(kTrackHandleGain, std::vector<HIPoint>(10, HIPoint{0, -1}), 1);  // the second channel's
  EXPECT_NEAR(mRegion->GetPlayListItemGain(), oneDecibel, 1e-5);
  EXPECT_EQ(mReceiver.Of(kTrackMsg_SetGain).size(), 10u);
  // The gain handle moves only up and down: a sideways move asks for nothing.
  mReceiver.Clear();
  DragHandle(kTrackHandleGain, {{7, 0}});
  EXPECT_TRUE(mReceiver.Of(kTrackMsg_SetGain).empty());
}

TEST_F(TrackViewMouse, FadeLengthsFollowTheirHandlesWithinTheirLimits) {
  MakeView(40, 250);
  SetFades(1000, 300);
  // The fade-out handle moved right shortens the fade-out, never below 0.
  DragHandle(kTrackHandleFadeOutLength, {{2, 0}});
  EXPECT_EQ(mRegion->GetItemFadeOutLength(), 220u);
  DragHandle(kTrackHandleFadeOutLength, {{40, 5}});  // the vertical part is not reported
  EXPECT_EQ(mRegion->GetItemFadeOutLength(), 0u);
  EXPECT_EQ(mReceiver.Of(kTrackMsg_SetFadeOutLength).back().longs, (std::vector<SInt32>{mRegion->GetAudioTrackItemID(), 0}));
  // The fade-in up to the fade-out's start is taken; past it the region refuses and the fade stays.
  SetFades(1000, 2000);
  refusals.clear();
  DragHandle(kTrackHandleFadeInLength, {{175, 0}, {2, 0}});
  EXPECT_EQ(mRegion->GetItemFadeInLength(), 8000u);
  EXPECT_EQ(refusals, (std::vector<SInt16>{0, SInt16(kResultBadValue)}));
  EXPECT_FLOAT_EQ(float(mView->GetHandle(0, kTrackHandleFadeInLength)->Frame().MinX()), 200 - 3);
}

TEST_F(TrackViewMouse, CurvePointsReportTheirPixelsTheFadeOutsNegated) {
  MakeView(40, 250);
  SetFades(1000, 2000);
  DragHandle(kTrackHandleFadeInCurve, {{2, -3}});
  DragHandle(kTrackHandleFadeOutCurve, {{2, -3}});
  const SInt32 id = mRegion->GetAudioTrackItemID();
  ASSERT_EQ(mReceiver.Of(kTrackMsg_MoveFadeInPoint).size(), 1u);
  EXPECT_EQ(mReceiver.Of(kTrackMsg_MoveFadeInPoint)[0].longs, (std::vector<SInt32>{2, 3, id, 0}));
  ASSERT_EQ(mReceiver.Of(kTrackMsg_MoveFadeOutPoint).size(), 1u);
  EXPECT_EQ(mReceiver.Of(kTrackMsg_MoveFadeOutPoint)[0].longs, (std::vector<SInt32>{-2, -3, id, 0}));
}

TEST_F(TrackViewMouse, HandlePressesBecomeBeginEndAndDoubleClickMessages) {
  MakeView(40, 250);
  SetFades(1000, 2000);
  struct Case {
    UInt32 index;
    SInt32 begins, ends, doubleClick;
  };
  const Case cases[] = {{kTrackHandleGain, 2017, 2023, 2033},
                        {kTrackHandleFadeInLength, 2018, 2024, 2029},
                        {kTrackHandleFadeOutLength, 2019, 2025, 2030},
                        {kTrackHandleFadeInCurve, 2021, 2027, 2031},
                        {kTrackHandleFadeOutCurve, 2022, 2028, 2032}};
  const SInt32 id = mRegion->GetAudioTrackItemID();
  for (const Case& c : cases) {
    for (UInt32 channel = 0; channel < 2; ++channel) {
      SCOPED_TRACE(c.index * 10 + channel);
      mReceiver.Clear();
      ControlRef handle = mView->GetHandle(channel, c.index)->GetViewRef();
      HIPoint press = WholePixelCentre(handle);
      HIViewConvertPoint(&press, mView->GetViewRef(), handle);
      TBTest::DoubleClick(handle, press);
      TBTest::RunInput();
      TBTest::Advance(1.0);
      EXPECT_EQ(mReceiver.Messages(), (std::vector<SInt32>{c.begins, c.ends, c.doubleClick, c.begins, c.ends}));
      for (const Heard& h : mReceiver.heard) EXPECT_EQ(h.longs, std::vector<SInt32>{id});
    }
  }
}

// What a click of each mode, key and zone asks for.
TEST_F(TrackViewMouse, ClicksFollowTheClickModeTheControlKeyAndTheZone) {
  MakeView(40, 250);  // 10000 frames at 40 a pixel
  const SInt32 id = mRegion->GetAudioTrackItemID();
  struct Case {
    const char* name;
    SInt32 mode;
    UInt32 keys;
    float x;
    std::vector<SInt32> messages;
  };
  const std::vector<SInt32> drag{2008, 2020, 2005, 2005, 2026};
  const std::vector<SInt32> trimStart{2008, 2036, 2034, 2034, 2039};
  const std::vector<SInt32> trimEnd{2008, 2037, 2035, 2035, 2038};
  const Case cases[] = {
      {"MoveBody", 0, 0, 100, drag},
      {"MoveStartEdge", 0, 0, 10, trimStart},
      {"MoveEndEdge", 0, 0, 240, trimEnd},
      {"MoveControlCuts", 0, controlKey, 100, {2006}},
      {"CutMode", 1, 0, 100, {2006}},
      {"CutModeControlDrags", 1, controlKey, 100, drag},
      {"CutModeControlTrims", 1, controlKey, 5, trimStart},
      {"SplitMode", 2, 0, 100, {2007}},
      {"SplitModeControl", 2, controlKey, 10, {2007}},
      {"ShiftAdds", 0, shiftKey, 100, {2009, 2020, 2005, 2005, 2026}},
      {"CommandToggles", 0, cmdKey, 100, {2010, 2020, 2005, 2005, 2026}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mReceiver.Clear();
    CPlayList::SetMouseTrackClickMode(c.mode);
    TBTest::Press(mView->GetViewRef(), HIPoint{c.x, 40}, c.keys);
    TBTest::MoveTo(HIPoint{c.x + 3, 41}, 0.02);
    TBTest::Hold(0.2);  // time-outs in between: nothing
    TBTest::MoveTo(HIPoint{c.x + 1, 41}, 0.02);
    TBTest::Release(0.02);
    TBTest::RunInput();
    TBTest::Advance(1.0);
    EXPECT_EQ(mReceiver.Messages(), c.messages);
    const UInt32 frame = UInt32(c.x * 40);
    for (const Heard& h : mReceiver.heard) {
      if (h.message == 2005 || h.message == 2034 || h.message == 2035) continue;
      EXPECT_EQ(h.longs, (std::vector<SInt32>{id, SInt32(frame)})) << h.message;
    }
    const std::vector<Heard> moves = mReceiver.Of(c.messages.size() > 2 ? c.messages[2] : 0);
    if (moves.size() == 2) {
      // Deltas in frames: the pixels at the press's zoom; the keys of the press.
      EXPECT_EQ(moves[0].longs, (std::vector<SInt32>{120, 40, id, SInt32(c.keys)}));
      EXPECT_EQ(moves[1].longs, (std::vector<SInt32>{-80, 0, id, SInt32(c.keys)}));
    }
  }
}

TEST_F(TrackViewMouse, AClickWithoutMovementOnlySelects) {
  MakeView(40, 250);
  const UInt32 keys[] = {0, shiftKey, cmdKey};
  const SInt32 expected[] = {2008, 2009, 2010};
  for (int i = 0; i < 3; ++i) {
    mReceiver.Clear();
    TBTest::ClickAt(mView->GetViewRef(), HIPoint{5, 40}, keys[i]);  // in the start edge
    TBTest::RunInput();
    TBTest::Advance(1.0);
    EXPECT_EQ(mReceiver.Messages(), std::vector<SInt32>{expected[i]});
  }
  // A double click: the first click selects, the second selects alone and loops over the region.
  mReceiver.Clear();
  TBTest::DoubleClick(mView->GetViewRef(), HIPoint{100, 40});
  TBTest::RunInput();
  EXPECT_EQ(mReceiver.Messages(), (std::vector<SInt32>{2008, 2008, 2011}));
  EXPECT_EQ(mReceiver.heard.back().longs, std::vector<SInt32>{mRegion->GetAudioTrackItemID()});
  EXPECT_EQ(mReceiver.heard[1].longs, (std::vector<SInt32>{mRegion->GetAudioTrackItemID(), 4000}));
}

TEST_F(TrackViewMouse, ANarrowViewHasNoEdgeZones) {
  MakeView(500, 20);  // 10000 frames at 512 a pixel: 20 pixels
  EXPECT_EQ(mView->GetAudioFramesPerPix(), 512);
  mReceiver.Clear();
  TBTest::Press(mView->GetViewRef(), HIPoint{2, 40});
  TBTest::MoveTo(HIPoint{4, 40}, 0.02);
  TBTest::Release(0.02);
  TBTest::RunInput();
  EXPECT_EQ(mReceiver.Messages(), (std::vector<SInt32>{2008, 2020, 2005, 2026}));
  EXPECT_EQ(mReceiver.Of(2005)[0].longs[0], 1024);
  EXPECT_EQ(mView->HitTest(HIPoint{19, 40}), kTrackZoneBody);
  EXPECT_EQ(mView->HitTest(HIPoint{20, 40}), kControlNoPart);
}

TEST_F(TrackViewMouse, CursorsByModeZoneAndKey) {
  MakeView(40, 250);
  struct Case {
    SInt32 mode;
    float x;
    UInt32 keys;
    SInt32 cursor;
  };
  const Case cases[] = {{1, 100, 0, 1520}, {1, 5, 0, 1520},          {2, 240, 0, 1521}, {2, 100, controlKey, 1521},
                        {0, 5, 0, 1525},   {0, 245, 0, 1524},        {0, 100, 0, 1523}, {0, 100, controlKey, 1520},
                        {0, 10, controlKey, 1525}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.x) + 1000 * c.mode);
    CResourceUtilities::SetCursor(0);
    CPlayList::SetMouseTrackClickMode(c.mode);
    HIPoint where{c.x, 40};
    HIViewConvertPoint(&where, mView->GetViewRef(), nullptr);
    TCarbonEvent moved(kEventClassMouse, kEventMouseMoved);
    moved.SetParameter(kEventParamWindowMouseLocation, where);
    moved.SetParameter(kEventParamKeyModifiers, c.keys);
    EXPECT_EQ(mView->AdjustMouse(moved), 0);
    EXPECT_EQ(TBTest::CursorID(), c.cursor);
    EXPECT_TRUE(TBTest::CursorIsColour());
  }
}

}  // namespace
}  // namespace playlist_gui_test
