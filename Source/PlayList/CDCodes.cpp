/*
 * Checks disc and track codes by length first and then by character, so a code of the wrong length
 * is reported as such whatever it contains.
 */
#include "PlayList/CDCodes.h"

#include <algorithm>

namespace CDCodes {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

Verdict CheckEAN(std::string_view inCode) {
  if (inCode.size() < 12) return Verdict::kTooShort;
  if (inCode.size() > 13) return Verdict::kTooLong;
  return std::all_of(inCode.begin(), inCode.end(), IsDigit) ? Verdict::kValid : Verdict::kInvalid;
}

Verdict CheckISRC(std::string_view inCode) {
  if (inCode.size() < 12) return Verdict::kTooShort;
  if (inCode.size() > 12) return Verdict::kTooLong;
  for (size_t i = 0; i < inCode.size(); ++i) {
    const char c = inCode[i];
    // Positions 0-1 take capitals, 2-4 capitals or digits, 5-11 digits: "USAB12345678" passes,
    // "U1AB12345678" fails at the second character.
    const bool ok = i < 2 ? IsCapital(c) : i < 5 ? (IsCapital(c) || IsDigit(c)) : IsDigit(c);
    if (!ok) return Verdict::kInvalid;
  }
  return Verdict::kValid;
}

std::string CatalogNumber(std::string_view inCode) {
  if (CheckEAN(inCode) != Verdict::kValid) return {};
  // 12 digits get 13 - 12 = 1 zero in front, 13 digits get none: "012345678905" becomes
  // "0012345678905".
  std::string number(13 - inCode.size(), '0');
  number.append(inCode);
  return number;
}

}  // namespace CDCodes
