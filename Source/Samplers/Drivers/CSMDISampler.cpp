/*
 * Moves samples between an audio file and a sampler over SCSI with SMDI messages, and also reads
 * headers and name lists and deletes samples. ScsiRx reads a header, then RxSample asks for
 * numbered packets and decodes them into the file; ScsiTx sends a header, opens the transfer, and
 * TxSample streams 16-bit words. Two fields carry state between calls: mBitsPerSample, set when a
 * header is read, and mNegSMDIBufferLength, the packet size settled while a transfer is being
 * opened. Both must be settled before packets flow, so the header step comes first. The sampler ID
 * selects the variations between devices.
 */
#include "Samplers/Drivers/CSMDISampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CXDataUtilities.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Samplers/SCSI/CSMDIMessage.h"
#include "System/Ticks.h"

namespace {

constexpr SInt16 kNilP = Code16(err_NilPointer);
constexpr SInt16 kAssert = Code16(err_AssertFailed);
constexpr SInt16 kCancelled = userCanceledErr;
constexpr UInt32 kProbeTicks = 120;
constexpr UInt32 kBuffer = CSMDIMessage::kBufferLength;
constexpr UInt32 kFrameChunk = 4096;  // frames read from the file at a time when sending
constexpr SInt16 kProgressText = 22, kProgressRxTitle = 26, kProgressTxTitle = 27, kProgressListTitle = 28;
constexpr UInt8 kNoLoop = 0x7F;

// The message object of one exchange and its two buffers.
struct Exchange {
  // Allocation failure leaves a null pointer instead of throwing, so callers test Ready() before
  // touching a member. The trailing () zeroes both buffers.
  explicit Exchange(SCSIInterface* inAddress)
      : message(new (std::nothrow) CSMDIMessage(inAddress)),
        request(new (std::nothrow) unsigned char[kBuffer]()),
        reply(new (std::nothrow) unsigned char[kBuffer]()) {}
  bool Ready() const { return message && request && reply; }
  std::unique_ptr<CSMDIMessage> message;
  std::unique_ptr<unsigned char[]> request;
  std::unique_ptr<unsigned char[]> reply;
  UInt32 replyLength = 0;
};

// The sample as a 16-bit word: x 32768, truncated toward zero, clamped (so a received word sent back is
// the same word); NaN is silence.
SInt16 Word16(float inSample) {
  // NaN is caught first because clamp would let it through, and converting it to an integer is
  // undefined. Otherwise 0.5 gives 16384, and 1.0 gives 32768, which is clamped to 32767.
  if (std::isnan(inSample)) return 0;
  return SInt16(std::clamp(std::trunc(double(inSample) * 32768.0), -32768.0, 32767.0));
}

// A received word of 1 to 4 bytes, most significant first, as a signed value of its width.
SInt32 Word(const unsigned char* inBytes, UInt32 inWidth) {
  // The bytes are gathered unsigned, pushed to the top of the 32 bits and shifted back down, which
  // copies the sign bit into the unused part. With width 2, FF FE becomes 0xFFFE, then 0xFFFE0000,
  // then -2. A width of 0 would shift by 32, which is undefined, so the width must be 1 to 4.
  UInt32 value = 0;
  for (UInt32 i = 0; i < inWidth; ++i) value = (value << 8) | inBytes[i];
  const int unused = int(32 - 8 * inWidth);
  return SInt32(value << unused) >> unused;
}

// Whole frames of interleaved words into the channels' buffers from index `at` (scales 1/128, 1/32768,
// 2^-23, 2^-31 by width).
void DecodeFrames(const unsigned char* inBytes, UInt32 inFrames, UInt32 inWidth, UInt16 inChannels,
                  std::vector<std::vector<float>>& ioBuffers, UInt32 inAt) {
  if (inFrames == 0) return;
  // One or two channels through the files' own decoders (big-endian, signed, the same scales).
  if (inChannels <= 2) {
    // With one channel, inChannels - 1 is 0 and both pointers name the same buffer, so the array
    // has no unset entry.
    float* buffers[2] = {ioBuffers[0].data(), ioBuffers[inChannels - 1].data()};
    CXDataUtilities::GetData(reinterpret_cast<const char*>(inBytes), inChannels, inFrames, buffers, inAt,
                             SInt32(inWidth), 0, false);
    return;
  }
  // The divisor is half the range of the width: 128 for one byte, 32768 for two. The constant is
  // unsigned because four bytes need bit 31.
  const float scale = float(1.0 / double(1u << (8 * inWidth - 1)));
  for (UInt32 f = 0; f < inFrames; ++f)
    for (UInt16 c = 0; c < inChannels; ++c, inBytes += inWidth)
      ioBuffers[c][inAt + f] = float(Word(inBytes, inWidth)) * scale;
}

// Names carry their length in the first byte and have no terminator. A longer name is cut to
// inMaxLength, so outName needs inMaxLength + 1 bytes; bytes after the copied text are left as
// they were.
void CopyName(const unsigned char* inName, unsigned char* outName, UInt32 inMaxLength) {
  const UInt32 length = std::min<UInt32>(inName[0], inMaxLength);
  outName[0] = UInt8(length);
  std::memcpy(&outName[1], &inName[1], length);
}

}  // namespace

// The packet size starts from the stored setting, but opening a transfer can replace it, so the
// field need not match the setting later on.
CSMDISampler::CSMDISampler(SInt16 inSMDISamplerID, SCSIInterface* inAddress)
    : CSCSISampler(inAddress), mSMDISamplerID(inSMDISamplerID), mNegSMDIBufferLength(GetNegSMDIBufferLength()) {}

