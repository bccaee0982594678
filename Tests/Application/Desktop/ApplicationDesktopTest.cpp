// The shell's windows on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to light and to
// dark): the "MainMenu" window, a document window with its band and with its File menu open (enabled,
// disabled and marked items), the save-changes sheet of the window system, the alerts of the preferences and
// of start-up, the file dialogs with the audio files' areas below their lists, the instrument documents'
// window, the project's question about a missing audio file and its warning about a missing plug-in, the
// join's file dialog and the recent documents' submenu, and the program's Audio menu with its driver submenu
// and the plug-in menus, the time display's marks and the Window menu with three documents, into
// <build>/Screenshots. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../DocumentDoubles.h"
#include "../ManagerDoubles.h"
#include "../PlugInCatalogueDouble.h"
#include "Application/Documents/CXDocWindow.h"
#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"
#include "Application/FileDialogs/CXNavRawAudioFile.h"
#include "Application/FileDialogs/CXRawFileFormatDLG.h"
#include "Application/Manager/CTessaphonProject.h"
#include "Application/Shell/CXAppMenuWindow.h"
#include "Application/StartUp/CTessaphonApp.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Menus/CXMenu.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Menus.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/Desktop/TBDesktopTest.h"

namespace {

using TBDesktopTest::ShootWhile;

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

    // The instrument documents' window of the bundle's nib.
    CXDocWindow instrument(CFSTR("CPlugInInstrumentDoc"), CFSTR("Instrument"), nullptr);
    ASSERT_NE(instrument.GetWindowRef(), nullptr);
    instrument.Show();
    TBDesktopTest::RunFor(0.3);
    EXPECT_TRUE(TBDesktopTest::SaveWindow(instrument.GetWindowRef(), Shot("InstrumentWindowDesktop")));
    application.HideMenuBarWindow();
  }
  TBShutDown();
}

// The alerts the preferences show (the file not saved, a folder refused, the file not readable, another
// version's file), each grabbed from a timer inside its own loop and cancelled.
TEST(ApplicationDesktopScreenshots, ThePreferencesAlerts) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  struct Row {
    SInt16 list, item;
    SInt32 code;
  };
  for (const Row& row : {Row{12008, 1, -34}, Row{12008, 2, -1}, Row{12008, 3, 0x61737274}, Row{12000, 11, -1}}) {
    const std::string name =
        "PreferencesAlert-" + std::to_string(row.list) + "-" + std::to_string(row.item) + "Desktop";
    EXPECT_TRUE(ShootWhile(Shot(name.c_str()), [&] { DoErrorByID(row.list, row.item, row.code, false); })) << name;
  }
  TBShutDown();
}

// The program's application object with its start-up's failure report open to the test.
class ReportingApp : public CTessaphonApp {
public:
  ReportingApp() : CTessaphonApp(CFSTR("MainMenu"), CFSTR("MainMenu")) {}
  using CTessaphonApp::ReportStartUpFailure;
};

// The alerts of start-up: the failure of a step whose code has no text of its own, one whose code has
// (memory full), and the notes of list 12005 (a window not opened, the preferences, an old system, MIDI,
// the CD burner) as the steps show them, each grabbed from a timer inside its own loop and dismissed.
TEST(ApplicationDesktopScreenshots, TheStartUpAlerts) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  {
    TBSetNibRoot("");  // the bundle's "MainMenu"
    ReportingApp application;
    struct Row {
      std::string name;
      std::function<void()> show;
    };
    const Row rows[] = {
        {"ApplicationStartUpFailureDesktop", [&] { EXPECT_EQ(application.ReportStartUpFailure(12345), 12345); }},
        {"ApplicationStartUpFailureMemoryDesktop",
         [&] { EXPECT_EQ(application.ReportStartUpFailure(memFullErr), memFullErr); }},
    };
    std::vector<Row> all(std::begin(rows), std::end(rows));
    for (SInt16 item : {2, 3, 6, 7, 9})
      all.push_back({"ApplicationStartUpAlert-12005-" + std::to_string(item) + "Desktop",
                     [item] { DoErrorByID(12005, item, 2396, false); }});
    for (const Row& row : all) {
      EXPECT_TRUE(ShootWhile(Shot(row.name.c_str()), row.show)) << row.name;
    }
  }
  TBShutDown();
}

SInt32 IgnoreSave(CFURLRef, bool, CAudioFilePrms*, CXFileNavigationClient*, SInt32*) { return 0; }
SInt32 IgnoreRaw(CFURLRef, unsigned char, CAudioFilePrms*, CXFileNavigationClient*, SInt32*) { return 0; }

