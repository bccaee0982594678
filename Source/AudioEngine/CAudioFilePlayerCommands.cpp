// The player's command table with its undo steps, and the dragging of markers.
#include <algorithm>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Core/Undo/CUndoRedoManager.h"

namespace {

// One row of the table: the answer without a parameter (none: the command takes none) and the undo step
// (string list 6008 item, action ID; 0: none).
struct PlayerCommandRow {
  SInt32 command;
  // True makes DoCommandSelf answer a null ioParam itself, and that is why RunCommand can
  // dereference the pointer without a test. A command whose case reads ioParam needs true here.
  bool takesParam;
  // kResultBadValue also logs a warning; 0 lets a null parameter pass as a silent success with
  // nothing done.
  SInt16 nullAnswer;
  SInt16 undoItem;
  // This field, not undoItem, decides whether a step is prepared.
  UInt32 undoActionID;
  bool updatesCycle;  // command 146 runs after it
};

// A command without a row goes straight to CTransportUser and never reaches RunCommand, so a new
// case there needs a row here too. The reverse is not needed: rows without a case of their own,
// such as kCmdAddRegion, are handled by RunCommand's default branch.
constexpr PlayerCommandRow kRows[] = {
    {kCmdUpdatePlaybackPosition, true, kResultBadValue, 0, 0, false},
    {kPlayerCmd_SetTune, true, kResultBadValue, 0, 0, false},
    {kPlayerCmd_SetBPMTempo, true, kResultBadValue, 0, 0, false},
    {kPlayerCmd_SetAudioLoopMode, true, kResultBadValue, 35, 1004, false},
    {kPlayerCmd_SetDirty, true, 0, 0, 0, false},
    {kPlayerCmd_SetSelection, true, kResultBadValue, 0, 0, false},
    {kPlayerCmd_SetAudioLoop, true, kResultBadValue, 0, 0, false},
    {kPlayerCmd_ResetPrevSelection, false, 0, 0, 0, false},
    {kPlayerCmd_StorePrevSelection, false, 0, 0, 0, false},
    {kPlayerCmd_RestorePrevSelection, false, 0, 0, 0, false},
    {kPlayerCmd_SetSyncMode, true, 0, 0, 0, false},
    {kPlayerCmd_SyncOn, false, 0, 0, 0, false},
    {kPlayerCmd_SyncOff, false, 0, 0, 0, false},
    {kPlayerCmd_CreateRegionsFromMarkers, true, 0, 67, 1025, false},
    {kPlayerCmd_RebuildOverview, false, 0, 0, 0, false},
    {kPlayerCmd_RecordState, false, 0, 0, 0, false},
    {kPlayerCmd_UpdateNumOfFrames, true, 0, 0, 0, false},
    {kPlayerCmd_StartMarkerPositioning, true, 0, 0, 0, false},
    {kPlayerCmd_EndMarkerPositioning, true, 0, 0, 0, false},
    {kPlayerCmd_EndMarkerPositioningNoSnap, true, 0, 0, 0, false},
    {kCmdSetLoopStartMarker, true, 0, 0, 0, false},
    {kCmdSetLoopEndMarker, true, 0, 0, 0, false},
    {kCmdSetEditPosition, true, 0, 0, 0, false},
    {kCmdAddPositionMarker, true, 0, 39, 1001, false},
    {kCmdAddGenericMarker, true, 0, 39, 1001, false},
    {kCmdAddAudioMarker, true, 0, 39, 1001, false},
    {kCmdRemoveGenericMarker, true, 0, 38, 1002, false},
    {kCmdRemoveSelectedMarkers, false, 0, 38, 1002, false},
    {kCmdRemoveAllGenericMrks, false, 0, 38, 1002, false},  // one step for all (its removals keep none)
    {kCmdSetGenericMarkerPosition, true, 0, 0, 0, false},
    {kCmdSetGenericMarkerName, true, 0, 37, 1006, false},
    {kCmdSelectMarker, true, 0, 0, 0, false},
    {kCmdSwitchMarkerSelection, true, 0, 0, 0, false},
    {kCmdDeselectAllMarkers, false, 0, 0, 0, false},
    {kCmdSwitchMarkerFixed, true, 0, 41, 1007, false},  // 42, 1008 when the new state is clear
    {kCmdLockLoopMarkers, true, 0, 36, 1005, false},
    {kCmdActivateLoopMarkers, true, 0, 0, 0, false},
    {kCmdSetMarkerManagerDirty, true, 0, 0, 0, false},
    {kCmdAddRegion, true, 0, 49, 1009, true},
    {kCmdInsertRegion, true, 0, 0, 0, true},
    {kCmdRemoveRegion, true, 0, 50, 1010, true},
    {kCmdRemoveSelectedRegion, false, 0, 50, 1010, true},
    {kCmdRemoveAllRegions, false, 0, 50, 1010, false},
    {kCmdSelectRegion, true, 0, 0, 0, true},
    {kCmdDeselectRegion, true, 0, 0, 0, true},
    {kCmdFixRegionLength, true, 0, 56, 1014, false},
    {kCmdFreeRegionLength, true, 0, 57, 1015, false},
    {kCmdSelectRegionStart, true, 0, 0, 0, false},
    {kCmdDeselectRegionStart, true, 0, 0, 0, false},
    {kCmdSelectRegionEnd, true, 0, 0, 0, false},
    {kCmdDeselectRegionEnd, true, 0, 0, 0, false},
    {kCmdFixRegionStart, true, 0, 62, 1020, false},
    {kCmdFreeRegionStart, true, 0, 63, 1021, false},
    {kCmdFixRegionEnd, true, 0, 64, 1022, true},
    {kCmdFreeRegionEnd, true, 0, 65, 1023, true},
    {kCmdSetRegionPlayOrder, true, 0, 66, 1024, false},
    {kCmdSetRegionName, true, 0, 52, 1012, false},
    {kCmdSetRegionPosition, true, 0, 0, 0, true},
    {kCmdSetRegionStart, true, 0, 0, 0, true},
    {kCmdSetRegionEnd, true, 0, 0, 0, true},
};

// Linear search in which the first match wins, so a second row for the same command would have no
// effect. The pointer leads into the static table and is not to be freed.
const PlayerCommandRow* FindRow(SInt32 inCommand) {
  for (const PlayerCommandRow& row : kRows)
    if (row.command == inCommand) return &row;
  return nullptr;
}

// The step of a drag by the marker's type: (item, action ID); item 0 for none.
struct DragStep {
  SInt16 item;
  UInt32 actionID;
};

// The playback marker has no case and gets item 0 just like an unknown type;
// DoStartOfMarkerPositioning tells the two apart. Edit and generic markers share action 1000 and
// differ in the item, 32 or 33.
DragStep DragStepOf(UInt32 inType) {
  switch (inType) {
    case kMarkerEdit:
      return {32, 1000};
    case kMarkerLoopStart:
    case kMarkerLoopEnd:
      return {34, 1003};
    case kMarkerGeneric:
      return {33, 1000};
    case kMarkerRegionStart:
    case kMarkerRegionEnd:
      return {53, 1013};
    default:
      return {0, 0};
  }
}

}  // namespace

