// The processor's vector units, for loops built once for each: the base unit of the processor kind
// (SSE2 on x86-64), AVX2 and AVX-512 (F, BW, DQ, VL). A loop is written once, as a template over a unit
// descriptor that gives its vector width and whether it shuffles bytes in one step; entry points built
// for each unit (the unit's target, everything inlined into them) run it, and the host's unit picks one
// at run time. Header only.
//
//   VectorsOf<Unit>::Words / Ints / Floats / Octets   the unit's vectors (generic vector extensions)
//   RunOnHostUnit<Kernel>(args...)                    Kernel::Run<Unit>(args...) built for the host's unit
//   SwapWordBytes<Unit>(v), SplitPairs(...), ...      steps shared by the loops (FirstOfPairs, JoinPairs...)
//   CopyWords, SplitWordPairs, JoinWordPairs          loops on blocks of 32-bit words
//   HostHasFMA(), FusedMultiplyAdd(a, b, c)           the fused step, for loops that ask for it (AVX2 and
//                                                     AVX-512 widths)
//   AllLanesSet(v)                                    a 32-byte vector of comparison results all set
//   AllLanesEqual(a, b, c, d)                         a == b and c == d in every lane of 16 floats
//   NoLanesSet(v)                                     a vector of comparison results none set (any width)
//   RaiseMagnitudes(high, v)                          a running lane-wise maximum of floats' magnitudes
//   LoadFirstLanes, StoreFirstLanes                   a vector's first lanes alone, for a loop's last frames
//
// Only plain values (pointers, counts) cross into the entry points, and the steps take their vectors by
// reference: no vector passes a function boundary whose calling convention differs between the units.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "System/MacTypes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::vector {

enum class VectorUnit : UInt8 { Base, AVX2, AVX512 };

struct BaseUnit {
  static constexpr VectorUnit kUnit = VectorUnit::Base;
  static constexpr UInt32 kBytes = 16;
  static constexpr bool kShufflesBytes = false;  // SSE2 has no byte shuffle: swaps go by shifts
};
struct AVX2Unit {
  using Half = BaseUnit;
  static constexpr VectorUnit kUnit = VectorUnit::AVX2;
  static constexpr UInt32 kBytes = 32;
  static constexpr bool kShufflesBytes = true;
};
struct AVX512Unit {
  using Half = AVX2Unit;
  static constexpr VectorUnit kUnit = VectorUnit::AVX512;
  static constexpr UInt32 kBytes = 64;
  static constexpr bool kShufflesBytes = true;
};

// The best unit of the processor, found once.
inline VectorUnit DetectedVectorUnit() {
#if defined(__x86_64__)
  static const VectorUnit unit = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
      return VectorUnit::AVX512;
    if (__builtin_cpu_supports("avx2")) return VectorUnit::AVX2;
    return VectorUnit::Base;
  }();
  return unit;
#else
  return VectorUnit::Base;
#endif
}

// Whether the processor multiplies and adds with one rounding (FMA3), found once. The units' targets
// leave it out, so that the compilers never fuse a product and a sum the code wrote apart; loops that
// want the fused step ask for it here and take it through FusedMultiplyAdd.
inline bool HostHasFMA() {
#if defined(__x86_64__)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") != 0;
  }();
  return has;
#else
  return false;
#endif
}

// The best unit the loops may use (tests lower it to run every unit's loops on one processor).
inline std::atomic<VectorUnit>& VectorUnitLimit() {
  static std::atomic<VectorUnit> limit{VectorUnit::AVX512};
  return limit;
}

inline VectorUnit HostVectorUnit() {
  const VectorUnit detected = DetectedVectorUnit();
  const VectorUnit limit = VectorUnitLimit().load(std::memory_order_relaxed);
  return detected < limit ? detected : limit;
}

// ---------------------------------------------------------------------------------------------------
// Entry points

