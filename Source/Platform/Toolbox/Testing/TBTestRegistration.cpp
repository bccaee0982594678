// Installs the headless host in every test executable that links ToolboxTesting, and resets it before
// each test. The host (and Qt's application object) is started at the first reset, on the main thread
// inside main, and shut down after the last test. The link options of ToolboxTesting keep this object in
// the link (TBTestAutoInstall).
//
// Qt's own user settings (the file dialogs keep their history there) go to a folder of the process's own,
// removed after the last test: test processes running at once share no settings file, and the user's
// own settings stay untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSettings>

#include <filesystem>
#include <string>

#include "Support/TestEnvironment.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

extern "C" void TBTestAutoInstall() {}

namespace {

const std::filesystem::path& QtSettingsFolder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tph-qt-settings-" + std::to_string(::getpid()));
  return folder;
}

class ShutDownEnvironment final : public ::testing::Environment {
public:
  void TearDown() override {
    if (TBIsStartedUp()) {
      TBTest::Reset();
      TBSetHost(nullptr);
      TBShutDown();
    }
    std::error_code error;
    std::filesystem::remove_all(QtSettingsFolder(), error);
  }
};

[[maybe_unused]] const bool sInstalled = [] {
  const QString folder = QString::fromStdString(QtSettingsFolder().string());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
  ::testing::AddGlobalTestEnvironment(new ShutDownEnvironment);
  return tph::test::RegisterReset([] { TBTest::Reset(); });
}();

}  // namespace
