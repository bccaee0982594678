// The region manager behind a small owner: adding and numbering, play orders, selection, moves of
// locked, fixed and linked boundaries, and the regions after an edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/FakeEditOwner.h"
#include "Support/TestEnvironment.h"
#include "Support/TestTraceRecorder.h"

using tph::test::FakeEditOwner;
using tph::test::Name;
using tph::test::RecordingGUI;

namespace {

using Span = std::pair<UInt32, UInt32>;

// googletest builds a new fixture object for every test, so mOwner starts without regions each
// time. Tables that need a clean state per row, or another sound length, create their own
// FakeEditOwner.
class RegionManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The seed is a global and outlives the fixture object. Resetting it makes every test start
    // from the same seed, whatever ran before.
    gCAudioRegionSeed = 0;
    ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc");
  }

  // Adds a region through the owner's entry; returns its ID.
  static SInt16 Add(FakeEditOwner& ioOwner, UInt32 inStart, UInt32 inEnd) {
    // The region field starts null and is filled in by the command, so the same struct carries the
    // request in and the result out.
    AudioRegionParams params{0, inStart, inEnd, nullptr, nullptr};
    ioOwner.DoCommand(kCmdAddRegion, &params);
    // -1 stands for "no region", the same value GetSelectedAudioRegionID() gives when nothing is
    // selected.
    return params.region ? params.region->GetRegionID() : SInt16(-1);
  }
  static Span SpanOf(const CAudioRegion* inRegion) { return {inRegion->GetRegionStart(), inRegion->GetRegionEnd()}; }
  // Lists the play orders by region index, not by playing position: {3, 1, 2} says that the first
  // region plays third and the second one plays first.
  static std::vector<UInt32> Orders(const FakeEditOwner& inOwner) {
    std::vector<UInt32> orders;
    // Region indexes run from 1 to the count, so the loop includes the count itself.
    for (UInt32 i = 1; i <= inOwner.GetNumOfRegions(); ++i)
      orders.push_back(inOwner.GetAudioRegionAtIndex(SInt32(i))->GetPlayOrder());
    return orders;
  }

  // The sound length of 1000 frames is the upper limit that the expected spans are cut to.
  FakeEditOwner mOwner{1000};
};

}  // namespace

TEST_F(RegionManagerTest, AddingLimitsNamesOrdersAndSelects) {
  // The end lies below the start, so it is raised to the start: 500, 100 becomes the empty region
  // 500..500. The corrected end is also written back to the parameters, and the result says that
  // the values were changed.
  AudioRegionParams reversed{0, 500, 100, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdAddRegion, &reversed), kResultDoneNotifyGUIs);
  // Stops the test here if no region came back, because the lines below dereference the pointer.
  ASSERT_NE(reversed.region, nullptr);
  EXPECT_EQ(SpanOf(reversed.region), Span(500, 500));
  EXPECT_EQ(reversed.end, 500u);
  EXPECT_EQ(mOwner.GetSelectedAudioRegion(), nullptr);  // only a clean add selects

  // The two ends are limited separately. Here 500 fits and stays while 5000 is cut to 1000; in the
  // next add both values lie past the sound, which leaves an empty region at frame 1000.
  AudioRegionParams beyond{0, 500, 5000, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdAddRegion, &beyond), kResultDoneNotifyGUIs);
  EXPECT_EQ(SpanOf(beyond.region), Span(500, 1000));
  AudioRegionParams late{0, 4000, 5000, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdAddRegion, &late), kResultDoneNotifyGUIs);
  EXPECT_EQ(SpanOf(late.region), Span(1000, 1000));

  EXPECT_EQ(Name(reversed.region->GetRegionName()), "Region - 1");
  EXPECT_EQ(Name(beyond.region->GetRegionName()), "Region - 2");
  EXPECT_EQ(Orders(mOwner), (std::vector<UInt32>{1, 2, 3}));
  // The owner is kept as an untyped pointer and compared by address. The cast to CRegionManager*
  // has to come before the one to void*, since a base class part may lie at another address than
  // the whole object.
  EXPECT_EQ(reversed.region->GetOwner(), static_cast<void*>(static_cast<CRegionManager*>(&mOwner)));
  EXPECT_TRUE(mOwner.IsRegionManagerDirty());

  // 10..20 fits the sound without correction, so unlike the three adds before, this one selects
  // its region.
  const SInt16 id = Add(mOwner, 10, 20);
  EXPECT_EQ(mOwner.GetSelectedAudioRegionID(), id);
  EXPECT_EQ(Name(mOwner.GetAudioRegionByID(id)->GetRegionName()), "Region - 4");
  EXPECT_EQ(mOwner.GetAudioRegionStartMarker(), mOwner.GetAudioRegionByID(id)->GetRegionStartMarker());

  // A Pascal string: the first byte is the length, here 5, and the characters follow without
  // needing a terminator.
  Str255 given = {5, 'V', 'e', 'r', 's', 'e'};
  AudioRegionParams named{0, 1, 2, given, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdAddRegion, &named), 0);
  EXPECT_EQ(Name(named.region->GetRegionName()), "Verse");
  // The counter moves only for generated names. "Region - 1" to "Region - 4" used it four times,
  // and the region named "Verse" left it at 4.
  EXPECT_EQ(mOwner.GetRegionNameCounter(), 4u);
  // The lengths in the order of adding: 500..500, 500..1000, 1000..1000, 10..20 and 1..2, together
  // 511. Empty regions count as 0.
  EXPECT_EQ(mOwner.GetAudioRegionsTotLength(), 0u + 500u + 0u + 10u + 1u);
  EXPECT_EQ(mOwner.DoCommand(kCmdAddRegion, nullptr), kResultBadValue);
}

