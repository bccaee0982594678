// Mouse and keyboard input turned into the platform's events, and the mouse tracking calls.
#include "Toolbox/Qt/Input/TBInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QStyleHints>
#include <cmath>
#include <limits>

#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Qt/Host/TBQtHost.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Menus/TBMenuBar.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/QuickDraw.h"

namespace platform::toolbox {
namespace {

// Turns the desktop's presses, moves, wheels and keys into Carbon events and sends them to the
// view under the mouse, the focused view or the window. One state record is shared by these
// handlers and the tracking calls: a press sets the button flag and remembers its view, drags
// follow that view, and a release clears the flag. Tracking loops entered from a press pull
// further input from the host and update the same record, so the flag must be set before the press
// is sent. Views are held as QPointers, which become null when the widget is destroyed.
struct MouseState {
  bool down = false;
  HIPoint global{0, 0};
  // Minus infinity makes the time since the last press infinite, so the first press cannot count
  // as a second click.
  double lastPressTime = -std::numeric_limits<double>::infinity();
  HIPoint lastPressGlobal{0, 0};
  // Only compared with the window of a new press and never dereferenced, so it may outlive the
  // window.
  WindowRef lastPressWindow = nullptr;
  UInt32 clickCount = 0;
  QPointer<QWidget> under;       // the program's view the mouse is over
  QPointer<QWidget> pressed;     // the view the press went to
  QPointer<QWidget> qtPressed;   // a standard control a scripted press went to
  bool forwardingWheel = false;  // a scripted wheel given to a standard control as Qt's
};

// Allocated once and never deleted, so no destructor runs on it at exit while widgets are being
// torn down.
MouseState& Mouse() {
  static auto* sMouse = new MouseState;
  return *sMouse;
}

// Shared by click counting and WaitMouseMoved, along each axis separately: a second press exactly
// 4 away still counts as a repeat, and a move of exactly 4 already counts as moved.
constexpr CGFloat kClickDistance = 4;

// A window a queued event names may have been disposed of and freed since: the list is asked first.
bool IsLiveWindow(WindowRef inWindow) {
  // The order matters: mDisposed is read through the pointer, so the list must first confirm that
  // the pointer still names a window.
  return IsListedWindow(inWindow) && !inWindow->mDisposed && RootRecord(inWindow) != nullptr;
}

// Returns a new event that the caller owns, normally handed straight to Send, or null if it could
// not be created. The location is given twice, in global coordinates and in the window's root
// coordinates.
EventRef NewMouseEvent(UInt32 inKind, WindowRef inWindow, const HIPoint& inRoot, const HIPoint& inGlobal,
                       UInt32 inModifiers) {
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassMouse, inKind, 0, kEventAttributeUserEvent, &event) != noErr) return nullptr;
  SetEventParameter(event, kEventParamMouseLocation, typeHIPoint, sizeof(HIPoint), &inGlobal);
  SetEventParameter(event, kEventParamWindowMouseLocation, typeHIPoint, sizeof(HIPoint), &inRoot);
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
  SetEventParameter(event, kEventParamWindowRef, typeWindowRef, sizeof(WindowRef), &inWindow);
  return event;
}

// Takes over the caller's reference and releases it whatever the handlers answer, so the event
// must not be used afterwards. A null view sends to the window's target. A null event gives
// memFullErr, which differs from eventNotHandledErr, so callers do not go on to their default
// handling.
OSStatus Send(EventRef inEvent, ControlRef inView, WindowRef inWindow) {
  if (inEvent == nullptr) return memFullErr;
  const OSStatus status =
      SendEventToEventTarget(inEvent, inView != nullptr ? &inView->mTarget : GetWindowEventTarget(inWindow));
  ReleaseEvent(inEvent);
  return status;
}

// Asks the view itself which part lies under a point in its own coordinates. A view that does not
// answer noErr counts as having no part there.
ControlPartCode HitTest(ControlRef inView, const HIPoint& inLocal) {
  ControlPartCode part = kControlNoPart;
  EventRef event = NewControlEvent(kEventControlHitTest, inView);
  if (event == nullptr) return part;
  SetEventParameter(event, kEventParamMouseLocation, typeHIPoint, sizeof(HIPoint), &inLocal);
  if (SendToViewOnly(inView, event) == noErr) {
    GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part), nullptr, &part);
  }
  ReleaseEvent(event);
  return part;
}

