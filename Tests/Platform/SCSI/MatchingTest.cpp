// Matching services by dictionary, the merged device order, the references of handles and the plug-in's
// identities.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Platform/SCSI/SCSITestSupport.h"

namespace tph::test {
namespace {

using SCSIMatching = SCSILayerTest;

std::shared_ptr<SCSISimTarget> Target(int inType, const std::string& inProduct) {
  return std::make_shared<SCSISimTarget>(SCSISimOptions{.type = inType, .product = inProduct});
}

// The CFType callbacks make the dictionary retain its keys and values and release them when it
// goes. The caller owns the one reference returned.
CFMutableDictionaryRef NewDictionary() {
  return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

CFDictionaryRef Wrapped(CFDictionaryRef inProperties) {
  CFMutableDictionaryRef matching = NewDictionary();
  CFDictionarySetValue(matching, CFSTR(kIOPropertyMatchKey), inProperties);
  // Takes over the caller's reference: the outer dictionary has retained the properties, so
  // releasing the result later frees both.
  CFRelease(inProperties);
  return matching;
}

// Names no device type, yet is expected to find the writer of type 5 and neither of the
// processors.
CFDictionaryRef Authoring() {
  CFMutableDictionaryRef properties = NewDictionary();
  CFDictionarySetValue(properties, CFSTR(kIOPropertySCSITaskDeviceCategory), CFSTR(kIOPropertySCSITaskAuthoringDevice));
  return Wrapped(properties);
}

// The user client's category with the given type value (none when null).
CFDictionaryRef UserClient(CFTypeRef inType) {
  // The type is passed as a plain CFTypeRef so that a row can supply an object of the wrong class,
  // such as a string.
  CFMutableDictionaryRef p = NewDictionary();
  CFDictionarySetValue(p, CFSTR(kIOPropertySCSITaskDeviceCategory), CFSTR(kIOPropertySCSITaskUserClientDevice));
  if (inType != nullptr) CFDictionarySetValue(p, CFSTR(kIOPropertySCSIPeripheralDeviceType), inType);
  return Wrapped(p);
}

// The number of devices each dictionary finds among two processors (type 3) and one writer (type 5).
struct MatchCase {
  const char* name;
  // Builds a new dictionary on each call, because the matching call consumes the reference it is
  // given.
  std::function<CFDictionaryRef()> make;
  kern_return_t result;
  size_t found;
};
void PrintTo(const MatchCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }


// SCSILayerTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SCSIMatchingShapes : public SCSILayerTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(SCSIMatchingShapes, FindTheDevicesOfTheirTypeOrRefuseTheShape) {
  SCSISim::Attach(Target(3, "P1"));
  SCSISim::Attach(Target(5, "W1"));
  SCSISim::Attach(Target(3, "P2"));
  const MatchCase& row = GetParam();
  CFDictionaryRef matching = row.make();
  // The call consumes one reference: keep one of our own to see it go.
  if (matching != nullptr) CFRetain(matching);
  // Counts both the reference the call will consume and the one just taken, which keeps the object
  // alive for the second reading.
  const CFIndex before = matching != nullptr ? CFGetRetainCount(matching) : 0;
  // A value that is not 0, so that the final check for 0 shows that the call wrote it.
  io_iterator_t iterator = 0xFFFF;
  EXPECT_EQ(IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &iterator), row.result);
  if (matching != nullptr) {
    // Checked for the refused dictionaries too: the reference is consumed whether or not the call
    // succeeds.
    EXPECT_EQ(CFGetRetainCount(matching), before - 1);
    CFRelease(matching);
  }
  size_t found = 0;
  // For a refused shape the iterator is not looked at, and the count stays 0 as its row expects.
  if (row.result == KERN_SUCCESS && iterator != 0) {
    while (io_service_t service = IOIteratorNext(iterator)) {
      ++found;
      IOObjectRelease(service);
    }
    IOObjectRelease(iterator);
  }
  EXPECT_EQ(found, row.found);
  if (row.result == KERN_SUCCESS && row.found == 0) {
    // A valid dictionary that matches nothing succeeds with a zero handle, not with an empty
    // iterator.
    EXPECT_EQ(iterator, 0u);
  }
}

// Type 8 is valid but has no device here, so it succeeds with nothing found. Type 40 does not fit
// the five bits of a SCSI peripheral device type (0 to 31) and is refused.
INSTANTIATE_TEST_SUITE_P(
    Dictionaries, SCSIMatchingShapes,
    ::testing::Values(
        MatchCase{"Processors", [] { return MatchingForType(3); }, KERN_SUCCESS, 2},
        MatchCase{"Authoring", [] { return Authoring(); }, KERN_SUCCESS, 1},
        MatchCase{"TypeWithoutDevices", [] { return MatchingForType(8); }, KERN_SUCCESS, 0},
        MatchCase{"NoPropertyMatch",
                  [] {
                    CFMutableDictionaryRef d = NewDictionary();
                    CFDictionarySetValue(d, CFSTR("Other"), CFSTR("x"));
                    return CFDictionaryRef(d);
                  },
                  kIOReturnBadArgument, 0},
        MatchCase{"OtherCategory",
                  [] {
                    CFMutableDictionaryRef p = NewDictionary();
                    CFDictionarySetValue(p, CFSTR(kIOPropertySCSITaskDeviceCategory), CFSTR("SCSITaskOther"));
                    return Wrapped(p);
                  },
                  kIOReturnBadArgument, 0},
        MatchCase{"UserClientWithoutType", [] { return UserClient(nullptr); }, kIOReturnBadArgument, 0},
        MatchCase{"TypeAsString", [] { return UserClient(CFSTR("3")); }, kIOReturnBadArgument, 0},
        MatchCase{"TypeOutOfRange", [] { return MatchingForType(40); }, kIOReturnBadArgument, 0},
        MatchCase{"NotADictionary",
                  [] {
                    // A real CFNumber behind a dictionary pointer: the layer has to check the
                    // object's class before it reads it as a dictionary.
                    const int three = 3;
                    return reinterpret_cast<CFDictionaryRef>(CFNumberCreate(nullptr, kCFNumberIntType, &three));
                  },
                  kIOReturnBadArgument, 0},
        MatchCase{"Null", [] { return CFDictionaryRef(nullptr); }, kIOReturnBadArgument, 0}),
    [](const ::testing::TestParamInfo<MatchCase>& inInfo) { return std::string(inInfo.param.name); });

TEST_F(SCSIMatching, MergesTheDriversInHostChannelTargetLunOrder) {
  auto fake = std::make_shared<FakeSgDriver>();
  // Listed with host 40 ahead of host 0, so the expected order cannot come from the driver's own
  // listing.
  fake->devices = {FakeSgDriver::Device(40, 0, 3, 1), FakeSgDriver::Device(0, 2, 3, 2)};
  fake->devices[0].model = "fake-40";
  fake->devices[1].model = "fake-0";
  SCSITest::InstallDriver(fake);
  // Simulated targets sit on host 32 unless told otherwise.
  EXPECT_EQ(SCSISim::Attach(Target(3, "sim-32-0")), 1u);
  EXPECT_EQ(SCSISim::Attach(Target(3, "sim-1-5"), {.host = 1, .target = 5}), 1u);
  EXPECT_EQ(SCSISim::Attach(Target(3, "sim-32-1")), 3u);

  // The order read back by an INQUIRY at each index: the simulated targets answer their product, the
  // fake devices what the fake answers.
  std::vector<std::string> order;
  for (UInt32 index = 0; index < 5; ++index) {
    OpenDevice device(index);
    ASSERT_NE(*device, nullptr) << index;
    ASSERT_EQ((**device)->ObtainExclusiveAccess(*device), kIOReturnSuccess);
    UInt8 cdb[6] = {0x12, 0, 0, 0, 36, 0};
    UInt8 reply[36] = {};
    // Fills 32 of the 36 bytes asked for and reports the other 4 as the residual. Both fake
    // devices give this same reply, so their places at the two ends of the list tell them apart.
    fake->answer = [](sg_io_hdr_t* h) {
      std::memcpy(h->dxferp, "\x03\0\0\0\0\0\0\0FAKE    fake            ", 32);
      h->resid = 4;
      return 0;
    };
    // Declared after the device, so it is destroyed first and releases the task while the device
    // interface is still held.
    TaskHolder task(*device);
    task->SetCommandDescriptorBlock(task.task, cdb, 6);
    IOVirtualRange range{reinterpret_cast<uintptr_t>(reply), sizeof(reply)};
    task->SetScatterGatherEntries(task.task, &range, 1, sizeof(reply), kSCSIDataTransfer_FromTargetToInitiator);
    SCSI_Sense_Data sense;
    SCSITaskStatus status;
    UInt64 realized = 0;
    ASSERT_EQ(task->ExecuteTaskSync(task.task, &sense, &status, &realized), kIOReturnSuccess);
    // Bytes 16 to 31 of an INQUIRY reply hold the product name, which has a fixed width and no
    // terminator. The checks below therefore compare only its beginning.
    order.push_back(std::string(reinterpret_cast<char*>(reply + 16), 16));
    (**device)->ReleaseExclusiveAccess(*device);
  }
  // Only the two fake devices reached the driver; the three simulated targets answered without it.
  ASSERT_EQ(fake->requests.size(), 2u);
  EXPECT_EQ(order[0].substr(0, 4), "fake");        // 0:0:2:0
  EXPECT_EQ(order[1].substr(0, 7), "sim-1-5");     // 1:0:5:0
  EXPECT_EQ(order[2].substr(0, 8), "sim-32-0");    // 32:0:0:0
  EXPECT_EQ(order[3].substr(0, 8), "sim-32-1");    // 32:0:1:0
  EXPECT_EQ(order[4].substr(0, 4), "fake");        // 40:0:0:0
  EXPECT_EQ(OpenDevice(5).Created(), kIOReturnNoDevice);
}

TEST_F(SCSIMatching, HandlesHoldTheirReferencesAndBadHandlesAreRefused) {
  SCSISim::Attach(Target(3, "P1"));
  io_iterator_t iterator = 0;
  ASSERT_EQ(IOServiceGetMatchingServices(kIOMasterPortDefault, MatchingForType(3), &iterator), KERN_SUCCESS);
  const io_service_t service = IOIteratorNext(iterator);
  ASSERT_NE(service, 0u);
  EXPECT_EQ(IOIteratorNext(iterator), 0u);
  // The iterator's release leaves the caller's reference of the service.
  EXPECT_EQ(IOObjectRelease(iterator), KERN_SUCCESS);
  // The first release took the last reference, so the handle now counts as unknown, and the
  // service's handle does the same below.
  EXPECT_EQ(IOObjectRelease(iterator), kIOReturnBadArgument);
  EXPECT_EQ(IOObjectRelease(service), KERN_SUCCESS);
  EXPECT_EQ(IOObjectRelease(service), kIOReturnBadArgument);
  EXPECT_EQ(IOObjectRelease(0), kIOReturnBadArgument);
  EXPECT_EQ(IOIteratorNext(0), 0u);
  EXPECT_EQ(IOServiceGetMatchingServices(kIOMasterPortDefault, MatchingForType(3), nullptr), kIOReturnBadArgument);

  mach_port_t master = 99;
  EXPECT_EQ(IOMasterPort(bootstrap_port, &master), KERN_SUCCESS);
  EXPECT_EQ(mach_port_deallocate(mach_task_self(), master), KERN_SUCCESS);
}

TEST_F(SCSIMatching, ThePlugInChecksItsIdentitiesAndAnswersOnlyTheDeviceInterface) {
  auto target = Target(3, "P1");
  SCSISim::Attach(target);
  io_iterator_t iterator = 0;
  ASSERT_EQ(IOServiceGetMatchingServices(kIOMasterPortDefault, MatchingForType(3), &iterator), KERN_SUCCESS);
  const io_service_t service = IOIteratorNext(iterator);
  // The service keeps its own reference, so the iterator can go before the plug-in is created.
  IOObjectRelease(iterator);
  IOCFPlugInInterface** plugIn = nullptr;
  // Starts at -1 so that the score of 0 checked below has to come from the successful call.
  SInt32 score = -1;
  // The first call names a wrong plug-in type, the second the right type with a wrong interface.
  // Both are refused and leave the plug-in pointer null.
  EXPECT_EQ(IOCreatePlugInInterfaceForService(service, kIOCFPlugInInterfaceID, kIOCFPlugInInterfaceID, &plugIn, &score),
            kIOReturnUnsupported);
  EXPECT_EQ(IOCreatePlugInInterfaceForService(service, kIOSCSITaskDeviceUserClientTypeID,
                                              kIOSCSITaskDeviceInterfaceID, &plugIn, &score),
            kIOReturnUnsupported);
  EXPECT_EQ(plugIn, nullptr);
  // The identities are right here, so the refusal comes from the zero service handle.
  EXPECT_EQ(IOCreatePlugInInterfaceForService(0, kIOSCSITaskDeviceUserClientTypeID, kIOCFPlugInInterfaceID, &plugIn,
                                              &score),
            kIOReturnBadArgument);
  ASSERT_EQ(IOCreatePlugInInterfaceForService(service, kIOSCSITaskDeviceUserClientTypeID, kIOCFPlugInInterfaceID,
                                              &plugIn, &score),
            KERN_SUCCESS);
  EXPECT_EQ(score, 0);
  // Starts as a valid pointer, so the null checked afterwards shows that a refused query clears
  // its output. Even the plug-in's own interface identity is refused.
  LPVOID other = &score;
  EXPECT_EQ((*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOCFPlugInInterfaceID), &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  SCSITaskDeviceInterface** device = nullptr;
  ASSERT_EQ((*plugIn)->QueryInterface(plugIn, CFUUIDGetUUIDBytes(kIOSCSITaskDeviceInterfaceID),
                                      reinterpret_cast<LPVOID*>(&device)),
            S_OK);
  // The device interface outlives the plug-in it came from.
  EXPECT_EQ(IODestroyPlugInInterface(plugIn), KERN_SUCCESS);
  // The plug-in is already destroyed here, so this call works only through the reference that the
  // query gave to the device.
  EXPECT_EQ((*device)->ObtainExclusiveAccess(device), kIOReturnSuccess);
  EXPECT_EQ((*device)->Release(device), 0u);  // the last reference also gives the access back

  // A target gone since it was matched.
  SCSISim::Detach(target);
  EXPECT_EQ(IOCreatePlugInInterfaceForService(service, kIOSCSITaskDeviceUserClientTypeID, kIOCFPlugInInterfaceID,
                                              &plugIn, &score),
            kIOReturnNoDevice);
  // The detached target's handle still counts as a live object, and TearDown fails if one is left.
  IOObjectRelease(service);
}

}  // namespace
}  // namespace tph::test
