/*
 * Keeps the horizontal and vertical zoom and the colours of an audio view, and turns zoom requests
 * into a new scale plus a scroll. The horizontal zooms pass through SetAudioFramesPerPix, which
 * may store a coarser value than asked, so the scroll that follows divides by the stored member
 * and not by the requested number. That order, scale first and scroll second, must be kept.
 * ScrollToImageX is the shared last step, and the vertical zooms just check a range, store and
 * invalidate. File-level default colours are copied into a view when it is built and again by
 * RefreshWaveformColors.
 */
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"

#include <cmath>
#include <limits>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

RGBColor sDefaultWaveformColor = CXWaveformGUI::kXDefaultWaveformColor;
RGBColor sDefaultSelectionColor = CXWaveformGUI::kXDefaultSelectionColor;
RGBColor sDefaultBackPlaneColor = CXWaveformGUI::kXDefaultBackPlaneColor;
RGBColor sDefaultSelectionBackColor = CXWaveformGUI::kXDefaultSelectionBackColor;
RGBColor sDefaultXAxeColor = CXWaveformGUI::kXDefaultXAxeColor;

// The largest stored frames per pixel: the last multiple of 128 a signed 32-bit value holds.
constexpr SInt64 kMaxFramesPerPix = (SInt64(std::numeric_limits<SInt32>::max()) / 128) * 128;

// Takes a double so that callers can test a product before narrowing it to float. NaN and
// infinities are refused, and both limits are allowed.
bool InVZoomRange(double inFactor) {
  return std::isfinite(inFactor) && inFactor >= CXWaveformGUI::kMinVZoomFactor &&
         inFactor <= CXWaveformGUI::kMaxVZoomFactor;
}

// A refused zoom: traced with the operation's name, and its code.
SInt32 Refused(const char* inOperation, SInt32 inCode) {
  DoErrorDebug(inOperation, inCode);
  return inCode;
}

}  // namespace

void CXWaveformGUI::SetDefaultWaveformColor(const RGBColor& inColor) { sDefaultWaveformColor = inColor; }
RGBColor CXWaveformGUI::GetDefaultWaveformColor() { return sDefaultWaveformColor; }
void CXWaveformGUI::SetDefaultSelectionColor(const RGBColor& inColor) { sDefaultSelectionColor = inColor; }
RGBColor CXWaveformGUI::GetDefaultSelectionColor() { return sDefaultSelectionColor; }
void CXWaveformGUI::SetDefaultBackPlaneColor(const RGBColor& inColor) { sDefaultBackPlaneColor = inColor; }
RGBColor CXWaveformGUI::GetDefaultBackPlaneColor() { return sDefaultBackPlaneColor; }
void CXWaveformGUI::SetDefaultSelectionBackColor(const RGBColor& inColor) { sDefaultSelectionBackColor = inColor; }
RGBColor CXWaveformGUI::GetDefaultSelectionBackColor() { return sDefaultSelectionBackColor; }
void CXWaveformGUI::SetDefaultXAxeColor(const RGBColor& inColor) { sDefaultXAxeColor = inColor; }
RGBColor CXWaveformGUI::GetDefaultXAxeColor() { return sDefaultXAxeColor; }

// Colours are copied by value, so a later change of a default leaves this view as it is. Frames
// per pixel start at 0, which is why the conversions below guard their divisions.
CXWaveformGUI::CXWaveformGUI(HIViewRef inView)
    : CAudioGeneratorGUI(),
      CXScrollableView(inView),
      mWaveformColor(sDefaultWaveformColor),
      mSelectionColor(sDefaultSelectionColor),
      mBackPlaneColor(sDefaultBackPlaneColor),
      mSelectionBackColor(sDefaultSelectionBackColor),
      mXAxeColor(sDefaultXAxeColor) {}

CXWaveformGUI::~CXWaveformGUI() = default;

