/*
 * Holds a table's row and column counts and keeps its storage, geometry, selector and image size
 * in step with them. A change of rows or columns is checked first, then passed to the companions
 * in a set order, because the storage reads the counts back from the table while it works. Drawing
 * and clicks both turn view coordinates into image coordinates by subtracting the image origin,
 * and find their cells through GetCellHitBy. Cell contents, click actions and highlighting are
 * left to virtual hooks that do little or nothing here.
 */
#include "GUI/Toolkit/Tables/CXTableView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Tables/CXTableGeometry.h"
#include "GUI/Toolkit/Tables/CXTableSelector.h"
#include "GUI/Toolkit/Tables/CXTableStorage.h"
#include "Toolbox/QuickDraw.h"

namespace {

// An edge held in QuickDraw's 16 bits.
SInt16 Edge16(double inValue) {
  // A NaN would pass through the clamp, and converting it to an integer is undefined.
  if (std::isnan(inValue)) return 0;
  return static_cast<SInt16>(std::clamp(std::trunc(inValue), -32768.0, 32767.0));
}

}  // namespace

CXTableView::CXTableView(HIViewRef inView) : CXScrollableView(inView) { InitTable(); }

CXTableView::~CXTableView() = default;

CFStringRef CXTableView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXTableView");
  return sID;
}

OSStatus CXTableView::RegisterClass() { return RegisterViewClass<CXTableView>(GetClassID()); }

void CXTableView::InitTable() {
  SetRefreshAllWhenResized(0);
  ActivateInterface('mouW');
}

SInt32 CXTableView::SetBackColor(const RGBColor* inColor) {
  if (inColor == nullptr) return kResultBadValue;
  // The colour is copied, so the caller's record need not outlive the call.
  mBackColor = *inColor;
  Invalidate();
  return 0;
}

SInt32 CXTableView::CheckGrowth(UInt32 inRows, UInt32 inCols) const {
  if (mGeometry == nullptr) return err_NilPointer;
  // The storage's rows are counted rather than mRows, since a subclass may store more rows than
  // the table shows.
  const UInt64 rows = UInt64{CountStorageRows()} + inRows;
  const UInt64 cols = UInt64{mCols} + inCols;
  // Each factor is held to the limit before the product is made, so the product cannot overflow 64
  // bits. 16777216 rows of one column just fit; a second column would be refused.
  if (rows > kCXTableMaxCells || cols > kCXTableMaxCells || rows * cols > kCXTableMaxCells) return kResultBadValue;
  return 0;
}

SInt32 CXTableView::InsertRows(UInt32 inCount, TableIndexT inAfterRow, const void* inData, UInt32 inDataSize,
                               Boolean inRefresh) {
  // This also refuses a missing geometry, which is why mGeometry is used below without a test.
  // Nothing has changed yet when it fails.
  if (const SInt32 err = CheckGrowth(inCount, 0); err != 0) return err;
  if (inCount == 0) return 0;
  // Held at the old count, before mRows grows, so any large value appends.
  inAfterRow = std::min(inAfterRow, mRows);
  mRows += inCount;
  if (mStorage != nullptr) mStorage->InsertRows(inCount, inAfterRow, inData, inDataSize);
  mGeometry->InsertRows(inCount, inAfterRow);
  if (mSelector != nullptr) mSelector->InsertRows(inCount, inAfterRow);
  // The resize is told not to refresh because the refresh, when wanted, is asked for on the next
  // line.
  AdjustImageSize(false);
  if (inRefresh) RefreshCellRange(STableCell(inAfterRow + 1, 1), STableCell(mRows, mCols));
  return 0;
}

SInt32 CXTableView::InsertCols(UInt32 inCount, TableIndexT inAfterCol, const void* inData, UInt32 inDataSize,
                               Boolean inRefresh) {
  if (const SInt32 err = CheckGrowth(0, inCount); err != 0) return err;
  if (inCount == 0) return 0;
  inAfterCol = std::min(inAfterCol, mCols);
  // Must come before the storage's turn: CXTableArrayStorage reads this count back as the new
  // width and computes from it where each row's new cells go.
  mCols += inCount;
  if (mStorage != nullptr) mStorage->InsertCols(inCount, inAfterCol, inData, inDataSize);
  mGeometry->InsertCols(inCount, inAfterCol);
  if (mSelector != nullptr) mSelector->InsertCols(inCount, inAfterCol);
  AdjustImageSize(false);
  if (inRefresh) RefreshCellRange(STableCell(1, inAfterCol + 1), STableCell(mRows, mCols));
  return 0;
}

