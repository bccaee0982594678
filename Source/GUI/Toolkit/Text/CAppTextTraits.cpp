/*
 * Builds text styles from tables and hands out copies of them. A request by ID goes through the
 * installed factory, whose virtual lookup passes its own table to CreateFromTable; that finds the
 * entry, has CreateFromEntry build its style, and keeps the result in the factory. The caller gets
 * a fresh copy. Kept styles are dropped when the font generation changes. A factory has to be
 * installed before the free function at the end can give a style.
 */
#include "GUI/Toolkit/Text/CAppTextTraits.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "Core/Errors/ResultCodes.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Fonts.h"

namespace {

constexpr SInt16 kFontSubstituted = -66;     // the Font Manager's font-substitution code
constexpr UInt8 kCondensedStyle = 0x20;
constexpr UInt8 kExtendedStyle = 0x40;
constexpr float kSmallFontSize = 10.0f;      // the small-font rule's limit, in points

// Returned by reference, so that the install and dispose methods can write the one slot that the
// lookup reads. It is null until a factory is installed.
CAppTextTraits*& Factory() {
  static CAppTextTraits* sFactory = nullptr;
  return sFactory;
}

// Copies the length byte and the characters it counts, not the whole 256 bytes. memmove keeps it
// correct when both names are the same buffer.
void CopyName(const unsigned char* inName, unsigned char* outName) {
  if (inName == nullptr) {
    outName[0] = 0;
    return;
  }
  std::memmove(outName, inName, 1 + static_cast<size_t>(inName[0]));
}

// The length must fit in one byte, so text beyond 255 characters is cut off.
void PutName(const char* inText, Str255 outName) {
  const size_t length = std::min<size_t>(std::strlen(inText), 255);
  outName[0] = static_cast<UInt8>(length);
  std::memcpy(outName + 1, inText, length);
}

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{65535, 65535, 65535};
constexpr RGBColor kLightGrey{56320, 56320, 56320};

// The generic table of the toolkit; the application's replaces it (CTESNTextTraits).
constexpr CAppTextTraits::TableEntry kGenericTable[] = {
    {128, nullptr, nullptr, kThemeSystemFont, 0, kBlack, 0, 0, true},
    {129, nullptr, nullptr, kThemeApplicationFont, 0, kBlack, 0, 0, true},
    {130, "Geneva", nullptr, 0, 9, kBlack, 0, 0, true},
    {131, nullptr, nullptr, kThemeSystemFont, 0, kBlack, 0, 1, true},
    {132, "Geneva", nullptr, 0, 9, kBlack, 0, 1, false},
    {134, nullptr, nullptr, kThemeSystemFont, 0, kBlack, 0, 0, true},
    {135, nullptr, nullptr, kThemeSystemFont, 0, kBlack, 0, -1, true},
    {136, "Geneva", nullptr, 0, 9, kBlack, 0, -1, false},
    {137, "Geneva", nullptr, 0, 9, kBlack, 0, 0, false},
    {138, "Geneva", nullptr, 0, 9, kWhite, 0, 0, false},
    {139, "Geneva", nullptr, 0, 9, kWhite, 0, 1, false},
    {146, "Geneva", nullptr, 0, 9, kWhite, 0, -1, false},
    {300, "Verdana", nullptr, 0, 9, kBlack, 0, 1, false},
    {301, "Verdana", nullptr, 0, 9, kBlack, 0, -1, false},
    {302, "Verdana", nullptr, 0, 9, kBlack, 0, 0, false},
    {303, "Verdana", nullptr, 0, 9, kLightGrey, 0, 1, false},
    {304, "Verdana", nullptr, 0, 9, kLightGrey, 0, -1, false},
    {305, "Verdana", nullptr, 0, 9, kLightGrey, 0, 0, false},
};

}  // namespace

// The transform has no initial value in the class, so every constructor has to set it.
CAppTextTraits::CAppTextTraits() : mTransform(CGAffineTransformIdentity) {}

// Only the style's fields are taken over: the copy starts with no kept styles of its own. The map
// of unique pointers also rules out a generated copy constructor.
CAppTextTraits::CAppTextTraits(const CAppTextTraits& inOther) : mTransform(CGAffineTransformIdentity) {
  *this = inOther;
}

