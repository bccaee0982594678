#include "Core/Objects/CSecurable.h"

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

SInt16 CSecurable::SetOwner(void* inOwnerKey, Boolean inFlag) {
  if (mOwnerKey != nullptr) {
    DoErrorDebug("Warning: Object already owned in CSecurable::SetOwner()", kResultRefused);
    return kResultAlreadyOwned;
  }
  mOwnerKey = inOwnerKey;
  mFlag = inFlag;
  return 0;
}

SInt16 CSecurable::ReleaseOwner(void* inOwnerKey) {
  if (inOwnerKey != mOwnerKey) {
    DoErrorDebug("Warning: Invalid owner in CSecurable::ReleaseOwner()", kResultRefused);
    return kResultNotOwner;
  }
  mOwnerKey = nullptr;
  mFlag = 0;
  return 0;
}

Boolean CSecurable::ValidateOwner(void* inOwnerKey) const { return inOwnerKey == mOwnerKey; }
