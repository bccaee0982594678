// The loopback backend: endpoints owned by in-process peers. A peer's line out thread routes what it
// sends to the clients whose input ports are connected to its source (or to one port, for an intruder's
// send); its handler thread logs what the program sent and runs the peer's handler. With a line pace the
// line out and the handler each keep their own line busy for 10 bits per byte.
#include <algorithm>
#include <deque>
#include <optional>

#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "ObjectTable.h"

namespace platform::midi {

thread_local bool tPeerThread = false;

using Clock = std::chrono::steady_clock;

// One peer's state, held jointly by the MIDILoopbackPeer, the two threads and, until Unlist, the
// endpoints in the table. The queues, line times, inbox, handler and fault settings are guarded by
// mutex; the refs are set in Create and do not change after it.
struct PeerCore {
  MIDILoopbackPeerOptions options;
  MIDIEndpointRef source = 0;
  MIDIEndpointRef destination = 0;
  MIDIEntityRef entity = 0;
  MIDIDeviceRef device = 0;

  mutable std::mutex mutex;
  // Both threads, WaitReceived and WaitSent wait on this one condition, so it is signalled with
  // notify_all: notify_one could wake a waiter whose predicate is still false and leave the right
  // one asleep.
  mutable std::condition_variable changed;
  bool stopping = false;
  // Guarded by the layer's mutex, not by the one above: Unlist sets it and IsRemoved reads it
  // there.
  bool removed = false;

  struct OutJob {
    std::vector<std::vector<Byte>> lists;
    MIDIPortRef target = 0;
    Clock::time_point queued{};  // a job queued while the line is busy starts when it is free
  };
  std::deque<OutJob> out;
  // Not the same as out.size(): a job popped by RunLineOut still counts until its lists are
  // routed, which is what WaitSent waits for.
  size_t outBusy = 0;  // jobs queued or on the line
  Clock::time_point outLineFree{};

  struct InJob {
    std::vector<Byte> packet;
    Clock::time_point queued{};
  };
  std::deque<InJob> toHandler;
  Clock::time_point inLineFree{};
  std::vector<std::vector<Byte>> inbox;
  std::function<void(std::span<const UInt8>)> handler;

  size_t dropNext = 0;
  std::optional<size_t> corruptAt;

  std::thread lineOut;
  std::thread handlerThread;

  // Ten bits per byte over bits per second: 3 bytes at 31250 baud take 30 / 31250 s, or 0.96 ms.
  // The callers test baudRate for 0 first, as it is the divisor.
  Clock::duration LineTime(size_t inBytes) const {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
        static_cast<double>(inBytes) * 10.0 / static_cast<double>(options.baudRate)));
  }
  void RunLineOut();
  void RunHandler();
  void Stop();
};

namespace {

// A packet list as bytes: the packets of inBytes[from, to) cut every inSplit bytes.
std::vector<Byte> ListBytes(std::span<const UInt8> inBytes, size_t inSplit) {
  std::vector<Byte> list(kListHead);
  UInt32 count = 0;
  // Seven bytes cut every 3 give packets of 3, 3 and 1. inSplit must be at least 1, or the loop
  // would not advance; Queue clamps it.
  for (size_t at = 0; at < inBytes.size(); at += inSplit) {
    const size_t length = std::min(inSplit, inBytes.size() - at);
    const size_t head = list.size();
    list.resize(head + kPacketHead + length);
    const MIDITimeStamp time = 0;
    const UInt16 length16 = static_cast<UInt16>(length);
    std::memcpy(list.data() + head, &time, sizeof(time));
    std::memcpy(list.data() + head + sizeof(time), &length16, sizeof(length16));
    std::memcpy(list.data() + head + kPacketHead, inBytes.data() + at, length);
    ++count;
  }
  std::memcpy(list.data(), &count, sizeof(count));
  return list;
}

// Hands a list to every client with a port that takes it.
void Route(const PeerCore& inPeer, const std::vector<Byte>& inList, MIDIPortRef inTarget) {
  State& layer = Layer();
  // The threads are woken once the lock is free, so that they do not wake only to wait for it.
  std::vector<std::shared_ptr<Client>> woken;
  woken.reserve(4);
  std::unique_lock<std::mutex> lock(layer.mutex);
  // A source that is gone or not live ends the delivery here, so after Unlist a list still on its
  // way reaches nobody.
  auto source = layer.endpoints.find(inPeer.source);
  if (source == layer.endpoints.end() || !source->second.live) return;
  const MIDITimeStamp arrival = Now();
  for (auto& [ref, client] : layer.clients) {
    if (client->stopping) continue;
    bool takes = false;
    if (inTarget != 0) {
      auto port = layer.ports.find(inTarget);
      takes = port != layer.ports.end() && port->second->client == ref;
    } else {
      // One match is enough: the client gets a single event however many of its ports are
      // connected to the source.
      for (const auto& [portRef, port] : layer.ports) {
        if (port->client == ref && port->input && port->Find(inPeer.source) != nullptr) {
          takes = true;
          break;
        }
      }
    }
    if (!takes) continue;
    Event event;
    event.source = inPeer.source;
    event.targetPort = inTarget;
    event.arrival = arrival;
    event.list = inList;
    client->pending.push_back(std::move(event));
    ActivityBegin();
    // The shared hold keeps the client alive for the Wake below, even if it is disposed of once
    // the lock is free.
    woken.push_back(client);
  }
  lock.unlock();
  for (const std::shared_ptr<Client>& client : woken) Wake(*client);
}

}  // namespace

