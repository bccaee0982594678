// The seam beneath the MIDI layer's sequencer backend: one open handle of the system's sequencer, with
// the calls of it the layer makes (open, name, ports, subscriptions, the port listing, event input and
// output, the poll descriptors). The layer builds every event and maps every answer itself; the drivers
// are ALSA's and the fakes of tests, which script clients, ports, announce events and errors. Beside it,
// the layer's pure pieces of the backend: the event codec, the name and ID rules and the error table.
// Only tests include this header.
#pragma once

#include <alsa/asoundlib.h>
#include <poll.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MIDI/MIDITypes.h"
#include "System/MacTypes.h"

namespace MIDITest {

// One port of the sequencer as its listing shows it.
struct SeqPort {
  int client = 0;
  int port = 0;
  std::string clientName;
  std::string portName;
  unsigned int capability = 0;  // SND_SEQ_PORT_CAP_*
  bool kernelClient = false;    // SND_SEQ_KERNEL_CLIENT: a card, Midi Through
};

class SeqDriver {
 public:
  virtual ~SeqDriver() = default;
  // snd_seq_open("default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK): 0 or -errno.
  virtual int Open() = 0;
  virtual void Close() = 0;
  virtual int ClientID() = 0;
  virtual int SetClientName(const std::string& inName) = 0;
  // snd_seq_create_simple_port: the port number, or -errno.
  virtual int CreateSimplePort(const std::string& inName, unsigned int inCaps, unsigned int inType) = 0;
  virtual int DeletePort(int inPort) = 0;
  // snd_seq_connect_from / snd_seq_disconnect_from: 0 or -errno.
  virtual int ConnectFrom(int inMyPort, int inClient, int inPort) = 0;
  virtual int DisconnectFrom(int inMyPort, int inClient, int inPort) = 0;
  // Every port of every client (snd_seq_query_next_client, snd_seq_query_next_port), in (client, port) order.
  virtual std::vector<SeqPort> Ports() = 0;
  // The descriptors to poll for inEvents (POLLIN or POLLOUT): how many were written (at most inRoom).
  virtual int PollDescriptors(pollfd* outFDs, int inRoom, short inEvents) = 0;
  // snd_seq_event_input: >= 0 with the event (valid until the next call), -EAGAIN when none waits,
  // -ENOSPC after an overrun, another -errno when the sequencer failed.
  virtual int EventInput(snd_seq_event_t** outEvent) = 0;
  // snd_seq_event_output_direct: >= 0 or -errno.
  virtual int EventOutputDirect(snd_seq_event_t* inEvent) = 0;
};

// The system's sequencer (ALSA). Every client of the layer opens one handle of its own.
std::unique_ptr<SeqDriver> MakeAlsaSeqDriver();
// Until MIDILayer::ResetForTests or Shutdown: the layer's clients open handles from inOpener instead of
// ALSA's (with the sequencer option on). NULL restores ALSA's.
void InstallSequencer(std::function<std::unique_ptr<SeqDriver>()> inOpener);

// The codec between sequencer events and MIDI bytes.
// Each carried event as packets: a channel-voice, system-common or real-time message in a packet of its
// own (decoded with running status off), a SysEx event's bytes as delivered, in packets of at most 256.
// Calls inPacket(data, length) for each; false for an event of a type the layer does not carry.
class EventDecoder {
 public:
  EventDecoder();
  ~EventDecoder();
  EventDecoder(const EventDecoder&) = delete;
  EventDecoder& operator=(const EventDecoder&) = delete;
  bool Decode(const snd_seq_event_t& inEvent, void (*inPacket)(const Byte*, size_t, void*), void* inContext);

 private:
  snd_midi_event_t* mParser = nullptr;
};

// Bytes to events for one port and destination: F0..F7 as SND_SEQ_EVENT_SYSEX in chunks of at most 256
// (a SysEx still open at the end of the bytes goes out as far as it came), every other byte through one
// persistent encoder, so a message split over calls still forms. inEvent is called for each event (its
// source and destination not set); a negative answer stops the encoding and is returned.
class EventEncoder {
 public:
  EventEncoder();
  ~EventEncoder();
  EventEncoder(const EventEncoder&) = delete;
  EventEncoder& operator=(const EventEncoder&) = delete;
  int Encode(const Byte* inBytes, size_t inCount, const std::function<int(snd_seq_event_t&)>& inEvent);

 private:
  int FlushSysEx(const std::function<int(snd_seq_event_t&)>& inEvent);
  snd_midi_event_t* mParser = nullptr;
  bool mInSysEx = false;
  Byte mSysEx[256] = {};
  size_t mSysExLength = 0;
};

// A name as the sequencer takes it: valid UTF-8 (a byte that is not replaced by U+FFFD), at most
// inLimit bytes, cut on a character boundary.
std::string SequencerName(const std::string& inName, size_t inLimit = 63);
// The unique ID of an ALSA endpoint, the k-th (1-based) of these names in its list.
SInt32 AlsaUniqueID(const std::string& inClientName, const std::string& inPortName, int inK);
// A failed sequencer call's -errno as the layer's code.
OSStatus CodeForSeqError(int inError);
// The endpoints a listing gives (with our own clients' numbers): which ports are sources and which
// destinations, in the order the layer lists them.
struct ListedEndpoints {
  std::vector<SeqPort> sources, destinations;
};
ListedEndpoints ListEndpoints(const std::vector<SeqPort>& inPorts, const std::vector<int>& inOwnClients);

}  // namespace MIDITest
