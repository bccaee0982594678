// The Font Manager: font families by number. 0 is the system font and 1 the application font (both the
// desktop's system family); the installed families have numbers of their own (2 and above, stable while
// the set of installed families stays the same). A name counts only when a family of exactly that name
// is installed: there is no substitution, so that the callers' own fallbacks apply.
#pragma once

#include "System/MacTypes.h"

typedef SInt16 FMFontFamily;
enum : SInt16 { systemFont = 0, applFont = 1 };

// The number of the family named (UTF-8, else Mac OS Roman); 0 when none of exactly that name is
// installed.
void GetFNum(ConstStr255Param inName, SInt16* outFamilyID);
// The family's name (UTF-8); empty for a number that names no family.
void GetFontName(SInt16 inFamilyID, Str255 outName);
SInt16 GetSysFont();
SInt16 GetAppFont();
SInt16 GetDefFontSize();  // 12
// Ours: a count that changes whenever the installed families or the system family change, so that a
// cache of font lookups knows when to look again.
UInt32 TBFontGeneration();
