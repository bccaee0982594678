/*
 * Draws a span of frames as a round-ended bar and turns presses, drags and wheel turns on it into
 * scroll and zoom calls on another view. Pixels and frames are converted through one scale, frames
 * = pixels * frames per pixel, and a scale that is not positive switches drawing and tracking off.
 * A drag runs through StartTracking, HotSpotAction and EndTracking in that order, sharing the
 * anchor (in pixels), the band flag and the move flag. The span itself is written both by the drag
 * and from outside, through ChangeFrameWindow and ScrollFrameWindowBy.
 */
#include "GUI/Toolkit/Meters/CXFrameWindowView.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Events.h"

// Decides which step of a band drag zooms: nonzero makes HotSpotAction zoom on each move, zero
// leaves one zoom to EndTracking. The two tests are opposite, so a band is not zoomed by both.
UInt8 gCXFrameWindowViewLiveZoom = 0;

namespace {

// A frame for the scrolling view: at least 0, whole, within 32 bits.
UInt32 FrameOf(double inFrame) { return UInt32(std::clamp(std::trunc(inFrame), 0.0, 4294967295.0)); }

// The 16-bit components are scaled to 0..1, so 65535 gives 1.0 and 64515 about 0.984; the fill is
// opaque.
void SetFill(CGContextRef inContext, const RGBColor& inColor) {
  CGContextSetRGBFillColor(inContext, inColor.red / 65535.0f, inColor.green / 65535.0f, inColor.blue / 65535.0f, 1);
}

}  // namespace

CXFrameWindowView::CXFrameWindowView(HIViewRef inView) : CXControl(inView) { ActivateInterface('mouW'); }

CXFrameWindowView::~CXFrameWindowView() = default;

// The string is made at the first call and kept, so RegisterClass and Create name the same class.
CFStringRef CXFrameWindowView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXFrameWindowView");
  return sID;
}

OSStatus CXFrameWindowView::RegisterClass() { return RegisterViewClass<CXFrameWindowView>(GetClassID()); }

SInt32 CXFrameWindowView::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                                 CXFrameWindowView** outObject, HIViewRef inPlaceholder) {
  // Checked here because the frame is dereferenced in the call below.
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXFrameWindowView>::Create(outView, GetClassID(), nullptr, *inFrame, inParent, outObject,
                                                  inPlaceholder);
}

Boolean CXFrameWindowView::GetLiveZoomState() { return gCXFrameWindowViewLiveZoom != 0; }

SInt32 CXFrameWindowView::FinishCreate(ControlRef inPlaceholder) {
  if (SInt32 err = CXControl::FinishCreate(inPlaceholder); err != 0) return err;
  return RegisterAdjustMouse();
}

void CXFrameWindowView::SetScrollingGUI(CXWaveformGUI* inView) { mScrollingGUI = inView; }

void CXFrameWindowView::GetBackgroundColor(RGBColor* outColor) { *outColor = mBackgroundColor; }
void CXFrameWindowView::GetForegroundColor(RGBColor* outColor) { *outColor = mForegroundColor; }
void CXFrameWindowView::GetFrameColor(RGBColor* outColor) { *outColor = mFrameColor; }

void CXFrameWindowView::SetBackgroundColor(const RGBColor& inColor, bool inRedraw) {
  mBackgroundColor = inColor;
  if (inRedraw) Invalidate();
}

void CXFrameWindowView::SetForegroundColor(const RGBColor& inColor, bool inRedraw) {
  mForegroundColor = inColor;
  if (inRedraw) Invalidate();
}

void CXFrameWindowView::SetFrameColor(const RGBColor& inColor, bool inRedraw) {
  mFrameColor = inColor;
  if (inRedraw) Invalidate();
}

void CXFrameWindowView::AudioFramesPerPixChanged(float inFramesPerPixel, float, bool inRedraw) {
  // An infinite scale would pass HasScale, so NaN and infinities are stored as 0. A negative scale
  // is kept, but HasScale refuses it as well.
  mAudioFramesPerPix = std::isfinite(inFramesPerPixel) ? inFramesPerPixel : 0;
  if (inRedraw) Invalidate();
}

// Takes the ends as given, in either order and also during a band; StartTracking later lifts an
// end that lies below the start.
void CXFrameWindowView::ChangeFrameWindow(float inStart, float inEnd, bool inRedraw) {
  mStartFrame = inStart;
  mEndFrame = inEnd;
  if (inRedraw) Invalidate();
}

