// The live input on the test driver: what the device's input delivers through the input's manager, sends
// chain, gains and meters, with devices of one and two input channels; its commands; an input on a bus
// and on none; its project part byte for byte and refused when foreign; and a render thread pulling it
// while the main thread sets it up again and changes it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverTestSupport.h"
#include "EngineTestSupport.h"
#include "Support/AllocationCounter.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 256;

// A router with the test driver's kind on a device of the given input channels, opened and started, and
// a master bus on its output manager.
class AudioInputTest : public ::testing::Test {
protected:
  void Open(UInt32 inInputs) {
    mOpened = true;
    OpenTestDriver(TestDevice{.inputs = inInputs, .outputs = 2, .frames = SInt32(kFrames)}, mBus, mOutput);
  }
  // Takes things down against the order of their set-up: the input leaves its bus and goes first,
  // then the output manager, and the router last, so both are gone before the driver they run on.
  void TearDown() override {
    if (mInput) mInput->SetAudioManager(nullptr, 0);
    mInput.reset();
    mOutput.reset();
    if (mOpened) CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  }
  static CAudioDriverRouter& Router() { return *CAudioDriverRouter::GetAudioDriverRouter(); }
  static TestAudioDriver& Driver() {
    // The cast is unchecked: it needs the manager under this id to be a TestDriverManager, so Open
    // must have run first.
    return *static_cast<TestDriverManager*>(Router().GetAudioDriverManager(kCoreAudioDriverID))->Driver();
  }
  // An input of the given bus (null: none), switched on.
  CAudioInput& MakeInput(CAudioManager* inBus = nullptr, UInt32 inSlots = 0) {
    // Replaces and destroys an earlier input, so a reference from a previous call is dead after
    // this one.
    mInput = std::make_unique<CAudioInput>();
    EXPECT_EQ(mInput->Initialize(inBus, inSlots, 8192), 0);
    TurnOn(*mInput);
    return *mInput;
  }
  // One device cycle with input channel c holding (c + 1) x 0.125 (or the given level on every channel);
  // the device output is given back.
  ChannelBlock Cycle(float inLevel = 0.0f) {
    // Channel 0 gets 0.125 and channel 1 gets 0.25, which floats hold exactly, so tests can
    // compare with EXPECT_EQ. A level of 0.0 means this default pattern, so silence cannot be
    // asked for here. The output starts at -9.0, which tells a frame the device never wrote from a
    // silent one.
    ChannelBlock input(Driver().mDevice.inputs, kFrames), output(2, kFrames, -9.0f);
    for (UInt32 c = 0; c < input.channels.size(); ++c)
      std::fill(input.channels[c].begin(), input.channels[c].end(), inLevel != 0.0f ? inLevel : float(c + 1) * 0.125f);
    EXPECT_EQ(Driver().RunCycle(input.Pointers(), output.Pointers()), 0);
    return output;
  }

  CAudioManager mBus;
  std::unique_ptr<CAudioOutputManager> mOutput;
  std::unique_ptr<CAudioInput> mInput;
  // Stays false in a test that never calls Open, and TearDown then leaves the router alone.
  bool mOpened = false;
};

TEST_F(AudioInputTest, AOneChannelDeviceFeedsTheLeftChannelAndLeavesTheRightSilent) {
  Open(1);
  CAudioInput& input = MakeInput();
  Cycle();
  StereoBlock out(kFrames, -1.0f, -1.0f);
  UInt32 delivered = 0;
  EXPECT_EQ(input.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 44100.0f), 0);
  EXPECT_EQ(delivered, kFrames);
  EXPECT_EQ(out.left[0], 0.125f);
  EXPECT_EQ(out.left[kFrames - 1], 0.125f);
  EXPECT_EQ(out.right[0], 0.0f);
  EXPECT_EQ(out.right[kFrames - 1], 0.0f);
}

