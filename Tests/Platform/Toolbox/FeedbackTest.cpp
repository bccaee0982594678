// Process exit, beep, cursors, modifiers and window titles under the headless host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CoreFoundation/CFString.h"
#include "Support/TestEnvironment.h"
#include "System/MacErrors.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/Events.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Calls the Toolbox as a program would and reads the effect back through TBTest, which also
// supplies modifiers and faults. Several tests check a starting value first (no beeps, the arrow
// cursor, no modifiers), so they need a host in its starting state, which the last test shows
// Reset restoring. Colour cursors also depend on the main bundle root, which their fixture sets
// before each test and clears after it. ExitToShell throws here instead of ending the process, so
// the test run goes on.
TEST(ExitToShellTest, ThrowsUnderTheHeadlessHost) { EXPECT_THROW(ExitToShell(), TBExitToShell); }

TEST(SysBeepTest, BeepsAreCounted) {
  EXPECT_EQ(TBTest::Beeps(), 0);
  SysBeep(1);
  SysBeep(30);
  // Calls are counted, not their arguments: 1 and 30 give 2.
  EXPECT_EQ(TBTest::Beeps(), 2);
}

TEST(CursorTest, ThemeCursorsAreRecorded) {
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeArrowCursor));
  EXPECT_EQ(SetThemeCursor(kThemeWatchCursor), noErr);
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeWatchCursor));
  EXPECT_FALSE(TBTest::CursorIsColour());
  // A refused cursor must leave the current one in place, so the watch is expected again below.
  EXPECT_EQ(SetThemeCursor(999), paramErr);
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeWatchCursor));
  InitCursor();
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeArrowCursor));
}

// Colour cursors come from the main bundle: the repository's own, or a small bundle made for a test.
class ColourCursorTest : public ::testing::Test {
protected:
  void SetUp() override { SystemTesting::SetMainBundleRoot(tph::test::SourceDir()); }
  // The root is cleared first, so it no longer names the fixture's folder when that is deleted.
  // Only a folder made by UseFixtureBundle is removed; the path stays empty in tests that use the
  // repository's bundle.
  void TearDown() override {
    SystemTesting::ClearMainBundleRoot();
    if (!mFixture.empty()) std::filesystem::remove_all(mFixture);
  }

  // A bundle whose cursor list holds the given text, with images for the given IDs.
  void UseFixtureBundle(const std::string& inList, std::initializer_list<int> inImages) {
    // The process number and the test name keep folders apart when tests run in several processes
    // at once.
    mFixture = std::filesystem::temp_directory_path() /
               ("tb-cursors-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::filesystem::path folder = mFixture / "Resources" / "Cursors";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the list is written out and closed at the end of this
    // statement, before the bundle is put to use.
    std::ofstream(folder / "cursors.txt") << inList;
    for (int id : inImages) {
      // Every image is the same picture under another name, so the tests tell these cursors apart
      // by ID and hot spot, not by their pixels.
      std::filesystem::copy_file(std::filesystem::path(tph::test::ResourcesDir()) / "Cursors" / "1000.png",
                                 folder / (std::to_string(id) + ".png"));
    }
    // Takes the place of the repository's root that SetUp gave.
    SystemTesting::SetMainBundleRoot(mFixture.string());
  }

  std::filesystem::path mFixture;
};

TEST_F(ColourCursorTest, BundleCursorsAreSetAndStayAfterDisposal) {
  for (SInt16 id : {1000, 1001}) {
    CCrsrHandle cursor = GetCCursor(id);
    ASSERT_NE(cursor, nullptr) << id;
    EXPECT_EQ((*cursor)->crsrID, id);
    SetCCursor(cursor);
    DisposeCCursor(cursor);  // the cursor stays current after its handle is gone
    EXPECT_EQ(TBTest::CursorID(), id);
    EXPECT_TRUE(TBTest::CursorIsColour());
  }
  CCrsrHandle lens = GetCCursor(1001);
  ASSERT_NE(lens, nullptr);
  EXPECT_EQ((*lens)->crsrHotSpot.h, 6);
  EXPECT_EQ((*lens)->crsrHotSpot.v, 6);
  DisposeCCursor(lens);
}

TEST_F(ColourCursorTest, UnknownCursorIsNullAndTheCurrentCursorStays) {
  // Sets a known cursor that is not a colour one, so any change made by the calls with a null
  // handle would be seen.
  SetThemeCursor(kThemeWatchCursor);
  CCrsrHandle cursor = GetCCursor(4242);
  EXPECT_EQ(cursor, nullptr);
  // A null handle is accepted by both calls and changes nothing, so a caller may pass on the
  // result of a failed GetCCursor.
  SetCCursor(cursor);
  DisposeCCursor(cursor);
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeWatchCursor));
  EXPECT_FALSE(TBTest::CursorIsColour());

  // Cursor 1000 exists in this bundle, so the null below comes from the injected fault alone.
  TBTest::FailNext("GetCCursor", paramErr);
  EXPECT_EQ(GetCCursor(1000), nullptr);
  CCrsrHandle again = GetCCursor(1000);
  EXPECT_NE(again, nullptr) << "the fault was for one call only";
  DisposeCCursor(again);
}

