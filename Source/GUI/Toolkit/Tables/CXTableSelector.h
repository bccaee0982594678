// What keeps a table's selection, when a table has one: the table asks it in this order and tells it of
// its rows and columns coming and going. Without one no cell is ever selected.
#pragma once

#include "ClassLib/STableCell.h"

class CXTableSelector {
public:
  virtual ~CXTableSelector() = default;

  virtual bool CellIsSelected(const STableCell& inCell) const = 0;
  // (0, 0) when nothing is selected.
  virtual STableCell GetFirstSelectedCell() const = 0;
  virtual void SelectCell(const STableCell& inCell) = 0;
  virtual void SelectAllCells() = 0;
  virtual void UnselectCell(const STableCell& inCell) = 0;
  virtual void UnselectAllCells() = 0;
  virtual void InsertRows(UInt32 inCount, TableIndexT inAfterRow) = 0;
  virtual void InsertCols(UInt32 inCount, TableIndexT inAfterCol) = 0;
  virtual void RemoveRows(UInt32 inCount, TableIndexT inFromRow) = 0;
  virtual void RemoveCols(UInt32 inCount, TableIndexT inFromCol) = 0;
};
