// The knob panes in the windows of real effect slots: each slot index of the reverbs, filters and
// equaliser loaded as the program registers the built-in effects (command 129) gets its pane in the
// window titled with the effect's name, bound to the effect with its gain strip; a project reopens a
// shown window with the pane showing the effect's saved state (a bypass included); each pane's one-channel
// window in the offline-effect sheet on a file of one channel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "Effects/DSP/CEfxReverb.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "EffectsGUITestSupport.h"
#include "SlotWindowsTestSupport.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXEffectWindowMaker.h"
#include "GUI/Effects/CXEfx7BandsEQGUI.h"
#include "GUI/Effects/CXEfxParametricFilterGUI.h"
#include "GUI/Effects/CXEfxReverbGUI.h"
#include "GUI/Effects/CXEfxSVFilterGUI.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "Support/CFTestSupport.h"
#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "GUI/Effects/CXOffLineEfxPlugDLG.h"

namespace effects_test {
namespace {

// Fixture for slots whose effects come from the built-in creators and whose windows come from the
// installed window maker. Each test starts with an empty set of slots and adds its own through
// NewSlot, Reopened or the sheet.
class KnobPaneWindows : public EffectsTest, protected EffectSlots {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before anything is registered. GoogleTest skips the test body after such a failure but
    // still runs TearDown.
    if (HasFatalFailure()) return;
    RegisterIntEffectCreators();
    InstallEffectWindows();
    CEffectSlotHost::Install();
  }
  // The slots go first, while the creators and the window maker they were loaded with are still in
  // place. The creators and the window maker are static state that would outlast the fixture, so
  // they are reset before the base class tears down.
  void TearDown() override {
    mSlots.clear();
    CAudioEffectCreators::Clear();
    CEffectSlotHost::SetWindowMaker(nullptr);
    EffectsTest::TearDown();
  }
  static CXTphEffectDLG* Window(CAudioEffectControl& inSlot) { return WindowOf<CXTphEffectDLG>(inSlot); }
  // The name is a Pascal string: byte 0 holds the length and the text starts at byte 1. "Reverb 2"
  // is stored as 8 followed by eight characters. The zeroed buffer gives an empty string if
  // nothing is written.
  static std::string NameOf(CAudioEffect* inEffect) {
    Str255 name{};
    inEffect->GetEffectName(name);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }
};

// Gives panes of unrelated classes one function signature, so a table row can name the pane class
// it expects. A null pane or one of another class yields null, just as a missing strip does.
template <class TPane>
CXAudioGeneratorGainCtrlGUI* StripOf(CXAudioEffectGUI* inPane) {
  auto* pane = dynamic_cast<TPane*>(inPane);
  return pane != nullptr ? pane->GetGainStrip() : nullptr;
}

TEST_F(KnobPaneWindows, EachSlotIndexGetsItsPaneInAWindowOfItsName) {
  struct Case {
    SInt32 index;
    CXAudioGeneratorGainCtrlGUI* (*strip)(CXAudioEffectGUI*);
  } cases[] = {
      {6, &StripOf<CXEfxParametricFilterGUI>}, {7, &StripOf<CXEfx7BandsEQGUI>},  {8, &StripOf<CXEfxReverbGUI>},
      {11, &StripOf<CXEfxSVFilterGUI>},        {12, &StripOf<CXEfxSVFilterGUI>}, {13, &StripOf<CXEfxSVFilterGUI>},
      {14, &StripOf<CXEfxSVFilterGUI>},        {15, &StripOf<CXEfxSVFilterGUI>}, {20, &StripOf<CXEfxReverbGUI>},
  };
  // One slot serves all the indexes, so each load replaces the effect of the previous row. The
  // window, effect and pane are therefore fetched again in every pass.
  CAudioEffectControl& slot = NewSlot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_EQ(LoadInto(slot, kAudioEffectTypeIntEffect, c.index), 0);
    CXTphEffectDLG* window = Window(slot);
    ASSERT_NE(window, nullptr);
    auto* effect = dynamic_cast<CAudioEffect*>(slot.GetAudioEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Title(window), NameOf(effect));
    CXAudioEffectGUI* pane = window->GetAudioEffectGUI();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetManager(), effect);
    CXAudioGeneratorGainCtrlGUI* strip = c.strip(pane);
    ASSERT_NE(strip, nullptr) << "the pane of the index's effect, with its gain strip";
    EXPECT_EQ(strip->GetManager(), effect);
    // Rect holds 16-bit integers and the view frame holds floats, so the frame size is cast to
    // SInt16 before comparing.
    const Rect content = window->GetContentBounds();
    HIRect frame{};
    HIViewGetFrame(pane->GetViewRef(), &frame);
    EXPECT_EQ(content.right - content.left, SInt16(frame.size.width));
    EXPECT_EQ(content.bottom - content.top, SInt16(frame.size.height));
    // The window and its pane already exist at this point; the command only has to show it.
    ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
    EXPECT_TRUE(window->IsVisible());
    ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_CloseEditWnd, nullptr), 0);
  }
  // Index 20 was loaded last and is still in the slot. The literal pins the name itself, since the
  // check in the loop compares two values that both follow the effect.
  EXPECT_EQ(Title(Window(slot)), "Reverb 2");
}

