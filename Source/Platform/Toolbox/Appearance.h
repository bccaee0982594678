// Theme cursors. The current cursor is global to the program, as on the platform.
#pragma once

#include "System/MacTypes.h"

typedef UInt32 ThemeCursor;

enum : ThemeCursor {
  kThemeArrowCursor = 0,
  kThemeCopyArrowCursor = 1,
  kThemeAliasArrowCursor = 2,
  kThemeContextualMenuArrowCursor = 3,
  kThemeIBeamCursor = 4,
  kThemeCrossCursor = 5,
  kThemePlusCursor = 6,
  kThemeWatchCursor = 7,
  kThemeClosedHandCursor = 8,
  kThemeOpenHandCursor = 9,
  kThemePointingHandCursor = 10,
  kThemeCountingUpHandCursor = 11,
  kThemeCountingDownHandCursor = 12,
  kThemeCountingUpAndDownHandCursor = 13,
  kThemeSpinningCursor = 14,
  kThemeResizeLeftCursor = 15,
  kThemeResizeRightCursor = 16,
  kThemeResizeLeftRightCursor = 17,
  kThemeNotAllowedCursor = 18,
  kThemeResizeUpCursor = 19,
  kThemeResizeDownCursor = 20,
  kThemeResizeUpDownCursor = 21,
  kThemePoofCursor = 22,
};

// -50 for a value outside the list above; the current cursor then stays.
OSStatus SetThemeCursor(ThemeCursor inCursor);
OSStatus SetAnimatedThemeCursor(ThemeCursor inCursor, UInt32 inAnimationStep);
