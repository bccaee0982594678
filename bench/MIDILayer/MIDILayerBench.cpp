// The MIDI layer over the loopback, each figure beside a bare eventfd in the same run:
//  1. idle: a client with four connected ports and two peers, nothing sent: the MIDI thread's CPU time
//     beside a thread blocked in poll on an eventfd (goal: at most 1 ms above it; no timed wake-ups);
//  2. 10,000 SysEx of 256 bytes from a peer: sent back to back, none may be lost while the read procedure
//     keeps up; sent one at a time, the latency from the peer's send to the read procedure beside a bare
//     eventfd wake-up between two threads (goal: p99 at most 2 times the bare one's);
//  3. a peer on a line of 31250 baud: its rate over the run (goal: 3125 bytes/s within 1 %);
//  4. the sequencer codec: a 256-byte SysEx event decoded into a packet list beside a memcpy of its bytes
//     (goal: at most 3 times it; runs everywhere);
//  5. where /dev/snd/seq exists: a note-on from our output port through the kernel's through port to our
//     input port, from the send to the read procedure (goal: p99 at most 1 ms, one note-on on a cable).
// TPH_MIDI_BENCH_SECONDS=N runs the idle and pace parts for N seconds (default 10).
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "MIDI/MIDILayer.h"
#include "MIDI/MIDIServices.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "MIDI/Testing/MIDISequencer.h"

namespace {

using namespace std::chrono_literals;

UInt64 NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<UInt64>(now.tv_sec) * 1000000000ull + static_cast<UInt64>(now.tv_nsec);
}

