// The system audio driver's I/O cycle with an output manager, the master bus and 32 constant generators at
// 128 frames, 44.1 kHz. Goal: the 99.9th percentile of the cycle's time at most 0.1 of the period.
//   1. The driver's cycle (FillIOAudioBuffers) timed on a thread of its own, cycle by cycle, on the
//      monotonic clock: p50, p99, p99.9 and the longest, each as a fraction of the period.
//   2. The same graph on a free-running test device (the layer's clock thread calling the driver): the
//      longest whole cycle (the layer's part included) against the period.
//   3. With --null-seconds=N (60 for the full check): the graph on the null device at the real rate for N
//      seconds; the goal: no skipped cycle (the clock's overloads) and every frame delivered.
// Usage: SystemAudioDriverBench [--cycles=100000] [--null-seconds=0]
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

}  // namespace

int main(int argc, char** argv) {
  long cycles = 100000;
  long nullSeconds = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--cycles=", 9) == 0) cycles = std::max(1000L, std::atol(argv[i] + 9));
    if (std::strncmp(argv[i], "--null-seconds=", 15) == 0) nullSeconds = std::max(0L, std::atol(argv[i] + 15));
  }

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
  CAudioManager bus;
  bus.Initialize(4096, 0, nullptr);
  TurnOn(bus);
  CAudioOutputManager output;
  output.SetAudioManager(&bus);
  driver.AddAudioOutputManager(&output);
  output.ListenToMessageFromController(kAudioDriverMsg_ParametersChanged, static_cast<CAudioDriver*>(&driver));
  std::vector<std::unique_ptr<ConstantGenerator>> generators;
  for (int i = 0; i < kGenerators; ++i) {
    generators.push_back(std::make_unique<ConstantGenerator>());
    TurnOn(*generators.back());
    generators.back()->SetAudioManager(&bus, 0);
  }

  const double period = kFrames / kRate * 1e9;
  std::vector<float> out(kFrames * 2);
  AudioBufferList list{1, {{2, kFrames * 2 * 4, out.data()}}};
  std::vector<UInt64> times(static_cast<size_t>(cycles));
  std::thread io([&] {
    for (long c = 0; c < cycles; ++c) {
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

  if (nullSeconds > 0) {
    const AudioDeviceID null = AudioTest::NullDeviceID();
    AudioDeviceID id = null;
    driver.DoCommand(kCoreAudioDriverCmd_SetInputDevice, &id);
    id = null;
    driver.DoCommand(kCoreAudioDriverCmd_SetOutputDevice, &id);
    const AudioTest::DeviceStats before = AudioTest::GetDeviceStats(null);
    std::this_thread::sleep_for(std::chrono::seconds(nullSeconds));
    const AudioTest::DeviceStats after = AudioTest::GetDeviceStats(null);
    const double expected = double(nullSeconds) * driver.GetOutputSampleRate();
    const UInt64 frames = after.frames - before.frames;
    const UInt64 overloads = after.overloads - before.overloads;
    std::printf("null device, %ld s at the real rate: %llu frames (%.4f of the time's), %llu skipped cycles: %s\n",
                nullSeconds, static_cast<unsigned long long>(frames), double(frames) / expected,
                static_cast<unsigned long long>(overloads), overloads == 0 ? "met" : "NOT MET");
  }

  for (auto& generator : generators) generator->SetAudioManager(nullptr, 0);
  driver.DoCommand(kAudioDriverCmd_Close, nullptr);
  driver.RemoveAudioOutputManager(&output);
  return 0;
}
