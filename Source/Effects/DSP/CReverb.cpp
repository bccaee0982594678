/*
 * Builds, tunes and runs the three lines that the reverb networks share, leaving what joins them
 * to the derived class's ProcessPiece. Initialize turns a range in ms into prime lengths and makes
 * all the parts under the lock, or leaves none. The setters then change values inside those parts
 * without the lock, so they reach only what Initialize has made. Process checks the parts once,
 * then copies the input piece by piece into the work buffer and hands each piece on.
 */
#include "Effects/DSP/CReverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {

constexpr float kDampingCutOff = 0.2f;
constexpr float kDiffuserGain = 0.6f;

// The table is filled at the first call and shared by every reverb; the language lets that fill
// happen once, even with several threads.
const std::array<UInt32, CReverb::kNumOfPrimes>& PrimeTable() {
  static const std::array<UInt32, CReverb::kNumOfPrimes> sTable = [] {
    std::array<UInt32, CReverb::kNumOfPrimes> table{};
    CNumericalUtilities::FillPrimeNumberArray(table.data(), CReverb::kNumOfPrimes);
    return table;
  }();
  return sTable;
}

// NaN fails the comparison, so it is refused like a value out of range.
bool InUnitRange(float inValue) { return inValue >= 0.0f && inValue <= 1.0f; }

// A count of whole ms or frames: truncated, negative values 0, values beyond 32 bits the largest.
UInt32 Whole(double inValue) {
  // The negated test sends NaN to 0 along with the negative values; the upper bound is tested
  // before the cast, which is undefined for a value that does not fit.
  if (!(inValue > 0.0)) return 0;
  return inValue >= 4294967295.0 ? 0xFFFFFFFFu : UInt32(inValue);
}

}  // namespace

// The lock is kept: it waits for a render cycle still inside, and later ones are turned away while
// the members go.
CReverb::~CReverb() { Lock(); }

// ---------------------------------------------------------------------------------------------------
// Lengths

UInt32 CReverb::GetPrimeNumber(UInt32 inIndex) { return inIndex < kNumOfPrimes ? PrimeTable()[inIndex] : 0; }

UInt32 CReverb::PrimeAbove(UInt32 inValue) {
  return CNumericalUtilities::SearchForPrimeNumber(PrimeTable().data(), kNumOfPrimes, inValue);
}

// For 20 to 50 ms at 44100 the step is 10 ms: 50, 40 and 30 ms are 2205, 1764 and 1323 frames,
// which become 2207, 1777 and 1327. When the minimum is the larger value the step is 0 and the
// three lengths are equal.
std::array<UInt32, CReverb::kNumOfLines> CReverb::LineLengths(float inSampleRate, float inMinMSec, float inMaxMSec) {
  const float hi = std::max(inMinMSec, inMaxMSec);
  const float step = (hi - inMinMSec) / 3.0f;
  std::array<UInt32, kNumOfLines> lengths{};
  float milliseconds = hi;
  for (UInt32& length : lengths) {
    length = PrimeAbove(Whole(double(Whole(milliseconds)) * double(inSampleRate) / 1000.0));
    milliseconds -= step;
  }
  return lengths;
}

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CReverb::Initialize(float inSampleRate, float inMinMSec, float inMaxMSec) {
  // The former lines go first, so two sets are never held at once; a block that arrives before the
  // lock below finds no work buffer and is refused.
  Dispose();
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    if (!std::isfinite(inMinMSec) || !std::isfinite(inMaxMSec)) return kResultBadValue;
    ThrowIfNot_(std::isfinite(inSampleRate) && inSampleRate > 0.0f, err_AssertFailed);
    mSampleRate = inSampleRate;
    const std::array<UInt32, kNumOfLines> lengths = LineLengths(inSampleRate, inMinMSec, inMaxMSec);
    const double maximum = double(inSampleRate) * kMaxDelayMSec / 1000.0;
    // A line needs at least one frame, and the upper bound keeps the casts to SInt32 in range.
    ThrowIfNot_(maximum >= 1.0 && maximum < 2147483520.0, err_AssertFailed);
    for (UInt32 k = 0; k < kNumOfLines; ++k) {
      Line& line = mLines[k];
      // a line shorter than the range asks for (a low rate) takes its own length
      const UInt32 length = std::min<UInt32>(lengths[k], UInt32(maximum) + 2);
      line.delay.reset(new (std::nothrow) CDigitalDelay);
      ThrowIfNil_(line.delay);
      if (const SInt16 r = line.delay->Initialize(double(length), SInt32(maximum), 0.0, 0.5); r != 0) Throw_(r);
      line.damping.reset(new (std::nothrow) CRCLowPassFilter);
      ThrowIfNil_(line.damping);
      line.damping->SetFilterCutOffFreq(kDampingCutOff);
      line.diffuser.reset(new (std::nothrow) CAllPassFilter);
      ThrowIfNil_(line.diffuser);
      // Taken from the bounded length: 2207 frames give 220, so that diffuser delays by 223.
      const UInt32 diffusion = std::min<UInt32>(PrimeAbove(length / 10), UInt32(maximum) + 2);
      if (const SInt16 r = line.diffuser->Initialize(kDiffuserGain, float(diffusion), float(maximum)); r != 0)
        Throw_(r);
    }
    mWork.reset(new (std::nothrow) float[kWorkFrames]());  // its pages touched here, not on the render thread
    ThrowIfNil_(mWork);
    mWorkFrames = kWorkFrames;
    mStates = {};
    mDamping.store(kDampingCutOff, std::memory_order_relaxed);
    return 0;
  });
  if (result != 0) {
    DoErrorDebug("CReverb::Initialize FAILED", result);
    for (Line& line : mLines) line = Line{};
    mWork.reset();
    mWorkFrames = 0;
  }
  return result;
}

