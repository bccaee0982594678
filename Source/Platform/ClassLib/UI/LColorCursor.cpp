#include "ClassLib/UI/LColorCursor.h"

LColorCursor::LColorCursor(ResIDT inCursorID) : mCursor(GetCCursor(inCursorID)) {}

LColorCursor::~LColorCursor() {
  if (mCursor) DisposeCCursor(mCursor);
}

void LColorCursor::Set() {
  if (mCursor) SetCCursor(mCursor);
}
