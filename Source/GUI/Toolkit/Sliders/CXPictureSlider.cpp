/*
 * Draws two message sliders from bundle images and turns mouse movement into values. Creation runs
 * from PrepareInitialize, which packs the record into the creation event, to Initialize, which
 * unpacks it and loads the images. A drag passes a wished-for value to MoveSlider; when the value
 * is set, RefreshSlider moves the knob or picks another picture, so the tracking methods do not
 * place the knob themselves. The linear slider's geometry hangs on one value-per-pixel scale that
 * must be worked out again when images, bounds or flags change. The rotary slider shows a picture
 * borrowed from its own cache.
 */
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "GUI/Toolkit/Text/CXTextValues.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/MacErrors.h"
#include "Toolbox/CGContext.h"
#include "Toolbox/HIView.h"

// Both switches are read at each move and shared by all rotary sliders. With both on, a diagonal
// drag adds its two parts; with both off, dragging turns nothing.
Boolean gUseVerticalAxis = true;
Boolean gUseHorizontalAxis = true;

namespace {

constexpr double kRotaryValuePerPixel = 0.004;  // 250 pixels over the whole range

// Clearing the reference lets ReleaseGraphics run repeatedly, as it does at the start of
// SetGraphics, after a failed load and in the destructor.
void ReleaseImage(CGImageRef& ioImage) {
  if (ioImage != nullptr) CGImageRelease(ioImage);
  ioImage = nullptr;
}

// The image of that name into ioImage (no name or an empty one loads none and answers 0).
SInt32 LoadNamed(CFStringRef inName, SInt32 inKind, CGImageRef& ioImage) {
  if (inName == nullptr || CFStringGetLength(inName) == 0) return 0;
  CGImageRef image = nullptr;
  const SInt32 result = CXView::LoadCGImageFromMainBundle(inName, &image, inKind);
  if (result != 0) {
    // An image handed out along with an error still has to be released here; ioImage keeps its
    // former value on a failure.
    if (image != nullptr) CGImageRelease(image);
    return result;
  }
  // The old reference is overwritten without being released, so callers pass one that is already
  // null. The new image belongs to the caller from here on.
  ioImage = image;
  return 0;
}

// The creation event must carry each of the record's tags.
void RequireParameter(const TCarbonEvent& inEvent, OSType inTag) {
  // This throws, so it has to be called inside the function given to CXReportFailures, as both
  // Initialize methods do.
  if (!cx_text::HasParameter(inEvent, inTag)) Throw_(eventParameterNotFoundErr);
}

void GetName(const TCarbonEvent& inEvent, OSType inTag, Str255 outName) {
  // With the length byte cleared first, a read that stores nothing leaves an empty name instead of
  // stack contents.
  outName[0] = 0;
  inEvent.GetParameter(inTag, typePascalString, sizeof(Str255), outName);
}

std::string ToString(ConstStr255Param inText) {
  // Byte 0 of a Pascal string is its length: the bytes 3, 'a', 'b', 'c' give "abc". The characters
  // are not converted, which is why AdjustActualPicture later reads them as MacRoman.
  return inText == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(inText + 1), inText[0]);
}

}  // namespace

// --- CXPictureSlider ---

CXPictureSlider::CXPictureSlider(HIViewRef inView) : CXMessageSlider(inView) {}

// ReleaseGraphics is virtual, but in a destructor the call reaches this class's version, so a
// subclass must free its own images itself.
CXPictureSlider::~CXPictureSlider() { ReleaseGraphics(); }

CFStringRef CXPictureSlider::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXPictureSlider");
  return sID;
}

OSStatus CXPictureSlider::RegisterClass() { return RegisterViewClass<CXPictureSlider>(GetClassID()); }

