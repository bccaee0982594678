#include "Signal/CLinearResampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "System/VectorUnits.h"

namespace {

bool BuffersGiven(float** inBuffers, UInt16 inChannels) {
  if (inBuffers == nullptr) return false;
  for (UInt16 c = 0; c < inChannels && c < 2; ++c)
    if (inBuffers[c] == nullptr) return false;
  return true;
}

// 2^inExponent, for exponents of normal doubles (-1022 to 1023); infinity above.
double PowerOfTwo(int inExponent) {
  if (inExponent > 1023) return HUGE_VAL;
  return std::bit_cast<double>(UInt64(inExponent + 1023) << 52);
}

// The exponent of the lowest set bit of a finite double other than 0 (the value is an odd multiple of
// 2^that), read from its bits.
int LowestBit(double inValue) {
  const auto bits = std::bit_cast<UInt64>(inValue);
  const auto biased = int((bits >> 52) & 0x7FF);
  const UInt64 mantissa = bits & ((UInt64(1) << 52) - 1);
  if (biased == 0) return -1074 + std::countr_zero(mantissa);  // below the normal range
  return biased - 1075 + std::countr_zero(mantissa | (UInt64(1) << 52));
}

// Whether the position and every sum of it with up to inCount steps are doubles without rounding: then
// the position after i steps is inPosition + i * inStep exactly, however the sums are grouped. Both lie on
// a grid of 2^q (q the lowest set bit of either); every multiple of 2^q below 2^(q + 53) is a double.
// The grid's exponent q goes to outGrid.
bool StepsAreExact(double inPosition, double inStep, UInt32 inCount, int& outGrid) {
  if (!(inStep > 0.0) || !std::isfinite(inPosition) || !std::isfinite(inStep)) return false;
  const int q = inPosition != 0.0 ? std::min(LowestBit(inPosition), LowestBit(inStep)) : LowestBit(inStep);
  outGrid = q;
  // Twice the bound covers the rounding of the bound itself.
  const double reach = 2.0 * (std::fabs(inPosition) + double(inCount) * inStep);
  return reach < PowerOfTwo(q + 53);
}

// The floats and 32-bit integers of one of a unit's vectors, and as many doubles (two of its vectors: the
// compilers convert between these widths a whole unit vector at a time, where halves of it went to the
// doubles piece by piece, through memory).
template <class Unit>
struct WideLanes {
  static constexpr UInt32 kLanes = Unit::kBytes / 4;
  typedef float Floats __attribute__((vector_size(Unit::kBytes)));
  typedef SInt32 Ints __attribute__((vector_size(Unit::kBytes)));
  typedef double Doubles __attribute__((vector_size(2 * Unit::kBytes)));
};

// The doubles and 64-bit integers of one of a unit's vectors, and as many floats (half a vector).
template <class Unit>
struct NarrowLanes {
  static constexpr UInt32 kLanes = Unit::kBytes / 8;
  typedef double Doubles __attribute__((vector_size(Unit::kBytes)));
  typedef SInt64 Longs __attribute__((vector_size(Unit::kBytes)));
  typedef float Floats __attribute__((vector_size(Unit::kBytes / 2)));
};

// The lanes of the two vectors low, high (as one row of twice the lanes) at the given places, each below
// twice the lanes. g++ shuffles by places known only at run time; clang has no such shuffle, and picks the
// lanes one by one: the same values.
template <class Floats, class Ints>
inline void PickLanes(const Floats& inLow, const Floats& inHigh, const Ints& inPlaces, Floats& outPicked) {
#if defined(__clang__)
  constexpr size_t kLanes = sizeof(Floats) / sizeof(float);
  float both[2 * kLanes];
  std::memcpy(both, &inLow, sizeof inLow);
  std::memcpy(both + kLanes, &inHigh, sizeof inHigh);
  for (size_t j = 0; j < kLanes; ++j) outPicked[j] = both[inPlaces[j]];
#else
  outPicked = __builtin_shuffle(inLow, inHigh, inPlaces);
#endif
}

// Outputs added to what the outputs hold or in their place.
template <bool kAdd, class Floats>
inline void WriteOutputs(const Floats& inV, float* ioY) {
  Floats v = inV;
  if constexpr (kAdd) {
    Floats before;
    platform::vector::LoadVector(before, ioY);
    v = before + v;
  }
  platform::vector::StoreVector(ioY, v);
}

// The running largest absolute value of outputs as they are written, one output at a time (a vector's go
// through the vector layer's RaiseMagnitudes): from 0, what GetMaxAbsFVett gives over the same values.
inline float RaisedPeak(float inPeak, float inV) {
  const float a = std::fabs(inV);
  return a > inPeak ? a : inPeak;
}
// A running peak's lanes folded into a scalar one, by halves (of four, eight or sixteen lanes).
template <class Floats>
inline float FoldedPeak(float inPeak, const Floats& inLanes) {
  typedef float Eight __attribute__((vector_size(32)));
  typedef float Four __attribute__((vector_size(16)));
  typedef float Two __attribute__((vector_size(8)));
  if constexpr (sizeof(Floats) == 64) {
    const Eight low = __builtin_shufflevector(inLanes, inLanes, 0, 1, 2, 3, 4, 5, 6, 7);
    const Eight high = __builtin_shufflevector(inLanes, inLanes, 8, 9, 10, 11, 12, 13, 14, 15);
    return FoldedPeak(inPeak, Eight(high > low ? high : low));
  } else if constexpr (sizeof(Floats) < 16) {
    float peak = inPeak;
    for (size_t j = 0; j < sizeof(Floats) / sizeof(float); ++j) peak = inLanes[j] > peak ? inLanes[j] : peak;
    return peak;
  } else {
    Four four;
    if constexpr (sizeof(Floats) == 32) {
      const Four low = __builtin_shufflevector(inLanes, inLanes, 0, 1, 2, 3);
      const Four high = __builtin_shufflevector(inLanes, inLanes, 4, 5, 6, 7);
      four = high > low ? high : low;
    } else {
      four = inLanes;
    }
    const Two low = __builtin_shufflevector(four, four, 0, 1);
    const Two high = __builtin_shufflevector(four, four, 2, 3);
    const Two two = high > low ? high : low;
    const float one = two[1] > two[0] ? two[1] : two[0];
    return one > inPeak ? one : inPeak;
  }
}

// The peaks of inChannels channels (1 or 2) raised by the inCount outputs of each from inY[c] + inFrom
// on, measured after they were written (both channels in one pass).
inline void RaiseScannedPeaks(float* ioPeaks, const float* const* inY, UInt16 inChannels, UInt32 inFrom,
                              UInt32 inCount) {
  if (inCount == 0) return;
  float peaks[2] = {0.0f, 0.0f};
  if (inChannels == 2)
    CNumericalUtilities::GetMaxAbsFVett(inY[0] + inFrom, inY[1] + inFrom, SInt32(inCount), &peaks[0], &peaks[1]);
  else
    peaks[0] = CNumericalUtilities::GetMaxAbsFVett(inY[0] + inFrom, SInt32(inCount));
  for (UInt16 c = 0; c < inChannels; ++c) ioPeaks[c] = peaks[c] > ioPeaks[c] ? peaks[c] : ioPeaks[c];
}

// One turn's outputs a + f * (b - a) from its frames k (a) and k + 1 (b) and the rests f, worked in doubles
// and rounded to floats once, added to what the outputs hold or in their place.
template <bool kAdd, class Floats, class Doubles>
inline void InterpolateInto(const Floats& inA, const Floats& inB, const Doubles& inF, float* ioY) {
  const Doubles a = __builtin_convertvector(inA, Doubles);
  const Doubles b = __builtin_convertvector(inB, Doubles);
  WriteOutputs<kAdd>(__builtin_convertvector(a + inF * (b - a), Floats), ioY);
}

// The outputs from inFrom to inCount one at a time, each position inPosition + i * inStep (every k + 1 within
// the block).
template <bool kAdd, UInt16 kChannels>
inline void InterpolateRest(const float* const* x, float* const* y, UInt32 inFrom, UInt32 inCount, double inPosition,
                            double inStep) {
  for (UInt32 i = inFrom; i < inCount; ++i) {
    const double p = inPosition + double(i) * inStep;
    const auto k = static_cast<SInt32>(p);
    const double f = p - double(k);
    for (UInt16 c = 0; c < kChannels; ++c) {
      const double a = x[c][k];
      const float v = float(a + f * (double(x[c][k + 1]) - a));
      y[c][i] = kAdd ? y[c][i] + v : v;
    }
  }
}

// The interpolated frames of one unit's lanes: out[c][i] = x[c][k] + f * (x[c][k + 1] - x[c][k]) for the
// positions inPosition + i * inStep, k their whole part and f the rest, for inCount outputs of each of
// kChannels channels (1 or 2; every k + 1 within the block of inFrames frames, every position exact: see
// StepsAreExact). A turn takes as many outputs as one of the unit's vectors holds floats; their positions
// are computed once for both channels. While the turn's frames k and k + 1 lie within two vectors' worth
// of frames from its first k (steps of at most 2) and those lie inside the block, the frames are picked
// from those two vectors (or, where the turn skips at most one frame, from three vectors loaded a frame
// apart), else each is loaded alone: the same values either way.
template <bool kAdd, UInt16 kChannels>
struct InterpolateKernel {
  template <class Unit>
  static void Run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, UInt32 inCount,
                  double inPosition, double inStep, UInt32 inFrames) {
    constexpr UInt32 kLanes = WideLanes<Unit>::kLanes;
    using Doubles = typename WideLanes<Unit>::Doubles;
    using Ints = typename WideLanes<Unit>::Ints;
    using Floats = typename WideLanes<Unit>::Floats;
    const float* const x[2] = {inLeft, inRight};
    float* const y[2] = {outLeft, outRight};
    Doubles lane;
    Ints laneInts;
    for (UInt32 j = 0; j < kLanes; ++j) lane[j] = double(j), laneInts[j] = SInt32(j);
    UInt32 i = 0;
    for (; i + kLanes <= inCount; i += kLanes) {
      const Doubles p = inPosition + (lane + double(i)) * inStep;
      const Ints k = __builtin_convertvector(p, Ints);
      const Doubles f = p - __builtin_convertvector(k, Doubles);
      const SInt32 first = k[0];
      const Ints offsets = k - first;
      const bool window = offsets[kLanes - 1] + 1 < SInt32(2 * kLanes) && UInt32(first) + 2 * kLanes <= inFrames;
      // Steps a little above 1 (48 to 44.1 kHz): each lane's frame k is its own lane's frame from the
      // first one on, or the next one where the turn has skipped a frame; picked from three loaded
      // vectors, one frame apart.
      const SInt32 skipped = offsets[kLanes - 1] - SInt32(kLanes - 1);
      if (window && (skipped == 0 || skipped == 1)) {
        const Ints jumped = offsets != laneInts;
        for (UInt16 c = 0; c < kChannels; ++c) {
          Floats x0, x1, x2;
          platform::vector::LoadVector(x0, x[c] + first);
          platform::vector::LoadVector(x1, x[c] + first + 1);
          platform::vector::LoadVector(x2, x[c] + first + 2);
          const Floats a = jumped ? x1 : x0;
          const Floats b = jumped ? x2 : x1;
          InterpolateInto<kAdd>(a, b, f, y[c] + i);
        }
        continue;
      }
      for (UInt16 c = 0; c < kChannels; ++c) {
        Floats a, b;
        if (window) {
          Floats low, high;
          platform::vector::LoadVector(low, x[c] + first);
          platform::vector::LoadVector(high, x[c] + first + kLanes);
          PickLanes(low, high, offsets, a);
          PickLanes(low, high, offsets + 1, b);
        } else {
          for (UInt32 j = 0; j < kLanes; ++j) {
            a[j] = x[c][k[j]];
            b[j] = x[c][k[j] + 1];
          }
        }
        InterpolateInto<kAdd>(a, b, f, y[c] + i);
      }
    }
    InterpolateRest<kAdd, kChannels>(x, y, i, inCount, inPosition, inStep);
  }
};

