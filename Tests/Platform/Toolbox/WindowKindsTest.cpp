// The kinds of window beside documents: nib sheets at their parent's top centre with the focus, detached
// sheets, a clicked button's command reaching its own window (alone, a sheet or a docked drawer), drawers
// on each edge growing their parent's structure, tool windows above documents and hidden while the
// program is inactive, the placing methods, and the colour picker's script; with screenshots of a
// document with its drawer, a sheet, a tool window and the colour dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "TestViews.h"
#include "Toolbox/ColorPicker.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Qt/Dialogs/TBColorDialog.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/Testing/TBTest.h"
#include "ViewsWindow.h"

namespace {

// Opens real windows through the toolbox and checks them from both sides: the window calls'
// answers and the Qt widgets beneath. Small helpers load windows from the test nib, create plain
// ones and read their bounds, and recording handlers note the events that arrive. The
// parameterised tests run one sequence of calls over a table of expected rectangles, for drawers
// on each edge and for each placing method. Colour answers and the program's activation are
// scripted through the test interface before the call that uses them. The last test saves pictures
// in both colour schemes and probes single pixels.
std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

// Opens the test nib afresh for each window and drops the nib reference once the window is made;
// the window lives on without it. The result is null if the nib cannot be opened, and the window
// starts null in case the name yields nothing, so callers check it before use.
WindowRef FromTestNib(CFStringRef inName) {
  TBSetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  IBNibRef nib = nullptr;
  if (CreateNibReference(CFSTR("TestNibs"), &nib) != noErr) return nullptr;
  WindowRef window = nullptr;
  CreateWindowFromNib(nib, inName, &window);
  DisposeNibReference(nib);
  return window;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value: after a failure
// the test goes on with whatever window came back. The content rectangle reads top, left, bottom,
// right.
WindowRef NewWindow(WindowClass inClass, WindowAttributes inAttributes, Rect inContent) {
  WindowRef window = nullptr;
  EXPECT_EQ(CreateNewWindow(inClass, inAttributes, &inContent, &window), noErr);
  return window;
}

// If the call fails, the failure is recorded and the rectangle starts from all zeros.
Rect Bounds(WindowRef inWindow, WindowRegionCode inRegion) {
  Rect r{};
  EXPECT_EQ(GetWindowBounds(inWindow, inRegion, &r), noErr);
  return r;
}

bool Same(const Rect& inA, const Rect& inB) {
  return inA.top == inB.top && inA.left == inB.left && inA.bottom == inB.bottom && inA.right == inB.right;
}

// Gives (top, left)-(bottom, right), such as (178, 120)-(500, 800), for the failure messages.
std::string Show(const Rect& inR) {
  std::string text = "(";
  text += std::to_string(inR.top);
  text += ", ";
  text += std::to_string(inR.left);
  text += ")-(";
  text += std::to_string(inR.bottom);
  text += ", ";
  text += std::to_string(inR.right);
  text += ')';
  return text;
}

// True for the structure widget itself or one below it. No focus widget, or a window without a
// structure, counts as not inside. A docked drawer's panel is a child of its parent's structure,
// so its widgets would count as inside the parent too; a sheet's own top-level window does not.
bool Inside(QWidget* inWidget, WindowRef inWindow) {
  QWidget* structure = platform::toolbox::TBWindowStructure(inWindow);
  return inWidget != nullptr && structure != nullptr && (structure == inWidget || structure->isAncestorOf(inWidget));
}

// The window events a handler heard, by kind.
struct Heard {
  // Kept in order of arrival, so one comparison checks the sequence as well as the number of
  // events.
  std::vector<UInt32> kinds;
};

// Only listens: the event goes on to the next handler as if this one were not there. The user data
// must be a Heard that lives as long as events can arrive.
OSStatus Record(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
  static_cast<Heard*>(inUserData)->kinds.push_back(GetEventKind(inEvent));
  return eventNotHandledErr;
}

// Resets on both sides of each test, since a test may end with windows still up, by design or
// because an ASSERT returned early, while others count the whole window order.
class WindowKinds : public ::testing::Test {
protected:
  void SetUp() override { TBTest::Reset(); }
  void TearDown() override { TBTest::Reset(); }
};

// --- Sheets ---

TEST_F(WindowKinds, ANibSheetSitsAtTheTopCentreWithTheFocusAndGivesItBack) {
  WindowRef parent = toolbox_test::MakeViewHost();
  ASSERT_NE(parent, nullptr);
  ShowWindow(parent);
  QWidget* structure = platform::toolbox::TBWindowStructure(parent);
  structure->activateWindow();
  QWidget* field = structure->findChild<QWidget*>("ok");
  ASSERT_NE(field, nullptr);
  field->setFocusPolicy(Qt::StrongFocus);
  field->setFocus();
  // Activation and focus only settle once events have run. The ASSERT that follows makes sure the
  // parent really had the focus, or the check that it comes back would prove nothing.
  QApplication::processEvents();
  ASSERT_TRUE(Inside(QApplication::focusWidget(), parent));

  WindowRef sheet = FromTestNib(CFSTR("Find Sheet"));
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
  QApplication::processEvents();
  const Rect p = Bounds(parent, kWindowContentRgn);
  const Rect s = Bounds(sheet, kWindowContentRgn);
  // The sheet hangs from the top of the parent's content, not of its structure.
  EXPECT_EQ(s.top, p.top);
  // Centred on the parent's content: a 400-wide parent at 400 would put the 320-wide sheet at 400
  // + 80 / 2 = 440.
  EXPECT_EQ(s.left, p.left + ((p.right - p.left) - 320) / 2) << Show(s);
  EXPECT_EQ(s.right - s.left, 320);
  EXPECT_EQ(s.bottom - s.top, 96);
  EXPECT_TRUE(IsWindowVisible(sheet));
  // Window modality blocks the sheet's parent and leaves the program's other windows usable.
  EXPECT_EQ(platform::toolbox::TBWindowStructure(sheet)->windowModality(), Qt::WindowModal);
  EXPECT_TRUE(Inside(QApplication::focusWidget(), sheet));

  ASSERT_EQ(HideSheetWindow(sheet), noErr);
  QApplication::processEvents();
  EXPECT_FALSE(IsWindowVisible(sheet));
  // The very widget that had the focus gets it back, not just its window.
  EXPECT_EQ(QApplication::focusWidget(), field);
  DisposeWindow(sheet);
}

TEST_F(WindowKinds, ADetachedSheetGoesOnAsAPlainWindow) {
  WindowRef parent = NewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{200, 400, 500, 800});
  ShowWindow(parent);
  WindowRef sheet = FromTestNib(CFSTR("Find Sheet"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(DetachSheetWindow(sheet), windowWrongStateErr);  // not shown as a sheet
  ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
  // Taken while still a sheet, to show that detaching does not move the window.
  const Rect placed = Bounds(sheet, kWindowContentRgn);
  ASSERT_EQ(DetachSheetWindow(sheet), noErr);
  // Starts as a real window, so the null found afterwards shows that the failing call clears its
  // answer.
  WindowRef none = parent;
  EXPECT_EQ(GetSheetWindowParent(sheet, &none), windowWrongStateErr);
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(IsWindowVisible(sheet));
  EXPECT_TRUE(Same(Bounds(sheet, kWindowContentRgn), placed));
  EXPECT_EQ(platform::toolbox::TBWindowStructure(sheet)->windowModality(), Qt::NonModal);
  EXPECT_TRUE(platform::toolbox::TBWindowStructure(sheet)->isVisible());
  // The parent takes another sheet; the detached one hides as a window.
  WindowRef second = FromTestNib(CFSTR("Find Sheet"));
  // Succeeds only if detaching has freed the parent for a new sheet.
  EXPECT_EQ(ShowSheetWindow(second, parent), noErr);
  // Once detached, the sheet is hidden with the plain window call, and the parent's new sheet
  // stays up.
  HideWindow(sheet);
  EXPECT_FALSE(IsWindowVisible(sheet));
  EXPECT_TRUE(IsWindowVisible(second));

  // A standard sheet is not detached.
  DialogRef alert = nullptr;
  ASSERT_EQ(CreateStandardSheet(kAlertNoteAlert, CFSTR("Note"), nullptr, nullptr, nullptr, &alert), noErr);
  WindowRef other = NewWindow(kDocumentWindowClass, 0, Rect{100, 100, 300, 400});
  ASSERT_EQ(ShowSheetWindow(GetDialogWindow(alert), other), noErr);
  // This sheet is shown on a parent, so the refusal comes from its being a standard sheet and not
  // from the state refused at the start of the test.
  EXPECT_EQ(DetachSheetWindow(GetDialogWindow(alert)), windowWrongStateErr);
  EXPECT_EQ(DetachSheetWindow(nullptr), paramErr);
}

// Where a clicked button's command went: the target that heard it, the command, the control it came from.
struct CommandHeard {
  std::string target;
  UInt32 command = 0;
  ControlRef control = nullptr;
  // Compares all three fields, so a command from the wrong control or heard by the wrong target
  // fails the test.
  bool operator==(const CommandHeard&) const = default;
};
// GoogleTest finds this by the type's namespace, so it must stay beside CommandHeard; failures
// then show the target, command and control.
void PrintTo(const CommandHeard& inHeard, std::ostream* outStream) {
  *outStream << inHeard.target << " " << inHeard.command << " " << inHeard.control;
}

// Both pointers are borrowed, so the log and the listener must outlive the handler they are
// installed with.
struct CommandListener {
  std::vector<CommandHeard>* heard;
  const char* target;
};

// One function serves all three targets and tells them apart by the listener in its user data. It
// reports the command as not handled; otherwise the walk would end at the window and the
// application would never hear it.
OSStatus RecordCommand(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
  const auto* listener = static_cast<const CommandListener*>(inUserData);
  HICommandExtended command{};
  GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
  listener->heard->push_back(CommandHeard{listener->target, command.commandID, command.source.control});
  return eventNotHandledErr;
}

// A click on a button of a nib window sends its command from the control to the control's own window, then
// to the application, whether the window stands alone, is shown as a sheet of another or is a drawer docked
// in it: the other window never hears it, and the window's root view lies in no other window's view.
TEST_F(WindowKinds, AClickedButtonsCommandGoesToItsOwnWindowThenTheApplication) {
  enum class Shown { kAlone, kSheet, kDrawer };
  struct Case {
    const char* name;
    CFStringRef nib;
    const char* button;  // its object name in the nib
    Shown shown;
    UInt32 command;      // 0: the nib's
    bool onItsBox;       // a check box: clicked on its box (its centre lies past its title)
  };
  // The drawer's check box is given its own command, 'nrml'; the other three buttons use the one
  // in the nib.
  const Case cases[] = {
      {"PlainWindow", CFSTR("Sample Window"), "ok", Shown::kAlone, 0, false},
      {"Sheet", CFSTR("Find Sheet"), "ok", Shown::kSheet, 0, false},
      {"CancelOfASheet", CFSTR("Find Sheet"), "cancel", Shown::kSheet, 0, false},
      {"DockedDrawer", CFSTR("List Drawer"), "item0", Shown::kDrawer, 'nrml', true},
  };
  const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRef parent = NewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, Rect{200, 400, 500, 800});
    ShowWindow(parent);
    WindowRef window = FromTestNib(c.nib);
    ASSERT_NE(window, nullptr);
    switch (c.shown) {
      case Shown::kAlone: ShowWindow(window); break;
      case Shown::kSheet: ASSERT_EQ(ShowSheetWindow(window, parent), noErr); break;
      case Shown::kDrawer:
        ASSERT_EQ(SetDrawerParent(window, parent), noErr);
        ASSERT_EQ(OpenDrawer(window, kWindowEdgeRight, false), noErr);
        break;
    }
    // Goes from the object name in the nib to the Qt widget, and from there to the control that
    // owns it.
    ControlRef button = platform::toolbox::RecordOf(
        platform::toolbox::TBWindowStructure(window)->findChild<QWidget*>(c.button));
    ASSERT_NE(button, nullptr);
    if (c.command != 0) SetControlCommandID(button, c.command);
    UInt32 command = 0;
    // Read back after the optional change, so the expected value is right both for the nib's
    // command and for a replaced one.
    GetControlCommandID(button, &command);
    // Holds for a sheet and a docked drawer too: were the root placed in another window's view, a
    // command passed up from view to view could reach that window.
    EXPECT_EQ(HIViewGetSuperview(HIViewGetRoot(window)), nullptr);

    std::vector<CommandHeard> heard;
    CommandListener inWindow{&heard, "window"}, inParent{&heard, "parent"}, inApplication{&heard, "application"};
    EventHandlerRef handlers[3] = {};
    InstallWindowEventHandler(window, &RecordCommand, 1, &kCommand, &inWindow, &handlers[0]);
    InstallWindowEventHandler(parent, &RecordCommand, 1, &kCommand, &inParent, &handlers[1]);
    InstallApplicationEventHandler(&RecordCommand, 1, &kCommand, &inApplication, &handlers[2]);
    if (c.onItsBox) {
      TBTest::ClickAt(button, CGPointMake(10, 10));
      TBTest::RunInput();
    } else {
      TBTest::Click(button);
      TBTest::Step();
    }
    // The whole log is compared: the window first, the application second, each once, and no entry
    // from the parent.
    const std::vector<CommandHeard> expected = {{"window", command, button}, {"application", command, button}};
    EXPECT_EQ(heard, expected);
    // The application outlives this round, and the listeners are locals of the loop; a handler
    // left installed would write to them in the next round.
    for (EventHandlerRef handler : handlers) RemoveEventHandler(handler);
    DisposeWindow(window);
    DisposeWindow(parent);
  }
}

// --- Drawers ---

struct DrawerCase {
  const char* name;
  // The preferred edge set on the drawer; the default leaves the choice to the toolbox.
  OptionBits edge;
  // Decides whether a drawer fits on the left: from 400 the 280 pixels reach down to 120, from 100
  // they would end at -180, off the screen.
  SInt16 parentLeft;
  OptionBits opened;  // the edge it opens on
  Rect drawer;        // its content bounds
  Rect structure;     // the parent's structure while it is open
};

void PrintTo(const DrawerCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class DrawerEdges : public WindowKinds, public ::testing::WithParamInterface<DrawerCase> {};

// A parent's content 400 x 300 at (parentLeft, 200), its 22-pixel title bar above; the drawer 280 x 150
// with the document manager's offsets 0 and 16, docked beside the content (a top drawer below the title
// bar).
TEST_P(DrawerEdges, TheDrawerDocksOnItsEdgeAndTheParentsStructureGrowsAndShrinksBack) {
  const DrawerCase& c = GetParam();
  const SInt16 l = c.parentLeft;
  WindowRef parent = NewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes,
                               Rect{200, l, 500, static_cast<SInt16>(l + 400)});
  ShowWindow(parent);
  WindowRef drawer = FromTestNib(CFSTR("List Drawer"));
  ASSERT_NE(drawer, nullptr);
  Heard heard;
  const EventTypeSpec kinds[] = {{kEventClassWindow, kEventWindowDrawerOpened},
                                 {kEventClassWindow, kEventWindowDrawerClosed}};
  InstallEventHandler(GetWindowEventTarget(drawer), &Record, 2, kinds, &heard, nullptr);
  ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
  ASSERT_EQ(SetDrawerOffsets(drawer, 0, 16), noErr);
  ASSERT_EQ(SetDrawerPreferredEdge(drawer, c.edge), noErr);
  // Both rectangles are taken while the drawer is closed: the content must stay as it is, and the
  // structure must return to this once the drawer closes.
  const Rect content = Bounds(parent, kWindowContentRgn);
  const Rect structure = Bounds(parent, kWindowStructureRgn);
  EXPECT_EQ(GetDrawerState(drawer), kWindowDrawerClosed);

  // Opened on the default edge, so that the preferred edge set above decides.
  ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeDefault, true), noErr);
  EXPECT_EQ(GetDrawerState(drawer), kWindowDrawerOpen);
  EXPECT_EQ(GetDrawerCurrentEdge(drawer), c.opened);
  EXPECT_TRUE(Same(Bounds(drawer, kWindowContentRgn), c.drawer)) << Show(Bounds(drawer, kWindowContentRgn));
  EXPECT_TRUE(Same(Bounds(parent, kWindowStructureRgn), c.structure)) << Show(Bounds(parent, kWindowStructureRgn));
  // Only the structure grows; the content keeps its place and size while the drawer is open.
  EXPECT_TRUE(Same(Bounds(parent, kWindowContentRgn), content));
  EXPECT_TRUE(IsWindowVisible(drawer));
  // A panel inside the parent's window: its structure widget grows by the panel, the title bar outside.
  QWidget* panel = platform::toolbox::TBWindowStructure(drawer);
  QWidget* window = platform::toolbox::TBWindowStructure(parent);
  EXPECT_TRUE(panel->isVisible());
  // The drawer is a child widget here, not a top-level window of its own.
  EXPECT_FALSE(panel->isWindow());
  EXPECT_EQ(panel->parentWidget(), window);
  // QRect takes left, top, width and height, and the 22 pixels of title bar lie outside the
  // widget: for the left drawer the structure {178, 120, 500, 800} gives (120, 200), 680 x 300.
  EXPECT_EQ(window->geometry(), QRect(c.structure.left, c.structure.top + 22, c.structure.right - c.structure.left,
                                      c.structure.bottom - c.structure.top - 22));
  // The panel's geometry is relative to the parent's widget, so it is shifted to screen
  // coordinates before the comparison; the left drawer's panel sits at (0, 0) in the widget and
  // lands at (120, 200).
  EXPECT_EQ(panel->geometry().translated(window->geometry().topLeft()),
            QRect(c.drawer.left, c.drawer.top, c.drawer.right - c.drawer.left, c.drawer.bottom - c.drawer.top));

  // The drawer follows its parent.
  MoveWindow(parent, static_cast<SInt16>(content.left + 10), static_cast<SInt16>(content.top + 5), false);
  const Rect moved = Bounds(drawer, kWindowContentRgn);
  EXPECT_EQ(moved.left, c.drawer.left + 10);
  EXPECT_EQ(moved.top, c.drawer.top + 5);
  // Moved back, so that the structure after closing can be compared with the one measured at the
  // start.
  MoveWindow(parent, content.left, content.top, false);

  // Toggling an open drawer closes it, and the state, the structure and the widget are checked
  // without running events in between.
  ASSERT_EQ(ToggleDrawer(drawer), noErr);
  EXPECT_EQ(GetDrawerState(drawer), kWindowDrawerClosed);
  EXPECT_TRUE(Same(Bounds(parent, kWindowStructureRgn), structure));
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(window->geometry(), QRect(content.left, content.top, 400, 300));
  // Opening and closing send one event each; moving the parent in between sends neither.
  EXPECT_EQ(heard.kinds, (std::vector<UInt32>{kEventWindowDrawerOpened, kEventWindowDrawerClosed}));
}

