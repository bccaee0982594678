/*
 * Carries SMDI messages over two six-byte SCSI commands, one to send and one to receive, and
 * builds and parses their bytes. A caller builds a message into a buffer, sends it with SMSendData
 * or SMGetSampleData, classifies the reply with CheckMessage and then reads its fields with a
 * parser. Replies vary in length, so they are read either as a header first and then whole, or in
 * a single receive sized for the longest one. Both ways check the announced length against the
 * space and the bytes that arrived. Builders and parsers share the fixed offsets of an 11-byte
 * header, so a layout change has to be made on both sides.
 */
#include "Samplers/SCSI/CSMDIMessage.h"

#include <algorithm>
#include <cstring>

#include "SCSI/CSCSI.h"

namespace {

constexpr UInt8 kSend = 0x0A, kReceive = 0x08;
constexpr UInt32 kTag = 0x534D4449;  // "SMDI"
constexpr SInt16 kShortRead = -7918;
constexpr short kSenseLength = 26;
constexpr short kInquiryLength = 36;
constexpr UInt32 kNameBytes = 16;
constexpr SInt16 kNotReadyInTime = -10200;

constexpr UInt16 kIDMasterIdentify = 0x0001, kIDReject = 0x0002, kIDAck = 0x0100, kIDNak = 0x0101, kIDWait = 0x0102,
                 kIDSendNext = 0x0103, kIDEndProc = 0x0104, kIDAbort = 0x0105, kIDDataPacket = 0x0110,
                 kIDHeaderRequest = 0x0120, kIDSampleHeader = 0x0121, kIDBeginTransfer = 0x0122,
                 kIDSampleName = 0x0123, kIDDelete = 0x0124, kID0200 = 0x0200;

UInt32 Get(const unsigned char* inBytes, long inCount) { return UInt32(CSCSIMessage::GetBytes(inBytes, inCount)); }
void Put(UInt32 inValue, unsigned char* outBytes, long inCount) { CSCSIMessage::SetBytes(inValue, outBytes, inCount); }

}  // namespace

CSMDIMessage::CSMDIMessage(SCSIInterface* inInterface) : CSCSIMessage(inInterface) {}
CSMDIMessage::~CSMDIMessage() = default;

// Runs one send or receive. With inWhole false a short transfer passes as success, and the caller
// must then judge mLastTransferCount itself, as SMGetSampleData does.
SInt16 CSMDIMessage::Transfer(UInt8 inOpcode, unsigned char* ioBuffer, UInt32 inLength, bool inWhole) {
  SCSI_Command command = {};
  command.scsi[0] = inOpcode;
  // The length takes three bytes of the command, so 53 bytes goes in as 00 00 35.
  Put(inLength, &command.scsi[2], 3);
  const SInt16 result = SendSCSICommand(ioBuffer, inLength, &command, 6,
                                        inOpcode == kSend ? kSCSIDataTransfer_FromInitiatorToTarget
                                                          : kSCSIDataTransfer_FromTargetToInitiator);
  // Fewer bytes than the block asked for: neither a whole message sent nor a whole answer read.
  if (inWhole && result == 0 && mLastTransferCount < inLength) return kSMDIBadAnswer;
  return result;
}

SInt16 CSMDIMessage::SMTransmitSMDIData(unsigned char* inData, UInt32 inLength) {
  if (!SMWaitUntilReady(kReadyTicks)) return kNotReadyInTime;
  return Transfer(kSend, inData, inLength);
}

SInt16 CSMDIMessage::SMReceiveSMDIData(unsigned char* outBuffer, UInt32 inLength) {
  // No wait for readiness here, unlike the transmit side; ReadAnswer does its own waiting when its
  // caller asks for it.
  return Transfer(kReceive, outBuffer, inLength);
}

// Counts only the bytes after the 11-byte header. Being three bytes wide it is at most 16777215,
// so adding the header length cannot overflow 32 bits.
UInt32 CSMDIMessage::GetSMDIAdditionalMsgLen(const unsigned char* inMessage) {
  return inMessage == nullptr ? 0 : Get(&inMessage[8], 3);
}