SInt16 CReverb::Dispose() {
  const LockGuard lock(*this);
  for (Line& line : mLines) line = Line{};
  mWork.reset();
  mWorkFrames = 0;
  return 0;
}

void CReverb::ClearHistory() {
  const LockGuard lock(*this);
  for (Line& line : mLines) {
    if (line.delay) line.delay->ClearHistory();
    if (line.damping) line.damping->ClearHistory();
    if (line.diffuser) line.diffuser->ClearHistory();
  }
  mStates = {};
}

// ---------------------------------------------------------------------------------------------------
// Settings

SInt16 CReverb::SetReverbDecayTime(float) { return kResultNotImplemented; }

// A diffusion of 0.5 and a decay of 0.5 give a gain of 0.55. It replaces a gain set through
// SetReverbAllPassGain, so the later of the two calls counts.
SInt16 CReverb::StoreDecay(float inDecay, double inDiffusion) {
  if (!InUnitRange(inDecay)) return kResultBadValue;
  mDecay.store(inDecay, std::memory_order_relaxed);
  for (Line& line : mLines)
    if (line.diffuser) line.diffuser->SetAllPassFilterGain(float(inDiffusion + 0.1 * double(inDecay)));
  return 0;
}

// Without lines the value is only stored, and Initialize puts 0.2 back, so a cut-off has to be set
// after it.
SInt16 CReverb::SetReverbHFDump(float inCutOff) {
  if (!InUnitRange(inCutOff)) return kResultBadValue;
  mDamping.store(inCutOff, std::memory_order_relaxed);
  for (Line& line : mLines)
    if (line.damping) line.damping->SetFilterCutOffFreq(inCutOff);
  return 0;
}

SInt16 CReverb::SetReverbAllPassGain(float inGain) {
  if (!InUnitRange(inGain)) return kResultBadValue;
  for (Line& line : mLines)
    if (line.diffuser) line.diffuser->SetAllPassFilterGain(inGain);
  return 0;
}

SInt16 CReverb::SetDelayLinesRange(float inMinMSec, float inMaxMSec) {
  if (!std::isfinite(inMinMSec) || !std::isfinite(inMaxMSec)) return kResultBadValue;
  // Every line is checked before the first one is changed, so a refusal leaves no half-set range.
  for (const Line& line : mLines)
    if (!line.delay || !line.diffuser) {
      DoErrorDebug("CReverb::SetDelayLinesRange: no lines", err_NilPointer);
      return SInt16(err_NilPointer);
    }
  const std::array<UInt32, kNumOfLines> lengths = LineLengths(mSampleRate, inMinMSec, inMaxMSec);
  for (UInt32 k = 0; k < kNumOfLines; ++k) {
    Line& line = mLines[k];
    const UInt32 length = std::min<UInt32>(lengths[k], UInt32(line.delay->GetMaxDelay()));
    line.delay->SetCurrentDelay(double(length));
    // This overwrites the delays that SetDiffusersRange sets, so a separate diffuser range has to
    // be set after this one.
    const UInt32 diffusion = PrimeAbove(length / 10);
    line.diffuser->SetAllPassFilterDelay(std::min(double(diffusion), line.diffuser->GetAllPassFilterMaxDelay()));
  }
  return 0;
}

SInt16 CReverb::SetDiffusersRange(float inMinMSec, float inMaxMSec) {
  if (!std::isfinite(inMinMSec) || !std::isfinite(inMaxMSec)) return kResultBadValue;
  for (const Line& line : mLines)
    if (!line.diffuser) {
      DoErrorDebug("CReverb::SetDiffusersRange: no diffusers", err_NilPointer);
      return SInt16(err_NilPointer);
    }
  const std::array<UInt32, kNumOfLines> lengths = LineLengths(mSampleRate, inMinMSec, inMaxMSec);
  for (UInt32 k = 0; k < kNumOfLines; ++k) {
    CAllPassFilter& diffuser = *mLines[k].diffuser;
    diffuser.SetAllPassFilterDelay(std::min(double(lengths[k]), diffuser.GetAllPassFilterMaxDelay()));
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Processing (render thread)

SInt32 CReverb::Process(float** inBuffers, float** outBuffers, UInt16, UInt32 inFrames, UInt8 inAdd, void*) {
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  // The test for an empty work buffer also guards the loop below, which would never advance with
  // pieces of 0 frames.
  if (inBuffers == nullptr || outBuffers == nullptr || inBuffers[0] == nullptr || outBuffers[0] == nullptr ||
      inFrames == 0 || mWorkFrames == 0)
    return kResultMissingObject;
  for (const Line& line : mLines)
    if (!line.delay || !line.damping || !line.diffuser) return kResultMissingObject;
  // the input is copied first, so that the output may be the input's buffer
  for (UInt32 done = 0; done < inFrames;) {
    // With 8192 work frames, 20000 frames run as 8192, 8192 and 3616.
    const UInt32 frames = std::min(inFrames - done, mWorkFrames);
    std::memcpy(mWork.get(), inBuffers[0] + done, size_t(frames) * sizeof(float));
    ProcessPiece(mWork.get(), outBuffers[0] + done, frames, inAdd != 0);
    done += frames;
  }
  return 0;
}
