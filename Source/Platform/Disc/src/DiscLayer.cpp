// The layer's state, options, start, teardown and the tests' reset.
#include "Disc/DiscLayer.h"

#include <cstdlib>
#include <sstream>

#include "BurnEngine.h"
#include "DiscWorker.h"
#include "LibburnBackend.h"
#include "NotificationCenter.h"

namespace platform::disc {

// Holds the one Layer the process shares and takes it through start, stop and reset. EnsureStarted
// settles the options and creates the devices once, and Stop ends the burns, gives the devices up
// and clears started, so that a later EnsureStarted begins afresh. Options and device lists are
// guarded by layer.mutex, the list of burns by burnsMutex.
Layer& TheLayer() {
  static Layer* layer = new Layer;  // lives to the process's end: burn threads may still leave then
  return *layer;
}

bool Debugging() {
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  return layer.options.debug;
}

void EnsureStarted() {
  Layer& layer = TheLayer();
  std::vector<std::string> found;
  {
    // Held through the whole scan, so a second caller waits here and then finds the devices ready.
    std::lock_guard lock(layer.mutex);
    if (layer.started) return;
    if (!layer.configured) layer.options = DiscLayer::OptionsFromEnvironment();
    if (layer.options.hardware) layer.systemDrives = libburn::ScanDevices();
    if (layer.options.imageBurner) layer.image = NewDevice(DeviceKind::Image, "Disc Image", "BIN/CUE", kDRDeviceBurnSpeedCD1x);
    layer.started = true;
    for (const DeviceObject* drive : layer.systemDrives) {
      found.push_back(drive->address + " (" + drive->vendor + " " + drive->product + ")");
    }
  }
  // Reported from copied text once the lock is released, since Debugging takes the same mutex.
  for (const std::string& drive : found) Diagnose("drive found: " + drive);
}

namespace {

// Ends every burn (bounded) and forgets the devices.
void Stop(double inBoundSeconds) {
  Layer& layer = TheLayer();
  std::vector<BurnObject*> burns;
  {
    std::lock_guard lock(layer.burnsMutex);
    for (BurnObject* burn : layer.burns) {
      // The reference keeps the burn alive after burnsMutex is released. AbortBurn may wait, so it
      // is called without that lock.
      CFRetain(&burn->base);
      burns.push_back(burn);
    }
  }
  for (BurnObject* burn : burns) {
    AbortBurn(burn, inBoundSeconds);
    CFRelease(&burn->base);
  }
  WaitForBurns(inBoundSeconds);
  Worker::WaitIdle();
  std::vector<DeviceObject*> systemDrives;
  {
    std::lock_guard lock(layer.mutex);
    systemDrives = layer.systemDrives;
  }
  libburn::StopDrives(systemDrives);
  std::vector<DeviceObject*> devices;
  {
    std::lock_guard lock(layer.mutex);
    // Moves the layer's references into a local list, so the devices can be locked and released
    // without layer.mutex.
    devices = layer.systemDrives;
    layer.systemDrives.clear();
    if (layer.image != nullptr) devices.push_back(layer.image);
    devices.insert(devices.end(), layer.testDrives.begin(), layer.testDrives.end());
    layer.image = nullptr;
    layer.testDrives.clear();
    layer.started = false;
  }
  for (DeviceObject* device : devices) {
    {
      std::lock_guard lock(device->mutex);
      // Set before the wake-up below, so that a waiting thread finds the device no longer valid.
      // Whoever still holds a reference keeps the object, but in this state.
      device->valid = false;
      device->reserved = false;
    }
    device->changed.notify_all();
    CFRelease(&device->base);
  }
}

}  // namespace

}  // namespace platform::disc

using namespace platform::disc;

namespace DiscLayer {

Options OptionsFromEnvironment() {
  Options options;
  // Any value other than "image" turns the hardware on, while an unset variable leaves the
  // default.
  if (const char* disc = std::getenv("TESSAPHON_DISC")) options.hardware = std::string(disc) != "image";
  if (const char* folder = std::getenv("TESSAPHON_DISC_IMAGE_DIR"); folder != nullptr && *folder != '\0') {
    options.imageFolder = folder;
  }
  if (const char* debug = std::getenv("TESSAPHON_DEBUG")) {
    // Items must match exactly between commas: "net,disc" turns debugging on, "net, disc" does not
    // because of the space.
    std::stringstream list(debug);
    for (std::string item; std::getline(list, item, ',');) {
      if (item == "disc") options.debug = true;
    }
  }
  return options;
}

void Configure(const Options& inOptions) {
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  layer.options = inOptions;
  // Keeps EnsureStarted from replacing these options with the environment's. The choice of devices
  // is read only at a start, so it has no effect on a layer already running.
  layer.configured = true;
}

void SetImageDestination(const std::filesystem::path& inBase) {
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  layer.imageBase = inBase;
}

void Shutdown() {
  Stop(10.0);
  Worker::Stop();
}

void ResetForTests() {
  // Waits without a bound, so no burn is still using the image settings or the libburn calls when
  // they are reset below.
  Stop(-1);
  Worker::Stop();
  DropAllPending();
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  layer.imageBase.clear();
  layer.imageWriter = nullptr;
  layer.configured = false;
  libburn::SetCallsForTests(nullptr);
}

}  // namespace DiscLayer

void DiscTest::SetImageWriter(WriteFunction inWrite) {
  Layer& layer = TheLayer();
  std::lock_guard lock(layer.mutex);
  layer.imageWriter = std::move(inWrite);
}
