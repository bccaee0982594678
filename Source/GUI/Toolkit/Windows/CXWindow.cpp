/*
 * Ties a C++ object to a platform window and turns the window's events into overridable calls. The
 * constructor stores the object's pointer on the window, the destructor takes it off, and the
 * static lookup reads it back. ActivateInterface registers for groups of events; HandleEvent then
 * unpacks each one, calls the matching operation and hands whatever stays unhandled to TWindow.
 * The remaining operations work on the window through GetWindowRef(), mostly by a Toolbox call or
 * two, with rectangles in 16-bit coordinates.
 */
#include "GUI/Toolkit/Windows/CXWindow.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Views/CXView.h"
#include "System/MacErrors.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Drag.h"
#include "Toolbox/HIFramework/TCarbonEvent.h"
#include "Toolbox/HIView.h"

namespace {

constexpr PropertyCreator kWindowPropertyCreator = 'CXfr';
constexpr PropertyTag kWindowPropertyTag = 'CXwi';

// Clamped before the cast, because converting a float outside the 16-bit range is undefined:
// 40000.0 gives 32767, while 100.7 just loses its fraction and gives 100.
SInt16 Truncated16(float inValue) {
  return static_cast<SInt16>(std::clamp(inValue, -32768.0f, 32767.0f));
}

}  // namespace

CXWindow::CXWindow(CFStringRef inNibName, CFStringRef inWindowName) : TWindow(inNibName, inWindowName) {
  WindowRef window = GetWindowRef();
  if (window == nullptr) return;
  CXWindow* self = this;
  // The value stored is the pointer itself, hence the address of self and the size of a pointer. A
  // null window has returned above, with no property and with limits of zero.
  SetWindowProperty(window, kWindowPropertyCreator, kWindowPropertyTag, sizeof(self), &self);
  HISize minimum{0, 0};
  HISize maximum{0, 0};
  if (GetWindowResizeLimits(window, &minimum, &maximum) == noErr) {
    // Rect is filled in the order top, left, bottom, right, so heights come before widths: a
    // minimum 300 wide and 200 high is stored as top 200, left 300. When the limits cannot be
    // read, all four stay 0.
    mMinMaxSize = Rect{Truncated16(minimum.height), Truncated16(minimum.width), Truncated16(maximum.height),
                       Truncated16(maximum.width)};
  }
}

CXWindow::~CXWindow() {
  // The window can outlive this object, as when another reference holds it; with the property left
  // on, GetCXWindowFromWindowRef would answer a pointer to a destroyed object.
  if (WindowRef window = GetWindowRef()) RemoveWindowProperty(window, kWindowPropertyCreator, kWindowPropertyTag);
}

CXWindow* CXWindow::GetCXWindowFromWindowRef(WindowRef inWindow) {
  CXWindow* window = nullptr;
  if (GetWindowProperty(inWindow, kWindowPropertyCreator, kWindowPropertyTag, sizeof(window), nullptr, &window) !=
      noErr) {
    return nullptr;
  }
  return window;
}

ControlRef CXWindow::GetRootControl(WindowRef inWindow) {
  // Stays null when the call below fails, and AdjustMouse relies on that to skip its hit test.
  ControlRef root = nullptr;
  ::GetRootControl(inWindow, &root);
  return root;
}

OSStatus CXWindow::SetDescriptor(const unsigned char* inTitle) {
  if (inTitle == nullptr) return paramErr;
  // A Pascal string carries its length in its first byte, and its characters are read as MacRoman.
  // The temporary CFString is owned here and released once the title has been set.
  CFStringRef title = CFStringCreateWithPascalString(kCFAllocatorDefault, inTitle, kCFStringEncodingMacRoman);
  if (title == nullptr) return memFullErr;
  // Goes through the virtual CFString overload, so a subclass that overrides that one also sees
  // titles given as Pascal strings.
  const OSStatus err = SetDescriptor(title);
  CFRelease(title);
  return err;
}

OSStatus CXWindow::SetDescriptor(CFStringRef inTitle) { return SetWindowTitleWithCFString(GetWindowRef(), inTitle); }

CFStringRef CXWindow::GetDescriptor() const {
  CFStringRef title = nullptr;
  CopyWindowTitleAsCFString(GetWindowRef(), &title);
  return title;
}

// The null test matters: with no window in front the platform answers null, which would otherwise
// equal a missing window.
Boolean CXWindow::IsSelected() const { return GetWindowRef() != nullptr && FrontNonFloatingWindow() == GetWindowRef(); }

Boolean CXWindow::IsActive() const { return TWindow::IsActive(); }

// The leading :: reaches the Toolbox function, which the member of the same name hides here. Only
// the stacking order is asked for; activation is a separate call.
void CXWindow::BringToFront() { ::BringToFront(GetWindowRef()); }

