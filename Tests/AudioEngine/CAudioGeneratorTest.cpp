// The generator: the rendering contract, the meters and their publication on the poll, the commands, and
// gain gestures with a real undo history.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CFlushDenormalsScope.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Streams/CXStream.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "EngineTestSupport.h"
#include "Files/Resources/Resources.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/ProjectTestSupport.h"
#include "Support/TimePollerApplication.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

// Drives generators straight from the test, without an audio device: a ToneGenerator where samples
// must be rendered, a plain CAudioGenerator elsewhere. Rendering passes an array of channel
// pointers to FillAudioBuffers and looks at the samples, the count and the code. Meter levels take
// a longer way: they gather in the generator with each metering call and reach the
// RecordingMeterGUI on the next poll. Commands answer a code and are passed on to the GUI attached
// with SetManager, unless they were refused or changed nothing. A gain gesture is a start command,
// some gain changes and an end command, and it leaves an undo step only if the generator was first
// made a client of a CUndoRedoManager.
constexpr UInt32 kFrames = 64;

// Turns a Pascal string, whose first byte is its length, into a std::string. A length of 0 gives
// an empty one.
std::string PString(const unsigned char* inText) {
  return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]);
}

// Five channels of frames, each sample a marker value that no rendering writes.
struct Buffers {
  static constexpr float kUntouched = -7.0f;
  std::vector<std::vector<float>> samples;
  // These point into the samples of this same object, so a copy would still refer to the
  // original's storage. A test sets an entry to null to play a missing channel.
  std::vector<float*> pointers;
  explicit Buffers(UInt16 inChannels = 5, UInt32 inFrames = kFrames)
      : samples(inChannels, std::vector<float>(inFrames, kUntouched)) {
    for (auto& channel : samples) pointers.push_back(channel.data());
  }
  // Exact comparison is right here, because the mark is stored and never computed. One changed
  // sample is enough for the channel to count as written.
  bool Untouched(UInt16 inChannel) const {
    for (float v : samples[inChannel])
      if (v != kUntouched) return false;
    return true;
  }
};

// ---------------------------------------------------------------------------------------------------
// The rendering contract

