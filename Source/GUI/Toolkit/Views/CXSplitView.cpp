/*
 * Divides a view between two panes with a draggable bar, according to one ratio. CalculateRects
 * derives both panes and the bar from the bounds, orientation and ratio, and layout, hit testing,
 * drawing and tracking all rely on it, so they agree on where the bar lies. Panes, orientation and
 * ratio can be changed through control data, and Track changes the ratio with the mouse; each
 * change ends in SetSubViewBounds. The bar images sit in a table shared by all split views and
 * counted by user, which FinishCreate loads and the last destructor releases.
 */
#include "GUI/Toolkit/Views/CXSplitView.h"

#include <cmath>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPropertyReading.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/HIView.h"

namespace {

// Indices into the image table. kDisabled is an offset added to one of the other four: the ridges
// of a disabled vertical bar are entry 4 + 3 = 7.
enum : size_t { kHBar = 0, kVBar = 1, kHRidges = 2, kVRidges = 3, kDisabled = 4 };

constexpr float kBarLineGrey = 0.13281453f;

// The table every split view shares, its users, and the thicknesses read from it (-1: not read yet).
std::array<CGImageRef, 8>* sImages = nullptr;
// Counts the split views that have passed FinishCreate, not all that were constructed.
int sUsers = 0;
// Indexed by axis: 0 for a horizontal bar, 1 for a vertical one. ReleaseImageTable leaves these
// values alone, so a thickness once read stays known after the table is gone.
float sThickness[2] = {-1, -1};

// A ratio the layout can use: in 0..1, a non-finite one the even split.
float HeldRatio(float inRatio) {
  // This test has to precede the clamp, because std::clamp would pass a NaN through unchanged and
  // every rectangle computed from it would be NaN too.
  if (!std::isfinite(inRatio)) return 0.5f;
  return std::clamp(inRatio, 0.0f, 1.0f);
}

void LoadImageTable() {
  if (sImages != nullptr) return;
  sImages = new std::array<CGImageRef, 8>{};
  for (size_t i = 0; i < CXSplitView::kImageNames.size(); ++i) {
    CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, CXSplitView::kImageNames[i], kCFStringEncodingUTF8);
    CGImageRef image = nullptr;
    // An image that comes back together with a failure status is released and not used.
    if (name != nullptr && CXView::LoadPNGCGImageFromMainBundle(name, &image) != 0 && image != nullptr) {
      CGImageRelease(image);
      image = nullptr;
    }
    if (name != nullptr) CFRelease(name);
    (*sImages)[i] = image;  // a file that cannot be loaded leaves its entry empty
  }
}

// Resetting the pointer lets a split view created later load the table afresh; empty entries are
// skipped.
void ReleaseImageTable() {
  if (sImages == nullptr) return;
  for (CGImageRef image : *sImages) {
    if (image != nullptr) CGImageRelease(image);
  }
  delete sImages;
  sImages = nullptr;
}

// A fixed-size control datum: the size asked for, the buffer of that size, else -30591.
template <class T>
OSStatus GetFixed(const T& inValue, Size inSize, Size* outSize, void* outBuffer) {
  // Written before the checks, so a caller whose buffer has the wrong size still learns the right
  // one. A null buffer makes the call a pure size query.
  if (outSize != nullptr) *outSize = sizeof(T);
  if (outBuffer == nullptr) return noErr;
  if (inSize != static_cast<Size>(sizeof(T))) return errDataSizeMismatch;
  std::memcpy(outBuffer, &inValue, sizeof(T));
  return noErr;
}

// The value is copied only after both checks have passed, so a refused call leaves the target as
// it was. SetData depends on this when it passes mOrientation itself.
template <class T>
OSStatus SetFixed(const void* inBuffer, Size inSize, T* outValue) {
  if (inBuffer == nullptr) return paramErr;
  if (inSize != static_cast<Size>(sizeof(T))) return errDataSizeMismatch;
  std::memcpy(outValue, inBuffer, sizeof(T));
  return noErr;
}

}  // namespace

CXSplitView::CXSplitView(HIViewRef inView) : CXView(inView) {}

CXSplitView::~CXSplitView() {
  // mCounted keeps a view that never reached FinishCreate from lowering a count it did not raise.
  if (mCounted && --sUsers == 0) ReleaseImageTable();
}