CSMDISampler::~CSMDISampler() { EndProgress(); }

// Accepts 1 to kMaxPacketData and changes the stored setting alone. An existing object keeps its
// own mNegSMDIBufferLength until SendASampleHeader reads the setting again.
SInt16 CSMDISampler::SetNegSMDIBufferLength(UInt32 inLength) {
  if (inLength < 1 || inLength > CSMDIMessage::kMaxPacketData) return kResultBadValue;
  CAppSeams::SetSetting(EAppSetting::SamplerSMDIBufferLength, inLength);
  return 0;
}

UInt32 CSMDISampler::GetNegSMDIBufferLength() {
  return UInt32(CAppSeams::GetSetting(EAppSetting::SamplerSMDIBufferLength));
}

// Sets mProgressUp so that EndProgress knows there is a display to take down.
void CSMDISampler::BeginProgress(UInt32 inTotal, SInt16 inTitle) {
  ProgressInitialize(SInt32(inTotal), 20, inTitle, kProgressText, 1, 1);
  ProgressStart(0);
  mProgressUp = true;
}

// The flag makes a repeated call do nothing, which lets the destructor call this whether or not a
// transfer already ended its own display.
void CSMDISampler::EndProgress() {
  if (mProgressUp) ProgressEnd();
  mProgressUp = false;
}

bool CSMDISampler::IsSamplerThere() {
  CSMDIMessage message(&mSCSIInterface);
  return message.IsSamplerThere(kProbeTicks, mSMDISamplerID != 2);
}

// Takes an answer already in ioReply and, while it says WAIT, pauses and reads the next one over
// it, up to kMaxWaitAnswers more reads. The code in outCode may be judged only when the result is
// 0; after a failed read it still holds kSMDIWait.
SInt16 CSMDISampler::WaitOut(CSMDIMessage& ioMessage, unsigned char* ioReply, UInt32* ioLength, SInt16* outCode) {
  *outCode = CSMDIMessage::CheckMessage(ioReply);
  // A sampler that says WAIT for ever is one that did not become ready in time.
  for (UInt32 waits = 0; *outCode == kSMDIWait; ++waits) {
    if (waits == kMaxWaitAnswers) return kSCSISamplerNotThere;
    Delay(kWaitAnswerTicks, nullptr);
    if (const SInt16 result = ioMessage.SMReceiveData(ioReply, ioLength); result != 0) return result;
    *outCode = CSMDIMessage::CheckMessage(ioReply);
  }
  return 0;
}

// Tells the sampler to stop and hands inCode back, so a caller can write "return AbortWith(...)"
// in one step. The outcome of the abort itself is dropped so that it cannot hide the reason for
// stopping.
SInt16 CSMDISampler::AbortWith(CSMDIMessage& ioMessage, SInt16 inCode) {
  unsigned char abort[CSMDIMessage::kHeaderLength] = {};
  std::vector<unsigned char> reply(kBuffer);
  UInt32 length = 0;
  ioMessage.SMSendData(abort, reply.data(), CSMDIMessage::BuildAbort(abort), &length);
  return inCode;
}

// Leaves the raw header message in outBuffer for the SampleHdr2 methods to pick apart. The whole
// reply lands there, so callers supply kBuffer bytes. With inEnd set, an end-of-procedure message
// follows even if the header could not be read.
SInt16 CSMDISampler::GetASampleHeader(unsigned char* outBuffer, UInt32 inNumber, bool inEnd) {
  if (outBuffer == nullptr) return kNilP;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  CSMDIMessage message(&mSCSIInterface);
  unsigned char request[CSMDIMessage::kHeaderLength + 3] = {};
  UInt32 length = 0;
  // BuildHdrRqst fills request and returns its length; arguments are evaluated before the call, so
  // the message is complete when SMSendData starts.
  SInt16 result = message.SMSendData(request, outBuffer, CSMDIMessage::BuildHdrRqst(request, inNumber), &length);
  SInt16 code = 0;
  if (result == 0) result = WaitOut(message, outBuffer, &length, &code);
  if (result == 0) {
    // A reject here means that the number holds no sample, and gets its own code so that callers
    // can tell an empty place from a garbled answer.
    result = code == kSMDISampleHeader    ? SInt16(0)
             : code == kSMDIMessageReject ? SInt16(kSCSISamplerNoSuchSample)
                                          : SInt16(kSMDIBadAnswer);
  }
  // RxSample derives its word width from this field, so a header must have been read for the same
  // sample before the data is fetched. A failed read leaves the earlier value.
  if (result == 0 && code == kSMDISampleHeader) mBitsPerSample = SampleHdr2BitsPerSample(outBuffer);
  if (inEnd) {
    unsigned char end[CSMDIMessage::kHeaderLength] = {};
    std::vector<unsigned char> reply(kBuffer);
    UInt32 replyLength = 0;
    const SInt16 sent = message.SMSendData(end, reply.data(), CSMDIMessage::BuildEndProc(end), &replyLength);
    // An earlier failure takes precedence over a failure to send the closing message.
    if (result == 0 && sent != 0) result = sent;
  }
  return result;
}

// What goes out is an end-of-procedure message, which the sampler has to acknowledge. It closes a
// header exchange in good order; stopping a running transfer is the work of AbortWith.
SInt16 CSMDISampler::SendAbortMsg() {
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  Exchange exchange(&mSCSIInterface);
  if (!exchange.Ready()) return kNilP;
  const UInt32 length = CSMDIMessage::BuildEndProc(exchange.request.get());
  SInt16 result = exchange.message->SMSendData(exchange.request.get(), exchange.reply.get(), length, &exchange.replyLength);
  SInt16 code = 0;
  if (result == 0) result = WaitOut(*exchange.message, exchange.reply.get(), &exchange.replyLength, &code);
  if (result != 0) return result;
  return code == kSMDIAck ? SInt16(0) : code == kSMDIMessageReject ? SInt16(kSCSISamplerRejected) : SInt16(kSMDIBadAnswer);
}

