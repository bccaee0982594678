// The tick clock: sixtieths of a second from CLOCK_MONOTONIC, wrapping at 2^32. TickCount and
// MonotonicSeconds are lock-free (callable on the render, MIDI and I/O threads); Delay sleeps the calling
// thread (never the render thread). One clock serves every layer, so a test steps them all together.
#pragma once

#include <functional>

#include "System/MacTypes.h"

UInt32 TickCount();

// Waits ticks/60 s, then stores TickCount() in *finalTicks (when given).
void Delay(UInt32 ticks, UInt32* finalTicks);

namespace platform::system {

// The tick clock in seconds (for timers and event times).
double MonotonicSeconds();

// Hooks that run at every Delay on the manual test clock, so that a polling wait lets the layer's
// worker finish what it was given (Files: "wait until the I/O worker is idle"). They stay registered for
// the life of the process. Not called on the real clock.
typedef UInt32 DelayHookID;
DelayHookID AddDelayHook(std::function<void()> hook);
void RemoveDelayHook(DelayHookID id);

}  // namespace platform::system
