// Whether the caller runs on the process's first thread, the one the event loop and every view live on.
// The meters and their controller check it in debug builds: the render thread leaves its levels in the
// generator and never reaches a view.
#pragma once

#include <unistd.h>

#include <cassert>

// Asked once a thread: the two ids are system calls, and a view's handler asks at every message.
inline bool CXIsMainThread() {
  thread_local const bool tMain = gettid() == getpid();
  return tMain;
}

#define CX_ASSERT_MAIN_THREAD() assert(CXIsMainThread())