SInt16 CSMDIMessage::ReadAnswer(unsigned char* outReply, UInt32* outReplyLength, bool inWaitFirst) {
  // Waiting first: SMReceiveData (reply length 0 until the header is in); else SMSendData's answer, where
  // a failed first RECEIVE leaves the sense data in the reply.
  *outReplyLength = inWaitFirst ? 0 : kHeaderLength;
  if (inWaitFirst && !SMWaitUntilReady(kReadyTicks)) return kNotReadyInTime;
  // The first receive takes just the header, to learn how long the answer is.
  if (const SInt16 result = Transfer(kReceive, outReply, kHeaderLength); result != 0) {
    // Sense data is asked for only when the command itself failed; a bad answer here means a
    // receive that succeeded but moved too few bytes. The reply buffer needs room for 26 bytes
    // even though only 11 were requested.
    if (!inWaitFirst && result != kSMDIBadAnswer) RequestSense(kSenseLength, outReply);
    return result;
  }
  *outReplyLength = kHeaderLength;
  UInt32 more = GetSMDIAdditionalMsgLen(outReply);
  // A send-next message that announces 4 bytes is taken as 3, the size of its packet number. The
  // read is then 14 bytes, the length BuildSendNext produces; asking for 15 would make a 14-byte
  // answer count as short.
  if (more == 4 && Get(&outReply[4], 2) == kIDSendNext) more = 3;
  // Nothing follows the header, so the answer is already complete.
  if (more == 0) return 0;
  // The whole answer must fit the buffer: a header claiming more is refused before anything is read.
  if (more > kBufferLength - kHeaderLength) return kSMDIBadAnswer;
  *outReplyLength = kHeaderLength + more;
  if (inWaitFirst && !SMWaitUntilReady(kReadyTicks)) return kNotReadyInTime;
  // The second receive asks for the message from its start again, header included, and overwrites
  // the first read. A sample header announcing 42 bytes is therefore read as 53.
  return SMReceiveSMDIData(outReply, kHeaderLength + more);
}

SInt16 CSMDIMessage::SMSendData(unsigned char* inMessage, unsigned char* outReply, UInt32 inLength,
                                UInt32* outReplyLength) {
  UInt32 ignored = 0;
  // ReadAnswer writes through this pointer unconditionally, so a null one is pointed at a local.
  if (outReplyLength == nullptr) outReplyLength = &ignored;
  SInt16 result = Transfer(kSend, inMessage, inLength);
  // This one error gets a single retry; the second result stands, whatever it is.
  if (result == kShortRead) result = Transfer(kSend, inMessage, inLength);
  // Without a reply buffer the call ends after the send. The length is set to 11 even when the
  // send failed, so the result, not the length, tells whether a reply exists.
  if (result != 0 || outReply == nullptr) {
    *outReplyLength = kHeaderLength;
    return result;
  }
  return ReadAnswer(outReply, outReplyLength, false);
}

SInt16 CSMDIMessage::SMReceiveData(unsigned char* outReply, UInt32* outReplyLength) {
  UInt32 ignored = 0;
  return ReadAnswer(outReply, outReplyLength != nullptr ? outReplyLength : &ignored, true);
}

// Sends a request and reads its answer in one receive instead of ReadAnswer's two. inReplyLength
// is the size of the longest expected answer and may not exceed the message buffer.
SInt16 CSMDIMessage::SMGetSampleData(unsigned char* inMessage, unsigned char* outReply, UInt32 inLength,
                                     UInt32 inReplyLength) {
  if (!SMWaitUntilReady(kReadyTicks)) return kNotReadyInTime;
  if (const SInt16 result = Transfer(kSend, inMessage, inLength); result != 0 || outReply == nullptr) return result;
  if (inReplyLength > kBufferLength) return kSMDIBadAnswer;
  if (!SMWaitUntilReady(kReadyTicks)) return kNotReadyInTime;
  // The length is what the longest answer takes: a shorter one is whole when all it announces arrived.
  if (const SInt16 result = Transfer(kReceive, outReply, inReplyLength, false); result != 0) return result;
  // With fewer than 11 bytes received, the length field could still hold old buffer contents, so
  // this test must come before it is read.
  if (mLastTransferCount < kHeaderLength) return kSMDIBadAnswer;
  UInt32 more = GetSMDIAdditionalMsgLen(outReply);
  if (more == 4 && Get(&outReply[4], 2) == kIDSendNext) more = 3;
  // An answer announcing 1003 bytes needs 1014 to have arrived and to fit the requested length; a
  // shorter last packet passes as long as it is complete.
  if (kHeaderLength + UInt64(more) > inReplyLength || mLastTransferCount < kHeaderLength + more) return kSMDIBadAnswer;
  return 0;
}

// A non-zero Inquiry result is returned in place of the count. The count itself comes from three
// bytes and cannot be negative.
SInt32 CSMDIMessage::SMDataByteEnquiry() {
  unsigned char data[5] = {};
  if (const SInt16 result = Inquiry(5, data); result != 0) return result;
  return SInt32(Get(&data[2], 3));
}

