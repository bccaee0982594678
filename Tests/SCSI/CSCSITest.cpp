// One command through the task layer: the steps of the device-interface path and their texts, the
// results it answers (a status other than GOOD and a missing device among them), the message object's
// commands byte for byte, the ready-wait on the manual clock, and the legacy path's answers.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Platform/SCSI/SCSITestSupport.h"
#include "Support/TestTraceRecorder.h"
#include "SCSI/CSCSI.h"
#include "SCSI/CSCSIMessage.h"
#include "System/Testing/SystemTesting.h"
#include "System/Ticks.h"

namespace tph::test {
namespace {

// A test that sets the manual clock doesn't set it back itself. The teardown here does so for all
// of them, before the base fixture's own teardown, so the next test doesn't start on a stopped
// clock.
class CSCSITest : public SCSILayerTest {
 protected:
  void TearDown() override {
    SystemTesting::Reset();
    SCSILayerTest::TearDown();
  }
};

// The device's index travels in targetID, and useDeviceInterface set to 1 picks the
// device-interface path. The default type 3 is also Target()'s default, so DeviceInterface(0)
// finds the first target a test attaches.
SCSIInterface DeviceInterface(UInt8 inIndex, SInt32 inType = 3) {
  SCSIInterface address = {};
  address.devIdent.targetID = inIndex;
  address.useDeviceInterface = 1;
  address.peripheralDeviceType = inType;
  return address;
}

// The target isn't attached yet, so a test can set faults or readiness first. The product name is
// what an INQUIRY reply is checked for.
std::shared_ptr<SCSISimTarget> Target(int inType = 3) {
  return std::make_shared<SCSISimTarget>(SCSISimOptions{.type = inType, .product = "PROBE"});
}

// Indexes count from 0 among the devices of the asked type, in the order they were attached, so
// index 1 is the second target. The empty trace of the first shows that the command reached no
// other device.
TEST_F(CSCSITest, RunsOneCommandOnTheDeviceAtTheIndex) {
  auto first = Target();
  auto second = Target();
  SCSISim::Attach(first);
  SCSISim::Attach(second);
  // Byte 4 is the reply length the command asks for, 36, the same as the buffer's size.
  SCSI_Command inquiry = {{0x12, 0, 0, 0, 36, 0}};
  std::vector<UInt8> reply(36);
  unsigned long count = reply.size();
  ::testing::internal::CaptureStderr();
  // The arguments are type, index, command block, its length, buffer, byte count and direction.
  // Direction 2 reads from the device and 0 moves no data. The count is passed by address and
  // holds the bytes received afterwards.
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(3, 1, &inquiry, 6, reply.data(), &count, 2), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(count, 36u);
  // Standard INQUIRY data has the product name from byte 16 on.
  EXPECT_EQ(std::string(reply.begin() + 16, reply.begin() + 21), "PROBE");
  EXPECT_TRUE(first->Trace().empty());
  ASSERT_EQ(second->Trace().size(), 1u);

  // Past the devices: nothing runs, and that is no success.
  count = reply.size();
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(3, 2, &inquiry, 6, reply.data(), &count, 2), kSCSINoDevice);
  // No device of the type at all.
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(8, 0, &inquiry, 6, reply.data(), &count, 2), kSCSINoDevice);
  // Still the one INQUIRY from above: the two refused calls added nothing to either trace.
  EXPECT_EQ(first->Trace().size() + second->Trace().size(), 1u);
}

// For type 5 the result tells only whether a device is there: kSCSINoDevice without one, 0 with
// one. The writer's trace stays empty, so a 0 here doesn't mean that the command ran.
TEST_F(CSCSITest, AuthoringDevicesAreFoundButRunNothing) {
  SCSI_Command tur = {};
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(5, 0, &tur, 6, nullptr, nullptr, 0), kSCSINoDevice);
  auto writer = Target(5);
  SCSISim::Attach(writer);
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(5, 0, &tur, 6, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(writer->Trace().empty());
}

