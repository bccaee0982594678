/*
 * Draws a panel of any size from nine bundle images. On creation, PrepareInitialize packs the
 * record's names and graphics kind into the event, and Initialize unpacks them and passes them to
 * SetGraphics, which loads the images into mPieces. Draw measures those images, has Layout work
 * out a rectangle for each and paints them. The view holds one reference to each loaded image,
 * released when the piece is cleared or the view is destroyed.
 */
#include "GUI/Toolkit/Decor/CXBackSquareView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXEventValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

namespace {

// This order is shared by the name tags, the record's names and mPieces, so it cannot change
// alone: kCentre is 4 and its tag is 'C005'.
enum : size_t { kTopLeft, kTop, kTopRight, kLeft, kCentre, kRight, kBottomLeft, kBottom, kBottomRight };

// A position: not below 0, cut to a whole number.
CGFloat Whole(CGFloat inValue) { return std::trunc(std::max<CGFloat>(inValue, 0)); }

}  // namespace

CXBackSquareView::CXBackSquareView(HIViewRef inView) : CXControl(inView) {}

CXBackSquareView::~CXBackSquareView() {
  for (CGImageRef piece : mPieces) {
    if (piece != nullptr) CGImageRelease(piece);
  }
}

CFStringRef CXBackSquareView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXBackSquareView");
  return sID;
}

OSStatus CXBackSquareView::RegisterClass() { return RegisterViewClass<CXBackSquareView>(GetClassID()); }

SInt32 CXBackSquareView::PrepareInitialize(TCarbonEvent& ioEvent, CXBackSquareViewPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  for (size_t i = 0; i < kPieces; ++i) {
    if (OSStatus err = ioEvent.SetParameter(NameTag(i), typePascalString, sizeof(Str255), inPrms.mNames[i]);
        err != noErr) {
      return err;
    }
  }
  return ioEvent.SetParameter(kCXBackSquareViewGraphicsKindTag, typeSInt32, inPrms.mGraphicsKind);
}

SInt32 CXBackSquareView::GetProperties(ControlRef inPlaceholder, CXBackSquareViewPrms* ioPrms) {
  return CXReportFailures(" CXBackSquareView::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    for (size_t i = 0; i < kPieces; ++i) {
      ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXBackSquareViewKind, NameTag(i), ioPrms->mNames[i]));
    }
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXBackSquareViewKind, kCXBackSquareViewGraphicsKindTag,
                                         &ioPrms->mGraphicsKind));
    return 0;
  });
}

SInt32 CXBackSquareView::Create(HIViewRef* outView, CXBackSquareViewPrms* inPrms, const HIRect& inFrame,
                                HIViewRef inParent, CXBackSquareView** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXBackSquareView, CXBackSquareViewPrms>::Create(outView, GetClassID(), inPrms, inFrame,
                                                                       inParent, outObject, inPlaceholder);
}

OSStatus CXBackSquareView::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXControl::Initialize(inEvent); err != noErr) return err;
  // A view created without a record has no kind parameter; it starts with no pieces and still
  // succeeds.
  if (!CXHasParameter(inEvent, kCXBackSquareViewGraphicsKindTag)) return noErr;
  Str255 names[kPieces];
  ConstStr255Param pointers[kPieces];
  for (size_t i = 0; i < kPieces; ++i) {
    // One missing name ends the whole setup before SetGraphics is reached, so no partial set is
    // loaded from the event.
    if (!CXHasParameter(inEvent, NameTag(i))) return noErr;
    CXGetNameParameter(inEvent, NameTag(i), names[i]);
    // The pointers lead into the local names array, which has to last until SetGraphics returns.
    pointers[i] = names[i];
  }
  SetGraphics(pointers, CXGetLongParameter(inEvent, kCXBackSquareViewGraphicsKindTag));
  return noErr;
}

SInt32 CXBackSquareView::SetGraphics(const CFStringRef* inNames, SInt32 inKind) {
  return CXReportFailures("CXBackSquareView::SetGraphics()", [&]() -> SInt32 {
    ThrowIfNil_(inNames);
    for (size_t i = 0; i < kPieces; ++i) {
      CFStringRef name = inNames[i];
      if (name == nullptr || CFStringGetLength(name) == 0) {
        // An empty name is a valid request to clear the piece, and the slot is nulled so that the
        // destructor does not release the image again.
        if (mPieces[i] != nullptr) CGImageRelease(mPieces[i]);
        mPieces[i] = nullptr;
        continue;
      }
      if (SInt32 err = CXReplaceBundleImage(name, inKind, mPieces[i]); err != 0) return err;
    }
    Invalidate();
    return 0;
  });
}