// Goes through the owner window's root coordinates, so the view must still belong to a window.
HIPoint LocalOfGlobal(ControlRef inView, const HIPoint& inGlobal) {
  HIPoint point = RootOfGlobal(inView->mOwner, inGlobal);
  HIViewConvertPoint(&point, nullptr, inView);
  return point;
}

// The platform's tracking for a view that leaves its track event: the part hilited while the mouse is
// over it, until the release; the part under the release.
ControlPartCode DefaultTrack(ControlRef inView, ControlPartCode inPart) {
  HIViewSetHilite(inView, inPart);
  MouseTrackingResult result = kMouseTrackingMouseDown;
  ControlPartCode part = inPart;
  // Handlers run during tracking can dispose of the view or take it out of its window, so both are
  // tested again before each turn. If the button is already up, the first tracking call reports
  // mouse up at once and the body runs a single time.
  while (result != kMouseTrackingMouseUp && result != kMouseTrackingUserCancelled && WidgetOf(inView) != nullptr &&
         inView->mOwner != nullptr) {
    Point where{};
    UInt32 modifiers = 0;
    if (TrackMouseLocationWithOptions(nullptr, 0, kEventDurationForever, &where, &modifiers, &result) != noErr) break;
    // Uses the stored global position, which keeps its fractions, and not the rounded Point the
    // tracking call returns.
    part = HitTest(inView, LocalOfGlobal(inView, Mouse().global));
    // Leaving the pressed part removes the hilite and coming back restores it; a neighbouring part
    // is not hilited in its place.
    HIViewSetHilite(inView, part == inPart ? inPart : ControlPartCode{kControlNoPart});
  }
  if (WidgetOf(inView) != nullptr) HIViewSetHilite(inView, kControlNoPart);
  return result == kMouseTrackingUserCancelled ? ControlPartCode{kControlNoPart} : part;
}

