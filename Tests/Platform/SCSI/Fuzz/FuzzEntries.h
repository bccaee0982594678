// What the SCSI layer's fuzzers run on one input. Outcomes: the first 12 bytes are a finished request's
// status, host and driver status, residual, length and written sense count; the rest the sense buffer
// (as long as the rest, never more): the mapping reads no byte past it and realizes no more than asked.
// Sysfs: the input's lines are a device folder's type, vendor, model and rev texts and its link's name.
// Inquiry: a simulated target answers INQUIRY with the input's bytes after the first (which chooses the
// allocation length); through the whole path, the caller's buffer is written no further than realized.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/SCSI/SCSITestSupport.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/Testing/SCSISgDriver.h"
#include "SCSI/Testing/SCSISimTarget.h"
#include "Support/FuzzCheck.h"

namespace tph::fuzz {

inline void MapSgOutcome(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize < 12) return;
  sg_io_hdr_t header;
  std::memset(&header, 0, sizeof(header));
  header.status = inData[0];
  header.host_status = static_cast<unsigned short>(inData[1] | inData[2] << 8);
  header.driver_status = static_cast<unsigned short>(inData[3] | inData[4] << 8);
  int resid = 0;
  std::memcpy(&resid, inData + 5, sizeof(resid));
  header.resid = resid;
  header.dxfer_len = static_cast<unsigned>(inData[9] | inData[10] << 8);
  header.sb_len_wr = inData[11];
  std::vector<uint8_t> sense(inData + 12, inData + inSize);
  header.sbp = sense.empty() ? nullptr : sense.data();
  header.mx_sb_len = static_cast<unsigned char>(sense.size() > 255 ? 255 : sense.size());
  const SCSITest::Outcome outcome = SCSITest::MapOutcome(header, inData[0] == 0xFF ? inData[1] : 0);
  TPH_FUZZ_CHECK(outcome.realized <= header.dxfer_len);
  TPH_FUZZ_CHECK(outcome.result == 0 ? outcome.response == kSCSIServiceResponse_TASK_COMPLETE
                                     : outcome.realized == 0);
  const SCSI_Sense_Data fixed = SCSITest::FixedSense(sense.data(), sense.size());
  TPH_FUZZ_CHECK(fixed.VALID_RESPONSE_CODE == 0 || (fixed.VALID_RESPONSE_CODE & 0x7E) == 0x70);
}

inline void ParseSysfs(const uint8_t* inData, size_t inSize, const std::string&) {
  std::istringstream lines(std::string(reinterpret_cast<const char*>(inData), inSize));
  std::string fields[5];
  for (std::string& field : fields) std::getline(lines, field);
  const auto device = SCSITest::ParseSysfsDevice(fields[0], fields[1], fields[2], fields[3], fields[4]);
  if (!device) return;
  TPH_FUZZ_CHECK(device->type >= 0 && device->type <= 31);
  TPH_FUZZ_CHECK(device->host >= 0 && device->channel >= 0 && device->target >= 0 && device->lun >= 0);
  TPH_FUZZ_CHECK(device->vendor.size() <= 8 && device->model.size() <= 16 && device->revision.size() <= 4);
}

// A target whose INQUIRY reply is what the fuzzer gives.
class ReplyTarget : public SCSISimTarget {
 public:
  std::vector<UInt8> reply;

 protected:
  std::optional<SCSISimReply> Command(std::span<const UInt8> inCDB, std::span<const UInt8>, UInt32) override {
    if (inCDB[0] != 0x12) return std::nullopt;
    return SCSISimReply::Good(reply);
  }
};

inline void InquiryReply(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize == 0) return;
  static std::shared_ptr<ReplyTarget> target = [] {
    SCSILayer::Configure({.sg = false});
    auto made = std::make_shared<ReplyTarget>();
    SCSISim::Attach(made);
    return made;
  }();
  target->reply.assign(inData + 1, inData + inSize);
  target->ClearTrace();
  const UInt32 asked = inData[0];
  std::vector<UInt8> buffer(asked + 16, 0xA5);
  tph::test::OpenDevice device(0);
  TPH_FUZZ_CHECK(*device != nullptr);
  const tph::test::Ran ran = tph::test::RunCommand(*device, {0x12, 0, 0, 0, static_cast<UInt8>(asked), 0},
                                                   asked == 0 ? 0 : 2, buffer.data(), asked);
  const IOReturn result = ran.result;
  const SCSITaskStatus status = ran.status;
  const UInt64 realized = ran.realized;
  TPH_FUZZ_CHECK(result == kIOReturnSuccess && status == kSCSITaskStatus_GOOD);
  TPH_FUZZ_CHECK(realized == std::min<UInt64>(asked, target->reply.size()));
  TPH_FUZZ_CHECK(std::equal(target->reply.begin(), target->reply.begin() + static_cast<std::ptrdiff_t>(realized),
                            buffer.begin()));
  for (size_t i = realized; i < buffer.size(); ++i) TPH_FUZZ_CHECK(buffer[i] == 0xA5);
  TPH_FUZZ_CHECK(SCSITest::ExclusiveHolders() == 0);
}

}  // namespace tph::fuzz
