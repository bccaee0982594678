// The marker manager behind a small owner: standing and generic markers, moving along, loop rules,
// default names, edits, selection, nearest markers and import.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/FakeEditOwner.h"
#include "Support/PascalString.h"
#include "Support/TestEnvironment.h"
#include "Support/TestTraceRecorder.h"

using tph::test::FakeEditOwner;
using tph::test::MarkerWatcher;
using tph::test::Name;
using tph::test::PascalString;
using tph::test::RecordingGUI;

namespace {

// GoogleTest builds a new fixture for each test, so a test begins with its own owner: 10000
// frames, playback at 250, four standing markers and no generic ones.
class MarkerManagerTest : public ::testing::Test {
protected:
  // The resource directory outlives a single test and one test points it elsewhere, so it is set
  // again before each. It comes ahead of Initialize, so that the markers are made with the lists
  // in place.
  void SetUp() override {
    ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc");
    ASSERT_EQ(mOwner.Initialize(), 0);
  }

  // Adds a generic marker through the owner's entry; returns its ID.
  SInt32 Add(UInt32 inFrame, UInt32 inChannel = 2, const char* inName = nullptr) {
    // The text must stay alive until the command returns, since params only points to it. Without
    // a name a null pointer is passed, not an empty string; that is what makes the manager choose
    // a numbered name.
    PascalString name(inName ? inName : "");
    MarkerPositionParams params{0, inChannel, inFrame, inName ? static_cast<const unsigned char*>(name) : nullptr,
                                nullptr};
    EXPECT_EQ(mOwner.DoCommand(kCmdAddGenericMarker, &params), 0);
    return params.marker ? params.marker->GetMarkerID() : -1;
  }
  // The command may write a limited frame back through the pointer. Here that lands in the local
  // parameter and is lost, so tests that check it call DoCommand with their own variable.
  SInt16 Send(SInt32 inCommand, UInt32 inFrame) { return mOwner.DoCommand(inCommand, &inFrame); }
  SInt16 Status(SInt32 inCommand, UInt32 inKind, UInt8 inFlag, SInt32 inID = 0) {
    MarkerStatusParams params{inKind, inID, inFlag, nullptr};
    return mOwner.DoCommand(inCommand, &params);
  }
  void SetLoop(UInt32 inStart, UInt32 inEnd) {
    const CAudioLoop loop(inStart, inEnd, 0);
    mOwner.AdjustLoopMarkers(&loop);
  }
  // Indexes start at 1 and follow the order of adding, not the position: a result may read 600,
  // 3100, 4000, 30.
  std::vector<UInt32> GenericPositions() const {
    std::vector<UInt32> positions;
    for (UInt32 i = 1; i <= mOwner.GetNumOfGenericMarkers(); ++i)
      positions.push_back(mOwner.GetGenericMarkerAtIndex(SInt32(i))->GetPosition());
    return positions;
  }

  FakeEditOwner mOwner{10000, 250};
};

}  // namespace

TEST_F(MarkerManagerTest, InitializeMakesTheFourStandingMarkers) {
  EXPECT_EQ(mOwner.GetPlaybackPosition(), 250u);
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 0u);
  EXPECT_EQ(mOwner.GetLoopEndPosition(), 10000u);
  EXPECT_EQ(mOwner.GetEditPosition(), 0u);
  for (CAudioMarker* marker : {mOwner.GetPlaybackMarker(), mOwner.GetEditMarker(), mOwner.GetLoopStartMarker(),
                               mOwner.GetLoopEndMarker()}) {
    ASSERT_NE(marker, nullptr);
    // The owner is kept as an untyped pointer. The address of the CMarkerManager part may differ
    // from that of the whole object, so the cast has to go through that type before it reaches
    // void.
    EXPECT_EQ(marker->GetOwner(), static_cast<void*>(static_cast<CMarkerManager*>(&mOwner)));
    EXPECT_EQ(marker->GetChannelCode(), 2u);
    // Only the manager may change them.
    EXPECT_EQ(marker->SetSelected(1, nullptr), kMarkerWrongKey);
  }
  EXPECT_EQ(Name(mOwner.GetPlaybackMarker()->GetMarkerName()), "Playback Position");
  EXPECT_EQ(Name(mOwner.GetEditMarker()->GetMarkerName()), "Edit Position");
  EXPECT_EQ(mOwner.GetLoopLength(), 10000u);

  // Starting over drops the generic markers and the counter.
  Add(10);
  mOwner.DoLockLoopMarkers(1);
  EXPECT_EQ(mOwner.Initialize(), 0);
  EXPECT_EQ(mOwner.GetNumOfGenericMarkers(), 0u);
  EXPECT_EQ(mOwner.GetGenericMarkerCounter(), 0u);
  EXPECT_FALSE(mOwner.IsLoopLengthLocked());
}

