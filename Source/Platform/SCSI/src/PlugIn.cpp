// The user client's plug-in interface and the SCSITask device interface it answers: exclusive access
// is the device's node opened for exclusive use, held until released or the last reference goes.
#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "Interfaces.h"

namespace platform::scsi {
namespace {

// The table must stay the first member, since IOCreatePlugInInterfaceForService hands out the
// object's address as a pointer to the table pointer.
struct PlugInObject {
  IOCFPlugInInterface* table;
  std::atomic<ULONG> references{1};
  Listed listed;
};

PlugInObject* AsPlugIn(void* inThis) { return static_cast<PlugInObject*>(inThis); }
DeviceObject* AsDevice(void* inThis) { return static_cast<DeviceObject*>(inThis); }

HRESULT PlugInQuery(void* inThis, REFIID inIID, LPVOID* outInterface);
ULONG PlugInAddRef(void* inThis) { return ++AsPlugIn(inThis)->references; }
ULONG PlugInRelease(void* inThis) {
  PlugInObject* plugIn = AsPlugIn(inThis);
  // The decrement's own result decides. Reading the count again could touch an object that another
  // holder's release has just freed.
  const ULONG left = --plugIn->references;
  if (left == 0) {
    delete plugIn;
    --gLiveInterfaces;
  }
  return left;
}

IOCFPlugInInterface gPlugInTable = {nullptr, PlugInQuery, PlugInAddRef, PlugInRelease};

// Answers the same object with one more reference, so both pointers share one descriptor and one
// exclusive access. PlugInQuery, by contrast, makes a new device object at each call.
HRESULT DeviceQuery(void* inThis, REFIID inIID, LPVOID* outInterface) {
  if (outInterface == nullptr) return E_NOINTERFACE;
  if (!SameUUID(inIID, kIOSCSITaskDeviceInterfaceID)) {
    *outInterface = nullptr;
    return E_NOINTERFACE;
  }
  AddRefDevice(AsDevice(inThis));
  *outInterface = inThis;
  return S_OK;
}
ULONG DeviceAddRef(void* inThis) { return AddRefDevice(AsDevice(inThis)); }
ULONG DeviceRelease(void* inThis) { return ReleaseDevice(AsDevice(inThis)); }

// The group the node belongs to, for the diagnostic of a refused open.
std::string NodeGroup(const std::string& inNode) {
  struct stat info;
  // A node that cannot be examined, such as a simulated target's name that is no path, still
  // yields a group name for the message.
  if (::stat(inNode.c_str(), &info) != 0) return "disk";
  // The entry lies in storage the C library reuses, so the name is copied into the returned
  // string. A group without an entry is given by its number.
  if (const group* entry = ::getgrgid(info.st_gid)) return entry->gr_name;
  return std::to_string(info.st_gid);
}

// Obtaining is not counted: after two successful calls one DeviceRelinquish closes the node, and a
// second answers kIOReturnNotOpen.
IOReturn DeviceObtain(void* inThis) {
  DeviceObject* device = AsDevice(inThis);
  if (device->fd >= 0) return kIOReturnSuccess;
  // The descriptor goes to a local first, so a failed open leaves the device's own at -1, which
  // means not held.
  int fd = -1;
  const int error = device->listed.driver->Open(device->listed.device, &fd);
  if (error != 0) {
    const IOReturn code = SCSITest::CodeForErrno(error);
    // Missing permission is reported even without debugging, since the user can cure it; other
    // failures are printed only when debugging is on.
    if (code == kIOReturnNotPrivileged) {
      const std::string group = NodeGroup(device->listed.device.node);
      std::fprintf(stderr,
                   "[scsi] %s cannot be opened: %s. Its group is %s: add your user to the group %s "
                   "(usermod -aG %s <user>) and log in again; never run the program as root or setuid.\n",
                   device->listed.device.node.c_str(), std::strerror(error), group.c_str(), group.c_str(),
                   group.c_str());
    } else if (Debugging()) {
      std::fprintf(stderr, "[scsi] open %s: %s (0x%08x)\n", device->listed.device.node.c_str(),
                   std::strerror(error), static_cast<unsigned>(code));
    }
    return code;
  }
  device->fd = fd;
  ++gExclusiveHolders;
  return kIOReturnSuccess;
}

IOReturn DeviceRelinquish(void* inThis) {
  DeviceObject* device = AsDevice(inThis);
  if (device->fd < 0) return kIOReturnNotOpen;
  device->listed.driver->Close(device->fd);
  // Back to -1, so that neither a second call nor the last ReleaseDevice closes the descriptor
  // again.
  device->fd = -1;
  --gExclusiveHolders;
  return kIOReturnSuccess;
}

SCSITaskInterface** DeviceCreateTask(void* inThis) { return NewTask(AsDevice(inThis)); }

SCSITaskDeviceInterface gDeviceTable = {nullptr,      DeviceQuery,      DeviceAddRef,    DeviceRelease,
                                        DeviceObtain, DeviceRelinquish, DeviceCreateTask};

// Makes an independent device object with its own copy of the listing and one reference owned by
// the caller, so the plug-in may be destroyed first. Lack of memory is also answered as
// E_NOINTERFACE, with the out pointer null.
HRESULT PlugInQuery(void* inThis, REFIID inIID, LPVOID* outInterface) {
  if (outInterface == nullptr) return E_NOINTERFACE;
  *outInterface = nullptr;
  if (!SameUUID(inIID, kIOSCSITaskDeviceInterfaceID)) return E_NOINTERFACE;
  DeviceObject* device = NewDevice(AsPlugIn(inThis)->listed);
  if (device == nullptr) return E_NOINTERFACE;
  *outInterface = device;
  return S_OK;
}

}  // namespace

bool SameUUID(const CFUUIDBytes& a, CFUUIDRef b) {
  const CFUUIDBytes bytes = CFUUIDGetUUIDBytes(b);
  return std::memcmp(&a, &bytes, sizeof(bytes)) == 0;
}

DeviceObject* NewDevice(const Listed& inListed) {
  // The initial values follow the member order of DeviceObject: table, one reference, the listing,
  // and no open descriptor.
  DeviceObject* device = new (std::nothrow) DeviceObject{&gDeviceTable, {1}, inListed, -1};
  if (device != nullptr) ++gLiveInterfaces;
  return device;
}

ULONG AddRefDevice(DeviceObject* inDevice) { return ++inDevice->references; }

ULONG ReleaseDevice(DeviceObject* inDevice) {
  const ULONG left = --inDevice->references;
  if (left == 0) {
    // Access still held is given up before the delete; otherwise the descriptor would stay open
    // and gExclusiveHolders would never return to 0.
    if (inDevice->fd >= 0) DeviceRelinquish(inDevice);
    delete inDevice;
    --gLiveInterfaces;
  }
  return left;
}

}  // namespace platform::scsi

