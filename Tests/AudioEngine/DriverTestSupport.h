// What the driver tests share: a driver of a device that exists only in memory (its I/O cycle is run by
// the test, on a thread of the test's own), the manager of that driver kind, a generator that renders a
// ramp of its own position (every sample of every cycle its own), and a generator that plays what its
// input manager received, as a live input does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverManager.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/CaseName.h"

namespace tph::test {

// The device the test driver opens.
struct TestDevice {
  UInt32 inputs = 2;
  UInt32 outputs = 2;
  SInt32 maxInputFrames = 1024;
  SInt32 maxOutputFrames = 1024;
  SInt32 frames = 256;  // the current size of both sides
  float rate = 44100.0f;
  SInt32 inputLatency = -1;
  SInt32 outputLatency = -1;
};

// A driver whose device is the TestDevice above. Opening takes the device's channels and sizes under the
// lock, allocates the buffers, enters state 2 and broadcasts 2815 with the driver; starting and stopping
// set states 4 and 3. Each operation the commands reach is noted in the log (main thread).
class TestAudioDriver : public CAudioDriver {
public:
  TestDevice mDevice;
  std::vector<SInt16> mOpenResults;  // what the next openings answer, in turn (none left: they open)
  SInt16 mStartResult = 0;  // what the next starts answer (0: they start)
  std::vector<std::string> mLog;

  ~TestAudioDriver() override { Lock(); }

  Boolean CanSamplingFrequency(float inRate) override { return inRate == 44100.0f || inRate == 48000.0f; }

  // One device cycle, as the device's I/O procedure runs it (render thread): the driver's render cycle
  // (3290 when locked), nothing unless running; the input (one array of the current frames per input
  // channel) into the input buffers and to the input managers; in IRQ mode the output buffers rendered
  // and copied out (one array of at least the current frames per output channel).
  SInt16 RunCycle(const float* const* inInput, float* const* outOutput) {
    const RenderCycleGuard cycle(*this);
    if (!cycle.Entered()) return kResultLockedSkipped;
    if (GetCurrentState() != kAudioDriverStateRunning) return 0;
    const UInt32 frames = static_cast<UInt32>(GetCurrentAudioBufferInSize());
    if (inInput != nullptr && GetInputBuffers() != nullptr) {
      for (UInt32 c = 0; c < CountInputBuffers(); ++c)
        if (GetInputBuffers()[c] != nullptr) std::memcpy(GetInputBuffers()[c], inInput[c], frames * sizeof(float));
      DeliverInputToManagers();
    }
    if (!IsUsingIRQ()) return 0;
    const UInt32 rendered = RenderOutputManagers();
    for (UInt32 c = 0; c < CountOutputBuffers() && outOutput != nullptr; ++c)
      if (GetOutputBuffers()[c] != nullptr) std::memcpy(outOutput[c], GetOutputBuffers()[c], rendered * sizeof(float));
    return 0;
  }