TEST_F(RegionManagerTest, RemovingRenumbersThePlayOrder) {
  Add(mOwner, 0, 10);
  const SInt16 second = Add(mOwner, 10, 20);
  const SInt16 third = Add(mOwner, 20, 30);
  // The command takes the ID through a pointer, so it needs a variable of exactly this type.
  SInt16 removed = second;
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveRegion, &removed), 0);
  // The third region moves up from order 3 to 2, so the orders stay without a gap after a removal.
  EXPECT_EQ(mOwner.GetAudioRegionByID(third)->GetPlayOrder(), 2u);
  SInt16 missing = 99;
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveRegion, &missing), kResultBadValue);

  // The selected one (the last added); then nothing is selected.
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveSelectedRegion, nullptr), 0);
  EXPECT_EQ(mOwner.GetNumOfRegions(), 1u);
  // With no selection the command has nothing to do and reports "unchanged", whereas an unknown ID
  // above is a bad value.
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveSelectedRegion, nullptr), kResultUnchanged);

  Add(mOwner, 0, 5);
  Add(mOwner, 5, 9);
  // Empties the log, so that the count below holds only the removals made by kCmdRemoveAllRegions
  // and not the earlier ones.
  mOwner.ClearLog();
  EXPECT_EQ(mOwner.DoCommand(kCmdRemoveAllRegions, nullptr), 0);
  EXPECT_EQ(mOwner.GetNumOfRegions(), 0u);
  // One region was left and two were added. Removing all logs a separate kCmdRemoveRegion for each
  // of the three.
  EXPECT_EQ(mOwner.Count(kCmdRemoveRegion), 3);

  // A region still held elsewhere lives on, free of the manager.
  const SInt16 kept = Add(mOwner, 0, 1);
  CAudioRegion* held = mOwner.GetAudioRegionByID(kept);
  // This extra reference keeps the object alive when the manager gives up its own. Without it the
  // checks after the removal could read a deleted region.
  held->AddRef(nullptr);
  mOwner.DoRemoveRegion(kept);
  EXPECT_EQ(held->GetOwner(), nullptr);
  EXPECT_EQ(held->GetNumOfReferences(), 1);
  // Gives back the reference taken above. It was the last one, so held must not be used after
  // this.
  held->Release(nullptr);
}

