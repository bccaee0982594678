/*
 * Shifts the pitch and keeps the length by handing each block to a CRTFreqShifter, with the pitch
 * changer as its base for set-up and messages. The ratio lives in the shifter, not in the base's
 * atomic, and the overridden getter and setter lead the base's message handling there. Initialize
 * with a sample rate builds the shifter; until then the getters answer with neutral values and the
 * setters refuse. Processing writes the shifter's frames to the wet buffers and mixes them with
 * the caller's input.
 */
#include "Effects/DSP/CEfxRTFreqShifter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AudioEngine/CAudioDriverRouter.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

CEfxRTFreqShifter::CEfxRTFreqShifter() : CEfxPitchChanger(ETphEffect::kRTFreqShifter) {}

// Taken here as well as in the base, because mShifter is destroyed before the base's destructor
// runs.
CEfxRTFreqShifter::~CEfxRTFreqShifter() { Lock(); }

SInt16 CEfxRTFreqShifter::Initialize(float inSampleRate) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // The base set-up takes and releases the lock itself. Its failure is thrown on, so no shifter
    // is built on an incomplete base.
    if (const SInt16 err = CEfxPitchChanger::Initialize(); err != 0) Throw_(err);
    // This has to come before the conversion to an integer below, which is undefined for NaN and
    // for negative values out of range. A rate of 0 passes and gives grains of one block.
    if (!std::isfinite(inSampleRate) || inSampleRate < 0.0f) Throw_(kResultBadValue);
    const UInt32 block = CAudioDriverRouter::sGetAudioDriverBufferOutputSize();
    if (block == 0) Throw_(kResultDriverNotOpen);
    // The upper bound keeps a huge but finite rate within what the integer can hold.
    const double grainFrames = std::min(0.1 * double(inSampleRate), 4294967295.0);
    const UInt64 grain = UInt64(grainFrames);
    // Raising the frame count to at least one block keeps the quotient from being 0. At 48000 Hz
    // with blocks of 256 the grain is 4800 frames: 9600 / 256 gives at most 37 blocks, and 4800 /
    // 256 a grain of 18.
    const UInt32 maxBlocks = UInt32(std::min<UInt64>(std::max<UInt64>(2 * grain, block) / block, 0xFFFFu));
    const UInt32 grainBlocks = UInt32(std::min<UInt64>(std::max<UInt64>(grain, block) / block, maxBlocks));
    std::unique_ptr<CRTFreqShifter> shifter(new (std::nothrow) CRTFreqShifter);
    ThrowIfNil_(shifter);
    if (const SInt16 err = shifter->Initialize(maxBlocks, grainBlocks, kMaxRatio, kProcessChannels, block); err != 0)
      Throw_(err);
    shifter->SetGrainSize(grainBlocks);
    // The new shifter is complete before the lock is taken, so rendering is held up just for the
    // exchange. The old one is destroyed inside the lock, and a failure further up leaves mShifter
    // as it was.
    const LockGuard lock(*this);
    mShifter = std::move(shifter);
    return 0;
  });
  if (result != 0) DoErrorDebug("CEfxRTFreqShifter::Initialize failed", result);
  return result;
}

// The next ratio is reported, not one kept here, so a value the shifter has limited is read back
// as limited.
double CEfxRTFreqShifter::GetPitchChangeRatio() { return mShifter ? mShifter->GetNextFreqShiftingRatio() : 1.0; }

SInt16 CEfxRTFreqShifter::DoSetPitchChangeRatio(double inRatio) {
  if (!mShifter || !IsRatio(inRatio)) {
    DoErrorDebug("CEfxRTFreqShifter::DoSetPitchChangeRatio: ratio refused", kResultBadValue);
    return kResultBadValue;
  }
  // a shift the shifter limits answers 2397, so that the panes hear the one in force
  return mShifter->SetNextFreqShiftingRatio(inRatio);
}

double CEfxRTFreqShifter::GetGrainSize() { return mShifter ? double(mShifter->GetGrainSize()) : 1.0; }

double CEfxRTFreqShifter::GetMaxGrainSize() { return mShifter ? double(mShifter->GetMaxGrainSize()) : 1.0; }

