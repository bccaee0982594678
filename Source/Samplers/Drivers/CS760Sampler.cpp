/*
 * Moves sample headers and wave data between a sampler and audio files over SCSI, using MIDI only
 * to switch the sampler into and out of the remote mode this needs. Apart from SetSCSIMIDIMode,
 * the operations that take MIDI ports hold a RemoteMode while they work, so every way out of them
 * switches the sampler back. Receiving reads the slot's header, turns it into file parameters and
 * then saves the wave block by block; sending reads the slot's header, rewrites it and sends the
 * blocks after it. GetSamplePrms without ports, RxSample and TxSample do not switch the mode
 * themselves and need it open already. The progress window is shared state, tracked by
 * mProgressUp.
 */
#include "Samplers/Drivers/CS760Sampler.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMIDIOutPort.h"
#include "Samplers/SCSI/CRolandSCSIMsg.h"
#include "System/Ticks.h"

namespace {

constexpr SInt16 kNilP = Code16(err_NilPointer);
constexpr SInt16 kCancelled = userCanceledErr;
constexpr SInt16 kProgressText = 22, kProgressRxTitle = 26, kProgressTxTitle = 27, kProgressListTitle = 28;
constexpr UInt32 kHeader = CRolandSCSIMsg::kHeaderBytes;
constexpr UInt32 kBlock = CRolandSCSIMsg::kWaveBlockBytes;
// Found in the first name byte of a header (offset 8), it marks a slot without a sample.
constexpr UInt8 kEmptyMark = 0x7F;
// Selects what an SMReceiveData or SMSendData call carries for a slot: its header or its wave
// blocks.
constexpr short kHeaderCommand = 1, kWaveCommand = 0;

// Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int.
UInt32 LE32(const unsigned char* inBytes) {
  return UInt32(inBytes[0]) | UInt32(inBytes[1]) << 8 | UInt32(inBytes[2]) << 16 | UInt32(inBytes[3]) << 24;
}

// Sends the mode message and waits for the sampler's echo; `sent` tells whether the message went out.
SInt16 SwitchMode(UInt8 inSCSIMode, CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice, bool* outSent) {
  *outSent = false;
  // No SCSI interface is needed, as this message only travels over MIDI. The same object then
  // serves as the pattern for the echo.
  CRolandSCSIMsg message(nullptr);
  message.SetSCSIMIDIMode(inSCSIMode, inDevice);
  // The pause lies on the SCSI side of each switch: before the message when leaving remote mode,
  // after the echo when entering it.
  if (inSCSIMode == 0) Delay(CS760Sampler::kTicksToWaitSetRemote, nullptr);
  // An echo left over from an earlier switch is not this one's.
  inIn->MidiFlush();
  inOut->TxMessage(message.GetMidiDataPacket());
  *outSent = true;
  // By now the sent flag is true, so a caller can tell a missing echo from a message that never
  // went out.
  if (!inIn->WaitForMIDIMessage(&message, true, true, CS760Sampler::kRemoteAnswerTicks)) return kSCSISamplerNotThere;
  if (inSCSIMode != 0) Delay(CS760Sampler::kTicksToWaitSetRemote, nullptr);
  return 0;
}

// Remote mode for one operation: opened at the start, closed at the end whenever the open went out.
class RemoteMode {
public:
  RemoteMode(CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice) : mIn(inIn), mOut(inOut), mDevice(inDevice) {
    // A missing echo leaves mSent true and mResult non-zero: Open() is false, yet the destructor
    // still switches back, since the sampler may have obeyed without answering.
    mResult = SwitchMode(1, mIn, mOut, mDevice, &mSent);
  }
  // The result of switching back is dropped, so the operation's own result stands. This waits for
  // the echo too, and both ports must outlive the object.
  ~RemoteMode() {
    bool sent = false;
    if (mSent) SwitchMode(0, mIn, mOut, mDevice, &sent);
  }
  // A copy would send the closing message a second time.
  RemoteMode(const RemoteMode&) = delete;
  RemoteMode& operator=(const RemoteMode&) = delete;
  bool Open() const { return mResult == 0; }

private:
  CMIDIInPort* mIn;
  CMIDIOutPort* mOut;
  UInt8 mDevice;
  bool mSent = false;
  SInt16 mResult = 0;
};

}  // namespace

