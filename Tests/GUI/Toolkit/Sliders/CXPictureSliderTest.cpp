// The picture and rotary sliders: the knob's geometry for the images and the view, the knob following the
// value set back, the track click and the drag on input scripts (what each asks for, in which order), the
// rotary slider's pictures and its drag, and names or files that are not images.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoreFoundation/Testing/CFTesting.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "GUI/Toolkit/Views/PictureViewTestSupport.h"
#include "SliderTestSupport.h"
#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "System/MacErrors.h"

namespace {

using namespace slider_test;

// A case that names just a track and a knob leaves the pressed picture at its default, and the
// slider is still made.
struct Images {
  const char* track;
  const char* knob;
  const char* pressed = "";
};

// Fixture for sliders that load their pictures by name. The main bundle root points at the test
// fixtures before a slider is made, and it is cleared again before the base fixture takes the
// window down.
class CXPictureSliderTest : public SliderWindowTest {
protected:
  void SetUp() override {
    SliderWindowTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function. Without this check the code
    // below would go on with a window that may not exist.
    if (HasFatalFailure()) return;
    CFTesting::SetMainBundleRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Fixtures/Bundle");
    mWindow->Show();
    TBTest::RunFor(1.0);  // no double click with a click of another test
  }
  void TearDown() override {
    CFTesting::ClearMainBundleRoot();
    SliderWindowTest::TearDown();
  }

  // Makes a slider in the test's pane from a filled record. It returns null when creation fails,
  // with the result code in outErr if the caller asks for it. The listener and the two drag
  // messages are set only on a slider that was made. A test that makes several disposes of each
  // control itself.
  CXPictureSlider* Make(const Images& inImages, bool inResize, bool inHorizontal, const HIRect& inFrame,
                        SInt32* outErr = nullptr) {
    CXPictureSliderPrms prms;
    prms.mValueMessage = kValueMessage;
    toolkit_test::FillName(prms.mTrackName, inImages.track);
    toolkit_test::FillName(prms.mKnobName, inImages.knob);
    toolkit_test::FillName(prms.mPressedKnobName, inImages.pressed);
    prms.mResizeKnob = inResize ? 1 : 0;
    prms.mHorizontal = inHorizontal ? 1 : 0;
    prms.mImageKind = kCXImageKindPNG;
    CXPictureSlider* slider = nullptr;
    const SInt32 err = CXPictureSlider::Create(nullptr, &prms, inFrame, mPane, &slider, nullptr);
    if (outErr != nullptr) *outErr = err;
    if (slider != nullptr) {
      slider->AddListener(&mReceiver);
      slider->SetStartDragValueMessage(kStartDrag);
      slider->SetEndDragValueMessage(kEndDrag);
    }
    return slider;
  }

