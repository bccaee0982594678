// Property lists: trees of dictionaries (string keys), arrays, strings, data, numbers, booleans and dates,
// and their XML form (property list version 1.0, UTF-8).
//
// The writer gives a fixed layout: the XML declaration, a <plist version="1.0"> root, one element a line,
// indented by tabs, dictionary keys in the order of their UTF-16 code units, reals in the shortest form that
// reads back to the same double, data in base64 on one line, dates as UTC "YYYY-MM-DDTHH:MM:SSZ". It answers
// NULL for anything else in the tree (another object, a key that is not a string, a real that is not finite).
//
// The reader takes what the writer gives and what other writers of the format give (a document type line,
// comments and processing instructions are passed over; <plist> may be absent around the one value; CDATA
// sections in strings and keys). It refuses, answering NULL and an error string when asked for one: input
// over 16 MiB, nesting deeper than 32 containers, any element or entity it does not know, text outside the
// values, a key without a value, malformed numbers, integers beyond 64 bits, reals that are not finite,
// base64 with other characters, impossible dates, text after the root. The result is immutable whatever the
// options say. Any thread but the render thread.
#pragma once

#include "CoreFoundation/CFBase.h"

typedef const struct __CFDate* CFDateRef;

CFTypeID CFDateGetTypeID();
// Seconds since 2001-01-01 00:00:00 UTC.
CFDateRef CFDateCreate(CFAllocatorRef allocator, CFAbsoluteTime at);
CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date);

enum : CFOptionFlags {
  kCFPropertyListImmutable = 0,
  kCFPropertyListMutableContainers = 1,
  kCFPropertyListMutableContainersAndLeaves = 2,
};

// The limits of the reader.
enum : CFIndex {
  kCFPropertyListMaxXMLBytes = 16 * 1024 * 1024,
  kCFPropertyListMaxDepth = 32,
};

CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList);
CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef allocator, CFDataRef xmlData,
                                                  CFOptionFlags mutabilityOption, CFStringRef* errorString);
