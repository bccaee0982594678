// Window records: creation, disposal, visibility, titles, sheets, and the window's standard handler.
#include <algorithm>
#include <new>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/MacWindows.h"

namespace platform::toolbox {

// Declared early because NewWindowRecord and TearDown need them, while their definitions sit
// further down beside Order(), the front-to-back list they work on.
void ListInFront(OpaqueWindowPtr* inWindow);
void Unlist(OpaqueWindowPtr* inWindow);
const std::vector<OpaqueWindowPtr*>& WindowOrderList();

namespace {

// The windows that are not yet disposed, oldest first: NewWindowRecord appends and TearDown
// removes. The vector is on the heap and is not deleted, so it can still be used while static
// objects are being destroyed at exit.
std::vector<OpaqueWindowPtr*>& LiveWindows() {
  static auto* sWindows = new std::vector<OpaqueWindowPtr*>;
  return *sWindows;
}

// Gate for CreateNewWindow, which answers paramErr for a class not listed here. NewWindowRecord
// does not ask, so its direct callers must pass a sensible class themselves.
bool KnownClass(WindowClass inClass) {
  switch (inClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass:
    case kModalWindowClass:
    case kMovableModalWindowClass:
    case kFloatingWindowClass:
    case kDocumentWindowClass:
    case kUtilityWindowClass:
    case kHelpWindowClass:
    case kSheetWindowClass:
    case kToolbarWindowClass:
    case kPlainWindowClass:
    case kOverlayWindowClass:
    case kSheetAlertWindowClass:
    case kAltPlainWindowClass:
    case kDrawerWindowClass:
      return true;
    default:
      return false;
  }
}

// Takes the window down: its sheet goes first, it leaves its parent, its handlers are removed and the
// host forgets it. The record itself lives on while references to it are held.
void TearDown(OpaqueWindowPtr* inWindow) {
  // Makes a second call harmless: DisposeWindow tears the window down first, and when the last
  // reference goes FinalizeWindow calls here again for the same record.
  if (inWindow->mDisposed) return;
  EndNavSheetsOf(inWindow);
  // The sheet's own TearDown calls HideSheetWindow, which clears this window's mSheet, so no link
  // to the disposed sheet stays behind.
  if (OpaqueWindowPtr* sheet = inWindow->mSheet) DisposeWindow(sheet);
  if (inWindow->mSheetParent != nullptr) HideSheetWindow(inWindow);
  TakeDownDrawers(inWindow);
  const bool wasActive = inWindow->mActive;
  // With mVisible false, CanBeActive refuses this window, so ActivateFrontmost passes the
  // activation on. It must happen before mDisposed is set, because SetActive ignores disposed
  // windows and the deactivation event would not be sent.
  if (wasActive) {
    // Its handlers hear that it loses the activation before they go.
    inWindow->mVisible = false;
    ActivateFrontmost();
  }
  // Also before mDisposed is set: EndAppModalStateForWindow tells the host about the change just
  // for windows not yet disposed.
  if (inWindow->mAppModal != 0) EndAppModalStateForWindow(inWindow);
  // From here IsLive answers false and the target counts as dead, so calls that check for a live
  // window turn this one away while the record still exists.
  inWindow->mDisposed = true;
  inWindow->mVisible = false;
  inWindow->mActive = false;
  RemoveAllHandlers(&inWindow->mTarget);
  auto& windows = LiveWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), inWindow), windows.end());
  Unlist(inWindow);
  // The host gets a plain pointer to the dialog, so it must hear of the disposal while the record
  // still owns it; the dialog is freed later, when the record is deleted.
  if (inWindow->mDialog) Host().AlertDisposed(inWindow->mDialog.get());
  Host().WindowDisposed(inWindow);
}

// Runs when the last reference is released. A window released without DisposeWindow is taken down
// here first; for one already disposed TearDown returns at once and just the memory is freed.
void FinalizeWindow(CFTypeRef inWindow) {
  auto* window = static_cast<OpaqueWindowPtr*>(const_cast<void*>(inWindow));
  TearDown(window);
  delete window;
}

// The class is registered on the first call and the ID kept in a static, so every window record
// shares one type ID.
CFTypeID WindowTypeID() {
  static const CFTypeID sTypeID = [] {
    platform::cf::ClassSpec spec{};
    spec.name = "WindowRef";
    spec.finalize = &FinalizeWindow;
    return platform::cf::RegisterClass(spec);
  }();
  return sTypeID;
}

// The commands that finish a standard sheet in WindowStandardHandler. In a window without a sheet
// dialog the same commands are left unhandled there.
bool IsSheetButtonCommand(UInt32 inCommand) {
  return inCommand == kHICommandOK || inCommand == kHICommandCancel || inCommand == kHICommandOther;
}

}  // namespace

OpaqueEventTargetRef* WindowTarget::NextTarget() { return GetApplicationEventTarget(); }

OSStatus WindowTarget::StandardHandler(EventRef inEvent) { return WindowStandardHandler(mWindow, inEvent); }

// Turns true in TearDown, not when the memory goes, so a target reached through a held reference
// can still tell that its window is finished.
bool WindowTarget::IsDead() const { return mWindow->mDisposed; }

// The target is a member of the window record and has no lifetime of its own, so keeping the
// target means keeping the whole window.
void WindowTarget::RetainOwner() { CFRetain(mWindow); }

void WindowTarget::ReleaseOwner() { CFRelease(mWindow); }

