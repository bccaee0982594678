// The insert chain every audio source carries (the mixing buses, the file players, the live input, the
// PlayList, the Batch Processor, an effect slot given sends of its own): the slots of CAudioExtSendsMgr
// run as a serial chain, and the mixer addresses the source that owns the chain as component 0.
//
// Serial processing (render thread): the input goes into the work pair; each slot that is on processes
// the work pair, and what it delivers (n frames) replaces the first n frames of the work pair, taken to
// the slot's channel gains (with one channel only the left gain counts; a gain of exactly 1.0 costs
// nothing) and metered for the slot when its meter-monitor flag is 1; frames beyond n keep what the work
// pair held before the slot. The work pair then goes to the output (mix 0 copy, mix 1 add), and every
// frame asked (at most the chain's buffer frames) is delivered. A chain that is off passes its input and
// clears its meters, as one without slots clears them; the chain applies no gain of its own (its owner
// does).
//
// Components: index 0 sets and reads the owner's channel gains (commands 104 and 105 to the owner, whose
// GUIs hear them; the chain's own gains without an owner); index 1 to N the slots' channel gains (their
// output gains). The connection configuration is 1 (serial). The data, presets and clipboard content are
// those of CAudioExtSendsMgr, with the same type code.
#pragma once

#include "AudioEngine/CAudioExtSendsMgr.h"

class CAudioSendsMgr : public CAudioExtSendsMgr {
public:
  // Configuration 1, no owner.
  CAudioSendsMgr();
  ~CAudioSendsMgr() override;

  using CAudioExtSendsMgr::Initialize;
  // The chain's Initialize; on success the owner (not owned; null for a bus's chain) is stored. 2395 on a
  // failure, the owner left unset.
  virtual SInt16 Initialize(UInt32 inFrames, UInt32 inNumOfSlots, CAudioGenerator* inOwner);
  CAudioGenerator* GetOwner() const { return mOwner; }

  using CAudioExtSendsMgr::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 SetAEControlToManagerGUI(SInt32 inIndex, CManagerGUI* inGUI) override;
  SInt16 DoSetMixerComponentSndChGain(SInt32 inIndex, const SetGainMsg* inGain, SInt32 inChannel) override;
  SInt16 GetMixerComponentSndChGain(SInt32 inIndex, SetGainMsg* outGain, SInt32 inChannel) override;
  using CAudioExtSendsMgr::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;

private:
  CAudioGenerator* mOwner = nullptr;
};
