// One effect slot of an insert chain: a place in the audio graph that holds at most one effect and puts it
// into the signal path. The chains make their slots and own them (CAudioExtSendsMgr); the effect hosting
// gives slots their effects. A slot that holds no effect passes its input through.
//
// A slot is a processor: the chain feeds it through its input gains and takes its output through its
// channel gains (the slot's return gains); it also keeps two pre-effect gains and the meter-monitor flag
// (1: the chain meters the slot's output after its return gain; 0: the slot meters its own input).
// Initialize gives it two-channel buffers of the chain's frames and, when asked, a sends chain of its own
// with the slot as owner.
//
// Processing (render thread): 0 frames -9380; locked 3290 (the processing frame); at most 2 channels; off:
// nothing written, 0 frames; otherwise at most the slot's frames: with the meter-monitor flag 0 the input
// is metered, then the input is copied (mix 0) or added (mix 1) to the output.
//
// Commands (besides the processor's and the generator's):
//   129  NewEffectMsg*: the effect of that type and ID (type 0 or another type empties the slot)
//   130  empty the slot            137 / 138  SetGainMsg*: pre-effect gain of channel 0 / 1 (2399 unchanged)
//   139  SInt32*: meter-monitor flag
// 137, 138 and 139 without a parameter answer 2397; a gain that is not finite is refused with 2397.
//
// Project record (version 2.1, big-endian): the processor's part, then "aeCt", version, the two pre-effect
// gains (floats), the meter-monitor flag (32 bits), the effect type (32 bits); for an effect, its identity,
// whether its window was visible (32 bits), the window's bounds (a Rect) and the effect's own record. A
// record of type 0 ends after the type and loads as an empty slot. Reading accepts versions 1.1 to 2.1
// (5925 otherwise, 5923 for another type code) and refuses pre-effect gains that are not finite (2397);
// it always leaves the slot empty first. No effect can be made here yet: a built-in effect answers -9374,
// a stored plug-in identity -9372 (VST) or -9371 (Audio Unit), and the slot stays empty.
//
// Threads: the processing on the render thread; everything else on the main thread. The buffers are made
// and freed under the slot's lock.
#pragma once

#include <atomic>
#include <memory>

#include "AudioEngine/CAudioIOProcessor.h"
#include "System/MacTypes.h"

enum : UInt32 { kAudioEffectControlTypeCode = 'aeCt' };

enum : SInt32 {
  kAudioEffectCtrlCmd_NewEffect = 129,
  kAudioEffectCtrlCmd_DisposeEffect = 130,
  kAudioEffectCtrlCmd_SetPrecLeftGain = 137,
  kAudioEffectCtrlCmd_SetPrecRightGain = 138,
  kAudioEffectCtrlCmd_SetVMeterMonitor = 139
};

enum : SInt16 {
  kAudioEffectCtrlNoAUPlugIn = -9371,   // no installed Audio Unit matches the stored description
  kAudioEffectCtrlNoVSTPlugIn = -9372,  // no installed VST plug-in has the stored unique ID
  kAudioEffectCtrlNoIntEffect = -9374   // no built-in effect with that index
};

// The kinds of effect a slot can hold.
enum : SInt32 {
  kAudioEffectTypeNone = 0,
  kAudioEffectTypeIntEffect = 1,
  kAudioEffectTypeVSTEffect = 2,
  kAudioEffectTypeVSTInstrument = 3,
  kAudioEffectTypeAUEffect = 4,
  kAudioEffectTypeAUInstrument = 5
};

class CAudioEffectControl : public CAudioIOProcessor {
public:
  static constexpr float kCAudioEffectControlProjectVers1 = 1.1f;
  static constexpr float kCAudioEffectControlProjectVers2 = 2.1f;

  // The parameter of command 129.
  struct NewEffectMsg {
    SInt32 effectType = kAudioEffectTypeNone;
    SInt32 effectID = 0;
  };

  // Empty, off, no buffers, pre-effect gains 0.0, meter-monitor flag 1; type code "aeCt", version 2.1.
  CAudioEffectControl();
  // Locks, empties the slot and frees its buffers.
  ~CAudioEffectControl() override;

  using CAudioIOProcessor::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // Buffers of the frames (two channels) and, with sends, a sends chain of that many slots owned by the
  // slot, turned on. 2395 for 0 frames; "nilP" when memory is short.
  virtual SInt16 Initialize(UInt32 inNumOfSends, UInt32 inFrames);
  virtual SInt32 GetAudioEffectType() const;
  virtual SInt32 GetAudioEffectID() const;
  virtual Boolean IsAudioEffectLoaded() const;
  virtual SInt32 GetVMeterMonitorFlag() const;
  // Under the lock: the buffers of A (the effect's output) and B (the sends' output), zeroed; 2395 for 0
  // frames or channels, "nilP" when memory is short (then there are none).
  virtual SInt16 AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels);
  virtual SInt16 DeallocateAudioBuffers();
  virtual SInt16 DoNewEffect(const NewEffectMsg& inEffect);
  virtual SInt16 DoDisposeEffect();
  // Channel 0 or 1: 0 when stored, 2399 when unchanged or another channel, 2397 when not finite.
  virtual SInt16 DoSetPrecEffectChannelGain(const SetGainMsg* inGain, SInt16 inChannel);
  virtual SInt16 DoSetVMeterMonitorFlag(SInt32 inFlag);
  // Stores the rate a new effect gets (0: the audio driver's).
  SInt16 DoSetSampleRate(UInt32 inSampleRate) override;

  using CAudioIOProcessor::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;

  // The input gain of channel 0 or 1 of the effect in the slot; 0.0 without one.
  float GetEffectInputChannelGain(SInt16 inChannel) const;
  void GetPrecEffectChannelGain(float* outLeft, float* outRight) const;
  UInt32 GetFrameCount() const { return mFrames; }
  UInt32 GetChannelCount() const { return mChannels; }
  UInt32 GetRequestedSampleRate() const { return mRequestedSampleRate; }

private:
  SInt32 mEffectType = kAudioEffectTypeNone;
  SInt32 mEffectID = 0;
  std::atomic<float> mPrecLeftGain{0.0f};  // read by the chains' processing
  std::atomic<float> mPrecRightGain{0.0f};
  std::atomic<SInt32> mVMeterMonitorFlag{1};
  std::unique_ptr<float[]> mBufferA[2];
  std::unique_ptr<float[]> mBufferB[2];
  UInt32 mChannels = 0;
  UInt32 mFrames = 0;  // read by the processing; changed under the lock
  UInt32 mRequestedSampleRate = 0;
};
