// Holds one Core Foundation reference (or none) and releases it when destroyed. A non-null held
// reference is always owned by the holder: exactly one reference.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "CoreFoundation/Wrappers/CFOwnership.h"
#include "CoreFoundation/Wrappers/TBase.h"

class TCFType : public TBase {
public:
  TCFType();

  CFStringRef CopyDescription() const override;
  CFIndex GetRetainCount() const override;
  void Release() override;
  CFTypeRef Retain() override;
  virtual ~TCFType();

  // Holders own their reference: copying one would release it twice.
  TCFType(const TCFType&) = delete;
  TCFType& operator=(const TCFType&) = delete;

  // The held reference, not retained.
  CFTypeRef GetCFRef() const { return mCFRef; }
  // Holds ref instead of the current reference: adopted (kCFOwnershipAdopt) or retained
  // (kCFOwnershipRetain); a null ref leaves the holder empty. The new reference is taken before the old
  // one is released, so handing the holder its own object is safe. The copy mode belongs to the
  // subclasses' constructors: here it is refused (debug assertion) and treated as retain, which never
  // takes over or frees the caller's reference.
  void SetCFRef(void const* ref, CFOwnership ownership);

protected:
  CFTypeRef mCFRef;
};
