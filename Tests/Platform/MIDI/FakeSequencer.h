// A scripted sequencer behind the MIDI layer's seam: clients and ports of other programs and cards,
// subscriptions, announce events on System:Announce, events written to our ports (by a connected source
// or straight, as an intruder), what our ports output, and the errors its calls answer. Every handle the
// layer opens is one client of the same world.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "MIDI/Testing/MIDISequencer.h"

namespace tph::test {

// Keeps a whole sequencer in memory: tests change it through the public methods, and the layer
// meets it through the handles that Opener makes. An event sent to a handle is put in that
// handle's queue and its eventfd is raised, so a poll wakes and EventInput fetches it; output goes
// the other way into a list the tests read. One mutex guards the shared state, and the methods
// ending in Locked expect the caller to hold it already, as it is not recursive. The world must be
// owned by a shared_ptr, since each handle keeps it alive through one.
class FakeSeqWorld : public std::enable_shared_from_this<FakeSeqWorld> {
public:
  struct Port {
    std::string name;
    unsigned int caps = 0;
    unsigned int type = 0;
  };
  struct Client {
    std::string name;
    bool kernel = false;
    // Set for the clients that handles open, clear for those added by AddClient.
    bool ours = false;
    std::map<int, Port> ports;
  };
  // An event one of our ports output, with its SysEx bytes.
  struct Output {
    // For a SysEx the data pointer in the event is null; the bytes beside it are the message.
    snd_seq_event_t event;
    std::vector<UInt8> bytes;
  };

  // Scripted answers: of Open, of the next ConnectFrom calls, of the next outputs.
  int openError = 0;
  // Each call takes one entry from the front, and 0 lets that call through: with 0 and then -EBUSY
  // the first connect succeeds and the second fails. An empty list means no scripted error.
  std::deque<int> connectErrors;
  std::deque<int> outputErrors;

  int AddClient(const std::string& inName, bool inKernel, int inNumber = -1) {
    std::lock_guard<std::mutex> lock(mMutex);
    // A number given by the test is used as it is and does not move the counter; a client already
    // there under it is replaced.
    const int number = inNumber >= 0 ? inNumber : mNextClient++;
    mClients[number] = Client{inName, inKernel, false, {}};
    AnnounceLocked(SND_SEQ_EVENT_CLIENT_START, number, 0);
    return number;
  }
  void AddPort(int inClient, int inPort, const std::string& inName, unsigned int inCaps) {
    std::lock_guard<std::mutex> lock(mMutex);
    mClients[inClient].ports[inPort] = Port{inName, inCaps, 0};
    AnnounceLocked(SND_SEQ_EVENT_PORT_START, inClient, inPort);
  }
  // Subscriptions from the port go with it and before the announcement, so whoever hears the exit
  // finds them gone already.
  void RemovePort(int inClient, int inPort) {
    std::lock_guard<std::mutex> lock(mMutex);
    mClients[inClient].ports.erase(inPort);
    std::erase_if(mSubscriptions, [&](const Subscription& inSub) {
      return inSub.fromClient == inClient && inSub.fromPort == inPort;
    });
    AnnounceLocked(SND_SEQ_EVENT_PORT_EXIT, inClient, inPort);
  }
  // An event from a port of another client to every port subscribed to it.
  void Emit(int inClient, int inPort, snd_seq_event_t inEvent, const std::vector<UInt8>& inBytes = {}) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const Subscription& sub : mSubscriptions) {
      // Each matching subscription gets its own copy of the event and its bytes.
      if (sub.fromClient == inClient && sub.fromPort == inPort) QueueLocked(sub.toClient, sub.toPort, inClient, inPort, inEvent, inBytes);
    }
  }
  // An event written straight to one of our ports, subscribed or not.
  void WriteTo(int inToClient, int inToPort, int inClient, int inPort, snd_seq_event_t inEvent,
               const std::vector<UInt8>& inBytes = {}) {
    std::lock_guard<std::mutex> lock(mMutex);
    // No subscription is looked up. The event still carries the sender's address, by which the
    // receiver can tell it from one it connected to.
    QueueLocked(inToClient, inToPort, inClient, inPort, inEvent, inBytes);
  }
  // The sequencer goes from under every handle: each call then fails.
  void Fail() {
    std::lock_guard<std::mutex> lock(mMutex);
    mFailed = true;
    // Raises every eventfd, so a thread asleep in poll wakes and learns of the failure from its
    // next EventInput.
    for (auto& [number, handle] : mHandles) Signal(*handle);
  }
  // A client that echoes what reaches its port 0 from that port (a through port).
  void MakeThrough(int inClient) {
    std::lock_guard<std::mutex> lock(mMutex);
    mThrough.insert(inClient);
  }

  std::vector<Output> Outputs() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mOutputs;
  }
  std::vector<UInt8> OutputBytesTo(int inClient, int inPort);
  std::map<int, Client> Clients() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mClients;
  }
  bool Subscribed(int inFromClient, int inFromPort, int inToClient) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Any port of the receiving client counts.
    return std::any_of(mSubscriptions.begin(), mSubscriptions.end(), [&](const Subscription& inSub) {
      return inSub.fromClient == inFromClient && inSub.fromPort == inFromPort && inSub.toClient == inToClient;
    });
  }
  // Our handles' client numbers, in the order they opened.
  std::vector<int> OurClients() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mOurs;
  }
  size_t OpenHandles() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mHandles.size();
  }

  std::function<std::unique_ptr<MIDITest::SeqDriver>()> Opener();

