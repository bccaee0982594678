/*
 * Changes the length of audio and keeps its pitch by feeding blocks to a CRTTimeStretcher.
 * Initialize sizes the grains from the selection's length, the sample rate and the driver's block
 * size, and has to succeed before processing or setting a ratio. The stretcher holds the ratio and
 * the grain size, so parameters, messages and getters all go through it. Processing puts its
 * frames in the wet buffers and sends them on without any dry signal, since input and output
 * differ in length.
 */
#include "Effects/DSP/CEfxRTTimeStretcher.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AudioEngine/CAudioDriverRouter.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

CEfxRTTimeStretcher::CEfxRTTimeStretcher() : CTphEffect(ETphEffect::kRTTimeStretcher) {}

// Taken before mStretcher is destroyed, so that a render cycle inside it can finish first.
CEfxRTTimeStretcher::~CEfxRTTimeStretcher() { Lock(); }

SInt16 CEfxRTTimeStretcher::Initialize(UInt32 inFrames, UInt32 inSampleRate, float inTempo) {
  // Held for the whole set-up, because the stretcher is replaced and prepared in place while
  // processing could otherwise reach it.
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNot_(inFrames != 0 && inSampleRate != 0, err_AssertFailed);
    // Stored before the remaining checks, so the length, rate and tempo stay readable even when a
    // later step fails.
    mNumOfFrames = inFrames;
    mSampleRate.store(float(inSampleRate), std::memory_order_relaxed);
    mTempo = inTempo;
    const UInt32 block = CAudioDriverRouter::sGetAudioDriverBufferOutputSize();
    if (block == 0) Throw_(kResultDriverNotOpen);
    const UInt64 grain = UInt64(0.1 * double(inSampleRate));
    // Checked before the grain sizes are worked out: from here on the selection holds at least one
    // whole block.
    if (inFrames < block) {
      DoErrorByID(kTimeStretcherWarningList, kTimeStretcherTooShortItem, kTimeStretcherTooShortErr, false);
      Throw_(kTimeStretcherTooShortErr);
    }
    // The selection limits the largest grain. For 6000 frames at 44100 Hz with blocks of 512,
    // grain is 4410 and maxFrames is 6000 instead of 8820, which gives at most 11 blocks and a
    // grain of 8.
    const UInt64 maxFrames = std::max<UInt64>(std::min<UInt64>(2 * grain, inFrames), block);
    // A grain shorter than a block is raised to one block: at 4000 Hz the 400 frames become 512.
    // Without this the division below would give 0 blocks.
    const UInt64 grainFrames = std::max<UInt64>(std::min(grain, maxFrames), block);
    const UInt32 maxBlocks = UInt32(std::min<UInt64>(maxFrames / block, 0xFFFFu));
    const UInt32 grainBlocks = UInt32(std::min<UInt64>(grainFrames / block, maxBlocks));
    mStretcher.reset(new (std::nothrow) CRTTimeStretcher);
    ThrowIfNil_(mStretcher);
    if (const SInt16 err = mStretcher->Initialize(maxBlocks, grainBlocks, kMaxRatio, kProcessChannels, block); err != 0)
      Throw_(err);
    mStretcher->SetGrainSize(grainBlocks);
    FinishBuiltInSetUp(1);
    return 0;
  });
  // The objects are released inside the lock taken above, so processing finds either a complete
  // set-up or none.
  if (result != 0) {
    DoErrorDebug("CEfxRTTimeStretcher::Initialize failed", result);
    mStretcher.reset();
    DeallocateAudioBuffers();
  }
  return result;
}

double CEfxRTTimeStretcher::GetIORatio() {
  // This asks for the current ratio, while GetTimeStretchingRatio reports the next one, so the two
  // can disagree after a change. The 0.0 stands for a missing stretcher and also keeps the
  // division below from meeting a 0; a ratio of 2.0 gives 0.5.
  const double ratio = mStretcher ? mStretcher->GetCurrentTStretchingRatio() : 0.0;
  return ratio > 0.0 ? 1.0 / ratio : 1.0;
}

UInt32 CEfxRTTimeStretcher::GetIOLatency() { return mStretcher ? mStretcher->GetIOLatency() : 0; }

UInt32 CEfxRTTimeStretcher::GetNumOfFramesOnBufferOut() {
  return mStretcher ? mStretcher->GetNumOfFramesOnBufferOut() : 0;
}

SInt16 CEfxRTTimeStretcher::GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                                              UInt32 inOffset, UInt32* outFrames) {
  if (!mStretcher) {
    if (outFrames != nullptr) *outFrames = 0;
    return kResultMissingObject;
  }
  return SInt16(mStretcher->GetAudioBufferOut(outBuffers, inChannels, inFrames, inOffset, outFrames));
}

double CEfxRTTimeStretcher::GetTimeStretchingRatio() { return mStretcher ? mStretcher->GetNextTStretchingRatio() : 1.0; }

