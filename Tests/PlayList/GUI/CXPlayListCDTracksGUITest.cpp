// The CD-tracks table over a real PlayList: its cells in the four time modes, its rows as the PlayList's
// notifications come, the clicks it turns into commands (selection, the pause mode and its conflict
// sheet, the parameters sheet by the application), its binding and its screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/GUI/CXPlayListCDTracksGUI.h"
#include "PlayList/GUI/CXPlayListRefusals.h"
#include "PlayList/GUI/PlayListTablesTestSupport.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"

namespace tph::test {
namespace {

using Table = CXPlayListCDTracksGUI;

// The ISRC of the tests, as a Pascal string.
const UInt8 kISRC[] = "\x0CUSRC17607839";

// Row 1 is the header, so the CD track with index n, counted from 1, is in row n + 1. The tests
// compare what the table stores with what the PlayList holds, and mPlayList.mHeard with the
// commands a click sent.
class CDTracksTableTest : public PlayListTableTest {
protected:
  void SetUp() override {
    PlayListTableTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from there, and the table needs the PlayList
    // and window it prepares.
    if (HasFatalFailure()) return;
    mTable = MakeTable(mPlayList);
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
  // Create the result is null, which the caller has to check.
  Table* MakeTable(CPlayList& inPlayList, float inTop = 0) {
    const CGRect frame = CGRectMake(0, inTop, 900, 300);
    Table* table = nullptr;
    EXPECT_EQ(Table::Create(nullptr, &frame, HIViewGetRoot(mWindow), &table, nullptr), 0);
    if (table != nullptr) {
      EXPECT_EQ(table->SetManager(&inPlayList), 0);
    }
    return table;
  }
  // A CD track added by the PlayList's command (it takes the record); its ID.
  SInt32 AddCDTrack(CPlayList& ioList, UInt32 inStart, UInt32 inPause, UInt32 inLength, CFStringRef inTitle = nullptr,
                    ConstStr255Param inISRC = nullptr, UInt8 inCopyProt = 1, UInt8 inEmphasis = 0,
                    CFStringRef inComment = nullptr, bool inAuto = true) {
    auto* record = new CPlayListCDTrackPrms(inStart, inPause, inLength, inTitle, 0, inISRC, inCopyProt, inEmphasis,
                                            inComment);
    // The mode is set on the record before the command, as the record belongs to the PlayList
    // afterwards.
    record->SetPauseAutoModeOn(inAuto ? 1 : 0);
    // The ID is read first for the same reason: after the command the record must not be touched
    // any more.
    const SInt32 id = record->GetCDTrackItemID();
    EXPECT_EQ(ioList.DoCommand(kPlayListCmd_AddCDTrack, record), 0);
    return id;
  }
  // The short form for the fixture's own PlayList leaves the defaults: no title, copy protection
  // on, emphasis off and automatic pause mode.
  SInt32 AddCDTrack(UInt32 inStart, UInt32 inPause, UInt32 inLength) {
    return AddCDTrack(mPlayList, inStart, inPause, inLength);
  }
  // One region of the length, then CD tracks starting at the starts (no pause), the last to the end.
  std::vector<SInt32> Tracks(UInt32 inLength, const std::vector<UInt32>& inStarts) {
    AddRegion("cd", inLength);
    std::vector<SInt32> ids;
    for (size_t i = 0; i < inStarts.size(); ++i) {
      // Each CD track ends where the next one starts. With a length of 30000 and starts 0, 10000
      // and 20000, all three are 10000 frames long, the last one ending at the region's end.
      const UInt32 end = i + 1 < inStarts.size() ? inStarts[i + 1] : inLength;
      ids.push_back(AddCDTrack(inStarts[i], 0, end - inStarts[i]));
    }
    return ids;
  }
  // The order the table must show, asked from the PlayList by index. Indexes count from 1.
  std::vector<SInt32> ModelCDIDs() {
    std::vector<SInt32> ids;
    for (UInt32 i = 1; i <= mPlayList.GetCDTracksCount(); ++i) ids.push_back(mPlayList.CDIndexToCDTrackID(SInt32(i)));
    return ids;
  }
  std::vector<SInt32> Rows() const { return mTable->GetStoredIDs(); }
  // Counts the header too, so a table with three CD tracks has four rows.
  TableIndexT RowCount() const {
    TableIndexT rows = 0, cols = 0;
    mTable->GetTableSize(rows, cols);
    return rows;
  }
  std::string CellText(TableIndexT inRow, TableIndexT inCol) { return TableCellText(mTable, inRow, inCol); }
  // The click is queued and then processed, so its commands have been sent on return. The 60 ticks
  // that follow, one second, keep the next click from being taken as the second half of a double
  // click.
  void Click(TableIndexT inRow, TableIndexT inCol, UInt32 inKeys = 0) {
    TBTest::ClickAt(mTable->GetViewRef(), TableCellCentre(mTable, inRow, inCol), inKeys);
    TBTest::RunInput();
    TBTest::AdvanceTicks(60);
  }
  Table* mTable = nullptr;
};

// --- Cells ---

TEST_F(CDTracksTableTest, CellsReadTheCDTracksFromThePlayList) {
  AddRegion("disc", 200000);
  // 66150 frames are 1.5 s at 44100, a length that reads differently in each of the four time
  // modes.
  const SInt32 first = AddCDTrack(mPlayList, 0, 0, 66150, CFSTR("Intro"), kISRC, 1, 0, CFSTR("take 2"));
  // The second after a pause of 2 s: from 66150, start 154350, to the end.
  AddCDTrack(mPlayList, 154350, 88200, 200000 - 154350, CFSTR("Song"), nullptr, 0, 1, nullptr, false);
  ASSERT_EQ(mPlayList.GetCDTracksCount(), 2u);
  ASSERT_EQ(mPlayList.CDIndexToCDTrackID(1), first);
  struct Case {
    SInt16 mode;
    TableIndexT row, col;
    const char* text;
  };
  // The length of 66150 frames reads 00:00:01:500 in mode 0, 66150 in mode 1, 1.50 in mode 2 and
  // 1500 in mode 3. The second CD track runs from 154350 to 200000, hence 45650, and its pause of
  // 88200 frames is 2.00 s. Texts without a time are checked in mode 1.
  const Case cases[] = {
      {1, 1, Table::kMarginColumn, ""},          {1, 1, Table::kCDIndexColumn, "ID"},
      {1, 1, Table::kPauseColumn, "Pause"},      {1, 1, Table::kStartColumn, "Start"},
      {1, 1, Table::kTitleColumn, "Title"},      {1, 1, Table::kLengthColumn, "Length"},
      {1, 1, Table::kModeColumn, "Mode"},        {1, 1, Table::kCopyProtColumn, "CP"},
      {1, 1, Table::kEmphasisColumn, "PE"},      {1, 1, Table::kISRCColumn, "ISRC"},
      {1, 1, Table::kCommentColumn, "Comment"},
      {1, 2, Table::kMarginColumn, ""},          {1, 2, Table::kCDIndexColumn, "001"},
      {1, 3, Table::kCDIndexColumn, "002"},      {1, 2, Table::kStartColumn, "0"},
      {1, 2, Table::kTitleColumn, "Intro"},      {1, 2, Table::kLengthColumn, "66150"},
      {0, 2, Table::kLengthColumn, "00:00:01:500"}, {2, 2, Table::kLengthColumn, "1.50"},
      {3, 2, Table::kLengthColumn, "1500"},
      {1, 2, Table::kModeColumn, "Auto"},        {1, 3, Table::kModeColumn, "Man"},
      {1, 2, Table::kCopyProtColumn, "X"},       {1, 2, Table::kEmphasisColumn, ""},
      {1, 3, Table::kCopyProtColumn, ""},        {1, 3, Table::kEmphasisColumn, "X"},
      {1, 2, Table::kISRCColumn, "USRC17607839"}, {1, 3, Table::kISRCColumn, ""},
      {1, 2, Table::kCommentColumn, "take 2"},   {1, 3, Table::kTitleColumn, "Song"},
      {2, 3, Table::kPauseColumn, "2.00"},       {1, 3, Table::kPauseColumn, "88200"},
      {1, 3, Table::kStartColumn, "154350"},     {1, 3, Table::kLengthColumn, "45650"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.row) + "/" + std::to_string(c.col));
    // The display mode belongs to a shared object and not to the table, so it is set before every
    // read.
    ASSERT_EQ(gTimeDisplayerSetter->SetDisplayMode(c.mode), 0);
    EXPECT_EQ(CellText(c.row, c.col), c.text);
  }
}

// The PlayList's sample rate as the first region gives it, set by the test.
class CRatePlayList : public CNotingPlayList {
public:
  // Lets a test choose rates that no region would give, such as 0 or a negative one.
  float GetCurrentSampleRate() override { return rate; }
  float rate = 44100;
};

// 66150 / 44100 is exactly 1.5, while 66150 / 44100.9 falls just short of it. Both must read 1.50.
// For 0 and -1 the time cells are empty, so nothing is divided by them, but the index is still
// shown.
TEST_F(CDTracksTableTest, TimesUseTheRateMadeWholeAndARateOfZeroLeavesThemEmpty) {
  CRatePlayList list;
  ASSERT_EQ(list.Initialize(0, 8192, 1), 0);
  CPLNewTrackPrms request(kPLPositionAppend, Player("rate", 100000), 1, 0, 0, 0, 0, 0);
  ASSERT_EQ(list.DoCommand(153, &request), 0);
  AddCDTrack(list, 0, 0, 66150);
  // A top of 320 puts this table below the fixture's own, which is 300 high.
  Table* table = MakeTable(list, 320);
  ASSERT_NE(table, nullptr);
  // The CD track was added before the table was bound, so the table heard nothing of it and has
  // only its header until this message.
  table->ListenFromManager(227, nullptr);  // its rows, as after a project is read
  ASSERT_EQ(gTimeDisplayerSetter->SetDisplayMode(kTimeDisplaySeconds), 0);
  struct Case {
    float rate;
    const char* length;
  };
  for (const Case& c : {Case{44100.9f, "1.50"}, Case{44100, "1.50"}, Case{0, ""}, Case{-1, ""}}) {
    SCOPED_TRACE(c.rate);
    // No notification follows the change: the cell's text must be worked out from the current rate
    // each time it is asked for.
    list.rate = c.rate;
    EXPECT_EQ(TableCellText(table, 2, Table::kLengthColumn), c.length);
    EXPECT_EQ(TableCellText(table, 2, Table::kStartColumn), c.rate > 0 ? "0.00" : "");
    EXPECT_EQ(TableCellText(table, 2, Table::kCDIndexColumn), "001");
  }
  HIViewRef view = table->GetViewRef();
  // The list is a local object while the view sits in the fixture's window, which outlives this
  // function. Without this the table would stay bound to a list that is gone.
  DisposeControl(view);  // before the PlayList goes
  // Removal is done under the list's lock. The loop takes the region first in play order each
  // time, because the others move up after each removal.
  list.Lock();
  while (list.GetTracksCount() > 0) list.DoRemovePlayListTrack(list.PlayOrderToTrackID(1), 1);
  list.Unlock();
}

TEST_F(CDTracksTableTest, ColoursOfEvenOddSelectedAndHeaderCells) {
  const std::vector<SInt32> ids = Tracks(30000, {0, 10000, 20000});
  // The third CD track is in row 4. It is selected directly on the PlayList, and the table is then
  // invalidated by hand so that the pixels read below show the new state.
  ASSERT_EQ(mPlayList.DoSelectCDTrack(ids[2], true), 0);
  mTable->Invalidate();
  ExpectTableColours(mTable, Table::kCommentColumn, Table::kTitleColumn);
  CGRect cell{};
  mTable->GetLocalCellRectD(STableCell(4, Table::kMarginColumn), cell);
  // The margin cell has no text, so a point 8 pixels in and 3 down shows its background.
  EXPECT_EQ(TBTest::Pixel(mTable->GetViewRef(), int(cell.origin.x + 8), int(cell.origin.y + 3)),
            PixelOf(kPLTableSelectedColor)) << "the margin column's background";
}

// --- Rows ---

TEST_F(CDTracksTableTest, AnEmptyPlayListShowsTheHeaderAlone) {
  EXPECT_EQ(RowCount(), 1u);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(mTable->GetKind().signature, OSType('plCD'));
  EXPECT_NE(mTable->GetHeaderImage(), nullptr);
}

TEST_F(CDTracksTableTest, RowsFollowTheNotifications) {
  AddRegion("disc", 40000);
  const SInt32 b = AddCDTrack(10000, 0, 30000);
  const SInt32 a = AddCDTrack(0, 0, 10000);  // in front of the other: its row is row 2
  // The later CD track was added first, so its row had to move down: rows follow the order on the
  // disc and not the order of adding.
  EXPECT_EQ(Rows(), (std::vector<SInt32>{a, b}));
  EXPECT_EQ(Rows(), ModelCDIDs());
  const SInt32 c = AddCDTrack(30000, 0, 10000);
  EXPECT_EQ(Rows(), (std::vector<SInt32>{a, b, c}));
  // The command takes a pointer to a changeable value, so the constant ID is copied.
  SInt32 gone = b;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_DeleteCDTrack, &gone), 0);
  EXPECT_EQ(Rows(), (std::vector<SInt32>{a, c}));
  EXPECT_EQ(Rows(), ModelCDIDs());
  // A split (the PlayList's rebuild message 249) makes a new CD track in the middle.
  UInt32 at = 20000;
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SplitCDTrack, &at), 0);
  ASSERT_EQ(mPlayList.GetCDTracksCount(), 3u);
  EXPECT_EQ(Rows(), ModelCDIDs());
  // The messages that rebuild every row from the PlayList (the PlayList changed behind the table's back).
  for (SInt32 message : {113, 154, 189, 227, 244, 249}) {
    SCOPED_TRACE(message);
    // The start depends on the message, for example 35113 for message 113, so no two of the added
    // records begin at the same frame.
    auto* record = new CPlayListCDTrackPrms(UInt32(35000 + message), 0, 0, nullptr, 0, nullptr, 1, 0, nullptr);
    ASSERT_EQ(mPlayList.DoAddPlayListCDTrack(record), 0);  // not broadcast
    // Shows that the table really is out of date. Without this check the comparison after the
    // message could pass even if the message did nothing.
    ASSERT_NE(Rows(), ModelCDIDs());
    mTable->ListenFromManager(message, nullptr);
    EXPECT_EQ(Rows(), ModelCDIDs());
    EXPECT_EQ(RowCount(), mPlayList.GetCDTracksCount() + 1);
  }
}

