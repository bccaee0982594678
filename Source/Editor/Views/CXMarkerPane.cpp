/*
 * Shows an audio marker as two separate panes, a line over the waveform and a head in the time
 * ruler, and lets the mouse drag either. Both take colours from one table indexed by marker type,
 * and both share the placement arithmetic and the drag loop. Initialize attaches a marker and
 * holds a reference to it until another replaces it or the pane is destroyed. RefreshImagePosition
 * then turns the marker's frame position into an x for the current zoom and scroll. A drag does
 * not move the pane itself: it reports to the waveform view or the ruler through three hooks.
 */
#include "Editor/Views/CXMarkerPane.h"

#include <cmath>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "CoreFoundation/CFString.h"
#include "Editor/Views/CXTimeRulerView.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/HIView.h"

namespace {

// RGBColor components run from 0 to 65535 and Core Graphics wants 0 to 1, so a red of 51000 is
// stroked as about 0.78.
constexpr CGFloat kComponentScale = 65535.0;

// What a marker type looks like in both panes. The image is the name of a file in the main bundle,
// a literal that nobody frees.
struct MarkerLook {
  RGBColor line;
  RGBColor head;
  const char* image;
};

constexpr RGBColor kRed{51000, 5100, 5100}, kGreen{5100, 51000, 5100}, kYellow{65025, 57375, 5100},
    kBlue{5100, 5100, 51000}, kBrown{34170, 18870, 2040};

const MarkerLook* LookOf(UInt32 inType) {
  static const MarkerLook kLooks[] = {
      {kRed, kRed, "Marker03.png"},       {kGreen, kGreen, "Marker01.png"},   {kYellow, kYellow, "Marker02.png"},
      {kYellow, kYellow, "Marker02.png"}, {kBlue, kBlue, "Marker04.png"},     {kBrown, kBrown, "Marker05.png"},
      {kBrown, kBrown, "Marker05.png"},   {kGreen, kGreen, "Marker01 R.png"}, {kGreen, kGreen, "Marker01 L.png"},
      {kBlue, kBrown, "Marker05.png"},
  };
  // Types count from 1, so type 1 reads row 0 and type 10 the last row; 0 and 11 give null. The
  // bound is written out by hand and has to follow the table when a row is added.
  return inType >= 1 && inType <= 10 ? &kLooks[inType - 1] : nullptr;
}

void StrokeIn(CGContextRef inContext, const RGBColor& inColor) {
  CGContextSetRGBStrokeColor(inContext, inColor.red / kComponentScale, inColor.green / kComponentScale,
                             inColor.blue / kComponentScale, 1.0);
}

// The placement of a pane: trunc(position / frames per pixel + trunc(origin) - anchor), or -anchor.
float PlacedX(UInt32 inPosition, float inFramesPerPixel, float inOriginX, SInt32 inAnchor) {
  // Put as "not greater than zero" so that a NaN scale lands here too, along with zero and
  // negative ones, before the division.
  if (!(inFramesPerPixel > 0)) return float(-inAnchor);
  // The origin is cut to a whole pixel before the sum is. Position 44150 at 100 frames per pixel
  // is 441.5; with origin -20.6 and anchor 3 that makes 441.5 - 20 - 3 = 418.5, so 418. With the
  // uncut origin it would be 417. Doubles are used because a float cannot hold every frame number
  // above 16777216.
  return float(std::trunc(double(inPosition) / inFramesPerPixel + std::trunc(double(inOriginX)) - inAnchor));
}

// Moves the pane to x in its superview (its own coordinates are its frame's); whether it moved. The pane
// looks the same wherever it stands: the move alone shows it there (an opaque line's pixels are copied),
// without drawing it again.
Boolean PlaceAt(CXView& ioPane, float& ioStored, float inX) {
  // Exact comparison works because PlacedX gives whole numbers. The stored x must match where the
  // pane really stands, or a needed move would be skipped here; MoveBy therefore updates it as
  // well.
  if (inX == ioStored) return false;
  ioStored = inX;
  ioPane.CXView::PlaceInSuperviewAt(inX, 0, 0);
  return true;
}

// The drag of a marker by the mouse, from its press to its release: the start with the window point and
// the modifiers, a move for every new x, the end at the last point. The target is the waveform view or
// the ruler (both answer the three hooks). Returns the last move's answer.
template <class Target>
SInt32 DragMarker(CXControl& ioPane, TCarbonEvent& inEvent, Target& ioTarget, CAudioMarker* inMarker, bool inStopOnAnswer) {
  HIPoint where{0, 0};
  UInt32 modifiers = 0;
  ThrowIfOSStatus_(inEvent.GetParameter(kEventParamWindowMouseLocation, &where));
  ThrowIfOSStatus_(inEvent.GetParameter(kEventParamKeyModifiers, &modifiers));
  CGPoint point{where.x, where.y};
  // The target gets the modifiers as they were at the press; later changes to them are not passed
  // on.
  ioTarget.StartMarkerDrag(inMarker, SInt32(modifiers), point);
  WindowRef window = ioPane.GetOwner();
  ThrowIfNil_(window);
  Rect widths{};
  // Tracking answers in port coordinates, which start at the window's content, while the press
  // came in window coordinates, which include its frame. With a title bar 22 high and no side
  // border, port point (100, 50) becomes (100, 72).
  GetWindowStructureWidths(window, &widths);
  SInt32 answer = 0;
  MouseTrackingResult result = kMouseTrackingMouseDown;
  while (result != kMouseTrackingMouseUp) {
    Point port{0, 0};
    ThrowIfOSStatus_(TrackMouseLocationWithOptions(GetWindowPort(window), 0, ioPane.GetMouseTrackingTimeOut(), &port,
                                                   &modifiers, &result));
    const CGPoint next{CGFloat(port.h + widths.left), CGFloat(port.v + widths.top)};
    // Markers move along the time axis only, so a purely vertical movement, or a return with the
    // mouse at rest, sends no move.
    if (next.x != point.x) {
      point = next;
      answer = ioTarget.MoveMarkerToPortPoint(inMarker, point);
      // Leaves the loop with the button possibly still down; the drag is still ended below.
      if (inStopOnAnswer && answer != 0) break;
    }
    // Also taken when x is unchanged, so that the end of the drag gets the latest y.
    point = next;
  }
  ioTarget.EndMarkerDrag(inMarker, point);
  return answer;
}

}  // namespace

