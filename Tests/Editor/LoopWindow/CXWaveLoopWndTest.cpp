// The loop window over a real player: the joint's two halves aligned to the loop points at one frame per
// pixel, the halves' layout, the press buttons and the time ruler that move a point (and the commands that
// bracket each move), the zero-crossing steps, the re-alignment after an undo, the project record, and the
// screenshots.
#include <gtest/gtest.h>

// The fuzzer's invariants as this suite's expectations, for the replayed seeds.
#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition)

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/EditorTestSupport.h"
#include "Editor/Fuzz/FuzzEntries.h"
#include "Editor/LoopWindow/CXAudioSampleLoopGUI.h"
#include "Editor/LoopWindow/CXWaveLoopView.h"
#include "Editor/LoopWindow/CXWaveLoopWnd.h"
#include "Editor/SheetTestSupport.h"
#include "Editor/Views/CXTimeRulerView.h"
#include "Support/FuzzInputs.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using Loop = CXAudioSampleLoopGUI;

using editor_test::HeardCommands;

// The first and last frame a half shows (one frame per pixel).
struct Shown {
  double first;
  double last;
};
Shown ShownBy(CXAudioSampleLoopGUI* inView) {
  const double first = -inView->ImageOriginD().x;
  return Shown{first, first + inView->Bounds().Width() - 1};
}

class LoopWindowTest : public editor_test::SampleViewTest {
protected:
  void SetUp() override {
    TBTest::Reset();
    SampleViewTest::SetUp();
    if (HasFatalFailure()) return;
    TBSetNibRoot("");  // the window from the program's own nib
    // Square waves changing sign every 1500 frames: zero crossings at 1500, 3000, 4500 ...
    std::vector<SInt16> samples(kFrames);
    for (UInt32 i = 0; i < kFrames; ++i) samples[i] = (i / 1500) % 2 == 0 ? 8000 : -8000;
    mSample = Sample("loop.wav", {samples});
    ASSERT_NE(mSample, nullptr);
    SetLoop(1000, 5000);
    mWindow = std::make_unique<CXWaveLoopWnd>(&mHandler);
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    ASSERT_EQ(mWindow->Initialize(mSample), 0);
    mJoint = mWindow->GetWaveLoopView();
    ASSERT_NE(mJoint, nullptr);
    mLeft = mJoint->GetLeftLoopView();
    mRight = mJoint->GetRightLoopView();
    ASSERT_NE(mLeft, nullptr);
    ASSERT_NE(mRight, nullptr);
    mWindow->Show();
    ASSERT_EQ(mWindow->SetContentSize(601, 250), noErr);
    TBTest::RunUntilIdle();
    mHeard.SetManager(mSample);
  }
  void TearDown() override {
    mHeard.SetManager(nullptr);
    mWindow.reset();
    SampleViewTest::TearDown();
  }
  // The player keeps the start before the end: the point that makes room moves first.
  void SetLoop(UInt32 inStart, UInt32 inEnd, bool inNotify = true) {
    const auto set = [&](SInt32 inCommand, UInt32 inFrame) {
      const SInt16 result = mSample->DoCommand(0, inCommand, &inFrame, inNotify, true);
      EXPECT_TRUE(result == 0 || result == kResultUnchanged) << inCommand << ": " << result;
    };
    if (inStart <= mSample->GetLoopEndPosition()) {
      set(kCmdSetLoopStartMarker, inStart);
      set(kCmdSetLoopEndMarker, inEnd);
    } else {
      set(kCmdSetLoopEndMarker, inEnd);
      set(kCmdSetLoopStartMarker, inStart);
    }
    ASSERT_EQ(mSample->GetLoopStartPosition(), inStart);
    ASSERT_EQ(mSample->GetLoopEndPosition(), inEnd);
  }
  ControlRef Button(SInt32 inID) const { return mWindow->FindControlByID('pBtn', inID); }
  // Held over the button for that long, then let go over it.
  void Hold(ControlRef inButton, double inSeconds) {
    ASSERT_NE(inButton, nullptr);
    TBTest::Advance(1);
    TBTest::Press(inButton, HIPoint{6, 6});
    TBTest::Hold(inSeconds);
    TBTest::Release();
    TBTest::RunFor(inSeconds + 0.5);
  }
  std::vector<SInt32> Heard() { return mHeard.Take(); }