bool CSMDIMessage::IsSamplerThere(unsigned long inTicks, bool inIdentify) {
  if (!SMWaitUntilReady(inTicks)) return false;
  unsigned char inquiry[kInquiryLength] = {};
  if (Inquiry(kInquiryLength, inquiry) != 0) return false;
  // Without identification any unit that answers the inquiry counts as present; the inquiry's
  // contents are not examined.
  if (!inIdentify) return true;
  unsigned char buffer[kBufferLength] = {};
  const UInt32 length = BuildMasterIdentify(buffer);
  UInt32 replyLength = 0;
  // One buffer serves for message and reply, which works because the send has ended before the
  // first receive starts.
  if (SMSendData(buffer, buffer, length, &replyLength) != 0) return false;
  return CheckMessage(buffer) == kSMDISlaveIdentify;
}

// --- Builders ---

UInt32 CSMDIMessage::BuildHeader(unsigned char* outBuffer, UInt16 inID, UInt16 inSubID, UInt32 inAdditionalLength) {
  // Tag at 0, message ID at 4, sub-ID at 6 and additional length at 8. The length must equal the
  // number of bytes the caller puts after the header, because the receiving side sizes its read by
  // it.
  Put(kTag, outBuffer, 4);
  Put(inID, &outBuffer[4], 2);
  Put(inSubID, &outBuffer[6], 2);
  Put(inAdditionalLength, &outBuffer[8], 3);
  return kHeaderLength;
}

// Sub-ID 0 marks the master's side; CheckMessage takes the same ID with any other sub-ID as the
// slave's answer.
UInt32 CSMDIMessage::BuildMasterIdentify(unsigned char* outBuffer) { return BuildHeader(outBuffer, kIDMasterIdentify, 0, 0); }

UInt32 CSMDIMessage::BuildSendNext(unsigned char* outBuffer, UInt32 inPacket) {
  BuildHeader(outBuffer, kIDSendNext, 0, 3);
  Put(inPacket, &outBuffer[11], 3);
  return kHeaderLength + 3;
}

UInt32 CSMDIMessage::BuildSendNextKurz(unsigned char* outBuffer, UInt32 inPacket) {
  return BuildSendNext(outBuffer, inPacket);
}

UInt32 CSMDIMessage::BuildEndProc(unsigned char* outBuffer) { return BuildHeader(outBuffer, kIDEndProc, 0, 0); }
UInt32 CSMDIMessage::BuildAbort(unsigned char* outBuffer) { return BuildHeader(outBuffer, kIDAbort, 0, 0); }

// Data beyond kMaxPacketData is cut off, and the returned size reflects the cut, so the caller has
// to compare it before moving on in its sample.
UInt32 CSMDIMessage::BuildDataPck(unsigned char* outBuffer, UInt32 inPacket, const unsigned char* inData,
                                  UInt32 inLength) {
  inLength = std::min(inLength, kMaxPacketData);
  BuildHeader(outBuffer, kIDDataPacket, 0, 3 + inLength);
  Put(inPacket, &outBuffer[11], 3);
  // The source may overlap the target, hence memmove. The header and packet number are already
  // written by now, so source bytes lying underneath them would be lost. With null data the bytes
  // already in the buffer stay and are announced as the packet's data.
  if (inLength > 0 && inData != nullptr) std::memmove(&outBuffer[kDataOffset], inData, inLength);
  return kDataOffset + inLength;
}

UInt32 CSMDIMessage::BuildHdrRqst(unsigned char* outBuffer, UInt32 inSample) {
  BuildHeader(outBuffer, kIDHeaderRequest, 0, 3);
  Put(inSample, &outBuffer[11], 3);
  return kHeaderLength + 3;
}

UInt32 CSMDIMessage::BuildSampleHeader(unsigned char* outBuffer, UInt32 inSample, UInt8 inBits, UInt8 inChannels,
                                       UInt32 inPeriod, UInt32 inLength, UInt32 inLoopStart, UInt32 inLoopEnd,
                                       UInt8 inLoopControl, UInt16 inPitch, UInt16 inPitchFraction, UInt8 inNameLength,
                                       const char* inName) {
  // 26 bytes of fields and a 16-byte name make 42 after the header, 53 in total, which matches the
  // 37 + 16 returned below.
  BuildHeader(outBuffer, kIDSampleHeader, 0, 26 + kNameBytes);
  Put(inSample, &outBuffer[11], 3);
  outBuffer[14] = inBits;
  outBuffer[15] = inChannels;
  Put(inPeriod, &outBuffer[16], 3);
  Put(inLength, &outBuffer[19], 4);
  Put(inLoopStart, &outBuffer[23], 4);
  Put(inLoopEnd, &outBuffer[27], 4);
  outBuffer[31] = inLoopControl;
  Put(inPitch, &outBuffer[32], 2);
  Put(inPitchFraction, &outBuffer[34], 2);
  // The name length is 16 whatever the caller gave, because the name is padded: a 4-character name
  // goes out with 12 spaces.
  outBuffer[36] = UInt8(kNameBytes);
  const UInt32 given = inName == nullptr ? 0 : std::min<UInt32>(inNameLength, kNameBytes);
  for (UInt32 i = 0; i < kNameBytes; ++i) outBuffer[37 + i] = i < given ? UInt8(inName[i]) : UInt8(' ');
  return 37 + kNameBytes;
}