// Initialize refuses an event that lacks one of the tags written here, so a tag required there has
// to be written here too. The first failure ends the packing.
SInt32 CXPictureSlider::PrepareInitialize(TCarbonEvent& ioEvent, CXPictureSliderPrms& inPrms) {
  if (SInt32 err = CXMessageSlider::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  const std::pair<OSType, unsigned char*> names[] = {{kCXPictureSliderTrackTag, inPrms.mTrackName},
                                                     {kCXPictureSliderKnobTag, inPrms.mKnobName},
                                                     {kCXPictureSliderPressedKnobTag, inPrms.mPressedKnobName}};
  for (const auto& [tag, name] : names) {
    // The whole 256-byte buffer is sent whatever the name's length, matching the Str255 that
    // GetName reads into.
    if (OSStatus err = ioEvent.SetParameter(tag, typePascalString, sizeof(Str255), name); err != noErr) return err;
  }
  // The record holds bytes in which anything but 0 means on; the event carries a true Boolean.
  const Boolean resize = inPrms.mResizeKnob != 0;
  const Boolean horizontal = inPrms.mHorizontal != 0;
  if (OSStatus err = ioEvent.SetParameter(kCXPictureSliderResizeTag, typeBoolean, resize); err != noErr) return err;
  if (OSStatus err = ioEvent.SetParameter(kCXPictureSliderHorizontalTag, typeBoolean, horizontal); err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXSliderImageKindTag, typeSInt32, inPrms.mImageKind);
}

// The properties are read under this class's own creator, which keeps them apart from those of
// CXRotarySlider, where "C001" to "C003" mean other things. A failure stops the reading, with the
// fields read before it already filled in.
SInt32 CXPictureSlider::GetProperties(ControlRef inPlaceholder, CXPictureSliderPrms* ioPrms) {
  return CXReportFailures(" CXPictureSlider::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXMessageSlider::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXPictureSliderKind, kCXPictureSliderTrackTag, ioPrms->mTrackName));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXPictureSliderKind, kCXPictureSliderKnobTag, ioPrms->mKnobName));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXPictureSliderKind, kCXPictureSliderPressedKnobTag,
                                        ioPrms->mPressedKnobName));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXPictureSliderKind, kCXPictureSliderResizeTag,
                                         &ioPrms->mResizeKnob));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXPictureSliderKind, kCXPictureSliderHorizontalTag,
                                         &ioPrms->mHorizontal));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXPictureSliderKind, kCXSliderImageKindTag,
                                         &ioPrms->mImageKind));
    return 0;
  });
}

SInt32 CXPictureSlider::Create(HIViewRef* outView, CXPictureSliderPrms* inPrms, const HIRect& inFrame,
                               HIViewRef inParent, CXPictureSlider** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXPictureSlider, CXPictureSliderPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                     outObject, inPlaceholder);
}

OSStatus CXPictureSlider::Initialize(TCarbonEvent& inEvent) {
  return CXReportFailures("CXPictureSlider::Initialize FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXMessageSlider::Initialize(inEvent));
    // The tags are checked before the first one is read, so an incomplete event fails before an
    // image is loaded.
    for (OSType tag : {kCXPictureSliderTrackTag, kCXPictureSliderKnobTag, kCXPictureSliderPressedKnobTag,
                       kCXPictureSliderResizeTag, kCXPictureSliderHorizontalTag, kCXSliderImageKindTag}) {
      RequireParameter(inEvent, tag);
    }
    Str255 track;
    Str255 knob;
    Str255 pressed;
    GetName(inEvent, kCXPictureSliderTrackTag, track);
    GetName(inEvent, kCXPictureSliderKnobTag, knob);
    GetName(inEvent, kCXPictureSliderPressedKnobTag, pressed);
    Boolean resize = true;
    Boolean horizontal = false;
    SInt32 kind = 0;
    inEvent.GetParameter(kCXPictureSliderResizeTag, typeBoolean, &resize);
    inEvent.GetParameter(kCXPictureSliderHorizontalTag, typeBoolean, &horizontal);
    inEvent.GetParameter(kCXSliderImageKindTag, typeSInt32, &kind);
    // The flags are stored after this call, so the geometry worked out inside it still uses the
    // member defaults (resized, vertical). FinishCreate works it out again with the record's
    // flags.
    ThrowIfOSStatus_(SetGraphics(track, knob, pressed, kind));
    mResizeKnob = resize ? 1 : 0;
    mHorizontal = horizontal ? 1 : 0;
    return 0;
  });
}

