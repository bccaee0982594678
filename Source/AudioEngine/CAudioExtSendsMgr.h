// The effect chain that hangs off an audio source: an ordered list of effect slots (CAudioEffectControl,
// owned by the chain), the gains that route audio into and out of each slot, a meter-monitor choice per
// slot, presets of the whole chain in ".efx" files, copy and paste of the whole chain through the sends
// clipboard (CAESendsMgrClipboard), and its own data in the project file. The chain every source carries
// is the serial variant CAudioSendsMgr; this class's own processing (a dry path plus effect sends) runs
// only for an object of exactly this class.
//
// Per slot the chain reads, from the slot: its input gains (how much of the chain input reaches it), its
// pre-effect gains here called preceding gains (how much of the previous processed slot's output reaches
// it), its channel gains (the return gains: how much of its output reaches the chain output) and its
// meter-monitor flag (1: the chain meters the slot's output after the return gain).
//
// Mixer components: the mixer windows address the chain by index, 0 the chain itself (the dry component)
// and 1 to N the slots in chain order. An index below 0 or above N answers -23398; the meter-monitor
// operations take 1 to N only.
//
// Commands (a result of 0 or 2398 reaches the GUIs under the same number):
//   1129  MixerComponentGainsMsg*: send gains of both channels (the second call's result)
//   1130  MixerComponentGainsMsg*: send gain of channel 0 (gain0)
//   1131  MixerComponentGainsMsg*: send gain of channel 1 (gain1, the record's third field)
//   1132  MixerComponentGainsMsg*: return gains (gain0 left, gain1 right)
//   1133  MixerComponentFlagMsg*: meter-monitor flag
//   1134  UInt32*: dry channel on := the low byte
//   1135, 1140  clear every effect      1136 / 1137  CFURLRef: load / save a preset (null: nothing, 0)
//   1138 / 1139  copy / paste through the sends clipboard
// 1129 to 1134 without a parameter answer 2397. Message 1141 (UInt32* slot count) tells the GUIs the
// slots were made anew.
//
// The chain data layout, at once the project data, the whole of an ".efx" preset (type "TPef") and the
// content of the sends clipboard, big-endian: the processor's part (which begins with the generator's),
// "asnM", version 1.1 (float), the dry flag (32 bits), the slot count N (32 bits), then N blocks, each a
// 32-bit length L and the slot's own record with a zero byte after an odd record, L counting the bytes
// after the length field, pad byte included. A reader moves on to each block's end whatever the slot
// read, and checks the whole layout (type code, version exactly 1.1, at most 64 slots, every block within
// the data) before the chain changes: refused data (5923, 5925, 2397 for the slot count, -39 for data
// cut short) leaves the chain, its slots and their data as they were. A slot that cannot read its own
// record is left empty; the rest of the chain still loads.
//
// Presets are saved through the one save routine (a new file beside the target, exchanged into place; a
// failed save leaves the old preset as it was); loading, copying and pasting show the "AppErrors" alerts
// of their failures, and pasting an empty clipboard its own alert.
//
// Threads: the processing (ProcessAudioBuffers, WillProcessAudioBuffers) on the render thread, which
// walks the slot list only inside the chain's render cycle; everything else on the main thread. The slot
// list, the buffers and the slots' set-up change only while the chain is locked; gains and flags are read
// without a lock. The processing allocates nothing and processes at most the chain's buffer frames.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "AudioEngine/CAudioIOProcessor.h"
#include "AudioEngine/CRenderBufferBlock.h"
#include "CoreFoundation/CFURL.h"
#include "System/MacTypes.h"

class CAudioEffectControl;
class CManagerGUI;

enum : UInt32 {
  kAudioExtSendsMgrTypeCode = 'asnM',
  kEffectChainPresetFileType = 'TPef'  // ".efx"
};

enum : SInt16 { kMixerComponentOutOfRange = -23398 };

enum : SInt32 {
  kSendsMgrCmd_SetSndChGains = 1129,
  kSendsMgrCmd_SetLeftSndChGain = 1130,
  kSendsMgrCmd_SetRightSndChGain = 1131,
  kSendsMgrCmd_SetRetGains = 1132,
  kSendsMgrCmd_SetVMeterMonitor = 1133,
  kSendsMgrCmd_SetDryChannelOn = 1134,
  kSendsMgrCmd_ClearAllEffects = 1135,
  kSendsMgrCmd_LoadPreset = 1136,
  kSendsMgrCmd_SavePreset = 1137,
  kSendsMgrCmd_CopyPreset = 1138,
  kSendsMgrCmd_PastePreset = 1139,
  kSendsMgrCmd_ClearAllEffectsToo = 1140,
  kSendsMgrMsg_NumOfEffectsChanged = 1141
};

// The records of the component commands and messages.
struct MixerComponentGainsMsg {
  SInt32 index = 0;
  float gain0 = 1.0f;
  float gain1 = 1.0f;
};
struct MixerComponentFlagMsg {
  SInt32 index = 0;
  SInt16 flag = 0;
};

class CAudioExtSendsMgr : public CAudioIOProcessor {
public:
  // The most slots a chain holds (and a reader accepts).
  static constexpr UInt32 kMaxNumOfAudioEffectControls = 64;

  // Empty: no slots, no buffers, dry on, configuration 0; type code "asnM", version 1.1.
  CAudioExtSendsMgr();
  // Locks, deletes every slot and the buffers.
  ~CAudioExtSendsMgr() override;

  using CAudioIOProcessor::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  // The generator's (turning off does not clear the slots' histories).
  SInt16 DoTurnOn(UInt8 inOn) override;