// A direct removal reports an unknown ID as an error. The same ID by notification, or a null
// parameter, has no result to return, so the unchanged rows are the check.
TEST_F(CDTracksTableTest, NullParametersAndUnknownRowsChangeNothing) {
  const std::vector<SInt32> ids = Tracks(30000, {0, 10000, 20000});
  const std::vector<SInt32> before = Rows();
  const SInt32 unknown = 987654;
  EXPECT_EQ(mTable->DoRemoveCDTrackRow(unknown), SInt32(err_AssertFailed));
  mTable->ListenFromManager(kPlayListCmd_DeleteCDTrack, &unknown);
  mTable->ListenFromManager(kPlayListCmd_DeleteCDTrack, nullptr);
  mTable->ListenFromManager(kPlayListCmd_AddCDTrack, nullptr);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(mPlayList.GetCDTracksCount(), 3u);
  // Row and index conversions at their edges.
  EXPECT_EQ(mTable->RowIndexToTrackID(1, false), 0);
  // The header gives 0, while a row past the end is an error, so a caller can tell the two apart.
  EXPECT_EQ(mTable->RowIndexToTrackID(99, false), SInt32(err_AssertFailed));
  EXPECT_EQ(mTable->RowIndexToTrackID(3, true), ids[1]);
  EXPECT_EQ(mTable->TrackIDToRowIndex(ids[2], false), 4u);
  // An unknown ID gives row 0, which is no row at all because rows count from 1.
  EXPECT_EQ(mTable->TrackIDToRowIndex(unknown, true), 0u);
  EXPECT_EQ(mTable->RowIndexToCDIndex(1), 0u);
  EXPECT_EQ(mTable->CDIndexToRowIndex(2), 3u);
  // An index past the end is held at the last row: with three CD tracks, index 50 gives row 4.
  EXPECT_EQ(mTable->CDIndexToRowIndex(50), 4u);
}

