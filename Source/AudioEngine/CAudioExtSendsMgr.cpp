/*
 * Runs a chain of effect slots beside a dry path and keeps its contents in streams, preset files
 * and a clipboard. The main-thread methods edit the slot list under the lock, while
 * ProcessAudioBuffers walks the list, feeds each slot that is on and sums the results into the
 * output. mSlotsOn, shared with the slots through LinkSlot, lets the render side see without
 * touching the list that nothing is on. WriteProjectData and ReadProjectData carry all saving and
 * loading: presets, copy and paste only supply a file. Initialize has to come before processing,
 * since it makes the work buffers.
 */
#include "AudioEngine/CAudioExtSendsMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "AudioEngine/CAESendsMgrClipboard.h"
#include "AudioEngine/CAudioEffectControl.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Objects/CManagerGUI.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Files/FSRefURL.h"

namespace {

// Written after the type code of the chain's data; ReadLayout refuses data whose version does not
// match it.
constexpr float kChainVersion = 1.1f;
// Bytes of the UInt32 length in front of each slot's block. ReadLayout adds it when it steps to
// the next block, so it must agree with the field WriteProjectData writes.
constexpr UInt32 kSlotBlockLengthSize = 4;

// The English texts below serve as the lookup keys in this table, so changing a word in one of
// them changes the key.
const CFStringRef kAlertTable = CFSTR("AppErrors");
const CFStringRef kLoadFailedKey =
    CFSTR("Sorry, an error happened loading this preset. The file could be not compatible or corrupted.");
const CFStringRef kSaveFailedKey = CFSTR("Sorry, an error happened saving this preset.");
const CFStringRef kCopyFailedKey = CFSTR("Sorry, it was not possible to copy this preset into the effx clipboard.");
const CFStringRef kPasteFailedKey = CFSTR("Sorry, it was not possible to paste the effx clipboard into this object.");
const CFStringRef kClipboardEmptyKey = CFSTR(
    "Sorry, the effx clipboard is empty. You need to copy an effx into the effx clipboard before to paste it.");

// Turns a result code into an exception, so that a failure deep in a lambda ends it and
// CatchAsResult hands the code back as a result.
void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

void ShowAlert(CFStringRef inKey, SInt32 inError) {
  DoErrorByID(kAlertTable, inKey, inError, nullptr, kStandardButtonCFText);
}

// Deleter for the unique_ptrs on files: a CFile is given back by releasing its reference, not by
// delete.
struct ReleaseFile {
  void operator()(CFile* inFile) const { inFile->Release(nullptr); }
};

// Reads the processor's part of a chain's data into an object of its own, so that the part is checked
// before the chain itself changes.
class ChainPartReader : public CAudioIOProcessor {
public:
  // Takes over the chain's own ID code and project version, so that the trial read runs with the
  // same two values as the chain.
  ChainPartReader(UInt32 inIDCode, float inVersion) {
    mIDCode = inIDCode;
    mProjectVersion = inVersion;
  }
};

}  // namespace

CAudioExtSendsMgr::CAudioExtSendsMgr() { mIDCode = kAudioExtSendsMgrTypeCode; }

CAudioExtSendsMgr::~CAudioExtSendsMgr() {
  // The nested calls take the lock again, here as in Initialize, so it has to allow a second
  // taking by the thread that holds it.
  Lock();  // taken for good: no cycle enters a chain that is going
  // Named with its class because a virtual call in a destructor would not reach a derived class
  // anyway.
  CAudioExtSendsMgr::DetachAllAudioEffects();
  DeleteWorkBuffers();
}

// ---------------------------------------------------------------------------------------------------
// Set-up and the slot list

void CAudioExtSendsMgr::DeleteWorkBuffers() {
  // The four pointers point into mWorkStorage, so they are cleared before the storage is freed.
  // With mBufferFrames at 0, CheckProcessing refuses every cycle until Initialize has made new
  // buffers.
  for (float*& buffer : mWorkBuffers) buffer = nullptr;
  mWorkStorage.Free();
  mBufferFrames = 0;
}

// Makes the buffers first, because the new slots are initialized with mBufferFrames. With inFrames
// 0 the chain gets its slots but no buffers, and processing answers kResultBuffersNotAllocated.
// Any failure comes back as kResultSetUpFailed, whatever the cause; the cause itself goes only to
// the debug report.
SInt16 CAudioExtSendsMgr::Initialize(UInt32 inFrames, UInt32 inNumOfSlots) {
  const LockGuard lock(*this);
  DeleteWorkBuffers();
  SInt16 result = 0;
  if (inFrames != 0) {
    result = CatchAsResult([&]() -> SInt16 {
      if (!mWorkStorage.Allocate(4, inFrames)) throw std::bad_alloc();
      // Buffers 0 and 1 hold the feed of a slot and later its scaled output; 2 and 3 hold the
      // slot's raw output.
      for (UInt32 i = 0; i < 4; ++i) mWorkBuffers[i] = mWorkStorage.Buffer(i);
      mBufferFrames = inFrames;
      return 0;
    });
  }
  if (result == 0) result = SetNumOfAudioEffectControls(inNumOfSlots, false);
  if (result != 0) {
    DoErrorDebug("CAudioExtSendsMgr::Initialize FAILED", result);
    DeleteWorkBuffers();
    return kResultSetUpFailed;
  }
  return 0;
}