  static constexpr UInt32 kFrames = 44100;
  CAudioSample* mSample = nullptr;
  HeardCommands mHeard;
  editor_test::CRecordingHandler mHandler;
  std::unique_ptr<CXWaveLoopWnd> mWindow;
  CXWaveLoopView* mJoint = nullptr;
  CXAudioSampleLoopGUI* mLeft = nullptr;
  CXAudioSampleLoopGUI* mRight = nullptr;
};

TEST_F(LoopWindowTest, TheHalvesShowTheJointAtOneFramePerPixel) {
  struct Case {
    const char* name;
    UInt32 start;
    UInt32 end;
    Shown left;
    double rightFirst;
  };
  const Case cases[] = {
      {"LeftEndsBeforeTheEndRightBeginsAtTheStart", 1000, 5000, {4700, 4999}, 1000},
      // The left half cannot scroll before the file's start: the joint is not at its right edge.
      {"AnEndCloserThanAHalfWidth", 0, 100, {0, 299}, 0},
      {"TheFileEnd", 40000, kFrames, {kFrames - 300.0, kFrames - 1.0}, 40000},
  };
  EXPECT_EQ(mLeft->GetAudioFramesPerPix(), 1);
  EXPECT_EQ(mLeft->ImageSizeD().width, double(kFrames));
  EXPECT_EQ(mLeft->GetLoopPointAlignment(), Loop::kAlignEnd);
  EXPECT_EQ(mRight->GetLoopPointAlignment(), Loop::kAlignStart);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLoop(c.start, c.end);
    EXPECT_EQ(ShownBy(mLeft).first, c.left.first);
    EXPECT_EQ(ShownBy(mLeft).last, c.left.last);
    EXPECT_EQ(ShownBy(mRight).first, c.rightFirst);
  }
  // The loop points have no pane: the joint shows them.
  EXPECT_NE(mLeft->GetPlaybackPane(), nullptr);
}

TEST_F(LoopWindowTest, HalvesTakeHalfTheWidthAndLeaveTheRightmost17PixelsFree) {
  struct Case {
    float width;
    float left;
    float rightX;
    float rightWidth;
  };
  const Case cases[] = {{601, 300, 300, 284}, {640, 320, 320, 303}, {30, 15, 15, 0}};
  HIViewRef left = mWindow->FindControlByID('wvLW', CXWaveLoopView::kLeftID);
  HIViewRef right = mWindow->FindControlByID('wvLW', CXWaveLoopView::kRightID);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_EQ(mJoint->AdjustLRContainers(CGRectMake(0, 0, c.width, 250)), 0);
    HIRect l{}, r{};
    HIViewGetFrame(left, &l);
    HIViewGetFrame(right, &r);
    EXPECT_EQ(l.origin.x, 0);
    EXPECT_EQ(l.size.width, c.left);
    EXPECT_EQ(r.origin.x, c.rightX);
    EXPECT_EQ(r.size.width, c.rightWidth);
  }
  // Resizing the window lays the halves out again and re-aligns them.
  SetLoop(1000, 5000);
  ASSERT_EQ(mWindow->SetContentSize(801, 250), noErr);
  TBTest::RunUntilIdle();
  HIRect l{};
  HIViewGetFrame(left, &l);
  EXPECT_EQ(l.size.width, 400);
  EXPECT_EQ(ShownBy(mLeft).last, 4999);
  EXPECT_EQ(ShownBy(mLeft).first, 4600);
  EXPECT_EQ(ShownBy(mRight).first, 1000);
}

