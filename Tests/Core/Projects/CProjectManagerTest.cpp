// The project manager on real files in a sandboxed home: the untitled project, clients, the open
// dialog's filters, saving through a new file that replaces the old one only when complete, Save As,
// Save a Copy, loading with its alerts, reverting, closing with the save-changes question, and damaged
// project files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Support/ProjectTestSupport.h"
#include "Support/TestTraceRecorder.h"

namespace {

using namespace tph::test;
using SaveAnswer = ScriptedDialogs::SaveAnswer;

constexpr UInt32 kEditorCode = 1;
constexpr UInt32 kInputCode = 3;
constexpr UInt32 kAppCode = 'Tph+';

class ProjectManagerTest : public ProjectSandboxTest {
protected:
  void SetUp() override {
    ProjectSandboxTest::SetUp();
    CProjectManager::SetProjectFileType('TPpj');
  }

  // The alerts shown since the mark, answered from the script.
  size_t Mark() const { return TBTest::AlertLog().size(); }
  std::vector<std::string> AlertsSince(size_t inMark) const {
    std::vector<std::string> out;
    for (size_t i = inMark; i < TBTest::AlertLog().size(); ++i) out.push_back(TBTest::AlertLog()[i].message);
    return out;
  }

  // A project of three clients saved as "<name>" through Save As.
  void SaveThree(FakeProject& ioProject, const std::string& inName) {
    ioProject.mClosingData = "closing data";
    dialogs.mPuts.push_back({Project(inName), false});
    ASSERT_EQ(ioProject.DoCommand(kProjectCmd_SaveAs, nullptr), 0);
    ASSERT_EQ(dialogs.mCallbackResults.back(), 0);
  }

  ScriptedDialogs dialogs;
  TextProjectClient app{kAppCode, "app state"};
  TextProjectClient editor{kEditorCode, "editor of take 1"};
  TextProjectClient input{kInputCode, "input odd"};  // an odd body: padded
};

}  // namespace

TEST_F(ProjectManagerTest, ANewProjectIsUntitledAndClean) {
  FakeProject project;
  EXPECT_FALSE(project.canRevert());
  EXPECT_FALSE(project.IsProjectDirty());
  EXPECT_EQ(TakeText(project.GetDescriptor()), "Untitled.prj");
  FSRef ref;
  EXPECT_EQ(project.GetProjectSpecifier(&ref), kProjectNoFile);
  EXPECT_EQ(project.GetProjectSpecifier(nullptr), kResultBadValue);
  EXPECT_EQ(project.DoRevert(), 0);
  EXPECT_EQ(project.mCloseAlls, 0);
  // Not project commands.
  EXPECT_EQ(project.DoCommand(kProjectCmd_Save - 1, nullptr), 0);
  EXPECT_EQ(project.DoCommand(kProjectCmd_Close + 1, nullptr), 0);
  // The navigation defaults the manager keeps.
  EXPECT_EQ(project.GetFileType(), static_cast<UInt32>('****'));
  EXPECT_EQ(project.GetDefaultFileName(), nullptr);
  EXPECT_EQ(project.GetWindow(), nullptr);
}

TEST_F(ProjectManagerTest, ClientsAndTheDirtyFlag) {
  FakeProject first;
  FakeProject second;
  EXPECT_EQ(first.RemoveProjectClient(&app), kResultNoClients);
  EXPECT_TRUE(first.IsProjectDirty());  // also when it fails
  first.ClearDirtyFlag();
  EXPECT_EQ(first.AddProjectClient(nullptr), kResultBadValue);
  EXPECT_TRUE(first.IsProjectDirty());

  ASSERT_EQ(app.AddToProjectManager(&first), 0);
  ASSERT_EQ(editor.AddToProjectManager(&first), 0);
  EXPECT_EQ(first.CountProjectClients(), 2u);
  EXPECT_EQ(first.RemoveProjectClient(&input), kResultClientNotListed);
  first.AddProjectClient(&app);  // listed once
  EXPECT_EQ(first.CountProjectClients(), 2u);

  // A client attached to a second manager leaves the first.
  ASSERT_EQ(editor.AddToProjectManager(&second), 0);
  EXPECT_EQ(first.CountProjectClients(), 1u);
  EXPECT_EQ(editor.GetProjectManagerOfClient(), &second);
  ASSERT_EQ(second.AddProjectClient(&app), 0);  // directly too
  EXPECT_EQ(first.CountProjectClients(), 0u);

  // A null manager stands for the single project manager, when there is one.
  CProjectManager::SetProjectManagerStaticInstance(nullptr);
  EXPECT_EQ(input.AddToProjectManager(nullptr), 0);
  EXPECT_EQ(input.GetProjectManagerOfClient(), nullptr);
  CProjectManager::SetProjectManagerStaticInstance(&first);
  EXPECT_EQ(input.AddToProjectManager(nullptr), 0);
  EXPECT_EQ(input.GetProjectManagerOfClient(), &first);
  CProjectManager::SetProjectManagerStaticInstance(nullptr);

  {
    TextProjectClient passing(8, "instrument");
    passing.AddToProjectManager(&first);
    EXPECT_EQ(first.CountProjectClients(), 2u);
  }  // a client that goes leaves its manager
  EXPECT_EQ(first.CountProjectClients(), 1u);

  auto third = std::make_unique<FakeProject>();
  TextProjectClient lasting(5, "recorder");
  lasting.AddToProjectManager(third.get());
  third.reset();  // the manager goes: its clients forget it
  EXPECT_EQ(lasting.GetProjectManagerOfClient(), nullptr);
}

