// The HIToolbox's geometry: the Core Graphics types under their HI names. Frames, bounds and points of
// views are kept as these floats and never cut to 16 bits; callers that need a QuickDraw Rect round
// themselves.
#pragma once

#include "Toolbox/CGGeometry.h"

typedef CGPoint HIPoint;
typedef CGSize HISize;
typedef CGRect HIRect;
