// Resampler speed and quality: the linear resampler (CLinearResampler) and the polyphase converter
// (CSampleRateConverter, at the offline resample's best setting, 90 dB with a 500 Hz transition, and at its
// default, 60 dB with 1000 Hz) against libsamplerate (SRC_LINEAR, SRC_SINC_FASTEST, SRC_SINC_MEDIUM_QUALITY)
// and libsoxr at its very-high-quality recipe (what "sox ... rate -v" runs), single-threaded, on the same
// 10 minutes of stereo float (a 1 kHz sine left, a 10 kHz sine right, both at -6 dBFS), 44.1 to 48 kHz and
// 48 to 44.1 kHz, each streamed in blocks of about 4096 frames.
//
// Goals: the linear resampler at least as fast as SRC_LINEAR; the converter at 90 dB at least as fast as
// SRC_SINC_MEDIUM_QUALITY. After the runs a table gives each one's time, its speed against those two, and
// the signal-to-noise ratio of each channel (the residual after the best-fitting sine, over 10 s in the
// middle of the output). libsamplerate and libsoxr are used here only, never by the program.
#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Text/CNumericalUtilities.h"
#include "Signal/CLinearResampler.h"
#include "Signal/CSampleRateConverter.h"
#include "Signal/SineFit.h"
#include "Support/RunTimesReporter.h"
#include "System/MacErrors.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr UInt32 kSeconds = 600;
constexpr double kLeftHz = 1000.0, kRightHz = 10000.0;

struct Direction {
  const char* name;
  UInt32 from, to, l, m;
};
const Direction kDirections[] = {{"44.1k_to_48k", 44100, 48000, 160, 147}, {"48k_to_44.1k", 48000, 44100, 147, 160}};

struct Audio {
  std::vector<float> left, right, interleaved;
};

const Audio& Input(UInt32 inRate) {
  static std::map<UInt32, Audio> sInputs;
  Audio& audio = sInputs[inRate];
  if (audio.left.empty()) {
    const size_t frames = size_t(kSeconds) * inRate;
    audio.left.resize(frames);
    audio.right.resize(frames);
    audio.interleaved.resize(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
      audio.left[i] = float(0.5 * std::sin(2.0 * kPi * kLeftHz * double(i % inRate) / inRate));
      audio.right[i] = float(0.5 * std::sin(2.0 * kPi * kRightHz * double(i % inRate) / inRate));
      audio.interleaved[2 * i] = audio.left[i];
      audio.interleaved[2 * i + 1] = audio.right[i];
    }
  }
  return audio;
}

// One output, planar or interleaved, big enough for any of the runs.
struct Output {
  std::vector<float> left, right, interleaved;
  size_t frames = 0;
  explicit Output(const Direction& inDirection) {
    const size_t capacity = size_t(kSeconds) * inDirection.to + 65536;
    left.assign(capacity, 0.0f);
    right.assign(capacity, 0.0f);
  }
  size_t Capacity() const { return left.size(); }
};

struct Quality {
  double left = 0, right = 0;
};
std::map<std::string, Quality> sQuality;

// Over 10 s in the middle of the output.
void Measure(benchmark::State& ioState, const std::string& inName, const Direction& inDirection, Output& inOutput) {
  if (!inOutput.interleaved.empty()) {
    for (size_t i = 0; i < inOutput.frames; ++i) {
      inOutput.left[i] = inOutput.interleaved[2 * i];
      inOutput.right[i] = inOutput.interleaved[2 * i + 1];
    }
  }
  const size_t half = 5 * size_t(inDirection.to);
  const size_t middle = inOutput.frames / 2;
  if (middle < half) {
    ioState.SkipWithError("too little output");
    return;
  }
  const double w = 2.0 * kPi / inDirection.to;
  Quality q;
  q.left = tph::test::FitSine(inOutput.left.data(), middle - half, middle + half, w * kLeftHz).SignalToNoise();
  q.right = tph::test::FitSine(inOutput.right.data(), middle - half, middle + half, w * kRightHz).SignalToNoise();
  sQuality[inName] = q;
  ioState.counters["SNR_1k_dB"] = q.left;
  ioState.counters["SNR_10k_dB"] = q.right;
  ioState.counters["out_frames"] = double(inOutput.frames);
  ioState.SetItemsProcessed(int64_t(ioState.iterations()) * int64_t(inOutput.frames) * 2);
}