// Rectangles read top, left, bottom, right. On the left, the drawer ends at the content's left
// edge 400 and starts at 400 - 280 = 120; the offsets 0 and 16 stretch it from 200 to 500 - 16 =
// 484, whatever its own height of 150. At the top it keeps its 150 and runs from 50 to 200, with
// the title bar moved above it to 28.
INSTANTIATE_TEST_SUITE_P(
    , DrawerEdges,
    ::testing::Values(
        DrawerCase{"Left", kWindowEdgeLeft, 400, kWindowEdgeLeft, {200, 120, 484, 400}, {178, 120, 500, 800}},
        DrawerCase{"Right", kWindowEdgeRight, 400, kWindowEdgeRight, {200, 800, 484, 1080}, {178, 400, 500, 1080}},
        DrawerCase{"Top", kWindowEdgeTop, 400, kWindowEdgeTop, {50, 400, 200, 784}, {28, 400, 500, 800}},
        DrawerCase{"Bottom", kWindowEdgeBottom, 400, kWindowEdgeBottom, {500, 400, 650, 784}, {178, 400, 650, 800}},
        DrawerCase{"DefaultWithRoomOnTheLeft", kWindowEdgeDefault, 400, kWindowEdgeLeft, {200, 120, 484, 400},
                   {178, 120, 500, 800}},
        DrawerCase{"DefaultWithoutRoomOnTheLeft", kWindowEdgeDefault, 100, kWindowEdgeRight, {200, 500, 484, 780},
                   {178, 100, 500, 780}}),
    [](const ::testing::TestParamInfo<DrawerCase>& inInfo) { return std::string(inInfo.param.name); });

