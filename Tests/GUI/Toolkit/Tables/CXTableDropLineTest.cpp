// The drop line of the tables: the line from a height, held to the rows, followed through a drag, kept past
// the leave for the drop.
#include <gtest/gtest.h>

#include "GUI/Toolkit/Tables/CXTableDropLine.h"

namespace tph::test {
namespace {

TEST(CXTableDropLine, TheLineOfAHeightHeldToTheRows) {
  struct Case {
    double y;
    TableIndexT rows, line;
  };
  for (const Case& c : {Case{0, 5, 1}, Case{-40, 5, 1}, Case{17, 5, 1}, Case{33, 5, 2}, Case{48, 5, 2},
                        Case{49, 5, 3}, Case{81, 5, 5}, Case{5000, 5, 5}, Case{5000, 1, 1}, Case{40, 0, 0},
                        Case{std::nan(""), 5, 1}}) {
    EXPECT_EQ(CXTableDropLine::LineAt(c.y, 16, c.rows), c.line) << c.y << " over " << c.rows;
  }
}

TEST(CXTableDropLine, FollowedThroughADragAndKeptPastTheLeave) {
  CXTableDropLine line;
  EXPECT_EQ(line.ForDrop(9), 9u) << "never moved over the table";
  line.Enter();
  EXPECT_TRUE(line.Follow(3));
  EXPECT_FALSE(line.Follow(3)) << "the same line: nothing to redraw";
  EXPECT_TRUE(line.Follow(4));
  line.Leave();
  EXPECT_EQ(line.Line(), CXTableDropLine::kNone);
  EXPECT_EQ(line.Last(), 4u);
  EXPECT_EQ(line.ForDrop(9), 4u);
  EXPECT_TRUE(line.Follow(4)) << "back over the table: shown again";
  line.StepDown();
  EXPECT_EQ(line.ForDrop(9), 5u);
  line.Clear();
  EXPECT_EQ(line.ForDrop(9), 9u);
  line.StepDown();
  EXPECT_EQ(line.Line(), CXTableDropLine::kNone);
  line.Follow(2);
  line.Enter();
  EXPECT_EQ(line.ForDrop(7), 7u) << "a new drag forgets the old line";
}

}  // namespace
}  // namespace tph::test
