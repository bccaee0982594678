// The simulated SMDI sampler: its message queue, its sample memory and the transfers both ways.
#include "SCSI/Sim/SCSISimSMDISampler.h"

#include <algorithm>

namespace {

// Carries SMDI messages over two SCSI commands: SEND hands a message to Take, which queues the
// answers, and RECEIVE collects them from the front of mQueue. Transfers run one at a time in
// mTransfer, and each incoming message moves its state on. Samples are kept as wire bytes in
// shared buffers, so packets can be served without copying and stay valid after the sample is
// replaced. mLock covers queue, samples, scripts and transfer.
constexpr UInt8 kSend = 0x0A, kReceive = 0x08;
// Four bytes of tag, two of ID, two of sub-ID and three of body length. Body offsets in Take
// therefore start at 11.
constexpr UInt32 kHeader = 11;
constexpr UInt16 kIdentify = 0x0001, kReject = 0x0002, kAck = 0x0100, kWait = 0x0102, kSendNext = 0x0103,
                 kEndProc = 0x0104, kAbort = 0x0105, kDataPacket = 0x0110, kHeaderRequest = 0x0120,
                 kSampleHeader = 0x0121, kBeginTransfer = 0x0122, kDelete = 0x0124;

// Most significant byte first. Bytes past the end count as zero rather than being read: three
// bytes asked of 01 02 give 0x010200.
UInt32 Get(std::span<const UInt8> inBytes, size_t inAt, size_t inCount) {
  UInt32 value = 0;
  for (size_t i = 0; i < inCount; ++i) value = (value << 8) | (inAt + i < inBytes.size() ? inBytes[inAt + i] : 0);
  return value;
}

// Writes the low inCount bytes, most significant first: 44100 in three bytes is 00 AC 44. Higher
// bits are dropped.
void Put(std::vector<UInt8>& ioBytes, UInt32 inValue, size_t inCount) {
  for (size_t i = inCount; i-- > 0;) ioBytes.push_back(UInt8(inValue >> (8 * i)));
}

// Whole bytes per word, rounded up: 12 bits take 2 bytes, and 0 bits take none, which callers have
// to check for.
UInt32 Width(UInt8 inBits) { return (UInt32(inBits) + 7) / 8; }

}  // namespace

SCSISimSMDISampler::SCSISimSMDISampler(SMDISimOptions inOptions)
    : SCSISimTarget(inOptions.scsi), mOptions(std::move(inOptions)) {}
SCSISimSMDISampler::~SCSISimSMDISampler() = default;

// The announced length is independent of the body given. A data packet needs this, because its
// words travel separately in the answer's tail.
std::vector<UInt8> SCSISimSMDISampler::LyingMessage(UInt16 inID, UInt16 inSubID, UInt32 inAnnounced,
                                                    const std::vector<UInt8>& inBody) {
  std::vector<UInt8> message = {'S', 'M', 'D', 'I'};
  Put(message, inID, 2);
  Put(message, inSubID, 2);
  Put(message, inAnnounced, 3);
  message.insert(message.end(), inBody.begin(), inBody.end());
  return message;
}

std::vector<UInt8> SCSISimSMDISampler::Message(UInt16 inID, UInt16 inSubID, const std::vector<UInt8>& inBody) {
  return LyingMessage(inID, inSubID, UInt32(inBody.size()), inBody);
}

void SCSISimSMDISampler::Store(UInt32 inNumber, SMDISimSample inSample) {
  Memory memory{std::move(inSample), nullptr};
  // The wire bytes must be made before the words are dropped on the next line; afterwards they are
  // the only copy. Both happen before the lock is taken, so a long conversion does not hold up
  // commands.
  memory.wire = Bytes(memory.header);
  memory.header.words = {};
  std::lock_guard lock(mLock);
  mSamples[inNumber] = std::move(memory);
}