TEST_F(AudioInputTest, FourChannelsAskedDeliverTwoAndTheCallerMixesOrReplaces) {
  Open(2);
  CAudioInput& input = MakeInput();
  Cycle();
  // All four channels hold 1.0 and mixing is on, so the two delivered ones become 1.0 + 0.125 and
  // 1.0 + 0.25 and the others keep 1.0.
  ChannelBlock out(4, kFrames, 1.0f);
  UInt32 delivered = 0;
  EXPECT_EQ(input.FillAudioBuffers(0, const_cast<float**>(out.Pointers()), 4, kFrames, &delivered, 1, 44100.0f), 0);
  EXPECT_EQ(delivered, kFrames);
  EXPECT_EQ(out.channels[0][7], 1.125f) << "added";
  EXPECT_EQ(out.channels[1][7], 1.25f);
  EXPECT_EQ(out.channels[2][7], 1.0f) << "beyond two channels nothing";
  EXPECT_EQ(out.channels[3][7], 1.0f);
  // More frames than its buffers hold are cut at them.
  std::vector<float> left(9000, -1.0f), right(9000, -1.0f);
  float* pair[2] = {left.data(), right.data()};
  // The input was set up for 8192 frames, so of the 9000 asked at most that many arrive, and frame
  // 8192, the first beyond, keeps its -1.0.
  EXPECT_EQ(input.FillAudioBuffers(0, pair, 2, 9000, &delivered, 0, 44100.0f), 0);
  EXPECT_LE(delivered, 8192u);
  EXPECT_EQ(left[8192], -1.0f);
}

TEST_F(AudioInputTest, GainsApplyAndEveryCommandReachesTheGUIs) {
  Open(2);
  CAudioInput& input = MakeInput();
  RecordingMeterGUI gui;
  gui.SetManager(&input);
  CAudioGenerator::SetGainMsg unity{1.0f};
  EXPECT_EQ(input.DoCommand(kAudioGenCmd_SetLeftGain, &unity), 0) << "unchanged, still heard";
  CAudioGenerator::SetGainMsg half{0.5f};
  EXPECT_EQ(input.DoCommand(kAudioGenCmd_SetRightGain, &half), 0);
  EXPECT_EQ(input.DoCommand(kAudioGenCmd_EndMoveLeftGain, nullptr), 0);
  EXPECT_EQ(input.DoCommand(kAudioGenCmd_ClearAllSendsEffects, nullptr), 0);
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{kAudioGenCmd_SetLeftGain, kAudioGenCmd_SetRightGain,
                                             kAudioGenCmd_EndMoveLeftGain, kAudioGenCmd_ClearAllSendsEffects}));
  StereoBlock out(kFrames);
  UInt32 delivered = 0;
  // 40 blocks of 256 frames give the gain time to settle. The right then stands at 0.25 x 0.5 =
  // 0.125, compared with a tolerance because of the glide; the left has kept its gain of 1.0 and
  // is exact.
  for (int cycle = 0; cycle < 40; ++cycle) {  // the gain stage glides to its gain
    Cycle();
    ASSERT_EQ(input.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 44100.0f), 0);
  }
  EXPECT_EQ(out.left[kFrames - 1], 0.125f);
  EXPECT_NEAR(out.right[kFrames - 1], 0.125f, 1e-4f);
}

