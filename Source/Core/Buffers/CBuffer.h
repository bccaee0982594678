// A zero-filled block of bytes, reference-counted and lockable; the physical audio file keeps its
// in-memory sample data in one. Code that resizes it while another thread may read it holds its lock.
#pragma once

#include "Core/Objects/CLockable.h"
#include "Core/Objects/CReferenceable.h"
#include "System/MacTypes.h"

enum : SInt16 { kBufferAllocationFailed = -10890 };

class CBuffer : public CLockable, public CReferenceable {
public:
  CBuffer() = default;
  ~CBuffer() override;
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;

  // Frees the old bytes; then allocates inSize zero bytes (0 leaves the buffer empty). -10890 when the
  // allocation fails, the buffer then empty.
  virtual SInt16 Initialize(UInt32 inSize);
  virtual void* GetBuffer() const;
  virtual UInt32 GetBufferLength() const;

private:
  void Free();

  unsigned char* mData = nullptr;
  UInt32 mLength = 0;
};
