/*
 * Keeps one CD track as two markers, one at the track's start and one where its pause begins,
 * together with a length, flags and texts. The pause length and the track's end are not stored but
 * worked out from these on each call. Constructors draw an ID from a counter shared by all tracks,
 * build the markers with it, and then place the start before the pause. Writing and reading use
 * the same field order, and reading takes over the stored ID and lifts the counter past it.
 */
#include "PlayList/CPlayListCDTrackPrms.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CXString.h"
#include "PlayList/CAudioCDROMBurner.h"

namespace {

std::atomic<SInt32> gCDTrackIDCounter{1};

constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);

// A text as Mac OS Roman behind its length byte; false when it does not fit or convert.
bool RomanText(const CXString* inText, Str255 outText) {
  // A missing text counts as an empty one and succeeds. The 256 bytes passed on hold the length
  // byte and up to 255 characters.
  outText[0] = 0;
  if (!inText) return true;
  return CFStringGetPascalString(inText->GetStringRef(), outText, 256, kCFStringEncodingMacRoman);
}

// When no string can be made from the bytes, the text keeps what it had.
void AssignRoman(CXString* ioText, ConstStr255Param inText) {
  if (!ioText) return;
  if (CFStringRef text = CFStringCreateWithPascalString(nullptr, inText, kCFStringEncodingMacRoman)) {
    ioText->Assign(text);
    CFRelease(text);
  }
}

// A marker to a frame; one already there is left alone, so that its views hear only of real moves.
SInt16 MoveMarker(CAudioMarker* ioMarker, UInt32 inFrame) {
  return ioMarker->GetPosition() == inFrame ? SInt16(0) : ioMarker->SetPosition(inFrame, nullptr);
}

// The caller owns the returned string and must release it; a missing text gives null.
CFStringRef CopyOf(const CXString* inText) {
  return inText ? CFStringCreateCopy(nullptr, inText->GetStringRef()) : nullptr;
}

}  // namespace

// A peek that reserves nothing: a track constructed meanwhile can take this ID.
SInt32 CPlayListCDTrackPrms::GetNextCDTrackID() { return gCDTrackIDCounter.load(); }

void CPlayListCDTrackPrms::RaiseCDTrackIDCounterPast(SInt32 inID) {
  SInt32 next = gCDTrackIDCounter.load();
  // A failed exchange reloads next, so the test runs again on the current value and the counter
  // never drops. With the counter at 5, ID 9 makes it 10, while ID 3 changes nothing. The largest
  // SInt32 is left out because adding one would overflow.
  while (inID >= next && inID < 0x7FFFFFFF && !gCDTrackIDCounter.compare_exchange_weak(next, inID + 1)) {
  }
}

// Needs mID to be set already, since both markers carry it.
void CPlayListCDTrackPrms::MakeMarkers() {
  mStartMarker = new CAudioMarker(kMarkerCDIndex, 0, mID, 2, nullptr, 1, 0, 0);
  mPauseMarker = new CAudioMarker(kMarkerCDPause, 0, mID, 2, nullptr, 1, 0, 0);
}

CPlayListCDTrackPrms::CPlayListCDTrackPrms(UInt32 inStart, UInt32 inPause, UInt32 inLength, CFStringRef inTitle,
                                           SInt32 inOwnerID, ConstStr255Param inISRC, UInt8 inCopyProtected,
                                           UInt8 inEmphasis, CFStringRef inComment)
    : mID(gCDTrackIDCounter.fetch_add(1)),
      mLength(inLength),
      mCopyProtected(inCopyProtected),
      mEmphasis(inEmphasis),
      mTitle(std::make_unique<CXString>()),
      mComment(std::make_unique<CXString>()),
      mOwnerID(inOwnerID) {
  SetCDTrackISRCCode(inISRC);
  if (inTitle) mTitle->Assign(inTitle);
  if (inComment) mComment->Assign(inComment);
  MakeMarkers();
  // The start has to go first: the pause is cut to the frames before the start, so with the start
  // still at 0 it would be lost.
  ThrowIfOSErr_(SetCDTrackStart(inStart));
  ThrowIfOSErr_(SetCDTrackPause(inPause));
}

