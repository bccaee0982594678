// Nibs and windows: loading with the conventions (classes, attributes, titles, bounds, ControlIDs,
// commands, typed creation properties, placeholders), bad nibs and missing objects, lookups, values,
// texts, a push button's command through the handler chain, order and activation, app-modal loops; the
// nibs and cursor tables the fuzzers keep.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <fstream>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

#include "Support/FuzzInputs.h"
#include "Support/PlatformSandbox.h"
// Defined ahead of the include below, so that a check in the fuzz entries becomes a gtest
// expectation: a failed one prints its condition and the run goes on to the next input.
#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Platform/Toolbox/Fuzz/FuzzEntries.h"

namespace {

std::string TestNibs() { return std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs"; }

// Holds one open reference to the test nibs for each test. Windows are not tracked here, so a test
// disposes of those it makes.
class NibTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The root has to be set before the reference is created, since the name TestNibs is looked up
    // under it.
    TBTest::SetNibRoot(TestNibs());
    ASSERT_EQ(CreateNibReference(CFSTR("TestNibs"), &mNib), noErr);
  }
  void TearDown() override { DisposeNibReference(mNib); }

  // A failed load is recorded without ending the test, and the result is then whatever the call
  // left in the null-initialised reference. The caller owns the window and disposes of it.
  WindowRef Make(CFStringRef inName) {
    WindowRef window = nullptr;
    EXPECT_EQ(CreateWindowFromNib(mNib, inName, &window), noErr);
    return window;
  }

  // A failed lookup prints the number asked for and lets the test go on; for an ID the window
  // lacks the result is null.
  ControlRef Find(WindowRef inWindow, OSType inSignature, SInt32 inID) {
    ControlRef control = nullptr;
    const ControlID id{inSignature, inID};
    EXPECT_EQ(GetControlByID(inWindow, &id, &control), noErr) << inID;
    return control;
  }

  IBNibRef mNib = nullptr;
};

TEST_F(NibTest, AWindowComesWithItsClassAttributesTitleAndBoundsHidden) {
  WindowRef window = Make(CFSTR("Sample Window"));
  ASSERT_NE(window, nullptr);
  WindowClass windowClass = 0;
  GetWindowClass(window, &windowClass);
  EXPECT_EQ(windowClass, kDocumentWindowClass);
  WindowAttributes attributes = 0;
  GetWindowAttributes(window, &attributes);
  // Compared whole, so an attribute too many fails as much as a missing one.
  EXPECT_EQ(attributes, kWindowCloseBoxAttribute | kWindowResizableAttribute);
  // The escaped bytes are the UTF-8 forms of the curly opening and closing quotation marks, so the
  // title must keep its non-ASCII characters.
  EXPECT_EQ(TBTest::WindowTitle(window), "Sample \xE2\x80\x9CWindow\xE2\x80\x9D");
  // A window stays hidden until ShowWindow is called, which lets a caller fill in its controls
  // first.
  EXPECT_FALSE(IsWindowVisible(window));
  Rect content{};
  GetWindowBounds(window, kWindowContentRgn, &content);
  // Top 80 to bottom 280 and left 100 to right 460 make a content area 360 wide and 200 high, the
  // size the rendered picture must have further down.
  EXPECT_EQ(content.top, 80);
  EXPECT_EQ(content.left, 100);
  EXPECT_EQ(content.bottom, 280);
  EXPECT_EQ(content.right, 460);
  Rect structure{};
  GetWindowBounds(window, kWindowStructureRgn, &structure);
  // The structure region adds the title bar above the content: 80 - 22 = 58. The left edge stays
  // at 100, so the frame adds nothing at the side.
  EXPECT_EQ(structure.top, 58);  // the headless host's 22-pixel title bar
  EXPECT_EQ(structure.left, 100);
  DisposeWindow(window);
}

// Loading a nib loads no Qt Designer plug-in (they would map the Quick and QML libraries at the first
// window) and leaves the application's library paths as they were.
TEST_F(NibTest, LoadingMapsNoDesignerPlugInAndKeepsTheLibraryPaths) {
  const QStringList paths = QCoreApplication::libraryPaths();
  DisposeWindow(Make(CFSTR("Sample Window")));
  EXPECT_EQ(QCoreApplication::libraryPaths(), paths);
  // Linux lists the files mapped into the process here, so a loaded Designer plug-in would show up
  // by the designer folder in its path.
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) EXPECT_EQ(line.find("/designer/"), std::string::npos) << line;
}

