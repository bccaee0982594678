// The loops behind the sample readers, writers and peak functions: one instance per sample code, byte
// order, layout and store/add choice, so that no loop tests the code or the order per sample. Used by
// CXDataUtilities and CDataUtilities only.
//
// The readers and writers are templates over a vector unit (System/VectorUnits.h): CXDataUtilities runs
// them built for the host's unit, whose vectors every unit-wide step uses; every unit codes each sample
// bit for bit alike. Native-order floats are plain copies, other orders byte swaps of the unit's vectors,
// 24-bit samples are unpacked by byte shuffles where the unit has them.
//
// Sample codes: 1 8-bit (signed in big-endian data, unsigned with 128 as zero in little-endian data),
// 2 16-bit, 3 24-bit, 4 32-bit integer, 5 32-bit float. Floats have full scale 1.0; writes clip and
// truncate toward zero, and a NaN sample is written as 0.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "System/ByteOrder.h"
#include "System/MacTypes.h"
#include "System/VectorUnits.h"

namespace tph::coding {

using platform::byteorder::kHostIsBig;
using platform::byteorder::kHostIsLittle;
using platform::vector::BaseUnit;
using platform::vector::VectorsOf;

// The byte order of big-endian (Big) or little-endian data.
template <bool Big>
inline constexpr std::endian kOrder = Big ? std::endian::big : std::endian::little;

template <bool Add>
inline void Put(float* __restrict ioOut, float inValue) {
  if constexpr (Add)
    *ioOut += inValue;
  else
    *ioOut = inValue;
}

template <bool Add, class V>
inline void PutVector(float* ioOut, const V& inV) {
  if constexpr (Add) {
    V sum;
    platform::vector::LoadVector(sum, ioOut);
    sum += inV;
    platform::vector::StoreVector(ioOut, sum);
  } else {
    platform::vector::StoreVector(ioOut, inV);
  }
}

// Words of the data (32-bit samples in the data's order, or sample bits placed in the upper bytes of the
// word) as floats: integers scaled by 2^-31, code 5 the bits themselves.
template <class Unit, int Code>
inline void WordsToFloats(const typename VectorsOf<Unit>::Words& inW, typename VectorsOf<Unit>::Floats& outF) {
  using V = VectorsOf<Unit>;
  if constexpr (Code == 5) {
    std::memcpy(&outF, &inW, sizeof(outF));
  } else {
    outF = __builtin_convertvector(typename V::Ints(inW), typename V::Floats) * (1.0f / 2147483648.0f);
  }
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
  static constexpr std::endian kO = kOrder<Big>;
  static float Decode(const UInt8* inP) {
    return float(SInt16(platform::byteorder::Load16<kO>(inP))) * (1.0f / 32768.0f);
  }
  static void Encode(float inX, UInt8* outP) {
    platform::byteorder::Store16<kO>(outP, UInt16(SInt16(ClipTruncate(inX * 32768.0f, -32768.0f, 32767.0f))));
  }
  static SInt32 Peak(const UInt8* inP) { return SInt16(platform::byteorder::Load16<kO>(inP)); }
};

template <bool Big>
struct Codec<3, Big> {
  static constexpr UInt32 kBytes = 3;
  // The three bytes in the upper three bytes of a signed 32-bit value.
  static SInt32 Widen(const UInt8* inP) { return SInt32(platform::byteorder::Load24<kOrder<Big>>(inP) << 8); }
  static float Decode(const UInt8* inP) { return float(Widen(inP)) * (1.0f / 2147483648.0f); }
  static void Encode(float inX, UInt8* outP) {
    platform::byteorder::Store24<kOrder<Big>>(outP, UInt32(ClipTruncate(inX * 8388608.0f, -8388608.0f, 8388607.0f)));
  }
  static SInt32 Peak(const UInt8* inP) { return Widen(inP) >> 16; }
};

template <bool Big>
struct Codec<4, Big> {
  static constexpr UInt32 kBytes = 4;
  static constexpr std::endian kO = kOrder<Big>;
  static float Decode(const UInt8* inP) {
    return float(SInt32(platform::byteorder::Load32<kO>(inP))) * (1.0f / 2147483648.0f);
  }
  static void Encode(float inX, UInt8* outP) {
    // In double, where both ends of the 32-bit range are exact: 1.0 gives 2147483647.
    double v = double(inX) * 2147483648.0;
    v = (v == v) ? v : 0.0;
    v = (v < -2147483648.0) ? -2147483648.0 : v;
    v = (v > 2147483647.0) ? 2147483647.0 : v;
    platform::byteorder::Store32<kO>(outP, UInt32(SInt32(v)));
  }
  static SInt32 Peak(const UInt8* inP) { return SInt32(platform::byteorder::Load32<kO>(inP)) >> 16; }
};

template <bool Big>
struct Codec<5, Big> {
  static constexpr UInt32 kBytes = 4;
  static float Decode(const UInt8* inP) { return platform::byteorder::LoadFloat32<kOrder<Big>>(inP); }
  static void Encode(float inX, UInt8* outP) { platform::byteorder::StoreFloat32<kOrder<Big>>(outP, inX); }
};

// Whether words of the data need their bytes reversed to be host words.
template <bool Big>
inline constexpr bool kSwap = Big != kHostIsBig;

// ---------------------------------------------------------------------------------------------------
// 24-bit samples

// Four samples at a time on the base unit: twelve bytes are three 32-bit words, so that the loops do
// whole-word loads and stores in place of byte accesses. The readers unpack blocks of kBlock24 samples,
// so that the conversions to floats vectorize apart from the unpacking.
constexpr UInt32 kBlock24 = 64;
template <bool Big>
struct Packed24 {
  static constexpr std::endian kO = kOrder<Big>;
  // Four samples, each in the upper three bytes of a 32-bit value.
  static void Unpack(const UInt8* inP, UInt32 outS[4]) {
    using platform::byteorder::Load32;
    const UInt32 w0 = Load32<kO>(inP), w1 = Load32<kO>(inP + 4), w2 = Load32<kO>(inP + 8);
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
    using platform::byteorder::Store32;
    const UInt32 u0 = inU[0] & 0xFFFFFFu, u1 = inU[1] & 0xFFFFFFu, u2 = inU[2] & 0xFFFFFFu, u3 = inU[3] & 0xFFFFFFu;
    if constexpr (Big) {
      Store32<kO>(outP, (u0 << 8) | (u1 >> 16));
      Store32<kO>(outP + 4, (u1 << 16) | (u2 >> 8));
      Store32<kO>(outP + 8, (u2 << 24) | u3);
    } else {
      Store32<kO>(outP, u0 | (u1 << 24));
      Store32<kO>(outP + 4, (u1 >> 8) | (u2 << 16));
      Store32<kO>(outP + 8, (u2 >> 16) | (u3 << 8));
    }
  }
  static float Decode(UInt32 inS) { return float(SInt32(inS)) * (1.0f / 2147483648.0f); }
};

// On units that shuffle bytes (and a little-endian host): each 16 bytes of a vector are loaded from the
// next 12 bytes of data (the 4 after them are read, not used) and shuffled into four words, the sample in
// the upper three bytes.
template <class Unit, bool Big>
struct Shuffled24 {
  using V = VectorsOf<Unit>;
  static constexpr UInt32 kSamples = V::kWords;        // per vector
  static constexpr UInt32 kDataBytes = 3 * kSamples;   // read per vector
  static constexpr UInt32 kReadBytes = kDataBytes + 4;  // touched per vector

