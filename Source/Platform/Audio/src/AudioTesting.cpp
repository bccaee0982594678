// The test API: AudioTestDevice handles over the layer's test devices, and the layer's test controls.
#include <algorithm>

#include "Audio/Testing/AudioTestDevice.h"
#include "ObjectTable.h"
#include "TestDevice.h"

using namespace platform::audio;

// The shared pointer keeps the device object alive after the layer has forgotten it, so an old
// handle still points at valid memory. Listed compares the pointer and not just the ID, so another
// device found under that ID does not count.
struct AudioTestDevice::Impl {
  std::shared_ptr<TestDevice> device;

  // The device is still the layer's (a reset forgets every device; its handles then do nothing).
  bool Listed(Layer& inLayer) const { return FindDevice(inLayer, device->id) == device.get(); }
};

namespace {

// Runs a change of the device under the layer lock, unless called from an I/O thread or after a reset.
template <typename Fn>
void Change(const std::shared_ptr<AudioTestDevice::Impl>& inImpl, Fn&& inChange) {
  if (InIOCycle()) return;
  auto lock = EnterLayer();
  Layer& layer = TheLayer();
  // A change that is not run is dropped without a sign, so callers get no error from an old
  // handle.
  if (inImpl->Listed(layer)) inChange(layer, *inImpl->device);
}

// An empty list still counts as present. The current ID is stored as given, without a check that
// it is among the items.
Device::SourceList Scripted(std::vector<AudioTestSource> inItems, UInt32 inCurrent, bool inWritable) {
  Device::SourceList list;
  list.present = true;
  for (AudioTestSource& item : inItems) list.items.emplace_back(item.id, std::move(item.name));
  list.current = inCurrent;
  list.writable = inWritable;
  return list;
}

}  // namespace

AudioTestDevice::AudioTestDevice(std::shared_ptr<Impl> inImpl) : mImpl(std::move(inImpl)) {}
// Letting go of the handle does not remove the device, as layer.tests holds its own reference.
// Vanish is the way to take it away.
AudioTestDevice::~AudioTestDevice() = default;

std::shared_ptr<AudioTestDevice> AudioTestDevice::Create(const AudioTestDeviceOptions& inOptions) {
  auto lock = EnterLayer();
  Layer& layer = TheLayer();
  auto device = std::make_shared<TestDevice>(inOptions);
  Register(layer, device);
  layer.tests.push_back(device);
  // Posted after the device is registered and listed, so the notice speaks of a list that already
  // has it.
  PostHardware(layer, kAudioHardwarePropertyDevices);
  return std::make_shared<AudioTestDevice>(std::make_shared<Impl>(Impl{device}));
}

AudioDeviceID AudioTestDevice::ID() const { return mImpl->device->id; }

AudioStreamID AudioTestDevice::StreamID(bool isInput, UInt32 inIndex) const {
  const auto& streams = mImpl->device->streams[static_cast<size_t>(SideOf(isInput))];
  return inIndex < streams.size() ? streams[inIndex].id : kAudioStreamUnknown;
}

void AudioTestDevice::SetInputSamples(UInt32 inStream, std::vector<float> inSamples, bool inLoop) {
  Change(mImpl, [&](Layer&, TestDevice& device) { device.SetInput(inStream, std::move(inSamples), inLoop); });
}

void AudioTestDevice::CaptureOutput(bool inOn, UInt32 inMaxFrames) {
  Change(mImpl, [&](Layer&, TestDevice& device) { device.SetCapture(inOn, inMaxFrames); });
}

// Answers an empty vector when called from an I/O thread or after a reset.
std::vector<float> AudioTestDevice::TakeOutput(UInt32 inStream) {
  std::vector<float> taken;
  Change(mImpl, [&](Layer&, TestDevice& device) { taken = device.TakeOutput(inStream); });
  return taken;
}

void AudioTestDevice::Step(UInt32 inCycles) {
  // Goes past Change on purpose: the call may wait for cycles, and holding the layer lock
  // meanwhile would keep other threads out. An I/O thread is turned away because it would wait for
  // cycles that it has to run itself.
  if (!InIOCycle()) mImpl->device->Step(inCycles);
}

void AudioTestDevice::RunFrames(UInt64 inFrames) {
  if (!InIOCycle()) mImpl->device->RunFrames(inFrames);
}

// Takes no lock and has no I/O thread check, so an IOProc can call it during a cycle.
void AudioTestDevice::DeliverFrames(UInt32 inFrames) { mImpl->device->DeliverFrames(inFrames); }