// The sampler confirms a deletion with end-of-procedure, so even a plain acknowledge counts as a
// bad answer here.
SInt16 CSMDISampler::DeleteSample(UInt32 inNumber) {
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (!IsSamplerThere()) return kSCSISamplerNotThere;
  Exchange exchange(&mSCSIInterface);
  if (!exchange.Ready()) return kNilP;
  const UInt32 length = CSMDIMessage::BuildDeleteSample(exchange.request.get(), inNumber);
  SInt16 result = exchange.message->SMSendData(exchange.request.get(), exchange.reply.get(), length, &exchange.replyLength);
  SInt16 code = 0;
  if (result == 0) result = WaitOut(*exchange.message, exchange.reply.get(), &exchange.replyLength, &code);
  if (result != 0) return result;
  return code == kSMDIEndOfProcedure  ? SInt16(0)
         : code == kSMDIMessageReject ? SInt16(kSCSISamplerRejected)
                                      : SInt16(kSMDIBadAnswer);
}

// Fills inCount entries of kNameEntryBytes each, a length byte followed by text, so outNames must
// hold inCount * kNameEntryBytes bytes. A header that cannot be read becomes the entry " empty"
// and the list goes on. After a cancel, the entries beyond the current one are untouched.
SInt16 CSMDISampler::ListOfSampleNames(unsigned char* outNames, UInt32 inFirst, UInt32 inCount) {
  if (outNames == nullptr) return kNilP;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (!IsSamplerThere()) return kSCSISamplerNotThere;
  std::vector<unsigned char> header(kBuffer);
  BeginProgress(inCount, kProgressListTitle);
  SInt16 result = 0;
  for (UInt32 i = 0; i < inCount; ++i) {
    // Widening i first keeps the product from being computed in 32 bits where size_t is wider.
    unsigned char* entry = outNames + size_t(i) * kNameEntryBytes;
    // A length byte can announce up to 255 characters, so 256 bytes hold the longest possible name
    // before CopyName shortens it.
    unsigned char name[256] = {};
    if (GetASampleHeader(header.data(), inFirst + i, false) == 0 && SampleHdr2SampleName(header.data(), name) == 0) {
      CopyName(name, entry, kNameEntryBytes - 1);
    } else {
      static const char kEmpty[] = " empty";
      // sizeof counts the terminating zero, so one is taken off: the length byte becomes 6 for "
      // empty".
      entry[0] = UInt8(sizeof kEmpty - 1);
      std::memcpy(&entry[1], kEmpty, sizeof kEmpty - 1);
    }
    if (ProgressUpdate(SInt32(i)) == kCancelled) {
      result = kCancelled;
      break;
    }
  }
  EndProgress();
  // Sampler ID 0 gets a closing message after a run of header requests. A cancelled list skips it
  // and returns the cancel code.
  if (result == 0 && mSMDISamplerID == 0) result = SendAbortMsg();
  return result;
}

SInt16 CSMDISampler::GetSamplePrms(UInt32 inNumber, CAudioFilePrms* outPrms, unsigned char* outName) {
  if (inNumber > kLastSampleNumber) return kSMDISampleNumberTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (outPrms == nullptr || outName == nullptr) return kNilP;
  if (!IsSamplerThere()) return kSCSISamplerNotThere;
  std::vector<unsigned char> header(kBuffer);
  if (const SInt16 read = GetASampleHeader(header.data(), inNumber, false); read != 0) return read;
  SInt16 result = SampleHdr2AudioFilePrms(header.data(), outPrms, outName);
  if (mSMDISamplerID == 0) {
    // The closing message goes out even when the header could not be converted, and its result is
    // reported only if the conversion succeeded.
    const SInt16 ended = SendAbortMsg();
    if (result == 0) result = ended;
  }
  return result;
}

// GetSampleHeader wants a place for each field, so the other values go into locals that are
// discarded.
SInt16 CSMDISampler::SampleHdr2SampleName(const unsigned char* inHeader, unsigned char* outName) {
  if (inHeader == nullptr) return kResultMissingObject;
  if (outName == nullptr) return kNilP;
  UInt32 number = 0, period = 0, length = 0, loopStart = 0, loopEnd = 0;
  UInt8 bits = 0, channels = 0, control = 0;
  UInt16 pitch = 0, fraction = 0;
  return CSMDIMessage::GetSampleHeader(inHeader, &number, &bits, &channels, &period, &length, &loopStart, &loopEnd,
                                       &control, &pitch, &fraction, outName);
}

// Reads the bit width straight from byte 14 of the message; with no header it answers 16.
UInt8 CSMDISampler::SampleHdr2BitsPerSample(const unsigned char* inHeader) {
  return inHeader == nullptr ? UInt8(16) : inHeader[14];
}

