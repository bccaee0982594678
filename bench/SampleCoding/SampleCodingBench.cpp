// Sample coding speed: our decoder and encoder (CXDataUtilities) against libsndfile's sf_readf_float and
// sf_writef_float on the same raw sample data in memory, for every sample code and byte order, mono and
// stereo; and the engine's interleave / de-interleave against a plain memcpy of the same bytes.
//
// Rates are in samples per second (items_per_second); after the runs a table gives our rate divided by
// libsndfile's (above 1.0: we are faster) and memcpy's time divided into ours (the copy-cost factor), for
// the interleaving and for the 32-bit float little-endian coding, which moves the bits unchanged.
// Run with --benchmark_repetitions=N for steadier ratios on a busy machine: they then compare the fastest
// repetitions. TPH_VECTOR_UNIT=base or avx2 in the environment runs the loops built for that vector unit
// in place of the processor's best.
// libsndfile is used here only, never by the program.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "AudioFiles/CXDataUtilities.h"
#include "Core/Text/CNumericalUtilities.h"
#include "System/VectorUnits.h"

namespace {

constexpr UInt32 kFrames = 16384;  // per call: a third of a read-ahead block of 16-bit stereo and more

struct CodeInfo {
  SInt32 code;
  const char* name;
  UInt32 bytes;
  int sndfileSubtype(bool inLittle) const {
    switch (code) {
      case 1: return inLittle ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_S8;  // our 8-bit coding: unsigned LE, signed BE
      case 2: return SF_FORMAT_PCM_16;
      case 3: return SF_FORMAT_PCM_24;
      case 4: return SF_FORMAT_PCM_32;
      default: return SF_FORMAT_FLOAT;
    }
  }
};

constexpr CodeInfo kCodes[] = {{1, "int8", 1}, {2, "int16", 2}, {3, "int24", 3}, {4, "int32", 4}, {5, "float32", 4}};

// ---------------------------------------------------------------------------------------------------
// A memory file for libsndfile's virtual I/O

struct MemoryFile {
  std::vector<char> bytes;
  sf_count_t position = 0;
};

sf_count_t VioLength(void* inUser) { return sf_count_t(static_cast<MemoryFile*>(inUser)->bytes.size()); }
sf_count_t VioSeek(sf_count_t inOffset, int inWhence, void* inUser) {
  auto* f = static_cast<MemoryFile*>(inUser);
  const sf_count_t base = inWhence == SEEK_SET ? 0 : inWhence == SEEK_CUR ? f->position : sf_count_t(f->bytes.size());
  f->position = std::max<sf_count_t>(0, base + inOffset);
  return f->position;
}
sf_count_t VioRead(void* outPtr, sf_count_t inCount, void* inUser) {
  auto* f = static_cast<MemoryFile*>(inUser);
  const sf_count_t n = std::max<sf_count_t>(0, std::min<sf_count_t>(inCount, sf_count_t(f->bytes.size()) - f->position));
  std::memcpy(outPtr, f->bytes.data() + f->position, size_t(n));
  f->position += n;
  return n;
}
sf_count_t VioWrite(const void* inPtr, sf_count_t inCount, void* inUser) {
  auto* f = static_cast<MemoryFile*>(inUser);
  if (f->position + inCount > sf_count_t(f->bytes.size())) f->bytes.resize(size_t(f->position + inCount));
  std::memcpy(f->bytes.data() + f->position, inPtr, size_t(inCount));
  f->position += inCount;
  return inCount;
}
sf_count_t VioTell(void* inUser) { return static_cast<MemoryFile*>(inUser)->position; }
SF_VIRTUAL_IO gVio = {VioLength, VioSeek, VioRead, VioWrite, VioTell};

SNDFILE* OpenRaw(MemoryFile& ioFile, int inMode, const CodeInfo& inCode, bool inLittle, int inChannels) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = inChannels;
  info.format = SF_FORMAT_RAW | inCode.sndfileSubtype(inLittle) | (inLittle ? SF_ENDIAN_LITTLE : SF_ENDIAN_BIG);
  ioFile.position = 0;
  return sf_open_virtual(&gVio, inMode, &info, &ioFile);
}

// ---------------------------------------------------------------------------------------------------
// The data: a sine with some noise, coded by our encoder

std::vector<float> Signal(UInt32 inFrames, float inPhase) {
  std::vector<float> v(inFrames);
  UInt32 seed = 12345;
  for (UInt32 i = 0; i < inFrames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    v[i] = 0.7f * std::sin(0.013f * float(i) + inPhase) + 0.2f * (float(seed >> 8) / 16777216.0f - 0.5f);
  }
  return v;
}

struct Case {
  CodeInfo code;
  bool little;
  UInt32 channels;
  std::string Name() const {
    return std::string(code.name) + (little ? "_le" : "_be") + (channels == 1 ? "_mono" : "_stereo");
  }
  SInt32 Order() const { return little ? 1 : 2; }
};

