// The routing dialogs: the channel menus (None, a separator only with channels, item k for driver channel
// k - 3), the title of the selection, an output choice applied at once and told to no other GUI, an input
// choice told to the other controllers by 3502, rebuilds on 3500 and 3501 (off the main thread at the next
// poll), the seams the program installs, both dialogs drawn.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Application/Preferences/CTphAudioPref.h"
#include "Application/Shell/CAppSeams.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "AudioEngine/DriverTestSupport.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "ClassLib/LArray.h"
#include "GUI/Mixer/CXAudioDialogs.h"
#include "GUI/Mixer/CXAudioRoutingDLGs.h"
#include "GUI/Mixer/CXAudioRoutingGUI.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "MixerDialogSupport.h"
#include "MixerTestSupport.h"
#include "Support/CFTestSupport.h"
#include "Toolbox/Menus.h"

namespace mixer_test {
namespace {

void SetNames(LArray& ioList, const std::vector<std::string>& inNames) {
  ioList.RemoveAllItems();
  for (const std::string& name : inNames) {
    Str255 item = {};
    item[0] = static_cast<unsigned char>(name.size());
    std::copy(name.begin(), name.end(), item + 1);
    ioList.AddItem(item, sizeof(Str255));
  }
}

// Managers whose driver channels are the test's names (the router is not asked).
class NamedOutputs : public CAudioOutputManager {
public:
  SInt16 GetOutputChannelsList(LArray* outList) override {
    SetNames(*outList, names);
    return result;
  }
  std::vector<std::string> names;
  SInt16 result = 0;
};

class NamedInputs : public CAudioInputManager {
public:
  SInt16 GetInputChannelsList(LArray* outList) override {
    SetNames(*outList, names);
    return result;
  }
  std::vector<std::string> names;
  SInt16 result = 0;
};

// A channel's menu as shown: its items ("-" for the separator), the selected item, the button's title.
struct ChannelMenu {
  std::vector<std::string> items;
  MenuItemIndex selected = 0;
  std::string title;
  bool operator==(const ChannelMenu&) const = default;
};

ChannelMenu MenuOf(const CXRoutingMenus& inMenus, UInt32 inChannel) {
  ChannelMenu shown;
  CXBevelController* button = inMenus.GetButton(inChannel);
  if (button == nullptr || button->GetMacMenuH() == nullptr) return shown;
  MenuRef menu = button->GetMacMenuH();
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, i, &attributes);
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(menu, i, &text);
    shown.items.push_back((attributes & kMenuItemAttrSeparator) != 0 ? "-" : cftest::UTF8(text));
    if (text != nullptr) CFRelease(text);
  }
  shown.selected = button->GetCurrentMenuItem();
  shown.title = TBTest::ControlText(button->GetControlRef());
  return shown;
}

template <class TDialog>
TDialog* DialogOf(WindowRef inWindow) {
  return dynamic_cast<TDialog*>(CXWindow::GetCXWindowFromWindowRef(inWindow));
}

const std::vector<std::string> kFour = {"Out 1", "Out 2", "Out 3", "Out 4"};

class RoutingDialogsTest : public MixerTest {
protected:
  void SetUp() override {
    MixerTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(mOutputs.Initialize(4, 256), 0);
    ASSERT_EQ(mInputs.Initialize(4, 256), 0);
    mOutputs.names = kFour;
    mInputs.names = {"In 1", "In 2", "In 3", "In 4"};
  }
  void ReleaseObjects() override { RemoveAudioDialogs(); }

  SInt32 OutputOf(UInt32 inChannel) {
    SInt32 output = -7;
    mOutputs.GetOutputRedirection(inChannel, &output);
    return output;
  }
  SInt32 InputOf(UInt32 inChannel) {
    SInt32 input = -7;
    mInputs.GetInputRedirection(inChannel, &input);
    return input;
  }

