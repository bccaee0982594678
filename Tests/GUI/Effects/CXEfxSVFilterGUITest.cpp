// The resonant filter's pane from the bundle's "Effx" windows over the real filter: what its knobs and
// toggles send (command, value, whether the pane hears its own), the stage toggles driven by the effect's
// slope, a new low-pass whose cut-off lies past the knob's table, programs moving the knobs, and poor
// input: refused values, no number, null records, slopes of neither one nor two stages, a window without
// controls, another effect.
#include <gtest/gtest.h>

#include <limits>

#include "AudioEngine/CAudioIOProcessor.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "GUI/Effects/CXEfxSVFilterGUI.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "KnobPaneTestSupport.h"

namespace effects_test {
namespace {

using FilterPane = NotedPane<CXEfxSVFilterGUI>;

// The filter needs a type as well as a rate to be initialized, so the fixture makes it here, while
// panes are bound as for the other knob panes.
class CXEfxSVFilterGUITest : public KnobPaneTest {
protected:
  CEfxSVFilter* MakeFilter(UInt32 inType = 0, UInt32 inRate = 44100) {
    auto* effect = new CEfxSVFilter();
    // Put in the fixture's list before Initialize, so the effect is held there even if that call
    // fails. The check is an EXPECT because an ASSERT can't be used in a function that returns a
    // value.
    mEffects.push_back(effect);
    EXPECT_EQ(effect->Initialize(inType, inRate), 0);
    return effect;
  }
  FilterPane* PaneOver(CAudioEffect* inEffect, const char* inWindow = "CXEfxSVFilter2GUI") {
    return Bound<CXEfxSVFilterGUI>(inEffect, inWindow, kCXEfxSVFilterKind, kCXEfxSVFilterPane);
  }
  // The stage toggles' values (one, two).
  static std::pair<SInt32, SInt32> Stages(const CXEfxSVFilterGUI& inPane) {
    // The pair reads {1, 0} for one stage, {0, 1} for two and {0, 0} when neither is pressed.
    return {inPane.GetOneStageToggle()->GetValue(), inPane.GetTwoStagesToggle()->GetValue()};
  }
};

// The cases run in order on one pane and build on each other. The filter starts with one stage, so
// the knob cases expect {1, 0}; the last cut-off and resonance sent, 7500 and 0.5, are checked
// again after the loop.
TEST_F(CXEfxSVFilterGUITest, EachControlSendsItsCommandAndValueAndTheStagesFollowTheEcho) {
  struct Case {
    const char* name;
    SInt32 control;
    // The cut-off's table is not a straight line: a sixth gives 300 and a half 1250, where a line
    // up to 7500 would give 1250 and 3750.
    double position;  // a knob's; unused for a toggle
    SInt32 command;
    float sentFloat;   // a knob's value
    UInt32 sentSlope;  // a stage toggle's
    // The two toggles act as a pair of radio buttons. Pressing "two stages" a second time sends 2
    // again and must leave it pressed, not switch it off.
    std::pair<SInt32, SInt32> stagesAfter;
  } cases[] = {
      {"cut-off at a sixth", kCXEfxSVFilterCutOffKnob, 1.0 / 6.0, kEfxSVFilterCmd_SetCutOff, 300.0f, 0, {1, 0}},
      {"cut-off at half", kCXEfxSVFilterCutOffKnob, 0.5, kEfxSVFilterCmd_SetCutOff, 1250.0f, 0, {1, 0}},
      {"cut-off at its end", kCXEfxSVFilterCutOffKnob, 1.0, kEfxSVFilterCmd_SetCutOff, 7500.0f, 0, {1, 0}},
      {"resonance at half", kCXEfxSVFilterResonanceKnob, 0.5, kEfxSVFilterCmd_SetResonance, 0.5f, 0, {1, 0}},
      {"two stages", kCXEfxSVFilterTwoStages, 0, kEfxSVFilterCmd_SetSlope, 0, 2, {0, 1}},
      {"two stages again", kCXEfxSVFilterTwoStages, 0, kEfxSVFilterCmd_SetSlope, 0, 2, {0, 1}},
      {"one stage", kCXEfxSVFilterOneStage, 0, kEfxSVFilterCmd_SetSlope, 0, 1, {1, 0}},
  };
  CEfxSVFilter* effect = MakeFilter();
  FilterPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearHeard();
    pane->told.clear();
    // The command decides both which sort of control is worked and how the record is read: a slope
    // travels as a UInt32, the other two as a float. Reading one as the other would compare
    // meaningless bits.
    if (c.command == kEfxSVFilterCmd_SetSlope) {
      Press(*pane, c.control == kCXEfxSVFilterOneStage ? pane->GetOneStageToggle() : pane->GetTwoStagesToggle());
    } else {
      Turn(*pane, c.control == kCXEfxSVFilterCutOffKnob ? pane->GetCutOffKnob() : pane->GetResonanceKnob(), c.position);
    }
    ASSERT_EQ(Commands(), std::vector<SInt32>{c.command});
    if (c.command == kEfxSVFilterCmd_SetSlope) {
      EXPECT_EQ(mHeard.Param<UInt32>(0), c.sentSlope);
    } else {
      EXPECT_FLOAT_EQ(mHeard.Param<float>(0), c.sentFloat);
    }
    EXPECT_EQ(ToldCount(*pane, c.command), 1u) << "the sender told too";
    EXPECT_EQ(Stages(*pane), c.stagesAfter);
  }
  // Parameter 0 is the cut-off and 1 the resonance; the slope cases that ran in between must not
  // have disturbed them.
  EXPECT_FLOAT_EQ(effect->GetParameterValue(0), 7500.0f);
  EXPECT_FLOAT_EQ(effect->GetParameterValue(1), 0.5f);
  EXPECT_EQ(FieldText(pane->GetCutOffKnob()), "7500");

