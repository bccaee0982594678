// The editor's scrolling waveform view, offscreen, as the user moves through a file: a 1920 x 400 view of a
// stereo file an hour long at 44.1 kHz (TPH_EDITOR_BENCH_SECONDS shortens it) with its time and level rulers
// and 100 markers, above its overview and frame window, the whole window repainted at every step of
//   - a drag across the file: 600 steps from its start to its end at 128 frames per pixel;
//   - a zoom from the whole file in the view to 1 frame per pixel by halves, and back out by doubles.
// Beside each, in the same run, the same steps drawn by QPainter as one unsmoothed polyline per channel of
// the same points (the overview's fetch of the visible columns, then the polyline) into an image of the
// window's size. The goal: each sequence in at most 2 times QPainter's, and every step within 16.7 ms; the
// table after the runs gives the ratios and the slowest step of each. --benchmark_repetitions=N steadies
// them on a busy machine.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Editor/Views/CXAudioSampleFrameWindowView.h"
#include "Editor/Views/CXAudioSampleOverviewGUI.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Support/BenchWindow.h"
#include "Support/LongSample.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 400;
constexpr int kWindowWidth = 1964;
constexpr int kWindowHeight = 580;
constexpr int kDragSteps = 600;
constexpr SInt32 kDragFramesPerPixel = 128;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

std::string Widget(const char* inClass, const char* inName, int inX, int inY, int inWidth, int inHeight,
                   const char* inSignature, int inID, const std::string& inMore = "") {
  return std::string("  <widget class=\"") + inClass + "\" name=\"" + inName + "\">\n" +
         "   <property name=\"geometry\"><rect><x>" + std::to_string(inX) + "</x><y>" + std::to_string(inY) +
         "</y><width>" + std::to_string(inWidth) + "</width><height>" + std::to_string(inHeight) +
         "</height></rect></property>\n" + "   <property name=\"tbSignature\" stdset=\"0\"><string>" + inSignature +
         "</string></property>\n" + "   <property name=\"tbID\" stdset=\"0\"><number>" + std::to_string(inID) +
         "</number></property>\n" + inMore + "  </widget>\n";
}

std::string Widgets() {
  const std::string rulers =
      "   <property name=\"cp_aswG_C001\" stdset=\"0\"><number>21</number></property>\n"
      "   <property name=\"cp_aswG_C002\" stdset=\"0\"><number>22</number></property>\n"
      "   <property name=\"cp_aswG_C003\" stdset=\"0\"><number>23</number></property>\n";
  return Widget("CXTimeRulerView", "timeRuler", 0, 0, kWidth, 28, "asTR", 21) +
         Widget("CXRulerCornerView", "corner", kWidth, 0, 44, 28, "asCR", 23) +
         Widget("CXLevelRulerView", "levelRuler", kWidth, 28, 44, kHeight, "asLR", 22) +
         Widget("CXAudioSampleScrollingGUI", "scrolling", 0, 28, kWidth, kHeight, "assG", 1, rulers) +
         Widget("CXAudioSampleOverviewGUI", "overview", 0, 440, kWidth, 120, "asoG", 2) +
         Widget("CXAudioSampleFrameWindowView", "frameWindow", 0, 564, kWidth, 16, "asFW", 1440);
}

// One step of a sequence: the zoom and the frame at the left edge, as the view took them.
struct Step {
  SInt32 fpp;
  UInt32 left;
};

struct Scene {
  std::string folder;
  std::unique_ptr<tph::bench::BenchWindow> window;
  std::unique_ptr<CAudioSample> sample;
  CXAudioSampleScrollingGUI* scrolling = nullptr;
  UInt32 frames = 0;
  std::vector<Step> drag, zoom;
  double slowestMs[4] = {0, 0, 0, 0};  // drag, QPainter drag, zoom, QPainter zoom
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

// The steps as the view takes them (recorded once, then replayed on both sides).
std::vector<Step> Record(bool inZoom) {
  Scene& scene = TheScene();
  CXAudioSampleScrollingGUI& view = *scene.scrolling;
  std::vector<Step> steps;
  const auto note = [&] {
    steps.push_back({view.GetAudioFramesPerPix(), UInt32(-view.ImageOriginD().x * view.GetAudioFramesPerPix())});
  };
  if (!inZoom) {
    view.SetAudioFramesPerPix(kDragFramesPerPixel, false);
    for (int i = 0; i < kDragSteps; ++i) {
      view.ScrollToByAudioFrame(float(double(scene.frames) * i / (kDragSteps - 1)), false);
      note();
    }
    return steps;
  }
  view.DoHFullZoomOut();
  note();
  while (view.GetAudioFramesPerPix() > 1) {
    view.CXWaveformGUI::DoHZoomIn(2);
    note();
  }
  for (;;) {
    const SInt32 before = view.GetAudioFramesPerPix();
    view.DoHZoomOut(2);
    if (view.GetAudioFramesPerPix() == before) break;
    note();
  }
  return steps;
}

bool MakeScene() {
  Scene& scene = TheScene();
  tph::bench::LongSample opened;
  const bool made = tph::bench::OpenLongSample("EditorScrollingBench", opened);
  scene.folder = opened.folder;  // removed at the end, whatever happened
  if (!made) return false;
  scene.frames = opened.frames;
  scene.sample = std::move(opened.sample);
  for (UInt32 i = 0; i < 100; ++i) {
    MarkerPositionParams add{0, 2, UInt32(UInt64(scene.frames) * (2 * i + 1) / 200), nullptr, nullptr};
    scene.sample->DoCommand(kCmdAddGenericMarker, &add);
  }
  scene.window =
      std::make_unique<tph::bench::BenchWindow>("EditorScrolling", 0, 40, kWindowWidth, kWindowHeight, Widgets());
  if (scene.window->Get() == nullptr) return false;
  const auto find = [&](OSType inSignature, SInt32 inID) {
    HIViewRef view = nullptr;
    const ControlID id{inSignature, inID};
    GetControlByID(scene.window->Get(), &id, &view);
    return view;
  };
  scene.scrolling =
      CXViewCreator<CXAudioSampleScrollingGUI, CXAudioSampleWaveformGUIPrms>::Create(find('assG', 1), nullptr, 1, nullptr);
  auto* overview =
      CXViewCreator<CXAudioSampleOverviewGUI, CXAudioSampleWaveformGUIPrms>::Create(find('asoG', 2), nullptr, 1, nullptr);
  auto* frameWindow = CXViewCreator<CXAudioSampleFrameWindowView>::Create(find('asFW', 1440), nullptr, 1, nullptr);
  if (scene.scrolling == nullptr || overview == nullptr || frameWindow == nullptr) return false;
  if (scene.scrolling->Initialize(scene.sample.get()) != 0 || overview->Initialize(scene.sample.get()) != 0) return false;
  scene.scrolling->SetFrameWindowView(frameWindow);
  overview->SetFrameWindowView(frameWindow);
  CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(CXAudioSampleScrollingGUI::kFreeMarker);
  scene.drag = Record(false);
  scene.zoom = Record(true);
  return true;
}

QWidget* WindowWidget() {
  HIViewRef root = HIViewGetRoot(TheScene().window->Get());
  return platform::toolbox::WidgetOf(root);
}

double MillisecondsSince(std::chrono::steady_clock::time_point inStart) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inStart).count();
}