void CXTableView::RemoveRows(UInt32 inCount, TableIndexT inFromRow, Boolean inRefresh) {
  if (inFromRow > mRows || inCount == 0) return;
  inFromRow = std::max<TableIndexT>(inFromRow, 1);
  // Of 10 rows, removing 5 from row 8 removes 10 - 8 + 1 = 3.
  inCount = std::min(inCount, mRows - inFromRow + 1);
  // Asked for before the counts drop, so an override of RefreshCellRange still sees a range of
  // existing cells.
  if (inRefresh) RefreshCellRange(STableCell(inFromRow, 1), STableCell(mRows, mCols));
  // The storage counts its cells with the rows still there.
  if (mStorage != nullptr) mStorage->RemoveRows(inCount, inFromRow);
  // Lowered before the geometry and the selector are told, and before the image is resized.
  mRows -= inCount;
  if (mGeometry != nullptr) mGeometry->RemoveRows(inCount, inFromRow);
  if (mSelector != nullptr) mSelector->RemoveRows(inCount, inFromRow);
  AdjustImageSize(inRefresh);
}

void CXTableView::RemoveAllRows(Boolean inRefresh) {
  if (mRows > 0) RemoveRows(mRows, 1, inRefresh);
}

void CXTableView::RemoveCols(UInt32 inCount, TableIndexT inFromCol, Boolean inRefresh) {
  if (inFromCol > mCols || inCount == 0) return;
  inFromCol = std::max<TableIndexT>(inFromCol, 1);
  inCount = std::min(inCount, mCols - inFromCol + 1);
  if (inRefresh) RefreshCellRange(STableCell(1, inFromCol), STableCell(mRows, mCols));
  // Lowered before the storage's turn, unlike in RemoveRows. With the old width, removing column 3
  // of 3 from two rows would look for the second row's cell at 6, when only 5 items are left after
  // the first removal.
  mCols -= inCount;
  // The storage counts its cells with the columns left.
  if (mGeometry != nullptr) mGeometry->RemoveCols(inCount, inFromCol);
  if (mStorage != nullptr) mStorage->RemoveCols(inCount, inFromCol);
  if (mSelector != nullptr) mSelector->RemoveCols(inCount, inFromCol);
  AdjustImageSize(inRefresh);
}

void CXTableView::RemoveAllCols(Boolean inRefresh) {
  if (mCols > 0) RemoveCols(mCols, 1, inRefresh);
}

void CXTableView::AdjustImageSize(Boolean inRefresh) {
  double width = 0;
  double height = 0;
  // Without a geometry both sizes stay 0 and the image is empty.
  if (mGeometry != nullptr) mGeometry->GetTableDimensions(width, height);
  ResizeImageToD(CXImageSize{width, height}, inRefresh);
}

void CXTableView::CellToIndex(const STableCell& inCell, TableIndexT& outIndex) const {
  outIndex = 0;
  if (mCols == 0 || inCell.row == 0 || inCell.col == 0) return;
  const UInt64 index = inCell.col + UInt64{mCols} * (inCell.row - 1);
  // A number too large for TableIndexT becomes 0, no cell, rather than a wrapped index. The cell
  // is not checked against the row or column count.
  if (index <= std::numeric_limits<TableIndexT>::max()) outIndex = static_cast<TableIndexT>(index);
}

void CXTableView::IndexToCell(TableIndexT inIndex, STableCell& outCell) const {
  if (inIndex == 0 || mCols == 0) {
    outCell.SetCell(0, 0);
    return;
  }
  // Taking 1 off first keeps the last column in its own row: with 3 columns, index 6 gives row 5 /
  // 3 + 1 = 2 and column 5 % 3 + 1 = 3. The row is not checked against mRows.
  outCell.SetCell((inIndex - 1) / mCols + 1, (inIndex - 1) % mCols + 1);
}

