// The feedback delay and dual delay panes made from the bundle's nib windows of "Effx" and bound to the
// real effects: what each control sends (command, value, the sender told), the tempo fields both ways,
// the cut-off table, the dual pane's link, what the effects' commands show, the ranges at 44.1 kHz, and
// poor input: a tempo of 0, past the field's ends or not finite, broadcasts without a value, commands the
// dual pane does not show, no effect or another effect.
#include <gtest/gtest.h>

#include <limits>

#include "DelayPanesTestSupport.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "GUI/Effects/CXEfxDelayWFbkGUI.h"

namespace effects_test {
namespace {

using NotedDelay = NotedPane<CXEfxDelayWFbkGUI>;
using NotedDual = NotedPane<CXEfxDualDelayWFbkGUI>;
using Dual = CXEfxDualDelayWFbkGUI;

// The helpers fix the kind and pane id and leave only the window name open, so a test can open
// another window of the same pane, such as the one-channel one. The panes are the Noted kind
// because the tests read their told list.
class CXEfxDelayWFbkPanesTest : public DelayPaneTest {
protected:
  NotedDelay* Delay(CAudioEffect* inEffect, const char* inWindow = "CXEfxDelayWFbk2GUI") {
    return Pane<NotedDelay>(inEffect, inWindow, kCXEfxDelayWFbkKind, kCXEfxDelayWFbkPane);
  }
  NotedDual* DualPane(CAudioEffect* inEffect, const char* inWindow = "CXEfxDualDelayWFbk2GUI") {
    return Pane<NotedDual>(inEffect, inWindow, kCXEfxDualDelayWFbkKind, kCXEfxDualDelayWFbkPane);
  }
  // A feedback delay and a dual delay, each with its pane.
  struct Both {
    CEfxDelayWFbk* delay;
    CEfxDualDelayWFbk* dual;
    NotedDelay* delayPane;
    NotedDual* dualPane;
  };
  // The effects are made first, since each pane is bound to its own. Either pane pointer can come
  // back null. A fatal gtest assertion needs a function returning void, so each caller has to
  // check both panes before using them.
  Both OpenBoth() {
    Both both{MakeEffect<CEfxDelayWFbk>(), MakeEffect<CEfxDualDelayWFbk>(), nullptr, nullptr};
    both.delayPane = Delay(both.delay);
    both.dualPane = DualPane(both.dual);
    return both;
  }
};

// Each row moves one control and then checks four things: the value heard, the sender told, the
// control's own reading and, for a delay, the tempo field.
TEST_F(CXEfxDelayWFbkPanesTest, EachControlOfTheFeedbackDelaySendsItsCommandAndTheEchoShowsIt) {
  CEfxDelayWFbk* effect = MakeEffect<CEfxDelayWFbk>();
  NotedDelay* pane = Delay(effect);
  ASSERT_NE(pane, nullptr);
  struct Case {
    const char* name;
    // The getter also serves the typed tempo rows: the tempo goes in through the field, but its
    // result is read back on the delay knob.
    CXRotarySlider* (CXEfxDelayWFbkGUI::*knob)() const;
    double position;  // NaN: the tempo typed
    float tempo;
    SInt32 command;
    float value;
  };
  // NaN compares unequal even to itself, so the loop has to look for this mark with isnan and not
  // with ==.
  const double typed = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"the delay at its end", &CXEfxDelayWFbkGUI::GetDelayKnob, 1.0, 0, kEfxDelayCmd_SetDelayTime, 2000.0f},
      {"the delay at a quarter", &CXEfxDelayWFbkGUI::GetDelayKnob, 0.25, 0, kEfxDelayCmd_SetDelayTime, 500.0f},
      {"120 typed", &CXEfxDelayWFbkGUI::GetDelayKnob, typed, 120.0f, kEfxDelayCmd_SetDelayTime, 500.0f},
      {"30 typed", &CXEfxDelayWFbkGUI::GetDelayKnob, typed, 30.0f, kEfxDelayCmd_SetDelayTime, 2000.0f},
      {"the feedback at 0.3", &CXEfxDelayWFbkGUI::GetFeedbackKnob, 0.3, 0, kEfxDelayWFbkCmd_SetFeedbackDepth, 0.3f},
      {"the cut-off at a sixth", &CXEfxDelayWFbkGUI::GetCutOffKnob, 1.0 / 6.0, 0, kEfxDelayWFbkCmd_SetFeedbackCutoff,
       200.0f},
      {"the cut-off at mid", &CXEfxDelayWFbkGUI::GetCutOffKnob, 0.5, 0, kEfxDelayWFbkCmd_SetFeedbackCutoff, 2000.0f},
      {"the cut-off at its end", &CXEfxDelayWFbkGUI::GetCutOffKnob, 1.0, 0, kEfxDelayWFbkCmd_SetFeedbackCutoff,
       16000.0f},
      {"the balance at 0.75", &CXEfxDelayWFbkGUI::GetBalanceKnob, 0.75, 0, kEfxDelayCmd_SetBalance, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several rows in a row send the same command, so both lists are emptied first. Otherwise the
    // 500 ms sent for one row could pass for the next one's.
    mHeard.heardList.clear();
    pane->told.clear();
    if (std::isnan(c.position)) {
      Tempo(*pane, kCXEfxDelayTempoField, c.tempo);
    } else {
      Turn(*pane, (pane->*c.knob)(), c.position);
    }
    EXPECT_NEAR(Sent(c.command), c.value, 1e-3);
    EXPECT_TRUE(WasTold(pane->told, c.command)) << "the sender is told";
    // Delay and cut-off send a table value, so the knob is read through its table: a quarter of 0
    // to 2000 is 500. Feedback and balance send the position itself, so 0.3 is both the position
    // and the value.
    if (c.command == kEfxDelayWFbkCmd_SetFeedbackCutoff || c.command == kEfxDelayCmd_SetDelayTime) {
      EXPECT_NEAR(TableOf((pane->*c.knob)()), c.value, 1e-3);
    } else {
      EXPECT_NEAR(NormOf((pane->*c.knob)()), c.value, 1e-6);
    }
    if (c.command == kEfxDelayCmd_SetDelayTime) {
      // Tempo and delay are each 60000 divided by the other: 2000 ms shows as 30, 500 ms as 120.
      EXPECT_NEAR(pane->GetTempoField()->GetDoubleValue(), 60000.0 / c.value, 1e-3);
    }
  }
  // 120 typed: the delay 500 ms, the field 120.0
  Tempo(*pane, kCXEfxDelayTempoField, 120.0f);
  EXPECT_EQ(TextOf(pane->GetTempoField()), "120.0");
  EXPECT_NEAR(TableOf(pane->GetDelayKnob()), 500.0, 1e-4);
  EXPECT_EQ(TextOf(pane->GetDelayKnob()->GetValueField()), "500");
  // The effect holds its delay in frames: 0.5 s at 44100 frames a second is 22050.
  EXPECT_NEAR(effect->GetCurrentDelay(), 22050.0, 1e-3);
}

TEST_F(CXEfxDelayWFbkPanesTest, TheTempoShownNeverPassesSixtyThousandAndNothingIsSentForATempoOfNone) {
  CEfxDelayWFbk* effect = MakeEffect<CEfxDelayWFbk>();
  NotedDelay* pane = Delay(effect);
  ASSERT_NE(pane, nullptr);
  struct Case {
    float delay;
    // A delay of 0 has no tempo and 0.5 ms would give 120000, so both show the field's upper end.
    // From 1 ms on the division holds: 60000 / 2 is 30000.
    const char* tempo;
  } shown[] = {{0.0f, "60000.0"}, {0.5f, "60000.0"}, {1.0f, "60000.0"}, {2.0f, "30000.0"}, {2000.0f, "30.0"}};
  for (const auto& c : shown) {
    SCOPED_TRACE(c.delay);
    float delay = c.delay;
    ASSERT_EQ(effect->DoCommand(kEfxDelayCmd_SetDelayTime, &delay), 0);
    EXPECT_EQ(TextOf(pane->GetTempoField()), c.tempo);
  }
  mHeard.heardList.clear();
  // These values reach the pane without the field's limits, so the pane itself has to drop them.
  // None has a usable delay: 0 would divide by zero, and a negative or non-finite tempo gives no
  // length to send.
  for (float tempo : {0.0f, -120.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(tempo);
    Tempo(*pane, kCXEfxDelayTempoField, tempo);
  }
  // A field message without a value must be dropped before it is read.
  pane->ListenToMessageFromController(kCXEfxDelayTempoField, nullptr);
  EXPECT_TRUE(mHeard.heardList.empty());
  // Typed into the field, a tempo is held within its ends: 90000 becomes 60000 (1 ms), 0 the slowest, 30.0.
  EXPECT_EQ(TypeInField(pane->GetTempoField(), "90000"), 1);
  // The fallback of -1 makes a missing message fail the comparison, where reading an empty
  // optional would be undefined.
  EXPECT_NEAR(LastHeard<float>(kEfxDelayCmd_SetDelayTime).value_or(-1.0f), 1.0f, 1e-6);
  mHeard.heardList.clear();
  EXPECT_EQ(TypeInField(pane->GetTempoField(), "0"), 1);
  // (the field tells its slowest tempo, never 0: the longest delay is sent)
  EXPECT_FLOAT_EQ(Sent(kEfxDelayCmd_SetDelayTime), 2000.0f);
  EXPECT_EQ(TextOf(pane->GetTempoField()), "30.0");
}

// The two ranges depend on each other: the longest delay, 2000 ms, gives the slowest tempo, 60000
// / 2000 = 30, and the highest tempo, 60000, stands for 1 ms. The knob still goes down to 0, which
// has no tempo of its own.
TEST_F(CXEfxDelayWFbkPanesTest, AtFortyFourKilohertzTheDelayKnobsEndAtTwoSecondsAndTheTempoFieldsStartAtThirty) {
  const Both both = OpenBoth();
  ASSERT_NE(both.delayPane, nullptr);
  ASSERT_NE(both.dualPane, nullptr);
  NotedDelay* delayPane = both.delayPane;
  NotedDual* dualPane = both.dualPane;
  struct Case {
    const char* name;
    CXRotarySlider* knob;
    CXFloatEditCntrl* tempo;
  } cases[] = {{"the feedback delay", delayPane->GetDelayKnob(), delayPane->GetTempoField()},
               {"the left line", dualPane->GetLine(Dual::kLeft).delay, dualPane->GetLine(Dual::kLeft).tempo},
               {"the right line", dualPane->GetLine(Dual::kRight).delay, dualPane->GetLine(Dual::kRight).tempo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.knob, nullptr);
    ASSERT_NE(c.tempo, nullptr);
    EXPECT_DOUBLE_EQ(c.knob->Norm2TableValue(1.0), 2000.0);
    EXPECT_DOUBLE_EQ(c.knob->Norm2TableValue(0.0), 0.0);
    EXPECT_DOUBLE_EQ(c.tempo->GetMinimumD(), 30.0);
    EXPECT_DOUBLE_EQ(c.tempo->GetMaximumD(), 60000.0);
    // a new effect's 500 ms
    EXPECT_EQ(TextOf(c.tempo), "120.0");
  }
  // The knob is compared with what the effect reports as parameter 5, so the test doesn't depend
  // on a particular starting cut-off.
  EXPECT_DOUBLE_EQ(TableOf(delayPane->GetCutOffKnob()), both.delay->GetParameterValue(5));
}

// A control of the dual pane: the commands sent in order, linked and not.
struct DualCase {
  const char* name;
  SInt32 message;
  double position;  // NaN: a tempo
  // In a tempo row this is the delay expected, and the tempo to enter is worked out from it: 250
  // ms means entering 240.
  float value;
  // first goes to the line whose control was moved, second to the other line, and second is
  // expected only while the pane is linked. The balance belongs to neither line, so its second is
  // 0 in both passes.
  SInt32 first, second;  // second 0: none
};

TEST_F(CXEfxDelayWFbkPanesTest, TheDualPaneSendsEachLineAndLinkedTheOtherToo) {
  CEfxDualDelayWFbk* effect = MakeEffect<CEfxDualDelayWFbk>();
  NotedDual* pane = DualPane(effect);
  // A second pane on the same effect shows which state is shared: values reach both panes through
  // the effect, while the link belongs to each pane alone.
  NotedDual* other = DualPane(effect);
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(pane->IsLinked());
  ASSERT_NE(pane->GetLinkToggle(), nullptr);
  EXPECT_EQ(pane->GetLinkToggle()->GetValue(), 1);
  const double tempo = std::numeric_limits<double>::quiet_NaN();
  // The commands come in threes, 149 to 151 for the left line and 152 to 154 for the right, each
  // in the order delay, feedback, cut-off. The partner is therefore three away: 150 goes with 153.
  // The right line's controls use the left line's message plus kCXEfxDelayRightLine.
  const DualCase cases[] = {
      {"left delay at its end", kCXEfxDelayKnob, 1.0, 2000.0f, 149, 152},
      {"left tempo 240", kCXEfxDelayTempoField, tempo, 250.0f, 149, 152},
      {"left feedback 0.3", kCXEfxDelayFeedbackKnob, 0.3, 0.3f, 150, 153},
      {"left cut-off at mid", kCXEfxDelayCutOffKnob, 0.5, 2000.0f, 151, 154},
      {"right delay at a tenth", kCXEfxDelayKnob + kCXEfxDelayRightLine, 0.1, 200.0f, 152, 149},
      {"right tempo 60", kCXEfxDelayTempoField + kCXEfxDelayRightLine, tempo, 1000.0f, 152, 149},
      {"right feedback 0.6", kCXEfxDelayFeedbackKnob + kCXEfxDelayRightLine, 0.6, 0.6f, 153, 150},
      {"right cut-off at a sixth", kCXEfxDelayCutOffKnob + kCXEfxDelayRightLine, 1.0 / 6.0, 200.0f, 154, 151},
      {"balance 0.4", kCXEfxDelayBalanceKnob, 0.4, 0.4f, 144, 0},
  };
  // The linked pass has to come first: a new pane starts linked, and the toggle is clicked only
  // once, on the way into the second pass.
  for (bool linked : {true, false}) {
    if (!linked) {
      mHeard.heardList.clear();
      Click(pane->GetLinkToggle()->GetViewRef());
      EXPECT_FALSE(pane->IsLinked());
      EXPECT_TRUE(other->IsLinked()) << "each pane has its own link";
      EXPECT_TRUE(mHeard.heardList.empty()) << "the link sends nothing";
    }
    for (const DualCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (linked ? ", linked" : ", unlinked"));
      mHeard.heardList.clear();
      pane->told.clear();
      if (std::isnan(c.position)) {
        Tempo(*pane, c.message, 60000.0f / c.value);
      } else {
        CXRotarySlider* knob = nullptr;
        // The knob is found by the message it carries, so a row needs no getter and a knob with
        // the wrong message in the window is noticed. Lines can lack knobs, hence the null check.
        for (UInt32 line : {Dual::kLeft, Dual::kRight}) {
          const Dual::Line& l = pane->GetLine(line);
          for (CXRotarySlider* k : {l.delay, l.feedback, l.cutOff})
            if (k != nullptr && k->GetValueMessage() == c.message) knob = k;
        }
        // The balance knob is in neither line, so the search above can't find it.
        if (c.message == kCXEfxDelayBalanceKnob) knob = pane->GetBalanceKnob();
        Turn(*pane, knob, c.position);
      }
      std::vector<SInt32> expected{c.first};
      if (linked && c.second != 0) expected.push_back(c.second);
      // The whole list is compared, in order: the moved line comes first, and a repeated or
      // additional command fails as well.
      EXPECT_EQ(Told(), expected);
      for (size_t i = 0; i < mHeard.heardList.size(); ++i) EXPECT_NEAR(mHeard.Param<float>(i), c.value, 1e-3);
      EXPECT_TRUE(WasTold(pane->told, c.first));
    }
  }
  // Both feedback knobs of both panes show what was sent linked: 0.3 left, 0.6 right at last unlinked.
  EXPECT_NEAR(NormOf(other->GetLine(Dual::kLeft).feedback), 0.3, 1e-6);
  EXPECT_NEAR(NormOf(other->GetLine(Dual::kRight).feedback), 0.6, 1e-6);
  // The effect's own parameters agree with the knobs. The two feedbacks are 6 and 9, three apart
  // like their commands.
  EXPECT_NEAR(effect->GetParameterValue(6), 0.3f, 1e-6);
  EXPECT_NEAR(effect->GetParameterValue(9), 0.6f, 1e-6);
}

TEST_F(CXEfxDelayWFbkPanesTest, LinkedTheLeftFeedbackMovesBothKnobsOfEveryPane) {
  CEfxDualDelayWFbk* effect = MakeEffect<CEfxDualDelayWFbk>();
  NotedDual* pane = DualPane(effect);
  NotedDual* mono = DualPane(effect, "CXEfxDualDelayWFbk1GUI");
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(mono, nullptr);
  Turn(*pane, pane->GetLine(Dual::kLeft).feedback, 0.3);
  EXPECT_EQ(Told(), (std::vector<SInt32>{150, 153}));
  EXPECT_NEAR(NormOf(pane->GetLine(Dual::kLeft).feedback), 0.3, 1e-6);
  EXPECT_NEAR(NormOf(pane->GetLine(Dual::kRight).feedback), 0.3, 1e-6);
  EXPECT_NEAR(NormOf(mono->GetLine(Dual::kLeft).feedback), 0.3, 1e-6);
  // The one-channel window has the left line only, no link: linked, it still sends both lines.
  EXPECT_EQ(mono->GetLine(Dual::kRight).feedback, nullptr);
  EXPECT_EQ(mono->GetLinkToggle(), nullptr);
  mHeard.heardList.clear();
  // Half of 2000 ms is 1000 ms, a tempo of 60. The right line of the two-channel pane can show it
  // only because the one-channel pane also sent 152.
  Turn(*mono, mono->GetLine(Dual::kLeft).delay, 0.5);
  EXPECT_EQ(Told(), (std::vector<SInt32>{149, 152}));
  EXPECT_EQ(TextOf(mono->GetLine(Dual::kLeft).tempo), "60.0");
  EXPECT_EQ(TextOf(pane->GetLine(Dual::kRight).tempo), "60.0");
}

TEST_F(CXEfxDelayWFbkPanesTest, TheEffectsCommandsShowOnTheirControlsAndTheBothLineOnesNotOnTheDualPane) {
  const Both both = OpenBoth();
  ASSERT_NE(both.delayPane, nullptr);
  ASSERT_NE(both.dualPane, nullptr);
  CEfxDelayWFbk* delay = both.delay;
  CEfxDualDelayWFbk* dual = both.dual;
  NotedDelay* delayPane = both.delayPane;
  NotedDual* dualPane = both.dualPane;
  // The rows read the panes' knobs while the array is being built, so both panes must have been
  // checked for null before this point.
  struct Case {
    CAudioEffect* effect;
    SInt32 command;
    float value;
    CXRotarySlider* knob;
    // Cut-off positions lie on a table with sixths as its steps: 20 is at 0, 4000 at 4/6 and 10000
    // at 5/6. Delays are linear, so 500 of 2000 is 0.25.
    double position;
  } cases[] = {
      {delay, kEfxDelayCmd_SetDelayTime, 1000.0f, delayPane->GetDelayKnob(), 0.5},
      {delay, kEfxDelayWFbkCmd_SetFeedbackDepth, 0.2f, delayPane->GetFeedbackKnob(), 0.2},
      {delay, kEfxDelayWFbkCmd_SetFeedbackCutoff, 4000.0f, delayPane->GetCutOffKnob(), 4.0 / 6.0},
      {delay, kEfxDelayCmd_SetBalance, 0.9f, delayPane->GetBalanceKnob(), 0.9},
      {dual, 149, 500.0f, dualPane->GetLine(Dual::kLeft).delay, 0.25},
      {dual, 153, 0.8f, dualPane->GetLine(Dual::kRight).feedback, 0.8},
      {dual, 151, 10000.0f, dualPane->GetLine(Dual::kLeft).cutOff, 5.0 / 6.0},
      {dual, 154, 20.0f, dualPane->GetLine(Dual::kRight).cutOff, 0.0},
      {dual, kEfxDelayCmd_SetBalance, 0.1f, dualPane->GetBalanceKnob(), 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    float value = c.value;
    ASSERT_EQ(c.effect->DoCommand(c.command, &value), 0);
    EXPECT_NEAR(NormOf(c.knob), c.position, 1e-6);
  }
  EXPECT_EQ(TextOf(dualPane->GetLine(Dual::kLeft).tempo), "120.0");
  // 142 sets both lines of the dual delay; its pane shows only what the line commands say.
  const double before = NormOf(dualPane->GetLine(Dual::kLeft).delay);
  float bothLines = 2000.0f;
  ASSERT_EQ(dual->DoCommand(kEfxDelayCmd_SetDelayTime, &bothLines), 0);
  EXPECT_DOUBLE_EQ(NormOf(dualPane->GetLine(Dual::kLeft).delay), before);
  // A value the effect refuses is not shown; a broadcast without a value changes nothing.
  float tooLong = 5000.0f;
  EXPECT_NE(delay->DoCommand(kEfxDelayCmd_SetDelayTime, &tooLong), 0);
  EXPECT_NEAR(NormOf(delayPane->GetDelayKnob()), 0.5, 1e-6);
  // Both panes get the whole list, including commands they do not show, such as 142 on the dual
  // pane. Each call has to return 0 without reading the missing value.
  for (SInt32 command : {142, 144, 146, 147, 149, 150, 151, 152, 153, 154}) {
    EXPECT_EQ(delayPane->ListenFromManager(command, nullptr), 0);
    EXPECT_EQ(dualPane->ListenFromManager(command, nullptr), 0);
  }
  EXPECT_NEAR(NormOf(delayPane->GetDelayKnob()), 0.5, 1e-6);
}

TEST_F(CXEfxDelayWFbkPanesTest, BarePanesOtherEffectsAndNoEffectSendNothing) {
  CEfxDelayWFbk* delay = MakeEffect<CEfxDelayWFbk>();
  CEfxDualDelayWFbk* dual = MakeEffect<CEfxDualDelayWFbk>();
  auto* multiTap = new CEfxMultiTapDelayWFbk();
  mEffects.push_back(multiTap);
  ASSERT_EQ(multiTap->Initialize(44100, -1), 0);
  // These windows come from the tests' own bundle and lack the controls, so the getters give null
  // and each message has to be handled without them.
  CXEfxDelayWFbkGUI* bare = Pane<CXEfxDelayWFbkGUI>(delay, "Bare Delay Panes", kCXEfxDelayWFbkKind,
                                                    kCXEfxDelayWFbkPane, CFSTR("EffectsTests"));
  CXEfxDualDelayWFbkGUI* bareDual = Pane<CXEfxDualDelayWFbkGUI>(dual, "Bare Delay Panes", kCXEfxDualDelayWFbkKind,
                                                                kCXEfxDualDelayWFbkPane, CFSTR("EffectsTests"));
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(bareDual, nullptr);
  EXPECT_EQ(bare->GetTempoField(), nullptr);
  EXPECT_EQ(bareDual->GetLinkToggle(), nullptr);
  UInt32 value = 0;
  // The value 0 would unlink a pane that has a toggle.
  bareDual->ListenToMessageFromController(kCXEfxDelayLinkToggle, &value);
  EXPECT_TRUE(bareDual->IsLinked()) << "no toggle, no change";
  float delayTime = 700.0f;
  // The effects broadcast to panes that have no knob or field to move, and the commands must still
  // succeed.
  EXPECT_EQ(delay->DoCommand(kEfxDelayCmd_SetDelayTime, &delayTime), 0);
  EXPECT_EQ(dual->DoCommand(kEfxDualDelayCmd_SetLeftDelayTime, &delayTime), 0);

  struct Case {
    const char* window;
    OSType kind;
    SInt32 id;
    CAudioEffect* effect;
  } wrong[] = {{"CXEfxDelayWFbk2GUI", kCXEfxDelayWFbkKind, kCXEfxDelayWFbkPane, multiTap},
               {"CXEfxDualDelayWFbk2GUI", kCXEfxDualDelayWFbkKind, kCXEfxDualDelayWFbkPane, delay}};
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.window);
    CXAudioEffectGUI* pane = MakePane<CXAudioEffectGUI>(c.window, c.kind, c.id, CFSTR("Effx"));
    ASSERT_NE(pane, nullptr);
    // The cast keeps only the low 16 bits of the four-character code, to match a 16-bit result.
    EXPECT_EQ(pane->SetManager(c.effect), SInt16('nilP'));
  }
  // This pane has its controls but is never given an effect, so moving them has no receiver.
  CXEfxDualDelayWFbkGUI* loose =
      MakePane<CXEfxDualDelayWFbkGUI>("CXEfxDualDelayWFbk2GUI", kCXEfxDualDelayWFbkKind, kCXEfxDualDelayWFbkPane,
                                      CFSTR("Effx"));
  ASSERT_NE(loose, nullptr);
  // The listener is put on the dual delay, the kind this pane would drive, before the controls
  // move.
  mHeard.SetManager(dual);
  mHeard.heardList.clear();
  Turn(*loose, loose->GetLine(Dual::kLeft).delay, 1.0);
  Tempo(*loose, kCXEfxDelayTempoField, 120.0f);
  EXPECT_TRUE(mHeard.heardList.empty());
}

}  // namespace
}  // namespace effects_test