// The view moved or zoomed to each step, then the window repainted.
void Steps(benchmark::State& state, bool inZoom) {
  Scene& scene = TheScene();
  CXAudioSampleScrollingGUI& view = *scene.scrolling;
  const std::vector<Step>& steps = inZoom ? scene.zoom : scene.drag;
  QWidget* widget = WindowWidget();
  static QImage sTarget(kWindowWidth, kWindowHeight, QImage::Format_ARGB32_Premultiplied);
  double& slowest = scene.slowestMs[inZoom ? 2 : 0];
  for (auto _ : state) {
    for (const Step& step : steps) {
      const auto start = std::chrono::steady_clock::now();
      view.SetAudioFramesPerPix(step.fpp, false);
      view.ScrollToByAudioFrame(float(step.left), false);
      widget->render(&sTarget, QPoint(), QRegion(), QWidget::DrawChildren);
      slowest = std::max(slowest, MillisecondsSince(start));
    }
  }
  state.SetItemsProcessed(state.iterations() * SInt64(steps.size()));
}

// The same steps: the overview of the visible columns fetched and drawn as one polyline per channel.
void QPainterSteps(benchmark::State& state, bool inZoom) {
  Scene& scene = TheScene();
  const std::vector<Step>& steps = inZoom ? scene.zoom : scene.drag;
  COverviewBuffer buffer;
  buffer.Initialize(2, 4096, 0, 1);
  static QImage sImage(kWindowWidth, kWindowHeight, QImage::Format_ARGB32_Premultiplied);
  QPolygonF points[2];
  double& slowest = scene.slowestMs[inZoom ? 3 : 1];
  for (auto _ : state) {
    for (const Step& step : steps) {
      const auto start = std::chrono::steady_clock::now();
      buffer.SetFramesPerPixel(step.fpp);
      buffer.SetFrom(step.left);
      scene.sample->GetOverviews(&buffer, kWidth + 2);
      SInt16** arrays = buffer.GetBufferArray();
      QPainter painter(&sImage);
      painter.fillRect(0, 0, kWindowWidth, kWindowHeight, QColor(0x31, 0x31, 0x31));
      painter.setPen(QPen(QColor(0x59, 0x9A, 0x99), 1));
      for (int c = 0; c < 2; ++c) {
        const double mid = 28 + 100.0 + 200.0 * c;
        QPolygonF& polyline = points[c];
        polyline.clear();
        for (int x = 0; x < kWidth; ++x) {
          polyline << QPointF(x, mid - arrays[2 * c][x] / 32767.0 * 100.0);
          if (step.fpp != 1) polyline << QPointF(x, mid - arrays[2 * c + 1][x] / 32767.0 * 100.0);
        }
        painter.drawPolyline(polyline);
      }
      painter.end();
      benchmark::DoNotOptimize(sImage.constBits());
      slowest = std::max(slowest, MillisecondsSince(start));
    }
  }
  state.SetItemsProcessed(state.iterations() * SInt64(steps.size()));
}

BENCHMARK_CAPTURE(Steps, Drag, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QPainterSteps, Drag, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Steps, Zoom, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QPainterSteps, Zoom, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        const Scene& scene = TheScene();
        std::printf("\nthe scrolling window's steps / QPainter's polylines of the same points (goal: at most 2;"
                    " every step within %.1f ms)\n", kFrameBudgetMs);
        const char* names[] = {"Drag", "Zoom"};
        const size_t counts[] = {scene.drag.size(), scene.zoom.size()};
        for (int i = 0; i < 2; ++i) {
          const std::string suffix = std::string("/") + names[i];
          std::printf("  %s (%zu steps)  %.2f   slowest step %.2f ms (QPainter's %.2f ms)\n", names[i], counts[i],
                      inReporter.Ratio("Steps" + suffix, "QPainterSteps" + suffix), scene.slowestMs[2 * i],
                      scene.slowestMs[2 * i + 1]);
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
