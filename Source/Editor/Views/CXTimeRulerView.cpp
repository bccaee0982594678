/*
 * Draws the time scale of a waveform view and passes drags of the ruler and of marker heads on to
 * that view. Drawing runs from the update region to the back plane, then to the tick layout, and
 * for each label back through the view's conversion from pixels to time. The scroll origin and
 * scale are read from the view at each use, so a change there shows only once the ruler is
 * invalidated. A ruler drag runs through StartTracking, HotSpotAction and EndTracking.
 */
#include "Editor/Views/CXTimeRulerView.h"

#include <cmath>
#include <memory>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Editor/Views/CXRulerScales.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "GUI/Toolkit/Text/CGraphicUtilities.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "GUI/Toolkit/Views/CXUpdateArea.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/HIView.h"

// The ruler keeps its drawing: a head moving over it is painted over the kept labels and ticks, which are
// drawn again only when the ruler is invalidated (scroll, zoom, mode, resize).
CXTimeRulerView::CXTimeRulerView(HIViewRef inView) : CXRulerView(inView) {
  ThrowIfOSStatus_(HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews | kHIViewFeatureKeepsDrawing, 0));
  SetPaintsWholeBounds(true);  // the back plane under everything
}

CXTimeRulerView::~CXTimeRulerView() = default;

CFStringRef CXTimeRulerView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXTimeRulerView");
  return sID;
}

OSStatus CXTimeRulerView::RegisterClass() { return RegisterViewClass<CXTimeRulerView>(GetClassID()); }

SInt32 CXTimeRulerView::Create(HIViewRef* outView, CXRulerViewPrms* inPrms, const CGRect* inFrame, HIViewRef inParent,
                               CXTimeRulerView** outObject, HIViewRef inPlaceholder) {
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXTimeRulerView, CXRulerViewPrms>::Create(outView, GetClassID(), inPrms, *inFrame, inParent,
                                                                 outObject, inPlaceholder);
}

SInt32 CXTimeRulerView::FinishCreate(ControlRef inPlaceholder) {
  return CXReportFailures(" CXTimeRulerView::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfOSStatus_(
        HIViewChangeFeatures(GetViewRef(), kHIViewFeatureAllowsSubviews | kHIViewFeatureKeepsDrawing, 0));
    // The qualified call goes straight to CXScrollableView, so an override of FinishCreate in
    // CXRulerView would not run.
    return CXScrollableView::FinishCreate(inPlaceholder);
  });
}

CXMarkerHeadPane* CXTimeRulerView::CreateMarkerHeadPane(CAudioMarker* inMarker) {
  CXMarkerHeadPane* head = nullptr;
  CXReportFailures("Cannot create marker pane!", [&]() -> SInt32 {
    CXWaveformGUI* view = GetWaveformView();
    ThrowIfNil_(view);
    const float origin = view->ImageOrigin().x;
    const CGRect frame = CGRectMake(0, 0, kHeadWidth, Bounds().Height());
    ThrowIfOSStatus_(CXMarkerHeadPane::Create(nullptr, &frame, GetViewRef(), &head, nullptr));
    ThrowIfNil_(head);
    head->Initialize(inMarker, this, 0);
    // Comes after Initialize because the place depends on the marker and the alignment. A marker
    // at frame 44100, with 100 frames per pixel and an origin of -37, puts a head 9 pixels wide at
    // 441 - 37 - 4 = 400.
    head->RefreshImagePosition(float(view->GetAudioFramesPerPix()), origin);
    Invalidate();
    return 0;
  });
  return head;
}

// Goes through image coordinates, which do not change with scrolling. The 0 returned without a
// waveform view cannot be told from the first frame.
float CXTimeRulerView::XCoordToSampleFrame(float inX) {
  CXWaveformGUI* view = GetWaveformView();
  return view != nullptr ? view->ImageToSampleFrame(view->FrameToImageX(inX)) : 0.0f;
}

float CXTimeRulerView::SampleFrameToXCoord(float inFrame) {
  CXWaveformGUI* view = GetWaveformView();
  return view != nullptr ? view->ImageToFrameX(view->SampleFrameToImage(inFrame)) : 0.0f;
}

SInt16 CXTimeRulerView::SetDisplayModeSelf() {
  // DrawValue reads the display mode while drawing, so the kept labels only have to be drawn
  // again.
  Invalidate();
  return 0;
}

Boolean CXTimeRulerView::AllowMarkerDrag() {
  CXWaveformGUI* view = GetWaveformView();
  return view != nullptr && view->AllowMarkerDrag();
}

// Like the move and end steps below, this returns 0 without a waveform view, so the result does
// not tell whether a drag took place. The point is passed by reference, so what the view writes to
// it reaches the caller.
SInt32 CXTimeRulerView::StartMarkerDrag(CAudioMarker* inMarker, SInt32 inModifiers, CGPoint& ioPoint) {
  CXWaveformGUI* view = GetWaveformView();
  return view != nullptr ? view->StartMarkerDrag(inMarker, inModifiers, ioPoint) : 0;
}

SInt32 CXTimeRulerView::MoveMarkerToPortPoint(CAudioMarker* inMarker, CGPoint& ioPoint) {
  CXWaveformGUI* view = GetWaveformView();
  return view != nullptr ? view->MoveMarkerToPortPoint(inMarker, ioPoint) : 0;
}

SInt32 CXTimeRulerView::EndMarkerDrag(CAudioMarker* inMarker, CGPoint& ioPoint) {
  CXWaveformGUI* view = GetWaveformView();
  return view != nullptr ? view->EndMarkerDrag(inMarker, ioPoint) : 0;
}

