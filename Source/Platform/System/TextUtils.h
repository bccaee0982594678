// Text utilities over length-prefixed strings. The program's text is UTF-8 (a Str255 holds UTF-8 cut at a
// character boundary); comparisons decode the text first (invalid UTF-8 is read as Mac OS Roman) and use
// the layer's folding table (TextFolding.h). No locale is consulted.
#pragma once

#include "System/MacTypes.h"

// The number at the start of the string: an optional sign, then decimal digits up to the first character
// that is not one ("22050.5" gives 22050). No digits give 0; values beyond the SInt32 range saturate.
void StringToNum(ConstStr255Param theString, SInt32* theNum);

// The decimal text of a number as a length-prefixed string.
void NumToString(SInt32 theNum, Str255 theString);

// Whether two length-prefixed strings hold the same text; without caseSens, letters compare without
// their case; without diacSens, Latin letters compare without their diacritics.
Boolean EqualString(ConstStr255Param str1, ConstStr255Param str2, Boolean caseSens, Boolean diacSens);

// Orders two texts: -1, 0 or 1. The letters decide first (texts folded in case and diacritics); case and
// diacritics only break ties, by the original code points. The last argument is ignored (pass nil).
SInt16 CompareText(const void* aPtr, const void* bPtr, SInt16 aLen, SInt16 bLen, Handle itl2Handle);

// The length of the longest prefix of text (length bytes) that is at most maxBytes long and ends on a
// UTF-8 character boundary. Every cut of a text to a byte count goes through this.
UInt32 TextCutLength(const UInt8* text, UInt32 length, UInt32 maxBytes);
