// Repository rules that every change must keep: file and folder names without spaces.
#include <gtest/gtest.h>

#include <filesystem>

#include "Support/TestEnvironment.h"

namespace fs = std::filesystem;

TEST(RepositoryLayout, NoSpacesInFileNames) {
  for (const char* top : {"Source", "Tests", "Resources", "bench", "scripts"}) {
    fs::path root = fs::path(tph::test::SourceDir()) / top;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      EXPECT_EQ(entry.path().filename().string().find(' '), std::string::npos) << entry.path();
    }
  }
}
