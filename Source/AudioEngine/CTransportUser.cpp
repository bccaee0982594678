/*
 * Turns numbered transport commands into changes of a small state machine whose state, direction,
 * cycle and cut-off are atomics that another thread can read without a lock. DoCommandSelf picks
 * an operation, which stores the previous, current and requested states and, for play and winding,
 * the direction. A renderer sets the requested state alone; the next DoTimePoll finds it unlike
 * the current state and issues the matching command, so that playback that ran out stops by the
 * same path as a commanded stop. Moving to a position is left to virtual hooks. The last two
 * methods resample and filter with objects handed over through SetResampler and SetFilters.
 */
#include "AudioEngine/CTransportUser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Errors/CAppError.h"
#include "Signal/CLinearResampler.h"
#include "Signal/CStateVariableFilter.h"

std::atomic<UInt8> gReturnToStartPositionOnStopFlag{1};

// Defined here and not in the header because the unique_ptr members point to classes that the
// header only declares; deleting them needs the complete types included above.
CTransportUser::CTransportUser() = default;

CTransportUser::~CTransportUser() {
  Lock();  // the render cycle inside has left before the processing objects go
  mResampler.reset();
  mLeftFilter.reset();
  mRightFilter.reset();
}

void CTransportUser::SetReturnToStartPositionOnStopFlag(UInt8 inFlag) {
  gReturnToStartPositionOnStopFlag.store(inFlag, std::memory_order_relaxed);
}

UInt8 CTransportUser::GetReturnToStartPositionOnStopFlag() {
  return gReturnToStartPositionOnStopFlag.load(std::memory_order_relaxed);
}

void CTransportUser::SetResampler(std::unique_ptr<CLinearResampler> inResampler) {
  mResampler = std::move(inResampler);
}

void CTransportUser::SetFilters(std::unique_ptr<CStateVariableFilter> inLeft,
                                std::unique_ptr<CStateVariableFilter> inRight) {
  mLeftFilter = std::move(inLeft);
  mRightFilter = std::move(inRight);
}

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CTransportUser::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // ioParam carries no type, so the caller must pass a pointer to exactly what the command reads:
  // a UInt8 for 131, a UInt32 for 135, a float for 143. The remaining commands handled here ignore
  // it.
  switch (inCommand) {
    case kTransportCmd_PlayForward:
      return DoPlay(1);
    case kTransportCmd_PlayBackward:
      return DoPlay(-1);
    case kTransportCmd_Stop:
      return DoStop();
    case kTransportCmd_Record:
      return DoRec();
    case kTransportCmd_StartFastForward:
      return DoStartFastForward();
    case kTransportCmd_StopFastForward:
      return DoStopFastForward();
    case kTransportCmd_StartFastBackward:
      return DoStartFastBackward();
    case kTransportCmd_StopFastBackward:
      return DoStopFastBackward();
    case kTransportCmd_Scrub:
      return DoAudioScrub();
    case kTransportCmd_SetCycleOnOff:
      return ioParam != nullptr ? DoSetCycleOnOff(*static_cast<const UInt8*>(ioParam)) : 0;
    case kTransportCmd_Pause:
      return DoPause();
    case kTransportCmd_SwitchPlayState:
      return DoSwitchPlayState();
    case kTransportCmd_SwitchPauseState:
      return DoSwitchPauseState();
    case kTransportCmd_GoTo:
      return ioParam != nullptr ? DoGoTo(*static_cast<const UInt32*>(ioParam)) : 0;
    case kTransportCmd_GoToNextMarker:
      return DoGoToNextMarker();
    case kTransportCmd_GoToPrevMarker:
      return DoGoToPrevMarker();
    case kTransportCmd_GoToStart:
      return DoGoToStart();
    case kTransportCmd_GoToEnd:
      return DoGoToEnd();
    case kTransportCmd_GoToLoopStart:
      return DoGoToLoopStart();
    case kTransportCmd_GoToLoopEnd:
      return DoGoToLoopEnd();
    case kTransportCmd_SetLPCutOffFreq:
      return ioParam != nullptr ? DoSetLPCutOffFreq(*static_cast<const float*>(ioParam)) : 0;
    case kTransportCmd_StoreStartPosition:
      // The position comes from the virtual hook, so a class that does not override it stores 0
      // here. DoStop later goes back to this frame.
      mLastStartPlayPosition = GetCurrentRelativePosition();
      return 0;
    case kTransportCmd_UpdateCycleMode:
      return DoUpdateCycleMode();
    default:
      return CAudioGenerator::DoCommandSelf(inCommand, ioParam);
  }
}

