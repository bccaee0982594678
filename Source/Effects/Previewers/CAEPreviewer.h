// The sound behind the offline-effect sheet's preview: a transport-driven generator that pulls audio from
// the editor's player, runs it through the effect in real time and feeds the result to the master bus's
// auxiliary list, which it solos while it is active. The player keeps its own transport (the editor's
// cursor moves as usual, its cycle decides what repeats); the preview transport view drives both.
//
//   CAEPreviewer          any effect, one source
//   CMixPreviewer         the Mix: the player's frames and a second file's (the audio clipboard), its frame
//                         0 at the player's cycle start, the mix channels silent past its end
//   CXFadeLoopPreviewer   the loop cross-fader: the player's frames and a second handle on the edited file
//                         read one loop length earlier, silent before the file's start
//
// Set-up: Initialize (under the lock) takes a reference on what it is given, makes the resampler and the
// two scrub filters of the transport base and buffers of 8192 frames (2 channels; 4 for the two-source
// kinds); CAEPreviewer registers with the time poller. The two-source kinds answer 2394 to the one-source
// Initialize.
//
// Commands (besides those passed on; 0 reaches the GUIs):
//   133  play toggle of the previewer's own transport (not passed to the player)
//   148  UInt8*: solo of the master bus's auxiliary list     149  SInt32*: non-zero attaches the previewer
//        to it, zero detaches it (148 and 149 without a parameter answer 2397)
//   150  UInt8*: the player's sends on or off (the state before is kept)
//   151  activate: 150 (0), 148 (1), 149 (1), the effect on (108, 1); nothing when already active
//   152  deactivate: stop (the player, the previewer, the effect's history), the effect off, 148 (0),
//        149 (0), the player's sends back on when they were
//   any other: the player first (its answer ignored), then the transport base for the previewer itself.
// The time poll takes over the player's playing state, so a player that stops at its selection's end stops
// the preview. Letting go of the last reference deactivates the previewer.
//
// Rendering (FillAudioBuffers, render thread; the position and mix arguments are not used: the player's
// position decides what is read and the output replaces the caller's buffers): at most 2 channels and the
// buffers' frames; -10245 without buffers, player, effect or a rate above 0. An effect that needs
// sample-accurate cycling runs at the file's rate on trunc(file rate / rate x frames) file frames (at most
// the buffers), read up to the cycle end and again from its start, the result resampled to the frames
// asked (nothing while the previewer's own transport is stopped; a position exactly at the cycle end reads
// nothing in that call); any other effect reads at the output rate frames / IO ratio (at most one buffer)
// and passes its output one to one. With a one-channel selection of a stereo file the effect runs on one
// channel and both outputs carry it.
//
// Threads: FillAudioBuffers on the render thread inside the previewer's render cycle; everything else on
// the main thread. The buffers change only under the lock.
#pragma once

#include <memory>

#include "AudioEngine/CTransportUser.h"
#include "Core/Objects/CReferenceable.h"
#include "System/MacTypes.h"

class CAudioEffect;
class CAudioFile;
class CAudioFilePlayer;
class CAudioGenerator;

// The master bus's auxiliary list as the previewers reach it (148, 149): handed to them by the part of the
// program that owns the bus (CAEPreviewer::SetAuxBus). A call missing from it answers -10245, as its owner
// answers while it has no bus.
struct CAEPreviewerAuxBus {
  SInt16 (*attach)(CAudioGenerator* inGenerator) = nullptr;  // onto the auxiliary list
  SInt16 (*detach)(CAudioGenerator* inGenerator) = nullptr;  // off it (-23400 when not on it)
  SInt16 (*solo)(UInt8 inOn) = nullptr;                      // the auxiliary list soloed, or not
};

enum : SInt32 {
  kAEPreviewerCmd_SoloAux = 148,
  kAEPreviewerCmd_AttachToAux = 149,
  kAEPreviewerCmd_SetPlayerSends = 150,
  kAEPreviewerCmd_Activate = 151,
  kAEPreviewerCmd_Deactivate = 152
};

class CAEPreviewer : public CTransportUser, public CReferenceable {
public:
  static constexpr UInt32 kBufferFrames = 8192;

  // The auxiliary list every previewer reaches from now on (main thread, no previewer active).
  static void SetAuxBus(const CAEPreviewerAuxBus& inBus);
  static CAEPreviewerAuxBus GetAuxBus();

  // No player, effect or buffers; inactive; channel code 2.
  CAEPreviewer();
  // Deactivated, the effect and the player released, the buffers freed.
  ~CAEPreviewer() override;

  using CTransportUser::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  void DoTimePoll(EventRecord* inEvent) override;
  Boolean IsCycleON() const override;
  // The transport's stop, then 123 to the effect.
  using CTransportUser::DoStop;
  SInt16 DoStop(UInt8 inReturnToStart) override;
  SInt16 DoPause() override;

