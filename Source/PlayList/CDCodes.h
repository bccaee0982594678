// The forms of the disc's EAN/UPC code and of a track's ISRC, and the catalogue number a disc code
// becomes. Pure checks; the burner's CheckEANCode and CheckISRCCode show their messages.
#pragma once

#include <string>
#include <string_view>

namespace CDCodes {

enum class Verdict { kValid, kTooShort, kTooLong, kInvalid };

// 12 (UPC) or 13 (EAN) digits.
Verdict CheckEAN(std::string_view inCode);
// 12 characters: 2 capital letters (country), 3 capital letters or digits (owner), 7 digits (year and
// serial number).
Verdict CheckISRC(std::string_view inCode);

// The 13-digit media catalogue number of a valid code (a UPC gets a leading '0'); empty for an empty
// or invalid code.
std::string CatalogNumber(std::string_view inCode);

}  // namespace CDCodes
