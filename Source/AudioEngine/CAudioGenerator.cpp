/*
 * Renders and controls one node of the audio graph from two threads. The render thread enters
 * through FillAudioBuffers, which checks the request, sets up the scopes for the call and hands
 * the work to FillAudioBuffersSelf; an override there can scale its output with ApplyChannelGains
 * and report it to the meter functions, which accumulate peaks and clip runs. On the main thread
 * DoTimePoll takes and broadcasts those values, while commands change the atomic gains and
 * switches that rendering reads. A gain gesture brackets its changes with a start and an end call
 * to form one undo step. Undo and project data share the same internal data routines.
 */
#include "AudioEngine/CAudioGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioEngine/CFlushDenormalsScope.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Files/Files.h"
#include "Signal/CAmplifier.h"

std::atomic<SInt16> gVMPeakDetectionCodeID{1};

namespace {

constexpr float kGainSmoothingCutOff = 0.01f;

// Turns a returned code into a thrown one, so a body run by CatchAsResult can chain several calls
// and still answer with the first failure.
void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

// Raises an accumulated value to at least inValue; the render thread's only write of it.
template <class T>
void RaiseTo(std::atomic<T>& ioValue, T inValue) {
  T current = ioValue.load(std::memory_order_relaxed);
  // A failed exchange reloads current, so the test runs again against the newest value. With 0.5
  // stored and 0.8 arriving, a poll that zeroes the value in between makes the exchange fail; the
  // loop then compares with 0 and stores 0.8. A NaN never compares greater and is dropped.
  while (inValue > current && !ioValue.compare_exchange_weak(current, inValue, std::memory_order_relaxed)) {
  }
}

// The longest run of clipped samples of one channel, 0 unless its peak reaches the maximum threshold.
UInt32 ClipRun(const float* inSamples, SInt32 inCount, float inPeak, float inMax, float inMin, bool inInclusive) {
  // The sample scan is skipped for a block that stays under the threshold, such as a peak of 0.7
  // against 1.0. Writing the test as a negation sends a NaN peak the same way. A peak equal to the
  // maximum still goes on to the scan, where inInclusive decides whether it counts.
  if (!(inPeak >= inMax)) return 0;
  return static_cast<UInt32>(CNumericalUtilities::GetNumOfContiguePeaks(inSamples, inCount, inMax, inMin, inInclusive));
}

}  // namespace

CAudioGenerator::CAudioGenerator() {
  mIDCode = kAudioGeneratorTypeCode;
  // Running out of memory becomes the program's own error code here. If this or an Initialize
  // below throws, the destructor does not run, but the unique_ptr members still release the stages
  // already made.
  try {
    mLeftGainStage = std::make_unique<CAmplifier>();
    mRightGainStage = std::make_unique<CAmplifier>();
  } catch (const std::bad_alloc&) {
    Throw_(err_NilPointer);
  }
  ThrowIfResult(mLeftGainStage->Initialize(2, kGainSmoothingCutOff));
  ThrowIfResult(mRightGainStage->Initialize(2, kGainSmoothingCutOff));
}

CAudioGenerator::~CAudioGenerator() {
  // Stored directly instead of through StoreOnState, so no state-change hook runs during
  // destruction.
  mOn.store(0, std::memory_order_relaxed);
  Lock();  // from here on the render thread skips the generator
  if (mGainDataUndoRedoAction != nullptr) {
    CUndoRedoAction* action = mGainDataUndoRedoAction;
    // The field is emptied before the disposal, so nothing called from it can find the step still
    // pending.
    mGainDataUndoRedoAction = nullptr;
    DisposeGestureAction(action);
  }
  // The bus may still list this generator at this point. The lock taken above makes
  // FillAudioBuffers turn back before rendering could reach the chain.
  delete mAudioSendsMgr;
  mAudioSendsMgr = nullptr;
  if (mAudioManager != nullptr) {
    // The link is cleared before the call, while the auxiliary flag is still needed to tell the
    // bus which of its lists holds the generator.
    CAudioManager* bus = mAudioManager;
    mAudioManager = nullptr;
    bus->DetachAudioGenerator(this, mAudioManagerAux);
  }
}

