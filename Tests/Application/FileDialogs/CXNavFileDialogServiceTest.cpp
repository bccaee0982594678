// The project manager through the application's file-dialog service and the real Navigation dialogs
// of the headless host: Save As, opening, reverting, and closing with the save-changes question.
#include <gtest/gtest.h>

#include <string>

#include "Application/FileDialogs/CXNavFileDialogService.h"
#include "Support/ProjectTestSupport.h"

namespace {

using namespace tph::test;

class ProjectDialogsTest : public ProjectSandboxTest {
protected:
  void SetUp() override {
    ProjectSandboxTest::SetUp();
    CProjectManager::SetProjectFileType('TPpj');
    // Install hands back the service that was in place. It must be restored in TearDown, because
    // mService is a member and dies with the fixture.
    mPrevious = CFileDialogService::Install(&mService);
  }
  void TearDown() override {
    CFileDialogService::Install(mPrevious);
    ProjectSandboxTest::TearDown();
  }

  CXNavFileDialogService mService;
  CFileDialogService* mPrevious = nullptr;
  TextProjectClient app{'Tph+', "app state"};
  TextProjectClient editor{1, "editor of take 1"};
};

TEST_F(ProjectDialogsTest, SaveAsThroughTheRealDialogWritesTheChosenFile) {
  FakeProject project;
  app.AddToProjectManager(&project);
  editor.AddToProjectManager(&project);
  // Answers are queued before the command, which runs the dialog and returns only when it has been
  // answered.
  TBTest::Nav().SaveAs(Path("projects"), "Session.prj");
  ASSERT_EQ(project.DoCommand(kProjectCmd_SaveAs, nullptr), 0);
  EXPECT_TRUE(Exists(Project("Session.prj")));
  EXPECT_EQ(project.mSaves, 1);
  // Reverting becomes possible once the project has a file to go back to.
  EXPECT_TRUE(project.canRevert());
  EXPECT_EQ(TakeText(project.GetDescriptor()), "Session.prj");
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  EXPECT_EQ(TBTest::NavLog().front().kind, TBNavKind::kPutFile);
  EXPECT_EQ(TBTest::PendingNavAnswers(), 0u);

  // and back: opened through the choose-file dialog, which shows the project file
  app.mText = "changed";
  TBTest::Nav().Choose(Project("Session.prj"));
  ASSERT_EQ(project.DoCommand(kProjectCmd_Open, nullptr), 0);
  // Opening replaced "changed" with the text stored by Save As, which shows that the client's
  // state made the round trip through the file.
  EXPECT_EQ(app.mText, "app state");
  EXPECT_EQ(TBTest::NavLog().back().kind, TBNavKind::kChooseFile);
  EXPECT_EQ(TBTest::NavVisibleItems(), std::vector<std::string>{"Session.prj"});
}

TEST_F(ProjectDialogsTest, SaveAsCancelledChangesNothing) {
  FakeProject project;
  app.AddToProjectManager(&project);
  TBTest::Nav().Cancel();
  // Cancel is reported as 0, just like success, so only the checks below tell that nothing was
  // saved.
  EXPECT_EQ(project.DoCommand(kProjectCmd_SaveAs, nullptr), 0);
  EXPECT_EQ(project.mSaves, 0);
  EXPECT_FALSE(project.canRevert());
  EXPECT_EQ(Names(Path("projects")), std::vector<std::string>{});
}

TEST_F(ProjectDialogsTest, ClosingAsksAboutUnsavedChanges) {
  FakeProject project;
  app.AddToProjectManager(&project);
  TBTest::Nav().SaveAs(Path("projects"), "Session.prj");
  ASSERT_EQ(project.DoCommand(kProjectCmd_SaveAs, nullptr), 0);
  // Kept for comparison after Don't Save, when the file must still hold exactly this.
  const std::string saved = Read(Project("Session.prj"));

  // quitting, Cancel: -128 and the project stays as it is
  app.mText = "unsaved";
  project.SetProjectDirty(true);
  TBTest::Nav().Cancel();
  // The second argument is 1 for quitting and 0 for closing. When quitting, Cancel comes back as
  // an error, so the caller can stop the quit.
  EXPECT_EQ(project.DoClose(1, 1), userCanceledErr);
  EXPECT_TRUE(project.canRevert());
  EXPECT_TRUE(project.IsProjectDirty());
  EXPECT_EQ(TBTest::NavLog().back().kind, TBNavKind::kAskSaveChanges);
  EXPECT_EQ(TBTest::NavLog().back().saveName, "Session.prj");

  // quitting, Don't Save: closed, the file as it was
  TBTest::Nav().DontSave();
  EXPECT_EQ(project.DoClose(1, 1), 0);
  EXPECT_FALSE(project.canRevert());
  EXPECT_EQ(Read(Project("Session.prj")), saved);

  // closing, Save: the file gets the changes
  FSRef ref = RefOf(Project("Session.prj"));
  // Don't Save closed the project, so it has to be loaded again before the Save answer can be
  // tried.
  ASSERT_EQ(project.DoLoad(&ref), 0);
  app.mText = "saved at last";
  project.SetProjectDirty(true);
  TBTest::Nav().SaveChanges();
  EXPECT_EQ(project.DoClose(1, 0), 0);
  EXPECT_FALSE(project.canRevert());
  // app.mText already holds the expected text, so the check rests on this load replacing it. Had
  // Save not written the file, the text would come back as "app state".
  ASSERT_EQ(project.DoLoad(&ref), 0);
  EXPECT_EQ(app.mText, "saved at last");
}

TEST_F(ProjectDialogsTest, RevertAsksFirst) {
  FakeProject project;
  app.AddToProjectManager(&project);
  TBTest::Nav().SaveAs(Path("projects"), "Session.prj");
  ASSERT_EQ(project.DoCommand(kProjectCmd_SaveAs, nullptr), 0);
  app.mText = "unsaved";
  TBTest::Nav().Cancel();
  // Both answers to the question return 0. What tells them apart is the client's text: "unsaved"
  // after Cancel, "app state" after Discard.
  EXPECT_EQ(project.DoCommand(kProjectCmd_Revert, nullptr), 0);
  EXPECT_EQ(app.mText, "unsaved");
  TBTest::Nav().Discard();
  EXPECT_EQ(project.DoCommand(kProjectCmd_Revert, nullptr), 0);
  EXPECT_EQ(app.mText, "app state");
  EXPECT_EQ(TBTest::NavLog().back().kind, TBNavKind::kAskDiscardChanges);
}

TEST(ProgramDialogService, InstalledOnce) {
  // The service is global to the process, so the one found here is put back at the end for the
  // tests that follow.
  CFileDialogService* previous = CFileDialogService::Get();
  CXNavFileDialogService::InstallProgramService();
  CFileDialogService* installed = CFileDialogService::Get();
  EXPECT_NE(dynamic_cast<CXNavFileDialogService*>(installed), nullptr);
  CXNavFileDialogService::InstallProgramService();
  // The same pointer after a second call shows that the installed object is kept and not replaced
  // by a new one.
  EXPECT_EQ(CFileDialogService::Get(), installed);
  CFileDialogService::Install(previous);
}

}  // namespace
