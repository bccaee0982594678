// The effect pane base over the real chorus (16 programs, a dry/wet balance): the test pane in the sheet
// with the sheet's balance slider, and the same pane alone without one. The slider's move as one command
// with its echo, the effect's notifications each pane follows (balance, reset, programs, chunks) and the
// rest handed to the gain and meter base; the class registered once per run.
#include <gtest/gtest.h>

#include <memory>

#include "Effects/DSP/CEfxChorus.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXEfxNormalizeToGUI.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"

namespace effects_test {
namespace {

class CXAudioEffectGUITest : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    mChorus = new CEfxChorus();
    ASSERT_EQ(mChorus->Initialize(44100, -1), 0);
    ASSERT_EQ(mChorus->GetNumOfPrograms(), 16);
    mPreviewer = new CAEPreviewer();
    mMessage = std::make_unique<RunMessage>(mChorus, 0, 4000);
    mHeard.SetManager(mChorus);
  }
  void CloseDocuments() override {
    if (mLonePane != nullptr) mLonePane->SetManager(nullptr);
    mLoneWindow.reset();  // the lone pane goes with its window
    mLonePane = nullptr;
    mHeard.SetManager(nullptr);
    mMessage.reset();
    if (mPreviewer != nullptr) mPreviewer->Release(nullptr);
    if (mChorus != nullptr) mChorus->Release(nullptr);
    mPreviewer = nullptr;
    mChorus = nullptr;
  }
  // The test pane in the sheet, with the sheet's balance slider.
  CXTestPaneGUI* SheetPane() {
    if (Sheet() == nullptr && Open(mChorus, mPreviewer, *mMessage, "Chorus Pane", 3, 1, 1) != 0) return nullptr;
    return Sheet() != nullptr ? dynamic_cast<CXTestPaneGUI*>(Sheet()->GetAudioEffectGUI()) : nullptr;
  }
  // The test pane made in its nib window, bound to the chorus, with no slider.
  CXTestPaneGUI* LonePane() {
    if (mLonePane != nullptr) return mLonePane;
    mLoneWindow = std::make_unique<CXWindow>(CFSTR("EffectsTests"), CFSTR("Chorus Pane"));
    ControlRef placeholder = mLoneWindow->FindControlByID('tsPn', 3);
    if (placeholder == nullptr) return nullptr;
    SInt32 error = 0;
    mLonePane = dynamic_cast<CXTestPaneGUI*>(CXEffectPanes::Create<CXTestPaneGUI>(placeholder, nullptr, &error));
    if (mLonePane != nullptr) mLonePane->SetManager(mChorus);
    return mLonePane;
  }
  // The balance as another GUI (the effect window's slider) sets it.
  void BalanceFromElsewhere(double inBalance) {
    SliderValueMsg message{inBalance, inBalance, 0};
    mChorus->DoCommand(mHeard.GetGUIID(), kAudioProcCmd_SetBalance, &message, true, false);
  }

  CEfxChorus* mChorus = nullptr;
  CAEPreviewer* mPreviewer = nullptr;
  std::unique_ptr<RunMessage> mMessage;
  HeardGUI mHeard;
  std::unique_ptr<CXWindow> mLoneWindow;
  CXTestPaneGUI* mLonePane = nullptr;
};

TEST_F(CXAudioEffectGUITest, TheBalanceSliderSendsOneCommandAndTakesTheEcho) {
  CXTestPaneGUI* pane = SheetPane();
  ASSERT_NE(pane, nullptr);
  CXSlider* slider = pane->GetEfxBalanceSlider();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(Sheet()->GetBalanceSlider()->GetControlCommandID(), UInt32(kCXEffectMsg_Balance));
  for (const double balance : {0.25, 1.0, 0.0}) {
    SCOPED_TRACE(balance);
    mHeard.heardList.clear();
    SliderValueMsg message{balance, balance, 0};
    EXPECT_EQ(pane->ListenToMessageFromController(kCXEffectMsg_Balance, &message), 0);
    EXPECT_EQ(mHeard.Count(kAudioProcCmd_SetBalance), 1u) << "exactly one command";
    EXPECT_NEAR(mChorus->GetExfBalance(), balance, 1e-6);
    EXPECT_NEAR(slider->GetSliderNormValue(), balance, 1e-6) << "the slider shows the echo";
  }
}

