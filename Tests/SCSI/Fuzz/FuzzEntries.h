// What the task layer's fuzzer runs on one input: sense bytes of any format and length as the task hands
// them out (18 bytes of fixed format), then their text. The first byte chooses the codes; the text always
// names a sense key and never reads past the sense.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "SCSI/CSCSI.h"
#include "SCSI/Testing/SCSISgDriver.h"
#include "Support/FuzzCheck.h"

namespace tph::fuzz {

inline void SenseText(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize == 0) return;
  const SCSI_Sense_Data sense = SCSITest::FixedSense(inData + 1, inSize - 1);
  const std::string text = CSCSI::SenseString(&sense, inData[0] & 1);
  TPH_FUZZ_CHECK(text.find(", ") != std::string::npos);
  TPH_FUZZ_CHECK((inData[0] & 1) == 0 || text.compare(0, 5, "Key: ") == 0);
}

}  // namespace tph::fuzz