TEST_F(ProjectManagerTest, TheSingleInstance) {
  auto* project = new FakeProject;
  CProjectManager::SetProjectManagerStaticInstance(project);
  EXPECT_EQ(CProjectManager::GetProjectManager(), project);
  CProjectManager::DisposeProjectManagerStaticInstance();
  EXPECT_EQ(CProjectManager::GetProjectManager(), nullptr);
  CProjectManager::DisposeProjectManagerStaticInstance();  // none: nothing
}

TEST_F(ProjectManagerTest, TheOpenDialogsFilters) {
  FakeProject project;
  struct Case {
    const char* name;
    bool shown;
  };
  for (const Case& c : {Case{"Session.prj", true}, Case{"Session.PRJ", false}, Case{"Session.prj.bak", false},
                        Case{".prj", true}, Case{"prj", false}}) {
    CFStringRef name = CFStringCreateWithCString(nullptr, c.name, kCFStringEncodingUTF8);
    EXPECT_EQ(project.SupportFileIdentifiedByDotExtension(name) != 0, c.shown) << c.name;
    EXPECT_EQ(CXFileNavigationClient::NavNavSupportFileByDotExtCallback(name, &project, nullptr) != 0, c.shown);
    CFRelease(name);
  }
  EXPECT_FALSE(project.SupportFileIdentifiedByDotExtension(nullptr));
  EXPECT_TRUE(project.SupportFileIdentifiedByOSType('TPpj'));
  EXPECT_FALSE(project.SupportFileIdentifiedByOSType('AIFF'));
  // The type is taken at the first use: a later change does not reach this manager's filter.
  CProjectManager::SetProjectFileType('XXpj');
  EXPECT_TRUE(project.SupportFileIdentifiedByOSType('TPpj'));
  EXPECT_FALSE(project.SupportFileIdentifiedByOSType('XXpj'));
  FakeProject later;
  EXPECT_TRUE(later.SupportFileIdentifiedByOSType('XXpj'));

  // Without a client the filters show everything and the actions answer -1.
  EXPECT_EQ(CXFileNavigationClient::NavNavSupportFileByOSTypeCallback('AIFF', nullptr, nullptr), 255);
  EXPECT_EQ(CXFileNavigationClient::NavNavSupportFileByDotExtCallback(CFSTR("x"), nullptr, nullptr), 255);
  EXPECT_EQ(CXFileNavigationClient::NavDoSaveCallback(nullptr, nullptr), -1);
  EXPECT_EQ(CXFileNavigationClient::NavDoCloseCallback(nullptr, nullptr), -1);
  EXPECT_EQ(CXFileNavigationClient::NavDoRevertCallback(nullptr, nullptr), -1);
  EXPECT_EQ(CXFileNavigationClient::NavDoSaveAsCallback(nullptr, false, nullptr, nullptr), -1);
  EXPECT_EQ(CXFileNavigationClient::NavDoSaveACopyAsCallback(nullptr, false, nullptr, nullptr), -1);
  EXPECT_EQ(CXFileNavigationClient::NavDoOpenCallback(nullptr, nullptr, nullptr), -1);
}

