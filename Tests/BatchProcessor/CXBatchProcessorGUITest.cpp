// The Batch Processor's file table over a real engine and editor samples of WAVE files: its cells, its rows
// as the engine's notifications come, the clicks it turns into commands, the drops it takes and its
// screenshots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Drags/CDragTokens.h"
#include "Application/Drags/CSelectionDragTask.h"
#include "BatchProcessor/BatchTestSupport.h"
#include "BatchProcessor/CXBatchProcessorGUI.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Objects/CAppCommandProcessor.h"
#include "Core/Progress/CTimePoller.h"
#include "Support/FilesDrag.h"
#include "Toolbox/Drag.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

namespace tph::test {
namespace {

using Table = CXBatchProcessorGUI;

// Turns 16-bit colour components into an opaque ARGB pixel, scaled by 255/65535 and rounded, which
// is not the same as taking the high byte: 0xBB00 becomes 186 (0xBA), not 0xBB. With one argument
// the grey serves for all three components. A real colour must pass false last, or its green and
// blue are ignored.
UInt32 PixelOf(UInt16 inGrey, UInt16 inGreen = 0, UInt16 inBlue = 0, bool inGreyOnly = true) {
  const auto byte = [](UInt16 c) { return UInt32(std::lround(double(c) * 255.0 / 65535.0)); };
  const UInt16 g = inGreyOnly ? inGrey : inGreen, b = inGreyOnly ? inGrey : inBlue;
  return 0xFF000000u | (byte(inGrey) << 16) | (byte(g) << 8) | byte(b);
}

// An engine that notes every command it is sent with the value its pointer parameter points to (the
// position of an add).
class CNotingBatch : public CBatchProcessor {
public:
  // The command is noted before the base class carries it out. A command that the engine sends
  // itself on the way therefore stands after the one that caused it, as 158 stands after 157 for a
  // Command-click.
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override {
    SInt64 value = 0;
    // The pointer is read as an SInt32 for these commands alone, since other commands pass records
    // or nothing. All the rest except an add are noted with value 0, so 161 appears as {161, 0}.
    if (ioParam != nullptr && (inCommand == 148 || inCommand == 153 || (inCommand >= 157 && inCommand <= 159)))
      value = *static_cast<SInt32*>(ioParam);
    if (ioParam != nullptr && inCommand == kBPCmd_AddItem) value = static_cast<NewItemPrms*>(ioParam)->mPosition;
    heard.emplace_back(inCommand, value);
    return CBatchProcessor::DoCommandSelf(inCommand, ioParam);
  }
  // Commands with their values in order of arrival. Tests clear it just before the action they
  // watch, to get rid of what their own set-up sent.
  std::vector<std::pair<SInt32, SInt64>> heard;
};

class BatchTableTest : public BatchSandbox {
protected:
  void SetUp() override {
    BatchSandbox::SetUp();
    // A failed ASSERT in the base's SetUp only leaves that function, so it has to be checked for
    // here before its members are used.
    if (HasFatalFailure()) return;
    // The engine of these tests notes what it is sent.
    mGUI.SetManager(nullptr);
    // The assignment destroys the engine that the base made, which is why mGUI was detached first
    // and is given the new one below.
    mEngine = std::make_unique<CNotingBatch>();
    ASSERT_EQ(mEngine->Initialize(&mFolder, 0, 4096, 1), 0);
    mGUI.engine = mEngine.get();
    CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
    // In frames mode the time cells hold plain counts. The setter has to be assigned first, since
    // gTimeDisplayerSetter is used here and by the cells.
    gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayFrames);
    // A Rect is given as top, left, bottom, right, so this is 1000 wide and 420 high. The table
    // fills its upper 400, which with rows of 16 makes 25 rows visible.
    const Rect content{60, 60, 60 + 420, 60 + 1000};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &mWindow), noErr);
    ShowWindow(mWindow);
    const CGRect frame = CGRectMake(0, 0, 1000, 400);
    HIViewRef view = nullptr;
    ASSERT_EQ(Table::Create(&view, &frame, HIViewGetRoot(mWindow), &mTable, nullptr), 0);
    ASSERT_EQ(mTable->SetManager(mEngine.get()), 0);
    // Set before AppCommand is installed, because that function is static and reaches the test
    // only through this pointer.
    sTest = this;
    mPreviousProcessor = tph::SetAppCommandProcessor(&AppCommand);
  }
  // The application's processor is put back before sTest is cleared, so AppCommand cannot be
  // called with a null test. The window goes while the engine its table is bound to still exists,
  // before the base's TearDown.
  void TearDown() override {
    tph::SetAppCommandProcessor(mPreviousProcessor);
    if (mWindow != nullptr) DisposeWindow(mWindow);
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    sTest = nullptr;
    BatchSandbox::TearDown();
  }
  // The application's 1663 as it will be: the file opened as an editor sample, added at the position.
  static SInt32 AppCommand(SInt32 inCommand, void* ioParam) {
    // Every command is logged, also those that are not carried out. Anything but an add with a
    // request gets mAppAnswer, 0 unless a test sets it.
    sTest->mAppCommands.push_back(inCommand);
    if (inCommand != 1663 || ioParam == nullptr) return sTest->mAppAnswer;
    auto* request = static_cast<BatchProcessorFileAddPrms*>(ioParam);
    UInt8 path[4096] = {};
    FSRefMakePath(request->mFile, path, sizeof(path));
    sTest->mAppPositions.push_back(request->mPosition);
    CAudioSample* sample = sTest->Open(reinterpret_cast<const char*>(path));
    // The new item is given back in the request, and a null one is reported as kResultBadValue.
    request->mItem = sTest->Add(sample, request->mPosition);
    return request->mItem != nullptr ? 0 : SInt32(kResultBadValue);
  }
  // The cast holds because SetUp replaced the base's engine with a CNotingBatch.
  CNotingBatch& Engine() { return static_cast<CNotingBatch&>(*mEngine); }
  // Keeps the order of arrival and drops all other commands, so a test can compare exact sequences
  // without listing what else the engine was sent.
  std::vector<std::pair<SInt32, SInt64>> Heard(std::initializer_list<SInt32> inCommands) const {
    std::vector<std::pair<SInt32, SInt64>> heard;
    for (const auto& entry : static_cast<const CNotingBatch&>(*mEngine).heard)
      if (std::find(inCommands.begin(), inCommands.end(), entry.first) != inCommands.end()) heard.push_back(entry);
    return heard;
  }
  // Items of 66150 frames each, named one, two...
  void AddItems(int inCount) {
    // The number in a name comes from the items already there, so a second call goes on counting.
    // At 44100 per second, 66150 frames last 1.5 seconds.
    for (int i = 0; i < inCount; ++i) {
      const std::string name = "item" + std::to_string(mEngine->GetTracksCount() + 1) + ".wav";
      Add(Open(Wave(name, {std::vector<SInt16>(66150, 100)})));
    }
  }
  // Reads a cell through what is drawn: the whole view is recorded, and the texts whose starting
  // point lies in the cell are joined in drawing order. The right and bottom edges do not count as
  // inside, so a text starting on a shared edge belongs to one cell only. A text that begins in a
  // cell counts whole, even if it runs past its edge.
  std::string CellText(TableIndexT inRow, TableIndexT inCol) {
    CGRect cell{};
    mTable->GetLocalCellRectD(STableCell(inRow, inCol), cell);
    std::string joined;
    for (const TBDrawingCall& call : TBTest::RecordDrawing(mTable->GetViewRef())) {
      if (call.text.empty() || call.args.size() < 2) continue;
      const double x = call.args[0], y = call.args[1];
      if (x >= cell.origin.x && x < cell.origin.x + cell.size.width && y >= cell.origin.y &&
          y < cell.origin.y + cell.size.height)
        joined += call.text;
    }
    return joined;
  }
  HIPoint CellCentre(TableIndexT inRow, TableIndexT inCol) {
    CGRect cell{};
    mTable->GetLocalCellRectD(STableCell(inRow, inCol), cell);
    return HIPoint{cell.origin.x + cell.size.width / 2, cell.origin.y + cell.size.height / 2};
  }
  // The offsets are counted from the cell's top left corner, so the same offsets hit the same spot
  // in every row.
  UInt32 Probe(TableIndexT inRow, TableIndexT inCol, int inDX, int inDY) {
    CGRect cell{};
    mTable->GetLocalCellRectD(STableCell(inRow, inCol), cell);
    return TBTest::Pixel(mTable->GetViewRef(), int(cell.origin.x) + inDX, int(cell.origin.y) + inDY);
  }
  // Item IDs are places in the list, from 1 up, so this gives the names in list order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (SInt32 id = 1; id <= SInt32(mEngine->GetTracksCount()); ++id) names.push_back(Name(id));
    return names;
  }

  // Null outside a running test; the link from the static AppCommand to the fixture.
  static inline BatchTableTest* sTest = nullptr;
  WindowRef mWindow = nullptr;
  Table* mTable = nullptr;
  tph::AppCommandProcessor mPreviousProcessor = nullptr;
  std::vector<SInt32> mAppCommands;
  std::vector<SInt32> mAppPositions;
  SInt32 mAppAnswer = 0;
};

