/*
 * Stretches or shrinks blocks of one or two channels by linear interpolation. A fractional read
 * position and each channel's last input sample are carried from call to call, so the line between
 * two blocks is interpolated as well. The caller must use the returned frame count, which can be
 * lower than the one asked for.
 */
#include "Effects/DSP/Base/CLinearResampler.h"

#include "Core/Errors/ResultCodes.h"

namespace {

// Looks at no more than two pointers because Process handles only the first two channels.
bool BuffersGiven(float** inBuffers, UInt16 inChannels) {
  if (inBuffers == nullptr) return false;
  for (UInt16 c = 0; c < inChannels && c < 2; ++c)
    if (inBuffers[c] == nullptr) return false;
  return true;
}

// One channel's frames from output frame 0 on, starting at position p with step; the frames written and
// the position after them.
template <bool kAdd>
UInt32 Resample(const float* inX, UInt32 inFrames, float inLast, float* outY, UInt32 inOutFrames, double& ioPosition,
                double inStep) {
  double p = ioPosition;
  UInt32 i = 0;
  const double first = inX[0];
  // A negative position lies between the previous block's last sample, at -1, and this block's
  // first, at 0: at -0.5 the output is the mean of the two.
  for (; i < inOutFrames && p < 0.0; ++i, p += inStep) {
    const float y = float(double(inLast) + (p + 1.0) * (first - double(inLast)));
    outY[i] = kAdd ? outY[i] + y : y;
  }
  const double lastIndex = double(inFrames - 1);
  for (; i < inOutFrames && p <= lastIndex; ++i, p += inStep) {
    const UInt32 k = UInt32(p);
    const double f = p - double(k);
    const double a = inX[k];
    // At the last index the fraction is 0 and there is no next sample to read, so the sample is
    // taken as it is.
    const float y = k + 1 < inFrames ? float(a + f * (double(inX[k + 1]) - a)) : float(a);
    outY[i] = kAdd ? outY[i] + y : y;
  }
  ioPosition = p;
  return i;
}

}  // namespace

CLinearResampler::CLinearResampler() = default;
CLinearResampler::~CLinearResampler() = default;

SInt16 CLinearResampler::Initialize() {
  ClearHistory();
  return 0;
}

void CLinearResampler::ClearHistory() {
  mPosition = 0.0;
  mLast[0] = mLast[1] = 0.0f;
}

SInt32 CLinearResampler::Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                                 UInt32 inOutFrames, UInt32* outFrames, UInt8 inAdd, void* /*inParameter*/) {
  // Cleared first, so a refused call reports 0 frames.
  if (outFrames != nullptr) *outFrames = 0;
  if (inChannels == 0) return kResultBadValue;
  if (!BuffersGiven(inBuffers, inChannels) || !BuffersGiven(outBuffers, inChannels)) return kResultMissingObject;
  const UInt32 produced = Process(inBuffers, inChannels, inFrames, outBuffers, inOutFrames, inAdd);
  if (outFrames != nullptr) *outFrames = produced;
  return 0;
}

UInt32 CLinearResampler::Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                                 UInt32 inOutFrames, UInt8 inAdd) {
  if (inFrames == 0 || inOutFrames == 0 || inChannels == 0) return 0;
  if (!BuffersGiven(inBuffers, inChannels) || !BuffersGiven(outBuffers, inChannels)) return 0;
  const UInt16 channels = inChannels >= 2 ? 2 : 1;
  if (inFrames == inOutFrames) {
    for (UInt16 c = 0; c < channels; ++c) {
      const float* x = inBuffers[c];
      float* y = outBuffers[c];
      for (UInt32 i = 0; i < inFrames; ++i) y[i] = inAdd ? y[i] + x[i] : x[i];
    }
    mPosition = 0.0;
    return inFrames;
  }
  const double step = float(inFrames) / float(inOutFrames);
  UInt32 produced = 0;
  double position = mPosition;
  for (UInt16 c = 0; c < channels; ++c) {
    // Both channels start from the same position, which keeps them aligned and makes them produce
    // equal counts.
    position = mPosition;
    produced = inAdd ? Resample<true>(inBuffers[c], inFrames, mLast[c], outBuffers[c], inOutFrames, position, step)
                     : Resample<false>(inBuffers[c], inFrames, mLast[c], outBuffers[c], inOutFrames, position, step);
    // Saved only after Resample has used the previous block's sample.
    mLast[c] = inBuffers[c][inFrames - 1];
  }
  // Makes the position relative to the next block. With 2 frames in and 4 asked for, the step is
  // 0.5: the first call writes positions 0, 0.5 and 1, stops at 1.5 and stores -0.5; the next
  // starts there and writes all 4.
  mPosition = position - double(inFrames);
  return produced;
}
