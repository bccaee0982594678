// The cross-fade panes made from the bundle's nib windows and bound to the real effects: the loop and
// repeat panes over the loop cross-fader, the X-Fade pane over the cross-fade replace, the X-Paste pane
// over the cross-fade paste and in the cross-fade paste sheet. What each slider's table covers and what
// its positions and its typed milliseconds send, the effect's echo, the shape menus both ways and on
// reopening, the repeat count, and panes over effects or nibs that give them little or nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Editor/Sheets/CX_XPasteDLG.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEfxXFade.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXEfxXFadeGUI.h"
#include "GUI/Effects/CXEfxXFadeLoopGUI.h"
#include "GUI/Effects/XPastePane.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"

namespace effects_test {
namespace {

using FadeRecord = CEfxInOutGain::SetEfxInOutFadeMsg;
using CurveRecord = CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg;

// The slider's value message at a position, as the slider sends it to the pane.
void MoveSlider(CXAudioEffectGUI& inPane, CXStandardSlider* inSlider, SInt32 inMessage, double inNorm) {
  // A null slider fails the test but leaves only this helper; the caller goes on.
  ASSERT_NE(inSlider, nullptr);
  // The record carries the position and the table's value at that position, but the slider itself
  // is not moved. If its position has changed afterwards, the effect's echo must have done it.
  SliderValueMsg message{inNorm, inSlider->Norm2TableValue(inNorm), 0};
  inPane.ListenToMessageFromController(inMessage, &message);
}

// The user chooses an item of a shape menu.
void Choose(CXPopupMenuController* inMenu, MenuItemIndex inItem) {
  ASSERT_NE(inMenu, nullptr);
  // The item is named before the click, because the click is what runs the menu and needs the
  // answer ready.
  TBTest::Popup(inItem);
  Click(inMenu->GetControlRef());
}

// A command of the menu's menu, as a bevel button or a menu sends it.
HICommandExtended MenuCommand(MenuRef inMenu, MenuItemIndex inItem) {
  // Tests give different menus the same command ID, so a pane can tell them apart only by the menu
  // reference and the attributes.
  HICommandExtended command{};
  command.attributes = kHICommandFromMenu;
  command.commandID = 2010;
  command.source.menu.menuRef = inMenu;
  command.source.menu.menuItemIndex = inItem;
  return command;
}

// Each test binds a pane from a nib window to a real effect and lets mHeard listen to the same
// effect. Commands are judged by what mHeard receives, and the pane's view by what its controls
// show after the echo.
class CXEfxXFadePanesTest : public EffectsTest {
protected:
  void CloseDocuments() override { Unbind(); }
  // Window, pane, effect and listener are taken down together. Bind and BindXPaste call this
  // first, so a test may bind one pane after another, but pointers to the former pane must not be
  // used after that.
  void Unbind() { UnbindPane(mWindow, mPane, mEffect, mHeard); }
  // The pane of the nib window of the nib (the bundle's "AudioEditor" unless told) over the effect (the
  // fixture takes its reference), another GUI listening to the effect; null when the pane cannot be made.
  template <class TPane>
  TPane* Bind(CAudioEffect* inEffect, const char* inWindow, OSType inSignature, SInt32 inID,
              CFStringRef inNib = CFSTR("AudioEditor")) {
    // This gives up the reference to the effect bound before, so a caller that wants to pass the
    // same effect again has to add one first, as Reopen does.
    Unbind();
    mEffect = inEffect;
    CFStringRef window = CFStringCreateWithCString(nullptr, inWindow, kCFStringEncodingUTF8);
    mWindow = std::make_unique<CXWindow>(inNib, window);
    CFRelease(window);
    ControlRef placeholder = mWindow->FindControlByID(inSignature, inID);
    if (placeholder == nullptr) return nullptr;
    // The registry is asked by signature, and a kind it does not know is built straight from
    // TPane. The cast yields null if the registry makes a pane of another class, and the caller's
    // ASSERT then reports it.
    const CXEffectPane* entry = CXEffectPanes::Find(inSignature);
    SInt32 error = 0;
    auto* pane = dynamic_cast<TPane*>(entry != nullptr ? entry->create(placeholder, nullptr, &error)
                                                       : CXViewCreator<TPane>::Create(placeholder, nullptr, 1, &error));
    mPane = pane;
    if (pane == nullptr) return nullptr;
    EXPECT_EQ(pane->SetManager(mEffect), 0);
    // The loop cross-fader's parameters are single 32-bit values, the others' Fade records.
    mHeard.keep = dynamic_cast<CEfxXFadeLoop*>(mEffect) != nullptr ? sizeof(UInt32) : sizeof(FadeRecord);
    mHeard.SetManager(mEffect);
    return pane;
  }
  // Another pane of the same nib on the same effect, as a sheet opened again would show it.
  template <class TPane>
  TPane* Reopen(const char* inWindow, OSType inSignature, SInt32 inID) {
    // Bind starts by giving up the fixture's reference. Without this extra one the effect could be
    // gone before the new pane is bound to it.
    mEffect->AddRef(nullptr);
    return Bind<TPane>(mEffect, inWindow, inSignature, inID);
  }