  // Byte j of the shuffled vector: byte (j mod 4) of word j / 4, from the 12-byte group of its 16 bytes.
  static constexpr size_t Source(size_t inJ) {
    const size_t group = inJ / 16 * 16, word = inJ % 16 / 4, byte = inJ % 4;
    const size_t sample = 3 * word;
    if (byte == 0) return group + sample;  // masked away
    return group + sample + (Big ? 3 - byte : byte - 1);
  }
  template <size_t... J>
  static void Shuffle(typename V::Octets& ioV, std::index_sequence<J...>) {
    ioV = __builtin_shufflevector(ioV, ioV, Source(J)...);
  }
  // kSamples samples from kReadBytes bytes of data.
  static void Unpack(const UInt8* inP, typename V::Words& outW) {
    typename V::Octets v;
    LoadGroups<Unit::kBytes>(inP, v);
    Shuffle(v, std::make_index_sequence<Unit::kBytes>());
    std::memcpy(&outW, &v, sizeof(outW));
    outW &= 0xFFFFFF00u;
  }

  // Each 16 bytes of the vector from the next 12 bytes of data.
  template <UInt32 Bytes>
  struct OctetsOf {
    typedef UInt8 Type __attribute__((vector_size(Bytes)));
  };
  template <UInt32 Bytes, class O>
  static void LoadGroups(const UInt8* inP, O& outV) {
    if constexpr (Bytes == 16) {
      platform::vector::LoadVector(outV, inP);
    } else {
      typename OctetsOf<Bytes / 2>::Type low, high;
      LoadGroups<Bytes / 2>(inP, low);
      LoadGroups<Bytes / 2>(inP + 12 * (Bytes / 32), high);
      platform::vector::Concatenate(low, high, outV);
    }
  }
};

template <class Unit>
inline constexpr bool kShuffles24 = Unit::kShufflesBytes && kHostIsLittle;

// ---------------------------------------------------------------------------------------------------
// Readers

// Reads frames samples, taking every Stride-th sample of the data.
template <int Code, bool Big, bool Add, UInt32 Stride = 1, class Unit = BaseUnit>
void Read(const UInt8* __restrict inData, UInt32 inFrames, float* __restrict ioOut) {
  using C = Codec<Code, Big>;
  using V = VectorsOf<Unit>;
  constexpr UInt32 n = V::kWords;
  UInt32 i = 0;
  if constexpr (Code == 5 && Stride == 1 && !Add) {
    platform::vector::CopyWords<Unit, kSwap<Big>>(inData, ioOut, inFrames);  // the bits unchanged
    return;
  } else if constexpr (Code == 3 && Stride == 1 && kShuffles24<Unit>) {
    using S = Shuffled24<Unit, Big>;
    for (; i + n + 2 <= inFrames; i += n) {  // the 4 bytes read past the samples lie within the data
      typename V::Words w;
      typename V::Floats f;
      S::Unpack(inData + size_t(i) * 3, w);
      WordsToFloats<Unit, 3>(w, f);
      PutVector<Add>(ioOut + i, f);
    }
  } else if constexpr (Code == 3 && Stride == 1) {
    for (; i + kBlock24 <= inFrames; i += kBlock24) {
      UInt32 s[kBlock24];
      for (UInt32 k = 0; k < kBlock24; k += 4) Packed24<Big>::Unpack(inData + size_t(i + k) * 3, s + k);
      for (UInt32 k = 0; k < kBlock24; ++k) Put<Add>(ioOut + i + k, Packed24<Big>::Decode(s[k]));
    }
  } else if constexpr ((Code == 4 || Code == 5) && Stride == 1) {
    for (; i + n <= inFrames; i += n) {
      typename V::Words w;
      typename V::Floats f;
      platform::vector::LoadVector(w, inData + size_t(i) * 4);
      if constexpr (kSwap<Big>) platform::vector::SwapWordBytes<Unit>(w);
      WordsToFloats<Unit, Code>(w, f);
      PutVector<Add>(ioOut + i, f);
    }
  }
  for (; i < inFrames; ++i) {
    Put<Add>(ioOut + i, C::Decode(inData + size_t(i) * (Stride * C::kBytes)));
  }
}

// A vector of frames of two 16-bit channels decoded: a word is a frame, left and right brought to the upper
// halves of words, as 32-bit samples.
template <class Unit, bool Big>
inline void DecodeLoadedFrames16(const typename VectorsOf<Unit>::Words& inWords,
                                 typename VectorsOf<Unit>::Floats& outLeft, typename VectorsOf<Unit>::Floats& outRight) {
  typename VectorsOf<Unit>::Words w = inWords, l, r;
  if constexpr (kSwap<Big>) w = ((w & 0x00FF00FFu) << 8) | ((w >> 8) & 0x00FF00FFu);
  if constexpr (kHostIsLittle) {
    l = w << 16;
    r = w & 0xFFFF0000u;
  } else {
    l = w & 0xFFFF0000u;
    r = w << 16;
  }
  WordsToFloats<Unit, 2>(l, outLeft);
  WordsToFloats<Unit, 2>(r, outRight);
}

template <class Unit, bool Big>
inline void DecodeFrames16(const UInt8* inAt, typename VectorsOf<Unit>::Floats& outLeft,
                           typename VectorsOf<Unit>::Floats& outRight) {
  typename VectorsOf<Unit>::Words w;
  platform::vector::LoadVector(w, inAt);
  DecodeLoadedFrames16<Unit, Big>(w, outLeft, outRight);
}

// A loaded vector kept in a register: the optimizer otherwise loads it again for each of its uses, and the
// loads and stores of a vector share two pipes on some processors (the fused fade's bound). Where the
// kernels are inlined into their unit's code (optimized GCC builds) only.
template <class V>
inline void KeepLoaded(V& ioV) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__OPTIMIZE__) && !defined(__clang__)
  __asm__("" : "+x"(ioV));
