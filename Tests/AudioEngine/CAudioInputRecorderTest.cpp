// The input recorder on the test driver and recording files in a sandbox: the device input metered,
// monitored and written by state, recorded end to end and read back exactly, and a new input rate going
// on in a new file at that rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioInputRecorder.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverTestSupport.h"
#include "EngineTestSupport.h"
#include "RecorderTestSupport.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/CaseName.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 256;

// The test driver's device of two inputs and an input recorder on it, switched on.
class InputRecorderTest : public RecordingSandbox {
protected:
  void SetUp() override {
    RecordingSandbox::SetUp();
    OpenTestDriver(TestDevice{.inputs = 2, .outputs = 2, .frames = SInt32(kFrames)}, mBus, mOutput);
    mRecorder = std::make_unique<CAudioInputRecorder>();
    ASSERT_EQ(mRecorder->Initialize(0, 8192), 0);
    TurnOn(*mRecorder);
  }
  void TearDown() override {
    mRecorder.reset();
    mOutput.reset();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    RecordingSandbox::TearDown();
  }
  static TestAudioDriver& Driver() {
    return *static_cast<TestDriverManager*>(
                CAudioDriverRouter::GetAudioDriverRouter()->GetAudioDriverManager(kCoreAudioDriverID))
                ->Driver();
  }
  static float Sine(UInt32 inFrame, UInt32 inChannel) {
    return 0.5f * std::sin(float(inFrame) * 0.031f + float(inChannel));
  }
  // One device cycle of the sine from the frame on, then the recorder pulled into the output given.
  SInt16 Cycle(UInt32 inFrom, StereoBlock& ioOut, UInt32* outDelivered, UInt16 inChannels = 2) {
    ChannelBlock input(2, kFrames), deviceOut(2, kFrames);
    for (UInt32 c = 0; c < 2; ++c)
      for (UInt32 i = 0; i < kFrames; ++i) input.channels[c][i] = Sine(inFrom + i, c);
    EXPECT_EQ(Driver().RunCycle(input.Pointers(), deviceOut.Pointers()), 0);
    return mRecorder->FillAudioBuffers(0, ioOut.Pair(), inChannels, kFrames, outDelivered, 0, 44100.0f);
  }

  CAudioManager mBus;
  std::unique_ptr<CAudioOutputManager> mOutput;
  std::unique_ptr<CAudioInputRecorder> mRecorder;
};

TEST_F(InputRecorderTest, StoppedWithTheMonitorOffTheMetersMoveAndNothingIsOutput) {
  ASSERT_NE(mRecorder->GetAudioInput(), nullptr);
  EXPECT_EQ(mRecorder->GetAudioInput()->GetAudioManager(), nullptr);
  StereoBlock out(kFrames, -1.0f, -1.0f);
  UInt32 delivered = 9;
  EXPECT_EQ(Cycle(0, out, &delivered), 0);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(out.left[10], -1.0f);
  mRecorder->DoTimePoll(nullptr);
  EXPECT_GT(mRecorder->GetVMeterMsg().leftLevel, 0.4f);
  EXPECT_EQ(mRecorder->GetNumOfFrames(), 0u) << "nothing written while stopped";
}

// Recorded as the mean of both channels, both meters show the mean's peak, stopped or recording (the
// write leaves the mean in the left buffer: the meters take it before); the other channel codes meter the
// two channels as they come.
struct MeterRow {
  const char* name;
  SInt32 code;
  bool recording;
  bool mean;  // both meters at the mean's peak, else left and right at their own
};