void OursLinear(benchmark::State& ioState, const std::string& inName, Direction inDirection) {
  const Audio& in = Input(inDirection.from);
  Output out(inDirection);
  const UInt32 inBlock = 28 * inDirection.m, outBlock = 28 * inDirection.l;  // an exact ratio per block
  for (auto _ : ioState) {
    CLinearResampler resampler;
    resampler.Initialize();
    out.frames = 0;
    for (size_t position = 0; position < in.left.size(); position += inBlock) {
      const UInt32 n = UInt32(std::min<size_t>(inBlock, in.left.size() - position));
      const UInt32 wanted = n == inBlock ? outBlock : UInt32(UInt64(n) * inDirection.l / inDirection.m);
      float* ins[] = {const_cast<float*>(in.left.data()) + position, const_cast<float*>(in.right.data()) + position};
      float* outs[] = {out.left.data() + out.frames, out.right.data() + out.frames};
      out.frames += resampler.Process(ins, 2, n, outs, wanted, 0);
    }
  }
  Measure(ioState, inName, inDirection, out);
}

void OursConverter(benchmark::State& ioState, const std::string& inName, Direction inDirection, double inAttenuation,
                   double inWidth) {
  const Audio& in = Input(inDirection.from);
  Output out(inDirection);
  const UInt32 inBlock = inDirection.m * 4096 / inDirection.l + 1;  // the offline resample's input block
  for (auto _ : ioState) {
    std::unique_ptr<CSampleRateConverter> converter = CSampleRateConverter::MakeSampleRateConverter(
        2, inDirection.l, inDirection.m, inAttenuation, inWidth, inDirection.from, nullptr);
    if (!converter) {
      ioState.SkipWithError("no converter");
      return;
    }
    out.frames = 0;
    size_t position = 0;
    for (;;) {
      UInt32 need = std::min(converter->GetRequiredFrames(4096), inBlock);
      need = UInt32(std::min<size_t>(need, in.left.size() - position));
      if (need == 0) converter->SetEOF();
      float* ins[] = {const_cast<float*>(in.left.data()) + position, const_cast<float*>(in.right.data()) + position};
      float* outs[] = {out.left.data() + out.frames, out.right.data() + out.frames};
      UInt32 produced = 0;
      const SInt32 result = converter->Process(ins, 2, need, outs, 4096, &produced, 0, nullptr);
      position += need;
      out.frames += produced;
      if (result == eofErr || out.frames + 4096 > out.Capacity()) break;
      if (result != 0) {
        ioState.SkipWithError("conversion failed");
        return;
      }
    }
  }
  Measure(ioState, inName, inDirection, out);
}

void Libsamplerate(benchmark::State& ioState, const std::string& inName, Direction inDirection, int inType) {
  const Audio& in = Input(inDirection.from);
  Output out(inDirection);
  out.interleaved.assign(2 * out.Capacity(), 0.0f);
  const long frames = long(in.left.size());
  for (auto _ : ioState) {
    int error = 0;
    SRC_STATE* state = src_new(inType, 2, &error);
    if (state == nullptr) {
      ioState.SkipWithError(src_strerror(error));
      return;
    }
    out.frames = 0;
    long position = 0;
    for (;;) {
      SRC_DATA data{};
      data.data_in = in.interleaved.data() + 2 * position;
      data.input_frames = std::min(4096L, frames - position);
      data.data_out = out.interleaved.data() + 2 * out.frames;
      data.output_frames = std::min(8192L, long(out.Capacity() - out.frames));
      data.end_of_input = position + data.input_frames >= frames;
      data.src_ratio = double(inDirection.to) / inDirection.from;
      if ((error = src_process(state, &data)) != 0) break;
      position += data.input_frames_used;
      out.frames += size_t(data.output_frames_gen);
      if (data.end_of_input && data.output_frames_gen == 0) break;
    }
    src_delete(state);
    if (error != 0) {
      ioState.SkipWithError(src_strerror(error));
      return;
    }
  }
  Measure(ioState, inName, inDirection, out);
}