CS760Sampler::CS760Sampler(SCSIInterface* inAddress) : CSCSISampler(inAddress) {}

CS760Sampler::~CS760Sampler() { EndProgress(); }

void CS760Sampler::BeginProgress(UInt32 inTotal, SInt16 inTitle) {
  ProgressInitialize(SInt32(inTotal), 20, inTitle, kProgressText, 1, 1);
  ProgressStart(0);
  mProgressUp = true;
}

// The flag makes a repeated call harmless, so the destructor can call this whether or not an
// operation ended its own window.
void CS760Sampler::EndProgress() {
  if (mProgressUp) ProgressEnd();
  mProgressUp = false;
}

// The code is the index into kSamplingFreq. Only an exact match counts: a rate that is not in the
// table gets code 1, not the nearest entry.
UInt8 CS760Sampler::FrequencyCode(UInt32 inRate) {
  for (UInt8 code = 0; code < 8; ++code)
    if (kSamplingFreq[code] == inRate) return code;
  return 1;
}

UInt32 CS760Sampler::SamplingFreq(UInt8 inCode) { return inCode < 8 ? kSamplingFreq[inCode] : 44100; }

// Inverse of LoopType for the types named here; other types become 2, which LoopType reads back as
// no loop.
UInt8 CS760Sampler::LoopMode(SInt16 inLoopType) {
  switch (inLoopType) {
    case kLoopForward: return 0;
    case kLoopForwardBackward: return 4;
    case kLoopSampler: return 5;
    default: return 2;
  }
}

SInt16 CS760Sampler::LoopType(UInt8 inLoopMode) {
  switch (inLoopMode) {
    case 0: return kLoopForward;
    case 4: return kLoopForwardBackward;
    // 5 is what a loop of type 2 is written with; 6 is the sampler's own.
    case 5:
    // Mode 6 does not survive a round trip: it is read as kLoopSampler, which LoopMode writes as
    // 5.
    case 6: return kLoopSampler;
    default: return kLoopNone;
  }
}

// Unlike RemoteMode, this leaves the sampler in the mode it sets; the caller has to switch back.
SInt16 CS760Sampler::SetSCSIMIDIMode(UInt8 inSCSIMode, CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice) {
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (inIn == nullptr || inOut == nullptr) return kNilP;
  bool sent = false;
  return SwitchMode(inSCSIMode, inIn, inOut, inDevice, &sent);
}

// The check needs remote mode and therefore MIDI ports, so the form without them answers false.
bool CS760Sampler::IsSamplerThere() { return false; }

bool CS760Sampler::IsSamplerThere(SCSIInterface* inAddress, CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice) {
  // The interface stays set after the call, for later operations as well; null keeps the present
  // one.
  if (inAddress != nullptr) SetSCSIInterface(inAddress);
  return IsSamplerThere(inIn, inOut, inDevice);
}

bool CS760Sampler::IsSamplerThere(CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice) {
  if (inIn == nullptr || inOut == nullptr || CheckScsiID() != 0) return false;
  // Must be open before the SCSI query below, and closes only after the answer has been worked
  // out.
  RemoteMode remote(inIn, inOut, inDevice);
  if (!remote.Open()) return false;
  CRolandSCSIMsg message(&mSCSIInterface);
  return message.IsSamplerThere();
}

// Gives a length-prefixed string that keeps the header's padding spaces, so outName needs
// kNameBytes + 1 bytes.
SInt16 CS760Sampler::SampleHdr2SampleName(const unsigned char* inHeader, unsigned char* outName) {
  if (inHeader == nullptr || outName == nullptr) return kNilP;
  outName[0] = UInt8(kNameBytes);
  std::memcpy(&outName[1], &inHeader[8], kNameBytes);
  return 0;
}

