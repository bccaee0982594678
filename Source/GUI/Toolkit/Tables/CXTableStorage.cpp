/*
 * Keeps a table's cells in one flat array and converts between cell and array index. The array
 * does not know its width: the methods take the column count from the table when they run, so both
 * must agree at that moment. That makes the table's timing matter: added columns are already
 * counted when InsertCols runs, and removed columns are already uncounted when RemoveCols runs.
 */
#include "GUI/Toolkit/Tables/CXTableStorage.h"

#include "ClassLib/LVariableArray.h"
#include "GUI/Toolkit/Tables/CXTableView.h"

CXTableArrayStorage::CXTableArrayStorage(CXTableView* inTable, UInt32 inDataSize)
    : CXTableStorage(inTable),
      mArray(inDataSize > 0 ? std::make_unique<LArray>(inDataSize) : std::make_unique<LVariableArray>()) {}

CXTableArrayStorage::~CXTableArrayStorage() = default;

ArrayIndexT CXTableArrayStorage::IndexOf(const STableCell& inCell, TableIndexT inCols) const {
  // A column past the width is refused because its number would belong to the next row: with 3
  // columns, (1, 4) would give 4, which is cell (2, 1).
  if (inCols == 0 || inCell.row == 0 || inCell.col == 0 || inCell.col > inCols) return index_Bad;
  // In 3 columns, (2, 3) gives 3 + 3 x 1 = 6. The 64-bit sum keeps a large row from wrapping round
  // to a low index.
  const UInt64 index = inCell.col + UInt64{inCols} * (inCell.row - 1);
  return index <= static_cast<UInt64>(index_Last) ? static_cast<ArrayIndexT>(index) : index_Bad;
}

namespace {

TableIndexT ColsOf(const CXTableView* inTable) {
  TableIndexT rows = 0;
  TableIndexT cols = 0;
  // Without a table the count stays 0, which IndexOf turns into index_Bad.
  if (inTable != nullptr) inTable->GetTableSize(rows, cols);
  return cols;
}

}  // namespace

void CXTableArrayStorage::SetCellData(const STableCell& inCell, const void* inData, UInt32 inSize) {
  const ArrayIndexT index = IndexOf(inCell, ColsOf(mTable));
  if (mArray->IsValidIndex(index)) mArray->AssignItemsAt(1, index, inData, inSize);
}

void CXTableArrayStorage::GetCellData(const STableCell& inCell, void* outBuffer, UInt32& ioSize) const {
  const ArrayIndexT index = IndexOf(inCell, ColsOf(mTable));
  if (!mArray->IsValidIndex(index)) {
    ioSize = 0;
    return;
  }
  if (outBuffer == nullptr) {
    ioSize = mArray->GetItemSize(index);
    return;
  }
  mArray->FetchItemAt(index, outBuffer, ioSize);
  // On entry ioSize is the room in the buffer; on return it is the item's full size, so a caller
  // can tell that a copy was cut.
  ioSize = mArray->GetItemSize(index);
}

bool CXTableArrayStorage::FindCellData(STableCell& outCell, const void* inData, UInt32 inSize) const {
  // The reverse of IndexOf, with the table doing the conversion; outCell is left as it was when
  // nothing is found.
  const ArrayIndexT index = mArray->FetchIndexOf(inData, inSize);
  if (index == index_Bad || mTable == nullptr) return false;
  mTable->IndexToCell(static_cast<TableIndexT>(index), outCell);
  return true;
}

void CXTableArrayStorage::InsertRows(UInt32 inCount, TableIndexT inAfterRow, const void* inData, UInt32 inSize) {
  const TableIndexT cols = ColsOf(mTable);
  // With 3 columns, 2 rows after row 1 go in at index 4 as 6 items in one run.
  const ArrayIndexT at = IndexOf(STableCell(inAfterRow + 1, 1), cols);
  if (at == index_Bad) return;
  mArray->InsertItemsAt(inCount * cols, at, inData, inSize);
}

void CXTableArrayStorage::InsertCols(UInt32 inCount, TableIndexT inAfterCol, const void* inData, UInt32 inSize) {
  const TableIndexT cols = ColsOf(mTable);
  const TableIndexT rows = mTable != nullptr ? mTable->CountStorageRows() : 0;
  // Going from the top matters: the rows above already have the new width when a row's index is
  // computed. One column after column 1 in a 2 x 2 table goes in at 2, then at 2 + 3 x 1 = 5.
  for (TableIndexT row = 1; row <= rows; ++row) {
    const ArrayIndexT at = IndexOf(STableCell(row, inAfterCol + 1), cols);
    if (at != index_Bad) mArray->InsertItemsAt(inCount, at, inData, inSize);
  }
}

void CXTableArrayStorage::RemoveRows(UInt32 inCount, TableIndexT inFromRow) {
  const TableIndexT cols = ColsOf(mTable);
  const ArrayIndexT at = IndexOf(STableCell(inFromRow, 1), cols);
  if (at != index_Bad) mArray->RemoveItemsAt(inCount * cols, at);
}

void CXTableArrayStorage::RemoveCols(UInt32 inCount, TableIndexT inFromCol) {
  const TableIndexT cols = ColsOf(mTable);
  // No columns are left, so no cell is either.
  if (cols == 0) {
    mArray->RemoveAllItems();
    return;
  }
  const TableIndexT rows = mTable != nullptr ? mTable->CountStorageRows() : 0;
  // The columns are taken out of each row, and the rows after it close up: index (r, from) of the new
  // column count is where row r's removed cells begin.
  for (TableIndexT row = 1; row <= rows; ++row) {
    // IndexOf would refuse this when the last columns go, as inFromCol is then past the new width.
    // Removing column 3 of 3 from two rows takes index 3, then 3 + 2 x 1 = 5.
    const UInt64 index = inFromCol + UInt64{cols} * (row - 1);
    if (index <= static_cast<UInt64>(index_Last)) mArray->RemoveItemsAt(inCount, static_cast<ArrayIndexT>(index));
  }
}

void CXTableArrayStorage::GetStorageSize(TableIndexT& outRows, TableIndexT& outCols) const {
  // The items are reported as a single column: 6 items make a table of 6 rows.
  outRows = mArray->GetCount();
  outCols = outRows > 0 ? 1 : 0;
}
