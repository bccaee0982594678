// The gain stage of the audio graph: multiplies a buffer by a gain and moves from the previous gain to the
// target one without clicks, by a linear ramp over one buffer (type 1) or through a one-pole smoothing
// filter (type 2); type 0 jumps. The engine's generators and processors own one per channel.
//
// The current gain and the type may be set on the main thread while the render thread processes (they are
// atomic, read once per call); Initialize, which replaces the smoothing filter, is not.
#pragma once

#include <atomic>
#include <memory>

#include "Signal/CAlgorithmInPlace.h"
#include "Signal/CRCLowPassFilter.h"
#include "System/MacTypes.h"

class CAmplifier final : public CAlgorithmInPlace {
public:
  CAmplifier();
  ~CAmplifier() override;

  using CAlgorithmInPlace::Process;

  // The current gain becomes 1.0; the smoothing filter's state stays.
  void ClearHistory() override;

  // Sets the type, deletes the smoothing filter, and for type 2 creates the filter with the cut-off and
  // its state at the current gain. 0, 2397 for a refused type (nothing changes), or "nilP" when memory is
  // short.
  virtual SInt16 Initialize(SInt16 inType, float inCutOff);
  // 2397 for a type above 2 (negative ones included); creates no filter.
  virtual SInt16 SetInterpolationType(SInt16 inType);
  virtual SInt16 GetInterpolationType();
  // Passes the cut-off to the smoothing filter when there is one.
  virtual void SetInterpolationFilterFc(float inCutOff);
  // Multiplies the buffer by the gain moving towards *(float*)inParameter, the target. 0; -10245 for a
  // null buffer or target; 2397 for a target that is not finite (nothing changes).
  virtual SInt32 Process(float* ioBuffer, UInt32 inFrames, void* inParameter);
  // The current gain at once, without smoothing (a value that is not finite is ignored).
  virtual void SetGain(float inGain);
  float GetGain() const { return mGain.load(std::memory_order_relaxed); }

private:
  std::atomic<float> mGain{1.0f};
  std::unique_ptr<CRCLowPassFilter> mFilter;
  std::atomic<SInt16> mType{1};
};
