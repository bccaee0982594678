// The probe report on the helper's pipe: 256 little-endian bytes.
#include <cstring>
#include <iterator>

#include "PlugIns/VST/VSTProbe.h"
#include "System/ByteOrder.h"

using namespace platform::byteorder;

namespace {

// Packs a probe report into a fixed block and unpacks it again. Both directions share the offsets
// and the field order in Numbers, so they cannot drift apart. Decoding fills a local report and
// hands it over only after size, magic, version and stage have passed.
constexpr UInt32 kMagic = 'VPRB';
// Any other version is refused, so a layout change needs a new number.
constexpr UInt32 kVersion = 1;
// Offsets of the fields.
constexpr size_t kStageAt = 8, kEntryAt = 12, kNumbersAt = 28, kErrorAt = 68;
// Nine numbers end at 28 + 9 x 4 = 64; bytes 64 to 67 stay zero.
static_assert(kErrorAt + sizeof(VSTProbeReport::error) <= kVSTProbeWireSize);

// The order here is the wire order. Null past the last field ends both loops.
SInt32* Numbers(VSTProbeReport& ioReport, size_t inIndex) {
  SInt32* const fields[] = {&ioReport.identifyAnswer, &ioReport.numPrograms, &ioReport.numParams,
                            &ioReport.numInputs,      &ioReport.numOutputs,  &ioReport.flags,
                            &ioReport.uniqueID,       &ioReport.version,     &ioReport.initialDelay};
  return inIndex < std::size(fields) ? fields[inIndex] : nullptr;
}

}  // namespace

void VSTEncodeProbeReport(const VSTProbeReport& inReport, UInt8 outBytes[kVSTProbeWireSize]) {
  std::memset(outBytes, 0, kVSTProbeWireSize);
  StoreLE32(outBytes, kMagic);
  StoreLE32(outBytes + 4, kVersion);
  StoreLE32(outBytes + kStageAt, inReport.stage);
  std::memcpy(outBytes + kEntryAt, inReport.entryName, sizeof inReport.entryName - 1);
  // Numbers needs a writable report, hence the copy.
  VSTProbeReport copy = inReport;
  for (size_t n = 0; SInt32* field = Numbers(copy, n); ++n) StoreLE32(outBytes + kNumbersAt + 4 * n, UInt32(*field));
  std::memcpy(outBytes + kErrorAt, inReport.error, sizeof inReport.error - 1);
}

bool VSTDecodeProbeReport(const UInt8* inBytes, size_t inSize, VSTProbeReport* outReport) {
  if (inBytes == nullptr || outReport == nullptr || inSize != kVSTProbeWireSize) return false;
  if (LoadLE32(inBytes) != kMagic || LoadLE32(inBytes + 4) != kVersion) return false;
  VSTProbeReport report;
  report.stage = LoadLE32(inBytes + kStageAt);
  // A stage past the last known one marks the block as invalid.
  if (report.stage > kVSTProbeClosed) return false;
  std::memcpy(report.entryName, inBytes + kEntryAt, sizeof report.entryName - 1);
  for (size_t n = 0; SInt32* field = Numbers(report, n); ++n) *field = SInt32(LoadLE32(inBytes + kNumbersAt + 4 * n));
  std::memcpy(report.error, inBytes + kErrorAt, sizeof report.error - 1);
  *outReport = report;
  return true;
}
