// The layer's objects: clients, ports and their connections, the loopback endpoints with their entities
// and devices, and the endpoint lists in their order. One lock guards the table; it is never held while
// a read or notify procedure runs. Handles come from one counter and are never reused; a gone endpoint
// stays in the table (not live) so that its handle answers as gone.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MIDI/MIDILayer.h"
#include "MIDI/MIDIServices.h"
#include "PacketLists.h"

namespace platform::midi {

struct PeerCore;

struct Connection {
  MIDIEndpointRef source = 0;
  void* refCon = nullptr;
  MessageFramer framer;  // the source's stream as this port hears it
};

struct Port {
  MIDIPortRef ref = 0;
  MIDIClientRef client = 0;
  bool input = false;
  std::string name;
  MIDIReadProc readProc = nullptr;
  void* refCon = nullptr;
  std::vector<std::unique_ptr<Connection>> connections;
  Connection* Find(MIDIEndpointRef inSource) const;
};

// What a client's MIDI thread is given: a packet list from a source (to the ports connected to it, or to
// one port for a send straight to it), or a set-up change.
struct Event {
  bool setupChanged = false;
  MIDIEndpointRef source = 0;
  MIDIPortRef targetPort = 0;  // 0: every port connected to the source
  MIDITimeStamp arrival = 0;
  std::vector<Byte> list;      // a packet list as the peer sent it
};

struct Client {
  Client() = default;
  ~Client();  // closes the eventfd: a sender holding the client may still wake it after the thread ended
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  MIDIClientRef ref = 0;
  std::string name;
  MIDINotifyProc notifyProc = nullptr;
  void* notifyRefCon = nullptr;
  int eventFd = -1;
  std::thread thread;
  std::thread::id threadID;
  std::vector<Event> pending;
  bool stopping = false;
  MIDIPortRef inReadProc = 0;  // the port whose read procedure runs now
  ListBuffer list;             // the MIDI thread's list buffer
};

struct Endpoint {
  MIDIEndpointRef ref = 0;
  bool source = false;
  bool live = true;
  std::string name;
  std::string deviceName;
  SInt32 givenID = 0;
  SInt32 uniqueID = 0;
  MIDIEntityRef entity = 0;
  std::shared_ptr<PeerCore> peer;
};

struct Entity {
  MIDIEntityRef ref = 0;
  bool live = true;
  MIDIDeviceRef device = 0;
  MIDIEndpointRef source = 0;
  std::string name;
};

struct Device {
  MIDIDeviceRef ref = 0;
  bool live = true;
  std::string name;
};

struct State {
  std::mutex mutex;
  std::condition_variable procDone;  // a read procedure returned
  bool started = false;
  bool configured = false;
  MIDILayer::Options options;
  MIDIObjectRef nextRef = 0x1000;
  std::map<MIDIClientRef, std::shared_ptr<Client>> clients;
  std::map<MIDIPortRef, std::unique_ptr<Port>> ports;
  std::map<MIDIEndpointRef, Endpoint> endpoints;
  std::map<MIDIEntityRef, Entity> entities;
  std::map<MIDIDeviceRef, Device> devices;
  std::vector<MIDIEndpointRef> sources, destinations;
  std::vector<MIDIDeviceRef> deviceList;
  std::vector<std::thread> endedThreads;  // threads of clients disposed from their own MIDI thread
};

State& Layer();
// Starts the layer (options, the test clock's hook) when it has not started; the lock is held.
void StartLocked();
MIDIObjectRef NewRefLocked();
// The unique IDs again, after the endpoint lists changed.
void RefreshIDsLocked();
// Tells every client that the set-up changed (its notify procedure runs on its MIDI thread).
void PostSetupChangedLocked();
// Wakes a client's MIDI thread (with the lock held, or with the client held).
void WakeLocked(Client& inClient);
inline void Wake(Client& inClient) { WakeLocked(inClient); }
// A diagnostic line on stderr when the debug option is on.
void Diagnostic(const char* inFormat, ...) __attribute__((format(printf, 1, 2)));
MIDITimeStamp Now();

// The activity the test clock's hook waits for: work queued for a peer or a MIDI thread.
void ActivityBegin(size_t inCount = 1);
void ActivityEnd(size_t inCount = 1);
bool WaitIdleFor(std::chrono::milliseconds inTimeout);

// 32-bit FNV-1a; 0 becomes 1.
SInt32 DerivedID(const std::string& inText);

// Thread of a client (MidiThread.cpp).
void StartClientThread(const std::shared_ptr<Client>& inClient);
extern thread_local bool tDelivering;
extern thread_local Client* tThreadClient;
extern std::atomic<size_t> gRunningThreads;
// Set on a loopback peer's threads.
extern thread_local bool tPeerThread;

// Loopback peers (LoopbackBackend.cpp).
// Program to peer: a packet's bytes into the peer's inbox (now, or at the line's pace).
void PeerReceive(PeerCore& inPeer, const Byte* inData, size_t inLength);
// Removes every peer (their threads stopped); the lock is not held.
void RemoveAllPeers();

}  // namespace platform::midi
