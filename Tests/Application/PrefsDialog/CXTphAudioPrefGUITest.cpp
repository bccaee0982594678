// The audio pane over the real audio record and a router on the test driver: the default-devices
// choice acting on the driver at once (and staying after a Cancel), the device dialog run with the
// driver suspended, and the assignment switches and dialogs.
#include <gtest/gtest.h>

#include "Application/PrefsDialog/CXTphAudioPrefGUI.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/DriverTestSupport.h"
#include "PrefsDialog/PrefsDialogSupport.h"
#include "System/MacErrors.h"

namespace {

using namespace tph::test;

constexpr OSType kSig = kCXTphAudioPrefSignature;

// The router, the device dialog and the default-devices flag are static and outlive a test. SetUp
// therefore saves the flag, and TearDown clears what was installed and disposes of the router
// before the base class cleans up.
class AudioPaneTest : public PrefsDialogTest {
protected:
  void SetUp() override {
    PrefsDialogTest::SetUp();
    mUseDefaultDevices = CCoreAudioDriver::GetUseDefaultIODevicesFlag();
  }
  void TearDown() override {
    // Cleared first, because the installed function refers to locals of a test that has already
    // ended.
    CAudioDriverRouter::SetAudioDeviceDialog(nullptr);
    CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
    CAudioDriverRouter::SetCoreAudioDriverManagerFactory(nullptr);
    CCoreAudioDriver::SetUseDefaultIODevicesFlag(mUseDefaultDevices);
    PrefsDialogTest::TearDown();
  }
  // The reference stays good until TearDown disposes of the static instance, so tests may keep it
  // in their own functions.
  static CAudioDriverRouter& MakeRouter() {
    TestDevice device;
    device.inputs = 2;
    device.outputs = 2;
    // The test driver must be in place before the router is created and initialized, or the router
    // would not be working on it.
    UseTestDriverKind(device);
    EXPECT_EQ(CAudioDriverRouter::CreateAudioDriverRouterStaticInstance(), 0);
    CAudioDriverRouter& router = *CAudioDriverRouter::GetAudioDriverRouter();
    EXPECT_EQ(router.PreInitialize(), 0);
    return router;
  }
  // The pane's radio of that value, clicked.
  void ChooseDevices(SInt32 inValue) {
    ControlRef group = Control(kSig, 2200);
    ASSERT_NE(group, nullptr);
    // The point is relative to the group: 11 down falls on the first radio, 39 on the second. A
    // value other than 1 picks the second.
    TBTest::ClickAt(group, HIPoint{20, inValue == 1 ? 11.0f : 39.0f});
    // Delivers the click here, as no modal loop is running to do it.
    TBTest::RunInput();
  }
  UInt8 mUseDefaultDevices = 1;
};

TEST_F(AudioPaneTest, TheSecondDeviceChoiceClearsTheDriversFlagAtOnceAndACancelKeepsItCleared) {
  CCoreAudioDriver::SetUseDefaultIODevicesFlag(1);
  // The record gathers its data after the flag is set, so the pane opens with the first radio on.
  mAudio->CollectData();
  // ExecuteDialog takes no tab argument, so the audio pane is brought to the front through the
  // remembered tab.
  gDefaultPanelID = 6;
  bool shownFirst = false;
  toolkit_test::WhileModal user([&](WindowRef inDialog) {
    const ControlID id{kSig, 2200};
    ControlRef group = nullptr;
    ASSERT_EQ(GetControlByID(inDialog, &id, &group), noErr);
    shownFirst = GetControl32BitValue(group) == 1;
    TBTest::ClickAt(group, HIPoint{20, 39});
    const ControlID cancelID{kCXDialogSignature, kCXDialogCancelButtonID};
    ControlRef cancel = nullptr;
    ASSERT_EQ(GetControlByID(inDialog, &cancelID, &cancel), noErr);
    TBTest::ClickAt(cancel, HIPoint{42, 14});
  });
  CTphPrefManagerGUI::TphPrefManagerData data = Data();
  EXPECT_FALSE(CXTessaphonPrefDLG::ExecuteDialog(&data));
  EXPECT_TRUE(shownFirst);
  // One command went out even though the dialog was cancelled: the choice acts when it is clicked,
  // not on OK.
  EXPECT_EQ(mAudio->Take(), (std::vector<Sent>{{4102, Form::AllByID, 0}}));
  EXPECT_EQ(CCoreAudioDriver::GetUseDefaultIODevicesFlag(), 0);
  // And back.
  Open(6);
  ChooseDevices(1);
  EXPECT_EQ(CCoreAudioDriver::GetUseDefaultIODevicesFlag(), 1);
}

TEST_F(AudioPaneTest, TheDeviceButtonRunsTheRoutersDialogWithTheDriverSuspended) {
  CAudioDriverRouter& router = MakeRouter();
  std::vector<UInt32> suspended;
  // Runs in place of the device dialog and notes how deeply the driver is suspended at that
  // moment.
  CAudioDriverRouter::SetAudioDeviceDialog([&](CAudioDriver* inDriver) -> SInt16 {
    EXPECT_EQ(inDriver, router.GetCurrentAudioDriver());
    suspended.push_back(static_cast<UInt32>(router.GetSuspendCount()));
    return 0;
  });
  UInt32 family = 2;  // the system audio driver, opened
  ASSERT_EQ(mAudio->DoCommand(4100, &family), 0);
  // Empties the log, so the later comparison sees only what the click sends.
  mAudio->Take();
  Open(6);
  Click(kSig, 2100);
  // A single entry of 1 proves two things: the dialog ran once, and the driver was suspended
  // exactly once around it. The count is back at 0 afterwards.
  EXPECT_EQ(suspended, std::vector<UInt32>{1});
  EXPECT_EQ(router.GetSuspendCount(), 0);
  EXPECT_EQ(mAudio->Take(), (std::vector<Sent>{{4101, Form::AllByID, 0}}));
  EXPECT_TRUE(IsControlVisible(Control(kSig, 2100)));
}

TEST_F(AudioPaneTest, TheAssignmentDialogsRunOverTheDialogAndKeepTheChosenPair) {
  MakeRouter();
  UInt32 family = 2;
  ASSERT_EQ(mAudio->DoCommand(4100, &family), 0);
  mAudio->Take();
  Open(6);
  std::vector<bool> shownMeanwhile;
  CAppSeams::SetInputAssignmentDialog([&](CAudioInputManager*) -> Boolean {
    // Notes whether the preferences window is still up while the assignment dialog runs; both
    // dialogs must find it visible.
    shownMeanwhile.push_back(IsWindowVisible(mDialog->GetWindowRef()));
    return true;
  });
  CAppSeams::SetOutputAssignmentDialog([&](CAudioOutputManager*) -> Boolean {
    shownMeanwhile.push_back(IsWindowVisible(mDialog->GetWindowRef()));
    // The output dialog answers false, as if cancelled, while the input dialog above answers true;
    // the two outcomes are compared below.
    return false;
  });
  const SInt16 outputL = mAudio->GetData()->mDefaultAssignedOutputL;
  Click(kSig, 2101);
  Click(kSig, 2102);
  EXPECT_EQ(shownMeanwhile, (std::vector<bool>{true, true}));
  // The command is sent whichever answer the dialog gives; the answer only decides whether a pair
  // is stored.
  EXPECT_EQ(mAudio->Take(), (std::vector<Sent>{{4105, Form::Others, 0}, {4106, Form::Others, 0}}));
  // The accepted input dialog leaves channels 0 and 1 in the record, a valid pair on a device with
  // two inputs.
  EXPECT_EQ(mAudio->GetData()->mDefaultAssignedInputL, 0);
  EXPECT_EQ(mAudio->GetData()->mDefaultAssignedInputR, 1);
  EXPECT_EQ(mAudio->GetData()->mDefaultAssignedOutputL, outputL);  // the dialog cancelled
  EXPECT_TRUE(IsControlVisible(Control(kSig, 2101)));
}

TEST_F(AudioPaneTest, TheAssignmentSwitchesAndDialogsTellTheOthers) {
  Open(6);
  struct Row {
    SInt32 id, command;
    // A pointer to member lets one loop read and check a different flag for each switch.
    UInt8 CTphAudioPref::Data::*field;
  };
  for (const Row& row : {Row{3002, 4103, &CTphAudioPref::Data::mUseDefaultAssignedInputs},
                         Row{3003, 4104, &CTphAudioPref::Data::mUseDefaultAssignedOutputs}}) {
    SCOPED_TRACE(row.id);
    // The starting value is read rather than assumed, so the click is checked as a toggle from
    // either state.
    const UInt8 before = mAudio->GetData()->*row.field;
    EXPECT_EQ(Value(kSig, row.id), before != 0 ? 1 : 0);
    Click(kSig, row.id);
    EXPECT_EQ(mAudio->Take(), (std::vector<Sent>{{row.command, Form::Others, 0}}));
    EXPECT_EQ(mAudio->GetData()->*row.field, before != 0 ? 0 : 1);
  }
  // Without a router the dialogs cannot run; the pane stays as it was.
  Click(kSig, 2101);
  Click(kSig, 2102);
  const std::vector<Sent> sent = mAudio->Take();
  // Fatal, since the entries are indexed next. The commands and the first one's form are compared,
  // but not the results they came back with.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].command, 4105);
  EXPECT_EQ(sent[1].command, 4106);
  EXPECT_EQ(sent[0].form, Form::Others);
  auto* pane = View<CXTphAudioPrefGUI>(kSig, 6005);
  ASSERT_NE(pane, nullptr);
  // An empty command is none of the pane's own, so it is passed on instead of being swallowed.
  EXPECT_EQ(pane->ProcessCommand(HICommandExtended{}), eventNotHandledErr);
}

}  // namespace