TEST_F(NibTest, EachCallMakesAFreshCopy) {
  WindowRef first = Make(CFSTR("Sample Window"));
  WindowRef second = Make(CFSTR("Sample Window"));
  ASSERT_NE(first, second);
  ControlRef a = Find(first, 'smpl', 3);
  ControlRef b = Find(second, 'smpl', 3);
  // The value goes to the first window's bar alone; the second still reads 0, so two windows made
  // from one nib share no control state.
  SetControl32BitValue(a, 10);
  EXPECT_EQ(GetControl32BitValue(b), 0);
  DisposeWindow(first);
  DisposeWindow(second);
}

TEST_F(NibTest, ControlsAreFoundByIDWithTheirKindsAndTexts) {
  WindowRef window = Make(CFSTR("Sample Window"));
  ControlRef root = nullptr;  // the content view
  GetRootControl(window, &root);
  ASSERT_NE(root, nullptr);
  ControlID rootID{};
  GetControlID(root, &rootID);
  EXPECT_EQ(rootID.signature, static_cast<OSType>('wind'));
  EXPECT_EQ(rootID.id, 1);
  ControlRef caption = Find(window, 'smpl', 1);
  ControlRef bar = Find(window, 'smpl', 3);
  ControlKindRec kind{};
  GetControlKind(caption, &kind);
  EXPECT_EQ(kind.kind, static_cast<OSType>('stxt'));
  GetControlKind(bar, &kind);
  EXPECT_EQ(kind.kind, static_cast<OSType>('prgb'));
  // The bar sits inside control 2, not directly in the content view, so the lookup by ID has to
  // search nested controls. Its owner is still the window.
  EXPECT_EQ(HIViewGetSuperview(bar), Find(window, 'smpl', 2));
  EXPECT_EQ(GetControlOwner(bar), window);
  EXPECT_EQ(TBTest::ControlText(caption), "Caption");
  CFStringRef text = CFSTR("Seconds left: 12");
  // The data is the string reference itself, so the size passed is that of the reference, not the
  // length of the text.
  EXPECT_EQ(SetControlData(caption, 0, kControlStaticTextCFStringTag, sizeof(text), &text), noErr);
  EXPECT_EQ(TBTest::ControlText(caption), "Seconds left: 12");
  EXPECT_EQ(SetControlData(caption, 0, kControlStaticTextCFStringTag, 2, &text), errDataSizeMismatch);
  // The size is right this time, so the unknown tag alone causes the error.
  EXPECT_EQ(SetControlData(caption, 0, 'what', sizeof(text), &text), errDataNotSupported);
  UInt32 command = 0;
  GetControlCommandID(Find(window, 'smpl', 4), &command);
  // A command code has four bytes, so the two trailing spaces belong to it.
  EXPECT_EQ(command, static_cast<UInt32>('ok  '));
  GetControlCommandID(Find(window, 'smpl', 5), &command);
  // A command may also be a plain number; it is then read back as that number, here 5.
  EXPECT_EQ(command, 5u);
  DisposeWindow(window);
}

TEST_F(NibTest, AnIDTheWindowDoesNotHoldGivesTheLookupsError) {
  WindowRef window = Make(CFSTR("Sample Window"));
  // Starts as a non-null value, so that the check below proves a failed lookup sets the result to
  // null.
  ControlRef control = reinterpret_cast<ControlRef>(1);
  const ControlID missing{'smpl', 99};
  EXPECT_EQ(GetControlByID(window, &missing, &control), errUnknownControl);
  EXPECT_EQ(control, nullptr);
  EXPECT_EQ(HIViewFindByID(HIViewGetRoot(window), ControlID{'nope', 1}, &control), errUnknownControl);
  DisposeWindow(window);
}

