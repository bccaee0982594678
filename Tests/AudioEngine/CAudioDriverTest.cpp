// The driver base: its commands, states, latencies, buffers, manager lists and the idle-time fill.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverTestSupport.h"
#include "EngineTestSupport.h"
#include "Support/TestTraceRecorder.h"

namespace tph::test {
namespace {

// The base with nothing overridden that it need not be.
class BareDriver : public CAudioDriver {
public:
  Boolean CanSamplingFrequency(float) override { return false; }

protected:
  // Both answer 0 without doing anything, so the results checked below come from the base class
  // and not from this stub.
  SInt16 DoStart() override { return 0; }
  SInt16 DoStop() override { return 0; }
};

TEST(AudioDriver, StartsClosedWithNothingKnown) {
  BareDriver driver;
  EXPECT_EQ(driver.GetCurrentState(), kAudioDriverStateClosed);
  EXPECT_FALSE(driver.IsDriverLoaded());
  // The counts begin at 9 so that the zeros read back prove the call wrote them instead of leaving
  // them alone.
  UInt32 inputs = 9, outputs = 9;
  EXPECT_EQ(driver.GetNumOfAudioChannels(&inputs, &outputs), 0);
  EXPECT_EQ(inputs, 0u);
  EXPECT_EQ(outputs, 0u);
  SInt32 minimum = 9, maximum = 9, preferred = 9, granularity = 9;
  EXPECT_EQ(driver.GetAudioBufferOutSize(&minimum, &maximum, &preferred, &granularity), 0);
  // The base answers 0 even though it knows no sizes. The result alone does not tell a caller that
  // the numbers mean something; a granularity of -1 with a maximum of 0 does.
  EXPECT_EQ(granularity, -1);
  EXPECT_EQ(maximum, 0);
  EXPECT_EQ(driver.GetOutputSampleRate(), 0.0f);
  // A driver that was never given an index answers 1, not 0.
  EXPECT_EQ(driver.GetCurrentDriverIndex(), 1);
  EXPECT_EQ(driver.GetInputBuffers(), nullptr);
  // What a concrete driver must provide answers 2394 in the base, through the commands too.
  EXPECT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), kResultNotImplemented);
  // A real rate is passed because a null parameter would be refused as a bad value first, and the
  // command would not get as far as the operation the base does not provide.
  float rate = 48000.0f;
  EXPECT_EQ(driver.DoCommand(kAudioDriverCmd_SetOutputSampleRate, &rate), kResultNotImplemented);
  EXPECT_EQ(driver.DoCommand(kAudioDriverCmd_UpdateDriverList, nullptr), kResultNotImplemented);
  EXPECT_EQ(driver.GetInputChannelsList(nullptr), kResultNotImplemented);
  // Pinned is the resting state at a lock count of 0; Lock() is what releases it.
  EXPECT_TRUE(driver.AreManagerListsPinned());
}

// A receiver of the driver's broadcasts, as the I/O managers are.
class HeardMessages : public CReceiver {
public:
  // Keeps the message numbers in order of arrival and ignores the parameter, so a test can compare
  // the exact sequence of broadcasts.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void*) override {
    mHeard.push_back(inMessage);
    return 0;
  }
  std::vector<SInt32> mHeard;
};

// One row sends one command to a running driver. withParameter chooses between a valid value and a
// null pointer; result and log are what must come of it.
struct CommandCase {
  const char* name;
  SInt32 command;
  bool withParameter;
  SInt16 result;
  std::vector<std::string> log;  // the operations reached
};
// GoogleTest finds this overload through the row's namespace and prints the name with a failure;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const CommandCase& inRow, std::ostream* os) { *os << inRow.name; }

class AudioDriverCommands : public ::testing::TestWithParam<CommandCase> {};