OpaqueWindowPtr* NewWindowRecord(WindowClass inClass, WindowAttributes inAttributes, const Rect& inBounds) {
  try {
    // Makes room in the list before the record exists, so that the push_back below cannot run out
    // of memory once the window has been allocated.
    LiveWindows().reserve(LiveWindows().size() + 1);
    auto* window = new OpaqueWindowPtr;
    platform::cf::InitRuntimeBase(window, WindowTypeID());
    window->mClass = inClass;
    window->mAttributes = inAttributes;
    window->mBounds = inBounds;
    LiveWindows().push_back(window);
    // Needs mClass to be set already, since the place depends on it. With a floating window F and
    // a document D listed, a new document N gives F, N, D.
    ListInFront(window);
    // Comes last, so the host is told about a window that has its class, attributes and bounds and
    // is found in both lists.
    Host().WindowCreated(window);
    return window;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The default behaviour for two kinds of event. A Close command is not carried out directly but
// sent on as a window-close event, and that event, when it comes back here unhandled, disposes the
// window. Everything else is answered with eventNotHandledErr so that it can travel on.
OSStatus WindowStandardHandler(WindowRef inWindow, EventRef inEvent) {
  const UInt32 eventClass = GetEventClass(inEvent);
  const UInt32 eventKind = GetEventKind(inEvent);
  if (eventClass == kEventClassCommand && eventKind == kEventCommandProcess) {
    HICommandExtended command{};
    if (GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) != noErr) {
      return eventNotHandledErr;
    }
    // Tested before Close and limited to records whose dialog is marked as a sheet. A press of OK,
    // Cancel or Other then takes the sheet away.
    if (inWindow->mDialog && inWindow->mDialog->mInfo.sheet && IsSheetButtonCommand(command.commandID)) {
      FinishSheet(inWindow);
      return noErr;
    }
    if (command.commandID == kHICommandClose) {
      EventRef close = nullptr;
      if (CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, kEventAttributeNone, &close) != noErr) {
        return memFullErr;
      }
      SetEventParameter(close, kEventParamDirectObject, typeWindowRef, sizeof(WindowRef), &inWindow);
      // Going through the target lets handlers on the window take the close first, for example to
      // ask about unsaved changes. The result is ignored: the command counts as handled even when
      // a handler keeps the window open. The window may be gone after this call, so it is not
      // touched again.
      SendEventToEventTarget(close, GetWindowEventTarget(inWindow));
      ReleaseEvent(close);
      return noErr;
    }
    return eventNotHandledErr;
  }
  if (eventClass == kEventClassWindow && eventKind == kEventWindowClose) {
    // Reached when no handler took the close event, so closing means disposal by default.
    DisposeWindow(inWindow);
    return noErr;
  }
  return eventNotHandledErr;
}

void FinishSheet(WindowRef inSheet) {
  if (inSheet->mDisposed) return;
  // Read before the sheet is hidden or disposed, because mDialog belongs to the record. With the
  // flag set, the sheet ends up hidden but alive, and the program can show it again or dispose it.
  const bool keep = inSheet->mDialog && (inSheet->mDialog->mInfo.flags & kStdAlertDoNotDisposeSheet) != 0;
  if (inSheet->mSheetParent != nullptr) HideSheetWindow(inSheet);
  if (!keep) DisposeWindow(inSheet);
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

OpaqueWindowPtr::~OpaqueWindowPtr() {
  // The title is an owned reference and must be released by hand; the dialog and the properties
  // are freed by their own members.
  if (mTitle != nullptr) CFRelease(mTitle);
}

// Hands out a copy, so a caller can create or dispose windows while walking the result.
std::vector<WindowRef> TBWindows() { return LiveWindows(); }

// Compares addresses and does not read the record, so it can be asked about a pointer whose window
// may already be gone. A disposed window is no longer listed, even while references hold its
// record.
bool platform::toolbox::IsListedWindow(WindowRef inWindow) {
  const auto& windows = LiveWindows();
  return inWindow != nullptr && std::find(windows.begin(), windows.end(), inWindow) != windows.end();
}

// A front-to-back copy that includes hidden windows.
std::vector<WindowRef> TBWindowOrder() {
  std::vector<WindowRef> order;
  for (OpaqueWindowPtr* window : platform::toolbox::WindowOrderList()) order.push_back(window);
  return order;
}

void TBDisposeAllWindows() {
  // Disposing a window removes it from this very list and may take its sheet along, so the loop
  // tests for emptiness each time and holds no iterator. The newest window goes first.
  auto& windows = LiveWindows();
  while (!windows.empty()) DisposeWindow(windows.back());
}

OSStatus CreateNewWindow(WindowClass inClass, WindowAttributes inAttributes, const Rect* inContentBounds,
                         WindowRef* outWindow) {
  // The result is cleared right after this check, so any later failure leaves the caller with null
  // and not with a stale window.
  if (outWindow == nullptr) return paramErr;
  *outWindow = nullptr;
  if (inContentBounds == nullptr || !KnownClass(inClass)) return paramErr;
  // Refuses inverted rectangles but lets empty ones pass: top 10 and bottom 10 make a window of
  // height zero.
  if (inContentBounds->bottom < inContentBounds->top || inContentBounds->right < inContentBounds->left) {
    return paramErr;
  }
  // Lets the host make the call fail by name. It comes after the argument checks, so bad arguments
  // still give paramErr, and before the record is made, so there is nothing to undo.
  if (OSStatus fault = Host().Fault("CreateNewWindow"); fault != noErr) return fault;
  OpaqueWindowPtr* window = NewWindowRecord(inClass, inAttributes, *inContentBounds);
  if (window == nullptr) return memFullErr;
  *outWindow = window;
  return noErr;
}

// Ends the window's life on screen and gives up the creator's reference. A repeated call on a
// record still held elsewhere returns early, so that reference is not released twice.
void DisposeWindow(WindowRef inWindow) {
  if (inWindow == nullptr || inWindow->mDisposed) return;
  TearDown(inWindow);
  CFRelease(inWindow);  // the creator's reference
}

// Works on a disposed window too, as long as the caller holds a reference; the class stays in the
// record.
OSStatus GetWindowClass(WindowRef inWindow, WindowClass* outClass) {
  if (inWindow == nullptr || outClass == nullptr) return paramErr;
  *outClass = inWindow->mClass;
  return noErr;
}

OSStatus GetWindowAttributes(WindowRef inWindow, WindowAttributes* outAttributes) {
  if (inWindow == nullptr || outAttributes == nullptr) return paramErr;
  *outAttributes = inWindow->mAttributes;
  return noErr;
}

// Shows the window where it already stands in the order; bringing it forward is left to
// SelectWindow or BringToFront. Showing a visible window does nothing and sends no event.
void ShowWindow(WindowRef inWindow) {
  if (inWindow == nullptr || inWindow->mDisposed || inWindow->mVisible) return;
  inWindow->mVisible = true;
  Host().WindowVisibilityChanged(inWindow, true);
  // Handlers of the shown and activation events may dispose the window. The extra reference keeps
  // the record readable until the end, and mVisible is tested again after the event because a
  // handler may have hidden it.
  CFRetain(inWindow);
  platform::toolbox::WindowShownOrHidden(inWindow, true);
  // A window shown in front of the others becomes the active one; tool windows above it do not count, so a
  // document shown under a shown tool window is active too.
  if (inWindow->mVisible && (FrontWindow() == inWindow || FrontNonFloatingWindow() == inWindow))
    platform::toolbox::ActivateIfAllowed(inWindow);
  CFRelease(inWindow);
}

void HideWindow(WindowRef inWindow) {
  if (inWindow == nullptr || inWindow->mDisposed) return;
  // An attached sheet has links on both sides that must be cleared together, so hiding it is left
  // to HideSheetWindow, which sends no hidden event itself.
  if (inWindow->mSheetParent != nullptr) {
    HideSheetWindow(inWindow);
    return;
  }
  if (!inWindow->mVisible) return;
  inWindow->mVisible = false;
  Host().WindowVisibilityChanged(inWindow, false);
  CFRetain(inWindow);
  // mVisible is already false, so this window no longer qualifies and the frontmost suitable one
  // takes over. Handlers therefore hear of the deactivation before the hidden event below.
  if (inWindow->mActive) platform::toolbox::ActivateFrontmost();
  platform::toolbox::WindowShownOrHidden(inWindow, false);
  CFRelease(inWindow);
}

Boolean IsWindowVisible(WindowRef inWindow) { return inWindow != nullptr && inWindow->mVisible; }

OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inTitle) {
  if (inWindow == nullptr || inTitle == nullptr) return paramErr;
  // The copy is made before the old title is released. If it fails the old title stays, and
  // passing the window's own title in is fine.
  CFStringRef title = CFStringCreateCopy(kCFAllocatorDefault, inTitle);
  if (title == nullptr) return memFullErr;
  if (inWindow->mTitle != nullptr) CFRelease(inWindow->mTitle);
  inWindow->mTitle = title;
  // A disposed record still stores its title, but the host was told to forget the window and must
  // not hear of it again.
  if (!inWindow->mDisposed) Host().WindowTitleChanged(inWindow, title);
  return noErr;
}