// Turns a header message into file parameters and also updates mBitsPerSample. A header refused
// for its period or channels leaves outPrms and mBitsPerSample as they were, though outName has
// already been passed to GetSampleHeader.
SInt16 CSMDISampler::SampleHdr2AudioFilePrms(const unsigned char* inHeader, CAudioFilePrms* outPrms,
                                             unsigned char* outName) {
  if (inHeader == nullptr) return kResultMissingObject;
  if (outPrms == nullptr || outName == nullptr) return kNilP;
  UInt32 number = 0, period = 0, length = 0, loopStart = 0, loopEnd = 0;
  UInt8 bits = 0, channels = 0, control = 0;
  UInt16 pitch = 0, fraction = 0;
  CSMDIMessage::GetSampleHeader(inHeader, &number, &bits, &channels, &period, &length, &loopStart, &loopEnd, &control,
                                &pitch, &fraction, outName);
  // Without a period there is no rate, without channels no frames: the header cannot be used.
  if (period == 0 || channels == 0) return kSMDIBadAnswer;
  mBitsPerSample = bits;

  // Control 0 is taken as a forward loop and every other value as no loop. BuildSampleHeader also
  // sends 0 for a forward-backward loop, so such a loop comes back as plain forward.
  SInt16 type = control == 0 ? kLoopForward : kLoopNone;
  if (type == kLoopForward) {
    const bool known = GetKnownSmplOffsetLoopsFlag() != 0;
    const bool userOffset = GetUnknownSmplOffsetLoopsFlag() != 0 && GetUnknownSmplOffsetLoopsLen() != 0;
    // Sampler ID 3 takes the user's offset even with the known-offset flag on; other IDs take it
    // only with that flag off. ID 0 with the flag on therefore keeps the received loop end.
    const bool useUser = mSMDISamplerID == 3 || !known;
    if ((mSMDISamplerID == 1 || mSMDISamplerID == 2) && known) {
      // Moves the end one frame on, but not past the sample: with length 1000, 999 becomes 1000
      // and 1000 stays. The second test is needed because 0xFFFFFFFF + 1 wraps to 0 and would pass
      // the first.
      if (loopEnd + 1 <= length && loopEnd < 0xFFFFFFFFu) loopEnd += 1;
    } else if (useUser && userOffset) {
      loopEnd = OffsetLoopEndReceived(loopEnd, GetUnknownSmplOffsetLoopsLen(), length);
    }
  }
  // Checked after the end was adjusted, because the adjustment can open or close the gap: for
  // sampler ID 1 with the flag on, 10 to 10 in a longer sample has become 10 to 11 and stays a
  // loop.
  if (loopStart == loopEnd) type = kLoopNone;

  outPrms->SetNumOfChannels(channels);
  // The period is in whole nanoseconds, so a rate does not survive the round trip exactly. 44100
  // Hz is sent as 22675 ns, which reads back as 44101; 22676 ns reads back as 44099. Both are put
  // back to 44100.
  UInt32 rate = UInt32(1000000000.0 / double(period));
  if (rate == 44099 || rate == 44101) rate = 44100;
  outPrms->SetSamplingFreq(float(rate));
  outPrms->SetNumOfFrames(length);
  CAudioMidiPrms midi;
  midi.SetBaseNote(pitch);
  outPrms->SetAudioMidiPrms(&midi);
  CAudioLoop loop(loopStart, loopEnd, type);
  outPrms->SetAudioLoop(&loop);
  return 0;
}

// Opens the data phase for either direction, offering mNegSMDIBufferLength as the packet size. A
// result of 0 covers two answers: an acknowledge, which RxSample needs, and a send-next, which
// ScsiTx needs. The caller must therefore look at outAnswer to learn which one came.
SInt16 CSMDISampler::BeginSampleTransfer(UInt32 inNumber, SInt16* outAnswer) {
  Exchange exchange(&mSCSIInterface);
  if (!exchange.Ready()) return kNilP;
  const UInt32 length = CSMDIMessage::BuildBeginTransfer(exchange.request.get(), inNumber, mNegSMDIBufferLength);
  SInt16 answer = 0;
  SInt16 result = exchange.message->SMSendData(exchange.request.get(), exchange.reply.get(), length, &exchange.replyLength);
  if (result == 0) result = WaitOut(*exchange.message, exchange.reply.get(), &exchange.replyLength, &answer);
  if (outAnswer != nullptr) *outAnswer = answer;
  if (result != 0) return result;
  switch (answer) {
    case kSMDISendNext: return 0;
    case kSMDIBeginTransferAck: {
      UInt32 packet = 0;
      if (CSMDIMessage::GetDataPckLength(exchange.reply.get(), &packet) != 0) return kSMDIBadAnswer;
      // The sampler's size replaces the offer unchecked; RxSample tests it for 0 and for more than
      // its buffers hold.
      mNegSMDIBufferLength = packet;
      return 0;
    }
    case kSMDIMessageReject: return kSCSISamplerRejected;
    default: return kSMDIBadAnswer;
  }
}

// The file must already have the sample's channel count, otherwise the receive is refused before
// any data is requested. The header read also sets mBitsPerSample, on which RxSample depends.
SInt16 CSMDISampler::ScsiRx(CAudioFile* inFile, UInt32 inNumber) {
  if (inNumber > kLastSampleNumber) return kSMDISampleNumberTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (inFile == nullptr) return kNilP;
  std::vector<unsigned char> header(kBuffer);
  if (const SInt16 read = GetASampleHeader(header.data(), inNumber, false); read != 0) return read;
  // The parameters the receive will give the file; the file keeps its own until the receive completes.
  CAudioFilePrms* prms = inFile->GetAudioFilePrms();
  if (prms == nullptr) return kNilP;
  // The holder releases the parameters on each way out of the function, including the early
  // returns below.
  const std::unique_ptr<CAudioFilePrms, void (*)(CAudioFilePrms*)> held(prms, [](CAudioFilePrms* p) { p->Release(nullptr); });
  unsigned char name[256] = {};
  if (const SInt16 filled = SampleHdr2AudioFilePrms(header.data(), prms, name); filled != 0) return filled;
  if (prms->GetNumOfChannels() != inFile->GetNumOfChannels()) return kResultBadValue;
  UInt32 received = 0;
  const SInt16 result = RxSample(inFile, inNumber, prms->GetNumOfFrames(), prms->GetNumOfChannels(), &received);
  // RxSample reports frames only after a complete receive, so a failure or a cancel leaves 0 here
  // and the file's parameters are not replaced.
  if (received == 0) return result;
  prms->SetNumOfFrames(received);
  CAudioLoop loop;
  prms->GetAudioLoop(&loop);
  // Keeps the header's loop from pointing beyond the frames that were really stored.
  LimitLoopToFrames(&loop, received);
  prms->SetAudioLoop(&loop);
  const SInt16 saved = inFile->SetAudioFilePrms(prms);
  return result != 0 ? result : saved;
}