// The driver is opened and started first, so each row acts on a running driver, and the Open row
// shows that opening again is accepted.
TEST_P(AudioDriverCommands, ReachTheirOperations) {
  const CommandCase& row = GetParam();
  HeardMessages heard;
  RecordingMeterGUI gui;
  TestAudioDriver driver;
  ASSERT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), 0);
  ASSERT_EQ(driver.DoCommand(kAudioDriverCmd_Start, nullptr), 0);
  // Drops the "open" and "start" entries of the set-up, since the log is compared as a whole
  // below.
  driver.mLog.clear();
  // The receiver and the GUI join after the set-up, so whatever they hear comes from the row's own
  // command.
  driver.AddReceiver(&heard);
  ASSERT_EQ(driver.RegisterGUI(&gui, nullptr), 0);
  const TraceRecorder trace;

  // 48000 differs from the 44100 the driver runs at, so a refused command that still changed a
  // rate would show.
  float rate = 48000.0f;
  UInt32 frames = 512;
  UInt8 on = 1;
  void* parameter = nullptr;
  // DoCommand takes an untyped pointer, so the variable must have the type the command reads:
  // UInt32 for the buffer size, UInt8 for direct monitoring, float for the rates. The rows 2808
  // and 2812 also get the rate, and no operation is reached with it.
  if (row.withParameter) {
    if (row.command == kAudioDriverCmd_ChangeBufferSize) parameter = &frames;
    else if (row.command == kAudioDriverCmd_SetDirectMonitor) parameter = &on;
    else parameter = &rate;
  }
  EXPECT_EQ(driver.DoCommand(row.command, parameter), row.result);
  EXPECT_EQ(driver.mLog, row.log);
  // A refused command reaches no GUI and changes no rate; the trace says why.
  if (row.result == kResultBadValue) {
    EXPECT_TRUE(gui.mHeard.empty());
    EXPECT_EQ(driver.GetOutputSampleRate(), 44100.0f);
    EXPECT_EQ(driver.GetInputSampleRate(), 44100.0f);
    // The trace text can be checked only where tracing is on; the other expectations hold either
    // way.
    if (kTraceEnabled) {
      EXPECT_TRUE(trace.Has("Error: invalid parameter in CAudioDriver::DoCommandSelf()!", 2397));
    }
  } else {
    // An accepted command reaches the GUIs exactly once, and that includes numbers without an
    // operation: 2807 runs nothing in the driver, yet its GUI hears 2807.
    EXPECT_EQ(gui.mHeard, std::vector<SInt32>{row.command});
  }
  // Stopping tells the receivers (the I/O managers) with 2804; the test driver's opening with 2815.
  std::vector<SInt32> told;
  // For the other commands the list stays empty. Close, Start and the changes of rate or buffer
  // size are not broadcast to the receivers by the test driver.
  if (row.command == kAudioDriverCmd_Stop) told = {kAudioDriverCmd_Stop};
  if (row.command == kAudioDriverCmd_Open) told = {kAudioDriverMsg_ParametersChanged};
  EXPECT_EQ(heard.mHeard, told);
}

// Each command that needs a value has a second row without one, which must answer kResultBadValue
// and leave the log empty. The last argument makes the test names, which GoogleTest requires to be
// unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Commands, AudioDriverCommands,
    ::testing::Values(CommandCase{"Open", kAudioDriverCmd_Open, false, 0, {"open"}},
                      CommandCase{"Close", kAudioDriverCmd_Close, false, 0, {"close"}},
                      CommandCase{"Start", kAudioDriverCmd_Start, false, 0, {"start"}},
                      CommandCase{"Stop", kAudioDriverCmd_Stop, false, 0, {"stop"}},
                      CommandCase{"OutputRate", kAudioDriverCmd_SetOutputSampleRate, true, 0, {"output rate 48000"}},
                      CommandCase{"OutputRateWithoutParameter", kAudioDriverCmd_SetOutputSampleRate, false,
                                  kResultBadValue, {}},
                      CommandCase{"InputRate", kAudioDriverCmd_SetInputSampleRate, true, 0, {"input rate 48000"}},
                      CommandCase{"InputRateWithoutParameter", kAudioDriverCmd_SetInputSampleRate, false,
                                  kResultBadValue, {}},
                      CommandCase{"BufferSize", kAudioDriverCmd_ChangeBufferSize, true, 0, {"buffer size 512"}},
                      CommandCase{"BufferSizeWithoutParameter", kAudioDriverCmd_ChangeBufferSize, false,
                                  kResultBadValue, {}},
                      CommandCase{"DirectMonitor", kAudioDriverCmd_SetDirectMonitor, true, 0, {"direct monitor 1"}},
                      CommandCase{"DirectMonitorWithoutParameter", kAudioDriverCmd_SetDirectMonitor, false,
                                  kResultBadValue, {}},
                      CommandCase{"UpdateList", kAudioDriverCmd_UpdateDriverList, false, 0, {"update list"}},
                      CommandCase{"Unused2807", 2807, false, 0, {}}, CommandCase{"Unused2808", 2808, true, 0, {}},
                      CommandCase{"Unused2810", 2810, false, 0, {}}, CommandCase{"Unused2812", 2812, true, 0, {}}),
    RowName<CommandCase>);