CFStringRef CXSplitView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXSplitView");
  return sID;
}

OSStatus CXSplitView::RegisterClass() { return RegisterViewClass<CXSplitView>(GetClassID()); }

SInt32 CXSplitView::PrepareInitialize(TCarbonEvent& ioEvent, CXSplitViewPrms& inPrms) {
  if (SInt32 err = CXView::PrepareInitialize(ioEvent, inPrms); err != 0) return err;
  if (OSStatus err = ioEvent.SetParameter(kCXSplitViewOrientationTag, typeBoolean, inPrms.mOrientation); err != noErr) {
    return err;
  }
  return ioEvent.SetParameter(kCXSplitViewRatioTag, typeIEEE64BitFloatingPoint, inPrms.mRatio);
}

SInt32 CXSplitView::GetProperties(ControlRef inPlaceholder, CXSplitViewPrms* ioPrms) {
  return CXReportFailures(" GetProperties() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(ioPrms);
    ThrowIfOSStatus_(CXView::GetProperties(inPlaceholder, ioPrms));
    ThrowIfOSStatus_(
        CXReadFixedProperty(inPlaceholder, kCXSplitViewKind, kCXSplitViewOrientationTag, &ioPrms->mOrientation));
    ThrowIfOSStatus_(CXReadFixedProperty(inPlaceholder, kCXSplitViewKind, kCXSplitViewRatioTag, &ioPrms->mRatio));
    return 0;
  });
}

SInt32 CXSplitView::Create(HIViewRef* outView, CXSplitViewPrms* inPrms, const HIRect& inFrame, HIViewRef inParent,
                           CXSplitView** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXSplitView, CXSplitViewPrms>::Create(outView, GetClassID(), inPrms, inFrame, inParent,
                                                             outObject, inPlaceholder);
}

int CXSplitView::ImageTableUsers() { return sUsers; }

bool CXSplitView::HasImageTable() { return sImages != nullptr; }

// Any orientation other than 0 counts as a vertical bar. The first successful reading is kept for
// all split views. A zero that results from a missing table or image is not kept, so a later call
// can still find the real thickness.
float CXSplitView::BarThickness(UInt8 inOrientation) {
  const size_t axis = inOrientation == 0 ? 0 : 1;
  if (sThickness[axis] >= 0) return sThickness[axis];
  if (sImages == nullptr) return 0;
  CGImageRef bar = (*sImages)[axis == 0 ? kHBar : kVBar];
  if (bar == nullptr) return 0;  // no bar to draw: the panes meet
  sThickness[axis] = static_cast<float>(axis == 0 ? CGImageGetHeight(bar) : CGImageGetWidth(bar));
  return sThickness[axis];
}

// Draw picks its images by enabled and active state, so a change of either must trigger a redraw.
// Subviews have to be allowed because the panes are embedded in this view.
UInt32 CXSplitView::GetBehaviors() {
  return CXView::GetBehaviors() | kHIViewFeatureInvalidatesOnActivate | kHIViewFeatureInvalidatesOnHilite |
         kHIViewFeatureInvalidatesOnEnable | kHIViewFeatureAllowsSubviews;
}

// Reads into locals first, so the members change only when both parameters have arrived. Unlike a
// ratio set later through control data, a parameter that cannot be read here makes the whole
// initialisation fail.
OSStatus CXSplitView::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = CXView::Initialize(inEvent); err != noErr) return err;
  return CXReportFailures(" CXSplitView::Initialize FAILED", [&]() -> SInt32 {
    UInt8 orientation = 0;
    float ratio = 0.5f;
    ThrowIfOSStatus_(inEvent.GetParameter(kCXSplitViewOrientationTag, typeBoolean, &orientation));
    ThrowIfOSStatus_(inEvent.GetParameter(kCXSplitViewRatioTag, typeIEEE64BitFloatingPoint, &ratio));
    mOrientation = orientation;
    mRatio = HeldRatio(ratio);
    return 0;
  });
}

SInt32 CXSplitView::FinishCreate(ControlRef inPlaceholder) {
  if (SInt32 err = CXView::FinishCreate(inPlaceholder); err != 0) return err;
  LoadImageTable();
  // Guards the count against a second FinishCreate, since the destructor lowers it only once per
  // view.
  if (!mCounted) {
    mCounted = true;
    ++sUsers;
  }
  SetSubViewBounds();  // the bar has its thickness now
  return 0;
}