private:
  class Handle;
  // The bytes travel beside the event because the event holds only a pointer, which could outlive
  // the sender's buffer.
  struct Stored {
    snd_seq_event_t event;
    std::vector<UInt8> bytes;
  };
  // A client of -1 means not open. The event last handed out stays in current, so the pointer
  // given to the caller holds until the next event is taken.
  struct HandleState {
    int client = -1;
    int eventFd = -1;
    std::deque<Stored> queue;
    Stored current;
  };
  struct Subscription {
    int fromClient, fromPort, toClient, toPort;
  };

  // Writes add up in the eventfd's counter, so several events before one poll still make it
  // readable just once, until it is read.
  static void Signal(HandleState& ioState) {
    const uint64_t one = 1;
    (void)!write(ioState.eventFd, &one, sizeof(one));
  }
  void QueueLocked(int inToClient, int inToPort, int inClient, int inPort, snd_seq_event_t inEvent,
                   const std::vector<UInt8>& inBytes) {
    auto it = mHandles.find(inToClient);
    // Only handles have queues. An event for another client is dropped here without an error.
    if (it == mHandles.end()) return;
    // The addresses are filled in here, whatever the event passed in had, just as the receiver
    // would see them from a sequencer.
    inEvent.source.client = static_cast<unsigned char>(inClient);
    inEvent.source.port = static_cast<unsigned char>(inPort);
    inEvent.dest.client = static_cast<unsigned char>(inToClient);
    inEvent.dest.port = static_cast<unsigned char>(inToPort);
    it->second->queue.push_back({inEvent, inBytes});
    Signal(*it->second);
  }
  void AnnounceLocked(int inType, int inClient, int inPort) {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    event.type = static_cast<snd_seq_event_type_t>(inType);
    event.data.addr.client = static_cast<unsigned char>(inClient);
    event.data.addr.port = static_cast<unsigned char>(inPort);
    // Only handles that subscribed to System:Announce hear of changes; the others must list the
    // ports to see them.
    for (const Subscription& sub : mSubscriptions) {
      if (sub.fromClient == SND_SEQ_CLIENT_SYSTEM && sub.fromPort == SND_SEQ_PORT_SYSTEM_ANNOUNCE)
        QueueLocked(sub.toClient, sub.toPort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE, event, {});
    }
  }

  std::mutex mMutex;
  // AddClient and Open draw from the same counter, so the numbers it gives out differ from one
  // another.
  int mNextClient = 128;
  bool mFailed = false;
  std::map<int, Client> mClients;
  // The pointers lead into the handles and are not owned. Close takes its entry out before the
  // handle is destroyed.
  std::map<int, HandleState*> mHandles;
  std::vector<int> mOurs;
  std::vector<Subscription> mSubscriptions;
  std::vector<Output> mOutputs;
  std::set<int> mThrough;
};

