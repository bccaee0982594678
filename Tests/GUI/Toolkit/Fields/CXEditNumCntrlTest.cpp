// The integer field: the increment a drag distance gives, a drag running the value on every pass until the
// release (and a click without movement changing nothing), sums held in the range, the text at the range's
// ends, the press buttons and little arrows of a nib, the click on a field that is not editable and the
// integer dialog of a double click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "Support/CaseName.h"
#include "Support/TestTraceRecorder.h"
#include "GUI/Toolkit/Text/TextViewTestSupport.h"

namespace {

using toolkit_test::DescriptorOf;
using toolkit_test::ValueLog;

// The message the fields from Make are created with. The nib's field brings its own, 900, so the
// nib tests count that one instead.
constexpr SInt32 kValueMessage = 555;

class CXEditNumCntrlTest : public toolkit_test::TextViewTest {
protected:
  // Builds a field without a placeholder view and hangs the log on it after creation. The result
  // is null when Create gives no field, so a caller has to assert it before use. The tests pass 0
  // for a field that is not editable, 2 for the drag and 3 for the double click.
  CXEditNumCntrl* Make(SInt32 inMode, const HIRect& inFrame = CGRectMake(200, 20, 72, 28)) {
    CXEditNumCntrlPrms prms(kValueMessage, nullptr, 1102, 7, inMode, 0, 0, 0, 0, kCXEditNumCursorAbove,
                            kCXEditNumCursorBelow);
    CXEditNumCntrl* field = nullptr;
    CXEditNumCntrl::Create(nullptr, &prms, inFrame, Pane(), &field, nullptr);
    if (field != nullptr) field->AddReceiver(&mLog);
    return field;
  }
  // The field holds a pointer to this log, and a test that loops over cases shares it between
  // them. Such a test clears the entries first or checks that none have come.
  ValueLog mLog;
};

struct IncrementCase {
  const char* name;
  SInt32 maxDistance;
  UInt8 quadratic;
  float above;  // the point's distance above the centre line (negative: below)
  float increment;
};
// googletest finds this by its name and prints the case's name in a failure instead of the bytes
// of the struct.
void PrintTo(const IncrementCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }
// A parameter name in googletest may hold letters, digits and underscores, while the names of
// these cases have spaces and commas, so they go through CaseName.
std::string IncrementName(const ::testing::TestParamInfo<IncrementCase>& inInfo) {
  return tph::test::CaseName(inInfo.param.name);
}

class CXEditNumCntrlIncrement : public CXEditNumCntrlTest, public ::testing::WithParamInterface<IncrementCase> {};

TEST_P(CXEditNumCntrlIncrement, TheDistanceFromTheCentreLineGivesTheIncrement) {
  const IncrementCase& c = GetParam();
  CXEditNumCntrl* field = Make(1);
  ASSERT_NE(field, nullptr);
  field->Initialize(c.maxDistance, c.quadratic, 0.02);
  // Takes the middle of the frame as the zero line. Make's default frame is 28 high, hence the 14
  // expected next, and the distances below are measured from there.
  field->SetCntrlZero();
  EXPECT_EQ(field->GetCntrlZero(), 14);
  // The y axis runs downwards, so a point above the line has the smaller y. 21 above gives y = 14
  // - 21 = -7, which lies outside the field and still counts, as in a drag that has left it.
  field->AdjustCurrentDistanceFromCntrlZero(CGPoint{10, 14 - c.above});
  EXPECT_FLOAT_EQ(field->GetIncrement(), c.increment);
}

// With a maximum of 200 the linear increments change at multiples of 22, which is 200 / 9 cut to a
// whole number: 21 still gives 1, 22 gives 5, 44 gives 10, and 176 = 8 * 22 gives the last step,
// 500. A maximum below nine would make that width 0, and there a small distance already gives 500.
// The quadratic figures fit the distance squared over 20: 10 gives 5, and 300 is held at 200 and
// gives 2000.
INSTANTIATE_TEST_SUITE_P(
    Distances, CXEditNumCntrlIncrement,
    ::testing::Values(IncrementCase{"one above", 200, 0, 1, 1}, IncrementCase{"21 above", 200, 0, 21, 1},
                      IncrementCase{"22 above", 200, 0, 22, 5}, IncrementCase{"30 above", 200, 0, 30, 5},
                      IncrementCase{"44 above", 200, 0, 44, 10}, IncrementCase{"175 above", 200, 0, 175, 200},
                      IncrementCase{"176 above", 200, 0, 176, 500}, IncrementCase{"500 below", 200, 0, -500, -500},
                      IncrementCase{"on the line", 200, 0, 0, 0}, IncrementCase{"half a pixel below is on the line", 200, 0, -0.5f, 0},
                      IncrementCase{"maximum below nine", 5, 0, 3, 500},
                      IncrementCase{"maximum below nine, below", 8, 0, -1, -500},
                      IncrementCase{"maximum zero", 0, 0, 30, 0}, IncrementCase{"negative maximum", -40, 0, 30, 0},
                      IncrementCase{"quadratic 10 above", 200, 1, 10, 5},
                      IncrementCase{"quadratic 10 below", 200, 1, -10, -5},
                      IncrementCase{"quadratic held at the maximum", 200, 1, 300, 2000}),
    IncrementName);

// The number of passes depends on timing, so the test does not fix it. It checks instead that the
// logged values form an unbroken run of equal steps, and that the field ends on the last of them.
TEST_F(CXEditNumCntrlTest, ADragRunsTheValueOnEveryPassUntilTheRelease) {
  mWindow->Show();
  struct Case {
    const char* name;
    float pressY;  // in a field 80 high: the centre line at 40
    float moveBy;
    SInt32 step;
    SInt32 cursor;  // while dragging
  };
  // A press at 10 moved by -1 is at 9, so 31 above the line at 40. That is still between 22 and 44
  // and gives 5. The two directions mirror each other, and the last case presses at the same place
  // but does not move.
  const Case cases[] = {
      {"30 above, moved one pixel", 10, -1, 5, kCXEditNumCursorAbove},
      {"30 below, moved one pixel", 70, 1, -5, kCXEditNumCursorBelow},
      {"no movement", 10, 0, 0, kCXEditNumCursorAbove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLog.entries.clear();
    CXEditNumCntrl* field = Make(2, CGRectMake(200, 20, 72, 80));
    ASSERT_NE(field, nullptr);
    std::vector<SInt32> cursors;
    // The cursor is read inside the message, while the drag is still running. After the release it
    // is the arrow again and would tell nothing about the drag.
    mLog.onMessage = [&cursors]() { cursors.push_back(TBTest::CursorID()); };
    TBTest::Press(field->GetViewRef(), HIPoint{20, c.pressY});
    if (c.moveBy != 0) TBTest::MoveTo(field->GetViewRef(), HIPoint{20, c.pressY + c.moveBy}, 0.01);
    TBTest::Hold(0.1);
    TBTest::Release();
    TBTest::RunInput();
    SInt32 expected = 0;
    // Entry n has to carry n times the step: 5, 10, 15 for the first case. A skipped, doubled or
    // wrongly signed pass breaks the run at that entry.
    for (const ValueLog::Entry& e : mLog.entries) {
      ASSERT_EQ(e.message, kValueMessage);
      expected += c.step;
      EXPECT_EQ(e.asLong, expected);
    }
    if (c.step != 0) {
      // A hold of 0.1 s has room for about five passes, and the move adds one. The lower bound
      // leaves some slack for timing.
      EXPECT_GE(mLog.entries.size(), 5u);  // the move, then a pass every 0.02 s at rest
    } else {
      EXPECT_TRUE(mLog.entries.empty());
    }
    EXPECT_EQ(field->GetValue(), expected);
    EXPECT_EQ(DescriptorOf(field), std::to_string(expected));
    for (SInt32 cursor : cursors) EXPECT_EQ(cursor, c.cursor);  // while the value runs
    EXPECT_EQ(TBTest::CursorID(), 0);  // the arrow after the release
    // The callback refers to this turn's vector, which dies at the end of the loop body, so it is
    // taken away before then. Otherwise a later message would write to a dead object.
    mLog.onMessage = nullptr;
    HIViewRemoveFromSuperview(field->GetViewRef());
    CFRelease(field->GetViewRef());
    // The pause keeps the next case's press from being paired with this one as a double click.
    TBTest::RunFor(1.0);
  }
}

TEST_F(CXEditNumCntrlTest, SumsAreTruncatedAndHeldInTheRange) {
  struct Case {
    const char* name;
    SInt32 minimum, maximum, start;
    float increment;
    SInt32 result;
  };
  // The sums must not be made in float, though the increment is one: a float has 24 bits of
  // precision and cannot hold 16777217, so adding 1 there would miss 16777218. Truncation goes
  // towards zero, so -7 + 0.05 = -6.95 becomes -6. At the ends of the 32-bit range the sum must
  // stop and not wrap round.
  const Case cases[] = {
      {"7 + 0.05 stays", INT32_MIN, INT32_MAX, 7, 0.05f, 7},
      {"-7 + 0.05 towards zero", INT32_MIN, INT32_MAX, -7, 0.05f, -6},
      {"past 2^24 by one", INT32_MIN, INT32_MAX, 16777217, 1, 16777218},
      {"4.6 hours of milliseconds", INT32_MIN, INT32_MAX, 16600000, 1, 16600001},
      {"at the top", INT32_MIN, INT32_MAX, INT32_MAX, 500, INT32_MAX},
      {"at the bottom", INT32_MIN, INT32_MAX, INT32_MIN, -500, INT32_MIN},
      {"held at the maximum", 0, 10, 8, 5, 10},
  };
  CXEditNumCntrl* field = Make(1);
  ASSERT_NE(field, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The range goes in before the value, because SetValue holds its argument in the range that is
    // in force at that moment.
    field->SetMinMax(c.minimum, c.maximum);
    field->SetValue(c.start, 0);
    field->IncrementValue(c.increment);
    EXPECT_EQ(field->GetValue(), c.result);
  }
  // Doubles: truncated, held, not a number the minimum.
  field->SetMinMax(-100, 100);
  field->SetValue(12.9, 0);
  EXPECT_EQ(field->GetValue(), 12);
  field->SetValue(1e300, 0);
  EXPECT_EQ(field->GetValue(), 100);
  // A NaN compares false with both ends, so a plain comparison with them would let it through. It
  // has to be caught on its own, and the minimum takes its place.
  field->SetValue(std::nan(""), 0);
  EXPECT_EQ(field->GetValue(), -100);
  EXPECT_EQ(field->GetDoubleValue(), -100.0);
}

TEST_F(CXEditNumCntrlTest, TheRangesEndsShowTheirTextsAndANewEndRewritesTheText) {
  CXEditNumCntrl* field = Make(1);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(DescriptorOf(field), "0");
  // Str255 is a Pascal string, so the first element is the length and not a character. It has to
  // match the letters that follow.
  const Str255 low = {3, 'L', 'O', 'W'};
  const Str255 high = {4, 'H', 'I', 'G', 'H'};
  field->SetMinMax(0, 10);
  field->SetValue(3, 0);
  field->UseMinValueSpecialStr(1, low);
  field->UseMaxValueSpecialStr(1, high);
  EXPECT_EQ(DescriptorOf(field), "3");  // the texts show at the next change
  field->SetMinimum(5);                   // the value follows, forced
  EXPECT_EQ(field->GetValue(), 5);
  EXPECT_EQ(DescriptorOf(field), "LOW");
  field->SetValue(7, 0);
  EXPECT_EQ(DescriptorOf(field), "7");
  // 70 is held at the maximum of 10, and it is the held value that decides whether the end's text
  // shows. Lowering the maximum to 8 then takes the value along, so it is still at the end.
  field->SetValue(70, 0);
  EXPECT_EQ(DescriptorOf(field), "HIGH");
  field->SetMaximum(8);
  EXPECT_EQ(field->GetValue(), 8);
  EXPECT_EQ(DescriptorOf(field), "HIGH");
  field->UseMaxValueSpecialStr(0, nullptr);
  // The value is already 8, so an ordinary set would change nothing and could leave the old text
  // standing. The 1 forces the text to be written again, now as a number because the maximum's
  // text is switched off.
  field->SetValue(8, 1);
  EXPECT_EQ(DescriptorOf(field), "8");
  EXPECT_TRUE(mLog.entries.empty());  // changes made by code tell nobody
}

TEST_F(CXEditNumCntrlTest, AClickOnAFieldThatIsNotEditableSaysSoAndChangesNothing) {
  mWindow->Show();
  CXEditNumCntrl* field = Make(0);
  ASSERT_NE(field, nullptr);
  // The press is 10 above the centre line and then moves, which would run the value in a field
  // that can be dragged. Here it gives a single message without a parameter, and the value stays
  // 0.
  TBTest::Press(field->GetViewRef(), HIPoint{20, 4});
  TBTest::MoveTo(field->GetViewRef(), HIPoint{20, 2}, 0.01);
  TBTest::Release(0.05);
  TBTest::RunInput();
  ASSERT_EQ(mLog.entries.size(), 1u);
  EXPECT_EQ(mLog.entries[0].message, kCXEditNumClickedMessage);
  EXPECT_FALSE(mLog.entries[0].hasParameter);
  EXPECT_EQ(field->GetValue(), 0);
}

TEST_F(CXEditNumCntrlTest, ADoubleClickTakesTheIntegerDialogsValue) {
  mWindow->Show();
  struct Case {
    const char* name;
    const char* typed;  // null: cancelled
    SInt32 value;
    size_t messages;
  };
  // The field starts at 3, which differs from each confirmed result, so a confirmed dialog means
  // one change and one message. Empty text counts as 0, and 99999999999, too large for 32 bits,
  // ends at the range's maximum of 1000.
  const Case cases[] = {
      {"typed", "42", 42, 1},        {"leading number", "12abc", 12, 1}, {"nothing typed", "", 0, 1},
      {"beyond the range", "99999999999", 1000, 1}, {"cancelled", nullptr, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLog.entries.clear();
    CXEditNumCntrl* field = Make(3);
    ASSERT_NE(field, nullptr);
    field->SetMinMax(-1000, 1000);
    field->SetValue(3, 0);
    std::string shown;
    // This has to be in place before the double click, because the dialog is modal and the answer
    // must come from inside its loop. The shown text is read before it is overwritten.
    toolkit_test::WhenModal user([&](WindowRef inDialog) {
      shown = TBTest::ControlText(toolkit_test::DialogControl(inDialog, kCXTextInputFieldID));
      if (c.typed == nullptr) {
        TBTest::PressKey(TBTest::Key::kEscape);
        return;
      }
      toolkit_test::SetDialogText(inDialog, c.typed);
      TBTest::PressKey(TBTest::Key::kReturn);
    });
    TBTest::DoubleClick(field->GetViewRef(), HIPoint{20, 10});
    TBTest::RunInput();
    TBTest::RunFor(0.1);
    // One run proves that the dialog opened, and opened once. Without this check the cancelled
    // case would also pass with no dialog at all.
    EXPECT_EQ(user.runs, 1);
    EXPECT_EQ(shown, "3");
    EXPECT_EQ(field->GetValue(), c.value);
    EXPECT_EQ(mLog.Count(kValueMessage), c.messages);
    HIViewRemoveFromSuperview(field->GetViewRef());
    CFRelease(field->GetViewRef());
    TBTest::RunFor(1.0);
  }
}

// The test nib's field with its press buttons and little arrows.
class CXEditNumCntrlNibTest : public CXEditNumCntrlTest {
protected:
  // The test nibs are chosen before the window is constructed, because the constructor looks its
  // nib up by name. A failed assertion here skips the test body but not TearDown, which copes
  // because deleting a null window does nothing.
  void SetUp() override {
    CXEditNumCntrlTest::SetUp();
    toolkit_test::UseTestNibs();
    mGallery = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Text Gallery"));
    TBSetNibRoot("");
    ASSERT_NE(mGallery->GetWindowRef(), nullptr);
    mGallery->Show();
    // Starts as an error, so that a Create which leaves it untouched does not pass for a success.
    SInt32 err = -1;
    // No parameters are handed over: the field gets its settings from the properties of the
    // placeholder it is made from, and they are checked in the first test below.
    mField = CXViewCreator<CXEditNumCntrl, CXEditNumCntrlPrms>::Create(Find('Enct', 1), nullptr, 1, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(mField, nullptr);
    mField->AddReceiver(&mLog);
  }
  void TearDown() override {
    // The window goes before the base class tears down. mField is not deleted here, and a test
    // that releases the field itself sets the pointer to null.
    delete mGallery;
    CXEditNumCntrlTest::TearDown();
  }
  HIViewRef Find(OSType inSignature, SInt32 inID) {
    return toolkit_test::Find(mGallery->GetWindowRef(), inSignature, inID);
  }
  CXWindow* mGallery = nullptr;
  CXEditNumCntrl* mField = nullptr;
};

TEST_F(CXEditNumCntrlNibTest, ThePlaceholdersPropertiesMakeTheField) {
  EXPECT_EQ(mField->GetValueMessage(), 900);
  EXPECT_EQ(mField->GetTextTraitsID(), 1102);
  EXPECT_EQ(mField->GetTextOffset(), 7.0f);
  EXPECT_EQ(mField->GetEditingProperties(), 1);
  EXPECT_EQ(mField->GetCursorAbove(), 1000);
  EXPECT_EQ(mField->GetCursorBelow(), kCXEditNumCursorBelow);
  EXPECT_TRUE(CGRectEqualToRect(mField->Frame(), CGRectMake(12, 182, 72, 28)));
}

TEST_F(CXEditNumCntrlNibTest, ThePressButtonsAddAndTakeOneAndTellTheReceivers) {
  // This overload takes the nib's placeholder views and makes the press buttons from them. The one
  // used further down takes finished buttons.
  EXPECT_EQ(mField->SetUpDwArrowsControl(Find('pBtn', 1), Find('pBtn', 2), nullptr), 0);
  CXPressButton* up = mField->GetUpButton();
  CXPressButton* down = mField->GetDownButton();
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(up->GetFirstMessage(), kCXEditNumUpMessage);
  EXPECT_EQ(up->GetPressMessage(), kCXEditNumUpMessage);
  EXPECT_EQ(down->GetPressMessage(), kCXEditNumDownMessage);
  TBTest::ClickAt(up->GetViewRef(), HIPoint{8, 7});
  TBTest::RunInput();
  EXPECT_EQ(mField->GetValue(), 1);
  TBTest::RunFor(1.0);
  TBTest::ClickAt(down->GetViewRef(), HIPoint{8, 7});
  TBTest::ClickAt(down->GetViewRef(), HIPoint{8, 7});
  TBTest::RunInput();
  // One click up and two down give 0 + 1 - 1 - 1 = -1. The two quick clicks on the same button
  // must both count, and the three steps must give three messages.
  EXPECT_EQ(mField->GetValue(), -1);
  EXPECT_EQ(mLog.Count(900), 3u);
  EXPECT_EQ(DescriptorOf(mField), "-1");
  // At the top of the 32-bit range the up button stays there.
  mField->SetValue(INT32_MAX, 0);
  // The button's message is delivered directly, without a click. INT32_MAX + 1 would overflow, so
  // the step has to be held before it is stored.
  mField->ListenToMessageFromController(kCXEditNumUpMessage, nullptr);
  EXPECT_EQ(mField->GetValue(), INT32_MAX);
  mField->SetValue(INT32_MIN, 0);
  mField->ListenToMessageFromController(kCXEditNumDownMessage, nullptr);
  EXPECT_EQ(mField->GetValue(), INT32_MIN);
  // A second pair replaces the first; null buttons or placeholders are refused.
  tph::test::TraceRecorder trace;
  // The same two buttons are handed back with their roles swapped, which makes the replacement
  // visible: the former down button is now the up button.
  EXPECT_EQ(mField->SetUpDwArrowsControl(down, up), 0);
  EXPECT_EQ(mField->GetUpButton(), down);
  // The cast picks the overload that takes buttons, since a bare nullptr fits either pointer type.
  EXPECT_EQ(mField->SetUpDwArrowsControl(static_cast<CXPressButton*>(nullptr), up), err_NilPointer);
  EXPECT_EQ(mField->SetUpDwArrowsControl(nullptr, Find('pBtn', 2), nullptr), err_NilPointer);
}

TEST_F(CXEditNumCntrlNibTest, TheLittleArrowsStepByTheirIncrementWhileTheFieldIsThere) {
  ControlRef arrows = Find('larr', 1);
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(mField->SetLittleArrowsControl(nullptr), err_NilPointer);
  ASSERT_EQ(mField->SetLittleArrowsControl(arrows), 0);
  CXEditNumCntrl* named = nullptr;
  ByteCount size = 0;
  // The arrows carry a pointer back to their field as a control property. Reading it shows that it
  // is this field and that it has the full size of a pointer.
  ASSERT_EQ(GetControlProperty(arrows, 'Enct', 'Enct', sizeof(named), &size, &named), noErr);
  EXPECT_EQ(size, sizeof(void*));  // the field at pointer size
  EXPECT_EQ(named, mField);
  TBTest::ClickAt(arrows, HIPoint{8, 6});  // the up arrow
  TBTest::RunInput();
  // The nib's arrows step by 3, so one press up gives 3 and two presses down give 3 - 3 - 3 = -3.
  EXPECT_EQ(mField->GetValue(), 3);
  TBTest::ClickAt(arrows, HIPoint{8, 22});  // the down arrow
  TBTest::ClickAt(arrows, HIPoint{8, 22});
  TBTest::RunInput();
  EXPECT_EQ(mField->GetValue(), -3);
  EXPECT_EQ(mLog.Count(900), 3u);
  // The arrows outlive the field: they no longer name it, and a press is only theirs.
  HIViewRemoveFromSuperview(mField->GetViewRef());
  CFRelease(mField->GetViewRef());
  mField = nullptr;
  EXPECT_EQ(GetControlProperty(arrows, 'Enct', 'Enct', sizeof(named), &size, &named), errControlPropertyNotFound);
  // Nothing is asserted after this click. The test passes if the press runs through without
  // reaching the field that has been released.
  TBTest::ClickAt(arrows, HIPoint{8, 6});
  TBTest::RunInput();
}

}  // namespace
