// The simulated S-760: its slots, the header and wave-block commands, and remote mode over its MIDI peer.
#include "SCSI/Sim/SCSISimS760.h"

#include <algorithm>

#include "SCSI/Sim/SCSISimAkaiSampler.h"
#include "SCSI/Sim/SCSISimSMDISampler.h"

namespace {

// Answers these three opcodes for a bank of sample slots and hands other opcodes back to the
// generic target. A message from the MIDI peer switches mRemote, and while it is off Command
// refuses all three. A header read or write rewinds the slot's block cursor, and the wave-block
// commands after it step through the slot's segments in order. MIDI, SCSI and the setters and
// getters share the slots and options under mLock.
constexpr UInt8 kRead6 = 0x08, kWrite6 = 0x0A, kTestUnitReady = 0x00;

SCSISimOptions ScsiOptions(const S760SimOptions& inOptions) {
  SCSISimOptions options;
  options.type = 3;
  options.vendor = inOptions.vendor;
  // INQUIRY bytes 16-26 the product (blank-padded), 27-29 the OS version, 30-31 blanks.
  std::string product = inOptions.product.substr(0, 11);
  product.resize(11, ' ');
  // The three version bytes go out high byte first: 0x010203 gives 01 02 03 at INQUIRY bytes 27 to
  // 29. The string is 14 long here, and the generic INQUIRY pads it to 16, which makes the two
  // blanks.
  product += char(inOptions.osVersion >> 16);
  product += char(inOptions.osVersion >> 8);
  product += char(inOptions.osVersion);
  options.product = product;
  options.bytesPerSecond = inOptions.bytesPerSecond;
  // Data bytes go into the trace only when no pace is set, so a paced run does not spend time
  // copying them.
  options.traceBytes = inOptions.bytesPerSecond == 0;
  return options;
}

// Least significant byte first: 0x6400 is stored as 00 64 00 00. The caller must have four bytes
// at outBytes.
void PutLE32(UInt8* outBytes, UInt32 inValue) {
  for (int i = 0; i < 4; ++i) outBytes[i] = UInt8(inValue >> (8 * i));
}

// Sense key 2 (not ready), used while remote mode is off. Its last code is 00, where the generic
// target's own not-ready answer has 01, so a trace reader can tell them apart.
SCSISimReply NotReady() { return SCSISimReply::Check(0x02, 0x04, 0x00); }
SCSISimReply BadField() { return SCSISimReply::Check(0x05, 0x24, 0x00); }

}  // namespace

SCSISimS760::SCSISimS760(S760SimOptions inOptions) : SCSISimTarget(ScsiOptions(inOptions)), mOptions(inOptions) {
  for (UInt32 slot = 0; slot < kSlots; ++slot) mSlots.push_back(EmptySlot(slot));
  mPeer = MIDILoopbackPeer::Create({.endpointName = mOptions.endpointName, .deviceName = mOptions.endpointName});
  // The handler captures this, so the object must stay where it is for as long as the peer can
  // deliver.
  mPeer->OnMessage([this](std::span<const UInt8> inBytes) { OnMIDI(inBytes); });
}

// The peer goes first, while the members its handler uses still exist.
SCSISimS760::~SCSISimS760() { mPeer->Remove(); }

MIDILoopbackPeer& SCSISimS760::Peer() const { return *mPeer; }

bool SCSISimS760::InRemoteMode() const {
  std::lock_guard lock(mLock);
  return mRemote;
}

void SCSISimS760::SetAnswerRemote(bool inAnswer) {
  std::lock_guard lock(mLock);
  mOptions.answerRemote = inAnswer;
}

void SCSISimS760::SetFreeSegments(UInt32 inSegments) {
  std::lock_guard lock(mLock);
  mOptions.freeSegments = inSegments;
}

UInt32 SCSISimS760::FreeSegments() const {
  std::lock_guard lock(mLock);
  return mOptions.freeSegments;
}

