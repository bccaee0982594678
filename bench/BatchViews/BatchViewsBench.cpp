// The Batch Processor's views, offscreen, over an engine of 1000 items, one WAVE file each. First one 1920 x 1080
// page of the file table drawn through its paint event, every cell read from the engine, beside the same
// stripes and texts (the mini font, 8 px in, 4 px for times, cut in the middle where too wide) drawn with
// QPainter directly into an image of the same size (the goal: at most 1.5 times). Then each sheet made from its
// window of the nib "BatchProcessor" and filled as its ExecuteDialog fills it, then deleted, beside making the
// same window from the same nib alone (the goal: at most 1.5 times each). After the runs a table gives the
// ratios. --benchmark_repetitions=N steadies them on a busy machine.
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "BatchProcessor/CBatchProcessor.h"
#include "BatchProcessor/CXBPFadeInOutDLG.h"
#include "BatchProcessor/CXBPNormalizeToDLG.h"
#include "BatchProcessor/CXBPOutFilePrmsDLG.h"
#include "BatchProcessor/CXBatchProcessorGUI.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "PlayList/GUI/CXPlayListTableGUI.h"
#include "Support/BenchWindow.h"
#include "Support/LongAudioFile.h"
#include "Support/SheetRuns.h"
#include "Support/ViewPages.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/TBHost.h"

namespace {

// At 16 px a row this height shows 67 full rows and half of another, the header included, so a
// page holds far fewer rows than the engine has items.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr UInt32 kItems = 1000;

// What the benchmarks share: made by MakeScene, read by the runs, and taken apart in a set order
// by the last callback in main. The members' own destructors are not enough, since the samples are
// raw pointers that need a release each.
struct Scene {
  std::unique_ptr<tph::bench::BenchWindow> window;
  std::unique_ptr<CBatchProcessor> engine;
  std::vector<CAudioSample*> samples;  // one file each, so that every name is free at once
  // Not owned: the table lives in the window, so this pointer is dead once the window is reset.
  CXBatchProcessorGUI* table = nullptr;
  CCommandHandler handler;
};

// Benchmark functions and callbacks take no scene argument, so they reach it here. It is built
// empty at the first call.
Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

// Returns false whatever the step, so a caller can report and leave in one statement. The step
// names are labels only and do not follow the running order: 2, 4 and 7 are met after 9.
bool Fail(const char* inStep) {
  std::fprintf(stderr, "the scene's step %s failed\n", inStep);
  return false;
}

// Stops at the first failing step and leaves in the scene what was made up to there, so any member
// may still be null or empty afterwards.
bool MakeScene() {
  Scene& scene = TheScene();
  const std::string folder = tph::bench::MakeBenchFolder("BatchViews");
  if (!tph::bench::MakeFactoryIn(folder)) return Fail("1");
  CDSPAudioFileProcessor::Install();
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayClock);
  // The bench's own window, then the bundle's nibs again for the sheets.
  const std::string bundleNibs = TBNibRoot();
  scene.window = std::make_unique<tph::bench::BenchWindow>("BatchViews", 0, 0, kWidth, kHeight, "");
  TBSetNibRoot(bundleNibs);
  if (scene.window->Get() == nullptr) return Fail("3");
  HIViewRef root = nullptr;
  GetRootControl(scene.window->Get(), &root);
  FSRef out{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &out, nullptr) != noErr) return Fail("5");
  scene.engine = std::make_unique<CBatchProcessor>();
  if (scene.engine->Initialize(&out, 0, 4096, 1) != 0) return Fail("6");
  HIViewRef view = nullptr;
  const CGRect frame = CGRectMake(0, 0, kWidth, kHeight);
  if (CXBatchProcessorGUI::Create(&view, &frame, root, &scene.table, nullptr) != 0 || scene.table == nullptr) return Fail("8");
  // The table gets the engine before any item is added and keeps using it from then on, so the
  // engine has to outlive the table.
  if (scene.table->SetManager(scene.engine.get()) != 0) return Fail("9");
  // Counting starts at 1 to match the item ids: RowTexts asks the engine for id 1 to fill the
  // first row under the header.
  for (UInt32 i = 1; i <= kItems; ++i) {
    const std::string path = folder + "/Take " + std::to_string(i) + " of the batch with a long name.wav";
    FSRef ref{};
    // 4410 frames at 44100 Hz are 0.1 s. RowTexts writes the format, rate and length out as
    // constants, so a change here needs the same change there.
    if (!tph::bench::WriteToneWAVE(path, 44100, 4410)) return Fail("2");
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return Fail("4");
    auto* sample = new CAudioSample();
    // Listed before it is initialized, so that a sample whose Initialize fails is still released
    // with the others.
    scene.samples.push_back(sample);
    if (sample->Initialize(&ref, 0, 7, 0, 1024, 0, nullptr) != 0) return Fail("7");
    CBatchProcessor::NewItemPrms request{-1, sample, nullptr, nullptr};
    scene.engine->DoCommand(kBPCmd_AddItem, &request);
    // The command's return value is not looked at; an item pointer still null after it counts as
    // the failure.
    if (request.mItem == nullptr) return Fail("10");
    // Selects items 7, 14 and so on up to 994, 142 in all.
    if (i % 7 == 0) scene.engine->DoSelectItem(SInt32(i), 1);
  }
  return true;
}

