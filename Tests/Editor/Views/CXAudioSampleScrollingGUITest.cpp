// The scrolling waveform view on files the program's writers make, in the window of the test nib beside
// its overview and frame window: the frames-per-pixel rule and the image it gives, zooming in and out by 2,
// to a range, fully, to the markers around a frame, an empty file that gets frames, the following of the
// playback position in every mode against the flags that stop it, the playback line moving without the
// waveform or the line drawn again, the program-wide mode reaching every view, the controls' messages and
// the player's commands, the wheel, the draw mode and its cursor.
#include <gtest/gtest.h>

#include <limits>

#include "Core/Errors/ResultCodes.h"
#include "Editor/ScrollingTestSupport.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using editor_test::HeardMessages;

constexpr UInt32 kFrames = 1000000;  // at 1000 px: 1000 frames per pixel fit the file

class CXAudioSampleScrollingGUITest : public editor_test::ScrollingViewTest {
protected:
  // A wheel event as the platform sends it.
  static SInt32 Wheel(CXView* inView, UInt16 inAxis, SInt32 inDelta, UInt32 inModifiers = 0) {
    TCarbonEvent event(kEventClassMouse, kEventMouseWheelMoved);
    event.SetParameter(kEventParamMouseWheelAxis, typeMouseWheelAxis, inAxis);
    event.SetParameter(kEventParamMouseWheelDelta, typeSInt32, inDelta);
    event.SetParameter(kEventParamKeyModifiers, inModifiers);
    return inView->HandleMouseWheelMoved(nullptr, event);
  }
};

TEST_F(CXAudioSampleScrollingGUITest, FramesPerPixelAreNormalisedAndTheImageCoversTheFile) {
  Wire(Long(kFrames));
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 1000);  // the binding shows the whole file across the view
  struct Case {
    const char* name;
    SInt32 asked;
    SInt32 result;
    SInt32 fpp;  // after the call
  };
  const Case cases[] = {
      {"OneStays", 1, 0, 1},           {"OddRaised", 3, 0, 4},      {"HundredTwentyEightStays", 128, 0, 128},
      {"AboveToAMultiple", 129, 0, 256}, {"AMultipleStays", 256, 0, 256}, {"ThreeHundredTo384", 300, 0, 384},
      {"ZeroRefused", 0, kResultBadValue, 384}, {"NegativeRefused", -5, kResultBadValue, 384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scrolling->SetAudioFramesPerPix(c.asked, true), c.result);
    EXPECT_EQ(scrolling->GetAudioFramesPerPix(), c.fpp);
    EXPECT_EQ(scrolling->ImageSizeD().width, std::ceil(double(kFrames) / c.fpp));
  }
  // An unbound view has no file to measure.
  CXAudioSampleScrollingGUI* unbound = Scrolling();
  ASSERT_NE(unbound, nullptr);
  EXPECT_EQ(unbound->SetAudioFramesPerPix(4, true), SInt32(err_NilPointer));
}

