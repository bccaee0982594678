// A view that shows times: it follows the program's time setter, or, made while there is none, takes the
// default time mode.
#pragma once

#include "Core/Display/CDisplayer.h"

// The time display modes.
enum : SInt16 {
  kTimeDisplayClock = 0,        // hours, minutes, seconds, milliseconds
  kTimeDisplayFrames = 1,       // sample frames
  kTimeDisplaySeconds = 2,      // seconds with three decimals
  kTimeDisplayMilliseconds = 3  // milliseconds
};

class CTimeDisplayer : public CDisplayer {
public:
  CTimeDisplayer();
};
