/*
 * Runs the shared reverb effect on CPAllPassReverb networks. MakeNetworks gives the main network a
 * fixed range and A and B theirs from mRanges; each range setter then stores one end through
 * StoreRange and passes the whole range on to A and B only. The apply methods dereference mA and
 * mB unchecked, relying on StoreRange having answered 0.
 */
#include "Effects/DSP/CEfxReverbPAllPass.h"

#include <new>

#include "ClassLib/LException.h"
#include "Effects/DSP/CPAllPassReverb.h"

namespace {

constexpr float kMainRange[2] = {50.0f, 100.0f};

// The cast holds because MakeNetworks puts nothing but CPAllPassReverb into these pointers; a
// network of another type there would make it undefined behaviour.
CPAllPassReverb& Combs(CReverb& inNetwork) { return static_cast<CPAllPassReverb&>(inNetwork); }

}  // namespace

CEfxReverbPAllPass::CEfxReverbPAllPass()
    : CEfxReverb(ETphEffect::kReverbPAllPass, Ranges{{1.0f, 3.0f}, {1.0f, 4.0f}, {51.213f, 88.219f}, {5.0f, 10.0f}}) {}

CEfxReverbPAllPass::~CEfxReverbPAllPass() { Lock(); }

void CEfxReverbPAllPass::MakeNetworks(float inSampleRate) {
  for (auto* network : {&mMain, &mA, &mB}) {
    network->reset(new (std::nothrow) CPAllPassReverb);
    ThrowIfNil_(*network);
  }
  const float* lines = mRanges.lines;
  const float* offsets = mRanges.lineOffsets;
  ThrowIfFailed(mMain->Initialize(inSampleRate, kMainRange[0], kMainRange[1]));
  ThrowIfFailed(mA->Initialize(inSampleRate, lines[0], lines[1]));
  // With the first range B starts at 52.213 to 91.219 ms.
  ThrowIfFailed(mB->Initialize(inSampleRate, lines[0] + offsets[0], lines[1] + offsets[1]));
}

SInt16 CEfxReverbPAllPass::ApplyDelayLinesRange() {
  const float* lines = mRanges.lines;
  const float* offsets = mRanges.lineOffsets;
  const SInt16 a = mA->SetDelayLinesRange(lines[0], lines[1]);
  const SInt16 b = mB->SetDelayLinesRange(lines[0] + offsets[0], lines[1] + offsets[1]);
  // Both networks have been set by now; when both refuse, A's code is returned.
  return a != 0 ? a : b;
}

SInt16 CEfxReverbPAllPass::ApplyAllPassRange() {
  const float* range = mRanges.allPasses;
  const float* offsets = mRanges.allPassOffsets;
  const SInt16 a = Combs(*mA).SetAllPassDelayRange(range[0], range[1]);
  // With 5 to 10 ms for A, B gets 6 to 14 ms.
  const SInt16 b = Combs(*mB).SetAllPassDelayRange(range[0] + offsets[0], range[1] + offsets[1]);
  return a != 0 ? a : b;
}

SInt16 CEfxReverbPAllPass::DoSetMinDelayLineValue(float inMilliseconds) {
  const SInt16 result = StoreRange(mRanges.lines, 0, inMilliseconds);
  return result != 0 ? result : ApplyDelayLinesRange();
}

SInt16 CEfxReverbPAllPass::DoSetMaxDelayLineValue(float inMilliseconds) {
  const SInt16 result = StoreRange(mRanges.lines, 1, inMilliseconds);
  return result != 0 ? result : ApplyDelayLinesRange();
}

SInt16 CEfxReverbPAllPass::DoSetMinAllPassDelayValue(float inMilliseconds) {
  const SInt16 result = StoreRange(mRanges.allPasses, 0, inMilliseconds);
  return result != 0 ? result : ApplyAllPassRange();
}

SInt16 CEfxReverbPAllPass::DoSetMaxAllPassDelayValue(float inMilliseconds) {
  const SInt16 result = StoreRange(mRanges.allPasses, 1, inMilliseconds);
  return result != 0 ? result : ApplyAllPassRange();
}