// A poll's move of the playback line over the shown view, following playback or not: neither the view nor
// the line is drawn for it (the line's pixels are copied and the column it left given back from the view's
// kept drawing), and what the view shows afterwards is what a whole new drawing of it shows.
TEST_F(CXAudioSampleScrollingGUITest, APlaybackLineMovesWithoutTheWaveformBeingDrawnAgain) {
  CAudioSample* music = ShowMusic(TBTest::ColorScheme::kLight);
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(32, true), 0);
  UInt32 frame = 32 * 300;
  music->DoCommand(kCmdUpdatePlaybackPosition, &frame);
  ShowWindow(mWindow->GetWindowRef());
  TBTest::RunUntilIdle();
  struct Counter {
    static OSStatus Proc(EventHandlerCallRef, EventRef, void* inCount) {
      ++*static_cast<int*>(inCount);
      return eventNotHandledErr;
    }
  };
  int draws = 0;
  const EventTypeSpec drawSpec{kEventClassControl, kEventControlDraw};
  EventHandlerRef handler = nullptr;
  ASSERT_EQ(InstallEventHandler(GetControlEventTarget(scrolling->GetViewRef()), &Counter::Proc, 1, &drawSpec, &draws,
                                &handler),
            noErr);
  scrolling->Invalidate();
  TBTest::RunUntilIdle();
  ASSERT_GT(draws, 0) << "the loop paints the window";
  // The column under the line was never the view's to paint (the line covers it): the first move draws it.
  frame = 32 * 301;
  music->DoCommand(kCmdUpdatePlaybackPosition, &frame);
  TBTest::RunUntilIdle();
  draws = 0;
  int lineDraws = 0;
  EventHandlerRef lineHandler = nullptr;
  ASSERT_EQ(InstallEventHandler(GetControlEventTarget(scrolling->GetPlaybackPane()->GetViewRef()), &Counter::Proc, 1,
                                &drawSpec, &lineDraws, &lineHandler),
            noErr);
  // Whether the view follows playback or not, a move that leaves it where it is draws nothing of it.
  for (const UInt16 mode : {CXAudioSampleScrollingGUI::kFreeMarker, CXAudioSampleScrollingGUI::kPagedMarker}) {
    SCOPED_TRACE(mode);
    CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(mode);
    for (const UInt32 column : {315u, 301u, 329u}) {
      SCOPED_TRACE(column);
      frame = 32 * column;
      music->DoCommand(kCmdUpdatePlaybackPosition, &frame);
      TBTest::RunUntilIdle();
      EXPECT_EQ(scrolling->GetPlaybackPane()->GetXPosition(), float(column));
    }
    EXPECT_EQ(ScrollX(scrolling), 0.0);
  }
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(lineDraws, 0) << "the line's pixels are copied";
  RemoveEventHandler(lineHandler);
  const TBTest::Image kept = TBTest::Render(scrolling->GetViewRef());
  EXPECT_EQ(draws, 0) << "given back from the kept drawing";
  scrolling->Invalidate();
  const TBTest::Image drawn = TBTest::Render(scrolling->GetViewRef());
  EXPECT_GT(draws, 0);
  ASSERT_EQ(kept.pixels.size(), drawn.pixels.size());
  EXPECT_TRUE(kept.pixels == drawn.pixels);
  RemoveEventHandler(handler);
}

TEST_F(CXAudioSampleScrollingGUITest, ZoomingByTwoStopsAtOneFramePerPixelAndWhenTheFileFits) {
  Wire(Long(kFrames));
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(256, true), 0);
  // In: the old centre becomes the left edge.
  ASSERT_EQ(scrolling->ListenFromManager(178, nullptr), 0);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 128);
  EXPECT_EQ(ScrollX(scrolling) * 128, 500 * 256);
  for (SInt32 expected : {64, 32, 16, 8, 4, 2, 1, 1}) {
    ASSERT_EQ(scrolling->ListenFromManager(178, nullptr), 0);
    EXPECT_EQ(scrolling->GetAudioFramesPerPix(), expected);
  }
  // Out: the left edge's frame stays; the step that would let the file fit (1024) shows it whole across
  // the view (1000), and then nothing zooms out further.
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(128, true), 0);
  scrolling->ScrollToByAudioFrame(128000, true);
  for (SInt32 expected : {256, 512, 1000, 1000}) {
    ASSERT_EQ(scrolling->ListenFromManager(179, nullptr), 0);
    EXPECT_EQ(scrolling->GetAudioFramesPerPix(), expected);
    EXPECT_EQ(ScrollX(scrolling), expected < 1000 ? 128000 / expected : 0);
  }
  EXPECT_EQ(scrolling->ImageSizeD().width, 1000);
  EXPECT_EQ(scrolling->DoHZoomIn(0, 0), SInt32(err_AssertFailed));
  EXPECT_EQ(scrolling->DoHZoomOut(0), SInt32(err_AssertFailed));
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 1000);
}

