// One effect slot: a place in the audio graph that holds at most one effect and puts it into the signal
// path. The chains make their slots and own them (CAudioExtSendsMgr); the plug-in instrument document
// makes one of its own. A slot creates its effect by type and ID through its host (CAudioEffectHost, which
// the effect hosting installs: the built-in effects by index, the VST and Audio Unit catalogues), runs
// it with buffers of its own, optionally through a sends chain of its own, forwards program, preset and
// bank requests to it, owns its editor window and stores all of it in the project file.
//
// A slot is a processor: the chain feeds it through its input gains and takes its output through its
// channel gains (the slot's return gains); it also keeps two pre-effect gains (stored, not applied) and
// the meter-monitor flag (1: the chain meters the slot's output after its return gain; 0: the slot meters
// the input of its effect). Initialize gives it two-channel buffers of the chain's frames (A the effect's
// output, B the sends') and, when asked, a sends chain of its own with the slot as owner.
//
// Effect types: 0 empty, 1 built-in (ID: the index, 6 to 20 without 10), 2 VST effect, 3 VST instrument
// (ID: the plug-in's unique ID), 4 Audio Unit effect, 5 Audio Unit instrument (ID: the position in the
// manager's list). Command 129 takes the type and, for 2 to 5, the position in the manager's list counted
// from 1. A load disposes of the old effect (closing its window) first; a failure shows its alert (the
// code's text, else string list 12011 item 6; none for 2415, whose alert was shown) and leaves the slot
// empty and off. A plug-in family without its manager loads nothing and answers 0. A loaded effect is on,
// at balance 1.0, registered with the time poller and heard by the slot; the slot is on.
//
// Processing (render thread): 0 frames -9380; locked 3290; at most 2 channels; off: nothing written, 0
// frames; otherwise at most the slot's frames: with the meter-monitor flag 0 the input is metered; an
// empty slot copies (mix 0) or adds (mix 1) its input to the output; with an effect the effect processes
// into A, the sends chain (when on and processing) A into B, and the last of them is copied or added.
//
// Commands (besides the processor's and the generator's; 0 and 2398 reach the GUIs):
//   108 UInt8* on (the effect first; its refusal is the answer)   115, 121, 122, 126 also to the effect
//   129 NewEffectMsg*: load      130 empty the slot             133 UInt32*: program (0 to the GUIs)
//   134 Str255: program name     135 / 136 open / close the window
//   137 / 138 SetGainMsg*: pre-effect gain of channel 0 / 1 (2399 unchanged)   139 SInt32*: monitor flag
//   140 CManagerGUI*: that GUI bound to the effect (-10245 without an effect or a GUI)
//   141 / 143 CFURLRef: the effect loads a preset / bank (then message 146 to the GUIs)
//   142 / 144 CFURLRef: the effect saves a preset / bank
// 133, 137, 138, 139 without a parameter answer 2397; 141 to 144 without one or without an effect 0.
//
// MIDI: message 37870 (a MIDIPacket*, from the thread MIDI arrives on) goes straight to the instance's
// MIDI entry when the slot holds a plug-in (types 2 to 5); nothing is broadcast and no slot state
// changes. The delivery enters the slot's render cycle, so a load or disposal waits for a packet on its
// way and a packet arriving while the slot is locked is dropped.
//
// Project record (version 2.1, big-endian): the processor's part, then "aeCt", version, the two
// pre-effect gains (floats), the meter-monitor flag (32 bits), the effect type (32 bits); for an effect,
// its identity (the index, the VST unique ID, or the Audio Unit's five-value description), whether its
// window was visible (32 bits), the window's bounds (a Rect) and the effect's own record. Reading accepts
// versions 1.1 to 2.1 (5925 otherwise, 5923 for another type code; 2.0 leaves the slot empty), refuses
// pre-effect gains that are not finite (2397), turns stored identities into list positions (-9372 no VST
// plug-in with the unique ID, -9371 no Audio Unit of the description; 1.1 keeps an Audio Unit's stored
// position), and after any refusal leaves the slot empty.
//
// Threads: the processing and the MIDI delivery on the render or MIDI thread; everything else on the
// main thread. The buffers, the effect and the rate change under the slot's lock, whose first Lock waits
// for the render cycles inside the slot.
#pragma once

#include <atomic>
#include <memory>

#include "AudioEngine/CAudioEffectHost.h"
#include "AudioEngine/CAudioIOProcessor.h"
#include "CoreFoundation/CFString.h"
#include "System/Components.h"
#include "System/MacTypes.h"

class CAudioEffectWindow;
class CManagerGUI;
class LArray;

