// The editor document opening a 16-bit stereo file an hour long at 44.1 kHz (TPH_EDITOR_BENCH_SECONDS=N for
// another length) on the headless host, to the first full paint of its window widened to 1920 px: the
// document made and initialised on the bus, shown, its window rendered whole into an image, and closed.
// - Open: the file's overview exists (another holder has the file open with it). Beside it, in the same
//   run, the overview's columns of a 1920-px view fetched and drawn by QPainter as one polyline per channel
//   into an image of the window's size. Goal: at most 2 times the polyline's time.
// - FirstOpen: no overview yet (nothing else holds the file; the files an open made are removed between the
//   runs, outside the timing), so the open reads the whole file to build it. Beside it `sox file.wav -n stat`, which reads the file once.
//   Goal: at most 1.2 times sox's time.
// The scroll and zoom steps in the full window are EditorScrollingBench's. After the runs a table gives the
// ratios.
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

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSample.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "Support/BenchWindow.h"
#include "Support/LongAudioFile.h"
#include "Support/OverviewPolyline.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 640;

struct Scene {
  std::string folder;
  std::string file;
  UInt32 frames = 0;
  CAudioManager bus;
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

bool MakeScene() {
  Scene& scene = TheScene();
  const char* seconds = std::getenv("TPH_EDITOR_BENCH_SECONDS");
  scene.frames = UInt32(44100) * UInt32(seconds != nullptr ? std::max(1, std::atoi(seconds)) : 3600);
  scene.folder = tph::bench::MakeBenchFolder("EditorOpenBench");
  if (scene.folder.empty() || !tph::bench::MakeFactoryIn(scene.folder)) return false;
  scene.file = scene.folder + "/hour.wav";
  if (!tph::bench::WriteToneWAVE(scene.file, 44100, scene.frames)) return false;
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
  TBSetNibRoot("");
  return scene.bus.Initialize(512, 0, nullptr) == 0 && CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() == 0 &&
         CTimePoller::CreateTimePollerStaticInstance() == 0;
}

// Opens the file in a document, shows its window at 1920 px and renders it whole; false on a failure.
bool OpenAndPaint(QImage& ioImage) {
  Scene& scene = TheScene();
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(scene.file.c_str()), &ref, nullptr) != noErr) return false;
  CAudioFileEditorDoc doc;
  if (doc.Initialize(&ref, &scene.bus, 2, 0, nullptr) != noErr) return false;
  SizeWindow(doc.GetWindow(), kWidth, kHeight, false);
  doc.Show();
  QWidget* window = platform::toolbox::TBWindowStructure(doc.GetWindow());
  if (window == nullptr) return false;
  window->render(&ioImage);
  return true;
}

// Every file below the bench folder but the audio file: what an open made (the overview among them); how
// many there were.
int RemoveWhatTheOpenMade() {
  Scene& scene = TheScene();
  std::error_code error;
  std::vector<std::filesystem::path> made;
  for (auto it = std::filesystem::recursive_directory_iterator(scene.folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file() && it->path() != scene.file) made.push_back(it->path());
  }
  for (const auto& path : made) std::filesystem::remove(path, error);
  return int(made.size());
}

void Open(benchmark::State& state) {
  static QImage sImage(kWidth + 40, kHeight + 40, QImage::Format_ARGB32_Premultiplied);
  // The file's overview exists while another holder has the file open with it (as another document or
  // the preview does): every document opened meanwhile shares that physical file and its overview.
  CAudioSample holder;
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(TheScene().file.c_str()), &ref, nullptr) != noErr ||
      holder.Initialize(&ref, 1, 7, 0, 8192, 0, nullptr) != 0 || !holder.HasGraphicOverview()) {
    state.SkipWithError("the file could not be opened with its overview");
    return;
  }
  for (auto _ : state) {
    if (!OpenAndPaint(sImage)) {
      state.SkipWithError("the document could not be opened");
      return;
    }
  }
}

void FirstOpen(benchmark::State& state) {
  static QImage sImage(kWidth + 40, kHeight + 40, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    if (RemoveWhatTheOpenMade() == 0) {  // the Open runs made the overview: it must be there to remove
      state.SkipWithError("no overview file to remove");
      return;
    }
    state.ResumeTiming();
    if (!OpenAndPaint(sImage)) {
      state.SkipWithError("the document could not be opened");
      return;
    }
  }
}

void QPainterPolyline(benchmark::State& state) {
  Scene& scene = TheScene();
  CAudioSample sample;
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(scene.file.c_str()), &ref, nullptr) != noErr ||
      sample.Initialize(&ref, 1, 7, 0, 8192, 0, nullptr) != 0) {
    state.SkipWithError("the file could not be opened");
    return;
  }
  const SInt32 fpp = SInt32((scene.frames + kWidth - 1) / kWidth);
  COverviewBuffer buffer;
  buffer.Initialize(2, 4096, 0, fpp);
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QPolygonF points[2];
  for (auto _ : state) {
    buffer.SetFramesPerPixel(fpp);
    buffer.SetFrom(0);
    sample.GetOverviews(&buffer, kWidth);
    tph::bench::DrawOverviewPolylines(sImage, buffer.GetBufferArray(), kWidth, true, 320.0, points);
    benchmark::DoNotOptimize(sImage.constBits());
  }
}

void SoxStat(benchmark::State& state) {
  tph::bench::RunSoxEachIteration(state, "'" + TheScene().file + "' -n stat");
}

BENCHMARK(Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QPainterPolyline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(SoxStat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!tph::bench::HaveSox()) std::fprintf(stderr, "sox is not installed: the first open runs without its peer\n");
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        std::printf("\nopen with the overview to the first full paint / QPainter's polyline (goal: at most 2)   %.2f\n",
                    inReporter.Ratio("Open", "QPainterPolyline"));
        std::printf("first open, the overview built / sox -n stat (goal: at most 1.2)                    %.2f\n",
                    inReporter.Ratio("FirstOpen", "SoxStat"));
      },
      [] {
        Scene& scene = TheScene();
        CTimePoller::DisposeTimePollerStaticInstance();
        CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
        CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
        CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
        if (!scene.folder.empty()) std::filesystem::remove_all(scene.folder);
      });
}