void TablePage(benchmark::State& state) {
  tph::bench::RenderViewPages(state, TheScene().table->GetViewRef(), kWidth, kHeight);
}

// The texts of a row as the table shows them (row 1 the header).
std::vector<std::string> RowTexts(UInt32 inRow) {
  std::vector<std::string> texts;
  if (inRow == 1) {
    for (TableIndexT col = 1; col <= CXBatchProcessorGUI::kColumnCount; ++col)
      texts.push_back(CXBatchProcessorGUI::HeaderText(col));
    return texts;
  }
  Scene& scene = TheScene();
  // Row 2 is item 1. The id is not checked against the item count; the 68 rows of a page need ids
  // up to 67.
  const SInt32 id = SInt32(inRow - 1);
  Str255 name, path;
  scene.engine->GetItemName(id, name);
  scene.engine->GetItemPathName(id, path);
  const std::string length = CXPlayListTableGUI::FormatTimeValue(0, 4410, 44100, false);
  const std::string zero = CXPlayListTableGUI::FormatTimeValue(0, 0, 44100, false);
  // Eleven texts, one for each column in order, with the times in columns 8 to 10. Name and path
  // are Pascal strings: byte 0 holds the length and the characters follow.
  return {"", CXBatchProcessorGUI::FormatID(id), std::string(reinterpret_cast<const char*>(name + 1), name[0]),
          "WAVE", "44100", "16", "Mono", length, zero, length,
          std::string(reinterpret_cast<const char*>(path + 1), path[0])};
}

// The texts are gathered before the timed loop, so reading the engine is not part of this time,
// while cutting them to width and painting are.
void QPainterPage(benchmark::State& state) {
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const QFont& font = platform::toolbox::QtThemeFont(kThemeMiniSystemFont);
  const QFontMetricsF metrics(font);
  // 1080 / 16 gives 67, and one more row covers the 8 px left over; row 68 starts at 1072 and is
  // clipped by the image.
  const UInt32 rows = kHeight / 16 + 1;
  std::vector<QString> texts;
  for (UInt32 row = 1; row <= rows; ++row) {
    for (const std::string& text : RowTexts(row)) texts.push_back(QString::fromUtf8(text.c_str()));
  }
  const auto isTime = [](TableIndexT inCol) { return inCol >= 8 && inCol <= 10; };
  for (auto _ : state) {
    QPainter painter(&sImage);
    painter.fillRect(0, 0, kWidth, kHeight, QColor(0xA3, 0xA3, 0xA3));
    painter.setFont(font);
    // Runs through the texts row by row, one for each cell, so each row must supply exactly
    // kColumnCount of them.
    size_t i = 0;
    for (UInt32 row = 1; row <= rows; ++row) {
      double x = 0;
      for (TableIndexT col = 1; col <= CXBatchProcessorGUI::kColumnCount; ++col) {
        const double width = CXBatchProcessorGUI::kColumnWidths[col - 1];
        const QRectF cell(x, (row - 1) * 16.0, width, 16);
        painter.fillRect(cell, row == 1 ? QColor(0x59, 0x9A, 0x99) : row % 2 == 0 ? QColor(0xBB, 0xBB, 0xBB) : QColor(0xB2, 0xB2, 0xB2));
        if (row > 1) painter.fillRect(QRectF(x, cell.top(), width, 1), QColor(0xA3, 0xA3, 0xA3));
        painter.setPen(QColor(0x07, 0x07, 0x07));
        // Only the left edge moves in, so the width left for the text is the column's less 8, or
        // less 4 for a time.
        const QRectF box = cell.adjusted(isTime(col) ? 4 : 8, 0, 0, 0);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(texts[i++], Qt::ElideMiddle, box.width()));
        x += width;
      }
    }
    // Ends the painting before the image's bits are read.
    painter.end();
    benchmark::DoNotOptimize(sImage.constBits());
  }
}

