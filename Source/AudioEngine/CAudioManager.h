// A mixing bus: a generator whose output is the sum of the generators attached to it, passed through its
// own insert chain, its left and right gains and an optional mono fold-down, and handed to the recorder
// of its output. The application's master bus (gAudioManager) is what an output manager pulls on every
// device cycle; a bus can itself sit on a parent bus.
//
// Two lists, neither owning its generators: the main list, mixed before the chain, and the auxiliary
// list, mixed after it (previews, which bypass the bus's effects and can be soloed).
//
// Rendering (FillAudioBuffers, render thread; the position argument is not used, the bus passes its own
// running position): 0 frames -9380, locked 3290, null buffers -10245, no mix buffers 2401; more than 2
// channels are 2. A bus that is off delivers nothing and its meters fall. Otherwise, for at most the
// bus's capacity: the first mix pair is zeroed; every main-list generator that is not locked adds into it
// (the delivered count is the largest any reported; their failures are not the bus's); the chain, when
// the main list plays and a slot is on, processes the first pair into the second, which then stands for
// the mix and whose count is the delivered count (a chain that fails leaves the first pair and the
// count); the auxiliary list adds into the mix; the position advances; the gains, the mono fold-down
// ((left + right) x 0.5 with 2 channels), then the caller's buffers get the mix (mix 0 copy, mix 1 add)
// and a recorder that is on and not locked gets the mix; the meters take what the caller's buffers hold.
//
// Commands: 121 UInt32* mono := the low byte; 122 UInt8* solo of the auxiliary list (the main list and
// the chain are not heard); both without a parameter do nothing and answer 0. Turning the bus off sends
// 123 (stop) to every generator of the main list.
//
// Project data: the generator's part (with the chain's data), then "aMgr", version 1.1 (another version
// answers 5925) and the mono flag (32 bits), applied through command 121.
//
// Threads. The lists, the buffers, the chain and the recorder change only while the bus is locked, and
// the render thread walks the lists only inside the bus's render cycle, which the first Lock waits out:
// that is what keeps the lists' storage still for the render thread (Lock and Unlock are CLockable's).
// A generator leaves its bus (SetAudioManager with null) before its owner destroys it; a bus that goes
// first clears the links of the generators still on it. The flags are atomic, read once per cycle.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "AudioEngine/CAudioGenerator.h"
#include "System/MacTypes.h"

class CAudioRecorder;

enum : UInt32 { kAudioManagerTypeCode = 'aMgr' };

enum : SInt16 { kAudioManagerListEmpty = -23399 };  // a generator taken out of an empty list

enum : SInt32 {
  kAudioManagerCmd_SetMono = 121,
  kAudioManagerCmd_SoloAuxChannel = 122,
  kAudioManagerCmd_Stop = 123  // what the bus sends its main list when it is turned off
};

class CAudioManager;

// The application's master bus (null until the document manager makes it; not owned here).
extern CAudioManager* gAudioManager;

class CAudioManager : public CAudioGenerator {
public:
  // Both lists empty and enabled, no buffers, no chain, no recorder, mono off; type code "aMgr".
  CAudioManager();
  // Locks; traces lists that are not empty and clears those generators' links to the bus; frees the
  // buffers; then the generator part (the chain goes, the bus leaves its parent).
  ~CAudioManager() override;

  using CAudioGenerator::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // Main thread, under the lock: the old chain and buffers go; with frames, four mix buffers of that many
  // frames; a chain of that many slots (no owner), turned on; then the bus joins the parent's main list
  // (null: it only leaves its present bus). "nilP" when memory is short, -108 for a failure without a
  // code; the bus is left without buffers and chain then.
  virtual SInt16 Initialize(UInt32 inFrames, UInt32 inNumOfEffectSlots, CAudioManager* inParent);
  // The auxiliary list for a non-zero aux, else the main list.
  virtual SInt16 AttachAudioGenerator(CAudioGenerator* inGenerator, UInt8 inAux);
  virtual SInt16 DetachAudioGenerator(CAudioGenerator* inGenerator, UInt8 inAux);
  virtual SInt16 AttachAudioMasterOutRecorder(CAudioRecorder* inRecorder);
  virtual SInt16 DetachAudioMasterOutRecorder();
  virtual SInt16 DeleteBuffers();
  // Under the lock: appended (2396 when there is no memory for it); taken out, the first entry equal to
  // it (-23399 from an empty list, -23400 when it is not in the list).
  virtual SInt16 AttachGenerator(CAudioGenerator* inGenerator, UInt8 inAux);
  virtual SInt16 DetachGenerator(CAudioGenerator* inGenerator, UInt8 inAux);
  // On: only the auxiliary list plays; off: both lists play.
  virtual SInt16 DoSetOnOffSoloAuxChannel(UInt8 inOn);
  SInt16 DoTurnOn(UInt8 inOn) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;

  // DoCommand of every generator of the main list; the results are not looked at.
  void SendCommandToAudioGenerator(SInt32 inCommand, void* ioParam);

  UInt32 GetNumOfAudioGenerators(UInt8 inAux) const;
  CAudioGenerator* GetAudioGenerator(UInt8 inAux, UInt32 inIndex) const;  // 0-based; null beyond the list
  UInt32 GetBufferFrames() const { return mBufferFrames; }
  UInt32 GetBusPosition() const { return mPosition.load(std::memory_order_relaxed); }
  Boolean IsMonoOn() const { return mMono.load(std::memory_order_relaxed) != 0; }
  Boolean IsMainListEnabled() const { return mMainEnabled.load(std::memory_order_relaxed) != 0; }
  Boolean IsAuxListEnabled() const { return mAuxEnabled.load(std::memory_order_relaxed) != 0; }
  CAudioRecorder* GetAudioMasterOutRecorder() const { return mRecorder; }

protected:
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;

private:
  std::vector<CAudioGenerator*>& ListOf(UInt8 inAux) { return inAux != 0 ? mAuxList : mMainList; }
  // Every generator of the list that is not locked adds into the pair; the largest count any reported.
  UInt32 MixList(const std::vector<CAudioGenerator*>& inList, float** ioPair, UInt16 inChannels, UInt32 inFrames,
                 float inSampleRate);

  std::vector<CAudioGenerator*> mMainList;
  std::vector<CAudioGenerator*> mAuxList;
  std::atomic<UInt32> mPosition{0};  // advanced by the render thread
  std::unique_ptr<float[]> mBufferStorage;
  float* mMixBuffers[4] = {};  // the first pair (main list), the second pair (the chain's output)
  UInt32 mBufferFrames = 0;
  CAudioRecorder* mRecorder = nullptr;
  std::atomic<UInt8> mMono{0};
  std::atomic<UInt8> mMainEnabled{1};
  std::atomic<UInt8> mAuxEnabled{1};
};