SInt32 CXWaveformGUI::RoundAudioFramesPerPix(SInt32 inFramesPerPixel) {
  if (inFramesPerPixel > 128) {
    // Worked in 64 bits because the step up can pass the 32-bit limit: 2147483647 / 128 + 1 gives
    // 16777216, times 128 is 2147483648, which is cut to 2147483520. An ordinary case: 300 / 128
    // is 2, plus 1 is 3, so 384 is returned.
    const SInt64 rounded = (SInt64(inFramesPerPixel) / 128 + 1) * 128;
    return SInt32(rounded < kMaxFramesPerPix ? rounded : kMaxFramesPerPix);
  }
  // 3 becomes 4 and 127 becomes 128, while 1 and the even values stay. Zero and negative values
  // also pass through unchanged, so callers check for them first.
  if (inFramesPerPixel > 1 && inFramesPerPixel % 2 != 0) return inFramesPerPixel + 1;
  return inFramesPerPixel;
}

SInt32 CXWaveformGUI::GetAudioFramesPerPix() { return mAudioFramesPerPix; }

SInt32 CXWaveformGUI::SetAudioFramesPerPix(SInt32 inFramesPerPixel, bool) {
  if (inFramesPerPixel < 1) return Refused("CXWaveformGUI::SetAudioFramesPerPix()", kResultBadValue);
  // The test comes before the rounding, because rounding a stored value again would move it: 384
  // set once more would become 512. Passing back what GetAudioFramesPerPix returned therefore
  // changes nothing.
  if (inFramesPerPixel == mAudioFramesPerPix) return 0;
  mAudioFramesPerPix = RoundAudioFramesPerPix(inFramesPerPixel);
  Invalidate();
  return 0;
}

float CXWaveformGUI::SampleFrameToImage(float inFrame) {
  // Divides in double, so the float result is rounded once at the end.
  return mAudioFramesPerPix > 0 ? float(double(inFrame) / mAudioFramesPerPix) : 0.0f;
}

float CXWaveformGUI::ImageToSampleFrame(float inX) { return float(double(inX) * mAudioFramesPerPix); }

float CXWaveformGUI::ImageToMSec(float inX) { return ImageToSampleFrame(inX); }

SInt32 CXWaveformGUI::DoHZoomIn(UInt32 inFactor) {
  const double centre = double(GetScrollingPosition().x) + double(ViewSize().width) / 2.0;
  // The centre is held within 0 to 4294967295 before the cast, since converting a double outside
  // the range of UInt32 is undefined in C++.
  const double frame = std::fmax(0.0, std::fmin(centre * mAudioFramesPerPix, 4294967295.0));
  return DoHZoomIn(inFactor, UInt32(frame));
}

SInt32 CXWaveformGUI::DoHZoomIn(UInt32 inFactor, UInt32 inFrame) {
  if (inFactor == 0) return Refused("CXWaveformGUI::DoHZoomIn()", err_AssertFailed);
  // A factor above the current value would divide down to 0, which SetAudioFramesPerPix refuses,
  // so it gives 1 instead. The same branch covers a view whose scale is still 0 and keeps the
  // later division valid.
  const SInt32 zoomed = inFactor > UInt32(mAudioFramesPerPix) ? 1 : SInt32(UInt32(mAudioFramesPerPix) / inFactor);
  if (SInt32 err = SetAudioFramesPerPix(zoomed < 1 ? 1 : zoomed, true); err != 0) return err;
  // Uses the value as stored after rounding. At 512 with factor 2 the request is 256 but 384 is
  // stored, so frame 38400 goes to image x 100, not 150.
  ScrollToImageX(double(inFrame) / mAudioFramesPerPix, true);
  return 0;
}

