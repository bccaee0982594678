// The PlayList's command entry: the dispatch, the three ways an undo step is taken (one per command, one
// per drag, one per region sheet), the undo data of the region list, the messages of the regions' file
// players, clearing, and the lock that pins the list's storage.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioSample.h"
#include "AudioFiles/CAudioFile.h"
#include "Core/Errors/CAppError.h"
#include "Core/Streams/CXStream.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "PlayList/CBurnListStream.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/CPlayListValues.h"
#include "System/ByteOrder.h"

using namespace playlist;
using namespace platform::byteorder;

namespace {

// The editor's two edits that change a file's sample rate.
constexpr SInt32 kEditLinearResample = 22;
// An edit with one of these two numbers asks the user first in DoAskPermissionToEdit and removes
// the file's regions in DoItWillEdit; other edits pass both untouched.
constexpr SInt32 kEditResample = 23;

// One region as an undo step holds it.
struct RegionUndoEntry {
  // The number RegisterReferencedObject gave for the region's file player; GetReferencedObject
  // turns it back into the player when the step is restored or disposed of.
  UInt32 token = 0;
  UInt32 offset = 0;
  // Forced onto the recreated track, so the region answers to the same id as before.
  SInt32 id = 0;
  // First frame within the file. Restoring asks for the range from start to start + length, so
  // 1000 and 500 give an end of 1500.
  UInt32 start = 0;
  UInt32 length = 0;
  std::vector<UniChar> name;
  std::vector<UniChar> comment;
  float gain = 1.0f;
  CAudioTrackItemFadePrms fadeIn;
  CAudioTrackItemFadePrms fadeOut;
  UInt8 fadeInManual = 0;
  UInt8 fadeOutManual = 0;
  UInt8 selected = 0;
};

// The bytes of a block gathered for one write (big-endian, as the stream writes them): the numbers and
// texts go into the storage given, records kept elsewhere are only pointed at.
class BlockBytes {
public:
  // The bytes go into the storage given, from its start; its size only grows from block to block, so
  // that a block of the size of the last one neither zeroes nor moves a byte before it is written.
  BlockBytes(std::vector<UInt8>& ioStorage, std::vector<CXStream::Piece>& ioPieces)
      : mBytes(ioStorage), mPieces(ioPieces) {}
  void U8(UInt8 inValue) { Grow(1, [&](UInt8* at) { *at = inValue; }); }
  void U32(UInt32 inValue) { Grow(4, [&](UInt8* at) { StoreBE32(at, inValue); }); }
  // The float travels as its bit pattern, so it comes back exactly: 3.1f goes out as the bytes 40
  // 46 66 66.
  void F32(float inValue) { U32(std::bit_cast<UInt32>(inValue)); }
  void Bytes(const std::vector<unsigned char>& inBytes) {
    // An empty vector's data pointer may be null, which memcpy must not be given even for zero
    // bytes.
    if (!inBytes.empty()) Grow(inBytes.size(), [&](UInt8* at) { std::memcpy(at, inBytes.data(), inBytes.size()); });
  }
  // A record that stays where it is, unchanged, until the block is written; one that follows the last
  // such record in memory (a region's two fades) lengthens its piece.
  void Kept(const UInt8* inRecord, size_t inCount) {
    ThrowIfNil_(inRecord);
    // Closes the numbers gathered so far, which keeps the pieces in block order. It also clears
    // mLastIsKept when there were such numbers, so two kept records are joined just when nothing
    // stands between them.
    EndOwnPiece();
    // With records of n bytes, a fade-in at p followed by a fade-out at p + n becomes one piece of
    // 2n bytes at p.
    if (mLastIsKept && static_cast<const UInt8*>(mPieces.back().bytes) + mPieces.back().count == inRecord) {
      mPieces.back().count += SInt32(inCount);
      return;
    }
    mPieces.push_back({inRecord, SInt32(inCount)});
    mLastIsKept = true;
  }
  // A text as its UTF-16 units behind their count (inLength, the text's).
  void Text(CFStringRef inText, CFIndex inLength) {
    const CFIndex length = inText ? inLength : 0;
    // A null text writes a count of 0, the same as an empty one, so after a restore the two cannot
    // be told apart.
    U32(UInt32(length));
    if (length > 0) {
      // A piece of units at a time through the stack, each put in byte order behind the count.
      Grow(2 * size_t(length), [&](UInt8* at) {
        // The buffer bounds the stack use whatever the text's length: 600 units go through it as
        // 256, 256 and 88.
        UniChar piece[256];
        for (CFIndex done = 0; done < length;) {
          const CFIndex count = std::min<CFIndex>(length - done, 256);
          CFStringGetCharacters(inText, CFRangeMake(done, count), piece);
          // The count is of UTF-16 units, not bytes, hence the factor of two in the target
          // address.
          for (CFIndex i = 0; i < count; ++i) StoreBE16(at + 2 * (done + i), piece[i]);
          done += count;
        }
      });
    }
  }
  // Sizes here are estimates that save reallocations. Grow still extends the storage when long
  // texts exceed them.
  void Reserve(size_t inBytes, size_t inPieces) {
    if (mBytes.size() < inBytes) mBytes.resize(inBytes);
    mPieces.reserve(mPieces.size() + inPieces);
    mOwn.reserve(inPieces);
  }
  // Points the pieces of gathered bytes into the storage, which no longer moves from here on.
  void Finish() {
    // Must come after the last append. Until then the gathered pieces hold a null address, since a
    // growing vector may move; an index and an offset stay true through a move, an address would
    // not.
    EndOwnPiece();
    for (const auto& [index, offset] : mOwn) mPieces[index].bytes = mBytes.data() + offset;
  }

private:
  // The bytes gathered since the last kept record become a piece, placed in the storage by Finish.
  void EndOwnPiece() {
    // With mOwnStart at 40 and mUsed at 100, a piece of 60 bytes at offset 40 is noted. With
    // nothing gathered since the last record no empty piece is made.
    if (mUsed > mOwnStart) {
      mOwn.emplace_back(mPieces.size(), mOwnStart);
      mPieces.push_back({nullptr, SInt32(mUsed - mOwnStart)});
      mLastIsKept = false;
    }
    mOwnStart = mUsed;
  }
  template <class Store>
  void Grow(size_t inCount, Store&& inStore) {
    // At least doubles, so many small appends cost few moves: with 100 bytes of storage, 96 used
    // and 8 wanted, it grows to 200. A single append larger than that gets exactly what it needs.
    if (mBytes.size() - mUsed < inCount) mBytes.resize(std::max(2 * mBytes.size(), mUsed + inCount));
    // The address is taken after the resize, which is why callers pass a function that writes
    // instead of receiving an address they could keep too long.
    inStore(mBytes.data() + mUsed);
    mUsed += inCount;
  }
  std::vector<UInt8>& mBytes;
  std::vector<CXStream::Piece>& mPieces;
  std::vector<std::pair<size_t, size_t>> mOwn;  // the pieces of gathered bytes: index, offset in the storage
  // Bytes written for this block. The storage's own size can be larger, left from an earlier
  // block, and says nothing about how much is valid.
  size_t mUsed = 0;
  size_t mOwnStart = 0;
  bool mLastIsKept = false;  // the last piece is a kept record's
};

// A block read back from a stream a large piece at a time, since each of the stream's reads is a call
// into the file system; when done, the stream's marker stands after the bytes taken. A block that ends
// too early throws -39, as the stream's own reads do.
class BlockReader {
public:
  // The block begins wherever the stream's marker stands at construction, so the caller must have
  // placed it.
  explicit BlockReader(CXStream& ioStream) : mStream(ioStream), mStart(ioStream.GetMarker()) {}
  // Fill reads ahead of what is taken, so the marker must be moved back. DoFullDataUndoSelf relies
  // on this to find the CD tracks right behind the regions. It runs on a throw as well.
  ~BlockReader() { mStream.SetMarker(mStart + SInt64(mTaken), streamFrom_Start); }
  // A second reader on the same block would set the stream's marker again from its own count when
  // destroyed.
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // The next inCount bytes, or null when the stream ends first.
  const UInt8* Take(size_t inCount) {
    // With 10 bytes left in the buffer and 16 asked for, 6 more are fetched. The returned address
    // holds until the next call that has to fill, since the buffer may move then.
    if (mBytes.size() - mTaken < inCount) Fill(inCount - (mBytes.size() - mTaken));
    if (mBytes.size() - mTaken < inCount) return nullptr;
    const UInt8* at = mBytes.data() + mTaken;
    mTaken += inCount;
    return at;
  }
  UInt8 U8() { return *Need(1); }
  UInt16 U16() { return LoadBE16(Need(2)); }
  UInt32 U32() { return LoadBE32(Need(4)); }
  float F32() { return std::bit_cast<float>(U32()); }
  // A text as its UTF-16 units behind their count.
  std::vector<UniChar> Text() {
    // Read as signed, so a count of 0xFFFFFFFF becomes -1 and is rejected. The limit of 65536
    // units is checked before any memory is asked for on the strength of a damaged count.
    const SInt32 length = SInt32(U32());
    if (length < 0 || length > 0x10000) Throw_(kResultBadValue);
    // An empty text asks for zero bytes and still gets a valid address, because the count before
    // it is already in the buffer.
    const UInt8* at = Need(2 * size_t(length));
    std::vector<UniChar> units(static_cast<size_t>(length));
    for (size_t i = 0; i < units.size(); ++i) units[i] = LoadBE16(at + 2 * i);
    return units;
  }
  void Fade(CAudioTrackItemFadePrms& outFade) {
    // Uses Take and not Need, so a block that ends inside a fade fails with kResultBadValue, the
    // same as a record that does not decode.
    const UInt8* at = Take(kFadeRecordLength);
    if (!at || !outFade.DecodeRecord(*reinterpret_cast<const UInt8(*)[kFadeRecordLength]>(at))) Throw_(kResultBadValue);
  }

private:
  static constexpr SInt64 kPiece = 256 * 1024;
  const UInt8* Need(size_t inCount) {
    const UInt8* at = Take(inCount);
    if (!at) Throw_(eofErr);
    return at;
  }
  // At least inMissing more bytes when the stream holds them: a piece of 256 KB, or the rest.
  void Fill(size_t inMissing) {
    // The buffer keeps everything since mStart, so its size is also the distance from there to the
    // next unread byte.
    const SInt64 at = mStart + SInt64(mBytes.size());
    // With 1000 bytes left in the stream all 1000 are read; with plenty left, a request for 4
    // bytes still reads 256 KB, and a request for 600 KB reads that much at once.
    const SInt64 count = std::min(mStream.GetLength() - at, std::max(SInt64(inMissing), kPiece));
    // At the end of the stream the buffer stays as it is, and Take reports the shortage as null.
    if (count <= 0) return;
    const size_t had = mBytes.size();
    mBytes.resize(had + size_t(count));
    mStream.SetMarker(at, streamFrom_Start);
    const SInt32 read = mStream.ReadSome(mBytes.data() + had, SInt32(count));
    // Cuts the buffer back to what really arrived. A negative result counts as no bytes, so a
    // failed read ends in the caller like a stream that is too short.
    mBytes.resize(had + size_t(std::max<SInt32>(read, 0)));
  }

