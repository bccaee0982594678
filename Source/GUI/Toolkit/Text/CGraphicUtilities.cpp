/*
 * Draws single lines of text into a Core Graphics context, and offers a few colour and coordinate
 * helpers. Drawing in a style saves the context, lets Prepare load the style and DrawLine measure
 * and place the text, then restores the context. The forms that take a justification go to
 * DrawLine alone, so font, colour and text matrix must be set beforehand, for instance by
 * SetupCGContextToDrawText. Drawing by text-traits ID goes through the current port and the
 * theme's text box instead.
 */
#include "GUI/Toolkit/Text/CGraphicUtilities.h"

#include <string>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/UTextTraits.h"

namespace {

// The whole text as UTF-8 bytes.
std::string Bytes(CFStringRef inText) {
  // Converted in two passes: the first has no buffer and only gives the byte count, the second
  // fills a string of that size. A character that cannot be converted becomes '?'.
  const CFIndex length = CFStringGetLength(inText);
  CFIndex size = 0;
  CFStringGetBytes(inText, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, nullptr, 0, &size);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0) {
    CFStringGetBytes(inText, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false,
                     reinterpret_cast<UInt8*>(bytes.data()), size, &size);
    bytes.resize(static_cast<size_t>(size));
  }
  return bytes;
}

// Maps 0 to 65535 onto 0 to 1, fully opaque: 56320 becomes about 0.86.
void SetFill(CGContextRef inContext, const RGBColor& inColor) {
  CGContextSetRGBFillColor(inContext, inColor.red / 65535.0f, inColor.green / 65535.0f, inColor.blue / 65535.0f, 1.0f);
}

// Both arguments are checked before the context is touched, so a null style leaves it unchanged.
void Prepare(CAppTextTraits* inStyle, CGContextRef inContext) {
  ThrowIfNil_(inStyle);
  ThrowIfNil_(inContext);
  RGBColor color{0, 0, 0};
  inStyle->GetRGBColor(&color);
  Str255 name = {0};
  inStyle->GetName(name);
  // The name is length-prefixed with no terminator promised, so the length byte sets where the
  // family ends.
  const std::string family(reinterpret_cast<const char*>(name + 1), name[0]);
  // The context's y grows downwards; without this flip the letters would stand upside down.
  CGContextSetTextMatrix(inContext, CGAffineTransformMake(1, 0, 0, -1, 0, 0));
  SetFill(inContext, color);
  CGContextSelectFont(inContext, family.c_str(), inStyle->GetSize(), inStyle->GetTextEncoding());
  CGContextSetFontSize(inContext, inStyle->GetSize());
  CGContextSetCharacterSpacing(inContext, inStyle->GetSpacing());
  // Antialiasing is only ever switched off here; a style that allows it leaves the context's
  // setting as it is.
  if (inStyle->GetAllowAntiAliasing() == 0) CGContextSetShouldAntialias(inContext, false);
  CGContextSetTextDrawingMode(inContext, kCGTextFill);
}

void DrawLine(CFStringRef inText, const Rect* inRect, SInt16 inJust, CGContextRef inContext) {
  ThrowIfNil_(inText);
  ThrowIfNil_(inRect);
  ThrowIfNil_(inContext);
  const std::string bytes = Bytes(inText);
  float x = inRect->left;
  const float y = inRect->bottom;
  const float available = static_cast<float>(inRect->right - inRect->left);
  // The width: the text shown without ink from where the text position is.
  const CGPoint before = CGContextGetTextPosition(inContext);
  // Invisible text still advances the text position, which is what gives the width. Fill mode has
  // to come back before the real drawing, or nothing would show; it also stays set afterwards.
  CGContextSetTextDrawingMode(inContext, kCGTextInvisible);
  CGContextShowText(inContext, bytes.data(), bytes.size());
  const CGPoint after = CGContextGetTextPosition(inContext);
  CGContextSetTextDrawingMode(inContext, kCGTextFill);
  const float width = after.x - before.x;
  // With left 10, right 110 and a text 40 wide, right-justified text starts at 70 and centred text
  // at 40. At a width of 140 they start at -30 and -10.
  if (inJust == -1) {
    x += available - width;
  } else if (inJust == 1) {
    x += width * -0.5f + available * 0.5f;
  }
  CGContextShowTextAtPoint(inContext, x, y, bytes.data(), bytes.size());
}

// The context's state saved for the scope and restored at its end.
class CSavedState {
public:
  // A null context is accepted, so the guard can be set up before the arguments are checked.
  explicit CSavedState(CGContextRef inContext) : mContext(inContext) {
    if (mContext != nullptr) CGContextSaveGState(mContext);
  }
  ~CSavedState() {
    if (mContext != nullptr) CGContextRestoreGState(mContext);
  }
  // A copy would restore the state a second time for one save.
  CSavedState(const CSavedState&) = delete;
  CSavedState& operator=(const CSavedState&) = delete;

private:
  CGContextRef mContext;
};

}  // namespace

