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
// finished callback, or a stream that reads neither active nor stopped) stops its device. A rescan lists
// the devices again once no stream is open, keeping the IDs of the UIDs it finds again.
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

  // Under the layer lock. Whether a stream of a PortAudio device is open.
  bool StreamOpen(const Layer& inLayer) const;
  // False once the JACK server went away under an initialised PortAudio: terminating it would hang.
  bool CanRescan() const;
  // No stream open: PortAudio terminated and initialised again, its devices listed anew. A device
  // whose UID is listed again keeps its ID (and its procedures, listeners and settings), a new UID gets
  // a new ID, a missing one becomes a tombstone. Answers whether the list changed.
  bool Rescan(Layer& ioLayer);

private:
  bool Initialize();
  bool List(Layer& ioLayer);
  void WatchJack();

  bool mInitialized = false;
  bool mJackListed = false;
  bool mJackHandled = false;
  jack_client_t* mWatch = nullptr;
};

}  // namespace platform::audio
