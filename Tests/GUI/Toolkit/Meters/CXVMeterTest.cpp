// The meters: the bar's attack and accelerating decay (a table of tick scripts), silence, bad levels and
// a clock that wraps; the clip light's release and its click; the readout's hold, its follow, its reset by a
// click that clears every strip of the generator; the records through the creation event and nib
// placeholders; the bar's drawing from its images, one of them missing.
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "MeterTestSupport.h"
#include "Support/CaseName.h"
#include "System/Testing/SystemTesting.h"
#include "System/Ticks.h"

namespace {

using namespace meter_test;

// The amplitude at that many dB.
float Amp(double indB) { return static_cast<float>(std::pow(10.0, indB / 20.0)); }

// Moves the test clock, so holds and decays of many seconds need no waiting. The tests then call
// DoTimePoll themselves where a view has to notice the new time.
void Ticks(UInt32 inTicks) { TBTest::AdvanceTicks(inTicks); }

// --- The bar ---

// One step of a bar's script: a level handed over (amplitude in dB on a linear scale of -100 .. 0 dB, so
// that the level is (dB + 100) / 100), the clock moved on and a poll, and the level expected after it.
struct Step {
  // kLevel hands over a level with the reset flag 0, kDischarge one with the flag 1, and
  // kPollAfter moves the clock and polls.
  enum Kind { kLevel, kDischarge, kPollAfter } kind;
  double value;  // dB, or ticks before the poll
  double expected;
};

struct BarCase {
  const char* name;
  std::vector<Step> steps;
};

// The factors of the first three decay steps. Each step of 4 ticks lowers the factor by 4 / 500 =
// 0.008, giving 0.975, 0.967 and 0.959. A level of 0.5 therefore falls to 0.4875, then about
// 0.4714, then about 0.4521.
const double k1 = 0.975;
const double k2 = 0.975 - 4.0 / 500;
const double k3 = 0.975 - 8.0 / 500;

// On this scale -50 dB is (-50 + 100) / 100 = 0.5. In the equal-level row the two waits of 2 ticks
// add up to 4, so the decay goes on as if the second level had not come. A higher level starts
// again at k1. In the floor row 0.0001025 * 0.975 falls just below 0.0001 and must become 0. The
// reset flag drops a lit bar to 0 and ignores the level that came with it, but a silent bar takes
// that level.
const BarCase kBarCases[] = {
    {"JumpsUpAtOnceAndKeepsALowerLevel",
     {{Step::kLevel, -50, 0.5}, {Step::kLevel, -70, 0.5}, {Step::kLevel, -20, 0.8}}},
    {"NothingDecaysBeforeFourTicks", {{Step::kLevel, -50, 0.5}, {Step::kPollAfter, 3, 0.5}}},
    {"DecaysFasterAtEveryStep",
     {{Step::kLevel, -50, 0.5},
      {Step::kPollAfter, 4, 0.5 * k1},
      {Step::kPollAfter, 4, 0.5 * k1 * k2},
      {Step::kPollAfter, 4, 0.5 * k1 * k2 * k3}}},
    {"AnEqualLevelNeitherReattacksNorRestartsTheDecay",
     {{Step::kLevel, -50, 0.5},
      {Step::kPollAfter, 2, 0.5},
      {Step::kLevel, -50, 0.5},
      {Step::kPollAfter, 2, 0.5 * k1},
      {Step::kPollAfter, 4, 0.5 * k1 * k2}}},
    {"AHigherLevelRestartsTheDecay",
     {{Step::kLevel, -50, 0.5},
      {Step::kPollAfter, 4, 0.5 * k1},
      {Step::kLevel, -40, 0.6},
      {Step::kPollAfter, 4, 0.6 * k1}}},
    {"BelowTheFloorIsSilenceAndStays",
     {{Step::kLevel, -99.98975, 0.0001025}, {Step::kPollAfter, 4, 0.0}, {Step::kPollAfter, 400, 0.0}}},
    {"ResetFlagDropsAtOnce", {{Step::kLevel, -50, 0.5}, {Step::kDischarge, -20, 0.0}}},
    {"ResetFlagOnASilentBarTakesTheLevel", {{Step::kDischarge, -50, 0.5}}},
};

void PrintTo(const BarCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CXVMeterBar : public MeterWindowTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(CXVMeterBar, FollowsTheScript) {
  CXVMeter* bar = MakeBar(mPane, CGRectMake(12, 12, 8, 120));
  ASSERT_NE(bar, nullptr);
  // Minimum and maximum without a table give the linear scale that the scripts count on.
  bar->SetTableMinValue(-100);
  bar->SetTableMaxValue(0);
  int index = 0;
  for (const Step& step : GetParam().steps) {
    // Adds the step's index to a failure, since all steps of a script share the same checks.
    SCOPED_TRACE(index++);
    if (step.kind == Step::kPollAfter) {
      Ticks(static_cast<UInt32>(step.value));
      bar->DoTimePoll(nullptr);
    } else {
      // The bar takes an amplitude and turns it into dB itself, so the script's dB value is
      // converted first.
      bar->SetVMeterValue(Amp(step.value), step.kind == Step::kDischarge ? 1 : 0);
    }
    // Silence must be exactly 0; the tolerance used for the other levels would let a tiny
    // remainder pass.
    if (step.expected == 0.0) {
      EXPECT_EQ(bar->GetVMeterValue(), 0.0f);
    } else {
      EXPECT_NEAR(bar->GetVMeterValue(), step.expected, 2e-6);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, CXVMeterBar, ::testing::ValuesIn(kBarCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

TEST_F(MeterWindowTest, BadLevelsKeepTheBarInItsBounds) {
  struct Row {
    float amplitude;
    double expected;
  };
  // NaN, negative and zero amplitudes must all end at the bottom. An amplitude of 4 is about +12
  // dB, beyond the table's last entry, and stops at 1.
  const Row rows[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0},
                      {-0.5f, 0.0},
                      {-std::numeric_limits<float>::infinity(), 0.0},
                      {0.0f, 0.0},
                      {4.0f, 1.0},  // +12 dB: the scale's end is +6
                      {std::numeric_limits<float>::infinity(), 1.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.amplitude);
    // A new bar for each row: a bar keeps its level when a lower one comes, so a reused bar would
    // carry one row's result into the next.
    CXVMeter* bar = MakeBar(mPane, CGRectMake(12, 12, 8, 120));
    ASSERT_NE(bar, nullptr);
    bar->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
    bar->SetVMeterValue(r.amplitude, 0);
    EXPECT_EQ(bar->GetVMeterValue(), r.expected);
  }
  // A table of one entry: every level is its only value.
  CXVMeter* bar = MakeBar(mPane, CGRectMake(12, 12, 8, 120));
  CXVMeterPeakValue* readout = MakeReadout(mPane, CGRectMake(30, 12, 44, 16));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(readout, nullptr);
  bar->SetPeakTextCntrl(readout);
  // With one entry there are no two neighbours to interpolate between. The bar's position just has
  // to stay within 0 .. 1, while the readout has to show the entry itself.
  const double single[] = {-12.0};
  bar->SetTable(single, 1);
  for (float amplitude : {0.0f, 0.5f, 8.0f}) {
    bar->SetVMeterValue(amplitude, 0);
    EXPECT_GE(bar->GetVMeterValue(), 0.0f);
    EXPECT_LE(bar->GetVMeterValue(), 1.0f);
    EXPECT_EQ(readout->GetShownValue(), -12.0);
  }
}

TEST_F(MeterWindowTest, TheDecayCountsOnAcrossTheClocksWrap) {
  CXVMeter* bar = MakeBar(mPane, CGRectMake(12, 12, 8, 120));
  ASSERT_NE(bar, nullptr);
  bar->SetTableMinValue(-100);
  bar->SetTableMaxValue(0);
  // Brings the clock to 0xFFFFFFFE. Three ticks later it reads 1 and four ticks later 2. Unsigned
  // subtraction still gives 3 and 4 elapsed ticks, so the bar holds at the first poll and decays
  // at the second; comparing the raw times would go wrong here.
  SystemTesting::Advance(0xFFFFFFFFu - TickCount() - 1);  // two ticks before the wrap
  bar->SetVMeterValue(Amp(-50), 0);
  Ticks(3);
  bar->DoTimePoll(nullptr);
  EXPECT_FLOAT_EQ(bar->GetVMeterValue(), 0.5f);
  Ticks(1);
  ASSERT_LT(TickCount(), 10u) << "the clock wrapped";
  bar->DoTimePoll(nullptr);
  EXPECT_NEAR(bar->GetVMeterValue(), 0.5 * k1, 2e-6);
}

TEST_F(MeterWindowTest, TheReadoutTakesACopyOfTheBarsTable) {
  CXVMeter* bar = MakeBar(mPane, CGRectMake(12, 12, 8, 120));
  CXVMeterPeakValue* readout = MakeReadout(mPane, CGRectMake(30, 12, 44, 16));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(readout, nullptr);
  // The release time belongs to the readout, so the bar reports a missing object until one is
  // linked.
  EXPECT_EQ(bar->SetPeakTextCntrlRelTime(30), kResultMissingObject);
  bar->SetPeakTextCntrl(readout);
  EXPECT_EQ(bar->SetPeakTextCntrlRelTime(30), 0);
  EXPECT_EQ(readout->GetReleaseTime(), 30);
  // The table is set on the bar alone, after the readout was linked. The readout's length, its
  // field's limits of -96 and 6 and its lowest value all come from that call.
  bar->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  EXPECT_EQ(readout->GetTableLength(), kAudioGenGUIGainTableCount);
  EXPECT_EQ(readout->GetField()->GetMinimumD(), -96.0);
  EXPECT_EQ(readout->GetField()->GetMaximumD(), 6.0);
  EXPECT_EQ(readout->GetShownValue(), -96.0);
  EXPECT_EQ(FieldText(readout), "-INF");
  // Nothing came in: the hold running out brings nothing back.
  Ticks(400);
  readout->DoTimePoll(nullptr);
  EXPECT_EQ(FieldText(readout), "-INF");
}

// --- The clip light ---

struct LightCase {
  const char* name;
  // In ticks; zero or a negative number means that the light does not go out by time.
  SInt32 release;
  UInt8 keep;
  UInt32 ticks;
  bool lit;
};

// The first two rows fix the boundary: the light is still lit when exactly 60 ticks have passed
// and out at 61. The other rows wait 100000 ticks to show that nothing releases it.
const LightCase kLightCases[] = {
    {"LitThroughItsReleaseTime", 60, 0, 60, true},
    {"OutOnceItHasPassed", 60, 0, 61, false},
    {"ReleaseTimeZeroKeepsIt", 0, 0, 100000, true},
    {"NegativeReleaseTimeKeepsIt", -1, 0, 100000, true},
    {"KeepFlagKeepsIt", 60, 1, 100000, true},
};

void PrintTo(const LightCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CXVMeterPeakRelease : public MeterWindowTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(CXVMeterPeakRelease, AfterTicks) {
  const LightCase& row = GetParam();
  CXVMeterPeak* light = MakeLight(mPane, CGRectMake(12, 12, 8, 6));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->GetReleaseTime(), 60);
  light->SetReleaseTime(row.release);
  // The flag is set through the readout's class, yet it holds the lights as well. It is static and
  // shared by all meters, so the test puts it back to 0 at the end; otherwise later tests would
  // inherit it.
  CXVMeterPeakValue::SetKeepValueOnPeak(row.keep);
  light->SetVMeterPeakOnOff(1);
  Ticks(row.ticks);
  light->DoTimePoll(nullptr);
  EXPECT_EQ(light->IsLit(), row.lit);
  EXPECT_EQ(light->IsVMeterPeakStillOn(), row.lit);
  CXVMeterPeakValue::SetKeepValueOnPeak(0);
}

INSTANTIATE_TEST_SUITE_P(Lights, CXVMeterPeakRelease, ::testing::ValuesIn(kLightCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

// At the first check 100 ticks have passed since the light came on but 50 since it was turned on
// again, so it stays lit. With 11 more it is 61, past the default release of 60.
TEST_F(MeterWindowTest, TurningALitLightOnAgainRestartsItsRelease) {
  CXVMeterPeak* light = MakeLight(mPane, CGRectMake(12, 12, 8, 6));
  ASSERT_NE(light, nullptr);
  light->SetVMeterPeakOnOff(1);
  Ticks(50);
  light->SetVMeterPeakOnOff(1);
  Ticks(50);
  EXPECT_TRUE(light->IsVMeterPeakStillOn());
  Ticks(11);
  EXPECT_FALSE(light->IsVMeterPeakStillOn());
}

// --- The readout ---

struct HoldCase {
  const char* name;
  // In ticks: 180 are three seconds. A negative value means that the maximum is held without end.
  SInt32 release;
  UInt8 keep;
  bool follows;  // whether the lower level shows once the hold has run out
};

const HoldCase kHoldCases[] = {
    {"FollowsAfterThreeSeconds", 180, 0, true},
    {"NegativeReleaseHoldsTheMaximum", -1, 0, false},
    {"KeepFlagHoldsTheMaximum", 180, 1, false},
};

void PrintTo(const HoldCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class CXVMeterPeakValueHold : public MeterWindowTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(CXVMeterPeakValueHold, ANewMaximumShowsAtOnce) {
  const HoldCase& row = GetParam();
  CXVMeter* bar = MakeBar(mPane, CGRectMake(12, 12, 8, 120));
  CXVMeterPeakValue* readout = MakeReadout(mPane, CGRectMake(30, 12, 44, 16));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(readout, nullptr);
  EXPECT_EQ(readout->GetReleaseTime(), 180);
  bar->SetPeakTextCntrl(readout);
  bar->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  readout->SetReleaseTime(row.release);
  CXVMeterPeakValue::SetKeepValueOnPeak(row.keep);
  // The readout takes a position on the scale, not an amplitude: 4/7 is the table's entry for -6
  // dB and 2/7 the one for -24 dB.
  readout->SetVMeterValue(4.0f / 7);  // -6 dB
  EXPECT_EQ(readout->GetShownValue(), -6.0);
  EXPECT_EQ(FieldText(readout), "-6.0");
  // A lower level does not show while the maximum is held, but it is remembered: it is what
  // appears when the hold runs out.
  readout->SetVMeterValue(2.0f / 7);  // -24 dB
  Ticks(180);
  readout->DoTimePoll(nullptr);
  EXPECT_EQ(readout->GetShownValue(), -6.0) << "held for 180 ticks";
  // One tick past the 180 ends the hold. Rows with a negative release or the keep flag go on
  // showing -6.
  Ticks(1);
  readout->DoTimePoll(nullptr);
  EXPECT_NEAR(readout->GetShownValue(), row.follows ? -24.0 : -6.0, 1e-6);
  // A higher level needs no hold to run out, so this must show at once in every row.
  readout->SetVMeterValue(6.0f / 7);  // 0 dB
  EXPECT_NEAR(readout->GetShownValue(), 0.0, 1e-6);
  // The flag is static; leaving it set would change the tests that follow.
  CXVMeterPeakValue::SetKeepValueOnPeak(0);
}

INSTANTIATE_TEST_SUITE_P(Holds, CXVMeterPeakValueHold, ::testing::ValuesIn(kHoldCases),
                         [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.name); });

// Two strips of one generator: a click on a light or a readout of one clears both.
class MeterClicks : public MeterWindowTest {
protected:
  // Builds two complete strips on one generator and then sends both a full-scale level. Lights and
  // readouts are given the generator themselves, apart from the controllers, because a click
  // starts at them and has to reach the other strip through it.
  void SetUp() override {
    MeterWindowTest::SetUp();
    for (int s = 0; s < 2; ++s) {
      mStrips[s] = MakeStrip(mPane, 12 + 150 * s);
      Bind(mControllers[s], mStrips[s]);
      ASSERT_EQ(mControllers[s].SetManager(mGenerator.get()), 0);
      for (int c = 0; c < 2; ++c) {
        ASSERT_NE(mStrips[s].light[c], nullptr);
        ASSERT_NE(mStrips[s].readout[c], nullptr);
        ASSERT_EQ(mStrips[s].light[c]->SetManager(mGenerator.get()), 0);
        ASSERT_EQ(mStrips[s].readout[c]->SetManager(mGenerator.get()), 0);
      }
    }
    const VMeterMsg clipped{1.0f, 1.0f, 2, 2, 0, 0};
    // After this broadcast both strips stand at 0 dB with their lights lit, the state that each
    // test of this fixture starts from. The const_cast is needed because the call takes a plain
    // pointer.
    mGenerator->BroadcastMessageToGUI(kAudioGenMsg_VMeter, const_cast<VMeterMsg*>(&clipped), 0, true);
  }
  // The generator goes while the views and controllers bound to it still exist. A test that
  // already destroyed it loses nothing, since resetting an empty pointer does nothing.
  void TearDown() override {
    mGenerator.reset();
    MeterWindowTest::TearDown();
  }
  // Clearing touches lights and readouts but not the bars: they stay at 6/7, the position of 0 dB
  // in the gain table.
  void ExpectAllCleared() {
    for (const Strip& strip : mStrips) {
      for (int c = 0; c < 2; ++c) {
        EXPECT_FALSE(strip.light[c]->IsLit());
        EXPECT_EQ(strip.readout[c]->GetShownValue(), -96.0);
        EXPECT_EQ(FieldText(strip.readout[c]), "-INF");
        EXPECT_NEAR(strip.bar[c]->GetVMeterValue(), 6.0 / 7, 1e-6) << "bars keep their level";
      }
    }
  }

  // Held by pointer so that a test can destroy the generator while the strips live on.
  std::unique_ptr<CAudioGenerator> mGenerator = std::make_unique<CAudioGenerator>();
  Strip mStrips[2];
  CAudioGeneratorGUI mControllers[2];
};

TEST_F(MeterClicks, ALitStripShowsItsPeaks) {
  for (const Strip& strip : mStrips) {
    for (int c = 0; c < 2; ++c) {
      EXPECT_TRUE(strip.light[c]->IsLit());
      EXPECT_NEAR(strip.readout[c]->GetShownValue(), 0.0, 1e-6);
    }
  }
}

TEST_F(MeterClicks, AClickOnALightClearsEveryStripOfTheGenerator) {
  TBTest::ClickAt(mStrips[1].light[0]->GetViewRef(), CGPointMake(4, 3));
  TBTest::RunInput();
  ExpectAllCleared();
}

TEST_F(MeterClicks, AClickOnAReadoutClearsEveryStripOfTheGenerator) {
  // The click goes to the field inside the readout, since that is the view under the mouse; the
  // readout learns of it by a message from the field.
  TBTest::ClickAt(mStrips[0].readout[1]->GetField()->GetViewRef(), CGPointMake(22, 8));
  TBTest::RunInput();
  ExpectAllCleared();
}

TEST_F(MeterClicks, MessageFourSevenTwoTwoFromTheFieldIsAClick) {
  // The same message sent by hand, without a mouse, and with a null parameter that the readout
  // must accept.
  mStrips[0].readout[0]->ListenToMessageFromController(kCXEditNumClickedMessage, nullptr);
  ExpectAllCleared();
}

TEST_F(MeterClicks, AfterTheGeneratorWentAClickReachesNobody) {
  mGenerator.reset();
  // Destroying the generator must clear the pointer in each light; a click afterwards would
  // otherwise call into a dead object.
  for (int c = 0; c < 2; ++c) EXPECT_EQ(mStrips[0].light[c]->GetManager(), nullptr);
  TBTest::ClickAt(mStrips[0].light[0]->GetViewRef(), CGPointMake(4, 3));
  TBTest::RunInput();
  // Without a generator the clicked light still puts itself out, but its neighbour stays lit, and
  // so it is with the readout below.
  EXPECT_FALSE(mStrips[0].light[0]->IsLit());
  EXPECT_TRUE(mStrips[0].light[1]->IsLit()) << "no generator hands the click on";
  mStrips[0].readout[1]->DoClickAction();
  EXPECT_EQ(FieldText(mStrips[0].readout[1]), "-INF");
}

// --- Records ---

TEST_F(MeterWindowTest, RecordsTravelThroughTheCreationEvent) {
  CXVMeter* bar = MakeBar(mPane, CGRectMake(12, 12, 120, 8), kHorizontalBar, false);
  CXVMeterPeak* light = MakeLight(mPane, CGRectMake(12, 30, 8, 6), kClipLight);
  CXVMeterPeakValue* readout = MakeReadout(mPane, CGRectMake(12, 40, 44, 16), "FieldLight.png", 1000);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(light, nullptr);
  ASSERT_NE(readout, nullptr);
  EXPECT_FALSE(bar->IsVertical());
  EXPECT_TRUE(bar->HasLitImage() && bar->HasUnlitImage());
  EXPECT_TRUE(light->HasLitImage() && light->HasUnlitImage());
  ASSERT_NE(readout->GetPrms(), nullptr);
  // The image name is a Pascal string: its first byte is the length and the text starts at the
  // second. It must be read with that length, not as a C string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(readout->GetPrms()->mImageName + 1),
                        readout->GetPrms()->mImageName[0]),
            "FieldLight.png");
  EXPECT_EQ(readout->GetPrms()->mTextTraitsID, 1000);
  EXPECT_EQ(readout->GetPrms()->mImageKind, 1);
  EXPECT_EQ(readout->GetField()->GetTextTraitsID(), 1000);
  EXPECT_EQ(FieldText(readout), "-INF") << "value 0 at the minimum of 0 .. 1";
  EXPECT_EQ(bar->GetKind().signature, kCXVMeterKind);
  EXPECT_EQ(light->GetKind().signature, kCXVMeterPeakKind);
  EXPECT_EQ(readout->GetKind().signature, kCXVMeterPeakValueKind);
}

TEST_F(MeterWindowTest, NibPlaceholdersGiveTheirProperties) {
  CXWindow window(CFSTR("ToolkitTests"), CFSTR("Meter Window"));
  ASSERT_NE(window.GetWindowRef(), nullptr);
  SInt32 err = 0;
  // The placeholder is found by its signature and number, and its properties become the record the
  // meter is made from. If creation fails, err is printed with the message.
  CXVMeter* bar = CXViewCreator<CXVMeter, CXVMeterPrms>::Create(window.FindControlByID('Vmtr', 1), nullptr, 1, &err);
  ASSERT_NE(bar, nullptr) << err;
  EXPECT_FALSE(bar->IsVertical());
  EXPECT_TRUE(bar->HasLitImage() && bar->HasUnlitImage());
  CXVMeterPeak* light =
      CXViewCreator<CXVMeterPeak, CXVMeterPeakPrms>::Create(window.FindControlByID('VmtP', 1), nullptr, 1, &err);
  ASSERT_NE(light, nullptr) << err;
  EXPECT_TRUE(light->HasLitImage());
  // A name that is not in the bundle leaves that image out but does not make the creation fail.
  EXPECT_FALSE(light->HasUnlitImage()) << "the unlit name is not in the bundle";
  CXVMeterPeakValue* readout = CXViewCreator<CXVMeterPeakValue, CXVMeterPeakValuePrms>::Create(
      window.FindControlByID('VmpV', 1), nullptr, 1, &err);
  ASSERT_NE(readout, nullptr) << err;
  ASSERT_NE(readout->GetPrms(), nullptr);
  EXPECT_EQ(readout->GetPrms()->mTextTraitsID, 1001);
  EXPECT_EQ(readout->GetPrms()->mTextOffset, 2);
  EXPECT_EQ(readout->GetPrms()->mFourth, 7);
  EXPECT_EQ(readout->GetPrms()->mImageKind, 1);
  // The offset is 2 in the record and 2.0 in the field, which shows that the readout passes it on.
  EXPECT_EQ(readout->GetField()->GetTextOffset(), 2.0f);
}

// --- Drawing ---

constexpr UInt32 kGreen = 0xFF3CC85A;
// The lit green with each channel at 22 %: 60, 200 and 90 become 13, 44 and 20, which is 0D, 2C
// and 14 in hex.
constexpr UInt32 kGreenUnlit = 0xFF0D2C14;  // 22 %

TEST_F(MeterWindowTest, BarsAreLitFromTheBottomOrTheLeft) {
  CXVMeter* vertical = MakeBar(mPane, CGRectMake(12, 12, 8, 120), kVerticalBar);
  CXVMeter* horizontal = MakeBar(mPane, CGRectMake(40, 12, 120, 8), kHorizontalBar, false);
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  for (CXVMeter* bar : {vertical, horizontal}) {
    bar->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
    // -30 dB lies three quarters of the way from -48 dB (position 1) to -24 dB (position 2), so
    // the bar stands at 1.75 / 7 = 0.25, or 30 of its 120 px.
    bar->SetVMeterValue(Amp(-30), 0);  // 1.75 / 7 = 0.25
    EXPECT_NEAR(bar->GetVMeterValue(), 0.25, 1e-6);
  }
  // Rows and columns clear of the 1-px gaps (every third from the bottom or left).
  const TBTest::Image v = TBTest::Render(vertical->GetViewRef());
  EXPECT_EQ(v.Pixel(3, 119), kGreen);
  // Rows count from the top, so the lit 30 px are rows 90 to 119. Row 91 lies just inside and row
  // 88 just outside, and both miss the gaps.
  EXPECT_EQ(v.Pixel(3, 91), kGreen) << "the bottom 30 px are lit";
  EXPECT_EQ(v.Pixel(3, 88), kGreenUnlit);
  EXPECT_EQ(v.Pixel(3, 79 - 0), kGreenUnlit);
  const TBTest::Image h = TBTest::Render(horizontal->GetViewRef());
  EXPECT_EQ(h.Pixel(0, 4), kGreen);
  EXPECT_EQ(h.Pixel(28, 4), kGreen) << "the left 30 px are lit";
  EXPECT_EQ(h.Pixel(31, 4), kGreenUnlit);
}

TEST_F(MeterWindowTest, AnImageMissingFromTheBundleDrawsNothingWhileTheOtherDraws) {
  CXVMeter* bar = MakeBar(mPane, CGRectMake(12, 12, 8, 120), {"NoSuchMeter.png", "VMeterUnlit.png"});
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->HasLitImage());
  EXPECT_TRUE(bar->HasUnlitImage());
  // The call reports the missing lit image, yet the unlit one is still used, as the pixel check
  // below shows.
  EXPECT_EQ(bar->SetGraphics(CFSTR("NoSuchMeter.png"), CFSTR("VMeterUnlit.png"), 1), paramErr);
  bar->SetTable(kAudioGenGUIGainTable, kAudioGenGUIGainTableCount);
  bar->SetVMeterValue(Amp(-30), 0);
  const TBTest::Image image = TBTest::Render(bar->GetViewRef());
  EXPECT_EQ(image.Pixel(3, 88), kGreenUnlit);
  EXPECT_NE(image.Pixel(3, 91), kGreen) << "no lit image";
  // Where the lit image is missing, the lit part stays empty: the unlit image is not drawn there
  // in its place.
  EXPECT_NE(image.Pixel(3, 91), kGreenUnlit);
  CXVMeterPeak* light = MakeLight(mPane, CGRectMake(40, 12, 8, 6), {"ClipLit.png", "NoSuchLight.png"});
  ASSERT_NE(light, nullptr);
  const UInt32 unlitPixel = TBTest::Render(light->GetViewRef()).Pixel(4, 3);
  EXPECT_NE(unlitPixel, 0xFF4A2220u) << "no unlit image drawn";
  // The opposite case from the bar: here the lit image exists, so the light draws nothing of its
  // own while off and its normal colour once on.
  light->SetVMeterPeakOnOff(1);
  EXPECT_EQ(TBTest::Render(light->GetViewRef()).Pixel(4, 3), 0xFFFF3B30u);
}

}  // namespace
