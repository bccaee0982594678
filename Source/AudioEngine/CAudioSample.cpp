// The sample's set-up, rendering, commands, saves and sampler transfers. Its edits and trims:
// CAudioSampleEdits.cpp.
#include "AudioEngine/CAudioSample.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Signal/CLinearResampler.h"
#include "Signal/CStateVariableFilter.h"

namespace {

// From this speed on the filters are bypassed; below it they follow the speed.
constexpr float kFilterBypassSpeed = 0.75f;
// The lowest cut-off, also the one the filters ring out with when nothing is read.
constexpr float kLeastCutOff = 0.005f;

// Null until SetMaker installs one; New then falls back to the base class, whose transfers answer
// kResultNotImplemented.
CSamplerTransfers::Maker sNetworkMaker = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The sampler transfers' manager: the stand-in

SInt16 CSamplerTransfers::DoMidiSDSTx(CAudioFile*, CAudioSelection*, CMidiSDSRxTxPrms*) {
  return kResultNotImplemented;
}
SInt16 CSamplerTransfers::DoMidiSDSRx(CAudioFile*, CMidiSDSRxTxPrms*) { return kResultNotImplemented; }
SInt16 CSamplerTransfers::DoMidiSDSRx(FSRef*) { return kResultNotImplemented; }
SInt16 CSamplerTransfers::DoScsiTx(CAudioFile*, CAudioSelection*, CSCSIRxTxPrms*) { return kResultNotImplemented; }
SInt16 CSamplerTransfers::DoScsiRx(LArray*, SInt16) { return kResultNotImplemented; }
SInt16 CSamplerTransfers::DoMidiRolSamplerRx(LArray*, UInt16) { return kResultNotImplemented; }
SInt16 CSamplerTransfers::DoMidiRolSamplerTx(CAudioFile*, CAudioSelection*, CMidiRolandRxTxPrms*) {
  return kResultNotImplemented;
}

// Hands back the maker it replaces, so that a caller can install its own for a while and put the
// former one back. Null brings the base class back.
CSamplerTransfers::Maker CSamplerTransfers::SetMaker(Maker inMaker) {
  const Maker before = sNetworkMaker;
  sNetworkMaker = inMaker;
  return before;
}

// The caller owns the manager (RunTransfer deletes it after one transfer). The answer is null when
// memory runs out or when the maker gives null, so it has to be checked.
CSamplerTransfers* CSamplerTransfers::New() {
  return sNetworkMaker != nullptr ? sNetworkMaker() : new (std::nothrow) CSamplerTransfers;
}

// ---------------------------------------------------------------------------------------------------
// Set-up

CAudioSample::CAudioSample() = default;

CAudioSample::~CAudioSample() { Dispose(); }

// Whatever the sample held is disposed first, so a file that fails to open leaves it without a
// file rather than with the former one. The file must be set before the player's set-up, and the
// markers and regions come last, once the player is ready to take them.
SInt16 CAudioSample::Initialize(FSRef* inFile, UInt8 inOpenFlag, UInt16 inProperties, UInt32 inNumOfEffectSlots,
                                UInt32 inTempBufferFrames, UInt8 inRaw, CAudioFilePrms* inRawPrms) {
  const LockGuard lock(*this);
  Dispose();
  if (inFile == nullptr) return static_cast<SInt16>(err_NilPointer);
  CAudioFile* file = nullptr;
  const SInt16 opened = CAudioFile::CreateAudioFile(&file, inFile, inOpenFlag, inProperties, inRaw, inRawPrms);
  if (opened != 0) return opened;
  if (file == nullptr) return static_cast<SInt16>(err_NilPointer);
  SetAudioFile(file);
  // The reference from CreateAudioFile is given up only after the player has been handed the file.
  // The pointer is still used below, which relies on the player's own hold on it.
  file->Release(nullptr);
  mRamBased = 0;
  // The last 0 tells the player not to dispose first: a dispose here would let go of the file just
  // set.
  const SInt16 ready = CAudioFilePlayer::Initialize(inNumOfEffectSlots, inTempBufferFrames, 0);
  if (ready != 0) return ready;
  // An exception while the chunk is read becomes the result. A file without a chunk is no error,
  // and neither is a marker or region list that cannot be taken over: the answer is still 0.
  return CatchAsResult([&]() -> SInt16 {
    const std::unique_ptr<CAppSpecificChunk> chunk(file->LoadAppChunk());
    if (chunk != nullptr) {
      // Markers that come from the file are not unsaved changes, so the flag is cleared, but only
      // when they were taken over without error. The regions follow the same rule.
      if (chunk->ReleaseMarkersData(this) == 0) ClearMarkerManagerDirtyFlag();
      if (chunk->ReleaseRegionsData(this) == 0) ClearRegionManagerDirtyFlag();
    }
    return 0;
  });
}

// Initialize calls this with the lock already held, so the lock has to nest. The played channel
// goes back to -1 (both channels) since no selection is left to ask for one.
SInt16 CAudioSample::Dispose() {
  const LockGuard lock(*this);
  mRamBased = 0;
  mPlayedChannel.store(-1, std::memory_order_relaxed);
  return CAudioFilePlayer::Dispose();
}

Boolean CAudioSample::IsEditable() { return GetAudioFile() != nullptr && GetAudioFile()->IsEditable(); }

// The present selection, or a new one over both channels and all the frames when there is none.
// The transfers release the answer through HeldSelection. It throws when memory runs out, so it is
// called inside CatchAsResult.
CAudioSelection* CAudioSample::GetAudioSelectionToEdit() {
  if (IsThereAudioSelection()) return GetAudioSelection();
  CAudioSelection* whole = new (std::nothrow) CAudioSelection(kChannelBoth, 0, GetNumOfFrames());
  ThrowIfNil_(whole);
  return whole;
}

// Any answer but 0 from a receiver refuses the edit; DoCommandSelf then returns that answer and
// edits nothing.
SInt16 CAudioSample::AskPermissionToEdit(SInt32 inCommand) {
  SampleEditMsg message{inCommand, this};
  return BroadcastMessageToReceiversWErr(kSampleMsg_AskPermissionToEdit, &message);
}

// Sent once permission is given and before the edit begins. DoCommandSelf does not look at the
// answer, so a receiver can refuse only when asked for permission.
SInt16 CAudioSample::BroadcastItWillEdit(SInt32 inCommand) {
  SampleEditMsg message{inCommand, this};
  return BroadcastMessageToReceiversWErr(kSampleMsg_WillEdit, &message);
}

// A stop that does not return to the start, so the position stays where it was.
SInt16 CAudioSample::DoPause() { return DoStop(0); }

// ---------------------------------------------------------------------------------------------------
// Rendering (render thread)

UInt32 CAudioSample::ReadForCycle(UInt16 inChannels, UInt32 inToRead, SInt16 inDirection, SInt16* outAnswer) {
  // Fills the read buffers piece by piece, going round the cycle as often as needed. With a cycle
  // of 0 to 1000, position 900 and 256 frames wanted forwards, the first pass reads 100 and wraps
  // to 0, the second reads 156, and the position ends at 156. The answer is the number of frames
  // read, which is smaller than asked after a stop or a short read.
  const bool forward = inDirection > 0;
  UInt32 position = GetSamplePosition();
  UInt32 offset = 0;
  SInt16 answer = 0;
  for (;;) {
    UInt32 start = 0, end = 0;
    const SInt16 mode = GetCycle(&start, &end);
    // No read crosses the cycle bound in either direction.
    const UInt32 room = forward ? (position < end ? end - position : 0) : (position > start ? position - start : 0);
    // The room is 0 when the position already lies beyond the bound, which keeps the unsigned
    // subtraction from wrapping round. Nothing is read then, and the test below stops the sample
    // or moves it to the other end.
    const UInt32 wanted = std::min(inToRead - offset, room);
    if (wanted > 0) {
      float* at[2] = {mReadBuffers[0] + offset, mReadBuffers[1] + offset};
      UInt32 got = 0;
      answer = ReadASync(at, inChannels, wanted, &got, position, 0, inDirection);
      // The count is held to what was asked for, so neither the offset nor the position can run
      // past its bound.
      got = std::min(got, wanted);
      offset += got;
      position = forward ? position + got : position - got;
    }
    bool ended = false, wrapped = false;
    if (forward ? position >= end : position <= start) {
      // An empty cycle (a file without frames) has nothing to repeat: it ends as the file's end does,
      // rather than playing silence for ever.
      if (!IsCycleON() || mode == 0 || start == end) {
        // Only a request is made here on the render thread. The position goes back to the start of
        // the range in both directions, also after playing backwards.
        RequestPlayingState(kTransportStopped);
        position = start;
        ended = true;
      } else {
        position = forward ? start : end;
        wrapped = true;
      }
    }
    if (answer < 0) {
      // The file cannot be read (cut short or gone): silence, and the poll stops the sample.
      RequestPlayingState(kTransportStopped);
      ended = true;
    }
    // Only a read that reached the cycle bound goes on, from the other end; a short read ends the cycle.
    if (ended || !wrapped || offset >= inToRead) break;
  }
  // Stored once, after the last pass, so the positions between two passes of the loop are not seen
  // outside.
  SetCurrentSamplePosition(position);
  *outAnswer = answer;
  return offset;
}

SInt16 CAudioSample::FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                      UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  // Clears the meters, so that a locked sample does not go on showing its last levels.
  if (IsLocked()) SetLastVMeterLevels(nullptr, 0, 0);
  return CTransportUser::FillAudioBuffers(inPosition, ioBuffers, inChannels, inFrames, outFramesDelivered, inMix,
                                          inSampleRate);
}

