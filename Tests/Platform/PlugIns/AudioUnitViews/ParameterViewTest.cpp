// The Parameter View over the test units' Delay on the headless host: one row per parameter under the
// parent, a slider changed by the user setting its parameter and telling the other observers, a change
// told elsewhere moving the slider, the observer gone with the component, a view disposed of before its
// component, and the view call's refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Toolbox/SliderPoints.h"
#include "PlugIns/AudioUnitViews/AudioUnitCarbonView.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using namespace platform::au;

// Opens the Delay unit and its view component through the component registry, puts the view into a
// real window and compares its sliders with the unit's parameters in both directions. Setting a
// parameter moves no slider by itself; AUParameterListenerNotify has to tell the observers, and
// the view is one of them. The tests count the observers on the unit to see that the view adds one
// and takes it away again. Units and views are registered before anything is opened and given up
// after everything is closed.
constexpr ComponentDescription kDelay{kAudioUnitType_Effect, kTestDelaySubType, kTestUnitsManufacturer, 0, 0};
constexpr ComponentDescription kView{kAudioUnitCarbonViewComponentType, kTestParameterViewSubType,
                                     kTestUnitsManufacturer, 0, 0};

// Takes the first component that matches and gives null if there is none or it does not open. The
// caller owns the instance and has to close it.
ComponentInstance Open(const ComponentDescription& inDescription) {
  Component component = FindNextComponent(nullptr, &inDescription);
  ComponentInstance instance = nullptr;
  if (component == nullptr || OpenAComponent(component, &instance) != noErr) return nullptr;
  return instance;
}

// The sliders of the view, in their order.
std::vector<ControlRef> Sliders(ControlRef inView) {
  // Walks the subviews from the last one backwards. The tests rely on the result matching the
  // parameter list, slider i belonging to id i; subviews that are no sliders are left out.
  std::vector<ControlRef> sliders;
  for (HIViewRef child = HIViewGetLastSubview(inView); child != nullptr; child = HIViewGetPreviousView(child)) {
    ControlKindRec kind{};
    if (HIViewGetKind(child, &kind) == noErr && kind.kind == 'sldr') sliders.push_back(child);
  }
  return sliders;
}

// The middle of the slider's thumb, in the slider's coordinates.
HIPoint Thumb(ControlRef inSlider) { return PointOf(inSlider, QStyle::SC_SliderHandle); }

// The context is the test's vector, which therefore has to outlive the registration.
void Heard(void* inContext, AudioUnit, AudioUnitParameterID inParameter) {
  static_cast<std::vector<AudioUnitParameterID>*>(inContext)->push_back(inParameter);
}

class ParameterViewTest : public ::testing::Test {
protected:
  // The units have to be registered before Open can find the Delay. If an assertion fails here the
  // test body is skipped but TearDown still runs, hence the null checks there.
  void SetUp() override {
    ASSERT_TRUE(RegisterBuiltInUnits("test"));
    RegisterAudioUnitViews();
    mUnit = Open(kDelay);
    ASSERT_NE(mUnit, nullptr);
    // A Rect is given as top, left, bottom, right: 400 high and 500 wide.
    const Rect bounds{60, 60, 460, 560};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &mWindow), noErr);
    ShowWindow(mWindow);
    ASSERT_EQ(GetRootControl(mWindow, &mRoot), noErr);
  }
  void TearDown() override {
    // The view closes before the unit it observes and before the window that holds its control. A
    // test that closes the component itself sets mView to null, or it would be closed twice here.
    if (mView != nullptr) CloseComponent(mView);
    if (mWindow != nullptr) DisposeWindow(mWindow);
    if (mUnit != nullptr) CloseComponent(mUnit);
    AUTesting::Reset();
    UnregisterAudioUnitViews();
  }
  // Leaves the component in mView for TearDown and returns the control it made. The offered size
  // of 500 by 400 is larger than the view, which lets the frame test tell the two apart.
  ControlRef MakeView() {
    mView = Open(kView);
    EXPECT_NE(mView, nullptr);
    const Float32Point location{10, 20};
    const Float32Point size{500, 400};
    ControlRef control = nullptr;
    EXPECT_EQ(AudioUnitCarbonViewCreate(mView, mUnit, mWindow, mRoot, &location, &size, &control), noErr);
    return control;
  }
  Float32 Value(AudioUnitParameterID inID) {
    // A starting value that shows up in the message if the call fails without writing one.
    Float32 value = -1;
    EXPECT_EQ(AudioUnitGetParameter(mUnit, inID, kAudioUnitScope_Global, 0, &value), noErr);
    return value;
  }
  // Asks for the size in bytes first, then fetches that many ids: 12 bytes make 3 ids of 4 bytes
  // each.
  std::vector<AudioUnitParameterID> Parameters() {
    UInt32 size = 0;
    EXPECT_EQ(AudioUnitGetPropertyInfo(mUnit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size,
                                       nullptr),
              noErr);
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
    EXPECT_EQ(AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(), &size),
              noErr);
    return ids;
  }
  // For this property the parameter's id goes where the element number usually stands.
  AudioUnitParameterInfo Info(AudioUnitParameterID inID) {
    AudioUnitParameterInfo info{};
    UInt32 size = sizeof info;
    EXPECT_EQ(AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, inID, &info, &size),
              noErr);
    return info;
  }

  AudioUnit mUnit = nullptr;
  AudioUnitCarbonView mView = nullptr;
  WindowRef mWindow = nullptr;
  // Belongs to the window and goes with it, so TearDown does not release it.
  ControlRef mRoot = nullptr;
};

