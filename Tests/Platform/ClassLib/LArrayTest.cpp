/*
 * Checks the item arrays through their public calls: items are copied in by address and copied out
 * into a caller's buffer, with positions counted from 1. One helper turns an array of SInt32 into
 * text, so the state after each change is compared as a whole. The changes in a test build on each
 * other, so their order matters. The iterator test alters the array in the middle of a loop and
 * checks both the visits and what is left.
 */
#include "ClassLib/LArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClassLib/LArrayIterator.h"
#include "ClassLib/LVariableArray.h"

namespace {

std::string Contents(const LArray& array) {
  std::string result;
  for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(array.GetCount()); ++i) {
    SInt32 value = 0;
    array.FetchItemAt(i, &value);
    result += std::to_string(value) + " ";
  }
  return result;
}

TEST(LArray, FixedSizeItemsAreCopiedInAndOut) {
  LArray array(sizeof(SInt32));
  for (SInt32 value : {10, 20, 30}) array.AddItem(&value);
  EXPECT_EQ(Contents(array), "10 20 30 ");
  const SInt32 twenty = 20;
  EXPECT_EQ(array.FetchIndexOf(&twenty), 2);
  const SInt32 five = 5;
  EXPECT_EQ(array.InsertItemsAt(2, 99, &five), 4);  // beyond the end: appended
  // Position 100 is cut back to the last item, so just the 5 goes, although the array held "10 20
  // 30 5 5 " in no state: the single 5 must survive this call for the next check.
  array.RemoveItemsAt(100, 5);                      // clamped
  EXPECT_EQ(Contents(array), "10 20 30 5 ");
  array.MoveItem(4, 1);
  EXPECT_EQ(Contents(array), "5 10 20 30 ");
  // Position 4 changes from 30 to 20, and position 5 becomes a new item.
  array.AssignItemsAt(2, 4, &twenty);  // the second position is past the end: added
  EXPECT_EQ(Contents(array), "5 10 20 20 20 ");
  // One matching item is removed, not all three.
  array.Remove(&twenty);
  EXPECT_EQ(Contents(array), "5 10 20 20 ");
  SInt32 out = 0;
  EXPECT_FALSE(array.FetchItemAt(0, &out));
  EXPECT_FALSE(array.FetchItemAt(5, &out));
}

TEST(LArray, ShortItemsAreFilledWithZeros) {
  // The name lists: 256-byte items holding Str255s of any length.
  LArray names(256);
  const unsigned char name[] = "\x04"
                               "Left";
  // Six bytes go in: the length byte, four letters and the closing zero of the literal. The array
  // fills the other 250.
  names.AddItem(name, sizeof(name));
  unsigned char out[256];
  // The buffer starts as 0xFF, so a zero in its last byte can only have come from the array.
  std::memset(out, 0xFF, sizeof(out));
  ASSERT_TRUE(names.FetchItemAt(1, out));
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[255], 0);
  EXPECT_EQ(names.GetItemSize(1), 256u);
}

TEST(LVariableArray, ItemsKeepTheirOwnSize) {
  LVariableArray array;
  array.AddItem("abc", 3);
  array.AddItem("defgh", 5);
  EXPECT_EQ(array.GetItemSize(2), 5u);
  UInt32 size = 0;
  // A null buffer asks for the size alone.
  ASSERT_TRUE(array.FetchItemAt(2, nullptr, size));
  EXPECT_EQ(size, 5u);
  char buffer[8] = {};
  // The size is the room in the buffer on the way in and the bytes copied on the way out, so
  // "defgh" is cut to "de".
  size = 2;
  ASSERT_TRUE(array.FetchItemAt(2, buffer, size));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(std::string(buffer), "de");
  EXPECT_EQ(array.FetchIndexOf("defgh", 5), 2);
  // Sizes must match too: a leading part of an item is not found.
  EXPECT_EQ(array.FetchIndexOf("def", 3), index_Bad);
}

TEST(LArrayIterator, KeepsItsPlaceWhenItemsGoAndCome) {
  LArray array(sizeof(SInt32));
  for (SInt32 value : {1, 2, 3, 4}) array.AddItem(&value);
  LArrayIterator iterator(array);
  std::string visits;
  SInt32 value = 0;
  while (iterator.Next(&value)) {
    visits += std::to_string(value);
    // Item 3 slides into the place of the removed 2. An iterator that just stepped on would skip
    // it and visit "124".
    if (value == 2) array.RemoveItemsAt(1, iterator.GetCurrentIndex());  // the current item
    if (value == 3) {
      const SInt32 zero = 0;
      // The current 3 moves one place up. Without following it, the iterator would return 3 a
      // second time.
      array.InsertItemsAt(1, 1, &zero);  // before the current item
    }
  }
  EXPECT_EQ(visits, "1234");
  EXPECT_EQ(Contents(array), "0 1 3 4 ");
}

}  // namespace
