// The system audio driver's I/O cycle with an output manager, the master bus and 32 constant generators at
// 128 frames, 44.1 kHz. Goals: the 99.9th percentile of the cycle's time at most 0.1 of the period, and on
// JACK the server's DSP load at most 0.1.
// Measures:
//   1. The driver's cycle (FillIOAudioBuffers) timed on a thread of its own, cycle by cycle, on the
//      monotonic clock: p50, p99, p99.9 and the longest, each as a fraction of the period.
//   2. The same graph on a free-running test device (the layer's clock thread calling the driver): the
//      longest whole cycle (the layer's part included) against the period.
//   3. With --null-seconds=N (60 for the full check): the graph on the null device at the real rate for N
//      seconds; the goal: no skipped cycle (the clock's overloads) and every frame delivered.
//   4. A JACK server of the run's own (jackd2, dummy driver, 44.1 kHz, 128 frames): the DSP load it
//      reports (jack_cpu_load, read by a probe client) with the probe alone, then for --jack-seconds=N
//      (10) with the driver open on the JACK device running the graph; the goal on the mean of the
//      readings, as a fraction (the load includes the clients' wake-ups: on a busy machine the probe
//      alone shows what the server costs without us). Without jackd it says so and skips this part.
// Usage: SystemAudioDriverBench [--cycles=100000] [--null-seconds=0] [--jack-seconds=10]
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "Audio/Testing/JackTestServer.h"
#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "AudioEngine/CCoreAudioDriver.h"

namespace {

constexpr UInt32 kFrames = 128;
constexpr double kRate = 44100.0;
constexpr int kGenerators = 32;

class ConstantGenerator : public CAudioGenerator {
public:
  ~ConstantGenerator() override { Lock(); }

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8 inMix, float) override {
    for (UInt16 c = 0; c < inChannels; ++c)
      for (UInt32 i = 0; i < inFrames; ++i) ioBuffers[c][i] = (inMix ? ioBuffers[c][i] : 0.0f) + 1.0f / 64;
    *outDelivered = inFrames;
    return 0;
  }
};

UInt64 Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return UInt64(t.tv_sec) * 1000000000ull + UInt64(t.tv_nsec);
}

void TurnOn(CAudioGenerator& ioGenerator) {
  UInt8 on = 1;
  ioGenerator.DoCommand(kAudioGenCmd_TurnOn, &on);
}

// The graph on an open driver: the master bus with the generators, pulled by an output manager. Taken
// down with the driver closed.
class Graph {
public:
  explicit Graph(CCoreAudioDriver& ioDriver) : mDriver(ioDriver) {
    mBus.Initialize(4096, 0, nullptr);
    TurnOn(mBus);
    mOutput.SetAudioManager(&mBus);
    mDriver.AddAudioOutputManager(&mOutput);
    mOutput.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(&mDriver));
    for (int i = 0; i < kGenerators; ++i) {
      mGenerators.push_back(std::make_unique<ConstantGenerator>());
      TurnOn(*mGenerators.back());
      mGenerators.back()->SetAudioManager(&mBus, 0);
    }
  }
  ~Graph() {
    for (auto& generator : mGenerators) generator->SetAudioManager(nullptr, 0);
    mDriver.DoCommand(kAudioDriverCmd_Close, nullptr);
    mDriver.RemoveAudioOutputManager(&mOutput);
  }
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

private:
  CCoreAudioDriver& mDriver;
  CAudioManager mBus;
  CAudioOutputManager mOutput;
  std::vector<std::unique_ptr<ConstantGenerator>> mGenerators;
};

struct Load {
  double mean = 0;
  double highest = 0;
  size_t readings = 0;
};

// The server's DSP load read every 100 ms for the seconds given, after a second to settle; fractions.
Load ReadLoad(const AudioTest::JackProbe& inProbe, double inSeconds) {
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Load load;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(inSeconds);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double reading = inProbe.CpuLoad() / 100.0;
    load.mean += reading;
    load.highest = std::max(load.highest, reading);
    ++load.readings;
  }
  if (load.readings > 0) load.mean /= double(load.readings);
  return load;
}