#else
  (void)ioV;
#endif
}

template <int Code, bool Big, bool Add, class Unit = BaseUnit>
void Read2(const UInt8* __restrict inData, UInt32 inFrames, float* __restrict ioLeft, float* __restrict ioRight) {
  using C = Codec<Code, Big>;
  using V = VectorsOf<Unit>;
  constexpr UInt32 n = V::kWords;
  UInt32 i = 0;
  if constexpr (Code == 5 && !Add) {
    platform::vector::SplitWordPairs<Unit, kSwap<Big>>(inData, ioLeft, ioRight, inFrames);  // the bits unchanged
    return;
  } else if constexpr (Code == 3 && kShuffles24<Unit>) {
    using S = Shuffled24<Unit, Big>;
    for (; i + n + 1 <= inFrames; i += n) {  // 2n samples and the 4 bytes read past them
      typename V::Words a, b, l, r;
      typename V::Floats fl, fr;
      S::Unpack(inData + size_t(i) * 6, a);
      S::Unpack(inData + size_t(i) * 6 + S::kDataBytes, b);
      platform::vector::SplitPairs(a, b, l, r);
      WordsToFloats<Unit, 3>(l, fl);
      WordsToFloats<Unit, 3>(r, fr);
      PutVector<Add>(ioLeft + i, fl);
      PutVector<Add>(ioRight + i, fr);
    }
  } else if constexpr (Code == 3) {
    for (; i + kBlock24 / 2 <= inFrames; i += kBlock24 / 2) {
      UInt32 s[kBlock24];
      for (UInt32 k = 0; k < kBlock24; k += 4) Packed24<Big>::Unpack(inData + size_t(i) * 6 + size_t(k) * 3, s + k);
      for (UInt32 k = 0; k < kBlock24 / 2; ++k) {
        Put<Add>(ioLeft + i + k, Packed24<Big>::Decode(s[2 * k]));
        Put<Add>(ioRight + i + k, Packed24<Big>::Decode(s[2 * k + 1]));
      }
    }
  } else if constexpr (Code == 2) {
    // A word is a frame (DecodeFrames16).
    for (; i + n <= inFrames; i += n) {
      typename V::Floats fl, fr;
      DecodeFrames16<Unit, Big>(inData + size_t(i) * 4, fl, fr);
      PutVector<Add>(ioLeft + i, fl);
      PutVector<Add>(ioRight + i, fr);
    }
    if (i < inFrames) {
      // the frames short of a vector as one more, their lanes alone moved
      const UInt32 rest = inFrames - i;
      typename V::Words w;
      typename V::Floats fl, fr;
      platform::vector::LoadFirstLanes(w, inData + size_t(i) * 4, rest);
      DecodeLoadedFrames16<Unit, Big>(w, fl, fr);
      if constexpr (Add) {
        typename V::Floats left, right;
        platform::vector::LoadFirstLanes(left, ioLeft + i, rest);
        platform::vector::LoadFirstLanes(right, ioRight + i, rest);
        fl = left + fl;
        fr = right + fr;
      }
      platform::vector::StoreFirstLanes(ioLeft + i, fl, rest);
      platform::vector::StoreFirstLanes(ioRight + i, fr, rest);
      return;
    }
  } else if constexpr (Code == 4 || Code == 5) {
    for (; i + n <= inFrames; i += n) {
      typename V::Words a, b, l, r;
      typename V::Floats fl, fr;
      platform::vector::LoadVector(a, inData + size_t(i) * 8);
      platform::vector::LoadVector(b, inData + size_t(i) * 8 + sizeof(a));
      platform::vector::SplitPairs(a, b, l, r);
      if constexpr (kSwap<Big>) {
        platform::vector::SwapWordBytes<Unit>(l);
        platform::vector::SwapWordBytes<Unit>(r);
      }
      WordsToFloats<Unit, Code>(l, fl);
      WordsToFloats<Unit, Code>(r, fr);
      PutVector<Add>(ioLeft + i, fl);
      PutVector<Add>(ioRight + i, fr);
    }
  }
  for (; i < inFrames; ++i) {
    const UInt8* frame = inData + size_t(i) * (2 * C::kBytes);
    Put<Add>(ioLeft + i, C::Decode(frame));
    Put<Add>(ioRight + i, C::Decode(frame + C::kBytes));
  }
}