void CXFrameWindowView::ScrollFrameWindowBy(float inFrames, bool inRedraw) {
  // While a band is drawn its ends come from the anchor and the mouse, so a scroll must not shift
  // them.
  if (mBandFlag == 0) {
    mStartFrame += inFrames;
    mEndFrame += inFrames;
  }
  if (inRedraw) Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Drawing

void CXFrameWindowView::Draw(RgnHandle, CGContextRef inContext) { DrawBar(inContext, mFrameColor, mBackgroundColor); }

void CXFrameWindowView::DrawBar(CGContextRef inContext, const RGBColor& inFrame, const RGBColor& inBackground) {
  if (inContext == nullptr) return;
  const CGRect bounds = Bounds();
  CGContextSaveGState(inContext);
  SetFill(inContext, inFrame);
  CGContextFillRect(inContext, bounds);
  // The inset leaves one unit of the frame colour visible on each side as the border.
  const CGRect inside = CGRectInset(bounds, 1, 1);
  SetFill(inContext, inBackground);
  CGContextFillRect(inContext, inside);
  // The line below is 2 thinner than the inside, so a height of 2 or less would leave it no width.
  if (HasScale() && inside.size.height > 2) {
    // With frames 44100 to 88200 at 441 frames per pixel, left is 100 and width is 100.
    const double left = double(mStartFrame) / mAudioFramesPerPix;
    const double width = (double(mEndFrame) - double(mStartFrame)) / mAudioFramesPerPix;
    const CGFloat y = inside.origin.y + inside.size.height / 2;
    CGContextSetRGBStrokeColor(inContext, mForegroundColor.red / 65535.0f, mForegroundColor.green / 65535.0f,
                               mForegroundColor.blue / 65535.0f, 1);
    CGContextSetLineCap(inContext, kCGLineCapRound);
    CGContextSetLineWidth(inContext, inside.size.height - 2);
    CGContextBeginPath(inContext);
    CGContextMoveToPoint(inContext, CGFloat(left), y);
    CGContextAddLineToPoint(inContext, CGFloat(left + width), y);
    CGContextStrokePath(inContext);
  }
  CGContextRestoreGState(inContext);
}

// ---------------------------------------------------------------------------------------------------
// Mouse

OSStatus CXFrameWindowView::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  // Set before the early returns, so that each of them leaves a defined part.
  if (outPart != nullptr) *outPart = kControlNoPart;
  if (mScrollingGUI == nullptr) {
    DoErrorDebug("Error into CXFrameWindowView::Track", err_NilPointer);
    return err_NilPointer;
  }
  if (!HasScale()) return noErr;
  HIPoint where{0, 0};
  inEvent.GetParameter(kEventParamMouseLocation, &where);
  switch (GetClickCount(inEvent)) {
    case 1: return CXControl::Track(inEvent, outPart);
    // A double click at x 120 with 441 frames per pixel asks for the markers around frame 52920.
    // FrameOf drops the fraction and clamps to 32 bits.
    case 2: mScrollingGUI->DoZoomToNearestMarkers(FrameOf(double(where.x) * mAudioFramesPerPix)); return noErr;
    case 3: mScrollingGUI->DoHFullZoomOut(); return noErr;
    default: return eventNotHandledErr;
  }
}

SInt32 CXFrameWindowView::StartTracking(const HIPoint& inPoint, UInt32 inModifiers) {
  if (mScrollingGUI == nullptr) return err_NilPointer;
  if (!HasScale()) return 0;
  const double f = mAudioFramesPerPix;
  mAnchor = 0;
  mBandFlag = 0;
  // The option key is read once, at the press; changing it during the drag does not switch between
  // moving and drawing a band.
  mMoveFlag = inModifiers & optionKey;
  if (mStartFrame > mEndFrame) mEndFrame = mStartFrame;
  const double xs = mStartFrame / f;
  // The end edge lies one pixel further right, so the range is at least one pixel wide here:
  // frames 44100 to 88200 at 441 give the edges 100 and 201.
  const double xe = mEndFrame / f + 1;
  const double x = inPoint.x;
  if ((inModifiers & shiftKey) != 0) {
    // The half clicked decides which end moves, and the opposite edge becomes the anchor. With
    // edges 100 and 201 the middle is 150.5: x 120 sets the start to 52920 and anchors at 201, x
    // 180 sets the end to 79380 and anchors at 100.
    if (x < (xs + xe) / 2) {
      mAnchor = float(xe);
      mStartFrame = float(x * f);
    } else {
      mAnchor = float(xs);
      mEndFrame = float(x * f);
    }
    // Keeps the range one pixel wide at least, as an empty one would not be zoomed at the release.
    if (mStartFrame == mEndFrame) mEndFrame = float(mStartFrame + f);
    Invalidate();
  } else {
    mAnchor = float(x);
    // Half the width is taken off so that the click lands in the middle: x 120 with edges 100 and
    // 201 scrolls to (120 - 50.5) * 441 = 30649.5. Near the left end the result is held at 0. The
    // range is not written here; it follows when it is reported back.
    mScrollingGUI->ScrollToByAudioFrame(float(std::max(0.0, (x - (xe - xs) / 2) * f)), true);
  }
  // Set after the scroll above, because ScrollFrameWindowBy ignores shifts once the flag is on.
  // From here even a press without a move ends in a zoom to the current range, unless live zoom is
  // on.
  if (mMoveFlag == 0) {
    mBandFlag = 1;
    SetThemeCursor(kThemeIBeamCursor);
  }
  return 0;
}