CAppTextTraits& CAppTextTraits::operator=(const CAppTextTraits& inOther) {
  // The style's fields only: what a factory keeps of its tables stays its own.
  if (this == &inOther) return *this;
  // A field added to the style must be added here too, or the copies that CreateFromTable hands
  // out will carry its default instead.
  CopyName(inOther.mName, mName);
  mSize = inOther.mSize;
  mSpacing = inOther.mSpacing;
  mEncoding = inOther.mEncoding;
  mMode = inOther.mMode;
  mTransform = inOther.mTransform;
  mColor = inOther.mColor;
  mJust = inOther.mJust;
  mAllowAntiAliasing = inOther.mAllowAntiAliasing;
  return *this;
}

CAppTextTraits::~CAppTextTraits() = default;

CAppTextTraits* CAppTextTraits::CreateCAppTextTraitsByID(SInt32 inID) {
  return CreateFromTable(kGenericTable, std::size(kGenericTable), inID);
}

// Values are stored as given, with no range check.
SInt16 CAppTextTraits::Initialize(const unsigned char* inName, float inSize, float inSpacing, CGTextEncoding inEncoding,
                                  CGTextDrawingMode inMode, CGAffineTransform inTransform, const RGBColor* inColor,
                                  SInt16 inJust, UInt8 inAllowAntiAliasing) {
  CopyName(inName, mName);
  mSize = inSize;
  mSpacing = inSpacing;
  mEncoding = inEncoding;
  mMode = inMode;
  mTransform = inTransform;
  if (inColor != nullptr) mColor = *inColor;
  mJust = inJust;
  mAllowAntiAliasing = inAllowAntiAliasing;
  return 0;
}

SInt16 CAppTextTraits::SetName(const unsigned char* inName) {
  CopyName(inName, mName);
  return 0;
}

SInt16 CAppTextTraits::SetSize(float inSize) {
  mSize = inSize;
  return 0;
}

SInt16 CAppTextTraits::SetSpacing(float inSpacing) {
  mSpacing = inSpacing;
  return 0;
}

SInt16 CAppTextTraits::SetTextEncoding(CGTextEncoding inEncoding) {
  mEncoding = inEncoding;
  return 0;
}

SInt16 CAppTextTraits::SetTextAffineTransform(CGAffineTransform inTransform) {
  mTransform = inTransform;
  return 0;
}

SInt16 CAppTextTraits::SetRGBColor(const RGBColor* inColor) {
  if (inColor == nullptr) return kResultBadValue;
  mColor = *inColor;
  return 0;
}

SInt16 CAppTextTraits::SetJust(SInt16 inJust) {
  mJust = inJust;
  return 0;
}

SInt16 CAppTextTraits::SetAllowAntiAliasing(UInt8 inAllow) {
  mAllowAntiAliasing = inAllow;
  return 0;
}

// The buffer must have room for the length byte and up to 255 characters.
SInt16 CAppTextTraits::GetName(unsigned char* outName) {
  if (outName == nullptr) return kResultBadValue;
  CopyName(mName, outName);
  return 0;
}

SInt16 CAppTextTraits::GetRGBColor(RGBColor* outColor) {
  if (outColor == nullptr) return kResultBadValue;
  *outColor = mColor;
  return 0;
}

CAppTextTraits* CAppTextTraits::GetCAppTextTraits() { return Factory(); }

// The new factory is in place before the old one is deleted. Installing the same object again
// deletes nothing, and null just removes the current one. The object must come from new, since it
// is deleted here or on disposal.
SInt16 CAppTextTraits::AssignCAppTextTraitsStaticInstance(CAppTextTraits* inFactory) {
  CAppTextTraits* previous = Factory();
  Factory() = inFactory;
  if (previous != inFactory) delete previous;
  return 0;
}

void CAppTextTraits::DisposeCAppTextTraitsStaticInstance() {
  delete Factory();
  // Emptying the slot keeps a later call from deleting the same object again, and lets lookups see
  // that there is no factory.
  Factory() = nullptr;
}

Boolean CAppTextTraits::AllowAntiAliasingForSmallFonts() { return false; }

// The buffer must be a full Str255, because the system family's name may be longer than the one
// passed in.
SInt16 CAppTextTraits::CheckFontName(unsigned char* ioName) {
  if (ioName == nullptr) return kResultBadValue;
  SInt16 family = GetSysFont();
  GetFNum(ioName, &family);
  // Only a number above 0 counts as a family found.
  if (family > 0) return 0;
  GetFontName(GetSysFont(), ioName);
  return kFontSubstituted;
}

