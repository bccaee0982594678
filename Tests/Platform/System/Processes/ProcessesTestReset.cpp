// Every test of this executable starts from the layers' default state.
#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  SystemTesting::Reset();
  CFTesting::Reset();
});
}  // namespace