TEST_F(CSCSITest, ALongBlockOrMissingArgumentsSendNothing) {
  auto target = Target();
  SCSISim::Attach(target);
  SCSI_Command block = {};
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(3, 0, &block, 17, nullptr, nullptr, 0), kResultBadValue);
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(3, 0, nullptr, 6, nullptr, nullptr, 0), Code16(err_NilPointer));
  EXPECT_EQ(CSCSI::DoSCSICommandWithSenseX(nullptr, &block, 6, nullptr, nullptr, 0), Code16(err_NilPointer));
  // A read into no buffer: the layer refuses the range.
  unsigned long count = 36;
  // The block is now a valid 36-byte INQUIRY, so the missing buffer is the only thing left to
  // refuse.
  block.scsi[0] = 0x12;
  block.scsi[4] = 36;
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(3, 0, &block, 6, nullptr, &count, 2), Code16(kIOReturnBadArgument));
  EXPECT_TRUE(target->Trace().empty());
  // A refused command must not leave exclusive access held, or later commands to the device could
  // be shut out.
  EXPECT_EQ(SCSITest::ExclusiveHolders(), 0u);
}

// A device listed once only: gone by the time its plug-in is asked for.
class VanishingDriver : public FakeSgDriver {
 public:
  int listings = 0;
  // The first listing lets the device be matched; each later one is empty, as if it had been
  // unplugged in between. The counter goes up on every call, so an extra listing before the match
  // would break the test's premise.
  std::vector<SCSITest::SgDevice> Enumerate() override {
    return listings++ == 0 ? devices : std::vector<SCSITest::SgDevice>{};
  }
};

// This differs from finding no device at all: the match succeeds and the next step fails, so the
// answer is the platform's kIOReturnNoDevice in 16 bits, not kSCSINoDevice. The full code,
// 0xe00002c0, appears in the printed line.
TEST_F(CSCSITest, ADeviceGoneSinceMatchingIsReportedWithItsCode) {
  auto driver = std::make_shared<VanishingDriver>();
  driver->devices = {FakeSgDriver::Device(0, 0)};
  SCSITest::InstallDriver(driver);
  SCSI_Command tur = {};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(3, 0, &tur, 6, nullptr, nullptr, 0), Code16(kIOReturnNoDevice));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Couldn't create a plugin interface for the io_service_t. (0xe00002c0)\n");
  EXPECT_TRUE(driver->requests.empty());
}

// What one command answers, by the target's answer, with the sense line it prints.
struct ResultCase {
  const char* name;
  SCSISimFault fault;
  SInt16 result;
  // Compared as a whole, so an empty string demands that nothing is printed.
  const char* stderrText;
  // Null skips the trace check for the row.
  const char* traced;  // the debug trace's text, with the status or code it carries
  SInt32 tracedCode;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure, not
// the bytes of the struct.
void PrintTo(const ResultCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }


class CSCSIResults : public CSCSITest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(CSCSIResults, FollowTheCommandsOutcome) {
  const ResultCase& row = GetParam();
  auto target = Target();
  SCSISim::Attach(target);
  // The fault must cover one command only, since the test ends by expecting 0 from a second one.
  target->FailNext(row.fault);
  SCSI_Command tur = {};
  TraceRecorder traces;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(3, 0, &tur, 6, nullptr, nullptr, 0), row.result);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), row.stderrText);
  if (row.traced != nullptr) {
    EXPECT_TRUE(traces.Has(row.traced, row.tracedCode)) << row.traced;
  }
  // Refused exclusive access sends nothing.
  EXPECT_EQ(target->Trace().size(), row.fault.kind == SCSISimFault::Kind::ExclusiveHeldElsewhere ? 0u : 1u);
  // The next command is answered as usual.
  EXPECT_EQ(CSCSI::ExecSCSIDeviceInterfaceCmd(3, 0, &tur, 6, nullptr, nullptr, 0), 0);
}

