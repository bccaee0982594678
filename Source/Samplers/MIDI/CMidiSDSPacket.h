// The Sample Dump data packet (127 bytes): F0 7E ch 02, the running packet number (0 to 127, then 0 again),
// 120 data bytes from offset 5, the checksum at 125 (the exclusive OR of the 124 bytes from offset 1) and
// F7 at 126. A word is the sample scaled to 16 bits (x 32768, truncated toward zero, clamped), offset to
// unsigned and left-justified in 7-bit bytes: two bytes a word below 15 bits per sample (60 words a
// packet), three from 15 (40 words).
#pragma once

#include "Samplers/MIDI/CMidiSDSMessage.h"

enum : SInt16 {
  kMidiSDSTooManySamples = 12019  // more samples than a packet holds: the first packetful is packed
};

class CMidiSDSPacket : public CMidiSDSMessage {
public:
  CMidiSDSPacket();
  // The head and F7, the data and the checksum zeroed; length 127.
  virtual void IMidiSDSPacket(unsigned char inPacketNumber, unsigned char inDeviceID);
  // The exclusive OR of the count data bytes from the first (kept inside the buffer), low 8 bits.
  virtual unsigned char SDSCheckSum(long inFirst, long inCount) const;
  virtual void SetRunningPacket(unsigned char inPacketNumber);
  virtual unsigned char GetRunningPacket() const;
  // The next packet number, 0 after 127.
  virtual void IncRunningPacket();
  // Packs the samples (full scale 1.0) from offset 5, zeroes the rest of the field, writes the checksum
  // and F7; more than a packetful packs the first and answers kMidiSDSTooManySamples; null samples with a
  // count pack none and answer kResultMissingObject.
  virtual SInt16 SetDataPacket(const float* inSamples, UInt32 inCount, unsigned char inBitsPerSample);

  // The words a packet holds at a depth: 60 below 15 bits, else 40.
  static UInt32 SamplesPerPacket(unsigned char inBitsPerSample);
  // One received word of the depth (one byte serves 1 to 7 bits, two 8 to 14, three 15 to 21, four 22 to
  // 28) as a sample: the word's own bits, offset back to signed, over 2^(bits - 1).
  static float SDS2Sample(const unsigned char* inBytes, short inBitsPerSample);

  static constexpr UInt16 kDataOffset = 5;
  static constexpr UInt16 kDataBytes = 120;
  static constexpr UInt16 kChecksumOffset = 125;
  static constexpr UInt16 kPacketLength = 127;
};
