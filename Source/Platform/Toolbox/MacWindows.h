// Windows: creation, visibility, titles and sheets. A WindowRef is a record of the layer (and an object of
// the Core Foundation runtime); DisposeWindow takes it down at once: its sheet is disposed, its handlers
// are removed and the host forgets it. A reference retained elsewhere stays valid as a disposed record.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Toolbox/TBRefs.h"

typedef UInt32 WindowClass;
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
OSStatus CopyWindowTitleAsCFString(WindowRef inWindow, CFStringRef* outTitle);

// Sheets: one sheet per parent; a second one, or showing a sheet already shown, gives -5615.
// ShowSheetWindow returns at once; the sheet is window-modal on its parent.
OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParentWindow);
OSStatus HideSheetWindow(WindowRef inSheet);  // -5615 when it is not shown as a sheet
OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow);
