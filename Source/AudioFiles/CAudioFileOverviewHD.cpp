/*
 * Stores the minimum and maximum of each channel at two levels, one point per 128 frames in a
 * chunked disk file and one entry per 16384 frames in memory, and answers views from these or from
 * the samples. Initialize makes or adopts the main file and fills the memory level. A rebuild
 * writes into a new temp copy, which Current() returns from then on, so the former file stays
 * unchanged. File points hold minimum then maximum, buffer arrays maximum then minimum.
 * mDataOffset belongs to the current file, with zero meaning not yet looked up.
 */
#include "AudioFiles/CAudioFileOverviewHD.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CXDataUtilities.h"
#include "AudioFiles/OverviewParts.h"
#include "ClassLib/LException.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Undo/CUndoRedoAction.h"
#include "System/ByteOrder.h"

using tph::audiofiles::kNilResult;
using namespace platform::byteorder;
using namespace tph::audiofiles::overview;

// Sequential reading of the points of the current file through a window, never past the data.
class CAudioFileOverviewHD::PointReader {
public:
  // A window of at most the points the reading spans.
  PointReader(CFile* inFile, UInt64 inDataOffset, UInt32 inChannels, UInt64 inDataPoints, UInt64 inSpan)
      : mFile(inFile),
        mDataOffset(inDataOffset),
        mChannels(inChannels),
        mDataPoints(inDataPoints),
        mCapacity(std::clamp<UInt64>(inSpan, 1, kReadWindowPoints)),
        mWindow(size_t(mCapacity) * 2 * inChannels) {}

  // Hands the points first up to last (whole runs the window holds) to merge(points, count); false at
  // the end of the data or of the file. A read's failure other than the end is thrown.
  template <class Merge>
  bool Read(UInt64 inFirst, UInt64 inLast, Merge&& inMerge) {
    // A request may cross the window's end, so merge can run several times for one call and the
    // caller must combine the runs. With a full window of points 0 to 999, Read(900, 1100) hands
    // over 100 points, refills at 1000 and hands over 100 more.
    while (inFirst < inLast) {
      if (inFirst < mStart || inFirst >= mStart + mCount) {
        // Runs before this point have already been merged, so false can come with part of the
        // request delivered.
        if (!Fill(inFirst)) return false;
      }
      const UInt64 n = std::min(inLast, mStart + mCount) - inFirst;
      inMerge(mWindow.data() + size_t(inFirst - mStart) * 2 * mChannels, UInt32(n));
      inFirst += n;
    }
    return true;
  }

private:
  bool Fill(UInt64 inFirst) {
    mStart = inFirst;
    // The window counts as empty until the read has succeeded; a throw below leaves no stale
    // points that a later Read could take for valid ones.
    mCount = 0;
    if (inFirst >= mDataPoints) return false;
    const UInt64 points = std::min<UInt64>(mCapacity, mDataPoints - inFirst);
    SInt32 bytes = SInt32(points * 4 * mChannels);
    const SInt16 err = mFile->GetBytesAt(SInt64(mDataOffset + inFirst * 4 * mChannels), mWindow.data(), bytes);
    // The end of the file is no failure here: a short read still reports its bytes, and the
    // division below keeps the whole points among them.
    if (err != noErr && err != eofErr) Throw_(err);
    mCount = UInt64(std::max<SInt32>(bytes, 0)) / (4 * mChannels);
    SwapPointsForFile(mWindow.data(), size_t(mCount) * 2 * mChannels);
    return mCount > 0;
  }

  CFile* mFile;
  UInt64 mDataOffset;
  UInt32 mChannels;
  UInt64 mDataPoints;
  UInt64 mCapacity;
  std::vector<SInt16> mWindow;
  // The window holds points mStart up to mStart + mCount; the count of zero makes the first Read
  // fill it.
  UInt64 mStart = 0;
  UInt64 mCount = 0;
};

// ---------------------------------------------------------------------------------------------------
// Life

CAudioFileOverviewHD::CAudioFileOverviewHD() = default;

// The base destructor runs after this one and releases the audio file, so the overview files are
// let go while that file is still attached.
CAudioFileOverviewHD::~CAudioFileOverviewHD() {
  delete mMemoryOverview;
  mMemoryOverview = nullptr;
  DisposeOverviewFile();
}

// The temp file counts only while mTempInUse is set. Reads and length changes go through here,
// whereas the version, date and size are read from mMainFile directly.
CFile* CAudioFileOverviewHD::Current() const { return mTempInUse && mTempFile != nullptr ? mTempFile : mMainFile; }

// The new file is referenced and opened before the slot's old file is let go. Holding the file
// that is already in the slot changes nothing, so its reference is not counted twice.
void CAudioFileOverviewHD::Hold(CFile*& ioSlot, CFile* inFile) {
  if (inFile == ioSlot) return;
  ForgetReads();
  if (inFile != nullptr) {
    inFile->AddRef(this);
    // Read-only is the fallback, so a file that refuses writing can still answer the views.
    if (!inFile->IsFileOpen() && inFile->OpenDataFork(fsRdWrPerm) != noErr) inFile->OpenDataFork(fsRdPerm);
  }
  LetGo(ioSlot);
  ioSlot = inFile;
}

void CAudioFileOverviewHD::LetGo(CFile*& ioSlot) {
  ForgetReads();
  // The slot is emptied first and the reference dropped last. The count tested below therefore
  // still includes this object's own reference, and more than one means that somebody else holds
  // the file too.
  CFile* file = std::exchange(ioSlot, nullptr);
  if (file == nullptr) return;
  // Still held by an undo step: closed until it comes back.
  if (file->GetNumOfReferences() > 1) file->CloseDataFork();
  file->Release(this);
}

SInt16 CAudioFileOverviewHD::NewTempOverviewFile(CFile** outFile) {
  *outFile = nullptr;
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (factory == nullptr) return kNilResult;
  return factory->GetTempFile(outFile, 0, 0, CAudioFileFactory::kOverviewFileType, CAudioFileFactory::kProgramCreator);
}

