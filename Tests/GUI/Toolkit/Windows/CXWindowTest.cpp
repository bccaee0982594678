// The program's window class and the control wrappers on a nib window of the headless host.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CReceiver.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Windows/CXWindow.h"
#include "System/MacErrors.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Each test gets its own window from the nib, and TearDown deletes it. Tests that need it visible
// call Show themselves.
class CXWindowTest : public ::testing::Test {
protected:
  void SetUp() override { mWindow = new CXWindow(CFSTR("ApplicationDLGs"), CFSTR("Progress DLG1")); }
  void TearDown() override { delete mWindow; }
  CXWindow* mWindow = nullptr;
};

TEST_F(CXWindowTest, TheWindowFindsItsObjectAndItsSizeLimits) {
  WindowRef window = mWindow->GetWindowRef();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CXWindow::GetCXWindowFromWindowRef(window), mWindow);
  // This Rect carries sizes, not edges: top and bottom are heights, left and right are widths.
  // Minimum and maximum are equal here, 134 high and 420 wide.
  const Rect limits = mWindow->GetMinMaxSize();
  EXPECT_EQ(limits.top, 134);
  EXPECT_EQ(limits.left, 420);
  EXPECT_EQ(limits.bottom, 134);
  EXPECT_EQ(limits.right, 420);
  EXPECT_EQ(mWindow->GetMinimumSize().v, 134);
  EXPECT_EQ(mWindow->GetMaximumSize().h, 420);
  EXPECT_EQ(CXWindow::GetRootControl(window), mWindow->GetRootControl());
  EXPECT_NE(mWindow->FindControlByID('prDG', 1003), nullptr);
  EXPECT_EQ(mWindow->FindControlByID('prDG', 999), nullptr);
  EXPECT_EQ(mWindow->HideControlByID(ControlID{'prDG', 999}), errUnknownControl);
  EXPECT_EQ(mWindow->HideControlByID(ControlID{'prDG', 1002}), noErr);
  // A hidden control can still be found by its ID; hiding does not take it out of the window.
  EXPECT_FALSE(IsControlVisible(mWindow->FindControlByID('prDG', 1002)));
}

TEST_F(CXWindowTest, TitlesBoundsAndFlags) {
  // A Pascal string: the first byte is the length, 0x0A = 10 for the ten letters of "Processing".
  const unsigned char title[] = "\x0A" "Processing";
  EXPECT_EQ(mWindow->SetDescriptor(title), noErr);
  CFStringRef copy = mWindow->GetDescriptor();
  EXPECT_EQ(CFStringCompare(copy, CFSTR("Processing"), 0), kCFCompareEqualTo);
  // GetDescriptor hands over a reference that the caller has to release.
  CFRelease(copy);
  EXPECT_EQ(mWindow->GetBounds(nullptr), kResultMissingObject);
  // 200 high and 500 wide, which is beyond the nib's maximum of 134 by 420. SetGlobalBounds does
  // not apply those limits.
  Rect bounds{100, 200, 300, 700};
  EXPECT_EQ(mWindow->SetGlobalBounds(bounds), noErr);
  Rect read{};
  EXPECT_EQ(mWindow->GetGlobalBounds(read), noErr);
  EXPECT_EQ(read.top, 100);
  EXPECT_EQ(read.right, 700);
  // The setter returns the previous value, not the new one: false here, and true when the flag is
  // cleared again below.
  EXPECT_FALSE(mWindow->SetHideOnDeactivated(true));
  EXPECT_TRUE(mWindow->ShouldHideOnDeactivated());
  EXPECT_TRUE(mWindow->SetHideOnDeactivated(false));
  mWindow->Show();
  EXPECT_TRUE(mWindow->IsVisible());
  EXPECT_TRUE(mWindow->IsSelected());
  mWindow->Deactivate();
  EXPECT_FALSE(mWindow->IsActive());
  mWindow->Activate();
  EXPECT_TRUE(mWindow->IsActive());
  mWindow->Hide();
  EXPECT_FALSE(mWindow->IsVisible());
}