SInt32 CXFrameWindowView::HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool, UInt32) {
  if (mScrollingGUI == nullptr) return err_NilPointer;
  if (!HasScale()) return 0;
  const double right = Bounds().MaxX();
  // Both points are held to the bar, so moving about beyond an edge gives equal values and does
  // nothing.
  const double x = std::clamp(double(inPoint.x), 0.0, right);
  const double previous = std::clamp(double(inPrevious.x), 0.0, right);
  if (x == previous) return 0;
  const double f = mAudioFramesPerPix;
  if (mMoveFlag != 0) {
    // Adds only the distance since the previous point, so 10 pixels at 441 add 4410 frames. This
    // relies on the start having been updated from outside after the earlier scrolls.
    mScrollingGUI->ScrollToByAudioFrame(float(std::max(0.0, mStartFrame + (x - previous) * f)), true);
    return 0;
  }
  const double a = mAnchor;
  // Sorting the two points lets the drag cross its anchor: anchor 120 and mouse 80 at 441 give
  // frames 35280 to 52920.
  mStartFrame = float(std::min(a, x) * f);
  mEndFrame = float(std::max(a, x) * f);
  if (mStartFrame == mEndFrame) mEndFrame = float(mStartFrame + f);
  if (GetLiveZoomState()) mScrollingGUI->DoZoomFromTo(FrameOf(mStartFrame), FrameOf(mEndFrame));
  Invalidate();
  return 0;
}

SInt32 CXFrameWindowView::EndTracking(ControlPartCode, ControlPartCode, UInt32 inModifiers) {
  if (mScrollingGUI == nullptr) return err_NilPointer;
  if (mBandFlag != 0 && !GetLiveZoomState() && HasScale()) {
    const UInt32 start = FrameOf(mStartFrame);
    const UInt32 end = FrameOf(mEndFrame);
    // Ends less than a frame apart can truncate to the same number, as 10.2 and 10.9 both give 10;
    // no zoom is asked for then.
    if (end > start) mScrollingGUI->DoZoomFromTo(start, end);
  }
  mBandFlag = 0;
  mMoveFlag = 0;
  // Uses the keys held at the release, not those of the press, and replaces the I-beam of a band.
  if ((inModifiers & optionKey) != 0) {
    CResourceUtilities::SetDragCursor();
  } else {
    CResourceUtilities::SetLensCursor();
  }
  return 0;
}

SInt32 CXFrameWindowView::AdjustMouse(TCarbonEvent& inEvent) {
  UInt32 modifiers = 0;
  if (OSStatus err = inEvent.GetParameter(kEventParamKeyModifiers, &modifiers); err != noErr) {
    DoErrorDebug("ERROR into CXFrameWindowView::AdjustMouse()", err);
    return err;
  }
  if ((modifiers & optionKey) != 0) {
    CResourceUtilities::SetDragCursor();
  } else {
    CResourceUtilities::SetLensCursor();
  }
  return 0;
}

SInt32 CXFrameWindowView::HandleMouseWheelMoved(EventHandlerCallRef, TCarbonEvent& inEvent) {
  UInt16 axis = 0;
  SInt32 delta = 0;
  // Both parameters and the scrolling view are needed before anything moves.
  if (inEvent.GetParameter(kEventParamMouseWheelAxis, typeMouseWheelAxis, &axis) != noErr ||
      inEvent.GetParameter(kEventParamMouseWheelDelta, typeSInt32, &delta) != noErr || mScrollingGUI == nullptr)
    return eventNotHandledErr;
  if (axis == kEventMouseWheelAxisX) {
    // Held to the float a scroll takes: ten pixels a unit of any delta.
    mScrollingGUI->ScrollBy(CGPoint{CGFloat(10.0 * double(delta)), 0}, true);
  } else if (axis == kEventMouseWheelAxisY) {
    // The size of the delta does not matter: each vertical event zooms by 2, and a delta of 0 does
    // nothing.
    if (delta > 0) mScrollingGUI->DoHZoomIn(2);
    if (delta < 0) mScrollingGUI->DoHZoomOut(2);
  }
  return eventNotHandledErr;
}
