// Every test of the engine starts from the layers' defaults and the program-wide clip test at start.
#include "AudioEngine/CAudioGenerator.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace {
const bool sRegistered = tph::test::RegisterReset([] {
  SystemTesting::Reset();
  CFTesting::Reset();
  FilesTesting::Reset();
  ResourcesTesting::Reset();
  CAudioGenerator::SetVMPeakDetectionCodeID(1);
});
}  // namespace
