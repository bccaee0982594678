// The text, integer, floating and time input dialogs of the bundle's nib "TextInputDLGs", run in their
// modal loops on scripted keys and clicks: the answers, the values given back, the keys let through, the
// place they open at, and their screenshots.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Testing/TBTest.h"
#include "WhileModal.h"

namespace {

// The pictures go to a folder beside the bundle, not into it. The explicit std::string makes the +
// join strings whatever the macro's literal is.
std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots"; }

// The buffer starts zeroed and takes up to 511 bytes of UTF-8 and the terminator, ample for the
// short strings compared here.
std::string Text(CFStringRef inText) {
  char buffer[512] = {};
  CFStringGetCString(inText, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  return buffer;
}

// Starts from null because the lookup's status is dropped: a control that isn't found then comes
// back as null, not as an uninitialised reference.
ControlRef Find(WindowRef inWindow, OSType inSignature, SInt32 inID) {
  ControlRef control = nullptr;
  const ControlID id{inSignature, inID};
  GetControlByID(inWindow, &id, &control);
  return control;
}

ControlRef Field(WindowRef inWindow) { return Find(inWindow, kCXTextInputSignature, kCXTextInputFieldID); }

// Replaces the field's whole text at once, where TBTest::Type adds to it key by key. No keys are
// involved, so the integer field can be given "12abc" although its letters are blocked when typed.
// The tag's data is the string reference itself, hence its address and the size of a reference.
void SetFieldText(WindowRef inWindow, CFStringRef inText) {
  SetControlData(Field(inWindow), kControlEntireControl, kControlEditTextCFStringTag, sizeof(inText), &inText);
}

void Press(TBTest::Key inKey) {
  TBTest::PressKey(inKey);
}

// Picks the dialog and the value it starts from. The time dialog has no entry, as its four fields
// need tests of their own.
enum class Kind { kText, kInteger, kFloating };

struct AnswerCase {
  const char* name;
  Kind kind;
  std::function<void(WindowRef)> user;  // what the user does while the dialog shows
  // 1 when the dialog was confirmed, 0 when it was cancelled or when it refused the text on
  // confirming.
  UInt8 result;
  const char* text;  // the text given back (the caller's own when cancelled)
};
// GoogleTest finds this through the namespace of AnswerCase, so it must stay beside the struct.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const AnswerCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }


class AnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// Each kind starts from a fixed value, "Marker", 42 or 0.5, and the rows' expected texts build on
// it: typing 7 after 42 gives "427". A cancelled row must show the starting value unchanged.
TEST_P(AnswerTest, TheDialogAnswersAndGivesBackTheTextOnlyWhenConfirmed) {
  const AnswerCase& row = GetParam();
  // Has to exist before ExecuteDialog is called: that call returns only when the dialog is closed,
  // and the timer set here is what closes it from inside.
  toolkit_test::WhileModal user(row.user);
  UInt8 result = 0;
  std::string given;
  switch (row.kind) {
    case Kind::kText: {
      // The dialog writes the answer into the caller's string, so it needs a mutable copy; the
      // literal itself can't be changed.
      CFMutableStringRef text = CFStringCreateMutableCopy(nullptr, 0, CFSTR("Marker"));
      result = CXTextInputDLG::ExecuteDialog(text, CGPoint{200, 200}, 140);
      given = Text(text);
      CFRelease(text);
      break;
    }
    case Kind::kInteger: {
      SInt32 value = 42;
      result = CXIntegerNumericalTextInputDLG::ExecuteDialog(value, CGPoint{200, 200});
      given = std::to_string(value);
      break;
    }
    case Kind::kFloating: {
      double value = 0.5;
      result = CXFloatingNumericalTextInputDLG::ExecuteDialog(value, CGPoint{200, 200});
      char buffer[32];
      // %g drops trailing zeros, so the rows can say "2.25" and "-0.5"; std::to_string would give
      // "2.250000".
      std::snprintf(buffer, sizeof(buffer), "%g", value);
      given = buffer;
      break;
    }
  }
  // Without this check a dialog that never ran its loop could pass the cancel rows, since they
  // expect 0 and the untouched value.
  EXPECT_TRUE(user.ran);
  EXPECT_EQ(result, row.result);
  EXPECT_EQ(given, row.text);
  EXPECT_TRUE(TBTest::Windows().empty());  // the dialog is gone
}

void TypeThen(const char* inText, TBTest::Key inKey) {
  TBTest::Type(inText);
  TBTest::PressKey(inKey);
}

// Buttons are looked up under the dialog signature, while the input fields have the text input
// signature, so Find needs the right one for each.
void ClickButton(WindowRef inWindow, SInt32 inID) { TBTest::Click(Find(inWindow, kCXDialogSignature, inID)); }

// Sends the event straight to the window's handlers, with no click or key, and returns once they
// have run. The direct object depends on the class: a command event carries the command, a window
// event the window itself. inCommand counts only for the command class, so the close box row
// passes 0.
void SendToWindow(WindowRef inWindow, UInt32 inClass, UInt32 inKind, UInt32 inCommand) {
  EventRef event = nullptr;
  CreateEvent(nullptr, inClass, inKind, GetCurrentEventTime(), 0, &event);
  if (inClass == kEventClassCommand) {
    HICommandExtended command{};
    command.commandID = inCommand;
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  } else {
    SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(inWindow), &inWindow);
  }
  SendEventToEventTarget(event, GetWindowEventTarget(inWindow));
  ReleaseEvent(event);
}

// Return confirms every kind, but Enter confirms only the numeric ones; in the text dialog it
// leaves the dialog open, so that row needs Escape to end. Typing ".5a" after 42 lets only the 5
// through, giving 425. The numeric dialogs differ on text without a number: "abc" confirms as 0 in
// the integer one, while the floating one answers 0 and keeps 0.5, as it also does for "nan". The
// names given by the last lambda must be unique and alphanumeric for GoogleTest.
INSTANTIATE_TEST_SUITE_P(
    TextInput, AnswerTest,
    ::testing::Values(
        AnswerCase{"TextReturnConfirms", Kind::kText, [](WindowRef) { TypeThen(" 2", TBTest::Key::kReturn); }, 1, "Marker 2"},
        AnswerCase{"TextEnterGoesToTheField", Kind::kText, [](WindowRef) { Press(TBTest::Key::kEnter); Press(TBTest::Key::kEscape); }, 0, "Marker"},
        AnswerCase{"TextEscapeCancels", Kind::kText, [](WindowRef) { TypeThen("x", TBTest::Key::kEscape); }, 0, "Marker"},
        AnswerCase{"TextCancelButton", Kind::kText, [](WindowRef w) { TBTest::Type("x"); ClickButton(w, kCXDialogCancelButtonID); }, 0, "Marker"},
        AnswerCase{"TextOKButton", Kind::kText, [](WindowRef w) { TBTest::Type("s"); ClickButton(w, kCXDialogOKButtonID); }, 1, "Markers"},
        AnswerCase{"TextCloseCommand", Kind::kText, [](WindowRef w) { SendToWindow(w, kEventClassCommand, kEventCommandProcess, kHICommandClose); }, 0, "Marker"},
        AnswerCase{"TextCloseBox", Kind::kText, [](WindowRef w) { SendToWindow(w, kEventClassWindow, kEventWindowClose, 0); }, 0, "Marker"},
        AnswerCase{"IntegerReturnConfirms", Kind::kInteger, [](WindowRef) { TypeThen("7", TBTest::Key::kReturn); }, 1, "427"},
        AnswerCase{"IntegerEnterConfirms", Kind::kInteger, [](WindowRef) { TypeThen("-", TBTest::Key::kEnter); }, 1, "42"},
        AnswerCase{"IntegerFullStopAndLettersBlocked", Kind::kInteger, [](WindowRef) { TypeThen(".5a", TBTest::Key::kReturn); }, 1, "425"},
        AnswerCase{"IntegerEscapeCancels", Kind::kInteger, [](WindowRef) { TypeThen("7", TBTest::Key::kEscape); }, 0, "42"},
        AnswerCase{"IntegerClearCancels", Kind::kInteger, [](WindowRef) { TypeThen("7", TBTest::Key::kClear); }, 0, "42"},
        AnswerCase{"IntegerLeadingNumberOfTheText", Kind::kInteger, [](WindowRef w) { SetFieldText(w, CFSTR("12abc")); Press(TBTest::Key::kReturn); }, 1, "12"},
        AnswerCase{"IntegerNoLeadingNumberIsZero", Kind::kInteger, [](WindowRef w) { SetFieldText(w, CFSTR("abc")); Press(TBTest::Key::kReturn); }, 1, "0"},
        AnswerCase{"FloatingFullStopPasses", Kind::kFloating, [](WindowRef w) { SetFieldText(w, CFSTR("")); TypeThen("2.25", TBTest::Key::kEnter); }, 1, "2.25"},
        AnswerCase{"FloatingEscapeCancels", Kind::kFloating, [](WindowRef) { TypeThen("9", TBTest::Key::kEscape); }, 0, "0.5"},
        AnswerCase{"FloatingLeadingNumberOfTheText", Kind::kFloating, [](WindowRef w) { SetFieldText(w, CFSTR(" -.5dB")); Press(TBTest::Key::kReturn); }, 1, "-0.5"},
        AnswerCase{"FloatingTextWithoutANumberIsRefused", Kind::kFloating, [](WindowRef w) { SetFieldText(w, CFSTR("abc")); Press(TBTest::Key::kReturn); }, 0, "0.5"},
        AnswerCase{"FloatingNaNIsRefused", Kind::kFloating, [](WindowRef w) { SetFieldText(w, CFSTR("nan")); Press(TBTest::Key::kReturn); }, 0, "0.5"},
        AnswerCase{"FloatingNothingIsRefused", Kind::kFloating, [](WindowRef w) { SetFieldText(w, CFSTR("")); Press(TBTest::Key::kReturn); }, 0, "0.5"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(CXTextInputDLG, TheNumericDialogsShowTheirValueInTheFocusedField) {
  std::string shown;
  // Filled in while the dialog is open and only compared afterwards; the controls are gone by
  // then, so these references must not be used for calls.
  ControlRef focus = nullptr;
  ControlRef field = nullptr;
  toolkit_test::WhileModal user([&](WindowRef w) {
    field = Field(w);
    shown = TBTest::ControlText(field);
    GetKeyboardFocus(w, &focus);
    Press(TBTest::Key::kEscape);
  });
  SInt32 value = 42;
  CXIntegerNumericalTextInputDLG::ExecuteDialog(value, CGPoint{10, 40});
  EXPECT_EQ(shown, "42");
  // Needed before the focus comparison, which would also hold if both references were null.
  EXPECT_NE(field, nullptr);
  EXPECT_EQ(focus, field);

  // Set up only after the first dialog has returned; made earlier, its timer could fire in the
  // wrong dialog's loop.
  toolkit_test::WhileModal floating([&](WindowRef w) {
    shown = TBTest::ControlText(Field(w));
    Press(TBTest::Key::kEscape);
  });
  double number = 0.5;
  CXFloatingNumericalTextInputDLG::ExecuteDialog(number, CGPoint{10, 40});
  // The floating field shows six decimals, so 0.5 appears as "0.500000".
  EXPECT_EQ(shown, "0.500000");
}

TEST(CXTextInputDLG, TheTimeDialogRoundTripsItsValue) {
  std::string shown[4];
  ControlRef focus = nullptr;
  toolkit_test::WhileModal user([&](WindowRef w) {
    // In the order of shown, from the largest unit to the smallest, so shown[0] is the hours and
    // shown[3] the milliseconds.
    const SInt32 ids[4] = {kCXTimeInputHoursID, kCXTimeInputMinutesID, kCXTimeInputSecondsID, kCXTimeInputMillisecondsID};
    for (int i = 0; i < 4; ++i) shown[i] = TBTest::ControlText(Find(w, kCXTextInputSignature, ids[i]));
    GetKeyboardFocus(w, &focus);
    EXPECT_EQ(focus, Find(w, kCXTextInputSignature, kCXTimeInputHoursID));
    ClickButton(w, kCXDialogOKButtonID);
  });
  // Milliseconds: 1 x 3600000 + 2 x 60000 + 3 x 1000 + 4 = 3723004, shown as 01, 02, 03 and 004. A
  // different number in each field reveals any two that are swapped.
  SInt32 value = 3723004;
  EXPECT_EQ(CXTimeTextInputDLG::ExecuteDialog(value, CGPoint{100, 100}), 1);
  EXPECT_EQ(value, 3723004);
  EXPECT_EQ(shown[0], "01");
  EXPECT_EQ(shown[1], "02");
  EXPECT_EQ(shown[2], "03");
  EXPECT_EQ(shown[3], "004");

  toolkit_test::WhileModal typed([&](WindowRef) {
    TBTest::Type("2");  // the hours: "01" becomes "12"
    TBTest::PressKey(TBTest::Key::kEscape);
  });
  // The hours were edited before Escape, so an unchanged value shows that edits reach the caller
  // only on confirming.
  EXPECT_EQ(CXTimeTextInputDLG::ExecuteDialog(value, CGPoint{100, 100}), 0);
  EXPECT_EQ(value, 3723004);
}

TEST(CXTextInputDLG, TheContentOpensAtThePointWhateverTheWidthAndInsideTheScreen) {
  // The screen area without the menu bar and Dock. The last case is worked out from it, so it
  // holds on any screen size.
  Rect available{};
  GetAvailableWindowPositioningBounds(GetMainDevice(), &available);
  // The first case shows fractions cut off: 120.7 and 80.2 open at 120 and 80. The last asks for a
  // point 10 short of the bottom right corner, where a content of 360 by 98 can't fit, so it is
  // expected moved back until it ends at the edges: left is right - 360 and top is bottom - 98.
  const struct {
    float width;
    CGPoint where;
    SInt16 left, top;  // the content's top-left
  } cases[] = {{-1, {120.7f, 80.2f}, 120, 80}, {140, {300, 200}, 300, 200}, {180, {300, 200}, 300, 200},
               {140, {static_cast<CGFloat>(available.right - 10), static_cast<CGFloat>(available.bottom - 10)},
                static_cast<SInt16>(available.right - 360), static_cast<SInt16>(available.bottom - 98)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Rect content{};
    toolkit_test::WhileModal user([&](WindowRef w) {
      // Read inside the loop, because the window no longer exists once ExecuteDialog returns.
      GetWindowBounds(w, kWindowContentRgn, &content);
      Press(TBTest::Key::kEscape);
    });
    CFMutableStringRef text = CFStringCreateMutable(nullptr, 0);
    CXTextInputDLG::ExecuteDialog(text, c.where, c.width);
    CFRelease(text);
    EXPECT_EQ(content.left, c.left);
    EXPECT_EQ(content.top, c.top);
    // The content stays 360 wide for each width passed, -1, 140 and 180 alike.
    EXPECT_EQ(content.right - content.left, 360);
  }
}

TEST(CXTextInputDLG, AMissingWindowIsNilPAndLeavesNoWindow) {
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Nibs");  // no "TextInputDLGs" there
  CFMutableStringRef text = CFStringCreateMutableCopy(nullptr, 0, CFSTR("kept"));
  SInt32 value = 5;
  // Written out because the error code is checked too; the EXPECT_THROW lines below look only at
  // the type. ADD_FAILURE catches the case where nothing is thrown.
  try {
    CXTextInputDLG::ExecuteDialog(text, CGPoint{0, 0}, -1);
    ADD_FAILURE() << "no failure";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), err_NilPointer);
  }
  EXPECT_THROW(CXTimeTextInputDLG::ExecuteDialog(value, CGPoint{0, 0}), LException);
  EXPECT_THROW(CXIntegerNumericalTextInputDLG::ExecuteDialog(value, CGPoint{0, 0}), LException);
  // The overload with a further leading argument, null here, has to fail in the same way.
  EXPECT_THROW(CXTextInputDLG::ExecuteDialog(nullptr, text, CGPoint{0, 0}, -1), LException);
  // After four failed calls no half-made window may be left, and the callers' text and number must
  // be as they were.
  EXPECT_TRUE(TBTest::Windows().empty());
  EXPECT_EQ(Text(text), "kept");
  EXPECT_EQ(value, 5);
  CFRelease(text);
  TBTest::SetNibRoot("");
}

TEST(CXTextInputDLG, ButtonsAreTitledFromTheirListAndLaidOutOnTheGrid) {
  const struct {
    TBTest::ColorScheme scheme;
    const char* name;
  } schemes[] = {{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}};
  const struct {
    Kind kind;
    const char* name;
  } kinds[] = {{Kind::kText, "text"}, {Kind::kInteger, "integer"}, {Kind::kFloating, "floating"}};
  // Two schemes by three kinds give six pictures, such as TextInputDLG-text-light.png, and the
  // time dialog adds one for each scheme.
  for (const auto& s : schemes) {
    // Set before the dialog opens, so that the window is drawn in this scheme from the start.
    TBTest::SetColorScheme(s.scheme);
    for (const auto& k : kinds) {
      SCOPED_TRACE(k.name);
      toolkit_test::WhileModal user([&](WindowRef w) {
        ControlRef ok = Find(w, kCXDialogSignature, kCXDialogOKButtonID);
        ControlRef cancel = Find(w, kCXDialogSignature, kCXDialogCancelButtonID);
        EXPECT_EQ(TBTest::ControlText(ok), "OK");
        EXPECT_EQ(TBTest::ControlText(cancel), "Cancel");
        UInt32 command = 0;
        GetControlCommandID(cancel, &command);
        EXPECT_EQ(command, kHICommandCancel);
        HIRect okFrame{};
        HIRect fieldFrame{};
        HIViewGetFrame(ok, &okFrame);
        HIViewGetFrame(Field(w), &fieldFrame);
        // The content is 360 by 98 with a margin of 12, so the OK button must end at 348 across
        // and 86 down. The frames are compared exactly, so moving a control in the nib means
        // changing these numbers.
        EXPECT_EQ(okFrame.origin.x + okFrame.size.width, 360 - 12);
        EXPECT_EQ(okFrame.origin.y + okFrame.size.height, 98 - 12);
        EXPECT_EQ(fieldFrame.size.height, 28);
        EXPECT_EQ(fieldFrame.origin.x, 12);
        // Has to come before Escape, while there is still a window to draw.
        EXPECT_TRUE(TBTest::SaveRender(w, ScreenshotFolder() + "/TextInputDLG-" + k.name + "-" + s.name + ".png"));
        Press(TBTest::Key::kEscape);
      });
      CFMutableStringRef text = CFStringCreateMutableCopy(nullptr, 0, CFSTR("Region 1"));
      SInt32 integer = 42;
      double floating = 0.5;
      // Just one of the three calls runs in each pass; the string is made and released in every
      // pass, whichever kind it is.
      if (k.kind == Kind::kText) CXTextInputDLG::ExecuteDialog(text, CGPoint{100, 100}, -1);
      if (k.kind == Kind::kInteger) CXIntegerNumericalTextInputDLG::ExecuteDialog(integer, CGPoint{100, 100});
      if (k.kind == Kind::kFloating) CXFloatingNumericalTextInputDLG::ExecuteDialog(floating, CGPoint{100, 100});
      CFRelease(text);
      EXPECT_TRUE(user.ran);
    }
    // Declared after the inner loop, so its timer can't fire in one of the dialogs above.
    toolkit_test::WhileModal time([&](WindowRef w) {
      EXPECT_EQ(TBTest::ControlText(Find(w, kCXDialogSignature, kCXDialogOKButtonID)), "OK");
      EXPECT_TRUE(TBTest::SaveRender(w, ScreenshotFolder() + "/TextInputDLG-time-" + s.name + ".png"));
      Press(TBTest::Key::kEscape);
    });
    SInt32 value = 3723004;
    CXTimeTextInputDLG::ExecuteDialog(value, CGPoint{100, 100});
    EXPECT_TRUE(time.ran);
  }
}

}  // namespace
