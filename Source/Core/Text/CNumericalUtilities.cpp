/*
 * Converts blocks of samples between integer and float and between interleaved and split channels,
 * mixes, scales and measures them, and adds helpers for units, primes, byte order, edit positions
 * and the repair of missing samples. Peak measuring and two-channel float interleaving go through
 * structs with a Run template, which RunOnHostUnit starts for the host's vector unit; whole
 * vectors go first and a scalar loop takes the tail. Coefficients in the form LPCEstimate returns
 * are what LSARInterpolate expects; it builds a linear system in the caller's matrix and solves it
 * with CholeskyDecompose, then CholeskySolve. The state kept between calls is the ID seed and the
 * mix flag.
 */
#include "Core/Text/CNumericalUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Files.h"
#include "System/ByteOrder.h"
#include "System/VectorUnits.h"
#include "Toolbox/QuickDraw.h"

UInt32 CNumericalUtilities::sUniqueIDSeed = 0;
// Held for callers through its getter and setter. MixBufferArray does not read it: it normalizes
// by its own argument.
UInt8 CNumericalUtilities::sMixUseNormalization = 1;

namespace {

// Each factor is one over the magnitude of the most negative sample, a power of two. So -32768
// becomes exactly -1.0, while 32767 becomes 0.99997 and full scale above zero stays just short of
// 1.0.
constexpr float kInt8Factor = 1.0f / 128.0f;          // 0.0078125
constexpr float kInt16Factor = 1.0f / 32768.0f;       // 3.0517578e-5
constexpr float kInt24Factor = 1.0f / 8388608.0f;     // 2^-23
constexpr float kInt32Factor = 1.0f / 2147483648.0f;  // 2^-31

// NaN becomes 0, then the value is held within [low, high] and truncated toward zero.
inline SInt32 ClipTruncate(float inValue, float inLow, float inHigh) {
  // The NaN test must come before the limits: every comparison with a NaN is false, so the next
  // line would turn it into the low limit, a full-scale sample instead of silence.
  float v = (inValue == inValue) ? inValue : 0.0f;
  v = (v > inLow) ? v : inLow;
  v = (v < inHigh) ? v : inHigh;
  return static_cast<SInt32>(v);
}

// A signed 24-bit sample, most significant byte first.
inline SInt32 Int24MSBFirst(const UInt8* inBytes) {
  // The shift to the left brings the sample's sign bit to bit 31, and the signed shift back copies
  // it down. FF FF FF becomes FFFFFF00, then -1; 80 00 00 becomes -8388608.
  return static_cast<SInt32>(platform::byteorder::LoadBE24(inBytes) << 8) >> 8;
}

// Copies n samples unless source and destination are the same buffer (overlap allowed).
inline void CopySamples(const float* inSrc, float* outDst, UInt32 inFrames) {
  if (inSrc != outDst && inFrames > 0) std::memmove(outDst, inSrc, size_t(inFrames) * sizeof(float));
}

inline void AddSamples(const float* inSrc, float* ioDst, UInt32 inFrames) {
  for (UInt32 i = 0; i < inFrames; ++i) ioDst[i] += inSrc[i];
}

// Splits interleaved samples into one buffer per channel, passing each through inConvert. The
// destinations must not overlap the source, since a whole channel is written before the next one
// is read.
template <typename T, typename Convert>
void Deinterleave(const T* inSrc, float** outDst, UInt32 inChannels, UInt32 inFrames, Convert inConvert) {
  // Stereo is done in one pass over the source. The 32-bit index 2 * f + 1 cannot wrap here,
  // because the callers' frame counts come from a positive SInt32.
  if (inChannels == 2) {
    float* left = outDst[0];
    float* right = outDst[1];
    for (UInt32 f = 0; f < inFrames; ++f) {
      left[f] = inConvert(inSrc[2 * f]);
      right[f] = inConvert(inSrc[2 * f + 1]);
    }
    return;
  }
  for (UInt32 c = 0; c < inChannels; ++c) {
    float* dst = outDst[c];
    const T* src = inSrc + c;
    // The index is widened before the multiplication: frames times channels can pass 32 bits even
    // when each fits.
    for (UInt32 f = 0; f < inFrames; ++f) dst[f] = inConvert(src[size_t(f) * inChannels]);
  }
}

// Two-channel interleaving of floats: the word-pair loops of the vector units, built for the host's unit.
struct SplitStereo {
  template <class Unit>
  static void Run(const float* inSrc, float* outLeft, float* outRight, UInt32 inFrames) {
    platform::vector::SplitWordPairs<Unit, false>(inSrc, outLeft, outRight, inFrames);
  }
};
struct JoinStereo {
  template <class Unit>
  static void Run(const float* inLeft, const float* inRight, float* outDst, UInt32 inFrames) {
    platform::vector::JoinWordPairs<Unit, false>(inLeft, inRight, outDst, inFrames);
  }
};

// Holds a 64-bit position at the largest 32-bit one instead of letting it wrap round to a small
// number.
inline UInt32 Saturate32(UInt64 inValue) {
  return inValue > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<UInt32>(inValue);
}

// The largest absolute value of a block, in vectors of the host's unit, passing over NaNs (a NaN never
// wins a comparison, and the running maxima start at 0, so none ever holds one). The block goes through
// two running maxima (a single one would be bound by the latency of its comparison); their lanes are
// then folded in halves, each step on vectors half as wide, down to four lanes. The two-channel form
// runs both blocks in one call and folds the last four lanes of both channels together.
template <UInt32 Bytes>
struct FloatVector {
  typedef float Type __attribute__((vector_size(Bytes)));
};

template <class V>
inline void RaiseLanes(V& ioMax, const V& inValue) {
  // A lane is replaced only when the new value is greater, so a NaN in inValue leaves the maximum
  // as it was. The operands' order matters: swapped in the comparison, a NaN would be taken over.
  ioMax = inValue > ioMax ? inValue : ioMax;
}

template <class V, class Half, size_t... I>
inline void SplitHalves(const V& inV, Half& outLow, Half& outHigh, std::index_sequence<I...>) {
  // With four indices, 0 to 3, the low half takes lanes 0 to 3 and the high half lanes 4 to 7. The
  // index count must be the lane count of Half.
  outLow = __builtin_shufflevector(inV, inV, I...);
  outHigh = __builtin_shufflevector(inV, inV, (I + sizeof...(I))...);
}

// Vectors are passed by reference: by value they would change the calling convention between the
// units' builds.
template <UInt32 Bytes>
inline void FoldToFourLanes(const typename FloatVector<Bytes>::Type& inMax, typename FloatVector<16>::Type& outMax) {
  if constexpr (Bytes == 16) {
    outMax = inMax;
  } else {
    // A vector of Bytes bytes has Bytes / 4 float lanes, so each half has Bytes / 8. A 32-byte
    // vector gives two halves of four lanes, and the recursion then ends at the 16-byte case.
    typename FloatVector<Bytes / 2>::Type low, high;
    SplitHalves(inMax, low, high, std::make_index_sequence<Bytes / 8>());
    RaiseLanes(low, high);
    FoldToFourLanes<Bytes / 2>(low, outMax);
  }
}

// Continues a maximum over the samples from inFrom up to inCount, which the vector loops left
// over. With nothing left it returns inMax unchanged, and NaNs are passed over as in the vectors.
inline float RaiseScalar(float inMax, const float* inValues, SInt32 inFrom, SInt32 inCount) {
  for (SInt32 i = inFrom; i < inCount; ++i) {
    const float a = std::fabs(inValues[i]);
    inMax = (a > inMax) ? a : inMax;
  }
  return inMax;
}

// The steps shared by the measuring kernels, written for one vector unit. The running maxima must
// start at zero: that makes an empty block measure 0 and keeps NaNs out.
template <class Unit>
struct PeakVectors {
  using Floats = typename platform::vector::VectorsOf<Unit>::Floats;
  using Words = typename platform::vector::VectorsOf<Unit>::Words;
  static constexpr SInt32 kLanes = SInt32(platform::vector::VectorsOf<Unit>::kWords);