SCSISimS760::Slot SCSISimS760::EmptySlot(UInt32 inSlot) {
  Slot slot;
  slot.header[0] = UInt8(inSlot >> 8);
  slot.header[1] = UInt8(inSlot);
  slot.header[7] = 0x30;
  // 0x7F in the first name byte marks the slot as empty. Segments and the header write both test
  // for it before they look at the segment count.
  slot.header[8] = 0x7F;
  for (UInt32 i = 9; i < 24; ++i) slot.header[i] = ' ';
  return slot;
}

UInt32 SCSISimS760::Segments(const Slot& inSlot) {
  if (inSlot.header[8] == 0x7F) return 0;
  // The count is low byte first, unlike the slot number in bytes 0 and 1: bytes 05 01 mean 261
  // segments.
  return UInt32(inSlot.header[50]) | UInt32(inSlot.header[51]) << 8;
}

void SCSISimS760::Store(UInt32 inSlot, const S760SimSample& inSample) {
  std::array<UInt8, kHeaderBytes> header{};
  header[0] = UInt8(inSlot >> 8);
  header[1] = UInt8(inSlot);
  header[7] = 0x30;
  for (UInt32 i = 0; i < 16; ++i) header[8 + i] = i < inSample.name.size() ? UInt8(inSample.name[i]) : UInt8(' ');
  // Positions are held in 1/256 frame, so the lowest byte is zero here: frame 100 is stored as
  // 25600, the bytes 00 64 00 00.
  PutLE32(&header[28], inSample.loopStart * 256);
  PutLE32(&header[32], inSample.loopEnd * 256);
  PutLE32(&header[36], (inSample.loopEnd + 10) * 256);
  PutLE32(&header[40], (inSample.loopEnd + 14) * 256);
  header[44] = inSample.loopMode;
  // Rounded up, so one frame more than a full segment takes two. StoreRaw fills the rest of the
  // last segment with zeros.
  const UInt32 segments = UInt32((inSample.samples.size() + kSegmentFrames - 1) / kSegmentFrames);
  header[50] = UInt8(segments);
  header[51] = UInt8(segments >> 8);
  header[52] = inSample.frequencyCode;
  header[53] = inSample.originalKey;
  // StoreRaw takes mLock itself, so Store must not hold it here.
  StoreRaw(inSlot, header, inSample.samples);
}

void SCSISimS760::StoreRaw(UInt32 inSlot, const std::array<UInt8, kHeaderBytes>& inHeader,
                           std::vector<SInt16> inSamples) {
  std::lock_guard lock(mLock);
  if (inSlot >= kSlots) return;
  Slot& slot = mSlots[inSlot];
  slot.header = inHeader;
  slot.samples = std::move(inSamples);
  // The header decides the length: samples are cut or zero-filled to its segment count. Command
  // indexes whole segments and relies on this. The free-segment count is not touched.
  slot.samples.resize(size_t(Segments(slot)) * kSegmentFrames, 0);
  slot.readBlock = slot.writeBlock = 0;
}

void SCSISimS760::Erase(UInt32 inSlot) {
  std::lock_guard lock(mLock);
  if (inSlot < kSlots) mSlots[inSlot] = EmptySlot(inSlot);
}

std::array<UInt8, SCSISimS760::kHeaderBytes> SCSISimS760::Header(UInt32 inSlot) const {
  std::lock_guard lock(mLock);
  return inSlot < kSlots ? mSlots[inSlot].header : std::array<UInt8, kHeaderBytes>{};
}

std::vector<SInt16> SCSISimS760::Samples(UInt32 inSlot) const {
  std::lock_guard lock(mLock);
  return inSlot < kSlots ? mSlots[inSlot].samples : std::vector<SInt16>{};
}

std::vector<std::vector<UInt8>> SCSISimS760::MIDIReceived() const {
  std::lock_guard lock(mLock);
  return mMIDIReceived;
}

