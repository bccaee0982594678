/*
 * Gathers blocks for a cycle of mCycleGrain calls, then brings the gathered frames to the length
 * of one grain with a single crossfaded splice. Process appends to mIn, on the last call of a
 * cycle builds history plus new frames in mSplice and splices them into mOut, and then plays on
 * from mOut. New ratios and grain sizes are stored as atomics and adopted at the end of a cycle,
 * so a running cycle keeps its settings. Buffers change under the lock, and a render call that
 * meets it is skipped.
 */
#include "Effects/DSP/CRTTimeStretcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

// Adds the absolute values of the first two channels, so full-scale stereo reaches 2.0 where mono
// reaches 1.0. Needs at least one channel.
float Magnitude(float* const* inBuffers, UInt16 inChannels, UInt32 inFrame) {
  float m = std::fabs(inBuffers[0][inFrame]);
  if (inChannels > 1) m += std::fabs(inBuffers[1][inFrame]);
  return m;
}

}  // namespace

// With 0 channels a non-null array is enough.
bool CRTTimeStretcher::BuffersGiven(float* const* inBuffers, UInt16 inChannels) {
  if (inBuffers == nullptr) return false;
  for (UInt16 c = 0; c < inChannels; ++c)
    if (inBuffers[c] == nullptr) return false;
  return true;
}

SInt16 CRTTimeStretcher::ChannelBuffers::Allocate(UInt16 inChannels, UInt32 inFrames) {
  Release();
  // Growing a vector can throw; the wrapper turns that into a result, and a half-made set is
  // released below.
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    for (UInt16 c = 0; c < inChannels && c < kMaxChannels; ++c) {
      mChannel[c].assign(inFrames, 0.0f);
      // The cached pointer stays valid because Zero fills in place and only Allocate and Release
      // change the vector's storage.
      mPointers[c] = mChannel[c].data();
    }
    return 0;
  });
  if (result != 0) Release();
  return result;
}

void CRTTimeStretcher::ChannelBuffers::Release() {
  for (UInt16 c = 0; c < kMaxChannels; ++c) {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<float>().swap(mChannel[c]);
    mPointers[c] = nullptr;
  }
}

void CRTTimeStretcher::ChannelBuffers::Zero() {
  for (std::vector<float>& channel : mChannel) std::fill(channel.begin(), channel.end(), 0.0f);
}

CRTTimeStretcher::CRTTimeStretcher() = default;

CRTTimeStretcher::~CRTTimeStretcher() { Lock(); }

// ---------------------------------------------------------------------------------------------------
// Set-up (main thread)

SInt16 CRTTimeStretcher::Initialize(UInt32 inMaxGrain, UInt32 inGrain, double inMaxRatio, UInt16 inChannels,
                                    UInt32 inUnit) {
  if (inUnit == 0 || inMaxGrain == 0 || inGrain == 0 || !std::isfinite(inMaxRatio) || inMaxRatio < 1.0 ||
      inMaxRatio > 2.0 || inChannels > kMaxChannels) {
    DoErrorDebug("CRTTimeStretcher::Initialize: bad setting", kResultBadValue);
    return kResultBadValue;
  }
  // The 64-bit product cannot wrap, and it covers the doubled length that the input buffers get
  // below.
  if (UInt64(inUnit) * inMaxGrain * 2 > 0x7FFFFFFFu) return kResultBadValue;
  {
    const LockGuard lock(*this);
    mMaxRatio = inMaxRatio;
    const UInt32 grain = std::min(inGrain, inMaxGrain);
    // Both the requested and the running grain are set, since the stream starts afresh and has no
    // cycle end to wait for.
    mGrainSize.store(grain, std::memory_order_relaxed);
    mCycleGrain.store(grain, std::memory_order_relaxed);
    mUnit = inUnit;
    mMaxGrain = inMaxGrain;
  }
  const SInt16 result = AllocateAudioBuffers(inUnit * inMaxGrain, inChannels);
  ClearHistory();
  return result;
}

