/*
 * Keeps a region of an audio file with its name, comment and ID, and saves it in the project after
 * the file player's own data. The trims and DoSetItemLength work out a start and length, then go
 * through DoSetItemLocation, which checks them against the file before storing them.
 * ReadProjectData sets the fields directly and announces the layout change itself. Fades have only
 * neutral answers here. IDs come from one shared counter, which moves past any ID set from
 * outside.
 */
#include "PlayList/CAudioTrackItem.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

#include "AudioFiles/CAudioFile.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CXString.h"
#include "PlayList/CAudioTrackItemFadePrms.h"
#include "PlayList/CPlayListValues.h"

namespace {

// Atomic, so that items made on different threads draw different IDs; the first item gets 1.
std::atomic<SInt32> gItemIDCounter{1};

constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);

// A path that does not fit the buffer makes FSRefMakePath fail, and the file then counts as not
// regular.
bool IsRegularFile(const FSRef* inFile) {
  UInt8 path[4096];
  if (FSRefMakePath(inFile, path, sizeof path) != noErr) return false;
  struct stat info {};
  return ::stat(reinterpret_cast<const char*>(path), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::atomic<UInt64> CAudioTrackItem::sLayoutStamp{0};

// fetch_add returns the value before the step, so drawing an ID and reserving it are one action.
CAudioTrackItem::CAudioTrackItem()
    : mName(std::make_unique<CXString>()), mComment(std::make_unique<CXString>()), mItemID(gItemIDCounter.fetch_add(1)) {
  playlist::AssignUntitled(mName.get());
}

CAudioTrackItem::~CAudioTrackItem() = default;

// Only looks at the counter: the ID is not reserved, and another item made meanwhile takes it.
SInt32 CAudioTrackItem::GetNextItemID() { return gItemIDCounter.load(); }

void CAudioTrackItem::SetAudioTrackItemID(SInt32 inID) {
  mItemID = inID;
  SInt32 next = gItemIDCounter.load();
  // Moves the counter past the given ID but never back: at 5, ID 9 makes it 10 and ID 3 leaves it.
  // A failed exchange reloads next, so the test is repeated against another thread's value. The
  // largest ID is left out because adding 1 would overflow.
  while (inID >= next && inID < 0x7FFFFFFF && !gItemIDCounter.compare_exchange_weak(next, inID + 1)) {
  }
}

// Runs under the item's lock. Failures inside the lambda are thrown and come out as the result
// code, after which Dispose clears what was set up.
SInt16 CAudioTrackItem::Initialize(FSRef* inFile, UInt32 inEffectSlots, UInt32 inBufferFrames) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inFile);
    // A region only reads its file, and never opens a device or a pipe in its place.
    ThrowIfNot_(IsRegularFile(inFile), kResultBadValue);
    CAudioFile* file = nullptr;
    ThrowIfOSErr_(CAudioFile::CreateAudioFile(&file, inFile, 0, CAudioFile::kSyncReading | CAudioFile::kASyncReading, 0,
                                              nullptr));
    ThrowIfNil_(file);
    SetAudioFile(file);
    // Drops the reference from the creation, relying on SetAudioFile having taken one. Doing it
    // before the next step that can throw keeps the file from leaking.
    file->Release(nullptr);
    ThrowIfOSErr_(CAudioFilePlayer::Initialize(inEffectSlots, inBufferFrames, 0));
    // A file without a readable name is no failure; the untitled name from the constructor then
    // stays.
    if (CFStringRef name = CXFileUtilities::FSRefGetName(inFile)) {
      DoSetAudioTrackItemName(name);
      CFRelease(name);
    }
    return 0;
  });
  if (result != 0) Dispose();
  return result;
}

