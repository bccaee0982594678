#include "System/MacMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

thread_local OSErr tMemError = noErr;

// A nonrelocatable block starts with this header (its size is a multiple of the strictest alignment, so
// the data stays aligned as malloc's).
struct alignas(std::max_align_t) PtrHeader {
  UInt32 magic;
  Size size;
};
constexpr UInt32 kPtrMagic = 'nPtr';

// The master record of a handle: the data pointer first, so that a Handle (Ptr*) dereferences to it.
struct MasterRecord {
  Ptr data;
  Size size;
  UInt32 magic;
};
constexpr UInt32 kHandleMagic = 'hndl';

PtrHeader* HeaderOf(Ptr p) { return reinterpret_cast<PtrHeader*>(p) - 1; }

MasterRecord* RecordOf(Handle h) {
  MasterRecord* record = reinterpret_cast<MasterRecord*>(h);
  return (record != nullptr && record->magic == kHandleMagic) ? record : nullptr;
}

Ptr AllocatePtr(Size byteCount, bool clear) {
  void* block = clear ? std::calloc(1, sizeof(PtrHeader) + byteCount) : std::malloc(sizeof(PtrHeader) + byteCount);
  if (block == nullptr) {
    tMemError = memFullErr;
    return nullptr;
  }
  PtrHeader* header = static_cast<PtrHeader*>(block);
  header->magic = kPtrMagic;
  header->size = byteCount;
  tMemError = noErr;
  return reinterpret_cast<Ptr>(header + 1);
}

Handle AllocateHandle(Size byteCount, bool clear) {
  MasterRecord* record = new (std::nothrow) MasterRecord{nullptr, 0, kHandleMagic};
  // The data block is never null, even for an empty handle, so *h is always usable.
  void* data = record ? (clear ? std::calloc(1, byteCount ? byteCount : 1) : std::malloc(byteCount ? byteCount : 1))
                      : nullptr;
  if (data == nullptr) {
    delete record;
    tMemError = memFullErr;
    return nullptr;
  }
  record->data = static_cast<Ptr>(data);
  record->size = byteCount;
  tMemError = noErr;
  return &record->data;
}

}  // namespace

Ptr NewPtr(Size byteCount) { return AllocatePtr(byteCount, false); }

Ptr NewPtrClear(Size byteCount) { return AllocatePtr(byteCount, true); }

void DisposePtr(Ptr p) {
  tMemError = noErr;
  if (p == nullptr) return;
  PtrHeader* header = HeaderOf(p);
  header->magic = 0;
  std::free(header);
}

Size GetPtrSize(Ptr p) {
  if (p == nullptr) {
    tMemError = nilHandleErr;
    return 0;
  }
  tMemError = noErr;
  return HeaderOf(p)->size;
}

Handle NewHandle(Size byteCount) { return AllocateHandle(byteCount, false); }

Handle NewHandleClear(Size byteCount) { return AllocateHandle(byteCount, true); }

void DisposeHandle(Handle h) {
  tMemError = noErr;
  MasterRecord* record = RecordOf(h);
  if (record == nullptr) {
    if (h != nullptr) tMemError = nilHandleErr;
    return;
  }
  std::free(record->data);
  record->magic = 0;
  delete record;
}

Size GetHandleSize(Handle h) {
  MasterRecord* record = RecordOf(h);
  if (record == nullptr) {
    tMemError = nilHandleErr;
    return 0;
  }
  tMemError = noErr;
  return record->size;
}

void SetHandleSize(Handle h, Size newSize) {
  MasterRecord* record = RecordOf(h);
  if (record == nullptr) {
    tMemError = nilHandleErr;
    return;
  }
  void* data = std::realloc(record->data, newSize ? newSize : 1);
  if (data == nullptr) {
    tMemError = memFullErr;
    return;
  }
  record->data = static_cast<Ptr>(data);
  record->size = newSize;
  tMemError = noErr;
}

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, SInt32 size) {
  if (dstHndl == nullptr || size < 0 || (srcPtr == nullptr && size > 0)) return tMemError = paramErr;
  *dstHndl = nullptr;
  Handle h = NewHandle(static_cast<Size>(size));
  if (h == nullptr) return tMemError;
  if (size > 0) std::memcpy(*h, srcPtr, static_cast<size_t>(size));
  *dstHndl = h;
  return tMemError = noErr;
}

OSErr HandToHand(Handle* theHndl) {
  if (theHndl == nullptr) return tMemError = paramErr;
  MasterRecord* record = RecordOf(*theHndl);
  if (record == nullptr) return tMemError = nilHandleErr;
  Handle copy = nullptr;
  const OSErr err = PtrToHand(record->data, &copy, static_cast<SInt32>(record->size));
  if (err == noErr) *theHndl = copy;
  return err;
}

OSErr PtrAndHand(const void* ptr1, Handle hand2, SInt32 size) {
  MasterRecord* record = RecordOf(hand2);
  if (record == nullptr) return tMemError = nilHandleErr;
  if (size < 0 || (ptr1 == nullptr && size > 0)) return tMemError = paramErr;
  const Size oldSize = record->size;
  if (UInt64{oldSize} + static_cast<UInt64>(size) > UINT32_MAX) return tMemError = memFullErr;
  // The bytes may lie inside the handle's own data, which the resize can move.
  const char* source = static_cast<const char*>(ptr1);
  const bool inside = source >= record->data && source < record->data + oldSize;
  const size_t offset = inside ? static_cast<size_t>(source - record->data) : 0;
  SetHandleSize(hand2, oldSize + static_cast<Size>(size));
  if (tMemError != noErr) return tMemError;
  if (inside) source = record->data + offset;
  if (size > 0) std::memmove(record->data + oldSize, source, static_cast<size_t>(size));
  return tMemError = noErr;
}

void BlockMove(const void* srcPtr, void* destPtr, Size byteCount) {
  if (byteCount > 0 && srcPtr != nullptr && destPtr != nullptr) std::memmove(destPtr, srcPtr, byteCount);
}

void BlockMoveData(const void* srcPtr, void* destPtr, Size byteCount) { BlockMove(srcPtr, destPtr, byteCount); }

OSErr MemError() { return tMemError; }