bool CXMarkerLineColor(UInt32 inType, RGBColor* outColor) {
  const MarkerLook* look = LookOf(inType);
  // An unknown type gives black, whereas CXMarkerHeadColor leaves the caller's colour alone. A
  // null outColor is allowed, which makes the call a plain test of the type.
  if (outColor != nullptr) *outColor = look != nullptr ? look->line : RGBColor{0, 0, 0};
  return look != nullptr;
}

bool CXMarkerHeadColor(UInt32 inType, RGBColor* outColor) {
  const MarkerLook* look = LookOf(inType);
  // CXMarkerHeadPane::Initialize relies on the colour staying untouched for an unknown type: the
  // head then keeps the one it had.
  if (look != nullptr && outColor != nullptr) *outColor = look->head;
  return look != nullptr;
}

const char* CXMarkerHeadImageName(UInt32 inType) {
  const MarkerLook* look = LookOf(inType);
  return look != nullptr ? look->image : nullptr;
}

// The column within a pane that stands for the marker's position. At width 9, alignment 1 gives 0,
// alignment 2 gives 8 and the others give 4 (4.5 cut). Up to width 1 there is only column 0.
SInt32 CXMarkerAnchorColumn(float inWidth, SInt32 inAlignment) {
  if (inWidth <= 1) return 0;
  switch (inAlignment) {
    case 1: return 0;
    case 2: return SInt32(inWidth) - 1;
    default: return SInt32(std::trunc(inWidth / 2));
  }
}

// ---------------------------------------------------------------------------------------------------
// The line

CXMarkerPane::CXMarkerPane(HIViewRef inView) : CXControl(inView) {}

CXMarkerPane::~CXMarkerPane() {
  // Pairs with the AddRef in Initialize; the pane itself names the holder in both calls.
  if (mMarker != nullptr) mMarker->Release(this);
}

CFStringRef CXMarkerPane::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXMarkerPane");
  return sID;
}

OSStatus CXMarkerPane::RegisterClass() { return RegisterViewClass<CXMarkerPane>(GetClassID()); }

SInt32 CXMarkerPane::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent, CXMarkerPane** outObject,
                            HIViewRef inPlaceholder) {
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXMarkerPane>::Create(outView, GetClassID(), nullptr, *inFrame, inParent, outObject,
                                             inPlaceholder);
}