// ---------------------------------------------------------------------------------------------------
// Rendering

SInt16 CAudioGenerator::FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                         UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  // Zeroed ahead of every early return, because callers go by the count and not by the result.
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  // Held until the function returns, so a main-thread Lock waits for the whole block and not just
  // for this check.
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  // A request for 6 channels is rendered as 2; the pointers past the second are neither checked
  // nor passed on as usable channels.
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  if (ioBuffers == nullptr) return kResultMissingObject;
  for (UInt16 channel = 0; channel < channels; ++channel)
    if (ioBuffers[channel] == nullptr) return kResultMissingObject;
  // Scope objects end in reverse order: the deferred wake of the file thread comes first, then the
  // floating-point mode is restored, and the render cycle is left last.
  const CFlushDenormalsScope floatingPointMode;
  const platform::files::DeferredWorkerWakes wakes;  // the file thread woken once, after the buffer
  // A local count gives the override a valid pointer even when the caller passed null, and lets
  // the value be checked before it is handed out.
  UInt32 delivered = 0;
  const SInt16 result =
      FillAudioBuffersSelf(inPosition, ioBuffers, channels, inFrames, &delivered, inMix, inSampleRate);
  // The count is passed on even when the result is an error. An override that claims 600 frames
  // for a request of 512 is reported as 512.
  if (outFramesDelivered != nullptr) *outFramesDelivered = std::min(delivered, inFrames);
  return result;
}

SInt16 CAudioGenerator::FillAudioBuffersSelf(UInt32, float**, UInt16, UInt32, UInt32* outFramesDelivered, UInt8,
                                             float) {
  *outFramesDelivered = 0;
  return kResultNotImplemented;
}

void CAudioGenerator::ApplyChannelGains(float* const* ioBuffers, UInt16 inChannels, UInt32 inFrames) {
  if (ioBuffers == nullptr || inChannels == 0 || inFrames == 0) return;
  // The gain is read once into a local, so the unity test and the gain stage work with the same
  // value even if the main thread changes it during the block.
  float left = mLeftGain.load(std::memory_order_relaxed);
  if (left != 1.0f && ioBuffers[0] != nullptr) mLeftGainStage->Process(ioBuffers[0], inFrames, &left);
  if (inChannels < 2) return;
  float right = mRightGain.load(std::memory_order_relaxed);
  if (right != 1.0f && ioBuffers[1] != nullptr) mRightGainStage->Process(ioBuffers[1], inFrames, &right);
}

// The right gain counts only with two channels: with left 1.0 and right 0.5 the answer is true for
// one channel and false for two.
bool CAudioGenerator::ChannelGainsAreUnity(UInt16 inChannels) const {
  return mLeftGain.load(std::memory_order_relaxed) == 1.0f &&
         (inChannels < 2 || mRightGain.load(std::memory_order_relaxed) == 1.0f);
}

void CAudioGenerator::SetLastVMeterLevels(const float* const* inBuffers, UInt16 inChannels, UInt32 inFrames) {
  if (inFrames > 0 && inBuffers != nullptr && inChannels > 0 && inBuffers[0] != nullptr) {
    // Capped before the cast because the helpers take a signed count; 3,000,000,000 frames would
    // otherwise turn negative.
    const SInt32 count = static_cast<SInt32>(std::min<UInt32>(inFrames, std::numeric_limits<SInt32>::max()));
    const float* left = inBuffers[0];
    // A second channel without a buffer is treated as silent: its peak stays 0 and RaiseLevels
    // gives it a clip run of 0.
    const float* right = inChannels >= 2 ? inBuffers[1] : nullptr;
    float leftPeak = 0.0f, rightPeak = 0.0f;
    if (right != nullptr)
      CNumericalUtilities::GetMaxAbsFVett(left, right, count, &leftPeak, &rightPeak);
    else
      leftPeak = CNumericalUtilities::GetMaxAbsFVett(left, count);
    RaiseLevels(left, right, inChannels, count, leftPeak, rightPeak);
  } else {
    // Nothing produced: the levels fall, the clip runs stay for the next publication.
    mPeakLeft.store(0.0f, std::memory_order_relaxed);
    mPeakRight.store(0.0f, std::memory_order_relaxed);
  }
  // The release store comes after the accumulators are written and pairs with the acquire load in
  // DoTimePoll, so a poll that sees 0 here also sees the levels behind it. It is cleared for
  // silence too, which lets the meters fall.
  mLevelsSent.store(0, std::memory_order_release);
}