SInt16 CS760Sampler::SampleHdr2AudioFilePrms(const unsigned char* inHeader, CAudioFilePrms* outPrms,
                                             unsigned char* outName) {
  if (inHeader == nullptr || outPrms == nullptr || outName == nullptr) return kNilP;
  // Checked before anything is written, so an empty slot leaves both out-arguments untouched.
  if (inHeader[8] == kEmptyMark) return kSCSISamplerNoSuchSample;
  SampleHdr2SampleName(inHeader, outName);
  const SInt16 type = LoopType(inHeader[44]);
  const UInt32 segments = UInt32(inHeader[50]) | UInt32(inHeader[51]) << 8;
  // The header counts whole segments, so the length includes whatever fills up the last one.
  const UInt32 frames = segments * kSegmentFrames;
  // Loop points are stored in 1/256 frames and the fraction is dropped: bytes 00 64 00 00 give
  // 25600, which is frame 100.
  const UInt32 loopStart = LE32(&inHeader[28]) / 256;
  UInt32 loopEnd = LE32(&inHeader[32]) / 256;
  // Only a forward loop has its end adjusted, and only with the first flag clear, the second set
  // and a length other than 0.
  if (type == kLoopForward && GetKnownSmplOffsetLoopsFlag() == 0 && GetUnknownSmplOffsetLoopsFlag() != 0 &&
      GetUnknownSmplOffsetLoopsLen() != 0)
    loopEnd = OffsetLoopEndReceived(loopEnd, GetUnknownSmplOffsetLoopsLen(), frames);
  // A slot holds one channel; ScsiTx puts a stereo sample into two neighbouring slots.
  outPrms->SetNumOfChannels(1);
  outPrms->SetNumOfFrames(frames);
  outPrms->SetSamplingFreq(float(SamplingFreq(inHeader[52])));
  CAudioMidiPrms midi;
  midi.SetBaseNote(inHeader[53]);
  outPrms->SetAudioMidiPrms(&midi);
  CAudioLoop loop(loopStart, loopEnd, type);
  outPrms->SetAudioLoop(&loop);
  return 0;
}

// Opens no remote mode: it is the common part of the overload with MIDI ports and of ScsiRx, which
// both hold it open around the call.
SInt16 CS760Sampler::GetSamplePrms(UInt16 inSlot, CAudioFilePrms* outPrms, unsigned char* outName) {
  if (inSlot >= kSlots) return kS760SlotTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (outPrms == nullptr || outName == nullptr) return kNilP;
  CRolandSCSIMsg message(&mSCSIInterface);
  if (!message.IsSamplerThere()) return kSCSISamplerNotThere;
  unsigned char header[kHeader] = {};
  if (const SInt16 read = message.SMReceiveData(header, kHeader, kHeaderCommand, short(inSlot)); read != 0) return read;
  return SampleHdr2AudioFilePrms(header, outPrms, outName);
}

SInt16 CS760Sampler::GetSamplePrms(UInt16 inSlot, CMIDIInPort* inIn, CMIDIOutPort* inOut, CAudioFilePrms* outPrms,
                                   unsigned char* outName, UInt8 inDevice) {
  if (inSlot >= kSlots) return kS760SlotTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (inIn == nullptr || inOut == nullptr) return kNilP;
  RemoteMode remote(inIn, inOut, inDevice);
  if (!remote.Open()) return kSCSISamplerNotThere;
  // outPrms and outName are checked in there, so a null one is reported only after the mode
  // switch.
  return GetSamplePrms(inSlot, outPrms, outName);
}

// outNames must have room for kSlots entries. After an error or a cancel, the entries filled so
// far stay and the rest are untouched.
SInt16 CS760Sampler::ListOfSampleNames(unsigned char (*outNames)[kNameEntryBytes], CMIDIInPort* inIn,
                                       CMIDIOutPort* inOut, UInt8 inDevice) {
  if (outNames == nullptr || inIn == nullptr || inOut == nullptr) return kNilP;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  RemoteMode remote(inIn, inOut, inDevice);
  if (!remote.Open()) return kSCSISamplerNotThere;
  CRolandSCSIMsg message(&mSCSIInterface);
  if (!message.IsSamplerThere()) return kSCSISamplerNotThere;
  BeginProgress(kSlots, kProgressListTitle);
  SInt16 result = 0;
  unsigned char header[kHeader] = {};
  for (UInt32 slot = 0; slot < kSlots && result == 0; ++slot) {
    unsigned char* entry = outNames[slot];
    result = message.SMReceiveData(header, kHeader, kHeaderCommand, short(slot));
    if (result != 0) break;
    if (header[8] == kEmptyMark) {
      static const char kEmpty[] = " empty";
      // sizeof counts the terminating zero as well, so the length byte is 6.
      entry[0] = UInt8(sizeof kEmpty - 1);
      std::memcpy(&entry[1], kEmpty, sizeof kEmpty - 1);
    } else {
      SampleHdr2SampleName(header, entry);
    }
    if (ProgressUpdate(SInt32(slot)) == kCancelled) result = kCancelled;
  }
  // The loop is left by break, not return, so the window closes after a failure too.
  EndProgress();
  return result;
}