// Docked in its parent's window, a drawer is still a window of its own: its views are not the parent's,
// a click on its check box is its own, and the keys it leaves do not reach the parent as well.
TEST_F(WindowKinds, ADockedDrawerKeepsItsViewsClicksAndKeys) {
  WindowRef parent = NewWindow(kDocumentWindowClass, 0, Rect{200, 400, 500, 800});
  ShowWindow(parent);
  HIViewRef root = HIViewGetRoot(parent);
  // Counts direct subviews only, which is enough to notice a drawer's root hung under the parent's
  // root.
  const auto countSubviews = [](HIViewRef inView) {
    int count = 0;
    for (HIViewRef view = HIViewGetFirstSubview(inView); view != nullptr; view = HIViewGetNextView(view)) ++count;
    return count;
  };
  const int subviews = countSubviews(root);
  WindowRef drawer = FromTestNib(CFSTR("List Drawer"));
  ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
  ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeLeft, false), noErr);
  EXPECT_EQ(countSubviews(root), subviews);

  QWidget* box = platform::toolbox::TBWindowStructure(drawer)->findChild<QWidget*>("item0");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(platform::toolbox::WindowOfWidget(box), drawer);
  // The point is measured from the drawer's own root, so it does not depend on where the panel
  // sits in the parent's window.
  const HIPoint inDrawer = platform::toolbox::RootPointOfWidget(box, QPointF(0, 0));
  EXPECT_EQ(inDrawer.x, 6);
  EXPECT_EQ(inDrawer.y, 30);
  ControlRef control = platform::toolbox::RecordOf(box);
  ASSERT_NE(control, nullptr);
  TBTest::ClickAt(control, CGPointMake(10, 10));
  TBTest::RunInput();
  EXPECT_EQ(GetControl32BitValue(control), 1);

  Heard drawerKeys, parentKeys;
  const EventTypeSpec keyDown = {kEventClassKeyboard, kEventRawKeyDown};
  InstallEventHandler(GetWindowEventTarget(drawer), &Record, 1, &keyDown, &drawerKeys, nullptr);
  InstallEventHandler(GetWindowEventTarget(parent), &Record, 1, &keyDown, &parentKeys, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  // Qt hands a key press that a widget ignores to its parent widget. The panel is a child of the
  // parent's structure, so without a stop at the drawer the same key would reach both windows.
  QApplication::sendEvent(box, &press);
  EXPECT_EQ(drawerKeys.kinds.size(), 1u);
  EXPECT_TRUE(parentKeys.kinds.empty());
}

