// The pitch change and frequency shifter panes made from the bundle's nib windows and bound to the real
// effects: what the ratio sliders' positions and the semitones typed send, both controls following the
// effect's answer (a ratio it corrects included), the starting values, the shifter's grain slider over the
// driver's block range and the grain it sends, and poor input: values past the fields' limits, text that is
// no number, no driver buffer size, no effect or another effect.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Effects/DSP/CEfxPitchChanger.h"
#include "Effects/DSP/CEfxRTFreqShifter.h"
#include "Effects/DSP/DriverBlock.h"
#include "FadePaneTestSupport.h"
#include "GUI/Effects/CXEfxPitchChangerGUI.h"
#include "GUI/Effects/CXEfxRTFreqShifterGUI.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"

namespace effects_test {
namespace {

using PitchRecord = CEfxPitchChanger::SetPitchChangeMsg;

// What a pitch control's change should send and both controls show after the effect's answer.
struct PitchCase {
  const char* name;
  double position;  // the slider's, or NaN when typed
  const char* typed;
  double ratio;     // sent and applied
  double semitones;
  double shownAt;   // the slider's position after
  const char* text;  // the semitone field's
};

class CXEfxPitchPanesTest : public FadePaneTest {
protected:
  void CloseDocuments() override {
    FadePaneTest::CloseDocuments();
    mDriver.reset();
  }

  CEfxPitchChanger* MakePitch() {
    auto* effect = new CEfxPitchChanger();
    mEffects.push_back(effect);
    EXPECT_EQ(effect->Initialize(), 0);
    return effect;
  }
  // A frequency shifter at 44.1 kHz counting its grains in the driver's blocks of that many frames (0: no
  // driver, so that the effect has no shifter).
  CEfxRTFreqShifter* MakeShifter(SInt32 inBlock) {
    if (inBlock > 0) {
      mDriver = std::make_unique<tph::test::DriverBlock>(inBlock);
    } else {
      TBTest::Alert(1);  // the router's own alert: no driver
    }
    auto* effect = new CEfxRTFreqShifter();
    mEffects.push_back(effect);
    EXPECT_EQ(effect->Initialize(44100.0f), inBlock > 0 ? 0 : kResultDriverNotOpen);
    return effect;
  }
  // The pane of the table bound to the effect, its window shown, another GUI hearing the effect's records.
  template <class TPane>
  TPane* Bound(CAudioEffect* inEffect, const char* inWindow, OSType inSignature, SInt32 inID) {
    TPane* pane = MakePane<TPane>(inWindow, inSignature, inID);
    if (pane == nullptr) return nullptr;
    EXPECT_EQ(Bind(pane, inEffect), 0);
    mHeard.keep = sizeof(PitchRecord);
    ShowLastWindow();
    return pane;
  }
  CXEfxPitchChangerGUI* PitchPane(CAudioEffect* inEffect) {
    return Bound<CXEfxPitchChangerGUI>(inEffect, "CXEfxPitchChangerGUI", kCXEfxPitchChangerKind,
                                       kCXEfxPitchChangerPane);
  }
  CXEfxRTFreqShifterGUI* ShifterPane(CAudioEffect* inEffect) {
    return Bound<CXEfxRTFreqShifterGUI>(inEffect, "CXEfxRTFreqShifterGUI", kCXEfxRTFreqShifterKind,
                                        kCXEfxRTFreqShifterPane);
  }

  // The one pitch record the effect told since the last clear (none: a ratio of -1).
  PitchRecord Sent() const {
    EXPECT_EQ(mHeard.Count(kPitchChangerCmd_SetRatio), 1u);
    return LastHeard<PitchRecord>(kPitchChangerCmd_SetRatio).value_or(PitchRecord{-1.0, 0.0});
  }

