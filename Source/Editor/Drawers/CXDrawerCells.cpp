/*
 * Fills and text set the context's fill colour through CXDrawerSetFill and leave it set;
 * CXDrawerCText wraps plain UTF-8 in a CFString for CXDrawerText.
 */
#include "Editor/Drawers/CXDrawerCells.h"

void CXDrawerSetFill(CGContextRef inContext, const RGBColor& inColor) {
  // 65535 is a full channel, so 0xA300 (41728) becomes about 0.637; alpha is 1, so fills are
  // opaque.
  CGContextSetRGBFillColor(inContext, inColor.red / 65535.0f, inColor.green / 65535.0f, inColor.blue / 65535.0f, 1);
}

CGRect CXDrawerRect(const Rect& inRect) {
  return CGRectMake(inRect.left, inRect.top, inRect.right - inRect.left, inRect.bottom - inRect.top);
}

void CXDrawerFillCrisp(CGContextRef inContext, const RGBColor& inColor, const CGRect& inBox) {
  CGContextSetShouldAntialias(inContext, false);
  CXDrawerSetFill(inContext, inColor);
  CGContextFillRect(inContext, inBox);
  // Antialiasing is left on, whatever it was before the call.
  CGContextSetShouldAntialias(inContext, true);
}

void CXDrawerText(CGContextRef inContext, CFStringRef inText, const HIRect& inBox, HIThemeTextHorizontalFlush inFlush) {
  if (inText == nullptr || inBox.size.width <= 0 || inBox.size.height <= 0) return;
  HIThemeTextInfo info{kHIThemeTextInfoVersionZero, kThemeStateActive, kThemeMiniSystemFont, inFlush,
                       kHIThemeTextVerticalFlushCenter, 0, kHIThemeTextTruncationMiddle, 1, false};
  CXDrawerSetFill(inContext, kCXDrawerTextColor);
  HIThemeDrawTextBox(inText, &inBox, &info, inContext, kHIThemeOrientationNormal);
}

void CXDrawerCText(CGContextRef inContext, const char* inText, const HIRect& inBox, HIThemeTextHorizontalFlush inFlush) {
  CFStringRef text = CFStringCreateWithCString(nullptr, inText, kCFStringEncodingUTF8);
  CXDrawerText(inContext, text, inBox, inFlush);
  // Bytes that are not valid UTF-8 give a null string, which CXDrawerText draws as nothing and
  // CFRelease must not get.
  if (text != nullptr) CFRelease(text);
}