TEST_F(MarkerManagerTest, PositionsStayInsideTheSound) {
  // The frame goes in and out: 20000 is limited to 10000 and written back, so the caller learns
  // where the marker really went. Asking again for the place already held gives kResultUnchanged,
  // which is not a refusal.
  UInt32 frame = 20000;
  EXPECT_EQ(mOwner.DoCommand(kCmdSetEditPosition, &frame), 0);
  EXPECT_EQ(frame, 10000u);
  EXPECT_EQ(mOwner.GetEditPosition(), 10000u);
  EXPECT_EQ(Send(kCmdSetEditPosition, 10000), kResultUnchanged);

  frame = 12345;
  EXPECT_EQ(mOwner.DoCommand(kCmdUpdatePlaybackPosition, &frame), 0);
  EXPECT_EQ(frame, 10000u);
  EXPECT_EQ(Send(kCmdUpdatePlaybackPosition, 10000), kResultUnchanged);
  EXPECT_FALSE(mOwner.IsMarkerManagerDirty());

  // A fixed edit marker refuses to move.
  EXPECT_EQ(Status(kCmdSwitchMarkerFixed, kMarkerKindEdit, 1), 0);
  EXPECT_EQ(Send(kCmdSetEditPosition, 5), kMarkerIsFixed);
  EXPECT_EQ(mOwner.GetEditPosition(), 10000u);
  EXPECT_EQ(mOwner.DoCommand(kCmdSetEditPosition, nullptr), kResultBadValue);
}

// Loop markers crossing, locking and fixing (the loop is set first, then the flags).
TEST_F(MarkerManagerTest, LoopMarkerMoves) {
  // Each row begins with a loop from 1000 to 2000; the last two numbers are the loop expected
  // afterwards. Unlocked, a start moved to 2500 pushes the end to 2500, but stops at 2000 if the
  // end is fixed. A selected end keeps its distance: 500 forward turns 2000 into 2500. Locked, the
  // length of 1000 is kept and the room decides: with 2500 frames the end can go 500 further, so a
  // start sent to 1800 stops at 1500.
  struct Case {
    const char* title;
    UInt32 frames;
    bool locked, startSelected, endSelected, startFixed, endFixed;
    SInt32 command;
    UInt32 frame;
    SInt16 result;
    UInt32 start, end;
  } cases[] = {
      {"start pushed past the end pushes it",
       10000, false, false, false, false, false, kCmdSetLoopStartMarker, 2500, 0, 2500, 2500},
      {"start stops at a fixed end",
       10000, false, false, false, false, true, kCmdSetLoopStartMarker, 2500, 0, 2000, 2000},
      {"start back leaves the end",
       10000, false, false, false, false, false, kCmdSetLoopStartMarker, 500, 0, 500, 2000},
      {"selected end moves along",
       10000, false, false, true, false, false, kCmdSetLoopStartMarker, 1500, 0, 1500, 2500},
      {"end pulled below the start pulls it",
       10000, false, false, false, false, false, kCmdSetLoopEndMarker, 500, 0, 500, 500},
      {"end stops at a fixed start", 10000, false, false, false, true, false, kCmdSetLoopEndMarker, 500, 0, 1000, 1000},
      {"end beyond the sound", 10000, false, false, false, false, false, kCmdSetLoopEndMarker, 20000, 0, 1000, 10000},
      {"fixed start refuses",
       10000, false, false, false, true, false, kCmdSetLoopStartMarker, 1500, kMarkerIsFixed, 1000, 2000},
      {"locked start limited by the room behind",
       2500, true, false, false, false, false, kCmdSetLoopStartMarker, 1800, 0, 1500, 2500},
      {"locked start back", 10000, true, false, false, false, false, kCmdSetLoopStartMarker, 400, 0, 400, 1400},
      {"locked end back", 10000, true, false, false, false, false, kCmdSetLoopEndMarker, 1500, 0, 500, 1500},
      {"locked end back limited by the room before",
       10000, true, false, false, false, false, kCmdSetLoopEndMarker, 100, 0, 0, 1000},
      {"locked end forward", 2500, true, false, false, false, false, kCmdSetLoopEndMarker, 2600, 0, 1500, 2500},
      {"locked with a fixed end refuses the start",
       10000, true, false, false, false, true, kCmdSetLoopStartMarker, 1500, kMarkerIsFixed, 1000, 2000},
      {"locked with a fixed start refuses the end",
       10000, true, false, false, true, false, kCmdSetLoopEndMarker, 2500, kMarkerIsFixed, 1000, 2000},
      {"already there",
       10000, false, false, false, false, false, kCmdSetLoopStartMarker, 1000, kResultUnchanged, 1000, 2000},
  };
  for (const Case& c : cases) {
    FakeEditOwner owner(c.frames);
    ASSERT_EQ(owner.Initialize(), 0);
    const CAudioLoop loop(1000, 2000, 0);
    owner.AdjustLoopMarkers(&loop);
    owner.DoLockLoopMarkers(c.locked ? 1 : 0);
    // Fixing has to wait until the loop is placed, because a fixed marker would refuse its place
    // and the row would begin with another loop. One status record serves both markers; the kind
    // is switched in between.
    MarkerStatusParams status{kMarkerKindLoopStart, 0, 1, nullptr};
    if (c.startSelected) owner.DoSwitchMarkerSelection(&status);
    if (c.startFixed) owner.DoSwitchMarkerFixed(&status);
    status.markerKind = kMarkerKindLoopEnd;
    if (c.endSelected) owner.DoSwitchMarkerSelection(&status);
    if (c.endFixed) owner.DoSwitchMarkerFixed(&status);
    owner.mLoopCopies = 0;
    UInt32 frame = c.frame;
    EXPECT_EQ(owner.DoCommand(c.command, &frame), c.result) << c.title;
    EXPECT_EQ(owner.GetLoopStartPosition(), c.start) << c.title;
    EXPECT_EQ(owner.GetLoopEndPosition(), c.end) << c.title;
    // The loop goes to the file once per move of the user's, not for the markers moved along.
    EXPECT_EQ(owner.mLoopCopies, c.result == 0 ? 1 : 0) << c.title;
  }
}

