// The region parameters sheet's speed, offscreen, over a PlayList of 99 regions of one WAVE file. First a step
// to the next region (the full UpdateValues: fifteen controls filled from the PlayList) beside setting the same
// fifteen texts and values (thirteen line edits, two check boxes) into plain Qt widgets (the goal: at most twice
// the time per step). Then the sheet opened (made from the bundle's nib "PlayList", its fields made in place and
// filled, deleted) beside QUiLoader loading the sheet's .ui file alone (the goal: at most 1.5 times). After the
// runs a table gives both ratios. --benchmark_repetitions=N steadies them on a busy machine.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QUiLoader>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/Objects/CCommandHandler.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/GUI/CXPlayListRegionPrmsDLG.h"
#include "Support/BenchWindow.h"
#include "Support/LongAudioFile.h"
#include "Toolbox/MacWindows.h"

namespace {

constexpr UInt32 kRegions = 99;

struct Scene {
  WindowRef parent = nullptr;
  CCommandHandler handler;
  std::unique_ptr<CPlayList> playList;
  CAudioTrackItem* player = nullptr;
  CXPlayListRegionPrmsDLG* sheet = nullptr;  // the one stepped through
  // The plain widgets and the texts each region shows in them.
  std::unique_ptr<QWidget> plain;
  QLabel* index = nullptr;
  std::vector<QLineEdit*> edits;
  std::vector<QCheckBox*> boxes;
  std::vector<std::vector<QString>> texts;
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

bool MakeScene() {
  Scene& scene = TheScene();
  const std::string folder = tph::bench::MakeBenchFolder("PlayListSheets");
  if (!tph::bench::MakeFactoryIn(folder)) return false;
  const std::string path = folder + "/region.wav";
  if (!tph::bench::WriteToneWAVE(path, 44100, 66150)) return false;
  const Rect content{100, 100, 580, 820};
  if (CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &scene.parent) != noErr)
    return false;
  scene.playList = std::make_unique<CPlayList>();
  if (scene.playList->Initialize(0, 8192, 1) != 0) return false;
  FSRef ref{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return false;
  scene.player = new CAudioTrackItem();
  if (scene.player->Initialize(&ref, 0, 1024) != 0) return false;
  for (UInt32 i = 1; i <= kRegions; ++i) {
    CPLNewTrackPrms request(kPLPositionAppend, scene.player, 1, 0, 0, 0, 0, 0);
    if (scene.playList->DoCommand(153, &request) != 0) return false;
    CFStringRef name = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Region %u of the bench"), unsigned(i));
    request.GetTrackRef()->DoSetAudioTrackItemName(name);
    CFRelease(name);
  }
  scene.sheet = new CXPlayListRegionPrmsDLG(scene.parent, &scene.handler);
  if (scene.sheet->GetWindowRef() == nullptr || scene.sheet->Initialize(scene.playList.get()) != 0) return false;

  scene.plain = std::make_unique<QWidget>();
  scene.index = new QLabel(scene.plain.get());
  for (int i = 0; i < 13; ++i) scene.edits.push_back(new QLineEdit(scene.plain.get()));
  for (int i = 0; i < 2; ++i) scene.boxes.push_back(new QCheckBox(scene.plain.get()));
  for (UInt32 i = 1; i <= kRegions; ++i) {
    const QString start = QString::asprintf("00:00:%02u:%03u", unsigned((i - 1) * 1500 / 1000 % 60),
                                            unsigned((i - 1) * 1500 % 1000));
    scene.texts.push_back({QString::number(i), QString::asprintf("Region %u of the bench", unsigned(i)),
                           "00:00:01:500", start, "0.00", "", QString::fromStdString(path), "00:00:00:000", "0.500",
                           "0.500", "00:00:00:000", "0.500", "0.500", ""});
  }
  return true;
}

void SheetStepNext(benchmark::State& state) {
  Scene& scene = TheScene();
  unsigned long index = 1;
  for (auto _ : state) {
    index = index % kRegions + 1;
    scene.sheet->UpdateValues(index);
  }
}

void QtWidgetsStepNext(benchmark::State& state) {
  Scene& scene = TheScene();
  size_t region = 0;
  for (auto _ : state) {
    region = (region + 1) % kRegions;
    const std::vector<QString>& texts = scene.texts[region];
    scene.index->setText(texts[0]);
    for (size_t i = 0; i < scene.edits.size(); ++i) scene.edits[i]->setText(texts[i + 1]);
    for (QCheckBox* box : scene.boxes) box->setChecked(region % 2 == 0);
  }
}

void OpenSheet(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    auto* sheet = new CXPlayListRegionPrmsDLG(scene.parent, &scene.handler);
    const bool made = sheet->GetWindowRef() != nullptr && sheet->Initialize(scene.playList.get()) == 0;
    delete sheet;
    if (!made) {
      state.SkipWithError("the sheet was not made");
      break;
    }
  }
}

void QUiLoaderNib(benchmark::State& state) {
  const QString nib = QString::fromStdString(std::string(TPH_BUNDLE_DIR) +
                                             "/Resources/Nibs/PlayList/CXPlayListRegionPrmsDLG.ui");
  QUiLoader loader;
  // The program's own classes are unknown to the loader: it says so and makes plain widgets of them.
  const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  for (auto _ : state) {
    QFile file(nib);
    file.open(QFile::ReadOnly);
    QWidget* widget = loader.load(&file);
    if (widget == nullptr) {
      state.SkipWithError("the nib did not load");
      break;
    }
    delete widget;
  }
  qInstallMessageHandler(before);
}

BENCHMARK(SheetStepNext)->Unit(benchmark::kMicrosecond);
BENCHMARK(QtWidgetsStepNext)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(QUiLoaderNib)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        std::printf("\na step to the next region / the same texts set into plain Qt widgets (goal: at most 2)\n");
        if (const double ratio = inReporter.Ratio("SheetStepNext", "QtWidgetsStepNext"); ratio > 0)
          std::printf("  %.2f\n", ratio);
        std::printf("the sheet opened / its nib loaded by QUiLoader (goal: at most 1.5)\n");
        if (const double ratio = inReporter.Ratio("OpenSheet", "QUiLoaderNib"); ratio > 0) std::printf("  %.2f\n", ratio);
      },
      [] {
        Scene& scene = TheScene();
        delete scene.sheet;
        scene.plain.reset();
        scene.playList.reset();
        if (scene.player != nullptr) scene.player->Release(nullptr);
        if (scene.parent != nullptr) DisposeWindow(scene.parent);
      });
}
