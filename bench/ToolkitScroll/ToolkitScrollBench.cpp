// The scroller's speed, offscreen: a view 1920 x 400 showing an image 158,760,000 pixels wide (an hour of
// audio at 44.1 kHz, one frame per pixel) in a scroller with its horizontal bar; the thumb dragged across
// the whole range in 600 steps, each step the bar's value set and its action procedure called (part 129),
// the scroller's scroll of the view, the view's messages and the repaint of the view, against a plain
// QPainter fill of a 1920 x 400 image in the same run; and beside QPainter drawing the view's own picture
// (the same fill and its one-pixel columns every 100 pixels), which shows what the layers add to it.
//
// The goals: a step in at most 1.5 times the fill's time, and every step within 16.7 ms (60 frames a
// second). After the runs a table gives the ratios and the slowest step. --benchmark_repetitions=N
// steadies it on a busy machine.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QWidget>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Support/BenchWindow.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 400;
constexpr double kImageWidth = 158760000.0;
constexpr int kSteps = 600;

// The image: the dark back plane and a column every 100 image pixels, drawn through the origin.
class CXBenchImage : public CXScrollableView {
public:
  explicit CXBenchImage(HIViewRef inView) : CXScrollableView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXBenchImage");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXBenchImage>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'bnIm', 'bnIm'}; }

protected:
  void Draw(RgnHandle, CGContextRef inContext) override {
    const TRect bounds = Bounds();
    CGContextSetRGBFillColor(inContext, 0x31 / 255.0f, 0x31 / 255.0f, 0x31 / 255.0f, 1);
    CGContextFillRect(inContext, bounds);
    CGContextSetShouldAntialias(inContext, false);
    CGContextSetRGBStrokeColor(inContext, 0x59 / 255.0f, 0x9A / 255.0f, 0x99 / 255.0f, 1);
    const double origin = ImageOriginD().x;
    const double first = std::ceil(-origin / 100) * 100;
    for (double x = first + origin; x < bounds.Width(); x += 100) {
      CGContextMoveToPoint(inContext, static_cast<CGFloat>(x) + 0.5f, 0);
      CGContextAddLineToPoint(inContext, static_cast<CGFloat>(x) + 0.5f, static_cast<CGFloat>(bounds.Height()));
    }
    CGContextStrokePath(inContext);
  }
};

// The scroller over the width of the window and its bar below it.
constexpr const char* kWidgets =
    "  <widget class=\"CXScrollerView\" name=\"scroller\">\n"
    "   <property name=\"geometry\"><rect><x>0</x><y>0</y><width>1920</width><height>400</height></rect></property>\n"
    "   <property name=\"tbSignature\" stdset=\"0\"><string>bnSc</string></property>\n"
    "   <property name=\"tbID\" stdset=\"0\"><number>1</number></property>\n"
    "   <property name=\"cp_sClV_C002\" stdset=\"0\"><number>1</number></property>\n"
    "  </widget>\n"
    "  <widget class=\"QScrollBar\" name=\"bar\">\n"
    "   <property name=\"geometry\"><rect><x>0</x><y>400</y><width>1920</width><height>14</height></rect></property>\n"
    "   <property name=\"orientation\"><enum>Qt::Horizontal</enum></property>\n"
    "   <property name=\"tbSignature\" stdset=\"0\"><string>sClV</string></property>\n"
    "   <property name=\"tbID\" stdset=\"0\"><number>1</number></property>\n"
    "  </widget>\n";