// Appends nothing to a shortfall: outWritten tells how many frames reached the file, also after an
// error or a cancel, and is 0 when the file is null.
SInt16 CS760Sampler::RxSample(UInt32 inSlot, CAudioFile* inFile, UInt32 inFrames, UInt32* outWritten) {
  if (outWritten != nullptr) *outWritten = 0;
  if (inFile == nullptr) return kNilP;
  CRolandSCSIMsg message(&mSCSIInterface);
  // Whole blocks only; a remainder in inFrames would be dropped. ScsiRx passes a multiple of
  // kSegmentFrames.
  const UInt32 blocks = inFrames / kSegmentFrames;
  std::vector<unsigned char> block(kBlock);
  std::vector<float> samples(kSegmentFrames);
  float* pointer = samples.data();
  BeginProgress(blocks, kProgressRxTitle);
  UInt32 position = 0;
  SInt16 result = 0;
  for (UInt32 index = 0; index < blocks && result == 0; ++index) {
    result = message.SMReceiveData(block.data(), kBlock, kWaveCommand, short(inSlot));
    if (result != 0) break;
    // The blocks come in order, each of 9216 bytes of samples.
    if (CSCSIMessage::GetBytes(&block[0], 2) != (index & 0xFFFF) || CSCSIMessage::GetBytes(&block[6], 2) != 0x2400) {
      result = kS760BadTransfer;
      break;
    }
    // Samples are 16-bit, low byte first, and the SInt16 cast restores the sign: bytes 00 40 give
    // 16384 and so 0.5, bytes 00 80 give -32768 and so -1.0.
    for (UInt32 i = 0; i < kSegmentFrames; ++i)
      samples[i] = float(SInt16(UInt16(block[8 + 2 * i] | block[9 + 2 * i] << 8))) * (1.0f / 32768.0f);
    UInt32 written = 0;
    const SInt16 saved = inFile->SaveOrigSync(&pointer, 1, kSegmentFrames, &written, position, 0);
    // Counted before the result is looked at, so the frames of a partly saved block are included
    // in outWritten.
    position += written;
    if (saved != 0 || written != kSegmentFrames) {
      // A short write without an error code would otherwise pass as success.
      result = saved != 0 ? saved : SInt16(kResultFewerFrames);
      break;
    }
    if (ProgressUpdate(SInt32(index)) == kCancelled) result = kCancelled;
  }
  EndProgress();
  if (outWritten != nullptr) *outWritten = position;
  return result;
}

SInt16 CS760Sampler::ScsiRx(CAudioFile* inFile, UInt16 inSlot, CMIDIInPort* inIn, CMIDIOutPort* inOut,
                            UInt8 inDevice) {
  if (inSlot >= kSlots) return kS760SlotTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (inFile == nullptr || inIn == nullptr || inOut == nullptr) return kNilP;
  RemoteMode remote(inIn, inOut, inDevice);
  if (!remote.Open()) return kSCSISamplerNotThere;
  CAudioFilePrms prms;
  // Not used afterwards, but GetSamplePrms refuses a null name.
  unsigned char name[kNameBytes + 1] = {};
  if (const SInt16 got = GetSamplePrms(inSlot, &prms, name); got != 0) return got;
  UInt32 written = 0;
  const SInt16 result = RxSample(inSlot, inFile, prms.GetNumOfFrames(), &written);
  // Also runs after a failed or cancelled transfer: the frames that arrived are kept, with the
  // frame count and the loop cut down to them. With nothing written, the file's parameters stay as
  // they were.
  if (written > 0) {
    prms.SetNumOfFrames(written);
    CAudioLoop loop;
    prms.GetAudioLoop(&loop);
    LimitLoopToFrames(&loop, written);
    prms.SetAudioLoop(&loop);
    // An error of the transfer itself takes precedence over one from storing the parameters.
    if (const SInt16 stored = inFile->SetAudioFilePrms(&prms); stored != 0 && result == 0) return stored;
  }
  return result;
}

