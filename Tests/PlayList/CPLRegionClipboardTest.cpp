// The holder of a region's entry and its CD tracks while the region changes its place, and the stored
// CD-track record a new-region request carries.
#include <gtest/gtest.h>

#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CXString.h"
#include "PlayList/CPLRegionClipboard.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayListTestSupport.h"

namespace tph::test {
namespace {

using PlayListRegionClipboard = PlayListModel;

// The indices are 1-based, so 0 is out of range for a full holder too, while 1 is out of range
// here because nothing is held. A null argument gets the nil-pointer code from each of the three
// calls given one.
TEST_F(PlayListRegionClipboard, AnEmptyHolderHandsOutNothing) {
  CPLRegionClipboard clip;
  // The pointer starts with a non-null junk value that is never followed. The nullptr check after
  // the call therefore proves that a failed get clears the caller's pointer and does not just
  // leave it alone.
  CPlayListTrackPrms* held = reinterpret_cast<CPlayListTrackPrms*>(1);
  EXPECT_EQ(clip.GetClipRegionPrms(&held), -30644);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(clip.GetClipRegionPrms(nullptr), SInt16(err_NilPointer));
  EXPECT_EQ(clip.FillClipWRegionPrms(nullptr), SInt16(err_NilPointer));
  EXPECT_EQ(clip.FillClipWCDTrackPrms(nullptr), SInt16(err_NilPointer));
  EXPECT_EQ(clip.GetCDTrackPrmsCount(), 0u);
  EXPECT_EQ(clip.GetCDTrackPrmsAtIndex(0), nullptr);
  EXPECT_EQ(clip.GetCDTrackPrmsAtIndex(1), nullptr);
}

TEST_F(PlayListRegionClipboard, TheHeldCopyKeepsTheRegionAliveAfterItsRemoval) {
  SInt32 ids[2] = {};
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, 0, ids[0]), 0);
  ASSERT_EQ(Add(Player("b", 2000), kPLPositionAppend, 0, ids[1]), 0);
  CPlayListTrackPrms* entry = nullptr;
  ASSERT_TRUE(mPlayList.GetTrackPrmsByID(ids[1], &entry));
  CPLRegionClipboard clip;
  ASSERT_EQ(clip.FillClipWRegionPrms(entry), 0);
  CPlayListCDTrackPrms track(1000, 0, 2000, CFSTR("b"), ids[1], nullptr, 1, 0, nullptr);
  ASSERT_EQ(clip.FillClipWCDTrackPrms(&track), 0);
  // The same record goes in twice. The holder does not look for duplicates but appends a copy per
  // call, hence the count of 2 further down.
  ASSERT_EQ(clip.FillClipWCDTrackPrms(&track), 0);

  mPlayList.Lock();
  ASSERT_EQ(mPlayList.DoRemovePlayListTrack(ids[1], 1), 0);
  mPlayList.Unlock();
  CPlayListTrackPrms* held = nullptr;
  ASSERT_EQ(clip.GetClipRegionPrms(&held), 0);
  ASSERT_NE(held, nullptr);
  // Region "b" was appended behind the 1000 frames of "a", and the held entry still reports that
  // offset after the region has left the PlayList.
  EXPECT_EQ(held->GetTrackOffset(), 1000u);
  ASSERT_NE(held->GetPlayListTrackRef(), nullptr);
  EXPECT_EQ(held->GetPlayListTrackRef()->GetAudioTrackItemID(), ids[1]);
  EXPECT_EQ(held->GetPlayListTrackRef()->GetAudioTrackItemLength(), 2000u);
  EXPECT_EQ(held->GetAudioFileModifier(), mPlayers[1]);

  // The CD-track copies are records of their own (new IDs) with the source's values, in order.
  ASSERT_EQ(clip.GetCDTrackPrmsCount(), 2u);
  for (UInt32 i : {1u, 2u}) {
    CPlayListCDTrackPrms* copy = clip.GetCDTrackPrmsAtIndex(i);
    ASSERT_NE(copy, nullptr);
    // A copy draws an ID of its own, but it keeps the owner ID, so it can still be matched to the
    // region that the holder keeps beside it.
    EXPECT_NE(copy->GetCDTrackItemID(), track.GetCDTrackItemID());
    EXPECT_EQ(copy->GetCDTrackStart(), 1000u);
    EXPECT_EQ(copy->GetOwnerID(), ids[1]);
  }
  EXPECT_NE(clip.GetCDTrackPrmsAtIndex(1), clip.GetCDTrackPrmsAtIndex(2));
  EXPECT_EQ(clip.GetCDTrackPrmsAtIndex(3), nullptr);

