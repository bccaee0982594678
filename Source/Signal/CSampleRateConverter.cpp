/*
 * Changes a sample rate by the ratio L / M with a polyphase FIR filter. Initialize cuts a
 * prototype low-pass into L rows, and Produce makes each output frame by moving the input window
 * on and taking the dot product of one row with every channel's window. Process feeds Produce from
 * the caller's buffers, while Give lets the window pull from a CSampleGiver. Both share the
 * window, the current row and the advance still owed, so a stream can stop at any frame and resume
 * in the next call.
 */
#include "Signal/CSampleRateConverter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Utilities/CUtilities.h"
#include "Signal/CDSPUtilities.h"

namespace {

// The largest prototype and polyphase table made: 64 M floats (256 MB) each.
constexpr UInt64 kMostFloats = UInt64(1) << 26;

bool BuffersGiven(float** inBuffers, UInt16 inChannels) {
  if (inBuffers == nullptr) return false;
  for (UInt16 c = 0; c < inChannels; ++c)
    if (inBuffers[c] == nullptr) return false;
  return true;
}

}  // namespace

CSampleRateConverter::CSampleRateConverter() = default;

CSampleRateConverter::~CSampleRateConverter() { Dispose(); }

// The zeroed counts also serve as the uninitialised state: Process and Give refuse to run while
// mChannels is 0, and GetRequiredFrames returns 0 while mL is 0.
void CSampleRateConverter::Dispose() {
  mWindow.Dispose();
  CUtilities::AlignedFree(mTable);
  mTable = nullptr;
  mPhases.reset();
  mCumulative.reset();
  mChannels = 0;
  mN = mL = mTaps = mStartAdvance = 0;
  mToAdvance = mPhase = mUnprocessed = 0;
}

SInt32 CSampleRateConverter::Initialize(UInt16 inChannels, UInt32 inL, UInt32 inM, const float* inCoefficients,
                                        UInt32 inN, CSampleGiver* inGiver) {
  Dispose();
  if (inChannels == 0 || inL == 0 || inM == 0 || inCoefficients == nullptr || inN == 0) {
    DoErrorDebug("CSampleRateConverter::Initialize FAILED", kResultBadValue);
    return kResultBadValue;
  }
  // The multiple of 4 next above N / L, so that L rows hold the whole prototype: N = 97 and L = 4
  // give 24, hence 28 taps and 112 places. The 64-bit arithmetic keeps the product from wrapping
  // before it is checked against the limit.
  const UInt64 taps = (UInt64(inN / inL) + 4) & ~UInt64(3);
  const UInt64 tableFloats = taps * inL;
  SInt32 result = tableFloats <= kMostFloats ? 0 : SInt32(memFullErr);
  if (result == 0) result = mWindow.Initialize(inChannels, UInt32(taps), inGiver);
  if (result == 0) {
    mTable = static_cast<float*>(CUtilities::AlignedMalloc(UInt32(tableFloats * sizeof(float))));
    mPhases.reset(new (std::nothrow) Phase[inL]);
    mCumulative.reset(new (std::nothrow) UInt32[UInt64(inL) + 1]);
    if (mTable == nullptr || !mPhases || !mCumulative) result = memFullErr;
  }
  if (result != 0) {
    Dispose();
    DoErrorDebug("CSampleRateConverter::Initialize FAILED", result);
    return result;
  }
  mChannels = inChannels;
  mN = inN;
  mL = inL;
  mTaps = UInt32(taps);
  // The first output is centred on the first input frame. With N = 97 and L = 4 the centre is 48
  // and 13 frames must enter first; the newest then meets h[0] and the oldest of them h[48].
  const UInt32 centre = (inN - 1) / 2;
  mStartAdvance = centre / inL + 1;
  // Row p holds, from its last tap backwards, h[phase], h[phase + L], h[phase + 2 L] ...: the newest
  // frame of the window meets h[phase].
  UInt64 phase = centre % inL;
  mCumulative[0] = 0;
  for (UInt32 p = 0; p < inL; ++p) {
    float* row = mTable + UInt64(p) * taps;
    for (UInt64 i = 0; i < taps; ++i) {
      // The rounded-up tap count reaches past the prototype's end, and those places become zeros.
      const UInt64 index = phase + (taps - 1 - i) * inL;
      row[i] = index < inN ? inCoefficients[index] : 0.0f;
    }
    // Whole frames between the newest one and the filter's centre: for centre 48, L = 4 and phase
    // 3 it is 45 / 4 = 11. A prototype shorter than L can put the phase beyond the centre, hence
    // the clamp to 0.
    const SInt64 zeros = (SInt64(centre) - SInt64(phase)) / SInt64(inL);
    mPhases[p] = {row, UInt32((phase + inM) / inL), UInt32(std::max<SInt64>(zeros, 0))};
    // Running totals let GetRequiredFrames sum advances without a loop. With L = 2, M = 3 and
    // first phase 0 the advances are 1 and 2, the totals 0, 1, 3; a full round of rows always
    // consumes M frames.
    mCumulative[p + 1] = mCumulative[p] + mPhases[p].advance;
    phase = (phase + inM) % inL;
  }
  // Has to follow the setting of mStartAdvance, which it copies into mToAdvance.
  ClearHistory();
  return 0;
}

