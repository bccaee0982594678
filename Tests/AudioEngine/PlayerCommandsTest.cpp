// The player's command table, row by row: the answer without a parameter, and the undo step each command
// opens (kept only when it answers 0); the messages of region removals; and marker dragging with its undo
// step, the fixed marker, snapping to zero crossings by marker type and the selected region's points
// moving along.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "PlayerTestSupport.h"
#include "Support/CaseName.h"

namespace tph::test {
namespace {

// Checks a player's commands through their answers, the undo history and the messages that
// receivers hear. The table test takes its rows from the CommandRow list: it sends the command
// without a parameter, then runs the row's own call, and counts the steps kept in the history. The
// dragging tests bracket position commands between a start and an end command and look at where
// the marker lands. What is made before AttachHistory() leaves no step, so the order of setup
// decides the counts that a test expects.
constexpr SInt16 kNoParam = 1;  // the row's command takes no parameter

// Base of the table and dragging fixtures. The tests that use MakeState() count steps from an
// empty history; those that open the square wave build their own state.
class PlayerCommands : public PlayerSandbox {
public:
  // A stereo file of 100 frames with one selected region [10, 40) and one generic marker at 50 (ID 1),
  // made before the history is attached.
  void MakeState() {
    // The file comes first, since the region and the marker are placed in it, and the history
    // last: attached earlier, it would keep steps for both additions and the table's counts of 0
    // and 1 would be off.
    Open("stereo.wav");
    mRegion = AddRegion(10, 40, "R");
    AddMarker(50);
    AttachHistory();
  }
  // Call only after MakeState(), because the pointer it reads is null until then.
  SInt16 RegionID() const { return mRegion->GetRegionID(); }

protected:
  // A pointer to a region in the player, not a hold on it: once a command removes the region, take
  // the ID from a copy made earlier.
  CAudioRegion* mRegion = nullptr;
};

// One line of the command table. The undo item and action ID are filled in for refused calls too,
// where they name the kind of step that must not be kept: item 38 with answer kResultBadValue
// means that no step is expected.
struct CommandRow {
  const char* name;
  SInt32 command;
  // kNoParam shares this field with real answers, so it has to differ from any answer that a row
  // expects to a null parameter.
  SInt16 nullAnswer;  // kNoParam: none taken
  SInt16 answer;      // with the parameter the row gives
  SInt16 undoItem;    // 0: no step
  UInt32 undoActionID;
  // Makes the call on the state from MakeState() and returns its answer. It gets the fixture as
  // well as the player because the region's ID is not known when the table is built.
  std::function<SInt16(PlayerCommands&, TestPlayer&)> run;
};
// GoogleTest finds this by argument lookup and prints the row's name when a test fails, in place
// of the raw bytes of the struct.
void PrintTo(const CommandRow& inRow, std::ostream* os) { *os << inRow.name; }

class PlayerCommandTable : public PlayerCommands, public ::testing::WithParamInterface<CommandRow> {
public:
  // Gives the free helper functions below the region ID from a plain PlayerCommands reference,
  // which is what a row's function receives.
  static SInt16 Id(PlayerCommands& inFixture) { return inFixture.RegionID(); }
};

TEST_P(PlayerCommandTable, AnswersAndKeepsItsUndoStepOnlyOnSuccess) {
  MakeState();
  const CommandRow& row = GetParam();
  // The null call runs on the same player as the real one, so it must leave the state as it was,
  // even for commands that answer 0 to it, such as 151.
  if (row.nullAnswer != kNoParam) {
    EXPECT_EQ(Player().DoCommand(row.command, nullptr), row.nullAnswer) << "without a parameter";
    EXPECT_EQ(mHistory.CountUndoRedoActions(), 0u) << "a command that did nothing keeps no step";
  }
  EXPECT_EQ(row.run(*this, Player()), row.answer);
  // Both conditions count: a command with no undo item leaves 0 steps on success, and one with an
  // item leaves 0 steps when its answer is anything but 0, kResultUnchanged and
  // kResultDoneNotifyGUIs included.
  const bool kept = row.undoItem != 0 && row.answer == 0;
  // Has to be an ASSERT, as the checks below read the last step and there is none to read if the
  // count is wrong.
  ASSERT_EQ(mHistory.CountUndoRedoActions(), kept ? 1u : 0u);
  if (kept) {
    EXPECT_EQ(LastStep()->GetActionID(), row.undoActionID);
    EXPECT_EQ(NameOf(LastStep()), StepName(row.undoItem));
    EXPECT_FALSE(StepName(row.undoItem).empty()) << "string list 6008 names the step";
    EXPECT_EQ(LastStep()->GetUserData(), 1u) << "the player's own steps leave the samples alone";
  }
  // Holds for the rows that start or end a drag as well: whatever the row did, no marker movement
  // may stay open.
  EXPECT_FALSE(Player().HasPendingMarkerMovement());
}

// Builds a call that passes the address of a value. Rows name T outright because the command reads
// the value through that address: With(144, 30) would deduce a signed int and With(151, 1) four
// bytes in place of one.
template <class T>
std::function<SInt16(PlayerCommands&, TestPlayer&)> With(SInt32 inCommand, T inValue) {
  // The value is captured by copy, so it lives as long as the row. The lambda is mutable because
  // the captured copy would otherwise be const and its address would not do as a parameter that
  // can be written.
  return [inCommand, inValue](PlayerCommands&, TestPlayer& ioPlayer) mutable {
    return ioPlayer.DoCommand(inCommand, &inValue);
  };
}
// For commands that take no parameter. Their rows carry kNoParam, so this call is the first one
// the player gets.
std::function<SInt16(PlayerCommands&, TestPlayer&)> Bare(SInt32 inCommand) {
  return [inCommand](PlayerCommands&, TestPlayer& ioPlayer) { return ioPlayer.DoCommand(inCommand, nullptr); };
}
// A region command with the state's region ID.
std::function<SInt16(PlayerCommands&, TestPlayer&)> OnRegion(SInt32 inCommand) {
  // The ID is read when the row runs, after MakeState(); at the time the table is built there is
  // no region yet.
  return [inCommand](PlayerCommands& ioFixture, TestPlayer& ioPlayer) {
    SInt16 id = PlayerCommandTable::Id(ioFixture);
    return ioPlayer.DoCommand(inCommand, &id);
  };
}
// Fills one parameter block for the commands that add, name or move a region. A row gives 0, 0
// where only the name matters, as 2519 does.
std::function<SInt16(PlayerCommands&, TestPlayer&)> RegionParams(SInt32 inCommand, UInt32 inStart, UInt32 inEnd) {
  return [=](PlayerCommands& ioFixture, TestPlayer& ioPlayer) {
    // The first byte is the length, here 1, followed by the text. The array is static so that the
    // pointer in the block stays good after the call returns.
    static const unsigned char kName[] = "\x01N";
    AudioRegionParams params{PlayerCommandTable::Id(ioFixture), inStart, inEnd, kName, nullptr};
    return ioPlayer.DoCommand(inCommand, &params);
  };
}
// The 1 in the block is the marker ID, which for the generic kind is the marker that MakeState()
// puts at 50.
std::function<SInt16(PlayerCommands&, TestPlayer&)> Status(SInt32 inCommand, UInt32 inKind, UInt8 inFlag) {
  return [=](PlayerCommands&, TestPlayer& ioPlayer) {
    MarkerStatusParams params{inKind, 1, inFlag, nullptr};
    return ioPlayer.DoCommand(inCommand, &params);
  };
}

// Length byte 4, then four characters. A name that begins with a hex digit, A to F included, would
// be taken into the \x escape and needs a split literal. The rows keep only the pointer, so the
// array must last for the whole run.
const unsigned char kMarkerName[] = "\x04Name";

// Each row runs on a fixture of its own, so rows don't see each other's changes and their order is
// free. CaseName() turns the row's name into the test's name, which GoogleTest wants unique within
// the suite, so two rows for one command need different texts. The two rows for 150 show the
// pattern: loop type 0 is a change and keeps step 35, while 3 is the type already set, answers
// kResultUnchanged and keeps nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlayerCommandTable,
    ::testing::Values(
        CommandRow{"144 playback position", 144, kResultBadValue, 0, 0, 0, With<UInt32>(144, 30)},
        CommandRow{"148 tune", 148, kResultBadValue, 0, 0, 0, With<float>(148, 1.5f)},
        CommandRow{"149 tempo", 149, kResultBadValue, 0, 0, 0, With<float>(149, 120.0f)},
        CommandRow{"150 loop type", 150, kResultBadValue, 0, 35, 1004, With<SInt16>(150, 0)},
        CommandRow{"150 the same loop type", 150, kResultBadValue, kResultUnchanged, 35, 1004, With<SInt16>(150, 3)},
        CommandRow{"151 dirty", 151, 0, 0, 0, 0, With<UInt8>(151, 1)},
        CommandRow{"152 selection", 152, kResultBadValue, 0, 0, 0,
                   [](PlayerCommands& ioFixture, TestPlayer&) {
                     return ioFixture.Select(5, 15);
                   }},
        CommandRow{"154 loop", 154, kResultBadValue, 0, 0, 0, With<CAudioLoop>(154, CAudioLoop(20, 80, 0))},
        CommandRow{"155 reset previous", 155, kNoParam, 0, 0, 0, Bare(155)},
        CommandRow{"156 store previous", 156, kNoParam, 0, 0, 0, Bare(156)},
        CommandRow{"157 restore previous", 157, kNoParam, kResultUnchanged, 0, 0, Bare(157)},
        CommandRow{"158 sync", 158, 0, 0, 0, 0, With<SInt32>(158, 1)},
        CommandRow{"159 sync on", 159, kNoParam, 0, 0, 0, Bare(159)},
        CommandRow{"160 sync off", 160, kNoParam, 0, 0, 0, Bare(160)},
        CommandRow{"162 regions from markers", 162, 0, 0, 67, 1025, With<UInt8>(162, 0)},
        CommandRow{"172 frame count", 172, 0, 0, 0, 0, With<UInt32>(172, 100)},
        CommandRow{"173 and 175 a drag that moved nothing", 173, 0, 0, 0, 0,
                   [](PlayerCommands&, TestPlayer& ioPlayer) {
                     // Indexes count from 1, so this is the one marker of the state.
                     CAudioMarker* marker = ioPlayer.GetGenericMarkerAtIndex(1);
                     const SInt16 started = ioPlayer.DoCommand(kPlayerCmd_StartMarkerPositioning, marker);
                     // Seen between the two commands, as the table's closing check can only tell
                     // that the movement is over, not that it ever began.
                     EXPECT_TRUE(ioPlayer.HasPendingMarkerMovement());
                     const SInt16 ended = ioPlayer.DoCommand(kPlayerCmd_EndMarkerPositioningNoSnap, marker);
                     return started != 0 ? started : ended;
                   }},
        CommandRow{"174 end of a drag that was not started", 174, 0, 0, 0, 0,
                   [](PlayerCommands&, TestPlayer& ioPlayer) {
                     // No start command comes before this end: it still answers 0 and opens no
                     // step.
                     return ioPlayer.DoCommand(kPlayerCmd_EndMarkerPositioning, ioPlayer.GetEditMarker());
                   }},
        CommandRow{"175 null", 175, 0, 0, 0, 0,
                   [](PlayerCommands&, TestPlayer& ioPlayer) {
                     // The null in the row's name is the table's first call; this one adds an end
                     // without a start, for a marker that does exist.
                     return ioPlayer.DoCommand(kPlayerCmd_EndMarkerPositioningNoSnap, ioPlayer.GetEditMarker());
                   }},
        CommandRow{"2001 loop start", 2001, 0, 0, 0, 0, With<UInt32>(2001, 10)},
        CommandRow{"2002 loop end", 2002, 0, 0, 0, 0, With<UInt32>(2002, 90)},
        CommandRow{"2003 edit position", 2003, 0, 0, 0, 0, With<UInt32>(2003, 20)},
        CommandRow{"2004 position marker", 2004, 0, 0, 39, 1001,
                   With<MarkerPositionParams>(2004, MarkerPositionParams{0, 2, 0, nullptr, nullptr})},
        CommandRow{"2005 generic marker", 2005, 0, 0, 39, 1001,
                   With<MarkerPositionParams>(2005, MarkerPositionParams{0, 2, 60, nullptr, nullptr})},
        CommandRow{"2006 a copy of a marker", 2006, 0, 0, 39, 1001,
                   [](PlayerCommands&, TestPlayer& ioPlayer) {
                     // The source marker is gone when the lambda returns, so the player may not
                     // keep a pointer to it.
                     CAudioMarker source(kMarkerGeneric, 70, 9, 2, nullptr, 1, 0, 0);
                     MarkerReferenceParams params{&source, nullptr};
                     return ioPlayer.DoCommand(kCmdAddAudioMarker, &params);
                   }},
        CommandRow{"2007 remove a marker", 2007, 0, 0, 38, 1002, With<SInt32>(2007, 1)},
        CommandRow{"2007 remove a marker that is not there", 2007, 0, kResultBadValue, 38, 1002,
                   With<SInt32>(2007, 42)},
        CommandRow{"2008 remove the selected markers", 2008, kNoParam, 0, 38, 1002,
                   [](PlayerCommands&, TestPlayer& ioPlayer) {
                     // The marker has to be selected first, or the removal answers
                     // kResultUnchanged as in the next row. Selecting keeps no step of its own,
                     // which leaves the one step of the removal.
                     MarkerStatusParams select{kMarkerKindGeneric, 1, 1, nullptr};
                     EXPECT_EQ(ioPlayer.DoCommand(kCmdSelectMarker, &select), 0);
                     return ioPlayer.DoCommand(kCmdRemoveSelectedMarkers, nullptr);
                   }},
        CommandRow{"2008 with none selected", 2008, kNoParam, kResultUnchanged, 38, 1002, Bare(2008)},
        CommandRow{"2009 remove all markers in one step", 2009, kNoParam, 0, 38, 1002, Bare(2009)},
        CommandRow{"2010 marker position", 2010, 0, 0, 0, 0,
                   With<MarkerPositionParams>(2010, MarkerPositionParams{1, 2, 70, nullptr, nullptr})},
        CommandRow{"2011 marker name", 2011, 0, 0, 37, 1006,
                   With<MarkerNameParams>(2011, MarkerNameParams{1, kMarkerName, nullptr})},
        CommandRow{"2011 name of a marker that is not there", 2011, 0, kResultBadValue, 37, 1006,
                   With<MarkerNameParams>(2011, MarkerNameParams{42, kMarkerName, nullptr})},
        CommandRow{"2012 select a marker", 2012, 0, 0, 0, 0, Status(2012, kMarkerKindGeneric, 1)},
        CommandRow{"2013 switch a marker's selection", 2013, 0, 0, 0, 0, Status(2013, kMarkerKindGeneric, 1)},
        CommandRow{"2014 deselect all", 2014, kNoParam, 0, 0, 0, Bare(2014)},
        CommandRow{"2015 fix a marker", 2015, 0, 0, 41, 1007, Status(2015, kMarkerKindGeneric, 1)},
        CommandRow{"2015 free a marker", 2015, 0, 0, 42, 1008, Status(2015, kMarkerKindEdit, 0)},
        CommandRow{"2016 lock the loop", 2016, 0, 0, 36, 1005, With<UInt16>(2016, 1)},
        CommandRow{"2016 a bad lock mode", 2016, 0, kResultBadValue, 36, 1005, With<UInt16>(2016, 7)},
        CommandRow{"2017 activate the loop markers", 2017, 0, 0, 0, 0, With<UInt32>(2017, 1)},
        CommandRow{"2018 markers dirty", 2018, 0, 0, 0, 0, With<UInt32>(2018, 1)},
        CommandRow{"2501 add a region", 2501, 0, 0, 49, 1009, RegionParams(2501, 60, 90)},
        CommandRow{"2501 a region past the end", 2501, 0, kResultDoneNotifyGUIs, 49, 1009,
                   RegionParams(2501, 200, 300)},
        CommandRow{"2502 insert a region", 2502, 0, 0, 0, 0,
                   [](PlayerCommands&, TestPlayer& ioPlayer) {
                     CAudioRegion* region = new CAudioRegion(60, 90, nullptr);
                     AudioRegionParams params{0, 0, 0, nullptr, region};
                     // The answer is stored before the release so that the row gives up its own
                     // hold on the region whether or not the command took it.
                     const SInt16 result = ioPlayer.DoCommand(kCmdInsertRegion, &params);
                     region->Release(nullptr);
                     return result;
                   }},
        CommandRow{"2503 remove a region", 2503, 0, 0, 50, 1010, OnRegion(2503)},
        CommandRow{"2504 remove the selected region", 2504, kNoParam, 0, 50, 1010, Bare(2504)},
        CommandRow{"2504 with no region selected", 2504, kNoParam, kResultUnchanged, 50, 1010,
                   [](PlayerCommands& ioFixture, TestPlayer& ioPlayer) {
                     // MakeState() leaves its region selected, so it is deselected here to reach
                     // the case with nothing to remove.
                     SInt16 id = PlayerCommandTable::Id(ioFixture);
                     EXPECT_EQ(ioPlayer.DoCommand(kCmdDeselectRegion, &id), 0);
                     return ioPlayer.DoCommand(kCmdRemoveSelectedRegion, nullptr);
                   }},
        CommandRow{"2505 remove all regions", 2505, kNoParam, 0, 50, 1010, Bare(2505)},
        CommandRow{"2506 select a region", 2506, 0, 0, 0, 0,
                   [](PlayerCommands& ioFixture, TestPlayer& ioPlayer) {
                     // The region is deselected and a range selected beforehand, so that selecting
                     // the region is a real change and there is a selection for it to clear.
                     SInt16 id = PlayerCommandTable::Id(ioFixture);
                     EXPECT_EQ(ioPlayer.DoCommand(kCmdDeselectRegion, &id), 0);
                     EXPECT_EQ(ioFixture.Select(5, 8), 0);
                     const SInt16 result = ioPlayer.DoCommand(kCmdSelectRegion, &id);
                     EXPECT_FALSE(ioPlayer.IsThereAudioSelection()) << "selecting a region clears the selection";
                     return result;
                   }},
        CommandRow{"2507 deselect a region", 2507, 0, 0, 0, 0, OnRegion(2507)},
        CommandRow{"2508 fix a region's length", 2508, 0, 0, 56, 1014, OnRegion(2508)},
        CommandRow{"2509 free a free length", 2509, 0, kResultUnchanged, 57, 1015, OnRegion(2509)},
        CommandRow{"2510 select the start", 2510, 0, 0, 0, 0, OnRegion(2510)},
        CommandRow{"2511 deselect the start", 2511, 0, kResultUnchanged, 0, 0, OnRegion(2511)},
        CommandRow{"2512 select the end", 2512, 0, 0, 0, 0, OnRegion(2512)},
        CommandRow{"2513 deselect the end", 2513, 0, kResultUnchanged, 0, 0, OnRegion(2513)},
        CommandRow{"2514 fix the start", 2514, 0, 0, 62, 1020, OnRegion(2514)},
        CommandRow{"2515 free a free start", 2515, 0, kResultUnchanged, 63, 1021, OnRegion(2515)},
        CommandRow{"2516 fix the end", 2516, 0, 0, 64, 1022, OnRegion(2516)},
        CommandRow{"2517 free a free end", 2517, 0, kResultUnchanged, 65, 1023, OnRegion(2517)},
        CommandRow{"2518 play order unchanged", 2518, 0, kResultUnchanged, 66, 1024,
                   [](PlayerCommands& ioFixture, TestPlayer& ioPlayer) {
                     // The state's only region already has play order 1, so setting 1 changes
                     // nothing and the step is dropped.
                     AudioRegionValueParams params{PlayerCommandTable::Id(ioFixture), 1};
                     return ioPlayer.DoCommand(kCmdSetRegionPlayOrder, &params);
                   }},
        CommandRow{"2519 region name", 2519, 0, 0, 52, 1012, RegionParams(2519, 0, 0)},
        CommandRow{"2520 region position", 2520, 0, 0, 0, 0, RegionParams(2520, 15, 45)},
        CommandRow{"2521 region start", 2521, 0, 0, 0, 0, RegionParams(2521, 12, 40)},
        CommandRow{"2522 region end", 2522, 0, 0, 0, 0, RegionParams(2522, 10, 45)}),
    [](const auto& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(PlayerCommands, RecordingTheStateAddsOneStepWithAFile) {
  MakeState();
  // The command takes no parameter yet keeps a step. Unlike the table, this test does not look at
  // the step's user data.
  EXPECT_EQ(Player().DoCommand(kPlayerCmd_RecordState, nullptr), 0);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 1u);
  EXPECT_EQ(LastStep()->GetActionID(), 1026u);
  EXPECT_EQ(NameOf(LastStep()), StepName(81));
}

TEST_F(PlayerCommands, TheSyncFlagTakesTheLowByteOnly) {
  MakeState();
  SInt32 value = 1;
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_SetSyncMode, &value), 0);
  EXPECT_EQ(Player().GetSyncMode(), 1);
  // 256 is 0x100, whose low byte is 0, so the flag goes off although the value is not zero. It is
  // set to 1 first so that the 0 read afterwards shows a change.
  value = 256;
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_SetSyncMode, &value), 0);
  EXPECT_EQ(Player().GetSyncMode(), 0);
}

