// Repository rule: the folders of Source/ are built in one order (the list of Source/CMakeLists.txt), and a
// folder's code includes only folders before it in that list. A file belongs to the deepest folder above it
// that holds a CMakeLists.txt; an include "..." is looked up as the compiler does (the including file's
// folder, then the include roots Source/Platform and Source). A folder's targets link only targets of
// folders before it, or its own. Source/README.md lists the same order.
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

// A CMake text's calls of the given commands, each as its command and its words (comments left out; the
// folders' files quote no "#" and nest no parentheses in the calls read here).
std::vector<std::vector<std::string>> Calls(const std::string& inText) {
  std::string text;
  std::istringstream lines(inText);
  std::string line;
  while (std::getline(lines, line)) text += line.substr(0, line.find('#')) + "\n";
  static const std::regex kCall(R"re(\b(tph_library|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\))re");
  std::vector<std::vector<std::string>> calls;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kCall); it != std::sregex_iterator(); ++it) {
    std::vector<std::string> words = {(*it)[1].str()};
    std::istringstream args((*it)[2].str());
    std::string word;
    while (args >> word) words.push_back(word);
    calls.push_back(std::move(words));
  }
  return calls;
}

// Every target a folder's CMakeLists.txt links that a folder after it in the order defines, one text each.
// A target is defined by tph_library (its name and ALIAS), add_library (either name of an alias) and
// add_executable; it is linked through tph_library's LINKS and target_link_libraries.
std::vector<std::string> LinkFaults(const fs::path& inSource, const std::vector<std::string>& inOrder) {
  static const std::set<std::string> kKeywords = {"ALIAS", "SOURCE_DIRS", "LINKS", "INTERFACE", "PUBLIC", "PRIVATE"};
  std::map<std::string, std::string> definedIn;  // target -> folder
  std::vector<std::pair<std::string, std::vector<std::string>>> links;  // folder -> targets it links
  for (const std::string& folder : inOrder) {
    const fs::path file = inSource / folder / "CMakeLists.txt";
    if (!fs::is_regular_file(file)) continue;
    std::vector<std::string> linked;
    for (const std::vector<std::string>& call : Calls(ReadFile(file))) {
      if (call.size() < 2) continue;
      const std::string& command = call[0];
      if (command != "target_link_libraries") definedIn.emplace(call[1], folder);
      bool inLinks = command == "target_link_libraries";
      for (size_t i = 2; i < call.size(); ++i) {
        const std::string& word = call[i];
        if (word == "ALIAS" && i + 1 < call.size() && command != "target_link_libraries") {
          definedIn.emplace(call[i + 1], folder);
          ++i;
          continue;
        }
        if (command == "tph_library" && kKeywords.count(word) != 0) {
          inLinks = word == "LINKS";
          continue;
        }
        if (inLinks && kKeywords.count(word) == 0) linked.push_back(word);
      }
    }
    links.emplace_back(folder, std::move(linked));
  }
  std::map<std::string, size_t> height;
  for (size_t i = 0; i < inOrder.size(); ++i) height.emplace(inOrder[i], i);
  std::vector<std::string> faults;
  for (const auto& [folder, linked] : links) {
    for (const std::string& target : linked) {
      const auto defined = definedIn.find(target);
      if (defined == definedIn.end() || height.at(defined->second) <= height.at(folder)) continue;
      faults.push_back(folder + "/CMakeLists.txt: " + folder + " links " + target + " of " + defined->second +
                       ", which comes after it");
    }
  }
  return faults;
}

// Both kinds of fault of a tree: its includes, then its links.
std::vector<std::string> OrderFaults(const fs::path& inSource, const std::vector<std::string>& inOrder) {
  std::vector<std::string> faults = IncludeFaults(inSource, inOrder);
  const std::vector<std::string> links = LinkFaults(inSource, inOrder);
  faults.insert(faults.end(), links.begin(), links.end());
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
  const std::vector<std::string> faults = OrderFaults(mRoot, GetParam().order);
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
                 {"Low", "High"}, {"Extra: a target folder the order does not name"}},
        // Links by alias, by plain name and through an alias of add_library; a folder's own targets, targets
        // from outside the tree and commented words pass.
        TreeCase{"Links",
                 {{"Low/CMakeLists.txt",
                   "tph_library(LowLib ALIAS Sub::Low SOURCE_DIRS . LINKS Threads::Threads # Sub::High\n"
                   "  Sub::High)\n"
                   "tph_library(LowMore ALIAS Sub::LowMore SOURCE_DIRS more LINKS LowLib)\n"
                   "target_link_libraries(LowLib PRIVATE HighLib Qt6::Widgets)\n"
                   "add_library(Sub::LowOther ALIAS LowLib)\n"},
                  {"High/CMakeLists.txt", "tph_library(HighLib ALIAS Sub::High SOURCE_DIRS . LINKS Sub::Low)\n"},
                  {"Top/CMakeLists.txt", "add_executable(Top main.cpp)\ntarget_link_libraries(Top PRIVATE Sub::LowOther)\n"}},
                 {"Low", "High", "Top"},
                 {"Low/CMakeLists.txt: Low links Sub::High of High", "Low/CMakeLists.txt: Low links HighLib of High"}}),
    [](const testing::TestParamInfo<TreeCase>& inInfo) { return std::string(inInfo.param.name); });

fs::path SourceRoot() { return fs::path(tph::test::SourceDir()) / "Source"; }

TEST(RepositoryIncludeOrder, NoIncludeRunsFromAFolderToALaterOne) {
  const std::vector<std::string> order = CMakeOrder(ReadFile(SourceRoot() / "CMakeLists.txt"));
  ASSERT_FALSE(order.empty()) << "Source/CMakeLists.txt names no TPH_SOURCE_FOLDERS";
  EXPECT_EQ(Joined(IncludeFaults(SourceRoot(), order)), "");
}

TEST(RepositoryIncludeOrder, NoTargetLinksATargetOfALaterFolder) {
  const std::vector<std::string> order = CMakeOrder(ReadFile(SourceRoot() / "CMakeLists.txt"));
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(Joined(LinkFaults(SourceRoot(), order)), "");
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