SInt16 CAudioSample::FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                          UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  *outFramesDelivered = 0;
  CLinearResampler* resampler = GetResampler();
  // One filter for each channel: the loops below index this pair by channel, so inChannels must be
  // 1 or 2.
  CStateVariableFilter* filters[2] = {GetLeftFilter(), GetRightFilter()};
  if (!IsInitialized() || resampler == nullptr || filters[0] == nullptr || filters[1] == nullptr ||
      GetTempBufferFrames() == 0 || mReadBuffers[0] == nullptr || mResampledBuffers[0] == nullptr ||
      mSendsBuffers[0] == nullptr)
    return kResultBuffersNotAllocated;
  const SInt16 state = GetRequestedPlayingState();
  if (inChannels == 0 || !IsAudioGeneratorOn() || state == kTransportStopped) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return 0;
  }
  // Written as a negated comparison so that a rate that is not a number is turned away too; the
  // rate is a divisor below.
  if (GetAudioFile() == nullptr || !(inSampleRate > 0.0f)) return 0;

  // Every buffer of the sample holds the temporary frames: no call renders more.
  const UInt32 frames = std::min(inFrames, GetTempBufferFrames());
  const UInt16 channels = inChannels;
  // While scrubbing, a tune of 1.0 is standstill: 1.5 plays forwards at half speed, 0.5 gives -0.5
  // and plays backwards at half speed. The fast states double the tune and keep the playback
  // direction.
  float speed = GetTune();
  SInt16 direction = GetPlaybackDirection() < 0 ? -1 : 1;
  if (state == kTransportScrubbing) {
    speed -= 1.0f;
    direction = 1;
    if (speed < 0.0f) {
      speed = -speed;
      direction = -1;
    }
  } else if (state == kTransportFastForward || state == kTransportFastBackward) {
    speed *= 2.0f;
  }
  // File frames used up for each output frame: 48000 x 1.0 / 44100 is about 1.088.
  const double ratio = double(GetSamplingFreq()) * double(speed) / double(inSampleRate);
  // The part of a frame a cycle's count leaves goes to the next cycle, so that the speed holds over
  // cycles (a 48 kHz file on a 44.1 kHz bus reads 278.64 frames for 256, not 278).
  const double wanted = ratio > 0.0 ? ratio * double(frames) + mReadCarry : 0.0;
  // Limited before the cast, because converting a double too large for the integer type is
  // undefined. The fraction is cut off here and kept in mReadCarry.
  const UInt32 needed = wanted > 0.0 ? (wanted >= double(std::numeric_limits<UInt32>::max())
                                            ? std::numeric_limits<UInt32>::max()
                                            : static_cast<UInt32>(wanted))
                                     : 0;
  // With 278.64 frames a cycle, the first reads 278 and carries 0.64; the next wants 279.28, reads
  // 279 and carries 0.28. The carry is taken from the full need, before the buffer size limits it,
  // and is dropped when nothing is wanted or the need is out of range.
  mReadCarry = wanted > 0.0 && wanted < double(std::numeric_limits<UInt32>::max()) ? wanted - double(needed) : 0.0;
  const UInt32 toRead = std::min(needed, GetTempBufferFrames());

  SInt16 answer = 0;
  bool produced = true;
  // Reached at a scrub standstill, or at a speed so low that the carry has not yet grown to a
  // whole frame. Silence still runs through the filters so that their tails ring out, and the
  // meters are cleared at the end.
  if (toRead == 0) {
    for (UInt16 c = 0; c < channels; ++c) {
      std::memset(mResampledBuffers[c], 0, size_t(frames) * sizeof(float));
      filters[c]->SetFilterCutOffFreq(kLeastCutOff);
      filters[c]->ProcessInPlace(mResampledBuffers[c], frames, nullptr);
    }
    produced = false;
  } else {
    const UInt32 read = ReadForCycle(channels, toRead, direction, &answer);
    // What was read plays at the asked speed; whatever it does not cover is silence.
    UInt32 covered = frames;
    // With a ratio of 2 and 256 frames asked, 512 are needed; if only 100 were read, they cover 50
    // output frames and the other 206 are silent. The ratio cannot be 0 here, since something was
    // to be read.
    if (read < needed) covered = std::min<UInt32>(frames, static_cast<UInt32>(double(read) / ratio));
    ResampleWithSilence(mReadBuffers, channels, read, mResampledBuffers, covered, frames);
    FilterForSpeed(mResampledBuffers, channels, frames, speed, kFilterBypassSpeed, kLeastCutOff);
  }

  // A selection of one channel of a stereo file plays that channel on both outputs.
  const SInt16 solo = mPlayedChannel.load(std::memory_order_relaxed);
  // The copy comes after the filters, so both of them keep running and their states stay
  // continuous when the selection changes.
  if (channels == 2 && solo >= 0) std::memcpy(mResampledBuffers[1 - solo], mResampledBuffers[solo], size_t(frames) * sizeof(float));

  float** result = mResampledBuffers;
  CAudioSendsMgr* chain = GetAudioSendsManager();
  // The output of the sends is used only when the chain answers 0; after a failure the unprocessed
  // sound plays on.
  if (IsSendsManagerOn() && chain != nullptr && chain->WillProcessAudioBuffers()) {
    UInt32 processed = 0;
    if (chain->ProcessAudioBuffersASync(inPosition, mResampledBuffers, mSendsBuffers, channels, frames, frames,
                                        &processed, 0, inSampleRate) == 0)
      result = mSendsBuffers;
  }
  // The gains come after the sends and before the meters, so the meters show the level that is
  // delivered.
  ApplyChannelGains(result, channels, frames);
  if (produced)
    SetLastVMeterLevels(result, channels, frames);
  else
    SetLastVMeterLevels(nullptr, 0, 0);
  CNumericalUtilities::CopyBufferArray(result, ioBuffers, channels, frames, inMix != 0);
  *outFramesDelivered = frames;
  // A read error is returned along with a full block: what was read, then silence.
  return answer;
}

