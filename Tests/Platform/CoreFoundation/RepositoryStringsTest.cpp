// Every string table of the repository's bundle parses, with no key twice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Runs CFTesting::CheckStringsFile over the string tables in the Strings folder of the test
// resources and expects a successful parse with no repeated key. A second test looks for ten
// tables by name, which the folder walk alone would not miss. The last one feeds the checker small
// files of its own, so a checker that accepts everything is noticed.
TEST(RepositoryStrings, EveryTableParsesWithoutDuplicateKeys) {
  const fs::path folder = fs::path(tph::test::ResourcesDir()) / "Strings";
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  int tables = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".strings") continue;
    ++tables;
    CFTesting::StringsFileCheck check = CFTesting::CheckStringsFile(entry.path().string());
    EXPECT_TRUE(check.ok) << entry.path() << ": " << check.error;
    // The message is built only when the expectation fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(check.duplicateKeys.empty()) << entry.path() << ": " << check.duplicateKeys.front();
  }
  // An empty folder would otherwise pass, since the loop would have checked nothing.
  EXPECT_GT(tables, 0);
}

TEST(RepositoryStrings, TheTablesTheProgramNamesExist) {
  const fs::path folder = fs::path(tph::test::ResourcesDir()) / "Strings";
  for (const char* table : {"AppErrors", "AudioFileFactory", "PlayList", "BatchProcessor", "Audio_Editor",
                            "AudioGeneratorManager", "CDROM_Burner", "UndoRedo", "Edit", "Localizable"}) {
    EXPECT_TRUE(fs::is_regular_file(folder / (std::string(table) + ".strings"))) << table;
  }
}

TEST(RepositoryStrings, CheckerFindsSyntaxErrorsAndDuplicates) {
  // Named by the process: test processes running at once share the temporary folder.
  const fs::path file = fs::temp_directory_path() / ("cf-check-test-" + std::to_string(::getpid()) + ".strings");
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    // A repeated key is not a syntax error: ok stays true and "A" is reported once.
    std::fputs("\"A\" = \"1\";\n\"B\" = \"2\";\n\"A\" = \"3\";\n", f);
    std::fclose(f);
  }
  CFTesting::StringsFileCheck check = CFTesting::CheckStringsFile(file.string());
  EXPECT_TRUE(check.ok);
  ASSERT_EQ(check.duplicateKeys.size(), 1u);
  EXPECT_EQ(check.duplicateKeys[0], "A");
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("\"A\" = \"1\";\n\"B\" = \"2\"\n", f);
    std::fclose(f);
  }
  check = CFTesting::CheckStringsFile(file.string());
  EXPECT_FALSE(check.ok);
  EXPECT_NE(check.error.find("line 3"), std::string::npos) << check.error;
  fs::remove(file);
}

}  // namespace