void CRTTimeStretcher::DeallocateAudioBuffers() {
  const LockGuard lock(*this);
  mIn.Release();
  mSplice.Release();
  mOut.Release();
  mInLength = mOutLength = 0;
  mChannels = 0;
}

SInt16 CRTTimeStretcher::AllocateAudioBuffers(UInt32 inFrames, UInt16 inChannels) {
  // Releases first, in its own lock, so a failure below leaves lengths and channels at 0.
  DeallocateAudioBuffers();
  const LockGuard lock(*this);
  if (inFrames == 0 || inChannels == 0) {
    DoErrorDebug("CRTTimeStretcher::AllocateAudioBuffers: nothing to allocate", kResultSetUpFailed);
    return kResultSetUpFailed;
  }
  if (inChannels > kMaxChannels || inFrames > 0x3FFFFFFFu) return kResultBadValue;
  // Input and splice buffers hold two grains, because the ratio may reach 2.0 and the splice looks
  // back over grain x maximum ratio frames. The output needs one grain.
  SInt16 result = mIn.Allocate(inChannels, inFrames * 2);
  if (result == 0) result = mSplice.Allocate(inChannels, inFrames * 2);
  if (result == 0) result = mOut.Allocate(inChannels, inFrames);
  if (result != 0) {
    mIn.Release();
    mSplice.Release();
    mOut.Release();
    DoMemError(false);
    return result;
  }
  mInLength = inFrames * 2;
  mOutLength = inFrames;
  mChannels = inChannels;
  return 0;
}

void CRTTimeStretcher::ClearHistory() {
  const LockGuard lock(*this);
  RestartStream();
}

void CRTTimeStretcher::RestartStream() {
  mWritten.store(0, std::memory_order_relaxed);
  // The next ratio takes hold at once here, while a changed grain size still waits for the end of
  // a cycle.
  mCurrentRatio.store(mNextRatio.load(std::memory_order_relaxed), std::memory_order_relaxed);
  mRead.store(0, std::memory_order_relaxed);
  mCalls = 0;
  // Zeroed history makes the first cycle splice against silence instead of old sound.
  mIn.Zero();
  mSplice.Zero();
  mOut.Zero();
}

SInt16 CRTTimeStretcher::SetNextTStretchingRatio(double inRatio) {
  if (std::isnan(inRatio) || inRatio <= 0.0) {
    DoErrorDebug("CRTTimeStretcher::SetNextTStretchingRatio: ratio refused", kResultBadValue);
    return kResultBadValue;
  }
  if (inRatio > mMaxRatio) {
    DoErrorDebug("CRTTimeStretcher::SetNextTStretchingRatio: ratio limited to the maximum", kResultBadValue);
    // The limited ratio is stored although the answer is an error: with a maximum of 2.0, a
    // request for 3.0 leaves 2.0.
    mNextRatio.store(mMaxRatio, std::memory_order_relaxed);
    return kResultBadValue;
  }
  mNextRatio.store(inRatio, std::memory_order_relaxed);
  return 0;
}

SInt16 CRTTimeStretcher::SetGrainSize(UInt32 inUnits) {
  SInt16 result = 0;
  UInt32 units = inUnits;
  // Counts down to the largest grain that fits the output buffer. With a unit of 512 and 4096
  // frames, a request for 10 ends at 8 and answers the error.
  while (units > 0 && UInt64(units) * mUnit > mOutLength) {
    --units;
    result = kResultBadValue;
  }
  // A grain of 0 is not stored, so the previous size stays.
  if (units == 0 || units == mGrainSize.load(std::memory_order_relaxed)) return result;
  mGrainSize.store(units, std::memory_order_relaxed);
  return result;
}

