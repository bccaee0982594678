// The effect windows over the plug-ins as the program loads them: a slot's generic window of tvst_gain and
// of the Gain unit, shown and hidden by the slot's commands and reopened where a project left it, the
// plug-ins made for the editor's offline processing and shown in the sheet's rows pane.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AudioEngine/CAudioEffectControl.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CAUPlugInManager.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Effects/Hosting/CVSTPlugIn.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "Effects/Hosting/PlugInFoldersTestSupport.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "EffectWindowsTestSupport.h"
#include "EffectsGUITestSupport.h"
#include "SlotWindowsTestSupport.h"
#include "GUI/Effects/CXAUPlugInGUI.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXAudioEffectParamGUI.h"
#include "GUI/Effects/CXEffectWindowMaker.h"
#include "GUI/Effects/CXOfflineEffectMaker.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Support/CFTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace effects_test {
namespace {

// The text is converted before its reference is released, since GetDescriptor hands the caller a
// reference to give back. A null caption takes the same path with a null string and no release.
std::string Caption(CXStaticTextWrapper* inCaption) {
  CFStringRef text = inCaption != nullptr ? inCaption->GetDescriptor() : nullptr;
  const std::string shown = cftest::UTF8(text);
  if (text != nullptr) CFRelease(text);
  return shown;
}
// The first byte of a Pascal string is its length and the characters follow without a terminator:
// the bytes 4, G, a, i, n give "Gain".
std::string FromStr255(ConstStr255Param inText) { return std::string(reinterpret_cast<const char*>(inText + 1), inText[0]); }

// Each row shows the plug-in's own name, label and value text of its parameter.
void ExpectRowsOf(CAudioEffect* inEffect, const std::vector<CXAudioEffectParamGUI*>& inRows) {
  // The sizes must agree before the loop, because k is used both as the row's index and as the
  // parameter's number. The assertion leaves only this helper, not the test that called it.
  ASSERT_EQ(inRows.size(), size_t(inEffect->GetNumOfParameters()));
  for (size_t k = 0; k < inRows.size(); ++k) {
    SCOPED_TRACE(k);
    // Cleared for each row, so a getter that writes nothing leaves an empty string and not the
    // text of the row before.
    Str255 name{}, label{}, display{};
    inEffect->GetParameterName(SInt32(k), name);
    inEffect->GetParameterLabel(SInt32(k), label);
    inEffect->GetParameterDisplay(SInt32(k), display);
    // Only the name has to be there; a parameter may have an empty label, and the row must then
    // show an empty one.
    EXPECT_FALSE(FromStr255(name).empty());
    EXPECT_EQ(Caption(inRows[k]->GetNameCaption()), FromStr255(name));
    EXPECT_EQ(Caption(inRows[k]->GetLabelCaption()), FromStr255(label));
    EXPECT_EQ(TextOf(inRows[k]->GetValueText()), FromStr255(display));
  }
}

// Sets up the plug-in managers, the window maker and the slot host as process-wide state, so
// whatever SetUp installs must be undone in TearDown or it would reach the next test.
class PlugInWindows : public EffectsTest, protected EffectSlots {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    tph::test::ScanTestPlugIns(Sandbox(), {{TVST_GAIN_PATH, "tvst_gain.so"}});
    if (HasFatalFailure()) return;
    InstallEffectWindows();
    CEffectSlotHost::Install();
  }
  // The slots go first, while the host and the managers behind their effects and windows still
  // exist. Only then are the creators, the host, the window maker and the two managers taken away,
  // and the scripted plug-ins reset.
  void TearDown() override {
    mSlots.clear();
    CAudioEffectCreators::Clear();
    CAudioEffectHost::Install(nullptr);
    CEffectSlotHost::SetWindowMaker(nullptr);
    CVSTPlugInManager::DisposeVSTPlugInManagerStaticInstance();
    CAUPlugInManager::DisposeAUPlugInManagerStaticInstance();
    AUTesting::Reset();
    VSTTesting::Reset();
    // The folder belongs to this test's sandbox, so the global reference is cleared to keep a
    // later test from looking there.
    gSuppFolderFSRef = FSRef{};
    EffectsTest::TearDown();
  }
  // Gives null when the slot's window is of another class, which is why callers assert on the
  // result.
  static CXAUPlugInNoEditorDLG* Generic(CAudioEffectControl& inSlot) { return WindowOf<CXAUPlugInNoEditorDLG>(inSlot); }
};

