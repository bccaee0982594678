/*
 * Translates the Carbon events of an HIView into typed virtual calls and writes their answers back
 * as event parameters. The constructor subscribes to a fixed list, ActivateInterface adds optional
 * groups to the same handler, and HandleEvent unpacks the parameters and picks the virtual. Many
 * defaults return eventNotHandledErr, which leaves the event to the next handler, down to the base
 * view class, so a subclass overrides just the operations it changes.
 */
#include "Toolbox/HIFramework/TView.h"

#include <cstring>

namespace {

// The events every view's object hears.
constexpr EventTypeSpec kViewEvents[] = {
    {kEventClassControl, kEventControlDraw},
    {kEventClassControl, kEventControlHitTest},
    {kEventClassControl, kEventControlTrack},
    {kEventClassControl, kEventControlGetPartRegion},
    {kEventClassControl, kEventControlGetData},
    {kEventClassControl, kEventControlSetData},
    {kEventClassControl, kEventControlGetSizeConstraints},
    {kEventClassControl, kEventControlBoundsChanged},
    {kEventClassControl, kEventControlActivate},
    {kEventClassControl, kEventControlDeactivate},
    {kEventClassControl, kEventControlEnabledStateChanged},
    {kEventClassControl, kEventControlHiliteChanged},
    {kEventClassControl, kEventControlValueFieldChanged},
    {kEventClassControl, kEventControlHit},
    {kEventClassControl, kEventControlTrackingAreaEntered},
    {kEventClassControl, kEventControlTrackingAreaExited},
    {kEventClassMouse, kEventMouseMoved},
    {kEventClassMouse, kEventMouseEntered},
    {kEventClassMouse, kEventMouseExited},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
};

}  // namespace

OSStatus TView::RegisterSubclass(CFStringRef inID, ConstructProc inConstruct) {
  return TObject::RegisterSubclass(inID, kHIViewClassID, inConstruct);
}

// TObject keeps the reference as an HIObjectRef and GetViewRef casts it back. Subscribing here
// puts the handler on the view before Initialize is called.
TView::TView(HIViewRef inControl) : TObject(reinterpret_cast<HIObjectRef>(inControl)) {
  AddEventTypes(GetEventTypeCount(kViewEvents), kViewEvents);
}

TView::~TView() = default;

OSStatus TView::Initialize(TCarbonEvent& inEvent) {
  if (OSStatus err = TObject::Initialize(inEvent); err != noErr) return err;
  const UInt32 behaviors = GetBehaviors();
  // The last argument clears no features, so those the base view class has set stay on. This
  // belongs in Initialize: called from the TView constructor, GetBehaviors would not reach a
  // subclass override and would answer 0.
  if (behaviors != 0) HIViewChangeFeatures(GetViewRef(), behaviors, 0);
  return noErr;
}

UInt32 TView::GetBehaviors() { return 0; }

// The frame is in the parent view's coordinates, while Bounds gives the view's own, the ones
// HitTest works in. The call's status is dropped, so a caller sees the zeroed rect if nothing was
// written.
TRect TView::Frame() const {
  HIRect frame{};
  HIViewGetFrame(GetViewRef(), &frame);
  return frame;
}

OSStatus TView::SetFrame(const HIRect& inFrame) { return HIViewSetFrame(GetViewRef(), &inFrame); }

TRect TView::Bounds() const {
  HIRect bounds{};
  HIViewGetBounds(GetViewRef(), &bounds);
  return bounds;
}

// Marks the whole view as needing display; the drawing comes later through kEventControlDraw, not
// inside this call.
OSStatus TView::Invalidate() { return HIViewSetNeedsDisplay(GetViewRef(), true); }
OSStatus TView::Hilite(ControlPartCode inPart) { return HIViewSetHilite(GetViewRef(), inPart); }
ControlPartCode TView::GetHilite() const { return GetControlHilite(GetViewRef()); }
SInt32 TView::GetValue() const { return GetControl32BitValue(GetViewRef()); }
void TView::SetValue(SInt32 inValue) { SetControl32BitValue(GetViewRef(), inValue); }
SInt32 TView::GetMinimum() const { return GetControl32BitMinimum(GetViewRef()); }
void TView::SetMinimum(SInt32 inMinimum) { SetControl32BitMinimum(GetViewRef(), inMinimum); }
SInt32 TView::GetMaximum() const { return GetControl32BitMaximum(GetViewRef()); }
void TView::SetMaximum(SInt32 inMaximum) { SetControl32BitMaximum(GetViewRef(), inMaximum); }
bool TView::IsVisible() const { return HIViewIsVisible(GetViewRef()); }
bool TView::IsEnabled() const { return IsControlEnabled(GetViewRef()); }
bool TView::IsActive() const { return IsControlActive(GetViewRef()); }

void TView::Draw(RgnHandle, CGContextRef) {}
ControlPartCode TView::HitTest(const HIPoint&) { return kControlNoPart; }
OSStatus TView::GetRegion(ControlPartCode, RgnHandle) { return eventNotHandledErr; }
OSStatus TView::Track(TCarbonEvent&, ControlPartCode*) { return eventNotHandledErr; }