TEST_F(WindowKinds, ADrawerDisposedWhileOpenGivesBackTheRoomAndGoesWithItsParent) {
  WindowRef parent = NewWindow(kDocumentWindowClass, 0, Rect{200, 400, 500, 800});
  ShowWindow(parent);
  const Rect structure = Bounds(parent, kWindowStructureRgn);
  WindowRef drawer = FromTestNib(CFSTR("List Drawer"));
  ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
  ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeRight, false), noErr);
  // Shows that the open drawer did take room, so that the equality after its disposal means
  // something.
  EXPECT_FALSE(Same(Bounds(parent, kWindowStructureRgn), structure));
  DisposeWindow(drawer);
  EXPECT_TRUE(Same(Bounds(parent, kWindowStructureRgn), structure));

  // A parent's open drawers go with it.
  WindowRef second = FromTestNib(CFSTR("List Drawer"));
  // The extra reference keeps the drawer usable after its parent is gone, for the checks below; it
  // is released at the end.
  RetainWindow(second);
  ASSERT_EQ(SetDrawerParent(second, parent), noErr);
  ASSERT_EQ(OpenDrawer(second, kWindowEdgeLeft, false), noErr);
  DisposeWindow(parent);
  EXPECT_EQ(GetDrawerParent(second), nullptr);
  EXPECT_EQ(GetDrawerState(second), kWindowDrawerClosed);
  // The parent's disposal has cleared the link, so the drawer is refused like one that never had a
  // parent.
  EXPECT_EQ(OpenDrawer(second, kWindowEdgeLeft, false), paramErr);
  ReleaseWindow(second);
}

