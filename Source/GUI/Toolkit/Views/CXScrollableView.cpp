/*
 * Shows part of an image that may be larger than the view, by keeping an image size and an image
 * origin in doubles. The origin runs from 0 down to minus the scroll range, and the scrolling
 * position is its negative in scroll units. The scroll calls all end in ScrollImageToD, which
 * limits, stores, invalidates and broadcasts; the resize calls all end in ResizeImageByD.
 * HandleEvent connects this state to the system's scrollable events, and BoundsChangedSelf brings
 * the position back into range when the view's size changes.
 */
#include "GUI/Toolkit/Views/CXScrollableView.h"

#include <algorithm>
#include <cmath>

#include "Core/Errors/CAppError.h"

namespace {

// The line step reported to the system for both axes, in the same units as the view's size.
constexpr CGFloat kLineSize = 20;

// Keeps NaN and infinity out of the stored origin and size, where a NaN would spoil each later
// sum.
bool Finite(double inX, double inY) { return std::isfinite(inX) && std::isfinite(inY); }

// How far the origin may go on an axis: the image less the view, never below 0.
double ScrollRange(double inImage, double inView) { return std::max(0.0, inImage - inView); }

}  // namespace

CXScrollableView::CXScrollableView(HIViewRef inView) : CXView(inView) {
  const TRect bounds = Bounds();
  // The image starts as large as the view, so the scroll range is 0 until the image is resized.
  mImageSize = CXImageSize{bounds.Width(), bounds.Height()};
  ActivateInterface('scro');  // the scrollable-view protocol on the view's own handler
}

CXScrollableView::~CXScrollableView() = default;

OSStatus CXScrollableView::SetFrame(const HIRect& inFrame) {
  const OSStatus err = HIViewSetFrame(GetViewRef(), &inFrame);
  // The superview is told whatever the status, which is then returned.
  NotifySubImageChanged();
  return err;
}

Boolean CXScrollableView::ScrollTo(float inX, float inY, bool inRedraw) { return ScrollTo(CGPoint{inX, inY}, inRedraw); }

Boolean CXScrollableView::ScrollTo(const CGPoint& inPosition, bool inRedraw) {
  return ScrollToD(CXImagePoint{inPosition.x, inPosition.y}, inRedraw);
}

Boolean CXScrollableView::ScrollToD(CXImagePoint inPosition, bool inRedraw) {
  // The sign turns here: with a unit of 1, a scrolling position of 200 is an image origin of -200.
  return ScrollImageToD(CXImagePoint{-(inPosition.x * mScrollUnit.x), -(inPosition.y * mScrollUnit.y)}, inRedraw);
}

Boolean CXScrollableView::ScrollBy(const CGPoint& inDelta, bool inRedraw) {
  if (inDelta.x == 0 && inDelta.y == 0) return false;
  // The delta is added to the origin, not to the scrolling position. From an origin of -200 a
  // delta of 50 gives -150, so the position falls from 200 to 150.
  return ScrollImageToD(CXImagePoint{mImageOrigin.x + static_cast<double>(inDelta.x) * mScrollUnit.x,
                                     mImageOrigin.y + static_cast<double>(inDelta.y) * mScrollUnit.y},
                        inRedraw);
}

Boolean CXScrollableView::ScrollImageTo(const CGPoint& inOrigin, bool inRedraw) {
  return ScrollImageToD(CXImagePoint{inOrigin.x, inOrigin.y}, inRedraw);
}

Boolean CXScrollableView::ScrollImageToD(CXImagePoint inOrigin, bool) {
  if (!Finite(inOrigin.x, inOrigin.y)) return false;
  const CGSize view = ViewSize();
  // With an image 1000 wide in a view 300 wide the range is 700: an origin of -900 becomes -700
  // and one of 50 becomes 0. An image smaller than the view has a range of 0 and stays at 0.
  const double x = std::max(std::min(inOrigin.x, 0.0), -ScrollRange(mImageSize.width, view.width));
  const double y = std::max(std::min(inOrigin.y, 0.0), -ScrollRange(mImageSize.height, view.height));
  // Compared after limiting, so pushing on at the end of the range answers false and sends no
  // message.
  if (x == mImageOrigin.x && y == mImageOrigin.y) return false;
  mImageOrigin = CXImagePoint{x, y};
  Invalidate();  // whatever the redraw flag says
  // Receivers get a pointer to this local, valid only during the broadcast. The new origin is
  // already stored, so a receiver that asks the view sees the same place.
  CGPoint origin = ImageOrigin();
  BroadcastMessageToReceivers(kCXImageScrolledMessage, &origin);
  return true;
}

CGSize CXScrollableView::ImageSize() {
  return CGSize{static_cast<CGFloat>(mImageSize.width), static_cast<CGFloat>(mImageSize.height)};
}

