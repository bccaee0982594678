#include "System/Testing/SystemTesting.h"

#include "SystemInternal.h"

namespace SystemTesting {

void Reset() {
  using namespace platform::system::internal;
  ResetClockForTesting();
  ResetDateTimeForTesting();
  ResetGestaltForTesting();
  ResetInternetConfigForTesting();
  ClearMainBundleRoot();
  LimitVectorUnit(platform::vector::VectorUnit::AVX512);
}

void LimitVectorUnit(platform::vector::VectorUnit unit) {
  platform::vector::VectorUnitLimit().store(unit, std::memory_order_relaxed);
}

}  // namespace SystemTesting