// The caller owns the new slot until it is put in the list.
CAudioEffectControl* CAudioExtSendsMgr::NewAudioEffectControl() const { return new CAudioEffectControl; }

// Gives the slot the address of the chain's count of slots that are on, and adds the slot if it is
// on already. Call it once for a slot entering the list: a second call would count a slot that is
// on twice.
void CAudioExtSendsMgr::LinkSlot(CAudioEffectControl* inSlot) {
  if (inSlot == nullptr) return;
  inSlot->mChainSlotsOn = &mSlotsOn;
  if (inSlot->IsAudioGeneratorOn()) mSlotsOn.fetch_add(1, std::memory_order_release);
}

// The reverse of LinkSlot. A slot that is on leaves the count here, and clearing the pointer keeps
// later switching of the slot from reaching the count of a chain it has left.
void CAudioExtSendsMgr::UnlinkSlot(CAudioEffectControl* inSlot) {
  if (inSlot == nullptr) return;
  if (inSlot->IsAudioGeneratorOn()) mSlotsOn.fetch_sub(1, std::memory_order_release);
  inSlot->mChainSlotsOn = nullptr;
}

// Appends inCount initialized slots to outSlots and throws at the first failure. The slots
// finished before it stay in outSlots, while the one that failed is deleted by its own unique_ptr.
// The slots are not linked yet, so the chain's count does not change.
void CAudioExtSendsMgr::MakeSlots(UInt32 inCount, std::vector<std::unique_ptr<CAudioEffectControl>>& outSlots) const {
  // Reserved up front, so that adding a finished slot to the list cannot fail for want of memory.
  outSlots.reserve(outSlots.size() + inCount);
  for (UInt32 i = 0; i < inCount; ++i) {
    std::unique_ptr<CAudioEffectControl> slot(NewAudioEffectControl());
    ThrowIfResult(slot->Initialize(0, mBufferFrames));
    CTimePoller::AddReceiverToTimePoller(slot.get());
    outSlots.push_back(std::move(slot));
  }
}

// Replaces the whole list by inCount new slots; the old ones are deleted with their effects and
// nothing is carried over. The limit is tested first, so too high a count leaves the old slots in
// place.
SInt16 CAudioExtSendsMgr::SetNumOfAudioEffectControls(UInt32 inCount, UInt8 inBroadcast) {
  if (inCount > kMaxNumOfAudioEffectControls) {
    DoErrorDebug("CAudioExtSendsMgr::SetNumOfAudioEffectControls: too many slots", kResultSetUpFailed);
    return kResultSetUpFailed;
  }
  if (!mSlots.empty()) DetachAllAudioEffects();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    std::vector<std::unique_ptr<CAudioEffectControl>> made;
    // A catch of its own inside the outer one: a failure in making the slots must not skip the
    // code that takes over those already made. If 8 are asked for and the sixth fails, the chain
    // ends with 5 slots and the result still reports the failure.
    const SInt16 making = CatchAsResult([&]() -> SInt16 {
      MakeSlots(inCount, made);
      return 0;
    });
    // the slots made up to a failure stay
    const LockGuard lock(*this);
    // After this reserve push_back cannot throw, so no slot is left owned by both the list and its
    // unique_ptr.
    mSlots.reserve(made.size());
    for (auto& slot : made) {
      mSlots.push_back(slot.get());
      LinkSlot(slot.release());
    }
    return making;
  });
  if (inBroadcast != 0) {
    // Read after the change, so the GUIs hear the number of slots really there, also when fewer
    // were made than asked for.
    UInt32 count = GetNumOfEffects();
    BroadcastMessageToGUI(kSendsMgrMsg_NumOfEffectsChanged, &count, 0, true);
  }
  if (result != 0) {
    DoErrorDebug("CAudioExtSendsMgr::SetNumOfAudioEffectControls FAILED", result);
    return kResultSetUpFailed;
  }
  return 0;
}

// On success the chain takes the slot over and will delete it. With kResultRefused, given for a
// full list or no memory, the slot still belongs to the caller. A null slot is ignored and gives
// 0.
SInt16 CAudioExtSendsMgr::AttachAudioEffect(CAudioEffectControl* inSlot) {
  if (inSlot == nullptr) return 0;
  if (mSlots.size() >= kMaxNumOfAudioEffectControls) return kResultRefused;
  {
    const LockGuard lock(*this);
    try {
      mSlots.push_back(inSlot);
    } catch (const std::bad_alloc&) {
      return kResultRefused;
    }
    LinkSlot(inSlot);
  }
  UInt8 on = 1;
  // Sent after LinkSlot, when the slot already has the pointer to the chain's count, and after the
  // lock is given back.
  inSlot->DoCommand(kAudioGenCmd_TurnOn, &on);
  return 0;
}

