// The fade panes (Fade In&Out, Change Gain, Fade In, Fade Out, Silence with Fades) made from the bundle's
// nib windows and bound to a real Fade effect: the sliders' ranges in ms and the lengths they send, the
// echo that moves them and the refusal that does not, the shape menus' exponents, items and icons, the gain
// slider's table, and what a pane does with poor input (tiny or huge selections, bad records, a failing
// stage query, nibs short of controls).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Core/Text/CNumericalUtilities.h"
#include "FadePaneTestSupport.h"
#include "GUI/Effects/CXEfxSingleFadeGUI.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"

namespace effects_test {
namespace {

using FadeMsg = CEfxInOutGain::SetEfxInOutFadeMsg;
using GainMsg = CEfxInOutGain::SetEfxInOutGainMsg;
using ShapeMsg = CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg;

class CXEfxFadeInOutGUITest : public FadePaneTest {};

TEST_F(CXEfxFadeInOutGUITest, FadeInAndOutSlidersEachCoverHalfTheSelectionAndTakeTheEcho) {
  // 88200 frames are 2 s at 44100 a second. Two fades share them, so each slider ends at 44100
  // frames, or 1000 ms.
  SteeredFade* effect = MakeFade(88200);
  auto* pane = MakePaneAs<NotedPane<CXEfxFadeInOutGUI>>("CXEfxFadeInOutGUI", kCXEfxFadeInOutPlaceholder,
                                                        kCXEfxFadeInOutPane);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, effect), 0);
  struct Case {
    const char* name;
    CXStandardSlider* slider;
    SInt32 command;
  };
  for (const Case& c : {Case{"fade-in", pane->GetFadeInSlider(), kFadeCmd_SetFadeIn},
                        Case{"fade-out", pane->GetFadeOutSlider(), kFadeCmd_SetFadeOut}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.slider, nullptr);
    EXPECT_EQ(c.slider->GetTableMinValue(), 0.0);
    EXPECT_EQ(c.slider->GetTableMaxValue(), 1000.0) << "half of 2 s";
    EXPECT_EQ(c.slider->GetSliderNormValue(), 0.0);
    // Emptied for each slider, because the counts below have to cover this one move only.
    mHeard.heardList.clear();
    pane->told.clear();
    Slide(*pane, *c.slider, 1.0);
    const auto sent = LastHeard<FadeMsg>(c.command);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->length, 44100u);
    EXPECT_EQ(sent->channel, 2) << "the effect's own channel code";
    EXPECT_EQ(pane->told, std::vector<SInt32>{c.command}) << "the sender is told";
    // The pane hears its own command come back and moves the slider from it. If that move were
    // sent on as a new command, the count would rise above one.
    EXPECT_EQ(mHeard.Count(c.command), 1u) << "taking the echo sends nothing again";
    EXPECT_EQ(c.slider->GetSliderNormValue(), 1.0) << "the echo moved it";
    EXPECT_EQ(TextOf(c.slider->GetValueField()), "1000");
  }
  // The message carried the channel code 2, and the length arrived on both channels: index 0 is
  // read for the fade-in, index 1 for the fade-out.
  EXPECT_EQ(effect->GetFadeInLength(0), 44100);
  EXPECT_EQ(effect->GetFadeOutLength(1), 44100);
  // Another sender's length moves the slider; nothing goes back.
  mHeard.heardList.clear();
  FadeMsg other{2, 0, 11025};
  // The command goes out under the listener's id, so to the pane it is somebody else's: 11025 of
  // 44100 frames is a quarter of the range.
  ASSERT_EQ(effect->DoCommand(mHeard.GetGUIID(), kFadeCmd_SetFadeIn, &other, true, true), 0);
  EXPECT_FLOAT_EQ(float(pane->GetFadeInSlider()->GetSliderNormValue()), 0.25f);
  // The list holds the one command just given, so the pane did not answer it with another.
  EXPECT_EQ(mHeard.Messages(), std::vector<SInt32>{kFadeCmd_SetFadeIn});
}