CGPoint CXScrollableView::ImageOrigin() {
  return CGPoint{static_cast<CGFloat>(mImageOrigin.x), static_cast<CGFloat>(mImageOrigin.y)};
}

CGSize CXScrollableView::ViewSize() { return Bounds().Size(); }

CGSize CXScrollableView::LineSize() { return CGSize{kLineSize, kLineSize}; }

void CXScrollableView::ResizeImageTo(float inWidth, float inHeight, bool inRedraw) {
  ResizeImageToD(CXImageSize{inWidth, inHeight}, inRedraw);
}

void CXScrollableView::ResizeImageTo(CGSize& inSize, bool inRedraw) { ResizeImageTo(inSize.width, inSize.height, inRedraw); }

void CXScrollableView::ResizeImageToD(CXImageSize inSize, bool inRedraw) {
  // Turned into a change of size, so the limit, the redraw and the message stay in one place. A
  // size that is not finite gives a change that is not finite, and is ignored there.
  ResizeImageByD(inSize.width - mImageSize.width, inSize.height - mImageSize.height, inRedraw);
}

void CXScrollableView::ResizeImageBy(CGSize& inDelta, bool inRedraw) { ResizeImageByD(inDelta.width, inDelta.height, inRedraw); }

void CXScrollableView::ResizeImageByD(double inDWidth, double inDHeight, bool inRedraw) {
  if (!Finite(inDWidth, inDHeight)) return;
  // A shrink larger than the image stops at 0: a width of 100 changed by -150 is 0, not -50.
  mImageSize.width = std::max(0.0, mImageSize.width + inDWidth);
  mImageSize.height = std::max(0.0, mImageSize.height + inDHeight);
  if (inRedraw) Invalidate();
  // Sent at each finite call, even when the size comes out the same. It carries no data, so
  // receivers must ask the view for the new size.
  BroadcastMessageToReceivers(kCXImageResizedMessage, nullptr);
}

// Looks at the width alone; a width equal to the frame's is not scrollable.
Boolean CXScrollableView::IsScrollable() { return Frame().Width() < mImageSize.width; }

void CXScrollableView::SetScrollUnit(float inX, float inY) { SetScrollUnit(CGPoint{inX, inY}); }

void CXScrollableView::SetScrollUnit(const CGPoint&) {
  mScrollUnit = CGPoint{1, 1};
  NotifySubImageChanged();
}

CGPoint CXScrollableView::GetScrollUnit() { return mScrollUnit; }

CGPoint CXScrollableView::GetScrollingPosition() {
  CGPoint position{static_cast<CGFloat>(-mImageOrigin.x), static_cast<CGFloat>(-mImageOrigin.y)};
  // Guards the divisions: if either unit is 0, both values stay in pixels.
  if (mScrollUnit.x != 0 && mScrollUnit.y != 0) {
    position.x /= mScrollUnit.x;
    position.y /= mScrollUnit.y;
  }
  return position;
}

CXImagePoint CXScrollableView::GetScrollingMaxValueD() {
  const CGSize view = ViewSize();
  CXImagePoint maximum{mImageSize.width - view.width, mImageSize.height - view.height};
  if (mScrollUnit.x != 0 && mScrollUnit.y != 0) {
    maximum.x /= mScrollUnit.x;
    maximum.y /= mScrollUnit.y;
  }
  // A view larger than its image gives a negative difference, which becomes 0. An image 1000 wide
  // in a view 300 wide gives 700 with a unit of 1.
  return CXImagePoint{std::max(0.0, maximum.x), std::max(0.0, maximum.y)};
}

CGPoint CXScrollableView::GetScrollingMaxValue() {
  const CXImagePoint maximum = GetScrollingMaxValueD();
  return CGPoint{static_cast<CGFloat>(maximum.x), static_cast<CGFloat>(maximum.y)};
}

// The origin is at most 0, so subtracting it moves to the right in the image: with an origin of
// -200, frame x 50 is image x 250, and ImageToFrameX brings it back to 50. The sum is done in
// double and cut to float only at the end.
float CXScrollableView::FrameToImageX(float inX) { return static_cast<float>(inX - mImageOrigin.x); }
float CXScrollableView::ImageToFrameX(float inX) { return static_cast<float>(inX + mImageOrigin.x); }
float CXScrollableView::FrameToImageY(float inY) { return static_cast<float>(inY - mImageOrigin.y); }
float CXScrollableView::ImageToFrameY(float inY) { return static_cast<float>(inY + mImageOrigin.y); }

void CXScrollableView::ImageToFramePoint(const CGPoint& inImage, CGPoint& outFrame) {
  outFrame = CGPoint{ImageToFrameX(inImage.x), ImageToFrameY(inImage.y)};
}

void CXScrollableView::FrameToImagePoint(const CGPoint& inFrame, CGPoint& outImage) {
  outImage = CGPoint{FrameToImageX(inFrame.x), FrameToImageY(inFrame.y)};
}