// Where a faded decode puts its products besides the kept copy: nowhere, written into the mix, added into it.
enum class FadeInto { None, Write, Add };

// Two channels of 16-bit samples, each sample times its frame's gain as it is decoded: the products
// kept in faded (with Keep), added into mix or written there (Into), and the largest magnitude of each
// channel's products raised into peaks[0] and peaks[1]. With mixPeaks, the largest magnitude of each
// channel's frames as stored into the mix raised into mixPeaks[0] and mixPeaks[1] too (added, with
// MeasureSums, the sums measured as they are stored; written, the products' peaks are the mix's). The same
// float operations as Read2, a multiply and an add (or a copy) one after the other, in one pass.
template <bool Big, FadeInto Into, bool Keep, bool MeasureSums, class Unit = BaseUnit>
void Read2Faded(const UInt8* __restrict inData, UInt32 inFrames, const float* __restrict inGains,
                float* __restrict ioFadedLeft, float* __restrict ioFadedRight, float* __restrict ioMixLeft,
                float* __restrict ioMixRight, float* ioPeaks, float* ioMixPeaks) {
  using V = VectorsOf<Unit>;
  constexpr UInt32 n = V::kWords;
  constexpr bool kAdd = Into == FadeInto::Add;
  constexpr bool kSums = kAdd && MeasureSums;
  typename V::Floats highLeft = {}, highRight = {}, mixHighLeft = {}, mixHighRight = {};
  // One turn of the n frames from inAt on, its vectors moved by inLoad and inStore (whole, or the first
  // lanes alone).
  const auto turn = [&](size_t inAt, const auto& inLoad, const auto& inStore) {
    typename V::Words w;
    typename V::Floats fl, fr, gains;
    inLoad(w, inData + inAt * 4);
    KeepLoaded(w);
    DecodeLoadedFrames16<Unit, Big>(w, fl, fr);
    inLoad(gains, inGains + inAt);
    KeepLoaded(gains);
    fl *= gains;
    fr *= gains;
    if constexpr (Keep) {
      inStore(ioFadedLeft + inAt, fl);
      inStore(ioFadedRight + inAt, fr);
    }
    if constexpr (kAdd) {
      typename V::Floats ml, mr;
      inLoad(ml, ioMixLeft + inAt);
      inLoad(mr, ioMixRight + inAt);
      ml += fl;
      mr += fr;
      inStore(ioMixLeft + inAt, ml);
      inStore(ioMixRight + inAt, mr);
      if constexpr (kSums) {
        platform::vector::RaiseMagnitudes(mixHighLeft, ml);
        platform::vector::RaiseMagnitudes(mixHighRight, mr);
      }
    } else if constexpr (Into == FadeInto::Write) {
      inStore(ioMixLeft + inAt, fl);
      inStore(ioMixRight + inAt, fr);
    }
    platform::vector::RaiseMagnitudes(highLeft, fl);
    platform::vector::RaiseMagnitudes(highRight, fr);
  };
  const auto load = [](auto& outV, const void* inP) { platform::vector::LoadVector(outV, inP); };
  const auto store = [](void* outP, const auto& inV) { platform::vector::StoreVector(outP, inV); };
  size_t i = 0;  // the addresses without a widening a turn
  for (; i + n <= inFrames; i += n) turn(i, load, store);
  if (i < inFrames) {
    // The frames short of a turn as one more, their lanes alone moved: the lanes after them load as 0
    // (products and sums of 0, which raise no peak). The same operations as a whole turn's lanes,
    // without a frame-by-frame loop whose peaks wait on each other.
    const size_t rest = inFrames - i;
    turn(
        i, [rest](auto& outV, const void* inP) { platform::vector::LoadFirstLanes(outV, inP, rest); },
        [rest](void* outP, const auto& inV) { platform::vector::StoreFirstLanes(outP, inV, rest); });
  }
  // This call's own peaks, then raised into the running ones.
  float peakLeft = 0.0f, peakRight = 0.0f;
  float mixPeakLeft = 0.0f, mixPeakRight = 0.0f;
  for (UInt32 k = 0; k < n; ++k) {
    peakLeft = highLeft[k] > peakLeft ? highLeft[k] : peakLeft;
    peakRight = highRight[k] > peakRight ? highRight[k] : peakRight;
    if constexpr (kSums) {
      mixPeakLeft = mixHighLeft[k] > mixPeakLeft ? mixHighLeft[k] : mixPeakLeft;
      mixPeakRight = mixHighRight[k] > mixPeakRight ? mixHighRight[k] : mixPeakRight;
    }
  }
  ioPeaks[0] = peakLeft > ioPeaks[0] ? peakLeft : ioPeaks[0];
  ioPeaks[1] = peakRight > ioPeaks[1] ? peakRight : ioPeaks[1];
  if (ioMixPeaks != nullptr) {
    if constexpr (Into == FadeInto::Write) mixPeakLeft = peakLeft, mixPeakRight = peakRight;
    if constexpr (Into == FadeInto::Write || kSums) {
      ioMixPeaks[0] = mixPeakLeft > ioMixPeaks[0] ? mixPeakLeft : ioMixPeaks[0];
      ioMixPeaks[1] = mixPeakRight > ioMixPeaks[1] ? mixPeakRight : ioMixPeaks[1];
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Writers

// The base unit of an x86-64 processor, whose SSE2 the writers use directly.
template <class Unit>
#if defined(__SSE2__)
inline constexpr bool kSSE2Base = Unit::kBytes == 16;
#else
inline constexpr bool kSSE2Base = false;
#endif

// Floats times scale to 32-bit integers: NaN gives 0, the values are held within [low, high] and truncated
// toward zero (as ClipTruncate). In the unit's vectors, so that the block's stores and the loads of the
// steps after them have the same width (a wide load of narrow stores waits for them to reach the cache);
// on the base unit with SSE2 by its min and max, which the compiler does not take for the comparisons.
template <class Unit>
inline void ToInt32(const float* __restrict inValues, UInt32 inCount, float inScale, float inLow, float inHigh,
                    SInt32* __restrict outValues) {
  using V = VectorsOf<Unit>;
  UInt32 i = 0;
  if constexpr (kSSE2Base<Unit>) {
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(inScale), low = _mm_set1_ps(inLow), high = _mm_set1_ps(inHigh);
    for (; i + 4 <= inCount; i += 4) {
      __m128 v = _mm_mul_ps(_mm_loadu_ps(inValues + i), scale);
      v = _mm_and_ps(v, _mm_cmpeq_ps(v, v));       // NaN -> 0
      v = _mm_min_ps(_mm_max_ps(v, low), high);  // both NaN-free here
      _mm_storeu_si128(reinterpret_cast<__m128i*>(outValues + i), _mm_cvttps_epi32(v));
    }
#endif
  } else {
    const typename V::Floats zero{}, low = zero + inLow, high = zero + inHigh;
    for (; i + V::kWords <= inCount; i += V::kWords) {
      typename V::Floats v;
      platform::vector::LoadVector(v, inValues + i);
      v *= inScale;
      v = (v == v) ? v : zero;
      v = (v > low) ? v : low;
      v = (v < high) ? v : high;
      const typename V::Ints r = __builtin_convertvector(v, typename V::Ints);
      platform::vector::StoreVector(outValues + i, r);
    }
  }
  for (; i < inCount; ++i) outValues[i] = ClipTruncate(inValues[i] * inScale, inLow, inHigh);
}

// The same for the full 32-bit range, whose upper end (2^31 - 1) no float holds: values at or above 2^31
// give 2147483647.
template <class Unit>
inline void ToInt32Full(const float* __restrict inValues, UInt32 inCount, SInt32* __restrict outValues) {
  using V = VectorsOf<Unit>;
  UInt32 i = 0;
  if constexpr (kSSE2Base<Unit>) {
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
  } else {
    // The largest float below 2^31 and the range's lower end bound the conversion; above it, 2147483647.
    const typename V::Floats zero{}, low = zero - 2147483648.0f, high = zero + 2147483520.0f;
    const typename V::Ints top = typename V::Ints{} + 2147483647;
    for (; i + V::kWords <= inCount; i += V::kWords) {
      typename V::Floats v;
      platform::vector::LoadVector(v, inValues + i);
      v *= 2147483648.0f;
      v = (v == v) ? v : zero;
      const typename V::Ints above = v > high;
      v = (v > low) ? v : low;
      v = (v < high) ? v : high;
      typename V::Ints r = __builtin_convertvector(v, typename V::Ints);
      r = above ? top : r;
      platform::vector::StoreVector(outValues + i, r);
    }
  }
  for (; i < inCount; ++i) {
    double v = double(inValues[i]) * 2147483648.0;
    v = (v == v) ? v : 0.0;
    v = (v < -2147483648.0) ? -2147483648.0 : v;
    v = (v > 2147483647.0) ? 2147483647.0 : v;
    outValues[i] = SInt32(v);
  }
}

template <int Code, class Unit>
inline void EncodeBlock(const float* __restrict inValues, UInt32 inCount, SInt32* __restrict outValues) {
  if constexpr (Code == 1)
    ToInt32<Unit>(inValues, inCount, 128.0f, -128.0f, 127.0f, outValues);
  else if constexpr (Code == 2)
    ToInt32<Unit>(inValues, inCount, 32768.0f, -32768.0f, 32767.0f, outValues);
  else if constexpr (Code == 3)
    ToInt32<Unit>(inValues, inCount, 8388608.0f, -8388608.0f, 8388607.0f, outValues);
  else
    ToInt32Full<Unit>(inValues, inCount, outValues);
}

// Stores count integer samples (a multiple of 4, already within the code's range) in the data's order.
template <int Code, bool Big, class Unit>
inline void StoreInts(const SInt32* __restrict inValues, UInt32 inCount, UInt8* __restrict outData) {
  if constexpr (Code == 1) {
    for (UInt32 k = 0; k < inCount; ++k) outData[k] = Big ? UInt8(inValues[k]) : UInt8(inValues[k] + 128);
  } else if constexpr (Code == 2) {
    UInt32 k = 0;
#if defined(__SSE2__)
    for (; k + 8 <= inCount; k += 8) {
      __m128i v = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(inValues + k)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(inValues + k + 4)));
      if constexpr (kSwap<Big>) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(outData + 2 * size_t(k)), v);
    }
#endif
    for (; k < inCount; ++k) platform::byteorder::Store16<kOrder<Big>>(outData + 2 * size_t(k), UInt16(inValues[k]));
  } else if constexpr (Code == 3) {
    for (UInt32 k = 0; k < inCount; k += 4)
      Packed24<Big>::Pack(reinterpret_cast<const UInt32*>(inValues + k), outData + 3 * size_t(k));
  } else {
    platform::vector::CopyWords<Unit, kSwap<Big>>(inValues, outData, inCount);
  }
}

