// A length-prefixed text of a number with a fixed count of integer digits and decimals, for rulers,
// marker lists and numeric fields.
#pragma once

#include "ClassLib/LStr255.h"

class CDoubleStr255 : public LStr255 {
public:
  CDoubleStr255();
  virtual ~CDoubleStr255();

  // "-" for a negative value, else "+" when showPlus; fill characters ("0", or spaces) up to intDigits
  // integer digits (a magnitude below 1 counts none); the integer part when above 0; then, with decimals,
  // "." and the fraction truncated to that many digits.
  void Assign(double inValue, UInt32 inIntDigits, UInt32 inDecimals, bool inShowPlus, bool inPadWithSpaces);
  using LStr255::Assign;
};