TEST_F(ProjectManagerTest, SaveAsThenLoadRestoresEveryClient) {
  FakeProject project;
  app.AddToProjectManager(&project);
  editor.AddToProjectManager(&project);
  input.AddToProjectManager(&project);
  SaveThree(project, "Session.prj");

  const std::string path = Project("Session.prj");
  ASSERT_TRUE(Exists(path));
  EXPECT_TRUE(project.canRevert());
  EXPECT_FALSE(project.IsProjectDirty());
  EXPECT_EQ(TakeText(project.GetDescriptor()), "Session.prj");
  ASSERT_EQ(dialogs.mAsked.size(), 1u);
  EXPECT_EQ(dialogs.mAsked[0].kind, "put file");
  EXPECT_EQ(dialogs.mAsked[0].name, "Untitled.prj");
  EXPECT_EQ(dialogs.mAsked[0].fileType, static_cast<UInt32>('TPpj'));
  const FileInfo finder = FinderInfoOf(path);
  EXPECT_EQ(finder.fileType, static_cast<UInt32>('TPpj'));
  EXPECT_EQ(finder.fileCreator, static_cast<UInt32>('Tph+'));

  // The layout: "TPpj" with 3, three client chunks of even length, "PrjC".
  const std::string bytes = Read(path);
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(0, 4), "TPpj");
  EXPECT_EQ(bytes.substr(4, 8), std::string("\0\0\0\4\0\0\0\3", 8));
  size_t at = 12;
  std::vector<UInt32> codes;
  while (at + 8 <= bytes.size()) {
    const auto u32 = [&](size_t i) {
      return (UInt32(UInt8(bytes[i])) << 24) | (UInt32(UInt8(bytes[i + 1])) << 16) | (UInt32(UInt8(bytes[i + 2])) << 8) |
             UInt32(UInt8(bytes[i + 3]));
    };
    codes.push_back(u32(at));
    const UInt32 length = u32(at + 4);
    EXPECT_EQ(length % 2, 0u);
    at += 8 + length;
  }
  EXPECT_EQ(at, bytes.size());
  EXPECT_EQ(codes, (std::vector<UInt32>{kAppCode, kEditorCode, kInputCode, 'PrjC'}));
  // Nothing of the save is left beside the file.
  EXPECT_EQ(Names(Path("projects")), std::vector<std::string>{"Session.prj"});

  // Loading into another project restores every client's data.
  FakeProject other;
  TextProjectClient app2{kAppCode, ""}, editor2{kEditorCode, ""}, input2{kInputCode, ""};
  app2.AddToProjectManager(&other);
  editor2.AddToProjectManager(&other);
  input2.AddToProjectManager(&other);
  FSRef ref = RefOf(path);
  const size_t mark = Mark();
  ASSERT_EQ(other.DoCommand(kProjectCmd_OpenFile, &ref), 0);
  EXPECT_EQ(AlertsSince(mark).size(), 0u);
  EXPECT_EQ(app2.mText, "app state");
  EXPECT_EQ(editor2.mText, "editor of take 1");
  EXPECT_EQ(input2.mText, "input odd");
  EXPECT_EQ(other.mClosingData, "closing data");
  EXPECT_FALSE(other.IsProjectDirty());
  EXPECT_EQ(other.mCloseAlls, 1);  // the workspace was emptied first
  EXPECT_EQ(TakeText(other.GetDescriptor()), "Session.prj");
  FSRef bound;
  ASSERT_EQ(other.GetProjectSpecifier(&bound), 0);
  EXPECT_EQ(FSCompareFSRefs(&bound, &ref), noErr);
  EXPECT_EQ(Read(path), bytes);  // loading never writes
}