  static CEfxXFadeLoop* Loop(UInt32 inRate, UInt32 inStart, UInt32 inEnd) {
    auto* effect = new CEfxXFadeLoop();
    EXPECT_EQ(effect->Initialize(inRate, inStart, inEnd), 0);
    return effect;
  }
  static CEfxXReplace* Replace(UInt32 inRate, UInt32 inStart, UInt32 inEnd) {
    auto* effect = new CEfxXReplace();
    // The selection lives only until this function returns, so it serves Initialize and nothing
    // later. Channel code 2 stands for both channels here, as the envelope checks of the X-Fade
    // test show.
    CAudioSelection selection(2, inStart, inEnd);
    EXPECT_EQ(effect->Initialize(inRate, &selection, nullptr), 0);
    return effect;
  }
  static CEfxXPaste* Paste(UInt32 inRate, UInt32 inStart, UInt32 inLength, UInt32 inMaxIn, UInt32 inMaxOut) {
    auto* effect = new CEfxXPaste();
    // Takes a length where Loop and Replace take an end, so the region ends at inStart + inLength.
    CAudioSelection region(2, inStart, inStart + inLength);
    EXPECT_EQ(effect->Initialize(inRate, &region, inMaxIn, inMaxOut), 0);
    return effect;
  }
  CXEfxXFadeLoopGUI* BindLoop(CEfxXFadeLoop* inEffect) {
    return Bind<CXEfxXFadeLoopGUI>(inEffect, "CXEfxXFadeLoopGUI", kCXEfxXFadeLoopKind, kCXEfxXFadeLoopPane);
  }
  CXEfxXRepeatGUI* BindRepeat(CEfxXFadeLoop* inEffect) {
    return Bind<CXEfxXRepeatGUI>(inEffect, "CXEfxXRepeatGUI", kCXEfxXRepeatKind, kCXEfxXRepeatPane);
  }
  CXEfxXFadeGUI* BindXFade(CAudioEffect* inEffect) {
    return Bind<CXEfxXFadeGUI>(inEffect, "CXEfxXFadeGUI", kCXEfxXFadeKind, kCXEfxXFadePane);
  }
  // The X-Paste pane from the paste sheet's window, through the creator the effects' interface installs.
  CXEfxXPasteGUI* BindXPaste(CEfxXPaste* inEffect) {
    Unbind();
    mEffect = inEffect;
    mWindow = std::make_unique<CXWindow>(CFSTR("AudioEditor"), CFSTR("CX_XPasteDLG"));
    ControlRef placeholder = mWindow->FindControlByID(kCX_XPastePaneSignature, kCX_XPastePane);
    if (placeholder == nullptr) return nullptr;
    InstallXPastePane();
    // Swapping in null hands back the installed creator, and the next line puts it back. This way
    // the test uses the very function that the sheet would call.
    const CX_XPastePaneCreator creator = CX_XPasteDLG::SetPaneCreator(nullptr);
    CX_XPasteDLG::SetPaneCreator(creator);
    if (creator == nullptr) return nullptr;
    SInt32 error = 0;
    auto* pane = dynamic_cast<CXEfxXPasteGUI*>(creator(placeholder, nullptr, 1, &error));
    // The error is checked apart from the pointer, since a creator might return a pane and still
    // report a failure.
    EXPECT_EQ(error, 0);
    mPane = pane;
    if (pane == nullptr) return nullptr;
    EXPECT_EQ(pane->SetManager(mEffect), 0);
    mHeard.keep = sizeof(FadeRecord);
    mHeard.SetManager(mEffect);
    return pane;
  }

  void TearDown() override {
    // The creator is static to the sheet's class and outlives the fixture. Left in place, it would
    // carry over into later tests that expect no pane.
    CX_XPasteDLG::SetPaneCreator(nullptr);
    EffectsTest::TearDown();
  }