TEST_F(PlayerCommands, RemovingRegionsTellsTheReceivers) {
  MakeState();
  AddRegion(50, 60);
  AddRegion(70, 80);
  // Copied before the removal, because RegionID() reads through mRegion and the command takes that
  // region out of the player.
  const SInt16 first = RegionID();
  // The two regions added above came after the history was attached, so the count is compared with
  // this starting point and not with 0.
  const UInt32 steps = mHistory.CountUndoRedoActions();
  SInt16 id = first;
  ASSERT_EQ(Player().DoCommand(kCmdRemoveRegion, &id), 0);
  EXPECT_EQ(mReceiver.regionIDs, (std::vector<SInt32>{first}));
  ASSERT_EQ(Player().DoCommand(kCmdRemoveAllRegions, nullptr), 0);
  EXPECT_EQ(Player().GetNumOfRegions(), 0u);
  EXPECT_EQ(mReceiver.Count(kPlayerMsg_AllRegionsRemoved), 1u);
  // The receiver's list is not cleared between the two commands, so the 1 is the message of the
  // single removal and the two regions removed together add none.
  EXPECT_EQ(mReceiver.Count(kPlayerMsg_RegionRemoved), 1u) << "no message per region of 2505";
  EXPECT_EQ(mHistory.CountUndoRedoActions(), steps + 2) << "one step each, none for the removals inside 2505";
}