TEST_F(RegionManagerTest, PlayOrders) {
  // Each row starts from the orders {1, 2, 3}. The moved region takes the wanted order and the
  // ones in between close up: moving the first to 3 gives {3, 1, 2}. An order of 10 is limited to
  // the count, 3. The field written is the value expected in the parameters afterwards.
  struct Case {
    const char* title;
    UInt32 regionIndex;  // 1-based index of the region moved
    UInt32 order;
    SInt16 result;
    UInt32 written;
    std::vector<UInt32> orders;
  } cases[] = {
      {"first to last", 1, 3, 0, 3, {3, 1, 2}},
      {"last to first", 3, 1, 0, 1, {2, 3, 1}},
      {"middle to first", 2, 1, 0, 1, {2, 1, 3}},
      {"beyond the count", 1, 10, kResultDoneNotifyGUIs, 3, {3, 1, 2}},
      {"unchanged", 2, 2, kResultUnchanged, 2, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    FakeEditOwner owner(1000);
    // The regions are 0..5, 10..15 and 20..25, added in index order, so index and play order agree
    // before the move.
    for (UInt32 i = 0; i < 3; ++i) Add(owner, i * 10, i * 10 + 5);
    AudioRegionValueParams params{owner.GetAudioRegionAtIndex(SInt32(c.regionIndex))->GetRegionID(), c.order};
    EXPECT_EQ(owner.DoCommand(kCmdSetRegionPlayOrder, &params), c.result) << c.title;
    EXPECT_EQ(params.value, c.written) << c.title;
    EXPECT_EQ(Orders(owner), c.orders) << c.title;
    // The lookup by play order must find the same object as the lookup by index. For {3, 1, 2} the
    // value 1 is at offset 1, so the region at index 2 is expected.
    EXPECT_EQ(owner.GetAudioRegionByPlayOrder(1), owner.GetAudioRegionAtIndex(SInt32(std::find(c.orders.begin(), c.orders.end(), 1u) - c.orders.begin() + 1))) << c.title;
  }
  // mOwner has no regions in this test, so no ID can match.
  AudioRegionValueParams missing{77, 1};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetRegionPlayOrder, &missing), kResultBadValue);
}

TEST_F(RegionManagerTest, AtMostOneRegionIsSelected) {
  // Created ahead of the commands so that it can catch the warning of the refused selection
  // further down.
  tph::test::TraceRecorder trace;
  const SInt16 a = Add(mOwner, 0, 10);
  SInt16 id = a;
  // Adding already selected this region, so selecting it again changes nothing.
  EXPECT_EQ(mOwner.DoCommand(kCmdSelectRegion, &id), kResultUnchanged);
  const SInt16 b = Add(mOwner, 10, 20);  // selected in turn
  EXPECT_EQ(mOwner.GetSelectedAudioRegionID(), b);
  EXPECT_EQ(mOwner.GetAudioRegionByID(a)->IsSelected(), 0);
  EXPECT_EQ(mOwner.DoCommand(kCmdDeselectRegion, &id), kResultUnchanged);  // a is not the selected one
  id = 55;
  // An unknown ID is refused before the current selection is touched: b is still selected
  // afterwards.
  EXPECT_EQ(mOwner.DoCommand(kCmdSelectRegion, &id), kResultBadValue);
  // The warning text can only be looked for in builds that have tracing.
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("WARNING: invalid regionID in CRegionManager::DoSelectRegion()", kResultBadValue));
  }
  EXPECT_EQ(mOwner.GetSelectedAudioRegionID(), b);
  // Deselecting the region deselects its points.
  id = b;
  // Selecting a point sets a flag on the region that is already selected. The region's own
  // selection stays as it is.
  EXPECT_EQ(mOwner.DoCommand(kCmdSelectRegionStart, &id), 0);
  EXPECT_EQ(mOwner.DoCommand(kCmdSelectRegionStart, &id), kResultUnchanged);
  EXPECT_EQ(mOwner.DoCommand(kCmdDeselectRegion, &id), 0);
  EXPECT_EQ(mOwner.GetAudioRegionByID(b)->IsStartSelected(), 0);
  EXPECT_EQ(mOwner.GetSelectedAudioRegionID(), -1);
  EXPECT_FALSE(mOwner.IsAudioRegionSelected());
  // The marker getters work on the selected region, so without a selection they give null.
  EXPECT_EQ(mOwner.GetAudioRegionEndMarker(), nullptr);
  EXPECT_EQ(mOwner.DoCommand(kCmdDeselectRegion, &id), kResultUnchanged);

  // Fixing and point flags: 2399 when already so; no dirty flag.
  mOwner.ClearRegionManagerDirtyFlag();
  EXPECT_EQ(mOwner.DoCommand(kCmdFixRegionLength, &id), 0);
  EXPECT_EQ(mOwner.DoCommand(kCmdFixRegionLength, &id), kResultUnchanged);
  EXPECT_EQ(mOwner.DoCommand(kCmdFixRegionEnd, &id), 0);
  EXPECT_EQ(mOwner.GetAudioRegionByID(b)->IsEndFixed(), 1);
  EXPECT_EQ(mOwner.DoCommand(kCmdFreeRegionEnd, &id), 0);
  EXPECT_EQ(mOwner.DoCommand(kCmdFreeRegionEnd, &id), kResultUnchanged);
  // Point numbers outside the known points are refused, tried here on both sides of the valid
  // range with 2 and -1.
  EXPECT_EQ(mOwner.DoSelectRegionPoint(b, 2, true), kResultBadValue);
  EXPECT_EQ(mOwner.DoFixRegionPoint(b, -1, true), kResultBadValue);
  EXPECT_FALSE(mOwner.IsRegionManagerDirty());
}

