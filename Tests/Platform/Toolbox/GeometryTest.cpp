// Core Graphics geometry and transforms, QuickDraw rectangles, regions and shapes: the rules callers
// rely on (standardized rectangles, the null rectangle, half-open containment, the transform order) and
// regions keeping float areas past 16 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Toolbox/CGGeometry.h"
#include "Toolbox/HIShape.h"
#include "Toolbox/QuickDraw.h"

namespace {

// Compares the stored origin and size as they are, without standardizing them, so a rectangle with
// a negative size fails here even where CGRectEqualToRect would call it equal.
void ExpectRect(const CGRect& inRect, CGFloat inX, CGFloat inY, CGFloat inW, CGFloat inH) {
  EXPECT_FLOAT_EQ(inRect.origin.x, inX);
  EXPECT_FLOAT_EQ(inRect.origin.y, inY);
  EXPECT_FLOAT_EQ(inRect.size.width, inW);
  EXPECT_FLOAT_EQ(inRect.size.height, inH);
}

TEST(CGRects, NegativeSizesStandForTheirStandardizedForm) {
  // The origin is the far corner here: x runs from 30 back to 20 and y from 40 back to 20, which
  // gives the minimum x of 20 and the maximum y of 40 below.
  const CGRect flipped = CGRectMake(30, 40, -10, -20);
  EXPECT_FLOAT_EQ(CGRectGetMinX(flipped), 20);
  EXPECT_FLOAT_EQ(CGRectGetMaxY(flipped), 40);
  EXPECT_FLOAT_EQ(CGRectGetWidth(flipped), 10);
  EXPECT_TRUE(CGRectEqualToRect(flipped, CGRectMake(20, 20, 10, 20)));
  EXPECT_TRUE(CGRectContainsPoint(flipped, CGPointMake(25, 30)));
}

TEST(CGRects, ContainmentCountsTheMinimumEdgesInAndTheMaximumOut) {
  const CGRect r = CGRectMake(10, 10, 5, 5);
  EXPECT_TRUE(CGRectContainsPoint(r, CGPointMake(10, 10)));
  // 10 + 5 = 15 is the maximum edge, which belongs to the neighbouring rectangle; a point on a
  // shared edge is thus in one of the two, not both.
  EXPECT_FALSE(CGRectContainsPoint(r, CGPointMake(15, 12)));
  EXPECT_FALSE(CGRectContainsPoint(r, CGPointMake(12, 15)));
  EXPECT_TRUE(CGRectContainsPoint(r, CGPointMake(14.999f, 14.999f)));
  // Rectangles that only touch do not intersect.
  EXPECT_FALSE(CGRectIntersectsRect(r, CGRectMake(15, 10, 5, 5)));
  // An overlap of half a unit is enough, since the coordinates are not rounded to whole pixels.
  EXPECT_TRUE(CGRectIntersectsRect(r, CGRectMake(14.5f, 10, 5, 5)));
}

TEST(CGRects, IntersectionUnionInsetAndIntegral) {
  ExpectRect(CGRectIntersection(CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 10)), 5, 5, 5, 5);
  const CGRect apart = CGRectIntersection(CGRectMake(0, 0, 1, 1), CGRectMake(5, 5, 1, 1));
  // Rectangles that lie apart give the null rectangle, which also counts as empty; an empty
  // rectangle need not be null.
  EXPECT_TRUE(CGRectIsNull(apart));
  EXPECT_TRUE(CGRectIsEmpty(apart));
  // The null rectangle adds nothing to a union.
  ExpectRect(CGRectUnion(CGRectNull, CGRectMake(1, 2, 3, 4)), 1, 2, 3, 4);
  ExpectRect(CGRectUnion(CGRectMake(0, 0, 1, 1), CGRectMake(9, 9, 1, 1)), 0, 0, 10, 10);
  // The inset is taken from both sides: the width is 10 - 2 * 2 = 6 and the height 10 - 2 * 3 = 4.
  ExpectRect(CGRectInset(CGRectMake(0, 0, 10, 10), 2, 3), 2, 3, 6, 4);
  // Taking 6 from each side would leave a width of -2. The answer is null, not a flipped rectangle
  // that would standardize to a width of 2.
  EXPECT_TRUE(CGRectIsNull(CGRectInset(CGRectMake(0, 0, 10, 10), 6, 0)));
  // The edges move outwards, not the size: x from 0.5 to 2.5 becomes 0 to 3 and y from 1.25 to
  // 3.25 becomes 1 to 4.
  ExpectRect(CGRectIntegral(CGRectMake(0.5f, 1.25f, 2, 2)), 0, 1, 3, 3);
  CGRect slice{}, rest{};
  // The slice is cut from the right edge, so it starts at 100 - 30 = 70 and the rest keeps the
  // left 70.
  CGRectDivide(CGRectMake(0, 0, 100, 20), &slice, &rest, 30, CGRectMaxXEdge);
  ExpectRect(slice, 70, 0, 30, 20);
  ExpectRect(rest, 0, 0, 70, 20);
}