void PeerCore::RunLineOut() {
  tPeerThread = true;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [&] { return stopping || !out.empty(); });
    if (stopping) return;
    OutJob job = std::move(out.front());
    out.pop_front();
    for (const std::vector<Byte>& list : job.lists) {
      if (options.baudRate != 0) {
        const size_t bytes = list.size();  // less the heads below
        size_t data = 0;
        WalkPacketList(list.data(), bytes, [&](const Byte*, size_t inLength) {
          data += inLength;
          return true;
        });
        // The line starts on a list when it is free or when the job was queued, whichever is
        // later: two 3-byte jobs queued at 0 ms at 31250 baud end at 0.96 and 1.92 ms, and one
        // queued at 5 ms ends at 5.96. Absolute times keep late wake-ups from adding up.
        outLineFree = std::max(outLineFree, job.queued) + LineTime(data);
        if (changed.wait_until(lock, outLineFree, [&] { return stopping; })) break;
      }
      // Route takes the layer's mutex, so the peer's is let go first: the two are not nested, and
      // senders can queue meanwhile.
      lock.unlock();
      Route(*this, list, job.target);
      lock.lock();
      if (stopping) break;
    }
    // Reached on the break paths too: Stop subtracts just the jobs still in the queue, so the
    // popped one is settled here.
    --outBusy;
    changed.notify_all();
    ActivityEnd();
    if (stopping) return;
  }
}

void PeerCore::RunHandler() {
  tPeerThread = true;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [&] { return stopping || !toHandler.empty(); });
    if (stopping) return;
    InJob job = std::move(toHandler.front());
    toHandler.pop_front();
    std::vector<Byte>& packet = job.packet;
    // On a paced line the packet enters the inbox here, when its last byte would have arrived; on
    // an unpaced one PeerReceive has already put it there.
    if (options.baudRate != 0) {
      inLineFree = std::max(inLineFree, job.queued) + LineTime(packet.size());
      if (changed.wait_until(lock, inLineFree, [&] { return stopping; })) {
        // This job had left toHandler before Stop counted the queue, so its activity is ended
        // here.
        ActivityEnd();
        return;
      }
      inbox.push_back(packet);
      changed.notify_all();
    }
    // Copied under the lock and called without it, so the handler may call Send, OnMessage or
    // Remove on its own peer without deadlock.
    std::function<void(std::span<const UInt8>)> call = handler;
    lock.unlock();
    if (call) call(std::span<const UInt8>(packet.data(), packet.size()));
    ActivityEnd();
    lock.lock();
  }
}

void PeerCore::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping) return;
    stopping = true;
    ActivityEnd(out.size() + toHandler.size());
    outBusy -= out.size();
    out.clear();
    toHandler.clear();
    changed.notify_all();
  }
  // Joined with the mutex free, because both threads must take it again to see stopping and
  // return.
  for (std::thread* thread : {&lineOut, &handlerThread}) {
    if (!thread->joinable()) continue;
    if (thread->get_id() == std::this_thread::get_id()) {
      thread->detach();  // Remove from the peer's own handler: the thread ends when the handler returns
    } else {
      thread->join();
    }
  }
}

void PeerReceive(PeerCore& inPeer, const Byte* inData, size_t inLength) {
  std::lock_guard<std::mutex> lock(inPeer.mutex);
  if (inPeer.stopping) return;
  std::vector<Byte> packet(inData, inData + inLength);
  // Without a pace the packet is in the inbox before MIDISend returns, and with no handler set the
  // handler thread is not involved. With a pace it must go through that thread, which keeps the
  // line time.
  if (inPeer.options.baudRate == 0) {
    inPeer.inbox.push_back(packet);
    if (!inPeer.handler) {
      inPeer.changed.notify_all();
      return;
    }
  }
  inPeer.toHandler.push_back({std::move(packet), Clock::now()});
  // Counted while the mutex is held, so the handler thread cannot end the activity before it has
  // begun.
  ActivityBegin();
  inPeer.changed.notify_all();
}

