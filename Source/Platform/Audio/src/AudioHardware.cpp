// The platform-named calls: the I/O-thread check, the layer lock, the object lookups, then the
// property dispatch or the shared device operations.
#include "Audio/AudioHardware.h"

#include "ObjectTable.h"
#include "Properties.h"

using namespace platform::audio;

namespace {

constexpr OSStatus kIllegal = kAudioHardwareIllegalOperationError;

// Runs the call under the layer lock; from an I/O thread it answers 'nope' at once.
template <typename Call>
OSStatus Locked(Call&& inCall) {
  // Tested before the lock is touched, so an IOProc that calls in never waits for a thread that
  // holds the layer, even one that is waiting for the I/O thread to end.
  if (InIOCycle()) return kIllegal;
  // The lock lives until the function returns, so the lookup, the checks and the handler in inCall
  // see one unchanged state of the layer.
  auto lock = EnterLayer();
  return inCall(TheLayer());
}

// The same with a live device; a tombstone or an unknown ID answers '!dev'.
template <typename Call>
OSStatus WithDevice(AudioDeviceID inID, Call&& inCall) {
  return Locked([&](Layer& layer) -> OSStatus {
    // The device found here may have alive false. Calls that need a live one test that themselves,
    // and AudioDeviceRemoveIOProc uses a dead one to clean up.
    Device* device = FindDevice(layer, inID);
    if (device == nullptr) return kAudioHardwareBadDeviceError;
    return inCall(layer, *device);
  });
}

template <typename Call>
OSStatus WithStream(AudioStreamID inID, Call&& inCall) {
  return Locked([&](Layer& layer) -> OSStatus {
    // The reference stays inside the lock: inCall gets it while the layer is held and must not
    // keep it for later.
    const StreamRef* stream = FindStream(layer, inID);
    if (stream == nullptr) return kAudioHardwareBadStreamError;
    return inCall(layer, *stream);
  });
}

// Removal of a listener: the object (tombstones included) is checked under the lock, the removal itself
// waits outside it (a delivery in progress may be calling the layer).
OSStatus RemoveListener(const Notification& inKey, AnyListenerProc inProc) {
  if (InIOCycle()) return kIllegal;
  // The hardware scope has no object to look up, so it counts as known and skips the lock.
  bool known = inKey.scope == Scope::Hardware;
  if (!known) {
    // Held for this block only; the closing brace releases it before listeners.Remove is called.
    auto lock = EnterLayer();
    Layer& layer = TheLayer();
    known = inKey.scope == Scope::Device ? FindDevice(layer, inKey.object) != nullptr
                                         : FindStream(layer, inKey.object) != nullptr;
  }
  // The object is judged before the proc, so an unknown ID gets its own error even when the proc
  // is null too. Hardware keys never reach this error.
  if (!known) return inKey.scope == Scope::Stream ? kAudioHardwareBadStreamError : kAudioHardwareBadDeviceError;
  if (inProc == nullptr) return kIllegal;
  TheLayer().listeners.Remove(inKey, inProc);
  return kAudioHardwareNoError;
}

// The hardware, device and stream listener types differ in signature but share one stored type.
// Adding and removing use the same cast, so the same proc gives the same pointer both times. The
// stored pointer must be cast back to its own type before it is called.
template <typename Proc>
AnyListenerProc Any(Proc inProc) {
  return reinterpret_cast<AnyListenerProc>(inProc);
}

}  // namespace

OSStatus AudioHardwareGetPropertyInfo(AudioHardwarePropertyID inPropertyID, UInt32* outSize, Boolean* outWritable) {
  // The system object needs no ID lookup, so the three hardware property calls go straight from
  // the lock to their handler, whose status is returned unchanged.
  return Locked([&](Layer& layer) { return HardwareInfo(layer, inPropertyID, outSize, outWritable); });
}

OSStatus AudioHardwareGetProperty(AudioHardwarePropertyID inPropertyID, UInt32* ioPropertyDataSize,
                                  void* outPropertyData) {
  return Locked([&](Layer& layer) { return HardwareGet(layer, inPropertyID, ioPropertyDataSize, outPropertyData); });
}

OSStatus AudioHardwareSetProperty(AudioHardwarePropertyID inPropertyID, UInt32 inPropertyDataSize,
                                  const void* inPropertyData) {
  return Locked([&](Layer& layer) { return HardwareSet(layer, inPropertyID, inPropertyDataSize, inPropertyData); });
}