TEST(AudioGeneratorRendering, TheContract) {
  struct Case {
    const char* what;
    bool base;           // a plain generator instead of the tone
    bool locked;
    UInt16 channels;
    UInt32 frames;
    UInt32 claimExtra;   // frames the tone claims beyond those asked
    SInt16 result;
    UInt32 delivered;
    UInt16 channelsRendered;  // 0: nothing rendered, every buffer untouched
  };
  // The tone renders two channels at most, so with five asked the last three keep their mark. When
  // it claims 1016 frames for 16 asked, 16 are reported. With the second buffer missing the first
  // one is untouched too: the pointers have to be checked before any rendering starts.
  const Case cases[] = {
      {"zero frames asked", false, false, 2, 0, 0, kAudioGeneratorNoFrames, 0, 0},
      {"locked", false, true, 2, kFrames, 0, kResultLockedSkipped, 0, 0},
      {"the base renders nothing", true, false, 2, kFrames, 0, kResultNotImplemented, 0, 0},
      {"one channel", false, false, 1, kFrames, 0, 0, kFrames, 1},
      {"two channels", false, false, 2, kFrames, 0, 0, kFrames, 2},
      {"five channels capped at two", false, false, 5, kFrames, 0, 0, kFrames, 2},
      {"never more frames than asked", false, false, 2, 16, 1000, 0, 16, 2},
      {"a missing channel buffer", false, false, 2, kFrames, 0, kResultMissingObject, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both generators exist in each round. In the row for the plain one the tone is never called,
    // so its count of channels stays at the 0 the row expects.
    ToneGenerator tone;
    CAudioGenerator plain;
    CAudioGenerator& generator = c.base ? plain : tone;
    tone.mClaimExtraFrames = c.claimExtra;
    // The lock belongs to the calling thread itself, and rendering is still refused instead of
    // waiting.
    if (c.locked) generator.Lock();
    Buffers buffers;
    // The expected code also serves as the switch that removes the second buffer.
    if (c.result == kResultMissingObject) buffers.pointers[1] = nullptr;
    UInt32 delivered = 12345;  // set to 0 first, whatever the outcome
    EXPECT_EQ(generator.FillAudioBuffers(0, buffers.pointers.data(), c.channels, c.frames, &delivered, 0, 44100.0f),
              c.result);
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(tone.mChannelsSeen, c.channelsRendered);
    for (UInt16 channel = 0; channel < 5; ++channel)
      EXPECT_EQ(buffers.Untouched(channel), channel >= c.channelsRendered) << "channel " << channel;
    if (c.locked) generator.Unlock();
  }
  {
    // Here the array itself is missing, not one of its entries. The count is still cleared, and
    // the tone's rendering is not entered.
    ToneGenerator tone;
    UInt32 delivered = 1;
    EXPECT_EQ(tone.FillAudioBuffers(0, nullptr, 2, kFrames, &delivered, 0, 44100.0f), kResultMissingObject);
    EXPECT_EQ(delivered, 0u);
    EXPECT_EQ(tone.mCalls, 0u);
  }
}

TEST(AudioGeneratorRendering, RendersWithDenormalsFlushedAndGivesTheModeBack) {
  // The checks below mean something only if this thread starts with flushing off.
  ASSERT_FALSE(CFlushDenormalsScope::IsFlushing());
  ToneGenerator tone;
  Buffers buffers;
  UInt32 delivered = 0;
  ASSERT_EQ(tone.FillAudioBuffers(0, buffers.pointers.data(), 2, kFrames, &delivered, 0, 48000.0f), 0);
  // On a platform without the mode the constant is false, and the same line then demands that
  // nothing was switched.
  EXPECT_EQ(tone.mFlushingSeen, kFlushDenormalsSupported);
  EXPECT_FALSE(CFlushDenormalsScope::IsFlushing());
  // The mode is each thread's own: a thread started before the scope below, which looks while this
  // thread is inside it, still has to open its own.
  std::atomic<bool> inside{false}, looked{false};
  bool flushingBefore = true, flushingInside = false;
  // The two flags fix the order: this thread looks only once the main thread is inside its scope,
  // and the main thread stays there until it has looked.
  std::thread other([&] {
    while (!inside) std::this_thread::yield();
    flushingBefore = CFlushDenormalsScope::IsFlushing();
    const CFlushDenormalsScope scope;
    flushingInside = CFlushDenormalsScope::IsFlushing();
    looked = true;
  });
  {
    // Inside a scope a product below the smallest normal number is 0; nested scopes change nothing.
    const CFlushDenormalsScope outer;
    // The product is 1e-40, below the smallest normal float of about 1.2e-38 but still storable as
    // a denormal. The volatile keeps the multiplication at run time, where the thread's mode
    // applies.
    volatile float tiny = 1e-30f;
    {
      const CFlushDenormalsScope inner;
      if (kFlushDenormalsSupported) {
        EXPECT_EQ(tiny * 1e-10f, 0.0f);
      }
    }
    // The inner scope has ended by now. It must restore the mode it found, which was on, and not
    // simply switch flushing off.
    EXPECT_EQ(CFlushDenormalsScope::IsFlushing(), kFlushDenormalsSupported);
    inside = true;
    while (!looked) std::this_thread::yield();
  }
  // Joining makes the other thread's writes to the two plain bools visible here, so they may be
  // read only after it.
  other.join();
  EXPECT_FALSE(flushingBefore);
  EXPECT_EQ(flushingInside, kFlushDenormalsSupported);
  // The same product is above 0 once the outer scope has gone, so the zero seen before came from
  // the mode and not from the numbers.
  volatile float tiny = 1e-30f;
  EXPECT_GT(tiny * 1e-10f, 0.0f);
}

TEST(AudioGeneratorRendering, ChannelGainsGoThroughTheGainStages) {
  ToneGenerator tone(0.5f);
  CAudioGenerator::SetGainMsg left{0.5f}, right{1.0f};
  ASSERT_EQ(tone.DoCommand(kAudioGenCmd_SetLeftGain, &left), 0);
  // The right gain already is 1.0, so setting it again changes nothing and is answered that way.
  ASSERT_EQ(tone.DoCommand(kAudioGenCmd_SetRightGain, &right), kResultUnchanged);
  // Four cycles of 4096 frames give the stage 16384 frames to settle. The last left sample is then
  // 0.5 x 0.5 = 0.25, and the right one stays at 0.5.
  Buffers buffers(2, 4096);
  UInt32 delivered = 0;
  // The stage glides from 1.0 to the gain; once settled the samples are the tone times the gain.
  for (int cycle = 0; cycle < 4; ++cycle)
    ASSERT_EQ(tone.FillAudioBuffers(0, buffers.pointers.data(), 2, 4096, &delivered, 0, 44100.0f), 0);
  EXPECT_FLOAT_EQ(buffers.samples[0].back(), 0.25f);
  EXPECT_FLOAT_EQ(buffers.samples[1].back(), 0.5f);  // unity costs nothing
  EXPECT_GT(buffers.samples[0].front(), 0.0f);
}

// ---------------------------------------------------------------------------------------------------
// Meters

struct MeterCall {
  UInt16 channels;  // 0 with no samples: a cycle that produced nothing
  std::vector<float> left;
  std::vector<float> right;
};

// The three ways a block can reach the meters. They share one table of expected levels, so a
// change to one path that the others do not follow shows up.
enum class Metering { kAlone, kAdded, kFromPeaks };

// The call's samples metered, or (adding) added into a mix of 0.25s as they are metered: the mix then
// holds each sample plus 0.25; or (from peaks) added so by another generator, whose peaks are handed to
// this one with the samples.
void Record(CAudioGenerator& ioGenerator, const MeterCall& inCall, Metering inMetering) {
  // The right pointer is null for a call with one channel, so metering has to go by the channel
  // count and not touch the second entry.
  const float* buffers[] = {inCall.left.data(), inCall.right.empty() ? nullptr : inCall.right.data()};
  const UInt32 frames = static_cast<UInt32>(inCall.left.size());
  if (inMetering == Metering::kAlone) {
    if (inCall.left.empty())
      ioGenerator.SetLastVMeterLevels(nullptr, 0, 0);
    else
      ioGenerator.SetLastVMeterLevels(buffers, inCall.channels, frames);
    return;
  }
  std::vector<float> mixLeft(frames, 0.25f), mixRight(frames, 0.25f);
  float* mix[] = {mixLeft.data(), mixRight.data()};
  const float* const* given = inCall.left.empty() ? nullptr : buffers;
  if (inMetering == Metering::kAdded) {
    ioGenerator.AddIntoAndSetLastVMeterLevels(given, mix, inCall.channels, frames);
  } else {
    CAudioGenerator adder;
    // Peaks are magnitudes and cannot be negative, so a -1 that comes through would show that the
    // addition did not fill them in.
    float peaks[2] = {-1.0f, -1.0f};
    // A separate generator does the adding, so its own meters take the levels and ioGenerator
    // learns of them only through the two peaks and the samples.
    adder.AddIntoAndSetLastVMeterLevels(given, mix, inCall.channels, frames, peaks);
    ioGenerator.SetLastVMeterLevelsFromPeaks(given, inCall.channels, frames, peaks[0], peaks[1]);
  }
  // The sums are compared exactly, since both sides do the same float addition. With one channel
  // the right side of the mix must still be 0.25: metering copies left to right, mixing does not.
  for (UInt32 i = 0; i < frames; ++i) {
    ASSERT_EQ(mixLeft[i], 0.25f + inCall.left[i]) << i;
    ASSERT_EQ(mixRight[i], inCall.channels > 1 ? 0.25f + inCall.right[i] : 0.25f) << i;
  }
}

TEST(AudioGeneratorMeters, PeaksAndClipRuns) {
  struct Case {
    const char* what;
    SInt16 code;  // gVMPeakDetectionCodeID
    std::vector<MeterCall> calls;
    float left, right;
    UInt32 leftRun, rightRun;
  };
  // Levels are magnitudes, so -0.5 gives 0.5. With code 0 a sample of 1.0 already clips, with code
  // 1 it must be above 1.0. The run is the longest unbroken one: 1.0, 1.0, 0.0, 1.0 gives 2 and
  // not 3. Peak and run may come from different places: 1.2, 1.3, 1.1 make the run of 3, while the
  // lone 1.4 makes the peak.
  const Case cases[] = {
      {"a peak per channel", 1, {{2, {0.1f, -0.5f, 0.2f}, {0.3f, -0.05f, 0.0f}}}, 0.5f, 0.3f, 0, 0},
      {"one channel: the right is the left", 1, {{1, {-0.7f, 0.2f}, {}}}, 0.7f, 0.7f, 0, 0},
      {"one channel: the right run is the left", 0, {{1, {1.0f, 1.0f, 0.0f, 1.0f}, {}}}, 1.0f, 1.0f, 2, 2},
      {"1.0 clips with code 0", 0, {{2, {1.0f, 1.0f, 1.0f}, {0.5f, -1.0f, 0.0f}}}, 1.0f, 1.0f, 3, 1},
      {"1.0 does not clip with code 1", 1, {{2, {1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, 0.0f}}}, 1.0f, 1.0f, 0, 0},
      {"above 1.0 clips with code 1", 1, {{2, {1.5f, -1.2f, 0.5f}, {0.0f, 0.0f, 0.0f}}}, 1.5f, 0.0f, 2, 0},
      {"a run in the middle counts its own length", 1,
       {{2, {0.0f, 1.2f, 1.3f, 1.1f, 0.0f, 1.4f, 0.0f}, {0, 0, 0, 0, 0, 0, 0}}}, 1.4f, 0.0f, 3, 0},
      {"the longest run and the highest peak since the last poll", 1,
       {{2, {1.1f, 1.1f, 1.1f, 0.0f}, {0.2f, 0, 0, 0}}, {2, {1.9f, 0.0f, 0.0f, 0.0f}, {0.6f, 0, 0, 0}}},
       1.9f, 0.6f, 3, 0},
      {"a cycle without frames zeroes the peaks and keeps the runs", 1,
       {{2, {1.2f, 1.2f}, {1.5f, 0.0f}}, {0, {}, {}}, {2, {0.1f, 0.0f}, {0.2f, 0.0f}}}, 0.1f, 0.2f, 2, 1},
  };
  // Every case metered alone, added into a mix as it is metered, and from the peaks of that addition:
  // the same levels.
  for (const Metering metering : {Metering::kAlone, Metering::kAdded, Metering::kFromPeaks}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(metering == Metering::kAlone   ? "metered"
                   : metering == Metering::kAdded ? "added into a mix"
                                                  : "from the peaks of an addition");
      // The code is set by a static call and applies to the adding generator inside Record as
      // well, so it has to be set before any samples are metered.
      CAudioGenerator::SetVMPeakDetectionCodeID(c.code);
      CAudioGenerator generator;
      RecordingMeterGUI gui;
      gui.SetManager(&generator);
      // All calls of a row come before the single poll, so what is published is what they add up
      // to. In the last row the empty cycle wipes the peaks of 1.2 and 1.5 but keeps their runs of
      // 2 and 1.
      for (const MeterCall& call : c.calls) Record(generator, call, metering);
      generator.DoTimePoll(nullptr);
      ASSERT_EQ(gui.mMeters.size(), 1u);
      const VMeterMsg& m = gui.mMeters[0];
      EXPECT_FLOAT_EQ(m.leftLevel, c.left);
      EXPECT_FLOAT_EQ(m.rightLevel, c.right);
      EXPECT_EQ(m.leftClipRun, c.leftRun);
      EXPECT_EQ(m.rightClipRun, c.rightRun);
      // Nobody asked for a discharge, so neither reset flag may be set.
      EXPECT_EQ(m.leftReset + m.rightReset, 0);
    }
  }
}