// Over 69,200 frames each slider reaches 784 ms (34,600 frames, truncated): the field shows each length
// to the nearest ms, not the position's truncated table value.
TEST_F(CXEfxFadeInOutGUITest, TheFieldsShowTheFadesLengthsToTheNearestMillisecond) {
  SteeredFade* effect = MakeFade(69200);
  auto* pane = MakePane<CXEfxFadeInOutGUI>("CXEfxFadeInOutGUI", kCXEfxFadeInOutPlaceholder, kCXEfxFadeInOutPane);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, effect), 0);
  CXStandardSlider* slider = pane->GetFadeInSlider();
  EXPECT_EQ(slider->GetTableMaxValue(), 784.0);
  // A length of 4410 frames shows why rounding matters: its position is 4410 / 34600, which over
  // 784 ms gives 99.9 and would be cut to 99, while the length itself is exactly 100 ms. Typing
  // 100 gives 100 / 784 of 34600, or 4413 frames, still 100 to the nearest. The far end is 784.6
  // ms but shows the range's end, 784.
  struct Case {
    const char* name;
    double position;  // the user's
    SInt64 frames;    // the fade's length then
    const char* field;
  };
  for (const Case& c : {Case{"100 ms set elsewhere", -1.0, 4410, "100"}, Case{"100 typed", 100.0 / 784.0, 4413, "100"},
                        Case{"250 typed", 250.0 / 784.0, 11033, "250"}, Case{"the far end", 1.0, 34600, "784"}}) {
    SCOPED_TRACE(c.name);
    // A negative position marks the row whose length is set by another sender. The other rows go
    // through the slider.
    if (c.position < 0.0) {
      FadeMsg length{2, 0, UInt32(c.frames)};
      ASSERT_EQ(effect->DoCommand(mHeard.GetGUIID(), kFadeCmd_SetFadeIn, &length, true, true), 0);
    } else {
      Slide(*pane, *slider, c.position);
    }
    EXPECT_EQ(effect->GetFadeInLength(0), c.frames);
    EXPECT_EQ(TextOf(slider->GetValueField()), c.field);
  }
}

TEST_F(CXEfxFadeInOutGUITest, FadeInCoversTheWholeSelectionAndGivesTheMainLevelBackFromItsMiddle) {
  SteeredFade* effect = MakeFade(44100, 0.0f, 1.0f, 1.0f);
  FadeMsg whole{2, 0, 44100};
  ASSERT_EQ(effect->DoCommand(kFadeCmd_SetFadeIn, &whole), 0);  // as Fade In sets it before the sheet
  auto* pane = MakePane<CXEfxFadeInGUI>("CXEfxFadeInGUI", kCXEfxFadeInPlaceholder, kCXEfxFadeInPane);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, effect), 0);
  CXStandardSlider* slider = pane->GetFadeInSlider();
  ASSERT_NE(slider, nullptr);
  // This window has no fade-out controls, so the getters give null and binding has to work without
  // them.
  EXPECT_EQ(pane->GetFadeOutSlider(), nullptr);
  EXPECT_EQ(pane->GetFadeOutMenu(), nullptr);
  EXPECT_EQ(slider->GetTableMaxValue(), 1000.0);
  // The slider took this from the effect at binding: the fade-in already covers all 44100 frames.
  EXPECT_EQ(slider->GetSliderNormValue(), 1.0) << "at its far end";
  Slide(*pane, *slider, 0.5);
  EXPECT_EQ(LastHeard<FadeMsg>(kFadeCmd_SetFadeIn)->length, 22050u);
  EXPECT_EQ(effect->GetFadeInLength(0), 22050);
  // What the two fades leave is the main level: 44100 - 22050 - 0 = 22050. Before the slide
  // nothing was left.
  EXPECT_EQ(effect->GetEnvLength() - effect->GetFadeInLength(0) - effect->GetFadeOutLength(0), 22050)
      << "the main level";
  EXPECT_FLOAT_EQ(float(slider->GetSliderNormValue()), 0.5f);
}