TEST_F(MarkerManagerTest, SelectedMarkersMoveAlongWithTheEditMarker) {
  SetLoop(1000, 2000);
  Send(kCmdSetEditPosition, 1000);
  const SInt32 a = Add(500, 1);
  const SInt32 b = Add(3000);
  Add(4000);
  const SInt32 low = Add(30, 0);
  Status(kCmdSwitchMarkerSelection, kMarkerKindGeneric, 1, a);
  Status(kCmdSwitchMarkerSelection, kMarkerKindGeneric, 1, b);
  Status(kCmdSwitchMarkerSelection, kMarkerKindLoopStart, 1);

  // The edit marker goes from 1000 to 1100, and the selected markers receive the same difference
  // of +100: 500 becomes 600, 3000 becomes 3100, and the loop start goes from 1000 to 1100. The
  // markers at 4000 and 30 and the loop end are not selected and stay.
  EXPECT_EQ(Send(kCmdSetEditPosition, 1100), 0);
  EXPECT_EQ(mOwner.GetEditPosition(), 1100u);
  EXPECT_EQ(GenericPositions(), (std::vector<UInt32>{600, 3100, 4000, 30}));
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 1100u);
  EXPECT_EQ(mOwner.GetLoopEndPosition(), 2000u);
  EXPECT_EQ(mOwner.GetPlaybackPosition(), 250u);  // never moves along
  // Moved along, a marker keeps its channel.
  EXPECT_EQ(mOwner.GetGenericMarkerByID(a)->GetChannelCode(), 1u);

  // Backward by 100: the selected marker at 30 stops at 0.
  Status(kCmdSwitchMarkerSelection, kMarkerKindGeneric, 1, low);
  // Stopping at 0 costs the low marker its distance to the others for good. The limited place is
  // what the next move starts from: with +50 it goes from 0 to 50, although 30 - 100 + 50 would
  // still lie before the start.
  EXPECT_EQ(Send(kCmdSetEditPosition, 1000), 0);
  EXPECT_EQ(GenericPositions(), (std::vector<UInt32>{500, 3000, 4000, 0}));
  EXPECT_EQ(mOwner.GetGenericMarkerByID(low)->GetChannelCode(), 0u);
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 1000u);

  // Moving a generic marker moves the others along too (and the edit marker when selected).
  Status(kCmdSwitchMarkerSelection, kMarkerKindEdit, 1);
  // Marker b goes from 3000 to 3050, so the other selected ones gain 50: 500 to 550, 0 to 50, and
  // the edit marker and loop start from 1000 to 1050. As b is selected itself, it must not receive
  // the 50 a second time.
  MarkerPositionParams params{b, 2, 3050, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetGenericMarkerPosition, &params), 0);
  EXPECT_EQ(params.marker, mOwner.GetGenericMarkerByID(b));
  EXPECT_EQ(GenericPositions(), (std::vector<UInt32>{550, 3050, 4000, 50}));
  EXPECT_EQ(mOwner.GetEditPosition(), 1050u);
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 1050u);
}

TEST_F(MarkerManagerTest, ALockedLoopMovesAsAWholeWithAnotherMarker) {
  SetLoop(1000, 2000);
  mOwner.DoLockLoopMarkers(1);
  Send(kCmdSetEditPosition, 500);
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 1000u);  // no loop marker selected: the edit marker moved alone
  // One selected loop marker is enough to carry the whole locked loop. The edit marker moves from
  // 500 to 1000, and both ends gain 500.
  Status(kCmdSwitchMarkerSelection, kMarkerKindLoopEnd, 1);
  EXPECT_EQ(Send(kCmdSetEditPosition, 1000), 0);
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 1500u);
  EXPECT_EQ(mOwner.GetLoopEndPosition(), 2500u);
  // The edit marker travels 8500 and the loop just as far as it can, but as one piece: limiting
  // the end alone would break the locked length of 1000.
  EXPECT_EQ(Send(kCmdSetEditPosition, 9500), 0);
  // Only 7500 frames of room behind the loop.
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 9000u);
  EXPECT_EQ(mOwner.GetLoopEndPosition(), 10000u);
  EXPECT_EQ(Send(kCmdSetEditPosition, 0), 0);
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 0u);
  EXPECT_EQ(mOwner.GetLoopEndPosition(), 1000u);
}

