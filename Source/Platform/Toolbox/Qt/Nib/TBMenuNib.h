// Standalone menus of a nib: Resources/Nibs/<nib>/<name with '_'>.ui holding a top-level QMenu.
#pragma once

#include <string>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/TBRefs.h"

namespace platform::toolbox {

// -10962 without the file; -10961 when it cannot be read, holds no menu or another name (the reason goes
// to the trace).
OSStatus LoadNibMenu(const std::string& inNibFolder, CFStringRef inName, MenuRef* outMenu);

}  // namespace platform::toolbox
