// The VST 2 event ring against JACK's lock-free ring buffer, in the same run: one write and one read of a
// 32-byte event (CVSTMidiEventQueue) beside jack_ringbuffer_write and jack_ringbuffer_read of the same 32
// bytes, both rings holding 4096 events; the goal is at most 1.5 times JACK's time. And what a plug-in
// instance's render cycle spends gathering a full input queue of 4096 events into its event block
// (DoPrepareVSTEventsToProcess; the queue is refilled outside the timing); the goal is under 50 us.
#include <benchmark/benchmark.h>
#include <jack/ringbuffer.h>

#include <cstdio>

#include "Effects/Hosting/CVSTPlugIn.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kEvents = kVSTEventCapacity;

VstMidiEvent NoteOn(UInt32 inNumber) {
  VstMidiEvent event;
  CVSTMidiEventQueue::InitializeVstMidiEvent(&event);
  event.midiData[0] = char(0x90);
  event.midiData[1] = char(inNumber & 0x7F);
  event.midiData[2] = 100;
  return event;
}

void EventRing(benchmark::State& ioState) {
  CVSTMidiEventQueue queue;
  if (queue.Initialize(kEvents) != noErr) ioState.SkipWithError("no ring");
  VstMidiEvent in = NoteOn(60), out{};
  UInt32 n = 0;
  for (auto _ : ioState) {
    in.midiData[1] = char(++n & 0x7F);
    queue.WriteMidiPacket(&in);
    queue.ReadMidiPacket(&out);
    benchmark::DoNotOptimize(out);
  }
}

void JackRingBuffer(benchmark::State& ioState) {
  jack_ringbuffer_t* ring = jack_ringbuffer_create(kEvents * sizeof(VstMidiEvent));
  if (ring == nullptr) ioState.SkipWithError("no JACK ring buffer");
  VstMidiEvent in = NoteOn(60), out{};
  UInt32 n = 0;
  for (auto _ : ioState) {
    in.midiData[1] = char(++n & 0x7F);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&in), sizeof in);
    jack_ringbuffer_read(ring, reinterpret_cast<char*>(&out), sizeof out);
    benchmark::DoNotOptimize(out);
  }
  if (ring != nullptr) jack_ringbuffer_free(ring);
}

void GatherFullCycle(benchmark::State& ioState) {
  CVSTPlugIn instance;
  if (instance.AllocateVSTMidiEventQueue(kEvents) != 0) ioState.SkipWithError("no queues");
  MIDIPacket packet{};
  packet.length = 3;
  packet.data[0] = 0x90;
  packet.data[2] = 100;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    for (UInt32 n = 0; n < kEvents; ++n) {
      packet.data[1] = Byte(n & 0x7F);
      instance.DoMidiPacketToVSTPlugIn(&packet);
    }
    ioState.ResumeTiming();
    if (instance.DoPrepareVSTEventsToProcess() != 0 || instance.GetEventsBlock()->numEvents != VstInt32(kEvents))
      ioState.SkipWithError("not every event gathered");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("vst_event_ring/write_read", EventRing);
  benchmark::RegisterBenchmark("jack_ringbuffer/write_read", JackRingBuffer);
  benchmark::RegisterBenchmark("gather/4096", GatherFullCycle)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nTime / JACK ring buffer's time (goal)\n");
  std::printf("%-44s %8.2f   (at most 1.5)\n", "write and read of one 32-byte event",
              reporter.Ratio("vst_event_ring/write_read", "jack_ringbuffer/write_read"));
  std::printf("\nGathering a full queue into the event block (goal)\n");
  std::printf("%-44s %8.2f us (under 50)\n", "4096 events", reporter.Time("gather/4096"));
  benchmark::Shutdown();
  return 0;
}
