#include "Core/Objects/CReferenceable.h"

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

CReferenceable::CReferenceable() noexcept : mRefCount(1) {}

CReferenceable::CReferenceable(const CReferenceable&) noexcept : mRefCount(1) {}

CReferenceable& CReferenceable::operator=(const CReferenceable&) noexcept { return *this; }

CReferenceable::~CReferenceable() {
  const SInt32 left = mRefCount.load(std::memory_order_acquire);
  if (left > 0) DoErrorDebug("Error: Objects left in ~CReferenceable()", left);
}

Boolean CReferenceable::AddRef(void* inCaller) {
  if (!ValidateAddRefCaller(inCaller)) return false;
  mRefCount.fetch_add(1, std::memory_order_acq_rel);
  AddRefSelf();
  return true;
}

Boolean CReferenceable::Release(void* inCaller) {
  if (!ValidateReleaseCaller(inCaller)) return false;

  // Lower the count, but never below 0; only the release that takes it from 1 to 0 may delete.
  bool reachedZero = false;
  SInt32 count = mRefCount.load(std::memory_order_acquire);
  for (;;) {
    if (count <= 0) {
      DoErrorDebug("Error: No Objects to release in CReferenceable::Release()", kResultRefused);
      break;
    }
    if (mRefCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
      reachedZero = (count == 1);
      break;
    }
  }

  ReleaseSelf();
  // ReleaseSelf may have taken a new reference; the object stays alive then.
  if (reachedZero && mRefCount.load(std::memory_order_acquire) == 0) delete this;
  return true;
}

Boolean CReferenceable::IsReferenced() const { return mRefCount.load(std::memory_order_acquire) > 0; }

SInt32 CReferenceable::GetNumOfReferences() const { return mRefCount.load(std::memory_order_acquire); }

void CReferenceable::AddRefSelf() {}

void CReferenceable::ReleaseSelf() {}

Boolean CReferenceable::ValidateAddRefCaller(void*) { return true; }

Boolean CReferenceable::ValidateReleaseCaller(void*) { return true; }