template <class Kernel, class... Args>
void RunOnBase(Args... inArgs) {
  Kernel::template Run<BaseUnit>(inArgs...);
}
#if defined(__x86_64__)
template <class Kernel, class... Args>
__attribute__((target("avx2"), flatten)) void RunOnAVX2(Args... inArgs) {
  Kernel::template Run<AVX2Unit>(inArgs...);
}
template <class Kernel, class... Args>
__attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl"), flatten)) void RunOnAVX512(Args... inArgs) {
  Kernel::template Run<AVX512Unit>(inArgs...);
}
#endif

// The entry point of the kernel for a unit (the base one for a unit the processor kind lacks).
template <class Kernel, class... Args>
constexpr auto EntryFor(VectorUnit inUnit) -> void (*)(Args...) {
#if defined(__x86_64__)
  if (inUnit == VectorUnit::AVX512) return RunOnAVX512<Kernel, Args...>;
  if (inUnit == VectorUnit::AVX2) return RunOnAVX2<Kernel, Args...>;
#endif
  (void)inUnit;
  return RunOnBase<Kernel, Args...>;
}

template <class Kernel, class... Args>
inline void RunOnHostUnit(Args... inArgs) {
  EntryFor<Kernel, Args...>(HostVectorUnit())(inArgs...);
}

// ---------------------------------------------------------------------------------------------------
// Vectors and the steps on them

template <class Unit>
struct VectorsOf {
  static constexpr UInt32 kWords = Unit::kBytes / 4;  // 32-bit lanes
  typedef UInt32 Words __attribute__((vector_size(Unit::kBytes)));
  typedef SInt32 Ints __attribute__((vector_size(Unit::kBytes)));
  typedef float Floats __attribute__((vector_size(Unit::kBytes)));
  typedef UInt8 Octets __attribute__((vector_size(Unit::kBytes)));
};

// Unaligned, through memcpy.
template <class V>
inline void LoadVector(V& outV, const void* inP) {
  std::memcpy(&outV, inP, sizeof(V));
}
template <class V>
inline void StoreVector(void* outP, const V& inV) {
  std::memcpy(outP, &inV, sizeof(V));
}

// The first inCount 32-bit lanes of a vector (inCount below the lanes), for a loop's last frames short of a
// vector: loaded with the lanes after them 0, stored leaving the memory after them untouched. Nothing past
// the lanes is read or written: the units' masked moves on x86 (AVX2 and AVX-512, for loops built for
// them), else copies.
#if defined(__x86_64__)
template <class V>
  requires(sizeof(V) == 64)
__attribute__((target("avx512f"))) inline void LoadFirstLanes(V& outV, const void* inP, size_t inCount) {
  const __m512i v = _mm512_maskz_loadu_epi32(__mmask16((1u << inCount) - 1), inP);
  std::memcpy(&outV, &v, sizeof outV);
}
template <class V>
  requires(sizeof(V) == 64)
