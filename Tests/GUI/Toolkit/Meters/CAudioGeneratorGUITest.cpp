// The strip controller: what each notification of its generator does to the strip's controls (a table
// of messages over one strip in a known state), the gain sliders' messages and their dB display, the
// channel codes, the slider coupling and the link flag, and a generator that goes while bound.
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Core/Text/CNumericalUtilities.h"
#include "MeterTestSupport.h"
#include "Support/CaseName.h"
#include "Toolbox/Events.h"

namespace {

using namespace meter_test;

// Position from 0 to 1 of a dB value on the table the strip's sliders use, so the expected values
// follow the table if it changes. 0 dB gives 6/7 and -6 dB gives 4/7.
double GainNorm(double indB) {
  CTableValueUser scale;
  scale.SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  return scale.TableValue2Norm(indB);
}

// The same position from a linear amplitude: 1.0 is 0 dB and so 6/7, 0.5 is about -6.02 dB and so
// just under 4/7.
double AmpNorm(float inAmplitude) { return GainNorm(CNumericalUtilities::AmpTodB(inAmplitude)); }

// What the strip shows: each side's bar, light, readout and slider, and the button.
struct Shown {
  // Index 0 is the left side and 1 the right, here and in the strip.
  double bar[2];
  bool lit[2];
  double readout[2];
  double slider[2];
  SInt32 button;
};

// Reads the controls themselves and not the controller, so a test compares what a user would see.
// It follows every pointer unchecked, which is why SetUp asserts that each control was made.
Shown Read(const Strip& inStrip) {
  Shown s{};
  for (int c = 0; c < 2; ++c) {
    s.bar[c] = inStrip.bar[c]->GetVMeterValue();
    s.lit[c] = inStrip.light[c]->IsLit();
    s.readout[c] = inStrip.readout[c]->GetShownValue();
    s.slider[c] = inStrip.slider[c]->GetSliderNormValue();
  }
  s.button = inStrip.button->GetValue();
  return s;
}

class CAudioGeneratorGUITest : public MeterWindowTest {
protected:
  // A failed ASSERT here keeps the test body from running, so the tests may use all the controls
  // without checks. The button's log is attached last.
  void SetUp() override {
    MeterWindowTest::SetUp();
    mStrip = MakeStrip(mPane, 12);
    for (int c = 0; c < 2; ++c) {
      ASSERT_NE(mStrip.bar[c], nullptr);
      ASSERT_NE(mStrip.light[c], nullptr);
      ASSERT_NE(mStrip.readout[c], nullptr);
      ASSERT_NE(mStrip.slider[c], nullptr);
    }
    ASSERT_NE(mStrip.button, nullptr);
    // The controls are handed over before the generator is set, so the sliders start at 0 and show
    // no gain yet. SlidersGetTheGainMessagesAndShowTheBoundGain checks that start value, so this
    // order matters to it.
    Bind(mController, mStrip);
    ASSERT_EQ(mController.SetManager(&mGenerator), 0);
    mStrip.button->AddReceiver(&mButtonLog);
  }
  void TearDown() override {
    // Unbound before the base class takes its window down, so no notification can reach controls
    // that are gone.
    mController.SetManager(nullptr);
    MeterWindowTest::TearDown();
  }

  // The strip in a known state: bars and readouts up, both lights lit, sliders at 0 dB, the button off;
  // the generator's gains 0.5 and 0.25, which no slider shows yet.
  void SetKnownState() {
    // The fields in order: left and right level, the two peak counts, the two reset flags. Counts
    // of 1 light both lights.
    const VMeterMsg levels{0.5f, 0.25f, 1, 1, 0, 0};
    mController.DoSetVMeterValue(&levels);
    // Channel code 2 is both sliders.
    mController.DoSetGainSliderdBValue(0.0f, 2);
    CAudioGenerator::SetGainMsg left{0.5f};
    CAudioGenerator::SetGainMsg right{0.25f};
    // Sets the gain directly, not through DoCommand, so no notification goes out and the sliders
    // stay at 0 dB. The rows that reread the gains need this difference: otherwise they could not
    // tell a reread from no action.
    ASSERT_EQ(mGenerator.DoSetChannelGain(&left, 0), 0);
    ASSERT_EQ(mGenerator.DoSetChannelGain(&right, 1), 0);
    // Cleared last, so only messages caused by the tested notification count.
    mButtonLog.messages.clear();
  }