// Walks along a row and then to the start of the next. (0, 0) is both the start and the end of the
// walk, so calling again after a false answer begins at (1, 1) once more.
Boolean CXTableView::GetNextCell(STableCell& ioCell) const {
  if (ioCell.row == 0) {
    ioCell.SetCell(1, 1);
  } else if (ioCell.col < mCols) {
    ++ioCell.col;
  } else {
    ioCell.SetCell(ioCell.row + 1, 1);
  }
  if (!IsValidCell(ioCell)) {
    ioCell.SetCell(0, 0);
    return false;
  }
  return true;
}

Boolean CXTableView::GetPreviousCell(STableCell& ioCell) const {
  if (ioCell.row == 0 || ioCell.row > mRows) {
    ioCell.SetCell(mRows, mCols);
  } else if (ioCell.col > 1) {
    // A column past the width steps back to the last real one: with 3 columns, (2, 9) goes to (2,
    // 3).
    ioCell.col = std::min(ioCell.col - 1, mCols);
  } else {
    // From (1, 1) this makes row 0, which the check below turns into (0, 0) and false.
    ioCell.SetCell(ioCell.row - 1, mCols);
  }
  if (!IsValidCell(ioCell)) {
    ioCell.SetCell(0, 0);
    return false;
  }
  return true;
}

Boolean CXTableView::GetFirstSelectedCell(STableCell& outCell) const {
  outCell = mSelector != nullptr ? mSelector->GetFirstSelectedCell() : STableCell();
  return !outCell.IsNullCell();
}

Boolean CXTableView::GetNextSelectedCell(STableCell& ioCell) const {
  return WalkToSelected(ioCell, &CXTableView::GetNextCell);
}

Boolean CXTableView::GetPreviousSelectedCell(STableCell& ioCell) const {
  return WalkToSelected(ioCell, &CXTableView::GetPreviousCell);
}

Boolean CXTableView::WalkToSelected(STableCell& ioCell, Boolean (CXTableView::*inStep)(STableCell&) const) const {
  // Tested before the walk, so without a selector no cell is visited, even if a subclass overrides
  // CellIsSelected.
  if (mSelector == nullptr) {
    ioCell.SetCell(0, 0);
    return false;
  }
  // The step comes before the test, so the starting cell itself is never the answer unless the
  // walk reaches it again. A step that fails has already set the cell to (0, 0). Calling through
  // the member pointer still reaches a subclass's override of the step.
  while ((this->*inStep)(ioCell)) {
    if (CellIsSelected(ioCell)) return true;
  }
  return false;
}

void CXTableView::ScrollCellIntoFrame(const STableCell& inCell) {
  if (!IsValidCell(inCell)) return;
  double left = 0, top = 0, right = 0, bottom = 0;
  GetImageCellBounds(inCell, left, top, right, bottom);
  const CGSize view = ViewSize();
  // The least move on an axis that brings [first, last] into [-origin, -origin + size].
  auto position = [](double inFirst, double inLast, double inOrigin, double inSize) {
    // The origin is the image's corner in view coordinates, so it is negative once scrolled: -100
    // means that the view starts at image position 100.
    const double shown = -inOrigin;
    // With a view of 200 showing 100 to 300, a cell from 80 to 100 moves the view to 80, one from
    // 290 to 320 moves it to 320 - 200 = 120, and one from 150 to 170 leaves it at 100. A cell
    // larger than the view is aligned on its first edge.
    if (inFirst < shown || inLast - inFirst > inSize) return inFirst;
    if (inLast > shown + inSize) return inLast - inSize;
    return shown;
  };
  const CXImagePoint origin = ImageOriginD();
  ScrollToD(CXImagePoint{position(left, right, origin.x, view.width), position(top, bottom, origin.y, view.height)},
            true);
}