TEST_F(ParameterViewTest, ARowPerParameterShowsTheUnitsValuesWhereTheHostPutsIt) {
  const std::vector<AudioUnitParameterID> ids = Parameters();
  ASSERT_EQ(ids.size(), 3u);  // Time, Feedback, Mix
  ControlRef view = MakeView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(HIViewGetSuperview(view), mRoot);
  HIRect frame{};
  HIViewGetFrame(view, &frame);
  EXPECT_EQ(frame.origin.x, 10);
  EXPECT_EQ(frame.origin.y, 20);
  EXPECT_EQ(frame.size.width, 370) << "the view's own size, not the one offered";
  // 8 above, three rows of 28 and 8 below make 100; a fourth parameter would add 28.
  EXPECT_EQ(frame.size.height, 8 + 3 * 28 + 8);
  EXPECT_TRUE(HIViewIsVisible(view));
  const std::vector<ControlRef> sliders = Sliders(view);
  ASSERT_EQ(sliders.size(), ids.size());
  for (ControlRef slider : sliders) EXPECT_TRUE(HIViewIsVisible(slider));
  for (size_t i = 0; i < ids.size(); ++i) {
    const AudioUnitParameterInfo info = Info(ids[i]);
    // The value's place between minimum and maximum, from 0 to 1. The slider shows it in
    // thousandths: a quarter of the way is 250.
    const double fraction = (Value(ids[i]) - info.minValue) / (info.maxValue - info.minValue);
    // The slider holds whole steps, so rounding may put it up to half a step off.
    EXPECT_NEAR(GetControl32BitValue(sliders[i]), fraction * 1000, 0.5) << info.name;
    EXPECT_EQ(GetControl32BitMaximum(sliders[i]), 1000);
  }
}

TEST_F(ParameterViewTest, TheUserMovingASliderSetsItsParameterAndTellsTheOthersAndAChangeToldElsewhereMovesIt) {
  const std::vector<AudioUnitParameterID> ids = Parameters();
  // Later counts are compared with this one, so observers the unit may already have do not matter.
  const size_t before = AUTesting::ObserverCount(mUnit);
  std::vector<AudioUnitParameterID> heard;
  const int other = AddParameterObserver(mUnit, &Heard, &heard);
  ControlRef view = MakeView();
  ASSERT_NE(view, nullptr);
  // One is the test's own observer, the other the view's.
  EXPECT_EQ(AUTesting::ObserverCount(mUnit), before + 2);
  const std::vector<ControlRef> sliders = Sliders(view);
  ASSERT_EQ(sliders.size(), 3u);

  // The user drags the first slider's thumb from its start past its end: the parameter at its maximum,
  // the other observer told of that parameter alone.
  ASSERT_EQ(AudioUnitSetParameter(mUnit, ids[0], kAudioUnitScope_Global, 0, Info(ids[0]).minValue, 0), noErr);
  const AudioUnitParameter first{mUnit, ids[0], kAudioUnitScope_Global, 0};
  // With no sending listener named, the view is told as well, and its slider goes to 0, the start
  // the drag needs.
  ASSERT_EQ(AUParameterListenerNotify(nullptr, nullptr, &first), noErr);
  ASSERT_EQ(GetControl32BitValue(sliders[0]), 0);
  // Drops what the notification above left behind, so that only the drag is recorded from here.
  heard.clear();
  HIRect track{};
  HIViewGetBounds(sliders[0], &track);
  // Positions are in the slider's own coordinates, and the press has to hit the thumb for the
  // moves to drag it.
  TBTest::Press(sliders[0], Thumb(sliders[0]));
  TBTest::MoveTo(HIPoint{track.size.width / 2, track.size.height / 2}, 0.05);
  // 40 past the right edge: the value has to stop at the maximum instead of running beyond it.
  TBTest::MoveTo(HIPoint{track.size.width + 40, track.size.height / 2}, 0.05);
  TBTest::Release(0.05);
  // The input has to be run before the results are read.
  TBTest::RunInput();
  EXPECT_FLOAT_EQ(Value(ids[0]), Info(ids[0]).maxValue);
  ASSERT_FALSE(heard.empty());
  // Compares with a list of equal length filled with the one id, so the number of moves does not
  // matter. An empty list would pass as well, which the assertion before it rules out.
  EXPECT_EQ(heard, std::vector<AudioUnitParameterID>(heard.size(), ids[0])) << "told once a move, of that one alone";
  EXPECT_EQ(GetControl32BitValue(sliders[0]), 1000);

  // Set elsewhere and told: the slider follows; told for every parameter: each follows.
  const AudioUnitParameterInfo mix = Info(ids[2]);
  ASSERT_EQ(AudioUnitSetParameter(mUnit, ids[2], kAudioUnitScope_Global, 0, mix.minValue, 0), noErr);
  const AudioUnitParameter changed{mUnit, ids[2], kAudioUnitScope_Global, 0};
  ASSERT_EQ(AUParameterListenerNotify(nullptr, nullptr, &changed), noErr);
  EXPECT_EQ(GetControl32BitValue(sliders[2]), 0);
  const AudioUnitParameterInfo feedback = Info(ids[1]);
  ASSERT_EQ(AudioUnitSetParameter(mUnit, ids[1], kAudioUnitScope_Global, 0, feedback.maxValue, 0), noErr);
  // Neither this change nor the one before it has been announced; the single notification for any
  // parameter has to bring both sliders up to date.
  ASSERT_EQ(AudioUnitSetParameter(mUnit, ids[0], kAudioUnitScope_Global, 0, Info(ids[0]).minValue, 0), noErr);
  const AudioUnitParameter every{mUnit, kAUParameterListener_AnyParameter, kAudioUnitScope_Global, 0};
  ASSERT_EQ(AUParameterListenerNotify(nullptr, nullptr, &every), noErr);
  EXPECT_EQ(GetControl32BitValue(sliders[0]), 0);
  EXPECT_EQ(GetControl32BitValue(sliders[1]), 1000);

  // The component closed: its observer gone, the sliders left calling nothing.
  ASSERT_EQ(CloseComponent(mView), noErr);
  // Keeps TearDown from closing the component a second time.
  mView = nullptr;
  EXPECT_EQ(AUTesting::ObserverCount(mUnit), before + 1);
  heard.clear();
  // The control is still in the window and can still be dragged. Its thumb stands at 1000, so a
  // drag to the left end would lower the parameter if the slider were still connected.
  TBTest::Press(sliders[1], Thumb(sliders[1]));
  TBTest::MoveTo(HIPoint{0, track.size.height / 2}, 0.05);
  TBTest::Release(0.05);
  TBTest::RunInput();
  EXPECT_FLOAT_EQ(Value(ids[1]), feedback.maxValue);
  EXPECT_TRUE(heard.empty());
  // Removed before the vector it writes to goes out of scope.
  RemoveParameterObserver(mUnit, other);
  DisposeControl(view);
}