// One driver goes through the whole sequence, so each step relies on the state the step before it
// left.
TEST(AudioDriver, StatesFollowOpeningStartingAndStopping) {
  TestAudioDriver driver;
  driver.DoCommand(kAudioDriverCmd_Open, nullptr);
  EXPECT_EQ(driver.GetCurrentState(), kAudioDriverStateOpen);
  EXPECT_TRUE(driver.IsDriverLoaded());
  driver.DoCommand(kAudioDriverCmd_Start, nullptr);
  EXPECT_EQ(driver.GetCurrentState(), kAudioDriverStateRunning);
  driver.DoCommand(kAudioDriverCmd_Stop, nullptr);
  // Stopping leads to a state of its own and not back to Open.
  EXPECT_EQ(driver.GetCurrentState(), kAudioDriverStateStopped);
  // A device that does not start is a failure the caller hears of; the state stays.
  driver.mStartResult = -10100;
  // The device's own error code comes through DoCommand unchanged.
  EXPECT_EQ(driver.DoCommand(kAudioDriverCmd_Start, nullptr), -10100);
  EXPECT_EQ(driver.GetCurrentState(), kAudioDriverStateStopped);
  driver.DoCommand(kAudioDriverCmd_Close, nullptr);
  EXPECT_FALSE(driver.IsDriverLoaded());
}

// msec is what the caller's variable must hold afterwards, in the failing rows too.
struct LatencyCase {
  const char* name;
  SInt32 latency;
  float rate;
  SInt16 result;
  SInt32 msec;
};
void PrintTo(const LatencyCase& inRow, std::ostream* os) { *os << inRow.name; }

class AudioDriverLatency : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(AudioDriverLatency, InMillisecondsAtTheOutputRate) {
  const LatencyCase& row = GetParam();
  TestAudioDriver driver;
  // Both directions get the same latency so that one row can check the two calls.
  driver.mDevice.outputLatency = row.latency;
  driver.mDevice.inputLatency = row.latency;
  driver.mDevice.rate = row.rate;
  // The fields of mDevice take effect when TakeDevice() reads them, so they are set before it.
  ASSERT_EQ(driver.TakeDevice(), 0);
  // 12345 is no row's expected value. A call that fails without writing -1 is therefore caught.
  SInt32 msec = 12345;
  EXPECT_EQ(driver.GetOutputLatencyInMsec(&msec), row.result);
  EXPECT_EQ(msec, row.msec);
  // Set again so that the answer for the output cannot pass for the input's.
  msec = 12345;
  EXPECT_EQ(driver.GetInputLatencyInMsec(&msec), row.result);
  EXPECT_EQ(msec, row.msec);
}

// The conversion cuts off and does not round: 512 frames at 44100 are 11.6 ms and give 11. 441
// frames are exactly 10 ms, so arithmetic that lands just below 10 would show as 9. A rate of 0
// gets its own error code instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(Latencies, AudioDriverLatency,
                         ::testing::Values(LatencyCase{"Frames512At44100", 512, 44100.0f, 0, 11},
                                           LatencyCase{"Frames441At44100", 441, 44100.0f, 0, 10},
                                           LatencyCase{"NotAvailable", -1, 44100.0f, kAudioDriverNoLatency, -1},
                                           LatencyCase{"RateZero", 512, 0.0f, kAudioDriverNoSampleRate, -1}),
                         RowName<LatencyCase>);