void SCSISimS760::ClearMIDIReceived() {
  std::lock_guard lock(mLock);
  mMIDIReceived.clear();
}

void SCSISimS760::OnMIDI(std::span<const UInt8> inBytes) {
  std::vector<UInt8> echo;
  {
    std::lock_guard lock(mLock);
    for (UInt8 byte : inBytes) {
      // A message may be spread over several calls, so mGather lives between them. A new F0 drops
      // an unfinished message.
      if (byte == 0xF0) mGather.clear();
      mGather.push_back(byte);
      if (byte != 0xF7) continue;
      const std::vector<UInt8> message = std::move(mGather);
      mGather.clear();
      // Complete messages are recorded before any check, so unrecognised ones show up in
      // MIDIReceived too.
      mMIDIReceived.push_back(message);
      // F0 41 dev 34 12, the address 01 00 00 08, the data 00 0x, the checksum, F7.
      if (message.size() != 13 || message[1] != 0x41 || message[3] != 0x34 || message[4] != 0x12) continue;
      if (message[5] != 0x01 || message[6] != 0x00 || message[7] != 0x00 || message[8] != 0x08) continue;
      UInt32 sum = 0;
      // Address, data and checksum must add up to a multiple of 128. For remote on, 01 + 08 + 01
      // is 0x0A, so the checksum is 0x76 and the sum 0x80.
      for (size_t i = 5; i <= 11; ++i) sum += message[i];
      if ((sum & 0x7F) != 0 || message[9] != 0x00 || message[10] > 1) continue;
      mRemote = message[10] == 1;
      // The mode has changed by now whether or not an answer is wanted. If one call brings several
      // valid messages, the last is echoed.
      if (mOptions.answerRemote) echo = message;
    }
  }
  // Sent after mLock is released, so that anything the send sets off can call back into this
  // object without a deadlock.
  if (!echo.empty()) mPeer->Send(echo);
}

