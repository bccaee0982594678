/*
 * Checks the loads and stores against byte patterns written out by hand and repeats them at eight
 * successive offsets of a buffer. Floating-point values are compared by their bits, since
 * comparing values would miss some losses. The value swaps are checked at compile time. The
 * host-order conversions are then tied to the loads: the same bytes, read once as a converted host
 * word and once through a load, have to agree.
 */
#include "System/ByteOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace platform::byteorder;

namespace {
// The bytes 01 02 03 ... 09 at every offset of a buffer: loads and stores take any address.
constexpr UInt8 kCounting[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
}  // namespace

TEST(ByteOrder, LoadsReadTheBytesInTheirOrderAtAnyAddress) {
  for (size_t offset = 0; offset < 8; ++offset) {
    // Offsets 0 to 7 pass through every alignment of an 8-byte word, whatever address the buffer
    // itself gets. At offset 7 the nine bytes end at index 15, inside the 24.
    UInt8 buffer[24] = {};
    std::memcpy(buffer + offset, kCounting, sizeof(kCounting));
    const UInt8* p = buffer + offset;
    EXPECT_EQ(LoadBE16(p), 0x0102u) << offset;
    EXPECT_EQ(LoadLE16(p), 0x0201u) << offset;
    EXPECT_EQ(LoadBE24(p), 0x010203u) << offset;
    EXPECT_EQ(LoadLE24(p), 0x030201u) << offset;
    EXPECT_EQ(LoadBE32(p), 0x01020304u) << offset;
    EXPECT_EQ(LoadLE32(p), 0x04030201u) << offset;
    EXPECT_EQ(LoadBE64(p), 0x0102030405060708ull) << offset;
    EXPECT_EQ(LoadLE64(p), 0x0807060504030201ull) << offset;
  }
  const UInt8 top[] = {0xFF, 0xFE, 0xFD};  // 24-bit loads give the bytes without sign
  // If the top byte were taken as signed, FF FE FD would come back as 0xFFFFFEFD instead of
  // 0x00FFFEFD.
  EXPECT_EQ(LoadBE24(top), 0xFFFEFDu);
  EXPECT_EQ(LoadLE24(top), 0xFDFEFFu);
}

TEST(ByteOrder, StoresWriteOnlyTheirBytes) {
  struct Case {
    // A plain function pointer is enough because the lambdas below capture nothing; each one binds
    // a store to its value.
    void (*store)(UInt8*);
    // Only this many entries of bytes are compared; the rest are zero filling.
    size_t size;
    UInt8 bytes[8];
  };
  const Case cases[] = {
      {[](UInt8* p) { StoreBE16(p, 0xA1B2); }, 2, {0xA1, 0xB2}},
      {[](UInt8* p) { StoreLE16(p, 0xA1B2); }, 2, {0xB2, 0xA1}},
      {[](UInt8* p) { StoreBE24(p, 0xFFA1B2C3u); }, 3, {0xA1, 0xB2, 0xC3}},  // the low three bytes
      {[](UInt8* p) { StoreLE24(p, 0xFFA1B2C3u); }, 3, {0xC3, 0xB2, 0xA1}},
      {[](UInt8* p) { StoreBE32(p, 0xA1B2C3D4u); }, 4, {0xA1, 0xB2, 0xC3, 0xD4}},
      {[](UInt8* p) { StoreLE32(p, 0xA1B2C3D4u); }, 4, {0xD4, 0xC3, 0xB2, 0xA1}},
      {[](UInt8* p) { StoreBE64(p, 0x0102030405060708ull); }, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
      {[](UInt8* p) { StoreLE64(p, 0x0102030405060708ull); }, 8, {8, 7, 6, 5, 4, 3, 2, 1}},
      {[](UInt8* p) { StoreBEFloat32(p, 1.0f); }, 4, {0x3F, 0x80, 0x00, 0x00}},
      {[](UInt8* p) { StoreLEFloat32(p, -1.5f); }, 4, {0x00, 0x00, 0xC0, 0xBF}},
      {[](UInt8* p) { StoreBEFloat64(p, 1.0); }, 8, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {[](UInt8* p) { StoreLEFloat64(p, -2.0); }, 8, {0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
  };
  for (const Case& c : cases) {
    for (size_t offset = 0; offset < 8; ++offset) {
      UInt8 buffer[24];
      // 0x5A occurs in none of the expected patterns, so a byte that still holds it was not
      // written.
      std::memset(buffer, 0x5A, sizeof(buffer));
      // The extra 1 leaves a guard byte in front of the stored ones. In the largest case, offset 7
      // and size 8, the store fills indexes 8 to 15 and the guards are 7 and 16.
      c.store(buffer + 1 + offset);
      EXPECT_EQ(std::memcmp(buffer + 1 + offset, c.bytes, c.size), 0) << c.size << " at " << offset;
      EXPECT_EQ(buffer[offset], 0x5A);
      EXPECT_EQ(buffer[1 + offset + c.size], 0x5A) << c.size << " wrote past its bytes";
    }
  }
}

namespace {
// A float or double stored and loaded back in either order keeps its bits; big-endian, its bits are the
// integer of its width.
template <class F, class Bits>
void ExpectBitsKept(F inValue) {
  UInt8 b[sizeof(F)];
  // Bits must be an integer as wide as F, or std::bit_cast does not compile.
  if constexpr (sizeof(F) == 4) {
    StoreBEFloat32(b, inValue);
    // Compared as bits because -0.0 == 0.0 would hide a lost sign and a NaN is not equal even to
    // itself.
    EXPECT_EQ(std::bit_cast<Bits>(LoadBEFloat32(b)), std::bit_cast<Bits>(inValue));
    EXPECT_EQ(LoadBE32(b), std::bit_cast<Bits>(inValue));
    StoreLEFloat32(b, inValue);
    EXPECT_EQ(std::bit_cast<Bits>(LoadLEFloat32(b)), std::bit_cast<Bits>(inValue));
  } else {
    StoreBEFloat64(b, inValue);
    EXPECT_EQ(std::bit_cast<Bits>(LoadBEFloat64(b)), std::bit_cast<Bits>(inValue));
    EXPECT_EQ(LoadBE64(b), std::bit_cast<Bits>(inValue));
    StoreLEFloat64(b, inValue);
    EXPECT_EQ(std::bit_cast<Bits>(LoadLEFloat64(b)), std::bit_cast<Bits>(inValue));
  }
}
}  // namespace

TEST(ByteOrder, FloatsKeepTheirBits) {
  // 1e-40f is subnormal, and the two bit patterns are NaNs with payloads, one quiet and one
  // signalling with the sign set.
  for (float f : {0.0f, -0.0f, 1e-40f, std::numeric_limits<float>::infinity(), std::bit_cast<float>(0x7FC01234u),
                  std::bit_cast<float>(0xFF800001u)})
    ExpectBitsKept<float, UInt32>(f);
  // 5e-324 gives the smallest subnormal double, with only the lowest bit set.
  for (double d : {-0.0, 5e-324, std::bit_cast<double>(0x7FF8000000000123ull), 123456.789})
    ExpectBitsKept<double, UInt64>(d);
}

TEST(ByteOrder, ValueSwapsAndTheHostOrder) {
  static_assert(ByteSwap16(0x1234) == 0x3412);
  static_assert(ByteSwap32(0x12345678u) == 0x78563412u);
  static_assert(ByteSwap64(0x0102030405060708ull) == 0x0807060504030201ull);
  // A word as it lies in memory, read as a host word, is the stored value in the memory's order.
  const UInt64 raw = 0x8877665544332211ull;
  UInt8 b[8];
  std::memcpy(b, &raw, 8);
  // On a little-endian host raw lies in memory as 11 22 ... 88, so both sides give
  // 0x1122334455667788 here and raw itself on the next line. On a big-endian host the two results
  // change places.
  EXPECT_EQ(BigToHost64(raw), LoadBE64(b));
  EXPECT_EQ(LittleToHost64(raw), LoadLE64(b));
  UInt32 raw32;
  // Copied from memory rather than cut out of raw with a shift, because which half of raw comes
  // first depends on the host.
  std::memcpy(&raw32, b, 4);
  EXPECT_EQ(BigToHost32(raw32), LoadBE32(b));
  EXPECT_EQ(LittleToHost32(raw32), LoadLE32(b));
  UInt16 raw16;
  std::memcpy(&raw16, b, 2);
  EXPECT_EQ(BigToHost16(raw16), LoadBE16(b));
  EXPECT_EQ(LittleToHost16(raw16), LoadLE16(b));
}
