/*
 * Wraps the Core MIDI services as the process's one client: signing in makes the services' client
 * reference, and ports are then given endpoints by device index. An index is only a position in
 * the services' current list of sources or destinations, so the unique ID is what finds a device
 * again. Nothing about the devices is cached; counts and endpoints are asked for on each call.
 * Until SignInToMidi succeeds the device count is 0, which makes lookups find nothing.
 */
#include "Samplers/MIDI/CCoreMIDIClient.h"

#include <cstring>

#include "CoreFoundation/CFString.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "MIDI/MIDIServices.h"
#include "Files/Resources/Resources.h"
#include "Samplers/MIDI/CMIDIPort.h"

namespace {

// Set by the create function and cleared by disposal or by the instance's own destructor, so it
// doesn't outlive the object.
CCoreMIDIClient* gCoreMIDIClient = nullptr;

// Changes in the MIDI setup need no handling here, since the device lists are read afresh on each
// call.
void NotifyProc(const MIDINotification*, void*) {}

// The object's name property as a Pascal string, cut to 255 bytes; false when it has none.
bool NameOf(MIDIObjectRef inObject, Str255 outName) {
  CFStringRef name = nullptr;
  if (MIDIObjectGetStringProperty(inObject, kMIDIPropertyName, &name) != noErr || name == nullptr) return false;
  // The 256 counts the length byte, which leaves 255 for the text.
  const bool got = CFStringGetPascalString(name, outName, 256, kCFStringEncodingUTF8);
  CFRelease(name);
  return got;
}

// Adds only what fits, as a length byte can't exceed 255: with 250 bytes present and 10 more to
// add, 5 are copied.
void Append(Str255 ioText, ConstStr255Param inMore) {
  const size_t room = 255 - ioText[0];
  const size_t count = inMore[0] < room ? inMore[0] : room;
  std::memcpy(ioText + 1 + ioText[0], inMore + 1, count);
  ioText[0] = UInt8(ioText[0] + count);
}

}  // namespace

CCoreMIDIClient::CCoreMIDIClient() { mClientVersion = GetCoreMIDIVersion(); }

CCoreMIDIClient::~CCoreMIDIClient() {
  // Signing out here rather than in the base's destructor lets virtual calls still reach this
  // class's overrides.
  if (mSignedIn) SignOutFromMidi();
  if (gCoreMIDIClient == this) gCoreMIDIClient = nullptr;
}

OSStatus CCoreMIDIClient::SignInToMidi() {
  if (GetCoreMIDIVersion() == 0) return kMIDIClientNoMIDI;
  if (mSignedIn) SignOutFromMidi();
  CFStringRef name = CFStringCreateWithPascalString(kCFAllocatorDefault, mClientName, kCFStringEncodingUTF8);
  MIDIClientRef client = 0;
  const OSStatus status = MIDIClientCreate(name, NotifyProc, this, &client);
  // Released before the status is checked, so the throw below doesn't leak it.
  if (name != nullptr) CFRelease(name);
  if (status != noErr) Throw_(status);
  mMIDIClient = client;
  mSignedIn = true;
  return noErr;
}

UInt32 CCoreMIDIClient::MIDIPortGetNumOfDevices(SInt16 inPortType) {
  if (!mSignedIn) return 0;
  if (inPortType == kMIDIPortTypeInput) return UInt32(MIDIGetNumberOfSources());
  if (inPortType == kMIDIPortTypeOutput) return UInt32(MIDIGetNumberOfDestinations());
  return 0;
}

OSStatus CCoreMIDIClient::MIDIPortGetDeviceName(Str255 outName, UInt32 inIndex, SInt16 inPortType) {
  if (outName == nullptr) return kResultMissingObject;
  // Written before the checks, so a refused type or index still leaves a name to show.
  GetIndString(outName, kMIDIStringList, kMIDINoDeviceItem);
  if (inPortType != kMIDIPortTypeInput && inPortType != kMIDIPortTypeOutput) return kMIDIBadPortType;
  if (inIndex >= MIDIPortGetNumOfDevices(inPortType)) return kMIDIDeviceIndexTooHigh;
  const MIDIEndpointRef endpoint = Endpoint(inPortType, inIndex);
  Str255 endpointName;
  // An endpoint without a name keeps the list's text and still counts as success.
  if (!NameOf(endpoint, endpointName)) return noErr;
  MIDIEntityRef entity = 0;
  MIDIDeviceRef device = 0;
  Str255 deviceName;
  outName[0] = 0;
  // Virtual endpoints belong to no entity and show their own name alone. A device "Interface" with
  // the endpoint "Port 1" gives "Interface - Port 1".
  if (MIDIEndpointGetEntity(endpoint, &entity) == noErr && MIDIEntityGetDevice(entity, &device) == noErr &&
      device != 0 && NameOf(device, deviceName)) {
    static const unsigned char kSeparator[] = {3, ' ', '-', ' '};
    Append(outName, deviceName);
    Append(outName, kSeparator);
  }
  Append(outName, endpointName);
  return noErr;
}

