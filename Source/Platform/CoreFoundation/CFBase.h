// Core Foundation base: reference-counted objects of the runtime, ranges, the create rule.
// A Create or Copy result carries one reference for the caller; a Get result carries none.
#pragma once

#include "System/MacTypes.h"

typedef const void* CFTypeRef;
typedef SInt32 CFIndex;  // 32 bits, as the original interfaces
typedef UInt32 CFOptionFlags;
typedef UInt32 CFHashCode;
typedef UInt32 CFTypeID;
typedef UInt32 CFStringEncoding;
typedef SInt32 CFComparisonResult;
typedef double CFTimeInterval;
typedef CFTimeInterval CFAbsoluteTime;

enum : CFComparisonResult { kCFCompareLessThan = -1, kCFCompareEqualTo = 0, kCFCompareGreaterThan = 1 };
enum : CFIndex { kCFNotFound = -1 };

typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFString* CFStringRef;
typedef struct __CFString* CFMutableStringRef;
typedef const struct __CFURL* CFURLRef;
typedef const struct __CFArray* CFArrayRef;
typedef struct __CFArray* CFMutableArrayRef;
typedef const struct __CFDictionary* CFDictionaryRef;
typedef struct __CFDictionary* CFMutableDictionaryRef;
typedef const struct __CFNumber* CFNumberRef;
typedef const struct __CFBoolean* CFBooleanRef;
typedef const struct __CFData* CFDataRef;
typedef struct __CFData* CFMutableDataRef;
typedef struct __CFBundle* CFBundleRef;
typedef CFTypeRef CFPropertyListRef;

struct CFRange {
  CFIndex location;
  CFIndex length;
};
inline CFRange CFRangeMake(CFIndex loc, CFIndex len) { return CFRange{loc, len}; }

extern const CFAllocatorRef kCFAllocatorDefault;
extern const CFAllocatorRef kCFAllocatorNull;  // accepted where the platform takes it; nothing is freed

CFTypeRef CFRetain(CFTypeRef cf);
void CFRelease(CFTypeRef cf);
CFIndex CFGetRetainCount(CFTypeRef cf);
CFStringRef CFCopyDescription(CFTypeRef cf);
Boolean CFEqual(CFTypeRef a, CFTypeRef b);
CFHashCode CFHash(CFTypeRef cf);
CFTypeID CFGetTypeID(CFTypeRef cf);

// Registration of CF classes by other layers (HIObjects, Disc objects ...): an object of such a class
// begins with a CFRuntimeBase, so that CFRetain, CFRelease, CFGetTypeID and the collections work on it.
struct CFRuntimeBase {
  const void* mISA;      // the layer's private class record
  volatile SInt32 mRC;   // retain count, changed atomically
  CFTypeID mTypeID;
};

namespace platform::cf {

struct ClassSpec {
  const char* name;
  void (*finalize)(CFTypeRef cf);              // frees the object's resources and the object (may be null: operator delete of the base)
  Boolean (*equal)(CFTypeRef a, CFTypeRef b);  // may be null: identity
  CFHashCode (*hash)(CFTypeRef cf);            // may be null: the address
  CFStringRef (*copyDescription)(CFTypeRef cf);  // may be null: a short generic form
};

CFTypeID RegisterClass(const ClassSpec& spec);
// Initialises the runtime header of a new object of a registered class: retain count 1.
void InitRuntimeBase(CFRuntimeBase* base, CFTypeID typeID);

}  // namespace platform::cf
