// The Sample Dump request: F0 7E ch 03, sample number (two 7-bit groups), F7.
#pragma once

#include "Samplers/MIDI/CMidiSDSMessage.h"

class CMidiSDSRqst : public CMidiSDSMessage {
public:
  CMidiSDSRqst();
  virtual void IMidiSDSRqst(UInt16 inSampleNumber, unsigned char inDeviceID);
};