// ---------------------------------------------------------------------------------------------------
// Dragging markers

class MarkerDragging : public PlayerCommands {
protected:
  void SetUp() override {
    PlayerCommands::SetUp();
    // Both channels carry the same wave, so the sign changes fall on the same frames in each. The
    // base SetUp() has to run first.
    RecordWAVE16(Path("square.wav"), {Square(1000, 100), Square(1000, 100)});
  }
  // Attaches the history with nothing placed yet: unlike in MakeState(), a marker added afterwards
  // counts as a step.
  void OpenSquare() {
    Open("square.wav");
    AttachHistory();
  }
};

TEST_F(MarkerDragging, AMarkerReleasedWhereItStartedLeavesNoStep) {
  OpenSquare();
  CAudioMarker* marker = AddMarker(150);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 1u);
  // From 150 to 170 and back to 150: the release compares as no movement, so only the step of the
  // marker's addition remains.
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_StartMarkerPositioning, marker), 0);
  MarkerPositionParams away{marker->GetMarkerID(), 2, 170, nullptr, nullptr};
  ASSERT_EQ(Player().DoCommand(kCmdSetGenericMarkerPosition, &away), 0);
  MarkerPositionParams back{marker->GetMarkerID(), 2, 150, nullptr, nullptr};
  ASSERT_EQ(Player().DoCommand(kCmdSetGenericMarkerPosition, &back), 0);
  EXPECT_EQ(Player().DoCommand(kPlayerCmd_EndMarkerPositioning, marker), 0);
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 1u);
  EXPECT_FALSE(Player().HasPendingMarkerMovement());
}

