/*
 * Keeps an ordered list of items, each a byte vector of its own, addressed from index 1. In a
 * fixed-size array MakeItem brings input to mItemSize bytes; a variable one keeps the given
 * length. InsertItemsAt, RemoveItemsAt and MoveItem change mItems first and then tell the
 * registered iterators, whose cursors adjust. Array and iterators point at each other, so either
 * destructor unhooks itself from the other side.
 */
#include "ClassLib/LArray.h"

#include <algorithm>
#include <cstring>

#include "ClassLib/LArrayIterator.h"

LArray::LArray(UInt32 inItemSize) : LArray(inItemSize, false) {}

LArray::LArray(UInt32 inItemSize, bool inVariable) : mItemSize(inItemSize), mVariable(inVariable) {}

// Iterators are not copied: they stay with inOther, and the new array starts with none registered.
LArray::LArray(const LArray& inOther)
    : mItemSize(inOther.mItemSize), mVariable(inOther.mVariable), mItems(inOther.mItems) {}

LArray& LArray::operator=(const LArray& inOther) {
  if (this != &inOther) {
    RemoveAllItems();
    mItemSize = inOther.mItemSize;
    mVariable = inOther.mVariable;
    mItems = inOther.mItems;
    // This array's iterators stay registered across the assignment and see the new contents as one
    // insertion at 1.
    NotifyInserted(1, GetCount());
  }
  return *this;
}

LArray::~LArray() {
  // An iterator may outlive its array; with mArray null its methods return false or do nothing.
  for (LArrayIterator* iterator : mIterators) iterator->mArray = nullptr;
}

UInt32 LArray::GetItemSize(ArrayIndexT inIndex) const {
  if (!mVariable) return mItemSize;
  return IsValidIndex(inIndex) ? static_cast<UInt32>(mItems[static_cast<size_t>(inIndex - 1)].size()) : 0;
}

std::vector<UInt8> LArray::MakeItem(const void* inItem, UInt32 inItemSize) const {
  if (inItemSize == 0 && !mVariable) inItemSize = mItemSize;
  // With mItemSize 4, a 2-byte input gets two zero bytes added and an 8-byte input is cut to 4. A
  // null inItem gives zeros. Size 0 means mItemSize in a fixed array but an empty item in a
  // variable one.
  std::vector<UInt8> item(mVariable ? inItemSize : mItemSize, 0);
  if (inItem != nullptr) std::memcpy(item.data(), inItem, std::min<size_t>(item.size(), inItemSize));
  return item;
}

void LArray::NotifyRemoved(ArrayIndexT inIndex, UInt32 inCount) {
  for (LArrayIterator* iterator : mIterators) iterator->mCursor.ItemsRemoved(inIndex, inCount);
}

void LArray::NotifyInserted(ArrayIndexT inIndex, UInt32 inCount) {
  for (LArrayIterator* iterator : mIterators) iterator->mCursor.ItemsInserted(inIndex, inCount);
}

ArrayIndexT LArray::AddItem(const void* inItem, UInt32 inItemSize) {
  return InsertItemsAt(1, index_Last, inItem, inItemSize);
}

ArrayIndexT LArray::InsertItemsAt(UInt32 inCount, ArrayIndexT inIndex, const void* inItem, UInt32 inItemSize) {
  const ArrayIndexT end = static_cast<ArrayIndexT>(GetCount()) + 1;
  // An index out of range is moved, not refused: with 3 items, 0 becomes 1 and 10 becomes 4.
  if (inIndex < 1) inIndex = 1;
  if (inIndex > end) inIndex = end;
  if (inCount == 0) return inIndex;
  // MakeItem copies the bytes before mItems changes, so inItem may point into an item of this
  // array.
  mItems.insert(mItems.begin() + (inIndex - 1), inCount, MakeItem(inItem, inItemSize));
  NotifyInserted(inIndex, inCount);
  return inIndex;
}

void LArray::RemoveItemsAt(UInt32 inCount, ArrayIndexT inIndex) {
  if (!IsValidIndex(inIndex) || inCount == 0) return;
  // With 5 items, asking for 10 from index 4 removes 5 - 4 + 1 = 2.
  inCount = std::min(inCount, GetCount() - static_cast<UInt32>(inIndex) + 1);
  mItems.erase(mItems.begin() + (inIndex - 1), mItems.begin() + (inIndex - 1 + static_cast<ArrayIndexT>(inCount)));
  NotifyRemoved(inIndex, inCount);
}

ArrayIndexT LArray::AssignItemsAt(UInt32 inCount, ArrayIndexT inIndex, const void* inItem, UInt32 inItemSize) {
  if (inIndex < 1 || inCount == 0) return inIndex;
  const std::vector<UInt8> item = MakeItem(inItem, inItemSize);
  UInt32 assigned = 0;
  // Overwrites while items exist, then appends the rest: with 5 items, 4 from index 4 replace
  // items 4 and 5 and add two. Overwriting shifts no positions, so only the append notifies
  // iterators.
  for (; assigned < inCount && IsValidIndex(inIndex + static_cast<ArrayIndexT>(assigned)); ++assigned)
    mItems[static_cast<size_t>(inIndex - 1) + assigned] = item;
  if (assigned < inCount) InsertItemsAt(inCount - assigned, index_Last, item.data(), static_cast<UInt32>(item.size()));
  return inIndex;
}

