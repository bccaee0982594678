#include "Core/Text/CClockStr255.h"

#include <cstdio>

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
  // Formatted in place: the rulers and the drawers show a clock text on every redraw of a time.
  char text[64] = "";
  std::snprintf(text, sizeof(text), "%02d:%02d:%02d:%03d", int(hours), int(minutes), int(seconds), int(millis));
  text[12] = 0;
  LStr255::Assign(text);
}
