// The PlayList tables' speed, offscreen, over a PlayList of 1000 regions of one WAVE file. First one 1920 x 1080
// page of the regions table drawn through its paint event, every cell read from the PlayList, beside the same
// stripes and texts (the mini font, 8 px in, 4 px for times, cut with an ellipsis where too wide) drawn with
// QPainter directly into an image of the same size (the goal: at most 1.5 times). Then 500 selected regions'
// rows removed by their notifications (154: each row found from its region's ID) beside a table view's
// RemoveRows of the same rows found by index (the goal: at most twice the time). After the runs a table gives
// both ratios. --benchmark_repetitions=N steadies them on a busy machine.
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/Display/CTimeDisplayerSetter.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "GUI/Toolkit/Tables/CXTableView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CAudioTrackItem.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/GUI/CXPlayListRegionsGUI.h"
#include "Support/BenchWindow.h"
#include "Support/LongAudioFile.h"
#include "Support/ViewPages.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr UInt32 kRegions = 1000;
constexpr UInt32 kRemoved = 500;

class CXPlainTable : public CXTableView {
public:
  explicit CXPlainTable(HIViewRef inView) : CXTableView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXPlainBenchTable");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXPlainTable>(GetClassID()); }
};

struct Scene {
  std::unique_ptr<tph::bench::BenchWindow> window;
  std::unique_ptr<CPlayList> playList;
  CAudioTrackItem* player = nullptr;
  CXPlayListRegionsGUI* page = nullptr;     // the page drawn
  CXPlayListRegionsGUI* removing = nullptr;  // rows removed by notification
  CXPlainTable* plain = nullptr;             // rows removed by index
  std::vector<SInt32> removedIDs;            // every other region
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

CXPlayListRegionsGUI* MakeRegionsTable(HIViewRef inParent, CPlayList* inPlayList) {
  HIViewRef view = nullptr;
  CXPlayListRegionsGUI* table = nullptr;
  const CGRect frame = CGRectMake(0, 0, kWidth, kHeight);
  if (CXPlayListRegionsGUI::Create(&view, &frame, inParent, &table, nullptr) != 0 || table == nullptr) return nullptr;
  if (table->SetManager(inPlayList) != 0) return nullptr;
  return table;
}

bool MakeScene() {
  Scene& scene = TheScene();
  const std::string folder = tph::bench::MakeBenchFolder("PlayListTables");
  if (!tph::bench::MakeFactoryIn(folder)) return false;
  const std::string path = folder + "/region.wav";
  if (!tph::bench::WriteToneWAVE(path, 44100, 66150)) return false;
  CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
  gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayClock);
  scene.window = std::make_unique<tph::bench::BenchWindow>("PlayList", 0, 0, kWidth, kHeight, "");
  if (scene.window->Get() == nullptr) return false;
  HIViewRef root = nullptr;
  GetRootControl(scene.window->Get(), &root);
  scene.playList = std::make_unique<CPlayList>();
  if (scene.playList->Initialize(0, 8192, 1) != 0) return false;
  FSRef ref{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return false;
  scene.player = new CAudioTrackItem();
  if (scene.player->Initialize(&ref, 0, 1024) != 0) return false;
  scene.page = MakeRegionsTable(root, scene.playList.get());
  scene.removing = MakeRegionsTable(root, scene.playList.get());
  if (scene.page == nullptr || scene.removing == nullptr) return false;
  for (UInt32 i = 1; i <= kRegions; ++i) {
    CPLNewTrackPrms request(kPLPositionAppend, scene.player, 1, 0, 0, 0, 0, 0);
    if (scene.playList->DoCommand(153, &request) != 0) return false;
    CFStringRef name = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Region %u of the bench"), unsigned(i));
    request.GetTrackRef()->DoSetAudioTrackItemName(name);  // named apart at once: the next name is free at once
    CFRelease(name);
    if (i % 2 == 0) {
      request.GetTrackRef()->SetItemSelected(1);
      scene.removedIDs.push_back(request.GetTrackRef()->GetAudioTrackItemID());
    }
  }
  HIViewSetVisible(scene.removing->GetViewRef(), false);
  CXViewCreator<CXPlainTable>::Create(nullptr, CXPlainTable::GetClassID(), nullptr, CGRectMake(0, 0, kWidth, kHeight),
                                      root, &scene.plain, nullptr);
  if (scene.plain == nullptr) return false;
  scene.plain->SetTableGeometry(new CXTableMultiGeometry(scene.plain, 20, 16));
  scene.plain->SetTableStorage(new CXTableArrayStorage(scene.plain, sizeof(SInt32)));
  scene.plain->InsertCols(CXPlayListRegionsGUI::kColumnCount, 0, nullptr, 0, false);
  HIViewSetVisible(scene.plain->GetViewRef(), false);
  return true;
}

void RegionsTablePage(benchmark::State& state) {
  tph::bench::RenderViewPages(state, TheScene().page->GetViewRef(), kWidth, kHeight);
}

// The texts of a row as the table shows them (row 1 the header).
std::vector<std::string> RowTexts(UInt32 inRow) {
  if (inRow == 1) return {"", "", "ID", "Start", "Name", "Length", "Gain", "FadeIn", "Mode", "FadeOut", "Mode", "Comment"};
  const UInt32 order = inRow - 1;
  const std::string start = CXPlayListRegionsGUI::FormatTimeValue(0, (order - 1) * 66150, 44100, false);
  const std::string length = CXPlayListRegionsGUI::FormatTimeValue(0, 66150, 44100, false);
  const std::string zero = CXPlayListRegionsGUI::FormatTimeValue(0, 0, 44100, false);
  return {"", "", CXPlayListRegionsGUI::FormatPlace(order), start, "Region " + std::to_string(order) + " of the bench",
          length, "0.00", zero, "Auto", zero, "Auto", ""};
}

void QPainterRegionsPage(benchmark::State& state) {
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const QFont& font = platform::toolbox::QtThemeFont(kThemeMiniSystemFont);
  const QFontMetricsF metrics(font);
  const UInt32 rows = kHeight / 16 + 1;
  std::vector<QString> texts;
  for (UInt32 row = 1; row <= rows; ++row) {
    for (const std::string& text : RowTexts(row)) texts.push_back(QString::fromStdString(text));
  }
  const auto isTime = [](TableIndexT inCol) { return inCol == 4 || inCol == 6 || inCol == 8 || inCol == 10; };
  for (auto _ : state) {
    QPainter painter(&sImage);
    painter.fillRect(0, 0, kWidth, kHeight, QColor(0xA3, 0xA3, 0xA3));
    painter.setFont(font);
    size_t i = 0;
    for (UInt32 row = 1; row <= rows; ++row) {
      double x = 0;
      for (TableIndexT col = 1; col <= CXPlayListRegionsGUI::kColumnCount; ++col) {
        const double width = CXPlayListRegionsGUI::kColumnWidths[col - 1];
        const QRectF cell(x, (row - 1) * 16.0, width, 16);
        painter.fillRect(cell, row == 1 ? QColor(0x59, 0x9A, 0x99) : row % 2 == 0 ? QColor(0xBB, 0xBB, 0xBB) : QColor(0xB2, 0xB2, 0xB2));
        if (row > 1) painter.fillRect(QRectF(x, cell.top(), width, 1), QColor(0xA3, 0xA3, 0xA3));
        painter.setPen(QColor(0x07, 0x07, 0x07));
        const QRectF box = cell.adjusted(isTime(col) ? 4 : 8, 0, 0, 0);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(texts[i++], Qt::ElideRight, box.width()));
        x += width;
      }
    }
    painter.end();
    benchmark::DoNotOptimize(sImage.constBits());
  }
}

