// An input port's read hook against the queue write it is built on: 10,000 SysEx of 256 bytes (each in two
// packets of 128, gathered) and 100,000 note-ons (one packet each) through CMIDIInPort::ReadPacketList into
// the queues and an interrupt-time controller with one receiver, beside the same packets written straight
// with CMIDIQueue::WriteMidiPacket, in the same run, the reader draining after every packet. Goal: the hook
// at most 2 times the bare write per message; none dropped.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Core/Objects/CReceiver.h"
#include "MIDI/MIDIServices.h"
#include "Samplers/MIDI/CMIDIController.h"
#include "Samplers/MIDI/CMIDIInPort.h"

namespace {

using Clock = std::chrono::steady_clock;

struct CountingReceiver : CReceiver {
  SInt16 ListenToMessageFromController(SInt32, void*) override {
    ++count;
    return 0;
  }
  unsigned long count = 0;
};

struct Lists {
  alignas(8) Byte buffer[1024];
  MIDIPacketList* List() { return reinterpret_cast<MIDIPacketList*>(buffer); }
};

// One list of the message's bytes, cut into packets of at most inSplit bytes.
void Fill(Lists& ioList, const std::vector<Byte>& inBytes, size_t inSplit) {
  MIDIPacket* current = MIDIPacketListInit(ioList.List());
  for (size_t offset = 0; offset < inBytes.size(); offset += inSplit)
    current = MIDIPacketListAdd(ioList.List(), sizeof ioList.buffer, current, 0,
                                std::min(inSplit, inBytes.size() - offset), inBytes.data() + offset);
}

struct Result {
  double hookNs, bareNs;
  unsigned long filed, heard, bare;
};

Result Run(const std::vector<Byte>& inMessage, size_t inSplit, unsigned long inCount, bool inSysEx) {
  Lists list;
  Fill(list, inMessage, inSplit);
  CMIDIInPort port;
  port.Initialize(nullptr, 0, 128, 128);
  CMIDI_IRQController controller(&port);
  CountingReceiver receiver;
  controller.AddIRQReceiver(&receiver);
  MIDIPacket packet;
  Result result{};

  const auto hookStart = Clock::now();
  for (unsigned long index = 0; index < inCount; ++index) {
    port.ReadPacketList(list.List());
    while (inSysEx ? port.RxSysExMessage(&packet) : port.RxMessage(&packet)) ++result.filed;
  }
  const auto hookEnd = Clock::now();

  CMIDIQueue queue;
  queue.Initialize(128);
  MIDIPacket whole{};
  whole.length = UInt16(inMessage.size());
  std::copy(inMessage.begin(), inMessage.end(), whole.data);
  const auto bareStart = Clock::now();
  for (unsigned long index = 0; index < inCount; ++index) {
    queue.WriteMidiPacket(&whole);
    while (queue.ReadMidiPacket(&packet)) ++result.bare;
  }
  const auto bareEnd = Clock::now();

  controller.RemoveIRQReceiver(&receiver);
  result.heard = receiver.count;
  result.hookNs = std::chrono::duration<double, std::nano>(hookEnd - hookStart).count() / double(inCount);
  result.bareNs = std::chrono::duration<double, std::nano>(bareEnd - bareStart).count() / double(inCount);
  return result;
}

}  // namespace

int main() {
  std::vector<Byte> sysEx(256, 0x11);
  sysEx.front() = 0xF0;
  sysEx.back() = 0xF7;
  const std::vector<Byte> noteOn = {0x90, 60, 100};
  struct Case {
    const char* name;
    const std::vector<Byte>* bytes;
    size_t split;
    unsigned long count;
    bool sysEx;
  } cases[] = {{"SysEx 256 B", &sysEx, 128, 10000, true}, {"note-on", &noteOn, 256, 100000, false}};
  bool met = true;
  std::printf("%-12s %10s %10s %7s %8s %8s\n", "messages", "hook ns", "write ns", "ratio", "filed", "heard");
  for (const Case& c : cases) {
    const Result r = Run(*c.bytes, c.split, c.count, c.sysEx);
    const double ratio = r.hookNs / r.bareNs;
    std::printf("%-12s %10.1f %10.1f %7.2f %8lu %8lu\n", c.name, r.hookNs, r.bareNs, ratio, r.filed, r.heard);
    met = met && ratio <= 2.0 && r.filed == c.count && r.heard == c.count && r.bare == c.count;
  }
  std::printf("goal (hook at most 2x the bare write, none dropped): %s\n", met ? "met" : "not met");
  return met ? 0 : 1;
}