void CXWindow::Activate() { ActivateWindow(GetWindowRef(), true); }

void CXWindow::Deactivate() { ActivateWindow(GetWindowRef(), false); }

// Marks the whole content view for a later redraw, whereas UpdateNow draws what is marked at once.
void CXWindow::Invalidate() { HIViewSetNeedsDisplay(GetRootControl(), true); }

void CXWindow::UpdateNow() { HIViewRender(GetRootControl()); }

OSStatus CXWindow::GetBounds(Rect* outBounds) const {
  if (outBounds == nullptr) return kResultMissingObject;
  return GetWindowBounds(GetWindowRef(), kWindowStructureRgn, outBounds);
}

OSStatus CXWindow::GetGlobalBounds(Rect& outBounds) const {
  Rect bounds{};
  const OSStatus err = GetWindowBounds(GetWindowRef(), kWindowStructureRgn, &bounds);
  // The caller's rectangle is written only on success, so it keeps its old value after an error.
  if (err == noErr) outBounds = bounds;
  return err;
}

OSStatus CXWindow::SetGlobalBounds(Rect& inBounds) {
  // A damaged record could ask for a window of up to 32767 pixels a side, and its first drawing for as many
  // bytes as that has pixels, four times over.
  Rect bounds = inBounds;
  Rect screen{};
  // When the available area cannot be read, the rectangle is passed on uncut.
  if (GetAvailableWindowPositioningBounds(GetMainDevice(), &screen) == noErr) {
    // Works in 32 bits, so start plus size cannot overflow before the last limit brings it back
    // into 16 bits. With an area 1440 wide, left 100 and right 5000 give min(5000, 1540, 32767) =
    // 1540; a right of 900 stays 900.
    const auto cut = [](SInt16 inStart, SInt16 inEnd, SInt32 inMost) {
      return static_cast<SInt16>(std::min<SInt32>({inEnd, SInt32{inStart} + inMost, SInt32{32767}}));
    };
    bounds.right = cut(bounds.left, bounds.right, screen.right - screen.left);
    bounds.bottom = cut(bounds.top, bounds.bottom, screen.bottom - screen.top);
  }
  SetWindowBounds(GetWindowRef(), kWindowStructureRgn, &bounds);
  return noErr;
}

ControlRef CXWindow::GetRootControl() const { return GetRootControl(GetWindowRef()); }

ControlRef CXWindow::FindControlByID(ControlID inID) const {
  ControlRef control = nullptr;
  // An ID the window lacks ends as null here, while the four operations below return the
  // platform's status and touch the control only on noErr.
  if (GetControlByID(GetWindowRef(), &inID, &control) != noErr) return nullptr;
  return control;
}

ControlRef CXWindow::FindControlByID(UInt32 inSignature, SInt32 inID) const {
  return FindControlByID(ControlID{inSignature, inID});
}

OSStatus CXWindow::EnableControlByID(ControlID inID) {
  ControlRef control = nullptr;
  const OSStatus err = GetControlByID(GetWindowRef(), &inID, &control);
  if (err == noErr) EnableControl(control);
  return err;
}

OSStatus CXWindow::DisableControlByID(ControlID inID) {
  ControlRef control = nullptr;
  const OSStatus err = GetControlByID(GetWindowRef(), &inID, &control);
  if (err == noErr) DisableControl(control);
  return err;
}

OSStatus CXWindow::ShowControlByID(ControlID inID) {
  ControlRef control = nullptr;
  const OSStatus err = GetControlByID(GetWindowRef(), &inID, &control);
  if (err == noErr) ShowControl(control);
  return err;
}

OSStatus CXWindow::HideControlByID(ControlID inID) {
  ControlRef control = nullptr;
  const OSStatus err = GetControlByID(GetWindowRef(), &inID, &control);
  if (err == noErr) HideControl(control);
  return err;
}

void CXWindow::FlushPortBuffer() const { HIWindowFlush(GetWindowRef()); }

bool CXWindow::SetHideOnDeactivated(bool inHide) {
  // Answered so that a caller can change the flag for a while and then put it back.
  const bool previous = mHideOnDeactivated;
  mHideOnDeactivated = inHide;
  return previous;
}

Point CXWindow::GetMinimumSize() const { return Point{mMinMaxSize.top, mMinMaxSize.left}; }

Point CXWindow::GetMaximumSize() const { return Point{mMinMaxSize.bottom, mMinMaxSize.right}; }

OSStatus CXWindow::FinishCreateSelf() { return noErr; }

// --- Events ---