// --- Cells ---

TEST(BatchTableTexts, PlacesWithThreeDigitsAndTheHeadersWithAndWithoutTheList) {
  // Three digits are a minimum, not a limit: 7 is padded to "007", while 1000 keeps all four.
  const std::pair<SInt32, const char*> places[] = {{7, "007"}, {42, "042"}, {123, "123"}, {1000, "1000"}};
  for (const auto& [id, text] : places) EXPECT_EQ(Table::FormatID(id), text);
  const char* headers[] = {"", "ID", "Name", "Format", "Rate (Hz)", "Bits", "Channels", "Length", "From", "To",
                           "File Path"};
  // The program's list, then none at all: the English names; column 1 has none either way.
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("tph-no-lists-" + std::to_string(getpid()));
  // The process ID in the folder's name keeps test processes running at the same time out of each
  // other's way.
  std::filesystem::create_directories(empty);
  for (const std::string& dir : {ResourcesDir() + "/Rsrc", empty.string()}) {
    SCOPED_TRACE(dir);
    ResourcesTesting::SetAppResourceDir(dir);
    for (TableIndexT col = 1; col <= Table::kColumnCount; ++col) EXPECT_EQ(Table::HeaderText(col), headers[col - 1]);
  }
  // The resource folder is a global setting. It is reset before the empty folder it last pointed
  // to is deleted.
  ResourcesTesting::Reset();
  std::filesystem::remove_all(empty);
}