void AudioTestDevice::ChangeNominalRate(Float64 inRate) {
  Change(mImpl, [&](Layer& layer, TestDevice& device) {
    // The rate must equal a listed one exactly. Unlisted rates, the current rate and dead devices
    // are ignored, so no change is started for them.
    const bool listed = std::find(device.rates.begin(), device.rates.end(), inRate) != device.rates.end();
    if (device.alive && listed && inRate != device.rate) ChangeRate(layer, device, inRate);
  });
}

void AudioTestDevice::Vanish() {
  Change(mImpl, [](Layer& layer, TestDevice& device) { MakeTombstone(layer, device); });
}

// Ends the running stream but leaves the device alive, unlike Vanish. A later start can open it
// again.
void AudioTestDevice::EndStream() {
  Change(mImpl, [](Layer& layer, TestDevice& device) {
    if (!device.alive || !device.open) return;
    // The backend closes before the procs are stopped, so no new cycle begins in between. The
    // notice goes out last, when the running state has already changed.
    device.CloseBackend();
    device.open = false;
    device.engine.StopAll();
    PostDevice(layer, device, kAudioDevicePropertyDeviceIsRunning);
  });
}

void AudioTestDevice::SetSources(bool isInput, std::vector<AudioTestSource> inSources, UInt32 inCurrent,
                                 bool inWritable) {
  Change(mImpl, [&](Layer&, TestDevice& device) {
    device.sources[static_cast<size_t>(SideOf(isInput))] = Scripted(std::move(inSources), inCurrent, inWritable);
  });
}

void AudioTestDevice::SetClocks(bool isInput, std::vector<AudioTestSource> inClocks, UInt32 inCurrent,
                                bool inWritable) {
  Change(mImpl, [&](Layer&, TestDevice& device) {
    device.clocks[static_cast<size_t>(SideOf(isInput))] = Scripted(std::move(inClocks), inCurrent, inWritable);
  });
}

void AudioTestDevice::SetPlayThru(bool inPresent, bool inWritable, OSStatus inFailWith) {
  Change(mImpl, [&](Layer&, TestDevice& device) {
    device.thru.present = inPresent;
    device.thru.writable = inWritable;
    device.thru.failWith = inFailWith;
    // One entry for channel 0 and one for each channel of side 1, the input side: two channels
    // give three entries, all reset to 0.
    device.thru.values.assign(size_t{device.Channels(1)} + 1, 0);
  });
}

void AudioTestDevice::SetFrameSizeRange(UInt32 inMinimum, UInt32 inMaximum) {
  Change(mImpl, [&](Layer& layer, TestDevice& device) {
    const UInt32 low = std::clamp<UInt32>(inMinimum, 1, 4096);
    // Using low as the lower bound keeps the range in order even if the arguments are not: 256 and
    // 64 give 256 to 256, and 0 and 8192 give 1 to 4096.
    const UInt32 high = std::clamp<UInt32>(inMaximum, low, 4096);
    device.frameRange = {static_cast<Float64>(low), static_cast<Float64>(high)};
    const UInt32 frames = std::clamp(device.frameSize, low, high);
    // A size of 512 in a new range of 1024 to 2048 moves to 1024. The two notices, for the size in
    // frames and in bytes, are posted only if the change succeeded.
    if (frames != device.frameSize && Reconfigure(layer, device, device.rate, frames) == kAudioHardwareNoError) {
      PostDevice(layer, device, kAudioDevicePropertyBufferFrameSize);
      PostDevice(layer, device, kAudioDevicePropertyBufferSize);
    }
  });
}

void AudioTestDevice::FailNext(AudioCall inCall, OSStatus inStatus, AudioDevicePropertyID inProperty) {
  Change(mImpl, [&](Layer&, TestDevice& device) {
    if (inCall == AudioCall::Start) {
      // One slot holds the start failure, so a second call replaces the first. Failures for
      // property sets are queued with their property, which is not used for a start.
      device.failStart = inStatus;
    } else {
      device.failSet.emplace_back(inProperty, inStatus);
    }
  });
}

// Reads the device directly, without the layer lock or the Listed test, so the counts can still be
// read after a reset.
AudioTestDevice::Stats AudioTestDevice::GetStats() const {
  const TestDevice& device = *mImpl->device;
  const DeviceEngine::Counts counts = device.engine.GetCounts();
  Stats stats;
  stats.cycles = counts.cycles;
  stats.frames = counts.frames;
  stats.silentCycles = device.SilentCycles();
  stats.overloads = device.Overloads();
  stats.longestCycleNanoseconds = counts.longestNanoseconds;
  stats.frameSizes = counts.sizes;
  return stats;
}