class AudioGeneratorPublication : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(CTimePoller::AddReceiverToTimePoller(&mGenerator), 0);
    // The poller must be running tasks, or advancing the clock would reach no receiver.
    gTimePoller->TurnDoTaskOnOff(true);
    mGUI.SetManager(&mGenerator);
  }
  // The second left sample is negative and half as large, so for positive arguments the peaks are
  // exactly the two values passed in.
  void Levels(float inLeft, float inRight) {
    const float left[] = {inLeft, -inLeft / 2};
    const float right[] = {inRight, 0.0f};
    const float* buffers[] = {left, right};
    mGenerator.SetLastVMeterLevels(buffers, 2, 2);
  }
  // A few polls of the 30 Hz timer.
  static void Polls(int inCount) { TBTest::Advance(inCount / 30.0 + 0.001); }

  // Declared first, so it is built before the generator that registers with it and destroyed after
  // it. The GUI comes last and goes before the generator it is attached to.
  TimePollerScope mPoller;
  CAudioGenerator mGenerator;
  RecordingMeterGUI mGUI;
};

TEST_F(AudioGeneratorPublication, OncePerNewLevelsOnThePoll) {
  Polls(3);
  EXPECT_TRUE(mGUI.mMeters.empty()) << "nothing while everything is zero";

  Levels(0.5f, 0.25f);
  // Publishing empties what was gathered, so the second and third poll have nothing new to tell.
  Polls(3);
  ASSERT_EQ(mGUI.mMeters.size(), 1u) << "once, however many polls";
  EXPECT_FLOAT_EQ(mGUI.mMeters[0].leftLevel, 0.5f);
  EXPECT_FLOAT_EQ(mGUI.mMeters[0].rightLevel, 0.25f);

  // The accumulators started again at 0: a lower level is published as it is.
  Levels(0.1f, 0.05f);
  Polls(1);
  ASSERT_EQ(mGUI.mMeters.size(), 2u);
  EXPECT_FLOAT_EQ(mGUI.mMeters[1].leftLevel, 0.1f);

  // A cycle that produced nothing publishes the fall to zero once; then all is zero and nothing follows.
  mGenerator.SetLastVMeterLevels(nullptr, 0, 0);
  Polls(3);
  ASSERT_EQ(mGUI.mMeters.size(), 3u);
  EXPECT_EQ(mGUI.mMeters[2].leftLevel, 0.0f);
  EXPECT_EQ(mGUI.mMeters[2].rightLevel, 0.0f);
  // The levels are zero already and zero comes again. Without a change to report the meters stay
  // quiet, so a silent generator does not send on each poll.
  mGenerator.SetLastVMeterLevels(nullptr, 0, 0);
  Polls(3);
  EXPECT_EQ(mGUI.mMeters.size(), 3u);
}