namespace {

// The four parameters of a raw key event; false when one cannot be read.
bool ReadKey(EventRef inEvent, char* outChar, UInt32* outCode, UInt32* outModifiers, UInt32* outKeyboard) {
  // The reads stop at the first failure, leaving the later outputs untouched, so the values count
  // only when the answer is true.
  return GetEventParameter(inEvent, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof(*outChar), nullptr,
                           outChar) == noErr &&
         GetEventParameter(inEvent, kEventParamKeyCode, typeUInt32, nullptr, sizeof(*outCode), nullptr, outCode) ==
             noErr &&
         GetEventParameter(inEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(*outModifiers), nullptr,
                           outModifiers) == noErr &&
         GetEventParameter(inEvent, kEventParamKeyboardType, typeUInt32, nullptr, sizeof(*outKeyboard), nullptr,
                           outKeyboard) == noErr;
}

// Turns edges into origin and size: left 10, top 20, right 210, bottom 120 become the origin (10,
// 20) and the size 200 by 100.
CGRect RectOf(const Rect& inRect) {
  return CGRectMake(inRect.left, inRect.top, inRect.right - inRect.left, inRect.bottom - inRect.top);
}

}  // namespace

OSStatus CXWindow::HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) {
  const UInt32 eventClass = GetEventClass(inEvent);
  const UInt32 kind = GetEventKind(inEvent);
  // A branch that does not match or cannot read its parameters leaves this value, and the event
  // then goes on to TWindow at the end.
  OSStatus result = eventNotHandledErr;
  if (eventClass == kEventClassMouse && kind == kEventMouseMoved) {
    WindowRef window = nullptr;
    GetEventParameter(inEvent, kEventParamWindowRef, typeWindowRef, nullptr, sizeof(window), nullptr, &window);
    // A move over another window is not taken here and stays unhandled.
    if (window == GetWindowRef()) result = AdjustMouse(inEvent);
  } else if (eventClass == kEventClassKeyboard && (kind == kEventRawKeyDown || kind == kEventRawKeyUp)) {
    char charCode = 0;
    UInt32 keyCode = 0, modifiers = 0, keyboard = 0;
    if (ReadKey(inEvent, &charCode, &keyCode, &modifiers, &keyboard)) {
      result = kind == kEventRawKeyDown ? HandleKeyDown(inCallRef, charCode, keyCode, modifiers, keyboard)
                                        : HandleKeyUp(inCallRef, charCode, keyCode, modifiers, keyboard);
    }
  } else if (eventClass == kEventClassTextInput && kind == kEventTextInputUnicodeForKeyEvent) {
    EventRef raw = nullptr;
    char charCode = 0;
    UInt32 keyCode = 0, modifiers = 0, keyboard = 0;
    // The text input event wraps the key event that caused it; the character, key code and
    // modifiers are read from that inner event, not from inEvent.
    if (GetEventParameter(inEvent, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof(raw), nullptr,
                          &raw) != noErr ||
        raw == nullptr) {
      DoErrorDebug("CXWindow::HandleEvent() a text input without its key event", err_NilPointer);
    } else if (ReadKey(raw, &charCode, &keyCode, &modifiers, &keyboard)) {
      result = HandleKeyPress(inCallRef, charCode, keyCode, modifiers, keyboard);
    }
  } else if (eventClass == kEventClassWindow && kind == kEventWindowBoundsChanging) {
    UInt32 attributes = 0;
    Rect original{}, current{};
    GetEventParameter(inEvent, kEventParamAttributes, typeUInt32, nullptr, sizeof(attributes), nullptr, &attributes);
    GetEventParameter(inEvent, kEventParamOriginalBounds, typeQDRectangle, nullptr, sizeof(original), nullptr,
                      &original);
    GetEventParameter(inEvent, kEventParamCurrentBounds, typeQDRectangle, nullptr, sizeof(current), nullptr, &current);
    // The result is left alone on purpose of the flow: BoundsChanged only observes, and TWindow
    // still gets the event. Parameters that could not be read arrive as zeros.
    BoundsChanged(attributes, RectOf(original), RectOf(current));
  }
  if (result != eventNotHandledErr) return result;
  return TWindow::HandleEvent(inCallRef, inEvent);
}

// HandleEvent can act on these events only after the matching code was given here. Each call adds
// one group, so a window that wants several calls it once for each.
OSStatus CXWindow::ActivateInterface(UInt32 inInterface) {
  switch (inInterface) {
    case 'adjM': {
      static const EventTypeSpec kMoved[] = {{kEventClassMouse, kEventMouseMoved}};
      return RegisterForEvents(GetEventTypeCount(kMoved), kMoved);
    }
    case 'BndC': {
      static const EventTypeSpec kBounds[] = {{kEventClassWindow, kEventWindowBoundsChanging}};
      return RegisterForEvents(GetEventTypeCount(kBounds), kBounds);
    }
    case 'hdlk': {
      static const EventTypeSpec kKeys[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                            {kEventClassKeyboard, kEventRawKeyUp},
                                            {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent}};
      return RegisterForEvents(GetEventTypeCount(kKeys), kKeys);
    }
    case 'drag':
      return SetAutomaticControlDragTrackingEnabledForWindow(GetWindowRef(), true);
    default:
      return noErr;
  }
}

