// HITheme: theme text boxes, frames, buttons (disclosure triangles) and focus rings drawn into a Core
// Graphics context, in its user space (a view's context: y down, origin at the view).
//
// HIThemeDrawTextBox draws one line: the text cut with an ellipsis in the middle or at the end when it is
// wider than the box (truncationHappened says so), placed left, centred or right and at the box's top,
// middle or bottom, in the context's fill colour and the theme font of fontID (Appearance.h). A test's
// RecordDrawing sees "DrawThemeText" with the baseline's start, the pixel size and boldness, and the
// text as drawn.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/CGContext.h"
#include "Toolbox/HIGeometry.h"
#include "Toolbox/QuickDraw.h"

typedef UInt32 HIThemeOrientation;
enum : HIThemeOrientation { kHIThemeOrientationNormal = 0, kHIThemeOrientationInverted = 1 };

typedef UInt32 HIThemeTextHorizontalFlush;
typedef UInt32 HIThemeTextVerticalFlush;
typedef OptionBits HIThemeTextBoxOptions;
typedef UInt32 HIThemeTextTruncation;
enum : HIThemeTextHorizontalFlush { kHIThemeTextHorizontalFlushLeft = 0, kHIThemeTextHorizontalFlushCenter = 1,
                                    kHIThemeTextHorizontalFlushRight = 2 };
enum : HIThemeTextVerticalFlush { kHIThemeTextVerticalFlushTop = 0, kHIThemeTextVerticalFlushCenter = 1,
                                  kHIThemeTextVerticalFlushBottom = 2 };
enum : HIThemeTextBoxOptions { kHIThemeTextBoxOptionNone = 0, kHIThemeTextBoxOptionStronglyVertical = 2 };
enum : HIThemeTextTruncation { kHIThemeTextTruncationNone = 0, kHIThemeTextTruncationMiddle = 1,
                               kHIThemeTextTruncationEnd = 2 };
enum : UInt32 { kHIThemeTextInfoVersionZero = 0 };

struct HIThemeTextInfo {
  UInt32 version;
  ThemeDrawState state;
  ThemeFontID fontID;
  HIThemeTextHorizontalFlush horizontalFlush;
  HIThemeTextVerticalFlush verticalFlush;
  HIThemeTextBoxOptions options;
  HIThemeTextTruncation truncationPosition;
  UInt32 truncationMaxLines;
  Boolean truncationHappened;
};

// inString is a CFStringRef; -50 for another object, a null argument or a box that is not finite.
OSStatus HIThemeDrawTextBox(CFTypeRef inString, const HIRect* inBounds, HIThemeTextInfo* ioTextInfo,
                            CGContextRef inContext, HIThemeOrientation inOrientation);
// The line's width (cut to inWidth when the info truncates and inWidth is above 0), height and baseline
// (the descent, negative).
OSStatus HIThemeGetTextDimensions(CFTypeRef inString, float inWidth, HIThemeTextInfo* ioTextInfo, float* outWidth,
                                  float* outHeight, float* outBaseline);

// Frames: kind 0 the square text field's (the style's line-edit frame), 1 a list box's.
typedef UInt32 HIThemeFrameKind;
enum : HIThemeFrameKind { kHIThemeFrameTextFieldSquare = 0, kHIThemeFrameListBox = 1 };
struct HIThemeFrameDrawInfo {
  UInt32 version;
  HIThemeFrameKind kind;
  ThemeDrawState state;
  Boolean isFocused;
};
OSStatus HIThemeDrawFrame(const HIRect* inRect, const HIThemeFrameDrawInfo* inDrawInfo, CGContextRef inContext,
                          HIThemeOrientation inOrientation);
// The layer's own: the colours of the theme's text field, its background and its text (the desktop
// palette's Base and Text: light fields with dark text in the light scheme, dark ones with light text in
// the dark), for the fields the program draws itself. -50 for a null argument.
OSStatus HIThemeGetTextFieldColors(RGBColor* outBackground, RGBColor* outText);
// The layer's own: a field's background, the bounds filled with the context's fill colour and the frame
// drawn over it in inFrame, as CGContextFillRect and HIThemeDrawFrame draw them. An opaque background on
// whole layout pixels at one device pixel each is kept as an image for each size, colour and look, so
// that a field drawn again at every new text copies it.
OSStatus HIThemeDrawFieldBackground(const HIRect* inBounds, const HIRect* inFrame,
                                    const HIThemeFrameDrawInfo* inDrawInfo, CGContextRef inContext);

// Buttons: the disclosure triangle (kind 6: value 0 pointing right, 1 down, 2 left) and the push and
// bevel buttons' panels.
typedef UInt16 ThemeButtonKind;
typedef UInt16 ThemeButtonValue;
typedef UInt16 ThemeButtonAdornment;
enum : ThemeButtonKind { kThemePushButton = 0, kThemeCheckBox = 1, kThemeRadioButton = 2, kThemeBevelButton = 3,
                         kThemeDisclosureButton = 6 };
enum : ThemeButtonValue { kThemeButtonOff = 0, kThemeButtonOn = 1, kThemeButtonMixed = 2,
                          kThemeDisclosureRight = 0, kThemeDisclosureDown = 1, kThemeDisclosureLeft = 2 };
enum : ThemeButtonAdornment { kThemeAdornmentNone = 0, kThemeAdornmentDefault = 1, kThemeAdornmentFocus = 4 };
struct HIThemeButtonDrawInfo {
  UInt32 version;
  ThemeDrawState state;
  ThemeButtonKind kind;
  ThemeButtonValue value;
  ThemeButtonAdornment adornment;
  struct {
    CFAbsoluteTime start;
    CFAbsoluteTime current;
  } animation;
};
// outLabelRect (may be null): the part of the bounds left for a label (the whole bounds, or empty for a
// disclosure triangle). A test's RecordDrawing sees "HIThemeDrawButton" with the bounds (x, y, width,
// height), the kind, the value, the state and the adornment.
OSStatus HIThemeDrawButton(const HIRect* inBounds, const HIThemeButtonDrawInfo* inDrawInfo, CGContextRef inContext,
                           HIThemeOrientation inOrientation, HIRect* outLabelRect);

// The focus ring of a view: a 1-pixel frame in the palette's Highlight colour, 1 pixel inside the
// rectangle; nothing when inHasFocus is false.
OSStatus HIThemeDrawFocusRect(const HIRect* inRect, Boolean inHasFocus, CGContextRef inContext,
                              HIThemeOrientation inOrientation);
