// One reference on a window record, kept by a window class whose window its parent may take down first
// (a drawer, a sheet): listed as a base before CXWindow, it is released only after the platform window's
// own disposal has run, so the record the object holds stays valid for its whole life.
#pragma once

#include "Toolbox/MacWindows.h"

class CXWindowHold {
public:
  CXWindowHold() = default;
  ~CXWindowHold() {
    if (mHeld != nullptr) ReleaseWindow(mHeld);
  }
  CXWindowHold(const CXWindowHold&) = delete;
  CXWindowHold& operator=(const CXWindowHold&) = delete;

protected:
  void Hold(WindowRef inWindow) {
    if (inWindow == nullptr || mHeld != nullptr) return;
    if (RetainWindow(inWindow) == noErr) mHeld = inWindow;
  }

private:
  WindowRef mHeld = nullptr;
};
