// The options the environment gives the layer, and the diagnostic line of each command it then prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/SCSI/SCSITestSupport.h"

namespace tph::test {
namespace {

// Sets the variables for the scope and puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* inName, const char* inValue) : mName(inName) {
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(inName)) mOld = old, mHad = true;
    // Null removes the variable, while "" sets it to an empty value; the rows below use both.
    if (inValue != nullptr) ::setenv(inName, inValue, 1);
    else ::unsetenv(inName);
  }
  ~ScopedEnvironment() {
    if (mHad) ::setenv(mName.c_str(), mOld.c_str(), 1);
    else ::unsetenv(mName.c_str());
  }

 private:
  std::string mName, mOld;
  // Tells a variable that was set but empty from one that was not set, which mOld alone cannot do.
  bool mHad = false;
};

TEST(SCSILayerOptions, ComeFromTheEnvironment) {
  // Only the exact "sim" turns sg off; "SIM" and "hardware" leave it on, as does an unset mode.
  // The empty entry in "smdi,akai,,s760" is dropped, which leaves 3 kinds. Debugging needs "scsi"
  // as a whole entry of its list, so "audio" and "scsix" do not switch it on.
  struct Row {
    const char* mode;
    const char* sim;
    const char* debug;
    bool sg;
    size_t kinds;
    bool debugging;
  } rows[] = {{nullptr, nullptr, nullptr, true, 0, false},
              {"sim", "smdi,akai,,s760", "audio,scsi", false, 3, true},
              {"hardware", "", "audio", true, 0, false},
              {"SIM", nullptr, "scsix", true, 0, false}};
  for (const Row& row : rows) {
    // Declared inside the loop so that each row's values are undone before the next row sets its
    // own.
    ScopedEnvironment mode("TESSAPHON_SCSI", row.mode), sim("TESSAPHON_SCSI_SIM", row.sim),
        debug("TESSAPHON_DEBUG", row.debug);
    const SCSILayer::Options options = SCSILayer::OptionsFromEnvironment();
    EXPECT_EQ(options.sg, row.sg) << (row.mode ? row.mode : "unset");
    EXPECT_EQ(options.simulated.size(), row.kinds);
    EXPECT_EQ(options.debug, row.debugging);
    EXPECT_EQ(options.sysfsRoot, "/sys");
  }
}

using SCSILayerDiagnostics = SCSILayerTest;

TEST_F(SCSILayerDiagnostics, KindsNamedAtTheStartAreAttachedAndDebuggingPrintsEachOutcome) {
  SCSISim::RegisterKind("probe", [] {
    return std::make_shared<SCSISimTarget>(SCSISimOptions{.product = "FROM KIND"});
  });
  // "unknown" has no registered kind and attaches nothing, so index 1 finds no device at the end
  // of the test.
  SCSILayer::Configure({.sg = false, .simulated = {"probe", "unknown"}, .debug = true});
  SCSILayer::ResetForTests();
  OpenDevice device(0);
  ASSERT_NE(*device, nullptr);
  ::testing::internal::CaptureStderr();
  const Ran ran = RunCommand(*device, {0, 0, 0, 0, 0, 0});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ran.status, kSCSITaskStatus_GOOD);
  // The whole captured text is compared, so a second line would fail too. The address reads host,
  // channel, target and lun: the simulated host 32 and target 5, the first place given to a named
  // kind.
  EXPECT_EQ(err, "[scsi] sim:32:0:5:0 cdb 00 (6 bytes) -> errno 0, status 0x00, host 0x00, driver 0x00, 0 of 0 bytes "
                 "(0x00000000)\n");
  EXPECT_EQ(OpenDevice(1).Created(), kIOReturnNoDevice);
}

// The SCSI target IDs of the processor devices, in the order they are listed.
std::vector<int> ListedTargets() {
  std::vector<int> targets;
  io_iterator_t iterator = 0;
  if (IOServiceGetMatchingServices(kIOMasterPortDefault, MatchingForType(3), &iterator) != KERN_SUCCESS) return targets;
  while (io_service_t service = IOIteratorNext(iterator)) {
    // Stays -1 when the property is missing, so the device still shows up in the list as a
    // mismatch.
    int target = -1;
    if (CFTypeRef value = IORegistryEntryCreateCFProperty(service, CFSTR(kIOPropertySCSITargetIdentifier), nullptr, 0)) {
      CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberIntType, &target);
      // The property was returned by a Create call, so this reference is the caller's to release.
      CFRelease(value);
    }
    // Another key, or a handle that is no service, has no value.
    EXPECT_EQ(IORegistryEntryCreateCFProperty(service, CFSTR("Vendor Name"), nullptr, 0), nullptr);
    IOObjectRelease(service);
    targets.push_back(target);
  }
  // The handle is 0 when nothing matched, and then there is nothing to query or release.
  if (iterator != 0) {
    EXPECT_EQ(IORegistryEntryCreateCFProperty(iterator, CFSTR(kIOPropertySCSITargetIdentifier), nullptr, 0), nullptr);
    IOObjectRelease(iterator);
  }
  return targets;
}

TEST_F(SCSILayerDiagnostics, KindsStandAtTheTargetsTheyNameTheFirstAtFive) {
  SCSISim::RegisterKind("probe", [] { return std::make_shared<SCSISimTarget>(); });
  struct Case {
    std::vector<std::string> kinds;
    std::vector<int> targets;
  };
  // The expected targets are in listing order, not in the order of the names: 3, 2, 1 reads back
  // as 1, 2, 3. In the third row the first "probe@4" takes 4 and the plain "probe" takes 5, so the
  // repeated "probe@4" ends up at 6.
  const Case cases[] = {
      {{"probe"}, {5}},
      {{"probe", "probe"}, {5, 6}},
      {{"probe@4", "probe", "probe@4"}, {4, 5, 6}},
      {{"probe@3", "probe@2", "probe@1"}, {1, 2, 3}},
      // A target that is no number attaches nothing.
      {{"probe@x", "probe@", "probe@123", "probe@7"}, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds.front());
    SCSILayer::Configure({.sg = false, .simulated = c.kinds});
    SCSILayer::ResetForTests();
    EXPECT_EQ(ListedTargets(), c.targets);
  }
  // Drops the last row's kinds, so that the reset in TearDown does not run with them.
  SCSILayer::Configure({.sg = false});
}

}  // namespace
}  // namespace tph::test
