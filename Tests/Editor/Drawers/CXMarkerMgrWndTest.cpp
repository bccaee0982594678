// The marker drawer over a real player: its rows as markers and regions come and go, the cells it redraws,
// the times it shows in every mode, the clicks, double-click dialogs, buttons and drops that command the
// player, the references it holds, and its screenshots.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CTransportUser.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CManagerGUI.h"
#include "CoreFoundation/CFString.h"
#include "Editor/Drawers/CXDrawerCells.h"
#include "Editor/Drawers/CXMarkerManagerGUI.h"
#include "Editor/Drawers/CXMarkerMgrWnd.h"
#include "Editor/EditorTestSupport.h"
#include "GUI/Toolkit/Dialogs/CXTextInputDLG.h"
#include "GUI/Toolkit/Dialogs/WhileModal.h"
#include "Toolbox/Drag.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"

namespace {

using editor_test::PixelOf;
using Gui = CXMarkerManagerGUI;

using editor_test::HeardCommands;

// The table with its redraws recorded: the cells (exposed row, column) and the whole-table redraws.
class CXRecordingMarkerGUI : public CXMarkerManagerGUI {
public:
  // The recorder adds no set-up of its own, so whatever the base table does with the view holds
  // for it as well.
  explicit CXRecordingMarkerGUI(HIViewRef inView) : CXMarkerManagerGUI(inView) {}
  // The ID is made on the first call and the same reference comes back from then on, so
  // RegisterClass registers under the very value that later calls return.
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXRecordingMarkerGUI");
    return sID;
  }
  // The template argument names the recording type, so a view made under this ID is the recorder
  // and not the plain table.
  static OSStatus RegisterClass() { return RegisterViewClass<CXRecordingMarkerGUI>(GetClassID()); }
  // Recording comes first and the call then goes on to the base, so the table still redraws as
  // usual. If a base refresh works through another of these overrides, that one is recorded as
  // well, since all three are virtual.
  void RefreshCell(const STableCell& inCell) override {
    cells.push_back(inCell);
    CXMarkerManagerGUI::RefreshCell(inCell);
  }
  void RefreshTable() override {
    ++tables;
    CXMarkerManagerGUI::RefreshTable();
  }
  // The row is kept as it was passed in: a refresh of what lies below group row 10 is recorded as
  // 10, not as the first row redrawn.
  void RefreshRowsDownFrom(TableIndexT inRow) override {
    downFrom.push_back(inRow);
    CXMarkerManagerGUI::RefreshRowsDownFrom(inRow);
  }
  // Empties all three records together. It has to run between a preparation and the change under
  // test, because binding, adding and folding may leave redraws of their own.
  void Forget() {
    cells.clear();
    downFrom.clear();
    tables = 0;
  }
  // Repeated refreshes of one cell give repeated entries. The redraw test compares the number of
  // entries too, so drawing the same cell twice fails it.
  std::vector<STableCell> cells;
  std::vector<TableIndexT> downFrom;
  int tables = 0;
};

// Turns a Pascal string into a std::string: byte 0 holds the length and the text starts at byte 1,
// so the bytes 1, 'M' give "M" and a length of 0 gives "". The bytes are not converted; a Mac OS
// Roman name stays in that encoding.
std::string Name(ConstStr255Param inName) { return std::string(reinterpret_cast<const char*>(inName + 1), inName[0]); }

