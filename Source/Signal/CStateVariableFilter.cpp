/*
 * Filters one audio channel with a two-state recursion, turning the output type and the add flag
 * into template parameters once per block so that the sample loop doesn't branch on them. The
 * setters store derived coefficients, which Process reads before it hands the block to the loop.
 * The states in mHistory carry the recursion from block to block, so blocks must arrive in stream
 * order. ProcessInPlaceInSeries loads and stores the same states for several filters, so its calls
 * can alternate with Process on the same objects.
 */
#include "Signal/CStateVariableFilter.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {

// One stage's step: the output of the type, the states updated.
template <int kType>
inline float Step(float inX, float inF, float inD, float inA, float& ioBand, float& ioLow) {
  // The order matters: low takes the band state of the previous sample, high takes the new low,
  // and band takes the new high. With F = 0.5, D = 1, both states 0 and inputs 1, 1, low is 0 then
  // 0.25, high 1 then 0.25, band 0.5 then 0.625.
  const float low = inF * ioBand + ioLow;
  const float high = inX - low - inD * ioBand;
  const float band = ioBand + inF * high;
  ioBand = band;
  ioLow = low;
  if constexpr (kType == 0) return low * inA;
  if constexpr (kType == 1) return high;
  if constexpr (kType == 2) return band;
  if constexpr (kType == 3) return low + high;
  return low + high - inX;
}

// The frames of one block for one output type, with the states in registers.
template <int kType, bool kAdd>
void Run(const float* inX, float* outY, UInt32 inFrames, float inF, float inD, float inA, float& ioBand,
         float& ioLow) {
  // For all the compiler knows, outY may overlap the states, so updating the references directly
  // would cost memory accesses on every sample. inX[i] is read before outY[i] is written, which
  // lets both name one buffer.
  float b = ioBand, l = ioLow;
  for (UInt32 i = 0; i < inFrames; ++i) {
    const float y = Step<kType>(inX[i], inF, inD, inA, b, l);
    if constexpr (kAdd)
      outY[i] += y;
    else
      outY[i] = y;
  }
  ioBand = b;
  ioLow = l;
}

template <bool kAdd>
void RunType(SInt16 inType, const float* inX, float* outY, UInt32 inFrames, float inF, float inD, float inA,
             float& ioBand, float& ioLow) {
  switch (inType) {
    case 0: Run<0, kAdd>(inX, outY, inFrames, inF, inD, inA, ioBand, ioLow); break;
    case 1: Run<1, kAdd>(inX, outY, inFrames, inF, inD, inA, ioBand, ioLow); break;
    case 2: Run<2, kAdd>(inX, outY, inFrames, inF, inD, inA, ioBand, ioLow); break;
    case 3: Run<3, kAdd>(inX, outY, inFrames, inF, inD, inA, ioBand, ioLow); break;
    default: Run<4, kAdd>(inX, outY, inFrames, inF, inD, inA, ioBand, ioLow); break;
  }
}

struct StageSettings {
  float f, d, a;
};

// kCount stages of one type in series, sample by sample, the states in registers.
template <int kType, int kCount>
void RunSeries(const StageSettings* inSettings, float* ioBand, float* ioLow, float* ioBuffer, UInt32 inFrames) {
  float b[kCount], l[kCount];
  for (int k = 0; k < kCount; ++k) {
    b[k] = ioBand[k];
    l[k] = ioLow[k];
  }
  for (UInt32 i = 0; i < inFrames; ++i) {
    float x = ioBuffer[i];
    // A stage's output is the next stage's input within the same sample. Its states depend on its
    // own inputs alone, so this order gives what passes over the whole buffer would.
    for (int k = 0; k < kCount; ++k) x = Step<kType>(x, inSettings[k].f, inSettings[k].d, inSettings[k].a, b[k], l[k]);
    ioBuffer[i] = x;
  }
  for (int k = 0; k < kCount; ++k) {
    ioBand[k] = b[k];
    ioLow[k] = l[k];
  }
}

template <int kType>
void RunSeriesOfType(UInt32 inCount, const StageSettings* inSettings, float* ioBand, float* ioLow, float* ioBuffer,
                     UInt32 inFrames) {
  // The count must be 1 to 4 here, because default runs four stages. The caller has already
  // returned for 0 and sent 5 or more down its one-by-one path.
  switch (inCount) {
    case 1: RunSeries<kType, 1>(inSettings, ioBand, ioLow, ioBuffer, inFrames); break;
    case 2: RunSeries<kType, 2>(inSettings, ioBand, ioLow, ioBuffer, inFrames); break;
    case 3: RunSeries<kType, 3>(inSettings, ioBand, ioLow, ioBuffer, inFrames); break;
    default: RunSeries<kType, 4>(inSettings, ioBand, ioLow, ioBuffer, inFrames); break;
  }
}

}  // namespace

