// The shell's windows on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to light and to
// dark): the "MainMenu" window, a document window with its band and with its File menu open (enabled,
// disabled and marked items), the save-changes sheet of the window system, the project's question about a
// missing audio file and its warning about a missing plug-in, the join's file dialog and the recent
// documents' submenu, into <build>/Screenshots. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../DocumentDoubles.h"
#include "../ManagerDoubles.h"
#include "Application/CTessaphonProject.h"
#include "Application/CXAppMenuWindow.h"
#include "GUI/Toolkit/Menus/CXMenu.h"
#include "Toolbox/Menus.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace {

int sArgc = 1;
char sName[] = "ApplicationDesktopTests";
char* sArgv[] = {sName, nullptr};

std::string Shot(const char* inName) {
  const char* scheme = std::getenv("TB_COLOR_SCHEME");
  const std::string suffix = scheme != nullptr && *scheme != '\0' ? scheme : "default";
  return std::string(TPH_BUNDLE_DIR) + "/../Screenshots/" + inName + "-" + suffix + ".png";
}

TEST(ApplicationDesktopScreenshots, TheMenuBarWindowADocumentWithItsFileMenuAndTheSaveChangesSheet) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  {
    TBSetNibRoot("");  // the bundle's "MainMenu"
    apptest::TestApplication application;
    ASSERT_EQ(application.ShowMenuBarWindow(), noErr);
    TBSetNibRoot(apptest::Nibs());
    apptest::MarkingDocument document;
    TBSetNibRoot("");
    document.modified = true;
    document.Show();
    TBDesktopTest::RunFor(0.3);
    EXPECT_TRUE(TBDesktopTest::SaveWindow(application.GetMenuBarWindow()->GetWindowRef(), Shot("ApplicationMenuBarWindowDesktop")));
    EXPECT_TRUE(TBDesktopTest::SaveWindow(document.GetWindow(), Shot("ApplicationDocumentWindowDesktop")));

    MenuRef fileMenu = nullptr;
    MenuItemIndex save = 0;
    ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, 'save', 1, &fileMenu, &save), noErr);
    EXPECT_TRUE(TBDesktopTest::SaveWindowWithOpenMenu(document.GetWindow(), fileMenu, Shot("ApplicationFileMenuOpenDesktop")));
    CharParameter mark = 0;
    MenuItemIndex saveAs = 0;
    ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, 'svas', 1, nullptr, &saveAs), noErr);
    GetItemMark(fileMenu, saveAs, &mark);
    EXPECT_NE(mark, 0);  // the status round ran as the menu opened
    EXPECT_TRUE(IsMenuItemEnabled(fileMenu, save));

    // The sheet shows window-modal on the document's window; the loop runs on until it is answered.
    EXPECT_FALSE(TBDesktopTest::SaveAndCancelModalDialog(Shot("ApplicationNoDialogDesktop")));
    EXPECT_EQ(document.AskSaveChanges(false, false), noErr);
    TBDesktopTest::RunFor(0.3);
    EXPECT_TRUE(TBDesktopTest::SaveAndCancelModalDialog(Shot("ApplicationSaveChangesSheetDesktop")));
    TBDesktopTest::RunFor(0.1);
    EXPECT_FALSE(TBDesktopTest::SaveAndCancelModalDialog(Shot("ApplicationNoDialogDesktop")));  // answered
    application.HideMenuBarWindow();
  }
  TBShutDown();
}

// A document of a project whose audio file is missing.
class MissingFileDoc : public apptest::TestGeneratorDoc {
public:
  MissingFileDoc() : apptest::TestGeneratorDoc(1, false) {}
  SInt16 ReadProjectData(CXStream*, UInt32*) override { return 2403; }
  CFStringRef GetDescriptor() override { return CFStringCreateWithCString(nullptr, "Take 1", kCFStringEncodingUTF8); }
};

struct Shooting {
  std::string path;
  bool shot = false;
};