// A half vector of floats widened to a whole vector of doubles, from memory. Widened as the lower half of
// a whole vector of floats, so that the compilers take it in one conversion (a half vector went to the
// doubles half by half).
template <class Unit, size_t... I>
inline void WidenHeld(const typename NarrowLanes<Unit>::Floats& inHalf, typename NarrowLanes<Unit>::Doubles& outV,
                      std::index_sequence<I...>) {
  const typename WideLanes<Unit>::Floats whole = __builtin_shufflevector(inHalf, inHalf, I..., (int(I) * 0 - 1)...);
  const auto wide = __builtin_convertvector(whole, typename WideLanes<Unit>::Doubles);
  outV = __builtin_shufflevector(wide, wide, I...);
}
template <class Unit, size_t... I>
inline void WidenFloats(const float* inX, typename NarrowLanes<Unit>::Doubles& outV, std::index_sequence<I...>) {
  typename NarrowLanes<Unit>::Floats half;
  platform::vector::LoadVector(half, inX);
  WidenHeld<Unit>(half, outV, std::index_sequence<I...>());
}
template <class Unit>
inline void WidenFloats(const float* inX, typename NarrowLanes<Unit>::Doubles& outV) {
  WidenFloats<Unit>(inX, outV, std::make_index_sequence<NarrowLanes<Unit>::kLanes>());
}