// The whole byte is compared, not single bits: 0x20 gives -1, but 0x21 or 0x60 gives 0.
float CAppTextTraits::SpacingOfThemeStyle(UInt8 inStyle) {
  if (inStyle == kCondensedStyle) return -1.0f;
  if (inStyle == kExtendedStyle) return 1.0f;
  return 0.0f;
}

// The limit is inclusive: a style of 9 or 10 points loses its antialiasing, one of 12 keeps it. A
// style that already forbids it is left alone.
void CAppTextTraits::ApplySmallFontRule(CAppTextTraits& ioStyle) {
  if (ioStyle.GetSize() <= kSmallFontSize && ioStyle.GetAllowAntiAliasing() != 0) {
    ioStyle.SetAllowAntiAliasing(AllowAntiAliasingForSmallFonts() ? 1 : 0);
  }
}

CAppTextTraits* CAppTextTraits::CreateFromEntry(const TableEntry& inEntry) {
  CAppTextTraits* style = new (std::nothrow) CAppTextTraits;
  if (style == nullptr) return nullptr;
  Str255 name = {0};
  // The entry's size and spacing hold for a named family; the theme branch below replaces both.
  float size = inEntry.size;
  float spacing = inEntry.spacing;
  if (inEntry.font != nullptr) {
    PutName(inEntry.font, name);
    // The failed check has already put the system family's name in the buffer, so the fallback is
    // written afresh. Its own result can be ignored: if "Helvetica" is missing as well, the name
    // is again the system family's.
    if (CheckFontName(name) == kFontSubstituted && inEntry.fallback != nullptr) {
      PutName(inEntry.fallback, name);
      CheckFontName(name);
    }
  } else {
    SInt16 themeSize = 0;
    UInt8 themeStyle = 0;
    GetThemeFont(inEntry.themeFont, -1, name, &themeSize, &themeStyle);
    size = static_cast<float>(themeSize);
    spacing = SpacingOfThemeStyle(themeStyle);
  }
  // Antialiasing starts as allowed, and the null colour leaves the default until the next call
  // sets the entry's.
  style->Initialize(name, size, 0.0f, kCGEncodingMacRoman, kCGTextFill, CGAffineTransformIdentity, nullptr, 1, 1);
  style->SetRGBColor(&inEntry.color);
  style->SetSpacing(spacing);
  style->SetJust(inEntry.just);
  // This comes last because the rule reads the size and the antialiasing flag set above.
  if (inEntry.smallFontRule) ApplySmallFontRule(*style);
  return style;
}

// The search is binary, so a table out of order could hide IDs it holds.
CAppTextTraits* CAppTextTraits::CreateFromTable(const TableEntry* inTable, size_t inCount, SInt32 inID) {
  const TableEntry* end = inTable + inCount;
  const TableEntry* entry =
      std::lower_bound(inTable, end, inID, [](const TableEntry& inEntry, SInt32 inKey) { return inEntry.id < inKey; });
  // The search gives the first entry not below the ID, which need not match: in the generic table
  // 133 lands on 134 and gives null, and 306 runs off the end.
  if (entry == end || entry->id != inID) return nullptr;
  // What was built is kept while the families stay as they were; a change builds every style anew.
  const UInt32 generation = TBFontGeneration();
  // Kept styles hold family names already substituted, so a change in the installed fonts can make
  // them out of date.
  if (generation != mBuiltGeneration) {
    mBuilt.clear();
    mBuiltGeneration = generation;
  }
  // The lookup adds an empty slot for a new ID. If building fails the slot stays empty, and the
  // next call tries again.
  auto& built = mBuilt[inID];
  if (built == nullptr) {
    built.reset(CreateFromEntry(*entry));
    if (built == nullptr) return nullptr;
  }
  // The kept style stays with the factory; the caller can change or delete its copy without
  // touching it.
  return new (std::nothrow) CAppTextTraits(*built);
}

CAppTextTraits* CreateCAppTextTraitsByID(SInt32 inID) {
  CAppTextTraits* factory = CAppTextTraits::GetCAppTextTraits();
  return factory != nullptr ? factory->CreateCAppTextTraitsByID(inID) : nullptr;
}
