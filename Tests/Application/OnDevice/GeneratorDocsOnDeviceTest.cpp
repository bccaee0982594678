// The audio input and input recorder documents with the system audio driver on a free-running test
// device: the input heard on the master bus, an input recording from its keys to the file on the disk, a
// device that vanishes under a running input and a recording, and a teardown whose input refuses to stop
// while the device renders.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application/Documents/CXDocWindow.h"
#include "Application/GeneratorDocDoubles.h"
#include "Application/GeneratorDocs/CAudioInputDoc.h"
#include "Application/GeneratorDocs/CAudioInputRecorderDoc.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "AudioEngine/DriverTestSupport.h"
#include "AudioEngine/RecorderTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Support/CFTestSupport.h"
#include "Support/ToolRunner.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

constexpr UInt32 kCycle = 256;

// An input whose "off" command fails, as a generator in trouble answers.
class RefusingInput : public CAudioInput {
public:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    if (inCommand == kAudioGenCmd_TurnOn && ioParam != nullptr && *static_cast<UInt8*>(ioParam) == 0)
      Throw_(kResultBadValue);
    return CAudioInput::DoCommandSelf(inCommand, ioParam);
  }
};

class RefusingInputDoc : public CAudioInputDoc {
protected:
  CAudioInput* NewAudioInput() override { return new RefusingInput(); }
};

std::string PathOf(CAudioRecorder& inRecorder) {
  CFStringRef path = inRecorder.GetFullPathName();
  std::string text = cftest::UTF8(path);
  if (path != nullptr) CFRelease(path);
  return text;
}

// The bundle's nibs, recording files in a sandbox, the router on the system driver running a
// free-running test device of two inputs and two outputs with the master bus on its output, the time
// poller, and an application that closes the documents it is asked to.
class GeneratorDocsOnDeviceTest : public RecordingSandbox {
protected:
  void SetUp() override {
    RecordingSandbox::SetUp();
    TBTest::Reset();
    TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs");
    CXDocWindow::SetDisposeOnClosingWndFlag(true);
    UseOnlyTestDevices();
    mDevice = AudioTestDevice::Create({.name = "Documents", .inputStreams = {2}, .outputStreams = {2},
                                       .rates = {44100.0}, .frameSize = kCycle, .clock = AudioClock::FreeRun});
    AudioTest::SetDefaultDevices(mDevice->ID(), mDevice->ID());
    AudioTest::DrainNotifications();
    CCoreAudioDriverManager::InstallInRouter();
    ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    CAudioDriverRouter& router = *CAudioDriverRouter::GetAudioDriverRouter();
    ASSERT_EQ(router.PreInitialize(), 0);
    ASSERT_EQ(mBus.Initialize(8192, 0, nullptr), 0);
    TurnOn(mBus);
    gAudioManager = &mBus;
    mOutput = std::make_unique<CAudioOutputManager>();
    mOutput->SetAudioManager(&mBus);
    ASSERT_EQ(mOutput->SignToAudioDriverRouter(), 0);
    ASSERT_EQ(router.Initialize(mOutput.get()), 0);
    ASSERT_EQ(CTimePoller::CreateTimePollerStaticInstance(), 0);
    mApplication = std::make_unique<apptest::ClosingApplication>();
  }
  void TearDown() override {
    mApplication.reset();
    CTimePoller::DisposeTimePollerStaticInstance();
    mOutput.reset();
    gAudioManager = nullptr;
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    mOther.reset();
    mDevice.reset();
    AudioTest::ResetForTests();
    TBTest::Reset();
    RecordingSandbox::TearDown();
  }
  UInt32 OnBus() const { return mBus.GetNumOfAudioGenerators(0) + mBus.GetNumOfAudioGenerators(1); }
  static UInt32 Documents() { return CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(); }
  static std::vector<std::vector<float>> ReadBack(CAudioRecorder& ioRecorder) {
    const UInt32 frames = ioRecorder.GetNumOfFrames();
    std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
    float* pair[2] = {channels[0].data(), channels[1].data()};
    UInt32 read = 0;
    EXPECT_EQ(ioRecorder.ReadSync(pair, 2, frames, &read, 0, 0, 1), 0);
    EXPECT_EQ(read, frames);
    return channels;
  }
  // Every frame of both channels is the sine's, within the tolerance.
  static void ExpectSine(const std::vector<std::vector<float>>& inChannels, UInt32 inFrames, float inTolerance,
                         const char* inReader) {
    SCOPED_TRACE(inReader);
    ASSERT_EQ(inChannels.size(), 2u);
    for (UInt32 c = 0; c < 2; ++c) {
      ASSERT_EQ(inChannels[c].size(), inFrames);
      for (UInt32 f = 0; f < inFrames; ++f) ASSERT_NEAR(inChannels[c][f], Sine(f, c), inTolerance) << c << " " << f;
    }
  }

  std::shared_ptr<AudioTestDevice> mDevice, mOther;
  CAudioManager mBus;
  std::unique_ptr<CAudioOutputManager> mOutput;
  std::unique_ptr<apptest::ClosingApplication> mApplication;
};

