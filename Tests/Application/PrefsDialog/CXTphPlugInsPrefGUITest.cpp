// The plug-ins pane over the real plug-ins record: the buffer lengths both ways (a table), the slot
// field's range, the folder text with and without a path, the folder chosen in the sheet, and the
// database's reset.
#include <gtest/gtest.h>

#include <filesystem>

#include "Application/Preferences/CTphPlugInsPref.h"
#include "Application/PrefsDialog/CXTphPlugInsPrefGUI.h"
#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioExtSendsMgr.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "PrefsDialog/PrefsDialogSupport.h"
#include "Support/PascalString.h"

namespace {

using namespace tph::test;
using Fields = CTphPlugInsPref::Data;

// Each test puts values straight into a live record, opens the dialog bound to it, then acts as
// the user would and checks three things: what the controls show, what the record holds and which
// commands it logged. Values written directly have to be in place before Open, as the tests look
// for them in a newly built pane. Taking the log also empties it, so each expectation covers only
// the commands sent since the previous take.
constexpr OSType kSig = kCXTphPlugInsPrefSignature;

class PlugInsPaneTest : public PrefsDialogTest {
protected:
  // A reference into the record's own data: writing through it bypasses DoCommand, so nothing is
  // logged and no listener is told.
  Fields& Stored() { return *mPlugIns->GetData(); }
  // The folder must exist on disk, because FSPathMakeRef fails for a missing path. The record is
  // set by a direct call, which leaves the command log empty.
  void StoreFolder(const std::string& inPath) {
    FSRef folder{};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &folder, nullptr), noErr);
    FSSpec spec{};
    ASSERT_EQ(CXFileUtilities::FSRefGetFSSpec(&folder, &spec), noErr);
    ASSERT_EQ(mPlugIns->DoSetVSTPlugInsDir(&spec), 0);
  }
};

TEST_F(PlugInsPaneTest, EachBufferLengthShowsItsItemAndEveryOtherLengthShows2048) {
  struct Row {
    UInt32 stored;
    SInt32 shown;
  };
  // 3000 and 0 match no item, so both are expected to show item 3, the one for 2048.
  for (const Row& row : {Row{512, 1}, Row{1024, 2}, Row{2048, 3}, Row{4096, 4}, Row{3000, 3}, Row{0, 3}}) {
    SCOPED_TRACE(row.stored);
    Stored().mOffLineBufferLen = row.stored;
    Open(5);
    EXPECT_EQ(Value(kSig, 1200), row.shown);
    mDialog.reset();
  }
  Open(5);
  const UInt32 lengths[] = {512, 1024, 2048, 4096};
  // The last row left item 3 showing, so this order makes each choice a real change: 3 to 2, 4, 1
  // and back to 3. Items count from 1, hence item 4 is checked against lengths[3], 4096.
  for (MenuItemIndex item : {2, 4, 1, 3}) {
    SCOPED_TRACE(item);
    Choose(kSig, 1200, item);
    EXPECT_EQ(mPlugIns->Take(), (std::vector<Sent>{{4023, Form::Others, 0}}));
    EXPECT_EQ(Stored().mOffLineBufferLen, lengths[item - 1]);
  }
  // An item the lengths do not name sends the shortest.
  CXPopupMenuController(Control(kSig, 1200)).AppendMenu(PascalString("8192 frames"), true);
  // The record holds 2048 from the last choice, so finding 512 afterwards proves that item 5 wrote
  // a value.
  Choose(kSig, 1200, 5);
  EXPECT_EQ(Stored().mOffLineBufferLen, 512u);
}

TEST_F(PlugInsPaneTest, TheSlotFieldHoldsItsValueTo1ThroughTheSlotsAChainMakes) {
  Stored().mDefaultNumOfEffxSlots = 0;
  Open(5);
  EXPECT_EQ(Value('TxCT', 1201), 1);
  // Showing 1 for a stored 0 is display only: opening the pane sends no command to any of the
  // records.
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
  // The 64 expected below rests on this limit; if the engine's maximum moves alone, this stops the
  // test first.
  ASSERT_EQ(CTphPlugInsPref::kMostEffectSlots, CAudioExtSendsMgr::kMaxNumOfAudioEffectControls);
  // Typed values are clamped at both ends: 150 and 65 become 64, 0 becomes 1, and 12 passes
  // unchanged.
  for (auto [typed, stored] :
       {std::pair{"150", 64u}, std::pair{"65", 64u}, std::pair{"64", 64u}, std::pair{"12", 12u}, std::pair{"0", 1u}}) {
    SCOPED_TRACE(typed);
    TypeInto('TxCT', 1201, typed);
    EXPECT_EQ(Stored().mDefaultNumOfEffxSlots, stored);
  }
}

TEST_F(PlugInsPaneTest, TheFolderTextShowsThePathOrTheFoldersNameWhenThereIsNoPath) {
  const std::string folder = Path("VST");
  std::filesystem::create_directories(folder);
  StoreFolder(folder);
  Open(5);
  EXPECT_EQ(Text(kSig, 1100), folder);
  mDialog.reset();
  // Removed only after the record has stored it, so the record still names a folder that no longer
  // has a path.
  std::filesystem::remove(folder);
  Open(5);
  EXPECT_EQ(Text(kSig, 1100), "VST");
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
}