SInt32 CXTimeRulerView::AdjustMouse(TCarbonEvent&) {
  CXWaveformGUI* view = GetWaveformView();
  if (view != nullptr && view->IsScrollable())
    CResourceUtilities::SetCursor(kTimeRulerDragCursorID);
  else
    CResourceUtilities::SetCursor(0);
  return 0;
}

SInt32 CXTimeRulerView::StartTracking(const HIPoint& inPoint, UInt32 inModifiers) {
  CXWaveformGUI* view = GetWaveformView();
  // A refusal by the view returns before the base class starts tracking. Without a view tracking
  // does start, and HotSpotAction then answers err_NilPointer.
  if (view != nullptr && !view->StartTimeRulerDrag()) return kResultNotImplemented;
  CXControl::StartTracking(inPoint, inModifiers);
  return 0;
}

SInt32 CXTimeRulerView::HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool, UInt32) {
  CXWaveformGUI* view = GetWaveformView();
  if (view == nullptr) return err_NilPointer;
  // Passes on the step since the previous point, not the whole distance: from x 120 to 112 the
  // view gets +8. Vertical movement alone does nothing.
  if (inPoint.x != inPrevious.x) view->DragTimeRulerBy(float(inPrevious.x - inPoint.x));
  return 0;
}

SInt32 CXTimeRulerView::EndTracking(ControlPartCode, ControlPartCode, UInt32) {
  if (CXWaveformGUI* view = GetWaveformView()) view->EndTimeRulerDrag();
  return 0;
}

void CXTimeRulerView::Draw(RgnHandle inRegion, CGContextRef inContext) {
  if (inContext == nullptr) return;
  const Rect area = CXUpdateColumns(Bounds(), inRegion);
  // Painted even without a waveform view, because the constructor declares that this view covers
  // its whole bounds.
  DrawBackPlane(inContext, area);
  if (GetWaveformView() != nullptr) DrawRuler(inContext, area);
}

void CXTimeRulerView::DrawBackPlane(CGContextRef inContext, const Rect& inArea) {
  RGBColor background{};
  GetBackgroundColor(&background);
  CGContextSaveGState(inContext);
  CXRulerSetColor(inContext, background);
  const CGRect rect = CGRectMake(inArea.left, inArea.top, inArea.right - inArea.left, inArea.bottom - inArea.top);
  CGContextFillRect(inContext, rect);
  // Drawn over the colour, which shows through where the image is transparent.
  if (GetGraphics() != nullptr) HIViewDrawCGImage(inContext, &rect, GetGraphics());
  CGContextRestoreGState(inContext);
}

void CXTimeRulerView::DrawRuler(CGContextRef inContext, const Rect& inArea) {
  CGContextSaveGState(inContext);
  // A missing style ends the drawing quietly: the back plane alone.
  CXReportFailures("CXTimeRulerView::DrawRuler()", [&]() -> SInt32 {
    CXWaveformGUI* view = GetWaveformView();
    ThrowIfNil_(view);
    const std::unique_ptr<CAppTextTraits> style = CXRulerLabelStyle(GetTextTraitsID());
    ThrowIfNil_(style.get());
    ThrowIfOSStatus_(CGraphicUtilities::SetupCGContextToDrawText(style.get(), inContext));
    // Lines on whole coordinates would otherwise be smeared over two pixel rows or columns.
    CGContextSetShouldAntialias(inContext, false);
    RGBColor background{};
    GetBackgroundColor(&background);
    CXRulerSetColor(inContext, TickColor(background));
    const CXTimeRulerTicks ticks =
        CXLayOutTimeTicks(inArea.left, inArea.right, view->ImageOriginD().x, kTickSpacing, kTicksPerLabel);
    if (ticks.empty) return 0;
    const auto labelAt = [&](SInt32 inX) {
      Rect labelArea = inArea;
      // The left edge carries both the place of the label and its time, since DrawValue converts
      // that column.
      labelArea.left = SInt16(inX);
      DrawValue(inContext, labelArea);
    };
    if (ticks.hasLeadingLabel) labelAt(ticks.leadingLabelX);
    CGContextBeginPath(inContext);
    const CGFloat base = CGFloat(inArea.bottom - 2);
    for (const CXTimeRulerTick& tick : ticks.ticks) {
      // The label is drawn while the tick path is still being collected, so the text drawing must
      // not begin or stroke a path of its own in this context.
      if (tick.major) labelAt(tick.x);
      CGContextMoveToPoint(inContext, tick.x, base);
      CGContextAddLineToPoint(inContext, tick.x, base - CGFloat(tick.major ? kMajorTickHeight : kMinorTickHeight));
    }
    const SInt16 left = inArea.left < 0 ? SInt16(0) : inArea.left;
    CGContextMoveToPoint(inContext, left, inArea.bottom);
    CGContextAddLineToPoint(inContext, inArea.right, inArea.bottom);
    CGContextClosePath(inContext);
    CGContextStrokePath(inContext);
    return 0;
  });
  // Stands outside the reported block so that the early return for an empty layout also restores
  // the state.
  CGContextRestoreGState(inContext);
}

void CXTimeRulerView::DrawValue(CGContextRef inContext, const Rect& inArea) {
  CXWaveformGUI* view = GetWaveformView();
  if (view == nullptr) return;
  // For a leading label this column lies left of the area and may be negative.
  const float imageX = view->FrameToImageX(inArea.left);
  Str255 text{};
  CXFormatTimeLabel(GetDisplayMode(), view->ImageToMSec(imageX), view->ImageToSampleFrame(imageX), text);
  const Rect box{inArea.top, SInt16(inArea.left + 2), SInt16(inArea.bottom - kMinorTickHeight - 6), inArea.right};
  CGraphicUtilities::DrawString(text, &box, 0, inContext);
}
