// The preferences dialog on the bundle's nib: OK and Cancel, the tab kept between openings, the tab
// handler's states and its control hits, a nib that lacks a pane, loading that sends nothing (records
// holding values out of every range among them), the whole file written on OK and left on Cancel, and
// the nib's texts at the size they must still fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Application/Preferences/CTphPrefManager.h"
#include "Core/Errors/ResultCodes.h"
#include "PrefsDialog/PrefsDialogSupport.h"
#include "Support/TestEnvironment.h"
#include "System/ByteOrder.h"
#include "System/MacErrors.h"
#include "Toolbox/Qt/Nib/TBUiLoader.h"

namespace {

using namespace tph::test;

// Container IDs run in tab order: tab n shows container 2000 + n, so tab 4 shows 2004. Lists
// gathered by walking this array therefore come out in tab order too.
const SInt32 kContainers[] = {2001, 2002, 2003, 2004, 2005, 2006};

// A button of the dialog in front, pressed as the user would.
void Press(WindowRef inDialog, SInt32 inButton) {
  const ControlID id{kCXDialogSignature, inButton};
  ControlRef button = nullptr;
  // A fatal assertion leaves only this helper, not the test that called it. If the button is
  // missing, nothing is clicked and the caller carries on.
  ASSERT_EQ(GetControlByID(inDialog, &id, &button), noErr);
  TBTest::Click(button);
}

// The control hit of the tab control as the system sends it: the handlers' answer.
OSStatus SendTabHit(ControlRef inTabs) {
  EventRef event = nullptr;
  EXPECT_EQ(CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, 0, &event), noErr);
  // The hit names its control as the direct object, the way a system-sent control hit does.
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof inTabs, &inTabs);
  // The answer separates the cases the tests care about: noErr when a handler took the hit,
  // eventNotHandledErr when all of them passed it on.
  const OSStatus result = SendEventToEventTarget(event, GetControlEventTarget(inTabs));
  ReleaseEvent(event);
  return result;
}

// Offers two ways to the dialog. Open(), from the base, leaves it in mDialog for the test to poke
// at, and ShownContainers reads that one. Run goes through ExecuteDialog and its modal loop, so
// the user's part has to come as a callback that looks controls up in the window it is given.
class PreferencesDLGTest : public PrefsDialogTest {
protected:
  // The shown containers (visible and enabled) of the open dialog.
  std::vector<SInt32> ShownContainers() const {
    std::vector<SInt32> shown;
    for (SInt32 id : kContainers) {
      ControlRef container = Control(kCXPreferencesDLGSignature, id);
      // A container that cannot be found counts as not shown, and one that is visible but still
      // disabled does too.
      if (container != nullptr && IsControlVisible(container) && IsControlEnabled(container)) shown.push_back(id);
    }
    return shown;
  }
  // Runs the dialog; inUser acts on it from inside its loop.
  Boolean Run(std::function<void(WindowRef)> inUser) {
    // Has to exist before ExecuteDialog, which does not return until the dialog is closed. The
    // callback must therefore end by pressing OK or Cancel.
    toolkit_test::WhileModal user(std::move(inUser));
    CTphPrefManagerGUI::TphPrefManagerData data = Data();
    const Boolean answer = CXTessaphonPrefDLG::ExecuteDialog(&data);
    // Without this check a dialog that never reached its loop would silently skip every
    // expectation inside the callback.
    EXPECT_TRUE(user.ran);
    return answer;
  }
  static bool DialogShown() {
    // Searches the harness's window list by title, so it needs no window reference and can still
    // be asked once the dialog is gone.
    for (const TBTest::WindowState& window : TBTest::Windows()) {
      if (window.visible && window.title == "Preferences") return true;
    }
    return false;
  }
};

