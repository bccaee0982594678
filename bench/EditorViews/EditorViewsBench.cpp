// The editor's waveform view, offscreen: a full redraw of a 1920 x 400 view of a stereo file an hour long at
// 44.1 kHz (TPH_EDITOR_BENCH_SECONDS shortens it), scrolled to its middle, at 1, 100 and 4096 frames per
// pixel, through its paint event into an image; beside it, in the same run, the same fetch of the overview
// followed by QPainter filling the back plane and drawing each channel's points as one polyline (the
// samples joined at 1 frame per pixel, each column's extremes otherwise), unsmoothed, into an image of
// the same size. The fetch alone is measured too: it is the same work on both sides.
//
// The goal: a redraw in at most 1.5 times the QPainter drawing's time at each zoom. After the runs a table
// gives the ratios. --benchmark_repetitions=N steadies them on a busy machine.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Editor/Views/CXAudioSampleWaveformGUI.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Support/BenchWindow.h"
#include "Support/LongSample.h"
#include "Support/OverviewPolyline.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 400;

// The view with its zoom set exactly (the editor's zooms keep multiples of 128 as they are).
class CXBenchWaveform : public CXAudioSampleWaveformGUI {
public:
  explicit CXBenchWaveform(HIViewRef inView) : CXAudioSampleWaveformGUI(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXBenchWaveform");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXBenchWaveform>(GetClassID()); }
  void ZoomTo(SInt32 inFramesPerPixel, UInt32 inFrames) {
    StoreAudioFramesPerPix(inFramesPerPixel);
    ResizeImageToD(CXImageSize{double(inFrames) / inFramesPerPixel, kHeight}, false);
    ScrollToD(CXImagePoint{double(inFrames) / inFramesPerPixel / 2, 0}, false);
  }
};

constexpr const char* kWidgets =
    "  <widget class=\"CXBenchWaveform\" name=\"waveform\">\n"
    "   <property name=\"geometry\"><rect><x>0</x><y>0</y><width>1920</width><height>400</height></rect></property>\n"
    "   <property name=\"tbSignature\" stdset=\"0\"><string>aswG</string></property>\n"
    "   <property name=\"tbID\" stdset=\"0\"><number>1</number></property>\n"
    "  </widget>\n";

struct Scene {
  std::string folder;
  std::unique_ptr<tph::bench::BenchWindow> window;
  std::unique_ptr<CAudioSample> sample;
  CXBenchWaveform* view = nullptr;
  UInt32 frames = 0;
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

bool MakeScene() {
  Scene& scene = TheScene();
  tph::bench::LongSample opened;
  const bool made = tph::bench::OpenLongSample("EditorViewsBench", opened);
  scene.folder = opened.folder;  // removed at the end, whatever happened
  if (!made) return false;
  scene.frames = opened.frames;
  scene.sample = std::move(opened.sample);
  scene.window = std::make_unique<tph::bench::BenchWindow>(
      "EditorViews", 0, 40, kWidth, kHeight, kWidgets,
      "  <customwidget><class>CXBenchWaveform</class><extends>QWidget</extends><header>CXBenchWaveform.h</header>"
      "</customwidget>\n");
  if (scene.window->Get() == nullptr) return false;
  HIViewRef placeholder = nullptr;
  const ControlID id{'aswG', 1};
  GetControlByID(scene.window->Get(), &id, &placeholder);
  scene.view = CXViewCreator<CXBenchWaveform, CXAudioSampleWaveformGUIPrms>::Create(placeholder, nullptr, 1, nullptr);
  return scene.view != nullptr && scene.view->Initialize(scene.sample.get()) == 0;
}

void Redraw(benchmark::State& state, SInt32 inFramesPerPixel) {
  Scene& scene = TheScene();
  scene.view->ZoomTo(inFramesPerPixel, scene.frames);
  QWidget* widget = platform::toolbox::WidgetOf(scene.view->GetViewRef());
  static QImage sTarget(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) widget->render(&sTarget, QPoint(), QRegion(), QWidget::DrawChildren);
  state.SetItemsProcessed(state.iterations());
}

// The overview of the view's columns (and the sample on each side at 1 frame per pixel), as the view asks.
SInt16 Fetch(COverviewBuffer& ioBuffer, SInt32 inFramesPerPixel, UInt32 inFrom, UInt32 inCount) {
  ioBuffer.SetFramesPerPixel(inFramesPerPixel);
  ioBuffer.SetFrom(inFrom);
  return TheScene().sample->GetOverviews(&ioBuffer, inCount);
}

void FetchAlone(benchmark::State& state, SInt32 inFramesPerPixel) {
  const SInt32 fpp = inFramesPerPixel;
  COverviewBuffer buffer;
  buffer.Initialize(2, 4096, 0, fpp);
  const UInt32 from = TheScene().frames / 2;
  for (auto _ : state) benchmark::DoNotOptimize(Fetch(buffer, fpp, from, kWidth + 2));
  state.SetItemsProcessed(state.iterations());
}

void QPainterPolyline(benchmark::State& state, SInt32 inFramesPerPixel) {
  const SInt32 fpp = inFramesPerPixel;
  COverviewBuffer buffer;
  buffer.Initialize(2, 4096, 0, fpp);
  const UInt32 from = TheScene().frames / 2;
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QPolygonF points[2];
  for (auto _ : state) {
    Fetch(buffer, fpp, from, kWidth + 2);
    tph::bench::DrawOverviewPolylines(sImage, buffer.GetBufferArray(), kWidth, fpp != 1, 200.0, points);
    benchmark::DoNotOptimize(sImage.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}

// Named by their zoom ("Redraw/100"), so that the table finds each.
BENCHMARK_CAPTURE(Redraw, 1, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Redraw, 100, 100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Redraw, 4096, 4096)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QPainterPolyline, 1, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QPainterPolyline, 100, 100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QPainterPolyline, 4096, 4096)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FetchAlone, 1, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FetchAlone, 100, 100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FetchAlone, 4096, 4096)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        std::printf("\na full redraw of the view / the fetch and QPainter's polylines (goal: at most 1.5)\n");
        for (const char* fpp : {"1", "100", "4096"}) {
          const std::string suffix = std::string("/") + fpp;
          std::printf("  %5s frames per pixel  %.2f   (the fetch alone: %.0f%% of QPainter's)\n", fpp,
                      inReporter.Ratio("Redraw" + suffix, "QPainterPolyline" + suffix),
                      100.0 * inReporter.Ratio("FetchAlone" + suffix, "QPainterPolyline" + suffix));
        }
      },
      [] {
        Scene& scene = TheScene();
        scene.window.reset();
        scene.sample.reset();
        CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
        if (!scene.folder.empty()) std::filesystem::remove_all(scene.folder);
      });
}
