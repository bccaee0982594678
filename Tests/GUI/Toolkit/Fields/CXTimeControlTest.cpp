// The time control over four edit texts of a nib window: the fields written from the value and read
// back normalised, the range, the keys let through, typing and pasting.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "../Controls/ControlsFixture.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Fields/CXTimeControl.h"

using namespace ControlsTest;

namespace {

class TimeControlTest : public ControlsWindowTest {
protected:
  void SetUp() override {
    ControlsWindowTest::SetUp();
    // The control works on edit texts that belong to the window, so it is made after the base
    // class has set the window up and deleted before the window is torn down.
    mTime = new CXTimeControl(Control(kHours), Control(kMinutes), Control(kSeconds), Control(kMilliseconds));
  }
  void TearDown() override {
    delete mTime;
    ControlsWindowTest::TearDown();
  }
  std::array<std::string, 4> Shown() const {
    return {TBTest::ControlText(Control(kHours)), TBTest::ControlText(Control(kMinutes)),
            TBTest::ControlText(Control(kSeconds)), TBTest::ControlText(Control(kMilliseconds))};
  }
  // Releases the string it is given, so it suits a descriptor the caller owns, and the reference
  // is dead afterwards. The buffer starts zeroed, so a failed conversion gives an empty text.
  static std::string Text(CFStringRef inText) {
    char buffer[64] = {};
    CFStringGetCString(inText, buffer, sizeof(buffer), kCFStringEncodingUTF8);
    CFRelease(inText);
    return buffer;
  }
  void Focus(SInt32 inField) { ASSERT_EQ(SetKeyboardFocus(mWindow->GetWindowRef(), Control(inField), 1), noErr); }
  CXTimeControl* mTime = nullptr;
};

using Fields = std::array<std::string, 4>;

// What the fields show and what is read back are kept apart, because reading can limit a part that
// writing did not.
struct ValueCase {
  const char* name;
  SInt32 minimum, maximum, set;
  Fields shown;
  SInt32 readBack;
};
void PrintTo(const ValueCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }


class TimeValueTest : public TimeControlTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(TimeValueTest, TheFieldsShowTheValueLimitedAndReadItBackNormalised) {
  const ValueCase& row = GetParam();
  // The maximum goes in first, because a minimum above the current maximum would be ignored.
  mTime->SetMaxValue(row.maximum);
  mTime->SetMinValue(row.minimum);
  mTime->SetValue(row.set);
  EXPECT_EQ(Shown(), row.shown);
  EXPECT_EQ(mTime->GetValue(), row.readBack);
}

// 90000000 ms is 25 hours, and the hours field shows 25. Reading limits that part to 24, so 24 *
// 3600000 = 86400000 comes back. In the last two rows the value is limited before it is written,
// so both directions agree.
INSTANTIATE_TEST_SUITE_P(
    Time, TimeValueTest,
    ::testing::Values(ValueCase{"HoursMinutesSecondsMilliseconds", 0, 2147483647, 3723004, {"01", "02", "03", "004"}, 3723004},
                      ValueCase{"TwentyFiveHoursReadAsTwentyFour", 0, 2147483647, 90000000, {"25", "00", "00", "000"}, 86400000},
                      ValueCase{"BelowTheRange", 1000, 5000, 0, {"00", "00", "01", "000"}, 1000},
                      ValueCase{"AboveTheRange", 1000, 5000, 6000, {"00", "00", "05", "000"}, 5000}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST_F(TimeControlTest, TheDescriptorIsTheClockTextAndCannotBeSet) {
  mTime->SetValue(3723004);
  EXPECT_EQ(Text(mTime->GetDescriptor()), "01:02:03:004");
  EXPECT_EQ(mTime->SetTimeDescriptor(CFSTR("00:00:00:001")), kResultNotImplemented);
  // This setter returns nothing, so the unchanged value is the sign that the text was not taken.
  mTime->SetDescriptor(CFSTR("00:00:00:001"));
  EXPECT_EQ(mTime->GetValue(), 3723004);
}

TEST_F(TimeControlTest, LimitsThatWouldNotMakeARangeAreIgnored) {
  mTime->SetMinValue(-1);
  EXPECT_EQ(mTime->GetMinValue(), 0);
  mTime->SetMaxValue(5000);
  // A refused limit leaves the earlier one in force; it is not cut to fit. The minimum stays 0
  // here, and the maximum stays 5000 when 1000 is tried against a minimum of 2000.
  mTime->SetMinValue(6000);  // above the maximum
  EXPECT_EQ(mTime->GetMinValue(), 0);
  mTime->SetMinValue(2000);
  mTime->SetMaxValue(1000);  // below the minimum
  EXPECT_EQ(mTime->GetMaxValue(), 5000);
  mTime->SetMaxValue(-5);
  EXPECT_EQ(mTime->GetMaxValue(), 5000);
  EXPECT_EQ(mTime->GetMinValue(), 2000);
}

// Both the character and the key code are needed: Escape and Clear send the same character, 27,
// and differ in their codes, 53 and 71.
struct KeyCase {
  const char* name;
  SInt16 character, keyCode;
  bool passes;
};
void PrintTo(const KeyCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }


class TimeKeyTest : public TimeControlTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TimeKeyTest, OnlyDigitsAndTheNavigationActionAndEditingKeysPass) {
  const KeyCase& row = GetParam();
  for (SInt32 field : {kHours, kMinutes, kSeconds, kMilliseconds}) {
    // Emptied first, because a field that is already full also turns digits away, and that would
    // hide the rule tested here.
    HIViewSetText(Control(field), CFSTR(""));
    // The filter takes pointers and could write through them, so each field gets fresh copies of
    // the case's key.
    SInt16 keyCode = row.keyCode;
    SInt16 character = row.character;
    EventModifiers modifiers = 0;
    EXPECT_EQ(CXTimeControl::KeyFilter(Control(field), &keyCode, &character, &modifiers) == kControlKeyFilterPassKey,
              row.passes)
        << "field " << field;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Time, TimeKeyTest,
    ::testing::Values(KeyCase{"Digit", '7', 26, true}, KeyCase{"Letter", 'a', 0, false},
                      KeyCase{"Minus", '-', 27, false}, KeyCase{"FullStop", '.', 47, false},
                      KeyCase{"Space", ' ', 49, false}, KeyCase{"Tab", 9, 48, true}, KeyCase{"Left", 28, 123, true},
                      KeyCase{"Down", 31, 125, true}, KeyCase{"Return", 13, 36, true},
                      KeyCase{"Escape", 27, 53, true}, KeyCase{"Backspace", 8, 51, true},
                      KeyCase{"ForwardDelete", 127, 117, true}, KeyCase{"Clear", 27, 71, true},
                      KeyCase{"NoCharacter", 0, 0, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A digit enters at the right and pushes the others left over the leading zeros: "00" becomes "01"
// and then "12". A field without a leading zero is full, so the 3 is dropped.
TEST_F(TimeControlTest, TypedDigitsShiftIntoANormalisedFieldUntilItIsFull) {
  mTime->SetValue(0);
  Focus(kMinutes);
  TBTest::Type("1");
  TBTest::RunInput();
  EXPECT_EQ(TBTest::ControlText(Control(kMinutes)), "01");
  TBTest::Type("23");  // 2 shifts in, 3 finds "12" full
  TBTest::RunInput();
  EXPECT_EQ(TBTest::ControlText(Control(kMinutes)), "12");
  EXPECT_EQ(mTime->GetValue(), 12 * 60000);
  Focus(kMilliseconds);
  // The letter, the minus and the full stop are blocked, and the three digits give 005, 050 and
  // 500.
  TBTest::Type("5x-.00");
  TBTest::RunInput();
  EXPECT_EQ(TBTest::ControlText(Control(kMilliseconds)), "500");
  EXPECT_EQ(mTime->GetValue(), 12 * 60000 + 500);
  // Selected text is replaced by the digit.
  ControlEditTextSelectionRec all{0, 32767};
  // The end of the selection is far beyond the text, which selects all of it. The 7 then starts
  // the field afresh, although "500" was full.
  SetControlData(Control(kMilliseconds), kControlEntireControl, kControlEditTextSelectionTag, sizeof(all), &all);
  TBTest::Type("7");
  TBTest::RunInput();
  EXPECT_EQ(TBTest::ControlText(Control(kMilliseconds)), "007");
}

TEST_F(TimeControlTest, PastedTextIsNormalisedAtOnce) {
  mTime->SetValue(0);
  HIViewSetText(Control(kMinutes), CFSTR("75"));  // as a paste leaves it, then the field validates
  CXTimeControl::ControlTextValidation(Control(kMinutes));
  // A part that is too large is held at its highest value, 59, and does not carry 15 minutes over
  // into an hour. Text that does not begin with a digit, such as "-4x", counts as 0 and not as 4.
  EXPECT_EQ(TBTest::ControlText(Control(kMinutes)), "59");
  HIViewSetText(Control(kSeconds), CFSTR("-4x"));
  CXTimeControl::ControlTextValidation(Control(kSeconds));
  EXPECT_EQ(TBTest::ControlText(Control(kSeconds)), "00");
  EXPECT_EQ(mTime->GetValue(), 59 * 60000);
}

TEST_F(ControlsWindowTest, ATimeControlWithoutAMillisecondsFieldCountsNoneAndWritesNone) {
  // A marker text: it has to survive, because the control made below is not given this field.
  HIViewSetText(Control(kMilliseconds), CFSTR("555"));
  // The plain window fixture is used so that no other time control is attached to the same fields.
  CXTimeControl time(Control(kHours), Control(kMinutes), Control(kSeconds), nullptr);
  time.SetValue(3723004);
  EXPECT_EQ(TBTest::ControlText(Control(kMilliseconds)), "555");
  // The 4 ms of 3723004 have no field to go to and are lost on reading back.
  EXPECT_EQ(time.GetValue(), 3723000);
  time.Disable();
  EXPECT_FALSE(IsControlEnabled(Control(kHours)));
  time.Enable();
  EXPECT_TRUE(IsControlEnabled(Control(kSeconds)));
}

// Both static functions find their time control through a pointer kept on the field. Without one
// the filter blocks even a digit, and validation leaves "75" alone where a minutes field would
// become "59".
TEST_F(ControlsWindowTest, AFieldWithoutTheBackPointerBlocksDigitsAndDoesNotValidate) {
  ControlRef field = Control(kPlain);
  HIViewSetText(field, CFSTR("75"));
  SInt16 keyCode = 26;
  SInt16 character = '7';
  EventModifiers modifiers = 0;
  EXPECT_EQ(CXTimeControl::KeyFilter(field, &keyCode, &character, &modifiers), kControlKeyFilterBlockKey);
  CXTimeControl::ControlTextValidation(field);
  EXPECT_EQ(TBTest::ControlText(field), "75");
  // A field whose time control is gone no longer leads to it.
  {
    // Null fields are accepted. The braces end the control's life early, so that the checks after
    // them see the field with its pointer cleared and the filter does not follow it to a dead
    // object.
    CXTimeControl time(field, nullptr, nullptr, nullptr);
    EXPECT_EQ(CXTimeControl::FromField(field), &time);
  }
  EXPECT_EQ(CXTimeControl::FromField(field), nullptr);
  EXPECT_EQ(CXTimeControl::KeyFilter(field, &keyCode, &character, &modifiers), kControlKeyFilterBlockKey);
}

}  // namespace