TEST_F(ProjectManagerTest, ClientsMissingUnknownNewerOrDamaged) {
  FakeProject project;
  app.AddToProjectManager(&project);
  editor.AddToProjectManager(&project);
  input.AddToProjectManager(&project);
  TextProjectClient stranger{'Zzzz', "not read by anyone"};
  stranger.AddToProjectManager(&project);
  SaveThree(project, "Session.prj");
  const std::string path = Project("Session.prj");
  const std::string bytes = Read(path);

  // A client registered now that the file does not hold keeps its state; a chunk nobody reads is stepped
  // over and the chunks after it load.
  {
    FakeProject other;
    TextProjectClient app2{kAppCode, ""}, input2{kInputCode, ""}, absent{6, "instrument state"};
    app2.AddToProjectManager(&other);
    input2.AddToProjectManager(&other);
    absent.AddToProjectManager(&other);
    FSRef ref = RefOf(path);
    const size_t mark = Mark();
    ASSERT_EQ(other.DoLoad(&ref), 0);
    EXPECT_TRUE(AlertsSince(mark).empty());
    EXPECT_EQ(app2.mText, "app state");
    EXPECT_EQ(input2.mText, "input odd");
    EXPECT_EQ(absent.mText, "instrument state");
  }

  // A client of an older version meets data of a newer one: list 12019 item 7; the clients before it
  // are loaded, those after it are not.
  {
    FakeProject other;
    TextProjectClient app2{kAppCode, ""}, editor2{kEditorCode, "", 1.0f}, input2{kInputCode, "untouched"};
    app2.AddToProjectManager(&other);
    editor2.AddToProjectManager(&other);
    input2.AddToProjectManager(&other);
    FSRef ref = RefOf(path);
    const size_t mark = Mark();
    TBTest::Alert(1);
    EXPECT_EQ(other.DoLoad(&ref), kResultProjectDataNewerVersion);
    EXPECT_EQ(AlertsSince(mark), std::vector<std::string>{ListItem(12019, 7)});
    EXPECT_NE(TBTest::AlertLog().back().explanation.find("5925"), std::string::npos);
    EXPECT_EQ(app2.mText, "app state");
    EXPECT_EQ(editor2.mText, "");
    EXPECT_EQ(input2.mText, "untouched");
    EXPECT_TRUE(other.canRevert());  // the file stays the project file
  }

  // A damaged chunk: the text of its code (end of file), and what came before it is loaded.
  {
    const std::string cut = bytes.substr(0, bytes.find("editor of") + 3);
    SandboxHome::WriteFile(Project("Cut.prj"), cut);
    FakeProject other;
    TextProjectClient app2{kAppCode, ""}, editor2{kEditorCode, "old"};
    app2.AddToProjectManager(&other);
    editor2.AddToProjectManager(&other);
    FSRef ref = RefOf(Project("Cut.prj"));
    const size_t mark = Mark();
    TBTest::Alert(1);
    EXPECT_EQ(other.DoLoad(&ref), eofErr);
    EXPECT_EQ(AlertsSince(mark), std::vector<std::string>{"Error: End of file"});
    EXPECT_EQ(app2.mText, "app state");
    EXPECT_EQ(editor2.mText, "old");
    EXPECT_EQ(Read(Project("Cut.prj")), cut);
  }

  // Data of another type, and a code without a text of its own: list 12019 item 2.
  for (SInt32 code : {static_cast<SInt32>(kProjectDataTypeMismatch), static_cast<SInt32>(4711)}) {
    struct Failing : FakeProject {
      SInt32 mCode = 0;
      SInt32 DoLoadSelf() override { return mCode; }
    } other;
    other.mCode = code;
    FSRef ref = RefOf(path);
    const size_t mark = Mark();
    TBTest::Alert(1);
    EXPECT_EQ(other.DoLoad(&ref), code);
    EXPECT_EQ(AlertsSince(mark), std::vector<std::string>{ListItem(12019, 2)}) << code;
  }
}

TEST_F(ProjectManagerTest, OpeningThroughTheDialog) {
  FakeProject project;
  app.AddToProjectManager(&project);
  SaveThree(project, "Session.prj");
  SandboxHome::WriteFile(Project("notes.txt"), "text");
  const size_t mark = Mark();

  // The choice cancelled: the previous project is already closed; -128, no alert.
  dialogs.mChoices.push_back("");
  EXPECT_EQ(project.DoCommand(kProjectCmd_Open, nullptr), userCanceledErr);
  EXPECT_FALSE(project.canRevert());
  EXPECT_EQ(project.mCloseAlls, 1);
  EXPECT_TRUE(AlertsSince(mark).empty());

  // The dialog filters by type or extension: a project passes, a text file does not.
  dialogs.mChoices.push_back(Project("Session.prj"));
  app.mText = "changed";
  ASSERT_EQ(project.DoCommand(kProjectCmd_Open, nullptr), 0);
  EXPECT_EQ(app.mText, "app state");
  ASSERT_EQ(dialogs.mFilterAnswers.size(), 1u);
  EXPECT_TRUE(dialogs.mFilterAnswers[0]);
  EXPECT_FALSE(dialogs.mTypeFilter('TEXT', &project, nullptr));
  CFStringRef name = CFStringCreateWithCString(nullptr, "notes.txt", kCFStringEncodingUTF8);
  EXPECT_FALSE(dialogs.mNameFilter(name, &project, nullptr));
  CFRelease(name);

  // A close that fails stops the load before anything else.
  project.mCloseAllResult = -36;
  FSRef ref = RefOf(Project("Session.prj"));
  TBTest::Alert(1);
  EXPECT_EQ(project.DoLoad(&ref), -36);
  EXPECT_TRUE(project.canRevert());
}

TEST_F(ProjectManagerTest, RevertReloadsTheSameFile) {
  FakeProject project;
  app.AddToProjectManager(&project);
  editor.AddToProjectManager(&project);
  SaveThree(project, "Session.prj");
  app.mText = "edited since";
  editor.mText = "edited too";

  dialogs.mDiscardAnswers.push_back(false);  // the user keeps the changes
  EXPECT_EQ(project.DoCommand(kProjectCmd_Revert, nullptr), 0);
  EXPECT_EQ(app.mText, "edited since");

  dialogs.mDiscardAnswers.push_back(true);
  EXPECT_EQ(project.DoCommand(kProjectCmd_Revert, nullptr), 0);
  ASSERT_EQ(dialogs.mCallbackResults.back(), 0);
  EXPECT_EQ(app.mText, "app state");
  EXPECT_EQ(editor.mText, "editor of take 1");
  EXPECT_EQ(TakeText(project.GetDescriptor()), "Session.prj");
  EXPECT_EQ(dialogs.mAsked.back().name, "Session.prj");
}

