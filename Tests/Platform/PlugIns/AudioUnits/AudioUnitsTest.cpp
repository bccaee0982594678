// The Audio Unit calls over the built-in test units: registration, properties, parameters, presets and
// class info, render with its callbacks, MIDI from other threads, observers, and the render thread's rules.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"
#include "Support/AllocationCounter.h"
#include "Support/CFTestSupport.h"
#include "System/MacMemory.h"

TPH_COUNTED_OPERATOR_NEW()
TPH_COUNTED_MUTEX_LOCK()

namespace {

using platform::au::UnitLogEntry;

// Non-interleaved means a buffer for each channel, so the byte sizes in Format describe one
// channel and stay the same for mono and stereo.
constexpr UInt32 kFlags41 = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;

// Bytes per packet and per frame stay 4 whatever inChannels is: one 32-bit float for each frame in
// each channel's own buffer. Callers vary the rate, count or flags to build a format that a unit
// should refuse.
AudioStreamBasicDescription Format(UInt32 inChannels, Float64 inRate = 44100.0, UInt32 inFlags = kFlags41) {
  return AudioStreamBasicDescription{inRate, kAudioFormatLinearPCM, inFlags, 4, 1, 4, inChannels, 32, 0};
}

// An open test unit, closed at the end of the scope.
class OpenUnit {
public:
  // Flags and mask are 0, so the search goes by type, subtype and manufacturer. If no component is
  // found, mUnit stays null and nothing is reported here; a test that depends on the unit can
  // check get().
  explicit OpenUnit(OSType inType, OSType inSubType) {
    const ComponentDescription d{inType, inSubType, platform::au::kTestUnitsManufacturer, 0, 0};
    Component c = FindNextComponent(nullptr, &d);
    if (c != nullptr) OpenAComponent(c, &mUnit);
  }
  // Tests may leave a unit initialised, since closing it here is the one cleanup they rely on.
  // FactoryPresetsAndTheCurrentPreset also uses this scope end to bring the object count back.
  ~OpenUnit() {
    if (mUnit != nullptr) CloseComponent(mUnit);
  }
  // A copy would close the same unit a second time.
  OpenUnit(const OpenUnit&) = delete;
  OpenUnit& operator=(const OpenUnit&) = delete;
  AudioUnit get() const { return mUnit; }

private:
  AudioUnit mUnit = nullptr;
};

// The input the tests feed effects: channel c, frame i -> (c + 1) x 0.001 x (i + 1) + offset.
struct Source {
  float offset = 0.0f;
  // Atomic because Pull can run on a render thread while the test owns the object. Relaxed order
  // is enough, as the count publishes no other data.
  std::atomic<int> calls{0};
  OSStatus answer = 0;
  static OSStatus Pull(void* inRefCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32 inBus,
                       UInt32 inFrames, AudioBufferList* ioData) {
    auto* self = static_cast<Source*>(inRefCon);
    self->calls.fetch_add(1, std::memory_order_relaxed);
    // A set answer goes back before any sample is written, so a test can follow this exact code
    // out through AudioUnitRender. The field is a plain value: change it while no render is
    // running.
    if (self->answer != 0) return self->answer;
    if (inBus != 0) return -1;
    for (UInt32 b = 0; b < ioData->mNumberBuffers; ++b) {
      auto* data = static_cast<float*>(ioData->mBuffers[b].mData);
      // The factor b + 1 makes the channels differ, so a swapped or doubled channel shows up.
      // Frame 9 is 0.010 in channel 0 and 0.020 in channel 1. Each buffer must have room for
      // inFrames floats.
      for (UInt32 i = 0; i < inFrames; ++i) data[i] = float(b + 1) * 0.001f * float(i + 1) + self->offset;
    }
    return 0;
  }
};

// A buffer list of two buffers with null data (the unit supplies its own).
struct TwoBuffers {
  // AudioBufferList declares a single trailing buffer, so a list of two needs raw storage of the
  // computed size. The alignment is what lets list() treat these bytes as the structure.
  alignas(AudioBufferList) UInt8 bytes[AudioBufferListSize(2)] = {};
  AudioBufferList* list() { return reinterpret_cast<AudioBufferList*>(bytes); }
  // A render writes its own pointers and sizes into the list, so it has to be put back before the
  // list is used again. 64 frames give 256 bytes a buffer, one float channel in each.
  void Clear(UInt32 inFrames) {
    list()->mNumberBuffers = 2;
    for (UInt32 b = 0; b < 2; ++b) list()->mBuffers[b] = AudioBuffer{1, inFrames * 4, nullptr};
  }
  const float* Channel(UInt32 inChannel) { return static_cast<const float*>(list()->mBuffers[inChannel].mData); }
};

// Clears the list first, so pointers from an earlier render cannot pass for the result of this
// one. Only the sample time is marked valid in the stamp; HostCallbacksAreAskedOnceARender reads
// that time back from the unit's log.
OSStatus Render(AudioUnit inUnit, UInt32 inFrames, TwoBuffers& ioBuffers, Float64 inTime = 0.0) {
  ioBuffers.Clear(inFrames);
  AudioTimeStamp stamp{};
  stamp.mSampleTime = inTime;
  stamp.mFlags = kAudioTimeStampSampleTimeValid;
  AudioUnitRenderActionFlags flags = 0;
  return AudioUnitRender(inUnit, &flags, &stamp, 0, inFrames, ioBuffers.list());
}

// An effect unit at 44100 Hz, stereo, 512 frames a slice, pulling from the source.
void PrepareEffect(AudioUnit inUnit, Source& inSource, UInt32 inMaxFrames = 512) {
  const AudioStreamBasicDescription format = Format(2);
  ASSERT_EQ(AudioUnitSetProperty(inUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Global, 0, &format, sizeof format), 0);
  ASSERT_EQ(AudioUnitSetProperty(inUnit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                 &inMaxFrames, sizeof inMaxFrames), 0);
  AURenderCallbackStruct callback{&Source::Pull, &inSource};
  ASSERT_EQ(AudioUnitSetProperty(inUnit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0, &callback,
                                 sizeof callback), 0);
  // Initialising comes last, so format, slice size and callback are in place by then. A failed
  // ASSERT leaves this helper but not the calling test, which runs on.
  ASSERT_EQ(AudioUnitInitialize(inUnit), 0);
}

class AudioUnits : public testing::Test {
protected:
  // Registration is repeated for each test because the reset between tests empties the registry.
  // The registry test is a plain TEST, as it needs to see that empty state first.
  void SetUp() override { AUTesting::RegisterTestUnits(); }
};

TEST(AudioUnitRegistry, NothingUntilAModeRegistersTheTestUnitsOnce) {
  // Zero for type and subtype matches any value, so the counts below cover effects, the music
  // effect and the music device together.
  const ComponentDescription anyUnit{0, 0, platform::au::kTestUnitsManufacturer, 0, 0};
  EXPECT_EQ(CountComponents(&anyUnit), 0);
  // "none" is a known mode that adds nothing, while "all" is not a mode and is refused. The count
  // after both must still be 0.
  EXPECT_TRUE(platform::au::RegisterBuiltInUnits("none"));
  EXPECT_FALSE(platform::au::RegisterBuiltInUnits("all"));
  EXPECT_EQ(CountComponents(&anyUnit), 0);
  ::setenv("TESSAPHON_AU_UNITS", "test", 1);
  // The variable is set just for this call and removed straight after, so that no later test in
  // the process picks it up.
  EXPECT_TRUE(platform::au::RegisterBuiltInUnitsFromEnvironment());
  ::unsetenv("TESSAPHON_AU_UNITS");
  AUTesting::RegisterTestUnits();  // already there: not twice
  EXPECT_EQ(CountComponents(&anyUnit), 5);
  std::vector<std::string> names;
  for (Component c = FindNextComponent(nullptr, &anyUnit); c != nullptr; c = FindNextComponent(c, &anyUnit)) {
    Handle name = NewHandle(0);
    GetComponentInfo(c, nullptr, name, nullptr, nullptr);
    // The name is a Pascal string: a length byte, then the text without a terminator. "Test Units:
    // Gain" has length 16 and its text starts at byte 1. The cast to UInt8 keeps a length above
    // 127 from turning negative.
    names.emplace_back(*name + 1, size_t(UInt8((*name)[0])));
    DisposeHandle(name);
  }
  // Comparing whole vectors also fixes the order in which FindNextComponent walks the units.
  EXPECT_EQ(names, (std::vector<std::string>{"Test Units: Gain", "Test Units: Delay", "Test Units: Ring",
                                             "Test Units: Sine", "Test Units: Thru"}));
}

struct PropertyCase {
  const char* name;
  OSType subtype;
  AudioUnitPropertyID id;
  AudioUnitScope scope;
  AudioUnitElement element;
  OSStatus expected;
};
// googletest finds this overload by argument lookup and prints the case name in a failure message
// instead of the raw bytes of the structure.
void PrintTo(const PropertyCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class AudioUnitPropertyInfo : public AudioUnits, public testing::WithParamInterface<PropertyCase> {};

TEST_P(AudioUnitPropertyInfo, AnswersByUnitScopeAndElement) {
  const PropertyCase& c = GetParam();
  // The search needs the matching type as well as the subtype. The sine unit is a music device and
  // the ring unit a music effect; the other subtypes are plain effects.
  const OSType type = c.subtype == platform::au::kTestSineSubType ? kAudioUnitType_MusicDevice
                      : c.subtype == platform::au::kTestRingSubType ? kAudioUnitType_MusicEffect
                                                                    : kAudioUnitType_Effect;
  OpenUnit unit(type, c.subtype);
  ASSERT_NE(unit.get(), nullptr);
  UInt32 size = 0;
  // The last argument is null because whether the property is writable is of no interest here; the
  // answer code alone is checked.
  EXPECT_EQ(AudioUnitGetPropertyInfo(unit.get(), c.id, c.scope, c.element, &size, nullptr), c.expected);
}

// Scopes are 0 global, 1 input, 2 output. Neighbouring cases tell the refusals apart: a property
// the unit lacks, one asked on the wrong scope, and one on a missing element. For ParameterInfo
// the element carries the parameter ID, so 7 gives InvalidParameter and not InvalidElement. The
// case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Units, AudioUnitPropertyInfo,
    testing::Values(
        PropertyCase{"GainLatencyAbsent", 'gain', kAudioUnitProperty_Latency, 0, 0, kAudioUnitErr_InvalidProperty},
        PropertyCase{"DelayLatency", 'dlay', kAudioUnitProperty_Latency, 0, 0, 0},
        PropertyCase{"GainNoViews", 'gain', kAudioUnitProperty_GetUIComponentList, 0, 0, kAudioUnitErr_InvalidProperty},
        PropertyCase{"DelayViews", 'dlay', kAudioUnitProperty_GetUIComponentList, 0, 0, 0},
        PropertyCase{"DelayNoPresets", 'dlay', kAudioUnitProperty_FactoryPresets, 0, 0, kAudioUnitErr_InvalidProperty},
        PropertyCase{"SineNoRenderCallback", 'sine', kAudioUnitProperty_SetRenderCallback, 1, 0,
                     kAudioUnitErr_InvalidProperty},
        PropertyCase{"GainCallbackOnOutput", 'gain', kAudioUnitProperty_SetRenderCallback, 2, 0, kAudioUnitErr_InvalidScope},
        PropertyCase{"SineFormatOnGlobal", 'sine', kAudioUnitProperty_StreamFormat, 0, 0, kAudioUnitErr_InvalidScope},
        PropertyCase{"SineFormatOnOutput", 'sine', kAudioUnitProperty_StreamFormat, 2, 0, 0},
        PropertyCase{"GainFormatElement1", 'gain', kAudioUnitProperty_StreamFormat, 1, 1, kAudioUnitErr_InvalidElement},
        PropertyCase{"UnknownParameterInfo", 'gain', kAudioUnitProperty_ParameterInfo, 0, 7,
                     kAudioUnitErr_InvalidParameter},
        PropertyCase{"UnknownProperty", 'thru', 9999, 0, 0, kAudioUnitErr_InvalidProperty}),
    [](const testing::TestParamInfo<PropertyCase>& info) { return std::string(info.param.name); });

TEST_F(AudioUnits, StreamFormatsAreCheckedAgainstTheConfigurations) {
  OpenUnit gain(kAudioUnitType_Effect, 'gain'), thru(kAudioUnitType_Effect, 'thru');
  // The rows run in order on the same two units. Gain first accepts mono, then must refuse three
  // channels, a format without the non-interleaved flag, and a rate of 0, each with the same
  // answer.
  const struct {
    AudioUnit unit;
    AudioStreamBasicDescription format;
    OSStatus expected;
  } cases[] = {
      {gain.get(), Format(1), 0},
      {gain.get(), Format(3), kAudioUnitErr_FormatNotSupported},
      {gain.get(), Format(2, 44100.0, kAudioFormatFlagsNativeFloatPacked), kAudioUnitErr_FormatNotSupported},
      {gain.get(), Format(2, 0.0), kAudioUnitErr_FormatNotSupported},
      {thru.get(), Format(2), 0},
      {thru.get(), Format(1), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AudioUnitSetProperty(c.unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Global, 0, &c.format,
                                   sizeof c.format),
              c.expected);
  AudioStreamBasicDescription read{};
  // One byte too few must be refused. The size is both input and output, so it is set again before
  // the call that should succeed.
  UInt32 size = sizeof read - 1;
  EXPECT_EQ(AudioUnitGetProperty(gain.get(), kAudioUnitProperty_StreamFormat, 0, 0, &read, &size), paramErr);
  size = sizeof read;
  EXPECT_EQ(AudioUnitGetProperty(gain.get(), kAudioUnitProperty_StreamFormat, 0, 0, &read, &size), 0);
  // Still the mono format of the first row: the three refusals after it changed nothing.
  EXPECT_EQ(read.mChannelsPerFrame, 1u);
  UInt32 list[2] = {};
  EXPECT_EQ(AudioUnitSetProperty(gain.get(), kAudioUnitProperty_ParameterList, 0, 0, list, 8),
            kAudioUnitErr_PropertyNotWritable);
  Float64 latency = 0.0;
  OpenUnit delay(kAudioUnitType_Effect, 'dlay');
  size = sizeof latency;
  EXPECT_EQ(AudioUnitGetProperty(delay.get(), kAudioUnitProperty_Latency, 0, 0, &latency, &size), 0);
  // The latency is in seconds, so 0.01 would be 441 frames at 44100 Hz.
  EXPECT_DOUBLE_EQ(latency, 0.01);
}

TEST_F(AudioUnits, ParametersAreHeldWithinTheirRange) {
  OpenUnit gain(kAudioUnitType_Effect, 'gain');
  // The rows build on each other. 40 is held at 12 and -200 at -96; the NaN is refused outright,
  // and its expected reading of -96 is what the row before it left behind.
  const struct {
    AudioUnitParameterID id;
    Float32 value;
    OSStatus answer;
    Float32 reads;
  } cases[] = {{0, -6.0f, 0, -6.0f}, {0, 40.0f, 0, 12.0f}, {0, -200.0f, 0, -96.0f},
               {0, std::nanf(""), paramErr, -96.0f}, {1, 1.0f, 0, 1.0f}, {9, 0.0f, kAudioUnitErr_InvalidParameter, 0.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(AudioUnitSetParameter(gain.get(), c.id, kAudioUnitScope_Global, 0, c.value, 0), c.answer);
    Float32 value = 0.0f;
    // Parameter 9 does not exist, so there is nothing to read back for it.
    if (c.id < 2) {
      EXPECT_EQ(AudioUnitGetParameter(gain.get(), c.id, kAudioUnitScope_Global, 0, &value), 0);
      EXPECT_EQ(value, c.reads);
    }
  }
  Float32 value = 0.0f;
  EXPECT_EQ(AudioUnitGetParameter(gain.get(), 0, kAudioUnitScope_Input, 0, &value), kAudioUnitErr_InvalidScope);
  AudioUnitParameterInfo info{};
  UInt32 size = sizeof info;
  // The element, 0 here, names the parameter whose description is wanted.
  ASSERT_EQ(AudioUnitGetProperty(gain.get(), kAudioUnitProperty_ParameterInfo, 0, 0, &info, &size), 0);
  EXPECT_STREQ(info.name, "Gain");
  EXPECT_EQ(info.unit, kAudioUnitParameterUnit_Decibels);
  EXPECT_EQ(info.minValue, -96.0f);
  EXPECT_EQ(info.maxValue, 12.0f);
}

TEST_F(AudioUnits, FactoryPresetsAndTheCurrentPreset) {
  // Counted before the unit opens and compared after the inner scope has closed it. A preset array
  // or name that the test or the unit failed to release would make the two counts differ.
  const SInt32 live = CFTesting::LiveObjectCount();
  {
    OpenUnit gain(kAudioUnitType_Effect, 'gain');
    CFArrayRef presets = nullptr;
    UInt32 size = sizeof presets;
    ASSERT_EQ(AudioUnitGetProperty(gain.get(), kAudioUnitProperty_FactoryPresets, 0, 0, &presets, &size), 0);
    ASSERT_EQ(CFArrayGetCount(presets), 3);
    const auto* second = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, 1));
    EXPECT_EQ(cftest::UTF8(second->presetName), "-6 dB");
    AUPreset choose = *second;
    // The array read from the property belongs to the caller. The chosen entry is copied out first
    // because the pointer to it came from the array.
    CFRelease(presets);
    ASSERT_EQ(AudioUnitSetProperty(gain.get(), kAudioUnitProperty_CurrentPreset, 0, 0, &choose, sizeof choose), 0);
    Float32 value = 0.0f;
    AudioUnitGetParameter(gain.get(), 0, 0, 0, &value);
    // Choosing the factory preset has moved the gain parameter itself, not just the current
    // preset's number and name.
    EXPECT_EQ(value, -6.0f);
    // -1 stands for a preset of the user's own, which is accepted with any name. The numbers 7 and
    // -2 below are neither that nor a factory preset, so they are refused.
    AUPreset mine{-1, CFSTR("My Preset")};
    ASSERT_EQ(AudioUnitSetProperty(gain.get(), kAudioUnitProperty_CurrentPreset, 0, 0, &mine, sizeof mine), 0);
    AUPreset current{};
    size = sizeof current;
    ASSERT_EQ(AudioUnitGetProperty(gain.get(), kAudioUnitProperty_CurrentPreset, 0, 0, &current, &size), 0);
    EXPECT_EQ(current.presetNumber, -1);
    EXPECT_EQ(cftest::UTF8(current.presetName), "My Preset");
    // The name came with a reference for the caller, so it is released here to keep the object
    // count even.
    CFRelease(current.presetName);
    AUPreset bad{7, nullptr};
    EXPECT_EQ(AudioUnitSetProperty(gain.get(), kAudioUnitProperty_CurrentPreset, 0, 0, &bad, sizeof bad),
              kAudioUnitErr_InvalidPropertyValue);
    bad.presetNumber = -2;
    EXPECT_EQ(AudioUnitSetProperty(gain.get(), kAudioUnitProperty_CurrentPreset, 0, 0, &bad, sizeof bad),
              kAudioUnitErr_InvalidPropertyValue);
  }
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
}

TEST_F(AudioUnits, ClassInfoRoundTripsThroughXMLAndRefusesAnotherUnit) {
  OpenUnit gain(kAudioUnitType_Effect, 'gain'), other(kAudioUnitType_Effect, 'dlay');
  AudioUnitSetParameter(gain.get(), 0, 0, 0, -3.5f, 0);
  AudioUnitSetParameter(gain.get(), 1, 0, 0, 1.0f, 0);
  CFPropertyListRef info = nullptr;
  UInt32 size = sizeof info;
  ASSERT_EQ(AudioUnitGetProperty(gain.get(), kAudioUnitProperty_ClassInfo, 0, 0, &info, &size), 0);
  auto xml = cftest::Own(CFPropertyListCreateXMLData(nullptr, info));
  CFRelease(info);
  ASSERT_NE(xml.get(), nullptr);
  auto back = cftest::Own(CFPropertyListCreateFromXMLData(nullptr, xml.get(), kCFPropertyListImmutable, nullptr));
  ASSERT_NE(back.get(), nullptr);
  // Moves the gain away from -3.5, so that reading -3.5 later proves the class info put it back.
  AudioUnitSetParameter(gain.get(), 0, 0, 0, 0.0f, 0);
  // The property's value is the reference itself, so the call takes the address of this variable
  // and the size of a pointer.
  CFPropertyListRef given = back.get();
  EXPECT_EQ(AudioUnitSetProperty(other.get(), kAudioUnitProperty_ClassInfo, 0, 0, &given, sizeof given),
            kAudioUnitErr_InvalidPropertyValue);
  ASSERT_EQ(AudioUnitSetProperty(gain.get(), kAudioUnitProperty_ClassInfo, 0, 0, &given, sizeof given), 0);
  Float32 value = 0.0f;
  AudioUnitGetParameter(gain.get(), 0, 0, 0, &value);
  EXPECT_EQ(value, -3.5f);
  AudioUnitGetParameter(gain.get(), 1, 0, 0, &value);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(AudioUnits, RenderPullsInputAndSuppliesItsOwnBuffers) {
  OpenUnit gain(kAudioUnitType_Effect, 'gain');
  Source source;
  PrepareEffect(gain.get(), source);
  AudioUnitSetParameter(gain.get(), 0, 0, 0, -6.0f, 0);
  TwoBuffers out;
  ASSERT_EQ(Render(gain.get(), 64, out), 0);
  EXPECT_EQ(source.calls.load(), 1);
  ASSERT_NE(out.Channel(0), nullptr);
  EXPECT_EQ(out.list()->mBuffers[0].mDataByteSize, 64u * 4);
  // Decibels to a factor: 10^(-6/20) is about 0.501, so frame 9 of channel 0 should come out near
  // 0.00501.
  const float g = std::pow(10.0f, -6.0f / 20.0f);
  EXPECT_FLOAT_EQ(out.Channel(0)[9], 0.010f * g);
  EXPECT_FLOAT_EQ(out.Channel(1)[9], 0.020f * g);
  // answers: another bus, too many frames (given buffers zeroed), the callback's error, uninitialised
  AudioTimeStamp stamp{};
  AudioUnitRenderActionFlags flags = 0;
  out.Clear(64);
  EXPECT_EQ(AudioUnitRender(gain.get(), &flags, &stamp, 1, 64, out.list()), kAudioUnitErr_InvalidElement);
  // 1024 frames are twice the limit of 512 that PrepareEffect set. The buffer starts at 1.0 so
  // that its last sample shows whether the refused render zeroed the whole of it.
  std::vector<float> mine(1024, 1.0f);
  out.Clear(1024);
  out.list()->mBuffers[0].mData = mine.data();
  out.list()->mBuffers[0].mDataByteSize = 1024 * 4;
  EXPECT_EQ(AudioUnitRender(gain.get(), &flags, &stamp, 0, 1024, out.list()), kAudioUnitErr_TooManyFramesToProcess);
  EXPECT_EQ(mine[1023], 0.0f);
  source.answer = -1234;
  // The error from the input callback comes back unchanged as the answer of the render.
  EXPECT_EQ(Render(gain.get(), 64, out), -1234);
  AudioUnitUninitialize(gain.get());
  EXPECT_EQ(Render(gain.get(), 64, out), kAudioUnitErr_Uninitialized);
}

TEST_F(AudioUnits, ShortfallAndInjectedFailures) {
  OpenUnit gain(kAudioUnitType_Effect, 'gain');
  Source source;
  // The armed failure is used up by the next Initialize, so the one inside PrepareEffect goes
  // through.
  AUTesting::FailNext(AUTesting::AUCall::Initialize, -4);
  EXPECT_EQ(AudioUnitInitialize(gain.get()), -4);
  PrepareEffect(gain.get(), source);
  AUTesting::SetRenderShortfall(40);
  TwoBuffers out;
  ASSERT_EQ(Render(gain.get(), 64, out), 0);
  // The shortfall is in bytes: the render answers 0 but reports 40 bytes, or 10 frames, where 64
  // frames would be 256 bytes.
  EXPECT_EQ(out.list()->mBuffers[0].mDataByteSize, 40u);
  AUTesting::SetRenderShortfall(0);
  AUTesting::FailNext(AUTesting::AUCall::Render, -5);
  EXPECT_EQ(Render(gain.get(), 64, out), -5);
  EXPECT_EQ(Render(gain.get(), 64, out), 0);  // only the next one
  // This failure is tied to one property. Setting the slice size passes by it and leaves it armed
  // for the sample rate.
  AUTesting::FailNext(AUTesting::AUCall::SetProperty, -6, kAudioUnitProperty_SampleRate);
  UInt32 frames = 256;
  EXPECT_EQ(AudioUnitSetProperty(gain.get(), kAudioUnitProperty_MaximumFramesPerSlice, 0, 0, &frames, 4), 0);
  Float64 rate = 48000.0;
  EXPECT_EQ(AudioUnitSetProperty(gain.get(), kAudioUnitProperty_SampleRate, 0, 0, &rate, 8), -6);
}

TEST_F(AudioUnits, ResetClearsTheDelayLineAtTheNextRender) {
  OpenUnit delay(kAudioUnitType_Effect, 'dlay');
  Source source;
  PrepareEffect(delay.get(), source);
  // 1 ms at 44100 Hz is 44.1 frames, which the unit uses as 44. The first input sample, 0.001, is
  // therefore expected at output frame 44, with silence before it.
  AudioUnitSetParameter(delay.get(), 0, 0, 0, 1.0f, 0);     // 44 frames
  AudioUnitSetParameter(delay.get(), 2, 0, 0, 100.0f, 0);   // wet only
  TwoBuffers out;
  Render(delay.get(), 64, out);
  EXPECT_NEAR(out.Channel(0)[0], 0.0f, 1e-9);
  EXPECT_FLOAT_EQ(out.Channel(0)[44], 0.001f);
  source.answer = 0;
  source.offset = 0.0f;
  // Without the reset, frame 10 of the next block would repeat input frame 64 + 10 - 44 = 30 of
  // the first one, about 0.031.
  ASSERT_EQ(AudioUnitReset(delay.get(), kAudioUnitScope_Global, 0), 0);
  Render(delay.get(), 64, out);
  EXPECT_NEAR(out.Channel(0)[10], 0.0f, 1e-9);  // nothing left of the first block
}

TEST_F(AudioUnits, MIDIGoesToMusicUnitsOnlyAndAFullRingRefuses) {
  OpenUnit gain(kAudioUnitType_Effect, 'gain'), sine(kAudioUnitType_MusicDevice, 'sine');
  ASSERT_EQ(AudioUnitInitialize(sine.get()), 0);
  // Gain is initialised too, so its refusal below comes from the kind of unit and not from its
  // state.
  ASSERT_EQ(AudioUnitInitialize(gain.get()), 0);
  EXPECT_EQ(MusicDeviceMIDIEvent(gain.get(), 0x90, 60, 100, 0), kAudioUnitErr_CannotDoInCurrentContext);
  const std::vector<UInt8> tooLong(257, 0xF0);
  EXPECT_EQ(MusicDeviceSysEx(sine.get(), tooLong.data(), 257), paramErr);
  // Controller messages fill the ring without starting a note. The mask keeps the data byte within
  // MIDI's 7 bits. All 1024 must fit, so the refused SysEx may not have taken a place.
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(MusicDeviceMIDIEvent(sine.get(), 0xB0, 1, UInt32(i & 0x7F), 0), 0);
  EXPECT_EQ(MusicDeviceMIDIEvent(sine.get(), 0x90, 60, 100, 0), kAudioUnitErr_CannotDoInCurrentContext);
  TwoBuffers out;
  ASSERT_EQ(Render(sine.get(), 64, out), 0);  // drains the ring
  EXPECT_EQ(MusicDeviceMIDIEvent(sine.get(), 0x90, 69, 127, 0), 0);
  // Note 69 is 440 Hz, roughly 100 frames a cycle at 44100 Hz, so 512 frames hold several cycles
  // and the peak is sure to fall among them.
  ASSERT_EQ(Render(sine.get(), 512, out), 0);
  float peak = 0.0f;
  for (int i = 0; i < 512; ++i) peak = std::max(peak, std::fabs(out.Channel(0)[i]));
  EXPECT_GT(peak, 0.1f);
  EXPECT_EQ(out.Channel(0)[100], out.Channel(1)[100]);
}

TEST_F(AudioUnits, ObserversHearEveryParameterForTheAnyID) {
  OpenUnit delay(kAudioUnitType_Effect, 'dlay');
  std::vector<AudioUnitParameterID> heard;
  // The lambda captures nothing, so it converts to the plain function pointer the observer call
  // takes; the vector travels through the context argument.
  const auto observer = [](void* context, AudioUnit, AudioUnitParameterID id) {
    static_cast<std::vector<AudioUnitParameterID>*>(context)->push_back(id);
  };
  const int token = platform::au::AddParameterObserver(delay.get(), observer, &heard);
  EXPECT_EQ(AUTesting::ObserverCount(delay.get()), 1u);
  AudioUnitParameter all{delay.get(), kAUParameterListener_AnyParameter, 0, 0};
  EXPECT_EQ(AUParameterListenerNotify(nullptr, nullptr, &all), 0);
  AudioUnitParameter one{delay.get(), 1, 0, 0};
  AUParameterListenerNotify(nullptr, nullptr, &one);
  // The any-parameter notice becomes one call for each of the delay's parameters, 0, 1 and 2, and
  // the single notice adds the last 1. The vector is read at once, so the calls must arrive before
  // Notify returns.
  EXPECT_EQ(heard, (std::vector<AudioUnitParameterID>{0, 1, 2, 1}));
  // The observer holds the address of heard, so it is removed while the vector still exists.
  platform::au::RemoveParameterObserver(delay.get(), token);
  EXPECT_EQ(AUTesting::ObserverCount(delay.get()), 0u);
  EXPECT_EQ(AUParameterListenerNotify(nullptr, nullptr, nullptr), paramErr);
}

TEST_F(AudioUnits, HostCallbacksAreAskedOnceARender) {
  OpenUnit sine(kAudioUnitType_MusicDevice, 'sine');
  struct Host {
    static OSStatus Beat(void*, Float64* beat, Float64* tempo) {
      *beat = 0.0, *tempo = 0.0;
      return kAudioUnitErr_CannotDoInCurrentContext;
    }
  };
  // The size passed below is two pointers, which covers the user data and the beat callback but
  // not the two null callbacks after them.
  HostCallbackInfo info{nullptr, &Host::Beat, nullptr, nullptr};
  // a shorter record is taken as far as it goes
  ASSERT_EQ(AudioUnitSetProperty(sine.get(), kAudioUnitProperty_HostCallbacks, 0, 0, &info, 2 * sizeof(void*)), 0);
  AudioUnitInitialize(sine.get());
  TwoBuffers out;
  Render(sine.get(), 32, out, 100.0);
  Render(sine.get(), 32, out, 132.0);
  int beats = 0;
  std::vector<Float64> times;
  for (const UnitLogEntry& e : AUTesting::UnitLog(sine.get())) {
    if (e.kind == UnitLogEntry::BeatAndTempo) {
      ++beats;
      EXPECT_EQ(e.answer, kAudioUnitErr_CannotDoInCurrentContext);
    }
    if (e.kind == UnitLogEntry::Render) times.push_back(e.time);
  }
  // One question for each render, even though the host's callback answers with an error both
  // times.
  EXPECT_EQ(beats, 2);
  EXPECT_EQ(times, (std::vector<Float64>{100.0, 132.0}));
}

TEST_F(AudioUnits, RenderAllocatesNothingAndTakesNoLock) {
  OpenUnit gain(kAudioUnitType_Effect, 'gain'), sine(kAudioUnitType_MusicDevice, 'sine');
  Source source;
  PrepareEffect(gain.get(), source);
  ASSERT_EQ(AudioUnitInitialize(sine.get()), 0);
  TwoBuffers out;
  Render(gain.get(), 64, out);  // first touches outside the count
  tph::test::ResetCountedAllocations();
  // Counting is armed inside the thread's own function, so the allocations made to start the
  // thread stay out of it.
  std::thread render([&] {
    const tph::test::CountAllocationsHere armed;
    for (int i = 0; i < 50; ++i) {
      Render(gain.get(), 512, out, i * 512.0);
      // One event before each render keeps the ring from filling, and puts the sending of MIDI
      // under the same count as rendering.
      MusicDeviceMIDIEvent(sine.get(), 0x90, UInt32(60 + i % 12), 100, 0);
      Render(sine.get(), 512, out, i * 512.0);
    }
  });
  render.join();
  EXPECT_EQ(tph::test::CountedAllocations(), 0);
  EXPECT_EQ(tph::test::CountedLocks(), 0);
}

TEST_F(AudioUnits, FormatChangesWhileARenderThreadRunsAndMIDIFromAnotherThread) {
  OpenUnit ring(kAudioUnitType_MusicEffect, 'ring');
  Source source;
  PrepareEffect(ring.get(), source);
  std::atomic<bool> stop{false};
  std::atomic<int> rendered{0};
  std::thread render([&] {
    TwoBuffers out;
    while (!stop.load()) {
      // Renders that fail while the format is changing are tolerated and simply not counted. 256
      // frames stay within each limit set below, which runs from 256 to 295.
      if (Render(ring.get(), 256, out) == 0 && out.Channel(0) != nullptr) rendered.fetch_add(1);
    }
  });
  // Plain integers will do: the MIDI thread alone writes them, and they are read after it has been
  // joined.
  int accepted = 0, unexpected = 0;
  std::thread midi([&] {
    for (int i = 0; i < 2000; ++i) {
      const OSStatus answer = MusicDeviceMIDIEvent(ring.get(), 0x90, UInt32(40 + i % 40), 90, 0);
      accepted += answer == 0 ? 1 : 0;
      // A full ring is the one refusal expected; any other answer counts as unexpected.
      unexpected += answer != 0 && answer != kAudioUnitErr_CannotDoInCurrentContext ? 1 : 0;
    }
  });
  for (int i = 0; i < 40; ++i) {
    // Alternates mono and stereo and raises the rate by 1 Hz each time, so each pass is a real
    // change for the unit to carry out under the running render.
    const AudioStreamBasicDescription format = Format(1 + UInt32(i % 2), 44100.0 + i);
    EXPECT_EQ(AudioUnitSetProperty(ring.get(), kAudioUnitProperty_StreamFormat, 0, 0, &format, sizeof format), 0);
    UInt32 frames = 256 + UInt32(i);
    EXPECT_EQ(AudioUnitSetProperty(ring.get(), kAudioUnitProperty_MaximumFramesPerSlice, 0, 0, &frames, 4), 0);
  }
  midi.join();
  while (rendered.load() < 10) std::this_thread::yield();
  // Stopped only after ten good renders, since the format loop could finish before the render
  // thread had done any work.
  stop.store(true);
  render.join();
  EXPECT_GE(accepted, 1024);  // a full ring refuses, but never before it holds 1024
  EXPECT_EQ(unexpected, 0);
}

}  // namespace