TEST_F(ColourCursorTest, ACursorNeedsBothItsListLineAndItsImage) {
  UseFixtureBundle(
      "# id hotX hotY\n"
      "\n"
      "2000 3 4\n"        // listed, no image
      "2001 5 2 # lens\n"  // listed with a comment, image present
      "2003 1\n"          // malformed: no hot y
      "2004 -1 2\n"       // malformed: negative hot spot
      "2005 1 2 3\n",     // malformed: extra field
      {2001, 2002, 2003, 2004, 2005});
  EXPECT_EQ(GetCCursor(2000), nullptr);
  EXPECT_EQ(GetCCursor(2002), nullptr) << "an image that is not listed";
  // 2003, 2004 and 2005 all have images, so only their malformed lines can be the reason they are
  // not found.
  EXPECT_EQ(GetCCursor(2003), nullptr);
  EXPECT_EQ(GetCCursor(2004), nullptr);
  EXPECT_EQ(GetCCursor(2005), nullptr);
  // The malformed lines do not spoil the rest of the list: 2001 still loads, with its trailing
  // comment ignored and the hot spot 5, 2 from its line.
  CCrsrHandle cursor = GetCCursor(2001);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ((*cursor)->crsrHotSpot.h, 5);
  EXPECT_EQ((*cursor)->crsrHotSpot.v, 2);
  DisposeCCursor(cursor);
}

TEST_F(ColourCursorTest, NoBundleNoColourCursors) {
  SystemTesting::SetMainBundleRoot("");
  // The same ID loads under the root from SetUp, so only the changed root explains the null.
  EXPECT_EQ(GetCCursor(1000), nullptr);
}

TEST(ModifierTest, LiveModifiersComeFromTheHost) {
  EXPECT_EQ(GetCurrentKeyModifiers(), 0u);
  TBTest::SetModifiers(optionKey | shiftKey);
  EXPECT_EQ(GetCurrentKeyModifiers(), static_cast<UInt32>(optionKey | shiftKey));
  // Only the option bit is compared, so this does not check the other bits.
  EXPECT_EQ(GetCurrentEventKeyModifiers() & optionKey, static_cast<UInt32>(optionKey));
}

TEST(WindowTitleTest, TitlesAreCopiedAndRead) {
  // A Rect lists top, left, bottom, right, so this one is 200 high and 300 wide.
  const Rect bounds{40, 40, 240, 340};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  EXPECT_EQ(TBTest::WindowTitle(window), "");

  // A mutable string, so that a window which kept the reference instead of the text would show the
  // later change.
  CFMutableStringRef title = CFStringCreateMutable(nullptr, 0);
  CFStringAppend(title, CFSTR("Take 1 – Mix.aiff"));
  EXPECT_EQ(SetWindowTitleWithCFString(window, title), noErr);
  CFStringAppend(title, CFSTR(" (changed later)"));
  CFRelease(title);
  EXPECT_EQ(TBTest::WindowTitle(window), "Take 1 – Mix.aiff");

  CFStringRef copy = nullptr;
  ASSERT_EQ(CopyWindowTitleAsCFString(window, &copy), noErr);
  EXPECT_EQ(CFStringCompare(copy, CFSTR("Take 1 – Mix.aiff"), 0), kCFCompareEqualTo);
  // A Copy call hands its caller a reference, which must be released here.
  CFRelease(copy);

  EXPECT_EQ(SetWindowTitleWithCFString(window, nullptr), paramErr);
  EXPECT_EQ(SetWindowTitleWithCFString(nullptr, CFSTR("x")), paramErr);
  EXPECT_EQ(CopyWindowTitleAsCFString(nullptr, &copy), paramErr);
  DisposeWindow(window);
}

TEST(WindowTest, CreationVisibilityAndBadArguments) {
  const Rect bounds{40, 40, 240, 340};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kPlainWindowClass, 0, &bounds, &window), noErr);
  // A new window starts hidden and appears only after ShowWindow.
  EXPECT_FALSE(IsWindowVisible(window));
  ShowWindow(window);
  EXPECT_TRUE(IsWindowVisible(window));
  HideWindow(window);
  EXPECT_FALSE(IsWindowVisible(window));
  WindowClass windowClass = 0;
  EXPECT_EQ(GetWindowClass(window, &windowClass), noErr);
  EXPECT_EQ(windowClass, static_cast<WindowClass>(kPlainWindowClass));
  DisposeWindow(window);

  // The top, 240, lies below the bottom, 40, which would give a height of -200.
  const Rect inverted{240, 40, 40, 340};
  EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &inverted, &window), paramErr);
  // The variable still held the disposed window, so null here shows that the failed call cleared
  // it.
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(CreateNewWindow(999, 0, &bounds, &window), paramErr);
  EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, nullptr, &window), paramErr);
  EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, nullptr), paramErr);
  EXPECT_FALSE(IsWindowVisible(nullptr));
}

TEST(ResetTest, ResetBringsTheHostBackToItsStartingState) {
  const Rect bounds{0, 0, 10, 10};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  const EventTypeSpec spec{'tcls', 1};
  // The lambda captures nothing, so it converts to the plain function pointer the handler call
  // takes.
  auto handler = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; };
  ASSERT_EQ(InstallApplicationEventHandler(handler, 1, &spec, nullptr, nullptr), noErr);
  SetThemeCursor(kThemeIBeamCursor);
  TBTest::SetModifiers(cmdKey);
  TBTest::SetStrict(false);
  SysBeep(1);
  // Queues an answer that no alert takes, so there is one left for Reset to drop.
  TBTest::Alert(1);

  TBTest::Reset();
  // The test never disposes its window: Reset does that, and the reference must not be used
  // afterwards.
  EXPECT_TRUE(TBWindows().empty());
  EXPECT_EQ(TBTest::CursorID(), 0);
  EXPECT_EQ(GetCurrentKeyModifiers(), 0u);
  EXPECT_EQ(TBTest::Beeps(), 0);
  EXPECT_EQ(TBTest::PendingAnswers(), 0u);
  EXPECT_TRUE(TBTest::IsStrict());
  EventRef event = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, 'tcls', 1, 0, 0, &event), noErr);
  // The handler would have returned noErr, so eventNotHandledErr shows that Reset removed it.
  EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), eventNotHandledErr);
  ReleaseEvent(event);
}

}  // namespace
