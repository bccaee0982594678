// The simulated Roland sampler: a gather of what the program sends, a memory of wire bytes by linear
// address (one address unit a wire byte: a directory byte is two nibbles, a sample two packed bytes), the
// dump it gives on a request (each data set after the program's ACK, again after ERR, EOD after the last)
// and the one it takes after WSD (each data set checked and acknowledged, ERR for a damaged one).
#include "MIDI/Sim/SimRolandSampler.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

constexpr UInt8 kRQ1 = 0x11, kDT1 = 0x12, kWSD = 0x40, kRQD = 0x41, kDAT = 0x42, kACK = 0x43, kEOD = 0x45,
                kERR = 0x4E, kRJC = 0x4F;
constexpr UInt32 kUnitsPerDAT = 128;  // 64 bytes in nibbles, or 64 samples
constexpr UInt32 kSegmentUnits = 0x6000;

}  // namespace

// Everything the sampler knows, guarded by the core's lock. OnMessage and its helpers run with the
// lock already held, while the public methods of SimRolandSampler take it themselves.
struct SimRolandSampler::State : SimInstrumentCore {
  SimRolandOptions options;

  std::unordered_map<UInt32, UInt8> memory;
  size_t damageReceived = 0;
  size_t refuse = 0, refuseSkip = 0;
  bool refuseWithRJC = false;
  // Countdown to the data set answered with RJC instead, counted from 1; 0 means none.
  size_t rejectAt = 0;

  struct Dump {
    // next moves on only when an ACK arrives, so a resend after ERR reads the same address again.
    UInt32 next = 0, end = 0;  // linear addresses of the data set out now and of the request's end
    size_t dats = 0;
    bool eodSent = false;
  };
  std::optional<Dump> tx;
  struct Take {
    UInt32 start = 0, end = 0;
  };
  std::optional<Take> rx;

  size_t Width() const { return options.model == 0x18 ? 3 : 4; }

  // Joins seven bits a byte, most significant first. The four bytes 00 03 00 00 give 3 << 14 =
  // 0xC000, the address of record 0 in bank 0 for models with four-byte addresses.
  UInt32 Linear(const UInt8* inBytes) const {
    UInt32 value = 0;
    for (size_t index = 0; index < Width(); ++index) value = (value << 7) | (inBytes[index] & 0x7F);
    return value;
  }
  void PutAddress(std::vector<UInt8>& ioBytes, UInt32 inLinear) const {
    for (size_t index = Width(); index-- > 0;) ioBytes.push_back(UInt8((inLinear >> (7 * index)) & 0x7F));
  }

  // Bank 1, record 2 lies at 0xC000 + 0x2000 + 0x200 = 0xE200. Model 0x18 has one run of records
  // and ignores the bank.
  UInt32 RecordAddress(UInt8 inBank, UInt8 inNumber) const {
    if (options.model == 0x18) return 0x2800 + UInt32(inNumber) * 0x100;
    return 0xC000 + UInt32(inBank) * 0x2000 + UInt32(inNumber) * 0x100;  // 32 records of 0x100 a bank
  }
  UInt32 AreaBase(UInt8 inArea) const {
    if (options.model == 0x18) return inArea == 0 ? 0x20000 : 0xA0000;
    return 0x200000 + UInt32(inArea) * 0x80000;
  }
  // Addresses never written read as 0, so a dump of untouched memory sends zeros rather than
  // failing.
  UInt8 Unit(UInt32 inAddress) const {
    const auto found = memory.find(inAddress);
    return found == memory.end() ? UInt8(0) : found->second;
  }

  std::vector<UInt8> Bare(UInt8 inCommand) const {
    return {0xF0, 0x41, UInt8(options.deviceID & 0x7F), options.model, inCommand, 0xF7};
  }
  std::optional<SimRolandMessage> KindOf(UInt8 inCommand) const {
    switch (inCommand) {
      case kDAT: return SimRolandMessage::DAT;
      case kACK: return SimRolandMessage::ACK;
      case kEOD: return SimRolandMessage::EOD;
      default: return std::nullopt;
    }
  }
  // What the sampler sends, with the faults scripted on its kind (the messages without one have none).
  void Send(const std::vector<UInt8>& inBytes) {
    const auto kind = KindOf(inBytes[4]);
    SimInstrumentCore::Send(kind ? int(*kind) : -1, inBytes);
  }