TEST_F(PreferencesDLGTest, OKAnswersTrueAndCancelFalseClosingTheWindowBothWays) {
  for (const SInt32 button : {kCXDialogOKButtonID, kCXDialogCancelButtonID}) {
    SCOPED_TRACE(button);
    bool shown = false;
    const Boolean answer = Run([&](WindowRef inDialog) {
      // Sampled inside the loop, since by the time Run returns the window should already be
      // closed.
      shown = DialogShown();
      Press(inDialog, button);
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, button == kCXDialogOKButtonID);
    EXPECT_FALSE(DialogShown());
  }
}

TEST_F(PreferencesDLGTest, TheTabChosenBeforeACancelIsShownAtTheNextOpening) {
  std::vector<SInt32> first, second;
  // Looks at visibility alone and works on the window passed in, because mDialog is not used when
  // the dialog runs through ExecuteDialog.
  auto shown = [](WindowRef inDialog) {
    std::vector<SInt32> containers;
    for (SInt32 container : kContainers) {
      const ControlID id{kCXPreferencesDLGSignature, container};
      ControlRef control = nullptr;
      if (GetControlByID(inDialog, &id, &control) == noErr && IsControlVisible(control)) containers.push_back(container);
    }
    return containers;
  };
  Run([&](WindowRef inDialog) {
    first = shown(inDialog);
    const ControlID id{kCXPreferencesDLGSignature, kCXPreferencesTabControlID};
    ControlRef tabControl = nullptr;
    ASSERT_EQ(GetControlByID(inDialog, &id, &tabControl), noErr);
    // Setting the value only moves the tab control; the panes follow when the hit is sent.
    SetControl32BitValue(tabControl, 4);
    EXPECT_EQ(SendTabHit(tabControl), noErr);
    Press(inDialog, kCXDialogCancelButtonID);
  });
  // The chosen tab outlives the Cancel: it is kept in a global, apart from the preference records.
  EXPECT_EQ(gDefaultPanelID, 4);
  Run([&](WindowRef inDialog) {
    const ControlID id{kCXPreferencesDLGSignature, kCXPreferencesTabControlID};
    ControlRef tabControl = nullptr;
    ASSERT_EQ(GetControlByID(inDialog, &id, &tabControl), noErr);
    // Checked before any hit is sent, so the 4 can only come from the opening itself.
    EXPECT_EQ(GetControl32BitValue(tabControl), 4);
    second = shown(inDialog);
    Press(inDialog, kCXDialogOKButtonID);
  });
  EXPECT_EQ(first, std::vector<SInt32>{2001});  // a run's first opening: tab 1
  EXPECT_EQ(second, std::vector<SInt32>{2004});
}

TEST_F(PreferencesDLGTest, EachTabShowsAndEnablesItsContainerAloneAndAValueOutsideShowsNone) {
  Open();
  ControlRef tabs = Control(kCXPreferencesDLGSignature, kCXPreferencesTabControlID);
  // A control holds its value to its maximum, so the range is widened to let value 7 through, one
  // past the last pane.
  SetControl32BitMaximum(tabs, 7);
  for (SInt16 tab = 1; tab <= 7; ++tab) {
    SCOPED_TRACE(tab);
    ShowTab(tab);
    EXPECT_EQ(gLastTabIndex, tab);
    // Tab 3 gives {2003}; tab 7 matches no container, so all six are hidden and the list is empty.
    EXPECT_EQ(ShownContainers(), tab <= 6 ? std::vector<SInt32>{2000 + tab} : std::vector<SInt32>{});
  }
}

TEST_F(PreferencesDLGTest, AHitOnTheTabAlreadySelectedIsLeftToTheSystem) {
  Open(2);
  ControlRef tabs = Control(kCXPreferencesDLGSignature, kCXPreferencesTabControlID);
  // The dialog opened on tab 2 and the control still says 2, so the handler sees no change and
  // declines the hit.
  EXPECT_EQ(SendTabHit(tabs), eventNotHandledErr);
  EXPECT_EQ(ShownContainers(), std::vector<SInt32>{2002});
  SetControl32BitValue(tabs, 5);
  // Now the value, 5, differs from the tab last shown, so the same event is handled and the panes
  // switch.
  EXPECT_EQ(SendTabHit(tabs), noErr);
  EXPECT_EQ(ShownContainers(), std::vector<SInt32>{2005});
  // Another control's hit is not the tab handler's.
  EXPECT_EQ(SendTabHit(Control(kCXPreferencesDLGSignature, 2001)), eventNotHandledErr);
  // Without a pane list only the value is recorded.
  CXTabHandler bare(tabs);
  SetControl32BitValue(tabs, 3);
  // A null pane list is accepted with 0. The control's value 3 still reaches gLastTabIndex, but no
  // pane moves, so tab 5's container stays up.
  EXPECT_EQ(bare.Initialize(nullptr, kCXPreferencesDLGSignature), 0);
  EXPECT_EQ(gLastTabIndex, 3);
  EXPECT_EQ(ShownContainers(), std::vector<SInt32>{2005});
}

TEST_F(PreferencesDLGTest, ANibWithoutOneOfTheSixPanesShowsNothingAndAnswersFalse) {
  std::ifstream in(ResourcesDir() + "/Nibs/ApplicationDLGs/CXPreferencesDLG.ui");
  std::stringstream nib;
  nib << in.rdbuf();
  const std::string bundled = nib.str();
  const std::string root = Path("nibs");
  std::filesystem::create_directories(root + "/ApplicationDLGs");
  // Every round edits a fresh copy of the bundled nib, so exactly one pane is missing at a time.
  for (const char* pane : {"dgpG", "edpG", "ed2G", "ntpG", "plpG", "aupG"}) {
    SCOPED_TRACE(pane);
    // The pane's signature given to nothing the dialog looks for.
    std::string changed = bundled;
    const std::string signature = std::string("<string>") + pane + "</string>";
    const size_t at = changed.find(signature);
    // Stops here if the signature is not in the nib; replace() with npos as its position would
    // throw.
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, signature.size(), "<string>none</string>");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the dialog loads it.
    std::ofstream(root + "/ApplicationDLGs/CXPreferencesDLG.ui") << changed;
    TBTest::SetNibRoot(root);
    CTphPrefManagerGUI::TphPrefManagerData data = Data();
    // No user is set up here: the dialog has to give up before its modal loop, as nobody would
    // press a button to end it.
    EXPECT_FALSE(CXTessaphonPrefDLG::ExecuteDialog(&data));
    EXPECT_FALSE(DialogShown());
    TBTest::SetNibRoot("");
  }
  EXPECT_FALSE(CXTessaphonPrefDLG::ExecuteDialog(nullptr));
  mDialog = std::make_unique<CXTessaphonPrefDLG>();
  ASSERT_EQ(mDialog->FinishCreate(), noErr);
  // The window is created without trouble first, so the error comes from the null data alone.
  EXPECT_EQ(mDialog->Initialize(nullptr), SInt32(err_NilPointer));
}

