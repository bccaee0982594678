// Every Core test starts from the layers' default test state.
#include "CoreFoundation/Testing/CFTesting.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Media/Testing/MediaTesting.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  SystemTesting::Reset();
  CFTesting::Reset();
  ResourcesTesting::Reset();
  MediaTesting::Reset();
});
}  // namespace