  // Takes the device's channels and sizes and allocates for them, under one lock.
  SInt16 TakeDevice() {
    const LockGuard lock(*this);
    {
      mNumOfInputChannels = mDevice.inputs;
      mNumOfOutputChannels = mDevice.outputs;
      mMaxInputBufferSize = mDevice.maxInputFrames;
      mMaxOutputBufferSize = mDevice.maxOutputFrames;
      mMinInputBufferSize = mMinOutputBufferSize = 16;
      mPreferredInputBufferSize = mPreferredOutputBufferSize = mDevice.frames;
      mCurrentInputBufferSize.store(mDevice.frames);
      mCurrentOutputBufferSize.store(mDevice.frames);
      mOutputSampleRate.store(mDevice.rate);
      mInputSampleRate.store(mDevice.rate);
      mInputLatency = mDevice.inputLatency;
      mOutputLatency = mDevice.outputLatency;
      mInputsActive.store(1);
    }
    return AllocateAudioBuffers();
  }
  void SetState(UInt16 inState) { mState.store(inState); }
  using CAudioDriver::AllocateAudioBuffers;
  using CAudioDriver::DeliverInputToManagers;
  using CAudioDriver::RenderOutputManagers;

protected:
  SInt16 DoOpenDriver(FSSpec*) override {
    mLog.push_back("open");
    if (!mOpenResults.empty()) {
      const SInt16 planned = mOpenResults.front();
      mOpenResults.erase(mOpenResults.begin());
      if (planned != 0) return planned;
    }
    const SInt16 result = TakeDevice();
    if (result != 0) return result;
    mState.store(kAudioDriverStateOpen);
    BroadcastMessageToReceivers(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(this));
    return 0;
  }
  SInt16 DoCloseDriver() override {
    mLog.push_back("close");
    mState.store(kAudioDriverStateClosed);
    return 0;
  }
  SInt16 DoStart() override {
    mLog.push_back("start");
    if (mStartResult != 0) return mStartResult;
    mState.store(kAudioDriverStateRunning);
    return 0;
  }
  SInt16 DoStop() override {
    mLog.push_back("stop");
    if (GetCurrentState() > kAudioDriverStateOpen) mState.store(kAudioDriverStateStopped);
    return 0;
  }
  SInt16 DoSetOutputSampleRate(float inRate) override {
    mLog.push_back("output rate " + std::to_string(static_cast<int>(inRate)));
    mOutputSampleRate.store(inRate);
    return 0;
  }
  SInt16 DoSetInputSampleRate(float inRate) override {
    mLog.push_back("input rate " + std::to_string(static_cast<int>(inRate)));
    mInputSampleRate.store(inRate);
    return 0;
  }
  SInt16 DoChangeAudioBufferSize(UInt32 inFrames) override {
    mLog.push_back("buffer size " + std::to_string(inFrames));
    return 0;
  }
  SInt16 DoSetDirectAudioMonitor(UInt8 inOn) override {
    mLog.push_back("direct monitor " + std::to_string(inOn));
    return 0;
  }
  SInt16 DoUpdateAudioDriverList() override {
    mLog.push_back("update list");
    return 0;
  }
};

// The manager of the test driver kind: one driver listed ("Test Audio", or as many as asked), one
// TestAudioDriver made with it and deleted with it.
class TestDriverManager : public CAudioDriverManager {
public:
  explicit TestDriverManager(UInt32 inListed = 1) : mListed(inListed) { mAudioDriver = mDriver = new TestAudioDriver; }
  ~TestDriverManager() override { delete mDriver; }
  SInt16 BuildDriversList(const FSSpec*) override {
    for (UInt32 i = 1; i <= mListed; ++i) {
      FSSpec spec{};
      const std::string name = "Test Audio " + std::to_string(i);
      spec.name[0] = static_cast<unsigned char>(name.size());
      std::memcpy(spec.name + 1, name.data(), name.size());
      mDriversList.push_back(spec);
    }
    return 0;
  }
  TestAudioDriver* Driver() const { return mDriver; }

private:
  UInt32 mListed;
  TestAudioDriver* mDriver;
};

// The router's system audio kind made as the test driver's on the device.
inline void UseTestDriverKind(const TestDevice& inDevice) {
  CAudioDriverRouter::SetCoreAudioDriverManagerFactory([inDevice] {
    auto* manager = new TestDriverManager;
    manager->Driver()->mDevice = inDevice;
    return manager;
  });
}

// The router with the test driver's kind on the device, a master bus of 4096 frames (on) on a new output
// manager signed to the router, the driver opened (2815 allocates the managers) and started.

inline void OpenTestDriver(const TestDevice& inDevice, CAudioManager& ioBus,
                           std::unique_ptr<CAudioOutputManager>& outOutput) {
  UseTestDriverKind(inDevice);
  ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
  CAudioDriverRouter& router = *CAudioDriverRouter::GetAudioDriverRouter();
  ASSERT_EQ(router.PreInitialize(), 0);
  ASSERT_EQ(ioBus.Initialize(4096, 0, nullptr), 0);
  UInt8 on = 1;
  ioBus.DoCommand(kAudioGenCmd_TurnOn, &on);
  outOutput = std::make_unique<CAudioOutputManager>();
  outOutput->SetAudioManager(&ioBus);
  ASSERT_EQ(outOutput->SignToAudioDriverRouter(), 0);
  ASSERT_EQ(router.Initialize(outOutput.get()), 0);
  ASSERT_EQ(static_cast<TestDriverManager*>(router.GetAudioDriverManager(kCoreAudioDriverID))
                ->Driver()
                ->DoCommand(kAudioDriverCmd_Start, nullptr),
            0);
}

// Renders left (position + i + 1) x step and right -(position + i + 1) x step, adding (mix 1) or
// writing, and counts its frames as its position.
class RampGenerator : public CAudioGenerator {
public:
  explicit RampGenerator(float inStep = 1.0f / 65536.0f) : mStep(inStep) {}
  ~RampGenerator() override { Lock(); }
  static float Left(UInt64 inFrame, float inStep) { return float(inFrame + 1) * inStep; }
  std::atomic<UInt64> mFrames{0};
  float mStep;

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8 inMix, float) override {
    const UInt64 start = mFrames.load(std::memory_order_relaxed);
    for (UInt16 c = 0; c < inChannels; ++c) {
      const float sign = c == 0 ? 1.0f : -1.0f;
      for (UInt32 i = 0; i < inFrames; ++i)
        ioBuffers[c][i] = (inMix ? ioBuffers[c][i] : 0.0f) + sign * Left(start + i, mStep);
    }
    mFrames.store(start + inFrames, std::memory_order_relaxed);
    *outDelivered = inFrames;
    return 0;
  }
};