void CXTableView::SetTableGeometry(CXTableGeometry* inGeometry) {
  // Resetting to the pointer already held would delete the object and keep its address. The new
  // geometry is not given the table's counts here, and the image is not resized.
  if (inGeometry != mGeometry.get()) mGeometry.reset(inGeometry);
}

void CXTableView::GetImageCellBounds(const STableCell& inCell, double& outLeft, double& outTop, double& outRight,
                                     double& outBottom) const {
  outLeft = outTop = outRight = outBottom = 0;
  if (mGeometry != nullptr) mGeometry->GetImageCellBounds(inCell, outLeft, outTop, outRight, outBottom);
}

Boolean CXTableView::GetLocalCellRectD(const STableCell& inCell, CGRect& outRect) {
  double left = 0, top = 0, right = 0, bottom = 0;
  GetImageCellBounds(inCell, left, top, right, bottom);
  const CXImagePoint origin = ImageOriginD();
  // The origin is added to go from image to view coordinates; TrackClick and
  // FetchIntersectingCells subtract it to go the other way.
  left += origin.x;
  right += origin.x;
  top += origin.y;
  bottom += origin.y;
  outRect = CGRectMake(static_cast<CGFloat>(left), static_cast<CGFloat>(top), static_cast<CGFloat>(right - left),
                       static_cast<CGFloat>(bottom - top));
  const CGSize view = ViewSize();
  // Decided from the doubles, before any rounding to CGFloat. A cell that only touches the view's
  // edge, such as one whose right side is at 0, does not show, and neither does an empty
  // rectangle.
  return right > left && bottom > top && right > 0 && bottom > 0 && left < view.width && top < view.height;
}

Boolean CXTableView::GetLocalCellRect(const STableCell& inCell, Rect& outRect) {
  double left = 0, top = 0, right = 0, bottom = 0;
  GetImageCellBounds(inCell, left, top, right, bottom);
  const CXImagePoint origin = ImageOriginD();
  // An edge at 40000 is held at 32767, where a plain 16-bit conversion would wrap it to -25536.
  // Two edges past the limit meet there and leave an empty rectangle.
  outRect = Rect{Edge16(top + origin.y), Edge16(left + origin.x), Edge16(bottom + origin.y), Edge16(right + origin.x)};
  CGRect exact{};
  // The answer comes from the exact rectangle, as the held edges can no longer tell where the cell
  // is.
  return GetLocalCellRectD(inCell, exact);
}

Boolean CXTableView::GetCellHitBy(const CXImagePoint& inImagePoint, STableCell& outCell) const {
  double width = 0;
  double height = 0;
  if (mGeometry != nullptr) mGeometry->GetTableDimensions(width, height);
  TableIndexT row = 0;
  TableIndexT col = 0;
  // Written as a negation so that a NaN coordinate also lands in row 0, outside the table. Row and
  // column are found independently: a point to the right of the cells still gets its true row,
  // with mCols + 1 as its column.
  if (!(inImagePoint.y >= 0)) {
    row = 0;
  } else if (inImagePoint.y >= height || mGeometry == nullptr) {
    row = mRows + 1;
  } else {
    // The geometry's answer is held to at most one past the last row, the same value that a point
    // below the table gets.
    row = std::min(mGeometry->GetRowHitBy(inImagePoint), mRows + 1);
  }
  if (!(inImagePoint.x >= 0)) {
    col = 0;
  } else if (inImagePoint.x >= width || mGeometry == nullptr) {
    col = mCols + 1;
  } else {
    col = std::min(mGeometry->GetColHitBy(inImagePoint), mCols + 1);
  }
  outCell.SetCell(row, col);
  return IsValidCell(outCell);
}

float CXTableView::GetRowHeight(TableIndexT inRow) const {
  return mGeometry != nullptr ? mGeometry->GetRowHeight(inRow) : 0;
}

void CXTableView::SetRowHeight(float inHeight, TableIndexT inFromRow, TableIndexT inToRow) {
  if (mGeometry == nullptr) return;
  mGeometry->SetRowHeight(inHeight, inFromRow, inToRow);
  // The heights make up the image's height, so the image must follow them.
  AdjustImageSize(true);
}

