/*
 * Answers questions about the system and processor through Gestalt, compares component
 * descriptions and makes a bundle from a file specification. A failing Gestalt call counts as the
 * feature being absent. The AltiVec answer is also kept in a flag, which stays false until
 * InitIsAltiVecAvailable has run.
 */
#include "Core/Utilities/CMacOSUtilities.h"

#include "ClassLib/LException.h"
#include "CoreFoundation/CFBundle.h"
#include "Files/FSRefURL.h"
#include "Files/Files.h"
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
  // The version is binary-coded decimal and the tests run from newest to oldest, so their order
  // matters: 0x1028 (10.2.8) fails the first, passes the second and gives 4.
  if (version > 0x102F) return 5;
  if (version > 0x101F) return 4;
  if (version > 0x0FFF) return 3;
  SInt32 box = 0;
  // Reached only below 0x1000. An unanswered question counts as no classic environment.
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
  return (features & 16) != 0;
}

Boolean CMacOSUtilities::InitIsAltiVecAvailable() {
  sAltiVecAvailable = IsAltiVecAvailable();
  return sAltiVecAvailable;
}

Boolean CMacOSUtilities::GetAltiVecAvailableFlag() { return sAltiVecAvailable; }

SInt16 CMacOSUtilities::CreateBundleFromFSSpec(const FSSpec* inSpec, CFBundleRef* outBundle) {
  CFURLRef url = nullptr;
  SInt16 result = 0;
  try {
    ThrowIfNil_(inSpec);
    ThrowIfNil_(outBundle);
    FSRef ref;
    OSErr err = FSpMakeFSRef(inSpec, &ref);
    ThrowIfOSErr_(err);
    url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
    ThrowIfNil_(url);
    *outBundle = CFBundleCreate(kCFAllocatorDefault, url);
  } catch (const LException& e) {
    result = static_cast<SInt16>(e.GetErrorCode());
  }
  // Reached after success and after a caught failure alike; url is still null when a step before
  // its creation failed.
  if (url) CFRelease(url);
  return result;
}

Boolean CMacOSUtilities::CompareComponentDescription(const ComponentDescription& inA, const ComponentDescription& inB,
                                                     bool inWithFlags) {
  // Type, subtype and manufacturer must match in any case; two descriptions differing only in
  // flags are equal unless inWithFlags is set.
  if (inA.componentType != inB.componentType || inA.componentSubType != inB.componentSubType ||
      inA.componentManufacturer != inB.componentManufacturer)
    return false;
  if (inWithFlags)
    return inA.componentFlags == inB.componentFlags && inA.componentFlagsMask == inB.componentFlagsMask;
  return true;
}
