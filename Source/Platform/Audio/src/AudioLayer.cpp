/*
 * Gives the program its controls over the audio layer: reading options from the environment,
 * storing them, stopping the layer, asking for a rescan and telling whether the null device stands
 * in for a real one. Configure only stores the options and marks them as set.
 */
#include "Audio/AudioLayer.h"

#include <cstdlib>
#include <sstream>

#include "ObjectTable.h"

namespace AudioLayer {

namespace {

// An unset variable and an empty one read the same.
std::string Variable(const char* inName) {
  const char* value = std::getenv(inName);
  return value != nullptr ? value : "";
}

bool ListNames(const std::string& inList, const std::string& inName) {
  std::stringstream items(inList);
  for (std::string item; std::getline(items, item, ',');) {
    // Items must match exactly: "midi,audio" names audio, but "midi, audio" does not because of
    // the space.
    if (item == inName) return true;
  }
  return false;
}

}  // namespace

Options OptionsFromEnvironment() {
  Options options;
  // Any value except "null", or none at all, leaves PortAudio on.
  options.portAudio = Variable("TESSAPHON_AUDIO") != "null";
  options.alsaAll = Variable("TESSAPHON_AUDIO_ALSA") == "all";
  options.defaultOutputUID = Variable("TESSAPHON_AUDIO_OUTPUT");
  options.defaultInputUID = Variable("TESSAPHON_AUDIO_INPUT");
  options.debug = ListNames(Variable("TESSAPHON_DEBUG"), "audio");
  return options;
}

void Configure(const Options& inOptions) {
  platform::audio::Layer& layer = platform::audio::TheLayer();
  std::lock_guard<std::mutex> lock(layer.mutex);
  layer.configuredOptions = inOptions;
  layer.configured = true;
}

void Shutdown() {
  if (platform::audio::InIOCycle()) return;
  platform::audio::Layer& layer = platform::audio::TheLayer();
  std::lock_guard<std::mutex> lock(layer.mutex);
  if (layer.started) platform::audio::StopLayer(layer);
}

bool RequestRescan() {
  if (platform::audio::InIOCycle()) return false;
  const std::unique_lock<std::mutex> lock = platform::audio::EnterLayer();
  platform::audio::Layer& layer = platform::audio::TheLayer();
  // With a stream open the flag stays set and WatchCards runs the rescan later; the answer is then
  // false.
  layer.rescanPending = layer.portAudio != nullptr;
  return platform::audio::RunPendingRescan(layer);
}

bool DefaultIsStandIn(bool isInput) {
  if (platform::audio::InIOCycle()) return false;
  const std::unique_lock<std::mutex> lock = platform::audio::EnterLayer();
  platform::audio::Layer& layer = platform::audio::TheLayer();
  if (layer.nullDevice == nullptr || platform::audio::DefaultDevice(layer, isInput) != layer.nullDevice->id) {
    return false;
  }
  const std::string& configured = isInput ? layer.options.defaultInputUID : layer.options.defaultOutputUID;
  if (!configured.empty()) return configured != layer.nullDevice->uid;
  // Without a configured UID it stands in only if PortAudio was wanted.
  return layer.options.portAudio;
}

}  // namespace AudioLayer
