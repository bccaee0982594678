// The drop line of a table that takes drops between its rows: the row after which a drop lands, found
// from the mouse's place over rows of one height and followed through a drag's movements. The line of
// the last movement outlives the leave that comes before the drop, so that the drop still finds it.
// Main thread only.
#pragma once

#include <cmath>

#include "ClassLib/STableCell.h"

class CXTableDropLine {
public:
  static constexpr TableIndexT kNone = 0xFFFFFFFF;

  // The line at a height of the table's image, over rows of one height from its top: (y - 1) / height,
  // held to 1 ... inRows (0 for a table without rows).
  static TableIndexT LineAt(double inImageY, double inRowHeight, TableIndexT inRows) {
    if (inRows == 0) return 0;
    const double line = std::floor((inImageY - 1) / inRowHeight);
    if (!(line > 1)) return 1;
    return line >= double(inRows) ? inRows : TableIndexT(line);
  }

  // A drag enters: no line yet.
  void Enter() { mLine = mLast = kNone; }
  // A movement over the line; true when the line shown changed (the table redraws).
  bool Follow(TableIndexT inLine) {
    mLast = inLine;
    if (inLine == mLine) return false;
    mLine = inLine;
    return true;
  }
  // The drag leaves: no line is shown, the last one is kept for the drop.
  void Leave() { mLine = kNone; }
  // The drop's item landed at the line: the next one lands below it.
  void StepDown() {
    if (mLine != kNone) ++mLine;
  }
  // The drop is over.
  void Clear() { mLine = mLast = kNone; }

  // The line shown while the drag is over the table (kNone otherwise), and that of the last movement.
  TableIndexT Line() const { return mLine; }
  TableIndexT Last() const { return mLast; }
  // Where a drop lands: the line shown, else that of the last movement, else the fallback.
  TableIndexT ForDrop(TableIndexT inFallback) const {
    return mLine != kNone ? mLine : mLast != kNone ? mLast : inFallback;
  }

private:
  TableIndexT mLine = kNone;
  TableIndexT mLast = kNone;
};
