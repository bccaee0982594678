// The sequencer backend's pure pieces: events to packets and bytes to events, the names the sequencer is
// given and shown, the unique IDs of its endpoints, which of its ports are listed, and its error table.
#include <algorithm>
#include <cerrno>
#include <map>

#include "MIDI/MIDIServices.h"
#include "MIDI/Testing/MIDISequencer.h"
#include "ObjectTable.h"
#include "PacketLists.h"

namespace MIDITest {

using platform::midi::kMaxPacketData;

EventDecoder::EventDecoder() {
  if (snd_midi_event_new(16, &mParser) < 0) mParser = nullptr;
  if (mParser != nullptr) snd_midi_event_no_status(mParser, 1);
}

EventDecoder::~EventDecoder() {
  if (mParser != nullptr) snd_midi_event_free(mParser);
}

bool EventDecoder::Decode(const snd_seq_event_t& inEvent, void (*inPacket)(const Byte*, size_t, void*),
                          void* inContext) {
  if (inEvent.type == SND_SEQ_EVENT_SYSEX) {
    const auto* bytes = static_cast<const Byte*>(inEvent.data.ext.ptr);
    const size_t length = inEvent.data.ext.len;
    if (bytes == nullptr || (inEvent.flags & SND_SEQ_EVENT_LENGTH_MASK) != SND_SEQ_EVENT_LENGTH_VARIABLE)
      return false;
    for (size_t at = 0; at < length; at += kMaxPacketData)
      inPacket(bytes + at, std::min(kMaxPacketData, length - at), inContext);
    return true;
  }
  // The parser reads only the fixed part of the types it knows; any other type is not a MIDI message.
  if (mParser == nullptr || snd_seq_ev_is_variable_type(&inEvent)) return false;
  Byte bytes[16];
  snd_midi_event_reset_decode(mParser);
  const long count = snd_midi_event_decode(mParser, bytes, sizeof(bytes), &inEvent);
  if (count <= 0) return false;
  // One event may stand for several messages (a 14-bit controller, a parameter number): a packet each.
  platform::midi::MessageFramer framer;
  auto emit = [&](const Byte* inData, size_t inLength) { inPacket(inData, inLength, inContext); };
  framer.Feed(bytes, static_cast<size_t>(count), emit);
  framer.Flush(emit);
  return true;
}

EventEncoder::EventEncoder() {
  if (snd_midi_event_new(16, &mParser) < 0) mParser = nullptr;
}

EventEncoder::~EventEncoder() {
  if (mParser != nullptr) snd_midi_event_free(mParser);
}

int EventEncoder::FlushSysEx(const std::function<int(snd_seq_event_t&)>& inEvent) {
  if (mSysExLength == 0) return 0;
  snd_seq_event_t event;
  snd_seq_ev_clear(&event);
  snd_seq_ev_set_sysex(&event, static_cast<unsigned int>(mSysExLength), mSysEx);
  mSysExLength = 0;
  return inEvent(event);
}

int EventEncoder::Encode(const Byte* inBytes, size_t inCount,
                         const std::function<int(snd_seq_event_t&)>& inEvent) {
  if (mParser == nullptr) return -ENOMEM;
  int status = 0;
  for (size_t i = 0; i < inCount && status >= 0; ++i) {
    const Byte byte = inBytes[i];
    if (mInSysEx && byte < 0x80) {
      mSysEx[mSysExLength++] = byte;
      if (mSysExLength == sizeof(mSysEx)) status = FlushSysEx(inEvent);
      continue;
    }
    if (byte == 0xF7) {
      if (!mInSysEx) continue;  // an end without a start
      mSysEx[mSysExLength++] = byte;
      mInSysEx = false;
      status = FlushSysEx(inEvent);
      continue;
    }
    if (mInSysEx && byte >= 0xF8) {
      // Real time inside a SysEx: what came of the SysEx goes first, so the bytes keep their order.
      status = FlushSysEx(inEvent);
      if (status < 0) break;
    } else if (mInSysEx || byte == 0xF0) {
      // A status byte ends a SysEx without its end; F0 starts one (and cancels running status).
      status = FlushSysEx(inEvent);
      mInSysEx = false;
      if (status < 0) break;
      if (byte == 0xF0) {
        snd_midi_event_reset_encode(mParser);
        mInSysEx = true;
        mSysEx[mSysExLength++] = byte;
        continue;
      }
    }
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    if (snd_midi_event_encode_byte(mParser, byte, &event) == 1 && event.type != SND_SEQ_EVENT_NONE)
      status = inEvent(event);
  }
  if (status >= 0) status = FlushSysEx(inEvent);
  return status < 0 ? status : 0;
}

std::string SequencerName(const std::string& inName, size_t inLimit) {
  std::string name;
  name.reserve(std::min(inName.size(), inLimit));
  const auto* bytes = reinterpret_cast<const unsigned char*>(inName.data());
  const size_t size = inName.size();
  for (size_t i = 0; i < size;) {
    // The length of a well-formed sequence at i (RFC 3629), 0 when it is not one.
    size_t length = 0;
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      length = lead == 0 ? 0 : 1;
    } else if (lead >= 0xC2 && lead <= 0xF4) {
      length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      if (i + length > size) length = 0;
      for (size_t k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) length = 0;
      }
      if (length == 3 && ((lead == 0xE0 && bytes[i + 1] < 0xA0) || (lead == 0xED && bytes[i + 1] >= 0xA0)))
        length = 0;
      if (length == 4 && ((lead == 0xF0 && bytes[i + 1] < 0x90) || (lead == 0xF4 && bytes[i + 1] >= 0x90)))
        length = 0;
    }
    if (length == 0 && lead == 0) break;  // a C string ends there
    const char* piece = length == 0 ? "\xEF\xBF\xBD" : inName.data() + i;
    const size_t pieceLength = length == 0 ? 3 : length;
    if (name.size() + pieceLength > inLimit) break;
    name.append(piece, pieceLength);
    i += length == 0 ? 1 : length;
  }
  return name;
}

