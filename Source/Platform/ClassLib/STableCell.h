// A cell of a table: row and column from 1; (0, 0) is no cell.
#pragma once

#include "System/MacTypes.h"

typedef UInt32 TableIndexT;

struct STableCell {
  TableIndexT row;
  TableIndexT col;

  STableCell(TableIndexT inRow = 0, TableIndexT inCol = 0) : row(inRow), col(inCol) {}

  void SetCell(TableIndexT inRow, TableIndexT inCol) {
    row = inRow;
    col = inCol;
  }
  bool IsNullCell() const { return row == 0 && col == 0; }

  friend bool operator==(const STableCell& inA, const STableCell& inB) = default;
};
