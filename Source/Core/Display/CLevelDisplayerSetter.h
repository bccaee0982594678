// The program's holder of the level display mode (0 linear, 1 dB, 2 percent), one global instance
// installed at start-up, and the default mode that views take while none exists. Applying the user's
// choice is two calls: SetDefaultLevelDisplayMode, then the global setter's SetDisplayMode.
#pragma once

#include "Core/Display/CDisplayerSetter.h"

class CLevelDisplayerSetter : public CDisplayerSetter {
public:
  // Empty list; the mode is the default mode.
  CLevelDisplayerSetter();
  // Clears the global when it is the installed setter.
  ~CLevelDisplayerSetter() override;

  // 0 to 2 (a negative mode is refused).
  Boolean IsValidDisplayMode(SInt16 inMode) const override;
  static Boolean IsValidLevelDisplayMode(SInt16 inMode);

  // Deletes the installed setter (unless it is the one given) and installs the given one.
  static void AssignLevelDisplayerSetter(CLevelDisplayerSetter* inSetter);
  static CLevelDisplayerSetter* GetLevelDisplayerSetter();
  // Deletes the installed setter and clears the global.
  static void ReleaseLevelDisplayerSetter();
  static SInt16 GetDefaultLevelDisplayMode();
  // 7283 (the default unchanged) for a mode out of 0 to 2; else stores the default. The installed setter's
  // current mode does not change.
  static SInt16 SetDefaultLevelDisplayMode(SInt16 inMode);
};

extern CLevelDisplayerSetter* gLevelDisplayerSetter;
extern SInt16 gDefaultLevelDisplayMode;
