/*
 * Holds the single Layer and carries out the operations that devices of every kind share.
 * EnterLayer takes the layer lock and starts the backends on first use; the device functions then
 * run under that lock. A change of state goes through the device's engine and its virtual
 * OpenBackend and CloseBackend, and is then posted to the layer's queue, so listeners are called
 * by the queue's consumer and not from these functions.
 */
#include "ObjectTable.h"

#include <algorithm>
#include <cstdio>

#include "ClockDevice.h"
#include "PortAudioBackend.h"

namespace platform::audio {

UInt32 Device::Channels(int inSide) const {
  UInt32 total = 0;
  for (const Stream& stream : streams[static_cast<size_t>(inSide)]) total += stream.channels;
  return total;
}

AudioStreamBasicDescription Device::Format(UInt32 inChannels, Float64 inRate) const {
  // Interleaved 32-bit floats with one frame per packet: 2 channels give 8 bytes per frame and per
  // packet.
  const UInt32 bytes = 4 * inChannels;
  return {inRate, kAudioFormatLinearPCM, kAudioFormatFlagsNativeFloatPacked, bytes, 1, bytes, inChannels, 32, 0};
}

Layer::Layer() : queue(listeners) {}

Layer& TheLayer() {
  // Lives as long as the process: the notification thread and the backends' threads may outlast main.
  static Layer* sLayer = new Layer;
  return *sLayer;
}

namespace {

int Housekeeping() {
  Layer& layer = TheLayer();
  std::lock_guard<std::mutex> lock(layer.mutex);
  // The thread outlives StopLayer. A stopped layer has nothing to watch, so it sleeps until the
  // wake that the next StartLayer sends.
  if (!layer.started) return -1;
  const bool watching = layer.portAudio != nullptr && layer.portAudio->Housekeeping(layer);
  const int cards = WatchCards(layer, false);
  // An open stream is looked at again within 250 ms at the latest: a card answer of -1 or 1000
  // gives 250, one of 100 gives 100.
  if (watching) return cards < 0 ? 250 : std::min(cards, 250);
  return cards;
}

void StartLayer(Layer& ioLayer) {
  ioLayer.options = ioLayer.configured ? ioLayer.configuredOptions : AudioLayer::OptionsFromEnvironment();
  ioLayer.started = true;
  // The thread may run at once, but Housekeeping blocks on the layer lock, which EnterLayer holds
  // until the start is complete.
  ioLayer.queue.Start(&Housekeeping);
  if (ioLayer.options.portAudio) {
    ioLayer.portAudio = std::make_unique<PortAudioSystem>();
    ioLayer.portAudio->Start(ioLayer);
  }
  if (ioLayer.options.listNullDevice) {
    ioLayer.nullDevice = MakeNullDevice();
    Register(ioLayer, ioLayer.nullDevice);
  }
  // The first walk learns the cards; the notification thread walks them from now on.
  WatchCards(ioLayer, true);
  ioLayer.queue.Wake();
}

}  // namespace

// The caller keeps the layer locked for as long as it holds the returned lock. The start happens
// under it, so no other thread enters a half-started layer.
std::unique_lock<std::mutex> EnterLayer() {
  Layer& layer = TheLayer();
  std::unique_lock<std::mutex> lock(layer.mutex);
  if (!layer.started) StartLayer(layer);
  return lock;
}

// Backends are closed before PortAudio is terminated, and the tables are emptied last. nextID is
// left alone, so a layer started again does not hand out an old ID.
void StopLayer(Layer& ioLayer) {
  for (auto& [id, device] : ioLayer.devices) {
    if (device->open) device->CloseBackend();
    device->open = false;
    device->engine.Clear();
    device->alive = false;
  }
  if (ioLayer.portAudio != nullptr) ioLayer.portAudio->Stop();
  ioLayer.portAudio.reset();
  ioLayer.cards.Reset();
  ioLayer.rescanPending = false;
  ioLayer.rescans = 0;
  ioLayer.hardware.clear();
  ioLayer.tests.clear();
  ioLayer.nullDevice.reset();
  ioLayer.devices.clear();
  ioLayer.streams.clear();
  ioLayer.started = false;
}

// IDs of devices and streams come from one counter: a first device with one output and one input
// stream gets 0x100, its streams 0x101 and 0x102. Each stream is recorded by side and index, so
// the stream lists must be filled before this call and keep their order afterwards.
void Register(Layer& ioLayer, const std::shared_ptr<Device>& inDevice) {
  inDevice->id = ioLayer.nextID++;
  ioLayer.devices[inDevice->id] = inDevice;
  for (int side = 0; side < 2; ++side) {
    auto& list = inDevice->streams[static_cast<size_t>(side)];
    for (size_t i = 0; i < list.size(); ++i) {
      list[i].id = ioLayer.nextID++;
      ioLayer.streams[list[i].id] = StreamRef{inDevice, side, i};
    }
  }
}

// A device that vanished is still found here, so a caller that needs a live one has to check
// alive.
Device* FindDevice(Layer& inLayer, AudioDeviceID inID) {
  auto found = inLayer.devices.find(inID);
  return found == inLayer.devices.end() ? nullptr : found->second.get();
}

const StreamRef* FindStream(Layer& inLayer, AudioStreamID inID) {
  auto found = inLayer.streams.find(inID);
  return found == inLayer.streams.end() ? nullptr : &found->second;
}

// The raw pointers are meant for use under the layer lock; StopLayer lets go of the devices behind
// them.
std::vector<Device*> ListedDevices(Layer& inLayer) {
  std::vector<Device*> list;
  for (const auto& device : inLayer.hardware) {
    if (device->alive) list.push_back(device.get());
  }
  for (const auto& device : inLayer.tests) {
    if (device->alive) list.push_back(device.get());
  }
  if (inLayer.nullDevice != nullptr) list.push_back(inLayer.nullDevice.get());
  return list;
}

// Tries in turn the ID set for the side, the configured UID, the preferred PortAudio devices and
// the first listed device with channels on that side. The answer is kAudioDeviceUnknown when none
// fits.
AudioDeviceID DefaultDevice(Layer& inLayer, bool isInput) {
  const int side = SideOf(isInput);
  const AudioDeviceID chosen = isInput ? inLayer.defaultInput : inLayer.defaultOutput;
  if (Device* device = FindDevice(inLayer, chosen); device != nullptr && device->alive) return chosen;
  const std::vector<Device*> list = ListedDevices(inLayer);
  auto first = [&](auto&& inMatch) -> AudioDeviceID {
    for (Device* device : list) {
      if (device->Channels(side) > 0 && inMatch(*device)) return device->id;
    }
    return kAudioDeviceUnknown;
  };
  const std::string& configured = isInput ? inLayer.options.defaultInputUID : inLayer.options.defaultOutputUID;
  if (!configured.empty()) {
    // kAudioDeviceUnknown is 0, so a search that finds nothing falls through to the next choice.
    if (AudioDeviceID id = first([&](const Device& d) { return d.uid == configured; })) return id;
  }
  for (const char* preferred : {"jack:system", "alsa:pcm:default"}) {
    if (AudioDeviceID id = first([&](const Device& d) { return d.kind == Device::Kind::PortAudio && d.uid == preferred; })) {
      return id;
    }
  }
  // ListedDevices puts the null device last, so it is chosen here only when no other listed device
  // has channels on this side.
  return first([](const Device&) { return true; });
}

void PostHardware(Layer& ioLayer, AudioHardwarePropertyID inProperty) {
  ioLayer.queue.Post(Notification{Scope::Hardware, 0, 0, false, inProperty});
}

void PostDeviceSide(Layer& ioLayer, const Device& inDevice, UInt32 inChannel, bool isInput,
                    AudioDevicePropertyID inProperty) {
  ioLayer.queue.Post(Notification{Scope::Device, inDevice.id, inChannel, isInput, inProperty});
}

void PostDevice(Layer& ioLayer, const Device& inDevice, AudioDevicePropertyID inProperty) {
  PostDeviceSide(ioLayer, inDevice, 0, false, inProperty);
  PostDeviceSide(ioLayer, inDevice, 0, true, inProperty);
}

void PostStreams(Layer& ioLayer, const Device& inDevice, AudioDevicePropertyID inProperty) {
  for (const auto& side : inDevice.streams) {
    for (const Device::Stream& stream : side) {
      // A stream is keyed by its ID alone: the side stays output for input streams too, and a
      // listener's key has to match that.
      ioLayer.queue.Post(Notification{Scope::Stream, stream.id, 0, false, inProperty});
    }
  }
}

namespace {

OSStatus OpenDevice(Device& ioDevice) {
  // The engine is prepared first, because the backend may run its first cycle before OpenBackend
  // returns.
  ioDevice.engine.Open(ioDevice.id);
  const OSStatus status = ioDevice.OpenBackend();
  ioDevice.open = status == kAudioHardwareNoError;
  return status;
}

void CloseDevice(Device& ioDevice) {
  if (ioDevice.open) ioDevice.CloseBackend();
  ioDevice.open = false;
}

}  // namespace

// The first started procedure opens the backend; later ones join the cycles already running.
// Starting a started procedure succeeds and changes nothing.
OSStatus StartProc(Layer& ioLayer, Device& ioDevice, AudioDeviceIOProc inProc) {
  if (!ioDevice.engine.Has(inProc)) return kAudioHardwareIllegalOperationError;
  if (ioDevice.engine.IsStarted(inProc)) return kAudioHardwareNoError;
  if (ioDevice.Running()) {
    ioDevice.engine.SetStarted(inProc, true);
    return kAudioHardwareNoError;
  }
  // A failure set for the start is used up by one call, so the next start reaches the backend.
  if (ioDevice.failStart != kAudioHardwareNoError) {
    const OSStatus status = ioDevice.failStart;
    ioDevice.failStart = kAudioHardwareNoError;
    return status;
  }
  // Started before the backend opens, so that its first cycle calls the procedure.
  ioDevice.engine.SetStarted(inProc, true);
  const OSStatus status = OpenDevice(ioDevice);
  if (status != kAudioHardwareNoError) {
    // Taken back, or Running would count a procedure on a device whose backend did not open.
    ioDevice.engine.SetStarted(inProc, false);
    return status;
  }
  PostDevice(ioLayer, ioDevice, kAudioDevicePropertyDeviceIsRunning);
  return kAudioHardwareNoError;
}

OSStatus StopProc(Layer& ioLayer, Device& ioDevice, AudioDeviceIOProc inProc) {
  if (!ioDevice.engine.Has(inProc)) return kAudioHardwareIllegalOperationError;
  if (!ioDevice.engine.IsStarted(inProc)) return kAudioHardwareNoError;
  if (ioDevice.engine.StartedCount() > 1) {
    ioDevice.engine.SetStarted(inProc, false);
    return kAudioHardwareNoError;
  }
  // The last procedure stays started until CloseBackend has returned, which it does after the last
  // cycle.
  CloseDevice(ioDevice);
  ioDevice.engine.SetStarted(inProc, false);
  PostDevice(ioLayer, ioDevice, kAudioDevicePropertyDeviceIsRunning);
  return kAudioHardwareNoError;
}

// With no backend open the new values are stored and used at the next open. Otherwise the started
// procedures stay started across the reopening. If a device running at 44100 refuses 96000, it is
// opened at 44100 again, and the caller still gets the status of the refusal.
OSStatus Reconfigure(Layer& ioLayer, Device& ioDevice, Float64 inRate, UInt32 inFrameSize) {
  const Float64 oldRate = ioDevice.rate;
  const UInt32 oldFrames = ioDevice.frameSize;
  ioDevice.rate = inRate;
  ioDevice.frameSize = inFrameSize;
  if (!ioDevice.open) return kAudioHardwareNoError;
  CloseDevice(ioDevice);
  const OSStatus status = OpenDevice(ioDevice);
  if (status == kAudioHardwareNoError) return status;
  // Refused: back to what ran before; when even that fails the device has stopped.
  ioDevice.rate = oldRate;
  ioDevice.frameSize = oldFrames;
  if (OpenDevice(ioDevice) != kAudioHardwareNoError) {
    ioDevice.engine.StopAll();
    PostDevice(ioLayer, ioDevice, kAudioDevicePropertyDeviceIsRunning);
  }
  return status;
}

OSStatus ChangeRate(Layer& ioLayer, Device& ioDevice, Float64 inRate) {
  const OSStatus status = Reconfigure(ioLayer, ioDevice, inRate, ioDevice.frameSize);
  // A refused rate posts none of the changes below, since Reconfigure has put the old rate back.
  if (status != kAudioHardwareNoError) return status;
  PostDevice(ioLayer, ioDevice, kAudioDevicePropertyNominalSampleRate);
  PostDevice(ioLayer, ioDevice, kAudioDevicePropertyStreamFormat);
  PostStreams(ioLayer, ioDevice, kAudioStreamPropertyPhysicalFormat);
  return kAudioHardwareNoError;
}

void MakeTombstone(Layer& ioLayer, Device& ioDevice, bool inPostList) {
  // A second call for the same device does nothing, so its loss is posted once.
  if (!ioDevice.alive) return;
  // Has to be read before StopAll, after which no procedure counts as started.
  const bool wasRunning = ioDevice.Running();
  CloseDevice(ioDevice);
  ioDevice.engine.StopAll();
  ioDevice.alive = false;
  if (wasRunning) PostDevice(ioLayer, ioDevice, kAudioDevicePropertyDeviceIsRunning);
  PostDevice(ioLayer, ioDevice, kAudioDevicePropertyDeviceIsAlive);
  if (inPostList) PostHardware(ioLayer, kAudioHardwarePropertyDevices);
}

void Diagnostic(const std::string& inLine) {
  Layer& layer = TheLayer();
  {
    std::lock_guard<std::mutex> lock(layer.diagnosticsMutex);
    // The first 1000 lines are kept; later ones are still printed with the debug option.
    if (layer.diagnostics.size() < 1000) layer.diagnostics.push_back(inLine);
  }
  // The debug option is read under the layer lock, which every caller holds.
  if (layer.options.debug) std::fprintf(stderr, "%s\n", inLine.c_str());
}

}  // namespace platform::audio
