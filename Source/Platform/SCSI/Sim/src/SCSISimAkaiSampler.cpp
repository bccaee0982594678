// The simulated Akai sampler: its mode, its two outboxes, its sample memory and the transfers both ways.
#include "SCSI/Sim/SCSISimAkaiSampler.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Answers an initiator from two outboxes, one for messages and one for sample data, both empty at
// the start. Command decodes the CDB and passes sent bytes to Take (messages) or TakeData (sample
// words); those fill the outboxes or the sample memory, and later enquiry and receive commands
// drain them. A mode command with a non-zero first flag must come before any transfer. Storing a
// sample takes two steps: a header message opens mPending, and the data that follow complete it.
// One mutex guards the state, taken by the public calls and by Command, so the private helpers run
// with it already held.
constexpr UInt8 kMode = 0x09, kSend = 0x0C, kEnquiry = 0x0D, kReceive = 0x0E, kInquiry = 0x12;
constexpr UInt8 kEOX = 0xF7;
constexpr char kCharacters[] = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ#+-.";
constexpr size_t kHeaderBytes = 192;

// Two 7-bit bytes, low part first: 2C 02 gives 44 + 2 * 128 = 300. When the pair does not fit in
// the message the result is 0, which is also a valid sample number.
UInt16 Word7(std::span<const UInt8> inBytes, size_t inAt) {
  if (inAt + 1 >= inBytes.size()) return 0;
  return UInt16((inBytes[inAt] & 0x7F) | ((inBytes[inAt + 1] & 0x7F) << 7));
}

// Four 7-bit groups, lowest first, gathered from the top down: 00 02 00 00 gives 256. Groups past
// the end count as 0.
UInt32 Number28(std::span<const UInt8> inBytes, size_t inAt) {
  UInt32 value = 0;
  for (size_t i = 4; i-- > 0;) value = (value << 7) | (inAt + i < inBytes.size() ? inBytes[inAt + i] & 0x7F : 0);
  return value;
}

void PutWord7(std::vector<UInt8>& ioBytes, UInt32 inValue) {
  ioBytes.push_back(UInt8(inValue & 0x7F));
  ioBytes.push_back(UInt8((inValue >> 7) & 0x7F));
}

// Low nibble first, so 0xA5 goes out as 05 0A. Cases 0x34 and 0x0B in Take join nibbles in the
// same order.
void PutNibbles(std::vector<UInt8>& ioBytes, const UInt8* inData, size_t inCount) {
  for (size_t i = 0; i < inCount; ++i) {
    ioBytes.push_back(UInt8(inData[i] & 0x0F));
    ioBytes.push_back(UInt8(inData[i] >> 4));
  }
}

// A character's code is its index in kCharacters: '0' is 0, 'A' is 11, '.' is 40. Lower case folds
// to upper, and anything not in the table becomes 10, the space. NUL is tested apart because
// strchr would find the string's terminator and give 41.
UInt8 Code(char inCharacter) {
  char c = inCharacter >= 'a' && inCharacter <= 'z' ? char(inCharacter - 'a' + 'A') : inCharacter;
  const char* found = c == '\0' ? nullptr : std::strchr(kCharacters, c);
  return UInt8(found != nullptr ? found - kCharacters : 10);
}

char Character(UInt8 inCode) { return inCode <= 40 ? kCharacters[inCode] : ' '; }

// Always 12 codes: a longer name is cut, a shorter one is filled with the space code.
std::array<UInt8, 12> Codes(const std::string& inName) {
  std::array<UInt8, 12> codes{};
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = i < inName.size() ? Code(inName[i]) : 10;
  return codes;
}

}  // namespace

// The length written at 26 is the one TakeData later relies on when this header is sent back. A
// loop from 1000 to 5000 puts 5000 at 38 and the loop's length, 4000, at 44; an end at or before
// the start leaves both 0.
AkaiSimSample AkaiSimSample::Make(const std::string& inName, std::vector<SInt16> inWords, UInt16 inRate,
                                  UInt32 inLoopStart, UInt32 inLoopEnd, UInt8 inBaseNote) {
  AkaiSimSample sample;
  sample.words = std::move(inWords);
  const bool loop = inLoopEnd > inLoopStart;
  sample.header[0] = 3;
  sample.header[1] = inRate > 22050 ? 1 : 0;
  sample.header[2] = inBaseNote;
  const auto codes = Codes(inName);
  std::copy(codes.begin(), codes.end(), sample.header.begin() + 3);
  sample.header[15] = inRate == 44100 || inRate == 22050 ? 0x80 : 0;
  sample.header[16] = loop ? 1 : 0;
  sample.header[19] = loop ? 0 : 2;
  const UInt32 length = UInt32(sample.words.size());
  sample.Set(26, length, 4);
  sample.Set(34, length, 4);
  sample.Set(38, loop ? inLoopEnd : 0, 4);
  sample.Set(44, loop ? inLoopEnd - inLoopStart : 0, 4);
  sample.Set(48, loop ? 9999 : 0, 2);
  sample.Set(138, inRate, 2);
  return sample;
}

