// Exclusive access, the task's settings, the sg_io_hdr_t the layer builds and the mapping of each outcome.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/SCSI/SCSITestSupport.h"

namespace tph::test {
namespace {

using SCSITask = SCSILayerTest;

// A fake device at 0:0:0:0, opened and held.
struct FakeFixture {
  // Shared with the layer, so a test can change the answer and read the recorded requests while
  // the driver is installed.
  std::shared_ptr<FakeSgDriver> fake = std::make_shared<FakeSgDriver>();
  // Only installs the driver; a test still has to open device 0 and obtain exclusive access before
  // it can execute.
  FakeFixture() {
    fake->devices = {FakeSgDriver::Device(0, 0)};
    SCSITest::InstallDriver(fake);
  }
};

TEST_F(SCSITask, ExclusiveAccessIsHeldOnceAndNeededToExecute) {
  auto target = std::make_shared<SCSISimTarget>();
  SCSISim::Attach(target);
  // Two interfaces to the same device, to tell a repeated request by the holder from a rival's.
  OpenDevice first(0), second(0);
  ASSERT_NE(*first, nullptr);
  UInt8 tur[6] = {};
  {
    TaskHolder task(*first);
    ASSERT_NE(task.task, nullptr);
    ASSERT_EQ(task->SetCommandDescriptorBlock(task.task, tur, 6), kIOReturnSuccess);
    SCSI_Sense_Data sense;
    SCSITaskStatus status = 0;
    // Preset to a nonzero value, so the 0 expected below proves that a refused execution also
    // writes the count.
    UInt64 realized = 9;
    EXPECT_EQ(task->ExecuteTaskSync(task.task, &sense, &status, &realized), kIOReturnNotOpen);
    EXPECT_EQ(realized, 0u);
    // The refusal comes from the layer itself, before anything is sent.
    EXPECT_TRUE(target->Trace().empty());

    EXPECT_EQ((**first)->ObtainExclusiveAccess(*first), kIOReturnSuccess);
    // Asking again while holding succeeds but does not nest: there is one holder, and the single
    // release below ends it, so a further release answers not open.
    EXPECT_EQ((**first)->ObtainExclusiveAccess(*first), kIOReturnSuccess);
    EXPECT_EQ(SCSITest::ExclusiveHolders(), 1u);
    EXPECT_EQ((**second)->ObtainExclusiveAccess(*second), kIOReturnExclusiveAccess);
    // The same task works once access is held; its command block survived the refused attempt.
    EXPECT_EQ(task->ExecuteTaskSync(task.task, &sense, &status, &realized), kIOReturnSuccess);
    EXPECT_EQ(status, kSCSITaskStatus_GOOD);
    SCSIServiceResponse response = 0;
    EXPECT_EQ(task->GetServiceResponse(task.task, &response), kIOReturnSuccess);
    EXPECT_EQ(response, kSCSIServiceResponse_TASK_COMPLETE);
    EXPECT_EQ((**first)->ReleaseExclusiveAccess(*first), kIOReturnSuccess);
  }
  EXPECT_EQ((**first)->ReleaseExclusiveAccess(*first), kIOReturnNotOpen);
  EXPECT_EQ((**second)->ObtainExclusiveAccess(*second), kIOReturnSuccess);
  (**second)->ReleaseExclusiveAccess(*second);

  // Another program holding it.
  target->FailNext(SCSISimFault::ExclusiveHeldElsewhere());
  // The fault is spent on this one attempt, so the next line gets the device.
  EXPECT_EQ((**first)->ObtainExclusiveAccess(*first), kIOReturnExclusiveAccess);
  EXPECT_EQ((**first)->ObtainExclusiveAccess(*first), kIOReturnSuccess);
  (**first)->ReleaseExclusiveAccess(*first);
}

TEST_F(SCSITask, CommandBlocksOfTheFourSizesOnly) {
  FakeFixture f;
  OpenDevice device(0);
  TaskHolder task(*device);
  UInt8 cdb[20] = {0x28, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  // The array has 20 bytes, so even the refused sizes stay within it.
  for (UInt8 size = 0; size <= 20; ++size) {
    const bool good = size == 6 || size == 10 || size == 12 || size == 16;
    EXPECT_EQ(task->SetCommandDescriptorBlock(task.task, cdb, size), good ? kIOReturnSuccess : kIOReturnBadArgument)
        << int(size);
  }
  EXPECT_EQ(task->SetCommandDescriptorBlock(task.task, nullptr, 6), kIOReturnBadArgument);
  // The last good block stands, copied.
  ASSERT_EQ((**device)->ObtainExclusiveAccess(*device), kIOReturnSuccess);
  // The caller's array is changed after the call, yet the request must still start with 0x28: the
  // task keeps a copy. It is the block of 16, as the refused sizes 17 to 20 and the null pointer
  // left it alone.
  cdb[0] = 0;
  EXPECT_EQ(task->ExecuteTaskSync(task.task, nullptr, nullptr, nullptr), kIOReturnSuccess);
  ASSERT_EQ(f.fake->requests.size(), 1u);
  EXPECT_EQ(f.fake->requests[0].cdb, std::vector<UInt8>({0x28, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  (**device)->ReleaseExclusiveAccess(*device);
}

TEST_F(SCSITask, RangesCoverTheCountAndBecomeTheRequestsData) {
  FakeFixture f;
  OpenDevice device(0);
  ASSERT_EQ((**device)->ObtainExclusiveAccess(*device), kIOReturnSuccess);
  TaskHolder task(*device);
  UInt8 cdb[10] = {0x28};
  ASSERT_EQ(task->SetCommandDescriptorBlock(task.task, cdb, 10), kIOReturnSuccess);
  std::vector<UInt8> memory(4096);
  auto at = [&](size_t offset) { return UInt64(reinterpret_cast<uintptr_t>(memory.data() + offset)); };
  IOVirtualRange ranges[17];
  // Neighbouring ranges of 100 bytes, 1700 in all, well inside the 4096 of memory.
  for (int i = 0; i < 17; ++i) ranges[i] = {at(i * 100), 100};
  // Here the ranges add up to the count, so the refusal is for the number of ranges: 16 is the
  // most.
  EXPECT_EQ(task->SetScatterGatherEntries(task.task, ranges, 17, 1700, 2), kIOReturnBadArgument);
  // Two ranges cover 200 bytes, one short of the count.
  EXPECT_EQ(task->SetScatterGatherEntries(task.task, ranges, 2, 201, 2), kIOReturnBadArgument);
  EXPECT_EQ(task->SetScatterGatherEntries(task.task, nullptr, 1, 100, 2), kIOReturnBadArgument);
  // 3 is not a transfer direction.
  EXPECT_EQ(task->SetScatterGatherEntries(task.task, ranges, 1, 100, 3), kIOReturnBadArgument);
  IOVirtualRange nowhere = {0, 100};
  EXPECT_EQ(task->SetScatterGatherEntries(task.task, &nowhere, 1, 100, 2), kIOReturnBadArgument);
  // Zero is accepted and stands for the default, seen below as 60000 milliseconds in the request.
  EXPECT_EQ(task->SetTimeoutDuration(task.task, 0), kIOReturnSuccess);

  // Sixteen ranges covering more than the count: the request moves exactly the count.
  ASSERT_EQ(task->SetScatterGatherEntries(task.task, ranges, 16, 1550, kSCSIDataTransfer_FromTargetToInitiator),
            kIOReturnSuccess);
  // The ranges hold 16 × 100 = 1600 bytes for a count of 1550, so the last one is shortened: 15 ×
  // 100 + 50. The list's sum has to equal dxfer_len. With iovec_count set, dxferp points to the
  // list and not to data.
  f.fake->answer = [](sg_io_hdr_t* h) {
    const sg_iovec_t* v = static_cast<const sg_iovec_t*>(h->dxferp);
    size_t total = 0;
    for (unsigned i = 0; i < h->iovec_count; ++i) total += v[i].iov_len;
    EXPECT_EQ(total, h->dxfer_len);
    EXPECT_EQ(v[15].iov_len, 50u);
    h->resid = 0;
    return 0;
  };
  EXPECT_EQ(task->ExecuteTaskSync(task.task, nullptr, nullptr, nullptr), kIOReturnSuccess);
  const sg_io_hdr_t& h = f.fake->requests.back().header;
  EXPECT_EQ(h.interface_id, 'S');
  EXPECT_EQ(h.dxfer_direction, SG_DXFER_FROM_DEV);
  EXPECT_EQ(h.cmd_len, 10);
  EXPECT_EQ(h.mx_sb_len, 32);
  EXPECT_EQ(h.dxfer_len, 1550u);
  EXPECT_EQ(h.iovec_count, 16);
  EXPECT_EQ(h.timeout, 60000u);

  // One range: the buffer itself; a write; the time-out given.
  ASSERT_EQ(task->SetScatterGatherEntries(task.task, ranges, 1, 64, kSCSIDataTransfer_FromInitiatorToTarget),
            kIOReturnSuccess);
  task->SetTimeoutDuration(task.task, 10000);
  // Replaced first, because the earlier answer reads dxferp as a list of sixteen ranges, which the
  // next request does not have.
  f.fake->answer = [](sg_io_hdr_t*) { return 0; };
  EXPECT_EQ(task->ExecuteTaskSync(task.task, nullptr, nullptr, nullptr), kIOReturnSuccess);
  const sg_io_hdr_t& one = f.fake->requests.back().header;
  EXPECT_EQ(one.dxfer_direction, SG_DXFER_TO_DEV);
  EXPECT_EQ(one.iovec_count, 0);
  // With a single range no list is built: dxferp is the caller's own address, and the length is
  // the count of 64, not the range's 100.
  EXPECT_EQ(one.dxferp, memory.data());
  EXPECT_EQ(one.dxfer_len, 64u);
  EXPECT_EQ(one.timeout, 10000u);

  // No data.
  ASSERT_EQ(task->SetScatterGatherEntries(task.task, nullptr, 0, 0, kSCSIDataTransfer_NoDataTransfer), kIOReturnSuccess);
  EXPECT_EQ(task->ExecuteTaskSync(task.task, nullptr, nullptr, nullptr), kIOReturnSuccess);
  EXPECT_EQ(f.fake->requests.back().header.dxfer_direction, SG_DXFER_NONE);
  EXPECT_EQ(f.fake->requests.back().header.dxfer_len, 0u);
  (**device)->ReleaseExclusiveAccess(*device);
}

// One outcome of the kernel's and what the task answers.
struct OutcomeCase {
  const char* name;
  // The errno of the request itself; when it is nonzero, the header's fields do not decide the
  // result.
  int ioError;
  UInt8 status;
  // The adapter's and the kernel driver's own reports, separate from the device's status byte.
  UInt16 host, driver;
  // Bytes left unmoved out of the 200 asked for.
  int resid;
  std::vector<UInt8> sense;
  IOReturn result;
  SCSITaskStatus taskStatus;
  SCSIServiceResponse response;
  // Expected count after the residual has been taken off and kept between 0 and 200.
  UInt64 realized;
  // Expected sense in fixed form, whichever format the row supplies; zeros where no sense can be
  // read.
  UInt8 key, asc, ascq;
};
void PrintTo(const OutcomeCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }


class SCSIOutcomes : public SCSILayerTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(SCSIOutcomes, MapToTheTasksResultStatusAndSense) {
  const OutcomeCase& row = GetParam();
  FakeFixture f;
  OpenDevice device(0);
  ASSERT_EQ((**device)->ObtainExclusiveAccess(*device), kIOReturnSuccess);
  TaskHolder task(*device);
  UInt8 cdb[6] = {0x08, 0, 0, 0, 200, 0};
  task->SetCommandDescriptorBlock(task.task, cdb, 6);
  std::vector<UInt8> buffer(200);
  IOVirtualRange range = {reinterpret_cast<uintptr_t>(buffer.data()), buffer.size()};
  task->SetScatterGatherEntries(task.task, &range, 1, buffer.size(), 2);
  // Plays the kernel's part by filling in the output fields. The row's sense goes into the layer's
  // buffer of 32 bytes, so a row must not be longer; the longest here has 18.
  f.fake->answer = [&](sg_io_hdr_t* h) {
    h->status = row.status;
    h->host_status = row.host;
    h->driver_status = row.driver;
    h->resid = row.resid;
    std::copy(row.sense.begin(), row.sense.end(), h->sbp);
    h->sb_len_wr = static_cast<unsigned char>(row.sense.size());
    return row.ioError;
  };
  SCSI_Sense_Data sense;
  // Filled with 0xEE so that stale contents cannot pass: a row without sense expects key 0, while
  // an untouched structure would give 0x0E.
  std::memset(&sense, 0xEE, sizeof(sense));
  SCSITaskStatus status = 0x77;
  UInt64 realized = 12345;
  EXPECT_EQ(task->ExecuteTaskSync(task.task, &sense, &status, &realized), row.result);
  EXPECT_EQ(status, row.taskStatus);
  EXPECT_EQ(realized, row.realized);
  SCSIServiceResponse response = 9;
  task->GetServiceResponse(task.task, &response);
  EXPECT_EQ(response, row.response);
  // The key is the low half of its byte; the upper bits are flags.
  EXPECT_EQ(sense.SENSE_KEY & 0x0F, row.key);
  EXPECT_EQ(sense.ADDITIONAL_SENSE_CODE, row.asc);
  EXPECT_EQ(sense.ADDITIONAL_SENSE_CODE_QUALIFIER, row.ascq);
  // Current or deferred, fixed or descriptor, sense that was understood ends up with response code
  // 0x70. The mask drops the top bit, which only says whether the information field is valid.
  if (!row.sense.empty() && row.key != 0) {
    EXPECT_EQ(sense.VALID_RESPONSE_CODE & 0x7F, 0x70);
  }
  (**device)->ReleaseExclusiveAccess(*device);
}

// The device gave a status, even if that status is BUSY or CHECK CONDITION.
constexpr SCSIServiceResponse kComplete = kSCSIServiceResponse_TASK_COMPLETE;
// No status from the device can be relied on, as the request failed on its way.
constexpr SCSIServiceResponse kFailed = kSCSIServiceResponse_SERVICE_DELIVERY_OR_TARGET_FAILURE;
// Fixed format: key in byte 2, additional length 10 in byte 7, code in byte 12, qualifier in byte
// 13.
const std::vector<UInt8> kFixed = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0x00, 0, 0, 0, 0};
// Descriptor format: key, code and qualifier in bytes 1 to 3, ahead of any descriptors.
const std::vector<UInt8> kDescriptor = {0x72, 0x02, 0x04, 0x01, 0, 0, 0, 0};
const std::vector<UInt8> kDeferred = {0x73, 0x06, 0x29, 0x00};

// The count is 200 less the residual, held in range: 150 gives 50, 999 gives 0 and -5 gives 200. A
// failed delivery counts 0 although its residual is 0. Driver status 8 only announces sense and is
// no error, unlike 4. A sense buffer of an unknown format leaves the CHECK CONDITION standing with
// empty sense.
INSTANTIATE_TEST_SUITE_P(
    Kernel, SCSIOutcomes,
    ::testing::Values(
        OutcomeCase{"Good", 0, 0, 0, 0, 0, {}, kIOReturnSuccess, 0, kComplete, 200, 0, 0, 0},
        OutcomeCase{"ShortRead", 0, 0, 0, 0, 150, {}, kIOReturnSuccess, 0, kComplete, 50, 0, 0, 0},
        OutcomeCase{"ResidualPastTheLength", 0, 0, 0, 0, 999, {}, kIOReturnSuccess, 0, kComplete, 0, 0, 0, 0},
        OutcomeCase{"NegativeResidual", 0, 0, 0, 0, -5, {}, kIOReturnSuccess, 0, kComplete, 200, 0, 0, 0},
        OutcomeCase{"CheckConditionFixed", 0, 2, 0, 8, 200, kFixed, kIOReturnSuccess, 2, kComplete, 0, 5, 0x24, 0},
        OutcomeCase{"CheckConditionDescriptor", 0, 2, 0, 8, 200, kDescriptor, kIOReturnSuccess, 2, kComplete, 0, 2, 4, 1},
        OutcomeCase{"CheckConditionDeferred", 0, 2, 0, 8, 200, kDeferred, kIOReturnSuccess, 2, kComplete, 0, 6, 0x29, 0},
        OutcomeCase{"SenseOfAnotherFormat", 0, 2, 0, 8, 200, {0x7F, 5, 5, 5}, kIOReturnSuccess, 2, kComplete, 0, 0, 0, 0},
        OutcomeCase{"Busy", 0, 8, 0, 0, 200, {}, kIOReturnSuccess, 8, kComplete, 0, 0, 0, 0},
        OutcomeCase{"ReservationConflict", 0, 0x18, 0, 0, 200, {}, kIOReturnSuccess, 0x18, kComplete, 0, 0, 0, 0},
        OutcomeCase{"HostTimeOut", 0, 0, 0x03, 0, 0, {}, kIOReturnTimeout, 1, kFailed, 0, 0, 0, 0},
        OutcomeCase{"NoConnect", 0, 0, 0x01, 0, 0, {}, kIOReturnNoDevice, 4, kFailed, 0, 0, 0, 0},
        OutcomeCase{"BadTarget", 0, 0, 0x04, 0, 0, {}, kIOReturnNoDevice, 4, kFailed, 0, 0, 0, 0},
        OutcomeCase{"BusBusy", 0, 0, 0x02, 0, 0, {}, kIOReturnNotResponding, 3, kFailed, 0, 0, 0, 0},
        OutcomeCase{"OtherHostStatus", 0, 0, 0x07, 0, 0, {}, kIOReturnIOError, 5, kFailed, 0, 0, 0, 0},
        OutcomeCase{"DriverError", 0, 0, 0, 0x04, 0, {}, kIOReturnIOError, 5, kFailed, 0, 0, 0, 0},
        OutcomeCase{"DeviceGone", ENODEV, 0, 0, 0, 0, {}, kIOReturnNoDevice, 4, kFailed, 0, 0, 0, 0},
        OutcomeCase{"IOError", EIO, 0, 0, 0, 0, {}, kIOReturnIOError, 5, kFailed, 0, 0, 0, 0},
        OutcomeCase{"NoMemory", ENOMEM, 0, 0, 0, 0, {}, kIOReturnNoMemory, 5, kFailed, 0, 0, 0, 0},
        OutcomeCase{"BadAddress", EFAULT, 0, 0, 0, 0, {}, kIOReturnBadArgument, 5, kFailed, 0, 0, 0, 0},
        OutcomeCase{"OtherErrno", EPROTO, 0, 0, 0, 0, {}, kIOReturnError, 5, kFailed, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<OutcomeCase>& inInfo) { return std::string(inInfo.param.name); });

TEST_F(SCSITask, AnInterruptedRequestIsRetried) {
  FakeFixture f;
  OpenDevice device(0);
  ASSERT_EQ((**device)->ObtainExclusiveAccess(*device), kIOReturnSuccess);
  TaskHolder task(*device);
  UInt8 cdb[6] = {};
  task->SetCommandDescriptorBlock(task.task, cdb, 6);
  int interrupted = 3;
  // The counter gives EINTR at 3, 2 and 1 and success at 0, so the fourth request is the one that
  // completes.
  f.fake->answer = [&](sg_io_hdr_t*) { return interrupted-- > 0 ? EINTR : 0; };
  SCSITaskStatus status = 0x77;
  EXPECT_EQ(task->ExecuteTaskSync(task.task, nullptr, &status, nullptr), kIOReturnSuccess);
  EXPECT_EQ(status, kSCSITaskStatus_GOOD);
  // Each retry goes to the driver as a full request; the caller sees only the final outcome.
  EXPECT_EQ(f.fake->requests.size(), 4u);
  (**device)->ReleaseExclusiveAccess(*device);
  // Releasing the access closes the device, once for the one open.
  EXPECT_EQ(f.fake->closes, 1);
}

TEST_F(SCSITask, SenseIsReadOnlyAsFarAsItWasWritten) {
  // A fixed-format answer cut after the key: the rest of the 18 bytes stays zero.
  const UInt8 cut[4] = {0x70, 0, 0x03, 0x55};
  // The length given is 3, so the 0x55 in byte 3 must not turn up in INFORMATION_1.
  SCSI_Sense_Data sense = SCSITest::FixedSense(cut, 3);
  EXPECT_EQ(sense.SENSE_KEY, 3);
  EXPECT_EQ(sense.INFORMATION_1, 0);
  const UInt8 descriptor[2] = {0x72, 0x0B};
  // Two bytes reach as far as the key; the code would be in byte 2, so it stays 0 in the converted
  // sense.
  sense = SCSITest::FixedSense(descriptor, 2);
  EXPECT_EQ(sense.VALID_RESPONSE_CODE, 0x70);
  EXPECT_EQ(sense.SENSE_KEY, 0x0B);
  EXPECT_EQ(sense.ADDITIONAL_SENSE_CODE, 0);
  // A null pointer yields all zeros even though a length is given with it.
  sense = SCSITest::FixedSense(nullptr, 18);
  EXPECT_EQ(sense.VALID_RESPONSE_CODE, 0);

  // sb_len_wr above mx_sb_len reads no further than the buffer.
  UInt8 buffer[32] = {0x70, 0, 0x05};
  sg_io_hdr_t header = {};
  header.sbp = buffer;
  header.mx_sb_len = 4;
  header.sb_len_wr = 200;
  header.status = 2;
  // The smaller of the two lengths counts, here 4, which still takes in the key in byte 2. The 0
  // is the errno: the request itself succeeded.
  const SCSITest::Outcome outcome = SCSITest::MapOutcome(header, 0);
  EXPECT_EQ(outcome.sense.SENSE_KEY, 5);
}

}  // namespace
}  // namespace tph::test
