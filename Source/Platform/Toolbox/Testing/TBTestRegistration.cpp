// Installs the headless host in every test executable that links ToolboxTesting, and resets it before
// each test. The host (and Qt's application object) is started at the first reset, on the main thread
// inside main, and shut down after the last test. The link options of ToolboxTesting keep this object in
// the link (TBTestAutoInstall).
#include <gtest/gtest.h>

#include "Support/TestEnvironment.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

extern "C" void TBTestAutoInstall() {}

namespace {

class ShutDownEnvironment final : public ::testing::Environment {
public:
  void TearDown() override {
    if (!TBIsStartedUp()) return;
    TBTest::Reset();
    TBSetHost(nullptr);
    TBShutDown();
  }
};

[[maybe_unused]] const bool sInstalled = [] {
  ::testing::AddGlobalTestEnvironment(new ShutDownEnvironment);
  return tph::test::RegisterReset([] { TBTest::Reset(); });
}();

}  // namespace