SInt16 CS760Sampler::BuildSampleHeader(UInt32 inSlot, UInt32 inSegments, const unsigned char* inName,
                                       CAudioLoop* inLoop, UInt32 inRate, UInt8 inOriginalKey, char inSuffix,
                                       unsigned char* outHeader) {
  if (outHeader == nullptr || inLoop == nullptr) return kNilP;
  unsigned char name[kNameBytes];
  // A null name gives all spaces, and a length byte above kNameBytes is cut to it.
  const UInt32 given = inName == nullptr ? 0 : std::min<UInt32>(inName[0], kNameBytes);
  for (UInt32 i = 0; i < kNameBytes; ++i) name[i] = i < given ? inName[1 + i] : UInt8(' ');
  // The suffix overwrites the end of the name instead of extending it: "Grand Piano Soft" with 'L'
  // becomes "Grand Piano S-L ".
  if (inSuffix != 0) {
    name[13] = '-';
    name[14] = UInt8(inSuffix);
    name[15] = ' ';
  }
  // The segment count is narrowed to 16 bits here; ScsiTx has refused larger ones before.
  CRolandSCSIMsg::BuildSampleHeader(outHeader, long(inSlot), FrequencyCode(inRate), UInt16(inSegments),
                                    inLoop->GetLoopStart(), inLoop->GetLoopEnd(), LoopMode(inLoop->GetLoopType()),
                                    inOriginalKey, name);
  return 0;
}

SInt16 CS760Sampler::TxSample(CAudioFile* inFile, UInt32 inStart, UInt32 inEnd, UInt16 inChannel, UInt32 inSlot) {
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (inFile == nullptr) return kNilP;
  const UInt16 channels = std::max<UInt16>(inFile->GetNumOfChannels(), 1);
  if (inChannel >= channels) return kResultBadValue;
  const UInt32 length = inEnd > inStart ? inEnd - inStart : 0;
  // 9216 bytes at two bytes a frame make 4608 frames a block, so 10000 frames give 2 full blocks,
  // a rest of 784 and 3 blocks in all. An empty range gives none and returns 0.
  const UInt32 full = length / kSegmentFrames;
  const UInt32 rest = length % kSegmentFrames;
  const UInt32 blocks = full + (rest != 0 ? 1 : 0);
  CRolandSCSIMsg message(&mSCSIInterface);
  // ReadSync fills all channels of the file, so each needs a buffer although only inChannel is
  // sent.
  std::vector<std::vector<float>> buffers(channels, std::vector<float>(kSegmentFrames, 0.0f));
  std::vector<float*> pointers;
  for (auto& buffer : buffers) pointers.push_back(buffer.data());
  std::vector<unsigned char> block(kBlock);
  // Lives outside the loop because BuildWaveData works on the same counter from block to block;
  // each sample starts again at 0.
  unsigned long counter = 0;
  BeginProgress(full, kProgressTxTitle);
  UInt32 position = inStart;
  SInt16 result = 0;
  for (UInt32 index = 0; index < blocks && result == 0; ++index) {
    const UInt32 count = index < full ? kSegmentFrames : rest;
    UInt32 read = 0;
    result = inFile->ReadSync(pointers.data(), channels, count, &read, position, 0, 1);
    if (result == 0 && read != count) result = kResultFewerFrames;
    if (result != 0) break;
    position += read;
    // After a short last read the buffer's tail still holds the block before, so count tells how
    // many frames are valid. The block goes out at its full size all the same.
    CRolandSCSIMsg::BuildWaveData(block.data(), kBlock, &counter, blocks, buffers[inChannel].data(), count);
    result = message.SMSendData(block.data(), kBlock, kWaveCommand, short(inSlot));
    // The window's total is the number of full blocks, so a partial last block neither moves it
    // nor checks for a cancel.
    if (result == 0 && index < full && ProgressUpdate(SInt32(index)) == kCancelled) result = kCancelled;
  }
  EndProgress();
  return result;
}

