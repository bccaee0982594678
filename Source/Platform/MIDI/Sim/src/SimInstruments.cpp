/*
 * Holds at most one simulated sampler of each of two kinds for the whole process and creates them
 * from a comma-separated list in an environment variable. Attaching fills the empty slots, the
 * accessors hand out shared pointers to what the slots hold, and detaching empties them. An
 * accessor therefore gives null before attaching and after detaching, while a caller that kept its
 * pointer keeps that sampler alive.
 */
#include "MIDI/Sim/SimInstruments.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "MIDI/Sim/SimRolandSampler.h"
#include "MIDI/Sim/SimSDSSampler.h"

namespace {
std::shared_ptr<SimSDSSampler>& SDSSlot() {
  static std::shared_ptr<SimSDSSampler> sampler;
  return sampler;
}
std::shared_ptr<SimRolandSampler>& RolandSlot() {
  static std::shared_ptr<SimRolandSampler> sampler;
  return sampler;
}

// "roland": a sampler of model 0x1E whose record 0 holds one segment of a 12-bit ramp.
std::shared_ptr<SimRolandSampler> MakeRoland() {
  auto sampler = SimRolandSampler::Create({});
  SimRolandSampler::Record record{};
  const char name[] = "RAMP    ";
  for (int i = 0; i < 8; ++i) record[size_t(i)] = UInt8(name[i]);
  record[12] = 60;   // original key
  record[15] = 1;    // one segment from segment 0 of area 0
  record[19] = 0x00;
  record[20] = 0x2F;
  record[21] = 0xFF; // end point 12287
  record[25] = 2;    // no loop
  sampler->SetRecord(0, 0, record);
  std::vector<SInt16> wave(12288);
  // Steps of 16 run from -32768 to 32752 and repeat every 4096 samples, three times in all. The
  // low four bits stay zero, so SetWave's 12-bit packing loses nothing.
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = SInt16(SInt32(i % 4096) * 16 - 32768);
  sampler->SetWave(0, 0, wave);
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
      // A filled slot is kept, so a repeated name or a second call creates nothing new.
      if (!SDSSlot()) SDSSlot() = SimSDSSampler::Create({});
    } else if (name == "roland") {
      if (!RolandSlot()) RolandSlot() = MakeRoland();
    } else {
      std::fprintf(stderr, "Tessaphon: TESSAPHON_MIDI_SIM names no simulated instrument \"%s\" (sds, roland)\n",
                   name.c_str());
      // The loop goes on, so valid names after an unknown one are still attached.
      known = false;
    }
  }
  return known;
}

std::shared_ptr<SimSDSSampler> AttachedSDSSampler() { return SDSSlot(); }

std::shared_ptr<SimRolandSampler> AttachedRolandSampler() { return RolandSlot(); }

void DetachAll() {
  SDSSlot().reset();
  RolandSlot().reset();
}

}  // namespace MIDISim
