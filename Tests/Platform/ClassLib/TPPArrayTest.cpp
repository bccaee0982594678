/*
 * Checks a pointer array whose positions count from one, and iterators that stay correct while the
 * array changes beneath them. The fixture fills the array with the addresses of five named items,
 * a to e, so a test can state contents and visiting order as short strings such as "acdeb". The
 * parameterised test makes one change at a chosen step of a walk and compares both the visits and
 * the final contents. The remaining tests cover backward walks, nested iterators, an iterator that
 * outlives its array, copying and the lock count.
 */
#include "ClassLib/TPPArray.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Items are pointers, as the program keeps them; the names make failures readable.
struct Item {
  std::string name;
};

class TPPArrayTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (Item& item : mItems) mArray.AddItem(&item);
  }

  std::string Names() const {
    std::string names;
    for (Item* item : mArray) names += item->name;
    return names;
  }

  // Declared before mArray, so destroyed after it: the array holds bare addresses of these
  // elements and must not outlive them.
  Item mItems[5] = {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}};
  TPPArray<Item*> mArray;
};

// Valid positions here are 1 to 5, so 0 and 6 are the nearest misses on either side. AddItem
// answers with the position of the new item, 6 after five.
TEST_F(TPPArrayTest, PositionsCountFromOne) {
  EXPECT_EQ(mArray.GetCount(), 5u);
  EXPECT_EQ(mArray[1], &mItems[0]);
  EXPECT_EQ(mArray.FetchIndexOf(&mItems[2]), 3);
  Item other{"x"};
  EXPECT_EQ(mArray.FetchIndexOf(&other), index_Bad);
  EXPECT_FALSE(mArray.ContainsItem(&other));
  Item* fetched = nullptr;
  EXPECT_FALSE(mArray.FetchItemAt(0, fetched));
  EXPECT_FALSE(mArray.FetchItemAt(6, fetched));
  EXPECT_TRUE(mArray.FetchItemAt(5, fetched));
  EXPECT_EQ(fetched, &mItems[4]);
  EXPECT_EQ(mArray.AddItem(&other), 6);
}

// Adding b again gives "abcdeb", and removing b takes the one at position 2, leaving "acdeb". Ten
// items from position 4 are cut to the two that exist. A count of zero or a start past the end
// changes nothing. The insertion returns 4, the position of the first of its two copies.
TEST_F(TPPArrayTest, RemoveTakesTheFirstEqualItemAndRemovalsAreClamped) {
  mArray.AddItem(&mItems[1]);
  mArray.Remove(&mItems[1]);
  EXPECT_EQ(Names(), "acdeb");
  mArray.RemoveItemsAt(10, 4);
  EXPECT_EQ(Names(), "acd");
  mArray.RemoveItemsAt(1, 0);
  mArray.RemoveItemsAt(1, 9);
  EXPECT_EQ(Names(), "acd");
  EXPECT_EQ(mArray.InsertItemsAt(2, index_Last, &mItems[4]), 4);
  EXPECT_EQ(Names(), "acdee");
  mArray.RemoveAllItems();
  EXPECT_EQ(mArray.GetCount(), 0u);
}

// What the broadcast loops do: walk with an iterator while items go away or arrive.
struct IterationCase {
  const char* title;
  int removeAfter;  // 1-based step after which the change happens
  enum { RemoveCurrent, RemoveEarlier, RemoveLater, InsertBefore, InsertAtCursor } change;
  const char* expectedVisits;
  const char* expectedContents;
};

void PrintTo(const IterationCase& c, std::ostream* os) { *os << c.title; }

class TPPArrayIterationTest : public TPPArrayTest, public ::testing::WithParamInterface<IterationCase> {};