TEST_F(PreferencesDLGTest, LoadingSendsNothingEvenFromValuesOutsideEveryRange) {
  Open();
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
  // The first dialog goes before the records are changed, so the next Open loads the altered
  // values afresh.
  mDialog.reset();
  CTphEditorPref::Data& editor = *mEditor->GetData();
  editor.mDefaultPlaybackMarkerMode = 7;
  editor.mDefaultLevelDisplayMode = -1;
  editor.mDefaultTimeDisplayMode = 9;
  editor.mPLDefaultPauseValue = -5;
  editor.mOffsetBeforeTrim = 5000;
  editor.mNewRecAudioFileFormat = 0;
  editor.mNewRecSampleResolution = 40;
  // Byte 0 is the length of a Pascal string, so the field now claims far more characters than it
  // can hold.
  editor.mAIFFFileExtension[0] = 200;  // a length past the field
  CTphNetworkPref::Data& network = *mNetwork->GetData();
  network.mScsiID = 200;
  network.mScsiBusID = 9;
  network.mNumOfScsiBusses = 0;
  network.mTicksToWaitMidiMsg = 0;
  network.mNegSMDIBufferLength = 0;
  mPlugIns->GetData()->mDefaultNumOfEffxSlots = 0;
  mPlugIns->GetData()->mOffLineBufferLen = 77;
  mGeneral->GetData()->mVMPeakDetectionCodeID = -3;
  Open();
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
  struct Shown {
    OSType signature;
    SInt32 id, value;
  };
  // What each control falls back to. Marker, level and time modes outside their range show item 1,
  // a pause of -5 shows 0, a trim offset of 5000 shows 1000, zero ticks show 1 second, and a
  // packet length of 0 shows item 4.
  const Shown shown[] = {
      {kCXTphEditorPrefSignature, 2201, 1}, {kCXTphEditorPrefSignature, 2101, 1}, {kCXTphEditorPrefSignature, 2001, 1},
      {'TxCT', 3501, 0}, {'TxCT', 2401, 1000}, {kCXTphEditor2PrefSignature, 3200, 1},
      {kCXTphEditor2PrefSignature, 3201, 1}, {kCXTphNetworkPrefSignature, 4201, 1},
      {kCXTphNetworkPrefSignature, 4202, 2},  // bus 0: neither ID 0 nor ID 7
      {'TxCT', 4303, 1}, {kCXTphNetworkPrefSignature, 4208, 4}, {'TxCT', 1201, 1},
      {kCXTphPlugInsPrefSignature, 1200, 3}, {kCXGeneralTphPrefSignature, 1405, 0},
  };
  for (const Shown& control : shown) {
    SCOPED_TRACE(control.id);
    EXPECT_EQ(Value(control.signature, control.id), control.value);
  }
  // The claimed length of 200 is cut to the 15 characters the field holds.
  EXPECT_EQ(Text('TxCT', 3400).size(), 15u);
}

