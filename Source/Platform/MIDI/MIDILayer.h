// The MIDI layer's own controls: which backends it uses, its test reset and its teardown.
//
// The layer starts at the first call that needs it. By default it reads its options from the environment
// then:
//   TESSAPHON_MIDI    hardware (the system's sequencer, ALSA, beside the in-process loopback; the default)
//                     or loopback (the in-process endpoints alone; CI sets this).
//   TESSAPHON_DEBUG   a comma list; "midi" prints the layer's diagnostics and ALSA's own messages on stderr
//                     (packets dropped from a source that is not connected, malformed lists, refused
//                     sequencer calls). Without it the layer prints one line only: that the sequencer could
//                     not be opened.
// Configure, called before that first use, replaces the environment.
#pragma once

namespace MIDILayer {

struct Options {
  bool sequencer = true;  // false: the system's sequencer is never opened
  bool debug = false;     // diagnostics on stderr
};

// The options the environment gives.
Options OptionsFromEnvironment();

// Sets the options the layer starts with; applies from the next start (after Shutdown or ResetForTests).
void Configure(const Options& inOptions);

// Back to the state before the first use, for tests: every loopback peer removed, endpoint lists empty,
// options read again at the next use; handles keep growing. Refused (false, nothing changed) while a
// client is open.
bool ResetForTests();

// The program's teardown, after the MIDI ports closed: disposes every client still open (each port's read
// procedure finished first), removes the loopback peers and stops every thread of the layer. A later call
// starts the layer again.
void Shutdown();

}  // namespace MIDILayer