TEST_F(PlugInWindows, ASlotsPlugInGetsTheGenericWindowOfItsOwnTexts) {
  struct Case {
    SInt32 type, id;
    const char* title;
    size_t rows;
  } cases[] = {
      {kAudioEffectTypeVSTEffect, 1, "tvst_gain Editor", 3},
      {kAudioEffectTypeAUEffect, 2, "Test Units: Gain Editor", 2},
  };
  // One slot serves both cases, so the second load also checks that a plug-in of another type
  // replaces the first together with its window.
  CAudioEffectControl& slot = NewSlot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_EQ(LoadInto(slot, c.type, c.id), 0);
    CXAUPlugInNoEditorDLG* window = Generic(slot);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Title(window), c.title);
    EXPECT_EQ(window->GetManager(), slot.GetAudioEffect());
    EXPECT_EQ(window->GetRows().size(), c.rows);
    ExpectRowsOf(dynamic_cast<CAudioEffect*>(slot.GetAudioEffect()), window->GetRows());
    // Loading makes the window but doesn't show it; only the open command does, and the close
    // command hides it without destroying it, as the later IsVisible call on the same pointer
    // needs.
    EXPECT_FALSE(window->IsVisible());
    ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
    EXPECT_TRUE(window->IsVisible());
    ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_CloseEditWnd, nullptr), 0);
    EXPECT_FALSE(window->IsVisible());
  }
  // Emptied while shown, the slot leaves no window behind.
  ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
  // Loading type None empties the slot. The window is open at this moment, which is the harder
  // case, as it must be closed as well as forgotten.
  ASSERT_EQ(LoadInto(slot, kAudioEffectTypeNone, 0), 0);
  EXPECT_EQ(slot.GetEditWindow(), nullptr);
  // The slot's own pointer being null doesn't prove that the window is gone, so all the toolbox's
  // windows are searched. A window without a CXWindow gives null and passes.
  for (const TBTest::WindowState& state : TBTest::Windows()) {
    CXWindow* window = CXWindow::GetCXWindowFromWindowRef(state.window);
    EXPECT_EQ(dynamic_cast<CXAudioEffectDLG*>(window), nullptr);
  }
}

TEST_F(PlugInWindows, ABuiltInInASlotGetsItsPanesWindowAndAPaneMissingFromItsNibFailsTheLoad) {
  const auto make = [](UInt32, CAudioEffect** outEffect) -> SInt16 {
    *outEffect = new RowsEffect(1);
    return 0;
  };
  // The two registrations differ only in the pane's ID: 1 is in the nib window and 77 isn't, so
  // the failure of effect 7 can come only from its pane.
  CAudioEffectCreators::RegisterIntEffect(6, make, CAudioEffectCreators::Pane{'tsPn', 1, "Test Pane Effx", "CXTestPaneGUI"});
  CAudioEffectCreators::RegisterIntEffect(7, make, CAudioEffectCreators::Pane{'tsPn', 77, "Test Pane Effx", "CXTestPaneGUI"});
  CAudioEffectControl& slot = NewSlot();
  ASSERT_EQ(LoadInto(slot, kAudioEffectTypeIntEffect, 6), 0);
  ASSERT_NE(slot.GetEditWindow(), nullptr);
  auto* window = dynamic_cast<CXTphEffectDLG*>(slot.GetEditWindow()->GetGUIPart());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Title(window), "Rows Effect");
  ASSERT_NE(window->GetAudioEffectGUI(), nullptr);
  EXPECT_EQ(window->GetAudioEffectGUI()->GetManager(), slot.GetAudioEffect());
  ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
  EXPECT_TRUE(window->IsVisible());

  const size_t alerts = TBTest::AlertLog().size();
  // Arranged before the load, because the failing load puts up its alert while LoadInto is still
  // running.
  TBTest::Alert(1);
  // The result is a SInt16, so only the low two bytes of the four-character code are left: 'nilP'
  // is 0x6E696C50, which becomes 0x6C50, or 27728.
  EXPECT_EQ(LoadInto(slot, kAudioEffectTypeIntEffect, 7), SInt16('nilP'));
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(slot.GetAudioEffect(), nullptr);
  EXPECT_EQ(slot.GetEditWindow(), nullptr);
  // This also covers effect 6, whose window was open when the failing load began: the failure must
  // not leave the earlier window on screen.
  for (const TBTest::WindowState& state : TBTest::Windows())
    EXPECT_EQ(dynamic_cast<CXAudioEffectDLG*>(CXWindow::GetCXWindowFromWindowRef(state.window)), nullptr);
}

