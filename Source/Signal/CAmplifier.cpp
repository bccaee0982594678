/*
 * Scales a buffer in place by a gain that persists between calls. Process starts from the stored
 * gain, moves it towards the caller's target as the interpolation type directs, and stores where
 * it ended, so the next buffer continues without a step. SetInterpolationType selects the path
 * alone, while Initialize also builds the filter that type 2 works with.
 */
#include "Signal/CAmplifier.h"

#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

void Multiply(float* ioBuffer, UInt32 inFrames, float inGain) {
  for (UInt32 i = 0; i < inFrames; ++i) ioBuffer[i] *= inGain;
}

}  // namespace

CAmplifier::CAmplifier() = default;
CAmplifier::~CAmplifier() = default;

void CAmplifier::ClearHistory() { mGain.store(1.0f, std::memory_order_relaxed); }

SInt16 CAmplifier::Initialize(SInt16 inType, float inCutOff) {
  if (const SInt16 error = SetInterpolationType(inType); error != 0) return error;
  mFilter.reset();
  if (inType != 2) return 0;
  try {
    mFilter = std::make_unique<CRCLowPassFilter>();
  } catch (...) {
    DoErrorDebug("CAmplifier::Initialize FAILED", err_NilPointer);
    return static_cast<SInt16>(err_NilPointer);
  }
  mFilter->SetFilterCutOffFreq(inCutOff);
  // Starts the smoothing at the gain now in force, so the first filtered sample does not jump.
  const float gain = GetGain();
  mFilter->SetFilterHist(&gain);
  return 0;
}

SInt16 CAmplifier::SetInterpolationType(SInt16 inType) {
  // The unsigned cast covers negative types in one comparison: -1 becomes 65535.
  if (UInt16(inType) > 2) {
    DoErrorDebug("CAmplifier::SetInterpolationType FAILED", kResultBadValue);
    return kResultBadValue;
  }
  mType.store(inType, std::memory_order_relaxed);
  return 0;
}

SInt16 CAmplifier::GetInterpolationType() { return mType.load(std::memory_order_relaxed); }

void CAmplifier::SetInterpolationFilterFc(float inCutOff) {
  if (mFilter) mFilter->SetFilterCutOffFreq(inCutOff);
}

void CAmplifier::SetGain(float inGain) {
  if (std::isfinite(inGain)) mGain.store(inGain, std::memory_order_relaxed);
}

SInt32 CAmplifier::Process(float* ioBuffer, UInt32 inFrames, void* inParameter) {
  if (ioBuffer == nullptr || inParameter == nullptr) return kResultMissingObject;
  const float target = *static_cast<const float*>(inParameter);
  if (!std::isfinite(target)) return kResultBadValue;
  if (inFrames == 0) return 0;
  float gain = mGain.load(std::memory_order_relaxed);
  switch (mType.load(std::memory_order_relaxed)) {
    case 1:
      if (target == gain) {
        if (gain != 1.0f) Multiply(ioBuffer, inFrames, gain);
      } else {
        const float step = (target - gain) / float(inFrames);
        for (UInt32 i = 0; i < inFrames; ++i) {
          // The gain is applied before it steps: from 0 to 1 over 4 frames the factors are 0,
          // 0.25, 0.5 and 0.75, and the next buffer begins at 1.
          ioBuffer[i] *= gain;
          gain += step;
        }
        // Replaces the summed steps, whose rounding could miss the target and keep the next call
        // from taking the constant-gain path.
        gain = target;
      }
      break;
    case 2: {
      if (!mFilter) return 0;
      // While the gain moves, each sample takes the filter's previous state; once the state has settled
      // within the filter's resolution of the target, the gain is the target (and x 1.0 is the identity).
      UInt32 i = 0;
      for (; i < inFrames && target != gain; ++i) {
        // The variable serves as the filter's input and output: the target goes in and the
        // smoothed gain comes back.
        gain = target;
        mFilter->Process(&gain, 1, nullptr);
        ioBuffer[i] *= gain;
      }
      // Handles the samples left once the gain has settled; if it moved through the whole buffer,
      // i equals inFrames and the count is 0.
      if (gain != 1.0f) Multiply(ioBuffer + i, inFrames - i, gain);
      break;
    }
    default:
      gain = target;
      if (gain != 1.0f) Multiply(ioBuffer, inFrames, gain);
      break;
  }
  mGain.store(gain, std::memory_order_relaxed);
  return 0;
}