// Reads from the highest byte down, the reverse of Set: 44 AC at 138 gives 0xAC44, 44100. Neither
// checks its range, so inAt + inCount must stay within 192.
UInt32 AkaiSimSample::Get(size_t inAt, size_t inCount) const {
  UInt32 value = 0;
  for (size_t i = inCount; i-- > 0;) value = (value << 8) | header[inAt + i];
  return value;
}

void AkaiSimSample::Set(size_t inAt, UInt32 inValue, size_t inCount) {
  for (size_t i = 0; i < inCount; ++i) header[inAt + i] = UInt8(inValue >> (8 * i));
}

std::string AkaiSimSample::Name() const {
  std::string name;
  for (size_t i = 0; i < 12; ++i) name += Character(header[3 + i]);
  return name;
}

// The base class is initialised before the members, so inOptions.scsi is read before inOptions is
// moved from.
SCSISimAkaiSampler::SCSISimAkaiSampler(AkaiSimOptions inOptions)
    : SCSISimTarget(inOptions.scsi), mOptions(std::move(inOptions)) {}
SCSISimAkaiSampler::~SCSISimAkaiSampler() = default;

// The six extra bytes are the five of the head and the closing F7; byte 2 keeps the 0 the vector
// starts with. Function 0x7F without a body gives F0 47 00 7F 48 F7.
std::vector<UInt8> SCSISimAkaiSampler::Message(UInt8 inFunction, const std::vector<UInt8>& inBody) {
  // Sized once: one allocation a reply.
  std::vector<UInt8> message(inBody.size() + 6);
  message[0] = 0xF0;
  message[1] = 0x47;
  message[3] = inFunction;
  message[4] = 0x48;
  std::copy(inBody.begin(), inBody.end(), message.begin() + 5);
  message.back() = kEOX;
  return message;
}

// Replaces the pointer and not the sample behind it, so words still being handed out from an
// earlier sample of that number stay valid through mDataKeep or the reply.
void SCSISimAkaiSampler::Store(UInt32 inNumber, AkaiSimSample inSample) {
  std::lock_guard lock(mLock);
  mSamples[inNumber] = std::make_shared<const AkaiSimSample>(std::move(inSample));
}

std::optional<AkaiSimSample> SCSISimAkaiSampler::Sample(UInt32 inNumber) const {
  std::lock_guard lock(mLock);
  const auto found = mSamples.find(inNumber);
  if (found == mSamples.end()) return std::nullopt;
  return *found->second;
}

UInt32 SCSISimAkaiSampler::Count() const {
  std::lock_guard lock(mLock);
  return UInt32(mSamples.size());
}

void SCSISimAkaiSampler::SetPrograms(std::vector<std::string> inNames) {
  std::lock_guard lock(mLock);
  mPrograms = std::move(inNames);
}

void SCSISimAkaiSampler::SetMisc(UInt8 inItem, UInt16 inIndex, std::vector<UInt8> inValue) {
  std::lock_guard lock(mLock);
  mMisc[{inItem, inIndex}] = std::move(inValue);
}

void SCSISimAkaiSampler::SetPieceSize(UInt32 inBytes) {
  std::lock_guard lock(mLock);
  mOptions.pieceSize = inBytes;
}

void SCSISimAkaiSampler::SetDataPieceSize(UInt32 inBytes) {
  std::lock_guard lock(mLock);
  mOptions.dataPieceSize = inBytes;
}

void SCSISimAkaiSampler::SetBusyReplies(UInt32 inCount) {
  std::lock_guard lock(mLock);
  mBusyReplies = inCount;
}

// Replaces a script for the function that has not been used yet. An empty list still makes an
// entry, which is how Take knows to stay silent.
void SCSISimAkaiSampler::ScriptNext(UInt8 inFunction, std::vector<std::vector<UInt8>> inReplies) {
  std::lock_guard lock(mLock);
  mScripts[inFunction] = std::move(inReplies);
}

std::vector<std::vector<UInt8>> SCSISimAkaiSampler::Received() const {
  std::lock_guard lock(mLock);
  return mReceived;
}

