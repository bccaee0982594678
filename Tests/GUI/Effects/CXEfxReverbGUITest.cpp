// The reverb pane from the bundle's "Effx" windows over both real reverbs: what each knob and the bypass
// toggle send (command, value, whether the pane hears its own), the effect's broadcasts and programs
// moving the knobs, a new reverb's start at every rate, a bypassed reverb opening pressed, and poor input:
// values the effect refuses, no number, null records, a window without controls, another effect.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioEngine/CAudioIOProcessor.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "GUI/Effects/CXEfxReverbGUI.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "KnobPaneTestSupport.h"

namespace effects_test {
namespace {

using ReverbPane = NotedPane<CXEfxReverbGUI>;

// Both reverb windows hold the pane under the same kind and control ID, so a case picks a window
// by name alone and gets CXEfxReverb2GUI if it names none.
class CXEfxReverbGUITest : public KnobPaneTest {
protected:
  ReverbPane* PaneOver(CAudioEffect* inEffect, const char* inWindow = "CXEfxReverb2GUI") {
    return Bound<CXEfxReverbGUI>(inEffect, inWindow, kCXEfxReverbKind, kCXEfxReverbPane);
  }
  // The four knobs by the pane's getters, in the record's order (pre-delay, decay, damping, balance).
  static std::vector<CXRotarySlider*> Knobs(const CXEfxReverbGUI& inPane) {
    // The index into this list is also the effect's parameter number: the cases below pass it to
    // GetParameterValue and use it to pair knobs with commands. Reordering the list would check a
    // knob against another parameter.
    return {inPane.GetPreDelayKnob(), inPane.GetDecayKnob(), inPane.GetDampingKnob(), inPane.GetBalanceKnob()};
  }
};

// One effect and one pane serve all the cases, so the knobs keep what earlier cases left. What was
// heard and told is cleared before a knob is turned, because the checks expect exactly one command
// for the turn.
TEST_F(CXEfxReverbGUITest, EachKnobSendsItsCommandWithItsValueAndHearsItsEcho) {
  struct Case {
    const char* name;
    size_t knob;      // in the record's order
    double position;  // turned to
    SInt32 command;
    // Pre-delay and balance send the value of the knob's table, decay and damping the bare
    // position. With a pre-delay table that ends at 100, the position 0.25 sends 25, while decay
    // at 0.8 sends 0.8.
    float sent;
    double shownAt;  // the knob's position after the echo
    // Pre-delay is written as a whole number and the other three with two decimals, so 0.8 must
    // read "0.80".
    const char* field;
  } cases[] = {
      {"pre-delay at its end", 0, 1.0, kEfxReverbCmd_SetPreDelay, 100.0f, 1.0, "100"},
      {"pre-delay at a quarter", 0, 0.25, kEfxReverbCmd_SetPreDelay, 25.0f, 0.25, "25"},
      {"decay by its position", 1, 0.8, kEfxReverbCmd_SetDecay, 0.8f, 0.8, "0.80"},
      {"damping by its position", 2, 0.15, kEfxReverbCmd_SetHFDump, 0.15f, 0.15, "0.15"},
      {"balance by its value", 3, 0.65, kEfxReverbCmd_SetBalance, 0.65f, 0.65, "0.65"},
  };
  auto* effect = MakeEffect<CEfxReverbFDN>(44100);
  ReverbPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearHeard();
    pane->told.clear();
    Turn(*pane, Knobs(*pane)[c.knob], c.position);
    // This has to stop the test on failure, since the next line reads the first heard record and
    // needs one to be there.
    ASSERT_EQ(Commands(), std::vector<SInt32>{c.command});
    EXPECT_FLOAT_EQ(mHeard.Param<float>(0), c.sent);
    EXPECT_EQ(ToldCount(*pane, c.command), 1u) << "the sender told too";
    EXPECT_FLOAT_EQ(effect->GetParameterValue(SInt32(c.knob)), c.sent);
    // The position is read after the effect has answered, so an echo converted wrongly on its way
    // back would move the knob off the place it was turned to.
    EXPECT_NEAR(Knobs(*pane)[c.knob]->GetSliderNormValue(), c.shownAt, 1e-6);
    EXPECT_EQ(FieldText(Knobs(*pane)[c.knob]), c.field);
  }
  // Bypass: 125 with 1, the pane not told, the effect bypassed; pressed again, 0.
  for (const UInt32 expected : {1u, 0u}) {
    ClearHeard();
    pane->told.clear();
    Press(*pane, pane->GetBypassToggle());
    // The toggle is pressed twice on one pane, so the second round starts from the bypass that the
    // first one set and must send 0.
    ASSERT_EQ(Commands(), std::vector<SInt32>{kAudioProcCmd_SetBypass});
    EXPECT_EQ(LastHeard<UInt32>(kAudioProcCmd_SetBypass), expected);
    EXPECT_EQ(ToldCount(*pane, kAudioProcCmd_SetBypass), 0u);
    EXPECT_EQ(bool(effect->IsEffectBypassON()), expected == 1);
  }
}

// Two panes from different windows share one effect here. The values come from neither of them, so
// both can learn of them through the effect's broadcast alone.
TEST_F(CXEfxReverbGUITest, TheEffectsBroadcastsAndProgramsMoveTheKnobsOfEveryPane) {
  auto* effect = MakeEffect<CEfxReverbPAllPass>(48000);
  ReverbPane* window = PaneOver(effect);
  ReverbPane* sheet = PaneOver(effect, "CXEfxReverb1GUI");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(sheet, nullptr);
  // None of these equals a default (0, 0.5, 0.3 and 0.2), so a knob that missed its broadcast
  // fails the check.
  float values[] = {40.0f, 0.9f, 0.6f, 0.35f};
  const SInt32 commands[] = {kEfxReverbCmd_SetPreDelay, kEfxReverbCmd_SetDecay, kEfxReverbCmd_SetHFDump,
                             kEfxReverbCmd_SetBalance};
  for (size_t k = 0; k < 4; ++k) ASSERT_EQ(FromElsewhere(effect, commands[k], &values[k]), 0);
  for (ReverbPane* pane : {window, sheet}) {
    const auto knobs = Knobs(*pane);
    EXPECT_NEAR(knobs[0]->GetSliderTableValue(), 40.0, 1e-4);
    // The tolerance covers the trip through float: 0.9f lies about 2.4e-8 below 0.9, well within
    // 1e-6.
    EXPECT_NEAR(knobs[1]->GetSliderNormValue(), 0.9, 1e-6);
    EXPECT_NEAR(knobs[2]->GetSliderNormValue(), 0.6, 1e-6);
    EXPECT_NEAR(knobs[3]->GetSliderTableValue(), 0.35, 1e-6);
  }
  // A program of other values: each knob follows its broadcast.
  ASSERT_EQ(effect->DoSetCurrentProgram(3), 0);
  const auto knobs = Knobs(*window);
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // Decay and damping are compared by position, since that is what their commands carry;
    // pre-delay and balance by the table's value.
    const double shown = k == 1 || k == 2 ? knobs[k]->GetSliderNormValue() : knobs[k]->GetSliderTableValue();
    // The expected value is asked of the effect, not written out, so the check holds whatever
    // program 3 contains.
    EXPECT_NEAR(shown, effect->GetParameterValue(SInt32(k)), 1e-4);
  }
}