// ---------------------------------------------------------------------------------------------------
// Saving

TEST_F(ProjectManagerTest, AFailedSaveLeavesTheOldFileAsItWas) {
  FakeProject project;
  app.AddToProjectManager(&project);
  editor.AddToProjectManager(&project);
  input.AddToProjectManager(&project);
  SaveThree(project, "Session.prj");
  const std::string path = Project("Session.prj");
  const std::string before = Read(path);
  editor.mText = std::string(5000, 'e');  // the next save is longer and needs several writes

  struct Case {
    const char* what;
    FilesTesting::Op op;
    std::string pattern;
    UInt32 nth;
    int error;
    SInt32 expected;
    std::string alert;
  };
  const Case cases[] = {
      {"a write in the middle", FilesTesting::Op::Write, ".tph-save-*", 3, ENOSPC, dskFulErr, "Error: Disk is full"},
      {"the first write", FilesTesting::Op::Write, ".tph-save-*", 1, EIO, ioErr, "Error: I/O error (bummers)"},
      {"the flush", FilesTesting::Op::Fsync, ".tph-save-*", 1, EIO, ioErr, "Error: I/O error (bummers)"},
      {"putting the file in place", FilesTesting::Op::Rename, "", 1, EIO, ioErr, "Error: I/O error (bummers)"},
      // after the exchange the folder must reach the disk too, or a power cut could bring the old file back
      {"the folder's flush", FilesTesting::Op::Fsync, Path("projects"), 1, EIO, ioErr, "Error: I/O error (bummers)"},
  };
  for (const Case& c : cases) {
    FilesTesting::DisableRenameExchange(c.op == FilesTesting::Op::Rename);
    FilesTesting::Fault fault;
    fault.op = c.op;
    fault.nthCall = c.nth;
    fault.error = c.error;
    fault.pathPattern = c.pattern;
    FilesTesting::InjectFault(fault);
    const size_t mark = Mark();
    TBTest::Alert(1);
    project.SetProjectDirty(true);
    EXPECT_EQ(project.DoCommand(kProjectCmd_Save, nullptr), c.expected) << c.what;
    FilesTesting::ClearFaults();
    EXPECT_EQ(AlertsSince(mark), std::vector<std::string>{c.alert}) << c.what;
    EXPECT_EQ(Read(path), before) << c.what;
    EXPECT_EQ(Names(Path("projects")), std::vector<std::string>{"Session.prj"}) << c.what;
    EXPECT_TRUE(project.IsProjectDirty()) << c.what;
    EXPECT_TRUE(project.canRevert()) << c.what;
  }
  FilesTesting::DisableRenameExchange(false);

  // A client's write error: the project's own alert, the old file kept.
  editor.mWriteFailure = -36;
  TBTest::Alert(1);
  EXPECT_EQ(project.DoSave(), -36);
  EXPECT_EQ(Read(path), before);
  editor.mWriteFailure = 0;

  // And then a save that works.
  ASSERT_EQ(project.DoSave(), 0);
  EXPECT_NE(Read(path), before);
  EXPECT_FALSE(project.IsProjectDirty());
  EXPECT_EQ(Names(Path("projects")), std::vector<std::string>{"Session.prj"});
}