  // The ratio slider at 1.0 (that position, its display's text) beside "+0.00", the field's range.
  static void ExpectStart(CXStandardSlider* inSlider, CXFloatEditCntrl* inField, double inPosition,
                          const char* inRatioText, double inLowest, double inHighest) {
    ASSERT_NE(inSlider, nullptr);
    ASSERT_NE(inField, nullptr);
    ASSERT_NE(inSlider->GetValueField(), nullptr) << "the ratio's own display";
    EXPECT_DOUBLE_EQ(inSlider->GetSliderTableValue(), 1.0);
    EXPECT_NEAR(inSlider->GetSliderNormValue(), inPosition, 1e-12);
    EXPECT_EQ(TextOf(inSlider->GetValueField()), inRatioText);
    EXPECT_EQ(TextOf(inField), "+0.00");
    EXPECT_EQ(inField->GetMinimumD(), inLowest);
    EXPECT_EQ(inField->GetMaximumD(), inHighest);
  }
  // Each change made as the user makes it (a move of the slider, or semitones typed), then what went to
  // the effect, what it applies and what both controls show.
  template <size_t N>
  void ExpectPitchChanges(CXAudioEffectGUI& inPane, CEfxPitchChanger& inEffect, CXStandardSlider& inSlider,
                          CXFloatEditCntrl& inField, const PitchCase (&inCases)[N]);

