/*
 * Answers sample reads by decoding straight from the physical file's buffer, which
 * LoadAudioSamplesIntoBuffer fills from disk beforehand. Cycle changes run through the base class
 * first, and PublishCycle then copies the resulting end into mCycleEnd. ReadSync loads that value
 * once per call, limits the request to it, decodes, and turns the frames round for backward reads;
 * ReadASync is the same call. The remaining operations either succeed with nothing to do or
 * refuse.
 */
#include "AudioFiles/CAudioFileRAM.h"

#include <algorithm>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "AudioFiles/CAudioFileSampleData.h"
#include "AudioFiles/CPhysicalFile.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

using tph::audiofiles::kNilResult;

CAudioFileRAM::CAudioFileRAM() = default;

CAudioFileRAM::~CAudioFileRAM() = default;

SInt16 CAudioFileRAM::Initialize(CPhysicalFile* inFile, UInt16 inProperties) {
  const SInt16 err = CAudioFile::Initialize(inFile, inProperties);
  // Published whatever the base answered, so that mCycleEnd matches mCycle after a failure too.
  PublishCycle();
  return err;
}

// No cycle and an inactive one both publish kNoCycle, the largest UInt32, so the minimum taken in
// ReadSync falls back to the file's frame count. The release store pairs with the acquire load
// there.
void CAudioFileRAM::PublishCycle() {
  const UInt32 end = mCycle != nullptr && mCycle->IsActive() ? mCycle->GetLoopEnd() : kNoCycle;
  mCycleEnd.store(end, std::memory_order_release);
}

SInt16 CAudioFileRAM::SetCycle(UInt32 inStart, UInt32 inEnd) {
  const SInt16 err = CAudioFile::SetCycle(inStart, inEnd);
  PublishCycle();
  return err;
}

SInt16 CAudioFileRAM::DoUndoSelf(CUndoRedoAction* inAction) {
  const SInt16 err = CAudioFile::DoUndoSelf(inAction);
  PublishCycle();
  return err;
}

SInt16 CAudioFileRAM::LoadAudioSamplesIntoBuffer() {
  if (mPhysicalFile == nullptr || !mPhysicalFile->HasSampleDataBuffer()) return kResultMissingObject;
  // The header comes first because the frame count, sample width and channels it sets give the
  // size to read.
  const SInt16 loaded = LoadAudioFileHeader();
  if (loaded != noErr) return loaded;
  // The product is formed in 64 bits: 1 073 741 824 frames of 3 bytes and 2 channels are more than
  // 32 bits can hold.
  UInt64 size = UInt64(mPhysicalFile->GetNumOfFrames()) * mPhysicalFile->GetNumOfBytesPerSample() *
                mPhysicalFile->GetNumOfChannels();
  if (size == 0) return noErr;
  SInt16 result = noErr;
  // With 1000 bytes of samples and a buffer of 600, 600 are read and kSamplesCutErr is returned. A
  // failed or short read takes precedence over that code.
  if (size > mPhysicalFile->GetBufferLength()) {
    size = mPhysicalFile->GetBufferLength();
    result = kSamplesCutErr;
  }
  UInt32 actual = 0;
  const SInt16 err = mPhysicalFile->ReadOrigSync(mPhysicalFile->GetBuffer(), UInt32(size), &actual,
                                                 mPhysicalFile->GetOrgFileSoundStartMarker());
  if (err != noErr || actual != size) return kSamplesLoadErr;
  return result;
}