// Fixture with a silent player, a parent window, the drawer on its left edge and a listener for
// the player's commands. Tests change the player and then look at mTable, so the path from the
// player's broadcast to the table's rows is exercised as well. With no markers added, the generic
// markers group is row 10 and the regions group row 11; each generic marker moves the regions down
// by one row.
class MarkerDrawerTest : public editor_test::SampleViewTest {
protected:
  void SetUp() override {
    TBTest::Reset();
    SampleViewTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so its failure has to be
    // asked for here before anything is built on it.
    if (HasFatalFailure()) return;
    TBSetNibRoot("");  // the drawer from the program's own nib
    // The setter is in place before the drawer is made, and TearDown releases it after the drawer
    // is gone. Frames mode makes the times plain frame numbers, so tests can type and compare them
    // without conversion.
    CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
    gTimeDisplayerSetter->SetDisplayMode(kTimeDisplayFrames);
    // One channel of 44100 zero samples. At the 44100 frames a second that the time test counts
    // with, this is one second of sound.
    mSample = Sample("drawer.wav", {std::vector<SInt16>(kFrames, 0)});
    ASSERT_NE(mSample, nullptr);
    // A Rect lists top, left, bottom, right, so the window is 720 wide and 480 high. Its left edge
    // at 400 leaves room for a drawer, which the screenshot test expects to be at most 320 wide.
    const Rect content{100, 400, 100 + 480, 400 + 720};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &mParent), noErr);
    ShowWindow(mParent);
    mDrawer = std::make_unique<CXMarkerMgrWnd>(mParent, kWindowEdgeLeft);
    ASSERT_EQ(mDrawer->SetDrawerOffsets(0, 16), noErr);
    // Initialize binds the table to the player, which is why the table is fetched after it.
    ASSERT_EQ(mDrawer->Initialize(mSample), 0);
    mTable = mDrawer->GetMarkerManagerGUI();
    ASSERT_NE(mTable, nullptr);
    mDrawer->Show();
    // Listening starts last, so commands given while the fixture is built do not show up in a
    // test's record.
    mHeard.SetManager(mSample);
  }
  void TearDown() override {
    // Taken down in the reverse of the making: the listener lets go of the player, then the drawer
    // goes before the parent window it hangs on, then the time setter. Google Test calls TearDown
    // even after a fatal failure in SetUp, hence the check for a window that was never made.
    mHeard.SetManager(nullptr);
    mDrawer.reset();
    if (mParent != nullptr) DisposeWindow(mParent);
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    SampleViewTest::TearDown();
  }

  // Adds the marker by a command to the player, not by a call to the table, so the new row has to
  // arrive through the player's notice. The C string is repacked with its length in byte 0, so it
  // may be at most 255 bytes long. The marker comes back in the parameter block; the player keeps
  // it, and the caller must not release it.
  CAudioMarker* AddMarker(UInt32 inFrame, const char* inName = nullptr) {
    Str255 name{};
    if (inName != nullptr) {
      name[0] = static_cast<unsigned char>(std::strlen(inName));
      std::memcpy(name + 1, inName, name[0]);
    }
    MarkerPositionParams params{0, 2, inFrame, inName != nullptr ? name : nullptr, nullptr};
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. The test goes on after a refusal.
    EXPECT_EQ(mSample->DoCommand(kCmdAddGenericMarker, &params), 0);
    return params.marker;
  }
  // Like AddMarker, this goes through the player. The bounds are frames; a region over the whole
  // file runs from 0 to kFrames, so the end is the frame after the last one. The click test relies
  // on a new region being selected.
  CAudioRegion* AddRegion(UInt32 inStart, UInt32 inEnd) {
    AudioRegionParams params{0, inStart, inEnd, nullptr, nullptr};
    EXPECT_EQ(mSample->DoCommand(kCmdAddRegion, &params), 0);
    return params.region;
  }
  // Each wide-open row: its level, then the name of what it stores ("-" for none).
  std::vector<std::string> Rows() const {
    // Storage rows include folded ones, so the list does not depend on what is collapsed. Rows
    // count from 1 and the vector from 0: row 11 is rows[10].
    std::vector<std::string> rows;
    for (TableIndexT row = 1; row <= mTable->CountStorageRows(); ++row) {
      std::string text = std::to_string(mTable->GetNestingLevel(row)) + " ";
      // The regions group row divides the table: rows above it can hold a marker, rows below it a
      // region, and the group itself neither. The row must be sorted this way first, because the
      // two kinds have separate getters.
      if (row < mTable->GetRegionsGroupRow()) {
        const CAudioMarker* marker = mTable->GetAudioMarkerRef(row);
        text += marker != nullptr ? Name(marker->GetMarkerName()) : "-";
      } else {
        const CAudioRegion* region = row > mTable->GetRegionsGroupRow() ? mTable->GetAudioRegionRef(row) : nullptr;
        text += region != nullptr ? Name(region->GetRegionName()) : "-";
      }
      rows.push_back(text);
    }
    return rows;
  }
  // The middle of a cell of an exposed row (the table scrolled to the top).
  HIPoint CellPoint(TableIndexT inExposedRow, TableIndexT inColumn) const {
    // Adds up the widths of the columns to the left, then goes half a column and half a row in.
    // Rows count from 1, hence the minus 0.5: with rows 16 high, row 11 gives y = 10.5 * 16 = 168.
    // Folded rows have no place here, so an exposed row number is needed.
    float left = 0;
    for (TableIndexT col = 1; col < inColumn; ++col) left += Gui::kColumnWidths[col - 1];
    return HIPoint{left + Gui::kColumnWidths[inColumn - 1] / 2, (CGFloat(inExposedRow) - 0.5f) * Gui::kRowHeight};
  }
  void Click(TableIndexT inExposedRow, TableIndexT inColumn, UInt32 inModifiers = 0) {
    // The clock moves on a second first, so that two calls in a row are two single clicks and not
    // one double click.
    TBTest::Advance(1);
    TBTest::ClickAt(mTable->GetViewRef(), CellPoint(inExposedRow, inColumn), inModifiers);
    TBTest::RunFor(0.5);
  }
  void DoubleClick(TableIndexT inExposedRow, TableIndexT inColumn) {
    TBTest::Advance(1);
    TBTest::DoubleClick(mTable->GetViewRef(), CellPoint(inExposedRow, inColumn));
    TBTest::RunFor(0.5);
  }
  // A double click answered by typing the text into the dialog it opens and confirming (empty: cancel).
  void DoubleClickAndType(TableIndexT inExposedRow, TableIndexT inColumn, const std::string& inText, bool inConfirm = true) {
    // The answer is set up before the double click, because the dialog runs modally inside it and
    // DoubleClick does not return until the dialog closes. The text goes into the field as a whole
    // through its CFString tag, which takes the address of the reference. inConfirm alone decides
    // between Return and Escape.
    toolkit_test::WhenModal user([&](WindowRef inDialog) {
      ControlRef field = nullptr;
      const ControlID id{kCXTextInputSignature, kCXTextInputFieldID};
      GetControlByID(inDialog, &id, &field);
      CFStringRef text = CFStringCreateWithCString(nullptr, inText.c_str(), kCFStringEncodingUTF8);
      if (field != nullptr) SetControlData(field, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text);
      CFRelease(text);
      TBTest::PressKey(inConfirm ? TBTest::Key::kReturn : TBTest::Key::kEscape);
    });
    DoubleClick(inExposedRow, inColumn);
    // Exactly one run proves that the dialog opened; without this check a double click that did
    // nothing would go on to the caller's comparisons.
    EXPECT_EQ(user.runs, 1);
  }
  // Taking the record also empties it, so a bare Heard() throws away what a preparation caused.
  std::vector<SInt32> Heard() { return mHeard.Take(); }

  // The length of the player in frames, and also the position at which typed times beyond the end
  // are expected to stop.
  static constexpr UInt32 kFrames = 44100;
  CAudioSample* mSample = nullptr;
  HeardCommands mHeard;
  WindowRef mParent = nullptr;
  std::unique_ptr<CXMarkerMgrWnd> mDrawer;
  // Borrowed from mDrawer, which has to outlive its use.
  CXMarkerManagerGUI* mTable = nullptr;
};