// Four rows share kSCSIDeviceStatusNotGood and are told apart by their texts. The two with sense
// data print it; Busy and ReservationConflict print nothing and trace the status byte, 8 or 0x18.
// When the task itself fails, the platform's code is the result, cut to 16 bits, and the trace
// carries it in full.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CSCSIResults,
    ::testing::Values(
        ResultCase{"CheckCondition", SCSISimFault::CheckCondition(5, 0x24, 0), kSCSIDeviceStatusNotGood,
                   "Key: $05, ASC: $24, ASCQ: $00  Illegal Request, Invalid field in cdb\n", nullptr, 0},
        ResultCase{"NotReady", SCSISimFault::NotReadyFor(1), kSCSIDeviceStatusNotGood,
                   "Key: $02, ASC: $04, ASCQ: $01  Not Ready, Logical unit is in process of becoming ready\n", nullptr,
                   0},
        ResultCase{"Busy", SCSISimFault::Busy(), kSCSIDeviceStatusNotGood, "", "SCSI task status", 8},
        ResultCase{"ReservationConflict", SCSISimFault::ReservationConflict(), kSCSIDeviceStatusNotGood, "",
                   "SCSI task status", 0x18},
        ResultCase{"Timeout", SCSISimFault::Timeout(), Code16(kIOReturnTimeout), "", "ExecuteTaskSync failed",
                   kIOReturnTimeout},
        ResultCase{"TransportError", SCSISimFault::TransportError(), Code16(kIOReturnIOError), "",
                   "ExecuteTaskSync failed", kIOReturnIOError},
        ResultCase{"HeldElsewhere", SCSISimFault::ExclusiveHeldElsewhere(), Code16(kIOReturnExclusiveAccess), "",
                   nullptr, 0}),
    [](const ::testing::TestParamInfo<ResultCase>& inInfo) { return std::string(inInfo.param.name); });

