// The device cycle end to end: the test driver's I/O cycle, run on a thread of its own as a device's I/O
// thread runs it, through the router's managers to a master bus and back: what a generator renders
// reaches the assigned device channels cycle after cycle, and the input handed to the driver reaches an
// input manager's consumer in the same cycle. Then the cycles run without pause while the main thread
// suspends and resumes, reassigns, removes and replaces managers and changes the device: the render thread
// allocates nothing and meets nothing freed (AddressSanitizer in the ci preset; the sharing is written to
// be ThreadSanitizer-clean).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverTestSupport.h"
#include "EngineTestSupport.h"
#include "Support/AllocationCounter.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 256;

// A router with the test driver's kind, a master bus on the driver's output managers, opened and started.
class DriverCycleTest : public ::testing::Test {
protected:
  void SetUp() override {
    OpenTestDriver(TestDevice{.inputs = 2, .outputs = 4, .frames = SInt32(kFrames)}, mBus, mOutput);
  }
  void TearDown() override {
    mOutput.reset();
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  }

  static CAudioDriverRouter& Router() { return *CAudioDriverRouter::GetAudioDriverRouter(); }
  static TestAudioDriver& Driver() {
    return *static_cast<TestDriverManager*>(Router().GetAudioDriverManager(kCoreAudioDriverID))->Driver();
  }
  // Runs the cycles on an I/O thread of their own, the main thread waiting, with each cycle's input
  // prepared and its output inspected on that thread.
  static void RunCycles(UInt32 inCycles, const std::function<void(UInt32, ChannelBlock&)>& inPrepare,
                        const std::function<void(UInt32, const ChannelBlock&)>& inInspect) {
    std::thread io([&] {
      ChannelBlock input(2, kFrames), output(4, kFrames);
      for (UInt32 cycle = 0; cycle < inCycles; ++cycle) {
        inPrepare(cycle, input);
        output.Fill(-9.0f);
        EXPECT_EQ(Driver().RunCycle(input.Pointers(), output.Pointers()), 0);
        inInspect(cycle, output);
      }
    });
    io.join();
  }

  CAudioManager mBus;
  std::unique_ptr<CAudioOutputManager> mOutput;
};

TEST_F(DriverCycleTest, AGeneratorOnTheMasterBusReachesTheAssignedChannelsCycleAfterCycle) {
  RampGenerator ramp;
  TurnOn(ramp);
  ASSERT_EQ(ramp.SetAudioManager(&mBus, 0), 0);
  ASSERT_EQ(mOutput->DoRedirectOutputTo(0, 3), 0);
  ASSERT_EQ(mOutput->DoRedirectOutputTo(1, 1), 0);
  RunCycles(
      4, [](UInt32, ChannelBlock&) {},
      [&](UInt32 inCycle, const ChannelBlock& inOutput) {
        for (UInt32 i = 0; i < kFrames; i += 51) {
          const UInt64 frame = UInt64(inCycle) * kFrames + i;
          ASSERT_EQ(inOutput.channels[3][i], RampGenerator::Left(frame, ramp.mStep)) << "cycle " << inCycle;
          ASSERT_EQ(inOutput.channels[1][i], -RampGenerator::Left(frame, ramp.mStep)) << "cycle " << inCycle;
          ASSERT_EQ(inOutput.channels[0][i], 0.0f);
          ASSERT_EQ(inOutput.channels[2][i], 0.0f);
        }
      });
  EXPECT_EQ(ramp.mFrames.load(), 4 * kFrames);
  ramp.SetAudioManager(nullptr, 0);
}

TEST_F(DriverCycleTest, InputReachesItsConsumerInTheSameCycleUnchanged) {
  CAudioInputManager input;
  ASSERT_EQ(input.SignToAudioDriverRouter(), 0);
  ASSERT_EQ(input.DoCommand(kAudioIOManagerCmd_DriverChanged, &Driver()), 0);
  auto echo = std::make_unique<InputEchoGenerator>();
  echo->SetInput(&input);
  TurnOn(*echo);
  ASSERT_EQ(echo->SetAudioManager(&mBus, 0), 0);
  std::vector<UInt32> sets;
  const auto sample = [](UInt32 inCycle, UInt32 inChannel, UInt32 inFrame) {
    return float(inCycle * 1000 + inChannel * 300 + inFrame + 1) / 65536.0f;
  };
  RunCycles(
      5,
      [&](UInt32 inCycle, ChannelBlock& ioInput) {
        for (UInt32 c = 0; c < 2; ++c)
          for (UInt32 i = 0; i < kFrames; ++i) ioInput.channels[c][i] = sample(inCycle, c, i);
      },
      [&](UInt32 inCycle, const ChannelBlock& inOutput) {
        sets.push_back(input.GetCurrInputBufferID());
        for (UInt32 c = 0; c < 2; ++c)
          for (UInt32 i = 0; i < kFrames; ++i)
            ASSERT_EQ(inOutput.channels[c][i], sample(inCycle, c, i)) << "cycle " << inCycle << " channel " << c;
        EXPECT_EQ(echo->mLastResult.load(), 0);
      });
  EXPECT_EQ(sets, (std::vector<UInt32>{2, 1, 2, 1, 2}));
  echo->SetAudioManager(nullptr, 0);
}

