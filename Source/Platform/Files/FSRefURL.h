// FSRef <-> file URL.
#pragma once

#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"

// A new URL (the caller releases it) of the object, with the directory flag for folders; null for a
// bad reference or an object that is not there.
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* fsRef);
// True only when the object exists (a name made elsewhere in Mac OS Roman is found by its decoded text).
Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef);
