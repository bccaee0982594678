// Windows: creation, visibility, titles and sheets. A WindowRef is a record of the layer (and an object of
// the Core Foundation runtime); DisposeWindow takes it down at once: its sheet is disposed, its handlers
// are removed and the host forgets it. A reference retained elsewhere stays valid as a disposed record.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIGeometry.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/TBRefs.h"

typedef UInt32 WindowClass;
typedef UInt16 WindowRegionCode;
typedef UInt32 PropertyCreator;
typedef UInt32 PropertyTag;

enum : OSStatus {
  errWindowPropertyNotFound = -5604,
  errWindowAppModalStateAlreadyExists = -5617,
  errWindowNotInAppModalState = -5618,
};

enum : WindowRegionCode { kWindowStructureRgn = 32, kWindowContentRgn = 33 };

// Window events. Shown and hidden follow ShowWindow and HideWindow. A change of the bounds sends bounds
// changing ('attr', 'orct' the bounds before, 'prct' the same, 'crct' the new content bounds, QuickDraw
// rectangles): a handler may set another 'crct', which is then applied; then bounds changed with the
// applied bounds. A change the window system made (the user's resize) is seen after the fact: bounds
// changing comes with the applied bounds, and a handler's new 'crct' is applied by resizing again. The
// size requests (get minimum and maximum size, answered in 'dims' as a Point of height and width) are
// asked on every show and bounds change and become the resize limits.
enum : UInt32 {
  kEventWindowDrawContent = 2,
  kEventWindowActivated = 5,
  kEventWindowDeactivated = 6,
  kEventWindowShown = 24,
  kEventWindowHidden = 25,
  kEventWindowBoundsChanging = 26,
  kEventWindowBoundsChanged = 27,
  kEventWindowGetIdealSize = 45,  // answered in 'dims' (height, width) by the window's object, if at all
  kEventWindowGetMinimumSize = 46,
  kEventWindowGetMaximumSize = 47,
  kEventWindowDrawerOpened = 221,
  kEventWindowDrawerClosed = 223,
};
// The application's activation ('appl'): the program came to the front or left it.
enum : UInt32 { kEventAppActivated = 1, kEventAppDeactivated = 2 };
enum : UInt32 {
  kWindowBoundsChangeUserDrag = 1u << 0,
  kWindowBoundsChangeUserResize = 1u << 1,
  kWindowBoundsChangeSizeChanged = 1u << 2,
  kWindowBoundsChangeOriginChanged = 1u << 3,
};

typedef UInt32 WindowAttributes;
typedef UInt32 WindowPositionMethod;

enum : WindowClass {
  kAlertWindowClass = 1,
  kMovableAlertWindowClass = 2,
  kModalWindowClass = 3,
  kMovableModalWindowClass = 4,
  kFloatingWindowClass = 5,
  kDocumentWindowClass = 6,
  kUtilityWindowClass = 8,
  kHelpWindowClass = 10,
  kSheetWindowClass = 11,
  kToolbarWindowClass = 12,
  kPlainWindowClass = 13,
  kOverlayWindowClass = 14,
  kSheetAlertWindowClass = 15,
  kAltPlainWindowClass = 16,
  kDrawerWindowClass = 20,
};

enum : WindowAttributes {
  kWindowNoAttributes = 0,
  kWindowCloseBoxAttribute = 1u << 0,
  kWindowHorizontalZoomAttribute = 1u << 1,
  kWindowVerticalZoomAttribute = 1u << 2,
  kWindowFullZoomAttribute = (1u << 1) | (1u << 2),
  kWindowCollapseBoxAttribute = 1u << 3,
  kWindowResizableAttribute = 1u << 4,
  kWindowSideTitlebarAttribute = 1u << 5,
  kWindowNoUpdatesAttribute = 1u << 16,
  kWindowNoActivatesAttribute = 1u << 17,
  kWindowStandardHandlerAttribute = 1u << 25,
  kWindowHideOnSuspendAttribute = 1u << 24,
  kWindowInWindowMenuAttribute = 1u << 27,
  kWindowStandardDocumentAttributes = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
  kWindowStandardFloatingAttributes = (1u << 0) | (1u << 3),
};

enum : WindowPositionMethod {
  kWindowDefaultPosition = 0,
  kWindowCenterOnMainScreen = 1,
  kWindowCenterOnParentWindow = 2,
  kWindowCenterOnParentWindowScreen = 3,
  kWindowCascadeOnMainScreen = 4,
  kWindowCascadeOnParentWindow = 5,
  kWindowCascadeOnParentWindowScreen = 6,
  kWindowAlertPositionOnMainScreen = 7,
  kWindowAlertPositionOnParentWindow = 8,
  kWindowAlertPositionOnParentWindowScreen = 9,
};

