/*
 * Keeps the playback, edit and two loop markers plus a list of generic markers, with the positions
 * held within the length of the sound. Requests enter through DoMarkerCommand, which picks the
 * method for a command; follow-up changes go out through IssueCommand instead of being made
 * directly. Two flags steer the moves: mChecking is set while selected markers are moved along, so
 * that they do not drag others in turn, and mAdjusting while positions are corrected after an edit
 * or load. Initialize has to build the standing markers first, since commands that move them
 * return kResultBadValue while they are null.
 */
#include "Core/EditModel/CMarkerManager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/OwnedItemList.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {

constexpr SInt32 kGenericMarkerNameList = 6190;
constexpr SInt32 kGenericMarkerNameItem = 1;
constexpr const char* kGenericMarkerNameDefault = "GenericMarker - ";

using tph::editmodel::AddFrames;
using tph::editmodel::FlagScope;
using tph::editmodel::FrameDistance;
using tph::editmodel::HoldAtMost;
using tph::editmodel::SubFrames;

void CopyName(const unsigned char* inSrc, unsigned char* outDst) {
  // Both pointers must be valid, and the target needs room for up to 256 bytes, the length byte
  // and 255 characters.
  std::memcpy(outDst, inSrc, size_t(inSrc[0]) + 1);
}

// What a follow-up command needs of a generic marker, taken before the commands change the list.
struct MarkerSnapshot {
  SInt32 id;
  UInt32 channel;
  UInt32 position;
  Str255 name;
};

// The entries hold values and a copy of the name, no marker pointers, so they stay usable after a
// marker is released or the list changes.
std::vector<MarkerSnapshot> Snapshot(const TPPArray<CAudioMarker*>& inMarkers) {
  std::vector<MarkerSnapshot> result;
  result.reserve(inMarkers.GetCount());
  for (CAudioMarker* marker : inMarkers) {
    MarkerSnapshot entry{marker->GetMarkerID(), marker->GetChannelCode(), marker->GetPosition(), {}};
    CopyName(marker->GetMarkerName(), entry.name);
    result.push_back(entry);
  }
  return result;
}

}  // namespace

CMarkerManager::CMarkerManager() = default;

CMarkerManager::~CMarkerManager() { ReleaseAllMarkers(); }

// ---------------------------------------------------------------------------------------------------
// The owner's hooks

UInt8 CMarkerManager::IsMarkerManagerDirty() const { return mDirty; }

void CMarkerManager::ClearMarkerManagerDirtyFlag() {
  UInt32 flag = 0;
  // The flag goes out as a command instead of being written here, so mDirty changes in one place,
  // DoSetMarkerManagerDirty. The payload must be a UInt32, the width the dispatcher reads.
  IssueCommand(kCmdSetMarkerManagerDirty, &flag);
}

SInt16 CMarkerManager::LoopMarkers2AudioLoop() { return 0; }

SInt16 CMarkerManager::DoStartOfMarkerPositioning(CAudioMarker*) { return 0; }

SInt16 CMarkerManager::DoEndOfMarkerPositioning(CAudioMarker*, UInt8) { return 0; }

void CMarkerManager::IssueDirty() {
  UInt32 flag = 1;
  IssueCommand(kCmdSetMarkerManagerDirty, &flag);
}

void CMarkerManager::DoSetMarkerManagerDirty(UInt8 inFlag) { mDirty = inFlag != 0; }

// ---------------------------------------------------------------------------------------------------
// Life cycle

SInt16 CMarkerManager::Initialize() {
  // A second call starts over: the old markers go first, and the reset counter makes IDs begin at
  // 1 again.
  ReleaseAllMarkers();
  mCounter = 0;
  mChecking = 0;
  mLoopLocked = 0;
  try {
    const UInt32 length = GetNumOfFrames();
    const UInt32 playPosition = GetCurrentRelativePosition();
    auto make = [this](UInt32 inType, UInt32 inPosition) {
      CAudioMarker* marker = nullptr;
      try {
        marker = new CAudioMarker(inType, inPosition, 0, 2, nullptr, 1, 0, 0);
      } catch (const std::bad_alloc&) {
        // Running out of memory becomes an LException, the type that the handler below catches.
        Throw_(err_NilPointer);
      }
      marker->SetOwner(Key(), true);
      return marker;
    };
    // Each marker goes into its member as soon as it exists. If a later one fails, the handler
    // drops those already built and finds null in the rest, which ReleaseAllMarkers cleared.
    mPlaybackMarker = make(kMarkerPlayback, playPosition);
    mLoopStartMarker = make(kMarkerLoopStart, 0);
    // The loop at first spans the whole sound, from 0 to its length.
    mLoopEndMarker = make(kMarkerLoopEnd, length);
    mEditMarker = make(kMarkerEdit, 0);
  } catch (const LException& inError) {
    DropMarker(mPlaybackMarker);
    DropMarker(mLoopStartMarker);
    DropMarker(mLoopEndMarker);
    DropMarker(mEditMarker);
    DoErrorDebug("CMarkerManager::Initialize failed", inError.GetErrorCode());
    return static_cast<SInt16>(inError.GetErrorCode());
  }
  return 0;
}

