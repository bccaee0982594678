/*
 * Holds the references and the shared file access on which the concrete format headers build. A
 * save brings the held parameters into the image, writes it at offset 0 and, for the physical file
 * alone, moves the sound start behind it. Both chunk walks read through ReadAt, which serves small
 * reads from two cached blocks while a read window is open and otherwise goes to the file. They
 * leave their result in mChunkPosition, so a later walk can overwrite what an earlier one found.
 */
#include "AudioFiles/CAudioFileHeader.h"

#include <algorithm>
#include <cstring>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CPhysicalFile.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"

using namespace tph::audiofiles;

CAudioFileHeader::CAudioFileHeader() = default;

CAudioFileHeader::~CAudioFileHeader() {
  HoldPhysicalFile(nullptr);
  HoldAudioFilePrms(nullptr);
}

// The new object gains its reference before the old one loses its own, and the member already
// points to the new one when Release runs, so whatever Release sets off finds no stale pointer
// here.
void CAudioFileHeader::HoldAudioFilePrms(CAudioFilePrms* inPrms) {
  if (inPrms == mPrms) return;
  if (inPrms != nullptr) inPrms->AddRef(this);
  CAudioFilePrms* old = mPrms;
  mPrms = inPrms;
  if (old != nullptr) old->Release(this);
}

void CAudioFileHeader::HoldPhysicalFile(CPhysicalFile* inFile) {
  if (inFile == mFile) return;
  if (inFile != nullptr) inFile->AddRef(this);
  CPhysicalFile* old = mFile;
  mFile = inFile;
  if (old != nullptr) old->Release(this);
}

// Both references stay held when InitializeAudioFilePrms fails; the next Initialize or the
// destructor lets them go.
SInt16 CAudioFileHeader::Initialize(CAudioFilePrms* inPrms, CPhysicalFile* inFile) {
  HoldAudioFilePrms(inPrms);
  HoldPhysicalFile(inFile);
  return InitializeAudioFilePrms(nullptr);
}

SInt16 CAudioFileHeader::SaveAppChunk(CAppSpecificChunk*) { return kResultNotImplemented; }
CAppSpecificChunk* CAudioFileHeader::LoadAppChunk() { return nullptr; }
SInt16 CAudioFileHeader::SaveAdaptecCDInfo(CAppSpecificChunk*) { return kResultNotImplemented; }
SInt16 CAudioFileHeader::LoadAdaptecCDInfo(CAppSpecificChunk*) { return kResultNotImplemented; }
UInt32 CAudioFileHeader::GetSoundStartMarker() { return mSoundStartMarker; }
UInt32 CAudioFileHeader::GetMyAudioFileHeaderDefLength() { return 0; }
Boolean CAudioFileHeader::IsOrgAudioFileHeaderCompatible() { return false; }
Boolean CAudioFileHeader::IsOrgAppSpecificChunkCompatible() { return false; }
Boolean CAudioFileHeader::IsSaveSupported() { return true; }

std::vector<uint8_t> CAudioFileHeader::BuildHeaderImage() const { return {}; }

SInt16 CAudioFileHeader::SaveHeaderImage(ImageTarget inTarget, CFile* inOtherFile, const char* inNote) {
  return tph::audiofiles::Guarded(inNote, [&]() -> SInt16 {
    const bool intoPhysicalFile = inTarget == ImageTarget::PhysicalFile;
    if (intoPhysicalFile ? mFile == nullptr : inOtherFile == nullptr) return tph::audiofiles::kNilResult;
    // Must come before BuildHeaderImage, which returns the image as it stands and would otherwise
    // carry old parameters.
    SInt16 err = InitializeAudioFilePrms(nullptr);
    if (err != noErr) return err;
    const std::vector<uint8_t> image = BuildHeaderImage();
    if (intoPhysicalFile) {
      UInt32 actual = 0;
      err = mFile->WriteOrigSync(image.data(), UInt32(image.size()), &actual, 0);
      if (err != noErr) return err;
      // A short write can come back without an error, so the count is checked too; the sound start
      // moves only once the whole image is written.
      if (actual != image.size()) return ioErr;
      mSoundStartMarker = UInt32(image.size());
      return noErr;
    }
    // PutBytes takes no offset and writes at the file's mark, so the mark has to be at the start
    // first.
    err = inOtherFile->SetMarker(0, streamFrom_Start);
    if (err != noErr) return err;
    SInt32 count = SInt32(image.size());
    err = inOtherFile->PutBytes(image.data(), count);
    if (err != noErr) return err;
    return count == SInt32(image.size()) ? SInt16(noErr) : SInt16(ioErr);
  });
}

// ---------------------------------------------------------------------------------------------------
// The chunk walk

namespace {
// The bytes a block of the read window holds at most; a larger read goes to the file as it is.
constexpr UInt32 kReadBlockBytes = 4096;
}  // namespace

void CAudioFileHeader::OpenReadWindow() {
  // Drops blocks of an earlier window, whose bytes may no longer match the file.
  CloseReadWindow();
  if (mFile == nullptr) return;
  mWindowLength = mFile->GetLength();
  mWindowOpen = true;
}

void CAudioFileHeader::CloseReadWindow() {
  mWindowOpen = false;
  mWindowLength = 0;
  mFirstBlock = ReadBlock{};
  mLastBlock = ReadBlock{};
}

SInt64 CAudioFileHeader::FileLength() { return mWindowOpen ? mWindowLength : mFile->GetLength(); }

