// The run array: its items and sums agree with a plain vector of floats through random insertions,
// removals and assignments (runs joined again where values meet), the running-sum search at the edges
// of items, and out-of-range positions and counts.
#include "ClassLib/LRunArray.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

// The reference: what the items are, one float each.
void ExpectSame(const LRunArray& inArray, const std::vector<float>& inModel) {
  ASSERT_EQ(inArray.GetCount(), inModel.size());
  double running = 0;
  for (size_t i = 0; i < inModel.size(); ++i) {
    const auto index = static_cast<ArrayIndexT>(i + 1);
    ASSERT_EQ(inArray.GetItemAt(index), inModel[i]) << index;
    running += inModel[i];
    ASSERT_DOUBLE_EQ(inArray.SumItems(1, index), running) << index;
  }
  UInt32 runs = 0;
  // A run begins at the first item and wherever the value changes: 10 10 20 10 has three.
  for (size_t i = 0; i < inModel.size(); ++i) runs += (i == 0 || inModel[i] != inModel[i - 1]) ? 1 : 0;
  EXPECT_EQ(inArray.CountRuns(), runs);  // neighbouring equal values always share a run
}

TEST(LRunArray, AgreesWithAPlainVectorThroughRandomChanges) {
  std::mt19937 random(37);
  LRunArray array;
  std::vector<float> model;
  // So few values make equal neighbours frequent, and each is exact as a float, so the sums carry
  // no rounding.
  const float values[] = {0, 10, 16, 20, 16.5f};
  for (int step = 0; step < 600; ++step) {
    const auto count = static_cast<UInt32>(random() % 6);
    const auto index = static_cast<ArrayIndexT>(random() % (model.size() + 3));  // 0 and past the end too
    const float value = values[random() % std::size(values)];
    switch (random() % 3) {
      case 0: {
        const ArrayIndexT at = array.InsertItemsAt(count, index, value);
        // Insertion clamps the position: with three items, 0 becomes 1 and 5 becomes 4. The
        // clamped position is returned even when the count is 0.
        const size_t position = static_cast<size_t>(std::clamp<ArrayIndexT>(index, 1, static_cast<ArrayIndexT>(model.size()) + 1)) - 1;
        EXPECT_EQ(at, static_cast<ArrayIndexT>(position + 1));
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(position), count, value);
        break;
      }
      case 1:
        array.RemoveItemsAt(count, index);
        // Removal does not clamp the position: outside the array nothing happens. Just the count
        // is cut, so removing 5 from position 4 of 5 items takes 2.
        if (index >= 1 && static_cast<size_t>(index) <= model.size()) {
          const size_t n = std::min<size_t>(count, model.size() - static_cast<size_t>(index) + 1);
          model.erase(model.begin() + (index - 1), model.begin() + (index - 1) + static_cast<std::ptrdiff_t>(n));
        }
        break;
      default:
        array.AssignItemsAt(count, index, value);
        // Assignment stops at the last item and adds none, unlike LArray's.
        for (size_t i = 0; i < count && index >= 1 && static_cast<size_t>(index) + i <= model.size(); ++i) {
          model[static_cast<size_t>(index) - 1 + i] = value;
        }
        break;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSame(array, model)) << "step " << step;
  }
}

TEST(LRunArray, TheRunningSumSearchFindsTheItemWhoseEndLiesBeyond) {
  LRunArray array;
  array.InsertItemsAt(1, 1, 10);
  array.InsertItemsAt(1, 2, 20);
  array.InsertItemsAt(2, 3, 0);  // two items of no size
  // The items are now 10, 20, 0, 0 and a thousand of 30: 1004 items with a sum of 30030.
  array.InsertItemsAt(1000, 5, 30);
  struct Case {
    double sum;
    ArrayIndexT index;
  };
  // An item's end must lie beyond the sum. Sum 10 is just the end of item 1, so the answer is 2;
  // at 30 the two items without size also end there, so the search passes them and gives 5. From
  // the total on, the answer is one past the last item, 1005.
  const Case cases[] = {{-5, 1},  {0, 1},     {9.99, 1},   {10, 2},   {29.9, 2},    {30, 5},
                        {59.9, 5}, {60, 6}, {30030, 1005}, {30029.9, 1004}, {1e12, 1005}};
  for (const Case& c : cases) EXPECT_EQ(array.FindIndexBySum(c.sum), c.index) << c.sum;
  // An empty array follows the same rule: one past its count of 0.
  EXPECT_EQ(LRunArray().FindIndexBySum(5), 1);
  EXPECT_DOUBLE_EQ(array.SumItems(2, 5), 50);
  EXPECT_DOUBLE_EQ(array.SumItems(-3, 1), 10);  // clamped
  EXPECT_DOUBLE_EQ(array.SumItems(5, 4), 0);
  EXPECT_DOUBLE_EQ(array.SumAllItems(), 30030);
  EXPECT_EQ(array.CountRuns(), 4u);
}

TEST(LRunArray, CountsBeyondTheIndexRangeAreRefusedAndPositionsOutsideChangeNothing) {
  LRunArray array;
  EXPECT_EQ(array.InsertItemsAt(0x7FFFFFF0u, 1, 16), 1);  // one run, whatever the count
  // 0x7FFFFFF0 and 0x10 make 0x80000000, one more than a signed 32-bit index can hold. The refused
  // insertion leaves the array as it was.
  EXPECT_EQ(array.InsertItemsAt(0x10u, 1, 20), index_Bad);
  EXPECT_EQ(array.InsertItemsAt(0xFFFFFFFFu, 1, 20), index_Bad);
  EXPECT_EQ(array.GetCount(), 0x7FFFFFF0u);
  EXPECT_DOUBLE_EQ(array.SumAllItems(), 16.0 * 0x7FFFFFF0u);
  // The first 4999 items end exactly at this sum, so the next one is found, without a walk over
  // single items in a single run.
  EXPECT_EQ(array.FindIndexBySum(16.0 * 4999), 5000);
  array.RemoveItemsAt(0xFFFFFFFFu, 0);
  array.AssignItemsAt(3, -1, 1);
  // A value that no item has, to show that a failed fetch leaves the output alone.
  float value = -1;
  EXPECT_FALSE(array.FetchItemAt(0, value));
  // index_Last is not translated to the last position here; it is refused like 0.
  EXPECT_FALSE(array.FetchItemAt(index_Last, value));
  EXPECT_EQ(value, -1);
  // The count is cut to the items that remain from position 2, without overflowing when position
  // and count are combined.
  array.RemoveItemsAt(0xFFFFFFFFu, 2);  // all but the first
  EXPECT_EQ(array.GetCount(), 1u);
  EXPECT_EQ(array.GetItemAt(1), 16);
}

}  // namespace
