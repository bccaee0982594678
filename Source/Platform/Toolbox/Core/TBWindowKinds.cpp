// The kinds of window beside documents: where a sheet sits, drawers docked on a parent, the placing
// methods, the frontmost window of a class, and the program's activation with the floating windows that
// hide while it is inactive.
#include <algorithm>
#include <cmath>

#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/MacWindows.h"

namespace platform::toolbox {

// Works out where sheets, drawers and repositioned windows go, and hides and restores floating
// windows as the program is deactivated and activated. Placing code computes a content rectangle
// and passes it to ApplyWindowContentBounds. A drawer and its parent refer to each other through
// mDrawerParent and mDrawers, and SetDrawerParent and Unhook keep the two in step. Opening or
// closing a drawer sets its flags before the host is told and the event is sent, so handlers see
// the new state.
const std::vector<OpaqueWindowPtr*>& WindowOrderList();

namespace {

bool IsLive(WindowRef inWindow) { return inWindow != nullptr && !inWindow->mDisposed; }

bool IsDrawer(WindowRef inWindow) { return inWindow != nullptr && inWindow->mClass == kDrawerWindowClass; }

SInt16 Clamp16(long inValue) { return static_cast<SInt16>(std::clamp<long>(inValue, -32768, 32767)); }

// The size is kept, but each edge is clamped separately: a window 100 wide at left 32700 has its
// right edge held at 32767.
Rect MovedTo(const Rect& inBounds, long inLeft, long inTop) {
  return Rect{Clamp16(inTop), Clamp16(inLeft), Clamp16(inTop + (inBounds.bottom - inBounds.top)),
              Clamp16(inLeft + (inBounds.right - inBounds.left))};
}

bool KnownEdge(OptionBits inEdge) {
  return inEdge == kWindowEdgeDefault || inEdge == kWindowEdgeTop || inEdge == kWindowEdgeLeft ||
         inEdge == kWindowEdgeBottom || inEdge == kWindowEdgeRight;
}

// The edge a drawer opens on: the one asked for, else its preferred one; the default is the left edge
// when the drawer fits there on the screen, else the right.
OptionBits EdgeToOpen(WindowRef inDrawer, OptionBits inEdge) {
  OptionBits edge = inEdge != kWindowEdgeDefault ? inEdge : inDrawer->mDrawerPreferredEdge;
  if (edge != kWindowEdgeDefault) return edge;
  // Needs a parent, which both callers check first. With the screen's left at 0, a parent frame at
  // 150 and a drawer 200 wide, 150 - 200 is below 0, so the right edge is taken.
  const Rect frame = WindowFrameOfContent(inDrawer->mDrawerParent, inDrawer->mDrawerParent->mBounds);
  const Rect screen = Host().AvailableScreenBounds();
  const SInt16 width = static_cast<SInt16>(inDrawer->mBounds.right - inDrawer->mBounds.left);
  return frame.left - width >= screen.left ? kWindowEdgeLeft : kWindowEdgeRight;
}

void CloseDrawerNow(WindowRef inDrawer) {
  if (!inDrawer->mDrawerOpen) return;
  WindowRef parent = inDrawer->mDrawerParent;
  inDrawer->mDrawerOpen = false;
  inDrawer->mVisible = false;
  Host().DrawerChanged(inDrawer, parent, false);
  // An event handler may dispose the drawer; the extra reference keeps the record until the send
  // has returned.
  CFRetain(inDrawer);
  SendWindowEvent(inDrawer, kEventWindowDrawerClosed);
  CFRelease(inDrawer);
}

// Breaks the link on both sides. Callers close the drawer first, because CloseDrawerNow still
// needs the parent to pass it to the host.
void Unhook(WindowRef inDrawer) {
  WindowRef parent = inDrawer->mDrawerParent;
  if (parent == nullptr) return;
  auto& drawers = parent->mDrawers;
  drawers.erase(std::remove(drawers.begin(), drawers.end(), inDrawer), drawers.end());
  inDrawer->mDrawerParent = nullptr;
}

// Cascading: the first step from the origin, 20 pixels right and down each, at which no other visible
// window of the class has its content's top-left; back to the origin when the steps leave the area.
Rect Cascade(WindowRef inWindow, long inLeft, long inTop, const Rect& inArea) {
  constexpr long kStep = 20;
  const Rect& b = inWindow->mBounds;
  // With windows at (100, 50) and (120, 70) and the origin at (100, 50), the third try gives (140,
  // 90). At most 64 places are tried, the last one 1260 pixels from the origin.
  for (long step = 0; step < 64; ++step) {
    const long left = inLeft + step * kStep;
    const long top = inTop + step * kStep;
    if (left + (b.right - b.left) > inArea.right || top + (b.bottom - b.top) > inArea.bottom) break;
    const bool taken = std::any_of(WindowOrderList().begin(), WindowOrderList().end(), [&](OpaqueWindowPtr* inOther) {
      return inOther != inWindow && inOther->mVisible && inOther->mClass == inWindow->mClass &&
             inOther->mBounds.left == left && inOther->mBounds.top == top;
    });
    if (!taken) return MovedTo(b, left, top);
  }
  return MovedTo(b, inLeft, inTop);
}

// Windows hidden by a deactivation, waiting to be shown again. The pointers are not retained,
// which is why TakeDownDrawers takes its window out of this list.
std::vector<WindowRef>& SuspendHidden() {
  static auto* sWindows = new std::vector<WindowRef>;
  return *sWindows;
}

bool sApplicationActive = true;

}  // namespace

Rect DrawerPanelBounds(WindowRef inDrawer) {
  WindowRef parent = inDrawer->mDrawerParent;
  const Rect& own = inDrawer->mBounds;
  if (parent == nullptr) return own;
  // Docked inside the parent's structure, beside its content (the frame lies around both).
  const Rect content = parent->mBounds;
  const long width = own.right - own.left;
  const long height = own.bottom - own.top;
  const long leading = std::lround(inDrawer->mDrawerLeading);
  const long trailing = std::lround(inDrawer->mDrawerTrailing);
  // Along the edge the drawer spans the parent's content, less the offsets (never less than nothing, and
  // never past the content's end).
  auto span = [&](long inStart, long inEnd, long* outStart, long* outEnd) {
    *outStart = std::min(inStart + leading, inEnd);
    *outEnd = std::max(*outStart, inEnd - trailing);
  };
  long top = 0, left = 0, bottom = 0, right = 0;
  // Parent content of left 200, top 100, bottom 500 with offsets 20 and 30 puts a left drawer 150
  // wide at top 120, bottom 470, right 200, left 50. The default case is the left edge.
  switch (inDrawer->mDrawerCurrentEdge) {
    case kWindowEdgeTop:
      span(content.left, content.right, &left, &right);
      bottom = content.top;
      top = bottom - height;
      break;
    case kWindowEdgeBottom:
      span(content.left, content.right, &left, &right);
      top = content.bottom;
      bottom = top + height;
      break;
    case kWindowEdgeRight:
      span(content.top, content.bottom, &top, &bottom);
      left = content.right;
      right = left + width;
      break;
    default:
      span(content.top, content.bottom, &top, &bottom);
      right = content.left;
      left = right - width;
      break;
  }
  return Rect{Clamp16(top), Clamp16(left), Clamp16(bottom), Clamp16(right)};
}

void PlaceSheet(WindowRef inSheet, WindowRef inParent) {
  const Rect& p = inParent->mBounds;
  const Rect& s = inSheet->mBounds;
  // Centred across the parent: content from 100 to 700 and a sheet 400 wide give 100 + (600 - 400)
  // / 2 = 200. A wider sheet sticks out equally on both sides.
  const long left = p.left + ((p.right - p.left) - (s.right - s.left)) / 2;
  ApplyWindowContentBounds(inSheet, MovedTo(s, left, p.top));
}

void TakeDownDrawers(WindowRef inWindow) {
  if (IsDrawer(inWindow)) {
    CloseDrawerNow(inWindow);
    Unhook(inWindow);
  }
  // The parent's drawers go with it.
  while (!inWindow->mDrawers.empty()) {
    // Taken from the back each time instead of iterating, because Unhook shrinks the list.
    // Unhooking before DisposeWindow also means the disposal starts with no parent link.
    WindowRef drawer = inWindow->mDrawers.back();
    CloseDrawerNow(drawer);
    Unhook(drawer);
    DisposeWindow(drawer);
  }
  auto& hidden = SuspendHidden();
  hidden.erase(std::remove(hidden.begin(), hidden.end(), inWindow), hidden.end());
}

void ResetApplicationActivation() {
  SuspendHidden().clear();
  sApplicationActive = true;
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

OSStatus SetDrawerParent(WindowRef inDrawerWindow, WindowRef inParent) {
  if (!IsLive(inDrawerWindow) || !IsDrawer(inDrawerWindow) || inParent == inDrawerWindow) return paramErr;
  if (inParent != nullptr && (!IsLive(inParent) || IsDrawer(inParent))) return paramErr;
  // Setting the same parent again changes nothing, so an open drawer stays open.
  if (inDrawerWindow->mDrawerParent == inParent) return noErr;
  CloseDrawerNow(inDrawerWindow);
  // From here the drawer is closed and unattached, and it stays so when inParent is null or memory
  // runs out.
  Unhook(inDrawerWindow);
  if (inParent != nullptr) {
    try {
      inParent->mDrawers.push_back(inDrawerWindow);
    } catch (const std::bad_alloc&) {
      return memFullErr;
    }
    inDrawerWindow->mDrawerParent = inParent;
  }
  return noErr;
}

WindowRef GetDrawerParent(WindowRef inDrawerWindow) {
  return inDrawerWindow != nullptr ? inDrawerWindow->mDrawerParent : nullptr;
}

OSStatus SetDrawerPreferredEdge(WindowRef inDrawerWindow, OptionBits inEdge) {
  if (!IsDrawer(inDrawerWindow) || !KnownEdge(inEdge)) return paramErr;
  // Read at the next opening; a drawer that is already open stays on its edge.
  inDrawerWindow->mDrawerPreferredEdge = inEdge;
  return noErr;
}

OptionBits GetDrawerPreferredEdge(WindowRef inDrawerWindow) {
  return IsDrawer(inDrawerWindow) ? inDrawerWindow->mDrawerPreferredEdge : OptionBits{kWindowEdgeDefault};
}

OptionBits GetDrawerCurrentEdge(WindowRef inDrawerWindow) {
  if (!IsDrawer(inDrawerWindow)) return kWindowEdgeDefault;
  if (inDrawerWindow->mDrawerOpen) return inDrawerWindow->mDrawerCurrentEdge;
  // A closed drawer answers with the edge it would open on now, which needs the parent's frame.
  return inDrawerWindow->mDrawerParent != nullptr ? EdgeToOpen(inDrawerWindow, kWindowEdgeDefault)
                                                  : inDrawerWindow->mDrawerPreferredEdge;
}

OSStatus SetDrawerOffsets(WindowRef inDrawerWindow, CGFloat inLeadingOffset, CGFloat inTrailingOffset) {
  if (!IsDrawer(inDrawerWindow)) return paramErr;
  // A negative offset keeps the one set before (the platform's "unchanged").
  if (inLeadingOffset >= 0) inDrawerWindow->mDrawerLeading = inLeadingOffset;
  if (inTrailingOffset >= 0) inDrawerWindow->mDrawerTrailing = inTrailingOffset;
  // An open drawer moves at once; a closed one picks the offsets up in OpenDrawer.
  if (inDrawerWindow->mDrawerOpen && IsLive(inDrawerWindow)) {
    ApplyWindowContentBounds(inDrawerWindow, DrawerPanelBounds(inDrawerWindow));
    Host().DrawerChanged(inDrawerWindow, inDrawerWindow->mDrawerParent, true);
  }
  return noErr;
}

OSStatus GetDrawerOffsets(WindowRef inDrawerWindow, CGFloat* outLeadingOffset, CGFloat* outTrailingOffset) {
  if (!IsDrawer(inDrawerWindow)) return paramErr;
  if (outLeadingOffset != nullptr) *outLeadingOffset = inDrawerWindow->mDrawerLeading;
  if (outTrailingOffset != nullptr) *outTrailingOffset = inDrawerWindow->mDrawerTrailing;
  return noErr;
}

WindowDrawerState GetDrawerState(WindowRef inDrawerWindow) {
  return IsDrawer(inDrawerWindow) && inDrawerWindow->mDrawerOpen ? kWindowDrawerOpen : kWindowDrawerClosed;
}

OSStatus OpenDrawer(WindowRef inDrawerWindow, OptionBits inEdge, Boolean) {
  if (!IsLive(inDrawerWindow) || !IsDrawer(inDrawerWindow) || !KnownEdge(inEdge)) return paramErr;
  WindowRef parent = inDrawerWindow->mDrawerParent;
  if (!IsLive(parent)) return paramErr;
  if (inDrawerWindow->mDrawerOpen) return noErr;
  // Must be set before DrawerPanelBounds, which reads the current edge.
  inDrawerWindow->mDrawerCurrentEdge = EdgeToOpen(inDrawerWindow, inEdge);
  // The reference keeps the record readable for the check below, should the drawer be disposed or
  // given another parent while its bounds are applied; it is then not opened, yet noErr is
  // returned.
  CFRetain(inDrawerWindow);
  ApplyWindowContentBounds(inDrawerWindow, DrawerPanelBounds(inDrawerWindow));
  if (IsLive(inDrawerWindow) && inDrawerWindow->mDrawerParent == parent) {
    inDrawerWindow->mDrawerOpen = true;
    inDrawerWindow->mVisible = true;
    Host().DrawerChanged(inDrawerWindow, parent, true);
    SendWindowEvent(inDrawerWindow, kEventWindowDrawerOpened);
  }
  CFRelease(inDrawerWindow);
  return noErr;
}

OSStatus CloseDrawer(WindowRef inDrawerWindow, Boolean) {
  if (!IsLive(inDrawerWindow) || !IsDrawer(inDrawerWindow)) return paramErr;
  CloseDrawerNow(inDrawerWindow);
  return noErr;
}

OSStatus ToggleDrawer(WindowRef inDrawerWindow) {
  if (!IsLive(inDrawerWindow) || !IsDrawer(inDrawerWindow)) return paramErr;
  return inDrawerWindow->mDrawerOpen ? CloseDrawer(inDrawerWindow, false)
                                     : OpenDrawer(inDrawerWindow, kWindowEdgeDefault, false);
}

WindowRef GetFrontWindowOfClass(WindowClass inWindowClass, Boolean inMustBeVisible) {
  for (OpaqueWindowPtr* window : WindowOrderList()) {
    if (window->mClass == inWindowClass && (window->mVisible || !inMustBeVisible)) return window;
  }
  return nullptr;
}

OSStatus RepositionWindow(WindowRef inWindow, WindowRef inParentWindow, WindowPositionMethod inMethod) {
  if (!IsLive(inWindow)) return paramErr;
  const bool onParent = inMethod == kWindowCenterOnParentWindow || inMethod == kWindowCascadeOnParentWindow;
  if (onParent && (!IsLive(inParentWindow) || inParentWindow == inWindow)) return paramErr;
  const Rect screen = Host().AvailableScreenBounds();
  const Rect widths = Host().StructureWidths(inWindow);
  const Rect& b = inWindow->mBounds;
  const long width = b.right - b.left;
  const long height = b.bottom - b.top;
  Rect placed{};
  switch (inMethod) {
    case kWindowCenterOnMainScreen:
      // The frame's top is counted so that it is centred together with the content: a screen from
      // 25 to 825, a frame top of 22 and a height of 300 give 25 + 22 + (800 - 22 - 300) / 2 =
      // 286, leaving 239 above the frame and below the content.
      placed = MovedTo(b, screen.left + ((screen.right - screen.left) - width) / 2,
                       screen.top + widths.top + ((screen.bottom - screen.top - widths.top) - height) / 2);
      break;
    case kWindowCenterOnParentWindow: {
      const Rect& p = inParentWindow->mBounds;
      placed = MovedTo(b, p.left + ((p.right - p.left) - width) / 2, p.top + ((p.bottom - p.top) - height) / 2);
      break;
    }
    case kWindowCascadeOnMainScreen:
      placed = Cascade(inWindow, screen.left + widths.left, screen.top + widths.top, screen);
      break;
    case kWindowCascadeOnParentWindow: {
      const Rect& p = inParentWindow->mBounds;
      // Starts 20 pixels in from the parent's content, but the area that ends the cascade is still
      // the screen.
      placed = Cascade(inWindow, p.left + 20, p.top + 20, screen);
      break;
    }
    default:
      return paramErr;
  }
  ApplyWindowContentBounds(inWindow, placed);
  return noErr;
}

void TBSetApplicationActive(bool inActive) {
  // Repeated calls with the same state send no event, and a handler calling back with that state
  // returns here.
  if (sApplicationActive == inActive) return;
  sApplicationActive = inActive;
  auto& hidden = SuspendHidden();
  if (!inActive) {
    // Runs over a copy, since hiding windows may change the order list.
    for (OpaqueWindowPtr* window : std::vector<OpaqueWindowPtr*>(WindowOrderList())) {
      if (window->mVisible && IsFloatingClass(window->mClass) &&
          (window->mAttributes & kWindowHideOnSuspendAttribute) != 0) {
        // Only windows visible now are noted, so one that was already hidden is not shown on the
        // way back.
        hidden.push_back(window);
        HideWindow(window);
      }
    }
  }
  // Hiding comes before the deactivated event and showing after the activated one. If no event can
  // be made, the windows are still restored.
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassApplication, inActive ? kEventAppActivated : kEventAppDeactivated, 0,
                  kEventAttributeNone, &event) == noErr) {
    SendEventToEventTarget(event, GetApplicationEventTarget());
    ReleaseEvent(event);
  }
  if (inActive) {
    // The list is emptied before any window is shown, so a handler that deactivates the program
    // again starts a new list.
    const std::vector<WindowRef> again = std::move(hidden);
    hidden.clear();
    for (WindowRef window : again) {
      if (IsLive(window)) ShowWindow(window);
    }
  }
}

bool TBIsApplicationActive() { return sApplicationActive; }