// The click on one of the program's views: hit test, track, hit.
void ClickView(ControlRef inView, const HIPoint& inLocal, const HIPoint& inRoot, UInt32 inModifiers, UInt32 inCount) {
  ControlPartCode part = HitTest(inView, inLocal);
  // A view without a part at this point is not tracked and gets no hit. The widget is tested again
  // because the hit test ran the view's own handler.
  if (part <= kControlNoPart || WidgetOf(inView) == nullptr) return;
  EventRef track = NewControlEvent(kEventControlTrack, inView);
  if (track == nullptr) return;
  SetEventParameter(track, kEventParamMouseLocation, typeHIPoint, sizeof(HIPoint), &inLocal);
  SetEventParameter(track, kEventParamWindowMouseLocation, typeHIPoint, sizeof(HIPoint), &inRoot);
  SetEventParameter(track, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
  SetEventParameter(track, kEventParamClickCount, typeUInt32, sizeof(inCount), &inCount);
  // The same parameter carries the pressed part in and the tracked part out, so a handler that
  // answers noErr without changing it reports the pressed part.
  SetEventParameter(track, kEventParamControlPart, typeControlPartCode, sizeof(part), &part);
  const OSStatus status = SendToViewOnly(inView, track);
  UInt32 modifiers = inModifiers;
  if (status == noErr) {
    ControlPartCode tracked = kControlNoPart;
    GetEventParameter(track, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(tracked), nullptr, &tracked);
    // A handler may replace the modifiers with those held at the release; otherwise the ones from
    // the press are read back and go with the hit.
    GetEventParameter(track, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr, &modifiers);
    part = tracked;
  } else if (status == eventNotHandledErr) {
    part = DefaultTrack(inView, part);
  } else {
    // An error other than eventNotHandledErr ends the click without default tracking and without a
    // hit.
    part = kControlNoPart;
  }
  ReleaseEvent(track);
  // A view disposed by its own tracking handler hears nothing more.
  if (part != kControlNoPart && WidgetOf(inView) != nullptr && inView->mOwner != nullptr) {
    SendControlHit(inView, part, modifiers);
  }
}

// A scripted press on a standard control: the widget takes it as the user's.
// A press, move (with the button held) or release given to a standard control's widget as the window
// system gives it.
void SendQtMouse(QWidget* inWidget, WindowRef inWindow, const HIPoint& inRoot, QEvent::Type inType,
                 UInt32 inModifiers) {
  QWidget* structure = TBWindowStructure(inWindow);
  if (inWidget == nullptr || structure == nullptr) return;
  const Rect widths = StructureWidgetInsets(inWindow);
  // Root coordinates start at the window's structure, while the structure widget begins inside the
  // insets. With insets of 4 left and 24 top, root (104, 74) becomes (100, 50) in the widget.
  const QPointF inStructure(inRoot.x - widths.left, inRoot.y - widths.top);
  const QPointF local = inWidget->mapFrom(structure, inStructure);
  const HIPoint global = GlobalOfRoot(inWindow, inRoot);
  // Qt wants the button that caused the event apart from the buttons still held: a move has no
  // cause but holds the left one, a release is caused by the left one and holds none.
  const Qt::MouseButton button = inType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(inType, local, QPointF(global.x, global.y), button,
                    inType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, QtModifiers(inModifiers));
  // An event the widget leaves goes up to its parents, and a program view among them hands a move back
  // here: given once, it is not given again from inside (a popup held in a placeholder of a pane).
  // Main thread only; the flag is put back however the delivery ends.
  static bool sSending = false;
  if (sSending) return;
  // The destructor clears the flag on leaving the function, also when a handler throws, so that
  // later mouse events are not dropped.
  struct Sending {
    Sending() { sSending = true; }
    ~Sending() { sSending = false; }
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;
  } sending;
  QCoreApplication::sendEvent(inWidget, &event);
}

void PressQtWidget(QWidget* inWidget, WindowRef inWindow, const HIPoint& inRoot, bool inPress, UInt32 inModifiers) {
  SendQtMouse(inWidget, inWindow, inRoot, inPress ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease,
              inModifiers);
}

// The caller owns the returned event. KeyDown also puts it inside the text input event, so there
// it has to last until both have been sent.
EventRef NewRawKeyEvent(UInt32 inKind, const KeyCodes& inCodes, UInt32 inModifiers) {
  EventRef raw = nullptr;
  if (CreateEvent(nullptr, kEventClassKeyboard, inKind, 0, kEventAttributeUserEvent, &raw) != noErr) return nullptr;
  const UInt32 keyboard = 0;
  SetEventParameter(raw, kEventParamKeyMacCharCodes, typeChar, 1, &inCodes.charCode);
  SetEventParameter(raw, kEventParamKeyCode, typeUInt32, sizeof(inCodes.keyCode), &inCodes.keyCode);
  SetEventParameter(raw, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
  SetEventParameter(raw, kEventParamKeyboardType, typeUInt32, sizeof(keyboard), &keyboard);
  return raw;
}

// 'keyb' modifiers changed to the window, with the modifiers now held.
bool ModifiersChanged(WindowRef inWindow, UInt32 inModifiers) {
  // True only if a handler answered noErr; an event that could not be created counts as not taken.
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyModifiersChanged, 0, kEventAttributeUserEvent, &event) !=
      noErr) {
    return false;
  }
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
  const OSStatus taken = SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
  ReleaseEvent(event);
  return taken == noErr;
}

}  // namespace

namespace {
bool sScriptedKey = false;
}  // namespace

bool DeliveringScriptedKey() { return sScriptedKey; }
void SetDeliveringScriptedKey(bool inDelivering) { sScriptedKey = inDelivering; }

bool MouseButtonDown() { return Mouse().down; }
void SetMouseButtonDown(bool inDown) { Mouse().down = inDown; }
HIPoint LastGlobalMouse() { return Mouse().global; }
void SetLastGlobalMouse(const HIPoint& inGlobal) { Mouse().global = inGlobal; }
// Replaces the whole record, so the button counts as up, remembered views are forgotten and the
// next press starts at a click count of 1.
void ResetInput() { Mouse() = MouseState{}; }

// Finds the window through the record of the structure widget around the given one; null if that
// widget has no record.
WindowRef WindowOfWidget(const QWidget* inWidget) {
  OpaqueControlRef* root = RecordOf(StructureWidgetOf(inWidget));
  return root != nullptr ? root->mOwner : nullptr;
}

