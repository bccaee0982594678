// The player's undo block and project data (big-endian; bool 4 bytes).
//
// Undo block, after the generator's part: position (4), sync flag (1), fine tune (4), cycle mode (2),
// cycle start and end (4 each), the selection (10), the generic-marker ID counter (4), loop length locked
// (bool, 4), the playback, edit, loop-start and loop-end markers, the generic markers (count, records),
// the region-name counter (4), the regions (count, records). The audio file's block follows in the step.
//
// Project part, after the generator's: "afPl" (4), version 1.1 (float), position (4), sync flag (4),
// fine tune (4), cycle on (4), the selection (10), the generic-marker ID counter (4), loop length locked
// (1 byte), the playback and edit positions (4 each), the generic markers (count, records), the
// region-name counter (4), the regions (count, records). The loop markers follow the file's loop.
//
// Both are read whole into temporaries before anything of the player's own changes: a record cut short,
// a count beyond the bytes present or a marker or region of another version (2416) ends the read with the
// code and leaves the player as it was (the generator's part, read first, excepted).
#include <memory>
#include <new>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Core/Undo/CUndoRedoAction.h"

namespace {

void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

// Releases a temporary marker or region (the caller's own reference) as it goes.
struct ReleaseCaller {
  template <class T>
  void operator()(T* inObject) const {
    if (inObject != nullptr) inObject->Release(nullptr);
  }
};
template <class T>
using Held = std::unique_ptr<T, ReleaseCaller>;

// What a read found of the markers and regions, before any of it is applied.
struct StoredLists {
  SInt32 markerCounter = 0;
  UInt8 loopLocked = 0;
  std::vector<Held<CAudioMarker>> markers;
  UInt32 regionCounter = 0;
  std::vector<Held<CAudioRegion>> regions;
};

template <class T>
Held<T> ReadRecord(CXStream& ioStream) {
  Held<T> record(new (std::nothrow) T);
  ThrowIfNil_(record.get());
  ThrowIfResult(record->ReadFromStream(&ioStream, nullptr));
  return record;
}

// The count, then each record; a count beyond the bytes present ends in the stream's code at its end.
template <class T>
void ReadRecords(CXStream& ioStream, std::vector<Held<T>>& outRecords) {
  UInt32 count = 0;
  ioStream >> count;
  for (UInt32 i = 0; i < count; ++i) outRecords.push_back(ReadRecord<T>(ioStream));
}

void ReadRegionLists(CXStream& ioStream, StoredLists& ioLists) {
  ReadRecords(ioStream, ioLists.markers);
  ioStream >> ioLists.regionCounter;
  ReadRecords(ioStream, ioLists.regions);
}

void WriteRecord(CXStream& ioStream, CStreamUser* inRecord) {
  ThrowIfNil_(inRecord);
  ThrowIfResult(inRecord->WriteToStream(&ioStream, nullptr));
}

}  // namespace

UInt32 CAudioFilePlayer::UndoUserDataFor(UInt32 inActionID) {
  return (inActionID >= 1000 && inActionID <= 1026) || inActionID == kGainChangeUndoActionID ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------
// Undo

SInt16 CAudioFilePlayer::PrepareUndoSelf(CUndoRedoAction* inAction) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    ThrowIfNil_(mAudioFile);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    const UInt32 lengthField = static_cast<UInt32>(stream->GetMarker());
    *stream << static_cast<UInt32>(0);
    inAction->SetUserData(UndoUserDataFor(inAction->GetActionID()));
    ThrowIfResult(PrepareFullDataUndoSelf(inAction, stream));
    ThrowIfResult(UpdateBlockLength(stream, lengthField));
    return mAudioFile->PrepareUndo(inAction);
  });
}

