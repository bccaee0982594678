// HIShape objects.
#include <algorithm>
#include <new>
#include <vector>

#include "Toolbox/Core/TBPortRecord.h"
#include "Toolbox/HIShape.h"

// Defines a shape as a CoreFoundation object holding a list of rectangles. Every shape comes out
// of MakeShape, which drops empty rectangles and makes sizes positive; HIShapeIsEmpty can
// therefore just look at the list. The rectangles of a region or another shape are copied, so
// changing the region later leaves the shape alone. FinalizeShape deletes the object, as the
// finalizer of the registered class.
struct __HIShape : CFRuntimeBase {
  std::vector<CGRect> rects;
};

namespace {

void FinalizeShape(CFTypeRef inShape) { delete static_cast<const __HIShape*>(inShape); }

CFTypeID ShapeTypeID() {
  // Registers the class on first use; every later call returns the same ID.
  static const CFTypeID sTypeID = [] {
    platform::cf::ClassSpec spec{};
    spec.name = "HIShape";
    spec.finalize = &FinalizeShape;
    return platform::cf::RegisterClass(spec);
  }();
  return sTypeID;
}

HIShapeRef MakeShape(std::vector<CGRect> inRects) {
  auto* shape = new (std::nothrow) __HIShape;
  if (shape == nullptr) return nullptr;
  platform::cf::InitRuntimeBase(shape, ShapeTypeID());
  // A zero-sized rectangle goes, but a negative size is not empty and is turned round instead: x
  // 10 with width -4 becomes x 6 with width 4.
  std::erase_if(inRects, [](const CGRect& r) { return CGRectIsEmpty(r); });
  for (CGRect& rect : inRects) rect = CGRectStandardize(rect);
  shape->rects = std::move(inRects);
  return shape;
}

}  // namespace

HIShapeRef HIShapeCreateEmpty() { return MakeShape({}); }

HIShapeRef HIShapeCreateWithRect(const HIRect* inRect) {
  if (inRect == nullptr) return nullptr;
  return MakeShape({*inRect});
}

HIShapeRef HIShapeCreateWithQDRgn(RgnHandle inRgn) {
  if (inRgn == nullptr) return nullptr;
  return MakeShape(inRgn->rects);
}

HIShapeRef HIShapeCreateCopy(HIShapeRef inShape) {
  if (inShape == nullptr) return nullptr;
  return MakeShape(inShape->rects);
}

Boolean HIShapeIsEmpty(HIShapeRef inShape) { return inShape == nullptr || inShape->rects.empty(); }

Boolean HIShapeContainsPoint(HIShapeRef inShape, const HIPoint* inPoint) {
  if (inShape == nullptr || inPoint == nullptr) return false;
  return std::any_of(inShape->rects.begin(), inShape->rects.end(),
                     [&](const CGRect& r) { return CGRectContainsPoint(r, *inPoint); });
}

HIRect* HIShapeGetBounds(HIShapeRef inShape, HIRect* outRect) {
  if (outRect == nullptr) return nullptr;
  *outRect = CGRectNull;
  if (inShape != nullptr) {
    for (const CGRect& rect : inShape->rects) *outRect = CGRectUnion(*outRect, rect);
  }
  return outRect;
}
