// The slider logic on the message slider: the request rule (a drag asks, the receiver answers), values
// held within 0 .. 1, steps, the gesture's messages and the spring-back, the value field and the label,
// and receivers that take the slider or its field away while they answer.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "SliderTestSupport.h"
#include "Support/TestTraceRecorder.h"

namespace {

using namespace slider_test;

constexpr const char* kClampTrace = "WARNING: CXMessageSlider::SetSliderNormValue() parameter out of boundaries!";

class CXMessageSliderTest : public SliderWindowTest {
protected:
  void SetUp() override {
    SliderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mSlider = MakeMessageSlider(mReceiver);
    ASSERT_NE(mSlider, nullptr);
  }
  void TearDown() override {
    CXMessageSlider::SetModKeyFlag(0);
    SliderWindowTest::TearDown();
  }

  SliderReceiver mReceiver;
  CXMessageSlider* mSlider = nullptr;
};

TEST_F(CXMessageSliderTest, ADragAsksForTheValueAndMovesOnlyWhenTheReceiverSetsItBack) {
  mSlider->SetTableMinValue(-60.0);
  mSlider->SetTableMaxValue(0.0);
  // Silent receiver: asked, the slider stays.
  EXPECT_EQ(mSlider->MoveSlider(0.5), 0);
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{Value(0.5, -30.0, 0)}));
  EXPECT_EQ(mSlider->GetSliderNormValue(), 0.0);
  // Answering receiver: the value comes back.
  mReceiver.answerTo = mSlider;
  EXPECT_EQ(mSlider->MoveSlider(0.75), 0);
  EXPECT_EQ(mSlider->GetSliderNormValue(), 0.75);
  EXPECT_DOUBLE_EQ(mSlider->GetSliderTableValue(), -15.0);
  // The stored value asks for nothing; a value beyond the range asks for its end.
  mReceiver.sent.clear();
  EXPECT_EQ(mSlider->MoveSlider(0.75), kResultUnchanged);
  EXPECT_TRUE(mReceiver.sent.empty());
  EXPECT_EQ(mSlider->MoveSlider(7.0), 0);
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{Value(1.0, 0.0, 0)}));
}

TEST_F(CXMessageSliderTest, ValuesFromCodeAreHeldWithinTheRangeWithATrace) {
  struct Case {
    const char* name;
    double asked;
    double stored;
    bool traced;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"AboveOne", 1.5, 1.0, true},
      {"BelowZero", -0.2, 0.0, true},
      {"NotANumber", nan, 0.0, true},
      {"Inside", 0.4, 0.4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mSlider->SetSliderNormValue(0.5, nullptr);
    const tph::test::TraceRecorder trace;
    EXPECT_EQ(mSlider->SetSliderNormValue(c.asked, nullptr), 0);
    EXPECT_EQ(mSlider->GetSliderNormValue(), c.stored);
    if (tph::test::kTraceEnabled) {
      EXPECT_EQ(trace.Has(kClampTrace, kResultBadValue), c.traced);
    }
    // Asked for by a drag, the same values never leave the range.
    mSlider->SetSliderNormValue(0.5, nullptr);
    mReceiver.sent.clear();
    mSlider->MoveSlider(c.asked);
    ASSERT_EQ(mReceiver.sent.size(), 1u);
    EXPECT_EQ(mReceiver.sent[0].value->mNormValue, c.stored);
  }
}

