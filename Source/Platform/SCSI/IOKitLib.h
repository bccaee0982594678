// The I/O Kit calls the SCSI sampler exchange makes: the master port, matching services by a dictionary,
// iterating and releasing objects, and the plug-in interfaces through which a device's SCSITask
// interface is reached. Objects are 32-bit handles (0 is none); every call is synchronous on the caller's
// thread. The devices are Linux's SCSI generic devices and, for tests, simulated targets (SCSILayer.h).
#pragma once

#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFUUID.h"
#include "System/MacTypes.h"

typedef UInt32 mach_port_t;
typedef UInt32 io_object_t;
typedef io_object_t io_service_t;
typedef io_object_t io_iterator_t;
typedef io_object_t io_registry_entry_t;
typedef UInt32 IOOptionBits;
typedef SInt32 kern_return_t;
typedef kern_return_t IOReturn;

enum : kern_return_t { KERN_SUCCESS = 0 };
inline constexpr mach_port_t MACH_PORT_NULL = 0;
inline constexpr mach_port_t kIOMasterPortDefault = 0;
inline constexpr mach_port_t bootstrap_port = 0;

// The I/O Kit's return codes the layer answers (and what on Linux leads to each).
enum : IOReturn {
  kIOReturnSuccess = 0,
  kIOReturnError = static_cast<IOReturn>(0xE00002BC),            // an unexpected errno
  kIOReturnNoMemory = static_cast<IOReturn>(0xE00002BD),         // ENOMEM
  kIOReturnNoDevice = static_cast<IOReturn>(0xE00002C0),         // ENOENT, ENXIO, ENODEV; gone from the bus
  kIOReturnNotPrivileged = static_cast<IOReturn>(0xE00002C1),    // EACCES, EPERM opening the node
  kIOReturnBadArgument = static_cast<IOReturn>(0xE00002C2),      // bad block size, ranges, dictionary; EINVAL
  kIOReturnExclusiveAccess = static_cast<IOReturn>(0xE00002C5),  // EBUSY: held by another opener
  kIOReturnUnsupported = static_cast<IOReturn>(0xE00002C7),      // plug-in type or interface not offered
  kIOReturnIOError = static_cast<IOReturn>(0xE00002CA),          // EIO; another host or driver status
  kIOReturnNotOpen = static_cast<IOReturn>(0xE00002CD),          // a task run without exclusive access
  kIOReturnTimeout = static_cast<IOReturn>(0xE00002D6),          // the host's time-out
  kIOReturnNotResponding = static_cast<IOReturn>(0xE00002ED)     // the bus busy
};

// COM-style plug-in calls.
typedef SInt32 HRESULT;
typedef UInt32 ULONG;
typedef void* LPVOID;
typedef CFUUIDBytes REFIID;
enum : HRESULT { S_OK = 0, E_NOINTERFACE = static_cast<HRESULT>(0x80000004) };

// Every interface starts with these three calls; `thisPointer` is the interface pointer itself.
#define IUNKNOWN_C_GUTS                                                     \
  void* _reserved;                                                          \
  HRESULT (*QueryInterface)(void* thisPointer, REFIID iid, LPVOID* ppv);    \
  ULONG (*AddRef)(void* thisPointer);                                       \
  ULONG (*Release)(void* thisPointer)

struct IOCFPlugInInterface {
  IUNKNOWN_C_GUTS;
};

kern_return_t IOMasterPort(mach_port_t bootstrapPort, mach_port_t* masterPort);
mach_port_t mach_task_self();
kern_return_t mach_port_deallocate(mach_port_t task, mach_port_t name);

// Consumes one reference of `matching` whatever the result. None found: KERN_SUCCESS with *existing 0.
kern_return_t IOServiceGetMatchingServices(mach_port_t masterPort, CFDictionaryRef matching,
                                           io_iterator_t* existing);
// The next service (the caller owns a reference) or 0 at the end.
io_object_t IOIteratorNext(io_iterator_t iterator);
kern_return_t IOObjectRelease(io_object_t object);
// A property of a service, which the caller releases: kIOPropertySCSITargetIdentifier answers the
// device's SCSI target ID as a CFNumber; another key, or an object that is not a service, null.
CFTypeRef IORegistryEntryCreateCFProperty(io_registry_entry_t entry, CFStringRef key, CFAllocatorRef allocator,
                                          IOOptionBits options);

kern_return_t IOCreatePlugInInterfaceForService(io_service_t service, CFUUIDRef pluginType, CFUUIDRef interfaceType,
                                                IOCFPlugInInterface*** theInterface, SInt32* theScore);
kern_return_t IODestroyPlugInInterface(IOCFPlugInInterface** interface);