SInt16 CRTTimeStretcher::SetSearchMethod(SInt16 inMethod) {
  if (inMethod < kSearchNone || inMethod > kSearchAverage) {
    DoErrorDebug("CRTTimeStretcher::SetSearchMethod: no such method", kResultBadValue);
    return kResultBadValue;
  }
  mSearchMethod.store(inMethod, std::memory_order_relaxed);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Answers

UInt32 CRTTimeStretcher::GetIOLatency() {
  const UInt32 g = mCycleGrain.load(std::memory_order_relaxed);
  // The call that completes a cycle already plays its first unit, hence one unit less than the
  // grain: 8 units of 512 frames give 3584.
  return g > 0 ? (g - 1) * mUnit : 0;
}

UInt32 CRTTimeStretcher::GetNumOfFramesOnBufferOut() {
  const UInt32 grain = mCycleGrain.load(std::memory_order_relaxed) * mUnit;
  const UInt32 r = mRead.load(std::memory_order_relaxed);
  const UInt32 w = mWritten.load(std::memory_order_relaxed);
  // Counts what is left to play of the last cycle plus what is gathered for the next. With a grain
  // of 4096, 1024 read and 1024 written, that is 3072 + 1024 = 4096.
  return grain > r ? grain - r + w : w;
}

SInt32 CRTTimeStretcher::GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted,
                                           UInt32 inOffset, UInt32* outFramesGiven) {
  if (outFramesGiven != nullptr) *outFramesGiven = 0;
  if (inChannels > mChannels) return kResultBadValue;
  if (!BuffersGiven(outBuffers, inChannels)) return kResultMissingObject;
  const UInt32 grain = std::min(mCycleGrain.load(std::memory_order_relaxed) * mUnit, mOutLength);
  const UInt32 r = mRead.load(std::memory_order_relaxed);
  const UInt32 w = mWritten.load(std::memory_order_relaxed);
  const UInt32 rest = grain > r ? grain - r : 0;
  const UInt32 available = rest + w;
  if (inOffset >= available) return 0;
  const UInt32 frames = std::min(inFramesWanted, available - inOffset);
  // the rest of C, then the input of this cycle
  const UInt32 fromOut = inOffset < rest ? std::min(frames, rest - inOffset) : 0;
  // With a rest of 300, an offset of 100 and 400 frames wanted, 200 come from mOut and 200 from
  // the start of mIn. An offset of 350 skips the rest and starts at frame 50 of mIn.
  const UInt32 inStart = inOffset < rest ? 0 : inOffset - rest;
  for (UInt16 c = 0; c < inChannels; ++c) {
    if (fromOut > 0) std::memcpy(outBuffers[c], mOut[c] + r + inOffset, size_t(fromOut) * sizeof(float));
    if (frames > fromOut)
      std::memcpy(outBuffers[c] + fromOut, mIn[c] + inStart, size_t(frames - fromOut) * sizeof(float));
  }
  if (outFramesGiven != nullptr) *outFramesGiven = frames;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Processing (render thread)

void CRTTimeStretcher::WriteData(float** inBuffers, UInt16 inChannels, UInt32 inFrames) {
  const UInt32 w = mWritten.load(std::memory_order_relaxed);
  // Frames beyond the room left in mIn are dropped.
  const UInt32 frames = std::min(inFrames, mInLength - w);
  for (UInt16 c = 0; c < inChannels; ++c)
    std::memcpy(mIn[c] + w, inBuffers[c], size_t(frames) * sizeof(float));
  mWritten.store(w + frames, std::memory_order_relaxed);
}

SInt16 CRTTimeStretcher::ReadData(float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inOffset,
                                  UInt32* outFrames) {
  *outFrames = 0;
  if (inChannels > mChannels) return kResultBadValue;
  if (inOffset >= mOutLength) return 0;
  const UInt32 frames = std::min(inFrames, mOutLength - inOffset);
  for (UInt16 c = 0; c < inChannels; ++c)
    std::memcpy(outBuffers[c], mOut[c] + inOffset, size_t(frames) * sizeof(float));
  *outFrames = frames;
  return 0;
}

SInt32 CRTTimeStretcher::Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                                 UInt32 inOutFrames, UInt32* outFrames, UInt8, void*) {
  if (outFrames != nullptr) *outFrames = 0;
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (inFrames > mInLength) return kResultFewerFrames;
  const UInt16 channels = std::min(inChannels, mChannels);
  if (!BuffersGiven(inBuffers, channels) || !BuffersGiven(outBuffers, channels)) return kResultMissingObject;
  WriteData(inBuffers, channels, inFrames);
  SInt32 result = 0;
  // Writing, splicing and reading must keep this order. With a grain of 4, calls 1 to 3 play the
  // previous output; the 4th adds its block, splices, and plays the first frames of the new
  // output.
  if (++mCalls >= mCycleGrain.load(std::memory_order_relaxed)) {
    result = DoTimeStretching();
    mCalls = 0;
  }
  UInt32 read = 0;
  const UInt32 r = mRead.load(std::memory_order_relaxed);
  ReadData(outBuffers, channels, inOutFrames, r, &read);
  mRead.store(r + read, std::memory_order_relaxed);
  if (outFrames != nullptr) *outFrames = read;
  return result;
}