TEST_F(CXEfxFadeInOutGUITest, FadeOutSendsItsLengthOverTheWholeSelection) {
  SteeredFade* effect = MakeFade(44100, 1.0f, 1.0f, 0.0f);
  auto* pane = MakePane<CXEfxFadeOutGUI>("CXEfxFadeOutGUI", kCXEfxFadeOutPlaceholder, kCXEfxFadeOutPane);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, effect), 0);
  EXPECT_EQ(pane->GetFadeInSlider(), nullptr);
  ASSERT_NE(pane->GetFadeOutSlider(), nullptr);
  ASSERT_NE(pane->GetFadeOutMenu(), nullptr);
  // Item 2 stands for the exponent 0.5, which the effect holds when no shape has been set.
  EXPECT_EQ(pane->GetFadeOutMenu()->GetCurrentMenuItem(), 2);
  // With a single fade the range is the whole selection, so a quarter is 11025 frames and not half
  // of that.
  Slide(*pane, *pane->GetFadeOutSlider(), 0.25);
  EXPECT_EQ(LastHeard<FadeMsg>(kFadeCmd_SetFadeOut)->length, 11025u);
  EXPECT_EQ(effect->GetFadeOutLength(0), 11025);
  EXPECT_FLOAT_EQ(float(pane->GetFadeOutSlider()->GetSliderNormValue()), 0.25f);
}

TEST_F(CXEfxFadeInOutGUITest, ShapeItemsSendTheirExponentsWithoutTellingTheSender) {
  SteeredFade* effect = MakeFade(88200);
  auto* pane = MakePaneAs<NotedPane<CXEfxFadeInOutGUI>>("CXEfxFadeInOutGUI", kCXEfxFadeInOutPlaceholder,
                                                        kCXEfxFadeInOutPane);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, effect), 0);
  struct Menu {
    const char* name;
    CXPopupMenuController* menu;
    SInt32 id, command;
    // The getter reads the exponent back per channel, so one loop can check both menus.
    float (CEfxInOutGain::*exponent)(UInt32) const;
  };
  struct Item {
    SInt32 item;
    float exponent;
  };
  for (const Menu& m : {Menu{"fade-in", pane->GetFadeInMenu(), kCXFadeInShapeMenu, kFadeCmd_SetFadeInCurveByExp,
                             &CEfxInOutGain::GetFadeInCurveExp},
                        Menu{"fade-out", pane->GetFadeOutMenu(), kCXFadeOutShapeMenu, kFadeCmd_SetFadeOutCurveByExp,
                             &CEfxInOutGain::GetFadeOutCurveExp}}) {
    ASSERT_NE(m.menu, nullptr) << m.name;
    // Items 1 to 3 give 0.75, 0.5 and 0.25. Items 0 and 7 are outside the menu and fall back to
    // 0.5. Item 0 comes right after item 3, so its 0.5 is a real change from 0.25 and not a
    // leftover.
    for (const Item& i : {Item{1, 0.75f}, Item{2, 0.5f}, Item{3, 0.25f}, Item{0, 0.5f}, Item{7, 0.5f}}) {
      // A choice can arrive as the control's message or as a menu command, and both ways must send
      // the same record.
      for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(std::string(m.name) + " item " + std::to_string(i.item) + (fromMenu ? " by menu command" : ""));
        mHeard.heardList.clear();
        pane->told.clear();
        if (fromMenu) {
          // A menu command from the shape menu's own menu, as the menu's control passes it on.
          HICommandExtended command{};
          command.attributes = kHICommandFromMenu;
          command.commandID = 'shap';
          command.source.menu.menuRef = m.menu->GetMacMenuH();
          command.source.menu.menuItemIndex = MenuItemIndex(i.item);
          EXPECT_TRUE(m.menu->HandleCommand(command));
        } else {
          Choose(*pane, m.id, i.item);
        }
        const auto sent = LastHeard<ShapeMsg>(m.command);
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(sent->exponent, i.exponent);
        EXPECT_EQ(sent->channel, 2);
        // This differs from the sliders, whose moves do tell the sender.
        EXPECT_TRUE(pane->told.empty()) << "the sender is not told";
        EXPECT_EQ((effect->*m.exponent)(0), i.exponent);
        EXPECT_EQ((effect->*m.exponent)(1), i.exponent);
      }
    }
  }
  // A menu command from another menu is left for others.
  HICommandExtended other{};
  other.attributes = kHICommandFromMenu;
  other.source.menu.menuRef = nullptr;
  // eventNotHandledErr lets the event go on to the next handler. Returning noErr here would
  // swallow commands meant for other menus.
  EXPECT_EQ(pane->ProcessCommand(other), eventNotHandledErr);
}