TEST_F(BatchTableTest, AnItemsCellsInTheFourTimeModes) {
  Add(Open(Wave("tone.wav", {std::vector<SInt16>(66150, 100), std::vector<SInt16>(66150, 50)})));
  // Row 1 is the header, so item n stands on row n + 1.
  ASSERT_EQ(mTable->GetRowCount(), 2u);
  EXPECT_EQ(CellText(2, Table::kIDColumn), "001");
  EXPECT_EQ(CellText(2, Table::kNameColumn), "tone");
  EXPECT_EQ(CellText(2, Table::kFormatColumn), "WAVE");
  EXPECT_EQ(CellText(2, Table::kRateColumn), "44100");
  EXPECT_EQ(CellText(2, Table::kBitsColumn), "16");
  EXPECT_EQ(CellText(2, Table::kChannelsColumn), "Stereo");
  EXPECT_NE(CellText(2, Table::kPathColumn).find("tone.wav"), std::string::npos);
  // 66150 frames at 44100 are 1.5 seconds, or 1500 milliseconds. The item covers its whole file,
  // so "To" reads the same as the length in each mode.
  const std::pair<SInt16, const char*> modes[] = {
      {kTimeDisplayClock, "00:00:01:500"}, {2, "1.50"}, {3, "1500"}, {kTimeDisplayFrames, "66150"}};
  for (const auto& [mode, text] : modes) {
    SCOPED_TRACE(text);
    ASSERT_EQ(gTimeDisplayerSetter->SetDisplayMode(mode), 0);
    EXPECT_EQ(CellText(2, Table::kLengthColumn), text);
    EXPECT_EQ(CellText(2, Table::kToColumn), text);
  }
  // The loop above ends in frames mode, which is why the start is a bare "0".
  EXPECT_EQ(CellText(2, Table::kFromColumn), "0");
  // The header texts of the program's list.
  EXPECT_EQ(CellText(1, Table::kRateColumn), "Rate (Hz)");
  EXPECT_EQ(CellText(1, Table::kProcessingColumn), "");
}

TEST_F(BatchTableTest, ALongPathIsCutInTheMiddleAndNamesThatAreNotUTF8Draw) {
  const std::string folder = "home/" + std::string(200, 'd');
  std::filesystem::create_directories(Path(folder));
  // Wave takes names relative to the home folder, so the leading "home/" (five characters) is
  // taken off.
  Add(Open(Wave(folder.substr(5) + "/long.wav", {std::vector<SInt16>(441, 1)})));
  Add(Open(Wave("caf\xE9\x01.wav", {std::vector<SInt16>(441, 1)})));
  ASSERT_EQ(mTable->GetRowCount(), 3u);
  const std::string path = CellText(2, Table::kPathColumn);
  EXPECT_FALSE(path.empty());
  // The folder's name alone has 200 characters, so a shorter text proves that the path was cut.
  EXPECT_LT(path.size(), 200u);
  EXPECT_NE(path.find("\xE2\x80\xA6"), std::string::npos);  // the ellipsis
  EXPECT_EQ(path.find('\x01'), std::string::npos);
  // Byte E9 followed by 01 is not valid UTF-8, so the name is read as Mac Roman, where E9 is a
  // capital E with grave accent, C3 88 in UTF-8.
  EXPECT_EQ(CellText(3, Table::kNameColumn), "caf\xC3\x88 ");  // Mac Roman, the control character a space
}