double ThreadSeconds(pthread_t inThread) {
  clockid_t clock{};
  timespec used{};
  pthread_getcpuclockid(inThread, &clock);
  clock_gettime(clock, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> inValues, double inP) {
  if (inValues.empty()) return 0.0;
  std::sort(inValues.begin(), inValues.end());
  const size_t at = std::min(inValues.size() - 1, static_cast<size_t>(inP * static_cast<double>(inValues.size())));
  return inValues[at];
}

// What the read procedure saw: the arrival of every numbered SysEx (bytes 1 and 2 hold the number).
struct Arrivals {
  std::vector<UInt64> at;
  std::atomic<size_t> packets{0};
  std::atomic<size_t> bytes{0};
  std::atomic<UInt64> first{0};
  std::atomic<UInt64> last{0};
  int arrived = -1;  // an eventfd told of every list, when set (the sender then waits as the bare test does)
  static void Read(const MIDIPacketList* inList, void* inSelf, void*) {
    auto* self = static_cast<Arrivals*>(inSelf);
    const UInt64 now = NowNs();
    const MIDIPacket* packet = &inList->packet[0];
    for (UInt32 i = 0; i < inList->numPackets; ++i, packet = MIDIPacketNext(packet)) {
      const size_t length = packet->length;
      if (length >= 3 && packet->data[0] == 0xF0) {
        const size_t number = static_cast<size_t>(packet->data[1]) << 7 | packet->data[2];
        if (number < self->at.size()) self->at[number] = now;
      }
      if (self->bytes.load() == 0) self->first = now;
      self->bytes += length;
      self->last = now;
      ++self->packets;
    }
    if (self->arrived >= 0) {
      const uint64_t one = 1;
      (void)!write(self->arrived, &one, sizeof(one));
    }
  }
  void WaitPackets(size_t inCount, std::chrono::seconds inLimit) const {
    const auto deadline = std::chrono::steady_clock::now() + inLimit;
    while (packets.load() < inCount && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  }
};

std::vector<UInt8> NumberedSysEx(size_t inNumber) {
  std::vector<UInt8> bytes(256, 0x11);
  bytes.front() = 0xF0;
  bytes[1] = static_cast<UInt8>((inNumber >> 7) & 0x7F);
  bytes[2] = static_cast<UInt8>(inNumber & 0x7F);
  bytes.back() = 0xF7;
  return bytes;
}

struct Setup {
  MIDIClientRef client = 0;
  std::vector<std::shared_ptr<MIDILoopbackPeer>> peers;
};

Setup Open(Arrivals& ioArrivals, size_t inPorts, const std::vector<MIDILoopbackPeerOptions>& inPeers) {
  Setup setup;
  MIDIClientCreate(CFSTR("Bench"), nullptr, nullptr, &setup.client);
  for (const MIDILoopbackPeerOptions& options : inPeers) setup.peers.push_back(MIDILoopbackPeer::Create(options));
  for (size_t i = 0; i < inPorts; ++i) {
    MIDIPortRef port = 0;
    MIDIInputPortCreate(setup.client, CFSTR("Input port"), Arrivals::Read, &ioArrivals, &port);
    MIDIPortConnectSource(port, setup.peers[i % setup.peers.size()]->Source(), nullptr);
  }
  MIDITest::WaitIdle(5s);
  return setup;
}

void Close(Setup& ioSetup) {
  MIDIClientDispose(ioSetup.client);
  ioSetup.peers.clear();
  MIDILayer::ResetForTests();
}

void Idle(double inSeconds) {
  Arrivals arrivals;
  Setup setup = Open(arrivals, 4, {{.endpointName = "Port 1"}, {.endpointName = "Port 2"}});
  const int fd = eventfd(0, EFD_CLOEXEC);
  std::atomic<bool> started{false};
  std::thread blocked([&] {
    started = true;
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, -1);
  });
  while (!started.load()) std::this_thread::yield();
  const double midiBefore = MIDITest::MIDIThreadCPUSeconds(setup.client);
  const double bareBefore = ThreadSeconds(blocked.native_handle());
  std::this_thread::sleep_for(std::chrono::duration<double>(inSeconds));
  const double midi = MIDITest::MIDIThreadCPUSeconds(setup.client) - midiBefore;
  const double bare = ThreadSeconds(blocked.native_handle()) - bareBefore;
  const uint64_t one = 1;
  (void)!write(fd, &one, sizeof(one));
  blocked.join();
  close(fd);
  std::printf("idle %.0f s   MIDI thread CPU %.3f ms   poll-blocked thread %.3f ms   above it %.3f ms (goal <= 1 ms)\n",
              inSeconds, midi * 1e3, bare * 1e3, (midi - bare) * 1e3);
  Close(setup);
}

// A bare wake-up between two threads through an eventfd, one at a time, in microseconds.
std::vector<double> BareWakeUps(size_t inCount) {
  const int fd = eventfd(0, EFD_CLOEXEC);
  const int back = eventfd(0, EFD_CLOEXEC);
  std::atomic<UInt64> sentAt{0};
  std::vector<double> latencies;
  latencies.reserve(inCount);
  std::thread waiter([&] {
    for (size_t i = 0; i < inCount; ++i) {
      pollfd wait{fd, POLLIN, 0};
      poll(&wait, 1, -1);
      uint64_t value = 0;
      (void)!read(fd, &value, sizeof(value));
      latencies.push_back(static_cast<double>(NowNs() - sentAt.load()) * 1e-3);
      const uint64_t one = 1;
      (void)!write(back, &one, sizeof(one));
    }
  });
  for (size_t i = 0; i < inCount; ++i) {
    sentAt = NowNs();
    const uint64_t one = 1;
    (void)!write(fd, &one, sizeof(one));
    pollfd wait{back, POLLIN, 0};
    poll(&wait, 1, -1);
    uint64_t value = 0;
    (void)!read(back, &value, sizeof(value));
  }
  waiter.join();
  close(fd);
  close(back);
  return latencies;
}

void Delivery(size_t inCount) {
  Arrivals arrivals;
  arrivals.at.assign(inCount, 0);
  Setup setup = Open(arrivals, 1, {{.endpointName = "Port 1"}});
  MIDILoopbackPeer& peer = *setup.peers[0];
  std::vector<std::vector<UInt8>> messages;
  for (size_t i = 0; i < inCount; ++i) messages.push_back(NumberedSysEx(i));

  // Back to back.
  const UInt64 start = NowNs();
  for (const std::vector<UInt8>& message : messages) peer.Send(message);
  arrivals.WaitPackets(inCount, 60s);
  const double seconds = static_cast<double>(arrivals.last.load() - start) * 1e-9;
  const size_t lost = static_cast<size_t>(std::count(arrivals.at.begin(), arrivals.at.end(), 0u));
  std::printf("%zu SysEx of 256 bytes back to back: %zu delivered, %zu lost, %.0f messages/s\n", inCount,
              arrivals.packets.load(), lost, static_cast<double>(inCount) / seconds);

  // One at a time, the sender blocked in poll until the read procedure has it, as in the bare test.
  std::vector<double> latencies;
  latencies.reserve(inCount);
  arrivals.arrived = eventfd(0, EFD_CLOEXEC);
  for (size_t i = 0; i < inCount; ++i) {
    const UInt64 sent = NowNs();
    peer.Send(messages[i]);
    pollfd wait{arrivals.arrived, POLLIN, 0};
    poll(&wait, 1, -1);
    uint64_t value = 0;
    (void)!read(arrivals.arrived, &value, sizeof(value));
    latencies.push_back(static_cast<double>(arrivals.at[i] - sent) * 1e-3);
  }
  MIDIClientDispose(setup.client);  // no read procedure runs after this
  close(arrivals.arrived);
  const std::vector<double> bare = BareWakeUps(inCount);
  const double p99 = Percentile(latencies, 0.99), bareP99 = Percentile(bare, 0.99);
  std::printf("latency, peer send to read proc: p50 %.1f us  p99 %.1f us | bare eventfd wake-up: p50 %.1f us  p99 %.1f us"
              " | p99 ratio %.2f (goal <= 2)\n",
              Percentile(latencies, 0.5), p99, Percentile(bare, 0.5), bareP99, p99 / bareP99);
  Close(setup);
}

void Pace(double inSeconds) {
  Arrivals arrivals;
  Setup setup = Open(arrivals, 1, {{.endpointName = "Cable", .baudRate = 31250}});
  const size_t messages = static_cast<size_t>(inSeconds * 3125.0 / 256.0) + 2;
  for (size_t i = 0; i < messages; ++i) setup.peers[0]->Send(NumberedSysEx(i));
  arrivals.WaitPackets(messages, std::chrono::seconds(static_cast<long>(inSeconds * 2 + 10)));
  // The first packet's bytes were on the line before the first arrival.
  const double seconds = static_cast<double>(arrivals.last.load() - arrivals.first.load()) * 1e-9;
  const double rate = static_cast<double>(arrivals.bytes.load() - 256) / seconds;
  std::printf("paced peer (31250 baud): %zu bytes in %.3f s: %.1f bytes/s, %.2f %% off 3125 (goal <= 1 %%)\n",
              arrivals.bytes.load(), seconds, rate, (rate / 3125.0 - 1.0) * 100.0);
  Close(setup);
}

void Codec(size_t inCount) {
  std::vector<UInt8> sysex = NumberedSysEx(1);
  snd_seq_event_t event;
  snd_seq_ev_clear(&event);
  snd_seq_ev_set_sysex(&event, static_cast<unsigned int>(sysex.size()), sysex.data());
  MIDITest::EventDecoder decoder;
  alignas(8) static Byte list[4096];
  struct Into {
    MIDIPacketList* list;
    MIDIPacket* packet;
  } into{reinterpret_cast<MIDIPacketList*>(list), nullptr};
  std::atomic<size_t> sink{0};
  const UInt64 decodeStart = NowNs();
  for (size_t i = 0; i < inCount; ++i) {
    into.packet = MIDIPacketListInit(into.list);
    decoder.Decode(event, [](const Byte* inData, size_t inLength, void* inInto) {
      auto& to = *static_cast<Into*>(inInto);
      to.packet = MIDIPacketListAdd(to.list, sizeof(list), to.packet, 0, static_cast<ByteCount>(inLength), inData);
    }, &into);
    sink += into.list->numPackets;
  }
  const double decodeNs = static_cast<double>(NowNs() - decodeStart) / static_cast<double>(inCount);
  alignas(8) static Byte copy[4096];
  const UInt64 copyStart = NowNs();
  for (size_t i = 0; i < inCount; ++i) {
    std::memcpy(copy + 14, sysex.data(), sysex.size());
    sink += copy[14 + (i & 0xFF)];
    asm volatile("" ::: "memory");
  }
  const double copyNs = static_cast<double>(NowNs() - copyStart) / static_cast<double>(inCount);
  std::printf("sequencer codec, 256-byte SysEx event into a packet list: %.1f ns | memcpy of its bytes: %.1f ns"
              " | ratio %.2f (goal <= 3)\n", decodeNs, copyNs, decodeNs / copyNs);
}

void SequencerLatency(size_t inCount) {
  if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
    std::printf("sequencer latency: skipped, no /dev/snd/seq on this machine\n");
    return;
  }
  MIDILayer::Shutdown();
  MIDILayer::Configure({.sequencer = true});
  Arrivals arrivals;
  arrivals.at.assign(1, 0);
  MIDIClientRef client = 0;
  MIDIClientCreate(CFSTR("Bench"), nullptr, nullptr, &client);
  MIDIEndpointRef source = 0, destination = 0;
  for (ItemCount s = 0; s < MIDIGetNumberOfSources() && source == 0; ++s) {
    SInt32 id = 0;
    MIDIObjectGetIntegerProperty(MIDIGetSource(s), kMIDIPropertyUniqueID, &id);
    for (ItemCount d = 0; d < MIDIGetNumberOfDestinations(); ++d) {
      SInt32 other = 0;
      MIDIObjectGetIntegerProperty(MIDIGetDestination(d), kMIDIPropertyUniqueID, &other);
      MIDIEntityRef entity = 0;
      if (other == id && MIDIEndpointGetEntity(MIDIGetSource(s), &entity) == noErr) {
        source = MIDIGetSource(s);
        destination = MIDIGetDestination(d);
        break;
      }
    }
  }
  if (source == 0) {
    std::printf("sequencer latency: skipped, no kernel through port (load snd-seq-dummy)\n");
    MIDIClientDispose(client);
    return;
  }
  struct Seen {
    int fd;
    std::atomic<UInt64> at{0};
    static void Read(const MIDIPacketList*, void* inSelf, void*) {
      auto* self = static_cast<Seen*>(inSelf);
      self->at = NowNs();
      const uint64_t one = 1;
      (void)!write(self->fd, &one, sizeof(one));
    }
  } seen{eventfd(0, EFD_CLOEXEC)};
  MIDIPortRef input = 0, output = 0;
  MIDIInputPortCreate(client, CFSTR("Input port"), Seen::Read, &seen, &input);
  MIDIOutputPortCreate(client, CFSTR("Output port"), &output);
  MIDIPortConnectSource(input, source, nullptr);
  alignas(8) Byte buffer[64];
  auto* list = reinterpret_cast<MIDIPacketList*>(buffer);
  const UInt8 note[3] = {0x90, 60, 100};
  std::vector<double> latencies;
  for (size_t i = 0; i < inCount; ++i) {
    MIDIPacketListAdd(list, sizeof(buffer), MIDIPacketListInit(list), 0, 3, note);
    const UInt64 sent = NowNs();
    MIDISend(output, destination, list);
    pollfd wait{seen.fd, POLLIN, 0};
    if (poll(&wait, 1, 1000) <= 0) break;
    uint64_t value = 0;
    (void)!read(seen.fd, &value, sizeof(value));
    latencies.push_back(static_cast<double>(seen.at.load() - sent) * 1e-3);
  }
  MIDIClientDispose(client);
  close(seen.fd);
  std::printf("sequencer latency, note-on through the kernel: %zu of %zu, p50 %.1f us  p99 %.1f us (goal <= 1000)\n",
              latencies.size(), inCount, Percentile(latencies, 0.5), Percentile(latencies, 0.99));
}

}  // namespace

int main() {
  double seconds = 10.0;
  if (const char* text = std::getenv("TPH_MIDI_BENCH_SECONDS")) seconds = std::max(0.5, std::atof(text));
  MIDILayer::Configure({.sequencer = false});
  Idle(seconds);
  Delivery(10000);
  Pace(seconds);
  Codec(1000000);
  SequencerLatency(10000);
  MIDILayer::Shutdown();
  return 0;
}
