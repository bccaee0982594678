// The Audio layer's own controls: which backends it uses, and its teardown.
//
// The layer starts at the first call that needs its devices. By default it reads its options from the
// environment then:
//   TESSAPHON_AUDIO          hardware (PortAudio and the null device; the default) or null (PortAudio is
//                            never initialised; CI sets this)
//   TESSAPHON_AUDIO_OUTPUT   the UID of the default output device (used when such a device is listed)
//   TESSAPHON_AUDIO_INPUT    the UID of the default input device
//   TESSAPHON_AUDIO_ALSA     main (the ALSA hardware devices plus default, pulse and pipewire; the default)
//                            or all (every ALSA PCM but "null")
//   TESSAPHON_DEBUG          a comma list; "audio" prints every backend message (ALSA, JACK) and the
//                            layer's diagnostics on stderr. Without it the layer prints nothing.
// Configure, called before that first use, replaces the environment.
#pragma once

#include <string>

namespace AudioLayer {

struct Options {
  bool portAudio = true;         // false: PortAudio is never initialised
  bool listNullDevice = true;    // the null device is always present unless hidden here
  bool alsaAll = false;          // every ALSA PCM, not only the hardware devices and the main software ones
  std::string defaultOutputUID = {};  // empty: the layer's choice
  std::string defaultInputUID = {};
  bool debug = false;            // backend messages and diagnostics on stderr
};

// The options the environment gives.
Options OptionsFromEnvironment();

// Sets the options the layer starts with. Called before the first use of the layer (or after Shutdown);
// once the layer has started, the options apply from its next start.
void Configure(const Options& inOptions);

// The program's teardown, after the drivers closed: stops every running device and its cycles, closes
// the backends. A later call of the layer starts it again.
void Shutdown();

// Marks a rescan of the hardware's devices (a JACK server or a card that came since), run at once when
// no stream of it is open, else as soon as the last one closes; answers whether it ran now. No rescan
// ever runs once a JACK server went away under a running stream (a diagnostic says so).
bool RequestRescan();

// Whether a side's default device is the null device standing in for the device the options choose:
// TESSAPHON_AUDIO_OUTPUT (or _INPUT) names a device that is not listed, or the hardware is used and
// lists no device of that side. What plays there is then heard nowhere. False when the null device is
// the choice (TESSAPHON_AUDIO=null, or its UID "null" configured), and inside an I/O cycle.
bool DefaultIsStandIn(bool isInput);

}  // namespace AudioLayer