SInt16 CAudioFileRAM::ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                               UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) {
  if (outFramesRead == nullptr) return kNilResult;
  *outFramesRead = 0;
  if (inChannels != 1 && inChannels != 2) return kResultBadValue;
  if (ioBuffers == nullptr || ioBuffers[0] == nullptr || (inChannels == 2 && ioBuffers[1] == nullptr))
    return kResultMissingObject;
  if (mPhysicalFile == nullptr) return kResultMissingObject;
  // Samples of more channels (headerless files) cannot be decoded into one or two.
  if (GetNumOfChannels() > 2) return kAudioFileChannelsErr;
  const UInt32 total = GetNumOfFrames();
  // A cycle that runs past the end of the file ends at the end of the file.
  const UInt32 end = std::min(mCycleEnd.load(std::memory_order_acquire), total);
  // A position equal to the end passes, since a backward read may start there.
  if (inPosition > end) return kResultEndOfReading;

  UInt32 start = inPosition;
  UInt32 count = inFrames;
  bool atEnd = false;
  const bool backward = inDirection < 0;
  if (backward) {
    // The frames before the position, never those after it.
    count = std::min(inFrames, inPosition);
    // At position 100 a request for 256 frames gives count 100 and start 0. The end of reading is
    // not reported for this direction.
    start = inPosition - count;
  } else if (UInt64(inPosition) + inFrames > end) {
    // With the end at 1000, position 900 and 256 frames asked, 100 are delivered along with
    // kResultEndOfReading. The sum in the test is 64 bits wide so that a large request cannot wrap
    // past it.
    count = end - inPosition;
    if (count == 0) return kResultEmptyRange;
    atEnd = true;
  }
  // Reached by a request for no frames before the end, or by a backward read at position 0; both
  // succeed with nothing delivered.
  if (count == 0) return noErr;

  const char* data = static_cast<const char*>(mPhysicalFile->GetBuffer());
  const UInt32 length = mPhysicalFile->GetBufferLength();
  const UInt64 offset = Frames2Bytes(start);
  const UInt64 frameBytes = Frames2Bytes(1);
  // Backward, the frame nearest the position comes first: a stretch not all in memory delivers nothing.
  if (data == nullptr || offset >= length || (backward && offset + frameBytes * count > length)) return eofErr;
  // Decoding adds in file order, so what the caller already has is turned into that order first. A
  // buffer meant for frames 9, 8, 7 becomes 7, 8, 9, is added to, and is turned back below.
  if (backward && inAdd)
    for (UInt16 c = 0; c < inChannels; ++c) CNumericalUtilities::ReverseArray(ioBuffers[c], SInt32(count));
  UInt32 delivered = 0;
  CAudioFileSampleData* coder = mPhysicalFile->GetAudioFileSampleData();
  if (inChannels == 1 && GetNumOfChannels() == 2) {
    // One channel of a two-channel file: its first.
    if (coder != nullptr) coder->GetData(ioBuffers[0], count, data, length, &delivered, UInt32(offset), 0, inAdd != 0);
  } else {
    GetData(ioBuffers, inChannels, count, 0, data, length, UInt32(offset), &delivered, inAdd);
  }
  // Backward the frames were decoded in file order (and what is mixed in was reversed before them).
  if (backward && (inAdd || delivered > 0))
    for (UInt16 c = 0; c < inChannels; ++c) CNumericalUtilities::ReverseArray(ioBuffers[c], SInt32(count));
  *outFramesRead = delivered;
  // A short decode outranks the end of reading, so a caller sees kResultEndOfReading only when all
  // count frames arrived.
  if (delivered < count) return eofErr;
  return atEnd ? SInt16(kResultEndOfReading) : SInt16(noErr);
}

SInt16 CAudioFileRAM::ReadASync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                                UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) {
  return ReadSync(ioBuffers, inChannels, inFrames, outFramesRead, inPosition, inAdd, inDirection);
}

SInt16 CAudioFileRAM::ResetAudioBuffers(UInt8) { return noErr; }
SInt16 CAudioFileRAM::ResetSyncAudioBuffers(UInt8) { return noErr; }
SInt16 CAudioFileRAM::PreLoadSync(UInt32) { return noErr; }
SInt16 CAudioFileRAM::PreLoadASync(UInt32, SInt16) { return noErr; }

SInt16 CAudioFileRAM::ReadEditSync(float**, UInt16, UInt32, UInt32* outFramesRead, UInt32, UInt8, SInt16) {
  // The count is cleared as well, so a caller that looks only at it sees nothing read.
  if (outFramesRead != nullptr) *outFramesRead = 0;
  return kResultNotImplemented;
}

SInt16 CAudioFileRAM::GetSampleDataSync(char*, UInt32, UInt32* outFramesRead, UInt32) {
  if (outFramesRead != nullptr) *outFramesRead = 0;
  return kResultNotImplemented;
}

SInt16 CAudioFileRAM::SaveASync(float**, UInt16, UInt32, UInt32* outWritten, UInt8, UInt8) {
  if (outWritten != nullptr) *outWritten = 0;
  return kResultNotImplemented;
}

SInt16 CAudioFileRAM::SaveSync(float**, UInt16, UInt32, UInt32* outWritten, UInt32, UInt8, UInt8) {
  if (outWritten != nullptr) *outWritten = 0;
  return kResultNotImplemented;
}

SInt16 CAudioFileRAM::SaveSync(float**, UInt16, UInt32, UInt32* outWritten, UInt32) {
  if (outWritten != nullptr) *outWritten = 0;
  return kResultNotImplemented;
}

SInt16 CAudioFileRAM::EndSaveEditASync() { return kResultNotImplemented; }
SInt16 CAudioFileRAM::EndSaveOrigASync() { return kResultNotImplemented; }
