// Drawing speed of the Core Graphics layer over QPainter: the views' two heavy patterns in a 4096 x 256
// view (a waveform's 4096-point polyline, and 4096 one-pixel rectangles as a meter or a table draws its
// cells), unsmoothed as the views draw them and with recording off, against QPainter drawing the same
// directly into the same image in the same run.
//
// The goal: at most 1.3 times QPainter's time. After the runs a table gives our time divided by
// QPainter's for each pattern. --benchmark_repetitions=N steadies the ratios on a busy machine (the table
// then compares the fastest repetitions).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Toolbox/CoreGraphics.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 256;
constexpr int kCount = 4096;

QImage& Canvas() {
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  return sImage;
}

const std::vector<CGPoint>& Points() {
  static const std::vector<CGPoint> sPoints = [] {
    std::vector<CGPoint> points;
    for (int i = 0; i < kCount; ++i) {
      points.push_back(CGPointMake(static_cast<CGFloat>(i), static_cast<CGFloat>(128 + 100 * std::sin(i * 0.05))));
    }
    return points;
  }();
  return sPoints;
}

CGRect CellOf(int i) { return CGRectMake(static_cast<CGFloat>(i), static_cast<CGFloat>((i * 37) % kHeight), 1, 1); }

void CGPolyline(benchmark::State& state) {
  QPainter painter(&Canvas());
  platform::toolbox::TBCGContextScope scope(painter, nullptr);
  CGContextRef c = scope.Context();
  CGContextSetShouldAntialias(c, false);
  CGContextSetRGBStrokeColor(c, 0.35f, 0.6f, 0.6f, 1);
  for (auto _ : state) {
    CGContextAddLines(c, Points().data(), Points().size());
    CGContextStrokePath(c);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void QtPolyline(benchmark::State& state) {
  QPainter painter(&Canvas());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor::fromRgbF(0.35f, 0.6f, 0.6f), 1));
  QPolygonF polygon;
  for (const CGPoint& p : Points()) polygon << QPointF(p.x, p.y);
  for (auto _ : state) painter.drawPolyline(polygon);
  state.SetItemsProcessed(state.iterations() * kCount);
}

void CGRects(benchmark::State& state) {
  QPainter painter(&Canvas());
  platform::toolbox::TBCGContextScope scope(painter, nullptr);
  CGContextRef c = scope.Context();
  CGContextSetShouldAntialias(c, false);
  CGContextSetRGBFillColor(c, 0.9f, 0.25f, 0.2f, 1);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) CGContextFillRect(c, CellOf(i));
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void QtRects(benchmark::State& state) {
  QPainter painter(&Canvas());
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QColor colour = QColor::fromRgbF(0.9f, 0.25f, 0.2f);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      const CGRect r = CellOf(i);
      painter.fillRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height), colour);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK(CGPolyline);
BENCHMARK(QtPolyline);
BENCHMARK(CGRects);
BENCHMARK(QtRects);

// Keeps the fastest time of each benchmark (over repetitions) for the ratio table.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& inRuns) override {
    for (const Run& run : inRuns) {
      if (run.run_type != Run::RT_Iteration) continue;
      const double time = run.GetAdjustedCPUTime();
      auto found = mFastest.find(run.run_name.function_name);
      if (found == mFastest.end() || time < found->second) mFastest[run.run_name.function_name] = time;
    }
    ConsoleReporter::ReportRuns(inRuns);
  }
  void PrintRatios() const {
    std::printf("\nour time / QPainter's time (goal: at most 1.3)\n");
    for (const char* pattern : {"Polyline", "Rects"}) {
      const auto ours = mFastest.find(std::string("CG") + pattern);
      const auto theirs = mFastest.find(std::string("Qt") + pattern);
      if (ours == mFastest.end() || theirs == mFastest.end() || theirs->second <= 0) continue;
      std::printf("  %-10s %.2f\n", pattern, ours->second / theirs->second);
    }
  }

private:
  std::map<std::string, double> mFastest;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  Canvas().fill(Qt::white);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