TEST_F(GeneratorDocsOnDeviceTest, TheAudioInputIsHeardOnTheMasterBusAsTheDeviceTookIt) {
  CAudioInputDoc document;
  ASSERT_EQ(document.Initialize(0), noErr);
  const UInt32 frames = 16 * kCycle;
  mDevice->SetInputSamples(0, Interleaved(frames), false);
  mDevice->CaptureOutput(true, frames);
  mDevice->RunFrames(frames);
  EXPECT_EQ(mDevice->TakeOutput(0), Interleaved(frames));
}

TEST_F(GeneratorDocsOnDeviceTest, AnInputRecordingFromItsKeysToTheFileHoldsTheInjectedSine) {
  auto* document = new CAudioInputRecorderDoc();
  ASSERT_EQ(document->Initialize(0), noErr);
  CAudioRecorder& recorder = *document->GetAudioRecorder();
  const UInt32 frames = 64 * kCycle;
  mDevice->SetInputSamples(0, Interleaved(frames), false);
  ASSERT_EQ(document->HandleKeyPress('*', 0, 0, 0), noErr);  // record
  mDevice->RunFrames(frames);
  ASSERT_EQ(document->HandleKeyDown(' ', 49, 0, 0), noErr);  // play/stop: the take stops
  recorder.DoTimePoll(nullptr);                               // and closes
  ASSERT_EQ(recorder.GetNumOfFrames(), frames);
  ExpectSine(ReadBack(recorder), frames, 0.0f, "our reader");
  const std::string path = PathOf(recorder);

  ASSERT_TRUE(document->ObeyCommand(kRecorderDocCmd_OK, nullptr));
  EXPECT_EQ(Documents(), 0u) << "the document is gone";
  EXPECT_EQ(OnBus(), 0u);
  ASSERT_TRUE(std::filesystem::exists(path)) << "the take stays on the disk";
  if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed: read back with our reader only";
  int status = -1;
  const std::string raw = RunCommand("sox -D '" + path + "' -t raw -e floating-point -b 32 -L - 2>/dev/null", &status);
  ASSERT_EQ(status, 0);
  // sox carries samples as 32-bit integers, which round a float's last bit near full scale.
  ExpectSine(Deinterleave(raw, 2), frames, 1.0f / (1 << 24), "sox");
}

// The device unplugged under a running input and a recording: the driver stops, the take closes with
// every frame the device delivered, and both documents close cleanly.
TEST_F(GeneratorDocsOnDeviceTest, ADeviceThatVanishesUnderARunningInputAndARecordingLosesNothing) {
  mOther = AudioTestDevice::Create({.name = "Other", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::DrainNotifications();
  auto* input = new CAudioInputDoc();
  ASSERT_EQ(input->Initialize(0), noErr);
  auto* document = new CAudioInputRecorderDoc();
  ASSERT_EQ(document->Initialize(0), noErr);
  CAudioRecorder& recorder = *document->GetAudioRecorder();
  const UInt32 frames = 16 * kCycle;
  mDevice->SetInputSamples(0, Interleaved(frames), false);
  ASSERT_EQ(document->ObeyCommand(kGenDocCmd_Record, nullptr), true);
  mDevice->RunFrames(frames);
  mDevice->Vanish();
  AudioTest::DrainNotifications();
  recorder.DoTimePoll(nullptr);
  EXPECT_FALSE(recorder.IsEndOfRecordingPending());
  ASSERT_EQ(recorder.GetNumOfFrames(), frames);
  ExpectSine(ReadBack(recorder), frames, 0.0f, "our reader");
  const std::string path = PathOf(recorder);
  // Keys and commands on the stopped documents answer; nothing runs.
  EXPECT_EQ(document->HandleKeyDown(' ', 49, 0, 0), noErr);
  EXPECT_EQ(input->HandleKeyDown(' ', 49, 0, 0), noErr);
  mDevice->RunFrames(kCycle);  // a vanished device runs no cycle
  EXPECT_TRUE(document->ObeyCommand(kRecorderDocCmd_OK, nullptr));
  EXPECT_TRUE(input->ObeyCommand(kCmd_DocumentOK, nullptr));
  EXPECT_EQ(Documents(), 0u);
  EXPECT_EQ(OnBus(), 0u);
  EXPECT_TRUE(std::filesystem::exists(path)) << "the take stays on the disk";
}

TEST_F(GeneratorDocsOnDeviceTest, ATeardownWhoseInputRefusesToStopLeavesNothingRendered) {
  {
    RefusingInputDoc document;
    ASSERT_EQ(document.Initialize(0), noErr);
    mDevice->RunFrames(4 * kCycle);
    EXPECT_EQ(OnBus(), 1u);
  }
  EXPECT_EQ(OnBus(), 0u);
  mDevice->CaptureOutput(true, 4 * kCycle);
  mDevice->SetInputSamples(0, Interleaved(4 * kCycle), false);
  mDevice->RunFrames(4 * kCycle);
  EXPECT_EQ(mDevice->TakeOutput(0), std::vector<float>(8 * kCycle, 0.0f)) << "the input is heard no more";
}

}  // namespace
}  // namespace tph::test