// The cursor belongs to an item rather than to a fixed number. With b current at position 2,
// inserting X at 2 pushes b to 3 and the next visit is still c. Inserting X at 3 puts it directly
// after b, so it is visited next. Removing position 3 there takes c out before it is reached,
// giving "abde".
TEST_P(TPPArrayIterationTest, NextYieldsTheItemThatFollowed) {
  const IterationCase& c = GetParam();
  Item inserted{"X"};
  std::string visits;
  TPPArrayIterator<Item*> iterator(mArray);
  Item* item = nullptr;
  int step = 0;
  while (iterator.Next(item)) {
    visits += item->name;
    if (++step != c.removeAfter) continue;
    // Read before the change, because the edits below are placed relative to the item just visited
    // and may move the cursor.
    const ArrayIndexT current = iterator.GetCurrentIndex();
    switch (c.change) {
      case IterationCase::RemoveCurrent: mArray.Remove(item); break;
      case IterationCase::RemoveEarlier: mArray.RemoveItemsAt(1, 1); break;
      case IterationCase::RemoveLater: mArray.RemoveItemsAt(1, current + 1); break;
      case IterationCase::InsertBefore: mArray.InsertItemsAt(1, current, &inserted); break;
      case IterationCase::InsertAtCursor: mArray.InsertItemsAt(1, current + 1, &inserted); break;
    }
  }
  EXPECT_EQ(visits, c.expectedVisits);
  EXPECT_EQ(Names(), c.expectedContents);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TPPArrayIterationTest,
    ::testing::Values(IterationCase{"RemoveCurrent", 2, IterationCase::RemoveCurrent, "abcde", "acde"},
                      IterationCase{"RemoveCurrentLast", 5, IterationCase::RemoveCurrent, "abcde", "abcd"},
                      IterationCase{"RemoveEarlier", 3, IterationCase::RemoveEarlier, "abcde", "bcde"},
                      IterationCase{"RemoveLater", 2, IterationCase::RemoveLater, "abde", "abde"},
                      IterationCase{"InsertBefore", 2, IterationCase::InsertBefore, "abcde", "aXbcde"},
                      IterationCase{"InsertAtCursor", 2, IterationCase::InsertAtCursor, "abXcde", "abXcde"}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(TPPArrayTest, RemovingEveryItemDuringIterationVisitsEachOnce) {
  // A receiver list emptied by the receivers themselves, one per broadcast step.
  std::string visits;
  TPPArrayIterator<Item*> iterator(mArray);
  Item* item = nullptr;
  while (iterator.Next(item)) {
    visits += item->name;
    // Once its item is removed the iterator has no current item, so Current fails, yet the
    // following Next still yields the item that came after it.
    mArray.Remove(item);
    Item* current = nullptr;
    EXPECT_FALSE(iterator.Current(current));
  }
  EXPECT_EQ(visits, "abcde");
  EXPECT_EQ(mArray.GetCount(), 0u);
}

// Removing c while walking backwards must neither skip b nor repeat d.
TEST_F(TPPArrayTest, PreviousWalksBackAndCopesWithRemovals) {
  TPPArrayIterator<Item*> iterator(mArray, iterate_FromEnd);
  std::string visits;
  Item* item = nullptr;
  while (iterator.Previous(item)) {
    visits += item->name;
    if (item->name == "c") mArray.Remove(item);
  }
  EXPECT_EQ(visits, "edcba");

  // The array is now "abde". ResetTo(2) stops just short of position 2, so the next step forward
  // yields b and not d.
  iterator.ResetTo(2);
  ASSERT_TRUE(iterator.Next(item));
  EXPECT_EQ(item->name, "b");
  EXPECT_EQ(iterator.GetCurrentIndex(), 2);
  mArray.RemoveItemsAt(1, 2);  // the current item
  ASSERT_TRUE(iterator.Previous(item));
  EXPECT_EQ(item->name, "a");
}

// The outer iterator stands on b at position 2 when the inner walk removes a. Its cursor has to
// drop to 1, or its next step would skip c and yield d.
TEST_F(TPPArrayTest, SeveralIteratorsFollowTheSameChange) {
  TPPArrayIterator<Item*> outer(mArray);
  Item* item = nullptr;
  ASSERT_TRUE(outer.Next(item));  // a
  ASSERT_TRUE(outer.Next(item));  // b
  {
    TPPArrayIterator<Item*> inner(mArray);
    Item* innerItem = nullptr;
    while (inner.Next(innerItem)) {
      if (innerItem->name == "a") mArray.Remove(innerItem);
    }
  }
  ASSERT_TRUE(outer.Next(item));
  EXPECT_EQ(item->name, "c");
}

// Deleting the array must detach its iterators, since the calls after it would otherwise read
// freed memory.
TEST(TPPArray, IteratorOutlivingItsArrayYieldsNothing) {
  auto* array = new TPPArray<int*>;
  int value = 3;
  array->AddItem(&value);
  TPPArrayIterator<int*> iterator(*array);
  delete array;
  int* item = nullptr;
  EXPECT_FALSE(iterator.Next(item));
  EXPECT_FALSE(iterator.Current(item));
}

TEST(TPPArray, CopiesTakeTheItemsNotTheIterators) {
  TPPArray<int> a;
  a.AddItem(1);
  a.AddItem(2);
  // Both items of b are consumed before the assignment, so a successful Next afterwards can only
  // come from a cursor put back to the start.
  TPPArray<int> b(a);
  TPPArrayIterator<int> iterator(b);
  int item = 0;
  ASSERT_TRUE(iterator.Next(item));
  ASSERT_TRUE(iterator.Next(item));
  b = a;  // the iterator starts again on the new contents
  ASSERT_TRUE(iterator.Next(item));
  EXPECT_EQ(item, 1);
}

// The Unlock with no Lock before it must not leave a debt of -1 that would swallow the first Lock.
// Two locks followed by three unlocks likewise end at 0.
TEST(TPPArray, LockIsAPinCountThatDoesNotGoBelowZero) {
  TPPArray<int> a;
  a.Unlock();
  EXPECT_FALSE(a.IsLocked());
  a.Lock();
  a.Lock();
  EXPECT_EQ(a.GetLockCount(), 2);
  a.Unlock();
  a.Unlock();
  a.Unlock();
  EXPECT_EQ(a.GetLockCount(), 0);
}

}  // namespace
