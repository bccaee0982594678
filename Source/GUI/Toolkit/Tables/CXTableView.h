// The program's grid of cells: a scrollable view whose image is as large as all its rows and columns.
// The table keeps the row and column counts, lays out and hit-tests cells and draws its background; its
// companions, owned and deleted with it, do the rest: the geometry (row heights, column widths), the
// storage (the cells' data) and the selector (the selection; none by default, and then no cell is ever
// selected). Subclasses draw the cells (DrawCell), answer clicks on them (ClickSelect, ClickCell) and
// keep their own selection.
//
// Cells are STableCell (row, column), both from 1, (0, 0) no cell; a cell's index counts from 1 row by
// row: column + columns x (row - 1). Rows and columns need a geometry: without one they are refused
// ("nilP", nothing changed), and so are counts that would make more than kCXTableMaxCells cells (2397).
//
// Cell rectangles are computed in doubles in image coordinates; the QuickDraw rectangle of a cell in the
// view's coordinates (GetLocalCellRect) is held at the 16-bit edges rather than wrapped, and whether the
// cell shows is decided from the exact rectangle, so tables of any height draw and hit the right cells.
// The wheel scrolls a line's worth per line of its delta (a row down, 20 pixels across) and always lets
// the event go on (-9874) to the views around the table. Main thread.
#pragma once

#include <memory>

#include "ClassLib/STableCell.h"
#include "GUI/Toolkit/Views/CXScrollableView.h"

class CXTableGeometry;
class CXTableStorage;
class CXTableSelector;

// Far more cells than any list of the program holds, and few enough that a storage can always hold them.
inline constexpr UInt32 kCXTableMaxCells = 0x01000000;

class CXTableView : public CXScrollableView {
public:
  explicit CXTableView(HIViewRef inView);
  ~CXTableView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  ControlKind GetKind() override { return ControlKind{'tabv', 'tabv'}; }

  // 2397 for a null colour.
  virtual SInt32 SetBackColor(const RGBColor* inColor);
  // Count rows after the row (held at the row count), the storage given the cells' data; 0, "nilP"
  // without a geometry, 2397 for too many cells.
  virtual SInt32 InsertRows(UInt32 inCount, TableIndexT inAfterRow, const void* inData, UInt32 inDataSize,
                            Boolean inRefresh);
  virtual SInt32 InsertCols(UInt32 inCount, TableIndexT inAfterCol, const void* inData, UInt32 inDataSize,
                            Boolean inRefresh);
  // Nothing from past the last row; a first row of 0 is row 1; the count is cut to the rows there are.
  virtual void RemoveRows(UInt32 inCount, TableIndexT inFromRow, Boolean inRefresh);
  virtual void RemoveAllRows(Boolean inRefresh);
  virtual void RemoveCols(UInt32 inCount, TableIndexT inFromCol, Boolean inRefresh);
  virtual void RemoveAllCols(Boolean inRefresh);
  // The image resized to the geometry's dimensions.
  virtual void AdjustImageSize(Boolean inRefresh);

  // 0 without columns or for a coordinate of 0.
  virtual void CellToIndex(const STableCell& inCell, TableIndexT& outIndex) const;
  // (0, 0) for index 0 or without columns.
  virtual void IndexToCell(TableIndexT inIndex, STableCell& outCell) const;
  // From row 0 (1, 1); past the last cell (0, 0) and false.
  virtual Boolean GetNextCell(STableCell& ioCell) const;
  virtual Boolean GetFirstSelectedCell(STableCell& outCell) const;
  // The next cell the selector holds; without a selector the walk reaches the end: (0, 0) and false.
  virtual Boolean GetNextSelectedCell(STableCell& ioCell) const;
  // Row 0 or past the last row: from the last cell; before (1, 1) (0, 0) and false.
  virtual Boolean GetPreviousCell(STableCell& ioCell) const;
  virtual Boolean GetPreviousSelectedCell(STableCell& ioCell) const;
  // Scrolls the least distance that shows the whole cell (its top-left edge when it is larger than the
  // view); nothing for a cell that is not the table's.
  virtual void ScrollCellIntoFrame(const STableCell& inCell);

  virtual void SetTableGeometry(CXTableGeometry* inGeometry);  // owned from here
  // Image coordinates; (0, 0, 0, 0) for a cell that is not the table's, or without a geometry.
  virtual void GetImageCellBounds(const STableCell& inCell, double& outLeft, double& outTop, double& outRight,
                                  double& outBottom) const;
  // The cell in the view's coordinates, its edges held in 16 bits; whether any of it shows.
  virtual Boolean GetLocalCellRect(const STableCell& inCell, Rect& outRect);
  // Row 0 above the image, the row count + 1 below it, column 0 and the column count + 1 likewise;
  // true when the point falls in a cell.
  virtual Boolean GetCellHitBy(const CXImagePoint& inImagePoint, STableCell& outCell) const;
  virtual float GetRowHeight(TableIndexT inRow) const;
  virtual void SetRowHeight(float inHeight, TableIndexT inFromRow, TableIndexT inToRow);
  virtual float GetColWidth(TableIndexT inCol) const;
  virtual void SetColWidth(float inWidth, TableIndexT inFromCol, TableIndexT inToCol);
  // The cells a rectangle of the view's coordinates touches: the top-left one (rows and columns from 1)
  // and the bottom-right one (held at the counts).
  virtual void FetchIntersectingCells(const CGRect& inLocalRect, STableCell& outTopLeft, STableCell& outBotRight);