SInt32 CGraphicUtilities::SetupCGContextToDrawText(CAppTextTraits* inStyle, CGContextRef inContext) {
  return CXReportFailures("CGraphicUtilities::SetupCGContextToDrawText()", [&]() -> SInt32 {
    Prepare(inStyle, inContext);
    return 0;
  });
}

SInt32 CGraphicUtilities::DrawText(CAppTextTraits* inStyle, CFStringRef inText, const Rect* inRect,
                                   CGContextRef inContext) {
  // Declared outside the reporting call, so the state is restored after the work has ended,
  // whether it succeeded or failed.
  const CSavedState saved(inContext);
  return CXReportFailures("CGraphicUtilities::DrawText()", [&]() -> SInt32 {
    ThrowIfNil_(inText);
    ThrowIfNil_(inRect);
    Prepare(inStyle, inContext);
    DrawLine(inText, inRect, inStyle->GetJust(), inContext);
    return 0;
  });
}

SInt32 CGraphicUtilities::DrawText(CFStringRef inText, const Rect* inRect, SInt16 inJust, CGContextRef inContext) {
  return CXReportFailures("CGraphicUtilities::DrawText()", [&]() -> SInt32 {
    DrawLine(inText, inRect, inJust, inContext);
    return 0;
  });
}

SInt32 CGraphicUtilities::DrawString(const unsigned char* inText, const Rect* inRect, SInt16 inJust,
                                     CGContextRef inContext) {
  return CXReportFailures("CGraphicUtilities::DrawString()", [&]() -> SInt32 {
    ThrowIfNil_(inText);
    CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, inText, kCFStringEncodingMacRoman);
    ThrowIfNil_(text);
    // DrawText returns its failures as a code instead of throwing, so the release below is reached
    // either way.
    const SInt32 result = DrawText(text, inRect, inJust, inContext);
    CFRelease(text);
    return result;
  });
}

SInt32 CGraphicUtilities::DrawText(SInt16 inTextTraitsID, CFStringRef inText, const Rect* inRect,
                                   CGContextRef inContext) {
  const CSavedState saved(inContext);
  return CXReportFailures("CGraphicUtilities::DrawText()", [&]() -> SInt32 {
    ThrowIfNil_(inText);
    ThrowIfNil_(inContext);
    ThrowIfNil_(inRect);
    TextTraitsH traits = UTextTraits::LoadTextTraits(inTextTraitsID);
    ThrowIfNil_(traits);
    SInt16 just = 0;
    // A handle that points to no record falls back to the port's default traits and black.
    if (*traits != nullptr) {
      just = UTextTraits::SetPortTextTraits(*traits);
      SetFill(inContext, (*traits)->color);
    } else {
      just = UTextTraits::SetPortTextTraits(nullptr);
      SetFill(inContext, RGBColor{0, 0, 0});
    }
    // The box takes its font from the current port, which is why the traits are set there first.
    // The fill colour is set on the context separately.
    ThrowIfOSStatus_(
        DrawThemeTextBox(inText, kThemeCurrentPortFont, kThemeStateActive, false, inRect, just, inContext));
    return 0;
  });
}

// Signed values are taken over bit for bit, so components above 32767 are passed as negatives: -1
// gives 65535 and -9216 gives 56320.
void CGraphicUtilities::SetRGBColor(RGBColor& outColor, SInt16 inRed, SInt16 inGreen, SInt16 inBlue) {
  outColor.red = static_cast<UInt16>(inRed);
  outColor.green = static_cast<UInt16>(inGreen);
  outColor.blue = static_cast<UInt16>(inBlue);
}

RGBColor CGraphicUtilities::Darken(const RGBColor& inColor) {
  return RGBColor{static_cast<UInt16>(inColor.red >> 1), static_cast<UInt16>(inColor.green >> 1),
                  static_cast<UInt16>(inColor.blue >> 1)};
}

// With the content's corner at top 100, left 50, the point v 130, h 70 becomes v 30, h 20.
SInt32 CGraphicUtilities::GlobalToLocal(WindowRef inWindow, Point* ioPoint) {
  return CXReportFailures("CGraphicUtilities::GlobalToLocal()", [&]() -> SInt32 {
    ThrowIfNil_(inWindow);
    ThrowIfNil_(ioPoint);
    Rect content{};
    ThrowIfOSStatus_(GetWindowBounds(inWindow, kWindowContentRgn, &content));
    ioPoint->v = static_cast<SInt16>(ioPoint->v - content.top);
    ioPoint->h = static_cast<SInt16>(ioPoint->h - content.left);
    return 0;
  });
}