OSStatus SetWindowContentColor(WindowRef inWindow, const RGBColor* inColor) {
  if (inWindow == nullptr || inColor == nullptr) return paramErr;
  inWindow->mHasContentColor = true;
  inWindow->mContentColor = *inColor;
  if (!inWindow->mDisposed) Host().WindowContentColorChanged(inWindow, *inColor);
  return noErr;
}

OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef* outTitle) {
  if (outTitle != nullptr) *outTitle = nullptr;
  if (inWindow == nullptr || outTitle == nullptr) return paramErr;
  // The caller owns the result and releases it. An untitled window gives an empty string, so
  // success means a non-null title.
  CFStringRef title = inWindow->mTitle != nullptr ? CFStringCreateCopy(kCFAllocatorDefault, inWindow->mTitle)
                                                  : CFStringCreateWithCString(kCFAllocatorDefault, "",
                                                                              kCFStringEncodingUTF8);
  if (title == nullptr) return memFullErr;
  *outTitle = title;
  return noErr;
}

OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParentWindow) {
  if (inSheet == nullptr || inParentWindow == nullptr || inSheet == inParentWindow) return paramErr;
  if (inSheet->mDisposed || inParentWindow->mDisposed) return paramErr;
  if (OSStatus fault = Host().Fault("ShowSheetWindow"); fault != noErr) return fault;
  // A sheet has one parent and a parent one sheet at a time; a Navigation sheet on the parent
  // takes up the same place.
  if (inSheet->mSheetParent != nullptr || inParentWindow->mSheet != nullptr ||
      platform::toolbox::HasNavSheet(inParentWindow))
    return windowWrongStateErr;
  // Keeps the links free of circles, since a window that carries a sheet cannot become one. With S
  // shown on W, a sheet T may still go on S, but W can then go on neither S nor T.
  if (inSheet->mSheet != nullptr || inParentWindow->mSheetParent == inSheet) return windowWrongStateErr;
  // The two links are set as a pair and cleared as a pair. HideSheetWindow and TearDown rely on
  // the parent's mSheet being exactly the sheet that names it as parent.
  inSheet->mSheetParent = inParentWindow;
  inParentWindow->mSheet = inSheet;
  inSheet->mVisible = true;
  // Sheets with a dialog are handed to the host as an alert, with the parent filled in first.
  // Other sheets are windows with bounds of their own, so they are placed on the parent before the
  // host shows them.
  if (inSheet->mDialog) {
    inSheet->mDialog->mInfo.parent = inParentWindow;
    Host().SheetShown(inSheet->mDialog.get(), inParentWindow);
  } else {
    PlaceSheet(inSheet, inParentWindow);
    Host().SheetWindowChanged(inSheet, inParentWindow, true);
  }
  return noErr;
}

// Takes the sheet off its parent without disposing it, so it can be shown again, on the same
// window or another. A window that is not on a parent gives windowWrongStateErr.
OSStatus HideSheetWindow(WindowRef inSheet) {
  if (inSheet == nullptr) return paramErr;
  OpaqueWindowPtr* parent = inSheet->mSheetParent;
  if (parent == nullptr) return windowWrongStateErr;
  // Both links are gone before the host is told, so the parent can already take another sheet if
  // the host calls back.
  parent->mSheet = nullptr;
  inSheet->mSheetParent = nullptr;
  inSheet->mVisible = false;
  if (inSheet->mDialog) {
    inSheet->mDialog->mInfo.parent = nullptr;
    Host().SheetHidden(inSheet->mDialog.get());
  } else {
    Host().SheetWindowChanged(inSheet, nullptr, false);
  }
  return noErr;
}