std::optional<SCSISimReply> SCSISimS760::Command(std::span<const UInt8> inCDB, std::span<const UInt8> inOut,
                                                 UInt32 inAllocation) {
  if (inCDB.empty()) return std::nullopt;
  const UInt8 opcode = inCDB[0];
  // Tested before remote mode, so INQUIRY and REQUEST SENSE still get their generic answers while
  // remote mode is off.
  if (opcode != kTestUnitReady && opcode != kRead6 && opcode != kWrite6) return std::nullopt;
  std::lock_guard lock(mLock);
  if (!mRemote) return NotReady();
  // In remote mode the generic handler decides, so SetReady and its sense codes still apply.
  if (opcode == kTestUnitReady) return std::nullopt;
  if (inCDB.size() < 6 || inCDB[1] > 1) return BadField();
  const UInt32 number = UInt32(inCDB[2]) << 8 | inCDB[3];
  if (number >= kSlots) return BadField();
  Slot& slot = mSlots[number];
  const bool header = inCDB[1] == 1;
  if (opcode == kRead6 && header) {
    std::vector<UInt8> data(slot.header.begin(), slot.header.end());
    // The free count is filled in at reading time, high byte first and capped at 65535, so 70000
    // reads as FF FF.
    const UInt32 free = std::min<UInt32>(mOptions.freeSegments, 0xFFFF);
    data[4] = UInt8(free >> 8);
    data[5] = UInt8(free);
    data.resize(std::min<size_t>(data.size(), inAllocation));
    slot.readBlock = 0;
    return SCSISimReply::Good(std::move(data));
  }
  if (opcode == kWrite6 && header) {
    if (inOut.size() < kHeaderBytes) return BadField();
    const UInt32 before = Segments(slot);
    std::array<UInt8, kHeaderBytes> taken{};
    std::copy_n(inOut.begin(), kHeaderBytes, taken.begin());
    // Bytes 4 and 5 belong to the free count that a header read supplies, so what the initiator
    // put there is not stored.
    taken[4] = taken[5] = 0;
    const UInt32 wanted = taken[8] == 0x7F ? 0 : (UInt32(taken[50]) | UInt32(taken[51]) << 8);
    // The slot's present segments count as free, since the new header replaces them. With 10 free
    // and 4 held, 12 is accepted and leaves 2, while 15 is refused with slot and count unchanged.
    if (wanted > mOptions.freeSegments + before) return SCSISimReply::Check(0x05, 0x55, 0x00);
    mOptions.freeSegments = mOptions.freeSegments + before - wanted;
    slot.header = taken;
    // The old wave is gone from here on. Blocks written next fill zeroed memory from segment 0.
    slot.samples.assign(size_t(wanted) * kSegmentFrames, 0);
    slot.readBlock = slot.writeBlock = 0;
    return SCSISimReply::Good();
  }
  const UInt32 blocks = UInt32(slot.samples.size() / kSegmentFrames);
  if (opcode == kRead6) {
    if (blocks == 0) return BadField();
    const UInt32 index = slot.readBlock;
    // The read cursor wraps: three segments are served as 0, 1, 2, 0. It moves on even when a
    // small allocation cuts the reply short.
    slot.readBlock = (index + 1) % blocks;
    std::vector<UInt8> data(kBlockBytes, 0);
    data[0] = UInt8(index >> 8);
    data[1] = UInt8(index);
    data[2] = UInt8(blocks >> 8);
    data[3] = UInt8(blocks);
    data[6] = 0x24;
    for (UInt32 i = 0; i < kSegmentFrames; ++i) {
      const UInt16 word = UInt16(slot.samples[size_t(index) * kSegmentFrames + i]);
      data[8 + 2 * i] = UInt8(word);
      data[9 + 2 * i] = UInt8(word >> 8);
    }
    data.resize(std::min<size_t>(data.size(), inAllocation));
    return SCSISimReply::Good(std::move(data));
  }
  // A wave block written: the next of the slot's segments.
  if (inOut.size() < kBlockBytes || slot.writeBlock >= blocks) return BadField();
  // The write cursor does not wrap, so once the last segment is filled further blocks are refused
  // until a header is written. The place comes from this cursor, not from the block's own first
  // bytes.
  const UInt32 index = slot.writeBlock++;
  for (UInt32 i = 0; i < kSegmentFrames; ++i)
    slot.samples[size_t(index) * kSegmentFrames + i] = SInt16(UInt16(inOut[8 + 2 * i] | inOut[9 + 2 * i] << 8));
  return SCSISimReply::Good();
}

// "s760" for TESSAPHON_SCSI_SIM: a sampler holding a one-second 440 Hz tone at 44.1 kHz in slot 0.
void SCSISim::RegisterS760Kind() {
  SCSISim::RegisterKind("s760", [] {
    auto sampler = std::make_shared<SCSISimS760>();
    S760SimSample tone;
    tone.name = "TONE 440";
    tone.samples.resize(44100);
    for (UInt32 f = 0; f < tone.samples.size(); ++f) {
      // One period is 1002 / 10 = 100.2 frames, about 440.1 Hz. Phase runs in even steps, so the
      // ramp spans 0 to 500 and the samples -16000 to 16000, well inside 16 bits.
      const UInt32 phase = (f * 10) % 1002;
      const SInt32 ramp = phase < 501 ? SInt32(phase) : SInt32(1002 - phase);
      tone.samples[f] = SInt16((ramp - 250) * 64);
    }
    sampler->Store(0, tone);
    return sampler;
  });
}

void SCSISim::RegisterSamplerKinds() {
  RegisterSMDIKind();
  RegisterS760Kind();
  RegisterAkaiKind();
}

namespace {
// The comma expression only supplies a value to initialise with; the registration runs as a side
// effect of static initialisation.
const bool sRegistered = (SCSISim::RegisterS760Kind(), true);
}  // namespace