TEST_F(AudioInputTest, AnInputOffOrLockedDeliversNothingAndItsMetersFallAtTheNextPoll) {
  Open(2);
  CAudioInput& input = MakeInput();
  RecordingMeterGUI gui;
  gui.SetManager(&input);
  Cycle();
  StereoBlock out(kFrames, -1.0f, -1.0f);
  UInt32 delivered = 0;
  ASSERT_EQ(input.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 44100.0f), 0);
  // The pull measures the levels and the poll hands them to the GUIs, so each poll here adds one
  // entry to mMeters: first 0.125 and 0.25, the levels of the two device channels.
  input.DoTimePoll(nullptr);
  ASSERT_EQ(gui.mMeters.size(), 1u);
  EXPECT_EQ(gui.mMeters.back().leftLevel, 0.125f);
  EXPECT_EQ(gui.mMeters.back().rightLevel, 0.25f);

  UInt8 off = 0;
  // Switched off, the pull still returns 0 but delivers no frames and leaves the buffer alone. The
  // next poll reports both meters at 0.0 rather than the last level.
  input.DoCommand(kAudioGenCmd_TurnOn, &off);
  out.left.assign(kFrames, -1.0f);
  EXPECT_EQ(input.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 44100.0f), 0);
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(out.left[0], -1.0f);
  input.DoTimePoll(nullptr);
  ASSERT_EQ(gui.mMeters.size(), 2u);
  EXPECT_EQ(gui.mMeters.back().leftLevel, 0.0f);
  EXPECT_EQ(gui.mMeters.back().rightLevel, 0.0f);

  TurnOn(input);
  ASSERT_EQ(input.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 44100.0f), 0);
  input.DoTimePoll(nullptr);
  ASSERT_EQ(gui.mMeters.size(), 3u);
  // A locked input is skipped with a code of its own instead of 0, yet the count and the meters
  // drop to 0 just as when it is off.
  input.Lock();
  EXPECT_EQ(input.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 44100.0f), kResultLockedSkipped);
  input.Unlock();
  EXPECT_EQ(delivered, 0u);
  input.DoTimePoll(nullptr);
  ASSERT_EQ(gui.mMeters.size(), 4u);
  EXPECT_EQ(gui.mMeters.back().leftLevel, 0.0f);
  EXPECT_EQ(input.FillAudioBuffers(0, out.Pair(), 2, 0, &delivered, 0, 44100.0f), kAudioGeneratorNoFrames);
}

TEST_F(AudioInputTest, OnTheBusItIsMonitoredThroughTheMixOnNoBusOnlyWhenPulled) {
  Open(2);
  {
    // On the bus, the device cycle itself pulls the input: the 0.5 fed in comes back in the same
    // cycle's output, without any FillAudioBuffers call in the test.
    CAudioInput& monitored = MakeInput(&mBus);
    EXPECT_EQ(monitored.GetAudioManager(), &mBus);
    const ChannelBlock output = Cycle(0.5f);
    EXPECT_EQ(output.channels[0][3], 0.5f);
    EXPECT_EQ(output.channels[1][3], 0.5f);
  }
  CAudioInput& own = MakeInput(nullptr);
  EXPECT_EQ(own.GetAudioManager(), nullptr);
  EXPECT_EQ(mBus.GetAudioManager(), nullptr);
  const ChannelBlock output = Cycle(0.5f);
  EXPECT_EQ(output.channels[0][3], 0.0f) << "the bus does not reach it";
  StereoBlock out(kFrames);
  UInt32 delivered = 0;
  EXPECT_EQ(own.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 44100.0f), 0);
  EXPECT_EQ(out.left[3], 0.5f);
}

TEST_F(AudioInputTest, BuffersOfZeroSizeAreRefused) {
  // Neither opened nor initialized: no driver runs and the input has no input manager, which the
  // second half of the test relies on.
  CAudioInput input;
  EXPECT_EQ(input.AllocateAudioBuffers(0, 2), kResultSetUpFailed);
  EXPECT_EQ(input.AllocateAudioBuffers(16, 0), kResultSetUpFailed);
  EXPECT_EQ(input.GetBufferFrames(), 0u);
  EXPECT_EQ(input.AllocateAudioBuffers(16, 2), 0);
  EXPECT_EQ(input.GetNumOfChannels(), 2u);
  input.DeallocateAudioBuffers();
  EXPECT_EQ(input.GetNumOfChannels(), 0u);
  // Without an input manager the input renders nothing and has no project part.
  TurnOn(input);
  StereoBlock out(16);
  UInt32 delivered = 7;
  EXPECT_EQ(input.FillAudioBuffers(0, out.Pair(), 2, 16, &delivered, 0, 44100.0f), 0);
  EXPECT_EQ(delivered, 0u);
  TestMemoryStream stream;
  EXPECT_EQ(input.WriteProjectData(&stream, nullptr), Code(err_NilPointer));
  EXPECT_EQ(input.ReadProjectData(&stream, nullptr), Code(err_NilPointer));
}

