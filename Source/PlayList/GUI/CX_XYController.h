// A small draggable point: a 6 x 6 pixel round handle that tells its receivers every mouse movement
// while it is held as a pair of deltas, one per axis, and knows nothing of what it controls (its owner
// moves it to where it belongs after each change).
//
// Messages (set by the owner with the inherited setters; 0 sends nothing): the first message at the
// press and the last message at the release, each with a pointer to the value (1 while pressed, 0
// after); the value message on every movement while held, with a pointer to two floats: the horizontal
// delta (right positive) and the vertical delta (up positive), in pixels from the previous movement, an
// axis that is disabled giving 0; a movement that gives 0 on both axes sends nothing; the double-click
// message (null parameter) for the second press of a double click, before its first message.
//
// Tracking follows the mouse with the time-out 0.05 s; a pass without movement reports nothing. A
// receiver's error ends the tracking of that press; the last message is still sent. An invisible
// handle draws nothing and still tracks. Its cursor: the pointing hand while an axis is enabled.
// Main thread only.
#pragma once

#include "GUI/Toolkit/Views/CXButton.h"

enum : OSType { kCX_XYControllerKind = 'xyCt' };

class CX_XYController : public CXButton {
public:
  explicit CX_XYController(HIViewRef inView);
  ~CX_XYController() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();
  // Made in the parent at the frame, shown; "nilP" for a missing view or object, else the platform's code.
  static SInt32 Create(HIViewRef* outView, const HIRect& inFrame, HIViewRef inParent, CX_XYController** outObject,
                       HIViewRef inPlaceholder);

  ControlKind GetKind() override { return ControlKind{kCX_XYControllerKind, kCX_XYControllerKind}; }

  virtual SInt32 Initialize(UInt8 inXEnabled, UInt8 inYEnabled, UInt8 inVisible);
  virtual UInt8 IsXEnabled() { return mXEnabled; }
  virtual UInt8 IsYEnabled() { return mYEnabled; }
  virtual UInt8 IsInvisible() { return mInvisible; }
  virtual SInt32 SetXEnabled(UInt8 inEnabled);
  virtual SInt32 SetYEnabled(UInt8 inEnabled);
  // Invalidates the view.
  virtual SInt32 MakeItInvisible(UInt8 inInvisible);

  SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers) override;
  ControlPartCode TrackHotSpot(TCarbonEvent& inEvent, ControlPartCode inPart, UInt32& ioModifiers) override;
  SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers) override;
  SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers) override;
  SInt32 AdjustMouse(TCarbonEvent& inEvent) override;
  // The control's own, then the cursor area over it.
  SInt32 FinishCreate(ControlRef inPlaceholder) override;

protected:
  OSStatus Initialize(TCarbonEvent& inEvent) override;
  void Draw(RgnHandle inRegion, CGContextRef inContext) override;

private:
  UInt8 mXEnabled = 1;
  UInt8 mYEnabled = 1;
  UInt8 mInvisible = 0;
};