// Plays what its input manager received (the newest complete set), as a live input does; the input
// manager is changed under the generator's lock, so that the render thread has let go of the old one.
class InputEchoGenerator : public CAudioGenerator {
public:
  ~InputEchoGenerator() override { Lock(); }
  void SetInput(CAudioInputManager* inInput) {
    const LockGuard lock(*this);
    mInput = inInput;
  }
  std::atomic<SInt32> mLastResult{0};

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8 inMix, float) override {
    if (mInput == nullptr) return 0;
    float* pair[2] = {mScratch[0], mScratch[1]};
    UInt32 frames = std::min<UInt32>(inFrames, kFrames);
    UInt32 got = 0;
    mLastResult.store(mInput->FillOutAudioBuffers(pair, inChannels, frames, &got), std::memory_order_relaxed);
    for (UInt16 c = 0; c < std::min<UInt16>(inChannels, 2); ++c)
      for (UInt32 i = 0; i < got; ++i) ioBuffers[c][i] = (inMix ? ioBuffers[c][i] : 0.0f) + pair[c][i];
    *outDelivered = got;
    return 0;
  }

private:
  static constexpr UInt32 kFrames = 4096;
  CAudioInputManager* mInput = nullptr;
  float mScratch[2][kFrames] = {};
};

// The name of a table row with a name field.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& inInfo) {
  return CaseName(inInfo.param.name);
}

// The Audio layer back as before first use, with only the devices a test makes (no PortAudio, no null
// device), and the system driver opening the hardware's defaults.
inline void UseOnlyTestDevices() {
  AudioTest::ResetForTests();
  AudioLayer::Options options;
  options.portAudio = false;
  options.listNullDevice = false;
  AudioLayer::Configure(options);
  gUseDefaultIODevices = 1;
  gInputDeviceUID[0] = gOutputDeviceUID[0] = 0;
}

inline void TurnOn(CAudioGenerator& ioGenerator) {
  UInt8 on = 1;
  ioGenerator.DoCommand(kAudioGenCmd_TurnOn, &on);
}

// Per-channel arrays of frames and the pointer table a cycle takes.
struct ChannelBlock {
  std::vector<std::vector<float>> channels;
  std::vector<float*> pointers;
  ChannelBlock(UInt32 inChannels, UInt32 inFrames, float inValue = 0.0f)
      : channels(inChannels, std::vector<float>(inFrames, inValue)) {
    for (auto& channel : channels) pointers.push_back(channel.data());
  }
  float* const* Pointers() { return pointers.data(); }
  void Fill(float inValue) {
    for (auto& channel : channels) std::fill(channel.begin(), channel.end(), inValue);
  }
};

}  // namespace tph::test