  // Only the window is held by a smart pointer. mPane is a plain pointer, and mEffect stands for
  // one counted reference, which Unbind gives up.
  std::unique_ptr<CXWindow> mWindow;
  CXAudioEffectGUI* mPane = nullptr;
  CAudioEffect* mEffect = nullptr;
  HeardGUI mHeard;
};

// --- the loop and repeat panes ---

TEST_F(CXEfxXFadePanesTest, TheLoopSliderCoversTheEffectsMaximumInMillisecondsAndSendsItsFrames) {
  struct Case {
    const char* name;
    UInt32 rate, start, end;
    // The smaller of the loop's start and its length: for 88200 to 110250 that is 22050, and for a
    // loop from frame 0 it is 0, as no audio comes before it.
    UInt32 maximum;     // GetMaxXFadeLength
    // Whole milliseconds, rounded down: 4801 frames at 48000 Hz last 100.02 ms and give 100.
    double tableMSec;   // the slider's far end
    // Half the maximum in frames, rounded down: 0.5 * 4801 = 2400.5 sends 2400. It is worked out
    // from frames, since going through the table's 100 ms would lose the odd frame at the far end.
    UInt32 atHalf;      // what the middle sends
  };
  const Case cases[] = {
      {"a loop from frame 0", 44100, 0, 44100, 0, 0.0, 0},
      {"a loop of a second after a second", 44100, 44100, 88200, 44100, 1000.0, 22050},
      {"a loop shorter than its start", 44100, 88200, 110250, 22050, 500.0, 11025},
      {"an odd maximum at 48 kHz", 48000, 4801, 96000, 4801, 100.0, 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXEfxXFadeLoopGUI* pane = BindLoop(Loop(c.rate, c.start, c.end));
    ASSERT_NE(pane, nullptr);
    CXStandardSlider* slider = pane->GetLengthSlider();
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(static_cast<CEfxXFadeLoop*>(mEffect)->GetMaxXFadeLength(), c.maximum);
    EXPECT_EQ(slider->GetTableMinValue(), 0.0);
    EXPECT_EQ(slider->GetTableMaxValue(), c.tableMSec);
    EXPECT_EQ(slider->GetSliderNormValue(), 0.0);
    ASSERT_NE(slider->GetValueField(), nullptr) << "the milliseconds field";
    // The far end comes last, because the field's text is checked after this loop and must then
    // show the full length.
    for (const auto& [norm, frames] : {std::pair{0.0, 0u}, std::pair{0.5, c.atHalf}, std::pair{1.0, c.maximum}}) {
      SCOPED_TRACE(norm);
      mHeard.heardList.clear();
      MoveSlider(*pane, slider, kCXEfxXFadeLoopLength, norm);
      ASSERT_EQ(mHeard.Count(kXFadeLoopCmd_SetXFadeLength), 1u);
      EXPECT_EQ(mHeard.Param<UInt32>(0), frames);
      EXPECT_EQ(static_cast<CEfxXFadeLoop*>(mEffect)->GetXFadeLength(), frames);
      // The slider shows the frames kept, not the position asked: 2400 of 4801 is 0.4999, not 0.5.
      // A maximum of 0 has to be left out of the division.
      const double shown = c.maximum > 0 ? double(frames) / c.maximum : 0.0;
      EXPECT_DOUBLE_EQ(slider->GetSliderNormValue(), shown) << "the echo came back to the slider";
    }
    EXPECT_EQ(TextOf(slider->GetValueField()), std::to_string(UInt32(c.tableMSec)));
  }
}

TEST_F(CXEfxXFadePanesTest, TheLoopsEchoShowsTheLengthTheEffectKeptAndAReopenedPaneShowsIt) {
  // A one-second loop after one second of audio gives a maximum of 44100 frames, so the positions
  // below are plain fractions of that.
  CXEfxXFadeLoopGUI* pane = BindLoop(Loop(44100, 44100, 88200));
  ASSERT_NE(pane, nullptr);
  // A length beyond the maximum is held to it by the effect, and the slider shows what it kept.
  UInt32 asked = 100000;
  mHeard.heardList.clear();
  // The result 2398 does not mean that nothing happened: the effect has applied the shortened
  // length and told its listeners of 44100, not of the 100000 asked.
  EXPECT_EQ(mEffect->DoCommand(0, kXFadeLoopCmd_SetXFadeLength, &asked, true, true), 2398);
  EXPECT_EQ(mHeard.Param<UInt32>(0), 44100u);
  EXPECT_DOUBLE_EQ(pane->GetLengthSlider()->GetSliderNormValue(), 1.0);
  asked = 11025;
  mEffect->DoCommand(0, kXFadeLoopCmd_SetXFadeLength, &asked, true, true);
  EXPECT_DOUBLE_EQ(pane->GetLengthSlider()->GetSliderNormValue(), 0.25);
  EXPECT_EQ(pane->ListenFromManager(kXFadeLoopCmd_SetXFadeLength, nullptr), 0) << "a null record: nothing";
  // The new pane was not there for the broadcasts, so it can only show 11025 / 44100 = 0.25 by
  // asking the effect.
  pane = Reopen<CXEfxXFadeLoopGUI>("CXEfxXFadeLoopGUI", kCXEfxXFadeLoopKind, kCXEfxXFadeLoopPane);
  ASSERT_NE(pane, nullptr);
  EXPECT_DOUBLE_EQ(pane->GetLengthSlider()->GetSliderNormValue(), 0.25);
}

TEST_F(CXEfxXFadePanesTest, TheLoopsShapeMenuShowsWhatTheEffectAppliesAndSendsTheItemsCurve) {
  // The menu's items stand for exponents: item 1 is 0.75, item 2 is 0.5 and item 3 is 0.25.
  CXEfxXFadeLoopGUI* pane = BindLoop(Loop(44100, 44100, 88200));
  ASSERT_NE(pane, nullptr);
  auto* effect = static_cast<CEfxXFadeLoop*>(mEffect);
  CXPopupMenuController* menu = pane->GetShapeMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(effect->GetXFadeCoefficient(), 0.75f);
  EXPECT_EQ(menu->GetCurrentMenuItem(), 1) << "a new effect applies 0.75: item 1";
  struct Choice {
    MenuItemIndex item;
    float exponent;
  };
  // Item 3 comes first because the menu already stands at 1, and last so that the reopened pane
  // has to show something other than its starting item.
  for (const Choice& c : {Choice{3, 0.25f}, Choice{2, 0.5f}, Choice{1, 0.75f}, Choice{3, 0.25f}}) {
    SCOPED_TRACE(c.item);
    mHeard.heardList.clear();
    Choose(menu, c.item);
    ASSERT_EQ(mHeard.Count(kXFadeLoopCmd_SetXFadeCurve), 1u);
    // Exact comparison is sound, since 0.75, 0.5 and 0.25 have exact float values.
    EXPECT_EQ(mHeard.Param<float>(0), c.exponent);
    EXPECT_EQ(effect->GetXFadeCoefficient(), c.exponent);
    EXPECT_EQ(menu->GetCurrentMenuItem(), c.item);
  }
  pane = Reopen<CXEfxXFadeLoopGUI>("CXEfxXFadeLoopGUI", kCXEfxXFadeLoopKind, kCXEfxXFadeLoopPane);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetShapeMenu()->GetCurrentMenuItem(), 3) << "reopened on the same effect";
  // A curve of its own that no item names shows item 1.
  float other = 0.9f;
  // Set while the menu stands at item 3, so a reopened pane that shows item 1 has chosen it for
  // the unknown exponent.
  mEffect->DoCommand(0, kXFadeLoopCmd_SetXFadeCurve, &other, true, true);
  pane = Reopen<CXEfxXFadeLoopGUI>("CXEfxXFadeLoopGUI", kCXEfxXFadeLoopKind, kCXEfxXFadeLoopPane);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetShapeMenu()->GetCurrentMenuItem(), 1);
}

TEST_F(CXEfxXFadePanesTest, ACommandOfTheShapeMenusMenuActsAsItsValueMessageAndOthersAreLeft) {
  // A choice can reach the pane as a menu command as well as a value message. The pane must claim
  // commands of its own menu alone, and only when they say they come from a menu.
  CXEfxXFadeLoopGUI* pane = BindLoop(Loop(44100, 44100, 88200));
  ASSERT_NE(pane, nullptr);
  auto* effect = static_cast<CEfxXFadeLoop*>(mEffect);
  MenuRef shapes = pane->GetShapeMenu()->GetMacMenuH();
  ASSERT_NE(shapes, nullptr);
  EXPECT_TRUE(pane->ListenToCommandFromController(MenuCommand(shapes, 3)));
  EXPECT_EQ(effect->GetXFadeCoefficient(), 0.25f);
  // The curve is applied although the result says "not handled", so this return value can't be
  // used to tell whether the pane acted.
  EXPECT_EQ(pane->ProcessCommand(MenuCommand(shapes, 2)), eventNotHandledErr) << "then the view's default";
  EXPECT_EQ(effect->GetXFadeCoefficient(), 0.5f);
  mHeard.heardList.clear();
  MenuRef other = nullptr;
  ASSERT_EQ(CreateNewMenu(300, 0, &other), noErr);
  // Item and command ID match the call that worked, and only the menu differs, so the refusal must
  // rest on the menu reference.
  EXPECT_FALSE(pane->ListenToCommandFromController(MenuCommand(other, 3)));
  HICommandExtended fromControl = MenuCommand(shapes, 3);
  // The command's source is a union, and its menu part means something only when the attributes
  // name a menu. The reference here is the pane's own, so the attribute alone must turn it away.
  fromControl.attributes = kHICommandFromControl;
  EXPECT_FALSE(pane->ListenToCommandFromController(fromControl));
  EXPECT_TRUE(mHeard.heardList.empty());
  EXPECT_EQ(effect->GetXFadeCoefficient(), 0.5f);
  // The test created this menu and has to release it.
  ReleaseMenu(other);
}

TEST_F(CXEfxXFadePanesTest, TheRepeatCountKeepsOneTo999StartsAtOneAndSends145) {
  // The repeat pane is the loop pane with a count added, so it is bound to the same effect class
  // and must offer the length slider and shape menu as well.
  CXEfxXRepeatGUI* pane = BindRepeat(Loop(44100, 44100, 88200));
  ASSERT_NE(pane, nullptr);
  auto* effect = static_cast<CEfxXFadeLoop*>(mEffect);
  ASSERT_NE(pane->GetLengthSlider(), nullptr) << "the loop pane's controls too";
  ASSERT_NE(pane->GetShapeMenu(), nullptr);
  EXPECT_EQ(pane->GetKind().signature, kCXEfxXRepeatKind);
  CXEditNumCntrl* field = pane->GetCountField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetValue(), 1);
  EXPECT_EQ(effect->GetNumOfCycles(), 1u);
  struct Set {
    SInt32 asked, kept;
  };
  // The values lie on and around both limits: 0 and -5 are raised to 1, 1000 is lowered to 999.
  // The last one sets the count back to 1, where the clicks on the arrows below start.
  for (const Set& s : {Set{12, 12}, Set{0, 1}, Set{-5, 1}, Set{1000, 999}, Set{999, 999}, Set{1, 1}}) {
    SCOPED_TRACE(s.asked);
    field->SetValue(s.asked, 1);
    EXPECT_EQ(field->GetValue(), s.kept);
    mHeard.heardList.clear();
    // The field does the limiting, so the message carries the value read back from it and not the
    // one asked for.
    SInt32 value = field->GetValue();
    pane->ListenToMessageFromController(kCXEfxXRepeatCount, &value);
    ASSERT_EQ(mHeard.Count(kXFadeLoopCmd_SetNumOfCycles), 1u);
    EXPECT_EQ(mHeard.Param<UInt32>(0), UInt32(s.kept));
    EXPECT_EQ(effect->GetNumOfCycles(), UInt32(s.kept));
  }
  // The little arrows step the field, and each step goes to the effect.
  mWindow->Show();
  ControlRef arrows = mWindow->FindControlByID('larr', kCXEfxXRepeatCount);
  ASSERT_NE(arrows, nullptr);
  // The control is two arrows in one: a point near its top steps up and one near its bottom steps
  // down. Two steps up from 1 give 3.
  TBTest::ClickAt(arrows, HIPoint{8, 6});
  TBTest::ClickAt(arrows, HIPoint{8, 6});
  // The clicks are only waiting until the input runs, so the field and the effect must not be read
  // before this.
  TBTest::RunInput();
  EXPECT_EQ(field->GetValue(), 3);
  EXPECT_EQ(effect->GetNumOfCycles(), 3u);
  TBTest::ClickAt(arrows, HIPoint{8, 22});
  TBTest::ClickAt(arrows, HIPoint{8, 22});
  // Two steps down already reach 1, so the third one tests the limit.
  TBTest::ClickAt(arrows, HIPoint{8, 22});
  TBTest::RunInput();
  EXPECT_EQ(field->GetValue(), 1) << "never below 1";
  EXPECT_EQ(effect->GetNumOfCycles(), 1u);
  // The count is not read back: a reopened pane starts at 1.
  UInt32 count = 7;
  // The effect now holds 7, a count the old field never showed, so a reopened pane that read it
  // back would differ from 1.
  mEffect->DoCommand(0, kXFadeLoopCmd_SetNumOfCycles, &count, true, true);
  pane = Reopen<CXEfxXRepeatGUI>("CXEfxXRepeatGUI", kCXEfxXRepeatKind, kCXEfxXRepeatPane);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetCountField()->GetValue(), 1);
}

