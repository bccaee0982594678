/*
 * Implements a region as two owned markers plus a few plain fields. Keys work on two levels: a
 * setter first checks the caller's key against the region's owner, then passes the region's own
 * address as the key to its markers. The constructors keep the end from lying before the start by
 * moving the end, the setters refuse such a request, and reading from a stream repairs it.
 * Positions live in the markers alone, so every length or range query goes through them.
 */
#include "Core/EditModel/CAudioRegion.h"

#include <cstring>
#include <new>
#include <string>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Streams/CXStream.h"

UInt32 gCAudioRegionSeed = 0;

namespace {

constexpr const char* kDefaultRegionName = "Region";
constexpr const char* kStartMarkerName = "Start";
constexpr const char* kEndMarkerName = "End";

// Copies the length byte and the characters it counts: for "Region" that is 6 + 1 = 7 bytes. The
// source must not be null; the largest length, 255, gives 256 bytes and exactly fills a Str255.
void CopyName(const unsigned char* inSrc, Str255 outDst) { std::memcpy(outDst, inSrc, size_t(inSrc[0]) + 1); }

void SetDefaultName(Str255 outDst) { CStrUtilities::C2PStrCpy(kDefaultRegionName, outDst, 255); }

SInt16 NextRegionID() {
  // The low 16 bits are taken as a signed number: seed 40000 gives ID -25536, and seed 65536 gives
  // 0 again, so IDs repeat after 65,536 new regions.
  const SInt16 id = static_cast<SInt16>(static_cast<UInt16>(gCAudioRegionSeed & 0xFFFFu));
  ++gCAudioRegionSeed;
  return id;
}

// A boundary marker: built free, typed and named with a null key, then claimed by the region.
CAudioMarker* MakeBoundary(UInt32 inType, UInt32 inPosition, const char* inName, void* inRegion) {
  CAudioMarker* marker = nullptr;
  try {
    marker = new CAudioMarker(inType, inPosition, 0, 2, nullptr, 1, 0, 0);
  } catch (const std::bad_alloc&) {
    Throw_(err_NilPointer);
  }
  Str255 name;
  CStrUtilities::C2PStrCpy(inName, name, 255);
  marker->SetMarkerType(inType, nullptr);
  marker->SetMarkerName(name, nullptr);
  // Claiming comes after the type and name, which are set with a null key; later calls on this
  // marker pass the region's address.
  marker->SetOwner(inRegion, true);
  return marker;
}

}  // namespace

CAudioRegion::CAudioRegion() : mRegionID(NextRegionID()) {
  SetDefaultName(mName);
  BuildMarkers(0, 0);
}

CAudioRegion::CAudioRegion(UInt32 inStart, UInt32 inEnd, const unsigned char* inName) : mRegionID(NextRegionID()) {
  if (inName)
    CopyName(inName, mName);
  else
    SetDefaultName(mName);
  BuildMarkers(inStart, inEnd);
}

// CSecurable starts fresh instead of being copied, so the source's owner is not carried over. The
// ID is taken from the source, which leaves the seed where it is.
CAudioRegion::CAudioRegion(const CAudioRegion& inOther)
    : CReferenceable(inOther),
      CSecurable(),
      CStreamUser(),
      mRegionID(inOther.mRegionID),
      mSelected(inOther.mSelected),
      mLengthFixed(inOther.mLengthFixed),
      mPlayOrder(inOther.mPlayOrder),
      mVersion(inOther.mVersion) {
  CopyName(inOther.mName, mName);
  // The markers are built anew, not shared, because each region releases its own pair with its own
  // address as the key.
  BuildMarkers(inOther.GetRegionStart(), inOther.GetRegionEnd());
}

CAudioRegion::~CAudioRegion() {
  // The key is the same address with which BuildMarkers claimed the markers.
  if (mStartMarker) mStartMarker->Release(this);
  if (mEndMarker) mEndMarker->Release(this);
}

void CAudioRegion::BuildMarkers(UInt32 inStart, UInt32 inEnd) {
  void* const key = static_cast<void*>(this);
  mStartMarker = MakeBoundary(kMarkerRegionStart, inStart, kStartMarkerName, key);
  try {
    mEndMarker = MakeBoundary(kMarkerRegionEnd, inEnd, kEndMarkerName, key);
  } catch (...) {
    // The destructor does not run for a region whose constructor throws, so the start marker has
    // to be released here before the exception goes on.
    mStartMarker->Release(key);
    mStartMarker = nullptr;
    throw;
  }
  // A start of 500 with an end of 200 becomes 500 to 500, an empty region.
  if (mEndMarker->GetPosition() < mStartMarker->GetPosition()) mEndMarker->SetPosition(mStartMarker->GetPosition(), key);
}

