// Core Graphics geometry.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Toolbox/CGGeometry.h"

namespace {

constexpr CGFloat kInfinity = std::numeric_limits<CGFloat>::infinity();
constexpr CGFloat kHuge = std::numeric_limits<CGFloat>::max();

}  // namespace

const CGPoint CGPointZero{0, 0};
const CGSize CGSizeZero{0, 0};
const CGRect CGRectZero{{0, 0}, {0, 0}};
// The infinite origin is what marks a rectangle as null; CGRectIsNull looks at nothing else. The
// zero sizes let CGRectStandardize return it unchanged.
const CGRect CGRectNull{{kInfinity, kInfinity}, {0, 0}};
// Centred on zero with the origin at half the largest value, so the far edge, -kHuge / 2 + kHuge,
// stays finite. An infinite origin would make it a null rectangle.
const CGRect CGRectInfinite{{-kHuge / 2, -kHuge / 2}, {kHuge, kHuge}};
const CGAffineTransform CGAffineTransformIdentity{1, 0, 0, 1, 0, 0};

CGRect CGRectStandardize(CGRect rect) {
  // Asked at every frame set: a rectangle of sizes not negative (a null one too) is its own standard form.
  if (rect.size.width >= 0 && rect.size.height >= 0) return rect;
  if (CGRectIsNull(rect)) return rect;
  if (rect.size.width < 0) {
    // The origin moves before the sign is turned, as it needs the negative width: x 10 with width
    // -4 becomes x 6 with width 4, covering the same span.
    rect.origin.x += rect.size.width;
    rect.size.width = -rect.size.width;
  }
  if (rect.size.height < 0) {
    rect.origin.y += rect.size.height;
    rect.size.height = -rect.size.height;
  }
  return rect;
}

CGFloat CGRectGetMinX(CGRect rect) { return CGRectStandardize(rect).origin.x; }
CGFloat CGRectGetMinY(CGRect rect) { return CGRectStandardize(rect).origin.y; }
// Standardized first so that the larger edge is returned whatever the sign of the width: x 10 with
// width -4 gives 10, not 6.
CGFloat CGRectGetMaxX(CGRect rect) {
  rect = CGRectStandardize(rect);
  return rect.origin.x + rect.size.width;
}
CGFloat CGRectGetMaxY(CGRect rect) {
  rect = CGRectStandardize(rect);
  return rect.origin.y + rect.size.height;
}
CGFloat CGRectGetMidX(CGRect rect) {
  rect = CGRectStandardize(rect);
  return rect.origin.x + rect.size.width / 2;
}
CGFloat CGRectGetMidY(CGRect rect) {
  rect = CGRectStandardize(rect);
  return rect.origin.y + rect.size.height / 2;
}
// The absolute value equals the standardized width, so the origin need not be worked out.
CGFloat CGRectGetWidth(CGRect rect) { return std::fabs(rect.size.width); }
CGFloat CGRectGetHeight(CGRect rect) { return std::fabs(rect.size.height); }

bool CGPointEqualToPoint(CGPoint point1, CGPoint point2) { return point1.x == point2.x && point1.y == point2.y; }

bool CGSizeEqualToSize(CGSize size1, CGSize size2) {
  return size1.width == size2.width && size1.height == size2.height;
}

// One infinite coordinate of either sign is enough, so rectangles other than CGRectNull itself
// count as null too.
bool CGRectIsNull(CGRect rect) { return std::isinf(rect.origin.x) || std::isinf(rect.origin.y); }

// Judged by the two sizes alone, without standardizing; the origin plays no part.
bool CGRectIsInfinite(CGRect rect) {
  return rect.size.width >= CGRectInfinite.size.width && rect.size.height >= CGRectInfinite.size.height;
}

// A negative size does not count as empty: a width of -5 still covers five units once
// standardized.
bool CGRectIsEmpty(CGRect rect) { return CGRectIsNull(rect) || rect.size.width == 0 || rect.size.height == 0; }

bool CGRectEqualToRect(CGRect rect1, CGRect rect2) {
  const bool null1 = CGRectIsNull(rect1);
  const bool null2 = CGRectIsNull(rect2);
  // Two null rectangles are equal whatever their sizes or remaining coordinates, and a null one
  // never equals one that is not.
  if (null1 || null2) return null1 && null2;
  // Asked at every frame set and read: a rectangle of sizes not negative is its own standard form.
  if (rect1.size.width < 0 || rect1.size.height < 0) rect1 = CGRectStandardize(rect1);
  if (rect2.size.width < 0 || rect2.size.height < 0) rect2 = CGRectStandardize(rect2);
  return CGPointEqualToPoint(rect1.origin, rect2.origin) && CGSizeEqualToSize(rect1.size, rect2.size);
}