void CTransportUser::DoTimePoll(EventRecord* inEvent) {
  CAudioGenerator::DoTimePoll(inEvent);
  ApplyRequestedPlayingState();
}

void CTransportUser::ApplyRequestedPlayingState() {
  const SInt16 requested = mRequestedState.load(std::memory_order_acquire);
  // The operations below store the same value in both states, so they differ once the renderer has
  // asked for a change. Acquire pairs with the release in RequestPlayingState: what the renderer
  // wrote before its request is visible here. With current 1 and requested 0, command 123 is
  // issued; DoStop then makes both 0 and the next poll finds nothing to do.
  if (requested != mCurrentState.load(std::memory_order_relaxed)) SetPlayingState(requested);
}

SInt16 CTransportUser::SetPlayingState(SInt16 inState) {
  SInt32 command = 0;
  switch (inState) {
    case kTransportStopped:
      command = kTransportCmd_Stop;
      break;
    case kTransportPlaying:
      // State 1 does not say which way playback runs, so the direction chooses between 121 and
      // 122; a fixed 121 would turn backward playback round.
      command = mCurrentDirection.load(std::memory_order_relaxed) == 1 ? kTransportCmd_PlayForward
                                                                       : kTransportCmd_PlayBackward;
      break;
    case kTransportFastForward:
      command = kTransportCmd_StartFastForward;
      break;
    case kTransportFastBackward:
      command = kTransportCmd_StartFastBackward;
      break;
    case kTransportScrubbing:
      command = kTransportCmd_Scrub;
      break;
    case kTransportRecording:
      command = kTransportCmd_Record;
      break;
    case kTransportPaused:
      command = kTransportCmd_Pause;
      break;
    default:
      return 0;
  }
  // The command is issued instead of calling the operation directly, so that a change asked for by
  // the renderer is announced like one made by a user.
  return DoCommand(command, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Queries and the cycle

SInt16 CTransportUser::GetPlayingState() const { return mCurrentState.load(std::memory_order_relaxed); }
SInt16 CTransportUser::GetPlaybackDirection() const { return mCurrentDirection.load(std::memory_order_relaxed); }
SInt16 CTransportUser::GetCycleMode() const { return mCycleMode.load(std::memory_order_relaxed); }
Boolean CTransportUser::IsCycleON() const { return mCycleOn.load(std::memory_order_relaxed) != 0; }
UInt32 CTransportUser::GetLastStartPlayPosition() const { return mLastStartPlayPosition; }
UInt32 CTransportUser::GetCurrentRelativePosition() { return 0; }

// Either pointer may be null when the caller wants only the other frame or just the mode.
SInt16 CTransportUser::GetCycle(UInt32* outStart, UInt32* outEnd) const {
  if (outStart != nullptr) *outStart = mCycleStart.load(std::memory_order_relaxed);
  if (outEnd != nullptr) *outEnd = mCycleEnd.load(std::memory_order_relaxed);
  return mCycleMode.load(std::memory_order_relaxed);
}

// The on/off switch is separate: setting a mode and range leaves mCycleOn as it was, and IsCycleON
// does not look at the mode.
SInt16 CTransportUser::SetCycleMode(SInt16 inMode, UInt32 inStart, UInt32 inEnd) {
  mCycleStart.store(inStart, std::memory_order_relaxed);
  mCycleEnd.store(inEnd, std::memory_order_relaxed);
  mCycleMode.store(inMode, std::memory_order_relaxed);
  return 0;
}

SInt16 CTransportUser::DoSetCycleOnOff(UInt8 inOn) {
  // The byte is kept as given; IsCycleON compares it with 0, so 2 counts as on just as 1 does.
  mCycleOn.store(inOn, std::memory_order_relaxed);
  return 0;
}

SInt16 CTransportUser::DoSetCycleON() {
  // The command takes its value by address, so the value needs a variable that lives until
  // DoCommand returns.
  UInt8 on = 1;
  return DoCommand(kTransportCmd_SetCycleOnOff, &on);
}

SInt16 CTransportUser::DoSetCycleOFF() {
  UInt8 off = 0;
  return DoCommand(kTransportCmd_SetCycleOnOff, &off);
}

SInt16 CTransportUser::DoSetLPCutOffFreq(float inCutOff) {
  // Written as a negated "less than" because a comparison with NaN is false: NaN is refused along
  // with 0.5 and above, while 0.49 passes. A refused value leaves the earlier cut-off in place.
  if (!(inCutOff < 0.5f)) {
    DoErrorDebug("Error in DoSetLPCutOffFreq", kTransportCutOffTooHigh);
    return kTransportCutOffTooHigh;
  }
  mLPCutOff.store(inCutOff, std::memory_order_relaxed);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The state machine (main thread)

SInt16 CTransportUser::DoPlay(SInt32 inDirection) {
  // The old state has to be copied before the next line overwrites it. The last start-play
  // position is not touched here; command 145 or SetLastStartPlayPosition records it.
  mPreviousState.store(mCurrentState.load(std::memory_order_relaxed), std::memory_order_relaxed);
  mCurrentState.store(kTransportPlaying, std::memory_order_relaxed);
  mPreviousDirection.store(mCurrentDirection.load(std::memory_order_relaxed), std::memory_order_relaxed);
  mRequestedState.store(kTransportPlaying, std::memory_order_release);
  // Reduced to exactly 1 or -1, since SetPlayingState compares the direction with 1.
  mCurrentDirection.store(inDirection < 0 ? -1 : 1, std::memory_order_relaxed);
  return 0;
}

// The flag is read anew at each such stop, so a change made during playback already counts for the
// stop that ends it.
SInt16 CTransportUser::DoStop() { return DoStop(GetReturnToStartPositionOnStopFlag()); }

SInt16 CTransportUser::DoStop(UInt8 inReturnToStart) {
  // Kept in a local because the choice of position below depends on the state before the stop,
  // which the stores overwrite.
  const SInt16 was = mCurrentState.load(std::memory_order_relaxed);
  mPreviousState.store(was, std::memory_order_relaxed);
  mRequestedState.store(kTransportStopped, std::memory_order_release);
  mCurrentState.store(kTransportStopped, std::memory_order_relaxed);
  // Two stops in a row therefore go to the beginning: with playback started at frame 44100 and the
  // flag set, the first calls DoGoTo(44100) and the second DoGoTo(0). The state is already 0 when
  // the hook runs, and the hook's answer becomes the answer of the stop.
  if (was == kTransportStopped) return DoGoTo(0);
  if (was == kTransportPlaying && inReturnToStart != 0) return DoGoTo(mLastStartPlayPosition);
  return 0;
}

namespace {

// previous = current; requested and current = the state.
void EnterState(std::atomic<SInt16>& ioPrevious, std::atomic<SInt16>& ioCurrent, std::atomic<SInt16>& ioRequested,
                SInt16 inState) {
  // Must come first, or the previous state would become the new one and the end of winding would
  // lose what to go back to. The direction is not part of this step, so pausing, scrubbing and
  // recording keep it.
  ioPrevious.store(ioCurrent.load(std::memory_order_relaxed), std::memory_order_relaxed);
  ioRequested.store(inState, std::memory_order_release);
  ioCurrent.store(inState, std::memory_order_relaxed);
}

}  // namespace

SInt16 CTransportUser::DoPause() {
  EnterState(mPreviousState, mCurrentState, mRequestedState, kTransportPaused);
  return 0;
}

SInt16 CTransportUser::DoAudioScrub() {
  EnterState(mPreviousState, mCurrentState, mRequestedState, kTransportScrubbing);
  return 0;
}

SInt16 CTransportUser::DoRec() {
  EnterState(mPreviousState, mCurrentState, mRequestedState, kTransportRecording);
  return 0;
}

SInt16 CTransportUser::DoStartFastForward() { return StartWinding(kTransportFastForward, 1); }
SInt16 CTransportUser::DoStartFastBackward() { return StartWinding(kTransportFastBackward, -1); }
SInt16 CTransportUser::DoStopFastForward() { return StopWinding(kTransportFastBackward); }
SInt16 CTransportUser::DoStopFastBackward() { return StopWinding(kTransportFastForward); }

SInt16 CTransportUser::StartWinding(SInt16 inState, SInt16 inDirection) {
  // Without this return a repeated start would store the winding state as its own previous state,
  // and StopWinding would then find no case to go back to.
  if (mCurrentState.load(std::memory_order_relaxed) == inState) return 0;
  mPreviousState.store(mCurrentState.load(std::memory_order_relaxed), std::memory_order_relaxed);
  mPreviousDirection.store(mCurrentDirection.load(std::memory_order_relaxed), std::memory_order_relaxed);
  mCurrentState.store(inState, std::memory_order_relaxed);
  mCurrentDirection.store(inDirection, std::memory_order_relaxed);
  // Stored last with release, so that a thread that reads this value with acquire also sees the
  // new state and direction.
  mRequestedState.store(inState, std::memory_order_release);
  return 0;
}

SInt16 CTransportUser::StopWinding(SInt16 inOtherWinding) {
  // Example: playback runs backward (state 1, direction -1) and fast forward makes that state 2,
  // direction 1, with 1 and -1 kept as previous. The stop restores -1 first and then calls
  // DoPlay(-1), which copies the restored direction into the previous one as well.
  const SInt16 direction = mPreviousDirection.load(std::memory_order_relaxed);
  mCurrentDirection.store(direction, std::memory_order_relaxed);
  const SInt16 previous = mPreviousState.load(std::memory_order_relaxed);
  if (previous == inOtherWinding)
    return inOtherWinding == kTransportFastForward ? DoStartFastForward() : DoStartFastBackward();
  switch (previous) {
    // The current state is still the winding one when DoStop reads it, so neither of its jumps
    // applies and the transport stays at the frame that winding reached.
    case kTransportStopped:
      return DoStop();
    case kTransportPlaying:
      return DoPlay(direction);
    case kTransportScrubbing:
      return DoAudioScrub();
    case kTransportPaused:
      return DoPause();
    default:
      return 0;  // still winding
  }
}

SInt16 CTransportUser::DoSwitchPlayState() {
  const SInt16 state = mCurrentState.load(std::memory_order_relaxed);
  // Playing, winding, scrubbing and recording all count as running, so the toggle stops them. From
  // a pause it issues 121, which plays forward even if playback ran backward before.
  const bool idle = state == kTransportStopped || state == kTransportPaused;
  return DoCommand(idle ? kTransportCmd_PlayForward : kTransportCmd_Stop, nullptr);
}

SInt16 CTransportUser::DoSwitchPauseState() {
  // From stopped the pause toggle starts playback instead of entering a pause.
  const SInt16 state = mCurrentState.load(std::memory_order_relaxed);
  const bool idle = state == kTransportStopped || state == kTransportPaused;
  return DoCommand(idle ? kTransportCmd_PlayForward : kTransportCmd_Pause, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Positioning hooks

SInt16 CTransportUser::DoUpdateCycleMode() { return 0; }
// DoStop and DoGoToStart both move through this hook, so a subclass that overrides it gets the
// return to the start frame and the jump to 0 with it.
SInt16 CTransportUser::DoGoTo(UInt32) { return 0; }
SInt16 CTransportUser::DoGoToNextMarker() { return 0; }
SInt16 CTransportUser::DoGoToPrevMarker() { return 0; }
SInt16 CTransportUser::DoGoToStart() { return DoGoTo(0); }
SInt16 CTransportUser::DoGoToEnd() { return 0; }
SInt16 CTransportUser::DoGoToLoopStart() { return 0; }
SInt16 CTransportUser::DoGoToLoopEnd() { return 0; }

// ---------------------------------------------------------------------------------------------------
// Render side: playback at a speed

UInt32 CTransportUser::ResampleWithSilence(float** inRead, UInt16 inChannels, UInt32 inReadFrames, float** outBuffers,
                                           UInt32 inCovered, UInt32 inFrames) {
  UInt32 made = 0;
  // With nothing to read or nothing covered the resampler is not touched and the whole output
  // becomes silence. The result is limited to inFrames because the subtraction below is unsigned:
  // 600 made of 512 would wrap to a huge length.
  if (inReadFrames > 0 && inCovered > 0)
    made = std::min(mResampler->Process(inRead, inChannels, inReadFrames, outBuffers, std::min(inCovered, inFrames), 0),
                    inFrames);
  // With 512 frames wanted and 300 made, each channel gets 212 zero frames (848 bytes) from frame
  // 300 on, so no old buffer contents are heard.
  for (UInt16 c = 0; c < inChannels; ++c) std::memset(outBuffers[c] + made, 0, size_t(inFrames - made) * sizeof(float));
  return made;
}

void CTransportUser::FilterForSpeed(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, float inSpeed,
                                    float inBypassSpeed, float inLeastCutOff) {
  // There is one filter per channel and room for two, so inChannels must be at most 2 and the
  // filters used must have been set.
  CStateVariableFilter* filters[2] = {mLeftFilter.get(), mRightFilter.get()};
  if (inSpeed >= inBypassSpeed) {
    // The filters are skipped at this speed; clearing their histories keeps them from starting
    // with old signal when the speed drops again.
    for (UInt16 c = 0; c < inChannels; ++c) filters[c]->ResetFilterHist();
    return;
  }
  // The cut-off falls with the square of the speed: speed 0.5 gives 0.125, and speed 0.1 gives
  // 0.005, which a least value of 0.01 raises to 0.01.
  const float cutOff = std::max(inSpeed * inSpeed * 0.5f, inLeastCutOff);
  for (UInt16 c = 0; c < inChannels; ++c) {
    filters[c]->SetFilterCutOffFreq(cutOff);
    filters[c]->ProcessInPlace(ioBuffers[c], inFrames, nullptr);
  }
}
