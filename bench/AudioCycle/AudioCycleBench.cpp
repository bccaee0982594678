// The Audio layer's I/O cycle beside a JACK server (jackd2, dummy driver) in the same run.
//
// Goals:
//   1. The null device's cycle intervals at 256 frames and 48 kHz: p99 of the deviation from the period
//      at most 1.0 times the period jitter a JACK client sees from the dummy driver, over the same
//      seconds (60 by default).
//   2. The layer's cost per cycle on the JACK device with four procedures, each copying the input to the
//      output, at most 1.2 times a bare PortAudio callback calling the same four procedures on that
//      server (each timed inside PortAudio's callback on the monotonic clock; alternating rounds).
// Usage: AudioCycleBench [--seconds=60] [--cost-seconds=10]
#include <portaudio.h>
#include <pa_jack.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioHardware.h"
#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "Audio/Testing/JackTestServer.h"
#include "CoreFoundation/CFString.h"

namespace {

constexpr UInt32 kFrames = 256;
constexpr double kRate = 48000.0;

UInt64 Nanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<UInt64>(now.tv_sec) * 1000000000u + static_cast<UInt64>(now.tv_nsec);
}

struct Jitter {
  double p99 = 0;
  double maximum = 0;
  size_t intervals = 0;
};

// Deviation of each interval from the nominal period, in microseconds.
Jitter Measure(const std::vector<double>& inIntervalsSeconds) {
  const double period = kFrames / kRate;
  std::vector<double> deviations;
  for (double interval : inIntervalsSeconds) deviations.push_back(std::fabs(interval - period) * 1.0e6);
  Jitter jitter;
  jitter.intervals = deviations.size();
  if (deviations.empty()) return jitter;
  std::sort(deviations.begin(), deviations.end());
  jitter.p99 = deviations[std::min(deviations.size() - 1, static_cast<size_t>(deviations.size() * 0.99))];
  jitter.maximum = deviations.back();
  return jitter;
}

struct Times {
  std::vector<UInt64> starts;
  std::atomic<size_t> count{0};
};

OSStatus Stamp(AudioDeviceID, const AudioTimeStamp* inNow, const AudioBufferList*, const AudioTimeStamp*,
               AudioBufferList*, const AudioTimeStamp*, void* inTimes) {
  auto& times = *static_cast<Times*>(inTimes);
  const size_t n = times.count.load(std::memory_order_relaxed);
  if (n < times.starts.size()) {
    times.starts[n] = inNow->mHostTime;
    times.count.store(n + 1, std::memory_order_release);
  }
  return noErr;
}

template <int N>
OSStatus Copy(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList* inInput, const AudioTimeStamp*,
              AudioBufferList* ioOutput, const AudioTimeStamp*, void*) {
  if (inInput->mNumberBuffers > 0 && ioOutput->mNumberBuffers > 0) {
    std::memcpy(ioOutput->mBuffers[0].mData, inInput->mBuffers[0].mData,
                std::min(inInput->mBuffers[0].mDataByteSize, ioOutput->mBuffers[0].mDataByteSize));
  }
  return noErr;
}

struct Bare {
  std::atomic<UInt64> total{0};
  std::atomic<UInt64> cycles{0};
};

const AudioDeviceIOProc kProcs[] = {&Copy<0>, &Copy<1>, &Copy<2>, &Copy<3>};

// The same four procedures called straight from PortAudio's callback, on the same buffers: what the
// layer adds (zero-filled outputs, time stamps, the started set, its counts) is the difference.
int BareCallback(const void* inInput, void* outOutput, unsigned long inFrames, const PaStreamCallbackTimeInfo*,
                 PaStreamCallbackFlags, void* inBare) {
  auto& bare = *static_cast<Bare*>(inBare);
  const UInt64 begin = Nanoseconds();
  const UInt32 bytes = static_cast<UInt32>(inFrames * 2 * sizeof(float));
  const AudioBufferList input{1, {{2, bytes, const_cast<void*>(inInput)}}};
  AudioBufferList output{1, {{2, bytes, outOutput}}};
  for (AudioDeviceIOProc proc : kProcs) proc(0, nullptr, &input, nullptr, &output, nullptr, nullptr);
  bare.total.fetch_add(Nanoseconds() - begin, std::memory_order_relaxed);
  bare.cycles.fetch_add(1, std::memory_order_relaxed);
  return paContinue;
}