namespace {

// Takes the peer's endpoints out of the lists (they stay in the table, not live) and tells the clients.
void Unlist(PeerCore& inPeer) {
  State& layer = Layer();
  std::lock_guard<std::mutex> lock(layer.mutex);
  if (inPeer.removed) return;
  inPeer.removed = true;
  for (const MIDIEndpointRef ref : {inPeer.source, inPeer.destination}) {
    Endpoint& endpoint = layer.endpoints.at(ref);
    endpoint.live = false;
    endpoint.peer.reset();
  }
  std::erase(layer.sources, inPeer.source);
  std::erase(layer.destinations, inPeer.destination);
  if (inPeer.entity != 0) layer.entities.at(inPeer.entity).live = false;
  if (inPeer.device != 0) {
    layer.devices.at(inPeer.device).live = false;
    std::erase(layer.deviceList, inPeer.device);
  }
  RefreshIDsLocked();
  PostSetupChangedLocked();
}

std::mutex sPeersMutex;
std::vector<std::weak_ptr<PeerCore>> sPeers;

}  // namespace

void RemoveAllPeers() {
  std::vector<std::weak_ptr<PeerCore>> peers;
  {
    std::lock_guard<std::mutex> lock(sPeersMutex);
    // Taken out at once so that sPeersMutex is free during Stop, which may wait for a handler that
    // itself calls Create.
    peers.swap(sPeers);
  }
  for (const std::weak_ptr<PeerCore>& weak : peers) {
    if (std::shared_ptr<PeerCore> peer = weak.lock()) {
      Unlist(*peer);
      peer->Stop();
    }
  }
}

}  // namespace platform::midi

using platform::midi::PeerCore;

std::shared_ptr<MIDILoopbackPeer> MIDILoopbackPeer::Create(const MIDILoopbackPeerOptions& inOptions) {
  using namespace platform::midi;
  auto core = std::make_shared<PeerCore>();
  core->options = inOptions;
  {
    State& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    StartLocked();
    core->source = NewRefLocked();
    core->destination = NewRefLocked();
    // No device name, no entity or device: both refs stay 0, which Unlist takes to mean there is
    // none.
    if (!inOptions.deviceName.empty()) {
      core->entity = NewRefLocked();
      core->device = NewRefLocked();
      layer.entities.emplace(core->entity,
                             Entity{core->entity, true, core->device, core->source, inOptions.endpointName});
      layer.devices.emplace(core->device, platform::midi::Device{core->device, true, inOptions.deviceName});
      layer.deviceList.push_back(core->device);
    }
    for (const MIDIEndpointRef ref : {core->source, core->destination}) {
      Endpoint endpoint;
      endpoint.ref = ref;
      endpoint.source = ref == core->source;
      endpoint.name = inOptions.endpointName;
      endpoint.deviceName = inOptions.deviceName;
      endpoint.givenID = inOptions.uniqueID;
      endpoint.entity = core->entity;
      endpoint.peer = core;
      layer.endpoints.emplace(ref, std::move(endpoint));
    }
    layer.sources.push_back(core->source);
    layer.destinations.push_back(core->destination);
    // Each thread keeps the peer alive: one ended from the peer's own handler outlives the caller's hold.
    core->lineOut = std::thread([core] { core->RunLineOut(); });
    core->handlerThread = std::thread([core] { core->RunHandler(); });
    RefreshIDsLocked();
    PostSetupChangedLocked();
  }
  {
    std::lock_guard<std::mutex> lock(sPeersMutex);
    std::erase_if(sPeers, [](const std::weak_ptr<PeerCore>& peer) { return peer.expired(); });
    sPeers.push_back(core);
  }
  return std::make_shared<MIDILoopbackPeer>(core);
}

MIDILoopbackPeer::MIDILoopbackPeer(std::shared_ptr<PeerCore> inCore) : mCore(std::move(inCore)) {}

// The threads hold the core themselves, so letting go of mCore would not end them; Remove does.
MIDILoopbackPeer::~MIDILoopbackPeer() { Remove(); }

MIDIEndpointRef MIDILoopbackPeer::Source() const { return mCore->source; }
MIDIEndpointRef MIDILoopbackPeer::Destination() const { return mCore->destination; }
MIDIDeviceRef MIDILoopbackPeer::Device() const { return mCore->device; }

void MIDILoopbackPeer::OnMessage(std::function<void(std::span<const UInt8>)> inHandler) {
  std::lock_guard<std::mutex> lock(mCore->mutex);
  mCore->handler = std::move(inHandler);
}