  NamedOutputs mOutputs;
  NamedInputs mInputs;
};

TEST_F(RoutingDialogsTest, AnOutputChoiceActsAtOnceAndTellsNoOtherGUI) {
  effects_test::HeardGUI other;
  ASSERT_EQ(other.SetManager(&mOutputs), 0);
  ASSERT_EQ(mOutputs.DoRedirectOutputTo(1, -1), 0);
  ChannelMenu left, right, leftAfter, rightAfter;
  SInt32 heardDuring = -1;
  {
    ModalSteps user({[&](WindowRef w) {
                       const CXRoutingMenus& menus = DialogOf<CXAudioOutputMgrDLG>(w)->GetRoutingView()->GetMenus();
                       left = MenuOf(menus, 0);
                       right = MenuOf(menus, 1);
                       Choose(w, 'aomG', 10301, 5);
                       Choose(w, 'aomG', 10302, 3);
                     },
                     [&](WindowRef w) {
                       const CXRoutingMenus& menus = DialogOf<CXAudioOutputMgrDLG>(w)->GetRoutingView()->GetMenus();
                       leftAfter = MenuOf(menus, 0);
                       rightAfter = MenuOf(menus, 1);
                       // Heard at once: the manager routes before the dialog ends.
                       heardDuring = OutputOf(0);
                       Choose(w, 'aomG', 10302, 1);
                     },
                     [&](WindowRef w) { PressCancel(w); }});
    EXPECT_EQ(CXAudioOutputMgrDLG::ExecuteDialog(&mOutputs), 0) << "cancelled";
    EXPECT_EQ(user.Ran(), 3u);
  }
  const std::vector<std::string> items = {"None", "-", "Out 1", "Out 2", "Out 3", "Out 4"};
  EXPECT_EQ(left, (ChannelMenu{items, 3, "Out 1"}));
  EXPECT_EQ(right, (ChannelMenu{items, 1, "None"})) << "a negative redirection shows None";
  EXPECT_EQ(leftAfter, (ChannelMenu{items, 5, "Out 3"}));
  EXPECT_EQ(rightAfter, (ChannelMenu{items, 3, "Out 1"}));
  EXPECT_EQ(heardDuring, 2);
  // Cancel undoes nothing; None routes nowhere; the other GUI heard nothing of it.
  EXPECT_EQ(OutputOf(0), 2);
  EXPECT_EQ(OutputOf(1), -1);
  EXPECT_TRUE(other.heardList.empty());
  other.SetManager(nullptr);
}

TEST_F(RoutingDialogsTest, ADriverWithoutChannelsOffersNoneOnly) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    SInt16 result;
  };
  const Case cases[] = {{"no channels", {}, 0}, {"the names cannot be had", kFour, -5261}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mOutputs.names = c.names;
    mOutputs.result = c.result;
    ChannelMenu shown;
    ModalSteps user({[&](WindowRef w) {
      shown = MenuOf(DialogOf<CXAudioOutputMgrDLG>(w)->GetRoutingView()->GetMenus(), 0);
      PressOK(w);
    }});
    EXPECT_EQ(CXAudioOutputMgrDLG::ExecuteDialog(&mOutputs), 1);
    EXPECT_EQ(shown, (ChannelMenu{{"None"}, 1, "None"}));
  }
  // The input side gives up with the error: nothing rebuilt, the nib's menu left.
  mInputs.names = {};
  ChannelMenu input;
  ModalSteps user({[&](WindowRef w) {
    input = MenuOf(DialogOf<CXAudioInputMgrDLG>(w)->GetRoutingController()->GetMenus(), 1);
    PressOK(w);
  }});
  EXPECT_EQ(CXAudioInputMgrDLG::ExecuteDialog(&mInputs), 1);
  EXPECT_EQ(input, (ChannelMenu{{"None"}, 1, "None"}));
}