// The JACK device's PortAudio index (PortAudio is initialised by the layer already: this counts up).
PaDeviceIndex JackDevice() {
  for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (Pa_GetHostApiInfo(info->hostApi)->type == paJACK && std::string(info->name) == "system") return i;
  }
  return paNoDevice;
}

// A bare PortAudio stream on the JACK device for a while; mean nanoseconds per callback.
double BareCost(PaDeviceIndex inDevice, double inSeconds) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(inDevice);
  PaStreamParameters in{inDevice, 2, paFloat32, info->defaultLowInputLatency, nullptr};
  PaStreamParameters out{inDevice, 2, paFloat32, info->defaultLowOutputLatency, nullptr};
  PaStream* stream = nullptr;
  Bare bare;
  if (Pa_OpenStream(&stream, &in, &out, kRate, kFrames, paNoFlag, &BareCallback, &bare) != paNoError) return 0;
  Pa_StartStream(stream);
  std::this_thread::sleep_for(std::chrono::duration<double>(inSeconds));
  Pa_StopStream(stream);
  Pa_CloseStream(stream);
  return bare.cycles > 0 ? static_cast<double>(bare.total) / static_cast<double>(bare.cycles) : 0;
}

// The layer's four procedures on the JACK device for a while; mean nanoseconds per cycle.
double LayerCost(AudioDeviceID inDevice, double inSeconds) {
  const AudioTest::DeviceStats before = AudioTest::GetDeviceStats(inDevice);
  for (AudioDeviceIOProc proc : kProcs) AudioDeviceStart(inDevice, proc);
  std::this_thread::sleep_for(std::chrono::duration<double>(inSeconds));
  for (AudioDeviceIOProc proc : kProcs) AudioDeviceStop(inDevice, proc);
  const AudioTest::DeviceStats after = AudioTest::GetDeviceStats(inDevice);
  const UInt64 cycles = after.cycles - before.cycles;
  return cycles > 0 ? static_cast<double>(after.totalCycleNanoseconds - before.totalCycleNanoseconds) / cycles : 0;
}

double Median(std::vector<double> inValues) {
  std::sort(inValues.begin(), inValues.end());
  return inValues.empty() ? 0 : inValues[inValues.size() / 2];
}