TEST_F(AudioGeneratorPublication, ADischargePublishesZerosWithBothResetFlags) {
  Levels(0.6f, 0.6f);
  Polls(1);
  ASSERT_EQ(mGUI.mMeters.size(), 1u);
  // The command only leaves a request behind. It takes effect with the next levels that arrive,
  // and until then the polls publish nothing.
  EXPECT_EQ(mGenerator.DoCommand(kAudioGenCmd_DischargeVMeters, nullptr), 0);
  Polls(2);
  EXPECT_EQ(mGUI.mMeters.size(), 1u) << "the discharge waits for new levels";
  // These levels set off the waiting discharge and are swallowed by it: the message carries zeros
  // instead of 0.6, with both flags telling the GUI to reset.
  Levels(0.6f, 0.6f);
  Polls(1);
  ASSERT_EQ(mGUI.mMeters.size(), 2u);
  const VMeterMsg& discharged = mGUI.mMeters[1];
  EXPECT_EQ(discharged.leftLevel, 0.0f);
  EXPECT_EQ(discharged.rightLevel, 0.0f);
  EXPECT_EQ(discharged.leftClipRun + discharged.rightClipRun, 0u);
  EXPECT_EQ(discharged.leftReset, 1);
  EXPECT_EQ(discharged.rightReset, 1);
  // The request is used up, and what it swept away is gone.
  Levels(0.3f, 0.2f);
  Polls(1);
  ASSERT_EQ(mGUI.mMeters.size(), 3u);
  EXPECT_FLOAT_EQ(mGUI.mMeters[2].leftLevel, 0.3f);
  EXPECT_EQ(mGUI.mMeters[2].leftReset + mGUI.mMeters[2].rightReset, 0);
}