// Deletes the slot, so the caller's pointer is dead after a result of 0. A slot that is not in
// this chain is left alone and gives kResultNotInList.
SInt16 CAudioExtSendsMgr::DetachAudioEffect(CAudioEffectControl* inSlot) {
  const LockGuard lock(*this);
  const auto found = std::find(mSlots.begin(), mSlots.end(), inSlot);
  if (inSlot == nullptr || found == mSlots.end()) return kResultNotInList;
  mSlots.erase(found);
  // Comes before the turn-off below. UnlinkSlot has then taken the slot out of the count, and
  // turning it off cannot take it out a second time.
  UnlinkSlot(inSlot);
  UInt8 off = 0;
  inSlot->DoCommand(kAudioGenCmd_TurnOn, &off);
  delete inSlot;
  return 0;
}

SInt16 CAudioExtSendsMgr::DetachAllAudioEffects() {
  const LockGuard lock(*this);
  for (CAudioEffectControl* slot : mSlots) {
    UnlinkSlot(slot);
    delete slot;
  }
  mSlots.clear();
  return 0;
}

// Positions count from 1, so slot 1 is mSlots[0]. The test for less than 1 comes before the cast,
// which would turn a negative index into a large unsigned one. Anything outside the list gives
// null.
CAudioEffectControl* CAudioExtSendsMgr::GetAudioEffectControl(SInt32 inIndex) const {
  if (inIndex < 1 || static_cast<UInt32>(inIndex) > mSlots.size()) return nullptr;
  return mSlots[static_cast<size_t>(inIndex - 1)];
}

Boolean CAudioExtSendsMgr::IsDryChannelOn() const { return mDryChannelOn.load(std::memory_order_relaxed) != 0; }
SInt16 CAudioExtSendsMgr::GetEfxConnectionsConfig() const { return mConnectionsConfig; }

Boolean CAudioExtSendsMgr::WillProcessAudioBuffers() const {
  // The count, not the slots: a cycle with none on reads nothing of them.
  if (mSlotsOn.load(std::memory_order_acquire) == 0) return false;
  // The guard lives only for this call, so the answer holds for this moment and keeps no cycle
  // open.
  const RenderCycleGuard cycle(*this);
  return cycle.Entered();
}

UInt32 CAudioExtSendsMgr::GetIOLatency() {
  // Only slots that are on add theirs: with none on (the count kept with their states) there is none.
  if (mSlotsOn.load(std::memory_order_acquire) == 0) return 0;
  // The latencies are added because a slot can be fed from the one before it. Slots of 64 and 128
  // frames that are on give 192; one that is off adds nothing.
  UInt32 latency = 0;
  for (CAudioEffectControl* slot : mSlots)
    if (slot != nullptr && slot->IsAudioGeneratorOn()) latency += slot->GetIOLatency();
  return latency;
}

SInt16 CAudioExtSendsMgr::DoSetSampleRate(UInt32 inSampleRate) {
  // Goes to the slots that are off as well, so that they have the right rate when they are turned
  // on. Their results are not passed on.
  for (CAudioEffectControl* slot : mSlots) slot->DoCommand(kAudioProcCmd_SetSampleRate, &inSampleRate);
  return 0;
}

SInt16 CAudioExtSendsMgr::DoClearProcessorHistorySelf() {
  for (CAudioEffectControl* slot : mSlots) slot->DoCommand(kAudioProcCmd_ClearHistory, nullptr);
  return 0;
}

// Empties every slot and resets its settings, but keeps the number of slots. The effect goes
// before the reset, under the lock, so no cycle meets a slot halfway; the chain's own settings
// follow once the lock is free.
SInt16 CAudioExtSendsMgr::DoClearAllEffects() {
  {
    const LockGuard lock(*this);
    for (CAudioEffectControl* slot : mSlots) {
      slot->DoCommand(kAudioEffectCtrlCmd_DisposeEffect, nullptr);
      slot->DoCommand(kAudioGenCmd_ResetToDefaults, nullptr);
    }
  }
  DoCommand(kAudioGenCmd_ResetToDefaults, nullptr);
  return 0;
}

// Switches the chain alone; the slots keep their own states and the count of those that are on.
SInt16 CAudioExtSendsMgr::DoTurnOn(UInt8 inOn) { return CAudioGenerator::DoTurnOn(inOn); }

// ---------------------------------------------------------------------------------------------------
// Mixer components

SInt16 CAudioExtSendsMgr::SetAEControlToManagerGUI(SInt32 inIndex, CManagerGUI* inGUI) {
  if (inIndex < 0 || static_cast<UInt32>(inIndex) > mSlots.size()) return kMixerComponentOutOfRange;
  CManager* model = inIndex == 0 ? static_cast<CManager*>(this) : GetAudioEffectControl(inIndex);
  if (inGUI != nullptr && model != nullptr) inGUI->SetManager(model);
  return 0;
}

