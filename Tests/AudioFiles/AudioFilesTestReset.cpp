// Every test of this executable starts from the Files layer's and the Resource Manager's defaults.
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/TestEnvironment.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  FilesTesting::Reset();
  ResourcesTesting::Reset();
});
}  // namespace
