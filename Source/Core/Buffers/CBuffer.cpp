/*
 * Owns one heap block; Initialize frees the old one first, so pointers from GetBuffer go stale,
 * and a failed allocation leaves length 0.
 */
#include "Core/Buffers/CBuffer.h"

#include <new>

CBuffer::~CBuffer() { Free(); }

void CBuffer::Free() {
  delete[] mData;
  mData = nullptr;
  mLength = 0;
}

SInt16 CBuffer::Initialize(UInt32 inSize) {
  Free();
  if (inSize == 0) return 0;
  mData = new (std::nothrow) unsigned char[inSize]();
  if (!mData) return kBufferAllocationFailed;
  mLength = inSize;
  return 0;
}

void* CBuffer::GetBuffer() const { return mData; }

UInt32 CBuffer::GetBufferLength() const { return mLength; }
