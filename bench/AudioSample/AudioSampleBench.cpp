// 32 editor samples, each on a 48 kHz 16-bit stereo WAVE with an insert chain of 4 slots that pass their
// input, playing on the master bus of the system driver at 44.1 kHz in cycles of 128 frames.
// Goals: the 99.9th percentile of the cycle's time at most 0.1 of the period; rendering the files at least
// as fast as `sox -m` mixes and resamples the same 32 files to a null output in the same run; no
// allocation on the render thread.
// Measures:
//   1. The fastest of --runs runs of `sox -m <32 files> -n rate -q 44100`: its speed as a multiple of real
//      time.
//   2. The driver's cycle (FillIOAudioBuffers) timed on a thread of its own at the device's pace (with the
//      real-time priority of the layer's device clocks where the system grants it), cycle by cycle, over
//      the first --seconds of the files: p50, p99, p99.9 and the longest as fractions of the period; the
//      same on the thread's CPU clock (the time the machine gave to other programs left out), with the
//      cycles that took a page fault or were preempted. Twice: with the main thread waiting, then with it
//      never idle as in a user's session (a full-screen frame of pixels written at 60 Hz; at the views' 30 Hz
//      every sample's time poll, a gain set, a sample locked and unlocked; between them small allocations
//      and lookups); the goal is the busy run's.
//   3. The whole files played from the start on the free-running test device (the layer's own clock
//      thread) at sox's speed: the time and the frames the samples read against the files' length. Every
//      frame read at that speed means at least sox's throughput, the samples' read-ahead included (a
//      reader that fell behind would have left silence).
//   4. operator new called while the Audio layer's InIOCycle is set, or on the timing thread of 2.
// Usage: AudioSampleBench [--seconds=20] [--runs=3] [--real-time=0 (the timing thread at the ordinary priority)]
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "Support/LongAudioFile.h"