// The frames from first + 1 on, from those from first on (low) and from first + 2 on (high): lane j is
// low's lane j + 1 or high's lane j - 1, both within the same pair of lanes (no lane crosses a half).
template <class Doubles, size_t... I>
inline void MiddleFrames(const Doubles& inLow, const Doubles& inHigh, Doubles& outMiddle, std::index_sequence<I...>) {
  constexpr size_t n = sizeof...(I);
  outMiddle = __builtin_shufflevector(inLow, inHigh, (I % 2 == 0 ? I + 1 : n + I - 1)...);
}

// The positions' grid of the pairs of turns in floats: 2^-shift, shift at most 23; a rest's bits under the
// exponent of magic (2^(23 - shift), whose last bit is 2^-shift), less magic, give rest * 2^-shift exactly.
// Copied into a pair loop's registers whole (its outputs' stores could alias the float).
struct FloatPairGrid {
  explicit FloatPairGrid(UInt32 inShift)
      : shift(inShift),
        restMask((UInt32(1) << inShift) - 1),
        magicBits(SInt32(127 + 23 - SInt32(inShift)) << 23),
        magic(std::bit_cast<float>(magicBits)) {}
  UInt32 shift;
  UInt32 restMask;
  SInt32 magicBits;
  float magic;
};

// The outputs of a pair of turns in floats (ExactFloatTurns, WideExactFloatTurns), every frame difference
// of the pair exact: the fractions from the rests' bits (rest * 2^-shift exactly, by the exponent trick),
// a + f * d fused into a, written, and with kMeasure raising the channels' peaks.
template <bool kAdd, UInt16 kChannels, bool kMeasure, class Floats, class Ints>
inline void WriteExactPair(const Ints& inRests, const FloatPairGrid& inGrid, const Floats& inD0, Floats& ioA0,
                           const Floats& inD1, Floats& ioA1, float* ioY0, float* ioY1, Floats& ioPeak0,
                           Floats& ioPeak1) {
  const Ints fBits = inRests | inGrid.magicBits;
  Floats f;
  std::memcpy(&f, &fBits, sizeof f);
  f -= inGrid.magic;
  platform::vector::FusedMultiplyAdd(f, inD0, ioA0);
  WriteOutputs<kAdd>(ioA0, ioY0);
  if constexpr (kMeasure) platform::vector::RaiseMagnitudes(ioPeak0, ioA0);
  if constexpr (kChannels > 1) {
    platform::vector::FusedMultiplyAdd(f, inD1, ioA1);
    WriteOutputs<kAdd>(ioA1, ioY1);
    if constexpr (kMeasure) platform::vector::RaiseMagnitudes(ioPeak1, ioA1);
  }
}

// Eight outputs a channel in floats, where that gives the bits of the doubles: out = fma(f, d, a) with
// d = b - a in floats. Where d is exact, b - a, f * d and a + f * d are exact in doubles too (f a multiple
// of 2^-shift with shift at most 23, a and b multiples of 2^(E - 24) for E the larger exponent: the sum
// lies between a and b, on a grid of 2^(E - 24 - shift)), so the doubles round the exact value to a float
// once, as the fused step does; zeros' signs follow the same rules. d is exact where d + a gives b and
// b - d gives a: an inexact d is off by a nonzero multiple of the finer of a's and b's last bits, which
// moves one of the two sums off its float. Infinities and NaNs fail the test, and so does a difference
// flushed to zero or overflowing; frames too small to be normal, where they are read as zeros, are read
// so by every step alike. The frames k and k + 1 of the eight lanes are the lanes of the frames from
// first, first + 1 and first + 2 on, blended where the lane's rest has passed a whole frame (steps below
// 8/7 pass at most one in eight lanes); the rests become f by the exponent trick in floats. The lanes'
// positions are carried from pair to pair in integer lanes (their low 32 bits, which hold the rests): lane
// j's rest is lane 0's plus j times the step's rest, less one frame where it passed one, and j times the
// step's rest stays below a frame, so lane j has passed a frame exactly where its rest is below lane 0's.
struct ExactFloatTurns {
  static constexpr UInt32 kBackOff = 16;
  typedef float Floats __attribute__((vector_size(32)));
  typedef SInt32 Ints __attribute__((vector_size(32)));
  typedef UInt32 Words __attribute__((vector_size(32)));

  static bool Fit(UInt32 inShift, double inStep) {
    return inShift <= 23 && 7.0 * (inStep - 1.0) < 1.0 && platform::vector::HostHasFMA();
  }

