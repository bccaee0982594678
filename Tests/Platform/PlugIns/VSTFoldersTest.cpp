// The plug-in folders of Linux (each existing one once, in order, the environment's lists after the fixed
// folders) and the files taken as plug-in candidates without loading anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlugIns/VST/Testing/VSTTesting.h"
#include "PlugIns/VST/VSTFolders.h"
#include "Support/CaseName.h"
#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

// Fixture for the folder search: it works in the sandbox's own home and turns the returned refs
// back into path strings, so a test can compare the whole list and its order at once.
class VSTFoldersTest : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    VSTTesting::Reset();
  }
  // Both variables belong to the process, so they are cleared even for tests that never set them;
  // a list left behind would add folders to a later test's search.
  void TearDown() override {
    ::unsetenv("VST_PATH");
    ::unsetenv("LXVST_PATH");
    VSTTesting::Reset();
    FilesSandbox::TearDown();
  }
  // The status is checked with EXPECT, so a wrong one is reported and the paths are still returned
  // for the caller's comparison.
  std::vector<std::string> Folders(VSTFolderDomain inDomain, OSErr inExpected = noErr) {
    std::vector<FSRef> refs;
    EXPECT_EQ(VSTGetPlugInFolders(inDomain, &refs), inExpected);
    std::vector<std::string> paths;
    for (const FSRef& ref : refs) paths.push_back(PathOf(ref));
    return paths;
  }
};

TEST_F(VSTFoldersTest, TheUserFoldersAreTheHomesVstThenLxvstFolders) {
  EXPECT_TRUE(Folders(VSTFolderDomain::User, fnfErr).empty());
  // Made in the reverse of the expected order, so the answer can't merely follow creation order.
  Sandbox().Make("home/.lxvst");
  Sandbox().Make("home/.vst");
  EXPECT_EQ(Folders(VSTFolderDomain::User), (std::vector<std::string>{Path("home/.vst"), Path("home/.lxvst")}));
}

// VST_PATH reads b, an empty entry, a relative one, a missing one, then a: only b and a remain.
// LXVST_PATH adds c, and a-again resolves to a folder already listed, which leaves b, a, c.
TEST_F(VSTFoldersTest, TheEnvironmentsListsComeAfterTheFixedFoldersOfTheirKindEachFolderOnce) {
  for (const char* name : {"a", "b", "c"}) Sandbox().Make(name);
  std::filesystem::create_directory_symlink(Path("a"), Path("a-again"));
  ::setenv("VST_PATH", (Path("b") + "::relative:" + Path("missing") + ":" + Path("a")).c_str(), 1);
  ::setenv("LXVST_PATH", (Path("c") + ":" + Path("a-again")).c_str(), 1);
  std::vector<std::string> ours;
  // The Local domain also looks in fixed folders outside the sandbox, which differ between
  // machines, so only paths that start with the sandbox's own are compared.
  for (const std::string& folder : Folders(VSTFolderDomain::Local))
    if (folder.compare(0, Path("").size(), Path("")) == 0) ours.push_back(folder);
  // a-again is a, met already
  EXPECT_EQ(ours, (std::vector<std::string>{Path("b"), Path("a"), Path("c")}));
}

TEST_F(VSTFoldersTest, TestsGiveTheFoldersOfADomain) {
  Sandbox().Make("one");
  // A list given by a test is still filtered: the missing folder is dropped and the repeated one
  // is kept once.
  VSTTesting::SetPlugInFolders(VSTFolderDomain::Local, {Path("one"), Path("none"), Path("one")});
  EXPECT_EQ(Folders(VSTFolderDomain::Local), (std::vector<std::string>{Path("one")}));
}

struct CandidateCase {
  const char* name;
  const char* item;  // made by the test
  bool candidate;
};
// googletest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const CandidateCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class VSTCandidateTest : public VSTFoldersTest, public testing::WithParamInterface<CandidateCase> {
protected:
  // The items the rows name, in the sandbox's plug-in folder.
  void MakeItems() {
    Sandbox().Make("vst");
    std::filesystem::copy_file(TVST_GAIN_PATH, Path("vst/Gain.so"));
    std::filesystem::copy_file(TVST_GAIN_PATH, Path("vst/Upper.SO"));
    std::filesystem::copy_file(TVST_GAIN_PATH, Path("vst/NoSuffix"));
    std::filesystem::create_symlink(TVST_GAIN_PATH, Path("vst/Link.so"));
    // The target is never created, so the link leads nowhere.
    std::filesystem::create_symlink(Path("vst/gone"), Path("vst/Dangling.so"));
    Sandbox().Make("vst/Folder.so");
    std::filesystem::copy_file(TVST_NOT_ELF_PATH, Path("vst/Text.so"));
    // ELF headers of another class and of an executable, the rest of the bytes copied from the module
    std::string bytes = SandboxHome::ReadFile(TVST_GAIN_PATH);
    // Changed in a copy, because the intact bytes are needed again for the next two items.
    std::string other = bytes;
    other[4] = 1;  // ELFCLASS32
    SandboxHome::WriteFile(Path("vst/Class32.so"), other);
    std::string executable = bytes;
    // The low byte of the little-endian type field at offset 16; a shared object holds 3 there.
    executable[16] = 2;  // ET_EXEC
    SandboxHome::WriteFile(Path("vst/Executable.so"), executable);
    // Twenty bytes still hold the magic, the class and the type, but not the 64 bytes of a full
    // header, so length alone must refuse it.
    SandboxHome::WriteFile(Path("vst/Short.so"), bytes.substr(0, 20));
  }
};

TEST_P(VSTCandidateTest, IsTakenOnItsNameAndItsFirstBytes) {
  MakeItems();
  FSRef ref{};
  const std::string item = Path(std::string("vst/") + GetParam().item);
  // An item may already fail to give a ref, as a dangling link can; that counts as a refusal, and
  // passes only for rows that expect none.
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(item.c_str()), &ref, nullptr) != noErr) {
    EXPECT_FALSE(GetParam().candidate) << item;
    return;
  }
  EXPECT_EQ(VSTIsPlugInCandidate(&ref), GetParam().candidate);
}

// Gain.so, Upper.SO and NoSuffix are copies of one module, so their different answers come from
// the name alone: the suffix must be there, in lower case.
INSTANTIATE_TEST_SUITE_P(Items, VSTCandidateTest,
                         testing::Values(CandidateCase{"SharedObject", "Gain.so", true},
                                         CandidateCase{"LinkToASharedObject", "Link.so", true},
                                         CandidateCase{"UpperCaseSuffix", "Upper.SO", false},
                                         CandidateCase{"NoSuffix", "NoSuffix", false},
                                         CandidateCase{"DanglingLink", "Dangling.so", false},
                                         CandidateCase{"Folder", "Folder.so", false},
                                         CandidateCase{"TextFile", "Text.so", false},
                                         CandidateCase{"AnotherClass", "Class32.so", false},
                                         CandidateCase{"AnExecutable", "Executable.so", false},
                                         CandidateCase{"ShorterThanAHeader", "Short.so", false}),
                         [](const testing::TestParamInfo<CandidateCase>& info) { return CaseName(info.param.name); });

}  // namespace
}  // namespace tph::test