TEST_F(CXAudioSampleScrollingGUITest, ZoomsCentreThePlaybackPositionOnlyWhileFollowing) {
  CAudioSample* sample = Long(kFrames);
  Wire(sample);
  MovePlayback(sample, 300000);
  struct Case {
    const char* name;
    UInt16 mode;
    UInt32 forceFree;
    double scrollX;  // after zooming in from 256 at frame 0
  };
  const Case cases[] = {
      {"FreeKeepsTheFrameAtTheLeft", 0, 0, 0},
      {"PagedCentres", 2, 0, 300000 / 128 - 500},
      {"CentredCentres", 1, 0, 300000 / 128 - 500},
      {"ForcedFreeKeepsTheFrame", 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(c.mode);
    scrolling->SetForceFreeMarker(c.forceFree);
    ASSERT_EQ(scrolling->SetAudioFramesPerPix(256, true), 0);
    ASSERT_EQ(scrolling->DoHZoomIn(2, 0), 0);
    EXPECT_EQ(ScrollX(scrolling), c.scrollX);
  }
}

TEST_F(CXAudioSampleScrollingGUITest, ARangeIsCentredAndOneAtTheEndSitsAtTheRightEdge) {
  Wire(Long(kFrames));
  struct Case {
    const char* name;
    UInt32 from, to;
    SInt32 fpp;
    double scrollX;
  };
  const Case cases[] = {
      {"ExactWidth", 10000, 20000, 10, 1000},
      {"NarrowerCentred", 10000, 15000, 6, 1666 - 83},  // 833 px of range, 83 px either side
      {"AtTheEnd", 995000, kFrames, 6, 166667 - 1000},  // clamped: the range ends at the right edge
      {"AtTheStart", 0, 1500, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(scrolling->DoZoomFromTo(c.from, c.to), 0);
    EXPECT_EQ(scrolling->GetAudioFramesPerPix(), c.fpp);
    EXPECT_EQ(ScrollX(scrolling), c.scrollX);
    // The frame window shows what the view shows.
    EXPECT_FLOAT_EQ(frameWindow->GetStartFrame(), float(c.scrollX * c.fpp));
    EXPECT_FLOAT_EQ(frameWindow->GetEndFrame(), float((c.scrollX + 1000) * c.fpp));
  }
  EXPECT_EQ(scrolling->DoZoomFromTo(500, 500), SInt32(err_AssertFailed));
  EXPECT_EQ(scrolling->DoZoomFromTo(600, 500), SInt32(err_AssertFailed));
  // A view of no width does nothing.
  HIRect frame = editor_test::FrameOf(scrolling);
  frame.size.width = 0;
  HIViewSetFrame(scrolling->GetViewRef(), &frame);
  EXPECT_EQ(scrolling->DoZoomFromTo(0, 1000), 0);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 2);
}

TEST_F(CXAudioSampleScrollingGUITest, FullZoomsTheMarkersAroundAFrameTheSelectionAndTheLoop) {
  CAudioSample* sample = Long(kFrames);
  Wire(sample);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  // No markers: the whole file.
  ASSERT_EQ(scrolling->DoZoomToNearestMarkers(400000), 0);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 1000);
  MarkerPositionParams add{0, 2, 200000, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &add), 0);
  add.position = 600000;
  ASSERT_EQ(sample->DoCommand(kCmdAddGenericMarker, &add), 0);
  ASSERT_EQ(scrolling->DoZoomToNearestMarkers(400000), 0);  // 200000 .. 600000 over 1000 px
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 512);
  EXPECT_EQ(ScrollX(scrolling), std::trunc(200000.0 / 512) - std::trunc((1000 - std::trunc(400000.0 / 512)) / 2));
  ASSERT_EQ(scrolling->DoHFullZoomIn(300000), 0);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 1);
  EXPECT_EQ(ScrollX(scrolling), 300000);
  EXPECT_EQ(scrolling->DoZoomToSelection(), 0);  // none: nothing
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 1);
  CAudioSelection selection(2, 50000, 70000);
  PlayerSelectionParams select{&selection, 0};
  ASSERT_EQ(sample->DoCommand(kPlayerCmd_SetSelection, &select), 0);
  ASSERT_EQ(scrolling->ListenToMessageFromController(1106, nullptr), 0);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 20);
  EXPECT_EQ(ScrollX(scrolling), 2500);
  ASSERT_EQ(scrolling->ListenToMessageFromController(1113, nullptr), 0);  // 181 through the player
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 1000);
  EXPECT_EQ(ScrollX(scrolling), 0);
  EXPECT_TRUE(gui.Heard(181));
}

