// The MIDI services as the MIDI client, its ports and the port choosers call them (C declarations): the
// client and its MIDI thread, input and output ports, the sources, destinations and devices with their
// name and unique-ID properties, packet lists, and sending. Result codes are OSStatus; every call may come
// from any thread, a read procedure's included (it may send, disconnect and dispose).
#pragma once

#include "CoreFoundation/CFString.h"
#include "MIDI/MIDITypes.h"
#include "System/MacTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  kMIDIInvalidClient = -10830,      // a client handle never issued or disposed
  kMIDIInvalidPort = -10831,        // a port handle never issued or disposed, or of the wrong direction
  kMIDIWrongEndpointType = -10832,  // a destination given as source or the reverse
  kMIDINoConnection = -10833,       // disconnect of a source not connected
  kMIDIUnknownEndpoint = -10834,    // an endpoint that is gone or was never issued
  kMIDIUnknownProperty = -10835,    // a property other than the name and the unique ID
  kMIDIWrongPropertyType = -10836,  // the name asked as an integer or the unique ID as a string
  kMIDIMessageSendErr = -10838,     // the backend could not send
  kMIDIObjectNotFound = -10842,     // an endpoint without entity or device; a gone object
  kMIDINotPermitted = -10844        // the system refused the connection
};

// "name" (CFString) and "uniqueID" (SInt32).
extern const CFStringRef kMIDIPropertyName;
extern const CFStringRef kMIDIPropertyUniqueID;

// --- Client and ports ---
OSStatus MIDIClientCreate(CFStringRef name, MIDINotifyProc notifyProc, void* notifyRefCon, MIDIClientRef* outClient);
OSStatus MIDIClientDispose(MIDIClientRef client);
OSStatus MIDIInputPortCreate(MIDIClientRef client, CFStringRef portName, MIDIReadProc readProc, void* refCon,
                             MIDIPortRef* outPort);
OSStatus MIDIOutputPortCreate(MIDIClientRef client, CFStringRef portName, MIDIPortRef* outPort);
OSStatus MIDIPortDispose(MIDIPortRef port);
OSStatus MIDIPortConnectSource(MIDIPortRef port, MIDIEndpointRef source, void* connRefCon);
OSStatus MIDIPortDisconnectSource(MIDIPortRef port, MIDIEndpointRef source);

// --- Endpoints, entities and devices ---
ItemCount MIDIGetNumberOfSources(void);
MIDIEndpointRef MIDIGetSource(ItemCount sourceIndex0);
ItemCount MIDIGetNumberOfDestinations(void);
MIDIEndpointRef MIDIGetDestination(ItemCount destIndex0);
ItemCount MIDIGetNumberOfDevices(void);
MIDIDeviceRef MIDIGetDevice(ItemCount deviceIndex0);
ItemCount MIDIGetNumberOfExternalDevices(void);
MIDIDeviceRef MIDIGetExternalDevice(ItemCount deviceIndex0);
OSStatus MIDIEndpointGetEntity(MIDIEndpointRef inEndpoint, MIDIEntityRef* outEntity);
OSStatus MIDIEntityGetDevice(MIDIEntityRef inEntity, MIDIDeviceRef* outDevice);

// --- Properties (a string comes back retained: the caller releases it) ---
OSStatus MIDIObjectGetStringProperty(MIDIObjectRef obj, CFStringRef propertyID, CFStringRef* str);
OSStatus MIDIObjectGetIntegerProperty(MIDIObjectRef obj, CFStringRef propertyID, SInt32* outValue);

// --- Packet lists and sending ---
MIDIPacket* MIDIPacketListInit(MIDIPacketList* pktlist);
// Appends a packet after curPacket (never merged into it); NULL when the list's listSize bytes cannot hold
// it (or the data is longer than a packet holds).
MIDIPacket* MIDIPacketListAdd(MIDIPacketList* pktlist, ByteCount listSize, MIDIPacket* curPacket,
                              MIDITimeStamp time, ByteCount nData, const Byte* data);
// Sends every packet's bytes at once (time stamps are not scheduled).
OSStatus MIDISend(MIDIPortRef port, MIDIEndpointRef dest, const MIDIPacketList* pktlist);

#ifdef __cplusplus
}
#endif
