// The Audio layer's I/O cycle beside a JACK server (jackd2, dummy driver) in the same run.
//
// Goals:
//   1. The null device's cycle intervals at 256 frames and 48 kHz: p99 of the deviation from the period
//      at most 1.0 times the period jitter a JACK client sees from the dummy driver, over the same
//      seconds (60 by default).
//   2. The layer's cost per cycle on the JACK device with four procedures, each copying the input to the
//      output, at most 1.2 times a bare PortAudio callback calling the same four procedures on PortAudio's
//      buffers: both streams open at once on the same PortAudio client and server, taking turns by
//      cycle, each callback timed whole by the same wrapper; the medians of every cycle's time compared
//      (a cycle the machine preempts does not move them).
// Usage: AudioCycleBench [--seconds=60] [--cost-seconds=10]
#include <portaudio.h>
#include <pa_jack.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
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

// Every PortAudio stream of this program, the layer's included, is opened through this wrapper (the
// link wraps Pa_OpenStream and Pa_SetStreamFinishedCallback): its callback runs between two readings of
// the monotonic clock, so both sides are timed by the same code at the same place, around the whole
// callback.
//
// The layer's stream and the bare one run at once on the same PortAudio client, whose JACK process
// callback serves both in every cycle; the two take turns by cycle (the other one's callback is left
// out and its output silenced), so that each side's cycle follows a period of the same length after a
// cycle of the other's: the machine's drifting load, and what its other work leaves of the caches, fall
// on both alike. The times are kept while the bench records.
struct Timed {
  PaStream* stream = nullptr;
  PaStreamCallback* callback = nullptr;
  void* user = nullptr;
  PaStreamFinishedCallback* finished = nullptr;
  int inputs = 0;
  size_t outputBytesPerFrame = 0;
  std::atomic<int> turn{-1};  // the parity of the cycles it runs in; -1: every cycle
  std::atomic<bool> recording{false};
  std::atomic<size_t> count{0};
  std::vector<UInt32> nanoseconds = std::vector<UInt32>(1u << 16);
};
std::vector<std::unique_ptr<Timed>> sTimed;  // main thread; never freed while PortAudio may call them

// The JACK cycle a callback belongs to: the callbacks of one cycle come one after the other on the
// client's process thread, a period after the last cycle's.
UInt64 sLastCallback = 0;  // JACK process thread
UInt64 sCycle = 0;

// Silences the output of a callback left out, with none of the C library's code (the layer's zero-fill
// would find memset warm after it).
void Silence(float* outSamples, size_t inCount) {
  for (size_t i = 0; i < inCount; ++i) {
    outSamples[i] = 0;
    asm volatile("" : : : "memory");
  }
}

int TimedCallback(const void* inInput, void* outOutput, unsigned long inFrames, const PaStreamCallbackTimeInfo* inTime,
                  PaStreamCallbackFlags inFlags, void* inTimed) {
  auto& timed = *static_cast<Timed*>(inTimed);
  const UInt64 begin = Nanoseconds();
  if (begin - sLastCallback > 1000000000u * kFrames / kRate / 2) ++sCycle;
  sLastCallback = begin;
  const int turn = timed.turn.load(std::memory_order_relaxed);
  if (turn >= 0 && static_cast<int>(sCycle & 1) != turn) {
    if (outOutput != nullptr) {
      Silence(static_cast<float*>(outOutput), inFrames * timed.outputBytesPerFrame / sizeof(float));
    }
    return paContinue;
  }
  const int result = timed.callback(inInput, outOutput, inFrames, inTime, inFlags, timed.user);
  const UInt64 end = Nanoseconds();
  const size_t n = timed.count.load(std::memory_order_relaxed);
  if (timed.recording.load(std::memory_order_relaxed) && n < timed.nanoseconds.size()) {
    timed.nanoseconds[n] = static_cast<UInt32>(end - begin);
    timed.count.store(n + 1, std::memory_order_release);
  }
  return result;
}

void TimedFinished(void* inTimed) {
  auto& timed = *static_cast<Timed*>(inTimed);
  if (timed.finished != nullptr) timed.finished(timed.user);
}

}  // namespace