void CAudioGenerator::SetLastVMeterLevelsFromPeaks(const float* const* inBuffers, UInt16 inChannels,
                                                   UInt32 inFrames, float inLeftPeak, float inRightPeak) {
  if (inFrames == 0 || inBuffers == nullptr || inChannels == 0 || inBuffers[0] == nullptr) {
    // Takes the nothing-produced branch of SetLastVMeterLevels, which also clears the sent flag.
    SetLastVMeterLevels(nullptr, 0, 0);
    return;
  }
  SetLastVMeterLevelsFromPeaks(inBuffers, inChannels, inFrames, inLeftPeak, inRightPeak, GetClipLevels());
}

void CAudioGenerator::SetLastVMeterLevelsFromPeaks(const float* const* inBuffers, UInt16 inChannels,
                                                   UInt32 inFrames, float inLeftPeak, float inRightPeak,
                                                   const ClipLevels& inLevels) {
  // Tested again because callers that already hold the clip levels enter here directly.
  if (inFrames == 0 || inBuffers == nullptr || inChannels == 0 || inBuffers[0] == nullptr) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return;
  }
  const SInt32 count = static_cast<SInt32>(std::min<UInt32>(inFrames, std::numeric_limits<SInt32>::max()));
  const float* right = inChannels >= 2 ? inBuffers[1] : nullptr;
  // Without a right buffer the caller's right peak is ignored and 0 used. For a single channel
  // RaiseLevels then replaces that 0 with the left peak.
  RaiseLevels(inBuffers[0], right, inChannels, count, inLeftPeak, right != nullptr ? inRightPeak : 0.0f, inLevels);
  mLevelsSent.store(0, std::memory_order_release);
}

void CAudioGenerator::AddIntoAndSetLastVMeterLevels(const float* const* inBuffers, float* const* ioMix,
                                                    UInt16 inChannels, UInt32 inFrames, float* outPeaks) {
  // Needs room for two values whatever the channel count. Both are set before the early return, so
  // a caller reads 0 when nothing was added.
  if (outPeaks != nullptr) outPeaks[0] = outPeaks[1] = 0.0f;
  if (inFrames == 0 || inBuffers == nullptr || inChannels == 0 || inBuffers[0] == nullptr || ioMix == nullptr) {
    SetLastVMeterLevels(nullptr, 0, 0);  // nothing to add
    return;
  }
  const SInt32 count = static_cast<SInt32>(std::min<UInt32>(inFrames, std::numeric_limits<SInt32>::max()));
  const float* left = inBuffers[0];
  const float* right = inChannels >= 2 ? inBuffers[1] : nullptr;
  // From here on ioMix must hold a buffer for each input channel that is added; unlike the input's
  // right buffer, its entries are not tested for null.
  const float leftPeak = CNumericalUtilities::AddSamplesGetMaxAbs(left, ioMix[0], count);
  const float rightPeak = right != nullptr ? CNumericalUtilities::AddSamplesGetMaxAbs(right, ioMix[1], count) : 0.0f;
  // Channels past the second are mixed in, but their peaks are dropped since the meters have two
  // sides.
  for (UInt16 c = 2; c < inChannels; ++c) CNumericalUtilities::AddSamplesGetMaxAbs(inBuffers[c], ioMix[c], count);
  if (outPeaks != nullptr) outPeaks[0] = leftPeak, outPeaks[1] = rightPeak;
  // The clip runs are searched in the generator's own buffers, not in the mix, so a neighbour on
  // the same bus does not light this meter.
  RaiseLevels(left, right, inChannels, count, leftPeak, rightPeak);
  mLevelsSent.store(0, std::memory_order_release);
}