TEST_F(ParameterViewTest, AViewDisposedOfBeforeItsComponentLeavesTheComponentToCloseCleanly) {
  const size_t before = AUTesting::ObserverCount(mUnit);
  ControlRef view = MakeView();
  ASSERT_NE(view, nullptr);
  DisposeControl(view);
  const AudioUnitParameter every{mUnit, kAUParameterListener_AnyParameter, kAudioUnitScope_Global, 0};
  // The component still observes the unit at this point, so the notification reaches it with its
  // sliders already gone.
  EXPECT_EQ(AUParameterListenerNotify(nullptr, nullptr, &every), noErr);  // the sliders gone: nothing shown
  ASSERT_EQ(CloseComponent(mView), noErr);
  mView = nullptr;
  // The component's observer goes when the component closes, even though its control was disposed
  // of earlier.
  EXPECT_EQ(AUTesting::ObserverCount(mUnit), before);
}

TEST_F(ParameterViewTest, TheViewCallRefusesWhatIsNoViewAndNullArguments) {
  mView = Open(kView);
  ASSERT_NE(mView, nullptr);
  // Serves as both location and size; the refusals below do not depend on either.
  const Float32Point at{0, 0};
  ControlRef control = nullptr;
  EXPECT_EQ(AudioUnitCarbonViewCreate(mUnit, mUnit, mWindow, mRoot, &at, &at, &control), badComponentInstance)
      << "a unit is no view";
  EXPECT_EQ(AudioUnitCarbonViewCreate(nullptr, mUnit, mWindow, mRoot, &at, &at, &control), badComponentInstance);
  EXPECT_EQ(AudioUnitCarbonViewCreate(mView, nullptr, mWindow, mRoot, &at, &at, &control), paramErr);
  EXPECT_EQ(AudioUnitCarbonViewCreate(mView, mUnit, mWindow, nullptr, &at, &at, &control), paramErr);
  EXPECT_EQ(AudioUnitCarbonViewCreate(mView, mUnit, mWindow, mRoot, &at, &at, nullptr), paramErr);
  EXPECT_EQ(control, nullptr);
  // Location and size may be null, unlike the unit, the parent and the result pointer. This
  // success also shows that the refused calls left the component usable.
  ASSERT_EQ(AudioUnitCarbonViewCreate(mView, mUnit, mWindow, mRoot, nullptr, nullptr, &control), noErr);
  ASSERT_NE(control, nullptr);
  ControlRef second = nullptr;
  // The arguments are valid ones, so the refusal is due to the view that already exists; the exact
  // error is left open.
  EXPECT_NE(AudioUnitCarbonViewCreate(mView, mUnit, mWindow, mRoot, &at, &at, &second), noErr)
      << "one view per component";
  EXPECT_EQ(second, nullptr);
  DisposeControl(control);
}

}  // namespace
