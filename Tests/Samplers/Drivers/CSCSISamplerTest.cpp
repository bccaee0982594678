// The SCSI sampler base: which addresses are usable, the address copied whole, the defaults of a new
// driver, and an unusable target refused without a command on the bus.
#include <gtest/gtest.h>

#include "Samplers/Drivers/SMDITestSupport.h"

namespace tph::test {
namespace {

// The base with a probe that counts its calls.
class ProbeCounter : public CSCSISampler {
public:
  using CSCSISampler::CSCSISampler;
  // Answers yes without touching a bus, so the address tests need no sampler. The override alone
  // would hide the base's overload that takes an address; the using-declaration after it brings
  // that one back.
  bool IsSamplerThere() override {
    ++probes;
    return true;
  }
  using CSCSISampler::IsSamplerThere;
  int probes = 0;
};

TEST(CSCSISamplerTest, TargetIDsAreUsableOnTheLegacyPathUpToSevenAndAnyOnTheDeviceInterface) {
  struct Case {
    UInt8 target;
    UInt8 deviceInterface;
    bool valid;
  };
  // 7 and 8 are the two sides of the limit with flag 0, and 255 is the top of UInt8. 8 and 255
  // come again with flag 1, so only the flag can make the difference.
  for (const Case& c : {Case{0, 0, true}, Case{7, 0, true}, Case{8, 0, false}, Case{255, 0, false},
                        Case{8, 1, true}, Case{255, 1, true}}) {
    SCSIInterface address = {};
    ASSERT_EQ(CSCSISampler::InitSCSIInterface(&address, c.target, 0, c.deviceInterface), 0);
    ProbeCounter sampler(&address);
    EXPECT_EQ(sampler.IsScsiIDValid(), c.valid) << int(c.target) << " flag " << int(c.deviceInterface);
  }
}

TEST(CSCSISamplerTest, ANewDriverHasTheDefaultAddressAndNoError) {
  ProbeCounter sampler(nullptr);
  SCSIInterface address = {};
  // A value other than the default goes in first, so the 3 expected below must have been written
  // by GetSCSIInterface.
  address.peripheralDeviceType = 99;
  ASSERT_EQ(sampler.GetSCSIInterface(&address), 0);
  EXPECT_EQ(address.devIdent.bus, 0);
  EXPECT_EQ(address.devIdent.targetID, 0);
  EXPECT_EQ(address.devIdent.LUN, 0);
  EXPECT_EQ(address.peripheralDeviceType, 3);
  EXPECT_EQ(address.useDeviceInterface, 0);
  EXPECT_EQ(sampler.GetUnitSCSIError(), 0);
  EXPECT_EQ(sampler.GetSCSIInterface(nullptr), kResultBadValue);
  EXPECT_EQ(CSCSISampler::InitSCSIInterface(nullptr, 1, 2, 1), kResultBadValue);
}

TEST(CSCSISamplerTest, SetSCSIInterfaceCopiesEveryFieldAndANullAddressKeepsTheOldOne) {
  SCSIInterface first = {};
  CSCSISampler::InitSCSIInterface(&first, 5, 2, 1);
  ProbeCounter sampler(&first);
  EXPECT_EQ(sampler.SetSCSIInterface(nullptr), kResultBadValue);
  SCSIInterface kept = {};
  sampler.GetSCSIInterface(&kept);
  // Target 5 and bus 2 come from the constructor's address; the refused null has changed neither.
  EXPECT_EQ(kept.devIdent.targetID, 5);
  EXPECT_EQ(kept.devIdent.bus, 2);

  // The braces fill diReserved, bus, target and LUN, then the device interface flag, then the
  // device type. Bus, target and flag differ from the first address, so leaving one of them
  // uncopied would show.
  SCSIInterface other = {{9, 1, 3, 4}, 0, 5};
  EXPECT_EQ(sampler.SetSCSIInterface(&other), 0);
  SCSIInterface copied = {};
  sampler.GetSCSIInterface(&copied);
  EXPECT_EQ(copied.devIdent.diReserved, 9);
  EXPECT_EQ(copied.devIdent.bus, 1);
  EXPECT_EQ(copied.devIdent.targetID, 3);
  EXPECT_EQ(copied.devIdent.LUN, 4);
  EXPECT_EQ(copied.useDeviceInterface, 0);
  EXPECT_EQ(copied.peripheralDeviceType, 5);
  sampler.SetUseSCSITaskDeviceInterface(1);
  EXPECT_EQ(sampler.GetUseSCSITaskDeviceInterface(), 1);

  // The probe with an address takes it first.
  EXPECT_TRUE(sampler.IsSamplerThere(&first));
  // The overload with an address ends in the virtual probe, once, and the target goes from 3 back
  // to 5.
  EXPECT_EQ(sampler.probes, 1);
  sampler.GetSCSIInterface(&copied);
  EXPECT_EQ(copied.devIdent.targetID, 5);
}

class CSCSISamplerBusTest : public SMDIFixture {};

TEST_F(CSCSISamplerBusTest, AnUnusableTargetIDIsRefusedAndStoredWithoutACommand) {
  Attach();
  // Sample 1 is present, so a missing sample can't be the reason for the refusals.
  sim->Store(1, RampSample(10, 1));
  SCSIInterface address = {};
  CSCSISampler::InitSCSIInterface(&address, 8, 0, 0);
  CSMDISampler sampler(1, &address);
  MemoryFile file(1, 10);
  CAudioSelection selection(0, 0, 10);
  CAudioFilePrms prms;
  unsigned char name[256] = {};
  std::vector<unsigned char> names(CSMDISampler::kNameEntryBytes);
  EXPECT_EQ(sampler.ScsiRx(file.file, 1), kSCSISamplerBadTargetID);
  EXPECT_EQ(sampler.GetUnitSCSIError(), kSCSISamplerBadTargetID);
  EXPECT_EQ(sampler.ScsiTx(file.file, &selection, 1, PName("X").data()), kSCSISamplerBadTargetID);
  EXPECT_EQ(sampler.GetSamplePrms(1, &prms, name), kSCSISamplerBadTargetID);
  EXPECT_EQ(sampler.ListOfSampleNames(names.data(), 0, 1), kSCSISamplerBadTargetID);
  EXPECT_EQ(sampler.DeleteSample(1), kSCSISamplerBadTargetID);
  // One look after the five calls is enough: a command from any of them would have left an entry.
  EXPECT_TRUE(sim->Trace().empty());
}

}  // namespace
}  // namespace tph::test