// ---------------------------------------------------------------------------------------------------
// Commands

TEST(AudioGeneratorCommands, ResultsAndWhatTheGUIsHear) {
  // The parameter is a function, so that a row can name the address of a static value or give
  // null. An empty last entry means there is no state to check.
  struct Case {
    const char* what;
    SInt32 command;
    std::function<void*()> parameter;
    SInt16 result;
    bool heard;
    std::function<bool(CAudioGenerator&)> after;
  };
  // These are static so that the lambdas in the table can use them without a capture.
  static CAudioGenerator::SetGainMsg unity{1.0f}, half{0.5f}, notANumber{std::numeric_limits<float>::quiet_NaN()};
  static UInt8 on = 1, off = 0;
  const auto none = []() -> void* { return nullptr; };
  // Refused and unchanged commands, such as a NaN gain or one already in force, are not passed to
  // the GUI. A missing parameter is accepted: 104 still answers 0 and is heard, and 108 leaves the
  // generator off. Numbers the generator does not handle itself answer 0 and are passed on just
  // the same.
  const Case cases[] = {
      {"104 with the current value", kAudioGenCmd_SetLeftGain, [] { return &unity; }, kResultUnchanged, false,
       [](CAudioGenerator& g) { return g.GetChannelGain(0) == 1.0f; }},
      {"104 with a new value", kAudioGenCmd_SetLeftGain, [] { return &half; }, 0, true,
       [](CAudioGenerator& g) { return g.GetChannelGain(0) == 0.5f && g.GetChannelGain(1) == 1.0f; }},
      {"105 with a new value", kAudioGenCmd_SetRightGain, [] { return &half; }, 0, true,
       [](CAudioGenerator& g) { return g.GetChannelGain(1) == 0.5f && g.GetChannelGain(0) == 1.0f; }},
      {"104 not a number", kAudioGenCmd_SetLeftGain, [] { return &notANumber; }, kResultBadValue, false,
       [](CAudioGenerator& g) { return g.GetChannelGain(0) == 1.0f; }},
      {"104 without a parameter", kAudioGenCmd_SetLeftGain, none, 0, true, nullptr},
      {"108 on", kAudioGenCmd_TurnOn, [] { return &on; }, 0, true,
       [](CAudioGenerator& g) { return g.IsAudioGeneratorOn(); }},
      {"108 without a parameter", kAudioGenCmd_TurnOn, none, 0, true,
       [](CAudioGenerator& g) { return !g.IsAudioGeneratorOn(); }},
      {"109 discharge", kAudioGenCmd_DischargeVMeters, none, 0, true, nullptr},
      {"111 sends off", kAudioGenCmd_SetSendsOn, [] { return &off; }, 0, true,
       [](CAudioGenerator& g) { return !g.IsSendsManagerOn(); }},
      {"115 reset", kAudioGenCmd_ResetToDefaults, none, 0, true, nullptr},
      {"116 without a sends chain", kAudioGenCmd_ClearAllSendsEffects, none, kResultMissingObject, false,
       [](CAudioGenerator& g) { return g.GetNumOfInsertEffects() == 0 && g.GetAudioSendsManager() == nullptr; }},
      {"110 falls to the default", 110, none, 0, true, nullptr},
      {"112 falls to the default", 112, none, 0, true, nullptr},
      {"113 falls to the default", kAudioGenMsg_UndoRestored, none, 0, true, nullptr},
      {"114 falls to the default", 114, none, 0, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new generator with gains of 1.0, so the rows do not influence one another.
    CAudioGenerator generator;
    RecordingMeterGUI gui;
    gui.SetManager(&generator);
    EXPECT_EQ(generator.DoCommand(c.command, c.parameter()), c.result);
    EXPECT_EQ(gui.mHeard, c.heard ? std::vector<SInt32>{c.command} : std::vector<SInt32>{});
    if (c.after) {
      EXPECT_TRUE(c.after(generator));
    }
  }
}

TEST(AudioGeneratorCommands, ChannelsOtherThanLeftAndRightSetBoth) {
  CAudioGenerator generator;
  const CAudioGenerator::SetGainMsg quarter{0.25f}, unity{1.0f};
  // Setting both channels skips the comparison with the current gain: the same 0.25 a second time
  // is answered with 0, where the left and right commands would say unchanged.
  EXPECT_EQ(generator.DoSetChannelGain(&quarter, 2), 0);
  EXPECT_EQ(generator.DoSetChannelGain(&quarter, 2), 0) << "never 2399";
  float left = 0, right = 0;
  generator.GetChannelGain(&left, &right);
  EXPECT_EQ(left, 0.25f);
  EXPECT_EQ(right, 0.25f);
  // Setting channel 2 reaches both gains, but reading it gives 0.0, which is neither of them.
  EXPECT_EQ(generator.GetChannelGain(2), 0.0f);
  EXPECT_EQ(generator.DoCommand(kAudioGenCmd_ResetToDefaults, nullptr), 0);
  EXPECT_EQ(generator.GetChannelGain(0), 1.0f);
  EXPECT_EQ(generator.GetChannelGain(1), 1.0f);
  EXPECT_EQ(generator.DoSetChannelGain(&unity, -1), 0);
}

// ---------------------------------------------------------------------------------------------------
// Gain gestures with undo

class AudioGeneratorGainGesture : public ProjectSandboxTest {
protected:
  void SetUp() override {
    ProjectSandboxTest::SetUp();
    mGUI.SetManager(&mGenerator);
  }
  // Each undo step keeps its data in a temporary file of this type and creator. Counting those
  // files shows how many steps are alive, including a pending one that the history does not know
  // of yet.
  size_t UndoFiles() {
    size_t count = 0;
    const std::string folder = FolderPath(kTemporaryFolderType);
    for (const std::string& name : Names(folder)) {
      const FileInfo finder = FinderInfoOf(folder + "/" + name);
      if (finder.fileType == 'trsh' && finder.fileCreator == 'trsh') ++count;
    }
    return count;
  }
  SInt16 SetGain(SInt32 inCommand, float inGain) {
    CAudioGenerator::SetGainMsg message{inGain};
    return mGenerator.DoCommand(inCommand, &message);
  }
  // The bytes of the generator's block in a step.
  std::vector<unsigned char> BlockOf(CUndoRedoAction* inAction) {
    EXPECT_EQ(inAction->OpenDataStream(), 0);
    CXStream* stream = inAction->GetDataStream();
    EXPECT_TRUE(mGenerator.FindClientChunk(stream));
    // FindClientChunk leaves the marker at the start of the block, just behind its length. Going
    // back 4 bytes reads the length first and ends up at the block again.
    stream->SetMarker(-4, streamFrom_Marker);
    SInt32 length = 0;
    *stream >> length;
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    stream->ReadBlock(bytes.data(), length);
    inAction->CloseDataStream();
    return bytes;
  }

  // Declared before the generator, so it is destroyed after it and still exists when the generator
  // leaves its list of clients.
  CUndoRedoManager mHistory;
  CAudioGenerator mGenerator;
  RecordingMeterGUI mGUI;
};

TEST_F(AudioGeneratorGainGesture, WithoutAnUndoHistoryNothingIsPrepared) {
  // Without a history there is nowhere to put a step, so the start is answered as unchanged and
  // the GUI does not hear it. The gain changes and the end of the gesture work as usual.
  EXPECT_EQ(mGenerator.DoCommand(kAudioGenCmd_StartMoveLeftGain, nullptr), kResultUnchanged);
  EXPECT_FALSE(mGenerator.HasPendingGainGesture());
  EXPECT_EQ(SetGain(kAudioGenCmd_SetLeftGain, 0.5f), 0);
  EXPECT_EQ(mGenerator.DoCommand(kAudioGenCmd_EndMoveLeftGain, nullptr), 0);
  EXPECT_EQ(mGUI.mHeard, (std::vector<SInt32>{kAudioGenCmd_SetLeftGain, kAudioGenCmd_EndMoveLeftGain}));
  EXPECT_EQ(UndoFiles(), 0u);
}

TEST_F(AudioGeneratorGainGesture, AnUnchangedGainLeavesTheHistory) {
  ASSERT_EQ(mHistory.AddUndoRedoClient(&mGenerator), 0);
  EXPECT_EQ(mGenerator.DoCommand(kAudioGenCmd_StartMoveRightGain, nullptr), 0);
  EXPECT_TRUE(mGenerator.HasPendingGainGesture());
  // The step and its file exist as soon as the gesture starts, because the old state has to be
  // saved before the first change.
  EXPECT_EQ(UndoFiles(), 1u);
  EXPECT_EQ(SetGain(kAudioGenCmd_SetRightGain, 0.5f), 0);
  EXPECT_EQ(SetGain(kAudioGenCmd_SetRightGain, 1.0f), 0);  // and back
  // What counts is the gain at the end against the gain at the start. It went from 1.0 to 0.5 and
  // back, so the step is thrown away although there were changes in between.
  EXPECT_EQ(mGenerator.DoCommand(kAudioGenCmd_EndMoveRightGain, nullptr), 0);
  EXPECT_FALSE(mGenerator.HasPendingGainGesture());
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 0u);
  EXPECT_EQ(UndoFiles(), 0u) << "the step's file went with it";
}

