// The simulated Sample Dump sampler: a gather of what the program sends, the two dumps (taking one, giving
// one) as state machines driven by the messages that arrive, and the faults put on what it sends.
#include "MIDI/Sim/SimSDSSampler.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

constexpr UInt8 kHeader = 0x01, kPacket = 0x02, kRequest = 0x03, kWait = 0x7C, kCancel = 0x7D, kNAK = 0x7E,
                kACK = 0x7F;
// Five leading bytes, 120 data bytes at offsets 5 to 124, the checksum at 125 and F7 at 126.
constexpr size_t kPacketLength = 127, kDataOffset = 5, kChecksumOffset = 125;

// Seven bits a byte, least significant first: 00 02 00 reads as 2 << 7 = 256. The caller makes
// sure that three bytes are there.
UInt32 Read3(const std::vector<UInt8>& inBytes, size_t inOffset) {
  return UInt32(inBytes[inOffset] & 0x7F) | UInt32(inBytes[inOffset + 1] & 0x7F) << 7 |
         UInt32(inBytes[inOffset + 2] & 0x7F) << 14;
}

// Three groups hold 21 bits, so a value above 2097151 loses its upper bits.
void Put3(std::vector<UInt8>& ioBytes, UInt32 inValue) {
  for (int group = 0; group < 3; ++group) ioBytes.push_back(UInt8((inValue >> (7 * group)) & 0x7F));
}

size_t BytesPerWord(UInt8 inBits) { return inBits <= 7 ? 1 : inBits <= 14 ? 2 : inBits <= 21 ? 3 : 4; }

// XOR of offsets 1 to 124, leaving out F0 and the checksum itself. The message must be at least
// that long, so TakePacket tests the length first.
UInt8 Checksum(const std::vector<UInt8>& inBytes) {
  UInt8 sum = 0;
  for (size_t offset = 1; offset < kChecksumOffset; ++offset) sum ^= inBytes[offset];
  return sum & 0x7F;
}

// The top bits of a left-justified word back to a signed value of the depth.
SInt32 DecodeWord(const UInt8* inBytes, UInt8 inBits) {
  UInt32 word = 0;
  const size_t count = BytesPerWord(inBits);
  // The shifts are 25, 18, 11 and 4, which fill the word from the top. At 16 bits, 40 00 00 gives
  // 0x80000000, then 0x8000 after the shift down, and 0 once the offset of 32768 is taken off.
  for (size_t index = 0; index < count; ++index) word |= UInt32(inBytes[index] & 0x7F) << (25 - 7 * index);
  word >>= 32 - inBits;
  return SInt32(word) - (SInt32(1) << (inBits - 1));
}

}  // namespace

struct SimSDSSampler::State : SimInstrumentCore {
  SimSDSOptions options;

  std::map<UInt16, SimSDSSample> memory;
  size_t damageReceived = 0;

  // A dump being taken.
  struct Incoming {
    UInt16 number = 0;
    SimSDSSample sample;
    UInt32 length = 0;
    // Counts on past 127; the packet numbers on the wire are compared with it modulo 128.
    UInt32 expected = 0;  // packets taken
    // The packet already refused once because of nakEvery, or -1, so that its resend is not
    // refused again.
    SInt32 nakedPacket = -1;
  };
  std::optional<Incoming> rx;
  size_t packetsSeen = 0;  // first tries of data packets, for nakEvery

  // A dump being given.
  struct Outgoing {
    SimSDSSample sample;
    UInt16 number = 0;
    bool headerAcked = false;
    UInt32 packet = 0;  // the packet out now
  };
  std::optional<Outgoing> tx;

  void Send(SimSDSMessage inKind, const std::vector<UInt8>& inBytes) { SimInstrumentCore::Send(int(inKind), inBytes); }
  // Every handshake goes out under the ACK kind, NAK, WAIT and CANCEL too, so a fault scripted on
  // ACK can strike any of them.
  void Answer(UInt8 inType, UInt8 inNumber) {
    Send(SimSDSMessage::ACK, Handshake(options.deviceID, inType, inNumber));
  }