  ExactFloatTurns(UInt32 inShift, UInt64 inFixedStep) : mGrid(inShift) {
    for (UInt32 j = 0; j < 8; ++j) mLaneSteps[j] = UInt32(j * inFixedStep);
  }

  // A pair reads no further than the turns it takes: every pair of the turns inside the block lies inside it.
  static UInt64 PairsInside(UInt64, UInt64, UInt32) { return ~UInt64(0); }

  // Eight outputs a channel a pair of turns, from output inAt on at the position inFixed / 2^shift with
  // inPairStep between pairs, for at most inPairs pairs and as long as every frame difference of a pair is
  // exact: the pairs written (the first inexact pair is not written). With kMeasure the outputs written
  // raise ioPeaks (a channel each). One tight loop, its state in registers: the frames and outputs
  // addressed from the frame index and from pointers that move a pair at a time.
  template <bool kAdd, UInt16 kChannels, bool kMeasure>
  UInt64 RunWhileExact(const float* const* x, float* const* y, UInt32 inAt, UInt64 inFixed, UInt64 inPairStep,
                       UInt64 inPairs, Floats* ioPeaks) const {
    const float* const x0 = x[0];
    const float* const x1 = kChannels > 1 ? x[1] : nullptr;
    float* y0 = y[0] + inAt;
    float* y1 = kChannels > 1 ? y[1] + inAt : nullptr;
    Words positions = UInt32(inFixed) + mLaneSteps;
    const Words pairStep = UInt32(inPairStep) + Words{};
    const FloatPairGrid grid = mGrid;
    Floats peak0 = ioPeaks[0], peak1 = ioPeaks[1];
    UInt64 fixed = inFixed;
    float* const start = y0;
    float* const end = y0 + 8 * inPairs;
    for (; y0 != end; fixed += inPairStep, positions += pairStep, y0 += 8, y1 += kChannels > 1 ? 8 : 0) {
      const UInt64 first = fixed >> grid.shift;
      const Ints rests = __builtin_convertvector(positions & grid.restMask, Ints);
      const Ints jumped = __builtin_shufflevector(rests, rests, 0, 0, 0, 0, 0, 0, 0, 0) > rests;
      Floats a0, d0, a1 = {}, d1 = {};
      Ints exact, exact1;
      Take(x0 + first, jumped, a0, d0, exact);
      if constexpr (kChannels > 1) {
        Take(x1 + first, jumped, a1, d1, exact1);
        exact &= exact1;
      }
      if (!platform::vector::AllLanesSet(exact)) break;
      WriteExactPair<kAdd, kChannels, kMeasure>(rests, grid, d0, a0, d1, a1, y0, y1, peak0, peak1);
    }
    ioPeaks[0] = peak0;
    ioPeaks[1] = peak1;
    return UInt64(y0 - start) / 8;
  }

  // A channel's frames k (outA) and the differences to frames k + 1 (outD) of the eight lanes from the
  // frames from inX on; the lanes whose difference is exact (outExact).
  static void Take(const float* inX, const Ints& inJumped, Floats& outA, Floats& outD, Ints& outExact) {
    Floats x0, x1, x2;
    platform::vector::LoadVector(x0, inX);
    platform::vector::LoadVector(x1, inX + 1);
    platform::vector::LoadVector(x2, inX + 2);
    outA = inJumped ? x1 : x0;
    const Floats b = inJumped ? x2 : x1;
    outD = b - outA;
    outExact = (outD + outA == b) & (b - outD == outA);
  }

  FloatPairGrid mGrid;
  Words mLaneSteps;
};

// ExactFloatTurns' pairs of turns on the widest unit: sixteen outputs a channel, the turns of eight doubles
// two at a time, wherever every frame difference of the pair is exact (the same argument gives the bits
// of the doubles). Sixteen lanes of a step a little above 1 pass up to two frames, so each lane's frames
// k and k + 1 are picked from the 32 frames from first on (two loaded vectors) by its place: lane j's
// position from first, (rest + j * step) on the grid, fits a 32-bit lane, its whole part is the place
// and its low bits the rest. A pair reads frames up to first + 31: only the pairs that lie inside the
// block run here.
struct WideExactFloatTurns {
  static constexpr UInt32 kBackOff = 16;
  static constexpr UInt32 kReach = 32;  // the frames a pair reads from its first on
  typedef float Floats __attribute__((vector_size(64)));
  typedef SInt32 Ints __attribute__((vector_size(64)));
  typedef UInt32 Words __attribute__((vector_size(64)));

  static bool Fit(UInt32 inShift, double inStep) { return inShift <= 23 && 15.0 * inStep + 2.0 < double(kReach); }

  WideExactFloatTurns(UInt32 inShift, UInt64 inFixedStep) : mGrid(inShift) {
    for (UInt32 j = 0; j < 16; ++j) mLaneSteps[j] = UInt32(j * inFixedStep);
  }

  // The pairs from the position inFixed / 2^shift on, inPairStep apart, whose frames lie inside the block
  // of inFrames.
  UInt64 PairsInside(UInt64 inFixed, UInt64 inPairStep, UInt32 inFrames) const {
    if (inFrames < kReach) return 0;
    const UInt64 limit = UInt64(inFrames - kReach) << mGrid.shift;  // the last pair's first frame at most this
    return inFixed > limit ? 0 : (limit - inFixed) / inPairStep + 1;
  }

