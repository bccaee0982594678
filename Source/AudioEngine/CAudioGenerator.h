// The base of every node of the real-time audio graph: mixing buses, processors and effects, transport
// sources, the live input and the insert chains. It fixes the one rendering contract and gives every node
// the same left and right gains with their gain stages, on/off switch, level meters with clip detection,
// sends-on switch, undo of gain gestures, and the same undo and project data.
//
// The rendering contract (render thread). FillAudioBuffers (position, one non-interleaved float buffer per
// channel, channels, frames asked, frames delivered out, mix 0 overwrite / 1 add, device rate):
//   - the delivered count is set to 0 first; 0 frames asked answers -9380;
//   - a locked generator delivers nothing and answers 3290: the call enters through the lock's render
//     cycle (CLockable::RenderCycleGuard), so that the main thread's first Lock waits until it has left;
//   - no generator fills more than 2 channels, nor delivers more frames than asked; a missing buffer
//     array or channel buffer answers -10245;
//   - the floating-point mode flushes denormal numbers to zero for the call (CFlushDenormalsScope);
//   - the file thread is not woken by the reads the call queues until the outermost render entry of the
//     thread ends, and then once (platform::files::DeferredWorkerWakes);
//   - the base renders nothing and answers 2394. Callers do not stop on an error: they take the count.
// A rendering subclass overrides FillAudioBuffersSelf, which runs inside that frame with the channels
// capped, and records its output levels through SetLastVMeterLevels (null buffers when it produced
// nothing). A subclass whose destructor frees what its rendering reads locks itself first.
//
// Commands (DoCommand; a result of 0 or 2398 reaches every GUI under the same number and parameter):
//   102 / 103  start a gain gesture on the left / right channel     104 / 105  SetGainMsg*: left / right gain
//   106 / 107  end the left / right gesture                         108  UInt8*: on or off
//   109  discharge the meters     111  UInt8*: sends on or off      115  both gains back to 1.0
//   116  clear every effect of the sends chain (its command 1135; -10245 without a chain)
// Any other number goes to CManager, which answers 0. 104, 105, 108 and 111 without a parameter answer 0.
// Messages to the GUIs: 101 (VMeterMsg*) on a time poll with new levels; 108 (UInt32* on flag), 104 and
// 105 (float* gain) after a project load; 113 (CUndoRedoAction*) after an undo restored the generator.
//
// Meters. The render thread raises the peaks and clip runs accumulated since the last poll and clears the
// levels-sent flag; the 30 Hz main-thread poll (DoTimePoll) publishes them as message 101 once per new
// levels, and then sets the flag and zeroes the accumulators. A discharge request makes the next
// publication zeros with both reset flags. The program-wide clip test (gVMPeakDetectionCodeID): 0 counts a
// sample at or beyond the thresholds as clipped, any other code (1 at start) only beyond them.
//
// Undo and project data, big-endian. Internal data: on flag (1 byte), left gain, right gain (floats); the
// undo block holds it. Project data: type code (4), version (float), internal data, then the sends chain's
// own data (CAudioExtSendsMgr) when there is a chain; every subclass writes its own part after this one,
// starting again with the type code and version. Reading refuses another type code with 5923, a newer
// version with 5925 and a gain that is not finite with 2397; a refused part changes nothing, and a chain
// whose data is refused stays as it was.
//
// The bus and the chain. A generator owns its sends chain (a subclass makes one) and deletes it as it
// goes. SetAudioManager attaches it to a mixing bus; the owner detaches it (SetAudioManager with null)
// before destroying it, so that the bus's render thread cannot reach it any more; the destructor detaches
// what is still attached.
//
// Threads: FillAudioBuffers, FillAudioBuffersSelf, SetLastVMeterLevels and ApplyChannelGains on the
// render thread; everything else on the main thread. What both threads touch is atomic; the render side
// allocates nothing, takes no lock and never waits.
#pragma once

#include <atomic>
#include <memory>

