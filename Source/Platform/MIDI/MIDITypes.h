// The MIDI services' records and handles, as the MIDI ports and the plug-in hosts exchange them (C
// declarations over MacTypes).
// A packet list is walked as "next = data + length", so packets sit at any offset: the records are packed
// (alignment 1); a store that wants aligned slots pads them itself and uses sizeof(MIDIPacket).
#pragma once

#include "System/MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef UInt32 MIDIObjectRef;  // handles from one counter, never reused; 0 = none
typedef MIDIObjectRef MIDIClientRef;
typedef MIDIObjectRef MIDIPortRef;
typedef MIDIObjectRef MIDIEndpointRef;
typedef MIDIObjectRef MIDIEntityRef;
typedef MIDIObjectRef MIDIDeviceRef;
typedef UInt64 MIDITimeStamp;  // CLOCK_MONOTONIC nanoseconds
typedef UInt32 ItemCount;
typedef UInt32 ByteCount;

#pragma pack(push, 1)
typedef struct MIDIPacket {
  MIDITimeStamp timeStamp;
  UInt16 length;
  Byte data[256];
} MIDIPacket;

typedef struct MIDIPacketList {
  UInt32 numPackets;
  MIDIPacket packet[1];
} MIDIPacketList;
#pragma pack(pop)

#define MIDIPacketNext(p) ((MIDIPacket*)&(p)->data[(p)->length])

typedef void (*MIDIReadProc)(const MIDIPacketList* pktlist, void* readProcRefCon, void* srcConnRefCon);

typedef struct MIDINotification {
  SInt32 messageID;
  UInt32 messageSize;
} MIDINotification;

typedef void (*MIDINotifyProc)(const MIDINotification* message, void* refCon);

enum { kMIDIMsgSetupChanged = 1 };

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(MIDIPacket) == 266 && alignof(MIDIPacket) == 1);
static_assert(sizeof(MIDIPacketList) == 270);
#endif