std::optional<SMDISimSample> SCSISimSMDISampler::Sample(UInt32 inNumber) const {
  std::lock_guard lock(mLock);
  const auto found = mSamples.find(inNumber);
  if (found == mSamples.end()) return std::nullopt;
  SMDISimSample sample = found->second.header;
  // Words are rebuilt from the wire bytes on each call, so a word that went through a transfer
  // comes back at the precision of its bit width.
  sample.words = Words(sample, *found->second.wire);
  return sample;
}

void SCSISimSMDISampler::Erase(UInt32 inNumber) {
  std::lock_guard lock(mLock);
  mSamples.erase(inNumber);
}

void SCSISimSMDISampler::SetWaitAnswers(UInt32 inCount) {
  std::lock_guard lock(mLock);
  mOptions.waitAnswers = inCount;
}

void SCSISimSMDISampler::SetAckPacketLength(UInt32 inLength) {
  std::lock_guard lock(mLock);
  mOptions.ackPacketLength = inLength;
}

void SCSISimSMDISampler::ScriptNext(UInt16 inMessageID, std::vector<std::vector<UInt8>> inAnswers) {
  std::lock_guard lock(mLock);
  // Answers the next well-formed message with this ID, once. A second call for the same ID
  // replaces the first, and an empty list makes the sampler stay silent.
  mScripts[inMessageID] = std::move(inAnswers);
}

std::vector<std::vector<UInt8>> SCSISimSMDISampler::Received() const {
  std::lock_guard lock(mLock);
  return mReceived;
}

std::optional<SCSISimReply> SCSISimSMDISampler::Command(std::span<const UInt8> inCDB, std::span<const UInt8> inOut,
                                                        UInt32 inAllocation) {
  if (inCDB.empty() || (inCDB[0] != kSend && inCDB[0] != kReceive)) return std::nullopt;
  std::lock_guard lock(mLock);
  if (inCDB[0] == kSend) {
    Take(inOut);
    // SEND itself succeeds even for a message the sampler refuses; the refusal is a Reject message
    // waiting for the next RECEIVE.
    return SCSISimReply::Good();
  }
  if (mQueue.empty()) return SCSISimReply::Good();
  Answer& front = mQueue.front();
  // An answer leaves the queue only when the allocation holds all of it. An initiator can thus
  // read 11 bytes to learn the length, then ask again and get the whole message from its start.
  if (inAllocation >= front.Size()) {
    Answer answer = std::move(front);
    mQueue.pop_front();
    return SCSISimReply::Good(std::move(answer.head), answer.tail, std::move(answer.keep));
  }
  // The answer's first bytes; it stays at the head of the queue.
  const size_t head = std::min<size_t>(inAllocation, front.head.size());
  // With a 14-byte head, an allocation of 20 gives the head and 6 tail bytes. The keep pointer is
  // copied, not moved, because the queued answer still needs its buffer.
  return SCSISimReply::Good(std::vector<UInt8>(front.head.begin(), front.head.begin() + std::ptrdiff_t(head)),
                            front.tail.first(inAllocation - head), front.keep);
}

void SCSISimSMDISampler::Reply(std::vector<UInt8> inAnswer) {
  // Waits go ahead of the real answer: with waitAnswers at 2 the initiator receives wait, wait,
  // answer.
  for (UInt32 i = 0; i < mOptions.waitAnswers; ++i) mQueue.push_back({Message(kWait, 0)});
  mQueue.push_back({std::move(inAnswer)});
}

std::vector<UInt8> SCSISimSMDISampler::Reject() const { return Message(kReject, 0, {0x00, 0x02, 0x00, 0x00}); }

UInt32 SCSISimSMDISampler::AckLength(UInt32 inAsked) const {
  // A set ackPacketLength overrides everything, even when it exceeds what was asked. Otherwise the
  // smaller side wins: 8192 asked with a maximum of 4096 gives 4096.
  if (mOptions.ackPacketLength != 0) return mOptions.ackPacketLength;
  return std::min(inAsked, mOptions.maxPacket);
}

