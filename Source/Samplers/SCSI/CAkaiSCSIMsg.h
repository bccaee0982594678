// The Akai system-exclusive messages and raw sample words over Akai's vendor SCSI commands: 0x09 switches the
// sampler between its SCSI and MIDI modes, 0x0C sends (byte 5 0x80: sample data), 0x0D asks how many bytes
// wait (3 bytes back), 0x0E receives them. The driver makes one object per exchange; main thread only.
//
// Every exchange runs between a switch to SCSI mode (first flag 1; the second flag set for sample headers
// and sample data) and the switch back (0, 0), on every path: a failed exchange never leaves the sampler in
// SCSI mode. A reply is read piece by piece until its F7, never past the space it is read into (the
// 1028-byte message buffer, a list block): a reply that would not fit, a receive that moves fewer bytes than
// the sampler announced, or more sample bytes than asked end the exchange with kAkaiUnexpectedReply. A
// sample list longer than the 512-name table keeps its first 512 names and says so on stderr.
#pragma once

#include <memory>

#include "SCSI/CSCSIMessage.h"
#include "Samplers/MIDI/CMidiAkaiMsg.h"

enum : SInt16 {
  kAkaiNotReadyForMessage = -10008  // the sampler did not become ready to take a message
};

class CAkaiSCSIMsg : public CSCSIMessage, public CMidiAkaiMsg {
public:
  static constexpr UInt32 kBufferLength = 1028;
  static constexpr UInt32 kMessageOffset = 4;  // messages are built this far into the buffer
  static constexpr UInt32 kMessageSpace = kBufferLength - kMessageOffset;
  static constexpr UInt32 kReadyTicks = 600;
  static constexpr UInt32 kMessageWaitTicks = 300, kMessagePollTicks = 5;
  static constexpr UInt32 kDataWaitTicks = 600, kDataPollTicks = 20;
  static constexpr UInt32 kMaxNames = 512;
  static constexpr UInt32 kNamesBlockLength = 2 + kMaxNames * kNameLength;  // 6146
  static constexpr UInt8 kMiscModel = 1, kMiscCount = 2;
  static constexpr UInt16 kMiscModelIndex = 20, kMiscSamplesIndex = 9, kMiscProgramsIndex = 8;

  explicit CAkaiSCSIMsg(SCSIInterface* inInterface);
  ~CAkaiSCSIMsg() override;

  virtual SInt16 GetVersion();
  // Waits up to 600 ticks for the unit, then the mode command; true when it succeeded.
  virtual bool SetSCSIMIDIMode(UInt8 inFirst, UInt8 inSecond);
  // Item 0-7 at the index: direction 1 sends the value (the item's length of bytes), 2 reads it into
  // outData (16 bytes hold any item; *outLength, when given, the bytes unpacked). Other items or
  // directions kAkaiBadMiscItem without a command; -10200 when the switch to SCSI mode fails.
  virtual SInt16 SMMiscData(UInt8 inItem, UInt16 inIndex, unsigned char* ioData, SInt16 inDirection,
                            UInt32* outLength = nullptr);
  // Waits for the unit (kAkaiNotReadyForMessage), sends; without a reply buffer nothing is read, else the
  // reply is read into it (inReplySpace bytes at most) and dispatched.
  virtual SInt16 SMSendData(bool inSampleData, const unsigned char* inData, unsigned char* outReply, UInt32 inLength,
                            UInt32* outReplyLength, UInt32 inReplySpace = kMessageSpace);
  // A message (flag false): read until F7 within inSpace and dispatched; *ioLength the unpacked size. Sample
  // data (true): *ioLength bytes wanted in, the bytes received out.
  virtual SInt16 SMDispatchReply(unsigned char* ioBuffer, bool inSampleData, UInt32* ioLength,
                                 UInt32 inSpace = kMessageSpace);
  // The bytes waiting, or the command's error (negative).
  virtual SInt32 SMDataByteEnquiry(bool inSampleData);
  // The sample list (count, then 12-character names) in a relocatable block of count x 24 + 100 bytes;
  // null with count 0 when anything failed.
  virtual Handle ListOfSampleNames(UInt16* outCount);
  // The same in a block of 6146 bytes (at most 512 names), without asking the count first.
  virtual Handle ListOfSampleNames2(UInt16* outCount);
  virtual Handle ListOfProgramNames(UInt16* outCount);
  virtual SInt16 SamplesInMemory(UInt16* outCount);
  virtual SInt16 ProgramsInMemory(UInt16* outCount);
  // Word count words of the sample from the first, into outWords (the program's order).
  virtual SInt16 SMGetSampleData(UInt16 inSample, UInt32 inFirstWord, UInt32 inWordCount, SInt16* outWords);
  // The generic exchange of the odd requests (direction 2, the unpacked reply copied to ioData, which holds
  // kMessageSpace bytes) and the even commands (direction 1, inD data bytes).
  virtual SInt16 SMFXData(UInt8 inFunction, UInt8 inB, UInt16 inA, UInt16 inC, UInt16 inD, unsigned char* ioData,
                          SInt16 inDirection);

  unsigned char* Message() { return mBuffer.get() + kMessageOffset; }

  // Mode (1, second flag) now, (0, 0) when it goes out of scope.
  class ModeScope {
  public:
    ModeScope(CAkaiSCSIMsg& inMessage, UInt8 inSecond) : mMessage(inMessage), mOn(inMessage.SetSCSIMIDIMode(1, inSecond)) {}
    ~ModeScope() {
      if (mOn) mMessage.SetSCSIMIDIMode(0, 0);
    }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;
    bool On() const { return mOn; }

  private:
    CAkaiSCSIMsg& mMessage;
    bool mOn;
  };

protected:

  // Misc item 2 at the index: a count (0 when the read fails).
  SInt16 ReadCount(UInt16 inIndex, UInt16* outCount);
  SInt16 Vendor(UInt8 inOpcode, UInt32 inLength, bool inSampleData, unsigned char* ioBuffer, short inDirection);
  // A list request (0x02 or 0x04) read into the space; the count from the unpacked list.
  SInt16 ReadList(UInt8 inRequest, unsigned char* ioSpace, UInt32 inSpace, bool inClipToTable, UInt16* outCount);
  SInt16 ReadMessage(unsigned char* ioBuffer, UInt32 inSpace, UInt32* outReceived, bool inClipList);
  Handle ListBlock(UInt8 inRequest, UInt16 inCount, UInt16* outCount);

  std::unique_ptr<unsigned char[]> mBuffer;
};