// For the chain the gain is that of its dry path, for a slot its input gain. For a slot channel 0
// is left and any other value right.
SInt16 CAudioExtSendsMgr::DoSetMixerComponentSndChGain(SInt32 inIndex, const SetGainMsg* inGain, SInt32 inChannel) {
  if (inIndex < 0 || static_cast<UInt32>(inIndex) > mSlots.size()) return kMixerComponentOutOfRange;
  if (inGain == nullptr) return kResultBadValue;
  if (inIndex == 0) {
    DoSetChannelGain(inGain, static_cast<SInt16>(inChannel));
    return 0;
  }
  if (CAudioEffectControl* slot = GetAudioEffectControl(inIndex))
    slot->DoCommand(inChannel == 0 ? kAudioProcCmd_SetLeftInputGain : kAudioProcCmd_SetRightInputGain,
                    const_cast<SetGainMsg*>(inGain));
  return 0;
}

SInt16 CAudioExtSendsMgr::GetMixerComponentSndChGain(SInt32 inIndex, SetGainMsg* outGain, SInt32 inChannel) {
  if (inIndex < 0 || static_cast<UInt32>(inIndex) > mSlots.size()) return kMixerComponentOutOfRange;
  if (outGain == nullptr) return kResultBadValue;
  if (inIndex == 0) {
    outGain->gain = GetChannelGain(static_cast<SInt16>(inChannel));
  } else if (CAudioEffectControl* slot = GetAudioEffectControl(inIndex)) {
    // Reads the same slot gain that DoSetMixerComponentSndChGain sets, so a value sent can be read
    // back with the same index and channel.
    outGain->gain = slot->GetEffectInputChannelGain(static_cast<SInt16>(inChannel));
  }
  return 0;
}

// Sets both sides at once through the generator gains. For a slot that is the level at which its
// output joins the mix. For index 0 it is the chain's gain, which ProcessAudioBuffers applies to
// the dry path only.
SInt16 CAudioExtSendsMgr::DoSetMixerComponentRetGain(SInt32 inIndex, const SetGainMsg* inLeft,
                                                     const SetGainMsg* inRight) {
  if (inIndex < 0 || static_cast<UInt32>(inIndex) > mSlots.size()) return kMixerComponentOutOfRange;
  CAudioGenerator* target = inIndex == 0 ? static_cast<CAudioGenerator*>(this) : GetAudioEffectControl(inIndex);
  if (target == nullptr) return 0;
  target->DoCommand(kAudioGenCmd_SetLeftGain, const_cast<SetGainMsg*>(inLeft));
  target->DoCommand(kAudioGenCmd_SetRightGain, const_cast<SetGainMsg*>(inRight));
  return 0;
}

SInt16 CAudioExtSendsMgr::GetMixerComponentRetGain(SInt32 inIndex, float* outLeft, float* outRight) {
  if (inIndex < 0 || static_cast<UInt32>(inIndex) > mSlots.size()) return kMixerComponentOutOfRange;
  const CAudioGenerator* source =
      inIndex == 0 ? static_cast<const CAudioGenerator*>(this) : GetAudioEffectControl(inIndex);
  if (source != nullptr) source->GetChannelGain(outLeft, outRight);
  return 0;
}

// Only slots have this flag, so index 0 is out of range here.
SInt16 CAudioExtSendsMgr::DoSetMixerComponentVMeterMon(SInt32 inIndex, SInt16 inFlag) {
  if (inIndex < 1 || static_cast<UInt32>(inIndex) > mSlots.size()) return kMixerComponentOutOfRange;
  CAudioEffectControl* slot = GetAudioEffectControl(inIndex);
  if (slot == nullptr) return 0;
  // Brought to exactly 0 or 1, because ProcessAudioBuffers compares the flag with 1.
  SInt32 flag = inFlag != 0 ? 1 : 0;
  slot->DoCommand(kAudioEffectCtrlCmd_SetVMeterMonitor, &flag);
  // Discharged after the change, so the meter does not go on showing a level from before it.
  return slot->DoCommand(kAudioGenCmd_DischargeVMeters, nullptr);
}