#include "Core/Objects/CController.h"
#include "Core/Objects/CManager.h"
#include "Core/Progress/CTimePollReceiver.h"
#include "Core/Projects/CProjectClient.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "System/MacTypes.h"

class CAmplifier;
class CAudioManager;
class CAudioSendsMgr;
class CUndoRedoAction;
class CXStream;

enum : SInt16 { kAudioGeneratorNoFrames = -9380 };  // zero frames were asked

enum : SInt32 {
  kAudioGenMsg_VMeter = 101,
  kAudioGenCmd_StartMoveLeftGain = 102,
  kAudioGenCmd_StartMoveRightGain = 103,
  kAudioGenCmd_SetLeftGain = 104,
  kAudioGenCmd_SetRightGain = 105,
  kAudioGenCmd_EndMoveLeftGain = 106,
  kAudioGenCmd_EndMoveRightGain = 107,
  kAudioGenCmd_TurnOn = 108,
  kAudioGenCmd_DischargeVMeters = 109,
  kAudioGenCmd_SetSendsOn = 111,
  kAudioGenMsg_UndoRestored = 113,
  kAudioGenCmd_ResetToDefaults = 115,
  kAudioGenCmd_ClearAllSendsEffects = 116
};

enum : UInt32 {
  kAudioGeneratorTypeCode = 'aGen',
  kGainChangeUndoActionID = 2000  // the undo step of a gain gesture
};
enum : SInt16 { kGainChangeUndoNameIndex = 40 };  // its name: string list 6008, item 40

// The parameter of message 101: the levels (peak absolute sample values) and the longest clip runs since
// the last publication, and the reset flags of a discharge.
struct VMeterMsg {
  float leftLevel = 0.0f;
  float rightLevel = 0.0f;
  UInt32 leftClipRun = 0;
  UInt32 rightClipRun = 0;
  UInt8 leftReset = 0;
  UInt8 rightReset = 0;
};

// The clip test of every meter: 0 inclusive, any other code exclusive. 1 at start; the general
// preferences set it.
extern std::atomic<SInt16> gVMPeakDetectionCodeID;

