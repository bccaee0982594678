// The loops behind the sample readers, writers and peak functions: one instance per sample code, byte
// order, layout and store/add choice, so that no loop tests the code or the order per sample. Used by
// CXDataUtilities and CDataUtilities only.
//
// Sample codes: 1 8-bit (signed in big-endian data, unsigned with 128 as zero in little-endian data),
// 2 16-bit, 3 24-bit, 4 32-bit integer, 5 32-bit float. Floats have full scale 1.0; writes clip and
// truncate toward zero, and a NaN sample is written as 0.
#pragma once

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "System/MacTypes.h"

namespace tph::coding {

constexpr bool kHostIsBig = std::endian::native == std::endian::big;

inline UInt16 Load16(const UInt8* inP, bool inSwap) {
  UInt16 v;
  std::memcpy(&v, inP, 2);
  return inSwap ? __builtin_bswap16(v) : v;
}
inline UInt32 Load32(const UInt8* inP, bool inSwap) {
  UInt32 v;
  std::memcpy(&v, inP, 4);
  return inSwap ? __builtin_bswap32(v) : v;
}
inline void Store16(UInt8* outP, UInt16 inV, bool inSwap) {
  if (inSwap) inV = __builtin_bswap16(inV);
  std::memcpy(outP, &inV, 2);
}
inline void Store32(UInt8* outP, UInt32 inV, bool inSwap) {
  if (inSwap) inV = __builtin_bswap32(inV);
  std::memcpy(outP, &inV, 4);
}

// Vectors of four 32-bit samples (codes 4 and 5).
typedef UInt32 Words4 __attribute__((vector_size(16)));
typedef SInt32 Ints4 __attribute__((vector_size(16)));
typedef float Floats4 __attribute__((vector_size(16)));

inline Words4 SwapBytes(Words4 inV) {
  return (inV << 24) | ((inV << 8) & 0x00FF0000u) | ((inV >> 8) & 0x0000FF00u) | (inV >> 24);
}

// count 32-bit words from in to out, byte-reversed when swap is set; the blocks are the same or do not
// overlap. In vectors of four words: the compiler does not vectorize the byte-swap instruction, and a
// plain copy is kept a loop of vector moves rather than left to memcpy, whose large-copy path (rep movsb)
// is many times slower on some processors when the destination lies a few bytes past the source modulo
// 4096, as sample buffers often do.
inline void CopyWords(const void* inFrom, void* outTo, UInt32 inCount, bool inSwap) {
  const UInt8* from = static_cast<const UInt8*>(inFrom);
  UInt8* to = static_cast<UInt8*>(outTo);
  UInt32 k = 0;
  if (inSwap) {
    for (; k + 4 <= inCount; k += 4) {
      Words4 v;
      std::memcpy(&v, from + 4 * size_t(k), sizeof(v));
      v = SwapBytes(v);
      std::memcpy(to + 4 * size_t(k), &v, sizeof(v));
    }
  } else {
#if defined(__x86_64__)
    for (; k + 8 <= inCount; k += 8) {
      Words4 v0, v1;
      std::memcpy(&v0, from + 4 * size_t(k), sizeof(v0));
      std::memcpy(&v1, from + 4 * size_t(k) + 16, sizeof(v1));
      __asm__("" : "+x"(v0), "+x"(v1));  // keeps the compiler from turning the loop into a memcpy call
      std::memcpy(to + 4 * size_t(k), &v0, sizeof(v0));
      std::memcpy(to + 4 * size_t(k) + 16, &v1, sizeof(v1));
    }
#else
    std::memmove(to, from, size_t(inCount) * 4);
    return;
#endif
  }
  for (; k < inCount; ++k) Store32(to + 4 * size_t(k), Load32(from + 4 * size_t(k), inSwap), false);
}

template <int Code, bool Swap>
inline Floats4 LoadFloats4(const UInt8* inP) {
  Words4 w;
  std::memcpy(&w, inP, sizeof(w));
  if constexpr (Swap) w = SwapBytes(w);
  if constexpr (Code == 4)
    return __builtin_convertvector(Ints4(w), Floats4) * (1.0f / 2147483648.0f);
  else
    return Floats4(w);
}

template <bool Add>
inline void PutFloats4(float* ioOut, Floats4 inV) {
  if constexpr (Add) {
    Floats4 sum;
    std::memcpy(&sum, ioOut, sizeof(sum));
    inV += sum;
  }
  std::memcpy(ioOut, &inV, sizeof(inV));
}

// NaN becomes 0, then the value is held within [low, high] and truncated toward zero.
inline SInt32 ClipTruncate(float inValue, float inLow, float inHigh) {
  float v = (inValue == inValue) ? inValue : 0.0f;
  v = (v > inLow) ? v : inLow;
  v = (v < inHigh) ? v : inHigh;
  return static_cast<SInt32>(v);
}

// A float peak brought to the 16-bit peak scale: times 32768, clipped, truncated; NaN gives 0.
inline SInt16 FloatToPeak(float inValue) { return SInt16(ClipTruncate(inValue * 32768.0f, -32768.0f, 32767.0f)); }

template <int Code, bool Big>
struct Codec;

template <bool Big>
struct Codec<1, Big> {
  static constexpr UInt32 kBytes = 1;
  static float Decode(const UInt8* inP) {
    if constexpr (Big)
      return float(SInt8(inP[0])) * (1.0f / 128.0f);
    else
      return float(int(inP[0]) - 128) * (1.0f / 128.0f);
  }
  static void Encode(float inX, UInt8* outP) {
    const SInt32 v = ClipTruncate(inX * 128.0f, -128.0f, 127.0f);
    outP[0] = Big ? UInt8(SInt8(v)) : UInt8(v + 128);
  }
  static SInt32 Peak(const UInt8* inP) {
    if constexpr (Big)
      return SInt32(SInt8(inP[0])) * 256;
    else
      return (SInt32(inP[0]) - 128) * 256;
  }
};

template <bool Big>
struct Codec<2, Big> {
  static constexpr UInt32 kBytes = 2;
  static constexpr bool kSwap = Big != kHostIsBig;
  static float Decode(const UInt8* inP) { return float(SInt16(Load16(inP, kSwap))) * (1.0f / 32768.0f); }
  static void Encode(float inX, UInt8* outP) {
    Store16(outP, UInt16(SInt16(ClipTruncate(inX * 32768.0f, -32768.0f, 32767.0f))), kSwap);
  }
  static SInt32 Peak(const UInt8* inP) { return SInt16(Load16(inP, kSwap)); }
};

template <bool Big>
struct Codec<3, Big> {
  static constexpr UInt32 kBytes = 3;
  // The three bytes in the upper three bytes of a signed 32-bit value.
  static SInt32 Widen(const UInt8* inP) {
    if constexpr (Big)
      return SInt32((UInt32(inP[0]) << 24) | (UInt32(inP[1]) << 16) | (UInt32(inP[2]) << 8));
    else
      return SInt32((UInt32(inP[2]) << 24) | (UInt32(inP[1]) << 16) | (UInt32(inP[0]) << 8));
  }
  static float Decode(const UInt8* inP) { return float(Widen(inP)) * (1.0f / 2147483648.0f); }
  static void Encode(float inX, UInt8* outP) {
    const UInt32 v = UInt32(ClipTruncate(inX * 8388608.0f, -8388608.0f, 8388607.0f));
    if constexpr (Big) {
      outP[0] = UInt8(v >> 16);
      outP[1] = UInt8(v >> 8);
      outP[2] = UInt8(v);
    } else {
      outP[0] = UInt8(v);
      outP[1] = UInt8(v >> 8);
      outP[2] = UInt8(v >> 16);
    }
  }
  static SInt32 Peak(const UInt8* inP) { return Widen(inP) >> 16; }
};

template <bool Big>
struct Codec<4, Big> {
  static constexpr UInt32 kBytes = 4;
  static constexpr bool kSwap = Big != kHostIsBig;
  static float Decode(const UInt8* inP) { return float(SInt32(Load32(inP, kSwap))) * (1.0f / 2147483648.0f); }
  static void Encode(float inX, UInt8* outP) {
    // In double, where both ends of the 32-bit range are exact: 1.0 gives 2147483647.
    double v = double(inX) * 2147483648.0;
    v = (v == v) ? v : 0.0;
    v = (v < -2147483648.0) ? -2147483648.0 : v;
    v = (v > 2147483647.0) ? 2147483647.0 : v;
    Store32(outP, UInt32(SInt32(v)), kSwap);
  }
  static SInt32 Peak(const UInt8* inP) { return SInt32(Load32(inP, kSwap)) >> 16; }
};

template <bool Big>
struct Codec<5, Big> {
  static constexpr UInt32 kBytes = 4;
  static constexpr bool kSwap = Big != kHostIsBig;
  static float Decode(const UInt8* inP) { return std::bit_cast<float>(Load32(inP, kSwap)); }
  static void Encode(float inX, UInt8* outP) { Store32(outP, std::bit_cast<UInt32>(inX), kSwap); }
};

// 24-bit samples four at a time: twelve bytes are three 32-bit words, so that the loops do whole-word
// loads and stores in place of byte accesses. The readers unpack blocks of kBlock24 samples, so that the
// conversions to floats vectorize apart from the unpacking.
constexpr UInt32 kBlock24 = 64;
template <bool Big>
struct Packed24 {
  static constexpr bool kSwap = Big != kHostIsBig;
  // Four samples, each in the upper three bytes of a 32-bit value.
  static void Unpack(const UInt8* inP, UInt32 outS[4]) {
    const UInt32 w0 = Load32(inP, kSwap), w1 = Load32(inP + 4, kSwap), w2 = Load32(inP + 8, kSwap);
    if constexpr (Big) {
      outS[0] = w0 & 0xFFFFFF00u;
      outS[1] = (w0 << 24) | ((w1 >> 8) & 0x00FFFF00u);
      outS[2] = (w1 << 16) | ((w2 >> 16) & 0x0000FF00u);
      outS[3] = w2 << 8;
    } else {
      outS[0] = w0 << 8;
      outS[1] = ((w0 >> 16) & 0x0000FF00u) | (w1 << 16);
      outS[2] = ((w1 >> 8) & 0x00FFFF00u) | (w2 << 24);
      outS[3] = w2 & 0xFFFFFF00u;
    }
  }
  // Four samples, each in the low three bytes of a 32-bit value.
  static void Pack(const UInt32 inU[4], UInt8* outP) {
    const UInt32 u0 = inU[0] & 0xFFFFFFu, u1 = inU[1] & 0xFFFFFFu, u2 = inU[2] & 0xFFFFFFu, u3 = inU[3] & 0xFFFFFFu;
    if constexpr (Big) {
      Store32(outP, (u0 << 8) | (u1 >> 16), kSwap);
      Store32(outP + 4, (u1 << 16) | (u2 >> 8), kSwap);
      Store32(outP + 8, (u2 << 24) | u3, kSwap);
    } else {
      Store32(outP, u0 | (u1 << 24), kSwap);
      Store32(outP + 4, (u1 >> 8) | (u2 << 16), kSwap);
      Store32(outP + 8, (u2 >> 16) | (u3 << 8), kSwap);
    }
  }
  static float Decode(UInt32 inS) { return float(SInt32(inS)) * (1.0f / 2147483648.0f); }
};

template <bool Add>
inline void Put(float* __restrict ioOut, float inValue) {
  if constexpr (Add)
    *ioOut += inValue;
  else
    *ioOut = inValue;
}

// Reads frames samples, taking every Stride-th sample of the data.
template <int Code, bool Big, bool Add, UInt32 Stride = 1>
void Read(const UInt8* __restrict inData, UInt32 inFrames, float* __restrict ioOut) {
  using C = Codec<Code, Big>;
  UInt32 i = 0;
  if constexpr (Code == 3 && Stride == 1) {
    for (; i + kBlock24 <= inFrames; i += kBlock24) {
      UInt32 s[kBlock24];
      for (UInt32 k = 0; k < kBlock24; k += 4) Packed24<Big>::Unpack(inData + size_t(i + k) * 3, s + k);
      for (UInt32 k = 0; k < kBlock24; ++k) Put<Add>(ioOut + i + k, Packed24<Big>::Decode(s[k]));
    }
  } else if constexpr (Code == 5 && Stride == 1 && !Add) {
    CopyWords(inData, ioOut, inFrames, C::kSwap);  // the bits unchanged
    return;
  } else if constexpr ((Code == 4 || Code == 5) && Stride == 1) {
    for (; i + 4 <= inFrames; i += 4) PutFloats4<Add>(ioOut + i, LoadFloats4<Code, C::kSwap>(inData + size_t(i) * 4));
  }
  for (; i < inFrames; ++i) {
    Put<Add>(ioOut + i, C::Decode(inData + size_t(i) * (Stride * C::kBytes)));
  }
}

template <int Code, bool Big, bool Add>
void Read2(const UInt8* __restrict inData, UInt32 inFrames, float* __restrict ioLeft, float* __restrict ioRight) {
  using C = Codec<Code, Big>;
  UInt32 i = 0;
  if constexpr (Code == 3) {
    for (; i + kBlock24 / 2 <= inFrames; i += kBlock24 / 2) {
      UInt32 s[kBlock24];
      for (UInt32 k = 0; k < kBlock24; k += 4) Packed24<Big>::Unpack(inData + size_t(i) * 6 + size_t(k) * 3, s + k);
      for (UInt32 k = 0; k < kBlock24 / 2; ++k) {
        Put<Add>(ioLeft + i + k, Packed24<Big>::Decode(s[2 * k]));
        Put<Add>(ioRight + i + k, Packed24<Big>::Decode(s[2 * k + 1]));
      }
    }
  } else if constexpr (Code == 4 || Code == 5) {
    for (; i + 4 <= inFrames; i += 4) {
      const Floats4 a = LoadFloats4<Code, C::kSwap>(inData + size_t(i) * 8);  // L0 R0 L1 R1
      const Floats4 b = LoadFloats4<Code, C::kSwap>(inData + size_t(i) * 8 + 16);
      PutFloats4<Add>(ioLeft + i, __builtin_shufflevector(a, b, 0, 2, 4, 6));
      PutFloats4<Add>(ioRight + i, __builtin_shufflevector(a, b, 1, 3, 5, 7));
    }
  }
  for (; i < inFrames; ++i) {
    const UInt8* frame = inData + size_t(i) * (2 * C::kBytes);
    Put<Add>(ioLeft + i, C::Decode(frame));
    Put<Add>(ioRight + i, C::Decode(frame + C::kBytes));
  }
}

// Floats times scale to 32-bit integers: NaN gives 0, the values are held within [low, high] and truncated
// toward zero (as ClipTruncate). With SSE2 four at a time: the compiler does not turn the comparisons into
// the processor's min and max by itself.
inline void ToInt32(const float* __restrict inValues, UInt32 inCount, float inScale, float inLow, float inHigh,
                    SInt32* __restrict outValues) {
  UInt32 i = 0;
#if defined(__SSE2__)
  const __m128 scale = _mm_set1_ps(inScale), low = _mm_set1_ps(inLow), high = _mm_set1_ps(inHigh);
  for (; i + 4 <= inCount; i += 4) {
    __m128 v = _mm_mul_ps(_mm_loadu_ps(inValues + i), scale);
    v = _mm_and_ps(v, _mm_cmpeq_ps(v, v));       // NaN -> 0
    v = _mm_min_ps(_mm_max_ps(v, low), high);  // both NaN-free here
    _mm_storeu_si128(reinterpret_cast<__m128i*>(outValues + i), _mm_cvttps_epi32(v));
  }
#endif
  for (; i < inCount; ++i) outValues[i] = ClipTruncate(inValues[i] * inScale, inLow, inHigh);
}

// The same for the full 32-bit range, whose upper end (2^31 - 1) no float holds: values at or above 2^31
// give 2147483647.
inline void ToInt32Full(const float* __restrict inValues, UInt32 inCount, SInt32* __restrict outValues) {
  UInt32 i = 0;
#if defined(__SSE2__)
  const __m128 scale = _mm_set1_ps(2147483648.0f);
  for (; i + 4 <= inCount; i += 4) {
    __m128 v = _mm_mul_ps(_mm_loadu_ps(inValues + i), scale);
    v = _mm_and_ps(v, _mm_cmpeq_ps(v, v));
    // Out of range, the conversion gives 0x80000000: right below the range, flipped to 0x7FFFFFFF above it.
    const __m128i above = _mm_castps_si128(_mm_cmpge_ps(v, scale));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(outValues + i), _mm_xor_si128(_mm_cvttps_epi32(v), above));
  }
#endif
  for (; i < inCount; ++i) {
    double v = double(inValues[i]) * 2147483648.0;
    v = (v == v) ? v : 0.0;
    v = (v < -2147483648.0) ? -2147483648.0 : v;
    v = (v > 2147483647.0) ? 2147483647.0 : v;
    outValues[i] = SInt32(v);
  }
}

