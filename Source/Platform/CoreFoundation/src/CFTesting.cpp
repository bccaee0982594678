// The layer's test controls (the bundle's are with the bundle).
#include "CoreFoundation/Testing/CFTesting.h"

#include "CFInternal.h"

namespace CFTesting {

void Reset() {
  platform::cf::ResetAssertionCount();
  ClearMainBundleRoot();
}

}  // namespace CFTesting
