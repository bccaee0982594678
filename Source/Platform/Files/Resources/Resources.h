// The Resource Manager. The application's resource file is the main bundle's Resources/Rsrc/*.txt,
// loaded at the first call as an in-memory file with reference number 1; it holds the string lists
// ('STR#'). Main thread.
#pragma once

#include "System/MacErrors.h"
#include "System/MacTypes.h"

// The reference number of the application's resource file.
enum : SInt16 { kApplicationResFileRefNum = 1 };

// Item index (from 1) of string list listID into theString; an empty string when the item or the list
// does not exist (a missing list also makes ResError resNotFound, -192).
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index);

// The result of the last Resource Manager call.
OSErr ResError();

// The current resource file (the application's until another is opened).
SInt16 CurResFile();
