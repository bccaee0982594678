/*
 * Moves messages from an input port's channel queue to this broadcaster's receivers. Both waits
 * are built on the two MIDIPoll forms: one drains the queue and broadcasts, the other takes a
 * single packet silently. The IRQ variant also registers itself as the port's listener and has to
 * keep that registration in step with mPort.
 */
#include "Samplers/MIDI/CMIDIController.h"

#include <chrono>
#include <thread>

#include "Samplers/MIDI/CMIDIInPort.h"
#include "Samplers/MIDI/CMidiMessage.h"
#include "System/Ticks.h"

namespace {

// The signed difference survives a wrap of the tick counter: with a deadline of 0x10 and a clock
// at 0xFFFFFFFF it is -17, so not past. Waits must therefore stay below 2^31 ticks.
bool PastDeadline(UInt32 inDeadline) { return SInt32(TickCount() - inDeadline) > 0; }

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace

CMIDIController::CMIDIController(CMIDIInPort* inPort) : mPort(inPort) {}

void CMIDIController::SetMIDIInPort(CMIDIInPort* inPort) { mPort = inPort; }

CMIDIInPort* CMIDIController::GetMIDIInPort() const { return mPort; }

Boolean CMIDIController::MIDIPoll() {
  if (mPort == nullptr) return false;
  bool broadcast = false;
  MIDIPacket packet;
  while (mPort->RxMessage(&packet)) {
    BroadcastMessageToReceivers(kMIDIInPortMsgPacket, &packet);
    broadcast = true;
  }
  return broadcast;
}

Boolean CMIDIController::MIDIPoll(MIDIPacket* outPacket) {
  if (outPacket == nullptr) return false;
  if (mPort == nullptr) {
    outPacket->length = 0;
    return false;
  }
  return mPort->RxMessage(outPacket);
}

// The poll comes before the deadline check, so even 0 ticks looks at the queue once.
Boolean CMIDIController::WaitForMIDIMessage(UInt32 inTicks) {
  const UInt32 deadline = TickCount() + inTicks;
  for (;;) {
    if (MIDIPoll()) return true;
    if (PastDeadline(deadline)) return false;
    Nap();
  }
}

Boolean CMIDIController::WaitForMIDIMessage(CMidiMessage* ioMessage, UInt32 inTicks) {
  if (ioMessage == nullptr || mPort == nullptr) return false;
  const UInt32 deadline = TickCount() + inTicks;
  MIDIPacket packet;
  for (;;) {
    const bool taken = MIDIPoll(&packet);
    // A packet of another type is consumed here without a broadcast.
    if (taken && ioMessage->CompareType(&packet)) {
      ioMessage->AssignMidiDataPacket(&packet);
      BroadcastMessageToReceivers(kMIDIInPortMsgPacket, &packet);
      return true;
    }
    if (PastDeadline(deadline)) return false;
    // Sleeping only on an empty queue lets a backlog be worked through without a pause per
    // message.
    if (!taken) Nap();
  }
}

void CMIDIController::MidiFlush() {
  if (mPort != nullptr) mPort->MidiFlush();
}

CMIDI_IRQController::CMIDI_IRQController(CMIDIInPort* inPort) : CMIDIController(inPort) {
  if (mPort != nullptr) mPort->SetMIDI_IRQController(this);
}

// The port is called here, so it must still exist when the controller goes.
CMIDI_IRQController::~CMIDI_IRQController() {
  if (mPort != nullptr) mPort->SetMIDI_IRQController(nullptr);
}

void CMIDI_IRQController::SetMIDIInPort(CMIDIInPort* inPort) {
  // The old port has to forget this controller before mPort changes, or it would go on calling it.
  if (mPort != nullptr && mPort != inPort) mPort->SetMIDI_IRQController(nullptr);
  mPort = inPort;
  if (mPort != nullptr) mPort->SetMIDI_IRQController(this);
}