enum : UInt32 { kAudioEffectControlTypeCode = 'aeCt' };

enum : SInt32 {
  kAudioEffectCtrlCmd_NewEffect = 129,
  kAudioEffectCtrlCmd_DisposeEffect = 130,
  kAudioEffectCtrlCmd_SetProgram = 133,
  kAudioEffectCtrlCmd_SetProgramName = 134,
  kAudioEffectCtrlCmd_OpenEditWnd = 135,
  kAudioEffectCtrlCmd_CloseEditWnd = 136,
  kAudioEffectCtrlCmd_SetPrecLeftGain = 137,
  kAudioEffectCtrlCmd_SetPrecRightGain = 138,
  kAudioEffectCtrlCmd_SetVMeterMonitor = 139,
  kAudioEffectCtrlCmd_SetManagerToEffGUI = 140,
  kAudioEffectCtrlCmd_LoadPreset = 141,
  kAudioEffectCtrlCmd_SavePreset = 142,
  kAudioEffectCtrlCmd_LoadBank = 143,
  kAudioEffectCtrlCmd_SaveBank = 144,
  kAudioEffectCtrlMsg_ProgramsChanged = 146,
  kAudioEffectCtrlMsg_MidiPacket = 37870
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

// String lists of the slot: 6003 item 1 names an empty slot; 12011 item 6 is a load's failure.
enum : SInt16 {
  kAudioEffectCtrlNamesList = 6003,
  kAudioEffectCtrlNoEffectItem = 1,
  kAudioEffectCtrlUntitledItem = 12,
  kAudioEffectCtrlMessagesList = 12011,
  kAudioEffectCtrlLoadFailedItem = 6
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

  // Empty, off, no buffers, pre-effect gains 0.0, meter-monitor flag 1; type code "aeCt", version 2.1;
  // the host of the installed maker (none without one).
  CAudioEffectControl();
  // Locks, empties the slot, lets its host go and frees its buffers.
  ~CAudioEffectControl() override;

  using CAudioIOProcessor::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  // With an effect, the effect first (its refusal is the answer and the slot stays as it was).
  SInt16 DoTurnOn(UInt8 inOn) override;
  // 37870 to the plug-in's MIDI entry (any thread); 138 ignored; others to the time-poll receiver. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;

