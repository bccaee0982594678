// HIShape: an immutable area made of rectangles (floats), an object of the Core Foundation runtime
// (CFRelease it). The views' tracking areas take them.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Toolbox/HIGeometry.h"
#include "Toolbox/QuickDraw.h"

typedef const struct __HIShape* HIShapeRef;

HIShapeRef HIShapeCreateEmpty();
HIShapeRef HIShapeCreateWithRect(const HIRect* inRect);
HIShapeRef HIShapeCreateWithQDRgn(RgnHandle inRgn);
HIShapeRef HIShapeCreateCopy(HIShapeRef inShape);
Boolean HIShapeIsEmpty(HIShapeRef inShape);
Boolean HIShapeContainsPoint(HIShapeRef inShape, const HIPoint* inPoint);
HIRect* HIShapeGetBounds(HIShapeRef inShape, HIRect* outRect);  // CGRectNull for an empty shape
