// The layer's options, its test reset and teardown, and the test controls that are no peer's.
#include "MIDI/MIDILayer.h"

#include <pthread.h>
#include <time.h>

#include <cstdlib>
#include <sstream>

#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "ObjectTable.h"

using namespace platform::midi;

namespace MIDILayer {

Options OptionsFromEnvironment() {
  Options options;
  // An unset variable leaves the default; any set value but exactly "loopback" turns the sequencer
  // on.
  if (const char* mode = std::getenv("TESSAPHON_MIDI")) options.sequencer = std::string(mode) != "loopback";
  if (const char* debug = std::getenv("TESSAPHON_DEBUG")) {
    std::istringstream items(debug);
    std::string item;
    while (std::getline(items, item, ',')) {
      // Whole items are compared, so "audio,midi" turns it on and "audio, midi" does not, because
      // of the space.
      if (item == "midi") options.debug = true;
    }
  }
  return options;
}

void Configure(const Options& inOptions) {
  std::lock_guard<std::mutex> lock(Layer().mutex);
  Layer().options = inOptions;
  Layer().configured = true;
}

namespace {

void JoinEndedThreads() {
  std::vector<std::thread> ended;
  {
    std::lock_guard<std::mutex> lock(Layer().mutex);
    // Taken out under the lock and joined after it, since an ending thread may still need the
    // layer's mutex.
    ended.swap(Layer().endedThreads);
  }
  for (std::thread& thread : ended) {
    if (thread.joinable()) thread.join();
  }
}

// Forgets the endpoints, entities and devices (their handles then answer as never issued).
void ClearTableLocked() {
  State& layer = Layer();
  layer.endpoints.clear();
  layer.entities.clear();
  layer.devices.clear();
  layer.sources.clear();
  layer.destinations.clear();
  layer.deviceList.clear();
  layer.started = false;
  layer.configured = false;
}

}  // namespace

bool ResetForTests() {
  {
    std::lock_guard<std::mutex> lock(Layer().mutex);
    if (!Layer().clients.empty()) return false;
  }
  JoinEndedThreads();
  // Before the table is cleared: Unlist looks up the peers' endpoints with at(), which would throw
  // if they were gone.
  RemoveAllPeers();
  AlsaForget();
  std::lock_guard<std::mutex> lock(Layer().mutex);
  ClearTableLocked();
  return true;
}

void Shutdown() {
  std::vector<MIDIClientRef> clients;
  {
    std::lock_guard<std::mutex> lock(Layer().mutex);
    // The refs are copied because MIDIClientDispose takes the same mutex and erases from this map.
    for (const auto& [ref, client] : Layer().clients) clients.push_back(ref);
  }
  for (const MIDIClientRef client : clients) MIDIClientDispose(client);
  JoinEndedThreads();
  RemoveAllPeers();
  AlsaForget();
  std::lock_guard<std::mutex> lock(Layer().mutex);
  ClearTableLocked();
}

}  // namespace MIDILayer

namespace MIDITest {

bool InDelivery() { return tDelivering; }

size_t OpenClients() {
  std::lock_guard<std::mutex> lock(Layer().mutex);
  return Layer().clients.size();
}

size_t RunningMIDIThreads() { return gRunningThreads.load(); }

double MIDIThreadCPUSeconds(MIDIClientRef inClient) {
  std::lock_guard<std::mutex> lock(Layer().mutex);
  auto it = Layer().clients.find(inClient);
  // The native handle may be used only while the thread is joinable. -1.0 stands for no reading,
  // as 0 is a possible one.
  if (it == Layer().clients.end() || !it->second->thread.joinable()) return -1.0;
  clockid_t clock{};
  timespec used{};
  if (pthread_getcpuclockid(it->second->thread.native_handle(), &clock) != 0 || clock_gettime(clock, &used) != 0)
    return -1.0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

bool WaitIdle(std::chrono::milliseconds inTimeout) { return WaitIdleFor(inTimeout); }

bool ReframePacketList(std::span<const UInt8> inList, const std::function<void(std::span<const UInt8>)>& inPacket) {
  // One framer takes the whole list, so what it still holds after one packet carries over into the
  // next.
  MessageFramer framer;
  ListBuffer list;
  list.Clear();
  auto deliver = [&] {
    const MIDIPacket* packet = &list.List()->packet[0];
    for (UInt32 i = 0; i < list.List()->numPackets; ++i, packet = MIDIPacketNext(packet))
      inPacket(std::span<const UInt8>(packet->data, packet->length));
    list.Clear();
  };
  auto emit = [&](const Byte* inData, size_t inLength) { list.Add(0, inData, inLength); };
  const bool wellFormed = WalkPacketList(inList.data(), inList.size(), [&](const Byte* inData, size_t inLength) {
    // Checked before feeding, as emit adds straight to the list and makes no room itself. An empty
    // list is not delivered, since that would free nothing.
    if (!list.Empty() && list.Room() < ListBuffer::Bound(inLength)) deliver();
    framer.Feed(inData, inLength, emit);
    return true;
  });
  // What the framer still holds is flushed before the last delivery. On a malformed list the
  // packets walked before the fault have still been delivered, and the result is false.
  framer.Flush(emit);
  deliver();
  return wellFormed;
}

}  // namespace MIDITest
