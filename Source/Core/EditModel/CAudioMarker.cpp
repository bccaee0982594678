/*
 * Implements a frame marker whose setters share one pattern: check the owner key, apply the
 * setter's own refusal, store, then broadcast. A process-wide counter runs beside the broadcasts
 * and moves whenever a marker is made, destroyed, positioned or read, so readers of many positions
 * can detect staleness with one comparison. Names are held as Str255, and default names come from
 * a table built on first use. Reading from a stream bypasses the key check, the fixed flag and the
 * broadcast, but still moves the counter.
 */
#include "Core/EditModel/CAudioMarker.h"

#include <atomic>
#include <cstring>
#include <string>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Streams/CXStream.h"

namespace {

// Starts at 1, so a reader that begins with a saved count of 0 sees a difference at its first
// check.
std::atomic<std::uint64_t> sPositionChanges{1};

// Relaxed ordering keeps the increments from being lost but orders no other memory; the count
// alone does not publish a marker's fields to another thread.
void NotePositionChange() { sPositionChanges.fetch_add(1, std::memory_order_relaxed); }

// Default names by type, as Str255 (length byte first).

struct DefaultName {
  UInt32 type;
  const char* text;
};

// The region start, region end and unspecified types have no entry and so take kUnknownName.
constexpr DefaultName kDefaultNames[] = {
    {kMarkerPlayback, "Playback Position"},   {kMarkerEdit, "Edit Position"},
    {kMarkerLoopStart, "Loop Start"},         {kMarkerLoopEnd, "Loop End"},
    {kMarkerGeneric, "Generic Marker"},       {kMarkerCDIndex, "CD Index Marker"},
    {kMarkerCDPause, "CD Pause Marker"},      {kMarkerCDSubIndex, "CD SubIndex Marker"},
};
constexpr const char* kUnknownName = "Unknown Marker";

// The Str255 forms, made once.
struct DefaultNameTable {
  // Index i here belongs to kDefaultNames[i]; GetDefaultName relies on the two arrays running in
  // parallel.
  Str255 names[sizeof(kDefaultNames) / sizeof(kDefaultNames[0])];
  Str255 unknown;
  DefaultNameTable() {
    for (size_t i = 0; i < sizeof(kDefaultNames) / sizeof(kDefaultNames[0]); ++i)
      CStrUtilities::C2PStrCpy(kDefaultNames[i].text, names[i], 255);
    CStrUtilities::C2PStrCpy(kUnknownName, unknown, 255);
  }
};

const DefaultNameTable& Names() {
  // Built at the first call, so markers constructed during static initialisation also find their
  // names. The pointers handed out stay valid because the table is never rebuilt.
  static const DefaultNameTable sTable;
  return sTable;
}

// Copies the length byte plus that many characters: 14 bytes for "Edit Position". The length
// cannot exceed 255, so the 256 bytes of a Str255 suffice; bytes after the name keep their old
// content. The source must not be null.
void CopyName(const unsigned char* inSrc, Str255 outDst) { std::memcpy(outDst, inSrc, size_t(inSrc[0]) + 1); }

}  // namespace

const unsigned char* CAudioMarker::GetDefaultName(UInt32 inType) {
  const DefaultNameTable& table = Names();
  for (size_t i = 0; i < sizeof(kDefaultNames) / sizeof(kDefaultNames[0]); ++i)
    if (kDefaultNames[i].type == inType) return table.names[i];
  return table.unknown;
}

CAudioMarker::CAudioMarker() {
  CopyName(GetDefaultName(kMarkerUnspecified), mName);
  NotePositionChange();
}

CAudioMarker::CAudioMarker(UInt32 inType, UInt32 inPosition, SInt32 inID, UInt32 inChannelCode,
                           const unsigned char* inName, UInt8 inActive, UInt8 inFixed, UInt8 inSelected)
    : mType(inType),
      mID(inID),
      mActive(inActive),
      mFixed(inFixed),
      mSelected(inSelected),
      mChannelCode(inChannelCode),
      mPosition(inPosition) {
  CopyName(inName ? inName : GetDefaultName(inType), mName);
  NotePositionChange();
}

CAudioMarker::CAudioMarker(const CAudioMarker& inOther)
    : CReferenceable(inOther),
      CSecurable(),
      CStreamUser(),
      CController(),
      mType(inOther.mType),
      mID(inOther.mID),
      mActive(inOther.mActive),
      mFixed(inOther.mFixed),
      mSelected(inOther.mSelected),
      mChannelCode(inOther.mChannelCode),
      mPosition(inOther.mPosition),
      mVersion(inOther.mVersion) {
  CopyName(inOther.mName, mName);
  NotePositionChange();
}

// Destruction counts too, so a reader holding positions from a list that included this marker sees
// that they are out of date.
CAudioMarker::~CAudioMarker() { NotePositionChange(); }

std::uint64_t CAudioMarker::PositionChanges() { return sPositionChanges.load(std::memory_order_relaxed); }

const unsigned char* CAudioMarker::GetMarkerName() const { return mName; }
UInt32 CAudioMarker::GetMarkerType() const { return mType; }
SInt32 CAudioMarker::GetMarkerID() const { return mID; }
UInt8 CAudioMarker::IsActive() const { return mActive; }
UInt8 CAudioMarker::IsFixed() const { return mFixed; }
UInt8 CAudioMarker::IsSelected() const { return mSelected; }
UInt32 CAudioMarker::GetChannelCode() const { return mChannelCode; }
UInt32 CAudioMarker::GetPosition() const { return mPosition; }

