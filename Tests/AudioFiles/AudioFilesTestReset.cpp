// Every test of this executable starts from the Files layer's, the Resource Manager's and the Media layer's
// defaults, from the effect records' first buffer length, normalised mixing and the audio-CD sector rule
// of the region export.
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/Text/CNumericalUtilities.h"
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
  CNumericalUtilities::SetMixUseNormalization(1);
  gMakeRedBookCompatible = true;
});
}  // namespace
