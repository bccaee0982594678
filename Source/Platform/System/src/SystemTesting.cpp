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
}

}  // namespace SystemTesting