// Pulls the sample packet by packet and writes it to the file from frame 0. Packets need not end
// on a frame boundary, so leftover bytes wait in pending for the next one. Failures before
// BeginProgress return directly; later ones leave the loop so that EndProgress runs.
SInt16 CSMDISampler::RxSample(CAudioFile* inFile, UInt32 inNumber, UInt32 inFrames, UInt16 inChannels,
                              UInt32* outReceived) {
  if (outReceived != nullptr) *outReceived = 0;
  if (inFile == nullptr || inChannels == 0) return kNilP;
  // Rounds bits up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes, 24 bits take 3.
  const UInt32 width = (UInt32(mBitsPerSample) + 7) / 8;
  if (width < 1 || width > 4) return kSMDIBadSampleWidth;
  if (inFrames == 0) return kSMDIBadAnswer;
  // Offers the largest packet the buffers can hold, whatever the setting or an earlier transfer
  // left here; the sampler's acknowledge then decides the real size.
  mNegSMDIBufferLength = CSMDIMessage::kMaxPacketData;
  SInt16 answer = 0;
  if (const SInt16 begun = BeginSampleTransfer(inNumber, &answer); begun != 0) return begun;
  Exchange exchange(&mSCSIInterface);
  if (!exchange.Ready()) return kNilP;
  CSMDIMessage& message = *exchange.message;
  if (answer != kSMDIBeginTransferAck) return AbortWith(message, kSMDINotStarted);
  const UInt32 packetLength = mNegSMDIBufferLength;
  if (packetLength == 0) return AbortWith(message, kSMDINotStarted);
  // A packet longer than the buffers hold cannot be taken.
  if (packetLength > CSMDIMessage::kMaxPacketData) return AbortWith(message, kSMDIBadAnswer);

  const UInt32 frameBytes = UInt32(inChannels) * width;
  // 64 bits are needed because frames times frame size can exceed 32 bits. The division below
  // rounds up: 4000 bytes in packets of 1024 make 4 packets, the last one carrying 928.
  const UInt64 total = UInt64(inFrames) * frameBytes;
  const UInt64 packets = (total + packetLength - 1) / packetLength;
  // One packet can yield its whole frames plus one completed from pending, so the buffers need
  // more room than packetLength / frameBytes.
  std::vector<std::vector<float>> buffers(inChannels, std::vector<float>(packetLength / frameBytes + 2));
  std::vector<float*> pointers;
  for (auto& buffer : buffers) pointers.push_back(buffer.data());
  std::vector<unsigned char> pending;  // the bytes of a frame that straddles two packets
  pending.reserve(frameBytes);

  // The progress total is a signed 32-bit value, hence the cap.
  BeginProgress(UInt32(std::min<UInt64>(packets, 0x7FFFFFFF)), kProgressRxTitle);
  UInt64 arrived = 0;
  UInt32 position = 0;
  SInt16 result = 0;
  for (UInt64 i = 0; i < packets && result == 0; ++i) {
    const UInt32 expected = UInt32(std::min<UInt64>(packetLength, total - arrived));
    // Sampler ID 2 is asked for packets 0, 2, 4 and so on; the others for 0, 1, 2.
    const UInt32 numbered = UInt32(mSMDISamplerID == 2 ? 2 * i : i);
    const UInt32 length = CSMDIMessage::BuildSendNext(exchange.request.get(), numbered);
    if (mSMDISamplerID == 0) {
      // This call is told how many bytes to fetch and reports no length, so the reply length is
      // worked out from the header. If the fetch failed, the loop ends below before that length is
      // used.
      result = message.SMGetSampleData(exchange.request.get(), exchange.reply.get(), length,
                                       packetLength + CSMDIMessage::kDataOffset);
      exchange.replyLength = CSMDIMessage::kHeaderLength + message.GetSMDIAdditionalMsgLen(exchange.reply.get());
    } else {
      result = message.SMSendData(exchange.request.get(), exchange.reply.get(), length, &exchange.replyLength);
    }
    SInt16 code = 0;
    if (result == 0) result = WaitOut(message, exchange.reply.get(), &exchange.replyLength, &code);
    // A malformed reply is answered with an abort; other transport errors end the loop without
    // sending anything more.
    if (result == kSMDIBadAnswer) result = AbortWith(message, kSMDIBadAnswer);
    if (result != 0) break;
    if (code != kSMDIDataPacket) {
      // After a reject or an abort the sampler has already ended the transfer, so no abort is sent
      // back. An unexpected message gets one.
      result = code == kSMDIMessageReject ? SInt16(kSCSISamplerRejected)
               : code == kSMDIAbort       ? SInt16(kSMDIAborted)
                                          : AbortWith(message, kSMDIBadAnswer);
      break;
    }
    // Exactly the bytes this packet owes, and all of them there.
    if (exchange.replyLength < CSMDIMessage::kDataOffset ||
        exchange.replyLength - CSMDIMessage::kDataOffset != expected) {
      result = AbortWith(message, kSMDIBadAnswer);
      break;
    }
    const unsigned char* bytes = exchange.reply.get() + CSMDIMessage::kDataOffset;
    UInt32 used = 0;
    UInt32 frames = 0;
    if (!pending.empty()) {
      // Tops up the split frame first. With 4-byte frames and 10-byte packets, packet 0 gives 2
      // frames and leaves 2 bytes; packet 1 uses 2 bytes to finish a frame at index 0, then
      // decodes 2 more from index 1.
      used = std::min<UInt32>(frameBytes - UInt32(pending.size()), expected);
      pending.insert(pending.end(), bytes, bytes + used);
      // A packet smaller than the missing part leaves the frame incomplete, and it keeps growing
      // with the next packet.
      if (pending.size() == frameBytes) {
        DecodeFrames(pending.data(), 1, width, inChannels, buffers, 0);
        frames = 1;
        pending.clear();
      }
    }
    const UInt32 whole = (expected - used) / frameBytes;
    DecodeFrames(bytes + used, whole, width, inChannels, buffers, frames);
    frames += whole;
    used += whole * frameBytes;
    pending.insert(pending.end(), bytes + used, bytes + expected);
    arrived += expected;
    if (frames > 0) {
      UInt32 written = 0;
      const SInt16 saved = inFile->SaveOrigSync(pointers.data(), inChannels, frames, &written, position, 0);
      position += written;
      // A short write counts as a failure even without an error code, since the following frames
      // would otherwise land at the wrong position.
      if (saved != 0 || written != frames) {
        result = AbortWith(message, saved != 0 ? saved : SInt16(kResultFewerFrames));
        break;
      }
    }
    if (ProgressUpdate(SInt32(i)) == kCancelled) result = AbortWith(message, kCancelled);
  }
  EndProgress();
  if (result == 0 && outReceived != nullptr) *outReceived = position;
  return result;
}

