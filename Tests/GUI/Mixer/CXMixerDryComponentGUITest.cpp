// The dry strip made in place of the bundle's strip template and bound to a chain of the engine as its
// component 0: slider moves and their links (a table of flags and keys), the bottom as silence, a move
// that switches the component on, the on and chain-off switches, the reset notice, the effects-file
// menu's items, and presets saved and loaded through the chain (another slot count rebuilds the chain, a
// foreign or cut-short file leaves it as it was).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Effects/EffectsGUITestSupport.h"
#include "GUI/Mixer/CXAGVMetersGUI.h"
#include "GUI/Mixer/CXMixerDryComponentGUI.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Support/PlatformSandbox.h"
#include "Toolbox/Testing/TBTest.h"

namespace mixer_test {
namespace {

namespace fs = std::filesystem;
using effects_test::HeardGUI;

class CXMixerDryComponentGUITest : public effects_test::EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    mSavedLink = CAudioGeneratorGUI::GetLinkLRSlidersCntrlsFlag();
    ASSERT_EQ(mChain.Initialize(256, 2, nullptr), 0);
    UInt8 on = 1;
    ASSERT_EQ(mChain.DoCommand(kAudioGenCmd_TurnOn, &on), 0);  // as its owner turns it on
    IBNibRef nib = nullptr;
    ASSERT_EQ(CreateNibReference(CFSTR("Effx"), &nib), noErr);
    const OSStatus made = CreateWindowFromNib(nib, CFSTR("CXSerialMixerEffXHCompGUI"), &mWindow);
    DisposeNibReference(nib);
    ASSERT_EQ(made, noErr);
    HIViewRef strip = nullptr;
    ASSERT_EQ(HIViewFindByID(HIViewGetRoot(mWindow), ControlID{'msFV', 1500}, &strip), noErr);
    SInt32 error = 0;
    mStrip = CXViewCreator<CXMixerDryComponentGUI>::Create(strip, nullptr, 1, &error);
    ASSERT_NE(mStrip, nullptr) << error;
    ASSERT_EQ(mStrip->CManagerGUI::SetManager(&mChain), 0);
    ASSERT_EQ(mHeard.SetManager(&mChain), 0);
  }
  void CloseDocuments() override {
    TBTest::SetModifiers(0);
    CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(mSavedLink);
    mHeard.SetManager(nullptr);
    if (mStrip != nullptr) mStrip->CManagerGUI::SetManager(nullptr);
    if (mWindow != nullptr) DisposeWindow(mWindow);
    mWindow = nullptr;
    mStrip = nullptr;
  }
  // The user's move of a slider to the position, from where it stands.
  void Move(CXMessageSlider* inSlider, SInt32 inID, double inPosition) {
    SliderValueMsg moved{inPosition, inSlider->Norm2TableValue(inPosition), 0};
    mStrip->ListenToMessageFromController(inID, &moved);
  }
  std::string PresetPath(const std::string& inName) {
    fs::create_directories(Path("presets"));
    return Path("presets/" + inName);
  }
  CFURLRef URL(const std::string& inPath) {
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(inPath.data()),
                                                           CFIndex(inPath.size()), false);
    mURLs.emplace_back(url, &CFRelease);
    return url;
  }

  CAudioSendsMgr mChain;
  WindowRef mWindow = nullptr;
  CXMixerDryComponentGUI* mStrip = nullptr;  // a view of the window
  HeardGUI mHeard;
  UInt8 mSavedLink = 1;
  std::vector<std::unique_ptr<const void, void (*)(CFTypeRef)>> mURLs;
};

TEST_F(CXMixerDryComponentGUITest, TheTemplatesControlsAreTheStripsAndItStartsOnWithTheChainOn) {
  EXPECT_NE(mStrip->GetLeftSlider(), nullptr);
  EXPECT_NE(mStrip->GetRightSlider(), nullptr);
  EXPECT_NE(mStrip->GetEffxFileMenu(), nullptr);
  ASSERT_NE(mStrip->GetVMetersGUI(), nullptr);
  EXPECT_NE(mStrip->GetVMetersGUI()->GetLeftVMeter(), nullptr);
  EXPECT_NE(mStrip->GetVMetersGUI()->GetRightVMeterPeak(), nullptr);
  ASSERT_NE(mStrip->GetOnSwitch(), nullptr);
  EXPECT_EQ(mStrip->GetOnSwitch()->GetValue(), 1);
  EXPECT_EQ(mStrip->GetChainOffSwitch()->GetValue(), 0);
  EXPECT_EQ(mStrip->GetKind().signature, OSType('mdrV'));
  // The sliders' table: the bottom -96 dB, the top +6 dB; other IDs pass the value through.
  EXPECT_FLOAT_EQ(mStrip->SliderNorm2TableValue(0.0f, kCXDryLeftSlider), -96.0f);
  EXPECT_FLOAT_EQ(mStrip->SliderNorm2TableValue(1.0f, kCXDryRightSlider), 6.0f);
  EXPECT_FLOAT_EQ(mStrip->SliderNorm2TableValue(0.3f, 4242), 0.3f);
  EXPECT_NEAR(mStrip->SliderTableValue2Norm(0.0f, kCXDryLeftSlider), 6.0 / 7.0, 1e-6);
}