// Answers for an item without fades: lengths of 0, an exponent of 1 and kResultNotImplemented from
// the calls that would fetch or change a fade.
SInt16 CAudioTrackItem::GetItemFade(UInt32, CAudioTrackItemFadePrms*) { return kResultNotImplemented; }
UInt32 CAudioTrackItem::GetItemFadeLength(UInt32) { return 0; }
UInt32 CAudioTrackItem::GetItemFadeMaxLength(UInt32) { return 0; }
float CAudioTrackItem::GetItemFadeCurveExp(UInt32) { return 1.0f; }
SInt16 CAudioTrackItem::DoSetItemFadeLength(UInt32, UInt32) { return kResultNotImplemented; }
SInt16 CAudioTrackItem::DoSetItemFadeCurveByExp(UInt32, float) { return kResultNotImplemented; }
SInt16 CAudioTrackItem::DoSetItemFadeCurve(UInt32, EnvelopeFadePrms*) { return kResultNotImplemented; }
SInt16 CAudioTrackItem::DoSetItemFadeControlPoint(UInt32, CEnvelopeStage::EnvFadeControlPointArray*) {
  return kResultNotImplemented;
}
SInt16 CAudioTrackItem::DoResetItemFadeLength(UInt32) { return kResultNotImplemented; }

// Returns a copy that the caller releases, unlike AudioTrackItemNameHeld, whose string still
// belongs to the item.
CFStringRef CAudioTrackItem::GetAudioTrackItemName() {
  CFStringRef held = AudioTrackItemNameHeld();
  return held ? CFStringCreateCopy(nullptr, held) : nullptr;
}

CFStringRef CAudioTrackItem::GetAudioTrackItemComment() {
  CFStringRef held = AudioTrackItemCommentHeld();
  return held ? CFStringCreateCopy(nullptr, held) : nullptr;
}

// Borrowed: the caller must not release it, nor count on it after the name changes or the item
// goes.
CFStringRef CAudioTrackItem::AudioTrackItemNameHeld() const { return mName ? mName->GetStringRef() : nullptr; }

CFStringRef CAudioTrackItem::AudioTrackItemCommentHeld() const { return mComment ? mComment->GetStringRef() : nullptr; }

// The end is exclusive: start 100 and length 50 give 150, the first frame after the region.
UInt32 CAudioTrackItem::GetAudioTrackItemEndFrame() const {
  return GetAudioTrackItemStartFrame() + GetAudioTrackItemLength();
}

SInt16 CAudioTrackItem::DoSetAudioTrackItemName(CFStringRef inName) {
  if (!inName || !mName) return kResultMissingObject;
  mName->Assign(inName);
  return 0;
}

SInt16 CAudioTrackItem::DoSetAudioTrackItemComment(CFStringRef inComment) {
  if (!inComment || !mComment) return kResultMissingObject;
  mComment->Assign(inComment);
  return 0;
}

// Sets the curve even when the length was refused, and reports the first failure. An error can
// therefore come back although the curve has changed.
SInt16 CAudioTrackItem::DoSetItemFade(CAudioTrackItemFadePrms* inFade) {
  if (!inFade) return kNil;
  const UInt32 fadeID = static_cast<UInt32>(inFade->GetFadeID());
  SInt16 result = DoSetItemFadeLength(fadeID, inFade->GetFadeLength());
  EnvelopeFadePrms curve{};
  inFade->GetFadeCurve(&curve);
  const SInt16 curveResult = DoSetItemFadeCurve(fadeID, &curve);
  return result != 0 ? result : curveResult;
}

// The sum is made in 64 bits, since start 4294967295 plus length 1 would wrap to 0 in 32. An empty
// region exactly at the file's end fits.
bool CAudioTrackItem::FitsFile(UInt64 inStart, UInt64 inLength) {
  const UInt64 frames = GetNumOfFrames();
  return inStart <= frames && inStart + inLength <= frames;
}

// Refuses a range outside the file instead of shortening it, and then stores nothing.
SInt16 CAudioTrackItem::DoSetItemLocation(UInt32 inStart, UInt32 inLength) {
  if (!FitsFile(inStart, inLength)) return kResultBadValue;
  StoreItemLocation(inStart, inLength);
  return 0;
}

