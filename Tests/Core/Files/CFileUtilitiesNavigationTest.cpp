// The file utilities' dialogs as the program shows them: the Navigation Services put-file dialog and the
// class library's folder chooser, answered by the headless host's script.
#include <gtest/gtest.h>

#include <string>

#include "Core/Files/CFileDescriptor.h"
#include "Core/Files/CFileUtilities.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/FilesTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// The first byte is the length and the text follows without a closing zero, so the string is built
// from both.
std::string PStr(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A null string and one that does not fit the 512 bytes both give an empty result, so a test that
// expects null compares the reference itself.
std::string Text(CFStringRef inText) {
  char buffer[512] = {};
  return inText != nullptr && CFStringGetCString(inText, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "";
}

// The scripts and logs of TBTest stand in for the user: a test queues the answer first, makes the
// call, then reads what was asked.
class CFileUtilitiesNavigationTest : public tph::test::FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    // The hooks are set through a static call and so outlast a test; setting the default ones here
    // makes each test go through the real dialog path.
    CFileUtilities::SetNavigationHooks(CFileUtilities::DefaultNavigationHooks());
    Sandbox().Make("out");
  }
  // Node numbers are cut to 32 bits to compare with the signed directory numbers of FSSpec. A
  // failed lookup gives 0, because the record starts zeroed.
  SInt32 NodeID(const std::string& inRelative) {
    FSRef ref = Ref(inRelative);
    FSCatalogInfo info{};
    FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr);
    return static_cast<SInt32>(info.nodeID);
  }
};

TEST_F(CFileUtilitiesNavigationTest, PutFileAnsweredByScriptDeliversTheChosenNameAndFolder) {
  unsigned char defaultName[] = "\x08take.aif";
  unsigned char message[] = "\x0dSave the take";
  // Neither 0 nor 1, so the 0 expected below proves that the call wrote it.
  unsigned char replacing = 9;
  CFileDescriptor descriptor;
  TBTest::Nav().SaveAs(Path("out"), "second take.aif");
  ASSERT_TRUE(CFileUtilities::DesignateNewFileToSave(defaultName, &descriptor, &replacing, 'AIFF', nullptr, message));
  EXPECT_EQ(replacing, 0);
  EXPECT_EQ(Text(descriptor.GetFileName()), "second take.aif");
  FSRef out = Ref("out");
  EXPECT_EQ(FSCompareFSRefs(&descriptor.GetParentFolder(), &out), noErr);
  EXPECT_FALSE(descriptor.GetFlag());
  EXPECT_FALSE(descriptor.HasFSRef());  // a new file

  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  const TBTest::NavEntry& asked = TBTest::NavLog().front();
  EXPECT_EQ(asked.kind, TBNavKind::kPutFile);
  EXPECT_EQ(asked.clientName, "Tessaphon");
  EXPECT_EQ(asked.saveName, "take.aif");
  EXPECT_EQ(asked.message, "Save the take");
  EXPECT_FALSE(asked.title.empty());
  EXPECT_FALSE(asked.sheet);
  EXPECT_EQ(asked.answer, kNavUserActionSaveAs);
}

TEST_F(CFileUtilitiesNavigationTest, PutFileOverAnExistingFileGivesItsReferences) {
  tph::test::SandboxHome::WriteFile(Path("out/old.aif"), "x");
  unsigned char defaultName[] = "\x08take.aif";
  unsigned char replacing = 0;
  CFileDescriptor descriptor;
  // The last argument scripts the consent to replace. The file already exists, so the descriptor
  // can carry references to it, which it cannot for a new file.
  TBTest::Nav().SaveAs(Path("out"), "old.aif", true);
  ASSERT_TRUE(CFileUtilities::DesignateNewFileToSave(defaultName, &descriptor, &replacing, 'AIFF', nullptr, nullptr));
  EXPECT_EQ(replacing, 1);
  ASSERT_TRUE(descriptor.HasFSRef());
  FSRef old = Ref("out/old.aif");
  EXPECT_EQ(FSCompareFSRefs(&descriptor.GetFSRef(), &old), noErr);
  ASSERT_TRUE(descriptor.HasFSSpec());
  EXPECT_EQ(PStr(descriptor.GetFSSpec().name), "old.aif");
  EXPECT_EQ(TBTest::NavLog().front().message, "");  // an empty message leaves the standard one
}

// Both ways out return false, so the caller cannot tell a cancel from an error by the result.
// After the cancel, the 7 shows that the replacing flag was not written.
TEST_F(CFileUtilitiesNavigationTest, PutFileCancelledOrFailingDesignatesNothing) {
  unsigned char defaultName[] = "\x08take.aif";
  unsigned char replacing = 7;
  CFileDescriptor descriptor;
  TBTest::Nav().Cancel();
  EXPECT_FALSE(CFileUtilities::DesignateNewFileToSave(defaultName, &descriptor, &replacing, 'AIFF', nullptr, nullptr));
  EXPECT_EQ(replacing, 7);
  EXPECT_EQ(descriptor.GetFileName(), nullptr);
  TBTest::FailNext("NavCreatePutFileDialog", memFullErr);
  EXPECT_FALSE(CFileUtilities::DesignateNewFileToSave(defaultName, &descriptor, &replacing, 'AIFF', nullptr, nullptr));
  EXPECT_EQ(TBTest::NavLog().size(), 1u);  // the failed dialog was never shown
}

// Two answers are queued because two things are shown in turn: the warning first, then the
// chooser.
TEST_F(CFileUtilitiesNavigationTest, FolderChooserAfterTheWarning) {
  Sandbox().Make("out/chosen");
  FSSpec folder{};
  SInt32 dirID = 0;
  TBTest::Alert(1);
  TBTest::Nav().Choose(Path("out/chosen"));
  ASSERT_EQ(CFileUtilities::AskChooseFolderWithWarning(&folder, &dirID, 12000, 1), noErr);
  EXPECT_EQ(PStr(folder.name), "chosen");
  // EXPECT_EQ takes its arguments by reference, and a reference cannot bind to a packed field,
  // hence the copy.
  const SInt32 parent = folder.parID;  // the record is packed
  EXPECT_EQ(parent, NodeID("out"));
  // The two results sit one level apart: parID is the folder around the chosen one, dirID the
  // chosen folder itself.
  EXPECT_EQ(dirID, NodeID("out/chosen"));
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  EXPECT_EQ(TBTest::NavLog().front().kind, TBNavKind::kChooseFolder);

  // cancelled in the chooser: -128, the folder kept
  TBTest::Alert(1);
  TBTest::Nav().Cancel();
  EXPECT_EQ(CFileUtilities::AskChooseFolderWithWarning(&folder, &dirID, 12000, 1), userCanceledErr);
  EXPECT_EQ(PStr(folder.name), "chosen");
  EXPECT_EQ(dirID, NodeID("out/chosen"));
}

// A file in place of a folder ends like a cancel, with the same code and dirID left at 0.
TEST_F(CFileUtilitiesNavigationTest, FolderChooserRefusesAFileAnswer) {
  tph::test::SandboxHome::WriteFile(Path("out/file"), "x");
  FSSpec folder{};
  SInt32 dirID = 0;
  TBTest::Alert(1);
  TBTest::Nav().Choose(Path("out/file"));
  EXPECT_EQ(CFileUtilities::AskChooseFolderWithWarning(&folder, &dirID, 12000, 1), userCanceledErr);
  EXPECT_EQ(dirID, 0);
}

}  // namespace
