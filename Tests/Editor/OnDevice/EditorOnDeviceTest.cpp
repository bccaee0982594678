// The editor document on the master bus of the system audio driver: played from its window's play button
// on a free-running test device, the device's output is the file's samples bit for bit, the playback
// panes follow every poll, and the play stops at the end with the cycle off and wraps with it on; on the
// null device (the one the environment names in CTest) the file plays at the device's own pace and stops
// at its end.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "AudioEngine/DriverTestSupport.h"
#include "AudioEngine/RecorderTestSupport.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Editor/Views/CXAudioSampleOverviewGUI.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Editor/Views/CXWaveEditorView.h"
#include "Editor/Window/CXAudioFileEditorWnd.h"
#include "Editor/Window/CXAudioGeneratorPlayCtrlGUI.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "Support/AudioFileHandleSupport.h"
#include "Support/FilesTestSupport.h"
#include "Support/TimePollerApplication.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

constexpr UInt32 kCycle = 256;

// Left channel frame i is i - 4000, the right its negative: every frame's own value, exact in 16 bits.
std::vector<std::vector<SInt16>> Counting(UInt32 inFrames) {
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(inFrames));
  for (UInt32 i = 0; i < inFrames; ++i) {
    channels[0][i] = SInt16(SInt32(i % 8000) - 4000);
    channels[1][i] = SInt16(-channels[0][i]);
  }
  return channels;
}

// The frames of the file as a device's interleaved output stream carries them.
std::vector<float> InterleavedFrames(const std::vector<std::vector<SInt16>>& inChannels, UInt32 inFrom, UInt32 inFrames) {
  std::vector<float> samples;
  for (UInt32 i = inFrom; i < inFrom + inFrames; ++i)
    for (const auto& channel : inChannels) samples.push_back(float(channel[i]) / 32768.0f);
  return samples;
}

// The bundle's nibs, files in a sandbox, the router on the system driver with the master bus on its
// output, the time poller, and an editor document of a file on that bus.
class EditorOnDeviceTest : public RecordingSandbox {
protected:
  void SetUp() override {
    RecordingSandbox::SetUp();
    if (HasFatalFailure()) return;
    TBTest::Reset();
    TBSetNibRoot("");
    CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
    CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  }
  void TearDown() override {
    mDoc.reset();
    mPoller.reset();
    mOutput.reset();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    CAudioDriverRouter::SetCoreAudioDriverManagerFactory(nullptr);
    mDevice.reset();
    AudioTest::ResetForTests();
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
    TBTest::Reset();
    RecordingSandbox::TearDown();
  }
  void StartRouter() {
    CCoreAudioDriverManager::InstallInRouter();
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    CAudioDriverRouter& router = *CAudioDriverRouter::GetAudioDriverRouter();
    ASSERT_EQ(router.PreInitialize(), 0);
    ASSERT_EQ(mBus.Initialize(8192, 0, nullptr), 0);
    TurnOn(mBus);
    mOutput = std::make_unique<CAudioOutputManager>();
    mOutput->SetAudioManager(&mBus);
    ASSERT_EQ(mOutput->SignToAudioDriverRouter(), 0);
    ASSERT_EQ(router.Initialize(mOutput.get()), 0);
    // The views reach the poller through the application, as in the program.
    mPoller = std::make_unique<TimePollerScope>();
    gTimePoller->TurnDoTaskOnOff(true);
  }
  void StartOnTestDevice() {
    UseOnlyTestDevices();
    mDevice = AudioTestDevice::Create({.name = "Editor", .inputStreams = {2}, .outputStreams = {2},
                                       .rates = {44100.0, 48000.0}, .frameSize = kCycle,
                                       .clock = AudioClock::FreeRun});
    AudioTest::SetDefaultDevices(mDevice->ID(), mDevice->ID());
    AudioTest::DrainNotifications();
    StartRouter();
  }
  void Open(const std::string& inName, const std::vector<std::vector<SInt16>>& inChannels, UInt32 inRate = 44100) {
    WriteWAVE16(Path(inName), inChannels, inRate);
    FSRef file = RefOf(Path(inName));
    mDoc = std::make_unique<CAudioFileEditorDoc>();
    ASSERT_EQ(mDoc->Initialize(&file, &mBus, 2, 0, nullptr), noErr);
    mDoc->Show();
    ASSERT_NE(mDoc->GetEditorWnd(), nullptr);
  }
  CAudioSample& Sample() { return *mDoc->GetAudioSample(); }
  CXAudioGeneratorPlayCtrlGUI& Transport() { return *mDoc->GetEditorWnd()->GetTransport(); }
  static void Click(CXView* inView) {
    HIRect frame{};
    HIViewGetFrame(inView->GetViewRef(), &frame);
    TBTest::ClickAt(inView->GetViewRef(), HIPoint{frame.size.width / 2, frame.size.height / 2});
    TBTest::RunInput();
  }
  // The next time poll.
  static void Poll() { TBTest::Advance(1.0 / 30.0 + 0.001); }
  // Both playback panes where the sample is.
  void ExpectPanesAtPosition() {
    const UInt32 position = Sample().GetSamplePosition();
    CXWaveEditorView* area = mDoc->GetEditorWnd()->GetWaveEditorView();
    for (CXAudioSampleWaveformGUI* view : {static_cast<CXAudioSampleWaveformGUI*>(area->GetScrollingGUI()),
                                           static_cast<CXAudioSampleWaveformGUI*>(area->GetOverviewGUI())}) {
      const double fpp = view->GetAudioFramesPerPix();
      ASSERT_GT(fpp, 0);
      EXPECT_NEAR(view->GetPlaybackPane()->GetXPosition(), std::floor(position / fpp), 1.0);
    }
  }