size_t SCSISimAkaiSampler::SampleDataReceived() const {
  std::lock_guard lock(mLock);
  return mDataReceived;
}

std::pair<UInt8, UInt8> SCSISimAkaiSampler::Mode() const {
  std::lock_guard lock(mLock);
  return mMode;
}

std::vector<UInt8> SCSISimAkaiSampler::Done(UInt8 inError) const { return {0xF0, 0x47, 0x00, 0x16, 0x48, inError, kEOX}; }

// A value set by SetMisc or message 0x34 wins over the defaults. The counts come straight from the
// containers, since Count() would lock mLock a second time. 300 samples give 2C 01.
std::vector<UInt8> SCSISimAkaiSampler::Misc(UInt8 inItem, UInt16 inIndex) const {
  static constexpr size_t kLengths[] = {0, 1, 2, 4, 5, 6, 12, 16};
  const size_t length = inItem < 8 ? kLengths[inItem] : 0;
  if (const auto found = mMisc.find({inItem, inIndex}); found != mMisc.end()) return found->second;
  std::vector<UInt8> value(length, 0);
  const size_t count = inItem == 2 && inIndex == 9 ? mSamples.size() : inItem == 2 && inIndex == 8 ? mPrograms.size() : 0;
  if (inItem == 2) {
    value[0] = UInt8(count);
    value[1] = UInt8(count >> 8);
  }
  if (inItem == 1 && inIndex == 20) value[0] = 2;
  return value;
}

std::optional<SCSISimReply> SCSISimAkaiSampler::Command(std::span<const UInt8> inCDB, std::span<const UInt8> inOut,
                                                        UInt32 inAllocation) {
  if (inCDB.empty()) return std::nullopt;
  // Held to the end of the command; Take, TakeData, Reply, Done and Misc rely on it and must not
  // lock again.
  std::lock_guard lock(mLock);
  const UInt8 opcode = inCDB[0];
  // Only an INQUIRY asking for at most 9 bytes gets the short form; one asking for 36 passes on
  // and ends in nullopt, no reply from this class.
  if (opcode == kInquiry && mOptions.ownInquiry && inCDB.size() >= 5 && inCDB[4] <= 9) {
    // The sampler's own short form: C7 in byte 0, 48 in byte 6, the model in byte 7.
    std::vector<UInt8> data(9, 0);
    data[0] = 0xC7;
    data[6] = 0x48;
    data[7] = *mOptions.ownInquiry;
    data.resize(std::min<size_t>(data.size(), inAllocation));
    return SCSISimReply::Good(std::move(data));
  }
  if (opcode == kMode) {
    mMode = {inCDB.size() > 2 ? inCDB[2] : 0, inCDB.size() > 3 ? inCDB[3] : 0};
    mOutbox.clear();
    mSent = 0;
    mData = {};
    mDataKeep.reset();
    mPending = {};
    return SCSISimReply::Good();
  }
  if (opcode != kSend && opcode != kEnquiry && opcode != kReceive) return std::nullopt;
  // The flags start at 0, so this also refuses transfers before the first mode command.
  if (mMode.first == 0) return SCSISimReply::Check(0x02, 0x04, 0x00);
  const bool sampleData = inCDB.size() > 5 && (inCDB[5] & 0x80) != 0;
  if (opcode == kSend) {
    if (sampleData)
      TakeData(inOut);
    else
      Take(inOut);
    return SCSISimReply::Good();
  }
  if (opcode == kEnquiry) {
    // An enquiry consumes nothing. The piece sizes limit only the number announced here; a receive
    // is bounded by its allocation. With pieces of 100, a 392-byte header reply is announced as
    // 100, 100, 100 and 92 if the initiator takes just what it is told.
    size_t waiting = 0;
    if (sampleData) {
      waiting = mData.size();
      if (mOptions.dataPieceSize != 0) waiting = std::min<size_t>(waiting, mOptions.dataPieceSize);
    } else if (!mOutbox.empty()) {
      waiting = mOutbox.front().size() - mSent;
      if (mOptions.pieceSize != 0) waiting = std::min<size_t>(waiting, mOptions.pieceSize);
    }
    return SCSISimReply::Good({UInt8(waiting >> 16), UInt8(waiting >> 8), UInt8(waiting)});
  }
  std::vector<UInt8> data;
  if (sampleData) {
    const size_t count = std::min<size_t>(mData.size(), inAllocation);
    if (count == 0) return SCSISimReply::Good();
    const std::span<const UInt8> bytes = mData.first(count);
    mData = mData.subspan(count);
    // The reply needs its own share of the memory, because the next line lets go of the outbox's
    // share once the last byte is handed out.
    std::shared_ptr<const void> keep = mDataKeep;
    if (mData.empty()) mDataKeep.reset();
    return SCSISimReply::Good({}, bytes, std::move(keep));
  } else if (!mOutbox.empty()) {
    const std::vector<UInt8>& front = mOutbox.front();
    // One receive never runs on into the next message. The bytes are copied before pop_front
    // destroys the message they come from.
    const size_t count = std::min<size_t>(front.size() - mSent, inAllocation);
    data.assign(front.begin() + std::ptrdiff_t(mSent), front.begin() + std::ptrdiff_t(mSent + count));
    mSent += count;
    if (mSent == front.size()) {
      mOutbox.pop_front();
      mSent = 0;
    }
  }
  return SCSISimReply::Good(std::move(data));
}