SInt32 CXBackSquareView::SetGraphics(const ConstStr255Param* inNames, SInt32 inKind) {
  return CXReportFailures("CXBackSquareView::SetGraphics()", [&]() -> SInt32 {
    ThrowIfNil_(inNames);
    // The CXName objects stay alive here because the strings array only borrows their CFStrings
    // for the call below.
    std::array<std::unique_ptr<CXName>, kPieces> names;
    std::array<CFStringRef, kPieces> strings{};
    for (size_t i = 0; i < kPieces; ++i) {
      names[i] = std::make_unique<CXName>(inNames[i]);
      strings[i] = names[i]->Get();
    }
    return SetGraphics(strings.data(), inKind);
  });
}

// With nine 10 by 10 pieces in bounds of 100 by 50, the top edge is 80 wide from x 10, the right
// column starts at x 89 (100 - 10 - 1), the bottom row at y 39, and the centre is 80 by 30 at (10,
// 10).
std::array<CGRect, CXBackSquareView::kPieces> CXBackSquareView::Layout(const std::array<CGSize, kPieces>& inSizes,
                                                                       CGSize inBounds) {
  const CGFloat W = inBounds.width;
  const CGFloat H = inBounds.height;
  auto w = [&](size_t inPiece) { return inSizes[inPiece].width; };
  auto h = [&](size_t inPiece) { return inSizes[inPiece].height; };
  auto stretched = [](CGFloat inX, CGFloat inY, CGFloat inWidth, CGFloat inHeight) {
    // Bounds 15 wide between two corners 10 wide would leave -5 for the top edge; it becomes an
    // empty rectangle, which Draw skips.
    return inWidth > 0 && inHeight > 0 ? CGRectMake(inX, inY, inWidth, inHeight) : CGRectMake(inX, inY, 0, 0);
  };
  // The whole bottom row takes its top from the bottom-left corner's height, so its three pieces
  // line up at the bottom only when they are equally high. Bounds 8 high with a corner 10 high
  // give -3, raised to 0.
  const CGFloat bottomY = Whole(H - h(kBottomLeft) - 1);
  std::array<CGRect, kPieces> out{};
  out[kTopLeft] = CGRectMake(0, 0, w(kTopLeft), h(kTopLeft));
  out[kTop] = stretched(w(kTopLeft), 0, W - w(kTopLeft) - w(kTopRight), h(kTop));
  // Corners are never shrunk: in bounds 15 wide, a corner 10 wide starts at x 4 and overlaps the
  // left one.
  out[kTopRight] = CGRectMake(Whole(W - w(kTopRight) - 1), 0, w(kTopRight), h(kTopRight));
  out[kLeft] = stretched(0, h(kTopLeft), w(kLeft), H - h(kTopLeft) - h(kBottomLeft));
  // The centre is measured from the four edge pieces, not the corners, so edges thinner than the
  // corners let it reach under them.
  out[kCentre] = stretched(w(kLeft), h(kTop), W - w(kLeft) - w(kRight), H - h(kTop) - h(kBottom));
  out[kRight] = stretched(Whole(W - w(kRight) - 1), h(kTopRight), w(kRight), H - h(kTopRight) - h(kBottomRight));
  out[kBottomLeft] = CGRectMake(0, bottomY, w(kBottomLeft), h(kBottomLeft));
  out[kBottom] = stretched(w(kBottomLeft), bottomY, W - w(kBottomLeft) - w(kBottomRight), h(kBottom));
  out[kBottomRight] = CGRectMake(Whole(W - w(kBottomRight) - 1), bottomY, w(kBottomRight), h(kBottomRight));
  return out;
}

void CXBackSquareView::Draw(RgnHandle, CGContextRef inContext) {
  if (inContext == nullptr) return;
  std::array<CGSize, kPieces> sizes{};
  for (size_t i = 0; i < kPieces; ++i) {
    if (mPieces[i] == nullptr) return;  // a panel is whole or not drawn
    sizes[i] = CGSizeMake(static_cast<CGFloat>(CGImageGetWidth(mPieces[i])),
                          static_cast<CGFloat>(CGImageGetHeight(mPieces[i])));
  }
  const TRect bounds = Bounds();
  const std::array<CGRect, kPieces> rects =
      Layout(sizes, CGSizeMake(static_cast<CGFloat>(bounds.Width()), static_cast<CGFloat>(bounds.Height())));
  // Drawn in piece order, so where rectangles overlap the later piece lies on top: in the 100 by
  // 50 example the left edge ends at y 40 and the bottom row, starting at 39, covers its last
  // line.
  for (size_t i = 0; i < kPieces; ++i) {
    if (rects[i].size.width <= 0 || rects[i].size.height <= 0) continue;
    // HIViewDrawCGImage keeps the image upright in the view's top-left coordinates, which Layout's
    // rectangles are given in.
    HIViewDrawCGImage(inContext, &rects[i], mPieces[i]);
  }
}
