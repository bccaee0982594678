/*
 * Talks to an Akai sampler over SCSI with four vendor commands: set the mode, send, ask how many
 * bytes wait, and receive. A request is built in the message buffer and sent; its reply is polled
 * for, gathered in pieces up to F7 and unpacked by MIDIDispatchReply, often over the request
 * itself. Sample words travel apart as raw data and are ended by their count, having no end mark.
 * The item, list, sample and function calls open a ModeScope before sending, 1 for sample words
 * and 0 for the others. They reuse one buffer, so a reply is copied out before the next request.
 */
#include "Samplers/SCSI/CAkaiSCSIMsg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "System/ByteOrder.h"
#include "System/MacMemory.h"
#include "System/Ticks.h"

namespace {

constexpr UInt8 kMode = 0x09, kSend = 0x0C, kEnquiry = 0x0D, kReceive = 0x0E;
constexpr UInt8 kSampleDataFlag = 0x80;
constexpr UInt8 kEOX = 0xF7;
constexpr SInt16 kNotThere = -10200;
constexpr UInt32 kListBlockPerName = 24, kListBlockExtra = 100;
constexpr UInt32 kScratch = 256;  // what a list's bytes beyond its space are read into and dropped
constexpr UInt32 kMaxListPiece = 0x40000;  // a piece of the longest list (16383 names) and more

// The low group comes first: 05 01 reads as 5 + 128 = 133.
UInt16 Word7(const unsigned char* inBytes) { return UInt16((inBytes[0] & 0x7F) | ((inBytes[1] & 0x7F) << 7)); }

}  // namespace

CAkaiSCSIMsg::CAkaiSCSIMsg(SCSIInterface* inInterface)
    : CSCSIMessage(inInterface), mBuffer(new unsigned char[kBufferLength]()) {}

CAkaiSCSIMsg::~CAkaiSCSIMsg() = default;

SInt16 CAkaiSCSIMsg::GetVersion() { return 0; }

// Puts the length in bytes 2 to 4 of the command, so it must fit 24 bits. The result tells only
// how the command went; callers compare LastTransferCount to learn whether all bytes moved.
SInt16 CAkaiSCSIMsg::Vendor(UInt8 inOpcode, UInt32 inLength, bool inSampleData, unsigned char* ioBuffer,
                            short inDirection) {
  SCSI_Command command = {};
  command.scsi[0] = inOpcode;
  SetBytes(inLength, &command.scsi[2], 3);
  command.scsi[5] = inSampleData ? kSampleDataFlag : 0;
  return SendSCSICommand(ioBuffer, inLength, &command, 6, inDirection);
}

// Any nonzero argument is sent as 1. If the sampler is not ready in time, nothing is sent and the
// answer is false.
bool CAkaiSCSIMsg::SetSCSIMIDIMode(UInt8 inFirst, UInt8 inSecond) {
  if (!SMWaitUntilReady(kReadyTicks)) return false;
  SCSI_Command command = {};
  command.scsi[0] = kMode;
  command.scsi[2] = inFirst != 0 ? 1 : 0;
  command.scsi[3] = inSecond != 0 ? 1 : 0;
  return SendSCSICommand(nullptr, 0, &command, 6, kSCSIDataTransfer_NoDataTransfer) == 0;
}

SInt32 CAkaiSCSIMsg::SMDataByteEnquiry(bool inSampleData) {
  unsigned char count[3] = {};
  SCSI_Command command = {};
  command.scsi[0] = kEnquiry;
  command.scsi[5] = inSampleData ? kSampleDataFlag : 0;
  const SInt16 result = SendSCSICommand(count, 3, &command, 6, kSCSIDataTransfer_FromTargetToInitiator);
  // Errors are made negative so that they cannot pass for a byte count; 0 means that nothing is
  // waiting yet.
  if (result != 0) return result < 0 ? result : -result;
  if (LastTransferCount() < 3) return kAkaiUnexpectedReply;
  return SInt32(GetBytes(count, 3));
}

