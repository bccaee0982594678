// Adds low-level noise to float samples before they are reduced to a fixed bit depth. Type 1 adds the
// first difference of uniform noise (triangular in distribution, rising towards high frequencies); any
// other type adds plain uniform noise. The peak amplitude is 2^-bits of full scale.
//
// Each object draws from its own generator, so that dithering on the render thread takes no lock and
// does not disturb the program's other users of the C library's generator; the values are uniform in
// [-1, 1] as with the C library's generator.
#pragma once

#include <random>

#include "Signal/CAlgorithmInPlace.h"
#include "System/MacTypes.h"

class CDither : public CAlgorithmInPlace {
public:
  CDither();
  ~CDither() override = default;

  // Adds the noise to every sample in place; 0.
  SInt32 ProcessInPlace(float* ioBuffer, UInt32 inFrames, void* inParameter) override;

  // Stores the type, then sets the bit level; answers that result.
  virtual SInt32 Initialize(SInt16 inType, UInt32 inBits);
  // The amplitude becomes 2^-bits; 0 bits set it to 0 (no noise) and answer 2397.
  virtual SInt32 SetDitherBitLevel(UInt32 inBits);
  virtual SInt32 SetDitherType(SInt16 inType);
  virtual SInt16 GetDitherType();

  // A uniform value in [-1, 1].
  double GetNormRandomValue() { return double(mGenerator() * 2) / 2147483647.0 - 1.0; }

  double GetAmplitude() const { return mAmplitude; }
  UInt32 GetDitherBitLevel() const { return mBitLevel; }

private:
  SInt32 mDitherType = 1;  // a 16-bit value
  double mAmplitude = 0.0;
  UInt32 mBitLevel = 0;
  double mPreviousRandom = 0.0;
  std::minstd_rand mGenerator;
};