SInt32 CXWaveformGUI::DoHZoomOut(UInt32 inFactor) {
  if (inFactor == 0) return Refused("CXWaveformGUI::DoHZoomOut()", err_AssertFailed);
  // An image that already fits is left alone, and the answer is still 0, so a caller can't tell
  // this from a zoom that took place.
  if (ImageSizeD().width <= double(ViewSize().width)) return 0;
  // The left frame must be worked out before the scale changes, because the image origin is in
  // pixels of the old scale. With the origin at -100 and 128 frames per pixel it is frame 12800.
  const double frame = -ImageOriginD().x * mAudioFramesPerPix;
  // The product is taken in 64 bits and capped before the cast back, so a large factor ends at the
  // coarsest scale instead of overflowing.
  const SInt64 zoomed = SInt64(inFactor) * mAudioFramesPerPix;
  if (SInt32 err = SetAudioFramesPerPix(SInt32(zoomed < kMaxFramesPerPix ? zoomed : kMaxFramesPerPix), true); err != 0)
    return err;
  ScrollToImageX(frame / mAudioFramesPerPix, true);
  return 0;
}

SInt32 CXWaveformGUI::DoZoomToNearestMarkers(UInt32) { return 0; }
SInt32 CXWaveformGUI::DoHFullZoomOut() { return 0; }

SInt32 CXWaveformGUI::DoHFullZoomIn(UInt32 inFrame) {
  // Dividing the scale by itself gives 1. While the scale is 0 the factor must be 1, since a
  // factor of 0 would be refused.
  return DoHZoomIn(mAudioFramesPerPix > 0 ? UInt32(mAudioFramesPerPix) : 1, inFrame);
}

SInt32 CXWaveformGUI::DoZoomFromTo(UInt32 inFrom, UInt32 inTo) {
  if (inTo <= inFrom) return Refused("CXWaveformGUI::DoZoomFromTo()", err_AssertFailed);
  HIRect frame{};
  HIViewGetFrame(GetViewRef(), &frame);
  const SInt64 width = SInt64(frame.size.width);
  if (width <= 0) return 0;
  const SInt64 range = SInt64(inTo) - SInt64(inFrom);
  // Rounded up so that the whole range fits: 1000 frames over 300 pixels give (1000 + 299) / 300 =
  // 4, where plain division would give 3 and need 334 pixels.
  const SInt64 wanted = (range + width - 1) / width;
  double x = 0;
  if (SetAudioFramesPerPix(SInt32(wanted < kMaxFramesPerPix ? wanted : kMaxFramesPerPix), false) == 0) {
    // Half of the spare width goes to the left of the range. In the example 1000 / 4 fills 250 of
    // 300 pixels, so the margin is 25, and a range from frame 400 (x 100) scrolls to x 75.
    const double margin = std::trunc((double(width) - double(range) / mAudioFramesPerPix) / 2.0);
    const double from = double(inFrom) / mAudioFramesPerPix;
    // A range close to the start has less than a margin before it, so the scroll stops at 0 rather
    // than going negative.
    x = from < margin ? 0.0 : from - margin;
  }
  ScrollToImageX(x, true);
  return 0;
}

SInt32 CXWaveformGUI::DoVZoomIn(UInt32 inFactor) {
  if (inFactor != 0) {
    const double zoomed = double(mVZoomFactor) * inFactor;
    // A refused zoom leaves the old factor and does not redraw: 20000 times 2 is above 32768, so
    // 20000 stays.
    if (!InVZoomRange(zoomed)) return Refused("CXWaveformGUI::DoVZoomIn()", kResultBadValue);
    mVZoomFactor = float(zoomed);
  }
  Invalidate();
  return 0;
}

SInt32 CXWaveformGUI::DoVZoomOut(UInt32 inFactor) {
  if (inFactor != 0) {
    const double zoomed = double(mVZoomFactor) / inFactor;
    if (!InVZoomRange(zoomed)) return Refused("CXWaveformGUI::DoVZoomOut()", kResultBadValue);
    mVZoomFactor = float(zoomed);
  }
  Invalidate();
  return 0;
}

SInt32 CXWaveformGUI::DoVFullZoomOut() { return DoSetVZoomTo(1.0f); }

float CXWaveformGUI::GetVZoomFactor() { return mVZoomFactor; }

SInt32 CXWaveformGUI::DoSetVZoomTo(float inFactor) {
  // The first test is written as a negated comparison so that NaN fails it too.
  if (!(inFactor > 0) || !InVZoomRange(inFactor)) return Refused("CXWaveformGUI::DoSetVZoomTo()", kResultBadValue);
  mVZoomFactor = inFactor;
  Invalidate();
  return 0;
}

