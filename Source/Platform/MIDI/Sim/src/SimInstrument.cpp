// The simulated instruments' shared state: the gather, the logs, the line faults and the public accessors.
#include "MIDI/Sim/SimInstrument.h"

SimInstrumentCore::~SimInstrumentCore() = default;

// Ties the peer to this core. The handler runs on the peer's handler thread and holds the lock for
// the whole delivery, so OnBytes, OnMessage and what they call must not lock it again.
void SimInstrumentCore::Connect(const MIDILoopbackPeerOptions& inOptions) {
  peer = MIDILoopbackPeer::Create(inOptions);
  peer->OnMessage([this](std::span<const UInt8> inBytes) {
    const std::lock_guard<std::mutex> hold(lock);
    OnBytes(inBytes);
  });
}

void SimInstrumentCore::OnBytes(std::span<const UInt8> inBytes) {
  for (UInt8 byte : inBytes) {
    // A new F0 throws away an unfinished message, which then never reaches the inbox.
    if (byte == 0xF0) gather.clear();
    if (gather.empty() && byte != 0xF0) {
      inbox.push_back({byte});  // outside a system-exclusive message
      continue;
    }
    gather.push_back(byte);
    if (byte == 0xF7) {
      std::vector<UInt8> message;
      message.swap(gather);
      // The inbox gets its copy before OnMessage runs, so changes a handler makes to the message
      // don't show in the log. While stalled, messages are logged but not acted on, and Resume
      // does not replay them.
      inbox.push_back(message);
      if (!stalled) OnMessage(message);
    }
  }
}

void SimInstrumentCore::Send(int inKind, const std::vector<UInt8>& inBytes) {
  // Logged before any fault is applied, so Sent also lists dropped messages and shows corrupted
  // ones intact.
  sent.push_back(inBytes);
  for (auto fault = faults.begin(); fault != faults.end(); ++fault) {
    if (fault->kind != inKind) continue;
    // Only the first fault of a kind counts down on a send. With skip 2, two sends pass untouched,
    // the third is hit and the fault is erased.
    if (fault->skip > 0) {
      --fault->skip;
      break;
    }
    if (fault->drop)
      peer->DropNext(1);
    else if (fault->corruptByte != 0)
      peer->CorruptNext(fault->corruptByte);
    faults.erase(fault);
    break;
  }
  peer->Send(inBytes);
}

SimInstrument::~SimInstrument() = default;

MIDILoopbackPeer& SimInstrument::Peer() const { return *mCore->peer; }

void SimInstrument::Stall() {
  const std::lock_guard<std::mutex> hold(mCore->lock);
  mCore->stalled = true;
}

void SimInstrument::Resume() {
  const std::lock_guard<std::mutex> hold(mCore->lock);
  mCore->stalled = false;
}

std::vector<std::vector<UInt8>> SimInstrument::Inbox() const {
  const std::lock_guard<std::mutex> hold(mCore->lock);
  return mCore->inbox;
}

std::vector<std::vector<UInt8>> SimInstrument::Sent() const {
  const std::lock_guard<std::mutex> hold(mCore->lock);
  return mCore->sent;
}

void SimInstrument::ClearLogs() {
  const std::lock_guard<std::mutex> hold(mCore->lock);
  mCore->inbox.clear();
  mCore->sent.clear();
}
