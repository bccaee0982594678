#include "MIDI/Sim/SimInstruments.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "MIDI/Sim/SimSDSSampler.h"

namespace {
std::shared_ptr<SimSDSSampler>& SDSSlot() {
  static std::shared_ptr<SimSDSSampler> sampler;
  return sampler;
}
}  // namespace

namespace MIDISim {

bool AttachFromEnvironment() {
  const char* names = std::getenv("TESSAPHON_MIDI_SIM");
  if (names == nullptr) return true;
  bool known = true;
  std::istringstream list(names);
  std::string name;
  while (std::getline(list, name, ',')) {
    if (name.empty()) continue;
    if (name == "sds") {
      if (!SDSSlot()) SDSSlot() = SimSDSSampler::Create({});
    } else {
      std::fprintf(stderr, "Tessaphon: TESSAPHON_MIDI_SIM names no simulated instrument \"%s\" (sds)\n", name.c_str());
      known = false;
    }
  }
  return known;
}

std::shared_ptr<SimSDSSampler> AttachedSDSSampler() { return SDSSlot(); }

void DetachAll() { SDSSlot().reset(); }

}  // namespace MIDISim
