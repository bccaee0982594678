// The player's project data and undo block byte for byte, their round trips, the refusals of another
// type, another version and damaged entries (the player stays as it was and usable), the user data word
// of its steps and the overview rebuild it leads to, and undo and redo of its markers through a history.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileHD.h"
#include "Core/Streams/CXStream.h"
#include "PlayerTestSupport.h"
#include "Support/CaseName.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

// A streamed handle that notes the user data word of the step it restores from.
class WordSpyHandle : public CAudioFileHD {
public:
  // Reads the word before the base class restores the file, so the list holds what the player
  // handed over. The base call keeps the undo real. inAction is dereferenced and must not be null.
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override {
    words.push_back(inAction->GetUserData());
    return CAudioFileHD::DoUndoSelf(inAction);
  }
  // One entry per DoUndoSelf call, in call order; a test clears it to look at the next call alone.
  std::vector<UInt32> words;
};

// Gives the bytes a single record writes for itself. The check is an EXPECT because gtest's ASSERT
// macros need a void function, so after a failed write the bytes written so far are still
// returned.
ByteString Record(CStreamUser& inRecord) {
  TestMemoryStream stream;
  EXPECT_EQ(inRecord.WriteToStream(&stream, nullptr), 0);
  return stream.Bytes();
}

// Fixture for the project and undo tests: MakeState fills the player with known values, Project
// and PlayerBlock extract its two serialized forms, and NewPlayer supplies a second player to load
// into.
class PlayerData : public PlayerSandbox {
protected:
  // The state of the layouts' cases: region "R" [60, 90) (ID 7, selected), selection (2, 10, 20),
  // position 15, sync on, fine tune 1.5, cycle on, edit marker at 5, marker "M1" at 50 (ID 1).
  void MakeState() {
    // The next region takes its ID from this global seed, so it must be set before AddRegion for
    // the record to carry 0007.
    gCAudioRegionSeed = 7;
    AddRegion(60, 90, "R");
    // A failing ASSERT here leaves only MakeState, not the test that called it, which then goes on
    // with a half-built state.
    ASSERT_EQ(Select(10, 20), 0);
    ASSERT_EQ(Player().DoGoTo(15), 0);
    ASSERT_EQ(Player().DoCommand(kPlayerCmd_SyncOn, nullptr), 0);
    float tune = 1.5f;
    ASSERT_EQ(Player().DoCommand(kPlayerCmd_SetTune, &tune), 0);
    ASSERT_EQ(Player().DoSetCycleON(), 0);
    UInt32 edit = 5;
    ASSERT_EQ(Player().DoCommand(kCmdSetEditPosition, &edit), 0);
    // A Pascal string: the first byte is the length, 2. The hex escape ends at M because M is no
    // hex digit; a name starting with a digit or A to F would be swallowed into the escape.
    static const unsigned char kName[] = "\x02M1";
    MarkerPositionParams marker{0, kChannelBoth, 50, kName, nullptr};
    ASSERT_EQ(Player().DoCommand(kCmdAddGenericMarker, &marker), 0);
  }
  // The project data and the length of its generator's part.
  ByteString Project(CAudioFilePlayer& ioPlayer, size_t* outGeneratorPart = nullptr) {
    TestMemoryStream stream;
    UInt32 length = 0;
    EXPECT_EQ(ioPlayer.WriteProjectData(&stream, &length), 0);
    EXPECT_EQ(length, stream.Bytes().size());
    if (outGeneratorPart != nullptr) {
      TestMemoryStream generator;
      // The qualified call bypasses the player's override and writes the base class part alone.
      // Its size is where the player's own part begins, which holds only because the check below
      // proves these bytes to be a prefix of the full data.
      EXPECT_EQ(ioPlayer.CAudioGenerator::WriteProjectData(&generator, nullptr), 0);
      *outGeneratorPart = generator.Bytes().size();
      EXPECT_TRUE(std::equal(generator.Bytes().begin(), generator.Bytes().end(), stream.Bytes().begin()));
    }
    return stream.Bytes();
  }
  // A second player on the same file, to read into.
  TestPlayer* NewPlayer() {
    // The caller gives the player back with Release(nullptr) at the end of its test.
    TestPlayer* player = new TestPlayer;
    player->SetAudioFile(mFile->handle);
    EXPECT_EQ(player->Initialize(0, 64, 0), 0);
    return player;
  }
  // The player's block in a step of a marker move (its user data word 1), the step disposed of again.
  ByteString PlayerBlock() {
    CUndoRedoAction* step = nullptr;
    // Action ID 1000 is one that UndoUserDataFor maps to 1. The history must be attached
    // beforehand, or the player has no part in the step.
    EXPECT_EQ(mHistory.PrepareUndo(&step, SInt16(33), 1000, 0, nullptr), 0);
    if (step == nullptr) return {};
    EXPECT_EQ(step->GetUserData(), 1u);
    CXStream* stream = step->GetDataStream();
    EXPECT_TRUE(Player().FindClientChunk(stream));
    // FindClientChunk leaves the stream just past the chunk's four length bytes, so stepping back
    // 4 lets the length be read again. The returned block holds the content without that length.
    stream->SetMarker(-4, streamFrom_Marker);
    SInt32 length = 0;
    *stream >> length;
    ByteString block(static_cast<size_t>(length));
    stream->ReadBlock(block.data(), length);
    mHistory.DisposeUndoRedoAction(&step);
    return block;
  }
  // Copies from inFrom to the end; inFrom must not exceed the size.
  static ByteString Tail(const ByteString& inBytes, size_t inFrom) {
    return ByteString(inBytes.begin() + static_cast<std::ptrdiff_t>(inFrom), inBytes.end());
  }
};

