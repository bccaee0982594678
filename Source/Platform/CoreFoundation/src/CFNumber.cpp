// Numbers (an integer or a floating-point value) and the two booleans.
#include "CoreFoundation/CFNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "CFInternal.h"
#include "CoreFoundation/CFString.h"

using namespace platform::cf;

// Holds a number as either a 64-bit integer or a double, whichever mIsFloat selects, along with
// the type it was created with. Creation widens the caller's value into one of these two forms,
// and reading converts it to the requested type, clamping where needed and answering whether the
// value came through unchanged. Equality and ordering share one comparison that works on values
// rather than types, so an integer 3 equals a floating-point 3.0. The booleans and the special
// floating-point constants are static immortal objects.
struct __CFNumber : CFRuntimeBase {
  bool mIsFloat;
  SInt64 mInt;
  double mFloat;
  CFNumberType mType;
};

struct __CFBoolean : CFRuntimeBase {
  bool mValue;
};

namespace {

// Constant-initialised together with the fixed type ID, so other globals may use these objects
// during their own initialisation, whatever the order of the source files.
constinit __CFBoolean sTrue = {{nullptr, kImmortalRetainCount, kBooleanTypeID}, true};
constinit __CFBoolean sFalse = {{nullptr, kImmortalRetainCount, kBooleanTypeID}, false};
constinit __CFNumber sPositiveInfinity = {{nullptr, kImmortalRetainCount, kNumberTypeID},
                                          true, 0, std::numeric_limits<double>::infinity(), kCFNumberFloat64Type};
constinit __CFNumber sNegativeInfinity = {{nullptr, kImmortalRetainCount, kNumberTypeID},
                                          true, 0, -std::numeric_limits<double>::infinity(), kCFNumberFloat64Type};
constinit __CFNumber sNaN = {{nullptr, kImmortalRetainCount, kNumberTypeID},
                             true, 0, std::numeric_limits<double>::quiet_NaN(), kCFNumberFloat64Type};

enum class Kind { Invalid, Int, Float };
struct TypeInfo {
  Kind kind;
  int bytes;
};

// Maps the many type names to a kind and a width in bytes. Long and CFIndex count as 4 bytes and
// NSInteger as 8, which fixes how much is read from or written to a caller's pointer. Unknown
// types give Invalid, which callers check before using the width.
TypeInfo InfoOf(CFNumberType type) {
  switch (type) {
    case kCFNumberSInt8Type: case kCFNumberCharType: return {Kind::Int, 1};
    case kCFNumberSInt16Type: case kCFNumberShortType: return {Kind::Int, 2};
    case kCFNumberSInt32Type: case kCFNumberIntType: case kCFNumberLongType: case kCFNumberCFIndexType:
      return {Kind::Int, 4};
    case kCFNumberSInt64Type: case kCFNumberLongLongType: case kCFNumberNSIntegerType: return {Kind::Int, 8};
    case kCFNumberFloat32Type: case kCFNumberFloatType: return {Kind::Float, 4};
    case kCFNumberFloat64Type: case kCFNumberDoubleType: case kCFNumberCGFloatType: return {Kind::Float, 8};
    default: return {Kind::Invalid, 0};
  }
}

// For 1 byte the shift is by 7, giving -128, and IntMax gives 127. The 8-byte case is separate
// because the limit 2^63 does not fit in an SInt64.
SInt64 IntMin(int bytes) { return bytes == 8 ? INT64_MIN : -(SInt64(1) << (bytes * 8 - 1)); }
SInt64 IntMax(int bytes) { return bytes == 8 ? INT64_MAX : (SInt64(1) << (bytes * 8 - 1)) - 1; }

// Writes exactly the given number of bytes, by memcpy so that out need not be aligned. The casts
// would cut off high bits, so v must already be clamped to the width.
void StoreInt(void* out, int bytes, SInt64 v) {
  switch (bytes) {
    case 1: { SInt8 x = static_cast<SInt8>(v); std::memcpy(out, &x, 1); break; }
    case 2: { SInt16 x = static_cast<SInt16>(v); std::memcpy(out, &x, 2); break; }
    case 4: { SInt32 x = static_cast<SInt32>(v); std::memcpy(out, &x, 4); break; }
    default: std::memcpy(out, &v, 8); break;
  }
}

// Compares as exact values: integers as integers, anything with a float through long double (whose
// 64-bit mantissa holds every SInt64).
int CompareValues(const __CFNumber* a, const __CFNumber* b) {
  if (!a->mIsFloat && !b->mIsFloat) return a->mInt < b->mInt ? -1 : a->mInt > b->mInt ? 1 : 0;
  long double x = a->mIsFloat ? static_cast<long double>(a->mFloat) : static_cast<long double>(a->mInt);
  long double y = b->mIsFloat ? static_cast<long double>(b->mFloat) : static_cast<long double>(b->mInt);
  // NaN compares equal to NaN and below everything else, so the order stays total, where plain
  // comparisons with NaN would all be false.
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) ? (std::isnan(y) ? 0 : -1) : 1;
  return x < y ? -1 : x > y ? 1 : 0;
}