TEST_F(LoopWindowTest, AHeldButtonRepeatsItsStepAsOneBracketedMove) {
  Heard();
  Hold(Button(CXWaveLoopView::kFirstRightButton + 3), 1.5);  // the right half's ten frames forward
  const std::vector<SInt32> heard = Heard();
  ASSERT_GE(heard.size(), 5u);
  EXPECT_EQ(heard[0], kCmdSelectMarker);
  EXPECT_EQ(heard[1], kPlayerCmd_StartMarkerPositioning);
  EXPECT_EQ(heard.back(), kPlayerCmd_EndMarkerPositioningNoSnap);
  const size_t moves = heard.size() - 3;
  EXPECT_GE(moves, 2u);  // the first step and at least one repeat
  for (size_t i = 2; i + 1 < heard.size(); ++i) EXPECT_EQ(heard[i], kCmdSetLoopStartMarker) << i;
  EXPECT_EQ(mSample->GetLoopStartPosition(), 1000 + 10 * moves);
  EXPECT_EQ(ShownBy(mRight).first, double(mSample->GetLoopStartPosition()));
  EXPECT_TRUE(mHandler.obeyed.empty());
}

TEST_F(LoopWindowTest, APressWhoseReleaseWentUnheardIsClosedBeforeTheNext) {
  Heard();
  // Let go outside the button: the release message never comes.
  EXPECT_EQ(mRight->ListenToMessageFromController(Loop::kTenForwardFirst, nullptr), 0);
  EXPECT_EQ(mRight->ListenToMessageFromController(Loop::kOneBackFirst, nullptr), 0);
  EXPECT_EQ(mRight->ListenToMessageFromController(Loop::kOneBackRelease, nullptr), 0);
  EXPECT_EQ(Heard(), (std::vector<SInt32>{kCmdSelectMarker, kPlayerCmd_StartMarkerPositioning, kCmdSetLoopStartMarker,
                                          kPlayerCmd_EndMarkerPositioningNoSnap, kCmdSelectMarker,
                                          kPlayerCmd_StartMarkerPositioning, kCmdSetLoopStartMarker,
                                          kPlayerCmd_EndMarkerPositioningNoSnap}));
  EXPECT_EQ(mSample->GetLoopStartPosition(), 1009u);
}

TEST_F(LoopWindowTest, ClicksMoveTheirHalfsPointByOneTenOrToAZeroCrossing) {
  struct Case {
    const char* name;
    SInt32 button;
    UInt32 start;
    UInt32 end;
    UInt32 fromStart = 1000;
  };
  // From a loop of 1000 (or the start given) to 5000; crossings at every multiple of 1500.
  const Case cases[] = {
      {"LeftOneBack", CXWaveLoopView::kFirstLeftButton + 0, 1000, 4999},
      {"LeftOneForward", CXWaveLoopView::kFirstLeftButton + 1, 1000, 5001},
      {"LeftTenBack", CXWaveLoopView::kFirstLeftButton + 2, 1000, 4990},
      {"LeftPreviousZero", CXWaveLoopView::kFirstLeftButton + 4, 1000, 4500},
      {"LeftNextZero", CXWaveLoopView::kFirstLeftButton + 5, 1000, 6000},
      {"RightOneBack", CXWaveLoopView::kFirstRightButton + 0, 999, 5000},
      {"RightTenForward", CXWaveLoopView::kFirstRightButton + 3, 1010, 5000},
      {"RightNextZero", CXWaveLoopView::kFirstRightButton + 5, 1500, 5000},
      {"RightPreviousZero", CXWaveLoopView::kFirstRightButton + 4, 1500, 5000, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLoop(c.fromStart, 5000);
    Heard();
    ControlRef button = Button(c.button);
    ASSERT_NE(button, nullptr);
    TBTest::Advance(1);
    TBTest::ClickAt(button, HIPoint{6, 6});
    TBTest::RunFor(0.3);
    EXPECT_EQ(mSample->GetLoopStartPosition(), c.start);
    EXPECT_EQ(mSample->GetLoopEndPosition(), c.end);
    const std::vector<SInt32> heard = Heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), kPlayerCmd_EndMarkerPositioningNoSnap);
    EXPECT_EQ(ShownBy(mLeft).last, double(c.end) - 1);
    EXPECT_EQ(ShownBy(mRight).first, double(c.start));
  }
}

