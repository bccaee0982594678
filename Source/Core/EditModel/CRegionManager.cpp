/*
 * Turns numbered commands into changes to a list of sound regions that this object owns.
 * DoRegionCommand routes a command to one operation and hands back its result code. The boundary
 * operations hold requests inside the sound and write the applied values into the caller's
 * parameters. When one change calls for another, as when a dragged end pulls the start along, the
 * operation sends a second command through IssueCommand, which the owner brings back to
 * DoRegionCommand. mLinkedMove and mAdjusting are raised around such commands to tell the inner
 * operation which rules to relax. Selection is kept in the regions' own flags, so it is searched
 * for each time.
 */
#include "Core/EditModel/CRegionManager.h"

#include <algorithm>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/OwnedItemList.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Text/CStrUtilities.h"

namespace {

constexpr SInt32 kRegionNameList = 6192;
constexpr SInt32 kRegionNameItem = 4;
constexpr const char* kRegionNameDefault = "Region - ";

using tph::editmodel::AddFrames;
using tph::editmodel::FlagScope;
using tph::editmodel::HoldAtLeast;
using tph::editmodel::HoldAtMost;
using tph::editmodel::SubFrames;

// A new region, or null when it cannot be made.
template <class Make>
CAudioRegion* NewRegion(Make inMake) {
  // Only a failed allocation and a ClassLib exception become null; any other exception still
  // reaches the caller.
  try {
    return inMake();
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const LException&) {
    return nullptr;
  }
}

}  // namespace

CRegionManager::CRegionManager() = default;

CRegionManager::~CRegionManager() { ReleaseAllRegions(); }

// Drops the regions without issuing commands, renumbering play orders or touching mDirty. The
// destructor depends on this: the owner's part of the object is already gone by then, so the pure
// virtual IssueCommand must not be called. DoRemoveAllRegions is the route that goes through the
// owner.
void CRegionManager::ReleaseAllRegions() {
  tph::editmodel::ReleaseOwned(mRegions, [this](CAudioRegion* inRegion) { LetGo(inRegion); });
}

// Undoes the claim made by StoreRegion, with the same key. Callers take the region out of mRegions
// first and must not use the pointer afterwards.
void CRegionManager::LetGo(CAudioRegion* inRegion) {
  inRegion->ReleaseOwner(Key());
  inRegion->Release(Key());
}

// Overlapping regions count in full: 0 to 100 and 50 to 150 give 200.
UInt64 CRegionManager::GetAudioRegionsTotLength() const {
  UInt64 total = 0;
  for (CAudioRegion* region : mRegions) total += region->GetRegionLength();
  return total;
}

// ---------------------------------------------------------------------------------------------------
// The command entry