  CXStream& mStream;
  const SInt64 mStart;
  std::vector<UInt8> mBytes;
  size_t mTaken = 0;
};

// The header of the undo data: the PlayList's ID code and version; older versions are read too.
constexpr UInt32 kUndoIDCode = 'aGen';
// Written into each new step and used as the upper limit when one is read.
constexpr float kUndoVersion = 3.1f;

// The region list of a step; throws on a damaged block.
std::vector<RegionUndoEntry> ReadUndoEntries(CXStream& ioStream) {
  // The order of reads below must match the order of writes in GatherUndoData field for field, as
  // nothing in the block labels its values. The reader goes out of scope at the return, which
  // leaves the marker behind the last region.
  BlockReader block(ioStream);
  const UInt32 idCode = block.U32();
  const float version = block.F32();
  if (idCode != kUndoIDCode) Throw_(kResultProjectDataOtherType);
  // Written as a negated comparison so that a NaN, for which every ordered comparison is false, is
  // refused too.
  if (!(version <= kUndoVersion)) Throw_(kResultProjectDataNewerVersion);
  const UInt32 count = block.U32();
  // Checked before the entries are allocated, so a damaged count cannot ask for billions of them.
  if (count > 0x10000) Throw_(kResultBadValue);
  std::vector<RegionUndoEntry> entries(count);
  for (RegionUndoEntry& e : entries) {
    e.token = block.U32();
    e.offset = block.U32();
    e.id = SInt32(block.U32());
    e.start = block.U32();
    e.length = block.U32();
    e.name = block.Text();
    e.comment = block.Text();
    e.gain = block.F32();
    block.Fade(e.fadeIn);
    block.Fade(e.fadeOut);
    e.fadeInManual = block.U8();
    e.fadeOutManual = block.U8();
    e.selected = block.U8();
  }
  return entries;
}

CFStringRef NewText(const std::vector<UniChar>& inText) {
  // The caller owns the string and must release it. Null comes back when the string cannot be
  // created, which the restore tests before using it.
  return CFStringCreateWithCharacters(nullptr, inText.data(), CFIndex(inText.size()));
}

// The command number alone decides what ioParam points at, so sender and case must agree on the
// type; nothing checks it here.
const CPlayList::TrackValueParams* Values(void* inParam) { return static_cast<const CPlayList::TrackValueParams*>(inParam); }
// Reads a plain id, and equally the start of a TrackValueParams, whose first field is the id.
SInt32 IDOf(void* inParam) { return *static_cast<const SInt32*>(inParam); }

}  // namespace