void FinalizeNumber(CFTypeRef cf) { delete static_cast<const __CFNumber*>(cf); }
Boolean EqualNumbers(CFTypeRef a, CFTypeRef b) {
  return CompareValues(static_cast<const __CFNumber*>(a), static_cast<const __CFNumber*>(b)) == 0;
}
// The high half is folded into the low half, so large integers that differ only in their upper 32
// bits can still hash differently.
CFHashCode HashNumber(CFTypeRef cf) {
  auto* n = static_cast<const __CFNumber*>(cf);
  if (!n->mIsFloat) return static_cast<CFHashCode>(n->mInt ^ (n->mInt >> 32));
  double d = n->mFloat;
  // Whole floats take the integer route: 5.0 hashes to 5 like the integer 5, and -0.0 to 0, while
  // 2.5 is hashed by its bits. The bound lies below 2^63, about 9.223e18, so the cast cannot
  // overflow.
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
    SInt64 i = static_cast<SInt64>(d);  // equal integers and integral floats hash alike
    return static_cast<CFHashCode>(i ^ (i >> 32));
  }
  UInt64 bits;
  std::memcpy(&bits, &d, sizeof bits);
  return static_cast<CFHashCode>(bits ^ (bits >> 32));
}
CFStringRef DescribeNumber(CFTypeRef cf) {
  auto* n = static_cast<const __CFNumber*>(cf);
  char text[64];
  // to_chars ignores the locale and gives the shortest digits that read back as the same double,
  // so 0.1 prints as 0.1. The result is not null-terminated, hence the explicit length below.
  auto result = n->mIsFloat ? std::to_chars(text, text + sizeof text, n->mFloat)
                            : std::to_chars(text, text + sizeof text, n->mInt);
  return CreateStringFromText(DecodeProgramText(std::string_view(text, result.ptr - text)));
}

Boolean EqualBooleans(CFTypeRef a, CFTypeRef b) {
  return static_cast<const __CFBoolean*>(a)->mValue == static_cast<const __CFBoolean*>(b)->mValue;
}
CFHashCode HashBoolean(CFTypeRef cf) { return static_cast<const __CFBoolean*>(cf)->mValue ? 1 : 0; }
CFStringRef DescribeBoolean(CFTypeRef cf) {
  return CFStringCreateCopy(nullptr, static_cast<const __CFBoolean*>(cf)->mValue ? CFSTR("true") : CFSTR("false"));
}

// Gate for the public functions: a null or foreign object is reported and becomes null, from which
// each caller derives its fallback.
const __CFNumber* Num(CFNumberRef n, const char* what) {
  if (n == nullptr || !IsType(n, kNumberTypeID)) {
    ReportAssertion(what);
    return nullptr;
  }
  return n;
}

}  // namespace

const ClassSpec platform::cf::kNumberClass = {"CFNumber", FinalizeNumber, EqualNumbers, HashNumber, DescribeNumber};
// No finalizer: the two booleans are immortal, so none is ever destroyed.
const ClassSpec platform::cf::kBooleanClass = {"CFBoolean", nullptr, EqualBooleans, HashBoolean, DescribeBoolean};

const CFBooleanRef kCFBooleanTrue = &sTrue;
const CFBooleanRef kCFBooleanFalse = &sFalse;
const CFNumberRef kCFNumberPositiveInfinity = &sPositiveInfinity;
const CFNumberRef kCFNumberNegativeInfinity = &sNegativeInfinity;
const CFNumberRef kCFNumberNaN = &sNaN;

CFTypeID CFBooleanGetTypeID() { return kBooleanTypeID; }

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
  if (boolean == nullptr || !IsType(boolean, kBooleanTypeID)) {
    ReportAssertion("CFBooleanGetValue of no boolean");
    return false;
  }
  return boolean->mValue;
}

CFTypeID CFNumberGetTypeID() { return kNumberTypeID; }