// The copy gets its own ID and its own markers, of which just the positions follow the source. A
// null source gives a track with both markers at 0 and an empty title and comment.
CPlayListCDTrackPrms::CPlayListCDTrackPrms(const CPlayListCDTrackPrms* inSource)
    : mID(gCDTrackIDCounter.fetch_add(1)), mTitle(std::make_unique<CXString>()), mComment(std::make_unique<CXString>()) {
  MakeMarkers();
  if (!inSource) return;
  ThrowIfOSErr_(SetCDTrackStart(inSource->GetCDTrackStart()));
  ThrowIfOSErr_(SetCDTrackPause(inSource->GetCDTrackPause()));
  mLength = inSource->mLength;
  std::memcpy(mISRC, inSource->mISRC, sizeof mISRC);
  mCopyProtected = inSource->mCopyProtected;
  mEmphasis = inSource->mEmphasis;
  mTitle->Assign(inSource->mTitle->GetStringRef());
  mComment->Assign(inSource->mComment->GetStringRef());
  mSelected = inSource->mSelected;
  mOwnerID = inSource->mOwnerID;
  mPauseAutoMode = inSource->mPauseAutoMode;
}

CPlayListCDTrackPrms::~CPlayListCDTrackPrms() {
  if (mStartMarker) mStartMarker->Release(nullptr);
  if (mPauseMarker) mPauseMarker->Release(nullptr);
}

UInt32 CPlayListCDTrackPrms::GetCDTrackStart() const { return mStartMarker ? mStartMarker->GetPosition() : 0; }

UInt32 CPlayListCDTrackPrms::GetCDTrackFrom() const { return mPauseMarker ? mPauseMarker->GetPosition() : 0; }

UInt32 CPlayListCDTrackPrms::GetCDTrackPause() const {
  const UInt32 start = GetCDTrackStart();
  const UInt32 from = GetCDTrackFrom();
  // A pause marker behind the start, which a stream can bring in, reads as no pause instead of
  // wrapping to a huge unsigned number.
  return from <= start ? start - from : 0;
}

UInt32 CPlayListCDTrackPrms::GetCDTrackTo() const {
  // The sum is made in 64 bits and capped: start 0xFFFFFFF0 with length 0x20 gives 0xFFFFFFFF, not
  // 0x10.
  return UInt32(std::min<UInt64>(UInt64(GetCDTrackStart()) + mLength, 0xFFFFFFFF));
}

CFStringRef CPlayListCDTrackPrms::GetCDTrackTitle() const { return CopyOf(mTitle.get()); }

CFStringRef CPlayListCDTrackPrms::GetCDTrackComment() const { return CopyOf(mComment.get()); }

// Moves the whole track head, keeping the pause length where there is room. With start 1000 and
// pause 150, a move to 2000 puts the pause marker at 1850; a move to 100 puts it at 0, and the
// pause is 100 from then on.
SInt16 CPlayListCDTrackPrms::SetCDTrackStart(UInt32 inStart) {
  if (!mStartMarker || !mPauseMarker) return kNil;
  // Must be read before the start marker moves, because it is the distance between the two
  // markers.
  const UInt32 pause = GetCDTrackPause();
  if (const SInt16 result = MoveMarker(mStartMarker, inStart)) return result;
  return MoveMarker(mPauseMarker, inStart - std::min(inStart, pause));
}

SInt16 CPlayListCDTrackPrms::SetCDTrackPause(UInt32 inPause) {
  if (!mStartMarker || !mPauseMarker) return kResultMissingObject;
  const UInt32 start = GetCDTrackStart();
  return MoveMarker(mPauseMarker, start - std::min(start, inPause));
}

// Touches no marker; the end follows by itself through GetCDTrackTo.
SInt16 CPlayListCDTrackPrms::SetCDTrackLength(UInt32 inLength) {
  mLength = inLength;
  return 0;
}

// Null clears the code. The content is not checked here; the stream reader does that before it
// calls.
SInt16 CPlayListCDTrackPrms::SetCDTrackISRCCode(ConstStr255Param inCode) {
  mISRC[0] = 0;
  if (inCode) std::memcpy(mISRC, inCode, size_t(inCode[0]) + 1);
  return 0;
}

SInt16 CPlayListCDTrackPrms::SetCDTrackCopyProtected(UInt8 inFlag) {
  mCopyProtected = inFlag;
  return 0;
}

SInt16 CPlayListCDTrackPrms::SetCDTrackEmphasis(UInt8 inFlag) {
  mEmphasis = inFlag;
  return 0;
}

SInt16 CPlayListCDTrackPrms::SetCDTrackTitle(CFStringRef inTitle) {
  // Null is refused, so clearing the title takes an empty string.
  if (!inTitle) return kResultBadValue;
  mTitle->Assign(inTitle);
  return 0;
}