TEST_F(MarkerDragging, AFixedMarkerAnswers3290DoesNotSnapAndKeepsNoStep) {
  OpenSquare();
  CAudioMarker* marker = AddMarker(250);
  MarkerStatusParams fix{kMarkerKindGeneric, marker->GetMarkerID(), 1, nullptr};
  ASSERT_EQ(Player().DoCommand(kCmdSwitchMarkerFixed, &fix), 0);
  // Read after the marker is fixed, since fixing keeps a step of its own.
  const UInt32 steps = mHistory.CountUndoRedoActions();
  // A static setting of the class, not of this player. With it on, 250 lies between the sign
  // changes at 200 and 300, so a snap in either direction would show in the position.
  CAudioFilePlayer::SetAutoZeroPositionFlag(1);
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_StartMarkerPositioning, marker), 0);
  EXPECT_TRUE(Player().HasPendingMarkerMovement());
  // The start command accepts a fixed marker and the refusal comes only here. It must still close
  // the movement, which the last check looks at.
  EXPECT_EQ(Player().DoCommand(kPlayerCmd_EndMarkerPositioning, marker), kResultLockedSkipped);
  EXPECT_EQ(marker->GetPosition(), 250u);
  EXPECT_EQ(mHistory.CountUndoRedoActions(), steps);
  EXPECT_FALSE(Player().HasPendingMarkerMovement());
}

