#include "Core/EditModel/CRegionManager.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "ClassLib/LStr255.h"
#include "Core/Errors/CAppError.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Text/CStrUtilities.h"

namespace {

constexpr SInt32 kRegionNameList = 6192;
constexpr SInt32 kRegionNameItem = 4;
constexpr const char* kRegionNameDefault = "Region - ";

UInt32 AddFrames(UInt32 inFrame, UInt32 inDistance) {
  return static_cast<UInt32>(std::min<UInt64>(UInt64(inFrame) + inDistance, 0xFFFFFFFFu));
}
UInt32 SubFrames(UInt32 inFrame, UInt32 inDistance) { return inFrame > inDistance ? inFrame - inDistance : 0; }

class FlagScope {
public:
  explicit FlagScope(UInt8& ioFlag) : mFlag(ioFlag), mOld(ioFlag) { mFlag = 1; }
  ~FlagScope() { mFlag = mOld; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  UInt8& mFlag;
  UInt8 mOld;
};

}  // namespace

CRegionManager::CRegionManager() = default;

CRegionManager::~CRegionManager() { ReleaseAllRegions(); }

void CRegionManager::ReleaseAllRegions() {
  const std::vector<CAudioRegion*> regions(mRegions.begin(), mRegions.end());
  mRegions.RemoveAllItems();
  for (CAudioRegion* region : regions) {
    region->ReleaseOwner(Key());
    region->Release(Key());
  }
}

UInt64 CRegionManager::GetAudioRegionsTotLength() const {
  UInt64 total = 0;
  for (CAudioRegion* region : mRegions) total += region->GetRegionLength();
  return total;
}

// ---------------------------------------------------------------------------------------------------
// The command entry

Boolean CRegionManager::DoRegionCommand(SInt32 inCommand, void* ioParam, SInt16* outResult) {
  SInt16 result = kResultBadValue;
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
      return false;
  }
  if (outResult) *outResult = result;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Membership

bool CRegionManager::StoreRegion(CAudioRegion* inRegion) {
  try {
    mRegions.AddItem(inRegion);
  } catch (const std::bad_alloc&) {
    inRegion->Release(Key());
    return false;
  }
  inRegion->SetOwner(Key(), true);
  return true;
}

SInt16 CRegionManager::DoAddRegion(AudioRegionParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  SInt16 result = 0;
  const UInt32 length = GetNumOfFrames();
  if (ioParams->start > length) {
    ioParams->start = length;
    result = kResultDoneNotifyGUIs;
  }
  if (ioParams->end < ioParams->start) {
    ioParams->end = ioParams->start;
    result = kResultDoneNotifyGUIs;
  } else if (ioParams->end > length) {
    ioParams->end = length;
    result = kResultDoneNotifyGUIs;
  }
  Str255 name;
  if (ioParams->name) {
    CStrUtilities::Pstrcpy(ioParams->name, name);
  } else {
    Str255 base;
    CStrUtilities::C2PStrCpy(kRegionNameDefault, base, 255);
    CResourceUtilities::GetStringByID(kRegionNameList, kRegionNameItem, base);
    LStr255 text(base);
    text += " - ";
    text += std::to_string(UInt64(mCounter) + 1).c_str();
    CStrUtilities::Pstrcpy(text, name);
    ++mCounter;
  }
  CAudioRegion* region = nullptr;
  try {
    region = new CAudioRegion(ioParams->start, ioParams->end, name);
  } catch (const std::bad_alloc&) {
    ioParams->region = nullptr;
    return kResultRefused;
  } catch (const LException&) {
    ioParams->region = nullptr;
    return kResultRefused;
  }
  if (!StoreRegion(region)) {
    ioParams->region = nullptr;
    return kResultRefused;
  }
  ioParams->region = region;
  region->SetPlayOrder(mRegions.GetCount(), Key());  // it plays last
  mDirty = 1;
  return result;
}

SInt16 CRegionManager::DoInsertRegion(AudioRegionParams* ioParams) {
  if (!ioParams || !ioParams->region) return kResultBadValue;
  SInt16 result = 0;
  CAudioRegion* copy = nullptr;
  try {
    copy = new CAudioRegion(*ioParams->region);
  } catch (const std::bad_alloc&) {
    ioParams->region = nullptr;
    return kResultRefused;
  } catch (const LException&) {
    ioParams->region = nullptr;
    return kResultRefused;
  }
  // The copy has no owner yet: a null key changes it.
  const UInt32 length = GetNumOfFrames();
  if (copy->GetRegionStart() > length) {
    copy->SetRegionStart(length, nullptr);
    result = kResultDoneNotifyGUIs;
  }
  if (copy->GetRegionEnd() > length) {
    copy->SetRegionEnd(length, nullptr);
    result = kResultDoneNotifyGUIs;
  }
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
  const UInt32 removedOrder = region->GetPlayOrder();
  mRegions.Remove(region);
  region->ReleaseOwner(Key());
  region->Release(Key());
  mDirty = 1;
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
  std::vector<SInt16> ids;
  for (CAudioRegion* region : mRegions) ids.push_back(region->GetRegionID());
  for (SInt16 id : ids) IssueCommand(kCmdRemoveRegion, &id);
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Selection and flags

SInt16 CRegionManager::DoSelectRegion(SInt16 inID, bool inSelect) {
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
  if (!selected) return inSelect ? selectNew() : SInt16(kResultUnchanged);
  if (!inSelect) {
    if (selected->GetRegionID() != inID) return kResultUnchanged;
    selected->SetSelected(0, Key());
    return 0;
  }
  if (selected->GetRegionID() == inID) return kResultUnchanged;
  const SInt16 result = selectNew();
  if (result != 0) return result;
  selected->SetSelected(0, Key());
  return 0;
}

SInt16 CRegionManager::DoFixRegionLength(SInt16 inID, bool inFixed) {
  CAudioRegion* region = GetAudioRegionByID(inID);
  if (!region) return kResultBadValue;
  if ((region->IsLengthFixed() != 0) == inFixed) return kResultUnchanged;
  region->SetFixedLength(inFixed, Key());
  return 0;
}

SInt16 CRegionManager::DoSelectRegionPoint(SInt16 inID, SInt16 inPoint, bool inSelect) {
  CAudioRegion* region = GetAudioRegionByID(inID);
  if (!region || (inPoint != kRegionPointStart && inPoint != kRegionPointEnd)) return kResultBadValue;
  const bool current = (inPoint == kRegionPointStart ? region->IsStartSelected() : region->IsEndSelected()) != 0;
  if (current == inSelect) return kResultUnchanged;
  if (inPoint == kRegionPointStart)
    region->SetStartSelected(inSelect, Key());
  else
    region->SetEndSelected(inSelect, Key());
  return 0;
}

SInt16 CRegionManager::DoFixRegionPoint(SInt16 inID, SInt16 inPoint, bool inFixed) {
  CAudioRegion* region = GetAudioRegionByID(inID);
  if (!region || (inPoint != kRegionPointStart && inPoint != kRegionPointEnd)) return kResultBadValue;
  const bool current = (inPoint == kRegionPointStart ? region->IsStartFixed() : region->IsEndFixed()) != 0;
  if (current == inFixed) return kResultUnchanged;
  if (inPoint == kRegionPointStart)
    region->SetFixedStart(inFixed, Key());
  else
    region->SetFixedEnd(inFixed, Key());
  return 0;
}

SInt16 CRegionManager::DoSetRegionPlayOrder(AudioRegionValueParams* ioParams) {
  if (!ioParams) return kResultBadValue;
  SInt16 result = 0;
  const UInt32 count = mRegions.GetCount();
  if (ioParams->value > count) {
    ioParams->value = count;
    result = kResultDoneNotifyGUIs;
  }
  CAudioRegion* region = GetAudioRegionByID(ioParams->regionID);
  if (!region) return kResultBadValue;
  const UInt32 oldOrder = region->GetPlayOrder();
  const UInt32 newOrder = ioParams->value;
  if (oldOrder == newOrder) return kResultUnchanged;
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

  if (mAdjusting) {
    if (start > length) {
      start = length;
      result = kResultDoneNotifyGUIs;
    }
    if (end < start) {
      end = start;
      result = kResultDoneNotifyGUIs;
    } else if (end > length) {
      end = length;
      result = kResultDoneNotifyGUIs;
    }
  } else if (startFixed && endFixed) {
    return kResultBadValue;
  } else if (!region->IsLengthFixed()) {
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
      if (start > length) {
        start = length;
        result = kResultDoneNotifyGUIs;
      }
      if (end > length) {
        end = length;
        result = kResultDoneNotifyGUIs;
      }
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

  if (start == s && end == e) {
    ioParams->start = s;
    ioParams->end = e;
    return kResultUnchanged;
  }
  region->SetAudioRegion(start, end, Key());
  mDirty = 1;
  ioParams->start = region->GetRegionStart();
  ioParams->end = region->GetRegionEnd();
  return result;
}

void CRegionManager::IssueLinked(SInt32 inCommand, CAudioRegion* inRegion, UInt32 inStart, UInt32 inEnd) {
  FlagScope linked(mLinkedMove);
  AudioRegionParams params{inRegion->GetRegionID(), inStart, inEnd, nullptr, inRegion};
  IssueCommand(inCommand, &params);
}

SInt16 CRegionManager::DoSetRegionEnd(AudioRegionParams* ioParams) {
  if (!ioParams) return kResultBadValue;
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
  if (region->IsLengthFixed() && !mLinkedMove) {
    if (region->IsStartFixed()) return kRegionBoundaryFixed;
    if (end < len) {
      end = len;
      result = kResultDoneNotifyGUIs;
    }
    if (end > length) {
      end = length;
      result = kResultDoneNotifyGUIs;
    }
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
    const UInt32 low = region->IsStartFixed() ? s : 0;
    if (end < low) {
      end = low;
      result = kResultDoneNotifyGUIs;
    }
    if (end > length) {
      end = std::max(low, length);
      result = kResultDoneNotifyGUIs;
    }
    if (end == e) return kResultUnchanged;
    if (mLinkedMove) {
      region->SetRegionEnd(end, Key());
    } else if (!region->IsStartSelected()) {
      if (end < s) IssueLinked(kCmdSetRegionStart, region, end, e);  // the start is pulled down with it
      region->SetRegionEnd(end, Key());
    } else if (end > e) {
      // Both boundaries selected: the region moves as a whole.
      region->SetRegionEnd(end, Key());
      IssueLinked(kCmdSetRegionStart, region, AddFrames(s, end - e), end);
    } else {
      IssueLinked(kCmdSetRegionStart, region, SubFrames(s, e - end), e);
      region->SetRegionEnd(end, Key());
    }
  }
  mDirty = 1;
  ioParams->start = region->GetRegionStart();
  ioParams->end = region->GetRegionEnd();
  return result;
}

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
    const UInt32 highest = length > len ? length - len : 0;
    if (start > highest) {
      start = highest;
      result = kResultDoneNotifyGUIs;
    }
    if (start == s) return kResultUnchanged;
    const UInt32 end = AddFrames(start, len);
    if (start < s) {
      region->SetRegionStart(start, Key());
      IssueLinked(kCmdSetRegionEnd, region, start, end);
    } else {
      IssueLinked(kCmdSetRegionEnd, region, s, end);
      region->SetRegionStart(start, Key());
    }
  } else {
    const UInt32 high = region->IsEndFixed() ? e : length;
    if (start > high) {
      start = high;
      result = kResultDoneNotifyGUIs;
    }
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
      IssueLinked(kCmdSetRegionEnd, region, s, AddFrames(e, start - s));
      region->SetRegionStart(start, Key());
    }
  }
  mDirty = 1;
  ioParams->start = region->GetRegionStart();
  ioParams->end = region->GetRegionEnd();
  return result;
}