TEST_F(AudioGeneratorGainGesture, AChangedGainAddsOneStepHoldingTheStateBefore) {
  ASSERT_EQ(mHistory.AddUndoRedoClient(&mGenerator), 0);
  UInt8 on = 1;
  ASSERT_EQ(mGenerator.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  // Two values are moved off their defaults first, so the stored block can be told from that of a
  // new generator.
  ASSERT_EQ(SetGain(kAudioGenCmd_SetLeftGain, 0.75f), 0);
  mGUI.Clear();

  EXPECT_EQ(mGenerator.DoCommand(kAudioGenCmd_StartMoveLeftGain, nullptr), 0);
  EXPECT_EQ(SetGain(kAudioGenCmd_SetLeftGain, 0.5f), 0);
  EXPECT_EQ(SetGain(kAudioGenCmd_SetLeftGain, 0.25f), 0);
  EXPECT_EQ(mGenerator.DoCommand(kAudioGenCmd_EndMoveLeftGain, nullptr), 0);
  EXPECT_EQ(mGUI.mHeard, (std::vector<SInt32>{kAudioGenCmd_StartMoveLeftGain, kAudioGenCmd_SetLeftGain,
                                              kAudioGenCmd_SetLeftGain, kAudioGenCmd_EndMoveLeftGain}));
  // Two changes within one gesture make one step, so a single undo takes back the whole movement.
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 1u);
  CUndoRedoAction* step = mHistory.GetUndoRedoAction(1);
  EXPECT_EQ(step->GetActionID(), 2000u);
  Str255 name;
  GetIndString(name, kUndoRedoListID, kGainChangeUndoNameIndex);
  ASSERT_GT(name[0], 0) << "string list 6008 names the step";
  EXPECT_EQ(PString(step->GetUndoName()), PString(name));
  // The block is 9 bytes: one for on, then the two gains as floats with the high byte first.
  // 3F400000 is 0.75 and 3F800000 is 1.0.
  EXPECT_EQ(BlockOf(step), Hex("01 3F400000 3F800000")) << "on, 0.75, 1.0: the state before";

  // Undo restores it and tells every GUI with the step; redo goes forward again.
  mGUI.Clear();
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(mGenerator.GetChannelGain(0), 0.75f);
  ASSERT_EQ(mGUI.mParams.size(), 1u);
  // The GUI is given the very step that was undone as the parameter, not a copy of it.
  EXPECT_EQ(mGUI.mParams[0], step);
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr), 0);
  // Redo lands on the 0.25 where the gesture ended and skips the 0.5 it passed through.
  EXPECT_EQ(mGenerator.GetChannelGain(0), 0.25f);
  EXPECT_TRUE(mGenerator.IsAudioGeneratorOn());
}