// 26 bytes: 4 + 1 + 2 + 4 + 4 + 3 + 4 + 4. The leading float 1.0 is the record's version, and the
// last word, 0x32, is position 50. The damage offsets depend on this length.
const ByteString kMarkerM1 = Hex("3F800000 02 4D31 00000005 00000001 01 00 00 00000002 00000032");
// 22 bytes, with 0007 as the ID, 0x3C = 60 as the start and 0x5A = 90 as the end.
const ByteString kRegionR = Hex("3F800000 01 52 0007 01 00 0000003C 0000005A 00000001");

TEST_F(PlayerData, TheProjectPartByteForByte) {
  Open("stereo.wav");
  MakeState();
  size_t generator = 0;
  const ByteString bytes = Project(Player(), &generator);
  // Compared as hex text so that a mismatch prints readably. The generator's part is left out,
  // apart from its first eight bytes checked below.
  EXPECT_EQ(ToHex(Tail(bytes, generator)),
            ToHex(Cat({Hex("6166506C 3F8CCCCD 0000000F 00000001 3FC00000 00000001"), Hex("0002 0000000A 00000014"),
                       Hex("00000001 00 0000000F 00000005 00000001"), kMarkerM1, Hex("00000000 00000001"),
                       kRegionR})));
  EXPECT_EQ(ToHex(ByteString(bytes.begin(), bytes.begin() + 8)), ToHex(Hex("6166506C 3F8CCCCD")))
      << "the generator's part opens with the player's code and version too";
}

TEST_F(PlayerData, AProjectEntryLoadsIntoAnotherPlayerAndWritesTheSameBytes) {
  Open("stereo.wav");
  MakeState();
  const ByteString bytes = Project(Player());
  TestPlayer* copy = NewPlayer();
  TestMemoryStream stream{bytes};
  UInt32 length = 0;
  ASSERT_EQ(copy->ReadProjectData(&stream, &length), 0);
  EXPECT_EQ(length, bytes.size());
  EXPECT_EQ(copy->GetCurrentRelativePosition(), 15u);
  EXPECT_EQ(copy->GetSyncMode(), 1);
  EXPECT_EQ(copy->GetTune(), 1.5f);
  EXPECT_TRUE(copy->IsCycleON());
  EXPECT_EQ(copy->GetAudioSelectionStart(), 10u);
  EXPECT_EQ(copy->GetEditPosition(), 5u);
  ASSERT_EQ(copy->GetNumOfGenericMarkers(), 1u);
  // Marker and region indices count from 1.
  EXPECT_EQ(copy->GetGenericMarkerAtIndex(1)->GetMarkerID(), 1);
  EXPECT_EQ(copy->GetGenericMarkerCounter(), 1u);
  ASSERT_EQ(copy->GetNumOfRegions(), 1u);
  EXPECT_EQ(copy->GetAudioRegionAtIndex(1)->GetRegionID(), 7);
  // Writing the copy out again also covers stored fields that the getters above do not ask for.
  EXPECT_EQ(ToHex(Project(*copy)), ToHex(bytes));
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 0u);
  copy->Release(nullptr);
}

