// A view of the program: a TObject on an HIView whose class derives from the view class. TView turns the
// view's Carbon events into virtual operations with the platform view's defaults, and gives the view's
// frame, bounds, state and value.
#pragma once

#include "Toolbox/Controls.h"
#include "Toolbox/HIFramework/TObject.h"
#include "Toolbox/HIFramework/TRect.h"
#include "Toolbox/HIView.h"
#include "Toolbox/QuickDraw.h"

class TView : public TObject {
public:
  // Registers inID as a subclass of the view class whose views the procedure makes.
  static OSStatus RegisterSubclass(CFStringRef inID, ConstructProc inConstruct);

  HIViewRef GetViewRef() const { return reinterpret_cast<HIViewRef>(GetObjectRef()); }
  WindowRef GetOwner() const { return GetControlOwner(GetViewRef()); }

  TRect Frame() const;
  OSStatus SetFrame(const HIRect& inFrame);
  TRect Bounds() const;
  OSStatus Invalidate();
  OSStatus Hilite(ControlPartCode inPart);
  ControlPartCode GetHilite() const;
  SInt32 GetValue() const;
  void SetValue(SInt32 inValue);
  SInt32 GetMinimum() const;
  void SetMinimum(SInt32 inMinimum);
  SInt32 GetMaximum() const;
  void SetMaximum(SInt32 inMaximum);
  bool IsVisible() const;
  bool IsEnabled() const;
  bool IsActive() const;

  OSStatus HandleEvent(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent) override;

  // The view's kind: its signature and kind.
  virtual ControlKind GetKind() = 0;
  // The view's features (HIViewChangeFeatures) set at its initialisation; 0.
  virtual UInt32 GetBehaviors();

protected:
  explicit TView(HIViewRef inControl);
  ~TView() override;

  OSStatus Initialize(TCarbonEvent& inEvent) override;

  // Nothing drawn.
  virtual void Draw(RgnHandle inLimitRgn, CGContextRef inContext);
  // The part under a point of the view's coordinates; 0 (none).
  virtual ControlPartCode HitTest(const HIPoint& inWhere);
  // The region of a part; -9874.
  virtual OSStatus GetRegion(ControlPartCode inPart, RgnHandle outRgn);
  // The click's own tracking; -9874 lets the layer track until the release (the part under it).
  virtual OSStatus Track(TCarbonEvent& inEvent, ControlPartCode* outPart);
  // Control data: 'kind' answers GetKind (another size -30591; a null buffer the size); others -9874.
  virtual OSStatus GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* inPtr);
  virtual OSStatus SetData(OSType inTag, ControlPartCode inPart, void* inPtr, Size inSize);
  // -9874: the layer answers the view's size both ways.
  virtual OSStatus GetSizeConstraints(HISize* outMin, HISize* outMax);
  virtual OSStatus BoundsChanged(UInt32 inAttributes, const HIRect& inPrevious, const HIRect& inCurrent);
  // Interfaces: 'focu' keyboard focus, 'scro' scrollable-view events, 'drag' drag tracking, 'acce'
  // accessibility, 'cmds' command events: taken (noErr); any other -50.
  virtual OSStatus ActivateInterface(OSType inInterface);
  virtual bool DragEnter(DragRef inDrag);
  virtual bool DragWithin(DragRef inDrag);
  virtual bool DragLeave(DragRef inDrag);
  virtual OSStatus DragReceive(DragRef inDrag);
  virtual OSStatus Activate(bool inActive);
  virtual OSStatus EnabledStateChanged();
  virtual OSStatus ControlHit(ControlPartCode inPart, UInt32 inModifiers);
  virtual OSStatus TextInput(TCarbonEvent& inEvent);
};