OSStatus AudioHardwareAddPropertyListener(AudioHardwarePropertyID inPropertyID, AudioHardwarePropertyListenerProc inProc,
                                          void* inClientData) {
  return Locked([&](Layer& layer) -> OSStatus {
    if (inProc == nullptr) return kIllegal;
    // Object 0, channel 0 and side false are fixed in hardware keys. Removal builds the same key
    // from the property ID alone, so the two must change together.
    layer.listeners.Add(Notification{Scope::Hardware, 0, 0, false, inPropertyID}, Any(inProc), inClientData);
    return kAudioHardwareNoError;
  });
}

OSStatus AudioHardwareRemovePropertyListener(AudioHardwarePropertyID inPropertyID,
                                             AudioHardwarePropertyListenerProc inProc) {
  return RemoveListener(Notification{Scope::Hardware, 0, 0, false, inPropertyID}, Any(inProc));
}

OSStatus AudioDeviceGetPropertyInfo(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                    AudioDevicePropertyID inPropertyID, UInt32* outSize, Boolean* outWritable) {
  return WithDevice(inDevice, [&](Layer& layer, Device& device) {
    // Boolean is a byte, so comparing with 0 makes any nonzero value mean input. The listener
    // calls do the same, which keeps the keys for isInput 1 and 2 equal.
    return DeviceInfo(layer, device, inChannel, isInput != 0, inPropertyID, outSize, outWritable);
  });
}

OSStatus AudioDeviceGetProperty(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                AudioDevicePropertyID inPropertyID, UInt32* ioPropertyDataSize,
                                void* outPropertyData) {
  return WithDevice(inDevice, [&](Layer& layer, Device& device) {
    return DeviceGet(layer, device, inChannel, isInput != 0, inPropertyID, ioPropertyDataSize, outPropertyData);
  });
}

// The time stamp is left unnamed because it is not used: the value goes to DeviceSet during this
// call, whatever time the caller gave.
OSStatus AudioDeviceSetProperty(AudioDeviceID inDevice, const AudioTimeStamp*, UInt32 inChannel, Boolean isInput,
                                AudioDevicePropertyID inPropertyID, UInt32 inPropertyDataSize,
                                const void* inPropertyData) {
  return WithDevice(inDevice, [&](Layer& layer, Device& device) {
    return DeviceSet(layer, device, inChannel, isInput != 0, inPropertyID, inPropertyDataSize, inPropertyData);
  });
}

OSStatus AudioDeviceAddPropertyListener(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                        AudioDevicePropertyID inPropertyID, AudioDevicePropertyListenerProc inProc,
                                        void* inClientData) {
  return WithDevice(inDevice, [&](Layer& layer, Device& device) -> OSStatus {
    // A dead device takes no new listeners, yet AudioDeviceRemovePropertyListener does not test
    // alive, so a client can still take its old ones off afterwards.
    if (!device.alive) return kAudioHardwareBadDeviceError;
    if (inProc == nullptr) return kIllegal;
    // Device, channel, side and property together form the key. A listener added for channel 1 is
    // not removed by a call that names channel 0.
    layer.listeners.Add(Notification{Scope::Device, inDevice, inChannel, isInput != 0, inPropertyID}, Any(inProc),
                        inClientData);
    return kAudioHardwareNoError;
  });
}

OSStatus AudioDeviceRemovePropertyListener(AudioDeviceID inDevice, UInt32 inChannel, Boolean isInput,
                                           AudioDevicePropertyID inPropertyID,
                                           AudioDevicePropertyListenerProc inProc) {
  return RemoveListener(Notification{Scope::Device, inDevice, inChannel, isInput != 0, inPropertyID}, Any(inProc));
}

OSStatus AudioDeviceAddIOProc(AudioDeviceID inDevice, AudioDeviceIOProc inProc, void* inClientData) {
  return WithDevice(inDevice, [&](Layer&, Device& device) -> OSStatus {
    if (!device.alive) return kAudioHardwareBadDeviceError;
    // The proc is not tested here, unlike in the start and stop calls; the engine's own answer
    // goes back to the caller.
    return device.engine.Add(inProc, inClientData);
  });
}

