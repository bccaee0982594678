// The Roland driver's tests: the client with an input and an output port on a simulated Roland sampler of
// a model, records built field by field, and the sampler's inbox sorted by command.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "MIDI/Sim/SimRolandSampler.h"
#include "Samplers/Drivers/CRolandSampler.h"
#include "Samplers/Drivers/SDSTestSupport.h"
#include "Samplers/MIDI/CMidiRolandMsg.h"

namespace tph::test {

struct RecordFields {
  UInt8 area = 0, firstSegment = 0, segments = 2, frequency = 0, loopMode = 0;
  UInt32 end = 0, start = 0, loopStart = 0;
};

inline void Put24(UInt8* outBytes, UInt32 inValue) {
  outBytes[0] = UInt8(inValue >> 16);
  outBytes[1] = UInt8(inValue >> 8);
  outBytes[2] = UInt8(inValue);
}

inline SimRolandSampler::Record MakeRecord(const RecordFields& inFields, const char* inName = "SAMPLE  ") {
  SimRolandSampler::Record record{};
  for (int index = 0; index < 8; ++index) record[size_t(index)] = UInt8(inName[index]);
  record[11] = inFields.frequency;
  record[12] = 60;
  record[13] = inFields.area;
  record[14] = inFields.firstSegment;
  record[15] = inFields.segments;
  Put24(&record[16], inFields.start);
  Put24(&record[19], inFields.end);
  Put24(&record[22], inFields.loopStart);
  record[25] = inFields.loopMode;
  return record;
}

inline void Into(RolSamplerDirPrm& outRecord, const SimRolandSampler::Record& inRecord) {
  std::fill(std::begin(outRecord.data), std::end(outRecord.data), UInt8(0));
  std::copy(inRecord.begin(), inRecord.end(), outRecord.data);
}

// The Sample Dump fixture's client, clock and progress, with a Roland sampler in place of the SDS one.
class RolandFixture : public SDSFixture {
protected:
  void TearDown() override {
    in.reset();
    out.reset();
    roland.reset();
    SDSFixture::TearDown();
  }
  void MakeRoland(UInt8 inModel, UInt32 inBaud = 0) {
    roland = SimRolandSampler::Create({.baudRate = inBaud, .model = inModel});
    in = std::make_unique<CCoreMIDIInPort>();
    out = std::make_unique<CCoreMIDIOutPort>();
    ASSERT_EQ(in->Initialize(mClient, 0, 128, 128), noErr);
    ASSERT_EQ(out->Initialize(mClient, 0, 128, 128), noErr);
    directory.assign(CRolandSampler::kDirectoryRecords, RolSamplerDirPrm{});
  }
  // The commands the program sent, in order (once at least the count has reached the sampler).
  std::vector<UInt8> Commands(size_t inAtLeast = 0) const {
    for (int turn = 0; turn < 2000 && roland->InboxCommands().size() < inAtLeast; ++turn)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return roland->InboxCommands();
  }
  // Whether the program's messages reach the sampler with one of the command (waits a while for it).
  bool Sees(UInt8 inCommand) const {
    for (int turn = 0; turn < 2000; ++turn) {
      if (!OfCommand(inCommand).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::vector<std::vector<UInt8>> OfCommand(UInt8 inCommand) const {
    std::vector<std::vector<UInt8>> found;
    for (const auto& message : roland->Inbox())
      if (message.size() >= 5 && message[1] == 0x41 && message[4] == inCommand) found.push_back(message);
    return found;
  }
  std::shared_ptr<SimRolandSampler> roland;
  std::vector<RolSamplerDirPrm> directory;
};

}  // namespace tph::test