// Pane A gets its share of the length left beside the bar, truncated to whole pixels, and pane B
// takes the rest. With height 400, thickness 10 and ratio 0.25, A is trunc(97.5) = 97 high, the
// bar runs from 97 to 107 and B is 293 high. In a view shorter than its bar both panes are 0 long
// and the bar extends past the edge.
void CXSplitView::CalculateRects(CGRect& outA, CGRect& outBar, CGRect& outB) {
  const TRect bounds = Bounds();
  const float w = static_cast<float>(bounds.Width());
  const float h = static_cast<float>(bounds.Height());
  const float t = BarThickness(mOrientation);
  if (mOrientation == 0) {
    const float a = std::max(0.0f, std::trunc((h - t) * mRatio));
    outA = CGRectMake(0, 0, w, a);
    outBar = CGRectMake(0, a, w, t);
    outB = CGRectMake(0, a + t, w, std::max(0.0f, h - t - a));
  } else {
    const float a = std::max(0.0f, std::trunc((w - t) * mRatio));
    outA = CGRectMake(0, 0, a, h);
    outBar = CGRectMake(a, 0, t, h);
    outB = CGRectMake(a + t, 0, std::max(0.0f, w - t - a), h);
  }
}

// Must follow every change of ratio, orientation, bounds or pane. It redraws the whole view
// because the bar moves along with the panes.
void CXSplitView::SetSubViewBounds() {
  CGRect a{};
  CGRect bar{};
  CGRect b{};
  CalculateRects(a, bar, b);
  if (mSubViewA != nullptr) HIViewSetFrame(mSubViewA, &a);
  if (mSubViewB != nullptr) HIViewSetFrame(mSubViewB, &b);
  Invalidate();
}

// Goes through the control's data interface, so that panes set by method and panes set by
// SetControlData both end up in SetData. The handle itself is the datum, hence its address and its
// size.
SInt32 CXSplitView::SetSubView(OSType inTag, HIViewRef inView) {
  return CXReportFailures("CXSplitView::SetSubView()", [&]() -> SInt32 {
    ThrowIfNil_(inView);
    return SetControlData(GetViewRef(), kControlEntireControl, inTag, sizeof(inView), &inView);
  });
}

SInt32 CXSplitView::SetSubViewA(HIViewRef inView) { return SetSubView(kCXSplitViewSubviewATag, inView); }

SInt32 CXSplitView::SetSubViewB(HIViewRef inView) { return SetSubView(kCXSplitViewSubviewBTag, inView); }

// The layout runs after the base class has handled the change. The base's status is dropped and
// noErr returned in each case.
OSStatus CXSplitView::BoundsChanged(UInt32 inAttributes, const HIRect& inPrevious, const HIRect& inCurrent) {
  CXView::BoundsChanged(inAttributes, inPrevious, inCurrent);
  SetSubViewBounds();
  return noErr;
}

// Hands out the members as they are. Pane handles are copied without a retain, so a caller that
// keeps one must retain it.
OSStatus CXSplitView::GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* inPtr) {
  switch (inTag) {
    case kCXSplitViewSubviewATag:
      return GetFixed(mSubViewA, inSize, outSize, inPtr);
    case kCXSplitViewSubviewBTag:
      return GetFixed(mSubViewB, inSize, outSize, inPtr);
    case kCXSplitViewOrientationDataTag:
      return GetFixed(mOrientation, inSize, outSize, inPtr);
    case kCXSplitViewRatioDataTag:
      return GetFixed(mRatio, inSize, outSize, inPtr);
    default:
      return CXView::GetData(inTag, inPart, inSize, outSize, inPtr);
  }
}