// A null buffer is a question about the size alone, so outSize is written before the buffer and
// its size are looked at. An override that adds its own tags should pass the rest to this one, or
// the view stops answering for its kind.
OSStatus TView::GetData(OSType inTag, ControlPartCode, Size inSize, Size* outSize, void* inPtr) {
  if (inTag != kControlKindTag) return eventNotHandledErr;
  if (outSize != nullptr) *outSize = sizeof(ControlKind);
  if (inPtr == nullptr) return noErr;
  if (inSize != sizeof(ControlKind)) return errDataSizeMismatch;
  const ControlKind kind = GetKind();
  std::memcpy(inPtr, &kind, sizeof(kind));
  return noErr;
}

OSStatus TView::SetData(OSType, ControlPartCode, void*, Size) { return eventNotHandledErr; }
OSStatus TView::GetSizeConstraints(HISize*, HISize*) { return eventNotHandledErr; }
OSStatus TView::BoundsChanged(UInt32, const HIRect&, const HIRect&) { return eventNotHandledErr; }

// The optional groups go onto the handler the constructor installed, and the status of adding them
// is the answer. The focus, scrolling and command events get no virtual of their own in TView.
OSStatus TView::ActivateInterface(OSType inInterface) {
  switch (inInterface) {
    case 'focu': {
      static const EventTypeSpec kFocus[] = {{kEventClassControl, kEventControlSetFocusPart}};
      return AddEventTypes(GetEventTypeCount(kFocus), kFocus);
    }
    case 'scro': {
      static const EventTypeSpec kScroll[] = {{kEventClassScrollable, kEventScrollableGetInfo},
                                              {kEventClassScrollable, kEventScrollableScrollTo}};
      return AddEventTypes(GetEventTypeCount(kScroll), kScroll);
    }
    case 'drag': {
      static const EventTypeSpec kDrag[] = {{kEventClassControl, kEventControlDragEnter},
                                            {kEventClassControl, kEventControlDragWithin},
                                            {kEventClassControl, kEventControlDragLeave},
                                            {kEventClassControl, kEventControlDragReceive}};
      return AddEventTypes(GetEventTypeCount(kDrag), kDrag);
    }
    // Accepted without subscribing to anything: a subclass that answers accessibility events has
    // to add their types itself.
    case 'acce':
      return noErr;
    case 'cmds': {
      static const EventTypeSpec kCommands[] = {{kEventClassCommand, kEventCommandProcess},
                                                {kEventClassCommand, kEventCommandUpdateStatus}};
      return AddEventTypes(GetEventTypeCount(kCommands), kCommands);
    }
    default:
      return paramErr;
  }
}

// The three drag defaults decline: false from DragEnter is written into the event, while the
// results of DragWithin and DragLeave go no further than HandleEvent.
bool TView::DragEnter(DragRef) { return false; }
bool TView::DragWithin(DragRef) { return false; }
bool TView::DragLeave(DragRef) { return false; }
OSStatus TView::DragReceive(DragRef) { return eventNotHandledErr; }
OSStatus TView::Activate(bool) { return eventNotHandledErr; }
OSStatus TView::EnabledStateChanged() { return eventNotHandledErr; }
OSStatus TView::ControlHit(ControlPartCode, UInt32) { return eventNotHandledErr; }
OSStatus TView::TextInput(TCarbonEvent&) { return eventNotHandledErr; }