TEST_F(CXMessageSliderTest, StepsNumberTheValuesFromOne) {
  mSlider->SetStepsCount(5);
  struct Case {
    const char* name;
    double norm;
    UInt32 step;
  };
  const Case toStep[] = {{"Zero", 0.0, 1}, {"ABitAboveAQuarter", 0.3, 2}, {"Half", 0.5, 3}, {"One", 1.0, 5}};
  for (const Case& c : toStep) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mSlider->NormToStepValue(c.norm), c.step);
  }
  EXPECT_EQ(mSlider->ConvertStepValue(2), 0.25);
  EXPECT_EQ(mSlider->SetSliderStepValue(7, nullptr), 0);
  EXPECT_EQ(mSlider->GetSliderNormValue(), 1.0);
  EXPECT_EQ(mSlider->GetSliderStepValue(), 5u);
  EXPECT_EQ(mSlider->SetSliderStepValue(0, nullptr), 0);
  EXPECT_EQ(mSlider->GetSliderNormValue(), 0.0);

  // One step converts to the start instead of dividing by zero; the widest count stays in range.
  mSlider->SetStepsCount(1);
  EXPECT_EQ(mSlider->ConvertStepValue(1), 0.0);
  EXPECT_EQ(mSlider->NormToStepValue(1.0), 1u);
  mSlider->SetStepsCount(65535);
  EXPECT_EQ(mSlider->NormToStepValue(1.0), 65535u);
  EXPECT_EQ(mSlider->ConvertStepValue(65535), 1.0);

  mSlider->SetStepsCount(0);
  EXPECT_EQ(mSlider->NormToStepValue(0.7), 0u);
  EXPECT_EQ(mSlider->ConvertStepValue(3), 0.0);
  EXPECT_EQ(mSlider->SetSliderStepValue(2, nullptr), kCXSliderNoStepsErr);
}

TEST_F(CXMessageSliderTest, ASteppedSliderAsksForTheStepAndKeepsMovesWithinItQuietly) {
  mSlider->SetStepsCount(5);
  mSlider->SetTableMaxValue(8.0);
  // Step 2 is 0.125 .. 0.375: 0.3 from 0.25 stays in it.
  mSlider->SetSliderNormValue(0.25, nullptr);
  TBTest::RunUntilIdle();
  EXPECT_EQ(mSlider->MoveSlider(0.3), kResultUnchanged);
  EXPECT_EQ(mSlider->GetSliderNormValue(), 0.3);
  EXPECT_TRUE(mReceiver.sent.empty());
  // A value set within the step is stored but neither redrawn nor shown again.
  EXPECT_EQ(mSlider->SetSliderNormValue(0.32, nullptr), 0);
  EXPECT_EQ(mSlider->GetSliderNormValue(), 0.32);
  // The next step is asked for at its own value, with its number.
  EXPECT_EQ(mSlider->MoveSlider(0.4), 0);
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{Value(0.5, 4.0, 3)}));
  EXPECT_EQ(mSlider->GetSliderNormValue(), 0.32);
}

TEST_F(CXMessageSliderTest, TheGestureSendsItsMessagesInOrderAndSpringsBackByTheFlagAndTheControlKey) {
  mSlider->SetStepsCount(0);
  mSlider->SetDefaultNormValue(0.5);
  // Mouse down: the start-drag message, then with the command key the default.
  mSlider->StartMoving(0);
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{{kStartDrag, std::nullopt}}));
  mReceiver.sent.clear();
  mSlider->StartMoving(kCXSliderCommandKey);
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{{kStartDrag, std::nullopt}, Value(0.5, 0.5, 0)}));
  // A stepped slider sends the default's step with it.
  mSlider->SetStepsCount(3);
  mReceiver.sent.clear();
  mSlider->StartMoving(kCXSliderCommandKey);
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{{kStartDrag, std::nullopt}, Value(0.5, 0.5, 2)}));
  mSlider->SetStepsCount(0);

  struct Case {
    const char* name;
    bool elastic;
    UInt8 flag;
    UInt32 modifiers;
    bool springsBack;
  };
  const Case cases[] = {
      {"NotElastic", false, 1, 0, false},
      {"FlagClearWithoutControl", true, 0, 0, false},
      {"FlagClearWithControl", true, 0, kCXSliderControlKey, true},
      {"FlagSetWithoutControl", true, 1, 0, true},
      {"FlagSetWithControl", true, 1, kCXSliderControlKey, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mSlider->SetSliderNormValue(0.9, nullptr);
    mSlider->SetElastic(c.elastic ? 1 : 0);
    CXMessageSlider::SetModKeyFlag(c.flag);
    mReceiver.sent.clear();
    mSlider->StopMoving(c.modifiers);
    std::vector<Sent> expected{{kEndDrag, std::nullopt}};
    if (c.springsBack) expected.push_back(Value(0.5, 0.5, 0));
    EXPECT_EQ(mReceiver.sent, expected);
  }
}

