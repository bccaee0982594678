// The program's menu bar ("MainMenu" of the bundle) and the application's own window that shows it: the
// shell's commands in their menus, their state without and with a document, the window's close box asking
// to quit, and screenshots of the window, of a document window with the band and with its File menu open,
// and of the save-changes sheet (light and dark).
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QWidget>
#include <string>
#include <vector>

#include "Application/DocumentDoubles.h"
#include "Application/Shell/CXApplication.h"
#include "Application/Shell/CXAppMenuWindow.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using apptest::Log;
using Strings = std::vector<std::string>;

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots/"; }

class CXAppMenuWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    TBTest::Reset();
    TBTest::SetNibRoot("");  // the bundle's nibs
    Log().clear();
  }
  void TearDown() override { TBTest::Reset(); }
};

TEST_F(CXAppMenuWindowTest, TheMenuBarHoldsTheShellsCommands) {
  apptest::TestApplication application;
  ASSERT_EQ(application.GetCreationStatus(), noErr);
  ASSERT_EQ(application.ShowMenuBarWindow(), noErr);
  struct Case {
    MenuCommand command;
    bool enabled;  // with no document open
  };
  const Case cases[] = {
      {'abou', true},  {'pref', true},  {'quit', true},  {'open', false}, {'clos', false}, {'save', false},
      {'svas', false}, {'rvrt', false}, {'undo', false}, {1201, false},   {1206, false},   {1233, false},
      {1260, false},   {1311, false},   {1340, false},   {1705, false},   {4012, false},   {11000, false},
  };
  for (const Case& c : cases) {
    const TBTest::MenuItemState state = TBTest::MenuState(c.command);
    EXPECT_TRUE(state.found) << c.command;
    EXPECT_EQ(state.enabled, c.enabled) << c.command;
    EXPECT_FALSE(state.text.empty()) << c.command;
  }
}

TEST_F(CXAppMenuWindowTest, ADocumentInFrontAnswersItsCommands) {
  apptest::TestApplication application;
  TBTest::SetNibRoot(apptest::Nibs());  // the test document's window
  apptest::TestDocument document;
  document.modified = true;
  document.Show();
  for (MenuCommand command : {MenuCommand{'clos'}, MenuCommand{'save'}, MenuCommand{'svas'}, MenuCommand{'rvrt'},
                              MenuCommand{'open'}}) {
    EXPECT_TRUE(TBTest::MenuState(command).enabled) << command;
  }
  document.LockCmds();
  EXPECT_FALSE(TBTest::MenuState('quit').enabled);
  EXPECT_FALSE(TBTest::MenuState('save').enabled);
}

TEST_F(CXAppMenuWindowTest, TheWindowsCloseBoxAsksToQuit) {
  apptest::TestApplication application;
  ASSERT_EQ(application.ShowMenuBarWindow(), noErr);
  CXAppMenuWindow* window = application.GetMenuBarWindow();
  ASSERT_NE(window, nullptr);
  const std::vector<TBTest::WindowState> windows = TBTest::Windows();
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.front().title, "Tessaphon");
  EXPECT_TRUE(windows.front().visible);
  application.quitAnswer = userCanceledErr;
  window->Close();
  TBTest::RunUntilIdle();
  EXPECT_EQ(Log(), (Strings{"quit ask "}));
  EXPECT_EQ(application.GetMenuBarWindow(), window);  // a refused quit leaves it
  application.HideMenuBarWindow();
  EXPECT_FALSE(window->IsVisible());
}

