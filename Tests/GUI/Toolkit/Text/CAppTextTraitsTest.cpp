// The text styles: every ID of the application's and the generic table with every table font installed,
// the IDs neither holds, the fallbacks when fonts are missing (also after styles were built with them), the
// theme style's spacing, the small-font rule, the setters' null checks and the factory's ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "GUI/Toolkit/Text/CTESNTextTraits.h"
#include "Toolbox/Fonts.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Asks the style factory for styles by ID and compares what each returned object reports, getter
// by getter, with a row of expected values. The fixture installs a CTESNTextTraits as the static
// factory before each test, so the free function CreateCAppTextTraitsByID answers from the
// application's table, while the member function of a plain CAppTextTraits answers from the
// generic one. Tests that depend on fonts first set the installed list through TBTest, since the
// family a style reports follows that list. A returned style belongs to the test, which deletes
// it; the factory belongs to the class.
const std::vector<std::string> kTableFonts = {"Helvetica Neue Light", "Helvetica", "Verdana", "Geneva", "Monaco",
                                              "Arial"};

// Asked at run time, so no expectation depends on which family the system uses. A Str255 holds its
// length in byte 0 and the text from byte 1, hence name + 1 with name[0] as the count.
std::string SystemFamily() {
  Str255 name = {0};
  GetFontName(GetSysFont(), name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::string NameOf(CAppTextTraits& inStyle) {
  Str255 name = {0};
  inStyle.GetName(name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// One row is everything ExpectStyle compares. In just, 1 is centred, -1 right and 0 left.
struct Expected {
  SInt32 id;
  const char* font;  // null: the system family (the theme font)
  float size;        // 0: the theme's size (13 system, 12 application)
  RGBColor color;
  float spacing;
  SInt16 just;
  bool antialiased;
};

// Channels run from 0 to 65535. The partial ones hold a byte value in the high byte and zero in
// the low one: 56320 is 220 * 256, or 0xDC00, not 0xDCDC, so an implementation that widens bytes
// by repeating them would fail the exact comparison.
constexpr RGBColor kK{0, 0, 0};
constexpr RGBColor kL{56320, 56320, 56320};
constexpr RGBColor kR{65535, 0, 0};
constexpr RGBColor kC{26112, 65535, 65535};
constexpr RGBColor kW{65535, 65535, 65535};
constexpr RGBColor kD{17408, 17408, 17408};
constexpr RGBColor kM{43520, 43520, 43520};
constexpr RGBColor kG{0, 21760, 0};

// IDs 134, 135 and 146 also stand in the generic table with other values. ID 134 is 12-point
// Helvetica Neue Light here but the 13-point system font there, so an answer from the wrong table
// is noticed.
const Expected kApplication[] = {
    {133, "Helvetica Neue Light", 20, kL, 0, 1, true}, {134, "Helvetica Neue Light", 12, kL, 0, 1, true},
    {135, "Verdana", 10, kL, 0, 1, true},              {140, "Verdana", 9, kK, 0, 1, true},
    {141, "Verdana", 9, kK, -1, 1, false},             {142, "Geneva", 9, kR, 0, 1, false},
    {144, "Verdana", 9, kC, 0, 1, false},              {145, "Arial", 9, kW, 0, 1, false},
    {146, "Geneva", 9, kW, 0, -1, false},              {200, "Helvetica", 10, kL, 0, 1, false},
    {201, "Verdana", 9, kD, 0, 1, false},              {202, "Helvetica Neue Light", 16, kL, -1, 1, true},
    {203, "Monaco", 9, kM, 0, 1, true},                {204, "Verdana", 18, kC, -1, 1, true},
    {205, "Geneva", 9, kC, 0, 1, false},               {206, "Geneva", 9, kR, 0, 1, false},
    {207, "Geneva", 9, kC, 0, 1, false},               {209, "Verdana", 9, kK, -1, 1, true},
    {210, "Verdana", 9, kG, -1, 1, true},              {211, "Geneva", 9, kM, 0, 0, false},
    {212, "Geneva", 9, kM, 0, -1, false},              {214, "Verdana", 9, kK, 0, 1, true},
    {215, "Verdana", 9, kG, 0, 1, true},               {216, nullptr, 13, kK, 0, 0, true},
    {1000, "Verdana", 10, kD, 0, 1, false},            {1001, "Verdana", 10, kD, 0, 1, false},
};

const Expected kGeneric[] = {
    {128, nullptr, 13, kK, 0, 0, true},    {129, nullptr, 12, kK, 0, 0, true},    {130, "Geneva", 9, kK, 0, 0, false},
    {131, nullptr, 13, kK, 0, 1, true},    {132, "Geneva", 9, kK, 0, 1, true},    {134, nullptr, 13, kK, 0, 0, true},
    {135, nullptr, 13, kK, 0, -1, true},   {136, "Geneva", 9, kK, 0, -1, true},   {137, "Geneva", 9, kK, 0, 0, true},
    {138, "Geneva", 9, kW, 0, 0, true},    {139, "Geneva", 9, kW, 0, 1, true},    {146, "Geneva", 9, kW, 0, -1, true},
    {300, "Verdana", 9, kK, 0, 1, true},   {301, "Verdana", 9, kK, 0, -1, true},  {302, "Verdana", 9, kK, 0, 0, true},
    {303, "Verdana", 9, kL, 0, 1, true},   {304, "Verdana", 9, kL, 0, -1, true},  {305, "Verdana", 9, kL, 0, 0, true},
};

class CAppTextTraitsTest : public ::testing::Test {
protected:
  // The class takes ownership of the new factory, so nothing here keeps or deletes the pointer.
  void SetUp() override { CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CTESNTextTraits); }
  // Also runs after tests that have already disposed the factory, so it relies on a second
  // disposal doing nothing.
  void TearDown() override { CAppTextTraits::DisposeCAppTextTraitsStaticInstance(); }

  // The ASSERT leaves only this helper, not the calling test. The caller then deletes the null
  // pointer, which C++ permits, and goes on to the next row.
  void ExpectStyle(CAppTextTraits* inStyle, const Expected& inRow) {
    ASSERT_NE(inStyle, nullptr);
    EXPECT_EQ(NameOf(*inStyle), inRow.font != nullptr ? inRow.font : SystemFamily());
    EXPECT_EQ(inStyle->GetSize(), inRow.size);
    // Starts at a colour that no row uses; with zeros, a getter that wrote nothing would pass
    // every black row.
    RGBColor color{1, 1, 1};
    EXPECT_EQ(inStyle->GetRGBColor(&color), 0);
    EXPECT_EQ(color.red, inRow.color.red);
    EXPECT_EQ(color.green, inRow.color.green);
    EXPECT_EQ(color.blue, inRow.color.blue);
    EXPECT_EQ(inStyle->GetSpacing(), inRow.spacing);
    EXPECT_EQ(inStyle->GetJust(), inRow.just);
    EXPECT_EQ(inStyle->GetAllowAntiAliasing() != 0, inRow.antialiased);
    EXPECT_EQ(inStyle->GetTextEncoding(), kCGEncodingMacRoman);
    EXPECT_EQ(inStyle->GetTextDrawingMode(), kCGTextFill);
    EXPECT_TRUE(CGAffineTransformIsIdentity(inStyle->GetTextAffineTransform()));
  }
};

TEST_F(CAppTextTraitsTest, EveryIDOfBothTablesWithEveryTableFontInstalled) {
  TBTest::SetInstalledFonts(kTableFonts);
  for (const Expected& row : kApplication) {
    SCOPED_TRACE(row.id);
    CAppTextTraits* style = CreateCAppTextTraitsByID(row.id);
    ExpectStyle(style, row);
    delete style;
  }
  CAppTextTraits generic;
  for (const Expected& row : kGeneric) {
    SCOPED_TRACE(row.id);
    CAppTextTraits* style = generic.CreateCAppTextTraitsByID(row.id);
    ExpectStyle(style, row);
    delete style;
  }
}

TEST_F(CAppTextTraitsTest, IDsATableDoesNotHoldGiveNoStyle) {
  // IDs 130, 132 and 136 to 139 exist in the generic table, so this also proves that the
  // application's factory does not fall back on it.
  for (SInt32 id : {0, 130, 132, 136, 137, 138, 139, 143, 147, 199, 208, 213, 217, 999, 1002, -5}) {
    EXPECT_EQ(CreateCAppTextTraitsByID(id), nullptr) << id;
  }
  CAppTextTraits generic;
  // The same in the other direction: 133, 140, 216 and 1000 are held only by the application's
  // table. 127, 299 and 306 lie just outside the generic ranges.
  for (SInt32 id : {127, 133, 140, 147, 216, 299, 306, 1000}) EXPECT_EQ(generic.CreateCAppTextTraitsByID(id), nullptr) << id;
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
  EXPECT_EQ(CreateCAppTextTraitsByID(133), nullptr);  // no factory
}

TEST_F(CAppTextTraitsTest, MissingFontsFallBackToHelveticaThenToTheSystemFamily) {
  struct Case {
    const char* name;
    std::vector<std::string> installed;
    SInt32 id;
    const char* family;  // null: the system family
    float size;
  };
  const Case cases[] = {
      {"light missing 133", {"Helvetica", "Geneva"}, 133, "Helvetica", 20},
      {"light missing 134", {"Helvetica"}, 134, "Helvetica", 12},
      {"light missing 202", {"Helvetica"}, 202, "Helvetica", 16},
      {"both missing 133", {"Geneva"}, 133, nullptr, 20},
      {"both missing 202", {}, 202, nullptr, 16},
      {"Geneva missing 142", {"Verdana"}, 142, nullptr, 9},
  };
  // The factory built its styles with every font there first: what it keeps must follow the change.
  TBTest::SetInstalledFonts(kTableFonts);
  for (SInt32 id : {133, 134, 142, 202}) delete CreateCAppTextTraitsByID(id);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Changes the fonts under a living factory; SetUp ran once for the whole loop, so later cases
    // meet whatever the factory kept from earlier ones.
    TBTest::SetInstalledFonts(c.installed);
    CAppTextTraits* style = CreateCAppTextTraitsByID(c.id);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(NameOf(*style), c.family != nullptr ? c.family : SystemFamily());
    EXPECT_EQ(style->GetSize(), c.size);
    delete style;
  }
  // With no font at all, style 142 loses Geneva but must keep its own red: the fallback replaces
  // the family, not the rest of the style.
  TBTest::SetInstalledFonts({});
  CAppTextTraits* red = CreateCAppTextTraitsByID(142);
  ASSERT_NE(red, nullptr);
  RGBColor color{};
  red->GetRGBColor(&color);
  EXPECT_EQ(color.red, 65535);
  EXPECT_EQ(color.green, 0);
  delete red;
}

TEST_F(CAppTextTraitsTest, CheckFontNameKeepsAnInstalledNameAndReplacesAnyOther) {
  TBTest::SetInstalledFonts({"Verdana"});
  Str255 name = {7, 'V', 'e', 'r', 'd', 'a', 'n', 'a'};
  EXPECT_EQ(CAppTextTraits::CheckFontName(name), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Verdana");
  Str255 other = {7, 'v', 'e', 'r', 'd', 'a', 'n', 'a'};  // the exact name only
  // The name is replaced in place even though the result is not 0, so a caller that gets -66 still
  // holds a usable family name. The buffer must be a full Str255, as the replacement can be longer
  // than the name passed in.
  EXPECT_EQ(CAppTextTraits::CheckFontName(other), -66);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(other + 1), other[0]), SystemFamily());
  EXPECT_EQ(CAppTextTraits::CheckFontName(nullptr), kResultBadValue);
}

TEST_F(CAppTextTraitsTest, TheThemeStyleGivesTheSpacingAndSmallFontsLoseAntialiasing) {
  EXPECT_EQ(CAppTextTraits::SpacingOfThemeStyle(0x20), -1.0f);
  EXPECT_EQ(CAppTextTraits::SpacingOfThemeStyle(0x40), 1.0f);
  // The whole value is compared, not a single bit: 0x21 contains 0x20 and still gives no spacing.
  EXPECT_EQ(CAppTextTraits::SpacingOfThemeStyle(0x21), 0.0f);
  EXPECT_EQ(CAppTextTraits::SpacingOfThemeStyle(0x00), 0.0f);
  // The rule tested below depends on this being off.
  EXPECT_FALSE(CAppTextTraits::AllowAntiAliasingForSmallFonts());
  struct Case {
    float size;
    UInt8 allowed, after;
  };
  // The limit of 10 is inclusive: 10 loses antialiasing and 10.5 keeps it. The last case shows
  // that a small style already switched off stays off.
  for (const Case& c : {Case{10, 1, 0}, Case{9, 1, 0}, Case{10.5f, 1, 1}, Case{11, 1, 1}, Case{10, 0, 0}}) {
    CAppTextTraits style;
    style.SetSize(c.size);
    style.SetAllowAntiAliasing(c.allowed);
    CAppTextTraits::ApplySmallFontRule(style);
    EXPECT_EQ(style.GetAllowAntiAliasing(), c.after) << c.size;
  }
}

TEST_F(CAppTextTraitsTest, NullColoursAreRefusedOrLeaveTheColour) {
  CAppTextTraits style;
  const RGBColor blue{0, 0, 65535};
  // Set first, so that the null colour given to Initialize below has a recognisable colour to
  // leave alone.
  EXPECT_EQ(style.SetRGBColor(&blue), 0);
  EXPECT_EQ(style.SetRGBColor(nullptr), kResultBadValue);
  EXPECT_EQ(style.GetRGBColor(nullptr), kResultBadValue);
  const Str255 name = {4, 'M', 'o', 'n', 'o'};
  EXPECT_EQ(style.Initialize(name, 9, 1, kCGEncodingMacRoman, kCGTextFill, CGAffineTransformIdentity, nullptr, -1, 0), 0);
  RGBColor color{};
  style.GetRGBColor(&color);
  EXPECT_EQ(color.blue, 65535);
  EXPECT_EQ(color.red, 0);
  EXPECT_EQ(NameOf(style), "Mono");
  EXPECT_EQ(style.GetJust(), -1);
  // A copy is the style alone.
  CAppTextTraits copy(style);
  EXPECT_EQ(NameOf(copy), "Mono");
  // The 1 passed to Initialize as its third argument, carried over by the copy.
  EXPECT_EQ(copy.GetSpacing(), 1.0f);
}

// Counts its deletions in an int outside the object, since the object itself is gone when the test
// looks. The class deletes it through a CAppTextTraits pointer, which reaches this destructor
// because the base's is virtual.
class CountedFactory : public CAppTextTraits {
public:
  explicit CountedFactory(int* ioDeleted) : mDeleted(ioDeleted) {}
  ~CountedFactory() override { ++*mDeleted; }

private:
  // Not owned; the int must outlive every factory that points to it.
  int* mDeleted;
};

TEST_F(CAppTextTraitsTest, ASecondFactoryDeletesTheFirstAndDisposingTwiceIsHarmless) {
  int deleted = 0;
  auto* first = new CountedFactory(&deleted);
  // This also deletes the factory that SetUp installed, which is not a counted one.
  EXPECT_EQ(CAppTextTraits::AssignCAppTextTraitsStaticInstance(first), 0);
  EXPECT_EQ(CAppTextTraits::GetCAppTextTraits(), first);
  // Deleting the old factory without comparing the pointers first would leave the static instance
  // pointing at freed memory.
  EXPECT_EQ(CAppTextTraits::AssignCAppTextTraitsStaticInstance(first), 0);  // the same one stays
  EXPECT_EQ(deleted, 0);
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CountedFactory(&deleted));
  EXPECT_EQ(deleted, 1);
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
  // The second call finds no factory; the count stays at 2, one for each CountedFactory.
  CAppTextTraits::DisposeCAppTextTraitsStaticInstance();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(CAppTextTraits::GetCAppTextTraits(), nullptr);
  // The generic table answers through a plain factory.
  CAppTextTraits::AssignCAppTextTraitsStaticInstance(new CAppTextTraits);
  // ID 130 is held only by the generic table, so a style here proves which table answered.
  CAppTextTraits* style = CreateCAppTextTraitsByID(130);
  EXPECT_NE(style, nullptr);
  delete style;
}

}  // namespace
