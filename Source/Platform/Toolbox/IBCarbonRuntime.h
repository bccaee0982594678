// Nibs: window and menu descriptions made with Qt Designer, one file per object, in Resources/Nibs/<nib>/<object>.ui
// (spaces in both names written '_'). Each call makes a fresh copy of the object: two calls give two
// windows. A window made from a nib is hidden unless its description says it is shown.
//
// Errors: -10960 no such nib, -10962 no such object in it, -10961 an object that cannot be read or is not
// of the kind asked for (the reason goes to the debug trace).
#pragma once

#include <string>

#include "CoreFoundation/CFBundle.h"
#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/TBRefs.h"

typedef struct OpaqueIBNibRef* IBNibRef;

OSStatus CreateNibReference(CFStringRef inNibName, IBNibRef* outNibRef);
OSStatus CreateNibReferenceWithCFBundle(CFBundleRef inBundle, CFStringRef inNibName, IBNibRef* outNibRef);
void DisposeNibReference(IBNibRef inNibRef);
OSStatus CreateWindowFromNib(IBNibRef inNibRef, CFStringRef inName, WindowRef* outWindow);
// A standalone menu: a file holding a top-level QMenu (its title, tbMenuID; each action's text shown
// literally, tbCommand, shortcut as the command key, tbAttributes, tbIconID; separators; submenus).
OSStatus CreateMenuFromNib(IBNibRef inNibRef, CFStringRef inName, MenuRef* outMenuRef);

// The menu bar of that name: a file holding a QMainWindow with one QMenuBar, whose menus (each as
// CreateMenuFromNib reads one) replace the menus of the root menu. Every window with a menu band
// (inWindowMenuBar, the default of document windows) shows them: there is no global menu bar.
OSStatus SetMenuBarFromNib(IBNibRef inNibRef, CFStringRef inName);

// Ours: the file name of a nib or object name (spaces written '_').
std::string TBNibFileName(CFStringRef inName);
