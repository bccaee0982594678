// The two-integrator state-variable filter: one channel, five outputs by type (0 low-pass, 1 high-pass,
// 2 band-pass, 3 band-reject, 4 damped band-pass, -D x B). With band state B and low state L, per sample:
//   L' = F B + L,  H = x - L' - D B,  B' = B + F H,
// F = 2 sin(pi fc) kept in the base's cut-off field and D = 2^(-10 Q) in its Q field (the base's getters
// give F and D). The low-pass output is scaled by A = 2^(-4 Q), and by the slope compensation
// SetAmpFactorByRatio adds.
//
// The settings may change on the main thread while the render thread filters (they are atomic, read once
// per block). The cut-off is held to 0 ... 0.2 and Q to 0 and above: outside them the filter is unstable.
#pragma once

#include <atomic>

#include "Signal/CIIR_Filter.h"
#include "System/MacTypes.h"

class CStateVariableFilter final : public CIIR_Filter {
public:
  // Cut-off 0.25 (held to 0.2), Q 0.0, the two states, low-pass; a failed allocation is thrown.
  CStateVariableFilter();
  ~CStateVariableFilter() override;

  using CAlgorithmInPlace::Process;

  // One channel: 0; 2397 for more channels (nothing is written), -10245 for a null buffer, -3892 for a
  // type outside 0 ... 4.
  SInt32 Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 inAdd,
                 void* inParameter) override;
  void ClearHistory() override;
  // F = 2 sin(pi fc) with fc held to 0 ... 0.2; a cut-off that is not finite is ignored.
  void SetFilterCutOffFreq(float inCutOff) override;
  // D = 1 / 2^(10 Q), A = 1 / 2^(4 Q) (1.0 where 2^(4 Q) is 0). A negative Q counts as 0. 0; 2397 for
  // NaN, nothing changed.
  SInt16 SetFilterQFactor(float inQ) override;

  virtual SInt16 GetFilterType() { return mType.load(std::memory_order_relaxed); }
  // -3892 for a type above 4 (negative ones included), which makes the filter a low-pass; else 0.
  virtual SInt16 SetFilterType(SInt16 inType);
  // A = A x the dB as a ratio; non-finite dB are ignored.
  virtual void SetAmpFactorByRatio(float indB);

  // Up to four filters in series over one channel in place, as one pass per sample (the stages' recursions
  // overlap): the same samples as running each stage's Process over the buffer in turn. Stages of
  // different types, or more than four, run one after the other. 0; -10245 for a null buffer or stage.
  static SInt32 ProcessInPlaceInSeries(CStateVariableFilter* const* inStages, UInt32 inCount, float* ioBuffer,
                                       UInt32 inFrames);

  void ResetFilterHist();
  float GetAmpFactor() const { return mAmpFactor.load(std::memory_order_relaxed); }

private:
  std::atomic<SInt16> mType{0};
  std::atomic<float> mAmpFactor{1.0f};
};
