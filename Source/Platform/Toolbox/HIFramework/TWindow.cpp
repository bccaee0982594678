/*
 * Wraps a window in a C++ object that owns it. The window comes from a nib or from the caller, the
 * constructors subscribe to one event list, and HandleEvent turns those events into virtual calls.
 * The default Close deletes the object and the destructor disposes the window, so an object that
 * keeps this Close must be made with new. Activation and bounds events are only observed: they
 * return eventNotHandledErr so the standard handler still acts on them.
 */
#include "Toolbox/HIFramework/TWindow.h"

#include <algorithm>

#include "Toolbox/IBCarbonRuntime.h"

TWindow::TWindow(CFStringRef inNibName, CFStringRef inWindowName) {
  IBNibRef nib = nullptr;
  mCreationStatus = CreateNibReference(inNibName, &nib);
  if (mCreationStatus == noErr) {
    mCreationStatus = CreateWindowFromNib(nib, inWindowName, &mWindow);
    // The window does not depend on the nib reference once made, so the nib is closed at once,
    // whether or not the creation worked.
    DisposeNibReference(nib);
  }
  // Without a window there is no event target to install on; mCreationStatus keeps the reason.
  if (mWindow != nullptr) Register();
}

TWindow::TWindow(WindowRef inWindow) : mWindow(inWindow) {
  if (mWindow != nullptr) Register();
}

TWindow::~TWindow() {
  // The handler goes first: DisposeWindow can send window events, and by now the subclass part of
  // the object is already destroyed.
  RemoveHandler();
  if (mWindow != nullptr) DisposeWindow(mWindow);
}

void TWindow::Register() {
  static const EventTypeSpec kEvents[] = {
      {kEventClassCommand, kEventCommandProcess}, {kEventClassCommand, kEventCommandUpdateStatus},
      {kEventClassWindow, kEventWindowClose},     {kEventClassWindow, kEventWindowActivated},
      {kEventClassWindow, kEventWindowDeactivated},  {kEventClassWindow, kEventWindowBoundsChanged},
      {kEventClassWindow, kEventWindowGetMinimumSize}, {kEventClassWindow, kEventWindowGetMaximumSize},
      {kEventClassWindow, kEventWindowGetIdealSize},
      {kEventClassWindow, kEventWindowDrawContent},
  };
  // Called during construction, the virtual GetEventTarget resolves to TWindow's own version,
  // which needs mWindow to be set already.
  RegisterForEvents(GetEventTypeCount(kEvents), kEvents);
}

void TWindow::Show() { ShowWindow(mWindow); }
void TWindow::Hide() { HideWindow(mWindow); }
void TWindow::Select() { SelectWindow(mWindow); }
bool TWindow::IsVisible() const { return IsWindowVisible(mWindow); }
bool TWindow::IsActive() const { return IsWindowActive(mWindow); }

OSStatus TWindow::SetBounds(const Rect& inContentBounds) {
  return SetWindowBounds(mWindow, kWindowContentRgn, &inContentBounds);
}

EventTargetRef TWindow::GetEventTarget() { return GetWindowEventTarget(mWindow); }

OSStatus TWindow::HandleEvent(EventHandlerCallRef, EventRef inEvent) {
  const UInt32 eventClass = GetEventClass(inEvent);
  const UInt32 eventKind = GetEventKind(inEvent);
  if (eventClass == kEventClassCommand) {
    HICommandExtended command{};
    if (GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) != noErr) {
      return eventNotHandledErr;
    }
    // Register subscribes to just two command kinds, so one that is not process is taken as a
    // status update.
    const Boolean taken =
        eventKind == kEventCommandProcess ? HandleCommand(command) : UpdateCommandStatus(command);
    return taken ? OSStatus{noErr} : OSStatus{eventNotHandledErr};
  }
  if (eventClass == kEventClassWindow) {
    switch (eventKind) {
      case kEventWindowClose:
        // Close may delete this object, so nothing after it may touch a member. The noErr keeps
        // the standard handler from closing the window again.
        Close();
        return noErr;
      case kEventWindowActivated:
        Activated();
        return eventNotHandledErr;
      case kEventWindowDeactivated:
        Deactivated();
        return eventNotHandledErr;
      case kEventWindowBoundsChanged: {
        UInt32 attributes = 0;
        GetEventParameter(inEvent, kEventParamAttributes, typeUInt32, nullptr, sizeof(attributes), nullptr,
                          &attributes);
        // One event can carry both bits, as when the left edge is dragged; Moved then runs before
        // Resized.
        if ((attributes & kWindowBoundsChangeOriginChanged) != 0) Moved();
        if ((attributes & kWindowBoundsChangeSizeChanged) != 0) Resized();
        return eventNotHandledErr;
      }
      case kEventWindowGetMinimumSize:
      case kEventWindowGetMaximumSize: {
        const Point size = eventKind == kEventWindowGetMinimumSize ? GetMinimumSize() : GetMaximumSize();
        return SetEventParameter(inEvent, kEventParamDimensions, typeQDPoint, sizeof(size), &size);
      }
      case kEventWindowGetIdealSize: {
        Point size{0, 0};
        // The default refuses with eventNotHandledErr, which leaves the event without dimensions
        // and the ideal size to the next handler.
        if (OSStatus err = GetIdealSize(&size); err != noErr) return err;
        return SetEventParameter(inEvent, kEventParamDimensions, typeQDPoint, sizeof(size), &size);
      }
      case kEventWindowDrawContent:
        Draw();
        return noErr;
      default:
        break;
    }
  }
  return eventNotHandledErr;
}

Boolean TWindow::HandleCommand(const HICommandExtended&) { return false; }
Boolean TWindow::UpdateCommandStatus(const HICommandExtended&) { return false; }
void TWindow::Close() { delete this; }
void TWindow::Activated() {}
void TWindow::Deactivated() {}
void TWindow::Moved() {}
void TWindow::Resized() {}
void TWindow::Draw() {}
OSStatus TWindow::GetIdealSize(Point*) const { return eventNotHandledErr; }

namespace {

// Point holds 16-bit coordinates while the limits are floats: 480.7 becomes 480, 100000 becomes
// 32767 and -5 becomes 0. The clamp must come before the cast, since converting an out-of-range
// float is undefined.
SInt16 Limit16(float inValue) { return static_cast<SInt16>(std::clamp(inValue, 0.0f, 32767.0f)); }

}  // namespace

Point TWindow::GetMinimumSize() const {
  HISize minimum{0, 0};
  GetWindowResizeLimits(mWindow, &minimum, nullptr);
  // Point stores the vertical value first, so a limit 300 wide and 200 high is returned as {200,
  // 300}.
  return Point{Limit16(minimum.height), Limit16(minimum.width)};
}

Point TWindow::GetMaximumSize() const {
  HISize maximum{0, 0};
  // The null argument skips the minimum, so only the maximum is fetched.
  GetWindowResizeLimits(mWindow, nullptr, &maximum);
  return Point{Limit16(maximum.height), Limit16(maximum.width)};
}
