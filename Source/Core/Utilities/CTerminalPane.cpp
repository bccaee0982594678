/*
 * Interprets characters one by one, updating a grid and a cursor position that stay within 24 rows
 * and 80 columns.
 */
#include "Core/Utilities/CTerminalPane.h"

#include <algorithm>

#include "Toolbox/Dialogs.h"

CTerminalPane::CTerminalPane() {
  for (auto& row : mCells) row.fill(' ');
}

void CTerminalPane::DoWriteChar(char inChar) {
  switch (inChar) {
    case 0:
      return;
    case 7:
      SysBeep(1);
      return;
    case 8:
      if (mColumn > 0) --mColumn;
      break;
    case 9:
      // From column 10 the tab goes to 16; from 75 it would reach 80 and is held at 79.
      mColumn = std::min((mColumn / 8 + 1) * 8, kColumns - 1);
      break;
    case 10:
      // The column is kept; only character 13 resets it.
      if (mRow == kRows - 1)
        ScrollUp();
      else
        ++mRow;
      break;
    case 12:
      Clear();
      // Returns early so the cursor stays hidden after clearing.
      return;
    case 13:
      mColumn = 0;
      break;
    default:
      DrawChar(inChar);
      // There is no wrap: at column 79 further characters overwrite the last cell.
      mColumn = std::min(mColumn + 1, kColumns - 1);
      break;
  }
  ShowCursor();
}

void CTerminalPane::DrawChar(char inChar) { mCells[mRow][mColumn] = inChar; }

void CTerminalPane::ScrollUp() {
  std::move(mCells.begin() + 1, mCells.end(), mCells.begin());
  mCells[kRows - 1].fill(' ');
}

void CTerminalPane::Clear() {
  for (auto& row : mCells) row.fill(' ');
  mRow = 0;
  mColumn = 0;
  mCursorShown = false;
}

void CTerminalPane::ShowCursor() { mCursorShown = true; }
