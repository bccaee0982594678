// The Sample Dump driver's tests: a handle on an audio file in memory, the client with an input and an
// output port on a simulated sampler, and a progress display whose cancel a test presses.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "MIDI/Sim/SimSDSSampler.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Samplers/Drivers/CMIDISampler.h"
#include "Samplers/Drivers/CSampler.h"
#include "Samplers/Drivers/MemoryAudioFile.h"
#include "Samplers/MIDI/CCoreMIDIInPort.h"
#include "Samplers/MIDI/CCoreMIDIOutPort.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"
#include "Support/ProgressDouble.h"
#include "System/Testing/SystemTesting.h"

namespace tph::test {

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
  std::string lastBegun;  // "title / text / total ..."
  int ended = 0;

protected:
  void Begun(const std::string& inWhat) override {
    ++begun;
    lastBegun = inWhat;
  }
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