void CAudioGenerator::RaiseLevels(const float* inLeft, const float* inRight, UInt16 inChannels, SInt32 inCount,
                                  float inLeftPeak, float inRightPeak) {
  RaiseLevels(inLeft, inRight, inChannels, inCount, inLeftPeak, inRightPeak, GetClipLevels());
}

void CAudioGenerator::RaiseLevels(const float* inLeft, const float* inRight, UInt16 inChannels, SInt32 inCount,
                                  float inLeftPeak, float inRightPeak, const ClipLevels& inLevels) {
  const float high = inLevels.high;
  const float low = inLevels.low;
  // Read once per block, so both channels are judged by the same rule even if the preference
  // changes meanwhile.
  const bool inclusive = gVMPeakDetectionCodeID.load(std::memory_order_relaxed) == 0;
  float rightPeak = inRightPeak;
  const UInt32 leftRun = ClipRun(inLeft, inCount, inLeftPeak, high, low, inclusive);
  // A mono block drives both meters: a left peak of 0.8 with a clip run of 3 is recorded as 0.8
  // and 3 on the right as well. With two channels the right side keeps its own values.
  UInt32 rightRun = leftRun;
  if (inChannels >= 2)
    rightRun = inRight != nullptr ? ClipRun(inRight, inCount, inRightPeak, high, low, inclusive) : 0;
  else
    rightPeak = inLeftPeak;
  // Raised, not stored, because several blocks can arrive between two polls: peaks of 0.3, 0.9 and
  // 0.5 leave 0.9 for the next publication.
  RaiseTo(mPeakLeft, inLeftPeak);
  RaiseTo(mPeakRight, rightPeak);
  RaiseTo(mClipRunLeft, leftRun);
  RaiseTo(mClipRunRight, rightRun);
}

// ---------------------------------------------------------------------------------------------------
// Meters on the main thread

void CAudioGenerator::DoTimePoll(EventRecord*) {
  if (mLevelsSent.load(std::memory_order_acquire) != 0) return;
  // Silence is published once and then no more. After a level of 0.4, a silent block still gets
  // through because the last message was not zero; the following polls find zeros on both sides
  // and return.
  if (mVMeterMsg.leftLevel == 0.0f && mVMeterMsg.rightLevel == 0.0f &&
      mPeakLeft.load(std::memory_order_relaxed) == 0.0f && mPeakRight.load(std::memory_order_relaxed) == 0.0f)
    return;
  // Marked sent before the values are taken: levels that arrive meanwhile clear the mark again and wait
  // for the next poll.
  mLevelsSent.store(1, std::memory_order_seq_cst);
  // Each exchange reads and zeroes in one step, so a peak raised at that moment is either taken
  // now or kept for the next poll. The four values are taken separately, so one block's peak and
  // clip run may land in two different publications.
  const float leftPeak = mPeakLeft.exchange(0.0f, std::memory_order_acq_rel);
  const float rightPeak = mPeakRight.exchange(0.0f, std::memory_order_acq_rel);
  const UInt32 leftRun = mClipRunLeft.exchange(0, std::memory_order_acq_rel);
  const UInt32 rightRun = mClipRunRight.exchange(0, std::memory_order_acq_rel);
  // The values just taken are dropped, so what was accumulated before the discharge does not
  // reappear in a later message.
  if (mDischargeRequest != 0) {
    mVMeterMsg = VMeterMsg{};
    mVMeterMsg.leftReset = mVMeterMsg.rightReset = 1;
    mDischargeRequest = 0;
  } else {
    mVMeterMsg.leftLevel = leftPeak;
    mVMeterMsg.rightLevel = rightPeak;
    mVMeterMsg.leftClipRun = leftRun;
    mVMeterMsg.rightClipRun = rightRun;
    mVMeterMsg.leftReset = mVMeterMsg.rightReset = 0;
  }
  // The message points at the member itself, which keeps these values until a later poll publishes
  // again.
  BroadcastMessageToGUI(kAudioGenMsg_VMeter, &mVMeterMsg, 0, true);
}