// On a refusal the debug note carries kResultRefused, while the calling setter returns
// kRegionWrongKey.
bool CAudioRegion::AcceptsKey(void* inKey, const char* inOperation) const {
  if (ValidateOwner(inKey)) return true;
  DoErrorDebug((std::string("Warning: invalid owner key in CAudioRegion::") + inOperation + "()").c_str(),
               kResultRefused);
  return false;
}

const unsigned char* CAudioRegion::GetRegionName() const { return mName; }
SInt16 CAudioRegion::GetRegionID() const { return mRegionID; }
UInt8 CAudioRegion::IsSelected() const { return mSelected; }
UInt8 CAudioRegion::IsStartSelected() const { return mStartMarker->IsSelected(); }
UInt8 CAudioRegion::IsEndSelected() const { return mEndMarker->IsSelected(); }
UInt8 CAudioRegion::IsLengthFixed() const { return mLengthFixed; }
UInt8 CAudioRegion::IsStartFixed() const { return mStartMarker->IsFixed(); }
UInt8 CAudioRegion::IsEndFixed() const { return mEndMarker->IsFixed(); }
UInt32 CAudioRegion::GetPlayOrder() const { return mPlayOrder; }
CAudioMarker* CAudioRegion::GetRegionStartMarker() const { return mStartMarker; }
UInt32 CAudioRegion::GetRegionStart() const { return mStartMarker->GetPosition(); }
CAudioMarker* CAudioRegion::GetRegionEndMarker() const { return mEndMarker; }
UInt32 CAudioRegion::GetRegionEnd() const { return mEndMarker->GetPosition(); }
UInt32 CAudioRegion::GetRegionLength() const {
  // The boundaries never cross; should they, the region counts as empty rather than 4 billion frames long.
  return GetRegionEnd() >= GetRegionStart() ? GetRegionEnd() - GetRegionStart() : 0;
}
bool CAudioRegion::IsEmpty() const { return GetRegionEnd() == GetRegionStart(); }
// Both bounds count here, unlike in the length: a region from 100 to 200 has length 100 yet
// contains frame 200, and an empty region still contains its one frame.
bool CAudioRegion::IsInside(UInt32 inFrame) const { return GetRegionStart() <= inFrame && inFrame <= GetRegionEnd(); }

SInt16 CAudioRegion::SetRegionName(const unsigned char* inName, void* inKey) {
  if (!AcceptsKey(inKey, "SetRegionName")) return kRegionWrongKey;
  if (inName)
    CopyName(inName, mName);
  else
    SetDefaultName(mName);
  return 0;
}

SInt16 CAudioRegion::SetSelected(UInt8 inFlag, void* inKey) {
  if (!AcceptsKey(inKey, "SetSelected")) return kRegionWrongKey;
  mSelected = inFlag != 0;
  // Selecting the region leaves the boundary markers as they are; just the deselecting direction
  // reaches them.
  if (!mSelected) {
    mStartMarker->SetSelected(0, static_cast<void*>(this));
    mEndMarker->SetSelected(0, static_cast<void*>(this));
  }
  return 0;
}

SInt16 CAudioRegion::SetStartSelected(UInt8 inFlag, void* inKey) {
  if (!AcceptsKey(inKey, "SetStartSelected")) return kRegionWrongKey;
  // The region's own selected flag is not touched, so a boundary can be selected while the region
  // is not.
  mStartMarker->SetSelected(inFlag, static_cast<void*>(this));
  return 0;
}

SInt16 CAudioRegion::SetEndSelected(UInt8 inFlag, void* inKey) {
  if (!AcceptsKey(inKey, "SetEndSelected")) return kRegionWrongKey;
  mEndMarker->SetSelected(inFlag, static_cast<void*>(this));
  return 0;
}

SInt16 CAudioRegion::SetFixedLength(UInt8 inFlag, void* inKey) {
  if (!AcceptsKey(inKey, "SetFixedLength")) return kRegionWrongKey;
  mLengthFixed = inFlag != 0;
  return 0;
}

SInt16 CAudioRegion::SetFixedStart(UInt8 inFlag, void* inKey) {
  if (!AcceptsKey(inKey, "SetFixedStart")) return kRegionWrongKey;
  mStartMarker->SetFixed(inFlag, static_cast<void*>(this));
  return 0;
}

SInt16 CAudioRegion::SetFixedEnd(UInt8 inFlag, void* inKey) {
  if (!AcceptsKey(inKey, "SetFixedEnd")) return kRegionWrongKey;
  mEndMarker->SetFixed(inFlag, static_cast<void*>(this));
  return 0;
}