// Six combinations run, three rates by two reverbs, each with a new effect and a new pane, so no
// knob carries a value over from the round before.
TEST_F(CXEfxReverbGUITest, ANewReverbShowsItsDefaultsAndTakesTheLongestPreDelayAtEveryRate) {
  for (const UInt32 rate : {44100u, 48000u, 96000u}) {
    for (const bool fdn : {true, false}) {
      SCOPED_TRACE(testing::Message() << rate << (fdn ? " Reverb 1" : " Reverb 2"));
      // The conditional operator needs one common type for its two branches, and pointers to two
      // different effect classes have none until both are cast to the base.
      CAudioEffect* effect = fdn ? static_cast<CAudioEffect*>(MakeEffect<CEfxReverbFDN>(rate))
                                 : static_cast<CAudioEffect*>(MakeEffect<CEfxReverbPAllPass>(rate));
      ReverbPane* pane = PaneOver(effect);
      ASSERT_NE(pane, nullptr);
      // With nothing told to the pane by the effect, the positions checked below must come from
      // what the pane read when it was bound.
      EXPECT_EQ(pane->told, std::vector<SInt32>{});
      EXPECT_TRUE(Commands().empty()) << "opening sends nothing";
      const auto knobs = Knobs(*pane);
      EXPECT_DOUBLE_EQ(knobs[0]->GetSliderTableValue(), 0.0);
      // Position 1 is the table's far end, so this fixes the pre-delay's range at 100 whatever the
      // rate, not just its present value.
      EXPECT_DOUBLE_EQ(knobs[0]->Norm2TableValue(1.0), 100.0);
      EXPECT_NEAR(knobs[1]->GetSliderNormValue(), 0.5, 1e-6);
      EXPECT_NEAR(knobs[2]->GetSliderNormValue(), 0.3, 1e-6);
      EXPECT_NEAR(knobs[3]->GetSliderTableValue(), 0.2, 1e-6);
      EXPECT_DOUBLE_EQ(knobs[3]->Norm2TableValue(1.0), 1.0) << "the balance over 0 to 1";
      EXPECT_EQ(FieldText(knobs[0]), "0");
      EXPECT_EQ(FieldText(knobs[1]), "0.50");
      EXPECT_EQ(FieldText(knobs[3]), "0.20");
      EXPECT_EQ(pane->GetBypassToggle()->GetValue(), 0);
      ASSERT_NE(pane->GetGainStrip(), nullptr);
      EXPECT_EQ(pane->GetGainStrip()->GetManager(), effect);

      // The turn comes after the checks of the opening state, because it moves the pre-delay off
      // its default and puts a command in the list that had to be empty.
      Turn(*pane, knobs[0], 1.0);
      EXPECT_EQ(Commands(), std::vector<SInt32>{kEfxReverbCmd_SetPreDelay});
      EXPECT_FLOAT_EQ(effect->GetParameterValue(0), 100.0f) << "accepted";
    }
  }
}

