// Every test of this executable starts from the Files layer's and the Media layer's defaults.
#include "Files/Testing/FilesTesting.h"
#include "Media/Testing/MediaTesting.h"
#include "Support/TestEnvironment.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  FilesTesting::Reset();
  MediaTesting::Reset();
});
}  // namespace