TEST_F(BatchTableTest, TheColoursOfHeaderRowsAndSelection) {
  AddItems(3);
  // Item 3 is on row 4, which must show the selection's grey below instead of a plain row's.
  ASSERT_EQ(mEngine->DoSelectItem(3, 1), 0);
  EXPECT_EQ(Probe(1, Table::kPathColumn, 300, 8), PixelOf(0x5900, 0x9A00, 0x9900, false));
  // Unselected rows alternate between two greys, here on rows 2 and 3. Offset 8 is the middle of a
  // 16-high row, clear of the line at offset 0.
  EXPECT_EQ(Probe(2, Table::kPathColumn, 300, 8), PixelOf(0xBB00));
  EXPECT_EQ(Probe(3, Table::kPathColumn, 300, 8), PixelOf(0xB200));
  EXPECT_EQ(Probe(4, Table::kPathColumn, 300, 8), PixelOf(0x7500));
  EXPECT_EQ(Probe(3, Table::kPathColumn, 300, 0), PixelOf(0xA300));  // the line along a row's top
  // The header and three items end at 64, so 104 is well below them.
  EXPECT_EQ(TBTest::Pixel(mTable->GetViewRef(), 700, 16 * 6 + 8), PixelOf(0xA300));  // below the rows
}

// Stands in for the replace dialog, so no modal loop runs during the test. False together with the
// cancel code makes the engine end its run at that item.
Boolean CancellingAsker(SInt32* ioCode) {
  *ioCode = kBPDialogCancelled;
  return false;
}

// The table keeps its drawing here as the desktop keeps a window's: what it shows is what it was asked to
// draw again, so that a mark the table forgot to take away stays in sight.
TEST_F(BatchTableTest, TheProcessingMarkShowsOnTheProcessedRowAloneAndGoesAtTheRunsEnd) {
  struct Case {
    const char* name;
    SInt32 command;
    std::vector<SInt32> selected;
    const char* existingOutput;  // its replace question cancelled: the run ends with -128, telling nothing
    SInt16 result;
    std::vector<SInt32> processed;  // the items under processing, each as its status came
  };
  const Case cases[] = {
      {"every item", kBPCmd_ProcessAll, {}, nullptr, 0, {1, 2, 3}},
      {"the selected ones", kBPCmd_ProcessSelected, {1, 3}, nullptr, 0, {1, 3}},
      {"a run cancelled at the second item", kBPCmd_ProcessAll, {}, "item2.wav", -128, {1, 2}},
  };
  ASSERT_EQ(HIViewChangeFeatures(mTable->GetViewRef(), kHIViewFeatureKeepsDrawing, 0), noErr);
  AddItems(3);
  // Format 2 writes WAVE files, so item 2's output is named item2.wav, the name the cancelled case
  // puts in the way beforehand.
  CBatchProcessor::OutFilePrms wave{2, -1, 1, 16, 0, {}, -1, 4};
  ASSERT_EQ(mEngine->DoCommand(kBPCmd_SetFileFormat, &wave), 0);
  // The asker is set for all engines, so the earlier one is kept and put back at the end.
  const CBatchProcessor::ReplaceAsker previous = CBatchProcessor::SetReplaceAsker(CancellingAsker);
  // Compares a pixel in the middle of the cell with one near its corner. Where nothing is drawn
  // both have the row's colour, so the test works on either grey and on selected rows.
  const auto marked = [&](TableIndexT inRow) {
    return Probe(inRow, Table::kProcessingColumn, 7, 9) != Probe(inRow, Table::kProcessingColumn, 1, 2);
  };
  // The rows that show the mark.
  const auto shown = [&] {
    std::vector<SInt32> items;
    for (SInt32 id = 1; id <= 3; ++id)
      if (marked(TableIndexT(id + 1))) items.push_back(id);
    return items;
  };
  ASSERT_EQ(shown(), std::vector<SInt32>{});
  struct Watcher : CManagerGUI {
    std::function<void()> onStatus;
    SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
      if (inMessage == kBPMsg_StatusText && onStatus) onStatus();
      return 0;
    }
  } watcher;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes back the selection of the case before.
    ASSERT_EQ(mEngine->DoSelectAllItems(0), 0);
    for (SInt32 id : c.selected) ASSERT_EQ(mEngine->DoSelectItem(id, 1), 0);
    // The outputs of the case before would raise the replace question again, and the asker would
    // cancel a run that should finish.
    for (const auto& entry : std::filesystem::directory_iterator(Path("home/out"))) std::filesystem::remove(entry);
    if (c.existingOutput != nullptr) MakeFile(std::string("home/out/") + c.existingOutput, "old");
    // The table hears each status before the watcher, which looks as the status comes.
    std::vector<SInt32> processed;
    std::vector<std::vector<SInt32>> seen;
    // Notes the item the engine is working on together with the marks visible at that moment.
    // Statuses that come while the state is not 1 are skipped.
    watcher.onStatus = [&] {
      if (mEngine->GetProcessingState() != 1) return;
      processed.push_back(mEngine->GetItemUnderProcessingID());
      seen.push_back(shown());
    };
    watcher.SetManager(mEngine.get());
    EXPECT_EQ(mEngine->DoCommand(c.command, nullptr), c.result);
    // Unbound right after the run, because onStatus refers to vectors that live for this case
    // only.
    watcher.SetManager(nullptr);
    EXPECT_EQ(processed, c.processed);
    // Must hold before the loop below, which uses one index for both lists.
    ASSERT_EQ(seen.size(), processed.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], std::vector<SInt32>{processed[i]}) << "status " << i;
    // The engine's state after the run: the finished run tells it; a failed one leaves it to the next poll.
    EventRecord poll = CTimePoller::MakeTimePollEvent();
    // The cancelled run sends no closing message, so the mark goes away only when the poll makes
    // the table look at the engine's state.
    if (c.result != 0) mTable->DoTimePoll(&poll);
    EXPECT_EQ(shown(), std::vector<SInt32>{});
    EXPECT_EQ(mTable->GetMarkedRow(), 0u);
  }
  CBatchProcessor::SetReplaceAsker(previous);
}