extern "C" {
PaError __real_Pa_OpenStream(PaStream**, const PaStreamParameters*, const PaStreamParameters*, double, unsigned long,
                             PaStreamFlags, PaStreamCallback*, void*);
PaError __real_Pa_SetStreamFinishedCallback(PaStream*, PaStreamFinishedCallback*);

PaError __wrap_Pa_OpenStream(PaStream** outStream, const PaStreamParameters* inInput, const PaStreamParameters* inOutput,
                             double inRate, unsigned long inFrames, PaStreamFlags inFlags, PaStreamCallback* inCallback,
                             void* inUser) {
  auto timed = std::make_unique<Timed>();
  timed->callback = inCallback;
  timed->user = inUser;
  if (inInput != nullptr) timed->inputs = inInput->channelCount;
  if (inOutput != nullptr) timed->outputBytesPerFrame = static_cast<size_t>(inOutput->channelCount) * sizeof(float);
  const PaError error = __real_Pa_OpenStream(outStream, inInput, inOutput, inRate, inFrames, inFlags, &TimedCallback,
                                             timed.get());
  if (error == paNoError) {
    timed->stream = *outStream;
    sTimed.push_back(std::move(timed));
  }
  return error;
}

PaError __wrap_Pa_SetStreamFinishedCallback(PaStream* inStream, PaStreamFinishedCallback* inFinished) {
  for (const auto& timed : sTimed) {
    if (timed->stream == inStream) timed->finished = inFinished;
  }
  return __real_Pa_SetStreamFinishedCallback(inStream, &TimedFinished);
}
}

namespace {

const AudioDeviceIOProc kProcs[] = {&Copy<0>, &Copy<1>, &Copy<2>, &Copy<3>};

// The same four procedures called straight from PortAudio's callback, on PortAudio's buffers.
int BareCallback(const void* inInput, void* outOutput, unsigned long inFrames, const PaStreamCallbackTimeInfo*,
                 PaStreamCallbackFlags, void*) {
  const UInt32 bytes = static_cast<UInt32>(inFrames * 2 * sizeof(float));
  const AudioBufferList input{1, {{2, bytes, const_cast<void*>(inInput)}}};
  AudioBufferList output{1, {{2, bytes, outOutput}}};
  for (AudioDeviceIOProc proc : kProcs) proc(0, nullptr, &input, nullptr, &output, nullptr, nullptr);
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

// A bare PortAudio stream on the JACK device, opened as the layer opens its own; its timer.
Timed* OpenBare(PaDeviceIndex inDevice, PaStream*& outStream) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(inDevice);
  PaStreamParameters in{inDevice, 2, paFloat32, info->defaultLowInputLatency, nullptr};
  PaStreamParameters out{inDevice, 2, paFloat32, info->defaultLowOutputLatency, nullptr};
  outStream = nullptr;
  if (Pa_OpenStream(&outStream, &in, &out, kRate, kFrames, paNoFlag, &BareCallback, nullptr) != paNoError) return nullptr;
  Timed* timed = sTimed.back().get();
  Pa_StartStream(outStream);
  return timed;
}

// The layer's four procedures on the JACK device; its stream's timer.
Timed* StartLayer(AudioDeviceID inDevice) {
  const size_t opened = sTimed.size();
  for (AudioDeviceIOProc proc : kProcs) AudioDeviceStart(inDevice, proc);
  return sTimed.size() > opened ? sTimed.back().get() : nullptr;
}

constexpr double kSettleSeconds = 0.2;

// Both sides at once for a while, taking turns by cycle; the layer's stream opened first or second (the
// order the process callback serves them in). The cycle times are added to ioLayer and ioBare.
void Race(AudioDeviceID inLayer, PaDeviceIndex inBare, bool inLayerFirst, double inSeconds,
          std::vector<double>& ioLayer, std::vector<double>& ioBare) {
  PaStream* bareStream = nullptr;
  Timed* bare = inLayerFirst ? nullptr : OpenBare(inBare, bareStream);
  Timed* layer = StartLayer(inLayer);
  if (inLayerFirst) bare = OpenBare(inBare, bareStream);
  if (layer == nullptr || bare == nullptr) {
    std::printf("A stream on the JACK device did not open: nothing to compare\n");
  } else if (layer->inputs != bare->inputs) {
    std::printf("The layer's stream opened without its input: nothing to compare\n");
  } else {
    layer->turn.store(0);
    bare->turn.store(1);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    layer->recording.store(true);
    bare->recording.store(true);
    std::this_thread::sleep_for(std::chrono::duration<double>(inSeconds));
    layer->recording.store(false);
    bare->recording.store(false);
    for (auto [timed, times] : {std::pair{layer, &ioLayer}, std::pair{bare, &ioBare}}) {
      const size_t count = timed->count.load(std::memory_order_acquire);
      for (size_t i = 0; i < count; ++i) times->push_back(timed->nanoseconds[i]);
    }
  }
  for (AudioDeviceIOProc proc : kProcs) AudioDeviceStop(inLayer, proc);
  if (bareStream != nullptr) {
    Pa_StopStream(bareStream);
    Pa_CloseStream(bareStream);
  }
}

double Mean(const std::vector<double>& inValues) {
  double sum = 0;
  for (double value : inValues) sum += value;
  return inValues.empty() ? 0 : sum / static_cast<double>(inValues.size());
}

double Percentile(std::vector<double> inValues, double inFraction) {
  if (inValues.empty()) return 0;
  std::sort(inValues.begin(), inValues.end());
  return inValues[std::min(inValues.size() - 1, static_cast<size_t>(inValues.size() * inFraction))];
}

double Median(const std::vector<double>& inValues) { return Percentile(inValues, 0.5); }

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

