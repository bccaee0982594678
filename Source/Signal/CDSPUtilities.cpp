#include "Signal/CDSPUtilities.h"

#include <cstring>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CSIMDUtilities.h"

namespace {

// Sixteen partial sums, lane j taking the elements 16k + j: four independent vectors of four floats, so
// that the additions of one group do not wait for those of the last. Lanes j, j + 4, j + 8 and j + 12 are
// added first, then the four results in order.
typedef float Float4 __attribute__((vector_size(16)));
constexpr UInt32 kLanes = 16;

Float4 Load(const float* inAt) {
  Float4 v;
  std::memcpy(&v, inAt, sizeof v);
  return v;
}

struct Sums {
  Float4 v[4] = {};
  float tail[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // the elements past the last group of sixteen, lane by lane

  float Total() const {
    const Float4 lanes = (v[0] + v[1]) + (v[2] + v[3]);
    return (((lanes[0] + tail[0]) + (lanes[1] + tail[1])) + (lanes[2] + tail[2])) + (lanes[3] + tail[3]);
  }
};

}  // namespace

void CDSPUtilities::DotProduct(const float* inA, const float* inB, float* outResult, UInt32 inCount) {
  Sums sums;
  const UInt32 whole = inCount - inCount % kLanes;
  for (UInt32 i = 0; i < whole; i += kLanes)
    for (UInt32 k = 0; k < 4; ++k) sums.v[k] += Load(inA + i + 4 * k) * Load(inB + i + 4 * k);
  for (UInt32 i = whole; i < inCount; ++i) sums.tail[(i - whole) & 3] += inA[i] * inB[i];
  *outResult = sums.Total();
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
  Sums sumsA, sumsB;
  const UInt32 groups = inCount & ~UInt32(3);  // whole groups of four only
  const UInt32 whole = groups - groups % kLanes;
  for (UInt32 i = 0; i < whole; i += kLanes) {
    for (UInt32 k = 0; k < 4; ++k) {
      const Float4 x = Load(inX + i + 4 * k);
      sumsA.v[k] += x * Load(inA + i + 4 * k);
      sumsB.v[k] += x * Load(inB + i + 4 * k);
    }
  }
  for (UInt32 i = whole; i < groups; ++i) {
    sumsA.tail[i & 3] += inX[i] * inA[i];
    sumsB.tail[i & 3] += inX[i] * inB[i];
  }
  *outA = sumsA.Total();
  *outB = sumsB.Total();
}

void CDSPUtilities::DotProduct2Altivec(const float* /*inX*/, const float* /*inA*/, const float* /*inB*/,
                                       float* /*outA*/, float* /*outB*/, UInt32 /*inCount*/) {
  DoErrorDebug("CDSPUtilities::DotProduct2Altivec: no vector unit on this platform", kResultNotImplemented);
}