// Negative amounts grow the rectangle. With a width of 10, a dx of 3 leaves 4, a dx of 5 leaves an
// empty rectangle of width 0, and a dx of 6 would leave -2 and so gives the null rectangle.
CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy) {
  if (CGRectIsNull(rect)) return rect;
  rect = CGRectStandardize(rect);
  rect.origin.x += dx;
  rect.origin.y += dy;
  rect.size.width -= 2 * dx;
  rect.size.height -= 2 * dy;
  // Tested before anything can standardize the result: a negative size would otherwise be turned
  // round into a rectangle that looks valid.
  if (rect.size.width < 0 || rect.size.height < 0) return CGRectNull;
  return rect;
}

CGRect CGRectOffset(CGRect rect, CGFloat dx, CGFloat dy) {
  if (CGRectIsNull(rect)) return rect;
  rect = CGRectStandardize(rect);
  rect.origin.x += dx;
  rect.origin.y += dy;
  return rect;
}

CGRect CGRectIntegral(CGRect rect) {
  if (CGRectIsNull(rect)) return rect;
  rect = CGRectStandardize(rect);
  // The edges are rounded outward, not the size. For x 1.5 and width 2 they are 1.5 and 3.5, which
  // become 1 and 4, a width of 3; rounding origin and width separately would end at 3 and cut off
  // the last half unit.
  const CGFloat minX = std::floor(rect.origin.x);
  const CGFloat minY = std::floor(rect.origin.y);
  const CGFloat maxX = std::ceil(rect.origin.x + rect.size.width);
  const CGFloat maxY = std::ceil(rect.origin.y + rect.size.height);
  return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectUnion(CGRect r1, CGRect r2) {
  // Null is the neutral element, so a union can be gathered starting from CGRectNull. An empty
  // rectangle is not skipped: its origin still stretches the result.
  if (CGRectIsNull(r1)) return CGRectStandardize(r2);
  if (CGRectIsNull(r2)) return CGRectStandardize(r1);
  r1 = CGRectStandardize(r1);
  r2 = CGRectStandardize(r2);
  const CGFloat minX = std::min(r1.origin.x, r2.origin.x);
  const CGFloat minY = std::min(r1.origin.y, r2.origin.y);
  const CGFloat maxX = std::max(CGRectGetMaxX(r1), CGRectGetMaxX(r2));
  const CGFloat maxY = std::max(CGRectGetMaxY(r1), CGRectGetMaxY(r2));
  return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectIntersection(CGRect r1, CGRect r2) {
  if (CGRectIsNull(r1) || CGRectIsNull(r2)) return CGRectNull;
  r1 = CGRectStandardize(r1);
  r2 = CGRectStandardize(r2);
  const CGFloat minX = std::max(r1.origin.x, r2.origin.x);
  const CGFloat minY = std::max(r1.origin.y, r2.origin.y);
  const CGFloat maxX = std::min(CGRectGetMaxX(r1), CGRectGetMaxX(r2));
  const CGFloat maxY = std::min(CGRectGetMaxY(r1), CGRectGetMaxY(r2));
  // Only a real gap gives null. Spans 0 to 10 and 10 to 20 touch, which gives x 10 with width 0;
  // CGRectIntersectsRect checks the sizes as well, and so answers false for them.
  if (maxX < minX || maxY < minY) return CGRectNull;
  return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

void CGRectDivide(CGRect rect, CGRect* slice, CGRect* remainder, CGFloat amount, CGRectEdge edge) {
  rect = CGRectStandardize(rect);
  const bool horizontal = edge == CGRectMinXEdge || edge == CGRectMaxXEdge;
  const CGFloat extent = horizontal ? rect.size.width : rect.size.height;
  // An amount below zero cuts nothing and one beyond the extent takes the whole rectangle, leaving
  // an empty remainder.
  amount = std::clamp(amount, CGFloat{0}, extent);
  CGRect cut = rect;
  CGRect rest = rect;
  if (horizontal) {
    cut.size.width = amount;
    rest.size.width = extent - amount;
    if (edge == CGRectMinXEdge) {
      rest.origin.x += amount;
    } else {
      // Cutting from the far edge moves the slice and leaves the remainder at the origin: 3 off
      // the right of x 0, width 10 gives a slice at x 7, width 3, and a remainder at x 0, width 7.
      cut.origin.x += extent - amount;
    }
  } else {
    cut.size.height = amount;
    rest.size.height = extent - amount;
    if (edge == CGRectMinYEdge) {
      rest.origin.y += amount;
    } else {
      cut.origin.y += extent - amount;
    }
  }
  // Either output may be null. The rectangle came by value and the outputs are written last, so
  // one of them may be the caller's source variable.
  if (slice != nullptr) *slice = cut;
  if (remainder != nullptr) *remainder = rest;
}

bool CGRectContainsPoint(CGRect rect, CGPoint point) {
  if (CGRectIsNull(rect)) return false;
  rect = CGRectStandardize(rect);
  // The minimum edges belong to the rectangle and the maximum edges do not, so a point on the
  // border shared by two neighbours falls in just one of them, and an empty rectangle contains no
  // point.
  return point.x >= rect.origin.x && point.x < rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
         point.y < rect.origin.y + rect.size.height;
}

bool CGRectContainsRect(CGRect rect1, CGRect rect2) {
  if (CGRectIsNull(rect1) || CGRectIsNull(rect2)) return false;
  // The second rectangle lies inside the first when their union adds nothing to the first. The
  // union is in standard form, so the first is brought to it too.
  return CGRectEqualToRect(CGRectUnion(rect1, rect2), CGRectStandardize(rect1));
}

bool CGRectIntersectsRect(CGRect rect1, CGRect rect2) {
  const CGRect common = CGRectIntersection(rect1, rect2);
  return !CGRectIsNull(common) && common.size.width > 0 && common.size.height > 0;
}

CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty) {
  return CGAffineTransform{a, b, c, d, tx, ty};
}

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return {1, 0, 0, 1, tx, ty}; }

CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }

