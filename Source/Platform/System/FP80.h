// The 80-bit extended format of AIFF sample rates: the ten bytes as they lie in the file (big-endian:
// sign and 15-bit exponent, then the 64-bit mantissa with its explicit integer bit). Callers never swap.
#pragma once

#include "System/MacTypes.h"

struct extended80 {
  UInt8 bytes[10];
};
static_assert(sizeof(extended80) == 10);

// Exact: every double has an 80-bit form.
void dtox80(const double* x, extended80* x80);
// Rounded to the nearest double (ties to even); keeps signed zeros, infinities and NaNs; values beyond
// the double range become infinite, values below its smallest subnormal become zero; unnormal and
// denormal encodings are read by their value.
double x80tod(const extended80* x80);
