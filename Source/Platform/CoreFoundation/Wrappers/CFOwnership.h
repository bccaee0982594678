// How a wrapper takes a reference it is handed.
#pragma once

#include "System/MacTypes.h"

typedef SInt32 CFOwnership;
enum : CFOwnership {
  kCFOwnershipAdopt = 0,   // takes over a reference the caller owns (no retain)
  kCFOwnershipRetain = 1,  // retains the object; the caller keeps its own reference
  kCFOwnershipCopy = 2,    // makes its own copy and adopts it (resolved by the subclasses' constructors)
};