TEST_F(DriverCycleTest, CyclesSkipWhileLockedAndOutsideTheRunningState) {
  RampGenerator ramp;
  TurnOn(ramp);
  ASSERT_EQ(ramp.SetAudioManager(&mBus, 0), 0);
  ChannelBlock input(2, kFrames), output(4, kFrames, -9.0f);
  Driver().Lock();
  EXPECT_EQ(Driver().RunCycle(input.Pointers(), output.Pointers()), kResultLockedSkipped);
  Driver().Unlock();
  ASSERT_EQ(Router().SuspendAudioDriver(), 0);
  EXPECT_EQ(Driver().RunCycle(input.Pointers(), output.Pointers()), 0);
  EXPECT_EQ(ramp.mFrames.load(), 0u);
  EXPECT_EQ(output.channels[0][0], -9.0f) << "nothing touched";
  ASSERT_EQ(Router().ResumeAudioDriver(), 0);
  // Without interrupt playing the cycle takes the input only.
  CAudioDriver::SetPlayUsingIRQFlag(0);
  EXPECT_EQ(Driver().RunCycle(input.Pointers(), output.Pointers()), 0);
  EXPECT_EQ(ramp.mFrames.load(), 0u);
  ramp.SetAudioManager(nullptr, 0);
}

TEST_F(DriverCycleTest, TheMainThreadReconfiguresWhileTheIOThreadCycles) {
  RampGenerator ramp;
  TurnOn(ramp);
  ASSERT_EQ(ramp.SetAudioManager(&mBus, 0), 0);
  auto input = std::make_unique<CAudioInputManager>();
  ASSERT_EQ(input->SignToAudioDriverRouter(), 0);
  input->DoCommand(kAudioIOManagerCmd_DriverChanged, &Driver());
  auto echo = std::make_unique<InputEchoGenerator>();
  echo->SetInput(input.get());
  TurnOn(*echo);
  ASSERT_EQ(echo->SetAudioManager(&mBus, 1), 0);

  ChannelBlock in(2, kFrames, 0.125f), out(4, kFrames);
  ResetCountedAllocations();
  RenderThreadLoop render([&](std::atomic<int>& ioUnexpected) {
    const SInt16 result = Driver().RunCycle(in.Pointers(), out.Pointers());
    if (result != 0 && result != kResultLockedSkipped) ioUnexpected.fetch_add(1);
  });

  for (UInt32 turn = 0; turn < 150; ++turn) {
    // Suspensions, nested now and then, as the dialogs and project loads make them.
    ASSERT_EQ(Router().SuspendAudioDriver(), 0);
    if (turn % 3 == 0) {
      ASSERT_EQ(Router().SuspendAudioDriver(), 0);
    }
    while (Router().GetSuspendCount() > 0) {
      ASSERT_EQ(Router().ResumeAudioDriver(), 0);
    }

    // Reassignments of both kinds.
    mOutput->DoRedirectOutputTo(0, SInt32(turn % 4));
    mOutput->DoRedirectOutputTo(1, turn % 5 == 0 ? -1 : SInt32((turn + 1) % 4));
    input->DoRedirectInputTo(0, SInt32(turn % 2));
    input->DoRedirectInputTo(1, turn % 7 == 0 ? -1 : 0);

    switch (turn % 5) {
      case 0: {  // the output manager goes and a new one takes its place
        mOutput.reset();
        mOutput = std::make_unique<CAudioOutputManager>();
        mOutput->SetAudioManager(&mBus);
        ASSERT_EQ(mOutput->SignToAudioDriverRouter(), 0);
        ASSERT_EQ(mOutput->DoCommand(kAudioIOManagerCmd_DriverChanged, &Driver()), 0);
        break;
      }
      case 1: {  // the consumer lets go of its input manager, which goes; a new one comes
        echo->SetInput(nullptr);
        input.reset();
        input = std::make_unique<CAudioInputManager>();
        ASSERT_EQ(input->SignToAudioDriverRouter(), 0);
        input->DoCommand(kAudioIOManagerCmd_DriverChanged, &Driver());
        echo->SetInput(input.get());
        break;
      }
      case 2:  // the device changes its channels: the driver reallocates and tells the managers
        Driver().mDevice.outputs = turn % 2 == 0 ? 4 : 2;
        ASSERT_EQ(Driver().TakeDevice(), 0);
        Driver().BroadcastMessageToReceivers(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(&Driver()));
        break;
      case 3:  // the master bus is taken away and given back
        mOutput->SetAudioManager(nullptr);
        render.ComeRound();
        mOutput->SetAudioManager(&mBus);
        break;
      default:
        CAudioDriver::SetPlayUsingIRQFlag(turn % 2 == 0 ? 0 : 1);
        Router().FillAudioBuffersNoIRQ();
        CAudioDriver::SetPlayUsingIRQFlag(1);
        break;
    }
    render.ComeRound();
  }
  render.StopAndExpectClean();
  EXPECT_GT(ramp.mFrames.load(), 0u);
  echo->SetAudioManager(nullptr, 0);
  ramp.SetAudioManager(nullptr, 0);
}

}  // namespace
}  // namespace tph::test
