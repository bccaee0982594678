/*
 * Keeps the state common to MIDI clients: signature, name, sign-in flag, the attached ports, the
 * current client and the port ID counter. Initialize has to run before a port attaches, because
 * attaching and detaching fail without a port list. Signing out empties that list by deleting its
 * ports, then lets a derived class give back its system client. The device queries here only give
 * fixed answers for a derived class to override.
 */
#include "Samplers/MIDI/CMIDIClient.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Core/Errors/ResultCodes.h"
#include "Samplers/MIDI/CMIDIPort.h"

namespace {

CMIDIClient* gCurrentMIDIClient = nullptr;
std::atomic<SInt16> gLastMIDIPortID{0};

}  // namespace

CMIDIClient::CMIDIClient() : mSignature('?\?\?\?') {
  static const unsigned char kDefaultName[] = {5, 'm', 'y', 'A', 'p', 'p'};
  std::memcpy(mClientName, kDefaultName, kDefaultName[0] + 1);
}

CMIDIClient::~CMIDIClient() {
  if (gCurrentMIDIClient == this) gCurrentMIDIClient = nullptr;
}

OSStatus CMIDIClient::Initialize(OSType inSignature, ConstStr255Param inName) {
  mSignature = inSignature;
  // A Pascal string keeps its length in byte 0, so "myApp" takes 5 + 1 = 6 bytes. A null name
  // leaves the earlier one in place.
  if (inName != nullptr) std::memcpy(mClientName, inName, inName[0] + 1);
  mPorts = std::make_unique<std::vector<CMIDIPort*>>();
  return noErr;
}

UInt32 CMIDIClient::GetMidiClientVersion() const { return mClientVersion; }

OSType CMIDIClient::GetSignature() const { return mSignature; }

void CMIDIClient::Suspend() {}

void CMIDIClient::Resume() {}

OSStatus CMIDIClient::SignOutFromMidi() {
  if (!mSignedIn) return noErr;
  if (!mPorts) return kResultMissingObject;
  while (!mPorts->empty()) {
    CMIDIPort* port = mPorts->back();
    delete port;  // detaches itself
    // A port bound to this client has erased itself by now. One that has not is popped here, or
    // the loop would delete it again; the pointer is only compared, not followed.
    if (!mPorts->empty() && mPorts->back() == port) mPorts->pop_back();
  }
  DisposeMidiClientSelf();
  mSignedIn = false;
  return noErr;
}

Boolean CMIDIClient::IsSignedToMidi() const { return mSignedIn; }

UInt32 CMIDIClient::MIDIPortGetNumOfDevices(SInt16) { return 0; }

OSStatus CMIDIClient::MIDIPortGetDeviceName(Str255, UInt32, SInt16) { return kResultNotImplemented; }

SInt32 CMIDIClient::MIDIPortGetSelectedDevice(SInt16, SInt32) { return -1; }

OSStatus CMIDIClient::MIDIPortSelect(SInt16, CMIDIPort*) { return kResultNotImplemented; }

OSStatus CMIDIClient::MIDISelectDevice(SInt16, SInt16, CMIDIPort*) { return kResultNotImplemented; }

void CMIDIClient::GetClientName(Str255 outName) const { std::memcpy(outName, mClientName, mClientName[0] + 1); }

OSStatus CMIDIClient::AttachMIDIPort(CMIDIPort* inPort) {
  if (!mPorts) return kMIDIClientNoPortList;
  if (inPort == nullptr) return kResultMissingObject;
  // A port attached twice is listed once, so sign-out meets it once.
  if (std::find(mPorts->begin(), mPorts->end(), inPort) == mPorts->end()) mPorts->push_back(inPort);
  return noErr;
}

OSStatus CMIDIClient::DetachMIDIPort(CMIDIPort* inPort) {
  if (!mPorts) return kMIDIClientNoPortList;
  if (mPorts->empty()) return kMIDIClientNoPortsAttached;
  const auto found = std::find(mPorts->begin(), mPorts->end(), inPort);
  if (found == mPorts->end()) return kMIDIClientPortNotAttached;
  mPorts->erase(found);
  return noErr;
}

size_t CMIDIClient::GetNumOfAttachedPorts() const { return mPorts ? mPorts->size() : 0; }

CMIDIClient* CMIDIClient::GetCurrentMIDIClient() { return gCurrentMIDIClient; }

void CMIDIClient::SetCurrentMIDIClient(CMIDIClient* inClient) { gCurrentMIDIClient = inClient; }

// fetch_add returns the value before the addition, hence the + 1: the counter at 0 gives ID 1.
// Being atomic, it gives ports made on different threads different IDs until the 16 bits wrap.
SInt16 CMIDIClient::GetNewMIDIPortID() { return SInt16(gLastMIDIPortID.fetch_add(1) + 1); }

void CMIDIClient::DisposeMidiClientSelf() {}