// Checks the parameter, prepares the undo step, runs the command, then releases the step with the
// result. The step comes before RunCommand because PrepareUndoSelf writes the player's present
// state; prepared later, it would hold the state after the change. For kCmdAddGenericMarker, for
// example, item 39 and action 1001 are set up while the marker does not exist yet.
SInt16 CAudioFilePlayer::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  const PlayerCommandRow* row = FindRow(inCommand);
  if (row == nullptr) return CTransportUser::DoCommandSelf(inCommand, ioParam);
  if (row->takesParam && ioParam == nullptr) {
    if (row->nullAnswer == kResultBadValue)
      DoErrorDebug("WARNING: invalid parameter in CAudioFilePlayer::DoCommandSelf()!", kResultBadValue);
    return row->nullAnswer;
  }
  SInt16 item = row->undoItem;
  UInt32 actionID = row->undoActionID;
  // The cast needs no null test, since this command's row has takesParam set. Flag 0 gives 42 and
  // 1008, any other value keeps 41 and 1007 from the row.
  if (inCommand == kCmdSwitchMarkerFixed && static_cast<const MarkerStatusParams*>(ioParam)->flag == 0) {
    item = 42;
    actionID = 1008;
  }
  CUndoRedoAction* step = nullptr;
  if (actionID != 0) {
    // A history that refuses (undo off, none attached) does not stop the command; a preparation the user
    // cancels does.
    const SInt16 prepared = SetupUndoRedoAction(&step, item, actionID);
    // Leaving here means the command has not run, so the cycle update is skipped as well.
    if (prepared != 0 && prepared != kResultUndoDisabled && prepared != kResultNoUndoManager) return prepared;
  }
  // A throw inside the command, such as ThrowIfNil_ in the drag methods, becomes a result code
  // here, so the step is still released and the cycle still updated.
  const SInt16 result = CatchAsResult([&]() -> SInt16 { return RunCommand(inCommand, ioParam); });
  if (step != nullptr) ReleaseUndoRedoAction(result, &step);
  // Runs after a failed command too. Its own answer is dropped, and the caller gets the result of
  // the command it asked for.
  if (row->updatesCycle) DoCommand(kTransportCmd_UpdateCycleMode, nullptr);
  return result;
}