SInt32 CXMarkerPane::FinishCreate(ControlRef inPlaceholder) {
  if (SInt32 err = CXScrollableView::FinishCreate(inPlaceholder); err != 0) return err;
  SetPaintsWholeBounds(!mKeptTransparent && Bounds().Width() == 1);
  return RegisterAdjustMouse();
}

void CXMarkerPane::SetKeptTransparent(bool inTransparent) {
  // Kept transparent, a change of the pane's frame needs nothing of it: it does not paint its whole bounds,
  // its cursor area is its bounds and its line is drawn the same wherever it stands (a new size is painted
  // anew by the toolkit). A zoom moves every CD-track marker near the view: those moves build no
  // bounds-changed event then.
  static constexpr EventTypeSpec kBoundsChanged[] = {{kEventClassControl, kEventControlBoundsChanged}};
  // Acts only on a real change, so the event type is not added or removed twice in a row.
  if (inTransparent != mKeptTransparent) {
    inTransparent ? RemoveEventTypes(1, kBoundsChanged) : AddEventTypes(1, kBoundsChanged);
  }
  // Stored after the comparison above, which needs the old value, and before the next line, which
  // needs the new one.
  mKeptTransparent = inTransparent;
  SetPaintsWholeBounds(!mKeptTransparent && Bounds().Width() == 1);
}

void CXMarkerPane::BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) {
  // A move leaves the line as it was: only a new size draws it again.
  if (CGSizeEqualToSize(inPrevious.size, inCurrent.size)) return;
  CXControl::BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  // A pane one pixel wide is all line; a wider one shows what lies beside its line.
  SetPaintsWholeBounds(!mKeptTransparent && inCurrent.size.width == 1);
}

SInt32 CXMarkerPane::SetColor(const RGBColor& inColor) {
  // Stored without a redraw. The next Initialize with a marker replaces it by the colour of that
  // marker's type.
  mColor = inColor;
  return 0;
}

SInt32 CXMarkerPane::Initialize(CAudioMarker* inMarker, CXWaveformGUI* inWaveformView, SInt32 inAlignment) {
  return CXReportFailures("CXMarkerPane::Initialize()", [&]() -> SInt32 {
    // Comes before anything is changed: without a waveform view the call fails and the pane keeps
    // its old marker and the reference to it.
    ThrowIfNil_(inWaveformView);
    if (mMarker != nullptr) mMarker->Release(this);
    mMarker = inMarker;
    mAlignment = inAlignment;
    if (mMarker == nullptr) {
      HIViewSetVisible(GetViewRef(), false);
    } else {
      mMarker->AddRef(this);
      // For an unknown type mColor has become black by now, and the pane is still set up with the
      // marker.
      if (!CXMarkerLineColor(mMarker->GetMarkerType(), &mColor))
        DoErrorDebug("CXMarkerPane::Initialize() marker of no known type", kResultRefused);
      HIViewSetVisible(GetViewRef(), mMarker->IsActive() != 0);
    }
    // A plain pointer with no reference taken, so the view has to outlive the pane's use of it.
    mWaveformView = inWaveformView;
    return 0;
  });
}

Boolean CXMarkerPane::RefreshImagePosition(float inFramesPerPixel, float inImageOriginX) {
  // A line sits on its marker's pixel; a wider pane (the PlayList's) by its anchor column.
  const SInt32 anchor = 0;
  // Without a marker the pane is placed as if for frame 0.
  const UInt32 position = mMarker != nullptr ? mMarker->GetPosition() : 0;
  return PlaceAt(*this, mXPosition, PlacedX(position, inFramesPerPixel, inImageOriginX, anchor));
}

float CXMarkerPane::GetXPosition() { return mXPosition; }

SInt32 CXMarkerPane::SetAlignment(SInt32 inAlignment) {
  if (inAlignment < 0 || inAlignment > 2) return kResultBadValue;
  if (inAlignment == mAlignment) return 0;
  mAlignment = inAlignment;
  // Draw picks its column by the alignment, so a new one needs a redraw. The pane itself stays
  // where it is.
  Invalidate();
  return 0;
}

SInt32 CXMarkerPane::GetAlignment() { return mAlignment; }
CAudioMarker* CXMarkerPane::GetAudioMarkerRef() { return mMarker; }

SInt32 CXMarkerPane::SetAudioMarkerRef(CAudioMarker* inMarker) {
  // Reuses the stored waveform view, so an earlier Initialize must have supplied one; otherwise
  // this fails.
  return Initialize(inMarker, mWaveformView, mAlignment);
}

