// The regions table over a real PlayList: its cells, its rows as the PlayList's notifications come, the
// clicks and row drags it turns into commands, the drops it takes, its binding and its screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Drags/CDocumentDragTask.h"
#include "Application/Drags/CDragTokens.h"
#include "Application/Drags/CPLTrackDragTask.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "Application/GeneratorDocDoubles.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioEngine/CTransportUser.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Views/CXImageLoading.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/GUI/CXPlayListRegionsGUI.h"
#include "PlayList/GUI/PlayListTablesTestSupport.h"
#include "Support/CFTestSupport.h"
#include "Support/FilesDrag.h"
#include "Support/TestEnvironment.h"
#include "Toolbox/Drag.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"
#include "Toolbox/TBHost.h"

namespace tph::test {
namespace {

using Table = CXPlayListRegionsGUI;

class RegionsTableTest : public PlayListTableTest {
protected:
  // A failed ASSERT in the base's SetUp returns only from that function, so it is asked for here
  // before a table is made on something half built.
  void SetUp() override {
    PlayListTableTest::SetUp();
    if (HasFatalFailure()) return;
    MakeTable();
  }
  // Binding comes after creation: SetManager loads the images and fills the rows, so no test can
  // read a row before it.
  void MakeTable() {
    HIViewRef content = nullptr;
    content = HIViewGetRoot(mWindow);
    ASSERT_NE(content, nullptr);
    // A height of 400 shows 25 rows of 16 pixels. Tests with more regions must scroll before they
    // read a cell.
    const CGRect frame = CGRectMake(0, 0, 1000, 400);
    HIViewRef view = nullptr;
    ASSERT_EQ(Table::Create(&view, &frame, content, &mTable, nullptr), 0);
    ASSERT_NE(mTable, nullptr);
    ASSERT_EQ(mTable->SetManager(&mPlayList), 0);
  }
  std::vector<std::string> CellTexts(TableIndexT inRow, TableIndexT inCol) { return TableCellTexts(mTable, inRow, inCol); }
  std::string CellText(TableIndexT inRow, TableIndexT inCol) { return TableCellText(mTable, inRow, inCol); }
  HIPoint CellCentre(TableIndexT inRow, TableIndexT inCol) { return TableCellCentre(mTable, inRow, inCol); }
  // The region IDs from row 2 down. The header has no ID and is not among them, so index i belongs
  // to row i + 2.
  std::vector<SInt32> Rows() const { return mTable->GetStoredIDs(); }
  // Regions of one file (each a region of its own, named apart by the PlayList).
  void AddRegions(int inCount, UInt32 inFrames = 4410) {
    // Named by the number of players so far, so that repeated calls get different files.
    CAudioFilePlayer* player = Player("r" + std::to_string(mPlayers.size() + 1), inFrames);
    for (int i = 0; i < inCount; ++i) {
      CPLNewTrackPrms request(kPLPositionAppend, player, 1, 0, 0, 0, 0, 0);
      ASSERT_EQ(mPlayList.DoCommand(153, &request), 0);
      // Named apart at once, so that the next region's name is found free at the first try.
      CFStringRef name = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("Region %d"), int(mPlayList.GetTracksCount()));
      request.GetTrackRef()->DoSetAudioTrackItemName(name);
      CFRelease(name);
    }
  }

  // The application adds each file of command 1713 as the PlayList's document does: at the insertion
  // position.
  void AddFilesAsTheApplicationDoes() {
    // The processor below is a lambda without captures, so it reaches the running fixture through
    // this static pointer.
    sAdding = this;
    tph::SetAppCommandProcessor([](SInt32 inCommand, void* ioParam) -> SInt32 {
      RecordAppCommand(inCommand, ioParam);
      // Every command is noted, but only 1713 is carried out; the others answer success.
      if (inCommand != 1713) return 0;
      auto* player = new CAudioTrackItem();
      // An EXPECT, because an ASSERT returns without a value and this lambda has to return a
      // result.
      EXPECT_EQ(player->Initialize(static_cast<FSRef*>(ioParam), 0, 1024), 0);
      // Kept with the fixture's other players, since the regions go on using the file after the
      // command is done.
      sAdding->mPlayers.push_back(player);
      CPLNewTrackPrms request(kPLPositionInsertionPoint, player, 1, 0, 0, -1, 0, 0);
      return sAdding->mPlayList.DoCommand(153, &request);
    });
  }

