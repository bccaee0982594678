// The root of the sampler exchange's MIDI messages: one owned packet buffer (time stamp, length, 256 data
// bytes) that a message builds its bytes into before it goes to an output port, or into which a received
// packet is copied to read its fields. The class functions sort raw packets (on the MIDI thread too; they
// only read) and pack numbers into 7-bit groups, the least significant group first.
#pragma once

#include <memory>

#include "MIDI/MIDITypes.h"
#include "System/MacTypes.h"

class CMidiMessage {
public:
  // Time stamp, length and message ID 0; throws memFullErr when the buffer cannot be had.
  CMidiMessage();
  virtual ~CMidiMessage();
  CMidiMessage(const CMidiMessage&) = delete;
  CMidiMessage& operator=(const CMidiMessage&) = delete;

  virtual MIDIPacket* GetMidiDataPacket();
  // The own buffer is a system-common message.
  virtual bool IsMidiSystemCommonMsg() const;
  // Whether the packet is a message of this kind.
  virtual bool CompareType(const MIDIPacket* inPacket) const = 0;
  virtual bool CompareType() const;
  virtual UInt16 GetMidiMessageID() const;
  // Copies the time stamp, the length and that many data bytes (at most the buffer's 256); a null packet
  // changes nothing.
  virtual void AssignMidiDataPacket(const MIDIPacket* inPacket);

  // Length not 0 and first byte 0xF0 to 0xF7; false for a null packet.
  static bool IsMidiSystemCommonMsg(const MIDIPacket* inPacket);
  // Two 7-bit groups, the first to send in the low byte.
  static UInt16 SetSData(UInt16 inValue);
  // Four 7-bit groups, the lowest in the least significant byte.
  static UInt32 SetLData(UInt32 inValue);
  // Three 7-bit groups back to a number: p[0] + p[1] x 128 + p[2] x 16384.
  static UInt32 Data2Long(const unsigned char* inBytes);
  // A sample (full scale 1.0) as a 16-bit word: x 32768, truncated toward zero, clamped; NaN is 0.
  static SInt32 SixteenBitWord(float inSample);

protected:
  // Writes the three lowest 7-bit groups of the value at the offset.
  void PutLData(UInt16 inOffset, UInt32 inValue);
  // Writes the two 7-bit groups of the value at the offset.
  void PutSData(UInt16 inOffset, UInt16 inValue);

  std::unique_ptr<MIDIPacket> mPacket;
  UInt16 mMessageID = 0;
};