// --- The lock ---

void CPlayList::Lock() {
  CAudioTrack::Lock();
  // Just the outermost lock changes the flag: a nested one finds a count of 2 and leaves it. The
  // base lock is taken first, so the flag is written by the thread that holds it.
  if (GetLocksCount() == 1) mListPinned.store(0, std::memory_order_release);
}

void CPlayList::Unlock() {
  // Set back while the lock is still held, and on the last release alone. Doing it after the
  // base's Unlock could overwrite the 0 of a thread that has just locked. Release order makes the
  // list changes done under the lock visible to a thread that reads the 1 with acquire.
  if (GetLocksCount() == 1) mListPinned.store(1, std::memory_order_release);
  CAudioTrack::Unlock();
}

// --- Undo patterns ---

SInt16 CPlayList::WithUndoStep(CFStringRef inName, UInt32 inActionID, SInt16 (*inRun)(CPlayList&, void*),
                               void* ioParam) {
  // Stays null when no step is opened; the operation then runs all the same, just without being
  // recorded.
  CUndoRedoAction* step = nullptr;
  SetupUndoRedoAction(&step, inName, inActionID);  // without a history or while suspended: no step
  // The commands the operation sends on its way belong to this one step: they record none of their own.
  DisableUndoRedo();
  // The operation has to report failure through its result: a throw would pass by both
  // EnableUndoRedo and the release of the step.
  const SInt16 result = inRun(*this, ioParam);
  EnableUndoRedo();
  // The operation's result goes along, so that a failed command does not end its step in the same
  // way as a successful one.
  if (step) ReleaseUndoRedoAction(result, &step);
  return result;
}

void CPlayList::StartDragStep(CFStringRef inName, UInt32 inActionID) {
  // There is a single mDragAction, so two drags cannot be open at once.
  if (mDragAction) ReleaseUndoRedoAction(0, &mDragAction);  // a drag left open is committed
  SetupUndoRedoAction(&mDragAction, inName, inActionID);
}

void CPlayList::EndDragStep(SInt16 inResult) {
  // An end without a start, or one whose start got no step, does nothing.
  if (mDragAction) ReleaseUndoRedoAction(inResult, &mDragAction);
}

// --- Dispatch ---