// Measure 4: the graph on the JACK device of a server started for it.
int RunOnJack(double inSeconds) {
  if (!AudioTest::JackTestServer::Installed()) {
    std::printf("JACK: jackd (jackd2) is not installed: skipped\n");
    return 0;
  }
  AudioTest::ResetForTests();
  AudioTest::JackTestServer server({static_cast<UInt32>(kRate), kFrames, 2});
  if (!server.Running()) {
    std::printf("JACK: jackd did not start\n");
    return 1;
  }
  AudioLayer::Options options;
  options.portAudio = true;
  AudioLayer::Configure(options);
  AudioTest::JackProbe probe("tph-bench-probe", 16);
  if (!probe.Ready()) {
    std::printf("JACK: the probe client did not open\n");
    AudioTest::ResetForTests();
    return 1;
  }
  const Load alone = ReadLoad(probe, inSeconds / 2);
  Load ours;
  AudioTest::DeviceStats stats;
  std::string uid;
  {
    CCoreAudioDriver driver;
    if (driver.DoCommand(kAudioDriverCmd_Open, nullptr) != 0) {
      std::printf("JACK: the driver did not open\n");
      AudioTest::ResetForTests();
      return 1;
    }
    Str255 text = {};
    driver.GetCurrentOutputDeviceUID(text);
    uid.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    const AudioDeviceID jack = driver.GetOutputAudioDeviceID();
    UInt32 frames = kFrames;
    CCoreAudioDriver::CoreAudioDriverCmd size{jack, 0, 0, &frames};
    driver.DoCommand(kCoreAudioDriverCmd_SetFrameSize, &size);
    Graph graph(driver);
    const AudioTest::DeviceStats before = AudioTest::GetDeviceStats(jack);
    ours = ReadLoad(probe, inSeconds);
    stats = AudioTest::GetDeviceStats(jack);
    stats.cycles -= before.cycles;
    stats.frames -= before.frames;
  }
  AudioTest::ResetForTests();  // PortAudio terminated while the server runs
  std::printf("JACK server, dummy driver, %u frames at %.0f Hz; our client on \"%s\": %llu cycles, %llu frames",
              kFrames, kRate, uid.c_str(), static_cast<unsigned long long>(stats.cycles),
              static_cast<unsigned long long>(stats.frames));
  for (UInt32 seen : stats.frameSizes) std::printf(" (%u a cycle)", seen);
  std::printf("\n");
  std::printf("  DSP load (jack_cpu_load, fraction)   %8s %8s %8s\n", "mean", "highest", "readings");
  std::printf("  %-36s %8.4f %8.4f %8zu\n", "the probe alone", alone.mean, alone.highest, alone.readings);
  std::printf("  %-36s %8.4f %8.4f %8zu\n", "the probe and our graph", ours.mean, ours.highest, ours.readings);
  std::printf("  %-36s %8.4f\n", "our graph's share (difference)", ours.mean - alone.mean);
  std::printf("  goal: mean load with our graph <= 0.1: %s\n",
              stats.cycles > 0 && ours.mean <= 0.1 ? "met" : "NOT MET");
  return 0;
}

// Measures 1 to 3: the graph on a free-running test device, then on the null device.
int RunOnTestDevice(long inCycles, long inNullSeconds) {
  AudioLayer::Options options;
  options.portAudio = false;
  AudioLayer::Configure(options);
  auto device = AudioTestDevice::Create({.name = "Bench", .inputStreams = {}, .outputStreams = {2},
                                         .frameSize = kFrames, .clock = AudioClock::FreeRun});
  AudioTest::SetDefaultDevices(device->ID(), device->ID());

  CCoreAudioDriver driver;
  if (driver.DoCommand(kAudioDriverCmd_Open, nullptr) != 0) {
    std::fprintf(stderr, "the driver did not open\n");
    return 1;
  }
  Graph graph(driver);

  const double period = kFrames / kRate * 1e9;
  std::vector<float> out(kFrames * 2);
  AudioBufferList list{1, {{2, kFrames * 2 * 4, out.data()}}};
  std::vector<UInt64> times(static_cast<size_t>(inCycles));
  std::thread io([&] {
    for (long c = 0; c < inCycles; ++c) {
      const UInt64 start = Now();
      driver.FillIOAudioBuffers(device->ID(), nullptr, nullptr, nullptr, &list, nullptr);
      times[static_cast<size_t>(c)] = Now() - start;
    }
  });
  io.join();
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return double(times[std::min(times.size() - 1, size_t(q * times.size()))]) / period; };
  std::printf("driver cycle, %d generators, %u frames (period %.0f us), fractions of the period:\n", kGenerators,
              kFrames, period / 1000);
  std::printf("  p50 %.4f  p99 %.4f  p99.9 %.4f  longest %.4f  goal p99.9 <= 0.1: %s\n", at(0.5), at(0.99),
              at(0.999), double(times.back()) / period, at(0.999) <= 0.1 ? "met" : "NOT MET");

  device->RunFrames(UInt64(kRate) * 10);
  const AudioTestDevice::Stats stats = device->GetStats();
  std::printf("free-running device: %llu cycles, longest whole cycle %.4f of the period\n",
              static_cast<unsigned long long>(stats.cycles), double(stats.longestCycleNanoseconds) / period);

  if (inNullSeconds > 0) {
    const AudioDeviceID null = AudioTest::NullDeviceID();
    AudioDeviceID id = null;
    driver.DoCommand(kCoreAudioDriverCmd_SetInputDevice, &id);
    id = null;
    driver.DoCommand(kCoreAudioDriverCmd_SetOutputDevice, &id);
    const AudioTest::DeviceStats before = AudioTest::GetDeviceStats(null);
    std::this_thread::sleep_for(std::chrono::seconds(inNullSeconds));
    const AudioTest::DeviceStats after = AudioTest::GetDeviceStats(null);
    const double expected = double(inNullSeconds) * driver.GetOutputSampleRate();
    const UInt64 frames = after.frames - before.frames;
    const UInt64 overloads = after.overloads - before.overloads;
    std::printf("null device, %ld s at the real rate: %llu frames (%.4f of the time's), %llu skipped cycles: %s\n",
                inNullSeconds, static_cast<unsigned long long>(frames), double(frames) / expected,
                static_cast<unsigned long long>(overloads), overloads == 0 ? "met" : "NOT MET");
  }

  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long cycles = 100000;
  long nullSeconds = 0;
  double jackSeconds = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--cycles=", 9) == 0) cycles = std::max(1000L, std::atol(argv[i] + 9));
    if (std::strncmp(argv[i], "--null-seconds=", 15) == 0) nullSeconds = std::max(0L, std::atol(argv[i] + 15));
    if (std::strncmp(argv[i], "--jack-seconds=", 15) == 0) jackSeconds = std::max(1.0, std::atof(argv[i] + 15));
  }

  const int result = RunOnTestDevice(cycles, nullSeconds);
  return result != 0 ? result : RunOnJack(jackSeconds);
}