// DoSetRegionPosition on a region 100 ... 200 of a sound of 1000 frames.
TEST_F(RegionManagerTest, RegionPositions) {
  // start and end are the wanted position, span the expected one. When free, a single changed
  // boundary wins and takes the other along: 100, 50 gives 50..50, and 300, 200 gives 300..300. If
  // both changed and are reversed, they are swapped: 600, 400 gives 400..600. A fixed boundary
  // stays and stops the other one. When locked, the length of 100 is kept: an end at 400 puts the
  // start at 300, and a request that cannot keep it, such as 10, 500, is refused.
  struct Case {
    const char* title;
    bool locked, startFixed, endFixed;
    UInt32 start, end;
    SInt16 result;
    Span span;
  } cases[] = {
      {"move", false, false, false, 300, 450, 0, {300, 450}},
      {"unchanged", false, false, false, 100, 200, kResultUnchanged, {100, 200}},
      {"end dragged below the start", false, false, false, 100, 50, kResultDoneNotifyGUIs, {50, 50}},
      {"end below a fixed start", false, true, false, 100, 50, kResultDoneNotifyGUIs, {100, 100}},
      {"start dragged above the end", false, false, false, 300, 200, kResultDoneNotifyGUIs, {300, 300}},
      {"start above a fixed end", false, false, true, 300, 200, kResultDoneNotifyGUIs, {200, 200}},
      {"both reversed are exchanged", false, false, false, 600, 400, kResultDoneNotifyGUIs, {400, 600}},
      {"beyond the sound", false, false, false, 900, 1500, kResultDoneNotifyGUIs, {900, 1000}},
      {"a fixed start stays", false, true, false, 150, 300, kResultDoneNotifyGUIs, {100, 300}},
      {"a fixed end stays", false, false, true, 50, 150, kResultDoneNotifyGUIs, {50, 200}},
      {"both fixed", false, true, true, 0, 10, kResultBadValue, {100, 200}},
      {"locked move", true, false, false, 500, 600, 0, {500, 600}},
      {"locked move past the end", true, false, false, 950, 1050, kResultDoneNotifyGUIs, {900, 1000}},
      {"locked end dragged", true, false, false, 100, 400, kResultDoneNotifyGUIs, {300, 400}},
      {"locked end dragged below the length", true, false, false, 100, 50, kResultBadValue, {100, 200}},
      {"locked start dragged", true, false, false, 20, 200, kResultDoneNotifyGUIs, {20, 120}},
      {"locked start dragged out of the sound", true, false, false, 950, 200, kResultBadValue, {100, 200}},
      {"locked both changed", true, false, false, 10, 500, kResultBadValue, {100, 200}},
      {"locked with a fixed end cannot move", true, false, true, 300, 400, kResultBadValue, {100, 200}},
      {"locked with a fixed start cannot move", true, true, false, 300, 400, kResultBadValue, {100, 200}},
  };
  for (const Case& c : cases) {
    // A new owner for each row, because a moved or locked region would change the starting point
    // of the next.
    FakeEditOwner owner(1000);
    const SInt16 id = Add(owner, 100, 200);
    // Locks and fixed points are set after the add, so the region is first created at exactly
    // 100..200.
    if (c.locked) owner.DoFixRegionLength(id, true);
    if (c.startFixed) owner.DoFixRegionPoint(id, kRegionPointStart, true);
    if (c.endFixed) owner.DoFixRegionPoint(id, kRegionPointEnd, true);
    AudioRegionParams params{id, c.start, c.end, nullptr, nullptr};
    EXPECT_EQ(owner.DoCommand(kCmdSetRegionPosition, &params), c.result) << c.title;
    const CAudioRegion* region = owner.GetAudioRegionByID(id);
    EXPECT_EQ(SpanOf(region), c.span) << c.title;
    // The parameters are compared only when the move was carried out. They then hold the position
    // really reached, which can differ from the wanted one: 950, 1050 on a locked region comes
    // back as 900, 1000.
    if (c.result == 0 || c.result == kResultDoneNotifyGUIs) {
      EXPECT_EQ(Span(params.start, params.end), c.span) << c.title;
      EXPECT_EQ(params.region, region) << c.title;
    }
    // Holds for refused moves too: a region may be empty, but its start never lies behind its end.
    EXPECT_LE(region->GetRegionStart(), region->GetRegionEnd()) << c.title;
  }
  AudioRegionParams missing{42, 0, 0, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetRegionPosition, &missing), kResultBadValue);
}