template <int Code>
inline void EncodeBlock(const float* __restrict inValues, UInt32 inCount, SInt32* __restrict outValues) {
  if constexpr (Code == 1)
    ToInt32(inValues, inCount, 128.0f, -128.0f, 127.0f, outValues);
  else if constexpr (Code == 2)
    ToInt32(inValues, inCount, 32768.0f, -32768.0f, 32767.0f, outValues);
  else if constexpr (Code == 3)
    ToInt32(inValues, inCount, 8388608.0f, -8388608.0f, 8388607.0f, outValues);
  else
    ToInt32Full(inValues, inCount, outValues);
}

// Stores count integer samples (a multiple of 4, already within the code's range) in the data's order.
template <int Code, bool Big>
inline void StoreInts(const SInt32* __restrict inValues, UInt32 inCount, UInt8* __restrict outData) {
  if constexpr (Code == 1) {
    for (UInt32 k = 0; k < inCount; ++k) outData[k] = Big ? UInt8(inValues[k]) : UInt8(inValues[k] + 128);
  } else if constexpr (Code == 2) {
    constexpr bool kSwap = Big != kHostIsBig;
    UInt32 k = 0;
#if defined(__SSE2__)
    for (; k + 8 <= inCount; k += 8) {
      __m128i v = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(inValues + k)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(inValues + k + 4)));
      if constexpr (kSwap) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(outData + 2 * size_t(k)), v);
    }