namespace AudioTest {

void SetDefaultDevices(AudioDeviceID inInput, AudioDeviceID inOutput) {
  if (InIOCycle()) return;
  auto lock = EnterLayer();
  Layer& layer = TheLayer();
  // The defaults are resolved before and after the change, and notices depend on those answers
  // rather than on the IDs passed. Choosing a device that already was the default posts nothing,
  // while a new output posts two notices.
  const AudioDeviceID input = DefaultDevice(layer, true);
  const AudioDeviceID output = DefaultDevice(layer, false);
  layer.defaultInput = inInput;
  layer.defaultOutput = inOutput;
  if (DefaultDevice(layer, false) != output) {
    PostHardware(layer, kAudioHardwarePropertyDefaultOutputDevice);
    PostHardware(layer, kAudioHardwarePropertyDefaultSystemOutputDevice);
  }
  if (DefaultDevice(layer, true) != input) PostHardware(layer, kAudioHardwarePropertyDefaultInputDevice);
}

size_t ListenerCount(UInt32 inObject) { return TheLayer().listeners.Count(inObject); }

bool InIOCycle() { return platform::audio::InIOCycle(); }

void DrainNotifications() {
  // Drains without the layer lock, since listeners called on the way may call back into the layer.
  if (!InIOCycle()) TheLayer().queue.Drain();
}

DeviceStats GetDeviceStats(AudioDeviceID inDevice) {
  DeviceStats stats;
  if (InIOCycle()) return stats;
  auto lock = EnterLayer();
  Device* device = FindDevice(TheLayer(), inDevice);
  if (device == nullptr) return stats;
  const DeviceEngine::Counts counts = device->engine.GetCounts();
  stats.cycles = counts.cycles;
  stats.frames = counts.frames;
  stats.longestCycleNanoseconds = counts.longestNanoseconds;
  stats.totalCycleNanoseconds = counts.totalNanoseconds;
  stats.frameSizes = counts.sizes;
  // Overloads are counted by devices with a clock thread; for others the field keeps its initial
  // value.
  if (const auto* clocked = dynamic_cast<const ClockDevice*>(device)) stats.overloads = clocked->Overloads();
  return stats;
}

AudioDeviceID NullDeviceID() {
  if (InIOCycle()) return kAudioDeviceUnknown;
  auto lock = EnterLayer();
  Layer& layer = TheLayer();
  return layer.nullDevice != nullptr ? layer.nullDevice->id : kAudioDeviceUnknown;
}

void ScriptCards(std::vector<std::string> inCardIDs) {
  if (InIOCycle()) return;
  auto lock = EnterLayer();
  // Scripting alone changes no device. The next walk reads the list, which PollCards brings about
  // at once.
  TheLayer().cards.Script(std::move(inCardIDs));
}

void PollCards() {
  if (InIOCycle()) return;
  auto lock = EnterLayer();
  WatchCards(TheLayer(), true);
}

UInt64 CardWalks() {
  if (InIOCycle()) return 0;
  auto lock = EnterLayer();
  return TheLayer().cards.Walks();
}

UInt64 Rescans() {
  if (InIOCycle()) return 0;
  auto lock = EnterLayer();
  return TheLayer().rescans;
}

std::vector<std::string> Diagnostics() {
  Layer& layer = TheLayer();
  // Diagnostics have a mutex of their own, so this does not wait for the layer lock. The caller
  // gets a copy.
  std::lock_guard<std::mutex> lock(layer.diagnosticsMutex);
  return layer.diagnostics;
}

void ResetForTests() {
  if (InIOCycle()) return;
  Layer& layer = TheLayer();
  {
    // Released at the end of this block, before the queue and the listeners are cleared, so a
    // delivery that calls the layer is not blocked by it.
    std::lock_guard<std::mutex> lock(layer.mutex);
    if (layer.started) StopLayer(layer);
    layer.defaultInput = kAudioDeviceUnknown;
    layer.defaultOutput = kAudioDeviceUnknown;
    layer.configured = false;
  }
  layer.queue.Clear();
  layer.listeners.Clear();
  std::lock_guard<std::mutex> lock(layer.diagnosticsMutex);
  // Cleared last, so messages written while the layer stopped are gone too.
  layer.diagnostics.clear();
}

}  // namespace AudioTest