// Dragging one boundary of the selected region (100 ... 200 of 1000 frames, unless the case says).
TEST_F(RegionManagerTest, BoundaryDrags) {
  // frame is the wanted place of the dragged boundary. A locked region moves as a whole and stops
  // where it runs out of room: a start at 950 gives 900..1000, an end at 50 gives 0..100. A free
  // boundary pushes the other along, unless that one is fixed. With both points selected the other
  // moves by the same distance: an end from 200 to 150 takes the start from 100 to 50. From 30 the
  // start stops at 0, and the region becomes shorter, 0..150.
  struct Case {
    const char* title;
    Span region;
    bool locked, startSelected, endSelected, startFixed, endFixed;
    SInt32 command;
    UInt32 frame;
    SInt16 result;
    Span span;
  } cases[] = {
      {"locked start right", {100, 200}, true, false, false, false, false, kCmdSetRegionStart, 500, 0, {500, 600}},
      {"locked start past the room",
       {100, 200}, true, false, false, false, false, kCmdSetRegionStart, 950, kResultDoneNotifyGUIs, {900, 1000}},
      {"locked start left", {100, 200}, true, false, false, false, false, kCmdSetRegionStart, 40, 0, {40, 140}},
      {"locked end below the length",
       {100, 200}, true, false, false, false, false, kCmdSetRegionEnd, 50, kResultDoneNotifyGUIs, {0, 100}},
      {"locked end right", {100, 200}, true, false, false, false, false, kCmdSetRegionEnd, 700, 0, {600, 700}},
      {"locked end past the sound",
       {100, 200}, true, false, false, false, false, kCmdSetRegionEnd, 1700, kResultDoneNotifyGUIs, {900, 1000}},
      {"locked, the other end fixed",
       {100, 200}, true, false, false, false, true, kCmdSetRegionStart, 300, kRegionBoundaryFixed, {100, 200}},
      {"locked, the other start fixed",
       {100, 200}, true, false, false, true, false, kCmdSetRegionEnd, 300, kRegionBoundaryFixed, {100, 200}},
      {"fixed start",
       {100, 200}, false, false, false, true, false, kCmdSetRegionStart, 150, kRegionBoundaryFixed, {100, 200}},
      {"fixed end",
       {100, 200}, false, false, false, false, true, kCmdSetRegionEnd, 150, kRegionBoundaryFixed, {100, 200}},
      {"free end", {100, 200}, false, false, false, false, false, kCmdSetRegionEnd, 150, 0, {100, 150}},
      {"free end below the start pulls it",
       {100, 200}, false, false, false, false, false, kCmdSetRegionEnd, 40, 0, {40, 40}},
      {"free end stops at a fixed start",
       {100, 200}, false, false, false, true, false, kCmdSetRegionEnd, 40, kResultDoneNotifyGUIs, {100, 100}},
      {"free end beyond the sound",
       {100, 200}, false, false, false, false, false, kCmdSetRegionEnd, 4000, kResultDoneNotifyGUIs, {100, 1000}},
      {"free start above the end pushes it",
       {100, 200}, false, false, false, false, false, kCmdSetRegionStart, 300, 0, {300, 300}},
      {"free start stops at a fixed end",
       {100, 200}, false, false, false, false, true, kCmdSetRegionStart, 300, kResultDoneNotifyGUIs, {200, 200}},
      {"both selected, end left", {100, 200}, false, true, true, false, false, kCmdSetRegionEnd, 150, 0, {50, 150}},
      {"both selected, end left, start stops at 0",
       {30, 200}, false, true, true, false, false, kCmdSetRegionEnd, 150, 0, {0, 150}},
      {"both selected, end right", {100, 200}, false, true, true, false, false, kCmdSetRegionEnd, 260, 0, {160, 260}},
      {"both selected, start right",
       {100, 200}, false, true, true, false, false, kCmdSetRegionStart, 130, 0, {130, 230}},
      {"both selected, start left", {100, 200}, false, true, true, false, false, kCmdSetRegionStart, 60, 0, {60, 160}},
      {"unchanged", {100, 200}, false, false, false, false, false, kCmdSetRegionEnd, 200, kResultUnchanged, {100, 200}},
  };
  for (const Case& c : cases) {
    FakeEditOwner owner(1000);
    // The drag commands act on the selected region and not on an ID. The add has to fit the sound
    // without correction, or the region would not be selected.
    const SInt16 id = Add(owner, c.region.first, c.region.second);  // selected
    if (c.locked) owner.DoFixRegionLength(id, true);
    if (c.startSelected) owner.DoSelectRegionPoint(id, kRegionPointStart, true);
    if (c.endSelected) owner.DoSelectRegionPoint(id, kRegionPointEnd, true);
    if (c.startFixed) owner.DoFixRegionPoint(id, kRegionPointStart, true);
    if (c.endFixed) owner.DoFixRegionPoint(id, kRegionPointEnd, true);
    // The frame goes into both start and end, so the same parameters serve kCmdSetRegionStart and
    // kCmdSetRegionEnd. The ID stays 0.
    AudioRegionParams params{0, c.frame, c.frame, nullptr, nullptr};
    EXPECT_EQ(owner.DoCommand(c.command, &params), c.result) << c.title;
    const CAudioRegion* region = owner.GetAudioRegionByID(id);
    EXPECT_EQ(SpanOf(region), c.span) << c.title;
    if (c.result == 0 || c.result == kResultDoneNotifyGUIs) {
      EXPECT_EQ(Span(params.start, params.end), c.span) << c.title;
    }
    // Whether the locked region moved freely or was stopped by an end of the sound, its length is
    // still 200 - 100 = 100.
    if (c.locked && c.result >= 0) {
      EXPECT_EQ(region->GetRegionLength(), 100u) << c.title;
    }
  }
  // Without a selected region there is nothing to drag.
  AudioRegionParams params{0, 5, 5, nullptr, nullptr};
  // Nothing was added to mOwner in this test, so it has no selection.
  EXPECT_EQ(mOwner.DoCommand(kCmdSetRegionEnd, &params), kResultBadValue);
}