void CRegionManager::AdjustRegions(UInt32 inNewLength, UInt32 inEditStart, UInt32 inEditEnd, UInt8 inScale) {
  const std::vector<CAudioRegion*> regions(mRegions.begin(), mRegions.end());
  for (CAudioRegion* region : regions) {
    if (!mRegions.ContainsItem(region)) continue;
    const UInt32 s = region->GetRegionStart();
    const UInt32 e = region->GetRegionEnd();
    const UInt32 newStart = CNumericalUtilities::GetNewPosition(s, inNewLength, inEditStart, inEditEnd, inScale != 0, false);
    const UInt32 newEnd = CNumericalUtilities::GetNewPosition(e, inNewLength, inEditStart, inEditEnd, inScale != 0, false);
    if (newStart == s && newEnd == e) continue;
    FlagScope adjusting(mAdjusting);
    AudioRegionParams params{region->GetRegionID(), newStart, newEnd, nullptr, nullptr};
    IssueCommand(kCmdSetRegionPosition, &params);
  }
}

// ---------------------------------------------------------------------------------------------------
// Queries

CAudioRegion* CRegionManager::GetAudioRegionAtIndex(SInt32 inIndex) const {
  CAudioRegion* region = nullptr;
  return mRegions.FetchItemAt(inIndex, region) ? region : nullptr;
}

CAudioRegion* CRegionManager::GetAudioRegionByID(SInt16 inID) const {
  for (CAudioRegion* region : mRegions)
    if (region->GetRegionID() == inID) return region;
  return nullptr;
}

CAudioRegion* CRegionManager::GetAudioRegionByPlayOrder(UInt32 inOrder) const {
  for (CAudioRegion* region : mRegions)
    if (region->GetPlayOrder() == inOrder) return region;
  return nullptr;
}

CAudioRegion* CRegionManager::GetSelectedAudioRegion() const {
  for (CAudioRegion* region : mRegions)
    if (region->IsSelected()) return region;
  return nullptr;
}

SInt16 CRegionManager::GetSelectedAudioRegionID() const {
  const CAudioRegion* region = GetSelectedAudioRegion();
  return region ? region->GetRegionID() : SInt16(-1);
}

CAudioMarker* CRegionManager::GetAudioRegionStartMarker() const {
  const CAudioRegion* region = GetSelectedAudioRegion();
  return region ? region->GetRegionStartMarker() : nullptr;
}

CAudioMarker* CRegionManager::GetAudioRegionEndMarker() const {
  const CAudioRegion* region = GetSelectedAudioRegion();
  return region ? region->GetRegionEndMarker() : nullptr;
}