SInt32 CXPictureSlider::FinishCreate(ControlRef) {
  AdjustBaseAndSliderRects();
  return 0;
}

void CXPictureSlider::ReleaseGraphics() {
  ReleaseImage(mTrackImage);
  ReleaseImage(mKnobImage);
  ReleaseImage(mPressedKnobImage);
}

SInt32 CXPictureSlider::SetGraphics(CFStringRef inTrack, CFStringRef inKnob, CFStringRef inPressedKnob, SInt32 inKind) {
  ReleaseGraphics();
  // AdjustBaseAndSliderRects returns early without images and would leave the old scale standing.
  // Zero here keeps a slider whose load failed from moving.
  mValueScale = 0.0f;
  // Track and knob are needed; the pressed knob only when named.
  auto missing = [](CFStringRef inName) { return inName == nullptr || CFStringGetLength(inName) == 0; };
  SInt32 result = missing(inTrack) || missing(inKnob) ? static_cast<SInt32>(paramErr) : 0;
  if (result == 0) result = LoadNamed(inTrack, inKind, mTrackImage);
  if (result == 0) result = LoadNamed(inKnob, inKind, mKnobImage);
  if (result == 0) result = LoadNamed(inPressedKnob, inKind, mPressedKnobImage);
  if (result != 0) {
    // A half-loaded set is dropped as well: if the track loads and the knob does not, the track is
    // released again.
    ReleaseGraphics();
    Invalidate();
    return result;
  }
  AdjustBaseAndSliderRects();
  Invalidate();
  return 0;
}

// Makes temporary CFStrings for the CFString version and releases them after the load, whether it
// succeeded or not.
SInt32 CXPictureSlider::SetGraphics(ConstStr255Param inTrack, ConstStr255Param inKnob, ConstStr255Param inPressedKnob,
                                    SInt32 inKind) {
  return CXReportFailures("CXPictureSlider::SetGraphics()", [&]() -> SInt32 {
    CFStringRef names[3] = {cx_text::CreateString(inTrack), cx_text::CreateString(inKnob),
                            cx_text::CreateString(inPressedKnob)};
    const SInt32 result = SetGraphics(names[0], names[1], names[2], inKind);
    for (CFStringRef name : names) {
      // CFRelease must not be given null, hence the test for a name that produced no string.
      if (name != nullptr) CFRelease(name);
    }
    return result;
  });
}

// Derives both rectangles and the value scale from the bounds, the image sizes and the two flags.
// SetResizeSliderFlag and SetHorizontal merely store their flag, so this has to be called after
// them for the change to show.
void CXPictureSlider::AdjustBaseAndSliderRects() {
  if (!HasGraphics()) return;
  const CGRect bounds = Bounds();
  mTrackRect = bounds;
  mKnobRect = bounds;
  const bool horizontal = mHorizontal != 0;
  const double length = horizontal ? bounds.size.width : bounds.size.height;
  const double trackImage =
      static_cast<double>(horizontal ? CGImageGetWidth(mTrackImage) : CGImageGetHeight(mTrackImage));
  const double knobImage = static_cast<double>(horizontal ? CGImageGetWidth(mKnobImage) : CGImageGetHeight(mKnobImage));
  // With resizing, a 120-pixel view, a 240-pixel track image and a 40-pixel knob image give 120 /
  // 240 * 40 = 20 pixels. Without it the knob keeps its 40 pixels, or the view's length if that is
  // less.
  double knob = mResizeKnob != 0 && trackImage > 0 ? length / trackImage * knobImage : std::min(length, knobImage);
  // A scaled knob longer than the view would give a negative travel: it fills the view instead.
  knob = std::min(knob, length);
  // The 20-pixel knob in the 120-pixel view travels 100 pixels, so one pixel is worth 0.01. A knob
  // that fills the view, or a view of length 0, gives 0 and avoids the division by zero.
  mValueScale = knob >= length ? 0.0f : static_cast<float>(1.0 / (length - knob));
  if (horizontal) {
    mKnobRect.size.width = std::trunc(knob);
    const double knobHeight = static_cast<double>(CGImageGetHeight(mKnobImage));
    const double trackHeight = static_cast<double>(CGImageGetHeight(mTrackImage));
    if (knobHeight < trackHeight && mResizeKnob == 0) {
      // An unscaled knob is centred on the height of the track image, not of the view: a track 30
      // high and a knob 21 high put it trunc(4.5) = 4 pixels down.
      mKnobRect.origin.y = bounds.origin.y + std::trunc((trackHeight - knobHeight) * 0.5);
      mKnobRect.size.height = knobHeight;
    }
  } else {
    mKnobRect.size.height = std::trunc(knob);
  }
  PlaceKnob();
}