OSStatus CXSplitView::SetData(OSType inTag, ControlPartCode inPart, void* inPtr, Size inSize) {
  switch (inTag) {
    case kCXSplitViewSubviewATag:
    case kCXSplitViewSubviewBTag: {
      HIViewRef view = nullptr;
      if (OSStatus err = SetFixed(inPtr, inSize, &view); err != noErr) return err;
      // A null handle of the right size passes SetFixed, so it is refused here: a pane can be set
      // but not cleared by this route.
      if (view == nullptr) return paramErr;
      (inTag == kCXSplitViewSubviewATag ? mSubViewA : mSubViewB) = view;
      // The pane is already recorded at this point, which SetSubViewBounds needs to give it its
      // frame. The status of the embedding is returned after the layout.
      const OSStatus added = HIViewAddSubview(GetViewRef(), view);
      SetSubViewBounds();
      return added;
    }
    case kCXSplitViewOrientationDataTag: {
      if (OSStatus err = SetFixed(inPtr, inSize, &mOrientation); err != noErr) return err;
      SetSubViewBounds();
      return noErr;
    }
    case kCXSplitViewRatioDataTag: {
      // The size must be that of a float: a caller passing an 8-byte double gets
      // errDataSizeMismatch and the ratio stays.
      float ratio = 0;
      if (OSStatus err = SetFixed(inPtr, inSize, &ratio); err != noErr) return err;
      mRatio = HeldRatio(ratio);
      SetSubViewBounds();
      return noErr;
    }
    default:
      return CXView::SetData(inTag, inPart, inPtr, inSize);
  }
}

OSStatus CXSplitView::GetRegion(ControlPartCode inPart, RgnHandle outRgn) {
  // For other parts the region is left untouched and the call still reports success.
  if (inPart != kControlStructureMetaPart && inPart != kControlContentMetaPart) return noErr;
  return CXView::GetRegion(inPart, outRgn);
}

// CGRectContainsPoint excludes the far edges, so a point on a border belongs to one part only.
// With A 97 high and a bar of 10, y = 97 is the bar and y = 107 is pane B.
ControlPartCode CXSplitView::HitTest(const HIPoint& inWhere) {
  CGRect a{};
  CGRect bar{};
  CGRect b{};
  CalculateRects(a, bar, b);
  if (CGRectContainsPoint(a, inWhere)) return kCXSplitPaneAPart;
  if (CGRectContainsPoint(bar, inWhere)) return kCXSplitBarPart;
  if (CGRectContainsPoint(b, inWhere)) return kCXSplitPaneBPart;
  return kControlNoPart;
}

void CXSplitView::Draw(RgnHandle, CGContextRef inContext) {
  if (sImages == nullptr) {
    DoErrorDebug(" CXSplitView::Draw FAILED", err_NilPointer);
    return;
  }
  const bool vertical = mOrientation != 0;
  // An inactive window shows the same images as a disabled control. The result is the offset into
  // the table, 0 or 4.
  const size_t state = IsEnabled() && IsActive() ? size_t{0} : size_t{kDisabled};
  CGRect a{};
  CGRect bar{};
  CGRect b{};
  CalculateRects(a, bar, b);
  if (CGImageRef image = (*sImages)[state + (vertical ? kVBar : kHBar)]; image != nullptr) {
    HIViewDrawCGImage(inContext, &bar, image);  // upright in the flipped context
  }
  if (CGImageRef ridges = (*sImages)[state + (vertical ? kVRidges : kHRidges)]; ridges != nullptr) {
    const CGFloat w = static_cast<CGFloat>(CGImageGetWidth(ridges));
    const CGFloat h = static_cast<CGFloat>(CGImageGetHeight(ridges));
    // Rounded down to whole pixels so that the image is not blurred: ridges 7 wide in a bar 10
    // wide start 1 pixel in, not 1.5.
    const CGRect centred = CGRectMake(std::floor(bar.origin.x + (bar.size.width - w) / 2),
                                      std::floor(bar.origin.y + (bar.size.height - h) / 2), w, h);
    HIViewDrawCGImage(inContext, &centred, ridges);
  }
  if (vertical && bar.size.width > 0) {
    // Along the bar's top and bottom edges, inside the view.
    CGContextSetShouldAntialias(inContext, false);
    CGContextSetRGBStrokeColor(inContext, kBarLineGrey, kBarLineGrey, kBarLineGrey, 1.0f);
    // A stroke of width 1 is centred on its path, so the half pixel places it within the first
    // pixel row; the line below does the same for the last row.
    CGContextMoveToPoint(inContext, bar.origin.x, bar.origin.y + 0.5f);
    CGContextAddLineToPoint(inContext, bar.origin.x + bar.size.width, bar.origin.y + 0.5f);
    CGContextMoveToPoint(inContext, bar.origin.x, bar.origin.y + bar.size.height - 0.5f);
    CGContextAddLineToPoint(inContext, bar.origin.x + bar.size.width, bar.origin.y + bar.size.height - 0.5f);
    CGContextStrokePath(inContext);
  }
}