struct Fixture {
  explicit Fixture(const Case& inCase) : c(inCase) {
    left = Signal(kFrames, 0.0f);
    right = Signal(kFrames, 1.0f);
    data.resize(size_t(kFrames) * c.channels * c.code.bytes);
    const float* buffers[] = {left.data(), right.data()};
    CXDataUtilities::PutData(buffers, c.channels, kFrames, 0, data.data(), c.code.code, c.Order());
    outLeft.resize(kFrames);
    outRight.resize(kFrames);
    interleaved.resize(size_t(kFrames) * c.channels);
    for (UInt32 f = 0; f < kFrames; ++f) {
      interleaved[size_t(f) * c.channels] = left[f];
      if (c.channels == 2) interleaved[size_t(f) * 2 + 1] = right[f];
    }
  }
  Case c;
  std::vector<float> left, right, outLeft, outRight, interleaved;
  std::vector<char> data;
};

void SetRates(benchmark::State& ioState, const Case& inCase) {
  ioState.SetItemsProcessed(int64_t(ioState.iterations()) * kFrames * inCase.channels);
  ioState.SetBytesProcessed(int64_t(ioState.iterations()) * kFrames * inCase.channels * inCase.code.bytes);
}

void OursDecode(benchmark::State& ioState, Case inCase) {
  Fixture fx(inCase);
  float* buffers[] = {fx.outLeft.data(), fx.outRight.data()};
  for (auto _ : ioState) {
    CXDataUtilities::GetData(fx.data.data(), inCase.channels, kFrames, buffers, 0, inCase.code.code, inCase.Order(),
                             false);
    benchmark::ClobberMemory();
  }
  SetRates(ioState, inCase);
}

void SndfileDecode(benchmark::State& ioState, Case inCase) {
  Fixture fx(inCase);
  MemoryFile file{fx.data};
  SNDFILE* sf = OpenRaw(file, SFM_READ, inCase.code, inCase.little, int(inCase.channels));
  if (sf == nullptr) {
    ioState.SkipWithError(sf_strerror(nullptr));
    return;
  }
  for (auto _ : ioState) {
    sf_seek(sf, 0, SEEK_SET);
    benchmark::DoNotOptimize(sf_readf_float(sf, fx.interleaved.data(), kFrames));
    benchmark::ClobberMemory();
  }
  sf_close(sf);
  SetRates(ioState, inCase);
}

void OursEncode(benchmark::State& ioState, Case inCase) {
  Fixture fx(inCase);
  const float* buffers[] = {fx.left.data(), fx.right.data()};
  for (auto _ : ioState) {
    CXDataUtilities::PutData(buffers, inCase.channels, kFrames, 0, fx.data.data(), inCase.code.code, inCase.Order());
    benchmark::ClobberMemory();
  }
  SetRates(ioState, inCase);
}