// The flag is set before the pane exists, so the pressed toggle can only come from the pane
// reading the effect as it is bound.
TEST_F(CXEfxReverbGUITest, ABypassedReverbOpensPressedAndAProjectsBypassMovesTheToggle) {
  auto* effect = MakeEffect<CEfxReverbFDN>(44100);
  effect->SetEffectBypassFlag(1);
  ReverbPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetBypassToggle()->GetValue(), 1);
  EXPECT_TRUE(Commands().empty());
  // The effect's state given back (as a project does): 125 reaches every pane, which shows the flag.
  effect->SetEffectBypassFlag(0);
  UInt32 off = 0;
  // The flag is cleared before the broadcast, so the effect's state and the record sent agree on 0
  // by the time the pane hears the message.
  effect->BroadcastMessageToGUI(kAudioProcCmd_SetBypass, &off, 0, true);
  EXPECT_EQ(pane->GetBypassToggle()->GetValue(), 0);
}

// Bad input is tried on two paths: through the effect, which must refuse it, and then straight
// into the pane, which must hold out without the effect's help.
TEST_F(CXEfxReverbGUITest, RefusedValuesNoNumberAndNullRecordsLeaveTheKnobsAtWhatIsApplied) {
  auto* effect = MakeEffect<CEfxReverbFDN>(44100);
  ReverbPane* pane = PaneOver(effect);
  ASSERT_NE(pane, nullptr);
  const auto knobs = Knobs(*pane);
  // Paired by index with the commands below: -5 goes to pre-delay, 1.5 to decay, no number to
  // damping and infinity to balance.
  float bad[] = {-5.0f, 1.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  const SInt32 commands[] = {kEfxReverbCmd_SetPreDelay, kEfxReverbCmd_SetDecay, kEfxReverbCmd_SetHFDump,
                             kEfxReverbCmd_SetBalance};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(FromElsewhere(effect, commands[k], &bad[k]), kResultBadValue);
  }
  // These are the defaults of a new reverb, so a refused value has reached neither the effect's
  // state nor the knobs.
  EXPECT_DOUBLE_EQ(knobs[0]->GetSliderTableValue(), 0.0);
  EXPECT_NEAR(knobs[1]->GetSliderNormValue(), 0.5, 1e-6);
  EXPECT_NEAR(knobs[2]->GetSliderNormValue(), 0.3, 1e-6);
  EXPECT_NEAR(knobs[3]->GetSliderTableValue(), 0.2, 1e-6);
  // A program holding values out of range: refused, the knobs show the applied ones.
  EXPECT_EQ(effect->DoSetParameterValue(1, 7.0f), kResultBadValue);
  EXPECT_EQ(effect->DoSetCurrentProgram(0), 0);
  EXPECT_NEAR(knobs[1]->GetSliderNormValue(), 0.5, 1e-6);
  // A broadcast of no number (as a faulty host might send) and null records move nothing.
  float notANumber = std::numeric_limits<float>::quiet_NaN();
  // The pane is called directly, because the effect would refuse this value and never pass it on.
  pane->ListenFromManager(kEfxReverbCmd_SetDecay, &notANumber);
  pane->ListenFromManager(kEfxReverbCmd_SetPreDelay, nullptr);
  EXPECT_NEAR(knobs[1]->GetSliderNormValue(), 0.5, 1e-6);
  // Choosing the program above may have left broadcasts in the list; they are cleared so that it
  // shows only what the null records cause.
  ClearHeard();
  pane->ListenToMessageFromController(kCXEfxReverbDecayKnob, nullptr);
  pane->ListenToMessageFromController(kCXKnobPaneBypass, nullptr);
  EXPECT_TRUE(Commands().empty());
}

