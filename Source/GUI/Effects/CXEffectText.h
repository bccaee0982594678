// The texts effects hand the program (length-prefixed strings of any bytes: names, labels, values) as
// plain text to show.
#pragma once

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"

// UTF-8 when the bytes are (a character cut off at the end by the 255-byte limit left out), else Mac OS
// Roman; NUL and the other control characters shown as nothing. A null text is the empty text. Never
// null; the caller releases it.
CFStringRef CXCopyEffectText(ConstStr255Param inText);

// The text as a length-prefixed UTF-8 name, cut at a character boundary to 255 bytes.
void CXEffectTextToName(CFStringRef inText, Str255 outName);
// A default file name of a program or bank: the text with "/" and control characters made "-", then the
// extension (the caller's reference; throws when no string can be made).
CFStringRef CXCopyEffectFileName(CFStringRef inText, const char* inExtension);
// Whether the name ends with the suffix (false for no name).
bool CXEffectNameEndsWith(CFStringRef inName, const char* inSuffix);
