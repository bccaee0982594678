// Faults of the simulated SMDI sampler in the middle of a receive and of a send: each is reported with its
// code, the receive never completes with words missing (the file's parameters stay as they were) and the
// sampler never stores a send whose packets did not all arrive whole. Waits and a sampler that is slow to
// become ready are waited out on the manual clock.
#include <gtest/gtest.h>

#include <optional>

#include "SCSI/CSCSI.h"
#include "Samplers/Drivers/SMDITestSupport.h"
#include "Samplers/SCSI/CSMDIMessage.h"

namespace tph::test {
namespace {

class CSMDISamplerFaultTest : public SMDIFixture {};

TEST_F(CSMDISamplerFaultTest, AFaultInTheDataPhaseIsReportedAndNothingIsTakenAsWhole) {
  struct Case {
    const char* what;
    SCSISimFault fault;
    int opcode;
    std::optional<SInt16> result;  // the exact code where the layer names one
  };
  const Case cases[] = {
      {"check condition on SEND", SCSISimFault::CheckCondition(0x05, 0x24, 0x00), 0x0A, kSCSIDeviceStatusNotGood},
      {"check condition on RECEIVE", SCSISimFault::CheckCondition(0x0B, 0x47, 0x00), 0x08, kSCSIDeviceStatusNotGood},
      {"busy on SEND", SCSISimFault::Busy(), 0x0A, kSCSIDeviceStatusNotGood},
      {"busy on RECEIVE", SCSISimFault::Busy(), 0x08, kSCSIDeviceStatusNotGood},
      {"time-out on SEND", SCSISimFault::Timeout(), 0x0A, std::nullopt},
      {"time-out on RECEIVE", SCSISimFault::Timeout(), 0x08, std::nullopt},
      {"short SEND", SCSISimFault::ShortTransfer(5), 0x0A, kSMDIBadAnswer},
      {"short RECEIVE", SCSISimFault::ShortTransfer(5), 0x08, kSMDIBadAnswer},
      {"not ready", SCSISimFault::NotReadyFor(1000000), -1, std::nullopt},
  };
  ::testing::internal::CaptureStderr();  // the sense texts of the layer
  for (const Case& c : cases) {
    for (bool receive : {true, false}) {
      const std::string what = std::string(c.what) + (receive ? " (receive)" : " (send)");
      const SCSIInterface address = Attach({.maxPacket = 500});
      sim->Store(1, RampSample(2000, 1));
      // The fault arrives after the second packet.
      progress->pressed = [&](SInt32 inDone) {
        if (inDone == 1) sim->FailNext(c.fault, 1, c.opcode);
        return false;
      };
      SInt16 result = 0;
      MemoryFile file(1, receive ? 0 : 2000);
      if (receive) {
        result = Driver(1, address)->ScsiRx(file.file, 1);
        EXPECT_EQ(file->prmsSet, 0) << what;
        EXPECT_LT(file->samples[0].size(), 2000u) << what;
      } else {
        CAudioSelection selection(0, 0, 2000);
        result = Driver(3, address)->ScsiTx(file.file, &selection, 5, PName("F").data());
        EXPECT_FALSE(sim->Sample(5).has_value()) << what;
      }
      EXPECT_NE(result, 0) << what;
      if (c.result) {
        EXPECT_EQ(result, *c.result) << what;
      }
      SCSISim::Detach(sim);
    }
  }
  ::testing::internal::GetCapturedStderr();
}

TEST_F(CSMDISamplerFaultTest, ASamplerGoneBeforeTheExchangeIsNotThere) {
  const SCSIInterface address = Attach();
  sim->Store(1, RampSample(100, 1));
  SCSISim::Detach(sim);
  CAudioFilePrms prms;
  unsigned char name[256] = {};
  EXPECT_EQ(Driver(1, address)->GetSamplePrms(1, &prms, name), kSCSISamplerNotThere);
  MemoryFile file(1, 0);
  EXPECT_NE(Driver(1, address)->ScsiRx(file.file, 1), 0);
  EXPECT_EQ(file->prmsSet, 0);
}

TEST_F(CSMDISamplerFaultTest, WaitsAndASlowStartAreWaitedOut) {
  const SCSIInterface address = Attach({.maxPacket = 1000, .waitAnswers = 2});
  sim->Store(1, RampSample(1500, 2));
  MemoryFile file(2, 0);
  const UInt32 before = TickCount();
  ASSERT_EQ(Driver(0, address)->ScsiRx(file.file, 1), 0);
  EXPECT_GE(TickCount() - before, 2u * 60);
  EXPECT_EQ(file->GetNumOfFrames(), 1500u);
  CAudioSelection selection(2, 0, 1500);
  ASSERT_EQ(Driver(2, address)->ScsiTx(file.file, &selection, 9, PName("W").data()), 0);
  EXPECT_EQ(sim->Sample(9)->words.size(), 3000u);

  // Ready after a few tries: the probe waits; never ready within its 120 ticks: not there.
  ::testing::internal::CaptureStderr();
  sim->SetWaitAnswers(0);
  sim->FailNext(SCSISimFault::NotReadyFor(5));
  CAudioFilePrms prms;
  unsigned char name[256] = {};
  EXPECT_EQ(Driver(1, address)->GetSamplePrms(1, &prms, name), 0);
  sim->FailNext(SCSISimFault::NotReadyFor(1000000));
  EXPECT_EQ(Driver(1, address)->GetSamplePrms(1, &prms, name), kSCSISamplerNotThere);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace tph::test
