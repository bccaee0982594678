// What the desktop suites share: the path of a screenshot, <build>/Screenshots/<name>-<scheme>.png (the scheme
// of TB_COLOR_SCHEME, "default" without it), and the environment that stops the desktop host at the end of
// the run (the host runs from the first test that starts it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Toolbox/TBHost.h"

namespace tph::test {

inline std::string DesktopShotPath(const std::string& inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder + inName + "-" + suffix + ".png";
}

class DesktopHostEnvironment final : public ::testing::Environment {
public:
  void TearDown() override {
    if (TBIsStartedUp()) TBShutDown();
  }
};

}  // namespace tph::test
