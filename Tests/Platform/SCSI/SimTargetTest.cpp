// The generic simulated target through the layer's whole path: its commands, its faults, its trace,
// its attachment (the pace is measured by bench/SCSILayer).
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/SCSI/SCSITestSupport.h"

namespace tph::test {
namespace {

using SCSISimulatedTarget = SCSILayerTest;
// Directions are named from the test's side: kIn fills the test's buffer, kOut sends it. The trace
// test below sees them as 2 and 1.
constexpr UInt8 kIn = kSCSIDataTransfer_FromTargetToInitiator;
constexpr UInt8 kOut = kSCSIDataTransfer_FromInitiatorToTarget;

// The identity strings are shorter than the INQUIRY fields they fill, so tests see the padding
// too. The three extra bytes follow the 36 standard ones, which makes the full reply 36 + 3 = 39
// bytes.
std::shared_ptr<SCSISimTarget> Sampler() {
  return std::make_shared<SCSISimTarget>(SCSISimOptions{
      .vendor = "ROLAND", .product = "S-760", .revision = "1.02", .inquiryExtra = {0xAA, 0xBB, 0xCC}});
}

TEST_F(SCSISimulatedTarget, AnswersInquiryAsAskedAndNeverMore) {
  auto target = Sampler();
  SCSISim::Attach(target);
  OpenDevice device(0);
  // The 0xEE fill marks untouched memory, so a write past the realized count shows up at
  // reply[39].
  std::vector<UInt8> reply(64, 0xEE);
  Ran ran = RunCommand(*device, {0x12, 0, 0, 0, 64, 0}, kIn, reply.data(), reply.size());
  ASSERT_EQ(ran.result, kIOReturnSuccess);
  EXPECT_EQ(ran.status, kSCSITaskStatus_GOOD);
  // 64 bytes are allowed but only 39 exist, so the count is the reply's own length and not the
  // allocation.
  ASSERT_EQ(ran.realized, 39u);
  EXPECT_EQ(reply[0], 3);
  // The additional length counts what follows byte 4: 39 - 5 = 34. It must grow with inquiryExtra.
  EXPECT_EQ(reply[4], 34);
  // Vendor is padded with spaces to 8 characters, product to 16 and revision takes 4, which fills
  // bytes 8 to 35.
  EXPECT_EQ(std::string(reply.begin() + 8, reply.begin() + 36), "ROLAND  S-760           1.02");
  EXPECT_EQ(reply[36], 0xAA);
  EXPECT_EQ(reply[38], 0xCC);
  EXPECT_EQ(reply[39], 0xEE);  // nothing written past what was realized

  // An allocation shorter than the reply: only that much moves.
  std::vector<UInt8> shorter(64, 0xEE);
  // The limit tested here is the command's own allocation length, 5 in byte 4, since the buffer
  // behind it still has room for 64.
  ran = RunCommand(*device, {0x12, 0, 0, 0, 5, 0}, kIn, shorter.data(), shorter.size());
  EXPECT_EQ(ran.realized, 5u);
  EXPECT_EQ(shorter[5], 0xEE);
}

TEST_F(SCSISimulatedTarget, TestUnitReadyAndRequestSenseFollowTheReadiness) {
  auto target = Sampler();
  SCSISim::Attach(target);
  OpenDevice device(0);
  EXPECT_EQ(RunCommand(*device, {0, 0, 0, 0, 0, 0}).status, kSCSITaskStatus_GOOD);
  target->SetReady(false);
  Ran ran = RunCommand(*device, {0, 0, 0, 0, 0, 0});
  // A refusal by the target is still a delivered command: the result stays success and only the
  // status tells of it, so callers have to check both.
  EXPECT_EQ(ran.result, kIOReturnSuccess);
  EXPECT_EQ(ran.status, kSCSITaskStatus_CHECK_CONDITION);
  EXPECT_EQ(ran.sense.VALID_RESPONSE_CODE, 0x70);
  // Key 2 with code 4 and qualifier 1 is SCSI's "not ready, becoming ready".
  EXPECT_EQ(ran.sense.SENSE_KEY, 2);
  EXPECT_EQ(ran.sense.ADDITIONAL_SENSE_CODE, 4);
  EXPECT_EQ(ran.sense.ADDITIONAL_SENSE_CODE_QUALIFIER, 1);

  // REQUEST SENSE: the last sense, then none.
  UInt8 sense[18] = {};
  // The sense already came back with the failed command, yet the target keeps it for one REQUEST
  // SENSE. In the fixed format the key is in byte 2, the code in byte 12 and the qualifier in byte
  // 13.
  ran = RunCommand(*device, {0x03, 0, 0, 0, 18, 0}, kIn, sense, sizeof(sense));
  EXPECT_EQ(ran.realized, 18u);
  EXPECT_EQ(sense[2], 2);
  EXPECT_EQ(sense[12], 4);
  EXPECT_EQ(sense[13], 1);
  // The target is still not ready here, so the zeros show that reading the sense clears it and
  // that it is not worked out afresh from the readiness.
  ran = RunCommand(*device, {0x03, 0, 0, 0, 18, 0}, kIn, sense, sizeof(sense));
  EXPECT_EQ(sense[2], 0);
  EXPECT_EQ(sense[12], 0);

  // Any other opcode: illegal request, invalid command operation code.
  target->SetReady(true);
  // Readiness was restored first, so this refusal can come only from the opcode.
  ran = RunCommand(*device, {0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(ran.status, kSCSITaskStatus_CHECK_CONDITION);
  EXPECT_EQ(ran.sense.SENSE_KEY, 5);
  EXPECT_EQ(ran.sense.ADDITIONAL_SENSE_CODE, 0x20);
}

// Each fault of the script on a 100-byte read of INQUIRY.
struct FaultCase {
  const char* name;
  // Armed for one INQUIRY; the expected values below describe that command alone.
  SCSISimFault fault;
  IOReturn result;
  SCSITaskStatus status;
  // Bytes moved out of the 100 asked for; nonzero only where the fault lets part of the data
  // through.
  UInt64 realized;
  // Expected sense key, 0 for the faults that bring no sense.
  UInt8 key;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const FaultCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }


class SCSISimulatedFaults : public SCSILayerTest, public ::testing::WithParamInterface<FaultCase> {};

// Three commands check the fault's scope: one with another opcode must pass and leave it armed,
// the first INQUIRY must take it, and the second must be answered in full.
TEST_P(SCSISimulatedFaults, AnswerTheNextCommandOnly) {
  const FaultCase& row = GetParam();
  // 36 standard bytes and 64 extra make exactly the 100 asked for, so a realized count of 100
  // later proves a complete reply.
  auto target = std::make_shared<SCSISimTarget>(SCSISimOptions{.inquiryExtra = std::vector<UInt8>(64, 1)});
  SCSISim::Attach(target);
  OpenDevice device(0);
  target->FailNext(row.fault, 1, 0x12);
  std::vector<UInt8> reply(100);
  EXPECT_EQ(RunCommand(*device, {0, 0, 0, 0, 0, 0}).status, kSCSITaskStatus_GOOD);  // another opcode: untouched
  Ran ran = RunCommand(*device, {0x12, 0, 0, 0, 100, 0}, kIn, reply.data(), reply.size());
  EXPECT_EQ(ran.result, row.result);
  EXPECT_EQ(ran.status, row.status);
  EXPECT_EQ(ran.realized, row.realized);
  EXPECT_EQ(ran.sense.SENSE_KEY, row.key);
  ran = RunCommand(*device, {0x12, 0, 0, 0, 100, 0}, kIn, reply.data(), reply.size());
  EXPECT_EQ(ran.result, kIOReturnSuccess);
  EXPECT_EQ(ran.realized, 100u);
}

// The SCSI statuses 2, 8 and 0x18 arrive with a successful result, because the target did answer.
// A time-out or transport error changes the result itself and puts one of the layer's own codes in
// the status.
INSTANTIATE_TEST_SUITE_P(
    Script, SCSISimulatedFaults,
    ::testing::Values(
        FaultCase{"CheckCondition", SCSISimFault::CheckCondition(5, 0x24, 0), kIOReturnSuccess, 2, 0, 5},
        FaultCase{"Busy", SCSISimFault::Busy(), kIOReturnSuccess, 8, 0, 0},
        FaultCase{"ReservationConflict", SCSISimFault::ReservationConflict(), kIOReturnSuccess, 0x18, 0, 0},
        FaultCase{"Timeout", SCSISimFault::Timeout(), kIOReturnTimeout, kSCSITaskStatus_TaskTimeoutOccurred, 0, 0},
        FaultCase{"TransportError", SCSISimFault::TransportError(), kIOReturnIOError, kSCSITaskStatus_DeliveryFailure,
                  0, 0},
        FaultCase{"ShortTransfer", SCSISimFault::ShortTransfer(7), kIOReturnSuccess, 0, 7, 0}),
    [](const ::testing::TestParamInfo<FaultCase>& inInfo) { return std::string(inInfo.param.name); });

TEST_F(SCSISimulatedTarget, NotReadyForSomeCommandsThenReady) {
  auto target = Sampler();
  SCSISim::Attach(target);
  OpenDevice device(0);
  // The count runs down only on commands that the unreadiness refuses: 2, then 1 after the first
  // TEST UNIT READY, then 0 after the second, so the third is GOOD.
  target->FailNext(SCSISimFault::NotReadyFor(2));
  UInt8 reply[36];
  // INQUIRY answers while not ready, and does not count.
  EXPECT_EQ(RunCommand(*device, {0x12, 0, 0, 0, 36, 0}, kIn, reply, 36).status, kSCSITaskStatus_GOOD);
  EXPECT_EQ(RunCommand(*device, {0, 0, 0, 0, 0, 0}).status, kSCSITaskStatus_CHECK_CONDITION);
  EXPECT_EQ(RunCommand(*device, {0, 0, 0, 0, 0, 0}).status, kSCSITaskStatus_CHECK_CONDITION);
  EXPECT_EQ(RunCommand(*device, {0, 0, 0, 0, 0, 0}).status, kSCSITaskStatus_GOOD);
}

TEST_F(SCSISimulatedTarget, DescriptorSenseReachesTheCallerAsFixed) {
  // Descriptor sense keeps the key in byte 1 and the code in byte 2, unlike the fixed format. The
  // caller must still find response code 0x70 and the fields in their fixed places.
  auto target = std::make_shared<SCSISimTarget>(SCSISimOptions{.descriptorSense = true});
  SCSISim::Attach(target);
  OpenDevice device(0);
  target->FailNext(SCSISimFault::CheckCondition(0x06, 0x29, 0x00));
  const Ran ran = RunCommand(*device, {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(ran.sense.VALID_RESPONSE_CODE, 0x70);
  EXPECT_EQ(ran.sense.SENSE_KEY, 6);
  EXPECT_EQ(ran.sense.ADDITIONAL_SENSE_CODE, 0x29);
}

TEST_F(SCSISimulatedTarget, TracesEveryCommandWithWhatMoved) {
  auto target = Sampler();
  SCSISim::Attach(target);
  OpenDevice device(0);
  std::vector<UInt8> out = {1, 2, 3, 4, 5};
  RunCommand(*device, {0x0A, 0, 0, 0, 5, 0}, kOut, out.data(), out.size());  // unknown: refused, nothing moved
  UInt8 reply[8];
  RunCommand(*device, {0x12, 0, 0, 0, 8, 0}, kIn, reply, sizeof(reply));
  // Held by value, so the entries stay readable whatever the target records or clears afterwards.
  const std::vector<SCSISimTraceEntry> trace = target->Trace();
  // An ASSERT, since the lines below index both entries.
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0].cdb, std::vector<UInt8>({0x0A, 0, 0, 0, 5, 0}));
  EXPECT_EQ(trace[0].direction, 1);
  // What the caller offered and what moved are recorded apart: the refused write offers 5 bytes
  // and realizes 0.
  EXPECT_EQ(trace[0].asked, 5u);
  EXPECT_EQ(trace[0].realized, 0u);
  EXPECT_EQ(trace[0].status, 2);
  EXPECT_EQ(trace[1].direction, 2);
  EXPECT_EQ(trace[1].realized, 8u);
  EXPECT_EQ(trace[1].bytes, std::vector<UInt8>(reply, reply + 8));
  target->ClearTrace();
  EXPECT_TRUE(target->Trace().empty());
}

// Without a trace the target answers as before (the data, the refusal and its sense) and records nothing.
TEST_F(SCSISimulatedTarget, WithoutATraceAnswersAlikeAndKeepsNothing) {
  auto target = std::make_shared<SCSISimTarget>(SCSISimOptions{.vendor = "ROLAND", .trace = false});
  SCSISim::Attach(target);
  OpenDevice device(0);
  UInt8 reply[16] = {};
  Ran ran = RunCommand(*device, {0x12, 0, 0, 0, 16, 0}, kIn, reply, sizeof(reply));
  EXPECT_EQ(ran.realized, 16u);
  // Sixteen bytes end just after the vendor field, whose six letters are padded to eight.
  EXPECT_EQ(std::string(reply + 8, reply + 16), "ROLAND  ");
  std::vector<UInt8> out = {1, 2, 3};
  ran = RunCommand(*device, {0x0A, 0, 0, 0, 3, 0}, kOut, out.data(), out.size());
  EXPECT_EQ(ran.status, kSCSITaskStatus_CHECK_CONDITION);
  EXPECT_EQ(ran.sense.ADDITIONAL_SENSE_CODE, 0x20);
  EXPECT_TRUE(target->Trace().empty());
}

// A sampler that takes its own opcode 0x0A (a write) and leaves the rest to the generic target.
class EchoTarget : public SCSISimTarget {
 public:
  std::vector<UInt8> received;

 protected:
  // The hook is asked before the generic commands: an engaged reply is the answer, while nullopt
  // hands the command on to the base class.
  std::optional<SCSISimReply> Command(std::span<const UInt8> inCDB, std::span<const UInt8> inOut,
                                      UInt32) override {
    if (inCDB[0] != 0x0A) return std::nullopt;
    // Copied, because a span does not own the bytes it shows and the test reads them after the
    // command has ended.
    received.assign(inOut.begin(), inOut.end());
    return SCSISimReply::Good();
  }
};

TEST_F(SCSISimulatedTarget, ASubclassAnswersItsOwnCommandsFirst) {
  auto target = std::make_shared<EchoTarget>();
  SCSISim::Attach(target);
  OpenDevice device(0);
  std::vector<UInt8> out = {9, 8, 7, 6};
  // The fault cuts the data before the subclass sees it: four bytes are sent, Command gets the
  // first three, and the realized count agrees.
  target->FailNext(SCSISimFault::ShortTransfer(3));
  EXPECT_EQ(RunCommand(*device, {0x0A, 0, 0, 0, 4, 0}, kOut, out.data(), out.size()).realized, 3u);
  EXPECT_EQ(target->received, std::vector<UInt8>({9, 8, 7}));
  EXPECT_EQ(RunCommand(*device, {0, 0, 0, 0, 0, 0}).status, kSCSITaskStatus_GOOD);
}

TEST_F(SCSISimulatedTarget, DetachedOrRefusedTargetsAnswerTheirCodes) {
  auto first = Sampler();
  auto second = Sampler();
  // Attach returns the index that OpenDevice and SetOpenError take.
  EXPECT_EQ(SCSISim::Attach(first), 0u);
  // The address given here is what the diagnostic below prints, as host:channel:target:lun.
  EXPECT_EQ(SCSISim::Attach(second, {.host = 40, .target = 6}), 1u);
  SCSISim::SetOpenError(1, EACCES);
  {
    OpenDevice device(1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ((**device)->ObtainExclusiveAccess(*device), kIOReturnNotPrivileged);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("sim:40:0:6:0"), std::string::npos);
  }
  // Cleared so that the second target can be opened once it has become index 0.
  SCSISim::SetOpenError(1, 0);

  // Gone between the exclusive access and the command: the request answers no device.
  OpenDevice device(0);
  ASSERT_EQ((**device)->ObtainExclusiveAccess(*device), kIOReturnSuccess);
  // The local shared_ptr keeps the detached target alive, so its trace can still be read at the
  // end.
  SCSISim::Detach(first);
  {
    TaskHolder task(*device);
    UInt8 cdb[6] = {};
    task->SetCommandDescriptorBlock(task.task, cdb, 6);
    SCSITaskStatus status = 0;
    EXPECT_EQ(task->ExecuteTaskSync(task.task, nullptr, &status, nullptr), kIOReturnNoDevice);
    EXPECT_EQ(status, kSCSITaskStatus_DeviceNotPresent);
  }
  // A holder can still give up its access after the device has gone; only a new request for access
  // is refused.
  EXPECT_EQ((**device)->ReleaseExclusiveAccess(*device), kIOReturnSuccess);
  EXPECT_EQ((**device)->ObtainExclusiveAccess(*device), kIOReturnNoDevice);
  // The one left is now the first.
  EXPECT_EQ(RunCommand(*OpenDevice(0), {0, 0, 0, 0, 0, 0}).status, kSCSITaskStatus_GOOD);
  // The command failed before it reached the target, so not even a trace entry was made.
  EXPECT_TRUE(first->Trace().empty());
}

}  // namespace
}  // namespace tph::test
