// Whether the caller runs on the process's first thread, the one the event loop and every view live on.
// The meters and their controller check it in debug builds: the render thread leaves its levels in the
// generator and never reaches a view.
#pragma once

#include <cassert>

#include "CoreFoundation/CFRunLoop.h"

inline bool CXIsMainThread() { return CFRunLoopIsMainThread(); }

#define CX_ASSERT_MAIN_THREAD() assert(CXIsMainThread())
