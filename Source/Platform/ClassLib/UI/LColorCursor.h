// A colour cursor of the bundle, kept for the object's life and made current by Set. An ID without a
// cursor leaves the current cursor unchanged.
#pragma once

#include "System/MacTypes.h"
#include "Toolbox/QuickDraw.h"

class LColorCursor {
public:
  explicit LColorCursor(ResIDT inCursorID);
  ~LColorCursor();
  LColorCursor(const LColorCursor&) = delete;
  LColorCursor& operator=(const LColorCursor&) = delete;

  void Set();
  bool IsValid() const { return mCursor != nullptr; }

private:
  CCrsrHandle mCursor;
};
