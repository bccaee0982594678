// The Memory Manager: nonrelocatable blocks (Ptr) and relocatable ones (Handle: a pointer to a master
// record whose first field is the data pointer; the data moves only in SetHandleSize). MemError is the
// result of the last call: memFullErr (-108) after a failed allocation, nilHandleErr (-109) for a null or
// empty handle, else noErr. Main thread (the render thread allocates nothing).
#pragma once

#include "System/MacErrors.h"
#include "System/MacTypes.h"

Ptr NewPtr(Size byteCount);
Ptr NewPtrClear(Size byteCount);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);

Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
// Resizes the handle's data (kept up to the smaller size); on failure the handle is unchanged.
void SetHandleSize(Handle h, Size newSize);
// A new handle holding a copy of size bytes at srcPtr.
OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, SInt32 size);
// A new handle holding a copy of *theHndl's data, stored back in *theHndl.
OSErr HandToHand(Handle* theHndl);
// Appends size bytes at ptr1 to the handle's data.
OSErr PtrAndHand(const void* ptr1, Handle hand2, SInt32 size);

// Handles never move behind their owner's back here: locking is bookkeeping the program's code does.
inline void HLock(Handle) {}
inline void HUnlock(Handle) {}
inline void HLockHi(Handle) {}
inline void HNoPurge(Handle) {}
inline void MoveHHi(Handle) {}

void BlockMove(const void* srcPtr, void* destPtr, Size byteCount);
void BlockMoveData(const void* srcPtr, void* destPtr, Size byteCount);

OSErr MemError();
