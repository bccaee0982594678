/*
 * Adds the scaled output of seven band filters to the dry signal. Initialize fills the
 * coefficients from the fixed table or through Redesign, the gain setters pass their values
 * through StoredGain, and ProcessInPlace combines both with the per-band histories. Gains may
 * change while audio runs, but they are read only at the start of a block.
 */
#include "Effects/DSP/C7BandGraphicEQ.h"

#include <algorithm>
#include <cmath>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Signal/CIIR_Filter.h"

namespace {

constexpr double kTableRate = 44100.0;

// The sections at 44100 Hz: a1, a2 (32-bit floats, shown exactly); the overall gain is (1 - a2) / 2.
struct TableBand {
  float a1, a2, gain;
};
constexpr TableBand kTable[C7BandGraphicEQ::kNumOfBands] = {
    {-1.9948111772537231f, 0.9948840737342834f, 0.002557974075898528f},
    {-1.986806035041809f, 0.9872598052024841f, 0.006370087154209614f},
    {-1.9632060527801514f, 0.9663984775543213f, 0.016800761222839355f},
    {-1.8988473415374756f, 0.9182843565940857f, 0.04085782170295715f},
    {-1.7119922637939453f, 0.8171985149383545f, 0.09140072762966156f},
    {-1.0703823566436768f, 0.6308654546737671f, 0.18456728756427765f},
    {0.6695288419723511f, 0.2478443682193756f, 0.376077800989151f},
};
// Nominal values for display; the filters take their centres from the table's coefficients
// instead.
constexpr float kCentres[C7BandGraphicEQ::kNumOfBands] = {60.0f, 150.0f, 400.0f, 1000.0f, 2400.0f, 6000.0f, 15000.0f};
constexpr double kHighestCentre = 0.49;  // of the rate
constexpr double kHighestEdge = 0.499;

// The section of a table band at another rate. The table's sections are band-passes from the bilinear
// transform (a1 = -2 cos w0 / (1 + alpha), a2 = (1 - alpha) / (1 + alpha)): their centre and -3 dB edges
// in Hz are kept, the edges through the transform's frequency warping at each rate.
std::array<float, 5> Redesign(const TableBand& inBand, double inRate) {
  const double pi = 3.141592653589793;
  const double a1 = inBand.a1, a2 = inBand.a2;
  // Solves the two coefficient formulas for angle and alpha. For the 1000 Hz band this gives w0 of
  // about 0.1425, alpha 0.0426 and q 1.667, hence edges near 745 and 1342 Hz.
  const double w0 = std::acos(-a1 / (1.0 + a2));
  const double alpha = (1.0 - a2) / (1.0 + a2);
  const double q = std::sin(w0) / (2.0 * alpha);
  const double warped = std::tan(w0 / 2.0), half = 1.0 / (2.0 * q), root = std::sqrt(1.0 + half * half);
  const double centre = w0 * kTableRate / (2.0 * pi);
  const double lowEdge = std::atan(warped * (root - half)) * kTableRate / pi;
  const double highEdge = std::atan(warped * (root + half)) * kTableRate / pi;
  // All-zero coefficients make the filter's output 0, so the band's gain has no effect. At 22050
  // Hz the limit is 10804.5 Hz, which drops the 15000 Hz band.
  if (centre >= kHighestCentre * inRate) return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  const double low = std::tan(pi * lowEdge / inRate);
  // The tangent grows without bound at half the rate and turns negative beyond it, so the edge is
  // capped just below. At 32000 Hz the top band's upper edge, about 18.2 kHz, is cut to 15968 Hz.
  const double high = std::tan(pi * std::min(highEdge, kHighestEdge * inRate) / inRate);
  const double w = 2.0 * pi * centre / inRate;
  // Inverts the edge formulas above, where the warped edges differ by exactly warped / q.
  const double newQ = std::tan(w / 2.0) / (high - low);
  const double newAlpha = std::sin(w) / (2.0 * newQ);
  const double newA2 = (1.0 - newAlpha) / (1.0 + newAlpha);
  return {float((1.0 - newA2) / 2.0), float(-2.0 * std::cos(w) / (1.0 + newAlpha)), float(newA2), 0.0f, -1.0f};
}

// The stored form of a gain, or NaN when it is refused.
float StoredGain(float inValue, Boolean indB) {
  // One is subtracted because the dry signal already contributes a factor of 1: a band at +6 dB, a
  // factor of about 2, stores about 1.
  const float gain = indB ? CNumericalUtilities::dBToAmp(inValue) - 1.0f : inValue;
  // Input and result are both tested, since a finite but huge dB value can overflow to infinity.
  // Callers recognise a refusal by the NaN.
  return std::isfinite(inValue) && std::isfinite(gain) ? gain : NAN;
}

}  // namespace

