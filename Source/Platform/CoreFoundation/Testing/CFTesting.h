// Test controls of the Core Foundation layer. Only tests include this header.
#pragma once

#include "CoreFoundation/CFBase.h"

namespace CFTesting {

// The number of objects alive now (constant strings and booleans are not counted).
SInt32 LiveObjectCount();
// The number of failed debug assertions (CFRelease(NULL), an index out of range ...) since the last Reset.
UInt32 AssertionCount();
// Back to the default state: assertion count 0.
void Reset();

}  // namespace CFTesting