TEST_F(RegionManagerTest, RegionsAfterAnEdit) {
  // The frames editStart..editEnd are replaced by newLength frames. Deleting 100..200 moves what
  // follows back by 100, and a boundary inside falls to 100: 120..180 becomes 100..100. An
  // insertion at 100 leaves a boundary exactly at 100 in place, so 0..100 stays and 100..200
  // becomes 100..250. With scale set, a boundary inside keeps its relative place: 150 is halfway
  // through 100..200, so it goes to 100 + 200 / 2 = 200.
  struct Case {
    const char* title;
    UInt32 newLength, editStart, editEnd;
    UInt8 scale;
    std::vector<Span> before, after;
  } cases[] = {
      {"deletion of 100..200", 0, 100, 200, 0, {{120, 180}, {300, 400}, {50, 150}, {50, 300}, {0, 100}},
       {{100, 100}, {200, 300}, {50, 100}, {50, 200}, {0, 100}}},
      {"insertion of 50 at 100", 50, 100, 100, 0, {{100, 200}, {50, 150}, {0, 100}}, {{100, 250}, {50, 200}, {0, 100}}},
      {"replacement scaled", 200, 100, 200, 1, {{150, 300}, {0, 50}}, {{200, 400}, {0, 50}}},
  };
  for (const Case& c : cases) {
    FakeEditOwner owner(1000);
    // The regions overlap and are not sorted. Their index order is the order of adding, and it
    // must survive the edit for the lists to compare equal.
    for (const Span& span : c.before) Add(owner, span.first, span.second);
    // The owner already has its new length when the regions are adjusted, as after a finished
    // edit: the deletion gives 1000 + 0 - 100 = 900, the insertion 1000 + 50 - 0 = 1050. The
    // signed 64-bit type leaves room for a step that shortens the sound.
    owner.mFrames = UInt32(SInt64(1000) + c.newLength - (c.editEnd - c.editStart));
    owner.ClearLog();
    owner.AdjustRegions(c.newLength, c.editStart, c.editEnd, c.scale);
    std::vector<Span> after;
    for (UInt32 i = 1; i <= owner.GetNumOfRegions(); ++i) after.push_back(SpanOf(owner.GetAudioRegionAtIndex(SInt32(i))));
    EXPECT_EQ(after, c.after) << c.title;
    EXPECT_EQ(owner.GetNumOfRegions(), c.before.size()) << c.title;
  }

  // Selected points do not drag the region along during the adjustment, and a fixed start holds.
  FakeEditOwner owner(1000);
  const SInt16 id = Add(owner, 300, 400);
  // In a drag, two selected points move together. Here each boundary must move by 100 just once,
  // from 300..400 to 200..300; taking the other along could count the shift twice.
  owner.DoSelectRegionPoint(id, kRegionPointStart, true);
  owner.DoSelectRegionPoint(id, kRegionPointEnd, true);
  owner.mFrames = 900;
  owner.AdjustRegions(0, 100, 200, 0);
  EXPECT_EQ(SpanOf(owner.GetAudioRegionByID(id)), Span(200, 300));
  owner.DoFixRegionPoint(id, kRegionPointStart, true);
  owner.mFrames = 1400;
  // Inserts 500 frames at the very beginning, ahead of both boundaries. With its start fixed at
  // 200, the region is expected to stay at 200..300.
  owner.AdjustRegions(500, 0, 0, 0);
  EXPECT_EQ(SpanOf(owner.GetAudioRegionByID(id)), Span(200, 300));
}