// A new, hidden window of the class with the content rectangle (global coordinates).
// -50 for a null argument, an unknown class or an inverted rectangle.
OSStatus CreateNewWindow(WindowClass inClass, WindowAttributes inAttributes, const Rect* inContentBounds,
                         WindowRef* outWindow);
void DisposeWindow(WindowRef inWindow);
OSStatus GetWindowClass(WindowRef inWindow, WindowClass* outClass);
OSStatus GetWindowAttributes(WindowRef inWindow, WindowAttributes* outAttributes);

void ShowWindow(WindowRef inWindow);
void HideWindow(WindowRef inWindow);  // hides a window shown as a sheet through HideSheetWindow
Boolean IsWindowVisible(WindowRef inWindow);

// The title is copied; an untitled window has the empty title.
OSStatus SetWindowTitleWithCFString(WindowRef inWindow, CFStringRef inTitle);

// The colour the window's content is filled with under its views (16-bit components, opaque), in every
// colour scheme; until one is set, the look's window colour. Null arguments give -50.
OSStatus SetWindowContentColor(WindowRef inWindow, const RGBColor* inColor);
OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef* outTitle);

// Sheets: one sheet per parent; a second one, or showing a sheet already shown, gives -5615.
// ShowSheetWindow returns at once; the sheet is window-modal on its parent.
OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParentWindow);
OSStatus HideSheetWindow(WindowRef inSheet);  // -5615 when it is not shown as a sheet
OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow);
// A window shown as a sheet (not a standard sheet) goes on as a plain window where it is, no longer modal
// on its parent; -5615 when it is not shown as a sheet or is a standard sheet.
OSStatus DetachSheetWindow(WindowRef inSheet);

// ---------------------------------------------------------------------------------------------------
// Drawers: a window of the drawer class docked on an edge of its parent's structure, inset along that
// edge by the leading and trailing offsets. Opening grows the parent's structure by the drawer (its
// content bounds stay), closing shrinks it back. Opening and closing are immediate: only the states open
// and closed are seen, and the drawer hears 'wind' drawer opened or closed. A drawer goes with its
// parent; disposing an open drawer closes it first.
typedef OptionBits WindowDrawerState;
enum : OptionBits {
  kWindowEdgeDefault = 0,  // left, else right when the left side has no room on the screen
  kWindowEdgeTop = 1u << 0,
  kWindowEdgeLeft = 1u << 1,
  kWindowEdgeBottom = 1u << 2,
  kWindowEdgeRight = 1u << 3,
};
enum : WindowDrawerState {
  kWindowDrawerOpening = 1,
  kWindowDrawerOpen = 2,
  kWindowDrawerClosing = 3,
  kWindowDrawerClosed = 4,
};
// -50 for a window that is not a drawer, a parent that is itself a drawer or the drawer itself; an open
// drawer is closed before it changes parent (null: none).
OSStatus SetDrawerParent(WindowRef inDrawerWindow, WindowRef inParent);
WindowRef GetDrawerParent(WindowRef inDrawerWindow);
OSStatus SetDrawerPreferredEdge(WindowRef inDrawerWindow, OptionBits inEdge);  // -50 for an unknown edge
OptionBits GetDrawerPreferredEdge(WindowRef inDrawerWindow);
OptionBits GetDrawerCurrentEdge(WindowRef inDrawerWindow);  // the edge it opens or opened on
OSStatus SetDrawerOffsets(WindowRef inDrawerWindow, CGFloat inLeadingOffset, CGFloat inTrailingOffset);
OSStatus GetDrawerOffsets(WindowRef inDrawerWindow, CGFloat* outLeadingOffset, CGFloat* outTrailingOffset);
WindowDrawerState GetDrawerState(WindowRef inDrawerWindow);  // closed for a window that is no drawer
// -50 without a parent (or a hidden one); opening an open drawer or closing a closed one does nothing.
OSStatus OpenDrawer(WindowRef inDrawerWindow, OptionBits inEdge, Boolean inAsync);
OSStatus CloseDrawer(WindowRef inDrawerWindow, Boolean inAsync);
OSStatus ToggleDrawer(WindowRef inDrawerWindow);

// ---------------------------------------------------------------------------------------------------
// Order, activation, bounds, properties, modality