// Produces bare sample words, most significant byte first; BuildDataPck wraps them into a message.
// Modes 0 and 1 take the first channel, 2 the second, and 3 interleaves both, needing 4 bytes a
// frame instead of 2. Any other mode gives length 0. A sample of 0.5 becomes 40 00.
void CSMDISampler::BuildDataPacket(float* const* inBuffers, UInt32 inFrames, SInt16 inMode, unsigned char* outBytes,
                                   UInt32* outLength) {
  UInt32 length = 0;
  auto put = [&](float inSample) {
    const UInt16 word = UInt16(Word16(inSample));
    outBytes[length++] = UInt8(word >> 8);
    outBytes[length++] = UInt8(word & 0xFF);
  };
  if (inMode >= 0 && inMode <= 2) {
    const float* channel = inBuffers[inMode == 2 ? 1 : 0];
    for (UInt32 f = 0; f < inFrames; ++f) put(channel[f]);
  } else if (inMode == 3) {
    for (UInt32 f = 0; f < inFrames; ++f) {
      put(inBuffers[0][f]);
      put(inBuffers[1][f]);
    }
  }
  if (outLength != nullptr) *outLength = length;
}

SInt16 CSMDISampler::BuildSampleHeader(UInt32 inNumber, UInt32 inFrames, const unsigned char* inName, UInt16 inChannels,
                                       CAudioLoop* inLoop, float inRate, UInt16 inBaseNote, unsigned char* outBuffer,
                                       UInt32* outLength) {
  if (outBuffer == nullptr || inLoop == nullptr) return kNilP;
  // NaN, negative rates and rates below 1 all end up as 0 or less and are refused, which also
  // keeps the period division away from zero.
  const SInt32 wholeRate = inRate > 0 ? SInt32(inRate) : 0;
  if (wholeRate <= 0) return kResultBadValue;
  char name[16];
  const UInt32 given = inName == nullptr ? 0 : std::min<UInt32>(inName[0], 16);
  // The name field is exactly 16 characters, padded with spaces and without a terminator; its
  // length is passed separately.
  for (UInt32 i = 0; i < 16; ++i) name[i] = i < given ? char(inName[1 + i]) : ' ';

  const SInt16 type = inLoop->GetLoopType();
  const UInt8 control = type == kLoopForward || type == kLoopForwardBackward ? 0 : type == kLoopSampler ? 1 : kNoLoop;
  UInt32 loopEnd = inLoop->GetLoopEnd();
  if (type == kLoopForward || type == kLoopForwardBackward) {
    const bool known = GetKnownSmplOffsetLoopsFlag() != 0;
    const bool userOffset = GetUnknownSmplOffsetLoopsFlag() != 0 && GetUnknownSmplOffsetLoopsLen() != 0;
    if ((mSMDISamplerID == 1 || mSMDISamplerID == 2) && known) {
      // Mirrors the step in SampleHdr2AudioFilePrms: 1000 goes out as 999 and comes back as 1000.
      // The two must change together or loops would drift with each round trip.
      if (loopEnd > 1) loopEnd -= 1;
    } else if ((mSMDISamplerID == 3 || !known) && userOffset) {
      loopEnd = OffsetLoopEndToSend(loopEnd, GetUnknownSmplOffsetLoopsLen(), inFrames);
    }
  }
  const UInt32 period = UInt32(1000000000.0 / double(wholeRate));
  // The width is fixed at 16 bits because BuildDataPacket makes 16-bit words whatever the file
  // holds.
  const UInt32 length = CSMDIMessage::BuildSampleHeader(outBuffer, inNumber, 16, UInt8(inChannels), period, inFrames,
                                                        inLoop->GetLoopStart(), loopEnd, control, inBaseNote, 0, 16, name);
  if (outLength != nullptr) *outLength = length;
  return 0;
}