// A project opened through a symbolic link is saved into the file the link leads to; the link stays,
// and so do the mode and the attributes the user gave the file.
TEST_F(ProjectManagerTest, ASaveThroughALinkWritesTheFileItLeadsTo) {
  FakeProject project;
  app.AddToProjectManager(&project);
  SaveThree(project, "Session.prj");
  const std::string path = Project("Session.prj");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(::setxattr(path.c_str(), "user.xdg.comment", "mix", 3, 0), 0);
  ASSERT_EQ(::symlink("Session.prj", Project("Link.prj").c_str()), 0);
  FSRef link = RefOf(Project("Link.prj"));
  ASSERT_EQ(project.DoLoad(&link), 0);
  app.mText = "saved through the link";
  project.SetProjectDirty(true);
  ASSERT_EQ(project.DoSave(), 0);
  EXPECT_NE(Read(path).find("saved through the link"), std::string::npos);
  struct stat st{};
  ASSERT_EQ(::lstat(Project("Link.prj").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  char comment[8] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.xdg.comment", comment, sizeof comment), 3);
  EXPECT_EQ(std::string(comment), "mix");
  EXPECT_EQ(TakeText(project.GetDescriptor()), "Link.prj");
  EXPECT_EQ(Names(Path("projects")), (std::vector<std::string>{"Link.prj", "Session.prj"}));
}

TEST_F(ProjectManagerTest, AShorterSaveLeavesNoStaleChunks) {
  FakeProject project;
  app.AddToProjectManager(&project);
  editor.AddToProjectManager(&project);
  input.AddToProjectManager(&project);
  editor.mText = std::string(3000, 'x');
  SaveThree(project, "Session.prj");
  const std::string path = Project("Session.prj");
  const size_t longer = Read(path).size();

  editor.RemoveFromProjectManager();
  input.mText = "i";
  project.mClosingData.clear();
  ASSERT_EQ(project.DoSave(), 0);
  const std::string bytes = Read(path);
  EXPECT_LT(bytes.size(), longer);
  EXPECT_EQ(bytes.find(std::string(100, 'x')), std::string::npos);

  // What a save writes is all the file holds: a project saved from scratch has the same bytes.
  FakeProject fresh;
  TextProjectClient app2{kAppCode, "app state"}, input2{kInputCode, "i"};
  app2.AddToProjectManager(&fresh);
  input2.AddToProjectManager(&fresh);
  dialogs.mPuts.push_back({Project("Fresh.prj"), false});
  ASSERT_EQ(fresh.DoSaveAs(), 0);
  EXPECT_EQ(Read(Project("Fresh.prj")), bytes);
}

TEST_F(ProjectManagerTest, SaveAsReplacingAnExistingFile) {
  FakeProject project;
  app.AddToProjectManager(&project);
  SandboxHome::WriteFile(Project("Old.prj"), "the previous project");

  // Replacing fails in the middle: the existing file stays whole; the project is left without a file.
  FilesTesting::Fault fault;
  fault.op = FilesTesting::Op::Write;
  fault.pathPattern = ".tph-save-*";
  fault.error = ENOSPC;
  FilesTesting::InjectFault(fault);
  dialogs.mPuts.push_back({Project("Old.prj"), true});
  TBTest::Alert(1);
  ASSERT_EQ(project.DoSaveAs(), 0);
  FilesTesting::ClearFaults();
  EXPECT_EQ(dialogs.mCallbackResults.back(), dskFulErr);
  EXPECT_EQ(Read(Project("Old.prj")), "the previous project");
  EXPECT_FALSE(project.canRevert());
  EXPECT_EQ(Names(Path("projects")), std::vector<std::string>{"Old.prj"});

  // A replace that works.
  dialogs.mPuts.push_back({Project("Old.prj"), true});
  ASSERT_EQ(project.DoSaveAs(), 0);
  EXPECT_EQ(dialogs.mCallbackResults.back(), 0);
  EXPECT_EQ(Read(Project("Old.prj")).substr(0, 4), "TPpj");
  EXPECT_EQ(FinderInfoOf(Project("Old.prj")).fileType, static_cast<UInt32>('TPpj'));
  EXPECT_EQ(TakeText(project.GetDescriptor()), "Old.prj");

  // A file the program holds open is not replaced (list 12000 item 5), and nothing is written.
  SandboxHome::WriteFile(Project("Busy.wav"), "audio");
  FSRef busy = RefOf(Project("Busy.wav"));
  SInt16 refNum = -1;
  ASSERT_EQ(FSOpenFork(&busy, 0, nullptr, fsRdPerm, &refNum), noErr);
  dialogs.mPuts.push_back({Project("Busy.wav"), true});
  const size_t mark = Mark();
  TBTest::Alert(1);
  ASSERT_EQ(project.DoSaveAs(), 0);
  EXPECT_EQ(dialogs.mCallbackResults.back(), fBsyErr);
  EXPECT_EQ(AlertsSince(mark), std::vector<std::string>{ListItem(12000, 5)});
  FSCloseFork(refNum);
  EXPECT_EQ(Read(Project("Busy.wav")), "audio");
  EXPECT_FALSE(project.canRevert());

  // Replacing a name that does not resolve: "asrt"; not replacing an existing name: refused.
  tph::test::TraceRecorder trace;
  CFURLRef missing = URLOfPath(Project("Missing.prj"));
  EXPECT_EQ(project.DoSaveAs(missing, true), static_cast<SInt16>(err_AssertFailed));
  CFRelease(missing);
  CFURLRef taken = URLOfPath(Project("Old.prj"));
  const std::string oldBytes = Read(Project("Old.prj"));
  EXPECT_EQ(project.DoSaveAs(taken, false), dupFNErr);
  CFRelease(taken);
  EXPECT_EQ(Read(Project("Old.prj")), oldBytes);
  EXPECT_EQ(project.DoSaveAs(nullptr, false), static_cast<SInt16>(err_NilPointer));
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("Error into CProjectManager::DoSaveAs", dupFNErr));
  }

  // A new file whose save fails is not left behind.
  fault.nthCall = 1;
  FilesTesting::InjectFault(fault);
  TBTest::Alert(1);
  CFURLRef fresh = URLOfPath(Project("Fresh.prj"));
  EXPECT_EQ(project.DoSaveAs(fresh, false), dskFulErr);
  CFRelease(fresh);
  FilesTesting::ClearFaults();
  EXPECT_FALSE(Exists(Project("Fresh.prj")));
}

