// Every test of this executable starts from the Files layer's, the Resource Manager's and the Media
// layer's defaults, with normalised mixing and the plain engine as the handles' engine.
#include "AudioFiles/CAudioFileProcessor.h"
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
  CNumericalUtilities::SetMixUseNormalization(1);
  tph::SetAudioFileProcessorMaker(nullptr);
});
}  // namespace