__attribute__((target("avx512f"))) inline void StoreFirstLanes(void* outP, const V& inV, size_t inCount) {
  __m512i v;
  std::memcpy(&v, &inV, sizeof v);
  _mm512_mask_storeu_epi32(outP, __mmask16((1u << inCount) - 1), v);
}
namespace detail {
__attribute__((target("avx2"))) inline __m256i FirstLanesMask(size_t inCount) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(int(inCount)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
}  // namespace detail
template <class V>
  requires(sizeof(V) == 32)
__attribute__((target("avx2"))) inline void LoadFirstLanes(V& outV, const void* inP, size_t inCount) {
  const __m256i v = _mm256_maskload_epi32(static_cast<const int*>(inP), detail::FirstLanesMask(inCount));
  std::memcpy(&outV, &v, sizeof outV);
}
template <class V>
  requires(sizeof(V) == 32)
__attribute__((target("avx2"))) inline void StoreFirstLanes(void* outP, const V& inV, size_t inCount) {
  __m256i v;
  std::memcpy(&v, &inV, sizeof v);
  _mm256_maskstore_epi32(static_cast<int*>(outP), detail::FirstLanesMask(inCount), v);
}
#endif
template <class V>
#if defined(__x86_64__)
  requires(sizeof(V) != 32 && sizeof(V) != 64)
#endif
inline void LoadFirstLanes(V& outV, const void* inP, size_t inCount) {
  outV = V{};
  if (inCount > 0) std::memcpy(&outV, inP, inCount * 4);
}
template <class V>
#if defined(__x86_64__)
  requires(sizeof(V) != 32 && sizeof(V) != 64)
#endif
inline void StoreFirstLanes(void* outP, const V& inV, size_t inCount) {
  if (inCount > 0) std::memcpy(outP, &inV, inCount * 4);
}

namespace detail {
template <class V, size_t... I>
inline void ReverseWordBytes(V& ioV, std::index_sequence<I...>) {
  ioV = __builtin_shufflevector(ioV, ioV, (I ^ 3)...);
}
template <class V, size_t... I>
inline void Evens(const V& inA, const V& inB, V& outV, std::index_sequence<I...>) {
  outV = __builtin_shufflevector(inA, inB, (2 * I)...);
}
template <class V, size_t... I>
inline void Odds(const V& inA, const V& inB, V& outV, std::index_sequence<I...>) {
  outV = __builtin_shufflevector(inA, inB, (2 * I + 1)...);
}
// Lanes I of the result: the first half of a and b taken in turn (offset 0), or the second (offset n/2).
template <size_t Offset, class V, size_t... I>
inline void Alternate(const V& inA, const V& inB, V& outV, std::index_sequence<I...>) {
  constexpr size_t n = sizeof...(I);
  outV = __builtin_shufflevector(inA, inB, ((I % 2) * n + Offset + I / 2)...);
}
template <class Half, class Whole, size_t... I>
inline void Concatenate(const Half& inLow, const Half& inHigh, Whole& outV, std::index_sequence<I...>) {
  outV = __builtin_shufflevector(inLow, inHigh, I...);
}
}  // namespace detail

// a * b + c rounded once, lane by lane, into ioC (c), for the 8 floats of an AVX2 vector: only in loops
// built for AVX2 or above, on processors with FMA (HostHasFMA). Elsewhere lane by lane through std::fma.
#if defined(__x86_64__)
template <class V>
  requires(sizeof(V) == 32)
__attribute__((target("avx2"))) inline void FusedMultiplyAdd(const V& inA, const V& inB, V& ioC) {
  static_assert(sizeof(inA[0]) == 4);
  __asm__("vfmadd231ps %2, %1, %0" : "+x"(ioC) : "x"(inA), "x"(inB));
}
// The 16 floats of an AVX-512 vector: only in loops built for AVX-512 (whose processors all have FMA).
template <class V>
  requires(sizeof(V) == 64)
__attribute__((target("avx512f"))) inline void FusedMultiplyAdd(const V& inA, const V& inB, V& ioC) {
  static_assert(sizeof(inA[0]) == 4);
  __asm__("vfmadd231ps %2, %1, %0" : "+v"(ioC) : "v"(inA), "v"(inB));
}
#else
template <class V>
inline void FusedMultiplyAdd(const V& inA, const V& inB, V& ioC) {
  static_assert((sizeof(V) == 32 || sizeof(V) == 64) && sizeof(inA[0]) == 4);
  for (size_t j = 0; j < sizeof(V) / 4; ++j) ioC[j] = std::fma(inA[j], inB[j], ioC[j]);
}
#endif

// Whether a == b and c == d in every lane of four vectors of 16 floats (a NaN equals nothing), in two
// comparisons into mask registers on x86 (loops built for AVX-512 there).
#if defined(__x86_64__)
template <class V>
  requires(sizeof(V) == 64)
__attribute__((target("avx512f"))) inline bool AllLanesEqual(const V& inA, const V& inB, const V& inC, const V& inD) {
  static_assert(sizeof(inA[0]) == 4);
  __m512 a, b, c, d;
  std::memcpy(&a, &inA, sizeof a);
  std::memcpy(&b, &inB, sizeof b);
  std::memcpy(&c, &inC, sizeof c);
  std::memcpy(&d, &inD, sizeof d);
  const __mmask16 equal = _mm512_mask_cmp_ps_mask(_mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ), c, d, _CMP_EQ_OQ);
  return equal == 0xFFFF;
}
#else
template <class V>
  requires(sizeof(V) == 64)