// --- Rows ---

TEST_F(BatchTableTest, RowsFollowTheEnginesAddsAndRemovals) {
  AddItems(3);
  ASSERT_EQ(Names(), (std::vector<std::string>{"item1", "item2", "item3"}));
  EXPECT_EQ(mTable->GetRowCount(), 4u);
  // Position 1 puts the item before all others, on row 2 under the header. Position 99, further
  // down, is past the end and simply appends.
  Add(Open(Wave("first.wav", {std::vector<SInt16>(441, 1)})), 1);
  EXPECT_EQ(mTable->GetRowCount(), 5u);
  EXPECT_EQ(CellText(2, Table::kNameColumn), "first");
  Add(Open(Wave("last.wav", {std::vector<SInt16>(441, 1)})), 99);
  EXPECT_EQ(CellText(6, Table::kNameColumn), "last");
  // The list is now first, item1, item2, item3, last. Removing the second moves item2 up to row 3.
  SInt32 second = 2;
  ASSERT_EQ(mEngine->DoCommand(kBPCmd_RemoveItemAt, &second), 0);
  EXPECT_EQ(mTable->GetRowCount(), 5u);
  EXPECT_EQ(CellText(3, Table::kNameColumn), "item2");
  // An index outside the rows: 2397, nothing changes.
  for (SInt16 index : {SInt16(0), SInt16(5), SInt16(-3)}) {
    EXPECT_EQ(mTable->DoRemoveTrackRow(index), SInt32(kResultBadValue));
    EXPECT_EQ(mTable->GetRowCount(), 5u);
  }
  // An add the engine refused (no owner) makes no row.
  CBatchProcessor::NewItemPrms refused{1, nullptr, nullptr, nullptr};
  // The engine answers 0 although it adds nothing, so the table cannot go by that answer alone
  // when it makes rows.
  ASSERT_EQ(mEngine->DoCommand(kBPCmd_AddItem, &refused), 0);
  EXPECT_EQ(mTable->GetRowCount(), 5u);
  // Row and ID differ by one: row 3 is item 2. The header and rows past the end give 0, which is
  // no item's ID. In the other direction an ID that is too large, 40, is held at the last row, 5.
  EXPECT_EQ(mTable->RowIndexToTrackID(3), 2);
  EXPECT_EQ(mTable->RowIndexToTrackID(1), 0);
  EXPECT_EQ(mTable->RowIndexToTrackID(9), 0);
  EXPECT_EQ(mTable->TrackPlayOrderToRowIndex(2), 3u);
  EXPECT_EQ(mTable->TrackPlayOrderToRowIndex(40), 5u);
  ASSERT_EQ(mEngine->DoCommand(kBPCmd_ClearTable, nullptr), 0);
  EXPECT_EQ(mTable->GetRowCount(), 1u);
}

TEST_F(BatchTableTest, RebindingEmptiesTheTableFirstAndScrollsOn177) {
  AddItems(30);
  EXPECT_EQ(mTable->GetRowCount(), 31u);
  SInt32 last = 30;
  // 31 rows of 16 are 496 high in a view of 400, so the last row is out of sight until the table
  // scrolls by at least 96.
  mTable->ListenFromManager(177, &last);
  CGRect cell{};
  mTable->GetLocalCellRectD(STableCell(31, 1), cell);
  EXPECT_LE(cell.origin.y + cell.size.height, 400.0);
  CBatchProcessor other;
  ASSERT_EQ(mTable->SetManager(&other), 0);
  EXPECT_EQ(mTable->GetRowCount(), 1u);
  // The table lets go of the local engine before that is destroyed at the end of the test.
  ASSERT_EQ(mTable->SetManager(nullptr), 0);
  EXPECT_EQ(CellText(1, Table::kNameColumn), "");  // without an engine nothing is drawn
}

// --- Clicks ---