class CAudioGenerator : public CManager,
                        public CController,
                        public CTimePollReceiver,
                        public CUndoRedoClient,
                        public CProjectClient {
public:
  // The parameter of every gain command: one linear gain.
  struct SetGainMsg {
    float gain = 1.0f;
  };

  // Off, gains 1.0, sends on, no bus, no chain, no owner; type code "aGen", version 1.1. The gain stages
  // smooth with a one-pole filter (type 2, cut-off 0.01); a failed allocation throws "nilP".
  CAudioGenerator();
  // Off and locked first (the render cycle inside has left), then the pending gesture's step is disposed
  // of, the sends chain deleted and the generator detached from its bus; then the base parts (the undo
  // client leaves its history).
  ~CAudioGenerator() override;

  using CManager::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // The render entry; see above. Subclasses override FillAudioBuffersSelf.
  virtual SInt16 FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                  UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate);
  virtual Boolean IsAudioGeneratorOn() const;
  virtual Boolean IsDirty();
  // The clip thresholds of the meters: 1.0 and -1.0.
  virtual float GetClipMaxSignalLevel();
  virtual float GetClipMinSignalLevel();
  virtual UInt32 GetSamplePosition();
  virtual CAudioSendsMgr* GetAudioSendsManager();
  // The number of effect slots of the sends chain; 0 without one.
  virtual UInt32 GetNumOfInsertEffects();
  virtual Boolean IsSendsManagerOn() const;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  virtual SInt16 DoTurnOn(UInt8 inOn);
  virtual SInt16 DoDischargeVMeters();
  virtual SInt16 DoSetSendsOn(UInt8 inOn);
  virtual SInt16 DoResetToDefaults();
  virtual SInt16 DoClearAllSendsEffects();
  // Channel 0 or 1 sets that gain (2399 when it already has the value: the GUIs are not told); any other
  // channel sets both (0). A gain that is not finite is refused with 2397; a null message is "nilP".
  virtual SInt16 DoSetChannelGain(const SetGainMsg* inGain, SInt16 inChannel);
  // Render thread: the levels of what was produced (null buffers or 0 frames: nothing was).
  virtual void SetLastVMeterLevels(const float* const* inBuffers, UInt16 inChannels, UInt32 inFrames);
  // Render thread: what was produced added into the mix, and its levels recorded as SetLastVMeterLevels
  // records them, in one pass over it; the left and right peaks also into outPeaks when given.
  void AddIntoAndSetLastVMeterLevels(const float* const* inBuffers, float* const* ioMix, UInt16 inChannels,
                                     UInt32 inFrames, float* outPeaks = nullptr);
  // Render thread: the levels SetLastVMeterLevels records for the block, its peaks (the largest absolute
  // values of the left and right channel, 0 for a missing one) measured by another pass over it.
  void SetLastVMeterLevelsFromPeaks(const float* const* inBuffers, UInt16 inChannels, UInt32 inFrames,
                                    float inLeftPeak, float inRightPeak);
  // The clip thresholds of the meters as one pair (GetClipMaxSignalLevel, GetClipMinSignalLevel).
  struct ClipLevels {
    float high;
    float low;
  };
  ClipLevels GetClipLevels() { return {GetClipMaxSignalLevel(), GetClipMinSignalLevel()}; }
  // The same with this generator's clip thresholds already asked for (GetClipLevels) in this render cycle.
  void SetLastVMeterLevelsFromPeaks(const float* const* inBuffers, UInt16 inChannels, UInt32 inFrames,
                                    float inLeftPeak, float inRightPeak, const ClipLevels& inLevels);
  // Main thread, 30 Hz: publishes the meters (message 101) when new levels arrived.
  void DoTimePoll(EventRecord* inEvent) override;
  SInt16 PrepareUndoSelf(CUndoRedoAction* inAction) override;
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override;
  // The data of the undo block, with the stream at the block's data; the base's is the internal data.
  virtual SInt16 PrepareFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream);
  virtual SInt16 DoFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream);
  // A gain gesture: start remembers the channel's gain and prepares an undo step holding the state before
  // (2399 without an undo history, 2397 for a channel other than 0 and 1, which still prepares the step);
  // a new start replaces a pending step, which never reaches the history. End hands the step to the
  // history when the gain changed and disposes of it otherwise (2397 for another channel); 0 without a
  // pending step or history.
  virtual SInt16 DoStartMoveGainCntrl(SInt16 inChannel);
  virtual SInt16 DoEndMoveGainCntrl(SInt16 inChannel);
  // "nilP" for a null stream; reading refuses a gain that is not finite with 2397, changing nothing.
  virtual SInt16 ReadInternalDataFromStream(CXStream* inStream);
  virtual SInt16 WriteInternalDataToStream(CXStream* inStream);

  // The left gain for 0, the right for 1, 0.0 for any other channel.
  float GetChannelGain(SInt16 inChannel) const;
  void GetChannelGain(float* outLeft, float* outRight) const;
  SInt32 GetOwnerUniqueID() const { return mOwnerUniqueID; }
  void SetOwnerUniqueID(SInt32 inID) { mOwnerUniqueID = inID; }
  // Main thread. Leaves the present bus (its DetachAudioGenerator with the list the generator is in);
  // when that succeeded and a bus is given, joins that bus's main list (aux 0) or auxiliary list and
  // remembers both. Otherwise the generator is on no bus and the result is the failure (0 for a null
  // bus).
  SInt16 SetAudioManager(CAudioManager* inBus, UInt8 inAux);
  // The bus the generator is attached to (not owned) and whether it sits in its auxiliary list.
  CAudioManager* GetAudioManager() const { return mAudioManager; }
  UInt8 IsInAuxiliaryList() const { return mAudioManagerAux; }
  // The published meter record (main thread).
  const VMeterMsg& GetVMeterMsg() const { return mVMeterMsg; }
  Boolean HasPendingGainGesture() const { return mGainDataUndoRedoAction != nullptr; }

  static void SetVMPeakDetectionCodeID(SInt16 inCode);
  static SInt16 GetVMPeakDetectionCodeID();