// Shortens the length to what the file holds: with 1000 frames and start 800, a length of 500
// becomes 200. If that is the present length, nothing is stored.
SInt16 CAudioTrackItem::DoSetItemLength(UInt32 inLength) {
  const UInt64 frames = GetNumOfFrames();
  const UInt64 start = GetAudioTrackItemStartFrame();
  UInt64 length = inLength;
  if (start + length > frames) length = frames > start ? frames - start : 0;
  if (length == GetAudioTrackItemLength()) return 0;
  return DoSetItemLocation(GetAudioTrackItemStartFrame(), static_cast<UInt32>(length));
}

// Moves the start and keeps the end in place; negative frames move it earlier. On success ioFrames
// returns the distance really moved, on failure it is unchanged. With start 100 and length 50,
// -150 gives start 0, length 150 and -100; 80 gives start 150, length 0 and 50.
SInt16 CAudioTrackItem::DoTrimItemStart(SInt32& ioFrames) {
  if (ioFrames == 0) return 0;
  const UInt32 start = GetAudioTrackItemStartFrame();
  const UInt32 length = GetAudioTrackItemLength();
  if (ioFrames < 0) {
    // Widened before the sign changes, because the lowest SInt32 has no positive counterpart.
    const UInt32 d = static_cast<UInt32>(std::min<SInt64>(-static_cast<SInt64>(ioFrames), start));
    const SInt16 result = DoSetItemLocation(start - d, length + d);
    if (result == 0) ioFrames = -static_cast<SInt32>(d);
    return result;
  }
  const UInt32 d = std::min<UInt32>(static_cast<UInt32>(ioFrames), length);
  const SInt16 result = DoSetItemLocation(start + d, length - d);
  if (result == 0) ioFrames = static_cast<SInt32>(d);
  return result;
}

// Moves the end and keeps the start; negative frames shorten the region, at most to nothing. With
// start 100 and length 50 in a file of 180 frames, 60 is cut to 30 and the length becomes 80.
SInt16 CAudioTrackItem::DoTrimItemEnd(SInt32& ioFrames) {
  if (ioFrames == 0) return 0;
  const UInt32 start = GetAudioTrackItemStartFrame();
  const UInt32 length = GetAudioTrackItemLength();
  if (ioFrames < 0) {
    const UInt32 d = static_cast<UInt32>(std::min<SInt64>(-static_cast<SInt64>(ioFrames), length));
    const SInt16 result = DoSetItemLocation(start, length - d);
    if (result == 0) ioFrames = -static_cast<SInt32>(d);
    return result;
  }
  const UInt64 frames = GetNumOfFrames();
  const UInt64 end = UInt64(start) + length;
  // Tested first so that an end at or past the file's end gives no room instead of a wrapped
  // number.
  const UInt64 room = frames > end ? frames - end : 0;
  const UInt32 d = static_cast<UInt32>(std::min<UInt64>(static_cast<UInt64>(ioFrames), room));
  const SInt16 result = DoSetItemLocation(start, length + d);
  if (result == 0) ioFrames = static_cast<SInt32>(d);
  return result;
}

// Stopping also returns to the region's start, not to the file's first frame.
SInt16 CAudioTrackItem::DoStop() {
  CAudioFilePlayer::DoStop(0);
  UInt32 start = GetAudioTrackItemStartFrame();
  return DoCommand(kTransportCmd_GoTo, &start);
}