  // Sliders are given this object's address as listener. As a fixture member it is destroyed only
  // after TearDown has run.
  SliderReceiver mReceiver;
};

// The knob travels the view's length less its own, and the value scale is one over that travel.
// With a 100-px view and a 20-px knob the travel is 80, so the scale is 1/80. A vertical slider
// counts from the bottom: value 0 puts the knob's top at 80, 0.5 at 40 and 1 at 0.
TEST_F(CXPictureSliderTest, TheKnobIsPlacedForTheValueAlongTheTrack) {
  struct Case {
    const char* name;
    Images images;
    bool resize;
    bool horizontal;
    HIRect frame;
    double value;
    CGRect knob;  // in the view's coordinates
    float scale;
  };
  const Images vertical20{"SliderTrack200.png", "SliderKnob20.png"};
  const Images horizontal{"SliderHTrack.png", "SliderHKnob.png"};
  // Resizing applies the track image's scaling to the knob: a 200-px track in a 100-px view turns
  // a 40-px knob into 20 px. A 20-px track scales by 5, which would make a 100-px knob 500 px
  // long, so it is held at 100. A travel of 0 then gives scale 0 instead of a division by zero.
  // Horizontally, 200 - 20 leaves 180, and value 0.5 puts the knob at 90.
  const Case cases[] = {
      {"VerticalAtZero", vertical20, false, false, CGRectMake(20, 20, 24, 100), 0.0, CGRectMake(0, 80, 24, 20), 1 / 80.0f},
      {"VerticalAtOne", vertical20, false, false, CGRectMake(20, 20, 24, 100), 1.0, CGRectMake(0, 0, 24, 20), 1 / 80.0f},
      {"VerticalAtHalf", vertical20, false, false, CGRectMake(20, 20, 24, 100), 0.5, CGRectMake(0, 40, 24, 20), 1 / 80.0f},
      {"ResizedWithTheTrack", {"SliderTrack200.png", "SliderKnob40.png"}, true, false, CGRectMake(20, 20, 24, 100), 0.0,
       CGRectMake(0, 80, 24, 20), 1 / 80.0f},
      // A knob scaled longer than the view is held at the view's length: it fills the view and never moves.
      {"ResizedLongerThanTheView", {"SliderKnob20.png", "SliderKnob100.png"}, true, false, CGRectMake(20, 20, 24, 100),
       1.0, CGRectMake(0, 0, 24, 100), 0.0f},
      {"AsLongAsTheView", {"SliderTrack200.png", "SliderKnob100.png"}, false, false, CGRectMake(20, 20, 24, 100), 1.0,
       CGRectMake(0, 0, 24, 100), 0.0f},
      {"HorizontalCentredOnTheTrackImage", horizontal, false, true, CGRectMake(20, 20, 200, 30), 0.5,
       CGRectMake(90, 10, 20, 10), 1 / 180.0f},
      {"HorizontalResizedSpansTheHeight", horizontal, true, true, CGRectMake(20, 20, 200, 30), 0.0,
       CGRectMake(0, 0, 20, 30), 1 / 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXPictureSlider* slider = Make(c.images, c.resize, c.horizontal, c.frame);
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->GetValueScale(), c.scale);
    slider->SetSliderNormValue(c.value, nullptr);
    EXPECT_TRUE(CGRectEqualToRect(slider->GetKnobRect(), c.knob))
        << slider->GetKnobRect().origin.x << "," << slider->GetKnobRect().origin.y << " "
        << slider->GetKnobRect().size.width << "x" << slider->GetKnobRect().size.height;
    // A new size places the knob again.
    DisposeControl(slider->GetViewRef());
  }
}

// A press on the track asks for a value at once, before the start-drag message. A press on the
// knob sends the start-drag message first and asks only when the mouse moves.
TEST_F(CXPictureSliderTest, AClickAndADragAskForValuesInTheGesturesOrder) {
  struct Case {
    const char* name;
    bool horizontal;
    HIRect frame;
    double start;
    HIPoint press;
    std::vector<HIPoint> moves;
    std::vector<Sent> sent;
  };
  // A track click centres the knob on the mouse. At y 75 the 20-px knob's top would be 65, so the
  // value is 1 - 65/80 = 0.1875. At x 195 its left edge would be 185, past the travel of 180, so
  // the click asks for 1.0. Drags are held in the same way: 350 px up asks for 1.0 and 1000 px to
  // the left for 0.0.
  const Case cases[] = {
      // Right of the knob, far enough that the knob would pass the end: 1.0, before the start-drag message.
      {"TrackClickToTheEnd", true, CGRectMake(20, 20, 200, 30), 0.0, {195, 15}, {},
       {Value(1.0, 1.0, 0), {kStartDrag, std::nullopt}, {kEndDrag, std::nullopt}}},
      {"TrackClickBelowTheKnob", false, CGRectMake(20, 20, 24, 100), 0.5, {12, 75}, {},
       {Value(0.1875, 0.1875, 0), {kStartDrag, std::nullopt}, {kEndDrag, std::nullopt}}},
      // On the knob: nothing at the press; 10 px up at 1/80 asks for 0.125 more.
      {"KnobDraggedUp", false, CGRectMake(20, 20, 24, 100), 0.5, {12, 50}, {{12, 40}},
       {{kStartDrag, std::nullopt}, Value(0.625, 0.625, 0), {kEndDrag, std::nullopt}}},
      {"KnobDraggedPastTheTop", false, CGRectMake(20, 20, 24, 100), 0.5, {12, 50}, {{12, -300}},
       {{kStartDrag, std::nullopt}, Value(1.0, 1.0, 0), {kEndDrag, std::nullopt}}},
      {"KnobDraggedOutOfTheWindow", true, CGRectMake(20, 20, 200, 30), 0.5, {100, 15}, {{-900, -900}},
       {{kStartDrag, std::nullopt}, Value(0.0, 0.0, 0), {kEndDrag, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Images images = c.horizontal ? Images{"SliderHTrack.png", "SliderHKnob.png"}
                                       : Images{"SliderTrack200.png", "SliderKnob20.png"};
    CXPictureSlider* slider = Make(images, false, c.horizontal, c.frame);
    ASSERT_NE(slider, nullptr);
    slider->SetSliderNormValue(c.start, nullptr);
    // The receiver is shared by all cases, so what the previous one left must go before the lists
    // are compared.
    mReceiver.sent.clear();
    // The press, the moves and the release make up one input script, which RunInput plays. The
    // messages are therefore checked only after it.
    TBTest::Press(slider->GetViewRef(), c.press);
    for (const HIPoint& move : c.moves) TBTest::MoveTo(move, 0.01);
    TBTest::Release(0.01);
    TBTest::RunInput();
    EXPECT_EQ(mReceiver.sent, c.sent);
    EXPECT_EQ(slider->GetSliderNormValue(), c.start);  // the receiver was silent
    // The pressed state has to end with the gesture, even when the release comes outside the
    // window.
    EXPECT_FALSE(slider->IsPressed());
    DisposeControl(slider->GetViewRef());
    TBTest::RunFor(1.0);
  }
}

TEST_F(CXPictureSliderTest, TheKnobFollowsTheAnswerAndIsDrawnPressedWhileHeld) {
  CXPictureSlider* slider =
      Make({"SliderTrack200.png", "SliderKnob20.png", "SliderKnob40.png"}, false, false, CGRectMake(20, 20, 24, 100));
  ASSERT_NE(slider, nullptr);
  mReceiver.answerTo = slider;
  bool pressedWhileHeld = false;
  // The state is sampled while the value message is being delivered, in the middle of the drag.
  // After RunInput the button is up again and there would be nothing left to see.
  mReceiver.onMessage = [&](SInt32 inMessage) {
    if (inMessage == kValueMessage) pressedWhileHeld = slider->IsPressed();
  };
  // At value 0 the knob covers y 80 to 100, so this press lands on it. The move of 40 px up then
  // asks for 40/80 = 0.5, and the receiver's answer puts the knob's top at 40.
  TBTest::Press(slider->GetViewRef(), HIPoint{12, 90});
  TBTest::MoveTo(HIPoint{12, 50}, 0.01);
  TBTest::Release(0.01);
  TBTest::RunInput();
  EXPECT_TRUE(pressedWhileHeld);
  EXPECT_DOUBLE_EQ(slider->GetSliderNormValue(), 0.5);
  EXPECT_EQ(slider->GetKnobRect().origin.y, 40);
}

TEST_F(CXPictureSliderTest, NamesThatAreNotImagesLeaveASliderThatDrawsNothingAndNeverMoves) {
  // A path to the parent folder, a path into a subfolder, a file that is no image, and a missing
  // pressed knob beside a good track and knob. One bad name is enough to refuse the whole slider.
  const Images bad[] = {{"../SliderTrack200.png", "SliderKnob20.png"},
                        {"SliderTrack200.png", "Images/SliderKnob20.png"},
                        {"SliderTrack200.png", "NotAnImage.png"},
                        {"SliderTrack200.png", "SliderKnob20.png", "NoSuchKnob.png"}};
  for (const Images& images : bad) {
    SCOPED_TRACE(std::string(images.track) + " " + images.knob + " " + images.pressed);
    SInt32 err = 0;
    EXPECT_EQ(Make(images, false, false, CGRectMake(20, 20, 24, 100), &err), nullptr);
    EXPECT_EQ(err, paramErr);
  }
  // Without a pressed knob the slider is made; then bad names take its images away.
  CXPictureSlider* slider = Make({"SliderTrack200.png", "SliderKnob20.png"}, false, false, CGRectMake(20, 20, 24, 100));
  ASSERT_NE(slider, nullptr);
  EXPECT_TRUE(slider->HasGraphics());
  // The track name is good and only the knob's is bad, yet the call drops the images the slider
  // already had instead of keeping a mixed set.
  EXPECT_EQ(slider->SetGraphics(CFSTR("SliderTrack200.png"), CFSTR("../x.png"), nullptr, kCXImageKindPNG), paramErr);
  EXPECT_FALSE(slider->HasGraphics());
  EXPECT_EQ(slider->GetValueScale(), 0.0f);
  TBTest::Press(slider->GetViewRef(), HIPoint{12, 50});
  TBTest::MoveTo(HIPoint{12, 10}, 0.01);
  TBTest::Release(0.01);
  TBTest::RunInput();
  // Drag messages may still arrive from the gesture; what must not come is a request for a value.
  for (const Sent& s : mReceiver.sent) EXPECT_NE(s.message, kValueMessage);
}

// Fixture for the rotary slider. Unlike the one above it sets no main bundle root of its own.
class CXRotarySliderTest : public SliderWindowTest {
protected:
  void SetUp() override {
    SliderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mWindow->Show();
    TBTest::RunFor(1.0);
  }
  // The pictures form a numbered series: base "Knob", first 1 and count 64 stand for Knob1.png to
  // Knob64.png. No start-drag or end-drag message is set here, so the lists expected from a
  // gesture hold values only.
  CXRotarySlider* Make(const char* inBase, SInt32 inFirst, SInt32 inCount, SInt32* outErr = nullptr) {
    CXRotarySliderPrms prms;
    prms.mValueMessage = kValueMessage;
    toolkit_test::FillName(prms.mBaseName, inBase);
    prms.mFirstPicture = inFirst;
    prms.mPictureCount = inCount;
    prms.mImageKind = kCXImageKindPNG;
    CXRotarySlider* slider = nullptr;
    const SInt32 err = CXRotarySlider::Create(nullptr, &prms, CGRectMake(20, 20, 40, 40), mPane, &slider, nullptr);
    if (outErr != nullptr) *outErr = err;
    if (slider != nullptr) slider->AddListener(&mReceiver);
    return slider;
  }
  SliderReceiver mReceiver;
};

TEST_F(CXRotarySliderTest, TheValueChoosesThePictureOfTheSeriesAndEachIsDecodedOnce) {
  CXRotarySlider* knob = Make("Knob", 1, 64);
  ASSERT_NE(knob, nullptr);
  struct Case {
    double value;
    const char* picture;
  };
  // The ends of the range show the first and the last picture. The middle, 0.5 * 63 = 31.5
  // pictures after the first, falls between Knob32 and Knob33, and the upper one is expected.
  const Case cases[] = {{0.0, "Knob1.png"}, {1.0, "Knob64.png"}, {0.5, "Knob33.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    knob->SetSliderNormValue(c.value, nullptr);
    EXPECT_EQ(knob->GetShownPictureName(), c.picture);
    EXPECT_NE(knob->GetPicture(), nullptr);
  }
  CGImageRef half = knob->GetPicture();
  knob->SetSliderNormValue(0.0, nullptr);
  knob->SetSliderNormValue(0.5, nullptr);
  // The same reference after going away and coming back means that the decoded picture was kept.
  EXPECT_EQ(knob->GetPicture(), half);
}

// Movement up and to the right adds, movement down and to the left subtracts, and 250 px cover the
// whole range. From 0.5, 25 px up gives 0.6, while 25 px down with 25 px left gives 0.3. Moves
// that add up to 0 leave the value as it is, so nothing is asked for.
TEST_F(CXRotarySliderTest, UpAndRightTurnItUpAndMovesThatCancelOutLeaveIt) {
  struct Case {
    const char* name;
    HIPoint to;
    std::vector<Sent> sent;
  };
  const Case cases[] = {
      {"Up", {20, -5}, {Value(0.6, 0.6, 0)}},
      {"Right", {45, 20}, {Value(0.6, 0.6, 0)}},
      {"DownAndLeft", {-5, 45}, {Value(0.3, 0.3, 0)}},
      {"UpAndLeft", {-5, -5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXRotarySlider* knob = Make("Knob", 1, 64);
    ASSERT_NE(knob, nullptr);
    knob->SetSliderNormValue(0.5, nullptr);
    mReceiver.sent.clear();
    TBTest::Press(knob->GetViewRef(), HIPoint{20, 20});
    TBTest::MoveTo(c.to, 0.01);
    TBTest::Release(0.01);
    TBTest::RunInput();
    EXPECT_EQ(mReceiver.sent, c.sent);
    DisposeControl(knob->GetViewRef());
    TBTest::RunFor(1.0);
  }
}

TEST_F(CXRotarySliderTest, ASeriesThatDoesNotLoadFailsAndShowsNothing) {
  for (const char* base : {"../Knob", "Images/Knob", "NoSuchKnob"}) {
    SCOPED_TRACE(base);
    SInt32 err = 0;
    EXPECT_EQ(Make(base, 1, 64, &err), nullptr);
    EXPECT_EQ(err, paramErr);
  }
  // Made without pictures, a later series that fails leaves it without one.
  CXRotarySlider* knob = Make("Knob", 1, 0);
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->GetPicture(), nullptr);
  // A Pascal string: the first byte is the length, 7 for "../Knob", and has to change with the
  // text.
  const unsigned char bad[] = "\x07../Knob";
  EXPECT_EQ(knob->SetSliderPictures(bad, 1, 64, kCXImageKindPNG), paramErr);
  EXPECT_EQ(knob->GetPicture(), nullptr);
  // Changing the value of a slider without pictures must work too, although there is none to
  // choose.
  knob->SetSliderNormValue(1.0, nullptr);
  EXPECT_EQ(knob->GetPicture(), nullptr);
}

// Here the sliders come from placeholders in the nib, so names, flags and picture numbers are read
// from the placeholder's properties and not from a record filled by the test.
TEST_F(CXRotarySliderTest, NibPlaceholdersGiveTheirRecords) {
  SInt32 err = 0;
  CXPictureSlider* fader =
      CXViewCreator<CXPictureSlider, CXPictureSliderPrms>::Create(Find('PctS', 1), nullptr, 1, &err);
  ASSERT_NE(fader, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(fader->IsElastic(), 1);
  EXPECT_TRUE(fader->HasGraphics());
  // No resize: the knob image's 12 px in the 144-px view.
  EXPECT_TRUE(CGRectEqualToRect(fader->GetKnobRect(), CGRectMake(0, 132, 24, 12)));
  CXRotarySlider* knob = CXViewCreator<CXRotarySlider, CXRotarySliderPrms>::Create(Find('RotS', 1), nullptr, 1, &err);
  ASSERT_NE(knob, nullptr);
  // Nothing has set a value yet, so the knob stands at 0 and shows the first picture of its
  // series.
  EXPECT_EQ(knob->GetShownPictureName(), "SmallKnob1.png");
  EXPECT_EQ(CXPictureSlider::GetProperties(Find('PctS', 1), nullptr), err_NilPointer);
}

}  // namespace