TEST_F(MarkerManagerTest, GenericMarkersGetNumberedDefaultNames) {
  RecordingGUI gui;
  gui.SetManager(&mOwner);
  const SInt32 first = Add(100);
  const SInt32 second = Add(200);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(Name(mOwner.GetGenericMarkerByID(1)->GetMarkerName()), "Marker - 1");
  EXPECT_EQ(Name(mOwner.GetGenericMarkerByID(2)->GetMarkerName()), "Marker - 2");
  EXPECT_EQ(mOwner.GetGenericMarkerByID(1)->GetMarkerType(), 5u);
  EXPECT_TRUE(mOwner.IsMarkerManagerDirty());
  // Adding sends the dirty command before the add itself is heard, and sends it again for the
  // second marker although the flag is already set.
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{kCmdSetMarkerManagerDirty, kCmdAddGenericMarker, kCmdSetMarkerManagerDirty,
                                             kCmdAddGenericMarker}));

  // The name given is kept; the number still counts.
  Add(300, 2, "Chorus");
  EXPECT_EQ(Name(mOwner.GetGenericMarkerByID(3)->GetMarkerName()), "Chorus");

  // Without the string list the built-in base stands in.
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("tph-nolists-" + std::to_string(::getpid()));
  // An empty directory holds no string list, which forces the built-in base. The process ID in its
  // name keeps test runs side by side from removing each other's directory.
  std::filesystem::create_directories(empty);
  ResourcesTesting::SetAppResourceDir(empty.string());
  Add(400);
  EXPECT_EQ(Name(mOwner.GetGenericMarkerByID(4)->GetMarkerName()), "GenericMarker -  - 4");
  std::filesystem::remove_all(empty);

  // The position marker: at the playback position, always the default name.
  ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc");
  // The position 9999 passed in is ignored; the marker lands on the playback position of 250. Its
  // number is 5 because the four markers before it, the named one included, took 1 to 4.
  MarkerPositionParams params{0, 0, 9999, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdAddPositionMarker, &params), 0);
  ASSERT_NE(params.marker, nullptr);
  EXPECT_EQ(params.marker->GetPosition(), 250u);
  EXPECT_EQ(Name(params.marker->GetMarkerName()), "Marker - 5");
}

TEST_F(MarkerManagerTest, AddingRefusesAndLimits) {
  mOwner.DoSetMarkerManagerDirty(0);
  // The marker is made, but at 10000, and the answer is kResultDoneNotifyGUIs instead of 0. That
  // code therefore means success with a changed position, and no dirty command goes out on this
  // path.
  MarkerPositionParams beyond{0, 2, 20000, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdAddGenericMarker, &beyond), kResultDoneNotifyGUIs);
  ASSERT_NE(beyond.marker, nullptr);
  EXPECT_EQ(beyond.marker->GetPosition(), 10000u);
  EXPECT_EQ(mOwner.Count(kCmdSetMarkerManagerDirty), 0);

  MarkerPositionParams badChannel{0, 3, 10, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdAddGenericMarker, &badChannel), kResultBadValue);
  EXPECT_EQ(mOwner.DoCommand(kCmdAddGenericMarker, nullptr), kResultBadValue);
  EXPECT_EQ(mOwner.GetNumOfGenericMarkers(), 1u);

  // A copy of another marker keeps its ID and leaves the counter alone; a fixed one is still limited.
  CAudioMarker* source = new CAudioMarker(5, 50000, 77, 1, nullptr, 1, 1, 0);
  // The manager stores a copy of its own, so the source stays with the caller, who has to release
  // it. The copy keeps ID 77, which means that IDs in the list need not come from the counter.
  MarkerReferenceParams reference{source, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdAddAudioMarker, &reference), kResultDoneNotifyGUIs);
  ASSERT_NE(reference.marker, nullptr);
  EXPECT_NE(reference.marker, source);
  EXPECT_EQ(reference.marker->GetMarkerID(), 77);
  EXPECT_EQ(reference.marker->GetPosition(), 10000u);
  EXPECT_EQ(reference.marker->IsFixed(), 1);
  EXPECT_EQ(reference.marker->GetOwner(), static_cast<void*>(static_cast<CMarkerManager*>(&mOwner)));
  EXPECT_EQ(mOwner.GetGenericMarkerCounter(), 1u);
  // The source belongs to no manager, so a null key is enough to change it. Adding it a second
  // time is accepted although ID 77 is already in the list. Position 10 fits, so the answer is 0
  // and one dirty command is sent.
  source->SetFixed(0, nullptr);
  source->SetChannelCode(2, nullptr);
  source->SetPosition(10, nullptr);
  EXPECT_EQ(mOwner.DoCommand(kCmdAddAudioMarker, &reference), 0);
  EXPECT_EQ(mOwner.Count(kCmdSetMarkerManagerDirty), 1);
  source->Release(nullptr);
  MarkerReferenceParams none{nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdAddAudioMarker, &none), kResultBadValue);
}

TEST_F(MarkerManagerTest, GenericMarkerPositionNameAndChannel) {
  const SInt32 id = Add(100, 0);
  mOwner.ClearLog();
  // Same frame and same channel leave nothing to do, so no dirty command is sent. A difference in
  // the channel alone, as in the next step, counts as a change.
  MarkerPositionParams same{id, 0, 100, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetGenericMarkerPosition, &same), kResultUnchanged);
  EXPECT_EQ(mOwner.Count(kCmdSetMarkerManagerDirty), 0);

  MarkerPositionParams channel{id, 1, 100, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetGenericMarkerPosition, &channel), 0);
  EXPECT_EQ(mOwner.GetGenericMarkerByID(id)->GetChannelCode(), 1u);
  EXPECT_EQ(mOwner.Count(kCmdSetMarkerManagerDirty), 1);

  MarkerPositionParams beyond{id, 1, 99999, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetGenericMarkerPosition, &beyond), kResultDoneNotifyGUIs);
  EXPECT_EQ(beyond.position, 99999u);  // not written back
  EXPECT_EQ(mOwner.GetGenericMarkerByID(id)->GetPosition(), 10000u);

  MarkerPositionParams unknown{id + 1, 1, 5, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetGenericMarkerPosition, &unknown), kResultBadValue);
  MarkerPositionParams badChannel{id, 5, 5, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetGenericMarkerPosition, &badChannel), kResultBadValue);

  EXPECT_EQ(Status(kCmdSwitchMarkerFixed, kMarkerKindGeneric, 1, id), 0);
  MarkerPositionParams fixedMove{id, 1, 5, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetGenericMarkerPosition, &fixedMove), kMarkerIsFixed);
  EXPECT_EQ(mOwner.GetGenericMarkerByID(id)->GetPosition(), 10000u);

  PascalString name("Coda");
  MarkerNameParams rename{id, name, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetGenericMarkerName, &rename), 0);
  EXPECT_EQ(rename.marker, mOwner.GetGenericMarkerByID(id));
  EXPECT_EQ(Name(rename.marker->GetMarkerName()), "Coda");
  MarkerNameParams missing{99, name, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetGenericMarkerName, &missing), kResultBadValue);
}