TEST_F(CXMixerDryComponentGUITest, AMovedSliderSendsItsGainAndTheOtherFollowsAsTheLinkAndKeysSay) {
  struct Row {
    const char* name;
    UInt8 link;
    UInt32 modifiers;
    double left;  // where the left slider is moved to
    double right;  // where the right one ends
    std::vector<SInt32> sent;
  };
  for (const Row& row : {Row{"linked: by the same ratio", 1, 0, 0.6, 0.48, {1130, 1131}},
                         Row{"linked with Option: the same gain", 1, optionKey, 0.6, 0.6, {1130, 1131}},
                         Row{"linked with Shift: alone", 1, shiftKey, 0.6, 0.4, {1130}},
                         Row{"unlinked with Shift: both", 0, shiftKey, 0.6, 0.48, {1130, 1131}},
                         Row{"unlinked to the bottom: silence", 0, 0, 0.0, 0.4, {1130}}}) {
    SCOPED_TRACE(row.name);
    mHeard.keep = sizeof(MixerComponentGainsMsg);  // every message heard here carries a gain record
    CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(row.link);
    TBTest::SetModifiers(row.modifiers);
    CXShowNormValue(mStrip->GetLeftSlider(), 0.5);
    CXShowNormValue(mStrip->GetRightSlider(), 0.4);
    mHeard.heardList.clear();
    Move(mStrip->GetLeftSlider(), kCXDryLeftSlider, row.left);
    EXPECT_EQ(mHeard.Messages(), row.sent);
    EXPECT_NEAR(mStrip->GetLeftSlider()->GetSliderNormValue(), row.left, 1e-4) << "from the chain's broadcast";
    EXPECT_NEAR(mStrip->GetRightSlider()->GetSliderNormValue(), row.right, 1e-4);
    if (row.left == 0.0) {
      EXPECT_EQ(mHeard.Param<MixerComponentGainsMsg>(0).gain0, 0.0f);
    }
  }
}

TEST_F(CXMixerDryComponentGUITest, TheSwitchesSendTheComponentsGainsAndTheChainsStateAndAMoveSwitchesOn) {
  CAudioGeneratorGUI::SetLinkLRSlidersCntrlsFlag(0);
  mHeard.keep = sizeof(MixerComponentGainsMsg);  // until the chain's 108
  CXShowNormValue(mStrip->GetLeftSlider(), 6.0 / 7.0);   // 0 dB
  CXShowNormValue(mStrip->GetRightSlider(), 5.0 / 7.0);  // -3 dB
  CXShowToggle(mStrip->GetOnSwitch(), false);
  mStrip->ListenToMessageFromController(kCXDryOnSwitch, nullptr);
  ASSERT_EQ(mHeard.Messages(), std::vector<SInt32>{1129});
  EXPECT_EQ(mHeard.Param<MixerComponentGainsMsg>(0).gain0, 0.0f);
  EXPECT_EQ(mHeard.Param<MixerComponentGainsMsg>(0).gain1, 0.0f);
  CXShowToggle(mStrip->GetOnSwitch(), true);
  mStrip->ListenToMessageFromController(kCXDryOnSwitch, nullptr);
  ASSERT_EQ(mHeard.Count(1129), 2u);
  EXPECT_NEAR(mHeard.Param<MixerComponentGainsMsg>(1).gain0, 1.0f, 1e-5);
  EXPECT_NEAR(mHeard.Param<MixerComponentGainsMsg>(1).gain1, CNumericalUtilities::dBToAmp(-3.0f), 1e-5);
  // A move while the switch is off switches it on, without 1129.
  CXShowToggle(mStrip->GetOnSwitch(), false);
  mHeard.heardList.clear();
  Move(mStrip->GetLeftSlider(), kCXDryLeftSlider, 0.5);
  EXPECT_EQ(mStrip->GetOnSwitch()->GetValue(), 1);
  EXPECT_EQ(mHeard.Count(1129), 0u);
  // The chain-off switch pressed turns the whole chain off (108 with 0); the chain's 108 shows it.
  mHeard.keep = 0;
  CXShowToggle(mStrip->GetChainOffSwitch(), true);
  mStrip->ListenToMessageFromController(kCXDryChainOffSwitch, nullptr);
  EXPECT_FALSE(mChain.IsAudioGeneratorOn());
  UInt8 on = 1;
  ASSERT_EQ(mChain.DoCommand(kAudioGenCmd_TurnOn, &on), 0);
  EXPECT_EQ(mStrip->GetChainOffSwitch()->GetValue(), 0);
}