SInt16 CEfxRTFreqShifter::DoSetGrainSize(UInt32 inBlocks) {
  if (inBlocks == 0 || !mShifter) {
    DoErrorDebug("CEfxRTFreqShifter::DoSetGrainSize: grain refused", kResultBadValue);
    return kResultBadValue;
  }
  // 0 was refused above and the maximum is applied here, so the shifter gets a grain between the
  // two.
  mShifter->SetGrainSize(std::min(inBlocks, mShifter->GetMaxGrainSize()));
  return 0;
}

UInt32 CEfxRTFreqShifter::GetIOLatency() { return mShifter ? mShifter->GetIOLatency() : 0; }

UInt32 CEfxRTFreqShifter::GetNumOfFramesOnBufferOut() { return mShifter ? mShifter->GetNumOfFramesOnBufferOut() : 0; }

SInt16 CEfxRTFreqShifter::GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inOffset,
                                            UInt32* outFrames) {
  if (!mShifter) {
    if (outFrames != nullptr) *outFrames = 0;
    return kResultMissingObject;
  }
  return SInt16(mShifter->GetAudioBufferOut(outBuffers, inChannels, inFrames, inOffset, outFrames));
}

float CEfxRTFreqShifter::GetParameterValue(SInt32 inIndex) {
  switch (inIndex) {
    case 0:
      return float(GetPitchChangeRatio());
    case 1:
      return float(GetGrainSize());
    default:
      return 0.0f;
  }
}

SInt16 CEfxRTFreqShifter::DoSetParameterValue(SInt32 inIndex, float inValue) {
  switch (inIndex) {
    case 0:
      // The answer is dropped on purpose of the parameter's contract; a caller learns the ratio in
      // force by reading the parameter back.
      DoSetPitchChangeRatio(double(inValue));
      return 0;
    case 1:
      DoSetGrainSize(TruncatedToUnsigned(inValue));
      return 0;
    default:
      return kResultIndexOutOfRange;
  }
}

SInt16 CEfxRTFreqShifter::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  if (inCommand == kFreqShifterCmd_SetGrainSize) {
    if (ioParam != nullptr) DoSetGrainSize(TruncatedToUnsigned(float(*static_cast<const double*>(ioParam))));
    return 0;
  }
  // The base handles the ratio message through the virtual setter and getter, so it acts on the
  // shifter.
  return CEfxPitchChanger::DoCommandSelf(inCommand, ioParam);
}

SInt16 CEfxRTFreqShifter::DoClearProcessorHistorySelf() {
  CEfxPitchChanger::DoClearProcessorHistorySelf();
  if (mShifter) mShifter->ClearHistory();
  // Both histories are cleared as far as the objects exist, and the answer then tells whether both
  // were there.
  return mShifter && GetResampler() != nullptr ? SInt16(0) : SInt16(kResultMissingObject);
}

SInt16 CEfxRTFreqShifter::ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                              UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered,
                                              UInt8 inMix, float, UInt8) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFramesOut == 0) return kAudioGeneratorNoFrames;
  const RenderCycleGuard cycle(*this);
  UInt16 channels = 0;
  SInt16 result = ProcessingStatus(cycle.Entered(), mShifter != nullptr, inBuffers, outBuffers, inChannels, &channels);
  if (result == 0 && inBuffers != nullptr && channels > 0) {
    // the shifter keeps the length: no more frames out than came in
    const UInt32 wanted = std::min({inFramesOut, inFramesIn, GetIOFrames()});
    float** wet = mOutputBuffers;
    UInt32 made = 0;
    if (!IsEffectBypassON()) {
      result = SInt16(mShifter->Process(inBuffers, channels, inFramesIn, wet, wanted, &made, 0, nullptr));
    } else {
      // The shifter is restarted during bypass so that it does not resume with grains from before
      // it. The copied input still passes the output stage.
      mShifter->RestartStream();
      CopyChannels(inBuffers, wet, channels, wanted);
      made = wanted;
    }
    // The out-count stays at the 0 set on entry when the shifter fails, even if it reported
    // frames.
    if (result == 0 && made > 0) {
      if (outBuffers != nullptr) {
        FillOutBufferArray(inBuffers, wet, outBuffers, channels, made, inMix, GetExfBalance());
        SetLastVMeterLevels(outBuffers, channels, made);
      }
      if (outFramesDelivered != nullptr) *outFramesDelivered = made;
    }
  }
  if (result != 0) SetLastVMeterLevels(nullptr, 0, 0);
  return result;
}
