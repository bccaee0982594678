// A view that shows levels: it follows the program's level setter, or, made while there is none, takes
// the default level mode.
#pragma once

#include "Core/Display/CDisplayer.h"

// The level display modes.
enum : SInt16 {
  kLevelDisplayLinear = 0,
  kLevelDisplayDecibels = 1,
  kLevelDisplayPercent = 2
};

class CLevelDisplayer : public CDisplayer {
public:
  CLevelDisplayer();
};
