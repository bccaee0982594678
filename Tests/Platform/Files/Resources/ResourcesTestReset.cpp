// Every test of this suite starts from the Resource Manager's and the System layer's defaults.
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  SystemTesting::Reset();
  ResourcesTesting::Reset();
});
}