TEST_F(BatchTableTest, ClicksSelectThroughTheEngine) {
  AddItems(6);
  Engine().heard.clear();
  TBTest::ClickAt(mTable->GetViewRef(), CellCentre(6, Table::kNameColumn));  // item 5
  TBTest::RunInput();
  // A plain click sends 161, which clears the selection, and then selects the item. The clicked
  // item becomes the anchor for later Shift-clicks.
  EXPECT_EQ(Heard({157, 158, 161}), (std::vector<std::pair<SInt32, SInt64>>{{161, 0}, {158, 5}}));
  EXPECT_EQ(mTable->GetSelectionAnchor(), 5);
  // Puts a second between the clicks, so that they are not taken for a double-click.
  TBTest::AdvanceTicks(60);
  Engine().heard.clear();
  TBTest::ClickAt(mTable->GetViewRef(), CellCentre(3, Table::kNameColumn), shiftKey);  // item 2
  TBTest::RunInput();
  // The range from the anchor, 5, to the clicked item, 2, is sent in rising order after a clear.
  // The anchor stays at 5, so another Shift-click would extend from there and not from 2.
  EXPECT_EQ(Heard({157, 158, 161}),
            (std::vector<std::pair<SInt32, SInt64>>{{161, 0}, {158, 2}, {158, 3}, {158, 4}, {158, 5}}));
  for (SInt32 id = 1; id <= 6; ++id) EXPECT_EQ(mEngine->IsItemSelected(id) != 0, id >= 2 && id <= 5) << id;
  EXPECT_EQ(mTable->GetSelectionAnchor(), 5);
  TBTest::AdvanceTicks(60);
  Engine().heard.clear();
  // A Command-click sends no 161: items 2 to 5 stay selected beside 6, and the anchor does not
  // move.
  TBTest::ClickAt(mTable->GetViewRef(), CellCentre(7, Table::kNameColumn), cmdKey);  // item 6
  TBTest::RunInput();
  // The engine carries the toggle out as a select.
  EXPECT_EQ(Heard({157, 158, 161}), (std::vector<std::pair<SInt32, SInt64>>{{157, 6}, {158, 6}}));
  EXPECT_TRUE(mEngine->IsItemSelected(6));
  EXPECT_TRUE(mEngine->IsItemSelected(2));
  EXPECT_EQ(mTable->GetSelectionAnchor(), 5);
  TBTest::AdvanceTicks(60);
  Engine().heard.clear();
  // The header is no item, so a click there must neither select nor clear.
  TBTest::ClickAt(mTable->GetViewRef(), CellCentre(1, Table::kNameColumn));
  TBTest::RunInput();
  EXPECT_TRUE(Heard({157, 158, 161}).empty());
}

// --- Drops ---

