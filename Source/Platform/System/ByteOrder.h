// Byte order: numbers in big- and little-endian order at any byte address, and the host's order. Loads
// and stores go through memcpy, so that addresses need no alignment and each access compiles to one
// load or store (with a byte swap when the order is not the host's). Header only.
//
//   LoadBE32(p), StoreLE16(p, v), LoadBEFloat64(p), ...   named, for the orders files and records fix
//   Load32<Order>(p), Store32<Order>(p, v), ...           for code generic over the order
//   ByteSwap16/32/64(v), BigToHost32(v), ...              on values (ByteSwap, OrderToHost<Order> generic)
//
// 24-bit numbers are the low three bytes of a 32-bit value; loads give them without sign.
#pragma once

#include <bit>
#include <cstring>

#include "System/MacTypes.h"

namespace platform::byteorder {

constexpr bool kHostIsBig = std::endian::native == std::endian::big;
constexpr bool kHostIsLittle = std::endian::native == std::endian::little;
static_assert(kHostIsBig || kHostIsLittle, "the host has a mixed byte order");

// The bytes of an unsigned 16-, 32- or 64-bit value reversed.
template <class T>
constexpr T ByteSwap(T inValue) {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
  if constexpr (sizeof(T) == 2)
    return T(__builtin_bswap16(inValue));
  else if constexpr (sizeof(T) == 4)
    return T(__builtin_bswap32(inValue));
  else
    return T(__builtin_bswap64(inValue));
}
constexpr UInt16 ByteSwap16(UInt16 inValue) { return ByteSwap(inValue); }
constexpr UInt32 ByteSwap32(UInt32 inValue) { return ByteSwap(inValue); }
constexpr UInt64 ByteSwap64(UInt64 inValue) { return ByteSwap(inValue); }

// Between a value in the given order and the host's: the same operation both ways.
template <std::endian Order, class T>
constexpr T OrderToHost(T inValue) {
  return Order == std::endian::native ? inValue : ByteSwap(inValue);
}
constexpr UInt16 BigToHost16(UInt16 inValue) { return OrderToHost<std::endian::big>(inValue); }
constexpr UInt32 BigToHost32(UInt32 inValue) { return OrderToHost<std::endian::big>(inValue); }
constexpr UInt64 BigToHost64(UInt64 inValue) { return OrderToHost<std::endian::big>(inValue); }
constexpr UInt16 LittleToHost16(UInt16 inValue) { return OrderToHost<std::endian::little>(inValue); }
constexpr UInt32 LittleToHost32(UInt32 inValue) { return OrderToHost<std::endian::little>(inValue); }
constexpr UInt64 LittleToHost64(UInt64 inValue) { return OrderToHost<std::endian::little>(inValue); }

// ---------------------------------------------------------------------------------------------------
// Generic over the order

// An unsigned value of T's width at the address, in the given order.
template <class T, std::endian Order>
inline T Load(const void* inP) {
  T v;
  std::memcpy(&v, inP, sizeof(v));
  return OrderToHost<Order>(v);
}
template <std::endian Order, class T>
inline void Store(void* outP, T inValue) {
  inValue = OrderToHost<Order>(inValue);
  std::memcpy(outP, &inValue, sizeof(inValue));
}

template <std::endian Order>
inline UInt16 Load16(const void* inP) {
  return Load<UInt16, Order>(inP);
}
template <std::endian Order>
inline UInt32 Load32(const void* inP) {
  return Load<UInt32, Order>(inP);
}
template <std::endian Order>
inline UInt64 Load64(const void* inP) {
  return Load<UInt64, Order>(inP);
}
template <std::endian Order>
inline UInt32 Load24(const void* inP) {
  const UInt8* p = static_cast<const UInt8*>(inP);
  if constexpr (Order == std::endian::big)
    return (UInt32(Load16<Order>(p)) << 8) | p[2];
  else
    return Load16<Order>(p) | (UInt32(p[2]) << 16);
}
template <std::endian Order>
inline float LoadFloat32(const void* inP) {
  return std::bit_cast<float>(Load32<Order>(inP));
}
template <std::endian Order>
inline double LoadFloat64(const void* inP) {
  return std::bit_cast<double>(Load64<Order>(inP));
}

template <std::endian Order>
inline void Store16(void* outP, UInt16 inValue) {
  Store<Order>(outP, inValue);
}
template <std::endian Order>
inline void Store32(void* outP, UInt32 inValue) {
  Store<Order>(outP, inValue);
}
template <std::endian Order>
inline void Store64(void* outP, UInt64 inValue) {
  Store<Order>(outP, inValue);
}
// The low three bytes of the value.
template <std::endian Order>
inline void Store24(void* outP, UInt32 inValue) {
  UInt8* p = static_cast<UInt8*>(outP);
  if constexpr (Order == std::endian::big) {
    Store16<Order>(p, UInt16(inValue >> 8));
    p[2] = UInt8(inValue);
  } else {
    Store16<Order>(p, UInt16(inValue));
    p[2] = UInt8(inValue >> 16);
  }
}
template <std::endian Order>
inline void StoreFloat32(void* outP, float inValue) {
  Store32<Order>(outP, std::bit_cast<UInt32>(inValue));
}
template <std::endian Order>
inline void StoreFloat64(void* outP, double inValue) {
  Store64<Order>(outP, std::bit_cast<UInt64>(inValue));
}

// ---------------------------------------------------------------------------------------------------
// Named orders

inline UInt16 LoadBE16(const void* inP) { return Load16<std::endian::big>(inP); }
inline UInt32 LoadBE24(const void* inP) { return Load24<std::endian::big>(inP); }
inline UInt32 LoadBE32(const void* inP) { return Load32<std::endian::big>(inP); }
inline UInt64 LoadBE64(const void* inP) { return Load64<std::endian::big>(inP); }
inline float LoadBEFloat32(const void* inP) { return LoadFloat32<std::endian::big>(inP); }
inline double LoadBEFloat64(const void* inP) { return LoadFloat64<std::endian::big>(inP); }
inline UInt16 LoadLE16(const void* inP) { return Load16<std::endian::little>(inP); }
inline UInt32 LoadLE24(const void* inP) { return Load24<std::endian::little>(inP); }
inline UInt32 LoadLE32(const void* inP) { return Load32<std::endian::little>(inP); }
inline UInt64 LoadLE64(const void* inP) { return Load64<std::endian::little>(inP); }
inline float LoadLEFloat32(const void* inP) { return LoadFloat32<std::endian::little>(inP); }
inline double LoadLEFloat64(const void* inP) { return LoadFloat64<std::endian::little>(inP); }

inline void StoreBE16(void* outP, UInt16 inValue) { Store16<std::endian::big>(outP, inValue); }
inline void StoreBE24(void* outP, UInt32 inValue) { Store24<std::endian::big>(outP, inValue); }
inline void StoreBE32(void* outP, UInt32 inValue) { Store32<std::endian::big>(outP, inValue); }
inline void StoreBE64(void* outP, UInt64 inValue) { Store64<std::endian::big>(outP, inValue); }
inline void StoreBEFloat32(void* outP, float inValue) { StoreFloat32<std::endian::big>(outP, inValue); }
inline void StoreBEFloat64(void* outP, double inValue) { StoreFloat64<std::endian::big>(outP, inValue); }
inline void StoreLE16(void* outP, UInt16 inValue) { Store16<std::endian::little>(outP, inValue); }
inline void StoreLE24(void* outP, UInt32 inValue) { Store24<std::endian::little>(outP, inValue); }
inline void StoreLE32(void* outP, UInt32 inValue) { Store32<std::endian::little>(outP, inValue); }
inline void StoreLE64(void* outP, UInt64 inValue) { Store64<std::endian::little>(outP, inValue); }
inline void StoreLEFloat32(void* outP, float inValue) { StoreFloat32<std::endian::little>(outP, inValue); }
inline void StoreLEFloat64(void* outP, double inValue) { StoreFloat64<std::endian::little>(outP, inValue); }

}  // namespace platform::byteorder
