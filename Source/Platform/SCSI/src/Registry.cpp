/*
 * Holds the one layer object of the process and builds the list of devices from its drivers. The
 * first listing, or the first Debugging call, starts the layer: it settles the options, sets up
 * the drivers and attaches the simulated kinds. Each listing asks the drivers afresh and pairs
 * every device with the driver that reported it, so later calls reach the right one. Functions
 * ending in Locked expect the caller to hold the layer's mutex.
 */
#include "Registry.h"

#include <algorithm>
#include <tuple>

#include "SimSgDriver.h"

namespace platform::scsi {

// Counts objects that have no handle in the layer's map, which is why LiveObjects adds the two.
// Atomic, because interfaces come and go without the mutex.
std::atomic<size_t> gLiveInterfaces{0};
std::atomic<size_t> gExclusiveHolders{0};

Layer& TheLayer() {
  static Layer* layer = new Layer;  // never destroyed: objects may be released during exit
  return *layer;
}

std::shared_ptr<SgDriver> SimulationDriver() {
  // One driver for the whole process, so targets attached to it survive the clearing of the driver
  // list in StartLocked.
  static std::shared_ptr<SimDriver> driver = std::make_shared<SimDriver>();
  return driver;
}

SimDriver& Simulation() { return static_cast<SimDriver&>(*SimulationDriver()); }

void StartLocked(Layer& ioLayer) {
  if (ioLayer.started) return;
  if (!ioLayer.configured) ioLayer.options = SCSILayer::OptionsFromEnvironment();
  ioLayer.drivers.clear();
  if (ioLayer.options.sg)
    ioLayer.drivers.push_back(SCSITest::MakeSysfsDriver(ioLayer.options.sysfsRoot, ioLayer.options.devRoot));
  ioLayer.drivers.push_back(SimulationDriver());
  ioLayer.started = true;
  // Until this is set to 0 or 1 it is negative, which sends Debugging down its locked path.
  ioLayer.debugging = ioLayer.options.debug ? 1 : 0;
  // The first sampler named without a target stands at target 5, where the preferences look by default.
  bool first = true;
  for (const std::string& item : ioLayer.options.simulated) {
    Simulation().AttachKind(item, first ? 5 : -1);
    first = false;
  }
}

std::vector<Listed> ListLocked(Layer& ioLayer) {
  StartLocked(ioLayer);
  std::vector<Listed> all;
  auto add = [&](const std::shared_ptr<SgDriver>& inDriver) {
    for (SgDevice& device : inDriver->Enumerate()) all.push_back({std::move(device), inDriver});
  };
  for (const auto& driver : ioLayer.drivers) add(driver);
  for (const auto& driver : ioLayer.installed) add(driver);
  // Stable, so devices with equal addresses keep driver order, installed drivers last. Host 0
  // target 5 comes before host 32 target 1.
  std::stable_sort(all.begin(), all.end(), [](const Listed& a, const Listed& b) {
    return std::tie(a.device.host, a.device.channel, a.device.target, a.device.lun) <
           std::tie(b.device.host, b.device.channel, b.device.target, b.device.lun);
  });
  return all;
}

// Compares the driver's key, not the address, so another device now at the same address does not
// pass for this one.
bool StillListed(const Listed& inListed) {
  for (const SgDevice& device : inListed.driver->Enumerate())
    if (device.key == inListed.device.key) return true;
  return false;
}

bool Debugging() {
  Layer& layer = TheLayer();
  // Once started, the answer needs no lock. Before that the mutex is taken, so a caller must not
  // hold it.
  if (const int known = layer.debugging.load(std::memory_order_relaxed); known >= 0) return known == 1;
  std::lock_guard lock(layer.mutex);
  StartLocked(layer);
  return layer.options.debug;
}

}  // namespace platform::scsi

namespace SCSITest {

void InstallDriver(std::shared_ptr<SgDriver> inDriver) {
  platform::scsi::Layer& layer = platform::scsi::TheLayer();
  std::lock_guard lock(layer.mutex);
  // Kept apart from the layer's own drivers, whose list StartLocked clears; the next listing
  // includes it.
  layer.installed.push_back(std::move(inDriver));
}

size_t LiveObjects() {
  platform::scsi::Layer& layer = platform::scsi::TheLayer();
  std::lock_guard lock(layer.mutex);
  return layer.objects.size() + platform::scsi::gLiveInterfaces.load();
}

size_t ExclusiveHolders() { return platform::scsi::gExclusiveHolders.load(); }

}  // namespace SCSITest
