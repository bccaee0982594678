// An ordered array of untyped items of one size, positions counted from 1. Items are copied in and
// out; iterators (LArrayIterator) stay in place while items are removed or inserted, as those of
// TPPArray do. LVariableArray holds items of any size. Main thread.
#pragma once

#include <atomic>
#include <vector>

#include "ClassLib/ArrayIndex.h"

class LArrayIterator;

class LArray {
public:
  explicit LArray(UInt32 inItemSize = sizeof(void*));
  LArray(const LArray& inOther);
  LArray& operator=(const LArray& inOther);
  virtual ~LArray();

  UInt32 GetCount() const { return static_cast<UInt32>(mItems.size()); }
  bool IsValidIndex(ArrayIndexT inIndex) const {
    return inIndex >= 1 && inIndex <= static_cast<ArrayIndexT>(mItems.size());
  }
  // The size of the item at the index (for a fixed-size array, the array's item size; 0 for no item in
  // a variable array).
  UInt32 GetItemSize(ArrayIndexT inIndex) const;

  // Adds the item at the end; returns its index. inItemSize 0 means the array's item size; a fixed-size
  // item given fewer bytes is filled with zeros, a null item is all zeros.
  ArrayIndexT AddItem(const void* inItem, UInt32 inItemSize = 0);
  // Inserts count copies at the index (an index beyond the end appends); returns the first one's index.
  ArrayIndexT InsertItemsAt(UInt32 inCount, ArrayIndexT inIndex, const void* inItem, UInt32 inItemSize = 0);
  // Removes count items from the index on (clamped).
  void RemoveItemsAt(UInt32 inCount, ArrayIndexT inIndex);
  // Replaces count items from the index on with copies of the item; positions past the end are added.
  // Returns the index.
  ArrayIndexT AssignItemsAt(UInt32 inCount, ArrayIndexT inIndex, const void* inItem, UInt32 inItemSize = 0);
  // Moves the item at inFromIndex so that it ends up at inToIndex.
  void MoveItem(ArrayIndexT inFromIndex, ArrayIndexT inToIndex);
  void SwapItems(ArrayIndexT inIndexA, ArrayIndexT inIndexB);
  void RemoveAllItems() { RemoveItemsAt(GetCount(), 1); }

  // Copies the whole item out; false when there is none.
  bool FetchItemAt(ArrayIndexT inIndex, void* outItem) const;
  // Copies at most ioItemSize bytes of the item and stores how many it copied; with a null outItem it
  // stores the item's size.
  bool FetchItemAt(ArrayIndexT inIndex, void* outItem, UInt32& ioItemSize) const;
  // The index of the first item with the same bytes; index_Bad (0) when none.
  ArrayIndexT FetchIndexOf(const void* inItem, UInt32 inItemSize = 0) const;
  bool ContainsItem(const void* inItem, UInt32 inItemSize = 0) const {
    return FetchIndexOf(inItem, inItemSize) != index_Bad;
  }
  // Removes the first item with the same bytes.
  void Remove(const void* inItem, UInt32 inItemSize = 0);

  // The item's bytes in place (valid until that item is changed or removed); null when there is none.
  void* GetItemPtr(ArrayIndexT inIndex);
  const void* GetItemPtr(ArrayIndexT inIndex) const;

  // Pin count, bookkeeping only (as TPPArray's).
  void Lock() const { mLockCount.fetch_add(1, std::memory_order_acq_rel); }
  void Unlock() const;
  bool IsLocked() const { return mLockCount.load(std::memory_order_acquire) > 0; }

protected:
  LArray(UInt32 inItemSize, bool inVariable);

private:
  friend class LArrayIterator;

  std::vector<UInt8> MakeItem(const void* inItem, UInt32 inItemSize) const;
  void NotifyRemoved(ArrayIndexT inIndex, UInt32 inCount);
  void NotifyInserted(ArrayIndexT inIndex, UInt32 inCount);

  UInt32 mItemSize;
  bool mVariable;
  // One buffer per item, so an item's bytes stay where they are when others come and go.
  std::vector<std::vector<UInt8>> mItems;
  std::vector<LArrayIterator*> mIterators;
  mutable std::atomic<SInt32> mLockCount{0};
};