// Data may come in pieces of any size. Without an open header they are counted and dropped, as are
// bytes beyond the length the header names.
void SCSISimAkaiSampler::TakeData(std::span<const UInt8> inBytes) {
  mDataReceived += inBytes.size();
  if (!mPending.active) return;
  mPending.bytes.insert(mPending.bytes.end(), inBytes.begin(), inBytes.end());
  const size_t wanted = size_t(mPending.sample.Get(26, 4)) * 2;
  if (mPending.bytes.size() < wanted) return;
  // Whole: the words, least significant byte first, and the sample stored.
  mPending.sample.words.resize(wanted / 2);
  // Bytes 34 12 become 0x1234, and 00 80 becomes -32768.
  for (size_t i = 0; i < wanted / 2; ++i)
    mPending.sample.words[i] = SInt16(UInt16(mPending.bytes[2 * i] | (mPending.bytes[2 * i + 1] << 8)));
  mSamples[mPending.number] = std::make_shared<const AkaiSimSample>(std::move(mPending.sample));
  mPending = {};
}

// Each message is recorded before it is checked, so Received() shows malformed ones too.
void SCSISimAkaiSampler::Take(std::span<const UInt8> inMessage) {
  mReceived.emplace_back(inMessage.begin(), inMessage.end());
  if (inMessage.size() < 6 || inMessage[0] != 0xF0 || inMessage[1] != 0x47 || inMessage.back() != kEOX) {
    Reply(Done(3));
    return;
  }
  const UInt8 function = inMessage[3];
  // A scripted message is not carried out: a scripted 0x14 leaves its sample in place. The script
  // serves once.
  if (auto script = mScripts.find(function); script != mScripts.end()) {
    for (auto& reply : script->second) Reply(std::move(reply));
    mScripts.erase(script);
    return;
  }
  switch (function) {
    case 0x02:
    case 0x04: {
      std::vector<UInt8> body;
      if (function == 0x04) {
        PutWord7(body, UInt32(mSamples.size()));
        // The map runs in ascending number, but the list carries names only. With samples 0 and 2
        // held, the second name belongs to number 2, not 1.
        for (const auto& [number, sample] : mSamples)
          body.insert(body.end(), sample->header.begin() + 3, sample->header.begin() + 15);
      } else {
        PutWord7(body, UInt32(mPrograms.size()));
        for (const std::string& name : mPrograms) {
          const auto codes = Codes(name);
          body.insert(body.end(), codes.begin(), codes.end());
        }
      }
      Reply(Message(UInt8(function + 1), body));
      return;
    }
    case 0x0A: {
      const UInt16 number = Word7(inMessage, 5);
      const auto found = mSamples.find(number);
      if (found == mSamples.end()) {
        Reply(Done(1));
        return;
      }
      std::vector<UInt8> body;
      PutWord7(body, number);
      PutNibbles(body, found->second->header.data(), kHeaderBytes);
      Reply(Message(0x0B, body));
      return;
    }
    case 0x0C: {
      const UInt16 number = Word7(inMessage, 5);
      const UInt32 first = Number28(inMessage, 7), count = Number28(inMessage, 11);
      const auto found = mSamples.find(number);
      // The range may end exactly at the last word: of 1000 words, 100 from 900 are served and 101
      // are refused.
      if (found == mSamples.end() || UInt64(first) + count > found->second->words.size()) {
        Reply(Done(2));
        return;
      }
      Reply(Done());
      // The words, least significant byte first, after what still waits: in place from the sample when
      // nothing waits and the host's order is the wire's, else gathered into a buffer of their own.
      const SInt16* from = found->second->words.data() + first;
      const size_t bytes = size_t(count) * 2;
      if (mData.empty() && std::endian::native == std::endian::little) {
        mData = std::span<const UInt8>(reinterpret_cast<const UInt8*>(from), bytes);
        mDataKeep = found->second;
      } else {
        // The bytes still waiting are copied first, so they go out ahead of the new ones, and
        // before mDataKeep lets go of the memory they lie in.
        auto gathered = std::make_shared<std::vector<UInt8>>(mData.begin(), mData.end());
        gathered->reserve(mData.size() + bytes);
        for (UInt32 i = 0; i < count; ++i) {
          gathered->push_back(UInt8(UInt16(from[i]) & 0xFF));
          gathered->push_back(UInt8(UInt16(from[i]) >> 8));
        }
        // The span is taken once the buffer has its final size; moving the pointer afterwards
        // leaves the bytes where they are.
        mData = std::span<const UInt8>(*gathered);
        mDataKeep = std::move(gathered);
      }
      return;
    }
    case 0x14: {
      const auto found = mSamples.find(Word7(inMessage, 5));
      if (found == mSamples.end()) {
        Reply(Done(1));
        return;
      }
      // Words of this sample already waiting in the outbox survive, as mDataKeep shares its
      // ownership.
      mSamples.erase(found);
      Reply(Done());
      return;
    }
    case 0x33: {
      const UInt16 index = Word7(inMessage, 5);
      const UInt8 item = inMessage.size() > 7 ? inMessage[7] : 0;
      const std::vector<UInt8> value = Misc(item, index);
      std::vector<UInt8> body;
      // Message bytes 5-6 hold the index, 7 the item, 8-9 zero, 10-11 the value's length and from
      // 12 its nibbles; case 0x34 reads the same layout.
      PutWord7(body, index);
      body.push_back(item);
      PutWord7(body, 0);
      PutWord7(body, UInt32(value.size()));
      PutNibbles(body, value.data(), value.size());
      Reply(Message(0x34, body));
      return;
    }
    case 0x34: {
      const UInt16 index = Word7(inMessage, 5);
      const UInt8 item = inMessage.size() > 7 ? inMessage[7] : 0;
      std::vector<UInt8> value;
      // The value ends at F7 or the message's end; the length in bytes 10-11 is not consulted.
      for (size_t at = 12; at + 1 < inMessage.size() && inMessage[at] != kEOX; at += 2)
        value.push_back(UInt8((inMessage[at] & 0x0F) | (inMessage[at + 1] << 4)));
      mMisc[{item, index}] = std::move(value);
      Reply(Done());
      return;
    }
    case 0x0B: {
      // The header's nibbles must all be there.
      if (inMessage.size() != 7 + 2 * kHeaderBytes + 1) {
        Reply(Done(4));
        return;
      }
      // A new header discards a send that is not yet whole.
      mPending = {};
      mPending.active = true;
      mPending.number = Word7(inMessage, 5);
      for (size_t i = 0; i < kHeaderBytes; ++i)
        mPending.sample.header[i] = UInt8((inMessage[7 + 2 * i] & 0x0F) | (inMessage[8 + 2 * i] << 4));
      for (UInt32 i = 0; i < mBusyReplies; ++i) Reply(Message(0x7C));
      Reply(Message(0x7F));
      // No data will follow a header of length 0, so an empty call completes and stores the sample
      // at once.
      if (mPending.sample.Get(26, 4) == 0) TakeData({});
      return;
    }
    default:
      Reply(Done(3));
      return;
  }
}