  ClearHeard();
  Press(*pane, pane->GetBypassToggle());
  ASSERT_EQ(Commands(), std::vector<SInt32>{kAudioProcCmd_SetBypass});
  EXPECT_EQ(LastHeard<UInt32>(kAudioProcCmd_SetBypass), 1u);
  EXPECT_EQ(ToldCount(*pane, kAudioProcCmd_SetBypass), 0u);
  EXPECT_TRUE(effect->IsEffectBypassON());
}

// At 44100 the low-pass starts at 8820, above the 7500 where the knob's table ends. Position and
// text then disagree on purpose: the knob can go no further, but the number shown must be the one
// applied.
TEST_F(CXEfxSVFilterGUITest, ANewLowPassPastTheTablesLastPointStandsAtItsEndAndShowsItsCutOff) {
  CEfxSVFilter* effect = MakeFilter(0, 44100);
  ASSERT_FLOAT_EQ(effect->GetParameterValue(0), 8820.0f);
  for (const char* window : {"CXEfxSVFilter2GUI", "CXEfxSVFilter1GUI"}) {
    SCOPED_TRACE(window);
    FilterPane* pane = PaneOver(effect, window);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(Commands().empty()) << "opening sends nothing";
    EXPECT_DOUBLE_EQ(pane->GetCutOffKnob()->GetSliderNormValue(), 1.0);
    // The text can't be taken from the knob's position, which would give 7500.
    EXPECT_EQ(FieldText(pane->GetCutOffKnob()), "8820");
    // The extra parentheses keep the commas of the pair from being read as separators between the
    // macro's arguments.
    EXPECT_EQ(Stages(*pane), (std::pair<SInt32, SInt32>{1, 0}));
    EXPECT_NEAR(pane->GetResonanceKnob()->GetSliderNormValue(), effect->GetParameterValue(1), 1e-6);
    // The resonance knob's table runs to 255 for display, while its command carries 0 to 1. That
    // is why the knob is compared with the effect by position.
    EXPECT_DOUBLE_EQ(pane->GetResonanceKnob()->Norm2TableValue(1.0), 255.0);
    ASSERT_NE(pane->GetGainStrip(), nullptr);
    EXPECT_EQ(pane->GetGainStrip()->GetManager(), effect);
  }
  // A cut-off within the table again: the field back within its range, at the value.
  FilterPane* pane = PaneOver(effect);
  float cutOff = 2000.0f;
  ASSERT_EQ(FromElsewhere(effect, kEfxSVFilterCmd_SetCutOff, &cutOff), 0);
  EXPECT_EQ(FieldText(pane->GetCutOffKnob()), "2000");
  // To show 8820 the field needs a maximum above 7500. This checks that the wider range does not
  // stay once the cut-off fits the table again.
  EXPECT_EQ(GetControl32BitMaximum(pane->GetCutOffKnob()->GetValueField()->GetViewRef()), 7500);
  EXPECT_NEAR(pane->GetCutOffKnob()->GetSliderTableValue(), 2000.0, 1e-9);
}

// Toggles answer only to slopes 1 and 2. An open pane keeps its last valid pair on any other
// slope, while a new pane has nothing to keep and shows neither.
TEST_F(CXEfxSVFilterGUITest, ProgramsMoveTheKnobsAndASlopeOfNeitherStageChangesNoToggle) {
  CEfxSVFilter* effect = MakeFilter(1, 48000);
  FilterPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  // The parameters are set first and the program chosen afterwards, which is when the knobs are
  // checked. Parameter 2 is the slope, given as a float here though its command takes a UInt32.
  ASSERT_EQ(effect->DoSetParameterValue(1, 0.25f), 0);
  ASSERT_EQ(effect->DoSetParameterValue(0, 1250.0f), 0);
  ASSERT_EQ(effect->DoSetParameterValue(2, 2.0f), 0);
  ASSERT_EQ(effect->DoSetCurrentProgram(0), 0);
  EXPECT_NEAR(pane->GetResonanceKnob()->GetSliderNormValue(), 0.25, 1e-6);
  // The field shows the table's value, 0.25 * 255 = 63.75, rounded and not cut off, which would
  // give 63.
  EXPECT_EQ(FieldText(pane->GetResonanceKnob()), "64") << "63.75 to the nearest";
  EXPECT_NEAR(pane->GetCutOffKnob()->GetSliderNormValue(), 0.5, 1e-6);
  EXPECT_EQ(Stages(*pane), (std::pair<SInt32, SInt32>{0, 1}));
  // Slopes 0, 3 and 4 (the effect takes them) and 7 (refused) leave both toggles as they were.
  for (UInt32 slope : {0u, 3u, 4u, 7u}) {
    SCOPED_TRACE(slope);
    // The result is left unchecked because it differs along the list; what matters is that the
    // toggles stay the same either way.
    FromElsewhere(effect, kEfxSVFilterCmd_SetSlope, &slope);
    EXPECT_EQ(Stages(*pane), (std::pair<SInt32, SInt32>{0, 1}));
  }
  ASSERT_EQ(effect->DoSetParameterValue(2, 3.0f), 0);
  ASSERT_EQ(effect->DoSetCurrentProgram(0), 0);
  EXPECT_EQ(Stages(*pane), (std::pair<SInt32, SInt32>{0, 1}));
  // A new pane over a slope of 3 presses neither.
  FilterPane* other = PaneOver(effect);
  // The same slope of 3 shows as {0, 1} in the older pane and {0, 0} in this one.
  EXPECT_EQ(Stages(*other), (std::pair<SInt32, SInt32>{0, 0}));
  // The type shows nothing.
  UInt32 type = 2;
  pane->told.clear();
  EXPECT_EQ(FromElsewhere(effect, kEfxSVFilterCmd_SetType, &type), 0);
  EXPECT_EQ(ToldCount(*pane, kEfxSVFilterCmd_SetType), 1u);
}

// As with the reverb, the effect's refusal and the pane's own guard are tested apart, the second
// by calling the pane directly.
TEST_F(CXEfxSVFilterGUITest, RefusedValuesNoNumberAndNullRecordsLeaveTheKnobsAtWhatIsApplied) {
  CEfxSVFilter* effect = MakeFilter();
  FilterPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  // The starting resonance is remembered, not written as a number, so the test does not depend on
  // the filter's default.
  const double resonance = pane->GetResonanceKnob()->GetSliderNormValue();
  float tooMuch = 1.5f;
  float notANumber = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(FromElsewhere(effect, kEfxSVFilterCmd_SetResonance, &tooMuch), kResultBadValue);
  EXPECT_EQ(FromElsewhere(effect, kEfxSVFilterCmd_SetCutOff, &notANumber), kResultBadValue);
  pane->ListenFromManager(kEfxSVFilterCmd_SetCutOff, &notANumber);
  pane->ListenFromManager(kEfxSVFilterCmd_SetResonance, &notANumber);
  // The casts give the braced list one element type; the loop could not deduce it from enumerators
  // of different enums.
  for (SInt32 command : {SInt32(kEfxSVFilterCmd_SetCutOff), SInt32(kEfxSVFilterCmd_SetResonance),
                         SInt32(kEfxSVFilterCmd_SetSlope)})
    pane->ListenFromManager(command, nullptr);
  EXPECT_NEAR(pane->GetResonanceKnob()->GetSliderNormValue(), resonance, 1e-9);
  // The text is checked and not the position, since the knob stands at its end for any cut-off
  // from 7500 up and would hide a change.
  EXPECT_EQ(FieldText(pane->GetCutOffKnob()), "8820");
  EXPECT_EQ(Stages(*pane), (std::pair<SInt32, SInt32>{1, 0}));
  ClearHeard();
  for (SInt32 control : {SInt32(kCXEfxSVFilterCutOffKnob), SInt32(kCXEfxSVFilterResonanceKnob),
                         SInt32(kCXEfxSVFilterOneStage), SInt32(kCXEfxSVFilterTwoStages), SInt32(kCXKnobPaneBypass)})
    pane->ListenToMessageFromController(control, nullptr);
  EXPECT_TRUE(Commands().empty());
}

// The bare window proves that a broadcast finds no control and does no harm; the second window
// proves that live controls stay silent over an effect of another class.
TEST_F(CXEfxSVFilterGUITest, AWindowWithoutControlsWorksAndAnotherEffectIsRefused) {
  CEfxSVFilter* effect = MakeFilter();
  auto* bare = MakePaneAs<FilterPane>("Bare Knob Pane", kCXEfxSVFilterKind, kCXEfxSVFilterPane, CFSTR("EffectsTests"));
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(Attach(bare, effect), 0);
  EXPECT_EQ(bare->GetCutOffKnob(), nullptr);
  EXPECT_EQ(bare->GetOneStageToggle(), nullptr);
  UInt32 slope = 2;
  float cutOff = 500.0f;
  // Slope and cut-off between them reach for the toggles, the knob and its field, which this pane
  // does not have.
  EXPECT_EQ(FromElsewhere(effect, kEfxSVFilterCmd_SetSlope, &slope), 0);
  EXPECT_EQ(FromElsewhere(effect, kEfxSVFilterCmd_SetCutOff, &cutOff), 0);
  EXPECT_EQ(ToldCount(*bare, kEfxSVFilterCmd_SetCutOff), 1u);

  auto* reverb = new CEfxReverbFDN();
  mEffects.push_back(reverb);
  auto* pane = MakePaneAs<FilterPane>("CXEfxSVFilter2GUI", kCXEfxSVFilterKind, kCXEfxSVFilterPane, CFSTR("Effx"));
  ASSERT_NE(pane, nullptr);
  // A refused effect must not stay attached, or the turn and the press below would send filter
  // commands to a reverb.
  EXPECT_EQ(Attach(pane, reverb), SInt16(err_NilPointer));
  ClearHeard();
  Turn(*pane, pane->GetCutOffKnob(), 0.5);
  Press(*pane, pane->GetTwoStagesToggle());
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace effects_test
