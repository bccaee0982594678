// Reading a nib placeholder's control properties into a view class's record: a value of a fixed size
// (its size checked first: one of another type or size leaves the field as it was and answers -30591), and
// a name stored as a C string of at most 80 bytes into a length-prefixed string. A missing property leaves
// the field and answers 0.
#pragma once

#include <cstring>

#include "Toolbox/Controls.h"

template <class TValue>
OSStatus CXReadFixedProperty(ControlRef inPlaceholder, OSType inCreator, OSType inTag, TValue* ioField) {
  // Read at the field's size (a nib's real number gives its 4-byte float that way), then the size checked.
  TValue value{};
  ByteCount size = 0;
  OSStatus status = GetControlProperty(inPlaceholder, inCreator, inTag, sizeof(value), &size, &value);
  if (status == errControlPropertyNotFound) return noErr;
  if (status == noErr && size != sizeof(TValue)) status = errDataSizeMismatch;
  if (status == noErr) *ioField = value;
  return status;
}

inline OSStatus CXReadNameProperty(ControlRef inPlaceholder, OSType inCreator, OSType inTag, Str255 ioName) {
  char text[80] = {};
  ByteCount size = 0;
  const OSStatus status = GetControlProperty(inPlaceholder, inCreator, inTag, sizeof(text), &size, text);
  if (status == errControlPropertyNotFound) return noErr;
  if (status != noErr) return status;
  const size_t length = strnlen(text, sizeof(text));
  ioName[0] = static_cast<UInt8>(length);
  std::memcpy(ioName + 1, text, length);
  return noErr;
}