SInt16 CPlayList::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // The drags' starts: name and action of the step each opens.
  struct DragStart {
    SInt32 command;
    CFStringRef name;
    UInt32 action;
  };
  // Searched before the switch, so these commands have no case below. To add a drag start, add a
  // row here and its end to the group of End cases.
  static const DragStart kDragStarts[] = {
      {kPlayListCmd_StartTrimStart, CFSTR("Trim Region Start"), 1014},
      {kPlayListCmd_StartTrimEnd, CFSTR("Trim Region End"), 1015},
      {kPlayListCmd_StartFadeInDrag, CFSTR("Set Region FadeIn"), 1012},
      {kPlayListCmd_StartFadeOutDrag, CFSTR("Set Region FadeOut"), 1013},
      {kPlayListCmd_StartGainDrag, CFSTR("Set Region Gain"), 1004},
      {kPlayListCmd_StartFadeInCurveDrag, CFSTR("Set Region FadeIn Curve"), 1021},
      {kPlayListCmd_StartFadeOutCurveDrag, CFSTR("Set Region FadeOut Curve"), 1022}};
  for (const DragStart& start : kDragStarts)
    if (start.command == inCommand) {
      // The fade length drags need their parameter, though they do not read it.
      if (!ioParam && (inCommand == kPlayListCmd_StartFadeInDrag || inCommand == kPlayListCmd_StartFadeOutDrag))
        return 0;
      // Nothing changes in the list yet. The commands sent during the drag take no steps of their
      // own in this dispatch, so the whole gesture is undone at once.
      StartDragStep(start.name, start.action);
      return 0;
    }

  switch (inCommand) {
    case kPlayListCmd_SetPlaybackPosition:
      if (!ioParam) return kResultBadValue;
      // A position past the end is pulled back to it: 500 in a list 300 frames long becomes 300.
      SetPlaybackPosition(std::min(*static_cast<UInt32*>(ioParam), mTotalLength));
      return 0;
    // Accepted without doing anything; the case keeps them from going on to the base class.
    case 152:
    case 238:
      return 0;

    // --- The region list ---
    case kPlayListCmd_AddRegion:
      // A missing parameter is mostly ignored with a result of 0, and no step is opened for it. A
      // few cases return an error instead, so check the case before relying on either.
      if (!ioParam) return 0;
      // The lambda captures nothing, since WithUndoStep takes a plain function pointer; whatever
      // it needs must come through the list reference and the parameter.
      return WithUndoStep(CFSTR("Add Region"), 1001,
                          [](CPlayList& pl, void* p) { return pl.DoAddPlayListTrack(static_cast<CPLNewTrackPrms*>(p)); },
                          ioParam);
    case kPlayListCmd_DeleteRegion:
      if (!ioParam) return 0;
      return WithUndoStep(CFSTR("Delete Region"), 1020,
                          [](CPlayList& pl, void* p) { return pl.DoRemovePlayListTrack(IDOf(p), 1); }, ioParam);
    case kPlayListCmd_DeleteSelectedRegions:
      return WithUndoStep(CFSTR("Delete Region"), 1020,
                          [](CPlayList& pl, void*) { return pl.DoRemoveAllSelectedPlayListTracks(); }, nullptr);
    case kPlayListCmd_DuplicateRegion:
      if (!ioParam) return 0;
      return WithUndoStep(CFSTR("Duplicate Region"), 1028,
                          [](CPlayList& pl, void* p) {
                            return pl.DoDuplicatePlayListTrack(Values(p)->id, FramesOf(Values(p)->value));
                          },
                          ioParam);
    case kPlayListCmd_SetRegionPlayOrder:
      if (!ioParam) return 0;
      return WithUndoStep(CFSTR("Change Region Play Order"), 1002,
                          [](CPlayList& pl, void* p) {
                            return pl.DoSetTrackPlayOrder(Values(p)->id, FramesOf(Values(p)->value));
                          },
                          ioParam);
    case kPlayListCmd_CutRegion:
      if (!ioParam) return 0;
      return WithUndoStep(CFSTR("Cut Region"), 1019,
                          [](CPlayList& pl, void* p) { return pl.DoCutTrackAt(Values(p)); }, ioParam);
    case kPlayListCmd_Clear:
      // Opens no step here. The clearing sends a delete command per region, and each of those goes
      // through its own case.
      return DoClearPlayList();
    case kPlayListCmd_ExportAudioFile:
    case kPlayListCmd_ExportCDImage:
      if (!ioParam) return kNil;
      return DoExportPlayList(static_cast<CAudioFile*>(ioParam), inCommand == kPlayListCmd_ExportCDImage ? 1 : 0,
                              nullptr);

    // --- Region properties ---
    case kPlayListCmd_SetRegionName:
    case kPlayListCmd_SetRegionComment: {
      if (!ioParam) return 0;
      const bool name = inCommand == kPlayListCmd_SetRegionName;
      // The plus signs turn the two lambdas, which are of different types, into plain function
      // pointers, so that both arms of the choice have one type.
      return WithUndoStep(name ? CFSTR("Set Region Name") : CFSTR("Set Region Comment"), name ? 1000 : 1028,
                          name ? +[](CPlayList& pl, void* p) {
                            return pl.DoSetTrackName(static_cast<const TrackNameParams*>(p));
                          }
                               : +[](CPlayList& pl, void* p) {
                                   return pl.DoSetTrackComment(static_cast<const TrackNameParams*>(p));
                                 },
                          ioParam);
    }
    case kPlayListCmd_SetRegionGain:
      // Takes no step, as it is sent repeatedly during a gain drag; the step comes from
      // kPlayListCmd_StartGainDrag or from the reset below.
      return ioParam ? DoSetTrackGain(Values(ioParam)) : 0;
    case kPlayListCmd_ResetRegionGain: {
      if (!ioParam) return 0;
      // Opens its own step around the plain gain command, which records none. Undo is not
      // suspended meanwhile, unlike in WithUndoStep.
      CUndoRedoAction* step = nullptr;
      SetupUndoRedoAction(&step, CFSTR("Set Region Gain"), 1004);
      // A factor of 1.0 leaves the level unchanged.
      TrackValueParams unity{IDOf(ioParam), 1.0, 0.0};
      DoCommand(kPlayListCmd_SetRegionGain, &unity);
      if (step) ReleaseUndoRedoAction(0, &step);
      return 0;
    }
    case kPlayListCmd_SetRegionLength:
      if (!ioParam) return 0;
      return WithUndoStep(CFSTR("Set Region Length"), 1011,
                          [](CPlayList& pl, void* p) { return pl.DoSetTrackLength(Values(p)); }, ioParam);
    case kPlayListCmd_SetRegionFadeIn:
    case kPlayListCmd_SetRegionFadeOut: {
      if (!ioParam) return 0;
      const bool in = inCommand == kPlayListCmd_SetRegionFadeIn;
      return WithUndoStep(in ? CFSTR("Set Region FadeIn") : CFSTR("Set Region FadeOut"), in ? 1016 : 1017,
                          in ? +[](CPlayList& pl, void* p) {
                            return pl.DoSetTrackFade(kRegionFadeIn, static_cast<TrackFadeParams*>(p));
                          }
                             : +[](CPlayList& pl, void* p) {
                                 return pl.DoSetTrackFade(kRegionFadeOut, static_cast<TrackFadeParams*>(p));
                               },
                          ioParam);
    }
    case kPlayListCmd_SetRegionFadeInLength:
      // Sets the length without a step, like the gain command; the fade drag's start and end
      // supply one.
      return ioParam ? DoSetTrackFadeLength(kRegionFadeIn, Values(ioParam)) : 0;
    case kPlayListCmd_SetRegionFadeOutLength:
      return ioParam ? DoSetTrackFadeLength(kRegionFadeOut, Values(ioParam)) : 0;
    case kPlayListCmd_SetRegionFadeInPoint:
    case kPlayListCmd_SetRegionFadeOutPoint: {
      if (!ioParam) return 0;
      const bool in = inCommand == kPlayListCmd_SetRegionFadeInPoint;
      return WithUndoStep(in ? CFSTR("Set Region FadeIn Curve") : CFSTR("Set Region FadeOut Curve"), in ? 1021 : 1022,
                          in ? +[](CPlayList& pl, void* p) {
                            return pl.DoSetTrackFadeControlPoint(kRegionFadeIn, Values(p)->id, float(Values(p)->value),
                                                                 float(Values(p)->value2));
                          }
                             : +[](CPlayList& pl, void* p) {
                                 return pl.DoSetTrackFadeControlPoint(kRegionFadeOut, Values(p)->id,
                                                                      float(Values(p)->value), float(Values(p)->value2));
                               },
                          ioParam);
    }
    case kPlayListCmd_MoveRegionFadeInPoint:
      return ioParam ? DoMoveTrackFadeControlPointBy(kRegionFadeIn, Values(ioParam)) : 0;
    case kPlayListCmd_MoveRegionFadeOutPoint:
      return ioParam ? DoMoveTrackFadeControlPointBy(kRegionFadeOut, Values(ioParam)) : 0;
    case kPlayListCmd_ResetRegionFadeInCurve:
    case kPlayListCmd_ResetRegionFadeOutCurve: {
      if (!ioParam) return 0;
      const bool in = inCommand == kPlayListCmd_ResetRegionFadeInCurve;
      return WithUndoStep(in ? CFSTR("Set Region FadeIn Curve") : CFSTR("Set Region FadeOut Curve"), in ? 1021 : 1022,
                          in ? +[](CPlayList& pl, void* p) { return pl.DoResetTrackFadeCurve(kRegionFadeIn, IDOf(p)); }
                             : +[](CPlayList& pl, void* p) { return pl.DoResetTrackFadeCurve(kRegionFadeOut, IDOf(p)); },
                          ioParam);
    }
    case kPlayListCmd_SetRegionFadeInManual:
      return ioParam ? DoSetTrackFadeLenManualMode(kRegionFadeIn, Values(ioParam)) : 0;
    case kPlayListCmd_SetRegionFadeOutManual:
      return ioParam ? DoSetTrackFadeLenManualMode(kRegionFadeOut, Values(ioParam)) : 0;
    case kPlayListCmd_OpenRegionSheet:
      // A sheet that was left open has its step committed before a new one is asked for.
      if (mSheetAction) ReleaseUndoRedoAction(0, &mSheetAction);
      // Must come before DisableUndoRedo, because no step is created while recording is suspended.
      SetupUndoRedoAction(&mSheetAction, CFSTR("Edit Region Prms"), 1005);
      // The flag keeps the suspension to one level: open, open, close disables once and enables
      // once. Without it the second open would leave undo switched off after the close.
      if (!mSheetSuspended) {
        DisableUndoRedo();
        mSheetSuspended = 1;
      }
      return 0;
    case kPlayListCmd_CloseRegionSheet:
      // Closing a sheet that is not open does nothing. Recording resumes before the step is
      // released, the same order as in WithUndoStep.
      if (mSheetSuspended) {
        EnableUndoRedo();
        mSheetSuspended = 0;
      }
      if (mSheetAction) ReleaseUndoRedoAction(0, &mSheetAction);
      return 0;

    // --- Drags on the timeline ---
    case kPlayListCmd_StartMoveRegion:
      if (!ioParam) return 0;
      StartDragStep(CFSTR("Move Region"), 1018);
      // The step is opened first, so whatever this call changes already belongs to it.
      return DoStartMoveTrackBy(Values(ioParam)->id, FramesOf(Values(ioParam)->value));
    case kPlayListCmd_MoveRegionBy:
      return ioParam ? DoMoveTrackBy(Values(ioParam)->id, AmountOf(Values(ioParam)->value), Values(ioParam)->value2 != 0.0)
                     : 0;
    case kPlayListCmd_EndMoveRegion: {
      if (!ioParam) return 0;
      // The end of a move changes nothing itself; an unknown region fails it, and the step with it.
      const SInt16 result = TrackIDToPlayOrder(Values(ioParam)->id) ? 0 : SInt16(kAssert);
      EndDragStep(result);
      return result;
    }
    case kPlayListCmd_MoveRegionTo:
      if (!ioParam) return 0;
      return WithUndoStep(CFSTR("Move Region"), 1018,
                          [](CPlayList& pl, void* p) {
                            return pl.DoMoveTrackTo(Values(p)->id, FramesOf(Values(p)->value), Values(p)->value2 != 0.0);
                          },
                          ioParam);
    case kPlayListCmd_TrimStart:
      return ioParam ? DoTrimTrack(0, Values(ioParam)) : 0;
    case kPlayListCmd_TrimEnd:
      return ioParam ? DoTrimTrack(1, Values(ioParam)) : 0;
    case kPlayListCmd_EndTrimStart:
    case kPlayListCmd_EndTrimEnd:
    case kPlayListCmd_EndFadeInDrag:
    case kPlayListCmd_EndFadeOutDrag:
    case kPlayListCmd_EndGainDrag:
    case kPlayListCmd_EndFadeInCurveDrag:
    case kPlayListCmd_EndFadeOutCurveDrag:
      // All these drags share mDragAction, so one ending serves them all; which start it belongs
      // to is not checked.
      EndDragStep(0);
      return 0;

    // --- Selection ---
    case kPlayListCmd_SelectRegion:
    case kPlayListCmd_UnselectRegion:
      return ioParam ? DoSelectTrack(IDOf(ioParam), inCommand == kPlayListCmd_SelectRegion) : 0;
    case kPlayListCmd_UnselectAllRegions:
      DoUnselectAllTracks();
      return 0;
    case kPlayListCmd_ToggleRegionSelection:
      if (ioParam) DoSelectTrack(IDOf(ioParam), !IsRegionSelected(IDOf(ioParam)));
      return 0;
    case kPlayListCmd_SelectPlayingRegion: {
      if (GetTracksCount() == 0) return 0;
      // The value of GetTrackPlayingID is used as a play order here, not as an id. A negative one
      // is taken as 0, and a negative id in return means there is no region to select.
      SInt32 id = PlayOrderToTrackID(UInt32(std::max<SInt32>(GetTrackPlayingID(), 0)));
      if (id < 0) return kResultBadValue;
      // Sent as a command instead of calling DoSelectTrack directly, so it takes the same way as a
      // selection made by the user.
      return DoCommand(kPlayListCmd_SelectRegion, &id);
    }

    // --- Transport and locating ---
    case kTransportCmd_GoToNextMarker:
      // Mode 0 steps through the regions; any other mode steps through the CD tracks.
      return mTimeDisplayMode == 0 ? DoGoToNextRegion() : DoGoToNextCDTrack();
    case kTransportCmd_GoToPrevMarker:
      return mTimeDisplayMode == 0 ? DoGoToPrevRegion() : DoGoToPrevCDTrack();
    case kPlayListCmd_GoToRegion:
      return ioParam ? DoGoToRegion(*static_cast<UInt32*>(ioParam)) : 0;
    case kPlayListCmd_GoToNextRegion:
      return DoGoToNextRegion();
    case kPlayListCmd_GoToPrevRegion:
      return DoGoToPrevRegion();
    case kPlayListCmd_SetCycleOnRegion:
      return ioParam ? DoSetPlaybackCycleOnRegion(IDOf(ioParam), 0) : 0;
    case kPlayListCmd_SetTimeDisplayMode:
      return ioParam ? DoSetTransportTimeDisplayMode(IDOf(ioParam)) : 0;
    case kPlayListCmd_SetMouseClickMode:
      return ioParam ? SetMouseTrackClickMode(IDOf(ioParam)) : 0;
    case kPlayListCmd_ShowHideRegionSends:
      if (ioParam == nullptr) return kResultBadValue;
      return DoShowHideRegionSends(IDOf(ioParam), static_cast<const TrackValueParams*>(ioParam)->value != 0.0);
    case kPlayListCmd_ShowHideSelectedSends:
      if (ioParam == nullptr) return kResultBadValue;
      // The parameter is a single byte used as a flag, not an id or a TrackValueParams.
      return DoShowHideSelectedSends(*static_cast<const UInt8*>(ioParam) != 0);

    // --- The CD tracks ---
    case kPlayListCmd_AddCDTrack: {
      if (!ioParam) return 0;
      auto* record = static_cast<CPlayListCDTrackPrms*>(ioParam);
      // The result is not used; the test below finds out whether the list took the record. Index 0
      // means its id is not in the list. The pointer is compared as well, because an entry with
      // the same id may be another record, and then this one still has to be deleted.
      DoAddPlayListCDTrack(record);
      // A record the list did not take goes here, as the list would have owned it.
      if (CDTrackIDToCDIndex(record->GetCDTrackItemID()) == 0 || CDTrackAt(CDTrackIDToCDIndex(record->GetCDTrackItemID())) != record)
        delete record;
      return 0;
    }
    case kPlayListCmd_CutCDTrack:
    case kPlayListCmd_SplitCDTrack:
      if (!ioParam) return 0;
      // The two commands share a step name but not a parameter type: the cut reads a
      // CDTrackCutParams with frame and record, the split a bare frame number.
      return WithUndoStep(CFSTR("Cut CD Track"), 1024,
                          inCommand == kPlayListCmd_CutCDTrack
                              ? [](CPlayList& pl, void* p) {
                                  const auto* cut = static_cast<const CDTrackCutParams*>(p);
                                  return pl.DoCutPlayListCDTrack(cut->frame, cut->record, 1);
                                }
                              : [](CPlayList& pl, void* p) {
                                  return pl.DoSplitPlayListCDTrack(*static_cast<UInt32*>(p), 1);
                                },
                          ioParam);
    case kPlayListCmd_DeleteCDTrack:
      if (!ioParam) return 0;
      return WithUndoStep(CFSTR("Delete CD Track"), 1023,
                          [](CPlayList& pl, void* p) { return pl.DoRemovePlayListCDTrack(IDOf(p), 1, 1); }, ioParam);
    case kPlayListCmd_DeleteAllCDTracks:
      return WithUndoStep(CFSTR("Delete CD Track"), 1023,
                          [](CPlayList& pl, void*) { return pl.DoRemoveAllCDTracks(); }, nullptr);
    case kPlayListCmd_DeleteSelectedCDTracks:
      return WithUndoStep(CFSTR("Delete CD Track"), 1023,
                          [](CPlayList& pl, void*) { pl.DoRemoveAllSelectedCDTracks(); return SInt16(0); }, nullptr);
    case kPlayListCmd_StartSetCDTrackMarker:
      return ioParam ? DoStartSetCDTrackMarker(static_cast<CAudioMarker*>(ioParam)) : 0;
    case kPlayListCmd_EndSetCDTrackMarker:
      return ioParam ? DoEndSetCDTrackMarker(static_cast<CAudioMarker*>(ioParam)) : 0;
    case kPlayListCmd_SetCDTrackPause:
      // This and the next two cases open no step and drop the result, so the sender sees 0 in any
      // case.
      if (ioParam) DoSetCDTrackPause(Values(ioParam)->id, FramesOf(Values(ioParam)->value));
      return 0;
    case kPlayListCmd_SetCDTrackStart:
      if (ioParam) DoSetCDTrackStart(Values(ioParam)->id, FramesOf(Values(ioParam)->value));
      return 0;
    case kPlayListCmd_SetCDTrackLength:
      if (ioParam) DoSetCDTrackLength(Values(ioParam)->id, FramesOf(Values(ioParam)->value));
      return 0;
    case kPlayListCmd_SetCDTrackCopyProt:
    case kPlayListCmd_SetCDTrackEmphasis: {
      if (!ioParam) return 0;
      const bool copy = inCommand == kPlayListCmd_SetCDTrackCopyProt;
      return WithUndoStep(copy ? CFSTR("Set CD-Track CopyProtection") : CFSTR("Set CD-Track Pre-Emphasis"),
                          copy ? 1009 : 1010,
                          copy ? [](CPlayList& pl, void* p) { return pl.DoSetCDTrackCopyProt(Values(p)); }
                               : [](CPlayList& pl, void* p) { return pl.DoSetCDTrackEmphasis(Values(p)); },
                          ioParam);
    }
    case kPlayListCmd_SetCDTrackTitle:
      return ioParam ? DoSetCDTrackTitle(static_cast<const TrackNameParams*>(ioParam)) : 0;
    case kPlayListCmd_SetCDTrackISRC:
    case kPlayListCmd_SetCDTrackComment: {
      if (!ioParam) return 0;
      const bool isrc = inCommand == kPlayListCmd_SetCDTrackISRC;
      return WithUndoStep(isrc ? CFSTR("Set CD-Track ISRC") : CFSTR("Set CD-Track Comment"), isrc ? 1007 : 1008,
                          isrc ? [](CPlayList& pl, void* p) {
                            return pl.DoSetCDTrackISRCCode(static_cast<const TrackNameParams*>(p));
                          }
                               : [](CPlayList& pl, void* p) {
                                   return pl.DoSetCDTrackComment(static_cast<const TrackNameParams*>(p));
                                 },
                          ioParam);
    }
    case kPlayListCmd_SetCDTrackPauseAutoMode:
      if (!ioParam) return 0;
      return WithUndoStep(CFSTR("Switch Pause Mode Auto ON/OFF"), 1027,
                          [](CPlayList& pl, void* p) {
                            // Just the low byte of the amount is passed on as the mode.
                            return pl.DoSetCDTrackPauseAutoMode(Values(p)->id, UInt8(AmountOf(Values(p)->value) & 0xFF), 0);
                          },
                          ioParam);
    case kPlayListCmd_SetAllCDTrackPauses:
      if (!ioParam) return 0;
      return WithUndoStep(CFSTR("Set CD-Track Pause"), 1003,
                          [](CPlayList& pl, void* p) {
                            return pl.DoSetAllCDTrackPausesTo(static_cast<const PlayListSetAllPauseMsg*>(p));
                          },
                          ioParam);
    case kPlayListCmd_SelectCDTrack:
    case kPlayListCmd_UnselectCDTrack:
      if (ioParam) DoSelectCDTrack(IDOf(ioParam), inCommand == kPlayListCmd_SelectCDTrack);
      return 0;
    case kPlayListCmd_UnselectAllCDTracks:
      DoUnselectAllCDTracks();
      return 0;
    case kPlayListCmd_ToggleCDTrackSelection:
      if (ioParam) DoSelectCDTrack(IDOf(ioParam), !IsCDTrackSelected(IDOf(ioParam)));
      return 0;
    case kPlayListCmd_GoToCDTrack:
      return ioParam ? DoGoToCDTrack(*static_cast<UInt32*>(ioParam)) : 0;
    case kPlayListCmd_GoToNextCDTrack:
      return DoGoToNextCDTrack();
    case kPlayListCmd_GoToPrevCDTrack:
      return DoGoToPrevCDTrack();
    case kPlayListCmd_SetCycleOnCDTrack:
      return ioParam ? DoSetPlaybackCycleOnCDTrack(IDOf(ioParam), 0) : 0;
    default:
      // Whatever has no case above belongs to the base track, so a new command number here must
      // not collide with one the base handles.
      return CAudioTrack::DoCommandSelf(inCommand, ioParam);
  }
}

