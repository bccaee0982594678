// The address of a SCSI device, copied whole between the transfer parameters, the drivers and the
// message objects.
#pragma once

#include "System/MacTypes.h"

// The bus address of the legacy path: reserved byte, bus, target ID, LUN.
struct DeviceIdent {
  UInt8 diReserved;
  UInt8 bus;
  UInt8 targetID;
  UInt8 LUN;
};

struct SCSIInterface {
  // On the device-interface path the target ID is the zero-based index of the device among the devices
  // of the peripheral type, in the order the I/O Kit lists them.
  DeviceIdent devIdent;
  UInt8 useDeviceInterface;      // non-zero: the SCSITask device interface; zero: the legacy path
  SInt32 peripheralDeviceType;   // the type searched on the device-interface path (3 processor)
};