  std::unique_ptr<tph::test::DriverBlock> mDriver;
};

template <size_t N>
void CXEfxPitchPanesTest::ExpectPitchChanges(CXAudioEffectGUI& inPane, CEfxPitchChanger& inEffect,
                                             CXStandardSlider& inSlider, CXFloatEditCntrl& inField,
                                             const PitchCase (&inCases)[N]) {
  for (const PitchCase& c : inCases) {
    SCOPED_TRACE(c.name);
    mHeard.heardList.clear();
    if (c.typed != nullptr) {
      EXPECT_EQ(TypeInField(&inField, c.typed), 1);
    } else {
      Slide(inPane, inSlider, c.position);
    }
    const PitchRecord sent = Sent();
    EXPECT_NEAR(sent.ratio, c.ratio, 5e-5);
    EXPECT_NEAR(sent.semitones, c.semitones, 5e-3);
    EXPECT_NEAR(inEffect.GetPitchChangeRatio(), c.ratio, 5e-5);
    EXPECT_NEAR(inSlider.GetSliderNormValue(), c.shownAt, 1e-9);
    EXPECT_EQ(TextOf(&inField), c.text);
  }
}

}  // namespace

// --- the pitch change pane ---

TEST_F(CXEfxPitchPanesTest, ThePitchSliderAndTheSemitoneFieldSendOneChangeAndBothShowIt) {
  CEfxPitchChanger* effect = MakePitch();
  CXEfxPitchChangerGUI* pane = PitchPane(effect);
  ASSERT_NE(pane, nullptr);
  CXStandardSlider* slider = pane->GetRatioSlider();
  CXFloatEditCntrl* field = pane->GetSemitoneField();
  // attached: the fifth of the seven points, 1.0
  ExpectStart(slider, field, 4.0 / 6.0, "1.000", -48.0, 12.0);
  if (HasFatalFailure()) return;

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const PitchCase cases[] = {
      {"the slider's end", 1.0, nullptr, 2.0, 12.0, 1.0, "+12.00"},
      {"half the travel: the -4 point", 0.5, nullptr, 0.7937, -4.0, 0.5, "-4.00"},
      {"7/12: half-way from -4 to 0", 7.0 / 12.0, nullptr, 0.8969, -1.88, 7.0 / 12.0, "-1.88"},
      {"the slider's start", 0.0, nullptr, 0.0625, -48.0, 0.0, "-48.00"},
      {"-12 typed", nan, "-12", 0.5, -12.0, 1.0 / 3.0, "-12.00"},
      {"+5 typed", nan, "5", 1.33484, 5.0, 5.0 / 6.0, "+5.00"},
      {"past the highest", nan, "30", 2.0, 12.0, 1.0, "+12.00"},
      {"past the lowest", nan, "-100", 0.0625, -48.0, 0.0, "-48.00"},
  };
  ExpectPitchChanges(*pane, *effect, *slider, *field, cases);
  // A ratio typed into the slider's display is held to the table's ends and sent like a move.
  mHeard.heardList.clear();
  EXPECT_EQ(TypeInField(slider->GetValueField(), "5"), 1);
  EXPECT_NEAR(Sent().ratio, 2.0, 1e-12);
  EXPECT_EQ(TextOf(field), "+12.00");
}

TEST_F(CXEfxPitchPanesTest, TextThatIsNoNumberSendsNothingAndTheArrowsStepBySemitones) {
  CEfxPitchChanger* effect = MakePitch();
  CXEfxPitchChangerGUI* pane = PitchPane(effect);
  ASSERT_NE(pane, nullptr);
  CXFloatEditCntrl* field = pane->GetSemitoneField();
  ASSERT_NE(field, nullptr);
  for (const char* typed : {"abc", "nan", ""}) {
    SCOPED_TRACE(typed);
    mHeard.heardList.clear();
    EXPECT_EQ(TypeInField(field, typed), 1);
    EXPECT_EQ(mHeard.Count(kPitchChangerCmd_SetRatio), 0u);
    EXPECT_EQ(TextOf(field), "+0.00");
    EXPECT_DOUBLE_EQ(effect->GetPitchChangeRatio(), 1.0);
  }
  // Each click of the little arrows is a semitone, sent at once.
  CXWindow* window = ShowLastWindow();
  ASSERT_NE(window, nullptr);
  ControlRef arrows = window->FindControlByID('larr', kCXEfxPitchSemitoneField);
  ASSERT_NE(arrows, nullptr);
  mHeard.heardList.clear();
  TBTest::ClickAt(arrows, HIPoint{8, 6});
  TBTest::RunInput();
  EXPECT_EQ(TextOf(field), "+1.00");
  // (the arrows' action tells the field's value once more after the step: the same record again)
  EXPECT_GE(mHeard.Count(kPitchChangerCmd_SetRatio), 1u);
  EXPECT_NEAR(LastHeard<PitchRecord>(kPitchChangerCmd_SetRatio)->ratio, std::pow(2.0, 1.0 / 12.0), 1e-9);
  EXPECT_NEAR(effect->GetPitchChangeRatio(), std::pow(2.0, 1.0 / 12.0), 1e-9);
}

TEST_F(CXEfxPitchPanesTest, ARatioTheEffectRefusesComesBackAsTheOneInForceOnBothControls) {
  CEfxPitchChanger* effect = MakePitch();
  CXEfxPitchChangerGUI* pane = PitchPane(effect);
  ASSERT_NE(pane, nullptr);
  Slide(*pane, *pane->GetRatioSlider(), 1.0 / 3.0);
  ASSERT_NEAR(effect->GetPitchChangeRatio(), 0.5, 1e-12);
  for (const double refused : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(refused);
    PitchRecord asked{refused, 7.0};
    mHeard.heardList.clear();
    EXPECT_EQ(effect->DoCommand(0, kPitchChangerCmd_SetRatio, &asked, true, true), 2398);
    EXPECT_NEAR(Sent().ratio, 0.5, 1e-12) << "the record rewritten";
    EXPECT_NEAR(pane->GetRatioSlider()->GetSliderNormValue(), 1.0 / 3.0, 1e-12);
    EXPECT_EQ(TextOf(pane->GetSemitoneField()), "-12.00");
  }
  // A ratio the effect takes from elsewhere shows too; nothing goes back to the effect.
  PitchRecord other{1.3348398541700344, 5.0};
  mHeard.heardList.clear();
  EXPECT_EQ(effect->DoCommand(0, kPitchChangerCmd_SetRatio, &other, true, true), 0);
  EXPECT_EQ(mHeard.Count(kPitchChangerCmd_SetRatio), 1u) << "no echo of the field's update";
  EXPECT_EQ(TextOf(pane->GetSemitoneField()), "+5.00");
  EXPECT_NEAR(pane->GetRatioSlider()->GetSliderNormValue(), 5.0 / 6.0, 1e-12);
  // A ratio of 0, which the effect takes, has no semitones: the field stops at its lowest.
  PitchRecord still{0.0, -std::numeric_limits<double>::infinity()};
  EXPECT_EQ(effect->DoCommand(0, kPitchChangerCmd_SetRatio, &still, true, true), 0);
  EXPECT_EQ(pane->GetRatioSlider()->GetSliderNormValue(), 0.0);
  EXPECT_EQ(TextOf(pane->GetSemitoneField()), "-48.00");
  EXPECT_EQ(pane->ListenFromManager(kPitchChangerCmd_SetRatio, nullptr), 0) << "a null record: nothing";
}

TEST_F(CXEfxPitchPanesTest, WithoutTheirEffectThePanesSendNothing) {
  CEfxPitchChanger* effect = MakePitch();
  auto* pitch = MakePane<CXEfxPitchChangerGUI>("CXEfxPitchChangerGUI", kCXEfxPitchChangerKind, kCXEfxPitchChangerPane);
  auto* shifter =
      MakePane<CXEfxRTFreqShifterGUI>("CXEfxRTFreqShifterGUI", kCXEfxRTFreqShifterKind, kCXEfxRTFreqShifterPane);
  ASSERT_NE(pitch, nullptr);
  ASSERT_NE(shifter, nullptr);
  mHeard.keep = sizeof(PitchRecord);
  mHeard.SetManager(effect);
  EXPECT_EQ(TextOf(pitch->GetSemitoneField()), "+0.00") << "the nib's value";
  EXPECT_DOUBLE_EQ(shifter->GetRatioSlider()->GetSliderTableValue(), 1.0);
  EXPECT_EQ(shifter->GetGrainSlider()->GetTableMinValue(), 1.0) << "until an effect gives its range";
  EXPECT_EQ(shifter->GetGrainSlider()->GetTableMaxValue(), 20.0);
  EXPECT_DOUBLE_EQ(shifter->GetGrainSlider()->GetSliderTableValue(), 10.0);
  auto* fade = MakeFade(44100);
  EXPECT_EQ(shifter->SetManager(effect), kResultMissingObject) << "a pitch changer is no frequency shifter";
  EXPECT_EQ(pitch->SetManager(fade), kResultMissingObject);
  for (CXAudioEffectGUI* pane : {static_cast<CXAudioEffectGUI*>(pitch), static_cast<CXAudioEffectGUI*>(shifter)}) {
    SliderValueMsg move{1.0, 2.0, 0};
    float semitones = -12.0f;
    for (const SInt32 message : {2000, 2010}) {
      EXPECT_EQ(pane->ListenToMessageFromController(message, &move), 0);
      EXPECT_EQ(pane->ListenToMessageFromController(message, nullptr), 0);
    }
    EXPECT_EQ(pane->ListenToMessageFromController(1100, &semitones), 0);
  }
  EXPECT_TRUE(mHeard.heardList.empty());
  EXPECT_DOUBLE_EQ(effect->GetPitchChangeRatio(), 1.0);
}

// --- the frequency shifter pane ---

TEST_F(CXEfxPitchPanesTest, TheShiftersRatioRunsAnOctaveDownAndUpFromItsMiddle) {
  CEfxRTFreqShifter* effect = MakeShifter(512);
  CXEfxRTFreqShifterGUI* pane = ShifterPane(effect);
  ASSERT_NE(pane, nullptr);
  CXStandardSlider* slider = pane->GetRatioSlider();
  CXFloatEditCntrl* field = pane->GetSemitoneField();
  ExpectStart(slider, field, 0.5, "1.00", -12.0, 12.0);  // the effect's 1.0
  if (HasFatalFailure()) return;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const PitchCase cases[] = {
      {"a quarter of the travel", 0.25, nullptr, 0.75, -4.98, 0.25, "-4.98"},
      {"three quarters", 0.75, nullptr, 1.5, 7.02, 0.75, "+7.02"},
      {"the start", 0.0, nullptr, 0.5, -12.0, 0.0, "-12.00"},
      {"+12 typed", nan, "12", 2.0, 12.0, 1.0, "+12.00"},
      {"-7 typed", nan, "-7", 0.66742, -7.0, 0.66741992708501718 - 0.5, "-7.00"},
      {"past the lowest", nan, "-100", 0.5, -12.0, 0.0, "-12.00"},
      {"past the highest", nan, "99", 2.0, 12.0, 1.0, "+12.00"},
  };
  ExpectPitchChanges(*pane, *effect, *slider, *field, cases);
}

TEST_F(CXEfxPitchPanesTest, TheShiftersCorrectedRatioShowsOnBothControls) {
  CEfxRTFreqShifter* effect = MakeShifter(512);
  CXEfxRTFreqShifterGUI* pane = ShifterPane(effect);
  ASSERT_NE(pane, nullptr);
  PitchRecord below{0.25, -24.0};
  mHeard.heardList.clear();
  EXPECT_EQ(effect->DoCommand(0, kPitchChangerCmd_SetRatio, &below, true, true), 2398);
  EXPECT_NEAR(Sent().ratio, 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(pane->GetRatioSlider()->GetSliderNormValue(), 0.0);
  EXPECT_EQ(TextOf(pane->GetSemitoneField()), "-12.00");
}

TEST_F(CXEfxPitchPanesTest, TheGrainSliderRunsOverTheDriversBlocksAndKeepsWhatItSent) {
  struct Move {
    double position, blocks;
    double used;  // the effect's grain after
  };
  struct Case {
    const char* name;
    SInt32 block;  // the driver's buffer size (0: no driver)
    double most, start;
    const char* startText;
    std::vector<Move> moves;
  };
  const Case cases[] = {
      {"44.1 kHz in 512-frame blocks: a tenth of a second, at most a fifth", 512, 17.0, 8.0, "8",
       {{6.6 / 16.0, 7.6, 7.0}, {1.0, 17.0, 17.0}, {0.0, 1.0, 1.0}, {0.5, 9.0, 9.0}}},
      {"no driver's buffer size: one block, an empty range", 0, 1.0, 1.0, "1",
       {{0.0, 1.0, 1.0}, {0.5, 1.0, 1.0}, {1.0, 1.0, 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEfxRTFreqShifter* effect = MakeShifter(c.block);
    CXEfxRTFreqShifterGUI* pane = ShifterPane(effect);
    ASSERT_NE(pane, nullptr);
    mHeard.keep = sizeof(double);
    CXStandardSlider* grain = pane->GetGrainSlider();
    ASSERT_NE(grain, nullptr);
    EXPECT_EQ(grain->GetTableMinValue(), 1.0);
    EXPECT_EQ(grain->GetTableMaxValue(), c.most);
    EXPECT_DOUBLE_EQ(grain->GetSliderTableValue(), c.start);
    EXPECT_EQ(TextOf(grain->GetValueField()), c.startText);
    for (const Move& m : c.moves) {
      SCOPED_TRACE(m.position);
      mHeard.heardList.clear();
      Slide(*pane, *grain, m.position);
      ASSERT_EQ(mHeard.Count(kFreqShifterCmd_SetGrainSize), 1u);
      EXPECT_NEAR(*LastHeard<double>(kFreqShifterCmd_SetGrainSize), m.blocks, 1e-9);
      EXPECT_EQ(effect->GetGrainSize(), m.used);
      EXPECT_NEAR(grain->GetSliderTableValue(), m.blocks, 1e-9) << "the value sent, not the blocks in force";
      EXPECT_TRUE(std::isfinite(grain->GetSliderNormValue()));
    }
    Unbind();
    mDriver.reset();
  }
}

TEST_F(CXEfxPitchPanesTest, WithoutADriversBufferSizeTheShifterRefusesEveryRatioAndThePaneShowsOne) {
  CEfxRTFreqShifter* effect = MakeShifter(0);
  ASSERT_EQ(effect->GetShifter(), nullptr);
  CXEfxRTFreqShifterGUI* pane = ShifterPane(effect);
  ASSERT_NE(pane, nullptr);
  Slide(*pane, *pane->GetRatioSlider(), 1.0);
  EXPECT_NEAR(Sent().ratio, 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(pane->GetRatioSlider()->GetSliderNormValue(), 0.5);
  EXPECT_EQ(TextOf(pane->GetSemitoneField()), "+0.00");
}

}  // namespace effects_test