// ---------------------------------------------------------------------------------------------------
// Selection: the render thread's copy of the one channel a selection plays

void CAudioSample::UpdatePlayedChannel() {
  // Called after whatever may change the selection. The render thread reads this one atomic value
  // and never has to touch the selection object, which the main thread may replace. -1 means both
  // channels play as they are, as with a mono file.
  SInt16 solo = -1;
  if (GetNumOfChannels() > 1 && IsThereAudioSelection()) {
    const UInt16 channel = GetAudioSelectionChannel();
    // The two channel codes serve directly as buffer indexes in FillAudioBuffersSelf, which uses 1
    // - solo for the other channel.
    if (channel == kChannelFirst || channel == kChannelSecond) solo = SInt16(channel);
  }
  mPlayedChannel.store(solo, std::memory_order_relaxed);
}

SInt16 CAudioSample::DoSetSelection(CAudioSelection* ioSelection, UInt8 inStorePrevious) {
  const SInt16 result = CAudioFilePlayer::DoSetSelection(ioSelection, inStorePrevious);
  UpdatePlayedChannel();
  return result;
}

SInt16 CAudioSample::DoRestorePrevSelection() {
  const SInt16 result = CAudioFilePlayer::DoRestorePrevSelection();
  UpdatePlayedChannel();
  return result;
}