  // Buffers of the frames (two channels) and, with sends, a sends chain of that many slots owned by the
  // slot, turned on. 2395 for 0 frames; "nilP" when memory is short.
  virtual SInt16 Initialize(UInt32 inNumOfSends, UInt32 inFrames);
  virtual SInt32 GetAudioEffectType() const;
  virtual SInt32 GetAudioEffectID() const;
  // "No Effect" (string list 6003 item 1) for an empty slot (0); else the effect's name and its answer.
  virtual SInt16 GetAudioEffectName(StringPtr outName);
  // A new string of that name (the caller releases it); null when reading the name failed.
  virtual CFStringRef GetAudioEffectName();
  virtual Boolean IsAudioEffectLoaded() const;
  // The catalogues (0, -10245 or false without the manager); positions from 1, list kind 0 effects, 1
  // instruments.
  virtual UInt32 GetNumOfVSTEffects();
  virtual SInt16 GetVSTEffectName(UInt32 inPosition, StringPtr outName);
  virtual SInt16 GetVSTSynthName(UInt32 inPosition, StringPtr outName);
  virtual Boolean GetVSTIndexByUniqueID(SInt16 inList, SInt32 inUniqueID, SInt32* outPosition);
  // The position of the VST effect (type 2) or instrument (type 3) in the slot; false otherwise.
  virtual Boolean GetVSTEffxIndex(SInt32* outPosition);
  virtual Boolean GetVSTInstIndex(SInt32* outPosition);
  virtual UInt32 GetNumOfAUEffects();
  virtual SInt16 GetAUEffectName(UInt32 inPosition, StringPtr outName);
  virtual SInt16 GetAUSynthName(UInt32 inPosition, StringPtr outName);
  virtual Boolean GetAUIndexByUniqueID(SInt16 inList, const ComponentDescription& inDescription, SInt32* outPosition);
  virtual SInt16 GetAUUniqueIDByIndex(SInt16 inList, UInt32 inPosition, ComponentDescription* outDescription);
  // The effect's answers; 0 without one. Program names without one: "Untitled" and -10245.
  virtual SInt32 GetNumOfPrograms();
  virtual SInt32 GetCurrentProgram();
  virtual SInt16 GetProgramName(SInt32 inIndex, StringPtr outName);
  virtual SInt16 GetProgramName(StringPtr outName);
  virtual SInt16 GetProgramNamesList(LArray* outList);
  UInt32 GetIOLatency() override;
  virtual SInt32 GetVMeterMonitorFlag() const;
  // Under the lock: the buffers of A (the effect's output) and B (the sends' output), zeroed; 2395 for 0
  // frames or channels, "nilP" when memory is short (then there are none).
  virtual SInt16 AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels);
  virtual SInt16 DeallocateAudioBuffers();
  virtual SInt16 DoNewEffect(const NewEffectMsg& inEffect);
  virtual SInt16 DoDisposeEffect();
  // Position counted from 1; the instrument list with inInstrument.
  virtual SInt16 DoNewVSTPlugIn(SInt32 inPosition, Boolean inInstrument);
  virtual SInt16 DoNewAUPlugIn(SInt32 inPosition, Boolean inInstrument);
  virtual SInt16 DoNewIntEffect(SInt32 inIndex);
  // -9377 without an effect; else the effect's answer to 129 (131), the slot not hearing it meanwhile.
  virtual SInt16 DoSetProgram(UInt32 inIndex);
  virtual SInt16 DoSetProgramName(ConstStr255Param inName);
  // Shows a hidden window and brings it to the front; closes (hides) a visible one. 0.
  virtual SInt16 DoOpenEditWnd();
  virtual SInt16 DoCloseEditWnd();
  // Channel 0 or 1: 0 when stored, 2399 when unchanged or another channel, 2397 when not finite.
  virtual SInt16 DoSetPrecEffectChannelGain(const SetGainMsg* inGain, SInt16 inChannel);
  virtual SInt16 DoSetVMeterMonitorFlag(SInt32 inFlag);
  // The GUI bound to the effect; -10245 without either.
  virtual SInt16 DoSetManagerToEffGainCntrlGUI(CManagerGUI* inGUI);
  // -9377 without an effect; else its default bank (132) and 146 to the GUIs. 0.
  virtual SInt16 DoLoadDefaultBank();
  // Under the lock: the rate a new effect gets (0: the audio driver's), and with an effect its 127 with
  // that rate (the driver's for 0); the effect's answer.
  SInt16 DoSetSampleRate(UInt32 inSampleRate) override;
  SInt16 DoClearProcessorHistorySelf() override;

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
  // The rate a new effect gets: the requested one, or the driver's output rate (whole Hz) for 0.
  UInt32 GetSampleRateForNewEffect() const;
  // The effect (main thread) and the window the slot holds (not owned by the caller).
  CAudioIOProcessor* GetAudioEffect() const { return mEffect; }
  CAudioEffectWindow* GetEditWindow() const { return mWindow; }
  CAudioEffectHost* GetHost() const { return mHost.get(); }

protected:
  // The FillAudioBuffers entry: the slot as a source, its buffers both input and output.
  SInt16 FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                              UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) override;
  void RemoveReceiverSelf(CReceiver* inReceiver) override;
  // The count of the slots that are on of the chain the slot is in goes up or down with it.
  void DoOnStateChangedSelf(Boolean inOn) override;

private:
  friend class CAudioExtSendsMgr;  // links and unlinks its slots' on state to its count (mChainSlotsOn)

  // The family of a plug-in type (-1 for the others).
  static SInt16 FamilyOf(SInt32 inType);
  SInt16 DoNewPlugIn(SInt16 inFamily, SInt32 inPosition, Boolean inInstrument);
  void TakeWindow(std::unique_ptr<CAudioEffectWindow> inWindow);
  void DeleteWindow();
  SInt16 ForwardToEffect(SInt32 inCommand, void* ioParam, Boolean inTellGUIs);

  std::unique_ptr<CAudioEffectHost> mHost;
  CAudioIOProcessor* mEffect = nullptr;  // read by the render side inside its cycle; changed under the lock
  CAudioEffectWindow* mWindow = nullptr;
  CReceiver* mWindowReceiver = nullptr;
  std::atomic<SInt32> mEffectType{kAudioEffectTypeNone};  // read by the MIDI delivery
  SInt32 mEffectID = 0;
  std::atomic<float> mPrecLeftGain{0.0f};
  std::atomic<float> mPrecRightGain{0.0f};
  std::atomic<SInt32> mVMeterMonitorFlag{1};
  std::unique_ptr<float[]> mBufferA[2];
  std::unique_ptr<float[]> mBufferB[2];
  UInt32 mChannels = 0;
  UInt32 mFrames = 0;  // read by the processing; changed under the lock
  UInt32 mRequestedSampleRate = 0;
  // The count of the slots that are on of the chain the slot is in (null: in none); set by the chain on
  // the main thread.
  std::atomic<UInt32>* mChainSlotsOn = nullptr;
};