TEST_F(PlayerData, EmptyListsWriteTwoCountsOfZeroAndLoadBackEmpty) {
  Open("stereo.wav");
  // Taken while the player has neither markers nor regions, so the data ends in three zero words.
  const ByteString bytes = Project(Player());
  EXPECT_EQ(ByteString(bytes.end() - 12, bytes.end()), Zeros(12)) << "marker count, region counter, region count";
  TestPlayer* copy = NewPlayer();
  AddMarker(30);  // what a load replaces
  // The copy owns a marker at 40 before the load, so a count of zero has to empty the list, not
  // merely add nothing.
  MarkerPositionParams params{0, 2, 40, nullptr, nullptr};
  ASSERT_EQ(copy->DoCommand(kCmdAddGenericMarker, &params), 0);
  TestMemoryStream stream{bytes};
  ASSERT_EQ(copy->ReadProjectData(&stream, nullptr), 0);
  EXPECT_EQ(copy->GetNumOfGenericMarkers(), 0u);
  EXPECT_EQ(copy->GetNumOfRegions(), 0u);
  copy->Release(nullptr);
}

// A damaged or foreign entry: the code, and the player's lists and position as they were.
struct DamageCase {
  const char* name;
  std::function<void(ByteString&, size_t)> damage;  // the bytes and where the player's part begins
  // What ReadProjectData must return for these bytes.
  SInt16 code;
};
// gtest finds this by argument lookup and prints the row's name in failure messages instead of its
// raw bytes.
void PrintTo(const DamageCase& inRow, std::ostream* os) { *os << inRow.name; }

class PlayerProjectDamage : public PlayerData, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PlayerProjectDamage, IsRefusedAndThePlayerStaysAsItWas) {
  Open("stereo.wav");
  MakeState();
  size_t generator = 0;
  ByteString bytes = Project(Player(), &generator);
  GetParam().damage(bytes, generator);
  TestPlayer* target = NewPlayer();
  // The target's own marker is at 40 while the data holds one at 50, so a partly applied load
  // shows as a changed count or position.
  MarkerPositionParams params{0, 2, 40, nullptr, nullptr};
  ASSERT_EQ(target->DoCommand(kCmdAddGenericMarker, &params), 0);
  TestMemoryStream stream{bytes};
  UInt32 length = 0;
  // The code depends on where reading stops. With a marker count of 0xFFFFFFFF a second record
  // would start at offset 77, on the zero region counter, which is no valid version. The region is
  // the last record, so a count of 1000 runs out of bytes and gives eofErr.
  EXPECT_EQ(target->ReadProjectData(&stream, &length), GetParam().code);
  EXPECT_LE(length, bytes.size()) << "never past the data";
  ASSERT_EQ(target->GetNumOfGenericMarkers(), 1u);
  EXPECT_EQ(target->GetGenericMarkerAtIndex(1)->GetPosition(), 40u);
  EXPECT_EQ(target->GetNumOfRegions(), 0u);
  // The data carries position 15, so 0 shows that the scalar values read ahead of the lists were
  // not applied either.
  EXPECT_EQ(target->GetCurrentRelativePosition(), 0u);
  EXPECT_FALSE(target->IsLocked());
  // Still usable.
  EXPECT_EQ(target->DoGoTo(33), 0);
  EXPECT_EQ(target->GetCurrentRelativePosition(), 33u);
  target->Release(nullptr);
}

// Overwrites four bytes in place, so the length and all later offsets stay as they are; inAt + 4
// must lie within the bytes.
void PutBE32(ByteString& ioBytes, size_t inAt, UInt32 inValue) {
  const ByteString value = BE32(inValue);
  std::copy(value.begin(), value.end(), ioBytes.begin() + static_cast<std::ptrdiff_t>(inAt));
}

// Offsets in the player's part: the marker count at 47, the marker's record at 51 (26 bytes), the region
// count at 81 and the region's record at 85.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerProjectDamage,
    ::testing::Values(
        DamageCase{"another type code", [](ByteString& b, size_t g) { PutBE32(b, g, 'aGen'); },
                   kResultProjectDataOtherType},
        DamageCase{"version 1.0", [](ByteString& b, size_t g) { PutBE32(b, g + 4, 0x3F800000); },
                   kResultProjectDataNewerVersion},
        DamageCase{"version 1.2", [](ByteString& b, size_t g) { PutBE32(b, g + 4, 0x3F99999A); },
                   kResultProjectDataNewerVersion},
        DamageCase{"a marker of version 2.0", [](ByteString& b, size_t g) { PutBE32(b, g + 51, 0x40000000); },
                   kResultBadStreamVersion},
        DamageCase{"a region of version 2.0", [](ByteString& b, size_t g) { PutBE32(b, g + 85, 0x40000000); },
                   kResultBadStreamVersion},
        DamageCase{"a marker count beyond the records", [](ByteString& b, size_t g) { PutBE32(b, g + 47, 0xFFFFFFFF); },
                   kResultBadStreamVersion},
        DamageCase{"a region count beyond the bytes", [](ByteString& b, size_t g) { PutBE32(b, g + 81, 1000); },
                   eofErr}),
    [](const auto& inInfo) { return CaseName(inInfo.param.name); });

