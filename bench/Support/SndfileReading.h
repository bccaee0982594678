// The reading the audio-file benchmarks compare with: a whole file through libsndfile's sf_readf_float in
// blocks of a length, as many times as the benchmark runs (the benchmark must link libsndfile).
#pragma once

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tph::bench {

inline void SndfileReadWhole(benchmark::State& ioState, const std::string& inPath, sf_count_t inFrames,
                             sf_count_t inBlock) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(inPath.c_str(), SFM_READ, &info);
  if (sf == nullptr) {
    ioState.SkipWithError("sf_open failed");
    return;
  }
  std::vector<float> interleaved(size_t(inBlock) * size_t(info.channels));
  for (auto _ : ioState) {
    sf_seek(sf, 0, SEEK_SET);
    for (sf_count_t at = 0; at < inFrames; at += inBlock) {
      const sf_count_t count = std::min(inBlock, inFrames - at);
      if (sf_readf_float(sf, interleaved.data(), count) != count) {
        ioState.SkipWithError("sf_readf_float failed");
        break;
      }
      benchmark::DoNotOptimize(interleaved.data());
    }
  }
  sf_close(sf);
  ioState.SetItemsProcessed(int64_t(ioState.iterations()) * inFrames);
}

}  // namespace tph::bench