C7BandGraphicEQ::C7BandGraphicEQ() {
  Initialize(float(kTableRate));
  Reset();
}

void C7BandGraphicEQ::ClearHistory() {
  for (auto& history : mHistory) history = {0.0f, 0.0f};
}

// The histories are left alone; a caller changing the rate of a running equaliser clears them
// itself, as CEfx7BandsEQ does.
SInt16 C7BandGraphicEQ::Initialize(float inSampleRate) {
  if (!std::isfinite(inSampleRate) || !(inSampleRate > 0.0f)) return kResultBadValue;
  mSampleRate = inSampleRate;
  for (UInt32 b = 0; b < kNumOfBands; ++b) {
    const TableBand& band = kTable[b];
    mCoefficients[b] = double(inSampleRate) == kTableRate
                           ? std::array<float, 5>{band.gain, band.a1, band.a2, 0.0f, -1.0f}
                           : Redesign(band, double(inSampleRate));
  }
  return 0;
}

SInt32 C7BandGraphicEQ::ProcessInPlace(float* ioBuffer, UInt32 inFrames, void* inParameter) {
  if (ioBuffer == nullptr) return kResultMissingObject;
  float gains[kNumOfBands];
  const auto* table = static_cast<const C7BandGraphicEQPrms*>(inParameter);
  // One copy per block, so the clearing below and the sample loop agree on which bands are off
  // even if a setter runs meanwhile.
  for (UInt32 b = 0; b < kNumOfBands; ++b)
    gains[b] = table != nullptr ? table->gains[b] : mGains[b].load(std::memory_order_relaxed);
  // A band at 0 is not run, so its old states would otherwise sound when it is switched on again.
  for (UInt32 b = 0; b < kNumOfBands; ++b)
    if (gains[b] == 0.0f) mHistory[b] = {0.0f, 0.0f};
  for (UInt32 i = 0; i < inFrames; ++i) {
    const float x = ioBuffer[i];
    float y = x;
    for (UInt32 b = 0; b < kNumOfBands; ++b)
      if (gains[b] != 0.0f) y += gains[b] * CIIR_Filter::IIR_Filter(x, mCoefficients[b].data(), 1, mHistory[b].data());
    ioBuffer[i] = y;
  }
  return 0;
}

SInt16 C7BandGraphicEQ::Set7BandGains(const C7BandGraphicEQPrms* inGains, Boolean indB) {
  if (inGains == nullptr) return kResultMissingObject;
  float stored[kNumOfBands];
  // The whole record is converted first and stored only when each value has passed, so a refusal
  // leaves the present gains intact.
  for (UInt32 b = 0; b < kNumOfBands; ++b) {
    stored[b] = StoredGain(inGains->gains[b], indB);
    if (std::isnan(stored[b])) return kResultBadValue;
  }
  for (UInt32 b = 0; b < kNumOfBands; ++b) mGains[b].store(stored[b], std::memory_order_relaxed);
  return 0;
}

SInt16 C7BandGraphicEQ::Get7BandGains(C7BandGraphicEQPrms* outGains) const {
  if (outGains == nullptr) return kResultMissingObject;
  for (UInt32 b = 0; b < kNumOfBands; ++b) outGains->gains[b] = mGains[b].load(std::memory_order_relaxed);
  return 0;
}

SInt16 C7BandGraphicEQ::SetBandGain(UInt32 inBand, float inValue, Boolean indB) {
  if (inBand >= kNumOfBands) {
    DoErrorDebug("C7BandGraphicEQ::SetBandGain: no such band", kResultBadValue);
    return kResultBadValue;
  }
  const float gain = StoredGain(inValue, indB);
  if (std::isnan(gain)) return kResultBadValue;
  mGains[inBand].store(gain, std::memory_order_relaxed);
  return 0;
}

float C7BandGraphicEQ::GetBandGain(UInt32 inBand) const {
  return inBand < kNumOfBands ? mGains[inBand].load(std::memory_order_relaxed) : 0.0f;
}

float C7BandGraphicEQ::GetBandCenterFrequency(UInt32 inBand) const {
  return inBand < kNumOfBands ? kCentres[inBand] : 0.0f;
}

// The sample rate and the sections designed for it stay.
void C7BandGraphicEQ::Reset() {
  ClearHistory();
  for (auto& gain : mGains) gain.store(0.0f, std::memory_order_relaxed);
}