SInt32 CXMarkerPane::GetMarkerID() { return mMarker != nullptr ? mMarker->GetMarkerID() : 0; }
// A marker at frame 0 gives the same answer as no marker; GetAudioMarkerRef tells the two apart.
UInt32 CXMarkerPane::GetMarkerPosition() { return mMarker != nullptr ? mMarker->GetPosition() : 0; }

void CXMarkerPane::MoveBy(float inDX, float, UInt8 inRedraw) {
  // True for a zero step and also for one too small to change the float. The marker's own position
  // is not touched, so the next RefreshImagePosition puts the pane back on it.
  if (mXPosition + inDX == mXPosition) return;
  mXPosition += inDX;
  CXView::PlaceInSuperviewAt(mXPosition, 0, inRedraw);
}

SInt32 CXMarkerPane::AdjustMouse(TCarbonEvent&) {
  // The same condition that Track sets for a drag, so the cursor promises one only where it can
  // happen.
  if (mWaveformView != nullptr && mWaveformView->AllowMarkerDrag()) CResourceUtilities::SetDragCursor();
  return 0;
}

void CXMarkerPane::Draw(RgnHandle, CGContextRef inContext) {
  if (inContext == nullptr) return;
  const TRect bounds = Bounds();
  const CGFloat x = CGFloat(CXMarkerAnchorColumn(bounds.Width(), mAlignment));
  CGContextSaveGState(inContext);
  // A stroke one unit wide on a whole coordinate straddles two pixel columns; antialiasing would
  // smear it over both at half strength.
  CGContextSetShouldAntialias(inContext, false);
  StrokeIn(inContext, mColor);
  CGContextBeginPath(inContext);
  CGContextMoveToPoint(inContext, x, 0);
  CGContextAddLineToPoint(inContext, x, bounds.Height());
  CGContextStrokePath(inContext);
  CGContextRestoreGState(inContext);
}

OSStatus CXMarkerPane::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  // Set before anything can fail, so the caller finds a part code in every case.
  if (outPart != nullptr) *outPart = kControlNoPart;
  return CXReportFailures("CXMarkerPane::Track()", [&]() -> SInt32 {
    ThrowIfNil_(mMarker);
    ThrowIfNil_(mWaveformView);
    if (GetClickCount(inEvent) >= 2) {
      // A double or triple click on the line is one on the waveform at that point.
      HIPoint where{0, 0};
      ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
      // The event's point is in the pane's coordinates, but the waveform view reads it as its own.
      // If the pane's left edge lies at 300 there, a click at 0 has to become 300, and it is
      // written back into the event because that is what gets passed on.
      ThrowIfOSStatus_(HIViewConvertPoint(&where, GetViewRef(), mWaveformView->GetViewRef()));
      ThrowIfOSStatus_(inEvent.SetParameter(kEventParamMouseLocation, where));
      return mWaveformView->Track(inEvent, outPart);
    }
    if (!mWaveformView->AllowMarkerDrag()) return 0;
    // Here a nonzero answer from the waveform view stops the drag at once and becomes Track's
    // result; the head's Track does neither.
    return DragMarker(*this, inEvent, *mWaveformView, mMarker, true);
  });
}

// ---------------------------------------------------------------------------------------------------
// The head

// The head keeps its drawing: a head moved with the playback position is painted from it.
CXMarkerHeadPane::CXMarkerHeadPane(HIViewRef inView) : CXControl(inView) {
  HIViewChangeFeatures(GetViewRef(), kHIViewFeatureKeepsDrawing, 0);
}

CXMarkerHeadPane::~CXMarkerHeadPane() {
  ReleaseMarker();
  if (mImage != nullptr) CGImageRelease(mImage);
}

void CXMarkerHeadPane::ReleaseMarker() {
  if (mMarker == nullptr) return;
  // Stops listening while the reference is still held, since the Release after it may be the last
  // one. Clearing the pointer makes a second call harmless, as Initialize and the destructor both
  // come through here.
  mMarker->RemoveReceiver(this);
  mMarker->Release(this);
  mMarker = nullptr;
}

CFStringRef CXMarkerHeadPane::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXMarkerHeadPane");
  return sID;
}

OSStatus CXMarkerHeadPane::RegisterClass() { return RegisterViewClass<CXMarkerHeadPane>(GetClassID()); }

