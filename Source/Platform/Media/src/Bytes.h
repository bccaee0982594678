// The byte orders of the layer's own file headers and samples, kept in this one place so that they move to
// the System layer's shared loads and stores as one edit.
#pragma once

#include "System/MacTypes.h"

namespace platform::media {

inline void StoreBE16(UInt8* p, UInt16 v) {
  p[0] = UInt8(v >> 8);
  p[1] = UInt8(v);
}
inline void StoreBE32(UInt8* p, UInt32 v) {
  p[0] = UInt8(v >> 24);
  p[1] = UInt8(v >> 16);
  p[2] = UInt8(v >> 8);
  p[3] = UInt8(v);
}
inline void StoreLE16(UInt8* p, UInt16 v) {
  p[0] = UInt8(v);
  p[1] = UInt8(v >> 8);
}
inline void StoreLE32(UInt8* p, UInt32 v) {
  p[0] = UInt8(v);
  p[1] = UInt8(v >> 8);
  p[2] = UInt8(v >> 16);
  p[3] = UInt8(v >> 24);
}

inline UInt32 LoadLE32(const UInt8* p) {
  return UInt32(p[0]) | (UInt32(p[1]) << 8) | (UInt32(p[2]) << 16) | (UInt32(p[3]) << 24);
}

}  // namespace platform::media
