/*
 * Computes float dot products through several partial sums that are added together at the end.
 * DotProduct finishes a count of any size with a separate tail loop, while DotProduct2 hands its
 * arguments unchanged to one of two forms, of which the scalar one does the arithmetic.
 */
#include "Effects/DSP/Base/CDSPUtilities.h"

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CSIMDUtilities.h"

void CDSPUtilities::DotProduct(const float* inA, const float* inB, float* outResult, UInt32 inCount) {
  // Lane j of the partial sums takes the elements 8k + j: the compiler keeps them in vector registers.
  float sums[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  // Clearing the low three bits rounds down to a multiple of 8: a count of 19 gives 16, so the
  // main loop takes elements 0 to 15 and the tail loop 16 to 18. A count below 8 is all tail, and
  // a count of 0 stores 0.0.
  const UInt32 whole = inCount & ~UInt32(7);
  for (UInt32 i = 0; i < whole; i += 8)
    for (UInt32 j = 0; j < 8; ++j) sums[j] += inA[i + j] * inB[i + j];
  float tail = 0.0f;
  for (UInt32 i = whole; i < inCount; ++i) tail += inA[i] * inB[i];
  *outResult = ((sums[0] + sums[4]) + (sums[1] + sums[5])) + ((sums[2] + sums[6]) + (sums[3] + sums[7])) + tail;
}

void CDSPUtilities::DotProduct2(const float* inX, const float* inA, const float* inB, float* outA, float* outB,
                                UInt32 inCount) {
  if (CSIMDUtilities::AltivecAvailable())
    DotProduct2Altivec(inX, inA, inB, outA, outB, inCount);
  else
    DotProduct2Scalar(inX, inA, inB, outA, outB, inCount);
}

void CDSPUtilities::DotProduct2Scalar(const float* inX, const float* inA, const float* inB, float* outA,
                                      float* outB, UInt32 inCount) {
  float sumsA[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float sumsB[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // Rounds down to a multiple of 4: a count of 10 gives 8, so elements 8 and 9 add nothing to
  // either result.
  const UInt32 whole = inCount & ~UInt32(3);
  for (UInt32 i = 0; i < whole; i += 4) {
    for (UInt32 j = 0; j < 4; ++j) {
      sumsA[j] += inX[i + j] * inA[i + j];
      sumsB[j] += inX[i + j] * inB[i + j];
    }
  }
  *outA = ((sumsA[0] + sumsA[1]) + sumsA[2]) + sumsA[3];
  *outB = ((sumsB[0] + sumsB[1]) + sumsB[2]) + sumsB[3];
}

void CDSPUtilities::DotProduct2Altivec(const float* /*inX*/, const float* /*inA*/, const float* /*inB*/,
                                       float* /*outA*/, float* /*outB*/, UInt32 /*inCount*/) {
  DoErrorDebug("CDSPUtilities::DotProduct2Altivec: no vector unit on this platform", kResultNotImplemented);
}
