// The Font Manager and the theme fonts.
#include "Toolbox/Qt/Graphics/TBFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <algorithm>
#include <map>
#include <optional>

#include "System/MacErrors.h"
#include "Toolbox/Core/TBPortRecord.h"
#include "Toolbox/Fonts.h"
#include "Toolbox/Qt/TBQtText.h"

namespace platform::toolbox {
namespace {

// Shared by all the font functions. The families, system family and theme fonts belong together:
// Refresh rebuilds them in one go, so code that reads them calls Refresh first.
struct FontState {
  // An empty list still counts as fixed and leaves just the system family; only a reset optional
  // goes back to the font database.
  std::optional<QStringList> fixed;  // a test host's list
  QStringList families;              // sorted, the system family among them
  bool valid = false;
  QString systemFamily;
  std::map<ThemeFontID, QFont> themeFonts;
  UInt32 generation = 1;
};

// Allocated once and never deleted, so the QFonts in it aren't destroyed during static
// destruction, after the application object may have gone.
FontState& Fonts() {
  static auto* sState = new FontState;
  return *sState;
}

// Rebuilds the lists when SetInstalledFamilies has cleared valid or the application font's family
// has changed. There is no change signal; the check runs on each query.
void Refresh() {
  FontState& state = Fonts();
  if (state.valid && state.systemFamily == QApplication::font().family()) return;
  state.systemFamily = QApplication::font().family();
  if (state.systemFamily.isEmpty()) state.systemFamily = QStringLiteral("DejaVu Sans");
  state.families = state.fixed ? *state.fixed : QFontDatabase::families();
  if (!state.families.contains(state.systemFamily)) state.families.append(state.systemFamily);
  state.families.removeDuplicates();
  // Sorting comes after the system family is appended: NumberOfFamily does a binary search, and
  // family numbers are positions in this order.
  std::sort(state.families.begin(), state.families.end());
  // Destroys the fonts QtThemeFont has handed out by reference, so such a reference must not be
  // kept across a change of families.
  state.themeFonts.clear();
  state.valid = true;
  ++state.generation;
}

}  // namespace

// Copies the list and only marks the state stale; the rebuild, and the step in the generation,
// wait for the next query.
void SetInstalledFamilies(const QStringList* inFamilies) {
  FontState& state = Fonts();
  if (inFamilies != nullptr) {
    state.fixed = *inFamilies;
  } else {
    state.fixed.reset();
  }
  state.valid = false;
}

const QStringList& InstalledFamilies() {
  Refresh();
  return Fonts().families;
}

UInt32 FontGeneration() {
  Refresh();
  return Fonts().generation;
}

QString SystemFamily() {
  Refresh();
  return Fonts().systemFamily;
}

// With the sorted families A, B and C, number 3 gives index 1, so B; 5 and negative numbers give
// an empty string. A number holds only for the current list, since a rebuild can shift positions.
QString FamilyOfNumber(SInt16 inNumber) {
  if (inNumber == systemFont || inNumber == applFont) return SystemFamily();
  const QStringList& families = InstalledFamilies();
  const int index = inNumber - 2;
  return index >= 0 && index < families.size() ? families[index] : QString();
}

// The inverse of the numbering from 2 on: a family at position 1 gives 3. The system family gets
// its list number here, not 0, and the result is capped to fit SInt16.
SInt16 NumberOfFamily(const QString& inFamily) {
  if (inFamily.isEmpty()) return 0;
  const QStringList& families = InstalledFamilies();
  const auto found = std::lower_bound(families.begin(), families.end(), inFamily);
  if (found == families.end() || *found != inFamily) return 0;
  return static_cast<SInt16>(std::min<qsizetype>(found - families.begin() + 2, 32767));
}

// Writes outSpec only on success, so a caller's spec keeps its old values for an unknown ID.
// outSpec must not be null.
bool ThemeFontOf(ThemeFontID inFontID, ThemeFontSpec* outSpec) {
  ThemeFontSpec spec;
  spec.family = SystemFamily();
  switch (inFontID) {
    case kThemeSystemFont:
    case kThemeMenuTitleFont:
    case kThemeMenuItemFont:
    case kThemeMenuItemMarkFont:
    case kThemeMenuItemCmdKeyFont:
    case kThemeWindowTitleFont:
    case kThemePushButtonFont:
    case kThemeUtilityWindowTitleFont:
    case kThemeToolbarFont:
      spec.pixels = 13;
      break;
    case kThemeEmphasizedSystemFont:
    case kThemeAlertHeaderFont:
      spec.pixels = 13;
      spec.bold = true;
      break;
    case kThemeSmallSystemFont:
      spec.pixels = 11;
      break;
    case kThemeSmallEmphasizedSystemFont:
      spec.pixels = 11;
      spec.bold = true;
      break;
    case kThemeViewsFont:
    case kThemeApplicationFont:
      spec.pixels = 12;
      break;
    case kThemeLabelFont:
    case kThemeSystemFontDetail:
      spec.pixels = 10;
      break;
    case kThemeSystemFontDetailEmphasized:
      spec.pixels = 10;
      spec.bold = true;
      break;
    case kThemeMiniSystemFont:
      spec.pixels = 9;
      break;
    // Goes through PortFont, so a missing family or a zero size in the port is already replaced by
    // its defaults here.
    case kThemeCurrentPortFont: {
      GrafPtr port = nullptr;
      GetPort(&port);
      const QFont font = PortFont(port);
      spec.family = font.family();
      spec.pixels = font.pixelSize();
      spec.bold = font.bold();
      break;
    }
    default:
      return false;
  }
  *outSpec = spec;
  return true;
}

const QFont& QtThemeFont(ThemeFontID inFontID) {
  Refresh();
  auto& cache = Fonts().themeFonts;
  // The current port's font can change under the same ID, so it is built anew each time. Its map
  // entry is overwritten, which also changes the font behind an earlier reference for that ID.
  if (inFontID != kThemeCurrentPortFont) {
    if (auto found = cache.find(inFontID); found != cache.end()) return found->second;
  }
  ThemeFontSpec spec;
  // kThemeSystemFont is handled by the switch, so the second call fills the spec. The result is
  // then cached under the unknown ID.
  if (!ThemeFontOf(inFontID, &spec)) ThemeFontOf(kThemeSystemFont, &spec);
  QFont font(spec.family);
  font.setPixelSize(spec.pixels);
  font.setBold(spec.bold);
  // References to std::map entries survive later insertions, so fonts returned for other IDs stay
  // valid until Refresh clears the map.
  QFont& kept = cache[inFontID];
  kept = font;
  return kept;
}

// Accepts a null port, which gives the system family at 12 pixels in plain style.
QFont PortFont(const OpaqueGrafPtr* inPort) {
  QString family = inPort != nullptr ? FamilyOfNumber(inPort->textFont) : SystemFamily();
  if (family.isEmpty()) family = SystemFamily();
  QFont font(family);
  const SInt16 size = inPort != nullptr ? inPort->textSize : 0;
  // QFont needs a pixel size above zero, so zero and negative sizes become 12.
  font.setPixelSize(size > 0 ? size : 12);
  const Style face = inPort != nullptr ? inPort->textFace : static_cast<Style>(normal);
  font.setBold((face & bold) != 0);
  font.setItalic((face & italic) != 0);
  font.setUnderline((face & underline) != 0);
  // If both bits are set, the later line wins and the letters are spread by 1 pixel.
  if (face & condense) font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
  if (face & extend) font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  return font;
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

void GetFNum(ConstStr255Param inName, SInt16* outFamilyID) {
  if (outFamilyID == nullptr) return;
  *outFamilyID = inName != nullptr ? NumberOfFamily(TextOfPascal(inName)) : static_cast<SInt16>(0);
}

void GetFontName(SInt16 inFamilyID, Str255 outName) {
  if (outName == nullptr) return;
  PascalOfText(FamilyOfNumber(inFamilyID), outName);
}

SInt16 GetSysFont() { return systemFont; }
SInt16 GetAppFont() { return applFont; }
SInt16 GetDefFontSize() { return 12; }
UInt32 TBFontGeneration() { return FontGeneration(); }

// Each output may be null and is then skipped; for an unknown ID none is written. The style
// reports bold or normal only, as ThemeFontSpec carries no other face.
OSStatus GetThemeFont(ThemeFontID inFontID, ScriptCode, Str255 outFontName, SInt16* outFontSize, UInt8* outStyle) {
  ThemeFontSpec spec;
  if (!ThemeFontOf(inFontID, &spec)) return paramErr;
  if (outFontName != nullptr) PascalOfText(spec.family, outFontName);
  if (outFontSize != nullptr) *outFontSize = static_cast<SInt16>(spec.pixels);
  if (outStyle != nullptr) *outStyle = spec.bold ? UInt8{bold} : UInt8{normal};
  return noErr;
}