// A marker of a type dragged from 150 to 250 and released with snapping on: forward it lands on 300,
// backward on 200 (the square wave changes sign every 100 frames); one step of the type's kind.
struct SnapCase {
  const char* name;
  UInt32 type;
  // 1 looks for the zero crossing at higher frames than the release point, 0 at lower ones.
  UInt8 forward;
  UInt32 landed;
  SInt16 undoItem;  // 0: no step (the playback position)
  UInt32 undoActionID;
};
void PrintTo(const SnapCase& inRow, std::ostream* os) { *os << inRow.name; }

class MarkerSnapping : public MarkerDragging, public ::testing::WithParamInterface<SnapCase> {
protected:
  // The marker of the type, at 150, and the command that moves it.
  CAudioMarker* MarkerOfType(UInt32 inType) {
    switch (inType) {
      case kMarkerGeneric:
        return AddMarker(150);
      case kMarkerRegionStart:
      case kMarkerRegionEnd: {
        // The other end of the region is kept clear of the drag: a start at 150 can go to 300
        // below the end at 600, and an end at 150 can go to 250 and back to 200 above the start at
        // 50.
        CAudioRegion* region = inType == kMarkerRegionStart ? AddRegion(150, 600) : AddRegion(50, 150);
        return inType == kMarkerRegionStart ? region->GetRegionStartMarker() : region->GetRegionEndMarker();
      }
      // The last branch of both conditionals takes whatever type is left as the loop end, so a new
      // marker type needs a case of its own here.
      default: {
        UInt32 frame = 150;
        const SInt32 command = inType == kMarkerPlayback    ? SInt32(kTransportCmd_GoTo)
                               : inType == kMarkerEdit      ? SInt32(kCmdSetEditPosition)
                               : inType == kMarkerLoopStart ? SInt32(kCmdSetLoopStartMarker)
                                                            : SInt32(kCmdSetLoopEndMarker);
        EXPECT_EQ(Player().DoCommand(command, &frame), 0);
        return inType == kMarkerPlayback    ? Player().GetPlaybackMarker()
               : inType == kMarkerEdit      ? Player().GetEditMarker()
               : inType == kMarkerLoopStart ? Player().GetLoopStartMarker()
                                            : Player().GetLoopEndMarker();
      }
    }
  }
  // An ASSERT that fails ends only this function, and the calling test goes on to its own checks.
  void Drag(CAudioMarker* inMarker, UInt32 inTo) {
    UInt32 frame = inTo;
    switch (inMarker->GetMarkerType()) {
      case kMarkerPlayback:
        ASSERT_EQ(Player().DoCommand(kTransportCmd_GoTo, &frame), 0);
        break;
      case kMarkerEdit:
        ASSERT_EQ(Player().DoCommand(kCmdSetEditPosition, &frame), 0);
        break;
      case kMarkerLoopStart:
        ASSERT_EQ(Player().DoCommand(kCmdSetLoopStartMarker, &frame), 0);
        break;
      case kMarkerLoopEnd:
        ASSERT_EQ(Player().DoCommand(kCmdSetLoopEndMarker, &frame), 0);
        break;
      case kMarkerGeneric: {
        MarkerPositionParams params{inMarker->GetMarkerID(), 2, inTo, nullptr, nullptr};
        ASSERT_EQ(Player().DoCommand(kCmdSetGenericMarkerPosition, &params), 0);
        break;
      }
      default: {
        // Relies on the region from MarkerOfType() being the selected one; the pointer is used
        // without a null check.
        CAudioRegion* region = Player().GetSelectedAudioRegion();
        // The block starts with the region's present bounds and only the dragged one is replaced:
        // for a start, 150 and 600 become 250 and 600.
        AudioRegionParams params{region->GetRegionID(), region->GetRegionStart(), region->GetRegionEnd(), nullptr,
                                 nullptr};
        (inMarker->GetMarkerType() == kMarkerRegionStart ? params.start : params.end) = inTo;
        ASSERT_EQ(Player().DoCommand(inMarker->GetMarkerType() == kMarkerRegionStart ? kCmdSetRegionStart
                                                                                     : kCmdSetRegionEnd,
                                     &params),
                  0);
      }
    }
  }
};

