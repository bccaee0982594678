// The sequencer backend's pure pieces: events to packets, bytes to events, names, IDs, the error table.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "MIDI/MIDIServices.h"
#include "MIDI/Testing/MIDISequencer.h"
#include "MIDITestSupport.h"

namespace tph::test {
namespace {

// Tests the conversions between ALSA sequencer events and MIDI bytes, and the small functions that
// make names, unique IDs, error codes and endpoint lists. No sequencer is opened: events are built
// in memory and results compared with fixed tables. DecodeAll gives each event a fresh decoder and
// gathers its packets, while EncodeRuns feeds several byte runs to one encoder, because a message
// may be split over calls. Both directions also report an outcome: whether an event was carried,
// and the first error a sink returned.
std::vector<Bytes> DecodeAll(const snd_seq_event_t& inEvent, bool* outCarried = nullptr) {
  MIDITest::EventDecoder decoder;
  std::vector<Bytes> packets;
  // The callback has no captures, and reaches the vector through the pointer that Decode hands
  // back as inTo. The bytes are copied at once.
  const bool carried = decoder.Decode(inEvent, [](const Byte* inData, size_t inLength, void* inTo) {
    static_cast<std::vector<Bytes>*>(inTo)->emplace_back(inData, inData + inLength);
  }, &packets);
  if (outCarried != nullptr) *outCarried = carried;
  return packets;
}

snd_seq_event_t Event(snd_seq_event_type_t inType) {
  // The event starts uninitialised, so it is cleared before the type is set, and the fields a test
  // leaves alone are zero.
  snd_seq_event_t event;
  snd_seq_ev_clear(&event);
  event.type = inType;
  return event;
}

TEST(SequencerCodec, DecodesEachMessageIntoItsOwnPacket) {
  struct Case {
    const char* what;
    snd_seq_event_t event;
    std::vector<Bytes> packets;
  };
  std::vector<Case> cases;
  // Takes the event by value, so the one local event can be rewritten for the next row without
  // changing those already added.
  auto add = [&](const char* inWhat, snd_seq_event_t inEvent, std::vector<Bytes> inPackets) {
    cases.push_back({inWhat, inEvent, std::move(inPackets)});
  };
  snd_seq_event_t event = Event(SND_SEQ_EVENT_NOTEON);
  // The ALSA set macros write the event type as well as its fields, which is why one event can
  // serve for several kinds in turn.
  snd_seq_ev_set_noteon(&event, 3, 60, 100);
  add("note on", event, {{0x93, 60, 100}});
  // Velocity 0 has to stay a note-on with status 0x93 and not be rewritten as a note-off.
  snd_seq_ev_set_noteon(&event, 3, 60, 0);
  add("note on, velocity 0", event, {{0x93, 60, 0}});
  snd_seq_ev_set_noteoff(&event, 15, 1, 2);
  add("note off", event, {{0x8F, 1, 2}});
  snd_seq_ev_set_keypress(&event, 0, 5, 6);
  add("key pressure", event, {{0xA0, 5, 6}});
  snd_seq_ev_set_controller(&event, 1, 7, 127);
  add("controller", event, {{0xB1, 7, 127}});
  snd_seq_ev_set_pgmchange(&event, 2, 9);
  add("program", event, {{0xC2, 9}});
  snd_seq_ev_set_chanpress(&event, 4, 33);
  add("channel pressure", event, {{0xD4, 33}});
  // ALSA's bend value is signed around 0, while the wire value is centred on 8192. Its low seven
  // bits are 0x00 and its high seven 0x40.
  snd_seq_ev_set_pitchbend(&event, 0, 0);
  add("pitch bend centre", event, {{0xE0, 0x00, 0x40}});
  event = Event(SND_SEQ_EVENT_CONTROL14);
  event.data.control = {};
  event.data.control.param = 1;
  // 0x1234 is 36 * 128 + 52, so the high part 0x24 goes to controller 1 and the low part 0x34 to
  // controller 33, which is 32 above it.
  event.data.control.value = 0x1234;
  add("14-bit controller: two messages", event, {{0xB0, 1, 0x24}, {0xB0, 33, 0x34}});
  event = Event(SND_SEQ_EVENT_SONGPOS);
  event.data.control = {};
  // 0x81 is 129, or 1 * 128 + 1, so both data bytes are 1, the low one first.
  event.data.control.value = 0x81;
  add("song position", event, {{0xF2, 0x01, 0x01}});
  event = Event(SND_SEQ_EVENT_SONGSEL);
  event.data.control = {};
  event.data.control.value = 5;
  add("song select", event, {{0xF3, 5}});
  event = Event(SND_SEQ_EVENT_QFRAME);
  event.data.control = {};
  event.data.control.value = 0x25;
  add("quarter frame", event, {{0xF1, 0x25}});
  add("tune request", Event(SND_SEQ_EVENT_TUNE_REQUEST), {{0xF6}});
  add("clock", Event(SND_SEQ_EVENT_CLOCK), {{0xF8}});
  add("start", Event(SND_SEQ_EVENT_START), {{0xFA}});
  add("continue", Event(SND_SEQ_EVENT_CONTINUE), {{0xFB}});
  add("stop", Event(SND_SEQ_EVENT_STOP), {{0xFC}});
  add("active sensing", Event(SND_SEQ_EVENT_SENSING), {{0xFE}});
  add("reset", Event(SND_SEQ_EVENT_RESET), {{0xFF}});
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    bool carried = false;
    EXPECT_EQ(DecodeAll(item.event, &carried), item.packets);
    EXPECT_TRUE(carried);
  }
}

TEST(SequencerCodec, SysExComesAsDeliveredInPacketsOfAtMost256) {
  // The lengths lie on both sides of the 256-byte limit, and the last is an exact multiple that
  // must give 256 packets with no empty one behind.
  for (const size_t length : {size_t(1), size_t(255), size_t(256), size_t(257), size_t(300), size_t(65536)}) {
    SCOPED_TRACE(length);
    // One byte has no room for both F0 and F7, so that case is a bare start byte.
    Bytes bytes = length == 1 ? Bytes{0xF0} : SysEx(length);
    snd_seq_event_t event = Event(SND_SEQ_EVENT_SYSEX);
    // The event holds a pointer to these bytes and no copy, so the vector has to stay alive and
    // unchanged until decoding is done.
    snd_seq_ev_set_sysex(&event, static_cast<unsigned int>(bytes.size()), bytes.data());
    const std::vector<Bytes> packets = DecodeAll(event);
    // The count is rounded up: 256 gives one packet, 257 gives two.
    ASSERT_EQ(packets.size(), (length + 255) / 256);
    Bytes joined;
    for (const Bytes& packet : packets) {
      EXPECT_LE(packet.size(), 256u);
      joined.insert(joined.end(), packet.begin(), packet.end());
    }
    EXPECT_EQ(joined, bytes);
  }
  // The middle of a SysEx (no F0, no F7) as it came.
  Bytes middle = {1, 2, 3};
  snd_seq_event_t event = Event(SND_SEQ_EVENT_SYSEX);
  snd_seq_ev_set_sysex(&event, 3, middle.data());
  EXPECT_EQ(DecodeAll(event), std::vector<Bytes>{middle});
}

TEST(SequencerCodec, EventsThatAreNoMIDIAreNotCarried) {
  for (const snd_seq_event_type_t type :
       {SND_SEQ_EVENT_ECHO, SND_SEQ_EVENT_PORT_START, SND_SEQ_EVENT_CLIENT_EXIT, SND_SEQ_EVENT_USR0,
        SND_SEQ_EVENT_USR_VAR0, SND_SEQ_EVENT_BOUNCE, SND_SEQ_EVENT_NONE, SND_SEQ_EVENT_TEMPO}) {
    SCOPED_TRACE(int(type));
    // Starts true, so the decoder must say for itself that the event was not carried.
    bool carried = true;
    EXPECT_TRUE(DecodeAll(Event(type), &carried).empty());
    EXPECT_FALSE(carried);
  }
  // A SysEx whose record says it holds no bytes.
  snd_seq_event_t event = Event(SND_SEQ_EVENT_SYSEX);
  bool carried = true;
  EXPECT_TRUE(DecodeAll(event, &carried).empty());
  EXPECT_FALSE(carried);
}

// What the encoder makes of byte runs sent over several calls: the event types, SysEx chunk sizes.
struct Encoded {
  std::string kinds;  // one letter an event: n note-on, o note-off, c controller, k clock, s SysEx
  // The byte count of each SysEx event, in the order of the s letters in kinds.
  std::vector<size_t> sysex;
};
// The encoder is the caller's and is kept across all runs, so a message begun in one run can be
// finished in the next. Each call must return 0, as the sink accepts everything.
Encoded EncodeRuns(const std::vector<Bytes>& inRuns, MIDITest::EventEncoder& ioEncoder) {
  Encoded encoded;
  for (const Bytes& run : inRuns) {
    EXPECT_EQ(ioEncoder.Encode(run.data(), run.size(), [&](snd_seq_event_t& inEvent) {
      switch (inEvent.type) {
        case SND_SEQ_EVENT_NOTEON: encoded.kinds += 'n'; break;
        case SND_SEQ_EVENT_NOTEOFF: encoded.kinds += 'o'; break;
        case SND_SEQ_EVENT_CONTROLLER: encoded.kinds += 'c'; break;
        case SND_SEQ_EVENT_CLOCK: encoded.kinds += 'k'; break;
        case SND_SEQ_EVENT_SYSEX:
          encoded.kinds += 's';
          encoded.sysex.push_back(inEvent.data.ext.len);
          break;
        // An event type no row expects leaves a mark in kinds, so it fails the comparison and is
        // not silently ignored.
        default: encoded.kinds += '?';
      }
      return 0;
    }), 0);
  }
  return encoded;
}

TEST(SequencerCodec, EncodesMessagesSplitOverCallsAndSysExInChunks) {
  // A clock inside a note goes out first, since the note is not yet complete, but a clock inside a
  // SysEx splits it: F0 1, the clock, then 2 F7. SysEx bytes are not held back for the end either,
  // so two calls of 3 bytes give two events of 3. A lone F7 or stray data bytes give no event.
  const struct {
    const char* what;
    std::vector<Bytes> runs;
    std::string kinds;
    std::vector<size_t> sysex;
  } cases[] = {
      {"one note", {{0x90, 60, 100}}, "n", {}},
      {"a note split in three", {{0x90}, {60}, {100}}, "n", {}},
      {"running status", {{0x90, 60, 100, 61, 100}}, "nn", {}},
      {"a clock inside a note", {{0x90, 60, 0xF8, 100}}, "kn", {}},
      {"stray data", {{1, 2, 3}}, "", {}},
      {"SysEx whole", {SysEx(10)}, "s", {10}},
      {"SysEx of 300 in one call", {SysEx(300)}, "ss", {256, 44}},
      {"SysEx split over calls", {Bytes{0xF0, 1, 2}, Bytes{3, 4, 0xF7}}, "ss", {3, 3}},
      {"a clock inside a SysEx", {Bytes{0xF0, 1, 0xF8, 2, 0xF7}}, "sks", {2, 2}},
      {"a status ends a SysEx", {Bytes{0xF0, 1, 0xB0, 7, 1}}, "sc", {2}},
      {"an end without a start", {Bytes{0xF7, 0x80, 1, 2}}, "o", {}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.what);
    // Each row gets its own encoder, because an unfinished message or a remembered status would
    // otherwise leak into the next row.
    MIDITest::EventEncoder encoder;
    const Encoded encoded = EncodeRuns(item.runs, encoder);
    EXPECT_EQ(encoded.kinds, item.kinds);
    EXPECT_EQ(encoded.sysex, item.sysex);
  }
}

TEST(SequencerCodec, AnEventRefusedStopsTheEncoding) {
  MIDITest::EventEncoder encoder;
  const Bytes bytes = {0x90, 1, 2, 0x90, 3, 4};
  int calls = 0;
  // The sink refuses only its first event and would accept a second, so a count of 1 shows that
  // encoding stopped there. The sink's code comes back unchanged.
  EXPECT_EQ(encoder.Encode(bytes.data(), bytes.size(), [&](snd_seq_event_t&) { return ++calls == 1 ? -EIO : 0; }),
            -EIO);
  EXPECT_EQ(calls, 1);
}

TEST(SequencerCodec, NamesAreValidTextCutOnACharacterBoundary) {
  // The limit is 63 bytes, counted after repair. With 60 letters the three-byte euro sign ends at
  // 63 and stays, while the exclamation mark would be the 64th byte and goes. Each invalid byte
  // becomes one replacement character, so the three-byte surrogate yields three, and a zero byte
  // ends the name. One literal is written in two pieces because a b right after \xFF would be read
  // as part of the escape.
  const struct {
    std::string in, out;
  } cases[] = {
      {"Tessaphon", "Tessaphon"},
      {std::string(70, 'x'), std::string(63, 'x')},
      {std::string(62, 'x') + "\xC3\xA9", std::string(62, 'x')},                // é would end at byte 64
      {std::string(61, 'x') + "\xC3\xA9", std::string(61, 'x') + "\xC3\xA9"},  // é ends at 63
      {std::string(60, 'x') + "\xE2\x82\xAC!", std::string(60, 'x') + "\xE2\x82\xAC"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC3", "\xEF\xBF\xBD"},                  // cut short
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF0\x9F\x8E\xB9 keys", "\xF0\x9F\x8E\xB9 keys"},
      {std::string("a\0b", 3), "a"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.in);
    EXPECT_EQ(MIDITest::SequencerName(item.in), item.out);
  }
}

// FNV-1a 32 of the text, computed here from its definition.
UInt32 Fnv(const std::string& inText) {
  UInt32 hash = 0x811C9DC5u;
  // The byte is mixed in before the multiplication, which wraps at 32 bits. Reading it as unsigned
  // keeps bytes from 0x80 up from being sign-extended.
  for (const unsigned char c : inText) hash = (hash ^ c) * 0x01000193u;
  return hash;
}

// The last argument tells apart endpoints with equal names. For 1 the hashed text has no suffix,
// and from 2 on the number is appended, as in alsa/A/B/3. The cast keeps the hash's bits, so an ID
// may be negative.
TEST(SequencerCodec, UniqueIDsComeFromTheNames) {
  EXPECT_EQ(MIDITest::AlsaUniqueID("UM-ONE", "UM-ONE MIDI 1", 1), static_cast<SInt32>(Fnv("alsa/UM-ONE/UM-ONE MIDI 1")));
  EXPECT_EQ(MIDITest::AlsaUniqueID("UM-ONE", "UM-ONE MIDI 1", 2), static_cast<SInt32>(Fnv("alsa/UM-ONE/UM-ONE MIDI 1/2")));
  EXPECT_EQ(MIDITest::AlsaUniqueID("A", "B", 3), static_cast<SInt32>(Fnv("alsa/A/B/3")));
  EXPECT_NE(MIDITest::AlsaUniqueID("A", "B", 1), 0);
}

TEST(SequencerCodec, ErrorsMapToTheLayersCodes) {
  // The inputs are negative errno values, as ALSA returns them. They fall into three groups: no
  // such endpoint, not permitted, and a failed send, which takes in a full queue (EAGAIN) and lack
  // of memory.
  const struct {
    int error;
    OSStatus code;
  } cases[] = {{-ENOENT, kMIDIUnknownEndpoint}, {-ENXIO, kMIDIUnknownEndpoint}, {-EINVAL, kMIDIUnknownEndpoint},
               {-EPERM, kMIDINotPermitted},     {-EACCES, kMIDINotPermitted},   {-ENOSPC, kMIDIMessageSendErr},
               {-EIO, kMIDIMessageSendErr},     {-EPIPE, kMIDIMessageSendErr},  {-ENOMEM, kMIDIMessageSendErr},
               {-EAGAIN, kMIDIMessageSendErr}};
  for (const auto& item : cases) {
    SCOPED_TRACE(item.error);
    EXPECT_EQ(MIDITest::CodeForSeqError(item.error), item.code);
  }
}

TEST(SequencerCodec, ListingKeepsOnlyPortsOthersMaySubscribeTo) {
  // Listing needs both bits of a direction: the access itself and the right for others to
  // subscribe to it.
  constexpr unsigned int kRead = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
  constexpr unsigned int kWrite = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
  const std::vector<MIDITest::SeqPort> ports = {
      {20, 1, "Card", "B", kRead, true},
      {20, 0, "Card", "A", kRead | kWrite, true},
      {0, 1, "System", "Announce", kRead, true},
      {128, 0, "Us", "Ours", kRead | kWrite, false},
      {129, 0, "App", "Hidden", kRead | SND_SEQ_PORT_CAP_NO_EXPORT, false},
      {129, 1, "App", "Read, not subscribable", SND_SEQ_PORT_CAP_READ, false},
      {129, 2, "App", "Write", kWrite, false},
  };
  // Client 128 is passed as one to leave out, so its port is missing although its capabilities
  // would qualify. Client 0 is dropped too, as are the port marked NO_EXPORT and the one that can
  // be read but not subscribed to.
  const MIDITest::ListedEndpoints listed = MIDITest::ListEndpoints(ports, {128});
  auto names = [](const std::vector<MIDITest::SeqPort>& inPorts) {
    std::vector<std::string> out;
    for (const MIDITest::SeqPort& port : inPorts) out.push_back(port.portName);
    return out;
  };
  // Port B is given before A but listed after it, so the result does not follow the input order. A
  // has both directions and therefore appears in both lists.
  EXPECT_EQ(names(listed.sources), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(names(listed.destinations), (std::vector<std::string>{"A", "Write"}));
}

}  // namespace
}  // namespace tph::test
