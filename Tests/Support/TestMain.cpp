// The main of every test executable.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Support/TestEnvironment.h"

int main(int argc, char** argv) {
  // The suites play on the null device unless the environment names the audio (or a suite configures the
  // Audio layer itself): run by hand as under CTest, whatever sound card the machine has or lacks.
  setenv("TESSAPHON_AUDIO", "null", 0);
  ::testing::InitGoogleTest(&argc, argv);
  tph::test::InstallEnvironment();
  return RUN_ALL_TESTS();
}
