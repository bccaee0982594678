// Reference-counted base of the program's shared objects (streams, files, buffers, progress displays,
// drivers). A new object holds one reference, owned by its creator; every AddRef is paired with one
// Release, and the Release that brings the count to 0 deletes the object.
#pragma once

#include <atomic>

#include "System/MacTypes.h"

class CReferenceable {
public:
  CReferenceable() noexcept;
  // A copy starts with its own single reference, whatever the count of the object it copies.
  CReferenceable(const CReferenceable& inOther) noexcept;
  // Assignment copies no count: each object keeps its own holders.
  CReferenceable& operator=(const CReferenceable& inOther) noexcept;

  // The caller identifies who takes or drops the reference (null is a legal caller). Both answer false,
  // and change nothing, when the matching validator refuses the caller.
  virtual Boolean AddRef(void* inCaller);
  // May delete the object: the caller must not touch it afterwards unless it holds another reference.
  virtual Boolean Release(void* inCaller);
  virtual Boolean IsReferenced() const;
  virtual SInt32 GetNumOfReferences() const;

  virtual ~CReferenceable();

protected:
  // Work at every AddRef and Release (after the count changed); nothing in the base.
  virtual void AddRefSelf();
  virtual void ReleaseSelf();
  // Whether the caller may take or drop a reference; true in the base.
  virtual Boolean ValidateAddRefCaller(void* inCaller);
  virtual Boolean ValidateReleaseCaller(void* inCaller);

private:
  // Atomic so that a holder on another thread may take or drop a reference safely.
  std::atomic<SInt32> mRefCount;
};
