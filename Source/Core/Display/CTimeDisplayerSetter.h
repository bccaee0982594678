// The program's holder of the time display mode (0 clock, 1 sample frames, 2 seconds, 3 milliseconds),
// one global instance installed at start-up, and the default mode that views take while none exists.
// Applying the user's choice is two calls: SetDefaultTimeDisplayMode, then the global setter's
// SetDisplayMode, which updates every view.
#pragma once

#include "Core/Display/CDisplayerSetter.h"

class CTimeDisplayerSetter : public CDisplayerSetter {
public:
  // Empty list; the mode is the default mode.
  CTimeDisplayerSetter();
  // Clears the global when it is the installed setter.
  ~CTimeDisplayerSetter() override;

  // 0 to 3 (a negative mode is refused).
  Boolean IsValidDisplayMode(SInt16 inMode) const override;
  static Boolean IsValidTimeDisplayMode(SInt16 inMode);

  // Deletes the installed setter (unless it is the one given) and installs the given one.
  static void AssignTimeDisplayerSetter(CTimeDisplayerSetter* inSetter);
  static CTimeDisplayerSetter* GetTimeDisplayerSetter();
  // Deletes the installed setter and clears the global.
  static void ReleaseTimeDisplayerSetter();
  static SInt16 GetDefaultTimeDisplayMode();
  // 7283 (the default unchanged) for a mode out of 0 to 3; else stores the default. The installed setter's
  // current mode does not change.
  static SInt16 SetDefaultTimeDisplayMode(SInt16 inMode);
};

extern CTimeDisplayerSetter* gTimeDisplayerSetter;
extern SInt16 gDefaultTimeDisplayMode;