// Success is the value kSMDIBeginTransferAck, not 0, so callers compare against that code. It also
// settles mNegSMDIBufferLength for the transfer that follows.
SInt16 CSMDISampler::SendASampleHeader(unsigned char* inHeader, UInt32 inLength) {
  Exchange exchange(&mSCSIInterface);
  if (!exchange.Ready() || inHeader == nullptr) return kNilP;
  if (!exchange.message->SMWaitUntilReady(CSMDIMessage::kReadyTicks)) return kAssert;
  SInt16 result = exchange.message->SMSendData(inHeader, exchange.reply.get(), inLength, &exchange.replyLength);
  SInt16 code = 0;
  if (result == 0) result = WaitOut(*exchange.message, exchange.reply.get(), &exchange.replyLength, &code);
  if (result != 0) return result;
  if (code == kSMDIBeginTransferAck) {
    UInt32 packet = 0;
    if (CSMDIMessage::GetDataPckLength(exchange.reply.get(), &packet) != 0) return kSMDIBadAnswer;
    const UInt32 setting = GetNegSMDIBufferLength();
    // Takes the smaller of setting and answer, except that sampler ID 0 gets the setting. With a
    // setting of 8192 and an answer of 4096, ID 0 uses 8192 and the others 4096.
    mNegSMDIBufferLength = mSMDISamplerID == 0 || packet > setting ? setting : packet;
    return kSMDIBeginTransferAck;
  }
  if (code == kSMDIMessageReject) {
    SendAbortMsg();
    return kSCSISamplerRejected;
  }
  return kSMDIBadAnswer;
}

// Sends the selected range in a fixed order: header, acknowledge, begin transfer, send-next, then
// the packets. Parameters are checked before anything reaches the sampler.
SInt16 CSMDISampler::ScsiTx(CAudioFile* inFile, CAudioSelection* inSelection, UInt32 inNumber,
                            const unsigned char* inName) {
  if (inNumber > kLastSampleNumber) return kSMDISampleNumberTooHigh;
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  if (inFile == nullptr || inSelection == nullptr) return kNilP;
  const UInt16 fileChannels = inFile->GetNumOfChannels();
  if (fileChannels == 0) return kNilP;
  const SInt16 code = inSelection->GetChannel();
  // Selection channel 0 sends the first channel, 1 the second, and anything else both. A mono file
  // uses mode 0 whatever the selection says.
  const SInt16 mode = fileChannels == 1 ? 0 : code == 0 ? 1 : code == 1 ? 2 : 3;
  const UInt32 start = inSelection->GetStart();
  const UInt32 end = inSelection->GetEnd();
  if (end <= start) return kResultBadValue;
  const UInt32 frames = end - start;
  // A send needs a rate to name a period: refused before anything goes out.
  if (!(inFile->GetSamplingFreq() >= 1.0f)) return kResultBadValue;

  CAudioLoop loop;
  inFile->GetAudioLoop(&loop);
  // A loop is kept only if it lies wholly inside the selection, and then becomes relative to its
  // start: with a selection of 1000 to 5000, a loop of 2000 to 4000 is sent as 1000 to 3000.
  if (loop.GetLoopType() == kLoopNone || loop.GetLoopStart() < start || loop.GetLoopEnd() > end)
    loop.SetLoop(0, frames - 1, kLoopNone);
  else
    loop.SetLoop(loop.GetLoopStart() - start, loop.GetLoopEnd() - start, loop.GetLoopType());
  // Note 60, MIDI middle C, stands in when the file offers no parameters.
  UInt16 baseNote = 60;
  if (CAudioFilePrms* prms = inFile->GetAudioFilePrms(); prms != nullptr) {
    CAudioMidiPrms midi;
    prms->GetAudioMidiPrms(&midi);
    baseNote = midi.GetBaseNote();
    prms->Release(nullptr);
  }

  if (mSMDISamplerID == 1) {
    std::vector<unsigned char> existing(kBuffer);
    // For sampler ID 1 an occupied number is emptied before the new header is sent. A header that
    // cannot be read is taken to mean there is nothing to delete.
    if (GetASampleHeader(existing.data(), inNumber, false) == 0) {
      if (const SInt16 deleted = DeleteSample(inNumber); deleted != 0) return deleted;
    }
  }
  std::vector<unsigned char> header(kBuffer);
  UInt32 headerLength = 0;
  if (const SInt16 built = BuildSampleHeader(inNumber, frames, inName, mode == 3 ? 2 : 1, &loop,
                                             inFile->GetSamplingFreq(), baseNote, header.data(), &headerLength);
      built != 0)
    return built;
  const SInt16 sent = SendASampleHeader(header.data(), headerLength);
  if (sent != kSMDIBeginTransferAck) return sent;
  SInt16 answer = 0;
  if (const SInt16 begun = BeginSampleTransfer(inNumber, &answer); begun != 0) return begun;
  if (answer != kSMDISendNext) return kSMDINotStarted;
  return TxSample(inFile, start, end, mode, inNumber);
}