void CXPictureSlider::PlaceKnob() {
  // The travel is recovered from the scale, so a scale of 0 leaves the knob at the low end.
  const double travel = mValueScale > 0 ? 1.0 / mValueScale : 0.0;
  const double value = GetSliderNormValue();
  if (mHorizontal != 0) {
    mKnobRect.origin.x = mTrackRect.origin.x + value * travel;
  } else {
    // Values grow upwards while y grows downwards, so the knob's bottom edge is placed first. In
    // the 120-pixel view with 100 pixels of travel, 0.25 puts the bottom at 95 and the top of a
    // 20-pixel knob at 75.
    const double bottom = std::trunc(CGRectGetMaxY(mTrackRect) - value * travel);
    mKnobRect.origin.y = bottom - mKnobRect.size.height;
  }
}

void CXPictureSlider::RefreshSlider() {
  if (mValueScale == 0.0f) return;
  // The old place is compared with the new one, so a value change too small to move the knob
  // causes no redraw. For a vertical knob, which sits on whole pixels, that is often the case.
  const CGRect before = mKnobRect;
  PlaceKnob();
  if (before.origin.x != mKnobRect.origin.x || before.origin.y != mKnobRect.origin.y) Invalidate();
}

void CXPictureSlider::BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) {
  CXMessageSlider::BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  // The track rectangle is a copy of the bounds, so rectangles and scale are stale after a resize
  // until this runs.
  AdjustBaseAndSliderRects();
}

Boolean CXPictureSlider::PointInKnob(Point inPoint) {
  return CGRectContainsPoint(mKnobRect, CGPointMake(inPoint.h, inPoint.v));
}

ControlPartCode CXPictureSlider::HitTest(const HIPoint& inWhere) {
  // The knob lies within the track rectangle, which covers the whole view, so it has to be tested
  // first or a hit on it would count as a track hit.
  if (CGRectContainsPoint(mKnobRect, inWhere)) return kCXPictureSliderKnobPart;
  if (CGRectContainsPoint(mTrackRect, inWhere)) return kCXPictureSliderTrackPart;
  return kControlNoPart;
}

SInt32 CXPictureSlider::StartTracking(const HIPoint& inPoint, UInt32 inModifiers) {
  mGrabOffset = 0.0f;
  // Set before the hit test, so the pressed-knob image also shows when the press lands on the
  // track.
  mPressed = 1;
  const ControlPartCode part = HitTest(inPoint);
  const double value = GetSliderNormValue();
  if (part == kCXPictureSliderTrackPart && mValueScale > 0) {
    double asked = value;
    if (mHorizontal != 0) {
      mGrabOffset = static_cast<float>(mKnobRect.size.width * 0.5);
      const double d = inPoint.x - CGRectGetMidX(mKnobRect);
      // The knob's centre cannot get nearer to an end than half the knob's length. A click beyond
      // that point asks for exactly 1 or 0, free of rounding in the float scale.
      if (d > 0 && CGRectGetMaxX(mKnobRect) + d >= CGRectGetMaxX(mTrackRect)) {
        asked = 1.0;
      } else if (d < 0 && CGRectGetMinX(mKnobRect) + d <= CGRectGetMinX(mTrackRect)) {
        asked = 0.0;
      } else {
        // With a 20-pixel knob at value 0 its centre is at 10; a click at 50 gives d = 40 and, at
        // 0.01 per pixel, asks for 0.4. The knob then spans 40 to 60, centred under the mouse.
        asked = std::clamp(value + d * mValueScale, 0.0, 1.0);
      }
    } else {
      mGrabOffset = static_cast<float>(mKnobRect.size.height * 0.5);
      // The sign is turned round against the horizontal case: a click above the centre gives a
      // positive d and a larger value.
      const double d = CGRectGetMidY(mKnobRect) - inPoint.y;
      if (d < 0 && CGRectGetMaxY(mKnobRect) - d >= CGRectGetMaxY(mTrackRect)) {
        asked = 0.0;
      } else if (d > 0 && CGRectGetMinY(mKnobRect) - d <= CGRectGetMinY(mTrackRect)) {
        asked = 1.0;
      } else {
        asked = std::clamp(value + d * mValueScale, 0.0, 1.0);
      }
    }
    // A receiver may set the value during this call and so move mKnobRect, which is why the
    // distances are taken from the rectangle beforehand.
    MoveSlider(asked);
  } else if (part == kCXPictureSliderKnobPart) {
    // Horizontally the offset counts from the knob's left edge and is 0 or more; vertically it
    // counts from the bottom edge and is negative, since the hit lies above that edge.
    mGrabOffset = static_cast<float>(mHorizontal != 0 ? inPoint.x - CGRectGetMinX(mKnobRect)
                                                      : inPoint.y - CGRectGetMaxY(mKnobRect));
  }
  // With the command key this asks for the default value. Coming after the jump, that request is
  // the last one broadcast.
  StartMoving(inModifiers);
  Invalidate();
  return 0;
}

