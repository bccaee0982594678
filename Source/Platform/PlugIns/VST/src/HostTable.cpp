// The table of live hosts. An entry's generation changes at every registration and unregistration; a
// handle is (generation << 16) | (index + 1). A lookup counts itself in before it compares the
// generation, and an unregistration changes the generation before it waits for the count to fall to 0,
// both sequentially consistent, so no lookup that saw the old generation outlives the unregistration.
#include <array>
#include <atomic>
#include <mutex>
#include <thread>

#include "PlugIns/VST/VSTHost.h"
#include "System/MacTypes.h"

namespace platform::vst {
namespace {

struct Entry {
  std::atomic<UInt64> generation{0};  // odd while registered
  std::atomic<void*> instance{nullptr};
  std::atomic<int> inProgress{0};
};

std::array<Entry, kVSTHostCapacity> gEntries;
std::mutex gRegistering;
thread_local void* tLoading = nullptr;

constexpr int kIndexBits = 16;

bool Decode(VstIntPtr inHandle, int& outIndex, UInt64& outGeneration) {
  const auto bits = static_cast<UInt64>(inHandle);
  const auto index = static_cast<int>(bits & ((1u << kIndexBits) - 1)) - 1;
  if (index < 0 || index >= kVSTHostCapacity) return false;
  outIndex = index;
  outGeneration = bits >> kIndexBits;
  return true;
}

}  // namespace
}  // namespace platform::vst

using namespace platform::vst;

VstIntPtr VSTHostRegister(void* inInstance) {
  if (inInstance == nullptr) return 0;
  const std::lock_guard lock(gRegistering);
  for (int index = 0; index < kVSTHostCapacity; ++index) {
    Entry& entry = gEntries[index];
    const UInt64 generation = entry.generation.load();
    if (generation % 2 != 0) continue;
    entry.instance.store(inInstance);
    // 47 bits of generation: it does not come round within a process.
    const UInt64 registered = (generation + 1) & ((UInt64(1) << 47) - 1);
    entry.generation.store(registered);
    return static_cast<VstIntPtr>((registered << kIndexBits) | UInt64(index + 1));
  }
  return 0;
}

void VSTHostUnregister(VstIntPtr inHandle) {
  int index = 0;
  UInt64 generation = 0;
  if (!Decode(inHandle, index, generation)) return;
  const std::lock_guard lock(gRegistering);
  Entry& entry = gEntries[index];
  if (entry.generation.load() != generation || generation % 2 == 0) return;
  entry.generation.store(generation + 1);
  while (entry.inProgress.load() != 0) std::this_thread::yield();
  entry.instance.store(nullptr);
}

VSTHostLookup::VSTHostLookup(const AEffect* inEffect) noexcept {
  int index = 0;
  UInt64 generation = 0;
  if (inEffect != nullptr && Decode(inEffect->resvd1, index, generation) && generation % 2 != 0) {
    Entry& entry = gEntries[index];
    entry.inProgress.fetch_add(1);
    if (entry.generation.load() == generation) {
      mInstance = entry.instance.load();
      mEntry = index;
      return;
    }
    entry.inProgress.fetch_sub(1);
  }
  mInstance = tLoading;
}

VSTHostLookup::~VSTHostLookup() {
  if (mEntry >= 0) gEntries[mEntry].inProgress.fetch_sub(1);
}

VSTLoadingScope::VSTLoadingScope(void* inInstance) noexcept : mOuter(tLoading) { tLoading = inInstance; }

VSTLoadingScope::~VSTLoadingScope() { tLoading = mOuter; }

void* VSTLoadingScope::Current() noexcept { return tLoading; }