TEST_F(LoopWindowTest, EdgesAndRefusalsLeaveTheLoopWhereItWas) {
  // One frame back with the loop end at 0 stays at 0.
  SetLoop(0, 0);
  TBTest::Advance(1);
  TBTest::ClickAt(Button(CXWaveLoopView::kFirstLeftButton), HIPoint{6, 6});
  TBTest::RunFor(0.3);
  EXPECT_EQ(mSample->GetLoopEndPosition(), 0u);
  EXPECT_EQ(ShownBy(mLeft).first, 0);
  // No zero crossing within the search range: 2399, and nothing sent.
  auto flat = std::make_unique<CXWaveLoopWnd>(nullptr);
  CAudioSample* silent = Sample("silent.wav", {std::vector<SInt16>(kFrames, 0)});
  ASSERT_EQ(flat->Initialize(silent), 0);
  CXAudioSampleLoopGUI* right = flat->GetWaveLoopView()->GetRightLoopView();
  right->SetZeroCrossingRange(10);
  UInt32 start = 1000;
  ASSERT_EQ(silent->DoCommand(kCmdSetLoopStartMarker, &start), 0);
  HeardCommands heard;
  heard.SetManager(silent);
  EXPECT_EQ(right->DoScrollToNextRightZero(), kResultUnchanged);
  EXPECT_TRUE(heard.heard.empty());
  EXPECT_EQ(silent->GetLoopStartPosition(), 1000u);
  heard.SetManager(nullptr);
  flat.reset();
  // A fixed loop point refuses the step to a zero crossing, and the step says so (crossings at 1500).
  ASSERT_EQ(mSample->DoCommand(kCmdDeselectAllMarkers, nullptr), 0);  // nothing moves along
  SetLoop(1000, 5000);
  MarkerStatusParams fix{kMarkerKindLoopStart, 0, 1, nullptr};
  ASSERT_EQ(mSample->DoCommand(kCmdSwitchMarkerFixed, &fix), 0);
  EXPECT_EQ(mRight->DoScrollToNextRightZero(), SInt32(kMarkerIsFixed));
  EXPECT_EQ(mSample->GetLoopStartPosition(), 1000u);
  fix.flag = 0;
  ASSERT_EQ(mSample->DoCommand(kCmdSwitchMarkerFixed, &fix), 0);
  // Without a player: the codes of each operation.
  SInt32 err = 0;
  auto* unbound = CXViewCreator<CXAudioSampleLoopGUI, CXAudioSampleWaveformGUIPrms>::Create(
      mWindow->FindControlByID('aslG', CXWaveLoopView::kLeftID), nullptr, 1, &err);
  ASSERT_NE(unbound, nullptr);
  EXPECT_EQ(unbound->SelectLoopMarker(), kResultMissingObject);
  EXPECT_EQ(unbound->MoveLoopBy(1), kResultMissingObject);
  EXPECT_EQ(unbound->DoScrollToNextLeftZero(), kResultMissingObject);
  EXPECT_EQ(unbound->DoScrollToNextRightZero(), kResultMissingObject);
  EXPECT_EQ(unbound->StartMoveLoopBy(), SInt32(err_NilPointer));
  EXPECT_EQ(unbound->EndMoveLoopBy(), SInt32(err_NilPointer));
  EXPECT_EQ(unbound->InitMarkers(), CXAudioSampleWaveformGUI::kNoManager);
  EXPECT_FALSE(unbound->StartTimeRulerDrag());
  CXWaveLoopWnd none(nullptr);
  EXPECT_EQ(none.Initialize(nullptr), SInt32(err_NilPointer));
  EXPECT_EQ(none.GetWaveLoopView(), nullptr);
}

TEST_F(LoopWindowTest, AnUndoOfTheLoopRealignsBothHalves) {
  // The loop as an undo restores it: changed without a broadcast, then the player's 113.
  SetLoop(2000, 9000, false);
  EXPECT_EQ(ShownBy(mRight).first, 1000);
  mSample->BroadcastMessageToGUI(kAudioGenMsg_UndoRestored, nullptr, 0, true);
  EXPECT_EQ(ShownBy(mLeft).last, 8999);
  EXPECT_EQ(ShownBy(mRight).first, 2000);
}