// Cuts the sheet loose but leaves it visible, so it goes on as an ordinary window and may become
// active, which CanBeActive denies to attached sheets. Standard alert sheets cannot be detached.
OSStatus DetachSheetWindow(WindowRef inSheet) {
  if (inSheet == nullptr) return paramErr;
  OpaqueWindowPtr* parent = inSheet->mSheetParent;
  if (parent == nullptr || inSheet->mDialog) return windowWrongStateErr;
  parent->mSheet = nullptr;
  inSheet->mSheetParent = nullptr;
  Host().SheetWindowChanged(inSheet, nullptr, true);
  return noErr;
}

OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow) {
  if (inSheet == nullptr || outParentWindow == nullptr) return paramErr;
  *outParentWindow = inSheet->mSheetParent;
  // The caller's variable has been set to null by now, so it is well defined even with this error.
  if (inSheet->mSheetParent == nullptr) return windowWrongStateErr;
  return noErr;
}

// The target lies inside the window record, so the pointer is good for as long as the record is; a
// caller that keeps it longer must hold a reference to the window.
EventTargetRef GetWindowEventTarget(WindowRef inWindow) {
  return inWindow != nullptr ? &inWindow->mTarget : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Order, activation, bounds, properties, modality

namespace platform::toolbox {
namespace {

// Front to back.
std::vector<OpaqueWindowPtr*>& Order() {
  // Holds the same windows as LiveWindows but in screen order, hidden ones included, with floating
  // classes ahead of the rest when they are placed by FrontPlace.
  static auto* sOrder = new std::vector<OpaqueWindowPtr*>;
  return *sOrder;
}

bool IsLive(WindowRef inWindow) { return inWindow != nullptr && !inWindow->mDisposed; }

}  // namespace

// The handlers' answer is dropped, and no reference is taken here. A caller that touches the
// window afterwards must hold one itself, as SetActive and ShowWindow do, because a handler may
// dispose it.
void SendWindowEvent(WindowRef inWindow, UInt32 inKind) {
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassWindow, inKind, 0, kEventAttributeNone, &event) != noErr) return;
  SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(WindowRef), &inWindow);
  SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
  ReleaseEvent(event);
}

namespace {

void SetActive(WindowRef inWindow, bool inActive) {
  // Asking for the state the window already has sends nothing, so handlers hear of real changes.
  if (!IsLive(inWindow) || inWindow->mActive == inActive) return;
  // Set before the host and the handlers are told, so that IsWindowActive gives them the new
  // state.
  inWindow->mActive = inActive;
  Host().WindowActivationChanged(inWindow, inActive);
  CFRetain(inWindow);
  SendWindowEvent(inWindow, inActive ? kEventWindowActivated : kEventWindowDeactivated);
  CFRelease(inWindow);
}

// The active window is not stored anywhere by itself; it is the first in the order with mActive
// set.
WindowRef ActiveWindow() {
  for (OpaqueWindowPtr* window : Order()) {
    if (window->mActive) return window;
  }
  return nullptr;
}

// The rule for automatic activation: a live, visible window that accepts activation, is not
// floating and is not attached as a sheet. Code that takes a window out of the running changes one
// of these fields first and then calls ActivateFrontmost.
bool CanBeActive(WindowRef inWindow) {
  return IsLive(inWindow) && inWindow->mVisible && (inWindow->mAttributes & kWindowNoActivatesAttribute) == 0 &&
         !IsFloatingClass(inWindow->mClass) && inWindow->mSheetParent == nullptr;
}

// Makes inWindow the active window (null: none), deactivating the one before it first.
void MakeActive(WindowRef inWindow) {
  WindowRef previous = ActiveWindow();
  // Also covers the case where nothing is active and nothing is asked for, both being null.
  if (previous == inWindow) return;
  if (previous != nullptr) SetActive(previous, false);
  if (inWindow != nullptr) SetActive(inWindow, true);
}

// Where a window comes in front: floating windows before all others, the others behind the floating ones.
std::vector<OpaqueWindowPtr*>::iterator FrontPlace(std::vector<OpaqueWindowPtr*>& inOrder, WindowRef inWindow) {
  // With F1, F2, D1, D2 listed, F being floating, a floating window goes before F1 and any other
  // before D1. Without a D window the second search gives the end of the list.
  if (IsFloatingClass(inWindow->mClass)) return inOrder.begin();
  return std::find_if(inOrder.begin(), inOrder.end(),
                      [](OpaqueWindowPtr* inOther) { return !IsFloatingClass(inOther->mClass); });
}

void MoveToFront(WindowRef inWindow) {
  auto& order = Order();
  auto found = std::find(order.begin(), order.end(), inWindow);
  if (found == order.end()) return;
  // Erased before the place is sought, since erasing would make an iterator found earlier invalid.
  // From F, A, B, moving B leaves F, A; the place is then at A and the result is F, B, A.
  order.erase(found);
  auto place = FrontPlace(order, inWindow);
  const bool moved = place != order.end() ? *place != inWindow : true;
  order.insert(place, inWindow);
  if (moved) Host().WindowOrderChanged(inWindow);
}

Rect FrameOfContent(WindowRef inWindow, const Rect& inContent) {
  // This Rect is not a position: each field is the thickness of the frame on that side. Widths of
  // 22 at the top and 1 elsewhere turn content 100, 50, 300, 450 (top, left, bottom, right) into
  // 78, 49, 301, 451.
  const Rect widths = Host().StructureWidths(inWindow);
  return Rect{static_cast<SInt16>(inContent.top - widths.top), static_cast<SInt16>(inContent.left - widths.left),
              static_cast<SInt16>(inContent.bottom + widths.bottom), static_cast<SInt16>(inContent.right + widths.right)};
}

// The structure holds the window's frame around its content and the open drawers docked beside it.
Rect ContentToStructure(WindowRef inWindow, const Rect& inContent) {
  const Rect frame = FrameOfContent(inWindow, inContent);
  // An open drawer 150 wide on the left moves the structure's left edge 150 further left and
  // leaves the content where it is.
  const Rect room = DrawerRoom(inWindow);
  return Rect{static_cast<SInt16>(frame.top - room.top), static_cast<SInt16>(frame.left - room.left),
              static_cast<SInt16>(frame.bottom + room.bottom), static_cast<SInt16>(frame.right + room.right)};
}

// The inverse of ContentToStructure: frame and drawer room are added up per side and taken off. A
// structure smaller than its frame comes out inverted: top 100 and bottom 120 with widths 22 and 1
// give 122 and 119. SetWindowBounds refuses such a result.
Rect StructureToContent(WindowRef inWindow, const Rect& inStructure) {
  Rect widths = Host().StructureWidths(inWindow);
  const Rect room = DrawerRoom(inWindow);
  widths.top += room.top;
  widths.left += room.left;
  widths.bottom += room.bottom;
  widths.right += room.right;
  return Rect{static_cast<SInt16>(inStructure.top + widths.top), static_cast<SInt16>(inStructure.left + widths.left),
              static_cast<SInt16>(inStructure.bottom - widths.bottom),
              static_cast<SInt16>(inStructure.right - widths.right)};
}

bool SameRect(const Rect& inA, const Rect& inB) {
  return inA.top == inB.top && inA.left == inB.left && inA.bottom == inB.bottom && inA.right == inB.right;
}

UInt32 ChangeAttributes(const Rect& inBefore, const Rect& inAfter) {
  // Size and origin are judged separately. Moving a window sets the origin bit alone, dragging its
  // bottom edge the size bit alone, and dragging its top edge both.
  UInt32 attributes = 0;
  if (inBefore.bottom - inBefore.top != inAfter.bottom - inAfter.top ||
      inBefore.right - inBefore.left != inAfter.right - inAfter.left) {
    attributes |= kWindowBoundsChangeSizeChanged;
  }
  if (inBefore.top != inAfter.top || inBefore.left != inAfter.left) attributes |= kWindowBoundsChangeOriginChanged;
  return attributes;
}

// Bounds changing or changed, with the attributes and the rectangles; answers the 'crct' the handlers
// leave.
Rect SendBoundsEvent(WindowRef inWindow, UInt32 inKind, UInt32 inAttributes, const Rect& inBefore,
                     const Rect& inCurrent) {
  // Stays the answer when the event cannot be created, so a shortage of memory does not stop the
  // change itself.
  Rect current = inCurrent;
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassWindow, inKind, 0, kEventAttributeNone, &event) != noErr) return current;
  SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(WindowRef), &inWindow);
  SetEventParameter(event, kEventParamAttributes, typeUInt32, sizeof(inAttributes), &inAttributes);
  SetEventParameter(event, kEventParamOriginalBounds, typeQDRectangle, sizeof(Rect), &inBefore);
  // Original and previous bounds are the same, as each change is reported as a single step.
  SetEventParameter(event, kEventParamPreviousBounds, typeQDRectangle, sizeof(Rect), &inBefore);
  SetEventParameter(event, kEventParamCurrentBounds, typeQDRectangle, sizeof(Rect), &inCurrent);
  SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
  // A handler may replace the current bounds in the event. Its rectangle counts unless it is
  // inverted, in which case the proposal stands. Callers use the answer for the changing event and
  // ignore it for the changed one.
  Rect answered = inCurrent;
  if (GetEventParameter(event, kEventParamCurrentBounds, typeQDRectangle, nullptr, sizeof(answered), nullptr,
                        &answered) == noErr &&
      answered.bottom >= answered.top && answered.right >= answered.left) {
    current = answered;
  }
  ReleaseEvent(event);
  return current;
}


