// What the program shows, written to a file for the tests that drive the built program from outside with
// the window system's own input: with TPH_UI_DUMP naming a file, the desktop host writes there, whenever it
// changes (looked at ten times a second), one line for each shown window, each title of a window's menu
// band, each open menu and its items and each tab with their places on the screen, the keyboard focus, and the texts of
// the controls and of the program's views (the texts a view drew last). Nothing is kept or written
// without the variable.
//
// The lines, fields separated by tabs (tabs and line breaks in texts become spaces), rectangles global as
// x, y, width, height:
//   window  <title> <rectangle> <active 0|1> <modal 0|1>
//   title   <window title> <menu title> <rectangle>          (a title of the band; "››" its fold)
//   menu    <menu title> <rectangle>
//   item    <menu title> <item text> <rectangle> <enabled 0|1> <checked 0|1> <submenu 0|1>
//   tab     <window title> <tab text> <rectangle> <current 0|1>
//   focus   <window title> <object name> <class>
//   text    <window title> <object name> <text> <rectangle>   (texts a view drew, joined by " | ")
//   view    <window title> <object name> <rectangle>          (a control or view named in its nib, with no text)
#pragma once

#include <QString>

class QWidget;

namespace platform::toolbox {

// Starts the dump when the variable names a file (the desktop host, once).
void StartUiDump();

// While a view draws, the texts it draws are noted for the dump (only while the dump runs): the whole
// view drawn starts its list again, a part of it adds to it.
class DrawnTextScope {
public:
  DrawnTextScope(QWidget* inView, bool inWhole);
  ~DrawnTextScope();
  DrawnTextScope(const DrawnTextScope&) = delete;
  DrawnTextScope& operator=(const DrawnTextScope&) = delete;

private:
  QWidget* mPrevious;
};
void NoteDrawnText(const QString& inText);

}  // namespace platform::toolbox