inline bool AllLanesEqual(const V& inA, const V& inB, const V& inC, const V& inD) {
  for (size_t j = 0; j < 16; ++j)
    if (!(inA[j] == inB[j] && inC[j] == inD[j])) return false;
  return true;
}
#endif

// Whether every lane of a 32-byte vector of comparison results (lanes of all bits set or none) is set,
// in one test on x86 (loops built for AVX2 or above there).
#if defined(__x86_64__)
template <class V>
__attribute__((target("avx2"))) inline bool AllLanesSet(const V& inV) {
  static_assert(sizeof(V) == 32);
  __m256i v;
  std::memcpy(&v, &inV, sizeof v);
  return _mm256_testc_si256(v, _mm256_set1_epi32(-1)) != 0;
}
#else
template <class V>
inline bool AllLanesSet(const V& inV) {
  static_assert(sizeof(V) == 32);
  UInt64 quads[4];
  std::memcpy(quads, &inV, sizeof quads);
  return (quads[0] & quads[1] & quads[2] & quads[3]) == ~UInt64(0);
}
#endif

// Whether no lane of a vector of comparison results is set, for the vectors of every unit: one test on
// x86 (the 16-byte one SSE2's, the wider ones for loops built for their unit).
#if defined(__x86_64__)
template <class V>
  requires(sizeof(V) == 16)
inline bool NoLanesSet(const V& inV) {
  __m128i v;
  std::memcpy(&v, &inV, sizeof v);
  return _mm_movemask_epi8(v) == 0;
}
template <class V>
  requires(sizeof(V) == 32)
__attribute__((target("avx2"))) inline bool NoLanesSet(const V& inV) {
  __m256i v;
  std::memcpy(&v, &inV, sizeof v);
  return _mm256_testz_si256(v, v) != 0;
}
template <class V>
  requires(sizeof(V) == 64)
__attribute__((target("avx512f"))) inline bool NoLanesSet(const V& inV) {
  __m512i v;
  std::memcpy(&v, &inV, sizeof v);
  return _mm512_test_epi32_mask(v, v) == 0;
}
#else
template <class V>
inline bool NoLanesSet(const V& inV) {
  UInt64 quads[sizeof(V) / 8];
  std::memcpy(quads, &inV, sizeof quads);
  UInt64 any = 0;
  for (const UInt64 quad : quads) any |= quad;
  return any == 0;
}
#endif

// Two vectors as one of twice the width, low first.
template <class Half, class Whole>
inline void Concatenate(const Half& inLow, const Half& inHigh, Whole& outV) {
  static_assert(sizeof(Whole) == 2 * sizeof(Half));
  detail::Concatenate(inLow, inHigh, outV, std::make_index_sequence<2 * sizeof(Half) / sizeof(inLow[0])>());
}

// Each 32-bit lane byte-reversed.
template <class Unit>
inline void SwapWordBytes(typename VectorsOf<Unit>::Words& ioV) {
  if constexpr (Unit::kShufflesBytes) {
    typename VectorsOf<Unit>::Octets octets;
    std::memcpy(&octets, &ioV, sizeof(octets));
    detail::ReverseWordBytes(octets, std::make_index_sequence<Unit::kBytes>());
    std::memcpy(&ioV, &octets, sizeof(octets));
  } else {
    ioV = (ioV << 24) | ((ioV << 8) & 0x00FF0000u) | ((ioV >> 8) & 0x0000FF00u) | (ioV >> 24);
  }
}