// Integer codes are written a block at a time: the floats are converted into a block of integers, then
// stored; the frames that do not fill a block go one by one.
constexpr UInt32 kBlock = 64;

template <int Code, bool Big, class Unit = BaseUnit>
void Write(const float* __restrict inBuffer, UInt32 inFrames, UInt8* __restrict outData) {
  using C = Codec<Code, Big>;
  UInt32 i = 0;
  if constexpr (Code == 5) {
    platform::vector::CopyWords<Unit, kSwap<Big>>(inBuffer, outData, inFrames);  // the bits unchanged
    return;
  } else {
    for (; i + kBlock <= inFrames; i += kBlock) {
      SInt32 block[kBlock];
      EncodeBlock<Code, Unit>(inBuffer + i, kBlock, block);
      StoreInts<Code, Big, Unit>(block, kBlock, outData + size_t(i) * C::kBytes);
    }
  }
  for (; i < inFrames; ++i) C::Encode(inBuffer[i], outData + size_t(i) * C::kBytes);
}

template <int Code, bool Big, class Unit = BaseUnit>
void Write2(const float* __restrict inLeft, const float* __restrict inRight, UInt32 inFrames,
            UInt8* __restrict outData) {
  using C = Codec<Code, Big>;
  UInt32 i = 0;
  if constexpr (Code == 5) {
    platform::vector::JoinWordPairs<Unit, kSwap<Big>>(inLeft, inRight, outData, inFrames);  // the bits unchanged
    return;
  } else {
    constexpr UInt32 kHalf = kBlock / 2;
    for (; i + kHalf <= inFrames; i += kHalf) {
      SInt32 left[kHalf], right[kHalf], block[kBlock];
      EncodeBlock<Code, Unit>(inLeft + i, kHalf, left);
      EncodeBlock<Code, Unit>(inRight + i, kHalf, right);
      for (UInt32 k = 0; k < kHalf; ++k) {
        block[2 * k] = left[k];
        block[2 * k + 1] = right[k];
      }
      StoreInts<Code, Big, Unit>(block, kBlock, outData + size_t(i) * 2 * C::kBytes);
    }
  }
  for (; i < inFrames; ++i) {
    UInt8* frame = outData + size_t(i) * (2 * C::kBytes);
    C::Encode(inLeft[i], frame);
    C::Encode(inRight[i], frame + C::kBytes);
  }
}