// The common path for moves and resizes made by the program. The changing event goes out first,
// while mBounds still holds the old rectangle, so handlers can compare and correct. Then the
// answer is stored, the host and the drawers follow, and the changed event closes the round.
void ApplyContentBounds(WindowRef inWindow, const Rect& inContent) {
  if (SameRect(inWindow->mBounds, inContent)) return;
  // Several handlers run below and any of them may dispose the window; the record must last until
  // the final check of mDisposed.
  CFRetain(inWindow);
  const Rect before = inWindow->mBounds;
  const Rect content =
      SendBoundsEvent(inWindow, kEventWindowBoundsChanging, ChangeAttributes(before, inContent), before, inContent);
  // Compared again because a handler can refuse the change by answering the old bounds, and then
  // neither the host nor the changed event is troubled. Asked for width 300 from 200 and answered
  // 250, the window becomes 250 wide.
  if (!inWindow->mDisposed && !SameRect(inWindow->mBounds, content)) {
    // Stored before the host is told, so a host that reports the same bounds back through
    // TBWindowBoundsChangedByUser finds nothing new and the round ends there.
    inWindow->mBounds = content;
    Host().WindowBoundsChanged(inWindow, content);
    PlaceDrawers(inWindow);
    AskSizeLimits(inWindow);
    if (!inWindow->mDisposed) {
      SendBoundsEvent(inWindow, kEventWindowBoundsChanged, ChangeAttributes(before, content), before, content);
    }
  }
  CFRelease(inWindow);
}

}  // namespace

void PlaceDrawers(WindowRef inWindow) {
  // Walks a copy, because placing a drawer sends events whose handlers may change mDrawers. The
  // host hears of every open drawer, even one whose bounds stay the same, since the parent may
  // have moved.
  for (OpaqueWindowPtr* drawer : std::vector<OpaqueWindowPtr*>(inWindow->mDrawers)) {
    if (drawer->mDrawerOpen && !drawer->mDisposed) {
      ApplyContentBounds(drawer, DrawerPanelBounds(drawer));
      Host().DrawerChanged(drawer, inWindow, true);
    }
  }
}