// --- the X-Fade and X-Paste panes ---

TEST_F(CXEfxXFadePanesTest, EachXFadeSliderCoversHalfTheSelectionAndSendsItsFadeToTheEffect) {
  // Each fade may cover half the selection, rounded down to whole frames: 9601 frames give 4800,
  // which is 100 ms at 48000 Hz, and a single frame gives 0.
  struct Case {
    const char* name;
    UInt32 rate, length;
    double tableMSec;
    UInt32 farEnd;
  };
  const Case cases[] = {
      {"44,100 frames at 44,100 Hz", 44100, 44100, 500.0, 22050},
      {"an odd length at 48 kHz", 48000, 9601, 100.0, 4800},
      {"one frame", 44100, 1, 0.0, 0},
      {"no frames", 44100, 0, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection starts at 1000 and not at 0, so a table worked out from its end instead of its
    // length would come out wrong.
    CXEfxXFadeGUI* pane = BindXFade(Replace(c.rate, 1000, 1000 + c.length));
    ASSERT_NE(pane, nullptr);
    auto* effect = static_cast<CEfxXReplace*>(mEffect);
    ASSERT_EQ(effect->GetMaxInOutLength(), c.length);
    // Fade-in and fade-out run through the same checks; the table pairs each slider with its own
    // message and command, so a mix-up between the two shows.
    const struct {
      CXStandardSlider* slider;
      SInt32 message, command;
    } sliders[] = {{pane->GetFadeInSlider(), kCXEfxXFadeInSlider, kFadeCmd_SetFadeIn},
                   {pane->GetFadeOutSlider(), kCXEfxXFadeOutSlider, kFadeCmd_SetFadeOut}};
    for (const auto& s : sliders) {
      SCOPED_TRACE(s.message);
      ASSERT_NE(s.slider, nullptr);
      EXPECT_EQ(s.slider->GetTableMinValue(), 0.0);
      EXPECT_EQ(s.slider->GetTableMaxValue(), c.tableMSec);
      mHeard.heardList.clear();
      MoveSlider(*pane, s.slider, s.message, 1.0);
      ASSERT_EQ(mHeard.Count(s.command), 1u);
      const auto sent = mHeard.Param<FadeRecord>(0);
      EXPECT_EQ(sent.channel, effect->GetInitChannelID());
      EXPECT_EQ(sent.length, c.farEnd);
      // The slider's scale is the unrounded half, so an odd length stops just short of the end: 2
      // * 4800 / 9601 is about 0.9999.
      const double shown = c.length > 0 ? 2.0 * c.farEnd / c.length : 0.0;
      EXPECT_DOUBLE_EQ(s.slider->GetSliderNormValue(), shown);
    }
    // Below two frames the far end is 0, and there is no fade to look for in the envelopes.
    if (c.length >= 2) {
      EXPECT_EQ(effect->GetEnvelope1()->GetFadeInLength(0), c.farEnd);
      EXPECT_EQ(effect->GetEnvelope2()->GetFadeOutLength(1), c.farEnd) << "both envelopes, both channels";
    }
  }
}

TEST_F(CXEfxXFadePanesTest, MillisecondsTypedInALengthFieldSendTheirFrames) {
  // One second is selected, so each fade has 500 ms and 22050 frames at most.
  CXEfxXFadeGUI* pane = BindXFade(Replace(44100, 0, 44100));
  ASSERT_NE(pane, nullptr);
  mWindow->Show();
  CXEditNumCntrl* field = pane->GetFadeOutSlider()->GetValueField();
  ASSERT_NE(field, nullptr);
  struct Case {
    const char* typed;
    UInt32 frames;  // sent, and what the slider shows back
  };
  // At 44.1 frames a millisecond, 250 gives 11025. 9999 is past the table and is held to 500 ms,
  // so it sends the same 22050 frames as typing 500.
  for (const Case& c : {Case{"250", 11025}, Case{"500", 22050}, Case{"9999", 22050}, Case{"0", 0}}) {
    SCOPED_TRACE(c.typed);
    mHeard.heardList.clear();
    EXPECT_EQ(TypeInField(field, c.typed), 1);
    ASSERT_EQ(mHeard.Count(kFadeCmd_SetFadeOut), 1u);
    EXPECT_EQ(mHeard.Param<FadeRecord>(0).length, c.frames);
    EXPECT_EQ(static_cast<CEfxXReplace*>(mEffect)->GetEnvelope1()->GetFadeOutLength(0), c.frames);
    // The text is worked back from the frames kept, so after 9999 the field must read 500 and not
    // what was typed.
    EXPECT_EQ(TextOf(field), std::to_string(c.frames * 1000 / 44100));
  }
}

TEST_F(CXEfxXFadePanesTest, XFadeShapesGoAsCurveRecordsAndAReattachedPaneShowsTheStagesExponents) {
  CXEfxXFadeGUI* pane = BindXFade(Replace(44100, 0, 44100));
  ASSERT_NE(pane, nullptr);
  // Item 2 is the start here, where the loop pane starts at item 1, so the two sorts of pane do
  // not share a default.
  EXPECT_EQ(pane->GetFadeInMenu()->GetCurrentMenuItem(), 2) << "a fresh X-Replace: no shape table yet";
  EXPECT_EQ(pane->GetFadeOutMenu()->GetCurrentMenuItem(), 2);
  mHeard.heardList.clear();
  // The menus get different items, 1 for the fade-out and 3 for the fade-in. A pane that crossed
  // them over would fail, both now and when reopened.
  Choose(pane->GetFadeOutMenu(), 1);
  ASSERT_EQ(mHeard.Count(kFadeCmd_SetFadeOutCurveByExp), 1u);
  const auto sent = mHeard.Param<CurveRecord>(0);
  EXPECT_EQ(sent.channel, static_cast<CEfxXReplace*>(mEffect)->GetInitChannelID());
  EXPECT_EQ(sent.exponent, 0.75f);
  Choose(pane->GetFadeInMenu(), 3);
  EXPECT_EQ(mHeard.Count(kFadeCmd_SetFadeInCurveByExp), 1u);
  // The menus' own commands act the same.
  EXPECT_TRUE(pane->ListenToCommandFromController(MenuCommand(pane->GetFadeInMenu()->GetMacMenuH(), 3)));
  // The list has not been cleared since the choice above, so the count of 2 is that choice plus
  // this command.
  EXPECT_EQ(mHeard.Count(kFadeCmd_SetFadeInCurveByExp), 2u);
  pane = Reopen<CXEfxXFadeGUI>("CXEfxXFadeGUI", kCXEfxXFadeKind, kCXEfxXFadePane);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetFadeOutMenu()->GetCurrentMenuItem(), 1) << "stage 4 has the exponent 0.75";
  // The choices are read back from the effect's envelope stages, since the new pane's menus know
  // nothing of the old ones.
  EXPECT_EQ(pane->GetFadeInMenu()->GetCurrentMenuItem(), 3);
}