// Pairs (the lanes of a, then of b): the first of each pair into first, the second into second. Eight
// lanes (AVX2) go by shuffles within the 16-byte halves, then one exchange of 8-byte pieces: shuffles
// across the halves are the slow ones there.
template <class V>
inline void SplitPairs(const V& inA, const V& inB, V& outFirst, V& outSecond) {
  constexpr size_t n = sizeof(V) / sizeof(inA[0]);
  if constexpr (n == 8) {
    const V first = __builtin_shufflevector(inA, inB, 0, 2, 8, 10, 4, 6, 12, 14);  // 0 1 4 5 | 2 3 6 7
    const V second = __builtin_shufflevector(inA, inB, 1, 3, 9, 11, 5, 7, 13, 15);
    outFirst = __builtin_shufflevector(first, first, 0, 1, 4, 5, 2, 3, 6, 7);
    outSecond = __builtin_shufflevector(second, second, 0, 1, 4, 5, 2, 3, 6, 7);
  } else {
    detail::Evens(inA, inB, outFirst, std::make_index_sequence<n>());
    detail::Odds(inA, inB, outSecond, std::make_index_sequence<n>());
  }
}

// The magnitudes of a vector of floats (their sign bits cleared) into a running maximum, lane by lane: a NaN
// never wins the comparison, so a maximum that starts at 0 never holds one and the order of the values does
// not change it (what a scalar largest-magnitude pass gives over the same values).
template <class V>
inline void RaiseMagnitudes(V& ioHigh, const V& inV) {
  typedef UInt32 Bits __attribute__((vector_size(sizeof(V))));
  Bits bits;
  std::memcpy(&bits, &inV, sizeof bits);
  bits &= 0x7FFFFFFFu;
  V magnitude;
  std::memcpy(&magnitude, &bits, sizeof magnitude);
  ioHigh = magnitude > ioHigh ? magnitude : ioHigh;
}

// The first of each pair alone, as SplitPairs gives it.
template <class V>
inline void FirstOfPairs(const V& inA, const V& inB, V& outFirst) {
  constexpr size_t n = sizeof(V) / sizeof(inA[0]);
  if constexpr (n == 8) {
    const V first = __builtin_shufflevector(inA, inB, 0, 2, 8, 10, 4, 6, 12, 14);
    outFirst = __builtin_shufflevector(first, first, 0, 1, 4, 5, 2, 3, 6, 7);
  } else {
    detail::Evens(inA, inB, outFirst, std::make_index_sequence<n>());
  }
}

// The reverse: pairs of first and second lanes, the first half of the pairs into low, the rest into high.
template <class V>
inline void JoinPairs(const V& inFirst, const V& inSecond, V& outLow, V& outHigh) {
  constexpr size_t n = sizeof(V) / sizeof(inFirst[0]);
  if constexpr (n == 8) {
    const V low = __builtin_shufflevector(inFirst, inSecond, 0, 8, 1, 9, 4, 12, 5, 13);  // pairs 0 1 | 4 5
    const V high = __builtin_shufflevector(inFirst, inSecond, 2, 10, 3, 11, 6, 14, 7, 15);  // pairs 2 3 | 6 7
    outLow = __builtin_shufflevector(low, high, 0, 1, 2, 3, 8, 9, 10, 11);
    outHigh = __builtin_shufflevector(low, high, 4, 5, 6, 7, 12, 13, 14, 15);
  } else {
    detail::Alternate<0>(inFirst, inSecond, outLow, std::make_index_sequence<n>());
    detail::Alternate<n / 2>(inFirst, inSecond, outHigh, std::make_index_sequence<n>());
  }
}

