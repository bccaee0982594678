// The generator with a transport: the base of every source that plays, records, winds and scrubs (the
// file players and the editor's sample, the recorders, the PlayList and its tracks, the effect
// previewers). It keeps the transport's state machine, the playback direction, the frame where play last
// started, the cycle (loop-play) range and the low-pass cut-off of winding and scrubbing, and turns the
// transport commands of the GUIs into state changes. It renders nothing itself: its subclasses read the
// state on the render thread and produce audio accordingly.
//
// States: 0 stopped, 1 playing (in the current direction), 2 fast forward, 3 fast backward, 4 scrubbing,
// 7 recording, 8 paused (5 and 6 are not used). Every transport operation sets the requested state with
// the current one. The render code of a subclass may set the requested state to 0 alone when what it
// plays has ended (RequestPlayingState); the time poll on the main thread then applies it through
// SetPlayingState, whose command (123 for a stop) every GUI hears.
//
// Commands (DoCommand; each answers 0 unless said, and every GUI hears it under the same number):
//   121 / 122  play forward / backward          123  stop (with the program-wide return flag)
//   124  record     125 / 126  start / stop fast forward     127 / 128  start / stop fast backward
//   130  scrub      131  UInt8*: cycle on or off    132  pause    133  play toggle    134  pause toggle
//   135  UInt32*: go to the frame    136 / 137  next / previous marker    138 / 139  start / end
//   140 / 141  loop start / end      143  float*: the cut-off (-9378 at 0.5 or more)
//   145  the last start-play position becomes the current position      146  update the cycle
// 131, 135 and 143 without a parameter do nothing and answer 0; every other number goes to the generator.
//
// Threads: the operations run on the main thread. The render thread reads the states, the direction,
// the cycle and the cut-off and writes only the requested state; all of them are atomic.
#pragma once

#include <atomic>
#include <memory>

#include "AudioEngine/CAudioGenerator.h"
#include "System/MacTypes.h"

class CLinearResampler;
class CStateVariableFilter;

enum : SInt16 {
  kTransportStopped = 0,
  kTransportPlaying = 1,
  kTransportFastForward = 2,
  kTransportFastBackward = 3,
  kTransportScrubbing = 4,
  kTransportRecording = 7,
  kTransportPaused = 8
};

enum : SInt32 {
  kTransportCmd_PlayForward = 121,
  kTransportCmd_PlayBackward = 122,
  kTransportCmd_Stop = 123,
  kTransportCmd_Record = 124,
  kTransportCmd_StartFastForward = 125,
  kTransportCmd_StopFastForward = 126,
  kTransportCmd_StartFastBackward = 127,
  kTransportCmd_StopFastBackward = 128,
  kTransportCmd_Scrub = 130,
  kTransportCmd_SetCycleOnOff = 131,
  kTransportCmd_Pause = 132,
  kTransportCmd_SwitchPlayState = 133,
  kTransportCmd_SwitchPauseState = 134,
  kTransportCmd_GoTo = 135,
  kTransportCmd_GoToNextMarker = 136,
  kTransportCmd_GoToPrevMarker = 137,
  kTransportCmd_GoToStart = 138,
  kTransportCmd_GoToEnd = 139,
  kTransportCmd_GoToLoopStart = 140,
  kTransportCmd_GoToLoopEnd = 141,
  kTransportCmd_SetLPCutOffFreq = 143,
  kTransportCmd_StoreStartPosition = 145,
  kTransportCmd_UpdateCycleMode = 146
};

enum : SInt16 { kTransportCutOffTooHigh = -9378 };  // a winding cut-off of 0.5 or more

// Whether a stop while playing returns to the frame where play started (1 at start; the application's
// command 1382 toggles it).
extern std::atomic<UInt8> gReturnToStartPositionOnStopFlag;

class CTransportUser : public CAudioGenerator {
public:
  // Stopped, forward, no processing objects, cut-off 0.25, cycle off with mode 0 and range 0 to 0.
  CTransportUser();
  // The processing objects go, then the generator part.
  ~CTransportUser() override;

  using CAudioGenerator::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  // The generator's poll, then a state the render thread requested is applied.
  void DoTimePoll(EventRecord* inEvent) override;