  // Rounds up: 100 words of 16 bits at 40 a packet make (100 + 39) / 40 = 3 packets. An empty
  // sample has none.
  UInt32 OutgoingPackets() const {
    const UInt32 per = WordsPerPacket(tx->sample.bits);
    return UInt32((tx->sample.words.size() + per - 1) / per);
  }
  void SendOutgoingPacket() {
    const UInt32 per = WordsPerPacket(tx->sample.bits);
    const size_t first = size_t(tx->packet) * per;
    // The last packet takes what is left, 20 words from word 80 in a sample of 100. packet must be
    // below OutgoingPackets, or the subtraction would wrap.
    const size_t count = std::min<size_t>(per, tx->sample.words.size() - first);
    Send(SimSDSMessage::Packet, Packet(options.deviceID, UInt8(tx->packet % 128),
                                       std::span<const SInt32>(tx->sample.words.data() + first, count),
                                       tx->sample.bits));
  }

  void OnMessage(std::vector<UInt8>& ioMessage) override {
    if (ioMessage.size() < 5 || ioMessage[1] != 0x7E) return;
    const UInt8 number = ioMessage[4] & 0x7F;
    switch (ioMessage[3]) {
      case kHeader: TakeHeader(ioMessage); break;
      case kPacket: TakePacket(ioMessage); break;
      case kRequest: GiveDump(UInt16(ioMessage[4] & 0x7F) | UInt16(ioMessage[5] & 0x7F) << 7); break;
      case kACK:
        if (!tx) break;
        // The first ACK answers the header whatever its number. Later ones must carry the number
        // of the packet out now, so a late or repeated ACK doesn't skip a packet.
        if (!tx->headerAcked) {
          tx->headerAcked = true;
        } else if (number == tx->packet % 128) {
          ++tx->packet;
        } else {
          break;
        }
        // Also ends the dump of an empty sample, right after its header is acknowledged.
        if (tx->packet >= OutgoingPackets())
          tx.reset();
        else
          SendOutgoingPacket();
        break;
      case kNAK:
        if (!tx) break;
        // Resends whatever is waiting for its answer, the header or the current packet, without
        // moving on.
        if (!tx->headerAcked)
          Send(SimSDSMessage::Header, Header(options.deviceID, tx->number, tx->sample));
        else if (number == tx->packet % 128)
          SendOutgoingPacket();
        break;
      case kCancel:
        rx.reset();
        tx.reset();
        break;
      default: break;  // WAIT and anything else
    }
  }

  void TakeHeader(const std::vector<UInt8>& inMessage) {
    if (inMessage.size() < 21) return;
    Incoming incoming;
    incoming.number = UInt16(inMessage[4] & 0x7F) | UInt16(inMessage[5] & 0x7F) << 7;
    // Four wire bytes carry at most 28 bits, and DecodeWord shifts by 32 - bits, which a depth of
    // 0 would make undefined.
    incoming.sample.bits = std::clamp<UInt8>(inMessage[6], 1, 28);
    incoming.sample.periodNs = Read3(inMessage, 7);
    incoming.length = Read3(inMessage, 10);
    incoming.sample.loopStart = Read3(inMessage, 13);
    incoming.sample.loopEnd = Read3(inMessage, 16);
    incoming.sample.loopType = inMessage[19];
    incoming.sample.words.reserve(incoming.length);
    // A new header replaces a dump still being taken, whose words are lost.
    rx = incoming;
    // No packet will follow an empty sample, so it is stored at once.
    if (incoming.length == 0) Finish();
    if (!options.handshake) return;
    for (size_t wait = 0; wait < options.waitBeforeAck; ++wait) Answer(kWait, 0);
    Answer(kACK, 0);
  }