SInt32 CCoreMIDIClient::MIDIPortGetSelectedDevice(SInt16 inPortType, SInt32 inUniqueID) {
  // 0 is also what the property lookup answers on failure, so searching for it could match an
  // endpoint without an ID.
  if (inUniqueID == 0) return -1;
  const UInt32 count = MIDIPortGetNumOfDevices(inPortType);
  for (UInt32 index = 0; index < count; ++index)
    if (GetMIDIObjectPropertyUniqueID(Endpoint(inPortType, index)) == inUniqueID) return SInt32(index);
  return -1;
}

OSStatus CCoreMIDIClient::MIDIPortSelect(SInt16, CMIDIPort*) { return noErr; }

OSStatus CCoreMIDIClient::MIDISelectDevice(SInt16 inIndex, SInt16 inPortType, CMIDIPort* inPort) {
  if (inPort == nullptr) return kResultBadValue;
  MIDIEndpointRef endpoint = 0;
  if (inIndex != -1) {
    if (inPortType != kMIDIPortTypeInput && inPortType != kMIDIPortTypeOutput) return kMIDIBadPortType;
    const UInt32 count = MIDIPortGetNumOfDevices(inPortType);
    // With three devices, 0 to 2 select one, 3 leaves the endpoint at 0 for none, and 4 or -2 is
    // refused.
    if (inIndex < -1 || UInt32(inIndex) > count) return kMIDIDeviceIndexTooHigh;
    if (UInt32(inIndex) < count) endpoint = Endpoint(inPortType, UInt32(inIndex));
  }
  return inPort->MIDIPortUpdate(endpoint);
}

SInt32 CCoreMIDIClient::GetMIDIObjectPropertyUniqueID(MIDIObjectRef inObject) const {
  SInt32 uniqueID = 0;
  if (inObject == 0 || MIDIObjectGetIntegerProperty(inObject, kMIDIPropertyUniqueID, &uniqueID) != noErr) return 0;
  return uniqueID;
}

UInt32 CCoreMIDIClient::GetCoreMIDIVersion() const { return 1; }

MIDIClientRef CCoreMIDIClient::GetCoreMIDIClientRef() const { return mMIDIClient; }

CCoreMIDIClient* CCoreMIDIClient::CreateCoreMIDIClientStaticInstance() {
  DisposeCoreMIDIClientStaticInstance();
  gCoreMIDIClient = new (std::nothrow) CCoreMIDIClient;
  if (gCoreMIDIClient == nullptr) Throw_(err_NilPointer);
  return gCoreMIDIClient;
}

CCoreMIDIClient* CCoreMIDIClient::GetCoreMIDIClient() { return gCoreMIDIClient; }

void CCoreMIDIClient::DisposeCoreMIDIClientStaticInstance() {
  CCoreMIDIClient* client = gCoreMIDIClient;
  // Cleared before the release, so code reached from it finds no client instead of one going away.
  gCoreMIDIClient = nullptr;
  if (client != nullptr) client->Release(nullptr);
}

void CCoreMIDIClient::DisposeMidiClientSelf() {
  if (mMIDIClient != 0) MIDIClientDispose(mMIDIClient);
  // Zeroed so that a second call does nothing.
  mMIDIClient = 0;
}

// Anything but the input type is taken as output, so callers check the type or the count first.
MIDIEndpointRef CCoreMIDIClient::Endpoint(SInt16 inPortType, UInt32 inIndex) const {
  return inPortType == kMIDIPortTypeInput ? MIDIGetSource(inIndex) : MIDIGetDestination(inIndex);
}

CMIDIClient* COMSMIDIClient::GetOMSMIDIClient() { return nullptr; }