SInt16 CAudioExtSendsMgr::GetMixerComponentVMeterMon(SInt32 inIndex, SInt16* outFlag) {
  if (inIndex < 1 || static_cast<UInt32>(inIndex) > mSlots.size()) return kMixerComponentOutOfRange;
  const CAudioEffectControl* slot = GetAudioEffectControl(inIndex);
  if (slot != nullptr && outFlag != nullptr) *outFlag = static_cast<SInt16>(slot->GetVMeterMonitorFlag());
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CAudioExtSendsMgr::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kSendsMgrCmd_SetSndChGains:
    case kSendsMgrCmd_SetLeftSndChGain:
    case kSendsMgrCmd_SetRightSndChGain:
    case kSendsMgrCmd_SetRetGains: {
      if (ioParam == nullptr) return kResultBadValue;
      // One record serves four commands: gain0 is the left value and gain1 the right one. The
      // single-side commands read only their own field, so the other may hold anything.
      const auto& record = *static_cast<const MixerComponentGainsMsg*>(ioParam);
      const SetGainMsg first{record.gain0}, second{record.gain1};
      switch (inCommand) {
        case kSendsMgrCmd_SetSndChGains: {
          DoSetMixerComponentSndChGain(record.index, &first, 0);
          // Only the second result is returned; both calls have the same index, so they are out of
          // range together.
          return DoSetMixerComponentSndChGain(record.index, &second, 1);
        }
        case kSendsMgrCmd_SetLeftSndChGain:
          return DoSetMixerComponentSndChGain(record.index, &first, 0);
        case kSendsMgrCmd_SetRightSndChGain:
          return DoSetMixerComponentSndChGain(record.index, &second, 1);
        default:
          return DoSetMixerComponentRetGain(record.index, &first, &second);
      }
    }
    case kSendsMgrCmd_SetVMeterMonitor: {
      if (ioParam == nullptr) return kResultBadValue;
      const auto& record = *static_cast<const MixerComponentFlagMsg*>(ioParam);
      return DoSetMixerComponentVMeterMon(record.index, record.flag);
    }
    case kSendsMgrCmd_SetDryChannelOn:
      if (ioParam == nullptr) return kResultBadValue;
      // Only the low byte of the value is kept. The render thread reads the flag by itself, with
      // no other data depending on it, so relaxed order is enough.
      mDryChannelOn.store(static_cast<UInt8>(*static_cast<const UInt32*>(ioParam) & 0xFF), std::memory_order_relaxed);
      return 0;
    case kSendsMgrCmd_ClearAllEffects:
    case kSendsMgrCmd_ClearAllEffectsToo:
      DoClearAllEffects();
      return 0;
    case kSendsMgrCmd_LoadPreset:
      return ioParam != nullptr ? DoLoadPreset(static_cast<CFURLRef>(ioParam)) : 0;
    case kSendsMgrCmd_SavePreset:
      return ioParam != nullptr ? DoSavePreset(static_cast<CFURLRef>(ioParam)) : 0;
    case kSendsMgrCmd_CopyPreset:
      return DoCopyPreset();
    case kSendsMgrCmd_PastePreset:
      return DoPastePreset();
    default:
      return CAudioIOProcessor::DoCommandSelf(inCommand, ioParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// Processing: the dry path plus effect sends

UInt32 CAudioExtSendsMgr::ProcessSlot(CAudioEffectControl& ioSlot, UInt32 inPosition, float** inBuffers,
                                      float** outBuffers, UInt16 inChannels, UInt32 inFrames, float inSampleRate,
                                      UInt8 inAsync) {
  UInt32 n = 0;
  if (inAsync != 0)
    ioSlot.ProcessAudioBuffersASync(inPosition, inBuffers, outBuffers, inChannels, inFrames, inFrames, &n, 0,
                                    inSampleRate);
  else
    ioSlot.ProcessAudioBuffersSync(inPosition, inBuffers, outBuffers, inChannels, inFrames, inFrames, &n, 0,
                                   inSampleRate);
  // The limit matters: the caller uses the number as a loop length over buffers of that size.
  return std::min(n, inFrames);
}

// Checks all pointers before anything is written and settles how much is processed. At most two
// channels are used, further ones are not touched. Frames are cut to the work buffers: 1024 asked
// with buffers of 512 gives 512, which the caller has to see from the frames delivered.
SInt16 CAudioExtSendsMgr::CheckProcessing(float* const* inBuffers, float* const* outBuffers, UInt16 inChannels,
                                          UInt32 inFrames, UInt16* outChannels, UInt32* outFrames) const {
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  if (mBufferFrames == 0 || mWorkBuffers[0] == nullptr || mWorkBuffers[1] == nullptr)
    return kResultBuffersNotAllocated;
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  if (inBuffers == nullptr || outBuffers == nullptr) return kResultMissingObject;
  for (UInt16 c = 0; c < channels; ++c)
    if (inBuffers[c] == nullptr || outBuffers[c] == nullptr) return kResultMissingObject;
  *outChannels = channels;
  *outFrames = std::min(inFrames, mBufferFrames);
  return 0;
}

// Everything from the dry path on is added to outBuffers, so inMix decides only whether they are
// cleared first. Inputs and outputs must be different buffers: the outputs are cleared and get the
// dry signal before the slots read the input.
SInt16 CAudioExtSendsMgr::ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers,
                                              UInt16 inChannels, UInt32 inFrames, UInt32* outFramesDelivered,
                                              UInt8 inMix, float inSampleRate, UInt8 inAsync) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  UInt16 channels = 0;
  UInt32 frames = 0;
  if (const SInt16 refused = CheckProcessing(inBuffers, outBuffers, inChannels, inFrames, &channels, &frames))
    return refused;
  UInt32 framesOut = 0;

  if (inMix == 0)
    for (UInt16 c = 0; c < channels; ++c) std::memset(outBuffers[c], 0, size_t(frames) * sizeof(float));
  if (!IsAudioGeneratorOn()) {
    // A chain that is off passes its input on at full level, without the channel gains and without
    // the slots.
    CNumericalUtilities::CopyBufferArray(inBuffers, outBuffers, channels, frames, true);
    SetLastVMeterLevels(nullptr, 0, 0);
    if (outFramesDelivered != nullptr) *outFramesDelivered = frames;
    return 0;
  }

  // The dry path.
  if (IsDryChannelOn()) {
    for (UInt16 c = 0; c < channels; ++c) {
      const float gain = GetChannelGain(static_cast<SInt16>(c));
      if (gain == 0.0f) continue;
      // At a gain of 1 the plain summing copy gives the same result without a multiplication per
      // sample.
      if (gain == 1.0f) {
        CNumericalUtilities::CopyBufferArray(&inBuffers[c], &outBuffers[c], 1, frames, true);
      } else {
        const float* in = inBuffers[c];
        float* out = outBuffers[c];
        for (UInt32 i = 0; i < frames; ++i) out[i] += in[i] * gain;
      }
      framesOut = frames;
    }
  } else {
    // With the dry path off the output still counts as delivered for the full length, even if no
    // slot adds to it.
    framesOut = frames;
  }
  if (framesOut != 0)
    SetLastVMeterLevels(outBuffers, channels, framesOut);
  else
    SetLastVMeterLevels(nullptr, 0, 0);
  if (mSlots.empty()) {
    SetLastVMeterLevels(nullptr, 0, 0);
    if (outFramesDelivered != nullptr) *outFramesDelivered = framesOut;
    return 0;
  }

  // The sends: each slot fed from the chain input and from the raw output of the last slot processed.
  float* work[2] = {mWorkBuffers[0], mWorkBuffers[1]};
  float* slotOut[2] = {mWorkBuffers[2], mWorkBuffers[3]};
  // Cleared so that the first slot, which has none before it, hears only the chain input and not
  // what the last cycle left.
  for (UInt16 c = 0; c < channels; ++c) std::memset(slotOut[c], 0, size_t(frames) * sizeof(float));
  for (CAudioEffectControl* slot : mSlots) {
    // A slot that is off is stepped over and leaves slotOut alone, so the next one is fed from the
    // last slot that ran before it.
    if (slot == nullptr || !slot->IsAudioGeneratorOn()) continue;
    float inputGain[2], precedingGain[2], returnGain[2];
    slot->GetInputChannelGain(&inputGain[0], &inputGain[1]);
    slot->GetPrecEffectChannelGain(&precedingGain[0], &precedingGain[1]);
    slot->GetChannelGain(&returnGain[0], &returnGain[1]);
    for (UInt16 c = 0; c < channels; ++c) {
      const float* in = inBuffers[c];
      const float* previous = slotOut[c];
      float* feed = work[c];
      // The feed mixes the two sources by the slot's gains. With an input sample of 0.5 at gain 1
      // and a preceding output of 0.2 at gain 0.5, the slot gets 0.5 + 0.1 = 0.6.
      for (UInt32 i = 0; i < frames; ++i) feed[i] = in[i] * inputGain[c] + previous[i] * precedingGain[c];
    }
    const UInt32 n = ProcessSlot(*slot, inPosition, work, slotOut, channels, frames, inSampleRate, inAsync);
    if (n == 0) continue;
    // The return gain is applied to a copy. slotOut has to keep the raw output, or the return
    // level of one slot would also change what the next one hears.
    CNumericalUtilities::CopyBufferArray(slotOut, work, channels, n, false);
    for (UInt16 c = 0; c < channels; ++c) CNumericalUtilities::ApplyGainToMonoBuffer(work[c], n, returnGain[c]);
    // The slot's meter gets the level after the return gain, which is what is added to the mix
    // below.
    if (slot->GetVMeterMonitorFlag() == 1) slot->SetLastVMeterLevels(work, channels, n);
    CNumericalUtilities::CopyBufferArray(work, outBuffers, channels, n, true);
    // The longest delivery counts: a slot giving 256 frames does not shorten a dry path of 512.
    framesOut = std::max(framesOut, n);
  }
  if (outFramesDelivered != nullptr) *outFramesDelivered = framesOut;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The chain data layout

SInt16 CAudioExtSendsMgr::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  // Nothing written here is changed by the render thread, and the slot list changes only on this thread:
  // the chain goes on rendering while it is written.
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfResult(CAudioIOProcessor::WriteProjectData(inStream, nullptr));
    *inStream << static_cast<SInt32>(kAudioExtSendsMgrTypeCode) << kChainVersion
              << static_cast<UInt32>(IsDryChannelOn() ? 1 : 0) << GetNumOfEffects();
    for (CAudioEffectControl* slot : mSlots) {
      // The length is not known until the slot has written its data, so a 0 holds the place and is
      // filled in afterwards through the remembered position.
      const UInt32 lengthField = static_cast<UInt32>(inStream->GetMarker());
      *inStream << static_cast<UInt32>(0);
      ThrowIfResult(slot->WriteProjectData(inStream, nullptr));
      ThrowIfResult(inStream->UpdateChunkLength(lengthField, true));
    }
    return 0;
  });
  if (result != 0) DoErrorDebug("CAudioExtSendsMgr::WriteProjectData FAILED", result);
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}