void RemoveByNotification(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    state.PauseTiming();
    scene.removing->ListenFromManager(227, nullptr);  // every row back from the PlayList
    state.ResumeTiming();
    for (SInt32 id : scene.removedIDs) scene.removing->ListenFromManager(154, &id);
  }
  TableIndexT rows = 0, cols = 0;
  scene.removing->GetTableSize(rows, cols);
  if (rows != kRegions - kRemoved + 1) state.SkipWithError("the rows were not removed");
}

void RemoveRowsByIndex(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    state.PauseTiming();
    scene.plain->RemoveAllRows(false);
    scene.plain->InsertRows(1, 0, nullptr, 0, false);
    for (UInt32 order = 1; order <= kRegions; ++order) {
      const SInt32 id = scene.playList->PlayOrderToTrackID(order);
      scene.plain->InsertRows(1, order, &id, sizeof(id), false);
    }
    state.ResumeTiming();
    // The regions of even play order: rows 3, 5, 7 ... of the full table, row 3 + i once i rows are gone.
    for (TableIndexT i = 0; i < kRemoved; ++i) scene.plain->RemoveRows(1, 3 + i, true);
  }
}

BENCHMARK(RegionsTablePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterRegionsPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(RemoveByNotification)->Unit(benchmark::kMicrosecond);
BENCHMARK(RemoveRowsByIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        std::printf("\na page of the regions table / by QPainter directly (goal: at most 1.5)\n");
        if (const double ratio = inReporter.Ratio("RegionsTablePage", "QPainterRegionsPage"); ratio > 0)
          std::printf("  %.2f\n", ratio);
        std::printf("500 rows removed by notification / by RemoveRows of their index (goal: at most 2)\n");
        if (const double ratio = inReporter.Ratio("RemoveByNotification", "RemoveRowsByIndex"); ratio > 0)
          std::printf("  %.2f\n", ratio);
      },
      [] {
        Scene& scene = TheScene();
        scene.window.reset();  // the tables go with it
        scene.playList.reset();
        if (scene.player != nullptr) scene.player->Release(nullptr);
        CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
      });
}