SInt32 CXMarkerHeadPane::Create(HIViewRef* outView, const CGRect* inFrame, HIViewRef inParent,
                                CXMarkerHeadPane** outObject, HIViewRef inPlaceholder) {
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXMarkerHeadPane>::Create(outView, GetClassID(), nullptr, *inFrame, inParent, outObject,
                                                 inPlaceholder);
}

SInt32 CXMarkerHeadPane::FinishCreate(ControlRef inPlaceholder) {
  if (SInt32 err = CXScrollableView::FinishCreate(inPlaceholder); err != 0) return err;
  return RegisterAdjustMouse();
}

SInt32 CXMarkerHeadPane::SetLineColor(const RGBColor& inColor) {
  // Unlike the line's SetColor this one redraws, so an equal colour is filtered out first.
  if (inColor.red == mLineColor.red && inColor.green == mLineColor.green && inColor.blue == mLineColor.blue) return 0;
  mLineColor = inColor;
  Invalidate();
  return 0;
}

void CXMarkerHeadPane::SetHelpToMarkerName() {
  if (mMarker == nullptr) return;
  // The marker's name is a Pascal string in MacRoman. The CFString made from it belongs to this
  // method and is released below; if it can't be made, the previous help stays.
  CFStringRef name = CFStringCreateWithPascalString(kCFAllocatorDefault, mMarker->GetMarkerName(), kCFStringEncodingMacRoman);
  if (name == nullptr) return;
  SetHelpStrings(name, nullptr);
  CFRelease(name);
}

SInt32 CXMarkerHeadPane::Initialize(CAudioMarker* inMarker, CXTimeRulerView* inRuler, SInt32 inAlignment) {
  // The old marker and image go first, even if the new set-up then fails. Failures are thrown from
  // here, not returned: a caller that wants a code has to catch them, as SetAudioMarkerRef does
  // through CXReportFailures.
  ReleaseMarker();
  if (mImage != nullptr) {
    CGImageRelease(mImage);
    mImage = nullptr;
  }
  mMarker = inMarker;
  mAlignment = inAlignment;
  if (mMarker == nullptr) {
    mLineColor = RGBColor{0, 0, 0};
    HIViewSetVisible(GetViewRef(), false);
  } else {
    mMarker->AddRef(this);
    const UInt32 type = mMarker->GetMarkerType();
    if (!CXMarkerHeadColor(type, &mLineColor)) {
      // A type of no look: the colour it had, no image; it can still be dragged.
      DoErrorDebug("CXMarkerHeadPane::Initialize() marker of no known type", kResultRefused);
    } else {
      CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, CXMarkerHeadImageName(type), kCFStringEncodingUTF8);
      const SInt32 loaded = LoadPNGCGImageFromMainBundle(name, &mImage);
      if (name != nullptr) CFRelease(name);
      if (loaded != 0 || mImage == nullptr) {
        mImage = nullptr;
        // The new marker stays attached. SetAudioMarkerRef would pass this null ruler on, so only
        // an Initialize that names a ruler makes the head draggable again.
        mRuler = nullptr;  // no ruler: the head cannot be dragged
        // A load that reports success but delivers no image still needs a nonzero code, hence
        // paramErr.
        Throw_(loaded != 0 ? loaded : SInt32(paramErr));
      }
    }
    SetHelpToMarkerName();
    HIViewSetVisible(GetViewRef(), mMarker->IsActive() != 0);
    // From here on a change of the marker reaches ListenToMessageFromController, which renews the
    // help text.
    mMarker->AddListener(this);
  }
  mRuler = inRuler;
  Invalidate();
  return 0;
}

Boolean CXMarkerHeadPane::RefreshImagePosition(float inFramesPerPixel, float inImageOriginX) {
  // Shifts the head so that its line column, not its left edge, meets the marker's pixel. For
  // pixel 418 a head 9 wide with alignment 0 is placed at 414 and draws its line at 414 + 4 = 418,
  // where the line pane stands given the same scale and origin.
  const SInt32 anchor = CXMarkerAnchorColumn(Bounds().Width(), mAlignment);
  const UInt32 position = mMarker != nullptr ? mMarker->GetPosition() : 0;
  return PlaceAt(*this, mXPosition, PlacedX(position, inFramesPerPixel, inImageOriginX, anchor));
}

