// The test controls: injected failures, the render shortfall, and the logs of the units.
#include "PlugIns/AudioUnits/Testing/AUTesting.h"

#include <array>
#include <atomic>

#include "TestHooks.h"

namespace {

// Holds what a test arms and hands it to the unit layer through the hooks. FailNext fills the slot
// for one kind of call, and TakeFailure empties it when a matching call arrives. A status of 0
// means nothing is armed. The array has one slot for each of the four AUCall values, so a new kind
// needs a larger array. All of it is atomic, because a render may ask from another thread.
struct Failure {
  std::atomic<OSStatus> status{0};
  std::atomic<AudioUnitPropertyID> property{AUTesting::kAnyProperty};
};
std::array<Failure, 4> sFailures;
std::atomic<UInt32> sShortfall{0};

}  // namespace

namespace platform::au::hooks {

OSStatus TakeFailure(AUTesting::AUCall inCall, AudioUnitPropertyID inProperty) {
  Failure& failure = sFailures[static_cast<size_t>(inCall)];
  if (failure.status.load(std::memory_order_acquire) == 0) return 0;
  const AudioUnitPropertyID wanted = failure.property.load(std::memory_order_relaxed);
  // A call for another property leaves the failure armed for a later one.
  if (wanted != AUTesting::kAnyProperty && wanted != inProperty) return 0;
  // The exchange hands the status to one caller only, even if two arrive together.
  return failure.status.exchange(0, std::memory_order_acq_rel);
}

UInt32 RenderShortfall() { return sShortfall.load(std::memory_order_relaxed); }

}  // namespace platform::au::hooks

namespace AUTesting {

void RegisterTestUnits() { platform::au::RegisterBuiltInUnits("test"); }

Component RegisterScriptedUnit(const ComponentDescription& inDescription, const std::string& inName,
                               const platform::au::UnitSpec& inSpec) {
  // The factory captures description and spec by value, so it does not depend on the caller's
  // objects.
  return platform::au::RegisterUnit(inDescription, inName, [inDescription, inSpec] {
    return std::make_unique<platform::au::SimpleUnit>(inDescription, inSpec);
  });
}

void FailNext(AUCall inCall, OSStatus inStatus, AudioUnitPropertyID inProperty) {
  Failure& failure = sFailures[static_cast<size_t>(inCall)];
  // The property goes in before the status is released, so a reader that sees the new status also
  // sees its property.
  failure.property.store(inProperty, std::memory_order_relaxed);
  failure.status.store(inStatus, std::memory_order_release);
}

void SetRenderShortfall(UInt32 inBytes) { sShortfall.store(inBytes, std::memory_order_relaxed); }

std::vector<platform::au::UnitLogEntry> UnitLog(AudioUnit inUnit) {
  const platform::au::UnitBase* unit = platform::au::UnitOf(inUnit);
  return unit != nullptr ? unit->LogEntries() : std::vector<platform::au::UnitLogEntry>{};
}

size_t ObserverCount(AudioUnit inUnit) {
  const platform::au::UnitBase* unit = platform::au::UnitOf(inUnit);
  return unit != nullptr ? unit->ObserverCount() : 0;
}

void Reset() {
  platform::au::UnregisterAllUnits();
  // The property can stay as it is, since FailNext writes it anew before arming.
  for (Failure& f : sFailures) f.status.store(0);
  sShortfall.store(0);
}

}  // namespace AUTesting
