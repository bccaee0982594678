// The editor window playing its sample on the master bus of a test device (manual cycles, the time poll
// on the stepped clock): play, wind, rate, cycle, pause and stop from the window's own buttons and fader,
// with the time display and the playback panes of the waveform and the overview following every poll; and a
// new editor document, cycle on as it opens, played by its Play key and button: the file's samples to the
// device, looped over the selection or the whole file, or ended there with the cycle off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/SampleTestSupport.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Drawers/CXUndoRedoMgrWnd.h"
#include "Editor/EditorDocTestSupport.h"
#include "Editor/EditorWindowTestSupport.h"
#include "Editor/Views/CXAudioSampleOverviewGUI.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Editor/Views/CXWaveEditorView.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "Editor/Window/CXPlaybackPositionGUI.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "Support/TimePollerApplication.h"

namespace {

using editor_test::NotingSample;

constexpr UInt32 kCycle = 441;  // 10 ms at 44.1 kHz

// The master bus on a test device, as the sample's suites drive it (its sandbox is not used).
class MasterBusDevice : public tph::test::SampleSandbox {
public:
  using SampleSandbox::CloseDevice;
  using SampleSandbox::OpenDevice;
  CAudioManager& Bus() { return mBus; }
  void Cycles(UInt32 inCycles) { mDevice->Step(inCycles); }
  void Capture(bool inOn) { mDevice->CaptureOutput(inOn, 1 << 20); }
  std::vector<float> Captured() { return mDevice->TakeOutput(0); }
  void TestBody() override {}
};

void Click(CXView* inView) {
  const HIRect frame = editor_test::FrameOf(inView);
  TBTest::ClickAt(inView->GetViewRef(), HIPoint{frame.size.width / 2, frame.size.height / 2});
  TBTest::RunInput();
}

class CXAudioFileEditorWndPlaybackTest : public editor_test::EditorWindowFixture {
protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    mPoller = std::make_unique<tph::test::TimePollerScope>();
    mDevice.OpenDevice(kCycle);
  }
  void TearDown() override {
    if (mSample != nullptr) {
      CTimePoller::RemoveReceiverToTimePoller(mSample);
      mSample->SetAudioManager(nullptr, 0);
    }
    mEditor.reset();
    mDevice.CloseDevice();
    EditorWindowFixture::TearDown();
  }
  // The device's cycles, then the next time poll. Each cycle waits for the file's read-ahead it asked
  // for, as a real-time device's period leaves it time to arrive: a loaded machine's late read would
  // otherwise end a cycle short at a block's edge.
  void Run(UInt32 inCycles) {
    for (UInt32 cycle = 0; cycle < inCycles; ++cycle) {
      mDevice.Cycles(1);
      ASSERT_EQ(mSample->GetAudioFile()->WaitForIOASyncCompletition(300), 0);
    }
    TBTest::Advance(1.0 / 30.0 + 0.001);
  }
  // The display and both playback panes where the player is.
  void ExpectFollowing() {
    const UInt32 position = mSample->GetPlaybackPosition();
    EXPECT_EQ(mSample->GetSamplePosition(), position) << "the poll took the render's position";
    EXPECT_EQ(mEditor->GetPositionDisplay()->GetMainField()->GetValue(), SInt32(position));
    CXWaveEditorView* area = mEditor->GetWaveEditorView();
    for (CXAudioSampleWaveformGUI* view :
         {static_cast<CXAudioSampleWaveformGUI*>(area->GetScrollingGUI()), static_cast<CXAudioSampleWaveformGUI*>(area->GetOverviewGUI())}) {
      const double fpp = view->GetAudioFramesPerPix();
      ASSERT_GT(fpp, 0);
      EXPECT_NEAR(view->GetPlaybackPane()->GetXPosition(), std::floor(position / fpp), 1.0);
    }
  }

  std::unique_ptr<tph::test::TimePollerScope> mPoller;  // goes after the samples
  MasterBusDevice mDevice;
  NotingSample* mSample = nullptr;
};