  static void Absolute(const float* inAt, Floats& outValue) {
    Words bits;
    platform::vector::LoadVector(bits, inAt);
    // Clearing the top bit of each 32-bit word removes the float's sign, which gives the absolute
    // value without a comparison. A NaN stays a NaN and loses in RaiseLanes.
    bits &= 0x7FFFFFFFu;
    std::memcpy(&outValue, &bits, sizeof(outValue));
  }
  static void Raise(Floats& ioMax, const float* inAt) {
    Floats value;
    Absolute(inAt, value);
    RaiseLanes(ioMax, value);
  }
  // A value in registers (its sign bits cleared) into a running maximum.
  static void RaiseBy(Floats& ioMax, const Floats& inValue) {
    Words bits;
    std::memcpy(&bits, &inValue, sizeof(bits));
    bits &= 0x7FFFFFFFu;
    Floats value;
    std::memcpy(&value, &bits, sizeof(value));
    RaiseLanes(ioMax, value);
  }
  // The whole vectors of the block into two running maxima, two vectors a turn; where they end.
  static SInt32 RaiseOverVectors(const float* inValues, SInt32 inCount, Floats& ioFirst, Floats& ioSecond) {
    SInt32 i = 0;
    // With 8 lanes and 29 samples, one turn takes 0 to 15, the single vector below takes 16 to 23,
    // and the returned index 24 leaves five samples for RaiseScalar. Fewer samples than one vector
    // return 0.
    for (; i + 2 * kLanes <= inCount; i += 2 * kLanes) {
      Raise(ioFirst, inValues + i);
      Raise(ioSecond, inValues + i + kLanes);
    }
    if (i + kLanes <= inCount) {
      Raise(ioFirst, inValues + i);
      i += kLanes;
    }
    return i;
  }
};

// The largest lane of two running maxima.
template <class Unit, class Floats>
float FoldedMaximum(Floats& ioFirst, Floats& ioSecond) {
  // Both running maxima are changed by the folding: the first also takes up the second, so neither
  // may be used for further samples afterwards.
  RaiseLanes(ioFirst, ioSecond);
  typename FloatVector<16>::Type four, partner;
  FoldToFourLanes<Unit::kBytes>(ioFirst, four);
  // Lanes 2 and 3 are brought opposite 0 and 1, then neighbours opposite each other. For 1, 7, 3,
  // 5 the first step gives 3, 7, 3, 7 and the second 7 in every lane, so lane 0 holds the answer.
  partner = __builtin_shufflevector(four, four, 2, 3, 0, 1);
  RaiseLanes(four, partner);
  partner = __builtin_shufflevector(four, four, 1, 0, 3, 2);
  RaiseLanes(four, partner);
  return four[0];
}

struct MaxAbsoluteKernel {
  template <class Unit>
  static void Run(const float* inValues, SInt32 inCount, float* outResult) {
    using Steps = PeakVectors<Unit>;
    typename Steps::Floats first = {}, second = {};
    // The index where the vectors ended is where the scalar tail starts, so no sample is left out.
    const SInt32 end = Steps::RaiseOverVectors(inValues, inCount, first, second);
    *outResult = RaiseScalar(FoldedMaximum<Unit>(first, second), inValues, end, inCount);
  }
};

struct StereoMaxAbsoluteKernel {
  template <class Unit>
  static void Run(const float* inLeft, const float* inRight, SInt32 inCount, float* outLeft, float* outRight) {
    using Steps = PeakVectors<Unit>;
    typename Steps::Floats left0 = {}, left1 = {}, right0 = {}, right1 = {};
    const SInt32 end = Steps::RaiseOverVectors(inLeft, inCount, left0, left1);
    // The returned index is dropped because it depends on the count alone: the right channel ends
    // exactly where the left one did.
    Steps::RaiseOverVectors(inRight, inCount, right0, right1);
    RaiseLanes(left0, left1);
    RaiseLanes(right0, right1);
    typename FloatVector<16>::Type left, right, both, partner;
    FoldToFourLanes<Unit::kBytes>(left0, left);
    FoldToFourLanes<Unit::kBytes>(right0, right);
    // Left's lanes 0 and 1 beside right's, raised to lanes 2 and 3 of each; then each pair folded.
    both = __builtin_shufflevector(left, right, 0, 1, 4, 5);
    // Now lanes 0 and 1 belong to left and lanes 2 and 3 to right. The last swap stays within each
    // pair, so the channels never mix, and the results are read from lanes 0 and 2.
    partner = __builtin_shufflevector(left, right, 2, 3, 6, 7);
    RaiseLanes(both, partner);
    partner = __builtin_shufflevector(both, both, 1, 0, 3, 2);
    RaiseLanes(both, partner);
    *outLeft = RaiseScalar(both[0], inLeft, end, inCount);
    *outRight = RaiseScalar(both[2], inRight, end, inCount);
  }
};

// The block added into another and its largest absolute value, in one pass over it (a source's samples
// measured as they join a mix).
struct AddMaxAbsoluteKernel {
  template <class Unit>
  static void Run(const float* inSrc, float* ioDst, SInt32 inCount, float* outResult) {
    using Steps = PeakVectors<Unit>;
    constexpr SInt32 kLanes = Steps::kLanes;
    typename Steps::Floats first = {}, second = {}, source, sum;
    SInt32 i = 0;
    // Two vectors a turn, one into each running maximum (a maximum picked by the turn's parity would
    // live in memory, every step waiting on the store before it).
    for (; i + 2 * kLanes <= inCount; i += 2 * kLanes) {
      // The sum is stored before the source is read again for its peak. The two buffers must
      // therefore be distinct: if ioDst were inSrc, the peak of the sums would be measured instead
      // of the source's.
      platform::vector::LoadVector(source, inSrc + i);
      platform::vector::LoadVector(sum, ioDst + i);
      platform::vector::StoreVector(ioDst + i, sum + source);
      Steps::Raise(first, inSrc + i);
      platform::vector::LoadVector(source, inSrc + i + kLanes);
      platform::vector::LoadVector(sum, ioDst + i + kLanes);
      platform::vector::StoreVector(ioDst + i + kLanes, sum + source);
      Steps::Raise(second, inSrc + i + kLanes);
    }
    if (i + kLanes <= inCount) {
      platform::vector::LoadVector(source, inSrc + i);
      platform::vector::LoadVector(sum, ioDst + i);
      platform::vector::StoreVector(ioDst + i, sum + source);
      Steps::Raise(first, inSrc + i);
      i += kLanes;
    }
    // Fewer samples than one vector are left. The same range is measured below from inSrc, so both
    // steps must start at i.
    for (SInt32 j = i; j < inCount; ++j) ioDst[j] += inSrc[j];
    *outResult = RaiseScalar(FoldedMaximum<Unit>(first, second), inSrc, i, inCount);
  }
};

// The block times the gains, kept in place, added into another (or written in its place), and the
// largest absolute value of the products, in one pass (a source's faded samples measured as they join a
// mix, or as they start it).
template <bool kAdd>
struct MultiplyAddMaxAbsoluteKernel {
  // One vector: the product kept, added (or written), and measured from the registers.
  template <class Unit>
  static void Step(const float* inGains, float* ioSrc, float* ioDst, typename PeakVectors<Unit>::Floats& ioMax) {
    typename PeakVectors<Unit>::Floats gains, source;
    platform::vector::LoadVector(gains, inGains);
    platform::vector::LoadVector(source, ioSrc);
    source *= gains;
    // The product is written back, so the source buffer holds the faded samples afterwards. A
    // second call with the same gains would fade them twice.
    platform::vector::StoreVector(ioSrc, source);
    if constexpr (kAdd) {
      typename PeakVectors<Unit>::Floats sum;
      platform::vector::LoadVector(sum, ioDst);
      platform::vector::StoreVector(ioDst, sum + source);
    } else {
      platform::vector::StoreVector(ioDst, source);
    }
    // Measures the product still held in a register, which saves loading it again. This is the
    // peak of the faded source, not of the mix.
    PeakVectors<Unit>::RaiseBy(ioMax, source);
  }
  template <class Unit>
  static void Run(const float* inGains, float* ioSrc, float* ioDst, SInt32 inCount, float* outResult) {
    using Steps = PeakVectors<Unit>;
    constexpr SInt32 kLanes = Steps::kLanes;
    typename Steps::Floats first = {}, second = {};
    SInt32 i = 0;
    // Two vectors a turn, one into each running maximum.
    for (; i + 2 * kLanes <= inCount; i += 2 * kLanes) {
      Step<Unit>(inGains + i, ioSrc + i, ioDst + i, first);
      Step<Unit>(inGains + i + kLanes, ioSrc + i + kLanes, ioDst + i + kLanes, second);
    }
    if (i + kLanes <= inCount) {
      Step<Unit>(inGains + i, ioSrc + i, ioDst + i, first);
      i += kLanes;
    }
    // The scalar tail must be multiplied before RaiseScalar runs, since that reads the products
    // back from ioSrc.
    for (SInt32 j = i; j < inCount; ++j) {
      ioSrc[j] *= inGains[j];
      ioDst[j] = kAdd ? ioDst[j] + ioSrc[j] : ioSrc[j];
    }
    *outResult = RaiseScalar(FoldedMaximum<Unit>(first, second), ioSrc, i, inCount);
  }
};

float MaxAbsolute(const float* inValues, SInt32 inCount) {
  // The kernels return through a pointer because Run has no result. A count of zero or less leaves
  // 0, as no loop in the kernel takes a turn.
  float result = 0.0f;
  platform::vector::RunOnHostUnit<MaxAbsoluteKernel>(inValues, inCount, &result);
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Sample conversion

void CNumericalUtilities::Int8ToFloat32(const SInt8* inSrc, float* outDst, SInt32 inCount) {
  for (SInt32 i = 0; i < inCount; ++i) outDst[i] = float(inSrc[i]) * kInt8Factor;
}

void CNumericalUtilities::Int16ToFloat32(const SInt16* inSrc, float* outDst, SInt32 inCount) {
  for (SInt32 i = 0; i < inCount; ++i) outDst[i] = float(inSrc[i]) * kInt16Factor;
}

void CNumericalUtilities::Int24ToFloat32(const UInt8* inSrc, float* outDst, SInt32 inCount) {
  // Samples lie three bytes apart without padding, so the source needs no alignment; the offset is
  // widened before use for long blocks.
  for (SInt32 i = 0; i < inCount; ++i) outDst[i] = float(Int24MSBFirst(inSrc + 3 * size_t(i))) * kInt24Factor;
}

void CNumericalUtilities::Int32ToFloat32(const SInt32* inSrc, float* outDst, SInt32 inCount) {
  // A float keeps 24 significant bits, so large 32-bit samples are rounded here. 2147483647
  // becomes 2147483648.0 and is returned as exactly 1.0.
  for (SInt32 i = 0; i < inCount; ++i) outDst[i] = float(inSrc[i]) * kInt32Factor;
}

// The interleaved converters share one pattern: fewer than one frame returns 0 without touching a
// buffer, one channel goes to the plain converter, and more are split. outDst must hold inChannels
// buffers of inFrames samples each.
SInt32 CNumericalUtilities::Interleaved8ToFloat32(const SInt8* inSrc, float** outDst, UInt32 inChannels,
                                                  SInt32 inFrames) {
  if (inFrames < 1) return 0;
  if (inChannels == 1) {
    Int8ToFloat32(inSrc, outDst[0], inFrames);
    return 0;
  }
  Deinterleave(inSrc, outDst, inChannels, UInt32(inFrames), [](SInt8 s) { return float(s) * kInt8Factor; });
  return 0;
}

SInt32 CNumericalUtilities::Interleaved16ToFloat32(const SInt16* inSrc, float** outDst, UInt32 inChannels,
                                                   SInt32 inFrames) {
  if (inFrames < 1) return 0;
  if (inChannels == 1) {
    Int16ToFloat32(inSrc, outDst[0], inFrames);
    return 0;
  }
  Deinterleave(inSrc, outDst, inChannels, UInt32(inFrames), [](SInt16 s) { return float(s) * kInt16Factor; });
  return 0;
}

SInt32 CNumericalUtilities::Interleaved24ToFloat32(const UInt8* inSrc, float** outDst, UInt32 inChannels,
                                                   SInt32 inFrames) {
  // Unlike the other widths, packed 24-bit data is handled for one or two channels alone. The test
  // comes first, so another channel count is refused even with no frames.
  if (inChannels != 1 && inChannels != 2) return kResultNotImplemented;
  if (inFrames < 1) return 0;
  if (inChannels == 1) {
    Int24ToFloat32(inSrc, outDst[0], inFrames);
    return 0;
  }
  float* left = outDst[0];
  float* right = outDst[1];
  for (SInt32 f = 0; f < inFrames; ++f) {
    // A stereo frame is six bytes: the left sample in bytes 0 to 2 and the right in 3 to 5.
    const UInt8* frame = inSrc + 6 * size_t(f);
    left[f] = float(Int24MSBFirst(frame)) * kInt24Factor;
    right[f] = float(Int24MSBFirst(frame + 3)) * kInt24Factor;
  }
  return 0;
}

SInt32 CNumericalUtilities::Interleaved32ToFloat32(const SInt32* inSrc, float** outDst, UInt32 inChannels,
                                                   SInt32 inFrames) {
  if (inFrames < 1) return 0;
  if (inChannels == 1) {
    Int32ToFloat32(inSrc, outDst[0], inFrames);
    return 0;
  }
  Deinterleave(inSrc, outDst, inChannels, UInt32(inFrames), [](SInt32 s) { return float(s) * kInt32Factor; });
  return 0;
}

// Scales by 32767, not 32768, so that +1.0 fits, and truncates toward zero. A round trip may
// therefore lose a step: 16384 reads as 0.5, which is written as 16383, and -32768 comes back as
// -32767. Values beyond full scale are held at the limits.
void CNumericalUtilities::Float32ToInt16(const float* inSrc, SInt16* outDst, SInt32 inCount) {
  for (SInt32 i = 0; i < inCount; ++i) outDst[i] = SInt16(ClipTruncate(inSrc[i] * 32767.0f, -32767.0f, 32767.0f));
}

SInt32 CNumericalUtilities::Float32ToInterleaved16(float* const* inSrc, SInt16* outDst, UInt32 inChannels,
                                                   SInt32 inFrames) {
  if (inFrames < 1) return 0;
  if (inChannels == 1) {
    Float32ToInt16(inSrc[0], outDst, inFrames);
    return 0;
  }
  for (UInt32 c = 0; c < inChannels; ++c) {
    const float* src = inSrc[c];
    // Each channel writes its own slots: with three channels, channel 1 fills 1, 4, 7 and so on.
    // Source buffers must not overlap the destination.
    SInt16* dst = outDst + c;
    for (SInt32 f = 0; f < inFrames; ++f)
      dst[size_t(f) * inChannels] = SInt16(ClipTruncate(src[f] * 32767.0f, -32767.0f, 32767.0f));
  }
  return 0;
}

SInt32 CNumericalUtilities::InterleavedFloat32ToFloat32(const float* inSrc, float** outDst, UInt32 inChannels,
                                                        SInt32 inFrames) {
  if (inFrames < 1) return 0;
  if (inChannels == 1) {
    // One channel needs no splitting. The copy does nothing when both pointers are the same, so a
    // mono block may be converted in place.
    CopySamples(inSrc, outDst[0], UInt32(inFrames));
    return 0;
  }
  if (inChannels == 2) {
    platform::vector::RunOnHostUnit<SplitStereo>(inSrc, outDst[0], outDst[1], UInt32(inFrames));
    return 0;
  }
  Deinterleave(inSrc, outDst, inChannels, UInt32(inFrames), [](float s) { return s; });
  return 0;
}

SInt32 CNumericalUtilities::Float32ToFloat32Interleaved(float* const* inSrc, float* outDst, UInt32 inChannels,
                                                        SInt32 inFrames) {
  if (inFrames < 1) return 0;
  const UInt32 frames = UInt32(inFrames);
  if (inChannels == 1) {
    CopySamples(inSrc[0], outDst, frames);
  } else if (inChannels == 2) {
    platform::vector::RunOnHostUnit<JoinStereo>(inSrc[0], inSrc[1], outDst, frames);
  } else {
    for (UInt32 c = 0; c < inChannels; ++c) {
      const float* src = inSrc[c];
      float* dst = outDst + c;
      // The stride is widened before multiplying, for the same reason as when splitting.
      for (UInt32 f = 0; f < frames; ++f) dst[size_t(f) * inChannels] = src[f];
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Buffers and gains

void CNumericalUtilities::CopyBufferArray(float* const* inSrc, float** outDst, UInt32 inChannels, UInt32 inFrames,
                                          bool inAdd) {
  // Copying skips a channel whose source and destination are the same buffer, but adding does not:
  // there it doubles the samples.
  for (UInt32 c = 0; c < inChannels; ++c) {
    if (inAdd)
      AddSamples(inSrc[c], outDst[c], inFrames);
    else
      CopySamples(inSrc[c], outDst[c], inFrames);
  }
}

// Returns the peak of inSrc alone, not of the sum in ioDst. An empty block returns 0 and leaves
// ioDst as it was.
float CNumericalUtilities::AddSamplesGetMaxAbs(const float* inSrc, float* ioDst, SInt32 inCount) {
  float result = 0.0f;
  if (inCount > 0) platform::vector::RunOnHostUnit<AddMaxAbsoluteKernel>(inSrc, ioDst, inCount, &result);
  return result;
}

namespace {
// One body for both public forms. kAdd is fixed at compile time, so the choice between adding and
// overwriting costs nothing inside the loop.
template <bool kAdd>
float MultiplyIntoGetMaxAbs(const float* inGains, float* ioSrc, float* ioDst, SInt32 inCount) {
  float result = 0.0f;
  if (inCount > 0)
    platform::vector::RunOnHostUnit<MultiplyAddMaxAbsoluteKernel<kAdd>>(inGains, ioSrc, ioDst, inCount, &result);
  return result;
}
}  // namespace

float CNumericalUtilities::MultiplyAddSamplesGetMaxAbs(const float* inGains, float* ioSrc, float* ioDst,
                                                       SInt32 inCount) {
  return MultiplyIntoGetMaxAbs<true>(inGains, ioSrc, ioDst, inCount);
}

// Differs from the adding form in that the destination's old contents are never read, so outDst
// may be uninitialized. ioSrc is still changed to the faded samples.
float CNumericalUtilities::MultiplyCopySamplesGetMaxAbs(const float* inGains, float* ioSrc, float* outDst,
                                                        SInt32 inCount) {
  return MultiplyIntoGetMaxAbs<false>(inGains, ioSrc, outDst, inCount);
}

SInt16 CNumericalUtilities::MixBufferArray(float* const* inSrc, float** outDst, UInt32 inFrames, UInt32 inSrcChannels,
                                           UInt32 inDstChannels, SInt32 inChannelCode, bool inNormalize) {
  // Returns before the pointer and channel checks, so an empty block succeeds even with null
  // arrays.
  if (inFrames == 0) return 0;
  // The failures are answered without throwing: this runs inside render cycles too.
  SInt32 err = 0;
  if (inSrc == nullptr || outDst == nullptr) {
    // Only the arrays themselves are checked. The channel pointers inside them must be valid for
    // the channels that are used.
    err = err_NilPointer;
  } else if (inSrcChannels == 0 || inDstChannels == 0 || inChannelCode < 0 || inChannelCode > 2) {
    err = kResultBadValue;
  } else if (inChannelCode == 0 || inChannelCode == 1) {
    // Codes 0 and 1 pick that one source channel and send it to every destination channel. Code 2
    // maps all the channels, by the channel counts. Channel 1 of a mono source is refused, since
    // there is no such buffer.
    if (inChannelCode == 1 && inSrcChannels < 2) {
      err = kResultBadValue;
    } else {
      const float* source = inSrc[inChannelCode];
      if (inDstChannels == 1) {
        // When both arrays are the same and channel 0 is wanted, the samples already stand in
        // place.
        if (inChannelCode == 1 || inSrc != outDst) CopySamples(source, outDst[0], inFrames);
      } else {
        // The source pointer was taken before the loop and its own buffer is skipped. So channel 1
        // can be spread in place: buffer 0 receives its samples, and buffer 1 is left as it is.
        for (UInt32 c = 0; c < inDstChannels; ++c)
          if (outDst[c] != source) CopySamples(source, outDst[c], inFrames);
      }
    }
  } else if (inSrcChannels == inDstChannels) {
    // Equal counts copy channel to channel; the same array on both sides means there is nothing to
    // do.
    if (inSrc != outDst)
      for (UInt32 c = 0; c < inDstChannels; ++c) CopySamples(inSrc[c], outDst[c], inFrames);
  } else if (inSrcChannels == 1) {
    // Mono goes unscaled to every destination channel, so each carries the full level.
    for (UInt32 c = 0; c < inDstChannels; ++c) CopySamples(inSrc[0], outDst[c], inFrames);
  } else if (inDstChannels == 1 && inSrcChannels == 2) {
    const float* left = inSrc[0];
    const float* right = inSrc[1];
    float* dst = outDst[0];
    // Samples of 0.8 and 0.6 give 0.7 when normalized and 1.4 otherwise: the plain sum may pass
    // full scale and is not clipped. Both inputs are read before the output is written, so dst may
    // be one of the source buffers.
    if (inNormalize) {
      for (UInt32 f = 0; f < inFrames; ++f) dst[f] = (left[f] + right[f]) * 0.5f;
    } else {
      for (UInt32 f = 0; f < inFrames; ++f) dst[f] = left[f] + right[f];
    }
  } else if (inDstChannels == 1) {
    float* dst = outDst[0];
    // For more than two channels the normalized mix is the average, the same rule as the half used
    // for stereo. The sum of a frame is complete before it is stored, so dst may be one of the
    // sources here too.
    const float scale = 1.0f / float(inSrcChannels);
    for (UInt32 f = 0; f < inFrames; ++f) {
      float sum = 0.0f;
      for (UInt32 c = 0; c < inSrcChannels; ++c) sum += inSrc[c][f];
      dst[f] = inNormalize ? sum * scale : sum;
    }
  } else {
    // What remains is a change between different counts with several destination channels, such as
    // 6 to 2 or 2 to 4. No mapping is defined for it, and the destination is left untouched.
    err = kResultBadValue;
  }
  if (err != 0) DoErrorDebug("CAudioFile::MixBufferArray() failed", err);
  return SInt16(err);
}

void CNumericalUtilities::ApplyGainToMonoBuffer(float* ioBuffer, UInt32 inFrames, float inGain) {
  // A gain of exactly 1 leaves the samples bit for bit unchanged and saves the pass.
  if (inGain == 1.0f) return;
  // Silence is written rather than multiplied: an infinity or NaN times 0 would be NaN, and a
  // negative sample would become -0.
  if (inGain == 0.0f) {
    std::fill_n(ioBuffer, inFrames, 0.0f);
    return;
  }
  for (UInt32 i = 0; i < inFrames; ++i) ioBuffer[i] *= inGain;
}

void CNumericalUtilities::ApplyGainToStereoBuffer(float* ioLeft, float* ioRight, UInt32 inFrames, float inLeftGain,
                                                  float inRightGain) {
  // Unity is sorted out first, so a channel that needs no change is not touched and the other
  // takes the mono path. The joint loops below run when both channels change.
  const bool leftUnity = inLeftGain == 1.0f;
  const bool rightUnity = inRightGain == 1.0f;
  if (leftUnity && rightUnity) return;
  if (leftUnity) {
    ApplyGainToMonoBuffer(ioRight, inFrames, inRightGain);
    return;
  }
  if (rightUnity) {
    ApplyGainToMonoBuffer(ioLeft, inFrames, inLeftGain);
    return;
  }
  // A zero gain on either side stores 0 instead of multiplying, which keeps the mono method's
  // result for infinite or NaN samples.
  const bool leftZero = inLeftGain == 0.0f;
  const bool rightZero = inRightGain == 0.0f;
  if (leftZero && rightZero) {
    for (UInt32 i = 0; i < inFrames; ++i) ioLeft[i] = ioRight[i] = 0.0f;
  } else if (leftZero) {
    for (UInt32 i = 0; i < inFrames; ++i) {
      ioLeft[i] = 0.0f;
      ioRight[i] *= inRightGain;
    }
  } else if (rightZero) {
    for (UInt32 i = 0; i < inFrames; ++i) {
      ioLeft[i] *= inLeftGain;
      ioRight[i] = 0.0f;
    }
  } else {
    for (UInt32 i = 0; i < inFrames; ++i) {
      ioLeft[i] *= inLeftGain;
      ioRight[i] *= inRightGain;
    }
  }
}

void CNumericalUtilities::ReverseArray(float* ioBuffer, SInt32 inCount) {
  // The test also keeps a negative count from forming a range whose end lies before its start.
  if (inCount > 1) std::reverse(ioBuffer, ioBuffer + inCount);
}

// ---------------------------------------------------------------------------------------------------
// Levels and analysis

SInt16 CNumericalUtilities::GetMaxSVett(const SInt16* inValues, SInt32 inCount) {
  // This is the signed maximum, not the peak: a block of -5 and -3 returns -3. An empty block
  // returns 0, which cannot be told from a block whose maximum is 0.
  if (inCount < 1) return 0;
  return *std::max_element(inValues, inValues + inCount);
}

SInt16 CNumericalUtilities::GetMinSVett(const SInt16* inValues, SInt32 inCount) {
  if (inCount < 1) return 0;
  return *std::min_element(inValues, inValues + inCount);
}

float CNumericalUtilities::CalcMax(const SInt16* inValues, UInt32 inCount) {
  if (inCount == 0) return 0.0f;
  return float(*std::max_element(inValues, inValues + inCount));
}

float CNumericalUtilities::CalcMin(const SInt16* inValues, UInt32 inCount) {
  if (inCount == 0) return 0.0f;
  return float(*std::min_element(inValues, inValues + inCount));
}

void CNumericalUtilities::CalcMaxMin(const float* inValues, UInt32 inCount, float* outMax, float* outMin) {
  if (inCount == 0) {
    *outMax = *outMin = 0.0f;
    return;
  }
  // Starting from the first sample rather than 0 keeps the true range of a block that lies on one
  // side of zero: 0.2 and 0.5 give a minimum of 0.2.
  float maxValue = inValues[0];
  float minValue = inValues[0];
  // "Above the maximum, otherwise below the minimum" is the same as two independent updates, since the
  // minimum never exceeds the maximum.
  for (UInt32 i = 1; i < inCount; ++i) {
    const float v = inValues[i];
    maxValue = (v > maxValue) ? v : maxValue;
    minValue = (v < minValue) ? v : minValue;
  }
  *outMax = maxValue;
  *outMin = minValue;
}

float CNumericalUtilities::GetMaxAbsFVett(const float* inValues, SInt32 inCount) {
  return MaxAbsolute(inValues, inCount);
}

void CNumericalUtilities::GetMaxAbsFVett(const float* inLeft, const float* inRight, SInt32 inCount, float* outLeft,
                                         float* outRight) {
  *outLeft = *outRight = 0.0f;
  // Both channels must hold inCount samples. The results are preset to 0 above, and a count of
  // zero or less gives 0 for both.
  platform::vector::RunOnHostUnit<StereoMaxAbsoluteKernel>(inLeft, inRight, inCount, outLeft, outRight);
}

// Returns the length of the longest unbroken run outside the limits, not the number of such
// samples. With limits 1 and -1, inclusive, the samples 1, 1, 0, -1 give 2. High and low samples
// count toward the same run, and a NaN ends it.
SInt32 CNumericalUtilities::GetNumOfContiguePeaks(const float* inValues, SInt32 inCount, float inHigh, float inLow,
                                                  bool inInclusive) {
  SInt32 current = 0;
  SInt32 longest = 0;
  for (SInt32 i = 0; i < inCount; ++i) {
    const float v = inValues[i];
    const bool counts = inInclusive ? (v >= inHigh || v <= inLow) : (v > inHigh || v < inLow);
    if (counts) {
      ++current;
      longest = std::max(longest, current);
    } else {
      current = 0;
    }
  }
  return longest;
}

bool CNumericalUtilities::GetZeroCrossing(const float* inValues, UInt32 inCount, UInt32* outIndex) {
  if (inCount == 0) {
    *outIndex = 0;
    return false;
  }
  // Zero counts as positive, so -0.5 followed by 0 is a crossing while 0.5 followed by 0 is not.
  // The negated test puts a NaN on the positive side too.
  const bool positive = !(inValues[0] < 0.0f);
  for (UInt32 i = 1; i < inCount; ++i) {
    // The index reported is that of the first sample on the new side. For 0.3, 0.1, -0.2 it is 2.
    // Without a crossing the index is the count, which is one past the last sample.
    if (!(inValues[i] < 0.0f) != positive) {
      *outIndex = i;
      return true;
    }
  }
  *outIndex = inCount;
  return false;
}

bool CNumericalUtilities::IsValueInsideRange(float inValue, float inLow, float inHigh) {
  // Both ends belong to the range, and a NaN is outside every range.
  return inLow <= inValue && inValue <= inHigh;
}

// A NaN passes through unchanged, as neither comparison holds; ClipTruncate, in contrast, turns it
// into 0. The high limit is applied last, so it wins if the limits are given in the wrong order.
float CNumericalUtilities::ClipSignal(float inValue, float inLow, float inHigh) {
  if (inValue < inLow) inValue = inLow;
  if (inValue > inHigh) inValue = inHigh;
  return inValue;
}

// When either operand is a NaN the comparison fails and inB is returned, so the result depends on
// the order of the arguments. GetMin does the same.
float CNumericalUtilities::GetMax(float inA, float inB) { return inA > inB ? inA : inB; }
float CNumericalUtilities::GetMin(float inA, float inB) { return inA < inB ? inA : inB; }
double CNumericalUtilities::Abs(double inValue) { return std::fabs(inValue); }
float CNumericalUtilities::Abs(float inValue) { return std::fabs(inValue); }
SInt32 CNumericalUtilities::Abs(SInt32 inValue) {
  // The magnitude of the most negative value does not fit: it saturates.
  if (inValue == std::numeric_limits<SInt32>::min()) return std::numeric_limits<SInt32>::max();
  return inValue < 0 ? -inValue : inValue;
}
float CNumericalUtilities::Sqr(float inValue) { return inValue * inValue; }

// ---------------------------------------------------------------------------------------------------
// Units

float CNumericalUtilities::AmpTodB(float inAmplitude) {
  // The logarithm of 0 is minus infinity, so zero, negative and NaN amplitudes all give the floor
  // of -400. An amplitude of 0.5 gives about -6.02.
  if (!(inAmplitude > 0.0f)) return -400.0f;
  return float(20.0 * std::log10(double(inAmplitude)));
}

float CNumericalUtilities::dBToAmp(float indB) {
  if (std::isnan(indB)) return 0.0f;
  // The floor that AmpTodB gives does not come back as silence: -400 dB becomes 1e-20, small but
  // not 0.
  return float(std::pow(10.0, double(indB) / 20.0));
}

double CNumericalUtilities::Hz2nsec(double inFrequency) {
  // A frequency of 0 has no finite period, so the largest unsigned 32-bit number stands for it;
  // nsec2Hz answers a period of 0 in the same way. Converting that number back therefore does not
  // return 0.
  if (inFrequency == 0.0) return 4294967295.0;
  return 1e9 / inFrequency;
}

double CNumericalUtilities::nsec2Hz(double inPeriod) {
  if (inPeriod == 0.0) return 4294967295.0;
  return 1e9 / inPeriod;
}

double CNumericalUtilities::BpmToFrames(UInt32 inSampleRate, UInt32 inBeats, double inBpm) {
  // Written as a negated comparison so that a NaN tempo gives 0 as well. Four beats at 120 and a
  // rate of 44100 are 44100 * 60 * 4 / 120 = 88200 frames.
  if (!(inBpm > 0.0)) return 0.0;
  return double(inSampleRate) * 60.0 * double(inBeats) / inBpm;
}

double CNumericalUtilities::FramesToBpm(UInt32 inSampleRate, UInt32 inBeats, UInt32 inFrames) {
  if (inFrames == 0) return 0.0;
  // The inverse of BpmToFrames: 4 beats in 88200 frames at 44100 give 120. The product is formed
  // in double, so large rates and beat counts do not overflow.
  return double(inSampleRate) * 60.0 * double(inBeats) / double(inFrames);
}

double CNumericalUtilities::FramesToMSec(double inFrames, double inSampleRate) {
  if (!(inSampleRate > 0.0)) return 0.0;
  return inFrames * 1000.0 / inSampleRate;
}

namespace {
// Round's rule (halves away from zero, NaN gives 0) without its 32-bit limit: frame counts go up to 2^32.
double RoundToNearest(double inValue) { return std::isnan(inValue) ? 0.0 : std::round(inValue); }
}  // namespace

double CNumericalUtilities::FramesToMSec(double inFrames, double inSampleRate, bool inToNearest) {
  if (!(inSampleRate > 0.0)) return 0.0;
  const double ms = inFrames * 1000.0 / inSampleRate;
  // At 44100, 100 frames are 2.2676 ms, or 2 when rounded. The result stays a double, since a
  // frame count near 2^32 at a low rate can exceed the range of SInt32.
  return inToNearest ? RoundToNearest(ms) : ms;
}

// Needs no guard against a zero rate, because the rate is multiplied and not divided by: it gives
// 0 frames. 500 ms at 44100 are 22050.
double CNumericalUtilities::MSecToFrames(double inMSec, double inSampleRate) { return inSampleRate * inMSec / 1000.0; }

double CNumericalUtilities::MSecToFrames(double inMSec, double inSampleRate, bool inToNearest) {
  const double frames = inSampleRate * inMSec / 1000.0;
  return inToNearest ? RoundToNearest(frames) : frames;
}

// Twelve semitones double the ratio: 2.0 gives 12 and 0.5 gives -12. The ratio must be above 0; 0
// gives minus infinity and a negative one NaN.
double CNumericalUtilities::RatioToSemitones(double inRatio) { return 12.0 * std::log2(inRatio); }

double CNumericalUtilities::SemitonesToRatio(double inSemitones) { return std::pow(2.0, inSemitones / 12.0); }

SInt32 CNumericalUtilities::Round(double inValue) {
  if (std::isnan(inValue)) return 0;
  const double r = std::round(inValue);  // halves away from zero
  // The limits are tested in double before the cast, because casting a value outside the range of
  // SInt32 is undefined. Values beyond either end are held there; 2.5 gives 3 and -2.5 gives -3.
  if (r >= 2147483647.0) return std::numeric_limits<SInt32>::max();
  if (r <= -2147483648.0) return std::numeric_limits<SInt32>::min();
  return static_cast<SInt32>(r);
}

// Rounds up to whole bytes: 12 bits need 2, 24 need 3 and 0 need none. The sum is made in 64 bits,
// as adding 7 near the top of the 32-bit range would wrap.
UInt32 CNumericalUtilities::Bits2Bytes(UInt32 inBits) { return UInt32((UInt64(inBits) + 7) / 8); }

// ---------------------------------------------------------------------------------------------------
// Mathematics

float CNumericalUtilities::Sinc(float inX) {
  // The limit at 0, where the division would give NaN. The argument is in radians without a factor
  // of pi, so the zeros lie at multiples of pi.
  if (inX == 0.0f) return 1.0f;
  return std::sin(inX) / inX;
}

// Sums the power series of the modified Bessel function of order 0, whose terms are the squares of
// (x/2)^k / k!. For x = 2 the terms are 1, 1, 0.25, 0.0278 and so on, toward 2.2796. The result
// does not depend on the sign of inX.
float CNumericalUtilities::BesselI0(float inX) {
  const float h = inX / 2.0f;
  // The terms for k = 0 and k = 1 are entered here, so the loop starts with k = 2.
  float sum = 1.0f + h * h;
  float term = h * h;
  float power = h;
  float factorial = 1.0f;
  float k = 2.0f;
  // Terminates for every input: the terms fall below the threshold, or become NaN once both the power
  // and the factorial have overflowed.
  while (term > 1e-6f) {
    // Power and factorial are carried from term to term, so each turn costs one multiplication for
    // either instead of starting over.
    power *= h;
    factorial *= k;
    k += 1.0f;
    const float ratio = power / factorial;
    term = ratio * ratio;
    sum += term;
  }
  return sum;
}

int CNumericalUtilities::GCD(int inA, int inB) {
  // On magnitudes: with a negative operand the remainders would never reach 0.
  unsigned a = inA < 0 ? 0u - unsigned(inA) : unsigned(inA);
  // Negating in unsigned arithmetic is defined even for the most negative int, whose magnitude
  // does not fit an int.
  unsigned b = inB < 0 ? 0u - unsigned(inB) : unsigned(inB);
  // Each turn reduces the larger number by the smaller. For 12 and 18, b becomes 6, then a becomes
  // 0 and 6 is returned. If one operand is 0 the other's magnitude comes back, and two zeros give
  // 0.
  while (a != 0) {
    if (b == 0) return int(a);
    if (b >= a)
      b %= a;
    else
      a %= b;
  }
  return int(b);
}

// Fills the table with 1 followed by the primes in rising order: six entries are 1, 2, 3, 5, 7,
// 11. It returns the number of entries, which counts the leading 1.
UInt32 CNumericalUtilities::FillPrimeNumberArray(UInt32* outTable, UInt32 inCount) {
  if (inCount == 0) return 0;
  // The ones are more than a default: an entry of 1 beyond the filled part marks the end for the
  // search below.
  std::fill_n(outTable, inCount, 1u);
  if (inCount < 2) return inCount;  // no room for the first prime
  outTable[1] = 2;
  UInt32 filled = 2;
  for (UInt32 candidate = 3; filled < inCount; ++candidate) {
    // Starts at 1 to skip the leading 1, which divides everything. The inner loop stops at the
    // first divisor or at the first unfilled entry, and reaching the latter means the candidate is
    // prime. There is such an entry as long as filled is below inCount.
    UInt32 i = 1;
    while (outTable[i] != 1 && candidate % outTable[i] != 0) ++i;
    if (outTable[i] == 1) outTable[filled++] = candidate;
  }
  return inCount;
}

UInt32 CNumericalUtilities::SearchForPrimeNumber(const UInt32* inTable, UInt32 inCount, UInt32 inValue) {
  if (inCount == 0) return 0;
  // Finds the first entry greater than inValue in a rising table, or the last entry if none is. In
  // 1, 2, 3, 5, 7 the value 3 gives 5, and 10 gives 7, so the result can be smaller than the
  // value.
  UInt32 i = 0;
  while (inTable[i] <= inValue && i < inCount - 1) ++i;
  return inTable[i];
}

// ---------------------------------------------------------------------------------------------------
// Byte order

using platform::byteorder::BigToHost16;
using platform::byteorder::BigToHost32;

// Swaps on every host, unlike the record conversions further down, which depend on the host's byte
// order.
void CNumericalUtilities::SwapWord(UInt16* ioValue) { *ioValue = platform::byteorder::ByteSwap16(*ioValue); }

void CNumericalUtilities::SwapLongWord(UInt32* ioValue) { *ioValue = platform::byteorder::ByteSwap32(*ioValue); }

// Host order to little-endian (and back).
void CNumericalUtilities::SwapFromMSBToLSB(UInt32* ioValue) {
  *ioValue = platform::byteorder::LittleToHost32(*ioValue);
}

namespace {

// Between the big-endian order of the stored records and the host's: the same operation both ways.
RGBColor* SwapRGBColor(RGBColor* inSrc, RGBColor* outDst) {
  if (inSrc == nullptr) return nullptr;
  // A null destination means the source is converted in place. The record that was written is
  // returned, so a call can be used within an expression.
  RGBColor* out = outDst != nullptr ? outDst : inSrc;
  // All fields are copied before the first is written, so a destination that is the source record
  // works.
  const RGBColor v = *inSrc;
  out->red = BigToHost16(v.red);
  out->green = BigToHost16(v.green);
  out->blue = BigToHost16(v.blue);
  return out;
}

FSSpec* SwapFSSpec(FSSpec* inSrc, FSSpec* outDst) {
  if (inSrc == nullptr) return nullptr;
  FSSpec* out = outDst != nullptr ? outDst : inSrc;
  // Through values: the record is packed, so its fields are not aligned for pointer access.
  const SInt16 volume = inSrc->vRefNum;
  const SInt32 parent = inSrc->parID;
  // The name is bytes and needs no change of order, so it is only copied, and only to another
  // record: memcpy must not be given the same region twice.
  if (out != inSrc) std::memcpy(out->name, inSrc->name, sizeof(out->name));
  out->vRefNum = SInt16(BigToHost16(UInt16(volume)));
  out->parID = SInt32(BigToHost32(UInt32(parent)));
  return out;
}

}  // namespace

// Both directions share one helper. Applying either twice brings back the original values, so the
// caller must know which order a record is in.
RGBColor* CNumericalUtilities::SwapRGBColorBigToHost(RGBColor* inSrc, RGBColor* outDst) {
  return SwapRGBColor(inSrc, outDst);
}
RGBColor* CNumericalUtilities::SwapRGBColorHostToBig(RGBColor* inSrc, RGBColor* outDst) {
  return SwapRGBColor(inSrc, outDst);
}
FSSpec* CNumericalUtilities::SwapFSSpecBigToHost(FSSpec* inSrc, FSSpec* outDst) { return SwapFSSpec(inSrc, outDst); }
FSSpec* CNumericalUtilities::SwapFSSpecHostToBig(FSSpec* inSrc, FSSpec* outDst) { return SwapFSSpec(inSrc, outDst); }

// ---------------------------------------------------------------------------------------------------
// Positions, IDs and flags

UInt32 CNumericalUtilities::GetNewPosition(UInt32 inPos, UInt32 inNewLength, UInt32 inEditStart, UInt32 inEditEnd,
                                           bool inScaleInside, bool inMoveAtInsertPoint) {
  // A reversed range would make the unsigned length below wrap to a huge number, so it is reported
  // and the position stays as it was.
  if (inEditEnd < inEditStart) {
    DoErrorDebug(" ERROR into CNumericalUtilities::GetNewPosition", kResultBadValue);
    return inPos;
  }
  const UInt32 oldLength = inEditEnd - inEditStart;
  // Positions before the edit, or exactly at its start, do not move; the one exception is the
  // insertion case at the end.
  if (inPos > inEditStart) {
    // A deletion pulls positions inside the range to its start and moves later ones back by its
    // length. With 100 to 200 removed, 150 becomes 100 and 250 becomes 150.
    if (inNewLength == 0) return inPos <= inEditEnd ? inEditStart : inPos - oldLength;
    if (oldLength == 0 || inPos > inEditEnd) {
      // Beyond the edit, a position shifts by the change in length: replacing 100 to 200 by 50
      // frames moves 250 to 200. The new length is added first, in 64 bits, so that neither step
      // wraps.
      const UInt64 moved = UInt64(inPos) + inNewLength;
      return moved < oldLength ? 0 : Saturate32(moved - oldLength);
    }
    // Without scaling, a position inside the replaced range keeps its absolute place, even when
    // the new range is shorter.
    if (!inScaleInside) return inPos;
    // Keeps the relative place within the range: 150 in 100 to 200 replaced by 50 frames becomes
    // 100 + 50 * 50 / 100 = 125. The limit below holds the result to the end of the new range.
    // oldLength cannot be 0 here, since that case has returned above.
    double scaled = double(inEditStart) + double(inPos - inEditStart) * double(inNewLength) / double(oldLength);
    scaled = std::clamp(scaled, 0.0, 4294967295.0);
    const UInt64 limit = UInt64(inEditStart) + inNewLength;
    return Saturate32(std::min<UInt64>(UInt64(scaled), limit));
  }
  // For a pure insertion at the position itself both answers make sense, so the caller chooses:
  // the position stays before the new material or moves behind it.
  if (oldLength == 0 && inPos == inEditStart && inMoveAtInsertPoint) return Saturate32(UInt64(inPos) + inNewLength);
  return inPos;
}

// Returns the seed's value before counting it on, so the first ID is 0. The unsigned counter wraps
// to 0 after 4294967295.
UInt32 CNumericalUtilities::GetUniqueID() { return sUniqueIDSeed++; }

UInt8 CNumericalUtilities::GetMixUseNormalization() { return sMixUseNormalization; }
void CNumericalUtilities::SetMixUseNormalization(UInt8 inFlag) { sMixUseNormalization = inFlag; }

// ---------------------------------------------------------------------------------------------------
// Autoregressive modelling

SInt16 CNumericalUtilities::LPCEstimate(const float* inX, UInt32 inCount, UInt32 inMinOrder, UInt32 inMaxOrder,
                                        UInt32* outOrder, float* outError, float* outCoefficients, float inNoise) {
  // The limits must be tested before anything else: the fixed arrays below are sized by them.
  // outCoefficients needs room for inMaxOrder values, since it is also the working array.
  if (inMaxOrder == 0 || inMaxOrder > kMaxLPCOrder || inCount < 2 || inCount > kMaxLPCSamples) return -1;
  float forward[kMaxLPCSamples];
  float backward[kMaxLPCSamples];
  float previous[kMaxLPCOrder + 1];  // the previous stage's coefficients, from index 1
  float* const a = outCoefficients;

  float energy = 0.0f;
  for (UInt32 i = 0; i < inCount; ++i) energy += inX[i] * inX[i];
  // The error starts as the mean square of the block, which is what predicting 0 for every sample
  // would leave. Each stage then multiplies it by a factor of at most 1.
  float error = energy / float(inCount);
  float previousError = error;

  // Burg's method works on pairs of neighbouring samples, of which there are one fewer than
  // samples. forward holds the earlier of each pair and backward the later.
  const UInt32 rowLength = inCount - 1;
  for (UInt32 j = 0; j < rowLength; ++j) {
    forward[j] = inX[j];
    backward[j] = inX[j + 1];
  }
  // Adds independent noise to the two rows, so the two copies of one sample, forward[k] and
  // backward[k - 1], differ afterwards. The input itself and the starting error are not changed.
  if (inNoise != 0.0f) {
    auto noise = [inNoise]() { return (2.0f * (float(std::rand()) * 4.656613e-10f) - 1.0f) * inNoise; };
    forward[0] += noise();
    backward[rowLength - 1] += noise();
    for (UInt32 k = 1; k < rowLength; ++k) {
      forward[k] += noise();
      backward[k - 1] += noise();
    }
  }

  for (UInt32 k = 1;; ++k) {
    if (k > rowLength) return -1;  // the rows are used up before the order was reached
    const UInt32 length = inCount - k;
    float num = 0.0f;
    float den = 0.0f;
    for (UInt32 j = 0; j < length; ++j) {
      num += forward[j] * backward[j];
      den += forward[j] * forward[j] + backward[j] * backward[j];
    }
    // Both rows are all zeros, as for a silent block: there is nothing to predict and the division
    // would give NaN.
    if (den == 0.0f) return -1;
    // The reflection coefficient that gives the least summed squares of both errors. It lies
    // within -1 to 1, apart from rounding, so the error cannot grow. A constant block 1, 1, 1
    // gives 2 * 2 / 4 = 1 and an error of 0.
    a[k - 1] = 2.0f * num / den;
    error *= 1.0f - a[k - 1] * a[k - 1];
    // Updates the lower coefficients from the previous stage. The separate copy is needed because
    // each one is combined with its mirror, which would already be overwritten in place.
    for (UInt32 i = 1; i < k; ++i) a[i - 1] = previous[i] - a[k - 1] * previous[k - i];
    if (k == inMaxOrder) {
      *outOrder = inMaxOrder;
      *outError = error;
      return 0;
    }
    // Stops early once a further order improves the error by less than a fixed amount, but not
    // below inMinOrder. The gain is absolute, so a quiet block stops sooner than the same block at
    // a higher level.
    if (k >= inMinOrder && previousError - error < 1e-6f) {
      *outOrder = k;
      *outError = error;
      return 0;
    }
    previousError = error;
    for (UInt32 i = 1; i <= k; ++i) previous[i] = a[i - 1];
    const float reflection = previous[k];
    for (UInt32 j = 0; j + 1 < length; ++j) {
      // Order matters: backward[j] needs forward[j + 1] from the old stage, which is still
      // unchanged because this loop reaches it one turn later. The rows lose one entry at each
      // stage.
      forward[j] -= reflection * backward[j];
      backward[j] = backward[j + 1] - reflection * forward[j + 1];
    }
  }
}

// Factors a symmetric positive definite matrix into a lower triangle and its transpose. The upper
// triangle and the diagonal are read and kept, the lower triangle is overwritten, and the factor's
// diagonal goes to outDiagonal. For rows 4, 2 and 2, 5 the diagonal is 2, 2 and the entry below it
// 1.
SInt16 CNumericalUtilities::CholeskyDecompose(float** ioMatrix, UInt32 inSize, float* outDiagonal) {
  for (UInt32 i = 0; i < inSize; ++i) {
    for (UInt32 j = i; j < inSize; ++j) {
      float s = ioMatrix[i][j];
      for (UInt32 k = 0; k < i; ++k) s -= ioMatrix[i][k] * ioMatrix[j][k];
      if (i == j) {
        if (!(s > 0.0f)) return -1;  // zero, negative or NaN pivot
        outDiagonal[i] = std::sqrt(s);
      } else {
        // Uses outDiagonal[i], which is ready because j starts at i and the pivot comes first.
        ioMatrix[j][i] = s / outDiagonal[i];
      }
    }
  }
  return 0;
}

void CNumericalUtilities::CholeskySolve(float* const* inMatrix, UInt32 inSize, const float* inDiagonal,
                                        const float* inRhs, float* outSolution) {
  // Forward substitution with the lower triangle. inRhs[i] is read before outSolution[i] is
  // written, so both may be the same array.
  for (UInt32 i = 0; i < inSize; ++i) {
    float s = inRhs[i];
    for (UInt32 k = 0; k < i; ++k) s -= inMatrix[i][k] * outSolution[k];
    outSolution[i] = s / inDiagonal[i];
  }
  // Back substitution with the transpose, hence the swapped indices. The factor above with a right
  // side of 8, 8 gives 4, 2 in the first pass and then 1.5, 1. The condition tests before it
  // decrements, so the unsigned index ends at 0 without wrapping.
  for (UInt32 i = inSize; i-- > 0;) {
    float s = outSolution[i];
    for (UInt32 k = i + 1; k < inSize; ++k) s -= inMatrix[k][i] * outSolution[k];
    outSolution[i] = s / inDiagonal[i];
  }
}

SInt16 CNumericalUtilities::LSARInterpolate(float* ioX, UInt32 inCount, const UInt32* inMissing,
                                            UInt32 inMissingCount, UInt32 inOrder, const float* inCoefficients,
                                            float** ioMatrix, bool inRangeCheck) {
  // All checks come before the first write, as the indices address ioX and the counts bound the
  // fixed arrays. ioMatrix must have at least inMissingCount rows and columns.
  if (inCount > kMaxLPCSamples || inMissingCount > kMaxLSARMissing) return -1;
  for (UInt32 i = 0; i < inMissingCount; ++i)
    if (inMissing[i] >= inCount) return -1;
  if (inMissingCount == 0) return 0;
  const float* a = inCoefficients;
  const UInt32 p = inOrder;

  // Builds the equations for the missing values that make the summed squared prediction error
  // smallest. With one coefficient 0.5 and samples 1, ?, 1 the matrix is 1 + 0.25 = 1.25, the
  // right side 1.0 and the value found 0.8.
  for (UInt32 i = 0; i < inMissingCount; ++i) {
    for (UInt32 j = i; j < inMissingCount; ++j) {
      const UInt32 ti = inMissing[i];
      const UInt32 tj = inMissing[j];
      const UInt32 lag = ti > tj ? ti - tj : tj - ti;
      const UInt32 lo = std::min(ti, tj);
      float s = 0.0f;
      // Two missing samples further apart than the order never enter the same prediction error, so
      // their entry stays 0.
      if (lag <= p) {
        s = lag == 0 ? 1.0f : -a[lag - 1];
        // Limits the products to errors that lie within the block: near its end fewer samples
        // follow, so fewer terms count.
        const UInt32 h = std::min(inCount - lo - 1, p);
        for (UInt32 q = 0; q + lag < h; ++q) s += a[lag + q] * a[q];
      }
      ioMatrix[i][j] = s;
      ioMatrix[j][i] = s;
    }
  }
  float diagonal[kMaxLSARMissing];
  // A failed factorization returns before ioX is changed; only the caller's matrix has been
  // overwritten.
  if (CholeskyDecompose(ioMatrix, inMissingCount, diagonal) != 0) return -1;

  // The missing samples are set to 0 so that the errors computed next come from the known samples
  // alone. Whatever stood in the gaps has no influence on the result.
  for (UInt32 i = 0; i < inMissingCount; ++i) ioX[inMissing[i]] = 0.0f;
  float residual[kMaxLPCSamples];
  for (UInt32 s = 0; s < inCount; ++s) {
    float e = ioX[s];
    // At the start of the block fewer than p samples precede, and those before it count as 0. The
    // matrix entries rest on the same convention.
    const UInt32 terms = std::min(s, p);
    for (UInt32 q = 0; q < terms; ++q) e -= a[q] * ioX[s - 1 - q];
    residual[s] = e;
  }
  float rhs[kMaxLSARMissing];
  for (UInt32 i = 0; i < inMissingCount; ++i) {
    const UInt32 t = inMissing[i];
    // Gathers the errors that depend on this sample: its own, and those of up to p samples after
    // it, which use it for their prediction. In the example this is 0.5 + 0.5 * 1 = 1.0.
    float r = -residual[t];
    const UInt32 terms = std::min(inCount - t - 1, p);
    for (UInt32 q = 0; q < terms; ++q) r += a[q] * residual[t + 1 + q];
    rhs[i] = r;
  }
  float solution[kMaxLSARMissing];
  CholeskySolve(ioMatrix, inMissingCount, diagonal, rhs, solution);
  // The negated test also rejects NaN. On a rejection the gaps are left at the 0 written above,
  // not at their former contents.
  if (inRangeCheck) {
    for (UInt32 i = 0; i < inMissingCount; ++i)
      if (!(solution[i] >= -1.0f && solution[i] <= 1.0f)) return -1;
  }
  for (UInt32 i = 0; i < inMissingCount; ++i) ioX[inMissing[i]] = solution[i];
  return 0;
}
