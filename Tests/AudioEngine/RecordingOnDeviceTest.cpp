// Recording through the system audio driver on the Audio layer's free-running test devices, from the
// device's cycle to the file on the disk: a sine on a device's input recorded by an input recorder on
// the master bus and read back with the program's reader and with sox, the master bus's output of a
// generator recorded by the master-output recorder, a device that vanishes in the middle of a take, and
// rate changes of the current device and of another one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioMasterOutRec.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "DriverTestSupport.h"
#include "RecorderTestSupport.h"
#include "Support/ToolRunner.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

constexpr UInt32 kCycle = 256;

// The router on the system driver, running on a free-running test device of two inputs and two
// outputs at 44.1 kHz (48 kHz listed too), with the master bus on its output.
class RecordingOnDeviceTest : public RecordingSandbox {
protected:
  void SetUp() override {
    RecordingSandbox::SetUp();
    UseOnlyTestDevices();
    mDevice = Make("Recording");
    AudioTest::SetDefaultDevices(mDevice->ID(), mDevice->ID());
    AudioTest::DrainNotifications();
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
    ASSERT_EQ(Driver().GetCurrentState(), kAudioDriverStateRunning);
  }
  void TearDown() override {
    mInputRecorder.reset();
    mMasterRecorder.reset();
    mOutput.reset();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    mOther.reset();
    mDevice.reset();
    AudioTest::ResetForTests();
    RecordingSandbox::TearDown();
  }

  static std::shared_ptr<AudioTestDevice> Make(const std::string& inName) {
    return AudioTestDevice::Create({.name = inName, .inputStreams = {2}, .outputStreams = {2},
                                    .rates = {44100.0, 48000.0}, .frameSize = kCycle, .clock = AudioClock::FreeRun});
  }
  static CAudioDriver& Driver() { return *CAudioDriverRouter::GetAudioDriverRouter()->GetCurrentAudioDriver(); }

  // An input recorder of the device's first two inputs, on the master bus as its document puts it.
  CAudioInputRecorder& InputRecorder() {
    mInputRecorder = std::make_unique<CAudioInputRecorder>();
    EXPECT_EQ(mInputRecorder->Initialize(0, 8192), 0);
    TurnOn(*mInputRecorder);
    EXPECT_EQ(mInputRecorder->SetAudioManager(&mBus, 0), 0);
    return *mInputRecorder;
  }
  // A take of the sine from its first frame: recording from the next cycle on, for the frames.
  void RecordSine(CAudioRecorder& ioRecorder, UInt32 inFrames) {
    mDevice->SetInputSamples(0, Interleaved(inFrames), false);
    ASSERT_EQ(ioRecorder.DoCommand(kTransportCmd_Record, nullptr), 0);
    mDevice->RunFrames(inFrames);
  }
  static void Close(CAudioRecorder& ioRecorder) {
    ioRecorder.DoCommand(kTransportCmd_Stop, nullptr);
    ioRecorder.DoTimePoll(nullptr);
    EXPECT_FALSE(ioRecorder.IsEndOfRecordingPending());
  }
  static std::vector<std::vector<float>> ReadBack(CAudioRecorder& ioRecorder) {
    const UInt32 frames = ioRecorder.GetNumOfFrames();
    std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
    float* pair[2] = {channels[0].data(), channels[1].data()};
    UInt32 read = 0;
    EXPECT_EQ(ioRecorder.ReadSync(pair, 2, frames, &read, 0, 0, 1), 0);
    EXPECT_EQ(read, frames);
    return channels;
  }
  static std::string PathOf(CAudioRecorder& ioRecorder) {
    CFStringRef path = ioRecorder.GetFullPathName();
    char text[1024] = {};
    if (path != nullptr) {
      CFStringGetCString(path, text, sizeof text, kCFStringEncodingUTF8);
      CFRelease(path);
    }
    return text;
  }
  // Every frame of both channels of the take is the sine's, within the tolerance.
  static void ExpectSine(const std::vector<std::vector<float>>& inChannels, UInt32 inFrames, float inTolerance,
                         const char* inReader) {
    SCOPED_TRACE(inReader);
    ASSERT_EQ(inChannels.size(), 2u);
    for (UInt32 c = 0; c < 2; ++c) {
      ASSERT_EQ(inChannels[c].size(), inFrames);
      for (UInt32 f = 0; f < inFrames; ++f) {
        if (inTolerance == 0.0f)
          ASSERT_EQ(inChannels[c][f], Sine(f, c)) << "channel " << c << " frame " << f;
        else
          ASSERT_NEAR(inChannels[c][f], Sine(f, c), inTolerance) << "channel " << c << " frame " << f;
      }
    }
  }

  std::shared_ptr<AudioTestDevice> mDevice, mOther;
  CAudioManager mBus;
  std::unique_ptr<CAudioOutputManager> mOutput;
  std::unique_ptr<CAudioInputRecorder> mInputRecorder;
  std::unique_ptr<CAudioMasterOutRec> mMasterRecorder;
};