TEST_F(BatchTableTest, DroppedFilesLandAtTheLineTheyWereDroppedOn) {
  AddItems(2);
  // The files are only written, not opened: the table must have them added through the
  // application's command 1663.
  Wave("one.wav", {std::vector<SInt16>(441, 1)});
  Wave("two.wav", {std::vector<SInt16>(441, 1)});
  struct Case {
    const char* name;
    float y;  // in the table
    std::vector<std::string> files;
    SInt32 line;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"on the first data row", 16 + 5, {"one"}, 1, {"one", "item1", "item2"}},
      {"below the last row", 200, {"one"}, 3, {"item1", "item2", "one"}},
      {"two on the second data row", 32 + 5, {"one", "two"}, 2, {"item1", "one", "two", "item2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Goes back to item1 and item2. While more than two items are left, at least one of the first
    // three does not start with "item", so the inner loop finds one to remove.
    while (mEngine->GetTracksCount() > 2) {
      SInt32 id = 1;
      for (; id <= 3 && Name(id).rfind("item", 0) == 0; ++id) {}
      mEngine->DoCommand(kBPCmd_RemoveItemAt, &id);
    }
    Engine().heard.clear();
    mAppPositions.clear();
    std::vector<std::string> paths;
    for (const std::string& file : c.files) paths.push_back(Path("home/" + file + ".wav"));
    DragRef drag = FilesDrag(paths);
    // The place of the drop is set beforehand, since TrackDrag runs the drag to its end before it
    // returns.
    TBTest::Drop(mTable->GetViewRef(), HIPoint{400, c.y});
    EventRecord press{mouseDown, 0, 0, Point{100, 100}, 0};
    RgnHandle region = NewRgn();
    TrackDrag(drag, &press, region);
    DisposeRgn(region);
    DisposeDrag(drag);
    const auto lines = Heard({148});
    ASSERT_FALSE(lines.empty());
    // Command 148 carries the line to the engine and may come more than once during a drag; the
    // last one has to be the line of the drop.
    EXPECT_EQ(lines.back().second, c.line);
    // The first file goes to the line itself. The second must follow it and not push it down,
    // which the order of the names shows.
    EXPECT_EQ(mAppPositions.front(), c.line);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(mTable->GetRowCount(), mEngine->GetTracksCount() + 1);
  }
}

TEST_F(BatchTableTest, ASelectionDraggedFromAnEditorAddsExactlyThatRange) {
  AddItems(1);
  CAudioSample* sample = Open(Wave("sel.wav", {std::vector<SInt16>(8820, 3)}));
  struct Case {
    const char* name;
    UInt32 start, end;
    UInt32 length;
  };
  // A selection from 441 to 1323 is 882 frames long. An empty one, 0 to 0, stands for the whole
  // file of 8820.
  const Case cases[] = {{"a selection", 441, 1323, 882}, {"no selection", 0, 0, 8820}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAudioSelection selection(0, c.start, c.end);
    ASSERT_EQ(sample->DoSetSelection(&selection, 0), 0);
    const EventRecord press{mouseDown, 0, 0, Point{100, 100}, 0};
    CSelectionDragTask task(press, Rect{100, 100, 116, 200}, sample);
    task.AddFlavors(task.GetDragReference());
    ASSERT_TRUE(mTable->ItemIsAcceptable(task.GetDragReference(), 1));
    const UInt32 before = mEngine->GetTracksCount();
    // The answer is the same as for a refused drag, although the item is added. Only the engine's
    // count tells the two apart.
    EXPECT_EQ(mTable->ReceiveDragItem(task.GetDragReference(), 1), SInt32(dragNotAcceptedErr));  // no 1663 sent
    ASSERT_EQ(mEngine->GetTracksCount(), before + 1);
    EXPECT_EQ(mEngine->GetItemLength(SInt32(before + 1)), c.length);
    EXPECT_EQ(mEngine->GetItemStart(SInt32(before + 1)), c.start);
    EXPECT_EQ(mTable->GetRowCount(), mEngine->GetTracksCount() + 1);
  }
}

TEST_F(BatchTableTest, AnEditorRegionOnlyAsATokenOfThisProcess) {
  CAudioSample* sample = Open(Wave("reg.wav", {std::vector<SInt16>(8820, 3)}));
  // The region runs from 1000 to 3000, which makes the item below start at 1000 and be 2000 long.
  AudioRegionParams added{0, 1000, 3000, nullptr, nullptr};
  ASSERT_EQ(sample->DoCommand(kCmdAddRegion, &added), 0);  // the new region is selected
  ASSERT_NE(sample->GetSelectedAudioRegion(), nullptr);
  const DragObjectToken token = CDragTokens::Register('RgeD', static_cast<CAudioFilePlayer*>(sample));
  DragRef drag = nullptr;
  NewDrag(&drag);
  ASSERT_EQ(CDragTokens::AddToDrag(drag, 1, 'RgeD', token), noErr);
  EXPECT_TRUE(mTable->ItemIsAcceptable(drag, 1));
  mTable->ReceiveDragItem(drag, 1);
  ASSERT_EQ(mEngine->GetTracksCount(), 1u);
  EXPECT_EQ(mEngine->GetItemStart(1), 1000u);
  EXPECT_EQ(mEngine->GetItemLength(1), 2000u);
  // The drag still carries the token's bytes, but after this they lead to no object. The second
  // drop must therefore add nothing, and the count stays at 1.
  CDragTokens::Revoke(token);
  EXPECT_FALSE(mTable->ItemIsAcceptable(drag, 1));
  mTable->ReceiveDragItem(drag, 1);
  DisposeDrag(drag);
  EXPECT_EQ(mEngine->GetTracksCount(), 1u);
  // A token of another process, a forged one.
  for (const DragObjectToken& bad : {DragObjectToken{UInt32(getpid()) + 1, 1}, DragObjectToken{UInt32(getpid()), 0x7FFFFFF0u}}) {
    // The first token has a process ID other than this one's; the second has the right process ID
    // with a number that was not handed out here.
    NewDrag(&drag);
    CDragTokens::AddToDrag(drag, 1, 'RgeD', bad);
    EXPECT_FALSE(mTable->ItemIsAcceptable(drag, 1));
    EXPECT_EQ(mTable->ReceiveDragItem(drag, 1), SInt32(dragNotAcceptedErr));
    DisposeDrag(drag);
  }
  EXPECT_EQ(mEngine->GetTracksCount(), 1u);
}

TEST_F(BatchTableTest, AnMP3AsksForConversionAndIsNotAdded) {
  const std::string song = Path("home/song.mp3");
  // The content is plain text, so the question below is asked without the file being valid MP3
  // data.
  std::ofstream(song) << "not looked at";
  // Button 1 agrees and sends 12220 to the application, button 2 sends nothing. In both cases the
  // file stays out of the table.
  const std::pair<DialogItemIndex, std::vector<SInt32>> cases[] = {{1, {12220}}, {2, {}}};
  for (const auto& [answer, commands] : cases) {
    mAppCommands.clear();
    // The answer has to be waiting before the drop, because the alert is shown inside
    // ReceiveDragItem.
    TBTest::Alert(answer);
    DragRef drag = FilesDrag({song});
    ASSERT_TRUE(mTable->ItemIsAcceptable(drag, 1));
    EXPECT_EQ(mTable->ReceiveDragItem(drag, 1), SInt32(dragNotAcceptedErr));
    DisposeDrag(drag);
    EXPECT_EQ(mAppCommands, commands);
    ASSERT_FALSE(TBTest::AlertLog().empty());
    EXPECT_EQ(TBTest::AlertLog().back().message,
              "This audio file needs to be converted to a standard audio file to work with it. Do you wish to proceed?");
    EXPECT_EQ(mEngine->GetTracksCount(), 0u);
  }
}

TEST_F(BatchTableTest, FilesThatVanishedOrAreNotAudioAreNotTaken) {
  std::ofstream(Path("home/notes.txt")) << "text";
  Wave("gone.wav", {std::vector<SInt16>(441, 1)});
  DragRef drag = FilesDrag({Path("home/gone.wav"), Path("home/notes.txt")});
  // The file has to exist while the drag is built and be gone when the table looks at it.
  std::filesystem::remove(Path("home/gone.wav"));
  for (DragItemRef item : {DragItemRef(1), DragItemRef(2)}) {
    EXPECT_FALSE(mTable->ItemIsAcceptable(drag, item));
    EXPECT_EQ(mTable->ReceiveDragItem(drag, item), SInt32(dragNotAcceptedErr));
  }
  DisposeDrag(drag);
  EXPECT_TRUE(mAppCommands.empty());
  EXPECT_EQ(mEngine->GetTracksCount(), 0u);
  // Without an engine nothing is taken.
  ASSERT_EQ(mTable->SetManager(nullptr), 0);
  drag = FilesDrag({Path("home/notes.txt")});
  // The missing engine is reported with its own code, not as a drag that was not acceptable.
  EXPECT_EQ(mTable->ReceiveDragItem(drag, 1), SInt32(kResultMissingObject));
  DisposeDrag(drag);
}

TEST_F(BatchTableTest, TheDividingLineOfAPoint) {
  AddItems(3);
  // The line is y divided by 16, held between 1 and the number of items plus one. With three items
  // 49 gives 3, a point on the header gives 1, and 300 gives 4.
  const std::pair<float, TableIndexT> cases[] = {{0, 1}, {5, 1}, {17, 1}, {33, 2}, {49, 3}, {65, 4}, {300, 4}};
  for (const auto& [y, line] : cases) {
    TableIndexT got = 0;
    ASSERT_EQ(mTable->GetDividingLineGivenPoint(CGPoint{100, y}, got), 0);
    EXPECT_EQ(got, line) << y;
  }
}

// --- Screenshots ---

TEST_F(BatchTableTest, Screenshots) {
  const UInt32 rates[] = {44100, 48000, 22050, 96000};
  for (int i = 0; i < 12; ++i) {
    // Every third file is mono and each is 4410 frames longer than the one before, so the channel
    // and length columns vary in the picture.
    std::vector<std::vector<SInt16>> channels(i % 3 == 0 ? 1 : 2, std::vector<SInt16>(4410 * (i + 1), 10));
    Add(Open(Wave("Take " + std::to_string(i + 1) + ".wav", channels, rates[i % 4])));
  }
  for (SInt32 id : {3, 4, 9}) mEngine->DoSelectItem(id, 1);
  ASSERT_EQ(gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayClock), 0);
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  std::filesystem::create_directories(folder);
  const struct {
    TBTest::ColorScheme scheme;
    const char* suffix;
  } schemes[] = {{TBTest::ColorScheme::kLight, "light"}, {TBTest::ColorScheme::kDark, "dark"}};
  // One item under processing: the shot is taken while the run works on it.
  struct Shooter : CManagerGUI {
    std::function<void()> shoot;
    SInt16 ListenFromManager(SInt32 inMessage, const void*) override {
      if (inMessage == kBPMsg_StatusText && shoot) shoot();
      return 0;
    }
  } shooter;
  int shots = 0;
  shooter.shoot = [&] {
    // Both pictures are taken during the first status for item 5. The count then keeps further
    // statuses for the same item from taking them again.
    if (mEngine->GetProcessingState() != 1 || mEngine->GetItemUnderProcessingID() != 5 || shots > 0) return;
    for (const auto& s : schemes) {
      TBTest::SetColorScheme(s.scheme);
      const TBTest::Image image = TBTest::Render(mTable->GetViewRef());
      EXPECT_TRUE(image.Save(folder + "BatchProcessorTable-" + s.suffix + ".png"));
      ++shots;
    }
  };
  shooter.SetManager(mEngine.get());
  ASSERT_EQ(mEngine->DoCommand(kBPCmd_ProcessAll, nullptr), 0);
  shooter.SetManager(nullptr);
  // The last picture left the dark scheme on; light is restored for other tests.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
  EXPECT_EQ(shots, 2);
}

}  // namespace
}  // namespace tph::test
