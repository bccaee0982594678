// The audio device dialog on the Audio layer's test devices: the device menus (None, direction suffixes,
// byte-exact names), the settings of the device chosen (streams, formats and their texts, sources,
// clocks, play-through, the eight buffer sizes), each choice as its driver command, the refresh after an
// outside change and a new device at the next poll, the driver's polls held off while it is open, the
// program's router path; drawn light and dark.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/DriverTestSupport.h"
#include "ClassLib/LArray.h"
#include "Core/Progress/CTimePoller.h"
#include "GUI/Mixer/CXCoreAudioDriverDLG.h"
#include "GUI/Mixer/CXCoreAudioDriverGUI.h"
#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "MixerDialogSupport.h"
#include "MixerTestSupport.h"
#include "Support/CFTestSupport.h"
#include "Support/TimePollerApplication.h"
#include "Toolbox/Menus.h"

namespace mixer_test {
namespace {


// A popup as shown: its items ("(off)" after a disabled one), the selected item, whether it is enabled.
struct PopupShown {
  std::vector<std::string> items;
  // Menu items count from 1, so 0 is no item; it stays 0 when there is no popup to read.
  SInt32 selected = 0;
  bool enabled = false;
  bool operator==(const PopupShown&) const = default;
};

// A missing popup or one without a menu gives the default PopupShown, empty and disabled, so the
// caller's comparison fails with readable values instead of the step crashing on a null pointer.
PopupShown PopupOf(const CXCoreAudioDriverGUI& inView, SInt32 inID) {
  PopupShown shown;
  CXPopupMenuController* popup = inView.GetPopup(inID);
  if (popup == nullptr || popup->GetMacMenuH() == nullptr) return shown;
  MenuRef menu = popup->GetMacMenuH();
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
    // The Copy call hands over a reference, so the text is released in the same turn of the loop
    // once its bytes are in items.
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(menu, i, &text);
    shown.items.push_back(cftest::UTF8(text) + (IsMenuItemEnabled(menu, i) ? "" : "(off)"));
    if (text != nullptr) CFRelease(text);
  }
  shown.selected = popup->GetValue();
  shown.enabled = IsControlEnabled(popup->GetControlRef());
  return shown;
}

// "(none)" means the text view itself is missing; it differs from " - ", which the dialog shows
// when a format query fails.
std::string TextOf(const CXCoreAudioDriverGUI& inView, SInt32 inID) {
  CXStaticTextWrapper* text = inView.GetText(inID);
  return text != nullptr ? TBTest::ControlText(text->GetControlRef()) : "(none)";
}

// The view belongs to the open dialog, so the tests call this inside a step and copy what they
// need into locals that are compared after the dialog has closed.
CXCoreAudioDriverGUI& ViewOf(WindowRef inWindow) {
  auto* dialog = dynamic_cast<CXCoreAudioDriverDLG*>(CXWindow::GetCXWindowFromWindowRef(inWindow));
  EXPECT_NE(dialog, nullptr);
  return *dialog->GetDeviceView();
}

class DeviceDialogTest : public MixerTest {
protected:
  void SetUp() override {
    MixerTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here before more is set up.
    if (HasFatalFailure()) return;
    tph::test::UseOnlyTestDevices();
    mPoller.emplace();
  }
  // The order matters: polling ends first, then the driver goes while its devices still exist,
  // then the devices, and the audio layer is reset last. The play-through test also calls this
  // between its cases, so it must work more than once in a test.
  void ReleaseObjects() override {
    mPoller.reset();
    mDriver.reset();
    mDevices.clear();
    AudioTest::ResetForTests();
  }