TEST_F(LoopWindowTest, DraggingTheTimeRulerMovesThePointAndTheViewFollowsIt) {
  CXTimeRulerView* ruler = mLeft->GetTimeRuler();
  ASSERT_NE(ruler, nullptr);
  Heard();
  TBTest::Advance(1);
  TBTest::Press(ruler->GetViewRef(), HIPoint{200, 10});
  TBTest::MoveTo(HIPoint{180, 10}, 0.1);  // 20 pixels to the left: the waveform follows the mouse
  TBTest::Release(0.1);
  TBTest::RunFor(0.5);
  EXPECT_EQ(mSample->GetLoopEndPosition(), 5020u);
  EXPECT_EQ(ShownBy(mLeft).last, 5019);
  const std::vector<SInt32> heard = Heard();
  ASSERT_GE(heard.size(), 4u);
  EXPECT_EQ(heard.front(), kCmdSelectMarker);
  EXPECT_EQ(heard[1], kPlayerCmd_StartMarkerPositioning);
  EXPECT_EQ(heard.back(), kPlayerCmd_EndMarkerPositioningNoSnap);
}

TEST_F(LoopWindowTest, TheZoomButtonsZoomBothHalvesAndCloseOnlyHides) {
  const float before = mLeft->GetVZoomFactor();
  ControlRef zoomIn = mWindow->FindControlByID('cBtn', CXWaveLoopView::kVZoomInButton);
  ASSERT_NE(zoomIn, nullptr);
  TBTest::Advance(1);
  TBTest::ClickAt(zoomIn, HIPoint{6, 6});
  TBTest::RunFor(0.3);
  EXPECT_EQ(mLeft->GetVZoomFactor(), before * 2);
  EXPECT_EQ(mRight->GetVZoomFactor(), before * 2);
  EXPECT_EQ(mLeft->ListenToMessageFromController(Loop::kVZoomOutMessage, nullptr), 0);
  EXPECT_EQ(mLeft->GetVZoomFactor(), before);
  mWindow->Close();
  EXPECT_FALSE(mWindow->IsVisible());
  EXPECT_NE(mWindow->GetWindowRef(), nullptr);
  EXPECT_TRUE(mHandler.obeyed.empty());  // the document is not closed
}

