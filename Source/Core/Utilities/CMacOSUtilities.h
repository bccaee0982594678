// The running system and the vector unit, as the program checks them at start-up.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "System/Components.h"
#include "System/MacTypes.h"

struct FSSpec;

class CMacOSUtilities {
public:
  CMacOSUtilities() = delete;

  static Boolean RunningOnCarbonX();
  // 0 no answer, 1 system 9 or earlier, 2 classic environment, 3 10.0/10.1, 4 10.2, 5 10.3 or later.
  static SInt16 GetRunningSystem();
  static Boolean GetRunningOnPantherOrNewer();
  static Boolean IsAltiVecAvailable();
  static Boolean InitIsAltiVecAvailable();
  static Boolean GetAltiVecAvailableFlag();
  // The bundle of a plug-in folder or file (the caller releases it); 0, "nilP" or the file system's error.
  static SInt16 CreateBundleFromFSSpec(const FSSpec* inSpec, CFBundleRef* outBundle);
  static Boolean CompareComponentDescription(const ComponentDescription& inA, const ComponentDescription& inB,
                                             bool inWithFlags);
};
