// The multi-tap delay pane made from the bundle's nib windows of "Effx" and bound to the real effect:
// what each tap's controls send (command, {value, tap}, the sender told) and the balance's plain float,
// each command shown on the tap it names only, a new effect's taps, the one-channel window without the
// positions, and poor input: taps beyond the fourth, a tempo of none, values the effect refuses,
// broadcasts without a value, bare placeholders, another effect, no effect.
#include <gtest/gtest.h>

#include <limits>

#include "DelayPanesTestSupport.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "GUI/Effects/CXEfxMultiTapDelayWFbkGUI.h"

namespace effects_test {
namespace {

using MultiTap = CXEfxMultiTapDelayWFbkGUI;
using NotedMultiTap = NotedPane<MultiTap>;
using TapValueMsg = CEfxMultiTapDelayWFbk::TapValueMsg;

SInt32 TapID(UInt32 inTap, SInt32 inControl) {
  return kCXEfxMultiTapFirstTap + kCXEfxMultiTapTapStep * SInt32(inTap) + inControl;
}

class CXEfxMultiTapDelayWFbkGUITest : public DelayPaneTest {
protected:
  CXEfxMultiTapDelayWFbkGUITest() { mKeep = sizeof(TapValueMsg); }
  NotedMultiTap* Open(CAudioEffect* inEffect, const char* inWindow = "CXEfxMultiTapDelayWFbk2GUI") {
    return Pane<NotedMultiTap>(inEffect, inWindow, kCXEfxMultiTapDelayWFbkKind, kCXEfxMultiTapDelayWFbkPane);
  }
  // The tap's control of the message (a knob or the fader).
  static CXMessageSlider* Control(const MultiTap& inPane, UInt32 inTap, SInt32 inControl) {
    const MultiTap::Tap& tap = inPane.GetTap(inTap);
    switch (inControl) {
      case kCXEfxMultiTapFader: return tap.delay;
      case kCXEfxMultiTapFeedback: return tap.feedback;
      case kCXEfxMultiTapCutOff: return tap.cutOff;
      case kCXEfxMultiTapLevel: return tap.level;
      default: return tap.position;
    }
  }
};

TEST_F(CXEfxMultiTapDelayWFbkGUITest, ANewEffectShowsEveryTapSilentAtNoDelayInTheMiddleAndOpen) {
  CEfxMultiTapDelayWFbk* effect = MakeEffect<CEfxMultiTapDelayWFbk>();
  NotedMultiTap* pane = Open(effect);
  ASSERT_NE(pane, nullptr);
  for (UInt32 k = 0; k < MultiTap::kTaps; ++k) {
    SCOPED_TRACE(k);
    const MultiTap::Tap& tap = pane->GetTap(k);
    ASSERT_NE(tap.delay, nullptr);
    ASSERT_NE(tap.tempo, nullptr);
    EXPECT_DOUBLE_EQ(NormOf(tap.level), 0.0);
    EXPECT_DOUBLE_EQ(TableOf(tap.delay), 0.0);
    EXPECT_DOUBLE_EQ(tap.delay->Norm2TableValue(1.0), 2000.0);
    EXPECT_EQ(TextOf(tap.tempo), "60000.0");
    EXPECT_DOUBLE_EQ(tap.tempo->GetMinimumD(), 30.0);
    EXPECT_DOUBLE_EQ(NormOf(tap.position), 0.5);
    EXPECT_EQ(TextOf(tap.position->GetValueField()), "0");
    EXPECT_DOUBLE_EQ(NormOf(tap.feedback), 0.0);
    EXPECT_EQ(TextOf(tap.feedback->GetValueField()), "0.00") << "two decimals at once";
    EXPECT_DOUBLE_EQ(TableOf(tap.cutOff), 16000.0);
    EXPECT_EQ(TextOf(tap.cutOff->GetValueField()), "16000");
  }
  EXPECT_DOUBLE_EQ(NormOf(pane->GetBalanceKnob()), effect->GetParameterValue(1));
}

// A tap control's move: the command and record sent, and where every tap's control of that kind stands.
struct TapCase {
  const char* name;
  UInt32 tap;
  SInt32 control;
  double position;  // NaN: a tempo typed
  float tempo;
  SInt32 command;
  float value;
};

TEST_F(CXEfxMultiTapDelayWFbkGUITest, EachTapControlSendsItsTapsRecordAndTheEchoMovesOnlyThatTap) {
  CEfxMultiTapDelayWFbk* effect = MakeEffect<CEfxMultiTapDelayWFbk>();
  NotedMultiTap* pane = Open(effect);
  ASSERT_NE(pane, nullptr);
  const double typed = std::numeric_limits<double>::quiet_NaN();
  const TapCase cases[] = {
      {"tap 3's level at its end", 2, kCXEfxMultiTapLevel, 1.0, 0, 152, 1.0f},
      {"tap 2's position at its centre", 1, kCXEfxMultiTapPosition, 0.5, 0, 153, 0.5f},
      {"tap 4's position at the left", 3, kCXEfxMultiTapPosition, 0.0, 0, 153, 0.0f},
      {"240 in tap 1's tempo", 0, kCXEfxMultiTapTempo, typed, 240.0f, 149, 250.0f},
      {"tap 2's fader at its end", 1, kCXEfxMultiTapFader, 1.0, 0, 149, 2000.0f},
      {"tap 4's feedback at 0.4", 3, kCXEfxMultiTapFeedback, 0.4, 0, 150, 0.4f},
      {"tap 1's cut-off at mid", 0, kCXEfxMultiTapCutOff, 0.5, 0, 151, 2000.0f},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // the other taps' controls of that kind before the move
    double others[MultiTap::kTaps] = {};
    const SInt32 kind = c.control == kCXEfxMultiTapTempo ? kCXEfxMultiTapFader : c.control;
    for (UInt32 k = 0; k < MultiTap::kTaps; ++k) others[k] = NormOf(Control(*pane, k, kind));
    mHeard.heardList.clear();
    pane->told.clear();
    if (std::isnan(c.position)) {
      Tempo(*pane, TapID(c.tap, kCXEfxMultiTapTempo), c.tempo);
    } else {
      Turn(*pane, Control(*pane, c.tap, c.control), c.position);
    }
    const TapValueMsg sent = Sent<TapValueMsg>(c.command);
    EXPECT_NEAR(sent.value, c.value, 1e-3);
    EXPECT_EQ(sent.tap, c.tap);
    EXPECT_TRUE(WasTold(pane->told, c.command));
    for (UInt32 k = 0; k < MultiTap::kTaps; ++k) {
      if (k == c.tap) continue;
      EXPECT_DOUBLE_EQ(NormOf(Control(*pane, k, kind)), others[k]) << "tap " << k + 1 << " stays";
    }
  }
  EXPECT_DOUBLE_EQ(NormOf(pane->GetTap(2).level), 1.0);
  EXPECT_EQ(TextOf(pane->GetTap(1).position->GetValueField()), "0");
  EXPECT_EQ(TextOf(pane->GetTap(3).position->GetValueField()), "-64");
  EXPECT_NEAR(TableOf(pane->GetTap(0).delay), 250.0, 1e-3);
  EXPECT_EQ(TextOf(pane->GetTap(0).tempo), "240.0");
  EXPECT_EQ(TextOf(pane->GetTap(1).tempo), "30.0");
  EXPECT_FLOAT_EQ(effect->GetParameterValue(24), 1.0f);
  EXPECT_FLOAT_EQ(effect->GetParameterValue(14), 250.0f);

  // The balance: a plain float.
  mKeep = sizeof(float);
  mHeard.keep = mKeep;
  mHeard.heardList.clear();
  Turn(*pane, pane->GetBalanceKnob(), 0.6);
  EXPECT_NEAR(Sent(kEfxDelayCmd_SetBalance), 0.6f, 1e-6);
  EXPECT_NEAR(NormOf(pane->GetBalanceKnob()), 0.6, 1e-6);
}

TEST_F(CXEfxMultiTapDelayWFbkGUITest, TheOneChannelWindowHasNoPositionsAndTheRestWorks) {
  CEfxMultiTapDelayWFbk* effect = MakeEffect<CEfxMultiTapDelayWFbk>();
  NotedMultiTap* stereo = Open(effect);
  NotedMultiTap* mono = Open(effect, "CXEfxMultiTapDelayWFbk1GUI");
  ASSERT_NE(stereo, nullptr);
  ASSERT_NE(mono, nullptr);
  for (UInt32 k = 0; k < MultiTap::kTaps; ++k) {
    EXPECT_EQ(mono->GetTap(k).position, nullptr);
    EXPECT_NE(mono->GetTap(k).level, nullptr);
  }
  Turn(*mono, mono->GetTap(3).level, 0.5);
  EXPECT_EQ(Sent<TapValueMsg>(kEfxMultiTapCmd_SetTapLevel).tap, 3u);
  EXPECT_DOUBLE_EQ(NormOf(stereo->GetTap(3).level), 0.5);
  // a position from the other pane reaches no control of this one, and breaks nothing
  mHeard.heardList.clear();
  Turn(*stereo, stereo->GetTap(0).position, 1.0);
  EXPECT_EQ(Sent<TapValueMsg>(kEfxMultiTapCmd_SetTapPanpot).tap, 0u);
}

TEST_F(CXEfxMultiTapDelayWFbkGUITest, TapsBeyondTheFourthTempoOfNoneRefusalsAndOtherEffectsChangeNothing) {
  CEfxMultiTapDelayWFbk* effect = MakeEffect<CEfxMultiTapDelayWFbk>();
  NotedMultiTap* pane = Open(effect);
  ASSERT_NE(pane, nullptr);
  // A broadcast for a fifth tap (no effect sends one) is ignored; so is one without its record.
  for (SInt32 command = kEfxMultiTapCmd_SetTapDelayTime; command <= kEfxMultiTapCmd_SetTapPanpot; ++command) {
    SCOPED_TRACE(command);
    const TapValueMsg fifth{1.0f, 4};
    EXPECT_EQ(pane->ListenFromManager(command, &fifth), 0);
    EXPECT_EQ(pane->ListenFromManager(command, nullptr), 0);
  }
  EXPECT_DOUBLE_EQ(NormOf(pane->GetTap(3).level), 0.0);
  // Tempos of none send nothing; refused values are not echoed.
  mHeard.heardList.clear();
  for (float tempo : {0.0f, -60.0f, std::numeric_limits<float>::quiet_NaN()})
    Tempo(*pane, TapID(1, kCXEfxMultiTapTempo), tempo);
  EXPECT_TRUE(mHeard.heardList.empty());
  for (float bad : {1.5f, -0.5f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    TapValueMsg level{bad, 0};
    EXPECT_NE(effect->DoCommand(kEfxMultiTapCmd_SetTapLevel, &level), 0);
    TapValueMsg tooLong{9000.0f, 0};
    EXPECT_NE(effect->DoCommand(kEfxMultiTapCmd_SetTapDelayTime, &tooLong), 0);
  }
  EXPECT_TRUE(mHeard.heardList.empty());
  EXPECT_DOUBLE_EQ(NormOf(pane->GetTap(0).level), 0.0);
  EXPECT_EQ(TextOf(pane->GetTap(0).tempo), "60000.0");
  // Messages of no control of the pane are the base's: nothing sent.
  SliderValueMsg end{1.0, 1.0, 0};
  for (SInt32 message : {TapID(0, 5), TapID(3, 50), TapID(4, 0), 3099})
    pane->ListenToMessageFromController(message, &end);
  EXPECT_TRUE(mHeard.heardList.empty());

  // Bare placeholders; another effect; no effect.
  CXEfxMultiTapDelayWFbkGUI* bare = Pane<CXEfxMultiTapDelayWFbkGUI>(
      effect, "Bare Delay Panes", kCXEfxMultiTapDelayWFbkKind, kCXEfxMultiTapDelayWFbkPane, CFSTR("EffectsTests"));
  ASSERT_NE(bare, nullptr);
  const TapValueMsg level{0.7f, 2};
  TapValueMsg sent = level;
  EXPECT_EQ(effect->DoCommand(kEfxMultiTapCmd_SetTapLevel, &sent), 0);
  EXPECT_DOUBLE_EQ(NormOf(pane->GetTap(2).level), double(0.7f));
  CEfxDelayWFbk* other = MakeEffect<CEfxDelayWFbk>();
  CXEfxMultiTapDelayWFbkGUI* loose = MakePane<CXEfxMultiTapDelayWFbkGUI>(
      "CXEfxMultiTapDelayWFbk2GUI", kCXEfxMultiTapDelayWFbkKind, kCXEfxMultiTapDelayWFbkPane, CFSTR("Effx"));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->SetManager(other), SInt16('nilP'));
  mHeard.heardList.clear();
  Turn(*loose, loose->GetTap(0).level, 1.0);
  Tempo(*loose, TapID(0, kCXEfxMultiTapTempo), 120.0f);
  EXPECT_TRUE(mHeard.heardList.empty());
}

}  // namespace
}  // namespace effects_test
