// The tables' speed, offscreen. First a multi-geometry table of 10,000 rows whose heights change every
// 50 rows (16 and 24 px, 200 runs) in three columns: a cell's image bounds and the hit test of a point in
// it, for row 5000 beside row 1 (the goal: at most twice the time; a sum from row 1 on every query would
// be thousands of times). Then one 1920 x 1080 page of 16-px rows in three columns, each cell its stripe
// and its text in the mini font 8 px in, cut with an ellipsis where it is too wide, drawn by a table
// through its paint event, beside the same rectangles and texts (cut the same way) drawn with QPainter
// directly into an image of the same size (the goal: at most 1.5 times). After the runs a table gives both ratios. --benchmark_repetitions=N steadies them on a busy
// machine.
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "GUI/Toolkit/Tables/CXTableView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Support/BenchWindow.h"
#include "Support/ViewPages.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRowHeight = 16;
constexpr float kColumns[] = {900, 620, 400};

std::string CellText(TableIndexT inRow, TableIndexT inCol) {
  return (inCol == 1 ? "Region " : inCol == 2 ? "Take " : "Track ") + std::to_string(inRow * inCol);
}

UInt32 Stripe(TableIndexT inRow) { return inRow % 2 == 0 ? 0xBBBBBB : 0xB2B2B2; }

// A list drawn as the program's lists are: the stripe and the cell's text.
class CXBenchTable : public CXTableView {
public:
  explicit CXBenchTable(HIViewRef inView) : CXTableView(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXBenchTable");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXBenchTable>(GetClassID()); }
  void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect) override {
    const UInt32 rgb = Stripe(inCell.row);
    const CGRect cell = CGRectMake(inLocalRect.left, inLocalRect.top, inLocalRect.right - inLocalRect.left,
                                   inLocalRect.bottom - inLocalRect.top);
    CGContextSetRGBFillColor(inContext, ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1);
    CGContextSetShouldAntialias(inContext, false);  // a stripe on whole pixels
    CGContextFillRect(inContext, cell);
    CGContextSetShouldAntialias(inContext, true);
    char text[64];
    UInt32 size = sizeof(text);
    GetCellData(inCell, text, size);
    CFStringRef string = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text),
                                                 static_cast<CFIndex>(std::min<UInt32>(size, sizeof(text))),
                                                 kCFStringEncodingUTF8, false);
    HIThemeTextInfo info{};
    info.state = kThemeStateActive;
    info.fontID = kThemeMiniSystemFont;
    info.verticalFlush = kHIThemeTextVerticalFlushCenter;
    info.truncationPosition = kHIThemeTextTruncationEnd;
    info.truncationMaxLines = 1;
    const HIRect box = CGRectMake(cell.origin.x + 8, cell.origin.y, cell.size.width - 16, cell.size.height);
    CGContextSetRGBFillColor(inContext, 0x07 / 255.0f, 0x07 / 255.0f, 0x07 / 255.0f, 1);
    HIThemeDrawTextBox(string, &box, &info, inContext, kHIThemeOrientationNormal);
    CFRelease(string);
  }
};

struct Scene {
  std::unique_ptr<tph::bench::BenchWindow> window;
  CXBenchTable* far = nullptr;   // 10,000 rows of two heights
  CXBenchTable* page = nullptr;  // a screen of rows
};

Scene& TheScene() {
  static Scene sScene;
  return sScene;
}

CXBenchTable* MakeTable(HIViewRef inParent) {
  CXBenchTable* table = nullptr;
  CXViewCreator<CXBenchTable>::Create(nullptr, CXBenchTable::GetClassID(), nullptr, CGRectMake(0, 0, kWidth, kHeight),
                                      inParent, &table, nullptr);
  if (table == nullptr) return nullptr;
  const RGBColor back{0xA3A3, 0xA3A3, 0xA3A3};
  table->SetBackColor(&back);
  table->SetTableGeometry(new CXTableMultiGeometry(table, 100, kRowHeight));
  table->SetTableStorage(new CXTableArrayStorage(table, 0));
  table->InsertCols(3, 0, nullptr, 0, false);
  for (TableIndexT col = 1; col <= 3; ++col) table->SetColWidth(kColumns[col - 1], col, col);
  return table;
}