TEST_F(RoutingDialogsTest, AnInputChoiceGoesToTheOtherControllersAndStaysAfterOK) {
  // A second controller of the same manager, as an input window holds one.
  CXAudioInputMgrDLG window;
  ASSERT_EQ(window.Initialize(&mInputs), 0);
  CXAudioInputManagerGUI& other = *window.GetRoutingController();
  ChannelMenu chosen, followed;
  ModalSteps user({[&](WindowRef w) { Choose(w, 'aimG', 10202, 6); },
                   [&](WindowRef w) {
                     chosen = MenuOf(DialogOf<CXAudioInputMgrDLG>(w)->GetRoutingController()->GetMenus(), 1);
                     followed = MenuOf(other.GetMenus(), 1);
                     PressOK(w);
                   }});
  EXPECT_EQ(CXAudioInputMgrDLG::ExecuteDialog(&mInputs), 1);
  const std::vector<std::string> items = {"None", "-", "In 1", "In 2", "In 3", "In 4"};
  EXPECT_EQ(chosen, (ChannelMenu{items, 6, "In 4"}));
  EXPECT_EQ(followed, (ChannelMenu{items, 6, "In 4"}));
  // The dialog changed the manager: what the audio preferences read after OK.
  EXPECT_EQ(InputOf(1), 3);
  EXPECT_EQ(InputOf(0), 0);
}

TEST_F(RoutingDialogsTest, ChannelChangesRebuildTheMenusOnTheMainThread) {
  CXAudioOutputMgrDLG outputs;
  ASSERT_EQ(outputs.Initialize(&mOutputs), 0);
  CXAudioInputMgrDLG inputs;
  ASSERT_EQ(inputs.Initialize(&mInputs), 0);
  const CXRoutingMenus& outMenus = outputs.GetRoutingView()->GetMenus();
  const CXRoutingMenus& inMenus = inputs.GetRoutingController()->GetMenus();
  // Names of any bytes are shown (cut by the list's 255 bytes; not UTF-8: Mac OS Roman).
  mOutputs.names = {"Speakers", "\xff\xfe"};
  mInputs.names = {std::string(255, 'm')};
  // From another thread only a mark: the menus stay until the next poll.
  std::thread([&] {
    mOutputs.DoCommand(kAudioIOManagerCmd_DeviceChosen, nullptr);
    mInputs.DoCommand(kAudioIOManagerCmd_DriverChanged, nullptr);
  }).join();
  EXPECT_EQ(MenuOf(outMenus, 0).items.size(), 6u);
  EXPECT_EQ(MenuOf(inMenus, 0).items.size(), 6u);
  outputs.GetRoutingView()->DoTimePoll(nullptr);
  inputs.GetRoutingController()->DoTimePoll(nullptr);
  const ChannelMenu out = MenuOf(outMenus, 1);
  ASSERT_EQ(out.items.size(), 4u);
  EXPECT_EQ(out.items[2], "Speakers");
  EXPECT_EQ(out.items[3], "\xcb\x87\xcb\x9b");
  EXPECT_EQ(out.selected, 4);
  EXPECT_EQ(out.title, out.items[3]);
  EXPECT_EQ(MenuOf(inMenus, 0), (ChannelMenu{{"None", "-", std::string(255, 'm')}, 3, std::string(255, 'm')}));
  // A redirection the new list does not reach shows None; on the main thread the rebuild is at once.
  EXPECT_EQ(MenuOf(inMenus, 1).selected, 1);
  mOutputs.names = {};
  mOutputs.DoCommand(kAudioIOManagerCmd_DeviceChosen, nullptr);
  EXPECT_EQ(MenuOf(outMenus, 0), (ChannelMenu{{"None"}, 1, "None"}));
}