TEST_F(NibTest, ValuesClampToTheRangeAndShowOnTheBar) {
  WindowRef window = Make(CFSTR("Sample Window"));
  ControlRef bar = Find(window, 'smpl', 3);
  EXPECT_EQ(GetControl32BitMaximum(bar), 50);
  // The nib gives the bar a range of 0 to 50: 80 is cut to 50 and -3 is raised to 0, without an
  // error.
  SetControl32BitValue(bar, 80);
  EXPECT_EQ(GetControl32BitValue(bar), 50);
  SetControl32BitValue(bar, -3);
  EXPECT_EQ(GetControl32BitValue(bar), 0);
  SetControl32BitMaximum(bar, 10);
  SetControl32BitValue(bar, 7);
  // Lowering the maximum also pulls in the current value: 7 no longer fits a maximum of 5 and
  // becomes 5.
  SetControl32BitMaximum(bar, 5);
  EXPECT_EQ(GetControl32BitValue(bar), 5);
  DisposeWindow(window);
}

TEST_F(NibTest, APlaceholderCarriesTheTypedCreationProperties) {
  WindowRef window = Make(CFSTR("Sample Window"));
  ControlRef view = Find(window, 'Cxvw', 7);
  SInt32 value32 = 0;
  ByteCount size = 0;
  EXPECT_EQ(GetControlProperty(view, 'Cxvw', 'A001', sizeof(value32), &size, &value32), noErr);
  EXPECT_EQ(value32, 300);
  EXPECT_EQ(size, 4u);
  SInt16 value16 = 0;
  // The same stored number can be read at a smaller width: 300 fits two bytes. One byte holds at
  // most 255, and that read is refused with errDataSizeMismatch.
  EXPECT_EQ(GetControlProperty(view, 'Cxvw', 'A001', sizeof(value16), &size, &value16), noErr);
  EXPECT_EQ(value16, 300);
  UInt8 value8 = 0;
  EXPECT_EQ(GetControlProperty(view, 'Cxvw', 'A001', sizeof(value8), &size, &value8), errDataSizeMismatch);
  float half = 0;
  EXPECT_EQ(GetControlProperty(view, 'Cxvw', 'B002', sizeof(half), &size, &half), noErr);
  EXPECT_FLOAT_EQ(half, 0.5f);
  char name[80] = {};
  EXPECT_EQ(GetControlProperty(view, 'Cxvw', 'A002', sizeof(name), &size, name), noErr);
  EXPECT_STREQ(name, "A view\xE2\x80\x99s name");
  // A buffer too short for a text is no error, unlike one too short for a number. Nothing ends the
  // text in that case, so the caller must go by the length, as the string built from four
  // characters does.
  char cut[4] = {};
  EXPECT_EQ(GetControlProperty(view, 'Cxvw', 'A002', sizeof(cut), &size, cut), noErr);
  EXPECT_EQ(std::string(cut, 4), "A vi");  // cut to the buffer, no room for the zero
  Boolean flag = false;
  // A tag may hold a space and punctuation, not just letters and digits.
  EXPECT_EQ(GetControlProperty(view, 'Cxvw', 'C !D', sizeof(flag), &size, &flag), noErr);
  EXPECT_TRUE(flag);
  EXPECT_EQ(GetControlProperty(view, 'Cxvw', 'none', sizeof(flag), &size, &flag), errControlPropertyNotFound);
  DisposeWindow(window);
}

TEST_F(NibTest, MissingMalformedAndMisnamedNibsGiveTheNibErrors) {
  IBNibRef other = nullptr;
  EXPECT_EQ(CreateNibReference(CFSTR("No Such Nib"), &other), kIBCarbonRuntimeCantFindNibFile);
  EXPECT_EQ(other, nullptr);
  // Non-null at first, so the null checks below show that a failed call clears the result.
  WindowRef window = reinterpret_cast<WindowRef>(1);
  EXPECT_EQ(CreateWindowFromNib(mNib, CFSTR("No Such Window"), &window), kIBCarbonRuntimeCantFindObject);
  EXPECT_EQ(window, nullptr);
  // A nib file that is there but cannot serve as the window asked for gives a different error from
  // a name with no file behind it.
  EXPECT_EQ(CreateWindowFromNib(mNib, CFSTR("Broken"), &window), kIBCarbonRuntimeObjectNotOfRequestedType);
  EXPECT_EQ(CreateWindowFromNib(mNib, CFSTR("Wrong Name"), &window), kIBCarbonRuntimeObjectNotOfRequestedType);
  EXPECT_EQ(window, nullptr);
  // None of the failed loads may leave a half-made window in the list.
  EXPECT_TRUE(TBWindows().empty());
  // Makes the next call of the named function return this error. The window asked for is one that
  // loads in the other tests, so the error can come from nowhere else.
  TBTest::FailNext("CreateWindowFromNib", kIBCarbonRuntimeCantFindObject);
  EXPECT_EQ(CreateWindowFromNib(mNib, CFSTR("Sample Window"), &window), kIBCarbonRuntimeCantFindObject);
}

