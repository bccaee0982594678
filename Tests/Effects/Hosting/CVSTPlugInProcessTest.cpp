// Processing through a loaded VST 2 plug-in on the render path: the mono and stereo adaptations of plug-ins
// and calls as a table (replacing and accumulating plug-ins, one of six inputs and eight outputs that checks
// what it is given), the cap at the buffer length, the cycles refused with the meters at 0, and the
// plug-in's mains switched by turning the instance on and off and by a history clear.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <thread>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Files/Files.h"
#include "Support/AllocationCounter.h"
#include "Support/CaseName.h"
#include "TestPlugInModules.h"

namespace tph::test {
namespace {

// A loaded instance, switched on.
struct OnInstance {
  // The module's log is emptied before the load, so it starts with the calls of this instance.
  // Google Test's fatal assertions cannot be used in a constructor, so a failed load or switch-on
  // is only recorded here and the test body still runs.
  explicit OnInstance(const char* inPath) {
    Loaded(inPath).ClearLog();
    const FSSpec spec = SpecOf(inPath);
    EXPECT_EQ(instance.Load(&spec, 44100.0f), 0);
    EXPECT_EQ(instance.DoTurnOn(1), 0);
  }
  CVSTMachOPlugIn instance;
};

// Buffers of a constant level per channel.
struct Signal {
  // Channel 0 gets the left level and every other channel the right one. The outputs start at -7,
  // a level that no case expects, so a frame that was never written stands out. The pointers are
  // taken after each vector has its final size. Resizing a channel later would leave them
  // dangling, and a copied Signal would still point into the original's buffers.
  Signal(UInt16 inChannels, UInt32 inFrames, float inLeft, float inRight)
      : in(inChannels), out(inChannels) {
    for (UInt16 c = 0; c < inChannels; ++c) {
      in[c].assign(inFrames, c == 0 ? inLeft : inRight);
      out[c].assign(inFrames, -7.0f);
      inPointers.push_back(in[c].data());
      outPointers.push_back(out[c].data());
    }
  }
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inPointers, outPointers;
};

// One row of the table: the call's channel count, the constant input levels and the constant
// output levels expected. outRight is compared only when channels is 2, so the mono rows just
// leave it at 0.
struct AdaptationCase {
  const char* name;
  const char* path;
  UInt16 channels;  // of the call
  float left, right;
  float outLeft, outRight;
};

void PrintTo(const AdaptationCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class VSTProcessTest : public testing::TestWithParam<AdaptationCase> {};

TEST_P(VSTProcessTest, AdaptsThePlugInToTheCall) {
  const AdaptationCase& row = GetParam();
  constexpr UInt32 kFrames = 256;
  OnInstance on(row.path);
  // The counter is a variable inside the plug-in's own module, found by its symbol name. It
  // belongs to the module and not to the instance, so it is set to 0 before the cycles and read
  // after both of them.
  auto* badBuffers = static_cast<SInt32*>(dlsym(Loaded(row.path).mHandle, "tvst_bad_buffers"));
  ASSERT_NE(badBuffers, nullptr);
  *badBuffers = 0;
  // Two cycles with the same input must give the same output. An accumulating plug-in adds to what
  // its output buffers hold, so buffers not zeroed between cycles would make the second cycle
  // louder than the first.
  for (int cycle = 0; cycle < 2; ++cycle) {
    Signal signal(row.channels, kFrames, row.left, row.right);
    UInt32 done = 0;
    ASSERT_EQ(on.instance.ProcessAudioBuffers(0, signal.inPointers.data(), signal.outPointers.data(), row.channels,
                                              kFrames, &done, 0, 44100.0f, 1),
              0);
    EXPECT_EQ(done, kFrames);
    for (UInt32 i = 0; i < kFrames; ++i) {
      ASSERT_FLOAT_EQ(signal.out[0][i], row.outLeft) << i;
      if (row.channels == 2) {
        ASSERT_FLOAT_EQ(signal.out[1][i], row.outRight) << i;
      }
    }
  }
  EXPECT_EQ(*badBuffers, 0);  // every pointer the plug-in was given was there, every output zeroed
}

// The levels differ between left and right so that the channels can be told apart. The mono
// plug-in in a stereo call is given (1.0 + 0.5) / 2 = 0.75 and its one output goes to both sides.
// The stereo plug-in returns 0.5 on the right as 1.0 but leaves 1.0 on the left as it is.
const AdaptationCase kAdaptations[] = {
    {"stereo plug-in in a stereo call", TVST_GAIN_PATH, 2, 1.0f, 0.5f, 1.0f, 1.0f},
    {"stereo plug-in in a mono call sums its outputs", TVST_GAIN_PATH, 1, 1.0f, 0.0f, 1.5f, 0.0f},
    {"mono plug-in in a stereo call gets the mean", TVST_MONO_PATH, 2, 1.0f, 0.5f, 0.75f, 0.75f},
    {"mono plug-in in a mono call", TVST_MONO_PATH, 1, 0.5f, 0.0f, 0.5f, 0.0f},
    {"six in eight out in a stereo call", TVST_WIDE_PATH, 2, 1.0f, 0.25f, 1.0f, 0.25f},
    {"six in eight out in a mono call", TVST_WIDE_PATH, 1, 1.0f, 0.0f, 1.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Calls, VSTProcessTest, testing::ValuesIn(kAdaptations),
                         [](const testing::TestParamInfo<AdaptationCase>& info) { return CaseName(info.param.name); });

TEST(VSTProcessLimitsTest, MoreFramesThanTheBuffersHoldProcessTheBufferLengthAndSaySo) {
  // 9000 frames are 808 more than the 8192 that one cycle can take. The call still processes the
  // first 8192, reports that number and answers with its own result code, so a caller must look at
  // the count and not take any nonzero result as nothing done.
  constexpr UInt32 kFrames = 9000;
  OnInstance on(TVST_GAIN_PATH);
  Signal signal(2, kFrames, 0.5f, 0.5f);
  UInt32 done = 0;
  EXPECT_EQ(on.instance.ProcessAudioBuffers(0, signal.inPointers.data(), signal.outPointers.data(), 2, kFrames, &done,
                                            0, 44100.0f, 1),
            kResultFewerFrames);
  EXPECT_EQ(done, 8192u);
  EXPECT_FLOAT_EQ(signal.out[0][8191], 0.5f);
  // The first frame past the cap still holds the fill level, so the rest of the caller's buffer
  // was left alone and not zeroed.
  EXPECT_EQ(signal.out[0][8192], -7.0f);
}

TEST(VSTProcessLimitsTest, RefusedCyclesAnswerNotProcessedAndZeroTheMeters) {
  constexpr UInt32 kFrames = 64;
  OnInstance on(TVST_GAIN_PATH);
  EventRecord poll = CTimePoller::MakeTimePollEvent();
  // Runs one cycle on a fresh signal of 0.5, polls the instance and then reads the left meter, in
  // that order, so the level returned belongs to this cycle. It also checks that the result is 0
  // exactly when all the frames were reported as done.
  auto levelAfter = [&](auto&& inCycle) {
    Signal signal(2, kFrames, 0.5f, 0.5f);
    UInt32 done = 0;
    const SInt16 result = inCycle(signal, &done);
    on.instance.DoTimePoll(&poll);
    EXPECT_EQ(result == 0, done == kFrames);
    return std::make_pair(result, on.instance.GetVMeterMsg().leftLevel);
  };
  auto process = [&](Signal& ioSignal, UInt32* outDone) {
    return on.instance.ProcessAudioBuffers(0, ioSignal.inPointers.data(), ioSignal.outPointers.data(), 2, kFrames,
                                           outDone, 0, 44100.0f, 1);
  };
  EXPECT_EQ(levelAfter(process), std::make_pair(SInt16(0), 0.5f));
  EXPECT_EQ(levelAfter([&](Signal& ioSignal, UInt32* outDone) {
              return on.instance.ProcessAudioBuffers(0, nullptr, ioSignal.outPointers.data(), 2, kFrames, outDone, 0,
                                                     44100.0f, 1);
            }),
            std::make_pair(SInt16(kResultCycleNotProcessed), 0.0f));
  // A good cycle between two refusals brings the meter back to 0.5. Without it, the 0 after the
  // next refusal could be left over from the one before.
  EXPECT_EQ(levelAfter(process).second, 0.5f);
  // A cycle that comes while the instance is locked is refused, and the first one after Unlock is
  // processed normally again.
  on.instance.Lock();
  EXPECT_EQ(levelAfter(process), std::make_pair(SInt16(kResultCycleNotProcessed), 0.0f));
  on.instance.Unlock();
  EXPECT_EQ(levelAfter(process).second, 0.5f);
  ASSERT_EQ(on.instance.DoTurnOn(0), 0);
  EXPECT_EQ(levelAfter(process), std::make_pair(SInt16(kResultCycleNotProcessed), 0.0f));

  CVSTMachOPlugIn empty;
  ASSERT_EQ(empty.DoTurnOn(1), 0);
  Signal signal(2, kFrames, 0.5f, 0.5f);
  // Starting from 7 shows that the refused call writes the 0 itself. An instance without a plug-in
  // can be switched on, but its cycles are refused.
  UInt32 done = 7;
  EXPECT_EQ(empty.ProcessAudioBuffers(0, signal.inPointers.data(), signal.outPointers.data(), 2, kFrames, &done, 0,
                                      44100.0f, 1),
            kResultCycleNotProcessed);
  EXPECT_EQ(done, 0u);
}

TEST(VSTProcessLimitsTest, TheDrySignalWaitsForThePlugInsLatency) {
  constexpr UInt32 kFrames = 256;
  OnInstance on(TVST_MONO_PATH);
  ASSERT_EQ(on.instance.GetIOLatency(), 64u);
  ASSERT_EQ(on.instance.DoSetExfBalance(0.0f), 0);  // the dry signal alone
  Signal signal(1, kFrames, 0.0f, 0.0f);
  // A ramp gives each frame its own value, so a delay wrong by a single frame would show. It
  // starts at 1 and not 0, which keeps the first input frame apart from the silence before it.
  for (UInt32 i = 0; i < kFrames; ++i) signal.in[0][i] = float(i + 1);
  UInt32 done = 0;
  ASSERT_EQ(on.instance.ProcessAudioBuffers(0, signal.inPointers.data(), signal.outPointers.data(), 1, kFrames, &done,
                                            0, 44100.0f, 1),
            0);
  // With a latency of 64, output frame 64 holds 64 - 63 = 1, the first input frame, and frame 255
  // holds 192. The last 64 input frames do not come out in this cycle.
  for (UInt32 i = 0; i < kFrames; ++i) ASSERT_EQ(signal.out[0][i], i < 64 ? 0.0f : float(i - 63)) << i;
}

TEST(VSTProcessLimitsTest, ACycleWithEventsAllocatesNothingAndTakesNoLock) {
  OnInstance on(TVST_GAIN_PATH);
  ASSERT_TRUE(on.instance.IsWantingMidi());
  Signal signal(2, 512, 0.0f, 0.0f);
  MIDIPacket note{};
  note.length = 3;
  note.data[0] = 0x90;
  note.data[1] = 60;
  note.data[2] = 100;
  // The buffers and the packet are made before this point, and counting is armed inside the
  // thread, around the cycles alone. The totals are read only after the join, when the thread has
  // finished with them.
  ResetCountedAllocations();
  std::thread render([&] {
    const CountAllocationsHere armed;
    for (int cycle = 0; cycle < 8; ++cycle) {
      for (int n = 0; n < 64; ++n) on.instance.ListenToMessageFromController(kVSTPlugInMsg_MidiPacket, &note);
      UInt32 done = 0;
      on.instance.ProcessAudioBuffers(0, signal.inPointers.data(), signal.outPointers.data(), 2, 512, &done, 0,
                                      44100.0f, 1);
    }
  });
  render.join();
  EXPECT_EQ(CountedAllocations(), 0);
  EXPECT_EQ(CountedLocks(), 0);
  // 64 notes in each of 8 cycles make 512 events, so the plug-in received as many as were sent.
  // This also shows that the cycles counted above really had events to deliver.
  EXPECT_EQ(Gain().mSeen->events, 8 * 64);
}

// The mains the plug-in hears, in order.
std::vector<std::pair<SInt32, VstIntPtr>> Mains(const Module& inModule) {
  std::vector<std::pair<SInt32, VstIntPtr>> heard;
  for (SInt32 n = 0; n < inModule.mLog->count; ++n) {
    // Direction 0 marks the calls made to the plug-in. The sample rate travels in the float
    // argument and the other two in the integer value, so the rate is converted to let all three
    // share one list: 48000.0 is kept as 48000.
    const TvstCall& call = inModule.mLog->calls[n];
    if (call.direction == 0 && (call.opcode == effMainsChanged || call.opcode == effSetSampleRate ||
                                call.opcode == effSetBlockSize))
      heard.emplace_back(call.opcode, call.opcode == effSetSampleRate ? VstIntPtr(call.opt) : call.value);
  }
  return heard;
}

TEST(VSTMainsTest, TurningOnAndOffAndClearingTheHistorySwitchThePlugInsMains) {
  Module& module = Gain();
  module.ClearLog();
  CVSTMachOPlugIn instance;
  const FSSpec spec = SpecOf(TVST_GAIN_PATH);
  ASSERT_EQ(instance.Load(&spec, 48000.0f), 0);
  // Cleared a second time because loading makes calls of its own, which must not appear in the
  // sequence expected below.
  module.ClearLog();
  EXPECT_EQ(instance.DoClearProcessorHistorySelf(), kResultMissingObject);  // off: nothing
  ASSERT_EQ(instance.DoTurnOn(1), 0);
  ASSERT_EQ(instance.DoTurnOn(1), 0);  // already on: nothing more
  ASSERT_EQ(instance.DoCommand(kAudioProcCmd_ClearHistory, nullptr), 0);
  // The plug-in asks the host for idle time while it is on. Turning the instance off has to drop
  // that request, which is checked after the next call.
  module.mHostCall(audioMasterNeedIdle, 0, 0, nullptr, 0.0f);
  ASSERT_EQ(instance.DoTurnOn(0), 0);
  EXPECT_FALSE(instance.IsNeedingIdle());
  using Heard = std::vector<std::pair<SInt32, VstIntPtr>>;
  // The first entry is the one effective switch-on. The next four are the history clear: mains
  // off, rate and block size sent while they are off, mains on again. The last is the switch-off.
  // The clear before the switch-on and the repeated switch-on add no entry.
  EXPECT_EQ(Mains(module), (Heard{{effMainsChanged, 1},
                                  {effMainsChanged, 0},
                                  {effSetSampleRate, 48000},
                                  {effSetBlockSize, 8192},
                                  {effMainsChanged, 1},
                                  {effMainsChanged, 0}}));
}

}  // namespace
}  // namespace tph::test