TEST(CGTransforms, EachOperationAppliesBeforeTheTransformItChanges) {
  // Translate then scale: the translation is applied first, so it is scaled too.
  CGAffineTransform t = CGAffineTransformMakeScale(2, 3);
  // The point (1, 1) first moves to (11, 11) and is then scaled to (22, 33); scaling first would
  // give (12, 13).
  t = CGAffineTransformTranslate(t, 10, 10);
  const CGPoint p = CGPointApplyAffineTransform(CGPointMake(1, 1), t);
  EXPECT_FLOAT_EQ(p.x, 22);
  EXPECT_FLOAT_EQ(p.y, 33);
  // Concat(a, b) is a then b.
  const CGAffineTransform both =
      CGAffineTransformConcat(CGAffineTransformMakeTranslation(1, 0), CGAffineTransformMakeScale(10, 10));
  // (0 + 1) * 10 = 10; the other order would give 1.
  EXPECT_FLOAT_EQ(CGPointApplyAffineTransform(CGPointZero, both).x, 10);
  const CGPoint turned =
      CGPointApplyAffineTransform(CGPointMake(1, 0), CGAffineTransformMakeRotation(std::numbers::pi_v<float> / 2));
  // A float's pi / 2 is rounded, so the cosine is close to 0 but not exactly 0. EXPECT_FLOAT_EQ
  // allows a few units in the last place, far too little next to zero, hence a fixed tolerance.
  EXPECT_NEAR(turned.x, 0, 1e-6);
  EXPECT_NEAR(turned.y, 1, 1e-6);
}

TEST(CGTransforms, InvertingUndoesAndASingularTransformStays) {
  // The determinant is 2 * 3 - 1 * 1 = 5, so an inverse exists.
  const CGAffineTransform t = CGAffineTransformMake(2, 1, 1, 3, 5, -4);
  const CGAffineTransform back = CGAffineTransformConcat(t, CGAffineTransformInvert(t));
  EXPECT_NEAR(back.a, 1, 1e-6);
  EXPECT_NEAR(back.b, 0, 1e-6);
  EXPECT_NEAR(back.c, 0, 1e-6);
  EXPECT_NEAR(back.d, 1, 1e-6);
  EXPECT_NEAR(back.tx, 0, 1e-5);
  EXPECT_NEAR(back.ty, 0, 1e-5);
  // A scale of 0 has the determinant 0 and no inverse; the transform comes back unchanged.
  const CGAffineTransform flat = CGAffineTransformMakeScale(0, 1);
  EXPECT_TRUE(CGAffineTransformEqualToTransform(CGAffineTransformInvert(flat), flat));
  // The bounding box of a turned rectangle.
  const CGRect box =
      CGRectApplyAffineTransform(CGRectMake(0, 0, 4, 2), CGAffineTransformMakeRotation(std::numbers::pi_v<float> / 2));
  // The quarter turn takes (x, y) to (-y, x), so the corners span x from -2 to 0 and y from 0 to
  // 4: width and height change places.
  EXPECT_NEAR(box.origin.x, -2, 1e-5);
  EXPECT_NEAR(box.size.width, 2, 1e-5);
  EXPECT_NEAR(box.size.height, 4, 1e-5);
}