TEST_F(ProjectManagerTest, SaveACopyWritesARealCopy) {
  FakeProject project;
  app.AddToProjectManager(&project);
  input.AddToProjectManager(&project);
  SaveThree(project, "Session.prj");
  app.mText = "since the save";
  project.SetProjectDirty(true);

  dialogs.mPuts.push_back({Project("Copy.prj"), false});
  ASSERT_EQ(project.DoCommand(kProjectCmd_SaveACopyAs, nullptr), 0);
  ASSERT_EQ(dialogs.mCallbackResults.back(), 0);
  EXPECT_EQ(dialogs.mAsked.back().name, "Session.prj");
  // The project keeps its file and its dirty flag; the copy holds the present state.
  EXPECT_EQ(TakeText(project.GetDescriptor()), "Session.prj");
  EXPECT_TRUE(project.IsProjectDirty());
  EXPECT_EQ(FinderInfoOf(Project("Copy.prj")).fileType, static_cast<UInt32>('TPpj'));

  FakeProject other;
  TextProjectClient app2{kAppCode, ""};
  app2.AddToProjectManager(&other);
  FSRef ref = RefOf(Project("Copy.prj"));
  ASSERT_EQ(other.DoLoad(&ref), 0);
  EXPECT_EQ(app2.mText, "since the save");
  EXPECT_EQ(Read(Project("Session.prj")).find("since the save"), std::string::npos);

  // Replacing an earlier copy.
  app.mText = "second copy";
  dialogs.mPuts.push_back({Project("Copy.prj"), true});
  ASSERT_EQ(project.DoSaveACopyAs(), 0);
  EXPECT_NE(Read(Project("Copy.prj")).find("second copy"), std::string::npos);
  EXPECT_EQ(Names(Path("projects")), (std::vector<std::string>{"Copy.prj", "Session.prj"}));
}

TEST_F(ProjectManagerTest, SavingAnUntitledProjectAsksWhereItGoes) {
  FakeProject project;
  app.AddToProjectManager(&project);
  dialogs.mPuts.push_back({"", false});  // cancelled: nothing happens
  EXPECT_EQ(project.DoCommand(kProjectCmd_Save, nullptr), 0);
  EXPECT_FALSE(project.canRevert());
  dialogs.mPuts.push_back({Project("First.prj"), false});
  EXPECT_EQ(project.DoCommand(kProjectCmd_Save, nullptr), 0);
  EXPECT_TRUE(project.canRevert());
  EXPECT_EQ(project.mSaves, 1);
}