UInt32 CSMDIMessage::BuildBeginTransfer(unsigned char* outBuffer, UInt32 inSample, UInt32 inPacketLength) {
  // Three bytes of sample number and three of packet length; GetDataPckLength accepts a message
  // only with this length of 6.
  BuildHeader(outBuffer, kIDBeginTransfer, 0, 6);
  Put(inSample, &outBuffer[11], 3);
  Put(inPacketLength, &outBuffer[14], 3);
  return kHeaderLength + 6;
}

UInt32 CSMDIMessage::BuildDeleteSample(unsigned char* outBuffer, UInt32 inSample) {
  BuildHeader(outBuffer, kIDDelete, 0, 3);
  Put(inSample, &outBuffer[11], 3);
  return kHeaderLength + 3;
}

// --- Parsers ---

SInt16 CSMDIMessage::CheckMessage(const unsigned char* inMessage) {
  // Without the tag the remaining bytes are not interpreted. Past it the buffer must hold at least
  // 8 bytes, as the ID and sub-ID are read next.
  if (inMessage == nullptr || Get(inMessage, 4) != kTag) return kSMDINoTag;
  // The sub-ID decides for two IDs only, master or slave identify and begin transfer or its
  // acknowledgement; for the others it is ignored.
  const UInt16 sub = UInt16(Get(&inMessage[6], 2));
  switch (Get(&inMessage[4], 2)) {
    case kIDMasterIdentify: return sub == 0 ? kSMDIMasterIdentify : kSMDISlaveIdentify;
    case kIDReject: return kSMDIMessageReject;
    case kIDAck: return kSMDIAck;
    case kIDNak: return kSMDINak;
    case kIDWait: return kSMDIWait;
    case kIDSendNext: return kSMDISendNext;
    case kIDEndProc: return kSMDIEndOfProcedure;
    case kIDAbort: return kSMDIAbort;
    case kIDDataPacket: return kSMDIDataPacket;
    case kIDHeaderRequest: return kSMDIHeaderRequest;
    case kIDSampleHeader: return kSMDISampleHeader;
    case kIDSampleName: return kSMDISampleName;
    case kIDDelete: return kSMDIDeleteSample;
    case kIDBeginTransfer: return sub == 0 ? kSMDIBeginTransfer : kSMDIBeginTransferAck;
    case kID0200: return kSMDIMessage0200;
    default: return kSMDIUnknown;
  }
}

// Takes the fields from the offsets BuildSampleHeader writes. The message ID is not checked, so
// CheckMessage should have answered kSMDISampleHeader first. No output pointer may be null.
SInt16 CSMDIMessage::GetSampleHeader(const unsigned char* inMessage, UInt32* outSample, UInt8* outBits,
                                     UInt8* outChannels, UInt32* outPeriod, UInt32* outLength, UInt32* outLoopStart,
                                     UInt32* outLoopEnd, UInt8* outLoopControl, UInt16* outPitch,
                                     UInt16* outPitchFraction, unsigned char* outName) {
  *outSample = Get(&inMessage[11], 3);
  *outBits = inMessage[14];
  *outChannels = inMessage[15];
  *outPeriod = Get(&inMessage[16], 3);
  *outLength = Get(&inMessage[19], 4);
  *outLoopStart = Get(&inMessage[23], 4);
  *outLoopEnd = Get(&inMessage[27], 4);
  *outLoopControl = inMessage[31];
  *outPitch = UInt16(Get(&inMessage[32], 2));
  *outPitchFraction = UInt16(Get(&inMessage[34], 2));
  // The name's length byte and that many characters, never past the buffer.
  const UInt32 nameLength = std::min<UInt32>(inMessage[36], kBufferLength - 37);
  // The name is stored with its length in front and no terminator. That length comes from one
  // byte, so outName needs up to 256 bytes.
  outName[0] = UInt8(nameLength);
  std::memcpy(&outName[1], &inMessage[37], nameLength);
  return 0;
}

SInt16 CSMDIMessage::GetDataPckLength(const unsigned char* inMessage, UInt32* outPacketLength) {
  *outPacketLength = 0;
  // Only the length is tested, not the message ID. On a mismatch the caller gets -1 and a packet
  // length of 0.
  if (Get(&inMessage[8], 3) != 6) return -1;
  *outPacketLength = Get(&inMessage[14], 3);
  return 0;
}