// Reads a whole chain into outSlots without touching this chain's list or settings, and leaves the
// marker behind the last block. Failures come as a returned code or as an exception, so it must
// run inside CatchAsResult, as ReadProjectData does.
SInt16 CAudioExtSendsMgr::ReadLayout(CXStream& ioStream, std::vector<std::unique_ptr<CAudioEffectControl>>& outSlots) {
  {
    ChainPartReader part(GetProjectClientIDCode(), GetProjectVersion());
    ThrowIfResult(part.ReadProjectData(&ioStream, nullptr));
  }
  UInt32 type = 0;
  ioStream >> type;
  if (type != kAudioExtSendsMgrTypeCode) return kResultProjectDataOtherType;
  float version = 0.0f;
  ioStream >> version;
  if (!IsSameProjectVersion(version, kChainVersion)) return kResultProjectDataNewerVersion;
  UInt32 dry = 0, count = 0;
  ioStream >> dry >> count;
  // The count comes from the data, so it is limited before any slot is made for it.
  if (count > kMaxNumOfAudioEffectControls) return kResultBadValue;
  const SInt64 end = ioStream.GetLength();
  // Each slot needs at least its length field: a count of 10 with fewer than 40 bytes left cannot
  // be right, and is refused before the slots are made.
  if (SInt64(count) * kSlotBlockLengthSize > end - ioStream.GetMarker()) return eofErr;
  MakeSlots(count, outSlots);
  for (UInt32 i = 0; i < count; ++i) {
    const SInt64 block = ioStream.GetMarker();
    UInt32 length = 0;
    ioStream >> length;
    // The length does not include its own field: a block at 100 with length 50 ends at 154. The
    // 64-bit sum cannot wrap, so the comparison with the end holds for any length read.
    const SInt64 next = block + kSlotBlockLengthSize + SInt64(length);
    if (next > end) return eofErr;
    const SInt16 slotResult = outSlots[i]->ReadProjectData(&ioStream, nullptr);
    // One slot's bad data does not refuse the chain, since the next block can be found without it.
    if (slotResult != 0) DoErrorDebug("CAudioExtSendsMgr::ReadProjectData: a slot stays empty", slotResult);
    // Set from the length, not from where the slot stopped reading, so a slot that read too little
    // or too much does not shift the ones after it.
    ThrowIfOSErr_(ioStream.SetMarker(next, streamFrom_Start));
  }
  return 0;
}

