// The plain delay and what the delay family shares through it: the delay setters and what they record,
// the program store and its replay, and the processing frame with its answers, pieces and output stage.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxDelay.h"
#include "Signal/CDigitalDelay.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

class EfxDelayTest : public BuiltInEffectTest {};

TEST_F(EfxDelayTest, ANewDelayAt44100HzHoldsTwoSecondsAndReadsFiveMillisecondsAsWholeFrames) {
  const auto delay = MakeEffect<CEfxDelay>();
  EXPECT_EQ(delay->GetMaxDelaySampleTime(), 2u * 44100u);
  EXPECT_EQ(delay->GetMaxDelayMSecTime(), 2000u);
  EXPECT_DOUBLE_EQ(delay->GetCurrentDelay(), 220.5);
  EXPECT_EQ(delay->GetNumOfPrograms(), 16);
  EXPECT_EQ(delay->GetNumOfParameters(), 4);
  EXPECT_TRUE(delay->HasCustomEditor());
  EXPECT_FALSE(delay->AcceptsProgramChunks());
  EXPECT_EQ(delay->GetIOLatency(), 0u);
  Stereo in = Impulse(512), out(512);
  ASSERT_EQ(Process(*delay, in, out), 0);
  EXPECT_EQ(NonZero(out.left), std::vector<size_t>{220});
  EXPECT_EQ(NonZero(out.right), std::vector<size_t>{220});
  EXPECT_EQ(out.left[220], 1.0f);
  // a maximum given is taken as it is
  CEfxDelay shorter;
  ASSERT_EQ(shorter.Initialize(48000, 4800), 0);
  EXPECT_EQ(shorter.GetMaxDelayMSecTime(), 100u);
  EXPECT_EQ(shorter.Initialize(0, -1), SInt16(err_NilPointer));
}

// A delay command, what it answers, the delay in frames it leaves and parameters 0 and 1 after it.
struct DelayCommandCase {
  const char* name;
  SInt32 command;
  float value;  // frames for 143
  SInt16 result;
  double frames;
  float time;
  float balance;
};
void PrintTo(const DelayCommandCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class DelayCommands : public EfxDelayTest, public ::testing::WithParamInterface<DelayCommandCase> {};

TEST_P(DelayCommands, SetRecordAndRefuse) {
  const DelayCommandCase& c = GetParam();
  const auto delay = MakeEffect<CEfxDelay>();
  FakePane pane;
  pane.SetManager(delay.get());
  SInt16 result;
  if (c.command == kEfxDelayCmd_SetDelayTimeInSamples) {
    UInt32 frames = UInt32(c.value);
    result = delay->DoCommand(c.command, &frames);
  } else {
    result = Send(*delay, c.command, c.value);
  }
  EXPECT_EQ(result, c.result);
  EXPECT_DOUBLE_EQ(delay->GetCurrentDelay(), c.frames);
  EXPECT_DOUBLE_EQ(delay->GetDelayLine(0)->GetCurrentDelay(), c.frames);
  EXPECT_DOUBLE_EQ(delay->GetDelayLine(1)->GetCurrentDelay(), c.frames);
  EXPECT_FLOAT_EQ(delay->GetParameterValue(0), c.time);
  EXPECT_FLOAT_EQ(delay->GetParameterValue(1), c.balance);
  EXPECT_EQ(pane.mHeard.size(), c.result == 0 ? 1u : 0u) << "a refusal is not told";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DelayCommands,
    ::testing::Values(
        DelayCommandCase{"two seconds is the maximum", 142, 2000.0f, 0, 88200.0, 2000.0f, 0.5f},
        DelayCommandCase{"beyond it refused yet recorded", 142, 2000.1f, 2397, 220.5, 2000.1f, 0.5f},
        DelayCommandCase{"below zero refused yet recorded", 142, -1.0f, 2397, 220.5, -1.0f, 0.5f},
        DelayCommandCase{"not a number refused", 142, NAN, 2397, 220.5, 5.0f, 0.5f},
        DelayCommandCase{"infinity refused", 142, INFINITY, 2397, 220.5, 5.0f, 0.5f},
        DelayCommandCase{"frames recorded as milliseconds", 143, 441.0f, 0, 441.0, 10.0f, 0.5f},
        DelayCommandCase{"frames beyond the line refused", 143, 88203.0f, 2397, 220.5, 2000.068f, 0.5f},
        DelayCommandCase{"balance recorded only", 144, 0.25f, 0, 220.5, 5.0f, 0.25f},
        DelayCommandCase{"balance above one refused", 144, 1.5f, 2397, 220.5, 5.0f, 0.5f},
        DelayCommandCase{"balance not a number refused", 144, NAN, 2397, 220.5, 5.0f, 0.5f}),
    [](const ::testing::TestParamInfo<DelayCommandCase>& info) { return CaseName(info.param.name); });

TEST_F(EfxDelayTest, NullParametersDoNothingAndAnswerZero) {
  const auto delay = MakeEffect<CEfxDelay>();
  for (SInt32 command : {104, 105, 142, 143, 144}) EXPECT_EQ(delay->DoCommand(command, nullptr), 0) << command;
  EXPECT_DOUBLE_EQ(delay->GetCurrentDelay(), 220.5);
  EXPECT_EQ(delay->GetChannelGain(0), 1.0f);
}

TEST_F(EfxDelayTest, OutputGainsAreRecordedAndAppliedAndAGainThatIsNotFiniteIsRefused) {
  const auto delay = MakeEffect<CEfxDelay>();
  EXPECT_EQ(SendGain(*delay, kAudioGenCmd_SetLeftGain, 0.5f), 0);
  EXPECT_EQ(SendGain(*delay, kAudioGenCmd_SetLeftGain, 0.5f), kResultUnchanged);
  EXPECT_FLOAT_EQ(delay->GetParameterValue(2), 0.5f);
  EXPECT_EQ(delay->GetChannelGain(0), 0.5f);
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    EXPECT_EQ(SendGain(*delay, kAudioGenCmd_SetRightGain, bad), kResultBadValue);
    EXPECT_EQ(delay->DoSetParameterValue(3, bad), kResultBadValue);
  }
  EXPECT_FLOAT_EQ(delay->GetParameterValue(3), 1.0f);
  EXPECT_EQ(delay->GetChannelGain(1), 1.0f);
}

