// The Appearance Manager: theme cursors, theme fonts and theme text.
//
// The current cursor is global to the program, as on the platform.
//
// Theme fonts are the desktop's system family at the platform's pixel sizes: system 13, small 11, mini
// 9, views 12, label and detail 10, application 12, the others 13; the emphasized ones (and the alert
// header) bold; kThemeCurrentPortFont is the current port's font (TextFont, TextSize, TextFace).
//
// Theme text: one line per line of the box, drawn in the context's fill colour (a null context: the
// current port, in its fore colour, while a view draws); the text's first line at the box's top.
#pragma once

#include "CoreFoundation/CFBase.h"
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

// --- Theme fonts ---
typedef UInt16 ThemeFontID;
enum : ThemeFontID {
  kThemeSystemFont = 0,
  kThemeSmallSystemFont = 1,
  kThemeSmallEmphasizedSystemFont = 2,
  kThemeViewsFont = 3,
  kThemeEmphasizedSystemFont = 4,
  kThemeApplicationFont = 5,
  kThemeLabelFont = 6,
  kThemeSystemFontDetail = 7,
  kThemeSystemFontDetailEmphasized = 8,
  kThemeMenuTitleFont = 100,
  kThemeMenuItemFont = 101,
  kThemeMenuItemMarkFont = 102,
  kThemeMenuItemCmdKeyFont = 103,
  kThemeWindowTitleFont = 104,
  kThemePushButtonFont = 105,
  kThemeUtilityWindowTitleFont = 106,
  kThemeAlertHeaderFont = 107,
  kThemeToolbarFont = 108,
  kThemeMiniSystemFont = 109,
  kThemeCurrentPortFont = 200,
};

typedef UInt32 ThemeDrawState;
enum : ThemeDrawState {
  kThemeStateInactive = 0,
  kThemeStateActive = 1,
  kThemeStatePressed = 2,
  kThemeStateRollover = 6,
  kThemeStateUnavailable = 7,
  kThemeStateUnavailableInactive = 8,
};

// The family name (UTF-8), pixel size and QuickDraw style (bold 1 for the emphasized fonts) of a theme
// font; the script is ignored. -50 for an unknown ID or a null argument.
OSStatus GetThemeFont(ThemeFontID inFontID, ScriptCode inScript, Str255 outFontName, SInt16* outFontSize,
                      UInt8* outStyle);

// --- Theme text ---
// A box of text: justification teFlushDefault 0 and teFlushLeft -2 left, teCenter 1, teFlushRight -1; with
// inWrapToWidth the text wraps at words within the box's width, else it is one line (what passes the
// box is cut off). inContext is a CGContextRef (null: the current port).
OSStatus DrawThemeTextBox(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState inState, Boolean inWrapToWidth,
                          const Rect* inBoundingBox, SInt16 inJust, void* inContext);
// The text's size: ioBounds->h its width (with inWrapToWidth: the width to wrap to, on the way in), ->v
// its height; the baseline below the last line's bottom as a negative number (the descent).
OSStatus GetThemeTextDimensions(CFStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
                                Boolean inWrapToWidth, Point* ioBounds, SInt16* outBaseline);
