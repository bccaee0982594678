// The numeric field's variants: the floating field's range, text, steps and single message; the
// milliseconds field's display modes and dialogs; the MIDI channel field's special text, codes and wrapping;
// and what each does with double clicks and clicks when not editable.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Fields/CXMidiChannelEditCntrl.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/TextViewTestSupport.h"

namespace {

using toolkit_test::DescriptorOf;
using toolkit_test::ValueLog;

constexpr SInt32 kValueMessage = 321;

class CXNumericVariantsTest : public toolkit_test::TextViewTest {
protected:
  // Creates whichever variant is named, through the class ID that the type itself reports. All of
  // them take the same parameter struct, so the tests differ just in the type and the mode. As
  // with any out pointer, null means that no field was made.
  template <class T>
  T* Make(SInt32 inMode, const HIRect& inFrame = CGRectMake(200, 20, 112, 28)) {
    CXEditNumCntrlPrms prms(kValueMessage, nullptr, 1102, 7, inMode, 0, 0, 0, 0, kCXEditNumCursorAbove,
                            kCXEditNumCursorBelow);
    T* field = nullptr;
    CXViewCreator<T, CXEditNumCntrlPrms>::Create(nullptr, T::GetClassID(), &prms, inFrame, Pane(), &field, nullptr);
    if (field != nullptr) field->AddReceiver(&mLog);
    return field;
  }
  // The view is taken out of its parent and then released, so the caller's pointer must not be
  // used afterwards.
  void Remove(CXView* inView) {
    HIViewRemoveFromSuperview(inView->GetViewRef());
    CFRelease(inView->GetViewRef());
    TBTest::RunFor(1.0);  // the next clicks are a new pair
  }
  // A double click on the field, the dialog answered by the action (none: no dialog expected to show).
  int DoubleClickWith(CXView* inField, std::function<void(WindowRef)> inUser) {
    // The qualifier is needed: without it the name would find this member, not the helper. The
    // result is the number of dialogs that were shown, and 0 is a valid answer for variants that
    // open none.
    return toolkit_test::DoubleClickWith(inField->GetViewRef(), std::move(inUser));
  }
  // Replaces the whole text of the dialog's field and confirms with Return. It is meant to be
  // called while the dialog is up, from the action given to DoubleClickWith.
  static void Answer(WindowRef inDialog, const char* inTyped) {
    toolkit_test::SetDialogText(inDialog, inTyped);
    TBTest::PressKey(TBTest::Key::kReturn);
  }
  ValueLog mLog;
};

TEST_F(CXNumericVariantsTest, TheFloatingFieldHoldsItsRangeAndTellsEachChangeOnce) {
  CXFloatEditCntrl* field = Make<CXFloatEditCntrl>(1);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(DescriptorOf(field), "+0.00");
  field->SetMinMax(0.0, 10.0);
  struct Case {
    const char* name;
    double value;
    const char* text;
    double held;
    size_t messages;
  };
  // The order matters, because all the cases run on one field. "The same again" repeats the value
  // before it and must send nothing, while each of the others ends on a held value that differs
  // from the one before. NaN goes to the minimum and infinity to the maximum.
  const Case cases[] = {
      {"inside", 2.75, "+2.75", 2.75, 1},      {"the same again", 2.75, "+2.75", 2.75, 0},
      {"above the maximum", 12.5, "+10.00", 10, 1}, {"not a number", std::nan(""), "+0.00", 0, 1},
      {"infinite", HUGE_VAL, "+10.00", 10, 1},  {"below the minimum", -3, "+0.00", 0, 1},
      {"a tenth", 0.1, "+0.10", 0.1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLog.entries.clear();
    // Unlike the integer field, this one tells its receivers about a value set by code, so the log
    // is cleared before each case.
    field->SetValue(c.value, 0);
    EXPECT_EQ(DescriptorOf(field), c.text);
    EXPECT_EQ(field->GetDoubleValue(), c.held);
    ASSERT_EQ(mLog.entries.size(), c.messages);
    if (c.messages == 1) {
      // The message carries a float while the field keeps a double. The two are compared at float
      // precision, since 0.1 differs between them.
      EXPECT_FLOAT_EQ(mLog.entries[0].asFloat, static_cast<float>(c.held));
    }
  }
  // The maximum text at the maximum; the decimals from the next change.
  const Str255 top = {3, 'T', 'O', 'P'};
  field->UseMaxValueSpecialStr(1, top);
  field->SetValue(12.5, 0);
  EXPECT_EQ(DescriptorOf(field), "TOP");
  field->SetNumOfDecDigit(1);
  field->SetValue(2.75, 0);
  // The digit beyond the last decimal is dropped: 2.75 shows as +2.7 and not +2.8. The stored
  // double is not shortened, and reading it as an integer cuts it to 2.
  EXPECT_EQ(DescriptorOf(field), "+2.7");
  EXPECT_EQ(field->GetValue(), 2);
  // A new end beyond the value takes the value along.
  field->SetMinimum(4.0);
  EXPECT_EQ(field->GetDoubleValue(), 4.0);
  field->SetMinMax(0.0, 3.0);
  EXPECT_EQ(field->GetDoubleValue(), 3.0);
}

TEST_F(CXNumericVariantsTest, TheFloatingFieldsStepsFollowItsDecimalsAndItsFactor) {
  CXFloatEditCntrl* field = Make<CXFloatEditCntrl>(1);
  ASSERT_NE(field, nullptr);
  field->Initialize(1, 2, 1, 0, 200, 1, 0.02);
  field->SetMinMax(-100.0, 100.0);
  field->SetCntrlZero();
  field->AdjustCurrentDistanceFromCntrlZero(CGPoint{10, 14 - 10});
  // Ten above the line gives 5 on the quadratic curve of the integer field. With two decimals it
  // is a hundred times smaller here, 0.05, so a drag moves the last digits shown.
  EXPECT_FLOAT_EQ(field->GetIncrement(), 0.05f);
  // The press buttons step by whole units from the value truncated.
  field->SetValue(2.75, 0);
  // 2.75 is first cut to 2 and then stepped to 3, not to 3.75. The step down from there gives 2.
  field->ListenToMessageFromController(kCXEditNumUpMessage, nullptr);
  EXPECT_EQ(field->GetDoubleValue(), 3.0);
  field->ListenToMessageFromController(kCXEditNumDownMessage, nullptr);
  EXPECT_EQ(field->GetDoubleValue(), 2.0);
  // A drag step adds to the double.
  field->IncrementValue(0.05f);
  // 0.05f is not exactly 0.05 once it is widened to double, so the sum is compared with a
  // tolerance.
  EXPECT_NEAR(field->GetDoubleValue(), 2.05, 1e-6);
  EXPECT_EQ(DescriptorOf(field), "+2.05");
}

TEST_F(CXNumericVariantsTest, TheFloatingFieldsLittleArrowsStepByTheirIncrementTimesTheFactor) {
  toolkit_test::UseTestNibs();
  CXWindow gallery(CFSTR("ToolkitTests"), CFSTR("Text Gallery"));
  TBSetNibRoot("");
  ASSERT_NE(gallery.GetWindowRef(), nullptr);
  gallery.Show();
  ControlRef arrows = toolkit_test::Find(gallery.GetWindowRef(), 'larr', 1);
  CXFloatEditCntrl* field = nullptr;
  CXFloatEditCntrlPrms prms(kValueMessage, nullptr, 1102, 7, 1, 0);
  // The field goes into the gallery window, where the arrows are, and not into the fixture's pane.
  CXFloatEditCntrl::Create(nullptr, &prms, CGRectMake(132, 182, 72, 28), gallery.GetRootControl(), &field, nullptr);
  ASSERT_NE(field, nullptr);
  field->AddReceiver(&mLog);
  field->SetMinMax(-10.0, 10.0);
  ASSERT_EQ(field->SetLittleArrowsControl(arrows), 0);
  CXEditNumCntrl* named = nullptr;
  // The back pointer is stored under this class's own signature, 'flEc', where the integer field
  // uses 'Enct'. It is read as a pointer to the base class, the type the property holds for both.
  EXPECT_EQ(GetControlProperty(arrows, 'flEc', 'flEc', sizeof(named), nullptr, &named), noErr);
  EXPECT_EQ(named, field);
  TBTest::ClickAt(arrows, HIPoint{8, 6});
  TBTest::RunInput();
  // The arrows' increment is 3, as in the integer field's test, and the factor is 0.1 until it is
  // set, so one press adds 0.3. With the factor at 1.0 a press down takes the full 3: 0.3 - 3 =
  // -2.7.
  EXPECT_NEAR(field->GetDoubleValue(), 0.3, 1e-9);
  field->SetIncrementFactor(1.0);
  TBTest::ClickAt(arrows, HIPoint{8, 22});
  TBTest::RunInput();
  EXPECT_NEAR(field->GetDoubleValue(), -2.7, 1e-9);
  // back() on an empty vector is undefined, so the test has to stop here if no message came.
  ASSERT_FALSE(mLog.entries.empty());
  EXPECT_NEAR(mLog.entries.back().asFloat, -2.7f, 1e-6);
}

TEST_F(CXNumericVariantsTest, TheMillisecondsFieldShowsItsDisplayMode) {
  CXMultiEditNumCntrl* field = Make<CXMultiEditNumCntrl>(1);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetDisplayMode(), kCXMultiShowsClock);
  EXPECT_EQ(DescriptorOf(field), "00:00:00:000");
  // 3723004 is 3600000 + 2 * 60000 + 3 * 1000 + 4, so each part of the clock shows a different
  // number and a swapped pair would be noticed.
  field->SetValue(3723004, 0);
  EXPECT_EQ(DescriptorOf(field), "01:02:03:004");
  struct Case {
    SInt16 mode;
    const char* text;
  };
  // Mode 1 shows seconds with three decimals, 0 the plain number and 2 the clock. Modes outside
  // these are kept as given and still show something: 3 the number, -1 the clock. The text changes
  // at once, without a new value.
  for (const Case& c : {Case{1, "3723.004"}, Case{0, "3723004"}, Case{3, "3723004"}, Case{2, "01:02:03:004"},
                        Case{-1, "01:02:03:004"}}) {
    field->SetDisplayMode(c.mode);
    EXPECT_EQ(field->GetDisplayMode(), c.mode);
    EXPECT_EQ(DescriptorOf(field), c.text) << c.mode;
  }
  field->SetDisplayMode(kCXMultiShowsClock);
  // The clock text has no sign, and a negative value shows as zero. Setting the minimum to 0 then
  // brings the value to that end, and its special text replaces the clock.
  field->SetValue(-5, 0);
  EXPECT_EQ(DescriptorOf(field), "00:00:00:000");
  const Str255 none = {4, 'n', 'o', 'n', 'e'};
  field->UseMinValueSpecialStr(1, none);
  field->SetMinimum(0);
  EXPECT_EQ(DescriptorOf(field), "none");  // the range's texts come first
}

TEST_F(CXNumericVariantsTest, TheMillisecondsFieldsDoubleClickOpensTheDialogOfItsMode) {
  mWindow->Show();
  struct Case {
    const char* name;
    SInt16 mode;
    const char* typed;  // into the single field; null: the time dialog's fields as shown
    int dialogs;
    SInt32 value;
  };
  // Seconds are turned into milliseconds, so 1.5 gives 1500. 1e999 is beyond a double and becomes
  // infinite, which is held at the maximum, whereas "nan" is refused and the old value stays.
  // Confirming the clock dialog untouched must give back the same 3723004, milliseconds included.
  // A mode with no dialog of its own opens none.
  const Case cases[] = {
      {"number", 0, "1500", 1, 1500},
      {"seconds", 1, "1.5", 1, 1500},
      {"seconds beyond the range", 1, "1e999", 1, 4000000},
      {"seconds not a number: refused", 1, "nan", 1, 3723004},
      {"clock confirmed as shown", 2, nullptr, 1, 3723004},
      {"another mode", 3, nullptr, 0, 3723004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXMultiEditNumCntrl* field = Make<CXMultiEditNumCntrl>(kCXTextDoubleClickOnly);
    ASSERT_NE(field, nullptr);
    field->SetMinMax(0, 4000000);
    field->SetValue(3723004, 0);
    field->SetDisplayMode(c.mode);
    std::string seconds;
    const int dialogs = DoubleClickWith(field, [&](WindowRef inDialog) {
      if (c.typed == nullptr) {
        // The text is captured before Return closes the dialog. It should be the seconds part of
        // 3723004, "03".
        seconds = TBTest::ControlText(toolkit_test::DialogControl(inDialog, 1007));
        TBTest::PressKey(TBTest::Key::kReturn);
      } else {
        Answer(inDialog, c.typed);
      }
    });
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(field->GetValue(), c.value);
    if (c.mode == kCXMultiShowsClock) {
      EXPECT_EQ(seconds, "03");
    }
    Remove(field);
  }
}

TEST_F(CXNumericVariantsTest, TheMidiChannelFieldShowsAllAndWrapsItsOwnValues) {
  CXMidiChannelEditCntrl* field = Make<CXMidiChannelEditCntrl>(1, CGRectMake(200, 20, 72, 80));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetMidiChannelCode(), 1);
  EXPECT_EQ(DescriptorOf(field), "1");
  struct Code {
    UInt16 code;
    SInt32 result;
    UInt16 after;
    const char* text;
  };
  // A refused code must leave the field as it was. 0 and 18 therefore come right after 17, so that
  // "ALL" and 17 are still there to be seen when they fail.
  for (const Code& c : {Code{17, 0, 17, "ALL"}, Code{0, kCXMidiChannelCodeOutOfRange, 17, "ALL"},
                        Code{18, kCXMidiChannelCodeOutOfRange, 17, "ALL"}, Code{9, 0, 9, "9"}}) {
    EXPECT_EQ(field->SetMidiChannelCode(c.code), c.result) << c.code;
    EXPECT_EQ(field->GetMidiChannelCode(), c.after) << c.code;
    EXPECT_EQ(DescriptorOf(field), c.text) << c.code;
  }
  struct Wrap {
    SInt32 value;
    SInt32 after;
    const char* text;
  };
  // The wrapping is not a remainder: a value past the top goes to 1 and a value below the bottom
  // goes to 17, however far out it is. INT32_MIN and INT32_MAX check that this holds without
  // overflow.
  for (const Wrap& w : {Wrap{18, 1, "1"}, Wrap{0, 17, "ALL"}, Wrap{16, 16, "16"}, Wrap{INT32_MIN, 17, "ALL"},
                        Wrap{INT32_MAX, 1, "1"}}) {
    field->SetValue(w.value);
    EXPECT_EQ(field->GetValue(), w.after) << w.value;
    EXPECT_EQ(DescriptorOf(field), w.text) << w.value;
  }
  // Its up and down buttons' messages go round at the ends; stepped up to all channels it shows the number
  // (the numeric field's rule), wrapped there "ALL".
  struct Arrow {
    SInt32 from;
    SInt32 message;
    SInt32 after;
    const char* text;
  };
  for (const Arrow& a : {Arrow{17, kCXEditNumUpMessage, 1, "1"}, Arrow{1, kCXEditNumDownMessage, 17, "ALL"},
                         Arrow{17, kCXEditNumDownMessage, 16, "16"}, Arrow{16, kCXEditNumUpMessage, 17, "17"},
                         Arrow{5, kCXEditNumUpMessage, 6, "6"}}) {
    field->SetValue(a.from);
    // SetValue on this variant is silent, so the single entry counted below comes from the step
    // alone.
    EXPECT_TRUE(mLog.entries.empty());
    field->ListenToMessageFromController(a.message, nullptr);
    EXPECT_EQ(field->GetValue(), a.after) << a.from << " " << a.message;
    EXPECT_EQ(DescriptorOf(field), a.text) << a.from << " " << a.message;
    EXPECT_EQ(mLog.entries.size(), 1u) << "one value message a step";
    mLog.entries.clear();
  }
  const Str255 omni = {4, 'O', 'M', 'N', 'I'};
  field->SetSpecialSTR(omni);
  // The new text shows with the next value set. The field stands at 6 after the last arrow case,
  // so 17 is a real change.
  field->SetValue(17);
  EXPECT_EQ(DescriptorOf(field), "OMNI");
  EXPECT_TRUE(mLog.entries.empty());
}

TEST_F(CXNumericVariantsTest, DraggedToItsMaximumTheMidiFieldShowsTheNumberUnlessAMaximumTextIsSet) {
  mWindow->Show();
  const Str255 all = {3, 'A', 'L', 'L'};
  // The 0.2 s hold is long enough for the value to climb from 1 to the top. A drag stops at 17 and
  // does not go round to 1 as SetValue does. The number shows there because the drag uses the
  // numeric field's maximum text and not the channel field's special text.
  for (bool maxText : {false, true}) {
    SCOPED_TRACE(maxText);
    CXMidiChannelEditCntrl* field = Make<CXMidiChannelEditCntrl>(2, CGRectMake(200, 20, 72, 80));
    ASSERT_NE(field, nullptr);
    if (maxText) field->UseMaxValueSpecialStr(1, all);
    TBTest::Press(field->GetViewRef(), HIPoint{20, 10});
    TBTest::MoveTo(field->GetViewRef(), HIPoint{20, 9}, 0.01);
    TBTest::Hold(0.2);
    TBTest::Release();
    TBTest::RunInput();
    EXPECT_EQ(field->GetValue(), 17);
    EXPECT_EQ(DescriptorOf(field), maxText ? "ALL" : "17");
    Remove(field);
  }
}

TEST_F(CXNumericVariantsTest, DoubleClicksAndClicksWhenNotEditableByVariant) {
  mWindow->Show();
  struct Case {
    const char* name;
    int kind;  // 0 float, 1 milliseconds, 2 MIDI
    SInt32 mode;
    bool doubleClick;
    int dialogs;
    size_t clickMessages;
  };
  // The MIDI variant is the quiet one: a double click opens no dialog, and a click on it when it
  // is not editable sends no message. The other two send the clicked message once.
  const Case cases[] = {
      {"float, double click", 0, 3, true, 1, 0},     {"float, not editable", 0, 0, false, 0, 1},
      {"milliseconds, not editable", 1, 0, false, 0, 1}, {"MIDI, double click", 2, 1, true, 0, 0},
      {"MIDI, not editable", 2, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLog.entries.clear();
    // The casts give the branches of the conditional one common type, since the three pointer
    // types do not convert to one another.
    CXEditNumCntrl* field = c.kind == 0   ? static_cast<CXEditNumCntrl*>(Make<CXFloatEditCntrl>(c.mode))
                            : c.kind == 1 ? static_cast<CXEditNumCntrl*>(Make<CXMultiEditNumCntrl>(c.mode))
                                          : static_cast<CXEditNumCntrl*>(Make<CXMidiChannelEditCntrl>(c.mode));
    ASSERT_NE(field, nullptr);
    // The cast back is valid because kind 0 is the case that created a floating field. The range
    // gives the typed 1e999, which becomes infinite, an end to be held at.
    if (c.kind == 0) static_cast<CXFloatEditCntrl*>(field)->SetMinMax(-10.0, 10.0);
    std::string shown;
    int dialogs = 0;
    if (c.doubleClick) {
      dialogs = DoubleClickWith(field, [&](WindowRef inDialog) {
        shown = TBTest::ControlText(toolkit_test::DialogControl(inDialog, kCXTextInputFieldID));
        Answer(inDialog, "1e999");
      });
    } else {
      TBTest::ClickAt(field->GetViewRef(), HIPoint{20, 10});
      TBTest::RunInput();
    }
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(mLog.Count(kCXEditNumClickedMessage), c.clickMessages);
    if (c.kind == 0 && c.doubleClick) {
      // The dialog shows the number with six decimals and no plus sign, not in the field's own
      // form, "+0.00".
      EXPECT_EQ(shown, "0.000000");
      EXPECT_EQ(field->GetDoubleValue(), 10.0);  // held in the range
    }
    Remove(field);
  }
}

}  // namespace