void LArray::MoveItem(ArrayIndexT inFromIndex, ArrayIndexT inToIndex) {
  if (!IsValidIndex(inFromIndex) || !IsValidIndex(inToIndex) || inFromIndex == inToIndex) return;
  std::vector<UInt8> item = std::move(mItems[static_cast<size_t>(inFromIndex - 1)]);
  // inToIndex counts after this removal: moving item 1 of A B C D to 3 goes through B C D to B C A
  // D. Each notification follows the step it describes.
  mItems.erase(mItems.begin() + (inFromIndex - 1));
  NotifyRemoved(inFromIndex, 1);
  mItems.insert(mItems.begin() + (inToIndex - 1), std::move(item));
  NotifyInserted(inToIndex, 1);
}

void LArray::SwapItems(ArrayIndexT inIndexA, ArrayIndexT inIndexB) {
  if (!IsValidIndex(inIndexA) || !IsValidIndex(inIndexB)) return;
  std::swap(mItems[static_cast<size_t>(inIndexA - 1)], mItems[static_cast<size_t>(inIndexB - 1)]);
}

// Copies the whole item with no size limit, so outItem must have room for it; the other overload
// takes a limit.
bool LArray::FetchItemAt(ArrayIndexT inIndex, void* outItem) const {
  if (!IsValidIndex(inIndex) || outItem == nullptr) return false;
  const std::vector<UInt8>& item = mItems[static_cast<size_t>(inIndex - 1)];
  if (!item.empty()) std::memcpy(outItem, item.data(), item.size());
  return true;
}

bool LArray::FetchItemAt(ArrayIndexT inIndex, void* outItem, UInt32& ioItemSize) const {
  if (!IsValidIndex(inIndex)) return false;
  const std::vector<UInt8>& item = mItems[static_cast<size_t>(inIndex - 1)];
  if (outItem == nullptr) {
    ioItemSize = static_cast<UInt32>(item.size());
    return true;
  }
  // On entry the room in outItem, on return the bytes copied. A 10-byte item fetched with 4 gives
  // 4, so a caller reusing the variable must set it again.
  ioItemSize = std::min(ioItemSize, static_cast<UInt32>(item.size()));
  if (ioItemSize > 0) std::memcpy(outItem, item.data(), ioItemSize);
  return true;
}

ArrayIndexT LArray::FetchIndexOf(const void* inItem, UInt32 inItemSize) const {
  if (inItem == nullptr) return index_Bad;
  // Input is padded or cut like the stored items, so whole vectors can be compared; in a variable
  // array the lengths must match too. The first of equal items wins.
  const std::vector<UInt8> wanted = MakeItem(inItem, inItemSize);
  const auto found = std::find(mItems.begin(), mItems.end(), wanted);
  return found == mItems.end() ? index_Bad : static_cast<ArrayIndexT>(found - mItems.begin()) + 1;
}

void LArray::Remove(const void* inItem, UInt32 inItemSize) {
  const ArrayIndexT index = FetchIndexOf(inItem, inItemSize);
  if (index != index_Bad) RemoveItemsAt(1, index);
}

// The pointer leads into the array's own storage and must not be kept past a removal or assignment
// of that item.
void* LArray::GetItemPtr(ArrayIndexT inIndex) {
  return IsValidIndex(inIndex) ? mItems[static_cast<size_t>(inIndex - 1)].data() : nullptr;
}

const void* LArray::GetItemPtr(ArrayIndexT inIndex) const {
  return IsValidIndex(inIndex) ? mItems[static_cast<size_t>(inIndex - 1)].data() : nullptr;
}

void LArray::Unlock() const {
  SInt32 count = mLockCount.load(std::memory_order_acquire);
  // A failed exchange reloads count, so the loop retries with the current value and never takes
  // the lock count below zero.
  while (count > 0 && !mLockCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
  }
}

LArrayIterator::LArrayIterator(LArray& inArray, ArrayIndexT inPosition) : mArray(&inArray) {
  mArray->mIterators.push_back(this);
  mCursor.Start(inPosition, mArray->GetCount());
}

LArrayIterator::~LArrayIterator() {
  if (mArray) {
    auto& iterators = mArray->mIterators;
    iterators.erase(std::find(iterators.begin(), iterators.end(), this));
  }
}

bool LArrayIterator::Next(void* outItem) {
  if (!mArray || !mArray->FetchItemAt(mCursor.next, outItem)) return false;
  // The cursor moves only after a successful fetch, so a failed call leaves the position alone.
  mCursor.MovedTo(mCursor.next);
  return true;
}

bool LArrayIterator::Next(void* outItem, UInt32& ioItemSize) {
  if (!mArray || !mArray->FetchItemAt(mCursor.next, outItem, ioItemSize)) return false;
  mCursor.MovedTo(mCursor.next);
  return true;
}

bool LArrayIterator::Previous(void* outItem) {
  const ArrayIndexT index = mCursor.PreviousIndex();
  if (!mArray || !mArray->FetchItemAt(index, outItem)) return false;
  mCursor.MovedTo(index);
  return true;
}

bool LArrayIterator::Previous(void* outItem, UInt32& ioItemSize) {
  const ArrayIndexT index = mCursor.PreviousIndex();
  if (!mArray || !mArray->FetchItemAt(index, outItem, ioItemSize)) return false;
  mCursor.MovedTo(index);
  return true;
}

bool LArrayIterator::Current(void* outItem) const {
  return mArray && mCursor.current != 0 && mArray->FetchItemAt(mCursor.current, outItem);
}

void LArrayIterator::ResetTo(ArrayIndexT inPosition) {
  if (mArray) mCursor.Start(inPosition, mArray->GetCount());
}