namespace {

void Queue(PeerCore& ioCore, std::span<const UInt8> inBytes, const MIDIPeerSendOptions& inOptions,
           MIDIPortRef inTarget) {
  using namespace platform::midi;
  std::unique_lock<std::mutex> lock(ioCore.mutex);
  if (ioCore.stopping || inBytes.empty()) return;
  // Counts sends, not packets. A dropped send leaves corruptAt waiting for the next one that goes
  // out.
  if (ioCore.dropNext > 0) {
    --ioCore.dropNext;
    return;
  }
  std::vector<UInt8> bytes(inBytes.begin(), inBytes.end());
  if (ioCore.corruptAt) {
    // Flips the lowest bit, 0x40 to 0x41 for example. An index past the end changes nothing but is
    // still used up by this send.
    if (*ioCore.corruptAt < bytes.size()) bytes[*ioCore.corruptAt] ^= 0x01;
    ioCore.corruptAt.reset();
  }
  const size_t split = std::clamp<size_t>(inOptions.splitEvery, 1, kMaxPacketData);
  const size_t packets = (bytes.size() + split - 1) / split;
  // Ten bytes cut every 4 make 3 packets; with 2 per list the lists carry 8 and 2 bytes. A
  // packetsPerList of 0 puts all the packets into one list.
  const size_t perList = inOptions.packetsPerList == 0 ? packets : inOptions.packetsPerList;
  PeerCore::OutJob job;
  job.target = inTarget;
  job.queued = Clock::now();
  for (size_t at = 0; at < bytes.size(); at += split * perList) {
    const size_t length = std::min(split * perList, bytes.size() - at);
    job.lists.push_back(ListBytes(std::span<const UInt8>(bytes.data() + at, length), split));
  }
  if (ioCore.options.baudRate == 0 && ioCore.out.empty()) {
    // An unpaced line with nothing on it: the lists go out from the sender's thread at once, one wake-up
    // (the MIDI thread's) short of the line out's.
    lock.unlock();
    for (const std::vector<Byte>& list : job.lists) Route(ioCore, list, job.target);
    return;
  }
  ioCore.out.push_back(std::move(job));
  ++ioCore.outBusy;
  ActivityBegin();
  ioCore.changed.notify_all();
}

}  // namespace

void MIDILoopbackPeer::Send(std::span<const UInt8> inBytes, const MIDIPeerSendOptions& inOptions) {
  Queue(*mCore, inBytes, inOptions, 0);
}

void MIDILoopbackPeer::SendToPort(MIDIPortRef inPort, std::span<const UInt8> inBytes) {
  Queue(*mCore, inBytes, {}, inPort);
}

std::vector<std::vector<UInt8>> MIDILoopbackPeer::Received() const {
  std::lock_guard<std::mutex> lock(mCore->mutex);
  return mCore->inbox;
}

std::vector<UInt8> MIDILoopbackPeer::ReceivedBytes() const {
  std::lock_guard<std::mutex> lock(mCore->mutex);
  std::vector<UInt8> bytes;
  for (const std::vector<UInt8>& packet : mCore->inbox) bytes.insert(bytes.end(), packet.begin(), packet.end());
  return bytes;
}

void MIDILoopbackPeer::ClearReceived() {
  std::lock_guard<std::mutex> lock(mCore->mutex);
  mCore->inbox.clear();
}

bool MIDILoopbackPeer::WaitReceived(size_t inPackets, std::chrono::milliseconds inTimeout) const {
  std::unique_lock<std::mutex> lock(mCore->mutex);
  // The inbox counts since the last ClearReceived. Removing the peer does not end this wait early;
  // it then runs to the timeout.
  return mCore->changed.wait_for(lock, inTimeout, [&] { return mCore->inbox.size() >= inPackets; });
}

bool MIDILoopbackPeer::WaitSent(std::chrono::milliseconds inTimeout) const {
  std::unique_lock<std::mutex> lock(mCore->mutex);
  // A stopping peer also counts as done, so true does not prove that the lists were delivered.
  return mCore->changed.wait_for(lock, inTimeout, [&] { return mCore->outBusy == 0 || mCore->stopping; });
}

void MIDILoopbackPeer::DropNext(size_t inSends) {
  std::lock_guard<std::mutex> lock(mCore->mutex);
  mCore->dropNext = inSends;
}

void MIDILoopbackPeer::CorruptNext(size_t inByteIndex) {
  std::lock_guard<std::mutex> lock(mCore->mutex);
  mCore->corruptAt = inByteIndex;
}

void MIDILoopbackPeer::Remove() {
  // Unlisted first, so that programs can no longer look the peer up and Route finds its source
  // gone while the threads end.
  platform::midi::Unlist(*mCore);
  mCore->Stop();
}

bool MIDILoopbackPeer::IsRemoved() const {
  std::lock_guard<std::mutex> lock(platform::midi::Layer().mutex);
  return mCore->removed;
}
