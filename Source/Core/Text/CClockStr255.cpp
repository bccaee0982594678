#include "Core/Text/CClockStr255.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <utility>

#include "Core/Text/CStrUtilities.h"
#include "CoreFoundation/CFString.h"

CClockStr255::CClockStr255() { Assign(SInt32{0}); }

CClockStr255::CClockStr255(SInt32 inMilliseconds) { Assign(inMilliseconds); }

CClockStr255::~CClockStr255() = default;

void CClockStr255::Assign(SInt32 inMilliseconds) {
  if (inMilliseconds < 0) inMilliseconds = 0;
  const SInt32 hours = inMilliseconds / 3600000;
  const SInt32 minutes = (inMilliseconds / 60000) % 60;
  const SInt32 seconds = (inMilliseconds / 1000) % 60;
  const SInt32 millis = inMilliseconds % 1000;
  // Formatted in place, without a format string: the rulers and the drawers show a clock text on every
  // redraw of a time, a playing position's thirty times a second. "%02d:%02d:%02d:%03d", of which the
  // clock fields show the first 12 characters.
  char text[32];
  char* at = text;
  if (hours < 10) *at++ = '0';
  at = std::to_chars(at, text + sizeof(text), hours).ptr;
  for (const auto& [value, digits] : {std::pair{minutes, 2}, std::pair{seconds, 2}, std::pair{millis, 3}}) {
    *at++ = ':';
    SInt32 rest = value;
    for (int digit = digits - 1; digit >= 0; --digit, rest /= 10) at[digit] = char('0' + rest % 10);
    at += digits;
  }
  LStr255::Assign(text, UInt32(std::min<std::ptrdiff_t>(at - text, 12)));
}
