// What the SCSI suites share: a fixture that starts every test on the simulation alone and checks that
// the test released every object and every exclusive access, a device opened through the I/O Kit calls
// as the task layer opens one, and a fake driver whose requests come back with outcomes the test chose.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFString.h"
#include "SCSI/IOKitLib.h"
#include "SCSI/SCSILayer.h"
#include "SCSI/SCSITaskLib.h"
#include "SCSI/Testing/SCSISgDriver.h"
#include "SCSI/Testing/SCSISimTarget.h"

namespace tph::test {

class SCSILayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SCSILayer::Configure({.sg = false});
    SCSILayer::ResetForTests();
  }
  void TearDown() override {
    EXPECT_EQ(SCSITest::LiveObjects(), 0u) << "an object of the layer was left alive";
    EXPECT_EQ(SCSITest::ExclusiveHolders(), 0u) << "exclusive access was left held";
    SCSILayer::ResetForTests();
  }
};

// The matching dictionary of the user client's devices of a type.
inline CFDictionaryRef MatchingForType(int inType) {
  CFMutableDictionaryRef properties =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(properties, CFSTR(kIOPropertySCSITaskDeviceCategory), CFSTR(kIOPropertySCSITaskUserClientDevice));
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &inType);
  CFDictionarySetValue(properties, CFSTR(kIOPropertySCSIPeripheralDeviceType), number);
  CFRelease(number);
  CFMutableDictionaryRef matching =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(matching, CFSTR(kIOPropertyMatchKey), properties);
  CFRelease(properties);
  return matching;
}

// The device at an index among the devices of a type, through matching, the plug-in and its query.
class OpenDevice {
 public:
  explicit OpenDevice(UInt32 inIndex, int inType = 3) {
    io_iterator_t iterator = 0;
    if (IOServiceGetMatchingServices(kIOMasterPortDefault, MatchingForType(inType), &iterator) != KERN_SUCCESS)
      return;
    UInt32 position = 0;
    while (io_service_t service = IOIteratorNext(iterator)) {
      if (position++ == inIndex) {
        SInt32 score = 0;
        mCreated = IOCreatePlugInInterfaceForService(service, kIOSCSITaskDeviceUserClientTypeID,
                                                     kIOCFPlugInInterfaceID, &mPlugIn, &score);
        if (mCreated == KERN_SUCCESS)
          (*mPlugIn)->QueryInterface(mPlugIn, CFUUIDGetUUIDBytes(kIOSCSITaskDeviceInterfaceID),
                                     reinterpret_cast<LPVOID*>(&mDevice));
      }
      IOObjectRelease(service);
    }
    IOObjectRelease(iterator);
  }
  ~OpenDevice() {
    if (mDevice != nullptr) (*mDevice)->Release(mDevice);
    if (mPlugIn != nullptr) IODestroyPlugInInterface(mPlugIn);
  }
  OpenDevice(const OpenDevice&) = delete;
  OpenDevice& operator=(const OpenDevice&) = delete;

  SCSITaskDeviceInterface** operator*() const { return mDevice; }
  kern_return_t Created() const { return mCreated; }

 private:
  kern_return_t mCreated = kIOReturnNoDevice;
  IOCFPlugInInterface** mPlugIn = nullptr;
  SCSITaskDeviceInterface** mDevice = nullptr;
};

// A task released at the end of the scope.
struct TaskHolder {
  SCSITaskInterface** task;
  explicit TaskHolder(SCSITaskDeviceInterface** inDevice) : task((*inDevice)->CreateSCSITask(inDevice)) {}
  ~TaskHolder() {
    if (task != nullptr) (*task)->Release(task);
  }
  TaskHolder(const TaskHolder&) = delete;
  TaskHolder& operator=(const TaskHolder&) = delete;
  SCSITaskInterface* operator->() const { return *task; }
};

// One command on a device held exclusively for it, as the task layer runs one.
struct Ran {
  IOReturn result = kIOReturnError;
  SCSITaskStatus status = kSCSITaskStatus_No_Status;
  UInt64 realized = 0;
  SCSI_Sense_Data sense = {};
};
inline Ran RunCommand(SCSITaskDeviceInterface** inDevice, std::vector<UInt8> inCDB, UInt8 inDirection = 0,
                      void* ioBuffer = nullptr, UInt64 inCount = 0) {
  Ran ran;
  ran.result = (*inDevice)->ObtainExclusiveAccess(inDevice);
  if (ran.result != kIOReturnSuccess) return ran;
  {
    TaskHolder task(inDevice);
    ran.result = task->SetCommandDescriptorBlock(task.task, inCDB.data(), static_cast<UInt8>(inCDB.size()));
    IOVirtualRange range = {reinterpret_cast<uintptr_t>(ioBuffer), inCount};
    if (ran.result == kIOReturnSuccess)
      ran.result = task->SetScatterGatherEntries(task.task, &range, 1, inCount, inDirection);
    if (ran.result == kIOReturnSuccess)
      ran.result = task->ExecuteTaskSync(task.task, &ran.sense, &ran.status, &ran.realized);
  }
  (*inDevice)->ReleaseExclusiveAccess(inDevice);
  return ran;
}

// A driver with the devices a test lists; each request is handed to `answer` (which may fill the header
// as the kernel would) and recorded as the layer built it.
class FakeSgDriver : public SCSITest::SgDriver {
 public:
  struct Request {
    sg_io_hdr_t header;
    std::vector<UInt8> cdb;
  };
  std::vector<SCSITest::SgDevice> devices;
  int openError = 0;
  std::function<int(sg_io_hdr_t*)> answer = [](sg_io_hdr_t*) { return 0; };
  std::vector<Request> requests;
  int opens = 0, closes = 0;

  std::vector<SCSITest::SgDevice> Enumerate() override { return devices; }
  int Open(const SCSITest::SgDevice&, int* outFD) override {
    if (openError != 0) return openError;
    ++opens;
    *outFD = 7;
    return 0;
  }
  int Io(int, sg_io_hdr_t* ioHeader) override {
    requests.push_back({*ioHeader, std::vector<UInt8>(ioHeader->cmdp, ioHeader->cmdp + ioHeader->cmd_len)});
    return answer(ioHeader);
  }
  void Close(int) override { ++closes; }

  static SCSITest::SgDevice Device(int inHost, int inTarget, int inType = 3, UInt64 inKey = 1) {
    SCSITest::SgDevice device;
    device.host = inHost;
    device.target = inTarget;
    device.type = inType;
    device.vendor = "FAKE";
    device.node = "/nonexistent/sg" + std::to_string(inKey);
    device.key = inKey;
    return device;
  }
};

}  // namespace tph::test