SInt32 CXPictureSlider::HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool, UInt32) {
  if (inPoint.x == inPrevious.x && inPoint.y == inPrevious.y) return 0;
  if (mValueScale == 0.0f) return 0;
  // The present value is read anew at each move and just the latest movement is added. On a
  // stepped slider small moves still add up, because MoveSlider stores values within a step.
  const double value = GetSliderNormValue();
  double asked = value;
  if (mHorizontal != 0) {
    // Past the point where the grabbed knob would touch the end, the exact limit is asked for. A
    // 20-pixel knob held 5 pixels from its left edge on a track from 0 to 120 gives 1 beyond x =
    // 105 and 0 below x = 5.
    if (inPoint.x > CGRectGetMaxX(mTrackRect) - (mKnobRect.size.width - mGrabOffset)) {
      asked = 1.0;
    } else if (inPoint.x < CGRectGetMinX(mTrackRect) + mGrabOffset) {
      asked = 0.0;
    } else {
      asked = value + (inPoint.x - inPrevious.x) * mValueScale;
    }
  } else {
    // For a 20-pixel knob grabbed 5 pixels above its bottom edge the offset is -5, so on a track
    // from 0 to 120 the limits are y = 115 for 0 and y = 15 for 1.
    if (inPoint.y > CGRectGetMaxY(mTrackRect) + mGrabOffset) {
      asked = 0.0;
    } else if (inPoint.y < CGRectGetMinY(mTrackRect) + mKnobRect.size.height + mGrabOffset) {
      asked = 1.0;
    } else {
      asked = value + (inPrevious.y - inPoint.y) * mValueScale;
    }
  }
  MoveSlider(asked);
  Invalidate();
  return 0;
}

SInt32 CXPictureSlider::EndTracking(ControlPartCode, ControlPartCode, UInt32 inModifiers) {
  // An elastic slider springs back in here, while the knob still counts as pressed. The redraw
  // requested below is needed even if the value stays put, because the knob image may change.
  StopMoving(inModifiers);
  mPressed = 0;
  Invalidate();
  return 0;
}

void CXPictureSlider::Draw(RgnHandle, CGContextRef inContext) {
  if (!HasGraphics()) return;
  // The track goes first so that the knob lies on top of it. Each image is scaled to its
  // rectangle, which is how a resized knob gets its size.
  HIViewDrawCGImage(inContext, &mTrackRect, mTrackImage);
  CGImageRef knob = mPressed != 0 && mPressedKnobImage != nullptr ? mPressedKnobImage : mKnobImage;
  HIViewDrawCGImage(inContext, &mKnobRect, knob);
}

// --- CXRotarySlider ---

CXRotarySlider::CXRotarySlider(HIViewRef inView) : CXMessageSlider(inView) {}

