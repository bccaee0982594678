// Speed of a nine-piece panel, offscreen: a panel of 3840 x 2160 (32-px pieces, corners at their size, the edges
// and the centre stretched) drawn through its draw event into an image of its size, against QPainter drawing the
// same nine decoded pieces into the same nine rectangles of the same image, in the same run.
//
// The goal: at most 1.3 times QPainter's time. After the runs a table gives our time divided by QPainter's.
// --benchmark_repetitions=N steadies the ratio on a busy machine; pin the run to one core (taskset -c N).
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "CoreFoundation/Testing/CFTesting.h"
#include "GUI/Toolkit/Decor/CXBackSquareView.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kPiece = 32;
constexpr size_t kPieces = CXBackSquareView::kPieces;

QImage& Canvas() {
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  return sImage;
}

// A bundle of the nine pieces, each a gradient of its own (so no copy can be shortened), in a private folder.
std::string& BundleRoot() {
  static std::string sRoot;
  return sRoot;
}

std::string PieceName(size_t inPiece) { return "BenchPanel" + std::to_string(inPiece) + ".png"; }

bool WriteBundle() {
  char folder[] = "/tmp/tph-panels-XXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  BundleRoot() = folder;
  const std::filesystem::path images = std::filesystem::path(folder) / "Resources" / "Images";
  std::error_code error;
  std::filesystem::create_directories(images, error);
  if (error) return false;
  for (size_t i = 0; i < kPieces; ++i) {
    QImage piece(kPiece, kPiece, QImage::Format_ARGB32);
    for (int y = 0; y < kPiece; ++y) {
      for (int x = 0; x < kPiece; ++x) piece.setPixel(x, y, qRgb(static_cast<int>(20 * i), x * 8, y * 8));
    }
    if (!piece.save(QString::fromStdString((images / PieceName(i)).string()), "PNG")) return false;
  }
  return true;
}

struct Panel {
  CXBackSquareView* view = nullptr;
  EventRef draw = nullptr;
};

Panel& Made() {
  static Panel sPanel;
  static const bool sBuilt = [] {
    CXBackSquareViewPrms prms;
    for (size_t i = 0; i < kPieces; ++i) {
      const std::string name = PieceName(i);
      prms.mNames[i][0] = static_cast<UInt8>(name.size());
      std::memcpy(prms.mNames[i] + 1, name.data(), name.size());
    }
    prms.mGraphicsKind = kCXImageKindPNG;
    const HIRect frame = CGRectMake(0, 0, kWidth, kHeight);
    CXBackSquareView::Create(nullptr, &prms, frame, nullptr, &sPanel.view, nullptr);
    if (sPanel.view != nullptr) HIViewSetFrame(sPanel.view->GetViewRef(), &frame);  // in no window: sized here
    CreateEvent(nullptr, kEventClassControl, kEventControlDraw, 0, 0, &sPanel.draw);
    return true;
  }();
  (void)sBuilt;
  return sPanel;
}

void PanelDrawn(benchmark::State& state) {
  Panel& panel = Made();
  for (size_t i = 0; panel.view != nullptr && i < kPieces; ++i) {
    if (panel.view->GetPiece(i) == nullptr) panel.view = nullptr;
  }
  if (panel.view == nullptr) {
    state.SkipWithError("the panel or one of its pieces was not made");
    return;
  }
  QPainter painter(&Canvas());
  platform::toolbox::TBCGContextScope scope(painter, nullptr);
  CGContextRef c = scope.Context();
  SetEventParameter(panel.draw, kEventParamCGContextRef, typeCGContextRef, sizeof(c), &c);
  for (auto _ : state) SendEventToEventTarget(panel.draw, GetControlEventTarget(panel.view->GetViewRef()));
  state.SetItemsProcessed(state.iterations());
}

void QtNinePieces(benchmark::State& state) {
  std::array<QImage, kPieces> pieces;
  std::array<CGSize, kPieces> sizes{};
  for (size_t i = 0; i < kPieces; ++i) {
    // Decoded into the form the layer keeps its images in.
    pieces[i] = QImage(QString::fromStdString(BundleRoot() + "/Resources/Images/" + PieceName(i)))
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pieces[i].isNull()) {
      state.SkipWithError("a piece did not decode");
      return;
    }
    sizes[i] = CGSizeMake(kPiece, kPiece);
  }
  const std::array<CGRect, kPieces> rects = CXBackSquareView::Layout(sizes, CGSizeMake(kWidth, kHeight));
  QPainter painter(&Canvas());
  for (auto _ : state) {
    for (size_t i = 0; i < kPieces; ++i) {
      const CGRect& r = rects[i];
      if (r.size.width <= 0 || r.size.height <= 0) continue;
      painter.drawImage(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height), pieces[i]);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(PanelDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(QtNinePieces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  if (!WriteBundle()) {
    std::fprintf(stderr, "the pieces could not be written\n");
    return 1;
  }
  CFTesting::SetMainBundleRoot(BundleRoot());
  Canvas().fill(Qt::black);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Time("PanelDrawn");
  const double theirs = reporter.Time("QtNinePieces");
  std::printf("\nour time / QPainter's time (goal: at most 1.3)\n");
  if (ours > 0 && theirs > 0) std::printf("  PanelDrawn %.2f\n", ours / theirs);
  benchmark::Shutdown();
  if (Made().view != nullptr) CFRelease(Made().view->GetViewRef());
  std::error_code ignored;
  std::filesystem::remove_all(BundleRoot(), ignored);
  TBShutDown();
  return 0;
}