TEST_F(PlugInWindows, AProjectReopensAShownWindowWhereItWasAndKeepsAHiddenOneHidden) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    CAudioEffectControl& saved = NewSlot();
    ASSERT_EQ(LoadInto(saved, kAudioEffectTypeVSTEffect, 1), 0);
    ASSERT_NE(saved.GetEditWindow(), nullptr);
    // The window is moved in both rounds, before it is shown, so the place has to be kept by a
    // window that isn't visible yet.
    saved.GetEditWindow()->MoveTopLeftOfContentTo(100, 120);
    if (shown) saved.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr);
    CAudioEffectControl& loaded = Reopened(saved);
    // Reopened reports its failures without stopping the test, so the loaded slot isn't used after
    // one.
    if (HasFailure()) return;
    CXAUPlugInNoEditorDLG* window = Generic(loaded);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Title(window), "tvst_gain Editor");
    EXPECT_EQ(bool(window->IsVisible()), shown);
    // Only a window that comes back shown is held to its place; for a hidden one the test asks no
    // more than that it stays hidden.
    if (!shown) continue;
    const Rect content = window->GetContentBounds();
    EXPECT_EQ(content.left, 100);
    EXPECT_EQ(content.top, 120);
  }
}

// Just one VST plug-in was scanned, so identifier 1 is found while 0 and 2 fall on either side of
// the list. For kind 2, the identifier 99 stands for one that isn't there.
TEST_F(PlugInWindows, TheOfflineMakerLoadsThePlugInsOfTheEditorsMenusAtTheFilesRate) {
  CXOfflineEffectMaker maker;
  struct Case {
    SInt32 kind, identifier;
    SInt32 err;
    const char* name;
  } cases[] = {
      {1, 1, 0, "tvst_gain"}, {2, 2, 0, "Test Units: Gain"}, {1, 0, kResultBadValue, ""},
      {1, 2, kResultBadValue, ""}, {2, 99, kResultBadValue, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.identifier));
    OfflineEffectRequest request;
    request.mKind = c.kind;
    request.mIdentifier = c.identifier;
    request.mRate = 48000;
    request.mChannels = 2;
    // Starts at a value no case expects, so a maker that forgets to write the result fails even
    // where success is expected.
    SInt32 err = -1;
    CAudioEffect* effect = maker.NewEffect(request, &err);
    EXPECT_EQ(err, c.err);
    ASSERT_EQ(effect != nullptr, c.err == 0);
    if (effect == nullptr) continue;
    // Comparing the two booleans checks both directions: kind 1 must give a VST plug-in and kind 2
    // must not. The next line does the same for Audio Units.
    EXPECT_EQ(c.kind == 1, dynamic_cast<CVSTPlugIn*>(effect) != nullptr);
    EXPECT_EQ(c.kind == 2, dynamic_cast<CAUPlugIn*>(effect) != nullptr);
    EXPECT_EQ(effect->GetSampleRate(), 48000.0f);
    effect->Release(nullptr);
  }
}

TEST_F(PlugInWindows, TheSheetShowsAPlugInsRowsPane) {
  for (const SInt32 kind : {1, 2}) {
    SCOPED_TRACE(kind);
    CXOfflineEffectMaker maker;
    OfflineEffectRequest request;
    request.mKind = kind;
    // The same two plug-ins as in the slot's test: tvst_gain is number 1 of its kind and the Gain
    // unit is number 2.
    request.mIdentifier = kind == 1 ? 1 : 2;
    request.mRate = 44100;
    SInt32 err = 0;
    CAudioEffect* effect = maker.NewEffect(request, &err);
    ASSERT_NE(effect, nullptr);
    WithInstrumentPaneSheet(effect, kCXAUPlugInNoEditorKind, kCXAUPlugInNoEditorPaneID, CFSTR("CXAUPlugInNoEditorGUI"),
                            [&](CXOffLineEfxPlugDLG& inSheet) {
                              auto* rows = dynamic_cast<CXAUPlugInNoEditorGUI*>(inSheet.GetAudioEffectGUI());
                              // A failed assertion here leaves only the lambda, so the effect's
                              // release after the sheet is still reached.
                              ASSERT_NE(rows, nullptr);
                              ExpectRowsOf(effect, rows->GetRows());
                            });
    effect->Release(nullptr);
  }
}

}  // namespace
}  // namespace effects_test
