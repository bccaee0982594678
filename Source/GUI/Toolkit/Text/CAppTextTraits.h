// A text style: how a line of text is drawn through Core Graphics (font family, size, character spacing,
// encoding, drawing mode, text transform, colour, justification, whether antialiasing is allowed). Views
// never build styles by hand: they hold a text-style ID and ask the installed factory for a new style of
// that ID each time they draw (CreateCAppTextTraitsByID); the caller owns the style it gets and deletes it
// after drawing.
//
// The factory is one object of the style class itself, owned by the class: the application installs its
// own (CTESNTextTraits, whose table replaces the generic one entirely) at start-up and disposes of it at
// shutdown. An ID that the factory's table does not hold, or no factory, gives no style (null).
//
// A family that is not installed never fails a style: it becomes its fallback family (only "Helvetica Neue
// Light" has one, "Helvetica") or else the system family. The styles a table builds are kept per factory
// while the installed families stay the same, so that a view drawing at 30 Hz does not look its fonts up on
// every pass; each call still hands out a new style.
#pragma once

#include <map>
#include <memory>

#include "System/MacTypes.h"
#include "Toolbox/CGContext.h"
#include "Toolbox/QuickDraw.h"

class CAppTextTraits {
public:
  CAppTextTraits();
  CAppTextTraits(const CAppTextTraits& inOther);
  CAppTextTraits& operator=(const CAppTextTraits& inOther);

  // A new style of the ID from the generic table (owned by the caller), or null.
  virtual CAppTextTraits* CreateCAppTextTraitsByID(SInt32 inID);
  virtual ~CAppTextTraits();

  // Every field at once; a null colour leaves the colour as it was. Returns 0.
  virtual SInt16 Initialize(const unsigned char* inName, float inSize, float inSpacing, CGTextEncoding inEncoding,
                            CGTextDrawingMode inMode, CGAffineTransform inTransform, const RGBColor* inColor,
                            SInt16 inJust, UInt8 inAllowAntiAliasing);
  virtual SInt16 SetName(const unsigned char* inName);  // a null name empties it
  virtual SInt16 SetSize(float inSize);
  virtual SInt16 SetSpacing(float inSpacing);
  virtual SInt16 SetTextEncoding(CGTextEncoding inEncoding);
  virtual SInt16 SetTextAffineTransform(CGAffineTransform inTransform);
  virtual SInt16 SetRGBColor(const RGBColor* inColor);  // 2397 for null, the colour kept
  virtual SInt16 SetJust(SInt16 inJust);
  virtual SInt16 SetAllowAntiAliasing(UInt8 inAllow);
  virtual SInt16 GetName(unsigned char* outName);  // into a Str255; 2397 for null
  virtual float GetSize() { return mSize; }
  virtual float GetSpacing() { return mSpacing; }
  virtual CGTextEncoding GetTextEncoding() { return mEncoding; }
  virtual CGTextDrawingMode GetTextDrawingMode() { return mMode; }
  virtual CGAffineTransform GetTextAffineTransform() { return mTransform; }
  virtual SInt16 GetRGBColor(RGBColor* outColor);  // 2397 for null
  virtual SInt16 GetJust() { return mJust; }
  virtual UInt8 GetAllowAntiAliasing() { return mAllowAntiAliasing; }

  // The installed factory, or null.
  static CAppTextTraits* GetCAppTextTraits();
  // Deletes the factory installed before (if any), installs this one and owns it; 0.
  static SInt16 AssignCAppTextTraitsStaticInstance(CAppTextTraits* inFactory);
  // Deletes the installed factory (if any); twice is harmless.
  static void DisposeCAppTextTraitsStaticInstance();
  // The class-wide antialiasing flag of small fonts: false, and nothing changes it.
  static Boolean AllowAntiAliasingForSmallFonts();
  // 0 when a family of exactly that name is installed (the name kept); otherwise the name becomes the
  // system family's and the answer is -66. A null name is 2397.
  static SInt16 CheckFontName(unsigned char* ioName);
  // The spacing a theme font's QuickDraw style byte gives: exactly condensed -1, exactly extended +1,
  // anything else 0.
  static float SpacingOfThemeStyle(UInt8 inStyle);

  // One line of a style table.
  struct TableEntry {
    SInt32 id;
    const char* font;      // a family name; null: the theme font below
    const char* fallback;  // the family tried when the font is not installed; null: none
    UInt16 themeFont;      // kThemeSystemFont or kThemeApplicationFont, for an entry without a family
    float size;            // ignored for a theme font (the theme gives it)
    RGBColor color;
    float spacing;         // ignored for a theme font (the theme's style gives it)
    SInt16 just;
    bool smallFontRule;    // at 10 points and less antialiasing follows AllowAntiAliasingForSmallFonts
  };
  // A new style of a table entry, built as the tables describe (fonts checked, the theme asked); null
  // when it cannot be had.
  static CAppTextTraits* CreateFromEntry(const TableEntry& inEntry);
  // The small-font rule applied to a style.
  static void ApplySmallFontRule(CAppTextTraits& ioStyle);

protected:
  // The style of the ID from a table (entries in ascending ID order): a copy of the one kept for the ID
  // while the installed families stay the same, else built; null for an ID the table does not hold.
  CAppTextTraits* CreateFromTable(const TableEntry* inTable, size_t inCount, SInt32 inID);

private:
  Str255 mName = {0};
  float mSize = 13.0f;
  float mSpacing = 0.0f;
  CGTextEncoding mEncoding = kCGEncodingMacRoman;
  CGTextDrawingMode mMode = kCGTextFill;
  CGAffineTransform mTransform;
  RGBColor mColor{0, 0, 0};
  SInt16 mJust = 1;
  UInt8 mAllowAntiAliasing = 1;

  // The styles built so far by this factory, and the font generation they were built in.
  std::map<SInt32, std::unique_ptr<CAppTextTraits>> mBuilt;
  UInt32 mBuiltGeneration = 0;
};

// The style of the ID from the installed factory (owned by the caller); null without a factory or for an
// ID it does not hold.
CAppTextTraits* CreateCAppTextTraitsByID(SInt32 inID);
