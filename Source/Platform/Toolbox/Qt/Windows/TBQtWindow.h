// The widgets of a window: a top-level structure widget, the window's root view, holding the content view
// (the nib's top-level widget, or an empty one for windows made in code) at its top-left. The root view's
// coordinates are the structure's: they begin the structure widths above and left of the structure widget
// (the window system's frame, or the headless host's title bar, lies outside it). Both hosts keep them;
// the headless host's live on Qt's offscreen platform.
#pragma once

#include <vector>

#include <QImage>
#include <QPointer>
#include <QWidget>

class QMenuBar;

#include "Toolbox/MacWindows.h"

struct OpaqueControlRef;

namespace platform::toolbox {

struct TBWindowWidgets {
  QPointer<QWidget> structure;
  QPointer<QWidget> content;
  OpaqueControlRef* contentRecord = nullptr;  // retained
  OpaqueControlRef* rootRecord = nullptr;     // retained; its widget is the structure widget
  QPointer<QWidget> focus;                    // the view with the keyboard focus (null: none set)
  QPointer<QWidget> sheetParent;              // shown as a sheet: the parent's structure
  QPointer<QWidget> returnFocus;              // the parent's focused widget, given back when hidden
  QPointer<QWidget> drawerLine;               // a drawer: the 1-px line where it meets its parent
  QPointer<QWidget> band;                     // the menu band above the content (null: none shown)
  int bandHeight = 0;
};

// The next window record made takes this widget as its content (the nib loader's hand-over).
void SetPendingContent(QWidget* inContent);

void CreateWindowWidgets(WindowRef inWindow);
void DestroyWindowWidgets(WindowRef inWindow);
void ShowWindowWidgets(WindowRef inWindow, bool inVisible);
void SetWindowWidgetsTitle(WindowRef inWindow, CFStringRef inTitle);
// The content widget filled with the window's content colour (when it has one), whatever the scheme.
void SetWindowWidgetsContentColor(WindowRef inWindow);
void SetWindowWidgetsBounds(WindowRef inWindow, const Rect& inContent);
void RaiseWindowWidgets(WindowRef inWindow, bool inActivate);
void SetWindowWidgetsLimits(WindowRef inWindow, const HISize& inMinimum, const HISize& inMaximum);
void SetWindowWidgetsModality(WindowRef inWindow, bool inAppModal);
void FlushWindowWidgets(WindowRef inWindow);
// Shown as a window-modal sheet on the parent (taking the focus), hidden (giving it back), or detached.
void SheetWindowWidgets(WindowRef inSheet, WindowRef inParent, bool inVisible);
// An open drawer's panel docked inside its parent's structure widget beside the content, with the line on
// the side it meets it (the parent's structure widget grows by it); or, closed, hidden and undocked.
void DrawerWidgets(WindowRef inDrawer, WindowRef inParent, bool inOpen);

TBWindowWidgets* WidgetsOf(WindowRef inWindow);

// The menu band: a window with inWindowMenuBar shows the root menu's menus in a band at the top of its
// structure widget, above the content, while the root menu has any (there is no global menu bar). The band
// belongs to the structure: the content keeps its bounds, and the structure widths grow by its height.
// UpdateMenuBands brings every window's band up to date (the root menu changed).
int MenuBandHeight(WindowRef inWindow);
QMenuBar* MenuBandOf(WindowRef inWindow);  // null: the window shows no band
void UpdateMenuBand(WindowRef inWindow);
void UpdateMenuBands();
// The window's structure as shown with a menu of its band open below its title, the menu after the status
// round it gets as it opens (through the window's user focus chain): the picture a user sees while the
// menu is down, for the screenshots of both hosts. A submenu of one of the band's menus opens beside its
// item, with that menu open below its title. A null image without widgets or when the menu is neither in
// the window's band nor a submenu of one of its menus.
QImage RenderWithOpenMenu(WindowRef inWindow, MenuRef inMenu);
// The window's structure with the menu of a pop-up or bevel button of it open below the button, and the
// submenus given open each beside its item of the menu before it (the first a submenu of the button's
// menu): the picture of a pop-up followed into its submenus. A null image without widgets, when the
// control is not in the window or has no menu, or when a submenu is not one of the menu before it.
QImage RenderWithOpenControlMenu(WindowRef inWindow, ControlRef inControl, const std::vector<MenuRef>& inSubmenus);
// Where the structure widget begins in the window's root coordinates: the structure widths, less the
// menu band at the top and the open drawers' room (which lie inside the structure widget).
Rect StructureWidgetInsets(WindowRef inWindow);
// A window's structure widget is a window of the window system, or a docked drawer's panel inside its
// parent's; the one a widget belongs to (null: none), and whether a widget is one.
bool IsStructureWidget(const QWidget* inWidget);
QWidget* StructureWidgetOf(const QWidget* inWidget);

QWidget* TBWindowStructure(WindowRef inWindow);

}  // namespace platform::toolbox

// The content view's record (null for a window without widgets).
OpaqueControlRef* TBWindowContentRecord(WindowRef inWindow);
