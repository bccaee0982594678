// Screenshots on the desktop host, for the suites that start it themselves (TBStartUp with kTBDesktopHost,
// on a real X server): the pictures as the window system shows them, saved as PNG files (their folders
// made). Every call is for the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Toolbox/MacWindows.h"
#include "Toolbox/Menus.h"

namespace TBDesktopTest {

// The loop runs for that long: timers fire and the window system's events (showing, painting) arrive.
void RunFor(double inSeconds);
// A window's structure as shown: the band, the content and any open drawer. False without widgets, or
// when the file cannot be written.
bool SaveWindow(WindowRef inWindow, const std::string& inPath);
// The same with a menu of the window's band open below its title, after the status round it gets as it
// opens. False too when the menu is not in the window's band.
bool SaveWindowWithOpenMenu(WindowRef inWindow, MenuRef inMenu, const std::string& inPath);
// The same with the menu of a pop-up or bevel button of the window open below it, and the submenus given
// open each beside its item of the menu before it. False when the control has no menu or a submenu is not
// one of the menu before it.
bool SaveWindowWithOpenControlMenu(WindowRef inWindow, ControlRef inControl, const std::vector<MenuRef>& inSubmenus,
                                   const std::string& inPath);
// The modal dialog in front (the colour picker, a file dialog, a sheet's box) grabbed as shown, then
// cancelled as Escape would: for a timer that fires inside the dialog's own loop. False when none is up
// (nothing is cancelled then) or the file cannot be written (the dialog is still cancelled).
bool SaveAndCancelModalDialog(const std::string& inPath);
// Runs the call with a timer that fires that long (0.3 s) into the modal loop it opens, or into a loop it
// runs, and there grabs and cancels the dialog in front (SaveAndCancelModalDialog). True when a dialog
// was up and its picture saved.
bool ShootWhile(const std::string& inPath, const std::function<void()>& inRun, double inAfterSeconds = 0.3);

}  // namespace TBDesktopTest