// Sends a slot's gains and meter flag to the GUIs, using the command numbers as message numbers.
// The left message leaves the second gain at 0, as its receivers need only the first.
void CAudioExtSendsMgr::BroadcastComponentOfSlot(SInt32 inIndex) {
  SetGainMsg left, right;
  const bool haveLeft = GetMixerComponentSndChGain(inIndex, &left, 0) == 0;
  const bool haveRight = GetMixerComponentSndChGain(inIndex, &right, 1) == 0;
  if (haveLeft) {
    MixerComponentGainsMsg record{inIndex, left.gain, 0.0f};
    BroadcastMessageToGUI(kSendsMgrCmd_SetLeftSndChGain, &record, 0, true);
  }
  if (haveRight) {
    MixerComponentGainsMsg record{inIndex, left.gain, right.gain};
    BroadcastMessageToGUI(kSendsMgrCmd_SetRightSndChGain, &record, 0, true);
  }
  SInt16 flag = 0;
  if (GetMixerComponentVMeterMon(inIndex, &flag) == 0) {
    MixerComponentFlagMsg record{inIndex, flag};
    BroadcastMessageToGUI(kSendsMgrCmd_SetVMeterMonitor, &record, 0, true);
  }
}

// Reads the data twice: first on trial through ReadLayout, then from the start again for the
// chain's own part. Only the slots of the first pass are kept.
SInt16 CAudioExtSendsMgr::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // First the whole layout into new slots: refused data leaves the chain as it is.
    std::vector<std::unique_ptr<CAudioEffectControl>> slots;
    if (const SInt16 layout = ReadLayout(*inStream, slots); layout != 0) return layout;
    // Remembered because the second pass stops in front of the slot blocks; the marker is set here
    // at the end so that the caller can read on behind the chain.
    const SInt64 end = inStream->GetMarker();

    // Then the chain takes it, and the GUIs hear of it.
    DoCommand(kSendsMgrCmd_ClearAllEffects, nullptr);
    ThrowIfOSErr_(inStream->SetMarker(start, streamFrom_Start));
    ThrowIfResult(CAudioIOProcessor::ReadProjectData(inStream, nullptr));
    UInt32 type = 0, dry = 0, count = 0;
    float version = 0.0f;
    *inStream >> type >> version >> dry >> count;
    DoCommand(kSendsMgrCmd_SetDryChannelOn, &dry);
    std::vector<CAudioEffectControl*> taken;
    // The memory is obtained before the lock is taken, so the exchange itself allocates nothing
    // and cannot fail halfway.
    taken.reserve(slots.size());
    for (auto& slot : slots) taken.push_back(slot.get());
    {
      const LockGuard lock(*this);
      // After the swap taken holds the old slots. They are unlinked and the new ones linked under
      // the same lock, so count and list change together.
      mSlots.swap(taken);
      for (CAudioEffectControl* old : taken) UnlinkSlot(old);
      for (auto& slot : slots) LinkSlot(slot.release());
    }
    // Deleted after the lock is given back: the list no longer holds these slots, and rendering
    // need not wait for their effects to go.
    for (CAudioEffectControl* old : taken) delete old;
    // The count read from the data is replaced by that of the list, which bounds the loop below.
    count = GetNumOfEffects();
    BroadcastMessageToGUI(kSendsMgrMsg_NumOfEffectsChanged, &count, 0, true);
    for (UInt32 i = 1; i <= count; ++i) BroadcastComponentOfSlot(static_cast<SInt32>(i));
    ThrowIfOSErr_(inStream->SetMarker(end, streamFrom_Start));
    return 0;
  });
  if (result != 0) DoErrorDebug("CAudioExtSendsMgr::ReadProjectData FAILED", result);
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Presets and the sends clipboard

