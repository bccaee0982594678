// What every simulated instrument on a loopback peer shares. `SimInstrumentCore` is the state its protocol
// runs on: the peer, the lock the protocol runs under, the gather of what the program sends into whole
// messages (each kept in the inbox log and handed to the protocol unless the instrument stalls), the log
// of what the instrument sends and the faults scripted on its next messages of a kind. `SimInstrument` is
// the public side: the peer, stalling, and the two logs. Only tests and the program's simulation mode
// include this header.
//
// Threads: the protocol runs on the peer's handler thread under the lock; every public call may come from
// any thread.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "System/MacTypes.h"

class SimInstrumentCore {
public:
  SimInstrumentCore() = default;
  virtual ~SimInstrumentCore();
  SimInstrumentCore(const SimInstrumentCore&) = delete;
  SimInstrumentCore& operator=(const SimInstrumentCore&) = delete;

  // Makes the peer; what the program sends from then on reaches OnMessage, a message at a time.
  void Connect(const MIDILoopbackPeerOptions& inOptions);
  // One whole message the program sent (the lock held); not called while stalled.
  virtual void OnMessage(std::vector<UInt8>& ioMessage) = 0;

  // What a fault does to the next message of its kind the instrument sends (the lock held): lost on the
  // line, or the byte at an index with its lowest bit flipped.
  struct LineFault {
    int kind = 0;
    size_t skip = 0;
    bool drop = false;
    size_t corruptByte = 0;
  };
  template <class Fault>
  void AddFault(const Fault& inFault) {
    const std::lock_guard<std::mutex> hold(lock);
    faults.push_back({int(inFault.message), inFault.skip, inFault.drop, inFault.corruptByte});
  }
  // Logs the message and sends it with the first fault of its kind applied (the lock held).
  void Send(int inKind, const std::vector<UInt8>& inBytes);

  std::shared_ptr<MIDILoopbackPeer> peer;
  mutable std::mutex lock;
  bool stalled = false;
  std::vector<std::vector<UInt8>> inbox, sent;

private:
  void OnBytes(std::span<const UInt8> inBytes);

  std::vector<UInt8> gather;
  std::deque<LineFault> faults;
};

class SimInstrument {
public:
  MIDILoopbackPeer& Peer() const;
  // The instrument stops answering (what it is doing stalls) until Resume.
  void Stall();
  void Resume();
  // Every message the program sent, in order, and every message the instrument sent.
  std::vector<std::vector<UInt8>> Inbox() const;
  std::vector<std::vector<UInt8>> Sent() const;
  void ClearLogs();

protected:
  explicit SimInstrument(SimInstrumentCore* inCore) : mCore(inCore) {}
  // The derived instrument removes the peer before its state goes.
  ~SimInstrument();
  SimInstrument(const SimInstrument&) = delete;
  SimInstrument& operator=(const SimInstrument&) = delete;

private:
  SimInstrumentCore* mCore;
};