// A player whose file grows once the test says so, as a recording's does.
class GrowingSample : public CAudioSample {
public:
  UInt32 GetNumOfFrames() override { return mFrames > 0 ? mFrames : CAudioSample::GetNumOfFrames(); }
  UInt32 mFrames = 0;
};

TEST_F(CXAudioSampleScrollingGUITest, AnEmptyFileHasNoScaleUntilFramesComeThenShowsThemAll) {
  const std::string path = Path("empty.wav");
  tph::test::WriteWAVE16(path, {std::vector<SInt16>()}, 44100);
  GrowingSample sample;
  FSRef ref = tph::test::RefOf(path);
  ASSERT_EQ(sample.Initialize(&ref, 1, 7, 0, 8192, 0, nullptr), 0);
  Wire(&sample);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 0);
  EXPECT_EQ(scrolling->ImageSizeD().width, 0);
  EXPECT_EQ(overview->GetAudioFramesPerPix(), 0);
  EXPECT_EQ(scrolling->DoHFullZoomOut(), 0);  // nothing to show
  sample.mFrames = 50000;
  sample.BroadcastNumOfFrames();
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 50);
  EXPECT_EQ(scrolling->ImageSizeD().width, 1000);
  EXPECT_EQ(overview->GetAudioFramesPerPix(), 50);
  EXPECT_FLOAT_EQ(frameWindow->GetAudioFramesPerPix(), 50);
  gui.SetManager(nullptr);
  delete mWindow;  // before the sample of this scope goes
  mWindow = nullptr;
}

TEST_F(CXAudioSampleScrollingGUITest, FollowingKeepsThePositionInViewByTheProgramWideMode) {
  CAudioSample* sample = Long(kFrames);
  Wire(sample);
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(10, true), 0);  // 100000 px
  struct Step {
    UInt32 frame;
    double scrollX;  // after the position moved there
  };
  struct Case {
    const char* name;
    UInt16 mode;
    UInt32 forceFree;
    UInt8 tracking;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      // Centred: still while left of the middle, then the position stays there; a jump behind the left
      // edge recentres at once.
      {"Centred", 1, 0, 0, {{4000, 0}, {6000, 100}, {6100, 110}, {500000, 49500}, {200000, 19500}}},
      // Paged: a jump when within 1 % of the right edge, to 1 % from the left; backwards 1 % from the right.
      {"Paged", 2, 0, 0, {{9890, 0}, {9910, 981}, {19700, 981}, {19720, 1962}, {19650, 975}, {19000, 975}}},
      {"Free", 0, 0, 0, {{9910, 0}, {500000, 0}}},
      {"ForcedFree", 2, 1, 0, {{9910, 0}, {500000, 0}}},
      {"WhileTheUserDrags", 1, 0, 1, {{9910, 0}, {500000, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovePlayback(sample, 0);
    scrolling->ScrollToByAudioFrame(0, true);
    CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(c.mode);
    scrolling->SetForceFreeMarker(c.forceFree);
    scrolling->SetTracking(c.tracking);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.frame);
      MovePlayback(sample, s.frame);
      EXPECT_EQ(ScrollX(scrolling), s.scrollX);
    }
    scrolling->SetForceFreeMarker(0);
    scrolling->SetTracking(0);
  }
}

