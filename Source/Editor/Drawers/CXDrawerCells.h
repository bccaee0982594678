// What the drawers' tables share in drawing their cells: fills in 16-bit RGB colours and the theme's text
// box the rows use (the mini system font, active, vertically centred on one line, cut in the middle when
// too long, opaque grey 0x0700), given as plain text.
#pragma once

#include "CoreFoundation/CFString.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/QuickDraw.h"

inline constexpr RGBColor kCXDrawerTextColor{0x0700, 0x0700, 0x0700};
// The tables' background (also the lines between rows), the rows' two greys by even and odd index, and
// the blue-green of a marked row or a group.
inline constexpr RGBColor kCXDrawerBackColor{0xA300, 0xA300, 0xA300};
inline constexpr RGBColor kCXDrawerEvenRowColor{0xBB00, 0xBB00, 0xBB00};
inline constexpr RGBColor kCXDrawerOddRowColor{0xB200, 0xB200, 0xB200};
inline constexpr RGBColor kCXDrawerMarkedColor{0x5900, 0x9A00, 0x9900};

void CXDrawerSetFill(CGContextRef inContext, const RGBColor& inColor);
CGRect CXDrawerRect(const Rect& inRect);
// A 1-pixel-wide or -high fill without antialiasing.
void CXDrawerFillCrisp(CGContextRef inContext, const RGBColor& inColor, const CGRect& inBox);
// The text in the box (nothing for a null text or an empty box), flush left or centred.
void CXDrawerText(CGContextRef inContext, CFStringRef inText, const HIRect& inBox,
                  HIThemeTextHorizontalFlush inFlush = kHIThemeTextHorizontalFlushLeft);
void CXDrawerCText(CGContextRef inContext, const char* inText, const HIRect& inBox,
                   HIThemeTextHorizontalFlush inFlush = kHIThemeTextHorizontalFlushLeft);