void PrintTo(const MeterRow& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class InputRecorderMeters : public InputRecorderTest, public ::testing::WithParamInterface<MeterRow> {};

TEST_P(InputRecorderMeters, TheMetersShowWhatTheChannelCodeRecords) {
  const MeterRow& row = GetParam();
  SInt32 code = row.code;
  ASSERT_EQ(mRecorder->DoCommand(kRecorderCmd_SetMonoStereo, &code), 0);
  if (row.recording) {
    ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_Record, nullptr), 0);
  }
  StereoBlock out(kFrames);
  UInt32 delivered = 0;
  ASSERT_EQ(Cycle(0, out, &delivered), 0);
  mRecorder->DoTimePoll(nullptr);
  float meanPeak = 0.0f, leftPeak = 0.0f, rightPeak = 0.0f;
  for (UInt32 k = 0; k < kFrames; ++k) {
    meanPeak = std::max(meanPeak, std::fabs((Sine(k, 0) + Sine(k, 1)) * 0.5f));
    leftPeak = std::max(leftPeak, std::fabs(Sine(k, 0)));
    rightPeak = std::max(rightPeak, std::fabs(Sine(k, 1)));
  }
  const VMeterMsg& meters = mRecorder->GetVMeterMsg();
  EXPECT_FLOAT_EQ(meters.leftLevel, row.mean ? meanPeak : leftPeak);
  EXPECT_FLOAT_EQ(meters.rightLevel, row.mean ? meanPeak : rightPeak);
  if (row.recording) mRecorder->DoCommand(kTransportCmd_Stop, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Codes, InputRecorderMeters,
                         ::testing::Values(MeterRow{"mean of both stopped", kRecorderMonoStereo_Mean, false, true},
                                           MeterRow{"mean of both recording", kRecorderMonoStereo_Mean, true, true},
                                           MeterRow{"stereo recording", kRecorderMonoStereo_Stereo, true, false},
                                           MeterRow{"left alone stopped", kRecorderMonoStereo_Left, false, false}),
                         [](const auto& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(InputRecorderTest, WithTheMonitorOnAMonoOutputGetsTheLeftWhileBothChannelsAreWritten) {
  UInt8 on = 1;
  mRecorder->DoCommand(kRecorderCmd_SetMonitorOn, &on);
  ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_Record, nullptr), 0);
  StereoBlock out(kFrames, -1.0f, -1.0f);
  UInt32 delivered = 0;
  for (UInt32 cycle = 0; cycle < 8; ++cycle) {
    ASSERT_EQ(Cycle(cycle * kFrames, out, &delivered, 1), 0);
    EXPECT_EQ(delivered, kFrames);
    EXPECT_EQ(out.left[5], Sine(cycle * kFrames + 5, 0));
    EXPECT_EQ(out.right[5], -1.0f);
  }
  mRecorder->DoCommand(kTransportCmd_Stop, nullptr);
  mRecorder->DoTimePoll(nullptr);
  ASSERT_EQ(mRecorder->GetNumOfFrames(), 8 * kFrames);
  // Read back with the program's reader: the input, float exact.
  std::vector<float> left(8 * kFrames), right(8 * kFrames);
  float* pair[2] = {left.data(), right.data()};
  UInt32 read = 0;
  ASSERT_EQ(mRecorder->ReadSync(pair, 2, 8 * kFrames, &read, 0, 0, 1), 0);
  ASSERT_EQ(read, 8 * kFrames);
  for (UInt32 k = 0; k < 8 * kFrames; ++k) {
    ASSERT_EQ(left[k], Sine(k, 0)) << k;
    ASSERT_EQ(right[k], Sine(k, 1)) << k;
  }
}

TEST_F(InputRecorderTest, InAnyOtherStateNothingIsPulledWrittenOrOutput) {
  UInt8 on = 1;
  mRecorder->DoCommand(kRecorderCmd_SetMonitorOn, &on);
  mRecorder->RequestPlayingState(kTransportPlaying);
  StereoBlock out(kFrames, -1.0f, -1.0f);
  UInt32 delivered = 9;
  EXPECT_EQ(Cycle(0, out, &delivered), 0);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(out.left[0], -1.0f);
  EXPECT_EQ(mRecorder->FillAudioBuffers(0, out.Pair(), 2, 0, &delivered, 0, 44100.0f), kAudioGeneratorNoFrames);
}

TEST_F(InputRecorderTest, ANewInputRateGoesOnInANewFileAtThatRate) {
  ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_Record, nullptr), 0);
  StereoBlock out(kFrames);
  UInt32 delivered = 0;
  ASSERT_EQ(Cycle(0, out, &delivered), 0);
  EXPECT_EQ(mRecorder->GetSamplingFreq(), 44100.0f);
  CFStringRef before = mRecorder->GetFullPathName();
  float rate = 48000.0f;
  // The device runs both sides at one rate.
  ASSERT_EQ(Driver().DoCommand(kAudioDriverCmd_SetOutputSampleRate, &rate), 0);
  ASSERT_EQ(Driver().DoCommand(kAudioDriverCmd_SetInputSampleRate, &rate), 0);
  EXPECT_EQ(mRecorder->GetRecSampleRate(), 48000.0);
  EXPECT_EQ(mRecorder->ListenToMessageFromController(kAudioDriverCmd_SetInputSampleRate, &rate), 0);
  EXPECT_EQ(mRecorder->GetSamplingFreq(), 48000.0f);
  CFStringRef after = mRecorder->GetFullPathName();
  char text[1024] = {};
  CFStringGetCString(after, text, sizeof text, kCFStringEncodingUTF8);
  EXPECT_NE(std::string(text).find("New Recording - 002.wav"), std::string::npos) << text;
  CFStringGetCString(before, text, sizeof text, kCFStringEncodingUTF8);
  EXPECT_TRUE(SandboxHome::Exists(text)) << "the first take stays";
  CFRelease(before);
  CFRelease(after);
  // The same rate again changes nothing.
  EXPECT_EQ(mRecorder->ListenToMessageFromController(kAudioDriverCmd_SetInputSampleRate, &rate), 0);
  EXPECT_EQ(mRecorder->GetSamplingFreq(), 48000.0f);
}

}  // namespace
}  // namespace tph::test
