// Holds one immutable Core Foundation array.
#pragma once

#include <cstddef>

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/Wrappers/TCFType.h"

class TArray : public TCFType {
public:
  // A new empty array.
  TArray();
  // A new array of the values, with the callbacks (null: plain pointers).
  TArray(const void** values, CFIndex count, const CFArrayCallBacks* callBacks);
  virtual ~TArray();

  // The held array, not retained.
  CFArrayRef GetArrayRef() const { return static_cast<CFArrayRef>(mCFRef); }
  operator CFArrayRef() const { return GetArrayRef(); }
  // The value at the index (not retained); null outside the array.
  const void* Get(CFIndex index) const;
  CFIndex GetCount() const;

protected:
  // Holds nothing yet (for subclasses that make their own array).
  explicit TArray(std::nullptr_t) {}
};