bool MakeScene() {
  Scene& scene = TheScene();
  scene.window = std::make_unique<tph::bench::BenchWindow>("Table", 0, 0, kWidth, kHeight, "");
  if (scene.window->Get() == nullptr) return false;
  HIViewRef root = nullptr;
  GetRootControl(scene.window->Get(), &root);
  scene.far = MakeTable(root);
  scene.page = MakeTable(root);
  if (scene.far == nullptr || scene.page == nullptr) return false;
  scene.far->InsertRows(10000, 0, nullptr, 0, false);
  for (TableIndexT row = 51; row <= 10000; row += 100) scene.far->SetRowHeight(24, row, row + 49);
  const TableIndexT rows = kHeight / kRowHeight + 1;
  scene.page->InsertRows(rows, 0, nullptr, 0, false);
  for (TableIndexT row = 1; row <= rows; ++row) {
    for (TableIndexT col = 1; col <= 3; ++col) {
      const std::string text = CellText(row, col);
      scene.page->SetCellData(STableCell(row, col), text.data(), static_cast<UInt32>(text.size()));
    }
  }
  HIViewSetVisible(scene.far->GetViewRef(), false);
  return true;
}

void BoundsAndHit(benchmark::State& state, TableIndexT inRow) {
  CXBenchTable* table = TheScene().far;
  double left = 0, top = 0, right = 0, bottom = 0;
  table->GetImageCellBounds(STableCell(inRow, 2), left, top, right, bottom);
  const CXImagePoint middle{(left + right) / 2, (top + bottom) / 2};
  for (auto _ : state) {
    table->GetImageCellBounds(STableCell(inRow, 2), left, top, right, bottom);
    STableCell cell;
    table->GetCellHitBy(middle, cell);
    benchmark::DoNotOptimize(cell);
    benchmark::DoNotOptimize(bottom);
  }
  STableCell cell;
  table->GetCellHitBy(middle, cell);
  if (cell != STableCell(inRow, 2)) state.SkipWithError("the hit test missed the row");
}

void CellOfRow1(benchmark::State& state) { BoundsAndHit(state, 1); }
void CellOfRow5000(benchmark::State& state) { BoundsAndHit(state, 5000); }

void TablePage(benchmark::State& state) {
  tph::bench::RenderViewPages(state, TheScene().page->GetViewRef(), kWidth, kHeight);
}

void QPainterPage(benchmark::State& state) {
  static QImage sImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const QFont& font = platform::toolbox::QtThemeFont(kThemeMiniSystemFont);
  const QFontMetricsF metrics(font);
  const TableIndexT rows = kHeight / kRowHeight + 1;
  std::vector<QString> texts;
  for (TableIndexT row = 1; row <= rows; ++row) {
    for (TableIndexT col = 1; col <= 3; ++col) texts.push_back(QString::fromStdString(CellText(row, col)));
  }
  for (auto _ : state) {
    QPainter painter(&sImage);
    painter.fillRect(0, 0, kWidth, kHeight, QColor(0xA3, 0xA3, 0xA3));
    painter.setFont(font);
    size_t i = 0;
    for (TableIndexT row = 1; row <= rows; ++row) {
      double x = 0;
      for (TableIndexT col = 1; col <= 3; ++col) {
        const QRectF cell(x, (row - 1) * kRowHeight, kColumns[col - 1], kRowHeight);
        painter.fillRect(cell, QColor::fromRgb(Stripe(row)));
        painter.setPen(QColor(0x07, 0x07, 0x07));
        const QRectF box = cell.adjusted(8, 0, -8, 0);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(texts[i++], Qt::ElideRight, box.width()));
        x += kColumns[col - 1];
      }
    }
    painter.end();
    benchmark::DoNotOptimize(sImage.constBits());
  }
}

BENCHMARK(CellOfRow1);
BENCHMARK(CellOfRow5000);
BENCHMARK(TablePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(QPainterPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tph::bench::RunDrawingBenchmarks(
      argc, argv, [] { return MakeScene(); },
      [](const tph::bench::RunTimesReporter& inReporter) {
        std::printf("\nrow 5000's bounds and hit test / row 1's (goal: at most 2)\n");
        if (const double ratio = inReporter.Ratio("CellOfRow5000", "CellOfRow1"); ratio > 0) std::printf("  %.2f\n", ratio);
        std::printf("a page of rows by the table / by QPainter directly (goal: at most 1.5)\n");
        if (const double ratio = inReporter.Ratio("TablePage", "QPainterPage"); ratio > 0) std::printf("  %.2f\n", ratio);
      },
      [] { TheScene().window.reset(); });
}
