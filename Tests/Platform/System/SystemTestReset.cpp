// Every test of this suite starts from the System layer's defaults.
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] { SystemTesting::Reset(); });
}
