// An ordered list of items (the program keeps pointers in it: TPPArray<CReceiver*>), positions counted
// from 1. Iterators register with their array: removing the item under an iterator or before it, or
// inserting before it, moves the iterator so that Next still yields the item that followed. Main thread;
// another thread may read by index while the main thread leaves the list alone.
#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <vector>

#include "ClassLib/ArrayIndex.h"

template <class T>
class TPPArrayIterator;

template <class T>
class TPPArray {
public:
  TPPArray() = default;
  TPPArray(const TPPArray& inOther) : mItems(inOther.mItems) {}
  TPPArray& operator=(const TPPArray& inOther) {
    if (this != &inOther) {
      RemoveAllItems();
      InsertRange(1, inOther.mItems.begin(), inOther.mItems.end());
    }
    return *this;
  }
  ~TPPArray() {
    for (TPPArrayIterator<T>* iterator : mIterators) iterator->mArray = nullptr;
  }

  UInt32 GetCount() const { return static_cast<UInt32>(mItems.size()); }
  bool IsValidIndex(ArrayIndexT inIndex) const { return inIndex >= 1 && inIndex <= static_cast<ArrayIndexT>(mItems.size()); }

  // Appends the item; returns its index.
  ArrayIndexT AddItem(const T& inItem) { return InsertItemsAt(1, index_Last, inItem); }

  // Inserts count copies of the item at the index (an index beyond the end appends); returns the index
  // of the first one.
  ArrayIndexT InsertItemsAt(UInt32 inCount, ArrayIndexT inIndex, const T& inItem) {
    if (inIndex < 1) inIndex = 1;
    if (inIndex > static_cast<ArrayIndexT>(mItems.size())) inIndex = static_cast<ArrayIndexT>(mItems.size()) + 1;
    if (inCount == 0) return inIndex;
    const auto at = mItems.begin() + (inIndex - 1);
    if (inCount == 1)  // the single insert: the counted one draws a false -Warray-bounds from g++ 12 here
      mItems.insert(at, inItem);
    else
      mItems.insert(at, inCount, inItem);
    for (TPPArrayIterator<T>* iterator : mIterators) iterator->mCursor.ItemsInserted(inIndex, inCount);
    return inIndex;
  }

  // Removes count items from the index on (clamped to the items there are).
  void RemoveItemsAt(UInt32 inCount, ArrayIndexT inIndex) {
    if (!IsValidIndex(inIndex) || inCount == 0) return;
    const UInt32 available = GetCount() - static_cast<UInt32>(inIndex) + 1;
    inCount = std::min(inCount, available);
    mItems.erase(mItems.begin() + (inIndex - 1), mItems.begin() + (inIndex - 1 + static_cast<ArrayIndexT>(inCount)));
    for (TPPArrayIterator<T>* iterator : mIterators) iterator->mCursor.ItemsRemoved(inIndex, inCount);
  }

  // Removes the first item equal to inItem.
  void Remove(const T& inItem) {
    const ArrayIndexT index = FetchIndexOf(inItem);
    if (index != index_Bad) RemoveItemsAt(1, index);
  }

  void RemoveAllItems() { RemoveItemsAt(GetCount(), 1); }

  bool FetchItemAt(ArrayIndexT inIndex, T& outItem) const {
    if (!IsValidIndex(inIndex)) return false;
    outItem = mItems[static_cast<size_t>(inIndex - 1)];
    return true;
  }

  // Replaces the item at the index; false when there is none.
  bool AssignItemAt(ArrayIndexT inIndex, const T& inItem) {
    if (!IsValidIndex(inIndex)) return false;
    mItems[static_cast<size_t>(inIndex - 1)] = inItem;
    return true;
  }

  T& operator[](ArrayIndexT inIndex) {
    assert(IsValidIndex(inIndex));
    return mItems[static_cast<size_t>(inIndex - 1)];
  }
  const T& operator[](ArrayIndexT inIndex) const {
    assert(IsValidIndex(inIndex));
    return mItems[static_cast<size_t>(inIndex - 1)];
  }

