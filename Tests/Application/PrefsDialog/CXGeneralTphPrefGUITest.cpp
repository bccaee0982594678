// The general pane over the real general record: each switch shown from the record and stored back in
// its form (a table), the folders chosen in the sheet shown at once, a folder gone before the sheet
// opens, and answers that name no folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Application/PrefsDialog/CXGeneralTphPrefGUI.h"
#include "Core/Files/CXFileUtilities.h"
#include "Files/FSRefURL.h"
#include "PrefsDialog/PrefsDialogSupport.h"
#include "Support/ProjectTestSupport.h"
#include "System/MacErrors.h"

namespace {

using namespace tph::test;
using Fields = CGeneralTphPref::Data;

// Control IDs count together with this signature; the lookups below need both to find a control in
// the dialog.
constexpr OSType kSig = kCXGeneralTphPrefSignature;

class GeneralPaneTest : public PrefsDialogTest {
protected:
  // Gives the live structure of the record. Writing to it sends no message, so a test can set a
  // state before Open without anything to clear away afterwards.
  Fields& Stored() { return *mGeneral->GetData(); }
  CXGeneralTphPrefGUI* Pane() { return View<CXGeneralTphPrefGUI>(kSig, 6001); }
  // The folder's path as the record gives it back; empty when it cannot.
  static std::string PathOf(SInt16 (CGeneralTphPref::*inGet)(FSRef*), CGeneralTphPref& inRecord) {
    FSRef folder{};
    if ((inRecord.*inGet)(&folder) != noErr) return "";
    return TakeText(CXFileUtilities::FSRefGetFullPathName(&folder));
  }
  // The folder must exist, since FSPathMakeRef makes no reference to a missing path. The change
  // goes through the record's command, which sends a message; Take removes it so that later checks
  // see what the test itself caused.
  void StoreFolder(SInt32 inCommand, const std::string& inPath) {
    FSRef folder{};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &folder, nullptr), noErr);
    ASSERT_EQ(mGeneral->DoCommand(inCommand, &folder), 0);
    mGeneral->Take();
  }
};

