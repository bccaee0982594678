/*
 * Checks the conversion between a normalised position from 0 to 1 and a value, first over a plain
 * minimum-to-maximum range and then through a table of values. Input beyond either end is clamped,
 * and NaN goes to the low end in both directions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Display/CTableValueUser.h"

TEST(CTableValueUser, LinearRangeWithoutATable) {
  CTableValueUser user;
  EXPECT_FALSE(user.HasTable());
  struct Case {
    double norm;
    double value;
  };
  const Case cases[] = {{0.25, 0.25}, {-3.0, 0.0}, {7.0, 1.0}, {NAN, 0.0}};
  for (const Case& test : cases) EXPECT_DOUBLE_EQ(user.Norm2TableValue(test.norm), test.value);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(0.25), 0.25);

  user.SetTableMinValue(-10.0);
  user.SetTableMaxValue(30.0);
  // The range is 40 wide: -10 + 0.5 * 40 = 10, and back, (20 + 10) / 40 = 0.75.
  EXPECT_DOUBLE_EQ(user.Norm2TableValue(0.5), 10.0);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(20.0), 0.75);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(-50.0), 0.0);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(50.0), 1.0);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(NAN), 0.0);

  user.SetTableMinValue(5.0);  // an empty range never divides by zero
  user.SetTableMaxValue(5.0);
  // With both limits equal, a value at or above them gives 1 and a value below gives 0.
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(5.0), 1.0);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(4.0), 0.0);
}

TEST(CTableValueUser, TableInterpolatesBothWays) {
  CTableValueUser user;
  const double table[] = {0.0, 10.0, 100.0};
  EXPECT_EQ(user.SetTable(table, 3), 0);
  EXPECT_TRUE(user.HasTable());
  EXPECT_EQ(user.GetTableLength(), 3u);
  struct Case {
    double norm;
    double value;
  };
  // The three entries sit at 0, 0.5 and 1, so 0.75 is halfway from 10 to 100: 10 + 0.5 * 90 = 55.
  const Case forward[] = {{0.5, 10.0}, {0.75, 55.0}, {1.0, 100.0}, {0.0, 0.0}, {2.0, 100.0}, {-1.0, 0.0}, {NAN, 0.0}};
  for (const Case& test : forward) EXPECT_DOUBLE_EQ(user.Norm2TableValue(test.norm), test.value) << test.norm;
  const Case backward[] = {{0.75, 55.0}, {1.0, 1000.0}, {0.0, -5.0}, {0.5, 10.0}, {0.25, 5.0}, {0.0, NAN}};
  for (const Case& test : backward) EXPECT_DOUBLE_EQ(user.TableValue2Norm(test.value), test.norm) << test.value;
}

TEST(CTableValueUser, FlatAndSingleValueTables) {
  CTableValueUser user;
  const double one[] = {4.0};
  user.SetTable(one, 1);
  for (double x : {0.0, 0.3, 1.0}) EXPECT_DOUBLE_EQ(user.Norm2TableValue(x), 4.0);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(4.0), 1.0);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(9.0), 1.0);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(3.0), 0.0);

  const double flat[] = {0.0, 5.0, 5.0, 10.0};
  user.SetTable(flat, 4);
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(5.0), 2.0 / 3.0);  // first entry above 5 is the last one
  // Entries are 1/3 apart, and 2.5 lies halfway between the first two.
  EXPECT_DOUBLE_EQ(user.TableValue2Norm(2.5), 0.5 / 3.0);
}

TEST(CTableValueUser, NullOrEmptyRemovesTheTable) {
  CTableValueUser user;
  const double table[] = {1.0, 2.0};
  user.SetTable(table, 2);
  // A null pointer or a zero length is enough on its own, and clearing counts as success.
  EXPECT_EQ(user.SetTable(nullptr, 2), 0);
  EXPECT_FALSE(user.HasTable());
  user.SetTable(table, 2);
  EXPECT_EQ(user.SetTable(table, 0), 0);
  EXPECT_FALSE(user.HasTable());
  EXPECT_EQ(user.GetTableLength(), 0u);
}

TEST(CTableValueUser, TheTableIsACopy) {
  double table[] = {0.0, 1.0};
  CTableValueUser user;
  user.SetTable(table, 2);
  // Writing to the caller's array after SetTable must not show: the top stays 1, not 50.
  table[1] = 50.0;
  EXPECT_DOUBLE_EQ(user.Norm2TableValue(1.0), 1.0);
  CTableValueUser copy(user);
  user.SetTable(nullptr, 0);
  EXPECT_DOUBLE_EQ(copy.Norm2TableValue(0.5), 0.5);
}