OSStatus AudioDeviceRemoveIOProc(AudioDeviceID inDevice, AudioDeviceIOProc inProc) {
  return WithDevice(inDevice, [&](Layer& layer, Device& device) -> OSStatus {
    if (inProc == nullptr) return kIllegal;
    // On a dead device the proc is dropped without asking whether it was there, and the answer is
    // success. Clients can thus run their usual cleanup after the device has vanished.
    if (!device.alive) {
      device.engine.Remove(inProc);
      return kAudioHardwareNoError;
    }
    if (!device.engine.Has(inProc)) return kIllegal;
    // Stopped first, so the proc is no longer started when the engine forgets it. The status is
    // not used: removal goes on even if the proc was not running.
    StopProc(layer, device, inProc);
    device.engine.Remove(inProc);
    return kAudioHardwareNoError;
  });
}

OSStatus AudioDeviceStart(AudioDeviceID inDevice, AudioDeviceIOProc inProc) {
  return WithDevice(inDevice, [&](Layer& layer, Device& device) -> OSStatus {
    // The alive test comes before the null test, so a vanished device answers with the device
    // error whatever proc is passed.
    if (!device.alive) return kAudioHardwareBadDeviceError;
    if (inProc == nullptr) return kIllegal;
    return StartProc(layer, device, inProc);
  });
}

OSStatus AudioDeviceStop(AudioDeviceID inDevice, AudioDeviceIOProc inProc) {
  return WithDevice(inDevice, [&](Layer& layer, Device& device) -> OSStatus {
    // Stopping on a dead device is an error, while removing the proc from it succeeds.
    if (!device.alive) return kAudioHardwareBadDeviceError;
    if (inProc == nullptr) return kIllegal;
    return StopProc(layer, device, inProc);
  });
}

OSStatus AudioStreamGetPropertyInfo(AudioStreamID inStream, UInt32 inChannel, AudioDevicePropertyID inPropertyID,
                                    UInt32* outSize, Boolean* outWritable) {
  return WithStream(inStream, [&](Layer& layer, const StreamRef& stream) {
    // No side is passed along, unlike for devices; the handler gets the StreamRef that the ID led
    // to.
    return StreamInfo(layer, stream, inChannel, inPropertyID, outSize, outWritable);
  });
}

OSStatus AudioStreamGetProperty(AudioStreamID inStream, UInt32 inChannel, AudioDevicePropertyID inPropertyID,
                                UInt32* ioPropertyDataSize, void* outPropertyData) {
  return WithStream(inStream, [&](Layer& layer, const StreamRef& stream) {
    return StreamGet(layer, stream, inChannel, inPropertyID, ioPropertyDataSize, outPropertyData);
  });
}

OSStatus AudioStreamSetProperty(AudioStreamID inStream, const AudioTimeStamp*, UInt32 inChannel,
                                AudioDevicePropertyID inPropertyID, UInt32 inPropertyDataSize,
                                const void* inPropertyData) {
  return WithStream(inStream, [&](Layer& layer, const StreamRef& stream) {
    return StreamSet(layer, stream, inChannel, inPropertyID, inPropertyDataSize, inPropertyData);
  });
}

OSStatus AudioStreamAddPropertyListener(AudioStreamID inStream, UInt32 inChannel, AudioDevicePropertyID inPropertyID,
                                        AudioStreamPropertyListenerProc inProc, void* inClientData) {
  return WithStream(inStream, [&](Layer& layer, const StreamRef& stream) -> OSStatus {
    // The stream of a dead device answers with the stream error, not the device error, since the
    // caller named a stream.
    if (!stream.device->alive) return kAudioHardwareBadStreamError;
    if (inProc == nullptr) return kIllegal;
    // The side is false in every stream key, here and in the removal, even for input streams. The
    // stream ID tells the keys apart.
    layer.listeners.Add(Notification{Scope::Stream, inStream, inChannel, false, inPropertyID}, Any(inProc),
                        inClientData);
    return kAudioHardwareNoError;
  });
}

OSStatus AudioStreamRemovePropertyListener(AudioStreamID inStream, UInt32 inChannel,
                                           AudioDevicePropertyID inPropertyID,
                                           AudioStreamPropertyListenerProc inProc) {
  return RemoveListener(Notification{Scope::Stream, inStream, inChannel, false, inPropertyID}, Any(inProc));
}