// ---------------------------------------------------------------------------------------------------
// Loops on blocks of 32-bit words (any alignment). Two vectors a step, then one word at a time.

template <bool Swap>
inline void CopyWord(const UInt8* inFrom, UInt8* outTo) {
  UInt32 w;
  std::memcpy(&w, inFrom, 4);
  if constexpr (Swap) w = __builtin_bswap32(w);
  std::memcpy(outTo, &w, 4);
}

// count words backward in vectors V (two a step), stored on vector boundaries.
template <class V>
inline void CopyBackward(const UInt8* inFrom, UInt8* outTo, size_t inCount) {
  const UInt8* from = inFrom;
  const size_t tail = std::min<size_t>(inCount, reinterpret_cast<uintptr_t>(outTo + 4 * inCount) % sizeof(V) / 4);
  size_t end = inCount;
  for (; end > inCount - tail; --end) CopyWord<false>(from + 4 * (end - 1), outTo + 4 * (end - 1));
  for (; 4 * end >= 2 * sizeof(V); end -= 2 * sizeof(V) / 4) {
    V a, b;
    LoadVector(b, from + 4 * end - sizeof(V));
    LoadVector(a, from + 4 * end - 2 * sizeof(V));
    __asm__("" : "+r"(from));  // keeps the compiler from turning the loop into a memcpy call
    StoreVector(outTo + 4 * end - sizeof(V), b);
    StoreVector(outTo + 4 * end - 2 * sizeof(V), a);
  }
  for (; end > 0; --end) CopyWord<false>(from + 4 * (end - 1), outTo + 4 * (end - 1));
}

// count words from one block to another, byte-reversed with Swap; the blocks are the same or apart.
//
// A plain copy of fewer than kSmallCopyWords words is a loop of the unit's vectors (a call of memcpy would
// cost as much). A larger one is memcpy's, unless the destination lies less than kShortCopyDistance bytes
// past the source modulo 4096, as buffers allocated one after another do: there memcpy's large-copy path
// (rep movsb) is slow on some processors, and a loop of the unit's vectors runs backward in its place, so
// that its loads lie below the stores just made, where their addresses cannot be taken for the stores'
// modulo 4096. The large loops store on vector boundaries of the destination (stores across cache lines
// are slow).
constexpr size_t kSmallCopyWords = 256;
constexpr uintptr_t kShortCopyDistance = 128;
template <class Unit, bool Swap>
inline void CopyWords(const void* inFrom, void* outTo, size_t inCount) {
  using Words = typename VectorsOf<Unit>::Words;
  constexpr size_t kStep = 2 * VectorsOf<Unit>::kWords;
  const UInt8* from = static_cast<const UInt8*>(inFrom);
  UInt8* to = static_cast<UInt8*>(outTo);
  if constexpr (Swap) {
    const size_t head = std::min<size_t>(inCount, (0 - reinterpret_cast<uintptr_t>(to)) % sizeof(Words) / 4);
    size_t k = 0;
    for (; k < head; ++k) CopyWord<true>(from + 4 * k, to + 4 * k);
    for (; k + kStep <= inCount; k += kStep) {
      Words a, b;
      LoadVector(a, from + 4 * k);
      LoadVector(b, from + 4 * k + sizeof(Words));
      SwapWordBytes<Unit>(a);
      SwapWordBytes<Unit>(b);
      StoreVector(to + 4 * k, a);
      StoreVector(to + 4 * k + sizeof(Words), b);
    }
    for (; k < inCount; ++k) CopyWord<true>(from + 4 * k, to + 4 * k);
  } else {
    if (from == to) return;
    if (inCount < kSmallCopyWords) {
      size_t k = 0;
      for (; k + kStep <= inCount; k += kStep) {
        Words a, b;
        LoadVector(a, from + 4 * k);
        LoadVector(b, from + 4 * k + sizeof(Words));
        __asm__("" : "+r"(from));  // keeps the compiler from turning the loop into a memcpy call
        StoreVector(to + 4 * k, a);
        StoreVector(to + 4 * k + sizeof(Words), b);
      }
      for (; k < inCount; ++k) CopyWord<false>(from + 4 * k, to + 4 * k);
      return;
    }
    if ((reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from)) % 4096 >= kShortCopyDistance) {
      std::memcpy(to, from, inCount * 4);
      return;
    }
    // Vectors half as wide when that lets the loads lie on vector boundaries as well.
    if constexpr (Unit::kBytes > 16) {
      using Halves = typename VectorsOf<typename Unit::Half>::Words;
      const uintptr_t apart = reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from);
      if (apart % sizeof(Words) == sizeof(Halves)) return CopyBackward<Halves>(from, to, inCount);
    }
    CopyBackward<Words>(from, to, inCount);
  }
}