TEST_F(AudioGeneratorGainGesture, ABadChannelIsRefusedButStillPrepares) {
  ASSERT_EQ(mHistory.AddUndoRedoClient(&mGenerator), 0);
  // The code reports the bad channel, yet a step is pending afterwards. A caller that gets this
  // answer still has to end the gesture; the end is refused in the same way but clears the step
  // and its file.
  EXPECT_EQ(mGenerator.DoStartMoveGainCntrl(2), kResultBadValue);
  EXPECT_TRUE(mGenerator.HasPendingGainGesture());
  EXPECT_EQ(mGenerator.DoEndMoveGainCntrl(2), kResultBadValue);
  EXPECT_FALSE(mGenerator.HasPendingGainGesture());
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 0u);
  EXPECT_EQ(UndoFiles(), 0u);
}

TEST_F(AudioGeneratorGainGesture, ANewGestureReplacesAPendingOne) {
  ASSERT_EQ(mHistory.AddUndoRedoClient(&mGenerator), 0);
  ASSERT_EQ(mGenerator.DoCommand(kAudioGenCmd_StartMoveLeftGain, nullptr), 0);
  ASSERT_EQ(SetGain(kAudioGenCmd_SetLeftGain, 0.5f), 0);
  // Starting on the right drops the unfinished left step together with its file, so the count
  // stays at 1. The left gain of 0.5 remains, but no step can take it back.
  ASSERT_EQ(mGenerator.DoCommand(kAudioGenCmd_StartMoveRightGain, nullptr), 0);
  EXPECT_EQ(UndoFiles(), 1u) << "the pending step never reaches the history";
  ASSERT_EQ(SetGain(kAudioGenCmd_SetRightGain, 0.125f), 0);
  ASSERT_EQ(mGenerator.DoCommand(kAudioGenCmd_EndMoveRightGain, nullptr), 0);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 1u);
  // The saved state is off, left 0.5 and right 1.0: 3F000000 is 0.5. The left change is already
  // part of what this step returns to.
  EXPECT_EQ(BlockOf(mHistory.GetUndoRedoAction(1)), Hex("00 3F000000 3F800000")) << "before the second gesture";
  EXPECT_EQ(UndoFiles(), 1u);
}

TEST_F(AudioGeneratorGainGesture, AGestureLeftPendingGoesWithTheGenerator) {
  {
    CAudioGenerator generator;
    ASSERT_EQ(mHistory.AddUndoRedoClient(&generator), 0);
    ASSERT_EQ(generator.DoStartMoveGainCntrl(0), 0);
    // The generator is destroyed at the end of this block with its gesture still open. Its
    // destructor has to drop the pending step and its file and sign off from the history, which
    // outlives it.
    EXPECT_EQ(UndoFiles(), 1u);
  }
  EXPECT_EQ(UndoFiles(), 0u);
  EXPECT_EQ(mHistory.CountUndoRedoClients(), 0u);
}

}  // namespace
}  // namespace tph::test
