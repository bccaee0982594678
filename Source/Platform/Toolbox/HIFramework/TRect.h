// An HIRect with its measures and the usual operations (the Core Graphics rules: see CGGeometry.h).
#pragma once

#include "Toolbox/HIGeometry.h"

// Adds no fields to HIRect, so a TRect goes wherever an HIRect is wanted, and the converting
// constructor brings results back. The measures follow the Core Graphics rules for negative sizes:
// x 10 with width -4 gives MinX 6, MaxX 10 and Width 4, while Origin and Size return the raw
// fields.
class TRect : public HIRect {
public:
  TRect() : HIRect{{0, 0}, {0, 0}} {}
  TRect(const HIRect& inRect) : HIRect(inRect) {}  // NOLINT: an HIRect is a TRect
  TRect(CGFloat inX, CGFloat inY, CGFloat inWidth, CGFloat inHeight) : HIRect{{inX, inY}, {inWidth, inHeight}} {}
  TRect(const HIPoint& inOrigin, const HISize& inSize) : HIRect{inOrigin, inSize} {}

  CGFloat MinX() const { return CGRectGetMinX(*this); }
  CGFloat MaxX() const { return CGRectGetMaxX(*this); }
  CGFloat MidX() const { return CGRectGetMidX(*this); }
  CGFloat MinY() const { return CGRectGetMinY(*this); }
  CGFloat MaxY() const { return CGRectGetMaxY(*this); }
  CGFloat MidY() const { return CGRectGetMidY(*this); }
  CGFloat Width() const { return CGRectGetWidth(*this); }
  CGFloat Height() const { return CGRectGetHeight(*this); }
  const HIPoint& Origin() const { return origin; }
  const HISize& Size() const { return size; }
  void SetOrigin(const HIPoint& inOrigin) { origin = inOrigin; }
  void SetSize(const HISize& inSize) { size = inSize; }

  // Positive amounts shrink both sides: {0, 0, 10, 10} inset by 2 and 3 becomes {2, 3, 6, 4}. An
  // inset too large for the rect leaves CGRectNull.
  void Inset(CGFloat inDX, CGFloat inDY) { *static_cast<HIRect*>(this) = CGRectInset(*this, inDX, inDY); }
  void Offset(CGFloat inDX, CGFloat inDY) { *static_cast<HIRect*>(this) = CGRectOffset(*this, inDX, inDY); }
  // The minimum edges count as inside and the maximum edges as outside: a 10 by 10 rect at 0, 0
  // contains (0, 0) but not (10, 10).
  bool Contains(const HIPoint& inPoint) const { return CGRectContainsPoint(*this, inPoint); }
  bool Contains(const HIRect& inRect) const { return CGRectContainsRect(*this, inRect); }
  bool Intersects(const HIRect& inRect) const { return CGRectIntersectsRect(*this, inRect); }
  // Rects that do not meet leave CGRectNull, which IsEmpty reports as empty.
  void Intersect(const HIRect& inRect) { *static_cast<HIRect*>(this) = CGRectIntersection(*this, inRect); }
  void Union(const HIRect& inRect) { *static_cast<HIRect*>(this) = CGRectUnion(*this, inRect); }
  bool IsEmpty() const { return CGRectIsEmpty(*this); }
};