// ---------------------------------------------------------------------------------------------------
// Peaks

// One peak point of frames >= 1 frames of 16-bit samples, one channel or two interleaved (the left
// channel's minimum and maximum, then the right's). On SSE2 the samples go in their order through two
// pairs of vectors of eight (two interleaved channels in alternate lanes), folded to each channel's lanes
// at the end; the samples after the last whole step (all of them elsewhere) one by one.
template <bool Big, UInt32 Channels>
void MinMaxInt16(const UInt8* inData, UInt32 inFrames, SInt16* outPeaks) {
  constexpr std::endian kO = kOrder<Big>;
  auto sample = [&](UInt32 inIndex) { return SInt16(platform::byteorder::Load16<kO>(inData + 2 * size_t(inIndex))); };
  SInt16 lo[2], hi[2];
  for (UInt32 c = 0; c < Channels; ++c) lo[c] = hi[c] = sample(c);
  const UInt32 samples = Channels * inFrames;
  UInt32 j = 0;
#if defined(__SSE2__)
  if (samples >= 16) {
    auto load = [&](UInt32 inIndex) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inData + 2 * size_t(inIndex)));
      if constexpr (kSwap<Big>) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
      return v;
    };
    __m128i lo0 = load(0), hi0 = lo0, lo1 = load(8), hi1 = lo1;
    for (j = 16; j + 16 <= samples; j += 16) {
      const __m128i a = load(j), b = load(j + 8);
      lo0 = _mm_min_epi16(lo0, a);
      hi0 = _mm_max_epi16(hi0, a);
      lo1 = _mm_min_epi16(lo1, b);
      hi1 = _mm_max_epi16(hi1, b);
    }
    __m128i vlo = _mm_min_epi16(lo0, lo1), vhi = _mm_max_epi16(hi0, hi1);
    // Each 32-bit lane holds a left and a right sample: the halves, then the pairs of lanes, folded.
    vlo = _mm_min_epi16(vlo, _mm_shuffle_epi32(vlo, 0x4E));
    vhi = _mm_max_epi16(vhi, _mm_shuffle_epi32(vhi, 0x4E));
    vlo = _mm_min_epi16(vlo, _mm_shuffle_epi32(vlo, 0xB1));
    vhi = _mm_max_epi16(vhi, _mm_shuffle_epi32(vhi, 0xB1));
    if constexpr (Channels == 1) {
      vlo = _mm_min_epi16(vlo, _mm_shufflelo_epi16(vlo, 0xB1));
      vhi = _mm_max_epi16(vhi, _mm_shufflelo_epi16(vhi, 0xB1));
    }
    lo[0] = SInt16(_mm_extract_epi16(vlo, 0));
    hi[0] = SInt16(_mm_extract_epi16(vhi, 0));
    if constexpr (Channels == 2) {
      lo[1] = SInt16(_mm_extract_epi16(vlo, 1));
      hi[1] = SInt16(_mm_extract_epi16(vhi, 1));
    }
  }