// The first half has an effect but no controls, the second has controls but no effect. Neither may
// fail, and each pane has to check for the thing it lacks.
TEST_F(CXEfxReverbGUITest, AWindowWithoutControlsWorksAndAnotherEffectIsRefused) {
  auto* reverb = MakeEffect<CEfxReverbFDN>(44100);
  auto* bare = MakePaneAs<ReverbPane>("Bare Knob Pane", kCXEfxReverbKind, kCXEfxReverbPane, CFSTR("EffectsTests"));
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(Attach(bare, reverb), 0);
  EXPECT_EQ(bare->GetPreDelayKnob(), nullptr);
  EXPECT_EQ(bare->GetBypassToggle(), nullptr);
  EXPECT_EQ(bare->GetGainStrip(), nullptr);
  float values[] = {50.0f, 0.7f, 0.1f, 0.9f};
  const SInt32 commands[] = {kEfxReverbCmd_SetPreDelay, kEfxReverbCmd_SetDecay, kEfxReverbCmd_SetHFDump,
                             kEfxReverbCmd_SetBalance};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(FromElsewhere(reverb, commands[k], &values[k]), 0);
  // The count shows that the message did reach the pane, so the case really runs the path with a
  // null knob.
  EXPECT_EQ(ToldCount(*bare, kEfxReverbCmd_SetBalance), 1u) << "heard, with nothing to move";

  // Another effect is refused; the pane then sends nothing.
  auto* chorus = new CEfxChorus();
  mEffects.push_back(chorus);
  ReverbPane* pane = MakePaneAs<ReverbPane>("CXEfxReverb2GUI", kCXEfxReverbKind, kCXEfxReverbPane, CFSTR("Effx"));
  ASSERT_NE(pane, nullptr);
  // The error constant is narrowed to 16 bits to match the result it is compared with.
  EXPECT_EQ(Attach(pane, chorus), SInt16(err_NilPointer));
  ClearHeard();
  // These controls exist, unlike those of the bare window, so the silence is owed to the refused
  // effect and not to a missing knob.
  Turn(*pane, pane->GetDecayKnob(), 0.5);
  Press(*pane, pane->GetBypassToggle());
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace effects_test
