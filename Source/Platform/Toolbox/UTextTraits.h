// Text traits: records of a font (family number or name), pixel size, QuickDraw style, justification,
// transfer mode and colour, kept by ID in the bundle's Resources/TextTraits.txt. Applied to the current
// port (SetPortTextTraits) and, through SetControlFontStyle, to controls (a nib's tbTextTraits).
//
// TextTraits.txt: one record a line, "id size style justification mode red green blue font": the style
// "plain" or a comma list of bold, italic, underline, outline, shadow, condense, extend; the
// justification default, left, center or right; the mode srcOr, srcCopy, srcXor or srcBic; the colour
// three 16-bit components, or one word naming the scheme's colour, "text" (of fields) or "windowText" (of
// the window), which the record takes anew at each LoadTextTraits; the font "system", "application" or a
// family name (the rest of the line).
// Blank lines and lines beginning with '#' are skipped; a line that does not parse is left out (and
// named in the trace), so that its ID has no record.
#pragma once

#include <string>
#include <vector>

#include "Toolbox/QuickDraw.h"

struct TextTraitsRecord {
  SInt16 size;          // pixels; 0 the font's default
  SInt16 style;         // QuickDraw style bits
  SInt16 justification; // teFlushDefault, teCenter, teFlushRight, teFlushLeft (Controls.h)
  SInt16 mode;          // transfer mode
  RGBColor color;
  SInt16 fontNumber;    // used when fontName is empty
  Str255 fontName;      // UTF-8; looked up with GetFNum (a family not installed: the system font)
};
typedef TextTraitsRecord* TextTraitsPtr;
typedef const TextTraitsRecord* ConstTextTraitsPtr;
typedef TextTraitsPtr* TextTraitsH;
struct ControlFontStyleRec;

class UTextTraits {
public:
  // The record of that ID, kept by the layer (the same handle for every call; never disposed by the
  // caller); null when the file has none.
  static TextTraitsH LoadTextTraits(ResIDT inTextTraitsID);
  // Applies the record to the current port (font, size, style, mode, fore colour); null applies the
  // defaults (the system font at its default size, plain, srcOr, black). Answers the justification.
  static SInt16 SetPortTextTraits(ConstTextTraitsPtr inTextTraits);
  // The defaults as a record.
  static void LoadSystemTraits(TextTraitsRecord& outTextTraits);
  // The font number a record names (its family looked up when it has a name).
  static SInt16 FontNumberOf(const TextTraitsRecord& inTextTraits);
  // Ours: the control font style that applies the record to a control (its font, size, style, mode,
  // justification and fore colour; the back colour left as it is).
  static void ControlFontStyleOf(const TextTraitsRecord& inTextTraits, ControlFontStyleRec& outStyle);
};

// Ours: the problems of a text-traits file, one per line that does not parse or repeats an ID (empty: it
// parses); of the file's text.
std::vector<std::string> TBCheckTextTraitsFile(const std::string& inPath);
std::vector<std::string> TBCheckTextTraits(const std::string& inText);