// Gathers one message until a piece ends in F7. On failure outReceived stays 0, though ioBuffer
// may already hold some pieces. With inClipList a list may outgrow the space and is cut to whole
// names; the space must then hold at least the 8 bytes of the frame.
SInt16 CAkaiSCSIMsg::ReadMessage(unsigned char* ioBuffer, UInt32 inSpace, UInt32* outReceived, bool inClipList) {
  *outReceived = 0;
  UInt32 received = 0;
  UInt64 dropped = 0;
  unsigned char last = 0;
  std::vector<unsigned char> scratch;
  while (received == 0 || last != kEOX) {
    // The bytes waiting, asked every 5 ticks for 300.
    SInt32 waiting = 0;
    UInt32 start = 0;
    for (bool first = true;; first = false) {
      waiting = SMDataByteEnquiry(false);
      if (waiting < 0) return SInt16(waiting);
      if (waiting > 0) break;
      const UInt32 now = TickCount();  // from the first empty answer on
      if (first) start = now;
      // Each piece gets the full wait again, and the unsigned difference stays right when the tick
      // count wraps.
      if (now - start >= kMessageWaitTicks) return kNotThere;
      Delay(kMessagePollTicks, nullptr);
    }
    const UInt32 count = UInt32(waiting);
    unsigned char* into = nullptr;
    // Added in 64 bits so that a large count cannot wrap and seem to fit.
    if (UInt64(received) + count <= inSpace) {
      into = ioBuffer + received;
    } else if (inClipList && count <= kMaxListPiece) {
      // Perhaps a list longer than its space: the names beyond it are read and dropped.
      scratch.resize(std::max<size_t>(count, kScratch));
      into = scratch.data();
    } else {
      return kAkaiUnexpectedReply;
    }
    if (const SInt16 result = Vendor(kReceive, count, false, into, kSCSIDataTransfer_FromTargetToInitiator); result != 0)
      return result;
    // A transfer can succeed and still move fewer bytes than asked for.
    if (LastTransferCount() != count) return kAkaiUnexpectedReply;
    if (into != ioBuffer + received) {
      // Only the list replies 0x03 and 0x05 may be cut. Their function code is byte 3 of the
      // message, either stored already or in this piece: with 2 bytes received it is into[1]. If
      // it has not come yet, 0 refuses the message.
      const UInt8 function = received >= 4 ? ioBuffer[3] : count > 3 - received ? into[3 - received] : 0;
      if (function != 0x03 && function != 0x05) return kAkaiUnexpectedReply;
    }
    // Taken from the piece itself, because an F7 in the dropped part still has to end the loop.
    last = into[count - 1];
    if (into == ioBuffer + received) {
      received += count;
    } else {
      // What fits of this piece stays; the rest is dropped.
      const UInt32 fits = inSpace - received;
      std::memcpy(ioBuffer + received, into, fits);
      // The buffer now counts as full, so any later piece also goes to the scratch and adds
      // nothing here.
      received = inSpace;
      dropped += count - fits;
      // This limit also ends a stream that never brings an F7.
      if (dropped > kMaxListPiece) return kAkaiUnexpectedReply;  // longer than any list
    }
  }
  if (dropped > 0) {
    // Keep the names wholly there (at most the table's 512), then the F7.
    const UInt32 announced = Word7(&ioBuffer[5]);
    // The 8 bytes are the seven before the names and the F7 after them, so 6152 bytes hold 512
    // names.
    const UInt32 whole = inSpace >= 8 ? (inSpace - 8) / kNameLength : 0;
    const UInt32 kept = std::min({announced, whole, kMaxNames});
    // The count is rewritten to agree with the names kept. For 600 names announced in 6152 bytes,
    // 512 stay: the count becomes 00 04, F7 goes to offset 6151 and the length is 6152 again.
    ioBuffer[5] = UInt8(kept & 0x7F);
    ioBuffer[6] = UInt8((kept >> 7) & 0x7F);
    ioBuffer[7 + kept * kNameLength] = kEOX;
    received = 8 + kept * kNameLength;
    std::fprintf(stderr, "Akai sampler: a list of %u names; the first %u kept.\n", announced, kept);
  }
  *outReceived = received;
  return 0;
}