SInt16 CAudioSample::DoUndoSelf(CUndoRedoAction* inAction) {
  // An undo may bring back another selection, so the played channel is worked out again whatever
  // the result.
  const SInt16 result = CAudioFilePlayer::DoUndoSelf(inAction);
  UpdatePlayedChannel();
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CAudioSample::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // The test relies on the order of the command codes: a new command of the sample must lie
  // between these two and have its case below, or the player gets it.
  const bool own = inCommand >= kSampleCmd_Edit && inCommand <= kSampleCmd_ExportRegionList;
  if (!own) {
    const SInt16 result = CAudioFilePlayer::DoCommandSelf(inCommand, ioParam);
    // The player's commands can set or clear the selection without passing through the overrides
    // above, so the copy is refreshed after each of them.
    UpdatePlayedChannel();
    return result;
  }
  // The save and the region list export work without a parameter; the other commands do nothing
  // and answer 0 when it is null, which the casts below rely on.
  if (ioParam == nullptr && inCommand != kSampleCmd_Save && inCommand != kSampleCmd_ExportRegionList) return 0;
  switch (inCommand) {
    case kSampleCmd_Edit: {
      auto* edit = static_cast<EditCmdStruct*>(ioParam);
      const SInt16 refused = AskPermissionToEdit(inCommand);
      if (refused != 0) return refused;
      BroadcastItWillEdit(inCommand);
      return DoEdit(edit->opCode, edit->prms);
    }
    case kSampleCmd_SaveAs: {
      auto* save = static_cast<SaveAsCmdStruct*>(ioParam);
      return DoSaveAs(save->url, save->prms);
    }
    case kSampleCmd_SaveACopyAs:
      return DoSaveACopyAs(static_cast<SaveCopyCmdStruct*>(ioParam)->url);
    case kSampleCmd_Save:
      return DoSave();
    case kSampleCmd_SaveAudioSelectionAs: {
      auto* save = static_cast<SaveSelectionCmdStruct*>(ioParam);
      return DoSaveAudioSelectionAs(save->url, save->selection, save->prms, save->channelsMode);
    }
    case kSampleCmd_MidiSDSTx:
      return DoMidiSDSTx(static_cast<CMidiSDSRxTxPrms*>(ioParam));
    case kSampleCmd_MidiSDSRx:
      return DoMidiSDSRx(static_cast<CMidiSDSRxTxPrms*>(ioParam));
    case kSampleCmd_ScsiTx:
      return DoScsiTx(static_cast<CSCSIRxTxPrms*>(ioParam));
    case kSampleCmd_MidiRolandTx:
      return DoMidiRolandTx(static_cast<CMidiRolandRxTxPrms*>(ioParam));
    case kSampleCmd_ExportRegionList: {
      CAudioFile* file = GetAudioFile();
      if (file == nullptr) return 0;
      // A Pascal string: the first byte is the length, 6. The hex escape ends at the N; a name
      // beginning with a digit or a letter from A to F would be drawn into the escape and would
      // need a split literal.
      unsigned char name[] = "\x06New CD";
      return file->DoExportRegionList(name, this);
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------------
// Saving

CAppSpecificChunk* CAudioSample::NewAppChunk() {
  // Held by a unique_ptr while it is filled, so a throw from ThrowIfOSErr_ frees the half-built
  // chunk. Callers must therefore run this inside CatchAsResult.
  auto chunk = std::make_unique<CAppSpecificChunk>(1);
  const UInt32 markers = GetNumOfGenericMarkers();
  // Marker and region indexes start at 1, and an index that gives no object is skipped.
  for (UInt32 i = 1; i <= markers; ++i) {
    const CAudioMarker* marker = GetGenericMarkerAtIndex(SInt32(i));
    if (marker == nullptr) continue;
    ThrowIfOSErr_(chunk->AddMarkerData({marker->GetMarkerID(), marker->GetChannelCode(), marker->GetPosition(),
                                        marker->GetMarkerName(), nullptr}));
  }
  const UInt32 regions = GetNumOfRegions();
  for (UInt32 i = 1; i <= regions; ++i) {
    const CAudioRegion* region = GetAudioRegionAtIndex(SInt32(i));
    if (region == nullptr) continue;
    ThrowIfOSErr_(chunk->AddRegionData(
        {region->GetRegionID(), region->GetRegionStart(), region->GetRegionEnd(), region->GetRegionName(), nullptr}));
  }
  // Ownership goes to the caller; each save keeps the chunk in a unique_ptr until the file has
  // finished with it.
  return chunk.release();
}

void CAudioSample::MarkSaved(SInt16 inResult) {
  // After a failed save the flags stay as they were, so marker and region changes still count as
  // unsaved.
  if (inResult != 0) return;
  ClearMarkerManagerDirtyFlag();
  ClearRegionManagerDirtyFlag();
}

SInt16 CAudioSample::DoSave() {
  CAudioFile* file = GetAudioFile();
  if (file == nullptr) return kResultMissingObject;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    const std::unique_ptr<CAppSpecificChunk> chunk(NewAppChunk());
    return file->DoSave(chunk.get());
  });
  MarkSaved(result);
  return result;
}

SInt16 CAudioSample::DoSaveAs(CFURLRef inURL, CAudioFilePrms* inPrms) {
  CAudioFile* file = GetAudioFile();
  if (file == nullptr) return kResultMissingObject;
  // An exception, whether from building the chunk or from the file, ends up in the result, so
  // MarkSaved below also sees those failures.
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    const std::unique_ptr<CAppSpecificChunk> chunk(NewAppChunk());
    return file->DoSaveAs(inURL, inPrms, chunk.get());
  });
  MarkSaved(result);
  return result;
}