Rect DrawerRoom(WindowRef inWindow) {
  // Drawers on the same edge share their room, so the deepest counts and not the sum: widths of
  // 120 and 180 on the right need 180. Width matters at the sides, height at top and bottom, and
  // an edge that is none of the named ones counts as left.
  Rect room{0, 0, 0, 0};
  if (inWindow == nullptr) return room;
  for (OpaqueWindowPtr* drawer : inWindow->mDrawers) {
    if (!drawer->mDrawerOpen) continue;
    const Rect& d = drawer->mBounds;
    const auto width = static_cast<SInt16>(d.right - d.left);
    const auto height = static_cast<SInt16>(d.bottom - d.top);
    switch (drawer->mDrawerCurrentEdge) {
      case kWindowEdgeTop: room.top = std::max(room.top, height); break;
      case kWindowEdgeBottom: room.bottom = std::max(room.bottom, height); break;
      case kWindowEdgeRight: room.right = std::max(room.right, width); break;
      default: room.left = std::max(room.left, width); break;
    }
  }
  return room;
}

void ApplyWindowContentBounds(WindowRef inWindow, const Rect& inContent) { ApplyContentBounds(inWindow, inContent); }

Rect WindowFrameOfContent(WindowRef inWindow, const Rect& inContent) { return FrameOfContent(inWindow, inContent); }

// Decides more than looks: these classes are placed ahead of the others in the order, are passed
// over by automatic activation and are skipped by FrontNonFloatingWindow.
bool IsFloatingClass(WindowClass inClass) {
  return inClass == kFloatingWindowClass || inClass == kUtilityWindowClass || inClass == kHelpWindowClass ||
         inClass == kToolbarWindowClass;
}

void ActivateIfAllowed(WindowRef inWindow) {
  if (CanBeActive(inWindow)) MakeActive(inWindow);
}

void ActivateFrontmost() {
  WindowRef active = ActiveWindow();
  // An active window that still qualifies keeps the activation, even if another stands in front of
  // it. Callers must therefore hide or otherwise rule out the old one first.
  if (active != nullptr && CanBeActive(active)) return;
  for (OpaqueWindowPtr* window : Order()) {
    if (CanBeActive(window)) {
      MakeActive(window);
      return;
    }
  }
  // No window qualifies, so the one active until now is deactivated and none follows.
  MakeActive(nullptr);
}

const std::vector<OpaqueWindowPtr*>& WindowOrderList() { return Order(); }

void WindowShownOrHidden(WindowRef inWindow, bool inShown) {
  SendWindowEvent(inWindow, inShown ? kEventWindowShown : kEventWindowHidden);
  // Reads the record after handlers have run, so the caller must hold a reference to the window.
  if (inShown && !inWindow->mDisposed) AskSizeLimits(inWindow);
}

void AskSizeLimits(WindowRef inWindow) {
  // Starts from the limits in force, so a question that goes unanswered, or is answered with a
  // negative size, leaves its limit as it was.
  HISize limits[2] = {inWindow->mMinSize, inWindow->mMaxSize};
  const UInt32 kinds[2] = {kEventWindowGetMinimumSize, kEventWindowGetMaximumSize};
  for (int i = 0; i < 2 && !inWindow->mDisposed; ++i) {
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassWindow, kinds[i], 0, kEventAttributeNone, &event) != noErr) return;
    SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(WindowRef), &inWindow);
    Point dimensions{};
    if (SendEventToEventTarget(event, GetWindowEventTarget(inWindow)) == noErr &&
        GetEventParameter(event, kEventParamDimensions, typeQDPoint, nullptr, sizeof(dimensions), nullptr,
                          &dimensions) == noErr &&
        dimensions.v >= 0 && dimensions.h >= 0) {
      // The Point's h becomes the width and v the height: an answer of v 200 and h 300 gives a
      // size 300 wide and 200 high.
      limits[i] = HISize{static_cast<CGFloat>(dimensions.h), static_cast<CGFloat>(dimensions.v)};
    }
    ReleaseEvent(event);
  }
  if (inWindow->mDisposed) return;
  // The host is told when at least one of the four numbers differs, which matters because the
  // question is asked again after each change of bounds.
  if (limits[0].width != inWindow->mMinSize.width || limits[0].height != inWindow->mMinSize.height ||
      limits[1].width != inWindow->mMaxSize.width || limits[1].height != inWindow->mMaxSize.height) {
    inWindow->mMinSize = limits[0];
    inWindow->mMaxSize = limits[1];
    Host().WindowLimitsChanged(inWindow, limits[0], limits[1]);
  }
}

// Called by NewWindowRecord and TearDown.
void ListInFront(OpaqueWindowPtr* inWindow) { Order().insert(FrontPlace(Order(), inWindow), inWindow); }

void Unlist(OpaqueWindowPtr* inWindow) {
  auto& order = Order();
  order.erase(std::remove(order.begin(), order.end(), inWindow), order.end());
}

}  // namespace platform::toolbox

// The order changes first and the activation second. A hidden or floating window still comes
// forward but is not made active, and a hidden one is not shown.
void SelectWindow(WindowRef inWindow) {
  if (!IsLive(inWindow)) return;
  MoveToFront(inWindow);
  if (CanBeActive(inWindow)) MakeActive(inWindow);
}

// Changes the order alone; the activation stays where it is.
void BringToFront(WindowRef inWindow) {
  if (IsLive(inWindow)) MoveToFront(inWindow);
}

OSStatus ActivateWindow(WindowRef inWindow, Boolean inActivate) {
  if (!IsLive(inWindow)) return paramErr;
  if (inActivate) {
    // Goes around CanBeActive, so an explicit request can activate a floating window, which
    // automatic activation would pass over. The window active before is deactivated first.
    MakeActive(inWindow);
  } else if (inWindow->mActive) {
    // No other window takes over here; until the next activation there may be no active window.
    SetActive(inWindow, false);
  }
  return noErr;
}

Boolean IsWindowActive(WindowRef inWindow) { return IsLive(inWindow) && inWindow->mActive; }

Boolean IsWindowHilited(WindowRef inWindow) { return IsWindowActive(inWindow); }

WindowRef FrontWindow() {
  for (OpaqueWindowPtr* window : Order()) {
    if (window->mVisible) return window;
  }
  return nullptr;
}

