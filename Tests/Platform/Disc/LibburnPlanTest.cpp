// What libburn is told for a layout (the plan builder, without libburn) and how its drive status reads as
// the burn's state.
#include <gtest/gtest.h>

#include "Disc/src/LibburnPlan.h"

namespace platform::disc::libburn {
namespace {

// Builds small Plans by hand and compares the DiscPlan from BuildPlan, the rounding of
// WriteSpeedKBs and the state from ReadStatus with tables of expected values. Track fills one
// PlannedTrack, with length and pregap in blocks and no code or flags unless given. No drive,
// thread or run loop takes part, so the cases do not depend on their order.
PlannedTrack Track(uint64_t inLength, uint32_t inPregap, std::string inIsrc = {}, bool inPre = false, bool inCopy = false) {
  PlannedTrack t;
  t.lengthBlocks = inLength;
  t.pregapBlocks = inPregap;
  t.isrc = std::move(inIsrc);
  t.preEmphasis = inPre;
  t.copyPermitted = inCopy;
  return t;
}

TEST(LibburnPlanTest, TracksGetTheirModesPregapsIndicesAndCodes) {
  Plan in;
  in.tracks = {Track(400, 150, "USABC9912345", true, true), Track(300, 75), Track(200, 0, "", false, true),
               Track(100, 30, "GBXYZ0500001")};
  in.mcn = "0012345678905";
  const DiscPlan plan = BuildPlan(in);
  EXPECT_EQ(plan.mcn, "0012345678905");
  EXPECT_TRUE(plan.sessionAtOnce);
  struct Want {
    int mode;
    int pregapSize;
    std::vector<std::pair<int, uint32_t>> indices;
    uint64_t sourceSectors;
    std::string isrc;
  };
  // A pregapSize of -1 leaves the pregap unasked. Only a later track's pause gets indices and
  // joins the source: the last row has 30 + 100 = 130 sectors with index 1 at 30, while the third,
  // with no pregap, has no indices and just its 200.
  const Want want[] = {
      {kModeAudio | kModePreEmphasis | kModeCopy, -1, {}, 400, "USABC9912345"},  // 150: libburn's own two seconds
      {kModeAudio, -1, {{0, 0u}, {1, 75u}}, 375, ""},  // the pause leads the source
      {kModeAudio | kModeCopy, -1, {}, 200, ""},
      {kModeAudio, -1, {{0, 0u}, {1, 30u}}, 130, "GBXYZ0500001"},
  };
  ASSERT_EQ(plan.tracks.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(plan.tracks[i].mode, want[i].mode);
    EXPECT_EQ(plan.tracks[i].pregapSize, want[i].pregapSize);
    EXPECT_EQ(plan.tracks[i].indices, want[i].indices);
    EXPECT_EQ(plan.tracks[i].sourceSectors, want[i].sourceSectors);
    EXPECT_EQ(plan.tracks[i].isrc, want[i].isrc);
  }
}

TEST(LibburnPlanTest, AFirstPregapAboveTwoSecondsIsAskedFor) {
  Plan in;
  in.tracks = {Track(400, 225)};
  // 225 sectors are three seconds, more than the 150 written by default, so the size is passed on.
  // The source stays at 400, not 625 as it would for a later track.
  EXPECT_EQ(BuildPlan(in).tracks[0].pregapSize, 225);
  EXPECT_EQ(BuildPlan(in).tracks[0].sourceSectors, 400u) << "libburn writes the first pregap's silence";
  EXPECT_EQ(BuildPlan(in).mcn, "");
}

TEST(LibburnPlanTest, SpeedsAreWholeKilobytesRoundedUp) {
  // Fractions go up (4 x 176.4 = 705.6 gives 706), but a product meant to be whole must not gain
  // one through float error: 10 x 176.4 stays 1764. Zero stays zero.
  const std::pair<float, int> cases[] = {{0.0f, 0},           {176.4f, 177},       {4 * 176.4f, 706},
                                         {10 * 176.4f, 1764}, {16 * 176.4f, 2823}, {52 * 176.4f, 9173},
                                         {1000.5f, 1001}};
  for (const auto& [kBs, want] : cases) EXPECT_EQ(WriteSpeedKBs(kBs), want) << kBs;
  Plan in;
  in.tracks = {Track(10, 150)};
  in.speedKBs = 8 * 176.4f;
  EXPECT_EQ(BuildPlan(in).writeSpeedKBs, 1412);
}

TEST(LibburnPlanTest, TheDrivesStatusReadsAsTheBurnsState) {
  struct Case {
    DriveStatus status;
    // The drive counts tracks from 0 and the burn from 1, so track 2 reads as number 3; states
    // outside a track give 0.
    int track;
    // Matters for Idle, which follows both a good and a bad burn: this flag alone picks Done or
    // Failed.
    bool wroteWell;
    BurnState state;
    uint32_t number;
  };
  const Case cases[] = {
      {DriveStatus::Spawning, 0, false, BurnState::Preparing, 0},
      {DriveStatus::Grabbing, 0, false, BurnState::Preparing, 0},
      {DriveStatus::WritingLeadIn, 0, false, BurnState::Preparing, 0},
      {DriveStatus::Writing, 0, false, BurnState::TrackWrite, 1},
      {DriveStatus::WritingPregap, 2, false, BurnState::TrackWrite, 3},
      {DriveStatus::ClosingTrack, 1, false, BurnState::TrackClose, 2},
      {DriveStatus::WritingLeadOut, 3, false, BurnState::SessionClose, 0},
      {DriveStatus::ClosingSession, 3, false, BurnState::SessionClose, 0},
      {DriveStatus::Idle, 3, true, BurnState::Done, 0},
      {DriveStatus::Idle, 3, false, BurnState::Failed, 0},
      {DriveStatus::Reading, 0, false, BurnState::Unchanged, 0},
      {DriveStatus::Erasing, 0, false, BurnState::Unchanged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    const StatusReading r = ReadStatus(c.status, c.track, c.wroteWell);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.track, c.number);
  }
}

}  // namespace
}  // namespace platform::disc::libburn