TEST(QuickDrawRects, SectionUnionAndPointsInside) {
  Rect a{}, b{}, out{};
  // SetRect takes left, top, right, bottom, while the fields of a Rect are in the order top, left,
  // bottom, right.
  SetRect(&a, 0, 0, 10, 10);
  SetRect(&b, 5, 5, 20, 20);
  EXPECT_TRUE(SectRect(&a, &b, &out));
  EXPECT_EQ(out.left, 5);
  EXPECT_EQ(out.bottom, 10);
  // The two now share the edge at 10 without any area in common; the output must be emptied too,
  // not keep the last section.
  SetRect(&b, 10, 0, 20, 10);
  EXPECT_FALSE(SectRect(&a, &b, &out));
  EXPECT_TRUE(EmptyRect(&out));
  UnionRect(&a, &b, &out);
  EXPECT_EQ(out.right, 20);
  // A Point lists v before h.
  EXPECT_TRUE(PtInRect(Point{0, 0}, &a));
  EXPECT_FALSE(PtInRect(Point{10, 5}, &a));  // v = 10 is the bottom edge
}

TEST(Regions, KeepTheirAreaAsFloatsAndGiveA16BitBoundingBox) {
  RgnHandle region = NewRgn();
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(EmptyRgn(region));
  Rect bounds{};
  GetRegionBounds(region, &bounds);
  EXPECT_TRUE(EmptyRect(&bounds));

  SetRectRgn(region, 10, 20, 30, 40);
  RgnHandle other = NewRgn();
  SetRectRgn(other, 100, 100, 110, 120);
  // The destination is also a source, so the union has to be right when it overwrites its own
  // input.
  UnionRgn(region, other, region);
  GetRegionBounds(region, &bounds);
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.top, 20);
  EXPECT_EQ(bounds.right, 110);
  EXPECT_EQ(bounds.bottom, 120);
  // A union is its rectangles: the gap between them is outside.
  EXPECT_TRUE(PtInRgn(Point{25, 15}, region));
  // (60, 60) is inside the bounding box of 10 to 110 by 20 to 120, but in neither rectangle.
  EXPECT_FALSE(PtInRgn(Point{60, 60}, region));
  EXPECT_FALSE(IsRegionRectangular(region));

  // Past 16 bits the box is cut, the region is not: offsetting back finds the area again.
  OffsetRgn(other, 32000, 32000);
  // The distance is a 16-bit value, so 64000 takes two steps. The right edge ends at 110 + 64000 =
  // 64110 and the box reports the 16-bit maximum.
  OffsetRgn(other, 32000, 32000);
  GetRegionBounds(other, &bounds);
  EXPECT_EQ(bounds.right, 32767);
  OffsetRgn(other, -32000, -32000);
  OffsetRgn(other, -32000, -32000);
  // Had the region itself been cut to 32767, moving it back by 64000 would leave it near -31233,
  // far from this point.
  EXPECT_TRUE(PtInRgn(Point{105, 105}, other));
  DisposeRgn(other);
  DisposeRgn(region);
}

TEST(Shapes, AreTheirRectanglesAndNullWhenEmpty) {
  const HIRect r = CGRectMake(0.5f, 0.5f, 10, 10);
  HIShapeRef shape = HIShapeCreateWithRect(&r);
  const HIPoint inside{1, 1};
  // A shape rounded out to whole pixels would start at 0 and wrongly take this point in.
  const HIPoint outside{0.25f, 1};
  EXPECT_TRUE(HIShapeContainsPoint(shape, &inside));
  EXPECT_FALSE(HIShapeContainsPoint(shape, &outside));
  HIRect bounds{};
  HIShapeGetBounds(shape, &bounds);
  EXPECT_FLOAT_EQ(bounds.origin.x, 0.5f);
  CFRelease(shape);
  HIShapeRef empty = HIShapeCreateEmpty();
  EXPECT_TRUE(HIShapeIsEmpty(empty));
  // The function returns the rectangle it filled in; for an empty shape that is the null
  // rectangle, not one of zero size at the origin.
  EXPECT_TRUE(CGRectIsNull(*HIShapeGetBounds(empty, &bounds)));
  CFRelease(empty);
}

}  // namespace