TEST_F(CSCSITest, TheMessagesCommandsGoOutByteForByte) {
  auto target = Target();
  SCSISim::Attach(target);
  SCSIInterface address = DeviceInterface(0);
  CSCSIMessage message(&address);
  UInt8 buffer[64] = {};
  EXPECT_EQ(message.Inquiry(40, buffer), 0);
  EXPECT_EQ(message.RequestSense(26, buffer), 0);
  EXPECT_EQ(message.TestUnitReady(), 0);
  const std::vector<SCSISimTraceEntry> trace = target->Trace();
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0].cdb, std::vector<UInt8>({0x12, 0, 0, 0, 40, 0}));
  // The direction is the message's own choice: 2 for the commands that read a reply, 0 for
  // TestUnitReady, which moves no data.
  EXPECT_EQ(trace[0].direction, 2);
  EXPECT_EQ(trace[0].asked, 40u);
  EXPECT_EQ(trace[0].realized, 36u);  // answered shorter than asked
  EXPECT_EQ(trace[1].cdb, std::vector<UInt8>({0x03, 0, 0, 0, 26, 0}));
  EXPECT_EQ(trace[1].asked, 26u);
  EXPECT_EQ(trace[2].cdb, std::vector<UInt8>({0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(trace[2].direction, 0);
  EXPECT_EQ(trace[2].asked, 0u);

  // The length goes into a single byte of the block, so it must lie in 0 to 255. Lengths of -1 and
  // 256 are refused before anything is sent, and the trace stays at three commands.
  EXPECT_EQ(message.Inquiry(-1, buffer), kResultBadValue);
  EXPECT_EQ(message.Inquiry(256, buffer), kResultBadValue);
  EXPECT_EQ(target->Trace().size(), 3u);
}

// A message may be built without an address and given one later; a null address is refused.
TEST_F(CSCSITest, TheMessageKeepsItsAddressAndErrors) {
  SCSIInterface address = DeviceInterface(4);
  address.devIdent.bus = 2;
  CSCSIMessage message(nullptr);
  EXPECT_EQ(message.SetSCSIInterface(nullptr), kResultBadValue);
  EXPECT_EQ(message.SetSCSIInterface(&address), 0);
  // Starting at 1 shows that GetError really writes the zeros. Its pointers are optional, as the
  // call with three nulls shows.
  short last = 1, second = 1, third = 1;
  EXPECT_EQ(message.GetError(&last, &second, &third), 0);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 0);
  EXPECT_EQ(message.GetError(nullptr, nullptr, nullptr), 0);
  // No device at index 4.
  EXPECT_EQ(message.TestUnitReady(), kSCSINoDevice);
}

TEST_F(CSCSITest, WaitingForANeverReadyDeviceTriesEveryFiveTicksAndGivesUp) {
  SystemTesting::UseManualClock();
  auto target = Target();
  target->SetReady(false);
  SCSISim::Attach(target);
  SCSIInterface address = DeviceInterface(0);
  CSCSIMessage message(&address);
  const UInt32 start = TickCount();
  ::testing::internal::CaptureStderr();
  // Each failed try may print its sense line; the capture keeps those out of the test's output,
  // and their text isn't checked here.
  EXPECT_FALSE(message.SMWaitUntilReady(60));
  ::testing::internal::GetCapturedStderr();
  // On the manual clock the wait is exact. Tries at 0, 5, 10 and so on up to and including tick 60
  // make 60 / 5 + 1 = 13 commands.
  EXPECT_EQ(TickCount() - start, 60u);
  EXPECT_EQ(target->Trace().size(), 13u);  // at ticks 0, 5, ... 60
  for (const SCSISimTraceEntry& entry : target->Trace()) EXPECT_EQ(entry.cdb, std::vector<UInt8>(6, 0));
  short last = 0;
  message.GetError(&last, nullptr, nullptr);
  EXPECT_EQ(last, -10200);
}

TEST_F(CSCSITest, WaitingEndsWhenTheDeviceBecomesReady) {
  SystemTesting::UseManualClock();
  auto target = Target();
  // Three tries fail, at ticks 0, 5 and 10, and the fourth succeeds at tick 15. That gives the 15
  // ticks and 4 commands expected below, well inside the limit of 60.
  target->FailNext(SCSISimFault::NotReadyFor(3));
  SCSISim::Attach(target);
  SCSIInterface address = DeviceInterface(0);
  CSCSIMessage message(&address);
  const UInt32 start = TickCount();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(message.SMWaitUntilReady(60));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(TickCount() - start, 15u);
  EXPECT_EQ(target->Trace().size(), 4u);
}

TEST_F(CSCSITest, TheLegacyPathIsNotOfferedHere) {
  auto target = Target();
  SCSISim::Attach(target);
  SCSIInterface address = DeviceInterface(0);
  // Clearing this flag alone selects the legacy path. The device is attached and the address is
  // otherwise good, so kResultSystemTooOld comes from the path, not from a missing device.
  address.useDeviceInterface = 0;
  CSCSIMessage message(&address);
  UInt8 buffer[8];
  SCSI_Command block = {{0x12, 0, 0, 0, 8, 0}};
  EXPECT_EQ(message.SendSCSICommand(buffer, 8, &block, 6, 2), kResultSystemTooOld);
  short last = 0;
  message.GetError(&last, nullptr, nullptr);
  EXPECT_EQ(last, kResultSystemTooOld);
  EXPECT_EQ(message.TestUnitReady(), kResultSystemTooOld);
  EXPECT_EQ(CSCSI::DoTestUnitReady(nullptr), Code16(err_NilPointer));
  EXPECT_TRUE(target->Trace().empty());
  EXPECT_EQ(CSCSI::OriginalSCSI(), kResultNotImplemented);
  EXPECT_TRUE(CSCSI::AsyncSCSIPresent());
  // Starts at 7 so that the 0 below is seen to be written.
  unsigned short highest = 7;
  EXPECT_EQ(CSCSI::SCSIGetHighHostBusAdaptor(&highest), 0);
  EXPECT_EQ(highest, 0);
}

// The value is aligned to the end of the bytes. A longer count pads with zeros in front, so 0x1234
// in 3 bytes is 00 12 34; a shorter one drops the high bytes, so in 1 byte it is 34.
TEST_F(CSCSITest, BytesAreBigEndianInTheirCount) {
  struct Row {
    unsigned long value;
    long count;
    std::vector<UInt8> bytes;
  } rows[] = {{0x1234, 3, {0x00, 0x12, 0x34}},
              {0x1234, 1, {0x34}},
              {0x123456, 3, {0x12, 0x34, 0x56}},
              {0xFFFFFFFF, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
              {0x01020304, 6, {0, 0, 1, 2, 3, 4}}};
  for (const Row& row : rows) {
    // The 0xEE filling shows that the padding zeros are written, not just left over.
    std::vector<UInt8> bytes(row.count, 0xEE);
    EXPECT_EQ(CSCSIMessage::SetBytes(row.value, bytes.data(), row.count), row.count);
    EXPECT_EQ(bytes, row.bytes);
    // What survives the round trip is the low bytes: for a count of 1 the mask is 0xFF and 0x1234
    // reads back as 0x34. From 4 bytes on the mask is a constant, because shifting by 32 or more
    // is undefined where unsigned long has 32 bits.
    const unsigned long mask = row.count >= 4 ? 0xFFFFFFFFul : (1ul << (8 * row.count)) - 1;
    EXPECT_EQ(CSCSIMessage::GetBytes(bytes.data(), row.count), row.value & mask);
  }
  EXPECT_EQ(CSCSIMessage::SetBytes(1, nullptr, 3), 0);
  EXPECT_EQ(CSCSIMessage::GetBytes(nullptr, 3), 0u);
  EXPECT_EQ(CSCSIMessage::SetBytes(1, nullptr, -1), 0);
}

// The sense text of key, ASC and ASCQ, with and without the codes.
struct SenseCase {
  UInt8 key, asc, ascq;
  // Whether the text begins with the three codes in hexadecimal.
  bool codes;
  const char* text;
};

// The rows cover the edges of the lookup. A key without a name still gets its additional sense
// text; for ASC $40 and $4d the qualifier becomes part of the text, as $8a and $07; and a pair
// without a text leaves the key's name followed by a comma and a space.
TEST(CSCSISense, TextsNameTheKeyAndTheAdditionalSense) {
  const SenseCase rows[] = {
      {5, 0x24, 0x00, true, "Key: $05, ASC: $24, ASCQ: $00  Illegal Request, Invalid field in cdb"},
      {5, 0x24, 0x00, false, "Illegal Request, Invalid field in cdb"},
      {0, 0x00, 0x00, false, "No Sense, No additional sense information"},
      {0x1F, 0x00, 0x01, false, "Unknown Sense Code, Filemark detected"},
      {4, 0x40, 0x8A, false, "Hardware Error, Diagnostic failure on component $8a"},
      {11, 0x4D, 0x07, true, "Key: $0b, ASC: $4d, ASCQ: $07  Aborted Command, Tagged overlapped commands, queue tag = $07"},
      {9, 0xE0, 0x42, false, "Vendor Specific, "},
      {14, 0x1D, 0x00, false, "Miscompare, Miscompare during verify operation"},
      {12, 0x00, 0x00, false, "Equal (now obsolete), No additional sense information"}};
  for (const SenseCase& row : rows) {
    SCSI_Sense_Data sense = {};
    // 0x70 is the response code of current errors in fixed format.
    sense.VALID_RESPONSE_CODE = 0x70;
    sense.SENSE_KEY = row.key;
    sense.ADDITIONAL_SENSE_CODE = row.asc;
    sense.ADDITIONAL_SENSE_CODE_QUALIFIER = row.ascq;
    EXPECT_EQ(CSCSI::SenseString(&sense, row.codes), row.text);
    ::testing::internal::CaptureStderr();
    // The printed form is the same text plus a line break, on stderr. Null sense prints nothing,
    // not even the line break.
    CSCSI::PrintSenseString(&sense, row.codes);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(row.text) + "\n");
  }
  ::testing::internal::CaptureStderr();
  CSCSI::PrintSenseString(nullptr, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace tph::test
