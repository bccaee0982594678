// Every test of this executable starts with no unit registered and no failure armed.
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Support/TestEnvironment.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] { AUTesting::Reset(); });
}  // namespace