struct Scene {
  std::unique_ptr<tph::bench::BenchWindow> window;
  CXScrollerView* scroller = nullptr;
  CXBenchImage* image = nullptr;
  ControlRef bar = nullptr;
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

bool MakeScene() {
  Scene& scene = TheScene();
  scene.window = std::make_unique<tph::bench::BenchWindow>(
      "Scroller", 0, 40, 1920, 414, kWidgets,
      "  <customwidget><class>CXScrollerView</class><extends>QWidget</extends><header>CXScrollerView.h</header>"
      "</customwidget>\n");
  if (scene.window->Get() == nullptr) return false;
  HIViewRef placeholder = nullptr;
  const ControlID id{'bnSc', 1};
  GetControlByID(scene.window->Get(), &id, &placeholder);
  scene.scroller = CXViewCreator<CXScrollerView, CXScrollerViewPrms>::Create(placeholder, nullptr, 1, nullptr);
  if (scene.scroller == nullptr || scene.scroller->GetHorizontalBar() == nullptr) return false;
  scene.bar = scene.scroller->GetHorizontalBar();
  CXViewCreator<CXBenchImage>::Create(nullptr, CXBenchImage::GetClassID(), nullptr, CGRectMake(0, 0, 10, 10), nullptr,
                                      &scene.image, nullptr);
  if (scene.image == nullptr) return false;
  scene.image->ResizeImageToD(CXImageSize{kImageWidth, kHeight}, false);
  return scene.scroller->InstallView(scene.image) == 0;
}

double sSlowestStep = 0;

void ThumbDraggedAcrossAnHour(benchmark::State& state) {
  Scene& scene = TheScene();
  ControlActionUPP action = GetControlAction(scene.bar);
  const SInt32 maximum = GetControl32BitMaximum(scene.bar);
  // The view painted as the window's backing store would take it: through its paint event into an image.
  QWidget* widget = platform::toolbox::WidgetOf(scene.image->GetViewRef());
  static QImage sTarget(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  if (widget == nullptr) {
    state.SkipWithError("the view has no widget");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SetControl32BitValue(scene.bar, static_cast<SInt32>(static_cast<SInt64>(maximum) * (step % (kSteps + 1)) / kSteps));
    action(scene.bar, kControlIndicatorPart);
    widget->render(&sTarget, QPoint(), QRegion(), QWidget::DrawChildren);  // the view paints its whole area
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sSlowestStep = std::max(sSlowestStep, seconds);
    ++step;
  }
  state.SetItemsProcessed(state.iterations());
}

void QPainterFill(benchmark::State& state) {
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&sImage);
    painter.fillRect(0, 0, kWidth, kHeight, QColor(0x31, 0x31, 0x31));
    painter.end();
    benchmark::DoNotOptimize(sImage.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}

// The picture the view paints, drawn with QPainter's own calls: the fill, then an unsmoothed one-pixel
// column every 100 pixels (19 or 20 in the view; 19 here), each of the 400 rows on a cache line of its own.
void QPainterSamePicture(benchmark::State& state) {
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&sImage);
    painter.fillRect(0, 0, kWidth, kHeight, QColor(0x31, 0x31, 0x31));
    painter.setPen(QPen(QColor(0x59, 0x9A, 0x99), 1));
    for (int x = 50; x < kWidth; x += 100) painter.drawLine(x, 0, x, kHeight - 1);
    painter.end();
    benchmark::DoNotOptimize(sImage.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ThumbDraggedAcrossAnHour)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterSamePicture)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        const double ours = inReporter.Time("ThumbDraggedAcrossAnHour");
        const double fill = inReporter.Time("QPainterFill");
        std::printf("\na step of the thumb / a QPainter fill of the view's area (goal: at most 1.5)\n");
        if (ours > 0 && fill > 0) std::printf("  %.2f\n", ours / fill);
        const double picture = inReporter.Time("QPainterSamePicture");
        std::printf("a step of the thumb / QPainter drawing the view's picture (what the layers add)\n");
        if (ours > 0 && picture > 0) std::printf("  %.2f\n", ours / picture);
        std::printf("QPainter drawing the view's picture / its fill alone (the picture's own share)\n");
        if (picture > 0 && fill > 0) std::printf("  %.2f\n", picture / fill);
        std::printf("the slowest step: %.2f ms (goal: within 16.7)\n", sSlowestStep * 1000);
      },
      [] { TheScene().window.reset(); });
}