TEST_F(MarkerManagerTest, RemovingMarkers) {
  const SInt32 a = Add(100);
  const SInt32 b = Add(200);
  const SInt32 c = Add(300);
  Add(400);
  SInt32 missing = 99;
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveGenericMarker, &missing), kResultBadValue);
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveSelectedMarkers, nullptr), kResultUnchanged);

  // A view's reference keeps a removed marker alive; the manager lets it go.
  CAudioMarker* held = mOwner.GetGenericMarkerByID(a);
  // Without this extra reference the removal could delete the marker, and reading its count
  // afterwards would touch freed memory. The count of 1 shows that the manager has given up its
  // own reference.
  held->AddRef(nullptr);
  SInt32 id = a;
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveGenericMarker, &id), 0);
  EXPECT_EQ(held->GetNumOfReferences(), 1);
  held->Release(nullptr);

  Status(kCmdSwitchMarkerSelection, kMarkerKindGeneric, 1, b);
  Status(kCmdSwitchMarkerSelection, kMarkerKindGeneric, 1, c);
  EXPECT_TRUE(mOwner.IsThereASelectedGenericMarker());
  mOwner.ClearLog();
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveSelectedMarkers, nullptr), 0);
  EXPECT_EQ(GenericPositions(), (std::vector<UInt32>{400}));
  // One dirty command is sent per removed marker, here two. Removing all likewise issues
  // kCmdRemoveGenericMarker once for each marker, at 400 and 500.
  EXPECT_EQ(mOwner.Count(kCmdSetMarkerManagerDirty), 2);

  Add(500);
  mOwner.ClearLog();
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveAllGenericMrks, nullptr), 0);
  EXPECT_EQ(mOwner.GetNumOfGenericMarkers(), 0u);
  EXPECT_EQ(mOwner.Count(kCmdRemoveGenericMarker), 2);

  for (UInt32 frame : {50u, 100u, 150u, 200u, 250u}) Add(frame);
  // Both limits belong to the range: 100 and 200 go with 150, while 50 and 250 stay.
  EXPECT_EQ(mOwner.RemoveMarkersInRange(100, 200), 0);
  EXPECT_EQ(GenericPositions(), (std::vector<UInt32>{50, 250}));
}

// What the markers do after an edit replaced editStart ... editEnd by newLength frames.
TEST_F(MarkerManagerTest, MarkersAfterEdits) {
  // Behind the edit the shift is newLength - (editEnd - editStart). Deleting 100 to 200 gives
  // -100: 300 becomes 200, 150 is removed, and the markers exactly on the two limits both end at
  // 100. Scaling stretches the inside: 150 becomes 100 + 50 * 200 / 100 = 200, or with 50 new
  // frames 100 + 50 * 50 / 100 = 125. Unscaled, 150 and even 200 keep their places. A marker on
  // the insertion point stays; the one at 151 moves by 50.
  struct Case {
    const char* title;
    UInt32 newLength, editStart, editEnd;
    UInt8 scale;
    std::vector<UInt32> before;
    std::vector<UInt32> after;  // in list order, removed markers left out
  } cases[] = {
      {"deletion of 100..200", 0, 100, 200, 0, {100, 150, 200, 300}, {100, 100, 200}},
      {"insertion of 50 at 150", 50, 150, 150, 0, {100, 150, 151, 300}, {100, 150, 201, 350}},
      {"replacement scaled", 200, 100, 200, 1, {100, 150, 200, 300}, {100, 200, 300, 400}},
      {"replacement not scaled", 200, 100, 200, 0, {100, 150, 200, 300}, {100, 150, 200, 400}},
      {"shortening", 50, 100, 200, 1, {150, 250}, {125, 200}},
  };
  for (const Case& c : cases) {
    FakeEditOwner owner(10000);
    ASSERT_EQ(owner.Initialize(), 0);
    for (UInt32 frame : c.before) {
      MarkerPositionParams params{0, 1, frame, nullptr, nullptr};
      owner.DoAddGenericMarker(&params);
    }
    // The edit marker goes to 300 while nothing is selected. After the selection below, this move
    // would drag marker 1 along by 300 and spoil the starting positions.
    UInt32 edit = 300;
    owner.DoSetEditPosition(&edit);
    // A selected marker does not drag the others while the manager adjusts.
    MarkerStatusParams status{kMarkerKindGeneric, 1, 1, nullptr};
    owner.DoSwitchMarkerSelection(&status);
    // The owner's length changes before the markers do, because positions are held to the sound as
    // it is after the edit: a deletion of 100 leaves 9900 frames.
    owner.mFrames = UInt32(SInt64(10000) + c.newLength - (c.editEnd - c.editStart));
    owner.AdjustGenericMarkers(c.newLength, c.editStart, c.editEnd, c.scale);
    owner.AdjustEditMarker(c.newLength, c.editStart, c.editEnd, c.scale);
    std::vector<UInt32> after;
    for (UInt32 i = 1; i <= owner.GetNumOfGenericMarkers(); ++i) {
      after.push_back(owner.GetGenericMarkerAtIndex(SInt32(i))->GetPosition());
      EXPECT_EQ(owner.GetGenericMarkerAtIndex(SInt32(i))->GetChannelCode(), 1u) << c.title;
    }
    EXPECT_EQ(after, c.after) << c.title;
    // At 300 the edit marker lies behind the edit in every row, so it takes the full shift, the
    // same as a generic marker there.
    const UInt32 expectedEdit = CNumericalUtilities::GetNewPosition(300, c.newLength, c.editStart, c.editEnd, c.scale, false);
    EXPECT_EQ(owner.GetEditPosition(), expectedEdit) << c.title;
  }
}