  // As ExactFloatTurns::RunWhileExact, for at most inPairs pairs, all inside the block (PairsInside).
  template <bool kAdd, UInt16 kChannels, bool kMeasure>
  UInt64 RunWhileExact(const float* const* x, float* const* y, UInt32 inAt, UInt64 inFixed, UInt64 inPairStep,
                       UInt64 inPairs, Floats* ioPeaks) const {
    const float* const x0 = x[0];
    const float* const x1 = kChannels > 1 ? x[1] : nullptr;
    float* y0 = y[0] + inAt;
    float* y1 = kChannels > 1 ? y[1] + inAt : nullptr;
    const FloatPairGrid grid = mGrid;
    Floats peak0 = ioPeaks[0], peak1 = ioPeaks[1];
    UInt64 fixed = inFixed;
    float* const start = y0;
    float* const end = y0 + 16 * inPairs;
    for (; y0 != end; fixed += inPairStep, y0 += 16, y1 += kChannels > 1 ? 16 : 0) {
      const UInt64 first = fixed >> grid.shift;
      const Words positions = (UInt32(fixed) & grid.restMask) + mLaneSteps;
      const Ints places = __builtin_convertvector(positions >> grid.shift, Ints);
      const Ints rests = __builtin_convertvector(positions & grid.restMask, Ints);
      const Ints nextPlaces = places + 1;
      Floats a0, d0, a1 = {}, d1 = {}, b0, b1;
      Take(x0 + first, places, nextPlaces, a0, b0, d0);
      if constexpr (kChannels > 1) {
        Take(x1 + first, places, nextPlaces, a1, b1, d1);
        if (!Exact(a0, b0, d0) || !Exact(a1, b1, d1)) break;
      } else {
        if (!Exact(a0, b0, d0)) break;
      }
      WriteExactPair<kAdd, kChannels, kMeasure>(rests, grid, d0, a0, d1, a1, y0, y1, peak0, peak1);
    }
    ioPeaks[0] = peak0;
    ioPeaks[1] = peak1;
    return UInt64(y0 - start) / 16;
  }

  // A channel's frames k (outA), k + 1 (outB) and their differences (outD) of the sixteen lanes, picked
  // from the 32 frames from inX on.
  static void Take(const float* inX, const Ints& inPlaces, const Ints& inNextPlaces, Floats& outA, Floats& outB,
                   Floats& outD) {
    Floats low, high;
    platform::vector::LoadVector(low, inX);
    platform::vector::LoadVector(high, inX + 16);
    PickLanes(low, high, inPlaces, outA);
    PickLanes(low, high, inNextPlaces, outB);
    outD = outB - outA;
  }
  // Whether every lane's difference is exact: d + a gives b and b - d gives a.
  static bool Exact(const Floats& inA, const Floats& inB, const Floats& inD) {
    return platform::vector::AllLanesEqual(Floats(inD + inA), inB, Floats(inB - inD), inA);
  }

  FloatPairGrid mGrid;
  Words mLaneSteps;
};