  virtual SInt16 Initialize(CAudioFilePlayer* inPlayer, CAudioEffect* inEffect, SInt16 inChannelCode);
  virtual SInt16 GetChannelCode() const;
  virtual void SetChannelCode(SInt16 inChannelCode);
  virtual SInt16 DoActivate();
  virtual SInt16 DoDeactivate();
  virtual void DeallocateAudioBuffers();
  // Frees the buffers, then under the lock both sets of the channels (twice them in the two-source
  // kinds); 2395 for 0 frames or channels.
  virtual SInt16 AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels);

  Boolean IsActive() const { return mInactive == 0; }
  CAudioFilePlayer* GetPlayer() const { return mPlayer; }
  CAudioEffect* GetEffect() const { return mEffect; }
  UInt32 GetBufferChannels() const { return mChannels; }
  UInt32 GetBufferFrames() const { return mFrames; }

protected:
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;
  // The two rendering paths (sample-accurate cycling, and the others).
  virtual SInt16 FillAudioBuffers1(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesDelivered,
                                   float inSampleRate);
  virtual SInt16 FillAudioBuffers2(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesDelivered,
                                   float inSampleRate);
  // Resampler and filters of the transport base.
  void MakeTransportTools();
  // The common preamble: channels and frames used, the file frames to read for the sample-accurate paths
  // and the cycle; false when nothing can be rendered.
  struct Cycle {
    UInt16 channels = 0;
    UInt32 frames = 0;
    UInt32 toRead = 0;
    UInt32 start = 0;
    UInt32 end = 0;
    float fileRate = 0.0f;
  };
  bool Preamble(UInt16 inChannels, UInt32 inFrames, float inSampleRate, CAudioEffect* inEffect, Cycle* outCycle);
  // The effect's channels for a call of inChannels (1 for a one-channel selection of a stereo file).
  UInt16 EffectChannels(UInt16 inChannels) const;
  // The two-source paths: the second source read for a block of the player's frames (the subclass's).
  virtual void ReadSecondSource(SInt64 inPlayerPosition, SInt64 inOffset, const Cycle& inCycle, UInt32 inCount,
                                UInt32 inGot);
  SInt16 FillTwoSources(CAudioEffect* inEffect, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                        UInt32* outFramesDelivered, float inSampleRate);
  // Releases what the previewer holds (the subclasses' second sources first).
  void ReleaseHeld();

  CAudioFilePlayer* mPlayer = nullptr;
  CAudioEffect* mEffect = nullptr;
  UInt8 mSavedSendsState = 1;
  std::unique_ptr<float[]> mInput[4];
  std::unique_ptr<float[]> mOutput[4];
  UInt32 mChannels = 0;
  UInt32 mFrames = 0;
  SInt32 mInactive = 1;
  SInt16 mChannelCode = 2;
  UInt32 mChannelFactor = 1;  // 2 in the two-source kinds
  bool mOwnTransportOnly = false;  // a transport command of the previewer's own, not passed to the player
};

class CMixPreviewer : public CAEPreviewer {
public:
  CMixPreviewer();
  ~CMixPreviewer() override;
  // 2394: the Mix previews two sources.
  SInt16 Initialize(CAudioFilePlayer* inPlayer, CAudioEffect* inEffect, SInt16 inChannelCode) override;
  // Under the lock: references on those given (each may be null), the transport tools, 8192 x 4 buffers.
  virtual SInt16 Initialize(CAudioFilePlayer* inPlayer, CAudioFile* inMixFile, CAudioEffect* inEffect);

protected:
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;
  void ReadSecondSource(SInt64 inPlayerPosition, SInt64 inOffset, const Cycle& inCycle, UInt32 inCount,
                        UInt32 inGot) override;

  CAudioFile* mMixFile = nullptr;
};

class CXFadeLoopPreviewer : public CAEPreviewer {
public:
  CXFadeLoopPreviewer();
  ~CXFadeLoopPreviewer() override;
  SInt16 Initialize(CAudioFilePlayer* inPlayer, CAudioEffect* inEffect, SInt16 inChannelCode) override;
  // The same with the source file (a second handle on the edited file) and the cross-fader.
  virtual SInt16 Initialize(CAudioFilePlayer* inPlayer, CAudioFile* inSourceFile, CAudioEffect* inCrossFader);
  // The base's, then the cross-fader on (off) when it answered 0.
  SInt16 DoActivate() override;
  SInt16 DoDeactivate() override;

protected:
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;
  void ReadSecondSource(SInt64 inPlayerPosition, SInt64 inOffset, const Cycle& inCycle, UInt32 inCount,
                        UInt32 inGot) override;

  CAudioEffect* mCrossFader = nullptr;
  CAudioFile* mSourceFile = nullptr;
};