WindowRef FrontNonFloatingWindow() {
  for (OpaqueWindowPtr* window : Order()) {
    if (window->mVisible && !IsFloatingClass(window->mClass)) return window;
  }
  return nullptr;
}

WindowRef ActiveNonFloatingWindow() {
  WindowRef active = ActiveWindow();
  // The active window can be a floating one after ActivateWindow, hence the test of its class.
  return active != nullptr && !IsFloatingClass(active->mClass) ? active : nullptr;
}

WindowRef GetNextWindow(WindowRef inWindow) {
  auto& order = Order();
  auto found = std::find(order.begin(), order.end(), inWindow);
  if (found == order.end()) return nullptr;
  // Looks further back for the next visible window. The starting window may itself be hidden, but
  // it must be listed, so null or a disposed window gives null.
  for (++found; found != order.end(); ++found) {
    if ((*found)->mVisible) return *found;
  }
  return nullptr;
}

// Keeps the record, not the window on screen: DisposeWindow still takes the window down while
// others hold references.
OSStatus RetainWindow(WindowRef inWindow) {
  if (inWindow == nullptr) return paramErr;
  CFRetain(inWindow);
  return noErr;
}

// Releasing the last reference runs FinalizeWindow, which also takes down a window that was not
// disposed before.
OSStatus ReleaseWindow(WindowRef inWindow) {
  if (inWindow == nullptr) return paramErr;
  CFRelease(inWindow);
  return noErr;
}

ItemCount GetWindowRetainCount(WindowRef inWindow) {
  return inWindow != nullptr ? static_cast<ItemCount>(CFGetRetainCount(inWindow)) : 0;
}

OSStatus GetWindowBounds(WindowRef inWindow, WindowRegionCode inRegion, Rect* outBounds) {
  if (inWindow == nullptr || outBounds == nullptr) return paramErr;
  if (inRegion == kWindowContentRgn) {
    *outBounds = inWindow->mBounds;
  } else if (inRegion == kWindowStructureRgn) {
    *outBounds = ContentToStructure(inWindow, inWindow->mBounds);
  } else {
    return paramErr;
  }
  return noErr;
}

OSStatus SetWindowBounds(WindowRef inWindow, WindowRegionCode inRegion, const Rect* inBounds) {
  if (!IsLive(inWindow) || inBounds == nullptr) return paramErr;
  if (inRegion != kWindowContentRgn && inRegion != kWindowStructureRgn) return paramErr;
  Rect content = inRegion == kWindowContentRgn ? *inBounds : StructureToContent(inWindow, *inBounds);
  // Checked after the conversion, so it catches an inverted rectangle from the caller as well as a
  // structure too small for its frame and drawers.
  if (content.bottom < content.top || content.right < content.left) return paramErr;
  ApplyContentBounds(inWindow, content);
  return noErr;
}

void MoveWindow(WindowRef inWindow, SInt16 inH, SInt16 inV, Boolean inFront) {
  if (!IsLive(inWindow)) return;
  const Rect& b = inWindow->mBounds;
  // A Rect starts with top and left, so inV comes before inH. Bounds 100, 50, 300, 450 moved to h
  // 10 and v 20 become 20, 10, 220, 410, with the size unchanged.
  const Rect moved{inV, inH, static_cast<SInt16>(inV + (b.bottom - b.top)), static_cast<SInt16>(inH + (b.right - b.left))};
  ApplyContentBounds(inWindow, moved);
  if (inFront) SelectWindow(inWindow);
}

// The top left corner stays and the other two edges move. Negative sizes are ignored and zero is
// accepted; the last argument has no effect.
void SizeWindow(WindowRef inWindow, SInt16 inWidth, SInt16 inHeight, Boolean) {
  if (!IsLive(inWindow) || inWidth < 0 || inHeight < 0) return;
  const Rect& b = inWindow->mBounds;
  ApplyContentBounds(inWindow, Rect{b.top, b.left, static_cast<SInt16>(b.top + inHeight),
                                    static_cast<SInt16>(b.left + inWidth)});
}

OSStatus GetWindowResizeLimits(WindowRef inWindow, HISize* outMinLimits, HISize* outMaxLimits) {
  if (inWindow == nullptr) return paramErr;
  if (outMinLimits != nullptr) *outMinLimits = inWindow->mMinSize;
  if (outMaxLimits != nullptr) *outMaxLimits = inWindow->mMaxSize;
  return noErr;
}

// A null pointer leaves that limit alone. The limits are stored and passed to the host, while the
// window's present bounds are not adjusted to them.
OSStatus SetWindowResizeLimits(WindowRef inWindow, const HISize* inMinLimits, const HISize* inMaxLimits) {
  if (inWindow == nullptr) return paramErr;
  if (inMinLimits != nullptr) inWindow->mMinSize = *inMinLimits;
  if (inMaxLimits != nullptr) inWindow->mMaxSize = *inMaxLimits;
  if (!inWindow->mDisposed) Host().WindowLimitsChanged(inWindow, inWindow->mMinSize, inWindow->mMaxSize);
  return noErr;
}

void TBWindowBoundsChangedByUser(WindowRef inWindow, const Rect& inContent, bool inResized) {
  // Bounds that match the stored ones are not news, which stops reports that merely repeat the
  // program's own change.
  if (!IsLive(inWindow) || SameRect(inWindow->mBounds, inContent)) return;
  CFRetain(inWindow);
  const Rect before = inWindow->mBounds;
  UInt32 attributes = ChangeAttributes(before, inContent) |
                      (inResized ? kWindowBoundsChangeUserResize : kWindowBoundsChangeUserDrag);
  // Seen after the fact: the applied bounds, then the handlers' own answer applied by resizing again. The
  // content and its subviews' bindings follow either, as they follow the program's own resizes.
  inWindow->mBounds = inContent;
  const Rect wanted = SendBoundsEvent(inWindow, kEventWindowBoundsChanging, attributes, before, inContent);
  if (!inWindow->mDisposed) {
    inWindow->mBounds = wanted;
    Host().WindowBoundsChanged(inWindow, wanted);
  }
  // Its docked drawers went along.
  if (!inWindow->mDisposed) PlaceDrawers(inWindow);
  if (!inWindow->mDisposed) AskSizeLimits(inWindow);
  // Sends mBounds and not the earlier answer, because handlers run since then may have moved the
  // window again. Each step after the first event tests mDisposed for the same reason.
  if (!inWindow->mDisposed) SendBoundsEvent(inWindow, kEventWindowBoundsChanged, attributes, before, inWindow->mBounds);
  CFRelease(inWindow);
}