  // A data set (or a one-way data set) of the memory from the address, at most count units.
  std::vector<UInt8> DataSet(UInt8 inCommand, UInt32 inAddress, UInt32 inCount) const {
    std::vector<UInt8> bytes{0xF0, 0x41, UInt8(options.deviceID & 0x7F), options.model, inCommand};
    PutAddress(bytes, inAddress);
    for (UInt32 unit = 0; unit < inCount; ++unit) bytes.push_back(Unit(inAddress + unit) & 0x7F);
    // The sum starts after the five leading bytes and covers the address and the data, the same
    // span that TakeData checks.
    bytes.push_back(Checksum(bytes.data() + 5, bytes.size() - 5));
    bytes.push_back(0xF7);
    return bytes;
  }
  void SendCurrentDAT() {
    // Each call counts, resends after ERR included. With rejectAt 3, two data sets go out and the
    // third call sends RJC and ends the dump.
    if (rejectAt != 0 && --rejectAt == 0) {
      tx.reset();
      Send(Bare(kRJC));
      return;
    }
    // The last set may be short: a request of 300 units goes out as 128, 128 and 44.
    Send(DataSet(kDAT, tx->next, std::min(kUnitsPerDAT, tx->end - tx->next)));
  }

  // An address-and-size request whose length and checksum are right: its linear address and size.
  std::optional<std::pair<UInt32, UInt32>> Request(const std::vector<UInt8>& inMessage) const {
    const size_t width = Width();
    // Five leading bytes, the address, the size, the checksum and F7: 15 bytes with four-byte
    // addresses, 13 with three-byte ones. Checking the length first keeps the reads below inside
    // the message.
    if (inMessage.size() != 5 + 2 * width + 2) return std::nullopt;
    if (Checksum(&inMessage[5], 2 * width) != inMessage[5 + 2 * width]) return std::nullopt;
    return std::make_pair(Linear(&inMessage[5]), Linear(&inMessage[5 + width]));
  }
  // Applies the scripted refusals and reports whether the request was answered with one. With a
  // skip of 2 and a count of 1, two requests are carried out and the third is refused.
  bool Refused() {
    if (refuse == 0) return false;
    if (refuseSkip > 0) {
      --refuseSkip;
      return false;
    }
    --refuse;
    Send(Bare(refuseWithRJC ? kRJC : kERR));
    return true;
  }
  // A request the sampler carries out; ERR for a malformed one, the scripted refusals.
  std::optional<std::pair<UInt32, UInt32>> Accepted(const std::vector<UInt8>& inMessage) {
    const auto request = Request(inMessage);
    // Tested before Refused, so a malformed request doesn't use up a scripted refusal.
    if (!request) {
      Send(Bare(kERR));
      return std::nullopt;
    }
    if (Refused()) return std::nullopt;
    return request;
  }
  // A data set whose length, F7 and checksum are right: writes its data inside the range.
  bool TakeData(std::vector<UInt8>& ioMessage, UInt32 inStart, UInt32 inEnd) {
    const size_t first = 5 + Width();
    // Flips the lowest bit of the first data byte before the checksum is tested, so the damaged
    // set fails the test and is answered with ERR during a dump. A message without data doesn't
    // use up the count.
    if (damageReceived > 0 && ioMessage.size() > first + 2) {
      --damageReceived;
      ioMessage[first] ^= 1;
    }
    // The size test comes first because the checksum length, size minus 7, would wrap around on a
    // shorter message.
    if (ioMessage.size() < first + 2 || ioMessage.back() != 0xF7 ||
        Checksum(&ioMessage[5], ioMessage.size() - 7) != ioMessage[ioMessage.size() - 2])
      return false;
    const UInt32 address = Linear(&ioMessage[5]);
    for (size_t index = first; index + 2 < ioMessage.size(); ++index) {
      const UInt32 unit = address + UInt32(index - first);
      // Units outside the range are dropped without failing the set, which is still acknowledged.
      if (unit >= inStart && unit < inEnd) memory[unit] = ioMessage[index];
    }
    return true;
  }

