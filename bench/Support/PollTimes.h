// What the poll benchmarks share: seconds between two points of the steady clock, the median of timings and
// an image of the bundle's Resources/Images in QPainter's fastest format.
#pragma once

#include <QImage>
#include <QString>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "System/MainBundle.h"

namespace benchpoll {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point inFrom, Clock::time_point inTo) {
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

}  // namespace benchpoll
