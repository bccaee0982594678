// A view that shows a part of an image that can be larger than the view: it keeps the image's size and
// origin (where the image's top-left lies relative to the view's top-left: 0 or negative on each axis),
// converts between image and frame coordinates (frame = image + origin), scrolls with clamping to
// 0 .. -(image - view), and tells its receivers: 2001 (null) after every image resize, 2002 (a pointer
// to a CGPoint of the new origin) after every scroll that moved. It answers the scrollable-view protocol
// ('scrl' get info and scroll to).
//
// Sizes and origins are kept as doubles, so that an image of an hour of audio at one frame per pixel
// (158,760,000 pixels at 44.1 kHz) scrolls by exact pixels; the float accessors (the platform's CGSize and
// CGPoint) round at the edge, and the ...D forms give and take the exact values. Non-finite targets and
// sizes are ignored; an image size below 0 is held at 0. One scroll step is one pixel.
#pragma once

#include "GUI/Toolkit/Views/CXView.h"

// Messages of scrollable views.
enum : SInt32 { kCXImageResizedMessage = 2001, kCXImageScrolledMessage = 2002 };

// The record of scrollable views: the view base's fields, nothing more.
struct CXScrollableViewPrms : CXViewPrms {};

struct CXImageSize {
  double width = 0;
  double height = 0;
};
struct CXImagePoint {
  double x = 0;
  double y = 0;
};

class CXScrollableView : public CXView {
public:
  virtual OSStatus SetFrame(const HIRect& inFrame);  // then NotifySubImageChanged
  virtual Boolean ScrollTo(float inX, float inY, bool inRedraw);
  virtual Boolean ScrollTo(const CGPoint& inPosition, bool inRedraw);  // a scroll position (pixels, positive)
  virtual Boolean ScrollBy(const CGPoint& inDelta, bool inRedraw);     // added to the origin; (0, 0) false
  virtual CGSize ImageSize();
  virtual CGPoint ImageOrigin();
  virtual CGSize ViewSize();
  virtual CGSize LineSize();  // 20 x 20
  virtual void ResizeImageTo(float inWidth, float inHeight, bool inRedraw);
  virtual void ResizeImageTo(CGSize& inSize, bool inRedraw);
  virtual void ResizeImageBy(CGSize& inDelta, bool inRedraw);  // always 2001
  virtual Boolean IsScrollable();  // the frame narrower than the image
  virtual void SetScrollUnit(float inX, float inY);
  virtual void SetScrollUnit(const CGPoint& inUnit);  // one pixel whatever is given
  virtual CGPoint GetScrollUnit();
  virtual CGPoint GetScrollingPosition();
  virtual CGPoint GetScrollingMaxValue();
  virtual void SetRefreshAllWhenResized(UInt8 inRefresh) { mRefreshAllWhenResized = inRefresh; }
  virtual float FrameToImageX(float inX);
  virtual float ImageToFrameX(float inX);
  virtual float FrameToImageY(float inY);
  virtual float ImageToFrameY(float inY);
  virtual void ImageToFramePoint(const CGPoint& inImage, CGPoint& outFrame);
  virtual void FrameToImagePoint(const CGPoint& inFrame, CGPoint& outImage);
  virtual void FrameToImageRect(const CGRect& inFrame, CGRect& outImage);
  virtual void ImageToFrameRect(const CGRect& inImage, CGRect& outFrame);
  virtual Boolean ImagePointIsInFrame(float inX, float inY);
  // Whether any of the image rectangle (left, top, right, bottom) is visible in the view.
  virtual Boolean ImageRectIntersectsFrame(float inLeft, float inTop, float inRight, float inBottom);
  // The rectangle as given (no conversion) against the view's bounds.
  virtual Boolean ImageRectIntersectsBounds(float inLeft, float inTop, float inRight, float inBottom);
  virtual void NotifySubImageChanged();
  // The step every scroll goes through: the target clamped; false (no redraw, no message) when the
  // origin stays.
  virtual Boolean ScrollImageTo(const CGPoint& inOrigin, bool inRedraw);

  // The exact forms.
  CXImageSize ImageSizeD() const { return mImageSize; }
  CXImagePoint ImageOriginD() const { return mImageOrigin; }
  Boolean ScrollImageToD(CXImagePoint inOrigin, bool inRedraw);
  Boolean ScrollToD(CXImagePoint inPosition, bool inRedraw);
  void ResizeImageToD(CXImageSize inSize, bool inRedraw);
  CXImagePoint GetScrollingMaxValueD();
  double FrameToImageXD(double inX) const { return inX - mImageOrigin.x; }
  double ImageToFrameXD(double inX) const { return inX + mImageOrigin.x; }

  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  void BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) override;
  SInt32 PlaceInSuperviewAt(float inX, float inY, UInt8 inRedraw) override;  // image coordinates
  OSStatus HandleEvent(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) override;

  UInt8 GetRefreshAllWhenResized() const { return mRefreshAllWhenResized; }

protected:
  explicit CXScrollableView(HIViewRef inView);
  ~CXScrollableView() override;

  OSStatus GetSizeConstraints(HISize* outMin, HISize* outMax) override;

private:
  void ResizeImageByD(double inDWidth, double inDHeight, bool inRedraw);

  CXImageSize mImageSize;
  CXImagePoint mImageOrigin;
  UInt8 mRefreshAllWhenResized = 1;
  CGPoint mScrollUnit{1, 1};
};
