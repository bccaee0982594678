/*
 * Manages the one global level setter, which it owns once assigned, and the default mode that new
 * setters and unattached views start from.
 */
#include "Core/Display/CLevelDisplayerSetter.h"

#include "Core/Display/CDisplayer.h"

CLevelDisplayerSetter* gLevelDisplayerSetter = nullptr;
SInt16 gDefaultLevelDisplayMode = 0;

CLevelDisplayerSetter::CLevelDisplayerSetter() { TakeMode(gDefaultLevelDisplayMode); }

CLevelDisplayerSetter::~CLevelDisplayerSetter() {
  if (gLevelDisplayerSetter == this) gLevelDisplayerSetter = nullptr;
}

// The unsigned cast covers both ends in one comparison: -1 becomes 65535 and is refused.
Boolean CLevelDisplayerSetter::IsValidLevelDisplayMode(SInt16 inMode) { return static_cast<UInt16>(inMode) <= 2; }

Boolean CLevelDisplayerSetter::IsValidDisplayMode(SInt16 inMode) const { return IsValidLevelDisplayMode(inMode); }

void CLevelDisplayerSetter::AssignLevelDisplayerSetter(CLevelDisplayerSetter* inSetter) {
  if (gLevelDisplayerSetter == inSetter) return;
  // The destructor detaches the old setter's displayers and clears the global, so the new pointer
  // must be stored afterwards. Those displayers are not moved to the new setter.
  delete gLevelDisplayerSetter;
  gLevelDisplayerSetter = inSetter;
}

CLevelDisplayerSetter* CLevelDisplayerSetter::GetLevelDisplayerSetter() { return gLevelDisplayerSetter; }

void CLevelDisplayerSetter::ReleaseLevelDisplayerSetter() {
  delete gLevelDisplayerSetter;
  gLevelDisplayerSetter = nullptr;
}

SInt16 CLevelDisplayerSetter::GetDefaultLevelDisplayMode() { return gDefaultLevelDisplayMode; }

SInt16 CLevelDisplayerSetter::SetDefaultLevelDisplayMode(SInt16 inMode) {
  // Checked also while no setter exists: the preferences push their value before the setter is made, and
  // the setter and every view start from this default.
  if (!IsValidLevelDisplayMode(inMode) ||
      (gLevelDisplayerSetter && !gLevelDisplayerSetter->IsValidDisplayMode(inMode))) {
    return kDisplayModeRefused;
  }
  gDefaultLevelDisplayMode = inMode;
  return 0;
}
