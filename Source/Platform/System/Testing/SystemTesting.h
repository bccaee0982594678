// Test controls of the System layer, chosen at run time. Only tests include this header.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "System/MacTypes.h"
#include "System/Ticks.h"
#include "System/VectorUnits.h"

namespace SystemTesting {

// --- Clock (TickCount, Delay, MonotonicSeconds) ---
// Where the manual clock starts unless told otherwise: one hour of ticks.
inline constexpr UInt32 kManualClockStart = 60 * 60 * 60;

// The clock stands still until Advance; Delay advances it by its ticks and runs the delay hooks.
void UseManualClock(UInt32 startTicks = kManualClockStart);
// The manual clock, and each TickCount call on the calling thread first runs the delay hooks, then adds
// one tick (for code that polls TickCount without Delay). Other threads only read the clock.
void UseAutoAdvance(UInt32 startTicks = kManualClockStart);
// Back to CLOCK_MONOTONIC.
void UseRealClock();
bool IsClockManual();
// Moves the manual clock on (nothing happens on the real clock). No hooks run.
void Advance(UInt32 ticks);
void AdvanceSeconds(double seconds);
// Hooks that run at every Delay on the manual clock; removed by Reset (the layers' own hooks,
// platform::system::AddDelayHook, stay).
platform::system::DelayHookID AddDelayHook(std::function<void()> hook);
void RemoveDelayHook(platform::system::DelayHookID id);

// --- Wall clock (GetDateTime, GetTime, the UTCDateTime helpers) ---
// A fixed time: seconds since 1970-01-01 UTC and the local offset from UTC in seconds.
void SetWallClock(SInt64 unixSeconds, SInt32 utcOffsetSeconds);
void UseRealWallClock();

// --- Gestalt ---
// The answer for a selector: the response and result code (an error leaves the response alone).
void SetGestalt(OSType selector, SInt32 response, OSErr result = noErr);

// --- Internet Config ---
// With capture on, ICLaunchURL records the URLs it accepted instead of starting a browser.
void CaptureURLLaunches(bool capture);
std::vector<std::string> CapturedURLs();

// --- Main bundle ---
// The bundle root MainBundleRoot answers; an empty root stands for "no bundle".
void SetMainBundleRoot(const std::string& root);
void ClearMainBundleRoot();

// --- Vector units ---
// The best unit the vector loops may use: below the processor's, the loops of each lower unit run on it.
void LimitVectorUnit(platform::vector::VectorUnit unit);

// Everything back to the defaults: the real clock and no test hooks, the real wall clock, the fixed
// Gestalt answers, URL launches captured (a test never starts a browser) with none recorded, no bundle
// override, the processor's best vector unit.
void Reset();

}  // namespace SystemTesting