// InterpolateKernel for steps from 1 to a little above (48 to 44.1 kHz), with the positions on a grid of
// 2^-inShift (inShift at most 32): position i is (inFixed + i * inFixedStep) / 2^inShift exactly. A turn
// takes as many outputs as one of the unit's vectors holds doubles. Its first lane's whole part `first`
// and rest are read from the integer; lane j's rest before its whole part is that rest plus j times the
// step's own rest, below twice 2^inShift (the step is small enough for that), and where it reaches
// 2^inShift the lane's frame k is first + j + 1, else first + j. The rests stay integers and become f
// exactly: their bits put under the exponent of 2^(52 - inShift), less that power. k and f are the very
// values p and p - double(k) give. The frames k and k + 1 are blended from the frames from first,
// first + 1 and first + 2 on: the first and the last widened to doubles straight from the input, the
// middle one shuffled from them. (The processor's conversions and additions of doubles share a few units,
// and its stores are narrow: two conversions a turn and no copy of the frames.) The turns that read only
// frames inside the block are counted first and run without checks; the turns after them load their frames
// only up to the block's end and store only the outputs asked for. Steps the unit's lanes cannot take so go
// to InterpolateKernel. On AVX2 with the fused step, steps
// and grids ExactFloatTurns takes go two turns at once in floats wherever that gives the same bits, and on
// AVX-512 those WideExactFloatTurns takes (sixteen floats a pair). With kMeasure (outputs written) each
// channel's peak of the inCount outputs goes to outPeaks, raised in registers as the turns write them.
template <bool kAdd, UInt16 kChannels, bool kMeasure = false>
struct NearUnitStepKernel {
  static_assert(!(kAdd && kMeasure), "the outputs written are measured, not sums");
  template <class Unit>
  static void Run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, UInt32 inCount,
                  double inPosition, double inStep, UInt32 inFrames, UInt64 inFixed, UInt64 inFixedStep,
                  UInt32 inShift, float* outPeaks) {
    constexpr UInt32 kLanes = NarrowLanes<Unit>::kLanes;
    // On the widest unit the turns in doubles have the measure's ports busy: their outputs are measured
    // after them, unless the turns go in floats (the turns in doubles then the few between them).
    const bool wideFloats = Unit::kBytes == 64 && WideExactFloatTurns::Fit(inShift, inStep);
    const bool raiseAsWritten = kMeasure && (Unit::kBytes < 64 || wideFloats);
    using Doubles = typename NarrowLanes<Unit>::Doubles;
    using Longs = typename NarrowLanes<Unit>::Longs;
    using Floats = typename NarrowLanes<Unit>::Floats;
    const float* const x[2] = {inLeft, inRight};
    float* const y[2] = {outLeft, outRight};
    if (inShift > 32 || !(inStep >= 1.0) || !(double(kLanes - 1) * (inStep - 1.0) < 1.0)) {
      InterpolateKernel<kAdd, kChannels>::template Run<Unit>(inLeft, inRight, outLeft, outRight, inCount, inPosition,
                                                             inStep, inFrames);
      if constexpr (kMeasure) RaiseScannedPeaks(outPeaks, y, kChannels, 0, inCount);
      return;
    }
    // A turn reads up to frame first + kLanes + 1: the turns with first below inFrames - kLanes - 1.
    const UInt64 turnStep = kLanes * inFixedStep;
    UInt64 inside = 0;
    if (inFrames > kLanes + 1) {
      const UInt64 limit = UInt64(inFrames - kLanes - 1) << inShift;
      if (limit > inFixed) inside = std::min<UInt64>(inCount / kLanes, (limit - inFixed + turnStep - 1) / turnStep);
    }
    const auto one = SInt64(1) << inShift;
    Longs laneRests;
    for (UInt32 j = 0; j < kLanes; ++j) laneRests[j] = SInt64(j * (inFixedStep - UInt64(one)));
    const double magic = PowerOfTwo(52 - SInt32(inShift));
    const auto magicBits = std::bit_cast<SInt64>(magic);
    UInt64 fixed = inFixed;
    UInt32 i = 0;
    UInt64 turn = 0;
    Floats peaks[2] = {};
    // One turn in doubles: kLanes outputs a channel, the first inOutputs of them stored and measured (the
    // others' lanes are not outputs), the frames widened by inWiden.
    const auto turnWith = [&](const auto& inWiden, UInt32 inOutputs) {
      const auto first = UInt32(fixed >> inShift);
      const Longs rests = SInt64(fixed & UInt64(one - 1)) + laneRests;
      const Longs jumped = rests > one - 1;  // (a greater-than is one step on the units)
      // the rests below 2^inShift (those of the lanes that jumped less one frame): their low bits
      const Longs fBits = (rests & (one - 1)) | magicBits;
      Doubles f;
      std::memcpy(&f, &fBits, sizeof f);
      f -= magic;
      for (UInt16 c = 0; c < kChannels; ++c) {
        Doubles d0, d1, d2;
        inWiden(x[c] + first, first, d0);
        inWiden(x[c] + first + 2, first + 2, d2);
        MiddleFrames(d0, d2, d1, std::make_index_sequence<kLanes>());
        const Doubles a = jumped ? d1 : d0;
        const Doubles b = jumped ? d2 : d1;
        Floats v = __builtin_convertvector(a + f * (b - a), Floats);
        if (inOutputs == kLanes) {
          WriteOutputs<kAdd>(v, y[c] + i);
        } else {
          if constexpr (kAdd) {
            Floats before;
            platform::vector::LoadFirstLanes(before, y[c] + i, inOutputs);
            v = before + v;
          }
          platform::vector::StoreFirstLanes(y[c] + i, v, inOutputs);
          for (UInt32 j = inOutputs; j < kLanes; ++j) v[j] = 0.0f;
        }
        if constexpr (kMeasure)
          if (raiseAsWritten) platform::vector::RaiseMagnitudes(peaks[c], v);
      }
      ++turn;
      i += inOutputs;
      fixed += turnStep;
    };
    // Inside the block a turn's frames are read as whole vectors.
    const auto doubleTurn = [&] {
      turnWith([](const float* inAt, UInt32, Doubles& outD) { WidenFloats<Unit>(inAt, outD); }, kLanes);
    };
    // Pairs of turns in floats as long as every frame difference of a pair is exact (and, on the widest
    // unit, its frames lie inside the block); a pair that is not goes in doubles, with a stretch after it
    // that grows while floats keep failing.
    const auto floatPairs = [&](const auto& inFloats) {
      using Turns = std::decay_t<decltype(inFloats)>;
      typename Turns::Floats pairPeaks[2] = {};
      UInt64 backOff = 1;
      while (turn + 1 < inside) {
        const UInt64 room =
            std::min<UInt64>((inside - turn) / 2, inFloats.PairsInside(fixed, 2 * turnStep, inFrames));
        if (room == 0) break;
        const UInt64 pairs =
            inFloats.template RunWhileExact<kAdd, kChannels, kMeasure>(x, y, i, fixed, 2 * turnStep, room, pairPeaks);
        turn += 2 * pairs;
        i += UInt32(2 * kLanes * pairs);
        fixed += 2 * turnStep * pairs;
        if (pairs == room) continue;
        // An inexact difference alone (a zero crossing) costs a pair or two in doubles; where they keep
        // coming (faded or gained frames), the stretches in doubles grow to kBackOff pairs.
        backOff = pairs > 0 ? 1 : std::min<UInt64>(2 * backOff, Turns::kBackOff);
        const UInt64 end = std::min<UInt64>(inside, turn + 2 * backOff);
        while (turn < end) doubleTurn();
      }
      if constexpr (kMeasure)
        for (UInt16 c = 0; c < kChannels; ++c) outPeaks[c] = FoldedPeak(outPeaks[c], pairPeaks[c]);
    };
    if constexpr (Unit::kBytes == 32) {
      if (ExactFloatTurns::Fit(inShift, inStep)) floatPairs(ExactFloatTurns(inShift, inFixedStep));
    } else if constexpr (Unit::kBytes == 64) {
      if (wideFloats) floatPairs(WideExactFloatTurns(inShift, inFixedStep));  // sixteen floats a pair
    }
    while (turn < inside) doubleTurn();
    // The turns after them as turns too, their frames loaded only up to the block's end (the lanes after
    // it 0, which no output asked for reads) and only the outputs asked for stored and measured.
    const auto widenToTheEnd = [&](const float* inAt, UInt32 inFrom, Doubles& outD) {
      const UInt32 frames = inFrom < inFrames ? std::min<UInt32>(kLanes, inFrames - inFrom) : 0;
      Floats half;
      if (frames == kLanes)
        platform::vector::LoadVector(half, inAt);
      else
        platform::vector::LoadFirstLanes(half, inAt, frames);
      WidenHeld<Unit>(half, outD, std::make_index_sequence<kLanes>());
    };
    while (i < inCount) turnWith(widenToTheEnd, std::min<UInt32>(kLanes, inCount - i));
    if (raiseAsWritten)
      for (UInt16 c = 0; c < kChannels; ++c) outPeaks[c] = FoldedPeak(outPeaks[c], peaks[c]);
    else if (kMeasure)
      RaiseScannedPeaks(outPeaks, y, kChannels, 0, inCount);
  }
};