// Bounds read from a record: the headless host's screen offers 1440 x 878 pixels from (0, 22).
TEST_F(CXWindowTest, StoredBoundsLargerThanTheScreenAreCutToItsSizeAtTheirCorner) {
  struct Case {
    const char* what;
    Rect bounds;
    Rect taken;
  };
  // Only the size is cut, to 878 high and 1440 wide, and the top left corner stays even if the
  // window then runs off the screen. For {120, 200, 10243, 29185} the bottom becomes 120 + 878 =
  // 998 and the right 200 + 1440 = 1640. The inverted row leaves the window as it was, so it
  // expects the result of the row before it: the order of these rows matters.
  const Case cases[] = {
      {"within the screen", {100, 200, 300, 700}, {100, 200, 300, 700}},
      {"as large as the screen", {22, 0, 900, 1440}, {22, 0, 900, 1440}},
      {"far larger than the screen", {120, 200, 10243, 29185}, {120, 200, 998, 1640}},
      {"at the end of the coordinates", {0, 31000, 30000, 32767}, {0, 31000, 878, 32440}},
      {"inverted: not taken", {300, 700, 100, 200}, {0, 31000, 878, 32440}},
  };
  for (const Case& c : cases) {
    Rect bounds = c.bounds;
    // Inverted bounds are also answered with noErr, so the status does not tell whether they were
    // taken.
    EXPECT_EQ(mWindow->SetGlobalBounds(bounds), noErr) << c.what;
    Rect read{};
    ASSERT_EQ(mWindow->GetGlobalBounds(read), noErr) << c.what;
    EXPECT_EQ(read.top, c.taken.top) << c.what;
    EXPECT_EQ(read.left, c.taken.left) << c.what;
    EXPECT_EQ(read.bottom, c.taken.bottom) << c.what;
    EXPECT_EQ(read.right, c.taken.right) << c.what;
  }
}

TEST(CXWindowCreation, AWindowTheNibDoesNotHoldLeavesNoWindowRef) {
  CXWindow window(CFSTR("ApplicationDLGs"), CFSTR("No Such Window"));
  EXPECT_EQ(window.GetWindowRef(), nullptr);
  // The constructor reports failure through this status, so a caller has to check it or the window
  // reference. Looking up a control on such an object gives a null pointer.
  EXPECT_EQ(window.GetCreationStatus(), kIBCarbonRuntimeCantFindObject);
  EXPECT_EQ(window.FindControlByID('prDG', 1000), nullptr);
}

TEST(CXWindowCreation, TheCloseCommandClosesAndDeletesTheWindowObject) {
  // Made with new and never deleted here, because the close command deletes the object. The
  // pointer must not be used after the event is sent.
  auto* window = new CXWindow(CFSTR("ApplicationDLGs"), CFSTR("Progress DLG1"));
  WindowRef ref = window->GetWindowRef();
  // Keeps the window reference valid while the event is dispatched and the object goes away; the
  // release at the end balances it.
  CFRetain(ref);
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event);
  HICommandExtended command{};
  command.commandID = kHICommandClose;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  SendEventToEventTarget(event, GetWindowEventTarget(ref));
  ReleaseEvent(event);
  EXPECT_TRUE(TBWindows().empty());  // the object is gone with its window
  CFRelease(ref);
}

struct Listener : CReceiver {
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    // Reads ioParam as an SInt32 whatever the message, so this listener suits only senders that
    // pass a pointer to one. The value is copied and outlives the call.
    messages.emplace_back(inMessage, *static_cast<SInt32*>(ioParam));
    return 0;
  }
  std::vector<std::pair<SInt32, SInt32>> messages;
};

TEST_F(CXWindowTest, AWrappedButtonsCommandReachesTheReceiversAsAMessage) {
  mWindow->Show();
  ControlRef button = mWindow->FindControlByID('prDG', 1004);
  CXControlWrapper wrapper(button);
  Listener listener;
  wrapper.AddReceiver(&listener);
  // The button's command ID is also the message number the receivers get, as checked below.
  EXPECT_EQ(wrapper.GetControlCommandID(), static_cast<UInt32>('not!'));
  TBTest::Click(button);
  TBTest::Step();
  // Fatal on purpose, since the next line reads the first message.
  ASSERT_EQ(listener.messages.size(), 1u);
  EXPECT_EQ(listener.messages[0].first, static_cast<SInt32>('not!'));
  // The listener is declared after the wrapper and so is destroyed first; without this the wrapper
  // would outlive a receiver it still lists.
  wrapper.RemoveReceiver(&listener);
}

TEST_F(CXWindowTest, AStaticTextWrapperSetsAndReadsItsText) {
  CXStaticTextWrapper text(mWindow->FindControlByID('prDG', 1001));
  const unsigned char value[] = "\x05" "Hello";
  text.SetText(value);
  EXPECT_EQ(TBTest::ControlText(text.GetControlRef()), "Hello");
  // Room for the longest Pascal string, one length byte and 255 characters. The text starts at
  // read + 1 and is compared by length, without relying on a terminator.
  unsigned char read[256] = {};
  text.GetDescriptor(read);
  EXPECT_EQ(read[0], 5);
  EXPECT_EQ(std::memcmp(read + 1, "Hello", 5), 0);
  text.Hide();
  EXPECT_FALSE(IsControlVisible(text.GetControlRef()));
  text.Show();
  EXPECT_TRUE(IsControlVisible(text.GetControlRef()));
}

}  // namespace