void CSampleRateConverter::ClearHistory() {
  mToAdvance = mStartAdvance;
  mPhase = 0;
  mUnprocessed = 0;
  mWindow.ClearHistory();
}

// The start advance includes the frame the first output is centred on; the frames beyond it are
// the look-ahead.
UInt32 CSampleRateConverter::GetIOLatency() { return mStartAdvance > 0 ? mStartAdvance - 1 : 0; }

SInt32 CSampleRateConverter::Produce(float** outBuffers, UInt32 inOutFrames, UInt32 inStart, UInt8 inAdd,
                                     float** inBuffers, UInt32 inFrames, UInt32* ioConsumed, UInt32* outProduced) {
  SInt32 result = 0;
  for (UInt32 i = 0; i < inOutFrames; ++i) {
    const Phase& phase = mPhases[mPhase];
    UInt32 moved = 0;
    result = mWindow.Move(mToAdvance, &moved, phase.requiredZeros, inBuffers, inFrames, ioConsumed);
    // Only the part not yet moved stays owed. When input runs out midway, the row is left
    // unchanged and the next call completes the same output frame.
    mToAdvance -= moved;
    // The input is used up, the stream has ended, or the giver failed.
    if (mToAdvance > 0 || (result != 0 && result != eofErr)) {
      *outProduced = i;
      return result;
    }
    const UInt32 at = inStart + i;
    if (mChannels == 2) {
      float left, right;
      CDSPUtilities::DotProduct2(phase.row, mWindow.GetBlock(0), mWindow.GetBlock(1), &left, &right, mTaps);
      outBuffers[0][at] = inAdd ? outBuffers[0][at] + left : left;
      outBuffers[1][at] = inAdd ? outBuffers[1][at] + right : right;
    } else {
      for (UInt16 c = 0; c < mChannels; ++c) {
        float y;
        CDSPUtilities::DotProduct(phase.row, mWindow.GetBlock(c), &y, mTaps);
        outBuffers[c][at] = inAdd ? outBuffers[c][at] + y : y;
      }
    }
    // The advance stored with a row leads from it to the following one, so it is taken before
    // mPhase steps on.
    mToAdvance = phase.advance;
    mPhase = mPhase + 1 == mL ? 0 : mPhase + 1;
  }
  *outProduced = inOutFrames;
  return result;
}

