/*
 * Keeps one list of reset functions for the whole test program and, once InstallEnvironment has
 * added the listener, runs them in registration order before each test's fixture is built.
 */
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace tph::test {
namespace {

std::vector<std::function<void()>>& Resets() {
  // Built on first use, so static initialisers in other source files can register.
  static std::vector<std::function<void()>> resets;
  return resets;
}

class ResetListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    for (auto& reset : Resets()) reset();
  }
};

}  // namespace

bool RegisterReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

std::string SourceDir() {
  if (const char* dir = std::getenv("TPH_SOURCE_DIR")) return dir;
  return TPH_SOURCE_DIR;
}

std::string ResourcesDir() { return SourceDir() + "/Resources"; }

void InstallEnvironment() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

}  // namespace tph::test