void CMarkerManager::DropMarker(CAudioMarker*& ioMarker) {
  CAudioMarker* marker = ioMarker;
  // The member is cleared before the release, so nothing that runs during it can reach the marker
  // through the manager.
  ioMarker = nullptr;
  if (marker) marker->Release(Key());
}

void CMarkerManager::ReleaseAllMarkers() {
  DropMarker(mPlaybackMarker);
  DropMarker(mLoopStartMarker);
  DropMarker(mLoopEndMarker);
  DropMarker(mEditMarker);
  tph::editmodel::ReleaseOwned(mGenericMarkers, [this](CAudioMarker* inMarker) { inMarker->Release(Key()); });
}

// ---------------------------------------------------------------------------------------------------
// The command entry

Boolean CMarkerManager::DoMarkerCommand(SInt32 inCommand, void* ioParam, SInt16* outResult) {
  // This value stays in place when one of the cases below finds a null payload. The return value
  // tells whether the command is known here; how it went is in outResult, which an unknown command
  // leaves untouched.
  SInt16 result = kResultBadValue;
  switch (inCommand) {
    case kCmdUpdatePlaybackPosition:
      result = DoUpdatePlaybackPosition(static_cast<UInt32*>(ioParam));
      break;
    case kCmdSetLoopStartMarker:
      result = DoSetLoopStartMarker(static_cast<UInt32*>(ioParam));
      break;
    case kCmdSetLoopEndMarker:
      result = DoSetLoopEndMarker(static_cast<UInt32*>(ioParam));
      break;
    case kCmdSetEditPosition:
      result = DoSetEditPosition(static_cast<UInt32*>(ioParam));
      break;
    case kCmdAddPositionMarker:
      result = DoAddPositionMarker(static_cast<MarkerPositionParams*>(ioParam));
      break;
    case kCmdAddGenericMarker:
      result = DoAddGenericMarker(static_cast<MarkerPositionParams*>(ioParam));
      break;
    case kCmdAddAudioMarker:
      result = DoAddAudioMarker(static_cast<MarkerReferenceParams*>(ioParam));
      break;
    case kCmdRemoveGenericMarker:
      // The ID is passed by value, so null has to be caught before the payload is read; methods
      // that take the pointer check it themselves.
      if (ioParam) result = DoRemoveGenericMarker(*static_cast<const SInt32*>(ioParam));
      break;
    case kCmdRemoveSelectedMarkers:
      result = DoRemoveSelectedMarkers();
      break;
    case kCmdRemoveAllGenericMrks:
      result = DoRemoveAllGenericMrks();
      break;
    case kCmdSetGenericMarkerPosition:
      result = DoSetGenericMarkerPosition(static_cast<MarkerPositionParams*>(ioParam));
      break;
    case kCmdSetGenericMarkerName:
      result = DoSetGenericMarkerName(static_cast<MarkerNameParams*>(ioParam));
      break;
    case kCmdSelectMarker:
      result = DoSelectMarker(static_cast<MarkerStatusParams*>(ioParam));
      break;
    case kCmdSwitchMarkerSelection:
      result = DoSwitchMarkerSelection(static_cast<MarkerStatusParams*>(ioParam));
      break;
    case kCmdDeselectAllMarkers:
      result = DoDeselectAllMarkers();
      break;
    case kCmdSwitchMarkerFixed:
      result = DoSwitchMarkerFixed(static_cast<MarkerStatusParams*>(ioParam));
      break;
    case kCmdLockLoopMarkers:
      // This payload is 16 bits wide, while the two flag commands below read 32 bits; the sender
      // must point at the matching type.
      if (ioParam) result = DoLockLoopMarkers(*static_cast<const UInt16*>(ioParam));
      break;
    case kCmdActivateLoopMarkers:
      if (ioParam) result = DoActivateLoopMarkers(*static_cast<const UInt32*>(ioParam) != 0);
      break;
    case kCmdSetMarkerManagerDirty:
      if (ioParam) {
        DoSetMarkerManagerDirty(*static_cast<const UInt32*>(ioParam) != 0);
        result = 0;
      }
      break;
    default:
      return false;
  }
  if (outResult) *outResult = result;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Standing markers

SInt16 CMarkerManager::DoUpdatePlaybackPosition(UInt32* ioFrame) {
  if (!ioFrame || !mPlaybackMarker) return kResultBadValue;
  const UInt32 length = GetNumOfFrames();
  // The held frame is written back, so the caller sees the position really used: 1500 in a sound
  // of 1000 frames becomes 1000. The length itself is a valid position, just behind the last
  // frame.
  if (*ioFrame > length) *ioFrame = length;
  if (*ioFrame == mPlaybackMarker->GetPosition()) return kResultUnchanged;
  // No CheckMarkersMovement here: selected markers do not follow the playback position.
  return mPlaybackMarker->SetPosition(*ioFrame, Key());
}

SInt16 CMarkerManager::DoSetEditPosition(UInt32* ioFrame) {
  if (!ioFrame || !mEditMarker) return kResultBadValue;
  if (mEditMarker->IsFixed()) return kMarkerIsFixed;
  const UInt32 length = GetNumOfFrames();
  UInt32 frame = std::min(*ioFrame, length);
  *ioFrame = frame;
  const UInt32 position = mEditMarker->GetPosition();
  if (frame == position) return kResultUnchanged;
  // The selected companions move by the same distance, measured before this marker changes. During
  // a check this would start a second round, and during an adjustment the other markers get their
  // own corrected positions, so both cases skip it.
  if (!mChecking && !mAdjusting) CheckMarkersMovement(mEditMarker, FrameDistance(frame, position), frame <= position);
  return mEditMarker->SetPosition(frame, Key());
}

SInt16 CMarkerManager::DoSetLoopStartMarker(UInt32* ioFrame) { return SetLoopMarker(ioFrame, false); }

SInt16 CMarkerManager::DoSetLoopEndMarker(UInt32* ioFrame) { return SetLoopMarker(ioFrame, true); }

SInt16 CMarkerManager::SetLoopMarker(UInt32* ioFrame, bool inEnd) {
  if (!ioFrame || !mLoopStartMarker || !mLoopEndMarker) return kResultBadValue;
  CAudioMarker* const start = mLoopStartMarker;
  CAudioMarker* const end = mLoopEndMarker;
  CAudioMarker* const moved = inEnd ? end : start;
  CAudioMarker* const other = inEnd ? start : end;
  // In a locked loop the two markers move together, so one fixed marker blocks both. An adjustment
  // passes this test, as its positions are to be taken over.
  if (!mAdjusting && (moved->IsFixed() || (mLoopLocked && other->IsFixed()))) return kMarkerIsFixed;
  const UInt32 length = GetNumOfFrames();
  const UInt32 position = moved->GetPosition();
  UInt32 frame = *ioFrame;
  // True for a direct request. Follow-up commands from CheckMarkersMovement arrive with their
  // frames already worked out, so limiting them again or starting another check would be wrong.
  const bool limits = !mAdjusting && !mChecking;
  if (limits && !mLoopLocked) {
    // A fixed other end holds the moved one on its side.
    if (other->IsFixed() && (inEnd ? frame < other->GetPosition() : frame > other->GetPosition()))
      frame = other->GetPosition();
  } else if (limits && !inEnd) {
    // A locked loop keeps its length: the start may go no further than the room behind the loop.
    const UInt32 room = length > end->GetPosition() ? length - end->GetPosition() : 0;
    // With length 1000 and a locked loop from 200 to 700 the room is 300: a start asked to go to
    // 600 stops at 500, and the end follows to 1000. In the branch below, an end asked to go from
    // 700 to 400 stops at 500, where the start reaches 0.
    if (frame > position && frame - position > room) frame = AddFrames(position, room);
  } else if (limits) {
    // A locked loop keeps its length: the end may go back no further than the room before the loop.
    if (frame < position && position - frame > start->GetPosition()) frame = position - start->GetPosition();
  }
  // Every position stays within the sound, also when a loop record is taken over as it stands.
  frame = std::min(frame, length);
  *ioFrame = frame;
  // Compared after the limits, so a request that is held at the present place counts as unchanged
  // and moves nothing else.
  if (frame == position) return kResultUnchanged;
  // Must run before the marker itself moves, because it works out the loop from the old positions
  // plus the distance.
  if (limits) CheckMarkersMovement(moved, FrameDistance(frame, position), frame <= position);
  const SInt16 result = moved->SetPosition(frame, Key());
  if (limits) LoopMarkers2AudioLoop();
  return result;
}

SInt16 CMarkerManager::DoLockLoopMarkers(UInt16 inMode) {
  // Mode 0 unlocks, 1 locks and 2 toggles. Locking moves nothing; it makes later moves keep the
  // distance the markers have now.
  switch (inMode) {
    case 0:
      mLoopLocked = 0;
      return 0;
    case 1:
      mLoopLocked = 1;
      return 0;
    case 2:
      mLoopLocked = !mLoopLocked;
      return 0;
    default:
      return kResultBadValue;
  }
}

SInt16 CMarkerManager::DoActivateLoopMarkers(UInt8 inFlag) {
  if (!mLoopStartMarker || !mLoopEndMarker) return kResultBadValue;
  if (!inFlag) {
    // Unchanged is reported when both markers already have the wanted state; if they differ, both
    // are set, so the pair ends up alike.
    if (!mLoopStartMarker->IsActive() && !mLoopEndMarker->IsActive()) return kResultUnchanged;
    mLoopStartMarker->SetActive(0, Key());
    return mLoopEndMarker->SetActive(0, Key());
  }
  if (mLoopStartMarker->IsActive() && mLoopEndMarker->IsActive()) return kResultUnchanged;
  mLoopStartMarker->SetActive(1, Key());
  return mLoopEndMarker->SetActive(1, Key());
}

// ---------------------------------------------------------------------------------------------------
// Moving markers along

SInt16 CMarkerManager::CheckMarkersMovement(CAudioMarker* inMoved, UInt32 inDistance, UInt16 inBackward) {
  // The caller gives the distance and direction its marker is about to travel. Other selected
  // markers are sent the same distance by command, and the loop is kept in order or, when locked,
  // at its length. The moved marker itself gets no command here, as the caller places it
  // afterwards.
  if (inDistance == 0) return kResultUnchanged;
  if (mChecking) DoErrorDebug("Warning: CMarkerManager::CheckMarkersMovement() recursively called!", 0);
  // While this is set, the commands issued below place their markers without calling this method
  // again.
  FlagScope checking(mChecking);
  const UInt32 d = inDistance;
  const bool backward = inBackward != 0;
  const UInt32 length = GetNumOfFrames();
  auto moveBy = [backward](UInt32 inFrame, UInt32 inBy) {
    return backward ? SubFrames(inFrame, inBy) : AddFrames(inFrame, inBy);
  };

  // The edit marker; the playback position never moves along.
  if (mEditMarker && mEditMarker != inMoved && mEditMarker->IsSelected()) {
    // No test for a fixed marker is needed: DoSetEditPosition refuses it and holds the frame at
    // the length.
    UInt32 frame = moveBy(mEditMarker->GetPosition(), d);
    IssueCommand(kCmdSetEditPosition, &frame);
  }

  // The loop markers.
  if (mLoopStartMarker && mLoopEndMarker) {
    CAudioMarker* const ls = mLoopStartMarker;
    CAudioMarker* const le = mLoopEndMarker;
    const UInt32 startPosition = ls->GetPosition();
    const UInt32 endPosition = le->GetPosition();
    if (!mLoopLocked) {
      const bool startAlong = ls != inMoved && !ls->IsFixed() && ls->IsSelected();
      const bool endAlong = le != inMoved && !le->IsFixed() && le->IsSelected();
      bool startMoves = startAlong;
      bool endMoves = endAlong;
      // These are the positions both ends will have afterwards. For the marker being moved the
      // value serves the comparison alone; startMoves and endMoves decide which commands go out.
      UInt32 s = startPosition;
      UInt32 e = endPosition;
      if (!backward) {
        if (startAlong) s = std::min(AddFrames(startPosition, d), length);
        else if (ls == inMoved) s = AddFrames(startPosition, d);
        if (endAlong) e = std::min(AddFrames(endPosition, d), length);
        else if (le == inMoved) e = AddFrames(endPosition, d);
        // A start pushed beyond the end pushes the end along; a fixed end stops the start instead.
        if (!endAlong && le != inMoved && e < s) {
          if (le->IsFixed()) {
            // This matters when the start goes along with some other marker; a start moved
            // directly was already held at the fixed end by SetLoopMarker.
            s = e;
          } else {
            // With a loop from 200 to 300 and the start moved by 250, the start will be at 450 and
            // the end is sent there too, leaving an empty loop at 450.
            e = s;
            endMoves = true;
          }
        }
      } else {
        if (startAlong || ls == inMoved) s = SubFrames(startPosition, d);
        if (endAlong || le == inMoved) e = SubFrames(endPosition, d);
        // An end pulled below the start pulls the start down; a fixed start stops the end instead.
        if (!startAlong && ls != inMoved && e < s) {
          if (ls->IsFixed()) {
            e = s;
          } else {
            // The mirror case: in a loop from 500 to 800 an end pulled back by 400 lands at 400,
            // so the start is sent to 400 as well.
            s = e;
            startMoves = true;
          }
        }
      }
      // The loop may be reversed between these two commands. That does no harm, because
      // SetLoopMarker does not compare the ends while mChecking is set.
      if (startMoves) IssueCommand(kCmdSetLoopStartMarker, &s);
      if (endMoves) IssueCommand(kCmdSetLoopEndMarker, &e);
    } else if (inMoved == ls) {
      // The partner follows whether or not it is selected. SetLoopMarker has already cut the
      // distance to the room available, so the loop keeps its length.
      UInt32 frame = moveBy(endPosition, d);
      IssueCommand(kCmdSetLoopEndMarker, &frame);
    } else if (inMoved == le) {
      UInt32 frame = moveBy(startPosition, d);
      IssueCommand(kCmdSetLoopStartMarker, &frame);
    } else if ((ls->IsSelected() || le->IsSelected()) && !ls->IsFixed() && !le->IsFixed()) {
      // The locked loop moves as a whole, as far as the sound allows.
      const UInt32 room = backward ? startPosition : (length > endPosition ? length - endPosition : 0);
      // One shared distance keeps the length. In a sound of 1000 frames, a loop from 200 to 900
      // pushed forward by 250 has room for 100 and becomes 300 to 1000.
      const UInt32 by = std::min(d, room);
      UInt32 s = moveBy(startPosition, by);
      UInt32 e = moveBy(endPosition, by);
      IssueCommand(kCmdSetLoopStartMarker, &s);
      IssueCommand(kCmdSetLoopEndMarker, &e);
    }
  }

  // The selected generic markers, each keeping its channel.
  std::vector<MarkerSnapshot> selected;
  // The selected markers are gathered before any command goes out, since handling a command may
  // change the list being walked.
  for (CAudioMarker* marker : mGenericMarkers) {
    if (marker == inMoved || !marker->IsSelected()) continue;
    selected.push_back(MarkerSnapshot{marker->GetMarkerID(), marker->GetChannelCode(), marker->GetPosition(), {0}});
  }
  for (const MarkerSnapshot& entry : selected) {
    // The command sets position and channel together, so the present channel has to be sent along
    // or it would be overwritten.
    MarkerPositionParams params{entry.id, entry.channel, moveBy(entry.position, d), nullptr, nullptr};
    IssueCommand(kCmdSetGenericMarkerPosition, &params);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Generic markers

void CMarkerManager::MakeDefaultName(unsigned char* outName) const {
  tph::editmodel::MakeCountedName(kGenericMarkerNameList, kGenericMarkerNameItem, kGenericMarkerNameDefault, mCounter,
                                  outName);
}

bool CMarkerManager::StoreGenericMarker(CAudioMarker* inMarker) {
  return tph::editmodel::StoreOwned(mGenericMarkers, inMarker, Key());
}

SInt16 CMarkerManager::DoAddGenericMarker(MarkerPositionParams* ioParams) {
  // Refused before the counter moves, so a bad request uses up no ID.
  if (!ioParams || ioParams->channelCode > 2) return kResultBadValue;
  SInt16 result = 0;
  UInt32 frame = ioParams->position;
  HoldAtMost(frame, GetNumOfFrames(), result);
  Str255 name;
  if (ioParams->name)
    CopyName(ioParams->name, name);
  else
    MakeDefaultName(name);
  // The default name is made with the counter before this step and the ID after it: the first
  // marker after Initialize has ID 1, with 0 passed for its name. The counter also advances when
  // the caller supplies a name.
  ++mCounter;
  CAudioMarker* marker = nullptr;
  try {
    marker = new CAudioMarker(kMarkerGeneric, frame, static_cast<SInt32>(mCounter), ioParams->channelCode, name, 1, 0, 0);
  } catch (const std::bad_alloc&) {
    // Clearing the output keeps the caller from using a pointer left in the record by an earlier
    // command.
    ioParams->marker = nullptr;
    return kResultRefused;
  }
  if (!StoreGenericMarker(marker)) {
    ioParams->marker = nullptr;
    return kResultRefused;
  }
  ioParams->marker = marker;
  if (result == 0) IssueDirty();
  return result;
}

SInt16 CMarkerManager::DoAddPositionMarker(MarkerPositionParams* ioParams) {
  if (!ioParams || !mPlaybackMarker) return kResultBadValue;
  // Frame and channel come from the playback marker, and the null name asks for the default one.
  // The caller's position, channel and name are not read; its record gets the new marker back.
  MarkerPositionParams params{0, mPlaybackMarker->GetChannelCode(), mPlaybackMarker->GetPosition(), nullptr, nullptr};
  const SInt16 result = DoAddGenericMarker(&params);
  ioParams->marker = params.marker;
  return result;
}

SInt16 CMarkerManager::DoAddAudioMarker(MarkerReferenceParams* ioParams) {
  if (!ioParams || !ioParams->source || ioParams->source->GetChannelCode() > 2) return kResultBadValue;
  SInt16 result = 0;
  CAudioMarker* copy = nullptr;
  try {
    copy = new CAudioMarker(*ioParams->source);
  } catch (const std::bad_alloc&) {
    ioParams->marker = nullptr;
    return kResultRefused;
  }
  const UInt32 length = GetNumOfFrames();
  if (copy->GetPosition() > length) {
    // The copy has no owner yet: a null key moves it. A fixed copy is freed for the move and fixed again.
    const UInt8 fixed = copy->IsFixed();
    if (fixed) copy->SetFixed(0, nullptr);
    copy->SetPosition(length, nullptr);
    if (fixed) copy->SetFixed(1, nullptr);
    // Tells the caller that the marker is being added at another frame than the source has.
    result = kResultDoneNotifyGUIs;
  }
  if (!StoreGenericMarker(copy)) {
    ioParams->marker = nullptr;
    return kResultRefused;
  }
  ioParams->marker = copy;
  if (result == 0) IssueDirty();
  return result;
}

SInt16 CMarkerManager::DoSetGenericMarkerName(MarkerNameParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  CAudioMarker* marker = GetGenericMarkerByID(ioParams->markerID);
  if (!marker) return kResultBadValue;
  // Filled in before the renaming, so the caller gets the marker even if the new name is refused.
  ioParams->marker = marker;
  return marker->SetMarkerName(ioParams->name, Key());
}

SInt16 CMarkerManager::DoSetGenericMarkerPosition(MarkerPositionParams* ioParams) {
  if (!ioParams || ioParams->channelCode > 2) return kResultBadValue;
  SInt16 result = 0;
  UInt32 frame = ioParams->position;
  HoldAtMost(frame, GetNumOfFrames(), result);
  CAudioMarker* marker = GetGenericMarkerByID(ioParams->markerID);
  if (!marker) return kResultBadValue;
  // A fixed marker refuses moves and channel changes alike, since this comes before both. The test
  // is lifted while an edit is being followed up.
  if (marker->IsFixed() && !mAdjusting) return kMarkerIsFixed;
  ioParams->marker = marker;
  const UInt32 position = marker->GetPosition();
  bool moved = false;
  if (frame != position) {
    if (!mAdjusting && !mChecking) CheckMarkersMovement(marker, FrameDistance(frame, position), frame <= position);
    const SInt16 moveResult = marker->SetPosition(frame, Key());
    if (moveResult != 0) return moveResult;  // a refused move changes nothing
    moved = true;
  }
  // Position and channel are judged separately: a new channel at the same frame still marks the
  // manager as changed, and kResultUnchanged is returned when neither differs.
  if (ioParams->channelCode == marker->GetChannelCode()) {
    if (!moved) return kResultUnchanged;
  } else {
    marker->SetChannelCode(ioParams->channelCode, Key());
  }
  IssueDirty();
  return result;
}

SInt16 CMarkerManager::DoRemoveGenericMarker(SInt32 inID) {
  CAudioMarker* marker = GetGenericMarkerByID(inID);
  if (!marker) return kResultBadValue;
  RemoveGenericMarker(marker);
  return 0;
}

void CMarkerManager::RemoveGenericMarker(CAudioMarker* inMarker) {
  // Taken out of the list before the release, so the list holds no pointer to a marker that may be
  // gone.
  mGenericMarkers.Remove(inMarker);
  inMarker->Release(Key());
  IssueDirty();
}

SInt16 CMarkerManager::DoRemoveSelectedMarkers() {
  // The pointers are collected first, because removing a marker changes the list that the loop
  // above walks.
  std::vector<CAudioMarker*> selected;
  for (CAudioMarker* marker : mGenericMarkers)
    if (marker->IsSelected()) selected.push_back(marker);
  if (selected.empty()) return kResultUnchanged;
  for (CAudioMarker* marker : selected) {
    // Every removal also issues the dirty command, and its handling could change the list; a
    // marker no longer listed must not be released a second time.
    if (mGenericMarkers.ContainsItem(marker)) RemoveGenericMarker(marker);
  }
  return 0;
}

// Both bounds are inclusive and cover all 32-bit frames, so no marker falls outside.
SInt16 CMarkerManager::DoRemoveAllGenericMrks() { return RemoveMarkersInRange(0, 0xFFFFFFFFu); }

SInt16 CMarkerManager::RemoveMarkersInRange(UInt32 inFrom, UInt32 inTo) {
  for (const MarkerSnapshot& entry : Snapshot(mGenericMarkers)) {
    if (entry.position < inFrom || entry.position > inTo) continue;
    SInt32 id = entry.id;
    // The marker is named by ID and looked up again by the command, so one that has gone in the
    // meantime gives kResultBadValue there and not a stale pointer.
    IssueCommand(kCmdRemoveGenericMarker, &id);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Selection and fixing

CAudioMarker* CMarkerManager::FindMarkerByKind(const MarkerStatusParams* inParams) const {
  switch (inParams->markerKind) {
    case kMarkerKindPlayback:
      return mPlaybackMarker;
    case kMarkerKindEdit:
      return mEditMarker;
    case kMarkerKindLoopStart:
      return mLoopStartMarker;
    case kMarkerKindLoopEnd:
      return mLoopEndMarker;
    case kMarkerKindGeneric:
      // The ID counts for this kind alone; the standing markers are found by their kind.
      return GetGenericMarkerByID(inParams->markerID);
    default:
      return nullptr;
  }
}

CAudioMarker* CMarkerManager::FindStatusMarker(MarkerStatusParams* ioParams, const char* inWarning) const {
  CAudioMarker* marker = FindMarkerByKind(ioParams);
  // Written on failure too, so the caller reads null when there is no such marker.
  ioParams->marker = marker;
  if (!marker) DoErrorDebug(inWarning, kResultBadValue);
  return marker;
}

SInt16 CMarkerManager::DoSelectMarker(MarkerStatusParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  CAudioMarker* marker = FindStatusMarker(ioParams, "Warning: no such marker in CMarkerManager::DoSelectMarker()");
  if (!marker) return kResultBadValue;
  // Done after the lookup, so a request for an unknown marker leaves the selection as it was. With
  // flag 0 nothing is selected afterwards.
  DoDeselectAllMarkers();
  marker->SetSelected(ioParams->flag, Key());
  return 0;
}

SInt16 CMarkerManager::DoSwitchMarkerSelection(MarkerStatusParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  CAudioMarker* marker =
      FindStatusMarker(ioParams, "Warning: no such marker in CMarkerManager::DoSwitchMarkerSelection()");
  if (!marker) return kResultBadValue;
  // The other markers keep their state, unlike in DoSelectMarker, and the flag is set as given,
  // not toggled.
  marker->SetSelected(ioParams->flag, Key());
  return 0;
}

SInt16 CMarkerManager::DoSwitchMarkerFixed(MarkerStatusParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  CAudioMarker* marker = FindStatusMarker(ioParams, "Warning: no such marker in CMarkerManager::DoSwitchMarkerFixed()");
  if (!marker) return kResultBadValue;
  marker->SetFixed(ioParams->flag, Key());  // the playback position's own refusal is not reported
  return 0;
}

SInt16 CMarkerManager::DoDeselectAllMarkers() {
  for (CAudioMarker* marker : {mPlaybackMarker, mLoopStartMarker, mLoopEndMarker, mEditMarker})
    if (marker) marker->SetSelected(0, Key());
  for (CAudioMarker* marker : mGenericMarkers) marker->SetSelected(0, Key());
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// After edits and loads

void CMarkerManager::AdjustGenericMarkers(UInt32 inNewLength, UInt32 inEditStart, UInt32 inEditEnd, UInt8 inScale) {
  FlagScope adjusting(mAdjusting);
  // A deletion shows itself as a non-empty range that is replaced by nothing.
  const bool deletion = inNewLength == 0 && inEditStart < inEditEnd;
  for (const MarkerSnapshot& entry : Snapshot(mGenericMarkers)) {
    const UInt32 p = entry.position;
    // The bounds are exclusive: deleting 100 to 200 removes markers at 101 to 199, while those at
    // 100 and 200 stay and are repositioned below.
    if (deletion && inEditStart < p && p < inEditEnd) {
      SInt32 id = entry.id;
      IssueCommand(kCmdRemoveGenericMarker, &id);
      continue;
    }
    const UInt32 moved = CNumericalUtilities::GetNewPosition(p, inNewLength, inEditStart, inEditEnd, inScale != 0, false);
    // Skipping an unmoved marker also avoids a command that would change nothing.
    if (moved == p) continue;
    MarkerPositionParams params{entry.id, entry.channel, moved, nullptr, nullptr};
    IssueCommand(kCmdSetGenericMarkerPosition, &params);
  }
}

void CMarkerManager::AdjustEditMarker(UInt32 inNewLength, UInt32 inEditStart, UInt32 inEditEnd, UInt8 inScale) {
  if (!mEditMarker) return;
  FlagScope adjusting(mAdjusting);
  const UInt32 p = mEditMarker->GetPosition();
  UInt32 moved = CNumericalUtilities::GetNewPosition(p, inNewLength, inEditStart, inEditEnd, inScale != 0, false);
  // The edit marker is repositioned even when it lay inside a deleted range, where a generic
  // marker would be removed.
  if (moved != p) IssueCommand(kCmdSetEditPosition, &moved);
}

void CMarkerManager::AdjustLoopMarkers(const CAudioLoop* inLoop) {
  if (!inLoop) return;
  FlagScope adjusting(mAdjusting);
  UInt32 start = inLoop->GetLoopStart();
  UInt32 end = inLoop->GetLoopEnd();
  UInt32 active = inLoop->GetLoopType() != kLoopNone ? 1 : 0;
  // With mAdjusting set, SetLoopMarker takes both values without comparing them or dragging other
  // markers. A new start of 800 can therefore pass an old end of 300 until the next command brings
  // the new end.
  IssueCommand(kCmdSetLoopStartMarker, &start);
  IssueCommand(kCmdSetLoopEndMarker, &end);
  IssueCommand(kCmdActivateLoopMarkers, &active);
}

SInt16 CMarkerManager::ImportGenericMarkerList(CMarkerManager* inOther, UInt32 inFrom, UInt32 inTo, SInt32 inOffset) {
  try {
    // Inside the try block, so a null manager ends in the handler below and comes back as a result
    // code.
    ThrowIfNil_(inOther);
    // Taken first: the other manager may be this one, whose list grows as the markers are added.
    std::vector<MarkerSnapshot> markers = Snapshot(inOther->mGenericMarkers);
    const UInt32 length = GetNumOfFrames();
    for (MarkerSnapshot& entry : markers) {
      if (entry.position < inFrom || entry.position > inTo) continue;
      const SInt64 moved = SInt64(entry.position) + inOffset;
      // Markers that would land outside the sound are left out, not held at its edge. With offset
      // 50 and length 220, one at 150 arrives at 200 and one at 180 is dropped. The 64-bit sum
      // keeps 100 - 150 at -50 instead of wrapping to a huge frame.
      if (moved < 0 || moved > SInt64(length)) continue;
      // The ID is a placeholder, as DoAddGenericMarker gives out its own. The name points into the
      // snapshot entry, which lives until the command is done.
      MarkerPositionParams params{0, entry.channel, static_cast<UInt32>(moved), entry.name, nullptr};
      IssueCommand(kCmdAddGenericMarker, &params);
    }
  } catch (const LException& inError) {
    DoErrorDebug(" CMarkerManager::ImportGenericMarkerList failed", inError.GetErrorCode());
    return static_cast<SInt16>(inError.GetErrorCode());
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Queries

UInt32 CMarkerManager::GetPlaybackPosition() const { return mPlaybackMarker ? mPlaybackMarker->GetPosition() : 0; }
// A null marker reads as 0, which a caller cannot tell from a marker at frame 0.
UInt32 CMarkerManager::GetEditPosition() const { return mEditMarker ? mEditMarker->GetPosition() : 0; }
UInt32 CMarkerManager::GetLoopStartPosition() const { return mLoopStartMarker ? mLoopStartMarker->GetPosition() : 0; }
UInt32 CMarkerManager::GetLoopEndPosition() const { return mLoopEndMarker ? mLoopEndMarker->GetPosition() : 0; }

UInt32 CMarkerManager::GetLoopLength() const {
  const UInt32 start = GetLoopStartPosition();
  const UInt32 end = GetLoopEndPosition();
  // Without this, a start of 800 and an end of 300 would give 4294966796 instead of 0.
  if (end < start) {
    DoErrorDebug("Warning: loop end before loop start in CMarkerManager::GetLoopLength()", kResultBadValue);
    return 0;
  }
  return end - start;
}

CAudioMarker* CMarkerManager::GetGenericMarkerAtIndex(SInt32 inIndex) const {
  return tph::editmodel::OwnedAt(mGenericMarkers, inIndex);
}

CAudioMarker* CMarkerManager::GetGenericMarkerAt(UInt32 inFrame) const {
  // When several markers share the frame, the first in list order is returned.
  return tph::editmodel::FirstWhere(mGenericMarkers, [inFrame](CAudioMarker* inMarker) {
    return inMarker->GetPosition() == inFrame;
  });
}

CAudioMarker* CMarkerManager::GetGenericMarkerByID(SInt32 inID) const {
  return tph::editmodel::FirstWhere(mGenericMarkers, [inID](CAudioMarker* inMarker) {
    return inMarker->GetMarkerID() == inID;
  });
}

Boolean CMarkerManager::IsThereASelectedGenericMarker() const {
  return std::any_of(mGenericMarkers.begin(), mGenericMarkers.end(),
                     [](CAudioMarker* marker) { return marker->IsSelected() != 0; });
}

namespace {

// The nearest candidate on one side of the frame; a later candidate wins only when strictly nearer.
template <class Candidates>
CAudioMarker* Nearest(const Candidates& inCandidates, UInt32 inFrame, bool inAfter) {
  CAudioMarker* best = nullptr;
  UInt32 bestDistance = 0;
  for (CAudioMarker* marker : inCandidates) {
    // Inactive markers are passed over, so the loop markers do not count as stops while the loop
    // is switched off.
    if (!marker || !marker->IsActive()) continue;
    const UInt32 p = marker->GetPosition();
    // A marker exactly at the frame is left out in both directions, so passing in the position
    // just found steps on to the next one. With markers at 100, 300 and 500, frame 300 leads to
    // 500 or back to 100.
    if (inAfter ? p <= inFrame : p >= inFrame) continue;
    const UInt32 distance = inAfter ? p - inFrame : inFrame - p;
    if (!best || distance < bestDistance) {
      best = marker;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

CAudioMarker* CMarkerManager::GetNearestMarker(UInt32 inFrame, bool inAfter) const {
  // This order decides ties: at equal distance the edit marker comes before the loop start, the
  // loop end and then the generic markers. The playback marker is not a candidate.
  std::vector<CAudioMarker*> candidates{mEditMarker, mLoopStartMarker, mLoopEndMarker};
  candidates.insert(candidates.end(), mGenericMarkers.begin(), mGenericMarkers.end());
  return Nearest(candidates, inFrame, inAfter);
}

CAudioMarker* CMarkerManager::GetPreviousMarker(UInt32 inFrame) const { return GetNearestMarker(inFrame, false); }

CAudioMarker* CMarkerManager::GetNextMarker(UInt32 inFrame) const { return GetNearestMarker(inFrame, true); }

// Searches the list alone, so edit and loop markers on the way are skipped.
CAudioMarker* CMarkerManager::GetNextGenericMarker(UInt32 inFrame) const { return Nearest(mGenericMarkers, inFrame, true); }