void SndfileEncode(benchmark::State& ioState, Case inCase) {
  Fixture fx(inCase);
  MemoryFile file;
  file.bytes.reserve(fx.data.size());
  SNDFILE* sf = OpenRaw(file, SFM_WRITE, inCase.code, inCase.little, int(inCase.channels));
  if (sf == nullptr) {
    ioState.SkipWithError(sf_strerror(nullptr));
    return;
  }
  sf_command(sf, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // as ours: samples beyond full scale are clipped
  for (auto _ : ioState) {
    sf_seek(sf, 0, SEEK_SET);
    benchmark::DoNotOptimize(sf_writef_float(sf, fx.interleaved.data(), kFrames));
    benchmark::ClobberMemory();
  }
  sf_close(sf);
  SetRates(ioState, inCase);
}

// ---------------------------------------------------------------------------------------------------
// Interleave and de-interleave of float frames against memcpy of the same bytes

// Float buffers on 64-byte boundaries at distinct offsets within their pages. Buffers allocated one after
// another can end up 16 bytes apart modulo 4096, where glibc's large-copy path (rep movsb) is many times
// slower on some processors; that would make the baseline meaningless.
class Buffers {
public:
  float* Get(size_t inFloats) {
    const size_t offset = 1024 * (mStorage.size() % 4) + 64 * mStorage.size();
    mStorage.emplace_back(inFloats * sizeof(float) + offset + 8192);
    char* base = mStorage.back().data();
    char* page = base + (4096 - reinterpret_cast<uintptr_t>(base) % 4096);
    float* p = reinterpret_cast<float*>(page + offset);
    std::fill_n(p, inFloats, 0.25f);
    return p;
  }

private:
  std::vector<std::vector<char>> mStorage;
};

void Deinterleave(benchmark::State& ioState, UInt32 inFrames, UInt32 inChannels) {
  Buffers buffers;
  const float* block = buffers.Get(size_t(inFrames) * inChannels);
  std::vector<float*> pointers;
  for (UInt32 c = 0; c < inChannels; ++c) pointers.push_back(buffers.Get(inFrames));
  for (auto _ : ioState) {
    CNumericalUtilities::InterleavedFloat32ToFloat32(block, pointers.data(), inChannels, SInt32(inFrames));
    benchmark::ClobberMemory();
  }
  ioState.SetItemsProcessed(int64_t(ioState.iterations()) * inFrames * inChannels);
  ioState.SetBytesProcessed(int64_t(ioState.iterations()) * inFrames * inChannels * 4);
}

void Interleave(benchmark::State& ioState, UInt32 inFrames, UInt32 inChannels) {
  Buffers buffers;
  float* block = buffers.Get(size_t(inFrames) * inChannels);
  std::vector<float*> pointers;
  for (UInt32 c = 0; c < inChannels; ++c) pointers.push_back(buffers.Get(inFrames));
  for (auto _ : ioState) {
    CNumericalUtilities::Float32ToFloat32Interleaved(pointers.data(), block, inChannels, SInt32(inFrames));
    benchmark::ClobberMemory();
  }
  ioState.SetItemsProcessed(int64_t(ioState.iterations()) * inFrames * inChannels);
  ioState.SetBytesProcessed(int64_t(ioState.iterations()) * inFrames * inChannels * 4);
}

void Memcpy(benchmark::State& ioState, UInt32 inFrames, UInt32 inChannels) {
  Buffers buffers;
  const size_t floats = size_t(inFrames) * inChannels;
  const float* from = buffers.Get(floats);
  float* to = buffers.Get(floats);
  for (auto _ : ioState) {
    std::memcpy(to, from, floats * sizeof(float));
    benchmark::ClobberMemory();
  }
  ioState.SetItemsProcessed(int64_t(ioState.iterations()) * inFrames * inChannels);
  ioState.SetBytesProcessed(int64_t(ioState.iterations()) * inFrames * inChannels * 4);
}

// ---------------------------------------------------------------------------------------------------
// Agreement check and the ratio table

// Our decoder and libsndfile's must read the same values before their speeds are compared.
bool DecodersAgree() {
  bool agree = true;
  for (const CodeInfo& code : kCodes) {
    for (bool little : {true, false}) {
      const Case c{code, little, 2};
      Fixture fx(c);
      float* buffers[] = {fx.outLeft.data(), fx.outRight.data()};
      CXDataUtilities::GetData(fx.data.data(), 2, kFrames, buffers, 0, code.code, c.Order(), false);
      MemoryFile file{fx.data};
      SNDFILE* sf = OpenRaw(file, SFM_READ, code, little, 2);
      std::vector<float> theirs(size_t(kFrames) * 2);
      const sf_count_t read = sf ? sf_readf_float(sf, theirs.data(), kFrames) : 0;
      if (sf) sf_close(sf);
      UInt32 mismatches = read == kFrames ? 0 : kFrames;
      float worst = 0.0f;
      for (UInt32 f = 0; f < UInt32(read); ++f) {
        const float d = std::max(std::fabs(theirs[2 * f] - fx.outLeft[f]), std::fabs(theirs[2 * f + 1] - fx.outRight[f]));
        worst = std::max(worst, d);
        mismatches += d > 0.0f;
      }
      std::printf("decode check %-18s frames %ld, differing %u, largest difference %g\n", c.Name().c_str(),
                  long(read), mismatches, double(worst));
      agree = agree && read == kFrames && worst < 1e-6f;
    }
  }
  return agree;
}

// Collects each benchmark's time per call: of its single run, or with repetitions the fastest one (the
// least disturbed by the rest of the machine). The ratios come from these times: every pair compared
// handles the same number of samples.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& inRuns) override {
    for (const Run& run : inRuns) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        mTimes[name] = run.GetAdjustedRealTime();
        mFromRepetitions[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !mFromRepetitions[name]) {
        mTimes[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(inRuns);
  }
  double Time(const std::string& inName) const {
    const auto it = mTimes.find(inName);
    return it == mTimes.end() ? 0.0 : it->second;
  }

private:
  std::map<std::string, double> mTimes;
  std::map<std::string, bool> mFromRepetitions;
};

double Fastest(const std::vector<double>& inValues) {
  return inValues.empty() ? 0.0 : *std::min_element(inValues.begin(), inValues.end());
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const CodeInfo& code : kCodes)
    for (bool little : {true, false})
      for (UInt32 channels : {1u, 2u}) cases.push_back({code, little, channels});
  return cases;
}

const UInt32 kCopyFrames[] = {256, 1024, 8192};
const char* const kUnitNames[] = {"base", "avx2", "avx512"};