SInt16 CAudioFileHeader::ReadAt(SInt64 inPosition, void* outData, UInt32 inCount) {
  if (mWindowOpen && inCount <= kReadBlockBytes && inPosition >= 0) {
    if (inPosition + SInt64(inCount) > mWindowLength) return eofErr;
    for (const ReadBlock* block : {&mFirstBlock, &mLastBlock}) {
      if (block->Holds(inPosition, inCount)) {
        std::memcpy(outData, block->bytes.data() + (inPosition - block->start), inCount);
        return noErr;
      }
    }
    // A read within the first block's reach fills that block from the start of the file; any other
    // read fills the last block from where it begins.
    const bool first = inPosition + SInt64(inCount) <= SInt64(kReadBlockBytes);
    // With 8 bytes asked, position 4088 still ends at 4096 and uses the first block; position 4089
    // fills the last block starting at 4089.
    ReadBlock& block = first ? mFirstBlock : mLastBlock;
    const SInt64 start = first ? 0 : inPosition;
    // Near the end of the file the block shrinks: a 100-byte file gives a first block of 100
    // bytes. The length check above keeps the difference from going negative.
    const UInt32 wanted = UInt32(std::min<SInt64>(kReadBlockBytes, mWindowLength - start));
    block.start = start;
    block.bytes.resize(wanted);
    UInt32 actual = 0;
    const SInt16 err = mFile->ReadOrigSync(block.bytes.data(), wanted, &actual, start);
    // The block keeps just the bytes that arrived, and none after a real error, so Holds cannot
    // later match unread bytes. An end-of-file result is tolerated because the part read may still
    // cover the request.
    block.bytes.resize(err == noErr || err == eofErr ? actual : 0);
    if (err != noErr && err != eofErr) return err;
    if (!block.Holds(inPosition, inCount)) return eofErr;
    std::memcpy(outData, block.bytes.data() + (inPosition - block.start), inCount);
    return noErr;
  }
  UInt32 actual = 0;
  SInt16 err = mFile->ReadOrigSync(outData, inCount, &actual, inPosition);
  // Turns a short read without an error into eofErr, so noErr means that outData is completely
  // filled.
  if (err == noErr && actual != inCount) err = eofErr;
  return err;
}

namespace {
UInt32 ChunkSize(const UInt8* inHeader, bool inBigEndian) {
  return inBigEndian ? LoadBE32(inHeader + 4) : LoadLE32(inHeader + 4);
}
}  // namespace

SInt16 CAudioFileHeader::FindChunkIn(const ChunkLayout& inLayout, UInt32 inChunkID, SInt64 inStart) {
  if (mFile == nullptr) return kNilResult;
  const SInt64 length = FileLength();
  SInt64 position = inStart;
  for (;;) {
    UInt8 header[8];
    SInt16 err = ReadAt(position, header, sizeof header);
    if (err != noErr) return err;
    const UInt32 id = LoadBE32(header);
    const UInt32 size = ChunkSize(header, inLayout.bigEndianSizes);
    // Compared before the size is looked at, so a chunk whose data runs past the end of the file
    // is still found, and its size is unchecked. When the walk fails, mChunkPosition keeps its
    // former value.
    if (id == inChunkID) {
      mChunkPosition = position;
      return noErr;
    }
    // A container is entered by skipping its 12-byte header, whatever size it states. Another
    // chunk at 12 with size 5 leads to 12 + 8 + 5 + 1 = 26. The 64-bit sum keeps a size near 4 GB
    // from wrapping, and every step advances by at least 8 bytes, so the walk ends.
    const SInt64 next = inLayout.IsContainer(id) ? position + 12 : position + 8 + SInt64(size) + (size & 1);
    if (next > length) return eofErr;
    position = next;
  }
}

SInt16 CAudioFileHeader::GoAfterLastChunkIn(const ChunkLayout& inLayout) {
  if (mFile == nullptr) return kNilResult;
  mWalkMetTruncatedChunk = false;
  const SInt64 length = FileLength();
  SInt64 position = 0;
  mChunkPosition = 0;
  for (;;) {
    UInt8 header[8];
    SInt16 err = ReadAt(position, header, sizeof header);
    // Fewer than 8 bytes left is the normal end of this walk, not a failure, and does not count as
    // a truncated chunk.
    if (err == eofErr) return noErr;
    if (err != noErr) return err;
    const UInt32 id = LoadBE32(header);
    const UInt32 size = ChunkSize(header, inLayout.bigEndianSizes);
    if (inLayout.IsContainer(id)) {
      // Stepping into a container leaves mChunkPosition alone; it moves only past whole chunks
      // inside or after it.
      position += 12;
      if (position > length) {
        mWalkMetTruncatedChunk = true;
        return noErr;
      }
      continue;
    }
    const SInt64 end = position + 8 + SInt64(size);
    // The pad byte is left out of this test, unlike in FindChunkIn. In a file of 25 bytes, a chunk
    // at 12 with size 5 ends at 25 and counts as whole, and mChunkPosition becomes 26, one past
    // the end.
    if (end > length) {
      mWalkMetTruncatedChunk = true;
      return noErr;
    }
    // A last chunk of odd size without its pad byte still counts whole; what is written after it
    // starts after the pad byte.
    position = end + (size & 1);
    mChunkPosition = position;
    if (position >= length) return noErr;
  }
}