TEST_F(WindowKinds, DrawerCallsRefuseWhatIsNoDrawer) {
  WindowRef document = NewWindow(kDocumentWindowClass, 0, Rect{200, 400, 500, 800});
  WindowRef drawer = FromTestNib(CFSTR("List Drawer"));
  EXPECT_EQ(SetDrawerParent(document, drawer), paramErr);  // a document is no drawer
  EXPECT_EQ(SetDrawerParent(drawer, drawer), paramErr);
  EXPECT_EQ(OpenDrawer(drawer, kWindowEdgeLeft, false), paramErr);  // no parent
  EXPECT_EQ(SetDrawerPreferredEdge(drawer, 3), paramErr);           // two edges at once
  // This call returns a state and no error, so a window that is no drawer simply counts as closed.
  EXPECT_EQ(GetDrawerState(document), kWindowDrawerClosed);
  // Starts at -1, so the zeros must have been written by the call: a drawer's offsets are 0 until
  // set.
  CGFloat leading = -1, trailing = -1;
  EXPECT_EQ(GetDrawerOffsets(drawer, &leading, &trailing), noErr);
  EXPECT_EQ(leading, 0);
  EXPECT_EQ(trailing, 0);
}

// --- Tool windows and the program's activation ---

TEST_F(WindowKinds, ToolWindowsStayAboveDocumentsAndHideWhileTheProgramIsInactive) {
  // Only this one of the two tool windows has the attribute that hides it while the program is
  // inactive.
  WindowRef tool = NewWindow(kFloatingWindowClass, kWindowStandardFloatingAttributes | kWindowHideOnSuspendAttribute,
                             Rect{100, 100, 200, 300});
  WindowRef keep = NewWindow(kUtilityWindowClass, 0, Rect{100, 400, 200, 600});
  WindowRef document = NewWindow(kDocumentWindowClass, 0, Rect{200, 200, 500, 600});
  ShowWindow(tool);
  ShowWindow(keep);
  ShowWindow(document);
  SelectWindow(document);
  const std::vector<WindowRef> order = TBWindowOrder();
  ASSERT_EQ(order.size(), 3u);
  // The two tool windows may stand in either order; only the document's place at the back is
  // fixed, although it was shown last and then selected.
  EXPECT_NE(order[2], tool);
  EXPECT_NE(order[2], keep);
  EXPECT_EQ(order[2], document);
  EXPECT_EQ(FrontNonFloatingWindow(), document);
  EXPECT_EQ(ActiveNonFloatingWindow(), document);
  // Selecting a tool window brings it to the front but does not activate it: the document stays
  // the active window.
  SelectWindow(tool);
  EXPECT_FALSE(IsWindowActive(tool));
  EXPECT_EQ(ActiveNonFloatingWindow(), document);
  EXPECT_EQ(FrontWindow(), tool);

  Heard heard;
  const EventTypeSpec kinds[] = {{kEventClassApplication, kEventAppActivated},
                                 {kEventClassApplication, kEventAppDeactivated}};
  InstallApplicationEventHandler(&Record, 2, kinds, &heard, nullptr);
  TBTest::SetApplicationActive(false);
  EXPECT_FALSE(IsWindowVisible(tool));
  EXPECT_TRUE(IsWindowVisible(keep));  // no hideOnSuspend
  EXPECT_TRUE(IsWindowVisible(document));
  // The program is already inactive, so this call must send no event; the log below holds one
  // deactivation and one activation.
  TBTest::SetApplicationActive(false);  // no news
  TBTest::SetApplicationActive(true);
  EXPECT_TRUE(IsWindowVisible(tool));
  EXPECT_EQ(heard.kinds, (std::vector<UInt32>{kEventAppDeactivated, kEventAppActivated}));

  // A tool window disposed while hidden for the inactivity is not shown again.
  TBTest::SetApplicationActive(false);
  // The tool window was hidden by the deactivation, so whatever remembers it for the return must
  // forget it here, or the activation would show a window that no longer exists.
  DisposeWindow(tool);
  TBTest::SetApplicationActive(true);
  EXPECT_EQ(TBWindowOrder().size(), 2u);
}

