// Every test of this executable starts from the layer's default state.
#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/TestEnvironment.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] { CFTesting::Reset(); });
}  // namespace
