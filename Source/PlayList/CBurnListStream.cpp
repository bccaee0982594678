/*
 * Keeps a stream's bytes in a vector and moves the base stream's marker and length along with it.
 * Both methods start at the marker, leave it behind the last byte handled and answer paramErr with
 * a count of 0 for a null buffer or a negative count.
 */
#include "PlayList/CBurnListStream.h"

#include <algorithm>
#include <cstring>

#include "System/MacErrors.h"

SInt16 CBurnListStream::PutBytes(const void* inBuffer, SInt32& ioCount) {
  if (inBuffer == nullptr || ioCount < 0) {
    ioCount = 0;
    return paramErr;
  }
  const size_t at = static_cast<size_t>(GetMarker());
  // Grows when the write passes the end; a write inside the held bytes overwrites them and keeps
  // the size.
  if (at + static_cast<size_t>(ioCount) > mBytes.size()) mBytes.resize(at + static_cast<size_t>(ioCount));
  std::memcpy(mBytes.data() + at, inBuffer, static_cast<size_t>(ioCount));
  SetLength(static_cast<SInt64>(mBytes.size()));
  SetMarker(static_cast<SInt64>(at) + ioCount, streamFrom_Start);
  return noErr;
}

SInt16 CBurnListStream::GetBytes(void* outBuffer, SInt32& ioCount) {
  if (outBuffer == nullptr || ioCount < 0) {
    ioCount = 0;
    return paramErr;
  }
  const size_t at = static_cast<size_t>(GetMarker());
  // With 10 bytes held and the marker at 8, a request for 5 copies 2, sets ioCount to 2 and
  // answers eofErr.
  const size_t n = std::min(static_cast<size_t>(ioCount), mBytes.size() > at ? mBytes.size() - at : 0);
  std::memcpy(outBuffer, mBytes.data() + at, n);
  SetMarker(static_cast<SInt64>(at + n), streamFrom_Start);
  const bool shortRead = n < static_cast<size_t>(ioCount);
  ioCount = static_cast<SInt32>(n);
  return shortRead ? SInt16(eofErr) : SInt16(noErr);
}
