#include "AudioFiles/CAudioFileOverviewHD.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/OverviewParts.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/Files/CFile.h"
#include "Core/Streams/CXStream.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "Files/Files.h"

using tph::audiofiles::kNilResult;
using namespace tph::audiofiles::overview;

// ---------------------------------------------------------------------------------------------------
// The patches after an edit

SInt16 CAudioFileOverviewHD::CutGraphicOverviewFast(UInt32 inStart, UInt32 inEnd) {
  return RunOverviewStep("CAudioFileOverviewHD::CutGraphicOverviewFast failed",
                         [&]() -> SInt16 { return PatchAfterEdit(inStart, inEnd, 0, false); });
}

SInt16 CAudioFileOverviewHD::ReplaceGraphicOverviewFast(UInt32 inStart, UInt32 inEnd, UInt32 inLength) {
  return RunOverviewStep("CAudioFileOverviewHD::ReplaceGraphicOverviewFast failed", [&]() -> SInt16 {
    return PatchAfterEdit(inStart, std::max(inStart, inEnd), inLength, inEnd <= inStart);
  });
}

// The old frames start up to end (old numbering) became length new frames. With P the bytes of a point:
// - the head, the k = start / 128 whole old points before the edit, is copied;
// - the old point j0 is the first the edit left whole (the one after the point that holds end, or the
//   one that begins at end), and it now begins at new frame F = 128 j0 - end + start + length; an
//   insertion keeps the old points from the one that holds start, placed after the new frames;
// - the new frames 128k up to F are made into points from the edited samples: the whole ones written,
//   a last partial one merged into old point j0;
// - the old points from j0 on are copied. Without any, the points end with the whole ones of the file.
SInt16 CAudioFileOverviewHD::PatchAfterEdit(UInt32 inStart, UInt32 inEnd, UInt32 inLength, bool inInsertion) {
  const ReadsForgotten forgotten(*this);
  Format format;
  ThrowIfOSErr_(Format::Of(mAudioFile, &format));
  CFile* source = Current();
  ThrowIfNil_(source);
  ThrowIfOSErr_(FindDataOffset());
  const UInt64 sourceOffset = mDataOffset;
  const UInt32 channels = format.channels;
  const UInt64 P = format.pointBytes;
  const UInt64 oldPoints = GetOverviewFileLength() / P;
  const UInt32 frames = mAudioFile->GetNumOfFrames();

  FileHolder fresh(this);
  ThrowIfOSErr_(NewTempOverviewFile(fresh.Out()));
  CFile* out = fresh.Get();
  UInt64 date = 0, size = 0;
  if (GetAudioInfo(&date, &size) != noErr) date = size = 0;
  ThrowIfOSErr_(WriteOverviewFileHeader(out, date, size, 0));
  mAudioFile->ResetSyncAudioBuffers(0);
  const UInt32 piece = UInt32(std::min<UInt64>(UInt64(format.frameBytes) * kMemoryFrames, 1u << 20));

  // The head.
  const UInt64 head = std::min<UInt64>(inStart >> 7, oldPoints);
  UInt64 written = 0;
  ThrowIfOSErr_(CopyBytes(source, sourceOffset, head * P, out, piece, &written));
  written -= written % P;

  // Where the kept old points begin.
  const UInt64 j0 = inInsertion ? head : std::min<UInt64>((UInt64(inEnd) + kPointFrames - 1) >> 7, oldPoints);
  const bool tail = j0 < oldPoints;
  UInt64 newFrom = head * kPointFrames;
  UInt64 newTo = frames;
  if (tail) {
    newTo = inInsertion ? UInt64(inStart) + inLength : kPointFrames * j0 - inEnd + inStart + UInt64(inLength);
  }
  newTo = std::clamp<UInt64>(newTo, newFrom, std::max<UInt64>(frames, newFrom));

  // The new points.
  std::vector<char> samples(size_t(format.frameBytes) * kMemoryFrames);
  std::vector<SInt16> points(size_t(2 * channels) * (kMemoryFrames / kPointFrames));
  SInt16 pending[4] = {};
  bool hasPending = false;
  {
    ProgressScope progress(*this, true, ((newTo - newFrom) >> 14) + 1, kBuildTitleItem);
    UInt64 at = newFrom;
    while (at < newTo) {
      const UInt32 want = UInt32(std::min<UInt64>(kMemoryFrames, newTo - at));
      UInt32 got = 0;
      const SInt16 err = mAudioFile->GetSampleDataSync(samples.data(), want, &got, UInt32(at));
      got = std::min(got, want);
      const UInt32 whole = got / kPointFrames;
      const UInt32 n = format.MakePoints(samples.data(), got, points.data());
      if (n > whole) {
        std::copy_n(points.data() + size_t(whole) * 2 * channels, 2 * channels, pending);
        hasPending = true;
      }
      SwapPointsForFile(points.data(), size_t(whole) * 2 * channels);
      ThrowIfOSErr_(WriteAll(out, points.data(), whole * P));
      written += whole * P;
      at += got;
      progress.Update((at - newFrom) >> 14);
      if (err == eofErr && at >= newTo) break;
      ThrowIfOSErr_(err);
      if (got < want) break;
    }
  }

  // The kept old points, the first with the partial point of new frames before it.
  if (tail) {
    SInt16 first[4] = {};
    SInt32 n = SInt32(P);
    const SInt16 err = source->GetBytesAt(SInt64(sourceOffset + j0 * P), first, n);
    if (err != noErr && err != eofErr) Throw_(err);
    if (n == SInt32(P)) {
      SwapPointsForFile(first, 2 * channels);
      if (hasPending) MergePoint(first, pending, channels);
      SwapPointsForFile(first, 2 * channels);
      ThrowIfOSErr_(WriteAll(out, first, P));
      written += P;
      UInt64 copied = 0;
      ThrowIfOSErr_(CopyBytes(source, sourceOffset + (j0 + 1) * P, (oldPoints - j0 - 1) * P, out, piece, &copied));
      written += copied - copied % P;
    }
  }

  // The new file becomes the current one.
  LetGo(mTempFile);
  mTempFile = fresh.Keep();
  mTempInUse = 1;
  mDataOffset = kHeaderBytes;
  ThrowIfOSErr_(SetOverviewFileLength(UInt32(std::min<UInt64>(written, 0xFFFFFFFFu))));
  ThrowIfOSErr_(mTempFile->SetLength(SInt64(kHeaderBytes + written), streamFrom_Start));

  ThrowIfOSErr_(FitMemoryOverview(channels));
  return PrepareRAMOvrw();
}