// Whether, for some lane, a + 0 * (b - a) in doubles does not give back the first frame a of its pair: where
// a frame of low and high (the pairs) is infinite or not a number (all of the exponent's bits set), and
// where first + 0 does not give first back, which for finite frames is where the product's zero changes
// the sum: a = -0 (which stays -0 only where b is below 0: the product is then -0, else +0, and -0 + +0 is
// +0), and a too small to be normal where the processor's mode reads or flushes it as 0. The tests are
// bits gathered into one word a lane and compared once: an exponent with all its bits set is the one that
// reaches the sign bit when its lowest bit is added, and first + 0 differs from first where their bits do.
// (The compilers took three comparisons joined lane by lane on the widest unit one lane at a time.)
template <class Unit>
inline bool AnyFirstChangedByZero(const typename WideLanes<Unit>::Floats& inLow,
                                  const typename WideLanes<Unit>::Floats& inHigh,
                                  const typename WideLanes<Unit>::Floats& inFirst) {
  using Words = typename platform::vector::VectorsOf<Unit>::Words;
  constexpr UInt32 kExponent = 0x7F800000, kExponentBit = 0x00800000, kSign = 0x80000000;
  const typename WideLanes<Unit>::Floats sum = inFirst + 0.0f;
  Words low, high, first, kept;
  std::memcpy(&low, &inLow, sizeof low);
  std::memcpy(&high, &inHigh, sizeof high);
  std::memcpy(&first, &inFirst, sizeof first);
  std::memcpy(&kept, &sum, sizeof kept);
  const Words special = (((low & kExponent) + kExponentBit) | ((high & kExponent) + kExponentBit)) & kSign;
  const auto changed = (special | (kept ^ first)) != 0u;
  return !platform::vector::NoLanesSet(changed);
}

// InterpolateKernel for a step of exactly 2 from frame inFirst + inFraction on: the lanes' frames k and
// k + 1 are the pairs of frames from inFirst on, split from two loaded vectors, and every position's rest
// is the first one's (each position is exact, and so is its difference from its whole part): the same
// values. With kMeasure (outputs written) each channel's peak of the inCount outputs raises outPeaks, as
// the turns write them.
template <bool kAdd, UInt16 kChannels, bool kMeasure = false>
struct StrideTwoKernel {
  template <class Unit>
  static void Run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, UInt32 inCount,
                  UInt32 inFirst, double inFraction, float* outPeaks) {
    constexpr UInt32 kLanes = WideLanes<Unit>::kLanes;
    using Doubles = typename WideLanes<Unit>::Doubles;
    using Floats = typename WideLanes<Unit>::Floats;
    const float* const x[2] = {inLeft, inRight};
    float* const y[2] = {outLeft, outRight};
    Doubles f;
    for (UInt32 j = 0; j < kLanes; ++j) f[j] = inFraction;
    Floats peaks[2] = {};
    UInt32 i = 0;
    const auto write = [&](const Floats& inV, UInt16 inChannel) {
      WriteOutputs<kAdd>(inV, y[inChannel] + i);
      if constexpr (kMeasure) platform::vector::RaiseMagnitudes(peaks[inChannel], inV);
    };
    const auto interpolate = [&](const Floats& inLow, const Floats& inHigh, UInt16 inChannel) {
      Floats first, second;
      platform::vector::SplitPairs(inLow, inHigh, first, second);
      const Doubles a = __builtin_convertvector(first, Doubles);
      const Doubles b = __builtin_convertvector(second, Doubles);
      write(__builtin_convertvector(a + f * (b - a), Floats), inChannel);
    };
    if (inFraction == 0.0) {
      // From a whole position every output is the first frame of its pair but where
      // AnyFirstChangedByZero says otherwise: such a vector goes in doubles.
      for (; i + kLanes <= inCount; i += kLanes) {
        for (UInt16 c = 0; c < kChannels; ++c) {
          Floats low, high, first;
          platform::vector::LoadVector(low, x[c] + inFirst + 2 * i);
          platform::vector::LoadVector(high, x[c] + inFirst + 2 * i + kLanes);
          platform::vector::FirstOfPairs(low, high, first);
          if (!AnyFirstChangedByZero<Unit>(low, high, first))
            write(first, c);
          else
            interpolate(low, high, c);
        }
      }
    } else {
      for (; i + kLanes <= inCount; i += kLanes) {
        for (UInt16 c = 0; c < kChannels; ++c) {
          Floats low, high;
          platform::vector::LoadVector(low, x[c] + inFirst + 2 * i);
          platform::vector::LoadVector(high, x[c] + inFirst + 2 * i + kLanes);
          interpolate(low, high, c);
        }
      }
    }
    if constexpr (kMeasure)
      for (UInt16 c = 0; c < kChannels; ++c) outPeaks[c] = FoldedPeak(outPeaks[c], peaks[c]);
    for (; i < inCount; ++i) {
      const UInt32 k = inFirst + 2 * i;
      for (UInt16 c = 0; c < kChannels; ++c) {
        const double a = x[c][k];
        const float v = float(a + inFraction * (double(x[c][k + 1]) - a));
        y[c][i] = kAdd ? y[c][i] + v : v;
        if constexpr (kMeasure) outPeaks[c] = RaisedPeak(outPeaks[c], v);
      }
    }
  }
};

