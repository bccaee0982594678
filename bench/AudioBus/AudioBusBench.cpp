// What the mixing bus and the insert chains cost the render thread, against a memcpy of the bytes they
// move in the same run:
// - a master bus (8192 frames of capacity) pulling 64 generators of a constant level through a chain of
//   4 slots that pass their input, at 128 and 512 stereo frames; the bytes moved: each generator's block
//   into the mix, one block per slot, the chain's output and the bus's output. The goal: at most 4 times.
//   The generators write their level in vectors of the host's unit, as the engine's own loops do, so
//   that what is compared with the copy is the bus's work and the generators' frame around it.
// - a chain of 8 slots that pass their input on 512 stereo frames; the bytes moved: one block per slot and
//   the chain's output. The goal: at most 3 times.
// - zeroing the bus's first mix pair over its whole capacity (8192 frames) beside zeroing only the
//   frames asked, which is what the bus does (nothing beyond them is ever read).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Support/RunTimesReporter.h"
#include "System/VectorUnits.h"

namespace {

constexpr UInt32 kCapacity = 8192;
constexpr UInt32 kGenerators = 64;
constexpr UInt32 kBusSlots = 4;
constexpr UInt32 kChainSlots = 8;

// A constant level written or added into a block, in vectors of the host's unit as the engine's own loops
// are (the copy it is measured against is libc's, which uses the widest unit).
struct LevelKernel {
  template <class Unit>
  static void Run(float* ioSamples, UInt32 inFrames, float inLevel, bool inAdd) {
    using Floats = typename platform::vector::VectorsOf<Unit>::Floats;
    constexpr UInt32 n = platform::vector::VectorsOf<Unit>::kWords;
    Floats level;
    for (UInt32 k = 0; k < n; ++k) level[k] = inLevel;
    UInt32 i = 0;
    for (; i + n <= inFrames; i += n) {
      Floats v = level;
      if (inAdd) {
        Floats samples;
        platform::vector::LoadVector(samples, ioSamples + i);
        v += samples;
      }
      platform::vector::StoreVector(ioSamples + i, v);
    }
    for (; i < inFrames; ++i) ioSamples[i] = inAdd ? ioSamples[i] + inLevel : inLevel;
  }
};

// A source of a constant level, added into the bus's mix through its gains and meters, as sources do.
class ConstantGenerator : public CAudioGenerator {
public:
  explicit ConstantGenerator(float inLevel) : mLevel(inLevel) {}
  ~ConstantGenerator() override { Lock(); }

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8 inMix, float) override {
    for (UInt16 c = 0; c < inChannels; ++c)
      platform::vector::RunOnHostUnit<LevelKernel>(ioBuffers[c], inFrames, mLevel, inMix != 0);
    ApplyChannelGains(ioBuffers, inChannels, inFrames);
    SetLastVMeterLevels(ioBuffers, inChannels, inFrames);
    *outDelivered = inFrames;
    return 0;
  }

private:
  float mLevel;
};

void TurnOn(CAudioGenerator& ioGenerator) {
  UInt8 on = 1;
  ioGenerator.DoCommand(kAudioGenCmd_TurnOn, &on);
}

// A memcpy of that many stereo blocks of the frames, from one buffer to another.
void Copy(benchmark::State& ioState, UInt32 inFrames, UInt32 inBlocks) {
  const size_t floats = size_t(inFrames) * 2 * inBlocks;
  std::vector<float> from(floats, 0.25f), to(floats);
  for (auto _ : ioState) {
    std::memcpy(to.data(), from.data(), floats * sizeof(float));
    benchmark::ClobberMemory();
  }
}

void MasterBus(benchmark::State& ioState, UInt32 inFrames) {
  CAudioManager bus;
  if (bus.Initialize(kCapacity, kBusSlots, nullptr) != 0) {
    ioState.SkipWithError("the bus could not be set up");
    return;
  }
  TurnOn(bus);
  for (UInt32 i = 1; i <= kBusSlots; ++i) TurnOn(*bus.GetAudioSendsManager()->GetAudioEffectControl(SInt32(i)));
  std::vector<std::unique_ptr<ConstantGenerator>> generators;
  for (UInt32 i = 0; i < kGenerators; ++i) {
    generators.push_back(std::make_unique<ConstantGenerator>(0.0002f * float(i + 1)));  // the mix stays below full scale
    TurnOn(*generators.back());
    bus.AttachAudioGenerator(generators.back().get(), 0);
  }
  std::vector<float> left(inFrames), right(inFrames);
  float* out[] = {left.data(), right.data()};
  UInt32 delivered = 0;
  for (auto _ : ioState) {
    bus.FillAudioBuffers(0, out, 2, inFrames, &delivered, 0, 48000.0f);
    benchmark::ClobberMemory();
  }
  for (auto& generator : generators) bus.DetachAudioGenerator(generator.get(), 0);
}