// count pairs of words (first, second, first, ...) into a block of the first words and one of the
// second, byte-reversed with Swap. The blocks do not overlap.
template <class Unit, bool Swap>
inline void SplitWordPairs(const void* inPairs, void* outFirst, void* outSecond, size_t inCount) {
  using Words = typename VectorsOf<Unit>::Words;
  constexpr size_t kStep = VectorsOf<Unit>::kWords;
  const UInt8* pairs = static_cast<const UInt8*>(inPairs);
  UInt8* first = static_cast<UInt8*>(outFirst);
  UInt8* second = static_cast<UInt8*>(outSecond);
  size_t k = 0;
  for (; k + kStep <= inCount; k += kStep) {
    Words a, b, f, s;
    LoadVector(a, pairs + 8 * k);
    LoadVector(b, pairs + 8 * k + sizeof(Words));
    SplitPairs(a, b, f, s);
    if constexpr (Swap) {
      SwapWordBytes<Unit>(f);
      SwapWordBytes<Unit>(s);
    }
    StoreVector(first + 4 * k, f);
    StoreVector(second + 4 * k, s);
  }
  for (; k < inCount; ++k) {
    UInt32 f, s;
    std::memcpy(&f, pairs + 8 * k, 4);
    std::memcpy(&s, pairs + 8 * k + 4, 4);
    if constexpr (Swap) {
      f = __builtin_bswap32(f);
      s = __builtin_bswap32(s);
    }
    std::memcpy(first + 4 * k, &f, 4);
    std::memcpy(second + 4 * k, &s, 4);
  }
}

// The reverse: count words of each block into pairs.
template <class Unit, bool Swap>
inline void JoinWordPairs(const void* inFirst, const void* inSecond, void* outPairs, size_t inCount) {
  using Words = typename VectorsOf<Unit>::Words;
  constexpr size_t kStep = VectorsOf<Unit>::kWords;
  const UInt8* first = static_cast<const UInt8*>(inFirst);
  const UInt8* second = static_cast<const UInt8*>(inSecond);
  UInt8* pairs = static_cast<UInt8*>(outPairs);
  size_t k = 0;
  for (; k + kStep <= inCount; k += kStep) {
    Words f, s, low, high;
    LoadVector(f, first + 4 * k);
    LoadVector(s, second + 4 * k);
    JoinPairs(f, s, low, high);
    if constexpr (Swap) {
      SwapWordBytes<Unit>(low);
      SwapWordBytes<Unit>(high);
    }
    StoreVector(pairs + 8 * k, low);
    StoreVector(pairs + 8 * k + sizeof(Words), high);
  }
  for (; k < inCount; ++k) {
    UInt32 f, s;
    std::memcpy(&f, first + 4 * k, 4);
    std::memcpy(&s, second + 4 * k, 4);
    if constexpr (Swap) {
      f = __builtin_bswap32(f);
      s = __builtin_bswap32(s);
    }
    std::memcpy(pairs + 8 * k, &f, 4);
    std::memcpy(pairs + 8 * k + 4, &s, 4);
  }
}

}  // namespace platform::vector
