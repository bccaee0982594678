// What the I/O managers cost the device cycle, against a memcpy of the bytes they move in the same run,
// for 2, 8 and 64 channels at 128 and 1024 frames (the goal: at most 1.5 times the copy):
// - the input double buffer: the device input into the set not current (every channel), then a consumer
//   reading every channel of the newest set through the assignment; the bytes moved: twice the input.
// - the output assignment: the driver's output buffers cleared, the output manager pointing its logical
//   channels at them and its bus (on, with nothing to mix) adding its pair; the bytes moved: every
//   device channel cleared and the bus's two channels written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kChannelCounts[] = {2, 8, 64};
constexpr UInt32 kFrameCounts[] = {128, 1024};

// A driver of a device in memory: its channels and sizes, and its output step of the cycle.
class BenchDriver : public CAudioDriver {
public:
  BenchDriver(UInt32 inChannels, UInt32 inFrames) {
    const LockGuard lock(*this);
    mNumOfInputChannels = mNumOfOutputChannels = inChannels;
    mMaxInputBufferSize = mMaxOutputBufferSize = SInt32(inFrames);
    mCurrentInputBufferSize.store(SInt32(inFrames));
    mCurrentOutputBufferSize.store(SInt32(inFrames));
    mOutputSampleRate.store(48000.0f);
    AllocateAudioBuffers();
  }
  Boolean CanSamplingFrequency(float) override { return true; }
  using CAudioDriver::RenderOutputManagers;

protected:
  SInt16 DoStart() override { return 0; }
  SInt16 DoStop() override { return 0; }
};

void InputDoubleBuffer(benchmark::State& ioState, UInt32 inChannels, UInt32 inFrames) {
  CAudioInputManager input;
  if (input.Initialize(inChannels, inFrames) != 0) {
    ioState.SkipWithError("the input manager could not be set up");
    return;
  }
  std::vector<std::vector<float>> device(inChannels, std::vector<float>(inFrames, 0.25f));
  std::vector<std::vector<float>> consumer(inChannels, std::vector<float>(inFrames));
  std::vector<float*> devicePointers, consumerPointers;
  for (auto& channel : device) devicePointers.push_back(channel.data());
  for (auto& channel : consumer) consumerPointers.push_back(channel.data());
  UInt32 delivered = 0;
  for (auto _ : ioState) {
    input.FillInAudioBuffers(devicePointers.data(), UInt16(inChannels), inFrames);
    input.FillOutAudioBuffers(consumerPointers.data(), UInt16(inChannels), inFrames, &delivered);
    benchmark::ClobberMemory();
  }
}

void OutputAssignment(benchmark::State& ioState, UInt32 inChannels, UInt32 inFrames) {
  BenchDriver driver(inChannels, inFrames);
  CAudioManager bus;
  UInt8 on = 1;
  CAudioOutputManager output;
  if (bus.Initialize(8192, 0, nullptr) != 0 || output.Initialize(inChannels, inFrames) != 0) {
    ioState.SkipWithError("the bus or the output manager could not be set up");
    return;
  }
  bus.DoCommand(kAudioGenCmd_TurnOn, &on);
  output.SetAudioManager(&bus);
  driver.AddAudioOutputManager(&output);
  for (auto _ : ioState) {
    driver.RenderOutputManagers();
    benchmark::ClobberMemory();
  }
  driver.RemoveAllAudioIOManagers();
}

void Copy(benchmark::State& ioState, size_t inFloats) {
  std::vector<float> from(inFloats, 0.25f), to(inFloats);
  for (auto _ : ioState) {
    std::memcpy(to.data(), from.data(), inFloats * sizeof(float));
    benchmark::ClobberMemory();
  }
}

std::string Named(const char* inName, UInt32 inChannels, UInt32 inFrames) {
  return std::string(inName) + "/" + std::to_string(inChannels) + "/" + std::to_string(inFrames);
}

}  // namespace

int main(int argc, char** argv) {
  for (UInt32 channels : kChannelCounts) {
    for (UInt32 frames : kFrameCounts) {
      benchmark::RegisterBenchmark(Named("input_double_buffer", channels, frames).c_str(), InputDoubleBuffer, channels,
                                   frames);
      benchmark::RegisterBenchmark(Named("memcpy_input_bytes", channels, frames).c_str(), Copy,
                                   size_t(channels) * frames * 2);
      benchmark::RegisterBenchmark(Named("output_assignment", channels, frames).c_str(), OutputAssignment, channels,
                                   frames);
      benchmark::RegisterBenchmark(Named("memcpy_output_bytes", channels, frames).c_str(), Copy,
                                   size_t(channels + 2) * frames);
    }
  }
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nTime / time of a memcpy of the bytes moved (goal: at most 1.5)\n");
  std::printf("%-10s %-8s %18s %18s\n", "channels", "frames", "input double buf", "output assignment");
  for (UInt32 channels : kChannelCounts) {
    for (UInt32 frames : kFrameCounts) {
      std::printf("%-10u %-8u %18.2f %18.2f\n", channels, frames,
                  reporter.Ratio(Named("input_double_buffer", channels, frames),
                                 Named("memcpy_input_bytes", channels, frames)),
                  reporter.Ratio(Named("output_assignment", channels, frames),
                                 Named("memcpy_output_bytes", channels, frames)));
    }
  }
  benchmark::Shutdown();
  return 0;
}