void Soxr(benchmark::State& ioState, const std::string& inName, Direction inDirection) {
  const Audio& in = Input(inDirection.from);
  Output out(inDirection);
  const size_t frames = in.left.size();
  for (auto _ : ioState) {
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(inDirection.from, inDirection.to, 2, &error, &io, &quality, &runtime);
    if (error != nullptr) {
      ioState.SkipWithError(error);
      return;
    }
    out.frames = 0;
    for (size_t position = 0;;) {
      const size_t n = std::min<size_t>(4096, frames - position);
      const float* ins[] = {in.left.data() + position, in.right.data() + position};
      float* outs[] = {out.left.data() + out.frames, out.right.data() + out.frames};
      size_t used = 0, made = 0;
      error = soxr_process(soxr, n > 0 ? ins : nullptr, n, &used, outs, std::min<size_t>(8192, out.Capacity() - out.frames),
                           &made);
      position += used;
      out.frames += made;
      if (error != nullptr || (n == 0 && made == 0)) break;
    }
    soxr_delete(soxr);
  }
  Measure(ioState, inName, inDirection, out);
}


// One device buffer of the PlayList's rate path: a 48 kHz stream to 512 frames at 44.1 kHz (557 or 558
// frames in, in the pattern the PlayList's reads give), or fast forward (1024 in), stereo, written or added;
// beside the plain copy of the 512 output frames of both channels from the input (the least any converter
// writing them must do). The input walks through a stretch that stays in the caches, as the frames a
// region's read has just written do; its samples have full mantissas, or are those of 16-bit files (the
// PlayList's regions at unity gain). Written 16-bit buffers also with their peaks, as a meter takes them:
// measured by the converter as it writes them, or by the meters' own pass over the output after it.
constexpr size_t kBufferStretch = 16384;
const Audio& SixteenBitStretch() {
  static const Audio stretch = [] {
    const Audio& in = Input(48000);
    Audio quantized;
    for (size_t i = 0; i < kBufferStretch; ++i) {
      quantized.left.push_back(std::round(in.left[i] * 32768.0f) / 32768.0f);
      quantized.right.push_back(std::round(in.right[i] * 32768.0f) / 32768.0f);
    }
    return quantized;
  }();
  return stretch;
}
enum BufferWay : UInt8 { kWritten, kAdded, kWrittenWithPeaks, kWrittenThenPeakPass };
void LinearBuffer(benchmark::State& ioState, UInt32 inStepTwo, UInt8 inWay, bool inSixteenBit) {
  const Audio& in = inSixteenBit ? SixteenBitStretch() : Input(48000);
  std::vector<float> left(512), right(512);
  float* outs[] = {left.data(), right.data()};
  CLinearResampler resampler;
  resampler.Initialize();
  size_t position = 0;
  double owed = 0.0;
  for (auto _ : ioState) {
    UInt32 n = 1024;
    if (inStepTwo == 0) {
      owed += 512.0 * 48000.0 / 44100.0;
      n = UInt32(owed);
      owed -= n;
    }
    if (position + n > kBufferStretch) position = 0;
    float* ins[] = {const_cast<float*>(in.left.data()) + position, const_cast<float*>(in.right.data()) + position};
    float peaks[2] = {0.0f, 0.0f};
    if (inWay == kWrittenWithPeaks) {
      benchmark::DoNotOptimize(resampler.ProcessWithPeaks(ins, 2, n, outs, 512, peaks));
    } else {
      const UInt32 made = resampler.Process(ins, 2, n, outs, 512, inWay == kAdded ? 1 : 0);
      if (inWay == kWrittenThenPeakPass)
        CNumericalUtilities::GetMaxAbsFVett(outs[0], outs[1], SInt32(made), &peaks[0], &peaks[1]);
      benchmark::DoNotOptimize(made);
    }
    benchmark::DoNotOptimize(peaks);
    benchmark::ClobberMemory();
    position += n;
  }
  ioState.SetItemsProcessed(int64_t(ioState.iterations()) * 512);
}

void CopyBuffer(benchmark::State& ioState) {
  const Audio& in = Input(48000);
  std::vector<float> left(512), right(512);
  size_t position = 0;
  for (auto _ : ioState) {
    if (position + 558 > kBufferStretch) position = 0;
    std::memcpy(left.data(), in.left.data() + position, 512 * sizeof(float));
    std::memcpy(right.data(), in.right.data() + position, 512 * sizeof(float));
    benchmark::ClobberMemory();
    position += 557;
  }
  ioState.SetItemsProcessed(int64_t(ioState.iterations()) * 512);
}

// "/" and the direction's name (appended, not concatenated: GCC 12 warns wrongly of the latter at -O3).
std::string Suffix(const Direction& inDirection) {
  std::string suffix = "/";
  suffix.append(inDirection.name);
  return suffix;
}