// Expects inData to be the vector that the installing test passed, and appends the command.
// Returning noErr marks the event as handled.
OSStatus RecordCommand(EventHandlerCallRef, EventRef inEvent, void* inData) {
  HICommandExtended command{};
  GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
  static_cast<std::vector<HICommandExtended>*>(inData)->push_back(command);
  return noErr;
}

TEST_F(NibTest, AClickedPushButtonSendsItsCommandFromTheControlThroughTheChain) {
  WindowRef window = Make(CFSTR("Sample Window"));
  ShowWindow(window);
  std::vector<HICommandExtended> commands;
  static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
  // The handler gets the address of a local vector, so the window has to be disposed of before the
  // test returns.
  InstallWindowEventHandler(window, NewEventHandlerUPP(&RecordCommand), 1, &kCommand, &commands, nullptr);
  ControlRef ok = Find(window, 'smpl', 4);
  TBTest::Click(ok);
  EXPECT_TRUE(commands.empty());  // queued input: handled at the next loop turn
  TBTest::Step();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].attributes, static_cast<UInt32>(kHICommandFromControl));
  EXPECT_EQ(commands[0].commandID, static_cast<UInt32>('ok  '));
  // The kHICommandFromControl attribute says that the source holds a control, so the field can be
  // read and must be the clicked button.
  EXPECT_EQ(commands[0].source.control, ok);
  // Setting a value from code sends nothing.
  SetControl32BitValue(Find(window, 'smpl', 3), 20);
  TBTest::Step();
  EXPECT_EQ(commands.size(), 1u);
  DisableControl(ok);
  // Clicking a disabled control is reported by the helper as a test failure. The macro takes up
  // that failure and asks for its message to mention disabled, so this test still passes.
  EXPECT_NONFATAL_FAILURE(TBTest::Click(ok), "disabled");
  DisposeWindow(window);
}

TEST_F(NibTest, ARetainedControlOutlivesItsWindow) {
  WindowRef window = Make(CFSTR("Sample Window"));
  ControlRef caption = Find(window, 'smpl', 1);
  // The extra reference keeps the control alive past DisposeWindow and is balanced by the
  // CFRelease at the end. In between the control has no owner, counts as invisible and refuses to
  // be shown.
  CFRetain(caption);
  DisposeWindow(window);
  EXPECT_EQ(GetControlOwner(caption), nullptr);
  EXPECT_FALSE(IsControlVisible(caption));
  EXPECT_EQ(HIViewSetVisible(caption, true), paramErr);
  CFRelease(caption);
}

TEST_F(NibTest, ShowingSelectingAndHidingKeepTheOrderAndTheActiveWindow) {
  WindowRef a = Make(CFSTR("Sample Window"));
  WindowRef b = Make(CFSTR("Sample Window"));
  ShowWindow(a);
  EXPECT_TRUE(IsWindowActive(a));
  ShowWindow(b);  // b was made after a: in front, so it becomes active
  EXPECT_TRUE(IsWindowActive(b));
  EXPECT_FALSE(IsWindowActive(a));
  EXPECT_EQ(FrontWindow(), b);
  SelectWindow(a);
  EXPECT_EQ(FrontWindow(), a);
  EXPECT_TRUE(IsWindowActive(a));
  // The list runs from front to back, so the window selected last comes first.
  std::vector<TBTest::WindowState> states = TBTest::Windows();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].window, a);
  EXPECT_TRUE(states[0].active);
  // Hiding the active window passes activation to the next visible one.
  HideWindow(a);
  EXPECT_TRUE(IsWindowActive(b));
  EXPECT_EQ(FrontWindow(), b);
  // The other window is still hidden at this point, so no window is left to become active.
  DisposeWindow(b);
  EXPECT_EQ(ActiveNonFloatingWindow(), nullptr);
  DisposeWindow(a);
}

// Expects inData to be the window whose modal loop is to end.
OSStatus QuitModal(EventHandlerCallRef, EventRef, void* inData) {
  QuitAppModalLoopForWindow(static_cast<WindowRef>(inData));
  return noErr;
}