TEST_F(LoopWindowTest, TheProjectRecordByteForByteAndItsRefusals) {
  Rect bounds{};
  ASSERT_EQ(mWindow->GetGlobalBounds(bounds), noErr);
  tph::test::TestMemoryStream stream;
  UInt32 length = 0;
  ASSERT_EQ(mWindow->WriteProjectData(&stream, &length), 0);
  EXPECT_EQ(length, 20u);
  const auto be16 = [](SInt16 v) { return std::vector<unsigned char>{UInt8(UInt16(v) >> 8), UInt8(v)}; };
  std::vector<unsigned char> expected{'W', 'v', 'l', 'W', 0x3F, 0x8C, 0xCC, 0xCD};
  for (SInt16 v : {bounds.top, bounds.left, bounds.bottom, bounds.right}) {
    const auto bytes = be16(v);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  expected.insert(expected.end(), {0, 0, 0, 1});
  EXPECT_EQ(stream.Bytes(), expected);
  EXPECT_EQ(mWindow->WriteProjectData(nullptr, &length), kResultBadValue);
  // Read back after a move and a hide: the place and the visibility again.
  mWindow->MoveTopLeftOfContentTo(bounds.left + 40, bounds.top + 30);
  mWindow->Hide();
  stream.SetMarker(0, streamFrom_Start);
  length = 0;
  ASSERT_EQ(mWindow->ReadProjectData(&stream, &length), 0);
  EXPECT_EQ(length, 20u);
  Rect read{};
  ASSERT_EQ(mWindow->GetGlobalBounds(read), noErr);
  EXPECT_EQ(read.top, bounds.top);
  EXPECT_EQ(read.left, bounds.left);
  EXPECT_TRUE(mWindow->IsVisible());
  struct Case {
    const char* name;
    std::vector<unsigned char> head;
    SInt16 result;
  };
  const Case cases[] = {
      {"AnotherIDCode", {'W', 'v', 'l', 'X', 0x3F, 0x8C, 0xCC, 0xCD}, kResultProjectDataOtherType},
      {"Version1.0", {'W', 'v', 'l', 'W', 0x3F, 0x80, 0x00, 0x00}, kResultProjectDataNewerVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = c.head;
    bytes.insert(bytes.end(), expected.begin() + 8, expected.end() - 4);
    bytes.insert(bytes.end(), {0, 0, 0, 0});  // hidden: a refused record must not hide the window
    tph::test::TestMemoryStream other(bytes);
    EXPECT_EQ(mWindow->ReadProjectData(&other, nullptr), c.result);
    EXPECT_TRUE(mWindow->IsVisible());
  }
  tph::test::TestMemoryStream shortRecord({'W', 'v', 'l', 'W'});
  EXPECT_NE(mWindow->ReadProjectData(&shortRecord, nullptr), 0);
  EXPECT_TRUE(mWindow->IsVisible());
}

// A record of a window far larger than the screen (a damaged project's, which the fuzzer found): the window
// takes its corner and the screen's size, and draws at that size.
TEST_F(LoopWindowTest, ARecordLargerThanTheScreenGivesAWindowOfTheScreensSize) {
  const std::vector<uint8_t> record = tph::test::BytesOf(std::string(TPH_SOURCE_DIR) +
                                                         "/Tests/Editor/Fixtures/Fuzz/crashes/looprecord/larger-than-the-screen.bin");
  ASSERT_GE(record.size(), 20u);
  tph::test::TestMemoryStream stream{std::vector<unsigned char>(record.begin(), record.end())};
  ASSERT_EQ(mWindow->ReadProjectData(&stream, nullptr), 0);
  Rect read{};
  ASSERT_EQ(mWindow->GetGlobalBounds(read), noErr);
  Rect screen{};
  ASSERT_EQ(GetAvailableWindowPositioningBounds(GetMainDevice(), &screen), noErr);
  EXPECT_EQ(read.top, 120);
  EXPECT_EQ(read.left, 200);
  EXPECT_EQ(read.bottom - read.top, screen.bottom - screen.top);
  EXPECT_EQ(read.right - read.left, screen.right - screen.left);
  EXPECT_TRUE(mWindow->IsVisible());
  TBTest::RunUntilIdle();  // its drawing at that size
}

// The fuzzer's seeds (records taken and refused, short and with an inverted rectangle) and the inputs it once
// failed on hold its invariants.
TEST_F(LoopWindowTest, TheFuzzersSeedsKeepItsInvariants) {
  const std::vector<std::string> inputs =
      tph::test::FuzzInputsOf(std::string(TPH_SOURCE_DIR) + "/Tests/Editor/Fixtures/Fuzz", "looprecord");
  EXPECT_FALSE(inputs.empty());
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> bytes = tph::test::BytesOf(path);
    tph::fuzz::ReadLoopWindowRecord(bytes.data(), bytes.size(), "");
  }
}

TEST_F(LoopWindowTest, Screenshots) {
  const std::string folder = editor_test::ScreenshotFolder() + "/";
  CAudioSample* music = Music();
  ASSERT_NE(music, nullptr);
  UInt32 end = 30000;
  UInt32 start = 12000;
  ASSERT_EQ(music->DoCommand(kCmdSetLoopEndMarker, &end), 0);
  ASSERT_EQ(music->DoCommand(kCmdSetLoopStartMarker, &start), 0);
  for (const auto& [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"},
                                       std::pair{TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme);
    CXWaveLoopWnd window(nullptr);
    ASSERT_EQ(window.Initialize(music), 0);
    window.Show();
    ASSERT_EQ(window.SetContentSize(640, 250), noErr);
    TBTest::RunUntilIdle();
    EXPECT_TRUE(TBTest::Render(window.GetWindowRef()).Save(folder + "EditorLoopWindow-" + suffix + ".png"));
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
