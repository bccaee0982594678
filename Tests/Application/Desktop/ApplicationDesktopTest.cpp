// The shell's windows on a real X server (the suite runs under Xvfb with TB_COLOR_SCHEME set to light and to
// dark): the "MainMenu" window, a document window with its band and with its File menu open (enabled,
// disabled and marked items), the save-changes sheet of the window system and the instrument documents'
// window, into <build>/Screenshots. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../DocumentDoubles.h"
#include "Application/CXAppMenuWindow.h"
#include "Application/CXDocWindow.h"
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

}  // namespace