TEST_F(CXEfxXFadePanesTest, TheXFadePaneServesTheChannelCopyToo) {
  auto* copy = new CEfxXCopyChannel();
  // One channel only, code 0, where the replace fixture uses 2. Half of 88200 frames is 44100, or
  // 1000 ms, and the middle of the slider sends 22050.
  CAudioSelection left(0, 0, 88200);
  ASSERT_EQ(copy->Initialize(44100, &left, nullptr), 0);
  CXEfxXFadeGUI* pane = BindXFade(copy);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetFadeInSlider()->GetTableMaxValue(), 1000.0);
  mHeard.heardList.clear();
  MoveSlider(*pane, pane->GetFadeInSlider(), kCXEfxXFadeInSlider, 0.5);
  ASSERT_EQ(mHeard.Count(kFadeCmd_SetFadeIn), 1u);
  EXPECT_EQ(mHeard.Param<FadeRecord>(0).length, 22050u);
}

TEST_F(CXEfxXFadePanesTest, TheXPastePaneCoversHalfOfEachMaximumWithChannelCode2) {
  // Each fade covers half of the smaller of its own maximum and the pasted length. In the last
  // case 88200 frames are allowed after a paste of 22050, so the fade-out ends at 11025 frames, or
  // 250 ms.
  struct Case {
    const char* name;
    UInt32 length, maxIn, maxOut;
    double inMSec, outMSec;
    UInt32 inFar, outFar;
  };
  const Case cases[] = {
      {"a paste inside the file", 44100, 44100, 44100, 500.0, 500.0, 22050, 22050},
      {"a paste at frame 0", 44100, 44100, 0, 500.0, 0.0, 22050, 0},
      {"a paste at the end", 22050, 0, 88200, 0.0, 250.0, 0, 11025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXEfxXPasteGUI* pane = BindXPaste(Paste(44100, 0, c.length, c.maxIn, c.maxOut));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetKind().signature, kCXEfxXPasteKind);
    EXPECT_EQ(pane->GetFadeInSlider()->GetTableMaxValue(), c.inMSec);
    EXPECT_EQ(pane->GetFadeOutSlider()->GetTableMaxValue(), c.outMSec);
    EXPECT_EQ(pane->GetFadeInMenu()->GetCurrentMenuItem(), 2);
    EXPECT_EQ(pane->GetFadeOutMenu()->GetCurrentMenuItem(), 2);
    // The full position comes last, so the effect's lengths checked after the loop are the far
    // ends.
    for (const double norm : {0.3, 1.0}) {
      SCOPED_TRACE(norm);
      mHeard.heardList.clear();
      MoveSlider(*pane, pane->GetFadeInSlider(), kCXEfxXFadeInSlider, norm);
      MoveSlider(*pane, pane->GetFadeOutSlider(), kCXEfxXFadeOutSlider, norm);
      // Both commands are expected even where a fade's range is 0: the pane then sends a length of
      // 0 and does not stay silent.
      ASSERT_EQ(mHeard.Messages(), (std::vector<SInt32>{kXPasteCmd_SetFadeIn, kXPasteCmd_SetFadeOut}));
      EXPECT_EQ(mHeard.Param<FadeRecord>(0).channel, 2);
      EXPECT_EQ(mHeard.Param<FadeRecord>(1).channel, 2);
      // The product is cut to whole frames, so the order of the factors matters: a result a hair
      // below a whole number would lose a frame.
      EXPECT_EQ(mHeard.Param<FadeRecord>(0).length, UInt32(norm * 0.5 * std::min(c.maxIn, c.length)));
      EXPECT_EQ(mHeard.Param<FadeRecord>(1).length, UInt32(norm * 0.5 * std::min(c.maxOut, c.length)));
    }
    EXPECT_EQ(mHeard.Param<FadeRecord>(0).length, c.inFar);
    EXPECT_EQ(mHeard.Param<FadeRecord>(1).length, c.outFar);
    auto* effect = static_cast<CEfxXPaste*>(mEffect);
    EXPECT_EQ(effect->GetFadeInLength(), c.inFar);
    EXPECT_EQ(effect->GetFadeOutLength(), c.outFar);
    mHeard.heardList.clear();
    Choose(pane->GetFadeInMenu(), 3);
    Choose(pane->GetFadeOutMenu(), 1);
    // The paste has curve commands of its own, not those of the X-Fade pane, though the record has
    // the same layout.
    ASSERT_EQ(mHeard.Messages(), (std::vector<SInt32>{kXPasteCmd_SetFadeInCurveByExp, kXPasteCmd_SetFadeOutCurveByExp}));
    EXPECT_EQ(mHeard.Param<CurveRecord>(0).exponent, 0.25f);
    EXPECT_EQ(mHeard.Param<CurveRecord>(1).exponent, 0.75f);
    EXPECT_EQ(mHeard.Param<CurveRecord>(1).channel, 2);
  }
}

