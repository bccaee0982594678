/*
 * Moves the shared layer between its unconfigured, configured and started states, holding the
 * layer's lock for each change of its fields. Configure only stores options and marks the layer
 * not started, so they wait for the next StartLocked, which Start reaches.
 */
#include "SCSI/SCSILayer.h"

#include <cstdlib>
#include <sstream>

#include "Registry.h"
#include "SimSgDriver.h"

namespace SCSILayer {
namespace {

std::vector<std::string> CommaList(const char* inText) {
  std::vector<std::string> items;
  if (inText == nullptr) return items;
  std::istringstream stream(inText);
  std::string item;
  while (std::getline(stream, item, ','))
    if (!item.empty()) items.push_back(item);
  return items;
}

}  // namespace

Options OptionsFromEnvironment() {
  Options options;
  const char* mode = std::getenv("TESSAPHON_SCSI");
  // Only the exact text "sim" turns this off; an unset variable or "SIM" leaves it on.
  options.sg = mode == nullptr || std::string(mode) != "sim";
  options.simulated = CommaList(std::getenv("TESSAPHON_SCSI_SIM"));
  for (const std::string& item : CommaList(std::getenv("TESSAPHON_DEBUG")))
    if (item == "scsi") options.debug = true;
  return options;
}

void Configure(const Options& inOptions) {
  platform::scsi::Layer& layer = platform::scsi::TheLayer();
  std::lock_guard lock(layer.mutex);
  layer.options = inOptions;
  layer.configured = true;
  layer.started = false;
  layer.debugging = -1;
}

void Start() {
  platform::scsi::Layer& layer = platform::scsi::TheLayer();
  std::lock_guard lock(layer.mutex);
  platform::scsi::StartLocked(layer);
}

void ResetForTests() {
  platform::scsi::Simulation().DetachAll();
  platform::scsi::Layer& layer = platform::scsi::TheLayer();
  std::lock_guard lock(layer.mutex);
  layer.installed.clear();
  // nextHandle is not wound back, so handles given out before a reset are not reissued after it.
  layer.objects.clear();
  layer.drivers.clear();
  layer.started = false;
  layer.debugging = -1;
}

}  // namespace SCSILayer