  void OnMessage(std::vector<UInt8>& ioMessage) override {
    if (ioMessage.size() < 6 || ioMessage[1] != 0x41) return;
    switch (ioMessage[4]) {
      case kRQD: {
        const auto request = Accepted(ioMessage);
        if (!request) break;
        // A new request replaces a dump under way in either direction, so tx and rx are never both
        // set.
        tx = Dump{request->first, request->first + request->second, 0, false};
        rx.reset();
        // A request of size 0 has no data set to send and goes straight to EOD.
        if (tx->next >= tx->end) {
          tx->eodSent = true;
          Send(Bare(kEOD));
        } else {
          SendCurrentDAT();
        }
        break;
      }
      // The one-way request: every data set goes out in one loop without waiting for an ACK. A
      // malformed request gets no answer, and the scripted refusals don't apply.
      case kRQ1: {
        const auto request = Request(ioMessage);
        if (!request) break;
        for (UInt32 at = request->first; at < request->first + request->second; at += kUnitsPerDAT)
          Send(DataSet(kDT1, at, std::min(kUnitsPerDAT, request->first + request->second - at)));
        break;
      }
      case kACK:
        if (!tx) break;
        // This ACK answers the EOD, so the dump is over. Any earlier one confirms the set at next
        // and moves on to the following set or to EOD.
        if (tx->eodSent) {
          tx.reset();
          break;
        }
        tx->next = std::min(tx->end, tx->next + kUnitsPerDAT);
        ++tx->dats;
        if (tx->next >= tx->end) {
          tx->eodSent = true;
          Send(Bare(kEOD));
        } else {
          SendCurrentDAT();
        }
        break;
      case kERR:
        // next has not moved, so the same data set goes out again. Once EOD is out, ERR is
        // ignored.
        if (tx && !tx->eodSent) SendCurrentDAT();
        break;
      case kRJC:
        tx.reset();
        rx.reset();
        break;
      case kWSD: {
        const auto request = Accepted(ioMessage);
        if (!request) break;
        tx.reset();
        // Remembers the announced range; the data sets that follow can write only inside it.
        rx = Take{request->first, request->first + request->second};
        Send(Bare(kACK));
        break;
      }
      case kDAT:
        if (!rx) break;
        Send(Bare(TakeData(ioMessage, rx->start, rx->end) ? kACK : kERR));
        break;
      case kEOD: rx.reset(); break;
      // A one-way data set needs no WSD before it, isn't held to an announced range and gets no
      // answer.
      case kDT1: TakeData(ioMessage, 0, UINT32_MAX); break;
      default: break;
    }
  }
};

std::shared_ptr<SimRolandSampler> SimRolandSampler::Create(const SimRolandOptions& inOptions) {
  auto state = std::make_unique<State>();
  // Set before Connect, because messages can arrive on the peer's thread as soon as the handler is
  // in place, and the address width depends on the model.
  state->options = inOptions;
  state->Connect({.endpointName = inOptions.endpointName,
                  .deviceName = inOptions.deviceName,
                  .uniqueID = inOptions.uniqueID,
                  .baudRate = inOptions.baudRate});
  return std::make_shared<SimRolandSampler>(std::move(state));
}

// The base class is initialised before mState, so get() still sees the pointer that the move then
// takes.
SimRolandSampler::SimRolandSampler(std::unique_ptr<State> inState)
    : SimInstrument(inState.get()), mState(std::move(inState)) {}

// The peer must go before mState is destroyed, since its handler works on the State.
SimRolandSampler::~SimRolandSampler() { mState->peer->Remove(); }

