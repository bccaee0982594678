#include "Core/Text/CDoubleStr255.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>

CDoubleStr255::CDoubleStr255() = default;

CDoubleStr255::~CDoubleStr255() = default;

void CDoubleStr255::Assign(double inValue, UInt32 inIntDigits, UInt32 inDecimals, bool inShowPlus,
                           bool inPadWithSpaces) {
  // A value that is not a number shows as 0 rather than looping or printing garbage.
  if (!std::isfinite(inValue)) inValue = 0.0;
  std::string text;
  if (inValue < 0.0) {
    text += '-';
    inValue = -inValue;
  } else if (inShowPlus) {
    text += '+';
  }

  UInt32 digits = 0;
  for (double v = inValue; v >= 1.0; v /= 10.0) ++digits;
  if (digits < inIntDigits) text.append(std::min<UInt32>(inIntDigits - digits, 255), inPadWithSpaces ? ' ' : '0');

  const double integerPart = std::trunc(inValue);
  if (integerPart > 0.0) {
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), "%.0f", integerPart);
    text += buffer;
  }

  if (inDecimals > 0) {
    text += '.';
    const double fraction = inValue - integerPart;
    // The fraction truncated to the decimals asked for, leading zeros included. The product gets a
    // millionth of the last digit so that a fraction stored just below its decimal value (0.1 as
    // 0.0999...) is not shown one unit short.
    const UInt32 computed = std::min<UInt32>(inDecimals, 15);
    const double scale = std::pow(10.0, computed);
    double scaled = std::floor(fraction * scale + 1e-6);
    if (scaled >= scale) scaled = scale - 1.0;
    if (scaled < 0.0) scaled = 0.0;
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%0*.0f", static_cast<int>(computed), scaled);
    text += buffer;
    if (inDecimals > computed) text.append(std::min<UInt32>(inDecimals - computed, 255), '0');
  }
  LStr255::Assign(text.c_str());
}