// The words as the wire carries them: each left-justified in its bytes, most significant byte first.
std::shared_ptr<const std::vector<UInt8>> SCSISimSMDISampler::Bytes(const SMDISimSample& inSample) {
  const UInt32 width = Width(inSample.bits);
  auto bytes = std::make_shared<std::vector<UInt8>>(inSample.words.size() * width);
  UInt8* to = bytes->data();
  const UInt32 shift = 8 * width - inSample.bits;  // below 8
  for (const SInt32 word : inSample.words) {
    // A 12-bit word has a shift of 4, so 0x123 becomes 0x1230 and goes out as 12 30. The unsigned
    // type keeps the shift of negative words well defined.
    const UInt32 justified = UInt32(word) << shift;
    for (UInt32 b = width; b-- > 0;) *to++ = b < 4 ? UInt8(justified >> (8 * b)) : UInt8(0);
  }
  return bytes;
}

// The words the wire bytes hold (a last word not whole left out).
std::vector<SInt32> SCSISimSMDISampler::Words(const SMDISimSample& inHeader, const std::vector<UInt8>& inWire) {
  const UInt32 width = Width(inHeader.bits);
  std::vector<SInt32> words;
  if (width == 0 || width > 4) return words;
  words.reserve(inWire.size() / width);
  const int unused = int(32 - 8 * width);
  for (size_t at = 0; at + width <= inWire.size(); at += width) {
    UInt32 value = 0;
    for (UInt32 b = 0; b < width; ++b) value = (value << 8) | inWire[at + b];
    // The word is pushed to the top of 32 bits so that the signed shift back copies its sign. For
    // 12 bits, FF F0 becomes 0xFFF00000, and 20 places down that is -1.
    words.push_back(SInt32(value << unused) >> (unused + int(8 * width - inHeader.bits)));
  }
  return words;
}

