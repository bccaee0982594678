// The layer's test controls.
#include "CoreFoundation/Testing/CFTesting.h"

#include "CFInternal.h"

namespace CFTesting {

void Reset() { platform::cf::ResetAssertionCount(); }

}  // namespace CFTesting