#endif
    for (; k < inCount; ++k) Store16(outData + 2 * size_t(k), UInt16(inValues[k]), kSwap);
  } else if constexpr (Code == 3) {
    for (UInt32 k = 0; k < inCount; k += 4)
      Packed24<Big>::Pack(reinterpret_cast<const UInt32*>(inValues + k), outData + 3 * size_t(k));
  } else {
    CopyWords(inValues, outData, inCount, Big != kHostIsBig);
  }
}

// Integer codes are written a block at a time: the floats are converted into a block of integers, then
// stored; the frames that do not fill a block go one by one.
constexpr UInt32 kBlock = 64;

template <int Code, bool Big>
void Write(const float* __restrict inBuffer, UInt32 inFrames, UInt8* __restrict outData) {
  using C = Codec<Code, Big>;
  UInt32 i = 0;
  if constexpr (Code == 5) {
    CopyWords(inBuffer, outData, inFrames, C::kSwap);  // the bits unchanged
    return;
  } else {
    for (; i + kBlock <= inFrames; i += kBlock) {
      SInt32 block[kBlock];
      EncodeBlock<Code>(inBuffer + i, kBlock, block);
      StoreInts<Code, Big>(block, kBlock, outData + size_t(i) * C::kBytes);
    }
  }
  for (; i < inFrames; ++i) C::Encode(inBuffer[i], outData + size_t(i) * C::kBytes);
}