  // mDevices shares ownership, so a device whose result the caller drops, such as "Late" made
  // inside a step, still lives until ReleaseObjects.
  std::shared_ptr<AudioTestDevice> Make(AudioTestDeviceOptions inOptions) {
    mDevices.push_back(AudioTestDevice::Create(inOptions));
    return mDevices.back();
  }
  // Call this after the devices and the defaults are set up. Draining first delivers the notices
  // of that setup before the driver exists, so they do not reach it later as outside changes.
  CCoreAudioDriver& Open() {
    AudioTest::DrainNotifications();
    mDriver = std::make_unique<CCoreAudioDriver>();
    EXPECT_EQ(mDriver->DoCommand(kAudioDriverCmd_Open, nullptr), 0);
    return *mDriver;
  }
  // The dialog run with the user's steps (the last one closes it).
  void Run(std::vector<std::function<void(WindowRef)>> inSteps) {
    // The steps must be in place before ExecuteDialog, which returns once the dialog is closed; a
    // list whose last step closes nothing would leave it running. The result is 1 after Cancel as
    // well as after OK, as the test without devices shows.
    ModalSteps user(std::move(inSteps));
    EXPECT_EQ(CXCoreAudioDriverDLG::ExecuteDialog(mDriver.get()), 1);
    EXPECT_GT(user.Ran(), 0u);
  }
  // inInput is 1 for the input side and 0 for the output side. The result of the call is not
  // checked: if it leaves frames alone, the 0 returned fails the comparison.
  UInt32 FrameSize(const std::shared_ptr<AudioTestDevice>& inDevice, UInt8 inInput) {
    UInt32 frames = 0;
    mDriver->GetAudioBufferFrameSize(inDevice->ID(), &frames, inInput);
    return frames;
  }