Boolean CRegionManager::DoRegionCommand(SInt32 inCommand, void* ioParam, SInt16* outResult) {
  // An ID command with a null parameter skips its operation and so reports this value.
  SInt16 result = kResultBadValue;
  // Meaningful for the ID commands alone; the others cast ioParam to their own parameter struct,
  // so this pointer must not be read for them.
  const SInt16* id = static_cast<const SInt16*>(ioParam);
  switch (inCommand) {
    case kCmdAddRegion: {
      AudioRegionParams* params = static_cast<AudioRegionParams*>(ioParam);
      result = DoAddRegion(params);
      if (result == 0) DoSelectRegion(params->region->GetRegionID(), true);
      break;
    }
    case kCmdInsertRegion:
      result = DoInsertRegion(static_cast<AudioRegionParams*>(ioParam));
      break;
    case kCmdRemoveRegion:
      if (id) result = DoRemoveRegion(*id);
      break;
    case kCmdRemoveSelectedRegion:
      result = IsAudioRegionSelected() ? DoRemoveRegion(GetSelectedAudioRegionID()) : SInt16(kResultUnchanged);
      break;
    case kCmdRemoveAllRegions:
      result = DoRemoveAllRegions();
      break;
    case kCmdSelectRegion:
    case kCmdDeselectRegion:
      if (id) result = DoSelectRegion(*id, inCommand == kCmdSelectRegion);
      break;
    case kCmdFixRegionLength:
    case kCmdFreeRegionLength:
      if (id) result = DoFixRegionLength(*id, inCommand == kCmdFixRegionLength);
      break;
    case kCmdSelectRegionStart:
    case kCmdDeselectRegionStart:
      if (id) result = DoSelectRegionPoint(*id, kRegionPointStart, inCommand == kCmdSelectRegionStart);
      break;
    case kCmdSelectRegionEnd:
    case kCmdDeselectRegionEnd:
      if (id) result = DoSelectRegionPoint(*id, kRegionPointEnd, inCommand == kCmdSelectRegionEnd);
      break;
    case kCmdFixRegionStart:
    case kCmdFreeRegionStart:
      if (id) result = DoFixRegionPoint(*id, kRegionPointStart, inCommand == kCmdFixRegionStart);
      break;
    case kCmdFixRegionEnd:
    case kCmdFreeRegionEnd:
      if (id) result = DoFixRegionPoint(*id, kRegionPointEnd, inCommand == kCmdFixRegionEnd);
      break;
    case kCmdSetRegionPlayOrder:
      result = DoSetRegionPlayOrder(static_cast<AudioRegionValueParams*>(ioParam));
      break;
    case kCmdSetRegionName:
      result = DoSetRegionName(static_cast<AudioRegionParams*>(ioParam));
      break;
    case kCmdSetRegionPosition:
      result = DoSetRegionPosition(static_cast<AudioRegionParams*>(ioParam));
      break;
    case kCmdSetRegionStart:
      result = DoSetRegionStart(static_cast<AudioRegionParams*>(ioParam));
      break;
    case kCmdSetRegionEnd:
      result = DoSetRegionEnd(static_cast<AudioRegionParams*>(ioParam));
      break;
    default:
      // An unknown command leaves outResult untouched, so the caller can offer it to another
      // handler.
      return false;
  }
  if (outResult) *outResult = result;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Membership

bool CRegionManager::StoreRegion(CAudioRegion* inRegion) { return tph::editmodel::StoreOwned(mRegions, inRegion, Key()); }

SInt16 CRegionManager::DoAddRegion(AudioRegionParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  SInt16 result = 0;
  // Both values are changed in place, so the caller sees the span that was used. In a sound of
  // 1000 frames a request for 1200 to 900 becomes 1000 to 1000: the start is held first, then the
  // end is raised to it.
  tph::editmodel::HoldSpanInSound(ioParams->start, ioParams->end, GetNumOfFrames(), result);
  Str255 name;
  if (ioParams->name) {
    CStrUtilities::Pstrcpy(ioParams->name, name);
  } else {
    // The counter advances only for generated names; a name given by the caller uses up no number.
    tph::editmodel::MakeCountedName(kRegionNameList, kRegionNameItem, kRegionNameDefault, mCounter, name);
    ++mCounter;
  }
  CAudioRegion* region = NewRegion([&] { return new CAudioRegion(ioParams->start, ioParams->end, name); });
  // When storing fails, StoreOwned has already released the region, so it must not be released
  // again here.
  ioParams->region = region && StoreRegion(region) ? region : nullptr;
  if (!ioParams->region) return kResultRefused;
  // The count already includes the new region, so the third one gets order 3. Orders are meant to
  // run from 1 to the count without gaps, which DoRemoveRegion and DoSetRegionPlayOrder keep up.
  region->SetPlayOrder(mRegions.GetCount(), Key());  // it plays last
  mDirty = 1;
  return result;
}

// Stores a copy of the given region; ioParams->region then points to that copy, or is null on
// failure. The caller's region is not taken over. Unlike DoAddRegion, this assigns no play order
// and leaves the name counter alone.
SInt16 CRegionManager::DoInsertRegion(AudioRegionParams* ioParams) {
  if (!ioParams || !ioParams->region) return kResultBadValue;
  SInt16 result = 0;
  CAudioRegion* copy = NewRegion([ioParams] { return new CAudioRegion(*ioParams->region); });
  if (!copy) {
    ioParams->region = nullptr;
    return kResultRefused;
  }
  // The copy has no owner yet: a null key changes it.
  const UInt32 length = GetNumOfFrames();
  // The start is lowered before the end so that the copy is not reversed in between: 1200 to 1500
  // in a sound of 1000 frames goes through 1000 to 1500 and ends as 1000 to 1000.
  if (copy->GetRegionStart() > length) {
    copy->SetRegionStart(length, nullptr);
    result = kResultDoneNotifyGUIs;
  }
  if (copy->GetRegionEnd() > length) {
    copy->SetRegionEnd(length, nullptr);
    result = kResultDoneNotifyGUIs;
  }
  // Keeps at most one region selected. The copy is not in the list yet, so the search can only
  // find the earlier selection.
  if (copy->IsSelected()) {
    if (CAudioRegion* selected = GetSelectedAudioRegion()) selected->SetSelected(0, Key());
  }
  if (!StoreRegion(copy)) {
    ioParams->region = nullptr;
    return kResultRefused;
  }
  ioParams->region = copy;
  mDirty = 1;
  return result;
}

SInt16 CRegionManager::DoRemoveRegion(SInt16 inID) {
  CAudioRegion* region = GetAudioRegionByID(inID);
  if (!region) return kResultBadValue;
  // Read before LetGo, after which the region may no longer exist.
  const UInt32 removedOrder = region->GetPlayOrder();
  mRegions.Remove(region);
  LetGo(region);
  mDirty = 1;
  // Closes the gap: with orders 1, 2, 3 and 4, removing order 2 turns 3 into 2 and 4 into 3. An
  // order of 0, or one equal to the removed order, breaks the numbering; it is logged and left as
  // it is.
  for (CAudioRegion* other : mRegions) {
    const UInt32 order = other->GetPlayOrder();
    if (order == 0 || order == removedOrder) {
      DoErrorDebug("WARNING: region playOrder mismatch in CRegionManager::DoRemoveRegion()", kResultBadValue);
      continue;
    }
    if (order > removedOrder) other->SetPlayOrder(order - 1, Key());
  }
  return 0;
}

SInt16 CRegionManager::DoRemoveAllRegions() {
  // The IDs are collected first because each command takes a region out of the list that would
  // otherwise be being walked. One command per region lets the owner handle every removal
  // separately.
  std::vector<SInt16> ids;
  for (CAudioRegion* region : mRegions) ids.push_back(region->GetRegionID());
  for (SInt16 id : ids) IssueCommand(kCmdRemoveRegion, &id);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Selection and flags

SInt16 CRegionManager::DoSelectRegion(SInt16 inID, bool inSelect) {
  // This pointer is kept because a later search could not tell the old selection from the new one
  // while both flags are set.
  CAudioRegion* selected = GetSelectedAudioRegion();
  auto selectNew = [this, inID]() -> SInt16 {
    CAudioRegion* region = GetAudioRegionByID(inID);
    if (!region) {
      DoErrorDebug("WARNING: invalid regionID in CRegionManager::DoSelectRegion()", kResultBadValue);
      return kResultBadValue;
    }
    region->SetSelected(1, Key());
    return 0;
  };
  // With nothing selected, a deselect reports "unchanged" without checking whether the ID exists.
  if (!selected) return inSelect ? selectNew() : SInt16(kResultUnchanged);
  if (!inSelect) {
    // Deselecting a region other than the selected one changes nothing.
    if (selected->GetRegionID() != inID) return kResultUnchanged;
    selected->SetSelected(0, Key());
    return 0;
  }
  if (selected->GetRegionID() == inID) return kResultUnchanged;
  // The new region is selected before the old one is deselected, so an unknown ID leaves the
  // current selection in place.
  const SInt16 result = selectNew();
  if (result != 0) return result;
  selected->SetSelected(0, Key());
  return 0;
}

SInt16 CRegionManager::DoFixRegionLength(SInt16 inID, bool inFixed) {
  CAudioRegion* region = GetAudioRegionByID(inID);
  if (!region) return kResultBadValue;
  // The flag is turned into a bool before the comparison, so any nonzero value counts as fixed.
  // Like the selection and point flags, this one does not mark the manager dirty.
  if ((region->IsLengthFixed() != 0) == inFixed) return kResultUnchanged;
  region->SetFixedLength(inFixed, Key());
  return 0;
}

SInt16 CRegionManager::DoSelectRegionPoint(SInt16 inID, SInt16 inPoint, bool inSelect) {
  return SetPointFlag(inID, inPoint, inSelect, &CAudioRegion::IsStartSelected, &CAudioRegion::IsEndSelected,
                      &CAudioRegion::SetStartSelected, &CAudioRegion::SetEndSelected);
}

SInt16 CRegionManager::DoFixRegionPoint(SInt16 inID, SInt16 inPoint, bool inFixed) {
  return SetPointFlag(inID, inPoint, inFixed, &CAudioRegion::IsStartFixed, &CAudioRegion::IsEndFixed,
                      &CAudioRegion::SetFixedStart, &CAudioRegion::SetFixedEnd);
}

// One body serves four flags: the callers pass the start and end accessors, and inPoint picks the
// pair. An unknown ID or a point other than start or end is a bad value, while a flag already in
// the wanted state is "unchanged".
template <class Get, class Set>
SInt16 CRegionManager::SetPointFlag(SInt16 inID, SInt16 inPoint, bool inOn, Get inGetStart, Get inGetEnd,
                                    Set inSetStart, Set inSetEnd) {
  CAudioRegion* region = GetAudioRegionByID(inID);
  if (!region || (inPoint != kRegionPointStart && inPoint != kRegionPointEnd)) return kResultBadValue;
  const bool start = inPoint == kRegionPointStart;
  if (((region->*(start ? inGetStart : inGetEnd))() != 0) == inOn) return kResultUnchanged;
  (region->*(start ? inSetStart : inSetEnd))(inOn, Key());
  return 0;
}

SInt16 CRegionManager::DoSetRegionPlayOrder(AudioRegionValueParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  SInt16 result = 0;
  // Asking for 9 among four regions gives 4, and the held value stays in ioParams.
  HoldAtMost(ioParams->value, mRegions.GetCount(), result);
  CAudioRegion* region = GetAudioRegionByID(ioParams->regionID);
  if (!region) return kResultBadValue;
  const UInt32 oldOrder = region->GetPlayOrder();
  const UInt32 newOrder = ioParams->value;
  if (oldOrder == newOrder) return kResultUnchanged;
  // Shifts the regions between the old and the new place by one, so the orders stay distinct. With
  // A to D at 1 to 4, moving A to 3 turns B into 1 and C into 2; moving D to 2 instead turns B
  // into 3 and C into 4. The moved region is skipped and gets its order last.
  for (CAudioRegion* other : mRegions) {
    if (other == region) continue;
    const UInt32 order = other->GetPlayOrder();
    if (newOrder > oldOrder) {
      if (order > oldOrder && order <= newOrder) other->SetPlayOrder(order - 1, Key());
    } else if (order >= newOrder && order < oldOrder) {
      other->SetPlayOrder(order + 1, Key());
    }
  }
  region->SetPlayOrder(newOrder, Key());
  mDirty = 1;
  return result;
}

SInt16 CRegionManager::DoSetRegionName(AudioRegionParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  CAudioRegion* region = GetAudioRegionByID(ioParams->regionID);
  if (!region) return kResultBadValue;
  // Hands the region found by ID back to the caller.
  ioParams->region = region;
  region->SetRegionName(ioParams->name, Key());
  mDirty = 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Boundaries

SInt16 CRegionManager::DoSetRegionPosition(AudioRegionParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  CAudioRegion* region = GetAudioRegionByID(ioParams->regionID);
  if (!region) return kResultBadValue;
  ioParams->region = region;
  const UInt32 s = region->GetRegionStart();
  const UInt32 e = region->GetRegionEnd();
  const UInt32 len = region->GetRegionLength();
  const UInt32 length = GetNumOfFrames();
  UInt32 start = ioParams->start;
  UInt32 end = ioParams->end;
  if (start == s && end == e) return kResultUnchanged;
  SInt16 result = 0;
  const bool startFixed = region->IsStartFixed() != 0;
  const bool endFixed = region->IsEndFixed() != 0;

  // AdjustRegions is moving the region after an edit, so fixed boundaries and a locked length do
  // not hold it back; the span is only kept inside the sound and in order.
  if (mAdjusting) {
    tph::editmodel::HoldSpanInSound(start, end, length, result);
  } else if (startFixed && endFixed) {
    return kResultBadValue;
  } else if (!region->IsLengthFixed()) {
    // The fixed start wins over the request: asking for 50 to 80 gives 100 to 100. If the sound is
    // shorter than the start, the end stops at the start instead of falling before it.
    if (startFixed && start != s) {
      start = s;
      if (end < s) end = s;
      if (end > length) end = std::max(s, length);
      result = kResultDoneNotifyGUIs;
    } else if (endFixed && end != e) {
      end = e;
      if (start > e) start = e;
      result = kResultDoneNotifyGUIs;
    } else {
      HoldAtMost(start, length, result);
      HoldAtMost(end, length, result);
      // The boundary that differs from the present one is taken as the one that moved. Asking for
      // 100 to 40 gives 40 to 40, or 100 to 100 with a fixed start; 400 to 300 gives 400 to 400;
      // 500 to 200 is swapped into 200 to 500.
      if (end < start) {
        if (start == s) {
          // Only the end moved: the start follows it down, unless it is fixed.
          if (!startFixed) start = end; else end = start;
        } else if (end != e) {
          std::swap(start, end);  // both moved
        } else {
          // Only the start moved: the end follows it up, unless it is fixed.
          if (!endFixed) end = start; else start = end;
        }
        result = kResultDoneNotifyGUIs;
      }
    }
  } else {
    // A locked length: a region with a fixed boundary cannot move at all (moving the free boundary
    // alone would change the length the lock keeps, or reverse the region).
    if (startFixed || endFixed) return kResultBadValue;
    // The whole region was shifted. The first test keeps the unsigned subtraction from wrapping on
    // a reversed request. Past the end of the sound the region is pushed back at full length: 900
    // to 1100 becomes 800 to 1000.
    if (end >= start && end - start == len) {
      if (end > length) {
        start = length > len ? length - len : 0;
        end = AddFrames(start, len);
        result = kResultDoneNotifyGUIs;
      }
    } else if (start == s) {
      // The end was dragged: the start follows at the locked distance.
      if (end < len) return kResultBadValue;
      end = std::min(end, length);
      start = SubFrames(end, len);
      result = kResultDoneNotifyGUIs;
    } else if (end == e) {
      // The start was dragged: the end follows at the locked distance.
      if (UInt64(start) + len > length) return kResultBadValue;
      end = start + len;
      result = kResultDoneNotifyGUIs;
    } else {
      return kResultBadValue;
    }
  }

  // The corrections can lead back to the present boundaries. The caller then gets these in place
  // of its request, and neither the region nor mDirty is touched.
  if (start == s && end == e) {
    ioParams->start = s;
    ioParams->end = e;
    return kResultUnchanged;
  }
  region->SetAudioRegion(start, end, Key());
  return Applied(region, ioParams, result);
}

// Reads the boundaries back from the region, so the caller also sees what a linked command did to
// the other boundary.
SInt16 CRegionManager::Applied(CAudioRegion* inRegion, AudioRegionParams* ioParams, SInt16 inResult) {
  mDirty = 1;
  ioParams->start = inRegion->GetRegionStart();
  ioParams->end = inRegion->GetRegionEnd();
  return inResult;
}

// Sends the second half of a two-boundary move. While the flag is up, the receiving operation sets
// its own boundary and issues nothing further. The inner result is dropped; the outer operation
// reports its own.
void CRegionManager::IssueLinked(SInt32 inCommand, CAudioRegion* inRegion, UInt32 inStart, UInt32 inEnd) {
  FlagScope linked(mLinkedMove);
  AudioRegionParams params{inRegion->GetRegionID(), inStart, inEnd, nullptr, inRegion};
  IssueCommand(inCommand, &params);
}

SInt16 CRegionManager::DoSetRegionEnd(AudioRegionParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  // Works on the selected region and ignores ioParams->regionID, so a region must be selected
  // before a drag.
  CAudioRegion* region = GetSelectedAudioRegion();
  if (!region) return kResultBadValue;
  ioParams->region = region;
  if (!mAdjusting && region->IsEndFixed()) return kRegionBoundaryFixed;
  const UInt32 length = GetNumOfFrames();
  const UInt32 s = region->GetRegionStart();
  const UInt32 e = region->GetRegionEnd();
  const UInt32 len = region->GetRegionLength();
  UInt32 end = ioParams->end;
  SInt16 result = 0;
  // With a locked length the start must follow, so a fixed start refuses the drag. For 100 to 300,
  // an end of 150 is raised to 200, which puts the start at 0. A linked call skips this branch,
  // because its partner has already worked out both boundaries.
  if (region->IsLengthFixed() && !mLinkedMove) {
    if (region->IsStartFixed()) return kRegionBoundaryFixed;
    HoldAtLeast(end, len, result);
    HoldAtMost(end, length, result);
    if (end == e) return kResultUnchanged;
    const UInt32 start = SubFrames(end, len);
    // The boundary on the side of the movement moves first, so that the two never cross.
    if (end > e) {
      region->SetRegionEnd(end, Key());
      IssueLinked(kCmdSetRegionStart, region, start, end);
    } else {
      IssueLinked(kCmdSetRegionStart, region, start, e);
      region->SetRegionEnd(end, Key());
    }
  } else {
    // A fixed start is the lower limit for the end, and it outranks the sound's length: with the
    // start fixed at 500 in a sound of 400 frames, an end of 600 becomes 500.
    const UInt32 low = region->IsStartFixed() ? s : 0;
    HoldAtLeast(end, low, result);
    if (end > length) {
      end = std::max(low, length);
      result = kResultDoneNotifyGUIs;
    }
    if (end == e) return kResultUnchanged;
    // Moving the other boundary here as well would make the two drag operations call each other
    // without end.
    if (mLinkedMove) {
      region->SetRegionEnd(end, Key());
    } else if (!region->IsStartSelected()) {
      // Dragging the end of 100 to 300 down to 40 gives 40 to 40. A fixed start never gets here,
      // since the end was already held at or above it.
      if (end < s) IssueLinked(kCmdSetRegionStart, region, end, e);  // the start is pulled down with it
      region->SetRegionEnd(end, Key());
    } else if (end > e) {
      // Both boundaries selected: the region moves as a whole.
      region->SetRegionEnd(end, Key());
      IssueLinked(kCmdSetRegionStart, region, AddFrames(s, end - e), end);
    } else {
      // The start stops at frame 0, so a long move down shortens the region: taking the end of 100
      // to 300 to 50 gives 0 to 50.
      IssueLinked(kCmdSetRegionStart, region, SubFrames(s, e - end), e);
      region->SetRegionEnd(end, Key());
    }
  }
  return Applied(region, ioParams, result);
}

// Mirrors DoSetRegionEnd for the start of the selected region, with the limits and the order of
// the two moves reversed.
SInt16 CRegionManager::DoSetRegionStart(AudioRegionParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  CAudioRegion* region = GetSelectedAudioRegion();
  if (!region) return kResultBadValue;
  ioParams->region = region;
  if (!mAdjusting && region->IsStartFixed()) return kRegionBoundaryFixed;
  const UInt32 length = GetNumOfFrames();
  const UInt32 s = region->GetRegionStart();
  const UInt32 e = region->GetRegionEnd();
  const UInt32 len = region->GetRegionLength();
  UInt32 start = ioParams->start;
  SInt16 result = 0;
  if (region->IsLengthFixed() && !mLinkedMove) {
    if (region->IsEndFixed()) return kRegionBoundaryFixed;
    // The highest start that leaves room for the locked length: 800 for 200 frames in a sound of
    // 1000. It is 0 when the region is at least as long as the sound, where the subtraction would
    // wrap.
    const UInt32 highest = length > len ? length - len : 0;
    HoldAtMost(start, highest, result);
    if (start == s) return kResultUnchanged;
    const UInt32 end = AddFrames(start, len);
    // Moving down, the start goes first; moving up, the end does, so the region is not reversed
    // between the two steps.
    if (start < s) {
      region->SetRegionStart(start, Key());
      IssueLinked(kCmdSetRegionEnd, region, start, end);
    } else {
      IssueLinked(kCmdSetRegionEnd, region, s, end);
      region->SetRegionStart(start, Key());
    }
  } else {
    // With a fixed end the start cannot pass it, so the push further down concerns free ends only.
    const UInt32 high = region->IsEndFixed() ? e : length;
    HoldAtMost(start, high, result);
    if (start == s) return kResultUnchanged;
    if (mLinkedMove) {
      region->SetRegionStart(start, Key());
    } else if (!region->IsEndSelected()) {
      if (start > e) IssueLinked(kCmdSetRegionEnd, region, s, start);  // the end is pushed up with it
      region->SetRegionStart(start, Key());
    } else if (start < s) {
      // Both boundaries selected: the region moves as a whole.
      region->SetRegionStart(start, Key());
      IssueLinked(kCmdSetRegionEnd, region, start, SubFrames(e, s - start));
    } else {
      // The linked operation holds the end at the sound's length, so taking the start of 100 to
      // 300 to 900 in 1000 frames gives 900 to 1000.
      IssueLinked(kCmdSetRegionEnd, region, s, AddFrames(e, start - s));
      region->SetRegionStart(start, Key());
    }
  }
  return Applied(region, ioParams, result);
}

void CRegionManager::AdjustRegions(UInt32 inNewLength, UInt32 inEditStart, UInt32 inEditEnd, UInt8 inScale) {
  // Walks a snapshot and checks membership again for each region, because the owner's command
  // handling could change the list during the loop.
  const std::vector<CAudioRegion*> regions(mRegions.begin(), mRegions.end());
  for (CAudioRegion* region : regions) {
    if (!mRegions.ContainsItem(region)) continue;
    const UInt32 s = region->GetRegionStart();
    const UInt32 e = region->GetRegionEnd();
    const UInt32 newStart = CNumericalUtilities::GetNewPosition(s, inNewLength, inEditStart, inEditEnd, inScale != 0, false);
    const UInt32 newEnd = CNumericalUtilities::GetNewPosition(e, inNewLength, inEditStart, inEditEnd, inScale != 0, false);
    // Regions the edit does not move cause no command.
    if (newStart == s && newEnd == e) continue;
    // Raised for this command only, so that DoSetRegionPosition accepts the new place even for
    // fixed boundaries or a locked length.
    FlagScope adjusting(mAdjusting);
    AudioRegionParams params{region->GetRegionID(), newStart, newEnd, nullptr, nullptr};
    IssueCommand(kCmdSetRegionPosition, &params);
  }
}

// ---------------------------------------------------------------------------------------------------
// Queries

CAudioRegion* CRegionManager::GetAudioRegionAtIndex(SInt32 inIndex) const {
  return tph::editmodel::OwnedAt(mRegions, inIndex);
}

CAudioRegion* CRegionManager::GetAudioRegionByID(SInt16 inID) const {
  return tph::editmodel::FirstWhere(mRegions, [inID](CAudioRegion* inRegion) { return inRegion->GetRegionID() == inID; });
}

CAudioRegion* CRegionManager::GetAudioRegionByPlayOrder(UInt32 inOrder) const {
  return tph::editmodel::FirstWhere(mRegions,
                                    [inOrder](CAudioRegion* inRegion) { return inRegion->GetPlayOrder() == inOrder; });
}

// Returns the first selected region in list order; the select and insert operations keep that to
// one at most.
CAudioRegion* CRegionManager::GetSelectedAudioRegion() const {
  return tph::editmodel::FirstWhere(mRegions, [](CAudioRegion* inRegion) { return inRegion->IsSelected() != 0; });
}

SInt16 CRegionManager::GetSelectedAudioRegionID() const {
  const CAudioRegion* region = GetSelectedAudioRegion();
  return region ? region->GetRegionID() : SInt16(-1);
}

// Null when no region is selected, so callers must check before using the marker.
CAudioMarker* CRegionManager::GetAudioRegionStartMarker() const {
  const CAudioRegion* region = GetSelectedAudioRegion();
  return region ? region->GetRegionStartMarker() : nullptr;
}

CAudioMarker* CRegionManager::GetAudioRegionEndMarker() const {
  const CAudioRegion* region = GetSelectedAudioRegion();
  return region ? region->GetRegionEndMarker() : nullptr;
}
