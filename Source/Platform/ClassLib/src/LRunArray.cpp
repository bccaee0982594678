/*
 * Stores floats as runs of equal neighbours, each a count and a value, so a long stretch of one
 * value costs one entry. Edits cut runs at their borders with SplitAt, add or drop whole runs and
 * then call Changed, which joins equal neighbours and marks the sums stale. Lookups have BuildSums
 * refill mStarts and mSumsBefore when needed and then search those. Indexes start at 1.
 */
#include "ClassLib/LRunArray.h"

#include <algorithm>

ArrayIndexT LRunArray::InsertItemsAt(UInt32 inCount, ArrayIndexT inIndex, float inValue) {
  const ArrayIndexT end = static_cast<ArrayIndexT>(mCount) + 1;
  inIndex = std::clamp(inIndex, ArrayIndexT{1}, end);
  if (inCount == 0) return inIndex;
  // Keeps the total within what an ArrayIndexT can name; the subtraction avoids an overflow in the
  // sum.
  if (inCount > static_cast<UInt32>(index_Last) - mCount) return index_Bad;
  const size_t at = SplitAt(inIndex);
  mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(at), Run{inCount, inValue});
  mCount += inCount;
  Changed();
  return inIndex;
}

void LRunArray::RemoveItemsAt(UInt32 inCount, ArrayIndexT inIndex) {
  if (!IsValidIndex(inIndex) || inCount == 0) return;
  inCount = std::min(inCount, mCount - static_cast<UInt32>(inIndex) + 1);
  const size_t first = SplitAt(inIndex);
  // Splitting at the end second only adds a run behind first, which stays valid. Removing 3 at 4
  // from a run of 10 makes runs of 3, 3 and 4; the outer two then merge to 7.
  const size_t last = SplitAt(inIndex + static_cast<ArrayIndexT>(inCount));
  mRuns.erase(mRuns.begin() + static_cast<std::ptrdiff_t>(first), mRuns.begin() + static_cast<std::ptrdiff_t>(last));
  mCount -= inCount;
  Changed();
}

void LRunArray::RemoveAllItems() {
  mRuns.clear();
  mCount = 0;
  Changed();
}

void LRunArray::AssignItemsAt(UInt32 inCount, ArrayIndexT inIndex, float inValue) {
  if (!IsValidIndex(inIndex) || inCount == 0) return;
  inCount = std::min(inCount, mCount - static_cast<UInt32>(inIndex) + 1);
  const size_t first = SplitAt(inIndex);
  const size_t last = SplitAt(inIndex + static_cast<ArrayIndexT>(inCount));
  mRuns.erase(mRuns.begin() + static_cast<std::ptrdiff_t>(first), mRuns.begin() + static_cast<std::ptrdiff_t>(last));
  mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(first), Run{inCount, inValue});
  Changed();
}

bool LRunArray::FetchItemAt(ArrayIndexT inIndex, float& outValue) const {
  if (!IsValidIndex(inIndex)) return false;
  outValue = mRuns[RunOf(inIndex)].value;
  return true;
}

float LRunArray::GetItemAt(ArrayIndexT inIndex) const {
  float value = 0;
  FetchItemAt(inIndex, value);
  return value;
}

double LRunArray::SumItems(ArrayIndexT inFirst, ArrayIndexT inLast) const {
  inFirst = std::max(inFirst, ArrayIndexT{1});
  inLast = std::min(inLast, static_cast<ArrayIndexT>(mCount));
  if (inFirst > inLast) return 0;
  // The sum up to and including an item.
  auto through = [this](ArrayIndexT inIndex) {
    // RunOf also refreshes the sums, so it must run before they are read. With runs 3 x 10 and 2 x
    // 20, items 2 to 4 give 50 - 10 = 40.
    const size_t run = RunOf(inIndex);
    return mSumsBefore[run] + static_cast<double>(static_cast<UInt32>(inIndex) - mStarts[run] + 1) * mRuns[run].value;
  };
  return through(inLast) - (inFirst > 1 ? through(inFirst - 1) : 0.0);
}