void SCSISimSMDISampler::Take(std::span<const UInt8> inMessage) {
  const bool packet = inMessage.size() >= kHeader && Get(inMessage, 4, 2) == kDataPacket;
  // Without byte tracing a data packet is recorded as its 11-byte header and 3-byte packet number,
  // which keeps long transfers from filling memory. The whole message is still processed below.
  const size_t kept = packet && !Options().traceBytes ? std::min<size_t>(inMessage.size(), 14) : inMessage.size();
  mReceived.emplace_back(inMessage.begin(), inMessage.begin() + std::ptrdiff_t(kept));
  const bool tagged = inMessage.size() >= kHeader && Get(inMessage, 0, 4) == 0x534D4449;
  // A message whose bytes are not all there (a SEND cut short) is refused, never taken as whole.
  if (!tagged || inMessage.size() != kHeader + Get(inMessage, 8, 3)) {
    Reply(Reject());
    return;
  }
  const UInt16 id = UInt16(Get(inMessage, 4, 2));
  const UInt16 sub = UInt16(Get(inMessage, 6, 2));
  // Looked up after the length check, so a malformed message does not use up a script. Scripted
  // answers are queued as given, without wait messages, and the normal handling is skipped, so the
  // transfer state stays as it was.
  if (auto script = mScripts.find(id); script != mScripts.end()) {
    for (auto& answer : script->second) mQueue.push_back({std::move(answer)});
    mScripts.erase(script);
    return;
  }
  switch (id) {
    case kIdentify:
      Reply(sub == 0 ? Message(kIdentify, 1) : Reject());
      return;
    case kHeaderRequest: {
      const auto found = mSamples.find(Get(inMessage, 11, 3));
      if (found == mSamples.end()) {
        Reply(Reject());
        return;
      }
      const SMDISimSample& sample = found->second.header;
      std::vector<UInt8> body;
      // The body layout here is the one kSampleHeader parses below.
      Put(body, found->first, 3);
      body.push_back(sample.bits);
      body.push_back(sample.channels);
      Put(body, sample.periodNs, 3);
      Put(body, sample.frames, 4);
      Put(body, sample.loopStart, 4);
      Put(body, sample.loopEnd, 4);
      body.push_back(sample.loopControl);
      Put(body, sample.pitch, 2);
      Put(body, sample.pitchFraction, 2);
      // The name's length has to fit one byte, so longer names are cut at 255.
      const size_t nameLength = std::min<size_t>(sample.name.size(), 255);
      body.push_back(UInt8(nameLength));
      body.insert(body.end(), sample.name.begin(), sample.name.begin() + std::ptrdiff_t(nameLength));
      Reply(Message(kSampleHeader, 0, body));
      return;
    }
    case kSampleHeader: {
      const UInt32 number = Get(inMessage, 11, 3);
      if (number >= kSamples) {
        Reply(Reject());
        return;
      }
      // Any earlier transfer is dropped. The new data gathers apart from mSamples, so a stored
      // sample of this number survives until the transfer is complete.
      mTransfer = {};
      mTransfer.active = true;
      mTransfer.sending = true;
      mTransfer.number = number;
      mTransfer.arrived = std::make_shared<std::vector<UInt8>>();
      SMDISimSample& sample = mTransfer.sample;
      // Offsets are the body's plus 11: number at 11, bits at 14, frames at 19, name length at 36,
      // name from 37.
      sample.bits = inMessage[14];
      sample.channels = inMessage[15];
      sample.periodNs = Get(inMessage, 16, 3);
      sample.frames = Get(inMessage, 19, 4);
      sample.loopStart = Get(inMessage, 23, 4);
      sample.loopEnd = Get(inMessage, 27, 4);
      sample.loopControl = inMessage[31];
      sample.pitch = UInt16(Get(inMessage, 32, 2));
      sample.pitchFraction = UInt16(Get(inMessage, 34, 2));
      const size_t nameLength = std::min<size_t>(inMessage[36], inMessage.size() - 37);
      sample.name.assign(inMessage.begin() + 37, inMessage.begin() + 37 + std::ptrdiff_t(nameLength));
      std::vector<UInt8> body;
      Put(body, number, 3);
      Put(body, AckLength(mOptions.maxPacket), 3);
      Reply(Message(kBeginTransfer, 1, body));
      return;
    }
    case kBeginTransfer: {
      const UInt32 number = Get(inMessage, 11, 3);
      const UInt32 asked = Get(inMessage, 14, 3);
      // The same message has two meanings. After a sample header it confirms the packet length,
      // and packet 0 is asked for; otherwise it opens a transfer out of the sampler. The sending
      // flag is the initiator's view: set when data comes in here.
      if (mTransfer.active && mTransfer.sending && mTransfer.number == number) {
        mTransfer.packetLength = asked;
        std::vector<UInt8> body;
        Put(body, 0, 3);
        Reply(Message(kSendNext, 0, body));
        return;
      }
      if (mSamples.find(number) == mSamples.end()) {
        Reply(Reject());
        return;
      }
      mTransfer = {};
      mTransfer.active = true;
      mTransfer.number = number;
      mTransfer.packetLength = AckLength(asked);
      std::vector<UInt8> body;
      Put(body, number, 3);
      Put(body, mTransfer.packetLength, 3);
      Reply(Message(kBeginTransfer, 1, body));
      return;
    }
    case kSendNext: {
      const auto found = mSamples.find(mTransfer.number);
      // The sample is looked up on each request, so erasing it midway gets the next request
      // refused.
      if (!mTransfer.active || mTransfer.sending || found == mSamples.end()) {
        Reply(Reject());
        return;
      }
      // Taken at the first packet and held to the end, so a Store to the same number during the
      // transfer does not mix two versions.
      if (!mTransfer.wire) mTransfer.wire = found->second.wire;
      const std::vector<UInt8>& bytes = *mTransfer.wire;
      // The end is reported on the request after the last packet. 88200 bytes in packets of 4096
      // make 21 full ones and one of 2184; the 23rd request gets kEndProc.
      if (mTransfer.offset >= bytes.size()) {
        mTransfer = {};
        Reply(Message(kEndProc, 0));
        return;
      }
      // The packet's head, then its words served in place from the sample's memory.
      const size_t length = std::min<size_t>(mTransfer.packetLength, bytes.size() - mTransfer.offset);
      Answer answer{LyingMessage(kDataPacket, 0, UInt32(3 + length))};
      // The requested packet number is only echoed. Which bytes are sent depends on the offset, so
      // packets go out in sequence.
      Put(answer.head, Get(inMessage, 11, 3), 3);
      answer.tail = std::span<const UInt8>(bytes).subspan(mTransfer.offset, length);
      // The tail merely points into the buffer; this reference keeps it alive while the answer is
      // queued, even if the transfer ends or the sample is erased.
      answer.keep = mTransfer.wire;
      mTransfer.offset += UInt32(length);
      // Same waits as in Reply, which takes plain bytes and cannot pass on a tail.
      for (UInt32 i = 0; i < mOptions.waitAnswers; ++i) mQueue.push_back({Message(kWait, 0)});
      mQueue.push_back(std::move(answer));
      return;
    }
    case kDataPacket: {
      if (!mTransfer.active || !mTransfer.sending || inMessage.size() < 14) {
        Reply(Reject());
        return;
      }
      SMDISimSample& sample = mTransfer.sample;
      const UInt32 width = Width(sample.bits);
      if (width == 0 || width > 4) {
        Reply(Reject());
        return;
      }
      // Computed in 64 bits, because frames alone can fill 32. For 44100 mono frames of 16 bits it
      // is 88200.
      const UInt64 total = UInt64(sample.frames) * sample.channels * width;
      // The word bytes as they came (a word may straddle two packets); the words are read from them
      // when asked for.
      mTransfer.offset += UInt32(inMessage.size() - 14);
      mTransfer.arrived->insert(mTransfer.arrived->end(), inMessage.begin() + 14, inMessage.end());
      if (mTransfer.offset >= total) {
        // The sample is a reference into mTransfer, so it must be moved out before the reset on
        // the next line.
        mSamples[mTransfer.number] = Memory{std::move(sample), std::move(mTransfer.arrived)};
        mTransfer = {};
        Reply(Message(kEndProc, 0));
        return;
      }
      std::vector<UInt8> body;
      // Asks for the number after the one just received. Three bytes are sent, so 0xFFFFFF is
      // followed by 0.
      Put(body, Get(inMessage, 11, 3) + 1, 3);
      Reply(Message(kSendNext, 0, body));
      return;
    }
    case kDelete: {
      const auto found = mSamples.find(Get(inMessage, 11, 3));
      if (found == mSamples.end()) {
        Reply(Reject());
        return;
      }
      mSamples.erase(found);
      Reply(Message(kEndProc, 0));
      return;
    }
    case kEndProc:
    case kAbort:
      // Only the transfer is forgotten: answers already queued are still delivered ahead of this
      // acknowledgement.
      mTransfer = {};
      Reply(Message(kAck, 0));
      return;
    default:
      Reply(Reject());
      return;
  }
}

// "smdi" for TESSAPHON_SCSI_SIM: a sampler holding a one-second 440 Hz tone at 44.1 kHz as sample 0.
void SCSISim::RegisterSMDIKind() {
  SCSISim::RegisterKind("smdi", [] {
    auto sampler = std::make_shared<SCSISimSMDISampler>();
    SMDISimSample tone;
    tone.frames = 44100;
    tone.name = "TONE 440";
    tone.words.resize(tone.frames);
    for (UInt32 f = 0; f < tone.frames; ++f) {
      // A triangle of 100.2 frames a period: close to 440 Hz, in whole-number steps.
      const UInt32 phase = (f * 10) % 1002;
      const SInt32 ramp = phase < 501 ? SInt32(phase) : SInt32(1002 - phase);
      tone.words[f] = (ramp - 250) * 64;
    }
    // Every tone word is in place before Store, which turns the words into wire bytes and keeps no
    // others.
    sampler->Store(0, std::move(tone));
    return sampler;
  });
}

namespace {
const bool sRegistered = (SCSISim::RegisterSMDIKind(), true);
}  // namespace