TEST_F(EfxDelayTest, IndicesBeyondTheProgramsAndParametersAreRefused) {
  const auto delay = MakeEffect<CEfxDelay>();
  EXPECT_EQ(delay->DoSetCurrentProgram(16), kResultIndexOutOfRange);
  EXPECT_EQ(delay->GetCurrentProgram(), 0);
  EXPECT_EQ(delay->DoSetParameterValue(4, 1.0f), kResultIndexOutOfRange);
  EXPECT_EQ(delay->DoSetParameterValue(-1, 1.0f), kResultIndexOutOfRange);
  EXPECT_EQ(delay->GetParameterValue(4), 0.0f);
  EXPECT_EQ(delay->GetParameterValue(-1), 0.0f);
  CEfxDelay uninitialised;
  EXPECT_EQ(uninitialised.DoSetCurrentProgram(0), kResultIndexOutOfRange);
  EXPECT_EQ(Send(uninitialised, kEfxDelayCmd_SetDelayTime, 10.0f), 0) << "no lines: nothing to set";
}

TEST_F(EfxDelayTest, SelectingAProgramReplaysItToThePanesWithoutRewritingIt) {
  const auto delay = MakeEffect<CEfxDelay>();
  UInt32 second = 1;
  ASSERT_EQ(delay->DoCommand(kAudioEffectCmd_SetProgram, &second), 0);
  EXPECT_EQ(Send(*delay, kEfxDelayCmd_SetDelayTime, 10.0f), 0);
  EXPECT_EQ(Send(*delay, kEfxDelayCmd_SetBalance, 0.25f), 0);
  EXPECT_EQ(SendGain(*delay, kAudioGenCmd_SetRightGain, 0.5f), 0);
  // a value only the record holds: refused by the replay, kept by the record
  CAudioEffect::SetParameterMsg far{0, 2500.0f};
  ASSERT_EQ(delay->DoCommand(kAudioEffectCmd_SetParameter, &far), 0);
  UInt32 first = 0;
  ASSERT_EQ(delay->DoCommand(kAudioEffectCmd_SetProgram, &first), 0);
  EXPECT_DOUBLE_EQ(delay->GetCurrentDelay(), 220.5);
  EXPECT_EQ(delay->GetChannelGain(1), 1.0f);

  FakePane pane;
  pane.SetManager(delay.get());
  ASSERT_EQ(delay->DoCommand(kAudioEffectCmd_SetProgram, &second), 0);
  EXPECT_EQ(pane.Messages(), (std::vector<SInt32>{144, 105, 129})) << "104 is unchanged, 142 refused";
  EXPECT_FLOAT_EQ(pane.mHeard[0].value, 0.25f);
  EXPECT_FLOAT_EQ(pane.mHeard[1].value, 0.5f);
  EXPECT_DOUBLE_EQ(delay->GetCurrentDelay(), 220.5) << "the 2500 ms of the record are beyond the line";
  EXPECT_FLOAT_EQ(delay->GetParameterValue(0), 2500.0f);
  EXPECT_FLOAT_EQ(delay->GetParameterValue(1), 0.25f);
  EXPECT_FLOAT_EQ(delay->GetParameterValue(3), 0.5f);
  EXPECT_TRUE(delay->IsWriteThrough());
}