TEST_F(PlayerData, AnEntryCutAtAnyByteOfThePlayersPartIsRefusedWithoutChange) {
  Open("stereo.wav");
  MakeState();
  size_t generator = 0;
  const ByteString bytes = Project(Player(), &generator);
  TestPlayer* target = NewPlayer();
  // Starts with the player's part missing entirely and ends one byte short of complete. One target
  // serves every cut, so a change left by any of them would still show in the later checks.
  for (size_t cut = generator; cut < bytes.size(); ++cut) {
    TestMemoryStream stream{ByteString(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))};
    UInt32 length = 0;
    EXPECT_NE(target->ReadProjectData(&stream, &length), 0) << cut;
    EXPECT_LE(length, cut);
    EXPECT_EQ(target->GetNumOfGenericMarkers(), 0u) << cut;
    EXPECT_EQ(target->GetNumOfRegions(), 0u) << cut;
    // The selection is stored ahead of both lists, so most cuts have it intact; it must still not
    // be taken over when a later field is missing.
    EXPECT_FALSE(target->IsThereAudioSelection()) << cut;
  }
  target->Release(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Undo

TEST_F(PlayerData, TheUndoBlockByteForByte) {
  Open("stereo.wav");
  MakeState();
  // Attached after MakeState, so building the state records no steps, but before PlayerBlock,
  // which needs the history.
  AttachHistory();
  const ByteString block = PlayerBlock();
  UInt32 cycleStart = 0, cycleEnd = 0;
  // The bounds are asked of the player instead of being written out here; in the block they follow
  // the 0003.
  ASSERT_EQ(Player().CTransportUser::GetCycle(&cycleStart, &cycleEnd), 3);
  // The four built-in markers are serialized by their own WriteToStream, so this pins their order
  // and place in the block, not their format. The generic marker and the region use the same
  // records as the project data.
  const ByteString expected = Cat(
      {Hex("00 3F800000 3F800000"), Hex("0000000F 01 3FC00000 0003"), BE32(cycleStart), BE32(cycleEnd),
       Hex("0002 0000000A 00000014 00000001 00000000"), Record(*Player().GetPlaybackMarker()),
       Record(*Player().GetEditMarker()), Record(*Player().GetLoopStartMarker()), Record(*Player().GetLoopEndMarker()),
       Hex("00000001"), kMarkerM1, Hex("00000000 00000001"), kRegionR});
  EXPECT_EQ(ToHex(block), ToHex(expected));
}

TEST_F(PlayerData, TheUserDataWordMarksThePlayersOwnSteps) {
  struct Row {
    UInt32 actionID;
    UInt32 word;
  };
  // The rows sit on the edges: 999 gives 0 and 1000 gives 1, 1026 gives 1 and 1027 gives 0, and
  // 2000 gives 1 while 2001 gives 0.
  for (const Row& row : {Row{1, 0}, Row{999, 0}, Row{1000, 1}, Row{1013, 1}, Row{1026, 1}, Row{1027, 0},
                         Row{2000, 1}, Row{2001, 0}})
    EXPECT_EQ(CAudioFilePlayer::UndoUserDataFor(row.actionID), row.word) << row.actionID;
}

TEST_F(PlayerData, AnUndoRemovesTheMarkersAddedAfterItsStepAndRedoBringsThemBack) {
  Open("stereo.wav");
  AttachHistory();
  AddMarker(20);
  AddMarker(40);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 2u);
  // Forgets the messages from adding the markers, so the count below belongs to the first undo
  // alone.
  mReceiver.heard.clear();
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(GenericPositions(), (std::vector<UInt32>{20}));
  EXPECT_EQ(mReceiver.Count(kPlayerMsg_UndoRedoDone), 1u);
  EXPECT_EQ(mGUI.Count(kAudioGenMsg_UndoRestored), 1u);
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_TRUE(GenericPositions().empty());
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr), 0);
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr), 0);
  EXPECT_EQ(GenericPositions(), (std::vector<UInt32>{20, 40}));
  EXPECT_EQ(Player().GetGenericMarkerCounter(), 2u) << "the ID counter comes back too";
  EXPECT_EQ(mHistory.CountUndoRedoActions(), 2u) << "the restores record no steps";
}