SInt16 CAudioGenerator::DoDischargeVMeters() {
  // Only leaves a request. DoTimePoll acts on it when it next publishes, so the accumulators are
  // emptied in one place.
  mDischargeRequest = 1;
  return 0;
}

void CAudioGenerator::SetVMPeakDetectionCodeID(SInt16 inCode) {
  gVMPeakDetectionCodeID.store(inCode, std::memory_order_relaxed);
}

SInt16 CAudioGenerator::GetVMPeakDetectionCodeID() { return gVMPeakDetectionCodeID.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------------------------------------------
// Commands and state

SInt16 CAudioGenerator::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kAudioGenCmd_StartMoveLeftGain:
      return DoStartMoveGainCntrl(0);
    case kAudioGenCmd_StartMoveRightGain:
      return DoStartMoveGainCntrl(1);
    case kAudioGenCmd_SetLeftGain:
      // The null test here answers 0 before DoSetChannelGain is reached; its own err_NilPointer
      // answer is for direct callers.
      return ioParam != nullptr ? DoSetChannelGain(static_cast<const SetGainMsg*>(ioParam), 0) : 0;
    case kAudioGenCmd_SetRightGain:
      return ioParam != nullptr ? DoSetChannelGain(static_cast<const SetGainMsg*>(ioParam), 1) : 0;
    case kAudioGenCmd_EndMoveLeftGain:
      return DoEndMoveGainCntrl(0);
    case kAudioGenCmd_EndMoveRightGain:
      return DoEndMoveGainCntrl(1);
    case kAudioGenCmd_TurnOn:
      return ioParam != nullptr ? DoTurnOn(*static_cast<const UInt8*>(ioParam)) : 0;
    case kAudioGenCmd_DischargeVMeters:
      return DoDischargeVMeters();
    case kAudioGenCmd_SetSendsOn:
      return ioParam != nullptr ? DoSetSendsOn(*static_cast<const UInt8*>(ioParam)) : 0;
    case kAudioGenCmd_ResetToDefaults:
      return DoResetToDefaults();
    case kAudioGenCmd_ClearAllSendsEffects:
      return DoClearAllSendsEffects();
    default:
      return CManager::DoCommandSelf(inCommand, ioParam);
  }
}

Boolean CAudioGenerator::IsAudioGeneratorOn() const { return mOn.load(std::memory_order_relaxed) != 0; }

SInt16 CAudioGenerator::DoTurnOn(UInt8 inOn) {
  StoreOnState(inOn);
  return 0;
}

void CAudioGenerator::StoreOnState(UInt8 inOn) {
  // The exchange returns the former value while storing the new one, so the hook already sees the
  // new state. Only the change between zero and non-zero counts: 0 to 1 calls the hook, 1 to 2
  // does not.
  const UInt8 was = mOn.exchange(inOn, std::memory_order_relaxed);
  if ((was != 0) != (inOn != 0)) DoOnStateChangedSelf(inOn != 0);
}

void CAudioGenerator::DoOnStateChangedSelf(Boolean) {}

Boolean CAudioGenerator::IsDirty() { return false; }
// Both thresholds are asked for on the render thread through GetClipLevels, so an override must
// not lock, allocate or wait.
float CAudioGenerator::GetClipMaxSignalLevel() { return 1.0f; }
float CAudioGenerator::GetClipMinSignalLevel() { return -1.0f; }
UInt32 CAudioGenerator::GetSamplePosition() { return 0; }
CAudioSendsMgr* CAudioGenerator::GetAudioSendsManager() { return mAudioSendsMgr; }
UInt32 CAudioGenerator::GetNumOfInsertEffects() {
  return mAudioSendsMgr != nullptr ? mAudioSendsMgr->GetNumOfEffects() : 0;
}
Boolean CAudioGenerator::IsSendsManagerOn() const { return mSendsOn.load(std::memory_order_relaxed) != 0; }