  void TakePacket(std::vector<UInt8>& ioMessage) {
    if (!rx) return;
    const UInt8 number = ioMessage[4] & 0x7F;
    // Flips one data bit before the checksum is tested, so the packet is refused as if the line
    // had damaged it.
    if (damageReceived > 0 && ioMessage.size() > kDataOffset + 5) {
      --damageReceived;
      ioMessage[kDataOffset + 5] ^= 1;
    }
    if (ioMessage.size() != kPacketLength || Checksum(ioMessage) != ioMessage[kChecksumOffset]) {
      if (options.handshake) Answer(kNAK, number);
      return;
    }
    if (number != rx->expected % 128) {
      // Adding 127 steps back one number without going below zero: with 0 expected, the packet
      // before it is 127. It is acknowledged again because the first ACK may have been lost, but
      // not stored twice.
      if (options.handshake && number == (rx->expected + 127) % 128) Answer(kACK, number);  // a resend
      return;
    }
    // The count comes last in the condition, so the resend of a refused packet isn't counted. With
    // nakEvery 3, the third and sixth first tries are refused. The count runs on from one dump to
    // the next.
    if (options.handshake && options.nakEvery != 0 && rx->nakedPacket != SInt32(rx->expected) &&
        ++packetsSeen % options.nakEvery == 0) {
      rx->nakedPacket = SInt32(rx->expected);  // its resend is taken
      Answer(kNAK, number);
      return;
    }
    const UInt8 bits = rx->sample.bits;
    const size_t width = BytesPerWord(bits);
    // Leaves out the padding of the last packet: at length 100 with 80 words taken, only 20 of its
    // 40 are read.
    const size_t wanted = std::min<size_t>(WordsPerPacket(bits), rx->length - rx->sample.words.size());
    for (size_t index = 0; index < wanted; ++index)
      rx->sample.words.push_back(DecodeWord(&ioMessage[kDataOffset + index * width], bits));
    ++rx->expected;
    // Finish resets rx, so nothing after this line may use it; the ACK relies on the number copied
    // above.
    if (rx->sample.words.size() >= rx->length) Finish();  // stored before the last ACK goes out
    if (options.handshake) Answer(kACK, number);
  }

  void Finish() {
    memory[rx->number] = rx->sample;
    rx.reset();
  }

  void GiveDump(UInt16 inNumber) {
    const auto found = memory.find(inNumber);
    if (found == memory.end()) {
      Answer(kCancel, 0);
      return;
    }
    // The dump works on a copy, so storing a new sample under this number doesn't change it
    // halfway.
    tx = Outgoing{found->second, inNumber, false, 0};
    Send(SimSDSMessage::Header, Header(options.deviceID, inNumber, tx->sample));
  }
};

std::shared_ptr<SimSDSSampler> SimSDSSampler::Create(const SimSDSOptions& inOptions) {
  auto state = std::make_unique<State>();
  // As the handler can run once Connect has set it, the options must already be there.
  state->options = inOptions;
  state->Connect({.endpointName = inOptions.endpointName,
                  .deviceName = inOptions.deviceName,
                  .uniqueID = inOptions.uniqueID,
                  .baudRate = inOptions.baudRate});
  return std::make_shared<SimSDSSampler>(std::move(state));
}

SimSDSSampler::SimSDSSampler(std::unique_ptr<State> inState) : SimInstrument(inState.get()), mState(std::move(inState)) {}

// Stops the deliveries while the State they work on still exists.
SimSDSSampler::~SimSDSSampler() { mState->peer->Remove(); }

void SimSDSSampler::Store(UInt16 inNumber, const SimSDSSample& inSample) {
  const std::lock_guard<std::mutex> hold(mState->lock);
  mState->memory[inNumber] = inSample;
}

std::optional<SimSDSSample> SimSDSSampler::Stored(UInt16 inNumber) const {
  const std::lock_guard<std::mutex> hold(mState->lock);
  const auto found = mState->memory.find(inNumber);
  if (found == mState->memory.end()) return std::nullopt;
  return found->second;
}