  // The index of the first item equal to inItem; index_Bad (0) when there is none.
  ArrayIndexT FetchIndexOf(const T& inItem) const {
    const auto found = std::find(mItems.begin(), mItems.end(), inItem);
    return found == mItems.end() ? index_Bad : static_cast<ArrayIndexT>(found - mItems.begin()) + 1;
  }
  bool ContainsItem(const T& inItem) const { return FetchIndexOf(inItem) != index_Bad; }

  // Pin count: taken while the storage is walked by index; bookkeeping only (the owner's lock protocol
  // keeps the list unchanged meanwhile). Atomic, so another thread may take and release it.
  void Lock() const { mLockCount.fetch_add(1, std::memory_order_acq_rel); }
  void Unlock() const {
    SInt32 count = mLockCount.load(std::memory_order_acquire);
    while (count > 0 && !mLockCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
    }
  }
  bool IsLocked() const { return mLockCount.load(std::memory_order_acquire) > 0; }
  SInt32 GetLockCount() const { return mLockCount.load(std::memory_order_acquire); }

  typename std::vector<T>::const_iterator begin() const { return mItems.begin(); }
  typename std::vector<T>::const_iterator end() const { return mItems.end(); }

private:
  friend class TPPArrayIterator<T>;

  template <class It>
  void InsertRange(ArrayIndexT inIndex, It inFirst, It inLast) {
    const UInt32 count = static_cast<UInt32>(std::distance(inFirst, inLast));
    mItems.insert(mItems.begin() + (inIndex - 1), inFirst, inLast);
    for (TPPArrayIterator<T>* iterator : mIterators) iterator->mCursor.ItemsInserted(inIndex, count);
  }

  std::vector<T> mItems;
  std::vector<TPPArrayIterator<T>*> mIterators;
  mutable std::atomic<SInt32> mLockCount{0};
};

template <class T>
class TPPArrayIterator {
public:
  explicit TPPArrayIterator(TPPArray<T>& inArray, ArrayIndexT inPosition = iterate_FromStart) : mArray(&inArray) {
    mArray->mIterators.push_back(this);
    mCursor.Start(inPosition, mArray->GetCount());
  }
  ~TPPArrayIterator() {
    if (mArray) {
      auto& iterators = mArray->mIterators;
      iterators.erase(std::find(iterators.begin(), iterators.end(), this));
    }
  }
  TPPArrayIterator(const TPPArrayIterator&) = delete;
  TPPArrayIterator& operator=(const TPPArrayIterator&) = delete;

  // The next item; false past the last one (or when the array is gone).
  bool Next(T& outItem) {
    if (!mArray || !mArray->FetchItemAt(mCursor.next, outItem)) return false;
    mCursor.MovedTo(mCursor.next);
    return true;
  }

  // The item before the current one (before the cursor when the current item was removed).
  bool Previous(T& outItem) {
    if (!mArray) return false;
    const ArrayIndexT index = mCursor.PreviousIndex();
    if (!mArray->FetchItemAt(index, outItem)) return false;
    mCursor.MovedTo(index);
    return true;
  }

  // The item the iterator stands on; false before the first Next or after that item was removed.
  bool Current(T& outItem) const { return mArray && mCursor.current != 0 && mArray->FetchItemAt(mCursor.current, outItem); }

  // Next then yields the item at the index (Previous the one before it).
  void ResetTo(ArrayIndexT inPosition) {
    if (mArray) mCursor.Start(inPosition, mArray->GetCount());
  }

  ArrayIndexT GetCurrentIndex() const { return mCursor.current; }

private:
  friend class TPPArray<T>;

  TPPArray<T>* mArray;
  platform::classlib::IndexCursor mCursor;
};