// The reverse of the conversion in SendQtMouse: the insets are added to the position in the
// structure widget. Without a window the local point comes back unchanged.
HIPoint RootPointOfWidget(const QWidget* inWidget, const QPointF& inLocal) {
  QWidget* structure = StructureWidgetOf(inWidget);
  OpaqueControlRef* root = RecordOf(structure);
  WindowRef window = root != nullptr ? root->mOwner : nullptr;
  if (window == nullptr) return HIPoint{static_cast<CGFloat>(inLocal.x()), static_cast<CGFloat>(inLocal.y())};
  const QPointF inStructure = inWidget->mapTo(structure, inLocal);
  const Rect widths = StructureWidgetInsets(window);
  return HIPoint{static_cast<CGFloat>(inStructure.x() + widths.left), static_cast<CGFloat>(inStructure.y() + widths.top)};
}

// mBounds places the content, while root coordinates count from the structure's corner, so the
// widths are subtracted. With bounds at (200, 100) and widths of 4 left and 24 top, root (10, 30)
// is global (206, 106).
HIPoint GlobalOfRoot(WindowRef inWindow, const HIPoint& inRootPoint) {
  if (inWindow == nullptr) return inRootPoint;
  const Rect widths = Host().StructureWidths(inWindow);
  return HIPoint{inRootPoint.x + inWindow->mBounds.left - widths.left, inRootPoint.y + inWindow->mBounds.top - widths.top};
}

// Must stay the exact inverse of GlobalOfRoot: global (206, 106) in that same window gives root
// (10, 30) again.
HIPoint RootOfGlobal(WindowRef inWindow, const HIPoint& inGlobal) {
  if (inWindow == nullptr) return inGlobal;
  const Rect widths = Host().StructureWidths(inWindow);
  return HIPoint{inGlobal.x - inWindow->mBounds.left + widths.left, inGlobal.y - inWindow->mBounds.top + widths.top};
}

void MouseDown(WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers, UInt16 inButton, double inTime) {
  if (!IsLiveWindow(inWindow)) return;
  MouseState& mouse = Mouse();
  const HIPoint global = GlobalOfRoot(inWindow, inRootPoint);
  // Qt gives milliseconds, while the press times compared here are in seconds.
  const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
  // Each press is measured from the one before it, not from the first. With an interval of 0.5 s,
  // presses at 1.0, 1.4 and 1.8 in one place count 1, 2 and 3, and one at 2.5 starts again at 1.
  const bool again = mouse.lastPressWindow == inWindow && inTime - mouse.lastPressTime <= interval &&
                     std::fabs(global.x - mouse.lastPressGlobal.x) <= kClickDistance &&
                     std::fabs(global.y - mouse.lastPressGlobal.y) <= kClickDistance;
  mouse.clickCount = again ? mouse.clickCount + 1 : 1;
  mouse.lastPressTime = inTime;
  mouse.lastPressGlobal = global;
  mouse.lastPressWindow = inWindow;
  // Set before any event is sent: a handler may start tracking from within the press, and with the
  // flag still false TrackMouseLocation would report mouse up at once.
  mouse.down = true;
  mouse.global = global;

  HIPoint local{0, 0};
  OpaqueControlRef* view = ClickTarget(inWindow, inRootPoint, &local);
  // Drags go to this view until the next press, wherever the mouse then is.
  mouse.pressed = WidgetOf(view);
  // Handlers may dispose of the window or the view while the press is delivered; the references
  // keep both records readable for the tests that follow.
  CFRetain(inWindow);
  if (view != nullptr) CFRetain(view);
  EventRef down = NewMouseEvent(kEventMouseDown, inWindow, inRootPoint, global, inModifiers);
  if (down != nullptr) {
    SetEventParameter(down, kEventParamClickCount, typeUInt32, sizeof(mouse.clickCount), &mouse.clickCount);
    SetEventParameter(down, kEventParamMouseButton, typeMouseButton, sizeof(inButton), &inButton);
  }
  const OSStatus taken = Send(down, view, inWindow);
  // Looked up after the event was sent, since a handler may have taken the widget away.
  QWidget* widget = WidgetOf(view);
  // The default click follows only if no handler took the press. A handler that answers noErr has
  // dealt with it, and a disabled view or a disposed window gets nothing further.
  if (taken == eventNotHandledErr && widget != nullptr && widget->isEnabled() && !inWindow->mDisposed) {
    if (view->mProgramView) {
      ClickView(view, local, inRootPoint, inModifiers, mouse.clickCount);
    } else if (!view->mRoot && view != TBWindowContentRecord(inWindow)) {
      // Recorded before the press is delivered, so that drags and the release go to this control
      // even if they arrive while it is still handling the press.
      mouse.qtPressed = widget;
      PressQtWidget(widget, inWindow, inRootPoint, true, inModifiers);
    }
  }
  if (view != nullptr) CFRelease(view);
  CFRelease(inWindow);
}

