// The Sample Dump header (21 bytes): F0 7E ch 01, sample number (2 groups), bits per sample, the sample
// period in nanoseconds (3 groups), the length in words, loop start and loop end (3 groups each), the loop
// type (0 forward, 1 backward/forward, 0x7F none), F7.
#pragma once

#include "Samplers/MIDI/CMidiSDSMessage.h"

class CMidiSDSHeader : public CMidiSDSMessage {
public:
  CMidiSDSHeader();
  virtual void IMidiSDSHeader(UInt16 inSampleNumber, unsigned char inBitsPerSample, UInt32 inSampleRate,
                              UInt32 inLength, UInt32 inLoopStart, UInt32 inLoopEnd, unsigned char inLoopType,
                              unsigned char inDeviceID);
  virtual unsigned char GetBitPerSample() const;
  // The rate of the period field in Hz, truncated and limited to 32 bits; 44099 and 44101 read as 44100.
  virtual UInt32 GetSampleFrequency() const;
  virtual UInt32 GetSampleLength() const;
  virtual void GetLoop(UInt32* outStart, UInt32* outEnd, unsigned char* outType) const;
};