  static inline RegionsTableTest* sAdding = nullptr;
  Table* mTable = nullptr;
};

// --- Cells ---

TEST(RegionsTableTexts, TimeValuesInTheFourModesAndWithoutARate) {
  // One time in one of the display modes: 0 is the clock, 1 frames, 2 seconds and 3 milliseconds.
  struct Case {
    SInt16 mode;
    UInt32 frames;
    double rate;
    const char* text;
  };
  // 66150 frames at 44100 Hz are 1.5 seconds. The long clock case is 3661 seconds and 441 frames,
  // so 1 hour, 1 minute, 1 second and 10 milliseconds. Mode 7 does not exist and falls back to
  // frames. A rate of zero, below zero or not a number gives an empty text, even for frames, which
  // need no conversion.
  const Case cases[] = {
      {0, 66150, 44100, "00:00:01:500"}, {1, 66150, 44100, "66150"}, {2, 66150, 44100, "1.50"},
      {3, 66150, 44100, "1500"},         {7, 66150, 44100, "66150"}, {0, 44100 * 3661 + 441, 44100, "01:01:01:010"},
      {2, 88200, 44100, "2.00"},         {0, 66150, 0, ""},          {1, 66150, -1, ""},
      {3, 66150, std::nan(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
    EXPECT_EQ(Table::FormatTimeValue(c.mode, c.frames, c.rate, false), c.text);
    // The last argument makes no difference to any of these texts.
    EXPECT_EQ(Table::FormatTimeValue(c.mode, c.frames, c.rate, true), c.text);
  }
}

TEST(RegionsTableTexts, PlaceNumbersHaveAtLeastThreeDigits) {
  // The three digits are a least width: 7 is filled up with zeros, while 1000 keeps its fourth
  // digit.
  const std::pair<UInt32, const char*> cases[] = {{1, "001"}, {7, "007"}, {42, "042"}, {999, "999"}, {1000, "1000"}};
  for (const auto& [place, text] : cases) EXPECT_EQ(Table::FormatPlace(place), text);
}

TEST(RegionsTableTexts, ControlCharactersShowAsSpaces) {
  // The literal is split because a hex escape runs on over hex digits, and the d would be read as
  // part of it. The delete character 0x7F counts as a control character here.
  CFStringRef name = CFStringCreateWithCString(nullptr, "a\tb\nc\x7f" "d", kCFStringEncodingUTF8);
  CFStringRef line = Table::CopyOneLineText(name);
  EXPECT_EQ(cftest::UTF8(line), "a b c d");
  // The returned string is the caller's to release, as its Copy name says by the Core Foundation
  // rule.
  CFRelease(line);
  CFRelease(name);
  // A region without a name must not crash the drawing: null goes in and null comes out.
  EXPECT_EQ(Table::CopyOneLineText(nullptr), nullptr);
}

// Two regions give each column something to tell apart: the second one's start, 66150, is the
// first one's length.
TEST_F(RegionsTableTest, CellsReadTheRegionsFromThePlayList) {
  const SInt32 first = AddRegion("first", 66150);
  AddRegion("second", 44100);
  CPlayListTrack* track = mPlayList.GetTrackByID(first);
  ASSERT_NE(track, nullptr);
  CFStringRef comment = CFSTR("take 2");
  ASSERT_EQ(track->DoSetAudioTrackItemComment(comment), 0);
  CPlayListTrackPrms* prms = nullptr;
  ASSERT_TRUE(mPlayList.GetTrackPrmsByID(first, &prms));
  // Only the fade-out is made manual, so the two mode columns must differ, which catches a column
  // that reads the wrong fade.
  prms->SetFadeOutLengthManualModeOn(1);
  // Row 1 is the header, so the region at play order n is in row n + 1: order 1 is row 2 and shows
  // "001".
  struct Case {
    SInt16 mode;
    TableIndexT row, col;
    const char* text;
  };
  const Case cases[] = {
      {1, 1, Table::kPlayOrderColumn, "ID"},     {1, 1, Table::kNameColumn, "Name"},
      {1, 1, Table::kCommentColumn, "Comment"},  {1, 1, Table::kFadeOutModeColumn, "Mode"},
      {1, 2, Table::kPlayOrderColumn, "001"},    {1, 3, Table::kPlayOrderColumn, "002"},
      {1, 2, Table::kNameColumn, "first"},       {1, 2, Table::kLengthColumn, "66150"},
      {0, 2, Table::kLengthColumn, "00:00:01:500"}, {2, 2, Table::kLengthColumn, "1.50"},
      {3, 2, Table::kLengthColumn, "1500"},      {1, 2, Table::kStartColumn, "0"},
      {1, 3, Table::kStartColumn, "66150"},      {1, 2, Table::kGainColumn, "0.00"},
      {1, 2, Table::kFadeInModeColumn, "Auto"},  {1, 2, Table::kFadeOutModeColumn, "Man"},
      {1, 2, Table::kFadeInColumn, "0"},         {1, 2, Table::kCommentColumn, "take 2"},
      {1, 1, Table::kDragColumn, ""},            {1, 2, Table::kDragColumn, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + ": " + c.text);
    // Set for each case, because the same cell must change its text with the mode: row 2's length
    // reads 66150, 00:00:01:500, 1.50 and 1500.
    ASSERT_EQ(gTimeDisplayerSetter->SetDisplayMode(c.mode), 0);
    EXPECT_EQ(CellText(c.row, c.col), c.text);
  }
  // The column is in decibels. Silence has no finite value there, so a gain of 0 is shown as
  // -400.00.
  ASSERT_EQ(track->DoSetTrackGain(0.0f), 0);
  EXPECT_EQ(CellText(2, Table::kGainColumn), "-400.\xE2\x80\xA6");  // cut at the end in its 42 pixels
  // Widened to show that the text itself is whole and that only the narrow cell cut it.
  mTable->SetColWidth(80, Table::kGainColumn, Table::kGainColumn);
  EXPECT_EQ(CellText(2, Table::kGainColumn), "-400.00");
}

TEST_F(RegionsTableTest, PlayOrdersFromOneToAThousand) {
  // Short regions of 588 frames keep a thousand of them cheap to make.
  AddRegions(1000, 588);
  const std::pair<TableIndexT, const char*> cases[] = {{2, "001"}, {43, "042"}, {1000, "999"}, {1001, "1000"}};
  for (const auto& [row, text] : cases) {
    SCOPED_TRACE(text);
    // The cell is brought into view before its text is read, since row 1001 lies far below the 400
    // pixels shown.
    mTable->ScrollCellIntoFrame(STableCell(row, 1));
    EXPECT_EQ(CellText(row, Table::kPlayOrderColumn), text);
  }
}

// One region is renamed three times, and a name that took a second line would show as a second
// text in its cell.
TEST_F(RegionsTableTest, NamesShowOnOneLine) {
  const SInt32 id = AddRegion("long", 4410);
  CPlayListTrack* track = mPlayList.GetTrackByID(id);
  // A name of 300 bytes, one with control characters, one read from bytes that are not UTF-8.
  const std::string longName(300, 'x');
  // In Mac Roman 0x8E is a small e with an acute accent and 0xE9 a capital E with a grave one.
  // Neither sequence is valid UTF-8, so the text comes out right only if the encoding is carried
  // along.
  const UInt8 roman[] = {'c', 0x8E, 't', 0xE9};
  CFStringRef names[] = {CFStringCreateWithCString(nullptr, longName.c_str(), kCFStringEncodingUTF8),
                         CFStringCreateWithCString(nullptr, "line\none\rtwo", kCFStringEncodingUTF8),
                         CFStringCreateWithBytes(nullptr, roman, sizeof(roman), kCFStringEncodingMacRoman, false)};
  // Null stands for the name of 300 bytes: where it is cut depends on the font, so only its being
  // shorter is checked.
  const char* shown[] = {nullptr, "line one two", "c\xC3\xA9t\xC3\x88"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(track->DoSetAudioTrackItemName(names[i]), 0);
    const std::vector<std::string> texts = CellTexts(2, Table::kNameColumn);
    ASSERT_EQ(texts.size(), 1u);  // one line
    if (shown[i] != nullptr) {
      EXPECT_EQ(texts[0], shown[i]);
    } else {
      EXPECT_LT(texts[0].size(), longName.size());  // cut to the cell
    }
    CFRelease(names[i]);
  }
  EXPECT_EQ(mPlayList.GetTracksCount(), 1u);
}

TEST_F(RegionsTableTest, TextsStartEightPixelsInTimesFour) {
  AddRegion("inset", 44100);
  // Gives the distance from the cell's left edge to the first text drawn inside the cell, taken
  // from the recorded drawing calls. With no text it answers -1, which lies outside the tolerance
  // of every case.
  const auto firstTextX = [&](TableIndexT inCol) {
    CGRect cell{};
    mTable->GetLocalCellRectD(STableCell(2, inCol), cell);
    for (const TBDrawingCall& call : TBTest::RecordDrawing(mTable->GetViewRef())) {
      // Drops calls without text, and those with fewer than two numbers before args[0] and args[1]
      // are read.
      if (call.text.empty() || call.args.size() < 2) continue;
      if (call.args[0] >= cell.origin.x && call.args[0] < cell.origin.x + cell.size.width &&
          call.args[1] >= cell.origin.y && call.args[1] < cell.origin.y + cell.size.height)
        return call.args[0] - cell.origin.x;
    }
    return -1.0;
  };
  const std::pair<TableIndexT, double> cases[] = {{Table::kNameColumn, 8},    {Table::kPlayOrderColumn, 8},
                                                  {Table::kGainColumn, 8},    {Table::kStartColumn, 4},
                                                  {Table::kLengthColumn, 4},  {Table::kFadeOutColumn, 4}};
  for (const auto& [col, inset] : cases) {
    SCOPED_TRACE(col);
    // A tolerance of one pixel allows for rounding where the text is placed.
    EXPECT_NEAR(firstTextX(col), inset, 1.0);
  }
}

TEST_F(RegionsTableTest, ColoursOfEvenOddSelectedAndHeaderCells) {
  AddRegions(3);
  // Region 3 is row 4, which leaves row 2 as the plain even row and row 3 as the plain odd one
  // beside the header.
  mPlayList.GetTrackByPlayOrder(3)->SetItemSelected(1);
  ExpectTableColours(mTable, Table::kCommentColumn, Table::kCommentColumn);
}

TEST_F(RegionsTableTest, TheHeadersPlayingColumnFollowsTheTransport) {
  AddRegions(2);
  // The images drawn into column 2 of a row, and a pixel of the header's mark (a sound wave of the
  // playing image).
  const auto imagesIn = [&](TableIndexT inRow) {
    CGRect cell{};
    mTable->GetLocalCellRectD(STableCell(inRow, Table::kPlayingColumn), cell);
    size_t count = 0;
    for (const TBDrawingCall& call : TBTest::RecordDrawing(mTable->GetViewRef())) {
      if (call.call == "HIViewDrawCGImage" && call.args[0] == cell.origin.x && call.args[1] == cell.origin.y) ++count;
    }
    return count;
  };
  // The header draws two images whether playing or stopped, so a count cannot tell the states
  // apart; a pixel that only the playing image colours can.
  const auto markPixel = [&] {
    CGRect cell{};
    mTable->GetLocalCellRectD(STableCell(1, Table::kPlayingColumn), cell);
    return TBTest::Pixel(mTable->GetViewRef(), int(cell.origin.x + 12), int(cell.origin.y + 8));
  };
  mPlayList.SetPlayingState(0);
  // Taken while stopped, as the value that the playing pixel must differ from and the stopped one
  // must return to.
  const UInt32 stopped = markPixel();
  struct Case {
    SInt16 state;
    const char* name;
    bool playing;
  };
  // The PlayList has no pause state of its own (a pause stops where it is): playing and stopped.
  const Case cases[] = {{1, "playing", true}, {0, "stopped", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each state is set on the PlayList itself and the table is then drawn again, so the mark
    // follows the transport as it is at drawing time.
    mPlayList.SetPlayingState(c.state);
    ASSERT_EQ(mPlayList.GetPlayingState() != 0, c.playing);
    EXPECT_EQ(imagesIn(1), 2u);  // the header image and the mark
    EXPECT_EQ(markPixel() != stopped, c.playing);
    // The first region plays (its offset is at the playback position); the second does not.
    EXPECT_EQ(imagesIn(2), c.playing ? 1u : 0u);
    EXPECT_EQ(imagesIn(3), 0u);
  }
}

// The table keeps its drawing here as the desktop keeps a window's: what it shows is what it was asked to
// draw again, so that a playing mark the table forgot to take away stays in sight, and one it forgot to
// draw stays missing.
TEST_F(RegionsTableTest, ThePlayingMarkMovesToTheRowThatPlaysWithEachPlayingRegionNotice) {
  // Without this feature a full redraw would hide a row that was not invalidated, and the test
  // would pass whatever the table did.
  ASSERT_EQ(HIViewChangeFeatures(mTable->GetViewRef(), kHIViewFeatureKeepsDrawing, 0), noErr);
  AddRegions(3);  // 4410 frames each
  mPlayList.SetPlayingState(1);
  // Compares two pixels of the same cell, one where the mark is drawn and one near the corner. The
  // row's own background colour, which changes between even and odd rows, therefore does not
  // matter.
  const auto marked = [&](TableIndexT inRow) {
    CGRect cell{};
    mTable->GetLocalCellRectD(STableCell(inRow, Table::kPlayingColumn), cell);
    return TBTest::Pixel(mTable->GetViewRef(), int(cell.origin.x + 12), int(cell.origin.y + 8)) !=
           TBTest::Pixel(mTable->GetViewRef(), int(cell.origin.x + 1), int(cell.origin.y + 2));
  };
  const auto shown = [&] {
    std::vector<TableIndexT> rows;
    // Rows 2 to 4 are the three regions; the header is left out, as it has a mark of its own.
    for (TableIndexT row = 2; row <= 4; ++row)
      if (marked(row)) rows.push_back(row);
    return rows;
  };
  mPlayList.SetPlaybackPosition(0);
  EXPECT_EQ(shown(), std::vector<TableIndexT>{2});
  // Forward to the second and third and then back to the first, so the mark must also be taken
  // from a row below the new one.
  for (UInt32 order : {2u, 3u, 1u}) {
    SCOPED_TRACE(order);
    // A little way into the region: order 2 gives 4410 + 100 = 4510, clear of the boundary, where
    // it could be taken for either region.
    mPlayList.SetPlaybackPosition((order - 1) * 4410 + 100);
    mTable->ListenFromManager(245, &order);
    // Exactly one row: the new mark is drawn and the old one has gone from the kept drawing.
    EXPECT_EQ(shown(), std::vector<TableIndexT>{order + 1});
  }
}

// --- Rows ---

TEST_F(RegionsTableTest, AnEmptyPlayListShowsTheHeaderAlone) {
  // Started at 0, so the sizes checked below can only come from the table.
  TableIndexT rows = 0, cols = 0;
  mTable->GetTableSize(rows, cols);
  EXPECT_EQ(rows, 1u);
  EXPECT_EQ(cols, 12u);
  // The header is a row of the table but not a region, so the list of IDs is empty while the row
  // count is 1.
  EXPECT_TRUE(Rows().empty());
}

TEST_F(RegionsTableTest, RowsFollowTheNotifications) {
  const SInt32 a = AddRegion("a", 4410), b = AddRegion("b", 4410);
  // Placed at play order 1 and not appended, so the row has to go in directly below the header.
  const SInt32 c = AddRegion("c", 4410, 1);  // in front of the others: its row is row 2
  EXPECT_EQ(Rows(), (std::vector<SInt32>{c, a, b}));
  SInt32 gone = a;
  ASSERT_EQ(mPlayList.DoCommand(154, &gone), 0);
  EXPECT_EQ(Rows(), (std::vector<SInt32>{c, b}));
  // The messages that rebuild every row from the PlayList (the PlayList changed behind the table's back).
  for (SInt32 message : {113, 188, 189, 227, 244, 247}) {
    SCOPED_TRACE(message);
    // Changes the PlayList directly and not by a command, so that no notice goes out and the table
    // is left behind on purpose.
    mPlayList.Lock();
    CPlayListTrackPrms* taken = nullptr;
    // Takes the first region out and puts the same one back at the end, so {c, b} becomes {b, c}:
    // the same regions with a different order.
    mPlayList.DoRemovePlayListTrack(mPlayList.PlayOrderToTrackID(1), 0, &taken);
    ASSERT_EQ(mPlayList.DoInsertPlayListTrackAt(SInt32(mPlayList.GetTracksCount() + 1), &taken), 0);
    mPlayList.Unlock();
    // Shows that the table is out of date before the message comes; otherwise the message might do
    // nothing and the next check would still pass.
    ASSERT_NE(Rows(), ModelIDs());
    mTable->ListenFromManager(message, nullptr);
    EXPECT_EQ(Rows(), ModelIDs());
    TableIndexT rows = 0, cols = 0;
    mTable->GetTableSize(rows, cols);
    // One more than the regions, for the header: a rebuild must neither drop it nor add a second
    // one.
    EXPECT_EQ(rows, mPlayList.GetTracksCount() + 1);
  }
  // Moves and duplicates through the PlayList's commands.
  CPlayList::TrackValueParams move{b, 1, 0};
  ASSERT_EQ(mPlayList.DoCommand(189, &move), 0);
  EXPECT_EQ(Rows(), ModelIDs());
  // A copy gets an ID of its own, so the rows are compared with the PlayList's own list and not
  // with the IDs known so far.
  CPlayList::TrackValueParams copy{ModelIDs()[0], 2, 0};
  ASSERT_EQ(mPlayList.DoCommand(188, &copy), 0);
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_EQ(Rows(), ModelIDs());
}

TEST_F(RegionsTableTest, ARemovalOfARowThatIsNotThereChangesNothing) {
  AddRegions(3);
  const std::vector<SInt32> before = Rows();
  const SInt32 unknown = 987654;
  // Called directly, the removal answers an error for an ID that has no row.
  EXPECT_EQ(mTable->DoRemoveTrackRow(unknown), SInt32(err_AssertFailed));
  mTable->ListenFromManager(154, &unknown);
  // Messages that name a region may also come without a parameter, and must then be passed over
  // and not read.
  mTable->ListenFromManager(154, nullptr);
  mTable->ListenFromManager(153, nullptr);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(mPlayList.GetTracksCount(), 3u);
}

// Sixty rows of 16 pixels are far more than the table's 400 show, so row 41 starts out of sight.
TEST_F(RegionsTableTest, ThePlayingRegionIsScrolledIntoView) {
  AddRegions(60, 588);
  // The message carries a play order, so 40 means row 41.
  UInt32 index = 40;
  mTable->ListenFromManager(245, &index);
  CGRect cell{};
  EXPECT_TRUE(mTable->GetLocalCellRectD(STableCell(41, 1), cell));
  EXPECT_GE(cell.origin.y, 0);
  EXPECT_LE(cell.origin.y + cell.size.height, 400);
  // Adding the header's row to this value wraps to 0 in 32 bits, and rows start at 1, so it must
  // not be used as a row.
  index = 0xFFFFFFFF;  // no such row: nothing scrolls
  mTable->ListenFromManager(245, &index);
}

// Five thousand rows as the notifications of five thousand regions would make them (the PlayList's own
// regions cost far more to make than the table does), removed in a scattered order.
TEST_F(RegionsTableTest, FiveThousandRows) {
  AddRegions(3);
  // Rebuilds from the PlayList, so the rows added by hand go into a table known to match it.
  mTable->ListenFromManager(227, nullptr);
  // Takes the row to insert after, then the ID. With i + 1 the first goes in after the header and
  // each later one below the one before, which pushes the three real regions to the end.
  for (SInt32 i = 0; i < 5000; ++i) ASSERT_EQ(mTable->DoAddTrackRow(i + 1, 100000 + i), 0);
  std::vector<SInt32> expected = ModelIDs();
  for (SInt32 i = 0; i < 5000; ++i) expected.push_back(100000 + i);
  ASSERT_EQ(Rows().size(), 5003u);
  EXPECT_EQ(Rows()[0], 100000);  // after the header: the first added went in after row 1
  mTable->ScrollCellIntoFrame(STableCell(5004, 1));
  EXPECT_EQ(CellText(5004, Table::kPlayOrderColumn), "");  // no region at play order 5003
  for (SInt32 i = 0; i < 5000; i += 7) {
    // Steps of 7 times 13 are 91 at a time, taken around 5000: 100000, 100091, 100182 and so on.
    // The removals are thus spread over the table and do not run down it.
    const SInt32 id = 100000 + (i * 13) % 5000;
    if (mTable->TrackIDToRowIndex(id, true) == 0) continue;
    const std::vector<SInt32> before = Rows();
    ASSERT_EQ(mTable->DoRemoveTrackRow(id), 0);
    // The list from before the removal without that one ID is what must be left, so both a wrong
    // row removed and a changed order would show.
    std::vector<SInt32> after = before;
    after.erase(std::find(after.begin(), after.end(), id));
    ASSERT_EQ(Rows(), after);
  }
  // The lookup gives a row number, and IDs start at row 2, hence the 2 taken off to index the
  // list.
  for (SInt32 id : Rows()) ASSERT_EQ(Rows()[mTable->TrackIDToRowIndex(id, true) - 2], id);
  mTable->ListenFromManager(227, nullptr);
  // Rows without a region behind them do not survive a rebuild: only the three real ones are left.
  EXPECT_EQ(Rows(), ModelIDs());
}

// --- Clicks ---

TEST_F(RegionsTableTest, AShortPressIsAClickALongOneDragsTheRow) {
  AddRegions(3);
  const SInt32 second = mPlayList.PlayOrderToTrackID(2);
  struct Case {
    const char* name;
    TableIndexT col;
    // The limit lies between the two held cases, 0.3 and 0.8 seconds. The handle column waits for
    // nothing, so it drags with a hold of 0.
    double hold;  // seconds (30 ticks = 0.5 s)
    bool drags;
  };
  const Case cases[] = {{"quick click", Table::kNameColumn, 0.3, false},
                        {"held", Table::kNameColumn, 0.8, true},
                        {"handle", Table::kDragColumn, 0.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPlayList.mHeard.clear();
    // The cancel is set up before the press, because the drag runs while the press is being
    // handled.
    if (c.drags) TBTest::DragCancel();
    TBTest::Press(mTable->GetViewRef(), CellCentre(3, c.col));
    TBTest::Release(c.hold);
    TBTest::RunInput();
    if (c.drags) {
      EXPECT_TRUE(mPlayList.mHeard.empty());
    } else {
      // A plain click first sends 179, which names no region, and then 177 with the region's ID; a
      // press that became a drag sends neither.
      EXPECT_EQ(mPlayList.mHeard, (std::vector<HeardCommand>{{179, 0, 0}, {177, second, 0}}));
    }
    // Checked after the cancelled drags too: a source row left behind would mark a drag that is
    // over.
    EXPECT_EQ(mTable->GetDragSourceRow(), Table::kNoRow);
    // A second passes between cases, so that two presses on the same row are not taken for a
    // double click.
    TBTest::AdvanceTicks(60);
  }
}

TEST_F(RegionsTableTest, SelectionClicks) {
  AddRegions(6);
  // Play order n is ids[n - 1] and stands in row n + 1, so row 5 is ids[3] and row 7 is ids[5].
  const std::vector<SInt32> ids = ModelIDs();
  // A plain click on row 5 sets the anchor; a shift click on row 2 selects rows 2 to 5 and nothing else.
  TBTest::ClickAt(mTable->GetViewRef(), CellCentre(5, Table::kNameColumn));
  TBTest::RunInput();
  EXPECT_EQ(mTable->GetSelectionAnchorRow(), 5u);
  TBTest::AdvanceTicks(60);
  mPlayList.mHeard.clear();
  // The click is above the anchor, yet the regions are sent from the top row down.
  TBTest::ClickAt(mTable->GetViewRef(), CellCentre(2, Table::kNameColumn), shiftKey);
  TBTest::RunInput();
  EXPECT_EQ(mPlayList.mHeard, (std::vector<HeardCommand>{
                                  {179, 0, 0}, {177, ids[0], 0}, {177, ids[1], 0}, {177, ids[2], 0}, {177, ids[3], 0}}));
  for (UInt32 order = 1; order <= 6; ++order) EXPECT_EQ(mPlayList.GetTrackByPlayOrder(order)->IsItemSelected(), order <= 4);
  // The anchor stays at row 5 after a shift click, so a further shift click would span from the
  // same row again.
  EXPECT_EQ(mTable->GetSelectionAnchorRow(), 5u);
  // Command toggles one region.
  TBTest::AdvanceTicks(60);
  mPlayList.mHeard.clear();
  TBTest::ClickAt(mTable->GetViewRef(), CellCentre(7, Table::kNameColumn), cmdKey);
  TBTest::RunInput();
  // Only 180 and no 179 before it, so the regions already selected stay so.
  EXPECT_EQ(mPlayList.mHeard, (std::vector<HeardCommand>{{180, ids[5], 0}}));
  // Nothing in the header.
  TBTest::AdvanceTicks(60);
  mPlayList.mHeard.clear();
  TBTest::ClickAt(mTable->GetViewRef(), CellCentre(1, Table::kNameColumn));
  TBTest::RunInput();
  EXPECT_TRUE(mPlayList.mHeard.empty());
}

// A click in a mode column asks for the opposite of the present mode, so an automatic fade sends
// 1.0 and a manual one 0.0. The playing column sends the play order, 2, and not the region's ID.
TEST_F(RegionsTableTest, ModeColumnsAndThePlayingColumnSendTheirCommands) {
  AddRegions(2);
  const SInt32 id = mPlayList.PlayOrderToTrackID(2);
  CPlayListTrackPrms* prms = nullptr;
  ASSERT_TRUE(mPlayList.GetTrackPrmsByID(id, &prms));
  struct Case {
    TableIndexT col;
    bool manual;
    HeardCommand sent;
  };
  const Case cases[] = {{Table::kFadeInModeColumn, false, {203, id, 1.0}},
                        {Table::kFadeInModeColumn, true, {203, id, 0.0}},
                        {Table::kFadeOutModeColumn, false, {204, id, 1.0}},
                        {Table::kFadeOutModeColumn, true, {204, id, 0.0}},
                        {Table::kPlayingColumn, false, {228, 2, 0.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent.command);
    // Set afresh in each case, because the case before sent a command that may have changed the
    // mode.
    prms->SetFadeInLengthManualModeOn(c.manual ? 1 : 0);
    prms->SetFadeOutLengthManualModeOn(c.manual ? 1 : 0);
    mPlayList.mHeard.clear();
    TBTest::ClickAt(mTable->GetViewRef(), CellCentre(3, c.col));
    TBTest::RunInput();
    // Three commands: the plain click's 179 and 177, then the column's own. The ASSERT also
    // protects the index used on the next line.
    ASSERT_EQ(mPlayList.mHeard.size(), 3u);
    EXPECT_EQ(mPlayList.mHeard[2], c.sent);
    TBTest::AdvanceTicks(60);
  }
}

TEST_F(RegionsTableTest, DoubleClicksOpenTheRegionsParametersOrGoToTheRegion) {
  AddRegions(2);
  const SInt32 id = mPlayList.PlayOrderToTrackID(1);
  TBTest::DoubleClick(mTable->GetViewRef(), CellCentre(2, Table::kNameColumn));
  TBTest::RunInput();
  ASSERT_EQ(gTableAppCommands.size(), 1u);
  EXPECT_EQ(gTableAppCommands[0].first, 1715);
  // The region is named by its ID in the parameter of the application's command.
  EXPECT_EQ(gTableAppValues[0], id);
  TBTest::AdvanceTicks(120);
  mPlayList.mHeard.clear();
  // The same row in another column: here a double click goes to the region and must not open its
  // parameters, which the unchanged count at the end confirms.
  TBTest::DoubleClick(mTable->GetViewRef(), CellCentre(2, Table::kPlayingColumn));
  TBTest::RunInput();
  const std::vector<SInt32> commands = CommandsHeard();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 228), 2);  // the click's and the double's
  EXPECT_EQ(gTableAppCommands.size(), 1u);
}

// --- Row drags ---

TEST_F(RegionsTableTest, ARowDroppedInTheTableMovesOrDuplicatesItsRegion) {
  // One drop onto the table. In newOrder 0 stands for the copy, which is checked by the number of
  // regions instead.
  struct Case {
    const char* name;
    TableIndexT dropRow;  // the row whose top the pointer is just under
    UInt32 modifiers;
    HeardCommand sent;
    // For "down", the drop in front of row 6 is in front of play order 5. The region leaves place
    // 2 first and the others move up by one, so it ends at order 4.
    UInt32 newOrder;
  };
  const Case cases[] = {{"down", 6, 0, {189, 0, 4}, 4},
                        {"up", 2, 0, {189, 0, 1}, 1},
                        {"copy", 6, optionKey, {188, 0, 4}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lengths differ, 588, 1176 and so on, because a moved region gets a new ID and has to be
    // known by its length.
    for (UInt32 i = 1; i <= 6; ++i) AddRegion(std::string(c.name) + std::to_string(i), 588 * i);  // told apart by length
    const SInt32 dragged = mPlayList.PlayOrderToTrackID(2);  // row 3
    const UInt32 draggedLength = mPlayList.GetTrackByID(dragged)->GetAudioTrackItemLength();
    mPlayList.mHeard.clear();
    // Dropped with the pointer in row r: the drop line is row r - 1, so the region goes in front of row r.
    TBTest::Drop(mTable->GetViewRef(), HIPoint{400, float(c.dropRow - 1) * 16 + 5}, c.modifiers);
    TBTest::Press(mTable->GetViewRef(), CellCentre(3, Table::kDragColumn));
    TBTest::Release(0.1);
    TBTest::RunInput();
    const std::vector<HeardCommand> expected{{148, SInt64(c.dropRow - 1), 0}};
    HeardCommand sent = c.sent;
    // The dragged ID is known only here, after the regions are made, and replaces the 0 in the
    // table of cases.
    sent.value = dragged;
    const std::vector<HeardCommand>& heard = mPlayList.mHeard;
    // Every movement sent the drop line; then the drop its command (the PlayList's own commands after it).
    const auto first = std::find_if(heard.begin(), heard.end(), [](const HeardCommand& h) { return h.command != 148; });
    // There must be at least one 148 ahead of the drop's command, and a command after them; the
    // second check also keeps the iterator from being read at the end.
    ASSERT_NE(first, heard.begin());
    ASSERT_NE(first, heard.end());
    EXPECT_TRUE(std::all_of(heard.begin(), first, [&](const HeardCommand& h) { return h == expected[0]; }));
    EXPECT_EQ(*first, sent);
    if (c.newOrder != 0) {  // the PlayList puts it back as a new region of the same range
      EXPECT_EQ(mPlayList.GetTrackByPlayOrder(c.newOrder)->GetAudioTrackItemLength(), draggedLength);
    } else {
      // The six regions and their copy.
      EXPECT_EQ(mPlayList.GetTracksCount(), 7u);
    }
    EXPECT_EQ(Rows(), ModelIDs());
    EXPECT_EQ(mTable->GetDragSourceRow(), Table::kNoRow);
    // The drag leaves no drop line behind, as it would otherwise stay drawn in the table.
    EXPECT_EQ(mTable->GetDropLineRow(), Table::kNoRow);
    // Clears the PlayList for the next case without commands, so no notices come and the table is
    // told by the 227 below.
    mPlayList.Lock();
    while (mPlayList.GetTracksCount() > 0) mPlayList.DoRemovePlayListTrack(mPlayList.PlayOrderToTrackID(1), 1);
    mPlayList.Unlock();
    mTable->ListenFromManager(227, nullptr);
    TBTest::AdvanceTicks(60);
  }
}

// The answer is the row above the line. It is y divided by the row height of 16, rounded down and
// held between 1 and the last row.
TEST_F(RegionsTableTest, TheDropLineIsHeldToTheRows) {
  AddRegions(4);
  struct Case {
    double y;
    TableIndexT row;
  };
  // 63 gives 3 and 65 gives 4, on either side of a row's edge at 64. Below 16 the line is held
  // under the header, and 399 would give 24 but is held to 5, the last of the four regions' rows.
  const Case cases[] = {{-20, 1}, {0, 1}, {8, 1}, {17, 1}, {33, 2}, {63, 3}, {65, 4}, {399, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    TableIndexT row = 0;
    EXPECT_EQ(mTable->GetDividingLineGivenPoint(CGPoint{10, float(c.y)}, row), 0);
    EXPECT_EQ(row, c.row);
  }
}

// --- Drops from outside ---

TEST_F(RegionsTableTest, FilesDroppedOverRowFourLandAtPlayOrdersThreeAndFour) {
  AddRegions(4);
  AddFilesAsTheApplicationDoes();
  MakeWave("home/one.wav", 4410);
  MakeWave("home/two.wav", 4410);
  const std::string one = Path("home/one.wav"), two = Path("home/two.wav");
  // Another window in front of the PlayList's.
  WindowRef other = nullptr;
  // A Rect lists top, left, bottom and right, so this window is 400 wide and 200 high.
  const Rect otherContent{80, 80, 280, 480};
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &otherContent, &other), noErr);
  ShowWindow(other);
  SelectWindow(other);
  // Makes sure that the other window really is in front, or the check at the end would say
  // nothing.
  ASSERT_EQ(TBTest::Windows().front().window, other);
  // Over row 4 the drop line is 3 (the insertion position DragWithin sends; the next test shows where the
  // files land with it).
  CGRect cell{};
  mTable->GetLocalCellRectD(STableCell(4, 1), cell);
  TableIndexT line = 0;
  // Row 4 starts at 48, so its middle is at 56, and 56 / 16 rounds down to 3.
  ASSERT_EQ(mTable->GetDividingLineGivenPoint(CGPoint{100, float(cell.origin.y + 8)}, line), 0);
  EXPECT_EQ(line, 3u);
  // Through the Drag Manager (the headless host drops on the view's centre without moving over it).
  mPlayList.mHeard.clear();
  EXPECT_EQ(TBTest::DropFiles(mTable->GetViewRef(), {one, two}), noErr);
  std::vector<SInt32> sent;  // the application's adds and the table's advances
  for (const HeardCommand& heard : mPlayList.mHeard)
    if (heard.command == 149 || heard.command == 153) sent.push_back(heard.command);
  // Each file's add is followed by 149, which moves the insertion position on; without it the
  // second file would go in ahead of the first.
  EXPECT_EQ(sent, (std::vector<SInt32>{153, 149, 153, 149}));
  ASSERT_EQ(gTableAppCommands.size(), 2u);
  // The canonical form is compared because the test's folder may be reached through a symbolic
  // link, and the path from the file reference need not be spelled the same way.
  EXPECT_EQ(gTableAppCommands[0], std::pair(SInt32(1713), std::filesystem::canonical(one).string()));
  EXPECT_EQ(gTableAppCommands[1], std::pair(SInt32(1713), std::filesystem::canonical(two).string()));
  EXPECT_EQ(mPlayList.GetTracksCount(), 6u);
  EXPECT_EQ(Rows(), ModelIDs());
  ASSERT_FALSE(TBTest::Windows().empty());
  // The drop brings the PlayList's window in front of the one that was covering it.
  EXPECT_EQ(TBTest::Windows().front().window, mWindow);
  DisposeWindow(other);
}

TEST_F(RegionsTableTest, FilesDroppedAtARowLandWhereTheInsertionPositionSays) {
  AddRegions(4);
  AddFilesAsTheApplicationDoes();
  MakeWave("home/one.wav", 4410);
  MakeWave("home/two.wav", 4410);
  SInt32 insertion = 3;  // what DragWithin sent over row 4
  ASSERT_EQ(mPlayList.DoCommand(148, &insertion), 0);
  DragRef drag = FilesDrag({Path("home/one.wav"), Path("home/two.wav")});
  // Drag items are received one at a time. The first lands at position 3, the insertion position
  // moves on to 4, and the second lands there.
  EXPECT_EQ(mTable->ReceiveDragItem(drag, 1), 0);
  EXPECT_EQ(mTable->ReceiveDragItem(drag, 2), 0);
  DisposeDrag(drag);
  ASSERT_EQ(mPlayList.GetTracksCount(), 6u);
  CFStringRef third = mPlayList.GetTrackByPlayOrder(3)->GetAudioTrackItemName();
  CFStringRef fourth = mPlayList.GetTrackByPlayOrder(4)->GetAudioTrackItemName();
  EXPECT_EQ(cftest::UTF8(third), "one");
  EXPECT_EQ(cftest::UTF8(fourth), "two");
  CFRelease(third);
  CFRelease(fourth);
  EXPECT_EQ(Rows(), ModelIDs());
}

// Four documents are dragged and two are added: the one built with 2 is passed over although it
// has a file, and so is the one that has gone.
TEST_F(RegionsTableTest, EditorDocumentsFromTheDocumentListAreAddedOneAfterTheOther) {
  AddFilesAsTheApplicationDoes();
  MakeWave("home/one.wav", 4410);
  MakeWave("home/two.wav", 4410);
  MakeWave("home/three.wav", 4410);
  apptest::TestGeneratorDoc one(1, false), other(2, false), two(1, false), closed(1, false);
  apptest::TestGeneratorDoc* docs[] = {&one, &other, &two};
  // The passed-over document shares one's file, so it is the number of commands that would show it
  // being added.
  const char* names[] = {"one", "one", "two"};
  for (int i = 0; i < 3; ++i) {
    docs[i]->hasFile = true;
    docs[i]->file = Ref(std::string("home/") + names[i] + ".wav");
  }
  // Made on the heap so that it can be destroyed while the drag is under way.
  auto* gone = new apptest::TestGeneratorDoc(1, false);
  gone->hasFile = true;
  gone->file = Ref("home/three.wav");
  CAudioGeneratorDocArray array;
  array.GetItemsArray().AddItem(&one);
  array.GetItemsArray().AddItem(&other);
  array.GetItemsArray().AddItem(gone);
  array.GetItemsArray().AddItem(&two);
  const EventRecord press{mouseDown, 0, 0, Point{100, 100}, 0};
  {
    CDocumentDragTask task(press, Rect{100, 100, 116, 200}, &array);
    // The flavors are put in while all four documents exist; the deletion on the next line leaves
    // the drag naming one that is gone, and receiving it must not touch that object.
    task.AddFlavors(task.GetDragReference());
    delete gone;  // closed during the drag: it is not added
    mPlayList.mHeard.clear();
    ASSERT_TRUE(mTable->ItemIsAcceptable(task.GetDragReference(), 1));
    // One drag item carries the whole list, so a single call adds both files.
    EXPECT_EQ(mTable->ReceiveDragItem(task.GetDragReference(), 1), 0);
  }
  std::vector<SInt32> app;
  for (const auto& [command, path] : gTableAppCommands) app.push_back(command);
  EXPECT_EQ(app, (std::vector<SInt32>{1713, 1713}));
  ASSERT_EQ(gTableAppCommands.size(), 2u);
  EXPECT_EQ(gTableAppCommands[0].second, std::filesystem::canonical(Path("home/one.wav")).string());
  EXPECT_EQ(gTableAppCommands[1].second, std::filesystem::canonical(Path("home/two.wav")).string());
  // Each add (the application's 153) followed by 149.
  std::vector<SInt32> commands = CommandsHeard();
  // Commands other than the adds and advances are taken out, since only the way those two
  // alternate is checked.
  commands.erase(std::remove_if(commands.begin(), commands.end(), [](SInt32 c) { return c != 153 && c != 149; }),
                 commands.end());
  EXPECT_EQ(commands, (std::vector<SInt32>{153, 149, 153, 149}));
  EXPECT_EQ(Rows(), ModelIDs());
  EXPECT_EQ(mPlayList.GetTracksCount(), 2u);
}

TEST_F(RegionsTableTest, AnEditorsSelectionIsAddedAtTheInsertionPosition) {
  AddRegions(2);
  const std::string path = Path("home/sel.wav");
  MakeWave("home/sel.wav", 8820);
  CAudioSample sample;
  FSRef ref = Ref("home/sel.wav");
  ASSERT_EQ(sample.Initialize(&ref, 1, 7, 0, 8192, 0, nullptr), 0);
  // Position 1 is in front of both regions, so the new one is easy to tell from an append.
  SInt32 insertion = 1;
  ASSERT_EQ(mPlayList.DoCommand(148, &insertion), 0);
  const EventRecord press{mouseDown, 0, 0, Point{100, 100}, 0};
  {
    // In a block of its own, so the drag is over before the regions and the sample are taken apart
    // below.
    CSelectionDragTask task(press, Rect{100, 100, 116, 200}, &sample);
    task.AddFlavors(task.GetDragReference());
    mPlayList.mHeard.clear();
    ASSERT_TRUE(mTable->ItemIsAcceptable(task.GetDragReference(), 1));
    EXPECT_EQ(mTable->ReceiveDragItem(task.GetDragReference(), 1), 0);
  }
  ASSERT_FALSE(mPlayList.mHeard.empty());
  // The table sends the add to the PlayList itself; dropped files go by the application's command
  // 1713 instead.
  EXPECT_EQ(mPlayList.mHeard[0], (HeardCommand{153, kPLPositionInsertionPoint, 0}));
  EXPECT_EQ(mPlayList.GetTracksCount(), 3u);
  EXPECT_EQ(mPlayList.GetTrackByPlayOrder(1)->GetAudioTrackItemLength(), 8820u);  // the whole file, first
  EXPECT_EQ(Rows(), ModelIDs());
  mPlayList.Lock();  // the regions let go of the sample before it goes
  while (mPlayList.GetTracksCount() > 0) mPlayList.DoRemovePlayListTrack(mPlayList.PlayOrderToTrackID(1), 1);
  mPlayList.Unlock();
  sample.Dispose();
}

TEST_F(RegionsTableTest, AnEditorRegionIsTakenOnlyAsATokenOfThisProcess) {
  AddRegions(1);
  CAudioFilePlayer* player = Player("region", 4410);
  // The drag carries this token and not the player's address, so the table can look it up and find
  // out whether it still stands for something.
  const DragObjectToken token = CDragTokens::Register('RgeD', player);
  DragRef drag = nullptr;
  NewDrag(&drag);
  ASSERT_EQ(CDragTokens::AddToDrag(drag, 1, 'RgeD', token), noErr);
  EXPECT_TRUE(mTable->ItemIsAcceptable(drag, 1));
  mPlayList.mHeard.clear();
  // The player has no selected region: nothing to add.
  EXPECT_EQ(mTable->ReceiveDragItem(drag, 1), SInt32(dragNotAcceptedErr));
  EXPECT_TRUE(mPlayList.mHeard.empty());
  // The drag is unchanged, but its token no longer leads anywhere. The answer changes with it,
  // from "nothing to add" to a refusal.
  CDragTokens::Revoke(token);
  EXPECT_FALSE(mTable->ItemIsAcceptable(drag, 1));
  EXPECT_EQ(mTable->ReceiveDragItem(drag, 1), SInt32(kResultRefused));
  DisposeDrag(drag);
  EXPECT_EQ(mPlayList.GetTracksCount(), 1u);
}

TEST_F(RegionsTableTest, AFileThatMustBeConvertedAsksAndIsConvertedNotAdded) {
  const std::string song = Path("home/song.mp3");
  // The file holds plain text, so it has no audio that could be read.
  std::ofstream(song) << "not looked at";
  struct Case {
    const char* name;
    DialogItemIndex answer;
    std::vector<SInt32> commands;
  };
  // OK sends the conversion command and Cancel nothing. In neither case is 1713 sent, so the file
  // as it stands is not added.
  const Case cases[] = {{"OK", 1, {12220}}, {"Cancel", 2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gTableAppCommands.clear();
    // The alert's answer is set before the drop, because the question is asked while the item is
    // being received.
    TBTest::Alert(c.answer);
    DragRef drag = FilesDrag({song});
    ASSERT_TRUE(mTable->ItemIsAcceptable(drag, 1));
    mTable->ReceiveDragItem(drag, 1);
    DisposeDrag(drag);
    std::vector<SInt32> commands;
    for (const auto& [command, path] : gTableAppCommands) commands.push_back(command);
    EXPECT_EQ(commands, c.commands);
    ASSERT_FALSE(TBTest::AlertLog().empty());
    EXPECT_EQ(TBTest::AlertLog().back().message,
              "This audio file needs to be converted to a standard audio file to work with it. Do you wish to proceed?");
    EXPECT_EQ(mPlayList.GetTracksCount(), 0u);
  }
}

TEST_F(RegionsTableTest, ForgedAndForeignDropsAreRefused) {
  AddRegions(2);
  const std::vector<SInt32> before = ModelIDs();
  struct Case {
    const char* name;
    FlavorType flavor;
    DragObjectToken token;
  };
  // This process's own ID with a number that nothing here registered.
  const DragObjectToken forged{UInt32(getpid()), 0x7FFFFFF0u};
  // The ID of another process, so its token cannot belong to anything registered in this one.
  const DragObjectToken foreign{UInt32(getpid()) + 1, 1};
  const Case cases[] = {{"RgeD forged", 'RgeD', forged}, {"RgeD foreign", 'RgeD', foreign},
                        {"SSeD forged", 'SSeD', forged}, {"TpAD foreign", 'TpAD', foreign},
                        {"PtFv forged", 'PtFv', forged}, {"nothing registered", 'RgeD', CDragTokens::NullToken()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPlayList.mHeard.clear();
    DragRef drag = nullptr;
    NewDrag(&drag);
    CDragTokens::AddToDrag(drag, 1, c.flavor, c.token);
    // Tried twice on purpose: the check made while hovering says no, and receiving the item
    // without regard to that check must also fail.
    EXPECT_FALSE(mTable->ItemIsAcceptable(drag, 1));
    const SInt32 result = mTable->ReceiveDragItem(drag, 1);
    // Only "not 0" is asked for, since the code may differ from flavor to flavor; no command heard
    // and the same regions are what counts.
    EXPECT_NE(result, 0);
    DisposeDrag(drag);
    EXPECT_TRUE(mPlayList.mHeard.empty());
    EXPECT_EQ(ModelIDs(), before);
  }
  // Bytes that are no token at all.
  DragRef drag = nullptr;
  NewDrag(&drag);
  // Three bytes are too few for a token's two 32-bit parts, so the size has to be checked before
  // the data is read as one.
  const char junk[3] = {1, 2, 3};
  AddDragItemFlavor(drag, 1, 'RgeD', junk, sizeof(junk), 0);
  EXPECT_FALSE(mTable->ItemIsAcceptable(drag, 1));
  EXPECT_EQ(mTable->ReceiveDragItem(drag, 1), SInt32(kResultRefused));  // no player behind it
  DisposeDrag(drag);
  EXPECT_EQ(ModelIDs(), before);
}

TEST_F(RegionsTableTest, ADropWithNothingToTakeAnswersTheDragManagersCode) {
  DragRef drag = nullptr;
  NewDrag(&drag);
  const char text[] = "hello";
  AddDragItemFlavor(drag, 1, 'TEXT', text, sizeof(text), 0);
  EXPECT_FALSE(mTable->ItemIsAcceptable(drag, 1));
  // A flavor the table does not know gets the Drag Manager's own code, not the refusal given for a
  // bad token.
  EXPECT_EQ(mTable->ReceiveDragItem(drag, 1), SInt32(dragNotAcceptedErr));
  DisposeDrag(drag);
}

// --- Binding ---

TEST_F(RegionsTableTest, TheFourImagesLoadAsPNGs) {
  // Binding in SetUp has loaded them, so nothing is loaded here.
  EXPECT_NE(mTable->GetHeaderImage(), nullptr);
  EXPECT_NE(mTable->GetPlayingImage(), nullptr);
  EXPECT_NE(mTable->GetStoppedImage(), nullptr);
  EXPECT_NE(mTable->GetDragHandleImage(), nullptr);
}

TEST(RegionsTableBundle, TheBundleShipsTheFourImages) {
  // Looks in the source tree and in the built bundle, since a file can be in the first and still
  // not reach the second.
  for (const std::string& folder : {std::string(TPH_SOURCE_DIR) + "/Resources/Images/",
                                   std::string(TPH_BUNDLE_DIR) + "/Resources/Images/"})
  for (const char* name : {"listaBg", "audioOn", "audioOff", "drag"}) {
    // Each image comes in two resolutions, so sixteen files are opened in all.
    for (const char* suffix : {".png", "@2x.png"}) {
      const std::string path = folder + name + suffix;
      SCOPED_TRACE(path);
      std::ifstream file(path, std::ios::binary);
      ASSERT_TRUE(file.good());
      char magic[8] = {};
      file.read(magic, 8);
      // A PNG file starts with an eight-byte signature whose second to fourth bytes are these
      // letters.
      EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    }
  }
}

TEST_F(RegionsTableTest, AnImageThatFailsToLoadEndsTheBindingAndLeavesNoRow) {
  AddRegions(2);
  mTable->ListenFromManager(227, nullptr);
  // Drops the images kept from the first binding; otherwise they would be used again and the
  // failure set up next would never be met.
  CXForgetBundleImages();
  TBTest::FailNext("CGImageCreateWithPNGDataProvider", -50);
  EXPECT_EQ(mTable->SetManager(&mPlayList), -50);
  TableIndexT rows = 0, cols = 0;
  mTable->GetTableSize(rows, cols);
  // Not even the header is left: a failed binding ends with an empty table, while the PlayList
  // keeps its two regions.
  EXPECT_EQ(rows, 0u);
  EXPECT_EQ(mPlayList.GetTracksCount(), 2u);
  // Clears the cache again, so that what this failed load left there does not reach later tests.
  CXForgetBundleImages();
}

// --- Screenshots ---

TEST_F(RegionsTableTest, Screenshots) {
  // Lengths run from 2 to 6 seconds and start again after five regions, so the time columns show
  // varied values.
  for (int i = 0; i < 20; ++i) AddRegion("Region " + std::to_string(i + 1), 44100 * UInt32(2 + i % 5));
  // Two selected rows together and one apart, to show the selection colour both across neighbours
  // and alone.
  for (UInt32 order : {3u, 4u, 9u}) mPlayList.GetTrackByPlayOrder(order)->SetItemSelected(1);
  CPlayListTrackPrms* prms = nullptr;
  ASSERT_TRUE(mPlayList.GetTrackPrmsByID(mPlayList.PlayOrderToTrackID(2), &prms));
  prms->SetFadeInLengthManualModeOn(1);
  ASSERT_EQ(gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayClock), 0);
  mPlayList.SetPlayingState(1);
  SaveTableScreenshots(mTable, "PlayListRegionsTable", 900);
  // The transport is stopped again before the fixture is taken down.
  mPlayList.SetPlayingState(0);
}

}  // namespace
}  // namespace tph::test
