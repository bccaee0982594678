// The Roland data set (DAT, 0x42): the data header (address), the data bytes in nibbles or the samples
// packed, the checksum over address and data, F7. Received, it gives back what it carries.
#pragma once

#include "Samplers/MIDI/CMidiRolandMsg.h"

class CMidiRolDAT : public CMidiRolandMsg {
public:
  CMidiRolDAT(unsigned char inDeviceID, unsigned char inModel);  // built with address 0

  // The address, then at most 64 samples (x 32768, truncated toward zero, clamped to 16 bits, NaN 0)
  // packed; the checksum and F7. Answers the samples written.
  virtual unsigned long SetSamplesPacket(unsigned long inAddress, const float* inSamples, unsigned long inCount);
  // The address, then the bytes in nibbles (at most what the buffer holds: 122 with a 4-byte address),
  // the checksum and F7. Answers the packet length (138 or 139 for 64 bytes).
  virtual long SetDataPacket(unsigned long inAddress, const unsigned char* inBytes, long inCount);

  // A received data set is whole: long enough for its header, an even number of data bytes, F7 last and
  // its checksum right (read with the offsets of this message's model).
  bool IsIntact() const;
  // The address of a received data set (the 7-bit groups as they came).
  UInt32 GetAddress() const;
  // The wire pairs a received data set carries, and them as bytes or as samples (full scale 1.0), at most
  // the count asked for; each answers how many it wrote.
  UInt16 GetPairCount() const;
  UInt16 GetDataBytes(unsigned char* outBytes, UInt16 inMaxCount) const;
  UInt16 GetSamples(float* outSamples, UInt16 inMaxCount) const;

  static constexpr unsigned long kSamplesPerPacket = 64;
};
