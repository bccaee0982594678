// The dot products of the polyphase converter's inner loop, in plain C++ (the platform has no vector unit
// the program chooses a path for: CSIMDUtilities never reports one, and the compiler's portable vectors of
// four floats are lowered to what the processor has). Each keeps sixteen partial sums, in four independent
// vectors, so that the loop is bound by the multiplications and not by the latency of one running sum; the
// last bits may differ from a plain running sum. They run on
// the render thread: no allocation, no lock.
#pragma once

#include "System/MacTypes.h"

class CDSPUtilities {
public:
  CDSPUtilities() = delete;

  // *outResult = sum of a[i] x b[i] over n elements, single precision (the stride-1 dot product).
  static void DotProduct(const float* inA, const float* inB, float* outResult, UInt32 inCount);
  // Two dot products sharing x: *outA = sum x[i] a[i], *outB = sum x[i] b[i]. Takes the scalar form, since
  // no vector unit is reported.
  static void DotProduct2(const float* inX, const float* inA, const float* inB, float* outA, float* outB,
                          UInt32 inCount);
  // Over the whole groups of four elements; the elements past the last whole group are left out (callers
  // pass a multiple of 4).
  static void DotProduct2Scalar(const float* inX, const float* inA, const float* inB, float* outA, float* outB,
                                UInt32 inCount);
  // The vector form of a platform that has none: it only reports to the debug trace.
  static void DotProduct2Altivec(const float* inX, const float* inA, const float* inB, float* outA, float* outB,
                                 UInt32 inCount);
};