float CXTableView::GetColWidth(TableIndexT inCol) const {
  return mGeometry != nullptr ? mGeometry->GetColWidth(inCol) : 0;
}

void CXTableView::SetColWidth(float inWidth, TableIndexT inFromCol, TableIndexT inToCol) {
  if (mGeometry == nullptr) return;
  mGeometry->SetColWidth(inWidth, inFromCol, inToCol);
  AdjustImageSize(true);
}

void CXTableView::FetchIntersectingCells(const CGRect& inLocalRect, STableCell& outTopLeft, STableCell& outBotRight) {
  const CXImagePoint origin = ImageOriginD();
  // Gives the rectangle a positive width and height, so that its origin really is the top-left
  // corner.
  const CGRect r = CGRectStandardize(inLocalRect);
  const double left = r.origin.x - origin.x;
  const double top = r.origin.y - origin.y;
  GetCellHitBy(CXImagePoint{left, top}, outTopLeft);
  // Raised to 1 but not lowered to the count: an area wholly below or to the right of the cells
  // leaves this corner past the other one, and DrawCellRange then draws nothing.
  outTopLeft.row = std::max<TableIndexT>(outTopLeft.row, 1);
  outTopLeft.col = std::max<TableIndexT>(outTopLeft.col, 1);
  // The 1 taken off picks the last pixel inside the area: with rows 20 high, an area from 0 to 20
  // ends at 19, in row 1, instead of touching row 2.
  GetCellHitBy(CXImagePoint{left + r.size.width - 1, top + r.size.height - 1}, outBotRight);
  outBotRight.row = std::min(outBotRight.row, mRows);
  outBotRight.col = std::min(outBotRight.col, mCols);
}

SInt32 CXTableView::SetTableStorage(CXTableStorage* inStorage) {
  // Taking the storage already held a second time would give it two owners.
  if (inStorage == mStorage.get()) return 0;
  // Owned from this point, so a storage that is refused below is deleted on return.
  std::unique_ptr<CXTableStorage> storage(inStorage);
  if (storage == nullptr) {  // no cells' data from here; the rows stay
    mStorage.reset();
    return 0;
  }
  TableIndexT rows = 0;
  TableIndexT cols = 0;
  storage->GetStorageSize(rows, cols);
  if ((rows != 0 || cols != 0) && mGeometry == nullptr) {
    DoErrorDebug("CXTableView::SetTableStorage() a storage with cells needs a geometry", err_NilPointer);
    return err_NilPointer;
  }
  // The last check before anything changes: up to here the old storage, geometry and counts are
  // untouched.
  if (UInt64{rows} * cols > kCXTableMaxCells) return kResultBadValue;
  mStorage = std::move(storage);
  // The table takes the storage's size; the geometry is given its rows and columns in place of the old.
  if (mGeometry != nullptr) {
    // mRows and mCols still hold the old counts here, which is what the geometry must drop; they
    // are replaced only afterwards.
    mGeometry->RemoveRows(mRows, 1);
    mGeometry->RemoveCols(mCols, 1);
    mGeometry->InsertRows(rows, 0);
    mGeometry->InsertCols(cols, 0);
  }
  const bool changed = rows != mRows || cols != mCols;
  mRows = rows;
  mCols = cols;
  // Skipped only when the table was empty and stays so.
  if (changed || rows != 0 || cols != 0) AdjustImageSize(true);
  return 0;
}

void CXTableView::SetCellData(const STableCell& inCell, const void* inData, UInt32 inSize) {
  if (mStorage != nullptr) mStorage->SetCellData(inCell, inData, inSize);
}

void CXTableView::GetCellData(const STableCell& inCell, void* outBuffer, UInt32& ioSize) const {
  if (mStorage == nullptr) {
    ioSize = 0;
    return;
  }
  mStorage->GetCellData(inCell, outBuffer, ioSize);
}

Boolean CXTableView::FindCellData(STableCell& outCell, const void* inData, UInt32 inSize) const {
  return mStorage != nullptr && mStorage->FindCellData(outCell, inData, inSize);
}

