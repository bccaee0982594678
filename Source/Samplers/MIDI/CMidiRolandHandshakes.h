// The Roland handshake messages besides the data set: the requests WSD (want to send data, 0x40) and RQD
// (request data, 0x41), built before each use with an address and a size, and the bare ACK (0x43), EOD
// (0x45) and RJC (0x4F), built at once. A received message of each kind matches by its command byte.
#pragma once

#include "Samplers/MIDI/CMidiRolandMsg.h"

class CMidiRolWSD : public CMidiRolandMsg {
public:
  CMidiRolWSD();
  virtual void ICMidiRolWSD(short inDeviceID, unsigned long inAddress, unsigned long inSize, unsigned char inModel);
};

class CMidiRolRQD : public CMidiRolandMsg {
public:
  CMidiRolRQD();
  virtual void ICMidiRolRQD(short inDeviceID, unsigned long inAddress, unsigned long inSize, unsigned char inModel);
};

class CMidiRolACK : public CMidiRolandMsg {
public:
  CMidiRolACK(short inDeviceID, unsigned char inModel);
};

class CMidiRolEOD : public CMidiRolandMsg {
public:
  CMidiRolEOD(short inDeviceID, unsigned char inModel);
};

class CMidiRolRJC : public CMidiRolandMsg {
public:
  CMidiRolRJC(short inDeviceID, unsigned char inModel);
};
