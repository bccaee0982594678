/*
 * Answers questions about the running system and processor through Gestalt, taking a failed query
 * as the oldest system or a missing feature, and compares component descriptions.
 */
#include "Core/CMacOSUtilities.h"

#include "System/Gestalt.h"

namespace {
Boolean sAltiVecAvailable = false;
}

Boolean CMacOSUtilities::RunningOnCarbonX() {
  SInt32 version = 0;
  if (Gestalt('sysv', &version) != noErr) return false;
  return version >= 0x1000;
}

SInt16 CMacOSUtilities::GetRunningSystem() {
  SInt32 version = 0;
  if (Gestalt('sysv', &version) != noErr) return 0;
  // Versions are binary-coded decimal, 0x1030 being 10.3, and are tested from the newest down:
  // 0x1028 fails the first test, passes the second and gives 4.
  if (version > 0x102F) return 5;
  if (version > 0x101F) return 4;
  if (version > 0x0FFF) return 3;
  SInt32 box = 0;
  if (Gestalt('bbox', &box) != noErr) return 1;
  return (box & 1) ? 2 : 1;
}

Boolean CMacOSUtilities::GetRunningOnPantherOrNewer() {
  SInt32 version = 0;
  if (Gestalt('sysv', &version) != noErr) return false;
  return version >= 0x1030;
}

Boolean CMacOSUtilities::IsAltiVecAvailable() {
  SInt32 features = 0;
  if (Gestalt('ppcf', &features) != noErr) return false;
  // Mask 16 is bit 4 of the processor features, the one for vector instructions.
  return (features & 16) != 0;
}

Boolean CMacOSUtilities::InitIsAltiVecAvailable() {
  sAltiVecAvailable = IsAltiVecAvailable();
  return sAltiVecAvailable;
}

// Reads the cached answer without a Gestalt call; it stays false until InitIsAltiVecAvailable has
// run.
Boolean CMacOSUtilities::GetAltiVecAvailableFlag() { return sAltiVecAvailable; }

Boolean CMacOSUtilities::CompareComponentDescription(const ComponentDescription& inA, const ComponentDescription& inB,
                                                     bool inWithFlags) {
  if (inA.componentType != inB.componentType || inA.componentSubType != inB.componentSubType ||
      inA.componentManufacturer != inB.componentManufacturer)
    return false;
  if (inWithFlags)
    return inA.componentFlags == inB.componentFlags && inA.componentFlagsMask == inB.componentFlagsMask;
  return true;
}