SInt16 CAudioGenerator::DoSetSendsOn(UInt8 inOn) {
  mSendsOn.store(inOn, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioGenerator::DoClearAllSendsEffects() {
  if (mAudioSendsMgr == nullptr) return kResultMissingObject;
  return mAudioSendsMgr->DoCommand(kSendsMgrCmd_ClearAllEffects, nullptr);
}

void CAudioGenerator::SetAudioSendsManager(CAudioSendsMgr* inChain) {
  const LockGuard lock(*this);
  // Without this test, handing in the present chain would delete it and then keep the dangling
  // pointer.
  if (inChain == mAudioSendsMgr) return;
  delete mAudioSendsMgr;
  mAudioSendsMgr = inChain;
}

SInt16 CAudioGenerator::SetAudioManager(CAudioManager* inBus, UInt8 inAux) {
  SInt16 result = 0;
  // A refused detach skips the attach below, so the new bus is not joined while the old one may
  // still list the generator.
  if (mAudioManager != nullptr) result = mAudioManager->DetachAudioGenerator(this, mAudioManagerAux);
  if (result == 0 && inBus != nullptr) {
    result = inBus->AttachAudioGenerator(this, inAux);
    if (result == 0) {
      // The links are set only after the bus has accepted the generator, since the destructor and
      // the next call use them to detach.
      mAudioManager = inBus;
      mAudioManagerAux = inAux;
      return 0;
    }
  }
  // Reached after a failed detach, a failed attach or a null bus; only the last, with a clean
  // detach, answers 0 and logs nothing.
  mAudioManager = nullptr;
  mAudioManagerAux = 0;
  if (result != 0) DoErrorDebug("CAudioGenerator::SetAudioManager FAILED", result);
  return result;
}

SInt16 CAudioGenerator::DoResetToDefaults() {
  // Stored without comparing, so the answer is 0 even when both gains were already 1.0 and the
  // command still counts as done.
  mLeftGain.store(1.0f, std::memory_order_relaxed);
  mRightGain.store(1.0f, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioGenerator::DoSetChannelGain(const SetGainMsg* inGain, SInt16 inChannel) {
  if (inGain == nullptr) return static_cast<SInt16>(err_NilPointer);
  const float gain = inGain->gain;
  // Refused before anything is stored, so a NaN or infinity cannot reach the gain stages by this
  // route; ReadInternalDataFromStream applies the same rule to stored data.
  if (!std::isfinite(gain)) return kResultBadValue;
  if (inChannel == 0 || inChannel == 1) {
    std::atomic<float>& target = inChannel == 0 ? mLeftGain : mRightGain;
    // An exact comparison: only the identical value counts as unchanged. The path for both
    // channels below makes no such test.
    if (target.load(std::memory_order_relaxed) == gain) return kResultUnchanged;
    target.store(gain, std::memory_order_relaxed);
    return 0;
  }
  mLeftGain.store(gain, std::memory_order_relaxed);
  mRightGain.store(gain, std::memory_order_relaxed);
  return 0;
}

float CAudioGenerator::GetChannelGain(SInt16 inChannel) const {
  if (inChannel == 0) return mLeftGain.load(std::memory_order_relaxed);
  if (inChannel == 1) return mRightGain.load(std::memory_order_relaxed);
  return 0.0f;
}

void CAudioGenerator::GetChannelGain(float* outLeft, float* outRight) const {
  if (outLeft != nullptr) *outLeft = mLeftGain.load(std::memory_order_relaxed);
  if (outRight != nullptr) *outRight = mRightGain.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------------
// Gain gestures

SInt16 CAudioGenerator::DoStartMoveGainCntrl(SInt16 inChannel) {
  CUndoRedoManager* history = GetUndoRedoManager();
  if (history == nullptr) return kResultUnchanged;
  SInt16 result = 0;
  // The start value is kept without its channel, so the matching DoEndMoveGainCntrl must name the
  // same channel.
  if (inChannel == 0 || inChannel == 1)
    mGainAtGestureStart = GetChannelGain(inChannel);
  else
    result = kResultBadValue;
  // Both channels share one slot for a pending step. Starting a right gesture while a left one is
  // open therefore discards the left one's step.
  if (mGainDataUndoRedoAction != nullptr) {
    DoErrorDebug("CAudioGenerator::DoStartMoveGainCntrl: a gesture is pending", 0);
    CUndoRedoAction* pending = mGainDataUndoRedoAction;
    mGainDataUndoRedoAction = nullptr;
    DisposeGestureAction(pending);
  }
  CUndoRedoAction* action = nullptr;
  // The step has to be prepared before the first gain change of the gesture, because it must hold
  // the state that an undo returns to.
  const SInt16 prepared =
      history->PrepareUndo(&action, static_cast<SInt16>(kGainChangeUndoNameIndex), kGainChangeUndoActionID, 0, nullptr);
  mGainDataUndoRedoAction = action;
  if (prepared != 0) {
    DoErrorDebug("CAudioGenerator::DoStartMoveGainCntrl FAILED", prepared);
    return prepared;
  }
  return result;
}

SInt16 CAudioGenerator::DoEndMoveGainCntrl(SInt16 inChannel) {
  CUndoRedoAction* action = mGainDataUndoRedoAction;
  // Emptied first, so no exit below leaves a pending step behind and a second end call simply
  // answers 0.
  mGainDataUndoRedoAction = nullptr;
  CUndoRedoManager* history = GetUndoRedoManager();
  if (action == nullptr || history == nullptr) {
    if (action != nullptr) DisposeGestureAction(action);
    return 0;
  }
  if (inChannel != 0 && inChannel != 1) {
    history->DisposeUndoRedoAction(&action);
    return kResultBadValue;
  }
  // Only the start and end values matter: a gain moved from 0.5 to 0.8 and back to 0.5 leaves no
  // step in the history.
  if (GetChannelGain(inChannel) == mGainAtGestureStart) {
    history->DisposeUndoRedoAction(&action);
    return 0;
  }
  // The record carries the step to the history, and no pointer to it is kept here afterwards.
  UndoRedoActionRecord record;
  record.action = action;
  return history->DoCommand(kUndoRedoCmd_AddAction, &record);
}

// The pointer is a copy, so disposing of it does not clear the caller's variable; callers empty
// mGainDataUndoRedoAction beforehand.
void CAudioGenerator::DisposeGestureAction(CUndoRedoAction* inAction) {
  if (inAction == nullptr) return;
  if (CUndoRedoManager* history = GetUndoRedoManager()) {
    history->DisposeUndoRedoAction(&inAction);
  } else {
    // The history went away during the gesture: the step is nobody's; its temporary file goes with it.
    delete inAction;
  }
}

// ---------------------------------------------------------------------------------------------------
// Undo data

SInt16 CAudioGenerator::PrepareUndoSelf(CUndoRedoAction* inAction) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    // The block's length is not known yet. Its position is remembered, a four-byte zero holds the
    // place, and UpdateBlockLength gets the position once the data is written.
    const UInt32 lengthField = static_cast<UInt32>(stream->GetMarker());
    *stream << static_cast<SInt32>(0);
    ThrowIfResult(PrepareFullDataUndoSelf(inAction, stream));
    return UpdateBlockLength(stream, lengthField);
  });
}

SInt16 CAudioGenerator::DoUndoSelf(CUndoRedoAction* inAction) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    // The length field is not read here, so the stream must already stand just behind it, at the
    // first byte of the data.
    ThrowIfResult(DoFullDataUndoSelf(inAction, stream));
    // A failed restore throws past this line, so the message goes out only when the state is
    // really back.
    DoCommand(0, kAudioGenMsg_UndoRestored, inAction, true, false);
    return 0;
  });
}

