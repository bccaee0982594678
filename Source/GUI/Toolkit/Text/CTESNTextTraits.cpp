/*
 * Supplies the application's own style table to the shared lookup in CAppTextTraits. The override
 * only chooses the table; searching, font checks, keeping built styles and copying all happen in
 * the base class.
 */
#include "GUI/Toolkit/Text/CTESNTextTraits.h"

#include <iterator>

#include "Toolbox/Appearance.h"

namespace {

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kLightGrey{56320, 56320, 56320};
constexpr RGBColor kRed{65535, 0, 0};
constexpr RGBColor kCyan{26112, 65535, 65535};
constexpr RGBColor kWhite{65535, 65535, 65535};
constexpr RGBColor kDarkGrey{17408, 17408, 17408};
constexpr RGBColor kMidGrey{43520, 43520, 43520};
constexpr RGBColor kGreen{0, 21760, 0};

// Named once so that each entry using the light family also carries its fallback; an entry without
// one would drop straight to the system family.
constexpr const char* kLight = "Helvetica Neue Light";
constexpr const char* kLightFallback = "Helvetica";

// Keep the IDs ascending and unique, since the lookup is a binary search. A gap such as 143 gives
// no style. The last column matters at small sizes: 140 and 141 are both 9-point Verdana, but 140
// keeps its antialiasing and 141 loses it. Entry 216 names no family, so its size of 0 is replaced
// by the theme's.
constexpr CAppTextTraits::TableEntry kTable[] = {
    {133, kLight, kLightFallback, 0, 20, kLightGrey, 0, 1, false},
    {134, kLight, kLightFallback, 0, 12, kLightGrey, 0, 1, false},
    {135, "Verdana", nullptr, 0, 10, kLightGrey, 0, 1, false},
    {140, "Verdana", nullptr, 0, 9, kBlack, 0, 1, false},
    {141, "Verdana", nullptr, 0, 9, kBlack, -1, 1, true},
    {142, "Geneva", nullptr, 0, 9, kRed, 0, 1, true},
    {144, "Verdana", nullptr, 0, 9, kCyan, 0, 1, true},
    {145, "Arial", nullptr, 0, 9, kWhite, 0, 1, true},
    {146, "Geneva", nullptr, 0, 9, kWhite, 0, -1, true},
    {200, "Helvetica", nullptr, 0, 10, kLightGrey, 0, 1, true},
    {201, "Verdana", nullptr, 0, 9, kDarkGrey, 0, 1, true},
    {202, kLight, kLightFallback, 0, 16, kLightGrey, -1, 1, false},
    {203, "Monaco", nullptr, 0, 9, kMidGrey, 0, 1, false},
    {204, "Verdana", nullptr, 0, 18, kCyan, -1, 1, false},
    {205, "Geneva", nullptr, 0, 9, kCyan, 0, 1, true},
    {206, "Geneva", nullptr, 0, 9, kRed, 0, 1, true},
    {207, "Geneva", nullptr, 0, 9, kCyan, 0, 1, true},
    {209, "Verdana", nullptr, 0, 9, kBlack, -1, 1, false},
    {210, "Verdana", nullptr, 0, 9, kGreen, -1, 1, false},
    {211, "Geneva", nullptr, 0, 9, kMidGrey, 0, 0, true},
    {212, "Geneva", nullptr, 0, 9, kMidGrey, 0, -1, true},
    {214, "Verdana", nullptr, 0, 9, kBlack, 0, 1, false},
    {215, "Verdana", nullptr, 0, 9, kGreen, 0, 1, false},
    {216, nullptr, nullptr, kThemeSystemFont, 0, kBlack, 0, 0, true},
    {1000, "Verdana", nullptr, 0, 10, kDarkGrey, 0, 1, true},
    {1001, "Verdana", nullptr, 0, 10, kDarkGrey, 0, 1, true},
};

}  // namespace

CAppTextTraits* CTESNTextTraits::CreateCAppTextTraitsByID(SInt32 inID) {
  return CreateFromTable(kTable, std::size(kTable), inID);
}
