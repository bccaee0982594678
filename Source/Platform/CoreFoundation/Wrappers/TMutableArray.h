// Holds one mutable Core Foundation array.
#pragma once

#include "CoreFoundation/Wrappers/TArray.h"

class TMutableArray : public TArray {
public:
  // kCFOwnershipCopy makes its own mutable copy with the capacity (0: unlimited) and adopts it; adopt
  // and retain as in SetCFRef (the array must then be mutable).
  TMutableArray(CFArrayRef array, CFIndex capacity, CFOwnership ownership);
  virtual ~TMutableArray();

  CFMutableArrayRef GetMutableArrayRef() const { return const_cast<CFMutableArrayRef>(GetArrayRef()); }
};
