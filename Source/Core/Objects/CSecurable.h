// Single-owner claim on a shared model object (a marker or a region): only the owner's key is accepted by
// the object's setters. An object with no owner accepts only the null key.
#pragma once

#include "System/MacTypes.h"

class CSecurable {
public:
  CSecurable() = default;

  // -15400 (nothing changes) when the object already has an owner; else stores owner and flag, 0.
  SInt16 SetOwner(void* inOwnerKey, Boolean inFlag);
  // -15399 (nothing changes) when the key is not the current owner; else frees the object, 0.
  SInt16 ReleaseOwner(void* inOwnerKey);
  // The key equals the stored owner.
  Boolean ValidateOwner(void* inOwnerKey) const;

  void* GetOwner() const { return mOwnerKey; }

private:
  UInt8 mFlag = 0;  // set with the owner, cleared with it
  void* mOwnerKey = nullptr;
};
