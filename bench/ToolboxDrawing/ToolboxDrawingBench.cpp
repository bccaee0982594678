// Drawing speed of the Core Graphics layer over QPainter: the views' two heavy patterns in a 4096 x 256
// view (a waveform's 4096-point polyline, and 4096 one-pixel rectangles as a meter or a table draws its
// cells), unsmoothed as the views draw them and with recording off, against QPainter drawing the same
// directly into the same image in the same run.
//
// QPainter's rectangles are filled with a colour, the usual call (which sets its fill up again for every
// rectangle); the same with a brush made once, QPainter's fastest way, is measured beside them.
//
// The goal: at most 1.3 times QPainter's time. After the runs a table gives our time divided by
// QPainter's for each pattern. --benchmark_repetitions=N steadies the ratios on a busy machine (the table
// then compares the fastest repetitions); pin the run to one core (taskset -c N).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Support/RunTimesReporter.h"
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

template <class Fill>
void QtRectsBy(benchmark::State& state, const Fill& inFill) {
  QPainter painter(&Canvas());
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      const CGRect r = CellOf(i);
      painter.fillRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height), inFill);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void QtRects(benchmark::State& state) { QtRectsBy(state, QColor::fromRgbF(0.9f, 0.25f, 0.2f)); }
void QtRectsBrush(benchmark::State& state) { QtRectsBy(state, QBrush(QColor::fromRgbF(0.9f, 0.25f, 0.2f))); }

BENCHMARK(CGPolyline);
BENCHMARK(QtPolyline);
BENCHMARK(CGRects);
BENCHMARK(QtRects);
BENCHMARK(QtRectsBrush);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  Canvas().fill(Qt::white);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours[] = {reporter.Time("CGPolyline"), reporter.Time("CGRects")};
  const double theirs[] = {reporter.Time("QtPolyline"), reporter.Time("QtRects")};
  const double brush = reporter.Time("QtRectsBrush");
  std::printf("\nour time / QPainter's time (goal: at most 1.3)\n");
  const char* patterns[] = {"Polyline", "Rects"};
  for (int i = 0; i < 2; ++i) {
    if (ours[i] > 0 && theirs[i] > 0) std::printf("  %-10s %.2f\n", patterns[i], ours[i] / theirs[i]);
  }
  if (ours[1] > 0 && brush > 0) std::printf("  Rects against QPainter's brush made once: %.2f\n", ours[1] / brush);
  benchmark::Shutdown();
  return 0;
}