OSStatus SetWindowProperty(WindowRef inWindow, PropertyCreator inCreator, PropertyTag inTag, ByteCount inSize,
                           const void* inBuffer) {
  if (inWindow == nullptr || (inSize > 0 && inBuffer == nullptr)) return paramErr;
  try {
    const auto* bytes = static_cast<const UInt8*>(inBuffer);
    // The bytes are copied and replace any older value whole. Size zero stores an empty property,
    // which is found later with size 0, unlike a missing one.
    inWindow->mProperties[{inCreator, inTag}] = std::vector<UInt8>(bytes, bytes + inSize);
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSStatus GetWindowProperty(WindowRef inWindow, PropertyCreator inCreator, PropertyTag inTag, ByteCount inBufferSize,
                           ByteCount* outActualSize, void* outBuffer) {
  if (inWindow == nullptr) return paramErr;
  auto found = inWindow->mProperties.find({inCreator, inTag});
  if (found == inWindow->mProperties.end()) return errWindowPropertyNotFound;
  const auto size = static_cast<ByteCount>(found->second.size());
  // Reports the full size, not the number of bytes copied. A 12-byte property read into an 8-byte
  // buffer gives 8 bytes, an actual size of 12 and noErr, so the caller must compare the two.
  if (outActualSize != nullptr) *outActualSize = size;
  if (outBuffer != nullptr && inBufferSize > 0) {
    std::copy_n(found->second.begin(), std::min(size, inBufferSize), static_cast<UInt8*>(outBuffer));
  }
  return noErr;
}

OSStatus GetWindowPropertySize(WindowRef inWindow, PropertyCreator inCreator, PropertyTag inTag, ByteCount* outSize) {
  if (outSize == nullptr) return paramErr;
  // With no buffer nothing is copied and just the size comes back, along with the same error for a
  // missing property.
  return GetWindowProperty(inWindow, inCreator, inTag, 0, outSize, nullptr);
}

OSStatus RemoveWindowProperty(WindowRef inWindow, PropertyCreator inCreator, PropertyTag inTag) {
  if (inWindow == nullptr) return paramErr;
  return inWindow->mProperties.erase({inCreator, inTag}) != 0 ? OSStatus{noErr} : OSStatus{errWindowPropertyNotFound};
}

OSStatus BeginAppModalStateForWindow(WindowRef inWindow) {
  if (!IsLive(inWindow)) return paramErr;
  // The state does not nest: a second begin is an error and needs no second end.
  if (inWindow->mAppModal != 0) return errWindowAppModalStateAlreadyExists;
  inWindow->mAppModal = 1;
  Host().WindowModalityChanged(inWindow, true);
  return noErr;
}

OSStatus EndAppModalStateForWindow(WindowRef inWindow) {
  if (inWindow == nullptr) return paramErr;
  if (inWindow->mAppModal == 0) return errWindowNotInAppModalState;
  inWindow->mAppModal = 0;
  // The state can be ended on a disposed record too, but the host no longer hears of it.
  if (!inWindow->mDisposed) Host().WindowModalityChanged(inWindow, false);
  return noErr;
}

Boolean TBIsWindowAppModal(WindowRef inWindow) { return inWindow != nullptr && inWindow->mAppModal != 0; }

OSStatus RunAppModalLoopForWindow(WindowRef inWindow) {
  if (!IsLive(inWindow)) return paramErr;
  CFRetain(inWindow);
  // Remembers whether this call began the modal state. If the program had begun it before, the
  // state is left in force when the loop ends.
  const bool began = inWindow->mAppModal == 0;
  if (began) BeginAppModalStateForWindow(inWindow);
  // Counted because a handler may start a second loop for the same window.
  // QuitAppModalLoopForWindow refuses when the count is zero.
  ++inWindow->mModalLoops;
  // Cleared so that an old request cannot end the new loop at once. It is cleared again after the
  // loop, so with nested loops one quit ends the inner loop and the outer one goes on.
  inWindow->mQuitModalLoop = false;
  // A quit signal ends the loop as the dialog's Cancel would: its result stays unset.
  const OSStatus result = RunLoopUntil("RunAppModalLoopForWindow", [inWindow] {
    // Disposal ends the loop too, since a window that is gone could not be used to quit it. The
    // reference taken above keeps these fields readable.
    return inWindow->mQuitModalLoop || inWindow->mDisposed || platform::toolbox::AnsweringForQuit();
  });
  --inWindow->mModalLoops;
  inWindow->mQuitModalLoop = false;
  // Tested again because the program, or the window's disposal, may have ended the state while the
  // loop ran.
  if (began && inWindow->mAppModal != 0) EndAppModalStateForWindow(inWindow);
  CFRelease(inWindow);
  // Being told to quit is the normal way out, so it counts as success; other results go to the
  // caller unchanged.
  return result == eventLoopQuitErr ? OSStatus{noErr} : result;
}

OSStatus QuitAppModalLoopForWindow(WindowRef inWindow) {
  if (inWindow == nullptr) return paramErr;
  if (inWindow->mModalLoops == 0) return errWindowNotInAppModalState;
  inWindow->mQuitModalLoop = true;
  // The flag is merely looked at by the loop's condition, so a waiting loop must be woken to
  // notice it; the flag is set first for that reason.
  Host().WakeUp();
  return noErr;
}

OSStatus HIWindowFlush(WindowRef inWindow) {
  if (!IsLive(inWindow)) return paramErr;
  Host().FlushWindow(inWindow);
  return noErr;
}
