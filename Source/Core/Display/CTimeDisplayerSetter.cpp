/*
 * Manages one global, owned setter and a separate default mode. Assigning or releasing deletes the
 * installed object, so callers must not keep its pointer across those calls. The default is read
 * when a setter is constructed, and a later change to it does not reach that setter.
 */
#include "Core/Display/CTimeDisplayerSetter.h"

#include "Core/Display/CDisplayer.h"

CTimeDisplayerSetter* gTimeDisplayerSetter = nullptr;
SInt16 gDefaultTimeDisplayMode = 0;

CTimeDisplayerSetter::CTimeDisplayerSetter() { TakeMode(gDefaultTimeDisplayMode); }

CTimeDisplayerSetter::~CTimeDisplayerSetter() {
  // A setter that was never installed must leave the global alone when it dies.
  if (gTimeDisplayerSetter == this) gTimeDisplayerSetter = nullptr;
}

// The unsigned cast turns -1 into 65535, so one comparison refuses both ends.
Boolean CTimeDisplayerSetter::IsValidTimeDisplayMode(SInt16 inMode) { return static_cast<UInt16>(inMode) <= 3; }

Boolean CTimeDisplayerSetter::IsValidDisplayMode(SInt16 inMode) const { return IsValidTimeDisplayMode(inMode); }

void CTimeDisplayerSetter::AssignTimeDisplayerSetter(CTimeDisplayerSetter* inSetter) {
  // Without this return the same object would be deleted and then installed.
  if (gTimeDisplayerSetter == inSetter) return;
  delete gTimeDisplayerSetter;
  gTimeDisplayerSetter = inSetter;
}

CTimeDisplayerSetter* CTimeDisplayerSetter::GetTimeDisplayerSetter() { return gTimeDisplayerSetter; }

void CTimeDisplayerSetter::ReleaseTimeDisplayerSetter() {
  delete gTimeDisplayerSetter;
  gTimeDisplayerSetter = nullptr;
}

SInt16 CTimeDisplayerSetter::GetDefaultTimeDisplayMode() { return gDefaultTimeDisplayMode; }

SInt16 CTimeDisplayerSetter::SetDefaultTimeDisplayMode(SInt16 inMode) {
  // Checked also while no setter exists: the preferences push their value before the setter is made, and
  // the setter and every view start from this default.
  if (!IsValidTimeDisplayMode(inMode) || (gTimeDisplayerSetter && !gTimeDisplayerSetter->IsValidDisplayMode(inMode))) {
    return kDisplayModeRefused;
  }
  gDefaultTimeDisplayMode = inMode;
  return 0;
}