SInt16 CRTTimeStretcher::DoTimeStretching() {
  const UInt32 g = mCycleGrain.load(std::memory_order_relaxed);
  const UInt32 grain = g * mUnit;
  const UInt32 w = mWritten.load(std::memory_order_relaxed);
  // The older frames needed in front of the new ones. A grain of 4096, a maximum ratio of 2.0 and
  // 3272 new frames ask for 4920; at 0 or below, the new frames suffice.
  const double history = std::trunc(double(grain) * mMaxRatio - double(w));
  UInt32 kept = 0;
  if (history > 0.0) {
    // what lies beyond A's reach is never asked: w + history is at most twice the grain, within B
    kept = UInt32(std::min(history, double(mInLength - w)));
    // Moves the newer part of the last cycle's material to the front, dropping its oldest w
    // frames. The ranges can overlap, hence memmove.
    for (UInt16 c = 0; c < mChannels; ++c)
      std::memmove(mSplice[c], mSplice[c] + w, size_t(kept) * sizeof(float));
  }
  for (UInt16 c = 0; c < mChannels; ++c)
    std::memcpy(mSplice[c] + kept, mIn[c], size_t(w) * sizeof(float));
  const UInt32 frames = kept + w;
  UInt32 produced = 0;
  // The difference is what the new frames lack to fill a grain, 4096 - 3272 = 824 here, and is
  // negative when there are too many. A successful splice therefore yields exactly one grain.
  const SInt16 result = DoTimeStretching(mSplice.Pointers(), mOut.Pointers(), mChannels, frames, w, SInt32(SInt64(grain) - SInt64(w)),
                                         &produced);
  if (result != 0) {
    // a cycle that could not be spliced plays silence, never the last cycle's output again
    mOut.Zero();
  }
  mRead.store(0, std::memory_order_relaxed);
  // The shifter resamples its following blocks by this ratio, so it changes together with the
  // start of a new cycle.
  mCurrentRatio.store(mNextRatio.load(std::memory_order_relaxed), std::memory_order_relaxed);
  mWritten.store(0, std::memory_order_relaxed);
  mCycleGrain.store(mGrainSize.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return result;
}

// Returns where the crossfade begins, counted from the first new frame. It relies on the caller's
// checks: a cut above 0 lets the peak search advance, and a cut of at most half the material keeps
// end from wrapping.
UInt32 CRTTimeStretcher::FindSpliceOffset(float* const* inBuffers, UInt16 inChannels, UInt32 inFrames,
                                          UInt32 inNewFrames, UInt32 inCut, bool inLengthen) const {
  const UInt32 base = inFrames - inNewFrames;
  UInt32 start = base;
  UInt32 end = 0;
  if (inLengthen) {
    // Starting one cut later keeps the repeated segment, which lies just before the splice point,
    // within the new frames. When the cut exceeds half of them, the search starts at the first new
    // frame and may repeat history.
    if (double(inNewFrames) * 0.5 >= double(inCut)) start += inCut;
    end = inFrames - inCut;
  } else {
    // Shortening reads two cuts from the splice point, the one faded out and the one faded in.
    end = inFrames - 2 * inCut;
  }
  switch (mSearchMethod.load(std::memory_order_relaxed)) {
    case kSearchPeak: {
      // Looks for the segment holding the lowest single magnitude, sampling every fourth frame.
      // The first of equal candidates wins, and if nothing lies below 1.0 the offset is 0.
      float best = 1.0f;
      UInt32 found = base;
      for (UInt32 pos = start; pos <= end; pos += inCut) {
        float value = 1.0f;
        for (UInt32 i = pos; i < pos + inCut; i += 4) value = std::min(value, Magnitude(inBuffers, inChannels, i));
        if (value < best) {
          best = value;
          found = pos;
        }
      }
      return found - base;
    }
    case kSearchAverage: {
      // At least 1, or the loop would not advance for a short grain.
      const UInt32 step = std::max<UInt32>(1, UInt32(float(inNewFrames) / mSearchStepDivisor));
      // Chooses the segment with the lowest mean magnitude, so the splice falls in the quietest
      // stretch. The starting value is the frame count, far above usual sample levels.
      float best = float(inNewFrames);
      UInt32 found = base;
      for (UInt32 pos = start; pos <= end; pos += step) {
        double sum = 0.0;
        for (UInt32 i = pos; i < pos + inCut; ++i) sum += Magnitude(inBuffers, inChannels, i);
        const float value = float(sum / double(inCut));
        if (value < best) {
          best = value;
          found = pos;
        }
      }
      return found - base;
    }
    default:
      // Without a search the earliest permitted position is used.
      return start - base;
  }
}

SInt16 CRTTimeStretcher::DoTimeStretching(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                                          UInt32 inNewFrames, SInt32 inDifference, UInt32* outFrames) {
  *outFrames = 0;
  const bool lengthen = inDifference > 0;
  // Negating in 64 bits also handles the smallest SInt32, whose negative does not fit in 32.
  const UInt32 cut = UInt32(inDifference < 0 ? -SInt64(inDifference) : SInt64(inDifference));
  if (inNewFrames > inFrames || UInt64(cut) * 2 > inFrames) {
    DoErrorDebug("CRTTimeStretcher::DoTimeStretching: the cut is longer than half the material", kResultBadValue);
    return kResultBadValue;
  }
  const UInt32 base = inFrames - inNewFrames;
  // The new frames already fill the grain and pass through unchanged.
  if (cut == 0) {
    for (UInt16 c = 0; c < inChannels; ++c)
      std::memcpy(outBuffers[c], inBuffers[c] + base, size_t(inNewFrames) * sizeof(float));
    *outFrames = inNewFrames;
    return 0;
  }
  // the segment played twice lies before the new frames' cut point and after it; the skipped one after it
  if (lengthen ? (cut > inNewFrames || cut > base) : UInt64(cut) * 2 > inNewFrames) {
    DoErrorDebug("CRTTimeStretcher::DoTimeStretching: the cut does not fit the grain", kResultBadValue);
    return kResultBadValue;
  }
  const UInt32 offset = FindSpliceOffset(inBuffers, inChannels, inFrames, inNewFrames, cut, lengthen);
  const UInt32 p = base + offset;
  const float d = float(cut);
  for (UInt16 c = 0; c < inChannels; ++c) {
    const float* x = inBuffers[c];
    float* y = outBuffers[c];
    std::memcpy(y, x + base, size_t(offset) * sizeof(float));
    // When lengthening, the fade leads back one cut, so the segment before p is heard again. When
    // shortening, it leads ahead one cut and skips material.
    const float* other = lengthen ? x + p - cut : x + p + cut;
    for (UInt32 i = 0; i < cut; ++i) {
      const float fi = float(i);
      // The weights add up to 1. The fade starts wholly on x[p], which follows the frames copied
      // above, and ends near the last frame of the other segment, which leads into the tail copied
      // below.
      y[offset + i] = (fi / d) * other[i] + ((d - fi) / d) * x[p + i];
    }
    // With 8192 frames in all, 3272 of them new, and a cut of 824, base is 4920 and an offset of
    // 824 puts p at 5744. The output is 824 copied, 824 faded and 2448 from p on, 4096 together.
    const UInt32 from = lengthen ? p : p + 2 * cut;
    std::memcpy(y + offset + cut, x + from, size_t(inFrames - from) * sizeof(float));
  }
  *outFrames = lengthen ? inNewFrames + cut : inNewFrames - cut;
  return 0;
}