SInt16 CAudioRegion::SetPlayOrder(UInt32 inOrder, void* inKey) {
  if (!AcceptsKey(inKey, "SetPlayOrder")) return kRegionWrongKey;
  mPlayOrder = inOrder;
  return 0;
}

SInt16 CAudioRegion::SetRegionStart(UInt32 inFrame, void* inKey) {
  if (!AcceptsKey(inKey, "SetRegionStart")) return kRegionWrongKey;
  // Tested before the marker is asked, so setting the present frame succeeds even when the start
  // is fixed. A frame equal to the end passes the next test and gives an empty region.
  if (inFrame == GetRegionStart()) return 0;
  if (inFrame > GetRegionEnd()) return kRegionStartAfterEnd;
  return mStartMarker->SetPosition(inFrame, static_cast<void*>(this));
}

SInt16 CAudioRegion::SetRegionEnd(UInt32 inFrame, void* inKey) {
  if (!AcceptsKey(inKey, "SetRegionEnd")) return kRegionWrongKey;
  if (inFrame == GetRegionEnd()) return 0;
  if (inFrame < GetRegionStart()) return kRegionEndBeforeStart;
  // The marker's own result is handed on, which is how the refusal of a fixed end reaches the
  // caller.
  return mEndMarker->SetPosition(inFrame, static_cast<void*>(this));
}

SInt16 CAudioRegion::SetAudioRegion(UInt32 inStart, UInt32 inEnd, void* inKey) {
  if (!AcceptsKey(inKey, "SetAudioRegion")) return kRegionWrongKey;
  const UInt32 start = GetRegionStart();
  const UInt32 end = GetRegionEnd();
  if (inStart == start && inEnd == end) return 0;
  if (inStart > inEnd) {
    DoErrorDebug("Warning: start after end in CAudioRegion::SetAudioRegion()", kRegionEndBeforeStart);
    return 0;
  }
  // A fixed end that must stay where it is may not be passed by the start: the region would be reversed.
  if (inEnd != end && mEndMarker->IsFixed() && inStart > end) {
    DoErrorDebug("Warning: start beyond a fixed end in CAudioRegion::SetAudioRegion()", kMarkerIsFixed);
    return 0;
  }
  void* const key = static_cast<void*>(this);
  // The marker is moved directly, because SetRegionStart would refuse a start beyond the old end:
  // going from 100-200 to 500-600 passes through 500-200. A refused start returns before the end
  // moves. A fixed end does not undo the start: 100-1000 asked to become 400-1500 ends as
  // 400-1000.
  if (inStart != start && mStartMarker->SetPosition(inStart, key) != 0) return 0;
  if (inEnd != end) mEndMarker->SetPosition(inEnd, key);
  return 0;
}

SInt16 CAudioRegion::ReadFromStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  float version = 0;
  *inStream >> version;
  // The exact comparison works because 1.0 has an exact float form.
  if (version != 1.0f) Throw_(kResultBadStreamVersion);
  // Into locals, so that a record cut short leaves the region as it was.
  Str255 name;
  SInt16 id = 0;
  UInt8 selected = 0, lengthFixed = 0;
  UInt32 start = 0, end = 0, playOrder = 0;
  inStream->ReadPString(name);
  *inStream >> id >> selected >> lengthFixed >> start >> end >> playOrder;

  // Nothing more is read from the stream from here on, so the members can now change.
  mVersion = version;
  CopyName(name, mName);
  mRegionID = id;
  mSelected = selected != 0;
  mLengthFixed = lengthFixed != 0;
  void* const key = static_cast<void*>(this);
  mStartMarker->SetPosition(start, key);
  mEndMarker->SetPosition(end, key);
  if (GetRegionEnd() < GetRegionStart()) {
    DoErrorDebug("Warning: end before start read in CAudioRegion::ReadFromStream()", kRegionEndBeforeStart);
    // A record of 300 to 200 normally becomes 300 to 300. If the end is fixed at 250, it refuses
    // both moves and the start comes back from 300 to 250 instead.
    if (mEndMarker->SetPosition(GetRegionStart(), key) != 0) mStartMarker->SetPosition(GetRegionEnd(), key);
  }
  mPlayOrder = playOrder;
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}

SInt16 CAudioRegion::WriteToStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  *inStream << mVersion;
  inStream->WritePString(mName);
  *inStream << mRegionID << mSelected << mLengthFixed << GetRegionStart() << GetRegionEnd() << mPlayOrder;
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}
