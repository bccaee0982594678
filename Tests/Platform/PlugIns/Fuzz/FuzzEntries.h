// What the plug-in interfaces' fuzzers run on one input, shared with the suites that replay the seeds
// (VSTStringBufferTest.cpp, VSTProbeTest.cpp):
//   ReadVSTStringBuffer: the bytes a plug-in wrote into a text buffer, as far as the buffer holds them.
//     Whatever they are, the text read is valid UTF-8 of at most the bytes asked for, taken from the first 255
//     bytes only, and a text that was valid UTF-8 comes back as its own bytes.
//   ReadProbeReport: the bytes the probe helper's pipe delivered, as a report. Whatever they are, a report is
//     taken only of exactly 256 bytes with the magic 'VPRB', version 1 and a stage no later than closed; its
//     two texts end inside their fields; and the report written again is the same 256 bytes but for the
//     terminators and the padding, and reads back to the same report.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "PlugIns/VST/VSTHost.h"
#include "PlugIns/VST/VSTProbe.h"
#include "System/ByteOrder.h"
#include "Support/FuzzCheck.h"
#include "System/TextFolding.h"

namespace tph::fuzz {

inline void ReadVSTStringBuffer(const uint8_t* inData, size_t inSize, const std::string&) {
  VSTStringBuffer buffer;
  const size_t size = std::min<size_t>(inSize, VSTStringBuffer::kSize);
  if (size > 0) std::memcpy(buffer.Data(), inData, size);
  const auto* written = reinterpret_cast<const UInt8*>(buffer.Data());
  const void* zero = std::memchr(written, 0, VSTStringBuffer::kMaxText);
  const UInt32 length = zero != nullptr ? UInt32(static_cast<const UInt8*>(zero) - written) : VSTStringBuffer::kMaxText;
  for (const UInt32 maxBytes : {255u, 24u, 1u, 0u}) {
    Str255 text;
    buffer.GetText(text, maxBytes);
    TPH_FUZZ_CHECK(text[0] <= maxBytes);
    TPH_FUZZ_CHECK(platform::system::IsValidUTF8(text + 1, text[0]));
    TPH_FUZZ_CHECK(std::memchr(text + 1, 0, text[0]) == nullptr);
    if (platform::system::IsValidUTF8(written, length)) {
      TPH_FUZZ_CHECK(text[0] <= length && std::memcmp(text + 1, written, text[0]) == 0);
      TPH_FUZZ_CHECK(length <= maxBytes ? text[0] == length : UInt32(text[0]) + 4 > maxBytes);
    }
  }
}

inline bool SameProbeReport(const VSTProbeReport& inA, const VSTProbeReport& inB) {
  return inA.stage == inB.stage && std::memcmp(inA.entryName, inB.entryName, sizeof inA.entryName) == 0 &&
         inA.identifyAnswer == inB.identifyAnswer && inA.numPrograms == inB.numPrograms &&
         inA.numParams == inB.numParams && inA.numInputs == inB.numInputs && inA.numOutputs == inB.numOutputs &&
         inA.flags == inB.flags && inA.uniqueID == inB.uniqueID && inA.version == inB.version &&
         inA.initialDelay == inB.initialDelay && std::memcmp(inA.error, inB.error, sizeof inA.error) == 0;
}

inline void ReadProbeReport(const uint8_t* inData, size_t inSize, const std::string&) {
  using platform::byteorder::LoadLE32;
  VSTProbeReport report;
  report.numInputs = -7;  // a refused report leaves this as it was
  const bool taken = VSTDecodeProbeReport(inData, inSize, &report);
  const bool wellFormed = inSize == kVSTProbeWireSize && LoadLE32(inData) == 'VPRB' && LoadLE32(inData + 4) == 1 &&
                          LoadLE32(inData + 8) <= kVSTProbeClosed;
  TPH_FUZZ_CHECK(taken == wellFormed);
  if (!taken) {
    TPH_FUZZ_CHECK(report.numInputs == -7);
    return;
  }
  TPH_FUZZ_CHECK(report.entryName[sizeof report.entryName - 1] == 0 && report.error[sizeof report.error - 1] == 0);
  UInt8 written[kVSTProbeWireSize];
  VSTEncodeProbeReport(report, written);
  // The bytes of the entry's name and the error text past what their fields keep, and the padding.
  const auto unkept = [](size_t inAt) { return inAt == 27 || (inAt >= 64 && inAt < 68) || inAt >= 195; };
  for (size_t at = 0; at < kVSTProbeWireSize; ++at) TPH_FUZZ_CHECK(written[at] == (unkept(at) ? 0 : inData[at]));
  VSTProbeReport again;
  TPH_FUZZ_CHECK(VSTDecodeProbeReport(written, sizeof written, &again) && SameProbeReport(again, report));
}

}  // namespace tph::fuzz
