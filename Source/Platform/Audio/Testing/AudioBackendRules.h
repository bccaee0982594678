// The PortAudio backend's pure rules, for tests: which PortAudio devices the layer lists and under
// which UID and name, and which status a PortAudio failure becomes. Only tests include this header.
#pragma once

#include <functional>
#include <string>

#include "System/MacTypes.h"

namespace AudioTest {

enum class HostApi { ALSA, JACK, Other };

struct BackendDevice {
  HostApi api = HostApi::Other;
  std::string name;  // PortAudio's device name
  UInt32 maxInputs = 0;
  UInt32 maxOutputs = 0;
};

struct Listing {
  bool listed = false;
  std::string uid;
  std::string name;
  UInt32 inputs = 0;
  UInt32 outputs = 0;
};

// ALSA: "... (hw:C,D)" -> alsa:<card id>:<D>, the name without the suffix, up to 64 channels; the PCMs
// default, pulse and pipewire -> alsa:pcm:<pcm> ("ALSA default", "PulseAudio", "PipeWire"), 2 channels;
// with alsaAll every other PCM but "null" too. JACK: jack:<client>, "JACK <client>". Nothing else.
// cardID gives the card's id (snd_ctl) from its number.
Listing ListBackendDevice(const BackendDevice& inDevice, bool inAlsaAll,
                          const std::function<std::string(int inCard)>& inCardID);

// A PortAudio error (with the host API's own code when there is one, ALSA's negative errno) as the
// layer's status.
OSStatus BackendStatus(int inPaError, HostApi inApi, long inHostError);

// Whether a device UID names that ALSA card: "alsa:" + the card id + ":" + a device number.
bool UIDNamesCard(const std::string& inUID, const std::string& inCard);

// Whether the cards are walked again at inNow, the last walk at inLast (nanoseconds; 0: never walked):
// once a second.
bool CardWalkDue(UInt64 inLast, UInt64 inNow);

}  // namespace AudioTest
