// What the Sample Dump transfer's fuzzer runs on one input: the bytes a peer sent, filed by an input
// port's read hook as they arrive (headers, packets and handshakes in any order, cut into packets of the
// lengths the input gives), then a receive into a memory file (first byte even) or a send of 200 frames
// with handshaking (odd) reading them as the sampler's answers, on a clock that moves a tick a turn and a
// short reply time-out. The transfer ends with a code; a receive keeps no more frames than a header can
// declare, and a success set the file's parameters with its loop inside the frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/EditModel/CAudioSelection.h"
#include "MIDI/MIDIServices.h"
#include "Samplers/Drivers/CSDSSampler.h"
#include "Samplers/Drivers/MemoryAudioFile.h"
#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMIDIOutPort.h"
#include "Support/FuzzCheck.h"
#include "System/Testing/SystemTesting.h"

namespace tph::fuzz {

// An output port that sends nowhere.
class DiscardingOutPort : public CMIDIOutPort {
public:
  void TxMessage(const MIDIPacket*) override {}
  void TxMessage(unsigned char) override {}
};

// Files the bytes from offset 1 into the port as the read hook takes them: each packet a length byte and
// that many bytes.
inline void FilePeerBytes(CMIDIInPort& ioIn, const uint8_t* inData, size_t inSize) {
  alignas(8) Byte buffer[8192];
  size_t offset = 1;
  while (offset < inSize) {
    auto* list = reinterpret_cast<MIDIPacketList*>(buffer);
    MIDIPacket* current = MIDIPacketListInit(list);
    const size_t length = std::min<size_t>(inData[offset], inSize - offset - 1);
    current = MIDIPacketListAdd(list, sizeof buffer, current, offset, length, inData + offset + 1);
    offset += 1 + length;
    ioIn.ReadPacketList(list);
  }
}

// The clock that moves a tick a turn and the short reply time-out for one transfer, and an input port
// holding the peer's bytes.
struct FuzzTransferScope {
  FuzzTransferScope(const uint8_t* inData, size_t inSize) {
    SystemTesting::UseAutoAdvance();
    CMIDISampler::SetTicksToWaitMidiMsg(3);
    in.Initialize(nullptr, 0, 128, 128);
    FilePeerBytes(in, inData, inSize);
  }
  ~FuzzTransferScope() {
    CMIDISampler::SetTicksToWaitMidiMsg(600);
    SystemTesting::UseRealClock();
  }
  FuzzTransferScope(const FuzzTransferScope&) = delete;
  FuzzTransferScope& operator=(const FuzzTransferScope&) = delete;
  CMIDIInPort in;
  DiscardingOutPort out;
};

inline void SDSTransfer(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize < 2) return;
  FuzzTransferScope scope(inData, inSize);
  CMIDIInPort& in = scope.in;
  DiscardingOutPort& out = scope.out;
  CSDSSampler driver;
  driver.SetUseMidiHandshaking(1);
  if ((inData[0] & 1) == 0) {
    auto* file = new tph::test::MemoryAudioFile(1, 0);
    const SInt16 result = driver.SDSMidiRx(&in, &out, file, 0, 0);
    TPH_FUZZ_CHECK(file->prms.GetNumOfFrames() < (1u << 21));
    if (result == 0) {
      TPH_FUZZ_CHECK(file->prmsSet == 1);
      CAudioLoop loop = file->Loop();
      TPH_FUZZ_CHECK(loop.GetLoopStart() <= file->prms.GetNumOfFrames());
      TPH_FUZZ_CHECK(loop.GetLoopEnd() <= file->prms.GetNumOfFrames());
    }
    file->Release(nullptr);
  } else {
    auto* file = new tph::test::MemoryAudioFile(1, 200);
    CAudioSelection selection(kChannelBoth, 0, 200);
    const SInt16 result = driver.SDSMidiTx(&in, &out, file, &selection, 0, 16, 0);
    TPH_FUZZ_CHECK(result == 0 || result == kSDSTimeOut || result == kSDSDamagedData ||
                   result == kSDSUnexpectedMessage || result == kSDSUnknownMessage);
    file->Release(nullptr);
  }
}

}  // namespace tph::fuzz