TEST_F(MarkerDrawerTest, ABareFileShowsTheFourGroupsTheirSixRowsAndTheRegionsGroup) {
  // The row numbers used throughout these tests: 1 Main with 2 and 3, 4 Selection with 5 and 6, 7
  // Loop with 8 and 9, 10 Generic Markers, 11 Audio Regions. The selection rows print "-" because
  // they store no marker; their names are drawn from string lists.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"0 -", "1 Playback Position", "1 Edit Position", "0 -", "1 -", "1 -",
                                              "0 -", "1 Loop Start", "1 Loop End", "0 -", "0 -"}));
  EXPECT_EQ(mTable->GetRegionsGroupRow(), 11u);
  EXPECT_EQ(mTable->GetKind().signature, OSType('mkmG'));
  EXPECT_EQ(TBTest::WindowTitle(mDrawer->GetWindowRef()), "Markers");
  // The drawer's texts as drawn, from the string lists.
  std::vector<std::string> names;
  // A text that starts left of 160 lies in the name column; the times start at 164 or further
  // right and are left out.
  for (const TBDrawingCall& call : TBTest::RecordDrawing(mTable->GetViewRef())) {
    if (call.call == "DrawThemeText" && !call.args.empty() && call.args[0] < 160) names.push_back(call.text);
  }
  // substr(2) drops the level digit and the space that Rows puts in front of a name.
  EXPECT_EQ(names, (std::vector<std::string>{"Main", Rows()[1].substr(2), Rows()[2].substr(2), "Selection",
                                             "Selection Start", "Selection End", "Loop", Rows()[7].substr(2),
                                             Rows()[8].substr(2), "Generic Markers", "Audio Regions"}));
  CXMarkerMgrWnd other(mParent, kWindowEdgeLeft);
  EXPECT_EQ(other.Initialize(nullptr), SInt32('nilP'));
}

TEST_F(MarkerDrawerTest, GenericMarkersAreListedInFrameOrderEqualFramesAfter) {
  // Added in the order 5000, 9000, 5000, 100, so the insertion point is in turn the only place,
  // the end, between two markers, and the front. C shares frame 5000 with B and must land behind
  // it but before D.
  AddMarker(5000, "B");
  AddMarker(9000, "D");
  AddMarker(5000, "C");
  AddMarker(100, "A");  // before every other: the group's first child
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 10, rows.begin() + 14),
            (std::vector<std::string>{"1 A", "1 B", "1 C", "1 D"}));
  EXPECT_EQ(mTable->GetRegionsGroupRow(), 15u);
  // A drawer made over a player that has markers lists them the same way.
  CXMarkerMgrWnd second(mParent, kWindowEdgeLeft);
  ASSERT_EQ(second.Initialize(mSample), 0);
  CXMarkerManagerGUI* other = second.GetMarkerManagerGUI();
  // Pointers are compared, not names: both tables must list the same marker objects.
  for (TableIndexT row = 11; row <= 14; ++row) EXPECT_EQ(other->GetAudioMarkerRef(row), mTable->GetAudioMarkerRef(row));
}

TEST_F(MarkerDrawerTest, RegionsTakeThreeRowsGoTogetherAndKeepTheirFoldThroughAPlayOrderChange) {
  // With no generic marker the regions group is row 11, so the first region takes rows 12 to 14
  // and the second 15 to 17. Each has one row at level 1 for itself and two at level 2 for its
  // start and end, all three storing the same region.
  CAudioRegion* first = AddRegion(1000, 2000);
  CAudioRegion* second = AddRegion(3000, 4000);
  ASSERT_NE(second, nullptr);
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 17u);
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 11, rows.end()),
            (std::vector<std::string>{"1 " + Name(first->GetRegionName()), "2 " + Name(first->GetRegionName()),
                                      "2 " + Name(first->GetRegionName()), "1 " + Name(second->GetRegionName()),
                                      "2 " + Name(second->GetRegionName()), "2 " + Name(second->GetRegionName())}));
  // Folds the second region at row 15. After its play order becomes 1 it stands at row 12 and must
  // still be folded, while the first, now at row 15, is open: the fold belongs to the region and
  // not to the row number.
  mTable->CollapseRow(15);
  AudioRegionValueParams order{second->GetRegionID(), 1};
  ASSERT_EQ(mSample->DoCommand(kCmdSetRegionPlayOrder, &order), 0);
  EXPECT_EQ(mTable->GetAudioRegionRef(12), second);
  EXPECT_FALSE(mTable->GetCollapsableTree().IsExpanded(12));
  EXPECT_EQ(mTable->GetAudioRegionRef(15), first);
  EXPECT_TRUE(mTable->GetCollapsableTree().IsExpanded(15));
  // Removing a region removes its three rows.
  SInt16 id = first->GetRegionID();
  ASSERT_EQ(mSample->DoCommand(kCmdRemoveRegion, &id), 0);
  // Three of the 17 rows go, although the remaining region is folded: storage rows count hidden
  // ones too.
  EXPECT_EQ(mTable->CountStorageRows(), 14u);
  EXPECT_EQ(mTable->GetAudioRegionRef(12), second);
  // An ID that no row holds is only a warning: nothing changes.
  mTable->MoveRegionToPosition(999, 1);
  EXPECT_EQ(mTable->CountStorageRows(), 14u);
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(MarkerDrawerTest, MarkerIDsAreComparedInAllTheir32Bits) {
  // Two rows whose IDs agree in their low 16 bits.
  CAudioMarker low(kMarkerGeneric, 100, 0x00010005, 2, nullptr, 1, 0, 0);
  CAudioMarker high(kMarkerGeneric, 200, 0x00020005, 2, nullptr, 1, 0, 0);
  mTable->AddGenericMarkerRow(&low);
  mTable->AddGenericMarkerRow(&high);
  // A comparison cut to 16 bits would see 5 in both IDs and stop at the first row, removing low
  // instead of high.
  mTable->RemoveGenericMarkerRow(0x00020005);
  EXPECT_EQ(mTable->GetAudioMarkerRef(11), &low);
  EXPECT_EQ(mTable->GetRegionsGroupRow(), 12u);
  // The markers are locals that start with one reference, their own. A count of 1 shows that the
  // table has let go of what it took when the row was added.
  EXPECT_EQ(high.GetNumOfReferences(), 1);
  // An ID no row holds is shown to the user, the rows kept.
  TBTest::Alert(1);
  // 5 is what the low 16 bits of the remaining ID come to, so a cut comparison would wrongly find
  // a row here.
  mTable->RemoveGenericMarkerRow(5);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_EQ(TBTest::AlertLog().back().message, "CXMarkerManagerGUI::RemoveGenericMarkerRow() FAILED");
  EXPECT_EQ(mTable->GetAudioMarkerRef(11), &low);
  // The last row goes before the markers leave scope, so the table keeps no pointer to a local.
  mTable->RemoveGenericMarkerRow(0x00010005);
  EXPECT_EQ(low.GetNumOfReferences(), 1);
}

