// The marker drawer, offscreen, over the player of a minute of stereo audio with 1000 generic markers and 200
// regions (1611 rows). First one poll of the playing position as the 30 Hz time poll makes it: the player's
// command 144 with the next frame, which the drawer answers by redrawing the time cell of row 2 only, and that
// cell drawn through the table's paint event; beside it, in the same run, QPainter filling that one cell and
// drawing the clock text that the drawer's cell shows (the goal: at most 2 times), and for comparison QPainter
// drawing there the frame count, a shorter text. Then building the drawer's table from the player (its rows found, sorted
// and referenced as it binds) beside filling an outline table of the same geometry with the same rows directly
// (the goal: at most 1.5 times). After the runs a table gives the ratios. --benchmark_repetitions=N steadies
// them on a busy machine.
//
// A release build measured 3.0 to 3.3 for the poll (24 us against 7 to 8 us: half of the poll was the theme's
// text box, which shaped the text to measure, to cut and to draw it; 2.8 since it measures once and cuts only
// a line too wide; the lines drawn again are kept shaped now, which does not reach this cell, whose text is
// new at every poll: 2.66 to 2.96 under a load of about 10; shaped once for the measure and the drawing in
// a layout of the painter's font, 2.91 against 2.98 side by side; in the theme's font, which keeps its font
// engine, 2.79 against 2.99; the clock text formatted without a format string, 2.68 against 2.85; the
// table's background not filled under the opaque cell, 2.61 against 2.64; all together 2.53 against 2.96,
// and 1.89 to 2.01 against QPainter drawing the clock text; a line seen once only marked, 1.68 to 1.80 against
// 1.93 to 2.08) and 1.44 to 1.50 for the build (1.15 to 1.22 ms against 0.80 to 0.84 ms; the outline tree
// renumbering only the nodes after a change, 1.08 to 1.09: 0.49 to 0.50 ms against 0.44 to 0.45 ms).
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioSample.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Editor/Drawers/CXMarkerManagerGUI.h"
#include "Editor/Drawers/CXMarkerMgrWnd.h"
#include "GUI/Toolkit/Tables/CXHierarchyTable.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr UInt32 kMarkers = 1000;
constexpr UInt32 kRegions = 200;
constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 60;


// An outline table of the drawer's geometry whose rows a caller inserts itself.
class CXPlainOutline : public CXHierarchyTable {
public:
  explicit CXPlainOutline(HIViewRef inView) : CXHierarchyTable(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXPlainOutline");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXPlainOutline>(GetClassID()); }
  SInt32 FinishCreate(ControlRef inPlaceholder) override {
    CXHierarchyTable::FinishCreate(inPlaceholder);
    SetTableGeometry(new CXTableMultiGeometry(this, 20, CXMarkerManagerGUI::kRowHeight));
    SetTableStorage(new CXTableArrayStorage(this, sizeof(void*)));
    InsertCols(4, 0, nullptr, 0, false);
    for (TableIndexT col = 1; col <= 4; ++col) SetColWidth(CXMarkerManagerGUI::kColumnWidths[col - 1], col, col);
    return 0;
  }
};

struct Scene {
  std::string folder;
  WindowRef parent = nullptr;
  std::unique_ptr<CAudioSample> player;
  std::unique_ptr<CXMarkerMgrWnd> drawer;
  CXMarkerManagerGUI* table = nullptr;
  CXPlainOutline* outline = nullptr;
  std::vector<CAudioMarker*> markers;  // the player's, in frame order
  std::vector<CAudioRegion*> regions;
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

// Null, or what could not be made.
const char* MakeScene() {
  Scene& scene = TheScene();
  const Rect content{100, 400, 100 + 480, 400 + 720};
  if (CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &scene.parent) != noErr) {
    return "the parent window";
  }
  ShowWindow(scene.parent);
  // A minute of stereo tone, opened as the editor opens a file.
  scene.folder = tph::bench::MakeBenchFolder("EditorDrawersBench");
  if (scene.folder.empty() || !tph::bench::MakeFactoryIn(scene.folder)) return "the audio file factory";
  const std::string path = scene.folder + "/minute.wav";
  if (!tph::bench::WriteToneWAVE(path, kRate, kFrames)) return "the file";
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) return "the file's ref";
  scene.player = std::make_unique<CAudioSample>();
  if (scene.player->Initialize(&ref, 1, 7, 0, 8192, 0, nullptr) != 0) return "the player";
  for (UInt32 i = 0; i < kMarkers; ++i) {
    MarkerPositionParams params{0, 2, 1000 + i * 2600, nullptr, nullptr};
    if (scene.player->DoCommand(kCmdAddGenericMarker, &params) != 0 || params.marker == nullptr) return "a marker";
    scene.markers.push_back(params.marker);
  }
  for (UInt32 i = 0; i < kRegions; ++i) {
    AudioRegionParams params{0, i * 13000, i * 13000 + 10000, nullptr, nullptr};
    if (scene.player->DoCommand(kCmdAddRegion, &params) != 0 || params.region == nullptr) return "a region";
    scene.regions.push_back(params.region);
  }
  scene.drawer = std::make_unique<CXMarkerMgrWnd>(scene.parent, kWindowEdgeLeft);
  if (scene.drawer->Initialize(scene.player.get()) != 0) return "the drawer";
  scene.table = scene.drawer->GetMarkerManagerGUI();
  if (scene.table == nullptr || scene.table->CountStorageRows() != 11 + kMarkers + 3 * kRegions) return "the rows";
  scene.drawer->Show();
  HIViewRef root = nullptr;
  GetRootControl(scene.parent, &root);
  CXViewCreator<CXPlainOutline>::Create(nullptr, CXPlainOutline::GetClassID(), nullptr, CGRectMake(0, 0, 260, 300), root,
                                        &scene.outline, nullptr);
  return scene.outline != nullptr ? nullptr : "the outline";
}

