// The COM-style objects behind the plug-in, device and task interfaces. Each object begins with its
// interface's table pointer, so the interface pointer callers hold (`Interface**`) is the object's
// address. References are counted; the last Release frees it.
#pragma once

#include <atomic>

#include "Registry.h"
#include "SCSI/SCSITaskLib.h"

namespace platform::scsi {

struct DeviceObject {
  SCSITaskDeviceInterface* table;
  std::atomic<ULONG> references{1};
  Listed listed;
  int fd = -1;  // held open while exclusive access is
};

DeviceObject* NewDevice(const Listed& inListed);
ULONG AddRefDevice(DeviceObject* inDevice);
ULONG ReleaseDevice(DeviceObject* inDevice);
// A new task on the device, or null when memory fails.
SCSITaskInterface** NewTask(DeviceObject* inDevice);
// The service's device, when the handle is a service (Matching.cpp).
bool ServiceDevice(io_service_t inService, Listed* outListed);

bool SameUUID(const CFUUIDBytes& a, CFUUIDRef b);

}  // namespace platform::scsi