TEST_F(PlayerData, UndoingAMarkerMoveRestoresItWithoutRebuildingTheOverview) {
  WordSpyHandle* spy = new WordSpyHandle;
  mFile = std::make_unique<OpenAudioFile>(Path("stereo.wav"), kReadProperties, nullptr, fsRdPerm, spy);
  ASSERT_TRUE(mFile->Ready());
  mPlayer.reset(new TestPlayer);
  mPlayer->SetAudioFile(spy);
  ASSERT_EQ(mPlayer->Initialize(0, 64, 0), 0);
  CAudioMarker* marker = AddMarker(30);
  // Attached only after the marker was added, so the move is the single step in the history.
  AttachHistory();
  // The move is enclosed by a start and an end command, and the whole gesture yields one step.
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_StartMarkerPositioning, marker), 0);
  MarkerPositionParams move{marker->GetMarkerID(), 2, 70, nullptr, nullptr};
  ASSERT_EQ(Player().DoCommand(kCmdSetGenericMarkerPosition, &move), 0);
  ASSERT_EQ(Player().DoCommand(kPlayerCmd_EndMarkerPositioningNoSnap, marker), 0);
  ASSERT_EQ(mHistory.CountUndoRedoActions(), 1u);
  EXPECT_EQ(LastStep()->GetUserData(), 1u);
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), 0);
  EXPECT_EQ(GenericPositions(), (std::vector<UInt32>{30}));
  EXPECT_EQ(spy->words, (std::vector<UInt32>{1})) << "the file sees 1: no overview rebuild";

  // A step of another kind (user data 0) is marked before the undo and handed to the file with 0.
  spy->words.clear();
  CUndoRedoAction other;
  other.SetUserData(0);
  EXPECT_EQ(Player().GetActionBeforeUndo(&other), 0);
  EXPECT_TRUE(Player().IsOverviewRebuildPending());
  // The null call is refused and leaves the pending rebuild set, as the redo below still passes 0.
  EXPECT_EQ(Player().GetActionBeforeUndo(nullptr), static_cast<SInt16>(err_NilPointer));
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr), 0);
  ASSERT_EQ(spy->words.size(), 1u);
  EXPECT_EQ(spy->words[0], 0u) << "the pending rebuild clears the word while the file restores";
  EXPECT_FALSE(Player().IsOverviewRebuildPending());
}

TEST_F(PlayerData, UndoEnablesTheClientAgainOnEveryExit) {
  Open("stereo.wav");
  CUndoRedoAction noStream;
  // Taken as a baseline: whatever DoUndoSelf disables, both early exits must bring the count back
  // to this value.
  const SInt32 before = Player().GetUndoRedoDisableCount();
  EXPECT_EQ(Player().DoUndoSelf(nullptr), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(Player().DoUndoSelf(&noStream), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(Player().GetUndoRedoDisableCount(), before);
  EXPECT_TRUE(Player().IsUndoRedoEnabled());
  EXPECT_EQ(Player().PrepareUndoSelf(&noStream), static_cast<SInt16>(err_NilPointer));
  EXPECT_EQ(Player().DisposeUndoRedoActionSelf(nullptr), static_cast<SInt16>(err_NilPointer));
}

TEST_F(PlayerData, AnUndoBlockCutShortChangesNoListOfThePlayer) {
  Open("stereo.wav");
  MakeState();
  AttachHistory();
  const ByteString block = PlayerBlock();
  // The block holds only the marker at 50, so a list restored from it would lose the one at 80 and
  // be noticed.
  AddMarker(80);  // the present state: two markers
  // The first cut, 9, falls right after the opening flag byte and two version words (1 + 4 + 4).
  // Steps of 3 then sample cuts inside and between the later fields.
  for (size_t cut = 9; cut < block.size(); cut += 3) {
    TestMemoryStream cutStream{ByteString(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut))};
    CUndoRedoAction action;
    EXPECT_NE(Player().DoFullDataUndoSelf(&action, &cutStream), 0) << cut;
    EXPECT_EQ(GenericPositions(), (std::vector<UInt32>{50, 80})) << cut;
    EXPECT_EQ(Player().GetNumOfRegions(), 1u) << cut;
  }
}

}  // namespace
}  // namespace tph::test