// Reads as many bytes from valuePtr as theType implies; the pointer need not be aligned. An
// unknown type or a null pointer gives null, otherwise the caller owns one reference.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void* valuePtr) {
  TypeInfo info = InfoOf(theType);
  if (info.kind == Kind::Invalid || valuePtr == nullptr) return nullptr;
  auto* n = new __CFNumber;
  InitRuntimeBase(n, kNumberTypeID);
  n->mType = theType;
  n->mIsFloat = info.kind == Kind::Float;
  n->mInt = 0;
  n->mFloat = 0;
  // Adding 100 for floats keeps equal widths apart: a 4-byte integer is case 4 and a 4-byte float
  // case 104. An 8-byte float gives 108 and takes the default branch.
  switch (info.bytes + (n->mIsFloat ? 100 : 0)) {
    case 1: { SInt8 v; std::memcpy(&v, valuePtr, 1); n->mInt = v; break; }
    case 2: { SInt16 v; std::memcpy(&v, valuePtr, 2); n->mInt = v; break; }
    case 4: { SInt32 v; std::memcpy(&v, valuePtr, 4); n->mInt = v; break; }
    case 8: { SInt64 v; std::memcpy(&v, valuePtr, 8); n->mInt = v; break; }
    case 104: { Float32 v; std::memcpy(&v, valuePtr, 4); n->mFloat = v; break; }
    default: { Float64 v; std::memcpy(&v, valuePtr, 8); n->mFloat = v; break; }
  }
  return n;
}

CFNumberType CFNumberGetType(CFNumberRef number) {
  const __CFNumber* n = Num(number, "CFNumberGetType of no number");
  return n != nullptr ? n->mType : 0;
}

CFIndex CFNumberGetByteSize(CFNumberRef number) {
  const __CFNumber* n = Num(number, "CFNumberGetByteSize of no number");
  return n != nullptr ? InfoOf(n->mType).bytes : 0;
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
  const __CFNumber* n = Num(number, "CFNumberIsFloatType of no number");
  return n != nullptr && n->mIsFloat;
}

// Answers whether the conversion was exact. False does not mean that nothing was written: with a
// valid number, type and pointer, the nearest or truncated value is stored anyway, and only a
// failed argument check leaves valuePtr untouched.
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr) {
  const __CFNumber* n = Num(number, "CFNumberGetValue of no number");
  TypeInfo info = InfoOf(theType);
  if (n == nullptr || info.kind == Kind::Invalid || valuePtr == nullptr) return false;
  if (info.kind == Kind::Int) {
    const SInt64 lo = IntMin(info.bytes), hi = IntMax(info.bytes);
    if (!n->mIsFloat) {
      // The integer 300 read as SInt8 stores 127 and answers false; 100 stores 100 and answers
      // true.
      SInt64 v = std::clamp(n->mInt, lo, hi);
      StoreInt(valuePtr, info.bytes, v);
      return v == n->mInt;
    }
    double d = n->mFloat;
    // NaN has no integer value and would pass neither range check below, leaving an undefined
    // cast, so it is stored as 0.
    if (std::isnan(d)) {
      StoreInt(valuePtr, info.bytes, 0);
      return false;
    }
    double t = std::trunc(d);
    SInt64 v;
    // The range is checked before casting, since casting an out-of-range double is undefined. Read
    // as SInt32, 1e10 becomes 2147483647, and infinities end at the limits in the same way.
    if (t <= static_cast<double>(lo)) v = lo;
    else if (t >= static_cast<double>(hi)) v = hi;  // 2^63 and above saturate
    else v = static_cast<SInt64>(t);
    StoreInt(valuePtr, info.bytes, v);
    // Exact only if there was no fraction and no clamping: 2.5 stores 2 and answers false, 2.0
    // answers true.
    return t == d && static_cast<long double>(v) == static_cast<long double>(d);
  }
  if (info.bytes == 4) {
    Float32 f = n->mIsFloat ? static_cast<Float32>(n->mFloat) : static_cast<Float32>(n->mInt);
    std::memcpy(valuePtr, &f, 4);
    // NaN is tested separately because it never equals itself. A double 0.5 survives as Float32,
    // whereas 0.1 is rounded and answers false; the integer 16777217 becomes 16777216 and fails
    // the check below.
    if (n->mIsFloat) return std::isnan(n->mFloat) || static_cast<double>(f) == n->mFloat;
    return static_cast<long double>(f) == static_cast<long double>(n->mInt);
  }
  Float64 d = n->mIsFloat ? n->mFloat : static_cast<Float64>(n->mInt);
  std::memcpy(valuePtr, &d, 8);
  // A stored float is already a double and passes unchanged, so only an integer can lose digits
  // here.
  return n->mIsFloat || static_cast<long double>(d) == static_cast<long double>(n->mInt);
}

CFComparisonResult CFNumberCompare(CFNumberRef number, CFNumberRef otherNumber, void*) {
  const __CFNumber* a = Num(number, "CFNumberCompare of no number");
  const __CFNumber* b = Num(otherNumber, "CFNumberCompare with no number");
  // With a missing operand there is no order to report, so the answer is equal, after an assertion
  // for each bad argument.
  if (a == nullptr || b == nullptr) return kCFCompareEqualTo;
  return CompareValues(a, b);
}