TEST_P(MarkerSnapping, LandsOnTheZeroCrossingWithOneStepOfItsKind) {
  const SnapCase& row = GetParam();
  Open("square.wav");
  CAudioMarker* marker = MarkerOfType(row.type);
  ASSERT_EQ(marker->GetPosition(), 150u);
  // Attached after the marker is in place, so that the step counted below can only come from the
  // drag.
  AttachHistory();
  CAudioFilePlayer::SetAutoZeroPositionFlag(1);
  CAudioFilePlayer::SetAutoZeroLooksForward(row.forward);
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_StartMarkerPositioning, marker), 0);
  Drag(marker, 250);
  // Drops what was heard during the drag, so that the message count at the end covers the release
  // alone.
  mReceiver.heard.clear();
  EXPECT_EQ(Player().DoCommand(kPlayerCmd_EndMarkerPositioning, marker), 0);
  EXPECT_EQ(marker->GetPosition(), row.landed);
  // The drag and the snap both move the marker, but they make one step together; the playback
  // position makes none.
  ASSERT_EQ(mHistory.CountUndoRedoActions(), row.undoItem != 0 ? 1u : 0u);
  if (row.undoItem != 0) {
    EXPECT_EQ(LastStep()->GetActionID(), row.undoActionID);
    EXPECT_EQ(NameOf(LastStep()), StepName(row.undoItem));
  }
  const bool region = row.type == kMarkerRegionStart || row.type == kMarkerRegionEnd;
  EXPECT_EQ(mReceiver.Count(kPlayerMsg_RegionBoundaryDragged), region ? 1u : 0u);
}