using Sheet = tph::bench::BenchSheet;

// The list is static because main registers pointers to its elements, which are used only later,
// when the benchmarks run. The makers look up the scene when called, so the list may be built
// before the scene exists.
const std::vector<Sheet>& Sheets() {
  static const std::vector<Sheet> sSheets = {
      {"CXBPOutFilePrmsDLG",
       [] {
         Scene& scene = TheScene();
         auto* sheet = new CXBPOutFilePrmsDLG(scene.window->Get(), &scene.handler);
         CBatchProcessor::OutFilePrms prms;
         prms.mSampleRate = 96000;
         sheet->Initialize(&prms);
         return sheet;
       }},
      {"CXBPFadeInOutDLG",
       [] {
         Scene& scene = TheScene();
         auto* sheet = new CXBPFadeInOutDLG(scene.window->Get(), &scene.handler);
         sheet->Initialize(2500, 1000, 0.75, 0.25);
         return sheet;
       }},
      {"CXBPNormalizeToDLG",
       [] {
         Scene& scene = TheScene();
         auto* sheet = new CXBPNormalizeToDLG(scene.window->Get(), &scene.handler);
         sheet->Initialize(-3.0);
         return sheet;
       }},
  };
  return sSheets;
}

// The sheet's name doubles as the window's name in the nib, so the two must stay equal.
void BareNib(benchmark::State& state, const char* inWindow) {
  tph::bench::RunBareNibWindow(state, CFSTR("BatchProcessor"), inWindow);
}

// These function names are the keys by which the report in main looks up the ratio.
BENCHMARK(TablePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (const Sheet& sheet : Sheets()) {
    benchmark::RegisterBenchmark((std::string("Sheet/") + sheet.name).c_str(), tph::bench::RunFilledSheet, &sheet)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("Nib/") + sheet.name).c_str(), BareNib, sheet.name)
        ->Unit(benchmark::kMicrosecond);
  }
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        std::printf("\na page of the file table / by QPainter directly (goal: at most 1.5)\n");
        if (const double ratio = inReporter.Ratio("TablePage", "QPainterPage"); ratio > 0) std::printf("  %.2f\n", ratio);
        std::printf("each sheet opened and filled / its bare nib window (goal: at most 1.5)\n");
        for (const Sheet& sheet : Sheets()) {
          const double ratio =
              inReporter.Ratio(std::string("Sheet/") + sheet.name, std::string("Nib/") + sheet.name);
          if (ratio > 0) std::printf("  %-22s %.2f\n", sheet.name, ratio);
        }
      },
      [] {
        Scene& scene = TheScene();
        scene.table = nullptr;
        // The engine is null if the scene failed before making it. Its items go first, while the
        // table and the samples they refer to still exist.
        if (scene.engine) scene.engine->DoClearTable(0);
        scene.window.reset();  // the table goes with it
        scene.engine.reset();
        // Samples go after the engine that was given them. The list keeps its pointers, so this
        // teardown can run only once.
        for (CAudioSample* sample : scene.samples) {
          sample->BroadcastItWillDispose();
          sample->Release(nullptr);
        }
        CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
      });
}
