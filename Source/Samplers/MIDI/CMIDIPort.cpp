/*
 * Implements what input and output ports share: the tie to the client, the two queues, device
 * selection, commands and project data. Device questions go to the client together with the port
 * type, so the same code serves both directions. A device is chosen by index but remembered by
 * unique ID, and the index is asked for again when needed. Project loading restores the device and
 * channel through the same commands that the choosers use.
 */
#include "Samplers/MIDI/CMIDIPort.h"

#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Projects/CProjectManager.h"
#include "Core/Streams/CXStream.h"
#include "MIDI/MIDIServices.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"

CMIDIPort::CMIDIPort(SInt16 inPortType) : mPortType(inPortType), mPortID(CMIDIClient::GetNewMIDIPortID()) {
  mIDCode = 'MidP';
}

CMIDIPort::~CMIDIPort() {
  // The lock keeps the read hook out while the queues it writes to are freed.
  CLockable::Lock();
  ReleaseClient();
  mChannelQueue.reset();
  mSysExQueue.reset();
  CLockable::Unlock();
}

// The device index is not used here; SelectInitialDevice is there for derived classes to apply it.
OSStatus CMIDIPort::Initialize(CMIDIClient* inClient, UInt32, UInt32 inChannelQueueSize, UInt32 inSysExQueueSize) {
  LockGuard lock(*this);
  mChannelQueue.reset();
  mSysExQueue.reset();
  ReleaseClient();
  if (inClient != nullptr) {
    inClient->AddRef(this);
    mClient = inClient;
  }
  // Both queues are set up in locals and installed only when both succeed. If one fails, the port
  // is left with neither, and reads then find null queues and return false.
  auto channel = std::make_unique<CMIDIQueue>();
  auto sysEx = std::make_unique<CMIDIQueue>();
  ThrowIfOSErr_(channel->Initialize(inChannelQueueSize));
  ThrowIfOSErr_(sysEx->Initialize(inSysExQueueSize));
  mChannelQueue = std::move(channel);
  mSysExQueue = std::move(sysEx);
  return noErr;
}

void CMIDIPort::MidiFlush() {
  if (mChannelQueue) mChannelQueue->FlushQueue(true);
  if (mSysExQueue) mSysExQueue->FlushQueue(true);
}

SInt16 CMIDIPort::GetPortRefNum() const { return mPortRefNum; }

// Only the low 16 bits survive: an ID of 0x00012345 comes back as 0x2345. GetDeviceUniqueID gives
// the whole number.
SInt16 CMIDIPort::GetPortUniqueID() const { return SInt16(mDeviceUniqueID); }

SInt32 CMIDIPort::GetDeviceUniqueID() const { return mDeviceUniqueID; }

SInt16 CMIDIPort::GetPortID() const { return mPortID; }

UInt16 CMIDIPort::GetMidiInputChannel() const { return 16; }

UInt16 CMIDIPort::GetMidiOutputChannel() const { return 0; }

UInt16 CMIDIPort::GetMidiChannel() const {
  if (mPortType == kMIDIPortTypeInput) return GetMidiInputChannel();
  if (mPortType == kMIDIPortTypeOutput) return GetMidiOutputChannel();
  return 0;
}

SInt16 CMIDIPort::MIDIPortGetType() const { return mPortType; }

CMIDIClient* CMIDIPort::GetMIDIClient() const { return mClient; }

UInt32 CMIDIPort::MIDIPortGetNumOfDevices() { return mClient ? mClient->MIDIPortGetNumOfDevices(mPortType) : 0; }

OSStatus CMIDIPort::MIDIPortGetDeviceName(Str255 outName, UInt32 inIndex) {
  return mClient ? mClient->MIDIPortGetDeviceName(outName, inIndex, mPortType) : OSStatus(kResultMissingObject);
}

SInt32 CMIDIPort::MIDIPortGetSelectedDevice() {
  return mClient ? mClient->MIDIPortGetSelectedDevice(mPortType, mDeviceUniqueID) : -1;
}

OSStatus CMIDIPort::MIDIPortSelect() {
  return mClient ? mClient->MIDIPortSelect(mPortType, this) : OSStatus(kResultMissingObject);
}

OSStatus CMIDIPort::OpenOrCloseConnection(Boolean) { return noErr; }

OSStatus CMIDIPort::MIDIPortUpdate(MIDIEndpointRef inEndpoint) {
  SInt32 uniqueID = 0;
  // A failed property read is stored as 0, the same as no device, and the call still answers
  // noErr.
  if (inEndpoint != 0 && MIDIObjectGetIntegerProperty(inEndpoint, kMIDIPropertyUniqueID, &uniqueID) != noErr)
    uniqueID = 0;
  mDeviceUniqueID = uniqueID;
  return noErr;
}

OSStatus CMIDIPort::DoSelectDevice(SInt16 inIndex) {
  return mClient ? mClient->MIDISelectDevice(inIndex, mPortType, this) : OSStatus(kResultMissingObject);
}

OSStatus CMIDIPort::DoSetMidiInputChannel(UInt16) { return noErr; }

OSStatus CMIDIPort::DoSetMidiOutputChannel(UInt16) { return noErr; }