// --- The regions' files ---

Boolean CPlayList::IsFileOwnerInUse(const CAudioFilePlayer* inPlayer) const {
  if (!inPlayer) return false;
  // Compares addresses, so two players opened on the same file count as different owners.
  for (const CPlayListTrackPrms* entry : mTracks)
    if (entry->GetAudioFileModifier() == inPlayer) return true;
  return false;
}

SInt16 CPlayList::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kPlayerMsg_AskPermissionToDispose:
      // A result other than 0 is the refusal: kPlayListFileInUse while at least one region still
      // plays from this file.
      return ioParam ? DoAskPermissionToDisposeFileOwner(static_cast<CAudioFilePlayer*>(ioParam)) : 0;
    case kPlayerMsg_WillDispose:
      // By now the player is going away, so its regions are removed without asking; the question
      // belongs to the message before.
      return ioParam ? DoRemoveItemsByFileOwner(static_cast<CAudioFilePlayer*>(ioParam)) : 0;
    case kPlayerMsg_UndoRedoDone:
    case kSampleMsg_EditDone:
      return ioParam ? DoEditByFileOwner(static_cast<CAudioFilePlayer*>(ioParam)) : 0;
    case kSampleMsg_AskPermissionToEdit:
    case kSampleMsg_WillEdit: {
      if (!ioParam) return 0;
      const auto* edit = static_cast<const CAudioSample::SampleEditMsg*>(ioParam);
      // One message record serves both stages: the first may still refuse the edit, the second
      // prepares the list for it.
      return inMessage == kSampleMsg_AskPermissionToEdit ? DoAskPermissionToEdit(edit->command, edit->sample)
                                                         : DoItWillEdit(edit->command, edit->sample);
    }
    default:
      return CAudioTrack::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CPlayList::DoAskPermissionToDisposeFileOwner(CAudioFilePlayer* inPlayer) {
  if (!inPlayer) return kNil;
  return IsFileOwnerInUse(inPlayer) ? SInt16(kPlayListFileInUse) : SInt16(0);
}