TEST_F(RoutingDialogsTest, TheProgramsSeamsRunTheDialogs) {
  InstallAudioDialogs();
  ASSERT_TRUE(CAppSeams::HasOutputAssignmentDialog());
  ASSERT_TRUE(CAppSeams::HasInputAssignmentDialog());
  {
    ModalSteps user({[&](WindowRef w) { Choose(w, 'aomG', 10301, 6); }, [&](WindowRef w) { PressOK(w); }});
    EXPECT_TRUE(CAppSeams::RunOutputAssignmentDialog(&mOutputs));
  }
  EXPECT_EQ(OutputOf(0), 3);
  {
    ModalSteps user({[&](WindowRef w) { PressCancel(w); }});
    EXPECT_FALSE(CAppSeams::RunInputAssignmentDialog(&mInputs));
  }
}

// The audio preferences' Inputs… over the system driver on a test device: the dialog's choice is what the
// record keeps as its default inputs after OK, and Cancel keeps the record as it was.
TEST_F(RoutingDialogsTest, TheAudioPreferencesKeepTheInputDialogsChoiceAfterOK) {
  tph::test::UseOnlyTestDevices();
  auto card = AudioTestDevice::Create({.name = "Card", .inputStreams = {2, 2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(card->ID(), card->ID());
  AudioTest::DrainNotifications();
  CCoreAudioDriverManager::InstallInRouter();
  ASSERT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
  ASSERT_EQ(CAudioDriverRouter::GetAudioDriverRouter()->PreInitialize(), 0);
  ASSERT_EQ(CAudioDriverRouter::GetAudioDriverRouter()->OpenAudioDriver(2, 0), 0);
  InstallAudioDialogs();
  {
    CTphAudioPref audio;
    audio.CollectData();
    ChannelMenu shown;
    {
      ModalSteps user({[&](WindowRef w) {
                         shown = MenuOf(DialogOf<CXAudioInputMgrDLG>(w)->GetRoutingController()->GetMenus(), 0);
                         Choose(w, 'aimG', 10201, 6);
                         Choose(w, 'aimG', 10202, 1);
                       },
                       [&](WindowRef w) { PressOK(w); }});
      EXPECT_EQ(audio.DoCommand(4105, nullptr), 0);
    }
    ASSERT_EQ(shown.items.size(), 6u) << ::testing::PrintToString(shown.items);
    EXPECT_EQ(audio.GetData()->mDefaultAssignedInputL, 3);
    EXPECT_EQ(audio.GetData()->mDefaultAssignedInputR, -1);
    {
      ModalSteps user({[&](WindowRef w) { Choose(w, 'aimG', 10201, 3); }, [&](WindowRef w) { PressCancel(w); }});
      EXPECT_EQ(audio.DoCommand(4105, nullptr), 0);
    }
    EXPECT_EQ(audio.GetData()->mDefaultAssignedInputL, 3) << "Cancel keeps the record";
  }
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  CAudioDriverRouter::SetCoreAudioDriverManagerFactory(nullptr);
  card.reset();
  AudioTest::ResetForTests();
}

TEST_F(RoutingDialogsTest, BothDialogsAreDrawnDarkAndLight) {
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    SCOPED_TRACE(suffix);
    TBTest::SetColorScheme(scheme);
    bool outSaved = false, inSaved = false;
    {
      ModalSteps user({[&](WindowRef w) {
        outSaved = TBTest::SaveRender(w, ScreenshotFolder() + "CXAudioOutputMgrDLG-" + suffix + ".png");
        PressCancel(w);
      }});
      CXAudioOutputMgrDLG::ExecuteDialog(&mOutputs);
    }
    {
      ModalSteps user({[&](WindowRef w) {
        inSaved = TBTest::SaveRender(w, ScreenshotFolder() + "CXAudioInputMgrDLG-" + suffix + ".png");
        PressCancel(w);
      }});
      CXAudioInputMgrDLG::ExecuteDialog(&mInputs);
    }
    EXPECT_TRUE(outSaved);
    EXPECT_TRUE(inSaved);
  }
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
}  // namespace mixer_test
