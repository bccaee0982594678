// A scrollable view that tracks clicks: the HIView track handler runs the control's own loop (hit test,
// double click, StartTracking, TrackHotSpot's passes on every mouse event and every time-out while the
// mouse rests, EndTracking) and answers the part tracked last. The value, minimum and maximum are the
// HIView's; SetValue clamps and broadcasts nothing (subclasses send BroadcastValueMessage when they
// decide to). Nothing of the tracking survives Track; a hook that disposes of the view ends the click
// with a traced code.
#pragma once

#include "GUI/Toolkit/Views/CXScrollableView.h"

class CXControl : public CXScrollableView {
public:
  virtual void SetMouseTrackingTimeOut(double inSeconds) { mTrackingTimeOut = inSeconds; }
  virtual double GetMouseTrackingTimeOut() { return mTrackingTimeOut; }
  virtual void SetDoubleClickMessage(SInt32 inMessage) { mDoubleClickMessage = inMessage; }
  virtual SInt32 GetDoubleClickMessage() { return mDoubleClickMessage; }
  // The hooks: StartTracking calls HotSpotAction (point, point, inside); a non-zero HotSpotAction ends
  // the tracking; EndTracking hears the part the click began in and the part it ended in; a non-zero
  // DoDoubleClick (which sends the double-click message) aborts the click.
  virtual SInt32 StartTracking(const HIPoint& inPoint, UInt32 inModifiers);
  // The tracking loop; the part last tracked (inside is whether the pointer is in the part it was in at
  // the pass before).
  virtual ControlPartCode TrackHotSpot(TCarbonEvent& inEvent, ControlPartCode inPart, UInt32& ioModifiers);
  virtual SInt32 HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool inInside, UInt32 inModifiers);
  virtual SInt32 EndTracking(ControlPartCode inStartPart, ControlPartCode inEndPart, UInt32 inModifiers);
  virtual SInt32 DoDoubleClick(TCarbonEvent& inEvent, ControlPartCode inPart);

  // Clamped into [minimum, maximum]; the same value without the force flag does nothing. The control is
  // drawn again whole.
  void SetValue(SInt32 inValue, UInt8 inForce) override;

protected:
  explicit CXControl(HIViewRef inView);
  ~CXControl() override;

  // SetValue's value stored, nothing drawn again (for a control that does not draw its value); whether
  // it was stored.
  bool StoreValue(SInt32 inValue, UInt8 inForce);

  // Never throws: failures are traced ("Error into CXControl::Track") and end the click with the part
  // known so far, stored in 'cprt' and outPart.
  OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart) override;

private:
  // Whether the view is still in its window after a hook ran (-10245 thrown when not).
  void CheckStillPlaced();

  double mTrackingTimeOut = 0.1;
  SInt32 mDoubleClickMessage = 0;
};
