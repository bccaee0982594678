#include "System/Ticks.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "SystemInternal.h"
#include "System/Testing/SystemTesting.h"

namespace platform::system {
namespace {

enum ClockMode : int { kRealClock = 0, kManualClock = 1, kAutoAdvanceClock = 2 };

// The manual clock counts millionths of a tick, so that both whole ticks and seconds step exactly enough.
constexpr UInt64 kUnitsPerTick = 1000000;
constexpr double kUnitsPerSecond = 60.0 * kUnitsPerTick;

std::atomic<int> sMode{kRealClock};
std::atomic<UInt64> sUnits{0};
std::atomic<std::thread::id> sAutoAdvanceThread{};
thread_local bool tRunningHooks = false;

struct Hook {
  DelayHookID id;
  std::function<void()> function;
  bool testScoped;
};
std::mutex sHookMutex;
std::vector<Hook> sHooks;
DelayHookID sNextHookID = 1;

timespec ReadMonotonic() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

UInt32 ManualTicks() { return static_cast<UInt32>(sUnits.load(std::memory_order_acquire) / kUnitsPerTick); }

void RunHooks() {
  if (tRunningHooks) return;
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::mutex> lock(sHookMutex);
    for (const Hook& hook : sHooks) hooks.push_back(hook.function);
  }
  tRunningHooks = true;
  for (auto& hook : hooks) hook();
  tRunningHooks = false;
}

DelayHookID AddHook(std::function<void()> hook, bool testScoped) {
  std::lock_guard<std::mutex> lock(sHookMutex);
  const DelayHookID id = sNextHookID++;
  sHooks.push_back({id, std::move(hook), testScoped});
  return id;
}

void RemoveHook(DelayHookID id) {
  std::lock_guard<std::mutex> lock(sHookMutex);
  std::erase_if(sHooks, [id](const Hook& hook) { return hook.id == id; });
}

void StartManual(int mode, UInt32 startTicks) {
  sUnits.store(UInt64{startTicks} * kUnitsPerTick, std::memory_order_release);
  sAutoAdvanceThread.store(std::this_thread::get_id());
  sMode.store(mode, std::memory_order_release);
}

}  // namespace

double MonotonicSeconds() {
  if (sMode.load(std::memory_order_acquire) == kRealClock) {
    const timespec now = ReadMonotonic();
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  }
  return static_cast<double>(sUnits.load(std::memory_order_acquire)) / kUnitsPerSecond;
}

DelayHookID AddDelayHook(std::function<void()> hook) { return AddHook(std::move(hook), false); }

void RemoveDelayHook(DelayHookID id) { RemoveHook(id); }

namespace internal {

void ResetClockForTesting() {
  sMode.store(kRealClock, std::memory_order_release);
  std::lock_guard<std::mutex> lock(sHookMutex);
  std::erase_if(sHooks, [](const Hook& hook) { return hook.testScoped; });
}

}  // namespace internal
}  // namespace platform::system

using namespace platform::system;

UInt32 TickCount() {
  const int mode = sMode.load(std::memory_order_acquire);
  if (mode == kRealClock) {
    const timespec now = ReadMonotonic();
    const UInt64 ticks = static_cast<UInt64>(now.tv_sec) * 60 + static_cast<UInt64>(now.tv_nsec) * 60 / 1000000000;
    return static_cast<UInt32>(ticks);
  }
  if (mode == kAutoAdvanceClock && !tRunningHooks && std::this_thread::get_id() == sAutoAdvanceThread.load()) {
    RunHooks();
    sUnits.fetch_add(kUnitsPerTick, std::memory_order_acq_rel);
  }
  return ManualTicks();
}

void Delay(UInt32 ticks, UInt32* finalTicks) {
  if (sMode.load(std::memory_order_acquire) == kRealClock) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(UInt64{ticks} * 1000000000 / 60));
    if (finalTicks) *finalTicks = TickCount();
    return;
  }
  sUnits.fetch_add(UInt64{ticks} * kUnitsPerTick, std::memory_order_acq_rel);
  RunHooks();
  if (finalTicks) *finalTicks = ManualTicks();
}

namespace SystemTesting {

void UseManualClock(UInt32 startTicks) { StartManual(kManualClock, startTicks); }

void UseAutoAdvance(UInt32 startTicks) { StartManual(kAutoAdvanceClock, startTicks); }

void UseRealClock() { sMode.store(kRealClock, std::memory_order_release); }

bool IsClockManual() { return sMode.load(std::memory_order_acquire) != kRealClock; }

void Advance(UInt32 ticks) { sUnits.fetch_add(UInt64{ticks} * kUnitsPerTick, std::memory_order_acq_rel); }

void AdvanceSeconds(double seconds) {
  if (!(seconds > 0.0)) return;
  sUnits.fetch_add(static_cast<UInt64>(std::llround(seconds * kUnitsPerSecond)), std::memory_order_acq_rel);
}

DelayHookID AddDelayHook(std::function<void()> hook) { return AddHook(std::move(hook), true); }

void RemoveDelayHook(DelayHookID id) { RemoveHook(id); }

}  // namespace SystemTesting