SInt32 CXWaveformGUI::DoHVFullZoomOut() {
  const SInt32 result = DoHFullZoomOut();
  // Both calls are virtual, so a derived view's own full zoom out runs here. If the horizontal one
  // fails, the vertical zoom is left as it was.
  return result == 0 ? DoVFullZoomOut() : result;
}

Boolean CXWaveformGUI::ScrollToByAudioFrame(float inFrame, bool inRedraw) {
  return ScrollToImageX(mAudioFramesPerPix > 0 ? double(inFrame) / mAudioFramesPerPix : 0.0, inRedraw);
}

Boolean CXWaveformGUI::ScrollToImageX(double inImageX, bool inRedraw) {
  // The origin is the negated scroll position, so its negated y asks for the current vertical
  // position again.
  return ScrollToD(CXImagePoint{inImageX, -ImageOriginD().y}, inRedraw);
}

void CXWaveformGUI::GetWaveformColor(RGBColor* outColor) { *outColor = mWaveformColor; }
void CXWaveformGUI::GetBackPlaneColor(RGBColor* outColor) { *outColor = mBackPlaneColor; }
void CXWaveformGUI::GetXAxeColor(RGBColor* outColor) { *outColor = mXAxeColor; }
void CXWaveformGUI::GetSelectionColor(RGBColor* outColor) { *outColor = mSelectionColor; }
void CXWaveformGUI::GetSelectionBackColor(RGBColor* outColor) { *outColor = mSelectionBackColor; }

namespace {
// The colour is stored even without a redraw, so a caller can set several and ask for the redraw
// with the last.
void Store(RGBColor& outField, const RGBColor& inColor, bool inRedraw, CXView& ioView) {
  outField = inColor;
  if (inRedraw) ioView.Invalidate();
}
}  // namespace

void CXWaveformGUI::SetWaveformColor(const RGBColor& inColor, bool inRedraw) { Store(mWaveformColor, inColor, inRedraw, *this); }
void CXWaveformGUI::SetBackPlaneColor(const RGBColor& inColor, bool inRedraw) { Store(mBackPlaneColor, inColor, inRedraw, *this); }
void CXWaveformGUI::SetXAxeColor(const RGBColor& inColor, bool inRedraw) { Store(mXAxeColor, inColor, inRedraw, *this); }
void CXWaveformGUI::SetSelectionColor(const RGBColor& inColor, bool inRedraw) { Store(mSelectionColor, inColor, inRedraw, *this); }
void CXWaveformGUI::SetSelectionBackColor(const RGBColor& inColor, bool inRedraw) {
  Store(mSelectionBackColor, inColor, inRedraw, *this);
}

Boolean CXWaveformGUI::AllowMarkerDrag() { return true; }
SInt32 CXWaveformGUI::StartMarkerDrag(CAudioMarker*, SInt32, CGPoint&) { return 0; }
SInt32 CXWaveformGUI::MoveMarkerToPortPoint(CAudioMarker*, CGPoint&) { return 0; }
SInt32 CXWaveformGUI::EndMarkerDrag(CAudioMarker*, CGPoint&) { return 0; }
// Unlike marker drags, a ruler drag is declined here, so a view that supports it must override
// these three together.
Boolean CXWaveformGUI::StartTimeRulerDrag() { return false; }
Boolean CXWaveformGUI::DragTimeRulerBy(float) { return false; }
void CXWaveformGUI::EndTimeRulerDrag() {}

// Overwrites colours set on this view alone as well, and invalidates once after all five are in
// place.
SInt32 CXWaveformGUI::RefreshWaveformColors() {
  mWaveformColor = sDefaultWaveformColor;
  mSelectionColor = sDefaultSelectionColor;
  mBackPlaneColor = sDefaultBackPlaneColor;
  mSelectionBackColor = sDefaultSelectionBackColor;
  mXAxeColor = sDefaultXAxeColor;
  Invalidate();
  return 0;
}
