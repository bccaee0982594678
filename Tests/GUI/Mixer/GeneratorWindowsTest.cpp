// The windows of the generator documents over models of the engine: the input's switch sending 108 to the
// other GUIs only, the input window's strips bound to the input, an input without input manager refused,
// "ok  " handed to the document as 201, every strip gone with the window; the instrument window's slot
// strip bound to the slot and its gain strip bound by the slot's 140 to the instrument it holds (-10245
// with none), "ok  " taken; the instrument window drawn light and dark.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioInput.h"
#include "AudioEngine/CAudioManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CCommandHandler.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "GUI/Mixer/CXAudioEffectControlGUI.h"
#include "GUI/Mixer/CXAudioInputGUI.h"
#include "GUI/Mixer/CXAudioInputWnd.h"
#include "GUI/Mixer/CXInstrumentWnd.h"
#include "GUI/Mixer/CXMixerWindows.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "MixerTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace mixer_test {
namespace {

class GeneratorWindowsTest : public BusMixerTest {
protected:
  void ReleaseObjects() override {
    mHeard.SetManager(nullptr);
    CXDocWindow::Dispose(mInputWindow);
    mInputWindow = nullptr;
    CXDocWindow::Dispose(mInstrumentWindow);
    mInstrumentWindow = nullptr;
    mInput.reset();
    mSlot.reset();
  }
  static HICommandExtended Command(UInt32 inID) {
    HICommandExtended command{};
    command.commandID = inID;
    return command;
  }