#endif
  // j is even here, so sample j is the left channel's.
  for (; j < samples; ++j) {
    const UInt32 c = Channels == 1 ? 0 : (j & 1);
    const SInt16 v = sample(j);
    lo[c] = v < lo[c] ? v : lo[c];
    hi[c] = v > hi[c] ? v : hi[c];
  }
  for (UInt32 c = 0; c < Channels; ++c) {
    outPeaks[2 * c] = lo[c];
    outPeaks[2 * c + 1] = hi[c];
  }
}

// Peak points reduced to one: count >= 1 points of one or two channels (per channel the minimum, then
// the maximum) into the smallest minima and largest maxima. On SSE2 two (or four) points a vector, the
// minima taken over every lane and the maxima over every lane, each kept from its own lanes at the end.
template <UInt32 Channels>
void ReducePoints(const SInt16* inPoints, UInt32 inCount, SInt16* outPeak) {
  constexpr UInt32 kValues = 2 * Channels;
  SInt16 peak[kValues];
  std::copy_n(inPoints, kValues, peak);
  const size_t values = size_t(inCount) * kValues;
  size_t j = kValues;
#if defined(__SSE2__)
  if (values >= 8) {
    auto load = [&](size_t inIndex) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(inPoints + inIndex)); };
    __m128i lo = load(0), hi = lo;
    for (j = 8; j + 8 <= values; j += 8) {
      const __m128i v = load(j);
      lo = _mm_min_epi16(lo, v);
      hi = _mm_max_epi16(hi, v);
    }
    // The lanes of a point repeat every kValues lanes: halves (and for one channel pairs) folded.
    lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, 0x4E));
    hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, 0x4E));
    if constexpr (Channels == 1) {
      lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, 0xB1));
      hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, 0xB1));
    }
    alignas(16) SInt16 lows[8], highs[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lows), lo);
    _mm_store_si128(reinterpret_cast<__m128i*>(highs), hi);
    for (UInt32 k = 0; k < kValues; k += 2) {
      peak[k] = lows[k];
      peak[k + 1] = highs[k + 1];
    }
  }