SInt16 CAudioFilePlayer::PrepareFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfResult(CAudioGenerator::PrepareFullDataUndoSelf(inAction, inStream));
    CXStream& stream = *inStream;
    UInt32 cycleStart = 0, cycleEnd = 0;
    const SInt16 cycleMode = CTransportUser::GetCycle(&cycleStart, &cycleEnd);
    stream << GetCurrentRelativePosition() << mSyncMode << GetTune() << cycleMode << cycleStart << cycleEnd;
    if (mCurrentSelection != nullptr) WriteRecord(stream, mCurrentSelection);
    stream << static_cast<SInt32>(GetGenericMarkerCounter()) << static_cast<UInt32>(IsLoopLengthLocked() ? 1 : 0);
    for (CAudioMarker* marker : {GetPlaybackMarker(), GetEditMarker(), GetLoopStartMarker(), GetLoopEndMarker()})
      WriteRecord(stream, marker);
    stream << GetNumOfGenericMarkers();
    for (UInt32 i = 1; i <= GetNumOfGenericMarkers(); ++i) WriteRecord(stream, GetGenericMarkerAtIndex(SInt32(i)));
    stream << GetRegionNameCounter() << GetNumOfRegions();
    for (UInt32 i = 1; i <= GetNumOfRegions(); ++i) WriteRecord(stream, GetAudioRegionAtIndex(SInt32(i)));
    return 0;
  });
}

SInt16 CAudioFilePlayer::DoUndoSelf(CUndoRedoAction* inAction) {
  DisableUndoRedo();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    ThrowIfNil_(mAudioFile);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    const UInt32 word = inAction->GetUserData();
    if (mRebuildOverview != 0) inAction->SetUserData(0);  // the file rebuilds its overview
    const SInt16 restored = DoFullDataUndoSelf(inAction, stream);
    mRebuildOverview = 0;
    inAction->SetUserData(word);
    ThrowIfResult(restored);
    BroadcastMessage(kPlayerMsg_UndoRedoDone, this);
    return 0;
  });
  EnableUndoRedo();
  return result;
}

SInt16 CAudioFilePlayer::DoFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfNil_(mAudioFile);
    ThrowIfResult(CAudioGenerator::DoFullDataUndoSelf(inAction, inStream));
    CXStream& stream = *inStream;
    UInt32 position = 0, cycleStart = 0, cycleEnd = 0;
    UInt8 sync = 0;
    float tune = 1.0f;
    SInt16 cycleMode = 0;
    stream >> position >> sync >> tune >> cycleMode >> cycleStart >> cycleEnd;
    CAudioSelection selection;
    if (mCurrentSelection != nullptr) ThrowIfResult(selection.ReadFromStream(inStream, nullptr));
    StoredLists lists;
    UInt32 locked = 0;
    stream >> lists.markerCounter >> locked;
    lists.loopLocked = locked != 0;
    // The four standing markers are read into the existing ones once the whole block proved sound.
    const SInt64 standingAt = stream.GetMarker();
    for (int i = 0; i < 4; ++i) ReadRecord<CAudioMarker>(stream);
    ReadRegionLists(stream, lists);

    mCurrentSamplePosition.store(position, std::memory_order_relaxed);
    mSyncMode = sync;
    mFineTune.store(tune, std::memory_order_relaxed);
    CTransportUser::SetCycleMode(cycleMode, cycleStart, cycleEnd);
    if (mCurrentSelection != nullptr) *mCurrentSelection = selection;
    DoLockLoopMarkers(lists.loopLocked ? 1 : 0);
    const SInt64 after = stream.GetMarker();
    stream.SetMarker(standingAt, streamFrom_Start);
    for (CAudioMarker* marker : {GetPlaybackMarker(), GetEditMarker(), GetLoopStartMarker(), GetLoopEndMarker()}) {
      if (marker != nullptr)
        ThrowIfResult(marker->ReadFromStream(inStream, nullptr));
      else
        ReadRecord<CAudioMarker>(stream);
    }
    stream.SetMarker(after, streamFrom_Start);
    DoCommand(kCmdRemoveAllGenericMrks, nullptr);
    const Boolean broadcasting = StopBroadcasting();
    DoCommand(kCmdRemoveAllRegions, nullptr);
    if (broadcasting) StartBroadcasting();
    ThrowIfResult(mAudioFile->DoUndo(inAction));
    for (Held<CAudioMarker>& marker : lists.markers) {
      MarkerReferenceParams params{marker.get(), nullptr};
      IssueCommand(kCmdAddAudioMarker, &params);
    }
    SetGenericMarkerCounter(static_cast<UInt32>(lists.markerCounter));
    SetRegionNameCounter(lists.regionCounter);
    for (Held<CAudioRegion>& region : lists.regions) {
      AudioRegionParams params{region->GetRegionID(), 0, 0, nullptr, region.get()};
      IssueCommand(kCmdInsertRegion, &params);
    }
    DoCommand(0, kAudioGenMsg_UndoRestored, inAction, true, false);
    return 0;
  });
}

