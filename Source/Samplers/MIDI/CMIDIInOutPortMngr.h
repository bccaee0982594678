// A pair of MIDI ports made and owned together on the MIDI client, bound to the stored default devices:
// mode 0 both, 1 the input port alone, 2 the output port alone, others none.
#pragma once

#include <memory>

#include "Samplers/MIDI/CCoreMIDIInPort.h"
#include "Samplers/MIDI/CCoreMIDIOutPort.h"

class CMIDIClient;

class CMIDIInOutPortMngr {
public:
  CMIDIInOutPortMngr() = default;
  virtual ~CMIDIInOutPortMngr();  // deletes both ports
  CMIDIInOutPortMngr(const CMIDIInOutPortMngr&) = delete;
  CMIDIInOutPortMngr& operator=(const CMIDIInOutPortMngr&) = delete;

  // Errors of the ports' initialisation are thrown.
  virtual void Initialize(CMIDIClient* inClient, SInt16 inMode);
  virtual CMIDIInPort* GetMIDIInPort() const;
  virtual CMIDIOutPort* GetMIDIOutPort() const;

  // New ports of the MIDI services, not yet initialised ("nilP" thrown when they cannot be had).
  static CMIDIInPort* CreateMIDIInPort();
  static CMIDIOutPort* CreateMIDIOutPort();

  static UInt32 GetMIDIDefaultInPortID();
  static void SetMIDIDefaultInPortID(UInt32 inDevice);
  static UInt32 GetMIDIDefaultOutPortID();

  static constexpr UInt32 kQueueSize = 128;

protected:
  CMIDIInPort* mInPort = nullptr;
  CMIDIOutPort* mOutPort = nullptr;
};

// The program's one manager of the ports every sampler transfer over MIDI runs through; its devices are
// the system-exclusive ones the preferences choose.
class CMIDIInOutPortSysExMngr : public CMIDIInOutPortMngr {
public:
  // The base's, then each existing port selects its system-exclusive device (command 10348): an index equal
  // to the count leaves it without device, a larger one keeps the default device.
  void Initialize(CMIDIClient* inClient, SInt16 inMode) override;

  static CMIDIInOutPortSysExMngr* CreateMIDIInOutPortSysExMngr();
  static CMIDIInOutPortSysExMngr* GetMIDIInOutPortSysExMngr();
  static void DisposeMIDIInOutPortSysExMngr();

  static UInt32 GetMIDIDefaultSysExInPortID();
  static void SetMIDIDefaultSysExInPortID(UInt32 inDevice);
  static UInt32 GetMIDIDefaultSysExOutPortID();
  static void SetMIDIDefaultSysExOutPortID(UInt32 inDevice);
};
