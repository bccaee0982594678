// Walks an LArray forwards or backwards; removing the item under the iterator or before it, or inserting
// before it, keeps Next yielding the item that followed.
#pragma once

#include "ClassLib/LArray.h"

class LArrayIterator {
public:
  explicit LArrayIterator(LArray& inArray, ArrayIndexT inPosition = iterate_FromStart);
  ~LArrayIterator();
  LArrayIterator(const LArrayIterator&) = delete;
  LArrayIterator& operator=(const LArrayIterator&) = delete;

  // Copy the whole item out (for a variable array, make sure the buffer is large enough, or use the
  // sized forms).
  bool Next(void* outItem);
  bool Previous(void* outItem);
  bool Current(void* outItem) const;
  bool Next(void* outItem, UInt32& ioItemSize);
  bool Previous(void* outItem, UInt32& ioItemSize);

  void ResetTo(ArrayIndexT inPosition);
  ArrayIndexT GetCurrentIndex() const { return mCursor.current; }

private:
  friend class LArray;

  LArray* mArray;
  platform::classlib::IndexCursor mCursor;
};