TEST_F(CXEfxXFadePanesTest, TheCrossFadePasteSheetFinishesWithThePaneAndItsOKSends2054) {
  // Has to come before the dialog opens, since the sheet gets its pane from the creator installed
  // here. TearDown takes it out again.
  InstallXPastePane();
  CEfxXPaste* effect = Paste(44100, 0, 44100, 44100, 0);
  auto* prms = new CEPrmsMultiAudioFileEffx;
  auto* region = new CAudioSelection(2, 0, 44100);
  prms->mEffect = effect;
  prms->mAudioSelection = region;
  prms->mEditOpCode = 24;
  ProcessEfxMsg request{1, 29, CFSTR("Insert with XFade"), 0, 0, 1, prms};
  // Tells the handler how many bytes of the command's record to keep, so it must be set before the
  // sheet can send one.
  mHandler.paramSize = sizeof(ProcessEfxMsg);
  ASSERT_EQ(CX_XPasteDLG::ExecuteDialog(mParent, &mHandler, &request), 0);
  CX_XPasteDLG* sheet = Shown<CX_XPasteDLG>();
  ASSERT_NE(sheet, nullptr);
  auto* pane = dynamic_cast<CXEfxXPasteGUI*>(sheet->GetPane());
  ASSERT_NE(pane, nullptr);
  // Pane and paste share one effect object. The sheet therefore has no settings to copy on OK:
  // moving the slider has already changed the effect.
  EXPECT_EQ(pane->GetManager(), static_cast<CManager*>(effect));
  ASSERT_NE(pane->GetFadeOutSlider(), nullptr);
  EXPECT_EQ(pane->GetFadeInSlider()->GetTableMaxValue(), 500.0);
  EXPECT_EQ(pane->GetFadeOutSlider()->GetTableMaxValue(), 0.0) << "a paste at frame 0 has no fade-out";
  MoveSlider(*pane, pane->GetFadeInSlider(), kCXEfxXFadeInSlider, 1.0);
  EXPECT_EQ(effect->GetFadeInLength(), 22050u);
  Click(sheet->FindControlByID('cxDL', editor_test::kOKButton));
  EXPECT_EQ(Shown<CX_XPasteDLG>(), nullptr);
  ASSERT_EQ(mHandler.obeyed.size(), 1u);
  EXPECT_EQ(mHandler.obeyed[0].command, kCXProcessEfxCommand);
  // The record handed on is the same object the request brought in, not a new one, so whoever
  // receives it finds the effect as the pane left it.
  EXPECT_EQ(mHandler.Param<ProcessEfxMsg>().mPrms, prms);
  EXPECT_EQ(effect->GetFadeInLength(), 22050u) << "what the pane set is what the paste gets";
  // The test created all three objects and gives back its own references, after the last check
  // that reads the effect.
  region->Release(nullptr);
  prms->Release(nullptr);
  effect->Release(nullptr);
}