// Follows the mouse from the press to the release and turns its movement along the split axis into
// a new ratio. A press outside the bar is answered with kControlNoPart at once.
OSStatus CXSplitView::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  HIPoint where{0, 0};
  if (OSStatus err = inEvent.GetParameter(kEventParamMouseLocation, &where); err != noErr) return err;
  ControlPartCode part = HitTest(where);
  const bool horizontal = mOrientation == 0;
  const TRect bounds = Bounds();
  const float length = static_cast<float>(horizontal ? bounds.Height() : bounds.Width());
  const float t = BarThickness(mOrientation);
  // The pixels the two panes share. Moving the mouse by one pixel changes the ratio by 1 / avail,
  // so zero or less has to be ruled out before the division.
  const float avail = std::trunc(length) - t;
  if (part != kCXSplitBarPart || avail <= 0) {  // a view no longer than its bar has nothing to share
    part = kControlNoPart;
  } else {
    CGRect a{};
    CGRect bar{};
    CGRect b{};
    CalculateRects(a, bar, b);
    const float lead = horizontal ? static_cast<float>(bar.origin.y) : static_cast<float>(bar.origin.x);
    const float click = horizontal ? static_cast<float>(where.y) : static_cast<float>(where.x);
    // Where in the bar the press landed. These two distances bound the mouse so that the bar stays
    // inside the view. With height 400, a bar of 10 at 97 and a press at 100, before is 3 and
    // after 7, so the mouse counts from 3 to 393, and at 393 the bar begins at 390.
    const float before = std::trunc(click - lead);
    const float after = std::trunc(t - before);
    const float low = std::trunc(static_cast<float>(horizontal ? bounds.MinY() : bounds.MinX())) + before;
    const float high = std::trunc(static_cast<float>(horizontal ? bounds.MaxY() : bounds.MaxX())) - after;
    float last = click;
    ControlPartCode hilited = kControlNoPart;
    MouseTrackingResult result = kMouseTrackingMouseDown;
    while (true) {
      // Hilite is called only when the part under the mouse changes, not on every pass of the
      // loop.
      if (part != hilited) {
        Hilite(part);
        hilited = part;
      }
      WindowRef window = GetOwner();
      Point port{0, 0};
      if (window == nullptr || TrackMouseLocation(GetWindowPort(window), &port, &result) != noErr) break;
      if (result == kMouseTrackingMouseUp) break;
      Rect widths{};
      GetWindowStructureWidths(window, &widths);
      // TrackMouseLocation reports the point relative to the window's content, while
      // HIViewConvertPoint with a null source expects it relative to the whole window. The
      // structure widths make up the difference: with a top width of 22, v = 50 becomes 72.
      HIPoint point{static_cast<CGFloat>(port.h + widths.left), static_cast<CGFloat>(port.v + widths.top)};
      HIViewConvertPoint(&point, nullptr, GetViewRef());
      // The inner max is there because std::clamp is undefined when its upper bound lies below the
      // lower one.
      const float along = std::clamp(static_cast<float>(horizontal ? point.y : point.x), low, std::max(low, high));
      if (along != last) {
        // The change is relative to the last mouse position that counted. With avail 390, a drag
        // of 39 pixels adds 0.1, so 0.25 becomes 0.35.
        const float ratio = HeldRatio(mRatio + (along - last) / avail);
        if (ratio != mRatio) {
          mRatio = ratio;
          SetSubViewBounds();
          // Advances only when the ratio did change, so movement that had no effect is still
          // included in the next difference.
          last = along;
        }
      }
      // Affects the highlight and the reported part only; the drag goes on when the mouse has left
      // the bar.
      part = HitTest(point);
    }
    Hilite(kControlNoPart);
    // Reports the part last highlighted, which is the one under the mouse at the final pass, not
    // necessarily the bar.
    part = hilited;
  }
  if (outPart != nullptr) *outPart = part;
  // The part also goes into the event, where the Toolbox looks for it; outPart is optional.
  return inEvent.SetParameter(kEventParamControlPart, part);
}
