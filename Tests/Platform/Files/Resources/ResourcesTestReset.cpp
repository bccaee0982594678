// Every test of this suite starts from the defaults of the Resource Manager, the Files layer (no open
// resource files) and the System layer.
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  SystemTesting::Reset();
  FilesTesting::Reset();
  ResourcesTesting::Reset();
});
}
