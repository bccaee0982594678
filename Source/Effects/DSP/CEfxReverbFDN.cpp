/*
 * Runs the shared reverb effect on three CFDNReverb networks, whose delay ranges all derive from
 * the one range in mRanges.lines. MakeNetworks hands the range out when the effect is set up;
 * later changes go through StoreRange and then ApplyDelayLinesRange, which uses a different spread
 * for network B.
 */
#include "Effects/DSP/CEfxReverbFDN.h"

#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CFDNReverb.h"

namespace {

// the side networks' offsets from the delay-line range when it is set again
constexpr double kRangeOffsetScale = 1.3;

}  // namespace

CEfxReverbFDN::CEfxReverbFDN()
    : CEfxReverb(ETphEffect::kReverbFDN, Ranges{{1.2f, 3.7f}, {1.0f, 2.0f}, {54.5f, 115.6f}, {5.0f, 10.0f}}) {}

CEfxReverbFDN::~CEfxReverbFDN() { Lock(); }

void CEfxReverbFDN::MakeNetworks(float inSampleRate) {
  for (auto* network : {&mMain, &mA, &mB}) {
    network->reset(new (std::nothrow) CFDNReverb);
    ThrowIfNil_(*network);
  }
  const float* lines = mRanges.lines;
  const float* offsets = mRanges.lineOffsets;
  // From 54.5 to 115.6 ms, A starts at 55.7 to 119.3 and B at 53.3 to 111.9.
  ThrowIfFailed(mMain->Initialize(inSampleRate, lines[0], lines[1]));
  ThrowIfFailed(mA->Initialize(inSampleRate, lines[0] + offsets[0], lines[1] + offsets[1]));
  ThrowIfFailed(mB->Initialize(inSampleRate, lines[0] - offsets[0], lines[1] - offsets[1]));
}

// mA and mB need no check here because both callers stop when StoreRange finds either missing.
SInt16 CEfxReverbFDN::ApplyDelayLinesRange() {
  if (!mMain) return kResultMissingObject;
  const float* lines = mRanges.lines;
  const float* offsets = mRanges.lineOffsets;
  // For the first range this gives B 54.5 + 1.56 = 56.06 ms, and 115.6 + 4.81 = 120.41 ms as the
  // upper end.
  const float bLower = float(double(lines[0]) + kRangeOffsetScale * double(offsets[0]));
  const float bUpper = float(double(lines[1]) + kRangeOffsetScale * double(offsets[1]));
  // All three networks are set before any result is read, so one refusal does not hold back the
  // others.
  const SInt16 results[] = {mMain->SetDelayLinesRange(lines[0], lines[1]),
                            mA->SetDelayLinesRange(lines[0] + offsets[0], lines[1] + offsets[1]),
                            mB->SetDelayLinesRange(bLower, bUpper)};
  for (SInt16 result : results)
    if (result != 0) return result;
  return 0;
}

SInt16 CEfxReverbFDN::DoSetMinDelayLineValue(float inMilliseconds) {
  const SInt16 result = StoreRange(mRanges.lines, 0, inMilliseconds);
  return result != 0 ? result : ApplyDelayLinesRange();
}

SInt16 CEfxReverbFDN::DoSetMaxDelayLineValue(float inMilliseconds) {
  const SInt16 result = StoreRange(mRanges.lines, 1, inMilliseconds);
  return result != 0 ? result : ApplyDelayLinesRange();
}