// The time cell of row 2, in the table's coordinates.
QRect TimeCellOfRow2() {
  const int left = int(CXMarkerManagerGUI::kColumnWidths[0] + CXMarkerManagerGUI::kColumnWidths[1]);
  return QRect(left, CXMarkerManagerGUI::kRowHeight, int(CXMarkerManagerGUI::kColumnWidths[2]),
               CXMarkerManagerGUI::kRowHeight);
}

void DrawerPoll(benchmark::State& state) {
  Scene& scene = TheScene();
  QWidget* widget = platform::toolbox::WidgetOf(scene.table->GetViewRef());
  if (widget == nullptr) {
    state.SkipWithError("the table has no widget");
    return;
  }
  static QImage sTarget(widget->width(), widget->height(), QImage::Format_ARGB32_Premultiplied);
  const QRect cell = TimeCellOfRow2();
  UInt32 frame = 0;
  for (auto _ : state) {
    frame = (frame + 1470) % kFrames;  // one 30th of a second on
    UInt32 position = frame;
    scene.player->DoCommand(kCmdUpdatePlaybackPosition, &position);
    widget->render(&sTarget, cell.topLeft(), QRegion(cell), QWidget::DrawChildren);
    benchmark::DoNotOptimize(sTarget.constBits());
  }
}

// QPainter filling the cell and drawing the text that inText makes of the frame.
void PaintCell(benchmark::State& state, QString (*inText)(UInt32 inFrame)) {
  static QImage sImage(260, 300, QImage::Format_ARGB32_Premultiplied);
  const QFont& font = platform::toolbox::QtThemeFont(kThemeMiniSystemFont);
  const QFontMetricsF metrics(font);
  const QRect cell = TimeCellOfRow2();
  UInt32 frame = 0;
  for (auto _ : state) {
    frame = (frame + 1470) % kFrames;
    QPainter painter(&sImage);
    painter.fillRect(cell, QColor(0xBB, 0xBB, 0xBB));
    painter.fillRect(QRect(cell.left(), cell.top(), 1, cell.height()), QColor(0x75, 0x75, 0x75));
    painter.setFont(font);
    painter.setPen(QColor(0x07, 0x07, 0x07));
    const QString text = inText(frame);
    painter.drawText(cell, Qt::AlignHCenter | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideMiddle, cell.width()));
    painter.end();
    benchmark::DoNotOptimize(sImage.constBits());
  }
}

void QPainterCell(benchmark::State& state) {
  PaintCell(state, [](UInt32 inFrame) { return QString::number(inFrame); });
}

