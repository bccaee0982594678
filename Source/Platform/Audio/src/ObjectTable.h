// The layer's state: its devices and streams by ID, the device list, the default devices, the
// listeners and the notification queue, and the operations every kind of device shares (start, stop,
// reopen, vanish).
//
// Every field is guarded by the layer lock, taken by each call of the layer (never on an I/O thread).
// A device's backend runs its cycles on its own I/O thread, which reads only the device's engine.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AlsaCardWatch.h"
#include "Audio/AudioLayer.h"
#include "DeviceEngine.h"
#include "Listeners.h"
#include "NotificationQueue.h"

namespace platform::audio {

// Side index: 0 output, 1 input.
inline int SideOf(bool isInput) { return isInput ? 1 : 0; }

class Device : public std::enable_shared_from_this<Device> {
public:
  enum class Kind { PortAudio, Test, Null };
  struct Stream {
    AudioStreamID id = 0;
    UInt32 channels = 0;
  };
  struct SourceList {
    bool present = false;
    std::vector<std::pair<UInt32, std::string>> items;
    UInt32 current = 0;
    bool writable = false;
  };
  struct PlayThru {
    bool present = false;
    bool writable = false;
    OSStatus failWith = 0;
    std::vector<UInt32> values;  // channel 0 (master) to the last input channel
  };

  explicit Device(Kind inKind) : kind(inKind) {}
  virtual ~Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Starts the cycles at the current rate and frame size; CloseBackend returns after the last cycle.
  virtual OSStatus OpenBackend() = 0;
  virtual void CloseBackend() = 0;

  UInt32 Channels(int inSide) const;
  AudioStreamBasicDescription Format(UInt32 inChannels, Float64 inRate) const;
  bool Running() const { return engine.StartedCount() > 0; }
  bool RateWritable() const { return rates.size() > 1; }

  const Kind kind;
  AudioDeviceID id = 0;
  std::string uid;
  std::string name;
  bool alive = true;
  std::array<std::vector<Stream>, 2> streams;
  std::vector<Float64> rates;
  UInt32 listedFlags = 0;  // the format lists' flags; 0: the current format's
  Float64 rate = 44100.0;
  UInt32 frameSize = 512;
  AudioValueRange frameRange{16, 4096};
  std::array<SourceList, 2> sources;
  std::array<SourceList, 2> clocks;
  PlayThru thru;
  OSStatus failStart = 0;
  std::vector<std::pair<AudioDevicePropertyID, OSStatus>> failSet;
  bool open = false;  // the backend runs cycles
  DeviceEngine engine;
};

class PortAudioSystem;

struct StreamRef {
  std::shared_ptr<Device> device;
  int side = 0;
  size_t index = 0;
};

struct Layer {
  Layer();

  std::mutex mutex;  // the layer lock
  bool started = false;
  bool configured = false;              // Configure was called: configuredOptions replace the environment
  AudioLayer::Options configuredOptions;
  AudioLayer::Options options;          // what the layer started with
  UInt32 nextID = 0x100;  // never reset: IDs are not reused in a process
  std::vector<std::shared_ptr<Device>> hardware;  // PortAudio devices, in PortAudio's order
  std::vector<std::shared_ptr<Device>> tests;     // test devices, by creation
  std::shared_ptr<Device> nullDevice;
  std::unordered_map<UInt32, std::shared_ptr<Device>> devices;  // tombstones included
  std::unordered_map<UInt32, StreamRef> streams;
  AudioDeviceID defaultInput = 0;  // set by the tests; 0: the layer's choice
  AudioDeviceID defaultOutput = 0;
  std::unique_ptr<PortAudioSystem> portAudio;
  AlsaCardWatch cards;
  bool rescanPending = false;  // a card came: PortAudio lists again once no stream of it is open
  UInt64 rescans = 0;

  Listeners listeners;
  NotificationQueue queue;

  std::mutex diagnosticsMutex;
  std::vector<std::string> diagnostics;
};

Layer& TheLayer();

// Takes the layer lock and starts the layer when it has not started.
std::unique_lock<std::mutex> EnterLayer();
// Stops and forgets every device (under the lock); PortAudio is terminated.
void StopLayer(Layer& ioLayer);

// Gives the device and its streams their IDs and lists them (under the lock).
void Register(Layer& ioLayer, const std::shared_ptr<Device>& inDevice);
Device* FindDevice(Layer& inLayer, AudioDeviceID inID);  // tombstones included
const StreamRef* FindStream(Layer& inLayer, AudioStreamID inID);
std::vector<Device*> ListedDevices(Layer& inLayer);      // live devices in 'dev#' order
AudioDeviceID DefaultDevice(Layer& inLayer, bool isInput);

void PostHardware(Layer& ioLayer, AudioHardwarePropertyID inProperty);
void PostDevice(Layer& ioLayer, const Device& inDevice, AudioDevicePropertyID inProperty);  // channel 0, both sides
void PostDeviceSide(Layer& ioLayer, const Device& inDevice, UInt32 inChannel, bool isInput,
                    AudioDevicePropertyID inProperty);
void PostStreams(Layer& ioLayer, const Device& inDevice, AudioDevicePropertyID inProperty);  // every stream

// Shared device operations (under the lock).
OSStatus StartProc(Layer& ioLayer, Device& ioDevice, AudioDeviceIOProc inProc);
OSStatus StopProc(Layer& ioLayer, Device& ioDevice, AudioDeviceIOProc inProc);
// Runs the device at another rate or frame size: a running backend is closed and opened again.
OSStatus Reconfigure(Layer& ioLayer, Device& ioDevice, Float64 inRate, UInt32 inFrameSize);
// The rate changed (by a set of a listed format, or from outside): nsrt and sfmt fire on both sides,
// pft on every stream.
OSStatus ChangeRate(Layer& ioLayer, Device& ioDevice, Float64 inRate);
// The device is gone: cycles stopped, goin (when it ran), livn on both sides, then dev# (unless the
// caller posts it once for several devices).
void MakeTombstone(Layer& ioLayer, Device& ioDevice, bool inPostList = true);

// One developer diagnostic line ("[audio] ..."): kept for the tests, printed with the debug option.
void Diagnostic(const std::string& inLine);

}  // namespace platform::audio