TEST_F(CXAudioFileEditorWndPlaybackTest, TheWindowsButtonsPlayTheFileAndEveryPollIsShown) {
  CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(kTimeDisplayFrames);
  mSample = Noting("played.wav", 441000);
  tph::test::TurnOn(*mSample);
  ASSERT_EQ(mSample->SetAudioManager(&mDevice.Bus(), 0), 0);
  // The poll reaches the sample as its document has it polled.
  ASSERT_EQ(CTimePoller::AddReceiverToTimePoller(mSample), 0);
  gTimePoller->TurnDoTaskOnOff(true);
  mEditor = MakeEditor();
  ASSERT_EQ(mEditor->Initialize(mSample), 0);
  CXAudioGeneratorPlayCtrlGUI* transport = mEditor->GetTransport();

  Click(transport->GetPlayButton());
  ASSERT_EQ(mSample->GetPlayingState(), kTransportPlaying);
  UInt32 before = mSample->GetPlaybackPosition();
  for (int poll = 0; poll < 3; ++poll) {
    SCOPED_TRACE(poll);
    Run(4);
    EXPECT_EQ(mSample->GetPlaybackPosition(), before + 4 * kCycle);
    before = mSample->GetPlaybackPosition();
    ExpectFollowing();
  }

  // Winding forward while the button is held (its press and its release inside, as the button sends
  // them; the tracking holds the loop, so the cycles run between the two messages): twice the speed, then
  // playing again.
  SInt32 pressed = 1;
  transport->ListenToMessageFromController(transport->GetFastForwardButton()->GetFirstMessage(), &pressed);
  EXPECT_EQ(mSample->GetPlayingState(), kTransportFastForward);
  Run(4);
  EXPECT_EQ(mSample->GetPlaybackPosition(), before + 8 * kCycle);
  before = mSample->GetPlaybackPosition();
  ExpectFollowing();
  transport->ListenToMessageFromController(transport->GetFastForwardButton()->GetValueMessage(), &pressed);
  EXPECT_EQ(mSample->GetPlayingState(), kTransportPlaying);

  // The rate fader at its right end: twice the frames a cycle; its spring back: the normal rate.
  const UInt8 savedFlag = CXMessageSlider::GetModKeyFlag();
  CXMessageSlider::SetModKeyFlag(1);
  CXPictureSlider* rate = transport->GetRateSlider();
  rate->StartMoving(0);
  rate->MoveSlider(1.0);
  EXPECT_EQ(mSample->GetTune(), 2.0f);
  Run(4);
  EXPECT_EQ(mSample->GetPlaybackPosition(), before + 8 * kCycle);
  before = mSample->GetPlaybackPosition();
  rate->StopMoving(0);
  EXPECT_EQ(mSample->GetTune(), 1.0f);
  CXMessageSlider::SetModKeyFlag(savedFlag);

  // The cycle button: the sample cycles, the button lit by the sample's broadcast.
  Click(transport->GetCycleButton());
  EXPECT_TRUE(mSample->IsCycleON());
  EXPECT_EQ(transport->GetCycleButton()->GetValue(), 1);

  // Pause (the play button released): the sample stops where it is; play resumes from there.
  Click(transport->GetPlayButton());
  EXPECT_EQ(mSample->GetPlayingState(), kTransportStopped);
  Run(4);
  const UInt32 paused = mSample->GetPlaybackPosition();
  Run(4);
  EXPECT_EQ(mSample->GetPlaybackPosition(), paused);
  ExpectFollowing();
  Click(transport->GetPlayButton());
  Run(2);
  EXPECT_EQ(mSample->GetPlaybackPosition(), paused + 2 * kCycle);
  ExpectFollowing();

  // Stop.
  Click(transport->GetStopButton());
  EXPECT_EQ(mSample->GetPlayingState(), kTransportStopped);
  EXPECT_EQ(transport->GetPlayButton()->GetValue(), 0);
}

}  // namespace

namespace {

// A new editor document on the master bus of a test device, as the document manager opens a file: a
// stereo ramp of 3000 frames (frame i holds i on the left, -i on the right).
class NewEditorPlaybackTest : public editor_test::EditorWindowFixture {
protected:
  static constexpr UInt32 kFrames = 3000;
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    mPoller = std::make_unique<tph::test::TimePollerScope>();
    TBSetNibRoot("");
    CXUndoRedoMgrWnd::InstallAsUndoDrawer();
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    mDevice.OpenDevice(kCycle);
  }
  void TearDown() override {
    mDoc.reset();
    mDevice.CloseDevice();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    mPoller.reset();
    EditorWindowFixture::TearDown();
  }
  CAudioSample* OpenDocument(UInt32 inFrames) {
    const std::string path = Path("ramp.wav");
    tph::test::WriteWAVE16(path, tph::test::Ramps(inFrames), 44100);
    FSRef file = tph::test::RefOf(path);
    mDoc = std::make_unique<CAudioFileEditorDoc>();
    EXPECT_EQ(mDoc->Initialize(&file, &mDevice.Bus(), 0, 0, nullptr), 0);
    gTimePoller->TurnDoTaskOnOff(true);
    return mDoc->GetAudioSample();
  }
  // What the device played in that many cycles (each waiting for the read-ahead it asked for), then the
  // next time poll.
  std::vector<float> Play(CAudioSample* inSample, UInt32 inCycles) {
    mDevice.Capture(true);
    for (UInt32 cycle = 0; cycle < inCycles; ++cycle) {
      mDevice.Cycles(1);
      EXPECT_EQ(inSample->GetAudioFile()->WaitForIOASyncCompletition(300), 0);
    }
    std::vector<float> out = mDevice.Captured();
    mDevice.Capture(false);
    TBTest::Advance(1.0 / 30.0 + 0.001);
    return out;
  }