// The command decides which type ioParam is read as, so the caller must pass a pointer to exactly
// that type. A null parameter is an error for the connection and device commands, but the channel
// commands ignore it and answer 0.
SInt16 CMIDIPort::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kMIDIPortCmdOpenOrClose:
      if (ioParam == nullptr) return kResultMissingObject;
      return SInt16(OpenOrCloseConnection(*static_cast<const UInt8*>(ioParam) != 0));
    case kMIDIPortCmdSelectDevice:
      if (ioParam == nullptr) return kResultMissingObject;
      return SInt16(DoSelectDevice(*static_cast<const SInt16*>(ioParam)));
    case kMIDIPortCmdSetInputChannel:
      return ioParam == nullptr ? SInt16(0) : SInt16(DoSetMidiInputChannel(*static_cast<const UInt16*>(ioParam)));
    case kMIDIPortCmdSetOutputChannel:
      return ioParam == nullptr ? SInt16(0) : SInt16(DoSetMidiOutputChannel(*static_cast<const UInt16*>(ioParam)));
    case kMIDIPortCmdSetChannel: {
      if (ioParam == nullptr) return 0;
      const UInt16 channel = *static_cast<const UInt16*>(ioParam);
      if (mPortType == kMIDIPortTypeInput) return SInt16(DoSetMidiInputChannel(channel));
      if (mPortType == kMIDIPortTypeOutput) return SInt16(DoSetMidiOutputChannel(channel));
      return 0;
    }
    default:
      return 0;
  }
}

void CMIDIPort::ReleaseClient() {
  if (mClient == nullptr) return;
  CMIDIClient* client = mClient;
  // Cleared first, so the port already counts as having no client while it is being detached. The
  // detach result is ignored because a port that was never attached is acceptable here. Release
  // comes last, as the client may not outlive it.
  mClient = nullptr;
  client->DetachMIDIPort(this);
  client->Release(this);
}

void CMIDIPort::SelectInitialDevice(UInt32 inIndex) {
  // With 3 devices, index 2 is selected and index 3 becomes -1, no device. Without a client the
  // count is 0, so the index is always replaced by -1.
  DoSelectDevice(inIndex < MIDIPortGetNumOfDevices() ? SInt16(inIndex) : SInt16(-1));
}

// Six values of 4 bytes make 24 in all, in the order ReadProjectData expects. An input port on the
// second of two devices, hearing all channels, ends with 2, 1, 16. If writing throws, outLength is
// not touched.
SInt16 CMIDIPort::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    const SInt64 start = inStream->GetMarker();
    *inStream << UInt32(mIDCode) << mProjectVersion << SInt32(mPortType) << SInt32(MIDIPortGetNumOfDevices())
              << SInt32(MIDIPortGetSelectedDevice()) << SInt32(GetMidiChannel());
    if (outLength != nullptr) *outLength = UInt32(inStream->GetMarker() - start);
    return 0;
  });
}

SInt16 CMIDIPort::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  bool deviceGone = false;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    UInt32 idCode = 0;
    *inStream >> idCode;
    if (idCode != mIDCode) return kResultProjectDataOtherType;
    float version = 0.0f;
    *inStream >> version;
    // The versions are compared bit for bit, so an older one is refused as well as a newer one.
    if (std::memcmp(&version, &mProjectVersion, sizeof version) != 0) return kResultProjectDataNewerVersion;
    SInt32 type = 0, savedCount = 0, savedIndex = -1, channel = 0;
    *inStream >> type;
    if (type != mPortType) return kProjectDataTypeMismatch;
    *inStream >> savedCount >> savedIndex >> channel;
    // Data saved with 4 devices and index 3, read where 1 device is left, gives 3 > 1: no device,
    // channel 0 and the alert. A saved count of 0 skips this check.
    if (savedCount > 0 && savedIndex > SInt32(MIDIPortGetNumOfDevices())) {
      deviceGone = true;
      savedIndex = -1;
      channel = 0;
    }
    // The range is checked before narrowing, because 40000 cast to a short would turn into another
    // index. An unusable index becomes -1 and an unusable channel 0.
    SInt16 device = savedIndex < -1 || savedIndex > 0x7FFF ? SInt16(-1) : SInt16(savedIndex);
    UInt16 storedChannel = channel < 0 || channel > 0xFFFF ? UInt16(0) : UInt16(channel);
    // Going through DoCommand rather than the setters also lets the port's GUIs hear of the
    // restored values.
    DoCommand(kMIDIPortCmdSelectDevice, &device);
    DoCommand(kMIDIPortCmdSetChannel, &storedChannel);
    return 0;
  });
  // The length is reported after a failure too: a foreign ID code leaves it at the 4 bytes read.
  if (outLength != nullptr) *outLength = inStream != nullptr ? UInt32(inStream->GetMarker() - start) : 0;
  // The alert waits until the data has been read and applied, and the result stays 0, so a lost
  // device does not fail the load.
  if (result == 0 && deviceGone) DoErrorByID(kMIDIPortAlertList, kMIDIPortDeviceGoneItem, kResultRefused, false);
  return result;
}