TEST_F(CXAudioSampleScrollingGUITest, PagedBackwardsLandsOnePercentFromTheRightEdge) {
  CAudioSample* sample = Long(kFrames);
  Wire(sample);
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(10, true), 0);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kPagedMarker);
  MovePlayback(sample, 50000);  // behind the right edge: x 5000 lands 10 px from the left
  EXPECT_EQ(ScrollX(scrolling), 4990);
  MovePlayback(sample, 49950);  // backwards within 1 % of the left edge
  EXPECT_EQ(ScrollX(scrolling), 4995 - 990);
}

// A receiver that moves the playback position while the view scrolls itself.
class PositionWhileScrolling : public CReceiver {
public:
  PositionWhileScrolling(CAudioSample* inSample, CXAudioSampleScrollingGUI* inView) : mSample(inSample), mView(inView) {}
  SInt16 ListenToMessageFromController(SInt32 inMessage, void*) override {
    if (inMessage != kCXImageScrolledMessage || mDone) return 0;
    mDone = true;
    busy = mView->IsBusy();
    before = -mView->ImageOriginD().x;
    UInt32 frame = 900000;
    mSample->DoCommand(kCmdUpdatePlaybackPosition, &frame);
    after = -mView->ImageOriginD().x;
    return 0;
  }
  UInt32 busy = 0;
  double before = 0, after = 0;

private:
  CAudioSample* mSample;
  CXAudioSampleScrollingGUI* mView;
  bool mDone = false;
};

TEST_F(CXAudioSampleScrollingGUITest, APositionHeardWhileTheViewScrollsItselfDoesNotScrollIt) {
  CAudioSample* sample = Long(kFrames);
  Wire(sample);
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(10, true), 0);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kCentredMarker);
  PositionWhileScrolling receiver(sample, scrolling);
  scrolling->AddReceiver(&receiver);
  scrolling->ScrollToByAudioFrame(20000, true);
  EXPECT_EQ(receiver.busy, 1u);
  EXPECT_EQ(receiver.after, receiver.before);
  EXPECT_EQ(ScrollX(scrolling), 2000);
  EXPECT_EQ(scrolling->IsBusy(), 0u);
  scrolling->RemoveReceiver(&receiver);
}

TEST_F(CXAudioSampleScrollingGUITest, TheProgramWideModeReachesEveryOpenViewAtOnce) {
  CAudioSample* first = Long(kFrames, "first.wav");
  Wire(first);
  CXWindow* other = new CXWindow(CFSTR("EditorTests"), CFSTR("Scrolling Window"));
  SInt32 err = 0;
  auto* second = CXViewCreator<CXAudioSampleScrollingGUI, CXAudioSampleWaveformGUIPrms>::Create(
      other->FindControlByID('assG', 1), nullptr, 1, &err);
  ASSERT_NE(second, nullptr);
  CAudioSample* secondSample = Long(kFrames, "second.wav");
  ASSERT_EQ(second->Initialize(secondSample), 0);
  for (CXAudioSampleScrollingGUI* view : {scrolling, second}) ASSERT_EQ(view->SetAudioFramesPerPix(10, true), 0);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  EXPECT_EQ(second->SetPlaybackMarkerMode(1), 0);  // the view's own copy is not read
  MovePlayback(first, 500000);
  MovePlayback(secondSample, 500000);
  EXPECT_EQ(ScrollX(scrolling), 0);
  EXPECT_EQ(ScrollX(second), 0);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kCentredMarker);
  MovePlayback(first, 500010);
  MovePlayback(secondSample, 500010);
  EXPECT_EQ(ScrollX(scrolling), 49501);
  EXPECT_EQ(ScrollX(second), 49501);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(3);  // refused, traced
  EXPECT_EQ(CXAudioSampleScrollingGUI::GetDefaultPlaybackMarkerMode(), 1);
  EXPECT_EQ(second->SetPlaybackMarkerMode(3), kResultBadValue);
  EXPECT_EQ(second->GetPlaybackMarkerMode(), 1u);
  EXPECT_EQ(second->SetZoomPosMode(3), kResultBadValue);
  EXPECT_EQ(second->SetZoomPosMode(2), 0);
  delete other;
}