TEST_F(GeneralPaneTest, EachSwitchShowsTheRecordAndStoresTheClickInItsForm) {
  // store sets the field before the dialog opens, shown is the box's value then, and sent, stored
  // and expected describe the message and the field after one click.
  struct Row {
    const char* name;
    SInt32 id;
    std::function<void(Fields&)> store;
    SInt32 shown;
    Sent sent;
    std::function<SInt32(const Fields&)> stored;
    SInt32 expected;
  };
  // Box and field need not agree. The close switch is the reverse of its flag: a stored 1 shows 0,
  // and the click that turns the box on stores 0. The fast rebuild field may hold 2, which shows
  // as 1 and goes to 0 with the click. The last two switches send their message in the form All,
  // the others in Others.
  const Row rows[] = {
      {"disposed on close", 1401, [](Fields& d) { d.mDisposeDocOnCloseFlag = 1; }, 0, {4026, Form::Others, 0},
       [](const Fields& d) { return SInt32(d.mDisposeDocOnCloseFlag); }, 0},
      {"hidden on close", 1401, [](Fields& d) { d.mDisposeDocOnCloseFlag = 0; }, 1, {4026, Form::Others, 0},
       [](const Fields& d) { return SInt32(d.mDisposeDocOnCloseFlag); }, 1},
      {"sliders apart", 1402, [](Fields& d) { d.mLinkLRSlidersCntrlsFlag = 0; }, 0, {4027, Form::Others, 0},
       [](const Fields& d) { return SInt32(d.mLinkLRSlidersCntrlsFlag); }, 1},
      {"peaks held", 1404, [](Fields& d) { d.mKeepValueForPeakLevelFlag = 1; }, 1, {4029, Form::Others, 0},
       [](const Fields& d) { return SInt32(d.mKeepValueForPeakLevelFlag); }, 0},
      {"fast rebuild stored as 2", 3301, [](Fields& d) { d.mUseFastRebuildForGraphicOvrw = 2; }, 1,
       {4031, Form::All, 0}, [](const Fields& d) { return SInt32(d.mUseFastRebuildForGraphicOvrw); }, 0},
      {"peak detection 1", 1405, [](Fields& d) { d.mVMPeakDetectionCodeID = 1; }, 1, {4032, Form::All, 0},
       [](const Fields& d) { return SInt32(d.mVMPeakDetectionCodeID); }, 0},
      {"peak detection 0", 1405, [](Fields& d) { d.mVMPeakDetectionCodeID = 0; }, 0, {4032, Form::All, 0},
       [](const Fields& d) { return SInt32(d.mVMPeakDetectionCodeID); }, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Comes before Open because the pane reads the record while it loads; a later change of the
    // field would not show in the box.
    row.store(Stored());
    Open();
    EXPECT_EQ(Value(kSig, row.id), row.shown);
    Click(kSig, row.id);
    EXPECT_EQ(mGeneral->Take(), std::vector<Sent>{row.sent});
    EXPECT_EQ(row.stored(Stored()), row.expected);
    // The general record's messages were taken just above, so anything left here would have come
    // from another record.
    EXPECT_EQ(TakeAll(), std::vector<Sent>{});
    // Closes the dialog so that the next row opens a new one from its own stored value.
    mDialog.reset();
  }
}

TEST_F(GeneralPaneTest, AClickBesideACheckBoxsTextChangesNothingAndTheNextClickOnItCounts) {
  Open();
  ControlRef box = Control(kSig, 1402);
  // The bounds are in the box's own coordinates, so the press two points in from the right edge at
  // half height lies within the box but beside its text.
  HIRect frame{};
  HIViewGetBounds(box, &frame);
  const SInt32 before = Value(kSig, 1402);
  // The box ignores a press beside its text; the pane around it must not take it for a new one.
  TBTest::ClickAt(box, HIPoint{frame.size.width - 2, frame.size.height / 2});
  TBTest::RunInput();
  EXPECT_EQ(Value(kSig, 1402), before);
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
  TBTest::Advance(1);
  Click(kSig, 1402);
  // Flips whatever the box showed at first, so the test does not depend on the record's default.
  EXPECT_EQ(Value(kSig, 1402), before != 0 ? 0 : 1);
  EXPECT_EQ(mGeneral->Take(), (std::vector<Sent>{{4027, Form::Others, 0}}));
}

TEST_F(GeneralPaneTest, AFolderChosenInTheSheetShowsItsFullPathAtOnce) {
  struct Row {
    SInt32 button, text, command;
    SInt16 (CGeneralTphPref::*get)(FSRef*);
  };
  const Row rows[] = {{1101, 1100, 4021, &CGeneralTphPref::GetTempFileDirectory},
                      {1301, 1300, 4023, &CGeneralTphPref::GetRecFileDirectory},
                      {1501, 1500, 4024, &CGeneralTphPref::GetBatchProcFileDirectory}};
  Open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    // Checks the text against the record before anything is chosen, so the later match with the
    // new path shows a real change.
    EXPECT_EQ(Text(kSig, row.text), PathOf(row.get, *mGeneral));
    const std::string chosen = Path("chosen " + std::to_string(row.button));
    // The folder has to be there before the answer names it, since the record keeps a reference to
    // an existing folder. The answer is prepared before the click, which opens the sheet and uses
    // it.
    std::filesystem::create_directories(chosen);
    TBTest::Nav().Choose(chosen);
    Click(kSig, row.button);
    ASSERT_FALSE(TBTest::NavLog().empty());
    const TBTest::NavEntry& asked = TBTest::NavLog().back();
    EXPECT_TRUE(asked.sheet);
    EXPECT_EQ(asked.parent, mDialog->GetWindowRef());
    EXPECT_EQ(asked.message, "Please select the destination folder:");
    EXPECT_EQ(asked.title, "Destination Folder:");
    EXPECT_EQ(mGeneral->Take(), (std::vector<Sent>{{row.command, Form::AllByID, 0}}));
    // Looks at the record and the pane's text separately: a text set straight from the answer
    // would pass the second check even if the record had refused the folder.
    EXPECT_EQ(PathOf(row.get, *mGeneral), chosen);
    EXPECT_EQ(Text(kSig, row.text), chosen);
  }
}

