// The table: cell indexes and the walks from cell to cell, rows inserted and removed at clamped
// positions, both geometries' layout and hit tests, the array storage of fixed and variable cells with
// columns coming and going, the clicks on cells and below them on input scripts, the wheel scrolling by
// rows and going on to the view around, rectangles of tables far taller than 16 bits, the least scroll
// that shows a cell, a selector's walks, and the refusals of rows without a geometry or beyond the cells
// a table may hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Tables/CXTableSelector.h"
#include "GUI/Toolkit/Views/ToolkitTestViews.h"
#include "Support/TestTraceRecorder.h"
#include "TableGallery.h"

namespace {

using toolkit_test::CXTestTable;

// The result, "row,col" as in "2,1", labels failed checks and also serves as the expected value in
// the selector's walk test, so changing the format changes what that test compares.
std::string Text(const STableCell& inCell) { return std::to_string(inCell.row) + "," + std::to_string(inCell.col); }

// A table in a view that hears the wheel too, in the shown "View Window".
class CXTableViewTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // A fatal failure in the base set-up returns from that function alone, so without this check
    // the lines below would go on to use a window that may not exist.
    if (HasFatalFailure()) return;
    mWindow->Show();
    mHost = toolkit_test::MakeView<toolkit_test::CXTestView>(mWindow->GetRootControl(), CGRectMake(10, 10, 320, 200));
    ASSERT_NE(mHost, nullptr);
    // This has to come before the table is made, because the table is created as a child of this
    // view. The wheel test relies on that nesting to see an event travel from the table to its
    // host.
    HIViewChangeFeatures(mHost->GetViewRef(), kHIViewFeatureAllowsSubviews, 0);
    ASSERT_EQ(mHost->ActivateInterface('mouW'), noErr);
    mTable = toolkit_test::MakeList<CXTestTable>(CGRectMake(0, 0, 320, 160), mHost->GetViewRef());
    ASSERT_NE(mTable, nullptr);
  }
  // A mono geometry (80 x 16) and a storage of the size, then rows and columns.
  void Fill(TableIndexT inRows, TableIndexT inCols, UInt32 inDataSize = sizeof(SInt32)) {
    // The geometry goes in first because rows and columns are refused with err_NilPointer while
    // there is none. The fresh storage is empty and setting it empties the table, so Fill can be
    // called again on a filled table and still give exactly the size asked for.
    mTable->SetTableGeometry(new CXTableMonoGeometry(mTable, 80, 16));
    mTable->SetTableStorage(new CXTableArrayStorage(mTable, inDataSize));
    ASSERT_EQ(mTable->InsertCols(inCols, 0, nullptr, 0, false), 0);
    ASSERT_EQ(mTable->InsertRows(inRows, 0, nullptr, 0, false), 0);
  }
  // Each cell's data its index (fixed storage of SInt32).
  void Number() {
    TableIndexT rows = 0, cols = 0;
    mTable->GetTableSize(rows, cols);
    // Indexes start at 1 and run along each row, so in a table of 2 rows and 3 columns the value 4
    // lands in cell (2, 1). A table with no rows or no columns leaves the loop without a pass.
    for (TableIndexT i = 1; i <= rows * cols; ++i) {
      STableCell cell;
      mTable->IndexToCell(i, cell);
      const SInt32 value = static_cast<SInt32>(i);
      mTable->SetCellData(cell, &value, sizeof(value));
    }
  }
  // The cells' data row by row, "a b c | d e f".
  std::string Numbers() {
    TableIndexT rows = 0, cols = 0;
    mTable->GetTableSize(rows, cols);
    std::string text;
    for (TableIndexT r = 1; r <= rows; ++r) {
      for (TableIndexT c = 1; c <= cols; ++c) {
        // The value starts at 0 for each cell, so a cell that answers with no data prints as 0 and
        // not as its neighbour's number. Rows inserted with null data read as 0 too.
        SInt32 value = 0;
        UInt32 size = sizeof(value);
        mTable->GetCellData(STableCell(r, c), &value, size);
        text += std::to_string(value) + (c < cols ? " " : "");
      }
      if (r < rows) text += " | ";
    }
    return text;
  }

  toolkit_test::CXTestView* mHost = nullptr;
  CXTestTable* mTable = nullptr;
};

