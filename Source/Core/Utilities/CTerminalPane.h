// A character terminal of 24 rows and 80 columns with a cursor. The characters live in the pane's grid;
// a view that shows the pane draws the grid.
#pragma once

#include <array>

#include "System/MacTypes.h"

class CTerminalPane {
public:
  static constexpr int kRows = 24;
  static constexpr int kColumns = 80;

  CTerminalPane();
  virtual ~CTerminalPane() = default;

  // Control characters: 0 nothing, 7 beep, 8 back one column, 9 next multiple of 8 (at most 79), 10 down
  // one row (scrolling on the last), 12 clear, 13 column 0; any other character is drawn at the cursor.
  void DoWriteChar(char inChar);

  int GetRow() const { return mRow; }
  int GetColumn() const { return mColumn; }
  char GetCharAt(int inRow, int inColumn) const { return mCells[inRow][inColumn]; }
  bool IsCursorShown() const { return mCursorShown; }

protected:
  virtual void DrawChar(char inChar);
  virtual void ScrollUp();
  virtual void Clear();
  virtual void ShowCursor();

private:
  std::array<std::array<char, kColumns>, kRows> mCells;
  int mRow = 0;
  int mColumn = 0;
  bool mCursorShown = false;
};