SInt16 CAudioTrackItem::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  if (inCommand < kItemCmd_SetName || inCommand > kItemCmd_ResetFadeLength)
    return CAudioFilePlayer::DoCommandSelf(inCommand, ioParam);
  // Item commands without a parameter do nothing and answer 0, so the cases below can use the
  // pointer untested.
  if (!ioParam) return 0;
  switch (inCommand) {
    case kItemCmd_SetName:
      DoSetAudioTrackItemName(static_cast<CFStringRef>(ioParam));
      return 0;
    case kItemCmd_SetComment:
      DoSetAudioTrackItemComment(static_cast<CFStringRef>(ioParam));
      return 0;
    case kItemCmd_SetFade:
      return DoSetItemFade(static_cast<CAudioTrackItemFadePrms*>(ioParam));
    case kItemCmd_SetFadeLength: {
      auto* fade = static_cast<CAudioTrackItemFadePrms*>(ioParam);
      return DoSetItemFadeLength(static_cast<UInt32>(fade->GetFadeID()), fade->GetFadeLength());
    }
    case kItemCmd_SetFadeCurve: {
      auto* fade = static_cast<CAudioTrackItemFadePrms*>(ioParam);
      EnvelopeFadePrms curve{};
      if (fade->GetFadeCurve(&curve) != 0) return 0;
      return DoSetItemFadeCurve(static_cast<UInt32>(fade->GetFadeID()), &curve);
    }
    case kItemCmd_SetLength:
      return DoSetItemLength(*static_cast<UInt32*>(ioParam));
    case kItemCmd_SetLocation: {
      // Two UInt32 in a row, the start and then the length.
      const UInt32* range = static_cast<const UInt32*>(ioParam);
      return DoSetItemLocation(range[0], range[1]);
    }
    case kItemCmd_TrimStart:
      return DoTrimItemStart(*static_cast<SInt32*>(ioParam));
    case kItemCmd_TrimEnd:
      return DoTrimItemEnd(*static_cast<SInt32*>(ioParam));
    default:
      // Takes whatever is left in the item range, so a command added to that range needs its own
      // case above or it resets a fade.
      return DoResetItemFadeLength(*static_cast<UInt32*>(ioParam));
  }
}

// The base class's data comes first, then the name, ID, start, length and selection;
// ReadProjectData must take them in the same order.
SInt16 CAudioTrackItem::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  if (!inStream) {
    if (outLength) *outLength = 0;
    return kResultBadValue;
  }
  const SInt64 start = inStream->GetMarker();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfOSErr_(CAudioFilePlayer::WriteProjectData(inStream, nullptr));
    Str255 name{};
    // A name that does not fit a 255-byte Pascal string or has characters outside Mac Roman fails
    // the write.
    if (mName && !CFStringGetPascalString(mName->GetStringRef(), name, sizeof name, kCFStringEncodingMacRoman))
      Throw_(err_AssertFailed);
    *inStream << static_cast<ConstStr255Param>(name) << mItemID << mStartFrame << mLength << mSelected;
    return 0;
  });
  // Set after a failure too, and counts the base class's bytes as well.
  if (outLength) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
  return result;
}

SInt16 CAudioTrackItem::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  if (!inStream) {
    if (outLength) *outLength = 0;
    return kResultBadValue;
  }
  const SInt64 start = inStream->GetMarker();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfOSErr_(CAudioFilePlayer::ReadProjectData(inStream, nullptr));
    // The values are read into locals first, so an exception from the stream leaves this class's
    // own fields as they were.
    Str255 name{};
    SInt32 itemID = 0;
    UInt32 startFrame = 0;
    UInt32 length = 0;
    UInt8 selected = 0;
    *inStream >> static_cast<StringPtr>(name) >> itemID >> startFrame >> length >> selected;
    if (mName) {
      if (CFStringRef text = CFStringCreateWithPascalString(nullptr, name, kCFStringEncodingMacRoman)) {
        mName->Assign(text);
        CFRelease(text);
      }
    }
    // Also moves the shared counter past the saved ID, so that items made later do not repeat it.
    SetAudioTrackItemID(itemID);
    mStartFrame = startFrame;
    mLength = length;
    NoteLayoutChanged();
    mSelected = selected != 0 ? 1 : 0;
    return 0;
  });
  if (outLength) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
  return result;
}