TEST(AudioDriver, LatenciesTogetherAreUnknownWhenEitherIs) {
  TestAudioDriver driver;
  // Only the input side is given a latency; the output side keeps the test device's default, which
  // reads back as -1.
  driver.mDevice.inputLatency = 64;
  ASSERT_EQ(driver.TakeDevice(), 0);
  SInt32 input = 0, output = 0;
  // Both variables are filled in spite of the error result, so a caller can still use the side
  // that is known.
  EXPECT_EQ(driver.GetAudioLatencies(&input, &output), kAudioDriverLatenciesUnknown);
  EXPECT_EQ(input, 64);
  EXPECT_EQ(output, -1);
}

TEST(AudioDriver, BuffersAreSizedAtTheMaxima) {
  TestAudioDriver driver;
  // The current size of 64 is far below both maxima, and the maxima differ. Buffers sized from the
  // current frames, or output buffers sized from the input side's 2048, would end before the last
  // frame read below.
  driver.mDevice = TestDevice{.inputs = 3, .outputs = 4, .maxInputFrames = 2048, .maxOutputFrames = 4096, .frames = 64};
  ASSERT_EQ(driver.TakeDevice(), 0);
  // Every buffer reaches its side's maximum (AddressSanitizer sees a shorter one), zeroed.
  for (UInt32 c = 0; c < 3; ++c) {
    // ASSERT ends the test here, because the next line would dereference a null pointer.
    ASSERT_NE(driver.GetInputBuffers()[c], nullptr);
    EXPECT_EQ(driver.GetInputBuffers()[c][2047], 0.0f);
  }
  for (UInt32 c = 0; c < 4; ++c) {
    ASSERT_NE(driver.GetOutputBuffers()[c], nullptr);
    EXPECT_EQ(driver.GetOutputBuffers()[c][4095], 0.0f);
  }
  // An input side with a maximum of 0 frames has no buffers; its channel count stays.
  driver.mDevice.maxInputFrames = 0;
  // Taking the device again on the same driver must replace the buffers of the first round, not
  // keep them.
  ASSERT_EQ(driver.TakeDevice(), 0);
  EXPECT_EQ(driver.GetNumOfInputAudioChannels(), 3);
  // The pointer array itself must still exist with an entry per channel, since it is indexed here;
  // its three entries are null.
  for (UInt32 c = 0; c < 3; ++c) EXPECT_EQ(driver.GetInputBuffers()[c], nullptr);
  EXPECT_NE(driver.GetOutputBuffers()[3], nullptr);
}

// The locks are counted: 1, 2, 1, 0 through the two pairs. The lists are pinned again only when
// the count is back at 0.
TEST(AudioDriver, LockReleasesThePinningOfTheListsUntilTheLastUnlock) {
  TestAudioDriver driver;
  EXPECT_TRUE(driver.AreManagerListsPinned());
  driver.Lock();
  driver.Lock();
  EXPECT_FALSE(driver.AreManagerListsPinned());
  driver.Unlock();
  EXPECT_FALSE(driver.AreManagerListsPinned());
  driver.Unlock();
  EXPECT_TRUE(driver.AreManagerListsPinned());
  driver.Unlock();  // one too many: nothing changes
  EXPECT_TRUE(driver.AreManagerListsPinned());
  // The surplus Unlock() must not take the count to -1, from where a later Lock() would bring it
  // no further than 0.
  EXPECT_EQ(driver.GetLocksCount(), 0);
}

TEST(AudioDriver, RemovingAllManagersLeavesNoneListedNorListening) {
  TestAudioDriver driver;
  // The managers are held by pointer so that the addresses given to the driver stay valid when the
  // vector grows.
  std::vector<std::unique_ptr<CAudioOutputManager>> outputs;
  for (int i = 0; i < 3; ++i) {
    outputs.push_back(std::make_unique<CAudioOutputManager>());
    driver.AddAudioOutputManager(outputs.back().get());
  }
  CAudioInputManager input;
  driver.AddAudioInputManager(&input);
  driver.AddAudioInputManager(&input);  // listed once
  EXPECT_EQ(driver.CountAudioInputManagers(), 1u);
  EXPECT_EQ(driver.CountAudioOutputManagers(), 3u);
  // Adding a manager also makes it a receiver of the driver's broadcasts. Removal has to undo
  // both, so the list and the receivers are checked separately below.
  EXPECT_TRUE(driver.HasReceiver(outputs[1].get(), false));

  driver.RemoveAllAudioIOManagers();
  EXPECT_EQ(driver.CountAudioOutputManagers(), 0u);
  EXPECT_EQ(driver.CountAudioInputManagers(), 0u);
  for (auto& output : outputs) EXPECT_FALSE(driver.HasReceiver(output.get(), false));
  EXPECT_FALSE(driver.HasReceiver(&input, false));
  // The four managers were the only receivers, and the second adding of the input manager must not
  // have left an entry behind.
  EXPECT_EQ(driver.CountReceivers(false), 0u);
  // No lock may be left held after the removal, or the lists would stay unpinned.
  EXPECT_TRUE(driver.AreManagerListsPinned());
}

