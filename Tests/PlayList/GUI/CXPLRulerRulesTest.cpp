// The time ruler's rules: the anchor and pair of a click (the four shift-clicks on the range 1000-2000, a
// shift-click without a range, plain clicks), the playback position's move at the release (a click at 1000
// without a range, drags 1000 -> 500 and 500 -> 1000, a plain click inside a range), the pause bands (exactly
// the 2 s before each CD track's start, stopping at the edge and the end) and the cycle band (clipped to the
// columns, none when the range lies left of them).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "PlayList/GUI/CXPLRulerRules.h"

namespace {

TEST(RulerRules, ClicksAnchorTheRange) {
  struct Case {
    const char* name;
    UInt32 click, position;
    CXPLCycleRange range;
    bool shift;
    UInt32 start, end;  // the pair (min, max) of anchor and click
  };
  const Case cases[] = {
      {"ShiftNearTheEnd", 1900, 0, {1000, 2000}, true, 1000, 1900},
      {"ShiftNearTheStart", 1100, 0, {1000, 2000}, true, 1100, 2000},
      {"ShiftLeftOfIt", 500, 0, {1000, 2000}, true, 500, 2000},
      {"ShiftRightOfIt", 3000, 0, {1000, 2000}, true, 1000, 3000},
      {"ShiftWithoutARange", 300, 800, {}, true, 300, 800},
      {"PlainInsideEmptiesIt", 1500, 0, {1000, 2000}, false, 1500, 1500},
      {"PlainWithoutARange", 1000, 4000, {}, false, 1000, 1000},
      {"AnEmptyRangeIsNone", 700, 50, {900, 900}, true, 50, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UInt32 anchor = CXPLCycleAnchor(c.click, c.position, c.range, c.shift);
    EXPECT_EQ(std::min(anchor, c.click), c.start);
    EXPECT_EQ(std::max(anchor, c.click), c.end);
  }
}

TEST(RulerRules, TheReleaseMovesThePlaybackPosition) {
  struct Case {
    const char* name;
    UInt32 anchor, last;
    bool hadRange;
    UInt32 position;
    bool move, storeStart;
    UInt32 frame;
  };
  // The pair at the release is (anchor, last) in that order.
  const Case cases[] = {
      {"ClickWithoutARange", 1000, 1000, false, 3000, true, true, 1000},
      {"ClickInsideARange", 1500, 1500, true, 3000, false, false, 0},
      {"DragLeftMovesToTheAnchor", 1000, 500, false, 700, true, false, 1000},
      {"DragLeftFromFarAway", 1000, 500, false, 9000, true, false, 1000},
      {"DragRightFromInside", 500, 1000, false, 700, false, false, 0},
      {"DragRightFromBefore", 500, 1000, false, 100, true, false, 500},
      {"DragRightFromAfter", 500, 1000, false, 1001, true, false, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CXPLReleaseMove move = CXPLMoveAtRelease(c.anchor, c.last, c.hadRange, c.position, c.anchor, c.last);
    EXPECT_EQ(move.move, c.move);
    EXPECT_EQ(move.storeStart, c.storeStart);
    if (c.move) {
      EXPECT_EQ(move.frame, c.frame);
    }
  }
}

// A timeline of three CD tracks at 100 frames per pixel: tracks start at 88200, 300000 and 500000, each
// with a 2-s pause (88200 frames) before it; the total length 700000.
struct Timeline {
  std::vector<UInt32> starts{88200, 300000, 500000};
  UInt32 pause = 88200;
  UInt32 total = 700000;
  SInt32 fpp = 100;
  std::vector<UInt32> asked;
  bool OnPause(UInt32 inFrame, UInt32* outNext) {
    asked.push_back(inFrame);
    for (size_t i = 0; i < starts.size(); ++i) {
      const UInt32 begins = starts[i] - pause;
      if (inFrame >= begins && inFrame < starts[i]) {
        *outNext = starts[i];
        return true;
      }
      const UInt32 ends = i + 1 < starts.size() ? starts[i + 1] - pause : total;
      if (inFrame >= starts[i] && inFrame < ends) {
        *outNext = ends;
        return false;
      }
    }
    *outNext = total;
    return false;
  }
  std::vector<std::pair<SInt32, SInt32>> Bands(SInt32 inLeft, SInt32 inRight) {
    std::vector<std::pair<SInt32, SInt32>> bands;
    CXPLForEachPauseBand(
        inLeft, inRight, total, [&](SInt32 inX) { return UInt32(inX * fpp); },
        [&](UInt32 inFrame) { return SInt32(inFrame / UInt32(fpp)); },
        [&](UInt32 inFrame, UInt32* outNext) { return OnPause(inFrame, outNext); },
        [&](SInt32 inX1, SInt32 inX2) { bands.emplace_back(inX1, inX2); });
    return bands;
  }
};

TEST(RulerRules, PauseBandsCoverTheTwoSecondsBeforeEachStart) {
  Timeline timeline;
  using Bands = std::vector<std::pair<SInt32, SInt32>>;
  // The whole timeline: 0 .. 882, 2118 .. 3000, 4118 .. 5000 (x = frame / 100).
  EXPECT_EQ(timeline.Bands(0, 7000), (Bands{{0, 882}, {2118, 3000}, {4118, 5000}}));
  // A rectangle inside: from its left edge, and nothing asked past its right edge.
  timeline.asked.clear();
  EXPECT_EQ(timeline.Bands(2500, 2600), (Bands{{2500, 3000}}));
  EXPECT_EQ(timeline.asked, std::vector<UInt32>{250000});
  EXPECT_EQ(timeline.Bands(1000, 2000), Bands{});
}

TEST(RulerRules, TheCycleBandIsClippedToTheColumns) {
  const auto x = [](UInt32 inFrame) { return SInt32(inFrame / 100); };
  SInt32 x1 = -1, x2 = -1;
  struct Case {
    const char* name;
    CXPLCycleRange range;
    SInt32 left, right;
    bool drawn;
    SInt32 x1, x2;
  };
  const Case cases[] = {
      {"Inside", {20000, 50000}, 0, 1000, true, 200, 500},
      {"CutAtTheLeft", {20000, 50000}, 300, 1000, true, 300, 500},
      {"CutAtTheRight", {20000, 50000}, 0, 400, true, 200, 400},
      {"LeftOfTheColumns", {20000, 50000}, 600, 1000, false, 0, 0},
      {"RightOfTheColumns", {20000, 50000}, 0, 100, false, 0, 0},
      {"NoRange", {50000, 50000}, 0, 1000, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CXPLCycleBand(c.range, c.left, c.right, UInt32(c.left * 100), UInt32(c.right * 100), x, &x1, &x2), c.drawn);
    if (c.drawn) {
      EXPECT_EQ(x1, c.x1);
      EXPECT_EQ(x2, c.x2);
    }
  }
}

}  // namespace
