// Repository rule: the folders of Source/ are built in one order (the list of Source/CMakeLists.txt), and a
// folder's code includes only folders before it in that list. A file belongs to the deepest folder above it
// that holds a CMakeLists.txt; an include "..." is looked up as the compiler does (the including file's
// folder, then the include roots Source/Platform and Source). Source/README.md lists the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& inPath) {
  std::ifstream file(inPath, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The folders of set(TPH_SOURCE_FOLDERS ...) in their order; comments left out.
std::vector<std::string> CMakeOrder(const std::string& inText) {
  std::vector<std::string> folders;
  const size_t start = inText.find("set(TPH_SOURCE_FOLDERS");
  if (start == std::string::npos) return folders;
  const size_t end = inText.find(')', start);
  std::istringstream lines(inText.substr(start + 22, end - start - 22));
  std::string line;
  while (std::getline(lines, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    while (words >> word) folders.push_back(word);
  }
  return folders;
}

// The folders of the README's indented list under its heading of the order: the first word of every line
// indented by exactly four spaces (a description's continuation lines are indented further).
std::vector<std::string> ReadmeOrder(const std::string& inText) {
  std::vector<std::string> folders;
  const size_t start = inText.find("## The targets, in their order of building");
  if (start == std::string::npos) return folders;
  const size_t end = inText.find("\n## ", start + 1);
  std::istringstream lines(inText.substr(start, end == std::string::npos ? std::string::npos : end - start));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() > 4 && line.compare(0, 4, "    ") == 0 && line[4] != ' ')
      folders.push_back(line.substr(4, line.find(' ', 4) - 4));
  }
  return folders;
}

std::string Slashed(const fs::path& inPath) { return inPath.generic_string(); }

// Every include of a source tree that runs from a folder to one after it in the order, and every folder
// holding a CMakeLists.txt that the order does not name (its height unknown), one text each.
std::vector<std::string> IncludeFaults(const fs::path& inSource, const std::vector<std::string>& inOrder) {
  std::vector<std::string> faults;
  std::map<std::string, size_t> height;
  for (size_t i = 0; i < inOrder.size(); ++i) height.emplace(inOrder[i], i);

  std::set<std::string> owners;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(inSource)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), inSource);
    if (entry.path().filename() == "CMakeLists.txt" && relative.has_parent_path()) {
      const std::string folder = Slashed(relative.parent_path());
      owners.insert(folder);
      if (height.count(folder) == 0) faults.push_back(folder + ": a target folder the order does not name");
    }
    const std::string ext = entry.path().extension().string();
    if (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c" || ext == ".inc")
      files.push_back(relative);
  }
  auto ownerOf = [&](const fs::path& inFile) -> std::optional<std::string> {
    for (fs::path folder = inFile.parent_path(); !folder.empty(); folder = folder.parent_path()) {
      if (owners.count(Slashed(folder)) != 0) return Slashed(folder);
    }
    return std::nullopt;
  };

  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::optional<std::string> from = ownerOf(file);
    if (!from || height.count(*from) == 0) continue;
    std::istringstream lines(ReadFile(inSource / file));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      std::smatch match;
      if (!std::regex_search(line, match, kInclude)) continue;
      const std::string named = match[1];
      std::optional<fs::path> found;
      for (const fs::path& root : {file.parent_path(), fs::path("Platform"), fs::path()}) {
        const fs::path candidate = (root / named).lexically_normal();
        if (fs::is_regular_file(inSource / candidate)) {
          found = candidate;
          break;
        }
      }
      if (!found) continue;  // outside the tree (the test support) or a system header
      const std::optional<std::string> to = ownerOf(*found);
      if (!to || height.count(*to) == 0 || height.at(*to) <= height.at(*from)) continue;
      faults.push_back(Slashed(file) + ":" + std::to_string(number) + ": " + *from + " includes \"" + named +
                       "\" of " + *to + ", which comes after it");
    }
  }
  return faults;
}

std::string Joined(const std::vector<std::string>& inTexts) {
  std::string joined;
  for (const std::string& text : inTexts) joined += text + "\n";
  return joined;
}

