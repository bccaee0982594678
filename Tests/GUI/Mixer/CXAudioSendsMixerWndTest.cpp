// The sends mixer window over chains of the engine: its strips and sizes by slot count, the labels, the
// monitor buttons and their broadcasts, each strip's meters and slot strip bound to its own slot, a
// rebuild after a new slot count (every old strip unbound first), and the window with four effects in
// eight slots drawn light and dark, alone and with an effects menu and a programs menu open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "GUI/Mixer/CXAGVMetersGUI.h"
#include "GUI/Mixer/CXAudioEffectControlGUI.h"
#include "GUI/Mixer/CXAudioRetMixerGUI.h"
#include "GUI/Mixer/CXAudioSendsMixerWnd.h"
#include "GUI/Mixer/CXSendsWindows.h"
#include "GUI/Mixer/CXSerialMixerEffCompGUI.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Meters/CXVMeterPeak.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "MixerTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace mixer_test {
namespace {

using effects_test::TextOf;

// The layout unit of the strips: the image is the strip count times this height, so nine strips
// make 9 * 56 = 504.
constexpr SInt32 kStripHeight = 56;
constexpr SInt32 kAboveMixer = 28;  // the window's menu row

// Holds one chain and one window at a time. The window is a raw pointer that the fixture deletes
// itself, and the window and its strips refer to the chain, so the window has to go first in every
// place that replaces or frees the pair.
class CXAudioSendsMixerWndTest : public MixerTest {
protected:
  void ReleaseObjects() override {
    // The window goes before the chain: its strips and meters are bound to the chain's slots, and
    // freeing the chain first would leave them pointing at freed objects. Clearing the pointer
    // makes a second call harmless, as deleting null does nothing.
    delete mWindow;
    mWindow = nullptr;
    mChain.reset();
  }
  // Builds a new chain with the given slot count and a window over it. It may be called repeatedly
  // in one test; references got earlier from Mixer() or Strip() are dead afterwards. The checks
  // here are EXPECT because gtest's ASSERT macros need a function that returns void.
  CXAudioSendsMixerWnd& Window(UInt32 inSlots) {
    delete mWindow;
    mWindow = nullptr;
    // The assignment destroys the previous chain, which is why the old window was deleted above.
    mChain = std::make_unique<CAudioSendsMgr>();
    EXPECT_EQ(mChain->Initialize(256, inSlots, nullptr), 0);
    mWindow = CXAudioSendsMixerWnd::CreateWindow(nullptr, mChain.get());
    EXPECT_NE(mWindow, nullptr);
    return *mWindow;
  }
  CXAudioRetMixerGUI& Mixer() { return *mWindow->GetReturnMixer(); }
  // The index counts strips from 0, while slots count from 1. The lookup uses at(), so an index
  // past the end throws and fails the test instead of reading beyond the list.
  CXSerialMixerEffCompGUI& Strip(size_t inIndex) { return *Mixer().GetStrips().at(inIndex); }
  SInt16 ContentHeight() {
    Rect bounds{};
    GetWindowBounds(mWindow->GetWindowRef(), kWindowContentRgn, &bounds);
    return SInt16(bounds.bottom - bounds.top);
  }
  // Puts an internal effect in a slot through the slot's own command, without going through a
  // strip. The message lives on the stack for the length of the call; 0 means the effect was
  // taken.
  static SInt16 Load(CAudioEffectControl* ioSlot, SInt32 inIndex) {
    CAudioEffectControl::NewEffectMsg message{kAudioEffectTypeIntEffect, inIndex};
    return ioSlot->DoCommand(kAudioEffectCtrlCmd_NewEffect, &message);
  }

  std::unique_ptr<CAudioSendsMgr> mChain;
  CXAudioSendsMixerWnd* mWindow = nullptr;
};

TEST_F(CXAudioSendsMixerWndTest, TheStripsTheImageAndTheWindowFollowTheSlotCount) {
  struct Case {
    UInt32 slots;
    size_t strips;
    SInt32 visible;  // strips shown when the window opens
  };
  // A chain with slots gets one strip more than it has slots, an empty chain gets none, and at
  // most seven strips show at opening. Eight slots therefore give nine strips: the image is 504
  // high, but the window opens at 28 + 7 * 56 = 420.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 2}, Case{6, 7, 7}, Case{8, 9, 7}}) {
    SCOPED_TRACE(testing::Message() << c.slots << " slots");
    Window(c.slots);
    ASSERT_NE(mWindow->GetReturnMixer(), nullptr);
    EXPECT_EQ(Mixer().GetStrips().size(), c.strips);
    EXPECT_EQ(Mixer().ImageSize().height, float(c.strips) * kStripHeight);
    EXPECT_EQ(Mixer().GetVisibleHeight(), c.visible * kStripHeight);
    // This Rect carries sizes rather than coordinates. Its top and bottom are the same height,
    // counted over all the strips and not just the visible ones: 28 + 9 * 56 = 532 for eight
    // slots.
    const Rect limits = mWindow->GetMinMaxSize();
    EXPECT_EQ(limits.top, kAboveMixer + SInt32(c.strips) * kStripHeight);
    EXPECT_EQ(limits.bottom, limits.top);
    EXPECT_EQ(ContentHeight(), kAboveMixer + c.visible * kStripHeight);
    for (size_t i = 0; i < c.strips; ++i) {
      HIRect frame{};
      HIViewGetFrame(Strip(i).GetViewRef(), &frame);
      EXPECT_EQ(frame.origin.y, float(i) * kStripHeight) << "strip " << i;
    }
  }
}