TEST_F(CXAudioEffectGUITest, APaneWithoutASliderSendsNothingAndStillFollowsTheEffect) {
  CXTestPaneGUI* pane = LonePane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetEfxBalanceSlider(), nullptr);
  const float before = mChorus->GetExfBalance();
  SliderValueMsg message{0.3, 0.3, 0};
  EXPECT_EQ(pane->ListenToMessageFromController(kCXEffectMsg_Balance, &message), 0);
  EXPECT_TRUE(mHeard.heardList.empty()) << "nothing sent";
  EXPECT_EQ(mChorus->GetExfBalance(), before);
  BalanceFromElsewhere(0.6);
  EXPECT_NEAR(mChorus->GetExfBalance(), 0.6, 1e-6) << "the effect's 126 reached the pane without harm";
  // A null slider given to a pane changes nothing.
  pane->SetEfxBalanceSlider(nullptr);
  EXPECT_EQ(pane->GetEfxBalanceSlider(), nullptr);
}

TEST_F(CXAudioEffectGUITest, ThePaneFollowsTheEffectsNotifications) {
  CXTestPaneGUI* pane = SheetPane();
  ASSERT_NE(pane, nullptr);
  CXSlider* slider = pane->GetEfxBalanceSlider();
  ASSERT_NE(slider, nullptr);
  // 126 from another GUI: the slider takes it, nothing is reloaded.
  const int reloads = pane->reloads;
  BalanceFromElsewhere(0.4);
  EXPECT_NEAR(slider->GetSliderNormValue(), 0.4, 1e-6);
  EXPECT_EQ(pane->reloads, reloads);
  // 115: the slider reads the effect's balance again.
  ASSERT_EQ(mChorus->DoSetExfBalance(0.8f), 0);  // changed without a word to the GUIs
  EXPECT_EQ(pane->ListenFromManager(kCXEffectMsg_Reset, nullptr), 0);
  EXPECT_NEAR(slider->GetSliderNormValue(), 0.8, 1e-6);
  // 129 (a program chosen on the effect) and 139 (programs loaded one by one) reload every control.
  UInt32 program = 5;
  ASSERT_EQ(mChorus->DoCommand(mHeard.GetGUIID(), kCXEffectMsg_Program, &program, true, false), 0);
  EXPECT_EQ(pane->reloads, reloads + 1);
  pane->ListenFromManager(kCXEffectMsg_ProgramsLoaded, nullptr);
  EXPECT_EQ(pane->reloads, reloads + 2);
  // 138 (the whole state from a chunk): the pane draws again, nothing reloaded.
  TBTest::RunUntilIdle();
  const int draws = pane->draws;
  pane->ListenFromManager(kCXEffectMsg_ChunkLoaded, nullptr);
  TBTest::RunUntilIdle();
  EXPECT_GT(pane->draws, draws);
  EXPECT_EQ(pane->reloads, reloads + 2);
  // Anything else reaches the gain and meter base: the on/off button follows the effect.
  ASSERT_NE(pane->onOff, nullptr);
  for (const UInt8 on : {UInt8(0), UInt8(1)}) {
    UInt8 state = on;
    mChorus->DoCommand(mHeard.GetGUIID(), kAudioGenCmd_TurnOn, &state, true, false);
    EXPECT_EQ(pane->onOff->GetValue(), on);
  }
}

TEST_F(CXAudioEffectGUITest, APaneClassIsRegisteredOncePerRun) {
  EXPECT_EQ(CXEfxNormalizeToGUI::RegisterClass(), noErr);
  EXPECT_EQ(CXEfxNormalizeToGUI::RegisterClass(), noErr) << "a second registration is no failure";
  char id[128] = "";
  CFStringGetCString(CXEfxNormalizeToGUI::GetClassID(), id, sizeof id, kCFStringEncodingUTF8);
  EXPECT_TRUE(std::string(id).ends_with(".CXEfxNormalizeToGUI")) << id;
}

}  // namespace
}  // namespace effects_test