SInt32 CStateVariableFilter::ProcessInPlaceInSeries(CStateVariableFilter* const* inStages, UInt32 inCount,
                                                    float* ioBuffer, UInt32 inFrames) {
  // These checks come before any filtering, so a null third stage leaves the buffer and the first
  // two stages' states untouched.
  if (ioBuffer == nullptr || (inCount > 0 && inStages == nullptr)) return kResultMissingObject;
  for (UInt32 k = 0; k < inCount; ++k)
    if (inStages[k] == nullptr) return kResultMissingObject;
  if (inCount == 0) return 0;
  const SInt16 type = inStages[0]->GetFilterType();
  bool sameType = inCount <= 4 && type >= 0 && type <= 4;
  for (UInt32 k = 1; k < inCount && sameType; ++k) sameType = inStages[k]->GetFilterType() == type;
  if (!sameType) {
    for (UInt32 k = 0; k < inCount; ++k) {
      // Input and output are one buffer, so a stage filters what the previous one left. An error
      // returns with the earlier stages already applied.
      float* buffer[] = {ioBuffer};
      if (const SInt32 result = inStages[k]->Process(buffer, buffer, 1, inFrames, 0, nullptr); result != 0)
        return result;
    }
    return 0;
  }
  StageSettings settings[4];
  float band[4], low[4];
  for (UInt32 k = 0; k < inCount; ++k) {
    CStateVariableFilter& stage = *inStages[k];
    settings[k] = {stage.GetFilterCutOffFreq(), stage.GetFilterQFactor(), stage.GetAmpFactor()};
    band[k] = stage.mHistory[0];
    low[k] = stage.mHistory[1];
  }
  switch (type) {
    case 0: RunSeriesOfType<0>(inCount, settings, band, low, ioBuffer, inFrames); break;
    case 1: RunSeriesOfType<1>(inCount, settings, band, low, ioBuffer, inFrames); break;
    case 2: RunSeriesOfType<2>(inCount, settings, band, low, ioBuffer, inFrames); break;
    case 3: RunSeriesOfType<3>(inCount, settings, band, low, ioBuffer, inFrames); break;
    default: RunSeriesOfType<4>(inCount, settings, band, low, ioBuffer, inFrames); break;
  }
  for (UInt32 k = 0; k < inCount; ++k) {
    inStages[k]->mHistory[0] = band[k];
    inStages[k]->mHistory[1] = low[k];
  }
  return 0;
}

CStateVariableFilter::CStateVariableFilter() {
  SetFilterCutOffFreq(0.25f);
  SetFilterQFactor(0.0f);
  if (InitializeFilterHist(2) != 0) Throw_(err_NilPointer);
}

CStateVariableFilter::~CStateVariableFilter() = default;

void CStateVariableFilter::SetFilterCutOffFreq(float inCutOff) {
  if (!std::isfinite(inCutOff)) return;
  const double cutOff = inCutOff > 0.2f ? 0.2 : inCutOff < 0.0f ? 0.0 : double(inCutOff);
  // The base field receives F, so the getter's value is no frequency and must not be passed back
  // to this setter. A cut-off of 0.1 is stored as about 0.618, the limit 0.2 as about 1.176.
  CDigitalFilter::SetFilterCutOffFreq(float(2.0 * std::sin(mPi * cutOff)));
}

SInt16 CStateVariableFilter::SetFilterQFactor(float inQ) {
  if (std::isnan(inQ)) return kResultBadValue;
  const double q = inQ < 0.0f ? 0.0 : double(inQ);
  CDigitalFilter::SetFilterQFactor(float(1.0 / std::pow(2.0, 10.0 * q)));
  const float a = float(std::pow(2.0, 4.0 * q));
  // This replaces the factor, so a compensation from SetAmpFactorByRatio has to be applied again
  // after Q is set. For Q = 0.5, D is 1/32 and A is 1/4.
  mAmpFactor.store(a == 0.0f ? 1.0f : 1.0f / a, std::memory_order_relaxed);
  return 0;
}

SInt16 CStateVariableFilter::SetFilterType(SInt16 inType) {
  // The cast folds both range checks into one: -1 becomes 65535 and fails like 5 does.
  if (UInt16(inType) > 4) {
    mType.store(0, std::memory_order_relaxed);
    return kResultBadFilterType;
  }
  mType.store(inType, std::memory_order_relaxed);
  return 0;
}

void CStateVariableFilter::SetAmpFactorByRatio(float indB) {
  if (!std::isfinite(indB)) return;
  // The ratio multiplies the current factor, so calls accumulate: the same dB given twice applies
  // its ratio twice.
  mAmpFactor.store(GetAmpFactor() * CNumericalUtilities::dBToAmp(indB), std::memory_order_relaxed);
}

void CStateVariableFilter::ResetFilterHist() {
  // The settings stay as they are. The states are plain floats, so this must not run while another
  // thread is in Process.
  mHistory[0] = 0.0f;
  mHistory[1] = 0.0f;
}

void CStateVariableFilter::ClearHistory() { ResetFilterHist(); }

SInt32 CStateVariableFilter::Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                                     UInt8 inAdd, void* /*inParameter*/) {
  if (inChannels > 1) return kResultBadValue;
  if (inBuffers == nullptr || outBuffers == nullptr || inBuffers[0] == nullptr || outBuffers[0] == nullptr)
    return kResultMissingObject;
  const SInt16 type = GetFilterType();
  // RunType would treat an unknown type as 4, so it has to be refused here.
  if (type < 0 || type > 4) return kResultBadFilterType;
  if (inChannels == 0) return 0;
  const float f = GetFilterCutOffFreq(), d = GetFilterQFactor(), a = GetAmpFactor();
  if (inAdd)
    RunType<true>(type, inBuffers[0], outBuffers[0], inFrames, f, d, a, mHistory[0], mHistory[1]);
  else
    RunType<false>(type, inBuffers[0], outBuffers[0], inFrames, f, d, a, mHistory[0], mHistory[1]);
  return 0;
}