// An event is passed on by returning eventNotHandledErr, so the call reference goes unused here;
// an override receives it for the case where it must run the next handler itself.
OSStatus TView::HandleEvent(EventHandlerCallRef, TCarbonEvent& inEvent) {
  if (inEvent.GetClass() == kEventClassTextInput && inEvent.GetKind() == kEventTextInputUnicodeForKeyEvent) {
    return TextInput(inEvent);
  }
  // Mouse events stop here unanswered, as do the scrollable and command events ActivateInterface
  // can add. A subclass that wants them overrides HandleEvent and hands the remaining events to
  // this one.
  if (inEvent.GetClass() != kEventClassControl) return eventNotHandledErr;
  switch (inEvent.GetKind()) {
    case kEventControlDraw: {
      RgnHandle region = nullptr;
      CGContextRef context = nullptr;
      // Neither read is checked, so an override of Draw can be handed a null region or a null
      // context.
      inEvent.GetParameter(kEventParamRgnHandle, typeQDRgnHandle, &region);
      inEvent.GetParameter(kEventParamCGContextRef, typeCGContextRef, &context);
      Draw(region, context);
      // The draw counts as handled even when Draw is the empty default, so the base class's
      // drawing does not follow.
      return noErr;
    }
    case kEventControlHitTest: {
      HIPoint where{0, 0};
      // Without a location there is nothing to test, so this read, unlike the unchecked ones in
      // the other cases, ends the event when it fails.
      if (OSStatus err = inEvent.GetParameter(kEventParamMouseLocation, &where); err != noErr) return err;
      // kControlNoPart is written as an answer like any other part, so a miss does not fall
      // through to the base class.
      return inEvent.SetParameter(kEventParamControlPart, HitTest(where));
    }
    case kEventControlGetPartRegion: {
      ControlPartCode part = kControlNoPart;
      RgnHandle region = nullptr;
      inEvent.GetParameter(kEventParamControlPart, &part);
      inEvent.GetParameter(kEventParamRgnHandle, typeQDRgnHandle, &region);
      return GetRegion(part, region);
    }
    case kEventControlTrack: {
      ControlPartCode part = kControlNoPart;
      inEvent.GetParameter(kEventParamControlPart, &part);
      const OSStatus status = Track(inEvent, &part);
      // The part is written back only when Track took the click; after a refusal the next handler
      // finds the event's part as it was.
      if (status == noErr) inEvent.SetParameter(kEventParamControlPart, part);
      return status;
    }
    case kEventControlGetData:
    case kEventControlSetData: {
      ControlPartCode part = kControlNoPart;
      OSType tag = 0;
      void* buffer = nullptr;
      // The event carries the size as a 32-bit integer while Size is a long, which may be 64 bits
      // wide; hence the separate variable and the casts in both directions.
      SInt32 size = 0;
      inEvent.GetParameter(kEventParamControlPart, &part);
      inEvent.GetParameter(kEventParamControlDataTag, typeEnumeration, &tag);
      inEvent.GetParameter(kEventParamControlDataBuffer, typePtr, &buffer);
      inEvent.GetParameter(kEventParamControlDataBufferSize, typeLongInteger, &size);
      if (inEvent.GetKind() == kEventControlSetData) return SetData(tag, part, buffer, static_cast<Size>(size));
      // Starts as the incoming size, so a GetData override that succeeds without touching outSize
      // reports the buffer's own size.
      Size answered = static_cast<Size>(size);
      const OSStatus status = GetData(tag, part, static_cast<Size>(size), &answered, buffer);
      // A mismatch reports the size too, so the caller can try again with a fitting buffer: asking
      // for the 8-byte ControlKind with 4 bytes returns errDataSizeMismatch and puts 8 in the
      // event.
      if (status == noErr || status == errDataSizeMismatch) {
        const auto reported = static_cast<SInt32>(answered);
        inEvent.SetParameter(kEventParamControlDataBufferSize, typeLongInteger, reported);
      }
      return status;
    }
    case kEventControlGetSizeConstraints: {
      HISize minimum{0, 0};
      HISize maximum{0, 0};
      const OSStatus status = GetSizeConstraints(&minimum, &maximum);
      // The zeros are placeholders; written after a refusal they would read as real limits of 0 by
      // 0.
      if (status == noErr) {
        inEvent.SetParameter(kEventParamMinimumSize, minimum);
        inEvent.SetParameter(kEventParamMaximumSize, maximum);
      }
      return status;
    }
    case kEventControlBoundsChanged: {
      UInt32 attributes = 0;
      HIRect previous{};
      HIRect current{};
      inEvent.GetParameter(kEventParamAttributes, &attributes);
      inEvent.GetParameter(kEventParamPreviousBounds, &previous);
      inEvent.GetParameter(kEventParamCurrentBounds, &current);
      // Moves and resizes both arrive here; the attribute bits tell an override which of them
      // happened.
      return BoundsChanged(attributes, previous, current);
    }
    case kEventControlActivate:
    case kEventControlDeactivate:
      // One virtual serves both kinds, with true for activation.
      return Activate(inEvent.GetKind() == kEventControlActivate);
    case kEventControlEnabledStateChanged:
      return EnabledStateChanged();
    case kEventControlHit: {
      ControlPartCode part = kControlNoPart;
      UInt32 modifiers = 0;
      inEvent.GetParameter(kEventParamControlPart, &part);
      inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
      return ControlHit(part, modifiers);
    }
    case kEventControlDragEnter:
    case kEventControlDragWithin:
    case kEventControlDragLeave:
    case kEventControlDragReceive: {
      DragRef drag = nullptr;
      inEvent.GetParameter(kEventParamDragRef, typeDragRef, &drag);
      // The drop is the one drag event whose status comes from the override; enter, within and
      // leave return noErr whatever their bool says.
      if (inEvent.GetKind() == kEventControlDragReceive) return DragReceive(drag);
      const Boolean likes = inEvent.GetKind() == kEventControlDragEnter ? DragEnter(drag)
                            : inEvent.GetKind() == kEventControlDragWithin ? DragWithin(drag)
                                                                           : DragLeave(drag);
      // Only the enter event asks whether the view wants the drag. A view that answers false hears
      // no more of that drag, so DragWithin and DragReceive depend on DragEnter returning true.
      if (inEvent.GetKind() == kEventControlDragEnter) inEvent.SetParameter(kEventParamControlLikesDrag, typeBoolean, likes);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}
