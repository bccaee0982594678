// The Akai tests, on the SCSI drivers' fixture (SMDITestSupport.h: the simulation alone, the manual clock,
// a progress display whose cancel a test presses): the simulated Akai sampler attached beneath the SCSI
// layer's simulation, its address, and the mode commands and messages of the trace.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Platform/SCSI/SCSITestSupport.h"
#include "SCSI/Sim/SCSISimAkaiSampler.h"
#include "Samplers/Drivers/CAkaiSampler.h"
#include "Samplers/Drivers/SMDITestSupport.h"
#include "System/Testing/SystemTesting.h"

namespace tph::test {

class AkaiFixture : public SCSISamplerFixture {
protected:
  void TearDown() override {
    sim.reset();
    SCSISamplerFixture::TearDown();
  }
  SCSIInterface Attach(AkaiSimOptions inOptions = {}) {
    sim = std::make_shared<SCSISimAkaiSampler>(std::move(inOptions));
    address = {};
    address.devIdent.targetID = UInt8(SCSISim::Attach(sim));
    address.useDeviceInterface = 1;
    address.peripheralDeviceType = 3;
    return address;
  }
  std::unique_ptr<CAkaiSampler> Driver() { return std::make_unique<CAkaiSampler>(&address); }

  // The vendor commands of the trace in order, as letters: M1x / M0 mode, S send, D sample data sent, E
  // enquiry, R receive (a letter d after E or R for sample data).
  std::string Commands() const {
    std::string out;
    for (const auto& entry : sim->Trace()) {
      if (entry.cdb.empty()) continue;
      const bool data = entry.cdb.size() > 5 && (entry.cdb[5] & 0x80) != 0;
      switch (entry.cdb[0]) {
        case 0x09: out += entry.cdb[2] ? (entry.cdb[3] ? "M11 " : "M10 ") : "M0 "; break;
        case 0x0C: out += data ? "D " : "S "; break;
        case 0x0D: out += data ? "Ed " : "E "; break;
        case 0x0E: out += data ? "Rd " : "R "; break;
        default: break;
      }
    }
    return out;
  }
  // Whether every send, enquiry and receive lies between a switch to SCSI mode and one back, and the trace
  // ends in MIDI mode.
  bool EveryExchangeBetweenModes() const {
    bool inSCSI = false;
    for (const auto& entry : sim->Trace()) {
      if (entry.cdb.empty()) continue;
      if (entry.cdb[0] == 0x09) inSCSI = entry.cdb[2] != 0;
      if ((entry.cdb[0] == 0x0C || entry.cdb[0] == 0x0D || entry.cdb[0] == 0x0E) && !inSCSI) return false;
    }
    return !inSCSI;
  }
  // The messages the sampler took with that function code.
  std::vector<std::vector<UInt8>> Sent(UInt8 inFunction) const {
    std::vector<std::vector<UInt8>> found;
    for (const auto& message : sim->Received())
      if (message.size() > 3 && message[3] == inFunction) found.push_back(message);
    return found;
  }

  std::shared_ptr<SCSISimAkaiSampler> sim;
  SCSIInterface address = {};
};

// Words that ramp through the 16-bit range.
inline std::vector<SInt16> RampWords(UInt32 inCount, UInt32 inStep = 977) {
  std::vector<SInt16> words(inCount);
  for (UInt32 i = 0; i < inCount; ++i) words[i] = SInt16(UInt16((i * inStep) & 0xFFFF));
  return words;
}

inline std::vector<unsigned char> AkaiName(const std::string& inName) {
  std::vector<unsigned char> name(256, 0);
  name[0] = UInt8(inName.size());
  std::copy(inName.begin(), inName.end(), name.begin() + 1);
  return name;
}

}  // namespace tph::test