// An override that adds data needs a matching DoFullDataUndoSelf that reads the same fields in the
// same order.
SInt16 CAudioGenerator::PrepareFullDataUndoSelf(CUndoRedoAction*, CXStream* inStream) {
  return WriteInternalDataToStream(inStream);
}

SInt16 CAudioGenerator::DoFullDataUndoSelf(CUndoRedoAction*, CXStream* inStream) {
  return ReadInternalDataFromStream(inStream);
}

SInt16 CAudioGenerator::WriteInternalDataToStream(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    // Writes nine bytes: one for the on flag and four for each gain. ReadInternalDataFromStream
    // must keep the same order and widths, as both undo steps and projects depend on them.
    ThrowIfNil_(inStream);
    *inStream << static_cast<unsigned char>(mOn.load(std::memory_order_relaxed))
              << mLeftGain.load(std::memory_order_relaxed) << mRightGain.load(std::memory_order_relaxed);
    return 0;
  });
}

SInt16 CAudioGenerator::ReadInternalDataFromStream(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // Everything is read into locals and checked first, so a stream that ends early or a bad gain
    // leaves the generator untouched.
    unsigned char on = 0;
    float left = 0.0f, right = 0.0f;
    *inStream >> on >> left >> right;
    if (!std::isfinite(left) || !std::isfinite(right)) return kResultBadValue;
    // The state hook runs before the gains are stored, so an override of DoOnStateChangedSelf
    // called from here still sees the former gains.
    StoreOnState(on);
    mLeftGain.store(left, std::memory_order_relaxed);
    mRightGain.store(right, std::memory_order_relaxed);
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Project data

void CAudioGenerator::WriteProjectPartHeader(CXStream& ioStream) {
  ioStream << static_cast<SInt32>(GetProjectClientIDCode()) << GetProjectVersion();
}

SInt16 CAudioGenerator::ReadProjectPartHeader(CXStream& ioStream) {
  UInt32 type = 0;
  ioStream >> type;
  // The type is judged before the version is read, so a refusal here leaves the stream four bytes
  // on, and a refused version eight.
  if (type != GetProjectClientIDCode()) return kResultProjectDataOtherType;
  float version = 0.0f;
  ioStream >> version;
  // Older data is accepted: with an own version of 1.1, a stored 1.0 passes and 1.2 is refused.
  if (!(version <= GetProjectVersion())) return kResultProjectDataNewerVersion;  // NaN refused too
  return 0;
}

bool CAudioGenerator::IsSameProjectVersion(float inStored, float inOwn) {
  UInt32 stored = 0, own = 0;
  // Comparing the copied bits makes equality strict: 0.0 and -0.0 differ, while a NaN matches the
  // same NaN.
  std::memcpy(&stored, &inStored, sizeof stored);
  std::memcpy(&own, &inOwn, sizeof own);
  return stored == own;
}

SInt16 CAudioGenerator::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    const SInt64 start = inStream->GetMarker();
    WriteProjectPartHeader(*inStream);
    ThrowIfResult(WriteInternalDataToStream(inStream));
    if (mAudioSendsMgr != nullptr) ThrowIfResult(mAudioSendsMgr->WriteProjectData(inStream, nullptr));
    // The marker difference covers the chain's data too, which is why the chain is given no length
    // pointer. With these base routines and no chain it is 17: 4 for the type, 4 for the version
    // and 9 of internal data.
    if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
    return 0;
  });
}

