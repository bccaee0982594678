// The master-output recorder on a master bus rendering a ramp, with recordings of the factory in a
// sandbox: the bus's output recorded exactly, then its playback at variable speed: exact at speed 1.0,
// the filters' cut-off at 0.5, the filters' tail while shuttling at fine tune 1.0, the stop past the cycle
// end, and fast backward by the caller's frames down to 0.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioMasterOutRec.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverTestSupport.h"
#include "EngineTestSupport.h"
#include "RecorderTestSupport.h"
#include "Signal/CStateVariableFilter.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 256;
constexpr float kStep = 1.0f / 4096.0f;

// A master bus rendering a ramp, and its recorder holding a take of four cycles of it.
class MasterOutRecTest : public RecordingSandbox {
protected:
  void SetUp() override {
    RecordingSandbox::SetUp();
    ASSERT_EQ(mBus.Initialize(8192, 0, nullptr), 0);
    TurnOn(mBus);
    TurnOn(mRamp);
    ASSERT_EQ(mRamp.SetAudioManager(&mBus, 0), 0);
    mRecorder = std::make_unique<CAudioMasterOutRec>();
    ASSERT_EQ(mRecorder->Initialize(&mBus, 0, 8192), 0);
    ASSERT_EQ(mBus.GetAudioMasterOutRecorder(), mRecorder.get());
    TurnOn(*mRecorder);
    ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_Record, nullptr), 0);
    StereoBlock out(kFrames);
    UInt32 delivered = 0;
    for (int cycle = 0; cycle < 4; ++cycle) ASSERT_EQ(mBus.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 44100.0f), 0);
    mRecorder->DoCommand(kTransportCmd_Stop, nullptr);
    mRecorder->DoTimePoll(nullptr);
    ASSERT_EQ(mRecorder->GetNumOfFrames(), 4 * kFrames);
  }
  void TearDown() override {
    mRecorder.reset();
    EXPECT_EQ(mBus.GetAudioMasterOutRecorder(), nullptr) << "it left the bus";
    mRamp.SetAudioManager(nullptr, 0);
    RecordingSandbox::TearDown();
  }
  SInt16 Play(StereoBlock& ioOut, UInt32* outDelivered) {
    return mRecorder->FillAudioBuffers(0, ioOut.Pair(), 2, kFrames, outDelivered, 0, 44100.0f);
  }

  CAudioManager mBus;
  RampGenerator mRamp{kStep};
  std::unique_ptr<CAudioMasterOutRec> mRecorder;
};

TEST_F(MasterOutRecTest, TheBusOutputIsRecordedAndPlaysBackExactlyAtSpeedOne) {
  std::vector<float> left(4 * kFrames), right(4 * kFrames);
  float* pair[2] = {left.data(), right.data()};
  UInt32 read = 0;
  ASSERT_EQ(mRecorder->ReadSync(pair, 2, 4 * kFrames, &read, 0, 0, 1), 0);
  for (UInt32 k = 0; k < 4 * kFrames; ++k) {
    ASSERT_EQ(left[k], RampGenerator::Left(k, kStep)) << k;
    ASSERT_EQ(right[k], -RampGenerator::Left(k, kStep)) << k;
  }
  ASSERT_EQ(mRecorder->DoGoTo(100), 0);
  ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  StereoBlock out(kFrames);
  UInt32 delivered = 0;
  const SInt16 played = Play(out, &delivered);
  EXPECT_TRUE(played == 0 || played == kResultEndOfReading) << played;
  EXPECT_EQ(delivered, kFrames);
  EXPECT_EQ(mRecorder->GetSamplePosition(), 100 + kFrames);
  for (UInt32 i = 0; i < kFrames; i += 17) ASSERT_EQ(out.left[i], RampGenerator::Left(100 + i, kStep)) << i;
}

TEST_F(MasterOutRecTest, BelowSpeedPointSevenTheFiltersRunAndShuttlingAtTuneOneRingsOut) {
  ASSERT_EQ(mRecorder->DoSetTune(0.25f), 0);
  ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_StartFastForward, nullptr), 0);
  StereoBlock out(kFrames);
  UInt32 delivered = 0;
  Play(out, &delivered);
  EXPECT_EQ(delivered, kFrames);
  // The filters keep their cut-off as the coefficient 2 sin(pi fc).
  const float coefficient = 2.0f * std::sin(float(M_PI) * 0.125f);
  EXPECT_FLOAT_EQ(mRecorder->GetLeftFilter()->GetFilterCutOffFreq(), coefficient) << "speed 0.5: fc 0.125";
  EXPECT_FLOAT_EQ(mRecorder->GetRightFilter()->GetFilterCutOffFreq(), coefficient);
  EXPECT_GT(mRecorder->GetSamplePosition(), 0u);

  // Shuttle at fine tune 1.0: nothing read, the filters' tail with every frame reported.
  ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_StopFastForward, nullptr), 0);
  ASSERT_EQ(mRecorder->DoSetTune(1.0f), 0);
  const UInt32 standing = mRecorder->GetSamplePosition();
  ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_Scrub, nullptr), 0);
  ASSERT_EQ(mRecorder->GetRequestedPlayingState(), kTransportScrubbing);
  Play(out, &delivered);
  EXPECT_EQ(delivered, kFrames);
  EXPECT_EQ(mRecorder->GetSamplePosition(), standing);
  EXPECT_NE(out.left[0], 0.0f) << "the tail";
  EXPECT_LT(std::fabs(out.left[kFrames - 1]), std::fabs(out.left[0])) << "decaying";
}

TEST_F(MasterOutRecTest, PastTheCycleEndWithTheCycleOffAStopIsRequestedAndThePositionStays) {
  ASSERT_EQ(mRecorder->DoGoTo(4 * kFrames - 100), 0);
  ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_PlayForward, nullptr), 0);
  StereoBlock out(kFrames);
  UInt32 delivered = 0;
  Play(out, &delivered);
  EXPECT_EQ(mRecorder->GetRequestedPlayingState(), kTransportStopped);
  EXPECT_EQ(mRecorder->GetSamplePosition(), 4 * kFrames);
  EXPECT_EQ(out.left[99], RampGenerator::Left(4 * kFrames - 1, kStep));
  EXPECT_EQ(out.left[100], 0.0f) << "a short read is not stretched";
}

TEST_F(MasterOutRecTest, FastBackwardFallsByTheCallersFramesNeverBelowZero) {
  ASSERT_EQ(mRecorder->DoGoTo(600), 0);
  ASSERT_EQ(mRecorder->DoCommand(kTransportCmd_StartFastBackward, nullptr), 0);
  StereoBlock out(kFrames);
  UInt32 delivered = 0;
  std::vector<UInt32> positions;
  for (int cycle = 0; cycle < 4; ++cycle) {
    Play(out, &delivered);
    EXPECT_EQ(delivered, kFrames);
    positions.push_back(mRecorder->GetSamplePosition());
  }
  EXPECT_EQ(positions, (std::vector<UInt32>{344, 88, 0, 0}));
}

}  // namespace
}  // namespace tph::test
