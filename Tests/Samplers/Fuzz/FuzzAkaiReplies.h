// What the Akai replies' fuzzer runs on one input: the first byte's low bit chooses. 0: the rest is a reply
// (of any function code) unpacked in place by MIDIDispatchReply, which reaches UNNibbleize and UnpackIt of
// every unpacker; the unpacked size never exceeds the reply. 1: the rest is the simulated sampler's reply to
// the sample-list request, read by ListOfSampleNames2: at most 512 names, a block exactly when there are
// names, and the sampler switched back to MIDI mode. Nothing is read or written past a buffer (the
// sanitizers watch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SCSI/SCSILayer.h"
#include "SCSI/Sim/SCSISimAkaiSampler.h"
#include "Samplers/MIDI/CMidiAkaiMsg.h"
#include "Samplers/SCSI/CAkaiSCSIMsg.h"
#include "Support/FuzzCheck.h"
#include "System/MacMemory.h"
#include "System/Testing/SystemTesting.h"

namespace tph::fuzz {

inline void AkaiReplies(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize < 1) return;
  std::vector<UInt8> reply(inData + 1, inData + inSize);
  if ((inData[0] & 1) == 0) {
    CMidiAkaiMsg message;
    UInt32 length = UInt32(reply.size());
    message.MIDIDispatchReply(reply.data(), &length);
    TPH_FUZZ_CHECK(length <= reply.size());
    return;
  }
  SystemTesting::UseManualClock();
  SCSILayer::Configure({.sg = false});
  SCSILayer::ResetForTests();
  auto sampler = std::make_shared<SCSISimAkaiSampler>(AkaiSimOptions{.scsi = {.traceBytes = false}});
  sampler->SetPieceSize(1 + (inData[0] >> 1) * 16);
  sampler->ScriptNext(0x04, {std::move(reply)});
  SCSIInterface address = {};
  address.devIdent.targetID = UInt8(SCSISim::Attach(sampler));
  address.useDeviceInterface = 1;
  address.peripheralDeviceType = 3;
  {
    CAkaiSCSIMsg message(&address);
    UInt16 count = 0;
    Handle block = message.ListOfSampleNames2(&count);
    TPH_FUZZ_CHECK(count <= 512);
    TPH_FUZZ_CHECK((block != nullptr) == (count != 0));
    if (block != nullptr) DisposeHandle(block);
  }
  TPH_FUZZ_CHECK(sampler->Mode().first == 0);
  SCSILayer::ResetForTests();
  SystemTesting::Reset();
}

}  // namespace tph::fuzz
