// The sliders on standard slider controls: the record's defaults and a nib placeholder's properties, the
// control's value following the slider, live tracking asking without moving the slider (by the action
// procedure and by a drag on an input script), an empty range, the typed value, and the controller of a
// nib's slider with its command ID.
#include <vector>

#include <gtest/gtest.h>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "SliderTestSupport.h"

namespace {

using namespace slider_test;

// Checks three things against each other: the value the control shows, the normalised value the
// slider holds, and the messages a listener receives. Setting the slider moves the control and
// sends nothing. User tracking runs the other way: the action procedure turns the control's value
// into a message and leaves the slider alone. A value typed into the field changes slider and
// control and sends one message. Tests get their slider from Make, which connects the receiver;
// the receiver is a fixture member, so it still exists when TearDown deletes the window.
class CXStandardSliderTest : public SliderWindowTest {
protected:
  void SetUp() override {
    SliderWindowTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // code would go on to show a window that was not made.
    if (HasFatalFailure()) return;
    mWindow->Show();
    TBTest::RunFor(1.0);
  }
  // Works on a copy of the parameters and puts kValueMessage over any message the caller gave,
  // because Value() expects that number. Returns null when creation fails, so callers assert
  // before using the result. The listener is added after Create, so nothing sent during creation
  // is noted.
  CXStandardSlider* Make(const CXStandardSliderPrms& inPrms, const HIRect& inFrame = CGRectMake(160, 12, 200, 22)) {
    CXStandardSliderPrms prms = inPrms;
    prms.mValueMessage = kValueMessage;
    CXStandardSlider* slider = nullptr;
    EXPECT_EQ(CXStandardSlider::Create(nullptr, &prms, inFrame, mPane, &slider, nullptr), 0);
    if (slider != nullptr) slider->AddListener(&mReceiver);
    return slider;
  }
  SliderReceiver mReceiver;
};

TEST_F(CXStandardSliderTest, MadeWithoutParametersItIsALiveSliderFromZeroToAHundred) {
  CXStandardSlider* slider = Make(CXStandardSliderPrms{});
  ASSERT_NE(slider, nullptr);
  ControlRef control = slider->GetSliderControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(GetControl32BitMinimum(control), 0);
  EXPECT_EQ(GetControl32BitMaximum(control), 100);
  EXPECT_EQ(GetControl32BitValue(control), 0);
  EXPECT_EQ(slider->GetCreationPrms()->mTickMarks, 11);
  EXPECT_EQ(slider->GetCreationPrms()->mLiveTracking, 1);
  EXPECT_EQ(HIViewGetSuperview(control), slider->GetViewRef());
  HIRect frame{};
  HIViewGetFrame(control, &frame);
  EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(0, 0, 200, 22)));

  // From a nib placeholder: its properties replace the defaults they name.
  SInt32 err = 0;
  // Made without Make, this slider keeps the placeholder's own message, 600, and mReceiver does
  // not listen to it.
  CXStandardSlider* pitch =
      CXViewCreator<CXStandardSlider, CXStandardSliderPrms>::Create(Find('stSL', 1), nullptr, 1, &err);
  ASSERT_NE(pitch, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(GetControl32BitMaximum(pitch->GetSliderControl()), 50);
  EXPECT_EQ(pitch->GetCreationPrms()->mTickMarks, 0);
  EXPECT_EQ(pitch->GetCreationPrms()->mOrientation, 1);
  EXPECT_EQ(pitch->GetValueMessage(), 600);
}

TEST_F(CXStandardSliderTest, TheControlFollowsTheValueAndLiveTrackingAsksWithoutMovingIt) {
  CXStandardSlider* slider = Make(CXStandardSliderPrms{});
  ASSERT_NE(slider, nullptr);
  ControlRef control = slider->GetSliderControl();
  slider->SetSliderNormValue(0.333, nullptr);
  // The control holds whole numbers: 0.333 of 0 to 100 is 33.3 and shows as 33, while the slider
  // keeps 0.333.
  EXPECT_EQ(GetControl32BitValue(control), 33);
  // The control moved to 25 by the user: asked for, the slider stays.
  SetControl32BitValue(control, 25);
  CXStandardSlider::TrackAction(control, 129);
  // 25 of 0 to 100 gives 0.25, and the table value is the same because no table range was set. The
  // single entry also proves that the two value setters above sent nothing.
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{Value(0.25, 0.25, 0)}));
  EXPECT_DOUBLE_EQ(slider->GetSliderNormValue(), 0.333);
  // An empty range asks for the start.
  SetControl32BitMinimum(control, 5);
  // With both ends at 5 the span is 0, so dividing the position by the span would have no usable
  // result; 0.0 is expected instead.
  SetControl32BitMaximum(control, 5);
  mReceiver.sent.clear();
  CXStandardSlider::TrackAction(control, 129);
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{Value(0.0, 0.0, 0)}));
  // A control without a slider behind it asks nothing.
  mReceiver.sent.clear();
  CXStandardSlider::TrackAction(Find('sldr', 1), 129);
  EXPECT_TRUE(mReceiver.sent.empty());
}

