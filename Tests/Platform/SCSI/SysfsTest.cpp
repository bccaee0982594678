// The SCSI generic driver over a fake sysfs tree: the devices' types, names and order, and what a
// refused open answers (the syscalls replaced: this machine has no /dev/sg*).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "Platform/SCSI/SCSITestSupport.h"

namespace tph::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory tree shaped like /sys and /dev, which the real sysfs driver
// then reads. Nothing under the machine's own /sys or /dev is involved.
class SCSISysfs : public SCSILayerTest {
 protected:
  void SetUp() override {
    SCSILayerTest::SetUp();
    // The process id and the test's name keep trees apart when several test processes run at once.
    mRoot = fs::temp_directory_path() / ("tph-sysfs-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mRoot);
    // The name of a parameterized test holds a slash, so the root can lie more than one level
    // down; create_directory alone would fail there. Only dev is made here: sys appears with the
    // first AddDevice.
    fs::create_directories(mRoot / "dev");
  }
  void TearDown() override {
    fs::remove_all(mRoot);
    SCSILayerTest::TearDown();
  }

  // sgN whose device link names "H:C:T:L", with the attribute texts as sysfs gives them.
  void AddDevice(int inNumber, const std::string& inHCTL, const std::string& inType, const std::string& inVendor,
                 const std::string& inModel, const std::string& inRev = "1.00") {
    const fs::path devices = mRoot / "sys" / "devices" / inHCTL;
    fs::create_directories(devices);
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before the driver can read it.
    auto write = [&](const char* name, const std::string& text) { std::ofstream(devices / name) << text; };
    write("type", inType);
    write("vendor", inVendor);
    write("model", inModel);
    write("rev", inRev);
    const fs::path entry = mRoot / "sys" / "class" / "scsi_generic" / ("sg" + std::to_string(inNumber));
    fs::create_directories(entry);
    // A relative link is resolved from the directory that holds it: three steps up from
    // sys/class/scsi_generic/sgN is sys, then devices/H:C:T:L. The address is the last component
    // of the link's target.
    fs::create_symlink(fs::path("../../../devices") / inHCTL, entry / "device");
    // An empty regular file stands in for the device node. It is enough for a path check and for
    // reading the node's group.
    std::ofstream(mRoot / "dev" / ("sg" + std::to_string(inNumber))) << "";
  }

  // The calls can be replaced one by one by the caller; listing needs only the real ones, as it
  // reads ordinary files.
  std::shared_ptr<SCSITest::SgDriver> Driver(SCSITest::Syscalls inCalls = SCSITest::RealSyscalls()) {
    return SCSITest::MakeSysfsDriver((mRoot / "sys").string(), (mRoot / "dev").string(), std::move(inCalls));
  }

  fs::path mRoot;
};

// The sg numbers are deliberately out of step with the addresses, so that an order by number or by
// directory entry would fail.
TEST_F(SCSISysfs, ListsTypesNamesAndAddressesInOrder) {
  AddDevice(0, "2:0:5:0", "3\n", "AKAI    \n", "S6000           \n", "1.10\n");
  AddDevice(1, "0:0:0:0", "0\n", "ATA     \n", "DISK            \n");
  AddDevice(2, "2:0:1:0", "3\n", "E-MU    \n", "E4              \n");
  AddDevice(3, "1:0:0:0", "5\n", "HL-DT-ST\n", "DVDRAM          \n");
  AddDevice(4, "host3", "3\n", "X", "Y");         // not a device's address: left out
  AddDevice(5, "4:0:0:0", "banana\n", "X", "Y");  // no type: left out
  // An entry with no device link must be passed over without ending the listing.
  fs::create_directories(mRoot / "sys" / "class" / "scsi_generic" / "other");

  const std::vector<SCSITest::SgDevice> devices = Driver()->Enumerate();
  ASSERT_EQ(devices.size(), 4u);
  // Sorted by address: 0:0:0:0, 1:0:0:0, 2:0:1:0, 2:0:5:0. Targets compare as numbers within a
  // host, so target 1 comes before target 5.
  const char* const nodes[4] = {"sg1", "sg3", "sg2", "sg0"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(fs::path(devices[i].node), mRoot / "dev" / nodes[i]) << i;
  EXPECT_EQ(devices[3].host, 2);
  EXPECT_EQ(devices[3].target, 5);
  EXPECT_EQ(devices[3].type, 3);
  // The padding spaces and the newline of the attribute file are gone.
  EXPECT_EQ(devices[3].vendor, "AKAI");
  EXPECT_EQ(devices[3].model, "S6000");
  EXPECT_EQ(devices[3].revision, "1.10");
  EXPECT_EQ(devices[1].type, 5);

  // Through the layer: the sampler exchange's index 1 among processors is the AKAI at 2:0:5:0.
  SCSITest::InstallDriver(Driver());
  io_iterator_t iterator = 0;
  ASSERT_EQ(IOServiceGetMatchingServices(kIOMasterPortDefault, MatchingForType(3), &iterator), KERN_SUCCESS);
  size_t processors = 0;
  // The iterator answers 0 at its end, which stops the loop. Each service is a reference of its
  // own and is released here, apart from the iterator.
  while (io_service_t service = IOIteratorNext(iterator)) {
    ++processors;
    IOObjectRelease(service);
  }
  IOObjectRelease(iterator);
  // sg2 and sg0; the two malformed entries also carry the AddDevice calls for "X" but never reach
  // the layer.
  EXPECT_EQ(processors, 2u);
}

TEST_F(SCSISysfs, ReadsNothingWithoutTheClass) {
  // No device has been added, so sys does not exist yet. A missing class directory means an empty
  // list and not a failure.
  EXPECT_TRUE(Driver()->Enumerate().empty());
  EXPECT_TRUE(SCSITest::MakeSysfsDriver("/nonexistent", "/nonexistent")->Enumerate().empty());
}

// A type is a whole number from 0 to 31, with blanks around it allowed, and an address is exactly
// four numbers. The last row overflows a 32-bit int and must be refused, not wrapped.
TEST_F(SCSISysfs, ParsesOnlyWholeAddressesAndTypes) {
  struct Row {
    const char* type;
    const char* link;
    bool parsed;
  } rows[] = {{"3", "1:2:3:4", true},   {" 31\n", "0:0:0:0", true}, {"32", "0:0:0:0", false},
              {"-1", "0:0:0:0", false}, {"", "0:0:0:0", false},     {"3", "0:0:0", false},
              {"3", "0:0:0:0:0", false}, {"3", "a:0:0:0", false},   {"3", "0::0:0", false},
              {"3", "99999999999:0:0:0", false}};
  for (const Row& row : rows) {
    const auto device = SCSITest::ParseSysfsDevice(row.type, "V", "M", "R", row.link);
    EXPECT_EQ(device.has_value(), row.parsed) << row.type << " " << row.link;
  }
  // Blanks are trimmed before the cut to eight characters: "  VENDORXYZ " becomes "VENDORXYZ" and
  // then "VENDORXY". Cutting first would leave only "VENDOR". The revision is cut to four.
  const auto device = SCSITest::ParseSysfsDevice("3", "  VENDORXYZ ", "MODEL", "REVISION", "1:2:3:4");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->lun, 4);
  EXPECT_EQ(device->vendor, "VENDORXY");
  EXPECT_EQ(device->revision, "REVI");
}

// An open refused with an errno, through the device interface: the code, and the diagnostic for the
// refusals of permission only.
struct OpenCase {
  const char* name;
  // The errno the replaced open fails with; 0 lets it succeed.
  int error;
  IOReturn code;
  // Whether one line on stderr must explain the refusal; otherwise stderr has to stay empty.
  bool diagnostic;
};
void PrintTo(const OpenCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }


class SCSISysfsOpen : public SCSISysfs, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(SCSISysfsOpen, AnswersTheCodeAndNamesTheFix) {
  AddDevice(0, "0:0:4:0", "3\n", "AKAI\n", "S3000\n");
  const OpenCase& row = GetParam();
  std::string opened;
  int closes = 0;
  SCSITest::Syscalls calls;
  // Fails as open(2) does, with -1 and errno set. The mask requires the three flags but lets the
  // driver add others.
  calls.open = [&](const char* path, int flags) {
    opened = path;
    EXPECT_EQ(flags & (O_RDWR | O_EXCL | O_NONBLOCK), O_RDWR | O_EXCL | O_NONBLOCK);
    if (row.error != 0) {
      errno = row.error;
      return -1;
    }
    // A made-up descriptor: the replaced close checks that the same number comes back, and no real
    // file is touched.
    return 42;
  };
  calls.sgIo = [](int, sg_io_hdr_t*) { return 0; };
  calls.close = [&](int fd) {
    EXPECT_EQ(fd, 42);
    ++closes;
    return 0;
  };
  SCSITest::InstallDriver(Driver(calls));
  OpenDevice device(0);
  ASSERT_NE(*device, nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ((**device)->ObtainExclusiveAccess(*device), row.code);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(fs::path(opened), mRoot / "dev" / "sg0");
  if (row.diagnostic) {
    struct stat info;
    // The expected group is read from the file the test made, so the check holds for whichever
    // user runs it.
    ASSERT_EQ(::stat(opened.c_str(), &info), 0);
    const group* owner = ::getgrgid(info.st_gid);
    // A group id without an entry in the group database is named by its number.
    const std::string name = owner != nullptr ? owner->gr_name : std::to_string(info.st_gid);
    EXPECT_NE(err.find(opened), std::string::npos) << err;
    EXPECT_NE(err.find("Its group is " + name), std::string::npos) << err;
    EXPECT_NE(err.find("add your user to the group " + name), std::string::npos) << err;
    EXPECT_NE(err.find("never run the program as root or setuid"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  } else {
    EXPECT_EQ(err, "");
  }
  if (row.code == kIOReturnSuccess) (**device)->ReleaseExclusiveAccess(*device);
  // A refused open gave no descriptor, so there is nothing to close. After a success the release
  // closes it once, counted here while the device interface still exists.
  EXPECT_EQ(closes, row.code == kIOReturnSuccess ? 1 : 0);
}

// Both permission errors share a code and the diagnostic. ENOENT, ENXIO and ENODEV all mean that
// the device is not there, and an errno without a mapping of its own becomes the general error.
INSTANTIATE_TEST_SUITE_P(
    Errnos, SCSISysfsOpen,
    ::testing::Values(OpenCase{"Opened", 0, kIOReturnSuccess, false},
                      OpenCase{"Access", EACCES, kIOReturnNotPrivileged, true},
                      OpenCase{"Permission", EPERM, kIOReturnNotPrivileged, true},
                      OpenCase{"Busy", EBUSY, kIOReturnExclusiveAccess, false},
                      OpenCase{"NoEntry", ENOENT, kIOReturnNoDevice, false},
                      OpenCase{"NoSuchAddress", ENXIO, kIOReturnNoDevice, false},
                      OpenCase{"NoDevice", ENODEV, kIOReturnNoDevice, false},
                      OpenCase{"Other", EROFS, kIOReturnError, false}),
    [](const ::testing::TestParamInfo<OpenCase>& inInfo) { return std::string(inInfo.param.name); });

}  // namespace
}  // namespace tph::test
