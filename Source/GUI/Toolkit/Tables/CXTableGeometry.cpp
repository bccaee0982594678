/*
 * Turns cells into image rectangles and image points into row and column numbers, both counted
 * from 1. The mono geometry multiplies and divides by a single size and asks the table for its row
 * and column counts when it needs them. The multi geometry holds one entry per row and per column,
 * so its insert and remove calls must accompany each change of the table's counts, or later
 * lookups would use the wrong sizes. Size setters drop unusable values and otherwise have the
 * table redrawn.
 */
#include "GUI/Toolkit/Tables/CXTableGeometry.h"

#include <cmath>
#include <limits>

#include "GUI/Toolkit/Tables/CXTableView.h"

namespace {

// Turns away NaN, infinities and negative sizes; 0 is allowed, and HitBy then answers 0 for it.
bool IsSize(float inSize) { return std::isfinite(inSize) && inSize >= 0; }

// coordinate / size + 1, truncated; 0 for a coordinate before the image or a size of 0.
TableIndexT HitBy(double inCoordinate, float inSize) {
  // Written as negated comparisons so that NaN, which fails every ordered comparison, is caught
  // too.
  if (!(inCoordinate >= 0) || !(inSize > 0)) return 0;
  // With rows 20 high, 45 / 20 = 2.25 gives row 3, and so does 40, since an edge belongs to the
  // row below it. The result is not held to the table's row count.
  const double index = std::floor(inCoordinate / inSize) + 1;
  // Converting a double too large for the integer type is undefined, so the index is capped before
  // the cast.
  return index >= std::numeric_limits<TableIndexT>::max() ? std::numeric_limits<TableIndexT>::max()
                                                          : static_cast<TableIndexT>(index);
}

// Holds a table index to the largest one a run array takes, so that the narrowing cast keeps its
// value.
ArrayIndexT ArrayIndex(TableIndexT inIndex) {
  return inIndex > static_cast<TableIndexT>(index_Last) ? index_Last : static_cast<ArrayIndexT>(inIndex);
}

}  // namespace

// --- CXTableMonoGeometry ---

CXTableMonoGeometry::CXTableMonoGeometry(CXTableView* inTable, UInt16 inColWidth, UInt16 inRowHeight)
    : CXTableGeometry(inTable) {
  // Named with the class because a virtual call in a constructor does not reach a derived
  // override. A size of 0 is skipped and the member keeps its initial 0.
  if (inColWidth != 0) CXTableMonoGeometry::SetColWidth(inColWidth, 0, 0);
  if (inRowHeight != 0) CXTableMonoGeometry::SetRowHeight(inRowHeight, 0, 0);
}

void CXTableMonoGeometry::GetImageCellBounds(const STableCell& inCell, double& outLeft, double& outTop,
                                             double& outRight, double& outBottom) const {
  outLeft = outTop = outRight = outBottom = 0;
  if (mTable == nullptr || !mTable->IsValidCell(inCell)) return;
  // A cell's far edge is its number times the size, and the near edge is one size back: column 3
  // at width 50 runs from 100 to 150. The product is formed in double, as float would lose whole
  // units in very long tables.
  outRight = static_cast<double>(inCell.col) * mColWidth;
  outLeft = outRight - mColWidth;
  outBottom = static_cast<double>(inCell.row) * mRowHeight;
  outTop = outBottom - mRowHeight;
}

TableIndexT CXTableMonoGeometry::GetRowHitBy(const CXImagePoint& inPoint) const { return HitBy(inPoint.y, mRowHeight); }

TableIndexT CXTableMonoGeometry::GetColHitBy(const CXImagePoint& inPoint) const { return HitBy(inPoint.x, mColWidth); }

void CXTableMonoGeometry::GetTableDimensions(double& outWidth, double& outHeight) const {
  // Start at 0 so that a geometry without a table reports an empty image.
  TableIndexT rows = 0;
  TableIndexT cols = 0;
  if (mTable != nullptr) mTable->GetTableSize(rows, cols);
  outWidth = static_cast<double>(cols) * mColWidth;
  outHeight = static_cast<double>(rows) * mRowHeight;
}

void CXTableMonoGeometry::SetRowHeight(float inHeight, TableIndexT, TableIndexT) {
  // Setting the size it already has returns early, which saves a redraw.
  if (!IsSize(inHeight) || inHeight == mRowHeight) return;
  mRowHeight = inHeight;
  if (mTable == nullptr) return;
  mTable->SetScrollUnit(mColWidth, mRowHeight);
  mTable->Invalidate();
}

void CXTableMonoGeometry::SetColWidth(float inWidth, TableIndexT, TableIndexT) {
  if (!IsSize(inWidth) || inWidth == mColWidth) return;
  mColWidth = inWidth;
  if (mTable == nullptr) return;
  mTable->SetScrollUnit(mColWidth, mRowHeight);
  mTable->Invalidate();
}

// --- CXTableMultiGeometry ---

