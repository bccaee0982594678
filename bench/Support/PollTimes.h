// What the poll benchmarks share: the steady clock, the seconds between two of its points, the median of
// measured times.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace tph::bench {

using PollClock = std::chrono::steady_clock;

inline double Seconds(PollClock::time_point inFrom, PollClock::time_point inTo) {
  return std::chrono::duration<double>(inTo - inFrom).count();
}

inline double Median(std::vector<double> inValues) {
  if (inValues.empty()) return 0;
  std::sort(inValues.begin(), inValues.end());
  return inValues[inValues.size() / 2];
}

}  // namespace tph::bench