// The action ID goes with the group of markers and the item with the name shown: generic and edit
// markers share 1000 but have items 33 and 32, and both loop ends use 34 and 1003. As an example,
// the region end at 150 is dragged to 250, looks backward and lands on 200 with step 53.
INSTANTIATE_TEST_SUITE_P(
    Types, MarkerSnapping,
    ::testing::Values(SnapCase{"generic forward", kMarkerGeneric, 1, 300, 33, 1000},
                      SnapCase{"generic backward", kMarkerGeneric, 0, 200, 33, 1000},
                      SnapCase{"edit forward", kMarkerEdit, 1, 300, 32, 1000},
                      SnapCase{"loop start backward", kMarkerLoopStart, 0, 200, 34, 1003},
                      SnapCase{"loop end forward", kMarkerLoopEnd, 1, 300, 34, 1003},
                      SnapCase{"playback backward", kMarkerPlayback, 0, 200, 0, 0},
                      SnapCase{"region start forward", kMarkerRegionStart, 1, 300, 53, 1013},
                      SnapCase{"region end backward", kMarkerRegionEnd, 0, 200, 53, 1013}),
    [](const auto& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(MarkerDragging, WithoutSnappingTheMarkerStaysWhereItWasReleased) {
  OpenSquare();
  CAudioMarker* marker = AddMarker(150);
  // Snapping is switched on here so that the marker staying at 250 is due to the end command used
  // and not to the setting.
  CAudioFilePlayer::SetAutoZeroPositionFlag(1);
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_StartMarkerPositioning, marker), 0);
  MarkerPositionParams params{marker->GetMarkerID(), 2, 250, nullptr, nullptr};
  ASSERT_EQ(Player().DoCommand(kCmdSetGenericMarkerPosition, &params), 0);
  EXPECT_EQ(Player().DoCommand(kPlayerCmd_EndMarkerPositioningNoSnap, marker), 0);
  EXPECT_EQ(marker->GetPosition(), 250u);
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 2u) << "the marker's addition and its move";
}