SInt32 CSampleRateConverter::Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                                     UInt32 inOutFrames, UInt32* outFrames, UInt8 inAdd, void* /*inParameter*/) {
  if (outFrames != nullptr) *outFrames = 0;
  if (inChannels != mChannels || mChannels == 0) return kResultBadValue;
  if ((inOutFrames > 0 && !BuffersGiven(outBuffers, inChannels)) ||
      (inFrames > 0 && !BuffersGiven(inBuffers, inChannels)))
    return kResultMissingObject;
  // Pushed input, even when there is none: the giver is never asked.
  float* noChannel = nullptr;
  float** input = inBuffers != nullptr ? inBuffers : &noChannel;
  UInt32 consumed = 0, produced = 0;
  SInt32 result = Produce(outBuffers, inOutFrames, 0, inAdd, input, inFrames, &consumed, &produced);
  mUnprocessed = inFrames - consumed;
  // Once the requested output is made, the window is offered the remaining input for later calls.
  // Frames it does not take are counted in mUnprocessed and reported by the result code, although
  // the output produced is still valid.
  if (result == 0 && mUnprocessed > 0) {
    UInt32 moved = 0;
    result = mWindow.Fetch(0, &moved, input, inFrames, &consumed);
    mUnprocessed = inFrames - consumed;
    if (result == 0 && mUnprocessed > 0) result = kResultConverterInputLeftOver;
  }
  if (outFrames != nullptr) *outFrames = produced;
  return result;
}

SInt32 CSampleRateConverter::Give(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted,
                                  UInt32* outFramesGiven, UInt32 inStartIndex) {
  if (outFramesGiven != nullptr) *outFramesGiven = 0;
  if (inChannels != mChannels || mChannels == 0) return kResultBadValue;
  if (inFramesWanted > 0 && !BuffersGiven(outBuffers, inChannels)) return kResultMissingObject;
  UInt32 consumed = 0, produced = 0;
  // The null input, unlike the non-null one Process always passes, leaves the window to draw on
  // its giver. The count is stored even with an error or end-of-stream result.
  const SInt32 result = Produce(outBuffers, inFramesWanted, inStartIndex, 0, nullptr, 0, &consumed, &produced);
  if (outFramesGiven != nullptr) *outFramesGiven = produced;
  return result;
}

UInt32 CSampleRateConverter::GetRequiredFrames(UInt32 inOutFrames) {
  if (inOutFrames == 0 || mL == 0) return 0;
  // The first frame needs the advance still owed, less what the window already holds; a surplus
  // makes this negative and ends as 0 in the clamp.
  SInt64 needed = SInt64(mToAdvance) - SInt64(mWindow.GetDataLength());
  if (inOutFrames > 1) {
    const UInt64 last = UInt64(inOutFrames) + mPhase - 1;
    // Sums the advances between the first and last output frame. With totals 0, 1, 3, mPhase 1 and
    // 4 frames, last is 4, giving 2 x 3 + 0 - 1 = 5, which is the advances 2 + 1 + 2.
    needed += SInt64(last / mL) * mCumulative[mL] + mCumulative[last % mL] - SInt64(mCumulative[mPhase]);
  }
  return UInt32(std::clamp<SInt64>(needed, 0, std::numeric_limits<UInt32>::max()));
}

double CSampleRateConverter::KaiserWindow(double inX, double inHalfLength, double inBeta, double inI0Beta) {
  // Taking the edge separately also covers a one-tap filter, whose half length of 0 would
  // otherwise give 0 / 0. Callers keep inX within the half length, as the square root needs.
  if (std::fabs(inX) == inHalfLength) return double(CNumericalUtilities::BesselI0(0.0f)) / inI0Beta;
  const double ratio = inX / inHalfLength;
  return double(CNumericalUtilities::BesselI0(float(inBeta * std::sqrt(1.0 - ratio * ratio)))) / inI0Beta;
}

