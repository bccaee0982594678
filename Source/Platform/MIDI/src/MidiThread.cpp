// A client's MIDI thread: it sleeps in poll on the client's eventfd (no timed wake-ups), takes what the
// loopback peers queued, frames each source's bytes into the port's packet list (a fixed buffer) and calls
// the read procedures and the notify procedure one at a time, with the table's lock released. Nothing
// here allocates while it delivers.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <span>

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

// Delivers a run of lists from one source (to the same ports): per port, one list of what they hold, more
// only when the buffer fills. Each list's SysEx bytes go out as they came (the framer is flushed at its end).
void Deliver(Client& inClient, std::span<const Event> inRun) {
  const Event& head = inRun.front();
  State& layer = Layer();
  std::unique_lock<std::mutex> lock(layer.mutex);
  auto source = layer.endpoints.find(head.source);
  if (source == layer.endpoints.end() || !source->second.live) return;  // the peer went on the way
  MIDIPortRef after = 0;
  bool anyTarget = false;
  while (!inClient.stopping) {
    Connection* connection = nullptr;
    Port* port = NextTarget(inClient, head, after, &connection);
    if (port == nullptr) break;
    anyTarget = true;
    after = port->ref;
    // Walk the incoming lists, framing into the list buffer; a full buffer goes out and the walk goes on.
    // The room asked before each packet covers what it and the flush after it can add.
    bool alive = true;
    inClient.list.Clear();
    for (const Event& event : inRun) {
      auto emit = [&](const Byte* inData, size_t inLength) { inClient.list.Add(event.arrival, inData, inLength); };
      const bool wellFormed = WalkPacketList(event.list.data(), event.list.size(), [&](const Byte* inData, size_t inLength) {
        if (!inClient.list.Empty() && inClient.list.Room() < ListBuffer::Bound(inLength)) {
          alive = CallReadProc(lock, inClient, *port, *connection);
          if (!alive) return false;
          connection = port->Find(head.source);
          inClient.list.Clear();
        }
        connection->framer.Feed(inData, inLength, emit);
        return true;
      });
      if (!alive) break;
      if (!wellFormed) Diagnostic("a packet list from endpoint %u is malformed; the rest is dropped", head.source);
      connection->framer.Flush(emit);
    }
    if (alive && !inClient.list.Empty()) (void)CallReadProc(lock, inClient, *port, *connection);
  }
  if (!anyTarget && head.targetPort != 0)
    Diagnostic("dropped a list sent to port %u by endpoint %u, which is not connected to it", head.targetPort,
               head.source);
}

}  // namespace

void DeliverAlsa(Client& inClient, const AlsaItem* inItems, size_t inCount) {
  State& layer = Layer();
  std::unique_lock<std::mutex> lock(layer.mutex);
  for (size_t i = 0; i < inCount && !inClient.stopping;) {
    const AlsaItem& head = inItems[i];
    size_t end = i + 1;
    while (end < inCount && inItems[end].client == head.client && inItems[end].port == head.port &&
           inItems[end].destPort == head.destPort)
      ++end;
    // Only a sender this port is connected to reaches it: the sequencer lets any client write to a port.
    MIDIEndpointRef source = 0;
    for (const auto& [ref, endpoint] : layer.endpoints) {
      if (endpoint.alsa && endpoint.live && endpoint.source && endpoint.alsaClient == head.client &&
          endpoint.alsaPort == head.port)
        source = ref;
    }
    Port* port = nullptr;
    for (const auto& [ref, item] : layer.ports) {
      if (item->client == inClient.ref && item->input && item->alsaPort == head.destPort) port = item.get();
    }
    Connection* connection = port != nullptr && source != 0 ? port->Find(source) : nullptr;
    if (connection == nullptr) {
      Diagnostic("dropped events sent to our port %d by %d:%d, which it is not connected to", head.destPort,
                 head.client, head.port);
      i = end;
      continue;
    }
    inClient.list.Clear();
    bool alive = true;
    for (size_t k = i; k < end && alive; ++k) {
      if (inClient.list.Add(inItems[k].arrival, inItems[k].data, inItems[k].length)) continue;
      alive = CallReadProc(lock, inClient, *port, *connection);
      if (!alive) break;
      connection = port->Find(source);
      inClient.list.Clear();
      (void)inClient.list.Add(inItems[k].arrival, inItems[k].data, inItems[k].length);
    }
    if (alive && !inClient.list.Empty()) (void)CallReadProc(lock, inClient, *port, *connection);
    i = end;
  }
}

namespace {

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
    // The eventfd the peers and the layer wake it with, and the sequencer handle's descriptors.
    pollfd waits[9] = {{client.eventFd, POLLIN, 0}};
    const int handleFDs = client.alsa ? AlsaPollDescriptors(*client.alsa, waits + 1, 8) : 0;
    if (poll(waits, static_cast<nfds_t>(1 + handleFDs), -1) < 0 && errno != EINTR) break;
    bool alsaReady = false, alsaFailed = false;
    for (int k = 1; k <= handleFDs; ++k) {
      if (waits[k].revents & (POLLERR | POLLHUP | POLLNVAL)) alsaFailed = true;
      if (waits[k].revents & POLLIN) alsaReady = true;
    }
    if (alsaReady || alsaFailed) {
      {
        std::lock_guard<std::mutex> lock(layer.mutex);
        if (client.stopping) break;
      }
      tDelivering = true;
      const bool changed = AlsaDrain(client, alsaFailed && !alsaReady);
      tDelivering = false;
      if (changed) AlsaRefresh(client.alsa.get());
    }
    if ((waits[0].revents & POLLIN) == 0) continue;
    uint64_t value = 0;
    (void)!read(client.eventFd, &value, sizeof(value));
    {
      std::lock_guard<std::mutex> lock(layer.mutex);
      if (client.stopping) break;
      batch.swap(client.pending);
    }
    tDelivering = true;
    for (size_t i = 0; i < batch.size();) {
      {
        std::lock_guard<std::mutex> lock(layer.mutex);
        if (client.stopping) break;
      }
      if (batch[i].setupChanged) {
        CallNotify(client);
        ++i;
        continue;
      }
      // The lists of one source for the same ports that follow one another go out together.
      size_t end = i + 1;
      while (end < batch.size() && !batch[end].setupChanged && batch[end].source == batch[i].source &&
             batch[end].targetPort == batch[i].targetPort)
        ++end;
      Deliver(client, std::span<const Event>(batch.data() + i, end - i));
      i = end;
    }
    tDelivering = false;
    ActivityEnd(batch.size());
    batch.clear();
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
