// Every test of this executable starts from the Files layer's, the Resource Manager's and the Media layer's
// defaults, and from the effect records' first buffer length.
#include "AudioFiles/CEditParameters.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Files/Testing/FilesTesting.h"
#include "Media/Testing/MediaTesting.h"
#include "Support/TestEnvironment.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  FilesTesting::Reset();
  ResourcesTesting::Reset();
  MediaTesting::Reset();
  CEPrmsProcessEffx::SetDefaultBufferLength(CEPrmsProcessEffx::kInitialBufferLength);
});
}  // namespace
