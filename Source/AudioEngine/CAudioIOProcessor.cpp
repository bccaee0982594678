/*
 * Takes render calls through a lock check to the processing overloads, and holds the gains,
 * bypass, balance and optional delay lines that go with them. Both public entry points meet in
 * EnterProcessing, which calls the longer ProcessAudioBuffers; that one forwards to the shorter,
 * which does no work here, so real processing has to come from a derived class. Settings arrive as
 * commands and sit in atomics the render side can read without locking. The delay lines are
 * replaced or cleared only under the lock, which keeps render cycles out.
 */
#include "AudioEngine/CAudioIOProcessor.h"

#include <cmath>
#include <cstring>
#include <new>

#include "AudioEngine/CFlushDenormalsScope.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Signal/CDigitalDelay.h"

namespace {

constexpr double kLatencyLineCutOff = 0.5;

// Lets a step inside a CatchAsResult lambda stop the whole sequence at its first failure, with the
// code coming back as the result.
void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

// A null pointer on either side leaves the destination as it was. Equal pointers are skipped
// because memcpy must not get overlapping ranges; buffers that overlap only in part are not
// allowed for the same reason.
void CopyChannel(const float* inSource, float* outDestination, UInt32 inFrames) {
  if (inSource != nullptr && outDestination != nullptr && inSource != outDestination)
    std::memcpy(outDestination, inSource, size_t(inFrames) * sizeof(float));
}

}  // namespace

CAudioIOProcessor::CAudioIOProcessor() { mIDCode = kAudioIOProcessorTypeCode; }

CAudioIOProcessor::~CAudioIOProcessor() {
  // Taken and not released, so that no new render cycle gets in during destruction.
  // DeallocateIOLatencyDelay locks again on top of it, which relies on the lock being able to
  // nest.
  Lock();
  DeallocateIOLatencyDelay();
}

// ---------------------------------------------------------------------------------------------------
// Processing

SInt16 CAudioIOProcessor::ProcessAudioBuffersSync(UInt32 inPosition, float** inBuffers, float** outBuffers,
                                                  UInt16 inChannels, UInt32 inFramesIn, UInt32 inFramesOut,
                                                  UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  return EnterProcessing(inPosition, inBuffers, outBuffers, inChannels, inFramesIn, inFramesOut, outFramesDelivered,
                         inMix, inSampleRate, 0);
}

// Differs from the synchronous entry only in the last argument, 1 instead of 0, which reaches the
// processing overloads as inAsync.
SInt16 CAudioIOProcessor::ProcessAudioBuffersASync(UInt32 inPosition, float** inBuffers, float** outBuffers,
                                                   UInt16 inChannels, UInt32 inFramesIn, UInt32 inFramesOut,
                                                   UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  return EnterProcessing(inPosition, inBuffers, outBuffers, inChannels, inFramesIn, inFramesOut, outFramesDelivered,
                         inMix, inSampleRate, 1);
}

SInt16 CAudioIOProcessor::EnterProcessing(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                          UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered,
                                          UInt8 inMix, float inSampleRate, UInt8 inAsync) {
  // Cleared before the lock test, so a skipped cycle reports 0 frames and not a stale count.
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  // Held until the return, so the processing below runs wholly inside one render cycle. Code that
  // takes the lock can then change the delay lines without meeting a running loop.
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  // Denormal numbers, as left by decaying signals, can slow floating-point work badly; they are
  // flushed for the length of this call. Being declared after the guard, this scope ends before
  // the render cycle does.
  const CFlushDenormalsScope floatingPointMode;
  return ProcessAudioBuffers(inPosition, inBuffers, outBuffers, inChannels, inFramesIn, inFramesOut, outFramesDelivered,
                             inMix, inSampleRate, inAsync);
}

// Drops inFramesIn and goes on with inFramesOut as the only frame count. That fits processing that
// takes in as many frames as it gives out; a processor where the two differ needs this longer
// form.
SInt16 CAudioIOProcessor::ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers,
                                              UInt16 inChannels, UInt32, UInt32 inFramesOut, UInt32* outFramesDelivered,
                                              UInt8 inMix, float inSampleRate, UInt8 inAsync) {
  return ProcessAudioBuffers(inPosition, inBuffers, outBuffers, inChannels, inFramesOut, outFramesDelivered, inMix,
                             inSampleRate, inAsync);
}

