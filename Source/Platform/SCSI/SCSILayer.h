// The SCSI layer's own controls: which devices it lists, and its reset for tests.
//
// The layer starts at the first call that needs its devices. By default it reads its options then:
//   TESSAPHON_SCSI       hardware (Linux's SCSI generic devices and the simulated targets; the default) or
//                        sim (the simulated targets only; CI sets this)
//   TESSAPHON_SCSI_SIM   a comma list of simulated samplers to attach at the start (their kinds are
//                        registered by the simulation library, Platform::SCSISim), each "kind" or
//                        "kind@target"; the first without a target stands at target 5, the others at
//                        the next free one
//   TESSAPHON_DEBUG      a comma list; "scsi" prints every command's outcome on stderr
// Configure, called before that first use, replaces the environment. Start starts it at once instead: the
// program does so at its start, so the simulated samplers (and the S-760's MIDI device) are there before
// the MIDI client lists its devices.
#pragma once

#include <string>
#include <vector>

namespace SCSILayer {

struct Options {
  bool sg = true;                       // false: /dev/sg* is never looked at
  std::vector<std::string> simulated = {};  // kinds of simulated targets attached at the start
  bool debug = false;                   // every outcome on stderr
  std::string sysfsRoot = "/sys";       // where the SCSI generic class is listed
  std::string devRoot = "/dev";         // where its nodes are
};

// The options the environment gives.
Options OptionsFromEnvironment();

// Sets the options the layer starts with (from its next start when it has started).
void Configure(const Options& inOptions);

// Starts the layer now if it has not started (its options read, the simulated samplers attached); a layer
// already started is left as it is.
void Start();

// For tests: requires that no device interface holds exclusive access. Detaches every simulated target,
// forgets the drivers installed for tests and every object; handles keep growing. The layer then starts
// again with the options last configured.
void ResetForTests();

}  // namespace SCSILayer