OSStatus CXWindow::AdjustMouse(EventRef inEvent) {
  HIPoint where{0, 0};
  if (OSStatus err = GetEventParameter(inEvent, kEventParamWindowMouseLocation, typeHIPoint, nullptr, sizeof(where),
                                       nullptr, &where);
      err != noErr) {
    return err;
  }
  ControlRef content = GetRootControl();
  HIViewRef hit = nullptr;
  // A null source view stands for window coordinates, the system the event's location is in; the
  // hit test needs the point in the content view's own.
  if (content != nullptr && HIViewConvertPoint(&where, nullptr, content) == noErr) {
    HIViewGetSubviewHit(content, &where, true, &hit);
  }
  if (CXView* view = CXView::GetXViewRef(hit)) {
    TCarbonEvent event(inEvent);
    // The view may decline with eventNotHandledErr, which leads to the arrow below; any other
    // answer, errors included, is final.
    const SInt32 result = view->AdjustMouse(event);
    if (result != eventNotHandledErr) return result;
  }
  SetThemeCursor(kThemeArrowCursor);
  // Counts as handled, so HandleEvent does not pass the move to TWindow.
  return noErr;
}

void CXWindow::BoundsChanged(UInt32, const CGRect&, const CGRect&) {}

// These defaults decline the key, which sends it on to TWindow; an override that uses a key must
// answer something else to stop it there.
OSStatus CXWindow::HandleKeyPress(EventHandlerCallRef, char, UInt32, UInt32, UInt32) { return eventNotHandledErr; }
OSStatus CXWindow::HandleKeyDown(EventHandlerCallRef, char, UInt32, UInt32, UInt32) { return eventNotHandledErr; }
OSStatus CXWindow::HandleKeyUp(EventHandlerCallRef, char, UInt32, UInt32, UInt32) { return eventNotHandledErr; }

// --- Sizes and moves ---

OSStatus CXWindow::ResizeWindowTo(SInt16 inWidth, SInt16 inHeight) {
  Rect content{};
  OSStatus err = GetWindowBounds(GetWindowRef(), kWindowContentRgn, &content);
  if (err == noErr) {
    // The top-left corner stays and the far edges move: a left of 50 and a width of 400 put the
    // right edge at 450.
    content.right = static_cast<SInt16>(content.left + inWidth);
    content.bottom = static_cast<SInt16>(content.top + inHeight);
    err = SetWindowBounds(GetWindowRef(), kWindowContentRgn, &content);
  }
  if (err != noErr) DoErrorDebug("CXWindow::ResizeWindowTo() failed", err);
  return err;
}

OSStatus CXWindow::MoveWindowBy(SInt16 inDX, SInt16 inDY) {
  Rect structure{};
  if (OSStatus err = GetBounds(&structure); err != noErr) {
    DoErrorDebug("CXWindow::MoveWindowBy() failed", err);
    return err;
  }
  return MoveTopLeftOfContentTo(static_cast<SInt16>(structure.left + inDX), static_cast<SInt16>(structure.top + inDY));
}

OSStatus CXWindow::MoveTopLeftOfContentTo(SInt16 inH, SInt16 inV) {
  MoveWindow(GetWindowRef(), inH, inV, false);
  return noErr;
}

OSStatus CXWindow::SetContentSize(SInt16 inWidth, SInt16 inHeight) {
  // The last argument adds newly exposed content to the update region, so it gets redrawn.
  SizeWindow(GetWindowRef(), inWidth, inHeight, true);
  return noErr;
}

OSStatus CXWindow::MaximazeWindowToMainDisplay(SInt32 inLeftMargin, SInt32 inTopMargin) {
  Rect area{};
  if (OSStatus err = GetAvailableWindowPositioningBounds(GetMainDevice(), &area); err != noErr) {
    DoErrorDebug("CXWindow::MaximazeWindowToMainDisplay()", err);
    return err;
  }
  // Only the left and top edges move in, so a margin shrinks the window. In an area from 0 to 1440
  // a left margin of 200 gives a left of 200, while one of 1500 would leave no width and is
  // ignored.
  if (inLeftMargin < area.right - area.left) area.left = static_cast<SInt16>(area.left + inLeftMargin);
  if (inTopMargin < area.bottom - area.top) area.top = static_cast<SInt16>(area.top + inTopMargin);
  // Set as the structure region, so the title bar and frame also lie within the area.
  SetWindowBounds(GetWindowRef(), kWindowStructureRgn, &area);
  return noErr;
}