  // Under the lock: four work buffers of the frames, then that many empty slots. 2395 on a failure (no
  // buffers then).
  virtual SInt16 Initialize(UInt32 inFrames, UInt32 inNumOfSlots);
  // Deletes every slot, then makes that many empty slots (each Initialize with no sends and the chain's
  // buffer frames, registered with the time poller); with the broadcast flag the GUIs hear 1141. 2395 on
  // a failure (the slots made so far stay) and for more than 64 slots.
  virtual SInt16 SetNumOfAudioEffectControls(UInt32 inCount, UInt8 inBroadcast);
  virtual SInt16 SetAEControlToManagerGUI(SInt32 inIndex, CManagerGUI* inGUI);
  virtual Boolean IsDryChannelOn() const;
  virtual SInt16 GetEfxConnectionsConfig() const;
  virtual SInt16 GetMixerComponentSndChGain(SInt32 inIndex, SetGainMsg* outGain, SInt32 inChannel);
  virtual SInt16 GetMixerComponentRetGain(SInt32 inIndex, float* outLeft, float* outRight);
  virtual SInt16 GetMixerComponentVMeterMon(SInt32 inIndex, SInt16* outFlag);
  // Render thread: whether any slot is on (false while the chain is locked). The chain counts its slots
  // that are on as each slot's state is set and as slots join and leave it, so that a chain with none on
  // answers without reading its slots.
  virtual Boolean WillProcessAudioBuffers() const;
  // The chain takes the slot and turns it on (null: nothing, 0); 2396 for a chain that is full (the
  // caller keeps the slot).
  virtual SInt16 AttachAudioEffect(CAudioEffectControl* inSlot);
  // Turns the slot off and deletes it; -23400 when it is not in the chain.
  virtual SInt16 DetachAudioEffect(CAudioEffectControl* inSlot);
  virtual SInt16 DetachAllAudioEffects();
  virtual SInt16 DoSetMixerComponentSndChGain(SInt32 inIndex, const SetGainMsg* inGain, SInt32 inChannel);
  virtual SInt16 DoSetMixerComponentRetGain(SInt32 inIndex, const SetGainMsg* inLeft, const SetGainMsg* inRight);
  virtual SInt16 DoSetMixerComponentVMeterMon(SInt32 inIndex, SInt16 inFlag);
  virtual SInt16 DoSavePreset(CFURLRef inURL);
  virtual SInt16 DoLoadPreset(CFURLRef inURL);
  virtual SInt16 DoCopyPreset();
  virtual SInt16 DoPastePreset();
  virtual SInt16 DoClearAllEffects();

  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  // The sum of the latencies of the slots that are on.
  UInt32 GetIOLatency() override;
  using CAudioIOProcessor::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;
  SInt16 DoClearProcessorHistorySelf() override;
  SInt16 DoSetSampleRate(UInt32 inSampleRate) override;

  UInt32 GetNumOfEffects() const { return static_cast<UInt32>(mSlots.size()); }
  // Slot i (1 to N), or null.
  CAudioEffectControl* GetAudioEffectControl(SInt32 inIndex) const;
  UInt32 GetBufferFrames() const { return mBufferFrames; }

protected:
  // A new empty slot; the chain makes every slot it creates through it.
  virtual CAudioEffectControl* NewAudioEffectControl() const;
  // Render thread: the checks both processings begin with (0 frames, no buffers, missing channel
  // buffers); 0 with the channels (at most 2) and frames (at most the buffer frames) to process.
  SInt16 CheckProcessing(float* const* inBuffers, float* const* outBuffers, UInt16 inChannels, UInt32 inFrames,
                         UInt16* outChannels, UInt32* outFrames) const;
  // Render thread: one slot's processing of the frames (the asynchronous flavour, or the synchronous one
  // of offline processing), mix 0; the frames it delivered, at most those given.
  static UInt32 ProcessSlot(CAudioEffectControl& ioSlot, UInt32 inPosition, float** inBuffers, float** outBuffers,
                            UInt16 inChannels, UInt32 inFrames, float inSampleRate, UInt8 inAsync);

  // The four work buffers: work left and right, slot-output left and right.
  float* mWorkBuffers[4] = {};
  UInt32 mBufferFrames = 0;  // 0 while there are no buffers
  SInt16 mConnectionsConfig = 0;
  // The slots in chain order; the render thread walks it inside the chain's render cycle only.
  std::vector<CAudioEffectControl*> mSlots;

private:
  void DeleteWorkBuffers();
  // New empty slots of the chain's buffer frames, registered with the poller.
  void MakeSlots(UInt32 inCount, std::vector<std::unique_ptr<CAudioEffectControl>>& outSlots) const;
  // The whole layout checked and its slots read into new slots, the chain unchanged; the marker then
  // stands after the layout.
  SInt16 ReadLayout(CXStream& ioStream, std::vector<std::unique_ptr<CAudioEffectControl>>& outSlots);
  // The GUIs hear the slot's send gains (1130, 1131) and meter-monitor flag (1133) after a load.
  void BroadcastComponentOfSlot(SInt32 inIndex);
  // Main thread, with a slot joining or leaving the list: its on state counted in or out, and the slot
  // linked to the count (or unlinked), so that its changes of state count from then on (or no more).
  void LinkSlot(CAudioEffectControl* inSlot);
  void UnlinkSlot(CAudioEffectControl* inSlot);

  CRenderBufferBlock mWorkStorage;
  std::atomic<UInt8> mDryChannelOn{1};
  // How many slots of the list are on: changed on the main thread, read by the render thread.
  std::atomic<UInt32> mSlotsOn{0};
};