  NotedDocument mDocument;
  effects_test::HeardGUI mHeard;
  std::unique_ptr<CAudioInput> mInput;
  std::unique_ptr<CAudioEffectControl> mSlot;
  CXAudioInputWnd* mInputWindow = nullptr;
  CXInstrumentWnd* mInstrumentWindow = nullptr;
};

TEST_F(GeneratorWindowsTest, TheInputWindowsSwitchTurnsTheInputAndTellsTheOtherGUIsOnly) {
  mInput = std::make_unique<CAudioInput>();
  ASSERT_EQ(mInput->Initialize(&mBus, 0, 512), 0);
  if (mInput->GetAudioInputManager() == nullptr) GTEST_SKIP() << "the sandbox's driver gives no input manager";
  mInputWindow = new CXAudioInputWnd(CFSTR("CAudioInputDoc"), CFSTR("AudioInputOutput"), &mDocument);
  ASSERT_NE(mInputWindow->GetWindowRef(), nullptr);
  ASSERT_EQ(mInputWindow->Initialize(mInput.get()), 0);
  ASSERT_NE(mInputWindow->GetInputSwitch(), nullptr);
  EXPECT_EQ(mInputWindow->GetGainStrip()->GetManager(), mInput.get());
  EXPECT_EQ(mInputWindow->GetInputSwitch()->GetManager(), mInput.get());
  mHeard.keep = 1;
  ASSERT_EQ(mHeard.SetManager(mInput.get()), 0);
  mInputWindow->Show();
  TBTest::RunUntilIdle();
  auto* toggle = dynamic_cast<CXToggleButton*>(mInputWindow->GetInputSwitch()->GetOnOffButton());
  ASSERT_NE(toggle, nullptr);
  const bool before = mInput->IsAudioGeneratorOn();
  effects_test::Click(toggle->GetViewRef());
  EXPECT_NE(mInput->IsAudioGeneratorOn(), before);
  ASSERT_EQ(mHeard.Count(kAudioGenCmd_TurnOn), 1u);
  EXPECT_EQ(mHeard.Param<UInt8>(mHeard.heardList.size() - 1), before ? 0 : 1);

  // "ok  " is the document's 201; other commands go on.
  EXPECT_TRUE(mInputWindow->HandleCommand(Command('ok  ')));
  EXPECT_EQ(mDocument.commands, std::vector<SInt32>{201});

  CXDocWindow::Dispose(mInputWindow);
  mInputWindow = nullptr;
  EXPECT_EQ(mInput->CountGUIs(), 1u) << "the gain strip's parts and the switch let go of the input, the test's GUI stays";
}

TEST_F(GeneratorWindowsTest, AnInputWithoutInputManagerOrNoInputIsRefused) {
  mInputWindow = new CXAudioInputWnd(CFSTR("CAudioInputDoc"), CFSTR("AudioInputOutput"), &mDocument);
  EXPECT_EQ(mInputWindow->Initialize(nullptr), err_NilPointer);
  mInput = std::make_unique<CAudioInput>();  // never initialised: no input manager
  ASSERT_EQ(mInput->GetAudioInputManager(), nullptr);
  EXPECT_EQ(mInputWindow->Initialize(mInput.get()), err_NilPointer);
  // The strips made stay the window's and go with it.
  CXDocWindow::Dispose(mInputWindow);
  mInputWindow = nullptr;
  EXPECT_EQ(mInput->CountGUIs(), 0u);
}

TEST_F(GeneratorWindowsTest, TheInputSwitchWantsItsToggle) {
  CXAudioInputGUI bare;
  EXPECT_EQ(bare.FinishCreate(nullptr), err_NilPointer);
  // The sends mixer's window has no 'tBtn' 10301.
  CXDocWindow* other = new CXDocWindow(CFSTR("CXAudioSendsHMixerWnd"), CFSTR("Effx"), nullptr);
  EXPECT_EQ(bare.FinishCreate(other->GetRootControl()), err_NilPointer);
  SInt32 pressed = 1;
  EXPECT_EQ(bare.ListenToMessageFromController(kAudioGenCmd_TurnOn, &pressed), 0);  // nothing bound
  CXDocWindow::Dispose(other);
}

TEST_F(GeneratorWindowsTest, TheInstrumentsGainStripIsBoundToTheInstrumentTheSlotHolds) {
  mSlot = std::make_unique<CAudioEffectControl>();
  ASSERT_EQ(mSlot->Initialize(0, 512), 0);
  mInstrumentWindow = new CXInstrumentWnd(CFSTR("CPlugInInstrumentDoc"), CFSTR("Instrument"), &mDocument);
  ASSERT_NE(mInstrumentWindow->GetWindowRef(), nullptr);
  EXPECT_EQ(mInstrumentWindow->SetEffGainControlGUI(mSlot.get()), err_NilPointer) << "no gain strip yet";
  ASSERT_EQ(mInstrumentWindow->Initialize(mSlot.get()), 0);
  EXPECT_EQ(mInstrumentWindow->GetSlotStrip()->GetManager(), mSlot.get());
  // An empty slot: the gain strip stays unbound.
  EXPECT_EQ(mInstrumentWindow->SetEffGainControlGUI(mSlot.get()), kResultMissingObject);
  EXPECT_EQ(mInstrumentWindow->GetGainStrip()->GetManager(), nullptr);
  EXPECT_EQ(mInstrumentWindow->SetEffGainControlGUI(nullptr), err_NilPointer);
  // With an effect in the slot (the built-in delay standing for an instrument): bound to it.
  CAudioEffectControl::NewEffectMsg load{kAudioEffectTypeIntEffect, 17};
  ASSERT_EQ(mSlot->DoCommand(kAudioEffectCtrlCmd_NewEffect, &load), 0);
  ASSERT_NE(mSlot->GetAudioEffect(), nullptr);
  EXPECT_EQ(mInstrumentWindow->SetEffGainControlGUI(mSlot.get()), 0);
  EXPECT_EQ(mInstrumentWindow->GetGainStrip()->GetManager(), mSlot->GetAudioEffect());
  EXPECT_TRUE(mInstrumentWindow->HandleCommand(Command('ok  ')));
  EXPECT_TRUE(mDocument.commands.empty());

  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    mInstrumentWindow->Show();
    TBTest::RunUntilIdle();
    const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
    EXPECT_TRUE(TBTest::SaveRender(mInstrumentWindow->GetWindowRef(), folder + "InstrumentWindow-" + suffix + ".png"));
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

TEST_F(GeneratorWindowsTest, TheShellsHooksMakeTheWindowsAndBindThemToTheirModels) {
  EXPECT_EQ(CAppSeams::MakeDocWindow(EAppDocWindow::AudioInput, &mDocument), nullptr) << "no hooks: the plain window";
  EXPECT_EQ(CAppSeams::BindDocWindow(EAppDocWindow::AudioInput, nullptr, nullptr), 0);
  InstallMixerWindows();
  CXDocWindow* input = CAppSeams::MakeDocWindow(EAppDocWindow::AudioInput, &mDocument);
  mInputWindow = dynamic_cast<CXAudioInputWnd*>(input);
  ASSERT_NE(mInputWindow, nullptr);
  EXPECT_EQ(mInputWindow->GetCommandHandler(), &mDocument);
  mInput = std::make_unique<CAudioInput>();  // no input manager: the document's open fails
  EXPECT_EQ(CAppSeams::BindDocWindow(EAppDocWindow::AudioInput, input, mInput.get()), err_NilPointer);
  mInstrumentWindow = dynamic_cast<CXInstrumentWnd*>(CAppSeams::MakeDocWindow(EAppDocWindow::Instrument, &mDocument));
  ASSERT_NE(mInstrumentWindow, nullptr);
  mSlot = std::make_unique<CAudioEffectControl>();
  ASSERT_EQ(mSlot->Initialize(0, 512), 0);
  // An empty slot: bound, its gain strip not.
  EXPECT_EQ(CAppSeams::BindDocWindow(EAppDocWindow::Instrument, mInstrumentWindow, mSlot.get()), 0);
  EXPECT_EQ(mInstrumentWindow->GetSlotStrip()->GetManager(), mSlot.get());
  EXPECT_EQ(mInstrumentWindow->GetGainStrip()->GetManager(), nullptr);
  // A window the hooks did not make is left as it is.
  CXDocWindow* plain = new CXDocWindow(CFSTR("CAudioInputDoc"), CFSTR("AudioInputOutput"), nullptr);
  EXPECT_EQ(CAppSeams::BindDocWindow(EAppDocWindow::AudioInput, plain, mInput.get()), 0);
  CXDocWindow::Dispose(plain);
  CAppSeams::Reset();
}

}  // namespace
}  // namespace mixer_test
