// The chorus and stereoizer panes made from the bundle's nib windows of "Effx" and bound to the real
// effects: what each knob's move sends (command, value, whether the sending pane is told), what each of
// the effect's commands shows, a program's delay past the knob's range, the bypass toggle both ways, the
// one-channel windows, and poor input: values the effects refuse, broadcasts without a value, a nib
// window without any control, no effect or another effect.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DelayPanesTestSupport.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "GUI/Effects/CXEfxChorusGUI.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"

namespace effects_test {
namespace {

using NotedChorus = NotedPane<CXEfxChorusGUI>;
using NotedStereoizer = NotedPane<CXEfxStereoizerGUI>;

class CXEfxChorusPanesTest : public DelayPaneTest {
protected:
  // The two-channel window is the default here and for the stereoizer; tests of the one-channel
  // windows name them.
  NotedChorus* Chorus(CAudioEffect* inEffect, const char* inWindow = "CXEfxChorus2GUI") {
    return Pane<NotedChorus>(inEffect, inWindow, kCXEfxChorusKind, kCXEfxChorusPane);
  }
  NotedStereoizer* Stereoizer(CAudioEffect* inEffect, const char* inWindow = "CXEfxStereoizer2GUI") {
    return Pane<NotedStereoizer>(inEffect, inWindow, kCXEfxStereoizerKind, kCXEfxStereoizerPane);
  }
};

// A knob's move: the command and value sent, the sender told, and where the knob stands after the echo.
struct KnobCase {
  const char* name;
  // A pointer to the getter, so one case can be applied to each pane in turn with
  // (pane->*c.knob)().
  CXRotarySlider* (CXEfxChorusGUI::*knob)() const;
  double position;
  SInt32 command;
  float value;
};

// Two panes share the effect and only the first is turned. The second can follow only through what
// the effect tells it.
TEST_F(CXEfxChorusPanesTest, EachKnobSendsItsCommandAndTheEchoMovesItOnEveryPaneOfTheEffect) {
  CEfxChorus* effect = MakeEffect<CEfxChorus>();
  NotedChorus* pane = Chorus(effect);
  NotedChorus* mono = Chorus(effect, "CXEfxChorus1GUI");
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(mono, nullptr);
  // Positions map straight onto ranges from 0: the delay knob spans 30 ms, so a third is 10, and
  // the rate knob spans 5, so the middle is 2.5. Depth and balance run from 0 to 1, where position
  // and value are equal.
  const KnobCase cases[] = {
      {"the delay at its end", &CXEfxChorusGUI::GetDelayKnob, 1.0, kEfxDelayCmd_SetDelayTime, 30.0f},
      {"the delay at a third", &CXEfxChorusGUI::GetDelayKnob, 1.0 / 3.0, kEfxDelayCmd_SetDelayTime, 10.0f},
      {"the depth at mid", &CXEfxChorusGUI::GetDepthKnob, 0.5, kEfxChorusCmd_SetLFODepth, 0.5f},
      {"the rate at mid", &CXEfxChorusGUI::GetRateKnob, 0.5, kEfxChorusCmd_SetLFORate, 2.5f},
      {"the rate at its start", &CXEfxChorusGUI::GetRateKnob, 0.0, kEfxChorusCmd_SetLFORate, 0.0f},
      {"the balance at a quarter", &CXEfxChorusGUI::GetBalanceKnob, 0.25, kEfxDelayCmd_SetBalance, 0.25f},
  };
  for (const KnobCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All the logs are emptied before each move; otherwise an earlier case with the same command
    // could satisfy the checks.
    mHeard.heardList.clear();
    pane->told.clear();
    mono->told.clear();
    Turn(*pane, (pane->*c.knob)(), c.position);
    EXPECT_NEAR(Sent(c.command), c.value, 1e-5);
    EXPECT_TRUE(WasTold(pane->told, c.command)) << "the sender is told";
    // Both panes must stand at the position sent, the one that was turned and the one that only
    // heard the echo.
    for (CXEfxChorusGUI* shown : {static_cast<CXEfxChorusGUI*>(pane), static_cast<CXEfxChorusGUI*>(mono)})
      EXPECT_NEAR(NormOf((shown->*c.knob)()), c.position, 1e-6);
  }
  // What the last move of each knob left behind: the delay holds the 10 ms of the second case, not
  // the 30 of the first. Parameter 0 is the delay and parameter 1 the balance.
  EXPECT_NEAR(effect->GetParameterValue(0), 10.0f, 1e-5);
  EXPECT_NEAR(effect->GetLFODepth(), 0.5, 1e-6);
  EXPECT_NEAR(effect->GetParameterValue(1), 0.25f, 1e-6);
  EXPECT_NEAR(TableOf(pane->GetDelayKnob()), 10.0, 1e-4);
}

// The values go to the effect directly and not through a knob, which tests the way back from the
// effect to the pane alone.
TEST_F(CXEfxChorusPanesTest, TheEffectsCommandsMoveTheirKnobsAndAProgramsLongDelayPutsTheKnobAtItsEnd) {
  CEfxChorus* effect = MakeEffect<CEfxChorus>();
  NotedChorus* pane = Chorus(effect);
  ASSERT_NE(pane, nullptr);
  // The expected position is the value over the knob's range: 15 / 30 = 0.5 for the delay and 4 /
  // 5 = 0.8 for the rate.
  struct Case {
    SInt32 command;
    float value;
    CXRotarySlider* (CXEfxChorusGUI::*knob)() const;
    double position;
  } cases[] = {
      {kEfxDelayCmd_SetDelayTime, 15.0f, &CXEfxChorusGUI::GetDelayKnob, 0.5},
      {kEfxDelayCmd_SetBalance, 0.3f, &CXEfxChorusGUI::GetBalanceKnob, 0.3},
      {kEfxChorusCmd_SetLFODepth, 0.7f, &CXEfxChorusGUI::GetDepthKnob, 0.7},
      {kEfxChorusCmd_SetLFORate, 4.0f, &CXEfxChorusGUI::GetRateKnob, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    float value = c.value;
    ASSERT_EQ(effect->DoCommand(c.command, &value), 0);
    EXPECT_NEAR(NormOf((pane->*c.knob)()), c.position, 1e-6);
  }
  // A program of 100 ms: the effect uses it, the knob stands at its end, on a pane opened after too.
  ASSERT_EQ(effect->DoSetParameterValue(0, 100.0f), 0);
  UInt32 program = 0;
  // The new parameter value is checked on the knob only after this command has put the program to
  // use.
  ASSERT_EQ(effect->DoCommand(129, &program), 0);
  EXPECT_FLOAT_EQ(effect->GetParameterValue(0), 100.0f);
  // 100 ms is 4410 samples at 44100 Hz, so the effect runs with the full delay and not with the 30
  // ms the knob can show.
  EXPECT_NEAR(effect->GetCurrentDelay(), 4410.0, 1e-3);
  // 100 / 30 would be about 3.3, so the position is held at 1.0; the value in the effect must not
  // be cut along with it.
  EXPECT_DOUBLE_EQ(NormOf(pane->GetDelayKnob()), 1.0);
  // This pane did not exist when the program was chosen, so it has to read the delay from the
  // effect as it is bound.
  NotedChorus* later = Chorus(effect);
  ASSERT_NE(later, nullptr);
  EXPECT_DOUBLE_EQ(NormOf(later->GetDelayKnob()), 1.0);
  EXPECT_TRUE(mHeard.heardList.empty()) << "opening a pane sends nothing";
}

TEST_F(CXEfxChorusPanesTest, TheBypassToggleSendsItsValueToTheOthersWhoShowItAndABypassedEffectOpensPressed) {
  CEfxChorus* chorus = MakeEffect<CEfxChorus>();
  CEfxStereoizer* stereoizer = MakeEffect<CEfxStereoizer>();
  NotedChorus* chorusPane = Chorus(chorus);
  NotedStereoizer* stereoizerPane = Stereoizer(stereoizer);
  ASSERT_NE(chorusPane, nullptr);
  ASSERT_NE(stereoizerPane, nullptr);
  // The common base type lets both panes stand in one table. The list of told commands is kept
  // beside it as a pointer, because it is reached through the noting pane types and not through
  // that base.
  struct Case {
    CXDelayFamilyPaneGUI* pane;
    std::vector<SInt32>* told;
    CAudioEffect* effect;
  } cases[] = {{chorusPane, &chorusPane->told, chorus}, {stereoizerPane, &stereoizerPane->told, stereoizer}};
  for (const Case& c : cases) {
    // Listening moves to the effect whose toggle is about to be clicked, so that Sent sees this
    // effect's command.
    mHeard.SetManager(c.effect);
    // Both effects start without bypass, so the first click sends 1 and the second 0.
    for (UInt32 expected : {1u, 0u}) {
      SCOPED_TRACE(expected);
      mHeard.heardList.clear();
      c.told->clear();
      ClickBypass(*c.pane);
      EXPECT_EQ(Sent<UInt32>(kAudioProcCmd_SetBypass), expected);
      EXPECT_EQ(bool(c.effect->IsEffectBypassON()), expected == 1);
      EXPECT_FALSE(WasTold(*c.told, kAudioProcCmd_SetBypass)) << "the sender is not told";
      // As the sender hears no echo, its toggle has to show the new state from the click itself.
      EXPECT_EQ(c.pane->GetBypassToggle()->GetValue(), SInt32(expected));
    }
  }
  // Another pane of the effect shows the bypass sent, and so does a pane when project data set it.
  CXEfxChorusGUI* second = Chorus(chorus);
  ASSERT_NE(second, nullptr);
  // The loop above ended with the stereoizer, so the listener returns to the chorus.
  mHeard.SetManager(chorus);
  ClickBypass(*chorusPane);
  EXPECT_EQ(second->GetBypassToggle()->GetValue(), 1);
  ClickBypass(*chorusPane);
  EXPECT_EQ(second->GetBypassToggle()->GetValue(), 0);
  UInt32 fromProject = 1;
  // No pane's click is behind this broadcast, so both panes have to follow it, including the one
  // that was left out as the sender before.
  chorus->BroadcastMessageToGUI(kAudioProcCmd_SetBypass, &fromProject, 0, true);
  EXPECT_EQ(chorusPane->GetBypassToggle()->GetValue(), 1);
  EXPECT_EQ(second->GetBypassToggle()->GetValue(), 1);
  fromProject = 0;
  // Releases the toggles again, so the next part begins with bypass off.
  chorus->BroadcastMessageToGUI(kAudioProcCmd_SetBypass, &fromProject, 0, true);
  // Opened on a bypassed effect: the toggle pressed, nothing sent.
  UInt32 on = 1;
  ASSERT_EQ(chorus->DoCommand(kAudioProcCmd_SetBypass, &on), 0);
  mHeard.SetManager(chorus);
  // Emptied after the bypass command and before the windows open, so the empty list expected at
  // the end speaks for the opening alone.
  mHeard.heardList.clear();
  for (const char* window : {"CXEfxChorus2GUI", "CXEfxChorus1GUI"}) {
    SCOPED_TRACE(window);
    CXEfxChorusGUI* pane = MakePane<CXEfxChorusGUI>(window, kCXEfxChorusKind, kCXEfxChorusPane, CFSTR("Effx"));
    ASSERT_NE(pane, nullptr);
    // The toggle can only learn the state here, since the bypass was set before this pane was
    // made.
    ASSERT_EQ(pane->SetManager(chorus), 0);
    ASSERT_NE(pane->GetBypassToggle(), nullptr);
    EXPECT_EQ(pane->GetBypassToggle()->GetValue(), 1);
  }
  EXPECT_TRUE(mHeard.heardList.empty());
}

TEST_F(CXEfxChorusPanesTest, TheStereoizersDelayKnobSendsAndShowsTheDelay) {
  CEfxStereoizer* effect = MakeEffect<CEfxStereoizer>();
  // Both windows work on the same effect, one after the other.
  for (const char* window : {"CXEfxStereoizer2GUI", "CXEfxStereoizer1GUI"}) {
    SCOPED_TRACE(window);
    NotedStereoizer* pane = Stereoizer(effect, window);
    ASSERT_NE(pane, nullptr);
    Turn(*pane, pane->GetDelayKnob(), 1.0);
    EXPECT_FLOAT_EQ(Sent(kEfxDelayCmd_SetDelayTime), 30.0f);
    EXPECT_TRUE(WasTold(pane->told, kEfxDelayCmd_SetDelayTime));
    EXPECT_DOUBLE_EQ(TableOf(pane->GetDelayKnob()), 30.0);
    // 6 ms is 6 / 30 = 0.2 of the knob. It also leaves the effect away from 30 ms, so the next
    // window's turn to the end changes the delay again.
    float delay = 6.0f;
    ASSERT_EQ(effect->DoCommand(kEfxDelayCmd_SetDelayTime, &delay), 0);
    EXPECT_NEAR(NormOf(pane->GetDelayKnob()), 0.2, 1e-6);
    ASSERT_NE(pane->GetGainStrip(), nullptr);
    // The gain strip inside the pane must have been given the same effect when the pane was bound.
    EXPECT_EQ(pane->GetGainStrip()->GetManager(), effect);
  }
}

TEST_F(CXEfxChorusPanesTest, TheOneChannelWindowsHaveTheirKnobsAndOneChannelOfGain) {
  CEfxChorus* effect = MakeEffect<CEfxChorus>();
  NotedChorus* pane = Chorus(effect, "CXEfxChorus1GUI");
  ASSERT_NE(pane, nullptr);
  // One channel takes away no knob of the effect; only the gain strip gets smaller, as the fader
  // lookups below show.
  for (CXRotarySlider* knob : {pane->GetDelayKnob(), pane->GetDepthKnob(), pane->GetRateKnob(), pane->GetBalanceKnob()})
    EXPECT_NE(knob, nullptr);
  CXWindow* window = ShowLastWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->FindControlByID(kCXPictureSliderKind, kGainStripLeftFaderID), nullptr);
  // The right fader has to be absent from the window itself, so the lookup goes through the window
  // and not through the pane.
  EXPECT_EQ(window->FindControlByID(kCXPictureSliderKind, kGainStripRightFaderID), nullptr);
  // the rate's field at 2 decimals
  Turn(*pane, pane->GetRateKnob(), 0.5);
  // The middle of the rate knob is 2.5, and the trailing zero shows that the field keeps two
  // decimals.
  EXPECT_EQ(TextOf(pane->GetRateKnob()->GetValueField()), "2.50");
}

TEST_F(CXEfxChorusPanesTest, RefusedValuesAndBroadcastsWithoutAValueChangeNothing) {
  CEfxChorus* effect = MakeEffect<CEfxChorus>();
  NotedChorus* pane = Chorus(effect);
  ASSERT_NE(pane, nullptr);
  // 12 ms puts the knob at 0.4, away from both ends, so a refused value that was clamped to either
  // end would be noticed.
  float delay = 12.0f;
  ASSERT_EQ(effect->DoCommand(kEfxDelayCmd_SetDelayTime, &delay), 0);
  const double before = NormOf(pane->GetDelayKnob());
  mHeard.heardList.clear();
  // Values the effect refuses are not echoed: the knobs stay.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5.0f}) {
    SCOPED_TRACE(bad);
    float value = bad;
    EXPECT_NE(effect->DoCommand(kEfxDelayCmd_SetDelayTime, &value), 0);
    // Set again because the first command was given a pointer to this variable; the second must
    // start from the bad value whatever the first did.
    value = bad;
    EXPECT_NE(effect->DoCommand(kEfxChorusCmd_SetLFORate, &value), 0);
    EXPECT_DOUBLE_EQ(NormOf(pane->GetDelayKnob()), before);
  }
  EXPECT_TRUE(mHeard.heardList.empty());
  // A program's values out of range or not finite are refused; replayed, it shows what the effect keeps.
  EXPECT_NE(effect->DoSetParameterValue(4, 1.5f), 0);
  // Parameter 4 is the depth, 1 the balance and 0 the delay. The delay gets infinity here because
  // a large finite value such as 100 is accepted.
  EXPECT_NE(effect->DoSetParameterValue(1, std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_NE(effect->DoSetParameterValue(0, std::numeric_limits<float>::infinity()), 0);
  UInt32 program = 0;
  ASSERT_EQ(effect->DoCommand(129, &program), 0);
  // Depth and balance have a range of 0 to 1, so the parameter can be compared with the position
  // directly. The delay's parameter is in milliseconds, so its knob is compared with the earlier
  // position.
  EXPECT_DOUBLE_EQ(NormOf(pane->GetDepthKnob()), effect->GetParameterValue(4));
  EXPECT_DOUBLE_EQ(NormOf(pane->GetBalanceKnob()), effect->GetParameterValue(1));
  // Still 0.4: the program replays the 12 ms set by command, which the refused infinity did not
  // replace.
  EXPECT_DOUBLE_EQ(NormOf(pane->GetDelayKnob()), before);
  mHeard.heardList.clear();
  // A broadcast without its value, a knob message without its record: nothing.
  for (SInt32 command : {SInt32(kEfxDelayCmd_SetDelayTime), SInt32(kEfxDelayCmd_SetBalance),
                         SInt32(kEfxChorusCmd_SetLFODepth), SInt32(kEfxChorusCmd_SetLFORate)}) {
    EXPECT_EQ(pane->ListenFromManager(command, nullptr), 0);
    // The delay command is paired with the delay knob and the other three with the rate knob, so
    // the depth and balance knobs are not tried here. Both calls return 0: a missing value is
    // passed over and not reported as an error.
    EXPECT_EQ(pane->ListenToMessageFromController(command == kEfxDelayCmd_SetDelayTime ? kCXEfxChorusDelayKnob
                                                                                          : kCXEfxChorusRateKnob,
                                                  nullptr),
              0);
  }
  EXPECT_TRUE(mHeard.heardList.empty());
  EXPECT_DOUBLE_EQ(NormOf(pane->GetDelayKnob()), before);
}

TEST_F(CXEfxChorusPanesTest, AWindowWithoutControlsAnotherEffectOrNoEffectSendNothing) {
  CEfxChorus* chorus = MakeEffect<CEfxChorus>();
  CEfxStereoizer* stereoizer = MakeEffect<CEfxStereoizer>();
  // The test window holds the bare placeholders: panes without a control still bind and hear the effect.
  CXEfxChorusGUI* bare = Pane<CXEfxChorusGUI>(chorus, "Bare Delay Panes", kCXEfxChorusKind, kCXEfxChorusPane,
                                              CFSTR("EffectsTests"));
  ASSERT_NE(bare, nullptr);
  // A pane without its controls returns null for each of them, and the pane's own code has to
  // allow for that.
  EXPECT_EQ(bare->GetDelayKnob(), nullptr);
  EXPECT_EQ(bare->GetBypassToggle(), nullptr);
  EXPECT_EQ(bare->GetGainStrip(), nullptr);
  UInt32 pressed = 1;
  // The message is sent by hand with the bypass ID, as there is no toggle to click. A value of 1
  // alone must not switch the effect.
  bare->ListenToMessageFromController(kCXDelayPaneBypass, &pressed);
  EXPECT_TRUE(mHeard.heardList.empty()) << "no toggle, no bypass";
  float delay = 20.0f;
  // The effect's result must not depend on whether a listening pane has a knob to move.
  EXPECT_EQ(chorus->DoCommand(kEfxDelayCmd_SetDelayTime, &delay), 0);
  float depth = 0.4f;
  EXPECT_EQ(chorus->DoCommand(kEfxChorusCmd_SetLFODepth, &depth), 0);

  // Another effect: refused; no effect: nothing sent.
  CXEfxStereoizerGUI* wrong = MakePane<CXEfxStereoizerGUI>("CXEfxStereoizer2GUI", kCXEfxStereoizerKind,
                                                           kCXEfxStereoizerPane, CFSTR("Effx"));
  ASSERT_NE(wrong, nullptr);
  // The cast keeps the low two bytes of the four-character code, 0x6C50 out of 0x6E696C50, so the
  // comparison needs the same cut code.
  EXPECT_EQ(wrong->SetManager(chorus), SInt16('nilP'));
  CXEfxChorusGUI* loose = MakePane<CXEfxChorusGUI>("CXEfxChorus2GUI", kCXEfxChorusKind, kCXEfxChorusPane, CFSTR("Effx"));
  ASSERT_NE(loose, nullptr);
  // The listener is put on the stereoizer, the effect this unbound chorus pane is offered below.
  mHeard.SetManager(stereoizer);
  mHeard.heardList.clear();
  // The pane has its controls but no effect yet, so both moves must end inside it.
  Turn(*loose, loose->GetDelayKnob(), 1.0);
  ClickBypass(*loose);
  EXPECT_TRUE(mHeard.heardList.empty());
  EXPECT_EQ(loose->SetManager(stereoizer), SInt16('nilP'));
  // Turned once more after the refusal: a failed SetManager must not leave the pane attached to
  // the stereoizer, where a delay command would be understood and heard.
  Turn(*loose, loose->GetDelayKnob(), 1.0);
  EXPECT_TRUE(mHeard.heardList.empty());
}

}  // namespace
}  // namespace effects_test
