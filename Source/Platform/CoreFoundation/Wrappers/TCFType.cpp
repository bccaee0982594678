/*
 * Keeps one owned reference in mCFRef, which SetCFRef swaps and the destructor gives back; the
 * remaining calls forward to Core Foundation, or answer null or 0 when the holder is empty.
 */
#include "CoreFoundation/Wrappers/TCFType.h"

#include <cstdio>

TCFType::TCFType() : mCFRef(nullptr) {}

TCFType::~TCFType() {
  if (mCFRef != nullptr) CFRelease(mCFRef);
}

CFStringRef TCFType::CopyDescription() const { return mCFRef != nullptr ? CFCopyDescription(mCFRef) : nullptr; }

CFIndex TCFType::GetRetainCount() const { return mCFRef != nullptr ? CFGetRetainCount(mCFRef) : 0; }

// mCFRef stays set, so the destructor still releases once more; an unbalanced call here would use
// up the holder's own reference.
void TCFType::Release() {
  if (mCFRef != nullptr) CFRelease(mCFRef);
}

CFTypeRef TCFType::Retain() { return mCFRef != nullptr ? CFRetain(mCFRef) : nullptr; }

void TCFType::SetCFRef(void const* ref, CFOwnership ownership) {
  if (ownership != kCFOwnershipAdopt && ownership != kCFOwnershipRetain) {
#ifndef NDEBUG
    std::fprintf(stderr, "TCFType::SetCFRef: ownership %d is not adopt or retain; the reference is retained\n",
                 static_cast<int>(ownership));
#endif
    ownership = kCFOwnershipRetain;
  }
  CFTypeRef old = mCFRef;
  if (ref != nullptr && ownership == kCFOwnershipRetain) CFRetain(ref);
  mCFRef = ref;
  // Released last, when mCFRef already names the new object.
  if (old != nullptr) CFRelease(old);
}
