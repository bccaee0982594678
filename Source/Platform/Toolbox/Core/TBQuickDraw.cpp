// QuickDraw rectangles, regions, ports and offscreen worlds.
#include <algorithm>
#include <cmath>
#include <new>

#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBPortRecord.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/QuickDraw.h"

namespace platform::toolbox {
namespace {

// Implements 16-bit integer rectangles, regions held as lists of float rectangles, and the ports
// that coordinate conversion refers to. A port is either part of a window record or an offscreen
// world made by NewGWorldFromPtr, and the code tells them apart by whether window is null.
// SetPort, QDSwapPort and SetGWorld change one shared current port, which GlobalToLocal and
// LocalToGlobal then use. A disposed window's port is treated as neither kind: it has empty
// bounds, no pixel map and a zero origin.
SInt16 Clamp16(double inValue) {
  if (!std::isfinite(inValue)) return inValue < 0 ? SInt16{-32768} : SInt16{32767};
  return static_cast<SInt16>(std::clamp(std::lround(inValue), -32768L, 32767L));
}

CGRect FloatOfQDRect(const Rect& inRect) {
  return CGRectMake(inRect.left, inRect.top, static_cast<CGFloat>(inRect.right - inRect.left),
                    static_cast<CGFloat>(inRect.bottom - inRect.top));
}

bool IsEmptyQD(const Rect& inRect) { return inRect.bottom <= inRect.top || inRect.right <= inRect.left; }

// Not owned, and null when no port is set. DisposeGWorld clears it when the world going away is
// the current one.
GrafPtr sCurrentPort = nullptr;
GDHandle sCurrentDevice = nullptr;

bool IsLiveWindowPort(CGrafPtr inPort) {
  return inPort != nullptr && inPort->window != nullptr && !inPort->window->mDisposed;
}

// The screen's top-left of the port's origin.
Point PortOrigin(CGrafPtr inPort) {
  // The window's content position and the view offset add up: content at left 100, top 50 and a
  // view offset of h 10, v 5 give the origin h 110, v 55. Asking for the offset may run the view's
  // pending lookup.
  if (IsLiveWindowPort(inPort)) {
    const Point o = ViewOffsetOf(inPort);
    return Point{static_cast<SInt16>(inPort->window->mBounds.top + o.v),
                 static_cast<SInt16>(inPort->window->mBounds.left + o.h)};
  }
  // An offscreen world has no place on the screen, so the top-left of its bounds serves as the
  // origin.
  if (inPort != nullptr && inPort->window == nullptr) return Point{inPort->pixMap.bounds.top, inPort->pixMap.bounds.left};
  return Point{0, 0};
}

}  // namespace

void SetRegionToRect(RgnHandle ioRegion, const CGRect& inRect) {
  if (ioRegion == nullptr) return;
  ioRegion->rects.clear();
  // Only non-empty rectangles are stored, with positive width and height, so an empty list means
  // an empty region.
  if (!CGRectIsEmpty(inRect)) ioRegion->rects.push_back(CGRectStandardize(inRect));
}

CGRect RegionBoundsFloat(RgnHandle inRegion) {
  // CGRectNull is the neutral start for CGRectUnion; a zero rectangle would pull the bounds
  // towards (0, 0).
  CGRect bounds = CGRectNull;
  if (inRegion == nullptr) return bounds;
  for (const CGRect& rect : inRegion->rects) bounds = CGRectUnion(bounds, rect);
  return bounds;
}

Rect QDRectOfFloat(const CGRect& inRect) {
  // A null rectangle has an infinite origin, which Clamp16 would turn into 32767.
  if (CGRectIsNull(inRect)) return Rect{0, 0, 0, 0};
  const CGRect r = CGRectStandardize(inRect);
  // The edges are rounded, not the size: x 10.4 with width 5.4 gives left 10 and right 16, so the
  // result is 6 wide. A half rounds away from zero.
  return Rect{Clamp16(r.origin.y), Clamp16(r.origin.x), Clamp16(static_cast<double>(r.origin.y) + r.size.height),
              Clamp16(static_cast<double>(r.origin.x) + r.size.width)};
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// --- Rectangles ---

void SetRect(Rect* outRect, SInt16 inLeft, SInt16 inTop, SInt16 inRight, SInt16 inBottom) {
  if (outRect != nullptr) *outRect = Rect{inTop, inLeft, inBottom, inRight};
}

void OffsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV) {
  if (ioRect == nullptr) return;
  ioRect->left = static_cast<SInt16>(ioRect->left + inDH);
  ioRect->right = static_cast<SInt16>(ioRect->right + inDH);
  ioRect->top = static_cast<SInt16>(ioRect->top + inDV);
  ioRect->bottom = static_cast<SInt16>(ioRect->bottom + inDV);
}

void InsetRect(Rect* ioRect, SInt16 inDH, SInt16 inDV) {
  if (ioRect == nullptr) return;
  ioRect->left = static_cast<SInt16>(ioRect->left + inDH);
  ioRect->right = static_cast<SInt16>(ioRect->right - inDH);
  ioRect->top = static_cast<SInt16>(ioRect->top + inDV);
  ioRect->bottom = static_cast<SInt16>(ioRect->bottom - inDV);
  // An inset that uses up the rectangle gives the zero rectangle: 10 wide, inset by 5 on each
  // side, leaves no width. Negative values grow the rectangle.
  if (IsEmptyQD(*ioRect)) *ioRect = Rect{0, 0, 0, 0};
}

Boolean PtInRect(Point inPoint, const Rect* inRect) {
  // The left and top edges are inside, the right and bottom ones are not, so two rectangles that
  // share an edge never both contain a point.
  return inRect != nullptr && inPoint.h >= inRect->left && inPoint.h < inRect->right && inPoint.v >= inRect->top &&
         inPoint.v < inRect->bottom;
}

Boolean EmptyRect(const Rect* inRect) { return inRect == nullptr || IsEmptyQD(*inRect); }

Boolean EqualRect(const Rect* inRect1, const Rect* inRect2) {
  return inRect1 != nullptr && inRect2 != nullptr && inRect1->top == inRect2->top && inRect1->left == inRect2->left &&
         inRect1->bottom == inRect2->bottom && inRect1->right == inRect2->right;
}

Boolean SectRect(const Rect* inSrc1, const Rect* inSrc2, Rect* outDst) {
  if (inSrc1 == nullptr || inSrc2 == nullptr || outDst == nullptr) return false;
  const Rect common{std::max(inSrc1->top, inSrc2->top), std::max(inSrc1->left, inSrc2->left),
                    std::min(inSrc1->bottom, inSrc2->bottom), std::min(inSrc1->right, inSrc2->right)};
  // Rectangles that only touch have no common area: a right edge of 10 against a left edge of 10
  // gives left 10, right 10, which is empty.
  if (IsEmptyQD(common)) {
    *outDst = Rect{0, 0, 0, 0};
    return false;
  }
  *outDst = common;
  return true;
}

void UnionRect(const Rect* inSrc1, const Rect* inSrc2, Rect* outDst) {
  if (inSrc1 == nullptr || inSrc2 == nullptr || outDst == nullptr) return;
  // An empty source is ignored rather than merged, so its position does not stretch the result. If
  // both are empty, the second is copied as it stands.
  if (IsEmptyQD(*inSrc1)) {
    *outDst = *inSrc2;
  } else if (IsEmptyQD(*inSrc2)) {
    *outDst = *inSrc1;
  } else {
    *outDst = Rect{std::min(inSrc1->top, inSrc2->top), std::min(inSrc1->left, inSrc2->left),
                   std::max(inSrc1->bottom, inSrc2->bottom), std::max(inSrc1->right, inSrc2->right)};
  }
}

// --- Regions ---

RgnHandle NewRgn() { return new (std::nothrow) OpaqueRgnHandle; }

void DisposeRgn(RgnHandle inRegion) { delete inRegion; }

void SetEmptyRgn(RgnHandle ioRegion) {
  if (ioRegion != nullptr) ioRegion->rects.clear();
}

void RectRgn(RgnHandle ioRegion, const Rect* inRect) {
  if (ioRegion == nullptr || inRect == nullptr) return;
  // An empty rectangle empties the region, whereas a null pointer has already left it as it was.
  SetRegionToRect(ioRegion, IsEmptyQD(*inRect) ? CGRectNull : FloatOfQDRect(*inRect));
}

void SetRectRgn(RgnHandle ioRegion, SInt16 inLeft, SInt16 inTop, SInt16 inRight, SInt16 inBottom) {
  const Rect rect{inTop, inLeft, inBottom, inRight};
  RectRgn(ioRegion, &rect);
}

void CopyRgn(RgnHandle inSource, RgnHandle ioDestination) {
  if (inSource == nullptr || ioDestination == nullptr || inSource == ioDestination) return;
  ioDestination->rects = inSource->rects;
}

void OffsetRgn(RgnHandle ioRegion, SInt16 inDH, SInt16 inDV) {
  if (ioRegion == nullptr) return;
  for (CGRect& rect : ioRegion->rects) rect = CGRectOffset(rect, inDH, inDV);
}

void UnionRgn(RgnHandle inSrcA, RgnHandle inSrcB, RgnHandle ioDestination) {
  if (inSrcA == nullptr || inSrcB == nullptr || ioDestination == nullptr) return;
  // Collected in a local list first, since the destination may be one of the sources. The lists
  // are joined without merging, so rectangles may overlap or repeat.
  std::vector<CGRect> rects = inSrcA->rects;
  rects.insert(rects.end(), inSrcB->rects.begin(), inSrcB->rects.end());
  ioDestination->rects = std::move(rects);
}

Boolean EmptyRgn(RgnHandle inRegion) { return inRegion == nullptr || inRegion->rects.empty(); }

Rect* GetRegionBounds(RgnHandle inRegion, Rect* outBounds) {
  if (outBounds == nullptr) return nullptr;
  *outBounds = QDRectOfFloat(RegionBoundsFloat(inRegion));
  return outBounds;
}

Boolean PtInRgn(Point inPoint, RgnHandle inRegion) {
  if (inRegion == nullptr) return false;
  const CGPoint point = CGPointMake(inPoint.h, inPoint.v);
  return std::any_of(inRegion->rects.begin(), inRegion->rects.end(),
                     [&](const CGRect& rect) { return CGRectContainsPoint(rect, point); });
}

Boolean IsRegionRectangular(RgnHandle inRegion) { return inRegion != nullptr && inRegion->rects.size() <= 1; }

// --- Ports ---

CGrafPtr GetWindowPort(WindowRef inWindow) {
  // The port is a member of the window record, so the pointer is good only as long as that record
  // exists, and it must not be deleted.
  return inWindow != nullptr && !inWindow->mDisposed ? &inWindow->mPort : nullptr;
}

WindowRef GetWindowFromPort(CGrafPtr inPort) { return IsLiveWindowPort(inPort) ? inPort->window : nullptr; }

void SetPortWindowPort(WindowRef inWindow) { SetPort(GetWindowPort(inWindow)); }

void GetPort(GrafPtr* outPort) {
  if (outPort != nullptr) *outPort = sCurrentPort;
}

void SetPort(GrafPtr inPort) { sCurrentPort = inPort; }

Boolean QDSwapPort(CGrafPtr inNewPort, CGrafPtr* outOldPort) {
  CGrafPtr old = sCurrentPort;
  if (outOldPort != nullptr) *outOldPort = old;
  sCurrentPort = inNewPort;
  return old != inNewPort;
}

Rect* GetPortBounds(CGrafPtr inPort, Rect* outRect) {
  if (outRect == nullptr) return nullptr;
  *outRect = Rect{0, 0, 0, 0};
  // For window and view ports the bounds start at (0, 0) and carry just the size; an offscreen
  // world keeps the origin it was made with.
  if (IsLiveWindowPort(inPort) && inPort->viewPort) {
    *outRect = Rect{0, 0, inPort->viewHeight, inPort->viewWidth};
  } else if (IsLiveWindowPort(inPort)) {
    const Rect& b = inPort->window->mBounds;
    *outRect = Rect{0, 0, static_cast<SInt16>(b.bottom - b.top), static_cast<SInt16>(b.right - b.left)};
  } else if (inPort != nullptr && inPort->window == nullptr) {
    *outRect = inPort->pixMap.bounds;
  }
  return outRect;
}

PixMapHandle GetPortPixMap(CGrafPtr inPort) {
  if (inPort == nullptr) return nullptr;
  if (IsLiveWindowPort(inPort)) {
    // The structure in port coordinates: the frame around the content's (0, 0).
    const Rect widths = Host().StructureWidths(inPort->window);
    // Worked out anew on each call, as the window may have been resized. With a frame 22 high
    // above and 5 wide on the other sides, a content 400 wide and 300 high gives top -22, left -5,
    // bottom 305, right 405; a view offset is then taken off each edge.
    const Rect& b = inPort->window->mBounds;
    const Point o = ViewOffsetOf(inPort);  // a view's port: the structure from the view's origin
    inPort->pixMap.bounds = Rect{static_cast<SInt16>(-widths.top - o.v), static_cast<SInt16>(-widths.left - o.h),
                                 static_cast<SInt16>(b.bottom - b.top + widths.bottom - o.v),
                                 static_cast<SInt16>(b.right - b.left + widths.right - o.h)};
    inPort->pixMap.pixelSize = 32;
    inPort->pixMap.pixelFormat = k32ARGBPixelFormat;
  } else if (inPort->window != nullptr) {
    return nullptr;  // a disposed window's
  }
  // The handle is the address of the port's own pixMapPtr, so it lives as long as the port.
  return &inPort->pixMapPtr;
}

Rect* GetPixBounds(PixMapHandle inPixMap, Rect* outBounds) {
  if (outBounds == nullptr) return nullptr;
  *outBounds = inPixMap != nullptr && *inPixMap != nullptr ? (*inPixMap)->bounds : Rect{0, 0, 0, 0};
  return outBounds;
}

Ptr GetPixBaseAddr(PixMapHandle inPixMap) {
  return inPixMap != nullptr && *inPixMap != nullptr ? (*inPixMap)->baseAddr : nullptr;
}

SInt32 GetPixRowBytes(PixMapHandle inPixMap) {
  return inPixMap != nullptr && *inPixMap != nullptr ? (*inPixMap)->rowBytes : 0;
}

Point* QDGlobalToLocalPoint(CGrafPtr inPort, Point* ioPoint) {
  if (ioPoint == nullptr) return nullptr;
  const Point origin = PortOrigin(inPort);
  ioPoint->h = static_cast<SInt16>(ioPoint->h - origin.h);
  ioPoint->v = static_cast<SInt16>(ioPoint->v - origin.v);
  return ioPoint;
}

Point* QDLocalToGlobalPoint(CGrafPtr inPort, Point* ioPoint) {
  if (ioPoint == nullptr) return nullptr;
  const Point origin = PortOrigin(inPort);
  ioPoint->h = static_cast<SInt16>(ioPoint->h + origin.h);
  ioPoint->v = static_cast<SInt16>(ioPoint->v + origin.v);
  return ioPoint;
}

void GlobalToLocal(Point* ioPoint) { QDGlobalToLocalPoint(sCurrentPort, ioPoint); }

void LocalToGlobal(Point* ioPoint) { QDLocalToGlobalPoint(sCurrentPort, ioPoint); }

// --- Offscreen worlds ---

QDErr NewGWorldFromPtr(GWorldPtr* outWorld, UInt32 inPixelFormat, const Rect* inBounds, CTabHandle, GDHandle,
                       GWorldFlags, Ptr inBuffer, SInt32 inRowBytes) {
  if (outWorld == nullptr) return paramErr;
  *outWorld = nullptr;
  if (inBounds == nullptr || inBuffer == nullptr || IsEmptyQD(*inBounds)) return paramErr;
  if (inPixelFormat != k32ARGBPixelFormat) return paramErr;
  const SInt32 width = inBounds->right - inBounds->left;
  // A pixel takes four bytes, so a world 100 wide needs rows of at least 400; longer rows are
  // accepted as padding.
  if (inRowBytes < width * 4) return paramErr;
  auto* world = new (std::nothrow) OpaqueGrafPtr;
  if (world == nullptr) return memFullErr;
  // The world refers to the caller's buffer and does not copy it, so the buffer has to outlive the
  // world.
  world->pixMap = PixMap{inBuffer, inRowBytes, *inBounds, 32, k32ARGBPixelFormat};
  *outWorld = world;
  return noErr;
}

void DisposeGWorld(GWorldPtr inWorld) {
  // A window's port is part of its window record, so deleting it here would corrupt the heap; only
  // offscreen worlds get past this line.
  if (inWorld == nullptr || inWorld->window != nullptr) return;
  if (sCurrentPort == inWorld) sCurrentPort = nullptr;
  delete inWorld;
}

GDHandle GetGWorldDevice(GWorldPtr inWorld) { return inWorld != nullptr ? &inWorld->device : nullptr; }

void GetGWorld(CGrafPtr* outPort, GDHandle* outDevice) {
  if (outPort != nullptr) *outPort = sCurrentPort;
  if (outDevice != nullptr) *outDevice = sCurrentDevice;
}

void SetGWorld(CGrafPtr inPort, GDHandle inDevice) {
  sCurrentPort = inPort;
  sCurrentDevice = inDevice;
}

// --- The main screen ---

GDHandle GetMainDevice() {
  static OpaqueGDHandle sMain{true};
  return &sMain;
}

OSStatus GetAvailableWindowPositioningBounds(GDHandle inDevice, Rect* outAvailableRect) {
  if (inDevice == nullptr || outAvailableRect == nullptr) return paramErr;
  *outAvailableRect = Host().AvailableScreenBounds();
  return noErr;
}