void MouseUp(WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers) {
  MouseState& mouse = Mouse();
  // Cleared before the window is tested, so a release still ends the press when its window has
  // gone meanwhile.
  mouse.down = false;
  if (!IsLiveWindow(inWindow)) return;
  mouse.global = GlobalOfRoot(inWindow, inRootPoint);
  if (QWidget* pressed = mouse.qtPressed.data()) {
    // Forgotten before the release is delivered, so that input arriving from inside that delivery
    // is no longer routed to the control. No mouse up event is sent to the platform's handlers in
    // this case.
    mouse.qtPressed = nullptr;
    PressQtWidget(pressed, inWindow, inRootPoint, false, inModifiers);
    return;
  }
  HIPoint local{0, 0};
  // The release goes to the view now under the mouse, which may be another than the one pressed.
  OpaqueControlRef* view = ClickTarget(inWindow, inRootPoint, &local);
  Send(NewMouseEvent(kEventMouseUp, inWindow, inRootPoint, mouse.global, inModifiers), view, inWindow);
}

void MouseMoved(WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers) {
  if (!IsLiveWindow(inWindow)) return;
  MouseState& mouse = Mouse();
  mouse.global = GlobalOfRoot(inWindow, inRootPoint);
  CFRetain(inWindow);
  // May run handlers that dispose of the window, which is why it is tested again below before the
  // view is looked up.
  UpdateTrackingAreas(inWindow, inRootPoint);
  HIPoint local{0, 0};
  OpaqueControlRef* view = IsLiveWindow(inWindow) ? ClickTarget(inWindow, inRootPoint, &local) : nullptr;
  // Only the program's own views get entered and exited events; over a standard control or empty
  // content the mouse counts as over none.
  QWidget* under = view != nullptr && view->mProgramView ? WidgetOf(view) : nullptr;
  // Going from view A to view B sends exited to A, then entered and moved to B. A view destroyed
  // in between reads as null here and gets no exited event.
  if (under != mouse.under.data()) {
    if (OpaqueControlRef* left = RecordOf(mouse.under.data())) {
      Send(NewMouseEvent(kEventMouseExited, inWindow, inRootPoint, mouse.global, inModifiers), left, inWindow);
    }
    // Stored before the entered event is sent, so a move handled from inside it does not enter the
    // same view twice.
    mouse.under = under;
    if (view != nullptr && under != nullptr) {
      Send(NewMouseEvent(kEventMouseEntered, inWindow, inRootPoint, mouse.global, inModifiers), view, inWindow);
    }
  }
  if (IsLiveWindow(inWindow)) {
    // Looked up again because the exited and entered handlers may have moved, hidden or removed
    // views.
    view = ClickTarget(inWindow, inRootPoint, &local);
    Send(NewMouseEvent(kEventMouseMoved, inWindow, inRootPoint, mouse.global, inModifiers), view, inWindow);
  }
  CFRelease(inWindow);
}

void MouseDragged(WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers) {
  if (!IsLiveWindow(inWindow)) return;
  MouseState& mouse = Mouse();
  mouse.global = GlobalOfRoot(inWindow, inRootPoint);
  if (QWidget* pressed = mouse.qtPressed.data()) {
    // A standard control tracks its own press.
    SendQtMouse(pressed, inWindow, inRootPoint, QEvent::MouseMove, inModifiers);
    return;
  }
  OpaqueControlRef* view = RecordOf(mouse.pressed.data());
  // If the pressed view is gone or now belongs to another window, the drag goes to this window
  // itself.
  if (view != nullptr && view->mOwner != inWindow) view = nullptr;
  CFRetain(inWindow);
  Send(NewMouseEvent(kEventMouseDragged, inWindow, inRootPoint, mouse.global, inModifiers), view, inWindow);
  CFRelease(inWindow);
}

