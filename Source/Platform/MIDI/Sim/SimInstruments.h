// The simulated instruments the program attaches on request: TESSAPHON_MIDI_SIM is a comma list of names
// ("sds": a Sample Dump sampler with handshaking; "roland": a Roland sampler of model 0x1E holding a ramp
// in record 0); each becomes a loopback peer for the whole run.
#pragma once

#include <memory>
#include <string>

class SimRolandSampler;
class SimSDSSampler;

namespace MIDISim {

// Reads the variable once: attaches each instrument it names; false (with one line on stderr) when it
// names one that does not exist (the others are still attached).
bool AttachFromEnvironment();
// The Sample Dump sampler attached, or null.
std::shared_ptr<SimSDSSampler> AttachedSDSSampler();
// The Roland sampler attached, or null.
std::shared_ptr<SimRolandSampler> AttachedRolandSampler();
// Removes every instrument attached (before the MIDI layer shuts down).
void DetachAll();

}  // namespace MIDISim