// A document shown while a tool window is up becomes the active window below it, so that the next
// document cascades on it.
TEST_F(WindowKinds, ADocumentShownUnderAToolWindowBecomesActive) {
  WindowRef tool = NewWindow(kFloatingWindowClass, kWindowStandardFloatingAttributes, Rect{100, 100, 200, 300});
  WindowRef first = NewWindow(kDocumentWindowClass, 0, Rect{200, 200, 500, 600});
  WindowRef second = NewWindow(kDocumentWindowClass, 0, Rect{220, 220, 520, 620});
  ShowWindow(tool);
  // A tool window alone never counts as the active document, even when it is the only window up.
  EXPECT_EQ(ActiveNonFloatingWindow(), nullptr);
  ShowWindow(first);
  // The new document goes in below the tool window, so the front window and the active one differ
  // from here on.
  EXPECT_EQ(FrontWindow(), tool);
  EXPECT_EQ(ActiveNonFloatingWindow(), first);
  ShowWindow(second);
  EXPECT_EQ(ActiveNonFloatingWindow(), second);
  EXPECT_FALSE(IsWindowActive(tool));
  for (WindowRef window : {tool, first, second}) DisposeWindow(window);
}

TEST_F(WindowKinds, TheFrontWindowOfAClass) {
  WindowRef hidden = NewWindow(kFloatingWindowClass, 0, Rect{100, 100, 200, 200});
  WindowRef shown = NewWindow(kDocumentWindowClass, 0, Rect{100, 100, 200, 200});
  ShowWindow(shown);
  EXPECT_EQ(GetFrontWindowOfClass(kDocumentWindowClass, true), shown);
  // With true only visible windows count, so the tool window that was never shown is found only
  // when false is passed.
  EXPECT_EQ(GetFrontWindowOfClass(kFloatingWindowClass, true), nullptr);
  EXPECT_EQ(GetFrontWindowOfClass(kFloatingWindowClass, false), hidden);
  EXPECT_EQ(GetFrontWindowOfClass(kSheetWindowClass, false), nullptr);
}

struct PlaceCase {
  const char* name;
  WindowPositionMethod method;
  bool withParent;
  OSStatus result;
  Point first;   // the content's top-left (h, v) of the first window placed
  Point second;  // of a second one placed the same way while the first is shown
};