SInt32 AlsaUniqueID(const std::string& inClientName, const std::string& inPortName, int inK) {
  std::string key("alsa/");
  key.append(inClientName).append("/").append(inPortName);
  if (inK >= 2) key.append("/").append(std::to_string(inK));
  return platform::midi::DerivedID(key);
}

OSStatus CodeForSeqError(int inError) {
  switch (-inError) {
    case ENOENT: case ENXIO: case EINVAL: return kMIDIUnknownEndpoint;
    case EPERM: case EACCES: return kMIDINotPermitted;
    default: return kMIDIMessageSendErr;  // ENOSPC, EIO, EPIPE, ENOMEM, a second EAGAIN, the rest
  }
}

ListedEndpoints ListEndpoints(const std::vector<SeqPort>& inPorts, const std::vector<int>& inOwnClients) {
  ListedEndpoints listed;
  std::vector<SeqPort> ports(inPorts);
  std::stable_sort(ports.begin(), ports.end(), [](const SeqPort& inA, const SeqPort& inB) {
    return inA.client != inB.client ? inA.client < inB.client : inA.port < inB.port;
  });
  for (const SeqPort& port : ports) {
    if (port.client == SND_SEQ_CLIENT_SYSTEM || (port.capability & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) continue;
    if (std::find(inOwnClients.begin(), inOwnClients.end(), port.client) != inOwnClients.end()) continue;
    constexpr unsigned int kSource = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    constexpr unsigned int kDestination = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    if ((port.capability & kSource) == kSource) listed.sources.push_back(port);
    if ((port.capability & kDestination) == kDestination) listed.destinations.push_back(port);
  }
  return listed;
}

}  // namespace MIDITest