// The frames of the first inChannels channels (1 or 2) from output frame 0 on, starting at position p
// with step, both channels at each position; the frames written and the position after them. Each
// output is what one channel alone gives: the position summed step by step, before the block's first
// frame between the last frame kept and the first one, inside it between frames k and k + 1, on its last
// frame that frame. With kMeasure (outputs written, not added) each channel's peak of the outputs raises
// outPeaks.
template <bool kAdd, bool kMeasure = false>
UInt32 Resample(float* const* inX, UInt16 inChannels, UInt32 inFrames, const float* inLast, float* const* outY,
                UInt32 inOutFrames, double& ioPosition, double inStep, float* outPeaks = nullptr) {
  double p = ioPosition;
  UInt32 i = 0;
  for (; i < inOutFrames && p < 0.0; ++i, p += inStep) {
    for (UInt16 c = 0; c < inChannels; ++c) {
      const double first = inX[c][0];
      const float y = float(double(inLast[c]) + (p + 1.0) * (first - double(inLast[c])));
      outY[c][i] = kAdd ? outY[c][i] + y : y;
      if constexpr (kMeasure) outPeaks[c] = RaisedPeak(outPeaks[c], y);
    }
  }
  const double lastIndex = double(inFrames - 1);
  int grid = 0;
  if (i < inOutFrames && p < lastIndex && lastIndex < 2147483647.0 && StepsAreExact(p, inStep, inOutFrames - i, grid)) {
    // Every position is p + n * step exactly: the units' lanes take them in any order.
    UInt32 n = std::min<UInt32>(inOutFrames - i, UInt32(std::min(std::ceil((lastIndex - p) / inStep), 4294967295.0)));
    while (n > 0 && p + double(n - 1) * inStep >= lastIndex) --n;
    while (i + n < inOutFrames && p + double(n) * inStep < lastIndex) ++n;
    if (inStep == 2.0) {
      // winding: every output two frames on
      const auto first = static_cast<UInt32>(p);
      const double fraction = p - double(first);
      if (inChannels == 2)
        platform::vector::RunOnHostUnit<StrideTwoKernel<kAdd, 2, kMeasure>>(inX[0], inX[1], outY[0] + i, outY[1] + i,
                                                                            n, first, fraction, outPeaks);
      else
        platform::vector::RunOnHostUnit<StrideTwoKernel<kAdd, 1, kMeasure>>(inX[0], nullptr, outY[0] + i, nullptr, n,
                                                                            first, fraction, outPeaks);
    } else {
      // the positions on their grid of 2^-shift, as integers (p is not negative here)
      const auto shift = UInt32(std::clamp(-grid, 0, 33));
      const auto fixed = static_cast<UInt64>(p * PowerOfTwo(SInt32(shift)));
      const auto fixedStep = static_cast<UInt64>(inStep * PowerOfTwo(SInt32(shift)));
      if (inChannels == 2)
        platform::vector::RunOnHostUnit<NearUnitStepKernel<kAdd, 2, kMeasure>>(
            inX[0], inX[1], outY[0] + i, outY[1] + i, n, p, inStep, inFrames, fixed, fixedStep, shift, outPeaks);
      else
        platform::vector::RunOnHostUnit<NearUnitStepKernel<kAdd, 1, kMeasure>>(
            inX[0], nullptr, outY[0] + i, nullptr, n, p, inStep, inFrames, fixed, fixedStep, shift, outPeaks);
    }
    i += n;
    p += double(n) * inStep;
  }
  for (; i < inOutFrames && p <= lastIndex; ++i, p += inStep) {
    const auto k = static_cast<UInt32>(p);
    const double f = p - double(k);
    for (UInt16 c = 0; c < inChannels; ++c) {
      const double a = inX[c][k];
      const float y = k + 1 < inFrames ? float(a + f * (double(inX[c][k + 1]) - a)) : float(a);
      outY[c][i] = kAdd ? outY[c][i] + y : y;
      if constexpr (kMeasure) outPeaks[c] = RaisedPeak(outPeaks[c], y);
    }
  }
  ioPosition = p;
  return i;
}

}  // namespace

CLinearResampler::CLinearResampler() = default;
CLinearResampler::~CLinearResampler() = default;

SInt16 CLinearResampler::Initialize() {
  ClearHistory();
  return 0;
}

void CLinearResampler::ClearHistory() {
  mPosition = 0.0;
  mLast[0] = mLast[1] = 0.0f;
}

SInt32 CLinearResampler::Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                                 UInt32 inOutFrames, UInt32* outFrames, UInt8 inAdd, void* /*inParameter*/) {
  if (outFrames != nullptr) *outFrames = 0;
  if (inChannels == 0) return kResultBadValue;
  if (!BuffersGiven(inBuffers, inChannels) || !BuffersGiven(outBuffers, inChannels)) return kResultMissingObject;
  const UInt32 produced = Process(inBuffers, inChannels, inFrames, outBuffers, inOutFrames, inAdd);
  if (outFrames != nullptr) *outFrames = produced;
  return 0;
}

UInt32 CLinearResampler::Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                                 UInt32 inOutFrames, UInt8 inAdd) {
  return Convert(inBuffers, inChannels, inFrames, outBuffers, inOutFrames, inAdd, nullptr);
}

UInt32 CLinearResampler::ProcessWithPeaks(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                                          UInt32 inOutFrames, float* outPeaks) {
  outPeaks[0] = outPeaks[1] = 0.0f;
  return Convert(inBuffers, inChannels, inFrames, outBuffers, inOutFrames, 0, outPeaks);
}

UInt32 CLinearResampler::Convert(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                                 UInt32 inOutFrames, UInt8 inAdd, float* outPeaks) {
  if (inFrames == 0 || inOutFrames == 0 || inChannels == 0) return 0;
  if (!BuffersGiven(inBuffers, inChannels) || !BuffersGiven(outBuffers, inChannels)) return 0;
  const UInt16 channels = inChannels >= 2 ? 2 : 1;
  if (inFrames == inOutFrames) {
    for (UInt16 c = 0; c < channels; ++c) {
      const float* x = inBuffers[c];
      float* y = outBuffers[c];
      for (UInt32 i = 0; i < inFrames; ++i) y[i] = inAdd ? y[i] + x[i] : x[i];
    }
    if (outPeaks != nullptr) RaiseScannedPeaks(outPeaks, outBuffers, channels, 0, inFrames);
    mPosition = 0.0;
    return inFrames;
  }
  const double step = float(inFrames) / float(inOutFrames);
  double position = mPosition;
  const UInt32 produced =
      outPeaks != nullptr
          ? Resample<false, true>(inBuffers, channels, inFrames, mLast, outBuffers, inOutFrames, position, step,
                                  outPeaks)
      : inAdd ? Resample<true>(inBuffers, channels, inFrames, mLast, outBuffers, inOutFrames, position, step)
              : Resample<false>(inBuffers, channels, inFrames, mLast, outBuffers, inOutFrames, position, step);
  for (UInt16 c = 0; c < channels; ++c) mLast[c] = inBuffers[c][inFrames - 1];
  mPosition = position - double(inFrames);
  return produced;
}