void SerialChain(benchmark::State& ioState, UInt32 inFrames) {
  CAudioSendsMgr chain;
  if (chain.Initialize(inFrames, 0, nullptr) != 0) {
    ioState.SkipWithError("the chain could not be set up");
    return;
  }
  TurnOn(chain);
  for (UInt32 i = 0; i < kChainSlots; ++i) {
    auto* slot = new CAudioEffectControl;
    slot->Initialize(0, inFrames);
    chain.AttachAudioEffect(slot);
  }
  std::vector<float> inLeft(inFrames, 0.5f), inRight(inFrames, -0.5f), outLeft(inFrames), outRight(inFrames);
  float* in[] = {inLeft.data(), inRight.data()};
  float* out[] = {outLeft.data(), outRight.data()};
  UInt32 delivered = 0;
  for (auto _ : ioState) {
    chain.ProcessAudioBuffersASync(0, in, out, 2, inFrames, inFrames, &delivered, 0, 48000.0f);
    benchmark::ClobberMemory();
  }
}

void ZeroPair(benchmark::State& ioState, UInt32 inFrames) {
  std::vector<float> left(kCapacity), right(kCapacity);
  for (auto _ : ioState) {
    std::memset(left.data(), 0, size_t(inFrames) * sizeof(float));
    std::memset(right.data(), 0, size_t(inFrames) * sizeof(float));
    benchmark::ClobberMemory();
  }
}

std::string Named(const char* inName, UInt32 inFrames) { return std::string(inName) + "/" + std::to_string(inFrames); }

// The blocks the bus moves: each generator's, one per slot, the chain's output and the bus's.
constexpr UInt32 kBusBlocks = kGenerators + kBusSlots + 2;
// The blocks the chain moves: one per slot and its output.
constexpr UInt32 kChainBlocks = kChainSlots + 1;

}  // namespace

int main(int argc, char** argv) {
  for (UInt32 frames : {128u, 512u}) {
    benchmark::RegisterBenchmark(Named("master_bus", frames).c_str(), MasterBus, frames);
    benchmark::RegisterBenchmark(Named("memcpy_bus_bytes", frames).c_str(), Copy, frames, kBusBlocks);
    benchmark::RegisterBenchmark(Named("zero_frames_asked", frames).c_str(), ZeroPair, frames);
  }
  benchmark::RegisterBenchmark(Named("zero_whole_pair", kCapacity).c_str(), ZeroPair, kCapacity);
  benchmark::RegisterBenchmark(Named("serial_chain", 512).c_str(), SerialChain, 512u);
  benchmark::RegisterBenchmark(Named("memcpy_chain_bytes", 512).c_str(), Copy, 512u, kChainBlocks);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nTime / time of a memcpy of the bytes moved (goal)\n");
  std::printf("%-44s %8.2f   (at most 4)\n", "master bus, 64 generators, 4 slots, 128", reporter.Ratio("master_bus/128",
                                                                                              "memcpy_bus_bytes/128"));
  std::printf("%-44s %8.2f   (at most 4)\n", "master bus, 64 generators, 4 slots, 512", reporter.Ratio("master_bus/512",
                                                                                              "memcpy_bus_bytes/512"));
  std::printf("%-44s %8.2f   (at most 3)\n", "chain of 8 slots, 512", reporter.Ratio("serial_chain/512", "memcpy_chain_bytes/512"));
  std::printf("\nZeroing the whole 8192-frame pair / zeroing the frames asked\n");
  std::printf("%-44s %8.2f\n", "128 frames", reporter.Ratio("zero_whole_pair/8192", "zero_frames_asked/128"));
  std::printf("%-44s %8.2f\n", "512 frames", reporter.Ratio("zero_whole_pair/8192", "zero_frames_asked/512"));
  benchmark::Shutdown();
  return 0;
}
