// The burner's texts: keys of the string table "CDROM Burner" (the English text is the key) and the
// UTF-8 form of the strings it shows.
#pragma once

#include <string>

#include "CoreFoundation/CFString.h"

namespace CDBurnerTexts {

// The localized text of a key; the caller releases it.
CFStringRef Copy(const char* inKey);
std::string Text(const char* inKey);
// A new string of UTF-8 text; the caller releases it.
CFStringRef Make(const std::string& inText);
std::string UTF8(CFStringRef inText);

}  // namespace CDBurnerTexts