using namespace platform::scsi;

// Our own identities of the user client's plug-in type, the plug-in interface and the device interface.
CFUUIDRef SCSITaskDeviceUserClientTypeID() {
  // Constant UUIDs belong to CoreFoundation: equal bytes answer the same object, and callers do
  // not release it.
  return CFUUIDGetConstantUUIDWithBytes(nullptr, 0x7D, 0x66, 0x67, 0x8E, 0x08, 0xA2, 0x11, 0xD5, 0xA1, 0xB8, 0x00,
                                        0x30, 0x65, 0x7D, 0x05, 0x2A);
}
CFUUIDRef SCSITaskCFPlugInInterfaceID() {
  return CFUUIDGetConstantUUIDWithBytes(nullptr, 0xC2, 0x44, 0xE8, 0x58, 0x10, 0x9C, 0x11, 0xD4, 0x91, 0xD4, 0x00,
                                        0x50, 0xE4, 0xC6, 0x42, 0x6F);
}
CFUUIDRef SCSITaskDeviceInterfaceID() {
  return CFUUIDGetConstantUUIDWithBytes(nullptr, 0x1B, 0xBC, 0x41, 0x32, 0x08, 0xA5, 0x11, 0xD5, 0x90, 0xED, 0x00,
                                        0x30, 0x65, 0x7D, 0x05, 0x2A);
}

kern_return_t IOCreatePlugInInterfaceForService(io_service_t service, CFUUIDRef pluginType, CFUUIDRef interfaceType,
                                                IOCFPlugInInterface*** theInterface, SInt32* theScore) {
  // These tests come first because SameUUID and CFUUIDGetUUIDBytes read the UUIDs without a null
  // check.
  if (theInterface == nullptr || pluginType == nullptr || interfaceType == nullptr) return kIOReturnBadArgument;
  if (!SameUUID(CFUUIDGetUUIDBytes(pluginType), kIOSCSITaskDeviceUserClientTypeID) ||
      !SameUUID(CFUUIDGetUUIDBytes(interfaceType), kIOCFPlugInInterfaceID))
    return kIOReturnUnsupported;
  Listed listed;
  if (!ServiceDevice(service, &listed)) return kIOReturnBadArgument;
  // A service handle outlives its device, so the driver is asked again: a device gone since the
  // matching gives kIOReturnNoDevice, not an interface that cannot work.
  if (!StillListed(listed)) return kIOReturnNoDevice;
  PlugInObject* plugIn = new (std::nothrow) PlugInObject{&gPlugInTable, {1}, std::move(listed)};
  if (plugIn == nullptr) return kIOReturnNoMemory;
  ++gLiveInterfaces;
  *theInterface = reinterpret_cast<IOCFPlugInInterface**>(plugIn);
  if (theScore != nullptr) *theScore = 0;
  return KERN_SUCCESS;
}

// Drops one reference only. The plug-in stays while others hold it, and device interfaces it
// answered stay valid.
kern_return_t IODestroyPlugInInterface(IOCFPlugInInterface** interface) {
  if (interface == nullptr) return kIOReturnBadArgument;
  (*interface)->Release(interface);
  return KERN_SUCCESS;
}