TEST_F(CDTracksTableTest, RebindingEmptiesTheTable) {
  Tracks(30000, {0, 10000});
  ASSERT_EQ(Rows().size(), 2u);
  // Declared here, this PlayList goes at the end of the test. The table is bound back to mPlayList
  // before that, so it does not keep a pointer to it.
  CNotingPlayList other;
  ASSERT_EQ(other.Initialize(0, 8192, 1), 0);
  ASSERT_EQ(mTable->SetManager(&other), 0);
  EXPECT_EQ(RowCount(), 1u);
  ASSERT_EQ(mTable->SetManager(&mPlayList), 0);
  EXPECT_EQ(RowCount(), 1u) << "the header alone, until a notification rebuilds it";
  mTable->ListenFromManager(227, nullptr);
  EXPECT_EQ(Rows(), ModelCDIDs());
}

// --- Clicks ---

TEST_F(CDTracksTableTest, SelectionClicks) {
  // Six CD tracks fill rows 2 to 7, so row r holds ids[r - 2].
  const std::vector<SInt32> ids = Tracks(60000, {0, 10000, 20000, 30000, 40000, 50000});
  mPlayList.mHeard.clear();
  Click(5, Table::kTitleColumn);
  EXPECT_EQ(mTable->GetSelectionAnchorRow(), 5u);
  // A plain click sends 175 once and then 173 for the clicked CD track, and makes its row the
  // anchor.
  EXPECT_EQ(mPlayList.mHeard, (std::vector<HeardCommand>{{175, 0, 0}, {173, ids[3], 0}}));
  mPlayList.mHeard.clear();
  Click(2, Table::kTitleColumn, shiftKey);
  // From the anchor in row 5 up to row 2 the IDs are still sent from the top row down. The anchor
  // stays at 5, so a further shift click would extend from the same place.
  EXPECT_EQ(mPlayList.mHeard, (std::vector<HeardCommand>{
                                  {175, 0, 0}, {173, ids[0], 0}, {173, ids[1], 0}, {173, ids[2], 0}, {173, ids[3], 0}}));
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(mPlayList.IsCDTrackSelected(ids[i]), i <= 3) << i;
  EXPECT_EQ(mTable->GetSelectionAnchorRow(), 5u);
  mPlayList.mHeard.clear();
  Click(7, Table::kTitleColumn, cmdKey);
  // With the command key there is one 176 and no 175 before it, so the earlier selection is not
  // given up.
  EXPECT_EQ(mPlayList.mHeard, (std::vector<HeardCommand>{{176, ids[5], 0}}));
  EXPECT_TRUE(mPlayList.IsCDTrackSelected(ids[5]));
  mPlayList.mHeard.clear();
  Click(1, Table::kTitleColumn);
  EXPECT_TRUE(mPlayList.mHeard.empty()) << "nothing in the header";
}

