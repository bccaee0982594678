// Core Foundation UUIDs: interned and immortal (two UUIDs with the same bytes are the same object), for
// the plug-in interfaces of the device layers.
#pragma once

#include "CoreFoundation/CFBase.h"

typedef const struct __CFUUID* CFUUIDRef;

struct CFUUIDBytes {
  UInt8 byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7;
  UInt8 byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15;
};

CFTypeID CFUUIDGetTypeID();
// The interned UUID of the bytes; not to be released (releasing it does nothing).
CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef alloc, UInt8 byte0, UInt8 byte1, UInt8 byte2, UInt8 byte3,
                                         UInt8 byte4, UInt8 byte5, UInt8 byte6, UInt8 byte7, UInt8 byte8,
                                         UInt8 byte9, UInt8 byte10, UInt8 byte11, UInt8 byte12, UInt8 byte13,
                                         UInt8 byte14, UInt8 byte15);
CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef alloc, CFUUIDBytes bytes);
// A new random (version 4) UUID.
CFUUIDRef CFUUIDCreate(CFAllocatorRef alloc);
CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);
// "68753A44-4D6F-1226-9C60-0050E4C00067".
CFStringRef CFUUIDCreateString(CFAllocatorRef alloc, CFUUIDRef uuid);
