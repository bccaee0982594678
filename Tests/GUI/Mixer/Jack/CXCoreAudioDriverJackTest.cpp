// The audio device dialog on a real JACK server: a server started after the layer is listed as "JACK system"
// once the dialog opens (it marks a rescan) and can be chosen as the output; after the server went away under
// a running stream the next dialog rescans nothing and a diagnostic says why. Drawn light and dark on JACK.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "Audio/Testing/JackTestServer.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Mixer/CXCoreAudioDriverDLG.h"
#include "GUI/Mixer/CXCoreAudioDriverGUI.h"
#include "GUI/Mixer/MixerDialogSupport.h"
#include "GUI/Mixer/MixerTestSupport.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Support/CFTestSupport.h"
#include "Support/WaitUntil.h"
#include "Support/TimePollerApplication.h"
#include "Toolbox/Menus.h"

TPH_JACK_PROBE_TSAN_SUPPRESSIONS()

namespace mixer_test {
namespace {

std::vector<std::string> Items(const CXCoreAudioDriverGUI& inView, SInt32 inID) {
  std::vector<std::string> items;
  CXPopupMenuController* popup = inView.GetPopup(inID);
  if (popup == nullptr || popup->GetMacMenuH() == nullptr) return items;
  for (MenuItemIndex i = 1; i <= CountMenuItems(popup->GetMacMenuH()); ++i) {
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(popup->GetMacMenuH(), i, &text);
    items.push_back(cftest::UTF8(text));
    if (text != nullptr) CFRelease(text);
  }
  return items;
}

CXCoreAudioDriverGUI& ViewOf(WindowRef inWindow) {
  return *dynamic_cast<CXCoreAudioDriverDLG*>(CXWindow::GetCXWindowFromWindowRef(inWindow))->GetDeviceView();
}

size_t ItemOf(const std::vector<std::string>& inItems, const std::string& inText) {
  for (size_t i = 0; i < inItems.size(); ++i)
    if (inItems[i] == inText) return i + 1;
  return 0;
}

class DeviceDialogJackTest : public MixerTest {
protected:
  void SetUp() override {
    MixerTest::SetUp();
    if (HasFatalFailure()) return;
    AudioTest::ResetForTests();
    if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
    AudioLayer::Options options;
    options.portAudio = true;
    AudioLayer::Configure(options);
    mPoller.emplace();
    TBTest::UseRealClock();
  }
  void ReleaseObjects() override {
    mPoller.reset();
    mDriver.reset();
    AudioTest::ResetForTests();
    mServer.reset();
  }
  // The dialog's steps; each reads the view after the layer's notices and one poll.
  void Run(std::vector<std::function<void(WindowRef)>> inSteps) {
    ModalSteps user(std::move(inSteps));
    EXPECT_EQ(CXCoreAudioDriverDLG::ExecuteDialog(mDriver.get()), 1);
    EXPECT_GT(user.Ran(), 0u);
  }
  static void Settle() {
    AudioTest::DrainNotifications();
    CTimePoller::DevoteTimeToTimePollers();
  }

  std::unique_ptr<AudioTest::JackTestServer> mServer;
  std::unique_ptr<CCoreAudioDriver> mDriver;
  std::optional<tph::test::TimePollerScope> mPoller;
};

TEST_F(DeviceDialogJackTest, AServerStartedLaterIsListedWhenTheDialogOpensAndCanBeChosen) {
  // The layer and the driver first, without a server: the null device stands in, as the user is told.
  TBTest::Alert(1);
  mDriver = std::make_unique<CCoreAudioDriver>();
  ASSERT_EQ(mDriver->DoCommand(kAudioDriverCmd_Open, nullptr), 0);
  mServer = std::make_unique<AudioTest::JackTestServer>();
  ASSERT_TRUE(mServer->Running()) << "jackd did not start";
  std::vector<std::string> outputs;
  size_t jack = 0;
  Run({[&](WindowRef w) {
         Settle();
         outputs = Items(ViewOf(w), kCXOutputDevicePopup);
         jack = ItemOf(outputs, "JACK system");
         if (jack != 0) Choose(w, 'cauD', kCXOutputDevicePopup, static_cast<MenuItemIndex>(jack));
       },
       [&](WindowRef w) { PressOK(w); }});
  ASSERT_NE(jack, 0u) << ::testing::PrintToString(outputs);
  Str255 uid = {};
  ASSERT_EQ(mDriver->GetCurrentOutputDeviceUID(uid), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(uid + 1), uid[0]), "jack:system");
  // Opened again on JACK, drawn in both palettes.
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme);
    bool saved = false;
    Run({[&, suffix = suffix](WindowRef w) {
      Settle();
      saved = TBTest::SaveRender(w, ScreenshotFolder() + "CXCoreAudioDriverDLGJack-" + suffix + ".png");
      PressOK(w);
    }});
    EXPECT_TRUE(saved);
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  // The driver's own notices (the list changed) at its next poll.
  for (int i = 0; i < 4; ++i) TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
}

TEST_F(DeviceDialogJackTest, AfterTheServerWentAwayUnderARunningStreamTheDialogRescansNothing) {
  mServer = std::make_unique<AudioTest::JackTestServer>();
  ASSERT_TRUE(mServer->Running()) << "jackd did not start";
  mDriver = std::make_unique<CCoreAudioDriver>();
  ASSERT_EQ(mDriver->DoCommand(kAudioDriverCmd_Open, nullptr), 0);
  const AudioDeviceID jack = mDriver->GetOutputAudioDeviceID();
  ASSERT_EQ(mDriver->GetCurrentState(), kAudioDriverStateRunning);
  mServer->Stop();
  ASSERT_TRUE(tph::test::WaitUntil([&] {
    AudioTest::DrainNotifications();
    return mDriver->GetAudioDeviceByID(jack, nullptr) != 0;
  }, std::chrono::seconds(30), std::chrono::milliseconds(20)));
  const UInt64 rescans = AudioTest::Rescans();
  std::vector<std::string> outputs;
  Run({[&](WindowRef w) {
    Settle();
    outputs = Items(ViewOf(w), kCXOutputDevicePopup);
    PressOK(w);
  }});
  EXPECT_EQ(AudioTest::Rescans(), rescans) << "no rescan after the server went away under a stream";
  EXPECT_EQ(ItemOf(outputs, "JACK system"), 0u) << ::testing::PrintToString(outputs);
  bool told = false;
  for (const std::string& line : AudioTest::Diagnostics()) told = told || line.find("no rescan") != std::string::npos;
  EXPECT_TRUE(told) << ::testing::PrintToString(AudioTest::Diagnostics());
  for (int i = 0; i < 4; ++i) TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
  mDriver->DoCommand(kAudioDriverCmd_Close, nullptr);
}

}  // namespace
}  // namespace mixer_test
