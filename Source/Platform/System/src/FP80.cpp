#include "System/FP80.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "System/ByteOrder.h"

namespace {

constexpr int kBias80 = 16383;

void Store(extended80* x80, bool negative, UInt16 exponent, UInt64 mantissa) {
  const UInt16 signAndExponent = static_cast<UInt16>((negative ? 0x8000 : 0) | (exponent & 0x7FFF));
  platform::byteorder::StoreBE16(x80->bytes, signAndExponent);
  platform::byteorder::StoreBE64(x80->bytes + 2, mantissa);
}

// m / 2^shift rounded to the nearest integer, ties to even (shift >= 1).
UInt64 ShiftRoundEven(UInt64 m, int shift) {
  if (shift >= 65) return 0;
  if (shift == 64) return m > (UInt64{1} << 63) ? 1 : 0;  // exactly half rounds to the even 0
  const UInt64 kept = m >> shift;
  const UInt64 rest = m & ((UInt64{1} << shift) - 1);
  const UInt64 half = UInt64{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1))) return kept + 1;
  return kept;
}

}  // namespace

void dtox80(const double* x, extended80* x80) {
  if (x == nullptr || x80 == nullptr) return;
  const UInt64 bits = std::bit_cast<UInt64>(*x);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const UInt64 fraction = bits & ((UInt64{1} << 52) - 1);
  if (exponent == 0x7FF) {  // infinity or NaN (the payload kept, the integer bit set)
    Store(x80, negative, 0x7FFF, (UInt64{1} << 63) | (fraction << 11));
    return;
  }
  if (exponent == 0) {
    if (fraction == 0) {
      Store(x80, negative, 0, 0);
      return;
    }
    // A subnormal double: normalised, since the 80-bit exponent reaches far lower.
    const int top = 63 - std::countl_zero(fraction);  // position of the leading bit
    Store(x80, negative, static_cast<UInt16>(top - 1074 + kBias80), fraction << (63 - top));
    return;
  }
  Store(x80, negative, static_cast<UInt16>(exponent - 1023 + kBias80), (UInt64{1} << 63) | (fraction << 11));
}

double x80tod(const extended80* x80) {
  if (x80 == nullptr) return 0.0;
  const UInt16 signAndExponent = platform::byteorder::LoadBE16(x80->bytes);
  UInt64 mantissa = platform::byteorder::LoadBE64(x80->bytes + 2);
  const bool negative = (signAndExponent & 0x8000) != 0;
  const int exponent = signAndExponent & 0x7FFF;
  const double sign = negative ? -1.0 : 1.0;

  if (exponent == 0x7FFF) {
    if ((mantissa & ~(UInt64{1} << 63)) == 0) return sign * std::numeric_limits<double>::infinity();
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
  }
  if (mantissa == 0) return negative ? -0.0 : 0.0;

  // The value is mantissa * 2^(e - bias - 63), with e = 1 for the denormal encoding. Normalise so that
  // the leading bit is bit 63; unbiased is then the exponent of that bit.
  const int leading = std::countl_zero(mantissa);
  mantissa <<= leading;
  const int unbiased = (exponent == 0 ? 1 : exponent) - kBias80 - leading;

  if (unbiased > 1023) return sign * std::numeric_limits<double>::infinity();
  if (unbiased >= -1022) {
    UInt64 kept = ShiftRoundEven(mantissa, 11);  // 53 significant bits (or 2^53 after a carry)
    return sign * std::ldexp(static_cast<double>(kept), unbiased - 52);  // ldexp overflows to infinity
  }
  // Subnormal result: in units of 2^-1074 the value is mantissa * 2^(unbiased - 63 + 1074).
  const int shift = 63 - 1074 - unbiased;
  const UInt64 units = ShiftRoundEven(mantissa, shift);
  return sign * std::ldexp(static_cast<double>(units), -1074);
}