// The frame's answers, each over the earlier ones, with the out-count and the meters they leave.
TEST_F(EfxDelayTest, TheFrameAnswersZeroFramesLockedMissingAndSwitchedOff) {
  Stereo in(64, 0.5f, 0.5f), out(64);
  UInt32 delivered = 99;
  const auto delay = MakeEffect<CEfxDelay>();
  float* ins[] = {in.left.data(), in.right.data()};
  float* outs[] = {out.left.data(), out.right.data()};
  EXPECT_EQ(delay->ProcessAudioBuffers(0, ins, outs, 2, 0, &delivered, 0, 44100.0f, 1), kAudioGeneratorNoFrames);
  EXPECT_EQ(delivered, 0u);

  // meters published, then an effect switched off: -9382 and zero meters
  ASSERT_EQ(delay->DoCommand(kEfxDelayCmd_SetDelayTimeInSamples, std::vector<UInt32>{0}.data()), 0);
  ASSERT_EQ(Process(*delay, in, out), 0);
  delay->DoTimePoll(nullptr);
  EXPECT_FLOAT_EQ(delay->GetVMeterMsg().leftLevel, 0.5f);
  UInt8 off = 0;
  delay->DoCommand(kAudioGenCmd_TurnOn, &off);
  EXPECT_EQ(Process(*delay, in, out, 2, 0, &delivered), kResultEffectSwitchedOff);
  EXPECT_EQ(delivered, 0u);
  delay->DoTimePoll(nullptr);
  EXPECT_EQ(delay->GetVMeterMsg().leftLevel, 0.0f);
  EXPECT_EQ(delay->GetVMeterMsg().rightLevel, 0.0f);
  UInt8 on = 1;
  delay->DoCommand(kAudioGenCmd_TurnOn, &on);

  // locked: skipped, also when called past the processor's entry
  delay->Lock();
  EXPECT_EQ(delay->ProcessAudioBuffers(0, ins, outs, 2, 64, &delivered, 0, 44100.0f, 1), kResultLockedSkipped);
  delay->Unlock();
  // work buffers of one channel hold no stereo call; without work buffers nothing is processed
  ASSERT_EQ(delay->AllocateAudioBuffers(8192, 1), 0);
  EXPECT_EQ(Process(*delay, in, out), kResultEffectTooManyChannels);
  EXPECT_EQ(Process(*delay, in, out, 1), 0);
  delay->DeallocateAudioBuffers();
  EXPECT_EQ(Process(*delay, in, out), kResultMissingObject);
  // buffers but no lines
  CEfxDelay bare;
  bare.DoCommand(kAudioGenCmd_TurnOn, &on);
  ASSERT_EQ(bare.AllocateAudioBuffers(8192, 2), 0);
  EXPECT_EQ(Process(bare, in, out), kResultBuffersNotAllocated);
  // a missing channel buffer
  float* holed[] = {in.left.data(), nullptr};
  EXPECT_EQ(delay->Initialize(44100, -1), 0);
  delay->DoCommand(kAudioGenCmd_TurnOn, &on);
  EXPECT_EQ(delay->ProcessAudioBuffersASync(0, holed, outs, 2, 64, 64, &delivered, 0, 44100.0f), kResultMissingObject);
}

