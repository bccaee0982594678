// Static drawing helpers: one line of text drawn into a flipped Core Graphics context (a view's: y grows
// downwards) inside a rectangle, justified left, centred or right, either in a text style (CAppTextTraits)
// or with a text-traits record of the bundle (Resources/TextTraits.txt); and three small colour and
// coordinate helpers.
//
// The baseline lies on the rectangle's bottom edge; a text wider than its rectangle starts left of it when
// centred (by half the excess) or right-justified (by all of it), and runs past the right edge when left-
// justified. Justification -1 is right, 1 centred, any other value left. Text is drawn as Unicode and whole,
// whatever its length.
//
// Failures are thrown inside ("nilP" for a null argument, the platform's code for a failed call), traced
// with the operation's name and returned; nothing reaches the user.
#pragma once

#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "Toolbox/CGContext.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/QuickDraw.h"

class CGraphicUtilities {
public:
  // The context made ready to draw text in the style (text matrix (1, -1), fill colour, font, size and
  // spacing, antialiasing switched off when the style forbids it, fill mode), its state not saved.
  static SInt32 SetupCGContextToDrawText(CAppTextTraits* inStyle, CGContextRef inContext);
  // The text in the rectangle in the style, the context's state saved before and restored after, on every
  // path (failures included).
  static SInt32 DrawText(CAppTextTraits* inStyle, CFStringRef inText, const Rect* inRect, CGContextRef inContext);
  // The text in the rectangle with what the context holds (font, colour, matrix), justified as given; the
  // state is not saved.
  static SInt32 DrawText(CFStringRef inText, const Rect* inRect, SInt16 inJust, CGContextRef inContext);
  // The same for a length-prefixed string.
  static SInt32 DrawString(const unsigned char* inText, const Rect* inRect, SInt16 inJust, CGContextRef inContext);
  // The text in the rectangle with the bundle's text-traits record of that ID (its font, size, colour and
  // justification through the current port); no record is "nilP".
  static SInt32 DrawText(SInt16 inTextTraitsID, CFStringRef inText, const Rect* inRect, CGContextRef inContext);

  static void SetRGBColor(RGBColor& outColor, SInt16 inRed, SInt16 inGreen, SInt16 inBlue);
  // Each component halved (the remainder dropped).
  static RGBColor Darken(const RGBColor& inColor);
  // A global point, in place, to the coordinates of the window's content; a failure of the window's
  // bounds is returned with the point unchanged.
  static SInt32 GlobalToLocal(WindowRef inWindow, Point* ioPoint);
};
