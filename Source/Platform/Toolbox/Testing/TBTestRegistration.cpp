// Installs the headless host in every test executable that links ToolboxTesting, and resets it before
// each test. The link options of ToolboxTesting keep this object in the link (TBTestAutoInstall).
#include "Support/TestEnvironment.h"
#include "Toolbox/Testing/TBTest.h"

extern "C" void TBTestAutoInstall() {}

namespace {

[[maybe_unused]] const bool sInstalled = [] {
  TBTest::InstallHeadlessHost();
  return tph::test::RegisterReset([] { TBTest::Reset(); });
}();

}  // namespace
