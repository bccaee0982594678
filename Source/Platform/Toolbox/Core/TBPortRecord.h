// The records behind regions, ports (GrafPtr), pixel maps and graphics devices.
#pragma once

#include <vector>

#include "Toolbox/CGGeometry.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/TBRefs.h"

// Rectangles as floats, empty ones left out.
struct OpaqueRgnHandle {
  std::vector<CGRect> rects;
};

struct OpaqueGDHandle {
  bool main = false;
};

struct OpaqueGrafPtr {
  WindowRef window = nullptr;  // a window's port, else an offscreen world's
  PixMap pixMap{};
  PixMapPtr pixMapPtr = &pixMap;
  OpaqueGDHandle device;

  // A view's port while the view draws: its origin lies at the view, viewOffset from the window port's
  // origin; drawing goes to the draw event's context (the Qt implementation's), null elsewhere. The
  // offset is found when it is first asked for (ViewOffsetOf): most views draw no QuickDraw text.
  Point viewOffset{0, 0};
  ControlRef offsetView = nullptr;
  Point (*findViewOffset)(ControlRef) = nullptr;
  SInt16 viewWidth = 0;
  SInt16 viewHeight = 0;
  bool viewPort = false;
  void* drawing = nullptr;

  // The text state.
  Point pen{0, 0};
  RGBColor foreColor{0, 0, 0};
  RGBColor backColor{65535, 65535, 65535};
  SInt16 textFont = 0;
  SInt16 textSize = 0;
  Style textFace = normal;
  SInt16 textMode = srcOr;
};

namespace platform::toolbox {

// The port's view offset, found now if it is still to be found.
inline Point ViewOffsetOf(OpaqueGrafPtr* ioPort) {
  if (ioPort->findViewOffset != nullptr) {
    ioPort->viewOffset = ioPort->findViewOffset(ioPort->offsetView);
    ioPort->findViewOffset = nullptr;
  }
  return ioPort->viewOffset;
}

// The region's rectangles replaced by one (an empty rectangle empties it).
void SetRegionToRect(RgnHandle ioRegion, const CGRect& inRect);
// The bounding box of the region as floats (CGRectNull when empty).
CGRect RegionBoundsFloat(RgnHandle inRegion);
// A QuickDraw rectangle of a float one, each edge rounded to the nearest and kept within 16 bits.
Rect QDRectOfFloat(const CGRect& inRect);

}  // namespace platform::toolbox