TEST_F(CXEfxFadeInOutGUITest, ANewPaneShowsTheShapesTheEffectHolds) {
  SteeredFade* effect = MakeFade(88200);
  auto* first = MakePane<CXEfxFadeInOutGUI>("CXEfxFadeInOutGUI", kCXEfxFadeInOutPlaceholder, kCXEfxFadeInOutPane);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(Bind(first, effect), 0);
  // Sets the fade-in exponent to 0.25 through the first pane. The panes made later have to read it
  // from the effect.
  Choose(*first, kCXFadeInShapeMenu, 3);
  struct Case {
    float fadeOutExponent;  // set by another sender
    SInt16 fadeOutItem;
  };
  // 0.3 belongs to no item and shows as item 2, the default, although item 3 with 0.25 is nearer:
  // the exponent is matched, not rounded. The other three rows each match an item.
  for (const Case& c : {Case{0.3f, 2}, Case{0.75f, 1}, Case{0.25f, 3}, Case{0.5f, 2}}) {
    SCOPED_TRACE(c.fadeOutExponent);
    ShapeMsg shape{2, 0, c.fadeOutExponent};
    ASSERT_EQ(effect->DoCommand(mHeard.GetGUIID(), kFadeCmd_SetFadeOutCurveByExp, &shape, true, true), 0);
    // A new pane is made after each change, so its menus can only show what it asks of the effect
    // when bound, not a broadcast it heard.
    auto* pane = MakePane<CXEfxFadeInOutGUI>("CXEfxFadeInOutGUI", kCXEfxFadeInOutPlaceholder, kCXEfxFadeInOutPane);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->SetManager(effect), 0);
    EXPECT_EQ(pane->GetFadeInMenu()->GetCurrentMenuItem(), 3) << "the item chosen in the first pane";
    EXPECT_EQ(pane->GetFadeOutMenu()->GetCurrentMenuItem(), c.fadeOutItem);
  }
}

TEST_F(CXEfxFadeInOutGUITest, EachPaneCarriesTheShapeIconsOfItsStages) {
  struct Case {
    const char* window;
    OSType signature;
    SInt32 id;
    std::vector<SInt16> fadeIn, fadeOut;  // stage 2's menu, stage 4's menu
  };
  // The icons are listed in item order. none is what Icons gives for a menu the window does not
  // have. In the last case the two lists change places, because that pane falls first and rises
  // afterwards.
  const std::vector<SInt16> rising{300, 301, 302}, falling{308, 307, 306}, none{-1, -1, -1};
  const Case cases[] = {
      {"CXEfxFadeInOutGUI", kCXEfxFadeInOutPlaceholder, kCXEfxFadeInOutPane, rising, falling},
      {"CXEfxFadeInGUI", kCXEfxFadeInPlaceholder, kCXEfxFadeInPane, rising, none},
      {"CXEfxFadeOutGUI", kCXEfxFadeOutPlaceholder, kCXEfxFadeOutPane, none, falling},
      {"CXEfxFadeOutInGUI", kCXEfxFadeOutInPlaceholder, kCXEfxFadeOutInPane, falling, rising},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // No effect is bound here, so the icons have to be in place as soon as the pane is made. All
    // four windows are read through the same base type, and the signature tells which one was
    // really made.
    auto* pane = MakePane<CXEfxFadeInOutGUI>(c.window, c.signature, c.id);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetKind().signature, c.signature);
    EXPECT_EQ(Icons(pane->GetFadeInMenu()), c.fadeIn);
    EXPECT_EQ(Icons(pane->GetFadeOutMenu()), c.fadeOut);
  }
}