  // A second region replaces the first; the CD tracks stay. Disposing empties both.
  ASSERT_TRUE(mPlayList.GetTrackPrmsByID(ids[0], &entry));
  ASSERT_EQ(clip.FillClipWRegionPrms(entry), 0);
  // The entry is fetched again because the earlier pointer refers to the copy that the second fill
  // has replaced.
  ASSERT_EQ(clip.GetClipRegionPrms(&held), 0);
  EXPECT_EQ(held->GetPlayListTrackRef()->GetAudioTrackItemID(), ids[0]);
  EXPECT_EQ(clip.GetCDTrackPrmsCount(), 2u);
  clip.DisposeClipboard();
  EXPECT_EQ(clip.GetClipRegionPrms(&held), -30644);
  EXPECT_EQ(clip.GetCDTrackPrmsCount(), 0u);
}

TEST_F(PlayListRegionClipboard, ReorderingARegionWhosePlayerOnlyItsEntryHoldsKeepsThePlayer) {
  SInt32 ids[2] = {};
  ASSERT_EQ(Add(Player("a", 1000), kPLPositionAppend, 0, ids[0]), 0);
  ASSERT_EQ(Add(Player("b", 2000), kPLPositionAppend, 0, ids[1]), 0);
  // The test's own reference goes: only the region's entry holds the player now.
  CAudioTrackItem* player = mPlayers[1];
  // The pointer leaves mPlayers before its reference is released, so the list is not left with a
  // pointer to a player that it no longer holds.
  mPlayers.pop_back();
  player->Release(nullptr);
  // The value is the 1-based target place, so 1.0 sends "b" to the front. Its length of 2000
  // identifies it there, and "a" then follows at offset 2000. The player has to outlive the moment
  // when the entry is out of the list.
  CPlayList::TrackValueParams first{ids[1], 1.0, 0.0};
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_SetRegionPlayOrder, &first), 0);
  ASSERT_EQ(mPlayList.GetTracksCount(), 2u);
  EXPECT_EQ(mPlayList.GetTrackByPlayOrder(1)->GetAudioTrackItemLength(), 2000u);
  EXPECT_EQ(Offsets(), (std::vector<UInt32>{0, 2000}));
}

// The file's stored CD-track record rides on the request as read; the add does not read it.
TEST_F(PlayListRegionClipboard, ARequestCarriesTheStoredCDTrackRecord) {
  CPLNewTrackPrms request(kPLPositionAppend, Player("a", 1000), 1, 0, 0, -1, 1, 0);
  DiscImageTrackInfo out{};
  EXPECT_FALSE(request.GetDiscImageTrackInfo(&out));
  DiscImageTrackInfo stored{};
  stored.byte0 = 1;
  stored.byte1 = 0x80;
  std::memcpy(stored.data, "USABC9900001", 12);
  request.SetDiscImageTrackInfo(&stored);
  EXPECT_FALSE(request.GetDiscImageTrackInfo(nullptr));
  ASSERT_TRUE(request.GetDiscImageTrackInfo(&out));
  // The comparison covers the whole record, so byte0 and byte1 have to come back as well as the
  // text.
  EXPECT_EQ(std::memcmp(&out, &stored, sizeof out), 0);
  ASSERT_EQ(mPlayList.DoCommand(kPlayListCmd_AddRegion, &request), 0);
  ASSERT_EQ(mPlayList.GetCDTracksCount(), 1u);
  CXString isrc;
  ASSERT_EQ(mPlayList.GetCDTrackISRCCode(mPlayList.CDIndexToCDTrackID(1), &isrc), 0);
  // The CD track made by the add has an empty ISRC although the stored record holds twelve
  // characters of text.
  EXPECT_EQ(cftest::UTF8(isrc.GetStringRef()), "");
  // Setting null takes the record off the request again, and the getter answers false as it did
  // before the first set.
  request.SetDiscImageTrackInfo(nullptr);
  EXPECT_FALSE(request.GetDiscImageTrackInfo(&out));
}

}  // namespace
}  // namespace tph::test
