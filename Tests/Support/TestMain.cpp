// The main of every test executable.
#include <gtest/gtest.h>

#include "Support/TestEnvironment.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tph::test::InstallEnvironment();
  return RUN_ALL_TESTS();
}