TEST_F(CXEfxFadeInOutGUITest, SilenceWithFadesShapesTheFallOnStageTwoAndTheRiseOnStageFour) {
  SteeredFade* effect = MakeFade(88200, 1.0f, 0.0f, 1.0f);
  auto* pane = MakePane<CXEfxFadeOutInGUI>("CXEfxFadeOutInGUI", kCXEfxFadeOutInPlaceholder, kCXEfxFadeOutInPane);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, effect), 0);
  EXPECT_EQ(pane->GetFadeInSlider()->GetTableMaxValue(), 1000.0) << "each up to half";
  // In this pane the fade-in menu shapes the fall. Only that exponent may change, so the
  // fade-out's stays at 0.5.
  Choose(*pane, kCXFadeInShapeMenu, 1);
  EXPECT_EQ(effect->GetFadeInCurveExp(0), 0.75f);
  EXPECT_EQ(effect->GetFadeOutCurveExp(0), 0.5f);
  // The range is half of 88200 frames, so the middle of the slider is 22050.
  Slide(*pane, *pane->GetFadeOutSlider(), 0.5);
  EXPECT_EQ(effect->GetFadeOutLength(0), 22050);
}

TEST_F(CXEfxFadeInOutGUITest, TheGainSliderRunsFromSilenceOverItsTableAndShowsTheEffectsGain) {
  SteeredFade* effect = MakeFade(44100, 1.0f, 1.0f, 1.0f);
  auto* pane = MakePane<CXEfxInOutGainGUI>("CXEfxInOutGainGUI", kCXEfxInOutGainPlaceholder, kCXEfxInOutGainPane);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, effect), 0);
  CXStandardSlider* gain = pane->GetGainSlider();
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(pane->GetFadeInSlider(), nullptr) << "Change Gain shows the gain alone";
  EXPECT_EQ(gain->GetSliderTableValue(), 0.0) << "a gain of 1.0";
  // Eight points have seven equal steps between them, so the seventh point lies at 6/7. The
  // eighth, at 1.0, is 6 dB.
  EXPECT_NEAR(gain->GetSliderNormValue(), 6.0 / 7.0, 1e-9) << "the seventh of the eight points";
  struct Case {
    const char* name;
    double position;
    float low, high;  // the gain sent lies within
    // Null where the text is not checked.
    const char* field;
  };
  const float justAbove = CNumericalUtilities::dBToAmp(-96.0f);
  // The lowest position sends a gain of exactly 0 and shows -INF. One thousandth above it the gain
  // is already between -96 and -95 dB. At the top, 6 dB is a factor of about 1.9953.
  for (const Case& c : {Case{"the lowest position", 0.0, 0.0f, 0.0f, "-INF"},
                        Case{"just above it", 0.001, justAbove, CNumericalUtilities::dBToAmp(-95.0f), nullptr},
                        Case{"0 dB", 6.0 / 7.0, 0.999999f, 1.000001f, "0.00"},
                        Case{"the top", 1.0, 1.99526f, 1.99527f, "6.00"}}) {
    SCOPED_TRACE(c.name);
    mHeard.heardList.clear();
    Slide(*pane, *gain, c.position);
    const auto sent = LastHeard<GainMsg>(kFadeCmd_SetGain);
    ASSERT_TRUE(sent.has_value());
    EXPECT_GE(sent->gain, c.low);
    EXPECT_LE(sent->gain, c.high);
    EXPECT_EQ(effect->GetGain(0), sent->gain);
    // The gain goes through dB and back before it returns as a position, so a small difference is
    // allowed here, while the gain stored in the effect must equal the one sent.
    EXPECT_NEAR(gain->GetSliderNormValue(), c.position, 1e-6) << "the echo";
    if (c.field != nullptr) {
      EXPECT_EQ(TextOf(gain->GetValueField()), c.field);
    }
  }
}