// The checker on small trees of its own: what it must find and what it must let pass.
struct TreeCase {
  const char* name;
  std::map<std::string, std::string> files;  // path under the tree's Source -> contents
  std::vector<std::string> order;
  std::vector<std::string> faults;  // texts the faults begin with, in order
};
void PrintTo(const TreeCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class IncludeFaultsTest : public testing::TestWithParam<TreeCase> {
protected:
  void SetUp() override {
    mRoot = fs::temp_directory_path() / ("tph-include-order-" + std::string(GetParam().name));
    fs::remove_all(mRoot);
    for (const auto& [path, text] : GetParam().files) {
      fs::create_directories((mRoot / path).parent_path());
      std::ofstream(mRoot / path) << text;
    }
  }
  void TearDown() override { fs::remove_all(mRoot); }
  fs::path mRoot;
};

TEST_P(IncludeFaultsTest, FindsWhatRunsUpTheOrder) {
  const std::vector<std::string> faults = IncludeFaults(mRoot, GetParam().order);
  ASSERT_EQ(faults.size(), GetParam().faults.size()) << Joined(faults);
  for (size_t i = 0; i < faults.size(); ++i)
    EXPECT_EQ(faults[i].rfind(GetParam().faults[i], 0), 0u) << faults[i] << "\nexpected " << GetParam().faults[i];
}

const std::map<std::string, std::string> kTwoLayers = {
    {"Low/CMakeLists.txt", ""}, {"Low/A.h", ""}, {"High/CMakeLists.txt", ""}, {"High/B.h", ""}};

std::map<std::string, std::string> With(std::map<std::string, std::string> inFiles,
                                        const std::map<std::string, std::string>& inMore) {
  inFiles.insert(inMore.begin(), inMore.end());
  return inFiles;
}

INSTANTIATE_TEST_SUITE_P(
    Trees, IncludeFaultsTest,
    testing::Values(
        TreeCase{"Down", With(kTwoLayers, {{"High/B.cpp", "#include \"Low/A.h\"\n#include \"High/B.h\"\n"}}),
                 {"Low", "High"}, {}},
        TreeCase{"Up", With(kTwoLayers, {{"Low/A.cpp", "#include <vector>\n\n  #  include \"High/B.h\" // up\n"}}),
                 {"Low", "High"}, {"Low/A.cpp:3: Low includes \"High/B.h\" of High"}},
        // A folder's own files sit in its subfolders too; a nested target is a folder of its own.
        TreeCase{"Nested",
                 With(kTwoLayers, {{"High/Sub/C.cpp", "#include \"High/Top/D.h\"\n"},
                                   {"High/Top/CMakeLists.txt", ""},
                                   {"High/Top/D.h", ""},
                                   {"High/Top/D.cpp", "#include \"High/B.h\"\n"}}),
                 {"Low", "High", "High/Top"}, {"High/Sub/C.cpp:1: High includes \"High/Top/D.h\" of High/Top"}},
        // Looked up beside the file first, then under Platform, then from the tree's root.
        TreeCase{"Roots",
                 {{"Platform/Base/CMakeLists.txt", ""},
                  {"Platform/Base/Base.h", "#include \"Upper/U.h\"\n"},
                  {"Platform/Upper/CMakeLists.txt", ""},
                  {"Platform/Upper/U.h", "#include \"Base/Base.h\"\n#include \"Near.h\"\n"},
                  {"Platform/Upper/Near.h", ""},
                  {"Core/CMakeLists.txt", ""},
                  {"Core/Near.h", "#include \"Base/Base.h\"\n#include \"Missing.h\"\n"}},
                 {"Platform/Base", "Platform/Upper", "Core"},
                 {"Platform/Base/Base.h:1: Platform/Base includes \"Upper/U.h\" of Platform/Upper"}},
        TreeCase{"Relative", With(kTwoLayers, {{"Low/Deep/E.cpp", "#include \"../../High/B.h\"\n"}}), {"Low", "High"},
                 {"Low/Deep/E.cpp:1: Low includes \"../../High/B.h\" of High"}},
        TreeCase{"Unnamed", With(kTwoLayers, {{"Extra/CMakeLists.txt", ""}, {"Extra/X.cpp", "#include \"High/B.h\"\n"}}),
                 {"Low", "High"}, {"Extra: a target folder the order does not name"}}),
    [](const testing::TestParamInfo<TreeCase>& inInfo) { return std::string(inInfo.param.name); });

fs::path SourceRoot() { return fs::path(tph::test::SourceDir()) / "Source"; }

TEST(RepositoryIncludeOrder, NoIncludeRunsFromAFolderToALaterOne) {
  const std::vector<std::string> order = CMakeOrder(ReadFile(SourceRoot() / "CMakeLists.txt"));
  ASSERT_FALSE(order.empty()) << "Source/CMakeLists.txt names no TPH_SOURCE_FOLDERS";
  EXPECT_EQ(Joined(IncludeFaults(SourceRoot(), order)), "");
}

TEST(RepositoryIncludeOrder, TheReadmeListsTheFoldersInTheBuildOrder) {
  const std::vector<std::string> order = CMakeOrder(ReadFile(SourceRoot() / "CMakeLists.txt"));
  const std::vector<std::string> listed = ReadmeOrder(ReadFile(SourceRoot() / "README.md"));
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(Joined(listed), Joined(order));
  // Every folder of the order appears once.
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), order.size()) << Joined(order);
}

}  // namespace