TEST_F(EfxDelayTest, TheOutputStageMixesByTheDryWetBalanceAndAddsWithTheMixFlag) {
  const auto delay = MakeEffect<CEfxDelay>();
  UInt32 none = 0;
  ASSERT_EQ(delay->DoCommand(kEfxDelayCmd_SetDelayTimeInSamples, &none), 0);
  ASSERT_EQ(SendGain(*delay, kAudioGenCmd_SetLeftGain, 0.5f), 0);
  ASSERT_EQ(SendGain(*delay, kAudioGenCmd_SetRightGain, 0.5f), 0);
  ASSERT_EQ(SetDryWet(*delay, 0.5), 0);
  Stereo in(16, 4.0f, 4.0f), out(16, 1.0f, 1.0f);
  ASSERT_EQ(Process(*delay, in, out, 2, 1), 0);  // work 2.0: 1.0 + 0.5 x 2.0 + 0.5 x 4.0
  EXPECT_EQ(out.left[15], 4.0f);
  EXPECT_EQ(out.right[0], 4.0f);
  ASSERT_EQ(Process(*delay, in, out, 2, 0), 0);
  EXPECT_EQ(out.left[15], 3.0f);
  // bypassed: the input, scaled by the gains, mixed by the balance
  UInt8 bypass = 1;
  ASSERT_EQ(delay->DoCommand(kAudioProcCmd_SetBypass, &bypass), 0);
  ASSERT_EQ(Send(*delay, kEfxDelayCmd_SetDelayTime, 100.0f), 0);
  ASSERT_EQ(Process(*delay, in, out), 0);
  EXPECT_EQ(out.left[0], 3.0f);
}

TEST_F(EfxDelayTest, ALongCallIsProcessedInPiecesOfTheWorkBuffers) {
  const auto delay = MakeEffect<CEfxDelay>();
  const size_t frames = 3 * CEfxDelay::kWorkFrames + 100;
  Stereo in = Ramp(frames), out(frames);
  UInt32 delivered = 0;
  ASSERT_EQ(Process(*delay, in, out, 2, 0, &delivered), 0);
  EXPECT_EQ(delivered, frames);
  for (size_t n = 0; n < frames; n += 997) {
    const float expected = n >= 220 ? in.left[n - 220] : 0.0f;
    ASSERT_EQ(out.left[n], expected) << n;
    ASSERT_EQ(out.right[n], expected) << n;
  }
  EXPECT_EQ(out.left[frames - 1], in.left[frames - 221]);
}

TEST_F(EfxDelayTest, WithoutAnOutputTheWorkBuffersHoldTheDelayedInput) {
  // what offline processing does to the channel it does not process
  const auto delay = MakeEffect<CEfxDelay>();
  UInt32 latency = 3;
  ASSERT_EQ(delay->DoCommand(kEfxDelayCmd_SetDelayTimeInSamples, &latency), 0);
  Stereo in = Ramp(32);
  UInt32 delivered = 0;
  ASSERT_EQ(delay->ProcessAudioBuffersSync(0, in.Buffers(), nullptr, 2, 32, 32, &delivered, 0, 44100.0f), 0);
  EXPECT_EQ(delivered, 32u);
  EXPECT_EQ(delay->GetOutputBuffers()[0][10], in.left[7]);
  EXPECT_EQ(delay->GetOutputBuffers()[1][31], in.right[28]);
  delay->DoTimePoll(nullptr);
  EXPECT_EQ(delay->GetVMeterMsg().leftLevel, 0.0f);
}

}  // namespace
}  // namespace tph::test