// --- what the panes are given that they cannot use ---

TEST_F(CXEfxXFadePanesTest, LengthsPastTheTopOfTheFramesAreHeldThere) {
  // A loop of 2^31 frames after as many at 100 Hz: over 21 million seconds, more milliseconds than 32 bits.
  CXEfxXFadeLoopGUI* pane = BindLoop(Loop(100, 0x80000000u, 0xFFFFFFFFu));
  ASSERT_NE(pane, nullptr);
  const UInt32 maximum = static_cast<CEfxXFadeLoop*>(mEffect)->GetMaxXFadeLength();
  // The smaller of 2^31 frames before the loop and 2^31 - 1 within it.
  EXPECT_EQ(maximum, 0x7FFFFFFFu);
  // 2147483647 frames at 100 Hz last about 21.5 thousand million ms, so the table stops at the
  // largest 32-bit number and does not wrap round to a small one.
  EXPECT_EQ(pane->GetLengthSlider()->GetTableMaxValue(), 4294967295.0);
  MoveSlider(*pane, pane->GetLengthSlider(), kCXEfxXFadeLoopLength, 1.0);
  // The field holds a signed 32-bit value, so its limit lies at half that of the slider's table.
  EXPECT_EQ(TextOf(pane->GetLengthSlider()->GetValueField()), "2147483647") << "the field's own top";
  for (const double norm : {1.0, 1.5, std::nan(""), -0.5}) {
    SCOPED_TRACE(norm);
    mHeard.heardList.clear();
    MoveSlider(*pane, pane->GetLengthSlider(), kCXEfxXFadeLoopLength, norm);
    ASSERT_EQ(mHeard.Count(kXFadeLoopCmd_SetXFadeLength), 1u);
    // The comparison is false for NaN, which therefore counts with the negative position and is
    // expected to send 0. 1.5 sends the maximum.
    EXPECT_EQ(mHeard.Param<UInt32>(0), norm >= 1.0 ? maximum : 0u) << "a position is held within 0 .. 1";
  }
  // A paste region of 2^32 - 1 frames at 1 Hz.
  CXEfxXPasteGUI* paste = BindXPaste(Paste(1, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu));
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(paste->GetFadeInSlider()->GetTableMaxValue(), 4294967295.0);
  mHeard.heardList.clear();
  MoveSlider(*paste, paste->GetFadeInSlider(), kCXEfxXFadeInSlider, 1.0);
  // Half of 2^32 - 1 is 2147483647.5, cut to 0x7FFFFFFF. The frames stay exact although the table
  // in milliseconds has hit its limit.
  EXPECT_EQ(mHeard.Param<FadeRecord>(0).length, 0x7FFFFFFFu);
}

TEST_F(CXEfxXFadePanesTest, AFailingStageQueryKeepsTheMenusItem) {
  CXEfxXFadeGUI* pane = BindXFade(Replace(44100, 0, 44100));
  ASSERT_NE(pane, nullptr);
  // Neither item is the 2 that a new pane shows, and they differ from each other, so a reset or a
  // mix-up of the menus would be seen.
  pane->GetFadeInMenu()->SetCurrentMenuItem(3);
  pane->GetFadeOutMenu()->SetCurrentMenuItem(1);
  // An X-Replace that was never initialized has no envelopes: every query fails.
  auto* bare = new CEfxXReplace();
  float exponent = 0.0f;
  ASSERT_NE(bare->GetEnvStageCurveExpAtIndex(1, 2, &exponent), 0);
  // Binding succeeds although the queries fail: the class is the right one, and a missing shape
  // does not make the effect unusable to the pane.
  EXPECT_EQ(pane->SetManager(bare), 0);
  EXPECT_EQ(pane->GetFadeInMenu()->GetCurrentMenuItem(), 3);
  EXPECT_EQ(pane->GetFadeOutMenu()->GetCurrentMenuItem(), 1);
  EXPECT_EQ(pane->GetFadeInSlider()->GetTableMaxValue(), 0.0);
  // A listener of its own, since mHeard still listens to the effect bound at the start.
  HeardGUI heard;
  heard.SetManager(bare);
  MoveSlider(*pane, pane->GetFadeInSlider(), kCXEfxXFadeInSlider, 1.0);
  ASSERT_EQ(heard.Count(kFadeCmd_SetFadeIn), 1u);
  // A length of 100 against a maximum of 0 would be a division by zero if the pane worked out a
  // position from it.
  FadeRecord echo{2, 0, 100};
  EXPECT_EQ(pane->ListenFromManager(kFadeCmd_SetFadeIn, &echo), 0) << "a maximum of 0: the slider stays";
  EXPECT_EQ(pane->GetFadeInSlider()->GetSliderNormValue(), 0.0);
  // Pane and listener let go of the effect before the test releases it, or they would be left
  // pointing at an object that may be gone.
  pane->SetManager(nullptr);
  heard.SetManager(nullptr);
  bare->Release(nullptr);
}

