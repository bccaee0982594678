// In-process MIDI endpoints for tests and the simulated instruments: a peer stands for a device with one
// source (peer to program) and one destination (program to peer), delivered through the same MIDI
// threads and packet lists as the system's endpoints. Only tests and the simulations include this header.
//
// A peer runs on two threads of its own: its line out (a paced peer's sends reach the clients' MIDI threads
// in order, at the line's pace; an unpaced peer's go out from the sender's thread at once) and its handler
// (what the program sent is handed to OnMessage, after it is logged in the inbox). With a line pace
// (.baudRate), every byte takes 10 bits of the line in each direction.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "MIDI/MIDITypes.h"
#include "System/MacTypes.h"

namespace platform::midi {
struct PeerCore;
}

struct MIDILoopbackPeerOptions {
  std::string endpointName = "Loopback";  // the source's and the destination's name
  std::string deviceName = {};            // empty: no entity and no device
  SInt32 uniqueID = 0;                    // 0: derived from the names
  UInt32 baudRate = 0;                    // 0: no line pace; 31250 is a MIDI cable
};

struct MIDIPeerSendOptions {
  size_t splitEvery = 256;    // bytes per packet (1..256)
  size_t packetsPerList = 0;  // packets per list; 0: the whole message in one list
};

class MIDILoopbackPeer {
public:
  // Creates the peer's endpoints: the endpoint lists are refreshed and every client's notify procedure is
  // called once with kMIDIMsgSetupChanged.
  static std::shared_ptr<MIDILoopbackPeer> Create(const MIDILoopbackPeerOptions& inOptions);
  ~MIDILoopbackPeer();  // Remove
  MIDILoopbackPeer(const MIDILoopbackPeer&) = delete;
  MIDILoopbackPeer& operator=(const MIDILoopbackPeer&) = delete;

  MIDIEndpointRef Source() const;
  MIDIEndpointRef Destination() const;
  MIDIDeviceRef Device() const;  // 0 without a device name

  // Called on the handler thread for every packet the program sent (after it is in the inbox).
  void OnMessage(std::function<void(std::span<const UInt8>)> inHandler);

  // Sends bytes from the peer's source to every input port connected to it, as packets of splitEvery
  // bytes in lists of packetsPerList packets; returns at once (a paced line delivers later).
  void Send(std::span<const UInt8> inBytes, const MIDIPeerSendOptions& inOptions = {});
  // An intruder's send: straight to one input port, whether or not the port is connected to this peer.
  void SendToPort(MIDIPortRef inPort, std::span<const UInt8> inBytes);

  // What the program sent, by packet, since creation or the last ClearReceived.
  std::vector<std::vector<UInt8>> Received() const;
  std::vector<UInt8> ReceivedBytes() const;
  void ClearReceived();
  // Waits until the inbox holds at least inPackets packets; false after the time-out.
  bool WaitReceived(size_t inPackets, std::chrono::milliseconds inTimeout) const;
  // Waits until everything sent so far has left the line out.
  bool WaitSent(std::chrono::milliseconds inTimeout) const;

  // Faults of what the peer sends: the next n Send calls are lost; the next Send has the byte at
  // byteIndex of its message changed (its lowest bit flipped, so a data byte stays a data byte).
  void DropNext(size_t inSends);
  void CorruptNext(size_t inByteIndex);

  // The device goes: its endpoints answer as gone, the lists are refreshed and every client is told
  // (kMIDIMsgSetupChanged); the peer's threads stop (from its own handler: once the handler returns).
  void Remove();
  bool IsRemoved() const;

  explicit MIDILoopbackPeer(std::shared_ptr<platform::midi::PeerCore> inCore);

private:
  std::shared_ptr<platform::midi::PeerCore> mCore;
};

namespace MIDITest {

// True on a MIDI thread while the layer delivers (not while a read or notify procedure of the caller
// runs): test executables count what operator new allocates while it is set.
bool InDelivery();

// The number of clients open and of MIDI threads running (a disposed client's thread included until it
// has ended).
size_t OpenClients();
size_t RunningMIDIThreads();

// The CPU time a client's MIDI thread has used so far (CLOCK_THREAD_CPUTIME_ID), in seconds; -1 for a
// client that is not open.
double MIDIThreadCPUSeconds(MIDIClientRef inClient);

// Waits until the peers and the MIDI threads are idle (what the test clock's hook does); false after the
// time-out.
bool WaitIdle(std::chrono::milliseconds inTimeout);

// The layer's reading of a packet list from outside bytes (a peer's list on its way to a client): the
// packets that lie whole inside the bytes, each at most 256 bytes long, framed again as the read
// procedures receive them (one message per packet, SysEx in packets of at most 256 bytes). Calls the
// function for every packet delivered; returns false when the list is malformed (what precedes the fault
// is still delivered).
bool ReframePacketList(std::span<const UInt8> inList,
                       const std::function<void(std::span<const UInt8>)>& inPacket);

}  // namespace MIDITest
