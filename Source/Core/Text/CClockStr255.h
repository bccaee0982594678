// A length-prefixed clock text "hh:mm:ss:mmm" of a time in milliseconds.
#pragma once

#include "ClassLib/LStr255.h"

class CClockStr255 : public LStr255 {
public:
  CClockStr255();
  explicit CClockStr255(SInt32 inMilliseconds);
  CClockStr255(const CClockStr255& inOther) = default;
  CClockStr255& operator=(const CClockStr255& inOther) = default;
  virtual ~CClockStr255();

  // Hours (not reduced), minutes, seconds, milliseconds; a negative time shows 0. At most the first 12
  // characters are kept, so 100 hours or more lose the last digit.
  void Assign(SInt32 inMilliseconds);
  using LStr255::Assign;
};