TEST_F(MarkerDrawerTest, FailingRowOperationsAlertWithTheirTextsAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(CXMarkerManagerGUI*)> operation;
    const char* alert;
  };
  // Never added to the table or the player, so no row can hold it.
  CAudioMarker stray(kMarkerGeneric, 100, 77, 2, nullptr, 1, 0, 0);
  const Case cases[] = {
      {"UpdateOfAMarkerNoRowHolds", [&](Gui* t) { t->UpdateGenericMarkerRow(&stray); },
       "CXMarkerManagerGUI::UpdateGenericMarkerRow() FAILED"},
      {"NoSelectedMarker", [](Gui* t) { t->RemoveSelectedMarkerRows(); }, "CXMarkerManagerGUI::RemoveSelectedMarkerRows() FAILED"},
      {"RegionIDNoRowHolds", [](Gui* t) { t->RemoveRegionRow(42); }, "CXMarkerManagerGUI::RemoveRegionRow() FAILED"},
      {"NoSelectedRegion", [](Gui* t) { t->RemoveSelectedRegionRow(); }, "CXMarkerManagerGUI::RemoveSelectedRegionRow() FAILED"},
  };
  AddMarker(300, "Kept");
  // The log keeps growing over the cases, so each one checks for exactly one alert more than
  // before. The answer to the alert is set ahead of the operation, because the alert is raised
  // inside it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = Rows();
    const size_t alerts = TBTest::AlertLog().size();
    TBTest::Alert(1);
    c.operation(mTable);
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
    EXPECT_EQ(TBTest::AlertLog().back().message, c.alert);
    EXPECT_EQ(Rows(), before);
  }
  // Null markers and regions are only traced.
  mTable->AddGenericMarkerRow(nullptr);
  mTable->AddRegionRow(nullptr);
  // Rows count from 1, so 0 lies before the table and 999 behind it; both must give null.
  EXPECT_EQ(mTable->GetAudioMarkerRef(0), nullptr);
  EXPECT_EQ(mTable->GetAudioRegionRef(999), nullptr);
  // Four cases, four alerts: the calls with null added none.
  EXPECT_EQ(TBTest::AlertLog().size(), 4u);
}

TEST_F(MarkerDrawerTest, ReferencesAreBalancedOnceTheDrawerGoesAndWhenThePlayerGoesFirst) {
  CAudioMarker* marker = AddMarker(700, "M");
  CAudioRegion* region = AddRegion(100, 900);
  CAudioMarker* playback = mSample->GetPlaybackMarker();
  // The fixture's own drawer already holds its references when these counts are taken, so the
  // differences below belong to the second drawer alone.
  const SInt32 markerRefs = marker->GetNumOfReferences(), regionRefs = region->GetNumOfReferences(),
               playbackRefs = playback->GetNumOfReferences();
  {
    CXMarkerMgrWnd second(mParent, kWindowEdgeLeft);
    ASSERT_EQ(second.Initialize(mSample), 0);
    EXPECT_EQ(marker->GetNumOfReferences(), markerRefs + 1);
    EXPECT_EQ(region->GetNumOfReferences(), regionRefs + 1);
    EXPECT_EQ(playback->GetNumOfReferences(), playbackRefs + 1);
    // Bound again: the rows are listed afresh, with no reference taken twice.
    ASSERT_EQ(second.GetMarkerManagerGUI()->SetManager(mSample), 0);
    EXPECT_EQ(marker->GetNumOfReferences(), markerRefs + 1);
  }
  // The second drawer was destroyed at the end of its block, and the counts must be back where
  // they started.
  EXPECT_EQ(marker->GetNumOfReferences(), markerRefs);
  EXPECT_EQ(region->GetNumOfReferences(), regionRefs);
  EXPECT_EQ(playback->GetNumOfReferences(), playbackRefs);
  // A player released while its drawer is open leaves an empty table that refuses safely.
  auto player = std::make_unique<CAudioSample>();
  CXMarkerMgrWnd orphan(mParent, kWindowEdgeLeft);
  FSRef ref = tph::test::RefOf(Path("drawer.wav"));
  ASSERT_EQ(player->Initialize(&ref, 1, 7, 0, 8192, 0, nullptr), 0);
  ASSERT_EQ(orphan.Initialize(player.get()), 0);
  CXMarkerManagerGUI* table = orphan.GetMarkerManagerGUI();
  EXPECT_EQ(table->CountStorageRows(), 11u);
  player.reset();
  EXPECT_EQ(table->GetManager(), nullptr);
  EXPECT_EQ(table->CountStorageRows(), 0u);
  // Without a player the button answers 0 and does nothing, and drawing a table of no rows must
  // work as well.
  EXPECT_EQ(table->ListenToMessageFromController(Gui::kAddRegionButton, nullptr), 0);
  table->DrawNow();
}