void CXTableView::RefreshCell(const STableCell& inCell) {
  CGRect rect{};
  // A cell out of view needs no redraw; it is drawn when it is scrolled in.
  if (GetLocalCellRectD(inCell, rect)) HIViewSetNeedsDisplayInRect(GetViewRef(), &rect, true);
}

void CXTableView::RefreshCellRange(const STableCell&, const STableCell&) { Invalidate(); }

void CXTableView::SetTableSelector(CXTableSelector* inSelector) {
  if (inSelector != mSelector.get()) mSelector.reset(inSelector);
}

Boolean CXTableView::CellIsSelected(const STableCell& inCell) const {
  return mSelector != nullptr && mSelector->CellIsSelected(inCell);
}

void CXTableView::SelectCell(const STableCell& inCell) {
  if (mSelector != nullptr) mSelector->SelectCell(inCell);
}

void CXTableView::SelectAllCells() {
  if (mSelector != nullptr) mSelector->SelectAllCells();
}

void CXTableView::UnselectCell(const STableCell& inCell) {
  if (mSelector != nullptr) mSelector->UnselectCell(inCell);
}

void CXTableView::UnselectAllCells() {
  if (mSelector != nullptr) mSelector->UnselectAllCells();
}

void CXTableView::HiliteSelection(Boolean, Boolean) {}
void CXTableView::HiliteCell(const STableCell&, Boolean) {}
void CXTableView::SelectionChanged() {}
void CXTableView::GetHiliteRgn(RgnHandle) {}
void CXTableView::HiliteCellActively(const STableCell&, Boolean) {}
void CXTableView::HiliteCellInactively(const STableCell&, Boolean) {}

void CXTableView::ActivateSelf() {
  // The inactive highlight is taken off before the active one is put on; DeactivateSelf does the
  // reverse.
  HiliteSelection(false, false);
  HiliteSelection(true, true);
}

void CXTableView::DeactivateSelf() {
  HiliteSelection(true, false);
  HiliteSelection(false, true);
}

OSStatus CXTableView::Activate(bool inActive) {
  // The highlight hooks run before the base class handles the change, and its status is what the
  // caller gets.
  inActive ? ActivateSelf() : DeactivateSelf();
  return CXScrollableView::Activate(inActive);
}

SInt32 CXTableView::ClickCell(const STableCell&, TCarbonEvent&) { return 0; }

Boolean CXTableView::ClickSelect(const STableCell&, TCarbonEvent&) { return true; }

void CXTableView::DrawCellRange(CGContextRef inContext, const STableCell& inTopLeft, const STableCell& inBotRight) {
  // A start of 0 draws nothing. GetLocalCellRect's answer is not used, so DrawCell is called for
  // every cell in the range, whether it shows or not.
  for (TableIndexT row = inTopLeft.row; row >= 1 && row <= inBotRight.row; ++row) {
    for (TableIndexT col = inTopLeft.col; col >= 1 && col <= inBotRight.col; ++col) {
      const STableCell cell(row, col);
      Rect local{};
      GetLocalCellRect(cell, local);
      DrawCell(inContext, cell, local);
    }
  }
}

void CXTableView::DrawCell(CGContextRef, const STableCell&, const Rect&) {}

void CXTableView::DrawBackground(CGContextRef inContext, const CGRect& inBox) {
  // Saved and restored so that the antialiasing and fill colour set here do not carry over to the
  // cells drawn next.
  CGContextSaveGState(inContext);
  CGContextSetShouldAntialias(inContext, false);  // the box is on whole pixels
  // QuickDraw's 16-bit components become fractions: 65535 gives 1.0.
  CGContextSetRGBFillColor(inContext, mBackColor.red / 65535.0f, mBackColor.green / 65535.0f,
                           mBackColor.blue / 65535.0f, 1);
  CGContextFillRect(inContext, inBox);
  CGContextRestoreGState(inContext);
}