TEST_F(CXAudioSampleScrollingGUITest, TheControlsSendViewCommandsThatEveryViewOfTheFileHears) {
  CAudioSample* sample = Long(kFrames);
  Wire(sample);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  struct Case {
    const char* name;
    SInt32 message;
    SInt32 command;  // heard by the player's GUIs; 0 none
  };
  const Case cases[] = {
      {"ZoomIn", 1103, 178},       {"ZoomOut", 1104, 179},        {"VZoomIn", 1110, 183},
      {"VZoomOut", 1111, 184},     {"ToPlayback", 1112, 180},    {"FullOut", 1113, 181},
      {"VFullOut", 1114, 185},     {"BothFullOut", 1115, 186},   {"Selection", 1116, 0},
      {"Loop", 1117, 0},           {"PlaybackHere", 1118, 0},    {"Edit", 1119, 0},
      {"NotOurs", 4242, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui.heard.clear();
    EXPECT_EQ(scrolling->ListenToMessageFromController(c.message, nullptr), 0);
    if (c.command != 0) {
      EXPECT_EQ(gui.heard, std::vector<SInt32>{c.command});
    } else {
      EXPECT_TRUE(gui.heard.empty());
    }
  }
  // The overview hears them too, and keeps its scales.
  EXPECT_FLOAT_EQ(overview->GetVZoomFactor(), 1.0f);
  EXPECT_EQ(overview->GetAudioFramesPerPix(), 1000);
  // The player's commands with their parameters; null ones ignored.
  CAudioSelection range(2, 100000, 200000);
  EXPECT_EQ(scrolling->ListenFromManager(182, &range), 0);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 100);
  EXPECT_EQ(ScrollX(scrolling), 1000);
  EXPECT_EQ(scrolling->ListenFromManager(182, nullptr), 0);
  UInt32 frame = 300000;
  EXPECT_EQ(scrolling->ListenFromManager(187, &frame), 0);
  EXPECT_EQ(ScrollX(scrolling), 3000);
  EXPECT_EQ(scrolling->ListenFromManager(187, nullptr), 0);
  EXPECT_EQ(ScrollX(scrolling), 3000);
  EXPECT_EQ(scrolling->ListenFromManager(183, nullptr), 0);
  EXPECT_FLOAT_EQ(scrolling->GetVZoomFactor(), 2.0f);
  EXPECT_EQ(scrolling->ListenFromManager(186, nullptr), 0);
  EXPECT_FLOAT_EQ(scrolling->GetVZoomFactor(), 1.0f);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 1000);
}

