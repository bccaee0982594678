// The editor window playing its sample on the master bus of a test device (manual cycles, the time poll
// on the stepped clock): play, wind, rate, cycle, pause and stop from the window's own buttons and fader,
// with the time display and the playback panes of the waveform and the overview following every poll.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioEngine/SampleTestSupport.h"
#include "Editor/CXAudioGeneratorPlayCtrlGUI.h"
#include "Editor/CXAudioSampleOverviewGUI.h"
#include "Editor/CXAudioSampleScrollingGUI.h"
#include "Editor/CXMarkerPane.h"
#include "Editor/CXPlaybackPositionGUI.h"
#include "Editor/CXWaveEditorView.h"
#include "EditorWindowTestSupport.h"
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
  void TestBody() override {}
};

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
  static HIPoint Centre(CXView* inView) {
    const HIRect frame = editor_test::FrameOf(inView);
    return HIPoint{frame.size.width / 2, frame.size.height / 2};
  }
  static void Click(CXView* inView) {
    TBTest::ClickAt(inView->GetViewRef(), Centre(inView));
    TBTest::RunInput();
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
