// The messages of SMDI (the SCSI Musical Data Interchange) and their transport: a message goes to the
// sampler with SEND (0x0A) and its answer comes back with RECEIVE (0x08). The builders and parsers work on
// byte buffers the driver owns (kBufferLength bytes); every number is big-endian. The driver makes one
// message object per exchange. Main thread only.
//
// An answer is read as its 11-byte header, then once more whole (header included) when the header
// announces more; an answer announcing more than the buffer holds, or a RECEIVE that brings fewer bytes
// than asked, is refused with kSMDIBadAnswer and nothing is copied past the buffer.
#pragma once

#include "SCSI/CSCSIMessage.h"

enum : SInt16 {
  kSMDIBadAnswer = 10929,       // an answer that does not fit the exchange (or claims more than arrived)
  kSMDIAborted = 10932,         // the sampler aborted the transfer
  kSMDINotStarted = 10933,      // the sampler did not start the transfer as expected
  kSMDIBadSampleWidth = 10934,  // sample words that are not 1 to 4 bytes wide
  kSMDINotTwoChannels = 10935   // a two-channel send from a file with fewer than two channels
};

// What CheckMessage answers for a received message.
enum : SInt16 {
  kSMDINoTag = -1,
  kSMDIUnknown = 0,
  kSMDIMasterIdentify = 1,
  kSMDISlaveIdentify = 2,
  kSMDIMessageReject = 3,
  kSMDIAck = 4,
  kSMDINak = 5,
  kSMDIWait = 6,
  kSMDISendNext = 7,
  kSMDIEndOfProcedure = 8,
  kSMDIAbort = 9,
  kSMDIDataPacket = 10,
  kSMDIHeaderRequest = 11,
  kSMDISampleHeader = 12,
  kSMDISampleName = 13,
  kSMDIDeleteSample = 14,
  kSMDIBeginTransfer = 15,
  kSMDIBeginTransferAck = 16,
  kSMDIMessage0200 = 17
};

class CSMDIMessage : public CSCSIMessage {
 public:
  static constexpr UInt32 kHeaderLength = 11;
  static constexpr UInt32 kMaxPacketData = 16384;
  static constexpr UInt32 kDataOffset = 14;  // header and packet number
  static constexpr UInt32 kBufferLength = kMaxPacketData + kDataOffset;
  static constexpr UInt32 kReadyTicks = 600;

  explicit CSMDIMessage(SCSIInterface* inInterface);
  ~CSMDIMessage() override;

  // Ready within the ticks, answers INQUIRY, and (with the flag) answers Master Identify with its own.
  virtual bool IsSamplerThere(unsigned long inTicks, bool inIdentify);
  // SENDs the message (once more after -7918) and reads the answer into the reply (kBufferLength bytes).
  virtual SInt16 SMSendData(unsigned char* inMessage, unsigned char* outReply, UInt32 inLength, UInt32* outReplyLength);
  // Waits until ready, SENDs, waits again and RECEIVEs exactly the reply length.
  virtual SInt16 SMGetSampleData(unsigned char* inMessage, unsigned char* outReply, UInt32 inLength,
                                 UInt32 inReplyLength);
  // Reads one more answer (after a wait), waiting until ready before each RECEIVE.
  virtual SInt16 SMReceiveData(unsigned char* outReply, UInt32* outReplyLength);
  // INQUIRY bytes 2-4, or the INQUIRY's error (negative).
  virtual SInt32 SMDataByteEnquiry();
  virtual SInt16 SMTransmitSMDIData(unsigned char* inData, UInt32 inLength);
  virtual SInt16 SMReceiveSMDIData(unsigned char* outBuffer, UInt32 inLength);
  virtual UInt32 GetSMDIAdditionalMsgLen(const unsigned char* inMessage);

  // The builders answer the bytes written (11 plus the body).
  static UInt32 BuildHeader(unsigned char* outBuffer, UInt16 inID, UInt16 inSubID, UInt32 inAdditionalLength);
  static UInt32 BuildMasterIdentify(unsigned char* outBuffer);
  static UInt32 BuildSendNext(unsigned char* outBuffer, UInt32 inPacket);
  static UInt32 BuildSendNextKurz(unsigned char* outBuffer, UInt32 inPacket);
  static UInt32 BuildEndProc(unsigned char* outBuffer);
  static UInt32 BuildAbort(unsigned char* outBuffer);
  static UInt32 BuildDataPck(unsigned char* outBuffer, UInt32 inPacket, const unsigned char* inData, UInt32 inLength);
  static UInt32 BuildHdrRqst(unsigned char* outBuffer, UInt32 inSample);
  static UInt32 BuildSampleHeader(unsigned char* outBuffer, UInt32 inSample, UInt8 inBits, UInt8 inChannels,
                                  UInt32 inPeriod, UInt32 inLength, UInt32 inLoopStart, UInt32 inLoopEnd,
                                  UInt8 inLoopControl, UInt16 inPitch, UInt16 inPitchFraction, UInt8 inNameLength,
                                  const char* inName);
  static UInt32 BuildBeginTransfer(unsigned char* outBuffer, UInt32 inSample, UInt32 inPacketLength);
  static UInt32 BuildDeleteSample(unsigned char* outBuffer, UInt32 inSample);

  static SInt16 CheckMessage(const unsigned char* inMessage);
  // Every field of a Sample Header; the name as a length-prefixed string (outName holds 256 bytes).
  static SInt16 GetSampleHeader(const unsigned char* inMessage, UInt32* outSample, UInt8* outBits, UInt8* outChannels,
                                UInt32* outPeriod, UInt32* outLength, UInt32* outLoopStart, UInt32* outLoopEnd,
                                UInt8* outLoopControl, UInt16* outPitch, UInt16* outPitchFraction,
                                unsigned char* outName);
  // The packet length of a begin-transfer acknowledge: -1 (length 0) unless it announces 6 bytes.
  static SInt16 GetDataPckLength(const unsigned char* inMessage, UInt32* outPacketLength);

 protected:
  // The answer whose length only its header tells, read into the reply (see the top).
  SInt16 ReadAnswer(unsigned char* outReply, UInt32* outReplyLength, bool inWaitFirst);
  // SEND or RECEIVE of the length; a whole transfer refuses fewer bytes moved with kSMDIBadAnswer.
  SInt16 Transfer(UInt8 inOpcode, unsigned char* ioBuffer, UInt32 inLength, bool inWhole = true);
};
