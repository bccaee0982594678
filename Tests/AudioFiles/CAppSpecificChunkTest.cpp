// The program's own data of an audio file: its lists, the names it keeps, and the hand-over of markers
// and regions to the managers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AudioFiles/CAppSpecificChunk.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/FakeEditOwner.h"

namespace tph::test {
namespace {

TEST(AppSpecificChunk, StartsEmptyWithTheDirtyFlagAsGiven) {
  // The constructor argument is a truth value: 7 reads back as exactly 1, not as the number passed
  // in.
  CAppSpecificChunk clean(0);
  CAppSpecificChunk dirty(7);
  EXPECT_FALSE(clean.IsDirtyFlagOn());
  EXPECT_EQ(dirty.IsDirtyFlagOn(), 1);
  EXPECT_EQ(clean.GetMarkersCount(), 0);
  EXPECT_EQ(clean.GetRegionsCount(), 0);
  DiscImageDiscInfo disc;
  // Filling with 0xFF first means a zero can only come from the call. Bytes 0 and 13 are the ends
  // of the code field, so a call that left the struct alone would fail here.
  std::memset(&disc, 0xFF, sizeof disc);
  EXPECT_EQ(clean.GetDiscImageDiscInfo(disc), noErr);
  EXPECT_EQ(disc.eanUPC[0], 0);
  EXPECT_EQ(disc.eanUPC[13], 0);
}

TEST(AppSpecificChunk, IndexesOutsideTheListsAreRefused) {
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 1, "a");
  AddRegion(chunk, 1, 2, "r");
  chunk.AddDiscImageTrackInfo(DiscImageTrackInfo{1, 2, {}});
  MarkerPositionParams marker;
  AudioRegionParams region;
  DiscImageTrackInfo track;
  // Indexes count from 1 and each list holds one entry, so 0 lies just below the range, 2 just
  // above it, and -1 covers negative input.
  for (SInt32 index : {0, 2, -1}) {
    EXPECT_EQ(chunk.GetMarkerData(index, marker), -1);
    EXPECT_EQ(chunk.GetRegionData(index, region), -1);
    EXPECT_EQ(chunk.GetDiscImageTrackInfo(index, track), -1);
    EXPECT_EQ(chunk.RemoveMarkerData(index), kResultBadValue);
    EXPECT_EQ(chunk.SetMarkerData(index, marker), kResultBadValue);
  }
  // Index 1 still works on the same list, which shows that the refusals above come from the index
  // and not from an empty list.
  EXPECT_EQ(chunk.GetDiscImageTrackInfo(1, track), noErr);
  EXPECT_EQ(track.byte1, 2);
}

TEST(AppSpecificChunk, NamesAreTheChunksOwnCopiesAndOutliveTheRemovalOfTheirRecord) {
  CAppSpecificChunk chunk(1);
  std::string name = PStr("Chorus");
  chunk.AddMarkerData(MarkerPositionParams{4, 2, 100, PStrPtr(name), nullptr});
  chunk.AddMarkerData(MarkerPositionParams{5, 2, 200, nullptr, nullptr});
  // Element 0 holds the length, so this overwrites the 'C'. A chunk that kept the caller's pointer
  // would now return "Xhorus".
  name[1] = 'X';  // the caller's buffer is its own
  MarkerPositionParams taken;
  ASSERT_EQ(chunk.GetMarkerData(1, taken), noErr);
  EXPECT_EQ(FromP(taken.name), "Chorus");
  ASSERT_EQ(chunk.RemoveMarkerData(1), noErr);
  // The record holds a bare pointer to the name, so the chunk has to keep that storage alive after
  // the entry is gone.
  EXPECT_EQ(FromP(taken.name), "Chorus");  // whoever took the record still has its name
  // The second marker moves down from index 2 to 1, and its missing name stays null instead of
  // becoming an empty string.
  EXPECT_EQ(MarkersOf(chunk), (std::vector<MarkerText>{{5, 2, 200, "<null>"}}));
  const std::string other = PStr("Bridge");
  ASSERT_EQ(chunk.SetMarkerData(1, MarkerPositionParams{6, 1, 300, PStrPtr(other), nullptr}), noErr);
  EXPECT_EQ(MarkersOf(chunk), (std::vector<MarkerText>{{6, 1, 300, "Bridge"}}));
  chunk.ClearMarkersData();
  chunk.ClearRegionsData();
  EXPECT_EQ(chunk.GetMarkersCount(), 0);
}

TEST(AppSpecificChunk, DiscInformationIsCopiedInAndOut) {
  CAppSpecificChunk chunk(1);
  DiscImageDiscInfo disc{};
  disc.eanUPC[0] = 13;
  // The 13 digits go behind the length byte, filling elements 1 to 13.
  std::memcpy(disc.eanUPC + 1, "4006381333931", 13);
  EXPECT_EQ(chunk.SetDiscImageDiscInfo(disc), noErr);
  DiscImageDiscInfo back{};
  chunk.GetDiscImageDiscInfo(back);
  EXPECT_EQ(std::memcmp(&back, &disc, sizeof disc), 0);
}

TEST(AppSpecificChunk, MarkersAndRegionsGoToTheManagersAsAddCommands) {
  CAppSpecificChunk chunk(1);
  AddMarker(chunk, 100, "Intro");
  chunk.AddMarkerData(MarkerPositionParams{0, 2, 300, nullptr, nullptr});
  AddRegion(chunk, 1000, 2000, "Verse");
  FakeEditOwner owner(10000);
  ASSERT_EQ(owner.CMarkerManager::Initialize(), noErr);
  // The log is emptied after Initialize so that the counts below cover only the commands sent by
  // the two release calls.
  owner.ClearLog();
  EXPECT_EQ(chunk.ReleaseMarkersData(&owner), noErr);
  EXPECT_EQ(chunk.ReleaseRegionsData(&owner), noErr);
  EXPECT_EQ(owner.Count(kCmdAddGenericMarker), 2);
  EXPECT_EQ(owner.Count(kCmdAddRegion), 1);
  ASSERT_EQ(owner.GetNumOfGenericMarkers(), 2u);
  EXPECT_EQ(owner.GetGenericMarkerAtIndex(1)->GetPosition(), 100u);
  EXPECT_EQ(FromP(owner.GetGenericMarkerAtIndex(1)->GetMarkerName()), "Intro");
  EXPECT_EQ(owner.GetGenericMarkerAtIndex(2)->GetPosition(), 300u);
  ASSERT_EQ(owner.GetNumOfRegions(), 1u);
  EXPECT_EQ(owner.GetAudioRegionAtIndex(1)->GetRegionStart(), 1000u);
  EXPECT_EQ(owner.GetAudioRegionAtIndex(1)->GetRegionEnd(), 2000u);
  EXPECT_EQ(FromP(owner.GetAudioRegionAtIndex(1)->GetRegionName()), "Verse");

  // Without an owner there is nobody to hand the data to, and both calls still report success.
  EXPECT_EQ(chunk.ReleaseMarkersData(nullptr), noErr);
  EXPECT_EQ(chunk.ReleaseRegionsData(nullptr), noErr);
}

}  // namespace
}  // namespace tph::test
