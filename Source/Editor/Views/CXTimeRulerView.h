// The time ruler above a waveform view: ticks every 10 pixels of the waveform's image (2 high), a major one
// every 100 (16 high) labelled in the user's time mode (clock, sample frames, seconds, milliseconds; followed
// through its time displayer), scrolling with the image; the marker heads are its subviews. Dragging the
// ruler scrolls the waveform view (DragTimeRulerBy with the movement, previous x minus current x); the
// heads' drags pass through it to the waveform view. Its x axis is the waveform view's frame axis.
//
// View kind 'asTR'; class "org.tessaphon.CXTimeRulerView"; made from a CXRulerViewPrms record or a nib
// placeholder. Operations that need the waveform view do nothing without it (0, false, the arrow);
// HotSpotAction, DrawRuler and CreateMarkerHeadPane answer "nilP" instead.
#pragma once

#include "Core/Display/CTimeDisplayer.h"
#include "GUI/Toolkit/Views/CXRulerView.h"

class CAudioMarker;
class CXMarkerHeadPane;

enum : UInt16 { kTimeRulerDragCursorID = 1523 };

class CXTimeRulerView : public CXRulerView, public CTimeDisplayer {
public:
  enum : OSType { kKind = 'asTR' };
  enum : SInt32 { kTickSpacing = 10, kTicksPerLabel = 10, kMinorTickHeight = 2, kMajorTickHeight = 16 };
  enum : SInt16 { kHeadWidth = 9 };

  explicit CXTimeRulerView(HIViewRef inView);
  ~CXTimeRulerView() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  static SInt32 Create(HIViewRef* outView, CXRulerViewPrms* inPrms, const CGRect* inFrame, HIViewRef inParent,
                       CXTimeRulerView** outObject, HIViewRef inPlaceholder);

  // A head of the marker in this ruler, 9 wide and as high as the ruler, centred on the marker's pixel;
  // a failure is traced ("Cannot create marker pane!") and the head returned as far as it was made.
  virtual CXMarkerHeadPane* CreateMarkerHeadPane(CAudioMarker* inMarker);
  virtual float XCoordToSampleFrame(float inX);
  virtual float SampleFrameToXCoord(float inFrame);
  SInt16 SetDisplayModeSelf() override;  // a redraw
  // The heads' drags, passed to the waveform view unchanged.
  virtual Boolean AllowMarkerDrag();
  virtual SInt32 StartMarkerDrag(CAudioMarker* inMarker, SInt32 inModifiers, CGPoint& ioPoint);
  virtual SInt32 MoveMarkerToPortPoint(CAudioMarker* inMarker, CGPoint& ioPoint);
  virtual SInt32 EndMarkerDrag(CAudioMarker* inMarker, CGPoint& ioPoint);
  virtual void DrawRuler(CGContextRef inContext, const Rect& inArea);
  // The label of the tick at the area's left edge, 2 right of it, its base line 8 above the area's bottom.
  virtual void DrawValue(CGContextRef inContext, const Rect& inArea);
  virtual void DrawBackPlane(CGContextRef inContext, const Rect& inArea);

  ControlKind GetKind() override { return ControlKind{kKind, kKind}; }
  SInt32 FinishCreate(ControlRef inPlaceholder) override;
  // Cursor 1523 over a scrollable waveform view, else the arrow.
  SInt32 AdjustMouse(TCarbonEvent& inEvent) override;
  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;

protected:
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;
};