TEST_F(MarkerDragging, TheSelectedRegionsPointsFollowADraggedMarker) {
  OpenSquare();
  CAudioRegion* region = AddRegion(100, 400);
  CAudioMarker* marker = AddMarker(500);
  SInt16 id = region->GetRegionID();
  // Only the start point is selected for the first move, so the end shows what happens to a point
  // that is not. The marker is moved without a start command: the position command alone carries
  // the points along.
  ASSERT_EQ(Player().DoCommand(kCmdSelectRegionStart, &id), 0);
  mGUI.heard.clear();
  // From 500 to 550 is a move of +50, which takes the selected start from 100 to 150.
  MarkerPositionParams forward{marker->GetMarkerID(), 2, 550, nullptr, nullptr};
  ASSERT_EQ(Player().DoCommand(kCmdSetGenericMarkerPosition, &forward), 0);
  EXPECT_EQ(region->GetRegionStart(), 150u) << "the selected start moves along";
  EXPECT_EQ(region->GetRegionEnd(), 400u) << "the end is not selected";
  EXPECT_EQ(mGUI.Count(kCmdSetRegionPosition), 1u);
  // The start stays selected, so both points follow the next move.
  ASSERT_EQ(Player().DoCommand(kCmdSelectRegionEnd, &id), 0);
  // From 550 to 350 is a move of -200: the end goes from 400 to 200, while the start at 150 would
  // reach -50 and stops at 0. The region's length is not kept in that case; it shrinks from 250 to
  // 200.
  MarkerPositionParams backward{marker->GetMarkerID(), 2, 350, nullptr, nullptr};
  ASSERT_EQ(Player().DoCommand(kCmdSetGenericMarkerPosition, &backward), 0);
  EXPECT_EQ(region->GetRegionStart(), 0u) << "back by 200, not below 0";
  EXPECT_EQ(region->GetRegionEnd(), 200u);
}

}  // namespace
}  // namespace tph::test