TEST_F(MarkerManagerTest, LoopMarkersFollowALoopRecord) {
  Status(kCmdSwitchMarkerFixed, kMarkerKindLoopStart, 1);  // skipped tests, but the marker still refuses
  // The fixed start refuses 10 and stays at 0 while the end still goes to 20: one refusal does not
  // stop the rest. The type kLoopNone switches both markers to inactive, the fixed one too. No
  // copy of the loop goes back to the file, since the change came from a record.
  const CAudioLoop off(10, 20, kLoopNone);
  mOwner.mLoopCopies = 0;
  mOwner.AdjustLoopMarkers(&off);
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 0u);
  EXPECT_EQ(mOwner.GetLoopEndPosition(), 20u);
  EXPECT_FALSE(mOwner.GetLoopStartMarker()->IsActive());
  EXPECT_FALSE(mOwner.GetLoopEndMarker()->IsActive());
  EXPECT_EQ(mOwner.mLoopCopies, 0);

  Status(kCmdSwitchMarkerFixed, kMarkerKindLoopStart, 0);
  const CAudioLoop on(300, 800000, kLoopForward);
  mOwner.AdjustLoopMarkers(&on);
  EXPECT_EQ(mOwner.GetLoopStartPosition(), 300u);
  EXPECT_EQ(mOwner.GetLoopEndPosition(), 10000u);  // limited to the sound
  EXPECT_TRUE(mOwner.GetLoopEndMarker()->IsActive());
  EXPECT_EQ(mOwner.DoActivateLoopMarkers(1), kResultUnchanged);
  EXPECT_EQ(mOwner.DoActivateLoopMarkers(0), 0);
  EXPECT_EQ(mOwner.DoActivateLoopMarkers(0), kResultUnchanged);
}

TEST_F(MarkerManagerTest, SelectionFixingAndLocking) {
  tph::test::TraceRecorder trace;
  const SInt32 id = Add(100);
  EXPECT_EQ(Status(kCmdSelectMarker, 0, 1), kResultBadValue);
  EXPECT_EQ(Status(kCmdSelectMarker, 6, 1), kResultBadValue);
  EXPECT_EQ(Status(kCmdSelectMarker, kMarkerKindGeneric, 1, id + 1), kResultBadValue);
  if (tph::test::kTraceEnabled) {
    EXPECT_FALSE(trace.Entries().empty());
  }

  // The switch command adds to the selection, so the edit marker and the loop end are both
  // selected here. kCmdSelectMarker then clears both and selects its own marker.
  Status(kCmdSwitchMarkerSelection, kMarkerKindEdit, 1);
  Status(kCmdSwitchMarkerSelection, kMarkerKindLoopEnd, 1);
  MarkerStatusParams params{kMarkerKindGeneric, id, 1, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSelectMarker, &params), 0);
  EXPECT_EQ(params.marker, mOwner.GetGenericMarkerByID(id));
  EXPECT_EQ(mOwner.GetEditMarker()->IsSelected(), 0);
  EXPECT_EQ(mOwner.GetLoopEndMarker()->IsSelected(), 0);
  EXPECT_EQ(params.marker->IsSelected(), 1);
  EXPECT_EQ(mOwner.DoCommand(kCmdDeselectAllMarkers, nullptr), 0);
  EXPECT_FALSE(mOwner.IsThereASelectedGenericMarker());

  // The playback position cannot be fixed, and the refusal is not reported.
  EXPECT_EQ(Status(kCmdSwitchMarkerFixed, kMarkerKindPlayback, 1), 0);
  EXPECT_EQ(mOwner.GetPlaybackMarker()->IsFixed(), 0);

  // Mode 2 toggles: the first call locks and the same call again unlocks. A definite state is
  // asked for with 1 or 0, and 3 is refused.
  UInt16 mode = 2;
  EXPECT_EQ(mOwner.DoCommand(kCmdLockLoopMarkers, &mode), 0);
  EXPECT_TRUE(mOwner.IsLoopLengthLocked());
  EXPECT_EQ(mOwner.DoCommand(kCmdLockLoopMarkers, &mode), 0);
  EXPECT_FALSE(mOwner.IsLoopLengthLocked());
  mode = 3;
  EXPECT_EQ(mOwner.DoCommand(kCmdLockLoopMarkers, &mode), kResultBadValue);
}