// ---------------------------------------------------------------------------------------------------
// Saving

SInt16 CAudioFileOverviewHD::DoSave() {
  const ReadsForgotten forgotten(*this);
  if (mTempFile == nullptr) return noErr;
  // A temporary file that is not in use holds nothing to save.
  if (!mTempInUse) {
    LetGo(mTempFile);
    return noErr;
  }
  if (mMainFile == nullptr) return kNilResult;
  // An exchange would change what a step that names either file gives back.
  if (NamedBySteps(mMainFile) || NamedBySteps(mTempFile)) {
    CFile* saved = std::exchange(mTempFile, nullptr);
    LetGo(mMainFile);
    mMainFile = saved;
    mTempInUse = 0;
    return noErr;
  }
  return RunOverviewStep("CAudioFileOverviewHD::DoSave failed", [&]() -> SInt16 {
    FSSpec mainSpec, tempSpec;
    ThrowIfOSErr_(mMainFile->GetSpecifier(mainSpec));
    ThrowIfOSErr_(mTempFile->GetSpecifier(tempSpec));
    mMainFile->CloseDataFork();
    mTempFile->CloseDataFork();
    const SInt16 exchanged = FSpExchangeFiles(&tempSpec, &mainSpec);
    if (exchanged != noErr) {
      // Both stay as they were, and open.
      mTempFile->OpenDataFork(fsRdWrPerm);
      mMainFile->OpenDataFork(fsRdWrPerm);
      return exchanged;
    }
    LetGo(mTempFile);
    mTempInUse = 0;
    return mMainFile->OpenDataFork(fsRdWrPerm);
  });
}

