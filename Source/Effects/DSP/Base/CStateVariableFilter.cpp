/*
 * Filters one channel with a two-state recursion that yields low, high and band signals together,
 * from which the type selects or combines the output. The setters turn cut-off and Q into the
 * coefficients that Process reads once per block. The two states live in mHistory, band first and
 * then low, and carry over between blocks.
 */
#include "Effects/DSP/Base/CStateVariableFilter.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {

// The frames of one block for one output type, with the states in registers.
template <int kType, bool kAdd>
void Run(const float* inX, float* outY, UInt32 inFrames, float inF, float inD, float inA, float& ioBand,
         float& ioLow) {
  float b = ioBand, l = ioLow;
  for (UInt32 i = 0; i < inFrames; ++i) {
    // The order matters: low uses the old band, high the new low and the old band, and band the
    // new high. From zero states with inF 0.5 and inD 1, an input of 1 gives low 0, high 1, band
    // 0.5; a following 0 gives 0.25, -0.75 and 0.125.
    const float x = inX[i];
    const float low = inF * b + l;
    const float high = x - low - inD * b;
    const float band = b + inF * high;
    float y;
    if constexpr (kType == 0) y = low * inA;
    if constexpr (kType == 1) y = high;
    if constexpr (kType == 2) y = band;
    // Since high is x - low - inD * b, this sum equals x - inD * b, and type 4 below leaves just
    // -inD * b, with b the band state before this sample. The amplitude factor scales type 0
    // alone.
    if constexpr (kType == 3) y = low + high;
    if constexpr (kType == 4) y = low + high - x;
    b = band;
    l = low;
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
    // Also type 4's own case; Process refuses types outside 0 to 4 before coming here.
    default: Run<4, kAdd>(inX, outY, inFrames, inF, inD, inA, ioBand, ioLow); break;
  }
}

}  // namespace

// The requested 0.25 is held to 0.2 by the setter. The two history slots must exist before any
// reset or processing, so a failure to get them throws.
CStateVariableFilter::CStateVariableFilter() {
  SetFilterCutOffFreq(0.25f);
  SetFilterQFactor(0.0f);
  if (InitializeFilterHist(2) != 0) Throw_(err_NilPointer);
}

CStateVariableFilter::~CStateVariableFilter() = default;

void CStateVariableFilter::SetFilterCutOffFreq(float inCutOff) {
  if (!std::isfinite(inCutOff)) return;
  const double cutOff = inCutOff > 0.2f ? 0.2 : inCutOff < 0.0f ? 0.0 : double(inCutOff);
  CDigitalFilter::SetFilterCutOffFreq(float(2.0 * std::sin(mPi * cutOff)));
}

SInt16 CStateVariableFilter::SetFilterQFactor(float inQ) {
  if (std::isnan(inQ)) return kResultBadValue;
  const double q = inQ < 0.0f ? 0.0 : double(inQ);
  // A higher Q means less damping and a lower amplitude factor: 0 gives 1 and 1, 0.5 gives 1/32
  // and 1/4.
  CDigitalFilter::SetFilterQFactor(float(1.0 / std::pow(2.0, 10.0 * q)));
  const float a = float(std::pow(2.0, 4.0 * q));
  mAmpFactor.store(a == 0.0f ? 1.0f : 1.0f / a, std::memory_order_relaxed);
  return 0;
}

SInt16 CStateVariableFilter::SetFilterType(SInt16 inType) {
  // The unsigned cast sends negative types above 4 as well, -1 becoming 65535. A refused type
  // still selects type 0.
  if (UInt16(inType) > 4) {
    mType.store(0, std::memory_order_relaxed);
    return kResultBadFilterType;
  }
  mType.store(inType, std::memory_order_relaxed);
  return 0;
}

// Multiplies the present factor, so repeated calls add up until SetFilterQFactor overwrites it.
void CStateVariableFilter::SetAmpFactorByRatio(float indB) {
  if (!std::isfinite(indB)) return;
  mAmpFactor.store(GetAmpFactor() * CNumericalUtilities::dBToAmp(indB), std::memory_order_relaxed);
}

void CStateVariableFilter::ResetFilterHist() {
  mHistory[0] = 0.0f;
  mHistory[1] = 0.0f;
}

void CStateVariableFilter::ClearHistory() { ResetFilterHist(); }

SInt32 CStateVariableFilter::Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                                     UInt8 inAdd, void* /*inParameter*/) {
  // There is a single pair of states, so a second channel cannot be served.
  if (inChannels > 1) return kResultBadValue;
  if (inBuffers == nullptr || outBuffers == nullptr || inBuffers[0] == nullptr || outBuffers[0] == nullptr)
    return kResultMissingObject;
  const SInt16 type = GetFilterType();
  if (type < 0 || type > 4) return kResultBadFilterType;
  if (inChannels == 0) return 0;
  const float f = GetFilterCutOffFreq(), d = GetFilterQFactor(), a = GetAmpFactor();
  if (inAdd)
    RunType<true>(type, inBuffers[0], outBuffers[0], inFrames, f, d, a, mHistory[0], mHistory[1]);
  else
    RunType<false>(type, inBuffers[0], outBuffers[0], inFrames, f, d, a, mHistory[0], mHistory[1]);
  return 0;
}