SInt16 CAudioGenerator::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  // Taken outside the guarded body so the length can still be worked out after a failure.
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // Returned before any state is touched or any GUI is told.
    if (const SInt16 header = ReadProjectPartHeader(*inStream); header != 0) return header;
    ThrowIfResult(ReadInternalDataFromStream(inStream));
    // The three values are read back from the members after the load and sent as pointers to
    // locals, so a receiver must read them during the call.
    UInt32 on = mOn.load(std::memory_order_relaxed);
    float left = mLeftGain.load(std::memory_order_relaxed);
    float right = mRightGain.load(std::memory_order_relaxed);
    BroadcastMessageToGUI(kAudioGenCmd_TurnOn, &on, 0, true);
    BroadcastMessageToGUI(kAudioGenCmd_SetLeftGain, &left, 0, true);
    BroadcastMessageToGUI(kAudioGenCmd_SetRightGain, &right, 0, true);
    // The chain's data is read only if a chain exists now, so a subclass must have made it before
    // loading. If the chain refuses its data, the gains and on state loaded above stay.
    if (mAudioSendsMgr != nullptr) return mAudioSendsMgr->ReadProjectData(inStream, nullptr);
    return 0;
  });
  // Reports how far the stream moved even when the data was refused; a foreign type code gives 4.
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}