TEST_F(RegionManagerTest, InsertingACopy) {
  const SInt16 first = Add(mOwner, 10, 20);  // selected
  // The longer sound makes 800..3000 a valid region here, which then has to be cut to 800..1000
  // when it is copied into the sound of 1000 frames.
  FakeEditOwner other(5000);
  const SInt16 theirs = Add(other, 800, 3000);
  CAudioRegion* source = other.GetAudioRegionByID(theirs);
  // For this command the region field is the source on the way in and the new copy on the way out,
  // so source is kept in its own variable for the comparisons.
  AudioRegionParams params{0, 0, 0, nullptr, source};
  EXPECT_EQ(mOwner.DoCommand(kCmdInsertRegion, &params), kResultDoneNotifyGUIs);
  ASSERT_NE(params.region, nullptr);
  EXPECT_NE(params.region, source);
  EXPECT_EQ(params.region->GetRegionID(), theirs);
  // The copy keeps the order 1 it had in its own manager. It is not appended as number 2.
  EXPECT_EQ(params.region->GetPlayOrder(), source->GetPlayOrder());
  EXPECT_EQ(SpanOf(params.region), Span(800, 1000));
  // The copy was selected: the region selected before is not any more.
  EXPECT_EQ(mOwner.GetAudioRegionByID(first)->IsSelected(), 0);
  // A shortened copy is still selected, while a shortened add through kCmdAddRegion is not.
  EXPECT_EQ(mOwner.GetSelectedAudioRegion(), params.region);
  EXPECT_EQ(mOwner.GetNumOfRegions(), 2u);
  AudioRegionParams none{0, 0, 0, nullptr, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdInsertRegion, &none), kResultBadValue);
}

TEST_F(RegionManagerTest, RenamingAndGUIs) {
  RecordingGUI gui;
  // The GUI is connected before the first command, so that it hears the add as well.
  gui.SetManager(&mOwner);
  const SInt16 id = Add(mOwner, 0, 10);
  Str255 name = {3, 'O', 'u', 't'};
  AudioRegionParams params{id, 0, 0, name, nullptr};
  // The add marked the manager as changed. Clearing the flag shows that the renaming sets it
  // again.
  mOwner.ClearRegionManagerDirtyFlag();
  EXPECT_EQ(mOwner.DoCommand(kCmdSetRegionName, &params), 0);
  EXPECT_EQ(Name(params.region->GetRegionName()), "Out");
  EXPECT_TRUE(mOwner.IsRegionManagerDirty());
  AudioRegionParams missing{99, 0, 0, name, nullptr};
  EXPECT_EQ(mOwner.DoCommand(kCmdSetRegionName, &missing), kResultBadValue);
  // One notification per command that was carried out. The refused renaming of region 99 is not
  // heard.
  EXPECT_EQ(gui.mHeard, (std::vector<SInt32>{kCmdAddRegion, kCmdSetRegionName}));
}

