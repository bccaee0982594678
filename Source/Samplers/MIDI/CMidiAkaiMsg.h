// The system-exclusive messages of the Akai S1000/S3000 family: F0 47, the exclusive channel, the function
// code, 48, the body, F7. The program carries them inside Akai's vendor SCSI commands (CAkaiSCSIMsg), never
// over a MIDI port. Every operation works on a byte buffer its caller owns; the object holds only the function
// code of the last reply it did not recognise.
//
// Inside a message a word is two 7-bit groups (low first), a 28-bit number four of them; a data block travels
// as nibbles (low nibble first). Numbers inside data blocks are least significant byte first (SwapWord and
// SwapLongWord turn one into the program's own order). Names are 12 codes of the Akai character set
// "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ#+-." (code 10 a space); a code above 40 reads as a space.
//
// A reply is unpacked in place, to the start of its buffer, and never read past the bytes received: a reply
// without its F7, with a record offset past its record or announcing more names than it carries answers
// kAkaiUnexpectedReply.
#pragma once

#include "Samplers/MIDI/CMidiSystemCommonMsg.h"

enum : SInt16 {
  kAkaiUnexpectedReply = -20000,  // a reply the exchange does not expect (or that does not hold together)
  kAkaiBadMiscItem = -10100,      // a misc item above the known ones, or a direction not 1 or 2
  kAkaiReplyErrorBase = -10499    // -(10499 + n): the sampler's reply reported error n
};

class CMidiAkaiMsg : public CMidiSystemCommonMsg {
public:
  static constexpr UInt32 kHeaderLength = 5;          // F0 47 channel function 48
  static constexpr UInt32 kSampleHeaderBytes = 192;   // the sample header block
  static constexpr UInt32 kSampleHeaderBuffer = 200;  // what BuildSampleHeader zeroes
  static constexpr UInt32 kNameLength = 12;
  static constexpr UInt32 kSampleDataRequestLength = 18;
  static constexpr const char* kCharacterSet = "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ#+-.";

  CMidiAkaiMsg();
  ~CMidiAkaiMsg() override;

  // Bytes 0-4; answers 5.
  virtual UInt32 BuildHeader(unsigned char* outBuffer, UInt8 inChannel, UInt8 inFunction);
  // A request: 0x00, 0x02, 0x04, 0x0E, 0x10 no body; 0x06, 0x0A word a; 0x08 word a, byte b; the odd codes
  // 0x27-0x37 word a, byte b, word c, word d. The length with F7, or 0 (nothing built) for another code.
  virtual UInt32 BuildRequest(unsigned char* outBuffer, UInt8 inChannel, UInt8 inFunction, UInt16 inA, UInt8 inB,
                              UInt16 inC, UInt16 inD);
  // A command: 0x0B word a and d data bytes as nibbles; 0x12, 0x14 word a; 0x13 word a, byte b; 0x15 no
  // body; the even codes 0x28-0x38 word a, byte b, word c, word d and d data bytes as nibbles. The length
  // with F7, or 0 for another code.
  virtual UInt32 BuildCommand(unsigned char* outBuffer, const unsigned char* inData, UInt8 inChannel, UInt8 inFunction,
                              UInt16 inA, UInt8 inB, UInt16 inC, UInt16 inD);
  // The 192-byte sample header (200 bytes zeroed): a loop only when its end lies after its start.
  virtual void BuildSampleHeader(unsigned char* outBuffer, UInt32 inLength, UInt32 inPlayStart, UInt32 inPlayEnd,
                                 UInt32 inLoopStart, UInt32 inLoopEnd, UInt16 inRate, UInt8 inBaseNote,
                                 const char* inName);
  // Two 7-bit groups at the index; answers index + 2.
  virtual UInt32 SetWord(unsigned char* outBuffer, UInt32 inIndex, UInt16 inValue);
  // Each data byte as two bytes, low nibble first; answers the index after the last.
  virtual UInt32 Nibbleize(unsigned char* outBuffer, UInt32 inIndex, const unsigned char* inData, UInt32 inCount);
  // Joins the pairs from the index until one begins with F7, writing the bytes to the buffer's start; the
  // count, or -1 when no pair within the first inLength bytes begins with F7.
  virtual SInt32 UNNibbleize(unsigned char* ioBuffer, UInt32 inIndex, UInt32 inLength);
  // Unpacks the reply in place by its function code: on entry the bytes received, on return the size of the
  // data unpacked (0 on any failure). 0, the reply's error, kAkaiBadMiscItem or kAkaiUnexpectedReply (an
  // unknown function code is kept for GetUnhandledReply).
  virtual SInt16 MIDIDispatchReply(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt8 GetUnhandledReply() const;
  void ClearUnhandledReply() { mUnhandledReply = 0; }
  // The 18-byte sample-data request (channel 0, function 0x0C); answers 0.
  virtual SInt16 BuildSampleDataRequest(unsigned char* outBuffer, UInt16 inSample, UInt32 inFirstWord,
                                        UInt32 inWordCount);
  // Twelve characters in place: to upper case, every character outside the set a space, then to codes.
  virtual void ConvertASCIIName(char* ioName);
  // A number of a data block (least significant byte first) in the program's own order, and back.
  static UInt32 SwapLongWord(UInt32 inValue);
  static UInt16 SwapWord(UInt16 inValue);
  // Over count template positions: 'L' a 4-byte number to the program's order (a field cut by the end is
  // left), 'W' a 2-byte one, 'N' a name code to its character, anything else leaves the byte.
  virtual void UnpackIt(unsigned char* ioBuffer, const char* inTemplate, UInt32 inCount);

  // The unpackers (the received length in, the unpacked size out).
  virtual SInt16 UnpackSMPTEProc(const unsigned char* inBCD, unsigned char* outText);  // 14 bytes out
  virtual SInt16 UnpackMiscProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackListProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackSDataProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 CheckReplyProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackProgramProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackKeygroupProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackDrumProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackMDataProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackVolumeListProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackDirEntryProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackFXProc(unsigned char* ioReply, UInt32* ioLength);
  virtual SInt16 UnpackStatProc(unsigned char* ioReply, UInt32* ioLength);

  // The character of an Akai code (a space above 40).
  static char AkaiCharacter(UInt8 inCode);
  // The value length in bytes of a misc item (0-7), or -1.
  static SInt32 MiscItemLength(UInt8 inItem);

protected:
  // Joins the nibbles from the data start and applies a record's template from the record offset.
  SInt16 UnpackRecord(unsigned char* ioReply, UInt32* ioLength, UInt32 inDataStart, const char* inTemplate,
                      UInt32 inRecordLength, bool inWithOffset);

  SInt8 mUnhandledReply = 0;
};