// Both results stay zero when there is no audio file or it has no specifier. As an example of the
// packed date, highSeconds 1, lowSeconds 2 and fraction 3 give 0x0003000000020001.
void CAudioFileOverviewHD::AudioFileInfo(UInt64* outDate, UInt64* outSize) {
  *outDate = 0;
  *outSize = 0;
  FSRef ref;
  if (mAudioFile == nullptr || mAudioFile->GetSpecifier(&ref) != noErr) return;
  *outSize = CXFileUtilities::FSRefGetFileSize(&ref);
  // The date record read as one little-endian 64-bit number: fraction, low seconds, high seconds.
  const UTCDateTime date = CXFileUtilities::FSRefGetCreateDate(&ref);
  *outDate = (UInt64(date.fraction) << 48) | (UInt64(date.lowSeconds) << 16) | UInt64(date.highSeconds);
}

SInt16 CAudioFileOverviewHD::Initialize(CAudioFile* inFile, CFile* inOverviewFile, UInt8 inExisting) {
  if (inFile == nullptr) return kNilResult;
  const ReadsForgotten forgotten(*this);
  return RunOverviewStep("CAudioFileOverviewHD::Initialize failed", [&]() -> SInt16 {
    delete mMemoryOverview;
    mMemoryOverview = nullptr;
    DisposeOverviewFile();
    // The audio file has to be attached before the header is written, because AudioFileInfo takes
    // the date and size from it.
    ThrowIfOSErr_(CAudioFileOverview::Initialize(inFile));
    if (inOverviewFile == nullptr) {
      ThrowIfOSErr_(NewTempOverviewFile(&mMainFile));
    } else {
      Hold(mMainFile, inOverviewFile);
    }
    mDataOffset = 0;
    // A new file, or a given one that is not to be reused, gets a header with a data length of 0,
    // and the build started by InitializeOverviews fills it. A file taken over as existing keeps
    // its header and points.
    if (inOverviewFile == nullptr || !inExisting) {
      UInt64 date = 0, size = 0;
      AudioFileInfo(&date, &size);
      ThrowIfOSErr_(WriteOverviewFileHeader(mMainFile, date, size, 0));
      // What a given file held before is no longer its overview.
      if (inOverviewFile != nullptr) ThrowIfOSErr_(mMainFile->SetLength(kHeaderBytes, streamFrom_Start));
    }
    mMemoryOverview = new COverviewBuffer;
    // This needs the chunks in place: an existing file without a data chunk ends the
    // initialization with eofErr. The memory overview is created just above because
    // InitializeOverviews refuses to run without one.
    ThrowIfOSErr_(SetDataOffset());
    return InitializeOverviews(inExisting);
  });
}

SInt16 CAudioFileOverviewHD::InitializeOverviews(UInt8 inExisting) {
  if (mMemoryOverview == nullptr || mAudioFile == nullptr) return kResultMissingObject;
  // The extra entry takes the remainder: 40000 frames give 2 + 1 = 3 entries, the last one
  // covering 7232 frames. 32768 frames also give 3, and an empty file gives 1, so the buffer never
  // has length zero.
  const UInt32 entries = (mAudioFile->GetNumOfFrames() >> 14) + 1;
  const SInt16 err = mMemoryOverview->Initialize(mAudioFile->GetNumOfChannels(), entries, 0, kMemoryFrames);
  if (err != noErr) return err;
  // Without existing points everything is made from the samples, which fills the file and the
  // memory level in one pass. With them, the memory level is condensed from the file's points and
  // no sample is read.
  if (!inExisting) return PrepareAll();
  return GetOverviewsFromFileOvrw(mMemoryOverview, entries, 1);
}

SInt16 CAudioFileOverviewHD::PrepareAll() {
  if (mAudioFile == nullptr) return kResultMissingObject;
  return RebuildGraphicOverview(0, mAudioFile->GetNumOfFrames());
}

SInt16 CAudioFileOverviewHD::PrepareRAMOvrw() {
  if (mMemoryOverview == nullptr) return kResultMissingObject;
  SInt16** arrays = mMemoryOverview->GetBufferArray();
  // The reading below stops at the end of the file's points and leaves later entries as they are,
  // so old values have to be cleared first.
  for (UInt32 a = 0; arrays != nullptr && a < 2 * mMemoryOverview->GetNumOfChannels(); ++a)
    std::fill_n(arrays[a], mMemoryOverview->GetBufferLength(), SInt16(0));
  return GetOverviewsFromFileOvrw(mMemoryOverview, mMemoryOverview->GetBufferLength(), 1);
}