CXRotarySlider::~CXRotarySlider() {
  // mPicture points into the cache, so it is cleared before ForgetKept frees the images.
  ReleasePictures();
  ForgetKept();
}

void CXRotarySlider::ForgetKept() {
  // The map holds the one reference to each decoded picture. mPicture must already be null here,
  // as both callers see to.
  for (auto& [number, image] : mKept) CGImageRelease(image);
  mKept.clear();
}

CFStringRef CXRotarySlider::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXRotarySlider");
  return sID;
}

OSStatus CXRotarySlider::RegisterClass() { return RegisterViewClass<CXRotarySlider>(GetClassID()); }

SInt32 CXRotarySlider::PrepareInitialize(TCarbonEvent& ioEvent, CXRotarySliderPrms& inPrms) {
  if (SInt32 err = CXMessageSlider::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  if (OSStatus err = ioEvent.SetParameter(kCXRotarySliderFirstTag, typeSInt32, inPrms.mFirstPicture); err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXRotarySliderCountTag, typeSInt32, inPrms.mPictureCount); err != noErr) {
    return err;
  }
  if (OSStatus err = ioEvent.SetParameter(kCXSliderImageKindTag, typeSInt32, inPrms.mImageKind); err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXRotarySliderBaseNameTag, typePascalString, sizeof(Str255), inPrms.mBaseName);
}

SInt32 CXRotarySlider::GetProperties(ControlRef inPlaceholder, CXRotarySliderPrms* ioPrms) {
  return CXReportFailures(" CXRotarySlider::GetProperties FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXMessageSlider::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXRotarySliderKind, kCXRotarySliderFirstTag,
                                         &ioPrms->mFirstPicture));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXRotarySliderKind, kCXRotarySliderCountTag,
                                         &ioPrms->mPictureCount));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXRotarySliderKind, kCXSliderImageKindTag,
                                         &ioPrms->mImageKind));
    ThrowIfOSStatus_(CXReadNameProperty(inPlaceholder, kCXRotarySliderKind, kCXRotarySliderBaseNameTag,
                                        ioPrms->mBaseName));
    return 0;
  });
}

SInt32 CXRotarySlider::Create(HIViewRef* outView, CXRotarySliderPrms* inPrms, const HIRect& inFrame,
                              HIViewRef inParent, CXRotarySlider** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXRotarySlider, CXRotarySliderPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                                   outObject, inPlaceholder);
}

OSStatus CXRotarySlider::Initialize(TCarbonEvent& inEvent) {
  return CXReportFailures("CXRotarySlider::Initialize FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXMessageSlider::Initialize(inEvent));
    for (OSType tag : {kCXRotarySliderBaseNameTag, kCXRotarySliderFirstTag, kCXRotarySliderCountTag,
                       kCXSliderImageKindTag}) {
      RequireParameter(inEvent, tag);
    }
    Str255 base;
    GetName(inEvent, kCXRotarySliderBaseNameTag, base);
    SInt32 first = 0;
    SInt32 count = 0;
    SInt32 kind = 0;
    inEvent.GetParameter(kCXRotarySliderFirstTag, typeSInt32, &first);
    inEvent.GetParameter(kCXRotarySliderCountTag, typeSInt32, &count);
    inEvent.GetParameter(kCXSliderImageKindTag, typeSInt32, &kind);
    // A count of 0 is accepted: the slider is created, shows no picture and still works as a
    // control.
    ThrowIfOSStatus_(SetSliderPictures(base, first, count, kind));
    return 0;
  });
}

SInt32 CXRotarySlider::SetSliderPictures(ConstStr255Param inBaseName, SInt32 inFirst, SInt32 inCount, SInt32 inKind) {
  ReleasePictures();
  // The cache is keyed by picture number alone, so without this a new base name with the same
  // numbers would show the old series.
  ForgetKept();
  mBaseName = ToString(inBaseName);
  mFirstPicture = inFirst;
  mPictureCount = inCount;
  mImageKind = inKind;
  const SInt32 result = AdjustActualPicture();
  if (result == 0) {
    Invalidate();
  } else {
    // The series stays stored after a failure, so the next RefreshSlider tries the load again.
    ReleasePictures();
  }
  return result;
}