TEST_F(MarkerDrawerTest, RedrawsTouchOnlyTheAffectedVisibleCells) {
  // The recorder is a further table bound to the same player, so commands reach it through the
  // player's broadcast just as they reach mTable. Only refreshes of this table are recorded.
  auto* table = CXViewCreator<CXRecordingMarkerGUI>::Create(mDrawer->FindControlByID('mkmG', 1260), nullptr, 1, nullptr);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->SetManager(mSample), 0);
  // Rows 11, 12 and 13 hold A, B and C, at frames 1000, 2000 and 3000.
  CAudioMarker* a = AddMarker(1000, "A");
  AddMarker(2000, "B");
  AddMarker(3000, "C");
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<STableCell> cells;  // exposed cells redrawn
    std::vector<TableIndexT> downFrom;
    int tables;
  };
  // Returns the change to be run later. inFrame is captured by value because the outer call is
  // over by the time the change runs; the references go to locals of the test, which are still
  // alive.
  const auto move = [&](UInt32 inFrame) {
    return [&, inFrame] {
      MarkerPositionParams params{a->GetMarkerID(), 2, inFrame, nullptr, nullptr};
      ASSERT_EQ(mSample->DoCommand(kCmdSetGenericMarkerPosition, &params), 0);
    };
  };
  // The cases build on one another. A goes from 1000 to 1500, still before B at 2000, so its time
  // cell in row 11 is enough. From 1500 to 2500 it passes B, the rows change places, and
  // everything below group row 10 is redrawn. The last case leaves Main folded and forgets the
  // redraws of the folding itself, so only the position update is judged.
  const Case cases[] = {
      {"PlaybackPositionTheTimeOfRowTwo",
       [&] { UInt32 f = 500; mSample->DoCommand(kCmdUpdatePlaybackPosition, &f); }, {STableCell(2, 3)}, {}, 0},
      {"AMovePassingNoNeighbourItsTimeCell", move(1500), {STableCell(11, 3)}, {}, 0},
      {"AMovePastANeighbourTheRowsBelowTheGroup", move(2500), {}, {10}, 0},
      {"LoopLockTheLockOfTheLoopRow", [&] { UInt16 t = 2; mSample->DoCommand(kCmdLockLoopMarkers, &t); },
       {STableCell(7, 4)}, {}, 0},
      {"CollapsedMainNothing",
       [&] { table->CollapseRow(1); table->Forget(); UInt32 f = 900; mSample->DoCommand(kCmdUpdatePlaybackPosition, &f); },
       {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table->Forget();
    c.change();
    EXPECT_EQ(table->cells.size(), c.cells.size());
    // The smaller count bounds the loop, so a wrong number of redraws, already reported above,
    // does not read past either vector.
    for (size_t i = 0; i < std::min(table->cells.size(), c.cells.size()); ++i) {
      EXPECT_EQ(table->cells[i].row, c.cells[i].row);
      EXPECT_EQ(table->cells[i].col, c.cells[i].col);
    }
    EXPECT_EQ(table->downFrom, c.downFrom);
    EXPECT_EQ(table->tables, c.tables);
  }
  EXPECT_EQ(table->GetAudioMarkerRef(12), a);  // moved past B
  // Expanded again, the playback row shows the current position.
  table->ExpandRow(1);
  // 900 was set while the row was folded and nothing was redrawn, so the time has to come from the
  // marker now and not from an earlier drawing.
  Str255 text;
  table->FormatTimeValue(mSample->GetPlaybackMarker()->GetPosition(), text);
  EXPECT_EQ(Name(text), "900");
  // Unbinds the recorder from the player before the fixture is taken down.
  table->SetManager(nullptr);
}

TEST_F(MarkerDrawerTest, TimesInEveryModeAndWithoutARate) {
  struct Case {
    SInt16 mode;
    UInt32 frames;
    const char* text;
  };
  // At 44100 frames a second, 61 seconds and 441 frames are 1 minute, 1 second and 10
  // milliseconds. 66150 / 44100 is 1.5; 11025 / 44100 is 0.25, whose whole part is shown as a
  // blank and not as 0; 22050 frames are 500 milliseconds. The clock value lies far beyond the
  // file's one second: formatting does not limit it to the length.
  const Case cases[] = {
      {kTimeDisplayClock, 44100 * 61 + 441, "00:01:01:010"},
      {kTimeDisplayFrames, 12345, "12345"},
      {kTimeDisplaySeconds, 66150, "+1.500"},
      {kTimeDisplaySeconds, 11025, "+ .250"},
      {kTimeDisplayMilliseconds, 22050, "500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(gTimeDisplayerSetter->SetDisplayMode(c.mode), 0);
    Str255 text;
    mTable->FormatTimeValue(c.frames, text);
    EXPECT_EQ(Name(text), c.text);
  }
  // A table that lists no player has no rate: every time shows "0".
  ASSERT_EQ(mTable->SetManager(nullptr), 0);
  Str255 text;
  mTable->FormatTimeValue(1000, text);
  EXPECT_EQ(Name(text), "0");
}

TEST_F(MarkerDrawerTest, TheLoopRowShowsTheLengthAndItsLockThePlaybackRowNone) {
  UInt32 frame = 10000;
  mSample->DoCommand(kCmdSetLoopStartMarker, &frame);
  frame = 30000;
  mSample->DoCommand(kCmdSetLoopEndMarker, &frame);
  std::vector<std::string> times;
  int locks = 0;
  // Texts starting from 164 up to 244 lie in the time column; the lock column begins at 244 and
  // its locks are drawn as images, which are counted separately.
  for (const TBDrawingCall& call : TBTest::RecordDrawing(mTable->GetViewRef())) {
    if (call.call == "DrawThemeText" && !call.args.empty() && call.args[0] >= 164 && call.args[0] < 244) {
      times.push_back(call.text);
    }
    if (call.call == "HIViewDrawCGImage") ++locks;
  }
  // Rows 2 and 3 (positions), 4 to 6 (no selection), 7 (the loop's length), 8 and 9 (its points).
  EXPECT_EQ(times, (std::vector<std::string>{"0", "0", "0", "0", "0", "20000", "10000", "30000"}));
  // Locks on rows 3, 7, 8 and 9 only.
  EXPECT_EQ(locks, 4);
  // Closed while the length is locked: the open shackle's right leg (x 14, y 3 of the cell) gone.
  const auto lockPixel = [&] { return TBTest::Pixel(mTable->GetViewRef(), 244 + 14, 6 * 16 + 3); };
  const UInt32 open = lockPixel();
  // 2 switches the lock over, whatever it was; the dialog test passes 1 to lock and 0 to free.
  UInt16 toggle = 2;
  ASSERT_EQ(mSample->DoCommand(kCmdLockLoopMarkers, &toggle), 0);
  ASSERT_TRUE(mSample->IsLoopLengthLocked());
  EXPECT_NE(lockPixel(), open);
  EXPECT_EQ(lockPixel(), PixelOf(RGBColor{0x5900, 0x9A00, 0x9900}));
}

TEST_F(MarkerDrawerTest, SingleClicksCommandThePlayer) {
  CAudioMarker* marker = AddMarker(1000, "M");
  CAudioRegion* region = AddRegion(2000, 3000);  // rows 13 (region), 14 (start), 15 (end); selected
  struct Case {
    const char* name;
    TableIndexT row;
    TableIndexT col;
    UInt32 modifiers;
    std::vector<SInt32> heard;
  };
  // Each case starts from the selection the one before it left, so the order matters. The new
  // region is selected, so its first click deselects it and the next selects it again. The start
  // row then finds a selected marker to deselect, shift adds the end, and the following click on
  // the marker has both points to drop.
  const Case cases[] = {
      {"LoopLockTogglesTheLoopLock", 7, 4, 0, {kCmdLockLoopMarkers}},
      {"LoopNameNothing", 7, 2, 0, {}},
      {"LoopTimeNothing", 7, 3, 0, {}},
      {"GroupNothing", 10, 2, 0, {}},
      {"MarkerNameSelectsItAlone", 11, 2, 0, {kCmdSelectMarker}},
      {"MarkerNameShiftSwitchesItsSelection", 11, 2, shiftKey, {kCmdSwitchMarkerSelection}},
      {"MarkerLockSelectsAndFixes", 11, 4, 0, {kCmdSelectMarker, kCmdSwitchMarkerFixed}},
      {"RegionRowDeselectsTheSelectedRegion", 13, 2, 0, {kCmdDeselectRegion}},
      {"RegionRowSelectsIt", 13, 2, 0, {kCmdSelectRegion}},
      // The end point, not selected, refuses its deselection: nothing of it is broadcast.
      {"StartRowSelectsTheStartDeselectsEndAndMarkers", 14, 3, 0, {kCmdSelectRegionStart, kCmdDeselectAllMarkers}},
      {"EndRowWithShiftAddsTheEnd", 15, 2, shiftKey, {kCmdSelectRegionEnd}},
      {"MarkerNameDeselectsTheRegionsPoints", 11, 2, 0, {kCmdSelectMarker, kCmdDeselectRegionStart, kCmdDeselectRegionEnd}},
      {"RegionLockFixesItsLength", 13, 4, 0, {kCmdFixRegionLength}},
      {"StartLockFixesTheStart", 14, 4, 0, {kCmdFixRegionStart}},
      {"EndLockFixesTheEnd", 15, 4, 0, {kCmdFixRegionEnd}},
      {"EndLockAgainFreesIt", 15, 4, 0, {kCmdFreeRegionEnd}},
      {"RegionsGroupNothing", 12, 2, 0, {}},
  };
  // Drops the commands that adding the marker and the region caused.
  Heard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(c.row, c.col, c.modifiers);
    EXPECT_EQ(Heard(), c.heard);
  }
  // What the clicks add up to: the loop lock was switched once, and the region's end was fixed and
  // then freed again, unlike its length and start.
  EXPECT_TRUE(mSample->IsLoopLengthLocked());
  EXPECT_TRUE(marker->IsFixed());
  EXPECT_TRUE(marker->IsSelected());
  EXPECT_TRUE(region->IsLengthFixed());
  EXPECT_TRUE(region->IsStartFixed());
  EXPECT_FALSE(region->IsEndFixed());
  EXPECT_FALSE(region->IsStartSelected());
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(MarkerDrawerTest, DoubleClickDialogsMoveMarkersTheSelectionTheLoopAndRename) {
  CAudioMarker* marker = AddMarker(1000, "M");
  CAudioRegion* region = AddRegion(2000, 3000);
  struct Case {
    const char* name;
    SInt16 mode;
    TableIndexT row;
    TableIndexT col;
    const char* typed;
    std::function<void()> check;
  };
  // The cases share one player and build on one another: the selection emptied at 30000 is then
  // given a length of 500 and ends at 30500, and the region from 2000 gets the length 500 and ends
  // at 2500 before its start moves to 1500. 5000000000 is more than a UInt32 holds and 1e999 more
  // than a double, and both must end at kFrames. With one generic marker, the region is row 13 and
  // its start row 14.
  const Case cases[] = {
      // Inside the selected region, which the player plays as its cycle.
      {"PlaybackTimeGoesThere", kTimeDisplayFrames, 2, 3, "2500",
       [&] { EXPECT_EQ(mSample->GetPlaybackPosition(), 2500u); }},
      {"BeyondTheLengthTheEnd", kTimeDisplayFrames, 3, 3, "99999999", [&] { EXPECT_EQ(mSample->GetEditPosition(), kFrames); }},
      {"NegativeFrameZero", kTimeDisplayFrames, 3, 3, "-50", [&] { EXPECT_EQ(mSample->GetEditPosition(), 0u); }},
      {"PastEveryFrameNumberTheEnd", kTimeDisplayFrames, 3, 3, "5000000000",
       [&] { EXPECT_EQ(mSample->GetEditPosition(), kFrames); }},
      {"ClockPastTheLengthTheEnd", kTimeDisplayClock, 3, 3, "99:00:00:000",
       [&] { EXPECT_EQ(mSample->GetEditPosition(), kFrames); }},
      {"MillisecondsMoveAGenericMarker", kTimeDisplayMilliseconds, 11, 3, "500",
       [&] { EXPECT_EQ(marker->GetPosition(), 22050u); }},
      {"SecondsPastEveryFrameTheEnd", kTimeDisplaySeconds, 11, 3, "1e999", [&] { EXPECT_EQ(marker->GetPosition(), kFrames); }},
      {"ASelectionStartAfterTheEndIsEmptyThere", kTimeDisplayFrames, 5, 3, "30000",
       [&] {
         // A start typed behind the old end takes the end with it, so the selection is empty at
         // 30000 and never runs backwards.
         EXPECT_EQ(mSample->GetAudioSelectionStart(), 30000u);
         EXPECT_EQ(mSample->GetAudioSelectionEnd(), 30000u);
       }},
      {"TheSelectionLength", kTimeDisplayFrames, 4, 3, "500", [&] { EXPECT_EQ(mSample->GetAudioSelectionEnd(), 30500u); }},
      {"TheLoopLength", kTimeDisplayFrames, 7, 3, "1234",
       [&] { EXPECT_EQ(mSample->GetLoopEndPosition(), mSample->GetLoopStartPosition() + 1234); }},
      {"AMarkersName", kTimeDisplayFrames, 11, 2, "Chorus", [&] { EXPECT_EQ(Name(marker->GetMarkerName()), "Chorus"); }},
      {"ARegionsName", kTimeDisplayFrames, 13, 2, "Verse", [&] { EXPECT_EQ(Name(region->GetRegionName()), "Verse"); }},
      {"ARegionsLength", kTimeDisplayFrames, 13, 3, "500", [&] { EXPECT_EQ(region->GetRegionEnd(), 2500u); }},
      {"ARegionsStart", kTimeDisplayFrames, 14, 3, "1500", [&] { EXPECT_EQ(region->GetRegionStart(), 1500u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the dialog opens, since the typed text is read in the current mode: "500" is
    // frame 500 in one mode and frame 22050 in another.
    ASSERT_EQ(gTimeDisplayerSetter->SetDisplayMode(c.mode), 0);
    DoubleClickAndType(c.row, c.col, c.typed);
    c.check();
  }
  EXPECT_FALSE(mDrawer->ShouldHideOnDeactivated());  // its setting back after each dialog
}

TEST_F(MarkerDrawerTest, DialogsThatSendNothing) {
  CAudioMarker* marker = AddMarker(1000, "M");
  UInt16 lock = 1;
  struct Case {
    const char* name;
    TableIndexT row;
    TableIndexT col;
    std::string typed;
    bool confirm;
  };
  // 256 bytes are one more than the length byte of a Str255 can count, so the name is refused
  // whole and not cut.
  const Case cases[] = {
      {"Cancelled", 11, 3, "5", false},
      {"ANameOver255Bytes", 11, 2, std::string(256, 'x'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heard();
    DoubleClickAndType(c.row, c.col, c.typed, c.confirm);
    // Only the first click of the double click, which selects the marker.
    EXPECT_EQ(Heard(), std::vector<SInt32>{kCmdSelectMarker});
  }
  EXPECT_EQ(marker->GetPosition(), 1000u);
  EXPECT_EQ(Name(marker->GetMarkerName()), "M");
  // No loop-length dialog while the length is locked, nor while the loop end is fixed; the playback
  // marker's name takes none either.
  ASSERT_EQ(mSample->DoCommand(kCmdLockLoopMarkers, &lock), 0);
  for (const TableIndexT row : {TableIndexT(7), TableIndexT(2)}) {
    // Expected not to run. If a dialog opened all the same, Escape would close it, so the test
    // would fail on the count and not hang.
    toolkit_test::WhenModal never([](WindowRef) { TBTest::PressKey(TBTest::Key::kEscape); });
    DoubleClick(row, row == 7 ? 3 : 2);
    EXPECT_EQ(never.runs, 0) << row;
  }
  // Unlocked again, so that the refusal below can come from the fixed loop end alone.
  lock = 0;
  ASSERT_EQ(mSample->DoCommand(kCmdLockLoopMarkers, &lock), 0);
  MarkerStatusParams fix{kMarkerKindLoopEnd, 0, 1, nullptr};
  ASSERT_EQ(mSample->DoCommand(kCmdSwitchMarkerFixed, &fix), 0);
  toolkit_test::WhenModal never([](WindowRef) { TBTest::PressKey(TBTest::Key::kEscape); });
  DoubleClick(7, 3);
  EXPECT_EQ(never.runs, 0);
}

TEST_F(MarkerDrawerTest, ButtonsAddAndRemoveMarkersAndRegions) {
  struct Case {
    const char* name;
    SInt32 message;
    std::vector<SInt32> heard;
  };
  UInt32 frame = 3000;
  // Moves the playback position off 0, so that the marker added at 3000 shows it was taken from
  // there.
  mSample->DoCommand(kCmdUpdatePlaybackPosition, &frame);
  Heard();
  const Case cases[] = {
      {"AMarkerAtThePlaybackPosition", Gui::kAddMarkerButton, {kCmdAddPositionMarker}},
      {"NoSelectedMarkerNothing", Gui::kRemoveMarkersButton, {}},
      {"ARegionOverTheWholeFileWithoutASelection", Gui::kAddRegionButton, {kCmdAddRegion}},
      {"TheSelectedRegionRemoved", Gui::kRemoveRegionButton, {kCmdRemoveSelectedRegion}},
      {"NoSelectedRegionNothing", Gui::kRemoveRegionButton, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mTable->ListenToMessageFromController(c.message, nullptr), 0);
    const std::vector<SInt32> heard = Heard();
    ASSERT_GE(heard.size(), c.heard.size());
    // The button's own command is looked for at the end of the record, as others may come before
    // it. The size check above keeps the subtraction from reaching before the beginning.
    EXPECT_EQ(std::vector<SInt32>(heard.end() - c.heard.size(), heard.end()), c.heard);
    if (c.message == Gui::kAddMarkerButton) {
      EXPECT_EQ(mTable->GetAudioMarkerRef(11)->GetPosition(), 3000u);
    }
    if (c.message == Gui::kAddRegionButton) {
      // The marker just added is row 11 and the regions group row 12, so the new region is row 13.
      const CAudioRegion* region = mTable->GetAudioRegionRef(13);
      ASSERT_NE(region, nullptr);
      EXPECT_EQ(region->GetRegionStart(), 0u);
      EXPECT_EQ(region->GetRegionEnd(), kFrames);
    }
  }
  EXPECT_EQ(mTable->CountStorageRows(), 12u);  // the marker's row; the region's three gone
  EXPECT_TRUE(TBTest::AlertLog().empty());
  // The nib's button reaches the table.
  ControlRef add = mDrawer->FindControlByID('cBtn', 1251);
  ASSERT_NE(add, nullptr);
  HIRect bounds{};
  HIViewGetFrame(add, &bounds);
  // A view's frame is in its parent's coordinates, so the click goes to the superview at a point
  // inside the button.
  TBTest::ClickAt(HIViewGetSuperview(add), HIPoint{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + 12});
  TBTest::RunUntilIdle();
  // One marker came from the message sent directly, the second from this click.
  EXPECT_EQ(mSample->GetNumOfGenericMarkers(), 2u);
}

TEST_F(MarkerDrawerTest, DropsOfRegionsAndSelectionsAreAcceptedAndChangeNothing) {
  struct Case {
    FlavorType flavor;
    bool accepted;
  };
  const Case cases[] = {{'RgeD', true}, {'SSeD', true}, {'TEXT', false}};
  for (const Case& c : cases) {
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    const char data[] = "x";
    ASSERT_EQ(AddDragItemFlavor(drag, 1, c.flavor, data, sizeof(data), 0), noErr);
    EXPECT_EQ(mTable->ItemIsAcceptable(drag, 1), c.accepted);
    // Receiving answers 0 for the refused flavour too; the 11 rows of a bare file at the end show
    // that no drop added anything.
    EXPECT_EQ(mTable->ReceiveDragItem(drag, 1), 0);
    DisposeDrag(drag);
  }
  EXPECT_EQ(mTable->CountStorageRows(), 11u);
}

TEST_F(MarkerDrawerTest, NamesFromFilesAreDrawnAsPlainText) {
  const char* names[] = {"<b>bold</b>", "tab\there", "Caf\x8E"};  // markup, a control character, Mac OS Roman
  // All at frame 100, so they are listed in the order they are added, from row 11 on.
  for (const char* name : names) AddMarker(100, name);
  std::vector<std::string> drawn;
  for (const TBDrawingCall& call : TBTest::RecordDrawing(mTable->GetViewRef())) {
    if (call.call == "DrawThemeText" && !call.args.empty() && call.args[0] < 160) drawn.push_back(call.text);
  }
  // Eleven rows of a bare file and three markers each draw one name, so the text at index 10 is
  // that of row 11.
  ASSERT_GE(drawn.size(), 14u);
  EXPECT_EQ(drawn[10], "<b>bold</b>");
  EXPECT_EQ(drawn[11], "tab\there");
  // Byte 0x8E is é in Mac OS Roman, which is C3 A9 in UTF-8.
  EXPECT_EQ(drawn[12], "Caf\xC3\xA9");
}

TEST_F(MarkerDrawerTest, Screenshots) {
  const std::string folder = editor_test::ScreenshotFolder() + "/";
  // The drawers are made before the markers and regions, so their rows arrive through the player's
  // notices.
  auto shown = editor_test::MakeSchemeDrawers<CXMarkerMgrWnd>(mSample);
  ASSERT_FALSE(HasFailure());
  CAudioMarker* verse = AddMarker(8000, "Verse");
  AddMarker(20000, "Chorus");
  MarkerStatusParams fix{kMarkerKindGeneric, verse->GetMarkerID(), 1, nullptr};
  mSample->DoCommand(kCmdSwitchMarkerFixed, &fix);
  AddRegion(2000, 12000);
  AddRegion(15000, 30000);
  CAudioSelection selection(2, 4000, 9000);
  PlayerSelectionParams params{&selection, 0};
  mSample->DoCommand(kPlayerCmd_SetSelection, &params);
  for (auto& s : shown) {
    TBTest::SetColorScheme(s.scheme);
    CXMarkerManagerGUI* table = s.drawer->GetMarkerManagerGUI();
    // With two markers the regions group is row 13, the first region takes rows 14 to 16, and the
    // second starts at 17, four rows below the group.
    table->CollapseRow(table->GetRegionsGroupRow() + 4);  // the second region folded
    TBTest::RunUntilIdle();
    const TBTest::Image image = TBTest::Render(s.drawer->GetWindowRef());
    EXPECT_TRUE(image.Save(folder + "EditorMarkerDrawer-" + s.suffix + ".png"));
    // The content is the tables' grey in either scheme: the margin and the gaps of the button row.
    EXPECT_EQ(image.Pixel(3, image.height - 12), PixelOf(kCXDrawerBackColor));
    EXPECT_EQ(image.Pixel(70, image.height - 12), PixelOf(kCXDrawerBackColor));
    Rect bounds{};
    ASSERT_EQ(s.drawer->GetBounds(&bounds), noErr);
    EXPECT_GE(bounds.right - bounds.left, 280);
    EXPECT_LE(bounds.right - bounds.left, 320);
    HIRect frame{};
    HIViewGetFrame(table->GetViewRef(), &frame);
    EXPECT_EQ(frame.size.width, 260);
    // The drawer goes before the window it is attached to.
    s.drawer.reset();
    DisposeWindow(s.parent);
  }
  // The scheme is set for the whole test host, so it is put back for the tests that follow.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