// "akai" for TESSAPHON_SCSI_SIM: an S3000 holding a one-second 440 Hz tone at 44.1 kHz as sample 0.
void SCSISim::RegisterAkaiKind() {
  // Each call of the factory builds a fresh sampler with its own memory.
  SCSISim::RegisterKind("akai", [] {
    auto sampler = std::make_shared<SCSISimAkaiSampler>();
    std::vector<SInt16> tone(44100);
    // The phase advances 10 a frame and wraps at 1002, so the pitch is 44100 / 100.2, about 440.1
    // Hz. The ramp runs from 0 to 501 and back, giving samples from -16000 to 16064, within
    // SInt16.
    for (size_t f = 0; f < tone.size(); ++f) {
      const UInt32 phase = UInt32(f * 10) % 1002;  // a triangle of 100.2 frames a period
      const SInt32 ramp = phase < 501 ? SInt32(phase) : SInt32(1002 - phase);
      tone[f] = SInt16((ramp - 250) * 64);
    }
    sampler->Store(0, AkaiSimSample::Make("TONE 440", std::move(tone)));
    return sampler;
  });
}

namespace {
// The comma expression runs the registration during static initialisation and yields true to
// initialise the constant.
const bool sRegistered = (SCSISim::RegisterAkaiKind(), true);
}  // namespace