  std::unique_ptr<tph::test::TimePollerScope> mPoller;
  MasterBusDevice mDevice;
  std::unique_ptr<CAudioFileEditorDoc> mDoc;
};

// One row: the gestures after opening (a selection, the cycle button, the position), how play is asked
// for, and the range played: from where play starts, the ramp's frames, then again from the range's
// start (cycle on), or silence and the transport stopped (cycle off).
struct PlayRow {
  const char* name;
  UInt32 selectionStart, selectionEnd;  // equal: no selection
  bool cycleButton;                     // clicked once: the cycle off
  UInt32 from;
  bool byButton;                        // the window's play button, else the document's Play key (Space)
  UInt32 rangeStart, rangeEnd;
};

TEST_F(NewEditorPlaybackTest, PlayAlwaysPlaysTheFileAndLoopsOrStopsAtTheEndOfTheRange) {
  const PlayRow rows[] = {
      {"space, no selection: the whole file, looped", 0, 0, false, 0, false, 0, kFrames},
      {"button, a selection: the selection, looped", 1000, 2000, false, 0, true, 1000, 2000},
      {"cycle off, no selection: to the end of the file", 0, 0, true, 2000, false, 0, kFrames},
      {"cycle off, a selection: to its end", 1000, 2000, true, 0, true, 1000, 2000},
  };
  for (const PlayRow& row : rows) {
    SCOPED_TRACE(row.name);
    CAudioSample* sample = OpenDocument(kFrames);
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(sample->IsCycleON()) << "a new editor cycles";
    EXPECT_FALSE(sample->IsAudioLoopOn());
    CXAudioGeneratorPlayCtrlGUI* transport = mDoc->GetEditorWnd()->GetTransport();
    if (row.selectionEnd > row.selectionStart)
      editor_test::SetSelection(sample, row.selectionStart, row.selectionEnd);
    if (row.cycleButton) Click(transport->GetCycleButton());
    EXPECT_EQ(sample->IsCycleON(), !row.cycleButton);
    UInt32 from = row.from;
    sample->DoCommand(kTransportCmd_GoTo, &from);  // into the selection when there is one
    const UInt32 start = sample->GetSamplePosition();
    if (row.byButton)
      Click(transport->GetPlayButton());
    else
      EXPECT_EQ(mDoc->HandleKeyDown(' ', 49, 0, 0), noErr);
    ASSERT_EQ(sample->GetPlayingState(), kTransportPlaying);

    // Past the range's end and well into its second pass.
    const UInt32 cycles = (row.rangeEnd - start + (row.rangeEnd - row.rangeStart) / 2) / kCycle + 1;
    const std::vector<float> out = Play(sample, cycles);
    ASSERT_EQ(out.size(), size_t(cycles) * kCycle * 2);
    const UInt32 firstPass = row.rangeEnd - start;
    for (UInt32 k = 0; k < cycles * kCycle; ++k) {
      float left = 0.0f, right = 0.0f;
      if (k < firstPass || !row.cycleButton) {
        const UInt32 frame = k < firstPass ? start + k : row.rangeStart + (k - firstPass) % (row.rangeEnd - row.rangeStart);
        left = tph::test::RampLeft(frame);
        right = tph::test::RampRight(frame);
      }
      ASSERT_EQ(out[2 * k], left) << k;
      ASSERT_EQ(out[2 * k + 1], right) << k;
    }
    if (row.cycleButton) {
      EXPECT_EQ(sample->GetPlayingState(), kTransportStopped) << "the poll applied the render's stop";
      EXPECT_EQ(transport->GetPlayButton()->GetValue(), 0);
      EXPECT_EQ(sample->GetSamplePosition(), start) << "back where play started";
    } else {
      EXPECT_EQ(sample->GetPlayingState(), kTransportPlaying);
    }
    mDoc.reset();
  }
}

TEST_F(NewEditorPlaybackTest, PlayingAFileWithoutFramesStopsAtTheNextPoll) {
  CAudioSample* sample = OpenDocument(0);
  ASSERT_NE(sample, nullptr);
  ASSERT_TRUE(sample->IsCycleON());
  EXPECT_EQ(mDoc->HandleKeyDown(' ', 49, 0, 0), noErr);
  ASSERT_EQ(sample->GetPlayingState(), kTransportPlaying);
  const std::vector<float> out = Play(sample, 2);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
  EXPECT_EQ(sample->GetPlayingState(), kTransportStopped) << "nothing to cycle over: no endless silent play";
  EXPECT_EQ(mDoc->GetEditorWnd()->GetTransport()->GetPlayButton()->GetValue(), 0);
}

}  // namespace