void MouseLeftWindow(WindowRef inWindow) {
  if (!IsLiveWindow(inWindow)) return;
  // A point far outside the window, so that no tracking area still contains the mouse.
  UpdateTrackingAreas(inWindow, HIPoint{-1e9f, -1e9f});
  MouseState& mouse = Mouse();
  if (OpaqueControlRef* left = RecordOf(mouse.under.data()); left != nullptr && left->mOwner == inWindow) {
    const HIPoint root = RootOfGlobal(inWindow, mouse.global);
    // Cleared first, so that a handler causing another leave or move does not get a second exited
    // event.
    mouse.under = nullptr;
    Send(NewMouseEvent(kEventMouseExited, inWindow, root, mouse.global, 0), left, inWindow);
  }
}

void MouseWheel(WindowRef inWindow, const HIPoint& inRootPoint, UInt16 inAxis, SInt32 inLines, UInt32 inModifiers,
                bool inScripted) {
  // The flag is set while a wheel is handed to a Qt widget; if that widget passes it up and it
  // comes back here, it is ignored and does not go round again.
  if (!IsLiveWindow(inWindow) || Mouse().forwardingWheel) return;
  const HIPoint global = GlobalOfRoot(inWindow, inRootPoint);
  HIPoint local{0, 0};
  OpaqueControlRef* view = ClickTarget(inWindow, inRootPoint, &local);
  EventRef wheel = NewMouseEvent(kEventMouseWheelMoved, inWindow, inRootPoint, global, inModifiers);
  if (wheel != nullptr) {
    SetEventParameter(wheel, kEventParamMouseWheelAxis, typeMouseWheelAxis, sizeof(inAxis), &inAxis);
    SetEventParameter(wheel, kEventParamMouseWheelDelta, typeSInt32, sizeof(inLines), &inLines);
  }
  CFRetain(inWindow);
  if (view != nullptr) CFRetain(view);
  const OSStatus taken = Send(wheel, view, inWindow);
  QWidget* widget = WidgetOf(view);
  // Only a scripted wheel that no handler took is given to the control's widget, and only for a
  // standard control, not for a program view, the root or the content.
  if (inScripted && taken == eventNotHandledErr && widget != nullptr && !view->mProgramView && !view->mRoot &&
      view != TBWindowContentRecord(inWindow) && !inWindow->mDisposed) {
    // As the window system would give it: a notch is the desktop's lines per notch.
    const int perNotch = std::max(1, QGuiApplication::styleHints()->wheelScrollLines());
    // Qt counts 120 units of angle to a notch: 6 lines at 3 lines per notch give 240, two notches.
    // The product is taken in 64 bits and clamped, so a huge line count cannot overflow the int.
    const int angle = static_cast<int>(std::clamp<long long>(static_cast<long long>(inLines) * 120 / perNotch,
                                                             -(1 << 24), 1 << 24));
    const QPoint delta = inAxis == kEventMouseWheelAxisX ? QPoint(angle, 0) : QPoint(0, angle);
    QWidget* structure = TBWindowStructure(inWindow);
    const Rect widths = StructureWidgetInsets(inWindow);
    const QPointF inStructure(inRootPoint.x - widths.left, inRootPoint.y - widths.top);
    const QPointF at = structure != nullptr ? widget->mapFrom(structure, inStructure) : QPointF();
    QWheelEvent event(at, QPointF(global.x, global.y), QPoint(), delta, Qt::NoButton, QtModifiers(inModifiers),
                      Qt::NoScrollPhase, false);
    Mouse().forwardingWheel = true;
    QCoreApplication::sendEvent(widget, &event);
    Mouse().forwardingWheel = false;
  }
  if (view != nullptr) CFRelease(view);
  CFRelease(inWindow);
}