TEST_F(CXMixerDryComponentGUITest, TheResetShowsTheReturnGainsAndAnotherComponentsGainsChangeNothing) {
  MixerComponentGainsMsg returns{0, 0.5f, 1.0f};
  ASSERT_EQ(mChain.DoCommand(kSendsMgrCmd_SetRetGains, &returns), 0);
  float left = 0.0f;
  float right = 0.0f;
  ASSERT_EQ(mChain.GetMixerComponentRetGain(0, &left, &right), 0);
  mStrip->ListenFromManager(kAudioGenCmd_ResetToDefaults, nullptr);
  EXPECT_NEAR(mStrip->GetLeftSlider()->Norm2TableValue(mStrip->GetLeftSlider()->GetSliderNormValue()),
              CNumericalUtilities::AmpTodB(left), 1e-3);
  EXPECT_NEAR(mStrip->GetRightSlider()->Norm2TableValue(mStrip->GetRightSlider()->GetSliderNormValue()),
              CNumericalUtilities::AmpTodB(right), 1e-3);
  EXPECT_EQ(mStrip->GetOnSwitch()->GetValue(), 1);
  const double before = mStrip->GetLeftSlider()->GetSliderNormValue();
  MixerComponentGainsMsg other{2, 0.1f, 0.1f};
  mStrip->ListenFromManager(kSendsMgrCmd_SetLeftSndChGain, &other);
  EXPECT_EQ(mStrip->GetLeftSlider()->GetSliderNormValue(), before);
}

TEST_F(CXMixerDryComponentGUITest, TheMenuCopiesClearsAndOtherItemsDoNothing) {
  for (SInt32 item : {0, 6}) {
    mHeard.heardList.clear();
    EXPECT_EQ(mStrip->DoEffxFileIO(item), 0);
    EXPECT_TRUE(mHeard.heardList.empty()) << "item " << item;
  }
  EXPECT_EQ(mStrip->DoEffxFileIO(kCXDryClearChain), 0);
  EXPECT_GE(mHeard.Count(1140) + mHeard.Count(1135), 1u);
  // The filters: ".efx" by a case-sensitive suffix, the type 'TPef'.
  EXPECT_TRUE(CXMixerDryComponentGUI::NavNavSupportPresetFileByDotExtCallback(CFSTR("Room.efx"), mStrip, nullptr));
  EXPECT_FALSE(CXMixerDryComponentGUI::NavNavSupportPresetFileByDotExtCallback(CFSTR("Room.EFX"), mStrip, nullptr));
  EXPECT_TRUE(CXMixerDryComponentGUI::NavNavSupportPresetFileByOSTypeCallback('TPef', mStrip, nullptr));
  EXPECT_FALSE(CXMixerDryComponentGUI::NavNavSupportPresetFileByOSTypeCallback('AFxP', mStrip, nullptr));
  EXPECT_EQ(CXMixerDryComponentGUI::NavDoLoadPresetCallback(nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(mStrip->DoLoadPreset(nullptr), err_NilPointer);
}

TEST_F(CXMixerDryComponentGUITest, APresetOfAnotherSlotCountRebuildsTheChainAndABadFileLeavesItAsItWas) {
  const std::string saved = PresetPath("Two.efx");
  ASSERT_EQ(mStrip->DoSavePreset(URL(saved), false), 0);
  ASSERT_TRUE(fs::exists(saved));
  ASSERT_EQ(mChain.SetNumOfAudioEffectControls(5, 1), 0);
  mHeard.heardList.clear();
  ASSERT_EQ(mStrip->DoLoadPreset(URL(saved)), 0);
  EXPECT_EQ(mChain.GetNumOfEffects(), 2u);
  ASSERT_GE(mHeard.Count(kSendsMgrMsg_NumOfEffectsChanged), 1u);
  // A foreign file, a cut-short one and one of zero bytes: the code, the chain's 2 slots kept.
  const std::string bytes = tph::test::SandboxHome::ReadFile(saved);
  struct Bad {
    const char* name;
    std::string content;
  };
  std::string tooMany = bytes;  // the slot count (offset 50) raised to 65, one past the most a chain holds
  ASSERT_GT(tooMany.size(), 54u);
  tooMany[50] = 0, tooMany[51] = 0, tooMany[52] = 0, tooMany[53] = 65;
  for (const Bad& bad : {Bad{"foreign.efx", std::string(64, 'x')}, Bad{"short.efx", bytes.substr(0, bytes.size() / 2)},
                         Bad{"empty.efx", std::string()}, Bad{"65 slots.efx", tooMany}}) {
    SCOPED_TRACE(bad.name);
    const std::string path = PresetPath(bad.name);
    std::ofstream(path, std::ios::binary) << bad.content;
    TBTest::Alert(1);
    EXPECT_NE(mStrip->DoLoadPreset(URL(path)), 0);
    EXPECT_EQ(mChain.GetNumOfEffects(), 2u);
  }
  // Saving over the file (replacing) writes the same chain again.
  ASSERT_EQ(mStrip->DoSavePreset(URL(saved), true), 0);
  EXPECT_EQ(tph::test::SandboxHome::ReadFile(saved), bytes);
}

}  // namespace
}  // namespace mixer_test