TEST_F(KnobPaneWindows, AProjectReopensAShownReverbWindowShowingTheSavedState) {
  CAudioEffectControl& saved = NewSlot();
  ASSERT_EQ(LoadInto(saved, kAudioEffectTypeIntEffect, 8), 0);
  auto* reverb = dynamic_cast<CEfxReverb*>(saved.GetAudioEffect());
  ASSERT_NE(reverb, nullptr);
  float preDelay = 60.0f;
  ASSERT_EQ(reverb->DoCommand(kEfxReverbCmd_SetPreDelay, &preDelay), 0);
  UInt32 bypass = 1;
  ASSERT_EQ(reverb->DoCommand(kAudioProcCmd_SetBypass, &bypass), 0);
  // Opened before the project is saved, so that the shown window is part of what Reopened has to
  // bring back.
  ASSERT_EQ(saved.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
  CAudioEffectControl& loaded = Reopened(saved);
  // HasFailure also counts non-fatal failures, so a failed EXPECT during the reopening stops the
  // test here.
  ASSERT_FALSE(HasFailure());
  CXTphEffectDLG* window = Window(loaded);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(Title(window), "Reverb 1");
  auto* pane = dynamic_cast<CXEfxReverbGUI*>(window->GetAudioEffectGUI());
  ASSERT_NE(pane, nullptr);
  EXPECT_NEAR(pane->GetPreDelayKnob()->GetSliderTableValue(), 60.0, 1e-4);
  EXPECT_EQ(pane->GetBypassToggle()->GetValue(), 1);
}

TEST_F(KnobPaneWindows, EachPanesOneChannelWindowWorksInTheSheetOnAFileOfOneChannel) {
  struct Case {
    OSType signature;
    SInt32 id;
    const char* window;
    // Each lambda casts its result to CAudioEffect*, because a lambda converts to this pointer
    // type only if its return type matches exactly.
    CAudioEffect* (*make)();
    // Some ids are a base plus an offset: kCXEfxParametricFrequencyKnob + 2 is paired with the
    // gain command, not with a frequency one.
    SInt32 knobMessage;  // a knob or fader the user turns, and the command it sends
    SInt32 command;
  } cases[] = {
      {kCXEfxReverbKind, kCXEfxReverbPane, "CXEfxReverb1GUI",
       [] { auto* e = new CEfxReverbPAllPass(); EXPECT_EQ(e->Initialize(44100), 0); return static_cast<CAudioEffect*>(e); },
       kCXEfxReverbDecayKnob, kEfxReverbCmd_SetDecay},
      {kCXEfxSVFilterKind, kCXEfxSVFilterPane, "CXEfxSVFilter1GUI",
       [] { auto* e = new CEfxSVFilter(); EXPECT_EQ(e->Initialize(1, 44100), 0); return static_cast<CAudioEffect*>(e); },
       kCXEfxSVFilterCutOffKnob, kEfxSVFilterCmd_SetCutOff},
      {kCXEfxParametricFilterKind, kCXEfxParametricFilterPane, "CXEfxParametricFilter1GUI",
       [] { auto* e = new CEfxParametricFilter(); EXPECT_EQ(e->Initialize(44100), 0); return static_cast<CAudioEffect*>(e); },
       kCXEfxParametricFrequencyKnob + 2, kEfxParametricCmd_SetGain},
      {kCXEfx7BandsEQKind, kCXEfx7BandsEQPane, "CXEfx7BandsEQ1GUI",
       [] { auto* e = new CEfx7BandsEQ(); EXPECT_EQ(e->Initialize(), 0); return static_cast<CAudioEffect*>(e); },
       kCXEfx7BandsEQLeftFader + 3, kEfx7BandsEQCmd_SetChannelGain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // The test holds its own references to the effect and the previewer until the two Release
    // calls at the end of the pass, after the sheet has been cancelled.
    CAudioEffect* effect = c.make();
    auto* previewer = new CAEPreviewer();
    {
      RunMessage message(effect, 0, 4000, 1);
      CFStringRef window = CFStringCreateWithCString(nullptr, c.window, kCFStringEncodingUTF8);
      CXViewNibInfoID pane{c.signature, c.id, window, CFSTR("Effx")};
      EXPECT_EQ(CXOffLineEfxPlugDLG::ExecuteDialog(mParent, &mHandler, &pane, effect, previewer, 1, 1, &message.message), 0);
      // Balances CFStringCreateWithCString; the CFSTR constant needs no release. The pane
      // description is not used after this.
      CFRelease(window);
      // ExecuteDialog has returned with the sheet still up, so the sheet can be inspected and
      // driven from here.
      CXOffLineEfxPlugDLG* sheet = Sheet();
      ASSERT_NE(sheet, nullptr);
      CXAudioEffectGUI* shown = sheet->GetAudioEffectGUI();
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->GetKind().signature, c.signature);
      EXPECT_EQ(shown->GetManager(), effect);
      EXPECT_NE(shown->GetEfxBalanceSlider(), nullptr) << "the sheet's dry/wet slider given to the pane";
      HeardGUI heard;
      ASSERT_EQ(heard.SetManager(effect), 0);
      SliderValueMsg moved{0.75, 0.0, 0};
      // Hands the pane the message directly, as if the control had moved to 0.75. The listener on
      // the effect then shows whether the pane turned it into the expected command.
      shown->ListenToMessageFromController(c.knobMessage, &moved);
      EXPECT_GE(heard.Count(c.command), 1u) << "(the equaliser tells the linked channel too)";
      // Detached while the effect is still alive, before the sheet closes and the effect is
      // released.
      heard.SetManager(nullptr);
      PressButton(*sheet, kCXOffLineEfxCancel);
    }
    previewer->Release(nullptr);
    effect->Release(nullptr);
  }
}

}  // namespace
}  // namespace effects_test