SInt16 CAudioIOProcessor::ProcessAudioBuffers(UInt32, float**, float**, UInt16, UInt32, UInt32* outFramesDelivered,
                                              UInt8, float, UInt8) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  return kResultNotImplemented;
}

// These three answers describe processing with one frame out for each frame in, no delay and
// nothing held back. A processor that resamples or buffers has to give its own.
double CAudioIOProcessor::GetIORatio() { return 1.0; }
UInt32 CAudioIOProcessor::GetIOLatency() { return 0; }
UInt32 CAudioIOProcessor::GetNumOfFramesOnBufferOut() { return 0; }

SInt16 CAudioIOProcessor::GetAudioBufferOut(float**, UInt16, UInt32, UInt32, UInt32* outFrames) {
  if (outFrames != nullptr) *outFrames = 0;
  return kResultNotImplemented;
}

Boolean CAudioIOProcessor::NeedsSampleAccurateCycling() { return false; }

// ---------------------------------------------------------------------------------------------------
// Latency compensation

SInt16 CAudioIOProcessor::AllocateIOLatencyDelay(UInt32 inFrames) {
  // ProcessIOLatencyDelay uses the lines without locking, so they may be replaced only while
  // render cycles are kept out.
  const LockGuard lock(*this);
  // The old lines go first. After a failure, or with a length of 0, there is no delay at all and
  // not the previous one.
  mLeftDelay.reset();
  mRightDelay.reset();
  if (inFrames == 0) {
    DoErrorDebug("inDelayLength is 0 into AllocateIOLatencyDelay", 0);
    return 0;
  }
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // Both lines are built in locals and moved into the members only once both are initialised. If
    // the second fails, the first is freed with it, so the members are either both set or both
    // null.
    auto left = std::make_unique<CDigitalDelay>();
    auto right = std::make_unique<CDigitalDelay>();
    // 512 frames are passed as 512, but counts above 0x7FFFFFFD go as -1. A bare cast would turn
    // 0x80000000 into -2147483648.
    const SInt32 maximum = inFrames > 0x7FFFFFFDu ? -1 : static_cast<SInt32>(inFrames);
    ThrowIfResult(left->Initialize(double(inFrames), maximum, 0.0, kLatencyLineCutOff));
    ThrowIfResult(right->Initialize(double(inFrames), maximum, 0.0, kLatencyLineCutOff));
    mLeftDelay = std::move(left);
    mRightDelay = std::move(right);
    return 0;
  });
  if (result != 0) DoErrorDebug("CAudioIOProcessor::AllocateIOLatencyDelay FAILED", result);
  return result;
}

SInt16 CAudioIOProcessor::DeallocateIOLatencyDelay() {
  // Waits for the lock so that a line is not destroyed while a render loop is calling it. With no
  // lines allocated, the resets do nothing.
  const LockGuard lock(*this);
  mLeftDelay.reset();
  mRightDelay.reset();
  return 0;
}