// The windows in front-to-back order (hidden ones included); a new window starts in front. A shown window
// that is then frontmost becomes the active window; SelectWindow brings a window to the front and
// activates it; hiding or disposing the active window activates the frontmost visible window left.
// Activation changes send 'wind' deactivated to the window losing it, then activated to the new one.
void SelectWindow(WindowRef inWindow);
void BringToFront(WindowRef inWindow);
OSStatus ActivateWindow(WindowRef inWindow, Boolean inActivate);
Boolean IsWindowActive(WindowRef inWindow);
Boolean IsWindowHilited(WindowRef inWindow);
WindowRef FrontWindow();               // the frontmost visible window
WindowRef FrontNonFloatingWindow();    // the frontmost visible window that is not a floating or utility one
WindowRef ActiveNonFloatingWindow();   // the active window when it is not floating
WindowRef GetNextWindow(WindowRef inWindow);  // the next visible window behind it
// The frontmost window of the class (visible ones only, or hidden ones too); null when there is none.
WindowRef GetFrontWindowOfClass(WindowClass inWindowClass, Boolean inMustBeVisible);
// Places the window by the method: 1 centred on the main screen, 2 centred on the parent, 4 cascaded on
// the main screen and 5 cascaded on the parent (each the next free step of 20 pixels right and down from
// the screen's top-left or the parent's content, over the visible windows of its class). -50 for another
// method, or a parent method without a parent.
OSStatus RepositionWindow(WindowRef inWindow, WindowRef inParentWindow, WindowPositionMethod inMethod);

// Retain counts: DisposeWindow takes the creator's reference; a retained window stays a valid record.
OSStatus RetainWindow(WindowRef inWindow);
OSStatus ReleaseWindow(WindowRef inWindow);
ItemCount GetWindowRetainCount(WindowRef inWindow);

// Bounds in global coordinates: the content region, and the structure region around it (the window
// system's frame; the headless host has a 22-pixel title bar and no other border).
OSStatus GetWindowBounds(WindowRef inWindow, WindowRegionCode inRegion, Rect* outBounds);
OSStatus SetWindowBounds(WindowRef inWindow, WindowRegionCode inRegion, const Rect* inBounds);
void MoveWindow(WindowRef inWindow, SInt16 inH, SInt16 inV, Boolean inFront);  // the content's top-left
void SizeWindow(WindowRef inWindow, SInt16 inWidth, SInt16 inHeight, Boolean inUpdate);
// Resize limits of the content (a null pointer leaves that limit); -50 for a null window.
OSStatus GetWindowResizeLimits(WindowRef inWindow, HISize* outMinLimits, HISize* outMaxLimits);
OSStatus SetWindowResizeLimits(WindowRef inWindow, const HISize* inMinLimits, const HISize* inMaxLimits);

// Properties: bytes under (creator, tag); -5604 when there is none, -50 for a null window or buffer.
OSStatus SetWindowProperty(WindowRef inWindow, PropertyCreator inCreator, PropertyTag inTag, ByteCount inSize,
                           const void* inBuffer);
OSStatus GetWindowProperty(WindowRef inWindow, PropertyCreator inCreator, PropertyTag inTag, ByteCount inBufferSize,
                           ByteCount* outActualSize, void* outBuffer);
OSStatus GetWindowPropertySize(WindowRef inWindow, PropertyCreator inCreator, PropertyTag inTag, ByteCount* outSize);
OSStatus RemoveWindowProperty(WindowRef inWindow, PropertyCreator inCreator, PropertyTag inTag);

// App-modal state: other windows refuse input while a window is in it (-5617 when it already is, -5618
// when it is not). RunAppModalLoopForWindow runs a nested loop (timers and posted events run) with the
// window app-modal, until QuitAppModalLoopForWindow; loops nest.
OSStatus BeginAppModalStateForWindow(WindowRef inWindow);
OSStatus EndAppModalStateForWindow(WindowRef inWindow);
OSStatus RunAppModalLoopForWindow(WindowRef inWindow);
OSStatus QuitAppModalLoopForWindow(WindowRef inWindow);
Boolean TBIsWindowAppModal(WindowRef inWindow);  // ours

// Paints what is pending in the window now.
OSStatus HIWindowFlush(WindowRef inWindow);

// The main screen and the part of it windows may take (the headless host: (0, 22)-(1440, 900)).
GDHandle GetMainDevice();
OSStatus GetAvailableWindowPositioningBounds(GDHandle inDevice, Rect* outAvailableRect);