  // Members are destroyed in reverse order, so poller, driver and devices go in the same order
  // here as in ReleaseObjects.
  std::vector<std::shared_ptr<AudioTestDevice>> mDevices;
  std::unique_ptr<CCoreAudioDriver> mDriver;
  // Optional, so that polling can start late in SetUp and end ahead of the driver in
  // ReleaseObjects.
  std::optional<tph::test::TimePollerScope> mPoller;
};

TEST_F(DeviceDialogTest, TheDeviceMenusListEveryDeviceByDirection) {
  auto both = Make({.name = "Both", .inputStreams = {2}, .outputStreams = {2}});
  auto mic = Make({.name = "Mic", .inputStreams = {1}, .outputStreams = {}});
  auto phones = Make({.name = "Phones", .inputStreams = {}, .outputStreams = {2}});
  // The default input and output differ, so the test can tell which of them the settings popup
  // starts on.
  AudioTest::SetDefaultDevices(mic->ID(), phones->ID());
  Open();
  PopupShown settings, inputs, outputs;
  std::string title;
  Run({[&](WindowRef w) {
    settings = PopupOf(ViewOf(w), kCXSettingsDevicePopup);
    inputs = PopupOf(ViewOf(w), kCXInputDevicePopup);
    outputs = PopupOf(ViewOf(w), kCXOutputDevicePopup);
    title = TBTest::WindowTitle(w);
    PressOK(w);
  }});
  EXPECT_EQ(title, "Audio Device Settings");
  // Item 3 is the default output, Phones: the settings popup opens on the output device, not on
  // the input one.
  EXPECT_EQ(settings, (PopupShown{{"Both", "Mic (In)", "Phones (Out)"}, 3, true}));
  EXPECT_EQ(inputs, (PopupShown{{"Both", "Mic (In)"}, 2, true}));
  // The direction menus leave out devices without streams on their side, so item numbers differ
  // between menus: Phones is item 3 above but item 2 here.
  EXPECT_EQ(outputs, (PopupShown{{"Both", "Phones (Out)"}, 2, true}));
}

TEST_F(DeviceDialogTest, NoDeviceShowsNone) {
  Open();
  PopupShown settings, inputs, outputs;
  Run({[&](WindowRef w) {
    settings = PopupOf(ViewOf(w), kCXSettingsDevicePopup);
    inputs = PopupOf(ViewOf(w), kCXInputDevicePopup);
    outputs = PopupOf(ViewOf(w), kCXOutputDevicePopup);
    PressCancel(w);
  }});
  EXPECT_EQ(settings.items, std::vector<std::string>{"None"});
  EXPECT_EQ(inputs, (PopupShown{{"None"}, 1, false}));
  EXPECT_EQ(outputs, (PopupShown{{"None"}, 1, false}));
}

TEST_F(DeviceDialogTest, TheSettingsOfTheDeviceAndTheirCommands) {
  auto card = Make({.name = "Card", .inputStreams = {2}, .outputStreams = {2}, .rates = {44100.0, 48000.0}});
  // The first argument picks the side, true for input. The 11 is a source ID, not a position: it
  // belongs to the second entry, so the popup is expected to show item 2.
  card->SetSources(true, {{10, "Line"}, {11, "Mic"}}, 11, true);
  // Clocks are given to the output side alone. The input side then shows a single disabled
  // "Internal", while the output side, which has no sources, shows a disabled "Unavailable".
  card->SetClocks(false, {{1, "Internal"}, {2, "Word Clock"}}, 1, true);
  card->SetFrameSizeRange(64, 1024);
  AudioTest::SetDefaultDevices(card->ID(), card->ID());
  Open();
  PopupShown inSources, inClocks, outSources, outClocks, inBuffers, outBuffers, outFormats, outStreams;
  std::vector<std::string> texts;
  bool thruEnabled = true;
  Run({[&](WindowRef w) {
         CXCoreAudioDriverGUI& view = ViewOf(w);
         inSources = PopupOf(view, kCXInputSourcesPopup);
         inClocks = PopupOf(view, kCXInputClocksPopup);
         // An output control has the ID of its input counterpart plus kCXOutputOffset.
         outSources = PopupOf(view, kCXInputSourcesPopup + kCXOutputOffset);
         outClocks = PopupOf(view, kCXInputClocksPopup + kCXOutputOffset);
         inBuffers = PopupOf(view, kCXInputBufferPopup);
         outBuffers = PopupOf(view, kCXInputBufferPopup + kCXOutputOffset);
         outFormats = PopupOf(view, kCXInputFormatsPopup + kCXOutputOffset);
         outStreams = PopupOf(view, kCXInputStreamsPopup + kCXOutputOffset);
         // 3004 to 3006 are the format, channel count and sample rate texts of the input side;
         // 3104 to 3106 are the same for the output side.
         for (SInt32 id : {3004, 3005, 3006, 3104, 3105, 3106}) texts.push_back(TextOf(view, id));
         thruEnabled = IsControlEnabled(view.GetCheckBox(kCXPlayThruBox)->GetControlRef());
         // One buffer choice sets both sides; a source, a clock and a format each by its command.
         Choose(w, 'cauD', kCXInputBufferPopup, 4);
         // Popup items count from 1 and the driver's source and clock indexes from 0, so item 1,
         // "Line", must read back as index 0.
         Choose(w, 'cauD', kCXInputSourcesPopup, 1);
         Choose(w, 'cauD', kCXInputClocksPopup + kCXOutputOffset, 2);
         Choose(w, 'cauD', kCXInputFormatsPopup + kCXOutputOffset, 2);
       },
       [&](WindowRef w) { PressOK(w); }});
  // These popups were read before the choices were made, so they show the state set up above; the
  // results of the choices are asked of the driver further down.
  EXPECT_EQ(inSources, (PopupShown{{"Line", "Mic"}, 2, true}));
  EXPECT_EQ(inClocks, (PopupShown{{"Internal"}, 1, false}));
  EXPECT_EQ(outSources, (PopupShown{{"Unavailable"}, 1, false}));
  EXPECT_EQ(outClocks, (PopupShown{{"Internal", "Word Clock"}, 1, true}));
  // Sizes outside the range of 64 to 1024 stay in the menu but disabled. Item n is 16 times 2 to
  // the power n: the selected item 5 is 512 and the chosen item 4 is 256.
  const std::vector<std::string> sizes = {"32(off)", "64", "128", "256", "512", "1024", "2048(off)", "4096(off)"};
  EXPECT_EQ(inBuffers, (PopupShown{sizes, 5, true}));
  EXPECT_EQ(outBuffers, (PopupShown{sizes, 5, true}));
  // One stream with two sample rates gives two formats, and an ASSERT guards the indexing that
  // follows.
  ASSERT_EQ(outFormats.items.size(), 2u);
  EXPECT_EQ(outFormats.items[0], "2Ch-44100-32bit-'lpcm'");
  EXPECT_EQ(outFormats.selected, 1);
  EXPECT_EQ(outStreams.items.size(), 1u);
  EXPECT_EQ(texts, (std::vector<std::string>{"32-Bits Linear PCM", "2", "44100 Hz", "32-Bits Linear PCM", "2",
                                             "44100 Hz"}));
  EXPECT_FALSE(thruEnabled) << "no play-through";
  // The choice was made in the input popup alone, yet both sides must report 256.
  EXPECT_EQ(FrameSize(card, 1), 256u);
  EXPECT_EQ(FrameSize(card, 0), 256u);
  // 9 is no valid index in these two-item lists, so a query that succeeds without writing its
  // result is noticed.
  UInt32 index = 9;
  ASSERT_EQ(mDriver->GetCurrentSourceIndex(card->ID(), &index, 1), 0);
  EXPECT_EQ(index, 0u);
  ASSERT_EQ(mDriver->GetCurrentClockIndex(card->ID(), &index, 0), 0);
  EXPECT_EQ(index, 1u);
  // Unlike the source and clock indexes, the format ID counts from 1: menu item 2 reads back as 2.
  ASSERT_EQ(mDriver->GetCurrentFormatID(card->ID(), 1, 0, 0, &index), 0);
  EXPECT_EQ(index, 2u);
}

TEST_F(DeviceDialogTest, AFailingFormatQueryShowsNoValues) {
  auto card = Make({.name = "Card", .inputStreams = {}, .outputStreams = {2}});
  // 0 stands for no default input. The settings popup follows the output device, so the card's
  // empty input side is still the one shown.
  AudioTest::SetDefaultDevices(0, card->ID());
  Open();
  std::vector<std::string> texts;
  PopupShown inFormats, inStreams;
  Run({[&](WindowRef w) {
    CXCoreAudioDriverGUI& view = ViewOf(w);
    // The input side has no stream: its format query fails.
    for (SInt32 id : {3004, 3005, 3006}) texts.push_back(TextOf(view, id));
    inFormats = PopupOf(view, kCXInputFormatsPopup);
    inStreams = PopupOf(view, kCXInputStreamsPopup);
    PressOK(w);
  }});
  EXPECT_EQ(texts, (std::vector<std::string>{" - ", " - ", " - "}));
  EXPECT_EQ(inFormats, (PopupShown{{"None"}, 1, false}));
  EXPECT_EQ(inStreams, (PopupShown{{"None"}, 1, false}));
}

TEST_F(DeviceDialogTest, OutsideChangesAndNewDevicesShowAtTheNextPoll) {
  auto card = Make({.name = "Card", .inputStreams = {2}, .outputStreams = {2}, .rates = {44100.0, 48000.0}});
  AudioTest::SetDefaultDevices(card->ID(), card->ID());
  Open();
  std::string before, after;
  PopupShown settings;
  // Starts at the value that fails, so the check below also proves that the step ran.
  bool polledWhileOpen = true;
  Run({[&](WindowRef w) {
         before = TextOf(ViewOf(w), 3106);
         polledWhileOpen = mDriver->IsReceiving();
         // Two changes of different kinds are made before one poll: a rate change on the device
         // shown and a new device in the list. Draining delivers their notices while the dialog is
         // still open.
         card->ChangeNominalRate(48000.0);
         Make({.name = "Late", .inputStreams = {}, .outputStreams = {2}});
         AudioTest::DrainNotifications();
       },
       [&](WindowRef w) {
         // The view's poll: one rebuild for every notice since the last.
         CTimePoller::DevoteTimeToTimePollers();
         after = TextOf(ViewOf(w), 3106);
         settings = PopupOf(ViewOf(w), kCXSettingsDevicePopup);
         PressOK(w);
       }});
  EXPECT_FALSE(polledWhileOpen) << "the driver gets no poll while the dialog is open";
  EXPECT_TRUE(mDriver->IsReceiving()) << "and polls again after";
  EXPECT_EQ(before, "44100 Hz");
  EXPECT_EQ(after, "48000 Hz");
  EXPECT_EQ(settings.items, (std::vector<std::string>{"Card", "Late (Out)"}));
  // The new device is added after the card, and the rebuild keeps the card selected.
  EXPECT_EQ(settings.selected, 1);
  // The driver's own notices wait for its next poll: the list and the rate alerts.
  TBTest::Alert(1);
  TBTest::Alert(1);
  TBTest::Alert(1);
  // The dialog has closed, so the driver is polled by hand here, with the answers to its alerts
  // already set up.
  mDriver->DoTimePoll(nullptr);
}

TEST_F(DeviceDialogTest, NamesMatchByteForByteAndLongOnesAreShownCut) {
  // Two devices of the current output's name: the later one is the item selected; a case apart is another
  // name. A name of 300 bytes is shown cut to the driver's 255.
  auto first = Make({.name = "Same", .uid = "test:same-1", .inputStreams = {}, .outputStreams = {2}});
  // The differing uids keep devices of equal or nearly equal names apart. This one differs from
  // the first by case alone and sits between the two exact matches, so a comparison that ignored
  // case would still end on item 3; its own entry in the list shows it is kept.
  Make({.name = "same", .uid = "test:same-0", .inputStreams = {}, .outputStreams = {2}});
  Make({.name = "Same", .uid = "test:same-2", .inputStreams = {}, .outputStreams = {2}});
  Make({.name = std::string(300, 'x'), .inputStreams = {2}, .outputStreams = {}});
  AudioTest::SetDefaultDevices(0, first->ID());
  Open();
  PopupShown settings, outputs;
  Run({[&](WindowRef w) {
    settings = PopupOf(ViewOf(w), kCXSettingsDevicePopup);
    outputs = PopupOf(ViewOf(w), kCXOutputDevicePopup);
    PressOK(w);
  }});
  ASSERT_EQ(settings.items.size(), 4u) << ::testing::PrintToString(settings.items);
  // The length and the first 200 characters are checked, leaving open where exactly the name is
  // cut and how the direction suffix fits in.
  EXPECT_LE(settings.items[3].size(), 255u);
  EXPECT_EQ(settings.items[3].substr(0, 200), std::string(200, 'x'));
  // The device in use is item 1, but items 1 and 3 both match its name and the last match wins.
  EXPECT_EQ(settings.selected, 3);
  EXPECT_EQ(outputs, (PopupShown{{"Same (Out)", "same (Out)", "Same (Out)"}, 3, true}));
}

TEST_F(DeviceDialogTest, PlayThroughIsOfferedWhereTheDeviceHasIt) {
  struct Case {
    const char* what;
    bool present;
    // The error the device reports for play-through, or 0 for none. In the failing case the box is
    // enabled and takes the click, but the driver must not report playing afterwards.
    OSStatus failWith;
    bool enabled;
    bool playing;
  };
  const Case cases[] = {{"absent", false, 0, false, false},
                        {"present", true, 0, true, true},
                        {"failing", true, -50, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty audio layer. The reset is followed by a new
    // UseOnlyTestDevices, since SetUp made that choice just once.
    ReleaseObjects();
    tph::test::UseOnlyTestDevices();
    auto card = Make({.name = "Thru", .inputStreams = {2}, .outputStreams = {2}});
    card->SetPlayThru(c.present, true, c.failWith);
    AudioTest::SetDefaultDevices(card->ID(), card->ID());
    Open();
    // Starts as the opposite of what is expected, so a step that did not run fails the case.
    bool enabled = !c.enabled;
    if (c.failWith != 0) TBTest::Alert(1);
    Run({[&](WindowRef w) {
           CXControlWrapper* box = ViewOf(w).GetCheckBox(kCXPlayThruBox);
           enabled = IsControlEnabled(box->GetControlRef());
           // A disabled box is left alone, so the "absent" case checks that nothing plays without
           // a click.
           if (enabled) TBTest::Click(box->GetControlRef());
         },
         [&](WindowRef w) { PressOK(w); }});
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(bool(mDriver->GetIsPlayingThru(card->ID())), c.playing);
    if (c.failWith != 0) {
      EXPECT_EQ(TBTest::AlertLog().size(), 1u) << "the failure is told";
    }
  }
}

TEST_F(DeviceDialogTest, WithTheDevicesInStepAChoiceOfOneSideSelectsTheOther) {
  auto a = Make({.name = "A", .inputStreams = {2}, .outputStreams = {2}});
  auto b = Make({.name = "B", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(a->ID(), a->ID());
  Open();
  UInt32 sync = 1;
  // The flag is set in the driver before the dialog opens, so the box reading 1 shows that the
  // dialog takes its state from the driver.
  ASSERT_EQ(mDriver->DoCommand(kCoreAudioDriverCmd_SetSyncFlag, &sync), 0);
  PopupShown outputs;
  SInt32 box = -1;
  Run({[&](WindowRef w) {
         box = ViewOf(w).GetCheckBox(kCXSyncDevicesBox)->GetValue();
         Choose(w, 'cauD', kCXInputDevicePopup, 2);
       },
       [&](WindowRef w) {
         // Read in a later step than the choice, once the dialog has handled the command. No poll
         // is forced here, unlike in the tests of outside changes.
         outputs = PopupOf(ViewOf(w), kCXOutputDevicePopup);
         PressOK(w);
       }});
  EXPECT_EQ(box, 1);
  EXPECT_EQ(mDriver->GetInputAudioDeviceID(), b->ID());
  EXPECT_EQ(mDriver->GetOutputAudioDeviceID(), b->ID());
  EXPECT_EQ(outputs.selected, 2) << "the output popup follows the driver";
}

TEST_F(DeviceDialogTest, ADeviceVanishingWhileTheDialogIsOpenLeavesAHarmlessItemUntilThePoll) {
  auto stays = Make({.name = "Stays", .inputStreams = {2}, .outputStreams = {2}});
  auto goes = Make({.name = "Goes", .inputStreams = {2}, .outputStreams = {2}});
  AudioTest::SetDefaultDevices(stays->ID(), stays->ID());
  Open();
  PopupShown before, after;
  Run({[&](WindowRef w) {
         before = PopupOf(ViewOf(w), kCXOutputDevicePopup);
         // The notice is delivered but the view has not been polled, so the menus still list the
         // vanished device as item 2.
         goes->Vanish();
         AudioTest::DrainNotifications();
         // The stale item chosen before the poll: the driver refuses a device it no longer has.
         Choose(w, 'cauD', kCXOutputDevicePopup, 2);
         Choose(w, 'cauD', kCXSettingsDevicePopup, 2);
       },
       [&](WindowRef w) {
         CTimePoller::DevoteTimeToTimePollers();
         after = PopupOf(ViewOf(w), kCXOutputDevicePopup);
         PressOK(w);
       }});
  EXPECT_EQ(before.items, (std::vector<std::string>{"Stays", "Goes"}));
  // After the rebuild the remaining device is the sole item, and still the selected one, because
  // the refused choice changed nothing in the driver.
  EXPECT_EQ(after, (PopupShown{{"Stays"}, 1, true}));
  EXPECT_EQ(mDriver->GetOutputAudioDeviceID(), stays->ID()) << "goes " << goes->ID();
  for (int i = 0; i < 3; ++i) TBTest::Alert(1);
  mDriver->DoTimePoll(nullptr);
}

TEST_F(DeviceDialogTest, IsDrawnDarkAndLight) {
  auto card = Make({.name = "Card", .inputStreams = {2}, .outputStreams = {2}, .rates = {44100.0, 48000.0}});
  card->SetSources(true, {{10, "Line"}, {11, "Mic"}}, 10, true);
  AudioTest::SetDefaultDevices(card->ID(), card->ID());
  Open();
  // The dialog is opened anew for each scheme on the same driver, with the scheme set beforehand
  // so that the window is built and drawn in it.
  for (auto [scheme, suffix] : {std::pair{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}}) {
    TBTest::SetColorScheme(scheme);
    bool saved = false;
    // The init-capture makes an ordinary variable of the structured binding, which not every
    // compiler lets a lambda capture by reference.
    Run({[&, suffix = suffix](WindowRef w) {
      saved = TBTest::SaveRender(w, ScreenshotFolder() + "CXCoreAudioDriverDLG-" + suffix + ".png");
      PressOK(w);
    }});
    EXPECT_TRUE(saved);
  }
  // The scheme outlives the dialog, so light is put back for the tests that run after this one.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
}  // namespace mixer_test
