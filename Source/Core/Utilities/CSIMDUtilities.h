// The vector-unit kind the signal processing chooses its code paths by: 0 none (scalar paths), 1 AltiVec.
#pragma once

#include "System/MacTypes.h"

class CSIMDUtilities {
public:
  CSIMDUtilities() = delete;
  static void Initialize();
  static Boolean AltivecAvailable();
  static SInt32 GetSIMDKind();

private:
  static SInt32 sSIMDKind;
};