SInt16 CAudioExtSendsMgr::DoLoadPreset(CFURLRef inURL) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inURL);
    FSRef ref;
    ThrowIfNot_(CFURLGetFSRef(inURL, &ref), err_AssertFailed);
    std::unique_ptr<CFile, ReleaseFile> file(new CFile(&ref));
    ThrowIfOSErr_(file->OpenDataFork(fsRdPerm));
    const SInt16 read = ReadProjectData(file.get(), nullptr);
    // Reached after a refused read too, because ReadProjectData returns its failures instead of
    // throwing them.
    file->CloseDataFork();
    return read;
  });
  if (result != 0) {
    DoErrorDebug("CAudioExtSendsMgr::DoLoadPreset FAILED", result);
    ShowAlert(kLoadFailedKey, result);
  }
  return result;
}

SInt16 CAudioExtSendsMgr::DoSavePreset(CFURLRef inURL) {
  // Both are kept outside the lambda, since the clean-up after a failure needs them.
  FSRef target;
  bool created = false;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inURL);
    // A new file is made first; an existing one keeps its contents until the new ones replace them.
    if (!CFURLGetFSRef(inURL, &target)) {
      ThrowIfOSErr_(CFile::CreateFileUsingCFURL(&target, inURL, kEffectChainPresetFileType,
                                                CAudioFileFactory::kProgramCreator, false));
      created = true;
    }
    std::unique_ptr<CSaveFile, ReleaseFile> file(new CSaveFile(&target));
    const FSCatalogInfo info = CFile::FinderCatalogInfo(kEffectChainPresetFileType, CAudioFileFactory::kProgramCreator);
    ThrowIfOSErr_(file->BeginSave(kFSCatInfoFinderInfo, &info, false));
    const SInt16 written = WriteProjectData(file.get(), nullptr);
    if (written != 0) return written;  // the save is abandoned with the file object
    return file->CommitSave();
  });
  if (result != 0) {
    // Removes only a file made by this call, never one that was there before. The file object has
    // been released by then, at the end of the lambda.
    if (created) FSDeleteObject(&target);
    DoErrorDebug("CAudioExtSendsMgr::DoSavePreset FAILED", result);
    ShowAlert(kSaveFailedKey, result);
  }
  return result;
}

// Writes the chain into a new clipboard file in the same layout as a preset. Without a clipboard
// object nothing happens, and the result is 0 with no alert.
SInt16 CAudioExtSendsMgr::DoCopyPreset() {
  CAESendsMgrClipboard* clipboard = CAESendsMgrClipboard::GetAESendsMgrClip();
  if (clipboard == nullptr) {
    DoErrorDebug("CAudioExtSendsMgr::DoCopyPreset: there is no sends clipboard", 0);
    return 0;
  }
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfResult(clipboard->CreateNewClipboardFile());
    CFile* file = clipboard->GetClipboardFile();
    ThrowIfNil_(file);
    const SInt16 written = WriteProjectData(file, nullptr);
    // a chain cut short is no chain: the clipboard is empty then
    if (written != 0) file->SetLength(0, streamFrom_Start);
    return written;
  });
  if (result != 0) {
    DoErrorDebug("CAudioExtSendsMgr::DoCopyPreset FAILED", result);
    ShowAlert(kCopyFailedKey, result);
  }
  return result;
}

SInt16 CAudioExtSendsMgr::DoPastePreset() {
  CAESendsMgrClipboard* clipboard = CAESendsMgrClipboard::GetAESendsMgrClip();
  if (clipboard == nullptr) {
    DoErrorDebug("CAudioExtSendsMgr::DoPastePreset: there is no sends clipboard", 0);
    return 0;
  }
  // An empty clipboard is told to the user but is no failure: the result is 0 and the chain stays
  // as it is.
  if (clipboard->IsClipboardEmpty()) {
    ShowAlert(kClipboardEmptyKey, 0);
    return 0;
  }
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    CFile* file = clipboard->GetClipboardFile();
    ThrowIfNil_(file);
    // The clipboard keeps its file open between calls, and a copy or an earlier paste leaves the
    // marker at the end of the data, so reading has to go back to the start.
    ThrowIfOSErr_(file->SetMarker(0, streamFrom_Start));
    return ReadProjectData(file, nullptr);
  });
  if (result != 0) {
    DoErrorDebug("CAudioExtSendsMgr::DoPastePreset FAILED", result);
    ShowAlert(kPasteFailedKey, result);
  }
  return result;
}