SInt16 CPlayList::DoRemoveItemsByFileOwner(CAudioFilePlayer* inPlayer) {
  if (!inPlayer) return kNil;
  // The ids are collected first because each deletion changes mTracks, which would invalidate the
  // iteration over it.
  std::vector<SInt32> ids;
  for (const CPlayListTrackPrms* entry : mTracks)
    if (entry->GetAudioFileModifier() == inPlayer) ids.push_back(entry->GetTrackID());
  // Each region goes through the normal delete command, so removing three regions sends three
  // commands.
  for (SInt32 id : ids) DoCommand(kPlayListCmd_DeleteRegion, &id);
  return 0;
}

SInt16 CPlayList::DoEditByFileOwner(CAudioFilePlayer* inPlayer) {
  if (!inPlayer) return kNil;
  // The regions themselves stay as they are; the GUI is told because what they show may have
  // changed.
  if (IsFileOwnerInUse(inPlayer)) BroadcastMessageToGUI(kPlayListMsg_RegionFileChanged, nullptr, 0, true);
  return 0;
}

SInt16 CPlayList::DoAskPermissionToEdit(SInt32 inEdit, CAudioFilePlayer* inSample) {
  if (!inSample) return kNil;
  // Edits that keep the sample rate, and files no region uses, are allowed without a question.
  if ((inEdit != kEditLinearResample && inEdit != kEditResample) || !IsFileOwnerInUse(inSample)) return 0;
  const SInt16 button = DoWarningConfirmByID(
      CFSTR("PlayList"),
      CFSTR("WARNING: this audio file is also used by the PlayList. If you change its sample rate, all the tracks of "
            "the PlayList referring to it will be removed. This operation is not undoable. Do you wish to proceed?"),
      0, nullptr, kStandardButtonCFText, kStandardButtonCFText, nullptr);
  // Button 1 lets the edit go on; every other answer cancels it.
  return button == 1 ? SInt16(0) : SInt16(userCanceledErr);
}