TEST_F(PreferencesDLGTest, OKWritesTheChangedFieldsIntoTheFileAndCancelLeavesItByteForByte) {
  CTphPrefManager manager;
  ASSERT_EQ(manager.Initialize(Name()), 0);
  const std::string before = Read(File());
  // The offsets used below count on this exact layout, so a file of another size ends the test
  // here.
  ASSERT_EQ(before.size(), kFirstStartSize);
  const UInt16 linked = platform::byteorder::LoadBE16(before.data() + kGeneralChunk + 12 + 214);
  // Cancel goes first, so that the file is still the one in `before` when the OK round is compared
  // with it.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    toolkit_test::WhileModal user([&](WindowRef inDialog) {
      const ControlID tabID{kCXPreferencesDLGSignature, kCXPreferencesTabControlID};
      ControlRef control = nullptr;
      ASSERT_EQ(GetControlByID(inDialog, &tabID, &control), noErr);
      // The general tab is the first: its linked-sliders box and the plug-ins pane's slot count.
      const ControlID boxID{kCXGeneralTphPrefSignature, 1402};
      ASSERT_EQ(GetControlByID(inDialog, &boxID, &control), noErr);
      TBTest::Click(control);
      Press(inDialog, ok ? kCXDialogOKButtonID : kCXDialogCancelButtonID);
    });
    manager.ExecuteDialog();
    EXPECT_TRUE(user.ran);
    const std::string after = Read(File());
    if (!ok) {
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_EQ(after.size(), kFirstStartSize);
    // The flag must be the opposite of its first value. This also shows that the cancelled click
    // did not linger in memory: had it done so, the second click would have switched the flag
    // back.
    EXPECT_EQ(platform::byteorder::LoadBE16(after.data() + kGeneralChunk + 12 + 214), linked == 0 ? 1 : 0);
    // From the editor chunk to the end of the file nothing may differ, so writing one changed
    // field leaves the later chunks alone.
    EXPECT_EQ(after.substr(kEditorChunk), before.substr(kEditorChunk));
  }
}

TEST_F(PreferencesDLGTest, TheNibsTextsFitAtFifteenPixels) {
  const auto reports = platform::toolbox::CheckTextFit(ResourcesDir() + "/Nibs/ApplicationDLGs/CXPreferencesDLG.ui");
  for (const auto& report : reports) {
    // A non-fatal failure for each report, so one run lists every text that is too wide.
    ADD_FAILURE() << report.object << " " << report.controlID << " \"" << report.text << "\" needs " << report.needed
                  << ", has " << report.width;
  }
}

}  // namespace