// The memcpy of the bytes of one call of the coding cases.
std::string CodingCopyName(UInt32 inChannels) {
  return std::to_string(kFrames) + (inChannels == 1 ? "_frames_mono" : "_frames_stereo");
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* unit = std::getenv("TPH_VECTOR_UNIT")) {
    using platform::vector::VectorUnit;
    const std::string name = unit;
    platform::vector::VectorUnitLimit().store(name == "base"   ? VectorUnit::Base
                                              : name == "avx2" ? VectorUnit::AVX2
                                                               : VectorUnit::AVX512);
  }
  std::printf("vector unit: %s\n", kUnitNames[int(platform::vector::HostVectorUnit())]);
  const bool agree = DecodersAgree();
  for (const Case& c : AllCases()) {
    benchmark::RegisterBenchmark(("decode/ours/" + c.Name()).c_str(), OursDecode, c)->ComputeStatistics("min", Fastest);
    benchmark::RegisterBenchmark(("decode/sndfile/" + c.Name()).c_str(), SndfileDecode, c)
        ->ComputeStatistics("min", Fastest);
    benchmark::RegisterBenchmark(("encode/ours/" + c.Name()).c_str(), OursEncode, c)->ComputeStatistics("min", Fastest);
    benchmark::RegisterBenchmark(("encode/sndfile/" + c.Name()).c_str(), SndfileEncode, c)
        ->ComputeStatistics("min", Fastest);
  }
  for (UInt32 channels : {1u, 2u}) {
    benchmark::RegisterBenchmark(("copy/memcpy/" + CodingCopyName(channels)).c_str(), Memcpy, kFrames, channels)
        ->ComputeStatistics("min", Fastest);
  }
  for (UInt32 frames : kCopyFrames) {
    const std::string suffix = "/" + std::to_string(frames) + "_frames_stereo";
    benchmark::RegisterBenchmark(("copy/deinterleave" + suffix).c_str(), Deinterleave, frames, 2u)
        ->ComputeStatistics("min", Fastest);
    benchmark::RegisterBenchmark(("copy/interleave" + suffix).c_str(), Interleave, frames, 2u)
        ->ComputeStatistics("min", Fastest);
    benchmark::RegisterBenchmark(("copy/memcpy" + suffix).c_str(), Memcpy, frames, 2u)->ComputeStatistics("min", Fastest);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nOurs / libsndfile in samples per second (above 1.0: ours is faster); with repetitions, of the\n"
              "fastest repetitions\n");
  std::printf("%-20s %10s %10s\n", "case", "decode", "encode");
  auto ratio = [](double inNumerator, double inDenominator) {
    return inNumerator > 0 && inDenominator > 0 ? inNumerator / inDenominator : 0.0;
  };
  for (const Case& c : AllCases()) {
    const double ourDecode = reporter.Time("decode/ours/" + c.Name());
    const double ourEncode = reporter.Time("encode/ours/" + c.Name());
    if (ourDecode == 0 && ourEncode == 0) continue;  // filtered out
    std::printf("%-20s %10.2f %10.2f\n", c.Name().c_str(), ratio(reporter.Time("decode/sndfile/" + c.Name()), ourDecode),
                ratio(reporter.Time("encode/sndfile/" + c.Name()), ourEncode));
  }
  std::printf("\nTime of ours / time of memcpy of the same bytes (target: at most 1.5)\n");
  std::printf("%-22s %12s %12s\n", "case", "deinterleave", "interleave");
  for (UInt32 frames : kCopyFrames) {
    const std::string suffix = "/" + std::to_string(frames) + "_frames_stereo";
    const double copy = reporter.Time("copy/memcpy" + suffix);
    if (copy == 0) continue;
    std::printf("%-22s %12.2f %12.2f\n", (std::to_string(frames) + " frames stereo").c_str(),
                ratio(reporter.Time("copy/deinterleave" + suffix), copy),
                ratio(reporter.Time("copy/interleave" + suffix), copy));
  }
  std::printf("\nTime of ours / time of memcpy of the same bytes, float32 little-endian (target: at most 1.2 mono,\n"
              "1.5 stereo as the interleaving)\n");
  std::printf("%-22s %12s %12s\n", "case", "decode", "encode");
  for (UInt32 channels : {1u, 2u}) {
    const Case c{kCodes[4], true, channels};
    const double copy = reporter.Time("copy/memcpy/" + CodingCopyName(channels));
    if (copy == 0) continue;
    std::printf("%-22s %12.2f %12.2f\n", c.Name().c_str(), ratio(reporter.Time("decode/ours/" + c.Name()), copy),
                ratio(reporter.Time("encode/ours/" + c.Name()), copy));
  }
  std::printf("\ndecoders agree with libsndfile: %s\n", agree ? "yes" : "NO");
  benchmark::Shutdown();
  return agree ? 0 : 1;
}
