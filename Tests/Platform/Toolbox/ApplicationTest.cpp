// The application over a menu bar nib: the menu band of the windows that ask for one, the status round
// before a menu opens, command keys matched by the layer (floating windows too), the edit commands that
// alone pass in an application-modal state, and the application object's commands and activation.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <cstdlib>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIFramework/TApplication.h"
#include "Toolbox/HIFramework/TWindow.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

std::string Nibs() { return std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs"; }

std::string Code(UInt32 inCode) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((inCode >> shift) & 0xFF);
  return text;
}

// A document that records its commands and answers the status of a few: 'save' while it has changes,
// 1200 marked while markers show, 'undo' with the name of the last action.
class Document final : public TWindow {
public:
  Document() : TWindow(CFSTR("MainMenu"), CFSTR("Document")) {}

  Boolean HandleCommand(const HICommandExtended& inCommand) override {
    commands.push_back(Code(inCommand.commandID));
    fromMenu.push_back(inCommand.attributes == kHICommandFromMenu && inCommand.source.menu.menuRef != nullptr);
    return true;
  }
  Boolean UpdateCommandStatus(const HICommandExtended& inCommand) override {
    MenuRef menu = inCommand.source.menu.menuRef;
    const MenuItemIndex item = inCommand.source.menu.menuItemIndex;
    asked.push_back(Code(inCommand.commandID));
    switch (inCommand.commandID) {
      case 'save':
        changed ? EnableMenuItem(menu, item) : DisableMenuItem(menu, item);
        return true;
      case 1200:
        CheckMenuItem(menu, item, markers);
        return true;
      case 'undo': {
        CFStringRef text = CFStringCreateWithCString(nullptr, "Undo Typing", kCFStringEncodingUTF8);
        SetMenuItemTextWithCFString(menu, item, text);
        CFRelease(text);
        return true;
      }
      default:
        return false;
    }
  }

  bool changed = false;
  bool markers = false;
  std::vector<std::string> commands;
  std::vector<bool> fromMenu;
  std::vector<std::string> asked;
};

class Application final : public TApplication {
public:
  Application() : TApplication(CFSTR("MainMenu"), CFSTR("MainMenu")) {}
  Boolean HandleCommand(const HICommandExtended& inCommand) override {
    commands.push_back(Code(inCommand.commandID));
    return inCommand.commandID == 'new ';
  }
  void Activated() override { activations.push_back("activated"); }
  void Deactivated() override { activations.push_back("deactivated"); }

  std::vector<std::string> commands;
  std::vector<std::string> activations;
};

class ApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    TBTest::Reset();
    TBTest::SetNibRoot(Nibs());
  }
  void TearDown() override { TBTest::Reset(); }

  WindowRef MakeWindow(CFStringRef inName) {
    IBNibRef nib = nullptr;
    EXPECT_EQ(CreateNibReference(CFSTR("MainMenu"), &nib), noErr);
    WindowRef window = nullptr;
    EXPECT_EQ(CreateWindowFromNib(nib, inName, &window), noErr);
    DisposeNibReference(nib);
    return window;
  }

  static Rect Widths(WindowRef inWindow) {
    Rect widths{};
    GetWindowStructureWidths(inWindow, &widths);
    return widths;
  }
  static Rect Content(WindowRef inWindow) {
    Rect content{};
    GetWindowBounds(inWindow, kWindowContentRgn, &content);
    return content;
  }
};