// Casts ioParam to the type each command expects without checking it, so a caller must pass
// exactly that type: a float for the tune, an SInt16 for the loop mode, an SInt32 for the sync
// mode. Call it through DoCommandSelf, which has rejected null where a parameter is required.
SInt16 CAudioFilePlayer::RunCommand(SInt32 inCommand, void* ioParam) {
  SInt16 result = 0;
  switch (inCommand) {
    case kPlayerCmd_SetTune:
      return DoSetTune(*static_cast<const float*>(ioParam));
    case kPlayerCmd_SetBPMTempo:
      return DoSetBPMTempo(*static_cast<const float*>(ioParam));
    case kPlayerCmd_SetAudioLoopMode:
      return DoSetAudioLoopMode(*static_cast<const SInt16*>(ioParam));
    case kPlayerCmd_SetDirty:
      return DoSetDirty(*static_cast<const UInt8*>(ioParam));
    case kPlayerCmd_SetSelection: {
      auto* params = static_cast<PlayerSelectionParams*>(ioParam);
      return DoSetSelection(params->selection, params->storePrevious);
    }
    case kPlayerCmd_SetAudioLoop:
      return DoSetAudioLoop(static_cast<CAudioLoop*>(ioParam));
    case kPlayerCmd_ResetPrevSelection:
      return DoResetPrevSelection();
    case kPlayerCmd_StorePrevSelection:
      return DoStorePrevSelection();
    case kPlayerCmd_RestorePrevSelection:
      return DoRestorePrevSelection();
    case kPlayerCmd_SetSyncMode:
      // Keeps the low byte alone: 1 is stored as 1, while 256 is stored as 0.
      mSyncMode = static_cast<UInt8>(*static_cast<const SInt32*>(ioParam) & 0xFF);
      return 0;
    case kPlayerCmd_SyncOn:
      mSyncMode = 1;
      return 0;
    case kPlayerCmd_SyncOff:
      mSyncMode = 0;
      return 0;
    case kPlayerCmd_CreateRegionsFromMarkers:
      return DoCreateRegionsFromMarkerList(*static_cast<const UInt8*>(ioParam));
    case kPlayerCmd_RebuildOverview:
      return RebuildGraphicOverview();
    case kPlayerCmd_RecordState:
      // Changes nothing and just records the current state as a step. The row has no action ID
      // because the step is made here; a refused preparation still answers 0. The file is tested
      // first since PrepareUndoSelf throws without one.
      if (mAudioFile != nullptr) {
        CUndoRedoAction* step = nullptr;
        if (SetupUndoRedoAction(&step, SInt16(81), 1026) == 0 && step != nullptr) ReleaseUndoRedoAction(0, &step);
      }
      return 0;
    case kPlayerCmd_UpdateNumOfFrames:
      return DoUpdateNumOfFrames(static_cast<UInt32*>(ioParam));
    case kPlayerCmd_StartMarkerPositioning:
      return DoStartOfMarkerPositioning(static_cast<CAudioMarker*>(ioParam));
    case kPlayerCmd_EndMarkerPositioning:
      return DoEndOfMarkerPositioning(static_cast<CAudioMarker*>(ioParam), 1);
    case kPlayerCmd_EndMarkerPositioningNoSnap:
      return DoEndOfMarkerPositioning(static_cast<CAudioMarker*>(ioParam), 0);
    case kCmdRemoveRegion:
    case kCmdRemoveSelectedRegion:
      return RemoveRegionCommand(inCommand, ioParam);
    case kCmdRemoveAllGenericMrks:
      // The table's step was already prepared in DoCommandSelf, so switching undo off at this
      // point affects the single removals and not that step.
      DisableUndoRedo();
      DoMarkerCommand(inCommand, ioParam, &result);
      EnableUndoRedo();
      return result;
    case kCmdRemoveAllRegions: {
      DisableUndoRedo();
      // While the flag is set, RemoveRegionCommand sends no message per region; listeners get one
      // kPlayerMsg_AllRegionsRemoved at the end instead. The former value is put back rather than
      // 0, so a nested call does not clear the flag for the outer one.
      const UInt8 removing = mRemovingAllRegions;
      mRemovingAllRegions = 1;
      DoRegionCommand(inCommand, ioParam, &result);
      mRemovingAllRegions = removing;
      EnableUndoRedo();
      PlayerMsg message{this};
      BroadcastMessage(kPlayerMsg_AllRegionsRemoved, &message);
      return result;
    }
    case kCmdSelectRegion:
      DoRegionCommand(inCommand, ioParam, &result);
      // A region and an audio selection are not kept side by side: a successful region selection
      // replaces the audio selection with an empty one, 0 to 0. If selecting the region failed,
      // the audio selection stays.
      if (result == 0 && IsThereAudioSelection()) {
        CAudioSelection none(kChannelBoth, 0, 0);
        PlayerSelectionParams params{&none, 0};
        DoCommand(kPlayerCmd_SetSelection, &params);
      }
      return result;
    default:
      // A true return means the handler took the command and result holds its answer, even if that
      // is an error. Markers are asked first, then regions, and what neither takes goes to the
      // transport.
      if (DoMarkerCommand(inCommand, ioParam, &result)) return result;
      if (DoRegionCommand(inCommand, ioParam, &result)) return result;
      return CTransportUser::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CAudioFilePlayer::RemoveRegionCommand(SInt32 inCommand, void* ioParam) {
  // The ID is fetched before the removal, because afterwards the selected region can no longer be
  // asked for it.
  const SInt16 id = inCommand == kCmdRemoveRegion ? *static_cast<const SInt16*>(ioParam) : GetSelectedAudioRegionID();
  SInt16 result = 0;
  DoRegionCommand(inCommand, ioParam, &result);
  if (result == 0 && mRemovingAllRegions == 0) BroadcastRegionMessage(kPlayerMsg_RegionRemoved, id);
  return result;
}

void CAudioFilePlayer::BroadcastRegionMessage(SInt32 inMessage, SInt32 inRegionID) {
  PlayerRegionMsg message{inRegionID, this};
  BroadcastMessage(inMessage, &message);
}

// ---------------------------------------------------------------------------------------------------
// Dragging a marker

void CAudioFilePlayer::DisposeMarkerMovementAction() {
  CUndoRedoAction* action = mMrkMovementUndoRedoAction;
  // Cleared before the step is disposed of, so the member never points to a step that is gone.
  mMrkMovementUndoRedoAction = nullptr;
  if (action == nullptr) return;
  if (CUndoRedoManager* history = GetUndoRedoManager())
    history->DisposeUndoRedoAction(&action);
  else
    delete action;  // the history went away during the drag: the step is nobody's
}

// Opens a drag: the step prepared here waits in mMrkMovementUndoRedoAction until
// DoEndOfMarkerPositioning hands it to the history or drops it.
SInt16 CAudioFilePlayer::DoStartOfMarkerPositioning(CAudioMarker* inMarker) {
  ThrowIfNil_(inMarker);
  // Stored before the history is looked at, since the end of the drag compares against it even
  // when no undo is available.
  mMarkerPositionAtDragStart = inMarker->GetPosition();
  CUndoRedoManager* history = GetUndoRedoManager();
  if (history == nullptr) return 0;
  // A step still present belongs to a drag that was never ended. It is disposed of first, or the
  // assignment below would lose it.
  if (mMrkMovementUndoRedoAction != nullptr) {
    DoErrorDebug("mMrkMovementUndoRedoAction is not nil CAudioFilePlayer::DoStartOfMarkerPositioning()",
                 kResultRefused);
    DisposeMarkerMovementAction();
  }
  const UInt32 type = inMarker->GetMarkerType();
  const DragStep step = DragStepOf(type);
  if (step.item == 0) {
    if (type != kMarkerPlayback)
      DoErrorDebug("Unknown MarkerType into CAudioFilePlayer::DoStartOfMarkerPositioning()", kResultBadValue);
    return 0;
  }
  CUndoRedoAction* action = nullptr;
  const SInt16 prepared = history->PrepareUndo(&action, step.item, step.actionID, 0, nullptr);
  mMrkMovementUndoRedoAction = action;
  return prepared;
}

// Lets selected region edges travel along with a moved marker. The base class decides first, and
// any code but 0 from it leaves the region alone.
SInt16 CAudioFilePlayer::CheckMarkersMovement(CAudioMarker* inMoved, UInt32 inDistance, UInt16 inBackward) {
  const SInt16 result = CMarkerManager::CheckMarkersMovement(inMoved, inDistance, inBackward);
  if (result != 0) return result;
  CAudioRegion* region = GetSelectedAudioRegion();
  if (region == nullptr || (!region->IsStartSelected() && !region->IsEndSelected())) return result;
  auto moved = [&](UInt32 inFrame) {
    // Both directions stop at the ends of the 32-bit range instead of wrapping: frame 300 moved
    // back by 500 gives 0, and a forward sum is formed in 64 bits and limited to 0xFFFFFFFF.
    if (inBackward != 0) return inFrame > inDistance ? inFrame - inDistance : 0u;
    return static_cast<UInt32>(std::min<UInt64>(UInt64(inFrame) + inDistance, 0xFFFFFFFFu));
  };
  UInt32 start = region->GetRegionStart();
  UInt32 end = region->GetRegionEnd();
  // An edge that is not selected stays put: a region from 1000 to 5000 with just its end selected,
  // moved forward by 200, becomes 1000 to 5200.
  if (region->IsStartSelected()) start = moved(start);
  if (region->IsEndSelected()) end = moved(end);
  AudioRegionParams params{region->GetRegionID(), start, end, nullptr, nullptr};
  DoCommand(kCmdSetRegionPosition, &params);
  return result;
}

// Closes a drag in three stages: snap to a zero crossing if wanted, settle the waiting undo step,
// then announce a moved region edge. A missing file or a fixed marker skips the snap and gives an
// error code, which also makes the step be dropped.
SInt16 CAudioFilePlayer::DoEndOfMarkerPositioning(CAudioMarker* inMarker, UInt8 inSnap) {
  ThrowIfNil_(inMarker);
  SInt16 result = 0;
  if (mAudioFile == nullptr) {
    result = kResultMissingObject;
  } else if (inMarker->IsFixed()) {
    result = kResultLockedSkipped;
  } else if (inSnap != 0 && IsAutoZeroPositionEnabled()) {
    UInt32 crossing = inMarker->GetPosition();
    const bool found = IsAutoZeroLookingForward() ? GetNextZeroCrossing(inMarker->GetPosition(), &crossing, -1)
                                                  : GetPrevZeroCrossing(inMarker->GetPosition(), &crossing, -1);
    // Without a crossing the marker stays where it was dropped and the drag still counts as
    // successful.
    if (found) {
      SInt16 snapped = 0;
      // The snap goes through commands. Those with a row in the table carry action ID 0, so they
      // add no step of their own and the drag's step covers both movement and snap.
      switch (inMarker->GetMarkerType()) {
        case kMarkerPlayback:
          snapped = DoCommand(kTransportCmd_GoTo, &crossing);
          break;
        case kMarkerEdit:
          snapped = DoCommand(kCmdSetEditPosition, &crossing);
          break;
        case kMarkerLoopStart:
          snapped = DoCommand(kCmdSetLoopStartMarker, &crossing);
          break;
        case kMarkerLoopEnd:
          snapped = DoCommand(kCmdSetLoopEndMarker, &crossing);
          break;
        case kMarkerGeneric: {
          MarkerPositionParams params{inMarker->GetMarkerID(), kChannelBoth, crossing, nullptr, nullptr};
          snapped = DoCommand(kCmdSetGenericMarkerPosition, &params);
          break;
        }
        case kMarkerRegionStart:
        case kMarkerRegionEnd: {
          CAudioRegion* region = GetSelectedAudioRegion();
          // Both present bounds are filled in and the dragged one is then overwritten: for a
          // region from 1000 to 5000, a start snapped to 1010 sends 1010 and 5000. With no region
          // selected the ID is -1.
          AudioRegionParams params{region != nullptr ? region->GetRegionID() : SInt16(-1),
                                   region != nullptr ? region->GetRegionStart() : 0,
                                   region != nullptr ? region->GetRegionEnd() : 0, nullptr, nullptr};
          const bool start = inMarker->GetMarkerType() == kMarkerRegionStart;
          (start ? params.start : params.end) = crossing;
          snapped = DoCommand(start ? kCmdSetRegionStart : kCmdSetRegionEnd, &params);
          break;
        }
        default:
          DoErrorDebug("Unknown MarkerType into CAudioFilePlayer::DoEndOfMarkerPositioning()", kResultBadValue);
          break;
      }
      // A snap that found the marker in place, or limited it, still ends the drag well.
      if (snapped != 0 && snapped != kResultUnchanged && snapped != kResultDoneNotifyGUIs) result = snapped;
    }
  }
  // Measured after the snap: a marker dragged from 1000 to 1005 and snapped back to 1000 has not
  // moved, and its step is dropped.
  const bool moved = inMarker->GetPosition() != mMarkerPositionAtDragStart;
  CUndoRedoAction* action = mMrkMovementUndoRedoAction;
  mMrkMovementUndoRedoAction = nullptr;
  if (action != nullptr) {
    if (CUndoRedoManager* history = GetUndoRedoManager()) {
      // The step holds the state from the start of the drag, so it is worth keeping only if the
      // drag succeeded and changed the position.
      if (result == 0 && moved) {
        UndoRedoActionRecord record;
        record.action = action;
        history->DoCommand(kUndoRedoCmd_AddAction, &record);
      } else {
        history->DisposeUndoRedoAction(&action);
      }
    } else {
      delete action;
    }
  }
  const UInt32 type = inMarker->GetMarkerType();
  // Depends on the movement and not on result, so listeners hear of an edge that moved even when
  // the snap reported an error.
  if (moved && (type == kMarkerRegionStart || type == kMarkerRegionEnd))
    BroadcastRegionMessage(kPlayerMsg_RegionBoundaryDragged, GetSelectedAudioRegionID());
  return result;
}