TEST_F(MarkerManagerTest, EveryMarkerChangeIsBroadcast) {
  const SInt32 id = Add(100);
  MarkerWatcher edit(mOwner.GetEditMarker());
  MarkerWatcher generic(mOwner.GetGenericMarkerByID(id));
  Status(kCmdSwitchMarkerSelection, kMarkerKindGeneric, 1, id);
  Send(kCmdSetEditPosition, 50);
  EXPECT_EQ(edit.mChanges, 1);
  EXPECT_EQ(generic.mChanges, 2);  // selected, then moved along
  Send(kCmdSetEditPosition, 50);   // unchanged: nothing
  EXPECT_EQ(edit.mChanges, 1);
}

TEST_F(MarkerManagerTest, DirtyFlagGoesThroughTheOwner) {
  RecordingGUI gui;
  gui.SetManager(&mOwner);
  Add(10);
  EXPECT_TRUE(mOwner.IsMarkerManagerDirty());
  mOwner.ClearMarkerManagerDirtyFlag();
  EXPECT_FALSE(mOwner.IsMarkerManagerDirty());
  EXPECT_EQ(gui.mHeard.back(), kCmdSetMarkerManagerDirty);
  UInt32 flag = 7;
  EXPECT_EQ(mOwner.DoCommand(kCmdSetMarkerManagerDirty, &flag), 0);
  EXPECT_TRUE(mOwner.IsMarkerManagerDirty());
}

TEST_F(MarkerManagerTest, NearestMarkers) {
  SetLoop(5000, 6000);
  Send(kCmdSetEditPosition, 90);
  const SInt32 tie = Add(90);
  const SInt32 near = Add(95);
  EXPECT_EQ(mOwner.GetPreviousMarker(100), mOwner.GetGenericMarkerByID(near));
  Status(kCmdSwitchMarkerSelection, kMarkerKindGeneric, 1, near);
  SInt32 id = near;
  mOwner.DoCommand(kCmdRemoveGenericMarker, &id);
  // Ties go to the earlier candidate: the edit marker before the generic ones.
  EXPECT_EQ(mOwner.GetPreviousMarker(100), mOwner.GetEditMarker());
  // The frame itself does not count in either direction: from 90 the markers at 90 are passed
  // over. The next one is the loop start at 5000, although the playback position stands at 250, so
  // the playback marker is not a candidate.
  EXPECT_EQ(mOwner.GetPreviousMarker(90), nullptr);
  EXPECT_EQ(mOwner.GetNextMarker(90), mOwner.GetLoopStartMarker());
  EXPECT_EQ(mOwner.GetNextMarker(5500), mOwner.GetLoopEndMarker());
  EXPECT_EQ(mOwner.GetNextMarker(6000), nullptr);
  EXPECT_EQ(mOwner.GetNextGenericMarker(0), mOwner.GetGenericMarkerByID(tie));
  EXPECT_EQ(mOwner.GetNextGenericMarker(90), nullptr);
  EXPECT_EQ(mOwner.GetGenericMarkerAt(90), mOwner.GetGenericMarkerByID(tie));
  // Inactive loop markers are not candidates.
  mOwner.DoActivateLoopMarkers(0);
  EXPECT_EQ(mOwner.GetNextMarker(90), nullptr);
  EXPECT_EQ(mOwner.GetGenericMarkerAtIndex(0), nullptr);
  EXPECT_EQ(mOwner.GetGenericMarkerAtIndex(2), nullptr);
}

TEST_F(MarkerManagerTest, ImportCopiesMarkersInRangeWithNewIDs) {
  FakeEditOwner clip(1000);
  ASSERT_EQ(clip.Initialize(), 0);
  // D at 20 is last in the list though first in the sound. Import follows the list, so D lands at
  // index 3, behind A.
  const std::pair<UInt32, const char*> clipMarkers[] = {{100, "A"}, {500, "B"}, {900, "C"}, {20, "D"}};
  for (auto [frame, name] : clipMarkers) {
    PascalString text(name);
    MarkerPositionParams params{0, frame == 500u ? 1u : 2u, frame, text, nullptr};
    clip.DoAddGenericMarker(&params);
  }
  Add(1);  // this manager's counter is at 1
  EXPECT_EQ(mOwner.ImportGenericMarkerList(&clip, 20, 600, 9550), 0);
  // 20 + 9550 and 100 + 9550 fit the 10000 frames; 500 + 9550 does not; 900 lies outside the range.
  ASSERT_EQ(mOwner.GetNumOfGenericMarkers(), 3u);
  EXPECT_EQ(mOwner.GetGenericMarkerAtIndex(2)->GetPosition(), 9650u);
  EXPECT_EQ(Name(mOwner.GetGenericMarkerAtIndex(2)->GetMarkerName()), "A");
  EXPECT_EQ(mOwner.GetGenericMarkerAtIndex(2)->GetMarkerID(), 2);
  EXPECT_EQ(mOwner.GetGenericMarkerAtIndex(3)->GetPosition(), 9570u);

  EXPECT_EQ(mOwner.ImportGenericMarkerList(&clip, 0, 1000, -200), 0);
  // B to 300 (on its channel) and C to 700; A and D would fall before the start.
  ASSERT_EQ(mOwner.GetNumOfGenericMarkers(), 5u);
  // Markers that do not fit are left out, not limited, and they use up no number: the first import
  // gave out 2 and 3, so B gets 4 here.
  EXPECT_EQ(mOwner.GetGenericMarkerByID(4)->GetPosition(), 300u);
  EXPECT_EQ(mOwner.GetGenericMarkerByID(4)->GetChannelCode(), 1u);
  EXPECT_EQ(mOwner.GetGenericMarkerByID(5)->GetPosition(), 700u);

  // From itself: only the markers there before the import.
  EXPECT_EQ(mOwner.ImportGenericMarkerList(&mOwner, 0, 10000, 0), 0);
  EXPECT_EQ(mOwner.GetNumOfGenericMarkers(), 10u);

  tph::test::TraceRecorder trace;
  EXPECT_EQ(mOwner.ImportGenericMarkerList(nullptr, 0, 10, 0), SInt16(err_NilPointer));
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has(" CMarkerManager::ImportGenericMarkerList failed", 'nilP'));
  }
}