TEST_F(CDTracksTableTest, TheModeColumnSwitchesThePauseMode) {
  // Two regions, one CD track each (the second's pause anchored to its region), and a third CD track on
  // the second region: automatic mode conflicts with the second's there.
  AddRegion("one", 20000);
  AddRegion("two", 20000);
  // All three start in manual mode: the first on region one, the other two on region two, from
  // 20000 and from 30000.
  const SInt32 first = AddCDTrack(mPlayList, 0, 0, 20000, nullptr, nullptr, 1, 0, nullptr, false);
  const SInt32 second = AddCDTrack(mPlayList, 20000, 0, 10000, nullptr, nullptr, 1, 0, nullptr, false);
  const SInt32 third = AddCDTrack(mPlayList, 30000, 0, 10000, nullptr, nullptr, 1, 0, nullptr, false);
  ASSERT_EQ(mPlayList.GetCDTracksCount(), 3u);
  CPlayList::TrackValueParams on{second, 1.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetCDTrackPauseAutoMode, &on), 0);
  ASSERT_TRUE(mPlayList.GetCDTrackPauseAutoModeOn(second));
  // The second CD track is now automatic on the region it shares with the third, so the third may
  // not be. The first has its region to itself and may.
  ASSERT_FALSE(mPlayList.CDTrackPauseAutoModeAllowed(third));
  ASSERT_TRUE(mPlayList.CDTrackPauseAutoModeAllowed(first));
  struct Case {
    const char* name;
    TableIndexT row;
    UInt32 keys;
    std::vector<HeardCommand> sent;
    bool sheet;
    const char* shown;
  };
  // The order matters, as each case starts from the state the one before left. The second CD track
  // must be automatic for the first conflict, goes to manual, then back to automatic, which brings
  // the conflict back for the last case. In a conflict just the selection commands go out and no
  // 171. Otherwise 171 carries 0.0 for manual or 1.0 for automatic.
  const Case cases[] = {
      {"ManualInConflict", 4, 0, {{175, 0, 0}, {173, third, 0}}, true, "Man"},
      {"AutomaticToManual", 3, 0, {{175, 0, 0}, {173, second, 0}, {171, second, 0.0}}, false, "Man"},
      {"ManualToAutomatic", 3, 0, {{175, 0, 0}, {173, second, 0}, {171, second, 1.0}}, false, "Auto"},
      // From the anchor, row 3, to row 4; the clicked CD track's mode asked for, in conflict again.
      {"ShiftClickStillSwitches", 4, shiftKey, {{175, 0, 0}, {173, second, 0}, {173, third, 0}}, true, "Man"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPlayList.mHeard.clear();
    // The alert log keeps growing over the cases, so what counts is the difference to the number
    // before the click.
    const size_t alerts = TBTest::AlertLog().size();
    Click(c.row, Table::kModeColumn, c.keys);
    EXPECT_EQ(mPlayList.mHeard, c.sent);
    if (c.sheet) {
      ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
      EXPECT_EQ(TBTest::AlertLog().back().message, kPLPauseAutoConflictText);
      ASSERT_EQ(TBTest::PendingSheets().size(), 1u);
      // Closes the sheet, so that the last case again finds exactly one pending.
      EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
    } else {
      EXPECT_EQ(TBTest::AlertLog().size(), alerts);
    }
    // After a refused switch the cell must still show the old mode.
    EXPECT_EQ(CellText(c.row, Table::kModeColumn), c.shown);
  }
}