TEST_F(CXTableViewTest, CellsAndIndexesCountRowByRowAndTheWalksStopAtTheEnds) {
  Fill(2, 3);
  struct IndexCase {
    STableCell cell;
    TableIndexT index;
  };
  // With three columns, (2, 1) is index (2 - 1) * 3 + 1 = 4. A row or column of 0 has no index and
  // answers 0, which is why such cases skip the way back.
  for (const IndexCase& c : {IndexCase{{2, 1}, 4}, IndexCase{{2, 3}, 6}, IndexCase{{1, 1}, 1}, IndexCase{{0, 2}, 0},
                             IndexCase{{1, 0}, 0}}) {
    // The odd starting value proves that CellToIndex writes its result even when that result is 0.
    // The cell (5, 5) further down does the same for IndexToCell.
    TableIndexT index = 99;
    mTable->CellToIndex(c.cell, index);
    EXPECT_EQ(index, c.index) << Text(c.cell);
    if (c.index == 0) continue;
    STableCell back;
    mTable->IndexToCell(c.index, back);
    EXPECT_EQ(back, c.cell);
  }
  STableCell none(5, 5);
  mTable->IndexToCell(0, none);
  EXPECT_EQ(none, STableCell(0, 0));

  struct WalkCase {
    const char* name;
    bool forward;
    STableCell from, to;
    bool answer;
  };
  // A walk changes the cell it is given. The null cell is the entry point from either end: forward
  // it leads to the first cell, backward to the last. Running off an end sets the cell back to (0,
  // 0) and answers false, so a loop can start and stop on the same value.
  const WalkCase walks[] = {
      {"NextFromRowZero", true, {0, 0}, {1, 1}, true},
      {"NextColumn", true, {1, 2}, {1, 3}, true},
      {"NextRowsFirstColumn", true, {1, 3}, {2, 1}, true},
      {"PastTheLastCell", true, {2, 3}, {0, 0}, false},
      {"PreviousFromRowZero", false, {0, 0}, {2, 3}, true},
      {"PreviousFromPastTheLastRow", false, {9, 1}, {2, 3}, true},
      {"PreviousRowsLastColumn", false, {2, 1}, {1, 3}, true},
      {"BeforeTheFirstCell", false, {1, 1}, {0, 0}, false},
  };
  for (const WalkCase& w : walks) {
    STableCell cell = w.from;
    EXPECT_EQ(w.forward ? mTable->GetNextCell(cell) : mTable->GetPreviousCell(cell), w.answer) << w.name;
    EXPECT_EQ(cell, w.to) << w.name;
  }
  // Without a selector the selected walks reach the end at once.
  STableCell cell(1, 1);
  EXPECT_FALSE(mTable->GetNextSelectedCell(cell));
  EXPECT_EQ(cell, STableCell(0, 0));
  EXPECT_FALSE(mTable->GetFirstSelectedCell(cell));
}