TEST_F(CXEfxFadeInOutGUITest, ARefusedLengthIsNotEchoedAndTheSliderStays) {
  SteeredFade* effect = MakeFade(44100, 0.0f, 1.0f, 1.0f);
  // A fade-out of 30000 frames leaves 14100 of the 44100 for the fade-in and the main level. The
  // first slide, 0.2 or 8820 frames, fits; 0.9 does not.
  FadeMsg fadeOut{2, 0, 30000};
  ASSERT_EQ(effect->DoCommand(kFadeCmd_SetFadeOut, &fadeOut), 0);
  auto* pane = MakePane<CXEfxFadeInGUI>("CXEfxFadeInGUI", kCXEfxFadeInPlaceholder, kCXEfxFadeInPane);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, effect), 0);
  CXStandardSlider* slider = pane->GetFadeInSlider();
  Slide(*pane, *slider, 0.2);
  ASSERT_EQ(effect->GetFadeInLength(0), 8820);
  mHeard.heardList.clear();
  Slide(*pane, *slider, 0.9);  // 39690 frames: longer than the main level and the fade-in together
  // The effect notes each length it is asked for, even one it refuses. This shows that the pane
  // did send the command and that the refusal came from the effect.
  EXPECT_EQ(effect->fadeIns.back(), 39690u);
  EXPECT_EQ(mHeard.Count(kFadeCmd_SetFadeIn), 0u) << "refused: not broadcast";
  EXPECT_EQ(effect->GetFadeInLength(0), 8820);
  // The slider follows the effect's echo, so without one it still shows the last accepted length.
  EXPECT_FLOAT_EQ(float(slider->GetSliderNormValue()), 0.2f);
}

TEST_F(CXEfxFadeInOutGUITest, AMaximumOfZeroLeavesTheSliders) {
  SteeredFade* effect = MakeFade(44100);
  auto* pane = MakePane<CXEfxFadeInOutGUI>("CXEfxFadeInOutGUI", kCXEfxFadeInOutPlaceholder, kCXEfxFadeInOutPane);
  ASSERT_NE(pane, nullptr);
  // Positions other than 0 and 1 are set first, so that a slider wrongly reset to either end would
  // be seen.
  pane->GetFadeInSlider()->SetSliderNormValue(0.4, nullptr);
  pane->GetFadeOutSlider()->SetSliderNormValue(0.6, nullptr);
  // The maximum has to be changed before binding, because that is when the pane takes its ranges.
  effect->maximum = 0;
  ASSERT_EQ(Bind(pane, effect), 0);
  EXPECT_EQ(pane->GetFadeInSlider()->GetTableMaxValue(), 0.0);
  EXPECT_FLOAT_EQ(float(pane->GetFadeInSlider()->GetSliderNormValue()), 0.4f);
  EXPECT_FLOAT_EQ(float(pane->GetFadeOutSlider()->GetSliderNormValue()), 0.6f);
  // With a maximum of 0, a length of 100 frames has no position: dividing by the maximum would
  // give infinity. The pane accepts the message and leaves the slider alone.
  FadeMsg echo{2, 0, 100};
  EXPECT_EQ(pane->ListenFromManager(kFadeCmd_SetFadeIn, &echo), 0);
  EXPECT_EQ(pane->ListenFromManager(kFadeCmd_SetFadeOut, &echo), 0);
  EXPECT_FLOAT_EQ(float(pane->GetFadeInSlider()->GetSliderNormValue()), 0.4f);
  EXPECT_FLOAT_EQ(float(pane->GetFadeOutSlider()->GetSliderNormValue()), 0.6f);
  // Any position times a maximum of 0 is 0 frames, and that length is still sent.
  Slide(*pane, *pane->GetFadeInSlider(), 1.0);
  EXPECT_EQ(effect->fadeIns.back(), 0u);
}