double CEfxRTTimeStretcher::GetMaxTStretchingRatio() { return mStretcher ? mStretcher->GetMaxTStretchingRatio() : 1.0; }

UInt32 CEfxRTTimeStretcher::GetGrainSize() { return mStretcher ? mStretcher->GetGrainSize() : 0; }

UInt32 CEfxRTTimeStretcher::GetMaxGrainSize() { return mStretcher ? mStretcher->GetMaxGrainSize() : 1; }

SInt16 CEfxRTTimeStretcher::DoSetTimeStretchingRatio(double inRatio) {
  if (!mStretcher) {
    DoErrorDebug("CEfxRTTimeStretcher::DoSetTimeStretchingRatio: no stretcher", kResultBadValue);
    return kResultBadValue;
  }
  // The range is left to the stretcher, whose answer tells whether the ratio was taken as given.
  return mStretcher->SetNextTStretchingRatio(inRatio);
}

SInt16 CEfxRTTimeStretcher::DoSetGrainSize(UInt32 inBlocks) {
  if (inBlocks == 0 || !mStretcher) {
    DoErrorDebug("CEfxRTTimeStretcher::DoSetGrainSize: grain refused", kResultBadValue);
    return kResultBadValue;
  }
  // Too large a grain is reduced, not refused, so the caller has to read the size back to know
  // what was set.
  mStretcher->SetGrainSize(std::min(inBlocks, mStretcher->GetMaxGrainSize()));
  return 0;
}

float CEfxRTTimeStretcher::GetParameterValue(SInt32 inIndex) {
  return inIndex == 0 ? float(GetTimeStretchingRatio()) : 0.0f;
}

SInt16 CEfxRTTimeStretcher::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (inIndex != 0) return kResultIndexOutOfRange;
  DoSetTimeStretchingRatio(double(inValue));
  return 0;
}

SInt16 CEfxRTTimeStretcher::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kTimeStretcherCmd_SetRatio:
      // The parameter is a plain double here, though the pitch changer uses the same message
      // number with a record. What a sender passes therefore depends on the effect it addresses.
      if (ioParam != nullptr) DoSetTimeStretchingRatio(*static_cast<const double*>(ioParam));
      return 0;
    case kTimeStretcherCmd_SetGrainSize:
      if (ioParam != nullptr) DoSetGrainSize(TruncatedToUnsigned(float(*static_cast<const double*>(ioParam))));
      return 0;
    case kAudioGenCmd_SetLeftGain:
    case kAudioGenCmd_SetRightGain:
      return DoOutputGainCommand(inCommand, ioParam, 0, false);
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CEfxRTTimeStretcher::DoClearProcessorHistorySelf() {
  // Unlike the setters, this reports a missing stretcher as a missing object, not as a bad value.
  if (!mStretcher) return kResultMissingObject;
  mStretcher->ClearHistory();
  return 0;
}

SInt16 CEfxRTTimeStretcher::ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                                UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered,
                                                UInt8 inMix, float, UInt8) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFramesOut == 0) return 0;
  // Entered before mStretcher is tested, since Initialize can replace or remove it under the lock.
  const RenderCycleGuard cycle(*this);
  UInt16 channels = 0;
  SInt16 result =
      ProcessingStatus(cycle.Entered(), mStretcher != nullptr, inBuffers, outBuffers, inChannels, &channels);
  if (result == 0 && inBuffers != nullptr && channels > 0) {
    // The input length is no bound here, because a ratio below 1.0 makes more frames than came in:
    // at 0.5, 1024 frames stand for 2048. The work buffers do set a limit, as the frames are
    // written there first.
    const UInt32 wanted = std::min(inFramesOut, GetIOFrames());
    float** wet = mOutputBuffers;
    UInt32 made = 0;
    // In bypass made stays 0, so neither the output nor the meters are touched; restarting drops
    // the stream's earlier audio.
    if (!IsEffectBypassON())
      result = SInt16(mStretcher->Process(inBuffers, channels, inFramesIn, wet, wanted, &made, 0, nullptr));
    else
      mStretcher->RestartStream();
    // Reported even without output buffers, in which case the frames stay in the wet buffers.
    if (outFramesDelivered != nullptr) *outFramesDelivered = made;
    if (made > 0 && outBuffers != nullptr) {
      // the lengths differ: the output stage's balance of 1.0 passes the stretched frames alone
      FillOutBufferArray(wet, wet, outBuffers, channels, made, inMix, 1.0f);
      SetLastVMeterLevels(outBuffers, channels, made);
    }
  }
  // Covers a refusal by ProcessingStatus and a failure of the stretcher alike. A block that merely
  // yields no frames leaves the meters as they are.
  if (result != 0) SetLastVMeterLevels(nullptr, 0, 0);
  return result;
}