template <int Code, bool Big>
void Write2(const float* __restrict inLeft, const float* __restrict inRight, UInt32 inFrames,
            UInt8* __restrict outData) {
  using C = Codec<Code, Big>;
  UInt32 i = 0;
  if constexpr (Code == 5) {
    for (; i + 4 <= inFrames; i += 4) {
      Words4 l, r;
      std::memcpy(&l, inLeft + i, sizeof(l));
      std::memcpy(&r, inRight + i, sizeof(r));
      Words4 first = __builtin_shufflevector(l, r, 0, 4, 1, 5);  // L0 R0 L1 R1
      Words4 second = __builtin_shufflevector(l, r, 2, 6, 3, 7);
      if constexpr (C::kSwap) {
        first = SwapBytes(first);
        second = SwapBytes(second);
      }
      std::memcpy(outData + size_t(i) * 8, &first, sizeof(first));
      std::memcpy(outData + size_t(i) * 8 + 16, &second, sizeof(second));
    }
  } else {
    constexpr UInt32 kHalf = kBlock / 2;
    for (; i + kHalf <= inFrames; i += kHalf) {
      SInt32 left[kHalf], right[kHalf], block[kBlock];
      EncodeBlock<Code>(inLeft + i, kHalf, left);
      EncodeBlock<Code>(inRight + i, kHalf, right);
      for (UInt32 k = 0; k < kHalf; ++k) {
        block[2 * k] = left[k];
        block[2 * k + 1] = right[k];
      }
      StoreInts<Code, Big>(block, kBlock, outData + size_t(i) * 2 * C::kBytes);
    }
  }
  for (; i < inFrames; ++i) {
    UInt8* frame = outData + size_t(i) * (2 * C::kBytes);
    C::Encode(inLeft[i], frame);
    C::Encode(inRight[i], frame + C::kBytes);
  }
}