SInt16 CAudioSample::DoSaveACopyAs(CFURLRef inURL) {
  CAudioFile* file = GetAudioFile();
  if (file == nullptr) return kResultMissingObject;
  // MarkSaved is left out on purpose of the rule: a copy does not save the sample's own file, so
  // its changes remain unsaved. The same goes for a saved selection.
  return CatchAsResult([&]() -> SInt16 {
    const std::unique_ptr<CAppSpecificChunk> chunk(NewAppChunk());
    return file->DoSaveACopyAs(inURL, chunk.get());
  });
}

SInt16 CAudioSample::DoSaveAudioSelectionAs(CFURLRef inURL, CAudioSelection* inSelection, CAudioFilePrms* inPrms,
                                            SInt16 inChannelsMode) {
  CAudioFile* file = GetAudioFile();
  if (file == nullptr) return kResultMissingObject;
  return CatchAsResult([&]() -> SInt16 {
    // The chunk carries all the markers and regions of the sample, not just those inside the
    // selection; fitting them to it is left to the file.
    const std::unique_ptr<CAppSpecificChunk> chunk(NewAppChunk());
    // The cast through UInt16 prevents sign extension: -1 is passed as 65535, not as 4294967295.
    return file->DoSaveAudioSelectionAs(inURL, inSelection, inPrms, UInt32(UInt16(inChannelsMode)), chunk.get());
  });
}