// The same cell with the text the drawer's cell shows in the clock mode it is in: the playing position as
// hours, minutes, seconds and milliseconds, twelve characters where the frame count has at most seven.
void QPainterCellClock(benchmark::State& state) {
  PaintCell(state, [](UInt32 inFrame) {
    const UInt64 ms = UInt64(inFrame) * 1000 / kRate;
    return QString::asprintf("%02d:%02d:%02d:%03d", int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60),
                             int(ms % 1000));
  });
}

void DrawerBuild(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    scene.table->SetManager(nullptr);
    scene.table->SetManager(scene.player.get());
  }
  if (scene.table->CountStorageRows() != 11 + kMarkers + 3 * kRegions) state.SkipWithError("the table lost rows");
}

void OutlineFill(benchmark::State& state) {
  Scene& scene = TheScene();
  CXPlainOutline* outline = scene.outline;
  CAudioFilePlayer* player = scene.player.get();
  for (auto _ : state) {
    outline->RemoveAllRows(true);
    void* none = nullptr;
    CAudioMarker* const standing[] = {player->GetPlaybackMarker(), player->GetEditMarker(), nullptr, nullptr,
                                      player->GetLoopStartMarker(), player->GetLoopEndMarker()};
    for (int group = 0; group < 3; ++group) {
      const TableIndexT row = outline->AddLastChildRow(0, &none, sizeof(void*), true, false);
      for (int child = 0; child < 2; ++child) {
        void* stored = standing[group * 2 + child];
        outline->AddLastChildRow(row, &stored, sizeof(void*), false, false);
      }
      outline->ExpandRow(row);
    }
    // The markers' rows in one insertion, each given its marker.
    const TableIndexT generic = outline->AddLastChildRow(0, &none, sizeof(void*), true, false);
    outline->InsertChildRows(kMarkers, generic, &none, sizeof(void*), false, false);
    for (TableIndexT i = 0; i < kMarkers; ++i) {
      void* stored = scene.markers[i];
      for (TableIndexT col = 1; col <= 4; ++col) outline->SetCellData(STableCell(generic + 1 + i, col), &stored, sizeof(void*));
    }
    const TableIndexT regions = outline->AddLastChildRow(0, &none, sizeof(void*), true, false);
    for (CAudioRegion* region : scene.regions) {
      void* stored = region;
      const TableIndexT row = outline->AddLastChildRow(regions, &stored, sizeof(void*), true, false);
      outline->InsertChildRows(2, row, &stored, sizeof(void*), false, false);
      outline->ExpandRow(row);
    }
    outline->ExpandRow(generic);
    outline->ExpandRow(regions);
    outline->Invalidate();
  }
  if (outline->CountStorageRows() != 11 + kMarkers + 3 * kRegions) state.SkipWithError("the outline lost rows");
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  int result = 1;
  if (const char* missing = MakeScene(); missing == nullptr) {
    benchmark::RegisterBenchmark("DrawerPoll", DrawerPoll)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QPainterCell", QPainterCell)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QPainterCellClock", QPainterCellClock)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DrawerBuild", DrawerBuild)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OutlineFill", OutlineFill)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    tph::bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\none poll's redraw by the drawer / the cell with its clock text by QPainter (goal: at most 2)\n");
    if (const double ratio = reporter.Ratio("DrawerPoll", "QPainterCellClock"); ratio > 0) std::printf("  %.2f\n", ratio);
    std::printf("  the same against QPainter drawing the frame count instead (shorter text): ");
    if (const double ratio = reporter.Ratio("DrawerPoll", "QPainterCell"); ratio > 0) std::printf("%.2f", ratio);
    std::printf("\n");
    std::printf("the drawer's table built / the outline filled directly (goal: at most 1.5)\n");
    if (const double ratio = reporter.Ratio("DrawerBuild", "OutlineFill"); ratio > 0) std::printf("  %.2f\n", ratio);
    benchmark::Shutdown();
    result = 0;
  } else {
    std::fprintf(stderr, "the drawer's scene could not be made: %s\n", missing);
  }
  Scene& scene = TheScene();
  scene.drawer.reset();
  if (scene.parent != nullptr) DisposeWindow(scene.parent);
  scene.player.reset();
  if (!scene.folder.empty()) std::filesystem::remove_all(scene.folder);
  TBShutDown();
  return result;
}
