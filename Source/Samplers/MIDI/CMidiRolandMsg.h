// A Roland system-exclusive message: F0 41, the device ID, the model ID, the command and its fields, F7.
// Three forms: bare (the handshakes), address and size (the requests), and the data header a data set
// completes. Models 0x10 and 0x18 carry 3-byte addresses and sizes, every other model 4-byte ones; every
// field goes out most significant byte first, its bytes already 7-bit groups (compose them with SetLData).
// The checksum is the two's complement of the sum of the address, size and data bytes, low 7 bits.
//
// Data bytes travel as two nibbles, the high one first; a 16-bit sample as its 12 top bits in two bytes.
#pragma once

#include "Samplers/MIDI/CMidiSystemCommonMsg.h"

enum : UInt8 {
  kRolandOneWayRequest = 0x11,  // RQ1
  kRolandOneWaySet = 0x12,      // DT1
  kRolandWSD = 0x40,            // want to send data
  kRolandRQD = 0x41,            // request data
  kRolandDAT = 0x42,            // data set
  kRolandACK = 0x43,            // acknowledge
  kRolandEOD = 0x45,            // end of data
  kRolandERR = 0x4E,            // the sampler cannot carry out a request
  kRolandRJC = 0x4F             // rejection
};

class CMidiRolandMsg : public CMidiSystemCommonMsg {
public:
  CMidiRolandMsg();  // message ID 0, model 0x18

  virtual unsigned char GetModelID() const;
  virtual void SetModelID(unsigned char inModel);
  // Whether the packet is a Roland message whose command is the message ID.
  bool CompareType(const MIDIPacket* inPacket) const override;
  using CMidiMessage::CompareType;

  // Writes the form of the command with the device ID masked to 7 bits; an unknown command writes nothing.
  virtual void BuildRolandMidiMessage(unsigned char inDeviceID, short inCommand, unsigned long inAddress,
                                      unsigned long inSize);
  // Length at least 2, F0 then 41 (a null packet means the own buffer); device and model are not tested.
  virtual bool IsMidiRolandSysEx(const MIDIPacket* inPacket) const;
  // The command byte (data byte 4) of a Roland packet long enough to hold one, else 0.
  virtual unsigned char GetMidiRolandMsgType(const MIDIPacket* inPacket) const;
  // (0 - the sum of count bytes from the first) & 0x7F, over the bytes inside the buffer.
  virtual unsigned char RolandCheckSum(long inFirst, long inCount) const;

  // The width of an address or size field of a model (3 for 0x10 and 0x18, else 4) and the offset of a
  // data set's first data byte (8 or 9).
  static UInt16 AddressBytes(unsigned char inModel);
  static UInt16 DataOffset(unsigned char inModel);

  // A data byte as two wire bytes (high nibble first) and back.
  static void Nibblelize(const unsigned char* inByte, unsigned char* outPair);
  static unsigned char UnNibblelize(const unsigned char* inPair);
  // A 16-bit sample as two wire bytes (bits 15-9, then bits 8-4 in bits 6-2) and back.
  static void PacketSample(const SInt16* inSample, unsigned char* outPair);
  static SInt16 UnpacketSample(const unsigned char* inPair);

protected:
  // Takes the command as the message ID and the model, and builds the command's form.
  void BuildAs(short inCommand, unsigned char inModel, short inDeviceID, unsigned long inAddress = 0,
               unsigned long inSize = 0);
  // Writes the field's bytes of the value at the offset, the most significant first; the offset after it.
  UInt16 PutField(UInt16 inOffset, UInt32 inValue, UInt16 inBytes);

  unsigned char mModelID = 0x18;
};
