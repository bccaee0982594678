/*
 * Creates an input and an output port and binds them to device indexes kept in process-wide
 * atomics. The base manager uses the default indexes; the system-exclusive manager runs the same
 * setup, then moves its ports to its own indexes by command. Those indexes are read during
 * Initialize, so a later change has no effect on existing ports until it runs again. A single
 * system-exclusive manager is held in a global that creation replaces and disposal clears.
 */
#include "Samplers/MIDI/CMIDIInOutPortMngr.h"

#include <atomic>
#include <new>

#include "ClassLib/LException.h"

namespace {

std::atomic<UInt32> gDefaultInDevice{0};
std::atomic<UInt32> gDefaultOutDevice{0};
std::atomic<UInt32> gSysExInDevice{0};
std::atomic<UInt32> gSysExOutDevice{0};
CMIDIInOutPortSysExMngr* gSysExManager = nullptr;

// The device index as the port's select command takes it: indices past a short's range select nothing
// that exists.
SInt16 CommandIndex(UInt32 inDevice) { return inDevice > 0x7FFF ? SInt16(0x7FFF) : SInt16(inDevice); }

}  // namespace

CMIDIInOutPortMngr::~CMIDIInOutPortMngr() {
  delete mInPort;
  delete mOutPort;
}

// Each mode touches only its own side: mode 1 leaves an output port from an earlier call as it
// was, and mode 2 does the same for the input port.
void CMIDIInOutPortMngr::Initialize(CMIDIClient* inClient, SInt16 inMode) {
  if (inMode == 0 || inMode == 1) {
    delete mInPort;
    mInPort = CreateMIDIInPort();
    mInPort->Initialize(inClient, GetMIDIDefaultInPortID(), kQueueSize, kQueueSize);
  }
  if (inMode == 0 || inMode == 2) {
    delete mOutPort;
    mOutPort = CreateMIDIOutPort();
    mOutPort->Initialize(inClient, GetMIDIDefaultOutPortID(), kQueueSize, kQueueSize);
  }
}

CMIDIInPort* CMIDIInOutPortMngr::GetMIDIInPort() const { return mInPort; }

CMIDIOutPort* CMIDIInOutPortMngr::GetMIDIOutPort() const { return mOutPort; }

CMIDIInPort* CMIDIInOutPortMngr::CreateMIDIInPort() {
  // The nothrow form returns null when memory runs out, which lets the failure be raised as
  // err_NilPointer.
  CMIDIInPort* port = new (std::nothrow) CCoreMIDIInPort;
  if (port == nullptr) Throw_(err_NilPointer);
  return port;
}

CMIDIOutPort* CMIDIInOutPortMngr::CreateMIDIOutPort() {
  CMIDIOutPort* port = new (std::nothrow) CCoreMIDIOutPort;
  if (port == nullptr) Throw_(err_NilPointer);
  return port;
}

UInt32 CMIDIInOutPortMngr::GetMIDIDefaultInPortID() { return gDefaultInDevice.load(); }

void CMIDIInOutPortMngr::SetMIDIDefaultInPortID(UInt32 inDevice) { gDefaultInDevice.store(inDevice); }

UInt32 CMIDIInOutPortMngr::GetMIDIDefaultOutPortID() { return gDefaultOutDevice.load(); }

void CMIDIInOutPortSysExMngr::Initialize(CMIDIClient* inClient, SInt16 inMode) {
  CMIDIInOutPortMngr::Initialize(inClient, inMode);
  // The select command reads a SInt16 through its pointer, so the UInt32 index is narrowed into a
  // local first. An index of 40000 becomes 32767, where a plain cast would give -25536.
  SInt16 input = CommandIndex(GetMIDIDefaultSysExInPortID());
  SInt16 output = CommandIndex(GetMIDIDefaultSysExOutPortID());
  // With a mode that made one port, the other pointer may be null.
  if (mInPort != nullptr) mInPort->DoCommand(kMIDIPortCmdSelectDevice, &input);
  if (mOutPort != nullptr) mOutPort->DoCommand(kMIDIPortCmdSelectDevice, &output);
}

// Pointers to the previous manager are invalid after this call. The new one has no ports until its
// Initialize is called.
CMIDIInOutPortSysExMngr* CMIDIInOutPortSysExMngr::CreateMIDIInOutPortSysExMngr() {
  DisposeMIDIInOutPortSysExMngr();
  gSysExManager = new (std::nothrow) CMIDIInOutPortSysExMngr;
  if (gSysExManager == nullptr) Throw_(err_NilPointer);
  return gSysExManager;
}

CMIDIInOutPortSysExMngr* CMIDIInOutPortSysExMngr::GetMIDIInOutPortSysExMngr() { return gSysExManager; }

void CMIDIInOutPortSysExMngr::DisposeMIDIInOutPortSysExMngr() {
  CMIDIInOutPortSysExMngr* manager = gSysExManager;
  // Cleared before the delete, so code run by the ports' destructors finds no manager rather than
  // one half destroyed.
  gSysExManager = nullptr;
  delete manager;
}

UInt32 CMIDIInOutPortSysExMngr::GetMIDIDefaultSysExInPortID() { return gSysExInDevice.load(); }

void CMIDIInOutPortSysExMngr::SetMIDIDefaultSysExInPortID(UInt32 inDevice) { gSysExInDevice.store(inDevice); }

UInt32 CMIDIInOutPortSysExMngr::GetMIDIDefaultSysExOutPortID() { return gSysExOutDevice.load(); }

void CMIDIInOutPortSysExMngr::SetMIDIDefaultSysExOutPortID(UInt32 inDevice) { gSysExOutDevice.store(inDevice); }