  std::shared_ptr<AudioTestDevice> mDevice;
  CAudioManager mBus;
  std::unique_ptr<CAudioOutputManager> mOutput;
  std::unique_ptr<TimePollerScope> mPoller;
  std::unique_ptr<CAudioFileEditorDoc> mDoc;
};

TEST_F(EditorOnDeviceTest, ThePlayButtonPlaysTheFileSampleForSampleAndStopsAtTheEndWithTheCycleOff) {
  StartOnTestDevice();
  const UInt32 frames = 40 * kCycle;
  const auto channels = Counting(frames);
  CAudioFileEditorDoc::SetCycleONFlag(0);
  Open("played.wav", channels);
  CAudioFileEditorDoc::SetCycleONFlag(1);
  ASSERT_FALSE(Sample().IsCycleON());

  mDevice->CaptureOutput(true, frames);
  Click(Transport().GetPlayButton());
  ASSERT_EQ(Sample().GetPlayingState(), kTransportPlaying);
  UInt32 before = 0;
  for (int poll = 0; poll < 4; ++poll) {
    SCOPED_TRACE(poll);
    mDevice->RunFrames(8 * kCycle);
    Poll();
    EXPECT_GT(Sample().GetSamplePosition(), before) << "the panes move every poll";
    before = Sample().GetSamplePosition();
    ExpectPanesAtPosition();
  }
  mDevice->RunFrames(8 * kCycle);
  EXPECT_EQ(mDevice->TakeOutput(0), InterleavedFrames(channels, 0, frames)) << "the device played the file's samples";

  // Past the end: the poll stops the play and the position is back at the start.
  mDevice->RunFrames(4 * kCycle);
  Poll();
  EXPECT_EQ(Sample().GetPlayingState(), kTransportStopped);
  EXPECT_EQ(Transport().GetPlayButton()->GetValue(), 0);
  EXPECT_EQ(Sample().GetSamplePosition(), 0u);
}

TEST_F(EditorOnDeviceTest, WithTheCycleOnThePlayWrapsToTheStartAndGoesOn) {
  StartOnTestDevice();
  const UInt32 frames = 20 * kCycle;
  const auto channels = Counting(frames);
  Open("cycled.wav", channels);
  ASSERT_TRUE(Sample().IsCycleON()) << "new documents cycle by default";

  Click(Transport().GetPlayButton());
  mDevice->RunFrames(frames);
  mDevice->CaptureOutput(true, 8 * kCycle);
  mDevice->RunFrames(8 * kCycle);
  Poll();
  EXPECT_EQ(Sample().GetPlayingState(), kTransportPlaying);
  EXPECT_EQ(mDevice->TakeOutput(0), InterleavedFrames(channels, 0, 8 * kCycle)) << "the start again";
  EXPECT_EQ(Sample().GetSamplePosition(), 8 * kCycle);
  ExpectPanesAtPosition();
  Click(Transport().GetStopButton());
  EXPECT_EQ(Sample().GetPlayingState(), kTransportStopped);
}

// The device the environment names (the null device in CTest), clocked by the layer in real time.
TEST_F(EditorOnDeviceTest, OnTheEnvironmentsDeviceTheFilePlaysAtTheDevicesPaceAndStopsAtItsEnd) {
  AudioTest::ResetForTests();
  StartRouter();
  if (HasFatalFailure()) return;
  const float rate = CAudioDriverRouter::sGetAudioDriverOutSampleRate();
  ASSERT_GT(rate, 0.0f);
  const UInt32 frames = UInt32(rate * 0.3f);  // 0.3 s
  CAudioFileEditorDoc::SetCycleONFlag(0);
  Open("paced.wav", Counting(frames), UInt32(rate));
  CAudioFileEditorDoc::SetCycleONFlag(1);

  const auto started = std::chrono::steady_clock::now();
  Click(Transport().GetPlayButton());
  ASSERT_EQ(Sample().GetPlayingState(), kTransportPlaying);
  UInt32 last = 0;
  bool moved = false;
  while (Sample().GetPlayingState() == kTransportPlaying &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Poll();
    const UInt32 position = Sample().GetSamplePosition();
    if (position > last) moved = true;
    if (Sample().GetPlayingState() == kTransportPlaying) last = position;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_TRUE(moved);
  EXPECT_EQ(Sample().GetPlayingState(), kTransportStopped) << "the end of a file without the cycle stops it";
  // Never faster than the device's rate: 0.3 s of frames take at least that long, less the one buffer the
  // device takes at the start (the end is seen when the last buffer is taken, not when it has played).
  const double buffer = CAudioDriverRouter::sGetAudioDriverBufferOutputSize() / rate;
  EXPECT_GE(seconds, 0.3 - buffer - 0.002) << "a buffer of " << buffer << " s";
}

}  // namespace
}  // namespace tph::test
