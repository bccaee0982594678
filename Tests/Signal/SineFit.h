// The best-fitting sine of a known frequency: y[n] ~ s sin(w n) + c cos(w n) by least squares over a span
// of samples. Gives a filter's complex gain at w (input sin(w n): gain s + j c) and the signal-to-noise
// ratio of a converted sine (the residual after the fit is the noise). Used by the signal-processing tests
// and the resampler benchmark.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>

namespace tph::test {

struct SineFit {
  double sine = 0.0;
  double cosine = 0.0;
  double signalPower = 0.0;    // of the fitted sine, per sample
  double residualPower = 0.0;  // of what the sine leaves, per sample

  std::complex<double> Gain() const { return {sine, cosine}; }
  // 10 log10(signal / residual), in dB.
  double SignalToNoise() const { return 10.0 * std::log10(signalPower / residualPower); }
};

// Over the samples first ... last - 1 of y, with n counted from y[0].
inline SineFit FitSine(const float* inY, std::size_t inFirst, std::size_t inLast, double inOmega) {
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (std::size_t n = inFirst; n < inLast; ++n) {
    const double s = std::sin(inOmega * double(n)), c = std::cos(inOmega * double(n));
    ss += s * s;
    sc += s * c;
    cc += c * c;
    ys += inY[n] * s;
    yc += inY[n] * c;
  }
  SineFit fit;
  const double det = ss * cc - sc * sc;
  fit.sine = (ys * cc - yc * sc) / det;
  fit.cosine = (yc * ss - ys * sc) / det;
  double signal = 0, residual = 0;
  for (std::size_t n = inFirst; n < inLast; ++n) {
    const double model = fit.sine * std::sin(inOmega * double(n)) + fit.cosine * std::cos(inOmega * double(n));
    signal += model * model;
    residual += (inY[n] - model) * (inY[n] - model);
  }
  fit.signalPower = signal / double(inLast - inFirst);
  fit.residualPower = residual / double(inLast - inFirst);
  return fit;
}

}  // namespace tph::test