TEST_F(ApplicationTest, TheMenuBarShowsInTheBandOfEveryWindowThatAsksForIt) {
  Document document;
  ASSERT_NE(document.GetWindowRef(), nullptr);
  WindowRef palette = MakeWindow(CFSTR("Palette"));
  const Rect before = Content(document.GetWindowRef());
  EXPECT_EQ(Widths(document.GetWindowRef()).top, 22);

  Application application;
  ASSERT_EQ(application.GetCreationStatus(), noErr);
  MenuRef root = GetRootMenu();
  ASSERT_EQ(CountMenuItems(root), 3);
  EXPECT_NE(GetMenuHandle(131), nullptr);  // the View menu's submenu

  // The band lies in the structure, above the content, which keeps its bounds; the palette has none.
  const SInt16 band = static_cast<SInt16>(Widths(document.GetWindowRef()).top - 22);
  EXPECT_GT(band, 15);
  const Rect after = Content(document.GetWindowRef());
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_EQ(Widths(palette).top, 22);
  // A view of the content is where it was in the content, below the band in the structure.
  ControlRef field = nullptr;
  ASSERT_EQ(HIViewFindByID(HIViewGetRoot(document.GetWindowRef()), ControlID{'docW', 1}, &field), noErr);
  HIRect frame{};
  HIViewGetFrame(field, &frame);
  EXPECT_EQ(frame.origin.y, 12);
  HIPoint corner{0, 0};
  HIViewConvertPoint(&corner, field, nullptr);
  EXPECT_EQ(corner.y, 22 + band + 12);
  // A window made later shows the band too; without menus there is none.
  WindowRef second = MakeWindow(CFSTR("Document"));
  EXPECT_EQ(Widths(second).top, 22 + band);
  DeleteMenuItems(root, 1, CountMenuItems(root));
  EXPECT_EQ(Widths(document.GetWindowRef()).top, 22);
  EXPECT_EQ(Content(document.GetWindowRef()).top, before.top);
  DisposeWindow(second);
  DisposeWindow(palette);
}

TEST_F(ApplicationTest, BeforeAMenuOpensItsItemsHearTheirStatusThroughTheUserFocus) {
  Application application;
  Document document;
  document.Show();
  struct Case {
    const char* name;
    bool changed;
    bool markers;
    MenuCommand command;
    bool enabled;
    CharParameter mark;
    const char* text;
  };
  const Case cases[] = {
      {"SaveWithoutChanges", false, false, 'save', false, noMark, "Save"},
      {"SaveWithChanges", true, false, 'save', true, noMark, "Save"},
      {"MarkersShown", false, true, 1200, true, kCheckCharCode, "Show Markers"},
      {"MarkersHidden", false, false, 1200, true, noMark, "Show Markers"},
      {"UndoNamed", false, false, 'undo', true, noMark, "Undo Typing"},
      {"SubmenuItem", false, false, 'zmsl', true, noMark, "Selection"},
  };
  for (const Case& c : cases) {
    document.changed = c.changed;
    document.markers = c.markers;
    document.asked.clear();
    const TBTest::MenuItemState state = TBTest::MenuState(c.command);
    ASSERT_TRUE(state.found) << c.name;
    EXPECT_EQ(state.enabled, c.enabled) << c.name;
    EXPECT_EQ(state.mark, c.mark) << c.name;
    EXPECT_EQ(state.text, c.text) << c.name;
    // The whole menu of the item was asked, items without a command and separators left out.
    EXPECT_FALSE(document.asked.empty()) << c.name;
  }
  // The File menu's round asks each of its five commands once.
  document.asked.clear();
  TBTest::MenuState('save');
  EXPECT_EQ(document.asked, (std::vector<std::string>{"new ", "open", "save", "clos", "quit"}));
  EXPECT_FALSE(TBTest::MenuState('none').found);
}

TEST_F(ApplicationTest, CommandKeysSendOnlyEnabledCommandsAlsoFromAFloatingWindow) {
  Application application;
  Document document;
  document.Show();
  WindowRef palette = MakeWindow(CFSTR("Palette"));
  struct Case {
    const char* name;
    bool palette;  // the floating window in front
    bool changed;
    const char* keys;
    UInt32 modifiers;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {"SaveWithChanges", false, true, "s", cmdKey, {"save"}},
      {"SaveWithoutChangesSendsNothing", false, false, "s", cmdKey, {}},
      {"FromTheFloatingWindow", true, true, "s", cmdKey, {"save"}},
      {"ShiftChoosesAnotherItem", false, false, "z", cmdKey | shiftKey, {"zmin"}},
      {"WithoutShiftTheFirst", false, false, "z", cmdKey, {"undo"}},
      {"OptionInASubmenu", false, false, "e", cmdKey | optionKey, {"zmsl"}},
      {"NoCommandKeyTypesText", false, true, "s", 0, {}},
  };
  for (const Case& c : cases) {
    document.commands.clear();
    document.fromMenu.clear();
    document.changed = c.changed;
    if (c.palette) {
      ShowWindow(palette);
    } else {
      HideWindow(palette);
    }
    // No field has the focus: the commands go to the window (a focused field takes the edit commands).
    ClearKeyboardFocus(document.GetWindowRef());
    TBTest::Type(c.keys, c.modifiers);
    TBTest::RunInput();
    EXPECT_EQ(document.commands, c.commands) << c.name;
    for (bool menu : document.fromMenu) EXPECT_TRUE(menu) << c.name;
  }
  DisposeWindow(palette);
}

