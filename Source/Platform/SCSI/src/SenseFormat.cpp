// Sense data as the task interface hands it out: 18 bytes of fixed format, whatever format the device
// answered in. Nothing past the bytes given is read.
#include <algorithm>
#include <cstring>

#include "SCSI/Testing/SCSISgDriver.h"

namespace SCSITest {

SCSI_Sense_Data FixedSense(const UInt8* inSense, size_t inCount) {
  SCSI_Sense_Data fixed = {};
  if (inSense == nullptr || inCount == 0) return fixed;
  UInt8* out = reinterpret_cast<UInt8*>(&fixed);
  const UInt8 code = inSense[0] & 0x7F;
  if (code == 0x70 || code == 0x71) {
    std::memcpy(out, inSense, std::min(inCount, sizeof(fixed)));
  } else if (code == 0x72 || code == 0x73) {
    // Descriptor format: key, ASC and ASCQ in bytes 1-3.
    out[0] = 0x70;
    out[2] = inCount > 1 ? (inSense[1] & 0x0F) : 0;
    out[7] = 10;
    out[12] = inCount > 2 ? inSense[2] : 0;
    out[13] = inCount > 3 ? inSense[3] : 0;
  }
  return fixed;
}

}  // namespace SCSITest