// Grabs the modal dialog in front from a timer inside its loop, then cancels it: a file dialog as Escape
// would, an application dialog of the toolkit with its Cancel.
struct GrabWhenShown {
  explicit GrabWhenShown(std::string inPath, bool inToolkitDialog = false)
      : path(std::move(inPath)), toolkitDialog(inToolkitDialog) {
    InstallEventLoopTimer(GetMainEventLoop(), 0.5, 0, Fire, this, &timer);
  }
  ~GrabWhenShown() {
    if (timer != nullptr) RemoveEventLoopTimer(timer);
  }
  static void Fire(EventLoopTimerRef inTimer, void* inSelf) {
    auto* self = static_cast<GrabWhenShown*>(inSelf);
    RemoveEventLoopTimer(inTimer);
    self->timer = nullptr;
    if (!self->toolkitDialog) {
      self->saved = TBDesktopTest::SaveAndCancelModalDialog(self->path);
      return;
    }
    auto* dialog = dynamic_cast<CXDialog*>(CXWindow::GetCXWindowFromWindowRef(ActiveNonFloatingWindow()));
    if (dialog == nullptr) return;
    self->saved = TBDesktopTest::SaveWindow(dialog->GetWindowRef(), self->path);
    dialog->EndModal(0);
  }
  std::string path;
  bool toolkitDialog = false;
  EventLoopTimerRef timer = nullptr;
  bool saved = false;
};