SInt16 CPlayList::DoItWillEdit(SInt32 inEdit, CAudioFilePlayer* inSample) {
  if (!inSample) return kNil;
  // Sent once the edit is certain, so there is no second question. The regions must go before the
  // sample rate changes, as their frame numbers count in the old one.
  if (inEdit == kEditLinearResample || inEdit == kEditResample) return DoRemoveItemsByFileOwner(inSample);
  return 0;
}

SInt16 CPlayList::DoClearPlayList() {
  const LockGuard lock(*this);
  // Runs from the last region to the first, so a removal does not shift the orders still to come.
  for (UInt32 order = GetTracksCount(); order >= 1; --order) {
    SInt32 id = PlayOrderToTrackID(order);
    if (id >= 0) DoCommand(kPlayListCmd_DeleteRegion, &id);
    // Keeps the counter in step if a removal takes more than one region: from order 5 with 2 left,
    // it becomes 3 and the next pass starts at 2. A removal that fails leaves the counter alone,
    // so the loop still ends. The value never drops below 1 here, so the decrement cannot wrap.
    order = std::min(order, GetTracksCount() + 1);
  }
  for (CPlayListTrackPrms* entry : mTracks) delete entry;  // what a failed removal left
  mTracks.clear();
  // The list was emptied directly and not by a command, so the layout change has to be announced
  // by hand.
  CAudioTrackItem::NoteLayoutChanged();
  mTotalLength = 0;
  // The old position may lie past the new end. The playing region is looked up again after this,
  // when both list and position have their final values.
  SetPlaybackPosition(0);
  ResyncTrackPlayingID();
  return 0;
}

// --- Undo data ---

Boolean CPlayList::GathersUndoData() const { return true; }

// Appends the pieces of one undo block: header, regions, CD tracks, then the base track's fields.
// The pieces point into this thread's storage and into the regions' fade records, so they must be
// written before the next gathering on this thread and before a region changes.
SInt16 CPlayList::GatherUndoData(CUndoRedoAction* inAction, std::vector<CXStream::Piece>& ioPieces) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    // A step's numbers and names are a few KB for a long PlayList: their storage stays from one step to
    // the next (each thread its own), so a step neither maps nor zeroes new pages. The fade records are
    // written from where the regions keep them.
    thread_local std::vector<UInt8> storage;
    BlockBytes block(storage, ioPieces);
    // Each region makes up to three pieces: its numbers and texts, and one for each fade. Its
    // trailing bytes join the next region's numbers. For 10 regions this reserves 704 bytes and 34
    // pieces.
    block.Reserve(64 + mTracks.size() * 64, 3 * mTracks.size() + 4);
    block.U32(kUndoIDCode);
    block.F32(kUndoVersion);
    block.U32(UInt32(mTracks.size()));
    // Every region's fields first, into one compact record a region, a region after another without
    // waiting on the one before (the memory's answers overlap); the block is then written from the records.
    struct Fields {
      // The pointers in this record are borrowed from the region for the length of the gathering;
      // nothing here releases them.
      CAudioFilePlayer* player;
      CFStringRef name;
      CFStringRef comment;
      CFIndex nameLength;
      CFIndex commentLength;
      const UInt8* fadeIn;
      const UInt8* fadeOut;
      UInt32 offset;
      UInt32 id;
      UInt32 start;
      UInt32 length;
      float gain;
      UInt8 fadeInManual;
      UInt8 fadeOutManual;
      UInt8 selected;
    };
    thread_local std::vector<Fields> fields;
    // Regrows within the capacity kept from the last step; every field is assigned below, so
    // values left from an earlier gathering do not matter.
    fields.resize(mTracks.size());
    for (size_t i = 0; i < mTracks.size(); ++i) {
      const CPlayListTrackPrms* entry = mTracks[i];
      CPlayListTrack* track = entry->GetPlayListTrackRef();
      // Every region is checked for its track before the loop below adds the first reference.
      ThrowIfNil_(track);
      Fields& f = fields[i];
      f.player = entry->GetAudioFileModifier();
      f.offset = entry->GetTrackOffset();
      f.fadeInManual = entry->GetFadeInLengthManualModeOn();
      f.fadeOutManual = entry->GetFadeOutLengthManualModeOn();
      f.fadeIn = track->GetItemFadeRecord(kRegionFadeIn);
      f.fadeOut = track->GetItemFadeRecord(kRegionFadeOut);
      f.gain = track->GetPlayListItemGain();
      f.id = UInt32(track->GetAudioTrackItemID());
      f.start = track->GetAudioTrackItemStartFrame();
      f.length = track->GetAudioTrackItemLength();
      f.selected = track->IsItemSelected() ? 1 : 0;
      f.name = track->AudioTrackItemNameHeld();
      f.comment = track->AudioTrackItemCommentHeld();
      // CFStringGetLength must not be given null, so a missing text is counted as 0 here.
      f.nameLength = f.name ? CFStringGetLength(f.name) : 0;
      f.commentLength = f.comment ? CFStringGetLength(f.comment) : 0;
    }
    for (const Fields& f : fields) {
      ThrowIfNil_(f.player);
      // One reference per region, not per file: two regions on the same file add two, and
      // DisposeUndoRedoActionSelf releases two because it finds two entries.
      f.player->AddRef(inAction);  // the step keeps the file open until it goes
      block.U32(inAction->RegisterReferencedObject(f.player));
      block.U32(f.offset);
      block.U32(f.id);
      block.U32(f.start);
      block.U32(f.length);
      block.Text(f.name, f.nameLength);
      block.Text(f.comment, f.commentLength);
      block.F32(f.gain);
      // Encoded once per change of the fade.
      block.Kept(f.fadeIn, kFadeRecordLength);
      block.Kept(f.fadeOut, kFadeRecordLength);
      block.U8(f.fadeInManual);
      block.U8(f.fadeOutManual);
      block.U8(f.selected);
    }
    // The CD tracks and the generator's own fields behind the regions, as their streams write them.
    CBurnListStream tail;
    // The order of these two calls is the order in which DoFullDataUndoSelf reads the parts back.
    ThrowIfOSErr_(WriteCDTracksBlock(&tail));
    ThrowIfOSErr_(CAudioTrack::PrepareFullDataUndoSelf(inAction, &tail));
    // Copied, unlike the fades, because the tail stream is destroyed at the end of this function
    // while the pieces live on.
    block.Bytes(tail.Bytes());
    // Nothing may be appended after this, since growing the storage could move the bytes the
    // pieces now point at.
    block.Finish();
    return 0;
  });
}