SInt16 CAudioFilePlayer::GetActionBeforeUndo(CUndoRedoAction* inAction) {
  if (inAction == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (inAction->GetUserData() == 0) mRebuildOverview = 1;
  return 0;
}

SInt16 CAudioFilePlayer::DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) {
  if (inAction == nullptr) return static_cast<SInt16>(err_NilPointer);
  if (mAudioFile == nullptr) return 0;
  return mAudioFile->DisposeUndoRedoAction(inAction);
}

// ---------------------------------------------------------------------------------------------------
// Project data

SInt16 CAudioFilePlayer::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfResult(CAudioGenerator::WriteProjectData(inStream, nullptr));
    CXStream& stream = *inStream;
    WriteProjectPartHeader(stream);
    stream << GetCurrentRelativePosition() << static_cast<UInt32>(GetSyncMode() != 0 ? 1 : 0) << GetTune()
           << static_cast<UInt32>(IsCycleON() ? 1 : 0);
    CAudioSelection none;
    WriteRecord(stream, mCurrentSelection != nullptr ? mCurrentSelection : &none);
    stream << static_cast<SInt32>(GetGenericMarkerCounter()) << static_cast<UInt8>(IsLoopLengthLocked() ? 1 : 0)
           << GetPlaybackPosition() << GetEditPosition() << GetNumOfGenericMarkers();
    for (UInt32 i = 1; i <= GetNumOfGenericMarkers(); ++i) WriteRecord(stream, GetGenericMarkerAtIndex(SInt32(i)));
    stream << GetRegionNameCounter() << GetNumOfRegions();
    for (UInt32 i = 1; i <= GetNumOfRegions(); ++i) WriteRecord(stream, GetAudioRegionAtIndex(SInt32(i)));
    return 0;
  });
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}

SInt16 CAudioFilePlayer::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  // A project load is no edit of the user's: it leaves no undo steps.
  DisableUndoRedo();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfResult(CAudioGenerator::ReadProjectData(inStream, nullptr));
    CXStream& stream = *inStream;
    UInt32 type = 0;
    stream >> type;
    if (type != GetProjectClientIDCode()) return kResultProjectDataOtherType;
    float version = 0.0f;
    stream >> version;
    if (!IsSameProjectVersion(version, GetProjectVersion())) return kResultProjectDataNewerVersion;
    UInt32 position = 0, sync = 0, cycleOn = 0, playback = 0, edit = 0;
    float tune = 1.0f;
    stream >> position >> sync >> tune >> cycleOn;
    CAudioSelection selection;
    ThrowIfResult(selection.ReadFromStream(inStream, nullptr));
    StoredLists lists;
    stream >> lists.markerCounter >> lists.loopLocked >> playback >> edit;
    ReadRegionLists(stream, lists);

    DoCommand(kTransportCmd_GoTo, &position);
    DoCommand(sync != 0 ? kPlayerCmd_SyncOn : kPlayerCmd_SyncOff, nullptr);
    mFineTune.store(tune, std::memory_order_relaxed);
    UInt8 on = static_cast<UInt8>(cycleOn & 0xFF);
    DoCommand(kTransportCmd_SetCycleOnOff, &on);
    PlayerSelectionParams params{&selection, 0};
    DoCommand(kPlayerCmd_SetSelection, &params);
    DoLockLoopMarkers(lists.loopLocked != 0 ? 1 : 0);
    DoCommand(kCmdUpdatePlaybackPosition, &playback);
    DoCommand(kCmdSetEditPosition, &edit);
    DoCommand(kCmdRemoveAllGenericMrks, nullptr);
    for (Held<CAudioMarker>& marker : lists.markers) {
      MarkerReferenceParams add{marker.get(), nullptr};
      IssueCommand(kCmdAddAudioMarker, &add);
    }
    SetGenericMarkerCounter(static_cast<UInt32>(lists.markerCounter));
    for (Held<CAudioRegion>& region : lists.regions) {
      AudioRegionParams add{region->GetRegionID(), 0, 0, nullptr, region.get()};
      IssueCommand(kCmdInsertRegion, &add);
    }
    SetRegionNameCounter(lists.regionCounter);
    return 0;
  });
  EnableUndoRedo();
  if (result != 0) DoErrorDebug("Error [1] into CAudioFilePlayer::ReadProjectData", result);
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}