struct Entry {
  std::string label;
  std::string name;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<Entry> entries;
  auto add = [&](const std::string& inLabel, const std::string& inName, auto inRegister) {
    entries.push_back({inLabel, inName});
    inRegister(inName)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  for (const Direction& d : kDirections) {
    const std::string suffix = Suffix(d);
    auto reg = [&](auto inFunction, auto... inArguments) {
      return [=](const std::string& inName) {
        return benchmark::RegisterBenchmark(inName.c_str(), inFunction, inName, inArguments...);
      };
    };
    add("ours linear", "linear/ours" + suffix, reg(OursLinear, d));
    add("SRC_LINEAR", "linear/libsamplerate" + suffix, reg(Libsamplerate, d, int(SRC_LINEAR)));
    add("ours 90 dB, 500 Hz", "sinc/ours_90dB" + suffix, reg(OursConverter, d, 90.0, 500.0));
    add("ours 60 dB, 1000 Hz", "sinc/ours_60dB" + suffix, reg(OursConverter, d, 60.0, 1000.0));
    add("SRC_SINC_FASTEST", "sinc/libsamplerate_fastest" + suffix, reg(Libsamplerate, d, int(SRC_SINC_FASTEST)));
    add("SRC_SINC_MEDIUM_QUALITY", "sinc/libsamplerate_medium" + suffix,
        reg(Libsamplerate, d, int(SRC_SINC_MEDIUM_QUALITY)));
    add("soxr very high (rate -v)", "sinc/soxr_vhq" + suffix, reg(Soxr, d));
  }
  benchmark::RegisterBenchmark("buffer/linear_48k_to_44.1k_512", LinearBuffer, 0u, UInt8(0), false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("buffer/linear_48k_to_44.1k_512_added", LinearBuffer, 0u, UInt8(1), false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("buffer/linear_48k_to_44.1k_512_16bit", LinearBuffer, 0u, UInt8(0), true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("buffer/linear_48k_to_44.1k_512_16bit_added", LinearBuffer, 0u, UInt8(1), true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("buffer/linear_48k_to_44.1k_512_16bit_with_peaks", LinearBuffer, 0u,
                               UInt8(kWrittenWithPeaks), true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("buffer/linear_48k_to_44.1k_512_16bit_then_peak_pass", LinearBuffer, 0u,
                               UInt8(kWrittenThenPeakPass), true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("buffer/linear_step_2_512", LinearBuffer, 1u, UInt8(0), false)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("buffer/copy_512", CopyBuffer)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  for (const Direction& d : kDirections) {
    const std::string suffix = Suffix(d);
    const double linear = reporter.Time("linear/libsamplerate" + suffix);
    const double medium = reporter.Time("sinc/libsamplerate_medium" + suffix);
    std::printf("\n%s, %u s of stereo: speed = their time / ours (above 1.0: faster than they are)\n", d.name,
                kSeconds);
    std::printf("%-26s %9s %12s %12s %10s %10s\n", "", "ms", "/SRC_LINEAR", "/SRC_MEDIUM", "SNR 1k", "SNR 10k");
    for (const Entry& e : entries) {
      if (e.name.size() < suffix.size() || e.name.compare(e.name.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      const double ms = reporter.Time(e.name);
      if (ms == 0) continue;  // filtered out or failed
      const Quality q = sQuality[e.name];
      std::printf("%-26s %9.0f %12.2f %12.2f %10.1f %10.1f\n", e.label.c_str(), ms,
                  linear > 0 ? linear / ms : 0.0, medium > 0 ? medium / ms : 0.0, q.left, q.right);
    }
  }
  std::printf("\ngoals: ours linear /SRC_LINEAR >= 1.0; ours 90 dB /SRC_MEDIUM >= 1.0\n");
  for (const Direction& d : kDirections) {
    const std::string suffix = Suffix(d);
    const double linear = reporter.Time("linear/libsamplerate" + suffix);
    const double medium = reporter.Time("sinc/libsamplerate_medium" + suffix);
    const double oursLinear = reporter.Time("linear/ours" + suffix);
    const double ours90 = reporter.Time("sinc/ours_90dB" + suffix);
    if (oursLinear > 0 && linear > 0)
      std::printf("%s: ours linear, SRC_LINEAR's time / ours %.2f (goal: at least 1.0)\n", d.name, linear / oursLinear);
    if (ours90 > 0 && medium > 0)
      std::printf("%s: ours 90 dB, SRC_SINC_MEDIUM_QUALITY's time / ours %.2f (goal: at least 1.0)\n", d.name,
                  medium / ours90);
  }
  benchmark::Shutdown();
  return 0;
}
