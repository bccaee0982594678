// The dot products of the polyphase converter's inner loop, in plain C++ (the platform has no vector unit
// the program chooses a path for: CSIMDUtilities never reports one). They run on the render thread:
// no allocation, no lock.
#pragma once

#include "System/MacTypes.h"

class CDSPUtilities {
public:
  CDSPUtilities() = delete;

  // *outResult = sum of a[i] x b[i] over n elements, single precision (the stride-1 dot product). Eight
  // partial sums, so the last bits may differ from a plain running sum.
  static void DotProduct(const float* inA, const float* inB, float* outResult, UInt32 inCount);
  // Two dot products sharing x: *outA = sum x[i] a[i], *outB = sum x[i] b[i]. Takes the scalar form, since
  // no vector unit is reported.
  static void DotProduct2(const float* inX, const float* inA, const float* inB, float* outA, float* outB,
                          UInt32 inCount);
  // Four partial sums per result over the whole groups of four elements, each result ((s0 + s1) + s2) + s3;
  // the elements past the last whole group are left out (callers pass a multiple of 4).
  static void DotProduct2Scalar(const float* inX, const float* inA, const float* inB, float* outA, float* outB,
                                UInt32 inCount);
  // The vector form of a platform that has none: it only reports to the debug trace.
  static void DotProduct2Altivec(const float* inX, const float* inA, const float* inB, float* outA, float* outB,
                                 UInt32 inCount);
};