// One peak point (minimum, maximum) of frames >= 1 samples, Stride samples apart. "Below the minimum,
// otherwise above the maximum" equals two independent updates, since the minimum never exceeds the
// maximum; written so, the loops vectorize.
template <int Code, bool Big, UInt32 Stride = 1>
void MinMax(const UInt8* inData, UInt32 inFrames, SInt16* outPeaks) {
  using C = Codec<Code, Big>;
  if constexpr (Code == 5) {
    float lo = C::Decode(inData);
    float hi = lo;
    for (UInt32 i = 1; i < inFrames; ++i) {
      const float v = C::Decode(inData + size_t(i) * (Stride * C::kBytes));
      lo = (v < lo) ? v : lo;
      hi = (v > hi) ? v : hi;
    }
    outPeaks[0] = FloatToPeak(lo);
    outPeaks[1] = FloatToPeak(hi);
  } else {
    SInt32 lo = C::Peak(inData);
    SInt32 hi = lo;
    for (UInt32 i = 1; i < inFrames; ++i) {
      const SInt32 v = C::Peak(inData + size_t(i) * (Stride * C::kBytes));
      lo = (v < lo) ? v : lo;
      hi = (v > hi) ? v : hi;
    }
    outPeaks[0] = SInt16(lo);
    outPeaks[1] = SInt16(hi);
  }
}

template <int Code, bool Big>
void MinMax2(const UInt8* inData, UInt32 inFrames, SInt16* outPeaks) {
  using C = Codec<Code, Big>;
  MinMax<Code, Big, 2>(inData, inFrames, outPeaks);
  MinMax<Code, Big, 2>(inData + C::kBytes, inFrames, outPeaks + 2);
}

}  // namespace tph::coding
