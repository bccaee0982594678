// An ordered array of floats kept as runs of equal values, positions counted from 1: long stretches of
// one value (the rows of a table, all of one height) take one run. Besides inserting, removing,
// assigning and fetching, it answers sums over a range and the position at which a running sum from
// item 1 passes a value, in time that grows with the number of runs' logarithm, not with the items'.
// Counts stay at most index_Last (ArrayIndex.h); an insertion past it is refused. Main thread.
#pragma once

#include <vector>

#include "ClassLib/ArrayIndex.h"

class LRunArray {
public:
  LRunArray() = default;

  UInt32 GetCount() const { return mCount; }
  bool IsValidIndex(ArrayIndexT inIndex) const {
    return inIndex >= 1 && static_cast<UInt32>(inIndex) <= mCount;
  }
  // How many runs hold the items.
  UInt32 CountRuns() const { return static_cast<UInt32>(mRuns.size()); }

  // Inserts count items of the value before the index (an index beyond the end appends, one below 1
  // inserts at the start); returns the first one's index. index_Bad, nothing inserted, when the count
  // would pass index_Last.
  ArrayIndexT InsertItemsAt(UInt32 inCount, ArrayIndexT inIndex, float inValue);
  // Removes count items from the index on (clamped to the items there are).
  void RemoveItemsAt(UInt32 inCount, ArrayIndexT inIndex);
  void RemoveAllItems();
  // Gives count items from the index on the value (clamped to the items there are; none are added).
  void AssignItemsAt(UInt32 inCount, ArrayIndexT inIndex, float inValue);

  // The item's value; false (and the value untouched) when there is none.
  bool FetchItemAt(ArrayIndexT inIndex, float& outValue) const;
  // The item's value, 0 when there is none.
  float GetItemAt(ArrayIndexT inIndex) const;

  // The sum of the items first to last, both included and clamped to the items; 0 for an empty range.
  double SumItems(ArrayIndexT inFirst, ArrayIndexT inLast) const;
  double SumAllItems() const { return SumItems(1, static_cast<ArrayIndexT>(mCount)); }
  // The first item at which the running sum from item 1 passes the value (its sum up to and including
  // it is above the value); GetCount() + 1 when none does. For items of 0 or more (sizes): with negative
  // items the answer is some item, not necessarily the first.
  ArrayIndexT FindIndexBySum(double inSum) const;

private:
  struct Run {
    UInt32 count;
    float value;
  };

  // The run that holds the item (its position in mRuns); the index must be valid.
  size_t RunOf(ArrayIndexT inIndex) const;
  // Splits runs so that a run begins at the index (1 .. count + 1); returns that run's position
  // (mRuns.size() for count + 1).
  size_t SplitAt(ArrayIndexT inIndex);
  // Joins neighbouring runs of the same value and marks the sums for a rebuild.
  void Changed();
  void BuildSums() const;

  std::vector<Run> mRuns;
  UInt32 mCount = 0;
  // Per run: the index of its first item and the sum of the items before it; rebuilt after a change.
  mutable std::vector<UInt32> mStarts;
  mutable std::vector<double> mSumsBefore;
  mutable bool mSumsValid = true;
};