namespace {

std::atomic<UInt64> gRenderAllocations{0};
thread_local bool tTiming = false;

void CountIfRendering() {
  if (tTiming || AudioTest::InIOCycle()) gRenderAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void* operator new(std::size_t inSize) {
  CountIfRendering();
  if (void* p = std::malloc(inSize != 0 ? inSize : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t inSize) {
  CountIfRendering();
  if (void* p = std::malloc(inSize != 0 ? inSize : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t inSize, const std::nothrow_t&) noexcept {
  CountIfRendering();
  return std::malloc(inSize != 0 ? inSize : 1);
}
void* operator new[](std::size_t inSize, const std::nothrow_t&) noexcept {
  CountIfRendering();
  return std::malloc(inSize != 0 ? inSize : 1);
}
void operator delete(void* inPointer) noexcept { std::free(inPointer); }
void operator delete[](void* inPointer) noexcept { std::free(inPointer); }
void operator delete(void* inPointer, std::size_t) noexcept { std::free(inPointer); }
void operator delete[](void* inPointer, std::size_t) noexcept { std::free(inPointer); }

namespace {

constexpr UInt32 kFrames = 128;
constexpr double kRate = 44100.0;
constexpr UInt32 kFileRate = 48000;
constexpr int kSamples = 32;
constexpr UInt32 kSlots = 4;

UInt64 Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return UInt64(t.tv_sec) * 1000000000ull + UInt64(t.tv_nsec);
}

UInt64 ThreadCPUNow() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return UInt64(t.tv_sec) * 1000000000ull + UInt64(t.tv_nsec);
}

// The calling thread's page faults and involuntary switches so far.
struct ThreadEvents {
  long faults = 0, preempted = 0;
};
ThreadEvents ThreadEventsNow() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return {usage.ru_minflt + usage.ru_majflt, usage.ru_nivcsw};
}

void Send(CAudioGenerator& ioGenerator, SInt32 inCommand, UInt8 inValue) { ioGenerator.DoCommand(inCommand, &inValue); }

// The fastest of the runs of the command, in seconds; -1 when it failed.
double Fastest(const std::string& inCommand, int inRuns) {
  double fastest = 1e30;
  for (int run = 0; run < inRuns; ++run) {
    const UInt64 start = Now();
    if (std::system(inCommand.c_str()) != 0) return -1.0;
    fastest = std::min(fastest, double(Now() - start) / 1e9);
  }
  return fastest;
}

int Run(long inSeconds, int inRuns, bool inRealTime) {
  const std::string folder = tph::bench::MakeBenchFolder("AudioSampleBench");
  if (folder.empty() || !tph::bench::MakeFactoryIn(folder)) {
    std::fprintf(stderr, "no bench folder or audio file factory\n");
    return 1;
  }
  const UInt32 fileFrames = UInt32(inSeconds) * kFileRate;
  std::vector<std::string> paths;
  for (int i = 0; i < kSamples; ++i) {
    paths.push_back(folder + "/file" + std::to_string(i) + ".wav");
    if (!tph::bench::WriteToneWAVE(paths.back(), kFileRate, fileFrames)) {
      std::fprintf(stderr, "could not write %s\n", paths.back().c_str());
      return 1;
    }
  }

  std::string command = "sox -V1 -m";
  for (const std::string& path : paths) command += " '" + path + "'";
  command += " -n rate -q 44100";
  const double sox = tph::bench::HaveSox() ? Fastest(command, inRuns) : -1.0;
  const double soxSpeed = sox > 0 ? double(inSeconds) / sox : 0.0;

  AudioLayer::Options options;
  options.portAudio = false;
  options.listNullDevice = false;
  AudioLayer::Configure(options);
  auto device = AudioTestDevice::Create({.name = "Bench", .inputStreams = {}, .outputStreams = {2},
                                         .frameSize = kFrames, .clock = AudioClock::FreeRun, .speed = soxSpeed});
  AudioTest::SetDefaultDevices(0, device->ID());
  AudioTest::DrainNotifications();
  CCoreAudioDriver driver;
  if (driver.DoCommand(kAudioDriverCmd_Open, nullptr) != 0) {
    std::fprintf(stderr, "the driver did not open\n");
    return 1;
  }
  CAudioManager bus;
  bus.Initialize(8192, 0, nullptr);
  Send(bus, kAudioGenCmd_TurnOn, 1);
  CAudioOutputManager output;
  output.SetAudioManager(&bus);
  driver.AddAudioOutputManager(&output);
  output.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(&driver));

  std::vector<std::unique_ptr<CAudioSample>> samples;
  for (const std::string& path : paths) {
    auto sample = std::make_unique<CAudioSample>();
    FSRef ref;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr ||
        sample->Initialize(&ref, 0, 7, kSlots, 8192, 0, nullptr) != 0) {
      std::fprintf(stderr, "could not load %s\n", path.c_str());
      return 1;
    }
    Send(*sample, kAudioGenCmd_TurnOn, 1);
    sample->SetAudioManager(&bus, 0);
    samples.push_back(std::move(sample));
  }
  // Each sample from its start, its read-ahead given time to fill as when a user starts playback.
  auto startAll = [&] {
    for (auto& sample : samples) {
      sample->DoCommand(kTransportCmd_Stop, nullptr);
      sample->DoCommand(kTransportCmd_GoToStart, nullptr);
      sample->DoCommand(kTransportCmd_PlayForward, nullptr);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  };
  // The file frames the samples read: a sample that reached the end stopped and stands at the start.
  auto framesRead = [&] {
    UInt64 read = 0;
    for (auto& sample : samples)
      read += sample->GetRequestedPlayingState() == kTransportStopped ? fileFrames : sample->GetSamplePosition();
    return double(read) / (double(fileFrames) * kSamples);
  };

  // 2. Timed cycles on a thread of our own, the read-ahead working beside it as on a device: once with the
  // main thread waiting, once with it busy (below), the goal on the busy run.
  const double period = kFrames / kRate * 1e9;
  const long cycles = long(double(inSeconds) * kRate / kFrames) - 2;
  std::vector<float> out(kFrames * 2);
  AudioBufferList list{1, {{2, kFrames * 2 * 4, out.data()}}};
  auto timeCycles = [&](bool inBusy) {
    startAll();
    std::vector<UInt64> times(static_cast<size_t>(cycles)), cpuTimes(static_cast<size_t>(cycles));
    long faultCycles = 0, preemptedCycles = 0;
    bool realTime = false;
    std::atomic<bool> done{false};
    std::thread io([&] {
      // The priority of the layer's device clocks, as a sound server's thread has it, where the system grants it.
      sched_param param{};
      param.sched_priority = std::min(sched_get_priority_min(SCHED_FIFO) + 9, sched_get_priority_max(SCHED_FIFO));
      realTime = inRealTime && pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
      for (long c = 0; c < cycles; ++c) {
        const ThreadEvents before = ThreadEventsNow();
        const UInt64 start = Now();
        const UInt64 cpuStart = ThreadCPUNow();
        tTiming = true;
        driver.FillIOAudioBuffers(device->ID(), nullptr, nullptr, nullptr, &list, nullptr);
        tTiming = false;
        const UInt64 cpuSpent = ThreadCPUNow() - cpuStart;
        const UInt64 spent = Now() - start;
        const ThreadEvents after = ThreadEventsNow();
        faultCycles += after.faults != before.faults;
        preemptedCycles += after.preempted != before.preempted;
        times[static_cast<size_t>(c)] = spent;
        cpuTimes[static_cast<size_t>(c)] = cpuSpent;
        // The device's pace: the read-ahead has the rest of the period.
        if (double(spent) < period) std::this_thread::sleep_for(std::chrono::nanoseconds(UInt64(period) - spent));
      }
      done = true;
    });
    // Busy: never idle, as a main thread working through a user's session: a full-screen frame of pixels
    // written at the display's 60 Hz, at the views' 30 Hz every sample polled, a gain set and a sample
    // locked and unlocked, and between them the small allocations and the lookups of building menus and
    // laying out text (a map of 200 named items made and freed, again and again).
    UInt64 frames = 0, polls = 0, layouts = 0;
    std::vector<UInt32> screen(inBusy ? 1920 * 1080 : 0);
    UInt64 nextFrame = Now(), nextPoll = nextFrame;
    while (!done) {
      if (!inBusy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      const UInt64 now = Now();
      if (now >= nextFrame) {
        nextFrame += 1000000000ull / 60;
        std::fill(screen.begin(), screen.end(), UInt32(frames++) * 0x01010101u);
      } else if (now >= nextPoll) {
        nextPoll += 1000000000ull / 30;
        CAudioSample& sample = *samples[polls % samples.size()];
        CAudioGenerator::SetGainMsg gain{0.5f + float(polls % 10) / 20.0f};
        sample.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
        sample.Lock();
        sample.Unlock();
        for (auto& each : samples) each->DoTimePoll(nullptr);
        ++polls;
      } else {
        std::map<std::string, UInt64> items;
        for (UInt64 i = 0; i < 200; ++i) items.emplace("menu item number " + std::to_string(i * 7919 % 1000), i);
        layouts += items.size() > 0;
      }
    }
    io.join();
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    auto quantile = [&](const std::vector<UInt64>& inTimes, double q) {
      return double(inTimes[std::min(inTimes.size() - 1, size_t(q * inTimes.size()))]) / period;
    };
    auto at = [&](double q) { return quantile(times, q); };
    std::printf("driver cycle, %d samples of 48 kHz stereo with %u slots each, %u frames at 44.1 kHz (period %.0f us),\n"
                "the main thread %s, fractions of the period over %ld cycles (frames read %.4f):\n",
                kSamples, kSlots, kFrames, period / 1000, inBusy ? "busy (frames at 60 Hz, polls at 30 Hz, allocations)" : "waiting",
                cycles, framesRead() / (double(cycles) * kFrames / kRate / inSeconds));
    if (inBusy)
      std::printf("  p50 %.4f  p99 %.4f  p99.9 %.4f  longest %.4f  goal p99.9 <= 0.1 with the main thread busy: %s\n",
                  at(0.5), at(0.99), at(0.999), double(times.back()) / period, at(0.999) <= 0.1 ? "met" : "NOT MET");
    else
      std::printf("  p50 %.4f  p99 %.4f  p99.9 %.4f  longest %.4f\n", at(0.5), at(0.99), at(0.999),
                  double(times.back()) / period);
    // The thread's own CPU time leaves out the time the machine gave to others in the cycle.
    std::printf("  on the thread's CPU clock: p50 %.4f  p99 %.4f  p99.9 %.4f  longest %.4f\n"
                "  cycles with a page fault %ld, cycles preempted %ld; real-time priority %s%s\n",
                quantile(cpuTimes, 0.5), quantile(cpuTimes, 0.99), quantile(cpuTimes, 0.999),
                double(cpuTimes.back()) / period, faultCycles, preemptedCycles,
                !inRealTime ? "not asked for" : realTime ? "granted" : "not granted",
                inBusy ? ("; the main thread's frames " + std::to_string(frames) + ", polls " + std::to_string(polls) +
                           ", layouts " + std::to_string(layouts))
                              .c_str()
                       : "");
  };
  timeCycles(false);
  timeCycles(true);

  // 3. The whole files on the free-running device at sox's speed.
  const UInt64 outputFrames = UInt64(double(fileFrames) * kRate / kFileRate);
  if (sox > 0) {
    startAll();
    const UInt64 begin = Now();
    device->RunFrames(outputFrames);
    const double ours = double(Now() - begin) / 1e9;
    const double read = framesRead();
    std::printf("%ld s of %d files at sox's speed (sox -m ... rate -q: %.3f s, %.1f x real time): ours %.3f s,\n"
                "  frames read %.4f of the files'  goal (every frame at that speed) >= 0.999: %s\n",
                inSeconds, kSamples, sox, soxSpeed, ours, read, read >= 0.999 ? "met" : "NOT MET");
  } else {
    std::printf("sox is not there (or failed): no comparison\n");
  }
  // 3. Allocation on the render thread.
  const UInt64 allocations = gRenderAllocations.load();
  std::printf("operator new on the render thread: %llu  goal 0: %s\n", static_cast<unsigned long long>(allocations),
              allocations == 0 ? "met" : "NOT MET");

  for (auto& sample : samples) sample->SetAudioManager(nullptr, 0);
  samples.clear();
  driver.DoCommand(kAudioDriverCmd_Close, nullptr);
  driver.RemoveAudioOutputManager(&output);
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long seconds = 20;
  int runs = 3;
  bool realTime = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--real-time=0") == 0) realTime = false;
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::max(1L, std::atol(argv[i] + 10));
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
  }
  return Run(seconds, runs, realTime);
}