TEST_F(CXStandardSliderTest, ADragOnTheControlAsksForEachValueItShows) {
  CXStandardSlider* slider = Make(CXStandardSliderPrms{});
  ASSERT_NE(slider, nullptr);
  ControlRef control = slider->GetSliderControl();
  std::vector<SInt32> shown;
  // The receiver calls this right after noting each message, so shown[i] is the control's value at
  // the moment sent[i] arrived.
  mReceiver.onMessage = [&](SInt32) { shown.push_back(GetControl32BitValue(control)); };
  TBTest::Press(control, HIPoint{5, 11});
  TBTest::MoveTo(HIPoint{60, 11}, 0.05);
  TBTest::MoveTo(HIPoint{120, 11}, 0.05);
  TBTest::Release(0.05);
  TBTest::RunInput();
  // The number of messages is not fixed, but there must be one: with none the loop would check
  // nothing and back() would be undefined.
  ASSERT_FALSE(mReceiver.sent.empty());
  for (size_t i = 0; i < mReceiver.sent.size(); ++i) {
    EXPECT_DOUBLE_EQ(mReceiver.sent[i].value->mNormValue, shown[i] / 100.0);
    EXPECT_EQ(mReceiver.sent[i].value->mStep, 0u);
  }
  EXPECT_GT(mReceiver.sent.back().value->mNormValue, 0.0);
  // The receiver's answerTo is null, so nobody sets the requested values back and the slider stays
  // at its start.
  EXPECT_EQ(slider->GetSliderNormValue(), 0.0);
}

TEST_F(CXStandardSliderTest, AValueTypedIntoTheFieldIsSetAndBroadcastAtOnce) {
  CXStandardSlider* slider = Make(CXStandardSliderPrms{});
  ASSERT_NE(slider, nullptr);
  // Set before the field is attached, which then takes 200 as its maximum. The typed 50 is a table
  // value: 50 / 200 = 0.25, shown by the control as 25.
  slider->SetTableMaxValue(200.0);
  ASSERT_EQ(slider->SetValueDisplay(0, 1), 0);
  CXEditNumCntrl* field = slider->GetValueField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetMaximum(), 200);
  field->SetValue(50, 0);
  field->BroadcastValueMessage();
  EXPECT_EQ(slider->GetSliderNormValue(), 0.25);
  EXPECT_EQ(GetControl32BitValue(slider->GetSliderControl()), 25);
  EXPECT_EQ(mReceiver.sent, (std::vector<Sent>{Value(0.25, 50.0, 0)}));
  EXPECT_EQ(slider->SetValueDisplay(3, 1), kResultBadValue);
  EXPECT_EQ(slider->SetValueDisplay(0, 99), err_NilPointer);
}

TEST_F(CXStandardSliderTest, TheControllerSpeaksWithItsControlsCommandAndSwallowsTheControlsOwnCommand) {
  ControlRef control = Find('sldr', 1);
  ASSERT_NE(control, nullptr);
  SliderReceiver receiver;
  // The receiver copies the value only for this message number; under any other it would note an
  // entry without a value and the comparison below would fail.
  receiver.valueMessage = 'dryW';
  {
    // The inner block destroys the controller while the control and the receiver live on, which
    // the last check needs.
    CXSliderController controller(control);
    controller.AddListener(&receiver);
    controller.SetSliderNormValue(0.5, nullptr);
    EXPECT_EQ(GetControl32BitValue(control), 50);
    SetControl32BitValue(control, 80);
    CXSliderController::TrackAction(control, 129);
    EXPECT_EQ(receiver.sent, (std::vector<Sent>{Sent{'dryW', SliderValueMsg{0.8, 0.8, 0}}}));
    EXPECT_EQ(controller.GetSliderNormValue(), 0.5);

    // The message number and the control's command ID are one setting: changing the first changes
    // the second.
    controller.SetValueMessage(77);
    EXPECT_EQ(controller.GetControlCommandID(), 77u);
    HICommandExtended fromControl{};
    fromControl.attributes = kHICommandFromControl;
    fromControl.commandID = 77;
    EXPECT_TRUE(controller.HandleCommand(fromControl));
    // Same command ID, different origin: only the attributes decide here, and the menu's command
    // is left for others to handle.
    HICommandExtended fromMenu = fromControl;
    fromMenu.attributes = kHICommandFromMenu;
    EXPECT_FALSE(controller.HandleCommand(fromMenu));
    EXPECT_EQ(controller.SetValueDisplay(0, static_cast<ControlRef>(nullptr)), err_NilPointer);
  }
  // Gone, it leaves the control naming nothing.
  receiver.sent.clear();
  // The control outlives its controller and can still be tracked, so the action procedure must
  // find no controller rather than a destroyed one.
  CXSliderController::TrackAction(control, 129);
  EXPECT_TRUE(receiver.sent.empty());
}

}  // namespace