SInt32 CXMarkerHeadPane::SetAlignment(SInt32 inAlignment) {
  if (inAlignment < 0 || inAlignment > 2) return kResultBadValue;
  if (inAlignment == mAlignment) return 0;
  // The anchor changes with the alignment, but the head moves to match only at the next
  // RefreshImagePosition.
  mAlignment = inAlignment;
  Invalidate();
  return 0;
}

SInt32 CXMarkerHeadPane::GetAlignment() { return mAlignment; }
CAudioMarker* CXMarkerHeadPane::GetAudioMarkerRef() const { return mMarker; }

SInt32 CXMarkerHeadPane::SetAudioMarkerRef(CAudioMarker* inMarker) {
  return CXReportFailures("CXMarkerHeadPane::SetAudioMarkerRef()",
                          [&]() -> SInt32 { return Initialize(inMarker, mRuler, mAlignment); });
}

SInt32 CXMarkerHeadPane::GetMarkerID() const { return mMarker != nullptr ? mMarker->GetMarkerID() : 0; }
UInt32 CXMarkerHeadPane::GetMarkerPosition() const { return mMarker != nullptr ? mMarker->GetPosition() : 0; }

SInt16 CXMarkerHeadPane::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  // Messages about other markers are ignored. Only the name is taken over: position waits for
  // RefreshImagePosition, and colour, image and visibility for Initialize.
  if (inMessage == kMarkerChangedMessage && ioParam == mMarker) SetHelpToMarkerName();
  return 0;
}

void CXMarkerHeadPane::MoveBy(float inDX, float, UInt8 inRedraw) {
  if (mXPosition + inDX == mXPosition) return;
  mXPosition += inDX;
  // The vertical step is dropped: the head stays at the top of its superview.
  CXView::PlaceInSuperviewAt(mXPosition, 0, inRedraw);
}

SInt32 CXMarkerHeadPane::AdjustMouse(TCarbonEvent&) {
  if (mRuler != nullptr && mRuler->AllowMarkerDrag()) CResourceUtilities::SetDragCursor();
  return 0;
}

void CXMarkerHeadPane::BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) {
  // A plain move is not passed to the base class, so the kept drawing can go on being used.
  if ((inAttributes & kControlBoundsChangeSizeChanged) != 0) {
    CXControl::BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  }
}

void CXMarkerHeadPane::Draw(RgnHandle, CGContextRef inContext) {
  if (inContext == nullptr) return;
  const TRect bounds = Bounds();
  const CGFloat x = CGFloat(CXMarkerAnchorColumn(bounds.Width(), mAlignment));
  CGContextSaveGState(inContext);
  CGContextSetShouldAntialias(inContext, false);
  StrokeIn(inContext, mLineColor);
  CGContextBeginPath(inContext);
  CGContextMoveToPoint(inContext, x, kHeadLineTop);
  CGContextAddLineToPoint(inContext, x, bounds.Height());
  CGContextStrokePath(inContext);
  // Drawn after the line, so the image covers it where the two overlap. Without an image the line
  // alone stands for the head.
  if (mImage != nullptr) {
    // The image is stretched to the pane's full width, while its top and bottom are fixed.
    const HIRect box = CGRectMake(0, kHeadImageTop, bounds.Width(), kHeadImageBottom - kHeadImageTop);
    HIViewDrawCGImage(inContext, &box, mImage);
  }
  CGContextRestoreGState(inContext);
}

OSStatus CXMarkerHeadPane::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  if (outPart != nullptr) *outPart = kControlNoPart;
  return CXReportFailures("CXMarkerHeadPane::Track()", [&]() -> SInt32 {
    // Tested before the marker and the ruler, so a double click is reported even by a head that
    // can't be dragged. A third click, or a head with no message set, goes on to the drag.
    if (GetClickCount(inEvent) == 2 && GetDoubleClickMessage() != 0) {
      // Lives on the stack and points to the caller's event, so receivers may use it only during
      // the broadcast.
      CXMarkerHeadClick click{this, &inEvent};
      BroadcastMessageToReceivers(GetDoubleClickMessage(), &click);
      return 0;
    }
    // A missing marker or ruler quietly gives 0 here, where the line's Track fails.
    if (mMarker == nullptr || mRuler == nullptr || !mRuler->AllowMarkerDrag()) return 0;
    // The ruler's answers neither stop the drag nor reach the caller.
    DragMarker(*this, inEvent, *mRuler, mMarker, false);
    return 0;
  });
}