TEST_F(CDTracksTableTest, ADoubleClickAsksTheApplicationForTheParametersSheet) {
  const std::vector<SInt32> ids = Tracks(30000, {0, 10000, 20000});
  TBTest::DoubleClick(mTable->GetViewRef(), TableCellCentre(mTable, 3, Table::kTitleColumn));
  TBTest::RunInput();
  ASSERT_EQ(gTableAppCommands.size(), 1u);
  EXPECT_EQ(gTableAppCommands[0].first, 17613);
  // Row 3 is the second CD track, and its ID goes to the application along with the command.
  EXPECT_EQ(gTableAppValues[0], ids[1]);
  EXPECT_TRUE(mPlayList.IsCDTrackSelected(ids[1])) << "the first click selected it";
  // Two seconds pass so that the next double click is not joined to this one.
  TBTest::AdvanceTicks(120);
  TBTest::DoubleClick(mTable->GetViewRef(), TableCellCentre(mTable, 1, Table::kTitleColumn));
  TBTest::RunInput();
  EXPECT_EQ(gTableAppCommands.size(), 1u) << "nothing from the header";
}

// --- Binding ---

TEST_F(CDTracksTableTest, AHeaderImageThatFailsToLoadEndsTheBindingAndLeavesNoRow) {
  Tracks(30000, {0, 10000});
  mTable->ListenFromManager(227, nullptr);
  ASSERT_EQ(RowCount(), 3u);
  // The header image must be loaded again, because an image still held from SetUp would never
  // reach the call that is made to fail.
  CXForgetBundleImages();
  TBTest::FailNext("CGImageCreateWithPNGDataProvider", -50);
  EXPECT_EQ(mTable->SetManager(&mPlayList), -50);
  // Not even the header row is left: the table had three rows before, and the error comes back
  // from SetManager unchanged. The PlayList keeps its CD tracks.
  EXPECT_EQ(RowCount(), 0u);
  EXPECT_EQ(mPlayList.GetCDTracksCount(), 2u);
  // Drops the images once more so that the next table loads its header afresh.
  CXForgetBundleImages();
}