TEST_F(CXTableViewTest, RowsGoInAfterTheLastRowAtMostAndRemovalsAreCutToTheRowsThereAre) {
  struct Case {
    const char* name;
    bool insert;
    UInt32 count;
    TableIndexT at;
    const char* cells;  // the first column, after
  };
  // An insertion names the row it goes after, a removal the first row to go. Position 10 of five
  // rows therefore means after row 5, and removing ten from row 4 takes rows 4 and 5. A removal
  // from row 0 starts at row 1, so two rows leave "3 | 4 | 5".
  const Case cases[] = {
      {"TwoAfterRowTenOfFive", true, 2, 10, "1 | 2 | 3 | 4 | 5 | 0 | 0"},
      {"TwoAfterRowZero", true, 2, 0, "0 | 0 | 1 | 2 | 3 | 4 | 5"},
      {"TenFromRowFour", false, 10, 4, "1 | 2 | 3"},
      {"FromRowSix", false, 10, 6, "1 | 2 | 3 | 4 | 5"},
      {"FromRowZero", false, 2, 0, "3 | 4 | 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mTable->RemoveAllRows(false);
    mTable->RemoveAllCols(false);
    Fill(5, 1);
    Number();
    if (c.insert) {
      EXPECT_EQ(mTable->InsertRows(c.count, c.at, nullptr, 0, true), 0);
    } else {
      mTable->RemoveRows(c.count, c.at, true);
    }
    EXPECT_EQ(Numbers(), c.cells);
    // The expected text has one bar fewer than it has rows, so the row count is the bars plus one:
    // "1 | 2 | 3" gives 3 rows and a height of 48.
    EXPECT_EQ(mTable->ImageSizeD().height, 16.0 * (std::count(c.cells, c.cells + std::strlen(c.cells), '|') + 1));
  }
}

TEST_F(CXTableViewTest, TheMonoGeometryLaysOutOneSizeForEveryRowAndColumn) {
  Fill(10, 4);
  STableCell cell;
  // Columns are 80 wide and rows 16 high, so x = 170 falls in column 3 (160 to 240) and y = 40 in
  // row 3 (32 to 48). The bounds checked next are those same edges.
  EXPECT_TRUE(mTable->GetCellHitBy(CXImagePoint{170, 40}, cell));
  EXPECT_EQ(cell, STableCell(3, 3));
  double left = 0, top = 0, right = 0, bottom = 0;
  mTable->GetImageCellBounds(cell, left, top, right, bottom);
  EXPECT_EQ(left, 160);
  EXPECT_EQ(right, 240);
  EXPECT_EQ(top, 32);
  EXPECT_EQ(bottom, 48);
  EXPECT_EQ(mTable->ImageSizeD().width, 320);
  EXPECT_EQ(mTable->ImageSizeD().height, 160);
  // Outside the image: row or column 0 before it, the count + 1 after it.
  struct HitCase {
    CXImagePoint point;
    STableCell cell;
  };
  // The right and bottom edges belong to the outside: x = 319.9 is still column 4, while 320 is
  // already column 5. The cell is filled in even when the answer is false, so a caller can tell on
  // which side the point missed.
  for (const HitCase& h : {HitCase{{-1, 5}, {1, 0}}, HitCase{{5, -0.5}, {0, 1}}, HitCase{{320, 5}, {1, 5}},
                           HitCase{{5, 160}, {11, 1}}, HitCase{{319.9, 159.9}, {10, 4}}}) {
    EXPECT_EQ(mTable->GetCellHitBy(h.point, cell), h.cell.row >= 1 && h.cell.row <= 10 && h.cell.col >= 1 && h.cell.col <= 4);
    EXPECT_EQ(cell, h.cell) << h.point.x << "," << h.point.y;
  }
  for (const STableCell& invalid : {STableCell(0, 1), STableCell(11, 1), STableCell(1, 5)}) {
    mTable->GetImageCellBounds(invalid, left, top, right, bottom);
    EXPECT_EQ(left + top + right + bottom, 0) << Text(invalid);
  }
  // One height for every row, whatever the range.
  mTable->SetRowHeight(20, 5, 2);
  EXPECT_EQ(mTable->GetRowHeight(1), 20);
  EXPECT_EQ(mTable->ImageSizeD().height, 200);
}

TEST_F(CXTableViewTest, TheMultiGeometryAddsUpItsRowsAndSetsOnlyValidRangesInOrder) {
  mTable->SetTableGeometry(new CXTableMultiGeometry(mTable, 50, 10));
  ASSERT_EQ(mTable->InsertCols(2, 0, nullptr, 0, false), 0);
  ASSERT_EQ(mTable->InsertRows(3, 0, nullptr, 0, false), 0);
  // After these two calls the heights are 10, 20 and 30, which puts the row edges at 0, 10, 30 and
  // 60. The three calls that follow must leave them untouched: a range that is partly invalid is
  // dropped whole, not cut to the valid rows.
  mTable->SetRowHeight(20, 2, 2);
  mTable->SetRowHeight(30, 3, 3);
  mTable->SetRowHeight(99, 3, 2);  // out of order
  mTable->SetRowHeight(99, 2, 4);  // past the last row
  mTable->SetRowHeight(99, 0, 1);
  struct Case {
    double y;
    TableIndexT row;
  };
  // A row owns its top edge and not its bottom one, so 29.9 is in row 2 and 30 in row 3. At 60,
  // the end of the image, the answer is the row count plus one.
  for (const Case& c : {Case{0, 1}, Case{9.99, 1}, Case{29.9, 2}, Case{30, 3}, Case{59.9, 3}, Case{60, 4}}) {
    STableCell cell;
    mTable->GetCellHitBy(CXImagePoint{10, c.y}, cell);
    EXPECT_EQ(cell.row, c.row) << c.y;
  }
  EXPECT_EQ(mTable->GetRowHeight(3), 30);
  EXPECT_EQ(mTable->GetRowHeight(4), 0);
  EXPECT_EQ(mTable->ImageSizeD().height, 60);
  double left = 0, top = 0, right = 0, bottom = 0;
  mTable->GetImageCellBounds(STableCell(3, 2), left, top, right, bottom);
  EXPECT_EQ(top, 30);
  EXPECT_EQ(bottom, 60);
  EXPECT_EQ(left, 50);
  EXPECT_EQ(right, 100);
  // New rows take the default height, where they go in.
  mTable->InsertRows(1, 1, nullptr, 0, false);
  EXPECT_EQ(mTable->GetRowHeight(2), 10);
  EXPECT_EQ(mTable->GetRowHeight(3), 20);
  mTable->RemoveRows(1, 3, false);
  EXPECT_EQ(mTable->ImageSizeD().height, 50);
  // Sizes that are no sizes are ignored.
  mTable->SetColWidth(-4, 1, 1);
  mTable->SetColWidth(std::numeric_limits<float>::quiet_NaN(), 1, 2);
  EXPECT_EQ(mTable->GetColWidth(1), 50);
}

TEST_F(CXTableViewTest, TheStorageKeepsCellsOfOneSizeOrAnyAndFollowsTheColumns) {
  Fill(2, 2);
  Number();
  EXPECT_EQ(Numbers(), "1 2 | 3 4");
  // Columns go in and out row by row, the cells counted with the new column count.
  ASSERT_EQ(mTable->InsertCols(1, 1, nullptr, 0, false), 0);
  EXPECT_EQ(Numbers(), "1 0 2 | 3 0 4");
  mTable->RemoveCols(1, 3, false);
  EXPECT_EQ(Numbers(), "1 0 | 3 0");
  // Position 0 counts as the first column and the count of 5 is cut to the two there are. The
  // array is then empty, but the table keeps its two rows, so inserting two columns again brings
  // back four cells.
  mTable->RemoveCols(5, 0, false);  // all
  EXPECT_EQ(static_cast<const CXTableArrayStorage*>(mTable->GetTableStorage())->GetArray().GetCount(), 0u);
  ASSERT_EQ(mTable->InsertCols(2, 0, nullptr, 0, false), 0);
  Number();
  // Fixed cells: a null buffer answers the size; another size is cut or filled, never overrun.
  UInt32 size = 0;
  mTable->GetCellData(STableCell(2, 1), nullptr, size);
  EXPECT_EQ(size, sizeof(SInt32));
  const UInt8 wide[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Of the eight bytes the first four are kept. Reading back with room for eight copies those
  // four, reports 4 as the size and leaves the rest of the buffer as it was, hence the 0 in
  // back[4].
  mTable->SetCellData(STableCell(1, 1), wide, sizeof(wide));
  UInt8 back[8] = {};
  size = sizeof(back);
  mTable->GetCellData(STableCell(1, 1), back, size);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(back[3], 4);
  EXPECT_EQ(back[4], 0);
  const UInt8 narrow = 9;
  mTable->SetCellData(STableCell(1, 2), &narrow, 1);
  SInt32 value = 0;
  // On input the size is the room in the buffer, on return it is the full size of the cell. Two
  // bytes are copied here, yet 4 comes back, so a caller can notice that its buffer was too short.
  size = 2;
  mTable->GetCellData(STableCell(1, 2), &value, size);  // two bytes copied of four
  EXPECT_EQ(value, 9);
  EXPECT_EQ(size, 4u);
  // Cells that are not there: nothing read or written, size 0.
  for (const STableCell& absent : {STableCell(3, 1), STableCell(1, 3), STableCell(0, 0)}) {
    mTable->SetCellData(absent, &narrow, 1);
    size = 4;
    mTable->GetCellData(absent, &value, size);
    EXPECT_EQ(size, 0u) << Text(absent);
  }
  EXPECT_EQ(static_cast<const CXTableArrayStorage*>(mTable->GetTableStorage())->GetArray().GetCount(), 4u);
  STableCell found;
  const SInt32 four = 4;
  // Cells (1, 1) and (1, 2) were overwritten above, while (2, 1) and (2, 2) still hold 3 and 4
  // from Number, so the search has to pass three other cells before it matches.
  EXPECT_TRUE(mTable->FindCellData(found, &four, sizeof(four)));
  EXPECT_EQ(found, STableCell(2, 2));
  const SInt32 missing = 77;
  EXPECT_FALSE(mTable->FindCellData(found, &missing, sizeof(missing)));

  // Cells of any size; an empty storage empties the table.
  mTable->SetTableStorage(new CXTableArrayStorage(mTable, 0));
  TableIndexT rows = 9, cols = 9;
  mTable->GetTableSize(rows, cols);
  EXPECT_EQ(rows + cols, 0u);
  EXPECT_EQ(mTable->ImageSizeD().height, 0);
  ASSERT_EQ(mTable->InsertCols(2, 0, nullptr, 0, false), 0);
  mTable->InsertRows(1, 0, "ab", 2, false);
  mTable->SetCellData(STableCell(1, 2), "three", 5);
  EXPECT_EQ(toolkit_test::CellText(*mTable, STableCell(1, 1)), "ab");
  EXPECT_EQ(toolkit_test::CellText(*mTable, STableCell(1, 2)), "three");
  EXPECT_TRUE(mTable->FindCellData(found, "three", 5));
  EXPECT_EQ(found, STableCell(1, 2));

  // Without a storage nothing is kept.
  CXTestTable* bare = toolkit_test::MakeList<CXTestTable>(CGRectMake(0, 0, 10, 10));
  ASSERT_NE(bare, nullptr);
  size = 4;
  bare->GetCellData(STableCell(1, 1), nullptr, size);
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(bare->FindCellData(found, "ab", 2));
  CFRelease(bare->GetViewRef());
}

TEST_F(CXTableViewTest, WithoutAGeometryOrBeyondTheCellsATableHoldsRowsAreRefused) {
  tph::test::TraceRecorder trace;
  EXPECT_EQ(mTable->InsertRows(3, 0, nullptr, 0, true), err_NilPointer);
  EXPECT_EQ(mTable->InsertCols(1, 0, nullptr, 0, true), err_NilPointer);
  // A storage that holds cells already.
  struct Filled : CXTableArrayStorage {
    explicit Filled(CXTableView* inTable) : CXTableArrayStorage(inTable, 4) {}
    void GetStorageSize(TableIndexT& outRows, TableIndexT& outCols) const override {
      outRows = 3;
      outCols = 1;
    }
  };
  EXPECT_EQ(mTable->SetTableStorage(new Filled(mTable)), err_NilPointer);  // and deleted
  EXPECT_EQ(mTable->GetTableStorage(), nullptr);
  TableIndexT rows = 9, cols = 9;
  mTable->GetTableSize(rows, cols);
  EXPECT_EQ(rows + cols, 0u);
  STableCell cell;
  EXPECT_FALSE(mTable->GetCellHitBy(CXImagePoint{5, 5}, cell));

  Fill(2, 3);
  // These counts are chosen to break 32-bit arithmetic: 2 rows + 0xFFFFFFFE is 0, and 0x80000000
  // columns in 2 rows multiply to 0. The last one fits in 32 bits but goes over the limit together
  // with the cells already there. A refusal must leave the table as it was, which the size checks
  // below confirm.
  for (UInt32 count : {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, kCXTableMaxCells}) {
    EXPECT_EQ(mTable->InsertRows(count, 1, nullptr, 0, true), kResultBadValue) << count;
    EXPECT_EQ(mTable->InsertCols(count, 1, nullptr, 0, true), kResultBadValue) << count;
  }
  mTable->RemoveRows(0xFFFFFFFFu, 0xFFFFFFFFu, true);
  mTable->GetTableSize(rows, cols);
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(cols, 3u);
  EXPECT_EQ(static_cast<const CXTableArrayStorage*>(mTable->GetTableStorage())->GetArray().GetCount(), 6u);
  // In 32 bits 2 + 0xFFFFFFFF wraps to 1, so an end computed that way would lie before the start.
  // The count has to be cut to the rows left from row 2 on, which removes one row and keeps row 1.
  mTable->RemoveRows(0xFFFFFFFFu, 2, true);
  mTable->GetTableSize(rows, cols);
  EXPECT_EQ(rows, 1u);
  EXPECT_EQ(mTable->SetBackColor(nullptr), kResultBadValue);
}

TEST_F(CXTableViewTest, AClickSelectsThenClicksTheCellAndBelowTheRowsUnselectsAll) {
  Fill(5, 3);  // 80 rows of image, the view 160 high
  struct Case {
    const char* name;
    HIPoint where;
    Boolean selectAnswer;
    SInt32 clickAnswer;
    std::vector<std::string> hooks;
    STableCell cell;
  };
  // Selecting comes first and can stop the click: when ClickSelect answers false, ClickCell is not
  // called. The columns end at x = 240 and the rows at y = 80, so (300, 10) and (10, 100) miss the
  // cells and unselect. A nonzero answer from ClickCell must show up in the trace as an error.
  const Case cases[] = {
      {"OnACell", {170, 40}, true, 0, {"select", "click"}, {3, 3}},
      {"SelectDeclines", {10, 70}, false, 0, {"select"}, {5, 1}},
      {"BelowTheLastRow", {10, 100}, true, 0, {"unselectAll"}, {}},
      {"RightOfTheLastColumn", {300, 10}, true, 0, {"unselectAll"}, {}},
      {"ClickFails", {90, 0}, true, kResultRefused, {"select", "click"}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mTable->calls.clear();
    mTable->selectAnswer = c.selectAnswer;
    mTable->clickAnswer = c.clickAnswer;
    tph::test::TraceRecorder trace;
    TBTest::RunFor(1.0);  // no double click
    TBTest::ClickAt(mTable->GetViewRef(), c.where);
    TBTest::RunInput();
    EXPECT_EQ(mTable->Hooks(), c.hooks);
    if (!c.cell.IsNullCell()) {
      ASSERT_FALSE(mTable->calls.empty());
      EXPECT_EQ(mTable->calls.front().cell, c.cell);
    }
    EXPECT_EQ(trace.Has("Error into CXTableView::Track", kResultRefused), c.clickAnswer != 0);
  }
  // Scrolled, the click is taken in image coordinates.
  mTable->ResizeFrameTo(320, 40, 0);
  mTable->ScrollToD(CXImagePoint{0, 32}, true);
  mTable->calls.clear();
  mTable->clickAnswer = 0;
  TBTest::RunFor(1.0);
  TBTest::ClickAt(mTable->GetViewRef(), HIPoint{10, 1});
  TBTest::RunInput();
  ASSERT_EQ(mTable->Hooks(), (std::vector<std::string>{"select", "click"}));
  EXPECT_EQ(mTable->calls.front().cell, STableCell(3, 1));
}

TEST_F(CXTableViewTest, TheWheelScrollsARowPerLineAndGoesOnToTheViewAround) {
  struct Case {
    const char* name;
    bool multi;
    UInt16 axis;
    SInt32 lines;
    CXImagePoint moved;  // the origin's change, from the middle of the image
  };
  // Scrolling down lowers the origin, so the changes are negative. A line is worth one row
  // vertically: three lines of 16 make 48, and one line of the multi geometry makes 24.
  // Horizontally a line is 20 pixels whatever the column width, so two lines move 40 and not 160.
  const Case cases[] = {
      {"MonoDownThreeLines", false, kEventMouseWheelAxisY, -3, {0, -48}},
      {"MonoUpOneLine", false, kEventMouseWheelAxisY, 1, {0, 16}},
      {"MultiDownOneLine", true, kEventMouseWheelAxisY, -1, {0, -24}},
      {"AcrossTwoLines", false, kEventMouseWheelAxisX, -2, {-40, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mTable->RemoveAllRows(false);
    mTable->RemoveAllCols(false);
    if (c.multi) {
      mTable->SetTableGeometry(new CXTableMultiGeometry(mTable, 80, 24));
    } else {
      mTable->SetTableGeometry(new CXTableMonoGeometry(mTable, 80, 16));
    }
    ASSERT_EQ(mTable->InsertCols(20, 0, nullptr, 0, false), 0);
    ASSERT_EQ(mTable->InsertRows(200, 0, nullptr, 0, false), 0);
    // The start lies well inside the image, 1600 wide and at least 3200 high, so no case is cut
    // short by an edge and the full distance can be compared.
    mTable->ScrollToD(CXImagePoint{400, 800}, false);
    const CXImagePoint before = mTable->ImageOriginD();
    const int wheels = mHost->wheels;
    TBTest::Wheel(mTable->GetViewRef(), HIPoint{50, 50}, c.axis, c.lines);
    TBTest::RunInput();
    EXPECT_EQ(mTable->ImageOriginD().x - before.x, c.moved.x);
    EXPECT_EQ(mTable->ImageOriginD().y - before.y, c.moved.y);
    EXPECT_EQ(mHost->wheels, wheels + 1);  // the event went on
  }
}

TEST_F(CXTableViewTest, RowsFarBelowSixteenBitsDrawHitAndShowWhereTheyAre) {
  // 5000 rows of 20 px: 100,000 px.
  mTable->SetTableGeometry(new CXTableMultiGeometry(mTable, 100, 20));
  ASSERT_EQ(mTable->InsertCols(3, 0, nullptr, 0, false), 0);
  ASSERT_EQ(mTable->InsertRows(5000, 0, nullptr, 0, false), 0);
  EXPECT_EQ(mTable->ImageSizeD().height, 100000);
  // Row 4000 begins at 3999 * 20 = 79980, and scrolling to 79975 puts it 5 pixels below the top of
  // the view. Row 3999 then runs from -15 to 5 and is partly visible, while row 3998 ends at -15
  // and is not.
  mTable->ScrollToD(CXImagePoint{0, 3999 * 20.0 - 5}, true);  // row 4000 from 5 px down
  Rect local{};
  EXPECT_TRUE(mTable->GetLocalCellRect(STableCell(4000, 2), local));
  EXPECT_EQ(local.top, 5);
  EXPECT_EQ(local.bottom, 25);
  EXPECT_EQ(local.left, 100);
  EXPECT_EQ(local.right, 200);
  // Rows out of sight: edges held at 16 bits, not wrapped, and not shown.
  EXPECT_FALSE(mTable->GetLocalCellRect(STableCell(1, 1), local));
  EXPECT_EQ(local.top, -32768);
  EXPECT_EQ(local.bottom, -32768);
  EXPECT_FALSE(mTable->GetLocalCellRect(STableCell(3998, 1), local));  // just above
  EXPECT_TRUE(mTable->GetLocalCellRect(STableCell(4007, 1), local));   // the last one in sight (160 high)
  EXPECT_FALSE(mTable->GetLocalCellRect(STableCell(4008, 1), local));
  // The click and the drawing find the rows that show.
  TBTest::ClickAt(mTable->GetViewRef(), HIPoint{150, 10});
  TBTest::RunInput();
  ASSERT_FALSE(mTable->calls.empty());
  EXPECT_EQ(mTable->calls.front().cell, STableCell(4000, 2));
  mTable->drawn.clear();
  TBTest::RecordDrawing(mTable->GetViewRef());
  ASSERT_FALSE(mTable->drawn.empty());
  EXPECT_EQ(mTable->drawn.front(), STableCell(3999, 1));
  EXPECT_EQ(mTable->drawn.back(), STableCell(4007, 3));
  // Nine rows, 3999 to 4007, touch the view, the first and last of them only in part. Drawing must
  // not grow with the 5000 rows of the table.
  EXPECT_EQ(mTable->drawn.size(), 9u * 3);  // only the cells in sight
  // From the top the last row lies beyond the 16 bits the other way.
  mTable->ScrollToD(CXImagePoint{0, 0}, true);
  EXPECT_FALSE(mTable->GetLocalCellRect(STableCell(5000, 3), local));
  EXPECT_EQ(local.top, 32767);
  EXPECT_EQ(local.right, 300);
}

TEST_F(CXTableViewTest, TheBackgroundIsFilledWhereverOpaqueCellsDoNotCoverTheArea) {
  // The view is 320 x 160: four columns of 80 and ten rows of 16 cover it.
  struct Case {
    const char* name;
    TableIndexT rows, cols;
    bool opaque;
    bool filled;
    HIPoint probe;  // a point the cells leave to the background, or one of their own
    UInt32 colour;
  };
  constexpr UInt32 kBackground = 0xFFA3A3A3;
  // Ten rows of 16 and four columns of 80 fill the view exactly, so opaque cells make the
  // background fill needless. With five rows the cells end at y = 80, and with three columns at x
  // = 240, which leaves the probes at y = 150 and x = 300 to the background. Row 10 is even and so
  // has the lighter stripe.
  const Case cases[] = {
      {"opaque cells over the whole view", 10, 4, true, false, {315, 155}, 0xFFBBBBBB},
      {"the same cells not said to be opaque", 10, 4, false, true, {315, 155}, 0xFFBBBBBB},
      {"rows ending above the bottom", 5, 4, true, true, {10, 150}, kBackground},
      {"columns ending before the right edge", 10, 3, true, true, {300, 5}, kBackground},
  };
  const RGBColor grey{0xA3A3, 0xA3A3, 0xA3A3};
  mTable->SetBackColor(&grey);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mTable->opaque = c.opaque;
    Fill(c.rows, c.cols);
    bool filled = false;
    for (const TBDrawingCall& call : TBTest::RecordDrawing(mTable->GetViewRef())) {
      // The test drawing fills a rectangle for each cell as well, so the size is what singles out
      // the background: no cell here is 320 by 160.
      filled = filled || (call.call == "FillRect" && call.args == std::vector<double>{0, 0, 320, 160});
    }
    EXPECT_EQ(filled, c.filled);
    EXPECT_EQ(TBTest::Pixel(mTable->GetViewRef(), int(c.probe.x), int(c.probe.y)), c.colour);
  }
}

TEST_F(CXTableViewTest, ScrollingACellIntoTheFrameMovesTheLeastThatShowsItWhole) {
  Fill(100, 10);  // 800 x 1600 in a view of 320 x 160
  struct Case {
    const char* name;
    CXImagePoint from;
    STableCell cell;
    CXImagePoint to;
  };
  // The nearest edge decides. Row 20 ends at 320, so a view 160 high scrolls to 160. Row 10 starts
  // at 144 and comes in from above at just that position. Row 11 spans 160 to 176 and is cut by 8
  // pixels at scroll 8, so 16 is enough. A cell that does not exist leaves the position alone.
  const Case cases[] = {
      {"AlreadyWhole", {0, 0}, {2, 2}, {0, 0}},
      {"BelowTheView", {0, 0}, {20, 1}, {0, 320 - 160}},
      {"AboveTheView", {0, 800}, {10, 1}, {0, 144}},
      {"PartlyCutAtTheBottom", {0, 8}, {11, 1}, {0, 16}},
      {"RightOfTheView", {0, 0}, {1, 6}, {480 - 320, 0}},
      {"TheLastCell", {0, 0}, {100, 10}, {480, 1440}},
      {"NoSuchCell", {10, 10}, {101, 1}, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mTable->ScrollToD(c.from, false);
    mTable->ScrollCellIntoFrame(c.cell);
    // The image origin is the negative of the scroll position, so the sign is turned to compare it
    // with the position given to ScrollToD.
    EXPECT_EQ(-mTable->ImageOriginD().x, c.to.x);
    EXPECT_EQ(-mTable->ImageOriginD().y, c.to.y);
  }
}

TEST_F(CXTableViewTest, ActivationTurnsTheSelectionsHiliteFromOneKindToTheOther) {
  mTable->Deactivate();
  // The old kind of highlight has to go off before the new one comes on, and the order of the
  // recorded hooks is part of the check. The test table's hook records the calls without drawing.
  EXPECT_EQ(mTable->Hooks(), (std::vector<std::string>{"hilite actively off", "hilite inactively on"}));
  mTable->calls.clear();
  mTable->Activate();
  EXPECT_EQ(mTable->Hooks(), (std::vector<std::string>{"hilite inactively off", "hilite actively on"}));
}

// A selection of whole rows, as a list would keep it.
class RowSelector : public CXTableSelector {
public:
  // Rows are kept in the order they were selected, and a row selected twice is held twice. That is
  // why the first selected cell is searched for by its minimum and why unselecting erases all
  // equal entries.
  std::vector<TableIndexT> rows;
  bool CellIsSelected(const STableCell& inCell) const override {
    return std::find(rows.begin(), rows.end(), inCell.row) != rows.end();
  }
  STableCell GetFirstSelectedCell() const override {
    return rows.empty() ? STableCell() : STableCell(*std::min_element(rows.begin(), rows.end()), 1);
  }
  void SelectCell(const STableCell& inCell) override { rows.push_back(inCell.row); }
  void SelectAllCells() override {}
  void UnselectCell(const STableCell& inCell) override { std::erase(rows, inCell.row); }
  void UnselectAllCells() override { rows.clear(); }
  void InsertRows(UInt32 inCount, TableIndexT inAfter) override {
    // Rows up to and including inAfter stay. With rows 2 and 5 selected, one row inserted after
    // row 3 turns 5 into 6 and leaves 2 alone.
    for (TableIndexT& r : rows) r += r > inAfter ? inCount : 0;
  }
  void InsertCols(UInt32, TableIndexT) override {}
  void RemoveRows(UInt32 inCount, TableIndexT inFrom) override {
    // Erasing must come before shifting. With rows 1 and 2 removed, a selected row 3 becomes row
    // 1, and if it were shifted first it would then be erased as one of the removed rows.
    std::erase_if(rows, [&](TableIndexT r) { return r >= inFrom && r < inFrom + inCount; });
    for (TableIndexT& r : rows) r -= r >= inFrom + inCount ? inCount : 0;
  }
  void RemoveCols(UInt32, TableIndexT) override {}
};

TEST_F(CXTableViewTest, ASelectorsSelectionIsWalkedAndFollowsTheRows) {
  Fill(6, 2);
  mTable->SetTableSelector(new RowSelector);
  mTable->SelectCell(STableCell(2, 1));
  mTable->SelectCell(STableCell(5, 1));
  ASSERT_EQ(mTable->InsertRows(1, 3, nullptr, 0, false), 0);  // row 5 becomes 6
  STableCell cell;
  ASSERT_TRUE(mTable->GetFirstSelectedCell(cell));
  EXPECT_EQ(cell, STableCell(2, 1));
  std::vector<std::string> forward;
  // The walk starts from the null cell and visits single cells, although the selector keeps whole
  // rows: each selected row gives one stop per column. The false answer at the end ends the loop.
  for (cell = STableCell(); mTable->GetNextSelectedCell(cell);) forward.push_back(Text(cell));
  EXPECT_EQ(forward, (std::vector<std::string>{"2,1", "2,2", "6,1", "6,2"}));
  std::vector<std::string> backward;
  for (cell = STableCell(); mTable->GetPreviousSelectedCell(cell);) backward.push_back(Text(cell));
  EXPECT_EQ(backward, (std::vector<std::string>{"6,2", "6,1", "2,2", "2,1"}));
  // Rows 1 and 2 go, and the selection of row 2 with them, while row 6 moves up to row 4. Five
  // rows of 16 remain, so the click below at y = 150 falls under the last one.
  mTable->RemoveRows(2, 1, false);
  EXPECT_FALSE(mTable->CellIsSelected(STableCell(2, 1)));
  EXPECT_TRUE(mTable->CellIsSelected(STableCell(4, 1)));
  // A click below the rows unselects everything.
  TBTest::ClickAt(mTable->GetViewRef(), HIPoint{10, 150});
  TBTest::RunInput();
  EXPECT_FALSE(mTable->GetFirstSelectedCell(cell));
}

}  // namespace
