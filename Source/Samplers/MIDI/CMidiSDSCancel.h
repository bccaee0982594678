// The Sample Dump CANCEL: F0 7E ch 7D, packet number, F7.
#pragma once

#include "Samplers/MIDI/CMidiSDSMessage.h"

class CMidiSDSCancel : public CMidiSDSMessage {
public:
  CMidiSDSCancel();
  virtual void IMidiSDSCancel(unsigned char inPacketNumber, unsigned char inDeviceID);
};