TEST_F(CXAppMenuWindowTest, ScreenshotsOfTheMenuBarWindowAndADocumentWindow) {
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    TBTest::SetColorScheme(scheme);
    TBTest::SetNibRoot(apptest::Nibs());
    apptest::MarkingDocument document;
    TBTest::SetNibRoot("");
    apptest::TestApplication application;
    ASSERT_EQ(application.ShowMenuBarWindow(), noErr);
    document.modified = true;
    document.Show();
    TBTest::MenuState('save');  // the File menu's status round
    const TBTest::Image menuWindow = TBTest::Render(application.GetMenuBarWindow()->GetWindowRef());
    EXPECT_TRUE(menuWindow.Save(ScreenshotFolder() + "ApplicationMenuBarWindow-" + name + ".png"));
    const TBTest::Image documentWindow = TBTest::Render(document.GetWindow());
    EXPECT_TRUE(documentWindow.Save(ScreenshotFolder() + "ApplicationDocumentWindow-" + name + ".png"));
    // The band lies above the content: both windows are taller than their content.
    EXPECT_GT(menuWindow.height, 24) << name;
    EXPECT_GT(documentWindow.height, 240) << name;

    // The File menu open below its title: the window's picture with the menu over it, after its status round.
    const MenuRef fileMenu = TBTest::MenuState('save').menu;
    const TBTest::Image withMenu = TBTest::Render(document.GetWindow(), fileMenu);
    EXPECT_TRUE(withMenu.Save(ScreenshotFolder() + "ApplicationFileMenuOpen-" + name + ".png"));
    ASSERT_GE(withMenu.width, documentWindow.width) << name;
    ASSERT_GE(withMenu.height, documentWindow.height) << name;
    int changed = 0;
    for (int y = 0; y < documentWindow.height; ++y) {
      for (int x = 0; x < documentWindow.width; ++x) changed += withMenu.Pixel(x, y) != documentWindow.Pixel(x, y);
    }
    EXPECT_GT(changed, 1000) << name;  // the menu covers part of the window
    EXPECT_NE(TBTest::MenuState('svas').mark, 0) << name;
    EXPECT_FALSE(TBTest::MenuState(1201).enabled) << name;

    // The save-changes question as a sheet on the window, drawn as the desktop shows it, then cancelled.
    EXPECT_EQ(document.AskSaveChanges(false, false), noErr);
    const TBTest::Image sheet = TBTest::RenderNavSheet();
    EXPECT_TRUE(sheet.Save(ScreenshotFolder() + "ApplicationSaveChangesSheet-" + name + ".png"));
    EXPECT_GT(sheet.width, 200) << name;
    EXPECT_EQ(TBTest::RenderNavSheet(1).width, 0) << name;  // only one is pending
    TBTest::Nav().Cancel();
    TBTest::RunUntilIdle();
    EXPECT_EQ(TBTest::RenderNavSheet().width, 0) << name;  // answered
  }
}

// The window holds its whole menu bar at the application's font, with room to spare for a wider family
// (the bar's width at 15 pixels), and the user may widen it, not make it taller.
TEST_F(CXAppMenuWindowTest, TheWindowHoldsItsWholeMenuBarAndWidens) {
  apptest::TestApplication application;
  ASSERT_EQ(application.ShowMenuBarWindow(), noErr);
  WindowRef window = application.GetMenuBarWindow()->GetWindowRef();
  QWidget* structure = platform::toolbox::TBWindowStructure(window);
  ASSERT_NE(structure, nullptr);
  auto* bar = structure->findChild<QMenuBar*>(QStringLiteral("tbMenuBand"));
  ASSERT_NE(bar, nullptr);
  Rect content{};
  GetWindowBounds(window, kWindowContentRgn, &content);
  const int width = content.right - content.left;
  EXPECT_GE(width, bar->sizeHint().width());
  QFont larger = bar->font();
  larger.setPixelSize(15);
  bar->setFont(larger);
  EXPECT_GE(width, bar->sizeHint().width());
  WindowAttributes attributes = 0;
  GetWindowAttributes(window, &attributes);
  EXPECT_NE(attributes & kWindowResizableAttribute, 0u);
  HISize minimum{};
  HISize maximum{};
  GetWindowResizeLimits(window, &minimum, &maximum);
  EXPECT_EQ(minimum.width, width);
  EXPECT_GT(maximum.width, width);
  EXPECT_EQ(minimum.height, maximum.height);
}

TEST_F(CXAppMenuWindowTest, AMenuOutsideTheWindowsBandDrawsNoOpenMenu) {
  apptest::TestApplication application;
  TBTest::SetNibRoot(apptest::Nibs());
  apptest::TestDocument document;
  document.Show();
  MenuRef loose = nullptr;
  ASSERT_EQ(CreateNewMenu(300, 0, &loose), noErr);
  for (MenuRef menu : {MenuRef{nullptr}, loose}) EXPECT_EQ(TBTest::Render(document.GetWindow(), menu).width, 0);
  ReleaseMenu(loose);
}

}  // namespace