SInt16 CPlayListCDTrackPrms::SetCDTrackComment(CFStringRef inComment) {
  if (!inComment) return kResultBadValue;
  mComment->Assign(inComment);
  return 0;
}

SInt16 CPlayListCDTrackPrms::SetPauseAutoModeOn(UInt8 inOn) {
  // Stores the flag alone; the pause marker stays where it is.
  mPauseAutoMode = inOn;
  return 0;
}

SInt16 CPlayListCDTrackPrms::SetOwnerID(SInt32 inOwnerID) {
  mOwnerID = inOwnerID;
  return 0;
}

SInt16 CPlayListCDTrackPrms::WriteInternalDataToStream(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfNil_(mStartMarker);
    ThrowIfNil_(mPauseMarker);
    Str255 title{};
    Str255 comment{};
    // Both texts are converted before a byte goes out, so a refused text leaves the stream as it was.
    if (!RomanText(mTitle.get(), title) || !RomanText(mComment.get(), comment)) Throw_(err_AssertFailed);
    *inStream << mID << mLength << static_cast<ConstStr255Param>(mISRC) << mCopyProtected << mEmphasis << mSelected
              << mPauseAutoMode << mOwnerID << static_cast<ConstStr255Param>(title)
              << static_cast<ConstStr255Param>(comment);
    // The start marker goes out before the pause marker, and the reader depends on that order as
    // it does on the order of the fields above.
    ThrowIfOSErr_(mStartMarker->WriteToStream(inStream, nullptr));
    ThrowIfOSErr_(mPauseMarker->WriteToStream(inStream, nullptr));
    return 0;
  });
}

SInt16 CPlayListCDTrackPrms::ReadInternalDataFromStream(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    ThrowIfNil_(mStartMarker);
    ThrowIfNil_(mPauseMarker);
    SInt32 id = 0;
    UInt32 length = 0;
    Str255 isrc{};
    UInt8 copyProtected = 1;
    UInt8 emphasis = 0;
    UInt8 selected = 0;
    UInt8 autoMode = 1;
    SInt32 owner = 0;
    Str255 title{};
    Str255 comment{};
    *inStream >> id >> length >> static_cast<StringPtr>(isrc) >> copyProtected >> emphasis >> selected >> autoMode >>
        owner >> static_cast<StringPtr>(title) >> static_cast<StringPtr>(comment);
    // The markers are read into copies first, so a record cut short leaves this one as it was.
    CAudioMarker start(*mStartMarker);
    CAudioMarker pause(*mPauseMarker);
    ThrowIfOSErr_(start.ReadFromStream(inStream, nullptr));
    ThrowIfOSErr_(pause.ReadFromStream(inStream, nullptr));
    // The values go into the existing markers, so pointers to them stay valid. SetCDTrackStart
    // would not do here, as it drags the pause marker along, while both positions come from the
    // stream.
    for (auto [from, to] : {std::pair{&start, mStartMarker}, std::pair{&pause, mPauseMarker}}) {
      to->SetMarkerName(from->GetMarkerName(), nullptr);
      to->SetMarkerType(from->GetMarkerType(), nullptr);
      to->SetMarkerID(from->GetMarkerID(), nullptr);
      to->SetActive(from->IsActive(), nullptr);
      to->SetSelected(from->IsSelected(), nullptr);
      to->SetChannelCode(from->GetChannelCode(), nullptr);
      // The fixed flag is off during the move and gets its stored value last, so SetPosition works
      // on a marker that is not fixed.
      to->SetFixed(0, nullptr);
      to->SetPosition(from->GetPosition(), nullptr);
      to->SetFixed(from->IsFixed(), nullptr);
    }
    mID = id;
    // The ID drawn at construction is given up for the stored one. Without this step a later track
    // could be handed the same number.
    RaiseCDTrackIDCounterPast(id);
    mLength = length;
    // A code from outside is kept only when it is one the disc can carry.
    if (isrc[0] != 0 && !CAudioCDROMBurner::CheckISRCCode(static_cast<ConstStr255Param>(isrc), false)) isrc[0] = 0;
    // A refused code arrives here empty, and the rest of the record is still loaded.
    SetCDTrackISRCCode(isrc);
    mCopyProtected = copyProtected;
    mEmphasis = emphasis;
    mSelected = selected;
    mPauseAutoMode = autoMode;
    mOwnerID = owner;
    AssignRoman(mTitle.get(), title);
    AssignRoman(mComment.get(), comment);
    return 0;
  });
}