protected:
  // Render thread, inside the render cycle: channels 0 to 2, each buffer present, frames above 0. The
  // base renders nothing and answers 2394.
  virtual SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                      UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate);
  // Render thread: the left gain stage takes the left buffer to the left gain, and with 2 channels the
  // right stage the right buffer, each unless its gain is exactly 1.0 (unity costs nothing).
  void ApplyChannelGains(float* const* ioBuffers, UInt16 inChannels, UInt32 inFrames);
  // Whether ApplyChannelGains would leave the channels as they are (every gain exactly 1.0).
  bool ChannelGainsAreUnity(UInt16 inChannels) const;
  // The type code and version that open every part of the project data, the object's own. Reading
  // answers 0, 5923 for another type code or 5925 for a version newer than the object's (or not a
  // number); a stream that ends throws its code.
  void WriteProjectPartHeader(CXStream& ioStream);
  SInt16 ReadProjectPartHeader(CXStream& ioStream);
  // Whether a stored version is exactly the given one (the same float bits), for the parts that take
  // their own version only.
  static bool IsSameProjectVersion(float inStored, float inOwn);
  // Main thread: the generator takes the chain (null: none), deleting the one it had; both under the
  // generator's lock, so that its rendering never meets a chain on its way out.
  void SetAudioSendsManager(CAudioSendsMgr* inChain);
  // Main thread: the generator went from off to on (true) or from on to off, whatever set it (command 108,
  // an undo, project data); not from the destructor. The base does nothing.
  virtual void DoOnStateChangedSelf(Boolean inOn);

private:
  // The clip runs found and every level raised to one block's peaks.
  void RaiseLevels(const float* inLeft, const float* inRight, UInt16 inChannels, SInt32 inCount, float inLeftPeak,
                   float inRightPeak);
  void RaiseLevels(const float* inLeft, const float* inRight, UInt16 inChannels, SInt32 inCount, float inLeftPeak,
                   float inRightPeak, const ClipLevels& inLevels);
  friend class CAudioManager;  // a bus that goes first clears the links of the generators still on it

  // Hands a step that will not reach the history back for disposal.
  void DisposeGestureAction(CUndoRedoAction* inAction);
  // Every change of the on state but the destructor's: DoOnStateChangedSelf hears a change.
  void StoreOnState(UInt8 inOn);

  VMeterMsg mVMeterMsg;  // main thread
  // Raised by the render thread, taken by the poll.
  std::atomic<float> mPeakLeft{0.0f};
  std::atomic<float> mPeakRight{0.0f};
  std::atomic<UInt32> mClipRunLeft{0};
  std::atomic<UInt32> mClipRunRight{0};
  std::atomic<UInt8> mLevelsSent{0};
  UInt8 mDischargeRequest = 0;  // main thread
  std::atomic<UInt8> mOn{0};
  SInt32 mOwnerUniqueID = static_cast<SInt32>(0x80000000u);  // no owner
  CAudioManager* mAudioManager = nullptr;
  UInt8 mAudioManagerAux = 0;
  CAudioSendsMgr* mAudioSendsMgr = nullptr;
  std::atomic<UInt8> mSendsOn{1};
  std::unique_ptr<CAmplifier> mLeftGainStage;
  std::unique_ptr<CAmplifier> mRightGainStage;
  std::atomic<float> mLeftGain{1.0f};
  std::atomic<float> mRightGain{1.0f};
  CUndoRedoAction* mGainDataUndoRedoAction = nullptr;
  float mGainAtGestureStart = 0.0f;
};