// Whatever can be refused without the sampler is checked before remote mode opens. For two
// channels the whole sequence of header and wave runs once per slot, so a failure in the second
// pass leaves the first slot already written.
SInt16 CS760Sampler::ScsiTx(CAudioFile* inFile, CAudioSelection* inSelection, UInt16 inSlot,
                            const unsigned char* inName, CMIDIInPort* inIn, CMIDIOutPort* inOut, UInt8 inDevice) {
  if (inSlot >= kSlots) return kS760SlotTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (inFile == nullptr || inSelection == nullptr || inIn == nullptr || inOut == nullptr) return kNilP;
  const UInt16 fileChannels = inFile->GetNumOfChannels();
  if (fileChannels == 0) return kNilP;
  const SInt16 code = inSelection->GetChannel();
  // On a file with several channels, codes 0 and 1 pick one channel and another code sends the
  // first two. A mono file ignores the code.
  const bool both = fileChannels > 1 && code != 0 && code != 1;
  const UInt16 firstChannel = fileChannels == 1 || both ? 0 : UInt16(code);
  // The second channel's slot must exist too: refused before anything goes out.
  if (both && inSlot + 1u >= kSlots) return kS760SlotTooHigh;
  const UInt32 start = inSelection->GetStart();
  const UInt32 end = inSelection->GetEnd();
  if (end <= start) return kResultBadValue;
  const UInt32 length = end - start;
  // Rounded up, which matches the blocks TxSample sends: 10000 frames need (10000 + 4607) / 4608 =
  // 3 segments.
  const UInt32 segments = (length + kSegmentFrames - 1) / kSegmentFrames;
  // The header holds the segment count in two bytes.
  if (segments > 0xFFFF) return kResultBadValue;

  CAudioLoop loop;
  inFile->GetAudioLoop(&loop);
  // A loop wholly inside the selection moves with it: for a selection of 1000 to 9000, a loop of
  // 2000 to 8000 becomes 1000 to 7000.
  if (loop.GetLoopType() != kLoopNone && loop.GetLoopStart() >= start && loop.GetLoopEnd() <= end) {
    UInt32 loopEnd = loop.GetLoopEnd() - start;
    if (GetKnownSmplOffsetLoopsFlag() == 0 && GetUnknownSmplOffsetLoopsFlag() != 0 &&
        GetUnknownSmplOffsetLoopsLen() != 0)
      loopEnd = OffsetLoopEndToSend(loopEnd, GetUnknownSmplOffsetLoopsLen(), length);
    loop.SetLoop(loop.GetLoopStart() - start, loopEnd, loop.GetLoopType());
  } else {
    // A loop that reaches outside the selection keeps its type but now spans all of it.
    loop.SetLoop(0, length, loop.GetLoopType());
  }
  CAudioFilePrms* prms = inFile->GetAudioFilePrms();
  if (prms == nullptr) return kNilP;
  CAudioMidiPrms midi;
  prms->GetAudioMidiPrms(&midi);
  // Key and rate are copied out because prms must not be used after its Release.
  const UInt8 key = UInt8(midi.GetBaseNote());
  const float rate = prms->GetSamplingFreq();
  prms->Release(nullptr);

  RemoteMode remote(inIn, inOut, inDevice);
  if (!remote.Open()) return kSCSISamplerNotThere;
  CRolandSCSIMsg message(&mSCSIInterface);
  unsigned char header[kHeader] = {};
  const UInt16 passes = both ? 2 : 1;
  for (UInt16 pass = 0; pass < passes; ++pass) {
    const UInt32 slot = inSlot + pass;
    // The slot's present header is needed for the free segment count, and is read anew in each
    // pass since the first one uses up segments.
    if (const SInt16 read = message.SMReceiveData(header, kHeader, kHeaderCommand, short(slot)); read != 0)
      return read;
    if (message.GetRemSegments(header) < segments) return kS760NotEnoughSegments;
    const char suffix = both ? (pass == 0 ? 'L' : 'R') : 0;
    // Overwrites the header just read, so the segment check has to come before it.
    BuildSampleHeader(slot, segments, inName, &loop, rate > 0 ? UInt32(rate) : 0, key, suffix, header);
    // The header goes out before the wave; if it fails, no block is sent for this slot.
    if (const SInt16 written = message.SMSendData(header, kHeader, kHeaderCommand, short(slot)); written != 0)
      return written;
    if (const SInt16 sent = TxSample(inFile, start, end, UInt16(firstChannel + pass), slot); sent != 0) return sent;
  }
  return 0;
}