SInt16 CAudioFileOverviewHD::DisposeOverviewFile() {
  const ReadsForgotten forgotten(*this);
  // With the flag cleared first, Current() no longer picks the temp file while the two slots are
  // emptied.
  mTempInUse = 0;
  LetGo(mTempFile);
  LetGo(mMainFile);
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// The file and its chunks

CFile* CAudioFileOverviewHD::GetOverviewFile() { return Current(); }

SInt16 CAudioFileOverviewHD::GetOverviewSpecifier(FSRef* outRef) {
  CFile* file = Current();
  if (outRef == nullptr || file == nullptr) return kNilResult;
  return file->GetSpecifier(outRef);
}

// Walks the chunks from the start of the file: four bytes of type, a big-endian length, then that
// many data bytes with no padding. A first chunk with 20 data bytes puts the next header at 28. On
// success the file's marker stands on the chunk's header, not on its data, and callers add 4 for
// the length field or 8 for the data. eofErr means that no such chunk was found.
SInt16 CAudioFileOverviewHD::FindChunk(CFile* inFile, UInt32 inType) {
  if (inFile == nullptr) return kNilResult;
  const SInt64 length = inFile->GetLength();
  SInt64 at = 0;
  for (;;) {
    // A length that runs past the end ends the walk there: nothing beyond the file is read.
    if (at + 8 > length) return eofErr;
    UInt8 header[8];
    SInt32 n = 8;
    const SInt16 err = inFile->GetBytesAt(at, header, n);
    if (err != noErr) return err;
    if (n < 8) return eofErr;
    if (LoadBE32(header) == inType) return inFile->SetMarker(at, streamFrom_Start);
    at += 8 + SInt64(LoadBE32(header + 4));
  }
}

SInt16 CAudioFileOverviewHD::FindChunk(UInt32 inType) { return FindChunk(Current(), inType); }

namespace {

// The type of the chunk whose header is at inAt and its data length as far as the file holds it; false
// when the header cannot be read.
bool ReadChunkHeader(CFile* inFile, SInt64 inAt, UInt32* outType, UInt32* outLength) {
  UInt8 header[8];
  SInt32 n = 8;
  if (inFile->GetBytesAt(inAt, header, n) != noErr || n < 8) return false;
  *outType = LoadBE32(header);
  // A header may claim more than the file holds. In a file of 100 bytes, a header at 28 that
  // claims 200 gives 100 - 28 - 8 = 64.
  const SInt64 held = std::max<SInt64>(inFile->GetLength() - inAt - 8, 0);
  *outLength = UInt32(std::min<SInt64>(LoadBE32(header + 4), held));
  return true;
}

// The data length of the "afOd" chunk whose data starts at inDataOffset, as GetOverviewFileLength gives it,
// read in the one header there instead of a walk over the chunks: a view's every draw asks for it. The
// walk (inWalk) when that header is not the chunk's.
template <class Walk>
UInt32 DataLengthAt(CFile* inFile, UInt64 inDataOffset, Walk&& inWalk) {
  UInt32 type = 0, length = 0;
  // The offset is unsigned, so the test for at least 8 must come before the subtraction, which
  // would otherwise wrap. It also covers an offset of zero, not yet looked up.
  if (inFile != nullptr && inDataOffset >= 8 && ReadChunkHeader(inFile, SInt64(inDataOffset - 8), &type, &length) &&
      type == CAudioFileOverviewHD::kDataChunkType)
    return length;
  return inWalk();
}

}  // namespace

// Zero stands for an empty data chunk as well as for a missing file or chunk. The walk moves the
// file's marker, so a sequential write must not rely on its position across this call.
UInt32 CAudioFileOverviewHD::GetOverviewFileLength() {
  CFile* file = Current();
  if (file == nullptr || FindChunk(file, kDataChunkType) != noErr) return 0;
  UInt32 type = 0, length = 0;
  return ReadChunkHeader(file, file->GetMarker(), &type, &length) ? length : 0;
}

// Changes only the length field, four bytes into the data chunk's header. The size of the file on
// disk is set separately, as the end of RebuildGraphicOverview does.
SInt16 CAudioFileOverviewHD::SetOverviewFileLength(UInt32 inLength) {
  const ReadsForgotten forgotten(*this);
  CFile* file = Current();
  if (file == nullptr) return kNilResult;
  SInt16 err = FindChunk(file, kDataChunkType);
  if (err != noErr) return err;
  err = file->SetMarker(file->GetMarker() + 4, streamFrom_Start);
  if (err != noErr) return err;
  UInt8 field[4];
  StoreBE32(field, inLength);
  return WriteAll(file, field, 4);
}

// Lays down both chunk headers as one big-endian record: type at 0, length at 4, version at 8,
// date at 12, size at 20, then the data chunk's type at 28 and its length at 32, so that points
// start at 36. ReadHeaderChunk depends on the same offsets. Bytes after the record are left alone.
SInt16 CAudioFileOverviewHD::WriteOverviewFileHeader(CFile* inFile, UInt64 inDate, UInt64 inSize, UInt32 inLength) {
  if (inFile == nullptr) return kNilResult;
  const ReadsForgotten forgotten(*this);
  UInt8* h = mHeaderRecord;
  StoreBE32(h, kHeaderChunkType);
  StoreBE32(h + 4, kHeaderChunkLength);
  StoreBE32(h + 8, kOverviewVersion);
  StoreBE64(h + 12, inDate);
  StoreBE64(h + 20, inSize);
  StoreBE32(h + 28, kDataChunkType);
  StoreBE32(h + 32, inLength);
  const SInt16 err = inFile->SetMarker(0, streamFrom_Start);
  if (err != noErr) return err;
  return WriteAll(inFile, h, kHeaderBytes);
}

SInt16 CAudioFileOverviewHD::SetDataOffset() {
  const ReadsForgotten forgotten(*this);
  CFile* file = Current();
  const SInt16 err = FindChunk(file, kDataChunkType);
  // The marker stands on the chunk's header, and the points begin 8 bytes later: a header at 28
  // gives 36. When the chunk is not found, the old offset stays.
  if (err == noErr) mDataOffset = UInt32(file->GetMarker() + 8);
  return err;
}

// Zero can serve as "unknown" because a chunk header always comes before the data. Whoever changes
// the current file must therefore set the offset to match it or back to zero.
SInt16 CAudioFileOverviewHD::FindDataOffset() { return mDataOffset != 0 ? SInt16(noErr) : SetDataOffset(); }

// The "afOh" chunk of the main file, its 28 bytes when it holds the version, date and size.
static SInt16 ReadHeaderChunk(CAudioFileOverviewHD& inOverview, CFile* inMain, UInt8 (&outBytes)[28]) {
  if (inMain == nullptr) return kNilResult;
  SInt16 err = inOverview.FindChunk(inMain, CAudioFileOverviewHD::kHeaderChunkType);
  // The end of the walk becomes a code of its own, so callers can tell a file without this chunk
  // from a failed read.
  if (err == eofErr) return CAudioFileOverviewHD::kOverviewNoHeaderChunkErr;
  if (err != noErr) return err;
  SInt32 n = 28;
  err = inMain->GetBytesAt(inMain->GetMarker(), outBytes, n);
  if (err != noErr && err != eofErr) return err;
  // A chunk cut short by the end of the file, or one declared shorter than the known fields,
  // counts as missing; a longer one is accepted.
  if (n < 28 || LoadBE32(outBytes + 4) < CAudioFileOverviewHD::kHeaderChunkLength)
    return CAudioFileOverviewHD::kOverviewNoHeaderChunkErr;
  return noErr;
}

// Each failure to read the header gives 0, so 0 must not be used as a real version.
UInt32 CAudioFileOverviewHD::GetVersion() {
  UInt8 bytes[28];
  return ReadHeaderChunk(*this, mMainFile, bytes) == noErr ? LoadBE32(bytes + 8) : 0;
}

// The two results are written only on success; after an error they hold what the caller put there.
SInt16 CAudioFileOverviewHD::GetAudioInfo(UInt64* outDate, UInt64* outSize) {
  if (outDate == nullptr || outSize == nullptr) return kNilResult;
  UInt8 bytes[28];
  const SInt16 err = ReadHeaderChunk(*this, mMainFile, bytes);
  if (err != noErr) return err;
  *outDate = LoadBE64(bytes + 12);
  *outSize = LoadBE64(bytes + 20);
  return noErr;
}

// A point takes 4 bytes per channel, a 16-bit minimum and maximum. In a stereo file with data at
// 36, point 10 lies at 36 + 2 * 10 * 4 = 116. The sum is made in 64 bits and held at the largest
// 32-bit value instead of wrapping.
UInt32 CAudioFileOverviewHD::FromToFileBytes(UInt32 inPoint) {
  if (mAudioFile == nullptr || FindDataOffset() != noErr) return 0;
  return UInt32(std::min<UInt64>(mDataOffset + UInt64(mAudioFile->GetNumOfChannels()) * inPoint * 4, 0xFFFFFFFFu));
}

UInt32 CAudioFileOverviewHD::FileBytesToFrom(UInt32 inPosition) {
  if (mAudioFile == nullptr || mAudioFile->GetNumOfChannels() == 0) return 0;
  if (FindDataOffset() != noErr || inPosition < mDataOffset) {
    DoErrorDebug("CAudioFileOverviewHD::FileBytesToFrom: a position before the data", kResultRefused);
    return 0;
  }
  // Rounds down to the point that contains the byte: in a stereo file with data at 36, positions
  // 116 to 123 all give point 10.
  return (inPosition - mDataOffset) / (UInt32(mAudioFile->GetNumOfChannels()) * 4);
}

// Converts a length, not a position, so the data offset plays no part. The result counts points:
// 80 bytes of stereo data give 10, each standing for 128 frames.
UInt32 CAudioFileOverviewHD::BytesToFrames(UInt32 inBytes) {
  if (mAudioFile == nullptr || mAudioFile->GetNumOfChannels() == 0) return 0;
  return inBytes / (UInt32(mAudioFile->GetNumOfChannels()) * 4);
}

// Gives the bytes in file order, without the swap that PointReader makes. The count is updated
// even when an error is returned, so after eofErr it tells how much of the data is valid.
SInt16 CAudioFileOverviewHD::GetBytesFromFileOvrw(UInt32 inPosition, char* outData, UInt32* ioCount) {
  if (outData == nullptr || ioCount == nullptr) return kNilResult;
  CFile* file = Current();
  if (file == nullptr) return kNilResult;
  SInt32 n = SInt32(std::min<UInt32>(*ioCount, 0x7FFFFFFF));
  const SInt16 err = file->GetBytesAt(inPosition, outData, n);
  *ioCount = UInt32(std::max<SInt32>(n, 0));
  return err;
}

// Copies from a position in the source to wherever the destination's marker stands. A source
// shorter than asked is no error: the result is noErr, and outWritten tells how far the copy came.
SInt16 CAudioFileOverviewHD::CopyBytes(CFile* inSource, UInt64 inFrom, UInt64 inCount, CFile* outDestination,
                                       UInt32 inPiece, UInt64* outWritten) {
  *outWritten = 0;
  std::vector<char> piece(inPiece);
  while (*outWritten < inCount) {
    SInt32 n = SInt32(std::min<UInt64>(inPiece, inCount - *outWritten));
    const SInt16 err = inSource->GetBytesAt(SInt64(inFrom + *outWritten), piece.data(), n);
    // Bytes are written before the read's result is looked at, since a read that meets the end can
    // deliver a last short piece together with eofErr.
    if (n > 0) {
      const SInt16 written = WriteAll(outDestination, piece.data(), UInt64(n));
      if (written != noErr) return written;
      *outWritten += UInt64(n);
    }
    // The end of the source ends the copy.
    if (err == eofErr || (err == noErr && n <= 0)) return noErr;
    if (err != noErr) return err;
  }
  return noErr;
}

SInt16 CAudioFileOverviewHD::InitializeTempOverviewFile(UInt8 inFromMain) {
  return InitializeTempOverviewFile(inFromMain, ~UInt64(0));
}

SInt16 CAudioFileOverviewHD::InitializeTempOverviewFile(UInt8 inFromMain, UInt64 inBytes) {
  const ReadsForgotten forgotten(*this);
  return RunOverviewStep("CAudioFileOverviewHD::InitializeTempOverviewFile failed", [&]() -> SInt16 {
    // A rebuild asks for the main file while no temp file is in use and for the temp file
    // afterwards, so successive edits build on each other.
    CFile* source = !inFromMain && mTempFile != nullptr ? mTempFile : mMainFile;
    ThrowIfNil_(source);
    // This has to be settled before the slots change. mDataOffset describes the current file, so
    // it holds for the copy only when the copy was made from that file; otherwise zero makes
    // FindDataOffset search again.
    const bool sourceIsCurrent = source == Current();
    FileHolder fresh(this);
    ThrowIfOSErr_(NewTempOverviewFile(fresh.Out()));
    UInt32 offset = 0;
    if (FindChunk(source, kDataChunkType) == noErr) {
      UInt64 copied = 0;
      const UInt64 bytes = std::min<UInt64>(UInt64(std::max<SInt64>(source->GetLength(), 0)), inBytes);
      ThrowIfOSErr_(CopyBytes(source, 0, bytes, fresh.Get(), kCopyPiece, &copied));
      offset = sourceIsCurrent ? mDataOffset : 0;
    } else {
      // A source without its chunks (damaged) is no ground to build on: a fresh header.
      UInt64 date = 0, size = 0;
      AudioFileInfo(&date, &size);
      ThrowIfOSErr_(WriteOverviewFileHeader(fresh.Get(), date, size, 0));
      offset = kHeaderBytes;
    }
    // File, flag and offset change only here, after the copy has succeeded. An error thrown
    // earlier leaves the overview answering from its former file. The old temp file is not written
    // over, so another holder of it keeps its content.
    LetGo(mTempFile);
    mTempFile = fresh.Keep();
    mTempInUse = 1;
    mDataOffset = offset;
    return noErr;
  });
}

// ---------------------------------------------------------------------------------------------------
// Reading

SInt16 CAudioFileOverviewHD::GetOverviews(COverviewBuffer* outOverview, UInt32 inCount) {
  if (outOverview == nullptr) return kNilResult;
  if (mAudioFile == nullptr) return kResultMissingObject;
  if (outOverview->GetNumOfChannels() != mAudioFile->GetNumOfChannels()) {
    DoErrorDebug("ERROR: num of channels not equal into CAudioFileOverviewHD::GetOverviews", kOverviewChannelsDifferErr);
    return kOverviewChannelsDifferErr;
  }
  if (outOverview->GetBufferLength() < inCount) {
    DoErrorDebug("ERROR: overview buffers too small into CAudioFileOverviewHD::GetOverviews",
                 kOverviewBufferTooSmallErr);
    return kOverviewBufferTooSmallErr;
  }
  // An empty request succeeds before the zoom is even checked.
  if (inCount == 0) return noErr;
  SInt16** arrays = outOverview->GetBufferArray();
  for (UInt32 a = 0; arrays != nullptr && a < 2 * outOverview->GetNumOfChannels(); ++a)
    std::fill_n(arrays[a], inCount, SInt16(0));
  const SInt32 fpp = outOverview->GetFramesPerPixel();
  if (fpp < 1) return kOverviewZeroFramesPerPixelErr;
  // The zoom picks the source. 50 frames per pixel are finer than a point and need the samples;
  // 1000 are answered from the file's points; 20000 cover at least one whole memory entry and need
  // no disk access.
  if (fpp < SInt32(kPointFrames)) return GetOverviewsFromFile(outOverview, inCount);
  if (fpp < SInt32(kMemoryFrames)) {
    // Only the middle range is kept for later draws. A hit must match zoom and channels and
    // contain the whole request.
    if (AnswerFromKept(outOverview, inCount)) return noErr;
    const SInt16 err = GetOverviewsFromFileOvrw(outOverview, inCount, 0);
    if (err == noErr) Keep(outOverview, inCount);
    return err;
  }
  return GetOverviewsFromRAMOvrw(outOverview, inCount);
}

bool CAudioFileOverviewHD::AnswerFromKept(COverviewBuffer* outOverview, UInt32 inCount) {
  const UInt32 from = outOverview->GetFrom();
  const SInt32 fpp = outOverview->GetFramesPerPixel();
  const UInt32 channels = outOverview->GetNumOfChannels();
  SInt16** arrays = outOverview->GetBufferArray();
  if (arrays == nullptr || fpp < 1) return false;
  for (auto kept = mKeptReads.begin(); kept != mKeptReads.end(); ++kept) {
    if (kept->framesPerPixel != fpp || kept->channels != channels || from < kept->from) continue;
    // Pixel i of the request is pixel skip + i of the kept answer when its first frame lies a whole
    // number of pixels in.
    const UInt64 offset = UInt64(from - kept->from);
    // Take a kept answer of 800 pixels from frame 1000 at 256 frames per pixel. A request from
    // 1512 lies 512 frames in, so skip is 2, and 700 pixels fit because 702 is within 800. A
    // request from 1500 does not fall on a pixel boundary and has to be read.
    if (offset % UInt64(fpp) != 0) continue;
    const UInt64 skip = offset / UInt64(fpp);
    if (skip + inCount > kept->count) continue;
    for (UInt32 a = 0; a < 2 * channels; ++a)
      std::copy_n(kept->values.begin() + ptrdiff_t(size_t(a) * kept->count + skip), inCount, arrays[a]);
    // A hit moves to the front, which keeps the list ordered by latest use; Keep relies on this
    // when it drops the last one.
    if (kept != mKeptReads.begin()) std::rotate(mKeptReads.begin(), kept, kept + 1);
    return true;
  }
  return false;
}

void CAudioFileOverviewHD::Keep(COverviewBuffer* inOverview, UInt32 inCount) {
  SInt16** arrays = inOverview->GetBufferArray();
  if (arrays == nullptr || inCount > kKeptReadMost) return;
  if (mKeptReads.size() >= kKeptReads) mKeptReads.pop_back();
  KeptRead kept{inOverview->GetFrom(), inCount, inOverview->GetFramesPerPixel(), inOverview->GetNumOfChannels(), {}};
  kept.values.reserve(size_t(2) * kept.channels * inCount);
  // The arrays are stored one after the other, inCount values each. AnswerFromKept finds array a
  // at a * count, so both places must change together.
  for (UInt32 a = 0; a < 2 * kept.channels; ++a) kept.values.insert(kept.values.end(), arrays[a], arrays[a] + inCount);
  mKeptReads.insert(mKeptReads.begin(), std::move(kept));
}

SInt16 CAudioFileOverviewHD::GetOverviewsFromFile(COverviewBuffer* outOverview, UInt32 inCount) {
  if (outOverview == nullptr) return kNilResult;
  if (mAudioFile == nullptr) return kResultMissingObject;
  const UInt16 channels = mAudioFile->GetNumOfChannels();
  if (channels == 0) return kOverviewNoChannelsErr;
  const SInt32 fpp = outOverview->GetFramesPerPixel();
  if (fpp < 1) return kOverviewZeroFramesPerPixelErr;
  if (outOverview->GetNumOfChannels() != channels || outOverview->GetBufferLength() < inCount)
    return kResultBadValue;
  return RunOverviewStep("CAudioFileOverviewHD::GetOverviewsFromFile failed", [&]() -> SInt16 {
    const UInt32 frames = mAudioFile->GetNumOfFrames();
    // The work buffers are members so that their memory outlives the call and successive draws
    // need not allocate again. Their content has no meaning between calls.
    std::vector<float>& samples = mReadSamples;
    std::vector<float*>& buffers = mReadBuffers;
    samples.resize(size_t(fpp) * channels);
    buffers.resize(channels);
    for (UInt16 c = 0; c < channels; ++c) buffers[c] = samples.data() + size_t(c) * fpp;
    // Per pixel the largest and the smallest value, brought to the overview's scale by its own filling.
    std::vector<float>& peaks = mReadPeaks;
    std::vector<float*>& peakArrays = mReadPeakArrays;
    // Zeros are the answer for the pixels that the loop never reaches, such as those beyond the
    // last frame.
    peaks.assign(size_t(inCount) * 2 * channels, 0.0f);
    peakArrays.resize(2 * channels);
    for (UInt32 a = 0; a < 2 * channels; ++a) peakArrays[a] = peaks.data() + size_t(a) * inCount;
    UInt32 position = outOverview->GetFrom();
    SInt16 result = noErr;
    for (UInt32 i = 0; i < inCount && position < frames; ++i) {
      // The last pixel may cover fewer frames. From frame 900 in a file of 1000 at 40 per pixel,
      // the pixels take 40, 40 and 20 frames, and the loop ends with position at 1000.
      const UInt32 n = std::min<UInt32>(UInt32(fpp), frames - position);
      UInt32 got = 0;
      result = mAudioFile->ReadSync(buffers.data(), channels, n, &got, position, 0, 1);
      got = std::min(got, n);
      if (got > 0) {
        position += got;
        for (UInt16 c = 0; c < channels; ++c)
          CNumericalUtilities::CalcMaxMin(buffers[c], got, &peakArrays[2 * c][i], &peakArrays[2 * c + 1][i]);
      }
      // The frames that came with the end of the file are already counted above, so the end only
      // stops the loop and is reported as success.
      if (result == eofErr) {
        result = noErr;
        break;
      }
      if (result != noErr || got == 0) break;
    }
    // The output is filled even after a failed read, so the pixels finished before it still
    // appear; the read's error then takes precedence over the filling's.
    const SInt16 filled = outOverview->FillBuffers(peakArrays.data(), inCount, 0);
    return result != noErr ? result : filled;
  });
}

SInt16 CAudioFileOverviewHD::GetOverviewsFromFileOvrw(COverviewBuffer* outOverview, UInt32 inCount, UInt8 inProgress) {
  if (outOverview == nullptr) return kNilResult;
  if (outOverview->GetBufferLength() < inCount) return kOverviewBufferTooSmallErr;
  return GetOverviewsFromFileOvrw(outOverview->GetBufferArray(), outOverview->GetNumOfChannels(),
                                  float(outOverview->GetFramesPerPixel()), outOverview->GetFrom(), inCount,
                                  inProgress);
}

SInt16 CAudioFileOverviewHD::GetOverviewsFromFileOvrw(SInt16** outArrays, UInt32 inChannels, float inFramesPerPixel,
                                                      UInt32 inFrom, UInt32 inCount, UInt8 inProgress) {
  if (inCount == 0) return noErr;
  if (outArrays == nullptr) return kNilResult;
  if (mAudioFile == nullptr) return kResultMissingObject;
  // Whole frames per pixel (a zoom beyond any file's length is as good as the longest).
  const UInt64 fpp = inFramesPerPixel >= 1.0f ? UInt64(std::min(inFramesPerPixel, 4294967296.0f)) : 0;
  // Zero, negative and not-a-number zooms have all become 0 above, so this one test refuses them
  // together with the ones that are too fine for points.
  if (fpp < kPointFrames) {
    DoErrorDebug("CAudioFileOverviewHD::GetOverviewsFromFileOvrw: too few frames per pixel", kOverviewPixelTooSmallErr);
    return kOverviewPixelTooSmallErr;
  }
  // The points hold the file's channels, one or two.
  if ((inChannels != 1 && inChannels != 2) || inChannels != mAudioFile->GetNumOfChannels()) return kResultBadValue;
  return RunOverviewStep("CAudioFileOverviewHD::GetOverviewsFromFileOvrw failed", [&]() -> SInt16 {
    ThrowIfOSErr_(FindDataOffset());
    CFile* file = Current();
    ThrowIfNil_(file);
    const UInt64 dataPoints = DataLengthAt(file, mDataOffset, [this] { return GetOverviewFileLength(); }) / (4 * inChannels);
    // The number of points that the request touches, used to keep the window small. Ten pixels of
    // 1000 frames from frame 100 end at 10100, so the span is 78 - 0 + 1 = 79 points.
    const UInt64 span = ((UInt64(inFrom) + UInt64(inCount) * fpp) >> 7) - (UInt64(inFrom) >> 7) + 1;
    PointReader reader(file, mDataOffset, inChannels, dataPoints, std::min(span, dataPoints));
    ProgressScope progress(*this, inProgress != 0, inCount, kReadTitleItem);
    for (UInt32 i = 0; i < inCount; ++i) {
      // Both ends round down in the same way, so one pixel's last point is the next one's first
      // and none is skipped or used twice. At 200 frames per pixel from frame 0, the pixels take
      // points 0 to 1, 1 to 3 and 3 to 4, each end excluded.
      const UInt64 first = (UInt64(inFrom) + i * fpp) >> 7;
      const UInt64 last = std::max(first + 1, (UInt64(inFrom) + (i + 1) * fpp) >> 7);
      SInt16 peak[4] = {};
      bool started = false;
      const bool more = reader.Read(first, last, [&](const SInt16* inPoints, UInt32 inN) {
        SInt16 run[4] = {};
        CXDataUtilities::GetMinMaxData(inPoints, inN, inChannels, run);
        // The first run is copied instead of merged. Merging into the zeros of peak would give a
        // stretch with values from 5 to 9 a false minimum of 0.
        if (!started) std::copy_n(run, 4, peak);
        else MergePoint(peak, run, inChannels);
        started = true;
      });
      if (started) {
        // The order turns round here: peak has the minimum first for each channel, the output
        // arrays have the maximum first.
        for (UInt32 c = 0; c < inChannels; ++c) {
          outArrays[2 * c][i] = peak[2 * c + 1];
          outArrays[2 * c + 1][i] = peak[2 * c];
        }
      }
      progress.Update(i + 1);
      // Pixels past the end of the data are not touched, which is why GetOverviews and
      // PrepareRAMOvrw clear their buffers beforehand.
      if (!more) break;
    }
    return noErr;
  });
}

SInt16 CAudioFileOverviewHD::GetOverviewsFromRAMOvrw(COverviewBuffer* outOverview, UInt32 inCount) {
  if (outOverview == nullptr) return kNilResult;
  if (mMemoryOverview == nullptr) return kResultMissingObject;
  const SInt32 fpp = outOverview->GetFramesPerPixel();
  const SInt32 memoryFpp = mMemoryOverview->GetFramesPerPixel();
  if (fpp < 1 || memoryFpp < 1) return kOverviewZeroFramesPerPixelErr;
  const UInt32 length = mMemoryOverview->GetBufferLength();
  const double step = double(fpp) / double(memoryFpp);
  const double start = std::min(double(outOverview->GetFrom()) / double(memoryFpp), double(length));
  UInt32 count = std::min(inCount, outOverview->GetBufferLength());
  // Only pixels that fit completely are answered. With 10 entries, start 3 and step 2, a request
  // for 5 pixels is cut to 7 / 2 = 3, which use entries 3 to 8; later pixels keep what the caller
  // put there.
  if (start + count * step > length) count = UInt32(std::max((double(length) - start) / step, 0.0));
  const UInt32 channels = std::min(outOverview->GetNumOfChannels(), mMemoryOverview->GetNumOfChannels());
  SInt16** out = outOverview->GetBufferArray();
  SInt16** memory = mMemoryOverview->GetBufferArray();
  if (out == nullptr || memory == nullptr) return count == 0 ? SInt16(noErr) : SInt16(kResultMissingObject);
  const UInt32 n = UInt32(step);
  if (fpp % memoryFpp == 0) {
    // Whole entries a pixel: the same in integers, one array after the other (the count keeps every
    // pixel's entries inside the memory overview).
    const UInt32 first = UInt32(start);
    for (UInt32 c = 0; c < channels; ++c) {
      const SInt16* maxima = memory[2 * c] + first;
      const SInt16* minima = memory[2 * c + 1] + first;
      SInt16* outMaxima = out[2 * c];
      SInt16* outMinima = out[2 * c + 1];
      for (UInt32 i = 0; i < count; ++i, maxima += n, minima += n) {
        // Starting from the pixel's first entry needs n to be at least 1. That holds here, since a
        // positive multiple of memoryFpp is at least memoryFpp.
        SInt16 max = maxima[0], min = minima[0];
        for (UInt32 k = 1; k < n; ++k) {
          max = maxima[k] > max ? maxima[k] : max;
          min = minima[k] < min ? minima[k] : min;
        }
        outMaxima[i] = max;
        outMinima[i] = min;
      }
    }
    return noErr;
  }
  for (UInt32 c = 0; c < channels; ++c) {
    for (UInt32 i = 0; i < count; ++i) {
      const UInt32 index = std::min(UInt32(start + i * step), length);
      const UInt32 entries = std::min(n, length - index);
      // There is nothing to read when the zoom is finer than a memory entry, which makes n zero,
      // or when the index has reached the end. The searches below must not be dereferenced on an
      // empty range.
      if (entries == 0) continue;
      const SInt16* maxima = memory[2 * c] + index;
      const SInt16* minima = memory[2 * c + 1] + index;
      out[2 * c][i] = *std::max_element(maxima, maxima + entries);
      out[2 * c + 1][i] = *std::min_element(minima, minima + entries);
    }
  }
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// The full build

SInt16 CAudioFileOverviewHD::FitMemoryOverview(UInt32 inChannels) {
  // One entry per 16384 frames of the file as it is now; what the entries hold stays.
  const UInt32 entries = (mAudioFile->GetNumOfFrames() >> 14) + 1;
  if (mMemoryOverview == nullptr) mMemoryOverview = new COverviewBuffer;
  // A different channel count means a different set of arrays, so the buffer is set up afresh. A
  // mere change of length goes through the resize, because a rebuild from the middle needs the
  // entries before it.
  if (mMemoryOverview->GetNumOfChannels() != inChannels || mMemoryOverview->GetBufferLength() == 0)
    return mMemoryOverview->Initialize(inChannels, entries, 0, kMemoryFrames);
  if (mMemoryOverview->GetBufferLength() != entries) return mMemoryOverview->ResizeBuffer(entries);
  return noErr;
}

SInt16 CAudioFileOverviewHD::RebuildGraphicOverview(UInt32 inStart, UInt32 inEnd) {
  const ReadsForgotten forgotten(*this);
  return RunOverviewStep("CAudioFileOverviewHD::RebuildGraphicOverview failed", [&]() -> SInt16 {
    Format format;
    ThrowIfOSErr_(Format::Of(mAudioFile, &format));
    const UInt32 frames = mAudioFile->GetNumOfFrames();
    const UInt32 end = std::min(inEnd, frames);
    const UInt32 channels = format.channels;
    // The start moves back to a multiple of 16384 because a memory entry can only be made from all
    // of its frames. An edit at frame 40000 starts at 32768, which is point 256 and entry 2.
    UInt32 block = inStart & ~(kMemoryFrames - 1);
    UInt64 position = UInt64(block >> 7) * format.pointBytes;
    // A build to the end writes every point from the block on: the copy needs only what comes before.
    UInt64 keep = ~UInt64(0);
    if (end == frames && FindDataOffset() == noErr) keep = mDataOffset + position;
    ThrowIfOSErr_(InitializeTempOverviewFile(mTempInUse == 0, keep));

    ThrowIfOSErr_(FitMemoryOverview(channels));

    std::vector<char> samples(size_t(format.frameBytes) * kMemoryFrames);
    // The points of several steps go to the file in one write.
    constexpr UInt32 kStepsPerWrite = 32;
    constexpr UInt32 kPointsPerStep = kMemoryFrames / kPointFrames;
    std::vector<SInt16> points(size_t(2 * channels) * kPointsPerStep * kStepsPerWrite);
    // Counts the points gathered in the buffer but not yet written.
    size_t waiting = 0;
    // Swaps the points in place, so a step's peak must be taken before this runs. The count
    // returns to zero even when the write fails, so the closing call cannot swap and write the
    // same points again.
    auto writeWaiting = [&]() -> SInt16 {
      SwapPointsForFile(points.data(), waiting * 2 * channels);
      const SInt16 err = WriteAll(mTempFile, points.data(), UInt64(waiting) * format.pointBytes);
      waiting = 0;
      return err;
    };
    UInt32 entry = inStart >> 14;
    // A start beyond the last entry is refused. A start equal to the frame count still passes,
    // thanks to the extra entry.
    if (entry >= mMemoryOverview->GetBufferLength()) {
      DoErrorDebug("BOUNDARIES error into CAudioFileOverviewHD::RebuildGraphicOverview", kResultIndexOutOfRange);
      return kResultIndexOutOfRange;
    }
    // The new copy is the current file by now, and making it may have left the offset at zero, so
    // it is looked up before positions are worked out.
    ThrowIfOSErr_(FindDataOffset());
    CFile* out = mTempFile;
    // A copy shorter than the points before the block (a damaged source) is made long enough first.
    if (out->GetLength() < SInt64(mDataOffset + position))
      ThrowIfOSErr_(out->SetLength(SInt64(mDataOffset + position), streamFrom_Start));
    // The marker is set once; the writes below follow one another from here, so nothing in the
    // loop may move it.
    ThrowIfOSErr_(out->SetMarker(SInt64(mDataOffset + position), streamFrom_Start));

    ProgressScope progress(*this, true, (end > inStart ? UInt64(end - inStart) >> 14 : 0) + 1, kBuildTitleItem);
    mAudioFile->ResetSyncAudioBuffers(0);
    SInt16** memory = mMemoryOverview->GetBufferArray();
    SInt16 result = noErr;
    UInt64 steps = 0;
    bool done = false;
    while (result == noErr && !done) {
      UInt32 got = 0;
      result = mAudioFile->GetSampleDataSync(samples.data(), kMemoryFrames, &got, block);
      got = std::min<UInt32>(got, kMemoryFrames);
      SInt16* step = points.data() + waiting * 2 * channels;
      const UInt32 n = format.MakePoints(samples.data(), got, step);
      SInt16 peak[4] = {};
      CXDataUtilities::GetMinMaxData(step, n, channels, peak);
      // Only whole points go into the file: the frames of a last partial point count in memory only.
      const UInt32 whole = got / kPointFrames;
      // A last step of 7232 frames adds 56 whole points; its remaining 64 frames show only in the
      // memory entry. MakePoints may leave the partial point behind the counted ones, and it is
      // not written.
      waiting += whole;
      // Writes as soon as another full step of 128 points would no longer fit. The buffer takes 32
      // steps, or 4096 points, so MakePoints has room on each pass.
      if (waiting + kPointsPerStep > size_t(kPointsPerStep) * kStepsPerWrite) {
        const SInt16 written = writeWaiting();
        if (written != noErr) result = written;
      }
      block += got;
      position += UInt64(whole) * format.pointBytes;
      for (UInt32 c = 0; c < channels; ++c) {
        memory[2 * c][entry] = peak[2 * c + 1];
        memory[2 * c + 1][entry] = peak[2 * c];
      }
      ++entry;
      done = entry >= mMemoryOverview->GetBufferLength() || block >= end;
      // Meeting the end of the file is expected once the wanted range is done. An eofErr before
      // that stays an error and stops the build.
      if (result == eofErr && block >= end) result = noErr;
      // A read that brings neither frames nor an error would make no progress, so it ends the
      // loop.
      if (result == noErr && got == 0) done = true;
      progress.Update(++steps);
    }
    // What was made is written also when the build failed.
    const SInt16 written = writeWaiting();
    // The build's own error is the one reported; the result of the last write counts only if all
    // went well before.
    if (result == noErr) result = written;

    // A build to the end gives the exact length; a build of a middle part never shortens the data.
    if (result == noErr && end == frames) {
      // The length field and the file's physical end are both set, so points left over from a
      // longer version disappear. A stereo file of 40000 frames has 312 whole points, or 2496
      // bytes, and with data at 36 the file ends at 2532.
      ThrowIfOSErr_(SetOverviewFileLength(UInt32(position)));
      ThrowIfOSErr_(out->SetLength(SInt64(mDataOffset + position), streamFrom_Start));
    } else if (position > GetOverviewFileLength()) {
      // A failed build can come here as well: the length grows to take in the points it made, and
      // its first error is still the one returned.
      const SInt16 err = SetOverviewFileLength(UInt32(position));
      if (result == noErr) result = err;
    }
    return result;
  });
}