SInt32 CSampleRateConverter::KaiserFilter(UInt32 inL, UInt32 inM, double inAttenuation, double inTransitionWidth,
                                          double inRate, std::unique_ptr<float[]>& outCoefficients, UInt32& outN) {
  outCoefficients.reset();
  outN = 0;
  // The negated comparisons reject NaN along with zero and negative values.
  if (inL == 0 || inM == 0 || !(inAttenuation > 0.0) || !(inTransitionWidth > 0.0) || !(inRate > 0.0) ||
      !std::isfinite(inAttenuation) || !std::isfinite(inTransitionWidth) || !std::isfinite(inRate))
    return err_AssertFailed;
  // Attenuation 100, width 1000, L = 2 and rate 48000 give 307.7 + 1, cut to 308, and so 617 taps.
  // The length is always odd, which puts the centre on a tap.
  const double half =
      std::trunc((inAttenuation - 7.95) / (14.36 * inTransitionWidth / (0.5 * double(inL) * inRate)) + 1.0);
  const double length = 2.0 * std::max(half, 0.0) + 1.0;
  // Checked while still a double, since a tiny transition width can make the length too large for
  // UInt32 or infinite.
  if (!(length <= double(kMostFloats))) return memFullErr;
  const double beta = inAttenuation >= 50.0 ? 0.1102 * (inAttenuation - 8.7)
                      : inAttenuation > 21.0
                          ? 0.5842 * std::pow(inAttenuation - 21.0, 0.4) + 0.07886 * (inAttenuation - 21.0)
                          : 0.0;
  const double l = inL, r = inRate;
  // Reduces to pi / max(L, M) radians per tap, the lower of the input and output Nyquist limits; L
  // = 2 and M = 3 give pi / 3.
  const double cutOff = 2.0 * std::numbers::pi * (l * 0.5 * r / double(std::max(inL, inM))) / (l * r);
  const UInt32 n = UInt32(length);
  std::unique_ptr<float[]> h(new (std::nothrow) float[n]);
  if (!h) return memFullErr;
  const double i0Beta = CNumericalUtilities::BesselI0(float(beta));
  const double centre = double((n - 1) / 2);
  double sum = 0.0;
  for (UInt32 i = 0; i <= (n - 1) / 2; ++i) {
    const double x = double(i) - centre;
    const double value =
        double(CNumericalUtilities::Sinc(float(cutOff * x))) * KaiserWindow(x, centre, beta, i0Beta);
    // One half is computed and mirrored, so the filter is exactly symmetric; the sum counts the
    // centre tap once and the others twice.
    h[i] = h[n - 1 - i] = float(value);
    sum += i == n - 1 - i ? double(h[i]) : 2.0 * double(h[i]);
  }
  if (!(sum != 0.0) || !std::isfinite(sum)) return err_AssertFailed;
  // The taps are scaled to sum to L, not 1, because they are shared among L rows and each row
  // should have a gain near 1.
  const double scale = l / sum;
  for (UInt32 i = 0; i < n; ++i) h[i] = float(double(h[i]) * scale);
  outCoefficients = std::move(h);
  outN = n;
  return 0;
}

std::unique_ptr<CSampleRateConverter> CSampleRateConverter::MakeSampleRateConverter(
    UInt16 inChannels, UInt32 inL, UInt32 inM, double inAttenuation, double inTransitionWidth, UInt32 inRate,
    CSampleGiver* inGiver) {
  if (inChannels == 0 || inL == 0 || inM == 0 || inRate == 0) {
    DoErrorDebug("CSampleRateConverter::MakeSampleRateConverter FAILED", kResultBadValue);
    return nullptr;
  }
  std::unique_ptr<float[]> prototype;
  UInt32 n = 0;
  SInt32 result = KaiserFilter(inL, inM, inAttenuation, inTransitionWidth, double(inRate), prototype, n);
  std::unique_ptr<CSampleRateConverter> converter;
  if (result == 0) {
    converter.reset(new (std::nothrow) CSampleRateConverter);
    // Initialize copies the coefficients into its own table, so the prototype can be freed on
    // return.
    result = converter ? converter->Initialize(inChannels, inL, inM, prototype.get(), n, inGiver) : memFullErr;
  }
  if (result != 0) {
    DoErrorDebug("CSampleRateConverter::MakeSampleRateConverter FAILED", result);
    return nullptr;
  }
  return converter;
}