class FakeSeqWorld::Handle final : public MIDITest::SeqDriver {
public:
  explicit Handle(std::shared_ptr<FakeSeqWorld> inWorld) : mWorld(std::move(inWorld)) {}
  // The world points at this handle's state, so the entry must be gone before the memory is.
  ~Handle() override { Close(); }
  int Open() override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    // A scripted error comes before anything is changed: the world gains no client and nothing
    // needs closing.
    if (mWorld->openError != 0) return mWorld->openError;
    // Nonblocking, because EventInput reads it while holding the world's mutex; a read that slept
    // there would stop every other call.
    mState.eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    mState.client = mWorld->mNextClient++;
    mWorld->mClients[mState.client] = Client{"Client-" + std::to_string(mState.client), false, true, {}};
    mWorld->mHandles[mState.client] = &mState;
    mWorld->mOurs.push_back(mState.client);
    // The new handle has no subscription yet, so its own start is announced to the others only.
    mWorld->AnnounceLocked(SND_SEQ_EVENT_CLIENT_START, mState.client, 0);
    return 0;
  }
  void Close() override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    // Lets Close run twice, by the caller and again by the destructor, or on a handle that never
    // opened.
    if (mState.client < 0) return;
    mWorld->mHandles.erase(mState.client);
    mWorld->mClients.erase(mState.client);
    // Subscriptions in both directions go before the exit is announced, so nothing is queued for
    // the closed handle.
    std::erase_if(mWorld->mSubscriptions, [&](const Subscription& inSub) {
      return inSub.toClient == mState.client || inSub.fromClient == mState.client;
    });
    mWorld->AnnounceLocked(SND_SEQ_EVENT_CLIENT_EXIT, mState.client, 0);
    close(mState.eventFd);
    mState.client = -1;
  }
  int ClientID() override { return mState.client; }
  int SetClientName(const std::string& inName) override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    if (mWorld->mFailed) return -ENODEV;
    mWorld->mClients[mState.client].name = inName;
    return 0;
  }
  int CreateSimplePort(const std::string& inName, unsigned int inCaps, unsigned int inType) override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    if (mWorld->mFailed) return -ENODEV;
    std::map<int, Port>& ports = mWorld->mClients[mState.client].ports;
    // One above the highest number in use, not the first gap: ports 0 and 2 give 3. Once the
    // highest is deleted its number is given out again.
    const int number = ports.empty() ? 0 : ports.rbegin()->first + 1;
    ports[number] = Port{inName, inCaps, inType};
    mWorld->AnnounceLocked(SND_SEQ_EVENT_PORT_START, mState.client, number);
    return number;
  }
  int DeletePort(int inPort) override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    mWorld->mClients[mState.client].ports.erase(inPort);
    std::erase_if(mWorld->mSubscriptions, [&](const Subscription& inSub) {
      return inSub.toClient == mState.client && inSub.toPort == inPort;
    });
    return 0;
  }
  int ConnectFrom(int inMyPort, int inClient, int inPort) override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    if (mWorld->mFailed) return -ENODEV;
    // The scripted error is taken before the port is looked up, so a connect to a port that does
    // not exist uses up an entry too.
    if (!mWorld->connectErrors.empty()) {
      const int error = mWorld->connectErrors.front();
      mWorld->connectErrors.pop_front();
      if (error != 0) return error;
    }
    // System:Announce is accepted without being in the client table, since no test has to add it.
    const bool system = inClient == SND_SEQ_CLIENT_SYSTEM && inPort == SND_SEQ_PORT_SYSTEM_ANNOUNCE;
    auto client = mWorld->mClients.find(inClient);
    if (!system && (client == mWorld->mClients.end() || client->second.ports.count(inPort) == 0)) return -ENOENT;
    mWorld->mSubscriptions.push_back({inClient, inPort, mState.client, inMyPort});
    return 0;
  }
  int DisconnectFrom(int inMyPort, int inClient, int inPort) override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    const size_t before = mWorld->mSubscriptions.size();
    std::erase_if(mWorld->mSubscriptions, [&](const Subscription& inSub) {
      return inSub.fromClient == inClient && inSub.fromPort == inPort && inSub.toClient == mState.client &&
             inSub.toPort == inMyPort;
    });
    // The count before and after tells whether a subscription was there; nothing removed gives
    // -ENOENT.
    return mWorld->mSubscriptions.size() == before ? -ENOENT : 0;
  }
  std::vector<MIDITest::SeqPort> Ports() override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    std::vector<MIDITest::SeqPort> ports;
    if (mWorld->mFailed) return ports;
    // The maps keep the ports sorted by client and then by port. The handles' own ports are in the
    // list as well.
    for (const auto& [number, client] : mWorld->mClients) {
      for (const auto& [portNumber, port] : client.ports)
        ports.push_back({number, portNumber, client.name, port.name, port.caps, client.kernel});
    }
    return ports;
  }
  int PollDescriptors(pollfd* outFDs, int inRoom, short inEvents) override {
    if (inRoom < 1 || mState.eventFd < 0) return 0;
    // One eventfd serves both directions. It is readable when events wait or the world failed, and
    // writable as long as its counter is not near its limit, so a wait for output ends at once.
    outFDs[0] = {mState.eventFd, static_cast<short>(inEvents == POLLOUT ? POLLOUT : POLLIN), 0};
    return 1;
  }
  int EventInput(snd_seq_event_t** outEvent) override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    if (mWorld->mFailed) return -ENODEV;
    // The counter is cleared only when the queue is empty. With two events queued, two calls
    // return them and the third reads the eventfd and gives -EAGAIN; until then poll keeps
    // reporting input. The mutex keeps a new event from being signalled between the check and the
    // read.
    if (mState.queue.empty()) {
      uint64_t value = 0;
      (void)!read(mState.eventFd, &value, sizeof(value));
      return -EAGAIN;
    }
    mState.current = std::move(mState.queue.front());
    mState.queue.pop_front();
    // The pointer is set after the move, when the bytes lie where they will stay until the next
    // event is taken.
    if (mState.current.event.type == SND_SEQ_EVENT_SYSEX) {
      // Replaces only the length bits, so the other flags of the event survive.
      mState.current.event.flags = (mState.current.event.flags & ~SND_SEQ_EVENT_LENGTH_MASK) | SND_SEQ_EVENT_LENGTH_VARIABLE;
      mState.current.event.data.ext.len = static_cast<unsigned int>(mState.current.bytes.size());
      mState.current.event.data.ext.ptr = mState.current.bytes.data();
    }
    *outEvent = &mState.current.event;
    return 1;
  }
  int EventOutputDirect(snd_seq_event_t* inEvent) override {
    std::lock_guard<std::mutex> lock(mWorld->mMutex);
    if (mWorld->mFailed) return -ENODEV;
    // An output answered with a scripted error is neither recorded nor echoed.
    if (!mWorld->outputErrors.empty()) {
      const int error = mWorld->outputErrors.front();
      mWorld->outputErrors.pop_front();
      if (error != 0) return error;
    }
    Output output{*inEvent, {}};
    if (inEvent->type == SND_SEQ_EVENT_SYSEX) {
      const auto* bytes = static_cast<const UInt8*>(inEvent->data.ext.ptr);
      // Copied during the call, as the caller may reuse its buffer afterwards. The pointer in the
      // record is cleared so that nobody follows it later.
      output.bytes.assign(bytes, bytes + inEvent->data.ext.len);
      output.event.data.ext.ptr = nullptr;
    }
    mWorld->mOutputs.push_back(output);
    const int to = inEvent->dest.client;
    // The echo leaves from the port number the event was addressed to and reaches that port's
    // subscribers only. Its data pointer is null here, but the bytes go along and EventInput sets
    // the pointer again.
    if (mWorld->mThrough.count(to) != 0) {
      for (const Subscription& sub : mWorld->mSubscriptions) {
        if (sub.fromClient == to && sub.fromPort == inEvent->dest.port)
          mWorld->QueueLocked(sub.toClient, sub.toPort, to, inEvent->dest.port, output.event, output.bytes);
      }
    }
    return 0;
  }