// ---------------------------------------------------------------------------------------------------
// Sampler transfers: one manager for each

namespace {

// Runs one transfer with a manager of its own, deleted on return. The null checks come first, so
// no manager is made for nothing, and what the transfer throws becomes the result.
template <typename Transfer>
SInt16 RunTransfer(CAudioFile* inFile, const void* inPrms, Transfer inTransfer) {
  if (inFile == nullptr || inPrms == nullptr) return static_cast<SInt16>(err_NilPointer);
  const std::unique_ptr<CSamplerTransfers> manager(CSamplerTransfers::New());
  if (manager == nullptr) return static_cast<SInt16>(err_NilPointer);
  return CatchAsResult([&]() -> SInt16 { return inTransfer(*manager); });
}

// The selection to edit for the length of a transfer.
struct HeldSelection {
  explicit HeldSelection(CAudioSelection* inSelection) : selection(inSelection) {}
  // Runs on each way out of a transfer, an exception included, so the selection is released once
  // whatever happens.
  ~HeldSelection() {
    if (selection != nullptr) selection->Release(nullptr);
  }
  // A copy would release the same selection a second time.
  HeldSelection(const HeldSelection&) = delete;
  HeldSelection& operator=(const HeldSelection&) = delete;
  CAudioSelection* selection;
};

}  // namespace