// Sends the raw key to the window, then the text input event to the focus, and returns true if
// either was taken. Modifier keys, command keys and keys without a character code leave earlier.
bool KeyDown(WindowRef inWindow, int inQtKey, const QString& inText, UInt32 inModifiers, bool inKeypad, bool inRepeat) {
  if (!IsLiveWindow(inWindow)) return false;
  if (IsModifierKey(inQtKey)) {
    // The key's own bit is added, so the event shows the state after the press; the repeats of a
    // held modifier are dropped.
    return !inRepeat && ModifiersChanged(inWindow, inModifiers | ModifierOfKey(inQtKey));
  }
  // The menu bar's command keys come first, in every window (floating windows and dialogs too).
  if (!inRepeat && MatchCommandKey(inWindow, inQtKey, inModifiers)) return true;
  const KeyCodes codes = KeyCodesOf(inQtKey, inText, inKeypad);
  // A key that maps to no character code sends no event and is reported as not taken.
  if (codes.charCode == 0) return false;
  EventRef raw = NewRawKeyEvent(inRepeat ? kEventRawKeyRepeat : kEventRawKeyDown, codes, inModifiers);
  if (raw == nullptr) return false;
  CFRetain(inWindow);
  const OSStatus rawTaken = SendEventToEventTarget(raw, GetWindowEventTarget(inWindow));
  OSStatus textTaken = eventNotHandledErr;
  if (!inWindow->mDisposed) {
    EventRef text = nullptr;
    if (CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent, 0, kEventAttributeUserEvent,
                    &text) == noErr) {
      SetEventParameter(text, kEventParamTextInputSendKeyboardEvent, typeEventRef, sizeof(EventRef), &raw);
      QString typed = inText;
      // A printable key with the command key typed its own character, not the control character.
      const bool printableKey = inQtKey >= 0x20 && inQtKey < 0x7F;
      // With Control or Command held, the text can arrive as a control character: 0x03 for the C
      // key, whose key code 0x43 is printable, is replaced by the mapped character. Return keeps
      // its own text, since its Qt key code lies outside the printable range.
      if (typed.isEmpty() || (printableKey && typed.at(0).unicode() < 0x20)) typed = QChar(codes.charCode);
      // The size is in bytes, not characters: two UTF-16 units make 4.
      SetEventParameter(text, kEventParamTextInputSendText, typeUnicodeText,
                        static_cast<ByteCount>(typed.size() * sizeof(UniChar)), typed.utf16());
      ControlRef focus = nullptr;
      GetKeyboardFocus(inWindow, &focus);
      // Without a focused view the text goes to the window's target.
      textTaken = SendEventToEventTarget(text, focus != nullptr ? &focus->mTarget : GetWindowEventTarget(inWindow));
      ReleaseEvent(text);
    }
  }
  // Released only now because the text event refers to it while its handlers run.
  ReleaseEvent(raw);
  CFRelease(inWindow);
  return rawTaken == noErr || textTaken == noErr;
}

