// Speed of the theme's text boxes: 1000 one-line boxes whose texts are cut at the end to fit (as a table
// or a list of names draws its cells), through HIThemeDrawTextBox over QPainter, against QPainter drawing
// the same texts elided by QFontMetrics::elidedText directly into the same image in the same run, in the
// same font.
//
// The goal: at most 1.3 times QPainter's time. After the runs a table gives our time divided by
// QPainter's. --benchmark_repetitions=N steadies the ratio on a busy machine (the table then compares the
// fastest repetitions); pin the run to one core (taskset -c N).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kBoxWidth = 140;
constexpr int kBoxHeight = 16;

QImage& Canvas() {
  static QImage sImage(kBoxWidth * 4, kBoxHeight * 250, QImage::Format_ARGB32_Premultiplied);
  return sImage;
}

// Names longer than their box: a different one in each cell.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> sTexts = [] {
    std::vector<std::string> texts;
    for (int i = 0; i < kBoxes; ++i) {
      texts.push_back("Session " + std::to_string(i) + " - Take " + std::to_string(i * 7 % 97) +
                      " (stereo, 24-bit, 96 kHz).aiff");
    }
    return texts;
  }();
  return sTexts;
}

const std::vector<CFStringRef>& Strings() {
  static const std::vector<CFStringRef> sStrings = [] {
    std::vector<CFStringRef> strings;
    for (const std::string& text : Texts()) {
      strings.push_back(CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
    }
    return strings;
  }();
  return sStrings;
}

QRectF BoxOf(int i) { return QRectF((i % 4) * kBoxWidth, (i / 4) * kBoxHeight, kBoxWidth, kBoxHeight); }

void ThemeTextBoxes(benchmark::State& state) {
  QPainter painter(&Canvas());
  platform::toolbox::TBCGContextScope scope(painter, nullptr);
  CGContextRef c = scope.Context();
  CGContextSetRGBFillColor(c, 0.07f, 0.07f, 0.07f, 1);
  HIThemeTextInfo info{kHIThemeTextInfoVersionZero, kThemeStateActive, kThemeSmallSystemFont,
                       kHIThemeTextHorizontalFlushLeft, kHIThemeTextVerticalFlushCenter, kHIThemeTextBoxOptionNone,
                       kHIThemeTextTruncationEnd, 1, false};
  for (auto _ : state) {
    for (int i = 0; i < kBoxes; ++i) {
      const QRectF r = BoxOf(i);
      const HIRect box = CGRectMake(r.x(), r.y(), r.width(), r.height());
      HIThemeDrawTextBox(Strings()[i], &box, &info, c, kHIThemeOrientationNormal);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBoxes);
}

void QtElidedTexts(benchmark::State& state) {
  QPainter painter(&Canvas());
  const QFont font = platform::toolbox::QtThemeFont(kThemeSmallSystemFont);
  painter.setFont(font);
  painter.setPen(QColor::fromRgbF(0.07f, 0.07f, 0.07f));
  const QFontMetricsF metrics(font);
  std::vector<QString> texts;
  for (const std::string& text : Texts()) texts.push_back(QString::fromStdString(text));
  for (auto _ : state) {
    for (int i = 0; i < kBoxes; ++i) {
      const QRectF r = BoxOf(i);
      painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       metrics.elidedText(texts[i], Qt::ElideRight, r.width()));
    }
  }
  state.SetItemsProcessed(state.iterations() * kBoxes);
}

BENCHMARK(ThemeTextBoxes);
BENCHMARK(QtElidedTexts);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  Canvas().fill(Qt::white);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Time("ThemeTextBoxes");
  const double theirs = reporter.Time("QtElidedTexts");
  std::printf("\nour time / QPainter's time (goal: at most 1.3)\n");
  if (ours > 0 && theirs > 0) std::printf("  ThemeTextBoxes %.2f\n", ours / theirs);
  benchmark::Shutdown();
  return 0;
}