void PrintTo(const PlaceCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class Placing : public WindowKinds, public ::testing::WithParamInterface<PlaceCase> {};

// The screen (0, 22)-(1440, 900), a 22-pixel title bar; the parent's content 400 x 300 at (400, 200); the
// windows placed 200 x 100.
TEST_P(Placing, TheMethodPlacesTheWindow) {
  const PlaceCase& c = GetParam();
  WindowRef parent = NewWindow(kDocumentWindowClass, 0, Rect{200, 400, 500, 800});
  ShowWindow(parent);
  WindowRef inParent = c.withParent ? parent : nullptr;
  WindowRef first = NewWindow(kMovableModalWindowClass, 0, Rect{0, 0, 100, 200});
  // The refused methods end the test after this check, as there is no position to compare; their
  // points in the table stay empty.
  ASSERT_EQ(RepositionWindow(first, inParent, c.method), c.result);
  if (c.result != noErr) return;
  Rect b = Bounds(first, kWindowContentRgn);
  EXPECT_EQ(b.left, c.first.h);
  EXPECT_EQ(b.top, c.first.v);
  EXPECT_EQ(b.right - b.left, 200);
  // Shown before the second window is placed, because cascading has to step off a window already
  // on the screen.
  ShowWindow(first);
  WindowRef second = NewWindow(kMovableModalWindowClass, 0, Rect{0, 0, 100, 200});
  ASSERT_EQ(RepositionWindow(second, inParent, c.method), noErr);
  b = Bounds(second, kWindowContentRgn);
  EXPECT_EQ(b.left, c.second.h);
  EXPECT_EQ(b.top, c.second.v);
}

// A Point lists the vertical value first. On the screen, h is (1440 - 200) / 2 = 620; v is 22 +
// (878 - 122) / 2 = 400 for the window with its title bar, so 422 for its content. Centring
// ignores the first window, so both land in one place, while a cascade steps 20 pixels each way:
// {220, 420}, then {240, 440}.
INSTANTIATE_TEST_SUITE_P(
    , Placing,
    ::testing::Values(PlaceCase{"CentreOnTheScreen", kWindowCenterOnMainScreen, false, noErr, {422, 620}, {422, 620}},
                      PlaceCase{"CentreOnTheParent", kWindowCenterOnParentWindow, true, noErr, {300, 500}, {300, 500}},
                      PlaceCase{"CascadeOnTheScreen", kWindowCascadeOnMainScreen, false, noErr, {44, 0}, {64, 20}},
                      PlaceCase{"CascadeOnTheParent", kWindowCascadeOnParentWindow, true, noErr, {220, 420}, {240, 440}},
                      PlaceCase{"CascadeOnTheParentWithoutOne", kWindowCascadeOnParentWindow, false, paramErr, {}, {}},
                      PlaceCase{"AnotherMethod", kWindowAlertPositionOnMainScreen, false, paramErr, {}, {}}),
    [](const ::testing::TestParamInfo<PlaceCase>& inInfo) { return std::string(inInfo.param.name); });

// --- The colour picker ---

TEST_F(WindowKinds, TheColourPickerAnswersTheScriptedColourOrCancels) {
  const RGBColor start{0x1000, 0x2000, 0x3000};
  // A Pascal string: the length byte 6, then the six letters.
  const unsigned char prompt[] = "\x06Swatch";
  struct Case {
    const char* name;
    bool cancel;
    RGBColor scripted;
  };
  // Black is confirmed with all zeros, so a picker that took a zero colour for a cancel would fail
  // here.
  const Case cases[] = {{"Confirmed", false, {0x1234, 0xABCD, 0xFFFF}},
                        {"Black", false, {0, 0, 0}},
                        {"Cancelled", true, {}}};
  for (const Case& c : cases) {
    // The answer has to be scripted before GetColor is called, which returns with it.
    if (c.cancel) {
      TBTest::ColorCancel();
    } else {
      TBTest::Color(c.scripted);
    }
    // Preset to values no case scripts, to show that a cancel leaves the caller's colour alone.
    RGBColor out{1, 2, 3};
    const Boolean confirmed = GetColor(Point{0, 0}, prompt, &start, &out);
    EXPECT_EQ(confirmed, !c.cancel) << c.name;
    const RGBColor expected = c.cancel ? RGBColor{1, 2, 3} : c.scripted;
    EXPECT_EQ(out.red, expected.red) << c.name;
    EXPECT_EQ(out.green, expected.green) << c.name;
    EXPECT_EQ(out.blue, expected.blue) << c.name;
    // Checked first because back() on an empty log is undefined.
    ASSERT_FALSE(TBTest::ColorLog().empty());
    EXPECT_EQ(TBTest::ColorLog().back().prompt, "Swatch") << c.name;
    EXPECT_EQ(TBTest::ColorLog().back().initial.green, 0x2000) << c.name;
  }
  RGBColor out{};
  EXPECT_FALSE(GetColor(Point{0, 0}, nullptr, nullptr, &out));
  // One entry for each of the three cases, and none for the call without a start colour.
  EXPECT_EQ(TBTest::ColorLog().size(), 3u);  // nothing asked without a colour to start from
  // The desktop's dialog keeps all 16 bits of each component.
  const RGBColor exact{0x1234, 0xABCD, 0x00FF};
  // With 8 bits per component 0x1234 would come back as 0x1212, so the round trip shows that the
  // low bytes survive.
  const RGBColor back = platform::toolbox::RGBColorOf(platform::toolbox::QtColorOf(exact));
  EXPECT_EQ(back.red, exact.red);
  EXPECT_EQ(back.green, exact.green);
  EXPECT_EQ(back.blue, exact.blue);
}

// --- Screenshots ---

QImage Grab(WindowRef inWindow) { return platform::toolbox::TBWindowStructure(inWindow)->grab().toImage(); }

TEST_F(WindowKinds, ScreenshotsOfTheDrawerTheSheetTheToolWindowAndTheColourDialog) {
  struct Scheme {
    TBTest::ColorScheme scheme;
    const char* name;
    QRgb window;
  };
  const Scheme schemes[] = {{TBTest::ColorScheme::kLight, "light", 0xFFEFEFEF},
                            {TBTest::ColorScheme::kDark, "dark", 0xFF2D2D30}};
  for (const Scheme& s : schemes) {
    // The windows of the first scheme are still there when the second round starts, so the state
    // is reset before the scheme is set.
    TBTest::Reset();
    TBTest::SetColorScheme(s.scheme);
    const std::string folder = ScreenshotFolder() + "/";
    std::filesystem::create_directories(folder);
    WindowRef document = toolbox_test::MakeViewsWindow(nullptr);
    ASSERT_NE(document, nullptr);
    // At 400 there is room for the 280-pixel drawer on the left.
    MoveWindow(document, 400, 200, false);
    WindowRef drawer = FromTestNib(CFSTR("List Drawer"));
    ASSERT_EQ(SetDrawerParent(drawer, document), noErr);
    ASSERT_EQ(SetDrawerOffsets(drawer, 0, 16), noErr);
    ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeLeft, false), noErr);
    QApplication::processEvents();
    const QImage drawn = Grab(document);  // the drawer docked in it
    EXPECT_TRUE(drawn.save(QString::fromStdString(folder + "ToolboxDrawer-" + s.name + ".png")));
    // The 1-px line where the drawer meets the window, in the palette's Mid.
    const QColor mid = QApplication::palette().color(QPalette::Mid);
    // The drawer takes the columns 0 to 279 of the picture, so 279 is its last one, where it meets
    // the window's content.
    EXPECT_EQ(drawn.pixel(279, 100), mid.rgba()) << s.name;
    EXPECT_EQ(drawn.pixel(270, 30), s.window) << s.name;
    CloseDrawer(drawer, false);

    WindowRef sheet = FromTestNib(CFSTR("Find Sheet"));
    ASSERT_EQ(ShowSheetWindow(sheet, document), noErr);
    QApplication::processEvents();
    const QImage sheetImage = Grab(sheet);
    EXPECT_TRUE(sheetImage.save(QString::fromStdString(folder + "ToolboxSheet-" + s.name + ".png")));
    EXPECT_EQ(sheetImage.pixel(4, 90), s.window) << s.name;
    HideSheetWindow(sheet);

    WindowRef tool = NewWindow(kFloatingWindowClass, kWindowStandardFloatingAttributes | kWindowHideOnSuspendAttribute,
                               Rect{100, 900, 220, 1100});
    ControlRef content = nullptr;
    ASSERT_EQ(GetRootControl(tool, &content), noErr);
    // Covers the whole content, 200 x 120, so the picture shows the view's own drawing and none of
    // the window's background.
    HIViewRef surface = toolbox_test::AddTestView(content, CGRectMake(0, 0, 200, 120));
    toolbox_test::TestView::Of(surface)->draw = [](RgnHandle, CGContextRef c) {
      toolbox_test::SetFill(c, 0x26262A);
      CGContextFillRect(c, CGRectMake(0, 0, 200, 120));
      toolbox_test::SetStroke(c, 0x3C3C40);
      CGContextStrokeRect(c, CGRectMake(6, 6, 187, 107));
      toolbox_test::SetFill(c, 0x5A9A99);
      // Each bar ends at 100 - 10i + 4 + 10i = 104, so they stand on one line and grow by 10
      // pixels from 4 to 74.
      for (int i = 0; i < 8; ++i) CGContextFillRect(c, CGRectMake(16 + i * 22, 100 - i * 10, 14, 4 + i * 10));
    };
    ShowWindow(tool);
    const TBTest::Image toolImage = TBTest::Render(tool);
    EXPECT_TRUE(toolImage.Save(folder + "ToolboxToolWindow-" + s.name + ".png"));
    // (2, 2) lies outside the border, which starts at 6, and the view paints a fixed colour there,
    // so the value does not depend on the scheme.
    EXPECT_EQ(toolImage.Pixel(2, 2), 0xFF26262Au) << s.name;  // the surface in both schemes

    std::unique_ptr<QColorDialog> dialog =
        platform::toolbox::MakeColorDialog("Swatch Colour", RGBColor{0x3A3A, 0x7D7D, 0x7C7C});
    // Shown without running it modally, so the test goes on and can take the picture.
    dialog->show();
    QApplication::processEvents();
    const QImage colours = dialog->grab().toImage();
    EXPECT_TRUE(colours.save(QString::fromStdString(folder + "ToolboxColorDialog-" + s.name + ".png")));
    // An 8-bit component is stored with its byte doubled, so 0x3A equals the 0x3A3A the dialog was
    // given.
    EXPECT_EQ(dialog->currentColor(), QColor(0x3A, 0x7D, 0x7C)) << s.name;
  }
}

}  // namespace