TEST_F(AudioInputTest, ProjectDataCarriesTheInputManagersPartAndRefusesForeignParts) {
  Open(2);
  CAudioInput& input = MakeInput();
  ASSERT_EQ(input.GetAudioInputManager()->DoRedirectInputTo(0, 1), 0);
  ASSERT_EQ(input.GetAudioInputManager()->DoRedirectInputTo(1, -1), 0);
  const std::vector<unsigned char> bytes = Written(input);
  // The generator's part: header, on flag, gains, the chain; then the input's own part.
  const std::vector<unsigned char> own = Hex("61 49 6E 70  3F 8C CC CD  3F 3F 3F 3F  3F 8C CC CD  00 00 00 02"
                                             "00 00 00 01  FF FF FF FF");
  ASSERT_GT(bytes.size(), own.size());
  EXPECT_EQ(std::vector<unsigned char>(bytes.end() - std::ptrdiff_t(own.size()), bytes.end()), own);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4), Hex("61 49 6E 70"));

  // A second input with buffers of 512 frames, not 8192, takes the same data; length receives the
  // bytes read, here all of them.
  CAudioInput other;
  ASSERT_EQ(other.Initialize(nullptr, 0, 512), 0);
  TestMemoryStream stream{bytes};
  UInt32 length = 0;
  EXPECT_EQ(other.ReadProjectData(&stream, &length), 0);
  EXPECT_EQ(length, bytes.size());
  SInt32 entry = 9;
  other.GetAudioInputManager()->GetInputRedirection(0, &entry);
  EXPECT_EQ(entry, 1);
  other.GetAudioInputManager()->GetInputRedirection(1, &entry);
  EXPECT_EQ(entry, -1);

  struct Change {
    const char* name;
    size_t fromEnd;
    UInt32 value;
    SInt16 result;
  };
  // Offsets count from the end because the input's own part comes last: own.size() is its first
  // word, own.size() - 4 its second. Each case starts from a fresh copy, so only one word differs.
  for (const Change& c : {Change{"another type code", own.size(), 'aGen', kResultProjectDataOtherType},
                          Change{"another version", own.size() - 4, 0x3F800000u, kResultProjectDataNewerVersion}}) {
    std::vector<unsigned char> changed = bytes;
    PutWord(changed, changed.size() - c.fromEnd, c.value);
    TestMemoryStream in{changed};
    EXPECT_EQ(other.ReadProjectData(&in, nullptr), c.result) << c.name;
  }
}

TEST_F(AudioInputTest, ARenderThreadPullsWhileTheMainThreadSetsItUpAgain) {
  Open(2);
  CAudioInput& input = MakeInput();
  StereoBlock out(kFrames);
  ChannelBlock device(2, kFrames, 0.25f), deviceOut(2, kFrames);
  ResetCountedAllocations();
  // The loop captures the buffers and the input by reference; they are declared before it, so they
  // outlive it. A pull may return 0 or be skipped by the lock, and may deliver nothing, but frames
  // that do arrive must end in 0.25, the device level at a gain of 1.0.
  RenderThreadLoop render([&](std::atomic<int>& ioUnexpected) {
    Driver().RunCycle(device.Pointers(), deviceOut.Pointers());
    UInt32 delivered = 0;
    const SInt16 result = input.FillAudioBuffers(0, out.Pair(), 2, kFrames, &delivered, 0, 44100.0f);
    if (result != 0 && result != kResultLockedSkipped) ioUnexpected.fetch_add(1);
    if (delivered != 0 && out.left[delivered - 1] != 0.25f) ioUnexpected.fetch_add(1);
  });
  // Turns 0, 4, 8 and so on set the whole input up again, with 0 to 2 slots and a size that keeps
  // changing (1024, 1028, 1032); turns 1, 5, 9 and so on replace only the buffers, by 512 frames,
  // still more than the 256 of a pull. Every turn also sends a gain of 1.0, which leaves the
  // expected level unchanged.
  for (int turn = 0; turn < 40; ++turn) {
    if (turn % 4 == 0) {
      ASSERT_EQ(input.Initialize(nullptr, UInt32(turn % 3), 1024 + UInt32(turn)), 0);
    }
    if (turn % 4 == 1) {
      ASSERT_EQ(input.AllocateAudioBuffers(512, 2), 0);
    }
    CAudioGenerator::SetGainMsg gain{1.0f};
    input.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
    render.ComeRound();
  }
  render.StopAndExpectClean();
}

}  // namespace
}  // namespace tph::test
