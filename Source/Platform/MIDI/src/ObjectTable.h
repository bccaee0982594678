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
struct AlsaHandle;
struct SendState;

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
  int alsaPort = -1;  // the port's own sequencer port (-1: none)
  std::map<MIDIEndpointRef, std::shared_ptr<SendState>> encoders;  // per sequencer destination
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
  std::shared_ptr<AlsaHandle> alsa;  // the client's sequencer handle (none: the loopback alone)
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
  bool alsa = false;  // a sequencer port (client, port) of a client named clientName
  int alsaClient = -1;
  int alsaPort = -1;
  std::string clientName;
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
  int alsaClient = -1;  // a sequencer kernel client (-1: a loopback peer's device)
  SInt32 uniqueID = 0;  // a sequencer device's: FNV-1a of "alsa/<name>", "/k" for the k-th of that name
};

// A packet of a sequencer event on its way from a client's handle to its input ports.
struct AlsaItem {
  int client = 0, port = 0;  // the sender
  int destPort = 0;          // which of our ports it was written to
  MIDITimeStamp arrival = 0;
  UInt16 length = 0;
  Byte data[256];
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
// Tells every client but inQuiet that the set-up changed (its notify procedure runs on its MIDI thread).
void PostSetupChangedLocked(MIDIClientRef inQuiet = 0);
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

// The sequencer backend (AlsaSeqBackend.cpp). None of these is called with the lock held unless its name
// ends in Locked.
// Opens a handle for a new client (NULL: the loopback alone).
std::shared_ptr<AlsaHandle> AlsaOpen(const std::string& inClientName);
// The sequencer's ports again into the endpoint table (from inFrom, or any handle still working; none:
// every sequencer endpoint gone); when the lists changed, every client but inQuiet is told.
void AlsaRefresh(AlsaHandle* inFrom, MIDIClientRef inQuiet = 0);
void AlsaClose(const std::shared_ptr<AlsaHandle>& inHandle);
// Back to the start: the system's sequencer opened again, the missing sequencer reported again.
void AlsaForget();
int AlsaCreatePortLocked(AlsaHandle& inHandle, const std::string& inName, bool isInput);
void AlsaDeletePortLocked(AlsaHandle& inHandle, int inPort);
OSStatus AlsaConnectLocked(AlsaHandle& inHandle, int inMyPort, const Endpoint& inSource, bool inConnect);
OSStatus AlsaSend(const std::shared_ptr<AlsaHandle>& inHandle, const std::shared_ptr<SendState>& inState,
                  int inMyPort, const Endpoint& inDestination, const MIDIPacketList* inList);
std::shared_ptr<SendState> NewSendState();
// The MIDI thread's side: the handle's descriptors to poll, and the reading of what they signal.
int AlsaPollDescriptors(AlsaHandle& inHandle, struct pollfd* outFDs, int inRoom);
// True when announcements came or the handle failed: the lists are then read again (AlsaRefresh).
bool AlsaDrain(Client& inClient, bool inFailed);
// Delivers sequencer packets to the client's ports connected to their senders (MidiThread.cpp).
void DeliverAlsa(Client& inClient, const AlsaItem* inItems, size_t inCount);

// Loopback peers (LoopbackBackend.cpp).
// Program to peer: a packet's bytes into the peer's inbox (now, or at the line's pace).
void PeerReceive(PeerCore& inPeer, const Byte* inData, size_t inLength);
// Removes every peer (their threads stopped); the lock is not held.
void RemoveAllPeers();

}  // namespace platform::midi