  // Declared before the controller and so destroyed after it.
  CAudioGenerator mGenerator;
  CAudioGeneratorGUI mController;
  Strip mStrip;
  MessageLog mButtonLog;
};

// Which payload goes with the message; kNone passes a null pointer.
enum class Param { kNone, kLevels, kGain, kOn };

// A row holds only a message, its payload and the edits it makes to the known state; what it does
// not edit must stay as it was.
struct NoticeCase {
  const char* name;
  SInt32 message;
  Param param;
  // What changes from the known state.
  void (*expect)(Shown& ioShown);
};

void PrintTo(const NoticeCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CAudioGeneratorGUINotices : public CAudioGeneratorGUITest, public ::testing::WithParamInterface<NoticeCase> {};

// An empty edit means the message must change nothing. The unknown 4242 comes with valid levels,
// so the test shows that the message number decides and not the payload.
const NoticeCase kNoticeCases[] = {
    {"LevelsToBarsAndLights", 101, Param::kLevels,
     [](Shown& s) {
       s.bar[0] = AmpNorm(1.0f);  // above the present level: taken at once; the right one is lower: kept
       s.readout[0] = 0.0;        // the new maximum, 0 dB, shows at once
     }},
    {"LeftGainInDb", 104, Param::kGain, [](Shown& s) { s.slider[0] = AmpNorm(0.125f); }},
    {"RightGainInDb", 105, Param::kGain, [](Shown& s) { s.slider[1] = AmpNorm(0.125f); }},
    {"OnShownOnTheButton", 108, Param::kOn, [](Shown& s) { s.button = 1; }},
    {"UndoRereadsBothGains", 113, Param::kNone,
     [](Shown& s) {
       // The gains 0.5 and 0.25 come from the generator, since messages 113, 114 and 115 bring no
       // payload.
       s.slider[0] = AmpNorm(0.5f);
       s.slider[1] = AmpNorm(0.25f);
     }},
    {"ProjectReadRereadsBothGains", 114, Param::kNone,
     [](Shown& s) {
       s.slider[0] = AmpNorm(0.5f);
       s.slider[1] = AmpNorm(0.25f);
     }},
    {"ResetRereadsBothGains", 115, Param::kNone,
     [](Shown& s) {
       s.slider[0] = AmpNorm(0.5f);
       s.slider[1] = AmpNorm(0.25f);
     }},
    {"PeaksOff", 119, Param::kNone,
     [](Shown& s) {
       // Lights and readouts go back, while the bars keep their levels.
       s.lit[0] = s.lit[1] = false;
       s.readout[0] = s.readout[1] = -96.0;
     }},
    {"DischargeIgnored", 109, Param::kNone, [](Shown&) {}},
    {"SendsOnIgnored", 111, Param::kOn, [](Shown&) {}},
    {"UnknownIgnored", 4242, Param::kLevels, [](Shown&) {}},
};

// The expectation starts from a reading of the strip itself, and the row's edits go on top. Any
// control that moves without being named therefore fails the comparison.
TEST_P(CAudioGeneratorGUINotices, ChangeOnlyWhatTheMessageNames) {
  const NoticeCase& row = GetParam();
  SetKnownState();
  Shown expected = Read(mStrip);
  row.expect(expected);
  // Left rises from 0.5 to 1.0. Right falls from 0.25 (about -12 dB) to 0.1 (-20 dB) and is kept,
  // as no reset flag is set. The peak counts of 0 must not put out the lit lights.
  const VMeterMsg levels{1.0f, 0.1f, 0, 0, 0, 0};
  const CAudioGenerator::SetGainMsg gain{0.125f};
  const UInt8 on = 1;
  // Each branch is cast to const void*, because pointers to different types have no common type in
  // a conditional expression.
  const void* param = row.param == Param::kLevels ? static_cast<const void*>(&levels)
                      : row.param == Param::kGain ? static_cast<const void*>(&gain)
                      : row.param == Param::kOn   ? static_cast<const void*>(&on)
                                                  : nullptr;
  mController.ListenFromManager(row.message, param);
  const Shown after = Read(mStrip);
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(after.bar[c], expected.bar[c], 1e-6);
    EXPECT_EQ(after.lit[c], expected.lit[c]);
    EXPECT_NEAR(after.slider[c], expected.slider[c], 1e-6);
  }
  for (int c = 0; c < 2; ++c) EXPECT_NEAR(after.readout[c], expected.readout[c], 1e-5) << c;
  EXPECT_EQ(after.button, expected.button);
  EXPECT_TRUE(mButtonLog.messages.empty()) << "showing a state sends no message";
}

INSTANTIATE_TEST_SUITE_P(Messages, CAudioGeneratorGUINotices, ::testing::ValuesIn(kNoticeCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

// A count of 1 or more turns a light on, and a count of 0 leaves it as it is: row three sends 0
// for the left side and its light stays lit. In the table above it is message 119 that puts the
// lights out.
TEST_F(CAudioGeneratorGUITest, ClipLightsGoOnFromAPeakCountOfOneAndNeverOffFromLevels) {
  struct Row {
    UInt32 leftRun, rightRun;
    bool leftLit, rightLit;
  };
  // In order: each row's lights start as the row before left them.
  const Row rows[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 0, true, false}, {0, 7, true, true}};
  // The strip is not reset between rows; the expected values build on each other, so their order
  // matters.
  for (const Row& r : rows) {
    const VMeterMsg levels{0.1f, 0.1f, r.leftRun, r.rightRun, 0, 0};
    mController.ListenFromManager(kAudioGenMsg_VMeter, &levels);
    EXPECT_EQ(mStrip.light[0]->IsLit(), r.leftLit) << r.leftRun;
    EXPECT_EQ(mStrip.light[1]->IsLit(), r.rightLit) << r.rightRun;
  }
}

// Both bars stand at 0.5 when levels of 0 arrive with only the left reset flag set. The left bar
// drops to 0; the right one ignores the lower level and stays.
TEST_F(CAudioGeneratorGUITest, ResetFlagsDropTheirOwnBarOnly) {
  const VMeterMsg up{0.5f, 0.5f, 0, 0, 0, 0};
  mController.DoSetVMeterValue(&up);
  const VMeterMsg discharge{0.0f, 0.0f, 0, 0, 1, 0};
  mController.DoSetVMeterValue(&discharge);
  EXPECT_EQ(mStrip.bar[0]->GetVMeterValue(), 0.0f);
  EXPECT_NEAR(mStrip.bar[1]->GetVMeterValue(), AmpNorm(0.5f), 1e-6);
}

// The right slider's messages are the left one's plus 1: 104 and 105 for the value, 102 and 103
// for the start of a drag, 106 and 107 for its end.
TEST_F(CAudioGeneratorGUITest, SlidersGetTheGainMessagesAndShowTheBoundGain) {
  EXPECT_EQ(mStrip.slider[0]->GetValueMessage(), 104);
  EXPECT_EQ(mStrip.slider[0]->GetStartDragValueMessage(), 102);
  EXPECT_EQ(mStrip.slider[0]->GetEndDragValueMessage(), 106);
  EXPECT_EQ(mStrip.slider[1]->GetValueMessage(), 105);
  EXPECT_EQ(mStrip.slider[1]->GetStartDragValueMessage(), 103);
  EXPECT_EQ(mStrip.slider[1]->GetEndDragValueMessage(), 107);
  EXPECT_EQ(mStrip.button->GetValueMessage(), 108);
  // Handed over before the generator was bound, they show nothing yet; handed over while bound, they show
  // its gains at once: 1.0 is 0 dB (6/7).
  EXPECT_EQ(mStrip.slider[0]->GetSliderNormValue(), 0.0);
  mController.SetGainSliderGUIs(mStrip.slider[0], mStrip.slider[1]);
  EXPECT_NEAR(mStrip.slider[0]->GetSliderNormValue(), 6.0 / 7.0, 1e-9);
  CAudioGenerator::SetGainMsg silent{0.0f};
  // Set directly and so without an echo; only the hand-over that follows can bring the slider to
  // the new gain.
  ASSERT_EQ(mGenerator.DoSetChannelGain(&silent, 1), 0);
  mController.SetGainSliderGUIs(mStrip.slider[0], mStrip.slider[1]);
  EXPECT_EQ(mStrip.slider[1]->GetSliderNormValue(), 0.0) << "a gain of 0 is -400 dB, the slider's bottom";
  // A command through the generator reaches the strip as its notification.
  CAudioGenerator::SetGainMsg half{0.5f};
  // Unlike DoSetChannelGain, DoCommand notifies the bound controller, so the slider follows
  // without being handed over again. Its table value is in dB, about -6.02 for 0.5.
  ASSERT_EQ(mGenerator.DoCommand(kAudioGenCmd_SetLeftGain, &half), 0);
  EXPECT_NEAR(mStrip.slider[0]->GetSliderTableValue(), CNumericalUtilities::AmpTodB(0.5f), 1e-4);
}

// Code 0 is left, 1 is right and 2 is both; other codes, up to 0xFFFF, move nothing and do not
// fall back to a side.
TEST_F(CAudioGeneratorGUITest, ChannelCodesPickTheSliders) {
  struct Row {
    UInt16 code;
    bool left, right;
  };
  const Row rows[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false}, {0xFFFF, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    // Puts both sliders at the bottom, so a position left by the row before cannot pass for a hit.
    mController.DoSetGainSliderNormValue(0.0f, 2);
    mController.DoSetGainSliderdBValue(-6.0f, r.code);
    EXPECT_EQ(mStrip.slider[0]->GetSliderNormValue() == 4.0 / 7.0, r.left);
    EXPECT_EQ(mStrip.slider[1]->GetSliderNormValue() == 4.0 / 7.0, r.right);
    // 0.25 is exact in float and in double, so it can be compared with ==.
    mController.DoSetGainSliderNormValue(0.25f, r.code);
    EXPECT_EQ(mStrip.slider[0]->GetSliderNormValue() == 0.25, r.left);
    EXPECT_EQ(mStrip.slider[1]->GetSliderNormValue() == 0.25, r.right);
  }
}

// Showing a state must not send the button's message. Afterwards its broadcasting is as it was
// before: on in the first half, off in the second, where the owner had stopped it. Simply turning
// it on again would break the second half.
TEST_F(CAudioGeneratorGUITest, TheButtonShowsTheStateWithoutTellingAndKeepsItsBroadcasting) {
  EXPECT_FALSE(mController.IsTurnedON());
  mController.DoTurnOn(1);
  EXPECT_TRUE(mController.IsTurnedON());
  EXPECT_TRUE(mButtonLog.messages.empty());
  EXPECT_TRUE(mStrip.button->IsBroadcasting());
  mStrip.button->StopBroadcasting();
  mController.DoTurnOn(0);
  EXPECT_FALSE(mController.IsTurnedON());
  EXPECT_FALSE(mStrip.button->IsBroadcasting()) << "a button its owner silenced stays silent";
}

// Sends each message that changes something in the table above, once with a payload and once with
// null. With neither controls nor payload the answer is still 0.
TEST_F(CAudioGeneratorGUITest, AControllerWithoutControlsIgnoresEveryMessage) {
  CAudioGeneratorGUI bare;
  ASSERT_EQ(bare.SetManager(&mGenerator), 0);
  // Peak counts and reset flags are set too, so that lights and resets are asked for as well as
  // levels.
  const VMeterMsg levels{1.0f, 1.0f, 3, 3, 1, 1};
  const float gain = 0.5f;
  const UInt8 on = 1;
  for (SInt32 message : {101, 104, 105, 108, 113, 114, 115, 119}) {
    const void* param = message == 101 ? static_cast<const void*>(&levels)
                        : message == 108 ? static_cast<const void*>(&on)
                                         : static_cast<const void*>(&gain);
    EXPECT_EQ(bare.ListenFromManager(message, param), 0) << message;
    EXPECT_EQ(bare.ListenFromManager(message, nullptr), 0) << message;
  }
  EXPECT_FALSE(bare.IsTurnedON());
  bare.SetVMeterGUIsTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  EXPECT_EQ(bare.DoSetVMeterValue(nullptr), 0);
}

// The generator is on the heap so that it can go while the strip still refers to it.
TEST_F(CAudioGeneratorGUITest, AGeneratorThatGoesLeavesTheStripUnbound) {
  auto generator = std::make_unique<CAudioGenerator>();
  CAudioGeneratorGUI strip;
  Bind(strip, mStrip);
  ASSERT_EQ(strip.SetManager(generator.get()), 0);
  EXPECT_EQ(strip.GetAudioGenerator(), generator.get());
  // Its end must clear the strip's pointer. The two calls at the end of the test both want the
  // generator's gains and would otherwise read from a destroyed object.
  generator.reset();
  EXPECT_EQ(strip.GetManager(), nullptr);
  EXPECT_EQ(strip.GetAudioGenerator(), nullptr);
  strip.ListenFromManager(kAudioGenMsg_UndoRestored, nullptr);  // nothing to read the gains from
  strip.SetGainSliderGUIs(mStrip.slider[0], mStrip.slider[1]);
}

// moved is the new position of the dragged slider, before its old one, other the position of the
// slider that follows, and expected where that one goes.
struct SlaveCase {
  const char* name;
  double moved, before, other, expected;
};

void PrintTo(const SlaveCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CAudioGeneratorGUISlave : public ::testing::TestWithParam<SlaveCase> {};

// The follower keeps the ratio: 0.4 * 0.6 / 0.5 = 0.48. From 0 there is no ratio, and the expected
// 0.65 equals 0.5 + 0.3 * (1 - 0.5), the same share of the way left to the top. Results are held
// to 0 to 1: 0.8 * 1.0 / 0.5 = 1.6 becomes 1.0. Not-a-number counts as the bottom and infinity as
// the top, so neither reaches a slider.
const SlaveCase kSlaveCases[] = {
    {"SameRatio", 0.6, 0.5, 0.4, 0.48},
    {"FromZeroWithTheOtherAtZero", 0.7, 0.0, 0.0, 0.7},
    {"FromZeroWithTheOtherUp", 0.3, 0.0, 0.5, 0.65},
    {"DownByTheSameRatio", 0.25, 0.5, 0.4, 0.2},
    {"ToTheBottom", 0.0, 0.5, 0.4, 0.0},
    {"HeldAtTheTop", 1.0, 0.5, 0.8, 1.0},
    {"NotANumberIsTheBottom", std::numeric_limits<double>::quiet_NaN(), 0.5, 0.4, 0.0},
    {"InfiniteIsTheTop", std::numeric_limits<double>::infinity(), 0.0, 0.5, 1.0},
};

// The rule is a static function of three numbers, so this suite needs no window, strip or
// generator.
TEST_P(CAudioGeneratorGUISlave, OtherSliderPosition) {
  const SlaveCase& row = GetParam();
  EXPECT_NEAR(CAudioGeneratorGUI::GetSlaveSliderValue(row.moved, row.before, row.other), row.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Positions, CAudioGeneratorGUISlave, ::testing::ValuesIn(kSlaveCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

// Shift reverses the link flag for as long as it is held: linked with Shift moves one channel,
// unlinked with Shift moves both. Option and Command do not count here.
TEST(CAudioGeneratorGUICoupling, LinkFlagXorShiftMovesBothChannels) {
  struct Row {
    UInt8 link;
    UInt32 modifiers;
    bool both;
  };
  const Row rows[] = {{1, 0, true},
                      {1, shiftKey, false},
                      {0, 0, false},
                      {0, shiftKey, true},
                      {1, optionKey | cmdKey, true},
                      {0, optionKey, false}};
  // The flag is static and shared by all strips, so a value left behind would reach other tests.
  // It is put back at the end, and the check for 1 needs every earlier test to do the same.
  const UInt8 saved = CAudioGeneratorGUI::GetLinkLRSlidersCntrlsFlag();
  EXPECT_EQ(saved, 1) << "linked at start";
  for (const Row& r : rows) {
    CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(r.link);
    TBTest::SetModifiers(r.modifiers);
    EXPECT_EQ(CAudioGeneratorGUI::MustSetAlsoOtherChannelGain(), r.both) << int(r.link) << " " << r.modifiers;
  }
  CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(saved);
}

}  // namespace
