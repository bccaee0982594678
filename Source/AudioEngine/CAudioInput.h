// The generator that plays the device's live input: it reads up to two channels of the driver's input
// through an input manager of its own, runs them through its sends chain and its gains, meters them and
// delivers them to whoever pulls it. The audio input document attaches one to the master bus, so that the
// input is monitored through the mix; an input recorder owns one on no bus and pulls it itself.
// Generator type and project-client ID code "aInp", project version 1.1.
//
// Set-up: Initialize (bus or null, effect slots, frames) makes the input manager (sized for the current
// driver's input and signed to the router), both buffer pairs, the sends chain (on) and attaches to the
// bus. The input renders only while it is on.
//
// Commands: every command is the generator's, and each answers 0, so that every GUI hears it (also one
// that changed nothing, such as a gain set to its present value).
//
// Project data: the generator's part, then "aInp", 1.1 and the input manager's part (its channel count
// and assignment). Without an input manager writing and reading fail with "nilP"; another type code is
// 5923, another version 5925.
//
// Threads: FillAudioBuffers on the render thread, after the driver has handed the cycle's input to the
// input managers; it allocates nothing and never waits (3290 while the input is locked, its meters then
// falling to zero). Initialize, the buffers and the destructor change the input manager and the buffers
// under the input's lock.
#pragma once

#include "AudioEngine/CAudioGenerator.h"
#include "System/MacTypes.h"

class CAudioInputManager;
class CAudioManager;

enum : UInt32 { kAudioInputTypeCode = 'aInp' };

class CAudioInput : public CAudioGenerator {
public:
  // Off, no input manager, no buffers, type "aInp".
  CAudioInput();
  // Locks, frees the buffers and the input manager (which leaves the router), then the generator part.
  ~CAudioInput() override;

  // Main thread, in this order: the existing input manager goes, a new one is made, sized for the current
  // driver (command 3501) when there is one and signed to the router; both pairs of 2 channels of the
  // frames; the sends chain of the slots (on); the bus's main list (null: no bus). A failure is traced
  // ("CAudioInput::Initialize failed") and is the answer.
  virtual SInt16 Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots, UInt32 inFrames);
  // Under the lock: both pairs freed, channels and capacity 0.
  virtual void DeallocateAudioBuffers();
  // Under the lock, after freeing the old pairs: both pairs of the channels and frames, zeroed; 2395 for 0
  // channels or 0 frames, "nilP" when memory is short (nothing stays allocated then).
  virtual SInt16 AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels);

  CAudioInputManager* GetAudioInputManager() const { return mInputManager; }
  UInt32 GetNumOfChannels() const { return mNumOfChannels; }
  UInt32 GetBufferFrames() const { return mBufferFrames; }

  using CAudioGenerator::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  // The generator's entry; a locked input also lets its meters fall (3290).
  SInt16 FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                          UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;

protected:
  // Off or no channels: meters to zero, nothing delivered. Otherwise the input manager's newest input
  // (frames capped at the capacity), the sends chain when it will process (its output when it answers 0),
  // the gains, the meters, then copied (mix 0) or added (mix 1) into the caller's buffers; always 0.
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;

private:
  void FreeBuffers();

  CAudioInputManager* mInputManager = nullptr;  // owned
  UInt32 mNumOfChannels = 0;
  float* mInputPair[2] = {nullptr, nullptr};
  float* mProcessedPair[2] = {nullptr, nullptr};
  UInt32 mBufferFrames = 0;
};
