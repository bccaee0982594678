// Internet Config's URL launch: the URL (UTF-8, the selection of the given text) must be http:// or
// https://, at most 2 KiB, without control characters; otherwise paramErr (-50). It is opened with
// xdg-open (no shell, standard streams on /dev/null); when that cannot be started, fnfErr (-43).
#pragma once

#include "System/MacErrors.h"
#include "System/MacTypes.h"

typedef struct OpaqueICInstance* ICInstance;

// The longest URL accepted.
enum { kICMaxURLLength = 2048 };

OSStatus ICStart(ICInstance* inst, OSType signature);
OSStatus ICStop(ICInstance inst);
// Opens the URL that lies between *selStart and *selEnd of the text (the whole text when both are null).
// The hint is ignored.
OSStatus ICLaunchURL(ICInstance inst, ConstStr255Param hint, const void* data, SInt32 len, SInt32* selStart,
                     SInt32* selEnd);
