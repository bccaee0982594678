// The Sample Dump driver's tests: an audio file in memory (its samples by channel, its parameters and
// loop; a write can be made to fail, as a full disk does), the client with an input and an output port on
// a simulated sampler, and a progress display whose cancel a test presses.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "AudioFiles/CAudioFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "MIDI/Sim/SimSDSSampler.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Samplers/Drivers/CSampler.h"
#include "Samplers/Drivers/CMIDISampler.h"
#include "Samplers/MIDI/CCoreMIDIInPort.h"
#include "Samplers/MIDI/CCoreMIDIOutPort.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"
#include "Support/ProgressDouble.h"
#include "System/Testing/SystemTesting.h"

namespace tph::test {

class MemoryAudioFile : public CAudioFile {
public:
  MemoryAudioFile(UInt16 inChannels, UInt32 inFrames, float inRate = 44100.0f)
      : samples(inChannels, std::vector<float>(inFrames, 0.0f)) {
    prms.SetNumOfChannels(inChannels);
    prms.SetNumOfFrames(inFrames);
    prms.SetBitPerSample(16);
    prms.SetSamplingFreq(inRate);
  }
  SInt16 SetAudioFilePrms(CAudioFilePrms* inPrms) override {
    prms = *inPrms;
    ++prmsSet;
    for (auto& channel : samples) channel.resize(prms.GetNumOfFrames(), 0.0f);
    return 0;
  }
  CAudioFilePrms* GetAudioFilePrms() override { return new CAudioFilePrms(prms); }
  UInt16 GetNumOfChannels() override { return UInt16(samples.size()); }
  UInt32 GetNumOfFrames() override { return prms.GetNumOfFrames(); }
  float GetSamplingFreq() override { return prms.GetSamplingFreq(); }
  SInt16 GetAudioLoop(CAudioLoop* outLoop) override {
    prms.GetAudioLoop(outLoop);
    return 0;
  }
  SInt16 SetAudioLoop(CAudioLoop* inLoop) override {
    prms.SetAudioLoop(inLoop);
    return 0;
  }
  SInt16 ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outRead, UInt32 inPosition, UInt8,
                  SInt16) override {
    const UInt32 frames = std::min<UInt32>(inFrames, GetNumOfFrames() - std::min(inPosition, GetNumOfFrames()));
    for (UInt16 channel = 0; channel < inChannels && channel < samples.size(); ++channel)
      std::copy_n(samples[channel].begin() + inPosition, frames, ioBuffers[channel]);
    *outRead = frames;
    return 0;
  }
  SInt16 SaveOrigSync(float** inBuffers, UInt16, UInt32 inFrames, UInt32* outWritten, UInt32 inPosition,
                      UInt8) override {
    const UInt32 room = inPosition < writeLimit ? writeLimit - inPosition : 0;
    const UInt32 frames = std::min(inFrames, room);
    if (samples[0].size() < inPosition + frames) samples[0].resize(inPosition + frames, 0.0f);
    std::copy_n(inBuffers[0], frames, samples[0].begin() + inPosition);
    *outWritten = frames;
    return frames < inFrames ? SInt16(dskFulErr) : SInt16(0);
  }
  SInt16 ResetSyncAudioBuffers(UInt8) override { return 0; }
  SInt16 ResetAudioBuffers(UInt8) override { return 0; }
  SInt16 PreLoadSync(UInt32) override { return 0; }
  SInt16 PreLoadASync(UInt32, SInt16) override { return 0; }
  SInt16 ReadASync(float**, UInt16, UInt32, UInt32*, UInt32, UInt8, SInt16) override { return 0; }
  SInt16 ReadEditSync(float**, UInt16, UInt32, UInt32*, UInt32, UInt8, SInt16) override { return 0; }
  SInt16 GetSampleDataSync(char*, UInt32, UInt32*, UInt32) override { return 0; }
  SInt16 SaveASync(float**, UInt16, UInt32, UInt32*, UInt8, UInt8) override { return 0; }
  SInt16 SaveSync(float**, UInt16, UInt32, UInt32*, UInt32, UInt8, UInt8) override { return 0; }
  SInt16 EndSaveEditASync() override { return 0; }
  SInt16 EndSaveOrigASync() override { return 0; }

  void SetLoop(UInt32 inStart, UInt32 inEnd, SInt16 inType) {
    CAudioLoop loop(inStart, inEnd, inType);
    prms.SetAudioLoop(&loop);
  }
  CAudioLoop Loop() const {
    CAudioLoop loop;
    prms.GetAudioLoop(&loop);
    return loop;
  }

  std::vector<std::vector<float>> samples;
  CAudioFilePrms prms;
  int prmsSet = 0;
  UInt32 writeLimit = UINT32_MAX;  // frames a write may reach before the disk is full
};

// A handle on a memory file, released at the end.
struct MemoryFile {
  MemoryFile(UInt16 inChannels, UInt32 inFrames, float inRate = 44100.0f)
      : file(new MemoryAudioFile(inChannels, inFrames, inRate)) {}
  ~MemoryFile() { file->Release(nullptr); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  MemoryAudioFile* operator->() const { return file; }
  MemoryAudioFile* file;
};

// A progress display whose cancel is pressed by a test; it counts its updates.
class CancellableProgress : public ProgressDouble {
public:
  std::function<bool(SInt32)> pressed = [](SInt32) { return false; };
  int updates = 0;
  int begun = 0;
  int ended = 0;

protected:
  void Begun(const std::string&) override { ++begun; }
  void Ended() override { ++ended; }
  SInt16 Updated(SInt32 inDone) override {
    ++updates;
    return pressed(inDone) ? SInt16(-128) : SInt16(0);
  }
};

// The client signed in, a simulated sampler, and an input and an output port on it; the auto-advance
// clock (the suite's reset puts the class-wide settings back).
class SDSFixture : public MIDIClientFixture {
protected:
  void SetUp() override {
    MIDIClientFixture::SetUp();
    SystemTesting::UseAutoAdvance();
    progress = new CancellableProgress;
    CProgressBarUser::AssignProgressBarImp(progress);
  }
  void TearDown() override {
    in.reset();
    out.reset();
    sim.reset();
    CProgressBarUser::ReleaseProgressBarImp();
    MIDIClientFixture::TearDown();
  }
  // Makes the sampler and the ports on it (its endpoints are the only ones).
  void MakeSampler(const SimSDSOptions& inOptions = {}) {
    sim = SimSDSSampler::Create(inOptions);
    in = std::make_unique<CCoreMIDIInPort>();
    out = std::make_unique<CCoreMIDIOutPort>();
    ASSERT_EQ(in->Initialize(mClient, 0, 128, 128), noErr);
    ASSERT_EQ(out->Initialize(mClient, 0, 128, 128), noErr);
  }
  std::shared_ptr<SimSDSSampler> sim;
  std::unique_ptr<CCoreMIDIInPort> in;
  std::unique_ptr<CCoreMIDIOutPort> out;
  CancellableProgress* progress = nullptr;
};

// The messages of a type in an inbox log.
inline std::vector<std::vector<UInt8>> OfType(const std::vector<std::vector<UInt8>>& inLog, UInt8 inType) {
  std::vector<std::vector<UInt8>> found;
  for (const auto& message : inLog)
    if (message.size() >= 4 && message[0] == 0xF0 && message[1] == 0x7E && message[3] == inType)
      found.push_back(message);
  return found;
}

}  // namespace tph::test
