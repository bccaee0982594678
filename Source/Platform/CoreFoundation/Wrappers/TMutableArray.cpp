/*
 * Fills the holder with a mutable copy or with the given array itself; copying null leaves it
 * empty.
 */
#include "CoreFoundation/Wrappers/TMutableArray.h"

// The nullptr base constructor avoids making an empty array that would be replaced at once.
TMutableArray::TMutableArray(CFArrayRef array, CFIndex capacity, CFOwnership ownership) : TArray(nullptr) {
  if (ownership == kCFOwnershipCopy) {
    if (array != nullptr) SetCFRef(CFArrayCreateMutableCopy(nullptr, capacity, array), kCFOwnershipAdopt);
  } else {
    SetCFRef(array, ownership);
  }
}

TMutableArray::~TMutableArray() = default;
