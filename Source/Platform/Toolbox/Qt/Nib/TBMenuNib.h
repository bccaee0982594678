// Standalone menus of a nib: Resources/Nibs/<nib>/<name with '_'>.ui holding a top-level QMenu.
#pragma once

#include <string>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/TBRefs.h"

#include <memory>

class QWidget;

namespace platform::toolbox {

// The top-level widget of the nib file for inName (what it is, for the trace: "menu", "menu bar"), null
// with -10962 without the file, -10961 when it cannot be read.
std::unique_ptr<QWidget> LoadNibTopWidget(const std::string& inNibFolder, CFStringRef inName, const char* inWhat,
                                          OSStatus* outStatus);

// -10962 without the file; -10961 when it cannot be read, holds no menu or another name (the reason goes
// to the trace).
OSStatus LoadNibMenu(const std::string& inNibFolder, CFStringRef inName, MenuRef* outMenu);

}  // namespace platform::toolbox