SInt16 CAudioSample::DoMidiSDSTx(CMidiSDSRxTxPrms* inPrms) {
  return RunTransfer(GetAudioFile(), inPrms, [&](CSamplerTransfers& inManager) {
    // Taken inside the callback, so that a throw for lack of memory is caught by RunTransfer.
    const HeldSelection selection(GetAudioSelectionToEdit());
    return inManager.DoMidiSDSTx(GetAudioFile(), selection.selection, inPrms);
  });
}

// Receiving needs no selection: the manager is given just the file and the parameters.
SInt16 CAudioSample::DoMidiSDSRx(CMidiSDSRxTxPrms* inPrms) {
  return RunTransfer(GetAudioFile(), inPrms,
                     [&](CSamplerTransfers& inManager) { return inManager.DoMidiSDSRx(GetAudioFile(), inPrms); });
}

SInt16 CAudioSample::DoScsiTx(CSCSIRxTxPrms* inPrms) {
  return RunTransfer(GetAudioFile(), inPrms, [&](CSamplerTransfers& inManager) {
    const HeldSelection selection(GetAudioSelectionToEdit());
    return inManager.DoScsiTx(GetAudioFile(), selection.selection, inPrms);
  });
}

SInt16 CAudioSample::DoMidiRolandTx(CMidiRolandRxTxPrms* inPrms) {
  return RunTransfer(GetAudioFile(), inPrms, [&](CSamplerTransfers& inManager) {
    const HeldSelection selection(GetAudioSelectionToEdit());
    return inManager.DoMidiRolSamplerTx(GetAudioFile(), selection.selection, inPrms);
  });
}
