// What the host costs around a VST 2 plug-in on the render thread. ProcessAudioBuffers on 512 stereo frames
// around the test plug-in tvst_gain, alone and with 64 MIDI events waiting at each cycle (written outside
// the timing, as the MIDI thread writes them; the plug-in asks for MIDI, so they are gathered and handed
// over): the goal is under 5 us a cycle. Around Debian's room reverb
// (/usr/lib/lxvst/DragonflyRoomReverb-vst.so, skipped when missing) beside the plug-in's processReplacing
// called directly on the same buffers, in the same run: the goal is at most 1.05 times the direct call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Files/Files.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kFrames = 512;
constexpr const char* kRoomReverb = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";

bool LoadOn(CVSTMachOPlugIn& ioInstance, const char* inPath) {
  FSRef ref{};
  FSSpec spec{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath), &ref, nullptr) != noErr) return false;
  if (FSRefMakeFSSpec(&ref, &spec) != noErr) return false;
  return ioInstance.Load(&spec, 48000.0f) == 0 && ioInstance.DoTurnOn(1) == 0;
}

struct Stereo {
  Stereo() {
    for (UInt32 c = 0; c < 2; ++c) {
      in[c].resize(kFrames);
      out[c].assign(kFrames, 0.0f);
      for (UInt32 i = 0; i < kFrames; ++i) in[c][i] = 0.5f * std::sin(0.05f * float(i) + float(c));
      inP[c] = in[c].data();
      outP[c] = out[c].data();
    }
  }
  std::vector<float> in[2], out[2];
  float* inP[2];
  float* outP[2];
};

void Cycle(benchmark::State& ioState, const char* inPath, int inEvents) {
  CVSTMachOPlugIn instance;
  if (!std::filesystem::exists(inPath) || !LoadOn(instance, inPath)) {
    ioState.SkipWithError("the plug-in does not load");
    return;
  }
  Stereo buffers;
  MIDIPacket note{};
  note.length = 3;
  note.data[0] = 0x90;
  note.data[2] = 100;
  for (auto _ : ioState) {
    if (inEvents > 0) {
      // The MIDI thread's writes, outside the render cycle's time.
      ioState.PauseTiming();
      for (int n = 0; n < inEvents; ++n) {
        note.data[1] = Byte(n);
        instance.ListenToMessageFromController(kVSTPlugInMsg_MidiPacket, &note);
      }
      ioState.ResumeTiming();
    }
    UInt32 done = 0;
    instance.ProcessAudioBuffers(0, buffers.inP, buffers.outP, 2, kFrames, &done, 0, 48000.0f, 1);
    benchmark::DoNotOptimize(done);
  }
}

void DirectReplacing(benchmark::State& ioState) {
  CVSTMachOPlugIn instance;
  if (!std::filesystem::exists(kRoomReverb) || !LoadOn(instance, kRoomReverb) ||
      instance.GetPlugIn()->processReplacing == nullptr) {
    ioState.SkipWithError("the plug-in does not load");
    return;
  }
  AEffect* effect = instance.GetPlugIn();
  Stereo buffers;
  for (auto _ : ioState) {
    effect->processReplacing(effect, buffers.inP, buffers.outP, VstInt32(kFrames));
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("gain/512", [](benchmark::State& s) { Cycle(s, TVST_GAIN_PATH, 0); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("gain_64_events/512", [](benchmark::State& s) { Cycle(s, TVST_GAIN_PATH, 64); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("room_reverb_hosted/512", [](benchmark::State& s) { Cycle(s, kRoomReverb, 0); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("room_reverb_direct/512", DirectReplacing)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nHost cycle around the test plug-in, 512 stereo frames (goal)\n");
  std::printf("%-44s %8.2f us (under 5)\n", "without events", reporter.Time("gain/512"));
  std::printf("%-44s %8.2f us (under 5)\n", "with 64 events", reporter.Time("gain_64_events/512"));
  std::printf("\nHosted / direct processReplacing of the room reverb (goal)\n");
  std::printf("%-44s %8.3f    (at most 1.05)\n", "512 stereo frames",
              reporter.Ratio("room_reverb_hosted/512", "room_reverb_direct/512"));
  benchmark::Shutdown();
  return 0;
}