TEST(ApplicationDesktopScreenshots, TheAudioFileDialogsWithTheirAreas) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  {
    TBSetNibRoot("");
    CXFileNavigationClient client;
    CAudioFilePrms prms;
    prms.SetFileType('WAVE');
    {
      GrabWhenShown grab(Shot("AudioFileSaveAreaDesktop"));
      auto* dialog = new CXAudioFileFactoryUtilities;
      EXPECT_EQ(dialog->AskPutFile(0, &prms, CFSTR("Take.aif"), 'WAVE', IgnoreSave, nullptr, &client, nullptr, nullptr,
                                   nullptr, nullptr),
                0);
      EXPECT_TRUE(grab.saved);
    }
    {
      GrabWhenShown grab(Shot("AudioFileOpenAreaDesktop"));
      auto* dialog = new CXAudioFileFactoryUtilities;
      EXPECT_EQ(dialog->AskChooseOneFile(0, 1, nullptr, nullptr, nullptr, nullptr, &client, nullptr, nullptr, nullptr,
                                         nullptr),
                0);
      EXPECT_TRUE(grab.saved);
    }
    {
      GrabWhenShown grab(Shot("RawDataSaveAreaDesktop"));
      auto* dialog = new CXNavRawAudioFile;
      EXPECT_EQ(dialog->AskPutFile(&prms, CFSTR("Take.raw"), 'RAW ', IgnoreSave, nullptr, &client, nullptr, nullptr,
                                   nullptr, nullptr),
                0);
      EXPECT_TRUE(grab.saved);
    }
    {
      GrabWhenShown grab(Shot("RawDataOpenAreaDesktop"));
      auto* dialog = new CXNavRawAudioFile;
      EXPECT_EQ(dialog->AskChooseOneFile(1, IgnoreRaw, nullptr, nullptr, nullptr, &client, nullptr, nullptr, nullptr,
                                         nullptr),
                0);
      EXPECT_TRUE(grab.saved);
    }
    {
      GrabWhenShown grab(Shot("RawFileFormatDialogDesktop"), true);
      CAudioFilePrms raw;
      EXPECT_EQ(CXRawFileFormatDLG::AskRawFileFormat(&raw), userCanceledErr);
      EXPECT_TRUE(grab.saved);
    }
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

// The program's application started on the null device: its Audio menu's driver submenu, and the plug-in
// menus listed from test catalogues, each open as the menu bar window shows it; and an effect slot's popup
// filled by the same builder.
TEST(ApplicationDesktopScreenshots, TheAudioMenusDriverSubmenuAndPlugInMenus) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (the suite runs again under Xvfb)";
  ASSERT_EQ(TBStartUp(sArgc, sArgv, kTBDesktopHost), noErr);
  {
    tph::test::SandboxHome home;
    TBSetNibRoot("");
    CCoreAudioDriverManager::InstallInRouter();
    apptest::TestCatalogue au;
    au.effects = {{"Acme (Labs)", {{0, "Delay (Stereo)"}, {2, "Verb & Hall"}}}, {"Zed", {{1, "Chorus"}}}};
    au.instruments = {{"Acme (Labs)", {{0, "Bells"}, {1, "Strings"}}}, {"Tessa Audio", {{2, "Organ"}}}};
    apptest::TestCatalogue vst;
    vst.synths = {"Synth One", "Pads", "Mono Lead"};
    CAppSeams::SetPlugInCatalogueFinder(EAppPlugInHost::AudioUnit, [&au] { return &au; });
    CAppSeams::SetPlugInCatalogueFinder(EAppPlugInHost::VST, [&vst] { return &vst; });
    {
      CTessaphonApp application(CFSTR("MainMenu"), CFSTR("MainMenu"));
      ASSERT_EQ(application.PreInitialize(), 0);
      ASSERT_EQ(application.InitApplication(), 0);
      ASSERT_EQ(application.ShowMenuBarWindow(), noErr);
      TBDesktopTest::RunFor(0.3);
      WindowRef window = application.GetMenuBarWindow()->GetWindowRef();
      // The Audio menu itself first: its status round leaves its items as the submenus' shots show them.
      MenuRef audio = nullptr;
      ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, 1214, 1, &audio, nullptr), noErr);
      EXPECT_TRUE(TBDesktopTest::SaveWindowWithOpenMenu(window, audio, Shot("ApplicationAudioMenuDesktop")));
      const std::pair<MenuCommand, const char*> menus[] = {
          {1400, "ApplicationAudioDriverMenuDesktop"},
          {kAUEffectsMenuCmd, "PlugInEffectsMenuDesktop"},
          {kAUInstrumentsMenuCmd, "PlugInInstrumentsMenuDesktop"},
      };
      for (const auto& [command, shot] : menus) {
        CXMenu submenu(command, 1);
        EXPECT_TRUE(TBDesktopTest::SaveWindowWithOpenMenu(window, submenu.GetMacMenuH(), Shot(shot))) << shot;
      }
      // The time display's marks (samples chosen), and the Window menu listing three documents, the second
      // one current.
      EXPECT_EQ(CXApplication::ProcessCommandByApp(1313, nullptr), 0);
      MenuRef timeDisplay = nullptr;
      ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, 1313, 1, &timeDisplay, nullptr), noErr);
      EXPECT_TRUE(TBDesktopTest::SaveWindowWithOpenMenu(window, timeDisplay, Shot("ApplicationTimeDisplayMarksDesktop")));
      {
        std::vector<std::unique_ptr<apptest::ManagedDoc>> documents;
        TBSetNibRoot(apptest::Nibs());
        for (CFStringRef title : {CFSTR("Take.aif"), CFSTR("Mix.wav"), CFSTR("Voice.aif")}) {
          documents.push_back(std::make_unique<apptest::ManagedDoc>("document"));
          documents.back()->NameDocWindow(title);
        }
        TBSetNibRoot("");
        documents[1]->MakeCurrent();
        MenuRef windows = nullptr;
        ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, 4012, 1, &windows, nullptr), noErr);
        EXPECT_TRUE(TBDesktopTest::SaveWindowWithOpenMenu(window, windows, Shot("ApplicationWindowMenuDocumentsDesktop")));
      }
      // An effect slot's popup (a bevel button of a test window) with the effects under its first item,
      // followed into the first maker's folder.
      TBSetNibRoot(apptest::Nibs());
      CXDocWindow slot(CFSTR("Effect Slot"), CFSTR("TestDocument"), nullptr);
      TBSetNibRoot("");
      CXMenu effects(apptest::kSlotEffectsMenuID, 0);
      ControlRef popup = apptest::AttachSlotEffectsMenu(slot.GetWindowRef(), effects);
      ASSERT_NE(popup, nullptr);
      ASSERT_EQ(CAudioGeneratorManager::BuildAUPlugInMenus(&effects, nullptr, true), 0);
      MenuID folder = 0;
      ASSERT_EQ(GetMenuItemHierarchicalID(effects.GetMacMenuH(), 1, &folder), noErr);
      slot.Show();
      TBDesktopTest::RunFor(0.3);
      EXPECT_TRUE(TBDesktopTest::SaveWindowWithOpenControlMenu(slot.GetWindowRef(), popup,
                                                               {effects.GetMacMenuH(), GetMenuHandle(folder)},
                                                               Shot("PlugInSlotPopupMenuDesktop")));
      application.HideMenuBarWindow();
    }
    CAudioDriverRouter::SetCoreAudioDriverManagerFactory(nullptr);
    CAppSeams::Reset();
  }
  TBShutDown();
}

}  // namespace