TEST_F(RecordingOnDeviceTest, ASineOnTheInputReadsBackAsRecordedWithOurReaderAndWithSox) {
  // Float exact with our reader; sox carries samples as 32-bit integers, which round a float's last bit
  // near full scale. 16-bit within one step, without dither.
  struct Row {
    const char* name;
    SInt16 resolution;
    float ours, sox;
  };
  const bool haveSox = HaveTool("sox");
  for (const Row& row : {Row{"float", 5, 0.0f, 1.0f / (1 << 24)}, Row{"16-bit", 2, 1.0f / 32768.0f, 1.0f / 32768.0f}}) {
    SCOPED_TRACE(row.name);
    CAudioRecorder::SetNewRecSampleResolution(row.resolution);
    CAudioInputRecorder& recorder = InputRecorder();
    const UInt32 frames = 64 * kCycle;
    RecordSine(recorder, frames);
    Close(recorder);
    ASSERT_EQ(recorder.GetNumOfFrames(), frames);
    ExpectSine(ReadBack(recorder), frames, row.ours, "our reader");
    if (haveSox) {
      int status = -1;
      const std::string raw =
          RunCommand("sox -D '" + PathOf(recorder) + "' -t raw -e floating-point -b 32 -L - 2>/dev/null", &status);
      ASSERT_EQ(status, 0);
      ExpectSine(Deinterleave(raw, 2), frames, row.sox, "sox");
    }
  }
  if (!haveSox) GTEST_SKIP() << "sox is not installed: read back with our reader only";
}

TEST_F(RecordingOnDeviceTest, TheMasterOutputRecorderRecordsTheBussOutputExactly) {
  RampGenerator ramp(1.0f / (1 << 20));
  TurnOn(ramp);
  ASSERT_EQ(ramp.SetAudioManager(&mBus, 0), 0);
  mMasterRecorder = std::make_unique<CAudioMasterOutRec>();
  ASSERT_EQ(mMasterRecorder->Initialize(&mBus, 0, 8192), 0);
  TurnOn(*mMasterRecorder);
  ASSERT_EQ(mMasterRecorder->DoCommand(kTransportCmd_Record, nullptr), 0);
  const UInt32 frames = 64 * kCycle;
  mDevice->RunFrames(frames);
  Close(*mMasterRecorder);
  ramp.SetAudioManager(nullptr, 0);
  ASSERT_EQ(mMasterRecorder->GetNumOfFrames(), frames);
  const std::vector<std::vector<float>> take = ReadBack(*mMasterRecorder);
  for (UInt32 f = 0; f < frames; ++f) {
    ASSERT_EQ(take[0][f], RampGenerator::Left(f, ramp.mStep)) << f;
    ASSERT_EQ(take[1][f], -RampGenerator::Left(f, ramp.mStep)) << f;
  }
}

// The device unplugged in the middle of a take: the driver stops, the recorder hears it and closes the
// take at its next poll with every frame the device delivered.
TEST_F(RecordingOnDeviceTest, ADeviceThatVanishesClosesTheTakeWithWhatWasRecorded) {
  mOther = Make("Other");  // the hardware's list stays with a device, as with the null device
  AudioTest::DrainNotifications();
  CAudioInputRecorder& recorder = InputRecorder();
  const UInt32 frames = 16 * kCycle;
  RecordSine(recorder, frames);
  mDevice->Vanish();
  AudioTest::DrainNotifications();
  EXPECT_EQ(Driver().GetCurrentState(), kAudioDriverStateStopped);
  EXPECT_EQ(recorder.GetPlayingState(), kTransportStopped);
  recorder.DoTimePoll(nullptr);
  EXPECT_FALSE(recorder.IsEndOfRecordingPending());
  ASSERT_EQ(recorder.GetNumOfFrames(), frames);
  ExpectSine(ReadBack(recorder), frames, 0.0f, "our reader");
  EXPECT_TRUE(std::filesystem::exists(PathOf(recorder)));
  mDevice->RunFrames(kCycle);  // a vanished device runs no cycle
  EXPECT_EQ(recorder.GetNumOfFrames(), frames);
}

// A new rate of the current device goes on recording in a new file at that rate; a rate change of a
// device the driver does not use changes nothing of the take.
TEST_F(RecordingOnDeviceTest, OnlyARateChangeOfTheCurrentDeviceStartsANewFile) {
  struct Row {
    const char* name;
    bool current;
  };
  mOther = Make("Other");
  AudioTest::DrainNotifications();
  TBTest::Alert(1);  // the list of devices has changed
  Driver().DoTimePoll(nullptr);
  for (const Row& row : {Row{"another device", false}, Row{"the current device", true}}) {
    SCOPED_TRACE(row.name);
    CAudioInputRecorder& recorder = InputRecorder();
    const std::string first = PathOf(recorder);
    RecordSine(recorder, 8 * kCycle);
    const size_t alerts = TBTest::AlertLog().size();
    (row.current ? mDevice : mOther)->ChangeNominalRate(48000.0);
    AudioTest::DrainNotifications();
    if (row.current) TBTest::Alert(1);  // the rate of the device has changed
    Driver().DoTimePoll(nullptr);
    EXPECT_EQ(TBTest::AlertLog().size(), alerts + (row.current ? 1u : 0u));
    if (row.current) {
      EXPECT_EQ(recorder.GetSamplingFreq(), 48000.0f);
      EXPECT_NE(PathOf(recorder), first);
      EXPECT_TRUE(std::filesystem::exists(first)) << "the first take stays";
      EXPECT_EQ(recorder.GetPlayingState(), kTransportRecording) << "the recording goes on in the new file";
      mDevice->RunFrames(4 * kCycle);
      Close(recorder);
      EXPECT_EQ(recorder.GetNumOfFrames(), 4 * kCycle);
    } else {
      EXPECT_EQ(recorder.GetSamplingFreq(), 44100.0f);
      EXPECT_EQ(PathOf(recorder), first);
      EXPECT_EQ(recorder.GetPlayingState(), kTransportRecording);
      mDevice->RunFrames(8 * kCycle);
      Close(recorder);
      EXPECT_EQ(recorder.GetNumOfFrames(), 16 * kCycle) << "the take went on in its file";
    }
  }
}

}  // namespace
}  // namespace tph::test