  virtual SInt16 GetPlayingState() const;
  virtual SInt16 GetPlaybackDirection() const;
  // Both frames; answers the cycle mode.
  virtual SInt16 GetCycle(UInt32* outStart, UInt32* outEnd) const;
  virtual SInt16 GetCycleMode() const;
  // Stores all three; 0.
  virtual SInt16 SetCycleMode(SInt16 inMode, UInt32 inStart, UInt32 inEnd);
  virtual Boolean IsCycleON() const;
  // Command 131 with 0 or 1 through DoCommand, so that the GUIs follow.
  virtual SInt16 DoSetCycleOFF();
  virtual SInt16 DoSetCycleON();
  virtual UInt32 GetLastStartPlayPosition() const;
  // The hook of the players: where playback stands; 0 here.
  virtual UInt32 GetCurrentRelativePosition();
  virtual SInt16 DoPlay(SInt32 inDirection);
  // A stop from state 0 goes to frame 0; from state 1 with the flag set, to the last start-play position;
  // otherwise the position stays. Without an argument the program-wide flag is passed.
  virtual SInt16 DoStop(UInt8 inReturnToStart);
  virtual SInt16 DoStop();
  virtual SInt16 DoRec();
  virtual SInt16 DoPause();
  virtual SInt16 DoAudioScrub();
  // Nothing when already winding that way, so that the state before the first start is kept.
  virtual SInt16 DoStartFastForward();
  // Back to the direction and the state before winding started (stopped, playing, winding the other
  // way, scrubbing or paused); from any other state the transport keeps winding.
  virtual SInt16 DoStopFastForward();
  virtual SInt16 DoStartFastBackward();
  virtual SInt16 DoStopFastBackward();
  // From 0 or 8 command 121, otherwise 123 (play toggle) or 132 (pause toggle); the command's answer.
  virtual SInt16 DoSwitchPlayState();
  virtual SInt16 DoSwitchPauseState();
  // Hooks of the players; the base does nothing and answers 0. DoGoToStart is DoGoTo(0).
  virtual SInt16 DoUpdateCycleMode();
  virtual SInt16 DoSetCycleOnOff(UInt8 inOn);
  virtual SInt16 DoGoTo(UInt32 inPosition);
  virtual SInt16 DoGoToNextMarker();
  virtual SInt16 DoGoToPrevMarker();
  virtual SInt16 DoGoToStart();
  virtual SInt16 DoGoToEnd();
  virtual SInt16 DoGoToLoopStart();
  virtual SInt16 DoGoToLoopEnd();
  // -9378 (traced) for 0.5 or more, or a value that is not a number; else stored, 0.
  virtual SInt16 DoSetLPCutOffFreq(float inCutOff);
  // Issues the state's command through DoCommand (nothing for 5, 6 or any other value): the current
  // state and every GUI follow a state the render thread requested.
  virtual SInt16 SetPlayingState(SInt16 inState);

  float GetLPCutOffFreq() const { return mLPCutOff.load(std::memory_order_relaxed); }
  SInt16 GetRequestedPlayingState() const { return mRequestedState.load(std::memory_order_acquire); }
  SInt16 GetPreviousPlayingState() const { return mPreviousState.load(std::memory_order_relaxed); }
  // Render thread: what the subclass's rendering asks the next poll to apply (0 when playback ended).
  void RequestPlayingState(SInt16 inState) { mRequestedState.store(inState, std::memory_order_release); }

  static void SetReturnToStartPositionOnStopFlag(UInt8 inFlag);
  static UInt8 GetReturnToStartPositionOnStopFlag();

  // The processing objects a subclass made (null until then).
  CLinearResampler* GetResampler() const { return mResampler.get(); }
  CStateVariableFilter* GetLeftFilter() const { return mLeftFilter.get(); }
  CStateVariableFilter* GetRightFilter() const { return mRightFilter.get(); }

protected:
  // The poll's half of the render thread's request: SetPlayingState when it differs from the state.
  void ApplyRequestedPlayingState();
  // A subclass gives the transport its processing objects (each replaces and deletes the one before;
  // null deletes it), on the main thread under the subclass's lock.
  void SetResampler(std::unique_ptr<CLinearResampler> inResampler);
  void SetFilters(std::unique_ptr<CStateVariableFilter> inLeft, std::unique_ptr<CStateVariableFilter> inRight);
  // Render side, with the processing objects made: the read frames resampled into the first covered
  // output frames of each channel and silence after them up to frames; the frames resampled.
  UInt32 ResampleWithSilence(float** inRead, UInt16 inChannels, UInt32 inReadFrames, float** outBuffers,
                             UInt32 inCovered, UInt32 inFrames);
  // Render side: below the bypass speed both filters take the cut-off speed x speed x 0.5 (never below
  // the least) and filter their channel's frames in place; from that speed on their histories are reset.
  void FilterForSpeed(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, float inSpeed, float inBypassSpeed,
                      float inLeastCutOff);
  // The subclasses' own changes of the last start-play position.
  void SetLastStartPlayPosition(UInt32 inFrame) { mLastStartPlayPosition = inFrame; }

private:
  SInt16 StartWinding(SInt16 inState, SInt16 inDirection);
  // The end of winding: the other winding state is the one the stop may go back to.
  SInt16 StopWinding(SInt16 inOtherWinding);

  std::atomic<SInt16> mRequestedState{kTransportStopped};
  UInt32 mLastStartPlayPosition = 0;
  std::atomic<SInt16> mPreviousState{kTransportStopped};
  std::atomic<SInt16> mCurrentState{kTransportStopped};
  std::atomic<SInt16> mPreviousDirection{1};
  std::atomic<SInt16> mCurrentDirection{1};
  std::unique_ptr<CLinearResampler> mResampler;
  std::unique_ptr<CStateVariableFilter> mLeftFilter;
  std::unique_ptr<CStateVariableFilter> mRightFilter;
  std::atomic<float> mLPCutOff{0.25f};
  std::atomic<SInt16> mCycleMode{0};
  std::atomic<UInt32> mCycleStart{0};
  std::atomic<UInt32> mCycleEnd{0};
  std::atomic<UInt8> mCycleOn{0};
};