// Selections too short to fade, records past the frame axis or not numbers, a record-less message: the
// lengths sent stay within 0 .. 2^32 - 1, the ranges stay finite and nothing crashes.
TEST_F(CXEfxFadeInOutGUITest, PoorInputKeepsTheLengthsOnTheFrameAxis) {
  struct Case {
    const char* name;
    UInt32 selection;
    // nullopt keeps the maximum the effect works out itself.
    std::optional<UInt32> maximum;
    double position;
    UInt32 sent;
    double milliseconds;  // the slider's range
  };
  // One frame is 0.02 ms, so the range is cut to 0 ms, yet the far end still sends 1 frame:
  // lengths come from the maximum in frames, not from the milliseconds. Position 3.0 times the
  // largest maximum, and an infinite position, are held at 2^32 - 1, and NaN becomes 0. Converting
  // such values to UInt32 unchecked would be undefined.
  const Case cases[] = {
      {"no frames", 0, std::nullopt, 1.0, 0, 0.0},
      {"one frame", 1, std::nullopt, 1.0, 1, 0.0},
      {"a position past the end", 44100, 0xFFFFFFFFu, 3.0, 0xFFFFFFFFu, 97391548.0},
      {"an endless position", 44100, std::nullopt, HUGE_VAL, 0xFFFFFFFFu, 1000.0},
      {"a negative position", 44100, std::nullopt, -0.5, 0, 1000.0},
      {"not a number", 44100, std::nullopt, std::nan(""), 0, 1000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteeredFade* effect = MakeFade(c.selection, 0.0f, 1.0f, 1.0f);
    effect->maximum = c.maximum;
    auto* pane = MakePane<CXEfxFadeInGUI>("CXEfxFadeInGUI", kCXEfxFadeInPlaceholder, kCXEfxFadeInPane);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(Bind(pane, effect), 0);
    EXPECT_NEAR(pane->GetFadeInSlider()->GetTableMaxValue(), c.milliseconds, 0.5);
    Slide(*pane, *pane->GetFadeInSlider(), c.position);
    // Taking back() of an empty vector is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(effect->fadeIns.empty());
    EXPECT_EQ(effect->fadeIns.back(), c.sent);
    // An echo far longer than the selection must still give a position between 0 and 1, also in
    // the row where the maximum is 0.
    FadeMsg huge{2, 0, 0xFFFFFFFFu};
    EXPECT_EQ(pane->ListenFromManager(kFadeCmd_SetFadeIn, &huge), 0);
    const double shown = pane->GetFadeInSlider()->GetSliderNormValue();
    EXPECT_TRUE(shown >= 0.0 && shown <= 1.0) << shown;
    // Null records, from the effect and from the controls, are answered with 0 and not read.
    EXPECT_EQ(pane->ListenFromManager(kFadeCmd_SetFadeIn, nullptr), 0);
    EXPECT_EQ(pane->ListenToMessageFromController(kCXFadeInSlider, nullptr), 0);
    EXPECT_EQ(pane->ListenToMessageFromController(kCXFadeInShapeMenu, nullptr), 0);
  }
}

TEST_F(CXEfxFadeInOutGUITest, AFailingStageQueryKeepsTheMenusItems) {
  SteeredFade* effect = MakeFade(88200);
  // Read correctly, this exponent would put the fade-in menu on item 3.
  ShapeMsg shape{2, 0, 0.25f};
  ASSERT_EQ(effect->DoCommand(kFadeCmd_SetFadeInCurveByExp, &shape), 0);
  effect->failStageQuery = true;
  auto* pane = MakePane<CXEfxFadeInOutGUI>("CXEfxFadeInOutGUI", kCXEfxFadeInOutPlaceholder, kCXEfxFadeInOutPane);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, effect), 0);
  // Neither item matches the effect, whose 0.25 and 0.5 would show as items 3 and 2. The menus
  // keep the items they had before binding, so a failed query is not mistaken for a shape.
  EXPECT_EQ(pane->GetFadeInMenu()->GetCurrentMenuItem(), 2);
  EXPECT_EQ(pane->GetFadeOutMenu()->GetCurrentMenuItem(), 3);
}

