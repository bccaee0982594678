/*
 * Builds the what() text once, in the constructor, so that what() only hands out a stored string.
 * A given error string that is not empty wins; otherwise the text comes from the code.
 */
#include "ClassLib/LException.h"

#include <cstdio>
#include <cstring>

#include "System/ByteOrder.h"

LException::LException(ExceptionCode inErr, ConstStringPtr inErrorString) : mErrorCode(inErr) {
  mErrorString[0] = 0;
  if (inErrorString != nullptr) std::memcpy(mErrorString, inErrorString, static_cast<size_t>(inErrorString[0]) + 1);
  if (mErrorString[0] != 0) {
    mWhat.assign(reinterpret_cast<const char*>(mErrorString + 1), mErrorString[0]);
    return;
  }
  // Without a text: the code, and its four characters when it is a printable four-character code.
  char text[64];
  const UInt32 code = static_cast<UInt32>(inErr);
  char chars[4];
  platform::byteorder::StoreBE32(chars, code);  // first character first
  bool printable = true;
  for (char c : chars) printable = printable && c >= 0x20 && c < 0x7F;
  // 0x41424344 gives LException 'ABCD' (1094861636), while -50 has bytes outside the printable
  // range and gives LException -50.
  if (printable) {
    std::snprintf(text, sizeof(text), "LException '%c%c%c%c' (%d)", chars[0], chars[1], chars[2], chars[3],
                  static_cast<int>(inErr));
  } else {
    std::snprintf(text, sizeof(text), "LException %d", static_cast<int>(inErr));
  }
  mWhat = text;
}

const char* LException::what() const noexcept { return mWhat.c_str(); }