TEST_F(MarkerManagerTest, CommandsWithoutParametersAreRefused) {
  // The commands that remove or deselect markers as a group are not listed: they take no
  // parameters, and null is their normal argument.
  for (SInt32 command : {kCmdUpdatePlaybackPosition, kCmdSetLoopStartMarker, kCmdSetLoopEndMarker, kCmdSetEditPosition,
                         kCmdAddPositionMarker, kCmdAddGenericMarker, kCmdAddAudioMarker, kCmdRemoveGenericMarker,
                         kCmdSetGenericMarkerPosition, kCmdSetGenericMarkerName, kCmdSelectMarker,
                         kCmdSwitchMarkerSelection, kCmdSwitchMarkerFixed, kCmdLockLoopMarkers, kCmdActivateLoopMarkers,
                         kCmdSetMarkerManagerDirty})
    EXPECT_EQ(mOwner.DoCommand(command, nullptr), kResultBadValue) << command;
  SInt16 result = 0;
  // False means that the command is not the marker manager's, whereas a refused one is answered
  // through the result. Numbers next to known commands must not be taken for them.
  EXPECT_FALSE(mOwner.DoMarkerCommand(kCmdSetMarkerManagerDirty + 1, nullptr, &result));
  EXPECT_FALSE(mOwner.DoMarkerCommand(kCmdUpdatePlaybackPosition + 1, nullptr, &result));
}

TEST(MarkerManagerBeforeInitialize, AnswersWithoutMarkers) {
  FakeEditOwner owner(100);
  UInt32 frame = 5;
  // No markers exist until Initialize, so commands that move them answer kResultBadValue, the
  // playback position reads as 0 and the search gives null.
  EXPECT_EQ(owner.DoSetEditPosition(&frame), kResultBadValue);
  EXPECT_EQ(owner.DoSetLoopStartMarker(&frame), kResultBadValue);
  EXPECT_EQ(owner.GetPlaybackPosition(), 0u);
  EXPECT_EQ(owner.GetPreviousMarker(50), nullptr);
  EXPECT_EQ(owner.DoActivateLoopMarkers(1), kResultBadValue);
  MarkerPositionParams params{0, 2, 0, nullptr, nullptr};
  EXPECT_EQ(owner.DoAddPositionMarker(&params), kResultBadValue);
}

TEST(MarkerManagerLongSounds, MovesNearTheTopOfTheFrameRangeNeverWrap) {
  FakeEditOwner owner(0xFFFFFFFFu);
  ASSERT_EQ(owner.Initialize(), 0);
  MarkerPositionParams params{0, 2, 4294967000u, nullptr, nullptr};
  ASSERT_EQ(owner.DoAddGenericMarker(&params), 0);
  MarkerStatusParams status{kMarkerKindGeneric, params.marker->GetMarkerID(), 1, nullptr};
  owner.DoSwitchMarkerSelection(&status);
  status.markerKind = kMarkerKindLoopEnd;
  owner.DoSwitchMarkerSelection(&status);
  UInt32 frame = 1000;
  // The difference is +1000. Added in 32 bits, 4294967000 would come round to 704; the marker
  // stops at the top instead, and the loop end, already there, stays.
  EXPECT_EQ(owner.DoSetEditPosition(&frame), 0);
  EXPECT_EQ(params.marker->GetPosition(), 0xFFFFFFFFu);
  EXPECT_EQ(owner.GetLoopEndPosition(), 0xFFFFFFFFu);
  // Positions beyond 2^31 move back as positions, not as negative numbers.
  frame = 3000000000u;
  // This move covers 2999999000 frames, more than a signed 32-bit offset can hold. The marker is
  // at the top and stays; the step back by 1000 then takes it to 0xFFFFFFFF - 1000.
  EXPECT_EQ(owner.DoSetEditPosition(&frame), 0);
  frame = 2999999000u;
  EXPECT_EQ(owner.DoSetEditPosition(&frame), 0);
  EXPECT_EQ(params.marker->GetPosition(), 0xFFFFFFFFu - 1000u);
}