TEST_F(NibTest, AnAppModalLoopRunsUntilQuitWithTimersRunning) {
  WindowRef window = Make(CFSTR("Sample Window"));
  ShowWindow(window);
  // The state is not counted: ending it before it began is an error, beginning it twice is
  // another, and a single end clears it.
  EXPECT_EQ(EndAppModalStateForWindow(window), errWindowNotInAppModalState);
  EXPECT_EQ(BeginAppModalStateForWindow(window), noErr);
  EXPECT_EQ(BeginAppModalStateForWindow(window), errWindowAppModalStateAlreadyExists);
  EXPECT_TRUE(TBTest::Windows().front().appModal);
  EXPECT_EQ(EndAppModalStateForWindow(window), noErr);

  // The OK button quits the loop; a timer clicks it after a second.
  static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
  InstallWindowEventHandler(window, NewEventHandlerUPP(&QuitModal), 1, &kCommand, window, nullptr);
  // The timer's callback is a plain function without captures, so the button and the tick count
  // travel through inData.
  struct Clicker {
    ControlRef ok;
    int ticks = 0;
  } clicker{Find(window, 'smpl', 4)};
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(
      GetMainEventLoop(), 0.25, 0.25,
      [](EventLoopTimerRef, void* inData) {
        auto* c = static_cast<Clicker*>(inData);
        // Tested for equality, so the button is clicked once even if the timer fires again
        // afterwards.
        if (++c->ticks == 4) TBTest::Click(c->ok);
      },
      &clicker, &timer);
  bool modalInside = false;
  // Returns only once the handler has quit the loop, so the timer and the queued click must both
  // be served from inside it.
  EXPECT_EQ(RunAppModalLoopForWindow(window), noErr);
  modalInside = clicker.ticks >= 4;
  EXPECT_TRUE(modalInside);
  // The fourth tick falls at 4 x 0.25 = 1.0 seconds. Such a small tolerance needs the test's own
  // clock, since real time would drift past it.
  EXPECT_NEAR(TBTest::Now() - TBTest::kClockStart, 1.0, 1e-6);
  EXPECT_FALSE(TBIsWindowAppModal(window));
  // The loop has already ended the modal state by itself, so a further quit finds nothing to end.
  EXPECT_EQ(QuitAppModalLoopForWindow(window), errWindowNotInAppModalState);
  DisposeWindow(window);
}

TEST_F(NibTest, PropertiesOfWindows) {
  WindowRef window = Make(CFSTR("Sample Window"));
  void* self = this;
  // The property's data is the pointer, hence its address and its size; what comes back must be
  // the same pointer, not the object behind it.
  EXPECT_EQ(SetWindowProperty(window, 'CXfr', 'CXwi', sizeof(self), &self), noErr);
  void* read = nullptr;
  ByteCount size = 0;
  EXPECT_EQ(GetWindowProperty(window, 'CXfr', 'CXwi', sizeof(read), &size, &read), noErr);
  EXPECT_EQ(read, self);
  EXPECT_EQ(RemoveWindowProperty(window, 'CXfr', 'CXwi'), noErr);
  EXPECT_EQ(GetWindowProperty(window, 'CXfr', 'CXwi', sizeof(read), &size, &read), errWindowPropertyNotFound);
  DisposeWindow(window);
}

TEST_F(NibTest, AShownWindowRendersItsWidgets) {
  WindowRef window = Make(CFSTR("Sample Window"));
  ShowWindow(window);
  const std::string path = std::string(TPH_BUNDLE_DIR) + "/../TestOutput/Nibs/sample-window.png";
  ASSERT_TRUE(TBTest::SaveRender(window, path));
  QImage image(QString::fromStdString(path));
  // The picture measures 360 by 200, the content area alone, without the title bar.
  EXPECT_EQ(image.width(), 360);
  EXPECT_EQ(image.height(), 200);
  DisposeWindow(window);
}

TEST(NibFuzzInputs, KeptFuzzInputsAreReadWithoutFault) {
  // Declared first so that the sandbox folder lasts for the whole replay, which is handed its
  // root.
  const tph::test::SandboxHome home;
  tph::test::ReplayFuzzInputs(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Fixtures/Fuzz",
                              {{"nib", tph::fuzz::ReadNib}, {"cursortable", tph::fuzz::ReadCursorTable}}, home.Root());
}

}  // namespace