void CXScrollableView::FrameToImageRect(const CGRect& inFrame, CGRect& outImage) {
  // The copy brings the size over; only the corner is then moved, as scrolling does not scale.
  outImage = inFrame;
  FrameToImagePoint(inFrame.origin, outImage.origin);
}

void CXScrollableView::ImageToFrameRect(const CGRect& inImage, CGRect& outFrame) {
  outFrame = inImage;
  ImageToFramePoint(inImage.origin, outFrame.origin);
}

Boolean CXScrollableView::ImagePointIsInFrame(float inX, float inY) {
  return PointIsInFrame(ImageToFrameX(inX), ImageToFrameY(inY));
}

Boolean CXScrollableView::ImageRectIntersectsFrame(float inLeft, float inTop, float inRight, float inBottom) {
  const CGRect image = CGRectMake(inLeft, inTop, inRight - inLeft, inBottom - inTop);
  CGRect frame{};
  ImageToFrameRect(image, frame);
  return CGRectIntersectsRect(frame, Bounds());
}

Boolean CXScrollableView::ImageRectIntersectsBounds(float inLeft, float inTop, float inRight, float inBottom) {
  // The edges are tested as given, without the shift by the origin that ImageRectIntersectsFrame
  // makes.
  return CGRectIntersectsRect(CGRectMake(inLeft, inTop, inRight - inLeft, inBottom - inTop), Bounds());
}

void CXScrollableView::NotifySubImageChanged() {
  // Does nothing when there is no CXView above this one.
  if (CXView* super = GetSuperCXView()) super->SubImageChanged(this);
}

SInt32 CXScrollableView::FinishCreate(ControlRef inPlaceholder) {
  if (const SInt32 err = CXView::FinishCreate(inPlaceholder); err != 0) {
    DoErrorDebug(" CXScrollableView::FinishCreate() FAILED", err);
    return err;
  }
  // The image takes the size the view has after the base has finished, so a new view has nothing
  // to scroll. The local is needed because ResizeImageTo takes a reference it could change.
  CGSize view = ViewSize();
  ResizeImageTo(view, true);
  return 0;
}

void CXScrollableView::BoundsChangedSelf(UInt32, const CGRect&, const CGRect&) {
  const CXImagePoint position{-mImageOrigin.x, -mImageOrigin.y};  // one pixel per step
  const CXImagePoint maximum = GetScrollingMaxValueD();
  // A growing view shortens the range. With an image 1000 wide at position 700, a view going from
  // 300 to 500 lowers the maximum to 500, and the view scrolls back to 500 instead of showing
  // space past the image's end.
  if (position.x > maximum.x || position.y > maximum.y) {
    ScrollToD(CXImagePoint{std::min(position.x, maximum.x), std::min(position.y, maximum.y)}, false);
  }
  // Needed also when no scroll took place, since ScrollImageToD invalidates only when the origin
  // moves.
  Invalidate();
}

SInt32 CXScrollableView::PlaceInSuperviewAt(float inX, float inY, UInt8 inRedraw) {
  return CXView::PlaceInSuperviewAt(ImageToFrameX(inX), ImageToFrameY(inY), inRedraw);
}

OSStatus CXScrollableView::GetSizeConstraints(HISize* outMin, HISize* outMax) {
  if (outMin != nullptr) *outMin = HISize{0, 0};
  // The view may grow up to its image but is not asked to go beyond it.
  if (outMax != nullptr) *outMax = ImageSize();
  return noErr;
}

OSStatus CXScrollableView::HandleEvent(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) {
  if (inEvent.GetClass() == kEventClassScrollable && inEvent.GetKind() == kEventScrollableGetInfo) {
    const CGSize image = ImageSize();
    const CGSize view = ViewSize();
    const CGSize line = LineSize();
    // The system wants a position that grows as the user scrolls on, so the origin is negated:
    // -200 is reported as 200.
    const CGPoint position{static_cast<CGFloat>(-mImageOrigin.x), static_cast<CGFloat>(-mImageOrigin.y)};
    inEvent.SetParameter(kEventParamImageSize, image);
    inEvent.SetParameter(kEventParamViewSize, view);
    inEvent.SetParameter(kEventParamOrigin, position);
    inEvent.SetParameter(kEventParamLineSize, line);
    return noErr;
  }
  if (inEvent.GetClass() == kEventClassScrollable && inEvent.GetKind() == kEventScrollableScrollTo) {
    HIPoint position{0, 0};
    // An event without a position leaves the view where it is, and still counts as handled.
    if (inEvent.GetParameter(kEventParamOrigin, &position) == noErr) ScrollTo(position, true);
    return noErr;
  }
  // Whatever is not one of the two scrollable events goes to the base view.
  return CXView::HandleEvent(inCallRef, inEvent);
}