// The action that shows the item of that command in a menu of the menu bar, its menu opened as the band
// opens it (null: none).
QAction* ShownAction(MenuCommand inCommand) {
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  if (GetIndMenuItemWithCommandID(nullptr, inCommand, 1, &menu, &item) != noErr) return nullptr;
  QMenu* shown = platform::toolbox::QMenuOf(menu);
  emit shown->aboutToShow();
  const QList<QAction*> actions = shown->actions();
  return item >= 1 && item <= actions.size() ? actions[item - 1] : nullptr;
}

TEST_F(ApplicationTest, AnItemChosenInABandsMenuSendsItsCommandOnceAndADimmedOrPopUpItemNothing) {
  Application application;
  Document document;
  document.Show();
  struct Case {
    const char* name;
    MenuCommand command;
    bool changed;
    bool popUp;  // chosen while a pop-up menu runs
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {"Enabled", 'save', true, false, {"save"}},
      {"Dimmed", 'save', false, false, {}},
      {"InASubmenu", 'zmsl', false, false, {"zmsl"}},
      {"InAPopUp", 'open', false, true, {}},
  };
  for (const Case& c : cases) {
    document.commands.clear();
    document.fromMenu.clear();
    document.changed = c.changed;
    ClearKeyboardFocus(document.GetWindowRef());
    QAction* action = ShownAction(c.command);
    ASSERT_NE(action, nullptr) << c.name;
    if (c.popUp) {
      const platform::toolbox::PopUpMenuScope popUp;
      action->trigger();
    } else {
      action->trigger();  // what a click or Return on the highlighted item does
    }
    EXPECT_EQ(document.commands, c.commands) << c.name;
    for (bool menu : document.fromMenu) EXPECT_TRUE(menu) << c.name;
  }
}

struct Seen {
  std::vector<std::string> commands;
};

OSStatus RecordCommand(EventHandlerCallRef, EventRef inEvent, void* inSeen) {
  HICommandExtended command{};
  GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
  static_cast<Seen*>(inSeen)->commands.push_back(Code(command.commandID));
  return noErr;
}

TEST_F(ApplicationTest, InAnApplicationModalStateOnlyTheEditCommandsPass) {
  Application application;
  Document document;
  document.changed = true;
  document.Show();
  WindowRef dialog = MakeWindow(CFSTR("Dialog"));
  Seen seen;
  const EventTypeSpec process{kEventClassCommand, kEventCommandProcess};
  ShowWindow(dialog);
  // The dialog's focused field hears the commands first (the edit commands are its own).
  ControlRef focus = nullptr;
  GetKeyboardFocus(dialog, &focus);
  InstallEventHandler(focus != nullptr ? GetControlEventTarget(focus) : GetWindowEventTarget(dialog), &RecordCommand,
                      1, &process, &seen, nullptr);
  ASSERT_EQ(BeginAppModalStateForWindow(dialog), noErr);
  struct Case {
    MenuCommand command;
    bool passes;
  };
  const Case cases[] = {{'save', false}, {'quit', false}, {'new ', false}, {'copy', true}, {'past', true},
                        {'sall', true},  {'undo', true}};
  for (const Case& c : cases) EXPECT_EQ(TBTest::ChooseMenuCommand(c.command), c.passes) << Code(c.command);
  TBTest::Type("s", cmdKey);
  TBTest::Type("c", cmdKey);
  TBTest::RunInput();
  EXPECT_EQ(seen.commands, (std::vector<std::string>{"copy", "past", "sall", "undo", "copy"}));
  EXPECT_TRUE(document.commands.empty());
  EndAppModalStateForWindow(dialog);
  EXPECT_TRUE(TBTest::ChooseMenuCommand('save'));
  DisposeWindow(dialog);
}

