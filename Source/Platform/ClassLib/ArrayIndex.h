// Positions in the class library's arrays (counted from 1) and the cursor that keeps an iterator in
// place while items are removed or inserted under it.
#pragma once

#include "System/MacTypes.h"

typedef SInt32 ArrayIndexT;

enum : ArrayIndexT {
  index_Bad = 0,
  index_First = 1,
  index_Last = 0x7FFFFFFF,
};

// Where a new iterator starts: before the first item (Next yields item 1) or after the last one
// (Previous yields the last item).
enum : ArrayIndexT {
  iterate_FromStart = 0,
  iterate_FromEnd = index_Last,
};

namespace platform::classlib {

// The iteration state of an iterator: the item it stands on (0 when none, or when that item was removed)
// and the item that Next yields. Removals and insertions shift both so that Next always yields the item
// that followed, and an item inserted at the cursor is not skipped.
struct IndexCursor {
  ArrayIndexT current = 0;
  ArrayIndexT next = 1;

  void Start(ArrayIndexT position, UInt32 count) {
    current = 0;
    if (position == iterate_FromEnd) {
      next = static_cast<ArrayIndexT>(count) + 1;
    } else {
      next = position < 1 ? 1 : position;
    }
  }

  // The index Previous yields: the item before the current one, or before the cursor.
  ArrayIndexT PreviousIndex() const { return current != 0 ? current - 1 : next - 1; }

  void MovedTo(ArrayIndexT index) {
    current = index;
    next = index + 1;
  }

  void ItemsRemoved(ArrayIndexT first, UInt32 count) {
    const ArrayIndexT last = first + static_cast<ArrayIndexT>(count) - 1;
    if (current > last) {
      current -= static_cast<ArrayIndexT>(count);
    } else if (current >= first) {
      current = 0;
    }
    if (next > last) {
      next -= static_cast<ArrayIndexT>(count);
    } else if (next >= first) {
      next = first;
    }
  }

  void ItemsInserted(ArrayIndexT at, UInt32 count) {
    if (current >= at && current != 0) current += static_cast<ArrayIndexT>(count);
    if (next > at) next += static_cast<ArrayIndexT>(count);
  }
};

}  // namespace platform::classlib