// --- Screenshots ---

TEST_F(CDTracksTableTest, Screenshots) {
  AddRegion("album", 44100 * 60);
  for (UInt32 i = 0; i < 8; ++i) {
    const std::string title = "Track " + std::to_string(i + 1);
    CFStringRef text = CFStringCreateWithCString(nullptr, title.c_str(), kCFStringEncodingUTF8);
    // Starts are 7 s apart. From the second on, 2 s of that is pause, so the second starts at 9 s
    // and ends at 14 s, and the last ends at 56 s, inside the 60 s region. The conditions on i
    // vary the ISRC, flags, comment and pause mode, so that filled and empty cells both appear.
    AddCDTrack(mPlayList, 44100 * 7 * i + (i > 0 ? 88200 : 0), i > 0 ? 88200 : 0, 44100 * 5, text,
               i % 3 == 0 ? kISRC : nullptr, i % 2, i == 5, i == 2 ? CFSTR("remastered") : nullptr, i % 4 != 1);
    // Gives up the reference that creating the string gave the test.
    CFRelease(text);
  }
  ASSERT_EQ(mPlayList.GetCDTracksCount(), 8u);
  // Two neighbouring CD tracks are selected, in rows 4 and 5, so the picture has the selection on
  // both an even and an odd row.
  for (UInt32 index : {3u, 4u}) mPlayList.DoSelectCDTrack(mPlayList.CDIndexToCDTrackID(SInt32(index)), true);
  ASSERT_EQ(gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayClock), 0);
  SaveTableScreenshots(mTable, "PlayListCDTracksTable", 800);
}

}  // namespace
}  // namespace tph::test