void SimSDSSampler::FailNext(const SimSDSFault& inFault) { mState->AddFault(inFault); }

void SimSDSSampler::DamageReceivedPackets(size_t inCount) {
  const std::lock_guard<std::mutex> hold(mState->lock);
  mState->damageReceived = inCount;
}

std::vector<UInt8> SimSDSSampler::InboxTypes() const {
  std::vector<UInt8> types;
  for (const auto& message : Inbox())
    if (message.size() >= 4 && message[0] == 0xF0 && message[1] == 0x7E) types.push_back(message[3]);
  return types;
}

std::vector<UInt8> SimSDSSampler::Cancels() const {
  std::vector<UInt8> numbers;
  // Only whole six-byte handshakes count; the number is the byte the program put after CANCEL.
  for (const auto& message : Inbox())
    if (message.size() == 6 && message[1] == 0x7E && message[3] == kCancel) numbers.push_back(message[4]);
  return numbers;
}

// The result is 21 bytes long, the least that TakeHeader accepts.
std::vector<UInt8> SimSDSSampler::Header(UInt8 inDeviceID, UInt16 inNumber, const SimSDSSample& inSample) {
  std::vector<UInt8> bytes{0xF0, 0x7E, UInt8(inDeviceID & 0x7F), kHeader, UInt8(inNumber & 0x7F),
                           UInt8((inNumber >> 7) & 0x7F), UInt8(inSample.bits & 0x7F)};
  Put3(bytes, inSample.periodNs);
  Put3(bytes, UInt32(inSample.words.size()));
  Put3(bytes, inSample.loopStart);
  Put3(bytes, inSample.loopEnd);
  bytes.push_back(inSample.loopType & 0x7F);
  bytes.push_back(0xF7);
  return bytes;
}

std::vector<UInt8> SimSDSSampler::Packet(UInt8 inDeviceID, UInt8 inNumber, std::span<const SInt32> inWords,
                                         UInt8 inBits) {
  const UInt8 bits = std::clamp<UInt8>(inBits, 1, 28);
  std::vector<UInt8> bytes(kPacketLength, 0);
  bytes[0] = 0xF0;
  bytes[1] = 0x7E;
  bytes[2] = inDeviceID & 0x7F;
  bytes[3] = kPacket;
  bytes[4] = inNumber & 0x7F;
  const size_t width = BytesPerWord(bits);
  const size_t count = std::min<size_t>(inWords.size(), WordsPerPacket(bits));
  for (size_t index = 0; index < count; ++index) {
    // The offset makes the value unsigned and the shift left-justifies it, which DecodeWord
    // undoes. At 16 bits, -1 becomes 0x7FFF, then 0x7FFF0000, and goes out as 3F 7F 60.
    const UInt32 word = UInt32(inWords[index] + (SInt32(1) << (bits - 1))) << (32 - bits);
    for (size_t byte = 0; byte < width; ++byte)
      bytes[kDataOffset + index * width + byte] = UInt8((word >> (25 - 7 * byte)) & 0x7F);
  }
  // Must follow the data, which it sums. Data bytes not filled by words stay 0.
  bytes[kChecksumOffset] = Checksum(bytes);
  bytes[kPacketLength - 1] = 0xF7;
  return bytes;
}

std::vector<UInt8> SimSDSSampler::Handshake(UInt8 inDeviceID, UInt8 inType, UInt8 inNumber) {
  return {0xF0, 0x7E, UInt8(inDeviceID & 0x7F), inType, UInt8(inNumber & 0x7F), 0xF7};
}

// 120 data bytes divided by BytesPerWord. The two must use the same limits, or the words would run
// into the checksum.
UInt32 SimSDSSampler::WordsPerPacket(UInt8 inBits) {
  return inBits <= 7 ? 120 : inBits <= 14 ? 60 : inBits <= 21 ? 40 : 30;
}
