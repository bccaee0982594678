// The SMDI driver's tests: the simulated SMDI sampler attached beneath the SCSI layer's simulation, its
// address for a driver, a memory file and a progress display whose cancel a test presses; the manual
// clock (every wait moves it on).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Platform/SCSI/SCSITestSupport.h"
#include "SCSI/Sim/SCSISimSMDISampler.h"
#include "Samplers/Drivers/CSMDISampler.h"
#include "Samplers/Drivers/SDSTestSupport.h"
#include "System/Testing/SystemTesting.h"

namespace tph::test {

// The SCSI drivers' tests: the simulation alone, the manual clock and a progress display a test cancels.
class SCSISamplerFixture : public SCSILayerTest {
protected:
  void SetUp() override {
    SCSILayerTest::SetUp();
    SystemTesting::UseManualClock();
    progress = new CancellableProgress;
    CProgressBarUser::AssignProgressBarImp(progress);
  }
  void TearDown() override {
    CProgressBarUser::ReleaseProgressBarImp();
    SystemTesting::Reset();
    SCSILayerTest::TearDown();
  }

  CancellableProgress* progress = nullptr;
};

class SMDIFixture : public SCSISamplerFixture {
protected:
  void TearDown() override {
    sim.reset();
    SCSISamplerFixture::TearDown();
  }
  // Attaches a sampler and answers its address on the device-interface path.
  SCSIInterface Attach(const SMDISimOptions& inOptions = {}) {
    sim = std::make_shared<SCSISimSMDISampler>(inOptions);
    SCSIInterface address = {};
    address.devIdent.targetID = UInt8(SCSISim::Attach(sim));
    address.useDeviceInterface = 1;
    address.peripheralDeviceType = 3;
    return address;
  }
  std::unique_ptr<CSMDISampler> Driver(SInt16 inID, SCSIInterface inAddress) {
    return std::make_unique<CSMDISampler>(inID, &inAddress);
  }
  // The SEND payloads the sampler took with that message ID.
  std::vector<std::vector<UInt8>> SentWithID(UInt16 inID) const {
    std::vector<std::vector<UInt8>> found;
    for (const auto& message : sim->Received())
      if (message.size() >= 6 && UInt16((message[4] << 8) | message[5]) == inID) found.push_back(message);
    return found;
  }
  // The RECEIVE commands' allocation lengths, in order.
  std::vector<UInt32> ReceiveLengths() const {
    std::vector<UInt32> lengths;
    for (const auto& entry : sim->Trace())
      if (!entry.cdb.empty() && entry.cdb[0] == 0x08) lengths.push_back(entry.asked);
    return lengths;
  }

  std::shared_ptr<SCSISimSMDISampler> sim;
};

// A sample of the simulated sampler: the words ramp through the depth's range.
inline SMDISimSample RampSample(UInt32 inFrames, UInt8 inChannels, UInt8 inBits = 16, std::string inName = "RAMP") {
  SMDISimSample sample;
  sample.bits = inBits;
  sample.channels = inChannels;
  sample.frames = inFrames;
  sample.name = std::move(inName);
  const SInt64 top = SInt64(1) << (inBits - 1);
  for (UInt32 f = 0; f < inFrames; ++f)
    for (UInt8 c = 0; c < inChannels; ++c)
      sample.words.push_back(SInt32(((SInt64(f) * 977 + c * 31337) % (2 * top)) - top));
  return sample;
}

// A length-prefixed name.
inline std::vector<unsigned char> PName(const std::string& inName) {
  std::vector<unsigned char> name(256, 0);
  name[0] = UInt8(inName.size());
  std::copy(inName.begin(), inName.end(), name.begin() + 1);
  return name;
}

// Fills a memory file with samples exactly on the 16-bit grid (k / 32768).
inline void FillOnGrid(MemoryAudioFile& ioFile) {
  for (size_t c = 0; c < ioFile.samples.size(); ++c)
    for (size_t f = 0; f < ioFile.samples[c].size(); ++f)
      ioFile.samples[c][f] = float(SInt32((f * 1231 + c * 7919) % 65536) - 32768) / 32768.0f;
}

}  // namespace tph::test
