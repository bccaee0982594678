// Private helpers shared by the layer's sources: object allocation, debug assertions, the class records
// of the built-in types and the conversions between the layer's strings and std::u16string.
#pragma once

#include <string>
#include <string_view>

#include "CoreFoundation/CFBase.h"

namespace platform::cf {

// A failed debug assertion: in debug builds the message goes to the debug trace and is counted (tests
// read the count); the caller then carries on with its documented fallback. Release builds only count.
void ReportAssertion(const char* message);
UInt32 AssertionCount();
void ResetAssertionCount();
#define CF_ASSERT(cond, message)                                  \
  do {                                                            \
    if (!(cond)) ::platform::cf::ReportAssertion(message);        \
  } while (0)

// Clamps a range to [0, count): the part of a string, array or data's range that lies before a negative
// location is cut off, and so is the part beyond the end; the layer never reads or writes outside.
inline void ClampRange(CFRange& range, size_t count) {
  const CFIndex n = static_cast<CFIndex>(count);
  if (range.location < 0) {
    range.length += range.location;
    range.location = 0;
  }
  if (range.location > n) range.location = n;
  if (range.length < 0) range.length = 0;
  if (range.length > n - range.location) range.length = n - range.location;
}

// A line of text for the debug trace (stderr in debug builds; nothing in release builds).
void DebugTrace(const std::string& text);

// The retain count that marks an object as immortal (constant strings, booleans, the main bundle):
// retains and releases leave it unchanged and it is never finalized.
inline constexpr SInt32 kImmortalRetainCount = 0x7FFFFFFF;

// Marks a statically owned object as immortal: it is not counted as a live object.
void InitImmortalBase(CFRuntimeBase* base, CFTypeID typeID);

// The layer's own classes have fixed type IDs, registered first and in this order, so that immortal
// objects (booleans, number constants) can be initialised before any code runs.
enum : CFTypeID {
  kStringTypeID = 1,
  kArrayTypeID,
  kDictionaryTypeID,
  kNumberTypeID,
  kBooleanTypeID,
  kDataTypeID,
  kURLTypeID,
  kBundleTypeID,
  kUUIDTypeID,
  kFirstRegisteredTypeID,
};
extern const ClassSpec kStringClass, kArrayClass, kDictionaryClass, kNumberClass, kBooleanClass, kDataClass,
    kURLClass, kBundleClass, kUUIDClass;

// The registered class of an object (null for a corrupt header).
const ClassSpec* ClassOf(CFTypeRef cf);

inline bool IsType(CFTypeRef cf, CFTypeID typeID) {
  return cf != nullptr && static_cast<const CFRuntimeBase*>(cf)->mTypeID == typeID;
}

// The UTF-16 text of a string (the empty text for a null or foreign object).
const std::u16string& StringText(CFStringRef s);
// A new immutable string holding the text (one reference for the caller).
CFStringRef CreateStringFromText(std::u16string text);
// The text as UTF-8 bytes; unpaired surrogates become U+FFFD.
std::string StringToUTF8(CFStringRef s);
// The text decoded from the program encoding (valid UTF-8, else Mac OS Roman).
std::u16string DecodeProgramText(std::string_view bytes);
std::string UTF16ToUTF8(std::u16string_view text);

}  // namespace platform::cf