SInt16 CPlayList::PrepareFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    std::vector<CXStream::Piece> pieces;
    ThrowIfOSErr_(GatherUndoData(inAction, pieces));
    // Written straight away, while the storage and the fade records behind the pieces are still
    // unchanged.
    inStream->WritePieces(pieces.data(), pieces.size());
    return 0;
  });
}

SInt16 CPlayList::DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    ThrowIfNil_(inAction->GetDataStream());
    // The whole region list is parsed again just for its tokens. The stream's marker must stand at
    // the start of the block.
    for (const RegionUndoEntry& e : ReadUndoEntries(*inAction->GetDataStream()))
      if (auto* player = static_cast<CAudioFilePlayer*>(inAction->GetReferencedObject(e.token)))
        player->Release(inAction);
    return 0;
  });
}

SInt16 CPlayList::DoFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream) {
  const LockGuard lock(*this);
  // The commands and additions below rebuild an earlier state and must not record steps
  // themselves. CatchAsResult turns a throw into a result, so the matching EnableUndoRedo is
  // reached.
  DisableUndoRedo();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    ThrowIfNil_(inStream);
    // Read completely before anything is deleted: a damaged block throws here, with the present
    // list still whole.
    const std::vector<RegionUndoEntry> entries = ReadUndoEntries(*inStream);
    // Stands behind the last region, where the reader left the marker.
    const SInt64 cdBlock = inStream->GetMarker();
    // Goes out while the old regions still exist, so a receiver can still look at them.
    DoCommand(0, kPlayListCmd_UndoWillRestore, inAction, true, false);
    for (CPlayListTrackPrms* entry : mTracks) delete entry;
    mTracks.clear();
    CAudioTrackItem::NoteLayoutChanged();
    mTotalLength = 0;
    SInt16 failure = 0;
    for (const RegionUndoEntry& e : entries) {
      auto* player = static_cast<CAudioFilePlayer*>(inAction->GetReferencedObject(e.token));
      // The sum is made in 64 bits and capped: a start of 0xFFFFFF00 with a length of 0x200 would
      // wrap to 0x100 in 32 bits, but ends at 0xFFFFFFFF here.
      CPLNewTrackPrms request(kPLPositionAppend, player, 0, e.start, UInt32(std::min<UInt64>(UInt64(e.start) + e.length, 0xFFFFFFFF)), 0, 0, 0);
      // A token without a player counts as kNil, and nothing is added for it.
      const SInt16 added = player ? DoAddPlayListTrack(&request) : kNil;
      CPlayListTrack* track = request.GetTrackRef();
      if (added != 0 || !track) {
        // The first failure is the one reported; later ones do not replace it.
        if (failure == 0) failure = added != 0 ? added : kNil;
        continue;  // the others come back all the same
      }
      // The request appends, so the new entry is the last in the list.
      CPlayListTrackPrms* entry = mTracks.back();
      track->DoForceAudioTrackItemID(e.id);
      if (CFStringRef name = NewText(e.name)) {
        track->DoSetAudioTrackItemName(name);
        CFRelease(name);
      }
      if (CFStringRef comment = NewText(e.comment)) {
        track->DoSetAudioTrackItemComment(comment);
        CFRelease(comment);
      }
      track->DoSetTrackGain(e.gain);
      // The entry is const and the fade's id has to be set, hence the copies.
      CAudioTrackItemFadePrms fadeIn = e.fadeIn;
      CAudioTrackItemFadePrms fadeOut = e.fadeOut;
      // Marks which end of the region each fade belongs to, whatever id the decoded record
      // carried.
      fadeIn.SetFadeID(SInt32(kRegionFadeIn));
      fadeOut.SetFadeID(SInt32(kRegionFadeOut));
      track->DoSetItemFade(&fadeIn);
      track->DoSetItemFade(&fadeOut);
      entry->SetFadeInLengthManualModeOn(e.fadeInManual);
      entry->SetFadeOutLengthManualModeOn(e.fadeOutManual);
      track->SetItemSelected(e.selected);
      // Replaces the offset that appending gave the region, so gaps and overlaps come back as they
      // were.
      entry->SetTrackOffset(e.offset);
    }
    // The offsets were set one by one, so the end and the playing region are worked out once all
    // of them stand.
    UpdatePlayListEnd();
    ResyncTrackPlayingID();
    // Returns to the CD tracks whatever the calls in between did with the stream's marker.
    inStream->SetMarker(cdBlock, streamFrom_Start);
    if (const SInt16 cd = ReadCDTracksBlock(inStream, 1); cd != 0 && failure == 0) failure = cd;
    SetDirty();
    // After a failure the base track's fields are not read, but the regions and CD tracks that did
    // come back stay in the list.
    if (failure != 0) return failure;
    // Continues from where the CD tracks ended, as the base's fields were written right behind
    // them.
    return CAudioTrack::DoFullDataUndoSelf(inAction, inStream);
  });
  EnableUndoRedo();
  return result;
}
