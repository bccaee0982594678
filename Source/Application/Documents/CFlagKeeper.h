// An object that answers the value of one of its flags by number; the editor document answers the
// flags its views ask for. The base knows no flag: every one is 0.
#pragma once

#include "System/MacTypes.h"

class CFlagKeeper {
public:
  CFlagKeeper() = default;
  virtual ~CFlagKeeper();

  virtual SInt32 GetFlagByID(UInt32 inFlagID);
};