TEST_F(CXMessageSliderTest, TheValueFieldFollowsTheSliderAndAsksForWhatIsTypedInIt) {
  // Control ID 0 and text mode make no field; an unknown mode is refused; a missing placeholder "nilP".
  EXPECT_EQ(mSlider->SetValueDisplay(0, 0), 0);
  EXPECT_EQ(mSlider->SetValueDisplay(2, 1), 0);
  EXPECT_EQ(mSlider->GetValueField(), nullptr);
  EXPECT_EQ(mSlider->SetValueDisplay(3, 1), kResultBadValue);
  EXPECT_EQ(mSlider->SetValueDisplay(0, 99), err_NilPointer);
  EXPECT_EQ(mSlider->SetNumOfDecDigit(2), kResultMissingObject);

  mSlider->SetTableMinValue(-60.0);
  mSlider->SetTableMaxValue(12.0);
  mSlider->SetSliderNormValue(0.5, nullptr);
  ASSERT_EQ(mSlider->SetValueDisplay(0, 1), 0);
  CXEditNumCntrl* field = mSlider->GetValueField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetMaximum(), 12);
  EXPECT_EQ(field->GetMinimum(), -60);
  EXPECT_EQ(field->GetValue(), -24);
  EXPECT_EQ(mSlider->SetNumOfDecDigit(2), kCXSliderNotFloatFieldErr);

  // Typed into the field: asked for; a silent receiver puts the slider's value back into the field.
  field->SetValue(0, 0);
  field->BroadcastValueMessage();
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{Value(60.0 / 72.0, 0.0, 0)}));
  EXPECT_EQ(field->GetValue(), 0);
  // The answer shows in the field.
  mReceiver.answerTo = mSlider;
  field->SetValue(12, 0);
  field->BroadcastValueMessage();
  EXPECT_EQ(mSlider->GetSliderNormValue(), 1.0);
  EXPECT_EQ(field->GetValue(), 12);
}

TEST_F(CXMessageSliderTest, AValueTypedWithinThePresentStepIsKeptWithoutBeingAskedFor) {
  struct Case {
    const char* name;
    SInt32 mode;
    SInt32 controlID;
  };
  const Case cases[] = {{"IntegerField", 0, 1}, {"FloatingField", 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SliderReceiver receiver;
    CXMessageSlider* slider = MakeMessageSlider(receiver);
    ASSERT_NE(slider, nullptr);
    slider->SetStepsCount(3);
    slider->SetTableMaxValue(100.0);
    slider->SetSliderNormValue(0.5, nullptr);
    ASSERT_EQ(slider->SetValueDisplay(c.mode, c.controlID), 0);
    CXEditNumCntrl* field = slider->GetValueField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetDoubleValue(), 50.0);
    EXPECT_EQ(slider->SetNumOfDecDigit(1), c.mode == 1 ? 0 : kCXSliderNotFloatFieldErr);
    field->SetValue(60.0, 0);
    field->BroadcastValueMessage();
    EXPECT_TRUE(receiver.sent.empty());
    EXPECT_DOUBLE_EQ(slider->GetSliderNormValue(), 0.6);
    EXPECT_DOUBLE_EQ(field->GetDoubleValue(), 60.0);
    DisposeControl(slider->GetViewRef());
  }
}

