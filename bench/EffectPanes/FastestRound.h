// The panes' benchmarks' timing: the fastest of several rounds of a run repeated, in seconds per run.
#pragma once

#include <algorithm>
#include <chrono>

namespace effect_panes_bench {

template <class F>
double Fastest(int inRounds, int inRuns, F&& inRun) {
  using Clock = std::chrono::steady_clock;
  double fastest = 1e9;
  for (int r = 0; r < inRounds; ++r) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < inRuns; ++i) inRun();
    fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count() / inRuns);
  }
  return fastest;
}

}  // namespace effect_panes_bench
