// The Font Manager's families and the theme fonts on Qt: the installed families (the font database's,
// or a fixed list a test host sets), their numbers, and the QFont of a theme font or a port's font.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "Toolbox/Appearance.h"
#include "Toolbox/QuickDraw.h"

namespace platform::toolbox {

// The families that count as installed (the system family always among them); null restores the font
// database's.
void SetInstalledFamilies(const QStringList* inFamilies);
const QStringList& InstalledFamilies();
// The desktop's system family (the application font's).
QString SystemFamily();
// Family numbers: 0 and 1 the system family, then the installed families from 2 on. Empty for a number
// that names none; 0 for a name that is not installed.
QString FamilyOfNumber(SInt16 inNumber);
SInt16 NumberOfFamily(const QString& inFamily);

// A theme font (kThemeCurrentPortFont: the current port's): false for an unknown ID.
struct ThemeFontSpec {
  QString family;
  int pixels = 13;
  bool bold = false;
};
bool ThemeFontOf(ThemeFontID inFontID, ThemeFontSpec* outSpec);
// Its QFont (kept between calls while the installed families stay the same); the system font for an
// unknown ID.
const QFont& QtThemeFont(ThemeFontID inFontID);
// Counts the changes of the installed families and the system family (for caches of fonts).
UInt32 FontGeneration();
// A port's font: its family number, size (0: 12) and style.
QFont PortFont(const OpaqueGrafPtr* inPort);

}  // namespace platform::toolbox
