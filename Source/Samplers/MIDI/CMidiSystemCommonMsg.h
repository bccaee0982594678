// A system-common message with a device ID (0 after construction): the base of the Sample Dump messages
// and of the samplers' own system-exclusive messages.
#pragma once

#include "Samplers/MIDI/CMidiMessage.h"

class CMidiSystemCommonMsg : public CMidiMessage {
public:
  virtual unsigned char GetDeviceID() const;
  virtual void SetDeviceID(unsigned char inDeviceID);
  // No packet is of this kind as such: false.
  bool CompareType(const MIDIPacket* inPacket) const override;
  using CMidiMessage::CompareType;

protected:
  unsigned char mDeviceID = 0;
};