// Forgets which picture is shown but frees no image; the decoded ones stay in mKept until
// ForgetKept.
void CXRotarySlider::ReleasePictures() {
  mPicture = nullptr;
  mShownNumber = -1;
  mShownName.clear();
}

SInt64 CXRotarySlider::PictureNumber() {
  // Rounds to the nearest picture. With first 100 and count 5, a value of 0.6 gives floor(4 * 0.6
  // + 0.5) = 2, so number 102; values below 0.125 give 100 and those from 0.875 up give 104.
  const double step = std::floor((mPictureCount - 1) * GetSliderNormValue() + 0.5);
  // The sum is taken in 64 bits so that a large first number cannot overflow. The inner max keeps
  // the upper bound from falling below 0, which std::clamp does not allow.
  return static_cast<SInt64>(mFirstPicture) +
         static_cast<SInt64>(std::clamp(step, 0.0, static_cast<double>(std::max(0, mPictureCount - 1))));
}

std::string CXRotarySlider::PictureName() {
  if (mPictureCount <= 0) return std::string();
  // A kind other than these two adds no extension. Base name "knob", number 102 and the PNG kind
  // give "knob102.png".
  const char* extension = mImageKind == kCXImageKindJPEG ? ".jpg" : mImageKind == kCXImageKindPNG ? ".png" : "";
  return mBaseName + cx_text::Decimal(PictureNumber()) + extension;
}

SInt32 CXRotarySlider::AdjustActualPicture() {
  if (mPictureCount <= 0) {
    ReleasePictures();
    return 0;
  }
  const SInt64 number = PictureNumber();
  if (mPicture != nullptr && number == mShownNumber) return 0;
  // Dropped before the load, so a failure leaves no picture instead of one that belongs to another
  // value.
  ReleasePictures();
  const std::string name = PictureName();
  auto kept = mKept.find(number);
  if (kept == mKept.end()) {
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, name.c_str(), kCFStringEncodingMacRoman);
    CGImageRef image = nullptr;
    const SInt32 result = text != nullptr ? LoadNamed(text, mImageKind, image) : static_cast<SInt32>(err_NilPointer);
    if (text != nullptr) CFRelease(text);
    if (result != 0) {
      DoErrorDebug("CXRotarySlider::AdjustActualPicture() failed", result);
      return result;
    }
    // The map takes over the image's reference. Nothing is evicted while the series lasts, so
    // memory grows with the number of different pictures shown, up to the count.
    kept = mKept.emplace(number, image).first;
  }
  mPicture = kept->second;
  mShownNumber = number;
  mShownName = name;
  return 0;
}

void CXRotarySlider::RefreshSlider() {
  // Comparing pointers is enough, because a picture number keeps the same cached image for as long
  // as the series lasts.
  CGImageRef before = mPicture;
  // The same picture needs no new drawing.
  if (AdjustActualPicture() == 0 && mPicture != before) Invalidate();
}

SInt32 CXRotarySlider::HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool, UInt32) {
  if (inPoint.x == inPrevious.x && inPoint.y == inPrevious.y) return 0;
  double delta = 0.0;
  // Moving 10 pixels up and 15 to the right adds 0.04 and 0.06, so 0.1 in all; 10 up and 10 to the
  // left cancel.
  if (gUseVerticalAxis && inPoint.y != inPrevious.y) delta += (inPrevious.y - inPoint.y) * kRotaryValuePerPixel;
  if (gUseHorizontalAxis && inPoint.x != inPrevious.x) delta += (inPoint.x - inPrevious.x) * kRotaryValuePerPixel;
  // Movements that cancel out leave the value as it is.
  if (std::fabs(delta) < 1e-12) return 0;
  MoveSlider(GetSliderNormValue() + delta);
  Invalidate();
  return 0;
}

void CXRotarySlider::Draw(RgnHandle, CGContextRef inContext) {
  // There is no picture when the count is 0 or the last load failed, and then nothing is drawn.
  if (mPicture == nullptr) return;
  const CGRect bounds = Bounds();
  HIViewDrawCGImage(inContext, &bounds, mPicture);
}