// For a message, ioLength is only an output and inSpace limits the reply. For sample data,
// ioLength brings the bytes wanted and inSpace is not used; it returns the bytes that arrived in
// whole pieces, also on failure.
SInt16 CAkaiSCSIMsg::SMDispatchReply(unsigned char* ioBuffer, bool inSampleData, UInt32* ioLength, UInt32 inSpace) {
  if (!inSampleData) {
    *ioLength = 0;
    UInt32 received = 0;
    if (const SInt16 result = ReadMessage(ioBuffer, inSpace, &received, false); result != 0) return result;
    *ioLength = received;
    return MIDIDispatchReply(ioBuffer, ioLength);
  }
  const UInt32 wanted = *ioLength;
  UInt32 received = 0;
  SInt16 result = 0;
  // Raw words have no end mark, so only the byte count ends this loop; zero bytes wanted succeeds
  // without an enquiry.
  while (result == 0 && received < wanted) {
    SInt32 waiting = 0;
    UInt32 start = 0;
    for (bool first = true;; first = false) {
      waiting = SMDataByteEnquiry(true);
      if (waiting != 0) break;
      const UInt32 now = TickCount();  // from the first empty answer on
      if (first) start = now;
      // Leaves waiting at 0, which becomes kNotThere below.
      if (now - start >= kDataWaitTicks) break;
      Delay(kDataPollTicks, nullptr);
    }
    if (waiting < 0) {
      result = SInt16(waiting);
    } else if (waiting == 0) {
      result = kNotThere;
    } else if (UInt32(waiting) > wanted - received) {
      result = kAkaiUnexpectedReply;  // more than the caller's words hold
    } else {
      result = Vendor(kReceive, UInt32(waiting), true, ioBuffer + received, kSCSIDataTransfer_FromTargetToInitiator);
      if (result == 0 && LastTransferCount() != UInt32(waiting)) result = kAkaiUnexpectedReply;
      if (result == 0) received += UInt32(waiting);
    }
  }
  *ioLength = received;
  return result;
}

// A null outReply sends without waiting for an answer. The reply may share the buffer of inData,
// since sending is finished before the reply is read.
SInt16 CAkaiSCSIMsg::SMSendData(bool inSampleData, const unsigned char* inData, unsigned char* outReply,
                                UInt32 inLength, UInt32* outReplyLength, UInt32 inReplySpace) {
  UInt32 ignored = 0;
  // A local takes the length when the caller wants none, so the writes below need no null test.
  if (outReplyLength == nullptr) outReplyLength = &ignored;
  *outReplyLength = 0;
  if (!SMWaitUntilReady(kReadyTicks)) return kAkaiNotReadyForMessage;
  // Vendor takes one pointer for both directions, hence the cast; in this direction the buffer is
  // the source.
  SInt16 result = Vendor(kSend, inLength, inSampleData, const_cast<unsigned char*>(inData),
                         kSCSIDataTransfer_FromInitiatorToTarget);
  if (result == 0 && LastTransferCount() != inLength) result = kAkaiUnexpectedReply;
  if (result != 0 || outReply == nullptr) return result;
  return SMDispatchReply(outReply, false, outReplyLength, inReplySpace);
}

// Direction 1 writes ioData to the item, 2 reads the item into it. The arguments are checked
// before the mode is touched. A write also waits for the sampler's reply and answers its result,
// but leaves outLength at 0.
SInt16 CAkaiSCSIMsg::SMMiscData(UInt8 inItem, UInt16 inIndex, unsigned char* ioData, SInt16 inDirection,
                                UInt32* outLength) {
  if (outLength != nullptr) *outLength = 0;
  const SInt32 length = MiscItemLength(inItem);
  if (length < 0 || (inDirection != 1 && inDirection != 2)) return kAkaiBadMiscItem;
  if (ioData == nullptr) return Code16(err_NilPointer);
  ModeScope mode(*this, 0);
  if (!mode.On()) return kNotThere;
  unsigned char* message = Message();
  UInt32 replyLength = 0;
  if (inDirection == 1) {
    const UInt32 built = BuildCommand(message, ioData, 0, 0x34, inIndex, inItem, 0, UInt16(length));
    return SMSendData(false, message, message, built, &replyLength);
  }
  const UInt32 built = BuildRequest(message, 0, 0x33, inIndex, inItem, 0, UInt16(length));
  if (const SInt16 result = SMSendData(false, message, message, built, &replyLength); result != 0) return result;
  // A reply 0x34 of this item's value; the unpacker answered its size (at most 15 bytes).
  std::memcpy(ioData, message, std::min<UInt32>(replyLength, 16));
  if (outLength != nullptr) *outLength = replyLength;
  return 0;
}