TEST_F(ApplicationTest, TheApplicationHearsWhatNoWindowTookAndItsActivation) {
  Application application;
  // No window: the user focus is the application.
  EXPECT_TRUE(TBTest::ChooseMenuCommand('new '));
  EXPECT_TRUE(TBTest::ChooseMenuCommand('open'));
  EXPECT_EQ(application.commands, (std::vector<std::string>{"new ", "open"}));
  // ProcessHICommand goes the same way.
  HICommand command{};
  command.commandID = 'new ';
  EXPECT_EQ(ProcessHICommand(&command), noErr);
  command.commandID = 'nope';
  EXPECT_EQ(ProcessHICommand(&command), eventNotHandledErr);
  TBTest::SetApplicationActive(false);
  TBTest::SetApplicationActive(true);
  EXPECT_EQ(application.activations, (std::vector<std::string>{"deactivated", "activated"}));
}

TEST_F(ApplicationTest, AMenuBarNibThatIsMissingOrOfAnotherKindIsRefused) {
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("MainMenu"), &nib), noErr);
  EXPECT_EQ(SetMenuBarFromNib(nib, CFSTR("Nothing")), kIBCarbonRuntimeCantFindObject);
  EXPECT_EQ(SetMenuBarFromNib(nib, CFSTR("Document")), kIBCarbonRuntimeObjectNotOfRequestedType);
  EXPECT_EQ(CountMenuItems(GetRootMenu()), 0);
  DisposeNibReference(nib);
  // The application object works without its menu bar.
  TApplication application(CFSTR("MainMenu"), CFSTR("No Such Nib"));
  EXPECT_EQ(application.GetCreationStatus(), kIBCarbonRuntimeCantFindNibFile);
}

// A window narrower than its band folds the last menus behind the band's extension button: its menu
// holds them under their titles, and its chevrons show in both schemes.
TEST_F(ApplicationTest, ANarrowWindowFoldsItsLastMenusUnderTheirTitlesBehindAButtonThatShows) {
  Application application;
  Document document;
  document.Show();
  SizeWindow(document.GetWindowRef(), 90, 240, true);
  QWidget* structure = platform::toolbox::TBWindowStructure(document.GetWindowRef());
  auto* bar = structure->findChild<QMenuBar*>(QStringLiteral("tbMenuBand"));
  ASSERT_NE(bar, nullptr);
  auto* fold = bar->findChild<QToolButton*>();
  ASSERT_NE(fold, nullptr);
  EXPECT_TRUE(fold->isVisibleTo(bar));
  ASSERT_NE(fold->menu(), nullptr);
  const QList<QAction*> folded = fold->menu()->actions();
  ASSERT_FALSE(folded.empty());
  for (QAction* action : folded) {
    ASSERT_NE(action->menu(), nullptr);
    EXPECT_FALSE(action->text().isEmpty());
    EXPECT_EQ(action->text(), action->menu()->title());
  }
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    TBTest::SetColorScheme(scheme);
    const QImage chevrons = fold->icon().pixmap(16, 16).toImage();
    const QColor text = QApplication::palette().color(QPalette::ButtonText);
    int inked = 0;
    for (int y = 0; y < chevrons.height(); ++y) {
      for (int x = 0; x < chevrons.width(); ++x) {
        const QColor pixel = chevrons.pixelColor(x, y);
        inked += pixel.alpha() == 255 && std::abs(pixel.lightness() - text.lightness()) < 16;
      }
    }
    EXPECT_GT(inked, 4) << static_cast<int>(scheme);
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

TEST_F(ApplicationTest, ScreenshotsOfADocumentWithItsMenuBand) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const char* name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    TBTest::SetColorScheme(scheme);
    Application application;
    Document document;
    document.Show();
    const SInt16 band = static_cast<SInt16>(Widths(document.GetWindowRef()).top - 22);
    const TBTest::Image image = TBTest::Render(document.GetWindowRef());
    EXPECT_TRUE(image.Save(folder + "ToolboxMenuBand-" + name + ".png"));
    // The band above the content, as wide as the window; the content below it at its own size.
    EXPECT_EQ(image.width, 420) << name;
    EXPECT_EQ(image.height, 240 + band) << name;
    // Offscreen there is no window system handle.
    EXPECT_EQ(TBGetNativeWindowHandle(document.GetWindowRef()), 0u);
    ControlRef content = nullptr;
    ASSERT_EQ(GetRootControl(document.GetWindowRef(), &content), noErr);
    EXPECT_EQ(TBGetNativeViewHandle(content), 0u);
    EXPECT_FALSE(TBNativeEditorsAvailable());
  }
}

}  // namespace
