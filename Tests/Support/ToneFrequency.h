// The frequency of a tone from the median spacing of its rising zero crossings (each placed between its
// two frames by their values) between two frames; the median passes over the few crossings that a grain
// effect's splices add or take away.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tph::test {

inline double ToneFrequency(const std::vector<float>& inSamples, size_t inFrom, size_t inTo, double inRate) {
  std::vector<double> spacings;
  double previous = -1.0;
  for (size_t i = inFrom + 1; i < inTo && i < inSamples.size(); ++i) {
    if (inSamples[i - 1] < 0.0f && inSamples[i] >= 0.0f) {
      const double at = double(i - 1) + double(inSamples[i - 1]) / double(inSamples[i - 1] - inSamples[i]);
      if (previous >= 0.0) spacings.push_back(at - previous);
      previous = at;
    }
  }
  if (spacings.empty()) return 0.0;
  std::nth_element(spacings.begin(), spacings.begin() + std::ptrdiff_t(spacings.size() / 2), spacings.end());
  return inRate / spacings[spacings.size() / 2];
}

}  // namespace tph::test
