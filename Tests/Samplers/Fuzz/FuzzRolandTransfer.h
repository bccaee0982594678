// What the Roland transfers' fuzzer runs on one input: the bytes a peer sent (data sets, directory replies
// and handshakes in any order, cut into packets as the input gives), filed by an input port's read hook,
// then by the first byte's low bits a directory read, a receive of a one-segment record into a memory file
// or a send of 200 frames, of model 0x18 or 0x1E (bit 2), on a clock that moves a tick a turn and a short
// reply time-out. Every data set is also read by the message's accessors. The transfer ends with a code;
// nothing is written past the directory or the record's segment, and a receive keeps no more frames than
// the record's end point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "Samplers/Drivers/CRolandSampler.h"
#include "Samplers/Fuzz/FuzzSDSTransfer.h"
#include "Samplers/MIDI/CMidiRolDAT.h"

namespace tph::fuzz {

inline void RolandTransfer(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize < 2) return;
  const UInt8 model = (inData[0] & 4) != 0 ? 0x1E : 0x18;
  {
    MIDIPacket received{};
    received.length = UInt16(std::min<size_t>(inSize - 1, sizeof received.data));
    std::copy_n(inData + 1, received.length, received.data);
    CMidiRolDAT dat(0, model);
    dat.AssignMidiDataPacket(&received);
    unsigned char bytes[256];
    float samples[256];
    TPH_FUZZ_CHECK(dat.GetDataBytes(bytes, 256) <= 124 && dat.GetSamples(samples, 256) <= 124);
    for (UInt16 index = 0; index < dat.GetSamples(samples, 256); ++index)
      TPH_FUZZ_CHECK(samples[index] >= -1.0f && samples[index] < 1.0f);
    (void)dat.IsIntact();
  }
  FuzzTransferScope scope(inData, inSize);
  CMIDIInPort& in = scope.in;
  DiscardingOutPort& out = scope.out;
  CRolandSampler driver(model);
  std::vector<RolSamplerDirPrm> directory(CRolandSampler::kDirectoryRecords, RolSamplerDirPrm{});
  RolSamplerDirPrm& record = directory[0];
  record.data[15] = 1;   // one segment
  record.data[20] = 0x10;  // end point 4096
  switch (inData[0] & 3) {
    case 0: (void)driver.GetSampleList(&in, &out, directory.data(), 0); break;
    case 1: {
      auto* file = new tph::test::MemoryAudioFile(1, 0);
      const SInt16 result = driver.DoMidiRx(directory.data(), &in, &out, file, 0);
      TPH_FUZZ_CHECK(file->samples[0].size() <= 4096);
      if (result == 0 && file->prmsSet == 1) {
        CAudioLoop loop = file->Loop();
        TPH_FUZZ_CHECK(loop.GetLoopEnd() <= file->prms.GetNumOfFrames());
      }
      file->Release(nullptr);
      break;
    }
    default: {
      auto* file = new tph::test::MemoryAudioFile(1, 200);
      CAudioSelection selection(kChannelFirst, 0, 200);
      const SInt16 result = driver.DoMidiTx(directory.data(), &in, &out, file, &selection, 0);
      TPH_FUZZ_CHECK(result == 0 || result == kRolandTimeOut || result == kRolandUnexpectedMessage ||
                     result == kRolandUnknownMessage || result == kRolandSamplerError ||
                     result == kRolandSamplerRejected);
      file->Release(nullptr);
      break;
    }
  }
}

}  // namespace tph::fuzz