#endif
  // j is a whole number of points here.
  for (; j < values; j += kValues)
    for (UInt32 k = 0; k < kValues; k += 2) {
      peak[k] = inPoints[j + k] < peak[k] ? inPoints[j + k] : peak[k];
      peak[k + 1] = inPoints[j + k + 1] > peak[k + 1] ? inPoints[j + k + 1] : peak[k + 1];
    }
  std::copy_n(peak, kValues, outPeak);
}

// One peak point (minimum, maximum) of frames >= 1 samples, Stride samples apart. "Below the minimum,
// otherwise above the maximum" equals two independent updates, since the minimum never exceeds the
// maximum; written so, the loops vectorize.
template <int Code, bool Big, UInt32 Stride = 1>
void MinMax(const UInt8* inData, UInt32 inFrames, SInt16* outPeaks) {
  using C = Codec<Code, Big>;
  if constexpr (Code == 2 && Stride == 1) {
    MinMaxInt16<Big, 1>(inData, inFrames, outPeaks);
  } else if constexpr (Code == 5) {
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
  if constexpr (Code == 2) {
    MinMaxInt16<Big, 2>(inData, inFrames, outPeaks);
  } else {
    MinMax<Code, Big, 2>(inData, inFrames, outPeaks);
    MinMax<Code, Big, 2>(inData + C::kBytes, inFrames, outPeaks + 2);
  }
}

}  // namespace tph::coding