// ---------------------------------------------------------------------------------------------------
// Undo

SInt16 CAudioFileOverviewHD::PrepareUndoSelf(CUndoRedoAction* inAction) {
  return RunOverviewStep("CAudioFileOverviewHD::PrepareUndoSelf failed", [&]() -> SInt16 {
    ThrowIfNil_(inAction);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    // The files' counts first: nothing fails once the block holds the files.
    for (CFile* file : {mMainFile, mTempFile})
      if (file != nullptr) mNamedBySteps.try_emplace(file, 0);
    const SInt64 lengthField = stream->GetMarker();
    *stream << UInt32(0);
    const UInt32 mainToken = mMainFile != nullptr ? inAction->RegisterReferencedObject(mMainFile) : 0;
    const UInt32 tempToken = mTempFile != nullptr ? inAction->RegisterReferencedObject(mTempFile) : 0;
    *stream << mainToken << tempToken << static_cast<unsigned char>(mTempInUse);
    ThrowIfOSErr_(UpdateBlockLength(stream, UInt32(lengthField)));
    // Only a complete block holds references: its disposal gives them back.
    for (CFile* file : {mMainFile, mTempFile}) {
      if (file == nullptr) continue;
      file->AddRef(inAction);
      ++mNamedBySteps.find(file)->second;
    }
    return noErr;
  });
}

namespace {

// The overview's block of a step, at the stream's position: the files its tokens name (null for 0; a
// token the step did not give throws 2397) and the temporary-in-use byte.
struct UndoBlock {
  CFile* main = nullptr;
  CFile* temp = nullptr;
  unsigned char inUse = 0;

  static UndoBlock Read(CUndoRedoAction* inAction) {
    ThrowIfNil_(inAction);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    UInt32 mainToken = 0, tempToken = 0;
    UndoBlock block;
    *stream >> mainToken >> tempToken >> block.inUse;
    block.main = FileOf(inAction, mainToken);
    block.temp = FileOf(inAction, tempToken);
    return block;
  }
  static CFile* FileOf(CUndoRedoAction* inAction, UInt32 inToken) {
    if (inToken == 0) return nullptr;
    void* object = inAction->GetReferencedObject(inToken);
    if (object == nullptr) Throw_(kResultBadValue);
    return static_cast<CFile*>(object);
  }
};

}  // namespace

SInt16 CAudioFileOverviewHD::DoUndoSelf(CUndoRedoAction* inAction) {
  const ReadsForgotten forgotten(*this);
  return RunOverviewStep("CAudioFileOverviewHD::DoUndoSelf failed", [&]() -> SInt16 {
    const UndoBlock block = UndoBlock::Read(inAction);
    if (block.main != nullptr) Hold(mMainFile, block.main);
    // The step's state had no temporary file: the present one is not part of it.
    if (block.temp != nullptr) Hold(mTempFile, block.temp);
    else LetGo(mTempFile);
    mTempInUse = block.inUse != 0;
    mDataOffset = 0;
    if (mAudioFile != nullptr) mAudioFile->ResetSyncAudioBuffers(0);
    if ((inAction->GetUserData() & 0xFF) != 0) return noErr;
    return InitializeOverviews(1);
  });
}

SInt16 CAudioFileOverviewHD::DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) {
  return RunOverviewStep("CAudioFileOverviewHD::DisposeUndoRedoActionSelf failed", [&]() -> SInt16 {
    const UndoBlock block = UndoBlock::Read(inAction);
    for (CFile* file : {block.main, block.temp}) {
      if (file == nullptr) continue;
      Unname(file);
      file->Release(inAction);
    }
    return noErr;
  });
}

bool CAudioFileOverviewHD::NamedBySteps(const CFile* inFile) const {
  const auto named = mNamedBySteps.find(inFile);
  return named != mNamedBySteps.end() && named->second > 0;
}

void CAudioFileOverviewHD::Unname(const CFile* inFile) {
  const auto named = mNamedBySteps.find(inFile);
  if (named == mNamedBySteps.end()) return;
  if (named->second <= 1) mNamedBySteps.erase(named);
  else --named->second;
}