bool KeyUp(WindowRef inWindow, int inQtKey, const QString& inText, UInt32 inModifiers, bool inKeypad) {
  if (!IsLiveWindow(inWindow)) return false;
  // The released key's bit is removed, so the event shows the modifiers that remain.
  if (IsModifierKey(inQtKey)) return ModifiersChanged(inWindow, inModifiers & ~ModifierOfKey(inQtKey));
  const KeyCodes codes = KeyCodesOf(inQtKey, inText, inKeypad);
  if (codes.charCode == 0) return false;
  EventRef raw = NewRawKeyEvent(kEventRawKeyUp, codes, inModifiers);
  if (raw == nullptr) return false;
  const OSStatus taken = SendEventToEventTarget(raw, GetWindowEventTarget(inWindow));
  ReleaseEvent(raw);
  return taken == noErr;
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// --- The tracking calls ---

namespace {

// Point holds v before h, so y comes first. The clamp comes before the narrowing: 40000 becomes
// 32767 and does not wrap to a negative number. A null port leaves the point in global
// coordinates.
Point PortPoint(GrafPtr inPort, const HIPoint& inGlobal) {
  Point point{static_cast<SInt16>(std::lround(std::clamp<double>(inGlobal.y, -32768, 32767))),
              static_cast<SInt16>(std::lround(std::clamp<double>(inGlobal.x, -32768, 32767)))};
  if (inPort != nullptr) QDGlobalToLocalPoint(inPort, &point);
  return point;
}

}  // namespace

// Waits for the next input only while the button is down; otherwise it reports mouse up at once
// with the last known position. Each output pointer may be null, and the return value is noErr
// even on a timeout or a cancel, so callers must look at the result.
OSStatus TrackMouseLocationWithOptions(GrafPtr inPort, OptionBits, EventTimeout inTimeout, Point* outPt,
                                       UInt32* outModifiers, MouseTrackingResult* outResult) {
  MouseTrackingResult result = kMouseTrackingMouseUp;
  UInt32 modifiers = Host().CurrentModifiers();
  if (MouseButtonDown()) {
    // The host takes an absolute time, so the timeout is added to the current event time; a
    // negative timeout, as kEventDurationForever is, waits without limit.
    const double deadline =
        inTimeout < 0 ? std::numeric_limits<double>::infinity() : GetCurrentEventTime() + inTimeout;
    TBTrackingInput input;
    if (!Host().NextTrackingInput(deadline, &input)) {
      // The stored position and the button flag stay as they were, so the caller can simply call
      // again.
      result = kMouseTrackingTimedOut;
    } else {
      modifiers = input.modifiers;
      switch (input.kind) {
        case TBTrackingInput::kMoved:
          SetLastGlobalMouse(input.global);
          result = kMouseTrackingMouseDragged;
          break;
        case TBTrackingInput::kReleased:
          SetLastGlobalMouse(input.global);
          // Ends loops that poll Button or StillDown, and makes a further tracking call return at
          // once.
          SetMouseButtonDown(false);
          result = kMouseTrackingMouseUp;
          break;
        case TBTrackingInput::kModifiersChanged:
          result = kMouseTrackingKeyModifiersChanged;
          break;
        case TBTrackingInput::kCancelled:
          // A cancel also counts as the button being up, but the position stays at the last one
          // noted.
          SetMouseButtonDown(false);
          result = kMouseTrackingUserCancelled;
          break;
      }
    }
  }
  if (outPt != nullptr) *outPt = PortPoint(inPort, LastGlobalMouse());
  if (outModifiers != nullptr) *outModifiers = modifiers;
  if (outResult != nullptr) *outResult = result;
  return noErr;
}

OSStatus TrackMouseLocation(GrafPtr inPort, Point* outPt, MouseTrackingResult* outResult) {
  return TrackMouseLocationWithOptions(inPort, 0, kEventDurationForever, outPt, nullptr, outResult);
}

Boolean Button() { return MouseButtonDown(); }

Boolean StillDown() { return MouseButtonDown(); }

// Tells a drag from a click: true once the mouse is 4 or more away along either axis, false if the
// button comes up first. Starting at h 100, a move to 103 keeps waiting and one to 104 returns
// true.
Boolean WaitMouseMoved(Point inInitialGlobalMouse) {
  while (MouseButtonDown()) {
    TBTrackingInput input;
    if (!Host().NextTrackingInput(std::numeric_limits<double>::infinity(), &input)) return false;
    if (input.kind == TBTrackingInput::kReleased || input.kind == TBTrackingInput::kCancelled) {
      SetLastGlobalMouse(input.global);
      // The release is consumed here and no later call will deliver it, so the shared flag has to
      // be cleared now.
      SetMouseButtonDown(false);
      return false;
    }
    // Modifier changes neither end the wait nor move the mouse.
    if (input.kind != TBTrackingInput::kMoved) continue;
    SetLastGlobalMouse(input.global);
    if (std::fabs(input.global.x - inInitialGlobalMouse.h) >= kClickDistance ||
        std::fabs(input.global.y - inInitialGlobalMouse.v) >= kClickDistance) {
      return true;
    }
  }
  return false;
}

// Gives the position noted by the last mouse input; it does not ask the window system where the
// mouse is now.
void GetGlobalMouse(Point* outGlobalMouse) {
  if (outGlobalMouse != nullptr) *outGlobalMouse = PortPoint(nullptr, LastGlobalMouse());
}

// Converts milliseconds to ticks of a sixtieth of a second: 400 ms gives 24 and 500 ms gives 30.
UInt32 GetDblTime() {
  return static_cast<UInt32>(std::lround(QGuiApplication::styleHints()->mouseDoubleClickInterval() * 60.0 / 1000.0));
}
