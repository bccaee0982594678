// The program's application started on a test device that renders in real time on its own I/O thread,
// loading its project chunk again and again meanwhile: each load replaces the master-output recorder
// while the device pulls the master bus (a ramp playing on it) and the recorder it hands its output to,
// and the recorder left at the end records.
#include <gtest/gtest.h>

#include <memory>

#include "Application/GeneratorDocDoubles.h"
#include "Application/GeneratorDocs/CAudioMasterOutRecDoc.h"
#include "Application/TessaphonAppFixture.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioRecorder.h"
#include "AudioEngine/DriverTestSupport.h"
#include "Support/TestMemoryStream.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

constexpr UInt32 kCycle = 64;

class ProjectLoadOnDeviceTest : public CTessaphonAppTest {
protected:
  void SetUp() override {
    CTessaphonAppTest::SetUp();
    CAppSeams::Reset();
    UseOnlyTestDevices();
    mDevice = AudioTestDevice::Create({.name = "Master", .inputStreams = {2}, .outputStreams = {2},
                                       .rates = {44100.0}, .frameSize = kCycle, .clock = AudioClock::RealTime});
    AudioTest::SetDefaultDevices(mDevice->ID(), mDevice->ID());
    AudioTest::DrainNotifications();
    mApplication = std::make_unique<StepApp>();
    ASSERT_EQ(mApplication->PreInitialize(), 0);
    ASSERT_EQ(mApplication->InitApplication(), 0);
    // Something plays on the master bus all along: the bus hands its output to its recorder.
    TurnOn(mRamp);
    ASSERT_EQ(mRamp.SetAudioManager(CAudioGeneratorManager::GetAudioManager(), 0), 0);
  }
  void TearDown() override {
    mRamp.SetAudioManager(nullptr, 0);
    mApplication.reset();
    CAppSeams::Reset();
    mDevice.reset();
    AudioTest::ResetForTests();
    CTessaphonAppTest::TearDown();
  }
  // Waits on the main loop until the device has run that many more cycles (a few seconds at most).
  void WaitCycles(UInt64 inCycles) {
    const UInt64 until = mDevice->GetStats().cycles + inCycles;
    for (int turn = 0; turn < 2000 && mDevice->GetStats().cycles < until; ++turn) TBTest::RunFor(0.002);
  }

  std::shared_ptr<AudioTestDevice> mDevice;
  RampGenerator mRamp;
  std::unique_ptr<StepApp> mApplication;
};

TEST_F(ProjectLoadOnDeviceTest, LoadsWhileTheDeviceRendersReplaceTheRecorderAndTheLastOneRecords) {
  WaitCycles(8);
  ASSERT_GT(mDevice->GetStats().cycles, 0u) << "the device renders";
  TestMemoryStream saved;
  UInt32 length = 0;
  ASSERT_EQ(mApplication->WriteProjectData(&saved, &length), 0);
  const apptest::Bytes chunk = apptest::BytesOf(saved);
  // Each load takes the recorder off the bus and puts a new one on while the cycles go on around it.
  for (int load = 0; load < 30; ++load) {
    TestMemoryStream stream(chunk);
    ASSERT_EQ(mApplication->ReadProjectData(&stream, nullptr), 0) << load;
    ASSERT_NE(mApplication->GetMasterOutRecDoc(), nullptr) << load;
    WaitCycles(2);
  }
  EXPECT_EQ(CAudioDriverRouter::GetAudioDriverRouter()->GetSuspendCount(), 0);

  CAudioMasterOutRecDoc* document = mApplication->GetMasterOutRecDoc();
  CAudioRecorder* recorder = document->GetAudioRecorder();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(document->ObeyCommand(kGenDocCmd_Record, nullptr));
  WaitCycles(32);
  ASSERT_TRUE(document->ObeyCommand(kGenDocCmd_Stop, nullptr));
  recorder->DoTimePoll(nullptr);  // the take closes
  EXPECT_GE(recorder->GetNumOfFrames(), 16 * kCycle) << "the recorder the last load made records the bus";
}

}  // namespace
}  // namespace tph::test
