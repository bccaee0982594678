#include "ObjectTable.h"

#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "System/Ticks.h"

namespace platform::midi {

namespace {

std::mutex sActivityMutex;
std::condition_variable sActivityIdle;
size_t sActivity = 0;

}  // namespace

State& Layer() {
  static State* sState = new State();  // lives as long as the process: threads may end after exit begins
  return *sState;
}

Client::~Client() {
  if (eventFd >= 0) close(eventFd);
}

Connection* Port::Find(MIDIEndpointRef inSource) const {
  for (const std::unique_ptr<Connection>& connection : connections) {
    if (connection->source == inSource) return connection.get();
  }
  return nullptr;
}

void StartLocked() {
  State& layer = Layer();
  if (layer.started) return;
  if (!layer.configured) layer.options = MIDILayer::OptionsFromEnvironment();
  layer.started = true;
  // On the test clock a polling wait first lets the peers and the MIDI threads finish what they were
  // given, so a reply that will come arrives before a virtual deadline and a missing one times out at once.
  static const bool sHooked = [] {
    platform::system::AddDelayHook([] {
      // On the layer's own threads the wait would only wait for itself.
      if (tThreadClient == nullptr && !tPeerThread) WaitIdleFor(std::chrono::seconds(1));
    });
    return true;
  }();
  (void)sHooked;
}

MIDIObjectRef NewRefLocked() { return Layer().nextRef++; }

SInt32 DerivedID(const std::string& inText) {
  UInt32 hash = 2166136261u;
  for (const char c : inText) {
    hash ^= static_cast<UInt8>(c);
    hash *= 16777619u;
  }
  return hash == 0 ? 1 : static_cast<SInt32>(hash);
}

void RefreshIDsLocked() {
  State& layer = Layer();
  for (const std::vector<MIDIEndpointRef>* list : {&layer.sources, &layer.destinations}) {
    std::map<std::string, int> seen;
    for (const MIDIEndpointRef ref : *list) {
      Endpoint& endpoint = layer.endpoints.at(ref);
      // A sequencer port by its client's name, a peer's endpoint by its device's.
      std::string key(endpoint.alsa ? "alsa/" : "loopback/");
      key.append(endpoint.alsa ? endpoint.clientName : endpoint.deviceName).append("/").append(endpoint.name);
      const int k = ++seen[key];
      if (k >= 2) key.append("/").append(std::to_string(k));
      endpoint.uniqueID = endpoint.givenID != 0 ? endpoint.givenID : DerivedID(key);
    }
  }
}

void WakeLocked(Client& inClient) {
  const uint64_t one = 1;
  if (inClient.eventFd >= 0) (void)!write(inClient.eventFd, &one, sizeof(one));
}

void PostSetupChangedLocked(MIDIClientRef inQuiet) {
  for (auto& [ref, client] : Layer().clients) {
    if (client->stopping || ref == inQuiet) continue;
    Event event;
    event.setupChanged = true;
    client->pending.push_back(std::move(event));
    ActivityBegin();
    WakeLocked(*client);
  }
}

void Diagnostic(const char* inFormat, ...) {
  if (!Layer().options.debug) return;
  std::va_list arguments;
  va_start(arguments, inFormat);
  std::fputs("[midi] ", stderr);
  std::vfprintf(stderr, inFormat, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
}

MIDITimeStamp Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<MIDITimeStamp>(now.tv_sec) * 1000000000ull + static_cast<MIDITimeStamp>(now.tv_nsec);
}

void ActivityBegin(size_t inCount) {
  std::lock_guard<std::mutex> lock(sActivityMutex);
  sActivity += inCount;
}

void ActivityEnd(size_t inCount) {
  if (inCount == 0) return;
  std::lock_guard<std::mutex> lock(sActivityMutex);
  sActivity -= inCount;
  if (sActivity == 0) sActivityIdle.notify_all();
}

bool WaitIdleFor(std::chrono::milliseconds inTimeout) {
  std::unique_lock<std::mutex> lock(sActivityMutex);
  return sActivityIdle.wait_for(lock, inTimeout, [] { return sActivity == 0; });
}

}  // namespace platform::midi