TEST_F(CXAudioSendsMixerWndTest, EachStripIsBoundToItsSlotAndLabelledWithIt) {
  Window(12);
  ASSERT_EQ(Mixer().GetStrips().size(), 13u);
  for (size_t i = 0; i < 13; ++i) {
    // Strips 0 and 1 both belong to slot 1; from there on the strip index equals the slot number.
    // That is how twelve slots fill thirteen strips.
    const SInt32 slot = i == 0 ? 1 : SInt32(i);
    SCOPED_TRACE(testing::Message() << "strip " << i);
    EXPECT_EQ(Strip(i).GetComponentIndex(), slot);
    EXPECT_EQ(TextOf(Strip(i).GetLabel()), "EFF" + std::to_string(slot));
    ASSERT_NE(Strip(i).GetEffectStrip(), nullptr);
    EXPECT_EQ(Strip(i).GetEffectStrip()->GetManager(), mChain->GetAudioEffectControl(slot));
    EXPECT_EQ(Strip(i).GetVMetersGUI()->GetManager(), mChain->GetAudioEffectControl(slot));
    EXPECT_EQ(Strip(i).GetMonitorB()->GetValue(), 1) << "new strips show B";
  }
  // The last strip shows that the label holds a slot number of two digits.
  EXPECT_EQ(TextOf(Strip(12).GetLabel()), "EFF12");
}