SInt16 CAkaiSCSIMsg::ReadCount(UInt16 inIndex, UInt16* outCount) {
  *outCount = 0;
  unsigned char value[16] = {};
  UInt32 length = 0;
  const SInt16 result = SMMiscData(kMiscCount, inIndex, value, 2, &length);
  // A value of another size leaves the count at 0 while the result is still 0.
  if (result == 0 && length == 2) std::memcpy(outCount, value, 2);
  return result;
}

SInt16 CAkaiSCSIMsg::SamplesInMemory(UInt16* outCount) { return ReadCount(kMiscSamplesIndex, outCount); }

SInt16 CAkaiSCSIMsg::ProgramsInMemory(UInt16* outCount) { return ReadCount(kMiscProgramsIndex, outCount); }

// Sends the request itself rather than through SMSendData, whose reply path does not allow
// clipping. On success ioSpace starts with the 16-bit count in host order, followed by the names
// of 12 bytes each.
SInt16 CAkaiSCSIMsg::ReadList(UInt8 inRequest, unsigned char* ioSpace, UInt32 inSpace, bool inClipToTable,
                              UInt16* outCount) {
  *outCount = 0;
  ModeScope mode(*this, 0);
  if (!mode.On()) return kNotThere;
  unsigned char* message = Message();
  const UInt32 built = BuildRequest(message, 0, inRequest, 0, 0, 0, 0);
  if (!SMWaitUntilReady(kReadyTicks)) return kAkaiNotReadyForMessage;
  SInt16 result = Vendor(kSend, built, false, message, kSCSIDataTransfer_FromInitiatorToTarget);
  if (result == 0 && LastTransferCount() != built) result = kAkaiUnexpectedReply;
  if (result != 0) return result;
  UInt32 received = 0;
  if ((result = ReadMessage(ioSpace, inSpace, &received, true)) != 0) return result;
  // A list reply's code is the request's plus one, 0x05 for 0x04. It must be tested before the
  // unpacker writes over the frame.
  if (ioSpace[3] != inRequest + 1) return kAkaiUnexpectedReply;
  UInt32 length = received;
  if ((result = MIDIDispatchReply(ioSpace, &length)) != 0) return result;
  UInt16 count = 0;
  std::memcpy(&count, ioSpace, 2);
  // Reached when a long list fitted its space and was not cut while reading: 600 names take 7208
  // bytes, well inside the 14500 that ListBlock gives them. Only the count changes; the names past
  // 512 stay in the block.
  if (inClipToTable && count > kMaxNames) {
    std::fprintf(stderr, "Akai sampler: a list of %u names; the first %u kept.\n", unsigned(count), unsigned(kMaxNames));
    count = UInt16(kMaxNames);
    std::memcpy(ioSpace, &count, 2);
  }
  *outCount = count;
  return 0;
}

// The caller owns the handle. Null means that memory or the reading failed; an empty list still
// gives a block, with a count of 0.
Handle CAkaiSCSIMsg::ListBlock(UInt8 inRequest, UInt16 inCount, UInt16* outCount) {
  // Ten names get 340 bytes, enough for 27 in the reply, so a list that grew after it was counted
  // can still fit.
  const UInt32 space = UInt32(inCount) * kListBlockPerName + kListBlockExtra;
  Handle block = NewHandleClear(Size(space));
  if (block == nullptr) return nullptr;
  if (ReadList(inRequest, reinterpret_cast<unsigned char*>(*block), space, true, outCount) != 0) {
    DisposeHandle(block);
    *outCount = 0;
    return nullptr;
  }
  return block;
}

Handle CAkaiSCSIMsg::ListOfSampleNames(UInt16* outCount) {
  *outCount = 0;
  UInt16 count = 0;
  if (SamplesInMemory(&count) != 0) return nullptr;
  // The count asked first only sizes the block; the one handed out comes from the list itself.
  return ListBlock(0x04, count, outCount);
}