private:
  std::shared_ptr<FakeSeqWorld> mWorld;
  HandleState mState;
};

// Defined after Handle because make_unique needs the complete type. The returned function holds
// the world too, so it may be called after the test has let go of its own pointer.
inline std::function<std::unique_ptr<MIDITest::SeqDriver>()> FakeSeqWorld::Opener() {
  std::shared_ptr<FakeSeqWorld> self = shared_from_this();
  return [self]() -> std::unique_ptr<MIDITest::SeqDriver> { return std::make_unique<Handle>(self); };
}

inline std::vector<UInt8> FakeSeqWorld::OutputBytesTo(int inClient, int inPort) {
  std::vector<UInt8> bytes;
  // One decoder takes all the events in the order they were output, so what it keeps from one
  // event to the next stays in step.
  MIDITest::EventDecoder decoder;
  // Works on a copy, so the mutex is free while the decoder runs.
  for (const Output& output : Outputs()) {
    if (output.event.dest.client != inClient || output.event.dest.port != inPort) continue;
    snd_seq_event_t event = output.event;
    // The recorded pointer is null, so the copy gets the address of the stored bytes before it is
    // decoded.
    if (event.type == SND_SEQ_EVENT_SYSEX) {
      event.data.ext.ptr = const_cast<UInt8*>(output.bytes.data());
      event.data.ext.len = static_cast<unsigned int>(output.bytes.size());
    }
    decoder.Decode(event, [](const Byte* inData, size_t inLength, void* inTo) {
      auto* to = static_cast<std::vector<UInt8>*>(inTo);
      to->insert(to->end(), inData, inData + inLength);
    }, &bytes);
  }
  return bytes;
}

}  // namespace tph::test
