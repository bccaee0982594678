// What the decorative views draw with: colours of 16-bit components as component / 65535 with alpha 1,
// filled rectangles and single line segments in them.
#pragma once

#include "Toolbox/CGContext.h"
#include "Toolbox/QuickDraw.h"

namespace cx_decor {

inline CGFloat Component(UInt16 inValue) { return static_cast<CGFloat>(inValue) / 65535.0; }

inline void FillRect(CGContextRef inContext, const RGBColor& inColor, const CGRect& inRect) {
  CGContextSetRGBFillColor(inContext, Component(inColor.red), Component(inColor.green), Component(inColor.blue), 1);
  CGContextFillRect(inContext, inRect);
}

inline void StrokeLine(CGContextRef inContext, const RGBColor& inColor, CGPoint inFrom, CGPoint inTo) {
  CGContextSetRGBStrokeColor(inContext, Component(inColor.red), Component(inColor.green), Component(inColor.blue), 1);
  CGContextBeginPath(inContext);
  CGContextMoveToPoint(inContext, inFrom.x, inFrom.y);
  CGContextAddLineToPoint(inContext, inTo.x, inTo.y);
  CGContextStrokePath(inContext);
}

}  // namespace cx_decor
