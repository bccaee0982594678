// What the poll benchmarks share: the steady clock, the seconds between two of its points, the median of
// measured times, and an image of the bundle's Resources/Images in QPainter's fastest format.
#pragma once

#include <QImage>
#include <QString>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "System/MainBundle.h"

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

inline QImage BundleImage(const std::string& inName) {
  return QImage(QString::fromStdString(platform::system::MainBundleRoot() + "/Resources/Images/" + inName))
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace tph::bench