// The modal dialog in front grabbed and cancelled from a timer inside its own loop.
void ShootModal(EventLoopTimerRef, void* ioShooting) {
  auto* shooting = static_cast<Shooting*>(ioShooting);
  shooting->shot = TBDesktopTest::SaveAndCancelModalDialog(shooting->path);
}

template <typename Run>
bool ShootWhile(const std::string& inPath, Run inRun) {
  Shooting shooting{inPath};
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0, &ShootModal, &shooting, &timer);
  inRun();
  RemoveEventLoopTimer(timer);
  return shooting.shot;
}

TEST(ApplicationDesktopScreenshots, TheProjectsQuestionsTheJoinsDialogAndTheRecentSubmenu) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  {
    tph::test::SandboxHome home;
    TBSetNibRoot("");
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), 0);
    ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), 0);
    ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
    ASSERT_EQ(CTessaphonProject::CreateProjectManagerStaticInstance(), 0);
    CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
    apptest::TestApplication application;
    ASSERT_EQ(application.ShowMenuBarWindow(), noErr);
    CAppSeams::SetGeneratorDocMaker(EAppGeneratorDoc::Editor,
                                    [](const AppGeneratorDocRequest*, CAudioGeneratorDoc** outDocument) {
                                      *outDocument = new MissingFileDoc();
                                      return SInt32{noErr};
                                    });
    struct Load {
      const char* shot;
      std::string bytes;
    };
    const Load loads[] = {
        {"ProjectMissingFileQuestionDesktop", apptest::Header(1) + apptest::Chunk(1, "missing")},
        {"ProjectMissingPlugInWarningDesktop", apptest::Header(1) + apptest::Chunk(6, "vst")},
    };
    for (const Load& load : loads) {
      tph::test::SandboxHome::WriteFile(home.Path("shot.prj"), load.bytes);
      FSRef file = tph::test::RefOf(home.Path("shot.prj"));
      // the window system's Escape answers the question, whichever button it is
      EXPECT_TRUE(ShootWhile(Shot(load.shot), [&] {
        CProjectManager::GetProjectManager()->DoCommand(kProjectCmd_OpenFile, &file);
      })) << load.shot;
      EXPECT_EQ(CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(), 0u) << "the document asked about went";
    }

    // the dialog opens where the program runs: in a folder of two takes
    for (const char* name : {"home/Take L.wav", "home/Take R.wav"}) tph::test::SandboxHome::WriteFile(home.Path(name), "");
    const std::filesystem::path running = std::filesystem::current_path();
    std::filesystem::current_path(home.Path("home"));
    EXPECT_TRUE(ShootWhile(Shot("ManagerJoinDialogDesktop"), [&] {
      EXPECT_EQ(manager->DoCommand(kAGMCmd_LRToStereo, nullptr), userCanceledErr);
    }));
    std::filesystem::current_path(running);

    manager->InitRecentDocList();
    for (const char* name : {"Drums.aif", "Bass take 2.wav", "Vocals.aif", "Album.prj"}) {
      tph::test::SandboxHome::WriteFile(home.Path(name), "data");
      FSRef recent = tph::test::RefOf(home.Path(name));
      manager->UpdateRecentDocList(&recent, std::string(name).ends_with(".prj") ? kRecentProjects : kRecentAudioFiles);
    }
    CXMenu submenu(static_cast<MenuCommand>(kRecentDocMenuCmd), 1);
    TBDesktopTest::RunFor(0.3);
    EXPECT_TRUE(TBDesktopTest::SaveWindowWithOpenMenu(application.GetMenuBarWindow()->GetWindowRef(),
                                                      submenu.GetMacMenuH(), Shot("RecentDocumentsSubmenuDesktop")));
    application.HideMenuBarWindow();
    CProjectManager::DisposeProjectManagerStaticInstance();
    CAudioGeneratorManager::DisposeAGMgrStaticInstance();
    CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
    CAppSeams::Reset();
  }
  TBShutDown();
}

}  // namespace