void SimRolandSampler::SetRecord(UInt8 inBank, UInt8 inNumber, const Record& inRecord) {
  const std::lock_guard<std::mutex> hold(mState->lock);
  const UInt32 address = mState->RecordAddress(inBank, inNumber);
  // Each record byte takes two units, high nibble first: 60, or 0x3C, at index 12 becomes 3 at
  // offset 24 and 0x0C at offset 25.
  for (size_t index = 0; index < inRecord.size(); ++index) {
    mState->memory[address + 2 * UInt32(index)] = inRecord[index] >> 4;
    mState->memory[address + 2 * UInt32(index) + 1] = inRecord[index] & 0x0F;
  }
}

SimRolandSampler::Record SimRolandSampler::GetRecord(UInt8 inBank, UInt8 inNumber) const {
  const std::lock_guard<std::mutex> hold(mState->lock);
  const UInt32 address = mState->RecordAddress(inBank, inNumber);
  Record record{};
  for (size_t index = 0; index < record.size(); ++index)
    record[index] = UInt8((mState->Unit(address + 2 * UInt32(index)) & 0x0F) << 4 |
                          (mState->Unit(address + 2 * UInt32(index) + 1) & 0x0F));
  return record;
}

// Keeps the top 12 bits of each sample, seven in the first unit and five in bits 2 to 6 of the
// second. 0x1234 is stored as 0x09 and 0x0C and reads back through GetWave as 0x1230.
void SimRolandSampler::SetWave(UInt8 inArea, UInt8 inFirstSegment, const std::vector<SInt16>& inSamples) {
  const std::lock_guard<std::mutex> hold(mState->lock);
  const UInt32 address = mState->AreaBase(inArea) + UInt32(inFirstSegment) * kSegmentUnits;
  for (size_t index = 0; index < inSamples.size(); ++index) {
    const UInt16 word = UInt16(inSamples[index]);
    mState->memory[address + 2 * UInt32(index)] = UInt8((word >> 9) & 0x7F);
    mState->memory[address + 2 * UInt32(index) + 1] = UInt8(((word >> 4) & 0x1F) << 2);
  }
}

std::vector<SInt16> SimRolandSampler::GetWave(UInt8 inArea, UInt8 inFirstSegment, size_t inCount) const {
  const std::lock_guard<std::mutex> hold(mState->lock);
  const UInt32 address = mState->AreaBase(inArea) + UInt32(inFirstSegment) * kSegmentUnits;
  std::vector<SInt16> samples(inCount);
  for (size_t index = 0; index < inCount; ++index)
    samples[index] = SInt16(UInt16(mState->Unit(address + 2 * UInt32(index)) << 9 |
                                   mState->Unit(address + 2 * UInt32(index) + 1) << 2));
  return samples;
}

void SimRolandSampler::FailNext(const SimRolandFault& inFault) { mState->AddFault(inFault); }

void SimRolandSampler::DamageReceived(size_t inCount) {
  const std::lock_guard<std::mutex> hold(mState->lock);
  mState->damageReceived = inCount;
}

// Replaces whatever is left of an earlier script.
void SimRolandSampler::RefuseNext(size_t inCount, bool inWithRJC, size_t inSkip) {
  const std::lock_guard<std::mutex> hold(mState->lock);
  mState->refuseSkip = inSkip;
  mState->refuse = inCount;
  mState->refuseWithRJC = inWithRJC;
}

void SimRolandSampler::RejectAtDAT(size_t inIndex) {
  const std::lock_guard<std::mutex> hold(mState->lock);
  mState->rejectAt = inIndex;
}

std::vector<UInt8> SimRolandSampler::InboxCommands() const {
  std::vector<UInt8> commands;
  // Inbox takes the lock and returns a copy, so this method must not hold the lock itself. The
  // size test passes over stray single bytes.
  for (const auto& message : Inbox())
    if (message.size() >= 5 && message[0] == 0xF0 && message[1] == 0x41) commands.push_back(message[4]);
  return commands;
}

// The value that brings the sum to a multiple of 128: for 0x40 and 0x02 it is 0x3E, since 0x42 +
// 0x3E = 0x80.
UInt8 SimRolandSampler::Checksum(const UInt8* inBytes, size_t inCount) {
  unsigned sum = 0;
  for (size_t index = 0; index < inCount; ++index) sum += inBytes[index];
  return UInt8((0u - sum) & 0x7F);
}
