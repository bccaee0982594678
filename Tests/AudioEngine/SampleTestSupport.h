// What the suites of the editor's sample, the audio clipboard and the preview share: the recorders'
// sandbox with the audio file factory, 16-bit WAVE files of known samples, a sample loaded through the
// factory with its read-ahead primed, and the system audio driver on a test device of the Audio layer
// (manual clock, output captured) pulling the master bus.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioFiles/CAudioFile.h"
#include "DriverTestSupport.h"
#include "PlayerTestSupport.h"
#include "RecorderTestSupport.h"
#include "StereoBlock.h"

namespace tph::test {

// A sine of the frequency at the rate, at half scale, as 16-bit samples.
inline std::vector<SInt16> Sine(size_t inFrames, double inFrequency, double inRate) {
  std::vector<SInt16> samples(inFrames);
  for (size_t i = 0; i < inFrames; ++i)
    samples[i] = SInt16(std::lround(16384.0 * std::sin(2.0 * M_PI * inFrequency * double(i) / inRate)));
  return samples;
}

class SampleSandbox : public RecordingSandbox {
protected:
  static constexpr UInt16 kEditorProperties = 7;

  void TearDown() override {
    if (mSample) mSample->SetAudioManager(nullptr, 0);
    mSample.reset();
    CloseDevice();
    RecordingSandbox::TearDown();
  }

  // A 16-bit WAVE of the channels in the sandbox; its path.
  std::string Wave(const std::string& inName, const std::vector<std::vector<SInt16>>& inChannels,
                   UInt32 inRate = 44100) {
    const std::string path = Path(inName);
    WriteWAVE16(path, inChannels, inRate);
    return path;
  }
  // A new sample on the file, as the editor opens one.
  CAudioSample& Load(const std::string& inPath, UInt32 inTempFrames = 8192) {
    if (mSample) mSample->SetAudioManager(nullptr, 0);
    mSample = std::make_unique<CAudioSample>();
    FSRef ref = RefOf(inPath);
    EXPECT_EQ(mSample->Initialize(&ref, 0, kEditorProperties, 0, inTempFrames, 0, nullptr), 0);
    mGUI.SetManager(mSample.get());
    mSample->AddReceiver(&mReceiver);
    return *mSample;
  }
  CAudioSample& Sample() { return *mSample; }
  // The read-ahead holds the block of the position before playback starts.
  void Prime(UInt32 inPosition) {
    float left[1], right[1];
    float* pair[] = {left, right};
    UInt32 read = 0;
    mSample->GetAudioFile()->ReadASync(pair, 2, 1, &read, inPosition, 0, 1);
    ASSERT_EQ(mSample->GetAudioFile()->WaitForIOASyncCompletition(300), 0);
  }
  // The sample's next render cycle of frames, called as the bus calls it.
  SInt16 Render(StereoBlock& ioOut, UInt32* outDelivered, float inRate = 44100.0f) {
    return mSample->FillAudioBuffers(0, ioOut.Pair(), 2, UInt32(ioOut.left.size()), outDelivered, 0, inRate);
  }

  // The system driver on a stereo test device of the frame size, pulling the master bus.
  void OpenDevice(UInt32 inFrameSize) {
    UseOnlyTestDevices();
    mDevice = AudioTestDevice::Create({.name = "Sample", .inputStreams = {}, .outputStreams = {2},
                                       .frameSize = inFrameSize});
    AudioTest::SetDefaultDevices(0, mDevice->ID());
    AudioTest::DrainNotifications();
    mDriver = std::make_unique<CCoreAudioDriver>();
    ASSERT_EQ(mDriver->DoCommand(kAudioDriverCmd_Open, nullptr), 0);
    ASSERT_EQ(mBus.Initialize(8192, 0, nullptr), 0);
    TurnOn(mBus);
    mOutput = std::make_unique<CAudioOutputManager>();
    mOutput->SetAudioManager(&mBus);
    mDriver->AddAudioOutputManager(mOutput.get());
    mOutput->ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(mDriver.get()));
  }
  void CloseDevice() {
    if (mDriver) {
      mDriver->DoCommand(kAudioDriverCmd_Close, nullptr);
      if (mOutput) mDriver->RemoveAudioOutputManager(mOutput.get());
    }
    mOutput.reset();
    mDriver.reset();
    mDevice.reset();
    AudioTest::ResetForTests();
  }
  // What the device played in that many cycles, interleaved.
  std::vector<float> Play(UInt32 inCycles) {
    mDevice->CaptureOutput(true, 1 << 20);
    mDevice->Step(inCycles);
    std::vector<float> out = mDevice->TakeOutput(0);
    mDevice->CaptureOutput(false, 0);
    return out;
  }

  std::unique_ptr<CAudioSample> mSample;
  PlayerGUI mGUI;
  PlayerReceiver mReceiver;
  CAudioManager mBus;
  std::shared_ptr<AudioTestDevice> mDevice;
  std::unique_ptr<CCoreAudioDriver> mDriver;
  std::unique_ptr<CAudioOutputManager> mOutput;
};

}  // namespace tph::test
