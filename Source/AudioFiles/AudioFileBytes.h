// Byte-level helpers of the format headers: big- and little-endian numbers in byte buffers, the
// guard that turns a failure inside a header operation into its 16-bit result, names read from files
// made elsewhere (UTF-8 when valid, else Mac OS Roman), and a value changed for the length of a scope.
#pragma once

#include <cstring>
#include <new>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Utilities/ChangedForScope.h"
#include "System/ByteOrder.h"
#include "System/MacErrors.h"
#include "System/MacTypes.h"

namespace tph::audiofiles {

using Bytes = std::vector<UInt8>;

// The numbers of the headers' fields, read in place.
using platform::byteorder::LoadBE16;
using platform::byteorder::LoadBE32;
using platform::byteorder::LoadLE16;
using platform::byteorder::LoadLE32;

// Appenders: the buffer grows by the value's bytes.
inline void PutBE16(Bytes& b, UInt32 v) {
  b.resize(b.size() + 2);
  platform::byteorder::StoreBE16(b.data() + b.size() - 2, UInt16(v));
}
inline void PutBE32(Bytes& b, UInt32 v) {
  b.resize(b.size() + 4);
  platform::byteorder::StoreBE32(b.data() + b.size() - 4, v);
}
inline void PutLE16(Bytes& b, UInt32 v) {
  b.resize(b.size() + 2);
  platform::byteorder::StoreLE16(b.data() + b.size() - 2, UInt16(v));
}
inline void PutLE32(Bytes& b, UInt32 v) {
  b.resize(b.size() + 4);
  platform::byteorder::StoreLE32(b.data() + b.size() - 4, v);
}
// A four-character code as it stands in the file, first character first.
inline void PutCode(Bytes& b, UInt32 code) { PutBE32(b, code); }
inline void PutZeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }
inline void PutBytes(Bytes& b, const void* data, size_t n) {
  const UInt8* p = static_cast<const UInt8*>(data);
  b.insert(b.end(), p, p + n);
}

// The name bytes of a file as the program's text: valid UTF-8 is kept, anything else is read as Mac OS
// Roman and converted; the result is cut to 255 bytes at a character boundary and stored as a Str255.
void DecodeFileText(const UInt8* inText, UInt32 inLength, unsigned char* outName);

// The 16-bit result of a code (the low 16 bits, as for "nilP").
inline SInt16 Result(SInt32 inCode) { return static_cast<SInt16>(inCode); }
inline const SInt16 kNilResult = Result(err_NilPointer);

// Runs the steps of a header operation: a thrown failure is reported to the debug trace with the note
// and returned as the 16-bit result; a failed allocation is -108.
template <typename Steps>
SInt16 Guarded(const char* inNote, Steps inSteps) {
  SInt16 result = noErr;
  try {
    result = inSteps();
  } catch (const LException& e) {
    result = Result(e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    result = memFullErr;
  }
  if (result != noErr && inNote != nullptr) DoErrorDebug(inNote, result);
  return result;
}

// A value changed for the length of a scope (one class for the whole program).
using tph::ChangedForScope;

}  // namespace tph::audiofiles
