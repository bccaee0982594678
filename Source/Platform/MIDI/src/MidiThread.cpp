// A client's MIDI thread: it sleeps in poll on the client's eventfd (no timed wake-ups), takes what the
// loopback peers queued, frames each source's bytes into the port's packet list (a fixed buffer) and calls
// the read procedures and the notify procedure one at a time, with the table's lock released. Nothing
// here allocates while it delivers.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "ObjectTable.h"

namespace platform::midi {

thread_local bool tDelivering = false;
thread_local Client* tThreadClient = nullptr;
std::atomic<size_t> gRunningThreads{0};

namespace {

// The next input port of the client after inAfter that takes the event, and its connection.
Port* NextTarget(const Client& inClient, const Event& inEvent, MIDIPortRef inAfter, Connection** outConnection) {
  State& layer = Layer();
  for (auto it = layer.ports.upper_bound(inAfter); it != layer.ports.end(); ++it) {
    Port& port = *it->second;
    if (port.client != inClient.ref || !port.input) continue;
    if (inEvent.targetPort != 0 && port.ref != inEvent.targetPort) continue;
    if (Connection* connection = port.Find(inEvent.source)) {
      *outConnection = connection;
      return &port;
    }
  }
  return nullptr;
}

// Runs a read procedure with the lock released; false when the port or its connection went meanwhile
// (or the client is being disposed), so that nothing more of this event reaches it.
bool CallReadProc(std::unique_lock<std::mutex>& ioLock, Client& inClient, Port& inPort, Connection& inConnection) {
  const MIDIPortRef portRef = inPort.ref;
  const MIDIEndpointRef source = inConnection.source;
  const MIDIReadProc proc = inPort.readProc;
  void* const readRefCon = inPort.refCon;
  void* const connRefCon = inConnection.refCon;
  inClient.inReadProc = portRef;
  ioLock.unlock();
  tDelivering = false;
  proc(inClient.list.List(), readRefCon, connRefCon);
  tDelivering = true;
  ioLock.lock();
  inClient.inReadProc = 0;
  Layer().procDone.notify_all();
  if (inClient.stopping) return false;
  auto it = Layer().ports.find(portRef);
  return it != Layer().ports.end() && it->second->Find(source) != nullptr;
}

void Deliver(Client& inClient, const Event& inEvent) {
  State& layer = Layer();
  std::unique_lock<std::mutex> lock(layer.mutex);
  auto source = layer.endpoints.find(inEvent.source);
  if (source == layer.endpoints.end() || !source->second.live) return;  // the peer went on the way
  MIDIPortRef after = 0;
  bool anyTarget = false;
  while (!inClient.stopping) {
    Connection* connection = nullptr;
    Port* port = NextTarget(inClient, inEvent, after, &connection);
    if (port == nullptr) break;
    anyTarget = true;
    after = port->ref;
    // Walk the incoming list, framing into the list buffer; a full buffer goes out and the walk goes on.
    bool alive = true;
    inClient.list.Clear();
    auto emit = [&](const Byte* inData, size_t inLength) { inClient.list.Add(inEvent.arrival, inData, inLength); };
    const bool wellFormed = WalkPacketList(inEvent.list.data(), inEvent.list.size(), [&](const Byte* inData, size_t inLength) {
      if (!inClient.list.Empty() && inClient.list.Room() < ListBuffer::Bound(inLength)) {
        alive = CallReadProc(lock, inClient, *port, *connection);
        if (!alive) return false;
        connection = port->Find(inEvent.source);
        inClient.list.Clear();
      }
      connection->framer.Feed(inData, inLength, emit);
      return true;
    });
    if (!alive) continue;
    if (!wellFormed) Diagnostic("a packet list from endpoint %u is malformed; the rest is dropped", inEvent.source);
    connection->framer.Flush(emit);
    if (!inClient.list.Empty()) (void)CallReadProc(lock, inClient, *port, *connection);
  }
  if (!anyTarget && inEvent.targetPort != 0)
    Diagnostic("dropped a list sent to port %u by endpoint %u, which is not connected to it", inEvent.targetPort,
               inEvent.source);
}

void CallNotify(Client& inClient) {
  static const MIDINotification kSetupChanged = {kMIDIMsgSetupChanged, sizeof(MIDINotification)};
  if (inClient.notifyProc == nullptr) return;
  tDelivering = false;
  inClient.notifyProc(&kSetupChanged, inClient.notifyRefCon);
  tDelivering = true;
}

void Run(std::shared_ptr<Client> inClient) {
  Client& client = *inClient;
  tThreadClient = &client;
  std::vector<Event> batch;
  State& layer = Layer();
  for (;;) {
    pollfd wait{client.eventFd, POLLIN, 0};
    if (poll(&wait, 1, -1) < 0 && errno != EINTR) break;
    uint64_t value = 0;
    (void)!read(client.eventFd, &value, sizeof(value));
    {
      std::lock_guard<std::mutex> lock(layer.mutex);
      if (client.stopping) break;
      batch.swap(client.pending);
    }
    tDelivering = true;
    size_t done = 0;
    for (const Event& event : batch) {
      {
        std::lock_guard<std::mutex> lock(layer.mutex);
        if (client.stopping) break;
      }
      if (event.setupChanged) {
        CallNotify(client);
      } else {
        Deliver(client, event);
      }
      ++done;
    }
    tDelivering = false;
    ActivityEnd(batch.size());
    batch.clear();
    (void)done;
  }
  // Whatever was still queued is dropped.
  std::lock_guard<std::mutex> lock(layer.mutex);
  ActivityEnd(client.pending.size() + batch.size());
  client.pending.clear();
  tThreadClient = nullptr;
  gRunningThreads.fetch_sub(1);
}

}  // namespace

void StartClientThread(const std::shared_ptr<Client>& inClient) {
  inClient->thread = std::thread(Run, inClient);
  gRunningThreads.fetch_add(1);
  inClient->threadID = inClient->thread.get_id();
}

}  // namespace platform::midi
