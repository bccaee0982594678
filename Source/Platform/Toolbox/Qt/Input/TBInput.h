// The layer's input: the mouse's clicks, moves and wheel and the keys, whether they come from the window
// system (the desktop host) or from a test's script (the headless host), turned into the platform's
// events. Points are in a window's root coordinates (its structure's).
#pragma once

#include <QString>
#include <QWidget>

#include "Toolbox/HIGeometry.h"
#include "Toolbox/TBRefs.h"

namespace platform::toolbox {

// A press of the mouse: 'mous' down to the view under it (on along the chain); when nothing takes it and
// the view is one of the program's: 'cntl' hit test, 'cntl' track ('mloc' in view coordinates, 'wmou',
// 'kmod', 'ccnt'; left unhandled, the layer tracks until the release and takes the part under it), then
// 'cntl' hit with the tracked part and the view's command. Presses within the double-click interval and
// 4 pixels of the previous one count up ('ccnt'). A standard control under a press the window system did
// not deliver itself (a test's script) gets it as a Qt press.
void MouseDown(WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers, UInt16 inButton, double inTime);
// The release of the press ('mous' up to the view under the mouse; a standard control a scripted press
// went to takes the release).
void MouseUp(WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers);
// The mouse moved with no button held: tracking areas entered and left, 'mous' exited and entered as it
// passes from view to view, 'mous' moved to the view under it.
void MouseMoved(WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers);
// The mouse moved with the button held and no tracking loop taking it: 'mous' dragged to the view the
// press went to (while it is in the window), else to the window.
void MouseDragged(WindowRef inWindow, const HIPoint& inRootPoint, UInt32 inModifiers);
// The mouse left the window (every tracking area of it is left).
void MouseLeftWindow(WindowRef inWindow);
// 'mous' wheel moved ('mwax' axis, 'mwdl' lines) to the view under the mouse, on along the chain; a
// standard control under a wheel the window system did not deliver itself (a test's script) that no
// handler takes gets it as a Qt wheel event.
void MouseWheel(WindowRef inWindow, const HIPoint& inRootPoint, UInt16 inAxis, SInt32 inLines, UInt32 inModifiers,
                bool inScripted = false);
// A key: raw key down (or repeat) to the window ('kchr', 'kcod', 'kmod', 'kbdt'), then text input ('tske'
// holding the raw event, 'tstx') to the keyboard focus; true when a handler took one of them. A modifier
// key (inModifiers: those held before it) is 'keyb' modifiers changed to the window, with the modifiers
// held after it in 'kmod'; a key the table has no codes for (a character code of 0) sends nothing.
bool KeyDown(WindowRef inWindow, int inQtKey, const QString& inText, UInt32 inModifiers, bool inKeypad, bool inRepeat);
bool KeyUp(WindowRef inWindow, int inQtKey, const QString& inText, UInt32 inModifiers, bool inKeypad);

// The codes of a key: the character code ('kchr') and the virtual key code of the ANSI layout ('kcod').
// A printable key whose text is a control character (the command key held) gives its own character.
struct KeyCodes {
  UInt8 charCode = 0;
  UInt32 keyCode = 0;
};
KeyCodes KeyCodesOf(int inQtKey, const QString& inText, bool inKeypad);
// The modifier keys (Shift, Ctrl, Alt, Meta, Super, Caps Lock ...) and the Carbon bit of each (0 for
// Caps Lock and the others without one).
bool IsModifierKey(int inQtKey);
UInt32 ModifierOfKey(int inQtKey);

// The window a widget belongs to (null for none), and a widget's point in its window's root coordinates.
WindowRef WindowOfWidget(const QWidget* inWidget);
HIPoint RootPointOfWidget(const QWidget* inWidget, const QPointF& inLocal);
// Between a window's root coordinates and the screen's.
HIPoint GlobalOfRoot(WindowRef inWindow, const HIPoint& inRootPoint);
HIPoint RootOfGlobal(WindowRef inWindow, const HIPoint& inGlobal);

// While set, the key events sent to widgets come from a test host's script, which has given them to the
// window's handlers itself (the window's structure then leaves them to its dialog keys).
bool DeliveringScriptedKey();
void SetDeliveringScriptedKey(bool inDelivering);

// The press in progress: started by MouseDown (or a standard control's press), ended by its release.
bool MouseButtonDown();
void SetMouseButtonDown(bool inDown);
HIPoint LastGlobalMouse();
void SetLastGlobalMouse(const HIPoint& inGlobal);
// Forgets the press, the click count's history and the view under the mouse (test hosts' reset).
void ResetInput();

}  // namespace platform::toolbox