TEST_F(CXMessageSliderTest, TheLabelIsTheStaticTextItIsGiven) {
  const unsigned char text[] = "\x04Gain";
  EXPECT_EQ(mSlider->SetDescriptor(text), 0);  // no label: nothing
  ASSERT_EQ(mSlider->SetLabelTextView(Find('ctlT', 1)), 0);
  ASSERT_NE(mSlider->GetLabel(), nullptr);
  const unsigned char volume[] = "\x06Volume";
  EXPECT_EQ(mSlider->SetDescriptor(volume), 0);
  EXPECT_EQ(TBTest::ControlText(Find('ctlT', 1)), "Volume");
  // A new label replaces the old one; null leaves none.
  ASSERT_EQ(mSlider->SetLabelTextView(Find('ctlT', 2)), 0);
  EXPECT_EQ(mSlider->SetDescriptor(text), 0);
  EXPECT_EQ(TBTest::ControlText(Find('ctlT', 1)), "Volume");
  EXPECT_EQ(TBTest::ControlText(Find('ctlT', 2)), "Gain");
  ASSERT_EQ(mSlider->SetLabelTextView(nullptr), 0);
  EXPECT_EQ(mSlider->GetLabel(), nullptr);
}

TEST_F(CXMessageSliderTest, BadTablesKeepTheValueInRangeAndTheFieldInItsLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double one[] = {3.0};
  const double withNaN[] = {0.0, nan, 10.0};
  ASSERT_EQ(mSlider->SetValueDisplay(0, 1), 0);
  for (const auto& table : {std::vector<double>(one, one + 1), std::vector<double>(withNaN, withNaN + 3)}) {
    mSlider->SetTable(table.data(), static_cast<UInt32>(table.size()));
    mSlider->SetSliderTableValue(nan, nullptr);
    EXPECT_GE(mSlider->GetSliderNormValue(), 0.0);
    EXPECT_LE(mSlider->GetSliderNormValue(), 1.0);
    mReceiver.sent.clear();
    mSlider->MoveSlider(mSlider->GetSliderNormValue() > 0.5 ? 0.0 : 1.0);
    ASSERT_EQ(mReceiver.sent.size(), 1u);
    EXPECT_GE(mReceiver.sent[0].value->mNormValue, 0.0);
    EXPECT_LE(mReceiver.sent[0].value->mNormValue, 1.0);
  }
}

TEST_F(CXMessageSliderTest, AReceiverMayTakeTheSliderOrItsFieldAwayWhileItAnswers) {
  ASSERT_EQ(mSlider->SetValueDisplay(0, 1), 0);
  CXEditNumCntrl* field = mSlider->GetValueField();
  ASSERT_NE(field, nullptr);
  // The field goes first: the slider still holds it until it goes itself.
  mReceiver.onMessage = [&](SInt32) { DisposeControl(field->GetViewRef()); };
  field->SetValue(1, 0);
  field->BroadcastValueMessage();
  EXPECT_EQ(mSlider->GetValueField(), field);
  mSlider->SetSliderNormValue(1.0, nullptr);
  // Then the slider, from its own answer.
  CXMessageSlider* slider = mSlider;
  mReceiver.onMessage = [&](SInt32 inMessage) {
    if (inMessage == kStartDrag) DisposeControl(slider->GetViewRef());
  };
  slider->StartMoving(kCXSliderCommandKey);
  EXPECT_EQ(mReceiver.sent.back(), Value(0.0, 0.0, 0));
  mSlider = nullptr;
}

TEST_F(CXMessageSliderTest, ARecordIsNeededAndTheElasticFlagComesFromIt) {
  // Without the record's elastic flag the creation fails; with it the flag is the record's.
  CXMessageSlider* bare = nullptr;
  EXPECT_NE((CXViewCreator<CXMessageSlider, void>::Create(nullptr, CXMessageSlider::GetClassID(), nullptr,
                                                          CGRectMake(0, 0, 24, 144), mPane, &bare, nullptr)),
            0);
  EXPECT_EQ(bare, nullptr);
  CXMessageSliderPrms prms;
  prms.mElastic = 1;
  CXMessageSlider* elastic = nullptr;
  ASSERT_EQ(CXMessageSlider::Create(nullptr, &prms, CGRectMake(0, 0, 24, 144), mPane, &elastic, nullptr), 0);
  EXPECT_EQ(elastic->IsElastic(), 1);
  EXPECT_EQ(CXMessageSlider::GetProperties(Find('ctlT', 1), nullptr), err_NilPointer);
}

}  // namespace