void CXTableView::Draw(RgnHandle inRegion, CGContextRef inContext) {
  if (inContext == nullptr) return;
  CGRect box = Bounds();
  if (inRegion != nullptr) {
    Rect bounds{};
    GetRegionBounds(inRegion, &bounds);
    // The region's bounding box is drawn, not its exact shape.
    box = CGRectMake(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
  }
  if (CGRectIsEmpty(box)) return;
  STableCell topLeft;
  STableCell botRight;
  FetchIntersectingCells(box, topLeft, botRight);
  // Opaque cells that cover the whole box (a poll's one cell) hide the background: it is not filled first.
  bool covered = false;
  // The corner cells must exist and be in order before their rectangles mean anything; in an empty
  // table the background is filled.
  if (CellsAreOpaque() && IsValidCell(topLeft) && IsValidCell(botRight) && topLeft.row <= botRight.row &&
      topLeft.col <= botRight.col) {
    CGRect first{};
    CGRect last{};
    GetLocalCellRectD(topLeft, first);
    GetLocalCellRectD(botRight, last);
    // The first and last cells together span the whole range between them. If the box reaches past
    // the last row, the union does not contain it and the background is filled.
    covered = CGRectContainsRect(CGRectUnion(first, last), box);
  }
  if (!covered) DrawBackground(inContext, box);
  DrawCellRange(inContext, topLeft, botRight);
}

SInt32 CXTableView::ClickAt(const STableCell& inCell, const CXImagePoint&, UInt32, TCarbonEvent& inEvent) {
  // A false answer from ClickSelect ends the click without an error.
  if (!ClickSelect(inCell, inEvent)) return 0;
  return ClickCell(inCell, inEvent);
}

OSStatus CXTableView::TrackClick(TCarbonEvent& inEvent, ControlPartCode* outPart, const char* inTraceName) {
  // Kept alive for the click, whatever a hook does to it.
  HIViewRef self = GetViewRef();
  CFRetain(self);
  ControlPartCode part = kControlNoPart;
  OSStatus result = noErr;
  try {
    HIPoint where{0, 0};
    UInt32 modifiers = 0;
    // The location is required, so a failure here ends the click; the modifiers are optional and
    // stay 0 when the event has none.
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
    inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
    part = HitTest(where);
    const CXImagePoint origin = ImageOriginD();
    const CXImagePoint image{where.x - origin.x, where.y - origin.y};
    STableCell cell;
    // A click outside the cells clears the selection and does not reach ClickAt.
    if (!GetCellHitBy(image, cell)) {
      UnselectAllCells();
    } else if (const SInt32 err = ClickAt(cell, image, modifiers, inEvent); err != 0) {
      // Thrown so that a hook's code takes the same way out as any other failure, through the
      // catch below.
      Throw_(err);
    }
  } catch (const LException& error) {
    result = error.GetErrorCode();
  } catch (const std::bad_alloc&) {
    result = err_NilPointer;
  }
  if (result != noErr) DoErrorDebug(inTraceName, result);
  // The part is reported after a failure too: kControlNoPart if the click failed before the hit
  // test.
  if (outPart != nullptr) *outPart = part;
  inEvent.SetParameter(kEventParamControlPart, part);
  CFRelease(self);  // the object may go with it: nothing of it is touched after
  return result;
}

OSStatus CXTableView::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  return TrackClick(inEvent, outPart, "Error into CXTableView::Track");
}

SInt32 CXTableView::HandleMouseWheelMoved(EventHandlerCallRef, TCarbonEvent& inEvent) {
  UInt16 axis = 0;
  SInt32 lines = 0;
  if (inEvent.GetParameter(kEventParamMouseWheelAxis, typeMouseWheelAxis, &axis) == noErr &&
      inEvent.GetParameter(kEventParamMouseWheelDelta, typeSInt32, &lines) == noErr) {
    // The platform counts lines: a line is a row down and the line width across.
    if (axis == kEventMouseWheelAxisX) {
      ScrollBy(CGPoint{static_cast<CGFloat>(lines) * LineSize().width, 0}, true);
    } else if (axis == kEventMouseWheelAxisY) {
      const float line = mGeometry != nullptr && mGeometry->GetLineHeight() > 0 ? mGeometry->GetLineHeight()
                                                                                 : LineSize().height;
      ScrollBy(CGPoint{0, static_cast<CGFloat>(lines) * line}, true);
    }
  }
  return eventNotHandledErr;
}