// An output manager playing a bus of one constant generator, on a driver opened with its device.
struct IdleFillRig {
  // Members are destroyed in reverse order, so the driver goes last. The destructor body therefore
  // unlinks the tone and the output manager while the objects at both ends still exist.
  TestAudioDriver driver;
  CAudioManager bus;
  // 0.25 is exact in a float, and a second rendering added on top would read 0.5.
  ToneGenerator tone{0.25f};
  CAudioOutputManager output;

  // The order matters: the output manager must be listed before the driver opens, because the
  // message that makes it allocate goes to the receivers known at that moment. EXPECT is used
  // since the ASSERT macros return from the function and do not compile in a constructor.
  IdleFillRig() {
    EXPECT_EQ(bus.Initialize(1024, 0, nullptr), 0);
    TurnOn(bus);
    TurnOn(tone);
    EXPECT_EQ(tone.SetAudioManager(&bus, 0), 0);
    output.SetAudioManager(&bus);
    driver.AddAudioOutputManager(&output);
    EXPECT_EQ(driver.DoCommand(kAudioDriverCmd_Open, nullptr), 0);  // 2815: the manager allocates
  }
  ~IdleFillRig() {
    tone.SetAudioManager(nullptr, 0);
    driver.RemoveAllAudioIOManagers();
  }
};

TEST(AudioDriver, IdleFillCallsNoManagerUnlessRunning) {
  IdleFillRig rig;
  rig.driver.DoCommand(kAudioDriverCmd_Start, nullptr);
  // Starting and then stopping gives a driver that has run before, so the fill is tested in the
  // Stopped state and not merely in Open.
  rig.driver.DoCommand(kAudioDriverCmd_Stop, nullptr);
  ASSERT_EQ(rig.driver.GetCurrentState(), kAudioDriverStateStopped);
  // A fill that has nothing to do is a success; the call count and the zeroed buffer show that no
  // manager was asked.
  EXPECT_EQ(rig.driver.FillAudioBuffersNoIRQ(), 0);
  EXPECT_EQ(rig.tone.mCalls, 0u);
  EXPECT_EQ(rig.driver.GetOutputBuffers()[0][0], 0.0f);
}

TEST(AudioDriver, RepeatedIdleFillsDoNotAccumulate) {
  IdleFillRig rig;
  rig.driver.DoCommand(kAudioDriverCmd_Start, nullptr);
  for (int fill = 0; fill < 3; ++fill) {
    EXPECT_EQ(rig.driver.FillAudioBuffersNoIRQ(), 0);
    // If a fill added to what the last one left, the three rounds would read 0.25, 0.5 and 0.75.
    EXPECT_FLOAT_EQ(rig.driver.GetOutputBuffers()[0][0], 0.25f) << "fill " << fill;
    // Frame 255 is the last one of the current size of 256, here in the second channel.
    EXPECT_FLOAT_EQ(rig.driver.GetOutputBuffers()[1][255], 0.25f) << "fill " << fill;
    // Reading one frame further is valid because the buffers reach the side's maximum.
    EXPECT_EQ(rig.driver.GetOutputBuffers()[0][256], 0.0f) << "beyond the current size";
  }
  EXPECT_EQ(rig.tone.mCalls, 3u);
  // A locked driver is skipped, never waited for.
  rig.driver.Lock();
  // The separate code tells a skipped fill from one that ran, and the unchanged call count below
  // confirms that nothing was rendered.
  EXPECT_EQ(rig.driver.FillAudioBuffersNoIRQ(), kResultLockedSkipped);
  rig.driver.Unlock();
  EXPECT_EQ(rig.tone.mCalls, 3u);
}

}  // namespace
}  // namespace tph::test
