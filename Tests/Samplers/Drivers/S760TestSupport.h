// The S-760 driver's tests: the simulated S-760 attached beneath the SCSI layer's simulation, its MIDI
// peer the only endpoint of the client's two ports, its address on the device-interface path, and a
// memory file; the auto-advance clock (every poll of the clock moves it on).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SCSI/SCSILayer.h"
#include "SCSI/Sim/SCSISimS760.h"
#include "Samplers/Drivers/CS760Sampler.h"
#include "Samplers/Drivers/SDSTestSupport.h"

namespace tph::test {

class S760Fixture : public SDSFixture {
protected:
  void SetUp() override {
    SDSFixture::SetUp();
    SCSILayer::Configure({.sg = false});
    SCSILayer::ResetForTests();
  }
  void TearDown() override {
    s760.reset();
    SCSILayer::ResetForTests();
    SDSFixture::TearDown();
  }
  // Attaches a sampler and makes the ports on its MIDI peer; answers its address.
  SCSIInterface Attach(const S760SimOptions& inOptions = {}) {
    s760 = std::make_shared<SCSISimS760>(inOptions);
    SCSIInterface address = {};
    address.devIdent.targetID = UInt8(SCSISim::Attach(s760));
    address.useDeviceInterface = 1;
    address.peripheralDeviceType = 3;
    in = std::make_unique<CCoreMIDIInPort>();
    out = std::make_unique<CCoreMIDIOutPort>();
    EXPECT_EQ(in->Initialize(mClient, 0, 128, 128), noErr);
    EXPECT_EQ(out->Initialize(mClient, 0, 128, 128), noErr);
    return address;
  }
  // The data commands of the trace: (opcode, byte 1, slot).
  struct DataCommand {
    UInt8 opcode, byte1;
    UInt32 slot;
    bool operator==(const DataCommand&) const = default;
  };
  std::vector<DataCommand> DataCommands() const {
    std::vector<DataCommand> found;
    for (const auto& entry : s760->Trace())
      if (entry.cdb.size() == 6 && (entry.cdb[0] == 0x08 || entry.cdb[0] == 0x0A))
        found.push_back({entry.cdb[0], entry.cdb[1], UInt32(entry.cdb[2]) << 8 | entry.cdb[3]});
    return found;
  }
  // The remote-mode data (1 open, 0 close) of every remote-mode message the sampler took, in order.
  std::vector<int> RemoteSwitches() const {
    std::vector<int> found;
    for (const auto& message : s760->MIDIReceived())
      if (message.size() == 13) found.push_back(message[10]);
    return found;
  }

  std::shared_ptr<SCSISimS760> s760;
};

// A length-prefixed name of 256 bytes.
inline std::vector<unsigned char> S760Name(const std::string& inName) {
  std::vector<unsigned char> name(256, 0);
  name[0] = UInt8(inName.size());
  std::copy(inName.begin(), inName.end(), name.begin() + 1);
  return name;
}

// The 16 name bytes of a header as text.
inline std::string HeaderName(const std::array<UInt8, 56>& inHeader) {
  return std::string(inHeader.begin() + 8, inHeader.begin() + 24);
}

}  // namespace tph::test