TEST_F(CXAudioSendsMixerWndTest, MonitorButtonsSendTheirFlagAndFollowTheBroadcastForTheirSlotOnly) {
  Window(8);
  // The button's message is handed straight to the strip, with no mouse click. A comes first
  // because a new strip already shows B, so this is a real change.
  Strip(3).ListenToMessageFromController(kCXSerialMonitorA, nullptr);
  // Starts at a value that is neither monitor's flag, so a call that wrote nothing would not pass
  // for A (0) or B (1).
  SInt16 flag = -1;
  ASSERT_EQ(mChain->GetMixerComponentVMeterMon(3, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Strip(3).GetMonitorA()->GetValue(), 1);
  EXPECT_EQ(Strip(3).GetMonitorB()->GetValue(), 0);
  EXPECT_EQ(Strip(4).GetMonitorA()->GetValue(), 0) << "another slot's strip unchanged";
  EXPECT_EQ(Strip(4).GetMonitorB()->GetValue(), 1);
  Strip(3).ListenToMessageFromController(kCXSerialMonitorB, nullptr);
  ASSERT_EQ(mChain->GetMixerComponentVMeterMon(3, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(Strip(3).GetMonitorB()->GetValue(), 1);
}

TEST_F(CXAudioSendsMixerWndTest, APeakLightClickedClearsTheLightsOfItsOwnSlotAlone) {
  Window(3);
  for (size_t i : {1u, 2u}) {
    // The levels go directly into the two strips' meters, bypassing the chain. Full level with a
    // clip run of 1 lights the peaks on both sides.
    VMeterMsg levels{};
    levels.leftLevel = levels.rightLevel = 1.0f;
    levels.leftClipRun = levels.rightClipRun = 1;
    Strip(i).GetVMetersGUI()->DoSetVMeterValue(&levels);
  }
  ASSERT_NE(Strip(1).GetVMetersGUI()->GetLeftVMeterPeak(), nullptr);
  ASSERT_TRUE(Strip(2).GetVMetersGUI()->GetLeftVMeterPeak()->IsLit());
  // One click on the left light has to clear the right one of the same slot too.
  effects_test::Click(Strip(1).GetVMetersGUI()->GetLeftVMeterPeak()->GetViewRef());
  EXPECT_FALSE(Strip(1).GetVMetersGUI()->GetLeftVMeterPeak()->IsLit());
  EXPECT_FALSE(Strip(1).GetVMetersGUI()->GetRightVMeterPeak()->IsLit());
  EXPECT_TRUE(Strip(2).GetVMetersGUI()->GetLeftVMeterPeak()->IsLit()) << "slot 2's lights stay";
}

TEST_F(CXAudioSendsMixerWndTest, ANewSlotCountRebuildsTheStripsAndNoneStaysBoundToAnOldSlot) {
  Window(8);
  ASSERT_EQ(Load(mChain->GetAudioEffectControl(2), 9), 0);
  // Replaces the slots while the window is open. Slot 2 was loaded beforehand so that a strip
  // still bound to the old slot would show its effect instead of the empty choice, item 1.
  ASSERT_EQ(mChain->SetNumOfAudioEffectControls(3, 1), 0);
  ASSERT_EQ(Mixer().GetStrips().size(), 4u);
  // Starts at 1, where strip index and slot number agree; strip 0 shares slot 1.
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(Strip(i).GetEffectStrip()->GetManager(), mChain->GetAudioEffectControl(SInt32(i)));
    EXPECT_EQ(Strip(i).GetEffectStrip()->GetEffectsMenu()->GetCurrentMenuItem(), 1) << "the new slots are empty";
  }
  EXPECT_EQ(Mixer().ImageSize().height, 4.0f * kStripHeight);
  // A strip's choice reaches the new slot.
  EXPECT_EQ(Strip(2).GetEffectStrip()->DoUserSelectedEffectCntrl(15, kCXEffChoiceMenuItem), 0);
  // Read back from the chain, not from the strip. The choice passed as 15 arrives as effect 17, so
  // choice numbers and effect IDs must not be mixed.
  EXPECT_EQ(mChain->GetAudioEffectControl(2)->GetAudioEffectID(), 17);
  // Closing hides the window; it lives on for its owner.
  mWindow->Show();
  // ReleaseObjects still deletes mWindow later, so a Close that freed the window would lead to a
  // double delete.
  mWindow->Close();
  EXPECT_FALSE(IsWindowVisible(mWindow->GetWindowRef()));
}

TEST_F(CXAudioSendsMixerWndTest, TheShellsSeamMakesTheWindowAndItsBoundsAndVisibilityComeBack) {
  InstallSendsWindows();
  mChain = std::make_unique<CAudioSendsMgr>();
  ASSERT_EQ(mChain->Initialize(256, 4, nullptr), 0);
  std::unique_ptr<CAppSendsWindow> window = CAppSeams::MakeSendsWindow(nullptr, mChain.get());
  // The maker is shared static state; it is cleared as soon as the window exists so that it does
  // not reach other tests.
  CAppSeams::SetSendsWindowMaker(nullptr);
  ASSERT_NE(window, nullptr);
  window->SetTitle(CFSTR("Master Effx"));
  EXPECT_FALSE(window->IsVisible()) << "made hidden";
  window->Show();
  window->Select();
  EXPECT_TRUE(window->IsVisible());
  // What a project stores and gives back: the global bounds (the height held at the strips').
  Rect shown{};
  ASSERT_EQ(window->GetGlobalBounds(shown), noErr);
  Rect moved = shown;
  // Opposite edges move by the same amount, 40 across and 30 down, so the size stays as it was and
  // the position alone changes.
  moved.left = SInt16(moved.left + 40), moved.right = SInt16(moved.right + 40);
  moved.top = SInt16(moved.top + 30), moved.bottom = SInt16(moved.bottom + 30);
  ASSERT_EQ(window->SetGlobalBounds(moved), noErr);
  Rect back{};
  ASSERT_EQ(window->GetGlobalBounds(back), noErr);
  EXPECT_EQ(back.left, moved.left);
  EXPECT_EQ(back.top, moved.top);
  EXPECT_EQ(back.right - back.left, shown.right - shown.left);
  window->Hide();
  EXPECT_FALSE(window->IsVisible());
}

TEST_F(CXAudioSendsMixerWndTest, MasterEffxWithFourEffectsInEightSlotsLightAndDark) {
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    // Chain and window are built anew after the scheme is set, so the dark round inherits nothing
    // from the light one.
    Window(8);
    for (auto [slot, effect] : {std::pair{1, 17}, {2, 9}, {3, 7}, {4, 8}}) {
      ASSERT_EQ(Load(mChain->GetAudioEffectControl(slot), effect), 0);
    }
    // A Pascal string: the octal 013 is the length byte, 11, for the eleven characters of the
    // title.
    mWindow->SetDescriptor(reinterpret_cast<ConstStr255Param>("\013Master Effx"));
    mWindow->Show();
    TBTest::RunUntilIdle();
    const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
    EXPECT_TRUE(TBTest::SaveRender(mWindow->GetWindowRef(), folder + "MasterEffx-" + suffix + ".png"));
    // The effects menu of slot 1 and the programs menu of slot 3 (the equaliser's) open.
    CXAudioEffectControlGUI& delay = *Strip(1).GetEffectStrip();
    const TBTest::Image effects =
        TBTest::Render(mWindow->GetWindowRef(), delay.GetEffectsMenu()->GetControlRef(), {});
    // The pictures are not compared with a reference; the test asks just that something was drawn
    // and that the file could be saved.
    EXPECT_GT(effects.height, 0);
    EXPECT_TRUE(effects.Save(folder + "MasterEffxEffectsMenu-" + suffix + ".png"));
    CXAudioEffectControlGUI& equaliser = *Strip(3).GetEffectStrip();
    const TBTest::Image programs =
        TBTest::Render(mWindow->GetWindowRef(), equaliser.GetProgramsMenu()->GetControlRef(), {});
    EXPECT_GT(programs.height, 0);
    EXPECT_TRUE(programs.Save(folder + "MasterEffxProgramsMenu-" + suffix + ".png"));
  }
  // The last round leaves the scheme dark, so light is put back for the tests that follow.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
}  // namespace mixer_test