// An effect of the wrong class is an error, whereas null is the ordinary way to let go. After
// either, the pane's controls still work but must have nobody to send to.
TEST_F(CXEfxXFadePanesTest, PanesOverOtherEffectsOrNoneRefuseAndIgnoreTheirControls) {
  CXEfxXFadeGUI* xfade = BindXFade(Replace(44100, 0, 44100));
  ASSERT_NE(xfade, nullptr);
  auto* other = new CEfxXFadeLoop();
  EXPECT_EQ(xfade->SetManager(other), SInt16(kResultMissingObject)) << "no cross-fade replace";
  EXPECT_EQ(xfade->SetManager(nullptr), 0) << "letting go is no failure";
  HeardGUI heard;
  // Listens to the effect the pane was bound to first, to prove that the pane no longer sends
  // there either.
  heard.SetManager(mEffect);
  MoveSlider(*xfade, xfade->GetFadeInSlider(), kCXEfxXFadeInSlider, 1.0);
  SInt32 item = 3;
  xfade->ListenToMessageFromController(kCXEfxXFadeOutShape, &item);
  // The command is still claimed as the pane's own with no effect attached; only the sending is
  // left out.
  EXPECT_TRUE(xfade->ListenToCommandFromController(MenuCommand(xfade->GetFadeInMenu()->GetMacMenuH(), 1)));
  EXPECT_EQ(xfade->ListenToMessageFromController(kCXEfxXFadeInSlider, nullptr), 0);
  EXPECT_TRUE(heard.heardList.empty()) << "without an effect nothing is sent";
  // Must come before the next bind, which gives up the fixture's reference to the effect this
  // listener is attached to.
  heard.SetManager(nullptr);
  CXEfxXFadeLoopGUI* loop = BindLoop(Loop(44100, 44100, 88200));
  ASSERT_NE(loop, nullptr);
  auto* replace = new CEfxXReplace();
  EXPECT_EQ(loop->SetManager(replace), SInt16(kResultMissingObject)) << "no loop cross-fader";
  EXPECT_EQ(loop->ListenToMessageFromController(kCXEfxXFadeLoopLength, nullptr), 0);
  loop->SetManager(nullptr);
  // Both effects were refused and never became the fixture's, so the test releases them itself.
  replace->Release(nullptr);
  other->Release(nullptr);
}

TEST_F(CXEfxXFadePanesTest, ANibWithoutSlidersOrMenusGivesAPaneWithoutThem) {
  CXEfxXFadeGUI* xfade =
      Bind<CXEfxXFadeGUI>(Replace(44100, 0, 44100), "Bare XFade Pane", 'xrlG', kCXEfxXFadePane, CFSTR("EffectsTests"));
  // This nib has one slider and one menu, the fade-out slider and the fade-in menu, so the missing
  // control is tested once on each side.
  ASSERT_NE(xfade, nullptr);
  EXPECT_EQ(xfade->GetFadeInSlider(), nullptr);
  EXPECT_EQ(xfade->GetFadeOutMenu(), nullptr);
  ASSERT_NE(xfade->GetFadeOutSlider(), nullptr) << "the one slider it has";
  ASSERT_NE(xfade->GetFadeInMenu(), nullptr) << "and the one menu";
  MoveSlider(*xfade, xfade->GetFadeOutSlider(), kCXEfxXFadeOutSlider, 1.0);
  EXPECT_EQ(mHeard.Param<FadeRecord>(0).length, 22050u);
  FadeRecord echo{2, 0, 100};
  // The fade-in echo belongs to the slider this nib lacks, and the pane has to take it without
  // failing.
  EXPECT_EQ(xfade->ListenFromManager(kFadeCmd_SetFadeIn, &echo), 0) << "no fade-in slider: nothing";
  SInt32 item = 1;
  mHeard.heardList.clear();
  // The item number comes in the message itself, so the curve can be sent without asking the menu
  // for it.
  xfade->ListenToMessageFromController(kCXEfxXFadeOutShape, &item);
  ASSERT_EQ(mHeard.Count(kFadeCmd_SetFadeOutCurveByExp), 1u) << "the value message needs no menu";
  CXEfxXRepeatGUI* repeat =
      Bind<CXEfxXRepeatGUI>(Loop(44100, 44100, 88200), "Bare XFade Pane", 'xrpG', 6155, CFSTR("EffectsTests"));
  // Binding this second pane has taken down the first, so xfade must not be used from here on.
  ASSERT_NE(repeat, nullptr);
  EXPECT_EQ(repeat->GetLengthSlider(), nullptr);
  EXPECT_EQ(repeat->GetShapeMenu(), nullptr);
  EXPECT_EQ(repeat->GetCountField(), nullptr);
  UInt32 length = 100;
  EXPECT_EQ(repeat->ListenFromManager(kXFadeLoopCmd_SetXFadeLength, &length), 0);
  // The pane has no shape menu and the command names none. Two nulls must not count as a match, or
  // the pane would claim a command that is not its own.
  EXPECT_FALSE(repeat->ListenToCommandFromController(MenuCommand(nullptr, 1)));
}

}  // namespace
}  // namespace effects_test