  // 2. Cost per cycle: four procedures on the JACK device beside a bare PortAudio callback, half of the
  // time with the layer's stream served first in each cycle, half with the bare one first.
  CFStringRef uid = CFSTR("jack:system");
  AudioDeviceID jack = 0;
  AudioValueTranslation translation{&uid, sizeof(uid), &jack, sizeof(jack)};
  size = sizeof(translation);
  AudioHardwareGetProperty(kAudioHardwarePropertyDeviceForUID, &size, &translation);
  AudioDeviceSetProperty(jack, nullptr, 0, false, kAudioDevicePropertyBufferFrameSize, sizeof(frames), &frames);
  for (AudioDeviceIOProc proc : kProcs) AudioDeviceAddIOProc(jack, proc, nullptr);
  Pa_Initialize();
  const PaDeviceIndex jackIndex = JackDevice();
  std::vector<double> layerTimes;
  std::vector<double> bareTimes;
  if (jackIndex != paNoDevice) {
    Race(jack, jackIndex, true, costSeconds / 2, layerTimes, bareTimes);
    Race(jack, jackIndex, false, costSeconds / 2, layerTimes, bareTimes);
  }
  Pa_Terminate();
  for (AudioDeviceIOProc proc : kProcs) AudioDeviceRemoveIOProc(jack, proc);
  AudioTest::ResetForTests();  // PortAudio terminated while the server runs
  const double layerCost = Median(layerTimes);
  const double bareCost = Median(bareTimes);

  std::printf("Cycle intervals, %u frames at %.0f Hz, %.0f s (deviation from the period, microseconds)\n", kFrames,
              kRate, seconds);
  std::printf("  %-34s %10s %10s %10s\n", "", "intervals", "p99", "maximum");
  std::printf("  %-34s %10zu %10.1f %10.1f\n", "null device (clock_nanosleep)", nullJitter.intervals, nullJitter.p99,
              nullJitter.maximum);
  std::printf("  %-34s %10zu %10.1f %10.1f\n", "JACK dummy driver (probe client)", jackJitter.intervals,
              jackJitter.p99, jackJitter.maximum);
  std::printf("  p99 null / JACK: %.2f (goal: at most 1.0)\n\n", jackJitter.p99 > 0 ? nullJitter.p99 / jackJitter.p99 : 0);
  std::printf("Cost per cycle on the JACK device, %u frames, four procedures copying the input (%.0f s, the sides"
              " taking turns by cycle), nanoseconds\n", kFrames, costSeconds);
  std::printf("  %-34s %10s %10s %10s %10s\n", "", "cycles", "median", "p90", "mean");
  std::printf("  %-34s %10zu %10.0f %10.0f %10.0f\n", "layer, four procedures", layerTimes.size(), layerCost,
              Percentile(layerTimes, 0.9), Mean(layerTimes));
  std::printf("  %-34s %10zu %10.0f %10.0f %10.0f\n", "bare PortAudio callback, the same", bareTimes.size(), bareCost,
              Percentile(bareTimes, 0.9), Mean(bareTimes));
  std::printf("  layer / bare, medians: %.2f (goal: at most 1.2); means: %.2f\n", bareCost > 0 ? layerCost / bareCost : 0,
              Mean(bareTimes) > 0 ? Mean(layerTimes) / Mean(bareTimes) : 0);
  return 0;
}
