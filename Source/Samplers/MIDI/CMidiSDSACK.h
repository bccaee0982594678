// The Sample Dump ACK: F0 7E ch 7F, packet number, F7.
#pragma once

#include "Samplers/MIDI/CMidiSDSMessage.h"

class CMidiSDSACK : public CMidiSDSMessage {
public:
  CMidiSDSACK();
  virtual void IMidiSDSACK(unsigned char inPacketNumber, unsigned char inDeviceID);
  virtual void SetPacketNumber(unsigned char inPacketNumber);
};
