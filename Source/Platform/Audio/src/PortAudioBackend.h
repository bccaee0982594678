// The PortAudio backend: PortAudio (ALSA and JACK host APIs) initialised at the layer's start, its devices
// listed under our UIDs and names, one stream per running device.
//
// Before Pa_Initialize the backend silences ALSA and libjack (their messages reach stderr only with the
// debug option), keeps libjack from starting a server, and names the JACK client "Tessaphon". Rates
// are probed once per device while it is closed. A device opens one stream: duplex when it has both
// sides (output only, with a diagnostic, when the duplex open fails), 32-bit float interleaved,
// framesPerBuffer = the frame size, suggested latency = the device's default low latency.
//
// A JACK server that goes away is heard at once by a libjack client of the backend's own (its shutdown
// callback): the JACK devices become tombstones, and PortAudio is never called again on their streams,
// nor terminated (both would wait for a cycle that never comes). A stream that ends by itself (the
// finished callback, or a stream that reads neither active nor stopped) stops its device.
#pragma once

#include <portaudio.h>

#include <atomic>
#include <memory>
#include <string>

#include "ObjectTable.h"

typedef struct _jack_client jack_client_t;

namespace platform::audio {

class PortAudioSystem {
public:
  // Under the layer lock.
  void Start(Layer& ioLayer);
  void Stop();
  // On the notification thread, under the layer lock: answers whether streams are to be watched.
  bool Housekeeping(Layer& ioLayer);

private:
  bool mInitialized = false;
  bool mJackListed = false;
  bool mJackHandled = false;
  jack_client_t* mWatch = nullptr;
};

}  // namespace platform::audio
