// The texts effects hand the program (length-prefixed strings of any bytes: names, labels, values) as
// plain text to show.
#pragma once

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"

// UTF-8 when the bytes are (a character cut off at the end by the 255-byte limit left out), else Mac OS
// Roman; NUL and the other control characters shown as nothing. A null text is the empty text. Never
// null; the caller releases it.
CFStringRef CXCopyEffectText(ConstStr255Param inText);