TEST_F(RegionManagerTest, CommandsWithoutParametersAreRefused) {
  // These commands read their input through the parameter pointer, so each has to check it for
  // null before anything else.
  for (SInt32 command : {kCmdAddRegion, kCmdInsertRegion, kCmdRemoveRegion, kCmdSelectRegion, kCmdDeselectRegion,
                         kCmdFixRegionLength, kCmdFreeRegionLength, kCmdSelectRegionStart, kCmdDeselectRegionStart,
                         kCmdSelectRegionEnd, kCmdDeselectRegionEnd, kCmdFixRegionStart, kCmdFreeRegionStart,
                         kCmdFixRegionEnd, kCmdFreeRegionEnd, kCmdSetRegionPlayOrder, kCmdSetRegionName,
                         kCmdSetRegionPosition, kCmdSetRegionStart, kCmdSetRegionEnd})
    EXPECT_EQ(mOwner.DoCommand(command, nullptr), kResultBadValue) << command;
  SInt16 result = 0;
  // The commands just outside the range kCmdAddRegion to kCmdSetRegionEnd give false, meaning not
  // handled here. That is different from a handled command that fails, whose code goes into
  // result.
  EXPECT_FALSE(mOwner.DoRegionCommand(kCmdAddRegion - 1, nullptr, &result));
  EXPECT_FALSE(mOwner.DoRegionCommand(kCmdSetRegionEnd + 1, nullptr, &result));
}

TEST_F(RegionManagerTest, LongSoundsAddUpIn64Bits) {
  FakeEditOwner owner(0xFFFFFFFFu);
  for (int i = 0; i < 3; ++i) Add(owner, 0, 2000000000u);
  // Three times 2000000000 is 6000000000, more than the 4294967295 a UInt32 can hold. A 32-bit sum
  // would wrap to 1705032704.
  EXPECT_EQ(owner.GetAudioRegionsTotLength(), 6000000000ull);
  // A locked region dragged to the very end of the frame range.
  const SInt16 id = Add(owner, 3000000000u, 4000000000u);
  owner.DoFixRegionLength(id, true);
  // The locked length is 1000000000, so adding it to the wanted start would overflow 32 bits. The
  // start has to be limited to 4294967295 - 1000000000 = 3294967295, which puts the end on the
  // last possible frame.
  AudioRegionParams params{0, 4294967295u, 4294967295u, nullptr, nullptr};
  EXPECT_EQ(owner.DoSetRegionStart(&params), kResultDoneNotifyGUIs);
  EXPECT_EQ(SpanOf(owner.GetAudioRegionByID(id)), Span(3294967295u, 4294967295u));
}

TEST_F(RegionManagerTest, RegionsHaveOneOwner) {
  const SInt16 id = Add(mOwner, 0, 10);
  CAudioRegion* region = mOwner.GetAudioRegionByID(id);
  // Only its address matters: it serves as an owner key that does not belong to the region.
  int stranger = 0;
  // An owned region cannot be taken over, and only its owner can release it.
  EXPECT_EQ(region->SetOwner(&stranger, true), kResultAlreadyOwned);
  EXPECT_EQ(region->ReleaseOwner(&stranger), kResultNotOwner);
  // The setters ask for the owner's pointer as a key. Another pointer is refused, and so is null
  // in the next call.
  EXPECT_EQ(region->SetPlayOrder(9, &stranger), kRegionWrongKey);
  EXPECT_EQ(region->SetRegionStart(5, nullptr), kRegionWrongKey);
  EXPECT_EQ(region->GetRegionStartMarker()->SetOwner(&stranger, true), kResultAlreadyOwned);
  // Even the manager's own key does not fit the marker, so the manager cannot move a boundary
  // without going through the region.
  EXPECT_EQ(region->GetRegionStartMarker()->SetPosition(5, static_cast<void*>(static_cast<CRegionManager*>(&mOwner))),
            kMarkerWrongKey);
  // None of the refused calls changed anything.
  EXPECT_EQ(SpanOf(region), Span(0, 10));
}