Handle CAkaiSCSIMsg::ListOfProgramNames(UInt16* outCount) {
  *outCount = 0;
  UInt16 count = 0;
  if (ProgramsInMemory(&count) != 0) return nullptr;
  return ListBlock(0x02, count, outCount);
}

// Needs no count beforehand, as its space covers the 512 names at most kept. Unlike
// ListOfSampleNames it answers null for an empty list, and its block has one fixed size.
Handle CAkaiSCSIMsg::ListOfSampleNames2(UInt16* outCount) {
  *outCount = 0;
  // The reply of 512 names and its frame, unpacked into the 6146-byte block.
  std::vector<unsigned char> reply(8 + kMaxNames * kNameLength);
  UInt16 count = 0;
  if (ReadList(0x04, reply.data(), UInt32(reply.size()), true, &count) != 0 || count == 0) return nullptr;
  Handle block = NewHandleClear(Size(kNamesBlockLength));
  if (block == nullptr) return nullptr;
  // Copies the count word and the names; the rest of the block stays zero from NewHandleClear.
  std::memcpy(*block, reply.data(), 2 + size_t(count) * kNameLength);
  *outCount = count;
  return block;
}

// Takes two answers in order: a reply message to the request, then the raw words. The words go
// straight into outWords, which must hold inWordCount of them and may be partly filled on failure.
SInt16 CAkaiSCSIMsg::SMGetSampleData(UInt16 inSample, UInt32 inFirstWord, UInt32 inWordCount, SInt16* outWords) {
  if (outWords == nullptr) return Code16(err_NilPointer);
  ModeScope mode(*this, 1);
  if (!mode.On()) return kNotThere;
  unsigned char* message = Message();
  BuildSampleDataRequest(message, inSample, inFirstWord, inWordCount);
  UInt32 replyLength = 0;
  if (const SInt16 result = SMSendData(false, message, message, kSampleDataRequestLength, &replyLength); result != 0)
    return result;
  auto* bytes = reinterpret_cast<unsigned char*>(outWords);
  UInt32 length = inWordCount * 2;
  // Success means that all the bytes asked for arrived; data that stops early ends in a timeout
  // error.
  const SInt16 result = SMDispatchReply(bytes, true, &length);
  if (result != 0) return result;
  // The words came least significant byte first: already the host's order on a little-endian host.
  if constexpr (!platform::byteorder::kHostIsLittle) {
    // Swapping in place works because both bytes of a word are loaded before it is stored.
    for (UInt32 i = 0; i < inWordCount; ++i)
      outWords[i] = SInt16(platform::byteorder::Load16<std::endian::little>(bytes + 2 * i));
  }
  return 0;
}

// Direction 1 sends inD bytes from ioData, 2 requests data into it. For a read, null ioData drops
// the reply.
SInt16 CAkaiSCSIMsg::SMFXData(UInt8 inFunction, UInt8 inB, UInt16 inA, UInt16 inC, UInt16 inD, unsigned char* ioData,
                              SInt16 inDirection) {
  if (inDirection != 1 && inDirection != 2) return kAkaiBadMiscItem;
  // The data as nibbles must fit the message buffer with its frame.
  if (inDirection == 1 && (13 + 2 * UInt32(inD) + 1 > kMessageSpace || (inD != 0 && ioData == nullptr)))
    return kResultBadValue;
  // Built first: a code outside the groups sends nothing.
  unsigned char* message = Message();
  // Building comes before the ModeScope, so a refused code leaves the sampler's mode alone too.
  const UInt32 built = inDirection == 1 ? BuildCommand(message, ioData, 0, inFunction, inA, inB, inC, inD)
                                        : BuildRequest(message, 0, inFunction, inA, inB, inC, inD);
  if (built == 0) return kResultBadValue;
  ModeScope mode(*this, 0);
  if (!mode.On()) return kNotThere;
  UInt32 replyLength = 0;
  // A write ends here once its reply has been unpacked; only a read goes on to copy data.
  if (const SInt16 result = SMSendData(false, message, message, built, &replyLength); result != 0 || inDirection == 1)
    return result;
  // The reply sets the length copied, not inD, so ioData must have room for the whole unpacked
  // reply.
  if (ioData != nullptr) std::memcpy(ioData, message, replyLength);
  return 0;
}