double Argument(int argc, char** argv, const char* inName, double inDefault) {
  const std::string prefix = std::string("--") + inName + "=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) return std::atof(argv[i] + prefix.size());
  }
  return inDefault;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = Argument(argc, argv, "seconds", 60);
  const double costSeconds = Argument(argc, argv, "cost-seconds", 10);
  if (!AudioTest::JackTestServer::Installed()) {
    std::printf("jackd (jackd2) is not installed: nothing to compare with\n");
    return 0;
  }
  AudioTest::JackTestServer server({static_cast<UInt32>(kRate), kFrames, 2});
  if (!server.Running()) {
    std::printf("jackd did not start\n");
    return 1;
  }
  AudioLayer::Options options;
  options.portAudio = true;
  AudioLayer::Configure(options);

  // 1. Cycle intervals: the null device and a JACK client side by side.
  const AudioDeviceID null = AudioTest::NullDeviceID();
  UInt32 frames = kFrames;
  AudioDeviceSetProperty(null, nullptr, 0, false, kAudioDevicePropertyBufferFrameSize, sizeof(frames), &frames);
  AudioStreamID stream = 0;
  UInt32 size = sizeof(stream);
  AudioDeviceGetProperty(null, 0, false, kAudioDevicePropertyStreams, &size, &stream);
  AudioStreamBasicDescription format{};
  size = sizeof(format);
  AudioStreamGetProperty(stream, 0, kAudioStreamPropertyPhysicalFormat, &size, &format);
  format.mSampleRate = kRate;
  AudioStreamSetProperty(stream, nullptr, 0, kAudioStreamPropertyPhysicalFormat, sizeof(format), &format);

  Times times;
  times.starts.resize(static_cast<size_t>(seconds * kRate / kFrames * 1.2) + 16);
  AudioTest::JackProbe probe("tph-bench-probe", 16);
  AudioDeviceAddIOProc(null, &Stamp, &times);
  AudioDeviceStart(null, &Stamp);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  AudioDeviceStop(null, &Stamp);
  AudioDeviceRemoveIOProc(null, &Stamp);
  const std::vector<double> jackIntervals = probe.CycleIntervals();
  std::vector<double> nullIntervals;
  const size_t count = times.count.load();
  for (size_t i = 1; i < count; ++i) nullIntervals.push_back((times.starts[i] - times.starts[i - 1]) * 1.0e-9);
  const Jitter nullJitter = Measure(nullIntervals);
  const Jitter jackJitter = Measure(jackIntervals);

  // 2. Cost per cycle: four procedures on the JACK device, then a bare PortAudio callback on the same
  // PortAudio client, in alternating rounds (a busy machine's load drifts); the medians of the rounds.
  CFStringRef uid = CFSTR("jack:system");
  AudioDeviceID jack = 0;
  AudioValueTranslation translation{&uid, sizeof(uid), &jack, sizeof(jack)};
  size = sizeof(translation);
  AudioHardwareGetProperty(kAudioHardwarePropertyDeviceForUID, &size, &translation);
  AudioDeviceSetProperty(jack, nullptr, 0, false, kAudioDevicePropertyBufferFrameSize, sizeof(frames), &frames);
  for (AudioDeviceIOProc proc : kProcs) AudioDeviceAddIOProc(jack, proc, nullptr);
  Pa_Initialize();
  const PaDeviceIndex jackIndex = JackDevice();
  constexpr int kRounds = 5;
  std::vector<double> layerRounds;
  std::vector<double> bareRounds;
  for (int round = 0; round < kRounds && jackIndex != paNoDevice; ++round) {
    layerRounds.push_back(LayerCost(jack, costSeconds / kRounds));
    bareRounds.push_back(BareCost(jackIndex, costSeconds / kRounds));
  }
  Pa_Terminate();
  const UInt64 layerCycles = AudioTest::GetDeviceStats(jack).cycles;
  for (AudioDeviceIOProc proc : kProcs) AudioDeviceRemoveIOProc(jack, proc);
  AudioTest::ResetForTests();  // PortAudio terminated while the server runs
  const double layerCost = Median(layerRounds);
  const double bareCost = Median(bareRounds);

  std::printf("Cycle intervals, %u frames at %.0f Hz, %.0f s (deviation from the period, microseconds)\n", kFrames,
              kRate, seconds);
  std::printf("  %-34s %10s %10s %10s\n", "", "intervals", "p99", "maximum");
  std::printf("  %-34s %10zu %10.1f %10.1f\n", "null device (clock_nanosleep)", nullJitter.intervals, nullJitter.p99,
              nullJitter.maximum);
  std::printf("  %-34s %10zu %10.1f %10.1f\n", "JACK dummy driver (probe client)", jackJitter.intervals,
              jackJitter.p99, jackJitter.maximum);
  std::printf("  p99 null / JACK: %.2f (goal: at most 1.0)\n\n", jackJitter.p99 > 0 ? nullJitter.p99 / jackJitter.p99 : 0);
  std::printf("Cost per cycle on the JACK device, %u frames, four procedures copying the input (%.0f s each side, %d rounds;"
              " medians)\n", kFrames, costSeconds, kRounds);
  std::printf("  %-34s %10.0f ns (%llu cycles)\n", "layer, four procedures", layerCost,
              static_cast<unsigned long long>(layerCycles));
  std::printf("  %-34s %10.0f ns\n", "bare PortAudio callback, the same", bareCost);
  std::printf("  layer / bare: %.2f (goal: at most 1.2)\n", bareCost > 0 ? layerCost / bareCost : 0);
  return 0;
}