CXTableMultiGeometry::CXTableMultiGeometry(CXTableView* inTable, UInt16 inColWidth, UInt16 inRowHeight)
    : CXTableGeometry(inTable), mDefaultRowHeight(inRowHeight), mDefaultColWidth(inColWidth) {
  // The geometry may be given to a table that already has rows and columns, so the arrays are
  // filled to its present counts with the default sizes. Without a table they start empty.
  if (mTable == nullptr) return;
  TableIndexT rows = 0;
  TableIndexT cols = 0;
  mTable->GetTableSize(rows, cols);
  mRowHeights.InsertItemsAt(rows, 1, mDefaultRowHeight);
  mColWidths.InsertItemsAt(cols, 1, mDefaultColWidth);
  mTable->SetScrollUnit(mDefaultColWidth, mDefaultRowHeight);
}

void CXTableMultiGeometry::GetImageCellBounds(const STableCell& inCell, double& outLeft, double& outTop,
                                              double& outRight, double& outBottom) const {
  outLeft = outTop = outRight = outBottom = 0;
  if (mTable == nullptr || !mTable->IsValidCell(inCell)) return;
  const ArrayIndexT row = ArrayIndex(inCell.row);
  const ArrayIndexT col = ArrayIndex(inCell.col);
  // The top is the sum of the heights above: with heights 20, 20 and 30, row 3 runs from 40 to 70.
  // For row 1 the range ends at 0 and so names no rows.
  outTop = mRowHeights.SumItems(1, row - 1);
  outBottom = outTop + mRowHeights.GetItemAt(row);
  outLeft = mColWidths.SumItems(1, col - 1);
  outRight = outLeft + mColWidths.GetItemAt(col);
}

TableIndexT CXTableMultiGeometry::GetRowHitBy(const CXImagePoint& inPoint) const {
  // Searches by running sum: with heights 20, 20 and 30 the bottoms lie at 20, 40 and 70, so y =
  // 45 falls in row 3.
  return static_cast<TableIndexT>(mRowHeights.FindIndexBySum(inPoint.y));
}

TableIndexT CXTableMultiGeometry::GetColHitBy(const CXImagePoint& inPoint) const {
  return static_cast<TableIndexT>(mColWidths.FindIndexBySum(inPoint.x));
}

void CXTableMultiGeometry::GetTableDimensions(double& outWidth, double& outHeight) const {
  outWidth = mColWidths.SumAllItems();
  outHeight = mRowHeights.SumAllItems();
}

float CXTableMultiGeometry::GetRowHeight(TableIndexT inRow) const {
  // Validity is judged by the table's count and not by the array's length, so the two must agree
  // when this is called.
  return mTable != nullptr && mTable->IsValidRow(inRow) ? mRowHeights.GetItemAt(ArrayIndex(inRow)) : 0;
}

float CXTableMultiGeometry::GetColWidth(TableIndexT inCol) const {
  return mTable != nullptr && mTable->IsValidCol(inCol) ? mColWidths.GetItemAt(ArrayIndex(inCol)) : 0;
}

void CXTableMultiGeometry::SetRowHeight(float inHeight, TableIndexT inFromRow, TableIndexT inToRow) {
  // The order test comes first because the count below is unsigned: a reversed range would wrap to
  // a huge number. Rows 3 to 5 give 5 - 3 + 1 = 3 entries.
  if (!IsSize(inHeight) || mTable == nullptr || inFromRow > inToRow || !mTable->IsValidRow(inFromRow) ||
      !mTable->IsValidRow(inToRow)) {
    return;
  }
  // Only these entries change; the default height still serves rows inserted later and
  // GetLineHeight.
  mRowHeights.AssignItemsAt(inToRow - inFromRow + 1, ArrayIndex(inFromRow), inHeight);
  mTable->Invalidate();
}

void CXTableMultiGeometry::SetColWidth(float inWidth, TableIndexT inFromCol, TableIndexT inToCol) {
  if (!IsSize(inWidth) || mTable == nullptr || inFromCol > inToCol || !mTable->IsValidCol(inFromCol) ||
      !mTable->IsValidCol(inToCol)) {
    return;
  }
  mColWidths.AssignItemsAt(inToCol - inFromCol + 1, ArrayIndex(inFromCol), inWidth);
  mTable->Invalidate();
}

void CXTableMultiGeometry::InsertRows(UInt32 inCount, TableIndexT inAfterRow) {
  // The array inserts at a position while the caller names the row before it, hence the + 1: after
  // row 0 means position 1, the very top. At index_Last the 1 is left off, so that the position
  // cannot pass the largest index.
  mRowHeights.InsertItemsAt(inCount, ArrayIndex(inAfterRow) + (inAfterRow < index_Last ? 1 : 0), mDefaultRowHeight);
}

void CXTableMultiGeometry::InsertCols(UInt32 inCount, TableIndexT inAfterCol) {
  mColWidths.InsertItemsAt(inCount, ArrayIndex(inAfterCol) + (inAfterCol < index_Last ? 1 : 0), mDefaultColWidth);
}

void CXTableMultiGeometry::RemoveRows(UInt32 inCount, TableIndexT inFromRow) {
  // No redraw and no new image size here: the table that calls this looks after both.
  mRowHeights.RemoveItemsAt(inCount, ArrayIndex(inFromRow));
}

void CXTableMultiGeometry::RemoveCols(UInt32 inCount, TableIndexT inFromCol) {
  mColWidths.RemoveItemsAt(inCount, ArrayIndex(inFromCol));
}
