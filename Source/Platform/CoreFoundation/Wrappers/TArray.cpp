/*
 * Makes an immutable array, adopts the creator's reference and reads it with bounds checks.
 */
#include "CoreFoundation/Wrappers/TArray.h"

TArray::TArray() { SetCFRef(CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks), kCFOwnershipAdopt); }

TArray::TArray(const void** values, CFIndex count, const CFArrayCallBacks* callBacks) {
  SetCFRef(CFArrayCreate(nullptr, values, count, callBacks), kCFOwnershipAdopt);
}

TArray::~TArray() = default;

const void* TArray::Get(CFIndex index) const {
  // The null test must precede CFArrayGetCount. With a count of 3, indexes 0 to 2 pass and -1 or 3
  // give null.
  if (GetArrayRef() == nullptr || index < 0 || index >= CFArrayGetCount(GetArrayRef())) return nullptr;
  return CFArrayGetValueAtIndex(GetArrayRef(), index);
}

CFIndex TArray::GetCount() const { return GetArrayRef() != nullptr ? CFArrayGetCount(GetArrayRef()) : 0; }
