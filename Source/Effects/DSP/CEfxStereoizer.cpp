/*
 * Gives CEfxDelay a four-parameter layout and a step that sends only the right channel through the
 * first delay line, in place in the work buffers.
 */
#include "Effects/DSP/CEfxStereoizer.h"

#include <algorithm>

#include "Signal/CDigitalDelay.h"

namespace {

using R = CEfxDelay::ERange;

constexpr CEfxDelay::Parameter kParameters[] = {
    {0, {0, -1}, R::kFinite}, {1, {1, -1}, R::kUnit}, {2, {2, -1}, R::kFinite}, {3, {3, -1}, R::kFinite}};
constexpr float kDefaults[] = {5.0f, 1.0f, 1.0f, 1.0f};
constexpr CEfxDelay::ProgramLayout kLayout = {kParameters, 4, kDefaults, 4};

}  // namespace

CEfxStereoizer::CEfxStereoizer() : CEfxDelay(ETphEffect::kStereoizer, kLayout) {}

// Locked while the overrides below are still in force; after this body the object is only a
// CEfxDelay.
CEfxStereoizer::~CEfxStereoizer() { Lock(); }

Boolean CEfxStereoizer::HasProcessingLines() const { return Line(0) != nullptr; }

void CEfxStereoizer::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) {
  for (UInt16 c = 0; c < inChannels; ++c)
    if (inInput[c] != ioWork[c]) std::copy_n(inInput[c], inFrames, ioWork[c]);
  CDigitalDelay& line = *Line(0);
  if (inChannels < 2) {
    // Mono audio still goes into the line, so a later stereo call finds recent history there.
    for (UInt32 i = 0; i < inFrames; ++i) line.FillDelayBuffer(ioWork[0][i]);
    return;
  }
  // Read once, so one delay holds for the whole block.
  const double delay = line.GetCurrentDelay();
  float* right = ioWork[1];
  for (UInt32 i = 0; i < inFrames; ++i) right[i] = line.InterpolatedDelay(delay, right[i], 1);
}
