// The area a view that draws whole columns repaints: its bounds over their full height, narrowed to the
// columns of the update region when there is one that is not empty.
#pragma once

#include "Toolbox/HIFramework/TRect.h"
#include "Toolbox/QuickDraw.h"

inline Rect CXUpdateColumns(const TRect& inBounds, RgnHandle inRegion) {
  Rect area{SInt16(inBounds.MinY()), SInt16(inBounds.MinX()), SInt16(inBounds.MaxY()), SInt16(inBounds.MaxX())};
  Rect update{};
  if (inRegion != nullptr && GetRegionBounds(inRegion, &update) != nullptr && update.right > update.left) {
    area.left = update.left;
    area.right = update.right;
  }
  return area;
}