TEST_F(GeneralPaneTest, AFolderGoneSinceOpensTheSheetWithoutALocationAndKeepsItsText) {
  const std::string gone = Path("gone");
  std::filesystem::create_directories(gone);
  StoreFolder(4023, gone);
  Open();
  EXPECT_EQ(Text(kSig, 1300), gone);
  // Removed after the dialog has read the path, so the text still names the folder while the
  // record's reference no longer leads anywhere. The sheet must open without it, and Cancel must
  // not refresh the text.
  std::filesystem::remove(gone);
  TBTest::Nav().Cancel();
  Click(kSig, 1301);
  ASSERT_FALSE(TBTest::NavLog().empty());
  EXPECT_EQ(TBTest::NavLog().back().location, "");
  EXPECT_EQ(Text(kSig, 1300), gone);
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
  // The current folder where it still exists.
  const std::string kept = Path("kept");
  std::filesystem::create_directories(kept);
  // Stored while the dialog is open; the sheet's starting place comes from the record at the time
  // of the click, not from what was loaded at Open.
  StoreFolder(4024, kept);
  TBTest::Nav().Cancel();
  Click(kSig, 1501);
  EXPECT_EQ(TBTest::NavLog().back().location, kept);
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
}

TEST_F(GeneralPaneTest, AnAnswerThatNamesNoFolderChangesNothing) {
  Open();
  const std::string file = Path("a file");
  SandboxHome::WriteFile(file, "data");
  const std::string before = PathOf(&CGeneralTphPref::GetTempFileDirectory, *mGeneral);
  struct Row {
    const char* name;
    std::string path;
    SInt32 result;
  };
  for (const Row& row : {Row{"a file", file, SInt32(err_AssertFailed)}, Row{"deleted meanwhile", Path("never"), fnfErr}}) {
    SCOPED_TRACE(row.name);
    CFURLRef url = URLOfPath(row.path);
    // Calls the sheet's answer function directly with the pane as its context, so paths can be
    // tried that the sheet would not offer. An existing file fails as no folder, a missing path as
    // not found.
    EXPECT_EQ(CXGeneralTphPrefGUI::CXNavSetTempFileDir(url, Pane(), nullptr), row.result);
    CFRelease(url);
  }
  CFURLRef url = URLOfPath(Path(""));
  // Without a pane as context there is no record to store to, and the answer is -1.
  EXPECT_EQ(CXGeneralTphPrefGUI::CXNavSetRecFileDir(url, nullptr, nullptr), -1);
  CFRelease(url);
  EXPECT_EQ(Pane()->DoSetBatchProcFileDir(nullptr), SInt32(err_NilPointer));
  // 1200 is not among the text fields that show a folder here (1100, 1300 and 1500), so the update
  // refuses it.
  EXPECT_EQ(Pane()->UpdtDirectoryText(1200), -3892);
  EXPECT_EQ(PathOf(&CGeneralTphPref::GetTempFileDirectory, *mGeneral), before);
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
}

TEST_F(GeneralPaneTest, APathThatIsNotUTF8LeavesTheTextAndLoadingStillSendsNothing) {
  // The bytes 0xFF and 0xFE occur in no valid UTF-8, so the path exists on disk but cannot be
  // turned into text. The folder itself is stored without trouble; it is the display that has
  // nothing to show.
  const std::string odd = Path("odd\xff\xfe");
  std::filesystem::create_directories(odd);
  StoreFolder(4023, odd);
  Open();
  EXPECT_EQ(Text(kSig, 1300), "");
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
}

TEST_F(GeneralPaneTest, WithoutARecordThePaneLoadsNothingAndHearsNothing) {
  Open();
  CXGeneralTphPrefGUI* pane = Pane();
  // Taking the manager away leaves the open pane without its record, and the call reports this.
  // The message that follows carries a valid value for a known switch, so its silence comes from
  // the missing record alone.
  ASSERT_EQ(pane->SetManager(nullptr), kResultMissingObject);
  SInt32 value = 1;
  EXPECT_EQ(pane->ListenToMessageFromController(1402, &value), 0);
  EXPECT_EQ(pane->UpdtTempFileDirText(), SInt32(err_NilPointer));
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
}

}  // namespace