TEST_F(ProjectManagerTest, ClosingAndTheSaveChangesQuestion) {
  FakeProject project;
  app.AddToProjectManager(&project);
  SaveThree(project, "Session.prj");
  const std::string path = Project("Session.prj");

  // Without asking: the workspace is emptied and the project unbound.
  ASSERT_EQ(project.DoCommand(kProjectCmd_Close, nullptr), 0);
  EXPECT_EQ(project.mCloseAlls, 1);
  EXPECT_FALSE(project.canRevert());
  EXPECT_FALSE(project.IsProjectDirty());

  // Asking: Cancel while quitting keeps the project as it is.
  FSRef ref = RefOf(path);
  ASSERT_EQ(project.DoLoad(&ref), 0);
  app.mText = "unsaved";
  project.SetProjectDirty(true);
  dialogs.mSaveAnswers.push_back(SaveAnswer::Cancel);
  EXPECT_EQ(project.DoClose(1, 1), userCanceledErr);
  EXPECT_TRUE(project.canRevert());
  EXPECT_TRUE(project.IsProjectDirty());
  EXPECT_TRUE(dialogs.mAsked.back().quitting);
  EXPECT_EQ(dialogs.mAsked.back().name, "Session.prj");

  // A save chosen in the question that fails keeps the project too.
  app.mWriteFailure = -34;
  dialogs.mSaveAnswers.push_back(SaveAnswer::Save);
  TBTest::Alert(1);
  EXPECT_EQ(project.DoClose(1, 1), -34);
  EXPECT_TRUE(project.canRevert());
  app.mWriteFailure = 0;

  // Save: the file gets the changes, and the project closes.
  dialogs.mSaveAnswers.push_back(SaveAnswer::Save);
  EXPECT_EQ(project.DoClose(1, 0), 0);
  EXPECT_FALSE(project.canRevert());
  EXPECT_NE(Read(path).find("unsaved"), std::string::npos);

  // Don't Save: the file stays as it was.
  ASSERT_EQ(project.DoLoad(&ref), 0);
  app.mText = "thrown away";
  project.SetProjectDirty(true);
  dialogs.mSaveAnswers.push_back(SaveAnswer::DontSave);
  EXPECT_EQ(project.DoClose(1, 0), 0);
  EXPECT_FALSE(project.canRevert());
  EXPECT_EQ(Read(path).find("thrown away"), std::string::npos);

  // A clean project is not asked about; a project without a file neither.
  ASSERT_EQ(project.DoLoad(&ref), 0);
  const size_t asked = dialogs.mAsked.size();
  EXPECT_EQ(project.DoClose(1, 0), 0);
  EXPECT_EQ(dialogs.mAsked.size(), asked);

  // A failing close leaves the file and the flag as they were.
  ASSERT_EQ(project.DoLoad(&ref), 0);
  project.SetProjectDirty(true);
  project.mCloseAllResult = -36;
  EXPECT_EQ(project.DoCommand(kProjectCmd_New, nullptr), -36);
  EXPECT_TRUE(project.canRevert());
  EXPECT_TRUE(project.IsProjectDirty());
}

TEST_F(ProjectManagerTest, WithoutFileDialogsNothingIsShown) {
  CFileDialogService* installed = CFileDialogService::Install(nullptr);
  FakeProject project;
  EXPECT_EQ(project.DoSaveAs(), unimpErr);
  EXPECT_EQ(project.DoSaveACopyAs(), unimpErr);
  EXPECT_EQ(project.AskConfirmRevert(), 0);
  CFileDialogService::Install(installed);
}

// ---------------------------------------------------------------------------------------------------
// Damaged files

TEST_F(ProjectManagerTest, DamagedProjectFilesNeverCrashAndAreNeverWritten) {
  FakeProject project;
  app.AddToProjectManager(&project);
  editor.AddToProjectManager(&project);
  input.AddToProjectManager(&project);
  SaveThree(project, "Session.prj");
  const std::string original = Read(Project("Session.prj"));

  // Variants: every truncation, and random bytes changed, inserted or removed.
  std::vector<std::string> variants;
  for (size_t n = 0; n < original.size(); ++n) variants.push_back(original.substr(0, n));
  std::mt19937 random(20240607);
  for (int i = 0; i < 300; ++i) {
    std::string v = original;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % v.size();
      switch (random() % 4) {
        case 0: v[at] = static_cast<char>(random()); break;
        case 1: v[at] = static_cast<char>(0xFF); break;
        case 2: v.insert(at, 1, static_cast<char>(random())); break;
        default: v.erase(at, 1); break;
      }
    }
    variants.push_back(v);
  }

  TBTest::SetStrict(false);  // the alerts of the failures are counted, not scripted
  const std::string path = Project("Damaged.prj");
  int failures = 0;
  for (const std::string& variant : variants) {
    SandboxHome::WriteFile(path, variant);
    FakeProject other;
    TextProjectClient app2{kAppCode, ""}, editor2{kEditorCode, ""}, input2{kInputCode, ""};
    app2.AddToProjectManager(&other);
    editor2.AddToProjectManager(&other);
    input2.AddToProjectManager(&other);
    FSRef ref = RefOf(path);
    const size_t mark = Mark();
    const SInt32 result = other.DoLoad(&ref);
    ASSERT_EQ(Read(path), variant);  // never written
    if (result != 0) {
      ++failures;
      // The user is told what could not be read.
      ASSERT_EQ(AlertsSince(mark).size(), 1u) << result;
    } else {
      EXPECT_TRUE(AlertsSince(mark).empty());
    }
    // What could be read was read: the clients before the first bad chunk have their data.
    if (result == 0) {
      EXPECT_EQ(other.mLoadedCodes.size(), static_cast<size_t>(app2.mReads + editor2.mReads + input2.mReads));
    }
  }
  TBTest::SetStrict(true);
  EXPECT_GT(failures, static_cast<int>(original.size()) / 2);
  EXPECT_EQ(Names(Path("projects")), (std::vector<std::string>{"Damaged.prj", "Session.prj"}));
}