TEST_F(PlugInsPaneTest, TheFolderButtonChoosesTheFolderAndTheTextFollowsAtOnce) {
  Open(5);
  const std::string chosen = Path("My Plug-Ins");
  std::filesystem::create_directories(chosen);
  // The answer is set before the click, because Click runs the loop until idle and an unanswered
  // sheet would stay pending.
  TBTest::Nav().Choose(chosen);
  Click(kSig, 1101);
  // AllByID means the sender is among those notified, unlike the pop-up's command, which tells
  // only the others.
  EXPECT_EQ(mPlugIns->Take(), (std::vector<Sent>{{4021, Form::AllByID, 0}}));
  EXPECT_EQ(Text(kSig, 1100), chosen);
  const std::string file = Path("not a folder");
  SandboxHome::WriteFile(file, "x");
  CFURLRef url = URLOfPath(file);
  // The sheet's callback is called directly to reach its refusals: a file instead of a folder,
  // then a missing view. Neither may change the text or send a command.
  EXPECT_EQ(CXTphPlugInsPrefGUI::CXNavSetVSTPlugInsDir(url, View<CXTphPlugInsPrefGUI>(kSig, 6003), nullptr),
            SInt32(err_AssertFailed));
  EXPECT_EQ(CXTphPlugInsPrefGUI::CXNavSetVSTPlugInsDir(url, nullptr, nullptr), -1);
  CFRelease(url);
  EXPECT_EQ(Text(kSig, 1100), chosen);
  EXPECT_EQ(TakeAll(), std::vector<Sent>{});
}

TEST_F(PlugInsPaneTest, TheResetButtonClearsTheDatabaseThroughTheRecordAndTheBoxesFollow) {
  Open(5);
  Click(kSig, 1114);
  // With no reset installed the command still reaches the record, which answers with
  // kResultMissingObject.
  EXPECT_EQ(mPlugIns->Take(), (std::vector<Sent>{{4029, Form::Others, kResultMissingObject}}));
  int resets = 0;
  CAppSeams::SetPlugInDataBaseReset([&]() -> SInt16 {
    ++resets;
    return 0;
  });
  Click(kSig, 1114);
  EXPECT_EQ(resets, 1);
  struct Row {
    SInt32 id, command;
  };
  for (const Row& row : {Row{1110, 4024}, Row{1111, 4025}, Row{1120, 4026}, Row{1113, 4028}}) {
    SCOPED_TRACE(row.id);
    // Empties the log, so the reset's command or an earlier row's doesn't mix with this click's.
    mPlugIns->Take();
    // Read first because the boxes may start either way; the click must flip whatever was there.
    const SInt32 before = Value(kSig, row.id);
    Click(kSig, row.id);
    EXPECT_EQ(mPlugIns->Take(), (std::vector<Sent>{{row.command, Form::Others, 0}}));
    EXPECT_EQ(Value(kSig, row.id), before != 0 ? 0 : 1);
  }
  EXPECT_EQ(Stored().mUseVST_DBFlag, Value(kSig, 1113));
}

// The instruments' input chooser (4010) comes from the sampler exchange's maker on the record's input
// port and goes with the pane; without MIDI (no maker or no port) the placeholder stays empty.
TEST_F(PlugInsPaneTest, TheInputChooserIsMadeOnTheRecordsPortWhenTheProgramHasMIDI) {
  std::vector<std::pair<ControlRef, CAppMIDIPort*>> made;
  int alive = 0;
  CAppSeams::SetPortChooserMaker([&](ControlRef inPlaceholder, CAppMIDIPort* inPort) {
    made.emplace_back(inPlaceholder, inPort);
    return std::make_unique<tph::test::CountedChooser>(alive);
  });
  Open(5);  // the record made without a MIDI client has no port
  EXPECT_TRUE(made.empty());
  mDialog.reset();

  CAppSeams::SetMIDIPortMaker([](EAppMIDIPortKind, UInt32) { return std::make_unique<tph::test::IdleMIDIPort>(); });
  // The record gets its port while it is constructed, so the maker is set just before and cleared
  // just after. The dialog bound to the old record is already gone by then.
  mPlugIns = std::make_unique<Logged<CTphPlugInsPref>>();
  CAppSeams::SetMIDIPortMaker(nullptr);
  ASSERT_NE(mPlugIns->GetMidiInPort(), nullptr);
  Open(5);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].first, Control('omsG', 4010));
  EXPECT_EQ(made[0].second, mPlugIns->GetMidiInPort());
  EXPECT_EQ(alive, 1);
  mDialog.reset();
  EXPECT_EQ(alive, 0);
  // The maker holds references to made and alive, which end with this test.
  CAppSeams::SetPortChooserMaker(nullptr);
}

}  // namespace