// Shared by the setters, which pass their own name so that the debug note says which one was
// refused. The text is built only on refusal.
bool CAudioMarker::AcceptsKey(void* inKey, const char* inOperation) const {
  if (ValidateOwner(inKey)) return true;
  DoErrorDebug((std::string("Warning: invalid owner key in CAudioMarker::") + inOperation + "()").c_str(),
               kMarkerWrongKey);
  return false;
}

// Called after the new value is stored, so receivers that query the marker see it. The parameter
// is a CAudioMarker pointer passed as void, and receivers must cast it back to exactly that type:
// with several base classes, a base pointer may have another address.
void CAudioMarker::Changed() { BroadcastMessageToReceivers(kMarkerChangedMessage, static_cast<void*>(this)); }

SInt16 CAudioMarker::SetMarkerName(const unsigned char* inName, void* inKey) {
  if (!AcceptsKey(inKey, "SetMarkerName")) return kMarkerWrongKey;
  CopyName(inName ? inName : GetDefaultName(mType), mName);
  Changed();
  return 0;
}

SInt16 CAudioMarker::SetMarkerType(UInt32 inType, void* inKey) {
  if (!AcceptsKey(inKey, "SetMarkerType")) return kMarkerWrongKey;
  // The name is left alone: a marker called "Loop Start" keeps that name when its type becomes
  // kMarkerLoopEnd, until SetMarkerName is called.
  mType = inType;
  Changed();
  return 0;
}

SInt16 CAudioMarker::SetMarkerID(SInt32 inID, void* inKey) {
  if (!AcceptsKey(inKey, "SetMarkerID")) return kMarkerWrongKey;
  mID = inID;
  Changed();
  return 0;
}

SInt16 CAudioMarker::SetActive(UInt8 inFlag, void* inKey) {
  if (!AcceptsKey(inKey, "SetActive")) return kMarkerWrongKey;
  mActive = inFlag;
  Changed();
  return 0;
}

SInt16 CAudioMarker::SetFixed(UInt8 inFlag, void* inKey) {
  if (!AcceptsKey(inKey, "SetFixed")) return kMarkerWrongKey;
  // Refuses clearing the flag as well as setting it, and sends no broadcast.
  if (mType == kMarkerPlayback) return kMarkerPlaybackNotFixable;
  mFixed = inFlag;
  Changed();
  return 0;
}

SInt16 CAudioMarker::SetSelected(UInt8 inFlag, void* inKey) {
  if (!AcceptsKey(inKey, "SetSelected")) return kMarkerWrongKey;
  mSelected = inFlag;
  Changed();
  return 0;
}

SInt16 CAudioMarker::SetChannelCode(UInt32 inCode, void* inKey) {
  if (!AcceptsKey(inKey, "SetChannelCode")) return kMarkerWrongKey;
  if (inCode > 2) return kMarkerBadChannel;
  mChannelCode = inCode;
  Changed();
  return 0;
}

SInt16 CAudioMarker::SetPosition(UInt32 inFrame, void* inKey) {
  if (!AcceptsKey(inKey, "SetPosition")) return kMarkerWrongKey;
  // A fixed marker at frame 500 accepts 500 again, with the usual count and broadcast, but refuses
  // 501.
  if (mFixed && inFrame != mPosition) return kMarkerIsFixed;
  mPosition = inFrame;
  // Counted before the broadcast, so a receiver that compares counts while handling the message
  // already finds its cached positions stale.
  NotePositionChange();
  Changed();
  return 0;
}

SInt16 CAudioMarker::ReadFromStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  float version = 0;
  *inStream >> version;
  // An exact comparison works here because 1.0 has an exact float form. Throwing now matters
  // because the layout of the following bytes is known only for this version.
  if (version != 1.0f) Throw_(kResultBadStreamVersion);
  // Into locals, so that a record cut short leaves the marker as it was.
  Str255 name;
  UInt32 type = 0, channel = 0, position = 0;
  SInt32 id = 0;
  UInt8 active = 0, fixed = 0, selected = 0;
  inStream->ReadPString(name);
  *inStream >> type >> id >> active >> fixed >> selected >> channel >> position;
  if (channel > 2) {
    DoErrorDebug("Warning: invalid channel code read in CAudioMarker::ReadFromStream()", kMarkerBadChannel);
    // A bad code does not fail the read: a stored 5 is noted and becomes 2, which keeps the 0 to 2
    // range that SetChannelCode enforces.
    channel = 2;
  }
  mVersion = version;
  CopyName(name, mName);
  mType = type;
  mID = id;
  mActive = active;
  mFixed = fixed;
  mSelected = selected;
  mChannelCode = channel;
  mPosition = position;
  // Since no message is sent here, this count is the only signal that the position may have
  // changed.
  NotePositionChange();
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}

// Must write the fields in the order in which ReadFromStream takes them. With the 13-letter name
// "Edit Position" the record is 24 + 13 = 37 bytes.
SInt16 CAudioMarker::WriteToStream(CXStream* inStream, UInt32* outByteCount) {
  if (inStream == nullptr) return kResultMissingObject;
  const SInt64 before = inStream->GetMarker();
  *inStream << mVersion;
  inStream->WritePString(mName);
  *inStream << mType << mID << mActive << mFixed << mSelected << mChannelCode << mPosition;
  if (outByteCount) *outByteCount = static_cast<UInt32>(inStream->GetMarker() - before);
  return 0;
}
