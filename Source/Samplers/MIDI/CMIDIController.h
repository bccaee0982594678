// A broadcaster bound to an input port (not owned): it polls the port and broadcasts each channel message
// it takes (37870 with the packet) to its receivers on the main thread.
#pragma once

#include "Core/Objects/CController.h"
#include "MIDI/MIDITypes.h"

class CMIDIInPort;
class CMidiMessage;

class CMIDIController : public CController {
public:
  explicit CMIDIController(CMIDIInPort* inPort);

  virtual void SetMIDIInPort(CMIDIInPort* inPort);
  CMIDIInPort* GetMIDIInPort() const;
  // Broadcasts every waiting channel message; whether there was one (false without a port).
  virtual Boolean MIDIPoll();
  // One channel message into the packet (length 0 without a port); whether one was taken.
  virtual Boolean MIDIPoll(MIDIPacket* outPacket);
  // MIDIPoll until it broadcasts, or false once the tick clock is past now + ticks.
  virtual Boolean WaitForMIDIMessage(UInt32 inTicks);
  // Takes channel messages until the message accepts one (others dropped), which it receives and which is
  // broadcast: true; false once the tick clock is past now + ticks, without message or port.
  virtual Boolean WaitForMIDIMessage(CMidiMessage* ioMessage, UInt32 inTicks);
  virtual void MidiFlush();

protected:
  CMIDIInPort* mPort;
};

// A controller the port's read hook calls for every message at the moment it arrives, on the MIDI thread
// (BroadcastIRQMessageToReceivers); it is the port's listener for its whole life.
class CMIDI_IRQController : public CMIDIController {
public:
  explicit CMIDI_IRQController(CMIDIInPort* inPort);
  ~CMIDI_IRQController() override;  // the port is left without listener
  void SetMIDIInPort(CMIDIInPort* inPort) override;
};