ArrayIndexT LRunArray::FindIndexBySum(double inSum) const {
  if (mCount == 0) return 1;
  // With runs 3 x 10 and 2 x 20, a sum of 15 gives item 2 and 35 gives item 4; 70 or more gives 6,
  // one past the end. The search relies on sums that never fall, so on values that are not
  // negative.
  BuildSums();
  // The last run that begins at or below the sum.
  const auto after = std::upper_bound(mSumsBefore.begin(), mSumsBefore.end(), inSum);
  size_t run = after == mSumsBefore.begin() ? 0 : static_cast<size_t>(after - mSumsBefore.begin()) - 1;
  // Runs of zero-sized items sit at the same sum: the first item that passes lies in a later run.
  for (; run < mRuns.size(); ++run) {
    const Run& r = mRuns[run];
    const double end = mSumsBefore[run] + static_cast<double>(r.count) * r.value;
    if (end > inSum) {
      // A run of zeros gets here when inSum is negative; returning now avoids a division by zero.
      if (r.value <= 0) return static_cast<ArrayIndexT>(mStarts[run]);
      // Items before the one that passes: the whole ones the rest of the sum covers.
      const double covered = std::max(0.0, (inSum - mSumsBefore[run]) / r.value);
      UInt32 k = static_cast<UInt32>(std::min(covered, static_cast<double>(r.count - 1)));
      // Rounding may put the division one item off in either direction.
      while (k > 0 && mSumsBefore[run] + static_cast<double>(k) * r.value > inSum) --k;
      while (k + 1 < r.count && mSumsBefore[run] + static_cast<double>(k + 1) * r.value <= inSum) ++k;
      return static_cast<ArrayIndexT>(mStarts[run] + k);
    }
  }
  return static_cast<ArrayIndexT>(mCount) + 1;
}

size_t LRunArray::RunOf(ArrayIndexT inIndex) const {
  BuildSums();
  // Needs an index from 1 to mCount; the run is the last one starting at or before it.
  const auto after = std::upper_bound(mStarts.begin(), mStarts.end(), static_cast<UInt32>(inIndex));
  return static_cast<size_t>(after - mStarts.begin()) - 1;
}

size_t LRunArray::SplitAt(ArrayIndexT inIndex) {
  if (static_cast<UInt32>(inIndex) > mCount) return mRuns.size();
  const size_t run = RunOf(inIndex);
  // Index 4 in a run of 10 that starts at 1 has offset 3: the run keeps 3, a new run behind it
  // gets 7, and the new run's position is returned.
  const UInt32 offset = static_cast<UInt32>(inIndex) - mStarts[run];
  if (offset == 0) return run;
  const Run tail{mRuns[run].count - offset, mRuns[run].value};
  mRuns[run].count = offset;
  mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(run) + 1, tail);
  mSumsValid = false;
  return run + 1;
}

void LRunArray::Changed() {
  size_t kept = 0;
  // Packs the runs in place; kept never passes i, so no unread run is overwritten.
  for (size_t i = 0; i < mRuns.size(); ++i) {
    if (mRuns[i].count == 0) continue;
    if (kept > 0 && mRuns[kept - 1].value == mRuns[i].value) {
      mRuns[kept - 1].count += mRuns[i].count;
    } else {
      mRuns[kept++] = mRuns[i];
    }
  }
  mRuns.resize(kept);
  mSumsValid = false;
}

void LRunArray::BuildSums() const {
  if (mSumsValid) return;
  mStarts.resize(mRuns.size());
  mSumsBefore.resize(mRuns.size());
  UInt32 start = 1;
  double sum = 0;
  for (size_t i = 0; i < mRuns.size(); ++i) {
    mStarts[i] = start;
    mSumsBefore[i] = sum;
    start += mRuns[i].count;
    sum += static_cast<double>(mRuns[i].count) * mRuns[i].value;
  }
  mSumsValid = true;
}
