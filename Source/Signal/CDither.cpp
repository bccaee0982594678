#include "Signal/CDither.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

// Every object gets a seed of its own, drawn from a program-wide counter (objects are created on the
// main thread, but the counter is atomic all the same).
UInt32 NextSeed() {
  static std::atomic<UInt64> sCounter{0};
  UInt64 z = sCounter.fetch_add(1, std::memory_order_relaxed) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return UInt32(z % 2147483646u) + 1;  // the generator's seeds are 1 ... 2^31 - 2
}

}  // namespace

CDither::CDither() : mGenerator(NextSeed()) { mPreviousRandom = GetNormRandomValue(); }

SInt32 CDither::ProcessInPlace(float* ioBuffer, UInt32 inFrames, void* /*inParameter*/) {
  if (mAmplitude == 0.0) return 0;
  const double amplitude = mAmplitude;
  if (mDitherType == 1) {
    double previous = mPreviousRandom;
    for (UInt32 i = 0; i < inFrames; ++i) {
      const double r = GetNormRandomValue();
      ioBuffer[i] = float(double(ioBuffer[i]) + (r - previous) * amplitude);
      previous = r;
    }
    mPreviousRandom = previous;
  } else {
    for (UInt32 i = 0; i < inFrames; ++i) ioBuffer[i] = float(double(ioBuffer[i]) + amplitude * GetNormRandomValue());
  }
  return 0;
}

SInt32 CDither::Initialize(SInt16 inType, UInt32 inBits) {
  mDitherType = inType;
  return SetDitherBitLevel(inBits);
}

SInt32 CDither::SetDitherBitLevel(UInt32 inBits) {
  mBitLevel = inBits;
  if (inBits == 0) {
    mAmplitude = 0.0;
    DoErrorDebug("CDither::SetDitherBitLevel FAILED", kResultBadValue);
    return kResultBadValue;
  }
  // 2^-bits for every bit count; beyond about 1100 bits the value is 0.
  mAmplitude = std::ldexp(1.0, -int(std::min<UInt32>(inBits, 2000)));
  return 0;
}

SInt32 CDither::SetDitherType(SInt16 inType) {
  mDitherType = inType;
  return 0;
}

SInt16 CDither::GetDitherType() { return SInt16(mDitherType); }