// Test windows of the fade pane's placeholder short of controls: without menus the lengths still go
// and come back; without sliders the menus still work; a pane over another kind of effect refuses it.
TEST_F(CXEfxFadeInOutGUITest, PanesShortOfControlsStillSendWhatTheyHave) {
  SteeredFade* effect = MakeFade(88200);
  auto* noMenus = MakePane<CXEfxFadeInOutGUI>("Fade Without Menus", kCXEfxFadeInOutPlaceholder, 1, CFSTR("EffectsTests"));
  ASSERT_NE(noMenus, nullptr);
  EXPECT_EQ(noMenus->GetFadeInMenu(), nullptr);
  EXPECT_EQ(noMenus->GetFadeOutMenu(), nullptr);
  ASSERT_EQ(Bind(noMenus, effect), 0);
  Slide(*noMenus, *noMenus->GetFadeOutSlider(), 0.5);
  EXPECT_EQ(effect->GetFadeOutLength(0), 22050);
  EXPECT_FLOAT_EQ(float(noMenus->GetFadeOutSlider()->GetSliderNormValue()), 0.5f);
  // The message names a menu this pane does not have, so it must not reach the effect.
  Choose(*noMenus, kCXFadeInShapeMenu, 3);
  EXPECT_EQ(effect->GetFadeInCurveExp(0), 0.5f) << "no menu, no shape";

  auto* noSliders = MakePane<CXEfxInOutGainGUI>("Fade Without Sliders", kCXEfxInOutGainPlaceholder, 2,
                                                CFSTR("EffectsTests"));
  ASSERT_NE(noSliders, nullptr);
  EXPECT_EQ(noSliders->GetFadeInSlider(), nullptr);
  EXPECT_EQ(noSliders->GetGainSlider(), nullptr);
  ASSERT_EQ(Bind(noSliders, effect), 0);
  // The first pane is still bound to the same effect, so this shape is also broadcast to a pane
  // without menus.
  Choose(*noSliders, kCXFadeOutShapeMenu, 1);
  EXPECT_EQ(effect->GetFadeOutCurveExp(0), 0.75f);
  // There is no slider to move, so the message is handed to the pane directly.
  SliderValueMsg move{1.0, 6.0, 0};
  EXPECT_EQ(noSliders->ListenToMessageFromController(kCXFadeGainSlider, &move), 0);
  EXPECT_EQ(effect->GetGain(0), 1.0f) << "no slider, no gain";
  // The other direction: a gain arrives from the effect and there is no slider to show it.
  GainMsg echo{2, 0, 0.5f};
  EXPECT_EQ(noSliders->ListenFromManager(kFadeCmd_SetGain, &echo), 0);

  // A plain CAudioEffect has no fades, so the pane refuses it with an error.
  auto* other = new CAudioEffect;
  mEffects.push_back(other);
  EXPECT_EQ(noSliders->SetManager(other), SInt16(kResultMissingObject));
  // Having no effect is allowed, unlike having one of the wrong kind.
  EXPECT_EQ(noSliders->SetManager(nullptr), 0);
}

}  // namespace
}  // namespace effects_test