// Delays the first two channels and copies the rest unchanged. It takes no lock of its own, so it
// has to run inside a render cycle, such as the one EnterProcessing holds.
SInt16 CAudioIOProcessor::ProcessIOLatencyDelay(float* const* inBuffers, float* const* outBuffers, UInt16 inChannels,
                                                UInt32 inFrames) {
  if (inBuffers == nullptr || outBuffers == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (inChannels == 0) return static_cast<SInt16>(err_AssertFailed);
  // The first channel that is only copied. With delay lines and 6 channels, 0 and 1 are delayed
  // and 2 to 5 are copied; without lines, the copy starts at 0.
  UInt16 first = 0;
  if (HasIOLatencyDelay()) {
    const float* in = inBuffers[0];
    float* out = outBuffers[0];
    if (in == nullptr || out == nullptr) return static_cast<SInt16>(err_NilPointer);
    // Each input sample is read before its output is written, so both pointers may name the same
    // buffer.
    for (UInt32 i = 0; i < inFrames; ++i) out[i] = mLeftDelay->Delay(in[i]);
    first = 1;
    // With a single channel the right line is not run and keeps its history.
    if (inChannels >= 2) {
      in = inBuffers[1];
      out = outBuffers[1];
      // By this point channel 0 has been written and the left line has moved on, so an error here
      // does not mean that nothing happened.
      if (in == nullptr || out == nullptr) return static_cast<SInt16>(err_NilPointer);
      for (UInt32 i = 0; i < inFrames; ++i) out[i] = mRightDelay->Delay(in[i]);
      first = 2;
    }
  }
  // Unlike the delayed channels, a null pointer here is no error: CopyChannel skips that channel.
  for (UInt16 channel = first; channel < inChannels; ++channel)
    CopyChannel(inBuffers[channel], outBuffers[channel], inFrames);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Commands and settings

SInt16 CAudioIOProcessor::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // Commands that carry a value answer 0 for a null parameter and change nothing. Commands not
  // listed go on to CAudioGenerator, so a new case here hides any handling of the same number
  // there.
  switch (inCommand) {
    case kAudioProcCmd_SetLeftInputGain:
      return ioParam != nullptr ? DoSetInputChannelGain(static_cast<const SetGainMsg*>(ioParam), 0) : 0;
    case kAudioProcCmd_SetRightInputGain:
      return ioParam != nullptr ? DoSetInputChannelGain(static_cast<const SetGainMsg*>(ioParam), 1) : 0;
    case kAudioProcCmd_ClearHistory:
      return DoClearProcessorHistory();
    case kAudioProcCmd_ResetBeforeOffLine:
      return DoResetBeforeOffLine();
    case kAudioProcCmd_SetBypass:
      if (ioParam == nullptr) return 0;
      SetEffectBypassFlag(*static_cast<const UInt8*>(ioParam));
      // Switching bypass on empties the histories, so samples from before it do not stay in the
      // delay lines. Switching it off clears nothing.
      if (IsEffectBypassON()) DoCommand(kAudioProcCmd_ClearHistory, nullptr);
      return 0;
    case kAudioProcCmd_SetBalance:
      // The double is narrowed to float before the range check, so 1.00000001 becomes exactly 1.0
      // and is accepted.
      return ioParam != nullptr ? DoSetExfBalance(static_cast<float>(*static_cast<const double*>(ioParam))) : 0;
    case kAudioProcCmd_SetSampleRate:
      return ioParam != nullptr ? DoSetSampleRate(*static_cast<const UInt32*>(ioParam)) : 0;
    default:
      return CAudioGenerator::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CAudioIOProcessor::DoTurnOn(UInt8 inOn) {
  const SInt16 result = CAudioGenerator::DoTurnOn(inOn);
  // Runs after the base has handled the switch, and whatever it answered. The result of the
  // clearing is dropped; the caller gets the base's.
  if (inOn == 0) DoClearProcessorHistory();
  return result;
}

float CAudioIOProcessor::GetExfBalance() const { return mBalance.load(std::memory_order_relaxed); }

// Relaxed order is enough for this and the other settings: each is a single value that stands
// alone, and no other data is published through it.
void CAudioIOProcessor::SetEffectBypassFlag(UInt8 inBypass) { mBypass.store(inBypass, std::memory_order_relaxed); }

Boolean CAudioIOProcessor::IsEffectBypassON() const { return mBypass.load(std::memory_order_relaxed) != 0; }

SInt16 CAudioIOProcessor::DoSetExfBalance(float inBalance) {
  // Tested first because NaN fails both comparisons below and would be stored. The old balance
  // stays.
  if (std::isnan(inBalance)) return kResultBadValue;
  SInt16 result = 0;
  // A value out of range is clamped and stored, yet still answered with kResultBadValue: 1.5 sets
  // 1.0. Only for NaN does that code mean the balance is unchanged.
  if (inBalance < 0.0f) {
    inBalance = 0.0f;
    result = kResultBadValue;
  } else if (inBalance > 1.0f) {
    inBalance = 1.0f;
    result = kResultBadValue;
  }
  mBalance.store(inBalance, std::memory_order_relaxed);
  return result;
}

SInt16 CAudioIOProcessor::DoClearProcessorHistory() {
  // Held to the end of the method, so DoClearProcessorHistorySelf also runs with render cycles
  // kept out and can reset state that the render side uses.
  const LockGuard lock(*this);
  if (mLeftDelay) mLeftDelay->ClearHistory();
  if (mRightDelay) mRightDelay->ClearHistory();
  return DoClearProcessorHistorySelf();
}

SInt16 CAudioIOProcessor::DoClearProcessorHistorySelf() { return 0; }

SInt16 CAudioIOProcessor::DoResetBeforeOffLine() { return DoClearProcessorHistory(); }

SInt16 CAudioIOProcessor::DoSetInputChannelGain(const SetGainMsg* inGain, SInt16 inChannel) {
  if (inGain == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (inChannel != 0 && inChannel != 1) return kResultUnchanged;
  // Refuses NaN and infinities only. Negative gains and gains above 1 are stored as given.
  if (!std::isfinite(inGain->gain)) return kResultBadValue;
  std::atomic<float>& target = inChannel == 0 ? mLeftInputGain : mRightInputGain;
  // Setting the same gain again answers kResultUnchanged, so a caller can tell a real change from
  // a repeat; a non-zero result here is not always a failure.
  if (target.load(std::memory_order_relaxed) == inGain->gain) return kResultUnchanged;
  target.store(inGain->gain, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioIOProcessor::DoSetSampleRate(UInt32) { return 0; }

// A channel other than 0 or 1 reads as 0.0, which is silence and not unity gain.
float CAudioIOProcessor::GetInputChannelGain(SInt16 inChannel) const {
  if (inChannel == 0) return mLeftInputGain.load(std::memory_order_relaxed);
  if (inChannel == 1) return mRightInputGain.load(std::memory_order_relaxed);
  return 0.0f;
}

void CAudioIOProcessor::GetInputChannelGain(float* outLeft, float* outRight) const {
  if (outLeft != nullptr) *outLeft = mLeftInputGain.load(std::memory_order_relaxed);
  if (outRight != nullptr) *outRight = mRightInputGain.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------------
// Project data

SInt16 CAudioIOProcessor::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    const SInt64 start = inStream->GetMarker();
    ThrowIfResult(CAudioGenerator::WriteProjectData(inStream, nullptr));
    WriteProjectPartHeader(*inStream);
    *inStream << mLeftInputGain.load(std::memory_order_relaxed) << mRightInputGain.load(std::memory_order_relaxed)
              << static_cast<unsigned char>(mBypass.load(std::memory_order_relaxed))
              << mBalance.load(std::memory_order_relaxed);
    // Counts from before the base's part, so it covers both. It is set only on success; after a
    // failure the caller's variable keeps its old value.
    if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
    return 0;
  });
}

SInt16 CAudioIOProcessor::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // Must come before this part's header, since the base's data lies first in the stream.
    ThrowIfResult(CAudioGenerator::ReadProjectData(inStream, nullptr));
    if (const SInt16 header = ReadProjectPartHeader(*inStream); header != 0) return header;
    float left = 0.0f, right = 0.0f, balance = 0.0f;
    unsigned char bypass = 0;
    *inStream >> left >> right >> bypass >> balance;
    // All four values are read and checked before the first is stored, so a refusal leaves them as
    // they were. The base has already taken its own data by then.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(balance)) return kResultBadValue;
    mLeftInputGain.store(left, std::memory_order_relaxed);
    mRightInputGain.store(right, std::memory_order_relaxed);
    // Sets the flag directly and not through the command, so loading a bypassed processor does not
    // clear the histories.
    SetEffectBypassFlag(bypass);
    // The result is ignored on purpose of loading: a stored balance of 1.5 becomes 1.0 and the
    // read still succeeds.
    DoSetExfBalance(balance);
    // Read back so that the GUIs get the clamped balance and not the stored one, and widened
    // because the balance command carries a double.
    double balanceMessage = GetExfBalance();
    UInt32 bypassMessage = bypass;
    BroadcastMessageToGUI(kAudioProcCmd_SetBalance, &balanceMessage, 0, true);
    BroadcastMessageToGUI(kAudioProcCmd_SetBypass, &bypassMessage, 0, true);
    BroadcastMessageToGUI(kAudioProcCmd_SetLeftInputGain, &left, 0, true);
    BroadcastMessageToGUI(kAudioProcCmd_SetRightInputGain, &right, 0, true);
    return 0;
  });
  // Set on failure too, giving the bytes consumed up to the point where reading stopped.
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Mix modes

SInt16 CAudioIOProcessor::GetMixMode(UInt32 inSourceChannels, UInt32 inProcessorChannels, UInt32 inChannelCode) {
  // Processors with neither one nor two channels get no mixing, whatever the source is.
  if (inProcessorChannels != 1 && inProcessorChannels != 2) return kMixModeAsIs;
  const bool mono = inProcessorChannels == 1;
  // A source with 0 or 1 channels counts as mono, and the channel code is not looked at.
  if (inSourceChannels <= 1) return mono ? kMixModeMonoByMono : kMixModeMonoByStereo;
  // For a stereo source, code 0 picks the left side, 1 the right, and other codes both. Code 1
  // with a mono processor gives kMixModeRightOfStereoByMono; code 2 gives
  // kMixModeBothOfStereoByMono there, but kMixModeAsIs with a stereo processor.
  switch (inChannelCode) {
    case 0:
      return mono ? kMixModeLeftOfStereoByMono : kMixModeLeftOfStereoByStereo;
    case 1:
      return mono ? kMixModeRightOfStereoByMono : kMixModeRightOfStereoByStereo;
    default:
      return mono ? kMixModeBothOfStereoByMono : kMixModeAsIs;
  }
}

// Prepares the first two channels in place by copying the chosen side over the other, so the
// samples of the side not chosen are lost. Further channels are not touched.
SInt16 CAudioIOProcessor::ProcessInputBufferByMixMode(float* const* ioBuffers, UInt32 inChannels, UInt32 inFrames,
                                                      SInt16 inMode) {
  if (ioBuffers == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (inChannels < 2) return 0;
  if (ioBuffers[0] == nullptr || ioBuffers[1] == nullptr) return static_cast<SInt16>(err_NilPointer);
  switch (inMode) {
    case kMixModeLeftOfStereoByMono:
    case kMixModeLeftOfStereoByStereo:
    case kMixModeMonoByMono:
    case kMixModeMonoByStereo:
      CopyChannel(ioBuffers[0], ioBuffers[1], inFrames);
      break;
    case kMixModeRightOfStereoByMono:
    case kMixModeRightOfStereoByStereo:
      CopyChannel(ioBuffers[1], ioBuffers[0], inFrames);
      break;
    // kMixModeBothOfStereoByMono lands here too: both sides stay as they are, and
    // ProcessOutputBufferByMixMode joins them after processing.
    default:
      break;
  }
  return 0;
}

SInt16 CAudioIOProcessor::ProcessOutputBufferByMixMode(float* const* ioBuffers, UInt32 inChannels, UInt32 inFrames,
                                                       SInt16 inMode) {
  if (ioBuffers == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (inChannels < 2) return 0;
  // Only the modes with a mono processor are folded down. The others return before the channel
  // pointers are looked at, so a null channel is no error for them.
  if (inMode != kMixModeLeftOfStereoByMono && inMode != kMixModeRightOfStereoByMono && inMode != kMixModeMonoByMono &&
      inMode != kMixModeBothOfStereoByMono)
    return 0;
  float* left = ioBuffers[0];
  const float* right = ioBuffers[1];
  if (left == nullptr || right == nullptr) return static_cast<SInt16>(err_NilPointer);
  // The average goes to the left channel only; the right keeps its samples. 0.8 and 0.4 give 0.6,
  // and two equal channels keep their level, where a plain sum would double it.
  for (UInt32 i = 0; i < inFrames; ++i) left[i] = (left[i] + right[i]) * 0.5f;
  return 0;
}