  // Owned from here; the table takes the storage's size as its counts and gives the geometry as many
  // rows and columns in place of the ones it had (null: no storage, the counts kept). A storage with
  // cells on a table without a geometry is refused ("nilP", deleted).
  virtual SInt32 SetTableStorage(CXTableStorage* inStorage);
  // Without a storage nothing is set, and getting answers size 0.
  virtual void SetCellData(const STableCell& inCell, const void* inData, UInt32 inSize);
  virtual void GetCellData(const STableCell& inCell, void* outBuffer, UInt32& ioSize) const;
  virtual Boolean FindCellData(STableCell& outCell, const void* inData, UInt32 inSize) const;
  virtual void RefreshCell(const STableCell& inCell);
  // The whole view.
  virtual void RefreshCellRange(const STableCell& inTopLeft, const STableCell& inBotRight);

  virtual void SetTableSelector(CXTableSelector* inSelector);  // owned from here
  virtual Boolean CellIsSelected(const STableCell& inCell) const;
  virtual void SelectCell(const STableCell& inCell);
  virtual void SelectAllCells();
  virtual void UnselectCell(const STableCell& inCell);
  virtual void UnselectAllCells();
  // The hooks of the subclasses: nothing here.
  virtual void HiliteSelection(Boolean inActively, Boolean inHilite);
  virtual void HiliteCell(const STableCell& inCell, Boolean inHilite);
  virtual void SelectionChanged();
  virtual void GetHiliteRgn(RgnHandle ioRegion);
  virtual void HiliteCellActively(const STableCell& inCell, Boolean inHilite);
  virtual void HiliteCellInactively(const STableCell& inCell, Boolean inHilite);
  virtual void ActivateSelf();
  virtual void DeactivateSelf();
  // A click on a cell: ClickSelect first (true here), then, when it answers true, ClickCell (0 here),
  // whose code ends the click.
  virtual SInt32 ClickCell(const STableCell& inCell, TCarbonEvent& inEvent);
  virtual Boolean ClickSelect(const STableCell& inCell, TCarbonEvent& inEvent);
  // Row by row, column by column, DrawCell with the cell's local rectangle.
  virtual void DrawCellRange(CGContextRef inContext, const STableCell& inTopLeft, const STableCell& inBotRight);
  virtual void DrawCell(CGContextRef inContext, const STableCell& inCell, const Rect& inLocalRect);
  // The box filled with the background colour.
  virtual void DrawBackground(CGContextRef inContext, const CGRect& inBox);
  // Whether DrawCell covers the whole rectangle of every cell with opaque paint (false here): a table whose
  // cells do fills its background only where the area to draw reaches past its cells.
  virtual bool CellsAreOpaque() const { return false; }

  // The rows the storage holds cells for: the table's rows (an outline's: every node).
  virtual TableIndexT CountStorageRows() const { return mRows; }

  void GetTableSize(TableIndexT& outRows, TableIndexT& outCols) const {
    outRows = mRows;
    outCols = mCols;
  }
  bool IsValidRow(TableIndexT inRow) const { return inRow >= 1 && inRow <= mRows; }
  bool IsValidCol(TableIndexT inCol) const { return inCol >= 1 && inCol <= mCols; }
  bool IsValidCell(const STableCell& inCell) const { return IsValidRow(inCell.row) && IsValidCol(inCell.col); }

  // The cell's exact rectangle in the view's coordinates; whether any of it shows.
  Boolean GetLocalCellRectD(const STableCell& inCell, CGRect& outRect);
  CXTableGeometry* GetTableGeometry() const { return mGeometry.get(); }
  CXTableStorage* GetTableStorage() const { return mStorage.get(); }
  CXTableSelector* GetTableSelector() const { return mSelector.get(); }
  const RGBColor& GetBackColor() const { return mBackColor; }

  void Activate() override { CXScrollableView::Activate(); }

protected:
  void InitTable();
  // Whether count more rows (columns) fit: "nilP" without a geometry, 2397 past kCXTableMaxCells.
  SInt32 CheckGrowth(UInt32 inRows, UInt32 inCols) const;
  // Steps from the cell until a selected one (true) or the end ((0, 0), false).
  Boolean WalkToSelected(STableCell& ioCell, Boolean (CXTableView::*inStep)(STableCell&) const) const;
  // The click of Track on a cell under an image point; the base: ClickSelect, then ClickCell.
  virtual SInt32 ClickAt(const STableCell& inCell, const CXImagePoint& inImagePoint, UInt32 inModifiers,
                         TCarbonEvent& inEvent);
  // The tracking of a click, its failures traced under the name.
  OSStatus TrackClick(TCarbonEvent& inEvent, ControlPartCode* outPart, const char* inTraceName);

  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;
  SInt32 HandleMouseWheelMoved(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) override;
  OSStatus Activate(bool inActive) override;

  TableIndexT mRows = 0;
  TableIndexT mCols = 0;
  std::unique_ptr<CXTableGeometry> mGeometry;
  std::unique_ptr<CXTableSelector> mSelector;
  std::unique_ptr<CXTableStorage> mStorage;
  RGBColor mBackColor{0, 0, 0};
};