TEST_F(CXAudioSampleScrollingGUITest, TheWheelZoomsWithoutFollowingScrollsAcrossAndGoesOn) {
  CAudioSample* sample = Long(kFrames);
  Wire(sample);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kCentredMarker);
  MovePlayback(sample, 600000);
  ASSERT_EQ(scrolling->SetAudioFramesPerPix(256, true), 0);
  scrolling->ScrollToByAudioFrame(0, true);
  // Up zooms in around the centre, not at the playback position (the flag is set for the zoom only).
  EXPECT_EQ(Wheel(scrolling, kEventMouseWheelAxisY, 1), eventNotHandledErr);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 128);
  EXPECT_EQ(ScrollX(scrolling), 1000);
  EXPECT_EQ(scrolling->GetForceFreeMarker(), 0u);
  EXPECT_EQ(Wheel(scrolling, kEventMouseWheelAxisY, -2), eventNotHandledErr);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 256);
  EXPECT_EQ(Wheel(scrolling, kEventMouseWheelAxisY, 0), eventNotHandledErr);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 256);
  // With the command key, vertically and inverted.
  EXPECT_EQ(Wheel(scrolling, kEventMouseWheelAxisY, -1, cmdKey), eventNotHandledErr);
  EXPECT_FLOAT_EQ(scrolling->GetVZoomFactor(), 2.0f);
  EXPECT_EQ(Wheel(scrolling, kEventMouseWheelAxisY, 1, cmdKey), eventNotHandledErr);
  EXPECT_FLOAT_EQ(scrolling->GetVZoomFactor(), 1.0f);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 256);
  // Across: ten pixels a unit, a positive delta earlier in the file; the extremes clamp.
  struct Case {
    const char* name;
    SInt32 delta;
    double scrollX;
  };
  const Case cases[] = {
      {"LaterByThirty", -3, 530},
      {"EarlierByTen", 1, 520},
      {"FarthestLater", std::numeric_limits<SInt32>::min(), 3907 - 1000},
      {"FarthestEarlier", std::numeric_limits<SInt32>::max(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Wheel(scrolling, kEventMouseWheelAxisX, c.delta), eventNotHandledErr);
    EXPECT_EQ(ScrollX(scrolling), c.scrollX);
  }
  // An event without its delta is traced and goes on.
  TCarbonEvent partial(kEventClassMouse, kEventMouseWheelMoved);
  EXPECT_EQ(scrolling->HandleMouseWheelMoved(nullptr, partial), eventNotHandledErr);
}

TEST_F(CXAudioSampleScrollingGUITest, DrawModeZoomsToThePlaybackPositionAndEndsWithAZoomOut) {
  CAudioSample* sample = Long(kFrames);
  Wire(sample);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  HeardMessages receiver;
  scrolling->AddReceiver(&receiver);
  MovePlayback(sample, 250000);
  EXPECT_EQ(scrolling->ListenToMessageFromController(1501, nullptr), 0);
  EXPECT_EQ(scrolling->GetMouseMode(), 1u);
  EXPECT_EQ(scrolling->GetAudioFramesPerPix(), 1);
  EXPECT_EQ(ScrollX(scrolling), 250000);
  TCarbonEvent event(kEventClassControl, kEventControlTrack);
  ControlPartCode part = 1;
  EXPECT_EQ(scrolling->DoSingleClickToDrawWaveform(event, &part), 0);
  EXPECT_EQ(scrolling->AdjustMouse(event), 0);
  EXPECT_EQ(TBTest::CursorID(), 1003);
  // A click there leaves the file and the selection as they are.
  gui.heard.clear();
  TBTest::ClickAt(scrolling->GetViewRef(), HIPoint{400, 150});
  TBTest::RunInput();
  EXPECT_TRUE(gui.heard.empty());
  EXPECT_FALSE(sample->IsThereAudioSelection());
  EXPECT_EQ(scrolling->ListenFromManager(179, nullptr), 0);  // a zoom out leaves draw mode
  EXPECT_EQ(scrolling->GetMouseMode(), 0u);
  scrolling->AdjustMouse(event);
  EXPECT_EQ(TBTest::CursorID(), SInt32(kThemeIBeamCursor));
  EXPECT_EQ(scrolling->DoSetMouseMode(2), kResultBadValue);
  std::vector<SInt32> modes;
  for (SInt32 m : receiver.heard)
    if (m == 1500 || m == 1501) modes.push_back(m);
  EXPECT_EQ(modes, (std::vector<SInt32>{1501, 1500}));
  scrolling->RemoveReceiver(&receiver);
}

}  // namespace