// Reads the file in chunks of kFrameChunk frames and cuts the converted words into packets of the
// size SendASampleHeader settled. An empty range makes zero packets, so the loop is skipped.
SInt16 CSMDISampler::TxSample(CAudioFile* inFile, UInt32 inStart, UInt32 inEnd, SInt16 inMode, UInt32) {
  if (inFile == nullptr) return kNilP;
  if (inMode == 3 && inFile->GetNumOfChannels() < 2) return kSMDINotTwoChannels;
  Exchange exchange(&mSCSIInterface);
  if (!exchange.Ready()) return kNilP;
  CSMDIMessage& message = *exchange.message;
  const UInt32 packetLength = mNegSMDIBufferLength;
  if (packetLength == 0 || packetLength > CSMDIMessage::kMaxPacketData) return AbortWith(message, kSMDINotStarted);
  const UInt32 frameBytes = inMode == 3 ? 4 : 2;
  const UInt32 frames = inEnd > inStart ? inEnd - inStart : 0;
  const UInt64 total = UInt64(frames) * frameBytes;
  const UInt64 packets = (total + packetLength - 1) / packetLength;
  if (!message.SMWaitUntilReady(CSMDIMessage::kReadyTicks)) return kAssert;

  // ReadSync is given the file's full channel count, so each channel needs a buffer even if it is
  // not sent; two is the minimum.
  const UInt16 fileChannels = std::max<UInt16>(inFile->GetNumOfChannels(), 2);
  std::vector<std::vector<float>> buffers(fileChannels, std::vector<float>(kFrameChunk, 0.0f));
  std::vector<float*> pointers;
  for (auto& buffer : buffers) pointers.push_back(buffer.data());
  std::vector<unsigned char> stream;  // words converted but not yet sent
  // A read happens only while less than one packet is waiting, so packet plus chunk bounds the
  // size and the stream need not reallocate.
  stream.reserve(packetLength + kFrameChunk * frameBytes);
  std::vector<unsigned char> words(kFrameChunk * frameBytes);

  BeginProgress(UInt32(std::min<UInt64>(packets, 0x7FFFFFFF)), kProgressTxTitle);
  UInt32 position = inStart;
  UInt64 sentBytes = 0;
  SInt16 result = 0;
  for (UInt64 i = 0; i < packets && result == 0; ++i) {
    const UInt32 owed = UInt32(std::min<UInt64>(packetLength, total - sentBytes));
    // One read can feed many packets: 4096 stereo frames make 16384 bytes, enough for 16 packets
    // of 1024. A packet larger than a chunk takes several reads.
    while (stream.size() < owed) {
      const UInt32 count = std::min<UInt32>(kFrameChunk, inEnd - position);
      UInt32 read = 0;
      const SInt16 got = inFile->ReadSync(pointers.data(), inFile->GetNumOfChannels(), count, &read, position, 0, 1);
      // A read of no frames must stop here, since the stream would not grow and this inner loop
      // would not end.
      if (got != 0 || read == 0) {
        result = AbortWith(message, got != 0 ? got : SInt16(kResultFewerFrames));
        break;
      }
      position += read;
      UInt32 length = 0;
      BuildDataPacket(pointers.data(), read, inMode, words.data(), &length);
      stream.insert(stream.end(), words.begin(), words.begin() + length);
    }
    // The break above leaves just the inner loop; this one leaves the packet loop before a short
    // packet is built.
    if (result != 0) break;
    // The message is built in the request buffer before its bytes are dropped from the stream.
    // Packets are numbered 0, 1, 2 for every sampler ID, unlike the requests in RxSample.
    const UInt32 length = CSMDIMessage::BuildDataPck(exchange.request.get(), UInt32(i), stream.data(), owed);
    stream.erase(stream.begin(), stream.begin() + owed);
    sentBytes += owed;
    result = message.SMSendData(exchange.request.get(), exchange.reply.get(), length, &exchange.replyLength);
    SInt16 code = 0;
    if (result == 0) result = WaitOut(message, exchange.reply.get(), &exchange.replyLength, &code);
    if (result == kSMDIBadAnswer) result = AbortWith(message, kSMDIBadAnswer);
    if (result != 0) break;
    // Both answers count as acceptance of the packet. A cancel sets result, which ends the loop
    // through its own condition.
    if (code == kSMDISendNext || code == kSMDIEndOfProcedure) {
      if (ProgressUpdate(SInt32(i)) == kCancelled) result = AbortWith(message, kCancelled);
      continue;
    }
    result = code == kSMDIMessageReject ? SInt16(kSCSISamplerRejected)
             : code == kSMDIAbort       ? SInt16(kSMDIAborted)
                                        : AbortWith(message, kSMDIBadAnswer);
  }
  EndProgress();
  return result;
}

// Passes a ready-made message through unchanged; with no outReply it returns after sending. The
// reply is read in two steps because its length stands in its header, and outReply must have room
// for up to kBuffer bytes.
SInt16 CSMDISampler::SendSMDIBuffer(unsigned char* inData, UInt32 inLength, unsigned char* outReply,
                                    UInt32* outReplyLength) {
  if (const SInt16 checked = CheckScsiID(); checked != 0) return checked;
  CSMDIMessage message(&mSCSIInterface);
  if (const SInt16 sent = message.SMTransmitSMDIData(inData, inLength); sent != 0 || outReply == nullptr) return sent;
  if (const SInt16 read = message.SMReceiveSMDIData(outReply, CSMDIMessage::kHeaderLength); read != 0) return read;
  const UInt32 more = message.GetSMDIAdditionalMsgLen(outReply);
  // Set before the size check, so the caller learns the announced length even when the reply is
  // refused as too long.
  if (outReplyLength != nullptr) *outReplyLength = CSMDIMessage::kHeaderLength + more;
  if (more == 0) return 0;
  if (more > kBuffer - CSMDIMessage::kHeaderLength) return kSMDIBadAnswer;
  // Asks for header and body together into the start of outReply, so the finished reply again
  // begins with its header.
  return message.SMReceiveSMDIData(outReply, CSMDIMessage::kHeaderLength + more);
}