// The angle is in radians, and a positive one turns the x axis towards the y axis: a quarter turn
// takes (1, 0) to about (0, 1).
CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
  const CGFloat cosine = std::cos(angle);
  const CGFloat sine = std::sin(angle);
  return {cosine, sine, -sine, cosine, 0, 0};
}

// Compares exactly, with no tolerance: a transform that is the identity but for rounding does not
// count as equal to it.
bool CGAffineTransformEqualToTransform(CGAffineTransform t1, CGAffineTransform t2) {
  return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

bool CGAffineTransformIsIdentity(CGAffineTransform t) {
  return CGAffineTransformEqualToTransform(t, CGAffineTransformIdentity);
}

// The result applies t1 first and then t2, so the order matters. Scaling by 2 and then moving by
// 10 takes x 3 to 16; with the arguments swapped it takes it to 26.
CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2) {
  return CGAffineTransform{t1.a * t2.a + t1.b * t2.c,          t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c,          t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// The new step goes in front of t and so works in t's own coordinates: moving by 10 under a scale
// of 2 shifts the result by 20. Scale and Rotate below are built the same way.
CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx, CGFloat ty) {
  return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}

CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy) {
  return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}

CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, CGFloat angle) {
  return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform t) {
  // Widened before multiplying, so that a CGFloat narrower than double does not round the products
  // before they are subtracted.
  const double determinant = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
  // A transform without a usable inverse comes back unchanged, with no other sign of failure. A
  // caller to whom this matters has to check the determinant itself.
  if (determinant == 0 || !std::isfinite(determinant)) return t;
  const double a = t.d / determinant;
  const double b = -t.b / determinant;
  const double c = -t.c / determinant;
  const double d = t.a / determinant;
  // The offset is the old one taken through the inverted matrix and negated. For a scale of 2 with
  // tx 10, a is 0.5 and tx is -5, so 16 goes back to 3.
  return CGAffineTransform{static_cast<CGFloat>(a),
                           static_cast<CGFloat>(b),
                           static_cast<CGFloat>(c),
                           static_cast<CGFloat>(d),
                           static_cast<CGFloat>(-(t.tx * a + t.ty * c)),
                           static_cast<CGFloat>(-(t.tx * b + t.ty * d))};
}

CGPoint CGPointApplyAffineTransform(CGPoint point, CGAffineTransform t) {
  return CGPoint{t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty};
}

// A size has no position, so tx and ty are left out. A transform that flips an axis can make the
// result negative.
CGSize CGSizeApplyAffineTransform(CGSize size, CGAffineTransform t) {
  return CGSize{t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height};
}

CGRect CGRectApplyAffineTransform(CGRect rect, CGAffineTransform t) {
  if (CGRectIsNull(rect)) return rect;
  rect = CGRectStandardize(rect);
  // Under rotation or skew the extremes can come from different corners, so all four are mapped
  // and the result is the upright box around them. A 2 by 1 rectangle at the origin turned a
  // quarter gives about x -1 to 0 and y 0 to 2.
  const CGPoint corners[4] = {
      CGPointApplyAffineTransform(rect.origin, t),
      CGPointApplyAffineTransform(CGPointMake(CGRectGetMaxX(rect), rect.origin.y), t),
      CGPointApplyAffineTransform(CGPointMake(rect.origin.x, CGRectGetMaxY(rect)), t),
      CGPointApplyAffineTransform(CGPointMake(CGRectGetMaxX(rect), CGRectGetMaxY(rect)), t),
  };
  CGFloat minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const CGPoint& corner : corners) {
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minY = std::min(minY, corner.y);
    maxY = std::max(maxY, corner.y);
  }
  return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}
